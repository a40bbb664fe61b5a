// One-dimensional blocked records (wr1r1b, wr1i1b, wr1c1b and the untagged wr1r1, wr1i1,
// wr1c1): a vector of reals, integers or strings written as a run of records, each with
// the count of records still to come, the vector's length and the number of elements it
// holds. Tagged records carry the arrays of "4b" files; untagged ones save working arrays
// on work files. No shared records.
#include "foundation/errtrace.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

// Writes elements first..first+count-1 (of a vector of `size`) in records of at most
// floor((limit - overhead) / units) elements, where the overhead is 4 with a tag and 3
// without, and `units` is 1 for numbers and the declared length for strings.
void writeBlocked(int32_t unit, int32_t size, int32_t first, int32_t count, int32_t limit, int32_t units,
                  const TextView* tag, const harec::PutElements& put, TextView name, Status& errmes)
{
    if (!harec::holdsRun(size, first, count, false, name, errmes)) return;
    const int32_t overhead = tag ? 4 : 3;
    const int32_t capacity = units >= 1 ? (limit - overhead) / units : 0;
    if (!harec::holds({{1, capacity, "E 1 150"}}, name, fault::plain, errmes)) return;

    harec::writeRuns(unit, first, count, capacity, tag, put, name, errmes);
}

template <class T>
harec::PutElements numbersOf(VecView<T> values)
{
    return [values](RecordWriter& record, int32_t from, int32_t k) {
        harec::putValues(record, values.data() + (from - 1), static_cast<std::size_t>(k));
    };
}

harec::PutElements stringsOf(TextListView strings)
{
    return [strings](RecordWriter& record, int32_t from, int32_t k) {
        for (int32_t i = from; i < from + k; ++i) record.chars(strings(i));
    };
}

}  // namespace

void wr1r1b(int32_t unit, int32_t size, VecView<float> values, int32_t first, int32_t count, int32_t limit,
            TextView tag, Status& errmes)
{
    writeBlocked(unit, size, first, count, limit, 1, &tag, numbersOf(values), "WR1R1B", errmes);
}

void wr1i1b(int32_t unit, int32_t size, VecView<int32_t> values, int32_t first, int32_t count, int32_t limit,
            TextView tag, Status& errmes)
{
    writeBlocked(unit, size, first, count, limit, 1, &tag, numbersOf(values), "WR1I1B", errmes);
}

void wr1c1b(int32_t unit, int32_t size, TextListView strings, int32_t first, int32_t count, int32_t limit,
            TextView tag, Status& errmes)
{
    writeBlocked(unit, size, first, count, limit, strings.len(), &tag, stringsOf(strings), "WR1C1B", errmes);
}

void wr1r1(int32_t unit, int32_t size, VecView<float> values, int32_t first, int32_t count, int32_t limit,
           Status& errmes)
{
    writeBlocked(unit, size, first, count, limit, 1, nullptr, numbersOf(values), "WR1R1", errmes);
}

void wr1i1(int32_t unit, int32_t size, VecView<int32_t> values, int32_t first, int32_t count, int32_t limit,
           Status& errmes)
{
    writeBlocked(unit, size, first, count, limit, 1, nullptr, numbersOf(values), "WR1I1", errmes);
}

void wr1c1(int32_t unit, int32_t size, TextListView strings, int32_t first, int32_t count, int32_t limit,
           Status& errmes)
{
    writeBlocked(unit, size, first, count, limit, strings.len(), nullptr, stringsOf(strings), "WR1C1", errmes);
}
