// One-dimensional blocked records read back (r1r1bd, r1i1bd, r1c1bd, rd1i1b and the
// untagged rd1i1, rd1r1, rd1c1): a run of records, each with the count of records still to
// come, the vector's length and the number of elements it holds, placed from a start
// position of the caller's array. The counts of each record are checked before any of its
// elements is stored, and nothing is stored beyond the caller's capacity. No shared records.
#include <algorithm>
#include <functional>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "harray/arrays7.h"
#include "harray/arrayrecords.h"
#include "harray/wtype.h"

namespace {

// The caller's array: its capacity, how many bytes an element takes in a record, and how
// k elements are taken from a record into positions from `position` on (nullptr: passed over).
struct Target {
    int32_t capacity;
    int64_t storable;  // elements the caller's memory really holds
    std::size_t bytesEach;
    std::function<void(RecordReader& reader, int64_t position, int32_t k)> take;
};

// How the room is checked once the first record has given the vector's length.
struct Room {
    TextView sizeName;  // the size parameter reported, or empty for the internal check "E 3 240"
    bool bySizeParameter;
};

struct RunRecord {
    int32_t krec, total, count;
};

bool checkRoom(const Room& room, int32_t p, int32_t total, int32_t capacity, TextView name, Status& errmes)
{
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(int64_t{p} + total - 1, INT32_MAX));
    if (room.bySizeParameter) {
        incpar(last, capacity, room.sizeName, errmes);
        if (!errmes.failed()) return true;
        peret(name);
        return false;
    }
    tstlei(last, capacity, "E 3 240", errmes);
    return !errmes.failed() || fault::refused(name, errmes, errmes, fault::plain);
}

// Reads the run from the current position into the target from p; `tag` (with `buffer`)
// is the text expected before each record, or nullptr for untagged records.
void readRun(int32_t unit, const Target& target, const Room& room, int32_t p, int32_t& total, const TextView* tag,
             TextRef* buffer, TextView name, Status& errmes)
{
    tstlei(1, p, "E 1 110", errmes);
    if (errmes.failed()) return fault::fail(name, errmes, errmes, fault::plain);
    tstlei(p, target.capacity, "E 1 120", errmes);
    if (errmes.failed()) return fault::fail(name, errmes, errmes, fault::plain);
    if (tag) {
        tsteqi(tag->len(), buffer->len(), "E 1 130", errmes);
        if (errmes.failed()) return fault::fail(name, errmes, errmes, fault::plain);
    }
    const int64_t lastStored = std::min<int64_t>(target.capacity, target.storable);
    std::vector<unsigned char> bytes;
    RunRecord previous{};
    int64_t position = p;
    int64_t elementsRead = 0;
    for (bool first = true;; first = false) {
        if (!mrec::readNext(unit, bytes, name, errmes)) return;
        RecordReader reader(bytes);
        if (tag) reader.chars(*buffer);
        const RunRecord r{reader.int32(), reader.int32(), reader.int32()};
        if (reader.overrun()) return void(mrec::shortRecord(unit, name, errmes));
        tstlei(0, r.count, "E 1 210", errmes);
        if (errmes.failed()) return fault::fail(name, errmes, errmes, fault::plain);
        tstlei(r.count, r.total, "E 1 220", errmes);
        if (errmes.failed()) return fault::fail(name, errmes, errmes, fault::plain);
        if (tag) {
            tsteqc(*buffer, *tag, "E 2 225", errmes);
            if (errmes.failed()) return fault::fail(name, errmes, errmes, fault::plain);
        }
        if (first) {
            total = r.total;
            if (!checkRoom(room, p, total, target.capacity, name, errmes)) return;
        } else {
            tsteqi(r.krec, previous.krec - 1, "E 2 230", errmes);
            if (errmes.failed()) return fault::fail(name, errmes, errmes, fault::plain);
            tsteqi(r.total, total, "E 4 250", errmes);
            if (errmes.failed()) return fault::fail(name, errmes, errmes, fault::plain);
        }
        if (static_cast<uint64_t>(r.count) * target.bytesEach > reader.remaining()) {
            return void(mrec::shortRecord(unit, name, errmes));
        }
        const int64_t stored = std::clamp<int64_t>(lastStored - position + 1, 0, r.count);
        if (stored > 0) target.take(reader, position, static_cast<int32_t>(stored));
        position += r.count;
        elementsRead += r.count;
        previous = r;
        if (r.krec <= 1) break;
    }
    tsteqi(static_cast<int32_t>(std::min<int64_t>(elementsRead, INT32_MAX)), total, "E 4 260", errmes);
    if (errmes.failed()) fault::fail(name, errmes, errmes, fault::plain);
}

template <class T>
Target numbersInto(int32_t capacity, VecView<T> array)
{
    return {capacity, array.size(), sizeof(T), [array](RecordReader& reader, int64_t position, int32_t k) {
                harec::takeValues(reader, &array(position), static_cast<std::size_t>(k));
            }};
}

Target stringsInto(int32_t capacity, TextArray& array)
{
    return {capacity, array.count(), static_cast<std::size_t>(array.len()),
            [&array](RecordReader& reader, int64_t position, int32_t k) {
                for (int32_t i = 0; i < k; ++i) reader.chars(array(static_cast<int32_t>(position) + i));
            }};
}

const Room kInternalCheck{"", false};

}  // namespace

void r1r1bd(int32_t unit, int32_t n, TextView sizeName, VecView<float> array, int32_t p, int32_t& total, TextView tag,
            TextRef buffer, Status& errmes)
{
    readRun(unit, numbersInto(n, array), {sizeName, true}, p, total, &tag, &buffer, "R1R1BD", errmes);
}

void r1i1bd(int32_t unit, int32_t n, TextView sizeName, VecView<int32_t> array, int32_t p, int32_t& total,
            TextView tag, TextRef buffer, Status& errmes)
{
    readRun(unit, numbersInto(n, array), {sizeName, true}, p, total, &tag, &buffer, "R1I1BD", errmes);
}

void r1c1bd(int32_t unit, int32_t n, TextView sizeName, TextArray& array, int32_t p, int32_t& total, TextView tag,
            TextRef buffer, Status& errmes)
{
    readRun(unit, stringsInto(n, array), {sizeName, true}, p, total, &tag, &buffer, "R1C1BD", errmes);
}

void rd1i1b(int32_t unit, int32_t n, VecView<int32_t> array, int32_t p, int32_t& total, TextView tag, TextRef buffer,
            Status& errmes)
{
    readRun(unit, numbersInto(n, array), kInternalCheck, p, total, &tag, &buffer, "RD1I1B", errmes);
}

void rd1i1(int32_t unit, int32_t n, VecView<int32_t> array, int32_t p, int32_t& total, Status& errmes)
{
    readRun(unit, numbersInto(n, array), kInternalCheck, p, total, nullptr, nullptr, "RD1I1", errmes);
}

void rd1r1(int32_t unit, int32_t n, VecView<float> array, int32_t p, int32_t& total, Status& errmes)
{
    readRun(unit, numbersInto(n, array), kInternalCheck, p, total, nullptr, nullptr, "RD1R1", errmes);
}

void rd1c1(int32_t unit, int32_t n, TextArray& array, int32_t p, int32_t& total, Status& errmes)
{
    readRun(unit, stringsInto(n, array), kInternalCheck, p, total, nullptr, nullptr, "RD1C1", errmes);
}
