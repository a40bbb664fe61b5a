// Blocks of real arrays of up to seven dimensions, shared by their writer and readers: a
// block is a sub-array given by a first and a last index per dimension, and its values
// stand in column-major order, that is as runs along dimension 1. Not part of the folder's
// public header.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"
#include "harray/arrays7.h"

namespace blocks7 {

inline constexpr int kDims = 7;

// The number of elements of the index range first..last in every dimension (0 when a
// range is empty).
int64_t blockSize(const Dims7& first, const Dims7& last);
// The product of seven extents, or -1 when an extent is negative or the product exceeds
// a 4-byte integer.
int64_t elementCount(const Dims7& extents);

// The 0-based position of `index` in an array of declared extents `declared` (dimension 7
// is never needed to address an element).
int64_t offsetOf(const Dims7& declared, const Dims7& index);

// Whether the block of extents `extents` placed from `start` lies inside the declared
// extents and inside storage of `storage` elements. An empty block always fits.
bool fitsInside(const Dims7& declared, const Dims7& start, const Dims7& extents, int64_t storage);
// Whether start + extent - 1 stays within the declared extent in every dimension, as the
// readers' room rule asks even of an empty block.
bool endsWithin(const Dims7& declared, const Dims7& start, const Dims7& extents);

// Calls run(offset, n) for the runs along dimension 1 of the block first..last, in
// column-major order: n is the run's length and offset the 0-based position of its first
// element in an array of declared extents `declared` in which the block's index 1 lies at
// `start`. Runs that follow one another in the array are passed as one, so a block that
// fills whole columns is one run. The offset is stepped from run to run, not recomputed.
template <class Run>
void forEachRun(const Dims7& declared, const Dims7& start, const Dims7& first, const Dims7& last, Run&& run)
{
    if (blockSize(first, last) == 0) return;
    // stride[k] is the step in position of one step in dimension k; span[k] the step back
    // when dimension k returns from its last index to its first.
    int64_t stride[kDims];
    int64_t span[kDims];
    Dims7 at{};
    int64_t step = 1;
    for (int k = 0; k < kDims; ++k) {
        stride[k] = step;
        span[k] = (int64_t{last[k]} - first[k]) * step;
        at[k] = start[k] + first[k] - 1;
        step *= declared[k];
    }
    int64_t offset = offsetOf(declared, at);
    const int64_t n = int64_t{last[0]} - first[0] + 1;
    int64_t joinedOffset = offset;
    int64_t joined = 0;
    Dims7 index = first;
    for (;;) {
        if (offset != joinedOffset + joined) {
            run(joinedOffset, joined);
            joinedOffset = offset;
            joined = 0;
        }
        joined += n;
        int k = 1;
        while (k < kDims && index[k] == last[k]) {
            index[k] = first[k];
            offset -= span[k];
            ++k;
        }
        if (k == kDims) break;
        ++index[k];
        offset += stride[k];
    }
    run(joinedOffset, joined);
}

// The echo line of a real array read (act "r") or written ("w"), with its first n extents
// and its header, when the header echo is on.
void echo(TextView act, const Dims7& extents, int32_t n, TextView header, Status& errmes);

}  // namespace blocks7
