// Text files, terminal input and printing: the formatting services that the message
// layer uses to print arrays and to place texts in fields, and the folder's operations.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// Prints n integers array(first), array(first + step), ... five to a line, plain or
// labelled as integer text data (column labels of `colset`, the row's element of `rowset`).
// Read: dest, unit, dim, array (dim), first, n, step, labelled, known, header, rowname, colname,
// rowset, rowelement, colset, unused1 (not used), status, address, unused2 (not used), names.
// Written: errmes.
void zkoaie(TextView dest, int32_t unit, int32_t dim, ArrayView<int32_t, 1> array, int32_t first, int32_t n,
            int32_t step, bool labelled, bool known, bool header, TextView rowname, TextView colname,
            int32_t rowset, int32_t rowelement, int32_t colset, int32_t unused1, TextView status,
            ArrayView<int32_t, 1> address, int32_t unused2, const TextArray& names, Status& errmes);
// Places `text` in `field`: where 'c' centred, 'l' left-justified, 'r' right-justified;
// a text longer than the field keeps its first characters and ends with "..".
void zkptcs(TextView where, TextView text, TextRef field, Status& errmes);
// Writes the comment block that begins a new text data file (action "top").
void txtbgf(TextView action, int32_t unit, Status& errmes);

// Terminal and Stored-input line input, integer input.
#include "text/lineinput.h"
// Size, argument and position texts of arrays and the extent check.
#include "text/arraysizes.h"
// The "how much data" line; real arrays, integer matrices, strings and set mappings as
// text data (txhmdf, txhmd2, zkcdt, txphmd, txtbgf, rwr7tx, txsmhd, r7rvtx, txortr,
// rwi2tx, r2iatx, txwiss, txwcar, wrmptx).
#include "text/textdata.h"
// The Display file: heading lines, pages and labelled matrices of up to seven dimensions
// (wrparl, zkpaus, wr2dmt, wr2drs, wr2d1r, wr7dmt).
#include "text/display.h"
