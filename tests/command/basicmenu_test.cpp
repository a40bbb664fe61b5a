// The basic options chosen in the options menu of the real program, from a Stored-input
// file (where a refusal ends the run) and at the terminal (where the menu goes on).
#include <string>

#include <gtest/gtest.h>

#include "phases/program_fixture.h"

namespace basicmenu_test {

namespace {

using testing_support::readText;

// Answers that end the menu, choose Johansen's method and name the files, so that the run
// ends well.
const std::string kFinish = std::string("\nj\n") + testing_support::kSmallModelFileAnswers;

TEST_F(ProgramRun, HelpOnABasicOptionShowsItsPageThenTheClosingLine)
{
    const auto r = runStoredInput("?log\n?rpt\n" + kFinish);
    EXPECT_RUN(r, 0, "= LOG Output to a log file =", "If you choose the option LOG, you will be asked",
               "Further details are given in VORTANE Document ZKD-1 Section 5.3.3.",
               "End of help - Returned to main menu Your selection > ?rpt End of help - Returned to main menu");
}

TEST_F(ProgramRun, OnlyTheFirstThreeLettersOfASelectionCount)
{
    const auto r = runStoredInput(std::string("BATCH\n-Bat\n") + kFinish);
    EXPECT_RUN(r, 0, "BATCH Running in batch", "-Bat Not running in batch");
}

TEST_F(ProgramRun, AnInvalidBasicOptionEndsAStoredInputRunOnly)
{
    EXPECT_RUN(runStoredInput(std::string("-dro\n") + kFinish), 1, "Invalid option",
               "(ERROR RETURN FROM ROUTINE: ZKPBOP)", "(E-Unexpected input in non-recovery mode)");
    EXPECT_RUN(run({}, std::string("-dro\n") + kFinish), 0, "-dro Invalid option Your selection >");
}

TEST_F(ProgramRun, ASecondStoredInputFileAlwaysEndsTheRun)
{
    const auto r = runStoredInput(std::string("sti\n") + kFinish);
    EXPECT_RUN(r, 1, "Input is already being taken from a Stored-input file.",
               "(E-Unexpected input in non-recovery mode)");
}

TEST_F(ProgramRun, ALogFileThatCannotBeOpenedEndsOnlyABatchRun)
{
    // At the terminal the menu goes on; "n" declines to give another name.
    EXPECT_RUN(run({}, std::string("log\nno-folder/x.log\nn\n") + kFinish), 0,
               "(Not sending output to a log file) Your selection >");
    EXPECT_RUN(runStoredInput(std::string("log\nb\nno-folder/x.log\n") + kFinish), 1,
               "**UNABLE TO OPEN NEW FILE 'no-folder/x.log'.", "(E-Unexpected input in non-recovery mode)");
}

TEST_F(ProgramRun, ReportAndLogFilesChosenInTheMenuLastTheWholeRun)
{
    const auto r = runStoredInput(std::string("rpt\nrun.rpt\nlog\nl\nrun.log\n") + kFinish);
    EXPECT_RUN(r, 0, "Writing a report file", "(Output has also been written to log file 'run.log'.)");
    EXPECT_FALSE(shows(r.output, "Which method?")) << r.output;  // the log only, from here on
    const std::string report = readText(dir.file("run.rpt"));
    for (const char* line : {"[Result]\n", "PRVer Integer = 34000\n", "Full path name of EXE known = yes\n",
                             "Release = 9.0   April 2005>\n", "STI file = run.sti\n", "Log file = run.log\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << report;
    }
    EXPECT_EQ(report.substr(report.size() - 12), "Status = ok\n") << report;
    const std::string log = readText(dir.file("run.log"));
    EXPECT_TRUE(shows(log, "(Processing command line options.)")) << log;  // the temporary log copied in
    EXPECT_TRUE(shows(log, "Which method?")) << log;
}

}  // namespace

}  // namespace basicmenu_test
