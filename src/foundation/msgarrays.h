// Arrays printed as lines of messages: reals five to a line (or four with labels),
// integers through the text layer's `zkoaie`, texts one to a line.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// array(first), array(first + step), ... (n values), five to a line.
void zktoar(TextView dest, int32_t unit, int32_t dim, ArrayView<float, 1> array, int32_t first, int32_t n,
            int32_t step, Status& errmes);
// The same for integers.
void zktoai(TextView dest, int32_t unit, int32_t dim, ArrayView<int32_t, 1> array, int32_t first, int32_t n,
            int32_t step, Status& errmes);
// texts(first) .. texts(first + n - 1), one to a line.
void zktoac(TextView dest, int32_t unit, int32_t dim, const TextArray& texts, int32_t first, int32_t n,
            Status& errmes);
// Lays out and prints a real slice, plain or labelled with the elements of a row set and a
// column set (`status` one element-status letter per set, `address` each set's first
// element address in `names`, the 12-character element names of all sets).
// Read: dest, unit, dim, array (dim), first, n, step, labelled, known, header, rowname, colname,
// rowset, rowelement, colset, unused1 (not used), status, address, unused2 (not used), names.
// Written: errmes.
void zkoare(TextView dest, int32_t unit, int32_t dim, ArrayView<float, 1> array, int32_t first, int32_t n,
            int32_t step, bool labelled, bool known, bool header, TextView rowname, TextView colname,
            int32_t rowset, int32_t rowelement, int32_t colset, int32_t unused1, TextView status,
            ArrayView<int32_t, 1> address, int32_t unused2, const TextArray& names, Status& errmes);

// Helpers shared with the text layer's array printers.
// Checks a slice of n values from `first` at `step` against the `bound` of the array
// (error codes 'E 1 110' n, 'E 1 120' first, 'E 1 130' last index, 'E 1 140' lowest
// index); a failed check writes the first trace line of `name`. False when it failed.
bool checkSlice(TextView name, int64_t bound, int32_t first, int32_t n, int32_t step, Status& errmes);
// Writes one laid-out line of an array: to the terminal (and log) as it is, to a unit
// after one blank and cut to 80 characters.
void writeArrayLine(TextView dest, int32_t unit, TextView line, Status& errmes);
