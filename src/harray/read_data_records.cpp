// Data records of "1C", "2I" and "2R" arrays read back (xmrcbd, xr2i1b, xr2r1b, xr2i2b,
// xr2r2b), after the descriptor record has been read. Every count and range a record
// holds is checked before any value of it is stored: the records come from files, and a
// damaged file must give an error status, never a store outside the caller's memory.
// No shared records.
#include <functional>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

using harec::clamped;

// Adds the calling routine's name after the short-record report. The result is always false, and
// the void routines that call it discard it with a cast.
bool shortRecord(int32_t unit, TextView name, Status& errmes)
{
    harec::reportShortRecord(unit, harec::ReadReport::Data, errmes);
    peretm(name, errmes);
    return false;
}

// Where the value of row r and column c of the file's matrix goes (nullptr: not stored).
template <class T>
using Slot = std::function<T*(int32_t r, int32_t c)>;
// The room checks once the first record has given the matrix's rows and columns.
using RoomCheck = std::function<bool(int32_t rows, int32_t columns, Status& errmes)>;

// One record's leading integers, in the order they stand after the lead. The fields are filled by
// position, so reordering them would silently swap values. The ranges r1..r2 and c1..c2 are
// inclusive and count from 1.
struct MatrixRecord {
    int32_t krec, rows, columns, r1, r2, c1, c2;
};

// The checks of one matrix record's ranges, in the order the records are checked.
bool checkRanges(const MatrixRecord& m, bool first, int32_t previousKrec, TextView name, Status& errmes)
{
    // KREC counts down by one from record to record, for example 3, 2, 1. The first record has no
    // predecessor, so its KREC is taken as it comes.
    if (!first && !harec::agrees(m.krec, previousKrec - 1, "E 2 210", name, errmes)) return false;
    if (!harec::holds({{1, m.r1, "E 2 220"}, {1, m.c1, "E 2 230"}}, name, fault::plain, errmes)) return false;
    // A matrix without rows may carry the empty range 1..0, so the order of r1 and r2 is only
    // checked when there are rows. The upper bound below still applies: with rows = 0, r2 = 0
    // passes and r2 = 1 is refused. Columns are treated the same way.
    if (m.rows > 0 && !harec::holds({{m.r1, m.r2, "E 2 240"}}, name, fault::plain, errmes)) return false;
    if (m.columns > 0 && !harec::holds({{m.c1, m.c2, "E 2 250"}}, name, fault::plain, errmes)) return false;
    return harec::holds({{m.r2, m.rows, "E 2 260"}, {m.c2, m.columns, "E 2 270"}}, name, fault::plain, errmes);
}

// Reads the data records of a matrix: each the lead, KREC, R, C, r1, r2, c1, c2 and the
// values of rows r1..r2 of columns c1..c2, until a record's KREC is 1 or less.
template <class T>
void readMatrixRecords(int32_t unit, int32_t& rows, int32_t& columns, TextView lead, TextRef buffer,
                       const RoomCheck& roomCheck, const Slot<T>& slot, TextView name, Status& errmes)
{
    std::vector<unsigned char> record;
    int64_t valuesRead = 0;
    MatrixRecord m{};
    for (bool first = true;; first = false) {
        // Kept before m is overwritten by the next record, because the countdown check needs both
        // values.
        const int32_t previousKrec = m.krec;
        if (!harec::readRecord(unit, record, harec::ReadReport::Data, errmes)) return peretm(name, errmes);
        RecordReader reader(record);
        reader.chars(buffer);
        // Inside braces the calls run from left to right, so the integers are read in record
        // order. As arguments of an ordinary function call their order would not be fixed.
        m = {reader.int32(), reader.int32(), reader.int32(), reader.int32(),
             reader.int32(), reader.int32(), reader.int32()};
        // One test covers the lead and all seven integers, and it has to come before any of them
        // is used.
        if (reader.overrun()) return void(shortRecord(unit, name, errmes));
        if (!harec::agrees(buffer, lead, "E 2 205", name, errmes)) return;
        if (!checkRanges(m, first, previousKrec, name, errmes)) return;
        if (first) {
            // These are the caller's variables, and readIntoVector's slot also reads rows through
            // a reference. They must therefore be set before the first slot call, and they keep
            // the file's values even if the room check then refuses the matrix.
            rows = m.rows;
            columns = m.columns;
            if (!roomCheck(rows, columns, errmes)) return;
        } else {
            if (!harec::agrees(m.rows, rows, "E 3 330", name, errmes)) return;
            if (!harec::agrees(m.columns, columns, "E 3 340", name, errmes)) return;
        }
        // An empty range gives 0, for example 1..0. The widening to 64 bits keeps the + 1 from
        // overflowing when r2 is the largest int32_t.
        const int64_t nr = std::max<int64_t>(0, int64_t{m.r2} - m.r1 + 1);
        const int64_t nc = std::max<int64_t>(0, int64_t{m.c2} - m.c1 + 1);
        // Two counts of at most 2^31 - 1 have a product below 2^62, so even four bytes for each
        // value stay within the unsigned 64-bit range.
        if (static_cast<uint64_t>(nr * nc) * sizeof(T) > reader.remaining()) {
            return void(shortRecord(unit, name, errmes));
        }
        // Rows vary fastest: a block of rows 2..3 and columns 1..2 holds (2,1), (3,1), (2,2),
        // (3,2).
        for (int32_t c = m.c1; c < m.c1 + nc; ++c) {
            for (int32_t r = m.r1; r < m.r1 + nr; ++r) {
                // The value is taken from the record even when slot gives nullptr; otherwise every
                // later value would land one place too early.
                T value{};
                harec::takeValues(reader, &value, 1);
                if (T* target = slot(r, c)) *target = value;
            }
        }
        valuesRead += nr * nc;
        if (m.krec <= 1) break;
    }
    // The blocks of the whole run must together hold as many values as the matrix, 12 for 3 by 4.
    // This is known only at the end, so a failure here comes after values have been stored.
    harec::agrees(clamped(valuesRead), clamped(int64_t{rows} * columns), "E 4 360", name, errmes);
}

// Packs the matrix into the vector by columns, without gaps, from start on. The distance between
// columns is the file's own row count, which is unknown until readMatrixRecords has read the first
// record; the room check and the slot are therefore passed in as callbacks.
template <class T>
void readIntoVector(int32_t unit, int32_t capacity, VecView<T> vector, int32_t start, int32_t& rows,
                    int32_t& columns, TextView lead, TextRef buffer, TextView name, Status& errmes)
{
    if (!harec::holds({{1, start, "E 1 110"}, {start, capacity, "E 1 120"}}, name, fault::plain, errmes)) return;
    // The buffer decides how many characters are taken ahead of KREC, so a different length would
    // shift every integer after it.
    if (!harec::agrees(lead.len(), buffer.len(), "E 1 150", name, errmes)) return;
    // The last position needed is start + r * c - 1: a 3 by 4 matrix from position 5 ends at 16.
    const RoomCheck room = [&](int32_t r, int32_t c, Status& status) {
        return harec::holds({{clamped(int64_t{start} + int64_t{r} * c - 1), capacity, "E 3 310"}}, name, fault::plain, status);
    };
    // The stated capacity may exceed what the view holds; positions past the smaller of the two
    // are read but not stored.
    const int64_t stored = std::min<int64_t>(capacity, vector.size());
    const Slot<T> slot = [&](int32_t r, int32_t c) -> T* {
        // With start = 5 and 3 rows, row 2 of column 2 goes to 5 + 1 * 3 + 1 = 9.
        const int64_t position = int64_t{start} + int64_t{c - 1} * rows + (r - 1);
        return position <= stored ? &vector(position) : nullptr;
    };
    readMatrixRecords<T>(unit, rows, columns, lead, buffer, room, slot, name, errmes);
}

// Read: unit, dimrow, dimcol, startRow, startCol, lead, name.
// Written: matrix (the block), rows, columns, errmes.
// Work space: buffer.
template <class T>
void readIntoMatrix(int32_t unit, int32_t dimrow, int32_t dimcol, ArrayView<T, 2> matrix, int32_t startRow,
                    int32_t startCol, int32_t& rows, int32_t& columns, TextView lead, TextRef buffer, TextView name,
                    Status& errmes)
{
    // Together these bounds also refuse a dimrow or dimcol below 1, since no start position could
    // satisfy both of its limits.
    const std::initializer_list<harec::Bound> starts = {
        {1, startRow, "E 1 110"},
        {1, startCol, "E 1 120"},
        {startRow, dimrow, "E 1 130"},
        {startCol, dimcol, "E 1 140"},
    };
    if (!harec::holds(starts, name, fault::plain, errmes)) return;
    if (!harec::agrees(lead.len(), buffer.len(), "E 1 150", name, errmes)) return;
    // Each direction is checked by itself: 4 rows from startRow 3 need dimrow to be at least 6.
    const RoomCheck room = [&](int32_t r, int32_t c, Status& status) {
        return harec::holds({{clamped(int64_t{startRow} + r - 1), dimrow, "E 3 310"},
                             {clamped(int64_t{startCol} + c - 1), dimcol, "E 3 320"}},
                            name, fault::plain, status);
    };
    const int64_t lastRow = std::min<int64_t>(dimrow, matrix.extent(1));
    const int64_t lastCol = std::min<int64_t>(dimcol, matrix.extent(2));
    const Slot<T> slot = [&](int32_t r, int32_t c) -> T* {
        // Element (1,1) of the file goes to (startRow, startCol), so elements outside the block
        // keep their values.
        const int64_t i = int64_t{startRow} + r - 1;
        const int64_t j = int64_t{startCol} + c - 1;
        return i <= lastRow && j <= lastCol ? &matrix(i, j) : nullptr;
    };
    readMatrixRecords<T>(unit, rows, columns, lead, buffer, room, slot, name, errmes);
}

}  // namespace

// Reads a run of strings, each taking length characters in the record, into successive elements
// from start on. The first record's total sets nread and is checked against the capacity; later
// records must repeat that total and count KREC down.
void xmrcbd(int32_t unit, int32_t capacity, TextView sizeName, TextArray& strings, int32_t start, int32_t length,
            int32_t& nread, TextView lead, TextRef buffer, Status& errmes)
{
    constexpr TextView name("XMRCBD");
    // Only the lower limit is checked here. The upper one depends on the total, so a start of
    // capacity + 1 can still pass when the file holds no strings.
    if (!harec::holds({{1, start, "E 1 110"}}, name, fault::plain, errmes)) return;
    if (!harec::agrees(lead.len(), buffer.len(), "E 1 130", name, errmes)) return;
    if (!harec::holds({{1, length, "E 1 140"}}, name, fault::plain, errmes)) return;
    const int32_t elementLength = strings.len();
    if (capacity > 0 && elementLength < length) {
        return harec::refuse({{.t1 = "\\n  **STOP because of attempt to read"},
                              {.t1 = "  more characters from unit %i", .i1 = unit},
                              {.t1 = "   than there is room for in the receiving"},
                              {.t1 = "    character variables."},
                              {.t1 = "    LENTOREAD = %i", .i1 = length},
                              {.t1 = "    LEN(ARR(1)) = %i", .i1 = elementLength}},
                             "E-ATTEMPT TO READ TOO MANY CHARACTERS", name, errmes);
    }
    const int32_t stored = std::min(capacity, strings.count());
    std::vector<unsigned char> record;
    // Takes the strings that have no element to go to. The length check above must come first, as
    // a negative length would turn into a huge size here.
    std::string passedOver(static_cast<std::size_t>(length), ' ');
    int64_t position = start;
    int64_t stringsRead = 0;
    int32_t krec = 0;
    int32_t total = 0;
    for (bool first = true;; first = false) {
        const int32_t previousKrec = krec;
        if (!harec::readRecord(unit, record, harec::ReadReport::Data, errmes)) return peretm(name, errmes);
        RecordReader reader(record);
        reader.chars(buffer);
        krec = reader.int32();
        const int32_t recordTotal = reader.int32();
        const int32_t count = reader.int32();
        if (reader.overrun()) return void(shortRecord(unit, name, errmes));
        // A count below 0 must be refused before the size test further down, where it is converted
        // to an unsigned number.
        if (!harec::holds({{0, count, "E 1 210"}, {count, recordTotal, "E 1 220"}}, name, fault::plain, errmes)) return;
        if (!harec::agrees(buffer, lead, "E 2 225", name, errmes)) return;
        if (first) {
            total = recordTotal;
            nread = total;
            // The last element needed is start + total - 1, so 10 strings from position 4 need a
            // capacity of 13.
            incpar(clamped(int64_t{start} + total - 1), capacity, sizeName, errmes);
            if (failed(name, errmes)) return;
        } else {
            if (!harec::agrees(krec, previousKrec - 1, "E 2 230", name, errmes)) return;
            if (!harec::agrees(recordTotal, total, "E 4 250", name, errmes)) return;
        }
        if (static_cast<uint64_t>(count) * static_cast<uint64_t>(length) > reader.remaining()) {
            return void(shortRecord(unit, name, errmes));
        }
        // The position runs on across records: if the first holds 3 strings from position 4, the
        // second begins at 7.
        for (int32_t i = 0; i < count; ++i, ++position) {
            // Only the first `length` characters of an element are replaced.
            if (position <= stored) {
                reader.chars(strings(static_cast<int>(position)).sub(1, length));
            } else {
                // Moves the reader past this string so that the next one starts at its own first
                // character.
                reader.bytes(passedOver.data(), passedOver.size());
            }
        }
        stringsRead += count;
        if (krec <= 1) break;
    }
    // The counts of all records must add up to the total announced by the first.
    harec::agrees(clamped(stringsRead), total, "E 4 260", name, errmes);
}

// The caller needs rows afterwards to find an element, since the columns lie rows apart in the
// vector.
void xr2i1b(int32_t unit, int32_t capacity, VecView<int32_t> vector, int32_t start, int32_t& rows, int32_t& columns,
            TextView lead, TextRef buffer, Status& errmes)
{
    readIntoVector<int32_t>(unit, capacity, vector, start, rows, columns, lead, buffer, "XR2I1B", errmes);
}

void xr2r1b(int32_t unit, int32_t capacity, VecView<float> vector, int32_t start, int32_t& rows, int32_t& columns,
            TextView lead, TextRef buffer, Status& errmes)
{
    readIntoVector<float>(unit, capacity, vector, start, rows, columns, lead, buffer, "XR2R1B", errmes);
}

// Here the columns stay dimrow apart whatever the file's row count, unlike in the packed vector
// form.
void xr2i2b(int32_t unit, int32_t dimrow, int32_t dimcol, ArrayView<int32_t, 2> matrix, int32_t startRow,
            int32_t startCol, int32_t& rows, int32_t& columns, TextView lead, TextRef buffer, Status& errmes)
{
    readIntoMatrix<int32_t>(unit, dimrow, dimcol, matrix, startRow, startCol, rows, columns, lead, buffer, "XR2I2B",
                            errmes);
}

void xr2r2b(int32_t unit, int32_t dimrow, int32_t dimcol, ArrayView<float, 2> matrix, int32_t startRow,
            int32_t startCol, int32_t& rows, int32_t& columns, TextView lead, TextRef buffer, Status& errmes)
{
    readIntoMatrix<float>(unit, dimrow, dimcol, matrix, startRow, startCol, rows, columns, lead, buffer, "XR2R2B",
                          errmes);
}
