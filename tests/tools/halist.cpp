// The listing of hadump (halist.h): every array of a Header Array file in file order, one
// line each, read with the system's readers. A fault ends the listing with the status
// text; the file is closed first, so that a converted copy of a Kirro file goes.
#include "halist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/arrays7.h"
#include "harray/harray.h"

namespace {

constexpr int32_t kMostDimensions = 7;

struct Descriptor {
    FText<4> header;
    FText<2> type;
    FText<70> longName;
    int32_t ndim = 0;
    Vec<int32_t> dims;
};

// A fault that ends the listing.
struct Refusal {
    Status status;
};

std::FILE* listing = stdout;  // where the lines go
int unreadArrays = 0;         // arrays of the file passed over, not read

[[noreturn]] void fail(const Status& errmes)
{
    throw Refusal{errmes};
}

void failIf(const Status& errmes)
{
    if (errmes.failed()) fail(errmes);
}

// An array cannot hold more elements than its file has bytes (at least one byte each),
// so a descriptor that claims more is refused before anything is allocated for it.
void checkFits(int64_t elements, int32_t unit)
{
    if (elements <= unitio::fileSize(unit)) return;
    Status errmes("E-Array on the file is larger than the file");
    fail(errmes);
}

// The number of elements of the first `count` dimensions (a negative one counts as 0);
// dimensions whose product passes any count are refused.
int64_t elementCount(const Descriptor& d, int32_t count)
{
    int64_t elements = 1;
    for (int32_t k = 1; k <= count; ++k) {
        if (__builtin_mul_overflow(elements, std::max(d.dims(k), 0), &elements)) {
            fail(Status("E-Array dimensions multiply past any possible size"));
        }
    }
    return elements;
}

using Record = std::vector<unsigned char>;

// The next record, or false at the end of the file.
bool nextRecord(int32_t unit, Record& record)
{
    const int iostat = unitio::readRecord(unit, record);
    if (iostat == unitio::kEndOfFile) return false;
    if (iostat != unitio::kOk) {
        Status errmes;
        zkrerr(unit, iostat, errmes);
        fail(errmes);
    }
    return true;
}

// Records led by four blanks belong to the array before them; any other is a header record.
bool blankLed(const Record& record)
{
    return record.size() < 4 || isBlank(TextView(reinterpret_cast<const char*>(record.data()), 4));
}

// The next header record, or false at the end of the file. Records led by blanks belong to
// the array just read and are passed over.
bool nextHeader(int32_t unit, FText<4>& header)
{
    Record record;
    while (nextRecord(unit, record)) {
        if (blankLed(record)) continue;
        header = TextView(reinterpret_cast<const char*>(record.data()), 4);
        return true;
    }
    return false;
}

int32_t int32At(const Record& record, std::size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

// Whether the record after a header record describes an "ha" array: four blanks, one of
// the five data types, the storage, the long name, the number of dimensions and as many
// dimensions.
bool isDescriptor(const Record& record)
{
    constexpr std::size_t kFixed = 4 + 2 + 4 + 70 + 4;
    if (record.size() < kFixed || !blankLed(record)) return false;
    const std::string type(record.begin() + 4, record.begin() + 6);
    if (type != "1C" && type != "2I" && type != "2R" && type != "RE" && type != "RL") return false;
    const int64_t ndim = int32At(record, kFixed - 4);
    return ndim >= 0 && record.size() == kFixed + 4 * static_cast<std::size_t>(ndim);
}

// The storage of a descriptor record, "FULL" for every array the system's readers take.
bool storedInFull(const Record& descriptor)
{
    return std::string(descriptor.begin() + 6, descriptor.begin() + 10) == "FULL";
}

// An array stored other than in full (sparse, "SPSE") is named and passed over: its records,
// each led by four blanks, up to the next header record. The listing goes on after it.
void listUnread(const FText<4>& header, const Record& descriptor)
{
    const std::string type(descriptor.begin() + 4, descriptor.begin() + 6);
    const std::string storage(descriptor.begin() + 6, descriptor.begin() + 10);
    std::string longName(descriptor.begin() + 10, descriptor.begin() + 80);
    longName.erase(longName.find_last_not_of(' ') + 1);
    std::string dims;
    const int32_t ndim = int32At(descriptor, 80);
    for (int32_t k = 0; k < ndim; ++k) dims += (k > 0 ? "x" : "") + std::to_string(int32At(descriptor, 84 + 4 * k));
    std::fprintf(listing, "%s %s %s \"%s\" not read: stored as '%s'; the system reads arrays stored in full "
                 "('FULL') only\n", header.str().c_str(), type.c_str(), dims.c_str(), longName.c_str(), storage.c_str());
    ++unreadArrays;
}

// A blocked record of a "4b" array: four blanks, the array's records still to come (this
// one included), the array's total number of elements, this record's count k, and k
// elements of one width (4 bytes for numbers, the strings' length for strings).
struct Blocked {
    int32_t toCome = 0, total = 0, count = 0;
    std::size_t width = 0;  // 0 when the record holds no elements
};
bool readBlocked(const Record& record, Blocked& b)
{
    constexpr std::size_t kLead = 16;
    if (record.size() < kLead || !blankLed(record)) return false;
    b.toCome = int32At(record, 4);
    b.total = int32At(record, 8);
    b.count = int32At(record, 12);
    if (b.toCome < 1 || b.total < 0 || b.count < 0 || b.count > b.total) return false;
    const std::size_t bytes = record.size() - kLead;
    if (b.count == 0) return bytes == 0;
    b.width = bytes / static_cast<std::size_t>(b.count);
    return bytes % static_cast<std::size_t>(b.count) == 0;
}

// The number of records of the "4b" array that starts at `first`: its blocked records count
// down to 1, agree on the total and the width, and their counts add up to the total; 0
// when the records there are not such an array.
std::size_t blockedArray(const std::vector<Record>& records, std::size_t first)
{
    Blocked head;
    if (!readBlocked(records[first], head) || records.size() - first < static_cast<std::size_t>(head.toCome)) return 0;
    int64_t elements = 0;
    for (int32_t k = 0; k < head.toCome; ++k) {
        Blocked b;
        if (!readBlocked(records[first + static_cast<std::size_t>(k)], b) || b.toCome != head.toCome - k ||
            b.total != head.total || (b.count > 0 && head.width > 0 && b.width != head.width)) {
            return 0;
        }
        elements += b.count;
    }
    return elements == head.total ? static_cast<std::size_t>(head.toCome) : 0;
}

// A header of a "4b" file (a header record without a descriptor after it): its records up
// to the next header record, and the total of each array of blocked records among them, in
// order. The other records are the file's writer's own, which the format leaves to it.
void dump4b(int32_t unit, const FText<4>& header)
{
    std::vector<Record> records;
    Record record;
    while (nextRecord(unit, record)) {
        if (!blankLed(record)) {
            Status errmes;
            zkbsp(unit, 1, errmes);
            failIf(errmes);
            break;
        }
        records.push_back(record);
    }
    std::string arrays;
    for (std::size_t at = 0; at < records.size();) {
        const std::size_t n = blockedArray(records, at);
        if (n == 0) {
            ++at;
            continue;
        }
        arrays += (arrays.empty() ? " arrays=" : ",") + std::to_string(int32At(records[at], 8));
        at += n;
    }
    std::fprintf(listing, "%s 4b records=%zu%s\n", header.str().c_str(), records.size(), arrays.c_str());
}

// Reads the descriptor after the header record just read, leaving the header to be read next.
Descriptor describe(int32_t unit, const FText<4>& header)
{
    Descriptor d;
    d.header = header;
    d.dims.allocate({kMostDimensions});
    FText<4> storage;
    Status errmes;
    rdr2ha(unit, d.type, storage, kMostDimensions, d.ndim, d.dims, d.longName, errmes);
    failIf(errmes);
    zkbsp(unit, 2, errmes);
    failIf(errmes);
    return d;
}

void printLine(const Descriptor& d, const std::string& tail)
{
    std::string dims;
    for (int32_t k = 1; k <= d.ndim; ++k) {
        if (k > 1) dims += 'x';
        dims += std::to_string(d.dims(k));
    }
    std::fprintf(listing, "%s %s %s \"%s\"%s\n", d.header.str().c_str(), d.type.str().c_str(), dims.c_str(),
                d.longName.trimmedStr().c_str(), tail.c_str());
}

void dumpStrings(int32_t unit, const Descriptor& d)
{
    checkFits(elementCount(d, 2), unit);
    TextArray strings(d.dims(2), d.dims(1));
    int32_t count = 0;
    int32_t length = 0;
    FText<70> longName;
    Status errmes;
    getcvn(unit, d.header, strings, d.dims(1), 1, count, length, longName, errmes);
    failIf(errmes);
    printLine(d, " strings=" + std::to_string(count));
}

template <class T>
void dumpMatrix(int32_t unit, const Descriptor& d)
{
    const int64_t elements = elementCount(d, 2);
    checkFits(elements, unit);
    Vec<T> values;
    values.allocate({std::max<int64_t>(elements, 1)});
    int32_t rows = 0;
    int32_t columns = 0;
    FText<70> longName;
    Status errmes;
    if constexpr (std::is_same_v<T, int32_t>) {
        getivn(unit, d.header, values, static_cast<int32_t>(values.size()), 1, rows, columns, longName, errmes);
    } else {
        getrvn(unit, d.header, values, static_cast<int32_t>(values.size()), 1, rows, columns, longName, errmes);
    }
    failIf(errmes);
    double sum = 0.0;
    for (int64_t i = 1; i <= elements; ++i) sum += static_cast<double>(values(i));
    char text[64];
    std::snprintf(text, sizeof text, " sum=%.6g", sum);
    printLine(d, text);
}

// An "RE" or "RL" array: its values into a vector, and for "RE" the names of the sets its
// labelled dimensions run over (the descriptor and labelling first, then the element
// names and values, so that the element store can be sized from the labelling record).
void dumpArray7(int32_t unit, const Descriptor& d)
{
    Dims7 extents{};
    const int64_t elements = elementCount(d, kMostDimensions);
    checkFits(elements, unit);
    Vec<float> values;
    values.allocate({std::max<int64_t>(elements, 1)});
    Labels7 l;
    ArrayHead head;
    FText<70> longName;
    Status errmes;
    grvdet(unit, d.header, extents, longName, true, l, head, errmes);
    failIf(errmes);
    checkFits(head.nelements, unit);
    TextArray store(12, std::max(head.nelements, 1));
    grvdeb(unit, d.header, values, static_cast<int32_t>(values.size()), "values", 1, extents, kMostDimensions, true, l,
           head.nelements, "names", store, false, head, errmes);
    failIf(errmes);
    double sum = 0.0;
    for (int64_t i = 1; i <= elements; ++i) sum += static_cast<double>(values(i));
    char text[64];
    std::snprintf(text, sizeof text, " sum=%.6g", sum);
    std::string tail = text;
    if (sameText(d.type, "RE")) {
        tail += " sets=";
        for (int32_t i = 1; i <= l.acdim; ++i) tail += (i > 1 ? "," : "") + l.setNames(i).trimmedStr();
    }
    printLine(d, tail);
}

// The listing itself; a fault throws.
void list(const std::string& path, int32_t& unit)
{
    zkrun.reset();
    zkruni.reset();
    Status errmes;
    recordStartDate(errmes);  // names a converted copy of a Kirro file
    failIf(errmes);
    zkseha("off", errmes);
    FText<6> description("hadump");
    zkuni2("begin", unit, description, errmes);
    zkuni2("new", unit, description, errmes);
    failIf(errmes);
    int32_t ok = 0;
    opflpn(unit, path, "old", "header", ok, errmes);
    failIf(errmes);
    // Creation Information that cannot be read is only a warning: the file is listed whole.
    if (ok == 0 && !unitio::isConnected(unit)) fail(Status("E-Cannot open the file"));
    if (fileKindOf(unit) == FileKind::Empty) fail(Status("E-The file is empty: it holds no arrays"));

    FText<4> header;
    while (nextHeader(unit, header)) {
        Record next;
        const bool more = nextRecord(unit, next);
        if (!more || !isDescriptor(next)) {
            if (more) zkbsp(unit, 1, errmes);
            failIf(errmes);
            dump4b(unit, header);
            continue;
        }
        if (!storedInFull(next)) {
            listUnread(header, next);
            continue;
        }
        zkbsp(unit, 2, errmes);
        failIf(errmes);
        Record headerRecord;
        unitio::readRecord(unit, headerRecord);
        const Descriptor d = describe(unit, header);
        if (sameText(d.type, "1C")) {
            dumpStrings(unit, d);
        } else if (sameText(d.type, "2I")) {
            dumpMatrix<int32_t>(unit, d);
        } else if (sameText(d.type, "2R")) {
            dumpMatrix<float>(unit, d);
        } else {
            dumpArray7(unit, d);
        }
    }
}

}  // namespace

int listHeaderArrayFile(const std::string& path, std::FILE* out)
{
    listing = out;
    unreadArrays = 0;
    int32_t unit = 0;
    int status = 0;
    try {
        list(path, unit);
        if (unreadArrays > 0) status = 1;
    } catch (const Refusal& r) {
        std::fprintf(listing, "%s\n", r.status.trimmedStr().c_str());
        status = 1;
    }
    Status own;
    if (unit != 0 && unitio::isConnected(unit)) clfile(unit, "keep", own);
    return status;
}
