// Line input from the terminal, the Stored-input file or a text file, and the integer
// reader built on it. Every typed answer and every line of text data read by the number
// readers passes through `zkinc2`: comment lines are skipped, "!" comments removed, blank
// lines delivered as lines of blanks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// The next line that is not all comment, from the terminal or Stored-input file (unit 0)
// or from the text file open on `unit`; `doneok` is false when a file gave no line.
void zkinc2(int32_t unit, TextRef line, bool& doneok, Status& errmes);
// Reads the next line of the text file on `unit` whole (iostat as the file layer gives it);
// `tooLong` when more than blanks and a "!" comment stands beyond `columns`.
int readDataLine(int32_t unit, int32_t columns, std::string& line, bool& tooLong, Status& errmes);
// One line naming the text file on `unit` and the line last read from it (or that it ended
// after that line), written after a read fault so that the user can find it.
void showDataPlace(int32_t unit);
// Writes the prompt marker, the empty line before every terminal read.
void zkcpmt(Status& errmes);
// Reads `count` integers into `values`(first), (first + stride), ... in the free style
// "zk" (terminal or file) or the plain list style "ft" (files only).
void zkini2(int32_t unit, TextView style, int32_t size, ArrayView<int32_t, 1> values, int32_t first, int32_t count,
            int32_t stride, bool& done, Status& errmes);

// The free style shared by the integer and real readers: numbers separated by blanks,
// TABs and commas, "k*v" for k copies, a refused number shown under its line with "?",
// asked again (terminal) or given up (file) in recovery mode, an error otherwise.
struct FreeStyleNumbers {
    TextView routine;      // trace name of the reader ("ZKINI2")
    TextView kind;         // "integer" or "real", as in "(Reading integer data ...)"
    TextView plural;       // "integers" or "real numbers", as in "Expecting 3 integers ..."
    TextView againOne;     // "integer" or "number", as in "Please input the integer again."
    TextView againMany;    // "integers" or "numbers"
    // Converts one word into a repeat count and a value held until `store`; false with
    // the explanation and the position within the word when the word is refused.
    std::function<bool(TextView word, int32_t& repeat, std::string& message, int32_t& position, Status& errmes)>
        convert;
    // Puts `copies` copies of the value just converted at the value numbers from `from` (0-based).
    std::function<void(int64_t from, int32_t copies)> store;
};
// Reads `count` numbers from `unit` (0: terminal or Stored-input file) in the free style.
void readFreeStyle(int32_t unit, int32_t count, const FreeStyleNumbers& numbers, bool& done, Status& errmes);
// The internal checks of an array request: first >= 1, count >= 0, the places written
// (first, first + stride, ...) within `size` and within the array itself.
void checkArrayRequest(int32_t size, int64_t extent, int32_t first, int32_t count, int32_t stride, Status& errmes);
