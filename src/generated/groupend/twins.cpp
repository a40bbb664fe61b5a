// C00462 to C00475: the margin sums of the twins, first on MAR1 (with BAS1, TAX1, PVAL1A
// and their companions), then operation for operation on MAR2, for each element of set 15
// at its place r = M13(i15) in set 13. A second twin may add its first twin's result (the
// base, the argument before the written one). q is C00133(i4,i14,r), read where it stands;
// families E, F, G and H also read element 34 of set 14. None divides.
#include <algorithm>
#include <vector>

#include "generated/groupend/bracketsteps.h"
#include "generated/groupend/groupend.h"
#include "generated/groupend/parts.h"
#include "generated/secondgroup/flowlanes.h"
#include "generated/shared/lanes.h"
#include "generated/shared/widelanes.h"

namespace groupend {

using namespace generated;

namespace {

// Family D: over set 14, a := b + a of the set-4 sums
// b := (-(q x IS_DOM(i14)) - q x IS_IMP(i14)) x MARk(i4,i14,i1,r,i5) + b; X(i1,i15,i5) = a.
// Arguments MARk, IS_DOM, IS_IMP, C00133, X.
void indicatorMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                        Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR = b.coef<4, 14, 1, 13, 5>(1);
        const auto IS_DOM = b.coef<14>(2);
        const auto IS_IMP = b.coef<14>(3);
        const auto C00133 = b.coef<4, 14, 13>(4);
        const auto X = b.coef<1, 15, 5>(5);
        const auto m13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<1, 15, 5>::run(t, [&](Pos<1> i1, Pos<15> i15, Pos<5> i5) {
            const Pos<13> r = m13(i15);
            X(i1, i15, i5) = sumOver<14>(t, [&](Pos<14> i14, double acc) {
                const float s = sumOver<4>(t, [&](Pos<4> i4, double inner) {
                    const double q = C00133(i4, i14, r);
                    return (-(q * IS_DOM(i14)) - q * IS_IMP(i14)) * MAR(i4, i14, i1, r, i5) + inner;
                });
                return dbl(s) + acc;
            });
        });
    });
}

// The operands of the bracketed sums of families E and F, bound in the order both pass
// them from their second argument on: F, G, PVALkA, IS_DOM, IS_IMP, C00133, H, K, W.
struct Bracket {
    Coef<4> F, G;
    Coef<4, 14, 1, 13> PVAL;
    Coef<14> IS_DOM, IS_IMP;
    Coef<4, 14, 13> C00133;
    Coef<4, 1, 13> H, K;
    Coef<4, 14, 1, 13> W;
    M10 m10;
    Pos<14> e34;

    // Arguments from `first` on: F, G, PVALkA, IS_DOM, IS_IMP, C00133, H, K, W.
    Bracket(Binder& b, int32_t first)
        : F(b.coef<4>(first)), G(b.coef<4>(first + 1)), PVAL(b.coef<4, 14, 1, 13>(first + 2)),
          IS_DOM(b.coef<14>(first + 3)), IS_IMP(b.coef<14>(first + 4)), C00133(b.coef<4, 14, 13>(first + 5)),
          H(b.coef<4, 1, 13>(first + 6)), K(b.coef<4, 1, 13>(first + 7)), W(b.coef<4, 14, 1, 13>(first + 8)),
          m10(b.map<10, 15, 14>()), e34(b.fixed<14, 34>())
    {
    }
};

// The bracket t3 of families E and F for every i14 at once, over a run V of set 14:
//   t1 := -((q x IS_DOM x F x H x PVAL(j14) + q x IS_IMP x F x H x PVAL(j14)) x W(j14))
//   c  := SUM(j14 in set 14: V(j14) x t1 + c)
//   t2 := -((-(q x IS_DOM x F x K x PVAL(u))) + q x IS_DOM x G x K x PVAL(u))
//   d  := SUM(j15 in set 15: W(u) x t2 x V(u) + d), u = M10(j15)
//   t3 := (d + c) - q x IS_DOM x G x W(i14) x V(i14) - q x IS_IMP x F x W(34) x V(34)
// with q = C00133(i4,i14,r), the operands at (i4, ., i1, r), each product formed left to
// right in double precision, t1, t2, t3 and the accumulators held in single precision.
// The sums of the i14 go side by side as lanes (shared/lanes.h), in blocks of Width
// (bracketsteps.h); the products of q with the factors that do not change along a sum are
// formed once per lane. Positions count from 0; an array over (S4, S14, S1, S13) has
// strides n4, n4 n14 and n4 n14 n1 (the views' layout: first index fastest, the set sizes
// as extents).
template <int Width>
class BracketLanes {
public:
    BracketLanes(const FormulaTables& t, const Bracket& k)
        : n4(t.size(4)), n14(t.size(14)), n1(t.size(1)), s1(int64_t{n4} * n14), s13(s1 * n1), F(k.F.data()),
          G(k.G.data()), PVAL(k.PVAL.data()), IS_DOM(k.IS_DOM.data()), IS_IMP(k.IS_IMP.data()),
          C00133(k.C00133.data()), H(k.H.data()), K(k.K.data()), W(k.W.data()), e34(k.e34.v - 1),
          lanes(static_cast<std::size_t>(n14), Width)
    {
        forEach<15>(t, [&](Pos<15> j15) { mapped.push_back(k.m10(j15).v - 1); });
        for (auto* lane : {&cDom, &cImp, &dF, &dG, &q}) lane->resize(lanes.size());
        for (auto* lane : {&c, &d}) lane->resize(lanes.size());
    }

    // t3 of every i14 (from 0) at (i4, i1, r) into t3[i14]; V(j) is v[j * n4].
    void form(int32_t i4, int32_t i1, int32_t r, const float* v, float* t3)
    {
        const int64_t o = i4 + i1 * s1 + r * s13;  // (i4, 0, i1, r)
        const float* pval = PVAL + o;
        const float* w = W + o;
        const double f = F[i4], g = G[i4];
        const double h = H[i4 + (i1 + int64_t{r} * n1) * n4], kk = K[i4 + (i1 + int64_t{r} * n1) * n4];
        for (std::size_t x = 0; x < static_cast<std::size_t>(n14); ++x) {
            q[x] = C00133[i4 + static_cast<int64_t>(x) * n4 + r * s1];
            cDom[x] = q[x] * IS_DOM[x] * f * h;
            cImp[x] = q[x] * IS_IMP[x] * f * h;
            dF[x] = q[x] * IS_DOM[x] * f * kk;
            dG[x] = q[x] * IS_DOM[x] * g * kk;
        }
        for (auto* lane : {&cDom, &cImp, &dF, &dG}) lanes.repeatLast(*lane);
        std::fill(c.begin(), c.end(), 0.0f);
        for (int32_t j = 0; j < n14; ++j) addC(pval[j * n4], w[j * n4], v[j * n4]);
        std::fill(d.begin(), d.end(), 0.0f);
        for (const int32_t u : mapped) addD(pval[u * n4], w[u * n4], v[u * n4]);
        const double w34 = w[e34 * n4], v34 = v[e34 * n4];
        for (std::size_t x = 0; x < static_cast<std::size_t>(n14); ++x) {
            const int64_t at = static_cast<int64_t>(x) * n4;
            t3[x] = held((dbl(d[x]) + c[x]) - q[x] * IS_DOM[x] * g * w[at] * v[at] - q[x] * IS_IMP[x] * f * w34 * v34);
        }
    }

private:
    // The step of c of every lane at j14: V(j14) x t1 + c.
    void addC(double pv, double w, double v) { addHeldBracketSum<Width>(c.data(), cDom.data(), cImp.data(), c.size(), pv, w, v); }
    // The step of d of every lane at u = M10(j15): W(u) x t2 x V(u) + d.
    void addD(double pv, double w, double v) { addHeldBracketDifference<Width>(d.data(), dF.data(), dG.data(), d.size(), pv, w, v); }

    int32_t n4, n14, n1;
    int64_t s1, s13;
    const float *F, *G, *PVAL, *IS_DOM, *IS_IMP, *C00133, *H, *K, *W;
    int32_t e34;
    Lanes lanes;
    std::vector<int32_t> mapped;  // M10(j15) for every j15
    std::vector<double> q, cDom, cImp, dF, dG;
    std::vector<float> c, d;
};

// Family E: over set 1, a := b + a of the set-14 sums b := MARk(i4,i14,i1,r,i5) x t3 + b,
// the bracket over the base BASk; X(i4,i15,i5) = [base +] a. The brackets do not depend
// on i5: those of one (i4, i15) are formed once for every i1. The brackets' lanes go in
// blocks of eight on a processor with AVX-512, of four elsewhere (runLaneWidths).
// Arguments BASk, MARk, F, G, PVALkA, IS_DOM, IS_IMP, C00133, H, K, W, [base,] X.
void bracketedBaseSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const BaseMember& m,
                      Status& errmes)
{
    runLaneWidths([&](auto width) {
        runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t&) {
            const auto BAS = b.coef<4, 14, 1, 13>(1);
            const auto MAR = b.coef<4, 14, 1, 13, 5>(2);
            const Bracket k(b, 3);
            const auto Base = m.base ? b.coef<4, 15, 5>(12) : Coef<4, 15, 5>();
            const auto X = b.coef<4, 15, 5>(m.facts.arrays);
            const auto m13 = b.map<13, 15, 13>();
            if (!b.ok()) return;
            BracketLanes<decltype(width)::value> lanes(t, k);
            const int32_t n14 = t.size(14);
            std::vector<float> t3(static_cast<std::size_t>(t.size(1)) * static_cast<std::size_t>(n14));
            Nest<4, 15>::run(t, [&](Pos<4> i4, Pos<15> i15) {
                const Pos<13> r = m13(i15);
                forEach<1>(t, [&](Pos<1> i1) {
                    lanes.form(i4.v - 1, i1.v - 1, r.v - 1, &BAS(i4, Pos<14>{1}, i1, r), &t3[static_cast<std::size_t>(i1.v - 1) * n14]);
                });
                forEach<5>(t, [&](Pos<5> i5) {
                    const float a = sumOver<1>(t, [&](Pos<1> i1, double acc) {
                        const float* t3i = &t3[static_cast<std::size_t>(i1.v - 1) * n14];
                        const float s = sumOver<14>(t, [&](Pos<14> i14, double inner) {
                            return dbl(MAR(i4, i14, i1, r, i5)) * t3i[i14.v - 1] + inner;
                        });
                        return dbl(s) + acc;
                    });
                    X(i4, i15, i5) = withBase(m.base, Base, a, i4, i15, i5);
                });
            });
        });
    });
}

// Family F: over set 1, a := b + a; over set 14, b := c + b; over set 4,
// c := MARk(i4,i14,i1,r,j5) x t3 + c, the bracket over the margin MARk(.,i5);
// X(i15,j5,i5) = [base +] a. The brackets do not depend on j5: those of one (i15, i5) are
// formed once for every (i1, i4), in lanes as bracketedBaseSum's.
// Arguments MARk, F, G, PVALkA, IS_DOM, IS_IMP, C00133, H, K, W, [base,] X.
void bracketedMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const BaseMember& m,
                        Status& errmes)
{
    runLaneWidths([&](auto width) {
        runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t&) {
            const auto MAR = b.coef<4, 14, 1, 13, 5>(1);
            const Bracket k(b, 2);
            const auto Base = m.base ? b.coef<15, 5, 5>(11) : Coef<15, 5, 5>();
            const auto X = b.coef<15, 5, 5>(m.facts.arrays);
            const auto m13 = b.map<13, 15, 13>();
            if (!b.ok()) return;
            BracketLanes<decltype(width)::value> lanes(t, k);
            const std::size_t n14 = static_cast<std::size_t>(t.size(14)), n4 = static_cast<std::size_t>(t.size(4));
            std::vector<float> t3(static_cast<std::size_t>(t.size(1)) * n4 * n14);
            // The brackets of (i1, i4), i14 fastest.
            const auto at = [&](Pos<1> i1, Pos<4> i4) { return &t3[(static_cast<std::size_t>(i1.v - 1) * n4 + static_cast<std::size_t>(i4.v - 1)) * n14]; };
            Nest<15, 5>::run(t, [&](Pos<15> i15, Pos<5> i5) {
                const Pos<13> r = m13(i15);
                Nest<4, 1>::run(t, [&](Pos<4> i4, Pos<1> i1) {
                    lanes.form(i4.v - 1, i1.v - 1, r.v - 1, &MAR(i4, Pos<14>{1}, i1, r, i5), at(i1, i4));
                });
                forEach<5>(t, [&](Pos<5> j5) {
                    const float a = sumOver<1>(t, [&](Pos<1> i1, double acc) {
                        const float sb = sumOver<14>(t, [&](Pos<14> i14, double accb) {
                            const float sc = sumOver<4>(t, [&](Pos<4> i4, double accc) {
                                return dbl(MAR(i4, i14, i1, r, j5)) * at(i1, i4)[i14.v - 1] + accc;
                            });
                            return dbl(sc) + accb;
                        });
                        return dbl(sb) + acc;
                    });
                    X(i15, j5, i5) = withBase(m.base, Base, a, i15, j5, i5);
                });
            });
        });
    });
}

// Family G: over set 1, a := b + a of the set-14 sums
// b := b - MARk(i4,i14,i1,r,i5) x q x IS_IMP(i14) x F(i4) x W(i4,34,i1,r) x (BASk + TAXk)(i4,34,i1,r);
// X(i4,i15,i5) = [base +] a. Arguments BASk, MARk, TAXk, F, IS_IMP, C00133, W, [base,] X.
void importTaxSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const BaseMember& m,
                  Status& errmes)
{
    runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t&) {
        const auto BAS = b.coef<4, 14, 1, 13>(1);
        const auto MAR = b.coef<4, 14, 1, 13, 5>(2);
        const auto TAX = b.coef<4, 14, 1, 13>(3);
        const auto F = b.coef<4>(4);
        const auto IS_IMP = b.coef<14>(5);
        const auto C00133 = b.coef<4, 14, 13>(6);
        const auto W = b.coef<4, 14, 1, 13>(7);
        const auto Base = m.base ? b.coef<4, 15, 5>(8) : Coef<4, 15, 5>();
        const auto X = b.coef<4, 15, 5>(m.facts.arrays);
        const auto m13 = b.map<13, 15, 13>();
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<4, 15, 5>::run(t, [&](Pos<4> i4, Pos<15> i15, Pos<5> i5) {
            const Pos<13> r = m13(i15);
            const float a = sumOver<1>(t, [&](Pos<1> i1, double acc) {
                const float s = sumOver<14>(t, [&](Pos<14> i14, double inner) {
                    return inner - dbl(MAR(i4, i14, i1, r, i5)) * C00133(i4, i14, r) * IS_IMP(i14) * F(i4) *
                                       W(i4, e34, i1, r) * (dbl(BAS(i4, e34, i1, r)) + TAX(i4, e34, i1, r));
                });
                return dbl(s) + acc;
            });
            X(i4, i15, i5) = withBase(m.base, Base, a, i4, i15, i5);
        });
    });
}

// Family H: over set 1, a := b + a; over set 14, b := c + b; over set 4
// c := c - MARk(i4,i14,i1,r,j5) x q x IS_IMP(i14) x F(i4) x W(i4,34,i1,r) x MARk(i4,34,i1,r,i5);
// X(i15,j5,i5) = [base +] a. Arguments MARk, F, IS_IMP, C00133, W, [base,] X.
void importMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const BaseMember& m,
                     Status& errmes)
{
    runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR = b.coef<4, 14, 1, 13, 5>(1);
        const auto F = b.coef<4>(2);
        const auto IS_IMP = b.coef<14>(3);
        const auto C00133 = b.coef<4, 14, 13>(4);
        const auto W = b.coef<4, 14, 1, 13>(5);
        const auto Base = m.base ? b.coef<15, 5, 5>(6) : Coef<15, 5, 5>();
        const auto X = b.coef<15, 5, 5>(m.facts.arrays);
        const auto m13 = b.map<13, 15, 13>();
        const auto e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<15, 5, 5>::run(t, [&](Pos<15> i15, Pos<5> j5, Pos<5> i5) {
            const Pos<13> r = m13(i15);
            const float a = sumOver<1>(t, [&](Pos<1> i1, double acc) {
                const float sb = sumOver<14>(t, [&](Pos<14> i14, double accb) {
                    const float sc = sumOver<4>(t, [&](Pos<4> i4, double accc) {
                        return accc - dbl(MAR(i4, i14, i1, r, j5)) * C00133(i4, i14, r) * IS_IMP(i14) * F(i4) *
                                          W(i4, e34, i1, r) * MAR(i4, e34, i1, r, i5);
                    });
                    return dbl(sc) + accb;
                });
                return dbl(sb) + acc;
            });
            X(i15, j5, i5) = withBase(m.base, Base, a, i15, j5, i5);
        });
    });
}

// Family J: over set 1, a := b + a of the set-4 sums b := b - MARk(i4,i14,i1,r,i5);
// X(i14,i15,i5) = [base +] a. Arguments MARk, [base,] X.
void negatedMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const BaseMember& m,
                      Status& errmes)
{
    runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR = b.coef<4, 14, 1, 13, 5>(1);
        const auto Base = m.base ? b.coef<14, 15, 5>(2) : Coef<14, 15, 5>();
        const auto X = b.coef<14, 15, 5>(m.facts.arrays);
        const auto m13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<14, 15, 5>::run(t, [&](Pos<14> i14, Pos<15> i15, Pos<5> i5) {
            const Pos<13> r = m13(i15);
            const float a = sumOver<1>(t, [&](Pos<1> i1, double acc) {
                const float s = sumOver<4>(t, [&](Pos<4> i4, double inner) { return inner - MAR(i4, i14, i1, r, i5); });
                return dbl(s) + acc;
            });
            X(i14, i15, i5) = withBase(m.base, Base, a, i14, i15, i5);
        });
    });
}

}  // namespace

// clang-format off
void s00346(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { indicatorMarginSum(t, d, a, {"S00346", "C00462", 5}, e); }
void s00352(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { indicatorMarginSum(t, d, a, {"S00352", "C00468", 5}, e); }
void s00347(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { bracketedBaseSum(t, d, a, {{"S00347", "C00463", 12}}, e); }
void s00353(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { bracketedBaseSum(t, d, a, {{"S00353", "C00469", 13}, true}, e); }
void s00348(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { bracketedMarginSum(t, d, a, {{"S00348", "C00464", 11}}, e); }
void s00354(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { bracketedMarginSum(t, d, a, {{"S00354", "C00470", 12}, true}, e); }
void s00349(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importTaxSum(t, d, a, {{"S00349", "C00465", 8}}, e); }
void s00355(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importTaxSum(t, d, a, {{"S00355", "C00471", 9}, true}, e); }
void s00350(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importMarginSum(t, d, a, {{"S00350", "C00466", 6}}, e); }
void s00356(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importMarginSum(t, d, a, {{"S00356", "C00472", 6}}, e); }
void s00358(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importMarginSum(t, d, a, {{"S00358", "C00474", 7}, true}, e); }
void s00351(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedMarginSum(t, d, a, {{"S00351", "C00467", 2}}, e); }
void s00357(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedMarginSum(t, d, a, {{"S00357", "C00473", 2}}, e); }
void s00359(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedMarginSum(t, d, a, {{"S00359", "C00475", 3}, true}, e); }
// clang-format on

}  // namespace groupend
