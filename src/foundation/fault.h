// The two status-text steps every operation repeats: a callee's fault passed on (one trace
// line) and a fault found here (the status, the internal-error notice when asked, the
// first trace line).
#pragma once

#include "foundation/errtrace.h"
#include "foundation/status.h"

// True when `errmes` holds a fault ('E'), which is then passed on with the trace line of
// `routine`; a warning or success writes nothing and is false.
inline bool failed(TextView routine, const Status& errmes)
{
    if (!errmes.failed()) return false;
    peret(routine);
    return true;
}

namespace fault {

// A fault found under `routine`: the status, the internal-error notice when asked, the first trace line.
inline void fail(TextView routine, TextView text, Status& errmes, bool notice = false)
{
    errmes = text;
    if (notice) zkpger(0);
    peretm(routine, errmes);
}

// The same for a check that answers false on a fault: `return fault::refused(...)`.
inline bool refused(TextView routine, TextView text, Status& errmes, bool notice = false)
{
    fail(routine, text, errmes, notice);
    return false;
}

}  // namespace fault
