// The updates of the industry-indexed flows and their taxes: BAS1 and BAS2 (product kind)
// and TAX1 and TAX2 (explicit kind) form the same sums over the sources of the flow, by
// one routine over the arrays of either family. For each (c, i, r) every source's
// margins, cost and term are formed once, in flat arrays by source, and serve the sums
// over the sources and every flow source s: they are the values the formula forms there.
#include <algorithm>
#include <vector>

#include "generated/updates/industry.h"

namespace generated::updates {

namespace {

// A family's arrays with the maps its sums go through.
struct IndustryFlows : IndustryArrays {
    Map3 m3;
    Map14 m14;
    Map10 m10;

    explicit IndustryFlows(Binder& b)
        : IndustryArrays(b, false), m3(b.map<3, 5, 4>()), m14(b.map<14, 13, 15>()), m10(b.map<10, 15, 14>())
    {
    }

    // marg(k): the margins on source k, a partial sum over set 5.
    float marg(const FormulaTables& t, Pos<4> c, Pos<14> k, Pos<1> i, Pos<13> r) const
    {
        const Pos<14> R = m10(m14(r));
        float sum = 0.0f;
        forEach<5>(t, [&](Pos<5> n) {
            sum = F(D(sum) + ((D(p0a(m3(n), R)) + D(amargOwn(k, r, n))) + D(amarg(k, r, n))) * D(MAR(c, k, i, r, n)));
        });
        return sum;
    }
    // cost(k) with its margins `m` already formed.
    double cost(Pos<4> c, Pos<14> k, Pos<1> i, Pos<13> r, float m) const
    {
        return ((D(BAS(c, k, i, r)) + D(TAX(c, k, i, r))) * D(p0a(c, k)) + D(BAS(c, k, i, r)) * D(deltax(c))) + D(m);
    }
};

// What the flows of one (c, i, r) share: each source's cost and its term (PVAL x C00317)
// x cost(k) in SB and SE, by source; SB over the sources of set 15 (through map 10), SE
// over all of set 14.
struct SourceTerms {
    std::vector<double> cost, term;
    float SB = 0.0f, SE = 0.0f;

    explicit SourceTerms(int32_t sources) : cost(static_cast<std::size_t>(sources)), term(cost.size()) {}

    void form(const FormulaTables& t, const IndustryFlows& g, Pos<4> c, Pos<1> i, Pos<13> r)
    {
        for (int32_t v = 1; v <= t.size(14); ++v) {
            const Pos<14> k{v};
            const std::size_t at = static_cast<std::size_t>(v - 1);
            cost[at] = g.cost(c, k, i, r, g.marg(t, c, k, i, r));
            term[at] = (D(g.PVAL(c, k, i, r)) * D(g.CR(c, k, i, r))) * cost[at];
        }
        // The two sums in one pass, each on its own accumulator in its own order.
        SB = SE = 0.0f;
        const int32_t subset = t.size(15), sources = t.size(14);
        for (int32_t v = 1; v <= std::max(subset, sources); ++v) {
            if (v <= subset) SB = F(D(SB) - term[static_cast<std::size_t>(g.m10(Pos<15>{v}).v - 1)]);
            if (v <= sources) SE = F(D(SE) - term[static_cast<std::size_t>(v - 1)]);
        }
    }
    double costAt(Pos<14> k) const { return cost[static_cast<std::size_t>(k.v - 1)]; }
};

// BAS1 (BAS2): (p0a(c, s) / 100 + priceChange / 100) x BAS; with `tax`, TAX1 (TAX2):
// (BAS x deltax(c) + (priceChange + p0a(c, s)) x TAX) / 100 + TAX. The percentage change
// of the flow's price beyond p0a(c, s), before its division, is
// ((demand - ((-(cost(34) x CR(34))) + C00295 x SE) x C00031) x IS_IMP(s) + T, with
// T = (x1c - ((-(cost(s) x CR(s))) + C00296 x SB) x C00035) x IS_DOM(s) rounded.
void industryUpdate(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, bool tax, Status& errmes)
{
    const FormulaTables& t = step.tables;
    runUpdate<4, 14, 1, 13>(step, args, f, errmes, [&](Binder& b, const Coef<4, 14, 1, 13>& X, const Coef<4, 14, 1, 13>& U) {
        const IndustryFlows g(b);
        const Pos<14> s34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        SourceTerms terms(t.size(14));
        forElements<4, 1, 13>(t, [&](Pos<4> c, Pos<1> i, Pos<13> r) {
            terms.form(t, g, c, i, r);
            // The imported part, the same for every flow source s.
            const double imported =
                D(g.demand(i, r)) -
                ((-(terms.costAt(s34) * D(g.CR(c, s34, i, r)))) + D(g.CP(c, i, r)) * D(terms.SE)) * D(g.kA(c));
            forEach<14>(t, [&](Pos<14> s) {
                const float T = F((D(g.xc(c, i, r)) -
                                   ((-(terms.costAt(s) * D(g.CR(c, s, i, r)))) + D(g.CQ(c, i, r)) * D(terms.SB)) * D(g.kB(c))) *
                                  D(g.DOM(s)));
                const double y = imported * D(g.IMP(s)) + D(T);
                const double x = D(X(c, s, i, r));
                U(c, s, i, r) = tax ? F((D(g.BAS(c, s, i, r)) * D(g.deltax(c)) + (y + D(g.p0a(c, s))) * x) / 100.0 + x)
                                    : F((pct(D(g.p0a(c, s))) + pct(y)) * x);
            });
        });
    });
}

}  // namespace

void s01359(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    industryUpdate(step, args, {"S01359", "BAS1", 1, 18, 1}, false, errmes);
}

void s01360(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    industryUpdate(step, args, {"S01360", "BAS2", 2, 18, 1}, false, errmes);
}

void s01371(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    industryUpdate(step, args, {"S01371", "TAX1", 13, 18, 3, 'e'}, true, errmes);
}

void s01372(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    industryUpdate(step, args, {"S01372", "TAX2", 14, 18, 3, 'e'}, true, errmes);
}

}  // namespace generated::updates
