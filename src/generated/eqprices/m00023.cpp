// The equation driver m00023 (equations 163 to 178, E_wage_diff to E_lambda), the psexp
// term of E_totdom and the six LAB_OCC_IND terms of E_lambda.
#include "generated/eqprices/eqprices.h"
#include "generated/eqprices/onetoone.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// A term of E_lambda: one row per (o, r), o in set 10, r in set 13; for each c in set 1
// the entry value(L, X, Y, c, r) at component (c, r), where L is LAB_OCC_IND(o, c, r) and X,
// Y the procedure's other coefficients (argument 2, and 3 when it takes three).
template <class Value>
void labOccTerm(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                Status& errmes, Value value)
{
    // The outer lambda binds the coefficients and hands back the function that fills one row, so
    // binding is kept apart from the work done per row.
    runSubmatrix<10, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<10, 1, 13> LAB_OCC_IND = b.coef<10, 1, 13>(1);
        const Coef<1, 13> X = b.coef<1, 13>(2);
        // Argument 3 exists only when the facts say three arrays. With two, Y is a default Coef
        // that must not be read, which is why the two-array formulas below leave that parameter
        // unnamed.
        const Coef<1, 13> Y = f.arrays == 3 ? b.coef<1, 13>(3) : Coef<1, 13>();
        const FormulaTables& t = p.tables;
        const Var<1, 13> v{t};
        // The row function outlives this lambda's locals, so the coefficients, v and value are
        // captured by copy. Only t is held by reference, and it refers to the pass's own tables.
        return [=, &t](RowEntries& e, Pos<10> o, Pos<13> r) {
            e.block(1);
            // A row (o, r) gets one entry for each c, all at the row's own r, so entries never
            // cross from one element of set 13 to another.
            forEach<1>(t, [&](Pos<1> c) { e.put(value(D(LAB_OCC_IND(o, c, r)), X, Y, c, r), v(c, r)); });
        };
    });
}

using C13 = Coef<1, 13>;

}  // namespace

void s00887(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The term has no coefficient arrays: the facts give 0 arrays, the term in kTotdom has an
    // empty list, and the value is the constant -1. The second set, 15, is the one psexp is served
    // over in kServed.
    oneToOne<14, 15>(p, smnd, args, {"S00887", 152, 173, "psexp", "E_totdom", 0, false}, -1.0f, errmes);
}

void s00901(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The 15 and 178 must agree with the variable number in kLambda and kServed and the equation
    // number in kEquations. The 3 must equal the length of the coefficient list {19, 29, 30},
    // since it decides whether argument 3 is bound.
    labOccTerm(p, smnd, args, {"S00901", 15, 178, "p1lab", "E_lambda", 3, false}, errmes,
               [](double L, const C13& C00029, const C13& C00030, Pos<1> c, Pos<13> r) {
                   // The difference and product are formed in double and rounded to float once at
                   // the end. With C00029 = 0.75, C00030 = 0.5 and L = 8 the entry is 0.25 * 8 =
                   // 2; equal coefficients give zero.
                   return F((D(C00029(c, r)) - D(C00030(c, r))) * L);
               });
}

void s00902(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    labOccTerm(p, smnd, args, {"S00902", 16, 178, "a1lab", "E_lambda", 2, false}, errmes,
               [](double L, const C13& C00029, const C13&, Pos<1> c, Pos<13> r) {
                   // With C00029 = 0.25 and L = 8 the entry is -(0.75 * 8) = -6. It shrinks to
                   // zero as C00029 reaches 1 and turns positive above 1.
                   return F(-((1.0 - D(C00029(c, r))) * L));
               });
}

void s00903(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // Argument 2 is C00039 here, not C00029: the list in kLambda is {19, 39}.
    labOccTerm(p, smnd, args, {"S00903", 17, 178, "x1prim", "E_lambda", 2, false}, errmes,
               [](double L, const C13& C00039, const C13&, Pos<1> c, Pos<13> r) { return F(-(L * D(C00039(c, r)))); });
}

void s00904(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // Same formula as for x1prim, but argument 2 is C00029.
    labOccTerm(p, smnd, args, {"S00904", 18, 178, "xi_fac", "E_lambda", 2, false}, errmes,
               [](double L, const C13& C00029, const C13&, Pos<1> c, Pos<13> r) { return F(-(L * D(C00029(c, r)))); });
}

namespace {

// LAB_OCC_IND times C00030: the terms of pwagei and arpri.
void labOccTimesC00030(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                       Status& errmes)
{
    // Unlike the x1prim and xi_fac terms, the product keeps its positive sign.
    labOccTerm(p, smnd, args, f, errmes,
               [](double L, const C13& C00030, const C13&, Pos<1> c, Pos<13> r) { return F(L * D(C00030(c, r))); });
}

}  // namespace

void s00906(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    labOccTimesC00030(p, smnd, args, {"S00906", 206, 178, "pwagei", "E_lambda", 2, false}, errmes);
}

void s00907(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    labOccTimesC00030(p, smnd, args, {"S00907", 207, 178, "arpri", "E_lambda", 2, false}, errmes);
}

namespace {

// Coefficients: LAB_OCC_IND 19, CAPITAL 20, C00029, C00030, C00039, LAB_OCC 56, AGGLAB 58,
// NATAGGLAB 59, AGGCAP 60, C00502.
constexpr EquationTerm kWageDiff[] = {simpleTerm(859, 193, 0), simpleTerm(860, 211, 0), simpleTerm(861, 213, 0),
                                      simpleTerm(862, 214, 0)};
constexpr EquationTerm kNatp1cap[] = {simpleTerm(863, 161, 0), simpleTerm(864, 168, 0), simpleTerm(865, 215, 0)};
// The third number of a simple term is its coefficient in the list above, so 58 is AGGLAB and 59
// is NATAGGLAB; 0 stands where the term names none.
constexpr EquationTerm kNatpwage[] = {simpleTerm(866, 211, 58, 33), simpleTerm(867, 216, 59, 1)};
constexpr EquationTerm kNatpwageP[] = {simpleTerm(868, 212, 58, 33), simpleTerm(869, 217, 59, 1)};
constexpr EquationTerm kNatrwageW[] = {simpleTerm(870, 213, 0), simpleTerm(871, 218, 0)};
constexpr EquationTerm kNatrwageP[] = {simpleTerm(872, 191, 0), simpleTerm(873, 217, 0), simpleTerm(874, 219, 0)};
constexpr EquationTerm kNatxiplpk[] = {simpleTerm(875, 215, 0), simpleTerm(876, 217, 0), simpleTerm(877, 220, 0)};
constexpr EquationTerm kRegP1cap[] = {simpleTerm(878, 123, 0), simpleTerm(879, 131, 0), simpleTerm(880, 221, 0)};
constexpr EquationTerm kRealwageW[] = {simpleTerm(881, 13, 0), simpleTerm(882, 211, 0), simpleTerm(883, 224, 0)};
constexpr EquationTerm kRealwageP[] = {simpleTerm(884, 212, 0), simpleTerm(885, 222, 0), simpleTerm(886, 223, 0)};
// Term numbers run on without a gap from 859 to 908 across these arrays, and a generated term's
// procedure carries its term number, as 887 does with s00887.
constexpr EquationTerm kTotdom[] = {generatedTerm(887, 152, s00887, {}), simpleTerm(888, 153, 0),
                                    simpleTerm(889, 225, 0)};
constexpr EquationTerm kTotfor[] = {simpleTerm(890, 145, 0), simpleTerm(891, 149, 0), simpleTerm(892, 226, 0)};
constexpr EquationTerm kR0Tot[] = {simpleTerm(893, 227, 60, 33), simpleTerm(894, 228, 20, 7, 33)};
constexpr EquationTerm kXiplpkInd[] = {simpleTerm(895, 15, 0), simpleTerm(896, 20, 0), simpleTerm(897, 229, 0)};
constexpr EquationTerm kXiplpk[] = {simpleTerm(898, 212, 0), simpleTerm(899, 221, 0), simpleTerm(900, 230, 0)};
// The order inside each coefficient list is the argument order the procedure binds: in {19, 29,
// 30} LAB_OCC_IND is argument 1, C00029 argument 2 and C00030 argument 3. Swapping the last two
// would flip the sign of the p1lab entries.
constexpr EquationTerm kLambda[] = {
    generatedTerm(901, 15, s00901, {19, 29, 30}), generatedTerm(902, 16, s00902, {19, 29}),
    generatedTerm(903, 17, s00903, {19, 39}),     generatedTerm(904, 18, s00904, {19, 29}),
    simpleTerm(905, 25, 502, 1, 33),              generatedTerm(906, 206, s00906, {19, 30}),
    generatedTerm(907, 207, s00907, {19, 30}),    simpleTerm(908, 231, 56, 1, 33),
};

constexpr DriverEquation kEquations[] = {
    {"E_wage_diff", 163, kWageDiff},     {"E_natp1cap", 164, kNatp1cap},     {"E_natpwage", 165, kNatpwage},
    {"E_natpwage_p", 166, kNatpwageP},   {"E_natrwage_w", 167, kNatrwageW}, {"E_natrwage_p", 168, kNatrwageP},
    {"E_natxiplpk", 169, kNatxiplpk},    {"E_reg_p1cap", 170, kRegP1cap},    {"E_realwage_w", 171, kRealwageW},
    {"E_realwage_p", 172, kRealwageP},   {"E_totdom", 173, kTotdom},         {"E_totfor", 174, kTotfor},
    {"E_r0_tot", 175, kR0Tot},           {"E_xiplpk_ind", 176, kXiplpkInd},  {"E_xiplpk", 177, kXiplpk},
    {"E_lambda", 178, kLambda},
};

// One row for each variable that a generated term of this driver uses, in rising variable number.
// The braces give the sets the variable ranges over, padded with 0. A new generated term on
// another variable needs a row here too.
constexpr ServedVariable kServed[] = {
    {15, "p1lab", {1, 13, 0}},  {16, "a1lab", {1, 13, 0}},   {17, "x1prim", {1, 13, 0}}, {18, "xi_fac", {1, 13, 0}},
    {152, "psexp", {15, 0, 0}}, {206, "pwagei", {1, 13, 0}}, {207, "arpri", {1, 13, 0}},
};

}  // namespace

// The span points into a constant array with static storage, so it stays valid for the whole run.
std::span<const DriverEquation> m00023Equations() { return kEquations; }

void m00023(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00023", errmes); }

}  // namespace generated::equations
