// Size texts of arrays ("3x4x2") and the comparison of an array's extents in memory with
// the sizes found on a file. No shared records.
#pragma once

#include <array>
#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// The longest size text: seven extents of up to 10 digits (an extent is never negative)
// and six "x".
inline constexpr int kSizeTextMost = 7 * 10 + 6;
// The extents joined by "x" (3x4x2). A negative `ndim` asks for the count of dimensions
// (trailing extents of 1 left out), returned in it; 0 dimensions give "1" and ndim 1.
void zkcxsz2(int32_t& ndim, const std::array<int32_t, 7>& extents, TextRef text, int32_t& length, Status& errmes);
// zkcxsz2 for 0 to 7 dimensions, leaving the caller's count as it is.
void zkcxsz(int32_t ndim, const std::array<int32_t, 7>& extents, TextRef text, int32_t& length, Status& errmes);
// Exact: the file's ndim sizes equal the first extents in memory and the rest are 1.
// Compatible: the extents greater than 1 agree in order. Not compatible writes the message
// "Expecting data of size ... but found data of size ... on the file.".
void zkchmd(const std::array<int32_t, 7>& expected, int32_t ndim, const std::array<int32_t, 7>& found,
            bool& compatible, bool& exact, Status& errmes);
