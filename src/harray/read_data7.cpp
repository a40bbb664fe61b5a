// Data records of real arrays of up to seven dimensions read back (rd7rm, rd7rb1): the
// extents record, then blocks, each a ranges record and a values record on sequential
// files, or one record on direct-access work files. Every block's index pairs are checked
// against the extents before any of its values is placed, and the blocks must add up to
// the whole array. A damaged record of a sequential file is the file's fault, not the
// program's: it fails without the internal-error notice, and the reader that knows the
// header names the file; on the program's own direct-access work files it is internal.
// No shared records.
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/blocks7.h"
#include "harray/arrayrecords.h"

namespace {

using blocks7::kDims;

// Longest lead a sequential record may carry.
constexpr int32_t kLongestLead = 200;

// Where the records come from: a sequential file, each record led by `lead`, or a
// direct-access file from record number `record` on.
struct Source {
    int32_t unit;
    bool direct;
    TextView lead;
    int32_t record;
    TextView name;
};

// A fault in the records: the file damaged, or, on the program's own direct-access work files, internal.
fault::Kind damage(bool direct) { return direct ? fault::internal : fault::damaged; }

bool readNext(Source& source, std::vector<unsigned char>& record, Status& errmes)
{
    if (!source.direct) {
        if (harec::readRecord(source.unit, record, harec::ReadReport::Data, errmes)) return true;
        peretm(source.name, errmes);
        return false;
    }
    record.assign(static_cast<std::size_t>(std::max(unitio::recordLength(source.unit), 0)), 0);
    const int iostat = unitio::readDirect(source.unit, source.record, record.data(), record.size());
    if (iostat == unitio::kOk) {
        ++source.record;
        return true;
    }
    if (iostat == unitio::kEndOfFile || iostat == unitio::kBadRecordNumber) {
        zkeofe(source.unit, errmes);
    } else {
        // The read's own status value, then the record that could not be read.
        zkrerr(source.unit, iostat, errmes);
        errmes = "E--READ ERROR";
        Status own;
        zkto1(" Reading record number %i.", " ", source.record, own);
    }
    peretm(source.name, errmes);
    return false;
}

bool shortRecord(const Source& source, Status& errmes)
{
    harec::reportShortRecord(source.unit, harec::ReadReport::Data, errmes);
    peretm(source.name, errmes);
    return false;
}

// The lead of a sequential record must be the expected one.
bool leadMatches(const Source& source, RecordReader& reader, Status& errmes)
{
    if (source.direct) return true;
    std::string lead(static_cast<std::size_t>(source.lead.len()), ' ');
    reader.bytes(lead.data(), lead.size());
    if (sameText(lead, source.lead)) return true;
    fault::fail(source.name, "E-Expected blanks not found", errmes, fault::damaged);
    return false;
}

// The next record, its lead and its KREC, which must be one less than `krec`.
bool nextInRun(Source& source, std::vector<unsigned char>& record, RecordReader& reader, int32_t& krec,
               Status& errmes)
{
    if (!readNext(source, record, errmes)) return false;
    reader = RecordReader(record);
    if (!leadMatches(source, reader, errmes)) return false;
    const int32_t next = reader.int32();
    if (reader.overrun()) return shortRecord(source, errmes);
    if (next != krec - 1) {
        fault::fail(source.name, "E-NREC not as expected", errmes, damage(source.direct));
        return false;
    }
    krec = next;
    return true;
}

// The extents record: lead, KREC, NDIM and the extents; NDIM must be 1 to 7.
bool readExtents(Source& source, int32_t& krec, int32_t& ndim, Dims7& extents, Status& errmes)
{
    if (!source.direct && source.lead.len() > kLongestLead) {
        fault::fail(source.name, "E-Blanks too long", errmes, fault::internal);
        return false;
    }
    std::vector<unsigned char> record;
    if (!readNext(source, record, errmes)) return false;
    RecordReader reader(record);
    if (!leadMatches(source, reader, errmes)) return false;
    krec = reader.int32();
    ndim = reader.int32();
    if (reader.overrun()) return shortRecord(source, errmes);
    if (ndim < 1 || ndim > kDims) {
        fault::fail(source.name, "E-DIM out of range", errmes, damage(source.direct));
        return false;
    }
    extents.fill(1);
    for (int32_t k = 0; k < ndim; ++k) extents[k] = reader.int32();
    if (reader.overrun()) return shortRecord(source, errmes);
    return true;
}

// A block's pairs lie within the extents: 1 <= first <= last <= extent, or (1, 0) for a
// dimension of extent 0.
bool pairsInside(const Dims7& first, const Dims7& last, const Dims7& extents)
{
    for (int k = 0; k < kDims; ++k) {
        const bool empty = extents[k] == 0 && first[k] == 1 && last[k] == 0;
        if (!empty && (first[k] < 1 || first[k] > last[k] || last[k] > extents[k])) return false;
    }
    return true;
}

// Reads the blocks after the extents record and places each at its index pairs in the
// array `base` of declared extents `declared`, from `start`; the room has been checked.
bool readBlocks(Source& source, int32_t krec, const Dims7& extents, float* base, const Dims7& declared,
                const Dims7& start, Status& errmes)
{
    std::vector<unsigned char> record;
    RecordReader reader(record);
    int64_t placed = 0;
    do {
        if (!nextInRun(source, record, reader, krec, errmes)) return false;
        Dims7 first{};
        Dims7 last{};
        for (int k = 0; k < kDims; ++k) {
            first[k] = reader.int32();
            last[k] = reader.int32();
        }
        if (reader.overrun()) return shortRecord(source, errmes);
        if (!pairsInside(first, last, extents)) {
            fault::fail(source.name, "E-Block outside the array", errmes, damage(source.direct));
            return false;
        }
        if (!source.direct && !nextInRun(source, record, reader, krec, errmes)) return false;
        const int64_t size = blocks7::blockSize(first, last);
        if (static_cast<uint64_t>(size) * sizeof(float) > reader.remaining()) return shortRecord(source, errmes);
        blocks7::forEachRun(declared, start, first, last, [&](int64_t offset, int64_t n) {
            reader.reals(base + offset, static_cast<std::size_t>(n));
        });
        placed += size;
    } while (krec > 1);
    if (placed == blocks7::elementCount(extents)) return true;
    fault::fail(source.name, "E-Blocks do not add up to the array", errmes, damage(source.direct));
    return false;
}

// Seven integers as one text, for the room messages.
std::string sevenText(const Dims7& values)
{
    std::string text;
    for (int32_t v : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(v);
    }
    return text;
}

}  // namespace

void rd7rm(int32_t unit, TextView access, TextView lead, int32_t firstRecord, const Dims7& declared,
           ArrayView<float, 7> target, const Dims7& start, Dims7& extentsRead, Status& errmes)
{
    constexpr TextView name("RD7RM");
    const bool direct = sameText(access, "dir");
    if (!direct && !sameText(access, "seq")) return fault::fail(name, "E-Unexpected access type", errmes, fault::plain);
    Source source{unit, direct, lead, firstRecord, name};
    int32_t krec = 0;
    int32_t ndim = 0;
    if (!readExtents(source, krec, ndim, extentsRead, errmes)) return;
    if (ndim != kDims) return fault::fail(name, "E-Unexpected value of DIM", errmes, damage(direct));
    if (blocks7::elementCount(extentsRead) < 0)
        return fault::fail(name, "E-Element count out of range", errmes, damage(direct));
    if (!blocks7::endsWithin(declared, start, extentsRead) ||
        !blocks7::fitsInside(declared, start, extentsRead, target.size())) {
        Status own;
        zkto("\\n Not enough room in array to read data.", own);
        zkto1(" Start at positions: %t.", sevenText(start), 0, own);
        zkto1(" Data size is: %t.", sevenText(extentsRead), 0, own);
        zkto1(" Array size is: %t.", sevenText(declared), 0, own);
        return fault::fail(name, "E-Not enough room in array", errmes, fault::plain);
    }
    readBlocks(source, krec, extentsRead, target.data(), declared, start, errmes);
}

void rd7rb1(int32_t unit, TextView lead, int32_t n, VecView<float> vector, int32_t p, Dims7& extentsRead,
            Status& errmes)
{
    constexpr TextView name("RD7RB1");
    Source source{unit, false, lead, 0, name};
    int32_t krec = 0;
    int32_t ndim = 0;
    if (!readExtents(source, krec, ndim, extentsRead, errmes)) return;
    if (ndim != kDims) {
        // No writer produces fewer dimensions; such an array is refused, never passed over.
        Status own;
        zkto(" Not yet implemented.", own);
        return fault::fail(name, "E-Not implemented", errmes, fault::plain);
    }
    const int64_t count = blocks7::elementCount(extentsRead);
    if (count < 0) return fault::fail(name, "E-Element count out of range", errmes, fault::plain);
    const int64_t room = std::min<int64_t>(n, vector.size());
    if (p < 1 || int64_t{p} + count - 1 > room) {
        Status own;
        zkto("\\n Not enough room in array to read data.", own);
        zkto1(" Start at position %i.", " ", p, own);
        zkto1(" Data size is: %t", sevenText(extentsRead), 0, own);
        zkto1(" Array size is %i.", " ", n, own);
        return fault::fail(name, "E-Not enough room in array", errmes, fault::plain);
    }
    // The vector from p is an array of the file's own extents.
    Dims7 ones{};
    ones.fill(1);
    readBlocks(source, krec, extentsRead, vector.data() + (p - 1), extentsRead, ones, errmes);
}
