// Closing the run's files at the end: complete files kept and reported, incomplete new
// files deleted (with the internal check at a normal end), work files deleted unless
// debug switch 124 keeps them, and the Report file's summary of the simulation.
#include <string>
#include <vector>

#include "command/cmdfile_fixture.h"
#include "command/runfiles.h"
#include "tables/optionrecords.h"
#include "fileio/unitio.h"
#include "tables/tablerecords.h"

namespace closerun_test {

using testing_support::readText;

class RunClosing : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        records.yqlg1.reset();
        records.yqpf1.reset();
    }
    // A new file on a fresh unit, recorded in word `word` of yqun1 with open flag `flag`.
    void open(int word, int flag, const std::string& name)
    {
        runFiles.yqun1(word) = newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = unitio::Disposition::New;
        ASSERT_EQ(unitio::open(runFiles.yqun1(word), name, o), unitio::kOk);
        records.yqlg1(flag) = 1;
    }
    bool exists(const std::string& name) { return unitio::fileExists(name); }

    RunEndSettings end;
    RunFileNames files;
    OptionRecords records;  // handed to the closing in place of the run's own
    RunFileRecords runFiles;
    ModelTables modelTables;
};

TEST_F(RunClosing, EquationsFileByCompletenessAndDebugSwitch9)
{
    struct Case {
        bool complete;
        int32_t debug9;
        std::string incoming;
        bool kept;
        std::string line;
        std::string status;
    };
    for (const Case& c : {Case{true, 0, "", true, "(New Equations file is 'eq.eq4'.)", ""},
                          Case{true, 1, "", false, "(Deleted new Equations file 'eq.eq4'.)", ""},
                          Case{false, 0, "E-Earlier", false, "(Incomplete new Equations file has been deleted.)", "E-Earlier"},
                          Case{false, 0, "", false, "(Incomplete new Equations file has been deleted.)", "E-EQS should be kept"}}) {
        SCOPED_TRACE(c.line + " " + c.status);
        records.yqlg1.reset();
        open(unitword::EQSUN, 7, "eq.eq4");
        records.yqlg1(20) = c.complete ? 1 : 0;
        end.debugEquations = c.debug9;
        const std::size_t before = output().size();
        Status s = TextView(c.incoming);
        yqcmf(end, files, records, modelTables.pass.sharing, runFiles, s);
        EXPECT_EQ(s.trimmedStr(), c.status);
        EXPECT_EQ(exists("eq.eq4"), c.kept);
        EXPECT_NE(output().find(c.line, before), std::string::npos) << output().substr(before);
        EXPECT_EQ(output().find("internal program error", before) != std::string::npos, c.status == "E-EQS should be kept");
        EXPECT_EQ(records.yqlg1(7), 0);
    }
    // A negative switch 9 leaves a complete file open and untouched.
    open(unitword::EQSUN, 7, "eq.eq4");
    records.yqlg1(20) = 1;
    end.debugEquations = -1;
    Status s;
    yqcmf(end, files, records, modelTables.pass.sharing, runFiles, s);
    EXPECT_TRUE(unitio::isConnected(runFiles.yqun1(unitword::EQSUN)));
}

TEST_F(RunClosing, ABcvFileWithADefaultNameIsDeletedEvenWhenComplete)
{
    for (bool byDefault : {true, false}) {
        open(unitword::BCVUN, 3, "run.bcv");
        records.yqlg1(18) = 1;
        files.bcvByDefault = byDefault;
        const std::size_t before = output().size();
        Status s;
        yqcmf(end, files, records, modelTables.pass.sharing, runFiles, s);
        EXPECT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(exists("run.bcv"), !byDefault);
        EXPECT_NE(output().find(byDefault ? "(Deleted new Base Coefficient Values file" : "(New Base Coefficient Values file is",
                                before),
                  std::string::npos);
    }
}

TEST_F(RunClosing, ACompleteSolutionFileIsKeptAndSummarisedOnTheReportFile)
{
    const int32_t report = newUnit();
    unitio::OpenOptions o;
    o.disposition = unitio::Disposition::New;
    ASSERT_EQ(unitio::open(report, "run.rpt", o), unitio::kOk);
    zksrpt(true, report);
    open(unitword::SLNUN, 10, "run.sl4");
    records.yqlg1(21) = 1;
    end.simulation = true;
    end.solutions = 2;
    end.steps = {4, 6, 0};
    end.method = "gragg";
    end.subintervals = 1;
    Status s;
    files.solutionWriteType = "4b";
    yqcmf(end, files, records, modelTables.pass.sharing, runFiles, s);
    EXPECT_FALSE(s.failed()) << s.str();
    EXPECT_TRUE(exists("run.sl4"));
    unitio::close(report, true);
    EXPECT_NE(readText("run.rpt").find("Solution file = run.sl4\nCumulative solutions = yes\nIndividual solutions = no\n"
                                       "Subtotal solutions = no\nLevels solutions = no\nLevels STLV = yes\n"
                                       "Number multistep solutions = 2\nSolution steps 1 = 4\nSolution steps 2 = 6\n"
                                       "Number subintervals = 1\nSolution method = gragg\nAutomatic accuracy = no\n"
                                       "Number complementarities = 0\n"),
              std::string::npos)
        << readText("run.rpt");
}

TEST_F(RunClosing, ChecksAtANormalEndAndWorkFiles)
{
    // An incomplete Solution file at a normal end is left open with the check; from then on
    // an error has been seen, so the LU file still open is deleted as incomplete. The work
    // files go unless debug switch 124 keeps them.
    open(unitword::SLNUN, 10, "run.sl4");
    open(unitword::LUUN, 17, "run.lu4");
    open(unitword::SWKUN, 14, "run.swk");
    open(unitword::UWUN, 15, "run.uwk");
    end.simulation = true;
    Status s;
    yqcmf(end, files, records, modelTables.pass.sharing, runFiles, s);
    EXPECT_EQ(s.trimmedStr(), "E-SLN should be kept");
    EXPECT_TRUE(unitio::isConnected(runFiles.yqun1(unitword::SLNUN)));
    EXPECT_NE(output().find("(Incomplete new LU file has been deleted.)"), std::string::npos) << output();
    EXPECT_FALSE(exists("run.lu4"));
    EXPECT_FALSE(exists("run.swk"));
    EXPECT_FALSE(exists("run.uwk"));

    // Alone, an LU file still open at a normal end is the fault.
    records.yqlg1.reset();
    open(unitword::LUUN, 17, "run.lu4");
    open(unitword::UWUN, 15, "run.uwk");
    end.keepWorkFiles = true;
    Status lu;
    yqcmf(end, files, records, modelTables.pass.sharing, runFiles, lu);
    EXPECT_EQ(lu.trimmedStr(), "E-SAVELU should be false");
    EXPECT_TRUE(exists("run.uwk"));
}

TEST_F(RunClosing, AnAssertionFailureFileIsKeptOnlyWhenItHoldsFailures)
{
    for (int32_t failures : {0, 2}) {
        files.assertFailUnit = newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = unitio::Disposition::New;
        ASSERT_EQ(unitio::open(files.assertFailUnit, "run-assert-fail.har", o), unitio::kOk);
        files.assertFailOpen = 1;
        files.assertFailKeep = failures;
        Status s;
        yqcmf(end, files, records, modelTables.pass.sharing, runFiles, s);
        EXPECT_EQ(exists("run-assert-fail.har"), failures > 0);
    }
}

TEST_F(RunClosing, AnIncompleteFileIsSaidToBeDeletedOnlyOnceItIsGone)
{
    // Deleted on its unit: gone, and said so.
    open(unitword::BCVUN, 3, "run.bcv");
    Status s("E-Earlier");
    yqcmf(end, files, records, modelTables.pass.sharing, runFiles, s);
    EXPECT_FALSE(exists("run.bcv"));
    EXPECT_NE(output().find("(Incomplete new BCV file has been deleted.)"), std::string::npos) << output();

    // Its unit closed already (the file stays where it is): nothing is said to be deleted.
    const std::size_t before = output().size();
    open(unitword::BCVUN, 3, "run.bcv");
    ASSERT_EQ(unitio::close(runFiles.yqun1(unitword::BCVUN), true), unitio::kOk);
    Status again("E-Earlier");
    yqcmf(end, files, records, modelTables.pass.sharing, runFiles, again);
    EXPECT_TRUE(exists("run.bcv"));
    EXPECT_EQ(output().find("has been deleted", before), std::string::npos) << output();
}

}  // namespace closerun_test
