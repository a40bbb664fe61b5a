// The product updates of the margin flows whose second factor is the margin's own price
// change, a long expression of sums over the sources: MAR1 and MAR2 (one routine over
// either industry family) and MAR3. The margin loop is innermost; the sums are formed
// once for each (c, s, i, r) and every element of its margins, as the formula is the same.
// Each forms the sums of several flow sources s side by side in lanes (lanes.h), four to
// a block, compiled for AVX2 too, or eight to a block compiled for AVX-512: for fixed
// (c, i, r) (MAR3: (c, r)) the sources' operands are widened once into flat arrays, and
// one pass over a set of sources forms every sum over it for all lanes, each sum on its
// own accumulator in its own order.
#include <algorithm>
#include <vector>

#include "generated/updates/industry.h"
#include "generated/updates/lanes.h"
#include "generated/shared/widelanes.h"

namespace generated::updates {

namespace {

// The operands the sums over the sources read, widened once for each (c, i, r) (MAR3:
// (c, r)) into flat arrays by source: its value PVAL, its share factor (C00317 or C00386),
// its basic flow, the flow with its tax and its price change p0a(c, k); by margin and
// source the margin flow and the margin changes (the family's own and amarg_i). Each
// array is padded to whole groups of lanes, the spare places repeating the last source as
// a group's spare lanes do, so that a group takes its own sources' operands in one
// contiguous read rather than gathering them again from the coefficients.
template <int W>
struct SourceOperands {
    struct Source {
        double PVAL, CR, BAS, flow, p0a;
    };
    struct Margin {
        double MAR, own, all;
    };
    std::size_t sources, padded, margins;
    std::vector<double> PVAL, CR, BAS, flow, p0a;  // by source
    std::vector<double> MAR, own, all;             // by margin, then source

    SourceOperands(int32_t sources, int32_t margins)
        : sources(static_cast<std::size_t>(sources)),
          padded((this->sources + W - 1) / W * W),
          margins(static_cast<std::size_t>(margins)), PVAL(padded), CR(padded), BAS(padded), flow(padded),
          p0a(padded), MAR(padded * this->margins), own(MAR.size()), all(MAR.size())
    {
    }
    // source(k) gives the operands of source k, marginOf(k, n) those of (k, n).
    template <class SourceOf, class MarginOf>
    void fill(SourceOf source, MarginOf marginOf)
    {
        for (std::size_t k = 0; k < padded; ++k) {
            const Pos<14> v{static_cast<int32_t>(std::min(k + 1, sources))};
            const Source x = source(v);
            PVAL[k] = x.PVAL, CR[k] = x.CR, BAS[k] = x.BAS, flow[k] = x.flow, p0a[k] = x.p0a;
            for (std::size_t n = 0; n < margins; ++n) {
                const Margin m = marginOf(v, Pos<5>{static_cast<int32_t>(n + 1)});
                MAR[at(k, n)] = m.MAR, own[at(k, n)] = m.own, all[at(k, n)] = m.all;
            }
        }
    }
    // The operands of source k and of (k, margin n), both from 0.
    Source source(std::size_t k) const { return {PVAL[k], CR[k], BAS[k], flow[k], p0a[k]}; }
    Margin margin(std::size_t k, std::size_t n) const { return {MAR[at(k, n)], own[at(k, n)], all[at(k, n)]}; }
    // The place of (source k, margin n), both from 0, in a by-margin array.
    std::size_t at(std::size_t k, std::size_t n) const { return n * padded + k; }
    // The lanes of group s in a by-source array, or in margin n's part of a by-margin one.
    DoubleLanes<W> lanes(const std::vector<double>& a, const LaneGroup<14, W>& s, std::size_t n = 0) const
    {
        return loadLanes<W>(&a[at(static_cast<std::size_t>(s[0].v - 1), n)]);
    }
};

// The leading factors of a(k) and bK(K) in one group of lanes, the same for every source:
// a(k) = (aDom x PVAL(k) + aImp x PVAL(k)) x CR(k), bK(K) = (-(bA x PVAL(K)) + bB x PVAL(K)) x CR(K).
template <int W>
struct SourceFactors {
    using Source = typename SourceOperands<W>::Source;
    DoubleLanes<W> aDom, aImp, bA, bB;

    DoubleLanes<W> a(const Source& x) const { return (aDom * x.PVAL + aImp * x.PVAL) * x.CR; }
    DoubleLanes<W> bK(const Source& x) const { return (-(bA * x.PVAL) + bB * x.PVAL) * x.CR; }
};

// Source k's terms in the sums over a set of sources with its factor p: each margin n's
// sum (F1 or F2) less p x MAR(k, n), and this source's sums over the margins (`own`,
// `all`, from zero) less p x MAR(k, n) times the margin's changes there.
template <int W>
void subtractMarginTerms(std::vector<FloatLanes<W>>& sums, const SourceOperands<W>& o, std::size_t k,
                         const DoubleLanes<W>& p, FloatLanes<W>& own, FloatLanes<W>& all)
{
    for (std::size_t n = 0; n < sums.size(); ++n) {
        const typename SourceOperands<W>::Margin m = o.margin(k, n);
        const DoubleLanes<W> pm = p * m.MAR;
        sums[n] = F(D(sums[n]) - pm);
        own = F(D(own) - pm * m.own);
        all = F(D(all) - pm * m.all);
    }
}

// The sums over the sources of every margin n in one group of lanes: F1 over every
// source, F2 over the sources of set 15, one accumulator for each margin.
template <int W>
struct MarginSums {
    std::vector<FloatLanes<W>> F1, F2;

    explicit MarginSums(int32_t margins) : F1(static_cast<std::size_t>(margins)), F2(F1.size()) {}
    void clearMargins()
    {
        std::fill(F1.begin(), F1.end(), FloatLanes<W>{});
        std::fill(F2.begin(), F2.end(), FloatLanes<W>{});
    }
};

// The factors of one group of lanes (a flow source s each) at fixed (c, i, r) that do not
// depend on the source k: those of a(k) and bK(K), and gD and gM.
template <int W>
struct LeadingFactors {
    DoubleLanes<W> Q, Dm, Im;
    SourceFactors<W> ab;
    DoubleLanes<W> gD, gM;

    LeadingFactors(const IndustryArrays& g, const SourceOperands<W>& o, const LaneGroup<14, W>& s, Pos<4> c, Pos<1> i,
                   Pos<13> r, Pos<14> s34)
        : Q(s.each([&](Pos<14> x) { return g.Q(c, x, r); })), Dm(s.each([&](Pos<14> x) { return g.DOM(x); })),
          Im(s.each([&](Pos<14> x) { return g.IMP(x); })),
          ab{((Q * Dm) * D(g.kA(c))) * D(g.CP(c, i, r)), ((Q * Im) * D(g.kA(c))) * D(g.CP(c, i, r)),
             ((Q * Dm) * D(g.kA(c))) * D(g.CQ(c, i, r)), ((Q * Dm) * D(g.kB(c))) * D(g.CQ(c, i, r))},
          gD(((Q * Dm) * D(g.kB(c))) * o.lanes(o.CR, s)),
          gM(((Q * Im) * D(g.kA(c))) * D(g.CR(c, s34, i, r)))
    {
    }
};

// The sums over the sources of one group of lanes: over every source k S1, S3, F1 for each
// margin, S6 and S10; over the sources of set 15 S2, F2 for each margin, S5, S7 and S11.
// Each sum keeps its own accumulator and order; one pass over a set of sources forms them
// all, reading each operand once for every lane.
template <int W>
struct MarginSourceSums : MarginSums<W> {
    using MarginSums<W>::F1, MarginSums<W>::F2;
    FloatLanes<W> S1{}, S2{}, S3{}, S5{}, S6{}, S7{}, S10{}, S11{};

    using MarginSums<W>::MarginSums;
    // Every sum back to zero, for the next group of lanes.
    void clear()
    {
        S1 = S2 = S3 = S5 = S6 = S7 = S10 = S11 = FloatLanes<W>{};
        this->clearMargins();
    }

    void overSources(const SourceOperands<W>& o, const LeadingFactors<W>& f)
    {
        for (std::size_t k = 0; k < o.sources; ++k) {
            const typename SourceOperands<W>::Source x = o.source(k);
            const DoubleLanes<W> ak = f.ab.a(x);
            S1 = F(D(S1) - ak * x.BAS);
            S3 = F(D(S3) - (ak * x.flow) * x.p0a);
            // This source's sums over the margins of its margin changes, for S6 and S10.
            FloatLanes<W> H6{}, H10{};
            subtractMarginTerms(F1, o, k, ak, H6, H10);
            S6 = F(D(H6) + D(S6));
            S10 = F(D(H10) + D(S10));
        }
    }
    void overSubset(const SourceOperands<W>& o, const LeadingFactors<W>& f, const Map10& m10, int32_t subset)
    {
        const std::size_t margins = F2.size();
        for (int32_t q = 1; q <= subset; ++q) {
            const std::size_t K = static_cast<std::size_t>(m10(Pos<15>{q}).v - 1);
            const typename SourceOperands<W>::Source x = o.source(K);
            const DoubleLanes<W> bk = f.ab.bK(x);
            S2 = F(D(S2) - bk * x.BAS);
            const FloatLanes<W> e = F(-bk);
            S5 = F((x.flow * D(e)) * x.p0a + D(S5));
            FloatLanes<W> H7{}, H11{};
            for (std::size_t n = 0; n < margins; ++n) {
                const typename SourceOperands<W>::Margin m = o.margin(K, n);
                const DoubleLanes<W> bm = bk * m.MAR;
                F2[n] = F(D(F2[n]) - bm);
                const FloatLanes<W> em = F(-bm);
                H7 = F(m.own * D(em) + D(H7));
                H11 = F(m.all * D(em) + D(H11));
            }
            S7 = F(D(H7) + D(S7));
            S11 = F(D(H11) + D(S11));
        }
    }
};

// The sums over the margins of the margin changes at the flow's own source s and at the
// imported one: of the family's own changes (atS, at34) and of amarg_i (allS, all34).
template <int W>
struct ChangeSums {
    // Margin n's flow at s and at the imported source, each times its factor.
    struct Flows {
        DoubleLanes<W> atS, at34;
    };
    FloatLanes<W> atS{}, at34{}, allS{}, all34{};

    // Adds margin n's terms, gD x MAR(s) and gM x MAR(s34) times the changes there, and
    // gives those two products.
    Flows add(const SourceOperands<W>& o, const LaneGroup<14, W>& s, std::size_t n, Pos<14> s34,
              const DoubleLanes<W>& gD, const DoubleLanes<W>& gM)
    {
        const std::size_t k34 = o.at(static_cast<std::size_t>(s34.v - 1), n);
        const Flows m{gD * o.lanes(o.MAR, s, n), gM * o.MAR[k34]};
        atS = F(D(atS) - m.atS * o.lanes(o.own, s, n));
        at34 = F(D(at34) - m.at34 * o.own[k34]);
        allS = F(D(allS) - m.atS * o.lanes(o.all, s, n));
        all34 = F(D(all34) - m.at34 * o.all[k34]);
        return m;
    }
    // For every margin n in order: adds its terms, then term(n, its place from 0, its flows)
    // forms the caller's own sum.
    template <class Term>
    void overMargins(const SourceOperands<W>& o, const LaneGroup<14, W>& s, Pos<14> s34, const DoubleLanes<W>& gD,
                     const DoubleLanes<W>& gM, Term term)
    {
        for (std::size_t n = 0; n < o.margins; ++n) term(Pos<5>{static_cast<int32_t>(n + 1)}, n, add(o, s, n, s34, gD, gM));
    }
};

// The maps and the imported source both kinds of margin update take.
struct MarginMaps {
    Map3 m3;
    Map14 m14;
    Map10 m10;
    Pos<14> s34;

    explicit MarginMaps(Binder& b)
        : m3(b.map<3, 5, 4>()), m14(b.map<14, 13, 15>()), m10(b.map<10, 15, 14>()), s34(b.fixed<14, 34>())
    {
    }
};

// Every sum over the sources of one group of lanes, from zero: those over all the sources
// in one pass, then those over the sources of set 15 (`subset` of them, through map 10).
template <int W, class Sums, class Factors>
void formSums(Sums& S, const SourceOperands<W>& o, const Factors& f, const Map10& m10, int32_t subset)
{
    S.clear();
    S.overSources(o, f);
    S.overSubset(o, f, m10, subset);
}

// MAR1 or MAR2 (the family f names) in groups of W lanes.
template <int W>
void industryMarginsIn(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes)
{
    const FormulaTables& t = step.tables;
    runUpdate<4, 14, 1, 13, 5>(step, args, f, errmes, [&](Binder& b, const Coef<4, 14, 1, 13, 5>&,
                                                           const Coef<4, 14, 1, 13, 5>& U) {
        const IndustryArrays g(b, true);
        const MarginMaps maps(b);
        if (!b.ok()) return;
        const int32_t margins = t.size(5);
        SourceOperands<W> o(t.size(14), margins);
        MarginSourceSums<W> S(margins);
        forElements<4, 1, 13>(t, [&](Pos<4> c, Pos<1> i, Pos<13> r) {
            const Pos<14> R = maps.m10(maps.m14(r));
            o.fill(
                [&](Pos<14> k) {
                    return typename SourceOperands<W>::Source{D(g.PVAL(c, k, i, r)), D(g.CR(c, k, i, r)),
                                                              D(g.BAS(c, k, i, r)),
                                                              D(g.BAS(c, k, i, r)) + D(g.TAX(c, k, i, r)),
                                                              D(g.p0a(c, k))};
                },
                [&](Pos<14> k, Pos<5> n) {
                    return typename SourceOperands<W>::Margin{D(g.MAR(c, k, i, r, n)), D(g.amargOwn(k, r, n)),
                                                              D(g.amarg(k, r, n))};
                });
            forLaneGroups<14, W>(t, [&](const LaneGroup<14, W>& s) {
                const LeadingFactors<W> lf(g, o, s, c, i, r, maps.s34);
                const DoubleLanes<W> &Q = lf.Q, &Dm = lf.Dm, &Im = lf.Im, &gD = lf.gD, &gM = lf.gM;
                formSums(S, o, lf, maps.m10, t.size(15));
                // The sums over the margins at the flow's own source s and at the imported one:
                // S4, and those of the margin changes.
                FloatLanes<W> S4{};
                ChangeSums<W> am;
                am.overMargins(o, s, maps.s34, gD, gM, [&](Pos<5> n, std::size_t at, const auto& m) {
                    S4 = F((((D(S.F2[at]) + D(S.F1[at])) - m.atS) - m.at34) * D(g.p0a(maps.m3(n), R)) + D(S4));
                });
                const DoubleLanes<W> basS = o.lanes(o.BAS, s);
                const DoubleLanes<W> flowS = o.lanes(o.flow, s);
                const DoubleLanes<W> p0aS = o.lanes(o.p0a, s);
                for (int32_t v = 1; v <= margins; ++v) {
                    const Pos<5> m{v};
                    const std::size_t at = static_cast<std::size_t>(v - 1);
                    const FloatLanes<W> W1 = F(((((-(Q * Dm)) - (Q * Im)) * D(g.demand(i, r)) +
                                              (((D(S.S2) + D(S.S1)) - gD * basS) - gM * D(g.BAS(c, maps.s34, i, r))) *
                                                  D(g.deltax(c))) +
                                             D(S.S3) + D(S4)) +
                                            D(S.S5));
                    const FloatLanes<W> W2 = F((((((D(W1) - (gD * flowS) * p0aS) - (gM * o.flow[static_cast<std::size_t>(maps.s34.v - 1)]) * D(g.p0a(c, maps.s34))) +
                                               D(S.S6)) +
                                              D(S.S7) + D(am.atS)) +
                                             D(am.at34)) -
                                            o.lanes(o.own, s, at) * 1.0);
                    const FloatLanes<W> change =
                        F((pct(D(g.p0a(maps.m3(m), R))) -
                           pct(((((D(W2) + D(S.S10)) + D(S.S11)) + D(am.allS)) + D(am.all34)) -
                               o.lanes(o.all, s, at) * 1.0)) *
                          o.lanes(o.MAR, s, at));
                    for (int l = 0; l < s.used; ++l) U(c, s[l], i, r, m) = change[l];
                }
            });
        });
    });
}

void industryMargins(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes)
{
    runLaneWidths([&](auto width) { industryMarginsIn<decltype(width)::value>(step, args, f, errmes); });
}

// The arrays of MAR3 in the order its procedure takes them.
struct CommodityMargins {
    Coef<4, 14, 13> BAS3;
    Coef<4, 14, 13, 5> MAR3;
    Coef<4, 14, 13> TAX3;
    Coef<4> k33, k37;
    Coef<4, 14, 13> PVAL;
    Coef<4, 13> ALPHA;
    Coef<14> DOM, IMP;
    Coef<4, 14, 13> Q;
    Coef<4, 13> C315, C316;
    Coef<4, 14, 13> C386;
    Coef<4, 13, 5> C387;
    Coef<4, 13> C414;
    Coef<4, 14, 13> C417;
    Coef<13> luxexp, qhous;
    Coef<4> deltax;
    Coef<4, 14> p0a;
    Coef<14, 13, 5> a3marg, amarg;

    explicit CommodityMargins(Binder& b)
        : BAS3(b.coef<4, 14, 13>(1)), MAR3(b.coef<4, 14, 13, 5>(2)), TAX3(b.coef<4, 14, 13>(3)), k33(b.coef<4>(4)),
          k37(b.coef<4>(5)), PVAL(b.coef<4, 14, 13>(6)), ALPHA(b.coef<4, 13>(7)), DOM(b.coef<14>(8)),
          IMP(b.coef<14>(9)), Q(b.coef<4, 14, 13>(10)), C315(b.coef<4, 13>(11)), C316(b.coef<4, 13>(12)),
          C386(b.coef<4, 14, 13>(13)), C387(b.coef<4, 13, 5>(14)), C414(b.coef<4, 13>(15)),
          C417(b.coef<4, 14, 13>(16)), luxexp(b.coef<13>(17)), qhous(b.coef<13>(18)), deltax(b.coef<4>(19)),
          p0a(b.coef<4, 14>(20)), a3marg(b.coef<14, 13, 5>(21)), amarg(b.coef<14, 13, 5>(22))
    {
    }
};

// The factors of one group of lanes (a flow source s each) at fixed (c, r) that do not
// depend on the source k: h, the leading factors of a(k), bK(K) and q(k), and gD and gM.
template <int W>
struct CommodityFactors {
    DoubleLanes<W> Q, Dm, Im, h;
    SourceFactors<W> ab;
    DoubleLanes<W> hA, gD, gM;

    CommodityFactors(const CommodityMargins& g, const SourceOperands<W>& o, const LaneGroup<14, W>& s, Pos<4> c,
                     Pos<13> r, Pos<14> s34)
        : Q(s.each([&](Pos<14> x) { return g.Q(c, x, r); })), Dm(s.each([&](Pos<14> x) { return g.DOM(x); })),
          Im(s.each([&](Pos<14> x) { return g.IMP(x); })), h((-(Q * Dm)) - (Q * Im)),
          ab{((Q * Dm) * D(g.k33(c))) * D(g.C315(c, r)), ((Q * Im) * D(g.k33(c))) * D(g.C315(c, r)),
             ((Q * Dm) * D(g.k33(c))) * D(g.C316(c, r)), ((Q * Dm) * D(g.k37(c))) * D(g.C316(c, r))},
          hA((h * D(g.ALPHA(c, r))) * D(g.C315(c, r))),
          gD(((Q * Dm) * D(g.k37(c))) * o.lanes(o.CR, s)),
          gM(((Q * Im) * D(g.k33(c))) * D(g.C386(c, s34, r)))
    {
    }
};

// The sums over the sources of MAR3 for one group of lanes: over every source k S1, F1 for
// each margin, S4 and S8; over the sources of set 15 F2 for each margin, S3, S5 and S9.
// Each sum keeps its own accumulator and order.
template <int W>
struct CommoditySourceSums : MarginSums<W> {
    using MarginSums<W>::F1, MarginSums<W>::F2;
    FloatLanes<W> S1{}, S3{}, S4{}, S5{}, S8{}, S9{};

    using MarginSums<W>::MarginSums;
    // Every sum back to zero, for the next group of lanes.
    void clear()
    {
        S1 = S3 = S4 = S5 = S8 = S9 = FloatLanes<W>{};
        this->clearMargins();
    }

    void overSources(const SourceOperands<W>& o, const CommodityFactors<W>& f)
    {
        const std::size_t margins = F1.size();
        for (std::size_t k = 0; k < o.sources; ++k) {
            const typename SourceOperands<W>::Source x = o.source(k);
            const DoubleLanes<W> ak = f.ab.a(x);
            const DoubleLanes<W> qk = (f.hA * x.PVAL) * x.CR;
            const FloatLanes<W> e = F(ak * x.flow);
            S1 = F(((-(qk * x.flow)) - D(e)) * x.p0a + D(S1));
            FloatLanes<W> H4{}, H8{};
            for (std::size_t n = 0; n < margins; ++n) {
                const typename SourceOperands<W>::Margin m = o.margin(k, n);
                const DoubleLanes<W> am = ak * m.MAR;
                const DoubleLanes<W> qm = -(qk * m.MAR);
                F1[n] = F(D(F1[n]) - am);
                const FloatLanes<W> em = F(-am);
                H4 = F((qm + D(em)) * m.own + D(H4));
                H8 = F((qm + D(em)) * m.all + D(H8));
            }
            S4 = F(D(H4) + D(S4));
            S8 = F(D(H8) + D(S8));
        }
    }
    void overSubset(const SourceOperands<W>& o, const CommodityFactors<W>& f, const Map10& m10, int32_t subset)
    {
        for (int32_t q = 1; q <= subset; ++q) {
            const std::size_t K = static_cast<std::size_t>(m10(Pos<15>{q}).v - 1);
            const typename SourceOperands<W>::Source x = o.source(K);
            const DoubleLanes<W> bk = f.ab.bK(x);
            const FloatLanes<W> e = F(-(bk * x.flow));
            S3 = F(x.p0a * D(e) + D(S3));
            FloatLanes<W> H5{}, H9{};
            subtractMarginTerms(F2, o, K, bk, H5, H9);
            S5 = F(D(H5) + D(S5));
            S9 = F(D(H9) + D(S9));
        }
    }
};

// MAR3 in groups of W lanes.
template <int W>
void commodityMarginsIn(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes)
{
    const FormulaTables& t = step.tables;
    runUpdate<4, 14, 13, 5>(step, args, f, errmes, [&](Binder& b, const Coef<4, 14, 13, 5>&,
                                                        const Coef<4, 14, 13, 5>& U) {
        const CommodityMargins g(b);
        const MarginMaps maps(b);
        if (!b.ok()) return;
        const int32_t margins = t.size(5);
        SourceOperands<W> o(t.size(14), margins);
        CommoditySourceSums<W> S(margins);
        forElements<4, 13>(t, [&](Pos<4> c, Pos<13> r) {
            const Pos<14> R = maps.m10(maps.m14(r));
            o.fill(
                [&](Pos<14> k) {
                    return typename SourceOperands<W>::Source{D(g.PVAL(c, k, r)), D(g.C386(c, k, r)),
                                                              D(g.BAS3(c, k, r)),
                                                              D(g.BAS3(c, k, r)) + D(g.TAX3(c, k, r)),
                                                              D(g.p0a(c, k))};
                },
                [&](Pos<14> k, Pos<5> n) {
                    return typename SourceOperands<W>::Margin{D(g.MAR3(c, k, r, n)), D(g.a3marg(k, r, n)),
                                                              D(g.amarg(k, r, n))};
                });
            const double flow34 = o.flow[static_cast<std::size_t>(maps.s34.v - 1)];
            forLaneGroups<14, W>(t, [&](const LaneGroup<14, W>& s) {
                const CommodityFactors<W> lf(g, o, s, c, r, maps.s34);
                const DoubleLanes<W> &h = lf.h, &gD = lf.gD, &gM = lf.gM;
                formSums(S, o, lf, maps.m10, t.size(15));
                // The sums over the margins at the flow's own source s and at the imported
                // one: S2, and those of the margin changes a3marg_i and amarg_i.
                FloatLanes<W> S2{};
                ChangeSums<W> am;
                am.overMargins(o, s, maps.s34, gD, gM, [&](Pos<5> n, std::size_t at, const auto& m) {
                    const FloatLanes<W> e =
                        F((((-(h * D(g.C387(c, r, n))) + D(S.F1[at])) + D(S.F2[at])) - m.atS) - m.at34);
                    S2 = F(D(g.p0a(maps.m3(n), R)) * D(e) + D(S2));
                });
                const DoubleLanes<W> flowS = o.lanes(o.flow, s);
                const DoubleLanes<W> p0aS = o.lanes(o.p0a, s);
                for (int32_t v = 1; v <= margins; ++v) {
                    const Pos<5> m{v};
                    const std::size_t at = static_cast<std::size_t>(v - 1);
                    const FloatLanes<W> W1 =
                        F((((h * D(g.ALPHA(c, r))) * D(g.luxexp(r)) + (h * (1.0 - D(g.ALPHA(c, r)))) * D(g.qhous(r))) +
                           ((-(h * D(g.C414(c, r)))) + s.each([&](Pos<14> x) { return g.C417(c, x, r); })) *
                               D(g.deltax(c))) +
                          D(S.S1));
                    const FloatLanes<W> W2 =
                        F(((((((((((((D(W1) + D(S2)) + D(S.S3)) - (gD * flowS) * p0aS) - (gM * flow34) * D(g.p0a(c, maps.s34))) +
                                    D(S.S4)) +
                                   D(S.S5)) +
                                  D(am.atS)) +
                                 D(am.at34)) -
                                o.lanes(o.own, s, at) * 1.0) +
                               D(S.S8)) +
                              D(S.S9)) +
                             D(am.allS)) +
                          D(am.all34));
                    const FloatLanes<W> change =
                        F((pct(D(g.p0a(maps.m3(m), R))) - pct(D(W2) - o.lanes(o.all, s, at) * 1.0)) * o.lanes(o.MAR, s, at));
                    for (int l = 0; l < s.used; ++l) U(c, s[l], r, m) = change[l];
                }
            });
        });
    });
}

void commodityMargins(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes)
{
    runLaneWidths([&](auto width) { commodityMarginsIn<decltype(width)::value>(step, args, f, errmes); });
}

}  // namespace

void s01365(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    industryMargins(step, args, {"S01365", "MAR1", 7, 18, 2}, errmes);
}

void s01366(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    industryMargins(step, args, {"S01366", "MAR2", 8, 18, 2}, errmes);
}

void s01367(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    commodityMargins(step, args, {"S01367", "MAR3", 9, 23, 2}, errmes);
}

}  // namespace generated::updates
