// The slice of a labelled "RE" array at one named element (gtrslc): the whole array is
// read into temporary storage with its labels, the element is looked up among the element
// names of its labelled dimensions, and the sub-array at that element is copied out. A
// missing type, an unknown set or a missing or repeated element is told through the
// message and the found flag, not the status text. No shared records.
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/blocks7.h"

namespace {

using blocks7::kDims;

constexpr int32_t kNameLength = 12;
constexpr TextView kName("GTRSLC");

// What a file of `bytes` bytes can hold: an array of reals or element names larger than the
// file is refused before anything is allocated for it.
bool fitsInFile(int64_t count, int64_t bytesEach, int64_t bytes) { return count >= 0 && count * bytesEach <= bytes; }

// Where the slice element stands: the dimension and the element's index in it, or 0 and a
// message.
struct Match {
    int32_t dimension = 0;
    int32_t index = 0;
    std::string message;
};

Match findElement(TextView sliceElement, TextView header, int32_t firstDim, int32_t lastDim, const Dims7& extents,
                  const TextArray& setNames, const TextArray& statusLetters, VecView<int32_t> elementStart,
                  const TextArray& elementStore, Status& errmes)
{
    Match match;
    for (int32_t d = firstDim; d <= lastDim; ++d) {
        if (statusLetters(d)[0] == 'u') {
            match = Match();
            match.message = " All sets must have known elements but set ";
            match.message += setNames(d).trimmedStr();
            match.message += " does not";
            return match;
        }
        for (int32_t i = 1; i <= extents[d - 1]; ++i) {
            const int64_t at = int64_t{elementStart(d)} + i - 1;
            if (at < 1 || at > elementStore.count()) break;
            bool equal = false;
            icceq2(elementStore(static_cast<int32_t>(at)), sliceElement, equal, errmes);
            if (!equal) continue;
            if (match.dimension != 0) {
                match = Match();
                match.message = " Found two slice elements in header.";
                return match;
            }
            match.dimension = d;
            match.index = i;
        }
    }
    if (match.dimension == 0) {
        match.message = " Slice element not found in header \"";
        match.message += header.str();
        match.message += "\".";
    }
    return match;
}

}  // namespace

void gtrslc(int32_t unit, TextView header, TextView sliceElement, int32_t& dimension, bool fixedDimension,
            VecView<float> destination, int32_t capacity, TextView sizeName, int32_t start, Dims7& extents,
            int32_t /*unused1*/, TextRef longName, int32_t /*unused2*/, int32_t& found, TextRef message, Status& errmes)
{
    found = 0;
    message.blank();
    Dims7 fileExtents{};
    Labels7 l;
    ArrayHead head;
    grvdet(unit, header, fileExtents, longName, true, l, head, errmes);
    const int32_t nls = head.nls;
    const int32_t nelements = head.nelements;
    if (failed(kName, errmes)) return;
    if (!sameText(head.dataType, "RE")) {
        message = " Header must be of type 'RE' with full set and element labelling";
        return;
    }

    // The array is taken with as many dimensions as it has element-name blocks.
    Dims7 sliceExtents{};
    sliceExtents.fill(1);
    for (int32_t k = 1; k <= nls; ++k) sliceExtents[k - 1] = fileExtents[k - 1];
    const int64_t count = blocks7::elementCount(sliceExtents);
    const int64_t fileBytes = unitio::fileSize(unit);
    if (!fitsInFile(count, 4, fileBytes) || !fitsInFile(nelements, kNameLength, fileBytes)) {
        return fault::fail(kName, "E-Array on the file is larger than the file", errmes, fault::plain);
    }
    Array<float, 7> values;
    TextArray elementStore;
    std::array<int64_t, 7> wide{};
    for (int k = 0; k < kDims; ++k) wide[k] = sliceExtents[k];
    const int stat = values.allocate(wide);
    if (stat != 0) {
        zkaerr(stat, errmes);
        return peret(kName);
    }
    elementStore.resize(kNameLength, std::max(nelements, 1));

    Dims7 ones{};
    ones.fill(1);
    fgr7ce(unit, header, values, sliceExtents, ones, sliceExtents, true, longName, true, l, nelements, "tempmmel",
           elementStore, errmes);
    if (failed(kName, errmes)) return;

    const int32_t lastDim = std::min(nls, l.acdim);
    const int32_t firstDim = fixedDimension ? dimension : 1;
    const int32_t searchedLast = fixedDimension ? std::min(dimension, lastDim) : lastDim;
    const Match match = findElement(sliceElement, header, std::max(firstDim, 1), searchedLast, sliceExtents, l.setNames,
                                    l.statusLetters, l.elementStart, elementStore, errmes);
    if (failed(kName, errmes)) return;
    if (match.dimension == 0) {
        message = match.message;
        return;
    }

    extents = sliceExtents;
    extents[match.dimension - 1] = 1;
    const int64_t sliceCount = blocks7::elementCount(extents);
    const int64_t last = int64_t{start} + sliceCount - 1;
    tstlei(1, start, "E 1 110", errmes);
    if (errmes.failed()) return peretm(kName, errmes);
    // The slice must fit into the destination from the start position.
    const int64_t room = std::min<int64_t>(capacity, destination.size());
    incpar(static_cast<int32_t>(std::min<int64_t>(last, INT32_MAX)), static_cast<int32_t>(room), sizeName, errmes);
    if (failed(kName, errmes)) return;
    Dims7 first = ones;
    Dims7 lastIndex = sliceExtents;
    first[match.dimension - 1] = lastIndex[match.dimension - 1] = match.index;
    float* to = destination.data() + (start - 1);
    blocks7::forEachRun(sliceExtents, ones, first, lastIndex, [&](int64_t offset, int64_t n) {
        const float* from = values.data() + offset;
        to = std::copy(from, from + n, to);
    });
    dimension = match.dimension;
    found = 1;
}
