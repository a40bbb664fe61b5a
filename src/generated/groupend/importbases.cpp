// C00418 to C00422: sums over BAS3, PVAL3A and C00386 built from the bracketed terms U
// and V, with element 34 of set 14 in their fixed-element terms; the sums named A and B
// are formed in that order, each completely, before the element's expression. None divides.
#include "generated/groupend/groupend.h"
#include "generated/groupend/baseterms.h"
#include "generated/groupend/parts.h"
#include "generated/groupend/termlanes.h"
#include "generated/shared/widelanes.h"

namespace groupend {

using namespace generated;

namespace {

// The places s00302, s00303, s00304 and s00306 pass the operands at.
constexpr TermPlaces kImportPlaces{.bas = 1, .c33 = 2, .c37 = 3, .pval = 4, .dom = 5, .imp = 6, .c315 = 7, .c316 = 8, .c386 = 10};

// C00418 and C00419: R(i,p) = B + A + C + D + P(i,p), c the place of i in set 4 and x = M10(p):
// A and B the sums over set 13 of sumU and sumV, C over set 13 of -(BAS3(c,x,r) IS_DOM(x)
// C00037(c) C00386(c,x,r) BAS3(c,x,r)), D of -(BAS3(c,x,r) IS_IMP(x) C00033(c) C00386(c,34,r)
// BAS3(c,34,r)). Arguments as BaseTerms, P at 9, R at 11; E is set 5 or set 6.
template <int E>
void importBaseShares(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                      Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
            const BaseTerms k(b, kImportPlaces);
            const auto P = b.coef<E, 15>(9);
            const auto R = b.coef<E, 15>(11);
            const auto toSet4 = intoSet4<E>(b);
            if (!b.ok()) return;
            // The elements of every p go side by side, lane p - 1 weighing BAS3(c,x,r) at x = M10(p).
            const auto place = TermLanes::mappedPlaces(k);
            TermLanes lanes(static_cast<std::size_t>(t.size(15)));
            std::vector<float> A, B, C, D, inner;
            forEach<E>(t, [&](Pos<E> i) {
                const Pos<4> c = toSet4(i);
                for (auto* sum : {&A, &B, &C, &D}) sum->assign(lanes.size(), 0.0f);
                forEach<13>(t, [&](Pos<13> r) {
                    lanes.place(c, r, [&](std::size_t l) { return k.bas(c, place(l), r); }, place);
                    const auto bas = [&](Pos<14> y) { return k.BAS3(c, y, r); };
                    lanes.sumU(t, k, bas, inner);
                    for (std::size_t l = 0; l < inner.size(); ++l) A[l] = held(dbl(inner[l]) + A[l]);
                    lanes.sumV(t, k, bas, inner);
                    for (std::size_t l = 0; l < inner.size(); ++l) B[l] = held(dbl(inner[l]) + B[l]);
                    forEach<15>(t, [&](Pos<15> p) {
                        const Pos<14> x = k.m10(p);
                        const std::size_t l = static_cast<std::size_t>(p.v - 1);
                        C[l] = held(C[l] - dbl(k.BAS3(c, x, r)) * k.IS_DOM(x) * k.C00037(c) * k.C00386(c, x, r) * k.BAS3(c, x, r));
                        D[l] = held(D[l] - dbl(k.BAS3(c, x, r)) * k.IS_IMP(x) * k.C00033(c) * k.C00386(c, k.e34, r) *
                                               k.BAS3(c, k.e34, r));
                    });
                });
                forEach<15>(t, [&](Pos<15> p) {
                    const std::size_t l = static_cast<std::size_t>(p.v - 1);
                    R(i, p) = held(dbl(B[l]) + A[l] + C[l] + D[l] + P(i, p));
                });
            });
        });
    });
}

}  // namespace

// clang-format off
void s00302(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importBaseShares<5>(t, d, a, {"S00302", "C00418", 11}, e); }
void s00303(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importBaseShares<6>(t, d, a, {"S00303", "C00419", 11}, e); }
// clang-format on

// C00420(i,r) = B + A + (-(IS_DOM(34) C00037(i)) - IS_IMP(34) C00033(i)) BAS3(i,34,r)
// C00386(i,34,r) BAS3(i,34,r) + C00383(i,r); A and B as sumU and sumV at x = 34.
void s00304(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00304", "C00420", 11}, errmes, [&](Binder& b, int32_t&) {
        const BaseTerms k(b, kImportPlaces);
        const auto C00383 = b.coef<4, 13>(9);
        const auto C00420 = b.coef<4, 13>(11);
        if (!b.ok()) return;
        const Pos<14> e34 = k.e34;
        Nest<4, 13>::run(t, [&](Pos<4> i, Pos<13> r) {
            const auto bas = [&](Pos<14> y) { return k.BAS3(i, y, r); };
            const float A = k.sumU(t, k.bas(i, e34, r), i, e34, r, bas);
            const float B = k.sumV(t, k.bas(i, e34, r), i, e34, r, bas);
            const double fixed = (-(dbl(k.IS_DOM(e34)) * k.C00037(i)) - dbl(k.IS_IMP(e34)) * k.C00033(i)) *
                                 k.BAS3(i, e34, r) * k.C00386(i, e34, r) * k.BAS3(i, e34, r);
            C00420(i, r) = held(dbl(B) + A + fixed + C00383(i, r));
        });
    });
}

// C00422(i,p,r) = B + A - BAS3(i,x,r) IS_DOM(x) C00037(i) C00386(i,x,r) BAS3(i,x,r)
// - BAS3(i,x,r) IS_IMP(x) C00033(i) C00386(i,34,r) BAS3(i,34,r) + C00385(i,p,r), x = M10(p);
// A as sumU, B the sum over set 15 (y = M10(q)) of BAS3(i,y,r) x -(V(i,x,r,y) C00386(i,y,r)).
void s00306(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, {"S00306", "C00422", 11}, errmes, [&](Binder& b, int32_t&) {
            const BaseTerms k(b, kImportPlaces);
            const auto C00385 = b.coef<4, 15, 13>(9);
            const auto C00422 = b.coef<4, 15, 13>(11);
            if (!b.ok()) return;
            const Pos<14> e34 = k.e34;
            // The elements of every p go side by side, lane p - 1 weighing BAS3(i,x,r) at x = M10(p).
            TermLanes lanes(static_cast<std::size_t>(t.size(15)));
            std::vector<float> A, B;
            Nest<4, 13>::run(t, [&](Pos<4> i, Pos<13> r) {
                const auto place = TermLanes::mappedPlaces(k);
                lanes.place(i, r, [&](std::size_t l) { return k.bas(i, place(l), r); }, place);
                const auto bas = [&](Pos<14> y) { return k.BAS3(i, y, r); };
                lanes.sumU(t, k, bas, A);
                lanes.sumNegatedV(t, k, bas, B);
                forEach<15>(t, [&](Pos<15> p) {
                    const Pos<14> x = k.m10(p);
                    const std::size_t l = static_cast<std::size_t>(p.v - 1);
                    C00422(i, p, r) = held(dbl(B[l]) + A[l] -
                                           dbl(k.BAS3(i, x, r)) * k.IS_DOM(x) * k.C00037(i) * k.C00386(i, x, r) * k.BAS3(i, x, r) -
                                           dbl(k.BAS3(i, x, r)) * k.IS_IMP(x) * k.C00033(i) * k.C00386(i, e34, r) * k.BAS3(i, e34, r) +
                                           C00385(i, p, r));
                });
            });
        });
    });
}

// C00421(i,r) = B + A - C00312(i,r) C00386(i,34,r) BAS3(i,34,r), where over set 14
// A := A - ((-(C00310 C00033 C00315 PVAL3A(s)) - (-(IS_DOM(s) C00037) + 1.0) PVAL3A(s)
// - C00314 C00315 PVAL3A(s)) C00386(s) BAS3(s)), and over set 15 (y = M10(q))
// B := B - ((C00310 C00033 C00316 PVAL3A(y) - C00313 C00316 PVAL3A(y)) C00386(y) BAS3(y)).
void s00305(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00305", "C00421", 13}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto C00033 = b.coef<4>(2);
        const auto C00037 = b.coef<4>(3);
        const auto PVAL3A = b.coef<4, 14, 13>(4);
        const auto IS_DOM = b.coef<14>(5);
        const auto C00310 = b.coef<4, 13>(6);
        const auto C00312 = b.coef<4, 13>(7);
        const auto C00313 = b.coef<4, 13>(8);
        const auto C00314 = b.coef<4, 13>(9);
        const auto C00315 = b.coef<4, 13>(10);
        const auto C00316 = b.coef<4, 13>(11);
        const auto C00386 = b.coef<4, 14, 13>(12);
        const auto C00421 = b.coef<4, 13>(13);
        const auto m10 = b.map<10, 15, 14>();
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> i, Pos<13> r) {
            const float A = sumOver<14>(t, [&](Pos<14> s, double acc) {
                const double bracket = -(dbl(C00310(i, r)) * C00033(i) * C00315(i, r) * PVAL3A(i, s, r)) -
                                       (-(dbl(IS_DOM(s)) * C00037(i)) + 1.0) * PVAL3A(i, s, r) -
                                       dbl(C00314(i, r)) * C00315(i, r) * PVAL3A(i, s, r);
                return acc - bracket * C00386(i, s, r) * BAS3(i, s, r);
            });
            const float B = sumOver<15>(t, [&](Pos<15> q, double acc) {
                const Pos<14> y = m10(q);
                return acc - (dbl(C00310(i, r)) * C00033(i) * C00316(i, r) * PVAL3A(i, y, r) -
                              dbl(C00313(i, r)) * C00316(i, r) * PVAL3A(i, y, r)) *
                                 C00386(i, y, r) * BAS3(i, y, r);
            });
            C00421(i, r) = held(dbl(B) + A - dbl(C00312(i, r)) * C00386(i, e34, r) * BAS3(i, e34, r));
        });
    });
}

}  // namespace groupend
