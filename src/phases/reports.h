// The end of every run: the reports of a completed run, the error exit of a failed one
// and the stop, each closing the run's files first so that no output file is left open
// with data not yet written.
#pragma once

#include "core/status.h"
#include "phases/runstate.h"

// The end-of-run reports of a completed run (CPU time, compressions, total memory,
// range-check warnings, structural singularity, the closing of the files, the equation
// warnings, the memory probe, the shock-check summary), then the stop with the status
// they leave; the LHS store's sizes and the equation warnings come from the context's
// sparse records.
[[noreturn]] void reportAndStop(RunContext& context, Status& errmes);
// The stop alone after a run given up after its closure: the run's files closed, then the stop.
[[noreturn]] void stopRun(RunContext& context, Status& errmes);
// The error exit: the log file's line on the Report file while the log is not settled,
// the run's files closed (the data files once their table is set up), then the stop with
// exit status 1. The trace lines are written already.
[[noreturn]] void stopAfterError(RunContext& context, Status& errmes);
