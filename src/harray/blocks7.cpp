// Blocks of real arrays of up to seven dimensions: their sizes, where their elements lie
// in an array of given declared extents, and their runs along dimension 1. No shared
// records.
#include "harray/blocks7.h"

namespace blocks7 {

int64_t blockSize(const Dims7& first, const Dims7& last)
{
    int64_t n = 1;
    for (int k = 0; k < kDims; ++k) {
        if (last[k] < first[k]) return 0;
        n *= int64_t{last[k]} - first[k] + 1;
        if (n > INT32_MAX) return n;  // beyond every bound it is compared with
    }
    return n;
}

int64_t elementCount(const Dims7& extents)
{
    int64_t n = 1;
    for (int32_t e : extents) {
        if (e < 0) return -1;
        n *= e;
        if (n > INT32_MAX) return -1;
    }
    return n;
}

int64_t offsetOf(const Dims7& declared, const Dims7& index)
{
    int64_t offset = 0;
    int64_t stride = 1;
    for (int k = 0; k < kDims; ++k) {
        offset += (int64_t{index[k]} - 1) * stride;
        stride *= declared[k];
    }
    return offset;
}

bool fitsInside(const Dims7& declared, const Dims7& start, const Dims7& extents, int64_t storage)
{
    Dims7 last{};
    for (int k = 0; k < kDims; ++k) {
        if (extents[k] < 0) return false;
        if (extents[k] == 0) return true;
    }
    for (int k = 0; k < kDims; ++k) {
        const int64_t end = int64_t{start[k]} + extents[k] - 1;
        if (start[k] < 1 || end > declared[k]) return false;
        last[k] = static_cast<int32_t>(end);
    }
    return offsetOf(declared, last) < storage;
}

void forEachRun(const Dims7& first, const Dims7& last, const std::function<void(const Dims7& index, int32_t n)>& run)
{
    if (blockSize(first, last) == 0) return;
    const int32_t n = last[0] - first[0] + 1;
    Dims7 index = first;
    for (;;) {
        run(index, n);
        int k = 1;
        while (k < kDims && index[k] == last[k]) {
            index[k] = first[k];
            ++k;
        }
        if (k == kDims) return;
        ++index[k];
    }
}

}  // namespace blocks7
