// Header readers of real arrays of up to seven dimensions (fgr7ce, fgtr7c, grvade,
// gtrvad, grvdet, grvdeb, gtrslc): each finds the "2R", "RL" or "RE" array under its
// header, checks its shape against what the caller expects and the room the caller offers,
// reads the labelling of an "RE" array, and reads the data into a block of a
// seven-dimensional array, into a vector, or, for the slice at one element, into a vector
// through temporary storage. Data records that cannot be read are reported as a damaged
// file, naming it and the header; the check that the values read are finite is there for
// the readers of data files. No shared records.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/blocks7.h"
#include "harray/extents.h"
#include "harray/finite.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"
#include "harray/wtype.h"

namespace {

using blocks7::kDims;

constexpr int32_t kNameLength = 12;

bool isRealArray(TextView type) { return sameText(type, "RL") || sameText(type, "RE"); }

// Only real arrays are read here; the line says what the file holds instead.
bool refuseUnlessReal(TextView header, TextView dataType, TextView otherLine, TextView status, TextView name,
                      Status& errmes)
{
    if (sameText(dataType, "2R") || isRealArray(dataType)) return true;
    TextView line = otherLine;
    if (sameText(dataType, "2I")) line = "\\n Expected real data, found integer data";
    if (sameText(dataType, "1C")) line = "\\n Expected real data, found character data";
    harec::refuse({{.t1 = line}, {.t1 = "  at header '%s'.", .s1 = header}}, status, name, errmes);
    return false;
}

// The seven extents of the array on the file: a "2R" matrix of R rows and C columns is
// (R, C, 1, 1, 1, 1, 1); every extent must be at least 0.
bool fileExtents(TextView dataType, int32_t ndim, VecView<int32_t> dims, Dims7& extents, TextView name,
                 Status& errmes)
{
    extents.fill(1);
    const bool matrix = sameText(dataType, "2R");
    const int32_t n = matrix ? 2 : ndim;
    for (int32_t k = 1; k <= n; ++k) {
        extents[k - 1] = dims(k);
        tstlei(0, dims(k), matrix ? (k == 1 ? "E 3 340" : "E 3 350") : "E 3 360", errmes);
        if (errmes.failed()) return fault::refused(name, errmes, errmes, fault::plain);
    }
    return true;
}

// The labelling results before an array is read: nothing labelled.
void resetLabels(Labels7& l)
{
    l.trailingOnes = false;
    l.acdim = 0;
    l.name.blank();
    l.namesFlag = false;
}

// Copies count values of work(p..) in order into the block of `target` from `start` with
// extents `expected`.
void spreadIntoBlock(VecView<float> work, int32_t p, ArrayView<float, 7> target, const Dims7& declared,
                     const Dims7& start, const Dims7& expected)
{
    Dims7 ones{};
    ones.fill(1);
    const float* from = work.data() + (p - 1);
    blocks7::forEachRun(declared, start, ones, expected, [&](int64_t offset, int64_t n) {
        std::copy(from, from + n, target.data() + offset);
        from += n;
    });
}

// Where a file array that differs from the expected extents by extents of 1 waits before
// it is spread into its block: the caller's work(p..) of capacity w, or, when the caller
// lends none, a zeroed array of the array's own size, allocated only for such a read (a
// read in place touches no memory of its own).
struct Staging {
    Staging() = default;
    Staging(int32_t capacity, VecView<float> lentWork, int32_t first)
        : w(capacity), work(lentWork), p(first), lent(true) {}

    int32_t w = 0;
    VecView<float> work;
    int32_t p = 1;
    bool lent = false;
    Vec<float> own;

    bool prepare(int64_t count, TextView trace, Status& errmes)
    {
        if (lent) return true;
        if (!mrec::scratch(own, count, trace, errmes)) return false;
        w = static_cast<int32_t>(own.size());
        work = own;
        return true;
    }
};

// Read: unit, header, declared, start, expected, echo, labels, mmel, sizeName.
// Written: target (the block), longName, l (with labels), elementStore, errmes.
// Work space: staging.
void readRealArray(int32_t unit, TextView header, ArrayView<float, 7> target, const Dims7& declared,
                   const Dims7& start, const Dims7& expected, bool echo, TextRef longName, bool labels, Labels7& l,
                   int32_t mmel, TextView sizeName, TextArray& elementStore, Staging& staging, Status& errmes)
{
    constexpr TextView trace("FGR7CE");
    FText<2> dataType;
    FText<4> storage;
    int32_t ndim = 0;
    Vec<int32_t> dims;
    dims.allocate({kDims});
    if (!harec::findDescriptor(unit, header, dataType, storage, kDims, ndim, dims, longName, trace, errmes)) return;
    if (!refuseUnlessReal(header, dataType, "\\n Unexpected data type and storage method",
                          "E-Unexpected data type and storage method", trace, errmes)) {
        return;
    }
    const bool matrix = sameText(dataType, "2R");
    Dims7 extents{};
    if (!fileExtents(dataType, ndim, dims, extents, trace, errmes)) return;

    bool compatible = false;
    bool exact = false;
    zkchmd(expected, kDims, extents, compatible, exact, errmes);
    if (failed(trace, errmes)) return;
    if (!compatible) {
        return harec::refuse({{.t1 = " Amount of data at header '%s' is not as expected.", .s1 = header}},
                             "E-Unexpected amount of data", trace, errmes);
    }
    if (matrix && std::any_of(start.begin() + 2, start.end(), [](int32_t s) { return s != 1; })) exact = false;
    if (!blocks7::endsWithin(declared, start, expected) ||
        !blocks7::fitsInside(declared, start, expected, target.size())) {
        return harec::refuse(
            {{.t1 = "\\n  ** Unable to read array with header '%s'.", .s1 = header},
             {.t1 = " because insufficient memory has been allocated %s", .s1 = "to read this array."}},
            "E-INSUFFICIENT MEMORY TO READ DATA", trace, errmes);
    }

    resetLabels(l);
    if (sameText(dataType, "RE")) {
        int32_t blockCount = 0;
        Vec<int32_t> blockSizes;
        blockSizes.allocate({kDims});
        int32_t nelements = 0;
        rdhase(unit, extents, labels, l.trailingOnes, l.acdim, l.name, l.namesFlag, l.ddset, l.setNames, l.setIndex,
               l.statusLetters, l.positions, l.elementStart, blockCount, blockSizes, mmel, sizeName, elementStore,
               nelements, errmes);
        if (errmes.failed()) return harec::refuseDamagedData(unit, header, trace, errmes);
    }
    const int64_t count = blocks7::elementCount(expected);
    if (!exact && count >= 0 && count <= INT32_MAX && !staging.prepare(count, trace, errmes)) return;
    const int32_t w = staging.w;
    const VecView<float> work = staging.work;
    const int32_t p = staging.p;
    if (!exact && (count < 0 || p < 1 || int64_t{p} + count - 1 > std::min<int64_t>(w, work.size()))) {
        return harec::refuse({{.t1 = "\\n Must increase dimension of WORK array."}}, "E-DWORK too small", trace,
                             errmes);
    }

    FText<4> buffer;
    Dims7 extentsRead{};
    extentsRead.fill(1);
    if (matrix) {
        ArrayView<float, 2> asMatrix;
        if (exact) {
            const int64_t columns = declared[0] > 0 ? std::min<int64_t>(declared[1], target.size() / declared[0]) : 0;
            asMatrix = ArrayView<float, 2>(target.data(), {declared[0], columns});
            xr2r2b(unit, declared[0], declared[1], asMatrix, start[0], start[1], extentsRead[0], extentsRead[1],
                   harec::kLead, buffer, errmes);
        } else {
            xr2r1b(unit, w, work, p, extentsRead[0], extentsRead[1], harec::kLead, buffer, errmes);
        }
    } else if (exact) {
        rd7rm(unit, "seq", harec::kLead, 0, declared, target, start, extentsRead, errmes);
    } else {
        rd7rb1(unit, harec::kLead, w, work, p, extentsRead, errmes);
    }
    // The extents the data records hold must be those of the descriptor.
    if (!errmes.failed() && extentsRead != extents) errmes = "E-Size mismatch";
    if (errmes.failed()) return harec::refuseDamagedData(unit, header, trace, errmes);
    if (!exact) spreadIntoBlock(work, p, target, declared, start, expected);
    if (!echo) return;
    blocks7::echo("r", extents, kDims, header, errmes);
    if (errmes.failed()) peret(trace);
}

}  // namespace

void fgr7ce(int32_t unit, TextView header, ArrayView<float, 7> target, const Dims7& declared, const Dims7& start,
            const Dims7& expected, bool echo, TextRef longName, bool labels, Labels7& l, int32_t mmel,
            TextView sizeName, TextArray& elementStore, int32_t w, VecView<float> work, int32_t p, Status& errmes)
{
    Staging staging(w, work, p);
    readRealArray(unit, header, target, declared, start, expected, echo, longName, labels, l, mmel, sizeName,
                  elementStore, staging, errmes);
}

void fgr7ce(int32_t unit, TextView header, ArrayView<float, 7> target, const Dims7& declared, const Dims7& start,
            const Dims7& expected, bool echo, TextRef longName, bool labels, Labels7& l, int32_t mmel,
            TextView sizeName, TextArray& elementStore, Status& errmes)
{
    Staging staging;
    readRealArray(unit, header, target, declared, start, expected, echo, longName, labels, l, mmel, sizeName,
                  elementStore, staging, errmes);
}

void fgtr7c(int32_t unit, TextView header, ArrayView<float, 7> target, const Dims7& declared, const Dims7& start,
            const Dims7& expected, bool echo, TextRef longName, int32_t w, VecView<float> work, int32_t p,
            Status& errmes)
{
    Labels7 l;
    TextArray elementStore(kNameLength, 1);
    fgr7ce(unit, header, target, declared, start, expected, echo, longName, false, l, 1, " ", elementStore, w, work,
           p, errmes);
    if (errmes.failed()) peret("FGTR7C");
}

void grvdet(int32_t unit, TextView header, Dims7& extents, TextRef longName, bool labels, Labels7& l,
            ArrayHead& head, Status& errmes)
{
    constexpr TextView trace("GRVDET");
    int32_t ndim = 0;
    Vec<int32_t> dims;
    dims.allocate({kDims});
    if (!harec::findDescriptor(unit, header, head.dataType, head.storage, kDims, ndim, dims, longName, trace,
                               errmes)) {
        return;
    }
    if (!refuseUnlessReal(header, head.dataType, "\\n Unexpected data type", "E--UNEXPECTED DATA TYPE", trace,
                          errmes)) {
        return;
    }
    if (!fileExtents(head.dataType, ndim, dims, extents, trace, errmes)) return;
    resetLabels(l);
    head.nls = 0;
    head.ne = 0;
    head.nelements = 0;
    if (!sameText(head.dataType, "RE")) return;
    rdhset(unit, extents, labels, l.trailingOnes, l.acdim, l.name, head.nls, head.ne, head.elementList, l.namesFlag,
           l.ddset, l.setNames, l.setIndex, l.statusLetters, l.positions, head.nelements, errmes);
    if (errmes.failed()) harec::refuseDamagedData(unit, header, trace, errmes);
}

void grvdeb(int32_t unit, TextView header, VecView<float> vector, int32_t n, TextView sizeName, int32_t p,
            const Dims7& extents, int32_t ndims, bool labels, Labels7& l, int32_t mmel, TextView elementSizeName,
            TextArray& elementStore, bool echo, ArrayHead& head, Status& errmes)
{
    const TextView dataType = head.dataType;
    constexpr TextView trace("GRVDEB");
    // A dimension count the reader does not handle is refused, never passed over.
    if (ndims < 1 || ndims > kDims) return fault::fail(trace, "E-DIM out of range", errmes, fault::internal);
    int64_t last = int64_t{p} - 1;
    int64_t product = 1;
    for (int32_t k = 0; k < ndims; ++k) product = std::min<int64_t>(product * std::max(extents[k], 0), INT32_MAX);
    last = std::min<int64_t>(last + product, INT32_MAX);
    incpar(static_cast<int32_t>(last), n, sizeName, errmes);
    if (failed(trace, errmes)) return;
    if (sameText(dataType, "RE")) {
        int32_t blockCount = 0;
        Vec<int32_t> blockSizes;
        blockSizes.allocate({kDims});
        int32_t namesCounted = head.nelements;
        rdhseb(unit, extents, labels, l.acdim, head.nls, head.ne, head.elementList, l.namesFlag, l.ddset, l.setNames,
               l.setIndex, l.statusLetters, l.positions, l.elementStart, blockCount, blockSizes, mmel, elementSizeName,
               elementStore, namesCounted, errmes);
        if (errmes.failed()) return harec::refuseDamagedData(unit, header, trace, errmes);
    }
    FText<4> buffer;
    Dims7 extentsRead{};
    extentsRead.fill(1);
    if (sameText(dataType, "2R")) {
        xr2r1b(unit, n, vector, p, extentsRead[0], extentsRead[1], harec::kLead, buffer, errmes);
        if (errmes.failed()) return harec::refuseDamagedData(unit, header, trace, errmes);
        tsteqi(extentsRead[0], extents[0], "E 3 510", errmes);
        if (errmes.failed()) return fault::fail(trace, errmes, errmes, fault::plain);
        tsteqi(extentsRead[1], extents[1], "E 3 520", errmes);
        if (errmes.failed()) return fault::fail(trace, errmes, errmes, fault::plain);
    } else {
        rd7rb1(unit, harec::kLead, n, vector, p, extentsRead, errmes);
        if (errmes.failed()) return harec::refuseDamagedData(unit, header, trace, errmes);
        for (int32_t k = 0; k < ndims; ++k) {
            tsteqi(extentsRead[k], extents[k], "E 3 510", errmes);
            if (errmes.failed()) return fault::fail(trace, errmes, errmes, fault::plain);
        }
    }
    if (!echo || harec::isSystemHeader(header)) return;
    blocks7::echo("r", extents, sameText(dataType, "2R") ? 2 : ndims, header, errmes);
    if (errmes.failed()) peret(trace);
}

void grvade(int32_t unit, TextView header, VecView<float> vector, int32_t n, TextView sizeName, int32_t p,
            Dims7& extents, int32_t ndims, TextRef longName, bool labels, Labels7& l, int32_t mmel,
            TextView elementSizeName, TextArray& elementStore, bool echo, Status& errmes)
{
    constexpr TextView trace("GRVADE");
    ArrayHead head;
    grvdet(unit, header, extents, longName, labels, l, head, errmes);
    if (failed(trace, errmes)) return;
    grvdeb(unit, header, vector, n, sizeName, p, extents, ndims, labels, l, mmel, elementSizeName, elementStore, echo,
           head, errmes);
    if (failed(trace, errmes)) return;
}

void gtrvad(int32_t unit, TextView header, VecView<float> vector, int32_t n, TextView sizeName, int32_t p,
            Dims7& extents, int32_t ndims, TextRef longName, bool echo, Status& errmes)
{
    Labels7 l;
    TextArray elementStore(kNameLength, 1);
    grvade(unit, header, vector, n, sizeName, p, extents, ndims, longName, false, l, 1, "?", elementStore, echo,
           errmes);
    if (errmes.failed()) peret("GTRVAD");
}

bool blockFinite(ArrayView<float, 7> target, const Dims7& declared, const Dims7& start, const Dims7& extents)
{
    Dims7 ones{};
    ones.fill(1);
    bool finite = true;
    blocks7::forEachRun(declared, start, ones, extents, [&](int64_t offset, int64_t n) {
        const float* from = target.data() + offset;
        finite = finite && std::all_of(from, from + n, [](float v) { return std::isfinite(v); });
    });
    return finite;
}

void refuseNonFinite(int32_t unit, TextView header, TextView name, Status& errmes)
{
    const std::string file = unitio::connectedName(unit);
    harec::refuse({{.t1 = "\\n \\%\\% File '%s' holds a value that is not a number or is infinite", .s1 = TextView(file)},
                   {.t1 = "    in the array at header '%s'.", .s1 = header}},
                  "E-Value not finite in Header Array file", name, errmes);
}
