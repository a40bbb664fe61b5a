// Line writing shared by the text data writers of this folder.
#pragma once

#include <cstdint>
#include <string>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// Writes `line` as it stands to the file on `unit`, or to the terminal when `unit` is 0.
// A failed file write is reported ("** ERROR during write to unit number ...") and gives
// false with the status text left clear, so that the caller returns its success flag false.
bool writeTextLine(int32_t unit, const std::string& line, Status& errmes);
// The lines of `zkoaie`; with `allDigits` a value too wide for its field is written whole
// (one character wider) instead of as asterisks, so that integer text data read back.
// Read: dest, unit, dim, array (dim), first, n, step, labelled, known, header, rowname, colname,
// rowset, rowelement, colset, status, address, names, allDigits.
// Written: errmes.
void writeIntegerLines(TextView dest, int32_t unit, int32_t dim, ArrayView<int32_t, 1> array, int32_t first,
                       int32_t n, int32_t step, bool labelled, bool known, bool header, TextView rowname,
                       TextView colname, int32_t rowset, int32_t rowelement, int32_t colset, TextView status,
                       ArrayView<int32_t, 1> address, const TextArray& names, bool allDigits, Status& errmes);
