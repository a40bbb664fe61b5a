// The error trace, the check that passes a callee's fault on and the fault found here, the
// standard reporters and their status texts, the internal-error notice, the warning
// counter and the internal checks with their composed status.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "fileio/unitio.h"
#include "message_fixture.h"

namespace errtrace_test {

namespace {

using Lines = std::vector<std::string>;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string::npos; }

// Three operations deep: the innermost detects the fault, the two callers pass it on.
void innermost(Status& errmes)
{
    errmes = "E-Something broke";
    // Where the fault is found, peretm writes a blank line, the routine name and the status. The
    // status must be set before the call, since it is printed from there. The blank in "INNER " is
    // kept in the trace.
    peretm("INNER ", errmes);
}
void middle(Status& errmes)
{
    innermost(errmes);
    // A caller passing a fault on adds just its own name through peret, so the status text appears
    // once in the trace, under the routine that found it.
    if (errmes.failed()) return peret("MIDDLE");
}
void outermost(Status& errmes)
{
    middle(errmes);
    if (errmes.failed()) return peret("OUTER");
}

TEST_F(MessageTest, TraceShowsTheChainFromTheFaultToTheTop)
{
    outermost(errmes);
    // The trace reads upwards through the calls: the finder first, then each caller as it returns.
    EXPECT_EQ(terminalLines(), (Lines{"  ", "   (ERROR RETURN FROM ROUTINE: INNER )", "   (E-Something broke)",
                                      "   (ERROR RETURN FROM ROUTINE: MIDDLE)", "   (ERROR RETURN FROM ROUTINE: OUTER)"}));
}

// Only a fault ('E', in capitals) is passed on, with one trace line and the status kept; a
// warning, a success or a lower-case letter is no fault and writes nothing.
TEST_F(MessageTest, FailedPassesOnOnlyAFaultWithOneTraceLine)
{
    struct Case {
        std::string_view status;
        bool fault;
    };
    const Case cases[] = {{"E-Something broke", true}, {"E", true},      {"W-Only a warning", false},
                          {"", false},                 {"Done", false}, {"e-lower case", false}};
    for (const Case& c : cases) {
        Status status = TextView(c.status);
        // The terminal text keeps growing during a test, so the mark limits the comparison to what
        // this case writes.
        const std::size_t mark = terminal.text().size();
        EXPECT_EQ(failed("CALLER", status), c.fault) << c.status;
        // The check must leave the status as it was, so that callers further up still see the
        // first fault.
        EXPECT_EQ(status.trimmedStr(), c.status);
        EXPECT_EQ(terminalSince(mark), c.fault ? "   (ERROR RETURN FROM ROUTINE: CALLER)\n" : "") << c.status;
    }
}

// A fault found here replaces whatever the status held, writes the first trace line with
// the status, and the internal-error notice only for an internal fault.
TEST_F(MessageTest, FailSetsTheStatusAndTheFirstTraceLineWithTheNoticeOfAnInternalFault)
{
    for (const fault::Kind kind : {fault::plain, fault::damaged, fault::internal}) {
        // Starts with a warning to show that fail overwrites the status rather than keeping the
        // earlier text.
        Status status = "W-An earlier warning";
        const std::size_t mark = terminal.text().size();
        fault::fail("FINDER", "E-Found here", status, kind);
        EXPECT_EQ(status.trimmedStr(), "E-Found here");
        const std::string out = terminalSince(mark);
        // The notice is expected for the internal kind alone; plain and damaged faults give the
        // trace lines without it.
        EXPECT_EQ(contains(out, "A fatal error has occurred while running this program."), kind == fault::internal);
        EXPECT_TRUE(contains(out, "   (ERROR RETURN FROM ROUTINE: FINDER)\n   (E-Found here)\n")) << out;
    }
}

TEST_F(MessageTest, TraceLinesKeepTheNameWidthAndAtLeastTheStatusLetter)
{
    // The shortest possible fault: its trace line still shows the letter, as "(E)".
    Status letterOnly = "E";
    peretm("ZKTO  ", letterOnly);
    // The fixed text takes 32 characters, so a name of 60 makes a line of 92. The line is replaced
    // by a notice, not cut.
    peret(std::string(60, 'N'));  // too long for the 79-character line
    Status fault = "E-Lost fault";
    peretm(std::string(60, 'M'), fault);  // the notice replaces the rest of the trace
    // The blank line of the second peretm call is already out when its name turns out too long.
    // Neither that name nor "E-Lost fault" is printed.
    EXPECT_EQ(terminalLines(), (Lines{"  ", "   (ERROR RETURN FROM ROUTINE: ZKTO  )", "   (E)",
                                      "  **ERROR during internal write in PERET.", "  ",
                                      "  **ERROR during internal write in PERETM."}));
}

TEST_F(MessageTest, ReportersWriteTheirMessageAndSetTheirStatus)
{
    struct Case {
        std::string_view name;
        // The reporters take different arguments, so each case wraps its call in a lambda without
        // captures, which converts to this plain function pointer.
        void (*report)(Status&);
        std::string_view message;
        std::string_view status;
    };
    // The unit numbers 60 to 63 only have to turn up in the message text; these cases open no
    // unit. The status texts are compared in full, so their uneven spelling and dashes are part of
    // what is checked.
    const Case cases[] = {
        {"zkaerr", [](Status& s) { zkaerr(12, s); }, " %% Unable to allocate sufficient memory.", "E-Insufficient memory"},
        {"zkderr", [](Status& s) { zkderr(3, s); }, " %% Error deallocating memory.", "E-Deallocation error"},
        {"zkrerr", [](Status& s) { zkrerr(60, 5, s); }, "  **STOP since error during read from unit number 60.",
         "E-Read error"},
        {"zkwerr", [](Status& s) { zkwerr(61, 7, s); }, "  Is the disk full?", "E-WRITE ERROR"},
        {"zkeofe", [](Status& s) { zkeofe(62, s); }, "    a read statement from unit number 62.",
         "E--END OF FILE DURING READ"},
        {"zkiwer", [](Status& s) { zkiwer(9, s); }, "  ** ERROR during internal write.", "E-Internal write error"},
        {"zkefer", [](Status& s) { zkefer(63, 4, s); }, "  **STOP since error putting ENDFILE record on unit number 63.",
         "E-ENDFILE error"},
    };
    for (const Case& c : cases) {
        const std::size_t mark = terminal.text().size();
        Status status;
        c.report(status);
        EXPECT_EQ(status.trimmedStr(), c.status) << c.name;
        EXPECT_TRUE(contains(terminalSince(mark), c.message)) << c.name << "\n" << terminalSince(mark);
    }
    Status earlier = "E-Earlier fault";
    zkefer(63, 4, earlier);  // keeps the first fault
    EXPECT_EQ(earlier.trimmedStr(), "E-Earlier fault");
    Status rerr;
    // With a code the unit layer knows, the report must also carry that layer's own wording, which
    // is fetched through iostatMessage so that the test does not repeat it.
    zkrerr(64, unitio::kReadFailed, rerr);  // the platform's text follows under its heading
    EXPECT_TRUE(contains(terminal.text(), "%% Kirro error message is:"));
    EXPECT_TRUE(contains(terminal.text(), unitio::iostatMessage(unitio::kReadFailed)));
}

TEST_F(MessageTest, WriteErrorMarksTheRunFlag)
{
    zkwerr(61, 7, errmes);
    // Besides its message and status, a write error leaves a mark in the run's flags, which
    // outlasts the status variable of the caller.
    EXPECT_EQ(zkrun.flag(25), 'y');
}

TEST_F(MessageTest, ParameterAndNotCalledReportsWriteTheNotice)
{
    // The first number is the least value needed and the second the current one. Equal values
    // pass, without a status or any output.
    incpar(100, 100, "MMNZ", errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_TRUE(terminal.text().empty());

    incpar(100, 40, "MMNZ", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Parameter value problem");
    std::string out = terminal.text();
    EXPECT_TRUE(contains(out, " (Parameter problem with 'MMNZ'.)"));
    EXPECT_TRUE(contains(out, " (Current value is 40 but should be at least 100.)"));
    EXPECT_TRUE(contains(out, "A fatal error has occurred while running this program."));
    EXPECT_TRUE(contains(out, "(ERROR RETURN FROM ROUTINE: INCPAR)"));

    Status ncal;
    zkncal("YQSIM", ncal);
    EXPECT_EQ(ncal.trimmedStr(), "E-Routine should not be called");
    out = terminal.text();
    EXPECT_TRUE(contains(out, " Subroutine 'YQSIM' should not be called in this setting."));
    EXPECT_TRUE(contains(out, "(ERROR RETURN FROM ROUTINE: ZKNCAL)"));
}

TEST_F(MessageTest, NoticeGoesToTheTerminalOrTheGivenUnit)
{
    const std::string name = dir.file("notice.txt");
    const int32_t unit = openTextFile(name);
    // A unit number sends the notice to that file and leaves the terminal empty, while 0 further
    // down sends it to the terminal.
    zkpger(unit);
    EXPECT_TRUE(terminal.text().empty());
    const Lines lines = fileLines(unit, name);
    // Must stop the test on failure, because the lines below index from both ends and a short file
    // would be read out of bounds.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1], "   " + std::string(56, '%'));
    EXPECT_EQ(lines[2], "   A fatal error has occurred while running this program.");
    EXPECT_EQ(lines[lines.size() - 2], "   " + std::string(56, '%'));
    zkpger(0);
    EXPECT_TRUE(contains(terminal.text(), "  (Ideally ZIP them into a single ZIP file now.)"));
}

TEST_F(MessageTest, UnitDescriptionAndPlatformTextOnlyWhenThereIsOne)
{
    const int32_t described = openTextFile(dir.file("d.txt"), "LOGFIL");
    const int32_t plain = openTextFile(dir.file("p.txt"));
    zktun(described);
    zktun(plain);
    zktios(0);
    // One line from three calls: the unit opened without a description and the code 0 must both
    // stay silent.
    EXPECT_EQ(terminalLines(), Lines{"   [Unit is LOGFIL]"});
}

// /dev/full refuses every write with "no space": the report names the file and the reason.
TEST_F(MessageTest, AWriteThatFindsNoRoomNamesTheFileAndTheSystemsReason)
{
    if (!unitio::fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    unitio::OpenOptions options;
    options.disposition = unitio::Disposition::New;
    ASSERT_EQ(unitio::open(61, "/dev/full", options), unitio::kOk);
    // The write succeeds because the line only reaches the buffer. The device refuses it once the
    // buffer is written out, so the fault surfaces in a later call.
    ASSERT_EQ(unitio::writeLine(61, "held in the buffer"), unitio::kOk);
    Status errmes;
    zkrew(61, errmes);  // the buffer goes out first, and finds no room
    EXPECT_EQ(errmes.trimmedStr(), "E-ERROR REWINDING FILE");
    const std::string line = " %% There is no room left to write the file '/dev/full': No space left on device.\n";
    EXPECT_TRUE(contains(terminal.text(), line)) << terminal.text();
    // The reason is told once: a later failure without one adds none.
    const std::size_t mark = terminal.text().size();
    // The failure reported here is of another kind. If the earlier reason were still held, it
    // would be told again for a call it has nothing to do with.
    zktios(unitio::kPositionFailed);
    EXPECT_FALSE(contains(terminalSince(mark), "no room")) << terminalSince(mark);
    unitio::close(61, true);
}

// A failed write fails the run however its caller took it: let pass, or reported and then
// set aside. The status is set only where it is no error yet.
TEST_F(MessageTest, AFailedWriteFailsTheRunWhereverItsCallerLetItPass)
{
    if (!unitio::fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Status errmes;
    // Has to run before the failing write below, as the calls after it expect that failure to be
    // remembered.
    failAfterFailedWrite(errmes);
    EXPECT_TRUE(errmes.ok()) << "no write has failed yet";
    unitio::OpenOptions options;
    options.disposition = unitio::Disposition::New;
    ASSERT_EQ(unitio::open(62, "/dev/full", options), unitio::kOk);
    ASSERT_EQ(unitio::writeLine(62, "held in the buffer"), unitio::kOk);
    // The result is checked here but no reporter is called, which stands for a caller that ignores
    // the failure.
    EXPECT_EQ(unitio::flush(62), unitio::kWriteFailed);  // let pass
    const std::string line = " %% There is no room left to write the file '/dev/full': No space left on device.\n";
    // The first round meets the failure unreported. The second reports it through zktios before
    // the mark, so the line found after the mark must come from failAfterFailedWrite itself, even
    // though the first round already left no failure pending.
    for (const bool reported : {false, true}) {
        SCOPED_TRACE(reported);
        if (reported) zktios(unitio::kWriteFailed);
        const std::size_t mark = terminal.text().size();
        // Cleared for each round, since a status that is already an error would be kept and hide
        // whether this call sets one.
        errmes.clear();
        failAfterFailedWrite(errmes);
        EXPECT_EQ(errmes.trimmedStr(), "E-WRITE ERROR");
        EXPECT_TRUE(contains(terminalSince(mark), line)) << terminalSince(mark);
        EXPECT_FALSE(unitio::osFailurePending());
    }
    // An error that is already there wins, so the cause reported first is not lost behind the
    // write error.
    errmes = "E-First fault";
    failAfterFailedWrite(errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-First fault");
}

TEST_F(MessageTest, WarningCounterSetsAddsAndReturns)
{
    int32_t n = 5;
    // "st" sets the counter to 5, "in" adds 2, and "hm" returns the 7 in its argument. Had the
    // unknown "xx" added its 100, the result would be 107.
    zkwrn("st", n);
    n = 2;
    zkwrn("in", n);
    n = 100;
    zkwrn("xx", n);  // does nothing
    int32_t count = -1;
    zkwrn("hm", count);
    EXPECT_EQ(count, 7);
}

TEST_F(MessageTest, ChecksComposeTheirStatusFromTheErrorCode)
{
    // The limit itself is allowed: 5 is not greater than 5. Checks that hold leave the status
    // alone and write nothing, so several can share one status.
    tstlei(5, 5, "E 1 110", errmes);
    tsteqi(4, 4, "E 2 200", errmes);
    tsteqc("ab", "ab", "E 3 300", errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_TRUE(terminal.text().empty());

    // The code "E 1 110" is split at its blanks into type 1 and position 110. A code without
    // blanks, like "E12" below, gives a type only.
    tstlei(6, 5, "E 1 110", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 1  POSITION: 110");
    EXPECT_TRUE(contains(terminal.text(), " One integer with value 6  should not have been greater than 5."));

    Status eq;
    tsteqi(3, 4, "E12", eq);
    EXPECT_EQ(eq.trimmedStr(), "E- TYPE:12");
    EXPECT_TRUE(contains(terminal.text(), "  Their values are 3 and 4."));

    Status texts;
    tsteqc("abc", "abd", "E 9 1", texts);
    EXPECT_EQ(texts.trimmedStr(), "E--TYPE: 9  POSITION: 1");
    EXPECT_TRUE(contains(terminal.text(), "  Their values are 'abc' and 'abd'."));
}

TEST_F(MessageTest, FaultyErrorCodeWarnsAndMarksOnlyTheFirstLetter)
{
    Status status = "W-Earlier warning";
    // The code starts with X, not E, so no status can be composed from it. The failed check still
    // has to stop the run: the W becomes an E and the rest of the old text stays.
    tsteqi(1, 2, "X 1 10", status);
    EXPECT_EQ(status.trimmedStr(), "E-Earlier warning");
    EXPECT_TRUE(contains(terminal.text(), " %%WARNING in subroutine 'TSTEQI'"));
    EXPECT_TRUE(contains(terminal.text(), "  ERRVAL is 'X 1 10'."));
    // The faulty code also counts as a warning, so the counter goes from 0 to 1.
    int32_t count = 0;
    zkwrn("hm", count);
    EXPECT_EQ(count, 1);
}

TEST_F(MessageTest, TextCheckWarnsAboutUnequalLengths)
{
    // The texts compare equal once the shorter is padded with blanks, so the check holds, but the
    // lengths 2 and 4 are worth a warning.
    tsteqc("ab", "ab  ", "E 1 1", errmes);  // equal when padded
    EXPECT_EQ(errmes.trimmedStr(), "W-Warning in TSTEQC");
    EXPECT_TRUE(contains(terminal.text(), "  Unequal lengths 2 and 4."));
    Status fatal = "E-Kept";
    // A warning must not replace a fault, or the callers' checks for a leading E would miss it.
    tsteqc("ab", "ab  ", "E 1 1", fatal);
    EXPECT_EQ(fatal.trimmedStr(), "E-Kept");
}

TEST(ComposedStatus, CopiesTheCodeIntoTypeAndPosition)
{
    struct Case {
        std::string_view errval;
        std::string_view status;
    };
    // From the shortest code to one that is too long: in the last case the position keeps 48
    // digits after the 22 characters in front of it, which makes a status of 70 characters, and
    // the rest is dropped without a fault.
    const Case cases[] = {
        {"E", "E"},
        {"E7", "E- TYPE:7"},
        {"E12", "E- TYPE:12"},
        {"E 1 110", "E--TYPE: 1  POSITION: 110"},
        {"E 2 3456789012345678901234567890123456789012345678901234567890123456789",
         "E--TYPE: 2  POSITION: 345678901234567890123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        // Holds other text beforehand to show that the composed status replaces all of it, even
        // when the result is the single letter E.
        Status status = "W-old text";
        dcdev(c.errval, status);
        EXPECT_EQ(status.trimmedStr(), c.status);
    }
}

TEST_F(MessageTest, LogFileLineGoesToAnOpenReportFile)
{
    const std::string reportName = dir.file("run.rpt");
    const std::string logName = dir.file("run.log");
    int32_t report = openTextFile(reportName);
    zkunit("w612", report, errmes);  // as wide as the program makes its Report file
    const int32_t log = openTextFile(logName);
    zklfrp(errmes);  // no Report file: nothing
    zksrpt(true, report);
    // The report file is known by now but the log is not, so there is still no name to write.
    zklfrp(errmes);  // no log: nothing
    zkslog(true, log, 'l', errmes);
    zklfrp(errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // Exactly one line, although zklfrp ran three times: the two calls made before both files were
    // set left no trace in the report.
    EXPECT_EQ(fileLines(report, reportName), Lines{"Log file = " + logName});
}

}  // namespace

}  // namespace errtrace_test
