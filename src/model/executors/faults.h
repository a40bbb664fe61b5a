// The report of a fault that a correct program cannot meet, shared by the executors.
#pragma once

#include "foundation/errtrace.h"
#include "foundation/ftext.h"
#include "foundation/status.h"

// The internal-error notice, the status text and the first trace line `routine`.
inline void internalFault(TextView status, TextView routine, Status& errmes)
{
    zkpger(0);
    errmes = status;
    peretm(routine, errmes);
}
