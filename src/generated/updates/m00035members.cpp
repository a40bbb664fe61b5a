// The update procedures of the second update driver: FRISCH (explicit), DELTA (a change of
// nothing), the capital values VALKT and VALK_T1, the cost shares C_Z01_I_R to C_Z10_I_R and
// household income C_HHLDY000. Coefficients that share a formula share one routine.
#include "generated/updates/family.h"

namespace generated::updates {

// Explicit kind, marked 'e': the result is the new FRISCH itself, hence the + 1.0, where the other
// routines here give a change. With luxexp 3, v133 1 and FRISCH -2 it is (0.02 + 1) x -2 = -2.04.
void s01397(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    runUpdate<13>(step, args, {"S01397", "FRISCH", 115, 4, 1, 'e'}, errmes,
                  [&](Binder& b, const Coef<13>& FRISCH, const Coef<13>& U) {
                      // Positions 2 and 3 follow the slot's variables {47, 133}; position 1 is
                      // FRISCH itself.
                      const Coef<13> luxexp = b.coef<13>(2), v133 = b.coef<13>(3);
                      // Tested once after the last binding and before an element is read, so a
                      // failed binding leaves U unwritten by this body.
                      if (!b.ok()) return;
                      forElements<13>(step.tables, [&](Pos<13> r) {
                          // The difference is taken before the division; dividing each variable
                          // first could round differently.
                          U(r) = F((pct(D(luxexp(r)) - D(v133(r))) + 1.0) * D(FRISCH(r)));
                      });
                  });
}

// No variable: the change is the start value times 0.0 (NaN and infinities give NaN).
void s01398(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    // Two arrays, the start value and the result, so nothing is bound and there is no b.ok() to
    // test.
    runUpdate<4, 13>(step, args, {"S01398", "DELTA", 116, 2, 1}, errmes,
                     [&](Binder&, const Coef<4, 13>& DELTA, const Coef<4, 13>& U) {
                         // Kept as a product: a negative start value gives -0.0, which a plain
                         // 0.0f would lose.
                         forElements<4, 13>(step.tables,
                                            [&](Pos<4> c, Pos<13> r) { U(c, r) = F(D(DELTA(c, r)) * 0.0); });
                     });
}

// The count 4 covers the coefficient, its two variables and the result. The variables, 19 and 120,
// are named in the slot row, not here. Eight routines in this file go through twoFactorProduct, so
// a change there reaches all of them.
void s01402(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01402", "VALKT", 134, 4, 1}, errmes);
}

// Variable 120 again, but listed first here and second for VALKT.
void s01407(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01407", "VALK_T1", 140, 4, 1}, errmes);
}

void s01409(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01409", "C_Z01_I_R", 142, 4, 1}, errmes);
}

void s01410(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01410", "C_Z02_I_R", 143, 4, 1}, errmes);
}

// Three quotients added in the order variable 234, labind, pwagei.
void s01411(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    // The one cost share here with its own formula. With changes of 1, 2 and 3 percent and a share
    // of 50, U is 0.06 x 50 = 3.
    runUpdate<1, 13>(step, args, {"S01411", "C_Z03_I_R", 144, 5, 1}, errmes,
                     [&](Binder& b, const Coef<1, 13>& X, const Coef<1, 13>& U) {
                         const Coef<1, 13> labind = b.coef<1, 13>(2), pwagei = b.coef<1, 13>(3);
                         // Bound last, as the slot lists {28, 206, 234}, yet added first below.
                         const Coef<1, 13> v234 = b.coef<1, 13>(4);
                         if (!b.ok()) return;
                         forElements<1, 13>(step.tables, [&](Pos<1> i, Pos<13> r) {
                             // Keep the grouping: floating-point addition is not associative, so
                             // another order can change the last bits.
                             U(i, r) = F(((pct(D(v234(i, r))) + pct(D(labind(i, r)))) + pct(D(pwagei(i, r)))) *
                                         D(X(i, r)));
                         });
                     });
}

// Same variables, 19 and 20, as the CAPITAL row of the first driver.
void s01412(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01412", "C_Z04_I_R", 145, 4, 1}, errmes);
}

void s01413(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01413", "C_Z05_I_R", 146, 4, 1}, errmes);
}

// Variables 22 and 23, as for LAND.
void s01414(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01414", "C_Z06_I_R", 147, 4, 1}, errmes);
}

void s01415(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01415", "C_Z07_I_R", 148, 4, 1}, errmes);
}

// Three variables, 11, 12 and 13, as for OTHCOST, so the count is 5 rather than 4.
void s01416(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    otherCostProduct(step, args, {"S01416", "C_Z08_I_R", 149, 5, 1}, errmes);
}

void s01417(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    otherCostProduct(step, args, {"S01417", "C_Z09_I_R", 150, 5, 1}, errmes);
}

void s01418(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    otherCostProduct(step, args, {"S01418", "C_Z10_I_R", 151, 5, 1}, errmes);
}

// A change, not a new level: a variable of 2.5 on a coefficient of 400 gives 0.025 x 400 = 10.
void s01419(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    runUpdate<13>(step, args, {"S01419", "C_HHLDY000", 178, 3, 1}, errmes,
                  [&](Binder& b, const Coef<13>& X, const Coef<13>& U) {
                      const Coef<13> v261 = b.coef<13>(2);
                      if (!b.ok()) return;
                      forElements<13>(step.tables, [&](Pos<13> r) { U(r) = F(pct(D(v261(r))) * D(X(r))); });
                  });
}

}  // namespace generated::updates
