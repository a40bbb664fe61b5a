// The equation driver m00028 (equations 249 to 265, the dompq and dompy items) and the two
// submatrix procedures of E_dompq210.
#include "generated/eqprices/eqprices.h"
#include "generated/eqprices/onetoone.h"

namespace generated::equations {

// Row i gets -1.0 in the psexp column that subset 14 gives for element i. This map leads from set
// 13 into set 15, not set 12 as in the subset 9 terms, so the variable must be declared over set
// 15.
void s01125(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<14, 15>(p, smnd, args, {"S01125", 152, 253, "psexp", "E_dompq210", 0, false}, -1.0f, errmes);
}

// Uses the same map and sign as s01125, so the row for i holds -1.0 for psexp and -1.0 for xsexp
// at the same element.
void s01126(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<14, 15>(p, smnd, args, {"S01126", 154, 253, "xsexp", "E_dompq210", 0, false}, -1.0f, errmes);
}

namespace {

constexpr EquationTerm kDompq130[] = {simpleTerm(1113, 137, 0), simpleTerm(1114, 317, 0)};
constexpr EquationTerm kDomq140[] = {simpleTerm(1115, 138, 0), simpleTerm(1116, 318, 0)};
constexpr EquationTerm kDompq150[] = {simpleTerm(1117, 134, 0), simpleTerm(1118, 319, 0)};
// Coefficient numbers in this driver are the variable number less 98, as in 314 - 98 = 216, each
// with a first extent of 33.
constexpr EquationTerm kDompq100[] = {
    simpleTerm(1119, 314, 216, 33), simpleTerm(1120, 315, 217, 33), simpleTerm(1121, 316, 218, 33),
    simpleTerm(1122, 317, 219, 33), simpleTerm(1123, 318, 220, 33), simpleTerm(1124, 319, 221, 33),
};
// The empty lists leave the argument span empty, matching the 0 arrays in the facts of both
// procedures; their values are the constants passed to oneToOne.
constexpr EquationTerm kDompq210[] = {
    generatedTerm(1125, 152, s01125, {}),
    generatedTerm(1126, 154, s01126, {}),
    simpleTerm(1127, 321, 0),
};
constexpr EquationTerm kDompq220[] = {simpleTerm(1128, 153, 0), simpleTerm(1129, 155, 0), simpleTerm(1130, 322, 0)};
constexpr EquationTerm kDompq200[] = {
    simpleTerm(1131, 320, 222, 33), simpleTerm(1132, 321, 223, 33), simpleTerm(1133, 322, 224, 33)};
constexpr EquationTerm kDompq310[] = {simpleTerm(1134, 69, 0), simpleTerm(1135, 143, 0), simpleTerm(1136, 324, 0)};
constexpr EquationTerm kDompq320[] = {simpleTerm(1137, 69, 0), simpleTerm(1138, 147, 0), simpleTerm(1139, 325, 0)};
constexpr EquationTerm kDompq300[] = {
    simpleTerm(1140, 323, 225, 33), simpleTerm(1141, 324, 226, 33), simpleTerm(1142, 325, 227, 33)};
// Variables 314, 320 and 323 come back here with the coefficients they have in E_dompq100,
// E_dompq200 and E_dompq300, so a renumbered array has to be changed in both places.
constexpr EquationTerm kDompq000[] = {
    simpleTerm(1143, 313, 215, 33), simpleTerm(1144, 314, 216, 33), simpleTerm(1145, 320, 222, 33),
    simpleTerm(1146, 323, 225, 33)};
constexpr EquationTerm kDompy100[] = {simpleTerm(1147, 240, 0), simpleTerm(1148, 327, 0)};
constexpr EquationTerm kDompy120[] = {simpleTerm(1149, 274, 0), simpleTerm(1150, 327, 0), simpleTerm(1151, 329, 0)};
constexpr EquationTerm kDompy110[] = {
    simpleTerm(1152, 327, 229, 33), simpleTerm(1153, 328, 230, 33), simpleTerm(1154, 329, 231, 33)};
constexpr EquationTerm kDompy200[] = {simpleTerm(1155, 255, 0), simpleTerm(1156, 330, 0)};
constexpr EquationTerm kDompy220[] = {simpleTerm(1157, 275, 0), simpleTerm(1158, 330, 0), simpleTerm(1159, 332, 0)};
constexpr EquationTerm kDompy210[] = {
    simpleTerm(1160, 330, 232, 33), simpleTerm(1161, 331, 233, 33), simpleTerm(1162, 332, 234, 33)};

// "E_domq140" and "E_E_dompy200" are the model's own names.
constexpr DriverEquation kEquations[] = {
    {"E_dompq130", 249, kDompq130}, {"E_domq140", 250, kDomq140},       {"E_dompq150", 251, kDompq150},
    {"E_dompq100", 252, kDompq100}, {"E_dompq210", 253, kDompq210},     {"E_dompq220", 254, kDompq220},
    {"E_dompq200", 255, kDompq200}, {"E_dompq310", 256, kDompq310},     {"E_dompq320", 257, kDompq320},
    {"E_dompq300", 258, kDompq300}, {"E_dompq000", 259, kDompq000},     {"E_dompy100", 260, kDompy100},
    {"E_dompy120", 261, kDompy120}, {"E_dompy110", 262, kDompy110},     {"E_E_dompy200", 263, kDompy200},
    {"E_dompy220", 264, kDompy220}, {"E_dompy210", 265, kDompy210},
};

// Only psexp and xsexp are listed because the other terms are simple-form ones. Both must have
// exactly as many components as set 15 has elements, or the driver stops before its first
// equation.
constexpr ServedVariable kServed[] = {{152, "psexp", {15, 0, 0}}, {154, "xsexp", {15, 0, 0}}};

}  // namespace

std::span<const DriverEquation> m00028Equations() { return kEquations; }

// The walker reads both tables in place and returns at the first failure, leaving later equations
// unbuilt.
void m00028(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00028", errmes); }

}  // namespace generated::equations
