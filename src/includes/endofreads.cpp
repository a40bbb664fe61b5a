// End of the reads of a pass (endReads) and the phase after the preliminary pass
// (afterPreliminaryPass): the data files closed or repositioned, the CPU time of the reads,
// the passes of the post-simulation job sent on, the range check; after the preliminary
// pass the coefficient memory laid out from the set sizes now known, the sizes of the
// condensed system measured and its row, column and shock arrays allocated. Reads the pass settings of `mainState`; writes `yqtpri`,
// `yqprei.third` and the post-simulation coefficient totals.
#include "includes/passes.h"

#include <algorithm>
#include <utility>

#include "command/optionrecords.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "includes/mainstatus.h"
#include "includes/runfilesetup.h"
#include "tables/memory.h"

namespace {

// Where a pass of the post-simulation job goes after its reads.
PassEnd postsimPassEnd()
{
    if (yqpostsim1.POSTSIMPASS1 != 0 && newtrptlog(5) == 0) return psimmod1(4) != 0 ? PassEnd::tail : PassEnd::endOfPostsimJob;
    if (yqpostsim1.POSTSIMPASS2 != 0) return PassEnd::afterPreliminary;
    if (yqpostsim1.POSTSIMPASS3 != 0) return PassEnd::endOfPostsimJob;
    return PassEnd::tail;
}

// The arrays of the condensed system, now that its rows and columns are known.
void allocateCondensedArrays(MainRunState& s, Status& errmes)
{
    using Allocator = void (*)(int32_t, Status&);
    const bool newton = s.newtonVariable != 0;
    const std::pair<Allocator, int32_t> arrays[] = {
        {zvinc5::allmnr, std::max(s.NCROW + 1, 1)},
        {zvinc5::all_newterr, newton ? std::max(s.NCROW + 2, 1) : 1},
        {zvinc5::allmnc, std::max(s.NCCOMP + 1, 1)},
        {zvinc5::allmli, std::max(s.NCCOMP + 1, 1)},
    };
    for (const auto& [allocate, extent] : arrays) {
        allocate(extent, errmes);
        if (passed(errmes)) return;
    }
}

}  // namespace

PassEnd endReads(MainRunState& s, Status& errmes)
{
    closeDataFiles(s, 'c', errmes);
    if (passed(errmes)) return PassEnd::tail;
    float now = 0.0f;
    zkcpu(now, errmes);
    if (passed(errmes)) return PassEnd::tail;
    if (yqpf1.CPU != 0) {
        zktog("t", 0, "[CPU for %t is %r seconds.]", " ", " ", "reads, formulas etc", " ", " ", 0, 0, now - s.CPURD, 0.0f,
              errmes);
        if (passed(errmes)) return PassEnd::tail;
    }
    if (yqpostsim1.inProgress != 0) {
        const PassEnd end = postsimPassEnd();
        if (end != PassEnd::tail || yqpostsim1.POSTSIMPASS1 != 0) return end;
    }
    if (s.rangesOk == 0) {
        zkto2("\\n Values of at least one coefficient are not in the %s.", "\\n (See the earlier message.)", "required range",
              " ", 0, 0, errmes);
        if (passed(errmes)) return PassEnd::tail;
        refuse("E-Coeff out of range", errmes);
        return PassEnd::tail;
    }
    return yqprei.PRELIM != 0 ? PassEnd::afterPreliminary : PassEnd::tail;
}

PassEnd afterPreliminaryPass(MainRunState& s, Status& errmes)
{
    if (yqmemwf.shareCoefficients != 0 && yqprei.PRELIM != 0 && s.model->releaseCoefficients) {
        s.model->releaseCoefficients(errmes);
        if (passed(errmes)) return PassEnd::tail;
    }
    yqapr1(yqprei.PRELIM, yqprei.third, yqtpri.reals, yqtpri.integers, psimmod2::realsNeeded, psimmod2::integersNeeded,
           yqtpsi.NSSMP, errmes);
    if (passed(errmes)) return PassEnd::tail;
    if (yqpostsim1.POSTSIMPASS2 != 0) return PassEnd::tail;
    const bool sizing = s.run.MODSIM != 0 || s.CLOSST != 0 || s.options.SVIREQ != 0;
    yqapr2(sizing, s.NCROW, s.NCCOMP, s.MXVSIZ, errmes);
    if (passed(errmes)) return PassEnd::tail;
    if (sizing) {
        allocateCondensedArrays(s, errmes);
        if (errmes.failed()) return PassEnd::tail;
    }
    // The shock array holds a variable's components and the exogenous ones (NCCOMP - NCROW).
    const bool shocks = s.run.EQSOLV != 0 || s.SHCKST != 0;
    zvinc5::allsh(shocks ? std::max(s.MXVSIZ + s.NCCOMP - s.NCROW + 1, 1) : 1, errmes);
    passed(errmes);
    return PassEnd::tail;
}
