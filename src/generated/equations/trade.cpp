// The generated terms of the trade equation E_trd (97, one row per (i, r), i in set 15,
// r in set 13, i fastest): deltax, p0a and amarg_i, the three margin variables as one
// family, x5a and the two flow diagonals. i' is the row's i in set 14 (map10), 34 the
// fixed import element of set 14.
#include <algorithm>
#include <array>
#include <vector>

#include "generated/equations/equations.h"
#include "generated/equations/margins.h"
#include "generated/shared/widelanes.h"

namespace generated::equations {

namespace {

constexpr int32_t kTrade = 97;

// -(B x DOM) - B x IMP: a basic flow taken from domestic and imported sources alike.
double negatedBoth(float b, float dom, float imp) { return -(D(b) * D(dom)) - D(b) * D(imp); }

// The coefficient numbers of the p0a and amarg_i terms, in their argument order.
constexpr std::array<int16_t, 30> kP0aCoefficients{1,   2,   3,   13,  14,  15,  31,  32,  33,  35,
                                                   36,  37,  42,  45,  48,  120, 128, 129, 295, 296,
                                                   303, 304, 315, 316, 317, 350, 374, 375, 386, 461};
constexpr std::array<int16_t, 29> kAmargCoefficients{1,   2,   3,   7,   8,   9,   31,  32,  33,  35,
                                                     36,  37,  42,  45,  48,  120, 128, 129, 295, 296,
                                                     303, 304, 315, 316, 317, 350, 386, 410, 411};

// A flow priced at a source j from its leading products (see MarginCoefs::Lead), which do
// not depend on j: first x PVAL(j) + second x PVAL(j), PVAL(j) widened.
double pricedAt(const MarginCoefs::Lead& lead, double pval) { return lead.first * pval + lead.second * pval; }

// The leading products of bothSourcesAt: B DOM kA CP and B IMP kA CP.
MarginCoefs::Lead bothSourcesLead(const MarginCoefs& m, int f, Pos<4> c, Pos<14> ip, Pos<1> s, Pos<13> r)
{
    const IndustryFamily& g = m.ind[static_cast<std::size_t>(f)];
    return {D(g.BAS(c, ip, s, r)) * D(m.DOM(ip)) * D(g.kA(c)) * D(g.CP(c, s, r)),
            D(g.BAS(c, ip, s, r)) * D(m.IMP(ip)) * D(g.kA(c)) * D(g.CP(c, s, r))};
}

// The row's flow of commodity c from source i' into the industry family f (0: BAS1, 1:
// BAS2), priced at source j, both sources together: (B DOM kA CP PVAL(j) + B IMP kA CP PVAL(j)).
double bothSourcesAt(const MarginCoefs& m, int f, Pos<4> c, Pos<14> ip, Pos<1> s, Pos<13> r, Pos<14> j)
{
    return pricedAt(bothSourcesLead(m, f, c, ip, s, r), D(m.ind[static_cast<std::size_t>(f)].PVAL(c, j, s, r)));
}

// The leading products of bothSourcesAt3: B3 DOM k33 C315 and B3 IMP k33 C315.
MarginCoefs::Lead bothSourcesLead3(const MarginCoefs& m, Pos<4> c, Pos<14> ip, Pos<13> r)
{
    return {D(m.BAS3(c, ip, r)) * D(m.DOM(ip)) * D(m.k33(c)) * D(m.C315(c, r)),
            D(m.BAS3(c, ip, r)) * D(m.IMP(ip)) * D(m.k33(c)) * D(m.C315(c, r))};
}

// The commodity family's counterpart: (B3 DOM k33 C315 PVAL3A(j) + B3 IMP k33 C315 PVAL3A(j)).
double bothSourcesAt3(const MarginCoefs& m, Pos<4> c, Pos<14> ip, Pos<13> r, Pos<14> j)
{
    return pricedAt(bothSourcesLead3(m, c, ip, r), D(m.PVAL3A(c, j, r)));
}

// The leading products of sourcedPartial: -B DOM kA CQ and B DOM kB CQ.
MarginCoefs::Lead sourcedLead(const MarginCoefs& m, int f, Pos<4> c, Pos<14> ip, Pos<1> s, Pos<13> r)
{
    const IndustryFamily& g = m.ind[static_cast<std::size_t>(f)];
    return {-D(g.BAS(c, ip, s, r)) * D(m.DOM(ip)) * D(g.kA(c)) * D(g.CQ(c, s, r)),
            D(g.BAS(c, ip, s, r)) * D(m.DOM(ip)) * D(g.kB(c)) * D(g.CQ(c, s, r))};
}

// The stored partial of a source shift in family f at source k: -(-P1 + P2), P1 with kA
// and P2 with kB, both on the domestic flow.
float sourcedPartial(const MarginCoefs& m, int f, Pos<4> c, Pos<14> ip, Pos<1> s, Pos<13> r, Pos<14> k)
{
    return F(-pricedAt(sourcedLead(m, f, c, ip, s, r), D(m.ind[static_cast<std::size_t>(f)].PVAL(c, k, s, r))));
}

// The leading products of sourcedPartial3: -B3 DOM k33 C316 and B3 DOM k37 C316.
MarginCoefs::Lead sourcedLead3(const MarginCoefs& m, Pos<4> c, Pos<14> ip, Pos<13> r)
{
    return {-D(m.BAS3(c, ip, r)) * D(m.DOM(ip)) * D(m.k33(c)) * D(m.C316(c, r)),
            D(m.BAS3(c, ip, r)) * D(m.DOM(ip)) * D(m.k37(c)) * D(m.C316(c, r))};
}

// The commodity family's stored partial W at a source k from its leading products (those
// of sourcedLead3), PVAL3A(c, k, r) and C386(c, k, r) widened: -[(-P1 + P2) x C386(k)].
float sourcedPartial3(const MarginCoefs::Lead& lead, double pval, double c386)
{
    return F(-(pricedAt(lead, pval) * c386));
}

// The leading products of one row (i', r) for every commodity c and, in the industry
// families, every s of set 1, formed once for the row's sums over the sources. Each
// accessor gives them for c = 1, 2, ... side by side. One object serves every row of a
// pass, so that the rows allocate nothing.
class RowLeads {
public:
    // The leads of row (i', r), in place of the previous row's.
    void form(const FormulaTables& t, const MarginCoefs& m, Pos<14> ip, Pos<13> r)
    {
        commodities_ = t.size(4);
        industries_ = t.size(1);
        for (auto* v : {&both_, &sourced_, &both3_, &sourced3_}) v->clear();
        shared3_.clear();
        forEach<4>(t, [&](Pos<4> c) {
            both3_.push_back(bothSourcesLead3(m, c, ip, r));
            sourced3_.push_back(sourcedLead3(m, c, ip, r));
            shared3_.push_back(negatedBoth(m.BAS3(c, ip, r), m.DOM(ip), m.IMP(ip)) * D(m.ALPHA(c, r)) *
                               D(m.C315(c, r)));
        });
        for (int g : {0, 1}) {
            forElements<4, 1>(t, [&](Pos<4> c, Pos<1> s) {
                both_.push_back(bothSourcesLead(m, g, c, ip, s, r));
                sourced_.push_back(sourcedLead(m, g, c, ip, s, r));
            });
        }
    }
    const MarginCoefs::Lead* both(int g, Pos<1> s) const { return &both_[at(g, s)]; }
    const MarginCoefs::Lead* sourced(int g, Pos<1> s) const { return &sourced_[at(g, s)]; }
    const MarginCoefs::Lead* both3() const { return both3_.data(); }
    const MarginCoefs::Lead* sourced3() const { return sourced3_.data(); }
    // The leading products of block 1's shared term: (-(B3 DOM) - B3 IMP) ALPHA C315.
    const double* shared3() const { return shared3_.data(); }

private:
    std::size_t at(int g, Pos<1> s) const
    {
        return static_cast<std::size_t>((g * industries_ + s.v - 1) * commodities_);
    }
    int32_t commodities_ = 0, industries_ = 0;
    std::vector<MarginCoefs::Lead> both_, sourced_, both3_, sourced3_;
    std::vector<double> shared3_;
};

// The operands of p0a's blocks 1 and 3 at one buyer region r, for a list of sources j
// (every source of set 14, or map10 of set 15): the lanes are the components (c, j), the
// source's place q in the list fastest, so that a commodity's leads hold along its lanes.
// They depend on the region alone: the rows of one region (the row's i fastest) share them,
// so they are held widened, and each flow's BAS + TAX summed (in double, as every term sums it).
class SourceLanes {
public:
    explicit SourceLanes(const FormulaTables& t)
        : n4_(static_cast<std::size_t>(t.size(4))), n1_(static_cast<std::size_t>(t.size(1)))
    {
    }

    // The operands at region r for `sources`, unless they are those already held.
    void gather(const MarginCoefs& m, const std::vector<Pos<14>>& sources, Pos<13> r)
    {
        if (r.v == region_) return;
        region_ = r.v;
        nq_ = sources.size();
        for (auto* v : {&pval, &cr, &basTax}) v->resize(at(2, 0, 0));
        for (auto* v : {&pval3, &c386, &basTax3}) v->resize(at(n4_));
        for (auto* v : {&second, &first, &values}) v->resize(at(n4_));
        for (std::size_t c = 0; c < n4_; ++c) {
            const Pos<4> cp{static_cast<int32_t>(c) + 1};
            for (std::size_t q = 0; q < nq_; ++q) {
                const Pos<14> j = sources[q];
                for (std::size_t g = 0; g < 2; ++g) {
                    const IndustryFamily& h = m.ind[g];
                    for (std::size_t s = 0; s < n1_; ++s) {
                        const Pos<1> sp{static_cast<int32_t>(s) + 1};
                        const std::size_t l = at(g, s, c) + q;
                        pval[l] = D(h.PVAL(cp, j, sp, r));
                        cr[l] = D(h.CR(cp, j, sp, r));
                        basTax[l] = D(h.BAS(cp, j, sp, r)) + D(h.TAX(cp, j, sp, r));
                    }
                }
                const std::size_t l = at(c) + q;
                pval3[l] = D(m.PVAL3A(cp, j, r));
                c386[l] = D(m.C386(cp, j, r));
                basTax3[l] = D(m.BAS3(cp, j, r)) + D(m.TAX3(cp, j, r));
            }
        }
    }
    // The first lane of commodity c in family g and industry s, and in the commodity family.
    std::size_t at(std::size_t g, std::size_t s, std::size_t c) const { return ((g * n1_ + s) * n4_ + c) * nq_; }
    std::size_t at(std::size_t c) const { return c * nq_; }
    std::size_t commodities() const { return n4_; }
    std::size_t industries() const { return n1_; }
    std::size_t sources() const { return nq_; }

    std::vector<double> pval, cr, basTax;      // industry families, over (g, s, c, q)
    std::vector<double> pval3, c386, basTax3;  // commodity family, over (c, q)
    std::vector<float> second, first, values;    // the sums of each family and the values, over (c, q)

private:
    std::size_t n4_, n1_, nq_ = 0;
    int32_t region_ = 0;
};

// The sums over s of p0a's blocks 1 and 3 at every lane of x in each industry family: the
// second family's into x.second, the first's into x.first, each pass rounded. Block 1 (with
// the row's flow leads): U = (BAS + TAX) x G + U, G = -(the flow priced at PVAL) x CR
// rounded; block 3, a source shift (with the sourced leads): V = CR x Fp x (BAS + TAX) + V,
// Fp = -(the shift priced at PVAL) rounded.
template <bool Shift>
void familySums(SourceLanes& x, const RowLeads& lead)
{
    std::fill(x.second.begin(), x.second.end(), 0.0f);
    std::fill(x.first.begin(), x.first.end(), 0.0f);
    const std::size_t nq = x.sources();
    for (std::size_t s = 0; s < x.industries(); ++s) {
        const Pos<1> sp{static_cast<int32_t>(s) + 1};
        for (const int g : {1, 0}) {
            const MarginCoefs::Lead* leads = Shift ? lead.sourced(g, sp) : lead.both(g, sp);
            for (std::size_t c = 0; c < x.commodities(); ++c) {
                const double a = leads[c].first;
                const double b = leads[c].second;
                const std::size_t o = x.at(static_cast<std::size_t>(g), s, c);
                const double* pval = &x.pval[o];
                const double* cr = &x.cr[o];
                const double* basTax = &x.basTax[o];
                float* sum = &(g == 1 ? x.second : x.first)[x.at(c)];
                for (std::size_t q = 0; q < nq; ++q) {
                    const double priced = -(a * pval[q] + b * pval[q]);
                    sum[q] = Shift ? F(cr[q] * D(F(priced)) * basTax[q] + D(sum[q]))
                                   : F(basTax[q] * D(F(priced * cr[q])) + D(sum[q]));
                }
            }
        }
    }
}

// Block 1's value at every lane of x (every source): the two families' sums plus the
// commodity family's terms, -shared - H.
void spreadValues(SourceLanes& x, const RowLeads& lead)
{
    familySums<false>(x, lead);
    for (std::size_t c = 0; c < x.commodities(); ++c) {
        const double a = lead.both3()[c].first;
        const double b = lead.both3()[c].second;
        const double shareLead = lead.shared3()[c];
        const std::size_t o = x.at(c);
        for (std::size_t q = 0; q < x.sources(); ++q) {
            const std::size_t l = o + q;
            const double basTax = x.basTax3[l];
            const float H = F((a * x.pval3[l] + b * x.pval3[l]) * x.c386[l] * basTax);
            const double shared = shareLead * x.pval3[l] * x.c386[l] * basTax;
            x.values[l] = F(-shared - D(H) + D(x.second[l]) + D(x.first[l]));
        }
    }
}

// Block 3's value at every lane of x (the sources map10(k)): the two families' shifts plus
// the commodity family's, (BAS3 + TAX3) x W.
void sourcedValues(SourceLanes& x, const RowLeads& lead)
{
    familySums<true>(x, lead);
    for (std::size_t c = 0; c < x.commodities(); ++c) {
        const MarginCoefs::Lead lead3 = lead.sourced3()[c];
        const std::size_t o = x.at(c);
        for (std::size_t q = 0; q < x.sources(); ++q) {
            const std::size_t l = o + q;
            const float W = sourcedPartial3(lead3, x.pval3[l], x.c386[l]);
            x.values[l] = F(x.basTax3[l] * D(W) + D(x.second[l]) + D(x.first[l]));
        }
    }
}

// Puts the values of x in the order of the block: by source, each source's commodities.
void putValues(RowEntries& e, const SourceLanes& x, const std::vector<Pos<14>>& sources, const Var<4, 14>& p0a)
{
    for (std::size_t q = 0; q < x.sources(); ++q) {
        // A source's commodities are consecutive columns: p0a's first index is the fastest.
        e.putRun(&x.values[x.at(0) + q], static_cast<std::ptrdiff_t>(x.at(1)), static_cast<int32_t>(x.commodities()),
                 p0a(Pos<4>{1}, sources[q]));
    }
}

}  // namespace

void s00654(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00654", 56, kTrade, "deltax", "E_trd", 5, false};
    runSubmatrix<15, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS3 = b.coef<4, 14, 13>(1);
        const Coef<14> DOM = b.coef<14>(2);
        const Coef<14> IMP = b.coef<14>(3);
        const Coef<4, 13> C00414 = b.coef<4, 13>(4);
        const Coef<4, 15, 13> C00422 = b.coef<4, 15, 13>(5);
        const Map10 map10 = b.map<10, 15, 14>();
        const FormulaTables& t = p.tables;
        const Var<4> deltax{t};
        return [=, &t](RowEntries& e, Pos<15> i, Pos<13> r) {
            const Pos<14> ip = map10(i);
            e.block(1);
            forEach<4>(t, [&](Pos<4> c) {
                e.put(F(D(C00422(c, i, r)) - negatedBoth(BAS3(c, ip, r), DOM(ip), IMP(ip)) * D(C00414(c, r))),
                      deltax(c));
            });
        };
    });
}

void s00655(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00655", 65, kTrade, "p0a", "E_trd", 30, true};
    runSubmatrix<15, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const MarginCoefs m = bindMargins(b, kP0aCoefficients);
        const Coef<4, 15, 13> C00374 = b.coef<4, 15, 13>(27);
        const Coef<4, 15, 13> C00375 = b.coef<4, 15, 13>(28);
        const Coef<15, 13, 5> C00461 = b.coef<15, 13, 5>(30);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t, spread = SourceLanes(t), shifted = SourceLanes(t), lead = RowLeads(),
                every = std::vector<Pos<14>>(), mapped = std::vector<Pos<14>>()](RowEntries& e, Pos<15> i,
                                                                                  Pos<13> r) mutable {
            const Pos<14> ip = map10(i);
            const auto basTax3 = [&](Pos<4> c, Pos<14> j) { return D(m.BAS3(c, j, r)) + D(m.TAX3(c, j, r)); };
            lead.form(t, m, ip, r);
            // The sources of blocks 1 and 3, listed at the first row (the map is bound by then).
            if (every.empty()) forEach<14>(t, [&](Pos<14> j) { every.push_back(j); });
            if (mapped.empty()) forEach<15>(t, [&](Pos<15> k) { mapped.push_back(map10(k)); });
            spread.gather(m, every, r);
            shifted.gather(m, mapped, r);
            e.block(1);
            runLanes([&] { spreadValues(spread, lead); });
            putValues(e, spread, every, p0a);
            e.block(2);
            const Pos<14> rp = map10(map14(r));
            forEach<5>(t, [&](Pos<5> k) { e.put(C00461(i, r, k), p0a(map3(k), rp)); });
            e.block(3);
            runLanes([&] { sourcedValues(shifted, lead); });
            putValues(e, shifted, mapped, p0a);
            e.block(4);
            forEach<4>(t, [&](Pos<4> c) {
                e.put(F(D(C00374(c, i, r)) - D(m.BAS3(c, ip, r)) * D(m.DOM(ip)) * D(m.k37(c)) *
                                                 D(m.C386(c, ip, r)) * basTax3(c, ip)),
                      p0a(c, ip));
            });
            e.block(5);
            forEach<4>(t, [&](Pos<4> c) {
                e.put(F(D(C00375(c, i, r)) - D(m.BAS3(c, ip, r)) * D(m.IMP(ip)) * D(m.k33(c)) *
                                                 D(m.C386(c, s34, r)) * basTax3(c, s34)),
                      p0a(c, s34));
            });
        };
    });
}

namespace {

// The margin terms of a1marg_ij and a2marg_ij (industry family f) over (set 14, set 13,
// set 5): block 1 the flows priced at every source j, block 2 the source shifts at k' with
// the stored partial D = P1 - P2, blocks 3 and 4 the stored elements at i' and at 34.
// Arguments: BAS, MAR, kA, kB, PVAL, IS_DOM, IS_IMP, CP, CQ, CR, the two stored elements.
void industryMargins(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                     int16_t family, Status& errmes)
{
    runSubmatrix<15, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const std::array<int16_t, 10> first{1, 7, 31, 35, 42, 128, 129, 295, 296, 317};
        const std::array<int16_t, 10> second{2, 8, 32, 36, 45, 128, 129, 303, 304, 350};
        const MarginCoefs m = bindMargins(b, family == 0 ? first : second);
        const IndustryFamily& g = m.ind[static_cast<std::size_t>(family)];
        const Coef<15, 13, 5> atSource = b.coef<15, 13, 5>(11);
        const Coef<15, 13, 5> atImport = b.coef<15, 13, 5>(12);
        const Map10 map10 = b.map<10, 15, 14>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<14, 13, 5> v{t};
        return [=, &t](RowEntries& e, Pos<15> i, Pos<13> r) {
            const Pos<14> ip = map10(i);
            e.block(1);
            forEach<5>(t, [&](Pos<5> k) {
                forEach<14>(t, [&](Pos<14> j) {
                    float outer = 0.0f;
                    forEach<1>(t, [&](Pos<1> s) {
                        float inner = 0.0f;
                        forEach<4>(t, [&](Pos<4> c) {
                            inner = F(D(inner) - bothSourcesAt(m, family, c, ip, s, r, j) * D(g.CR(c, j, s, r)) *
                                                     D(g.MAR(c, j, s, r, k)));
                        });
                        outer = F(D(outer) + D(inner));
                    });
                    e.put(outer, v(j, r, k));
                });
            });
            e.block(2);
            forEach<5>(t, [&](Pos<5> k) {
                forEach<15>(t, [&](Pos<15> u) {
                    const Pos<14> kp = map10(u);
                    float outer = 0.0f;
                    forEach<1>(t, [&](Pos<1> s) {
                        float inner = 0.0f;
                        forEach<4>(t, [&](Pos<4> c) {
                            const double P1 = D(g.BAS(c, ip, s, r)) * D(m.DOM(ip)) * D(g.kA(c)) * D(g.CQ(c, s, r)) *
                                              D(g.PVAL(c, kp, s, r));
                            const double P2 = D(g.BAS(c, ip, s, r)) * D(m.DOM(ip)) * D(g.kB(c)) * D(g.CQ(c, s, r)) *
                                              D(g.PVAL(c, kp, s, r));
                            const float Dp = F(P1 - P2);
                            inner = F(D(inner) + D(Dp) * D(g.CR(c, kp, s, r)) * D(g.MAR(c, kp, s, r, k)));
                        });
                        outer = F(D(outer) + D(inner));
                    });
                    e.put(outer, v(kp, r, k));
                });
            });
            e.block(3);
            forEach<5>(t, [&](Pos<5> k) { e.put(atSource(i, r, k), v(ip, r, k)); });
            e.block(4);
            forEach<5>(t, [&](Pos<5> k) { e.put(atImport(i, r, k), v(s34, r, k)); });
        };
    });
}

}  // namespace

void s00656(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    industryMargins(p, smnd, args, {"S00656", 70, kTrade, "a1marg_ij", "E_trd", 12, true}, 0, errmes);
}

void s00657(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    industryMargins(p, smnd, args, {"S00657", 71, kTrade, "a2marg_ij", "E_trd", 12, true}, 1, errmes);
}

void s00658(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00658", 72, kTrade, "a3marg_i", "E_trd", 13, true};
    runSubmatrix<15, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const std::array<int16_t, 11> numbers{3, 9, 33, 37, 48, 120, 128, 129, 315, 316, 386};
        const MarginCoefs m = bindMargins(b, numbers);
        const Coef<15, 13, 5> C00408 = b.coef<15, 13, 5>(12);
        const Coef<15, 13, 5> C00409 = b.coef<15, 13, 5>(13);
        const Map10 map10 = b.map<10, 15, 14>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<14, 13, 5> a3marg{t};
        return [=, &t](RowEntries& e, Pos<15> i, Pos<13> r) {
            const Pos<14> ip = map10(i);
            e.block(1);
            forEach<5>(t, [&](Pos<5> k) {
                forEach<14>(t, [&](Pos<14> j) {
                    float first = 0.0f;
                    forEach<4>(t, [&](Pos<4> c) {
                        first = F(D(first) + (D(m.BAS3(c, ip, r)) * D(m.DOM(ip)) + D(m.BAS3(c, ip, r)) * D(m.IMP(ip))) *
                                                 D(m.ALPHA(c, r)) * D(m.C315(c, r)) * D(m.PVAL3A(c, j, r)) *
                                                 D(m.C386(c, j, r)) * D(m.MAR3(c, j, r, k)));
                    });
                    float second = 0.0f;
                    forEach<4>(t, [&](Pos<4> c) {
                        second = F(D(second) -
                                   bothSourcesAt3(m, c, ip, r, j) * D(m.C386(c, j, r)) * D(m.MAR3(c, j, r, k)));
                    });
                    e.put(F(D(second) + D(first)), a3marg(j, r, k));
                });
            });
            e.block(2);
            forEach<5>(t, [&](Pos<5> k) {
                forEach<15>(t, [&](Pos<15> u) {
                    const Pos<14> kp = map10(u);
                    float sum = 0.0f;
                    forEach<4>(t, [&](Pos<4> c) {
                        const double P1 = D(m.BAS3(c, ip, r)) * D(m.DOM(ip)) * D(m.k33(c)) * D(m.C316(c, r)) *
                                          D(m.PVAL3A(c, kp, r));
                        const double P2 = D(m.BAS3(c, ip, r)) * D(m.DOM(ip)) * D(m.k37(c)) * D(m.C316(c, r)) *
                                          D(m.PVAL3A(c, kp, r));
                        const float Dp = F((P1 - P2) * D(m.C386(c, kp, r)));
                        sum = F(D(sum) + D(Dp) * D(m.MAR3(c, kp, r, k)));
                    });
                    e.put(sum, a3marg(kp, r, k));
                });
            });
            e.block(3);
            forEach<5>(t, [&](Pos<5> k) { e.put(C00408(i, r, k), a3marg(ip, r, k)); });
            e.block(4);
            forEach<5>(t, [&](Pos<5> k) { e.put(C00409(i, r, k), a3marg(s34, r, k)); });
        };
    });
}

void s00659(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00659", 76, kTrade, "amarg_i", "E_trd", 29, true};
    runSubmatrix<15, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const MarginCoefs m = bindMargins(b, kAmargCoefficients);
        const Coef<15, 13, 5> C00410 = b.coef<15, 13, 5>(28);
        const Coef<15, 13, 5> C00411 = b.coef<15, 13, 5>(29);
        const Map10 map10 = b.map<10, 15, 14>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<14, 13, 5> amarg{t};
        return [=, &t](RowEntries& e, Pos<15> i, Pos<13> r) {
            const Pos<14> ip = map10(i);
            // Sum over s of the sums over c of term(g, c, s), each level rounded.
            const auto familySum = [&](int g, auto term) {
                float outer = 0.0f;
                forEach<1>(t, [&](Pos<1> s) {
                    float inner = 0.0f;
                    forEach<4>(t, [&](Pos<4> c) { inner = term(g, c, s, inner); });
                    outer = F(D(inner) + D(outer));
                });
                return outer;
            };
            e.block(1);
            forEach<5>(t, [&](Pos<5> k) {
                forEach<14>(t, [&](Pos<14> j) {
                    float P3 = 0.0f;
                    forEach<4>(t, [&](Pos<4> c) {
                        P3 = F(D(P3) - negatedBoth(m.BAS3(c, ip, r), m.DOM(ip), m.IMP(ip)) * D(m.ALPHA(c, r)) *
                                           D(m.C315(c, r)) * D(m.PVAL3A(c, j, r)) * D(m.C386(c, j, r)) *
                                           D(m.MAR3(c, j, r, k)));
                    });
                    float Q3 = 0.0f;
                    forEach<4>(t, [&](Pos<4> c) {
                        Q3 = F(D(Q3) - bothSourcesAt3(m, c, ip, r, j) * D(m.C386(c, j, r)) * D(m.MAR3(c, j, r, k)));
                    });
                    const auto flow = [&](int g, Pos<4> c, Pos<1> s, float acc) {
                        const IndustryFamily& h = m.ind[static_cast<std::size_t>(g)];
                        return F(D(acc) - bothSourcesAt(m, g, c, ip, s, r, j) * D(h.CR(c, j, s, r)) *
                                              D(h.MAR(c, j, s, r, k)));
                    };
                    const float Q2 = familySum(1, flow);
                    const float Q1 = familySum(0, flow);
                    e.put(F(D(Q3) + D(P3) + D(Q2) + D(Q1)), amarg(j, r, k));
                });
            });
            e.block(2);
            forEach<5>(t, [&](Pos<5> k) {
                forEach<15>(t, [&](Pos<15> u) {
                    const Pos<14> kp = map10(u);
                    float E3 = 0.0f;
                    forEach<4>(t, [&](Pos<4> c) {
                        const float W =
                            sourcedPartial3(sourcedLead3(m, c, ip, r), D(m.PVAL3A(c, kp, r)), D(m.C386(c, kp, r)));
                        E3 = F(D(m.MAR3(c, kp, r, k)) * D(W) + D(E3));
                    });
                    const auto shift = [&](int g, Pos<4> c, Pos<1> s, float acc) {
                        const IndustryFamily& h = m.ind[static_cast<std::size_t>(g)];
                        const float Fp = sourcedPartial(m, g, c, ip, s, r, kp);
                        return F(D(h.CR(c, kp, s, r)) * D(Fp) * D(h.MAR(c, kp, s, r, k)) + D(acc));
                    };
                    const float E2 = familySum(1, shift);
                    const float E1 = familySum(0, shift);
                    e.put(F(D(E2) + D(E3) + D(E1)), amarg(kp, r, k));
                });
            });
            e.block(3);
            forEach<5>(t, [&](Pos<5> k) { e.put(C00410(i, r, k), amarg(ip, r, k)); });
            e.block(4);
            forEach<5>(t, [&](Pos<5> k) { e.put(C00411(i, r, k), amarg(s34, r, k)); });
        };
    });
}

void s00660(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00660", 90, kTrade, "x5a", "E_trd", 1, false};
    runSubmatrix<15, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS5 = b.coef<4, 14, 13>(1);
        const Map10 map10 = b.map<10, 15, 14>();
        const FormulaTables& t = p.tables;
        const Var<4, 14, 13> x5a{t};
        return [=, &t](RowEntries& e, Pos<15> i, Pos<13> r) {
            const Pos<14> ip = map10(i);
            e.block(1);
            forEach<4>(t, [&](Pos<4> c) { e.put(F(-D(BAS5(c, ip, r))), x5a(c, ip, r)); });
        };
    });
}

void s00661(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<15, 13>(p, smnd, args, {"S00661", 151, kTrade, "psflo", "E_trd", 2, false}, errmes);
}

void s00662(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<15, 13>(p, smnd, args, {"S00662", 159, kTrade, "xsflo", "E_trd", 2, false}, errmes);
}

}  // namespace generated::equations
