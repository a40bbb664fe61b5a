// The Display file: arrays of up to seven dimensions printed as labelled matrices, cut into
// column blocks that fit the page width, with row, column and matrix totals, runs of
// identical rows told in one line, and pages with headings and footers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "text/arraysizes.h"

// The page state kept between displays.
struct DisplayPage {
    int32_t length = 58;  // lines per page
    int32_t width = 80;   // characters per line
    int32_t number = 0;   // the current page (0 before the first)
    int32_t mode = 0;     // 0 continue the page, 1 new page at the start, 2 footer at the end, 3 both
    int32_t used = 0;     // lines used on the current page
    int32_t keep = 9;     // rows kept together at a page break
};

// Totals kind (1 row and column totals, 2 none, 3 row totals only, 4 column totals, 5 row
// totals) and the numbers shown for the first row and column.
struct DisplayTotals {
    int32_t kind = 1;
    int32_t firstRow = 1;
    int32_t firstColumn = 1;
    int32_t fourth = 1;
};

// Value width, decimals, two settings only normalised, and the identical-row threshold
// (0: every row printed).
struct DisplayFormat {
    int32_t valueWidth = 9;
    int32_t decimals = 6;
    int32_t setting1 = 1;
    int32_t identical = 1;
    int32_t setting2 = 1;
};

// The page heading, page footer and matrix heading lines; the first `once` matrix-heading
// lines are written only while `firstTime` is set.
struct DisplayHeadings {
    TextArray page{200, 0};
    int32_t pageCount = 0;
    TextArray footer{200, 0};
    int32_t footerCount = 0;
    TextArray matrix{200, 0};
    int32_t matrixCount = 0;
    int32_t once = 0;
    bool firstTime = true;
};

// Labels of the printed rows and columns: set numbers and selectors (labels only for a
// selector of 0, the whole set) and the set tables.
struct DisplayLabels {
    bool on = false;
    int32_t rowSet = 0;
    int32_t columnSet = 0;
    int32_t rowSelector = 0;
    int32_t columnSelector = 0;
    const SetTableView* tables = nullptr;
};

// The terminal pause between pages: the flag and the reply ('c', 'f' finish, 'n' no more).
struct DisplayPause {
    bool on = false;
    char reply = 'c';
};

// Writes template lines first..last of `lines` to `unit` (0: terminal), the markers %k
// replaced by substitution k and the groups %L(..%L), %C(..%C), %R(..%R) aligned.
void wrparl(int32_t unit, const TextArray& lines, int32_t first, int32_t last,
            const std::vector<std::string>& substitutions, int32_t width, Status& errmes);
// Reads one reply character at the terminal between pages.
void zkpaus(char& reply, Status& errmes);

// Prints the block of `rows` x `cols` from (firstRow, firstCol) of the real ("r") or
// integer ("i") matrix, column-major with the given extents, on `unit`.
// Read: type, reals, integers, realExtents, integerExtents, rows, cols, firstRow, firstCol,
// headings, unit, labels.
// Read and written: page, totals, format (normalised), pause.
// Written: message, errmes.
void wr2dmt(TextView type, ArrayView<float, 1> reals, ArrayView<int32_t, 1> integers,
            const std::array<int32_t, 2>& realExtents, const std::array<int32_t, 2>& integerExtents, int32_t rows,
            int32_t cols, int32_t firstRow, int32_t firstCol, DisplayPage& page, DisplayTotals& totals,
            DisplayFormat& format, DisplayHeadings& headings, int32_t unit, TextRef message, DisplayPause& pause,
            const DisplayLabels& labels, Status& errmes);
// The 17-character label of shown row `row`.
void wr2drs(int32_t row, const DisplayLabels& labels, TextRef label, Status& errmes);
// One line: the row label and each value right-justified in `colWidth` and a blank.
void wr2d1r(TextView type, TextView label, const std::vector<double>& values, int32_t colWidth, int32_t decimals,
            int32_t valueWidth, int32_t unit, Status& errmes);

// The arguments of a displayed array: its name, the set and the statement's selector of
// each argument, and the set tables (labels only when `tables` is given and `on`).
struct DisplayArgs {
    TextView name = " ";
    std::array<int32_t, 7> sets{};
    std::array<int32_t, 7> selectors{};
    const SetTableView* tables = nullptr;
    bool labels = false;
    bool oneDimensionAsRow = true;
};
// Prints a block (sizes from first positions) of an array of up to seven dimensions as
// two-dimensional submatrices, each after its "Next submatrix contains numbers from" lines.
// Without work arrays (`useWork` false) the block must be the whole array.
// Read: type, reals, integers, realExtents, integerExtents, sizes, firsts, nargs, useWork,
// realWorkSize, realWorkName, integerWorkSize, integerWorkName, maxMatrixLines, unit, args.
// Read and written: page, totals, format, headings (its matrix lines), pause.
// Written: message, errmes.
void wr7dmt(TextView type, ArrayView<float, 1> reals, ArrayView<int32_t, 1> integers,
            const std::array<int32_t, 7>& realExtents, const std::array<int32_t, 7>& integerExtents,
            const std::array<int32_t, 7>& sizes, const std::array<int32_t, 7>& firsts, int32_t nargs, bool useWork,
            int32_t realWorkSize, TextView realWorkName, int32_t integerWorkSize, TextView integerWorkName,
            DisplayPage& page, DisplayTotals& totals, DisplayFormat& format, DisplayHeadings& headings,
            int32_t maxMatrixLines, int32_t unit, TextRef message, DisplayPause& pause, const DisplayArgs& args,
            Status& errmes);
