// Sizes and skipping of arrays made of one-dimensional blocked records (rhmd1, skarb,
// skar): the first record of such an array gives its total number of elements, and the
// counts of records still to come let a reader pass over an array without its values.
// Only the leading text and the count of each record are looked at. No shared records.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

// Reads the next record's leading text (when a buffer is given) and its count of records
// still to come, and optionally the total that follows.
bool readCount(int32_t unit, TextRef* buffer, int32_t& krec, int32_t* total, TextView name, Status& errmes)
{
    std::vector<unsigned char> record;
    if (!harec::readRecord(unit, record, harec::ReadReport::Data, errmes)) {
        peretm(name, errmes);
        return false;
    }
    RecordReader reader(record);
    if (buffer) reader.chars(*buffer);
    krec = reader.int32();
    if (total) *total = reader.int32();
    if (reader.overrun()) {
        harec::reportShortRecord(unit, harec::ReadReport::Data, errmes);
        peretm(name, errmes);
        return false;
    }
    return true;
}

// Reads one record of an array being skipped and checks its leading text (with `textCode`)
// and that its count is one less than `previous` (with `countCode`).
bool readNextOfRun(int32_t unit, TextView* expected, TextRef* buffer, TextView textCode, int32_t& previous,
                   TextView countCode, TextView name, Status& errmes)
{
    int32_t krec = 0;
    if (!readCount(unit, buffer, krec, nullptr, name, errmes)) return false;
    if (expected) {
        if (!harec::agrees(*buffer, *expected, textCode, name, errmes)) return false;
    }
    if (!harec::agrees(krec, previous - 1, countCode, name, errmes)) return false;
    previous = krec;
    return true;
}

// Skips `narrays` runs of blocked records, with leading texts when `expected` is given.
void skipRuns(int32_t unit, int32_t narrays, TextView* expected, TextRef* buffer, TextView name, Status& errmes)
{
    if (expected) {
        if (!harec::agrees(expected->len(), buffer->len(), "E 1 105", name, errmes)) return;
    }
    if (!harec::holds({{1, narrays, "E 1 110"}}, name, fault::plain, errmes)) return;
    for (int32_t array = 1; array <= narrays; ++array) {
        int32_t first = 0;
        if (!readCount(unit, buffer, first, nullptr, name, errmes)) return;
        if (expected) {
            if (!harec::agrees(*buffer, *expected, "E 2 115", name, errmes)) return;
        }
        if (!harec::holds({{1, first, "E 2 120"}}, name, fault::plain, errmes)) return;
        if (first == 1) continue;
        int32_t previous = first;
        for (int32_t middle = 1; middle <= first - 2; ++middle) {
            if (!readNextOfRun(unit, expected, buffer, "E 2 125", previous, "E 2 130", name, errmes)) return;
        }
        if (!readNextOfRun(unit, expected, buffer, "E 2 135", previous, "E 2 140", name, errmes)) return;
        if (!harec::agrees(previous, 1, "E 2 150", name, errmes)) return;
    }
}

}  // namespace

void rhmd1(int32_t unit, int32_t leadingText, int32_t& count, Status& errmes)
{
    constexpr TextView name("RHMD1");
    FText<4> buffer;
    TextRef bufferRef = buffer;
    int32_t krec = 0;
    if (!readCount(unit, leadingText != 0 ? &bufferRef : nullptr, krec, &count, name, errmes)) return;
    if (krec <= 1) return;
    // The records after the first form a run of their own, counting down to 1.
    if (leadingText != 0) {
        skarb(unit, 1, harec::kLead, buffer, errmes);
    } else {
        skar(unit, 1, errmes);
    }
    if (failed(name, errmes)) return;
}

void skarb(int32_t unit, int32_t narrays, TextView expected, TextRef buffer, Status& errmes)
{
    skipRuns(unit, narrays, &expected, &buffer, "SKARB", errmes);
}

void skar(int32_t unit, int32_t narrays, Status& errmes)
{
    skipRuns(unit, narrays, nullptr, nullptr, "SKAR", errmes);
}
