// The flow formulas that combine three or four sums for one S4 row (or a row of a subset
// of S4 summed over S13 as well), and the single-product sums over S14. Each is a shape
// over its member's roles, like those of flowterms.cpp.
#include "generated/secondgroup/flowterms.h"
#include "generated/secondgroup/secondgroup.h"

namespace secondgroup {

using namespace generated;

namespace {

using Map10 = SubsetMap<10, 15, 14>;

// The four sums of a row u for the S15 element q (S14 position x), at the current (k, j),
// with the flow `last` as the last factor of every term:
//   T1 step: -(G(u,x,p) rec(u,p) last(u,p)) for p in S14
//   T2 step: rec(u,y) * -H(u,x,y) * last(u,y), added, y = P10(t) for t in S15
//   T3 step: -(bas(u,x) dom(x) cb(u) rec(u,x) last(u,x))
//   T4 step: -(bas(u,x) imp(x) ca(u) rec(u,34) last(u,34))
struct FourSums {
    const FormulaTables& t;
    const Flows& f;
    Map10 P10;
    Pos<14> e34;

    template <class Last>
    double step1(double acc, Pos<4> u, Pos<14> x, Pos<1> k, Pos<13> j, Last last) const
    {
        return acc + sumOver<14>(t, [&](Pos<14> p, double a) {
                   return a - G(f, u, x, p, k, j) * wide(f.rec(u, p, k, j)) * last(u, p);
               });
    }
    // The T2 step of the row formulas (`reordered`: -((He + -Hd) rec last), subtracted).
    template <class Last>
    double step2(double acc, Pos<4> u, Pos<14> x, Pos<1> k, Pos<13> j, Last last, bool reordered) const
    {
        return acc + sumOver<15>(t, [&](Pos<15> tt, double a) {
                   const Pos<14> y = P10(tt);
                   if (reordered) {
                       return a - (He(f, u, x, y, k, j) + -Hd(f, u, x, y, k, j)) * wide(f.rec(u, y, k, j)) * last(u, y);
                   }
                   return a + wide(f.rec(u, y, k, j)) * -H(f, u, x, y, k, j) * last(u, y);
               });
    }
    template <class Last>
    double step3(double acc, Pos<4> u, Pos<14> x, Pos<1> k, Pos<13> j, Last last) const
    {
        return acc - weightedFlowTerm(f, false, u, x, e34, k, j, last);
    }
    template <class Last>
    double step4(double acc, Pos<4> u, Pos<14> x, Pos<1> k, Pos<13> j, Last last) const
    {
        return acc - weightedFlowTerm(f, true, u, x, e34, k, j, last);
    }
};

}  // namespace

// R(i,q,j) = (((T2 + T1) + T3) + T4) + base, each T summed over S1 (outer) with the steps
// of FourSums for row i, S14 position P10(q), BAS as the last factor.
void rowFourSums(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                 const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Flows f = bindFlows(b, roles);
        const auto R = b.coef<4, 15, 13>(roles.written);
        const auto base = roles.base != 0 ? b.coef<4, 15, 13>(roles.base) : Coef<4, 15, 13>();
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        const FourSums s{t, f, P10, e34};
        Nest<4, 15, 13>::run(t, [&](Pos<4> i, Pos<15> q, Pos<13> j) {
            const Pos<14> x = P10(q);
            auto sumK = [&](auto step) {
                return sumOver<1>(t, [&](Pos<1> k, double acc) {
                    return step(acc, k, [&](Pos<4> u, Pos<14> y) { return wide(f.bas(u, y, k, j)); });
                });
            };
            const float T1 = sumK([&](double acc, Pos<1> k, auto last) { return s.step1(acc, i, x, k, j, last); });
            const float T2 = sumK([&](double acc, Pos<1> k, auto last) { return s.step2(acc, i, x, k, j, last, false); });
            const float T3 = sumK([&](double acc, Pos<1> k, auto last) { return s.step3(acc, i, x, k, j, last); });
            const float T4 = sumK([&](double acc, Pos<1> k, auto last) { return s.step4(acc, i, x, k, j, last); });
            const double sums = wide(T2) + wide(T1) + wide(T3) + wide(T4);
            R(i, q, j) = static_cast<float>(roles.base != 0 ? sums + wide(base(i, q, j)) : sums);
        });
    });
}

// R(a,q) = (((T2 + T1) + T3) + T4) + base for a row a of set Small reaching S4 through subset
// Subset: each T summed over S13 (outer) and S1, with the steps of FourSums, T2 reordered.
template <int Subset, int Small>
void subsetRowFourSums(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                       const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Flows f = bindFlows(b, roles);
        const auto R = b.coef<Small, 15>(roles.written);
        const auto base = roles.base != 0 ? b.coef<Small, 15>(roles.base) : Coef<Small, 15>();
        const auto row = b.map<Subset, Small, 4>();
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        const FourSums s{t, f, P10, e34};
        Nest<Small, 15>::run(t, [&](Pos<Small> a, Pos<15> q) {
            const Pos<4> u = row(a);
            const Pos<14> x = P10(q);
            auto sumJK = [&](auto step) {
                return sumOver<13>(t, [&](Pos<13> j, double outer) {
                    return outer + sumOver<1>(t, [&](Pos<1> k, double acc) {
                               return step(acc, k, j, [&](Pos<4> v, Pos<14> y) { return wide(f.bas(v, y, k, j)); });
                           });
                });
            };
            const float T1 = sumJK([&](double acc, Pos<1> k, Pos<13> j, auto last) { return s.step1(acc, u, x, k, j, last); });
            const float T2 =
                sumJK([&](double acc, Pos<1> k, Pos<13> j, auto last) { return s.step2(acc, u, x, k, j, last, true); });
            const float T3 = sumJK([&](double acc, Pos<1> k, Pos<13> j, auto last) { return s.step3(acc, u, x, k, j, last); });
            const float T4 = sumJK([&](double acc, Pos<1> k, Pos<13> j, auto last) { return s.step4(acc, u, x, k, j, last); });
            const double sums = wide(T2) + wide(T1) + wide(T3) + wide(T4);
            R(a, q) = static_cast<float>(roles.base != 0 ? sums + wide(base(a, q)) : sums);
        });
    });
}

template void subsetRowFourSums<3, 5>(const FormulaTables&, TextView, const FormulaArgs&, const FormulaFacts&,
                                      const FlowRoles&, Status&);
template void subsetRowFourSums<4, 6>(const FormulaTables&, TextView, const FormulaArgs&, const FormulaFacts&,
                                      const FlowRoles&, Status&);

// R(i,j) = ((T2 + T1) + T3) + base at the fixed element 34: T1 over (S1, S14) of -(G(i,34,p) rec bas),
// T2 over (S1, S15) of -(H(i,34,P10(t)) rec bas), T3 over S1 of W(i) bas(34) rec(34) bas(34), added.
void rowAt34(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
             const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Flows f = bindFlows(b, roles);
        const auto R = b.coef<4, 13>(roles.written);
        const auto base = roles.base != 0 ? b.coef<4, 13>(roles.base) : Coef<4, 13>();
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> i, Pos<13> j) {
            const float T1 = sumOver<1>(t, [&](Pos<1> k, double a1) {
                return a1 + sumOver<14>(t, [&](Pos<14> p, double a2) {
                    return a2 - G(f, i, e34, p, k, j) * wide(f.rec(i, p, k, j)) * wide(f.bas(i, p, k, j));
                });
            });
            const float T2 = sumOver<1>(t, [&](Pos<1> k, double a1) {
                return a1 + sumOver<15>(t, [&](Pos<15> tt, double a2) {
                    const Pos<14> y = P10(tt);
                    return a2 - H(f, i, e34, y, k, j) * wide(f.rec(i, y, k, j)) * wide(f.bas(i, y, k, j));
                });
            });
            const float T3 = sumOver<1>(t, [&](Pos<1> k, double acc) {
                return acc + W34(f, i, e34) * wide(f.bas(i, e34, k, j)) * wide(f.rec(i, e34, k, j)) * wide(f.bas(i, e34, k, j));
            });
            const double sums = wide(T2) + wide(T1) + wide(T3);
            R(i, j) = static_cast<float>(roles.base != 0 ? sums + wide(base(i, j)) : sums);
        });
    });
}

// R(i,j) = (T2 + T1) + T3: T1 over (S1, S14), each step taking the accumulator first minus
// KA(i,p) rec bas, then minus bas, rounded once; T2 over (S1, S15) of -(KB(i,P10(t)) rec bas);
// T3 over S1 of -(q2 rec(34) bas(34)).
void taxRowTotals(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                  const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Flows f = bindFlows(b, roles);
        const auto R = b.coef<4, 13>(roles.written);
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> i, Pos<13> j) {
            const float T1 = sumOver<1>(t, [&](Pos<1> k, double a1) {
                return a1 + sumOver<14>(t, [&](Pos<14> p, double a2) {
                    const double bas = wide(f.bas(i, p, k, j));
                    return (a2 - KA(f, i, p, k, j) * wide(f.rec(i, p, k, j)) * bas) - bas;
                });
            });
            const float T2 = sumOver<1>(t, [&](Pos<1> k, double a1) {
                return a1 + sumOver<15>(t, [&](Pos<15> tt, double a2) {
                    const Pos<14> y = P10(tt);
                    return a2 - KB(f, i, y, k, j) * wide(f.rec(i, y, k, j)) * wide(f.bas(i, y, k, j));
                });
            });
            const float T3 = sumOver<1>(t, [&](Pos<1> k, double acc) {
                return acc - wide(f.q2(i, k, j)) * wide(f.rec(i, e34, k, j)) * wide(f.bas(i, e34, k, j));
            });
            R(i, j) = static_cast<float>(wide(T2) + wide(T1) + wide(T3));
        });
    });
}

// R(i,k,j) = SUM(p in S14: pval rec bas).
void pvalFlows(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
               const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Flows f = bindFlows(b, roles);
        const auto R = b.coef<4, 1, 13>(roles.written);
        if (!b.ok()) return;
        Nest<4, 1, 13>::run(t, [&](Pos<4> i, Pos<1> k, Pos<13> j) {
            R(i, k, j) = sumOver<14>(t, [&](Pos<14> p, double acc) {
                return acc + wide(f.pval(i, p, k, j)) * wide(f.rec(i, p, k, j)) * wide(f.bas(i, p, k, j));
            });
        });
    });
}

}  // namespace secondgroup
