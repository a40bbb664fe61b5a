// A group of W lanes (shared/lanes.h) held as one value in registers: a kernel keeps a
// group's accumulators and shared factors there for a whole sum, where lane arrays in
// memory took a load and a store at every step. Four double-precision lanes are one
// register in the AVX2 copy of a kernel (shared/widelanes.h), two in the baseline; eight
// are one register in the AVX-512 copy (runLaneWidths). Each operation acts on every lane
// alone, as the scalar code on one element, so each lane keeps its own element's operands,
// order and roundings.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

#include "generated/shared/lanes.h"
#include "generated/shared/widelanes.h"

namespace generated::equations {

// The vectors of W lanes. (Outside LaneGroup: GCC drops a dependent vector size on an
// alias, and does not take a typedef of the class being defined as a vector.)
template <std::size_t W>
struct GroupVectors {
    typedef double Doubles __attribute__((vector_size(W * sizeof(double))));
    typedef float Floats __attribute__((vector_size(W * sizeof(float))));
};

// (In a struct: a bare vector wider than the baseline's registers, passed or returned by
// value, has another ABI in each copy.)
template <std::size_t W>
struct LaneGroup {
    using Doubles = typename GroupVectors<W>::Doubles;
    using Floats = typename GroupVectors<W>::Floats;
    Doubles v;

    // Every lane zero.
    static LaneGroup zero() { return {Doubles{}}; }
    // The 4-byte lanes from p on, widened. (Element by element here and in rounded: the
    // compilers then make one conversion of it, where a vector conversion became two halves.)
    static LaneGroup widened(const float* p)
    {
        return [&]<std::size_t... l>(std::index_sequence<l...>) {
            return LaneGroup{Doubles{static_cast<double>(p[l])...}};
        }(std::make_index_sequence<W>());
    }
    // Each lane rounded to 4 bytes, as a temporary or an accumulator held in single
    // precision, and widened again for the next operation.
    LaneGroup rounded() const
    {
        const Floats f = __builtin_convertvector(v, Floats);
        return [&]<std::size_t... l>(std::index_sequence<l...>) {
            return LaneGroup{Doubles{static_cast<double>(f[l])...}};
        }(std::make_index_sequence<W>());
    }
    // Each lane rounded to 4 bytes and stored from p on.
    void store(float* p) const
    {
        const Floats f = __builtin_convertvector(v, Floats);
        std::memcpy(p, &f, sizeof f);
    }

    friend LaneGroup operator+(const LaneGroup& a, const LaneGroup& b) { return {a.v + b.v}; }
    friend LaneGroup operator-(const LaneGroup& a, const LaneGroup& b) { return {a.v - b.v}; }
    friend LaneGroup operator*(const LaneGroup& a, const LaneGroup& b) { return {a.v * b.v}; }
    friend LaneGroup operator-(const LaneGroup& a) { return {-a.v}; }
    // A scalar operand stands for the same value in every lane.
    friend LaneGroup operator*(const LaneGroup& a, double b) { return {a.v * b}; }
};

// Calls group(LaneWidth<W>(), o) for the groups of W lanes from o = 0 on, then
// group(LaneWidth<kLaneBlock>(), o) for the blocks past the last whole group: `lanes`,
// padded to whole blocks, need not be a multiple of W.
template <int W, class Group>
void eachLaneGroup(std::size_t lanes, Group group)
{
    std::size_t o = 0;
    for (; o + W <= lanes; o += W) group(LaneWidth<W>(), o);
    for (; o < lanes; o += kLaneBlock) group(LaneWidth<static_cast<int>(kLaneBlock)>(), o);
}

}  // namespace generated::equations
