// Sorting reals with an index: the values are sorted in place and index(k) receives the
// position the value now at k had before the sort.
#pragma once

#include <cstdint>


#include "core/farray.h"

// Sorts values(1..n) ascending (descending when `descending`), carrying index along.
// Not stable. Cannot fail; n must not exceed the extents of the two arrays.
void zkqsort(int32_t n, bool descending, VecView<float> values, VecView<int32_t> index);
