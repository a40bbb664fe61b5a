// Lanes: result elements that do not depend on one another, computed side by side.
//
// A kernel keeps one value of each such element (its accumulator, or a factor it shares
// along a sum) in a plain array and steps every lane in its innermost loop, so that the
// chains of roundings of different elements overlap. The arrays are padded to whole
// blocks of kLaneBlock lanes and the loops run over whole blocks: the compiler can then do
// a block's lanes in vector operations, each lane still taking exactly its own scalar
// sequence (the same operands, order and roundings). Padded lanes are never stored; their
// factors repeat the last element's, so that they compute what it computes and raise no
// floating-point flag of their own (the program checks the flags between formulas: a zero
// factor times an infinite operand would raise one no element raises).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace generated {

constexpr std::size_t kLaneBlock = 4;

// The lanes of `count` elements, in whole blocks of `block` lanes.
class Lanes {
public:
    explicit Lanes(std::size_t count, std::size_t block = kLaneBlock)
        : count_(count), block_(block), blocks_((count + block - 1) / block)
    {
    }
    // The elements.
    std::size_t count() const { return count_; }
    // The lanes, padded: the length of every lane array and loop.
    std::size_t size() const { return blocks_ * block_; }
    // The padded lanes of `values` (size() long) given the last element's value.
    template <class T>
    void repeatLast(std::vector<T>& values) const
    {
        if (count_ > 0) std::fill(values.begin() + count_, values.begin() + size(), values[count_ - 1]);
    }

private:
    std::size_t count_;
    std::size_t block_;
    std::size_t blocks_;
};

}  // namespace generated
