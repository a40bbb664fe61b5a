// Block copies between two arrays of the same extents, up to seven dimensions stored
// column-major: zkeqar (reals) and zkeqai (integers) copy a block given by its starts
// and counts; zkeqr7, zkeqi7 and zkeqr1 copy a whole array. No shared records.
#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"

#include <algorithm>
#include <string>

namespace {

// The code of internal check `group` (1 starts, 2 counts, 3 last indexes) for `dim`.
std::string checkCode(int group, int dim) { return "E 1 " + std::to_string(group * 100 + dim * 10); }

// The 21 checks in order: every start at least 1, every count at least 0, every last
// index within its extent. An incoming 'E' status stops the copy as a failed check does.
bool blockFits(const Dims7& d, const Dims7& starts, const Dims7& counts, Status& errmes)
{
    for (int i = 0; i < 7 && !errmes.failed(); ++i) tstlei(1, starts[i], checkCode(1, i + 1), errmes);
    for (int i = 0; i < 7 && !errmes.failed(); ++i) tstlei(0, counts[i], checkCode(2, i + 1), errmes);
    for (int i = 0; i < 7 && !errmes.failed(); ++i) {
        const int64_t last = static_cast<int64_t>(starts[i]) + counts[i] - 1;
        tstlei(static_cast<int32_t>(std::min<int64_t>(last, INT32_MAX)), d[i], checkCode(3, i + 1), errmes);
    }
    return !errmes.failed();
}

// target(i1..i7) = source(i1..i7) over the block, the seventh index outermost.
template <class T>
void copyBlock(const Dims7& d, const T* source, T* target, const Dims7& starts, const Dims7& counts)
{
    if (std::any_of(counts.begin(), counts.end(), [](int32_t n) { return n == 0; })) return;
    int64_t stride[7];
    stride[0] = 1;
    for (int i = 1; i < 7; ++i) stride[i] = stride[i - 1] * d[i - 1];
    int64_t first = 0;
    for (int i = 0; i < 7; ++i) first += (starts[i] - 1) * stride[i];
    // An odometer over dimensions 2..7; dimension 1 is one contiguous run.
    int32_t step[7] = {};
    for (;;) {
        int64_t offset = first;
        for (int i = 1; i < 7; ++i) offset += step[i] * stride[i];
        for (int32_t t = 0; t < counts[0]; ++t) target[offset + t] = source[offset + t];
        int i = 1;
        while (i < 7 && ++step[i] == counts[i]) step[i++] = 0;
        if (i == 7) return;
    }
}

template <class T>
void blockCopy(const Dims7& d, const T* source, T* target, const Dims7& starts, const Dims7& counts, TextView name,
               Status& errmes)
{
    if (!blockFits(d, starts, counts, errmes)) return peret(name);
    copyBlock(d, source, target, starts, counts);
}

constexpr Dims7 kFirst = {1, 1, 1, 1, 1, 1, 1};

}  // namespace

void zkeqar(const Dims7& d, const float* source, float* target, const Dims7& starts, const Dims7& counts,
            Status& errmes)
{
    blockCopy(d, source, target, starts, counts, "ZKEQAR", errmes);
}

void zkeqai(const Dims7& d, const int32_t* source, int32_t* target, const Dims7& starts, const Dims7& counts,
            Status& errmes)
{
    blockCopy(d, source, target, starts, counts, "ZKEQAI", errmes);
}

void zkeqr7(const Dims7& d, const float* source, float* target, Status& errmes)
{
    zkeqar(d, source, target, kFirst, d, errmes);
    if (failed("ZKEQR7", errmes)) return;
}

void zkeqi7(const Dims7& d, const int32_t* source, int32_t* target, Status& errmes)
{
    zkeqai(d, source, target, kFirst, d, errmes);
    if (failed("ZKEQI7", errmes)) return;
}

void zkeqr1(int32_t n, const float* source, float* target, Status& errmes)
{
    zkeqr7({n, 1, 1, 1, 1, 1, 1}, source, target, errmes);
    if (failed("ZKEQR1", errmes)) return;
}
