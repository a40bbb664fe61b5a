// The equation driver m00031 (equations 300 to 316, E_levdebt_ratio to E_GT) and its four
// submatrix procedures over the rows of set 13, among them the guarded division of s01311.
#include "generated/equations/terms.h"
#include "generated/lastequations/lastequations.h"

namespace generated::equations {

void s01305(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S01305", 273, 314, "pop", "E_popt", 1, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<13> C_POP = b.coef<13>(1);
        const Var<13> pop{p.tables};
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            // A C_POP of 5000 gives the entry 50, in the row's own column, since pop varies over
            // the same set 13 as the rows.
            e.put(F(D(C_POP(i)) / 100.0), pop(i));
        };
    });
}

void s01306(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S01306", 365, 314, "delpopfudget", "E_popt", 3, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        // The arguments are bound in the order of the term's list {262, 264, 271}, FM before G,
        // although the sum below starts with C_G_0. That sum is kept in its own order because
        // floating-point addition in another order can differ in the last digits. With G = 2, FM =
        // 3 and RM = 4 the entry is -9.
        const Coef<13> C_FM_0 = b.coef<13>(1);
        const Coef<13> C_G_0 = b.coef<13>(2);
        const Coef<13> C_RM_0 = b.coef<13>(3);
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            // delpopfudget is scalar: every row's entry is in its one column.
            e.put(F(-((D(C_G_0(i)) + D(C_FM_0(i))) + D(C_RM_0(i)))), 1);
        };
    });
}

void s01311(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // pop is the variable of s01305 too, but there it stands in equation 314 and here in 315, with
    // another coefficient.
    const SubmatrixFacts f{"S01311", 273, 315, "pop", "E_pop1t", 2, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const IntCoef<> C00137 = b.icoef<>(1);
        const Coef<13> C_POP = b.coef<13>(2);
        const Var<13> pop{p.tables};
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            // The integer C00137 is made a float first, so the division is a real one and loses no
            // fraction.
            const float n = static_cast<float>(C00137());
            // C00137 is the divisor. The guard gets the row's IER so that it can mark the row when
            // it gives a substitute, which is then subtracted like any quotient.
            const float q = guardedQuotient(C_POP(i), n, e.IER);
            // With C_POP = 1000 and n = 5, q is 200 and the entry 800. With n = 1 the entry is 0
            // and is still put. q is already rounded to float here, so moving the division into
            // this expression could change the last digits.
            e.put(F(D(C_POP(i)) - D(q)), pop(i));
        };
    });
}

void s01315(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S01315", 368, 316, "del_fgt", "E_GT", 1, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<13> C_POP = b.coef<13>(1);
        const Var<13> del_fgt{p.tables};
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            // A C_POP of 50 gives the entry -5000. The factor 100 multiplies here, whereas s01305
            // divides the same coefficient by 100.
            e.put(F(-(D(C_POP(i)) * 100.0)), del_fgt(i));
        };
    });
}

namespace {

constexpr EquationTerm kLevdebtRatio[] = {
    simpleTerm(1265, 354, 255),
    simpleTerm(1266, 356, 0),
    simpleTerm(1267, 358, 0),
};
constexpr EquationTerm kDelNatFM[] = {
    simpleTerm(1268, 359, 0),
    simpleTerm(1269, 369, 0),
};
constexpr EquationTerm kDelnatg[] = {
    simpleTerm(1270, 360, 0),
    simpleTerm(1271, 372, 0),
};
constexpr EquationTerm kNatlabsup[] = {
    simpleTerm(1272, 272, 191, 33),
    simpleTerm(1273, 366, 265),
};
constexpr EquationTerm kNatemploy[] = {
    simpleTerm(1274, 367, 266),
    simpleTerm(1275, 381, 192, 33),
};
constexpr EquationTerm kNatUnr[] = {
    simpleTerm(1276, 361, 265),
    simpleTerm(1277, 366, 266),
    simpleTerm(1278, 367, 266),
};
constexpr EquationTerm kRemplInterf[] = {
    simpleTerm(1279, 130, 0),
    simpleTerm(1280, 381, 0),
    simpleTerm(1281, 382, 0),
};
constexpr EquationTerm kDelLabsup[] = {
    simpleTerm(1282, 272, 192, 33),
    simpleTerm(1283, 380, 191, 33),
    simpleTerm(1284, 381, 192, 33),
};
constexpr EquationTerm kWpop[] = {
    simpleTerm(1285, 272, 0),
    simpleTerm(1286, 386, 0),
    simpleTerm(1287, 387, 0),
};
constexpr EquationTerm kPop[] = {
    simpleTerm(1288, 273, 0),
    simpleTerm(1289, 384, 0),
    simpleTerm(1290, 387, 0),
};
constexpr EquationTerm kDelRM[] = {
    simpleTerm(1291, 273, 268, 33), simpleTerm(1292, 369, 267), simpleTerm(1293, 372, 267),
    simpleTerm(1294, 375, 267),     simpleTerm(1295, 379, 269, 33), simpleTerm(1296, 383, 0),
};
constexpr EquationTerm kPopInterf[] = {
    simpleTerm(1297, 48, 0),
    simpleTerm(1298, 273, 0),
    simpleTerm(1299, 385, 0),
};
constexpr EquationTerm kRMAddup[] = {
    simpleTerm(1300, 362, 0),
    simpleTerm(1301, 375, 0),
};
constexpr EquationTerm kRM0[] = {
    simpleTerm(1302, 364, 0),
    simpleTerm(1303, 375, 0),
    simpleTerm(1304, 376, 0),
};
// Two of the six terms are generated. They share the rows of set 13, but s01305 uses a separate
// column for each row, while s01306 puts the entries of all rows into the single column of
// variable 365.
constexpr EquationTerm kPopt[] = {
    generatedTerm(1305, 273, s01305, {268}),
    generatedTerm(1306, 365, s01306, {262, 264, 271}),
    simpleTerm(1307, 370, 0), simpleTerm(1308, 373, 0), simpleTerm(1309, 374, 0), simpleTerm(1310, 377, 0),
};
// The integer argument 137 comes first, so C_POP, number 268, is argument 2 in s01311, though it
// is argument 1 in s01305 and s01315.
constexpr EquationTerm kPop1t[] = {
    generatedTerm(1311, 273, s01311, {137, 268}),
    simpleTerm(1312, 371, 0),
    simpleTerm(1313, 374, 0),
};
constexpr EquationTerm kGT[] = {
    simpleTerm(1314, 273, 264, 33),
    generatedTerm(1315, 368, s01315, {268}),
    simpleTerm(1316, 373, 0),
};

// Several names differ by little, such as E_Pop, E_popt and E_pop1t. The facts of a procedure have
// to repeat the exact spelling and number used here: E_popt with 314, E_pop1t with 315.
constexpr DriverEquation kEquations[] = {
    {"E_levdebt_ratio", 300, kLevdebtRatio},
    {"E_delNatFM", 301, kDelNatFM},
    {"E_delnatg", 302, kDelnatg},
    {"E_natlabsup", 303, kNatlabsup},
    {"E_Natemploy", 304, kNatemploy},
    {"E_NatUnr", 305, kNatUnr},
    {"E_rempl_interf", 306, kRemplInterf},
    {"E_del_labsup", 307, kDelLabsup},
    {"E_wpop", 308, kWpop},
    {"E_Pop", 309, kPop},
    {"E_del_RM", 310, kDelRM},
    {"E_pop_interf", 311, kPopInterf},
    {"E_RM_addup", 312, kRMAddup},
    {"E_RM_0", 313, kRM0},
    {"E_popt", 314, kPopt},
    {"E_pop1t", 315, kPop1t},
    {"E_GT", 316, kGT},
};

// Rows go by variable and not by term: three rows serve four generated terms, because s01305 and
// s01311 both use pop. delpopfudget has no set, which fits the fixed column 1 in s01306.
constexpr ServedVariable kServed[] = {
    {273, "pop", {13, 0, 0}},
    {365, "delpopfudget", {0, 0, 0}},
    {368, "del_fgt", {13, 0, 0}},
};

}  // namespace

std::span<const DriverEquation> m00031Equations() { return kEquations; }

// errmes is the only way back for a failure, as the driver returns nothing; the caller has to look
// at it before it goes on.
void m00031(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00031", errmes); }

}  // namespace generated::equations
