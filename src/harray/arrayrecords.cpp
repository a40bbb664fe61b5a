// Record-level services of the Header Array writers and readers: one record written with
// the write-error report, the header and descriptor records of a matrix or string array,
// runs of counted records, the echo of an array written or read, one record read with the
// readers' reports of an end of file or a read error, and the internal checks and
// refusals of the family. Reads the header-echo setting (run flag 13).
#include "harray/arrayrecords.h"

#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "foundation/unitfile.h"
#include "fileio/unitio.h"
#include "harray/harray.h"

namespace harec {

// Returns true only when the unit accepts the whole record. Otherwise the write error is reported
// with its unit and IOSTAT, and the caller's name is added to the trace.
bool writeRecord(int32_t unit, const RecordWriter& record, TextView name, Status& errmes)
{
    const int iostat = unitio::writeRecord(unit, record.data().data(), record.size());
    if (iostat == unitio::kOk) return true;
    zkwerr(unit, iostat, errmes);
    peretm(name, errmes);
    return false;
}

// Writes two records in a fixed order, the header alone and then its descriptor. If the first
// fails the second is not attempted. The 2 in the descriptor is the number of dimensions that
// follow it.
bool writeHeaderAndDescriptor(int32_t unit, TextView header, TextView dataType, TextView longName70, int32_t dim1,
                              int32_t dim2, TextView name, Status& errmes)
{
    RecordWriter headerRecord;
    headerRecord.chars(header);
    if (!writeRecord(unit, headerRecord, name, errmes)) return false;
    RecordWriter descriptor;
    descriptor.chars(kLead).chars(dataType).chars("FULL").chars(longName70).int32(2).int32(dim1).int32(dim2);
    return writeRecord(unit, descriptor, name, errmes);
}

// Splits `count` elements into records of at most `capacity`, which must be above zero. Each
// record carries the number of records still to come, itself included, then the total and its own
// share. A failed write ends the run, and the caller learns of it from errmes.
void writeRuns(int32_t unit, int32_t first, int32_t count, int32_t capacity, const TextView* tag,
               const PutElements& put, TextView name, Status& errmes)
{
    // Rounds up: 25 elements at a capacity of 10 give 24 / 10 + 1 = 3 records, numbered 3, 2, 1
    // and holding 10, 10 and 5. A count of zero still needs one record.
    int32_t krec = count == 0 ? 1 : (count - 1) / capacity + 1;
    int32_t next = first;
    int32_t left = count;
    // The test comes last so that an empty array still writes its one record, with no elements.
    do {
        const int32_t k = std::min(capacity, left);
        RecordWriter record;
        if (tag) record.chars(*tag);
        record.int32(krec).int32(count).int32(k);
        if (k > 0) put(record, next, k);
        if (!writeRecord(unit, record, name, errmes)) return;
        next += k;
        left -= k;
        --krec;
    } while (left > 0);
    // The countdown must end at zero, or the record numbers already written would not match the
    // records.
    agrees(krec, 0, "E 4 210", name, errmes);
}

// Each bound asks that low is not above high. The bounds are tested in the order given and the
// first that fails is the one reported.
bool holds(std::initializer_list<Bound> bounds, TextView name, fault::Kind kind, Status& errmes)
{
    for (const Bound& b : bounds) {
        tstlei(b.low, b.high, b.code, errmes);
        if (errmes.failed()) return fault::refused(name, errmes, errmes, kind);
    }
    return true;
}

bool agrees(int32_t a, int32_t b, TextView code, TextView name, Status& errmes)
{
    tsteqi(a, b, code, errmes);
    return !errmes.failed() || fault::refused(name, errmes, errmes, fault::plain);
}

bool agrees(TextView a, TextView b, TextView code, TextView name, Status& errmes)
{
    tsteqc(a, b, code, errmes);
    return !errmes.failed() || fault::refused(name, errmes, errmes, fault::plain);
}

// Checks that elements first to first + count - 1 lie within 1 to size: with size 10 and first 8,
// a count of 3 ends at 10 and passes, while 4 ends at 11 and is refused.
bool holdsRun(int32_t size, int32_t first, int32_t count, bool firstAlways, TextView name, Status& errmes)
{
    // An empty run touches no element, so its `first` may be anything unless the caller asks for
    // it to be checked always.
    const bool placed = count > 0 || firstAlways;
    if (placed && !holds({{1, first, "E 1 110"}, {first, size, "E 1 120"}}, name, fault::plain, errmes)) return false;
    if (!holds({{0, count, "E 1 130"}}, name, fault::plain, errmes)) return false;
    // The last element is computed in 64 bits and clamped, since first + count could overflow 32
    // bits and wrap to a negative number that passes the test.
    return !placed || holds({{clamped(int64_t{first} + count - 1), size, "E 1 140"}}, name, fault::plain, errmes);
}

// Prints the lines, then fails with `status`. If printing itself fails, that failure stands
// instead. An empty list gives the failure with no lines.
void refuse(std::initializer_list<Line> lines, TextView status, TextView name, Status& errmes)
{
    for (const Line& line : lines) {
        zkto2(line.t1, line.t2, line.s1, " ", line.i1, line.i2, errmes);
        if (failed(name, errmes)) return;
    }
    fault::fail(name, status, errmes, fault::plain);
}

bool isSystemHeader(TextView header)
{
    // Guards the two-character cut below against a shorter header.
    if (header.len() < 2) return false;
    bool equal = false;
    iccheq(header.sub(1, 2), "XX", equal);
    return equal;
}

void echoArray(TextView header, TextView t1, TextView t2, int32_t i1, int32_t i2, Status& errmes)
{
    if (isSystemHeader(header)) return;
    FText<5> echo;
    zkeha(echo, errmes);
    if (errmes.failed()) return;
    if (!sameText(echo, "on") && !sameText(echo, "local")) return;
    zkto2(t1, t2, header, " ", i1, i2, errmes);
}

namespace {

// The descriptor reader's own lines for an end of file or a read error.
void reportDescriptorRead(int32_t unit, int iostat, Status& errmes)
{
    // The lines are printed under a status of their own, so trouble in printing cannot replace the
    // read status set at the end.
    Status own;
    if (iostat == unitio::kEndOfFile) {
        zkto2("\\n  ** END OF FILE reached during", "\\n    a read statement from unit number %i.", " ", " ", unit, 0,
              own);
        nameUnitFile(unit);
        errmes = "E--END OF FILE DURING READ";
        return;
    }
    zkto2("\\n  ** ERROR during read from unit number %i.", "\\n     (IOSTAT value is %i.)", " ", " ", unit, iostat,
          own);
    nameUnitFile(unit);
    zktios(iostat);
    errmes = "E--READ ERROR";
}

// The data-record readers' "**STOP" lines.
void reportDataRead(int32_t unit, int iostat, Status& errmes)
{
    // At an end of file the status is the one zkeofe leaves; only a read error has it overwritten
    // below.
    if (iostat == unitio::kEndOfFile) return zkeofe(unit, errmes);
    zkrerr(unit, iostat, errmes);  // the same lines; the data readers' own status
    errmes = "E--READ ERROR";
}

void reportRead(int32_t unit, int iostat, ReadReport report, Status& errmes)
{
    if (report == ReadReport::Descriptor) return reportDescriptorRead(unit, iostat, errmes);
    reportDataRead(unit, iostat, errmes);
}

}  // namespace

namespace {

// The damaged array last named by a search, by its file's name, size and time: a reader that
// then fails on the same array, through any unit, names it no more.
struct DamageNamed {
    std::string file;
    unitio::FileState state;
    std::string header;
    bool operator==(const DamageNamed&) const = default;
};
DamageNamed& damageNamed()
{
    // One record for the whole program, shared by all units; a new naming replaces the one before.
    static DamageNamed named;
    return named;
}

DamageNamed damageAt(int32_t unit, TextView header)
{
    // The file's state is part of the comparison, so a file changed since it was named counts as
    // new damage. The header is copied because the record outlives the caller's text.
    return {unitio::connectedName(unit), unitio::fileState(unit), header.str()};
}

bool alreadyNamed(int32_t unit, TextView header)
{
    return damageNamed() == damageAt(unit, header);
}

}  // namespace

// Prints the warning without failing the caller, then records the array so that refuseDamagedData
// does not name it a second time.
void sayDamagedData(int32_t unit, TextView header)
{
    const std::string file = unitio::connectedName(unit);
    Status own;
    zkto1("\\n \\%\\% File '%s' is damaged:", TextView(file), 0, own);
    zkto1("    the data at header '%s' cannot be read.", header, 0, own);
    damageNamed() = damageAt(unit, header);
}

void refuseDamagedData(int32_t unit, TextView header, TextView trace, Status& errmes)
{
    // The reason is copied and errmes cleared first, because refuse stops after a line if errmes
    // shows a failure, and the old one would cut the message short.
    const Status reason = errmes;
    errmes.clear();
    if (alreadyNamed(unit, header)) return refuse({}, reason, trace, errmes);
    const std::string file = unitio::connectedName(unit);
    refuse({{.t1 = "\\n \\%\\% File '%s' is damaged:", .s1 = TextView(file)},
            {.t1 = "    the data at header '%s' cannot be read.", .s1 = header}},
           reason, trace, errmes);
}

void refuseAbsentHeader(int32_t unit, TextView header, TextView name, Status& errmes)
{
    // An empty file gets a line of its own before the usual one, which would not tell the user
    // that the file holds nothing at all.
    if (fileKindOf(unit) == FileKind::Empty) {
        zkto1("\\n \\%\\% File '%t' is empty: it holds no arrays.", TextView(unitio::connectedName(unit)), 0, errmes);
        if (failed(name, errmes)) return;
    }
    zkto2("\\n There is no header '%s' on the file.", "\\x", header, " ", 0, 0, errmes);
    if (failed(name, errmes)) return;
    nameUnitFile(unit);
    fault::fail(name, "E-HEADER NOT FOUND", errmes, fault::plain);
}

bool readRecord(int32_t unit, std::vector<unsigned char>& record, ReadReport report, Status& errmes)
{
    const int iostat = unitio::readRecord(unit, record);
    if (iostat == unitio::kOk) return true;
    reportRead(unit, iostat, report, errmes);
    return false;
}

void reportShortRecord(int32_t unit, ReadReport report, Status& errmes)
{
    // The read itself succeeded, so there is no IOSTAT to pass on; a record too short for its
    // contents is reported as a read error.
    reportRead(unit, unitio::kReadFailed, report, errmes);
}

// The search must come before the descriptor read, which starts from where the search leaves the
// file. An absent header is reported as such, while a failed descriptor read keeps its own status
// and only gains `name` in the trace.
bool findDescriptor(int32_t unit, TextView header, TextRef dataType, TextRef storage, int32_t maxDims, int32_t& ndim,
                    VecView<int32_t> dims, TextRef longName, TextView name, Status& errmes)
{
    if (header.len() != 4) {
        return fault::refused(name, "E-UNEXPECTED HEADER LENGTH", errmes, fault::plain);
    }
    int32_t found = 0;
    ps4bfs(unit, header, found, errmes);
    if (failed(name, errmes)) return false;
    if (found == 0) {
        refuseAbsentHeader(unit, header, name, errmes);
        return false;
    }
    rdr2ha(unit, dataType, storage, maxDims, ndim, dims, longName, errmes);
    if (!errmes.failed()) return true;
    peret(name);
    return false;
}

}  // namespace harec
