// The main program as one sequencer (runMainProgram): start-up, the Command file, the
// model tables, the run set-up, then the loop nest over the passes of the model the
// program carries, and the end of the run through the reports, the stop alone or the
// error exit. A program without a model behind the seam stops after the run set-up.
#include "phases/phases.h"

#include <utility>

#include "runfiles/cmdline.h"
#include "core/lanepaths.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "fileio/runphases.h"
#include "core/slots.h"
#include "fileio/unitio.h"
#include "phases/foundationslots.h"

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

// What became of a name of a commit a run that ended during it left: each report on one line,
// however long the name, so that it is never broken inside its quotes.
void reportSettledCommit(outputcommit::Settled what, const std::string& name, const std::string& why)
{
    using outputcommit::Settled;
    std::string text;
    switch (what) {
    case Settled::completed:
        text = " (Completed the commit of a run that ended during it: '" + name + "' holds that run's output.)";
        break;
    case Settled::undone:
        text = " (Undid the commit of a run that ended during it: '" + name + "' is as it was before that run.)";
        break;
    case Settled::keptNew:
        text = " (Undid the commit of a run that ended during it, but the earlier file of '" + name +
               "' is gone: it keeps that run's output.)";
        break;
    case Settled::changed:
        text = " (Undid the commit of a run that ended during it: '" + name + "' was replaced since, and is left as it is.)";
        break;
    case Settled::recordLeft:
        text = " %% Left the record '" + name + "' of a commit that ended part-way, and every file it names, as they are: " +
               why + ". Each output it lists is under its final name, or beside it under that name with the "
               "record's process number and \".part\" added, the earlier file with \".was\": keep under each final name "
               "the file you want there, then delete the rest and the record.";
        break;
    }
    zktowe("t", 0, "x", "");
    zktowe("t", 0, "x", text);
}

// The program carrying `model` (null: none, the run stops after its set-up), named and
// bannered as `identity`.
[[noreturn]] void runProgram(const ModelIdentity& identity, const ModelInterface* model,
                             std::vector<std::string> commandLine)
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
    carryModel(context, model);
    giveStartDefaults(context, identity);
    catchStopSignals(endOnSignal);
    unitio::holdOutputsForCommit();
    unitio::holdInputs();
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
    context.main.fileEnd.displaysComplete = true;
    if (end == PassEnd::stop) stopRun(context, errmes);
    reachPhase(RunPhase::reports);
    reportAndStop(context, errmes);
}

}  // namespace

void runMainProgram(const ModelInterface& model, std::vector<std::string> commandLine)
{
    runProgram(model.identity, &model, std::move(commandLine));
}

void runSetUpOnly(const ModelIdentity& identity, std::vector<std::string> commandLine)
{
    runProgram(identity, nullptr, std::move(commandLine));
}
