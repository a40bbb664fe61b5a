// C00476 to C00489 but C00475: the sums of MAR3 to MAR6 over set 4 for each element of
// set 15 at its place m = M13(i15) in set 13, alone or subtracted from a base, and the
// products of MAR3 with C00133, IS_DOM or IS_IMP, ALPHA_I, C00033, C00037, PVAL3A, BAS3,
// TAX3 and coefficients computed earlier. Some read element 34 of set 14. None divides.
#include "generated/groupend/groupend.h"
#include "generated/groupend/parts.h"
#include "generated/groupend/termlanes.h"
#include "generated/shared/widelanes.h"

namespace groupend {

using namespace generated;

namespace {

// Family K: b := b - G(i4,i14,m,i5) over set 4; X(i14,i15,i5) = [base +] b.
// Arguments G, [base,] X.
void subtractedMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const BaseMember& k,
                         Status& errmes)
{
    runFormula(t, doit, args, k.facts, errmes, [&](Binder& b, int32_t&) {
        const auto G = b.coef<4, 14, 13, 5>(1);
        const auto Base = k.base ? b.coef<14, 15, 5>(2) : Coef<14, 15, 5>();
        const auto X = b.coef<14, 15, 5>(k.facts.arrays);
        const auto m13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<14, 15, 5>::run(t, [&](Pos<14> i14, Pos<15> i15, Pos<5> i5) {
            const Pos<13> m = m13(i15);
            const float s = sumOver<4>(t, [&](Pos<4> i4, double acc) { return acc - G(i4, i14, m, i5); });
            X(i14, i15, i5) = withBase(k.base, Base, s, i14, i15, i5);
        });
    });
}

// Family P: over set 14, a := b + a of the set-4 sums b := b - MAR3(i4,i14,m,j5) x
// C00133(i4,i14,m) x IS_IMP(i14) x C00033(i4) x C00386(i4,34,m) x MAR3(i4,34,m,i5);
// X(i15,j5,i5) = [base +] a. Arguments MAR3, C00033, IS_IMP, C00133, C00386, [base,] X.
void importMargin3Sum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const BaseMember& k,
                      Status& errmes)
{
    runFormula(t, doit, args, k.facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR3 = b.coef<4, 14, 13, 5>(1);
        const auto C00033 = b.coef<4>(2);
        const auto IS_IMP = b.coef<14>(3);
        const auto C00133 = b.coef<4, 14, 13>(4);
        const auto C00386 = b.coef<4, 14, 13>(5);
        const auto Base = k.base ? b.coef<15, 5, 5>(6) : Coef<15, 5, 5>();
        const auto X = b.coef<15, 5, 5>(k.facts.arrays);
        const auto m13 = b.map<13, 15, 13>();
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<15, 5, 5>::run(t, [&](Pos<15> i15, Pos<5> j5, Pos<5> i5) {
            const Pos<13> m = m13(i15);
            const float a = sumOver<14>(t, [&](Pos<14> i14, double acc) {
                const float s = sumOver<4>(t, [&](Pos<4> i4, double inner) {
                    return inner - dbl(MAR3(i4, i14, m, j5)) * C00133(i4, i14, m) * IS_IMP(i14) * C00033(i4) *
                                       C00386(i4, e34, m) * MAR3(i4, e34, m, i5);
                });
                return dbl(s) + acc;
            });
            X(i15, j5, i5) = withBase(k.base, Base, a, i15, j5, i5);
        });
    });
}

// C00476 and C00477: over set 14, a := b + a of the set-4 sums
// b := (-(C x IS_DOM) - C x IS_IMP) x MAR3(i4,i14,m,i5) x w + b, C = C00133(i4,i14,m), w
// ALPHA_I(i4,m) or 1.0 - ALPHA_I(i4,m); X(i15,i5) = a. Arguments MAR3, ALPHA_I, IS_DOM, IS_IMP, C00133, X.
void weightedIndicatorSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const WeightMember& w,
                          Status& errmes)
{
    runFormula(t, doit, args, w.facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR3 = b.coef<4, 14, 13, 5>(1);
        const auto ALPHA_I = b.coef<4, 13>(2);
        const auto IS_DOM = b.coef<14>(3);
        const auto IS_IMP = b.coef<14>(4);
        const auto C00133 = b.coef<4, 14, 13>(5);
        const auto X = b.coef<15, 5>(6);
        const auto m13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<15, 5>::run(t, [&](Pos<15> i15, Pos<5> i5) {
            const Pos<13> m = m13(i15);
            X(i15, i5) = sumOver<14>(t, [&](Pos<14> i14, double acc) {
                const float s = sumOver<4>(t, [&](Pos<4> i4, double inner) {
                    const double C = C00133(i4, i14, m);
                    const double weight = w.complement ? 1.0 - ALPHA_I(i4, m) : dbl(ALPHA_I(i4, m));
                    return (-(C * IS_DOM(i14)) - C * IS_IMP(i14)) * MAR3(i4, i14, m, i5) * weight + inner;
                });
                return dbl(s) + acc;
            });
        });
    });
}

}  // namespace

// clang-format off
void s00366(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subtractedMarginSum(t, d, a, {{"S00366", "C00482", 2}}, e); }
void s00368(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subtractedMarginSum(t, d, a, {{"S00368", "C00484", 3}, true}, e); }
void s00370(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subtractedMarginSum(t, d, a, {{"S00370", "C00486", 2}}, e); }
void s00371(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subtractedMarginSum(t, d, a, {{"S00371", "C00487", 3}, true}, e); }
void s00372(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subtractedMarginSum(t, d, a, {{"S00372", "C00488", 2}}, e); }
void s00373(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subtractedMarginSum(t, d, a, {{"S00373", "C00489", 3}, true}, e); }
void s00365(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importMargin3Sum(t, d, a, {{"S00365", "C00481", 6}}, e); }
void s00367(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importMargin3Sum(t, d, a, {{"S00367", "C00483", 7}, true}, e); }
void s00360(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedIndicatorSum(t, d, a, {{"S00360", "C00476", 6}, false}, e); }
void s00361(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedIndicatorSum(t, d, a, {{"S00361", "C00477", 6}, true}, e); }
// clang-format on

// C00478(i4,i15,i5): over set 14, with C = C00133(i4,i14,m),
// b := (-((-(C x IS_DOM) - C x IS_IMP) x C00414(i4,m)) + C00417(i4,i14,m)) x MAR3(i4,i14,m,i5) + b;
// C00469 + b.
void s00362(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00362", "C00478", 8}, errmes, [&](Binder& b, int32_t&) {
        const auto MAR3 = b.coef<4, 14, 13, 5>(1);
        const auto IS_DOM = b.coef<14>(2);
        const auto IS_IMP = b.coef<14>(3);
        const auto C00133 = b.coef<4, 14, 13>(4);
        const auto C00414 = b.coef<4, 13>(5);
        const auto C00417 = b.coef<4, 14, 13>(6);
        const auto C00469 = b.coef<4, 15, 5>(7);
        const auto C00478 = b.coef<4, 15, 5>(8);
        const auto m13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<4, 15, 5>::run(t, [&](Pos<4> i4, Pos<15> i15, Pos<5> i5) {
            const Pos<13> m = m13(i15);
            const float s = sumOver<14>(t, [&](Pos<14> i14, double acc) {
                const double C = C00133(i4, i14, m);
                return (-((-(C * IS_DOM(i14)) - C * IS_IMP(i14)) * C00414(i4, m)) + C00417(i4, i14, m)) *
                           MAR3(i4, i14, m, i5) + acc;
            });
            C00478(i4, i15, i5) = held(dbl(C00469(i4, i15, i5)) + s);
        });
    });
}

// C00479(i15,j5,i5): over set 14, a := b + a; over set 4, with C = C00133(i4,i14,m),
// D = IS_DOM(i14), I = IS_IMP(i14): the sum c over j14 of MAR3(i4,j14,m,i5) x u + c, u :=
// -((C x D x C00033 x C00315 x PVAL3A(j14) + C x I x C00033 x C00315 x PVAL3A(j14)) x C00386(j14));
// the sum e over j15, n = M10(j15), of C00386(n) x v x MAR3(n,i5) + e, v := -(-(C x D x C00033 x
// C00316 x PVAL3A(n)) + C x D x C00037 x C00316 x PVAL3A(n)); w := e - C x D x C00037 x C00386(i14) x
// MAR3(i14,i5) - C x I x C00033 x C00386(34) x MAR3(34,i5); then
// b := (-((-(C x D) - C x I) x C00387(i4,m,i5)) + c + w) x MAR3(i4,i14,m,j5) + b; C00470 + a.
void s00363(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, {"S00363", "C00479", 13}, errmes, [&](Binder& b, int32_t&) {
            const auto MAR3 = b.coef<4, 14, 13, 5>(1);
            const BaseTerms k(b, {.c33 = 2, .c37 = 3, .pval = 4, .dom = 5, .imp = 6, .c315 = 8, .c316 = 9, .c386 = 10});
            const auto C00133 = b.coef<4, 14, 13>(7);
            const auto C00387 = b.coef<4, 13, 5>(11);
            const auto C00470 = b.coef<15, 5, 5>(12);
            const auto C00479 = b.coef<15, 5, 5>(13);
            const auto m13 = b.map<13, 15, 13>();
            if (!b.ok()) return;
            // The steps of every i14 go side by side, lane i14 - 1 weighing C at x = i14; each
            // lane's sum over set 4 is s, summed over set 14 in order last.
            const auto n14 = static_cast<std::size_t>(t.size(14));
            TermLanes lanes(n14);
            const std::size_t width = lanes.size();
            std::vector<float> s, c, e;
            const auto place = [](std::size_t l) { return Pos<14>{static_cast<int32_t>(l) + 1}; };
            Nest<15, 5, 5>::run(t, [&](Pos<15> i15, Pos<5> j5, Pos<5> i5) {
                const Pos<13> m = m13(i15);
                s.assign(width, 0.0f);
                forEach<4>(t, [&](Pos<4> i4) {
                    lanes.place(i4, m, [&](std::size_t l) { return dbl(C00133(i4, place(l), m)); }, place);
                    c.assign(width, 0.0f);
                    lanes.formU(k);
                    forEach<14>(t, [&](Pos<14> j14) {
                        lanes.addLastTimesHeldNegatedU(c.data(), k.PVAL3A(i4, j14, m), k.C00386(i4, j14, m), MAR3(i4, j14, m, i5));
                    });
                    e.assign(width, 0.0f);
                    if (t.size(15) > 0) lanes.formV(k);
                    forEach<15>(t, [&](Pos<15> j15) {
                        const Pos<14> n = k.m10(j15);
                        lanes.addHeldNegatedV(e.data(), k.PVAL3A(i4, n, m), k.C00386(i4, n, m), MAR3(i4, n, m, i5));
                    });
                    forEach<14>(t, [&](Pos<14> i14) {
                        const std::size_t l = static_cast<std::size_t>(i14.v - 1);
                        const double C = C00133(i4, i14, m);
                        const double D = k.IS_DOM(i14);
                        const double I = k.IS_IMP(i14);
                        const float w = held(dbl(e[l]) - C * D * k.C00037(i4) * k.C00386(i4, i14, m) * MAR3(i4, i14, m, i5) -
                                             C * I * k.C00033(i4) * k.C00386(i4, k.e34, m) * MAR3(i4, k.e34, m, i5));
                        s[l] = held((-((-(C * D) - C * I) * C00387(i4, m, i5)) + c[l] + w) * MAR3(i4, i14, m, j5) + dbl(s[l]));
                    });
                });
                const float a = sumOver<14>(t, [&](Pos<14> i14, double acc) { return dbl(s[static_cast<std::size_t>(i14.v - 1)]) + acc; });
                C00479(i15, j5, i5) = held(dbl(C00470(i15, j5, i5)) + a);
            });
        });
    });
}

// C00480(i4,i15,i5): over set 14, b := b - MAR3(i4,i14,m,i5) x C00133(i4,i14,m) x IS_IMP(i14) x
// C00033(i4) x C00386(i4,34,m) x (BAS3(i4,34,m) + TAX3(i4,34,m)); C00471 + b.
void s00364(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00364", "C00480", 9}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto MAR3 = b.coef<4, 14, 13, 5>(2);
        const auto TAX3 = b.coef<4, 14, 13>(3);
        const auto C00033 = b.coef<4>(4);
        const auto IS_IMP = b.coef<14>(5);
        const auto C00133 = b.coef<4, 14, 13>(6);
        const auto C00386 = b.coef<4, 14, 13>(7);
        const auto C00471 = b.coef<4, 15, 5>(8);
        const auto C00480 = b.coef<4, 15, 5>(9);
        const auto m13 = b.map<13, 15, 13>();
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<4, 15, 5>::run(t, [&](Pos<4> i4, Pos<15> i15, Pos<5> i5) {
            const Pos<13> m = m13(i15);
            const float s = sumOver<14>(t, [&](Pos<14> i14, double acc) {
                return acc - dbl(MAR3(i4, i14, m, i5)) * C00133(i4, i14, m) * IS_IMP(i14) * C00033(i4) *
                                 C00386(i4, e34, m) * (dbl(BAS3(i4, e34, m)) + TAX3(i4, e34, m));
            });
            C00480(i4, i15, i5) = held(dbl(C00471(i4, i15, i5)) + s);
        });
    });
}

// C00485(i15,i5) = the sum over set 4 of b := b - MAR4(i4,i15,i5), set 15 indexing MAR4 directly.
void s00369(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00369", "C00485", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto MAR4 = b.coef<4, 15, 5>(1);
        const auto C00485 = b.coef<15, 5>(2);
        if (!b.ok()) return;
        Nest<15, 5>::run(t, [&](Pos<15> i15, Pos<5> i5) {
            C00485(i15, i5) = sumOver<4>(t, [&](Pos<4> i4, double acc) { return acc - MAR4(i4, i15, i5); });
        });
    });
}

}  // namespace groupend
