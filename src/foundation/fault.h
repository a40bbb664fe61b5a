// The two status-text steps every operation repeats: a callee's fault passed on (one trace
// line) and a fault found here (the status, the internal-error notice for the code's own
// faults, the first trace line).
#pragma once

#include "foundation/errtrace.h"
#include "core/status.h"

// True when `errmes` holds a fault ('E'), which is then passed on with the trace line of
// `routine`; a warning or success writes nothing and is false. This is also the one rule
// for an earlier fault where a new one would be found: the earlier fault is kept and passed
// on, `if (failed(routine, errmes)) return ...;`, before `fault::fail` sets a new one.
inline bool failed(TextView routine, const Status& errmes)
{
    if (!errmes.failed()) return false;
    peret(routine);
    return true;
}

namespace fault {

// The kind of a fault found in place.
enum Kind {
    internal,  // the code's own fault, a state no input can bring: with the internal-error notice
    damaged,   // a file read is not as its writer leaves it (records, counts, LU and Header Array files)
    plain,     // the run cannot go on: the user's input, a file that cannot be opened, the numbers
};

// A fault of `kind` found under `routine`: the status, the internal-error notice for an
// internal fault, the first trace line.
inline void fail(TextView routine, TextView text, Status& errmes, Kind kind)
{
    errmes = text;
    if (kind == internal) zkpger(0);
    peretm(routine, errmes);
}

// The same for a check that answers false on a fault: `return fault::refused(...)`.
inline bool refused(TextView routine, TextView text, Status& errmes, Kind kind)
{
    fail(routine, text, errmes, kind);
    return false;
}

}  // namespace fault
