// Record conventions of unformatted files (zkcvbf, zklahcvb, zklahtbf, zktclf, get_rl,
// wr_lse): tests whether an existing file is in the Kirro convention and copies files
// record by record between the Kirro and Tamblen conventions through byte-stream units.
// Reads run flags 10 (test old binary files) and 12 (conversion allowed, reported); a
// copy's name is claimed in the "TEMP" directory by `zklahtmn`.
#include "runfiles/recconv.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"

namespace {

constexpr int32_t kLargestKirroValue = (1 << 30) - 1;

enum class Convention { Kirro, Tamblen, None };

struct FileType {
    Convention convention = Convention::None;
    bool testOnly = false;
};

bool recogniseType(TextView code, bool reading, FileType& type)
{
    const std::string_view c = code.sv();
    if (c == "lah") type = {Convention::Kirro, false};
    else if (c == "fuj") type = {Convention::Tamblen, false};
    else if (reading && c == "laq") type = {Convention::Kirro, true};
    else if (reading && c == "fuq") type = {Convention::Tamblen, true};
    else if (!reading && isBlank(code) && code.len() > 0) type = {Convention::None, false};
    else return false;
    return true;
}

// The bytes of the Kirro marker of `value`, byte 0 (holding the count bits) first.
std::vector<unsigned char> kirroMarker(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const int further = kirroMarkerSize(value) - 1;
    std::vector<unsigned char> bytes;
    bytes.push_back(static_cast<unsigned char>(((v & 63u) << 2) | static_cast<uint32_t>(further)));
    for (int i = 1; i <= further; ++i) bytes.push_back(static_cast<unsigned char>(v >> (6 + 8 * (i - 1))));
    return bytes;
}

// The value of a marker given byte 0 first: the count bits dropped, the rest joined.
int32_t decodeKirroMarker(const unsigned char* bytes, int count)
{
    uint32_t v = bytes[0] & 0xFCu;
    for (int i = 1; i < count; ++i) v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return static_cast<int32_t>(v >> 2);
}

// The two byte-stream units of one test or copy, and what is known of the input.
struct Copy {
    FileType in;
    FileType out;
    int32_t inUnit = 0;
    int32_t outUnit = 0;
    int64_t inSize = 0;
    int64_t consumed = 0;  // bytes of the input read so far
    bool quiet = true;
};

int readExactly(Copy& copy, void* bytes, std::size_t count, std::size_t& got)
{
    const int iostat = unitio::readBytes(copy.inUnit, bytes, count, got);
    copy.consumed += static_cast<int64_t>(got);
    return iostat;
}

// Reports a read of the input that failed or ended inside a record.
void reportBrokenRead(Copy& copy, int iostat, Status& errmes)
{
    if (iostat == unitio::kEndOfFile) zkeofe(copy.inUnit, errmes);
    else zkrerr(copy.inUnit, iostat, errmes);
    peretm("ZKTCLF", errmes);
}

void writeOut(Copy& copy, const void* bytes, std::size_t count, Status& errmes)
{
    const int iostat = unitio::writeBytes(copy.outUnit, bytes, count);
    if (iostat == unitio::kOk) return;
    zkwerr(copy.outUnit, iostat, errmes);
    peretm("ZKTCLF", errmes);
}

void writeCount(Copy& copy, int32_t length, Status& errmes)
{
    unsigned char bytes[4];
    putInt32LE(bytes, length);
    writeOut(copy, bytes, 4, errmes);
}

// The first leading marker of a file under test. A marker cut by the end of the file
// shows that the file is not a Kirro file; it is no read error.
void testLeadingMarker(Copy& copy, int32_t& length, bool& atEnd, bool& good)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    std::size_t got = 0;
    atEnd = readExactly(copy, bytes, 1, got) == unitio::kEndOfFile;
    if (atEnd) return;
    const int further = bytes[0] & 3;
    good = got == 1 && readExactly(copy, bytes + 1, static_cast<std::size_t>(further), got) == unitio::kOk;
    if (good) length = decodeKirroMarker(bytes, further + 1);
}

// Reads a record's leading length; `atEnd` when the file ends cleanly before it.
// `good` false when the bytes cannot be a length of the input's convention.
void readLeadingLength(Copy& copy, int32_t& length, int32_t& leadSize, bool& atEnd, bool& good, Status& errmes)
{
    atEnd = false;
    good = true;
    if (copy.in.convention == Convention::Kirro) {
        if (copy.in.testOnly) return testLeadingMarker(copy, length, atEnd, good);
        int32_t further = 0;
        get_rl(copy.inUnit, 0, length, further, atEnd, errmes);
        if (failed("ZKTCLF", errmes)) return;
        leadSize = further + 1;
        if (!atEnd) copy.consumed += leadSize;
        return;
    }
    unsigned char bytes[4];
    std::size_t got = 0;
    const int iostat = readExactly(copy, bytes, 4, got);
    if (got == 0 && iostat == unitio::kEndOfFile) {
        atEnd = true;
        return;
    }
    if (iostat != unitio::kOk) {
        good = false;
        if (copy.in.testOnly) return;
        return reportBrokenRead(copy, iostat, errmes);
    }
    length = getInt32LE(bytes);
    leadSize = 4;
    good = length >= 0;
}

// Reads a record's trailing part and checks it against the leading length.
void readTrailer(Copy& copy, int32_t length, int32_t leadSize, bool& good, Status& errmes)
{
    unsigned char bytes[4];
    std::size_t got = 0;
    const int32_t expected = copy.in.convention == Convention::Kirro ? length + leadSize : length;
    const int size = copy.in.convention == Convention::Kirro ? kirroMarkerSize(expected) : 4;
    const int iostat = readExactly(copy, bytes, static_cast<std::size_t>(size), got);
    if (iostat != unitio::kOk) return reportBrokenRead(copy, iostat, errmes);
    if (copy.in.convention == Convention::Tamblen) {
        good = getInt32LE(bytes) == length;
        return;
    }
    // The trailing marker stands in reverse order: its byte 0 is read last.
    unsigned char marker[4];
    for (int i = 0; i < size; ++i) marker[i] = bytes[size - 1 - i];
    good = (marker[0] & 3) == size - 1 && decodeKirroMarker(marker, size) - leadSize == length;
}

// Copies one record's data; the length was checked against what the file still holds,
// so a damaged length never sizes a buffer beyond the file.
void copyData(Copy& copy, int32_t length, Status& errmes)
{
    if (length > copy.inSize - copy.consumed) {
        zktog("t", 0, "\\n \\%\\% A record of %i bytes runs past the end of the file.", "\\x", "\\x", " ", " ", " ", length,
              0, 0.0f, 0.0f, errmes);
        return reportBrokenRead(copy, unitio::kEndOfFile, errmes);
    }
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        zkaerr(1, errmes);
        return peretm("ZKTCLF", errmes);
    }
    std::size_t got = 0;
    const int iostat = readExactly(copy, buffer.data(), buffer.size(), got);
    if (iostat != unitio::kOk) return reportBrokenRead(copy, iostat, errmes);
    if (copy.out.convention != Convention::None) writeOut(copy, buffer.data(), buffer.size(), errmes);
}

void writeLeading(Copy& copy, int32_t length, int32_t& leadSize, Status& errmes)
{
    if (copy.out.convention == Convention::Kirro) {
        int32_t further = 0;
        wr_lse(copy.outUnit, "s", length, further, errmes);
        if (failed("ZKTCLF", errmes)) return;
        leadSize = further + 1;
    } else if (copy.out.convention == Convention::Tamblen) {
        writeCount(copy, length, errmes);
    }
}

void writeTrailing(Copy& copy, int32_t length, int32_t leadSize, Status& errmes)
{
    if (copy.out.convention == Convention::Kirro) {
        int32_t further = 0;
        wr_lse(copy.outUnit, "e", length + leadSize, further, errmes);
        if (failed("ZKTCLF", errmes)) return;
    } else if (copy.out.convention == Convention::Tamblen) {
        writeCount(copy, length, errmes);
    }
}

// Reads (and writes) the records after the start byte; `good` as `zktclf` returns it.
void copyRecords(Copy& copy, bool& good, Status& errmes)
{
    for (;;) {
        int32_t length = 0;
        int32_t leadSize = 0;
        bool atEnd = false;
        readLeadingLength(copy, length, leadSize, atEnd, good, errmes);
        if (errmes.failed() || !good) return;
        if (atEnd) return;  // the normal end: good stays true
        if (copy.in.testOnly) {
            // The first record of a Header Array file holds its 4-character header.
            good = length == 4;
            return;
        }
        int32_t outLeadSize = 0;
        writeLeading(copy, length, outLeadSize, errmes);
        if (errmes.failed()) return;
        copyData(copy, length, errmes);
        if (errmes.failed()) return;
        readTrailer(copy, length, leadSize, good, errmes);
        if (errmes.failed() || !good) return;
        writeTrailing(copy, length, outLeadSize, errmes);
        if (errmes.failed()) return;
    }
}

// Opens the input and, when writing, replaces the output; false when either fails.
bool openFiles(Copy& copy, TextView inname, TextView outname, Status& errmes)
{
    unitio::OpenOptions input;
    input.form = unitio::Form::Stream;
    input.readOnly = true;
    if (unitio::open(copy.inUnit, inname.trimmedStr(), input) != unitio::kOk) {
        if (!copy.quiet) zkto1("Unable to open old file \\b%t", inname, 0, errmes);
        return false;
    }
    copy.inSize = unitio::fileSize(copy.inUnit);
    if (copy.out.convention == Convention::None) return true;
    const std::string out = outname.trimmedStr();
    releaseTemporaryClaim(outname);
    if (unitio::fileExists(out) && !unitio::removeFile(out)) {
        if (!copy.quiet) zkto1("Unable to delete existing version of file \\b%t", outname, 0, errmes);
        return false;
    }
    unitio::OpenOptions output;
    output.form = unitio::Form::Stream;
    output.disposition = unitio::Disposition::New;
    if (unitio::open(copy.outUnit, out, output) != unitio::kOk) {
        if (!copy.quiet) zkto1("Unable to open new file \\b%t", outname, 0, errmes);
        return false;
    }
    if (copy.out.convention == Convention::Kirro) writeOut(copy, &kKirroStartByte, 1, errmes);
    return true;
}

// A Kirro input must begin with the start byte.
bool startsAsExpected(Copy& copy)
{
    if (copy.in.convention != Convention::Kirro) return true;
    unsigned char first = 0;
    std::size_t got = 0;
    return readExactly(copy, &first, 1, got) == unitio::kOk && first == kKirroStartByte;
}

void releaseUnit(int32_t unit)
{
    if (unit == 0) return;
    if (unitio::isConnected(unit)) unitio::close(unit, true);
    Status own;
    FText<6> desc;
    zkuni2("end", unit, desc, own);
}

// The answer before any conversion: the given name, not converted; false when the
// output text cannot hold the name.
bool startUnconverted(TextView routine, TextView filename, bool& converted, TextRef nameToOpen, Status& errmes)
{
    converted = false;
    if (nameToOpen.len() < filename.len()) {
        return fault::refused(routine, "E-CONVNM not long enough", errmes, fault::internal);
    }
    nameToOpen = filename;
    return true;
}

}  // namespace

int32_t kirroMarkerSize(int32_t value)
{
    if (value < 64) return 1;
    if (value < 16384) return 2;
    if (value < 4194304) return 3;
    return 4;
}

void get_rl(int32_t unit, int32_t /*unused*/, int32_t& length, int32_t& nfurther, bool& eof, Status& errmes)
{
    eof = false;
    length = -1;
    nfurther = -1;
    unsigned char bytes[4] = {0, 0, 0, 0};
    std::size_t got = 0;
    int iostat = unitio::readBytes(unit, bytes, 1, got);
    if (iostat == unitio::kEndOfFile) {
        eof = true;
        return;
    }
    if (iostat != unitio::kOk) {
        zkrerr(unit, iostat, errmes);
        return peretm("GET_RL", errmes);
    }
    const int further = bytes[0] & 3;
    iostat = unitio::readBytes(unit, bytes + 1, static_cast<std::size_t>(further), got);
    if (iostat != unitio::kOk) {
        if (iostat == unitio::kEndOfFile) zkeofe(unit, errmes);
        else zkrerr(unit, iostat, errmes);
        return peretm("GET_RL", errmes);
    }
    nfurther = further;
    length = decodeKirroMarker(bytes, further + 1);
}

void wr_lse(int32_t unit, TextView order, int32_t value, int32_t& nfurther, Status& errmes)
{
    const bool leading = sameText(order, "s");
    if (!leading && !sameText(order, "e")) {
        return fault::fail("WR_LSE", "E-Unexpected ACTION", errmes, fault::internal);
    }
    if (value < 0 || value > kLargestKirroValue) {
        return fault::fail("WR_LSE", "E-Record too long for a Kirro marker", errmes, fault::plain);
    }
    std::vector<unsigned char> bytes = kirroMarker(value);
    nfurther = static_cast<int32_t>(bytes.size()) - 1;
    if (!leading) std::reverse(bytes.begin(), bytes.end());
    for (const unsigned char b : bytes) {
        const int iostat = unitio::writeBytes(unit, &b, 1);
        if (iostat != unitio::kOk) {
            zkwerr(unit, iostat, errmes);
            return peretm("WR_LSE", errmes);
        }
    }
}

void zktclf(TextView rdtype, TextView inname, TextView wrtype, TextView outname, bool quiet, bool& finished,
            bool& good, Status& errmes)
{
    finished = false;
    good = false;
    Copy copy;
    copy.quiet = quiet;
    if (!recogniseType(rdtype, true, copy.in)) {
        return fault::fail("ZKTCLF", "E-Unexpected RDFLTP", errmes, fault::internal);
    }
    if (!recogniseType(wrtype, false, copy.out)) {
        return fault::fail("ZKTCLF", "E-Unexpected WRFLTP", errmes, fault::internal);
    }
    if (copy.in.testOnly) copy.out.convention = Convention::None;

    FText<6> desc("zktclf");
    zkuni2("new", copy.inUnit, desc, errmes);
    if (failed("ZKTCLF", errmes)) return;
    if (copy.out.convention != Convention::None) {
        zkuni2("new", copy.outUnit, desc, errmes);
        if (errmes.failed()) {
            releaseUnit(copy.inUnit);
            return peret("ZKTCLF");
        }
    }

    if (openFiles(copy, inname, outname, errmes) && !errmes.failed()) {
        if (startsAsExpected(copy)) copyRecords(copy, good, errmes);
        if (!errmes.failed() && !good && !quiet) {
            const char* which =
                copy.in.convention == Convention::Kirro ? "This is not a Kirro file" : "This is not a Tamblen file";
            zkto1("\\n %t.\\n", TextView(std::string_view(which)), 0, errmes);
        }
    }
    finished = true;
    releaseUnit(copy.inUnit);
    releaseUnit(copy.outUnit);
}

void zklahtbf(TextView filename, int32_t& reason, Status& errmes)
{
    bool testing = false;
    zktlf(testing, errmes);
    if (failed("ZKLAHTBF", errmes)) return;
    if (!testing) return;
    bool finished = false;
    bool good = false;
    zktclf("laq", filename, " ", " ", true, finished, good, errmes);
    if (failed("ZKLAHTBF", errmes)) return;
    if (finished && good) reason = 22;
}

void zklahcvb(TextView filename, bool report, bool& converted, TextRef nameToOpen, Status& errmes)
{
    if (!startUnconverted("ZKLAHCVB", filename, converted, nameToOpen, errmes)) return;
    bool finished = false;
    bool good = false;
    zktclf("laq", filename, " ", " ", true, finished, good, errmes);
    if (failed("ZKLAHCVB", errmes)) return;
    if (!finished || !good) return;

    FText<512> copyName;
    zklahtmn(".tmg", copyName, errmes);
    if (failed("ZKLAHCVB", errmes)) return;
    zktclf("lah", filename, "fuj", copyName, true, finished, good, errmes);
    if (errmes.failed() || !finished || !good) {
        // A copy that is not a faithful conversion is of no use to anyone: remove it.
        unitio::removeFile(copyName.trimmedStr());
        releaseTemporaryClaim(copyName);
        if (failed("ZKLAHCVB", errmes)) return;
        return;
    }
    converted = true;
    nameToOpen.assign(copyName);
    if (report) {
        zktog("t", 0, "[Converted Kirro file \\b\"%t\" to Tamblen file \\b\"%t\".]", "\\x", "\\x", filename,
              copyName, " ", 0, 0, 0.0f, 0.0f, errmes);
        if (failed("ZKLAHCVB", errmes)) return;
    }
}

void zkcvbf(TextView filename, bool& converted, TextRef nameToOpen, Status& errmes)
{
    if (!startUnconverted("ZKCVBF", filename, converted, nameToOpen, errmes)) return;
    bool allowed = false;
    bool report = false;
    zkclf(allowed, report, errmes);
    if (failed("ZKCVBF", errmes)) return;
    if (!allowed) return;
    zklahcvb(filename, report, converted, nameToOpen, errmes);
    if (failed("ZKCVBF", errmes)) return;
}
