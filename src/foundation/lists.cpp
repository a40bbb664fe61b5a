// Searches, sums and maps over integer and name lists: iarfd (an integer in a range),
// gicfd (a name in a range, case-blind), inttot (a sum) and cntpos (the position map of
// one variable's components from a component list). No shared records.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/utilities.h"

#include <algorithm>

namespace {
// Longest name the name search accepts.
constexpr int32_t MMLEN = 200;

// The last position start + count - 1 of a range, held below the integer limit.
int32_t lastOfRange(int32_t start, int32_t count)
{
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(start) + count - 1, INT32_MAX));
}

// A count checked against the extent of the array it runs over.
int32_t extentOf(VecView<int32_t> array)
{
    return static_cast<int32_t>(std::min<int64_t>(array.size(), INT32_MAX));
}
}  // namespace

void iarfd(int32_t value, int32_t declaredSize, VecView<int32_t> array, int32_t start, int32_t count, bool& found,
           int32_t& position, Status& errmes)
{
    found = false;
    position = 0;
    if (count <= 0) return;
    const bool startTooSmall = start < 1;
    if (startTooSmall || lastOfRange(start, count) > std::min(declaredSize, extentOf(array))) {
        return fault::fail("IARFD", startTooSmall ? TextView("E-START too small") : TextView("E-END too large"), errmes, fault::internal);
    }
    for (int32_t p = start; p < start + count; ++p) {
        if (array(p) == value) {
            found = true;
            position = p;
            return;
        }
    }
}

void gicfd(TextView name, int32_t declaredSize, TextListView list, int32_t start, int32_t count, bool& found,
           int32_t& position, Status& errmes)
{
    found = false;
    position = 0;
    if (trimmedLength(name) > MMLEN) {
        zkto2("\\n Must increase parameter MMLEN", " declared locally in subroutine '%t'.", "GICFD", "", 0, 0, errmes);
        if (failed("GICFD", errmes)) return;
        incpar(trimmedLength(name), MMLEN, "MMLEN", errmes);
        return peret("GICFD");
    }
    if (count <= 0) return;
    tstlei(1, start, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(lastOfRange(start, count), std::min(declaredSize, list.count()), "E 1 120", errmes);
    if (failed("GICFD", errmes)) return;
    // Equality with blank padding covers the rules: the entry's characters past the
    // name's length are blank, a blank name finds an all-blank entry, and a name longer
    // than the entries finds nothing.
    for (int32_t p = start; p < start + count; ++p) {
        if (sameTextIgnoringCase(name, list(p))) {
            found = true;
            position = p;
            return;
        }
    }
}

void inttot(int32_t, int32_t n, VecView<int32_t> array, int32_t& total, Status& errmes)
{
    total = 0;
    tstlei(0, n, "E 1 110", errmes);
    // The declared size is not trusted (callers may pass any value there); the array's
    // own extent bounds the sum.
    if (!errmes.failed()) tstlei(n, extentOf(array), "E 1 120", errmes);
    if (failed("INTTOT", errmes)) return;
    int64_t sum = 0;
    for (int32_t i = 1; i <= n; ++i) sum += array(i);
    if (sum > INT32_MAX || sum < INT32_MIN) {
        return fault::fail("INTTOT", "E-Total too large", errmes, fault::plain);
    }
    total = static_cast<int32_t>(sum);
}

void cntpos(int32_t n, int32_t m, int32_t, int32_t, VecView<int32_t> list, int32_t& listPointer,
            VecView<int32_t> map)
{
    if (m == n) {
        for (int32_t i = 1; i <= n; ++i) map(i) = i;
        return;
    }
    if (m > n) return;
    for (int32_t i = 1; i <= n; ++i) map(i) = 0;
    // A list entry outside the map or past the list's end cannot name a component; it
    // is passed over rather than written outside the map.
    for (int32_t b = 1; b <= m; ++b) {
        const int64_t at = static_cast<int64_t>(listPointer) + b;
        if (at < 1 || at > list.size()) continue;
        const int32_t component = list(at);
        if (component >= 1 && component <= n) map(component) = b;
    }
    listPointer += m;
}
