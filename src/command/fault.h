// The two status-text steps every operation of the run-file set-up repeats: a fault found
// here (the status, the internal-error notice when asked, the first trace line) and a
// callee's fault passed on (one trace line).
#pragma once

#include "foundation/errtrace.h"
#include "foundation/status.h"

namespace fault {

inline void fail(TextView routine, TextView text, Status& errmes, bool notice = false)
{
    errmes = text;
    if (notice) zkpger(0);
    peretm(routine, errmes);
}

// True when `errmes` holds a callee's fault, which is passed on under `routine`.
inline bool passOn(TextView routine, Status& errmes)
{
    if (!errmes.failed()) return false;
    peret(routine);
    return true;
}

}  // namespace fault
