// The main program as one sequencer (runMainProgram): start-up, the Command file, the
// model tables, the run set-up, then the loop nest over the passes of the model the
// program carries, and the end of the run through the reports, the stop alone or the
// error exit. A program without a model behind the seam stops after the run set-up.
#include "includes/includes.h"

#include "foundation/cmdline.h"
#include "foundation/lanepaths.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "foundation/runphases.h"
#include "foundation/slots.h"
#include "foundation/unitio.h"
#include "includes/foundationslots.h"

namespace {

// The process's own state, as against a run's: the signal handling, the run claims, the
// terminal and log session, the unit table, the command line and the file openers'
// bookkeeping are the process's too (freshProcessRecords). While a run runs, the run a stop
// signal ends.
struct ProcessState {
    RunContext* running = nullptr;
};
ProcessState process;

// A stop signal ends the run as an error does, after one line that says so (the stop takes
// the signal up as it begins).
void endOnSignal(int)
{
    Status errmes;
    stopAfterError(*process.running, errmes);
}

// An output of a run that ended during its commit, completed or undone.
void reportSettledCommit(bool completed, const std::string& target)
{
    Status own;
    zkto1(completed ? TextView("\\n (Completed the commit of a run that ended during it: '%s' holds that run's output.)")
                    : TextView("\\n (Undid the commit of a run that ended during it: '%s' is as it was before that run.)"),
          target, 0, own);
}

}  // namespace

void runMainProgram(const ModelInterface* model, std::vector<std::string> commandLine)
{
    // A lane path forced for a test that the program cannot take ends it before it writes anything.
    lanePath();
    fillFoundationSlots();
    // The one place that makes the run's records: every phase is handed them. The run ends
    // with the process (the stop), so the process's state names it until then.
    const std::unique_ptr<RunContext> run = makeRunContext();
    RunContext& context = *run;
    freshProcessRecords();
    process.running = &context;
    zkcmdl.platformArgs = std::move(commandLine);
    MainRunState& state = context.main;
    giveStartDefaults(context);
    state.model = model;
    catchStopSignals(endOnSignal);
    unitio::holdOutputsForCommit();
    foundationSlots().settledCommitReport.fill(reportSettledCommit);
    Status errmes;
    startUp(context, errmes);
    if (!errmes.failed()) {
        reachPhase(RunPhase::started);
        readCommandFile(context, errmes);
    }
    if (!errmes.failed()) {
        reachPhase(RunPhase::commandFileRead);
        loadModelTables(context, errmes);
    }
    if (!errmes.failed()) {
        reachPhase(RunPhase::modelLoaded);
        settleRunSetup(context, errmes);
    }
    if (errmes.failed()) stopAfterError(context, errmes);
    reachPhase(RunPhase::runSetUp);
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
    reachPhase(RunPhase::reports);
    reportAndStop(context, errmes);
}
