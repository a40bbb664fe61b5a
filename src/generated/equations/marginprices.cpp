// The margin-price term in groups of buyer lanes: each value is formed as the scalar terms
// of MarginCoefs form it, double precision from left to right, every temporary and every
// pass of every sum rounded to 4 bytes. The products that do not depend on the source are
// formed once per industry and group, left to right as the term forms them. The two
// industry families' sums of one kind run in the same pass over the sources: their chains
// of roundings then overlap. The kernel is compiled for AVX2 and, in groups of eight lanes
// with a last group of four where the buyers leave one, for AVX-512 (shared/widelanes.h).
#include "generated/equations/marginprices.h"

namespace generated::equations {

namespace {

std::size_t from0(int32_t position) { return static_cast<std::size_t>(position - 1); }

}  // namespace

MarginPrices::MarginPrices(const MarginCoefs& m, const FormulaTables& t, Pos<14> s34, const Map10& map10)
    : m_(m),
      n13_(static_cast<std::size_t>(t.size(13))),
      L_(Lanes(n13_).size()),
      n4_(static_cast<std::size_t>(t.size(4))),
      n1_(static_cast<std::size_t>(t.size(1))),
      n14_(static_cast<std::size_t>(t.size(14))),
      n15_(static_cast<std::size_t>(t.size(15))),
      s34_(from0(s34.v)),
      map10_(map10),
      every_(n14_),
      tables_(n4_ * static_cast<std::size_t>(t.size(5))),
      bas_(fi(2, 0)),
      bas3_(L_),
      values_(L_)
{
    for (std::size_t s = 0; s < n14_; ++s) every_[s] = sAt(s);
}

const MarginPrices::Table& MarginPrices::table(Pos<4> c, Pos<5> u)
{
    Table& x = tables_[from0(c.v) + n4_ * from0(u.v)];
    if (x.ready) return x;
    for (auto* v : {&x.pval, &x.cr, &x.mar}) v->resize(fis(2, 0, 0));
    for (auto* v : {&x.cp, &x.cq}) v->resize(fi(2, 0));
    for (auto* v : {&x.pval3, &x.c386, &x.mar3}) v->resize(sAt(n14_));
    for (auto* v : {&x.c315, &x.c316, &x.c387}) v->resize(L_);
    const MarginCoefs& m = m_;
    for (std::size_t l = 0; l < L_; ++l) {
        const Pos<13> t = buyer(l);
        for (std::size_t f = 0; f < 2; ++f) {
            const IndustryFamily& g = m.ind[f];
            for (std::size_t i = 0; i < n1_; ++i) {
                const Pos<1> ip{static_cast<int32_t>(i) + 1};
                x.cp[fi(f, i) + l] = g.CP(c, ip, t);
                x.cq[fi(f, i) + l] = g.CQ(c, ip, t);
                for (std::size_t s = 0; s < n14_; ++s) {
                    const Pos<14> sp{static_cast<int32_t>(s) + 1};
                    x.pval[fis(f, i, s) + l] = g.PVAL(c, sp, ip, t);
                    x.cr[fis(f, i, s) + l] = g.CR(c, sp, ip, t);
                    x.mar[fis(f, i, s) + l] = g.MAR(c, sp, ip, t, u);
                }
            }
        }
        for (std::size_t s = 0; s < n14_; ++s) {
            const Pos<14> sp{static_cast<int32_t>(s) + 1};
            x.pval3[sAt(s) + l] = m.PVAL3A(c, sp, t);
            x.c386[sAt(s) + l] = m.C386(c, sp, t);
            x.mar3[sAt(s) + l] = m.MAR3(c, sp, t, u);
        }
        x.c315[l] = m.C315(c, t);
        x.c316[l] = m.C316(c, t);
        x.c387[l] = m.C387(c, t, u);
    }
    x.ready = true;
    return x;
}

void MarginPrices::gatherFlows(Pos<4> c, Pos<14> d)
{
    for (std::size_t l = 0; l < L_; ++l) {
        const Pos<13> t = buyer(l);
        for (std::size_t f = 0; f < 2; ++f) {
            for (std::size_t i = 0; i < n1_; ++i) {
                bas_[fi(f, i) + l] = m_.ind[f].BAS(c, d, Pos<1>{static_cast<int32_t>(i) + 1}, t);
            }
        }
        bas3_[l] = m_.BAS3(c, d, t);
    }
}

// Produced: (BAS x DOM x kA x CP x PVAL(s) + T) x CR(s) x MAR(s), T = BAS x IMP x kA x CP x
// PVAL(s) rounded, over every source s. Sourced: (BAS x DOM x kB x CQ x PVAL(s) + T) x CR(s) x
// MAR(s), T = -(BAS x DOM x kA x CQ x PVAL(s)) rounded, over the sources map10(q).
template <bool Sourced, std::size_t W>
void MarginPrices::familySums(const Table& x, const RowFactors& r, std::size_t o, LaneGroup<W> (&total)[2]) const
{
    using Group = LaneGroup<W>;
    const double wSecond = Sourced ? r.dom : r.imp;
    const std::vector<std::size_t>& sources = Sourced ? sourced_ : every_;
    const std::vector<float>& q = Sourced ? x.cq : x.cp;
    total[0] = total[1] = Group::zero();
    for (std::size_t i = 0; i < n1_; ++i) {
        Group first[2], second[2], inner[2];
        const float *pval[2], *cr[2], *mar[2];
        for (std::size_t f = 0; f < 2; ++f) {
            const Group bas = Group::widened(&bas_[fi(f, i) + o]);
            const Group qf = Group::widened(&q[fi(f, i) + o]);
            first[f] = bas * r.dom * (Sourced ? r.kB[f] : r.kA[f]) * qf;
            second[f] = bas * wSecond * r.kA[f] * qf;
            inner[f] = Group::zero();
            pval[f] = &x.pval[fis(f, i, 0) + o];
            cr[f] = &x.cr[fis(f, i, 0) + o];
            mar[f] = &x.mar[fis(f, i, 0) + o];
        }
        for (const std::size_t s : sources) {
            for (std::size_t f = 0; f < 2; ++f) {
                const Group pv = Group::widened(pval[f] + s);
                const Group part = second[f] * pv;
                const Group T = (Sourced ? -part : part).rounded();
                inner[f] = (inner[f] - (first[f] * pv + T) * Group::widened(cr[f] + s) * Group::widened(mar[f] + s))
                               .rounded();
            }
        }
        for (std::size_t f = 0; f < 2; ++f) total[f] = (total[f] + inner[f]).rounded();
    }
}

template <std::size_t W>
LaneGroup<W> MarginPrices::industrySum(const Table& x, std::size_t f, double w, double kw, std::size_t s,
                                       std::size_t o) const
{
    using Group = LaneGroup<W>;
    Group acc = Group::zero();
    for (std::size_t i = 0; i < n1_; ++i) {
        const std::size_t at = fis(f, i, s) + o;
        acc = (acc - Group::widened(&bas_[fi(f, i) + o]) * w * kw * Group::widened(&x.cr[at]) *
                         Group::widened(&x.mar[at]))
                  .rounded();
    }
    return acc;
}

template <bool Sourced, std::size_t W>
LaneGroup<W> MarginPrices::commoditySum(const Table& x, const std::vector<std::size_t>& offsets,
                                        const LaneGroup<W>& lead, const LaneGroup<W>& part, std::size_t o) const
{
    using Group = LaneGroup<W>;
    const float* pval = &x.pval3[o];
    const float* c386 = &x.c386[o];
    const float* mar3 = &x.mar3[o];
    Group acc = Group::zero();
    for (const std::size_t s : offsets) {
        const Group pv = Group::widened(pval + s);
        const Group T = (Sourced ? -(part * pv) : part * pv).rounded();
        acc = (acc - (lead * pv + T) * Group::widened(c386 + s) * Group::widened(mar3 + s)).rounded();
    }
    return acc;
}

template <std::size_t W>
void MarginPrices::compute(const Table& x, const RowFactors& r, std::size_t o)
{
    using Group = LaneGroup<W>;
    const Group B3 = Group::widened(&bas3_[o]);
    const Group c315 = Group::widened(&x.c315[o]);
    const Group c316 = Group::widened(&x.c316[o]);
    // S1: the commodity family's produced term over every source; S10: its sourced one.
    const Group S1 = commoditySum<false>(x, every_, B3 * r.dom * r.k33 * c315, B3 * r.imp * r.k33 * c315, o);
    const Group S10 = commoditySum<true>(x, sourced_, B3 * r.dom * r.k37 * c316, B3 * r.dom * r.k33 * c316, o);
    // The industry families: S3 and S2 produced, S4 and S7 sourced, S5 and S8 at the row's
    // own source, S6 and S9 at the imported one.
    Group produced[2], sourced[2];
    familySums<false>(x, r, o, produced);
    familySums<true>(x, r, o, sourced);
    const Group S5 = industrySum<W>(x, 0, r.dom, r.kB[0], r.d, o);
    const Group S6 = industrySum<W>(x, 0, r.imp, r.kA[0], s34_, o);
    const Group S8 = industrySum<W>(x, 1, r.dom, r.kB[1], r.d, o);
    const Group S9 = industrySum<W>(x, 1, r.imp, r.kA[1], s34_, o);
    const Group K = (S10 - B3 * r.dom * r.k37 * Group::widened(&x.c386[sAt(r.d) + o]) *
                               Group::widened(&x.mar3[sAt(r.d) + o]))
                        .rounded();
    const Group L = (-((-(B3 * r.dom) - B3 * r.imp) * Group::widened(&x.c387[o])) + S1 + produced[1] +
                     produced[0] + sourced[0] + S5 + S6 + sourced[1] + S8 + S9)
                        .rounded();
    (L + K - B3 * r.imp * r.k33 * Group::widened(&x.c386[sAt(s34_) + o]) * Group::widened(&x.mar3[sAt(s34_) + o]))
        .store(&values_[o]);
}

const float* MarginPrices::at(Pos<4> c, Pos<14> d, Pos<5> u)
{
    // The map is read at the first row: the binding has been checked by then.
    for (std::size_t q = sourced_.size(); q < n15_; ++q) {
        sourced_.push_back(sAt(from0(map10_(Pos<15>{static_cast<int32_t>(q) + 1}).v)));
    }
    const Table& x = table(c, u);
    gatherFlows(c, d);
    const MarginCoefs& m = m_;
    const RowFactors r{D(m.DOM(d)),
                       D(m.IMP(d)),
                       D(m.k33(c)),
                       D(m.k37(c)),
                       {D(m.ind[0].kA(c)), D(m.ind[1].kA(c))},
                       {D(m.ind[0].kB(c)), D(m.ind[1].kB(c))},
                       from0(d.v)};
    runLaneWidths([&](auto width) {
        eachLaneGroup<width>(L_, [&](auto group, std::size_t o) { compute<group>(x, r, o); });
    });
    return values_.data();
}

}  // namespace generated::equations
