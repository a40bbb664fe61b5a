// Descriptor records and array sizes (rdr2ha, hahmd0, hahmd1, fndarr, rhmdv2, rhmd1h):
// reads and checks the descriptor that follows an array's header record in "ha" form, and
// answers how large an array is, or what shape a matrix or string array has, leaving the
// header record to be read next ("ha") or the array passed ("4b"). No shared records.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

constexpr int32_t kMostDimensions = 7;
constexpr int32_t kLongNameLength = 70;

bool isFull(TextView storage) { return sameText(storage, "FULL"); }

// The header of the descriptor just read: the record before it, when that is a header
// record; blank otherwise. The file is left where it was, after the descriptor.
FText<kHeaderLength> headerBefore(int32_t unit)
{
    FText<kHeaderLength> header;
    std::vector<unsigned char> record;
    if (unitio::backspace(unit) != unitio::kOk) return header;
    const bool back = unitio::backspace(unit) == unitio::kOk;
    if (back && unitio::readRecord(unit, record) == unitio::kOk && record.size() == kHeaderLength) {
        header = TextView(reinterpret_cast<const char*>(record.data()), kHeaderLength);
    }
    if (back) unitio::readRecord(unit, record);
    return header;
}

// An array stored other than in full (sparse, "SPSE"): the readers take full storage only.
// The file, the header and the storage are named, and what to do, before the status.
void refuseStorage(int32_t unit, TextView storage, TextView name, Status& errmes)
{
    const FText<kHeaderLength> header = headerBefore(unit);
    const std::string file = unitio::connectedName(unit);
    zktog("t", 0, "\\n \\%\\% File '%t' holds the array at header '%s' stored as '%s',",
          "\\n   but this program reads arrays stored in full ('FULL') only.",
          "\\n   [Write that array to the file again in full storage.]", TextView(file),
          header, storage, 0, 0, 0.0f, 0.0f, errmes);
    if (failed(name, errmes)) return;
    fault::fail(name, "E-UNEXPECTED STORAGE METHOD", errmes, fault::plain);
}

// The checks of a descriptor by its data type, after the general ones.
void checkByType(int32_t unit, TextView dataType, TextView storage, int32_t ndim, VecView<int32_t> dims,
                 TextView name, Status& errmes)
{
    const bool strings = sameText(dataType, "1C");
    const bool matrix = sameText(dataType, "2I") || sameText(dataType, "2R");
    if (!strings && !matrix && !sameText(dataType, "RL") && !sameText(dataType, "RE")) {
        return fault::fail(name, "E-UNEXPECTED DATA TYPE", errmes, fault::plain);
    }
    if (!isFull(storage)) return refuseStorage(unit, storage, name, errmes);
    if (!strings && !matrix) return;
    if (!harec::agrees(ndim, 2, strings ? "E 3 230" : "E 3 330", name, errmes)) return;
    const std::initializer_list<harec::Bound> dimensions = {
        {0, dims(1), strings ? "E 3 240" : "E 3 340"},
        {strings ? 1 : 0, dims(2), strings ? "E 3 250" : "E 3 350"},
    };
    harec::holds(dimensions, name, fault::plain, errmes);
}

// The number of elements of an array: the number of strings of "1C", else the product of
// the dimensions. A negative dimension, or a product beyond a 4-byte integer, cannot
// describe an array that the file holds.
bool elementCount(TextView dataType, int32_t ndim, VecView<int32_t> dims, int32_t& count)
{
    if (sameText(dataType, "1C")) {
        count = dims(1);
        return true;
    }
    int64_t product = 1;
    for (int32_t k = 1; k <= ndim; ++k) {
        if (dims(k) < 0) return false;
        product *= dims(k);
        if (product > INT32_MAX) return false;
    }
    count = static_cast<int32_t>(product);
    return true;
}

bool checkHeaderLength(TextView header, TextView name, Status& errmes)
{
    if (header.len() == 4) return true;
    return fault::refused(name, "E-UNEXPECTED HEADER LENGTH", errmes, fault::plain);
}

}  // namespace

void rdr2ha(int32_t unit, TextRef dataType, TextRef storage, int32_t maxdim, int32_t& ndim, VecView<int32_t> dims,
            TextRef longName, Status& errmes)
{
    constexpr TextView name("RDR2HA");
    if (dataType.len() != 2) {
        return fault::fail(name, "E-UNEXPECTED DATA TYPE LENGTH", errmes, fault::plain);
    }
    if (storage.len() != 4) {
        return fault::fail(name, "E-UNEXPECTED STORAGE METHOD LENGTH", errmes, fault::plain);
    }
    if (longName.len() != kLongNameLength) {
        return fault::fail(name, "E-UNEXPECTED LONG NAME LENGTH", errmes, fault::plain);
    }
    std::vector<unsigned char> record;
    if (!harec::readRecord(unit, record, harec::ReadReport::Descriptor, errmes)) return peretm(name, errmes);
    RecordReader reader(record);
    FText<4> lead;
    reader.chars(lead);
    reader.chars(dataType);
    reader.chars(storage);
    reader.chars(longName);
    ndim = reader.int32();
    const int64_t transferred = std::min<int64_t>({std::max(ndim, 0), maxdim, dims.size()});
    if (transferred > 0) reader.int32s(dims.data(), static_cast<std::size_t>(transferred));
    if (reader.overrun()) {
        harec::reportShortRecord(unit, harec::ReadReport::Descriptor, errmes);
        return peretm(name, errmes);
    }
    if (!harec::holds({{1, ndim, "E 3 105"}, {ndim, maxdim, "E 3 110"}}, name, fault::plain, errmes)) return;
    if (!harec::agrees(lead, harec::kLead, "E 3 120", name, errmes)) return;
    checkByType(unit, dataType, storage, ndim, dims, name, errmes);
}

void hahmd0(int32_t unit, int32_t& count, Status& errmes)
{
    constexpr TextView name("HAHMD0");
    FText<2> dataType;
    FText<4> storage;
    FText<kLongNameLength> longName;
    int32_t ndim = 0;
    Vec<int32_t> dims;
    dims.allocate({kMostDimensions});
    rdr2ha(unit, dataType, storage, kMostDimensions, ndim, dims, longName, errmes);
    if (failed(name, errmes)) return;
    if (!elementCount(dataType, ndim, dims, count)) {
        return fault::fail(name, "E-UNEXPECTED DIMENSIONS ON FILE", errmes, fault::plain);
    }
    zkbsp(unit, 2, errmes);
    if (failed(name, errmes)) return;
}

void hahmd1(int32_t unit, TextView header, int32_t& count, Status& errmes)
{
    constexpr TextView name("HAHMD1");
    if (!checkHeaderLength(header, name, errmes)) return;
    int32_t found = 0;
    ps4bfs(unit, header, found, errmes);
    if (failed(name, errmes)) return;
    if (found == 0) {
        return harec::refuseAbsentHeader(unit, header, name, errmes);
    }
    hahmd0(unit, count, errmes);
    if (failed(name, errmes)) return;
}

void fndarr(int32_t unit, TextView header, TextRef dataType, int32_t& rows, int32_t& columns, TextRef longName,
            int32_t& found, Status& errmes)
{
    constexpr TextView name("FNDARR");
    found = 0;
    if (!checkHeaderLength(header, name, errmes)) return;
    if (isBlank(header)) {
        return fault::fail(name, "E-HEADER CANNOT BE ALL BLANKS", errmes, fault::plain);
    }
    ps4bfs(unit, header, found, errmes);
    if (failed(name, errmes)) return;
    if (found == 0) return;
    FText<4> storage;
    int32_t ndim = 0;
    Vec<int32_t> dims;
    dims.allocate({kMostDimensions});
    rdr2ha(unit, dataType, storage, kMostDimensions, ndim, dims, longName, errmes);
    if (failed(name, errmes)) return;
    if (!sameText(dataType, "1C") && !sameText(dataType, "2I") && !sameText(dataType, "2R")) {
        return fault::fail(name, "E-UNEXPECTED DATA TYPE", errmes, fault::plain);
    }
    rows = dims(1);
    columns = dims(2);
    zkbsp(unit, 2, errmes);
    if (failed(name, errmes)) return;
}

void rhmdv2(int32_t unit, TextView writeType, TextView header, int32_t report, int32_t& found, int32_t& count,
            Status& errmes)
{
    constexpr TextView name("RHMDV2");
    ps4bfs(unit, header, found, errmes);
    if (failed(name, errmes)) return;
    if (found == 0) {
        count = -1;
        if (report == 0) return;
        zkto1("Header \"%t\" not found.", header, 0, errmes);
        if (failed(name, errmes)) return;
        return fault::fail(name, "E-Header not found", errmes, fault::internal);
    }
    if (sameText(writeType, "ha")) {
        hahmd0(unit, count, errmes);
    } else if (sameText(writeType, "4b")) {
        rhmd1(unit, 1, count, errmes);
    } else {
        std::string status = "E-Unexpected ReadStyle:";
        status += writeType.str();
        return fault::fail(name, status, errmes, fault::internal);
    }
    if (failed(name, errmes)) return;
}

void rhmd1h(int32_t unit, TextView header, int32_t& count, Status& errmes)
{
    constexpr TextView name("RHMD1H");
    FText<2> writeType;
    zkflwt("rd", unit, writeType, errmes);
    if (!errmes.failed()) {
        int32_t found = 0;
        rhmdv2(unit, writeType, header, 1, found, count, errmes);
    }
    if (!errmes.failed()) return;
    // A plain line beside the trace, for the terminal only (the log does not receive it).
    unitio::writeTerminal(" Header is " + header.str());
    peret(name);
}
