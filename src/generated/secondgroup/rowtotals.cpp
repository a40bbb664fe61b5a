// The flow formulas that combine three or four sums for one S4 row (or a row of a subset
// of S4 summed over S13 as well), and the single-product sums over S14. Each is a shape
// over its member's roles, like those of flowterms.cpp.
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <span>

#include "foundation/arith.h"
#include "generated/secondgroup/flowlanes.h"
#include "generated/secondgroup/flowterms.h"
#include "generated/secondgroup/secondgroup.h"
#include "generated/shared/widelanes.h"

namespace secondgroup {

using namespace generated;

namespace {

using Map10 = SubsetMap<10, 15, 14>;

// The four sums of a row u for every S15 element q of the result side by side (x = P10(q),
// flowlanes.h), with bas as the last factor of every term; at each (k, j) a step adds to
// the accumulators of every lane:
//   T1: SUM(p in S14: -(G(u,x,p) rec(u,p) bas(u,p)))
//   T2: SUM(t in S15: rec(u,y) * -H(u,x,y) * bas(u,y)), y = P10(t), added; `reordered`:
//       SUM(t in S15: -((He + -Hd) rec(u,y) bas(u,y)))
//   T3: -(bas(u,x) dom(x) cb(u) rec(u,x) bas(u,x))
//   T4: -(bas(u,x) imp(x) ca(u) rec(u,34) bas(u,34))
class RowFourSums {
public:
    // The accumulators of the four sums, one per lane.
    struct Sums {
        explicit Sums(std::size_t lanes) : T1(lanes), T2(lanes), T3(lanes), T4(lanes) {}
        void clear()
        {
            for (auto* T : {&T1, &T2, &T3, &T4}) std::fill(T->begin(), T->end(), 0.0f);
        }
        // Each accumulator of `inner` added to this one's, rounded.
        void add(const Sums& inner)
        {
            addEach(T1, inner.T1);
            addEach(T2, inner.T2);
            addEach(T3, inner.T3);
            addEach(T4, inner.T4);
        }
        // ((T2 + T1) + T3) + T4 of lane q, in double precision.
        double total(std::size_t q) const { return wide(T2[q]) + wide(T1[q]) + wide(T3[q]) + wide(T4[q]); }
        // T1, T3 and T4, one after the other, copied to `to` (3 * lanes long) or from `from`.
        void copyGSums(float* to) const
        {
            for (const auto* T : {&T1, &T3, &T4}) to = std::copy(T->begin(), T->end(), to);
        }
        void loadGSums(const float* from)
        {
            for (auto* T : {&T1, &T3, &T4}) {
                std::copy(from, from + T->size(), T->begin());
                from += T->size();
            }
        }
        std::vector<float> T1, T2, T3, T4;
    };

    RowFourSums(const FormulaTables& t, const Flows& f, Map10 P10, Pos<14> e34, bool reordered)
        : f_(t, f, P10), e34_(e34.v - 1), reordered_(reordered), inner1_(lanes()), inner2_(lanes())
    {
    }
    // The lanes, padded (shared/lanes.h).
    std::size_t lanes() const { return f_.lanes.size(); }

    // The flow arrays the sums read.
    const FlowRuns& runs() const { return f_; }

    // The step of row u at (k, j) (from 0) added to every lane of `acc`.
    void addStep(Sums& acc, int32_t u, int32_t k, int32_t j)
    {
        addGStep(acc, u, k, j);
        addHStep(acc, u, k, j);
    }
    // The step's part in T1, T3 and T4.
    void addGStep(Sums& acc, int32_t u, int32_t k, int32_t j)
    {
        g_.formG(f_, u, k, j);
        const int64_t o = f_.at(u, k, j);
        std::fill(inner1_.begin(), inner1_.end(), 0.0f);
        for (int32_t p = 0; p < f_.n14; ++p) {
            const int64_t e = o + p * f_.s14;
            subtractG(inner1_.data(), g_, wide(f_.pval[e]), wide(f_.rec[e]), wide(f_.bas[e]));
        }
        addEach(acc.T1, inner1_);
        const int64_t e34 = o + e34_ * f_.s14;
        const double ca = wide(f_.ca[u]), cb = wide(f_.cb[u]);
        for (std::size_t q = 0; q < f_.xs.size(); ++q) {
            const int32_t x = f_.xs[q];
            const double bas = wide(f_.bas[o + x * f_.s14]);
            acc.T3[q] = minus(acc.T3[q], bas * wide(f_.dom[x]) * cb * wide(f_.rec[o + x * f_.s14]) * bas);
            acc.T4[q] = minus(acc.T4[q], bas * wide(f_.imp[x]) * ca * wide(f_.rec[e34]) * wide(f_.bas[e34]));
        }
    }
    // The step's part in T2.
    void addHStep(Sums& acc, int32_t u, int32_t k, int32_t j)
    {
        h_.formH(f_, u, k, j);
        const int64_t o = f_.at(u, k, j);
        std::fill(inner2_.begin(), inner2_.end(), 0.0f);
        for (const int32_t y : f_.xs) {
            const int64_t e = o + y * f_.s14;
            const double pv = wide(f_.pval[e]), rc = wide(f_.rec[e]), last = wide(f_.bas[e]);
            if (reordered_) {
                subtractSwappedH(inner2_.data(), h_, pv, rc, last);
            } else {
                addH(inner2_.data(), h_, pv, rc, last);
            }
        }
        addEach(acc.T2, inner2_);
    }

private:
    FlowRuns f_;
    int32_t e34_;
    bool reordered_;
    FactorPair g_;
    FactorPair h_;
    std::vector<float> inner1_, inner2_;
};

// The T1, T3 and T4 sums over S1 of a row u at S13 element j that subsetRowFourSums formed
// (as the inner sums it adds over S13), kept for rowFourSums, which forms the very same
// sums for every (u, j): C00345 and C00346 for C00349, C00381 and C00382 for C00385.
//
// A kept sum is taken only by a call whose inputs are, byte for byte, those it was formed
// from (the set sizes, the lanes' S14 positions and the arrays the three sums read, copied
// when the first row was kept): whatever ran in between (a formula skipped or repeated, a
// READ, an update, another pass), a sum taken is the sum the call would form. A call that
// raised a reported floating-point flag keeps nothing, so that a call taking the sums
// raises (and its check reports) every flag forming them would. rowFourSums lets the rows
// go once it has read them, so the copy lives from the first subset formula of a user
// kind to its rowFourSums. The sums are the run's (GeneratedRecords::keptRowSums), handed
// to these formulas in their arguments.
class KeptGSums {
public:
    explicit KeptGSums(KeptRowSums& kept) : k_(kept) {}

    // Readies the rows of `row` for keeping: the rows kept so far stay if they were formed
    // from the same inputs, else they go and the inputs are copied.
    void keepFor(const RowFourSums& row)
    {
        const FlowRuns& f = row.runs();
        if (formedFrom(f)) return;
        k_.shape = shape(f);
        const std::array<std::span<const float>, 8> arrays = inputArrays(f);
        k_.inputs.clear();
        k_.inputs.reserve(std::accumulate(arrays.begin(), arrays.end(), std::size_t{0},
                                          [](std::size_t n, std::span<const float> a) { return n + a.size(); }));
        for (const std::span<const float> a : arrays) k_.inputs.insert(k_.inputs.end(), a.begin(), a.end());
        k_.width = 3 * row.lanes();
        k_.sums.assign(static_cast<std::size_t>(f.n4) * static_cast<std::size_t>(f.n13) * k_.width, 0.0f);
        k_.kept.assign(static_cast<std::size_t>(f.n4) * static_cast<std::size_t>(f.n13), false);
        k_.rows = f.n4;
    }
    // Keeps the T1, T3 and T4 sums of row u at j (from 0).
    void keep(int32_t u, int32_t j, const RowFourSums::Sums& sums)
    {
        const std::size_t at = place(u, j);
        sums.copyGSums(k_.sums.data() + at * k_.width);
        k_.kept[at] = true;
    }
    // Whether the kept rows were formed from the inputs `f` reads now.
    bool formedFrom(const FlowRuns& f) const
    {
        if (k_.kept.empty() || shape(f) != k_.shape) return false;
        const float* from = k_.inputs.data();
        for (const std::span<const float> a : inputArrays(f)) {
            if (!a.empty() && std::memcmp(from, a.data(), a.size_bytes()) != 0) return false;
            from += a.size();
        }
        return true;
    }
    // The kept sums of row u at j (from 0), or null; only after formedFrom.
    const float* find(int32_t u, int32_t j) const
    {
        const std::size_t at = place(u, j);
        return k_.kept[at] ? k_.sums.data() + at * k_.width : nullptr;
    }
    // Lets every row go, with its memory.
    void drop() { k_ = KeptRowSums(); }

private:
    std::size_t place(int32_t u, int32_t j) const
    {
        return static_cast<std::size_t>(u) + static_cast<std::size_t>(j) * static_cast<std::size_t>(k_.rows);
    }
    static std::vector<int32_t> shape(const FlowRuns& f)
    {
        std::vector<int32_t> s{f.n4, f.n14, f.n1, f.n13, f.n15};
        s.insert(s.end(), f.xs.begin(), f.xs.end());
        return s;
    }
    // The arrays T1, T3 and T4 read: bas, pval, rec, cr, ca, cb, dom and imp.
    static std::array<std::span<const float>, 8> inputArrays(const FlowRuns& f)
    {
        const auto n4 = static_cast<std::size_t>(f.n4), n14 = static_cast<std::size_t>(f.n14);
        const std::size_t rows = n4 * static_cast<std::size_t>(f.n1) * static_cast<std::size_t>(f.n13), flows = rows * n14;
        return {{{f.bas, flows}, {f.pval, flows}, {f.rec, flows}, {f.cr, rows}, {f.ca, n4}, {f.cb, n4}, {f.dom, n14}, {f.imp, n14}}};
    }

    KeptRowSums& k_;
};

}  // namespace

// R(i,q,j) = (((T2 + T1) + T3) + T4) + base, each T summed over S1 (outer) with the steps
// of RowFourSums for row i, S14 position P10(q); the T1, T3 and T4 sums a subset formula
// kept for (i, j) are taken as they are (KeptGSums).
void rowFourSums(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                 const FlowRoles& roles, Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
            const Flows f = bindFlows(b, roles);
            const auto R = b.coef<4, 15, 13>(roles.written);
            const auto base = roles.base != 0 ? b.coef<4, 15, 13>(roles.base) : Coef<4, 15, 13>();
            const Map10 P10 = b.map<10, 15, 14>();
            const Pos<14> e34 = b.fixed<14, 34>();
            if (!b.ok()) return;
            RowFourSums row(t, f, P10, e34, false);
            RowFourSums::Sums T(row.lanes());
            KeptGSums keptGSums(*args.keptRowSums);
            const bool anyKept = keptGSums.formedFrom(row.runs());
            forEach<13>(t, [&](Pos<13> j) {
                forEach<4>(t, [&](Pos<4> i) {
                    T.clear();
                    const float* kept = anyKept ? keptGSums.find(i.v - 1, j.v - 1) : nullptr;
                    if (kept != nullptr) {
                        T.loadGSums(kept);
                        for (int32_t k = 0; k < t.size(1); ++k) row.addHStep(T, i.v - 1, k, j.v - 1);
                    } else {
                        for (int32_t k = 0; k < t.size(1); ++k) row.addStep(T, i.v - 1, k, j.v - 1);
                    }
                    forEach<15>(t, [&](Pos<15> q) {
                        const double sums = T.total(static_cast<std::size_t>(q.v - 1));
                        R(i, q, j) = static_cast<float>(roles.base != 0 ? sums + wide(base(i, q, j)) : sums);
                    });
                });
            });
            keptGSums.drop();
        });
    });
}

// R(a,q) = (((T2 + T1) + T3) + T4) + base for a row a of set Small reaching S4 through subset
// Subset: each T summed over S13 (outer) and S1, with the steps of RowFourSums, T2 reordered;
// the inner T1, T3 and T4 sums over S1 are kept for rowFourSums (KeptGSums).
template <int Subset, int Small>
void subsetRowFourSums(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                       const FlowRoles& roles, Status& errmes)
{
    runLanes([&] {
        runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
            const Flows f = bindFlows(b, roles);
            const auto R = b.coef<Small, 15>(roles.written);
            const auto base = roles.base != 0 ? b.coef<Small, 15>(roles.base) : Coef<Small, 15>();
            const auto row = b.map<Subset, Small, 4>();
            const Map10 P10 = b.map<10, 15, 14>();
            const Pos<14> e34 = b.fixed<14, 34>();
            if (!b.ok()) return;
            RowFourSums sums(t, f, P10, e34, true);
            RowFourSums::Sums T(sums.lanes()), inner(sums.lanes());
            KeptGSums keptGSums(*args.keptRowSums);
            keptGSums.keepFor(sums);
            forEach<Small>(t, [&](Pos<Small> a) {
                const int32_t u = row(a).v - 1;
                T.clear();
                for (int32_t j = 0; j < t.size(13); ++j) {
                    inner.clear();
                    for (int32_t k = 0; k < t.size(1); ++k) sums.addStep(inner, u, k, j);
                    T.add(inner);
                    keptGSums.keep(u, j, inner);
                }
                forEach<15>(t, [&](Pos<15> q) {
                    const double total = T.total(static_cast<std::size_t>(q.v - 1));
                    R(a, q) = static_cast<float>(roles.base != 0 ? total + wide(base(a, q)) : total);
                });
            });
            if (arithmeticProblemFlagged()) keptGSums.drop();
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
