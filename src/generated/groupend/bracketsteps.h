// The two steps of the bracket sums of the twins' families E and F (twins.cpp), for every
// lane at one element of the summed set, in blocks of W lanes (secondgroup/flowlanes.h):
// each lane's accumulator takes its term, held in single precision, and is rounded.
#pragma once

#include <cstddef>

#include "generated/secondgroup/flowlanes.h"

namespace groupend {

// acc = v * t1 + acc, t1 = -((a pv + b pv) w) held; a and b hold `lanes` factors.
template <int W>
void addHeldBracketSum(float* acc, const double* a, const double* b, std::size_t lanes, double pv, double w, double v)
{
    using Block = secondgroup::BlockOf<W>;
    secondgroup::forEachBlock<W>(lanes, [&](std::size_t x) {
        const Block t1 = (-((Block::at(a + x) * pv + Block::at(b + x) * pv) * w)).held();
        (v * t1 + Block::widened(acc + x)).storeHeld(acc + x);
    });
}
// acc = w * t2 * v + acc, t2 = -(-(a pv) + b pv) held.
template <int W>
void addHeldBracketDifference(float* acc, const double* a, const double* b, std::size_t lanes, double pv, double w,
                              double v)
{
    using Block = secondgroup::BlockOf<W>;
    secondgroup::forEachBlock<W>(lanes, [&](std::size_t x) {
        const Block t2 = (-((-(Block::at(a + x) * pv)) + Block::at(b + x) * pv)).held();
        (w * t2 * v + Block::widened(acc + x)).storeHeld(acc + x);
    });
}

}  // namespace groupend
