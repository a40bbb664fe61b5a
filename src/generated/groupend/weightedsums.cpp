// C00443 to C00461: sums over set 4 or set 13 of the bases BAS1 to BAS3, the tax TAX3, the
// margins MAR3 and the values PVAL3A, weighted by ALPHA_I, by the indicators IS_DOM and
// IS_IMP and by coefficients computed earlier in the group; some reach set 14 through the
// map of subset 10 and set 4 through those of subsets 3 and 4. None divides.
#include "generated/groupend/groupend.h"
#include "generated/groupend/parts.h"

namespace groupend {

using namespace generated;

namespace {

// Family T: b := b + U + V over set 4; X(i1,i13) = b. Arguments U, V, X.
void twoTermSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto U = b.coef<4, 1, 13>(1);
        const auto V = b.coef<4, 1, 13>(2);
        const auto X = b.coef<1, 13>(3);
        if (!b.ok()) return;
        Nest<1, 13>::run(t, [&](Pos<1> i1, Pos<13> i13) {
            X(i1, i13) = sumOver<4>(t, [&](Pos<4> i4, double acc) { return acc + U(i4, i1, i13) + V(i4, i1, i13); });
        });
    });
}

// Family D: with m = M10(i15), b := b - B(i4,m,i1,i13) x IS_DOM(m) - B(i4,m,i1,i13) x IS_IMP(m)
// over set 4; X(i15,i1,i13) = b. Arguments B, IS_DOM, IS_IMP, X.
void indicatorBaseSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                      Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto B = b.coef<4, 14, 1, 13>(1);
        const auto IS_DOM = b.coef<14>(2);
        const auto IS_IMP = b.coef<14>(3);
        const auto X = b.coef<15, 1, 13>(4);
        const auto m10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        Nest<15, 1, 13>::run(t, [&](Pos<15> i15, Pos<1> i1, Pos<13> i13) {
            const Pos<14> m = m10(i15);
            X(i15, i1, i13) = sumOver<4>(t, [&](Pos<4> i4, double acc) {
                return acc - dbl(B(i4, m, i1, i13)) * IS_DOM(m) - dbl(B(i4, m, i1, i13)) * IS_IMP(m);
            });
        });
    });
}

// The weight of family W and family A: ALPHA_I itself, or 1.0 - ALPHA_I in double.
double weight(bool complement, float alpha) { return complement ? 1.0 - alpha : dbl(alpha); }

// Family W: b := (U + V) x w + b over set 4; X(i13) = b. Arguments ALPHA_I, U, V, X.
void weightedSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const WeightMember& m,
                 Status& errmes)
{
    runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t&) {
        const auto ALPHA_I = b.coef<4, 13>(1);
        const auto U = b.coef<4, 13>(2);
        const auto V = b.coef<4, 13>(3);
        const auto X = b.coef<13>(4);
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> i13) {
            X(i13) = sumOver<4>(t, [&](Pos<4> i4, double acc) {
                return (dbl(U(i4, i13)) + V(i4, i13)) * weight(m.complement, ALPHA_I(i4, i13)) + acc;
            });
        });
    });
}

// -(BAS3(p,m,i13) x IS_DOM(m)) - BAS3(p,m,i13) x IS_IMP(m), in double.
double negatedIndicatorBase(float base, float dom, float imp) { return -(dbl(base) * dom) - dbl(base) * imp; }

// Family E: with p the position of k in set 4 and m = M10(i15), over set 13
// b := b - (-(BAS3 x IS_DOM) - BAS3 x IS_IMP) x C00414(p,i13); X(k,i15) = Y(k,i15) + b.
// Arguments BAS3, IS_DOM, IS_IMP, C00414, Y, X; K is set 5 or set 6.
template <int K>
void indicatorSum13(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                    Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto IS_DOM = b.coef<14>(2);
        const auto IS_IMP = b.coef<14>(3);
        const auto C00414 = b.coef<4, 13>(4);
        const auto Y = b.coef<K, 15>(5);
        const auto X = b.coef<K, 15>(6);
        const auto m10 = b.map<10, 15, 14>();
        const auto toSet4 = intoSet4<K>(b);
        if (!b.ok()) return;
        Nest<K, 15>::run(t, [&](Pos<K> k, Pos<15> i15) {
            const Pos<4> p = toSet4(k);
            const Pos<14> m = m10(i15);
            const float s = sumOver<13>(t, [&](Pos<13> i13, double acc) {
                return acc - negatedIndicatorBase(BAS3(p, m, i13), IS_DOM(m), IS_IMP(m)) * C00414(p, i13);
            });
            X(k, i15) = held(dbl(Y(k, i15)) + s);
        });
    });
}

// Family F: over set 13, e := -((-(BAS3(p,m,i13) x IS_DOM) - BAS3(p,m,i13) x IS_IMP) x
// ALPHA_I(p,i13) x C00315(p,i13) x PVAL3A(p,i14,i13) x C00386(p,i14,i13)) held, then
// b := (BAS3(p,i14,i13) + TAX3(p,i14,i13)) x e + b; X(k,i15,i14) = Y(k,i15,i14) + b.
// Arguments BAS3, TAX3, PVAL3A, ALPHA_I, IS_DOM, IS_IMP, C00315, C00386, Y, X.
template <int K>
void roundedFactorSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                      Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto TAX3 = b.coef<4, 14, 13>(2);
        const auto PVAL3A = b.coef<4, 14, 13>(3);
        const auto ALPHA_I = b.coef<4, 13>(4);
        const auto IS_DOM = b.coef<14>(5);
        const auto IS_IMP = b.coef<14>(6);
        const auto C00315 = b.coef<4, 13>(7);
        const auto C00386 = b.coef<4, 14, 13>(8);
        const auto Y = b.coef<K, 15, 14>(9);
        const auto X = b.coef<K, 15, 14>(10);
        const auto m10 = b.map<10, 15, 14>();
        const auto toSet4 = intoSet4<K>(b);
        if (!b.ok()) return;
        Nest<K, 15, 14>::run(t, [&](Pos<K> k, Pos<15> i15, Pos<14> i14) {
            const Pos<4> p = toSet4(k);
            const Pos<14> m = m10(i15);
            const float s = sumOver<13>(t, [&](Pos<13> i13, double acc) {
                const float e = held(-(negatedIndicatorBase(BAS3(p, m, i13), IS_DOM(m), IS_IMP(m)) * ALPHA_I(p, i13) *
                                       C00315(p, i13) * PVAL3A(p, i14, i13) * C00386(p, i14, i13)));
                return (dbl(BAS3(p, i14, i13)) + TAX3(p, i14, i13)) * e + acc;
            });
            X(k, i15, i14) = held(dbl(Y(k, i15, i14)) + s);
        });
    });
}

// C00449 and C00457: b := b - (U + V) x C00387(i4,i13,i5) over set 4;
// X(i13,i5) = Y(i13,i5) + b. Arguments U, V, C00387, Y, X.
void pairWeightedSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                     Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto U = b.coef<4, 13>(1);
        const auto V = b.coef<4, 13>(2);
        const auto C00387 = b.coef<4, 13, 5>(3);
        const auto Y = b.coef<13, 5>(4);
        const auto X = b.coef<13, 5>(5);
        if (!b.ok()) return;
        Nest<13, 5>::run(t, [&](Pos<13> i13, Pos<5> i5) {
            const float s = sumOver<4>(t, [&](Pos<4> i4, double acc) {
                return acc - (dbl(U(i4, i13)) + V(i4, i13)) * C00387(i4, i13, i5);
            });
            X(i13, i5) = held(dbl(Y(i13, i5)) + s);
        });
    });
}

// C00450 and C00458: b := b - (U + V) x ALPHA_I x C00315 x PVAL3A x C00386 x MAR3 over
// set 4, left to right; X(i14,i13,i5) = Y(i14,i13,i5) + b.
// Arguments MAR3, PVAL3A, ALPHA_I, U, V, C00315, C00386, Y, X.
void pairMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                   Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR3 = b.coef<4, 14, 13, 5>(1);
        const auto PVAL3A = b.coef<4, 14, 13>(2);
        const auto ALPHA_I = b.coef<4, 13>(3);
        const auto U = b.coef<4, 13>(4);
        const auto V = b.coef<4, 13>(5);
        const auto C00315 = b.coef<4, 13>(6);
        const auto C00386 = b.coef<4, 14, 13>(7);
        const auto Y = b.coef<14, 13, 5>(8);
        const auto X = b.coef<14, 13, 5>(9);
        if (!b.ok()) return;
        Nest<14, 13, 5>::run(t, [&](Pos<14> i14, Pos<13> i13, Pos<5> i5) {
            const float s = sumOver<4>(t, [&](Pos<4> i4, double acc) {
                return acc - (dbl(U(i4, i13)) + V(i4, i13)) * ALPHA_I(i4, i13) * C00315(i4, i13) *
                                 PVAL3A(i4, i14, i13) * C00386(i4, i14, i13) * MAR3(i4, i14, i13, i5);
            });
            X(i14, i13, i5) = held(dbl(Y(i14, i13, i5)) + s);
        });
    });
}

// Family A: with s = M10(i15), a := (-(BAS3(i4,s,i13) x IS_DOM(s)) - BAS3 x IS_IMP(s)) x w + a
// over set 4; X(i15,i13) = a. Arguments BAS3, ALPHA_I, IS_DOM, IS_IMP, X.
void set15BaseSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const WeightMember& w,
                  Status& errmes)
{
    runFormula(t, doit, args, w.facts, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto ALPHA_I = b.coef<4, 13>(2);
        const auto IS_DOM = b.coef<14>(3);
        const auto IS_IMP = b.coef<14>(4);
        const auto X = b.coef<15, 13>(5);
        const auto m10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        Nest<15, 13>::run(t, [&](Pos<15> i15, Pos<13> i13) {
            const Pos<14> s = m10(i15);
            X(i15, i13) = sumOver<4>(t, [&](Pos<4> i4, double acc) {
                return negatedIndicatorBase(BAS3(i4, s, i13), IS_DOM(s), IS_IMP(s)) *
                           weight(w.complement, ALPHA_I(i4, i13)) + acc;
            });
        });
    });
}

}  // namespace

// clang-format off
void s00327(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { twoTermSum(t, d, a, {"S00327", "C00443", 3}, e); }
void s00329(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { twoTermSum(t, d, a, {"S00329", "C00445", 3}, e); }
void s00328(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { indicatorBaseSum(t, d, a, {"S00328", "C00444", 4}, e); }
void s00330(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { indicatorBaseSum(t, d, a, {"S00330", "C00446", 4}, e); }
void s00331(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum(t, d, a, {{"S00331", "C00447", 4}, false}, e); }
void s00332(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum(t, d, a, {{"S00332", "C00448", 4}, true}, e); }
void s00339(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum(t, d, a, {{"S00339", "C00455", 4}, false}, e); }
void s00340(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum(t, d, a, {{"S00340", "C00456", 4}, true}, e); }
void s00333(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { pairWeightedSum(t, d, a, {"S00333", "C00449", 5}, e); }
void s00341(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { pairWeightedSum(t, d, a, {"S00341", "C00457", 5}, e); }
void s00334(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { pairMarginSum(t, d, a, {"S00334", "C00450", 9}, e); }
void s00342(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { pairMarginSum(t, d, a, {"S00342", "C00458", 9}, e); }
void s00335(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { indicatorSum13<5>(t, d, a, {"S00335", "C00451", 6}, e); }
void s00337(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { indicatorSum13<6>(t, d, a, {"S00337", "C00453", 6}, e); }
void s00336(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { roundedFactorSum<5>(t, d, a, {"S00336", "C00452", 10}, e); }
void s00338(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { roundedFactorSum<6>(t, d, a, {"S00338", "C00454", 10}, e); }
void s00343(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { set15BaseSum(t, d, a, {{"S00343", "C00459", 5}, false}, e); }
void s00344(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { set15BaseSum(t, d, a, {{"S00344", "C00460", 5}, true}, e); }
// clang-format on

// C00461(i15,i13,i5): with s = M10(i15), over set 4
// a := a - (-(BAS3(i4,s,i13) x IS_DOM(s)) - BAS3 x IS_IMP(s)) x C00387(i4,i13,i5); C00407 + a.
void s00345(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00345", "C00461", 6}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto IS_DOM = b.coef<14>(2);
        const auto IS_IMP = b.coef<14>(3);
        const auto C00387 = b.coef<4, 13, 5>(4);
        const auto C00407 = b.coef<15, 13, 5>(5);
        const auto C00461 = b.coef<15, 13, 5>(6);
        const auto m10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        Nest<15, 13, 5>::run(t, [&](Pos<15> i15, Pos<13> i13, Pos<5> i5) {
            const Pos<14> s = m10(i15);
            const float a = sumOver<4>(t, [&](Pos<4> i4, double acc) {
                return acc - negatedIndicatorBase(BAS3(i4, s, i13), IS_DOM(s), IS_IMP(s)) * C00387(i4, i13, i5);
            });
            C00461(i15, i13, i5) = held(dbl(C00407(i15, i13, i5)) + a);
        });
    });
}

}  // namespace groupend
