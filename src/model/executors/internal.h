// Helpers shared by the executors: the report of a fault that a correct program cannot
// meet, and real storage seen as an array of seven extents.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/errtrace.h"
#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "harray/arrays7.h"

// The internal-error notice, the status text and the first trace line `routine`.
inline void internalFault(TextView status, TextView routine, Status& errmes)
{
    zkpger(0);
    errmes = status;
    peretm(routine, errmes);
}

// `data` seen as a column-major array of the seven extents.
template <class T>
ArrayView<T, 7> array7(T* data, const Dims7& extents)
{
    std::array<int64_t, 7> wide;
    for (std::size_t d = 0; d < 7; ++d) wide[d] = extents[d];
    return ArrayView<T, 7>(data, wide);
}
