// Records of four blanks and one value, as the results' work files and the "4b" form of
// the Solution file hold their counts, numbers and descriptions. Each writer and reader
// reports a failure with the foundation's reporters and the trace line of `name`, and
// returns false. Not part of the folder's public header.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/ftext.h"
#include "core/status.h"

namespace tagged {

// Four blanks, then the integers, the text or the real.
bool writeInts(int32_t unit, std::initializer_list<int32_t> values, TextView name, Status& errmes);
bool writeText(int32_t unit, TextView text, TextView name, Status& errmes);
bool writeReal(int32_t unit, float value, TextView name, Status& errmes);
// One record holding only the text (a "4b" name record such as "CUMS").
bool writeWord(int32_t unit, TextView word, TextView name, Status& errmes);
// Four blanks and one integer / a text of the declared length of `text`. A short record
// is a read error; an end of file is reported as such.
bool readInt(int32_t unit, int32_t& value, TextView name, Status& errmes);
bool readText(int32_t unit, TextRef text, TextView name, Status& errmes);

}  // namespace tagged
