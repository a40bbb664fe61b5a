// Independent elements computed side by side. A lane holds one element's value and every
// operation acts on each lane alone, with the same operands, order and rounding points as
// the scalar code for that element, so each lane's result is bit for bit the scalar one.
// The point is the sums rounded to 4 bytes after every term: one element's chain of
// conversions and adds is bound by their latency, where the lanes' chains run side by
// side in SSE2 instructions. Four lanes are two registers of two doubles each.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "generated/updates/family.h"

namespace generated::updates {

inline constexpr int kLanes = 4;
using DoublePair = double __attribute__((vector_size(2 * sizeof(double))));
using FloatPair = float __attribute__((vector_size(2 * sizeof(float))));

// The lanes of a double-precision value; a scalar operand stands for the same value in
// every lane.
struct DoubleLanes {
    DoublePair lo, hi;

    DoubleLanes() = default;
    DoubleLanes(DoublePair low, DoublePair high) : lo(low), hi(high) {}
    DoubleLanes(double x) : lo{x, x}, hi{x, x} {}  // NOLINT(google-explicit-constructor)
    double operator[](int l) const { return l < 2 ? lo[l] : hi[l - 2]; }
};

// The lanes of a 4-byte value (a sum's accumulator), zero when value-initialised.
struct FloatLanes {
    FloatPair lo{}, hi{};
    float operator[](int l) const { return l < 2 ? lo[l] : hi[l - 2]; }
};

inline DoubleLanes operator+(DoubleLanes a, DoubleLanes b) { return {a.lo + b.lo, a.hi + b.hi}; }
inline DoubleLanes operator-(DoubleLanes a, DoubleLanes b) { return {a.lo - b.lo, a.hi - b.hi}; }
inline DoubleLanes operator*(DoubleLanes a, DoubleLanes b) { return {a.lo * b.lo, a.hi * b.hi}; }
inline DoubleLanes operator/(DoubleLanes a, DoubleLanes b) { return {a.lo / b.lo, a.hi / b.hi}; }
inline DoubleLanes operator-(DoubleLanes a) { return {-a.lo, -a.hi}; }

// The lanes' values widened, as D widens one value.
inline DoubleLanes D(FloatLanes x)
{
    return {__builtin_convertvector(x.lo, DoublePair), __builtin_convertvector(x.hi, DoublePair)};
}
// The lanes' values rounded to 4 bytes, as F rounds one value.
inline FloatLanes F(DoubleLanes x)
{
    return {__builtin_convertvector(x.lo, FloatPair), __builtin_convertvector(x.hi, FloatPair)};
}
// The lanes' percentage changes as fractions, as pct does for one value.
inline DoubleLanes pct(DoubleLanes x) { return x / 100.0; }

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
        return {DoublePair{D(value(at[0])), D(value(at[1]))}, DoublePair{D(value(at[2])), D(value(at[3]))}};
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
