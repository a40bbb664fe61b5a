// Text data files: arrays exchanged as text, each led by a "how much data" line that gives
// its sizes, type and order; real arrays of up to seven dimensions, integer matrices,
// character arrays and set mappings, in the layouts "row", "col", "sso" (spreadsheet with a
// "how much data" line) and "sse" (spreadsheet without one). Reading fails with the success
// flag false and no error status in recovery mode, with "E-Unexpected input in
// non-recovery mode" otherwise; every read fault names the file and its line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "text/arraysizes.h"

// What the headings and labels of a written array say of its arguments.
struct ArrayLabels {
    TextView coefficient = " ";          // the array's name
    std::array<int32_t, 7> sets{};       // set number of each argument (0: none)
    const SetTableView* tables = nullptr;   // the model's set tables; null when there are none
};

// --- The "how much data" line --------------------------------------------------------------

// Parses the next "how much data" information on `unit`: sizes (others 1), their number,
// type ("r", "i", "c"; checked against `type` when required, else returned), order ("row",
// "col", "sso"), header, long name and coefficient name when given. `noInfo` when the file
// ended before any word. Passes over the comment block of `txtbgf` at the file's top.
// Read: unit, typeRequired.
// Read and written: type (returned when not required).
// Written: sizes, ndim, order, noInfo, success, headerGiven, header, longGiven, longName,
// coefficientGiven, coefficient, errmes.
void txhmdf(int32_t unit, std::array<int32_t, 7>& sizes, int32_t& ndim, bool typeRequired, TextRef type,
            TextRef order, bool& noInfo, bool& success, bool& headerGiven, TextRef header, bool& longGiven,
            TextRef longName, bool& coefficientGiven, TextRef coefficient, Status& errmes);
// `txhmdf` for callers that size arrays from the result: any fault, no information, or
// sizes whose product exceeds an array's size is "E-Error reading how much data is on text file".
void txhmd2(int32_t unit, bool typeRequired, TextRef type, int32_t& ndim, std::array<int32_t, 7>& sizes,
            Status& errmes);
// Whether the type found (letter) is the type expected; a difference is explained.
void zkcdt(TextView expected, TextView found, bool& ok, Status& errmes);
// Reads ("r") or writes ("w") the "how much data" line of an array with `extents`, and on
// writing the comment lines before it; at the terminal (unit 0) only the expected size is
// shown. On reading `layout` becomes the order on the file and `sizes` the sizes found
// (checked against `extents` when `sizeKnown`); on writing `sizes` and `positions` are the
// extents written and the dimensions they come from.
// Read: action, unit, requiredType, sizeKnown, keepShape, separator, solution, showSize, extents,
// fourPerLine.
// Read and written: layout, headerGiven, header, longName (read on writing, written on reading).
// Written: reading, writing, terminal, sizes, ndim, positions, exact, success, errmes.
void txphmd(TextView action, int32_t unit, TextView requiredType, bool sizeKnown, bool keepShape, TextRef layout,
            char separator, bool solution, bool showSize, const std::array<int32_t, 7>& extents, bool& reading,
            bool& writing, bool& terminal, std::array<int32_t, 7>& sizes, int32_t& ndim,
            std::array<int32_t, 7>& positions, bool fourPerLine, bool& exact, bool& success, bool& headerGiven,
            TextRef header, TextRef longName, Status& errmes);
// Writes the comment block that can open a text file (action "top").
void txtbgf(TextView action, int32_t unit, Status& errmes);

// --- Real arrays ----------------------------------------------------------------------------

// Reads or writes, as text on `unit` (0: the terminal), a block of the real array `array`
// (storage "a": column-major with `extents`, the block at `starts` with `sizes`) or a
// stretch of `vector` from `vectorStart` (storage "v"). The values move through `vector`
// (declared length `vectorLength`, named `sizeName` in messages). `maxLine` bounds the
// spreadsheet lines (0: a whole row a line); `labelledDims` arguments carry labels.
// Read: action, unit, storage, sizeKnown, keepShape, labelledDims, extents, starts, vectorLength,
// sizeName, vectorStart, separator, solution, maxLine, noLabels, elementNames, labels.
// Read and written: array, vector (read on writing, written on reading), sizes, layout,
// headerGiven, header, longName.
// Written: success, errmes.
void rwr7tx(TextView action, int32_t unit, TextView storage, bool sizeKnown, bool keepShape, int32_t labelledDims,
            const std::array<int32_t, 7>& extents, ArrayView<float, 1> array, const std::array<int32_t, 7>& starts,
            int32_t vectorLength, TextView sizeName, ArrayView<float, 1> vector, int32_t vectorStart,
            std::array<int32_t, 7>& sizes, TextRef layout, char separator, bool solution, int32_t maxLine,
            bool noLabels, bool elementNames, const ArrayLabels& labels, bool& success, bool& headerGiven,
            TextRef header, TextRef longName, Status& errmes);
// The heading of each matrix of a written array: with labels " ! The matrix C(%1,%2,...)
// with %1 in A and %2 in B." filled with "+", else the matrix's position text; `current`
// holds the array positions of the matrix. Also gives the argument text (with labels) for
// the corner of a labelled spreadsheet; a negative `unit` writes nothing.
// Read: unit, ndim, sizes, positions, current, labelledDims, labelled, labels, longestArguments.
// Written: arguments, errmes.
void txsmhd(int32_t unit, int32_t ndim, const std::array<int32_t, 7>& sizes, const std::array<int32_t, 7>& positions,
            const std::array<int32_t, 7>& current, int32_t labelledDims, bool labelled, const ArrayLabels& labels,
            int32_t longestArguments, std::string& arguments, Status& errmes);
// Reads the values of an array of `sizes` in `layout` into vector(start...).
void r7rvtx(int32_t unit, TextView layout, const std::array<int32_t, 7>& sizes, int32_t ndim,
            ArrayView<float, 1> vector, int32_t vectorLength, int32_t start, bool& success, Status& errmes);
// Asks at the terminal whether a matrix will be typed by rows or columns.
void txortr(int32_t ndim, TextRef layout, Status& errmes);

// --- Integer matrices -----------------------------------------------------------------------

// Reads or writes the block of `rows` x `cols` from (firstRow, firstCol) of the integer
// matrix `matrix` (column-major, `declaredRows` x `declaredCols`) as text on `unit`.
// Read: action, unit, labelledDims, separator, maxLine, declaredRows, declaredCols, firstRow,
// firstCol, rows, cols, noLabels, elementNames, labels, echo.
// Read and written: layout, matrix (read on writing, written on reading), headerGiven, header,
// longName.
// Written: success, errmes.
void rwi2tx(TextView action, int32_t unit, TextRef layout, int32_t labelledDims, ArrayView<int32_t, 1> matrix,
            char separator, int32_t maxLine, int32_t declaredRows, int32_t declaredCols, int32_t firstRow,
            int32_t firstCol, int32_t rows, int32_t cols, bool noLabels, bool elementNames,
            const ArrayLabels& labels, bool echo, bool& success, bool& headerGiven, TextRef header,
            TextRef longName, Status& errmes);
// Reads the values of an integer block whose file sizes are `ndim`, `size1`, `size2`.
// Read: unit, declaredRows, declaredCols, firstRow, firstCol, rows, cols, ndim, size1, size2,
// layout.
// Written: matrix, success, errmes.
void r2iatx(int32_t unit, int32_t declaredRows, int32_t declaredCols, ArrayView<int32_t, 1> matrix, int32_t firstRow,
            int32_t firstCol, int32_t rows, int32_t cols, int32_t ndim, int32_t size1, int32_t size2,
            TextView layout, bool& success, Status& errmes);
// Writes n values of `values` from `first` at `step` as spreadsheet lines.
void txwiss(int32_t unit, ArrayView<int32_t, 1> values, int32_t first, int32_t n, int32_t step, int32_t maxLine,
            char separator, bool& success, Status& errmes);

// --- Strings and set mappings ---------------------------------------------------------------

// Writes strings first..first+count-1 of `strings`, `chars` characters of each.
void txwcar(int32_t unit, const TextArray& strings, int32_t declared, int32_t first, int32_t count, int32_t chars,
            bool headerGiven, TextView header, TextView longName, Status& errmes);
// Writes the mapping from set `from` to set `to` (element J maps to mapping(offset + J)) as
// element numbers (form "i") or names (form "c"), each line with a comment.
void wrmptx(TextView form, int32_t unit, TextView mappingName, ArrayView<int32_t, 1> mapping, int32_t offset,
            int32_t from, int32_t to, ArrayView<int32_t, 1> setSizes, const SetTableView& tables, Status& errmes);
