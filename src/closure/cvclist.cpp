// The list of the condensed variables (yqcvc "c") or of the condensed and backsolved ones
// ("b"): their names and component counts, in model order, into the condensed- or the
// backsolved-variable table of the model tables. Reads vcnam, ncp and vcstat.
#include "closure/closure.h"

#include "foundation/errtrace.h"
#include "tables/modeltables.h"

void yqcvc(TextView action, Status& errmes)
{
    using namespace zvinc1;
    const bool condensed = sameText(action, "c");
    if (!condensed && !sameText(action, "b")) {
        zkpger(0);
        errmes = "E-Unexpected ACTION";
        return peretm("YQCVC", errmes);
    }
    const int32_t expected = condensed ? NUMCVC : NUMBVC;
    const int32_t room = condensed ? MMNCVC : MMNBVC;
    int32_t k = 0;
    for (int32_t i = 1; i <= NUMVC; ++i) {
        const char status = vcstat(i)[0];
        if (status != 'c' && (condensed || status != 'b')) continue;
        if (++k > room) break;
        if (condensed) {
            cvcnam(k) = vcnam(i);
            cvcncp(k) = ncp(i);
        } else {
            bvcnam(k) = vcnam(i);
            bvcncp(k) = ncp(i);
        }
    }
    if (k == expected) return;
    zkpger(0);
    errmes = condensed ? TextView("E-Unexpected number of condensed variables")
                       : TextView("E-Unexpected number of backsolved variables");
    peretm("YQCVC", errmes);
}
