// The submatrices of the market-clearing equations E_mkt_clear_margins (65, one row per
// (j, r), j in set 5, r in set 15), E_mkt_clear_nomarg (66, j in set 6) and of E_x0impa
// (67, one row per (i, k), i in set 4, k in set 13). The twin terms of the first two
// equations are one routine each, over the row's set 5 through map3 or set 6 through
// map4; the margins twin has its further blocks.
#include <algorithm>
#include <vector>

#include "generated/equations/equations.h"
#include "generated/equations/marginprices.h"
#include "generated/shared/widelanes.h"

namespace generated::equations {

namespace {

constexpr int32_t kMargins = 65;
constexpr int32_t kNomarg = 66;
constexpr int32_t kImports = 67;

// The map of the row's first index into set 4: map3 from set 5, map4 from set 6.
template <int Small>
auto rowSource(Binder& b)
{
    if constexpr (Small == 5) {
        return b.map<3, 5, 4>();
    } else {
        return b.map<4, 6, 4>();
    }
}

constexpr bool isMargins(int Small) { return Small == 5; }

// -(B x DOM) - B x IMP: a basic flow taken from domestic and imported sources alike.
double negatedBoth(float b, float dom, float imp) { return -(D(b) * D(dom)) - D(b) * D(imp); }

// z over (set 1, set 13): block 1 the negated BAS1 flows of every component, block 2
// TINY + SALES at (map15(c), map13(r)), and in the margins twin block 3 C00462(j, r, c).
template <int Small>
void negatedBasZ(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f, Status& errmes)
{
    runSubmatrix<Small, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 1, 13> BAS1 = b.coef<4, 14, 1, 13>(1);
        const Coef<4, 15> SALES = b.coef<4, 15>(2);
        const Coef<14> DOM = b.coef<14>(3);
        const Coef<14> IMP = b.coef<14>(4);
        const Coef<> TINY = b.coef<>(5);
        Coef<1, 15, 5> C00462;
        if constexpr (isMargins(Small)) C00462 = b.coef<1, 15, 5>(6);
        const auto source = rowSource<Small>(b);
        const Map10 map10 = b.map<10, 15, 14>();
        const Map13 map13 = b.map<13, 15, 13>();
        const Map15 map15 = b.map<15, 4, 1>();
        const FormulaTables& t = p.tables;
        const Var<1, 13> z{t};
        return [=, &t](RowEntries& e, Pos<Small> c, Pos<15> r) {
            const Pos<4> a = source(c);
            const Pos<14> d = map10(r);
            const Pos<13> g = map13(r);
            e.block(1);
            forEach<13>(t, [&](Pos<13> tt) {
                forEach<1>(t, [&](Pos<1> j) { e.put(F(negatedBoth(BAS1(a, d, j, tt), DOM(d), IMP(d))), z(j, tt)); });
            });
            e.block(2);
            e.put(F(D(TINY()) + D(SALES(a, r))), z(map15(a), g));
            if constexpr (isMargins(Small)) {
                e.block(3);
                forEach<1>(t, [&](Pos<1> j) { e.put(C00462(j, r, c), z(j, g)); });
            }
        };
    });
}

// y over (set 1, set 13): the negated BAS2 flows, and in the margins twin C00468(j, r, c)
// at (j, map13(r)).
template <int Small>
void negatedBasY(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f, Status& errmes)
{
    runSubmatrix<Small, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 1, 13> BAS2 = b.coef<4, 14, 1, 13>(1);
        const Coef<14> DOM = b.coef<14>(2);
        const Coef<14> IMP = b.coef<14>(3);
        Coef<1, 15, 5> C00468;
        Map13 map13;
        if constexpr (isMargins(Small)) {
            C00468 = b.coef<1, 15, 5>(4);
            map13 = b.map<13, 15, 13>();
        }
        const auto source = rowSource<Small>(b);
        const Map10 map10 = b.map<10, 15, 14>();
        const FormulaTables& t = p.tables;
        const Var<1, 13> y{t};
        return [=, &t](RowEntries& e, Pos<Small> c, Pos<15> r) {
            const Pos<4> a = source(c);
            const Pos<14> d = map10(r);
            e.block(1);
            forEach<13>(t, [&](Pos<13> tt) {
                forEach<1>(t, [&](Pos<1> j) { e.put(F(negatedBoth(BAS2(a, d, j, tt), DOM(d), IMP(d))), y(j, tt)); });
            });
            if constexpr (isMargins(Small)) {
                e.block(2);
                forEach<1>(t, [&](Pos<1> j) { e.put(C00468(j, r, c), y(j, map13(r))); });
            }
        };
    });
}

// luxexp (share ALPHA_I) or qhous (share 1 - ALPHA_I) over set 13: the negated BAS3
// flows times the share, and in the margins twin C00476 (C00477) at map13(r).
template <int Small, bool Housing>
void negatedBasHousehold(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                         Status& errmes)
{
    runSubmatrix<Small, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS3 = b.coef<4, 14, 13>(1);
        const Coef<4, 13> ALPHA_I = b.coef<4, 13>(2);
        const Coef<14> DOM = b.coef<14>(3);
        const Coef<14> IMP = b.coef<14>(4);
        Coef<15, 5> C;
        Map13 map13;
        if constexpr (isMargins(Small)) {
            C = b.coef<15, 5>(5);
            map13 = b.map<13, 15, 13>();
        }
        const auto source = rowSource<Small>(b);
        const Map10 map10 = b.map<10, 15, 14>();
        const FormulaTables& t = p.tables;
        const Var<13> v{t};
        return [=, &t](RowEntries& e, Pos<Small> c, Pos<15> r) {
            const Pos<4> a = source(c);
            const Pos<14> d = map10(r);
            e.block(1);
            forEach<13>(t, [&](Pos<13> tt) {
                const double share = Housing ? 1.0 - D(ALPHA_I(a, tt)) : D(ALPHA_I(a, tt));
                e.put(F(negatedBoth(BAS3(a, d, tt), DOM(d), IMP(d)) * share), v(tt));
            });
            if constexpr (isMargins(Small)) {
                e.block(2);
                e.put(C(r, c), v(map13(r)));
            }
        };
    });
}

// x4r over (set 4, set 15): -BAS4(c, r) at (c, r), and in the margins twin -MAR4(a, r, j)
// at every (a, r).
template <int Small>
void negatedX4r(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f, Status& errmes)
{
    runSubmatrix<Small, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 15> BAS4 = b.coef<4, 15>(1);
        Coef<4, 15, 5> MAR4;
        if constexpr (isMargins(Small)) MAR4 = b.coef<4, 15, 5>(2);
        const auto source = rowSource<Small>(b);
        const FormulaTables& t = p.tables;
        const Var<4, 15> x4r{t};
        return [=](RowEntries& e, Pos<Small> j, Pos<15> r) {
            const Pos<4> c = source(j);
            e.block(1);
            e.put(F(-D(BAS4(c, r))), x4r(c, r));
            if constexpr (isMargins(Small)) {
                e.block(2);
                forEach<4>(t, [&](Pos<4> a) { e.put(F(-D(MAR4(a, r, j))), x4r(a, r)); });
            }
        };
    });
}

// x5a or x6a over (set 4, set 14, set 13): -BAS(c, d, t) for every t, and in the margins
// twin -MAR(a, b, e, j) at every (a, b, e).
template <int Small>
void negatedX5a(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f, Status& errmes)
{
    runSubmatrix<Small, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS = b.coef<4, 14, 13>(1);
        Coef<4, 14, 13, 5> MAR;
        Map13 map13;
        if constexpr (isMargins(Small)) {
            MAR = b.coef<4, 14, 13, 5>(2);
            map13 = b.map<13, 15, 13>();
        }
        const auto source = rowSource<Small>(b);
        const Map10 map10 = b.map<10, 15, 14>();
        const FormulaTables& t = p.tables;
        const Var<4, 14, 13> v{t};
        return [=, &t](RowEntries& e, Pos<Small> j, Pos<15> r) {
            const Pos<4> c = source(j);
            const Pos<14> d = map10(r);
            e.block(1);
            forEach<13>(t, [&](Pos<13> tt) { e.put(F(-D(BAS(c, d, tt))), v(c, d, tt)); });
            if constexpr (isMargins(Small)) {
                const Pos<13> em = map13(r);
                e.block(2);
                forEach<14>(t, [&](Pos<14> bb) {
                    forEach<4>(t, [&](Pos<4> a) { e.put(F(-D(MAR(a, bb, em, j))), v(a, bb, em)); });
                });
            }
        };
    });
}

// The margin flows (a1marg_ij, a2marg_ij, a3marg_i, amarg_i) over (set 14, set 13, set 5):
// blocks 1 to 4 of the parts of the member (industry family 1, 2, the commodity family,
// or all three), and in the margins twin blocks 5 and 6 of the spread margin use and
// blocks 7 and 8 copying the coefficient arguments `copy7` (over set 15, set 5, set 5)
// and `copy8` (set 14, set 15, set 5).
enum MarginParts : unsigned { kFamily1 = 1, kFamily2 = 2, kCommodity = 4, kAllParts = 7 };

template <int Small>
void marginFlows(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                 std::span<const int16_t> numbers, unsigned parts, int32_t copy7, int32_t copy8, Status& errmes)
{
    runSubmatrix<Small, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const MarginCoefs m = bindMargins(b, numbers);
        Coef<15, 5, 5> C7;
        Coef<14, 15, 5> C8;
        Map13 map13;
        if constexpr (isMargins(Small)) {
            C7 = b.coef<15, 5, 5>(copy7);
            C8 = b.coef<14, 15, 5>(copy8);
            map13 = b.map<13, 15, 13>();
        }
        const auto source = rowSource<Small>(b);
        const Map10 map10 = b.map<10, 15, 14>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<14, 13, 5> v{t};
        // A value of blocks 1 to 4: the commodity part in double precision, then the sum
        // of family 2, then that of family 1, rounded once; a single part is that value.
        const auto combined = [parts](auto commodity, auto family) -> float {
            if (parts == kCommodity) return F(commodity());
            if (parts == kFamily1) return family(0);
            if (parts == kFamily2) return family(1);
            const double com = commodity();
            const float second = family(1);
            const float first = family(0);
            return F(com + D(second) + D(first));
        };
        return [=, &t](RowEntries& e, Pos<Small> j, Pos<15> r) {
            const Pos<4> c = source(j);
            const Pos<14> d = map10(r);
            e.block(1);
            forEach<5>(t, [&](Pos<5> u) {
                forEach<13>(t, [&](Pos<13> tt) {
                    forEach<14>(t, [&](Pos<14> s) {
                        e.put(combined([&] { return m.comSpread(c, d, s, tt, u); },
                                       [&](int fam) {
                                           return m.industrySum(t, [&](Pos<1> i) {
                                               return m.indProduced(fam, c, d, s, i, tt, u);
                                           });
                                       }),
                              v(s, tt, u));
                    });
                });
            });
            e.block(2);
            forEach<5>(t, [&](Pos<5> u) {
                forEach<13>(t, [&](Pos<13> tt) {
                    forEach<15>(t, [&](Pos<15> q) {
                        const Pos<14> sq = map10(q);
                        e.put(combined([&] { return -m.comSourced(c, d, sq, tt, u); },
                                       [&](int fam) {
                                           return m.industrySum(t, [&](Pos<1> i) {
                                               return m.indSourced(fam, c, d, sq, i, tt, u);
                                           });
                                       }),
                              v(sq, tt, u));
                    });
                });
            });
            e.block(3);
            forEach<5>(t, [&](Pos<5> u) {
                forEach<13>(t, [&](Pos<13> tt) {
                    e.put(combined([&] { return -m.comDomestic(c, d, tt, u); },
                                   [&](int fam) {
                                       return m.industrySum(
                                           t, [&](Pos<1> i) { return m.indDomestic(fam, c, d, i, tt, u); });
                                   }),
                          v(d, tt, u));
                });
            });
            e.block(4);
            forEach<5>(t, [&](Pos<5> u) {
                forEach<13>(t, [&](Pos<13> tt) {
                    e.put(combined([&] { return -m.comImported(c, d, s34, tt, u); },
                                   [&](int fam) {
                                       return m.industrySum(
                                           t, [&](Pos<1> i) { return m.indImported(fam, c, d, s34, i, tt, u); });
                                   }),
                          v(s34, tt, u));
                });
            });
            if constexpr (isMargins(Small)) {
                const Pos<13> em = map13(r);
                e.block(5);
                forEach<5>(t, [&](Pos<5> u) {
                    forEach<14>(t, [&](Pos<14> s) {
                        float value;
                        if (parts == kCommodity) {
                            value = F(D(m.comSpreadDomestic(t, s, em, j, u)) + D(m.comSpreadProduced(t, s, em, j, u)));
                        } else if (parts != kAllParts) {
                            const int fam = parts == kFamily1 ? 0 : 1;
                            value = F(D(m.indSpreadDomestic(t, fam, s, em, j, u)) +
                                      D(m.indSpreadProduced(t, fam, s, em, j, u)));
                        } else {
                            const float s3 = m.indSpreadProduced(t, 0, s, em, j, u);
                            const float s6 = m.indSpreadDomestic(t, 0, s, em, j, u);
                            const float s8 = m.indSpreadProduced(t, 1, s, em, j, u);
                            const float s11 = m.indSpreadDomestic(t, 1, s, em, j, u);
                            const float s13 = m.comSpreadProduced(t, s, em, j, u);
                            const float s15 = m.comSpreadDomestic(t, s, em, j, u);
                            value = F(D(s6) + D(s3) + D(s8) + D(s11) + D(s13) + D(s15));
                        }
                        e.put(value, v(s, em, u));
                    });
                });
                e.block(6);
                forEach<5>(t, [&](Pos<5> u) {
                    forEach<15>(t, [&](Pos<15> q) {
                        const Pos<14> sq = map10(q);
                        float value;
                        if (parts == kCommodity) {
                            value = m.comSpreadSourced(t, sq, em, j, u);
                        } else if (parts != kAllParts) {
                            value = m.indSpreadSourced(t, parts == kFamily1 ? 0 : 1, sq, em, j, u);
                        } else {
                            const float s3 = m.indSpreadSourced(t, 0, sq, em, j, u);
                            const float s8 = m.indSpreadSourced(t, 1, sq, em, j, u);
                            const float s13 = m.comSpreadSourced(t, sq, em, j, u);
                            value = F(D(s8) + D(s3) + D(s13));
                        }
                        e.put(value, v(sq, em, u));
                    });
                });
                e.block(7);
                forEach<5>(t, [&](Pos<5> u) { e.put(C7(r, j, u), v(s34, em, u)); });
                e.block(8);
                forEach<14>(t, [&](Pos<14> s) { e.put(C8(s, r, j), v(s, em, j)); });
            }
        };
    });
}

// a5marg_i or a6marg_i over (set 14, set 13, set 5): C(s, r, j) at (s, map13(r), j).
void marginCopy(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f, Status& errmes)
{
    runSubmatrix<5, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<14, 15, 5> C = b.coef<14, 15, 5>(1);
        const Map13 map13 = b.map<13, 15, 13>();
        const FormulaTables& t = p.tables;
        const Var<14, 13, 5> v{t};
        return [=, &t](RowEntries& e, Pos<5> j, Pos<15> r) {
            e.block(1);
            forEach<14>(t, [&](Pos<14> s) { e.put(C(s, r, j), v(s, map13(r), j)); });
        };
    });
}

// E_x0impa: the negated BAS1 (BAS2) flows from source 34 at (j, k) for every j.
void importedFlows(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                   Status& errmes)
{
    runSubmatrix<4, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 1, 13> BAS = b.coef<4, 14, 1, 13>(1);
        const Coef<14> DOM = b.coef<14>(2);
        const Coef<14> IMP = b.coef<14>(3);
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<1, 13> v{t};
        return [=, &t](RowEntries& e, Pos<4> i, Pos<13> k) {
            e.block(1);
            forEach<1>(t, [&](Pos<1> j) { e.put(F(negatedBoth(BAS(i, s34, j, k), DOM(s34), IMP(s34))), v(j, k)); });
        };
    });
}

// Blocks 6 and 8 of p0a in E_mkt_clear_margins for one row: buyer g and margin c. The
// values of the components (i, s) come for every source s of a list (every source of set
// 14, or map10 of set 15) at once, side by side, for each commodity i of set 4 (the lanes,
// shared/lanes.h): each value is computed in its own order. The products that do not
// depend on the component's source are formed once for the row, left to right as the
// terms form them. The tables are made once for all rows: fresh ones for every row would
// cost page faults.
class BuyerPrices {
public:
    BuyerPrices(const MarginCoefs& m, const FormulaTables& t);
    // Starts the row of buyer g and margin c.
    void row(Pos<13> g, Pos<5> c);
    // Block 6: the values of the components (i, s) for every s of `sources` into `out`, by
    // source, i fastest.
    void spread(const std::vector<Pos<14>>& sources, float* out);
    // Block 8: the values of the components (i, d') for every source d' of `sources`.
    void sourced(const std::vector<Pos<14>>& sources, float* out);

private:
    // Family f's sum over j of its sums over v, at every source, into acc (lanes by i):
    // inner = inner - MAR(i, v, j, g, c) x T x CR(i, s, j, g) x (BAS + TAX)(i, s, j, g),
    // T = first(j, v, i) x PVAL(i, s, j, g) + second(j, v, i) x PVAL(i, s, j, g) rounded, the
    // first product negated when `NegatedFirst`. With `own`, also its sum over j at the
    // component's own source into own: own = own - MAR(i, s, j, g, c) x C133(i, s, g) x
    // DOM(s) x kB(i) x CR(i, s, j, g) x (BAS + TAX)(i, s, j, g), from the same operands of j.
    template <bool NegatedFirst>
    void flowSums(std::size_t f, const std::vector<double>& first, const std::vector<double>& second, float* acc,
                  float* own = nullptr);
    // The commodity family's sums over v at every lane, into com_: step(k, MAR3(i, v, g, c),
    // PVAL3A, C386, BAS3 + TAX3, com) gives the lane's next sum, k the place of (v, i) in the
    // commodity tables.
    template <class Step>
    void commoditySum(Step step);
    // Starts the commodity family's sums at every source: (BAS3 + TAX3), PVAL3A and C386
    // into basTax_, pval_ and cr_, com_ at 0.
    void startCommodity();
    // Offset of the leading products at (f, j, v) in the industry tables, of v in the commodity ones.
    std::size_t at(std::size_t f, std::size_t j, std::size_t v) const { return ((f * n1_ + j) * n14_ + v) * n4_; }
    std::size_t at(std::size_t v) const { return v * n4_; }
    // The first lane of commodity i (from 0) in the scratch.
    std::size_t lane(std::size_t i) const { return i * nq_; }
    // Takes the list of sources for the next block, the scratch grown to its lanes.
    void useSources(const std::vector<Pos<14>>& sources);
    // The values of the lanes into `out`, by source, i fastest.
    void put(const float* values, float* out) const;

    MarginCoefs m_;  // its own copy of the views: it outlives the binding
    Pos<13> g_{0};
    Pos<5> c_{0};
    std::size_t n4_, n1_, n14_;
    const std::vector<Pos<14>>* sources_ = nullptr;
    std::size_t nq_ = 0;  // the sources
    // C133 x DOM x kA x CP, C133 x IMP x kA x CP, C133 x DOM x kA x CQ and C133 x DOM x kB x CQ
    // of the industry families, over (f, j, v, i).
    std::vector<double> spreadDom_, spreadImp_, sourcedA_, sourcedB_;
    // C133 x DOM x k33 x C315, C133 x IMP x k33 x C315, (-(C133 x DOM) - C133 x IMP) x
    // ALPHA x C315, C133 x DOM x k33 x C316 and C133 x DOM x k37 x C316, over (v, i).
    std::vector<double> comDom_, comImp_, comBoth_, comA_, comB_;
    // Scratch over the lanes (i, q), q fastest.
    std::vector<double> pval_, cr_, basTax_;
    std::vector<double> mar_, c133_, dom_, kB_;  // MAR(j) and the factors of the own sums
    std::vector<float> inner_, spread0_, spread1_, own0_, own1_, com_, values_;
};

BuyerPrices::BuyerPrices(const MarginCoefs& m, const FormulaTables& t)
    : m_(m),
      n4_(static_cast<std::size_t>(t.size(4))),
      n1_(static_cast<std::size_t>(t.size(1))),
      n14_(static_cast<std::size_t>(t.size(14)))
{
    for (auto* table : {&spreadDom_, &spreadImp_, &sourcedA_, &sourcedB_}) table->resize(at(2, 0, 0));
    for (auto* table : {&comDom_, &comImp_, &comBoth_, &comA_, &comB_}) table->resize(at(n14_));
}

void BuyerPrices::useSources(const std::vector<Pos<14>>& sources)
{
    sources_ = &sources;
    nq_ = sources.size();
    if (values_.size() >= lane(n4_)) return;
    for (auto* v : {&pval_, &cr_, &basTax_, &mar_, &c133_, &dom_, &kB_}) v->resize(lane(n4_));
    for (auto* v : {&inner_, &spread0_, &spread1_, &own0_, &own1_, &com_, &values_}) v->resize(lane(n4_));
}

void BuyerPrices::row(Pos<13> g, Pos<5> c)
{
    g_ = g;
    c_ = c;
    const MarginCoefs& m = m_;
    const auto index = [](std::size_t k) { return static_cast<int32_t>(k) + 1; };
    for (std::size_t f = 0; f < 2; ++f) {
        const IndustryFamily& n = m.ind[f];
        for (std::size_t j = 0; j < n1_; ++j) {
            for (std::size_t v = 0; v < n14_; ++v) {
                for (std::size_t k = 0; k < n4_; ++k) {
                    const Pos<4> i{index(k)};
                    const Pos<1> jp{index(j)};
                    const Pos<14> vp{index(v)};
                    const std::size_t x = at(f, j, v) + k;
                    spreadDom_[x] = D(m.C133(i, vp, g)) * D(m.DOM(vp)) * D(n.kA(i)) * D(n.CP(i, jp, g));
                    spreadImp_[x] = D(m.C133(i, vp, g)) * D(m.IMP(vp)) * D(n.kA(i)) * D(n.CP(i, jp, g));
                    sourcedA_[x] = D(m.C133(i, vp, g)) * D(m.DOM(vp)) * D(n.kA(i)) * D(n.CQ(i, jp, g));
                    sourcedB_[x] = D(m.C133(i, vp, g)) * D(m.DOM(vp)) * D(n.kB(i)) * D(n.CQ(i, jp, g));
                }
            }
        }
    }
    for (std::size_t v = 0; v < n14_; ++v) {
        for (std::size_t k = 0; k < n4_; ++k) {
            const Pos<4> i{index(k)};
            const Pos<14> vp{index(v)};
            const std::size_t x = at(v) + k;
            comDom_[x] = D(m.C133(i, vp, g)) * D(m.DOM(vp)) * D(m.k33(i)) * D(m.C315(i, g));
            comImp_[x] = D(m.C133(i, vp, g)) * D(m.IMP(vp)) * D(m.k33(i)) * D(m.C315(i, g));
            comBoth_[x] = (-(D(m.C133(i, vp, g)) * D(m.DOM(vp))) - D(m.C133(i, vp, g)) * D(m.IMP(vp))) *
                          D(m.ALPHA(i, g)) * D(m.C315(i, g));
            comA_[x] = D(m.C133(i, vp, g)) * D(m.DOM(vp)) * D(m.k33(i)) * D(m.C316(i, g));
            comB_[x] = D(m.C133(i, vp, g)) * D(m.DOM(vp)) * D(m.k37(i)) * D(m.C316(i, g));
        }
    }
}

template <bool NegatedFirst>
void BuyerPrices::flowSums(std::size_t f, const std::vector<double>& first, const std::vector<double>& second,
                           float* acc, float* own)
{
    const IndustryFamily& n = m_.ind[f];
    const std::vector<Pos<14>>& sources = *sources_;
    std::fill(acc, acc + lane(n4_), 0.0f);
    if (own) {
        std::fill(own, own + lane(n4_), 0.0f);
        for (std::size_t i = 0; i < n4_; ++i) {
            std::fill(&kB_[lane(i)], &kB_[lane(i) + nq_], D(n.kB(Pos<4>{static_cast<int32_t>(i) + 1})));
        }
    }
    for (std::size_t j = 0; j < n1_; ++j) {
        const Pos<1> jp{static_cast<int32_t>(j) + 1};
        for (std::size_t i = 0; i < n4_; ++i) {
            const Pos<4> ip{static_cast<int32_t>(i) + 1};
            for (std::size_t q = 0; q < nq_; ++q) {
                const std::size_t l = lane(i) + q;
                pval_[l] = D(n.PVAL(ip, sources[q], jp, g_));
                cr_[l] = D(n.CR(ip, sources[q], jp, g_));
                basTax_[l] = D(n.BAS(ip, sources[q], jp, g_)) + D(n.TAX(ip, sources[q], jp, g_));
                if (own) mar_[l] = D(n.MAR(ip, sources[q], jp, g_, c_));
            }
        }
        if (own) {
            for (std::size_t l = 0; l < lane(n4_); ++l) {
                own[l] = F(D(own[l]) - mar_[l] * c133_[l] * dom_[l] * kB_[l] * cr_[l] * basTax_[l]);
            }
        }
        std::fill(inner_.begin(), inner_.end(), 0.0f);
        for (std::size_t v = 0; v < n14_; ++v) {
            const double* a = &first[at(f, j, v)];
            const double* b = &second[at(f, j, v)];
            const float* mar = lanes(n.MAR, Pos<14>{static_cast<int32_t>(v) + 1}, jp, g_, c_);
            for (std::size_t i = 0; i < n4_; ++i) {
                const double ai = a[i];
                const double bi = b[i];
                const double mi = D(mar[i]);
                const double* pval = &pval_[lane(i)];
                const double* cr = &cr_[lane(i)];
                const double* basTax = &basTax_[lane(i)];
                float* inner = &inner_[lane(i)];
                for (std::size_t q = 0; q < nq_; ++q) {
                    const double pa = ai * pval[q];
                    const float T = F((NegatedFirst ? -pa : pa) + bi * pval[q]);
                    inner[q] = F(D(inner[q]) - mi * D(T) * cr[q] * basTax[q]);
                }
            }
        }
        for (std::size_t l = 0; l < lane(n4_); ++l) acc[l] = F(D(inner_[l]) + D(acc[l]));
    }
}

template <class Step>
void BuyerPrices::commoditySum(Step step)
{
    startCommodity();
    for (std::size_t v = 0; v < n14_; ++v) {
        const float* mar3 = lanes(m_.MAR3, Pos<14>{static_cast<int32_t>(v) + 1}, g_, c_);
        for (std::size_t i = 0; i < n4_; ++i) {
            const double m3 = D(mar3[i]);
            const std::size_t k = at(v) + i;
            for (std::size_t l = lane(i); l < lane(i) + nq_; ++l) {
                com_[l] = step(k, m3, pval_[l], cr_[l], basTax_[l], com_[l]);
            }
        }
    }
}

void BuyerPrices::startCommodity()
{
    for (std::size_t i = 0; i < n4_; ++i) {
        const Pos<4> ip{static_cast<int32_t>(i) + 1};
        for (std::size_t q = 0; q < nq_; ++q) {
            const Pos<14> s = (*sources_)[q];
            const std::size_t l = lane(i) + q;
            basTax_[l] = D(m_.BAS3(ip, s, g_)) + D(m_.TAX3(ip, s, g_));
            pval_[l] = D(m_.PVAL3A(ip, s, g_));
            cr_[l] = D(m_.C386(ip, s, g_));
        }
    }
    std::fill(com_.begin(), com_.end(), 0.0f);
}

void BuyerPrices::put(const float* values, float* out) const
{
    for (std::size_t q = 0; q < nq_; ++q) {
        for (std::size_t i = 0; i < n4_; ++i) out[q * n4_ + i] = values[lane(i) + q];
    }
}

void BuyerPrices::spread(const std::vector<Pos<14>>& sources, float* out)
{
    useSources(sources);
    // The factors of the sums over j at the component's own source.
    for (std::size_t i = 0; i < n4_; ++i) {
        const Pos<4> ip{static_cast<int32_t>(i) + 1};
        for (std::size_t q = 0; q < nq_; ++q) {
            const Pos<14> s = sources[q];
            c133_[lane(i) + q] = D(m_.C133(ip, s, g_));
            dom_[lane(i) + q] = D(m_.DOM(s));
        }
    }
    runLanes([&] {
        flowSums<false>(0, spreadDom_, spreadImp_, spread0_.data(), own0_.data());
        flowSums<false>(1, spreadDom_, spreadImp_, spread1_.data(), own1_.data());
        commoditySum([&](std::size_t k, double m3, double pval3, double c386, double basTax, float com) {
            const float T1 = F((comDom_[k] * pval3 + comImp_[k] * pval3) * c386);
            const float T2 = F(-(comBoth_[k] * pval3 * c386 * basTax));
            return F((D(T2) - basTax * D(T1)) * m3 + D(com));
        });
    });
    for (std::size_t i = 0; i < n4_; ++i) {
        const Pos<4> ip{static_cast<int32_t>(i) + 1};
        for (std::size_t q = 0; q < nq_; ++q) {
            const Pos<14> s = sources[q];
            const std::size_t l = lane(i) + q;
            values_[l] = F(D(own0_[l]) + D(spread0_[l]) + D(spread1_[l]) + D(own1_[l]) + D(com_[l]) -
                           D(m_.MAR3(ip, s, g_, c_)) * D(m_.C133(ip, s, g_)) * D(m_.DOM(s)) * D(m_.k37(ip)) *
                               cr_[l] * basTax_[l]);
        }
    }
    put(values_.data(), out);
}

void BuyerPrices::sourced(const std::vector<Pos<14>>& sources, float* out)
{
    useSources(sources);
    runLanes([&] {
        flowSums<true>(0, sourcedA_, sourcedB_, spread0_.data());
        flowSums<true>(1, sourcedA_, sourcedB_, spread1_.data());
        commoditySum([&](std::size_t k, double m3, double pval3, double c386, double basTax, float com) {
            const float T = F(-(comA_[k] * pval3) + comB_[k] * pval3);
            return F(D(com) - m3 * D(T) * c386 * basTax);
        });
        for (std::size_t l = 0; l < lane(n4_); ++l) values_[l] = F(D(spread1_[l]) + D(spread0_[l]) + D(com_[l]));
    });
    put(values_.data(), out);
}

constexpr int16_t kS00504[] = {1,   2,   3,   7,   8,   9,   13,  14,  15,  31,  32,  33,  35,
                               36,  37,  42,  45,  48,  120, 128, 129, 133, 295, 296, 303, 304,
                               315, 316, 317, 350, 386, 387, 395, 396, 397, 452, 479, 480};
constexpr int16_t kS00505[] = {1, 7, 31, 35, 42, 128, 129, 133, 295, 296, 317, 466, 467};
constexpr int16_t kS00506[] = {2, 8, 32, 36, 45, 128, 129, 133, 303, 304, 350, 472, 473};
constexpr int16_t kS00507[] = {3, 9, 33, 37, 48, 120, 128, 129, 133, 315, 316, 386, 481, 482};
constexpr int16_t kS00511[] = {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,  48,
                               120, 128, 129, 133, 295, 296, 303, 304, 315, 316, 317, 350, 386, 483, 489};
constexpr int16_t kS00520[] = {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,  48, 128,
                               129, 295, 296, 303, 304, 315, 316, 317, 350, 386, 387, 399, 400, 401, 454};
constexpr int16_t kS00521[] = {1, 7, 31, 35, 42, 128, 129, 295, 296, 317};
constexpr int16_t kS00522[] = {2, 8, 32, 36, 45, 128, 129, 303, 304, 350};
constexpr int16_t kS00523[] = {3, 9, 33, 37, 48, 120, 128, 129, 315, 316, 386};
constexpr int16_t kS00524[] = {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42, 45,
                               48,  120, 128, 129, 295, 296, 303, 304, 315, 316, 317, 350, 386};

}  // namespace

// --- E_mkt_clear_margins ---------------------------------------------------------------

void s00499(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedBasZ<5>(p, smnd, args, {"S00499", 12, kMargins, "z", "E_mkt_clear_margins", 6, true}, errmes);
}

void s00500(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedBasY<5>(p, smnd, args, {"S00500", 37, kMargins, "y", "E_mkt_clear_margins", 4, true}, errmes);
}

void s00501(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedBasHousehold<5, false>(p, smnd, args, {"S00501", 47, kMargins, "luxexp", "E_mkt_clear_margins", 5, true},
                                  errmes);
}

void s00502(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedBasHousehold<5, true>(p, smnd, args, {"S00502", 48, kMargins, "qhous", "E_mkt_clear_margins", 5, true},
                                 errmes);
}

void s00503(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00503", 56, kMargins, "deltax", "E_mkt_clear_margins", 2, true};
    runSubmatrix<5, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<5, 15> C00451 = b.coef<5, 15>(1);
        const Coef<4, 15, 5> C00478 = b.coef<4, 15, 5>(2);
        const Map3 map3 = b.map<3, 5, 4>();
        const FormulaTables& t = p.tables;
        const Var<4> deltax{t};
        return [=, &t](RowEntries& e, Pos<5> c, Pos<15> r) {
            e.block(1);
            e.put(C00451(c, r), deltax(map3(c)));
            e.block(2);
            forEach<4>(t, [&](Pos<4> i) { e.put(C00478(i, r, c), deltax(i)); });
        };
    });
}

void s00504(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00504", 65, kMargins, "p0a", "E_mkt_clear_margins", 38, true};
    runSubmatrix<5, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const MarginCoefs m = bindMargins(b, kS00504);
        const Coef<5, 15, 15> C00395 = b.coef<5, 15, 15>(33);
        const Coef<5, 15> C00396 = b.coef<5, 15>(34);
        const Coef<5, 15> C00397 = b.coef<5, 15>(35);
        const Coef<5, 15, 14> C00452 = b.coef<5, 15, 14>(36);
        const Coef<15, 5, 5> C00479 = b.coef<15, 5, 5>(37);
        const Coef<4, 15, 5> C00480 = b.coef<4, 15, 5>(38);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map13 map13 = b.map<13, 15, 13>();
        const Map14 map14 = b.map<14, 13, 15>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        std::vector<float> values(static_cast<std::size_t>(t.size(4)) *
                                  static_cast<std::size_t>(std::max(t.size(14), t.size(15))));
        std::vector<Pos<14>> every, mapped;
        return [=, &t, prices = BuyerPrices(m, t), margin = MarginPrices(m, t, s34, map10)](RowEntries& e, Pos<5> c,
                                                                                          Pos<15> r) mutable {
            const Pos<4> a = map3(c);
            const Pos<14> d = map10(r);
            const Pos<13> g = map13(r);
            e.block(1);
            forEach<14>(t, [&](Pos<14> s) { e.put(C00452(c, r, s), p0a(a, s)); });
            e.block(2);
            forEach<5>(t, [&](Pos<5> c1) {
                const float* value = margin.at(a, d, c1);
                forEach<13>(t, [&](Pos<13> tt) { e.put(value[tt.v - 1], p0a(map3(c1), map10(map14(tt)))); });
            });
            e.block(3);
            forEach<15>(t, [&](Pos<15> r1) { e.put(C00395(c, r, r1), p0a(a, map10(r1))); });
            e.block(4);
            e.put(C00396(c, r), p0a(a, d));
            e.block(5);
            e.put(C00397(c, r), p0a(a, s34));
            prices.row(g, c);
            // The sources of blocks 6 and 8, listed at the first row (the map is bound by then).
            if (every.empty()) forEach<14>(t, [&](Pos<14> s) { every.push_back(s); });
            if (mapped.empty()) forEach<15>(t, [&](Pos<15> r1) { mapped.push_back(map10(r1)); });
            const auto putValues = [&](const std::vector<Pos<14>>& sources) {
                const int32_t n4 = t.size(4);
                for (std::size_t q = 0; q < sources.size(); ++q) {
                    // A source's commodities are consecutive columns: p0a's first index is the fastest.
                    e.putRun(&values[q * static_cast<std::size_t>(n4)], 1, n4, p0a(Pos<4>{1}, sources[q]));
                }
            };
            e.block(6);
            prices.spread(every, values.data());
            putValues(every);
            e.block(7);
            forEach<5>(t, [&](Pos<5> c2) { e.put(C00479(r, c, c2), p0a(map3(c2), d)); });
            e.block(8);
            prices.sourced(mapped, values.data());
            putValues(mapped);
            e.block(9);
            forEach<4>(t, [&](Pos<4> i) { e.put(C00480(i, r, c), p0a(i, s34)); });
        };
    });
}

void s00505(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginFlows<5>(p, smnd, args, {"S00505", 70, kMargins, "a1marg_ij", "E_mkt_clear_margins", 13, true}, kS00505,
                   kFamily1, 12, 13, errmes);
}

void s00506(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginFlows<5>(p, smnd, args, {"S00506", 71, kMargins, "a2marg_ij", "E_mkt_clear_margins", 13, true}, kS00506,
                   kFamily2, 12, 13, errmes);
}

void s00507(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginFlows<5>(p, smnd, args, {"S00507", 72, kMargins, "a3marg_i", "E_mkt_clear_margins", 14, true}, kS00507,
                   kCommodity, 13, 14, errmes);
}

void s00509(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginCopy(p, smnd, args, {"S00509", 74, kMargins, "a5marg_i", "E_mkt_clear_margins", 1, false}, errmes);
}

void s00510(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginCopy(p, smnd, args, {"S00510", 75, kMargins, "a6marg_i", "E_mkt_clear_margins", 1, false}, errmes);
}

void s00511(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginFlows<5>(p, smnd, args, {"S00511", 76, kMargins, "amarg_i", "E_mkt_clear_margins", 30, true}, kS00511,
                   kAllParts, 29, 30, errmes);
}

void s00512(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedX4r<5>(p, smnd, args, {"S00512", 89, kMargins, "x4r", "E_mkt_clear_margins", 2, true}, errmes);
}

void s00513(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedX5a<5>(p, smnd, args, {"S00513", 90, kMargins, "x5a", "E_mkt_clear_margins", 2, true}, errmes);
}

void s00514(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedX5a<5>(p, smnd, args, {"S00514", 91, kMargins, "x6a", "E_mkt_clear_margins", 2, true}, errmes);
}

// --- E_mkt_clear_nomarg ----------------------------------------------------------------

void s00515(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedBasZ<6>(p, smnd, args, {"S00515", 12, kNomarg, "z", "E_mkt_clear_nomarg", 5, true}, errmes);
}

void s00516(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedBasY<6>(p, smnd, args, {"S00516", 37, kNomarg, "y", "E_mkt_clear_nomarg", 3, false}, errmes);
}

void s00517(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedBasHousehold<6, false>(p, smnd, args, {"S00517", 47, kNomarg, "luxexp", "E_mkt_clear_nomarg", 4, false},
                                  errmes);
}

void s00518(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedBasHousehold<6, true>(p, smnd, args, {"S00518", 48, kNomarg, "qhous", "E_mkt_clear_nomarg", 4, false},
                                 errmes);
}

void s00519(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00519", 56, kNomarg, "deltax", "E_mkt_clear_nomarg", 1, false};
    runSubmatrix<6, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<6, 15> C00453 = b.coef<6, 15>(1);
        const Map4 map4 = b.map<4, 6, 4>();
        const Var<4> deltax{p.tables};
        return [=](RowEntries& e, Pos<6> j, Pos<15> r) {
            e.block(1);
            e.put(C00453(j, r), deltax(map4(j)));
        };
    });
}

void s00520(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00520", 65, kNomarg, "p0a", "E_mkt_clear_nomarg", 31, true};
    runSubmatrix<6, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const MarginCoefs m = bindMargins(b, kS00520);
        const Coef<6, 15, 15> C00399 = b.coef<6, 15, 15>(28);
        const Coef<6, 15> C00400 = b.coef<6, 15>(29);
        const Coef<6, 15> C00401 = b.coef<6, 15>(30);
        const Coef<6, 15, 14> C00454 = b.coef<6, 15, 14>(31);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map4 map4 = b.map<4, 6, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t, margin = MarginPrices(m, t, s34, map10)](RowEntries& e, Pos<6> j, Pos<15> r) mutable {
            const Pos<4> c = map4(j);
            const Pos<14> d = map10(r);
            e.block(1);
            forEach<14>(t, [&](Pos<14> s) { e.put(C00454(j, r, s), p0a(c, s)); });
            e.block(2);
            forEach<5>(t, [&](Pos<5> u) {
                const float* value = margin.at(c, d, u);
                forEach<13>(t, [&](Pos<13> tt) { e.put(value[tt.v - 1], p0a(map3(u), map10(map14(tt)))); });
            });
            e.block(3);
            forEach<15>(t, [&](Pos<15> q) { e.put(C00399(j, r, q), p0a(c, map10(q))); });
            e.block(4);
            e.put(C00400(j, r), p0a(c, d));
            e.block(5);
            e.put(C00401(j, r), p0a(c, s34));
        };
    });
}

void s00521(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginFlows<6>(p, smnd, args, {"S00521", 70, kNomarg, "a1marg_ij", "E_mkt_clear_nomarg", 10, true}, kS00521,
                   kFamily1, 0, 0, errmes);
}

void s00522(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginFlows<6>(p, smnd, args, {"S00522", 71, kNomarg, "a2marg_ij", "E_mkt_clear_nomarg", 10, true}, kS00522,
                   kFamily2, 0, 0, errmes);
}

void s00523(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginFlows<6>(p, smnd, args, {"S00523", 72, kNomarg, "a3marg_i", "E_mkt_clear_nomarg", 11, true}, kS00523,
                   kCommodity, 0, 0, errmes);
}

void s00524(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginFlows<6>(p, smnd, args, {"S00524", 76, kNomarg, "amarg_i", "E_mkt_clear_nomarg", 27, true}, kS00524,
                   kAllParts, 0, 0, errmes);
}

void s00525(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedX4r<6>(p, smnd, args, {"S00525", 89, kNomarg, "x4r", "E_mkt_clear_nomarg", 1, false}, errmes);
}

void s00526(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedX5a<6>(p, smnd, args, {"S00526", 90, kNomarg, "x5a", "E_mkt_clear_nomarg", 1, false}, errmes);
}

void s00527(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedX5a<6>(p, smnd, args, {"S00527", 91, kNomarg, "x6a", "E_mkt_clear_nomarg", 1, false}, errmes);
}

// --- E_x0impa ---------------------------------------------------------------------------

void s00528(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    importedFlows(p, smnd, args, {"S00528", 12, kImports, "z", "E_x0impa", 3, false}, errmes);
}

void s00529(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    importedFlows(p, smnd, args, {"S00529", 37, kImports, "y", "E_x0impa", 3, false}, errmes);
}

void s00530(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00530", 47, kImports, "luxexp", "E_x0impa", 4, false};
    runSubmatrix<4, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS3 = b.coef<4, 14, 13>(1);
        const Coef<4, 13> ALPHA_I = b.coef<4, 13>(2);
        const Coef<14> DOM = b.coef<14>(3);
        const Coef<14> IMP = b.coef<14>(4);
        const Pos<14> s34 = b.fixed<14, 34>();
        const Var<13> luxexp{p.tables};
        return [=](RowEntries& e, Pos<4> i, Pos<13> k) {
            e.block(1);
            e.put(F(negatedBoth(BAS3(i, s34, k), DOM(s34), IMP(s34)) * D(ALPHA_I(i, k))), luxexp(k));
        };
    });
}

}  // namespace generated::equations
