// The margin-price term of p0a in the market-clearing equations (block 2 of s00504 and of
// s00520): at the row's commodity c and source d, for margin u and every buyer t of set 13,
// the value
//   F(L + K - BAS3 x IMP x k33 x C386(34) x MAR3(34, u)),
//   K = F(S10 - BAS3 x DOM x k37 x C386(d) x MAR3(d, u)),
//   L = F(-((-(BAS3 x DOM) - BAS3 x IMP) x C387(u)) + S1 + S2 + ... + S9),
// with S1 and S10 the commodity family's sums over the sources of set 14 and of map10(set 15),
// S2, S3 (S7, S4) the two industry families' sums over the industries of their produced
// (sourced) sums over those sources, S5, S8 their sums of the domestic term and S6, S9 of
// the imported one (MarginCoefs documents each term), every pass of every sum rounded.
//
// The buyers do not depend on one another: they are the lanes (shared/lanes.h), each
// taking its own element's scalar sequence of operations. The operands that vary with the
// buyer are laid out once per (c, u) with the buyers innermost, in whole blocks of lanes.
// The lanes run in groups (lanegroup.h) of four, or of eight in the AVX-512 copy, each
// group's sums with their accumulators and factors held in registers for the whole sum.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "generated/equations/margins.h"
#include "generated/equations/lanegroup.h"

namespace generated::equations {

class MarginPrices {
public:
    MarginPrices(const MarginCoefs& m, const FormulaTables& t, Pos<14> s34, const Map10& map10);
    // The values at (c, d, u) for t = 1, 2, ..., n (the size of set 13).
    const float* at(Pos<4> c, Pos<14> d, Pos<5> u);

private:
    // The buyer-dependent operands of one (c, u), the lanes innermost: the lanes of an
    // operand over (f, i, s) start at fis(f, i, s), over (f, i) at fi(f, i), over s at sAt(s).
    struct Table {
        bool ready = false;
        std::vector<float> pval, cr, mar;       // over (f, i, s): PVAL, CR and MAR(u) of family f
        std::vector<float> cp, cq;              // over (f, i): CP and CQ
        std::vector<float> pval3, c386, mar3;   // over s: PVAL3A, C386 and MAR3(u)
        std::vector<float> c315, c316, c387;    // C315, C316 and C387(u)
    };
    // The row's factors that do not depend on the buyer.
    struct RowFactors {
        double dom, imp, k33, k37;
        double kA[2], kB[2];  // of each industry family
        std::size_t d;        // the row's source, from 0
    };

    std::size_t fis(std::size_t f, std::size_t i, std::size_t s) const { return ((f * n1_ + i) * n14_ + s) * L_; }
    std::size_t fi(std::size_t f, std::size_t i) const { return (f * n1_ + i) * L_; }
    std::size_t sAt(std::size_t s) const { return s * L_; }
    // The buyer of lane l (the padded lanes repeat the last buyer).
    Pos<13> buyer(std::size_t l) const { return Pos<13>{static_cast<int32_t>(std::min(l + 1, n13_))}; }

    const Table& table(Pos<4> c, Pos<5> u);
    // The row's buyer-dependent flows at source d: BAS of each family over (f, i), and BAS3.
    void gatherFlows(Pos<4> c, Pos<14> d);
    // The values of the group of W lanes from o on.
    template <std::size_t W>
    void compute(const Table& x, const RowFactors& r, std::size_t o);
    // The two industry families' sums over the industries of their produced (`Sourced`
    // false) or sourced sums over the sources, for the group from o, into total[f].
    template <bool Sourced, std::size_t W>
    void familySums(const Table& x, const RowFactors& r, std::size_t o, LaneGroup<W> (&total)[2]) const;
    // Family f's sum over the industries of BAS x w x k x CR(s) x MAR(s) at the source s.
    template <std::size_t W>
    LaneGroup<W> industrySum(const Table& x, std::size_t f, double w, double k, std::size_t s, std::size_t o) const;
    // The commodity family's sum over the sources at `offsets` of (lead x PVAL3A(s) + T) x
    // C386(s) x MAR3(s), T = part x PVAL3A(s) rounded (negated first when `Sourced`).
    template <bool Sourced, std::size_t W>
    LaneGroup<W> commoditySum(const Table& x, const std::vector<std::size_t>& offsets, const LaneGroup<W>& lead,
                              const LaneGroup<W>& part, std::size_t o) const;

    MarginCoefs m_;  // its own copy of the views: it outlives the binding
    std::size_t n13_;
    std::size_t L_;  // the lanes, padded to whole blocks (shared/lanes.h)
    std::size_t n4_, n1_, n14_, n15_;
    std::size_t s34_;                    // element 34 of set 14, from 0
    Map10 map10_;
    // The lane offsets sAt(s) of every source s of set 14 and of map10(q) for every q of set 15.
    std::vector<std::size_t> every_, sourced_;
    std::vector<Table> tables_;          // by (c, u), c fastest
    std::vector<float> bas_, bas3_;      // the row's flows, at fi(f, i) and at 0
    std::vector<float> values_;
};

}  // namespace generated::equations
