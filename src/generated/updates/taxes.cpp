// The updates of taxes and factors: the explicit updates of TAX3 to TAX6 and QCOEF (their
// formulas give the new value), the product updates of LAB_OCC_IND, CAPITAL, LAND and
// OTHCOST, and the change update of TARIFF.
#include "generated/updates/family.h"

namespace generated::updates {

namespace {

// TAX3, TAX5, TAX6 over (c, s, r): (BAS x deltax(c) + (x + p0a(c, s)) x TAX) / 100 + TAX,
// BAS first and TAX second among the arrays, the variables at the places given.
void taxAtSource(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, int32_t deltaxAt,
                 int32_t p0aAt, int32_t xAt, Status& errmes)
{
    // BAS is bound from place 1, and the facts' fifth value, 2, is the place of TAX, the
    // coefficient being updated. The update array U is the last of the six.
    runUpdate<4, 14, 13>(step, args, f, errmes, [&](Binder& b, const Coef<4, 14, 13>& TAX, const Coef<4, 14, 13>& U) {
        const Coef<4, 14, 13> BAS = b.coef<4, 14, 13>(1);
        const Coef<4> deltax = b.coef<4>(deltaxAt);
        const Coef<4, 14> p0a = b.coef<4, 14>(p0aAt);
        const Coef<4, 14, 13> x = b.coef<4, 14, 13>(xAt);
        // The loop runs only when every array has been bound, so a failed binding leaves before
        // any element is read or written.
        if (!b.ok()) return;
        forElements<4, 14, 13>(step.tables, [&](Pos<4> c, Pos<14> s, Pos<13> r) {
            // The final + TAX makes this the new value and not a change. With BAS 200, deltax 1, x
            // 2, p0a 3 and TAX 50 it is (200 x 1 + 5 x 50) / 100 + 50 = 54.5. The work is done in
            // double precision and rounded once by F.
            U(c, s, r) = F((D(BAS(c, s, r)) * D(deltax(c)) + (D(x(c, s, r)) + D(p0a(c, s))) * D(TAX(c, s, r))) / 100.0 +
                           D(TAX(c, s, r)));
        });
    });
}

}  // namespace

// CAPITAL and LAND over (i, r): (second / 100 + first / 100) x X, the variables in
// ascending number at places 2 and 3.
void twoFactorProduct(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes)
{
    // X comes from place 1 and U from the last of four places, which leaves 2 and 3 for the two
    // variables.
    runUpdate<1, 13>(step, args, f, errmes, [&](Binder& b, const Coef<1, 13>& X, const Coef<1, 13>& U) {
        const Coef<1, 13> first = b.coef<1, 13>(2), second = b.coef<1, 13>(3);
        if (!b.ok()) return;
        forElements<1, 13>(step.tables, [&](Pos<1> i, Pos<13> r) {
            // U receives the change in X, not its new value: with first 3, second 2 and X 400 it
            // is (0.02 + 0.03) x 400 = 20.
            U(i, r) = F((pct(D(second(i, r))) + pct(D(first(i, r)))) * D(X(i, r)));
        });
    });
}

void s01373(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    // The three places follow the parameter order deltax, p0a, x. The arrays come in ascending
    // variable number, and here x is numbered below the other two, so it stands at 3 and deltax
    // and p0a move to 4 and 5.
    taxAtSource(step, args, {"S01373", "TAX3", 15, 6, 2, 'e'}, 4, 5, 3, errmes);
}

void s01374(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    // This one cannot go through taxAtSource: the tax and its flow have no source index, so p0a
    // has to be looked up through a map.
    runUpdate<4, 15>(step, args, {"S01374", "TAX4", 16, 6, 2, 'e'}, errmes,
                       [&](Binder& b, const Coef<4, 15>& TAX, const Coef<4, 15>& U) {
                           const Coef<4, 15> BAS4 = b.coef<4, 15>(1);
                           const Coef<4> deltax = b.coef<4>(3);
                           const Coef<4, 14> p0a = b.coef<4, 14>(4);
                           const Coef<4, 15> x4r = b.coef<4, 15>(5);
                           // Map 10 leads from an element of set 15 to one of set 14, the second
                           // index that p0a needs.
                           const Map10 m10 = b.map<10, 15, 14>();
                           if (!b.ok()) return;
                           forElements<4, 15>(step.tables, [&](Pos<4> c, Pos<15> r) {
                               // Same form as taxAtSource, with p0a read at the mapped element
                               // m10(r). With BAS4 100, deltax 0.5, x4r 1, p0a 3 and TAX 20 it
                               // gives (50 + 4 x 20) / 100 + 20 = 21.3.
                               U(c, r) = F((D(BAS4(c, r)) * D(deltax(c)) + (D(x4r(c, r)) + D(p0a(c, m10(r)))) *
                                                                               D(TAX(c, r))) /
                                               100.0 +
                                           D(TAX(c, r)));
                           });
                       });
}

void s01375(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    // Here x has the highest variable number, so the places run 3, 4, 5 in parameter order, unlike
    // TAX3.
    taxAtSource(step, args, {"S01375", "TAX5", 17, 6, 2, 'e'}, 3, 4, 5, errmes);
}

void s01376(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    taxAtSource(step, args, {"S01376", "TAX6", 18, 6, 2, 'e'}, 3, 4, 5, errmes);
}

void s01377(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    runUpdate<10, 1, 13>(step, args, {"S01377", "LAB_OCC_IND", 19, 5, 1}, errmes,
                         [&](Binder& b, const Coef<10, 1, 13>& X, const Coef<10, 1, 13>& U) {
                             // This variable is stored as (i, r, o) while the coefficient is (o,
                             // i, r), so its indices must be given in its own order below.
                             const Coef<1, 13, 10> x1laboi = b.coef<1, 13, 10>(2);
                             const Coef<1, 13> pwagei = b.coef<1, 13>(3), arpri = b.coef<1, 13>(4);
                             if (!b.ok()) return;
                             forElements<10, 1, 13>(step.tables, [&](Pos<10> o, Pos<1> i, Pos<13> r) {
                                 // The wage terms are summed before the division by 100, and
                                 // x1laboi is divided by itself. With pwagei 2, arpri 1, x1laboi 1
                                 // and X 500 the change is (0.03 + 0.01) x 500 = 20.
                                 U(o, i, r) = F((pct(D(pwagei(i, r)) + D(arpri(i, r))) + pct(D(x1laboi(i, r, o)))) *
                                                D(X(o, i, r)));
                             });
                         });
}

void s01378(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01378", "CAPITAL", 20, 4, 1}, errmes);
}

void s01379(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    twoFactorProduct(step, args, {"S01379", "LAND", 21, 4, 1}, errmes);
}

void otherCostProduct(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes)
{
    runUpdate<1, 13>(step, args, f, errmes, [&](Binder& b, const Coef<1, 13>& X, const Coef<1, 13>& U) {
        const Coef<1, 13> f1oct = b.coef<1, 13>(2), z = b.coef<1, 13>(3);
        const Coef<13> v13 = b.coef<13>(4);
        if (!b.ok()) return;
        forElements<1, 13>(step.tables, [&](Pos<1> i, Pos<13> r) {
            // v13 has no i, so one value per r serves all of i. With v13 2, f1oct 1, z -1 and X
            // 300 the change is (0.03 - 0.01) x 300 = 6.
            U(i, r) = F((pct(D(v13(r)) + D(f1oct(i, r))) + pct(D(z(i, r)))) * D(X(i, r)));
        });
    });
}

void s01380(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    otherCostProduct(step, args, {"S01380", "OTHCOST", 22, 5, 1}, errmes);
}

void s01381(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    runUpdate<4, 13>(step, args, {"S01381", "TARIFF", 24, 7, 2, 'c'}, errmes,
                     [&](Binder& b, const Coef<4, 13>& TARIFF, const Coef<4, 13>& U) {
                         const Coef<4, 13> IMPORTS = b.coef<4, 13>(1);
                         // A scalar: it has no sets and is read as natphi() with no index.
                         const Coef<> natphi = b.coef<>(3);
                         const Coef<4, 13> x0imp = b.coef<4, 13>(4);
                         const Coef<4> pm = b.coef<4>(5), v122 = b.coef<4>(6);
                         if (!b.ok()) return;
                         forElements<4, 13>(step.tables, [&](Pos<4> c, Pos<13> r) {
                             // No + TARIFF at the end, unlike the TAX formulas: U is the change
                             // alone. With pm 1, natphi 2, x0imp 3, TARIFF 50, IMPORTS 200 and
                             // v122 0.5 it is 6 x 50 / 100 + 200 x 0.5 / 100 = 4.
                             U(c, r) = F((((D(pm(c)) + D(natphi())) + D(x0imp(c, r))) * D(TARIFF(c, r))) / 100.0 +
                                         (D(IMPORTS(c, r)) * D(v122(c))) / 100.0);
                         });
                     });
}

void s01382(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    runUpdate<1, 13>(step, args, {"S01382", "QCOEF", 27, 4, 1, 'e'}, errmes,
                       [&](Binder& b, const Coef<1, 13>& Q, const Coef<1, 13>& U) {
                           const Coef<1, 13> p1cap = b.coef<1, 13>(2), pi = b.coef<1, 13>(3);
                           if (!b.ok()) return;
                           forElements<1, 13>(step.tables, [&](Pos<1> i, Pos<13> r) {
                               // Gives the new value. The factor 1 - Q damps the step as Q nears
                               // 1, and Q of exactly 0 or 1 stays put, as does any Q when p1cap
                               // equals pi. With Q 0.4 and p1cap - pi of 5 it is (0.6 x 5 / 100 +
                               // 1) x 0.4 = 0.412.
                               U(i, r) = F(((1.0 - D(Q(i, r))) * (D(p1cap(i, r)) - D(pi(i, r))) / 100.0 + 1.0) *
                                           D(Q(i, r)));
                           });
                       });
}

}  // namespace generated::updates
