// The margin-price term in lanes of buyers: each value is formed as the scalar terms of
// MarginCoefs form it, double precision from left to right, every temporary and every pass
// of every sum rounded to 4 bytes. The products that do not depend on the source are formed
// once per industry and lane, left to right as the term forms them. Every lane loop runs
// over the padded lanes, so that the compiler does them in vector operations.
#include "generated/equations/marginprices.h"

#include <numeric>

#include "generated/shared/widelanes.h"

namespace generated::equations {

namespace {

std::size_t from0(int32_t position) { return static_cast<std::size_t>(position - 1); }

// The sums S1 to S10 of one value (index n - 1 for Sn) in the scratch, one lane array each.
constexpr std::size_t kSums = 10;

}  // namespace

MarginPrices::MarginPrices(const MarginCoefs& m, const FormulaTables& t, Pos<14> s34, const Map10& map10)
    : m_(m),
      lanes_(static_cast<std::size_t>(t.size(13))),
      L_(lanes_.size()),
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
      first_(L_),
      second_(L_),
      p1_(L_),
      p2_(L_),
      s1_(L_),
      s2_(L_),
      b3_(L_),
      sums_(kSums * L_),
      inner_(L_),
      values_(L_)
{
    std::iota(every_.begin(), every_.end(), std::size_t{0});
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
template <bool Sourced>
void MarginPrices::familySum(const Table& x, std::size_t f, Pos<4> c, double dom, double imp, float* total)
{
    const IndustryFamily& g = m_.ind[f];
    const double kA = D(g.kA(c));
    const double kFirst = Sourced ? D(g.kB(c)) : kA;
    const double wSecond = Sourced ? dom : imp;
    const std::vector<std::size_t>& sources = Sourced ? sourced_ : every_;
    double* first = first_.data();
    double* second = second_.data();
    float* inner = inner_.data();
    std::fill(total, total + L_, 0.0f);
    for (std::size_t i = 0; i < n1_; ++i) {
        const float* bas = &bas_[fi(f, i)];
        const float* q = &(Sourced ? x.cq : x.cp)[fi(f, i)];
        for (std::size_t l = 0; l < L_; ++l) {
            first[l] = D(bas[l]) * dom * kFirst * D(q[l]);
            second[l] = D(bas[l]) * wSecond * kA * D(q[l]);
        }
        std::fill(inner, inner + L_, 0.0f);
        for (const std::size_t s : sources) {
            const float* pval = &x.pval[fis(f, i, s)];
            const float* cr = &x.cr[fis(f, i, s)];
            const float* mar = &x.mar[fis(f, i, s)];
            for (std::size_t l = 0; l < L_; ++l) {
                const double pv = D(pval[l]);
                const double part = second[l] * pv;
                const float T = F(Sourced ? -part : part);
                inner[l] = F(D(inner[l]) - (first[l] * pv + D(T)) * D(cr[l]) * D(mar[l]));
            }
        }
        for (std::size_t l = 0; l < L_; ++l) total[l] = F(D(total[l]) + D(inner[l]));
    }
}

void MarginPrices::industrySum(const Table& x, std::size_t f, double w, double kw, std::size_t s, float* acc) const
{
    std::fill(acc, acc + L_, 0.0f);
    for (std::size_t i = 0; i < n1_; ++i) {
        const float* bas = &bas_[fi(f, i)];
        const float* cr = &x.cr[fis(f, i, s)];
        const float* mar = &x.mar[fis(f, i, s)];
        for (std::size_t l = 0; l < L_; ++l) acc[l] = F(D(acc[l]) - D(bas[l]) * w * kw * D(cr[l]) * D(mar[l]));
    }
}

void MarginPrices::compute(const Table& x, Pos<4> c, Pos<14> d)
{
    const MarginCoefs& m = m_;
    const double dom = D(m.DOM(d));
    const double imp = D(m.IMP(d));
    const double k33 = D(m.k33(c));
    const double k37 = D(m.k37(c));
    double* B3 = b3_.data();
    double *p1 = p1_.data(), *p2 = p2_.data(), *s1 = s1_.data(), *s2 = s2_.data();
    const auto S = [&](std::size_t n) { return &sums_[(n - 1) * L_]; };
    for (std::size_t l = 0; l < L_; ++l) {
        B3[l] = D(bas3_[l]);
        p1[l] = B3[l] * dom * k33 * D(x.c315[l]);
        p2[l] = B3[l] * imp * k33 * D(x.c315[l]);
        s1[l] = B3[l] * dom * k37 * D(x.c316[l]);
        s2[l] = B3[l] * dom * k33 * D(x.c316[l]);
    }
    // S1: the commodity family's produced term over every source; S10: its sourced one.
    float* S1 = S(1);
    float* S10 = S(10);
    std::fill(S1, S1 + L_, 0.0f);
    std::fill(S10, S10 + L_, 0.0f);
    for (std::size_t s = 0; s < n14_; ++s) {
        const float* pval = &x.pval3[sAt(s)];
        const float* c386 = &x.c386[sAt(s)];
        const float* mar3 = &x.mar3[sAt(s)];
        for (std::size_t l = 0; l < L_; ++l) {
            const double pv = D(pval[l]);
            const float T = F(p2[l] * pv);
            S1[l] = F(D(S1[l]) - (p1[l] * pv + D(T)) * D(c386[l]) * D(mar3[l]));
        }
    }
    for (const std::size_t s : sourced_) {
        const float* pval = &x.pval3[sAt(s)];
        const float* c386 = &x.c386[sAt(s)];
        const float* mar3 = &x.mar3[sAt(s)];
        for (std::size_t l = 0; l < L_; ++l) {
            const double pv = D(pval[l]);
            const float T = F(-(s2[l] * pv));
            S10[l] = F(D(S10[l]) - (s1[l] * pv + D(T)) * D(c386[l]) * D(mar3[l]));
        }
    }
    // The industry families: S3 and S2 produced, S4 and S7 sourced, S5 and S8 at the row's
    // own source, S6 and S9 at the imported one.
    familySum<false>(x, 0, c, dom, imp, S(3));
    familySum<false>(x, 1, c, dom, imp, S(2));
    familySum<true>(x, 0, c, dom, imp, S(4));
    familySum<true>(x, 1, c, dom, imp, S(7));
    const std::size_t ds = from0(d.v);
    industrySum(x, 0, dom, D(m.ind[0].kB(c)), ds, S(5));
    industrySum(x, 0, imp, D(m.ind[0].kA(c)), s34_, S(6));
    industrySum(x, 1, dom, D(m.ind[1].kB(c)), ds, S(8));
    industrySum(x, 1, imp, D(m.ind[1].kA(c)), s34_, S(9));
    const float *S2 = S(2), *S3 = S(3), *S4 = S(4), *S5 = S(5), *S6 = S(6), *S7 = S(7), *S8 = S(8), *S9 = S(9);
    const float *c386d = &x.c386[sAt(ds)], *mar3d = &x.mar3[sAt(ds)];
    const float *c386i = &x.c386[sAt(s34_)], *mar3i = &x.mar3[sAt(s34_)];
    for (std::size_t l = 0; l < L_; ++l) {
        const float K = F(D(S10[l]) - B3[l] * dom * k37 * D(c386d[l]) * D(mar3d[l]));
        const float L = F(-((-(B3[l] * dom) - B3[l] * imp) * D(x.c387[l])) + D(S1[l]) + D(S2[l]) + D(S3[l]) +
                          D(S4[l]) + D(S5[l]) + D(S6[l]) + D(S7[l]) + D(S8[l]) + D(S9[l]));
        values_[l] = F(D(L) + D(K) - B3[l] * imp * k33 * D(c386i[l]) * D(mar3i[l]));
    }
}

const float* MarginPrices::at(Pos<4> c, Pos<14> d, Pos<5> u)
{
    // The map is read at the first row: the binding has been checked by then.
    for (std::size_t q = sourced_.size(); q < n15_; ++q) {
        sourced_.push_back(from0(map10_(Pos<15>{static_cast<int32_t>(q) + 1}).v));
    }
    const Table& x = table(c, u);
    gatherFlows(c, d);
    runLanes([&] { compute(x, c, d); });
    return values_.data();
}

}  // namespace generated::equations
