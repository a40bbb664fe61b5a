// The run's files in the main program: the start of their naming before the solution
// method is settled, the naming and opening of the run files and the data files after it,
// and their closing at every end of the run, normal or after an error.
#pragma once

#include "core/status.h"
#include "phases/runstate.h"

// Units, record limits and suffixes of the run files (before the method is settled), in the
// option records and the run files' records `runFiles`. The CND Work file `cndwk` is not
// named yet.
void startNamingRunFiles(MainRunState& state, OptionRecords& options, RunFileRecords& runFiles, CndwkRecord& cndwk,
                         Status& errmes);
// Whether a statement group of the model or of the Command file's extra statements
// belongs to the post-simulation job.
bool anyPostsimGroup(const Zvinc5Description& statements);
// What the run will do for this model (yqpop), kept in `state.run`.
void settleRunSwitches(MainRunState& state, const Zvinc5Description& statements, Status& errmes);
// The run files that are not data files (yqondf).
void nameRunFiles(RunContext& context, Status& errmes);
// The data files (yqoadf) and the check of the Display file's name against them (yqntds).
void nameDataFiles(RunContext& context, Status& errmes);
// A run that reuses an earlier run's Equations and BCV files: each READ of a real
// coefficient from a Header Array data file whose data differ from the coefficient's values
// on the BCV file (open on `bcvUnit`) is named in a warning.
void warnDataOtherThanBcv(const ModelDescription& model, int32_t bcvUnit, TextView bcvFile, Status& errmes);
// The data files closed or repositioned at phase 'c' (after the reads of a pass), 'u'
// (after the updates of a step), 's' (the end of a subinterval, to be redone when automatic
// accuracy rejected it) or 'e' (the end of the run: yqcdfe, once the file table is set
// up); `errmes` holds the run's error, if any, at the end.
void closeDataFiles(RunContext& context, char phase, Status& errmes);
// The data files (yqcdfe), then the other files (yqcmf); `errmes` holds the run's error,
// if any, and receives a failure of the closing on a normal end.
void closeRunFiles(RunContext& context, Status& errmes);
