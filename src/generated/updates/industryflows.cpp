// The updates of the industry-indexed flows and their taxes: BAS1 and BAS2 (product kind)
// and TAX1 and TAX2 (explicit kind) form the same sums over the sources of the flow, by
// one routine over the arrays of either family.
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
    // The term of source k in SB and SE: (PVAL x C00317) x cost(k), its margins formed first.
    double sourceTerm(const FormulaTables& t, Pos<4> c, Pos<14> k, Pos<1> i, Pos<13> r) const
    {
        const float m = marg(t, c, k, i, r);
        return (D(PVAL(c, k, i, r)) * D(CR(c, k, i, r))) * cost(c, k, i, r, m);
    }

    // The sums over the sources, which do not depend on the flow's own source s: SB over
    // the sources of set 15 (through map 10), SE over all of set 14.
    struct SourceSums {
        float SB = 0.0f, SE = 0.0f;
    };
    SourceSums sourceSums(const FormulaTables& t, Pos<4> c, Pos<1> i, Pos<13> r) const
    {
        SourceSums sums;
        forEach<15>(t, [&](Pos<15> q) { sums.SB = F(D(sums.SB) - sourceTerm(t, c, m10(q), i, r)); });
        forEach<14>(t, [&](Pos<14> k) { sums.SE = F(D(sums.SE) - sourceTerm(t, c, k, i, r)); });
        return sums;
    }

    // The percentage change of the flow's price beyond p0a(c, s), before its division:
    // ((demand - ((-(cost(34) x CR(34))) + C00295 x SE) x C00031) x IS_IMP(s) + T.
    double priceChange(const FormulaTables& t, Pos<4> c, Pos<14> s, Pos<1> i, Pos<13> r, Pos<14> s34,
                       const SourceSums& sums) const
    {
        const float SA = marg(t, c, s, i, r);
        const float SB = sums.SB;
        const float SD = marg(t, c, s34, i, r);
        const float SE = sums.SE;
        const float T = F((D(xc(c, i, r)) - ((-(cost(c, s, i, r, SA) * D(CR(c, s, i, r)))) + D(CQ(c, i, r)) * D(SB)) *
                                                D(kB(c))) *
                          D(DOM(s)));
        return (D(demand(i, r)) - ((-(cost(c, s34, i, r, SD) * D(CR(c, s34, i, r)))) + D(CP(c, i, r)) * D(SE)) *
                                      D(kA(c))) *
                   D(IMP(s)) +
               D(T);
    }
};

// BAS1 (BAS2): (p0a(c, s) / 100 + priceChange / 100) x BAS; with `tax`, TAX1 (TAX2):
// (BAS x deltax(c) + (priceChange + p0a(c, s)) x TAX) / 100 + TAX.
void industryUpdate(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, bool tax, Status& errmes)
{
    runUpdate<4, 14, 1, 13>(step, args, f, errmes,
                            [&](Binder& b, const Coef<4, 14, 1, 13>& X, const Coef<4, 14, 1, 13>& U) {
                                const IndustryFlows g(b);
                                const Pos<14> s34 = b.fixed<14, 34>();
                                if (!b.ok()) return;
                                // The sums over the sources of each c, formed at the first s of
                                // every (i, r) and kept for the other sources.
                                std::vector<IndustryFlows::SourceSums> sums(
                                    static_cast<std::size_t>(step.tables.size(4)) + 1);
                                forElements<4, 14, 1, 13>(step.tables, [&](Pos<4> c, Pos<14> s, Pos<1> i, Pos<13> r) {
                                    if (s.v == 1) sums[static_cast<std::size_t>(c.v)] = g.sourceSums(step.tables, c, i, r);
                                    const double y =
                                        g.priceChange(step.tables, c, s, i, r, s34, sums[static_cast<std::size_t>(c.v)]);
                                    const double x = D(X(c, s, i, r));
                                    U(c, s, i, r) =
                                        tax ? F((D(g.BAS(c, s, i, r)) * D(g.deltax(c)) + (y + D(g.p0a(c, s))) * x) /
                                                    100.0 +
                                                x)
                                            : F((pct(D(g.p0a(c, s))) + pct(y)) * x);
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
