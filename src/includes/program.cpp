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
    stopAfterError(runContext, errmes);
}

}  // namespace

void runMainProgram(const ModelInterface* model)
{
    // The one place that names the run's records: every phase is handed them.
    RunContext& context = runContext;
    MainRunState& state = context.main;
    giveStartDefaults(context);
    state.model = model;
    catchStopSignals(endOnSignal);
    Status errmes;
    startUp(context, errmes);
    if (!errmes.failed()) readCommandFile(context, errmes);
    if (!errmes.failed()) loadModelTables(context, errmes);
    if (!errmes.failed()) settleRunSetup(context, errmes);
    if (errmes.failed()) stopAfterError(context, errmes);
    if (model == nullptr) {
        zkto("\\n (This build of the program stops after the run set-up: it loads the model tables and runs no "
             "simulation yet.)",
             errmes);
        if (errmes.failed()) stopAfterError(context, errmes);
        stopRun(context, errmes);
    }
    const PassEnd end = runLoopNest(context, runPass, errmes);
    if (errmes.failed()) stopAfterError(context, errmes);
    if (end == PassEnd::stop) stopRun(context, errmes);
    reportAndStop(context, errmes);
}
