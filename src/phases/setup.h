// The second phase of the main program, as far as it stands: the Command file read into
// the Stored Command file, the debug options, the preliminary-pass records, the opening of
// the Auxiliary files, the option statements and the program options that follow them;
// then (after the model tables are loaded, loadmodel.h) the solution's method, steps and
// accuracy with the command-line overrides, and the end of the temporary log.
#pragma once

#include "core/status.h"
#include "phases/runstate.h"

// Reads the Command file (when input comes from one) into the context's Stored Command
// file (`context.command.zkcm`), opens the Auxiliary files and applies the debug and option
// statements and the switches "-tr", "-shm", "-m28" and "-nosim".
void readCommandFile(RunContext& context, Status& errmes);
// Settles "-nps", the method, steps, subintervals and accuracy of the run and checks them
// against automatic accuracy; closes the temporary log.
void settleRunSetup(RunContext& context, Status& errmes);
// The "subtotal" statements counted (one more when the approximate complementarity run's
// solution is to be a subtotal): NSUBTO, the run's count and the subtotal columns of the
// simulation arrays.
void countSubtotals(RunContext& context, Status& errmes);
