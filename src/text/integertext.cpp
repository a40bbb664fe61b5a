// Integer matrices as text (rwi2tx): the "how much data" line of type integer, the values
// in rows or columns through `zkoaie` (labelled when asked) or in spreadsheet lines
// (txwiss), read back in the free style of `zkini2` (r2iatx). A one-dimensional array on the
// file fills the block's column when its size is the block's rows, else its row. No
// shared records.
#include "foundation/fault.h"
#include "text/textdata.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "harray/modelrecords.h"
#include "text/lineinput.h"
#include "text/text.h"
#include "text/textlayout.h"

namespace {

// The flat index (1-based) of (row, col) of a column-major matrix with `declaredRows`.
int64_t place(int32_t declaredRows, int32_t row, int32_t col)
{
    // The product is taken in 64 bits, so a large matrix does not overflow. With declaredRows 10,
    // row 3 of column 2 is 3 + 1 * 10 = 13; the next row is 1 further on, the next column 10.
    return int64_t{row} + int64_t{col - 1} * declaredRows;
}

}  // namespace

// Writes n values, starting at flat index `first` and `step` apart, wrapped over as many lines as
// maxLine demands. A failure may show in errmes alone, so callers test errmes as well as
// `success`.
void txwiss(int32_t unit, ArrayView<int32_t, 1> values, int32_t first, int32_t n, int32_t step, int32_t maxLine,
            char separator, bool& success, Status& errmes)
{
    success = true;
    // An empty request succeeds without writing a line.
    if (n <= 0) return;
    if (!checkSlice("TXWISS", values.size(), first, n, step, errmes)) return;
    // One character goes to the leading blank and up to 12 to each value: 11 for the longest
    // integer, one for the separator. A maxLine of 80 gives 79 / 12 = 6 values, at most 73
    // characters. The floor of 1 keeps the outer loop advancing when maxLine is very small, though
    // such a line may exceed it.
    const int32_t perLine = std::max((maxLine - 1) / 12, 1);
    for (int32_t k = 0; k < n; k += perLine) {
        std::string line = " ";
        // The last line takes what is left: 14 values at 6 per line give lines of 6, 6 and 2.
        for (int32_t j = k; j < std::min(n, k + perLine); ++j) {
            // The longest value, -2147483648, needs 11 characters and a terminating zero, so 16 is
            // enough.
            char field[16];
            // A value of 11 characters is written whole: the file must read back.
            std::snprintf(field, sizeof field, "%10d", values(first + int64_t{j} * step));
            line += field;
            // The separator also follows the last value of a line.
            line += separator;
        }
        if (!writeTextLine(unit, line, errmes)) {
            if (failed("TXWISS", errmes)) return;
            zkto1("\\n Error writing integer data to text file in %s", "spreadsheet form.", 0, errmes);
            if (failed("TXWISS", errmes)) return;
            success = false;
            return;
        }
    }
}

// Fills a block of `matrix` from the terminal (unit 0) or a text file, with one `zkini2` call for
// each row or column. ndim, size1 and size2 describe the array on the file and do not matter at
// the terminal.
void r2iatx(int32_t unit, int32_t declaredRows, int32_t declaredCols, ArrayView<int32_t, 1> matrix, int32_t firstRow,
            int32_t firstCol, int32_t rows, int32_t cols, int32_t ndim, int32_t size1, int32_t size2,
            TextView layout, bool& success, Status& errmes)
{
    constexpr TextView name("R2IATX");
    // Stays false on every early return except that for an empty block.
    success = false;
    const bool byColumn = sameText(layout, "col");
    // "sso" is read row by row, exactly like "row"; only "col" changes the order.
    if (!byColumn && !sameText(layout, "row") && !sameText(layout, "sso"))
        return fault::fail(name, "E-Unexpected DFTOPT", errmes, fault::internal);
    const int64_t size = int64_t{declaredRows} * declaredCols;
    // The whole declared matrix must fit in the array, not just the block. Rows 3 to 4 of 4 pass,
    // since 3 + 2 - 1 = 4.
    if (firstRow < 1 || firstCol < 1 || int64_t{firstRow} + rows - 1 > declaredRows ||
        int64_t{firstCol} + cols - 1 > declaredCols || size > matrix.size())
        return fault::fail(name, "E-Not enough room in array", errmes, fault::internal);
    // Nothing is prompted for and no line is consumed.
    if (rows == 0 || cols == 0) {
        success = true;
        return;
    }
    const int32_t total = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
    // A stride of 1 runs down a column, declaredRows along a row. Each call starts on a fresh line
    // and refuses surplus numbers instead of carrying them over: for a row of 3, the line "1 2 3
    // 4" is refused.
    const auto read = [&](int64_t first, int32_t count, int32_t stride) {
        bool done = false;
        zkini2(unit, "zk", total, matrix, static_cast<int32_t>(first), count, stride, done, errmes);
        if (!done && unit != 0) showDataPlace(unit);
        return done && !errmes.failed();
    };
    const int64_t corner = place(declaredRows, firstRow, firstCol);
    bool ok = true;
    if (unit != 0 && ndim <= 1) {
        if (size2 != 1) return fault::fail(name, "E-Unexpected FLSZ2", errmes, fault::internal);
        // The order of these tests settles a tie: for a 3 by 3 block, a file array of 3 fills the
        // first column of the block, and the other columns keep their values.
        if (size1 == rows) {
            ok = read(corner, rows, 1);
        } else if (size1 == cols) {
            ok = read(corner, cols, declaredRows);
        } else {
            return fault::fail(name, "E-FLSZ1 problem", errmes, fault::internal);
        }
    } else if (unit != 0 ? (ndim == 2 && size1 == rows && size2 == cols) : (rows >= 2 && cols >= 2)) {
        const int32_t parts = byColumn ? cols : rows;
        // The first failed part ends the loop; the parts read before it stay stored in the matrix.
        for (int32_t p = 0; p < parts && ok; ++p) {
            if (unit == 0) {
                const TextView which = byColumn ? TextView(" column %i of this matrix.") : TextView(" row %i of this matrix.");
                // The prompt counts within the block, so its first row is "row 1" even when
                // firstRow is 5.
                zktog("t", 0, "\\n Please input the %i entries in", which, "\\x", " ", " ", " ", byColumn ? rows : cols,
                      p + 1, 0.0f, 0.0f, errmes);
                if (failed(name, errmes)) return;
            }
            // With declaredRows 10 and corner 13, the second column starts at 23 and the second
            // row at 14.
            ok = byColumn ? read(corner + int64_t{p} * declaredRows, rows, 1) : read(corner + p, cols, declaredRows);
        }
    } else {
        // A single row or column: all its values in one read.
        const bool oneColumn = cols == 1;
        if (unit == 0) {
            zkto1("\\n Please input the %i integers.", " ", oneColumn ? rows : cols, errmes);
            if (failed(name, errmes)) return;
        }
        ok = oneColumn ? read(corner, rows, 1) : read(corner, cols, declaredRows);
    }
    if (failed(name, errmes)) return;
    // `ok` can be false with no fault in errmes, as when `zkini2` gives up on a refused file line
    // in recovery mode.
    success = ok;
}

// Checks the block, lets `txphmd` deal with the header, then sends the values to `r2iatx`,
// `txwiss` or `writeIntegerLines`.
void rwi2tx(TextView action, int32_t unit, TextRef layout, int32_t labelledDims, ArrayView<int32_t, 1> matrix,
            char separator, int32_t maxLine, int32_t declaredRows, int32_t declaredCols, int32_t firstRow,
            int32_t firstCol, int32_t rows, int32_t cols, bool noLabels, bool elementNames,
            const ArrayLabels& labels, bool echo, bool& success, bool& headerGiven, TextRef header,
            TextRef longName, Status& errmes)
{
    constexpr TextView name("RWI2TX");
    if (firstRow < 1 || firstCol < 1) return fault::fail(name, "E-Start pos error", errmes, fault::internal);
    // An empty block passes even when firstRow is declaredRows + 1, since 0 is added before the 1
    // is taken off.
    if (int64_t{firstRow} + rows - 1 > declaredRows || int64_t{firstCol} + cols - 1 > declaredCols ||
        rows < 0 || cols < 0 || int64_t{declaredRows} * declaredCols > matrix.size())
        return fault::fail(name, "E-End pos error", errmes, fault::internal);
    const bool writing = sameText(action, "w");
    const std::array<int32_t, 7> extents{rows, cols, 1, 1, 1, 1, 1};
    const int32_t labelledCount = std::clamp(labelledDims, 0, 2);
    bool showSize = false;
    // Only labelled dimensions count: a 5 by 1 block sets showSize with two labelled dimensions,
    // but not with one.
    for (int32_t d = 0; d < labelledCount && writing; ++d) showSize = showSize || extents[d] == 1;
    const bool labelled = !noLabels && labelledCount != 0;

    // When reading, the layout is not tested here, because `r2iatx` tests it once it is settled.
    if (writing) {
        const bool rowOrCol = sameText(layout, "row") || sameText(layout, "col");
        const bool spreadsheet = sameText(layout, "sso") || sameText(layout, "sse");
        if (!rowOrCol && !spreadsheet) {
            return fault::fail(name, "E-Unexpected DFTOPT:" + layout.str(), errmes, fault::internal);
        }
        if (spreadsheet && unit == 0) return fault::fail(name, "E-Spreadsheet to terminal not allowed", errmes, fault::internal);
    }
    bool reading = false;
    bool writingFlag = false;
    bool terminal = false;
    bool exact = false;
    int32_t ndim = 0;
    std::array<int32_t, 7> sizes{};
    std::array<int32_t, 7> positions{};
    success = true;
    // Must come before any data, since `reading`, `ndim` and `sizes` steer everything below.
    txphmd(action, unit, "i", true, false, layout, separator, false, showSize, extents, reading, writingFlag, terminal,
           sizes, ndim, positions, false, exact, success, headerGiven, header, longName, errmes);
    if (failed(name, errmes)) return;
    if (!success) return;

    if (reading) {
        // A single row or column is read in one go at the terminal, so its layout makes no
        // difference.
        if (unit == 0 && rows >= 2 && cols >= 2) {
            txortr(2, layout, errmes);
            if (failed(name, errmes)) return;
        }
        // `r2iatx` insists on a second size of 1 for a one-dimensional file array.
        r2iatx(unit, declaredRows, declaredCols, matrix, firstRow, firstCol, rows, cols, ndim, sizes[0],
               ndim >= 2 ? sizes[1] : 1, layout, success, errmes);
        if (failed(name, errmes)) return;
    } else if (sameText(layout, "sso") || sameText(layout, "sse")) {
        const int64_t corner = place(declaredRows, firstRow, firstCol);
        // A single column is laid along the line like a row; the loop below would give each of its
        // values a line of its own.
        if (rows == 1 || cols == 1) {
            txwiss(unit, matrix, static_cast<int32_t>(corner), rows == 1 ? cols : rows, rows == 1 ? declaredRows : 1,
                   maxLine, separator, success, errmes);
        } else {
            // `txwiss` sets `success` to true at the start of each call, so the loop must stop at
            // the first failure or a later row would hide it.
            for (int32_t r = 0; r < rows && success && !errmes.failed(); ++r)
                txwiss(unit, matrix, static_cast<int32_t>(corner + r), cols, declaredRows, maxLine, separator, success,
                       errmes);
        }
        if (failed(name, errmes)) return;
    } else {
        static const TextArray noNames;
        const SetTableView* t = labels.tables;
        const TextView status = t ? t->status : TextView("");
        const ArrayView<int32_t, 1> address = t ? t->address : ArrayView<int32_t, 1>();
        const TextArray& names = t ? t->elements : noNames;
        const bool useNames = elementNames && t;
        const int32_t set1 = labelledCount >= 1 ? labels.sets[0] : 0;
        const int32_t set2 = labelledCount >= 2 ? labels.sets[1] : 0;
        const int32_t dim = static_cast<int32_t>(std::min<int64_t>(matrix.size(), INT32_MAX));
        const int64_t corner = place(declaredRows, firstRow, firstCol);
        if (rows == 1 || cols == 1) {
            const bool oneRow = rows == 1;
            // The labels follow the dimension that varies: along a single row that is the column,
            // hence set2. A 1 by 1 block counts as a row.
            writeIntegerLines("u", unit, dim, matrix, static_cast<int32_t>(corner), oneRow ? cols : rows,
                              oneRow ? declaredRows : 1, labelled, useNames, true, " ", " ", 0, 0, oneRow ? set2 : set1,
                              status, address, names, true, errmes);
        } else {
            const bool byRow = sameText(layout, "row");
            const int32_t parts = byRow ? rows : cols;
            for (int32_t p = 0; p < parts && !errmes.failed(); ++p) {
                if (p == 0) {
                    std::string arguments;  // wanted only for spreadsheet corners
                    const std::array<int32_t, 7> current{firstRow, firstCol, 1, 1, 1, 1, 1};
                    const std::array<int32_t, 7> order{1, 2, 3, 4, 5, 6, 7};
                    // Called once, ahead of the first row or column.
                    txsmhd(unit, 2, sizes, order, current, labelledCount, labelled, labels, 128, arguments, errmes);
                    if (failed(name, errmes)) return;
                }
                if (byRow) {
                    // The fixed dimension is passed by its place in the declared matrix, not in
                    // the block: with firstRow 3, the second row goes out as 4. The column case
                    // below swaps the two dimensions and their sets.
                    writeIntegerLines("u", unit, dim, matrix, static_cast<int32_t>(corner + p), cols, declaredRows,
                                      labelled, useNames, p == 0, "1", "2", set1, firstRow + p, set2, status, address,
                                      names, true, errmes);
                } else {
                    writeIntegerLines("u", unit, dim, matrix, static_cast<int32_t>(corner + int64_t{p} * declaredRows),
                                      rows, 1, labelled, useNames, p == 0, "2", "1", set2, firstCol + p, set1, status,
                                      address, names, true, errmes);
                }
            }
        }
        if (failed(name, errmes)) return;
    }
    if (success && echo && unit != 0) {
        rprwhs(reading ? "r" : "w", "i", ndim, vecView(sizes.data(), 7), headerGiven, header, 80, errmes);
        if (errmes.failed()) peret(name);
    }
}
