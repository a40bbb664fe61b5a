// Helpers shared by the multi-step and accuracy operations: how an operation that detects
// a fault sets the status and starts the trace, and the method word tests.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/errtrace.h"
#include "core/ftext.h"
#include "core/status.h"

// A callee failed: one trace line; true when the caller must return.
inline bool passedOn(TextView routine, const Status& errmes)
{
    if (!errmes.failed()) return false;
    peret(routine);
    return true;
}
// The method word without its trailing blanks equals `word`.
inline bool isMethod(TextView method, TextView word) { return sameText(method, word); }
