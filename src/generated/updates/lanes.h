// Independent elements computed side by side. A lane holds one element's value and every
// operation acts on each lane alone, with the same operands, order and rounding points as
// the scalar code for that element, so each lane's result is bit for bit the scalar one.
// The point is the sums rounded to 4 bytes after every term: one element's chain of
// conversions and adds is bound by their latency, where the lanes' chains run side by
// side. W lanes are one vector of W doubles. Four: one register in the AVX2 copy of a
// kernel (shared/widelanes.h), where each rounding of the four lanes to 4 bytes and back is
// one conversion each way; two SSE2 registers in the baseline copy. Eight: one register
// in the AVX-512 copy.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "generated/updates/family.h"

namespace generated::updates {

// The vectors of W lanes. Aligned to their size in every copy: the baseline compilation
// would otherwise align a vector wider than its own registers less than the wider copies'
// loads of it expect.
template <int W>
struct LaneVectors {
    typedef double Double __attribute__((vector_size(W * sizeof(double)), aligned(W * sizeof(double))));
    typedef float Float __attribute__((vector_size(W * sizeof(float)), aligned(W * sizeof(float))));
};

// The lanes of a double-precision value; a scalar operand stands for the same value in
// every lane. (Taken by reference: a vector passed by value has another ABI in the
// baseline copy than in the wider ones.)
template <int W>
struct DoubleLanes {
    using Vector = typename LaneVectors<W>::Double;
    Vector v;

    DoubleLanes() = default;
    DoubleLanes(const Vector& x) : v(x) {}  // NOLINT(google-explicit-constructor)
    DoubleLanes(double x) : DoubleLanes(repeat(x, std::make_index_sequence<W>())) {}  // NOLINT(google-explicit-constructor)
    double operator[](int l) const { return v[l]; }

    friend DoubleLanes operator+(const DoubleLanes& a, const DoubleLanes& b) { return a.v + b.v; }
    friend DoubleLanes operator-(const DoubleLanes& a, const DoubleLanes& b) { return a.v - b.v; }
    friend DoubleLanes operator*(const DoubleLanes& a, const DoubleLanes& b) { return a.v * b.v; }
    friend DoubleLanes operator/(const DoubleLanes& a, const DoubleLanes& b) { return a.v / b.v; }
    friend DoubleLanes operator-(const DoubleLanes& a) { return -a.v; }
    // A scalar operand as the vectors' own scalar operand: the compilers then broadcast it
    // in one instruction, where the converting constructor took two.
    friend DoubleLanes operator+(const DoubleLanes& a, double b) { return a.v + b; }
    friend DoubleLanes operator-(const DoubleLanes& a, double b) { return a.v - b; }
    friend DoubleLanes operator*(const DoubleLanes& a, double b) { return a.v * b; }
    friend DoubleLanes operator/(const DoubleLanes& a, double b) { return a.v / b; }
    friend DoubleLanes operator+(double a, const DoubleLanes& b) { return a + b.v; }
    friend DoubleLanes operator-(double a, const DoubleLanes& b) { return a - b.v; }
    friend DoubleLanes operator*(double a, const DoubleLanes& b) { return a * b.v; }

private:
    template <std::size_t... l>
    static DoubleLanes repeat(double x, std::index_sequence<l...>)
    {
        return Vector{(static_cast<void>(l), x)...};
    }
};

// The lanes of a 4-byte value (a sum's accumulator), zero when value-initialised.
template <int W>
struct FloatLanes {
    typename LaneVectors<W>::Float v{};
    float operator[](int l) const { return v[l]; }
};

// The lanes' values widened, as D widens one value. (Element by element: the compilers
// make one conversion of it, where a vector conversion became two halves.)
template <int W>
DoubleLanes<W> D(const FloatLanes<W>& x)
{
    return [&]<std::size_t... l>(std::index_sequence<l...>) {
        return DoubleLanes<W>(typename DoubleLanes<W>::Vector{x.v[l]...});
    }(std::make_index_sequence<W>());
}
// The lanes' values rounded to 4 bytes, as F rounds one value.
template <int W>
FloatLanes<W> F(const DoubleLanes<W>& x)
{
    return {__builtin_convertvector(x.v, typename LaneVectors<W>::Float)};
}
// The lanes' percentage changes as fractions, as pct does for one value.
template <int W>
DoubleLanes<W> pct(const DoubleLanes<W>& x)
{
    return x / 100.0;
}
// The lanes of W consecutive values from p on.
template <int W>
DoubleLanes<W> loadLanes(const double* p)
{
    return [&]<std::size_t... l>(std::index_sequence<l...>) {
        return DoubleLanes<W>(typename DoubleLanes<W>::Vector{p[l]...});
    }(std::make_index_sequence<W>());
}

// The elements of set `Set` in the W lanes of one group, from `first` on: a group past the
// set's last element repeats that element in its spare lanes, so they compute what a real
// lane computes and raise no arithmetic flag of their own; `used` lanes are real.
template <int Set, int W>
struct LaneGroup {
    std::array<Pos<Set>, W> at;
    int32_t used;

    LaneGroup(int32_t first, int32_t size) : used(std::min(W, size - first + 1))
    {
        for (int l = 0; l < W; ++l) at[static_cast<std::size_t>(l)] = Pos<Set>{std::min(first + l, size)};
    }
    Pos<Set> operator[](int l) const { return at[static_cast<std::size_t>(l)]; }

    // The lanes of the 4-byte value(p) at each lane's element p, widened.
    template <class Value>
    DoubleLanes<W> each(Value value) const
    {
        return [&]<std::size_t... l>(std::index_sequence<l...>) {
            return DoubleLanes<W>(typename DoubleLanes<W>::Vector{D(value(at[l]))...});
        }(std::make_index_sequence<W>());
    }
};

// Calls f(group) for each group of W lanes over set `Set`, in order.
template <int Set, int W, class F>
void forLaneGroups(const FormulaTables& t, F f)
{
    const int32_t n = t.size(Set);
    for (int32_t first = 1; first <= n; first += W) f(LaneGroup<Set, W>(first, n));
}

}  // namespace generated::updates
