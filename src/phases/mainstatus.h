// The main program's side of the status protocol: every fault, whether the main program
// finds it or a callee passes it on, leaves one trace line under the program's name
// "YQPROG" before the run goes to the error exit.
#pragma once

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "core/ftext.h"
#include "core/status.h"
#include "model/modelseam.h"

namespace program {
inline constexpr TextView kName = "YQPROG";
}  // namespace program

// A callee's fault passed on under the program's name; true when there was one. A write of
// the run that failed is a fault, whether or not the callee that met it passed it on.
inline bool failedInProgram(Status& errmes)
{
    failAfterFailedWrite(errmes);
    return failed(program::kName, errmes);
}

// One of the model's store actions, with its inputs (the fill of new coefficients), when
// the model has that store; false when it failed (the fault passed on).
template <class Action, class... Inputs>
bool runStoreAction(const Action& action, Status& errmes, const Inputs&... inputs)
{
    if (!action) return true;
    action(inputs..., errmes);
    return !failedInProgram(errmes);
}
