// zkcda: finds duplicate names in a list through the duplicate-name hash table. "first"
// reports the first name equal to an earlier one; "allfirst" followed by repeated
// "allcontinue" reports every duplicate in turn, each search resuming after the last
// one found. Uses the table of zkdup1, and keeps where an "all" search stands beside it.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/scratch.h"
#include "foundation/utilities.h"

#include <string>

namespace {

using Action = DuplicateSearch;

Action actionOf(TextView action)
{
    if (sameText(action, "first")) return Action::First;
    if (sameText(action, "allfirst")) return Action::AllFirst;
    if (sameText(action, "allcontinue")) return Action::AllContinue;
    return Action::None;
}

}  // namespace

void zkcda(TextView action, int32_t n, TextListView names, bool ignoreCase, bool& found, int32_t& first,
           int32_t& second, Status& errmes)
{
    found = false;
    first = 0;
    second = 0;
    DuplicateSearchState& search = foundationRecords.zkdup1.search;
    const Action kind = actionOf(action);
    if (kind == Action::None) return fault::fail("ZKCDA", "E-Unexpected Action: " + action.trimmedStr(), errmes, fault::internal);
    if (kind == Action::AllContinue && search.previous != Action::AllFirst && search.previous != Action::AllContinue)
        return fault::fail("ZKCDA", "E-PreviousAction problem", errmes, fault::internal);
    tstlei(n, names.count(), "E 1 110", errmes);
    if (failed("ZKCDA", errmes)) return;

    int32_t probes = 0;
    int32_t start = 1;
    if (kind == Action::AllContinue) {
        probes = search.probes;
        start = search.lastSecond + 1;
    } else if (n >= 1) {
        // A table left by a search that was given up is replaced, not refused.
        zkdup1::allhst(zkdup1::HashTable.allocated() ? "d" : "p", 3 * n, errmes);
        if (failed("ZKCDA", errmes)) return;
    }
    // An "all" search whose table is gone has ended: there is nothing more to find.
    if (n >= 1 && zkdup1::HashTable.allocated()) {
        for (int32_t m = start; m <= n; ++m) {
            int32_t position = 0;
            int32_t present = 0;
            zkdup1::zkhashpr(names(m), names, n, names.len(), ignoreCase ? 1 : 0, zkdup1::HashTable,
                             zkdup1::HashTableSize, position, present, probes, errmes);
            if (failed("ZKCDA", errmes)) return;
            if (present == 1) {
                found = true;
                first = position;
                second = m;
                break;
            }
            zkdup1::HashTable(position) = m;
        }
        if (zkdup1::reportProbes) {
            zkto1(" [%t. SKIPS=%i]", "ZKCDA", probes, errmes);
            if (failed("ZKCDA", errmes)) return;
        }
        if (!found || kind == Action::First || second == n) {
            zkdup1::dallhst(errmes);
            if (failed("ZKCDA", errmes)) return;
        }
    }
    search.previous = kind;
    if (kind != Action::First) {
        search.probes = probes;
        search.lastSecond = second;
    }
}
