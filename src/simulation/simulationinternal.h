// Helpers shared by the multi-step and accuracy operations: how an operation that detects
// a fault sets the status and starts the trace, and the method word tests.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/ftext.h"
#include "foundation/status.h"

// Sets `status` and writes the first trace line naming `routine`.
inline void failWith(TextView routine, TextView status, Status& errmes)
{
    errmes = status;
    peretm(routine, errmes);
}
// The same after the internal-error notice: a fault that only a broken caller can cause.
inline void internalFault(TextView routine, TextView status, Status& errmes)
{
    zkpger(0);
    failWith(routine, status, errmes);
}
// A callee failed: one trace line; true when the caller must return.
inline bool passedOn(TextView routine, const Status& errmes)
{
    if (!errmes.failed()) return false;
    peret(routine);
    return true;
}
// The method word without its trailing blanks equals `word`.
inline bool isMethod(TextView method, TextView word) { return sameText(method, word); }
