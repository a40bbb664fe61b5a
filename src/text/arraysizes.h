// Argument and position texts of arrays, beside the size texts and the extents check
// (harray/extents.h). No shared records.
#pragma once

#include <array>
#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "harray/extents.h"

// The model's set tables as the argument texts and labels read them: per set its name,
// element-status letter ("k": names known) and element address (position in `elements` of
// its first element's name).
struct SetTableView {
    const TextArray& names;
    TextView status;
    ArrayView<int32_t, 1> address;
    const TextArray& elements;
};
// The argument text "(A,%1,\"e\")": per argument the set's name (selector 0), element n
// of the set (selector n > 0; its name in double quotes when known, else n) or a numbered
// placeholder (selector < 0); `separator`'s first character between the items.
void zkses2(int32_t nargs, TextView separator, const std::array<int32_t, 7>& sets,
            const std::array<int32_t, 7>& selectors, const SetTableView& tables, TextRef text, int32_t& length,
            Status& errmes);
// zkses2 with the comma.
void zksesz(int32_t nargs, const std::array<int32_t, 7>& sets, const std::array<int32_t, 7>& selectors,
            const SetTableView& tables, TextRef text, int32_t& length, Status& errmes);
// The position text "(%1, 4, 2-8)" of a block: a placeholder for a negative first position,
// else the position, "0" for an empty range, or the range of `counts` positions.
void zkcpsz(int32_t ndim, const std::array<int32_t, 7>& firsts, const std::array<int32_t, 7>& counts, TextRef text,
            int32_t& length, Status& errmes);
