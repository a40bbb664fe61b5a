// Opening files: the sequential open with its statuses, the general opener with Kirro
// conversion and its explanations, the prompting opener, direct access, and the rule
// that no new file replaces a file the run reads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "foundation/closing.h"
#include "runfiles/openfile.h"
#include "fileio/unitio.h"
#include "support/support.h"

namespace openfile_test {

using testing_support::readText;
using testing_support::writeBytes;
using testing_support::writeText;

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A Kirro Header Array file of two records: the header "XXCD" and 100 bytes of 'A'.
std::vector<unsigned char> kirroHeaderArrayFile()
{
    std::string f("\xFD\x10XXCD\x14\x91\x01");
    f.append(100, 'A');
    f.append("\x01\x99");
    return {f.begin(), f.end()};
}

}  // namespace

using OpenFile = CleanRun;

// The existing file stays as it was until the new one, closed, replaces it.
TEST_F(OpenFile, NewReplacesAnExistingFileAndLeavesItEmpty)
{
    writeText("out.txt", "old contents\n");
    const int32_t unit = newUnit();
    int32_t width = -1, ok = 0;
    Status s;
    opseq(unit, "out.txt", "new", "formatted", 0, width, ok, s);
    ASSERT_EQ(ok, 1);
    EXPECT_FALSE(contains(output(), "has been deleted")) << output();
    EXPECT_EQ(readText("out.txt"), "old contents\n");
    EXPECT_EQ(width, 0);
    unitio::close(unit, true);
    EXPECT_EQ(readText("out.txt"), "");  // the test record "OPSEQ2" is not in it
}

TEST_F(OpenFile, NewNeverReplacesAFileTheRunReads)
{
    writeText("data.txt", "input\n");
    const int32_t in = newUnit();
    const int32_t out = newUnit();
    int32_t width = 0, ok = 0;
    Status s;
    opseq(in, "data.txt", "old", "formatted", 0, width, ok, s);
    ASSERT_EQ(ok, 1);
    opseq(out, "./data.txt", "new", "formatted", 0, width, ok, s);
    EXPECT_EQ(s.trimmedStr(), "E-New file would replace an input file of this run");
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(readText("data.txt"), "input\n");

    // A file the run wrote itself may be read and then written anew.
    Status again;
    opseq(out, "work.txt", "new", "formatted", 0, width, ok, again);
    unitio::close(out, true);
    opseq(out, "work.txt", "old", "formatted", 0, width, ok, again);
    unitio::close(out, true);
    opseq(out, "work.txt", "nwk", "formatted", 0, width, ok, again);
    EXPECT_FALSE(again.failed()) << again.str();
    EXPECT_EQ(ok, 1);

    // Once the input is gone, a new file that happens to receive its identity is no input.
    unitio::closeAll();
    unitio::removeFile("data.txt");
    writeText("later.txt", "x\n");
    Status later;
    opseq(out, "later.txt", "new", "formatted", 0, width, ok, later);
    EXPECT_FALSE(later.failed()) << later.str();
}

TEST_F(OpenFile, StatusAndKindWordsMustBeExact)
{
    writeText("a.txt", "x\n");
    struct Case { std::string status; std::string kind; std::string error; };
    for (const Case& c : {Case{"Old", "formatted", ""}, Case{"old     ", "formatted", "E-UNEXPECTED STATUS OR TYPE"},
                          Case{"old", "FORMATTED", ""}, Case{"old", "format", "E-UNEXPECTED STATUS OR TYPE"},
                          Case{"old", "print", "E--PRINT FILES CANNOT BE OLD FILES"},
                          Case{"wro", "print", "E--PRINT FILES CANNOT BE OLD FILES"}}) {
        const int32_t unit = newUnit();
        int32_t width = 0, ok = 0;
        Status s;
        opsfpn(unit, "a.txt", c.status, c.kind, 0, width, ok, s);
        EXPECT_EQ(s.trimmedStr(), c.error) << c.status << "/" << c.kind;
        EXPECT_EQ(ok, c.error.empty() ? 1 : 0) << c.status << "/" << c.kind;
        unitio::closeAll();
    }
}

TEST_F(OpenFile, MissingFileIsExplainedWithoutAnIostatNote)
{
    int32_t width = 0, ok = 1;
    Status s;
    opsfpn(newUnit(), "missing.har", "old", "header", 0, width, ok, s);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(contains(output(), "**UNABLE TO OPEN FILE 'missing.har'.")) << output();
    EXPECT_TRUE(contains(output(), "does not exist"));
    EXPECT_FALSE(contains(output(), "IOSTAT"));
}

// An existing file named by a folder's name is said to be a folder, with the fix, before the
// system's line and reason: no low-level lines of the open, no guess at a file in use.
TEST_F(OpenFile, AFolderNamedAsAnExistingFileIsSaidToBeAFolder)
{
    testing_support::TempDir folder;
    for (const std::string status : {"old", "wro"}) {
        SCOPED_TRACE(status);
        const std::size_t before = output().size();
        int32_t width = 0, ok = 1;
        Status s;
        oseq.reason = 7;
        opsfpn(newUnit(), folder.path().string(), status, "formatted", 0, width, ok, s);
        EXPECT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(oseq.reason, 0);
        const std::string said = output().substr(before);
        EXPECT_TRUE(contains(said, "' is a folder, not a file:")) << said;
        EXPECT_TRUE(contains(said, "name the file itself (a file in that folder, perhaps).")) << said;
        EXPECT_LT(said.find("is a folder"), said.find("**UNABLE TO OPEN FILE")) << said;
        EXPECT_TRUE(contains(said, "(The system's reason: Is a directory.)")) << said;
        for (const char* text : {"IOSTAT", "Kirro", "in use", "This may be because"})
            EXPECT_FALSE(contains(said, text)) << text << "\n" << said;
    }
}

TEST_F(OpenFile, WidthOfAFormattedFileFollowsItsRecordLength)
{
    struct Case { int32_t reclen; int32_t width; int32_t unitWidth; };
    for (const Case& c : {Case{200, 200, 200}, Case{50, 80, 80}, Case{5000, 5000, 999}, Case{40000, 32000, 999}}) {
        int32_t unit = newUnit();
        int32_t width = 0, ok = 0;
        Status s;
        opseq(unit, "wide.txt", "new", "formatted", c.reclen, width, ok, s);
        EXPECT_EQ(width, c.width) << c.reclen;
        zkunit("width", unit, s);
        EXPECT_EQ(unit, c.unitWidth) << c.reclen;
        unitio::closeAll();
    }
}

TEST_F(OpenFile, KirroHeaderArrayFileIsReadThroughATemporaryCopy)
{
    testing_support::TempDir temp;
    setenv("TEMP", temp.path().c_str(), 1);
    writeBytes("base.har", kirroHeaderArrayFile());
    const int32_t unit = newUnit();
    int32_t width = 0, ok = 0;
    Status s;
    opsfpn(unit, "base.har", "old", "header", 0, width, ok, s);
    unsetenv("TEMP");
    ASSERT_EQ(ok, 1) << s.str() << output();
    EXPECT_EQ(zkcvnm.converted, 'y');
    EXPECT_EQ(zkcvnm.givenName.trimmedStr(), "base.har");
    const std::string copy = zkcvnm.openedName.trimmedStr();
    EXPECT_EQ(copy, temp.file("g0450001.tmg"));
    EXPECT_TRUE(contains(output(), "[Converted Kirro file")) << output();

    std::vector<unsigned char> record;
    ASSERT_EQ(unitio::readRecord(unit, record), unitio::kOk);
    EXPECT_EQ(std::string(record.begin(), record.end()), "XXCD");
    ASSERT_EQ(unitio::readRecord(unit, record), unitio::kOk);
    EXPECT_EQ(record, std::vector<unsigned char>(100, 'A'));

    clfile(unit, "keep", s);
    EXPECT_FALSE(s.failed()) << s.str();
    EXPECT_FALSE(unitio::fileExists(copy));
    EXPECT_TRUE(unitio::fileExists("base.har"));
}

TEST_F(OpenFile, KirroFileReadThroughACopyIsStillAnInput)
{
    testing_support::TempDir temp;
    setenv("TEMP", temp.path().c_str(), 1);
    writeBytes("base.har", kirroHeaderArrayFile());
    const std::vector<unsigned char> original = testing_support::readBytes("base.har");
    int32_t width = 0, ok = 0;
    Status s;
    opsfpn(newUnit(), "base.har", "old", "header", 0, width, ok, s);
    unsetenv("TEMP");
    ASSERT_EQ(ok, 1) << s.str() << output();
    ASSERT_EQ(zkcvnm.converted, 'y');

    Status replace;
    opsfpn(newUnit(), "base.har", "new", "header", 0, width, ok, replace);
    EXPECT_EQ(replace.trimmedStr(), "E-New file would replace an input file of this run");
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(testing_support::readBytes("base.har"), original);
}

TEST_F(OpenFile, KirroFileRefusedWhenConversionIsOff)
{
    writeBytes("base.har", kirroHeaderArrayFile());
    zksclf(false, false);
    int32_t width = 0, ok = 1;
    Status s;
    opsfpn(newUnit(), "base.har", "old", "header", 0, width, ok, s);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(oseq.reason, 22);
    EXPECT_TRUE(contains(output(), "This file is a Kirro binary file. You need to convert it")) << output();

    // Without the test of old binary files it is taken for a Tamblen file (its Creation
    // Information, which cannot be read so, is not asked for).
    zkstlf(false);
    zkseci(false);
    Status quiet;
    opsfpn(newUnit(), "base.har", "old", "header", 0, width, ok, quiet);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(zkcvnm.converted, 'n');
}

TEST_F(OpenFile, PromptedNameGetsItsSuffix)
{
    type("sim\n");
    FText<512> full;
    int32_t width = 0, length = 0, ok = 0;
    Status s;
    opsfl(newUnit(), false, " ", "new", "header", true, ".sl4", false, " ", 0, width, full, length, false, ok, s);
    EXPECT_EQ(ok, 1) << s.str() << output();
    EXPECT_EQ(full.trimmedStr(), "sim.sl4");
    EXPECT_EQ(length, 7);
    EXPECT_TRUE(contains(output(), "(The suffix '.sl4' will be appended automatically to your input.)")) << output();
}

TEST_F(OpenFile, DefaultNameOfferedUntilTaken)
{
    // The default is taken by an empty answer; it does not exist, so another name is
    // asked for, this time without the default.
    writeText("second.txt", "x\n");
    type("\ny\nsecond.txt\n");
    FText<512> full;
    int32_t ok = 0;
    Status s;
    opsfod(newUnit(), "first.txt", "old", "formatted", false, " ", full, ok, s);
    EXPECT_EQ(ok, 1) << s.str() << output();
    EXPECT_EQ(full.trimmedStr(), "second.txt");
    const std::string said = output();
    const std::size_t offer = said.find("CARRIAGE-RETURN");
    ASSERT_NE(offer, std::string::npos);
    EXPECT_EQ(said.find("CARRIAGE-RETURN", offer + 1), std::string::npos) << said;
}

// A default name that is missing or too long with its suffix is refused after the prompt
// lines and before it is offered.
TEST_F(OpenFile, DefaultNameIsCheckedAfterThePromptLines)
{
    FText<10> full;
    struct DefaultCase { std::string defaultName; std::string error; };
    for (const DefaultCase& c : {DefaultCase{" ", "E-Unexpected DEFNM"},
                                 DefaultCase{"longname", "E-DEFNM plus SUFFIX too long"}}) {
        SCOPED_TRACE(c.error);
        const std::size_t before = output().size();
        int32_t ok = 1;
        Status s;
        opsfod(newUnit(), c.defaultName, "new", "formatted", true, ".sl4", full, ok, s);
        EXPECT_EQ(s.trimmedStr(), c.error);
        EXPECT_EQ(ok, 0);
        const std::string said = output().substr(before);
        EXPECT_TRUE(contains(said, "Input the full name (excluding suffix) of this file.")) << said;
        EXPECT_TRUE(contains(said, "(The suffix '.sl4' will be appended automatically to your input.)")) << said;
        EXPECT_FALSE(contains(said, "CARRIAGE-RETURN")) << said;
    }
}

// A failed open of an essential file is an error; a name the caller gave, which has no other
// to try, is left to the caller to report, in a batch run as in recovery mode.
TEST_F(OpenFile, FailedOpenIsAnErrorForAnEssentialFileAndTheCallersOtherwise)
{
    FText<512> full;
    int32_t width = 0, length = 0, ok = 0;
    Status s;
    opsfl(newUnit(), true, "nothere", "old", "formatted", false, " ", false, " ", 0, width, full, length, true, ok, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unable to open an essential file");
    for (bool recovery : {false, true}) {
        SCOPED_TRACE(recovery);
        zksrec(recovery);
        Status given;
        ok = 1;
        opsfl(newUnit(), true, "nothere", "old", "formatted", false, " ", false, " ", 0, width, full, length, false,
              ok, given);
        EXPECT_FALSE(given.failed()) << given.trimmedStr();
        EXPECT_EQ(ok, 0);
    }
    zksrec(true);
}

TEST_F(OpenFile, DirectAccessFileOfFixedRecords)
{
    const int32_t unit = newUnit();
    int32_t ok = 0;
    Status s;
    opdpfn(unit, "recs.dat", "new", "unformatted", 4, 1, 1, ok, s);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(unitio::recordLength(unit), 12);
    EXPECT_TRUE(contains(output(), "(Opened new file 'recs.dat'.)")) << output();
    unitio::close(unit, true);
    opdpfn(unit, "recs.dat", "OLD", "formatted", 80, 0, 0, ok, s);
    EXPECT_EQ(unitio::recordLength(unit), 80);
    opdpfn(unit, "recs.dat", "wro", "formatted", 80, 0, 0, ok, s);
    EXPECT_EQ(s.trimmedStr(), "E-UNEXPECTED STATUS OR TYPE");
}

TEST_F(OpenFile, RefusedDirectAccessOpenGivesItsIostatAndTheExplanation)
{
    int32_t ok = 1;
    Status s;
    opdpfn(newUnit(), "absent.dat", "old", "unformatted", 4, 1, 1, ok, s);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(ok, 0);
    const std::string said = output();
    EXPECT_TRUE(contains(said, "     (IOSTAT value is ")) << said;
    EXPECT_FALSE(contains(said, "error message is:")) << said;
    EXPECT_TRUE(contains(said, "**UNABLE TO OPEN FILE 'absent.dat'.")) << said;
    EXPECT_TRUE(contains(said, "for one of several other reasons.")) << said;
}

TEST_F(OpenFile, OpeningReportSplitsALongName)
{
    const std::string longName(70, 'n');
    writeText(longName, "x\n");
    const int32_t unit = newUnit();
    int32_t ok = 0;
    Status s;
    opflpn(unit, longName, "old", "formatted", ok, s);
    ASSERT_EQ(ok, 1);
    EXPECT_TRUE(contains(output(), "(Opened existing file\n")) << output();
    EXPECT_TRUE(contains(output(), " '" + longName + "'.)")) << output();

    const int32_t listing = newUnit();
    opflpn(listing, "listing.txt", "new", "formatted", ok, s);
    zkiefn(listing, unit, "Reading", s);
    unitio::close(listing, true);
    EXPECT_EQ(readText("listing.txt"), " \n! (Reading\n! '" + longName + "'.)\n");
}

}  // namespace openfile_test
