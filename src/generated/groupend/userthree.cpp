// C00387 to C00417 but C00412 and C00413: the third user's sums over BAS3, TAX3, MAR3, PVAL3A and C00386, over
// set 4 weighted by MAR3, over set 13 added to an earlier coefficient (pairs over set 5
// through subset 3 and over set 6 through subset 4), over set 14 weighted by BAS3, with
// the bracketed terms U and V and element 34 of set 14.
#include "generated/groupend/baseterms.h"
#include "generated/groupend/groupend.h"
#include "generated/groupend/parts.h"
#include "generated/groupend/termlanes.h"
#include "generated/shared/widelanes.h"

namespace groupend {

using namespace generated;

namespace {

// -((C0 C00033 C00316 PVAL3A(y) - C1 C00316 PVAL3A(y)) C00386(y) last), the mapped term of
// C00392, C00403 (B), C00405, C00416 (B) and C00421 (B): C0 and C1 are C00305 and C00308
// or C00310 and C00313.
double mappedBracket(float C0, float C33, float C316, float PV, float C1)
{
    return dbl(C0) * C33 * C316 * PV - dbl(C1) * C316 * PV;
}

// Over set 4, acc - (mappedBracket(y = M10(p)) C00386(i,y,r) MAR3(i,y,r,m)): C00392 and C00405.
// Arguments MAR3, C00033, PVAL3A, C0, C1, C00316, C00386, X.
void mappedMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                     Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR3 = b.coef<4, 14, 13, 5>(1);
        const auto C00033 = b.coef<4>(2);
        const auto PVAL3A = b.coef<4, 14, 13>(3);
        const auto C0 = b.coef<4, 13>(4);
        const auto C1 = b.coef<4, 13>(5);
        const auto C00316 = b.coef<4, 13>(6);
        const auto C00386 = b.coef<4, 14, 13>(7);
        const auto X = b.coef<15, 13, 5>(8);
        const auto m10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        Nest<15, 13, 5>::run(t, [&](Pos<15> p, Pos<13> r, Pos<5> m) {
            const Pos<14> y = m10(p);
            X(p, r, m) = sumOver<4>(t, [&](Pos<4> i, double acc) {
                return acc - mappedBracket(C0(i, r), C00033(i), C00316(i, r), PVAL3A(i, y, r), C1(i, r)) *
                                 C00386(i, y, r) * MAR3(i, y, r, m);
            });
        });
    });
}

// Over set 4, acc - C(i,r) C00386(i,34,r) MAR3(i,34,r,m): C00393 and C00406.
// Arguments MAR3, C, C00386, X.
void fixedMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                    Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR3 = b.coef<4, 14, 13, 5>(1);
        const auto C = b.coef<4, 13>(2);
        const auto C00386 = b.coef<4, 14, 13>(3);
        const auto X = b.coef<13, 5>(4);
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<13, 5>::run(t, [&](Pos<13> r, Pos<5> m) {
            X(r, m) = sumOver<4>(t, [&](Pos<4> i, double acc) {
                return acc - dbl(C(i, r)) * C00386(i, e34, r) * MAR3(i, e34, r, m);
            });
        });
    });
}

// The bracket of C00391: -(C00305 C00033 C00315 PVAL3A(j)) + TAX3(j) IS_DOM(j) C00037 - C00309 C00315 PVAL3A(j).
// The bracket of C00403 (A) and C00404: -(C00310 C00033 C00315 PVAL3A(j)) - (-(IS_DOM(j) C00037) + 1.0)
// PVAL3A(j) - C00314 C00315 PVAL3A(j).
struct DirectBracket {
    Coef<4, 13> C0, C1, C00315;
    Coef<4> C00033, C00037;
    Coef<4, 14, 13> PVAL3A, TAX3;
    Coef<14> IS_DOM;
    bool withTax;

    double at(Pos<4> i, Pos<14> j, Pos<13> r) const
    {
        const double first = -(dbl(C0(i, r)) * C00033(i) * C00315(i, r) * PVAL3A(i, j, r));
        const double middle = withTax ? first + dbl(TAX3(i, j, r)) * IS_DOM(j) * C00037(i)
                                      : first - (-(dbl(IS_DOM(j)) * C00037(i)) + 1.0) * PVAL3A(i, j, r);
        return middle - dbl(C1(i, r)) * C00315(i, r) * PVAL3A(i, j, r);
    }
};

// The sum over set 4 of -(bracket(i,j,r) C00386(i,j,r) MAR3(i,j,r,m)).
float directMarginSum(const FormulaTables& t, const DirectBracket& k, const Coef<4, 14, 13>& C00386,
                      const Coef<4, 14, 13, 5>& MAR3, Pos<14> j, Pos<13> r, Pos<5> m)
{
    return sumOver<4>(t, [&](Pos<4> i, double acc) { return acc - k.at(i, j, r) * C00386(i, j, r) * MAR3(i, j, r, m); });
}

}  // namespace

// clang-format off
void s00276(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { mappedMarginSum(t, d, a, {"S00276", "C00392", 8}, e); }
void s00289(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { mappedMarginSum(t, d, a, {"S00289", "C00405", 8}, e); }
void s00277(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { fixedMarginSum(t, d, a, {"S00277", "C00393", 4}, e); }
void s00290(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { fixedMarginSum(t, d, a, {"S00290", "C00406", 4}, e); }
// clang-format on

// C00391(j,k,m): over set 4, -(bracket with TAX3) C00386 MAR3.
// Arguments MAR3, TAX3, C00033, C00037, PVAL3A, IS_DOM, C00305, C00309, C00315, C00386, X.
void s00275(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00275", "C00391", 11}, errmes, [&](Binder& b, int32_t&) {
        const auto MAR3 = b.coef<4, 14, 13, 5>(1);
        const DirectBracket k{b.coef<4, 13>(7), b.coef<4, 13>(8), b.coef<4, 13>(9), b.coef<4>(3), b.coef<4>(4),
                              b.coef<4, 14, 13>(5), b.coef<4, 14, 13>(2), b.coef<14>(6), true};
        const auto C00386 = b.coef<4, 14, 13>(10);
        const auto X = b.coef<14, 13, 5>(11);
        if (!b.ok()) return;
        Nest<14, 13, 5>::run(t, [&](Pos<14> j, Pos<13> r, Pos<5> m) { X(j, r, m) = directMarginSum(t, k, C00386, MAR3, j, r, m); });
    });
}

// C00404(j,k,m): over set 4, -(bracket with 1.0 - IS_DOM C00037) C00386 MAR3.
// Arguments MAR3, C00033, C00037, PVAL3A, IS_DOM, C00310, C00314, C00315, C00386, X.
void s00288(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00288", "C00404", 10}, errmes, [&](Binder& b, int32_t&) {
        const auto MAR3 = b.coef<4, 14, 13, 5>(1);
        const DirectBracket k{b.coef<4, 13>(6), b.coef<4, 13>(7), b.coef<4, 13>(8), b.coef<4>(2), b.coef<4>(3),
                              b.coef<4, 14, 13>(4), Coef<4, 14, 13>(), b.coef<14>(5), false};
        const auto C00386 = b.coef<4, 14, 13>(9);
        const auto X = b.coef<14, 13, 5>(10);
        if (!b.ok()) return;
        Nest<14, 13, 5>::run(t, [&](Pos<14> j, Pos<13> r, Pos<5> m) { X(j, r, m) = directMarginSum(t, k, C00386, MAR3, j, r, m); });
    });
}

namespace {

// The places of the operands of C00390 and C00403, and whether the bracket of A carries TAX3.
struct ThreeSumPlaces {
    int8_t tax, c33, c37, pval, dom, c0, fixed, mapped, c1, c315, c316, c386, written;
};

// X(r,m) = B + A + C: A over set 14 of the set-4 sums of -(bracket C00386 MAR3) (with TAX3:
// C0 = C00305, C1 = C00309; else C0 = C00310, C1 = C00314), B over set 15 of the mapped
// sums with C0 and `mapped` (C00308 or C00313), C over set 4 of -(fixed C00386(34) MAR3(34)).
void threeMarginSums(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                     const ThreeSumPlaces& at, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR3 = b.coef<4, 14, 13, 5>(1);
        const auto C00033 = b.coef<4>(at.c33);
        const auto PVAL3A = b.coef<4, 14, 13>(at.pval);
        const auto C0 = b.coef<4, 13>(at.c0);
        const auto fixedC = b.coef<4, 13>(at.fixed);
        const auto mappedC = b.coef<4, 13>(at.mapped);
        const auto C00316 = b.coef<4, 13>(at.c316);
        const DirectBracket k{C0, b.coef<4, 13>(at.c1), b.coef<4, 13>(at.c315), C00033, b.coef<4>(at.c37), PVAL3A,
                              at.tax != 0 ? b.coef<4, 14, 13>(at.tax) : Coef<4, 14, 13>(), b.coef<14>(at.dom), at.tax != 0};
        const auto C00386 = b.coef<4, 14, 13>(at.c386);
        const auto X = b.coef<13, 5>(at.written);
        const auto m10 = b.map<10, 15, 14>();
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<13, 5>::run(t, [&](Pos<13> r, Pos<5> m) {
            const float A = sumOver<14>(t, [&](Pos<14> j, double acc) { return dbl(directMarginSum(t, k, C00386, MAR3, j, r, m)) + acc; });
            const float B = sumOver<15>(t, [&](Pos<15> q, double acc) {
                const Pos<14> y = m10(q);
                const float s = sumOver<4>(t, [&](Pos<4> i, double inner) {
                    return inner - mappedBracket(C0(i, r), C00033(i), C00316(i, r), PVAL3A(i, y, r), mappedC(i, r)) *
                                       C00386(i, y, r) * MAR3(i, y, r, m);
                });
                return dbl(s) + acc;
            });
            const float C = sumOver<4>(t, [&](Pos<4> i, double acc) {
                return acc - dbl(fixedC(i, r)) * C00386(i, e34, r) * MAR3(i, e34, r, m);
            });
            X(r, m) = held(dbl(B) + A + C);
        });
    });
}

}  // namespace

// C00390: MAR3, TAX3, C00033, C00037, PVAL3A, IS_DOM, C00305, C00307, C00308, C00309, C00315, C00316, C00386, X.
void s00274(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    threeMarginSums(t, doit, args, {"S00274", "C00390", 14}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, errmes);
}
// C00403: MAR3, C00033, C00037, PVAL3A, IS_DOM, C00310, C00312, C00313, C00314, C00315, C00316, C00386, X.
void s00287(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    threeMarginSums(t, doit, args, {"S00287", "C00403", 13}, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, errmes);
}

namespace {

// The places C00402 and C00407 pass the operands of the bracketed terms at.
constexpr TermPlaces kMarginPlaces{.bas = 1, .c33 = 3, .c37 = 4, .pval = 5, .dom = 6, .imp = 7, .c315 = 8, .c316 = 9, .c386 = 11};

}  // namespace

// C00402(i,k,m) = B + A + (-(IS_DOM(34) C00037) - IS_IMP(34) C00033) BAS3(34) C00386(34) MAR3(34,m)
// + C00367, A and B the U and V sums at x = 34 with the last factor MAR3(.,m).
// Arguments BAS3, MAR3, C00033, C00037, PVAL3A, IS_DOM, IS_IMP, C00315, C00316, C00367, C00386, X.
void s00286(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00286", "C00402", 12}, errmes, [&](Binder& b, int32_t&) {
        const BaseTerms k(b, kMarginPlaces);
        const auto MAR3 = b.coef<4, 14, 13, 5>(2);
        const auto C00367 = b.coef<4, 13, 5>(10);
        const auto X = b.coef<4, 13, 5>(12);
        if (!b.ok()) return;
        const Pos<14> e34 = k.e34;
        Nest<4, 13, 5>::run(t, [&](Pos<4> i, Pos<13> r, Pos<5> m) {
            const auto margin = [&](Pos<14> y) { return MAR3(i, y, r, m); };
            const float A = k.sumU(t, k.bas(i, e34, r), i, e34, r, margin);
            const float B = k.sumV(t, k.bas(i, e34, r), i, e34, r, margin);
            const double fixed = (-(dbl(k.IS_DOM(e34)) * k.C00037(i)) - dbl(k.IS_IMP(e34)) * k.C00033(i)) *
                                 k.BAS3(i, e34, r) * k.C00386(i, e34, r) * MAR3(i, e34, r, m);
            X(i, r, m) = held(dbl(B) + A + fixed + C00367(i, r, m));
        });
    });
}

// C00407(p,r,m) = B + A + C + D + C00373, x = M10(p): A over set 14 and B over set 15 of the
// set-4 sums of the U and V terms with weight BAS3(i,x,r) (B adding MAR3 x -(V C00386)),
// C and D the sums of C00408 and C00409.
// Arguments BAS3, MAR3, C00033, C00037, PVAL3A, IS_DOM, IS_IMP, C00315, C00316, C00373, C00386, X.
void s00291(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, {"S00291", "C00407", 12}, errmes, [&](Binder& b, int32_t&) {
            const BaseTerms k(b, kMarginPlaces);
            const auto MAR3 = b.coef<4, 14, 13, 5>(2);
            const auto C00373 = b.coef<15, 13, 5>(10);
            const auto X = b.coef<15, 13, 5>(12);
            if (!b.ok() || t.size(5) == 0) return;  // no element, no term formed
            const Pos<14> e34 = k.e34;
            // The elements of every p go side by side, lane p - 1 at x = M10(p); at each i of
            // set 4 the lanes weigh BAS3(i,x,r), their leading products formed once for every m.
            const auto place = TermLanes::mappedPlaces(k);
            const auto n15 = static_cast<std::size_t>(t.size(15));
            std::vector<TermLanes> atI(static_cast<std::size_t>(t.size(4)), TermLanes(n15));
            const std::size_t width = generated::Lanes(n15).size();
            std::vector<float> A, B, C, D, inner;
            forEach<13>(t, [&](Pos<13> r) {
                forEach<4>(t, [&](Pos<4> i) {
                    TermLanes& lanes = atI[static_cast<std::size_t>(i.v - 1)];
                    lanes.place(i, r, [&](std::size_t l) { return k.bas(i, place(l), r); }, place);
                    if (t.size(14) > 0) lanes.formU(k);
                    lanes.formV(k);
                });
                forEach<5>(t, [&](Pos<5> m) {
                    for (auto* sum : {&A, &B, &C, &D}) sum->assign(width, 0.0f);
                    forEach<14>(t, [&](Pos<14> s) {
                        inner.assign(width, 0.0f);
                        forEach<4>(t, [&](Pos<4> i) {
                            atI[static_cast<std::size_t>(i.v - 1)].subtractU(inner.data(), k.PVAL3A(i, s, r), k.C00386(i, s, r), MAR3(i, s, r, m));
                        });
                        for (std::size_t l = 0; l < width; ++l) A[l] = held(dbl(inner[l]) + A[l]);
                    });
                    forEach<15>(t, [&](Pos<15> q) {
                        const Pos<14> y = k.m10(q);
                        inner.assign(width, 0.0f);
                        forEach<4>(t, [&](Pos<4> i) {
                            atI[static_cast<std::size_t>(i.v - 1)].addLastTimesNegatedV(inner.data(), k.PVAL3A(i, y, r), k.C00386(i, y, r), MAR3(i, y, r, m));
                        });
                        for (std::size_t l = 0; l < width; ++l) B[l] = held(dbl(inner[l]) + B[l]);
                    });
                    forEach<15>(t, [&](Pos<15> p) {
                        const Pos<14> x = k.m10(p);
                        const std::size_t l = static_cast<std::size_t>(p.v - 1);
                        forEach<4>(t, [&](Pos<4> i) {
                            C[l] = held(C[l] - k.bas(i, x, r) * k.IS_DOM(x) * k.C00037(i) * k.C00386(i, x, r) * MAR3(i, x, r, m));
                        });
                        forEach<4>(t, [&](Pos<4> i) {
                            D[l] = held(D[l] - k.bas(i, x, r) * k.IS_IMP(x) * k.C00033(i) * k.C00386(i, e34, r) * MAR3(i, e34, r, m));
                        });
                        X(p, r, m) = held(dbl(B[l]) + A[l] + C[l] + D[l] + C00373(p, r, m));
                    });
                });
            });
        });
    });
}

namespace {

// A member of the C00408 family: it reads IS_IMP and C00033 at element 34 (else IS_DOM and
// C00037 at M10(p)), and may add an earlier coefficient E in front of the sum.
struct WeightedMarginMember {
    FormulaFacts facts;
    bool imports;
    bool addsE = false;
};

// C(p,r,m) = [E(p,r,m) +] the sum over set 4 of -(BAS3(i,M10(p),r) F(M10(p)) G(i) C00386(i,x,r)
// MAR3(i,x,r,m)), x = M10(p) or 34. Arguments BAS3, MAR3, G, F, [E,] C00386, X.
void weightedMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const WeightedMarginMember& w,
                       Status& errmes)
{
    runFormula(t, doit, args, w.facts, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto MAR3 = b.coef<4, 14, 13, 5>(2);
        const auto G = b.coef<4>(3);
        const auto F = b.coef<14>(4);
        const auto E = w.addsE ? b.coef<15, 13, 5>(5) : Coef<15, 13, 5>();
        const auto C00386 = b.coef<4, 14, 13>(w.facts.arrays - 1);
        const auto X = b.coef<15, 13, 5>(w.facts.arrays);
        const auto m10 = b.map<10, 15, 14>();
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<15, 13, 5>::run(t, [&](Pos<15> p, Pos<13> r, Pos<5> m) {
            const Pos<14> y = m10(p);
            const Pos<14> x = w.imports ? e34 : y;
            const float s = sumOver<4>(t, [&](Pos<4> i, double acc) {
                return acc - dbl(BAS3(i, y, r)) * F(y) * G(i) * C00386(i, x, r) * MAR3(i, x, r, m);
            });
            X(p, r, m) = withBase(w.addsE, E, s, p, r, m);
        });
    });
}

}  // namespace

// clang-format off
void s00292(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedMarginSum(t, d, a, {{"S00292", "C00408", 6}, false}, e); }
void s00293(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedMarginSum(t, d, a, {{"S00293", "C00409", 6}, true}, e); }
void s00294(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedMarginSum(t, d, a, {{"S00294", "C00410", 7}, false, true}, e); }
void s00295(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedMarginSum(t, d, a, {{"S00295", "C00411", 7}, true, true}, e); }
// clang-format on

namespace {

// C00414 and C00415: over set 14, K(i,r) C00315(i,r) PVAL3A(i,s,r) C00386(i,s,r) BAS3(i,s,r) + acc.
// Arguments BAS3, PVAL3A, K, C00315, C00386, X.
void weightedBaseSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                     Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto PVAL3A = b.coef<4, 14, 13>(2);
        const auto K = b.coef<4, 13>(3);
        const auto C00315 = b.coef<4, 13>(4);
        const auto C00386 = b.coef<4, 14, 13>(5);
        const auto X = b.coef<4, 13>(6);
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> i, Pos<13> r) {
            X(i, r) = sumOver<14>(t, [&](Pos<14> s, double acc) {
                return dbl(K(i, r)) * C00315(i, r) * PVAL3A(i, s, r) * C00386(i, s, r) * BAS3(i, s, r) + acc;
            });
        });
    });
}

}  // namespace

// clang-format off
void s00298(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedBaseSum(t, d, a, {"S00298", "C00414", 6}, e); }
void s00299(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedBaseSum(t, d, a, {"S00299", "C00415", 6}, e); }
// clang-format on

// C00416(i,r) = B + A - C00307 C00386(34) BAS3(34): A over set 14, each step (acc - P(s)) - BAS3(s)
// rounded once, P(s) = bracket with TAX3 x C00386(s) x BAS3(s); B over set 15 of the mapped term
// with C00305 and C00308. Arguments BAS3, TAX3, C00033, C00037, PVAL3A, IS_DOM, C00305, C00307,
// C00308, C00309, C00315, C00316, C00386, X.
void s00300(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00300", "C00416", 14}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto C00033 = b.coef<4>(3);
        const auto PVAL3A = b.coef<4, 14, 13>(5);
        const auto C00305 = b.coef<4, 13>(7);
        const auto C00307 = b.coef<4, 13>(8);
        const auto C00308 = b.coef<4, 13>(9);
        const auto C00316 = b.coef<4, 13>(12);
        const DirectBracket k{C00305, b.coef<4, 13>(10), b.coef<4, 13>(11), C00033, b.coef<4>(4), PVAL3A,
                              b.coef<4, 14, 13>(2), b.coef<14>(6), true};
        const auto C00386 = b.coef<4, 14, 13>(13);
        const auto X = b.coef<4, 13>(14);
        const auto m10 = b.map<10, 15, 14>();
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> i, Pos<13> r) {
            const float A = sumOver<14>(t, [&](Pos<14> s, double acc) {
                return acc - k.at(i, s, r) * C00386(i, s, r) * BAS3(i, s, r) - BAS3(i, s, r);
            });
            const float B = sumOver<15>(t, [&](Pos<15> q, double acc) {
                const Pos<14> y = m10(q);
                return acc - mappedBracket(C00305(i, r), C00033(i), C00316(i, r), PVAL3A(i, y, r), C00308(i, r)) *
                                 C00386(i, y, r) * BAS3(i, y, r);
            });
            X(i, r) = held(dbl(B) + A - dbl(C00307(i, r)) * C00386(i, e34, r) * BAS3(i, e34, r));
        });
    });
}

// C00417(i,s,r) = B + A - w IS_DOM(s) C00037 C00386(s) BAS3(s) - w IS_IMP(s) C00033 C00386(34) BAS3(34),
// w = C00133(i,s,r), A and B the U and V sums with weight w at x = s and the last factor BAS3.
// Arguments BAS3, C00033, C00037, PVAL3A, IS_DOM, IS_IMP, C00133, C00315, C00316, C00386, X.
void s00301(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, {"S00301", "C00417", 11}, errmes, [&](Binder& b, int32_t&) {
            const BaseTerms k(b, {.bas = 1, .c33 = 2, .c37 = 3, .pval = 4, .dom = 5, .imp = 6, .c315 = 8, .c316 = 9, .c386 = 10});
            const auto C00133 = b.coef<4, 14, 13>(7);
            const auto X = b.coef<4, 14, 13>(11);
            if (!b.ok()) return;
            const Pos<14> e34 = k.e34;
            // The elements of every s go side by side, lane s - 1 weighing C00133(i,s,r) at x = s.
            TermLanes lanes(static_cast<std::size_t>(t.size(14)));
            std::vector<float> A, B;
            Nest<4, 13>::run(t, [&](Pos<4> i, Pos<13> r) {
                const auto place = [](std::size_t l) { return Pos<14>{static_cast<int32_t>(l) + 1}; };
                lanes.place(i, r, [&](std::size_t l) { return dbl(C00133(i, place(l), r)); }, place);
                const auto bas = [&](Pos<14> y) { return k.BAS3(i, y, r); };
                lanes.sumU(t, k, bas, A);
                lanes.sumV(t, k, bas, B);
                forEach<14>(t, [&](Pos<14> s) {
                    const double w = C00133(i, s, r);
                    const std::size_t l = static_cast<std::size_t>(s.v - 1);
                    X(i, s, r) = held(dbl(B[l]) + A[l] - w * k.IS_DOM(s) * k.C00037(i) * k.C00386(i, s, r) * k.BAS3(i, s, r) -
                                      w * k.IS_IMP(s) * k.C00033(i) * k.C00386(i, e34, r) * k.BAS3(i, e34, r));
                });
            });
        });
    });
}

namespace {

// The lanes of shapes 1 and 2 at the place c in set 4, one TermLanes for each r of set 13:
// lane p - 1 (p in set 15) weighs BAS3(c,x,r) at x = M10(p), the leading products of U (of
// V with `v`) formed once at each r for every element of the formula's other index.
struct MappedLanesByRegion {
    explicit MappedLanesByRegion(const FormulaTables& t)
        : atR(static_cast<std::size_t>(t.size(13)), TermLanes(static_cast<std::size_t>(t.size(15)))),
          width(generated::Lanes(static_cast<std::size_t>(t.size(15))).size())
    {
    }
    void form(const FormulaTables& t, const BaseTerms& k, Pos<4> c, bool v)
    {
        const auto place = TermLanes::mappedPlaces(k);
        forEach<13>(t, [&](Pos<13> r) {
            TermLanes& lanes = at(r);
            lanes.place(c, r, [&](std::size_t l) { return k.bas(c, place(l), r); }, place);
            if (v) {
                lanes.formV(k);
            } else {
                lanes.formU(k);
            }
        });
    }
    TermLanes& at(Pos<13> r) { return atR[static_cast<std::size_t>(r.v - 1)]; }

    std::vector<TermLanes> atR;
    std::size_t width;  // the lanes, padded
};

// Shape 1 (C00394, C00398): X(n,q,j) = OLD(n,q,j) + the sum over set 13 of
// -(U(BAS3(c,x,k), c, x, k, j) C00386(c,j,k) (BAS3(c,j,k) + TAX3(c,j,k))), c the place of n
// in set 4, x = M10(q). Arguments BAS3, TAX3, C00033, PVAL3A, IS_DOM, IS_IMP, C00315, OLD, C00386, X.
template <int K>
void importFlowShares(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                      Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
            const BaseTerms k(b, {.bas = 1, .c33 = 3, .pval = 4, .dom = 5, .imp = 6, .c315 = 7, .c386 = 9});
            const auto TAX3 = b.coef<4, 14, 13>(2);
            const auto OLD = b.coef<K, 15, 14>(8);
            const auto X = b.coef<K, 15, 14>(10);
            const auto toSet4 = intoSet4<K>(b);
            if (!b.ok() || t.size(14) == 0) return;  // no element, no term formed
            // The elements of every q go side by side (lane q - 1) for each j.
            MappedLanesByRegion lanes(t);
            std::vector<float> s;
            forEach<K>(t, [&](Pos<K> n) {
                const Pos<4> c = toSet4(n);
                lanes.form(t, k, c, false);
                forEach<14>(t, [&](Pos<14> j) {
                    s.assign(lanes.width, 0.0f);
                    forEach<13>(t, [&](Pos<13> r) {
                        lanes.at(r).subtractU(s.data(), k.PVAL3A(c, j, r), k.C00386(c, j, r), k.bas(c, j, r) + TAX3(c, j, r));
                    });
                    forEach<15>(t, [&](Pos<15> q) { X(n, q, j) = held(dbl(OLD(n, q, j)) + s[static_cast<std::size_t>(q.v - 1)]); });
                });
            });
        });
    });
}

// Shape 2 (C00395, C00399): X(n,p,q) = OLD(n,p,q) + the sum over set 13 of (BAS3(c,y,k) +
// TAX3(c,y,k)) x -((BAS3(c,x,k) IS_DOM(x) C00037(c) C00316(c,k) PVAL3A(c,y,k) + -(BAS3(c,x,k)
// IS_DOM(x) C00033(c) C00316(c,k) PVAL3A(c,y,k))) C00386(c,y,k)), x = M10(p), y = M10(q).
// Arguments BAS3, TAX3, C00033, C00037, PVAL3A, IS_DOM, C00316, OLD, C00386, X.
template <int K>
void importCrossShares(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                       Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
            const BaseTerms k(b, {.bas = 1, .c33 = 3, .c37 = 4, .pval = 5, .dom = 6, .c316 = 7, .c386 = 9});
            const auto TAX3 = b.coef<4, 14, 13>(2);
            const auto OLD = b.coef<K, 15, 15>(8);
            const auto X = b.coef<K, 15, 15>(10);
            const auto toSet4 = intoSet4<K>(b);
            if (!b.ok()) return;
            // The elements of every p go side by side (lane p - 1) for each q; the bracket is V's.
            MappedLanesByRegion lanes(t);
            std::vector<float> s;
            forEach<K>(t, [&](Pos<K> n) {
                const Pos<4> c = toSet4(n);
                lanes.form(t, k, c, true);
                forEach<15>(t, [&](Pos<15> q) {
                    const Pos<14> y = k.m10(q);
                    s.assign(lanes.width, 0.0f);
                    forEach<13>(t, [&](Pos<13> r) {
                        lanes.at(r).addLastTimesNegatedSwappedV(s.data(), k.PVAL3A(c, y, r), k.C00386(c, y, r),
                                                                k.bas(c, y, r) + TAX3(c, y, r));
                    });
                    forEach<15>(t, [&](Pos<15> p) { X(n, p, q) = held(dbl(OLD(n, p, q)) + s[static_cast<std::size_t>(p.v - 1)]); });
                });
            });
        });
    });
}

// Shapes 3 and 4 (C00396, C00400; C00397, C00401): X(n,q) = OLD(n,q) + the sum over set 13 of
// -(BAS3(c,x,k) F(x) G(c) C00386(c,z,k) (BAS3(c,z,k) + TAX3(c,z,k))), x = M10(q), with F, G =
// IS_DOM, C00037 and z = x, or with `imports` IS_IMP, C00033 and z = 34.
// Arguments BAS3, TAX3, G, F, OLD, C00386, X.
template <int K>
void importOwnShares(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                     bool imports, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto BAS3 = b.coef<4, 14, 13>(1);
        const auto TAX3 = b.coef<4, 14, 13>(2);
        const auto G = b.coef<4>(3);
        const auto F = b.coef<14>(4);
        const auto OLD = b.coef<K, 15>(5);
        const auto C00386 = b.coef<4, 14, 13>(6);
        const auto X = b.coef<K, 15>(7);
        const auto toSet4 = intoSet4<K>(b);
        const auto m10 = b.map<10, 15, 14>();
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<K, 15>::run(t, [&](Pos<K> n, Pos<15> q) {
            const Pos<4> c = toSet4(n);
            const Pos<14> x = m10(q);
            const Pos<14> z = imports ? e34 : x;
            const float s = sumOver<13>(t, [&](Pos<13> r, double acc) {
                return acc - dbl(BAS3(c, x, r)) * F(x) * G(c) * C00386(c, z, r) * (dbl(BAS3(c, z, r)) + TAX3(c, z, r));
            });
            X(n, q) = held(dbl(OLD(n, q)) + s);
        });
    });
}

}  // namespace

// clang-format off
void s00278(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importFlowShares<5>(t, d, a, {"S00278", "C00394", 10}, e); }
void s00282(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importFlowShares<6>(t, d, a, {"S00282", "C00398", 10}, e); }
void s00279(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importCrossShares<5>(t, d, a, {"S00279", "C00395", 10}, e); }
void s00283(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importCrossShares<6>(t, d, a, {"S00283", "C00399", 10}, e); }
void s00280(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importOwnShares<5>(t, d, a, {"S00280", "C00396", 7}, false, e); }
void s00284(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importOwnShares<6>(t, d, a, {"S00284", "C00400", 7}, false, e); }
void s00281(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importOwnShares<5>(t, d, a, {"S00281", "C00397", 7}, true, e); }
void s00285(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importOwnShares<6>(t, d, a, {"S00285", "C00401", 7}, true, e); }
// clang-format on

namespace {

// C00387, C00388 and C00389: terms K(i,j) C00315(i,j) PVAL3A(i,p,j) C00386(i,p,j) MAR3(i,p,j,m)
// added to their accumulator. Arguments MAR3, PVAL3A, K, C00315, C00386, X.
struct WeightedMargins {
    Coef<4, 14, 13, 5> MAR3;
    Coef<4, 14, 13> PVAL3A;
    Coef<4, 13> K, C00315;
    Coef<4, 14, 13> C00386;
    explicit WeightedMargins(Binder& b)
        : MAR3(b.coef<4, 14, 13, 5>(1)), PVAL3A(b.coef<4, 14, 13>(2)), K(b.coef<4, 13>(3)), C00315(b.coef<4, 13>(4)),
          C00386(b.coef<4, 14, 13>(5))
    {
    }
    double term(Pos<4> i, Pos<14> p, Pos<13> j, Pos<5> m) const
    {
        return dbl(K(i, j)) * C00315(i, j) * PVAL3A(i, p, j) * C00386(i, p, j) * MAR3(i, p, j, m);
    }
    // The sum over set 4 for one (p, j, m).
    float overSet4(const FormulaTables& t, Pos<14> p, Pos<13> j, Pos<5> m) const
    {
        return sumOver<4>(t, [&](Pos<4> i, double acc) { return term(i, p, j, m) + acc; });
    }
};

}  // namespace

// C00387(i,j,m) = SUM(p in set 14: ALPHA_I-weighted term).
void s00271(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00271", "C00387", 6}, errmes, [&](Binder& b, int32_t&) {
        const WeightedMargins k(b);
        const auto X = b.coef<4, 13, 5>(6);
        if (!b.ok()) return;
        Nest<4, 13, 5>::run(t, [&](Pos<4> i, Pos<13> j, Pos<5> m) {
            X(i, j, m) = sumOver<14>(t, [&](Pos<14> p, double acc) { return k.term(i, p, j, m) + acc; });
        });
    });
}

// C00388(j,m) = SUM(p in set 14: SUM(i in set 4: DELTA-weighted term)).
void s00272(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00272", "C00388", 6}, errmes, [&](Binder& b, int32_t&) {
        const WeightedMargins k(b);
        const auto X = b.coef<13, 5>(6);
        if (!b.ok()) return;
        Nest<13, 5>::run(t, [&](Pos<13> j, Pos<5> m) {
            X(j, m) = sumOver<14>(t, [&](Pos<14> p, double acc) { return dbl(k.overSet4(t, p, j, m)) + acc; });
        });
    });
}

// C00389(p,j,m) = SUM(i in set 4: DELTA-weighted term).
void s00273(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00273", "C00389", 6}, errmes, [&](Binder& b, int32_t&) {
        const WeightedMargins k(b);
        const auto X = b.coef<14, 13, 5>(6);
        if (!b.ok()) return;
        Nest<14, 13, 5>::run(t, [&](Pos<14> p, Pos<13> j, Pos<5> m) { X(p, j, m) = k.overSet4(t, p, j, m); });
    });
}

}  // namespace groupend
