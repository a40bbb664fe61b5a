// The list of the condensed variables (yqcvc "c") or of the condensed and backsolved ones
// ("b"): their names and component counts, in model order, into the condensed- or the
// backsolved-variable table of the model tables. Reads vcnam, ncp and vcstat.
#include "closure/closure.h"

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "tables/modeltables.h"

void yqcvc(TextView action, const Zvinc1Description& variables, Zvinc1Layout& lists, Status& errmes)
{
    const bool condensed = sameText(action, "c");
    if (!condensed && !sameText(action, "b")) {
        return fault::fail("YQCVC", "E-Unexpected ACTION", errmes, fault::internal);
    }
    const int32_t expected = condensed ? variables.NUMCVC : variables.NUMBVC;
    const int32_t room = condensed ? variables.MMNCVC : variables.MMNBVC;
    int32_t k = 0;
    for (int32_t i = 1; i <= variables.NUMVC; ++i) {
        const char status = variables.vcstat(i)[0];
        if (status != 'c' && (condensed || status != 'b')) continue;
        if (++k > room) break;
        if (condensed) {
            lists.cvcnam(k) = variables.vcnam(i);
            lists.cvcncp(k) = lists.ncp(i);
        } else {
            lists.bvcnam(k) = variables.vcnam(i);
            lists.bvcncp(k) = lists.ncp(i);
        }
    }
    if (k == expected) return;
    fault::fail("YQCVC", condensed ? TextView("E-Unexpected number of condensed variables")
                       : TextView("E-Unexpected number of backsolved variables"), errmes, fault::internal);
}
