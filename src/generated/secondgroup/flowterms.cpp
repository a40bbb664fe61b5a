// The shapes of the flow formulas, each one function over its member's roles. The first
// kind's formulas and the second kind's repeats call the same shape with their own roles;
// a repeat that adds its sums to a base coefficient adds it last, and one that holds a
// temporary in single precision says so in its member row.
#include "generated/secondgroup/flowterms.h"

#include <algorithm>
#include <numeric>

#include "generated/secondgroup/flowlanes.h"
#include "generated/secondgroup/secondgroup.h"
#include "generated/shared/widelanes.h"

namespace secondgroup {

using namespace generated;

Flows bindFlows(Binder& b, const FlowRoles& r)
{
    Flows f;
    if (r.bas) f.bas = b.coef<4, 14, 1, 13>(r.bas);
    if (r.tax) f.tax = b.coef<4, 14, 1, 13>(r.tax);
    if (r.mar) f.mar = b.coef<4, 14, 1, 13, 5>(r.mar);
    if (r.pval) f.pval = b.coef<4, 14, 1, 13>(r.pval);
    if (r.ca) f.ca = b.coef<4>(r.ca);
    if (r.cb) f.cb = b.coef<4>(r.cb);
    if (r.dom) f.dom = b.coef<14>(r.dom);
    if (r.imp) f.imp = b.coef<14>(r.imp);
    if (r.q1) f.q1 = b.coef<4, 1, 13>(r.q1);
    if (r.q2) f.q2 = b.coef<4, 1, 13>(r.q2);
    if (r.q3) f.q3 = b.coef<4, 1, 13>(r.q3);
    if (r.q4) f.q4 = b.coef<4, 1, 13>(r.q4);
    if (r.cr) f.cr = b.coef<4, 1, 13>(r.cr);
    if (r.cs) f.cs = b.coef<4, 1, 13>(r.cs);
    if (r.rec) f.rec = b.coef<4, 14, 1, 13>(r.rec);
    return f;
}

namespace {

// The base coefficient of a repeat over the result's sets, or none.
template <int... Sets>
struct Base {
    Base(Binder& b, int32_t argument) : given(argument != 0)
    {
        if (given) values = b.coef<Sets...>(argument);
    }
    double at(Pos<Sets>... p) const { return given ? wide(values(p...)) : 0.0; }
    bool given;
    Coef<Sets...> values;
};

// The value stored: the finished sums, in double precision, then the base added last.
template <int... Sets>
float withBase(const Base<Sets...>& base, double sums, Pos<Sets>... p)
{
    return static_cast<float>(base.given ? sums + base.at(p...) : sums);
}

// The roles, the result and the base of one call, bound in that order.
template <int... Sets>
struct Bound {
    Bound(Binder& b, const FlowRoles& roles) : f(bindFlows(b, roles)), base(b, roles.base), R(b.coef<Sets...>(roles.written)) {}
    Flows f;
    Base<Sets...> base;
    Coef<Sets...> R;
    // Stores the finished sums, the base added last.
    void store(double sums, Pos<Sets>... p) const { R(p...) = withBase(base, sums, p...); }
};

using Map10 = SubsetMap<10, 15, 14>;

// SUM(k in S1: SUM(i in S4: -(term(i, k)))): the double sums of the margin formulas.
template <class Term>
float sumKThenI(const FormulaTables& t, Term term)
{
    return sumOver<1>(t, [&](Pos<1> k, double acc) {
        return acc + sumOver<4>(t, [&](Pos<4> i, double inner) { return inner - term(i, k); });
    });
}

}  // namespace


namespace {

// SUM(i in S1: SUM(s in S14: SUM(c in S4: -(KA(c,s) rec(c,s) mar(c,s,z)))))
float kaMarginSum(const FormulaTables& t, const Flows& f, Pos<13> r, Pos<5> z)
{
    return sumOver<1>(t, [&](Pos<1> i, double a1) {
        return a1 + sumOver<14>(t, [&](Pos<14> s, double a2) {
            return a2 + sumOver<4>(t, [&](Pos<4> c, double a3) {
                return a3 - KA(f, c, s, i, r) * wide(f.rec(c, s, i, r)) * wide(f.mar(c, s, i, r, z));
            });
        });
    });
}
// SUM(i in S1: SUM(q in S15: SUM(c in S4: -(KB(c,P10(q)) rec mar))))
float kbMarginSum(const FormulaTables& t, const Flows& f, Map10 P10, Pos<13> r, Pos<5> z)
{
    return sumOver<1>(t, [&](Pos<1> i, double a1) {
        return a1 + sumOver<15>(t, [&](Pos<15> q, double a2) {
            const Pos<14> x = P10(q);
            return a2 + sumOver<4>(t, [&](Pos<4> c, double a3) {
                return a3 - KB(f, c, x, i, r) * wide(f.rec(c, x, i, r)) * wide(f.mar(c, x, i, r, z));
            });
        });
    });
}
// SUM(i in S1: SUM(c in S4: -(q2(c,i,r) rec(c,34) mar(c,34,z))))
float q2MarginSum(const FormulaTables& t, const Flows& f, Pos<14> e34, Pos<13> r, Pos<5> z)
{
    return sumOver<1>(t, [&](Pos<1> i, double a1) {
        return a1 + sumOver<4>(t, [&](Pos<4> c, double a2) {
            return a2 - wide(f.q2(c, i, r)) * wide(f.rec(c, e34, i, r)) * wide(f.mar(c, e34, i, r, z));
        });
    });
}
// SUM(k in S1: SUM(i in S4: -(bas(i,P10(q)) w v rec(i,y) mar(i,y,m)))), y as in weightedFlowTerm
float weightedMarginSum(const FormulaTables& t, const Flows& f, bool imports, Pos<14> x, Pos<14> e34, Pos<13> j,
                        Pos<5> m)
{
    return sumKThenI(t, [&](Pos<4> i, Pos<1> k) {
        return weightedFlowTerm(f, imports, i, x, e34, k, j, [&](Pos<4> u, Pos<14> y) { return wide(f.mar(u, y, k, j, m)); });
    });
}

}  // namespace

// R(c,s,r) = base + SUM(i in S1: -(KA(c,s) rec(c,s) flow(c,s))).
void taxBracketFlow(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                    const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<4, 14, 13> x(b, roles);
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<4, 14, 13>::run(t, [&](Pos<4> c, Pos<14> s, Pos<13> r) {
            const float sum = sumOver<1>(t, [&](Pos<1> i, double acc) {
                return acc - KA(f, c, s, i, r) * wide(f.rec(c, s, i, r)) * flow(f, c, s, i, r);
            });
            x.store(wide(sum), c, s, r);
        });
    });
}

// R(r,z) = (A + B) + C, the sums over (S1, S14, S4), (S1, S15, S4) and (S1, S4) of KA, KB
// and q2 terms with the margins, formed in that order; then the base.
void marginTotals(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                  const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<13, 5> x(b, roles);
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<13, 5>::run(t, [&](Pos<13> r, Pos<5> z) {
            const float A = kaMarginSum(t, x.f, r, z);
            const float B = kbMarginSum(t, x.f, P10, r, z);
            const float C = q2MarginSum(t, x.f, e34, r, z);
            x.store(wide(A) + wide(B) + wide(C), r, z);
        });
    });
}

// R(c,q,r) = base + SUM(i in S1: -(KB(c,P10(q)) rec flow)).
void kbFlow(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
            const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<4, 15, 13> x(b, roles);
        const Map10 P10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<4, 15, 13>::run(t, [&](Pos<4> c, Pos<15> q, Pos<13> r) {
            const Pos<14> s = P10(q);
            const float sum = sumOver<1>(t, [&](Pos<1> i, double acc) {
                return acc - KB(f, c, s, i, r) * wide(f.rec(c, s, i, r)) * flow(f, c, s, i, r);
            });
            x.store(wide(sum), c, q, r);
        });
    });
}

// R(c,r) = base + SUM(i in S1: -(q2(c,i,r) rec(c,34) flow(c,34))).
void q2Flow34(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<4, 13> x(b, roles);
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<4, 13>::run(t, [&](Pos<4> c, Pos<13> r) {
            const float sum = sumOver<1>(t, [&](Pos<1> i, double acc) {
                return acc - wide(f.q2(c, i, r)) * wide(f.rec(c, e34, i, r)) * flow(f, c, e34, i, r);
            });
            x.store(wide(sum), c, r);
        });
    });
}

// R(s,r,z) = base + SUM(i in S1: SUM(c in S4: -(KA(c,s) rec(c,s) mar(c,s,z)))).
void kaMargins(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
               const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<14, 13, 5> x(b, roles);
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<14, 13, 5>::run(t, [&](Pos<14> s, Pos<13> r, Pos<5> z) {
            const float sum = sumOver<1>(t, [&](Pos<1> i, double a1) {
                return a1 + sumOver<4>(t, [&](Pos<4> c, double a2) {
                    return a2 - KA(f, c, s, i, r) * wide(f.rec(c, s, i, r)) * wide(f.mar(c, s, i, r, z));
                });
            });
            x.store(wide(sum), s, r, z);
        });
    });
}

// R(q,r,z) = base + SUM(i in S1: SUM(c in S4: -(KB(c,P10(q)) rec mar))).
void kbMargins(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
               const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<15, 13, 5> x(b, roles);
        const Map10 P10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<15, 13, 5>::run(t, [&](Pos<15> q, Pos<13> r, Pos<5> z) {
            const Pos<14> s = P10(q);
            const float sum = sumOver<1>(t, [&](Pos<1> i, double a1) {
                return a1 + sumOver<4>(t, [&](Pos<4> c, double a2) {
                    return a2 - KB(f, c, s, i, r) * wide(f.rec(c, s, i, r)) * wide(f.mar(c, s, i, r, z));
                });
            });
            x.store(wide(sum), q, r, z);
        });
    });
}

// R(r,z) = base + the third sum of marginTotals.
void q2Margins34(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                 const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<13, 5> x(b, roles);
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<13, 5>::run(t, [&](Pos<13> r, Pos<5> z) { x.store(wide(q2MarginSum(t, x.f, e34, r, z)), r, z); });
    });
}

namespace {

// Accumulators of one float SUM for a grid of result elements: `rows` rows of `lanes`
// elements side by side.
struct LaneGrid {
    LaneGrid(int32_t rows, std::size_t lanes) : lanes(lanes), values(static_cast<std::size_t>(rows) * lanes) {}
    float* row(int32_t r) { return values.data() + static_cast<std::size_t>(r) * lanes; }
    void clear() { std::fill(values.begin(), values.end(), 0.0f); }
    std::size_t lanes;
    std::vector<float> values;
};

// For each row a of set Small, u = row(a) its S4 position (from 0): the sums
// SUM(r in S13: SUM(i in S1: ...)) of a grid of result elements side by side, each step at
// (i, r) taken by step(grid, u, i, r) on the inner accumulators; then store(a, sums).
template <int Small, class Row, class Step, class Store>
void sumOverRI(const FormulaTables& t, Row row, LaneGrid grid, Step step, Store store)
{
    LaneGrid inner = grid;
    forEach<Small>(t, [&](Pos<Small> a) {
        const int32_t u = row(a).v - 1;
        grid.clear();
        for (int32_t r = 0; r < t.size(13); ++r) {
            inner.clear();
            for (int32_t i = 0; i < t.size(1); ++i) step(inner, u, i, r);
            addEach(grid.values, inner.values);
        }
        store(a, grid);
    });
}

}  // namespace

// R(a,q,s), a in set Small reaching S4 through subset Subset as u:
// base + SUM(r in S13: SUM(i in S1: -((dom term + imp term) rec(u,s) flow(u,s)))), the
// terms bas(u,P10(q)) w(P10(q)) ca(u) cr(u) pval(u,s). With `holds` the imp term is held
// in single precision before the step. For each row a the elements of every (q, s) are
// summed side by side, q the lane; G's factors are formed once for each (r, i).
template <int Subset, int Small>
void rowG(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
          const FlowRoles& roles, bool holds, Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
            const Bound<Small, 15, 14> x(b, roles);
            const auto row = b.map<Subset, Small, 4>();
            const Map10 P10 = b.map<10, 15, 14>();
            if (!b.ok()) return;
            const FlowRuns f(t, x.f, P10);
            FactorPair g;
            const auto step = [&](LaneGrid& inner, int32_t u, int32_t i, int32_t r) {
                g.formG(f, u, i, r);
                for (int32_t s = 0; s < f.n14; ++s) {
                    const int64_t e = f.at(u, i, r) + s * f.s14;
                    const double pv = wide(f.pval[e]), rc = wide(f.rec[e]), flow = f.flow(e);
                    if (holds) {
                        subtractHeldG(inner.row(s), g, pv, rc, flow);
                    } else {
                        subtractG(inner.row(s), g, pv, rc, flow);
                    }
                }
            };
            sumOverRI<Small>(t, row, LaneGrid(f.n14, f.lanes.size()), step, [&](Pos<Small> a, LaneGrid& sum) {
                Nest<15, 14>::run(t, [&](Pos<15> q, Pos<14> s) { x.store(wide(sum.row(s.v - 1)[q.v - 1]), a, q, s); });
            });
        });
    });
}

// R(a,p,q): base + SUM(r in S13: SUM(i in S1: flow(u,P10(q)) *
// -((He(P10(p),P10(q)) + -Hd(P10(p),P10(q))) rec(u,P10(q))))), added. With `holds`,
// T1 = -Hd and T2 = -((He + T1) rec) are each held in single precision. For each row a the
// elements of every (p, q) are summed side by side, p the lane; H's factors are formed
// once for each (r, i).
template <int Subset, int Small>
void rowH(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
          const FlowRoles& roles, bool holds, Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
            const Bound<Small, 15, 15> x(b, roles);
            const auto row = b.map<Subset, Small, 4>();
            const Map10 P10 = b.map<10, 15, 14>();
            if (!b.ok()) return;
            const FlowRuns f(t, x.f, P10);
            FactorPair h;
            const auto step = [&](LaneGrid& inner, int32_t u, int32_t i, int32_t r) {
                h.formH(f, u, i, r);
                for (int32_t qq = 0; qq < f.n15; ++qq) {
                    const int64_t e = f.at(u, i, r) + f.xs[static_cast<std::size_t>(qq)] * f.s14;
                    const double pv = wide(f.pval[e]), rc = wide(f.rec[e]), flow = f.flow(e);
                    addLastTimesH(inner.row(qq), h, pv, rc, flow, holds);
                }
            };
            sumOverRI<Small>(t, row, LaneGrid(f.n15, f.lanes.size()), step, [&](Pos<Small> a, LaneGrid& sum) {
                Nest<15, 15>::run(t, [&](Pos<15> pp, Pos<15> qq) { x.store(wide(sum.row(qq.v - 1)[pp.v - 1]), a, pp, qq); });
            });
        });
    });
}

// R(a,q), q outermost: base + SUM(r in S13: SUM(i in S1: -(bas(u,P10(q)) w v rec(u,y) flow(u,y)))),
// w, v and y as weightedFlowTerm chooses them.
template <int Subset, int Small>
void rowW(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
          const FlowRoles& roles, bool imports, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<Small, 15> x(b, roles);
        const auto row = b.map<Subset, Small, 4>();
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = imports ? b.fixed<14, 34>() : Pos<14>{34};
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<Small, 15>::run(t, [&](Pos<Small> a, Pos<15> q) {
            const Pos<4> u = row(a);
            const float sum = sumOver<13>(t, [&](Pos<13> r, double outer) {
                return outer + sumOver<1>(t, [&](Pos<1> i, double acc) {
                    return acc - weightedFlowTerm(f, imports, u, P10(q), e34, i, r,
                                                  [&](Pos<4> v, Pos<14> y) { return flow(f, v, y, i, r); });
                });
            });
            x.store(wide(sum), a, q);
        });
    });
}

template void rowG<3, 5>(const FormulaTables&, TextView, const FormulaArgs&, const FormulaFacts&, const FlowRoles&, bool, Status&);
template void rowG<4, 6>(const FormulaTables&, TextView, const FormulaArgs&, const FormulaFacts&, const FlowRoles&, bool, Status&);
template void rowH<3, 5>(const FormulaTables&, TextView, const FormulaArgs&, const FormulaFacts&, const FlowRoles&, bool, Status&);
template void rowH<4, 6>(const FormulaTables&, TextView, const FormulaArgs&, const FormulaFacts&, const FlowRoles&, bool, Status&);
template void rowW<3, 5>(const FormulaTables&, TextView, const FormulaArgs&, const FormulaFacts&, const FlowRoles&, bool, Status&);
template void rowW<4, 6>(const FormulaTables&, TextView, const FormulaArgs&, const FormulaFacts&, const FlowRoles&, bool, Status&);

// R(i,p,j) = base + SUM(k in S1: -(G(i,34,p) rec(i,p) flow(i,p))).
void gFlow34(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
             const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<4, 14, 13> x(b, roles);
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<4, 14, 13>::run(t, [&](Pos<4> i, Pos<14> p, Pos<13> j) {
            const float sum = sumOver<1>(t, [&](Pos<1> k, double acc) {
                return acc - G(f, i, e34, p, k, j) * wide(f.rec(i, p, k, j)) * flow(f, i, p, k, j);
            });
            x.store(wide(sum), i, p, j);
        });
    });
}

namespace {

// SUM(k in S1: W(i) bas(i,34) rec(i,34) last(k)), added.
template <class Last>
float w34Sum(const FormulaTables& t, const Flows& f, Pos<4> i, Pos<14> e34, Pos<13> j, Last last)
{
    return sumOver<1>(t, [&](Pos<1> k, double acc) {
        return acc + W34(f, i, e34) * wide(f.bas(i, e34, k, j)) * wide(f.rec(i, e34, k, j)) * last(k);
    });
}

}  // namespace

// R(i,j,m) = ((B + A) + C) + base: A over (S1, S14) of -(G(i,34,p) rec mar), B over
// (S1, S15) of -(H(i,34,P10(q)) rec mar), C over S1 of W(i) bas(34) rec(34) mar(34).
void marginTriple34(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                    const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<4, 13, 5> x(b, roles);
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<4, 13, 5>::run(t, [&](Pos<4> i, Pos<13> j, Pos<5> m) {
            const float A = sumOver<1>(t, [&](Pos<1> k, double a1) {
                return a1 + sumOver<14>(t, [&](Pos<14> p, double a2) {
                    return a2 - G(f, i, e34, p, k, j) * wide(f.rec(i, p, k, j)) * wide(f.mar(i, p, k, j, m));
                });
            });
            const float B = sumOver<1>(t, [&](Pos<1> k, double a1) {
                return a1 + sumOver<15>(t, [&](Pos<15> q, double a2) {
                    const Pos<14> y = P10(q);
                    return a2 - H(f, i, e34, y, k, j) * wide(f.rec(i, y, k, j)) * wide(f.mar(i, y, k, j, m));
                });
            });
            const float C = w34Sum(t, f, i, e34, j, [&](Pos<1> k) { return wide(f.mar(i, e34, k, j, m)); });
            x.store(wide(B) + wide(A) + wide(C), i, j, m);
        });
    });
}

// R(i,q,j) = base + SUM(k in S1: flow(i,P10(q)) * -(H(i,34,P10(q)) rec(i,P10(q)))), added.
void hFlow34(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
             const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<4, 15, 13> x(b, roles);
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<4, 15, 13>::run(t, [&](Pos<4> i, Pos<15> q, Pos<13> j) {
            const Pos<14> y = P10(q);
            const float sum = sumOver<1>(t, [&](Pos<1> k, double acc) {
                return acc + flow(f, i, y, k, j) * -(H(f, i, e34, y, k, j) * wide(f.rec(i, y, k, j)));
            });
            x.store(wide(sum), i, q, j);
        });
    });
}

// R(i,j) = base + SUM(k in S1: W(i) bas(i,34) rec(i,34) flow(i,34)).
void w34Flow(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
             const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<4, 13> x(b, roles);
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> i, Pos<13> j) {
            x.store(wide(w34Sum(t, x.f, i, e34, j, [&](Pos<1> k) { return flow(x.f, i, e34, k, j); })), i, j);
        });
    });
}

// R(i,j,m) = base + SUM(k in S1: W(i) bas(i,34) rec(i,34) mar(i,34,m)).
void w34Margins(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                const FlowRoles& roles, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<4, 13, 5> x(b, roles);
        const Pos<14> e34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<4, 13, 5>::run(t, [&](Pos<4> i, Pos<13> j, Pos<5> m) {
            x.store(wide(w34Sum(t, x.f, i, e34, j, [&](Pos<1> k) { return wide(x.f.mar(i, e34, k, j, m)); })), i, j, m);
        });
    });
}

// R(k,j,m) = SUM(p in S14: SUM(i in S4: pval rec mar)); with `negated` each term is
// subtracted and the element is the negated sum.
void pvalMargins(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                 const FlowRoles& roles, bool negated, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<1, 13, 5> x(b, roles);
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<1, 13, 5>::run(t, [&](Pos<1> k, Pos<13> j, Pos<5> m) {
            const float sum = sumOver<14>(t, [&](Pos<14> p, double a1) {
                return a1 + sumOver<4>(t, [&](Pos<4> i, double a2) {
                    const double term = wide(f.pval(i, p, k, j)) * wide(f.rec(i, p, k, j)) * wide(f.mar(i, p, k, j, m));
                    return negated ? a2 - term : a2 + term;
                });
            });
            x.store(negated ? -wide(sum) : wide(sum), k, j, m);
        });
    });
}

namespace {

// The G and H sums of gHMargins at one (k, j, m) for every S15 element q side by side
// (the lane, x = P10(q)): the factors of G and H of every row i are formed once, in
// form(); sum() returns the lanes' sums over S14 or over S15 of their S4 sums.
class MarginLanes {
public:
    explicit MarginLanes(const FlowRuns& f)
        : f_(f), every14_(static_cast<std::size_t>(f.n14)), g_(static_cast<std::size_t>(f.n4)),
          h_(static_cast<std::size_t>(f.n4)), outer_(f.lanes.size()), inner_(f.lanes.size())
    {
        std::iota(every14_.begin(), every14_.end(), 0);
    }
    void form(int32_t k, int32_t j)
    {
        k_ = k;
        j_ = j;
        for (int32_t i = 0; i < f_.n4; ++i) {
            g_[static_cast<std::size_t>(i)].formG(f_, i, k, j);
            h_[static_cast<std::size_t>(i)].formH(f_, i, k, j);
        }
    }
    // The sum of T1 (`h` false) or of T2 (`h` true) of every lane at margin m:
    //   T1: SUM(p in S14: SUM(i in S4: -(G(i,x,p) rec(i,p) mar(i,p,m))))
    //   T2: SUM(t in S15: SUM(i in S4: rec(i,y) * -H(i,x,y) * mar(i,y,m))), y = P10(t), added.
    const std::vector<float>& sum(bool h, int32_t m)
    {
        std::fill(outer_.begin(), outer_.end(), 0.0f);
        for (const int32_t y : h ? f_.xs : every14_) {
            std::fill(inner_.begin(), inner_.end(), 0.0f);
            for (int32_t i = 0; i < f_.n4; ++i) {
                const int64_t e = f_.at(i, k_, j_) + y * f_.s14;
                const double pv = wide(f_.pval[e]), rc = wide(f_.rec[e]), mr = wide(f_.mar[e + m * f_.s5]);
                const std::size_t row = static_cast<std::size_t>(i);
                if (h) {
                    addH(inner_.data(), h_[row], pv, rc, mr);
                } else {
                    subtractG(inner_.data(), g_[row], pv, rc, mr);
                }
            }
            addEach(outer_, inner_);
        }
        return outer_;
    }

private:
    const FlowRuns& f_;
    std::vector<int32_t> every14_;  // 0, 1, ..., n14 - 1
    std::vector<FactorPair> g_;
    std::vector<FactorPair> h_;
    int32_t k_ = 0, j_ = 0;
    std::vector<float> outer_, inner_;
};

// The domestic and import sums of weightedMarginSum of every lane q (x = P10(q)) at (j, m),
// T3 and T4 (xs.size() long), read from the flat arrays: each lane's terms, steps and
// roundings are weightedMarginSum's.
void weightedMarginLanes(const FlowRuns& f, int32_t e34, int32_t j, int32_t m, std::vector<float>& T3,
                         std::vector<float>& T4)
{
    std::vector<float> inner3(f.xs.size()), inner4(f.xs.size());
    std::fill(T3.begin(), T3.end(), 0.0f);
    std::fill(T4.begin(), T4.end(), 0.0f);
    for (int32_t k = 0; k < f.n1; ++k) {
        std::fill(inner3.begin(), inner3.end(), 0.0f);
        std::fill(inner4.begin(), inner4.end(), 0.0f);
        for (int32_t i = 0; i < f.n4; ++i) {
            const int64_t o = f.at(i, k, j), at34 = o + e34 * f.s14;
            const double cb = wide(f.cb[i]), ca = wide(f.ca[i]);
            const double rec34 = wide(f.rec[at34]), mar34 = wide(f.mar[at34 + m * f.s5]);
            for (std::size_t q = 0; q < f.xs.size(); ++q) {
                const int32_t x = f.xs[q];
                const int64_t e = o + x * f.s14;
                const double bas = wide(f.bas[e]);
                inner3[q] = minus(inner3[q], bas * wide(f.dom[x]) * cb * wide(f.rec[e]) * wide(f.mar[e + m * f.s5]));
                inner4[q] = minus(inner4[q], bas * wide(f.imp[x]) * ca * rec34 * mar34);
            }
        }
        addEach(T3, inner3);
        addEach(T4, inner4);
    }
}

}  // namespace

// R(q,j,m) = (((T2 + T1) + T3) + T4) + base, i summed innermost: T1 over (S1, S14, S4) of
// -(G(i,P10(q),p) rec mar), T2 over (S1, S15, S4) of rec(i,P10(t)) * -H(i,P10(q),P10(t)) *
// mar, added; T3 and T4 the domestic and import sums of weightedMargins. T1 and T2 of every
// q at one (j, m) are summed side by side (MarginLanes), and so are T3 and T4
// (weightedMarginLanes).
void gHMargins(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
               const FlowRoles& roles, Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
            const Bound<15, 13, 5> x(b, roles);
            const Map10 P10 = b.map<10, 15, 14>();
            const Pos<14> e34 = b.fixed<14, 34>();
            if (!b.ok()) return;
            const FlowRuns f(t, x.f, P10);
            MarginLanes lanes(f);
            std::vector<float> T1(f.lanes.size()), T2(f.lanes.size()), T3(f.xs.size()), T4(f.xs.size());
            Nest<13, 5>::run(t, [&](Pos<13> j, Pos<5> m) {
                std::fill(T1.begin(), T1.end(), 0.0f);
                std::fill(T2.begin(), T2.end(), 0.0f);
                for (int32_t k = 0; k < f.n1; ++k) {
                    lanes.form(k, j.v - 1);
                    addEach(T1, lanes.sum(false, m.v - 1));
                    addEach(T2, lanes.sum(true, m.v - 1));
                }
                weightedMarginLanes(f, e34.v - 1, j.v - 1, m.v - 1, T3, T4);
                forEach<15>(t, [&](Pos<15> q) {
                    const std::size_t lane = static_cast<std::size_t>(q.v - 1);
                    x.store(wide(T2[lane]) + wide(T1[lane]) + wide(T3[lane]) + wide(T4[lane]), q, j, m);
                });
            });
        });
    });
}

// R(i,q,j) = base + SUM(k in S1: -(bas(i,P10(q)) w v rec(i,y) flow(i,y))).
void weightedFlow(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                  const FlowRoles& roles, bool imports, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<4, 15, 13> x(b, roles);
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = imports ? b.fixed<14, 34>() : Pos<14>{34};
        if (!b.ok()) return;
        const Flows& f = x.f;
        Nest<4, 15, 13>::run(t, [&](Pos<4> i, Pos<15> q, Pos<13> j) {
            const float sum = sumOver<1>(t, [&](Pos<1> k, double acc) {
                return acc - weightedFlowTerm(f, imports, i, P10(q), e34, k, j,
                                              [&](Pos<4> u, Pos<14> y) { return flow(f, u, y, k, j); });
            });
            x.store(wide(sum), i, q, j);
        });
    });
}

// R(q,j,m) = base + SUM(k in S1: SUM(i in S4: -(bas(i,P10(q)) w v rec(i,y) mar(i,y,m)))).
void weightedMargins(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                     const FlowRoles& roles, bool imports, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const Bound<15, 13, 5> x(b, roles);
        const Map10 P10 = b.map<10, 15, 14>();
        const Pos<14> e34 = imports ? b.fixed<14, 34>() : Pos<14>{34};
        if (!b.ok()) return;
        Nest<15, 13, 5>::run(t, [&](Pos<15> q, Pos<13> j, Pos<5> m) {
            x.store(wide(weightedMarginSum(t, x.f, imports, P10(q), e34, j, m)), q, j, m);
        });
    });
}

}  // namespace secondgroup
