// Start-up and stop: the temporary log and its hand-over, the closing summary, the log
// and Report files at the end, the nominated files and the exit status; and the real
// program's log options.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "command/zkpbop.h"
#include "foundation/arith.h"
#include "core/basicvalues.h"
#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/message_fixture.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "core/slots.h"
#include "runfiles/startstop.h"
#include "phases/foundationslots.h"
#include "support/support.h"

namespace startstop_test {

namespace {

using testing_support::readText;
using testing_support::runProgram;
using testing_support::TempDir;
using ::testing::ExitedWithCode;

// The answers of a run without a Command file: finish the options menu, Johansen's method.
// The options menu ends at an empty answer, the method is Johansen's, then the files of
// the small model are named.
const std::string kMenuAndMethod = std::string("\nj\n") + testing_support::kSmallModelFileAnswers;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Only lines closed by a newline are returned: "a\nb" gives just "a". An empty line gives an empty
// string, so positions in the result match positions in the file.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The last non-empty line of a text.
std::string lastLine(const std::string& text)
{
    // An unterminated tail is not seen here, because linesOf leaves it out.
    const std::vector<std::string> lines = linesOf(text);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (!it->empty()) return *it;
    return "";
}

// Files of the temporary log left in a folder.
int temporaryLogs(const std::filesystem::path& folder)
{
    int n = 0;
    // Asking rfind to start at 0 makes it a test for the prefix, so names such as user.log or
    // run.log are not counted.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".log" && entry.path().filename().string().rfind("zkx", 0) == 0) ++n;
    return n;
}

// Runs each test inside its own folder as the current one, so that a temporary log lands where
// temporaryLogs can count it. Tests that end the program call zkstop in a child process, which
// leaves this process running with its own state untouched; whatever a test sets before the stop
// therefore has to be undone here between cases.
class StartStop : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        // Taken before the folder changes, because TearDown must return to it.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        zkcmdl.reset();
        zkbopState.reset();
        zktlogFile.reset();
        zkdfroNames.reset();
        zkbas1.reset();
        zkssil(false);  // as the command line leaves it without "-los"
        bool found = false;
        FText<128> description;
        zkaprb(true, found, description);  // no floating-point flag left from earlier tests
    }
    void TearDown() override
    {
        MessageTest::TearDown();
        std::filesystem::current_path(previous_);
    }

    // Runs the stop in a child process whose terminal output goes to `terminalFile`.
    static void stopWithTerminalIn(const std::string& terminalFile, Status status)
    {
        // Mode "w" empties the file, so each case reads only its own output. The redirection takes
        // place in the child and does not move the terminal output of the test program.
        unitio::setTerminalOutput(std::fopen(terminalFile.c_str(), "w"));
        // This ends the child with the exit status under test; EXPECT_EXIT would fail if it
        // returned.
        zkstop(status);
    }
    std::string terminalFile() const { return dir.file("terminal.txt"); }

    std::filesystem::path previous_;
};

// --- The closing summary -------------------------------------------------------------------

struct StopCase {
    std::string status;
    int32_t warnings;
    int exitCode;
    // Entries of `shown` must be followed by a newline where they occur, while those of `notShown`
    // are fragments that may appear nowhere in the output.
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
};

TEST_F(StartStop, StopWritesTheSummaryAndSetsTheExitStatus)
{
    // An "E-" status exits with 1; an empty or "W-" one exits with 0, whatever the warning count.
    // The last warning is quoted only when the status itself is a warning, and without its prefix:
    // "W-Odd value seen" is shown as 'Odd value seen'. With an error and 3 warnings the count
    // appears but no last warning.
    const std::vector<StopCase> cases = {
        {"", 0, 0, {"  (The program has completed without error.)"}, {"warnings", "The last was"}},
        {"E-Broken record", 0, 1, {"  (The program terminated with an error.)"}, {"warnings"}},
        {"E-Broken record", 3, 1, {"  (There were         3 warnings.)"}, {"The last was"}},
        {"W-Odd value seen", 2, 0,
         {"  (The program has completed without error.)", "  (There were         2 warnings.)",
          "  (If you have a LOG file, search for '%%W' to see them.)", "  (The last was:", "   'Odd value seen')"},
         {}},
    };
    for (const StopCase& c : cases) {
        // "st" sets the warning count before the child starts, so that the stop finds it there.
        zkwrn("st", const_cast<int32_t&>(c.warnings));
        // The empty pattern accepts any error output; the text that matters goes to the file, read
        // once the child has ended.
        EXPECT_EXIT(stopWithTerminalIn(terminalFile(), Status(TextView(c.status))), ExitedWithCode(c.exitCode), "")
            << c.status;
        const std::string shown = readText(terminalFile());
        for (const std::string& line : c.shown) EXPECT_TRUE(contains(shown, line + "\n")) << line << "\n" << shown;
        for (const std::string& part : c.notShown) EXPECT_FALSE(contains(shown, part)) << part << "\n" << shown;
    }
}

TEST_F(StartStop, ArithmeticProblemsInWarningModeAreCountedAtTheEnd)
{
    struct Case {
        // The three counts reach three layouts: 3 is below the limit of 20 listed problems, 25 is
        // above it and adds the line about the first 20, and 12345 is printed in a wider field.
        int32_t count;
        std::vector<std::string> lines;
    };
    // With arithFatal off the counted problems only lead to a warning, so the exit status stays 0.
    zkbas1.arithFatal = false;
    for (const Case& c : {Case{3, {"  %%WARNING. There have been    3 arithmetic problems.",
                                   "  Search for \"arithmetic problem\" in your LOG file to see them."}},
                          Case{25, {"  %%WARNING. There have been   25 arithmetic problems.",
                                    "  Search for \"arithmetic problem\" in your LOG file",
                                    "   to see the first    20 of these."}},
                          Case{12345, {"  %%WARNING. There have been     12345 arithmetic problems."}}}) {
        zkbas1.arithCount = c.count;
        // Starting from no warnings, with an empty status, means the warning quoted at the end can
        // only come from the stop itself.
        int32_t none = 0;
        zkwrn("st", none);
        EXPECT_EXIT(stopWithTerminalIn(terminalFile(), Status()), ExitedWithCode(0), "");
        const std::string shown = readText(terminalFile());
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(shown, line + "\n")) << line << "\n" << shown;
        EXPECT_TRUE(contains(shown, "   'Have been arithmetic problems')\n")) << shown;
    }
}

TEST_F(StartStop, AProblemStillFlaggedAtTheEndIsReportedByItsMode)
{
    struct Case {
        // With `fatal` set, a flag still raised turns even an empty status into exit status 1;
        // otherwise the same flag gives a warning and exit status 0.
        bool fatal;
        std::string status;
        int exitCode;
        std::string heading;
        std::string last;  // the last warning, in warning mode
    };
    // An empty status ending with exit status 1 shows that fatal mode set an error.
    for (const Case& c : {Case{true, "", 1, " %% Have encountered the arithmetic problem:\n  division by zero\n",
                               ""},
                          Case{true, "E-Broken record", 1, " %% Have encountered the arithmetic problem:\n",
                               ""},
                          Case{false, "", 0, " %%WARNING. Have encountered the arithmetic problem:\n  division by zero\n",
                               "   'Arithmetic problem')"}}) {
        zkbas1.arithFatal = c.fatal;
        int32_t one = 1;
        zkwrn("st", one);  // so that a warning status is shown at the end
        // The flag is raised inside the child, so it is still set when zkstop looks and never
        // reaches this process, where it would disturb later cases.
        const auto stopAfterDivisionByZero = [&] {
            std::feraiseexcept(FE_DIVBYZERO);
            stopWithTerminalIn(terminalFile(), Status(TextView(c.status)));
        };
        EXPECT_EXIT(stopAfterDivisionByZero(), ExitedWithCode(c.exitCode), "");
        const std::string shown = readText(terminalFile());
        EXPECT_TRUE(contains(shown, c.heading)) << shown;
        // The fatal cases leave `last` empty, so they are checked by the closing line for an error
        // instead.
        if (c.fatal) {
            EXPECT_TRUE(contains(shown, "(The program terminated with an error.)")) << shown;
        } else {
            EXPECT_TRUE(contains(shown, c.last + "\n")) << shown;
        }
    }
}

TEST_F(StartStop, TheReportFileEndsWithTheStatus)
{
    struct Case {
        std::string status;
        std::vector<std::string> lastLines;
    };
    // A warning counts as ok in the Report file: "W-Careful" gives the same two lines as an empty
    // status. An error adds a third line with its full text, prefix included.
    for (const Case& c : {Case{"", {"[Result]", "Status = ok"}},
                          Case{"W-Careful", {"[Result]", "Status = ok"}},
                          Case{"E-Could not read the data", {"[Result]", "Status = error", "Error = E-Could not read the data"}}}) {
        const std::string report = dir.file("run.rpt");
        const int32_t unit = openTextFile(report);
        // This heading is written by the test; the stop adds only the status lines below it.
        ASSERT_EQ(unitio::writeLine(unit, "[Result]"), unitio::kOk);
        // Makes the open unit the Report file, which the child's stop then writes to.
        zksrpt(true, unit);
        EXPECT_EXIT(stopWithTerminalIn(terminalFile(), Status(TextView(c.status))),
                    ExitedWithCode(c.status[0] == 'E' ? 1 : 0), "");
        unitio::close(unit, true);
        // The whole file is compared, so an extra or repeated line would fail as well.
        EXPECT_EQ(linesOf(readText(report)), c.lastLines) << c.status;
    }
}

TEST_F(StartStop, TheLogEndsWithTheTimeOfTheEndAndSilentRunsShowNothing)
{
    struct Case {
        char state;
        bool silent;
        bool terminalShowsClosing;
    };
    // The closing summary reaches the terminal for both log states, 'b' and 'l'; only the silent
    // setting holds it back. The log receives it in all three cases.
    for (const Case& c : {Case{'b', false, true}, Case{'l', false, true}, Case{'l', true, false}}) {
        const std::string log = dir.file("run.log");
        const int32_t unit = openTextFile(log);
        zkslog(true, unit, c.state, errmes);
        zkssil(c.silent);
        EXPECT_EXIT(stopWithTerminalIn(terminalFile(), Status()), ExitedWithCode(0), "");
        unitio::close(unit, true);
        const std::string logText = readText(log);
        const std::string shown = readText(terminalFile());
        EXPECT_TRUE(contains(logText, "  (The program has completed without error.)\n")) << logText;
        // Only the start of the last line is compared, since the time after it differs from run to
        // run.
        EXPECT_EQ(lastLine(logText).rfind("This run ended at ", 0), 0u) << logText;
        EXPECT_EQ(contains(shown, "(The program has completed without error.)"), c.terminalShowsClosing) << shown;
        EXPECT_EQ(contains(shown, "(Output has also been written to log file"), !c.silent) << shown;
        // The log's unit is closed by now, so the setting is withdrawn before anything in this
        // process writes to it or the next case opens its own log.
        zkslog(false, 0, ' ', errmes);
    }
}

TEST_F(StartStop, ANominatedFileIsDeletedOnlyAtItsKindOfEnd)
{
    struct Case {
        TextView action;
        std::string status;
        bool deleted;
        std::string note;
    };
    // "so" deletes the file after an end without error and "se" after an error. A warning is not
    // an error: "se" with "W-Warned" keeps the file.
    for (const Case& c : {Case{"so", "", true, "(Ran ok so deleting specified file)"},
                          Case{"so", "E-Failed", false, ""},
                          Case{"se", "E-Failed", true, "(Ran with error so deleting specified file)"},
                          Case{"se", "W-Warned", false, ""}}) {
        const std::string file = dir.file("scratch.txt");
        const int32_t unit = openTextFile(file);
        bool set = true;
        int32_t u = unit;
        FText<512> name{TextView(file)};
        // The nomination is made here, before the child starts, and acted on only by the child's
        // stop.
        zkdfro(c.action, set, u, name, errmes);
        EXPECT_EXIT(stopWithTerminalIn(terminalFile(), Status(TextView(c.status))),
                    ExitedWithCode(c.status[0] == 'E' ? 1 : 0), "");
        // The child does the deleting, so the result is looked up on disk from this process.
        EXPECT_EQ(!std::filesystem::exists(file), c.deleted) << c.action.str() << " " << c.status;
        const std::string shown = readText(terminalFile());
        if (c.deleted) {
            EXPECT_TRUE(contains(shown, " " + c.note + "\n")) << shown;
            EXPECT_TRUE(contains(shown, " (Specified file is " + file + "\n")) << shown;
        }
        // This process still holds the file open and still has the nomination, in zkdfroNames and
        // in flags 20 and 22, because the stop ran elsewhere. All of it is cleared so that the
        // next case starts with none.
        unitio::closeAll();
        std::filesystem::remove(file);
        zkdfroNames.reset();
        zkrun.flag(20) = zkrun.flag(22) = 'n';
    }
}

// --- The temporary log -----------------------------------------------------------------------

TEST_F(StartStop, TheTemporaryLogIsCopiedIntoTheUsersLogAndDeleted)
{
    // Opens the temporary log in the current folder and makes it the active log, so that the zkto
    // line below is caught in it.
    zktlog("<test banner>", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_EQ(temporaryLogs(dir.path()), 1);
    // The doubled backslash passes a backslash and an "n" to zkto, which turns the pair into a new
    // line.
    zkto("\\n A line for the log   ", errmes);
    const std::string log = dir.file("user.log");
    const int32_t unit = openTextFile(log);
    // Copies what the temporary log has caught into the user's log, then deletes the temporary
    // file and sets its unit to 0.
    zkplog(unit, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(temporaryLogs(dir.path()), 0);
    EXPECT_EQ(zktlogFile.unit, 0);

    unitio::close(unit, true);
    const std::vector<std::string> lines = linesOf(readText(log));
    // Five heading lines, the first of them empty, and at least one line of caught output.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1].rfind(" This VORTANE log file was created at ", 0), 0u) << lines[1];
    // The last 15 characters are exactly the length of " by the program"; the time before them
    // varies and is not compared.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 15), " by the program");
    EXPECT_EQ(lines[2], "  <test banner>");
    EXPECT_EQ(lines[3], " which accesses some of the routines in the VORTANE software release");
    EXPECT_EQ(lines[4], "  <VORTANE  Release 9.0   April 2005>");
    EXPECT_EQ(lines.back(), "  A line for the log");  // trailing blanks dropped
    // The marker tells the copy where the temporary log ends and must not itself reach the user's
    // log.
    for (const std::string& line : lines) EXPECT_NE(line, "$$$XYXYXY$$$");
}

TEST_F(StartStop, ACopyThatNeverMeetsTheMarkerStopsAtTheEndOfTheFile)
{
    // A temporary log that keeps nothing written to it: the marker is never read back.
    zktlogFile.unit = openTextFile("/dev/null");
    // Sets by hand what zkplog demands: the temporary log's unit as the active log, in state 'b'.
    zkslog(true, zktlogFile.unit, 'b', errmes);
    zkplog(openTextFile(dir.file("user.log")), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--END OF FILE DURING READ");
    // Besides the status, the failure is explained on the terminal, with the routine that returned
    // it.
    const std::string shown = terminal.text();
    EXPECT_TRUE(contains(shown, "  **STOP since end of file reached during\n")) << shown;
    EXPECT_TRUE(contains(shown, "(ERROR RETURN FROM ROUTINE: ZKPLOG)")) << shown;
    zkslog(false, 0, ' ', errmes);
}

TEST_F(StartStop, EndingTheTemporaryLogDeletesItUnlessKept)
{
    // `keep` is also the number of files expected to remain. The deleting case has to come first,
    // since a file kept by an earlier pass would be counted in the later one.
    for (const int32_t keep : {0, 1}) {
        zktlog("<test banner>", errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        // Goes in as 1 for an open log and must come back as 0, whether or not the file is kept.
        int32_t open = 1;
        zktlg(open, keep, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(open, 0);
        EXPECT_EQ(temporaryLogs(dir.path()), keep);
        // A kept log stays active in state 'b'; after a deletion the log is off, 'n'.
        EXPECT_EQ(zkrun.flag(19), keep ? 'b' : 'n');
        // The kept log may still be open and active, so both are undone before the next pass.
        unitio::closeAll();
        zkslog(false, 0, ' ', errmes);
    }
}

TEST_F(StartStop, TheTemporaryLogMustBeTheActiveLog)
{
    zktlog("<test banner>", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The unit stays the same and only the state changes from 'b' to 'l', which is enough for both
    // zktlg and zkplog to refuse.
    zkslog(true, zktlogFile.unit, 'l', errmes);
    int32_t open = 1;
    zktlg(open, 0, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected TLOGCH");
    // Without this the second check could be met by the error left from the first.
    errmes.clear();
    zkplog(openTextFile(dir.file("user.log")), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected TLOGCH");
}

TEST_F(StartStop, ReleaseTextAndNumber)
{
    // The release text is exactly 35 characters long, so it fills the buffer and can be compared
    // untrimmed.
    FText<35> release;
    relinf(release);
    EXPECT_EQ(release.str(), "<VORTANE  Release 9.0   April 2005>");
    EXPECT_EQ(zkruni(runint::kRelease), 90000);
}

TEST_F(StartStop, StartUpSetsTheRunSettingsAndReadsTheCommandLine)
{
    // Takes the place of the real command line. "-cmf" uses the name after it, which leaves
    // "-steps=2" as the one extra option counted below.
    zkcmdl.platformArgs = {"-cmf", "sim.cmf", "-steps=2"};
    zkstrt("<test banner>", false, "YQPROG", 34000, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    int32_t version = 0;
    zkpvi(version);
    EXPECT_EQ(version, 34000);
    FText<8> kind;
    zkprn(kind);
    EXPECT_EQ(kind.trimmedStr(), "YQPROG");
    // Day 366 is allowed for the last day of a leap year.
    EXPECT_GE(zkruni(runint::kStartDayNumber), 1);
    EXPECT_LE(zkruni(runint::kStartDayNumber), 366);
    EXPECT_GE(zkruni(runint::kStartYear), 2000);
    EXPECT_EQ(zkrun.flag(19), 'b');  // the temporary log catches the output
    EXPECT_EQ(temporaryLogs(dir.path()), 1);
    EXPECT_TRUE(zkcmdl.cmfGiven);
    EXPECT_EQ(zkcmdl.extraCount, 1);
    EXPECT_TRUE(zkbas1.currentDirFound);
    EXPECT_TRUE(contains(terminal.text(), " <test banner>\n"));
}

// The floor asks the folders above it through its slots: a run's start with a required one
// empty fails with the internal error naming it, before the run does anything, while an
// optional one may stay empty; a call through an empty slot is a fault, never a call that
// does nothing.
TEST_F(StartStop, AStartWithAnEmptyRequiredSlotFailsNamingIt)
{
    zkcmdl.platformArgs = {"-cmf", "sim.cmf"};
    for (SlotState* slot : foundationSlots().all()) {
        SCOPED_TRACE(slot->name());
        // All slots are filled again before one is emptied, so each pass has exactly one empty
        // slot and the error can only concern that one.
        fillFoundationSlots();
        slot->empty();
        Status status;
        // An optional slot needs just the check. A start that succeeds would open a temporary log
        // and upset the count of 0 expected for the slots still to come.
        if (!slot->required()) {
            checkFoundationSlots(status);
            EXPECT_FALSE(status.failed()) << status.str() << terminal.text();
            continue;
        }
        zkstrt("<test banner>", false, "YQPROG", 34000, status);
        EXPECT_EQ(status.trimmedStr(), "E-Foundation slot not filled");
        EXPECT_TRUE(contains(terminal.text(), "slot '" + std::string(slot->name()) + "' was not filled")) << terminal.text();
        EXPECT_EQ(temporaryLogs(dir.path()), 0);
    }
    // With all slots filled the same start succeeds, which ties the failures above to the empty
    // slot alone.
    fillFoundationSlots();
    zkstrt("<test banner>", false, "YQPROG", 34000, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
}

TEST_F(StartStop, ACallThroughAnEmptySlotIsAFault)
{
    // zkhop makes its call through this slot, so emptying it is enough to provoke the fault.
    foundationSlots().zkibop.empty();
    FText<8> reply;
    // The fault arrives as an exception and not as an error in errmes, so a caller that looks only
    // at the status would not catch it.
    EXPECT_THROW(zkhop("log", reply, errmes), std::logic_error);
    // The slots are shared by the whole program and must be filled again for the call below and
    // for later tests.
    fillFoundationSlots();
    zkhop("log", reply, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
}

TEST_F(StartStop, RandomDrawsLieBetweenTheirBounds)
{
    zksrnd(0, true, errmes);
    for (int i = 0; i < 1000; ++i) {
        // The bounds are given with the larger one first, so the draw must accept them in either
        // order; both ends count as inside.
        const float x = zkrand(2.0f, -3.0f);
        EXPECT_GE(x, -3.0f);
        EXPECT_LE(x, 2.0f);
    }
}

// --- The program, up to the end of the run set-up ---------------------------------------------

TEST(Program, ARunWithoutOptionsEndsWellAndLeavesNoTemporaryLog)
{
    TempDir dir;
    testing_support::writeSmallModelData(dir.path().string());
    // Runs the real program with no options in the folder holding the model data, feeding it the
    // answers it would otherwise ask for.
    const auto run = runProgram({}, dir.path().string(), kMenuAndMethod);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, " <VASK.for 13-FEB-2008 (a FRIND-generated program)>\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "  (The program has completed without error.)\n")) << run.output;
    EXPECT_EQ(temporaryLogs(dir.path()), 0);
}

// The temporary logs of 99 killed runs (and of a hundredth) do not stop the next run.
TEST(Program, TemporaryLogsLeftByKilledRunsDoNotStopARun)
{
    // The first pass takes all 99 numbered names and leaves zkxxx.log free; the second takes that
    // one too, so the run has to find a name beyond these hundred.
    for (const bool zkxxxTaken : {false, true}) {
        TempDir dir;
        for (int k = 1; k <= 99; ++k) {
            std::string stem = "zkxxx";
            const std::string digits = std::to_string(k);
            // The number overwrites the end of the five-letter stem: 7 gives zkxx7 and 42 gives
            // zkx42.
            stem.replace(5 - digits.size(), digits.size(), digits);
            testing_support::writeText(dir.file(stem + ".log"), "left\n");
        }
        if (zkxxxTaken) testing_support::writeText(dir.file("zkxxx.log"), "left\n");
        testing_support::writeSmallModelData(dir.path().string());
        const auto run = runProgram({}, dir.path().string(), kMenuAndMethod);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(contains(run.output, "  (The program has completed without error.)\n")) << run.output;
        // No message with an error prefix may appear, even from an attempt that the run got over.
        EXPECT_FALSE(contains(run.output, "E-")) << run.output;
        EXPECT_EQ(temporaryLogs(dir.path()), zkxxxTaken ? 100 : 99);  // its own is gone
        // The logs left behind must be neither reused nor overwritten.
        EXPECT_EQ(readText(dir.file("zkx99.log")), "left\n");
    }
}

// A start-up that fails (here: the run's folder is gone, so no temporary log can be
// opened) stops with its own error alone.
TEST(Program, AFailedStartUpStopsWithItsOwnErrorOnly)
{
    TempDir dir;
    const std::string folder = dir.file("gone");
    std::filesystem::create_directory(folder);
    // The shell enters the folder, removes it and starts the program there, so the program's
    // current folder no longer exists and no file can be created in it. Doing this in a shell
    // leaves the test's own folder alone, and 2>&1 brings error output into the pipe.
    std::string command = "cd '" + folder + "' && rmdir '" + folder + "' && '" + std::string(VASK_SETUP_PROGRAM) + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buffer[4096];
    // Reading to the end before pclose keeps the program from blocking on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
    const int status = pclose(p);
    // pclose returns a wait status, from which the exit status must be extracted.
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_TRUE(contains(output, "(E-Unable to open temporary log file)")) << output;
    // The closing steps must not add complaints of their own about settings the broken start-up
    // never made.
    EXPECT_FALSE(contains(output, "ZKSIL")) << output;
    EXPECT_FALSE(contains(output, "Unexpected Report info")) << output;
}

TEST(Program, TheLogOptionsSendTheWholeOutputToTheLog)
{
    struct Case {
        std::string key;
        bool terminalShowsBanner;
        bool terminalShowsClosing;
    };
    // "-log" shows everything on the terminal as well, "-lon" shows the closing but not the
    // banner, and "-los" shows nothing. The log file has to be complete in all three.
    for (const Case& c : {Case{"-log", true, true}, Case{"-lon", false, true}, Case{"-los", false, false}}) {
        TempDir dir;
        testing_support::writeSmallModelData(dir.path().string());
        const auto run = runProgram({c.key, "run.log"}, dir.path().string(), kMenuAndMethod);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string log = readText(dir.file("run.log"));
        // The heading is the second line because the log begins with an empty one.
        EXPECT_EQ(linesOf(log).at(1).rfind(" This VORTANE log file was created at ", 0), 0u) << log;
        EXPECT_TRUE(contains(log, " <VASK.for 13-FEB-2008 (a FRIND-generated program)>\n")) << log;
        EXPECT_TRUE(contains(log, "Full path name of running EXE is: ")) << log;
        EXPECT_TRUE(contains(log, "  (The program has completed without error.)\n")) << log;
        EXPECT_EQ(lastLine(log).rfind("This run ended at ", 0), 0u) << log;
        EXPECT_EQ(contains(run.output, "<VASK.for 13-FEB-2008"), c.terminalShowsBanner) << c.key << run.output;
        EXPECT_EQ(contains(run.output, "(The program has completed without error.)"), c.terminalShowsClosing)
            << c.key << run.output;
        EXPECT_EQ(contains(run.output, "(Output has also been written to log file 'run.log'.)"),
                  c.terminalShowsClosing)
            << c.key << run.output;
        // Stronger than the three checks above: no output of any kind may appear.
        if (c.key == "-los") {
            EXPECT_EQ(run.output, "");
        }
        EXPECT_EQ(temporaryLogs(dir.path()), 0) << c.key;
    }
}

TEST(Program, ALogNamedOnTheCommandLineThatCannotBeOpenedEndsTheRun)
{
    // The folder in the log's name does not exist, so opening the file must fail for each option.
    for (const char* key : {"-log", "-lon", "-los"}) {
        TempDir dir;
        const auto run = runProgram({key, "no-such-folder/run.log"}, dir.path().string());
        EXPECT_EQ(run.status, 1) << key << run.output;
        // For "-los" the test relies on the exit status alone and expects nothing of the output.
        if (std::string(key) != "-los") {
            EXPECT_TRUE(contains(run.output, "(E-Unable to open log file)")) << run.output;
        }
    }
}

TEST(Program, ALogNamedAfterTheStoredInputFile)
{
    TempDir dir;
    testing_support::writeSmallModelData(dir.path().string());
    // The stored input holds the same answers as a typed run, after a first line "bat". No typed
    // answers are passed to this run, so it depends on the file alone.
    const std::string answers = std::string("bat\n") + kMenuAndMethod;
    testing_support::writeText(dir.file("a.sti"), answers);
    const auto run = runProgram({"-sti", "a.sti", "-log", "%sti"}, dir.path().string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "Taking inputs from a Stored-input file")) << run.output;
    // "%sti" is replaced by the stored-input file's name without its extension, so a.sti leads to
    // a.log.
    EXPECT_EQ(lastLine(readText(dir.file("a.log"))).rfind("This run ended at ", 0), 0u);
    // The input file must come through the run unchanged, although the log's name is derived from
    // it.
    EXPECT_EQ(readText(dir.file("a.sti")), answers);
}

TEST(Program, AMissingStoredInputFileEndsTheRun)
{
    TempDir dir;
    const auto run = runProgram({"-sti", "missing.sti"}, dir.path().string());
    EXPECT_EQ(run.status, 1) << run.output;
    // The missing file is found during start-up, as the routine named in the next check shows, so
    // no data files or answers are needed here.
    EXPECT_TRUE(contains(run.output, "(E-Unexpected input in non-recovery mode)")) << run.output;
    EXPECT_TRUE(contains(run.output, "(ERROR RETURN FROM ROUTINE: ZKSTRT)")) << run.output;
}

}  // namespace

}  // namespace startstop_test
