// The coefficients and the terms that the submatrices of the market-clearing equations
// share: the flows of the two industry-indexed families (BAS1 with MAR1, PVAL1A, TAX1 and
// coefficients 31, 35, 295, 296, 317; BAS2 with their second-family counterparts) and of
// the commodity family (BAS3 with MAR3, PVAL3A, TAX3, ALPHA_I and coefficients 33, 37,
// 315, 316, 386, 387), with IS_DOM, IS_IMP and coefficient 133.
//
// A term returns the value of one pass of a sum in double precision, its temporaries
// rounded where they are stored; the caller subtracts or adds it to a 4-byte accumulator.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "generated/equations/terms.h"

namespace generated::equations {

using Map4 = SubsetMap<4, 6, 4>;
using Map15 = SubsetMap<15, 4, 1>;

// One industry-indexed family: BAS1 (BAS2) and the coefficients used with it.
struct IndustryFamily {
    Coef<4, 14, 1, 13> BAS, TAX, PVAL, CR;  // CR: C00317 (C00350)
    Coef<4, 14, 1, 13, 5> MAR;
    Coef<4> kA, kB;                         // coefficients 31 and 35 (32 and 36)
    Coef<4, 1, 13> CP, CQ;                  // C00295 and C00296 (C00303 and C00304)
};

struct MarginCoefs {
    std::array<IndustryFamily, 2> ind;
    Coef<4, 14, 13> BAS3, TAX3, PVAL3A, C386, C133;
    Coef<4, 14, 13, 5> MAR3;
    Coef<4> k33, k37;
    Coef<4, 13> ALPHA, C315, C316;
    Coef<4, 13, 5> C387;
    Coef<14> DOM, IMP;

    // --- Terms at the row's positions (c in set 4, d in set 14), the buyer t in set 13 ---
    // (The two industry terms that the rows take most are defined here, so that they are
    // inlined into the rows' sums.)
    // The leading products of a term that do not depend on its source s, formed left to
    // right as the term forms them: the term at every source from them has the same value.
    struct Lead {
        double first, second;
    };
    // BAS x w1(d) x k1 x q and BAS x w2(d) x k2 x q, in family m.
    Lead leadOf(const IndustryFamily& m, Pos<4> c, Pos<14> d, Pos<1> i, Pos<13> t, const Coef<14>& w1,
                const Coef<4>& k1, const Coef<14>& w2, const Coef<4>& k2, const Coef<4, 1, 13>& q) const
    {
        return {D(m.BAS(c, d, i, t)) * D(w1(d)) * D(k1(c)) * D(q(c, i, t)),
                D(m.BAS(c, d, i, t)) * D(w2(d)) * D(k2(c)) * D(q(c, i, t))};
    }
    // BAS x DOM x kA x CP and BAS x IMP x kA x CP.
    Lead producedLead(int f, Pos<4> c, Pos<14> d, Pos<1> i, Pos<13> t) const
    {
        const IndustryFamily& m = ind[static_cast<std::size_t>(f)];
        return leadOf(m, c, d, i, t, DOM, m.kA, IMP, m.kA, m.CP);
    }
    // BAS x DOM x kB x CQ and BAS x DOM x kA x CQ.
    Lead sourcedLead(int f, Pos<4> c, Pos<14> d, Pos<1> i, Pos<13> t) const
    {
        const IndustryFamily& m = ind[static_cast<std::size_t>(f)];
        return leadOf(m, c, d, i, t, DOM, m.kB, DOM, m.kA, m.CQ);
    }
    // (first x PVAL(s) + T) x CR(s) x MAR(s, u), T = second x PVAL(s) rounded (in a sourced
    // term negated first).
    double termAt(const Lead& lead, bool sourced, int f, Pos<4> c, Pos<14> s, Pos<1> i, Pos<13> t, Pos<5> u) const
    {
        const IndustryFamily& m = ind[static_cast<std::size_t>(f)];
        const double second = lead.second * D(m.PVAL(c, s, i, t));
        const float T = F(sourced ? -second : second);
        return (lead.first * D(m.PVAL(c, s, i, t)) + D(T)) * D(m.CR(c, s, i, t)) * D(m.MAR(c, s, i, t, u));
    }
    // (BAS x DOM x kA x CP x PVAL(s) + T) x CR(s) x MAR(s, u), T the same with IMP.
    double indProduced(int f, Pos<4> c, Pos<14> d, Pos<14> s, Pos<1> i, Pos<13> t, Pos<5> u) const
    {
        return termAt(producedLead(f, c, d, i, t), false, f, c, s, i, t, u);
    }
    // (BAS x DOM x kB x CQ x PVAL(s) + T) x CR(s) x MAR(s, u), T = -(BAS x DOM x kA x CQ x PVAL(s)).
    double indSourced(int f, Pos<4> c, Pos<14> d, Pos<14> s, Pos<1> i, Pos<13> t, Pos<5> u) const
    {
        return termAt(sourcedLead(f, c, d, i, t), true, f, c, s, i, t, u);
    }
    // BAS x DOM x kB x CR(d) x MAR(d, u).
    double indDomestic(int f, Pos<4> c, Pos<14> d, Pos<1> i, Pos<13> t, Pos<5> u) const;
    // BAS x IMP x kA x CR(34) x MAR(34, u).
    double indImported(int f, Pos<4> c, Pos<14> d, Pos<14> s34, Pos<1> i, Pos<13> t, Pos<5> u) const;
    // (BAS3 x DOM x k33 x C315 x PVAL3A(s) + T) x C386(s) x MAR3(s, u), T the same with IMP.
    double comProduced(Pos<4> c, Pos<14> d, Pos<14> s, Pos<13> t, Pos<5> u) const;
    // (BAS3 x DOM x k37 x C316 x PVAL3A(s) + T) x C386(s) x MAR3(s, u), T = -(... k33 ...).
    double comSourced(Pos<4> c, Pos<14> d, Pos<14> s, Pos<13> t, Pos<5> u) const;
    // BAS3 x DOM x k37 x C386(d) x MAR3(d, u).
    double comDomestic(Pos<4> c, Pos<14> d, Pos<13> t, Pos<5> u) const;
    // BAS3 x IMP x k33 x C386(34) x MAR3(34, u).
    double comImported(Pos<4> c, Pos<14> d, Pos<14> s34, Pos<13> t, Pos<5> u) const;
    // MAR3(s, u) x T1 - (BAS3 x DOM x k33 x C315 x PVAL3A(s) + T2) x C386(s) x MAR3(s, u).
    double comSpread(Pos<4> c, Pos<14> d, Pos<14> s, Pos<13> t, Pos<5> u) const;

    // --- Sums over set 1 of a family's term, each pass rounded: acc = acc - term ---
    template <class Term>
    float industrySum(const FormulaTables& t, Term term) const
    {
        float acc = 0.0f;
        forEach<1>(t, [&](Pos<1> i) { acc = F(D(acc) - term(i)); });
        return acc;
    }

    // --- The sums of the row's own buyer e (set 13), component s, margin u, row margin j ---
    // Three-level sum over i, v, k of family f (its first sum of the "produced" kind).
    float indSpreadProduced(const FormulaTables& t, int f, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const;
    // Two-level sum over i, k of family f at the component's own s.
    float indSpreadDomestic(const FormulaTables& t, int f, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const;
    // Three-level sum over i, v, k of family f for the source s = d(q).
    float indSpreadSourced(const FormulaTables& t, int f, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const;
    // The commodity family's two-level sum over v, k, its sum over k, and its sourced sum.
    float comSpreadProduced(const FormulaTables& t, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const;
    float comSpreadDomestic(const FormulaTables& t, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const;
    float comSpreadSourced(const FormulaTables& t, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const;
};

// Binds the coefficients of MarginCoefs that a procedure takes: `numbers` lists its
// coefficient arguments in order (by coefficient number); others stay unbound.
MarginCoefs bindMargins(Binder& b, std::span<const int16_t> numbers);

}  // namespace generated::equations
