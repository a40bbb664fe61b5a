// Blocks of real arrays of up to seven dimensions: their sizes, where their elements lie
// in an array of given declared extents, their runs along dimension 1, and the echo line
// of such an array read or written. The echo reads the header-echo setting (run flag 13).
#include "harray/blocks7.h"

#include "foundation/errtrace.h"
#include "harray/modelrecords.h"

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

bool endsWithin(const Dims7& declared, const Dims7& start, const Dims7& extents)
{
    for (int k = 0; k < kDims; ++k) {
        if (int64_t{start[k]} + extents[k] - 1 > declared[k]) return false;
    }
    return true;
}

void echo(TextView act, const Dims7& extents, int32_t n, TextView header, Status& errmes)
{
    // The longest echo line the system writes for such an array.
    constexpr int32_t kLongestLine = 78;
    Dims7 dims = extents;
    rprwhs(act, "r", n, vecView(dims.data(), kDims), true, header, kLongestLine, errmes);
}

}  // namespace blocks7
