// Name lookups and set relations of the extra-statement parser: a set by name with its
// post-simulation check (tbsmst) and a coefficient or variable by name (tbsmcv). Reads the
// set, coefficient and variable tables.
#include "extra/extra.h"
#include "foundation/fault.h"

#include <string>

#include "foundation/errtrace.h"
#include "foundation/utilities.h"

// Resolves names by searching the tables through gicfd and turns the outcome into numbers the
// parser can carry on with. A name that is not found yields number 0; for a set this is also
// marked as a semantic error, for a coefficient or variable it is left to the caller. A
// post-simulation set is refused where the current status is "n".
void tbsmst(TextView name, int32_t position, const Statement& st, TextView currentPostsim, int32_t& set,
            Status& errmes)
{
    const Zvinc5Layout& sets = st.pass.layout.zvinc5;
    bool found = false;
    gicfd(name, sets.MMNST, sets.stnm, 1, sets.NUMST, found, set, errmes);
    if (failed("TBSMST", errmes)) return;
    if (!found) {
        set = 0;
        tbsme2(position, st, errmes);
        if (!errmes.failed()) tbsmsg(" Unknown set.", "\\x", "\\x", " ", " ", " ", 0, 0, st.parser.units1, errmes);
        if (errmes.failed()) peret("TBSMST");
        return;
    }
    // With status "y" a set of either kind may be used, so there is nothing more to check.
    if (sameText(currentPostsim, "y")) return;
    if (!sameText(currentPostsim, "n")) {
        const std::string status = "E-Unexpected value of CurrentPostsim:" + currentPostsim.str();
        return tbsint("TBSMST", status, st.parser.units1, errmes);
    }
    // The set keeps its number even when the error below is marked.
    if (st.model.zvinc5.stpostsim(set)[0] != 'y') return;
    tbsme2(position, st, errmes);
    if (!errmes.failed())
        tbsmsg(" This set \"%t\" is a Postsim one, so is", "  only allowed in Postsim statements.", "\\x",
               sets.stnm(set), " ", " ", 0, 0, st.parser.units1, errmes);
    if (errmes.failed()) peret("TBSMST");
}

// Coefficients are searched first, so a name in both tables counts as a coefficient. For a
// variable `postsim` stays blank, as it does when nothing is found.
void tbsmcv(const Zvinc1Description& objects, TextView name, bool& found, char& kind, int32_t& number, char& postsim,
            Status& errmes)
{
    postsim = ' ';
    kind = ' ';
    gicfd(name, objects.MMNCS, objects.csnam, 1, objects.NUMCS, found, number, errmes);
    if (failed("TBSMCV", errmes)) return;
    if (found) {
        kind = 'c';
        postsim = objects.cspostsim(number)[0] == 'y' ? 'y' : 'n';
        return;
    }
    gicfd(name, objects.MMNVC, objects.vcnam, 1, objects.NUMVC, found, number, errmes);
    if (failed("TBSMCV", errmes)) return;
    if (found) kind = 'v';
    else number = 0;
}
