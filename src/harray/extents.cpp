// Size texts of arrays (zkcxsz2, zkcxsz) and the check of an array's extents in memory
// against the sizes found on a file (zkchmd), which readers use to accept data that differs
// from what they expect only by extents of 1. No shared records.
#include "harray/extents.h"

#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "harray/blocks7.h"

namespace {

// The entries greater than 1 among the first n.
std::vector<int32_t> aboveOne(const std::array<int32_t, 7>& extents, int32_t n)
{
    std::vector<int32_t> list;
    for (int32_t k = 0; k < n; ++k) {
        if (extents[k] > 1) list.push_back(extents[k]);
    }
    return list;
}

}  // namespace

void zkcxsz2(int32_t& ndim, const std::array<int32_t, 7>& extents, TextRef text, int32_t& length, Status& errmes)
{
    text.blank();
    length = 0;
    if (ndim < 0) {
        // The last dimension whose extent is 0 or above 1; trailing extents of 1 are dropped.
        ndim = 0;
        for (int32_t k = 1; k <= blocks7::kDims; ++k) {
            if (extents[k - 1] == 0 || extents[k - 1] > 1) ndim = k;
        }
    }
    if (ndim == 0) {
        text = "1";
        length = 1;
        ndim = 1;
        return;
    }
    const int32_t n = ndim > blocks7::kDims ? blocks7::kDims : ndim;
    for (int32_t k = 1; k <= n; ++k) {
        if (k > 1 && length < text.len()) text[length++] = 'x';
        int32_t used = 0;
        zkpitc(extents[k - 1], text.sub(length + 1, text.len()), used, errmes);
        if (failed("ZKCXSZ2", errmes)) return;
        length += used;
    }
}

void zkchmd(const std::array<int32_t, 7>& expected, int32_t ndim, const std::array<int32_t, 7>& found,
            bool& compatible, bool& exact, Status& errmes)
{
    constexpr TextView name("ZKCHMD");
    const int32_t n = ndim < 0 ? 0 : (ndim > blocks7::kDims ? blocks7::kDims : ndim);
    exact = true;
    for (int32_t k = 1; k <= blocks7::kDims; ++k) {
        const int32_t wanted = k <= n ? found[k - 1] : 1;
        if (expected[k - 1] != wanted) exact = false;
    }
    compatible = exact;
    if (exact) return;
    const std::vector<int32_t> inMemory = aboveOne(expected, blocks7::kDims);
    compatible = inMemory == aboveOne(found, n);
    if (compatible) return;

    std::array<int32_t, 7> memoryList{};
    for (std::size_t k = 0; k < inMemory.size(); ++k) memoryList[k] = inMemory[k];
    int32_t memoryDims = static_cast<int32_t>(inMemory.size());
    int32_t fileDims = n;
    FText<kSizeTextMost> memoryText;
    FText<kSizeTextMost> fileText;
    int32_t memoryLength = 0;
    int32_t fileLength = 0;
    zkcxsz2(memoryDims, memoryList, memoryText, memoryLength, errmes);
    if (failed(name, errmes)) return;
    zkcxsz2(fileDims, found, fileText, fileLength, errmes);
    if (failed(name, errmes)) return;
    zkto2("\\n Expecting data of size %s but found data of size %s", " on the file.", memoryText.sub(1, memoryLength),
          fileText.sub(1, fileLength), 0, 0, errmes);
    if (failed(name, errmes)) return;
}

void zkcxsz(int32_t ndim, const std::array<int32_t, 7>& extents, TextRef text, int32_t& length, Status& errmes)
{
    if (ndim < 0 || ndim > blocks7::kDims) {
        return fault::fail("ZKCXSZ", "E-ACDIM is out of range", errmes, fault::internal);
    }
    int32_t copy = ndim;
    zkcxsz2(copy, extents, text, length, errmes);
    if (errmes.failed()) peret("ZKCXSZ");
}
