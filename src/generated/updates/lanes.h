// Independent elements computed side by side. A lane holds one element's value and every
// operation acts on each lane alone, with the same operands, order and rounding points as
// the scalar code for that element, so each lane's result is bit for bit the scalar one.
// The point is the sums rounded to 4 bytes after every term: one element's chain of
// conversions and adds is bound by their latency, where the lanes' chains run side by
// side. Four lanes are one vector of four doubles: one register in the AVX2 copy of a
// kernel (shared/widelanes.h), where each rounding of the four lanes to 4 bytes and back is
// one conversion each way; two SSE2 registers in the baseline copy.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "generated/updates/family.h"

namespace generated::updates {

inline constexpr int kLanes = 4;
using DoubleQuad = double __attribute__((vector_size(kLanes * sizeof(double))));
using FloatQuad = float __attribute__((vector_size(kLanes * sizeof(float))));

// The lanes of a double-precision value; a scalar operand stands for the same value in
// every lane. (Taken by reference: a 32-byte vector passed by value has another ABI in the
// baseline copy than in the AVX2 one.)
struct DoubleLanes {
    DoubleQuad v;

    DoubleLanes() = default;
    DoubleLanes(const DoubleQuad& x) : v(x) {}  // NOLINT(google-explicit-constructor)
    DoubleLanes(double x) : v{x, x, x, x} {}    // NOLINT(google-explicit-constructor)
    double operator[](int l) const { return v[l]; }
};

// The lanes of a 4-byte value (a sum's accumulator), zero when value-initialised.
struct FloatLanes {
    FloatQuad v{};
    float operator[](int l) const { return v[l]; }
};

inline DoubleLanes operator+(const DoubleLanes& a, const DoubleLanes& b) { return a.v + b.v; }
inline DoubleLanes operator-(const DoubleLanes& a, const DoubleLanes& b) { return a.v - b.v; }
inline DoubleLanes operator*(const DoubleLanes& a, const DoubleLanes& b) { return a.v * b.v; }
inline DoubleLanes operator/(const DoubleLanes& a, const DoubleLanes& b) { return a.v / b.v; }
inline DoubleLanes operator-(const DoubleLanes& a) { return -a.v; }
// A scalar operand as the vectors' own scalar operand: the compilers then broadcast it in
// one instruction, where the converting constructor took two.
inline DoubleLanes operator+(const DoubleLanes& a, double b) { return a.v + b; }
inline DoubleLanes operator-(const DoubleLanes& a, double b) { return a.v - b; }
inline DoubleLanes operator*(const DoubleLanes& a, double b) { return a.v * b; }
inline DoubleLanes operator/(const DoubleLanes& a, double b) { return a.v / b; }
inline DoubleLanes operator+(double a, const DoubleLanes& b) { return a + b.v; }
inline DoubleLanes operator-(double a, const DoubleLanes& b) { return a - b.v; }
inline DoubleLanes operator*(double a, const DoubleLanes& b) { return a * b.v; }

// The lanes' values widened, as D widens one value. (Element by element: the compilers
// make one conversion of it, where a vector conversion became two halves.)
inline DoubleLanes D(const FloatLanes& x)
{
    return DoubleQuad{x.v[0], x.v[1], x.v[2], x.v[3]};
}
// The lanes' values rounded to 4 bytes, as F rounds one value.
inline FloatLanes F(const DoubleLanes& x)
{
    return {__builtin_convertvector(x.v, FloatQuad)};
}
// The lanes' percentage changes as fractions, as pct does for one value.
inline DoubleLanes pct(const DoubleLanes& x) { return x / 100.0; }
// The lanes of four consecutive values from p on.
inline DoubleLanes loadLanes(const double* p) { return DoubleQuad{p[0], p[1], p[2], p[3]}; }

// The elements of set `Set` in the lanes of one group, from `first` on: a group past the
// set's last element repeats that element in its spare lanes, so they compute what a real
// lane computes and raise no arithmetic flag of their own; `used` lanes are real.
template <int Set>
struct LaneGroup {
    std::array<Pos<Set>, kLanes> at;
    int32_t used;

    LaneGroup(int32_t first, int32_t size) : used(std::min(kLanes, size - first + 1))
    {
        for (int l = 0; l < kLanes; ++l) at[static_cast<std::size_t>(l)] = Pos<Set>{std::min(first + l, size)};
    }
    Pos<Set> operator[](int l) const { return at[static_cast<std::size_t>(l)]; }

    // The lanes of the 4-byte value(p) at each lane's element p, widened.
    template <class Value>
    DoubleLanes each(Value value) const
    {
        return DoubleQuad{D(value(at[0])), D(value(at[1])), D(value(at[2])), D(value(at[3]))};
    }
};

// Calls f(group) for each group of lanes over set `Set`, in order.
template <int Set, class F>
void forLaneGroups(const FormulaTables& t, F f)
{
    const int32_t n = t.size(Set);
    for (int32_t first = 1; first <= n; first += kLanes) f(LaneGroup<Set>(first, n));
}

}  // namespace generated::updates
