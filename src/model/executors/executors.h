// Statement executors and run-time support of the generated code.
#pragma once

#include <cstdint>

#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "foundation/textlist.h"

// --- Formula functions (formulafuncs.cpp) -------------------------------------------------------

float id01(float x);           // x, or 1 when x is zero
float id0v(float x, float v);  // x, or v when x is zero
float yqfnor(float x);         // standard normal density
float yqfcmn(float x);         // standard normal cumulative distribution

// --- Numbering without post-simulation items (numbering.cpp) -----------------------------------

// numbers(i) = 0 for letter 'y', the next of 1, 2, 3, ... for letter 'n', i = 1..n.
void yqords(int32_t outputSize, int32_t n, TextListView letters, VecView<int32_t> numbers, Status& errmes);
