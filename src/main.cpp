// The VASK simulation program: one run from start-up through the Command file, the model
// tables loaded from the Auxiliary files and the run set-up, ended by the stop operation,
// which writes the closing lines and sets the exit status (0 after success, 1 after an
// error). The model's generated half, which the passes of a simulation run through, is
// not part of this build yet; the run says so, and closes the files of the run, before
// it stops.
#include "foundation/cmdline.h"
#include "foundation/messages.h"
#include "includes/includes.h"

int main(int argc, char** argv)
{
    zkcmdl.platformArgs.assign(argv + 1, argv + argc);
    MainRunState& state = mainState;
    giveStartDefaults(state);
    Status errmes;
    startUp(state, errmes);
    if (!errmes.failed()) readCommandFile(state, errmes);
    if (!errmes.failed()) loadModelTables(state, errmes);
    if (!errmes.failed()) settleRunSetup(state, errmes);
    if (errmes.failed()) stopAfterError(state, errmes);
    zkto("\\n (This build of the program stops after the run set-up: it loads the model tables and runs no "
         "simulation yet.)",
         errmes);
    if (errmes.failed()) stopAfterError(state, errmes);
    stopRun(state, errmes);
}
