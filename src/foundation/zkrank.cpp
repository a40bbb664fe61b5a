// zkrank: ranks real values: a sorted copy (ascending or descending) and, for each
// sorted place, the original position of its value. The caller's values are untouched.
// No shared records.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "core/sortindex.h"
#include "foundation/utilities.h"

#include <algorithm>

void zkrank(int32_t n, bool descending, VecView<float> source, VecView<float> sorted, VecView<int32_t> order,
            Status& errmes)
{
    if (n <= 0) return;
    // All three arrays must hold the n values.
    const int64_t room = std::min({source.size(), sorted.size(), order.size()});
    tstlei(n, static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)), "E 1 110", errmes);
    if (failed("ZKRANK", errmes)) return;
    for (int32_t i = 1; i <= n; ++i) sorted(i) = source(i);
    zkqsort(n, descending, sorted, order);
}
