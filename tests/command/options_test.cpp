// Option statements: each statement sets its run setting and echoes it, absent ones
// change nothing, values out of range and forbidden combinations stop the run; then what
// the run will do (yqpop) and the list of its actions (tbcdpd).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "command/cmdfile_fixture.h"
#include "command/options.h"
#include "command/statementtable.h"
#include "command/zkpbop.h"
#include "core/basicvalues.h"
#include "runfiles/cmdline.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"

namespace options_test {

namespace {

// Fixture that stores a text as the Command file and lets yqopcf apply it. The outcome lands
// partly in the members opt, records and sp48Run and partly in program-wide records such as zkrun
// and zkbas1, so a test that runs several cases must call fresh() before each one.
class OptionStatements : public CommandFileRun {
protected:
    // The base class is set up first because fresh() already asks for file() to name the Command
    // file.
    void SetUp() override
    {
        CommandFileRun::SetUp();
        fresh();
    }
    // Every record the option statements touch back to its start, for the next case.
    void fresh()
    {
        // Units are closed before the records are reset; a log opened by the previous case would
        // otherwise stay open after the records describing it had been cleared.
        unitio::closeAll();
        zkrun.reset();
        zkssil(false);  // as start-up leaves it
        zkruni.reset();
        zkuni2Table.reset();
        zkinputs.reset();
        zkcm.reset();
        // The members are assigned in place, not replaced by new objects, so the checks in the
        // case tables, which reach them through `this`, see the values of the current case.
        records = OptionRecords();
        sp48Run = Sp48RunRecord();
        zkcmdl.reset();
        zkbas1.reset();
        zktlogFile.reset();
        // Set after zkcmdl.reset(), which would undo it. The root of this name stands for <cmf>
        // and names the log of "log file = yes": sim.cmf leads to sim.log.
        zkcmdl.cmfName = file("sim.cmf");
        opt = RunOptions();
        // The test of the temporary log opens one with zktlog and sets this back to 1 itself,
        // after SetUp has run.
        opt.LOGOK = 0;  // no temporary log in these runs
    }
    // These records are not members of the fixture and so outlive it; without the resets the log
    // name or the arithmetic setting of one test would still hold in the next.
    void TearDown() override
    {
        zkcmdl.reset();
        zkbas1.reset();
        CommandFileRun::TearDown();
    }
    // Reads `text` as the Command file and applies its option statements.
    Status apply(const std::string& text)
    {
        // The `this->` is needed: the new variable is already in scope in its own initialiser and
        // hides the method of the same name.
        Status read = this->read(text);
        // An EXPECT, since GoogleTest's ASSERT macros return without a value and cannot be used in
        // a function that returns a Status. After a failed read the statements are therefore still
        // applied, and the text printed here tells which case it was.
        EXPECT_FALSE(read.failed()) << text << output();
        return applyStored();
    }
    // Second half of apply(), for tests that must do something between reading and applying, such
    // as opening a log or the Command file itself.
    Status applyStored()
    {
        // Marked after the reading, so that echoed() leaves out the echo of the Command file. Only
        // then can a test expect an empty string from a statement that writes nothing.
        before = output().size();
        Status s;
        yqopcf("yq", opt, records, sp48Run, zkcm, "<banner>", s);
        return s;
    }
    // Runs from the last applyStored() to the present end of the output, so text written after
    // yqopcf returned is included too. Before the first call the mark is 0 and this is the whole
    // output.
    std::string echoed() { return output().substr(before); }

    // Handed to yqopcf, which also writes to it: LOGOK, for instance, goes from 1 to 0 once the
    // temporary log has been copied.
    RunOptions opt;
    OptionRecords records;  // the option records the statements are handed
    Sp48RunRecord sp48Run;  // and the SP48 settings
    std::size_t before = 0;
};

// One row of the table below. An empty echo checks nothing, because find("") succeeds at position
// 0. `holds` is given the run options; settings kept in the option records are reached through a
// captured `this`.
struct StatementCase {
    std::string statement;
    std::string echo;
    std::function<bool(const RunOptions&)> holds;
};

// The table is built once, but each check runs after its own statement has been applied, so it
// looks at the settings as they are then and not as they were when the table was made.
TEST_F(OptionStatements, EachStatementSetsItsSettingAndEchoesIt)
{
    // The checks compare stored numbers, which need not follow the word in the statement: "NIR =
    // yes" stores 0 and "CPU = yes" stores 1, while "simulation = no" stores 1 in NOSIM. Look at
    // the field, not the yes or no, when adding a row.
    const std::vector<StatementCase> cases = {
        {"simulation = no ;", "(Not doing a simulation.)", [](const RunOptions& o) { return o.NOSIM == 1; }},
        {"NIR = yes ;", "(Not doing iterative refinement of solutions.)",
         [this](const RunOptions&) { return records.yqpf1.NIR == 0; }},
        {"CPU = yes ;", "(Reporting CPU times.)", [this](const RunOptions&) { return records.yqpf1.CPU == 1; }},
        {"EAA = no ;", "(Not echoing all activity.)", [](const RunOptions& o) { return o.EAA == 'n'; }},
        {"EAA = yes ;", "(Echoing all activity.)", [](const RunOptions& o) { return o.EAA == 'y'; }},
        {"NRP = yes ;", "(Not reusing pivots.)", [this](const RunOptions&) { return records.yqpf1.NRP == 0; }},
        {"NWE = yes ;", "(Not warning how well equations are solved.)",
         [this](const RunOptions&) { return records.yqpf1.NWE == 0; }},
        {"IZ1 = no ;", "(Not ignoring zero coefficients on step 1.)",
         [](const RunOptions& o) { return o.keepZerosStep1 == 1; }},
        {"KZ2 = yes ;", "(Keeping zero coefficients on steps 2,3 etc.)",
         [](const RunOptions& o) { return o.keepZerosLater == 1; }},
        {"DWS = yes ;", "(Doing displays and writes to terminal at all steps.)",
         [](const RunOptions& o) { return o.DWS == 1 && o.DWST == 1; }},
        {"TWC = yes ;", "(Writes to the terminal will be in column order.)",
         [](const RunOptions& o) { return o.TWORD.str() == "col"; }},
        {"NDS = yes ;", "(Doing no displays.)", [](const RunOptions& o) { return o.NDS == 1; }},
        {"NAS = yes ;", "(Doing no assertions.)",
         [this](const RunOptions& o) { return o.NAS == 1 && records.yqbas1.assertions == 'n'; }},
        {"assertions = warn ;", "(Will only warn about assertion failures.)",
         [this](const RunOptions& o) { return o.NAS == 0 && records.yqbas1.assertions == 'w'; }},
        {"assertions = no ;", "(Will ignore any assertion failures.)",
         [this](const RunOptions& o) { return o.NAS == 1 && records.yqbas1.assertions == 'n'; }},
        {"assertions = yes ;", "(Assertion failures will be treated as fatal.)",
         [this](const RunOptions& o) { return o.NAS == 0 && records.yqbas1.assertions == 'y'; }},
        {"RQF = 4 ;", "(Requiring 4 figures accuracy.)", [](const RunOptions& o) { return o.RQF == 4; }},
        {"display width = 200 ;", "(Display file width set to 200.)",
         [this](const RunOptions&) { return records.yqdspi.width == 200; }},
        {"display decimals = 0 ;", "(0 figures after decimal place in display files.)",
         [this](const RunOptions&) { return records.yqdspi.decimals == 0; }},
        {"DPN = no ;", "(New page will be started on display file for each coefficient.)",
         [this](const RunOptions&) { return records.yqdspl.newPageEach == 1; }},
        {"D1C = yes ;", "(Will display 1-dimensional arrays as columns.)",
         [this](const RunOptions&) { return records.yqdspl.oneDimAsRows == 0; }},
        {"M28 = yes ;", "(Using SP28 routines (rather than SP48).)", [](const RunOptions& o) { return o.USE48 == 0; }},
        {"NWT = yes ;", "(Using Newtons method.)",
         [this](const RunOptions& o) {
             // One statement reaches three records: the run option, entries 1 and 3 of newtl and
             // entry 1 of newtrptlog. All are checked, since setting only some of them would leave
             // the records at odds.
             return o.NEWTMT == 1 && records.newtl(1) == 1 && records.newtl(3) == 1 && records.newtrptlog(1) == 1;
         }},
        {"report newton errors = subinterval ;", "(Report Newton errors after each subinterval)",
         [this](const RunOptions&) {
             // The choice is spread over four entries: subinterval gives 1, 1, 1, 0. Entry 4 is
             // checked as well, so that a change which simply turns everything on is noticed.
             NewtrptlogRecord& r = records.newtrptlog;
             return r(1) == 1 && r(2) == 1 && r(3) == 1 && r(4) == 0;
         }},
        {"report newton min_error = 0.5 ;", "(Will only report equations where Newton residual exceeds 0.5",
         [this](const RunOptions&) { return records.newtr.minError == 0.5f; }},
        {"SSL = last ;", "", [](const RunOptions& o) { return o.SSL == 'l' && o.SUP == 'n'; }},
        {"SUP = all ;", "", [](const RunOptions& o) { return o.SUP == 'a' && o.SSL == 'n'; }},
        {"SSL = none ;\nSUP = last ;", "", [](const RunOptions& o) { return o.SSL == 'n' && o.SUP == 'l'; }},
        {"duplicate headers = ignore ;", "They will be ignored",
         [](const RunOptions&) { return zkrun.flag(16) == 'i'; }},
        {"levels results = no ;", "(Will not put levels results on Solution file.)",
         [](const RunOptions& o) { return o.dolevl == 0; }},
        {"duplicate headers = keep ;",
         "(Duplicate headers on any file are a fatal error.\n  A new file with them will be KEPT.)",
         [](const RunOptions&) { return zkrun.flag(16) == 'k'; }},
        {"duplicate headers = warn ;",
         "(Duplicate headers on any file are not a fatal error.\n  A warning only will be issued.)",
         [](const RunOptions&) { return zkrun.flag(16) == 'w'; }},
        {"randomize = no ;", "(Not randomizing at the start.)", [](const RunOptions& o) { return o.randomize == 0; }},
        {"set elements read style = flexible ;", "(Will check set elements read using flexible style syntax.)",
         [](const RunOptions& o) { return o.SERTAB == 0; }},
        {"set elements read style = frind ;", "(Will check set elements read using FRIND style syntax.)",
         [](const RunOptions& o) { return o.SERTAB == 1; }},
        {"complementarity steps_approx_run = 3 ;", "(Approximate run will use 3 Euler steps.)",
         [](const RunOptions& o) { return o.cplSteps == 3; }},
        {"complementarity do_acc_run = no ;", "(Will not do accurate run for complementarities.)",
         [this](const RunOptions&) { return records.cplog7.on == 1; }},
        {"complementarity state/bound_error = warn ;", "(State/bound errors for complementarities will not be fatal.)",
         [this](const RunOptions&) { return records.cplog6.on == 0; }},
        {"complementarity approx_as_subtot = yes ;", "(Approximate solution will be first subtotal.)",
         [](const RunOptions& o) { return o.cplApproxSubtotal == 'f'; }},
        {"complementarity subtotals = accurate ;", "(Subtotals will be calculated on accurate run.)",
         [this](const RunOptions&) { return records.cplog8.on == 0; }},
        {"complementarity subtotals = approximate ;", "(Subtotals will be calculated on approximate run.)",
         [this](const RunOptions&) { return records.cplog8.on == 1; }},
        {"structurally singular solve modified equations = yes ;",
         "(Will solve modified equations if structurally singular.)",
          [this](const RunOptions&) { return records.orsng(2) == 1; }},
        {"initialise coefficients = yes ;", "(Will initialise all coefficients to zero.)",
         [this](const RunOptions&) { return records.yqincf.fill == 1 && records.yqincf.value == 0.0f; }},
        {"initialise coefficients = no ;", "(Will not initialise coefficients.)",
         [this](const RunOptions&) { return records.yqincf.fill == 0; }},
        {"initialize coefficients = 2.5 ;", "(Will initialise all coefficients to 2.5.)",
         [this](const RunOptions&) { return records.yqincf.fill == 1 && records.yqincf.value == 2.5f; }},
        {"sp48 compress = few ;", "(Will do only a FEW compressions in SP48A.)",
         [this](const RunOptions&) { return sp48Run.sp48Compress.str() == "few"; }},
        {"sp48 increase_mmnz = veryfast ;", "(Will increase MMNZ very fast in SP48.)",
         [this](const RunOptions&) { return sp48Run.IncreaseMMNZRateSP48.trimmedStr() == "veryfast"; }},
        {"arithmetic problems = warn ;", "(Arithmetic problems will not be fatal.)",
         [](const RunOptions&) { return !zkbas1.arithFatal; }},
        {"arithmetic problems = fatal ;", "(Arithmetic problems will be fatal.)",
         [](const RunOptions&) { return zkbas1.arithFatal; }},
        {"postsim = no ;", "(Will NOT do postsim processing.)", [](const RunOptions& o) { return o.NPSOPT == 1; }},
    };
    // The loop uses EXPECT throughout, so one failing row does not hide the rows after it; the
    // statement is printed with each failure because the line number is the same for them all.
    for (const StatementCase& c : cases) {
        // Without this a row could pass on what an earlier one left behind: "NAS = yes" and
        // "assertions = no" both end with NAS at 1 and the letter 'n'.
        fresh();
        const Status s = apply(c.statement + "\n");
        EXPECT_FALSE(s.failed()) << c.statement << ": " << s.str();
        EXPECT_NE(echoed().find(c.echo), std::string::npos) << c.statement << "\n" << echoed();
        EXPECT_TRUE(c.holds(opt)) << c.statement;
        // A statement that has been taken has its cmst entry made negative. Only entry 1 is looked
        // at, so in the row with two statements this covers the first of them.
        EXPECT_TRUE(zkcm.cmst(1) < 0) << c.statement << " is not marked taken";
    }
}

// The file holds one statement that yqopcf does not handle, so the values checked here are what a
// run gets when no option is given.
TEST_F(OptionStatements, AbsentStatementsChangeNothingAndWriteNothing)
{
    // The sign of cmst at the end is the counterpart of the check in the table test: an entry
    // still above 0 has not been taken.
    ASSERT_FALSE(apply("method = euler ;\n").failed());
    EXPECT_EQ(echoed(), "");
    EXPECT_EQ(opt.keepZerosStep1, 0);  // zero coefficients are ignored on step 1
    EXPECT_EQ(records.yqdspl.newPageEach, 0);  // a new page only when needed
    EXPECT_EQ(records.yqbas1.assertions, 'y');
    EXPECT_EQ(records.yqchel.letters.str(), "wfnn");  // the default "wynn" with yes made fatal
    EXPECT_EQ(records.cplog8.on, 1);                   // subtotals follow the approximate run
    EXPECT_EQ(opt.cplApproxSubtotal, ' ');
    EXPECT_EQ(records.yqmemwf.shareMemory, 0);
    EXPECT_EQ(sp48Run.sp48Compress.trimmedStr(), "no");
    EXPECT_GT(zkcm.cmst(1), 0);  // the method statement is left for its own reader
}

// One refused text, which may hold several statements when it is the combination that is
// forbidden. The status is compared whole, the message only has to occur in the echo, and an empty
// message leaves the status as the check of the reason.
struct RefusalCase {
    std::string text;
    std::string status;
    std::string message;
};

TEST_F(OptionStatements, RefusedValuesAndCombinationsStopTheRun)
{
    // The numeric rows sit just outside their ranges: 69 where 70 is the least width, 19 for a
    // length of at least 20, 11 decimals where 10 is the most, 0.91 against 0.9. The accepted
    // limits themselves have a test of their own further down.
    const std::vector<RefusalCase> cases = {
        {"display width = 69 ;", "E-Unexpected input in non-recovery mode", "Display width must be between 70 and 200."},
        {"display length = 19 ;", "E-Unexpected input in non-recovery mode", "Display length must be at least 20."},
        {"display decimals = 11 ;", "E-Unexpected input in non-recovery mode", "Display decimals must be between 0 and 10."},
        {"complementarity redo_step_min_fraction = 0.91 ;", "E-Unexpected redo_step_min_fraction",
         "redo_step_min_fraction value must be between zero and 0.9."},
        {"complementarity steps_approx_run = 0 ;", "E-Must be at least 1 Euler step in approx run", ""},
        {"complementarity subtotals = both ;", "E-Unexpected input in non-recovery mode",
         "Invalid statement \"COMPLEMENTARITY SUBTOTALS = both\"\n  \n"
         "    [Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]"},
        {"check-on-read all = yes ;\ncheck-on-read sets = no ;", "E:Check-on-read problem",
         "Since is a \"check-on-read all\" statement,"},
        {"check-on-read exact = warn ;", "E-Unexpected check-on-read statement",
         "The statement \"check-on-read exact = warn ;\" is not allowed."},
        {"nsc = yes ;", "E-NSC/NSE statements no longer available", "are no longer available. See section 14.4 of ZKD-3."},
        {"share_memory yes ;\nshare_memory = no ;", "E-Problem with share_memory statements",
         "Statements \"share_memory yes ;\" and \"share_memory no ;\" not both allowed."},
        {"initialise coefficients = abc ;", "E-Unexpected input in non-recovery mode",
         "since \"abc\" does not represent a real number."},
        {"initialise coefficients = yes ;\ninitialize coefficients = no ;", "E-Unexpected input in non-recovery mode",
         "\"INITIALIZE COEFFICIENTS =\" cannot both occur."},
        {"log file = a.log ;\nlog only = b.log ;", "E-Unexpected input in non-recovery mode",
         "\"LOG FILE =\" and \"LOG ONLY =\" cannot both occur."},
        {"CPU = yes ;\nCPU = no ;", "E-Repeated command not allowed here", ""},
        {"log file = nofolder/run.log ;", "E-Unable to open log file", "(Writing output to log file"},
    };
    for (const RefusalCase& c : cases) {
        // Needed after a refusal as well, since the statements of the failed case are still stored
        // and may have changed settings before the run was stopped.
        fresh();
        const Status s = apply(c.text + "\n");
        EXPECT_EQ(s.trimmedStr(), c.status) << c.text;
        EXPECT_NE(echoed().find(c.message), std::string::npos) << c.text << "\n" << echoed();
        // An error return names the routine it came through, as in "(ERROR RETURN FROM ROUTINE:
        // YQOPCF)". The check makes sure that no refusal leaves yqopcf without that line.
        EXPECT_NE(echoed().find("YQOPCF"), std::string::npos) << c.text << ": no trace line";
    }
}

// The statements write the option records they are handed, and no others.
TEST_F(OptionStatements, TheStatementsWriteTheOptionRecordsTheyAreHanded)
{
    ASSERT_FALSE(read("CPU = yes ;\ndisplay width = 100 ;\nassertions = warn ;\n"
                      "complementarity redo_steps = no ;\nshare_memory yes ;\n")
                     .failed());
    // Separate objects from the fixture's records and sp48Run. If yqopcf wrote to some other
    // record than its arguments, the values would be missing here.
    OptionRecords handed;
    Sp48RunRecord handedSp48;
    Status s;
    yqopcf("yq", opt, handed, handedSp48, zkcm, "<banner>", s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(handed.yqpf1.CPU, 1);
    EXPECT_EQ(handed.yqdspi.width, 100);
    EXPECT_EQ(handed.yqbas1.assertions, 'w');
    EXPECT_EQ(handed.cplog5.on, 0);
    EXPECT_EQ(handed.yqmemwf.shareMemory, 1);
    EXPECT_EQ(handedSp48.sp48Compress.str(), "yes");  // as memory sharing sets it
    // The fixture's own SP48 settings were not handed over and must still hold the start value
    // "no", although the handed ones now say "yes".
    EXPECT_EQ(sp48Run.sp48Compress.trimmedStr(), "no");
}

// The ranges include their ends: 70, 20, 10 and 0.9 pass, where 69, 19, 11 and 0.91 are refused
// above. The upper width 200 and the lower decimals 0 are accepted in the table of single
// statements.
TEST_F(OptionStatements, LimitsOfTheRangesAreAccepted)
{
    ASSERT_FALSE(apply("display width = 70 ;\ndisplay length = 20 ;\ndisplay decimals = 10 ;\n"
                       "complementarity redo_step_min_fraction = 0.9 ;\n")
                     .failed());
    EXPECT_EQ(records.yqdspi.width, 70);
    EXPECT_EQ(records.yqdspi.length, 20);
    EXPECT_EQ(records.yqdspi.decimals, 10);
    // Compared with 0.9f and not 0.9: the float nearest to 0.9 is about 0.89999998, which differs
    // from the double. The echo checked next shows that same stored value.
    EXPECT_EQ(opt.cplMinFraction, 0.9f);
    EXPECT_NE(echoed().find("(Complmentarities: redo_step_min_fraction set at 0.89999998.)"), std::string::npos)
        << echoed();
}

// Each option has its own place in the four letters. Without statements they are "wfnn";
// "coefficients = yes" changes the third to give "wffn", while "sets = no" with "exact = yes"
// changes the first and fourth to give "nfny". Yes is stored as 'f' in the first three places but
// as 'y' in the fourth.
TEST_F(OptionStatements, CheckOnReadLetters)
{
    struct Case { std::string text; std::string letters; };
    for (const Case& c : {Case{"check-on-read all = yes ;", "fffn"}, Case{"check-on-read all = warn ;", "wwwn"},
                          Case{"check-on-read sets = no ;\ncheck-on-read exact = yes ;", "nfny"},
                          Case{"check-on-read coefficients = yes ;", "wffn"}}) {
        fresh();
        ASSERT_FALSE(apply(c.text + "\n").failed()) << c.text;
        EXPECT_EQ(records.yqchel.letters.str(), c.letters) << c.text;
        // Accepted check-on-read statements write nothing; the refused ones in the table above do.
        EXPECT_EQ(echoed(), "") << c.text;
    }
}

// "no_coeff" alone does not turn sharing on: both numbers stay 0. "yes" alone gives 1 and 1, and
// the two statements together give 1 and 0, so no_coeff takes only the coefficients out of the
// sharing.
TEST_F(OptionStatements, SharingMemory)
{
    struct Case { std::string text; int32_t memory, coefficients; std::string echo; };
    for (const Case& c :
         {Case{"share_memory = no_coeff ;", 0, 0, ""}, Case{"share_memory yes ;", 1, 1, "[Sharing memory.]"},
          Case{"share_memory yes ;\nshare_memory no_coeff ;", 1, 0, "[Sharing memory, but coefficients do not.]"}}) {
        fresh();
        ASSERT_FALSE(apply(c.text + "\n").failed()) << c.text;
        EXPECT_EQ(records.yqmemwf.shareMemory, c.memory) << c.text;
        EXPECT_EQ(records.yqmemwf.shareCoefficients, c.coefficients) << c.text;
        EXPECT_NE(echoed().find(c.echo), std::string::npos) << echoed();
        // The SP48 settings are checked only where memory really is shared, which leaves out the
        // first case.
        if (c.memory != 0) {
            // SP48 compresses and grows its store at a medium rate when memory is shared.
            EXPECT_EQ(sp48Run.sp48Compress.str(), "yes");
            EXPECT_EQ(sp48Run.IncreaseMMNZRateSP48.trimmedStr(), "medium");
            EXPECT_NE(echoed().find("(Will do compressions in SP48A since are sharing memory.)"), std::string::npos);
            EXPECT_NE(echoed().find("(Will increase MMNZ at a medium rate in SP48 since are sharing memory.)"),
                      std::string::npos);
        }
    }
}

// <cmf> is replaced by the Command file's name without its ending, folder included, so "<cmf>.svi"
// becomes sim.svi next to sim.cmf. A name without <cmf> is kept exactly as written.
TEST_F(OptionStatements, ListingFileNamesTakeTheCommandFileRoot)
{
    ASSERT_FALSE(apply("SVI file = <cmf>.svi ;\nclosure information file = cl.txt ;\n").failed());
    EXPECT_EQ(opt.SVIREQ, 1);
    EXPECT_EQ(opt.sviName.trimmedStr(), file("sim") + ".svi");
    EXPECT_EQ(opt.CLOSST, 1);
    EXPECT_EQ(opt.closureInfoName.trimmedStr(), "cl.txt");
    EXPECT_EQ(echoed(), "");
}

// "yes" is not taken as a file name here but as a request to build one: sim.cmf gives sim.log. The
// state 'b' goes with output to both log and terminal, 'l' in the next test with the log only.
TEST_F(OptionStatements, LogFileYesIsNamedAfterTheCommandFile)
{
    ASSERT_FALSE(apply("log file = yes ;\n").failed()) << output();
    EXPECT_TRUE(std::filesystem::exists(file("sim.log")));
    EXPECT_EQ(zkcmdl.logName.trimmedStr(), file("sim.log"));
    EXPECT_NE(echoed().find("(Writing output to log file, and also to the terminal.)"), std::string::npos);
    // Starts as 'n' so that the 'b' expected below can only have come from zklog.
    char state = 'n';
    int32_t unit = 0;
    Status s;
    zklog(state, unit, s);
    EXPECT_EQ(state, 'b');
    // The log begins with its creation lines and then takes the run's output.
    zkto("after the log opened", s);
    // Closed before the file is read back, so that text still held in a buffer has reached the
    // disk.
    unitio::closeAll();
    const std::string log = testing_support::readText(file("sim.log"));
    EXPECT_NE(log.find("This VORTANE log file was created"), std::string::npos) << log;
    EXPECT_NE(log.find("after the log opened"), std::string::npos) << log;
}

// The order matters: the temporary log is opened first, then apply() reads the Command file and
// its echo goes to that log, and only then does yqopcf open the real one. This is how the new log
// can hold lines written before it existed.
TEST_F(OptionStatements, TheTemporaryLogIsCopiedIntoTheNewLog)
{
    Status s;
    zktlog("<banner>", s);
    ASSERT_FALSE(s.failed());
    // fresh() has set this to 0; yqopcf has to be told that there is a temporary log to copy.
    opt.LOGOK = 1;
    s = apply("log only = <cmf>.log ;\n");
    ASSERT_FALSE(s.failed()) << output();
    // Back to 0 once the copy is made, in step with the unit number checked next.
    EXPECT_EQ(opt.LOGOK, 0);
    EXPECT_EQ(zktlogFile.unit, 0);  // the temporary log is gone
    char state = 'n';
    int32_t unit = 0;
    zklog(state, unit, s);
    EXPECT_EQ(state, 'l');
    unitio::closeAll();
    const std::string log = testing_support::readText(file("sim.log"));
    EXPECT_NE(log.find("log only = <cmf>.log ;"), std::string::npos) << log;  // the Command file's echo
    EXPECT_NE(log.find("(Writing output to log file only.)"), std::string::npos) << log;
}

// The log's name is made by exchanging the ending .cmf, so with sim.txt there is nothing to
// exchange and "yes" is refused.
TEST_F(OptionStatements, LogFileYesNeedsACommandFileEndingInCmf)
{
    // Set after SetUp() and not followed by fresh(), which would put sim.cmf back.
    zkcmdl.cmfName = file("sim.txt");
    const Status s = apply("log only = yes ;\n");
    EXPECT_EQ(s.trimmedStr(), "E-\"Log=yes\" problem");
    EXPECT_NE(echoed().find("\"log only = yes ;\" statement not allowed"), std::string::npos) << echoed();
    EXPECT_NE(echoed().find("because Command file name does not end with \".CMF\"."), std::string::npos);
    // The refusal must come before anything is created, neither a log under the usual name nor a
    // file called "yes" from taking the word literally.
    EXPECT_FALSE(std::filesystem::exists(file("sim.log")));
    EXPECT_FALSE(std::filesystem::exists(file("yes")));
}

// Reading and applying are separated so that another log can be opened in between, as if the run
// had begun logging before its option statements were applied.
TEST_F(OptionStatements, ALogFileThatIsAlreadyOpenIsNotReplaced)
{
    ASSERT_FALSE(read("log file = other.log ;\n").failed());
    const int32_t unit = newUnit();
    int32_t ok = 0;
    Status s;
    opflpn(unit, file("first.log"), "new", "formatted", ok, s);
    ASSERT_EQ(ok, 1);
    // Makes the open unit known as the run's log, in state 'b'; opening the file alone does not
    // tell the log routines about it.
    zkslog(true, unit, 'b', s);
    s = applyStored();
    EXPECT_EQ(s.trimmedStr(), "E-Log command invalid");
    EXPECT_NE(echoed().find("LOG file command invalid since a log file is already open."), std::string::npos);
    // The open log is noticed before the new file is created, so no empty other.log is left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(file("other.log")));
}

TEST_F(OptionStatements, TheLogNeverReplacesTheCommandFile)
{
    // The Command file itself is an input of the run: a log of its name is refused.
    zkcmdl.cmfName = file("run.cmf");
    // With run.cmf as the Command file, "<cmf>.cmf" comes out as run.cmf again, so the log asked
    // for is the very file being read.
    ASSERT_FALSE(read("log file = <cmf>.cmf ;\n").failed());
    int32_t ok = 0;
    Status opened;
    opflpn(newUnit(), file("run.cmf"), "old", "formatted", ok, opened);  // as the options menu opens it
    ASSERT_EQ(ok, 1);
    const Status s = applyStored();
    EXPECT_EQ(s.trimmedStr(), "E-New file would replace an input file of this run") << echoed();
    EXPECT_NE(echoed().find("(ERROR RETURN FROM ROUTINE: YQOPCF)"), std::string::npos);
    // The file still holds its statement, which shows that it was refused before being opened as
    // new and emptied.
    EXPECT_NE(testing_support::readText(file("run.cmf")).find("log file"), std::string::npos);
}

// The caller's code is checked before any statement is applied: "cpu = yes" is stored and ready,
// yet CPU is still 0 after the refusal.
TEST_F(OptionStatements, OnlyThisProgramKindIsAccepted)
{
    ASSERT_FALSE(read("cpu = yes ;\n").failed());
    Status s;
    yqopcf("gs", opt, records, sp48Run, zkcm, "<banner>", s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected CALLER");
    EXPECT_EQ(records.yqpf1.CPU, 0);
}

// yqpop: what the run will do.
struct PopRun {
    // yqpop both reads and changes these, so every run needs a new PopRun; a second call on the
    // same object would start from the results of the first.
    int32_t EQSOLV = 1, DODS = 0, DOWR = 0, DOAS = 0, MODSIM = 1, UPDMOD = 1, DOUD = 0, echo = 0, SIMNEQ = 0;
    // The number of actions left is the first value plus the second less the third: displays 3 + 1
    // - 0 = 4, assertions 2 + 0 - 2 = 0.
    ActionCounts displays{3, 1, 0}, writes{0, 0, 0}, assertions{2, 0, 2};
    Status s;
    void run(const RunOptions& o, int32_t transfers = 0, int32_t complementarities = 0, int32_t postsim = 0)
    {
        yqpop(EQSOLV, DODS, DOWR, DOAS, MODSIM, UPDMOD, DOUD, o, echo, SIMNEQ, displays, writes, assertions,
              transfers, complementarities, postsim, s);
    }
};

TEST_F(OptionStatements, WhatTheRunWillDo)
{
    RunOptions o;
    PopRun p;
    // One transfer and no writes at all, so DOWR can only become 1 through the transfer.
    p.run(o, 1);
    EXPECT_FALSE(p.s.failed());
    EXPECT_EQ(p.displays.count, 4);
    EXPECT_EQ(p.DODS, 1);
    EXPECT_EQ(p.DOWR, 1);  // a TRANSFER statement is a write
    EXPECT_EQ(p.DOAS, 0);  // two assertions removed
    EXPECT_EQ(p.MODSIM, 1);
    EXPECT_EQ(p.DOUD, 1);
    EXPECT_EQ(p.echo, 0);  // during a simulation only on request
    EXPECT_EQ(p.SIMNEQ, 0);

    // With NDS the four displays are counted as 0, and with NOSIM both MODSIM and UPDMOD are
    // cleared although they start at 1.
    o.NDS = 1;
    o.NOSIM = 1;
    PopRun q;
    q.run(o);
    EXPECT_EQ(q.displays.count, 0);
    EXPECT_EQ(q.DODS, 0);
    EXPECT_EQ(q.MODSIM, 0);
    EXPECT_EQ(q.UPDMOD, 0);
    EXPECT_EQ(q.echo, 1);    // without a simulation unless refused
    EXPECT_EQ(q.SIMNEQ, 1);  // equations only

    // The options are set back first, so that NEQ acts alone. It also stops the simulation, but
    // SIMNEQ stays 0: that marks a run which solves equations without simulating, and here no
    // equations are solved.
    o = RunOptions();
    o.NEQ = 1;
    PopRun r;
    r.run(o);
    EXPECT_EQ(r.EQSOLV, 0);
    EXPECT_EQ(r.MODSIM, 0);
    EXPECT_EQ(r.SIMNEQ, 0);
}

// With both complementarities and postsim statements present the complementarity refusal is the
// one returned, so the postsim one needs a run of its own without them. Both refusals depend on
// NUD being set while a simulation is done.
TEST_F(OptionStatements, FinalUpdatesAreNeededForComplementaritiesAndPostsim)
{
    RunOptions o;
    o.NUD = 1;
    PopRun p;
    p.run(o, 0, 1, 1);
    EXPECT_EQ(p.s.trimmedStr(), "E-Must do final updates when are complementarities");
    EXPECT_NE(output().find("You must do final updates for models containing Complementarity statements."),
              std::string::npos);
    PopRun q;
    q.run(o, 0, 0, 1);
    EXPECT_EQ(q.s.trimmedStr(), "E-Must do updated data for postsim statements");
    PopRun r;
    o.NOSIM = 1;  // no simulation: nothing to refuse
    r.run(o, 0, 1, 1);
    EXPECT_FALSE(r.s.failed());
}

// An action whose count is 0 gets no line in the list, which is why DISPLAYs must be absent while
// 4 WRITEs and 1 TRANSFERs appear.
TEST_F(OptionStatements, TheListOfActions)
{
    Status s;
    tbcdpd(0, 5, 10, 12, 0, 4, 0, 1, 1, 1, 1, s);
    EXPECT_FALSE(s.failed());
    // A copy taken before the later calls, since output() goes on growing and the check for absent
    // DISPLAYs has to apply to the first list alone.
    const std::string text = output();
    EXPECT_NE(text.find("     o can create the Equations file (for the condensed system)\n"), std::string::npos);
    EXPECT_EQ(text.find("DISPLAYs"), std::string::npos);
    EXPECT_NE(text.find("     o can carry out 4 WRITEs\n"), std::string::npos);
    EXPECT_NE(text.find("     o can carry out 1 TRANSFERs\n"), std::string::npos);
    EXPECT_NE(text.find("     o can carry out multi-step simulations\n"), std::string::npos);

    // Each call gets its own Status, so a failure from one call cannot be mistaken for the result
    // of the next.
    Status none;
    tbcdpd(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, none);
    EXPECT_EQ(none.trimmedStr(), "E-No actions to carry out");
    EXPECT_NE(output().find("     o can carry out no actions (as yet)"), std::string::npos);
    EXPECT_NE(output().find("Stopping because are no actions to carry out."), std::string::npos);

    Status internal;
    tbcdpd(0, 3, 1, 1, 0, 0, 0, 0, 0, 0, 1, internal);
    EXPECT_EQ(internal.trimmedStr(), "E-SKPSMD problem");
}

}  // namespace

// An option statement or keyword that gives its default from the statement table changes
// no setting: the table's defaults are the run's start values, those of the option records
// and of the duplicate-header policy included.
TEST_F(OptionStatements, TheDefaultOfEachOptionStatementIsTheStartValue)
{
    // Statements made from the two tables, each giving its own default, such as "keyword = no ;"
    // for a row whose default is "no". A new row with a default is picked up without changing this
    // test.
    std::vector<std::string> statements;
    for (const StatementRow& row : kStatements) {
        const std::string_view keyword = statementKeyword(row);
        // EAA starts undecided, for the run to settle when it knows what the model does;
        // NSC and NSE are refused whatever they say.
        if (row.byDefault.empty() || keyword == "EAA" || keyword == "NSC" || keyword == "NSE") continue;
        // A statement whose first words offer alternatives is its keywords' business.
        if (row.syntax.substr(0, row.syntax.find(" = ")) != keyword) continue;
        // The table holds string views, which are turned into strings because a view cannot be
        // joined to text with +.
        statements.push_back(std::string(keyword) + " = " + std::string(row.byDefault) + " ;");
    }
    // Keyword rows carry their own defaults, which covers the statements passed over above because
    // their first words offer alternatives.
    for (const KeywordRow& row : kKeywords) {
        if (!row.byDefault.empty()) {
            statements.push_back(std::string(row.keyword) + " = " + std::string(row.byDefault) + " ;");
        }
    }

    // What the option statements set when none is given.
    ASSERT_FALSE(apply("verbal description = none ;\n").failed());
    // Taken after yqopcf has run without options, not from newly made records, because it changes
    // some of them even then: the check-on-read letters go from "wynn" to "wfnn".
    const RunOptions runBefore = opt;
    const OptionRecords recordsBefore = records;
    EXPECT_EQ(OptionRecords{}.yqbas1.assertions, recordsBefore.yqbas1.assertions);
    // Kept apart because the duplicate-header policy lives in zkrun and in neither of the two
    // records compared below.
    const char policyBefore = zkrun.flag(16);
    for (const std::string& statement : statements) {
        // Puts back the start values, so that each default is tried alone and a change made by one
        // statement is not blamed on the next.
        fresh();
        const Status s = apply(statement + "\n");
        EXPECT_FALSE(s.failed()) << statement << ": " << s.str();
        EXPECT_TRUE(opt == runBefore) << statement << " changed a run option";
        EXPECT_TRUE(records == recordsBefore) << statement << " changed an option record";
        EXPECT_EQ(zkrun.flag(16), policyBefore) << statement << " changed the duplicate-header policy";
    }
}

}  // namespace options_test
