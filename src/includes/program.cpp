// The main program as one sequencer (runMainProgram): start-up, the Command file, the
// model tables, the run set-up, then the loop nest over the passes of the model the
// program carries, and the end of the run through the reports, the stop alone or the
// error exit. A program without a model behind the seam stops after the run set-up.
#include "includes/includes.h"

#include "foundation/messages.h"
#include "foundation/platform.h"

namespace {

// A stop signal ends the run as an error does, after one line that says so.
void endOnSignal(int signal)
{
    zktowe("t", 0, "x", stopSignalLine(signal));
    Status errmes;
    errmes = "E-Stopped by a signal";
    stopAfterError(mainState, errmes);
}

}  // namespace

void runMainProgram(const ModelInterface* model)
{
    MainRunState& state = mainState;
    giveStartDefaults(state);
    state.model = model;
    catchStopSignals(endOnSignal);
    Status errmes;
    startUp(state, errmes);
    if (!errmes.failed()) readCommandFile(state, errmes);
    if (!errmes.failed()) loadModelTables(state, errmes);
    if (!errmes.failed()) settleRunSetup(state, errmes);
    if (errmes.failed()) stopAfterError(state, errmes);
    if (model == nullptr) {
        zkto("\\n (This build of the program stops after the run set-up: it loads the model tables and runs no "
             "simulation yet.)",
             errmes);
        if (errmes.failed()) stopAfterError(state, errmes);
        stopRun(state, errmes);
    }
    const PassEnd end = runLoopNest(runContext, runPass, errmes);
    if (errmes.failed()) stopAfterError(state, errmes);
    if (end == PassEnd::stop) stopRun(state, errmes);
    reportAndStop(state, runContext.sparse, errmes);
}
