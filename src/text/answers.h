// Answers to the system's questions, typed at the terminal or replayed from the
// Stored-input file: a text, a one-letter choice, integers and reals. A refused answer is
// asked for again in recovery mode and is an error in a batch run. The caller writes the
// question itself before calling.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// One input line into `text`.
void zkincs(TextRef text, Status& errmes);
// One letter among `choices` (a letter also in the other case).
void ansck(TextRef answer, TextView choices, Status& errmes);
// One integer.
void zkinnt(int32_t& value, Status& errmes);
// One integer not below `lower`.
void zkinim(int32_t& value, int32_t lower, Status& errmes);
// One integer from `lower` to `upper`.
void zkbet(int32_t lower, int32_t upper, int32_t& value, Status& errmes);
// `count` integers into `values`(first), (first + stride), ...
void zkinia(int32_t size, ArrayView<int32_t, 1> values, int32_t first, int32_t count, int32_t stride,
            Status& errmes);
// `count` reals from the terminal (unit 0) or a text file into `values`(first), ...
void zkinra(int32_t unit, TextView style, int32_t size, ArrayView<float, 1> values, int32_t first, int32_t count,
            int32_t stride, bool& done, Status& errmes);
// One real.
void zkinrl(float& value, Status& errmes);
