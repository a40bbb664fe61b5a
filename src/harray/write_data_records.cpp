// Data records of "1C", "2I" and "2R" arrays (xmpwcb, xw1i2b, xw1r2b, xw2i2b, xw2r2b):
// the strings or the matrix cut so that no record exceeds the record limit, each record
// carrying the count of the array's records still to come. A matrix goes out in whole
// columns when a column fits into a record, else each column in pieces of rows.
// No shared records.
#include <functional>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

// Fields before the values of a matrix data record: lead, KREC, M, N, r1, r2, c1, c2, with
// the lead counted as one.
constexpr int32_t kMatrixOverhead = 9;
constexpr int32_t kStringOverhead = 4;

// Pointer to row 1 of column j (1-based) of the M x N matrix being written.
template <class T>
using ColumnSource = std::function<const T*(int32_t j)>;

// Read: unit, lead, krec, m, n, r1, r2, c1, c2, column, name.
// Written: errmes.
template <class T>
bool writeMatrixRecord(int32_t unit, TextView lead, int32_t krec, int32_t m, int32_t n, int32_t r1, int32_t r2,
                       int32_t c1, int32_t c2, const ColumnSource<T>& column, TextView name, Status& errmes)
{
    RecordWriter record;
    record.chars(lead).int32(krec).int32(m).int32(n).int32(r1).int32(r2).int32(c1).int32(c2);
    if (r2 >= r1) {  // a matrix with no rows has no values to take
        for (int32_t j = c1; j <= c2; ++j) {
            harec::putValues(record, column(j) + (r1 - 1), static_cast<std::size_t>(r2 - r1 + 1));
        }
    }
    return harec::writeRecord(unit, record, name, errmes);
}

// Writes the data records of an M x N matrix (M, N >= 0) with at most `capacity` values a record.
template <class T>
void writeMatrixRecords(int32_t unit, int32_t m, int32_t n, const ColumnSource<T>& column, int32_t capacity,
                        TextView lead, TextView name, Status& errmes)
{
    if (m == 0 || n == 0) {
        writeMatrixRecord<T>(unit, lead, 1, m, n, 1, m, 1, n, column, name, errmes);
        return;
    }
    int32_t krec = 0;
    TextView endCode;
    if (capacity >= m) {  // whole columns fit: runs of q columns
        const int32_t q = capacity / m;
        krec = (n - 1) / q + 1;
        endCode = "E 4 210";
        for (int32_t c1 = 1; c1 <= n; c1 += q) {
            const int32_t c2 = std::min(n, c1 + q - 1);
            if (!writeMatrixRecord<T>(unit, lead, krec, m, n, 1, m, c1, c2, column, name, errmes)) return;
            --krec;
        }
    } else {  // a column does not fit: each column in pieces of `capacity` rows
        krec = ((m - 1) / capacity + 1) * n;
        endCode = "E 4 310";
        for (int32_t j = 1; j <= n; ++j) {
            for (int32_t r1 = 1; r1 <= m; r1 += capacity) {
                const int32_t r2 = std::min(m, r1 + capacity - 1);
                if (!writeMatrixRecord<T>(unit, lead, krec, m, n, r1, r2, j, j, column, name, errmes)) return;
                --krec;
            }
        }
    }
    tsteqi(krec, 0, endCode, errmes);
    if (errmes.failed()) fault::fail(name, errmes, errmes, fault::internal);
}

// The M x N matrix held column by column in values(start..start+M*N-1).
template <class T>
void writeContiguousMatrix(int32_t unit, int32_t size, VecView<T> values, int32_t start, int32_t m, int32_t n,
                           int32_t limit, TextView lead, TextView name, Status& errmes)
{
    if (!harec::holds({{0, m, "E 1 120"}, {0, n, "E 1 130"}}, name, fault::internal, errmes)) return;
    if (m > 0 && n > 0) {
        const int32_t last = harec::clamped(int64_t{start} + int64_t{m} * n - 1);
        if (!harec::holds({{1, start, "E 1 110"}, {last, size, "E 1 140"}}, name, fault::internal, errmes)) return;
    }
    const int32_t capacity = limit - kMatrixOverhead;
    if (!harec::holds({{1, capacity, "E 1 150"}}, name, fault::internal, errmes)) return;
    const ColumnSource<T> column = [&](int32_t j) {
        return values.data() + (int64_t{start} - 1 + int64_t{j - 1} * m);
    };
    writeMatrixRecords<T>(unit, m, n, column, capacity, lead, name, errmes);
}

// The M x N block from (firstRow, firstCol) of an M0 x N0 matrix; the file holds an
// ordinary M x N matrix whose ranges count from 1 within the block.
// Read: unit, m0, n0, matrix, firstRow, firstCol, m, n, limit, lead, name.
// Written: errmes.
template <class T>
void writeMatrixBlock(int32_t unit, int32_t m0, int32_t n0, ArrayView<T, 2> matrix, int32_t firstRow,
                      int32_t firstCol, int32_t m, int32_t n, int32_t limit, TextView lead, TextView name,
                      Status& errmes)
{
    if (!harec::holds({{0, m, "E 1 150"}, {0, n, "E 1 160"}}, name, fault::internal, errmes)) return;
    const int32_t lastRow = harec::clamped(int64_t{firstRow} + m - 1);
    const int32_t lastCol = harec::clamped(int64_t{firstCol} + n - 1);
    if (m > 0 && !harec::holds({{1, firstRow, "E 1 110"}, {firstRow, m0, "E 1 130"}, {lastRow, m0, "E 1 170"}}, name, fault::internal, errmes)) {
        return;
    }
    if (n > 0 && !harec::holds({{1, firstCol, "E 1 120"}, {firstCol, n0, "E 1 140"}, {lastCol, n0, "E 1 180"}}, name, fault::internal, errmes)) {
        return;
    }
    const int32_t capacity = limit - kMatrixOverhead;
    if (!harec::holds({{1, capacity, "E 1 190"}}, name, fault::internal, errmes)) return;
    const ColumnSource<T> column = [&](int32_t j) -> const T* { return &matrix(firstRow, firstCol + j - 1); };
    writeMatrixRecords<T>(unit, m, n, column, capacity, lead, name, errmes);
}

}  // namespace

void xmpwcb(int32_t unit, int32_t size, TextListView strings, int32_t first, int32_t count, int32_t length,
            int32_t limit, TextView lead, Status& errmes)
{
    constexpr TextView name("XMPWCB");
    if (!harec::holdsRun(size, first, count, true, name, errmes)) return;
    const int32_t declared = strings.len();
    if (!harec::holds({{1, length, "E 1 142"}, {length, declared, "E 1 145"}}, name, fault::plain, errmes)) return;
    const int32_t perRecord = (limit - kStringOverhead) / declared;
    if (!harec::holds({{1, perRecord, "E 1 150"}}, name, fault::plain, errmes)) return;
    const harec::PutElements put = [&](RecordWriter& record, int32_t from, int32_t k) {
        for (int32_t i = from; i < from + k; ++i) record.chars(strings(i).sub(1, length));
    };
    harec::writeRuns(unit, first, count, perRecord, &lead, put, name, errmes);
}

void xw1i2b(int32_t unit, int32_t size, VecView<int32_t> values, int32_t start, int32_t m, int32_t n, int32_t limit,
            TextView lead, Status& errmes)
{
    writeContiguousMatrix<int32_t>(unit, size, values, start, m, n, limit, lead, "XW1I2B", errmes);
}

void xw1r2b(int32_t unit, int32_t size, VecView<float> values, int32_t start, int32_t m, int32_t n, int32_t limit,
            TextView lead, Status& errmes)
{
    writeContiguousMatrix<float>(unit, size, values, start, m, n, limit, lead, "XW1R2B", errmes);
}

void xw2i2b(int32_t unit, int32_t m0, int32_t n0, ArrayView<int32_t, 2> matrix, int32_t firstRow, int32_t firstCol,
            int32_t m, int32_t n, int32_t limit, TextView lead, Status& errmes)
{
    writeMatrixBlock<int32_t>(unit, m0, n0, matrix, firstRow, firstCol, m, n, limit, lead, "XW2I2B", errmes);
}

void xw2r2b(int32_t unit, int32_t m0, int32_t n0, ArrayView<float, 2> matrix, int32_t firstRow, int32_t firstCol,
            int32_t m, int32_t n, int32_t limit, TextView lead, Status& errmes)
{
    writeMatrixBlock<float>(unit, m0, n0, matrix, firstRow, firstCol, m, n, limit, lead, "XW2R2B", errmes);
}
