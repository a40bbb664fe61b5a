// The flow arrays as plain strided storage, and the products the largest flow formulas
// share, for kernels that compute many result elements side by side (shared/lanes.h).
//
// Each result element keeps exactly its own sequence of operations: the operands, their
// order and every rounding are those of the term code in flowterms.h. What changes is the
// loop order: the elements that do not depend on one another (the lanes, most often the
// S15 elements q of a result, at S14 position x = P10(q)) take their step of a sum in the
// innermost loop, where the operands shared by every lane are read once per step.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "generated/secondgroup/flowterms.h"
#include "generated/shared/lanes.h"

namespace secondgroup {

// One step of a SUM: the 4-byte accumulator widened, the term added or subtracted in
// double precision, the result rounded back.
inline float plus(float acc, double term) { return static_cast<float>(wide(acc) + term); }
inline float minus(float acc, double term) { return static_cast<float>(wide(acc) - term); }
// The step acc = acc + term of every lane, `terms` an inner sum's accumulators.
inline void addEach(std::vector<float>& acc, const std::vector<float>& terms)
{
    for (std::size_t q = 0; q < acc.size(); ++q) acc[q] = plus(acc[q], wide(terms[q]));
}

// A block of W lanes as one vector of doubles: W = kLaneBlock (four), one register in the
// AVX2 copy of a kernel (shared/widelanes.h) and two in the baseline copy; W = 8, one
// register in the AVX-512 copy. Each operation acts on every lane alone, as the scalar
// code does on one. (Wrapped in a struct: a bare vector returned by value has another ABI
// in the baseline copy than in the wider ones.)
template <int W>
struct BlockVectors {
    typedef double Doubles __attribute__((vector_size(W * sizeof(double))));
    typedef float Floats __attribute__((vector_size(W * sizeof(float))));
};
template <int W>
struct BlockOf {
    using Doubles = typename BlockVectors<W>::Doubles;
    using Floats = typename BlockVectors<W>::Floats;
    Doubles v;

    // The block of lanes from p on (lane arrays are not aligned to a block).
    static BlockOf at(const double* p)
    {
        BlockOf b;
        std::memcpy(&b.v, p, sizeof b.v);
        return b;
    }
    // The block of 4-byte lanes from p on, widened (element by element: the compilers then
    // make one conversion of it, where a vector conversion became two halves).
    static BlockOf widened(const float* p) { return spread(p, std::make_index_sequence<W>()); }
    // Each lane rounded to 4 bytes and stored from p on.
    void storeHeld(float* p) const
    {
        const Floats f = __builtin_convertvector(v, Floats);
        std::memcpy(p, &f, sizeof f);
    }
    // Each lane rounded to 4 bytes, as a temporary held in single precision.
    BlockOf held() const
    {
        const Floats f = __builtin_convertvector(v, Floats);
        return spread(f, std::make_index_sequence<W>());
    }

private:
    // The W single-precision values source[0 .. W-1], widened.
    template <class Source, std::size_t... l>
    static BlockOf spread(const Source& source, std::index_sequence<l...>)
    {
        return {Doubles{static_cast<double>(source[l])...}};
    }
};
using Block = BlockOf<static_cast<int>(generated::kLaneBlock)>;

template <int W>
BlockOf<W> operator+(const BlockOf<W>& a, const BlockOf<W>& b)
{
    return {a.v + b.v};
}
template <int W>
BlockOf<W> operator-(const BlockOf<W>& a, const BlockOf<W>& b)
{
    return {a.v - b.v};
}
template <int W>
BlockOf<W> operator-(const BlockOf<W>& a)
{
    return {-a.v};
}
// A scalar operand stands for the same value in every lane.
template <int W>
BlockOf<W> operator*(const BlockOf<W>& a, double b)
{
    return {a.v * b};
}
template <int W>
BlockOf<W> operator*(double a, const BlockOf<W>& b)
{
    return {a * b.v};
}

// The roles of one call as flat arrays, positions counted from 0. The views' layout:
// first index fastest, the current set sizes as extents, so every array over the same
// sets has the same strides. Element (u, x, k, j) of an array over (S4, S14, S1, S13) is
// at at(u, k, j) + x * s14, a margin's element m adding m * s5; element (u, k, j) of an
// array over (S4, S1, S13) is at rowAt(u, k, j). xs holds the S14 positions of the S15
// elements through subset 10, in order: the lanes of most kernels.
struct FlowRuns {
    FlowRuns(const generated::FormulaTables& t, const Flows& f, generated::SubsetMap<10, 15, 14> P10);

    int32_t n4, n14, n1, n13, n15;
    std::vector<int32_t> xs;
    generated::Lanes lanes;  // of the S15 elements
    int64_t s14, s1, s13, s5;
    const float *bas, *tax, *mar, *pval, *rec;
    const float *ca, *cb, *dom, *imp, *cr, *cs;

    int64_t at(int32_t u, int32_t k, int32_t j) const { return u + k * s1 + j * s13; }
    int64_t rowAt(int32_t u, int32_t k, int32_t j) const { return u + (k + static_cast<int64_t>(j) * n1) * n4; }
    // bas + tax at element e: the flow at purchasers' prices without margins
    double flow(int64_t e) const { return wide(bas[e]) + wide(tax[e]); }
};

// Two factors of pval(y) for row u at (k, j), one of each for every lane x (the padded
// lanes repeating the last), each formed left to right as weighted() forms it, bas(u,x) w(x) v(u)
// q(u,k,j): with (w, v) = (w1, v1) the first, (w2, v2) the second. G's are formed with
// (dom, ca), (imp, ca) and q = cr; H's, those of Hd and He, with (dom, ca), (dom, cb) and
// q = cs.
struct FactorPair {
    std::vector<double> first, second;
    void formG(const FlowRuns& f, int32_t u, int32_t k, int32_t j) { form(f, f.cr, f.dom, f.ca, f.imp, f.ca, u, k, j); }
    void formH(const FlowRuns& f, int32_t u, int32_t k, int32_t j) { form(f, f.cs, f.dom, f.ca, f.dom, f.cb, u, k, j); }

private:
    void form(const FlowRuns& f, const float* q, const float* w1, const float* v1, const float* w2, const float* v2,
              int32_t u, int32_t k, int32_t j);
};

// Inline: the lane kernels compile it into their AVX2 code too (shared/widelanes.h).
inline void FactorPair::form(const FlowRuns& f, const float* q, const float* w1, const float* v1, const float* w2,
                             const float* v2, int32_t u, int32_t k, int32_t j)
{
    first.resize(f.lanes.size());
    second.resize(f.lanes.size());
    const int64_t o = f.at(u, k, j);
    const double qu = wide(q[f.rowAt(u, k, j)]);
    for (std::size_t lane = 0; lane < f.xs.size(); ++lane) {
        const int32_t x = f.xs[lane];
        const double bas = wide(f.bas[o + x * f.s14]);
        first[lane] = bas * wide(w1[x]) * wide(v1[u]) * qu;
        second[lane] = bas * wide(w2[x]) * wide(v2[u]) * qu;
    }
    f.lanes.repeatLast(first);
    f.lanes.repeatLast(second);
}

// Calls step(x) with the first lane x of every block of W lanes of `lanes` (padded to
// blocks of W), two blocks an iteration: the two share the loop's count and test. The
// count is handed by value, read once: a store through a step's accumulators could change
// a vector's size, for all the compiler knows, and it would read it again after every block.
template <int W = static_cast<int>(generated::kLaneBlock), class Step>
void forEachBlock(std::size_t lanes, Step step)
{
    constexpr std::size_t kPair = 2 * W;
    std::size_t x = 0;
    for (; x + kPair <= lanes; x += kPair) {
        step(x);
        step(x + W);
    }
    if (x < lanes) step(x);
}

// The step of a SUM for every lane x at one element y of the summed set: pv = pval(y),
// rc = rec(y) and `last` the term's last factor at y, G = G(x,y) and H = H(x,y) formed from
// their factors; each lane's accumulator acc[x] takes its term and is rounded. The lanes
// go a block at a time (shared/lanes.h), one Block each (forEachBlock).

// acc - G rc last
inline void subtractG(float* acc, const FactorPair& g, double pv, double rc, double last)
{
    const double *dom = g.first.data(), *imp = g.second.data();
    forEachBlock(g.first.size(), [&](std::size_t x) {
        (Block::widened(acc + x) - (Block::at(dom + x) * pv + Block::at(imp + x) * pv) * rc * last).storeHeld(acc + x);
    });
}
// acc - (dom term + imp term held in single precision) rc last
inline void subtractHeldG(float* acc, const FactorPair& g, double pv, double rc, double last)
{
    const double *dom = g.first.data(), *imp = g.second.data();
    forEachBlock(g.first.size(), [&](std::size_t x) {
        (Block::widened(acc + x) - (Block::at(dom + x) * pv + (Block::at(imp + x) * pv).held()) * rc * last)
            .storeHeld(acc + x);
    });
}
// acc + rc * -H * last, H = -Hd + He
inline void addH(float* acc, const FactorPair& h, double pv, double rc, double last)
{
    const double *hd = h.first.data(), *he = h.second.data();
    forEachBlock(h.first.size(), [&](std::size_t x) {
        (Block::widened(acc + x) + rc * -(-(Block::at(hd + x) * pv) + Block::at(he + x) * pv) * last).storeHeld(acc + x);
    });
}
// acc - (He + -Hd) rc last
inline void subtractSwappedH(float* acc, const FactorPair& h, double pv, double rc, double last)
{
    const double *hd = h.first.data(), *he = h.second.data();
    forEachBlock(h.first.size(), [&](std::size_t x) {
        (Block::widened(acc + x) - (Block::at(he + x) * pv + -(Block::at(hd + x) * pv)) * rc * last).storeHeld(acc + x);
    });
}
// last * T2 + acc, T2 = -((He + -Hd) rc); with `holds` T1 = -Hd and T2 = -((He + T1) rc)
// are each held in single precision.
inline void addLastTimesH(float* acc, const FactorPair& h, double pv, double rc, double last, bool holds)
{
    const double *hd = h.first.data(), *he = h.second.data();
    forEachBlock(h.first.size(), [&](std::size_t x) {
        if (holds) {
            const Block T1 = (-(Block::at(hd + x) * pv)).held();
            const Block T2 = (-((Block::at(he + x) * pv + T1) * rc)).held();
            (last * T2 + Block::widened(acc + x)).storeHeld(acc + x);
        } else {
            const Block T2 = -((Block::at(he + x) * pv + -(Block::at(hd + x) * pv)) * rc);
            (last * T2 + Block::widened(acc + x)).storeHeld(acc + x);
        }
    });
}

}  // namespace secondgroup
