// What the run will do (yqpop, tbcdpd): reconciles the options that leave parts of the
// run out with what the model holds, and lists the actions the run can carry out,
// stopping a run that has none. Reads the run settings; no shared records.
#include <string>

#include "command/options.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"

namespace {

// Displays, writes or assertions: none when left out, else count := count + added - removed.
int32_t combine(int32_t leftOut, ActionCounts& counts)
{
    if (leftOut != 0) {
        counts.count = 0;
        return 0;
    }
    counts.count = counts.added + counts.count - counts.removed;
    return counts.count > 0 ? 1 : 0;
}

// A refusal of `yqpop`: two message lines, then the status.
void refusePop(TextView first, TextView firstText, TextView second, TextView secondText, TextView status,
               Status& errmes)
{
    zkto1(first, firstText, 0, errmes);
    if (!errmes.failed()) zkto1(second, secondText, 0, errmes);
    if (failed("YQPOP", errmes)) return;
    fault::fail("YQPOP", status, errmes, fault::plain);
}

}  // namespace

void yqpop(int32_t& EQSOLV, int32_t& DODS, int32_t& DOWR, int32_t& DOAS, int32_t& MODSIM, int32_t& UPDMOD,
           int32_t& DOUD, const RunOptions& opt, int32_t& echo, int32_t& SIMNEQ, ActionCounts& displays,
           ActionCounts& writes, ActionCounts& assertions, int32_t ntransfers, int32_t complementarities,
           int32_t postsim, Status& errmes)
{
    DODS = combine(opt.NDS, displays);
    DOWR = combine(opt.NWR, writes);
    if (ntransfers > 0) DOWR = 1;
    DOAS = combine(opt.NAS, assertions);

    EQSOLV = EQSOLV != 0 && opt.NEQ == 0 ? 1 : 0;
    MODSIM = EQSOLV != 0 && MODSIM != 0 && opt.NOSIM == 0 ? 1 : 0;
    UPDMOD = opt.NOSIM == 0 && EQSOLV != 0 && UPDMOD != 0 ? 1 : 0;
    DOUD = UPDMOD != 0 && opt.NUD == 0 ? 1 : 0;

    // During a simulation activity is echoed only on request; without one, unless refused.
    echo = MODSIM != 0 ? (opt.EAA == 'y' ? 1 : 0) : (opt.EAA != 'n' ? 1 : 0);
    SIMNEQ = EQSOLV != 0 && MODSIM == 0 ? 1 : 0;

    if (MODSIM == 0 || DOUD != 0) return;
    if (complementarities != 0) {
        return refusePop("\\n \\%\\% You must do final updates for models containing %t.", "Complementarity statements",
                         "\\n   [Remove \"nud = yes ;\" from %t.]", "your Command file if it is there",
                         "E-Must do final updates when are complementarities", errmes);
    }
    if (postsim != 0) {
        refusePop("\\n \\%\\% Cannot do postsim statements since you are %t.", "not writing updated data",
                  "  [Remove \"nud = yes ;\" from your Command file if %t.]", "it is there",
                  "E-Must do updated data for postsim statements", errmes);
    }
}

void tbcdpd(int32_t unit, int32_t nblocks, int32_t condensed, int32_t original, int32_t ndisplays, int32_t nwrites,
            int32_t nassertions, int32_t ntransfers, int32_t eqfile, int32_t stop, int32_t simulation,
            Status& errmes)
{
    if (nblocks > 0 && eqfile == 0) {
        return fault::fail("TBCDPD", "E-SKPSMD problem", errmes, fault::internal);
    }
    bool written = false;
    const auto line = [&](const std::string& text) {
        if (errmes.failed()) return;
        FText<78> field(text);
        zktog("u", unit, "%t", "\\x", "\\x", field, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        written = true;
    };
    if (eqfile != 0 && nblocks > 0) {
        line(condensed == original ? "     o can create the Equations file"
                                   : "     o can create the Equations file (for the condensed system)");
    }
    if (nblocks == 0 || eqfile != 0) {
        if (ndisplays > 0) line("     o can produce " + std::to_string(ndisplays) + " DISPLAYs");
        if (nwrites > 0) line("     o can carry out " + std::to_string(nwrites) + " WRITEs");
        if (nassertions > 0) line("     o can check " + std::to_string(nassertions) + " ASSERTIONs");
        if (ntransfers > 0) line("     o can carry out " + std::to_string(ntransfers) + " TRANSFERs");
        if (simulation != 0) line("     o can carry out multi-step simulations");
    }
    if (failed("TBCDPD", errmes)) return;
    if (written) return;
    line("     o can carry out no actions (as yet)");
    if (failed("TBCDPD", errmes)) return;
    if (stop == 0) return;
    zkto("\\n \\%\\% Stopping because are no actions to carry out.", errmes);
    if (failed("TBCDPD", errmes)) return;
    fault::fail("TBCDPD", "E-No actions to carry out", errmes, fault::plain);
}
