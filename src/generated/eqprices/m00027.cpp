// The equation driver m00027 (equations 231 to 248: the softy items, the realdef
// equations, E_tod_r, E_dompq110 and E_dompq120) and its eight one-to-one terms through
// subset 9.
#include "generated/eqprices/eqprices.h"
#include "generated/eqprices/onetoone.h"

namespace generated::equations {

// Puts 1.0 in row i at the softy112 column of element i. Variable 296 is addressed again by
// s01108, with -1.0 and in equation 246, so a change to its sets touches both procedures and their
// common row in kServed.
void s01064(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01064", 296, 231, "softy112", "E_softy112A", 0, false}, 1.0f, errmes);
}
void s01075(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01075", 299, 235, "softy122", "E_softy122A", 0, false}, 1.0f, errmes);
}
// Addresses the same variable 300 as s01051 of m00026, but spreads it over the rows of set 13 with
// a plain 1.0 in each, where s01051 gathers weighted entries into one row.
void s01082(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01082", 300, 238, "softy130", "E_softy130", 0, false}, 1.0f, errmes);
}
void s01085(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01085", 301, 239, "softy140", "E_softy140A", 0, false}, 1.0f, errmes);
}
// The counterpart of s01085 in equation 239: both place element i through the same map, so the row
// for i reads softy140 at +1 and softf003 at -1.
void s01086(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01086", 309, 239, "softf003", "E_softy140A", 0, false}, -1.0f, errmes);
}
// The signs are the reverse of the pair in E_softy140A: here the lower-numbered variable,
// softy200, takes -1.0 and realdef, in s01100, takes +1.0. Swapping the two values would turn
// round the sign of both entries in the row.
void s01099(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01099", 302, 243, "softy200", "E_realdefr", 0, false}, -1.0f, errmes);
}
void s01100(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01100", 303, 243, "realdef", "E_realdefr", 0, false}, 1.0f, errmes);
}
// Second use of softy112 in this driver, with the opposite sign to s01064 and the facts of
// equation 246, E_tod_r.
void s01108(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01108", 296, 246, "softy112", "E_tod_r", 0, false}, -1.0f, errmes);
}

namespace {

constexpr EquationTerm kSofty112A[] = {
    simpleTerm(1063, 270, 0), generatedTerm(1064, 296, s01064, {}), simpleTerm(1065, 307, 0)};
constexpr EquationTerm kSofty112B[] = {simpleTerm(1066, 283, 0), simpleTerm(1067, 296, 0), simpleTerm(1068, 312, 0)};
// Coefficient numbers in this driver run 91 below the variable number, for instance 294 - 91 =
// 203, and their first extent is 34. This gives a quick check when a term is edited.
constexpr EquationTerm kSofty110[] = {
    simpleTerm(1069, 294, 203, 34), simpleTerm(1070, 295, 204, 34), simpleTerm(1071, 296, 205, 34)};
constexpr EquationTerm kSofty121[] = {simpleTerm(1072, 165, 0), simpleTerm(1073, 298, 0)};
constexpr EquationTerm kSofty122A[] = {simpleTerm(1074, 270, 0), generatedTerm(1075, 299, s01075, {})};
constexpr EquationTerm kSofty122B[] = {simpleTerm(1076, 283, 0), simpleTerm(1077, 299, 0)};
constexpr EquationTerm kSofty120[] = {
    simpleTerm(1078, 297, 206, 34), simpleTerm(1079, 298, 207, 34), simpleTerm(1080, 299, 208, 34)};
constexpr EquationTerm kSofty130[] = {
    simpleTerm(1081, 270, 0), generatedTerm(1082, 300, s01082, {}), simpleTerm(1083, 308, 0)};
constexpr EquationTerm kSofty140A[] = {
    simpleTerm(1084, 270, 0), generatedTerm(1085, 301, s01085, {}), generatedTerm(1086, 309, s01086, {})};
constexpr EquationTerm kSofty140B[] = {simpleTerm(1087, 283, 0), simpleTerm(1088, 301, 0), simpleTerm(1089, 309, 0)};
// Variable 300 takes its coefficient 209 here through a simple-form term of extent 34; s01051
// binds the same array as a generated term's first coefficient.
constexpr EquationTerm kSofty100[] = {
    simpleTerm(1090, 293, 202, 34), simpleTerm(1091, 294, 203, 34), simpleTerm(1092, 297, 206, 34),
    simpleTerm(1093, 300, 209, 34), simpleTerm(1094, 301, 210, 34)};
constexpr EquationTerm kSofty200[] = {
    simpleTerm(1095, 284, 193, 34), simpleTerm(1096, 293, 202, 34), simpleTerm(1097, 302, 211, 34)};
// The statement number of a generated term is also the number in its procedure's name, 1099 with
// s01099, and statements run on without a gap from 1063 to 1112 through these tables.
constexpr EquationTerm kRealdefr[] = {
    simpleTerm(1098, 13, 0), generatedTerm(1099, 302, s01099, {}), generatedTerm(1100, 303, s01100, {})};
constexpr EquationTerm kRealdeff[] = {simpleTerm(1101, 193, 0), simpleTerm(1102, 302, 0), simpleTerm(1103, 303, 0)};
constexpr EquationTerm kSofty000[] = {
    simpleTerm(1104, 292, 201, 34), simpleTerm(1105, 293, 202, 34), simpleTerm(1106, 302, 211, 34)};
constexpr EquationTerm kTodR[] = {simpleTerm(1107, 276, 0), generatedTerm(1108, 296, s01108, {})};
constexpr EquationTerm kDompq110[] = {simpleTerm(1109, 133, 0), simpleTerm(1110, 315, 0)};
constexpr EquationTerm kDompq120[] = {simpleTerm(1111, 134, 0), simpleTerm(1112, 316, 0)};

// Each span refers to one of the arrays above, so its length follows the array and a term can be
// added there without a count to correct here.
constexpr DriverEquation kEquations[] = {
    {"E_softy112A", 231, kSofty112A}, {"E_softy112B", 232, kSofty112B}, {"E_softy110", 233, kSofty110},
    {"E_softy121", 234, kSofty121},   {"E_softy122A", 235, kSofty122A}, {"E_softy122B", 236, kSofty122B},
    {"E_softy120", 237, kSofty120},   {"E_softy130", 238, kSofty130},   {"E_softy140A", 239, kSofty140A},
    {"E_softy140B", 240, kSofty140B}, {"E_softy100", 241, kSofty100},   {"E_softy200", 242, kSofty200},
    {"E_realdefr", 243, kRealdefr},   {"E_realdeff", 244, kRealdeff},   {"E_softy000", 245, kSofty000},
    {"E_tod_r", 246, kTodR},          {"E_dompq110", 247, kDompq110},   {"E_dompq120", 248, kDompq120},
};

// Seven rows serve eight procedures, since s01064 and s01108 both address variable 296. A variable
// newly used by a generated term needs its row here, or its component count and buffer room go
// untested.
constexpr ServedVariable kServed[] = {
    {296, "softy112", {12, 0, 0}}, {299, "softy122", {12, 0, 0}}, {300, "softy130", {12, 0, 0}},
    {301, "softy140", {12, 0, 0}}, {302, "softy200", {12, 0, 0}}, {303, "realdef", {12, 0, 0}},
    {309, "softf003", {12, 0, 0}},
};

}  // namespace

std::span<const DriverEquation> m00027Equations() { return kEquations; }

// Gives no result of its own: a refused check or a failing term ends the walk early and shows in
// errmes, with M00027 as the name for the trace.
void m00027(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00027", errmes); }

}  // namespace generated::equations
