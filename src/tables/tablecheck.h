// Checks shared by the readers of the Auxiliary files: every count, length and index read
// from them is tested against its table before it is used, and the header echo is kept
// quiet while the tables are read. A failed check names the file by the full name it was
// opened under (`names`, the model description's yqaxnm).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "tables/tablerecords.h"

// True when low <= value <= high. Otherwise writes which value of which Auxiliary file
// ("Statement" or "Table", named by the name it was opened under) is out of range, sets
// "E-Damaged Auxiliary <file> file", writes the first trace line `trace` and returns false.
bool auxValueInRange(const YqaxnmRecord& names, int32_t value, int32_t low, int32_t high, TextView what,
                     TextView file, TextView trace, Status& errmes);
// Writes that `header` is missing from the Table file (named), sets "E-Damaged Auxiliary
// Table file", writes the first trace line `trace` and returns false.
bool refuseMissingTableHeader(const YqaxnmRecord& names, TextView header, TextView trace, Status& errmes);
// True when entries 1..n of `list` are each one of `allowed`; otherwise writes the first
// entry that is not (the file named), sets "E-Damaged Auxiliary Table file", writes the
// first trace line `trace` and returns false.
bool auxLettersInList(const YqaxnmRecord& names, const TextArray& list, int32_t n,
                      std::initializer_list<TextView> allowed, TextView header, TextView trace, Status& errmes);
// Saves the header-echo setting in `saved` and turns the echo off.
void silenceHeaderEcho(FText<5>& saved, Status& errmes);
// Puts the saved setting back.
void restoreHeaderEcho(const FText<5>& saved, Status& errmes);
// True when entries 1..n of `list` all lie in low..high; otherwise as auxValueInRange for
// the first entry that does not, named as an entry of the Table file's `header`.
bool auxEntriesInRange(const YqaxnmRecord& names, VecView<int32_t> list, int32_t n, int32_t low, int32_t high,
                       TextView header, TextView trace, Status& errmes);
