// The values of an array read from a data file must be numbers and finite: a value that
// is not a number, or an infinite one, is refused where it is read, naming the file and
// the header, before any formula or solve meets it.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "harray/arrays7.h"

// Whether every value of the block start..start+extents-1 of `target` (declared extents
// `declared`) is a number and finite.
bool blockFinite(ArrayView<float, 7> target, const Dims7& declared, const Dims7& start, const Dims7& extents);
// Refuses the array at `header` of the file on `unit` ("E-Value not finite in Header
// Array file"), with the trace line of `name`.
void refuseNonFinite(int32_t unit, TextView header, TextView name, Status& errmes);
