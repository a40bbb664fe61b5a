// The run's files in the main program: the start of their naming before the solution
// method is settled, the naming and opening of the run files and the data files after it,
// and their closing at every end of the run, normal or after an error.
#pragma once

#include "foundation/status.h"
#include "includes/runstate.h"

// Units, record limits and suffixes of the run files (before the method is settled).
void startNamingRunFiles(MainRunState& state, Status& errmes);
// What the run will do (yqpop), the run files (yqondf), the data files (yqoadf) and the
// check of the Display file's name against them (yqntds).
void nameRunFiles(MainRunState& state, Status& errmes);
// The data files (yqcdfe), then the other files (yqcmf); `errmes` holds the run's error,
// if any, and receives a failure of the closing on a normal end.
void closeRunFiles(MainRunState& state, Status& errmes);
