// C00462 to C00475: the margin sums of the twins, first on MAR1 (with BAS1, TAX1, PVAL1A
// and their companions), then operation for operation on MAR2, for each element of set 15
// at its place r = M13(i15) in set 13. A second twin may add its first twin's result (the
// base, the argument before the written one). q is C00133(i4,i14,r), read where it stands;
// families E, F, G and H also read element 34 of set 14. None divides.
#include "generated/groupend/groupend.h"
#include "generated/groupend/parts.h"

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

    // The sum over j14 of V(j14) x t1 + c, where
    // t1 := -((q x IS_DOM x F x H x PVAL(j14) + q x IS_IMP x F x H x PVAL(j14)) x W(j14)).
    template <class V>
    float sumC(const FormulaTables& t, Pos<4> i4, Pos<14> i14, Pos<1> i1, Pos<13> r, V v) const
    {
        const double q = C00133(i4, i14, r);
        return sumOver<14>(t, [&](Pos<14> j14, double acc) {
            const float t1 = held(-((q * IS_DOM(i14) * F(i4) * H(i4, i1, r) * PVAL(i4, j14, i1, r) +
                                     q * IS_IMP(i14) * F(i4) * H(i4, i1, r) * PVAL(i4, j14, i1, r)) *
                                    W(i4, j14, i1, r)));
            return dbl(v(j14)) * t1 + acc;
        });
    }
    // The sum over j15, u = M10(j15), of W(u) x t2 x V(u) + d, where
    // t2 := -((-(q x IS_DOM x F x K x PVAL(u))) + q x IS_DOM x G x K x PVAL(u)).
    template <class V>
    float sumD(const FormulaTables& t, Pos<4> i4, Pos<14> i14, Pos<1> i1, Pos<13> r, V v) const
    {
        const double q = C00133(i4, i14, r);
        return sumOver<15>(t, [&](Pos<15> j15, double acc) {
            const Pos<14> u = m10(j15);
            const float t2 = held(-((-(q * IS_DOM(i14) * F(i4) * K(i4, i1, r) * PVAL(i4, u, i1, r))) +
                                    q * IS_DOM(i14) * G(i4) * K(i4, i1, r) * PVAL(i4, u, i1, r)));
            return dbl(W(i4, u, i1, r)) * t2 * v(u) + acc;
        });
    }
    // t3 := (d + c) - q x IS_DOM x G x W(i14) x V(i14) - q x IS_IMP x F x W(34) x V(34).
    template <class V>
    float t3(float d, float c, Pos<4> i4, Pos<14> i14, Pos<1> i1, Pos<13> r, V v) const
    {
        const double q = C00133(i4, i14, r);
        return held((dbl(d) + c) - q * IS_DOM(i14) * G(i4) * W(i4, i14, i1, r) * v(i14) -
                    q * IS_IMP(i14) * F(i4) * W(i4, e34, i1, r) * v(e34));
    }
};

// Family E: over set 1, a := b + a of the set-14 sums b := MARk(i4,i14,i1,r,i5) x t3 + b,
// the bracket over the base BASk; X(i4,i15,i5) = [base +] a.
// Arguments BASk, MARk, F, G, PVALkA, IS_DOM, IS_IMP, C00133, H, K, W, [base,] X.
void bracketedBaseSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const BaseMember& m,
                      Status& errmes)
{
    runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t&) {
        const auto BAS = b.coef<4, 14, 1, 13>(1);
        const auto MAR = b.coef<4, 14, 1, 13, 5>(2);
        const Bracket k(b, 3);
        const auto Base = m.base ? b.coef<4, 15, 5>(12) : Coef<4, 15, 5>();
        const auto X = b.coef<4, 15, 5>(m.facts.arrays);
        const auto m13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<4, 15, 5>::run(t, [&](Pos<4> i4, Pos<15> i15, Pos<5> i5) {
            const Pos<13> r = m13(i15);
            const float a = sumOver<1>(t, [&](Pos<1> i1, double acc) {
                const auto base = [&](Pos<14> j) { return BAS(i4, j, i1, r); };
                const float s = sumOver<14>(t, [&](Pos<14> i14, double inner) {
                    const float c = k.sumC(t, i4, i14, i1, r, base);
                    const float d = k.sumD(t, i4, i14, i1, r, base);
                    return dbl(MAR(i4, i14, i1, r, i5)) * k.t3(d, c, i4, i14, i1, r, base) + inner;
                });
                return dbl(s) + acc;
            });
            X(i4, i15, i5) = withBase(m.base, Base, a, i4, i15, i5);
        });
    });
}

// Family F: over set 1, a := b + a; over set 14, b := c + b; over set 4,
// c := MARk(i4,i14,i1,r,j5) x t3 + c, the bracket over the margin MARk(.,i5);
// X(i15,j5,i5) = [base +] a. Arguments MARk, F, G, PVALkA, IS_DOM, IS_IMP, C00133, H, K, W, [base,] X.
void bracketedMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const BaseMember& m,
                        Status& errmes)
{
    runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t&) {
        const auto MAR = b.coef<4, 14, 1, 13, 5>(1);
        const Bracket k(b, 2);
        const auto Base = m.base ? b.coef<15, 5, 5>(11) : Coef<15, 5, 5>();
        const auto X = b.coef<15, 5, 5>(m.facts.arrays);
        const auto m13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<15, 5, 5>::run(t, [&](Pos<15> i15, Pos<5> j5, Pos<5> i5) {
            const Pos<13> r = m13(i15);
            const float a = sumOver<1>(t, [&](Pos<1> i1, double acc) {
                const float sb = sumOver<14>(t, [&](Pos<14> i14, double accb) {
                    const float sc = sumOver<4>(t, [&](Pos<4> i4, double accc) {
                        const auto margin = [&](Pos<14> j) { return MAR(i4, j, i1, r, i5); };
                        const float d = k.sumC(t, i4, i14, i1, r, margin);
                        const float e = k.sumD(t, i4, i14, i1, r, margin);
                        return dbl(MAR(i4, i14, i1, r, j5)) * k.t3(e, d, i4, i14, i1, r, margin) + accc;
                    });
                    return dbl(sc) + accb;
                });
                return dbl(sb) + acc;
            });
            X(i15, j5, i5) = withBase(m.base, Base, a, i15, j5, i5);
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
