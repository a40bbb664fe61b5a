// Closing and positioning files on units, the connection test, the nominated files and
// the Report-file line, in normal running and in the tolerant mode of a stopping run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/closing.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "support/support.h"
#include "support/terminal_capture.h"

namespace closing_test {

using testing_support::TempDir;
using unitio::Disposition;
using unitio::Form;

namespace {

// Gives a test fresh run flags, an empty unit table, no nominated files and a directory of its
// own. Unit numbers are therefore predictable: the first one handed out is 51, which some expected
// messages rely on.
class Closing : public ::testing::Test {
protected:
    void SetUp() override
    {
        zkrun.reset();
        zkruni.reset();
        zkuni2Table.reset();
        zkdfroNames.reset();
        int32_t unused = 0;
        FText<6> blank;
        // The unit table must be begun before zkunit hands out numbers; the number and the blank
        // text only fill the argument list.
        zkuni2("begin", unused, blank, errmes);
    }
    // Runs before the members are destroyed, so no unit still holds a file in dir when that object
    // goes away.
    void TearDown() override { unitio::closeAll(); }

    // A unit from the table with `name` opened on it.
    int32_t openUnit(const std::string& name, Form form, Disposition disposition = Disposition::New)
    {
        int32_t unit = 0;
        // A status of its own leaves errmes as the test set it.
        Status s;
        zkunit("new", unit, s);
        EXPECT_TRUE(s.ok());
        unitio::OpenOptions o;
        o.form = form;
        o.disposition = disposition;
        // Direct files need a fixed record length, here 8; the other forms pass 0.
        o.recordLength = form == Form::Direct ? 8 : 0;
        EXPECT_EQ(unitio::open(unit, name, o), unitio::kOk);
        return unit;
    }
    // Writes the contents first and then opens the file as an existing one, so reading starts at
    // the first line.
    int32_t textFile(const std::string& file, const std::string& contents)
    {
        testing_support::writeText(dir.file(file), contents);
        return openUnit(dir.file(file), Form::Formatted, Disposition::Old);
    }
    std::string readNext(int32_t unit)
    {
        std::string line;
        // EXPECT rather than ASSERT, since the ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_EQ(unitio::readLine(unit, line), unitio::kOk);
        return line;
    }
    // Searches everything captured since the test began, so text from an earlier step of the same
    // test matches too.
    bool has(const std::string& text) const { return terminal.text().find(text) != std::string::npos; }

    TempDir dir;
    Status errmes;
    TerminalCapture terminal;
};

const char* const kNotice = "A fatal error has occurred";

}  // namespace

TEST_F(Closing, ClfileKeepsOrDeletes)
{
    for (std::string_view status : {"keep", "delete"}) {
        const int32_t unit = textFile("a.txt", "x\n");
        clfile(unit, status, errmes);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_FALSE(unitio::isConnected(unit));
        EXPECT_EQ(unitio::fileExists(dir.file("a.txt")), status == "keep");
        // Hands the number back to the table before the next pass takes one. zkunit takes its unit
        // by reference, so the constant goes in through a copy.
        int32_t end = unit;
        zkunit("end", end, errmes);
    }
}

TEST_F(Closing, ClfileStatusMustBeLowerCaseUnlessTheRunIsStopping)
{
    const int32_t unit = textFile("a.txt", "x\n");
    clfile(unit, "KEEP", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected status");
    EXPECT_TRUE(has(" Status must be lowercase 'keep' or 'delete'"));
    EXPECT_TRUE(has(kNotice));
    // The refusal leaves the file connected, which lets the second half close the same unit.
    EXPECT_TRUE(unitio::isConnected(unit));

    errmes.clear();
    // From here the run counts as stopping. The same "KEEP" is then replaced by 'keep' with a
    // note, and the close goes through without an error.
    zksstp(true);
    clfile(unit, "KEEP", errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_TRUE(has("  status set to 'keep' for file in fatal error situation.)"));
    EXPECT_FALSE(unitio::isConnected(unit));
    EXPECT_TRUE(unitio::fileExists(dir.file("a.txt")));
}

TEST_F(Closing, ATemporaryCopyIsDeletedEvenWhenKept)
{
    int32_t unit = textFile("copy.tmg", "converted\n");
    // Marks the unit as holding a temporary copy; the mark outweighs the "keep" passed to clfile
    // below.
    zkuni2("tempcopy", unit, FText<6>(), errmes);
    ASSERT_TRUE(errmes.ok());
    clfile(unit, "keep", errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_FALSE(unitio::fileExists(dir.file("copy.tmg")));
    FText<6> letter;
    zkuni2("tempc?", unit, letter, errmes);
    // Were the mark to outlast the close, the next file opened on this number would be deleted at
    // a "keep" as well.
    EXPECT_EQ(letter[0], 'n');  // marked "nottempc" after the close
}

TEST_F(Closing, ClseqOnAUnitWithNoFile)
{
    // Unit 60 was neither handed out nor opened, and the run is not stopping, so this is a full
    // error with notice and trace.
    clseq(60, "keep", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-No file connected to unit");
    EXPECT_TRUE(has(" [ %% There is no file connected to unit     60]"));
    EXPECT_TRUE(has(kNotice));
    EXPECT_TRUE(has("(ERROR RETURN FROM ROUTINE: CLSEQ"));

    // While stopping, a unit handed out whose file never opened: the bracketed note only.
    TerminalCapture stopping;
    // The status still holds the error from the first half and has to be cleared, or the ok
    // expected below could not hold.
    errmes.clear();
    zksstp(true);
    int32_t unit = 0;
    zkunit("new", unit, errmes);
    clseq(unit, "keep", errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // Read from the second capture: the first already holds an "ERROR RETURN" line, which would
    // defeat the check that no error is shown here.
    const std::string out = stopping.text();
    EXPECT_NE(out.find(" [ZKFLATUN. %% There is no file connected to unit     51]"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

TEST_F(Closing, ClseqClosesAfterAnEarlierErrorAndKeepsIt)
{
    const int32_t unit = textFile("a.txt", "one\n");
    readNext(unit);
    // An error already in the status must not stop the close, or the file would stay open. The
    // file is deleted, the first error stays and no trace line is added.
    errmes = "E-First fault";
    clseq(unit, "delete", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-First fault");
    EXPECT_FALSE(unitio::isConnected(unit));
    EXPECT_FALSE(unitio::fileExists(dir.file("a.txt")));
    EXPECT_FALSE(has("ERROR RETURN"));
}

// /dev/full takes no byte: the rewind that writes out the buffer fails, and the unit is
// closed all the same, so that no file stays connected to a unit its caller gives up.
TEST_F(Closing, ClseqClosesAUnitWhoseRewindFailed)
{
    if (!unitio::fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TerminalCapture terminal;
    const int32_t unit = openUnit("/dev/full", Form::Formatted);
    // Succeeds because the line only reaches the buffer; the device refuses it when the rewind
    // writes the buffer out.
    ASSERT_EQ(unitio::writeLine(unit, "held in the buffer"), unitio::kOk);
    clseq(unit, "keep", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-ERROR REWINDING FILE");
    EXPECT_FALSE(unitio::isConnected(unit));
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: CLSEQ)"), std::string::npos) << terminal.text();
}

TEST_F(Closing, EndseqPositionsAfterTheLastRecord)
{
    struct Case { const char* contents; const char* expected; };
    // The last case ends without a newline: "1\n2" must have its last line completed before "new"
    // follows, not become "2new".
    for (const Case& c : {Case{"", "new\n"}, Case{"1\n2\n3\n", "1\n2\n3\nnew\n"}, Case{"1\n2", "1\n2\nnew\n"}}) {
        SCOPED_TRACE(c.contents);
        const int32_t unit = textFile("a.txt", c.contents);
        bool done = false;
        // The kind is accepted in mixed case here, in capitals below and in lower case in the next
        // test, unlike the status of clfile.
        endseq(unit, "Formatted", done, errmes);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_TRUE(done);
        ASSERT_EQ(unitio::writeLine(unit, "new"), unitio::kOk);
        clfile(unit, "keep", errmes);
        int32_t end = unit;
        zkunit("end", end, errmes);
        EXPECT_EQ(testing_support::readText(dir.file("a.txt")), c.expected);
    }

    const int32_t unit = openUnit(dir.file("u.bin"), Form::Unformatted);
    for (unsigned char b : {1, 2, 3}) ASSERT_EQ(unitio::writeRecord(unit, &b, 1), unitio::kOk);
    // Back at the first record, so that endseq has to pass over all three records itself.
    ASSERT_EQ(unitio::rewind(unit), unitio::kOk);
    bool done = false;
    endseq(unit, "HEADER", done, errmes);
    EXPECT_TRUE(done);
    unsigned char four = 4;
    ASSERT_EQ(unitio::writeRecord(unit, &four, 1), unitio::kOk);
    // A one-byte record takes nine bytes, the byte and eight of record marking. Four records make
    // 36, which shows that the last was added after the others and replaced none.
    EXPECT_EQ(unitio::fileSize(unit), 4 * 9);
}

TEST_F(Closing, EndseqRefusesADamagedFileOrAnUnknownKind)
{
    std::vector<unsigned char> bytes(12, 0);
    // The length at the front claims 1000 bytes where only eight follow, so the read fails before
    // an end is reached.
    putInt32LE(bytes.data(), 1000);  // a record longer than the file
    testing_support::writeBytes(dir.file("bad.bin"), bytes);
    const int32_t unit = openUnit(dir.file("bad.bin"), Form::Unformatted, Disposition::Old);
    // Starts as true so that the false expected below must come from endseq.
    bool done = true;
    endseq(unit, "unformatted", done, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Read error");
    EXPECT_FALSE(done);
    EXPECT_TRUE(has("**STOP since error during read from unit number"));

    errmes.clear();
    endseq(unit, "binary", done, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-UNEXPECTED FILE TYPE");
}

TEST_F(Closing, BackspaceRewindAndEndOfFile)
{
    const int32_t unit = textFile("a.txt", "1\n2\n3\n");
    for (int i = 0; i < 3; ++i) readNext(unit);
    // A count of zero must not move the file. The count of two then steps back over records 3 and
    // 2, so the next read gives "2".
    zkbsp(unit, 0, errmes);
    zkbsp(unit, 2, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(readNext(unit), "2");
    // Ends the file at the current position, after record 2, so record 3 is cut off, as the last
    // check shows.
    zkwndf(unit, errmes);
    EXPECT_TRUE(errmes.ok());
    zkrew(unit, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(readNext(unit), "1");
    EXPECT_EQ(testing_support::readText(dir.file("a.txt")), "1\n2\n");
}

TEST_F(Closing, RefusedPositioningIsReported)
{
    // A direct file has no sequential position, so backspacing, rewinding and ending it are each
    // refused with a status of their own.
    const int32_t direct = openUnit(dir.file("d.bin"), Form::Direct);
    zkbsp(direct, 1, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-ERROR backspacing file");
    EXPECT_TRUE(has("** ERROR backspacing file attached to unit number"));

    errmes.clear();
    zkrew(direct, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-ERROR REWINDING FILE");
    EXPECT_TRUE(has("   ** ERROR rewinding file attached to unit number     51."));

    // The rewind fails again, but the error already in the status is the one kept.
    errmes = "E-Earlier";
    zkrew(direct, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Earlier");

    errmes.clear();
    zkwndf(direct, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-ENDFILE error");
    EXPECT_TRUE(has("(ERROR RETURN FROM ROUTINE: ZKWNDF)"));
}

TEST_F(Closing, ZkflatunTellsWhetherAFileIsConnected)
{
    const int32_t unit = textFile("a.txt", "");
    bool connected = false;
    zkflatun(unit, true, "internal", connected, errmes);
    EXPECT_TRUE(connected);
    // With false, a unit without a file is merely an answer: no error and nothing on the terminal.
    // The same unit with true fails below.
    zkflatun(99, false, "internal", connected, errmes);
    EXPECT_FALSE(connected);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(terminal.text(), "");

    zkflatun(99, true, "fatal", connected, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-No file connected to unit");
    EXPECT_FALSE(has(kNotice));
}

TEST_F(Closing, NominatedFilesAreKeptAndReturned)
{
    bool set = true;
    int32_t unit = 57;
    FText<512> name = "work.tmp";
    zkdfro("so", set, unit, name, errmes);
    set = false;
    unit = 58;
    // Trailing blanks in the action do not matter. As set is false, unit 58 is not kept and the
    // stored unit becomes kUnitNotSet.
    zkdfro("se  ", set, unit, name, errmes);
    EXPECT_EQ(zkruni(runint::kDeleteAtErrorUnit), runint::kUnitNotSet);

    FText<512> got = "stale";
    // An action starting with 's' stores and one with '?' returns; the second letter picks which
    // of the two nominations. Here set, unit and name hold other values beforehand, so each must
    // be overwritten.
    zkdfro("?o", set, unit, got, errmes);
    EXPECT_TRUE(set);
    EXPECT_EQ(unit, 57);
    EXPECT_EQ(got.trimmedStr(), "work.tmp");
    zkdfro("?e", set, unit, got, errmes);
    EXPECT_FALSE(set);
    EXPECT_EQ(unit, runint::kUnitNotSet);
    EXPECT_TRUE(isBlank(got));
    EXPECT_TRUE(errmes.ok());

    // Actions are matched in lower case only, so "SO" is refused although "so" is valid.
    zkdfro("SO", set, unit, got, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected ACTION SO");
    errmes = "E-Earlier";
    zkdfro("xx", set, unit, got, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Earlier");
}

TEST_F(Closing, ReportLineNamesTheFileOnTheUnit)
{
    const int32_t data = textFile("data.txt", "");
    zkfnrp("Data file", data, errmes);  // no Report file open: nothing happens
    EXPECT_TRUE(errmes.ok());

    int32_t report = openUnit(dir.file("report.txt"), Form::Formatted);
    zkunit("w612", report, errmes);  // as wide as the program makes its Report file
    zksrpt(true, report);
    // The width of 12 shows in the line: "Data file" is padded with three blanks, then " = "
    // follows, which makes four blanks before the sign.
    FText<12> kind = "Data file";
    zkfnrp(kind, data, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // The inquiry on unit 250 fails, and the report must gain no line from it: the file read below
    // holds the first line alone.
    zkfnrp("Log", 250, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-INQUIRE ERROR");
    EXPECT_TRUE(has("   ** INQUIRE ERROR on unit number    250."));
    // Closing writes out what is still buffered, so the file can be compared in full.
    unitio::closeAll();
    EXPECT_EQ(testing_support::readText(dir.file("report.txt")), "Data file    = " + dir.file("data.txt") + "\n");
}

}  // namespace closing_test
