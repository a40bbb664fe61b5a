// The run context: a new context owns its records and its model tables as a run starts them
// and shares none with another, so the next run's context allocates every table anew; a fresh
// start of the process's own records (the run foundation's and the file openers', which no
// context holds) clears whatever a run left; and a second run in one process gives what a
// fresh process gives.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "command/cmdreader.h"
#include "core/basicvalues.h"
#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "runfiles/filenames.h"
#include "foundation/inputchannels.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "foundation/scratch.h"
#include "runfiles/startstop.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "phases/phases.h"
#include "phases/program.h"
#include "phases/wholerun.h"
#include "support/economymodel.h"

namespace runcontext_test {

namespace {

// Sets one word of the process's own records (the run foundation's and the file openers')
// through its name, and tells whether the word is still set.
struct ProcessLeftover {
    std::string record;
    std::function<void()> dirty;
    std::function<bool()> left;
};

const ProcessLeftover kProcessLeftovers[] = {
    {"zkuni2", [] { zkuni2Table.inUse[0] = 1; }, [] { return zkuni2Table.inUse[0] == 1; }},
    {"zkstil", [] { zkstilChannels.channel[1].count = 3; }, [] { return zkstilChannels.channel[1].count == 3; }},
    {"zktmp", [] { zktmpClaims.names.push_back("zk1.tmp"); }, [] { return !zktmpClaims.names.empty(); }},
    {"zktlog", [] { zktlogFile.unit = 60; }, [] { return zktlogFile.unit == 60; }},
    {"zkdfro", [] { zkdfroNames.okName = "a.har"; }, [] { return zkdfroNames.okName == "a.har"; }},
    {"zkcmdl", [] { zkcmdl.cmfGiven = true; }, [] { return zkcmdl.cmfGiven; }},
    {"zkbas1", [] { zkbas1.arithCount = 2; }, [] { return zkbas1.arithCount == 2; }},
    {"zkrun", [] { zkrun.flag(128) = 'x'; }, [] { return zkrun.flag(128) == 'x'; }},
    {"zkruni", [] { zkruni(51) = 7; }, [] { return zkruni(51) == 7; }},
    {"zkdphs", [] { zkdphsFile.firstFile = "a.har"; }, [] { return zkdphsFile.firstFile == "a.har"; }},
    {"zkrwk", [] { zkrwk::size = 5; }, [] { return zkrwk::size == 5; }},
    {"zkiwk", [] { zkiwk::size = 5; }, [] { return zkiwk::size == 5; }},
    {"zkcwk", [] { zkcwk::allocated = true; }, [] { return zkcwk::allocated; }},
    {"zkdup1", [] { zkdup1::reportProbes = true; }, [] { return zkdup1::reportProbes; }},
    {"zkbop", [] { zkbopState.batch = 1; }, [] { return zkbopState.batch == 1; }},
    {"oseq", [] { oseq.reason = 22; }, [] { return oseq.reason == 22; }},
    {"zkcvnm", [] { zkcvnm.converted = 'y'; }, [] { return zkcvnm.converted == 'y'; }},
    {"zkinputs", [] { zkinputs.created.push_back({}); }, [] { return !zkinputs.created.empty(); }},
};

// Every table allocated once per run, as a finished run leaves them.
Status allocateEveryTable(ModelTables& tables)
{
    Status s;
    zvinc1::allcs(tables, 2, s);
    if (!s.failed()) zvinc5::allst(tables, "p", 2, s);
    if (!s.failed()) zvinc3::allel(tables.pass.layout.zvinc3, "p", 2, s);
    if (!s.failed()) zvcomp::yqalcp(tables.description.zvcomp, "p", 2, s);
    if (!s.failed()) zvinc5::allfga(tables.pass.simulation, 2, s);
    return s;
}

// A process that runs again (a test program runs many) starts its own records afresh.
TEST(RunContext, AFreshStartClearsWhatTheProcessKept)
{
    for (const ProcessLeftover& l : kProcessLeftovers) l.dirty();
    freshProcessRecords();
    for (const ProcessLeftover& l : kProcessLeftovers) EXPECT_FALSE(l.left()) << l.record << " kept its leftover";
}

// Each context owns its tables, so that the next run's context starts without what the last
// run allocated and allocates them anew.
TEST(RunContext, TheNextRunsContextAllocatesEveryTableAnew)
{
    const std::unique_ptr<RunContext> first = makeRunContext();
    ASSERT_FALSE(allocateEveryTable(first->tables).failed());
    const std::unique_ptr<RunContext> next = makeRunContext();
    const ModelTables& tables = next->tables;
    EXPECT_EQ(tables.description.zvinc1.MMNCS, 0);
    EXPECT_EQ(tables.pass.simulation.vnfga.count(), 0);
    EXPECT_EQ(tables.pass.layout.zvinc3.stel.count(), 0);
    EXPECT_FALSE(allocateEveryTable(next->tables).failed());
}

// The records a context owns are its own: a run that wrote them leaves the next context
// none of it, and the start phases write the context they are handed.
TEST(RunContext, ANewContextOwnsItsRecordsAsARunStartsThem)
{
    const std::unique_ptr<RunContext> first = makeRunContext();
    first->main.KTRY = 3;
    first->main.stepEnd.forcedTaken = 1;
    first->sparse.sgnz2.MMNZ1 = 6;
    first->sparse.nwnz.redo = true;
    first->run.yqdebg(177) = 1;
    first->run.psimmod1(3) = 1;
    first->method.newtc.form = 'u';
    first->options.yqpf1.NSTEPS = 6;
    first->shockChecks.shsolcheck2.text[4] = "x";
    first->parser.tbsdi.NSEMER = 2;
    first->parser.tbsix.count = 3;
    first->parser.pflgl.NOERRS = true;
    first->executors.displayPosition.page = 2;
    first->closure.clstat.nexo = 3;
    first->closure.shkstat.nshk = 2;
    first->results.slnsel.topWritten = true;
    first->runFiles.yqun1(unitword::SLNUN) = 12;
    first->runFiles.e2wk.waiting.push_back(1.0f, 2, 3);
    first->runFiles.yqslc1.open = 1;
    first->simulation.yqexst.RQF = 3;
    first->simulation.yqacokState.accuracy = 1.5f;
    first->simulation.yqlowacc.low = true;
    first->simulation.equationsFileWritten = true;
    Status allocated;
    zkalcm("p", 2, 8, first->command.zkcm, allocated);
    ASSERT_FALSE(allocated.failed());
    first->command.zkcm.ncmst = 2;
    first->simulation.zkaccsum.VarAccSumLines = 2;
    first->sparse.sp48Run.IncreaseMMNZRateSP48 = "slow";
    first->modelFiles.cndwk.name = "run.cnd";
    carryModel(*first, &economy::economyInterface());
    ASSERT_TRUE(first->modelRecords);
    setPreliminaryPassRecords(first->run, first->tables.pass.yqtpei);
    const std::unique_ptr<RunContext> second = makeRunContext();
    EXPECT_TRUE(second->main.stepEnd.forcedTaken == 0 && second->main.KTRY == 0);
    EXPECT_TRUE(second->sparse == SparseRecords{});
    EXPECT_TRUE(second->run == RunRecords{});
    EXPECT_TRUE(second->method == MethodRecords{});
    EXPECT_TRUE(second->options == OptionRecords{});
    EXPECT_TRUE(second->shockChecks == ShockCheckRecords{});
    EXPECT_TRUE(second->parser.tbsdi.NSEMER == 0 && second->parser.tbsix.count == 0);
    EXPECT_FALSE(second->parser.pflgl.NOERRS);
    EXPECT_EQ(second->executors.displayPosition.page, 0);
    EXPECT_TRUE(second->closure.clstat.nexo == 0 && second->closure.shkstat.nshk == 0);
    EXPECT_FALSE(second->results.slnsel.topWritten);
    EXPECT_TRUE(second->runFiles.yqun1 == Yqun1Record{} && second->runFiles.yqslc1 == Yqslc1Record{});
    EXPECT_TRUE(second->runFiles.e2wk.waiting.empty());
    EXPECT_TRUE(second->command.zkcm.ncmst == 0 && !second->command.zkcm.cmst.allocated());
    const SimulationRecords& simulation = second->simulation;
    EXPECT_TRUE(simulation.yqexst.RQF == 0 && simulation.yqacokState.accuracy == 0.0f && !simulation.yqlowacc.low &&
                !simulation.equationsFileWritten);
    EXPECT_FALSE(second->modelRecords) << "a fresh context holds a model's records before it carries the model";
    EXPECT_TRUE(simulation.zkaccsum.VarAccSumLines == 0 && simulation.zkaccsum.VarAccSumType == ' ');
    EXPECT_TRUE(isBlank(second->modelFiles.cndwk.name));
    EXPECT_EQ(first->run.yqprei.doPreliminary, 1);
    EXPECT_EQ(first->run.yqtpri.RUNTSS, 1);

    second->options.yqlg1(5) = 1;
    giveStartDefaults(*second, economy::identity());
    EXPECT_EQ(second->options.yqlg1(5), 0) << "the start left a file marked open";
    EXPECT_EQ(second->main.modelName.trimmedStr(), "VASK");
    EXPECT_EQ(second->main.axtName.trimmedStr(), "VASK");
    EXPECT_TRUE(first->main.modelName.trimmedStr().empty());
}

// Two runs of the test model in one process: the first goes through every phase but the
// stop (which would end the process) in a folder of its own; the second is the program's
// main entry on the same Command file. The second must give the results of the same run in
// a process of its own, read back from its Solution file and updated data.
class TwoRunsInOneProcess : public EconomyRun {
protected:
    static constexpr const char* kMethod = "method = gragg ;\nsteps = 2 4 6 ;\n";

    // The phases of a whole run but its stop, in `folder`, on the Command file there.
    static void runAllButTheStop(const std::filesystem::path& folder)
    {
        std::filesystem::current_path(folder);
        const std::unique_ptr<RunContext> run = makeRunContext();
        RunContext& context = *run;
        freshProcessRecords();
        zkcmdl.platformArgs = {"-cmf", "run.cmf"};
        giveStartDefaults(context, economy::identity());
        carryModel(context, &economy::plugEconomyModel());
        Status errmes;
        startUp(context, errmes);
        if (!errmes.failed()) readCommandFile(context, errmes);
        if (!errmes.failed()) loadModelTables(context, errmes);
        if (!errmes.failed()) settleRunSetup(context, errmes);
        if (!errmes.failed()) runLoopNest(context, runPass, errmes);
        if (errmes.failed()) _exit(3);
        unitio::closeAll();
    }
    // Both runs in a child process, its terminal a file; the exit status of the second.
    int runTwiceInOneProcess(const std::filesystem::path& first)
    {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int out = ::open(dir.file("both.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            runAllButTheStop(first);
            std::filesystem::current_path(dir.path());
            runMainProgram(economy::plugEconomyModel(), {"-cmf", "run.cmf"});
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(TwoRunsInOneProcess, TheSecondRunGivesTheResultsOfARunInAProcessOfItsOwn)
{
    const testing_support::RunResult alone = run(kMethod);
    ASSERT_EQ(alone.status, 0) << alone.output;
    const auto solution = wholerun::dataArrays(dir.file("run.sl4"));
    const auto updated = wholerun::dataArrays(dir.file("upd.har"));
    for (const char* made : {"run.sl4", "run.slc", "sum.har", "upd.har"}) std::filesystem::remove(dir.file(made));

    const std::filesystem::path first = dir.path() / "first";
    std::filesystem::create_directory(first);
    for (const char* input : {"run.cmf", "base.har", "economy.axs", "economy.axt"})
        std::filesystem::copy_file(dir.file(input), first / input);
    ASSERT_EQ(runTwiceInOneProcess(first), 0) << testing_support::readText(dir.file("both.out"));
    EXPECT_EQ(wholerun::dataArrays(dir.file("run.sl4")), solution);
    EXPECT_EQ(wholerun::dataArrays(dir.file("upd.har")), updated);
}

}  // namespace

}  // namespace runcontext_test
