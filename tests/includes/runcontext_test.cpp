// The run context: the records' old names reach the context's members, a fresh context
// holds every record as constructed, and the program's start-up defaults leave the records
// they give in that same state, so that a test started fresh sees what a program starts with;
// the phases act on the records of the context they are handed.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "command/openfile.h"
#include "command/zkpbop.h"
#include "foundation/basicvalues.h"
#include "foundation/closing.h"
#include "foundation/cmdline.h"
#include "foundation/filenames.h"
#include "foundation/inputchannels.h"
#include "foundation/runflags.h"
#include "foundation/scratch.h"
#include "foundation/startstop.h"
#include "foundation/units.h"
#include "includes/runstate.h"
#include "includes/stepend.h"

namespace runcontext_test {

namespace {

// Sets one word of a record through its old name, and tells whether the word reached the
// context's member.
struct Leftover {
    // Used only as the label in failure messages. Nothing is looked up by it, so it may name a
    // part of a record, as "zvinc5 sizes" and "stepEnd" do.
    std::string record;
    // Must leave a value that a fresh record does not hold, otherwise the check after
    // freshRunContext could not tell a reset word from a leftover one.
    std::function<void()> dirty;
    // Asked twice with opposite expectations: true right after dirty, which shows that both names
    // reach the same word, and false after freshRunContext, which shows that the word was reset.
    std::function<bool()> reachedContext;
};

// The lambdas capture nothing and act on the program-wide records whenever they are called, so
// several tests can replay the table. Entries that share a record set different words (mainState
// sets KTRY to 3, stepEnd sets forcedTaken to 1), so neither hides the other. A leftover need not
// be nonzero: zvzdi leaves 0, because its fresh value is expected to differ from 0. The e2wk entry
// looks for exactly one waiting item, so it holds only when nothing was waiting before dirty ran.
const Leftover kLeftovers[] = {
    {"sgnz2", [] { sparseRecords.sgnz2.MMNZ1 = 6; }, [] { return runContext.sparse.sgnz2.MMNZ1 == 6; }},
    {"nwnz2", [] { sparseRecords.nwnz2.count = 9; }, [] { return runContext.sparse.nwnz2.count == 9; }},
    {"nwnz", [] { sparseRecords.nwnz.redo = true; }, [] { return runContext.sparse.nwnz.redo; }},
    {"yqdebg", [] { runRecords.yqdebg(177) = 1; }, [] { return runContext.run.yqdebg(177) == 1; }},
    {"psimmod1", [] { runRecords.psimmod1(3) = 1; }, [] { return runContext.run.psimmod1(3) == 1; }},
    {"yqun1", [] { yqun1(unitword::SLNUN) = 12; }, [] { return runContext.runFiles.yqun1(unitword::SLNUN) == 12; }},
    {"e2wk", [] { e2wk.waiting.push_back(1.0f, 2, 3); }, [] { return runContext.runFiles.e2wk.waiting.size() == 1; }},
    {"methodRecords", [] { methodRecords.newtc.form = 'u'; }, [] { return runContext.method.newtc.form == 'u'; }},
    {"shsolcheck2", [] { shsolcheck2.text[4] = "x"; }, [] { return runContext.shockChecks.shsolcheck2.text[4] == "x"; }},
    {"mainState", [] { mainState.KTRY = 3; }, [] { return runContext.main.KTRY == 3; }},
    {"zvinc1", [] { zvinc1::NUMCS = 4; }, [] { return runContext.tables.description.zvinc1.NUMCS == 4; }},
    {"zvinc5 sizes", [] { zvinc5::TBCOL = 7; }, [] { return runContext.tables.pass.simulation.TBCOL == 7; }},
    {"zvcomp", [] { zvcomp::cpcst = "12"; }, [] { return runContext.tables.pass.marks.cpcst == "12"; }},
    {"zvinc4", [] { (void)zvinc4::rcmem.allocate({3}); },
     [] { return runContext.tables.pass.coefficients.zvinc4.rcmem.allocated(); }},
    {"yqmnz", [] { yqmnz::NZSTOR = 5; }, [] { return runContext.tables.pass.lhs.yqmnz.NZSTOR == 5; }},
    {"yqstmnz", [] { yqstmnz.MMNZ = 10; }, [] { return runContext.tables.pass.lhs.yqstmnz.MMNZ == 10; }},
    {"yqmemwf", [] { yqmemwfGroups[kSIMWK].on = 1; }, [] { return runContext.tables.pass.sharing[kSIMWK].on == 1; }},
    {"yqaxnm", [] { yqaxnm.tableFile = "vask.axt"; }, [] { return runContext.tables.description.yqaxnm.tableFile == "vask.axt"; }},
    {"zkuni2", [] { zkuni2Table.inUse[0] = 1; }, [] { return runContext.foundation.zkuni2Table.inUse[0] == 1; }},
    {"zkstil", [] { zkstilChannels.channel[1].count = 3; },
     [] { return runContext.foundation.zkstilChannels.channel[1].count == 3; }},
    {"zktmp", [] { zktmpClaims.names.push_back("zk1.tmp"); },
     [] { return !runContext.foundation.zktmpClaims.names.empty(); }},
    {"zktlog", [] { zktlogFile.unit = 60; }, [] { return runContext.foundation.zktlogFile.unit == 60; }},
    {"zkdfro", [] { zkdfroNames.okName = "a.har"; }, [] { return runContext.foundation.zkdfroNames.okName == "a.har"; }},
    {"zkcmdl", [] { zkcmdl.cmfGiven = true; }, [] { return runContext.foundation.zkcmdl.cmfGiven; }},
    {"zkbas1", [] { zkbas1.arithCount = 2; }, [] { return runContext.foundation.zkbas1.arithCount == 2; }},
    {"zkrun", [] { zkrun.flag(128) = 'x'; }, [] { return runContext.foundation.zkrun.flag(128) == 'x'; }},
    {"zkruni", [] { zkruni(51) = 7; }, [] { return runContext.foundation.zkruni(51) == 7; }},
    {"zkrwk", [] { zkrwk::size = 5; }, [] { return runContext.foundation.zkrwk.size == 5; }},
    {"zkiwk", [] { zkiwk::size = 5; }, [] { return runContext.foundation.zkiwk.size == 5; }},
    {"zkcwk", [] { zkcwk::allocated = true; }, [] { return runContext.foundation.zkcwk.allocated; }},
    {"zkaccsum", [] { zkaccsum::VarAccSumLines = 2; }, [] { return runContext.foundation.zkaccsum.VarAccSumLines == 2; }},
    {"zkdup1", [] { zkdup1::reportProbes = true; }, [] { return runContext.foundation.zkdup1.reportProbes; }},
    {"oseq", [] { oseq.reason = 22; }, [] { return runContext.command.oseq.reason == 22; }},
    {"zkcvnm", [] { zkcvnm.converted = 'y'; }, [] { return runContext.command.zkcvnm.converted == 'y'; }},
    {"zkinputs", [] { zkinputs.created.push_back({}); }, [] { return !runContext.command.zkinputs.created.empty(); }},
    {"zkcm", [] { zkcm.ncmst = 4; }, [] { return runContext.command.zkcm.ncmst == 4; }},
    {"zkbop", [] { zkbopState.batch = 1; }, [] { return runContext.command.zkbopState.batch == 1; }},
    {"tbsdi", [] { tbsdi.NSEMER = 2; }, [] { return runContext.parser.tbsdi.NSEMER == 2; }},
    {"tbsix", [] { tbsix.count = 3; }, [] { return runContext.parser.tbsix.count == 3; }},
    {"nssbfi", [] { nssbfi = 4; }, [] { return runContext.parser.nssbfi == 4; }},
    {"zvzdi", [] { generated::zvzdi.zeroByZeroSwitch = 0; },
     [] { return runContext.generatedCode.zvzdi.zeroByZeroSwitch == 0; }},
    {"displayPosition", [] { displayPosition.page = 2; }, [] { return runContext.executors.displayPosition.page == 2; }},
    {"zkdphs", [] { zkdphsFile.firstFile = "a.har"; },
     [] { return runContext.modelFiles.zkdphsFile.firstFile == "a.har"; }},
    {"cndwk", [] { cndwk.name = "c.cwk"; }, [] { return runContext.modelFiles.cndwk.name == "c.cwk"; }},
    {"clstat", [] { clstat.nexo = 3; }, [] { return runContext.closure.clstat.nexo == 3; }},
    {"shkstat", [] { shkstat.nshk = 2; }, [] { return runContext.closure.shkstat.nshk == 2; }},
    {"slnsel", [] { slnsel.topWritten = true; }, [] { return runContext.results.slnsel.topWritten; }},
    {"yqexst", [] { yqexst.RQF = 3; }, [] { return runContext.simulation.yqexst.RQF == 3; }},
    {"yqacok", [] { yqacokState.accuracy = 1.5f; }, [] { return runContext.simulation.yqacokState.accuracy == 1.5f; }},
    {"yqlowacc", [] { yqlowacc.low = true; }, [] { return runContext.simulation.yqlowacc.low; }},
    {"stepEnd", [] { mainState.stepEnd.forcedTaken = 1; }, [] { return runContext.main.stepEnd.forcedTaken == 1; }},
};

// Words of the option records as a run leaves them: its counters, a switch the Command file
// turned off, the open flags of its files.
void writeOptionsAsARunDoes(OptionRecords& options)
{
    options.yqpf1.NSTEPS = 6;
    // Here the leftover is 0, so a reset of this word shows only where a fresh record starts from
    // another value; the two words around it are left nonzero.
    options.cplog5.on = 0;
    options.yqlg1(1) = 1;
}

// Every table allocated once per run, as a finished run leaves them.
Status allocateEveryTable()
{
    // One status goes through the whole chain. After a failure the remaining allocations are
    // skipped, so the status returned is that of the first one that failed.
    Status s;
    zvinc1::allcs(2, s);
    if (!s.failed()) zvinc5::allst("p", 2, s);
    if (!s.failed()) zvinc3::allel("p", 2, s);
    if (!s.failed()) zvcomp::yqalcp("p", 2, s);
    // Unlike the calls before it, this one is handed the tables it fills, here those of the run's
    // own context.
    if (!s.failed()) zvinc5::allfga(modelTables.pass.simulation, 2, s);
    return s;
}

// Works in three stages: dirty and probe the table's entries, reset the context once, then probe
// them again. The reset has to stand between the two loops, since the second loop expects the
// opposite of the first.
TEST(RunContext, AFreshContextClearsWhatEveryOldNameLeft)
{
    for (const Leftover& l : kLeftovers) {
        l.dirty();
        // Without this check an entry whose old name led somewhere else would pass the second loop
        // unnoticed, its word in the context never having been touched. EXPECT rather than ASSERT
        // lets the loop go on and report every such record.
        EXPECT_TRUE(l.reachedContext()) << l.record << " is not the context's member";
    }
    // The option records have no entry in kLeftovers, so they are dirtied separately for the
    // comparison with OptionRecords{} below.
    writeOptionsAsARunDoes(runContext.options);
    freshRunContext(runContext);
    for (const Leftover& l : kLeftovers) EXPECT_FALSE(l.reachedContext()) << l.record << " kept its leftover";
    // The probes look at one word per entry; these comparisons take whole records, so they can
    // also catch a word that no entry sets.
    EXPECT_TRUE(sparseRecords == SparseRecords{});
    EXPECT_TRUE(runContext.options == OptionRecords{});
    EXPECT_TRUE(runRecords == RunRecords{});
    EXPECT_TRUE(methodRecords == MethodRecords{});
    EXPECT_TRUE(shockCheckRecords == ShockCheckRecords{});
    // The e2wk probe is false for two waiting items as well as for none, so emptiness is asked for
    // directly.
    EXPECT_TRUE(e2wk.waiting.empty());
}

// The tables refuse a second allocation in a run; a fresh context forgets what the last
// run allocated, so that the next run allocates them anew.
TEST(RunContext, AFreshContextLetsTheNextRunAllocateEveryTable)
{
    // An ASSERT, because the rest proves nothing unless the tables really were allocated first. It
    // needs a context in which none of them is allocated yet.
    ASSERT_FALSE(allocateEveryTable().failed());
    freshRunContext(runContext);
    // These counts are read before the second allocation, which would be free to fill them again.
    EXPECT_EQ(zvinc1::MMNCS, 0);
    EXPECT_EQ(zvinc5::vnfga.count(), 0);
    EXPECT_EQ(zvinc3::stel.count(), 0);
    EXPECT_FALSE(allocateEveryTable().failed());
}

// Narrower than the test of freshRunContext: it checks only the records named below and does not
// probe kLeftovers again, so it says nothing about what the start defaults do to the other
// entries.
TEST(RunContext, StartDefaultsGiveTheRecordsTheirFreshState)
{
    for (const Leftover& l : kLeftovers) l.dirty();
    writeOptionsAsARunDoes(runContext.options);
    giveStartDefaults(runContext);
    EXPECT_TRUE(runContext.options == OptionRecords{});
    EXPECT_TRUE(methodRecords == MethodRecords{});
    EXPECT_TRUE(shockCheckRecords == ShockCheckRecords{});
    // The run records are compared part by part, not as a whole, which limits the claim to these
    // three. kLeftovers dirties yqdebg and psimmod1 but not yqpostsim1.
    EXPECT_TRUE(runRecords.yqdebg == YqdebgRecord{});
    EXPECT_TRUE(runRecords.psimmod1 == Psimmod1Record{});
    EXPECT_TRUE(runRecords.yqpostsim1 == Yqpostsim1Record{});
    // The mainState entry had set this to 3.
    EXPECT_EQ(mainState.KTRY, 0);
}

// A phase acts on the records of the context it is handed, never on the run's own: the
// start defaults clear the debug switches, the post-simulation records, the option, method
// and shock-check records they are given, and the preliminary-pass flags go to the records given.
TEST(RunContext, StartPhasesActOnTheRecordsTheyAreHanded)
{
    RunRecords records;
    OptionRecords options;
    MethodRecords method;
    ShockCheckRecords checks;
    // The context works on the four local records themselves: they are dirtied after this line and
    // read directly after the call, without going through the context. They are declared first so
    // that they outlive it.
    RunContext context{.options = options, .run = records, .method = method, .shockChecks = checks};
    // Both sides get the same leftovers, so after the call a cleared word on one side and a kept
    // word on the other show which records were acted on.
    for (RunRecords* r : {&records, &runRecords}) {
        r->yqdebg(40) = 1;
        r->psimmod1(2) = 1;
        r->yqpostsim1.inProgress = 1;
    }
    writeOptionsAsARunDoes(options);
    writeOptionsAsARunDoes(runContext.options);
    // A copy taken after the leftovers are written and before the call. It holds NSTEPS = 6, for
    // instance, and the run's own options must still equal it afterwards.
    const OptionRecords runsOptions = runContext.options;
    method.newtc.form = 'u';
    methodRecords.newtc.form = 'u';
    for (ShockCheckRecords* c : {&checks, &runContext.shockChecks}) {
        c->shsolcheck1.total = 2;
        c->shsolcheck2.text[0] = "x";
    }
    giveStartDefaults(context);
    // From here the records handed over must be fresh as a whole, while the later checks expect
    // the run's own records to keep the values set above, such as 1 in yqdebg(40).
    EXPECT_TRUE(records == RunRecords{});
    EXPECT_TRUE(options == OptionRecords{});
    EXPECT_TRUE(method == MethodRecords{});
    EXPECT_TRUE(checks == ShockCheckRecords{});
    EXPECT_TRUE(runContext.options == runsOptions);
    EXPECT_EQ(runRecords.yqdebg(40), 1);
    EXPECT_EQ(runRecords.psimmod1(2), 1);
    EXPECT_EQ(runRecords.yqpostsim1.inProgress, 1);
    EXPECT_EQ(methodRecords.newtc.form, 'u');
    EXPECT_EQ(runContext.shockChecks.shsolcheck1.total, 2);
    EXPECT_EQ(runContext.shockChecks.shsolcheck2.text[0], "x");

    // This phase takes the run records directly, not a context. They were found equal to
    // RunRecords{} above, so the ones expected next can only come from this call.
    setPreliminaryPassRecords(records);
    EXPECT_EQ(records.yqprei.doPreliminary, 1);
    EXPECT_EQ(records.yqtpri.RUNTSS, 1);
    EXPECT_EQ(records.yqtpsi.preliminary, 1);
    // The run's own flags are compared with fresh records, not with a leftover, since neither this
    // test nor kLeftovers sets them.
    EXPECT_TRUE(runRecords.yqprei == YqpreiRecord{});
    EXPECT_TRUE(runRecords.yqtpri == YqtpriRecord{});
}

}  // namespace

}  // namespace runcontext_test
