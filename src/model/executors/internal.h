// Helpers shared by the executors: the report of a fault that a correct program cannot
// meet, and real storage seen as an array of seven extents.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/errtrace.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "harray/arrays7.h"
#include "tables/modeltables.h"
#include "text/arraysizes.h"

// `data` seen as a column-major array of the seven extents.
template <class T>
ArrayView<T, 7> array7(T* data, const Dims7& extents)
{
    std::array<int64_t, 7> wide;
    for (std::size_t d = 0; d < 7; ++d) wide[d] = extents[d];
    return ArrayView<T, 7>(data, wide);
}

// The model's set tables as the text writers, the argument texts and the display read them.
inline SetTableView modelSetTables(const ModelLayout& layout)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    return {sets.stnm, TextView(sets.stelst.data(), sets.stelst.count()), sets.elad, layout.zvinc3.stel};
}

// Writes a real array as "RE" labelled over the model's sets `sets` (the first NARG; a
// positive `fixed` entry: that element of the set alone) with the element store.
// Read: layout, unit, header, array, declared, start, extents, NARG, name, sets, fixed, longName, limit, echo.
//  Written: errmes.
void putLabelled(const ModelLayout& layout, int32_t unit, TextView header, ArrayView<float, 7> array,
                 const Dims7& declared, const Dims7& start, const Dims7& extents, int32_t NARG, TextView name,
                 const std::array<int32_t, 7>& sets, const std::array<int32_t, 7>& fixed, TextView longName,
                 int32_t limit, bool echo, Status& errmes);
