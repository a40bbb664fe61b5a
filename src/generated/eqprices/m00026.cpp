// The equation driver m00026 (equations 212 to 230: household incomes, E_ydr, the pbp
// equations, the softq items and E_softy111), its four one-to-one terms through subset 9
// and the one-row sum s01051.
#include "generated/eqprices/eqprices.h"
#include "generated/eqprices/onetoone.h"

namespace generated::equations {

// Row i gets a single 1.0, in the pbp_r column that subset 9 gives for element i of set 13: were i
// at position 7 of set 12, row i would have its entry in the seventh column of the variable. The
// facts carry variable 277 and equation 217, which have to agree with kPbpR, kEquations and
// kServed below, and their 0 agrees with the empty coefficient list of the term.
void s01028(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01028", 277, 217, "pbp_r", "E_pbp_r", 0, false}, 1.0f, errmes);
}
void s01041(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01041", 288, 223, "softq200", "E_softq200", 0, false}, 1.0f, errmes);
}
void s01045(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01045", 289, 225, "softq300", "E_softq300A", 0, false}, 1.0f, errmes);
}
// Shares map and equation with s01045 but puts -1.0, so row i of E_softq300A holds softq300 at +1
// and softf007 at -1 for the same element.
void s01046(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    oneToOne<9, 12>(p, smnd, args, {"S01046", 311, 225, "softf007", "E_softq300A", 0, false}, -1.0f, errmes);
}

// The single row of E_softq400: for each element i of set 13, minus C_SOFTY130 at the
// position q of i in set 12, in column q.
void s01051(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The 1 counts the coefficient arrays and matches the list {209} in kSoftq400; b.coef<12>(1)
    // binds the first array of that list.
    const SubmatrixFacts f{"S01051", 300, 227, "softy130", "E_softq400", 1, false};
    runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<12> C00209 = b.coef<12>(1);
        const SubsetMap<9, 13, 12> map9 = b.map<9, 13, 12>();
        const FormulaTables& t = p.tables;
        const Var<12> softy130{t};
        // The returned row function outlives this lambda, so the coefficient, the map and the
        // variable are captured by value. The tables are captured by reference, which spares a
        // copy and holds because t refers to p.tables, not to a local object.
        return [=, &t](RowEntries& e) {
            e.block(1);
            forEach<13>(t, [&](Pos<13> i) {
                // The coefficient is declared over set 12 and the loop runs over set 13, so i is
                // translated first. With i = 3 at position 5, the entry is -C00209(5) in column 5;
                // indexing with i would pair the wrong coefficient and column.
                const Pos<12> q = map9(i);
                e.put(-C00209(q), softy130(q));
            });
        };
    });
}

namespace {

constexpr EquationTerm kHhldy410[] = {simpleTerm(1012, 263, 0), simpleTerm(1013, 268, 0), simpleTerm(1014, 274, 0)};
constexpr EquationTerm kHhldy420[] = {simpleTerm(1015, 269, 0), simpleTerm(1016, 276, 0)};
// Statement 1017 multiplies variable 267 by coefficient 184 with extents 33 x 1 x 1, while a 0 as
// in the tables above means that the term has no coefficient array.
constexpr EquationTerm kHhldy400[] = {
    simpleTerm(1017, 267, 184, 33), simpleTerm(1018, 268, 185, 33), simpleTerm(1019, 269, 186, 33)};
constexpr EquationTerm kHhldy000[] = {
    simpleTerm(1020, 261, 178, 33), simpleTerm(1021, 262, 179, 33), simpleTerm(1022, 265, 182, 33),
    simpleTerm(1023, 266, 183, 33), simpleTerm(1024, 267, 184, 33)};
constexpr EquationTerm kYdr[] = {simpleTerm(1025, 261, 0), simpleTerm(1026, 271, 0)};
constexpr EquationTerm kPbpR[] = {simpleTerm(1027, 265, 0), generatedTerm(1028, 277, s01028, {})};
// Extents may differ within one equation: coefficient 182 has 33 values here, coefficient 190 just
// one.
constexpr EquationTerm kPbpA[] = {simpleTerm(1029, 265, 182, 33), simpleTerm(1030, 278, 190, 1)};
constexpr EquationTerm kPbpB[] = {simpleTerm(1031, 277, 189, 34), simpleTerm(1032, 278, 190, 1)};
constexpr EquationTerm kSoftq110[] = {simpleTerm(1033, 281, 0), simpleTerm(1034, 286, 0)};
constexpr EquationTerm kSoftq120[] = {simpleTerm(1035, 282, 0), simpleTerm(1036, 287, 0)};
constexpr EquationTerm kSoftq100[] = {
    simpleTerm(1037, 285, 194, 34), simpleTerm(1038, 286, 195, 34), simpleTerm(1039, 287, 196, 34)};
constexpr EquationTerm kSoftq200[] = {simpleTerm(1040, 265, 0), generatedTerm(1041, 288, s01041, {})};
constexpr EquationTerm kSoftq200A[] = {simpleTerm(1042, 277, 0), simpleTerm(1043, 288, 0)};
constexpr EquationTerm kSoftq300A[] = {
    simpleTerm(1044, 270, 0), generatedTerm(1045, 289, s01045, {}), generatedTerm(1046, 311, s01046, {})};
constexpr EquationTerm kSoftq300B[] = {simpleTerm(1047, 283, 0), simpleTerm(1048, 289, 0), simpleTerm(1049, 311, 0)};
constexpr EquationTerm kSoftq400[] = {simpleTerm(1050, 290, 199, 34), generatedTerm(1051, 300, s01051, {209})};
constexpr EquationTerm kSoftq500[] = {simpleTerm(1052, 284, 0), simpleTerm(1053, 291, 0), simpleTerm(1054, 310, 0)};
constexpr EquationTerm kSoftq000[] = {
    simpleTerm(1055, 284, 193, 34), simpleTerm(1056, 285, 194, 34), simpleTerm(1057, 288, 197, 34),
    simpleTerm(1058, 289, 198, 34), simpleTerm(1059, 290, 199, 34), simpleTerm(1060, 291, 200, 34)};
constexpr EquationTerm kSofty111[] = {simpleTerm(1061, 295, 0), simpleTerm(1062, 306, 0)};

constexpr DriverEquation kEquations[] = {
    {"E_hhldy410", 212, kHhldy410},   {"E_hhldy420", 213, kHhldy420},   {"E_hhldy400", 214, kHhldy400},
    {"E_hhldy000", 215, kHhldy000},   {"E_ydr", 216, kYdr},             {"E_pbp_r", 217, kPbpR},
    {"E_pbpA", 218, kPbpA},           {"E_pbpB", 219, kPbpB},           {"E_softq110", 220, kSoftq110},
    {"E_softq120", 221, kSoftq120},   {"E_softq100", 222, kSoftq100},   {"E_softq200", 223, kSoftq200},
    {"E_softq200A", 224, kSoftq200A}, {"E_softq300A", 225, kSoftq300A}, {"E_softq300B", 226, kSoftq300B},
    {"E_softq400", 227, kSoftq400},   {"E_softq500", 228, kSoftq500},   {"E_softq000", 229, kSoftq000},
    {"E_softy111", 230, kSofty111},
};

// One row for each variable that a generated term above addresses, checked by the walker before
// the first term runs. {12, 0, 0} demands as many components as set 12 has elements, the set that
// the column maps lead into.
constexpr ServedVariable kServed[] = {
    {277, "pbp_r", {12, 0, 0}},    {288, "softq200", {12, 0, 0}}, {289, "softq300", {12, 0, 0}},
    {300, "softy130", {12, 0, 0}}, {311, "softf007", {12, 0, 0}},
};

}  // namespace

// The view stays valid for the whole run, because the table and the term arrays it points to have
// static storage.
std::span<const DriverEquation> m00026Equations() { return kEquations; }

void m00026(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00026", errmes); }

}  // namespace generated::equations
