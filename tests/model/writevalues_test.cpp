// All values of one coefficient or variable to a Header Array file, the terminal or the
// Display file: values and long names on the file, integers as matrices or reals, the
// variables refused outside post-simulation passes 2 and 3, and the refused requests.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "phases/runstate.h"
#include "model/readwrite_fixture.h"

namespace writevalues_test {

namespace {

// Calls yqwcvv directly, without a Statement file. The helpers return the status text, which is
// empty on success. The unit stays open between calls, so one test can put several headers on the
// same file before closing it.
class WriteValuesTest : public ExecutorTest {
protected:
    void SetUp() override
    {
        ExecutorTest::SetUp();
        // Opened for Header Array output. Tests that write to the terminal or the Display file put
        // another unit in its place.
        unit = newFile("values.har");
    }
    // Writes as the caller "yq". The unit, the pass flag and the display settings come from the
    // fixture's members, so a test sets those before the call. The display position is passed
    // along too and comes back changed after a display.
    std::string write(TextView type, int32_t number, TextView to, TextView header, TextView longName,
                      int32_t integerFlag = 0, bool report = false)
    {
        Status s;
        yqwcvv(modelTables.description, modelTables.pass,
               "yq", type, number, to, unit, header, longName, false, integerFlag, report, laterPostsimPass, display,
               displayPosition, YqincfRecord(), s);
        return s.trimmedStr();
    }
    // Lets the test choose the calling program. The target is always a Header Array file with a
    // blank long name, and the pass flag is passed as false whatever laterPostsimPass holds.
    std::string writeAs(TextView program, TextView type, int32_t number, TextView header)
    {
        Status s;
        yqwcvv(modelTables.description, modelTables.pass,
               program, type, number, "har", unit, header, " ", false, 0, false, false, display, displayPosition,
               YqincfRecord(), s);
        return s.trimmedStr();
    }
    // Must come before the file is parsed, since closing writes the records that complete it.
    void closeFile()
    {
        Status s;
        clnwhf(unit, "keep", s);
        ASSERT_FALSE(s.failed()) << s.str();
    }
    int32_t unit = 0;
    bool laterPostsimPass = false;  // the pass is post-simulation pass 2 or 3
    DisplaySettings display;        // the run's Display settings
    DisplayPosition displayPosition;  // and the page its displays start on
};

}  // namespace

TEST_F(WriteValuesTest, ACoefficientGoesWholeToTheFileWithTheLongNameAsked)
{
    for (int64_t k = 1; k <= vask_c1::reals[437].size(); ++k) vask_c1::reals[437].flat(k) = 0.5f * static_cast<float>(k);
    // The three long name requests in turn: a blank one gives the coefficient's name C437,
    // "%none%" gives an empty long name, and other text is taken as it stands.
    ASSERT_EQ(write("cs", 437, "har", "DFLT", " "), "") << terminal.text();
    ASSERT_EQ(write("cs", 437, "har", "NONE", "%none%"), "");
    ASSERT_EQ(write("cs", 437, "har", "GIVN", "a long name"), "");
    vask_c1::integers[136].flat(1) = 42;
    ASSERT_EQ(write("cs", 136, "har", "INTS", " "), "");
    // The same integer coefficient as before, but integer flag 1 turns it into a real array, so 42
    // is read back as 42.0.
    ASSERT_EQ(write("cs", 136, "har", "REAL", " ", 1), "");
    closeFile();
    EXPECT_EQ(parsedValues("values.har", "DFLT"), values(437));
    EXPECT_LT(modelTables.pass.coefficients.zvinc4.DRCMEM, vask_c1::reals[437].size());  // written from the store, not a copy in rcmem
    EXPECT_EQ(parsedLongName("values.har", "DFLT"), "C437");
    EXPECT_EQ(parsedLongName("values.har", "NONE"), "");
    EXPECT_EQ(parsedLongName("values.har", "GIVN"), "a long name");
    // An integer coefficient is a 1 x 1 integer matrix, or with the integer flag a real array.
    const std::vector<std::vector<unsigned char>> records = parsedRecords("values.har");
    std::size_t at = 0;
    while (at < records.size() && std::string(records[at].begin(), records[at].end()) != "INTS") ++at;
    // The descriptor is the record after the header name, so one more record has to exist before
    // it is looked at.
    ASSERT_LT(at + 1, records.size());
    // The descriptor starts with four bytes that are skipped here; the two characters after them
    // give the kind of array, "2I" for an integer matrix.
    EXPECT_EQ(std::string(records[at + 1].begin() + 4, records[at + 1].begin() + 6), "2I");
    EXPECT_EQ(parsedValues("values.har", "REAL"), std::vector<float>{42.0f});
}

// The two calls differ only in header and report flag, and both succeed. The difference lies in
// what the terminal shows, so the file is not parsed.
TEST_F(WriteValuesTest, AnArrayOnAHeaderArrayFileIsReportedOnlyOnAPassThatReports)
{
    ASSERT_EQ(write("cs", 437, "har", "QUIE", " ", 0, false), "") << terminal.text();
    ASSERT_EQ(write("cs", 437, "har", "TOLD", " ", 0, true), "") << terminal.text();
    EXPECT_EQ(terminal.text().find("header 'QUIE'"), std::string::npos) << terminal.text();
    EXPECT_NE(terminal.text().find("header 'TOLD'"), std::string::npos) << terminal.text();
}

TEST_F(WriteValuesTest, AVariableIsWrittenOnlyInPostSimulationPasses2And3)
{
    Status s;
    simres0::allsmr(modelTables.pass.coefficients.simres0, 100000, s);
    // Each position holds its own number, which a float represents exactly up to 100000, so the
    // values on the file show where they were taken from.
    for (int32_t k = 1; k <= 100000; ++k) modelTables.pass.coefficients.simres0.simres(k) = static_cast<float>(k);
    // The values of variable 2 now start at position 11 of simres, so the file must hold 11, 12
    // and so on for as many values as the variable has.
    modelTables.pass.layout.zvinc1.vcwkst(2) = 11;
    int32_t omitted = 0;
    // Looks for the first variable whose status is 'o'. If the model had none, omitted would stay
    // 0 and the assertion below would stop the test.
    for (int32_t v = 1; v <= modelTables.description.zvinc1.NUMVC && omitted == 0; ++v)
        if (modelTables.description.zvinc1.vcstat(v)[0] == 'o') omitted = v;
    ASSERT_GT(omitted, 0);

    EXPECT_EQ(write("vc", 2, "har", "V002", " "), "E-Unable to write in YQWCVV");
    EXPECT_NE(terminal.text().find("Can only write variables in Postsim pass2 or 3"), std::string::npos);
    EXPECT_NE(terminal.text().find(" Unable to write variable \"v2\". CSVCNO=2 in YQWCVV"), std::string::npos);
    // From here on the pass allows variables, so the next refusal can come only from the variable
    // being omitted and not from the pass.
    laterPostsimPass = true;
    EXPECT_EQ(write("vc", omitted, "har", "VOMT", " "), "E-Unable to write in YQWCVV");
    EXPECT_NE(terminal.text().find("Variable v" + std::to_string(omitted) + " number " + std::to_string(omitted) +
                                   " is not in condensed model"),
              std::string::npos);
    ASSERT_EQ(write("vc", 2, "har", "V002", " "), "") << terminal.text();
    closeFile();
    int32_t size = 0;
    yqcvsiz(modelTables.description.zvinc1, modelTables.pass.layout, "vc", 2, size, s);
    std::vector<float> expected;
    for (int32_t k = 11; k < 11 + size; ++k) expected.push_back(static_cast<float>(k));
    EXPECT_EQ(parsedValues("values.har", "V002"), expected);
    EXPECT_EQ(parsedLongName("values.har", "V002"), "v2 ##");  // a blank label
}

// The program's own passes ("zv") write a real coefficient from where its pass's store
// holds it (CSWKST on in rcmem), not from the model's storage; a start that would run past
// the store is refused.
TEST_F(WriteValuesTest, TheProgramsPassesWriteACoefficientFromItsStore)
{
    Status s;
    int32_t size = 0;
    yqcvsiz(modelTables.description.zvinc1, modelTables.pass.layout, "cs", 437, size, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // Ten places more than the coefficient needs, which leaves room for a start other than 1.
    zvinc4::allrcm(modelTables.pass.coefficients.zvinc4, "?", size + 10, YqincfRecord(), s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (int32_t k = 1; k <= size + 10; ++k) modelTables.pass.coefficients.zvinc4.rcmem(k) = 0.25f * static_cast<float>(k);
    const int32_t start = modelTables.pass.layout.zvinc1.cswkst(437);
    // Starting at 4, the write has to give 0.25 x 4 = 1.0 as its first value. A write that ignored
    // the start would give 0.25.
    modelTables.pass.layout.zvinc1.cswkst(437) = 4;
    EXPECT_EQ(writeAs("zv", "cs", 437, "ZVCS"), "") << terminal.text();
    // The last start that fits is the store's size less the coefficient's size plus 1; this is one
    // beyond it. With 248 places and 238 values, start 11 ends at 248 but start 12 would end at
    // 249.
    modelTables.pass.layout.zvinc1.cswkst(437) = static_cast<int32_t>(modelTables.pass.coefficients.zvinc4.rcmem.size()) - size + 2;
    EXPECT_EQ(writeAs("zv", "cs", 437, "PAST"), "E-CSWKST out of range");
    // The start is put back once both writes are done, so the layout does not keep the refused
    // value.
    modelTables.pass.layout.zvinc1.cswkst(437) = start;
    closeFile();
    std::vector<float> expected;
    for (int32_t k = 4; k < 4 + size; ++k) expected.push_back(0.25f * static_cast<float>(k));
    EXPECT_EQ(parsedValues("values.har", "ZVCS"), expected);
}

TEST_F(WriteValuesTest, TheTerminalIsWrittenWhateverUnitIsGivenAndTheDisplayGetsItsTitle)
{
    for (int64_t k = 1; k <= 5; ++k) vask_c1::reals[258].flat(k) = 1.25f * static_cast<float>(k);
    // No file was opened on this number. The write to the terminal succeeds all the same, because
    // it does not use the unit it is given.
    unit = 9999;
    ASSERT_EQ(write("cs", 258, "ter", " ", " "), "") << terminal.text();
    // The fifth and largest value, 5 x 1.25.
    EXPECT_NE(terminal.text().find("6.2500000"), std::string::npos) << terminal.text();
    unit = newFile("run.dis", unitio::Form::Formatted);
    ASSERT_EQ(write("cs", 258, "dsp", " ", " "), "") << terminal.text();
    // Closed before reading, so that the whole display is on disk.
    unitio::close(unit, true);
    // The lines the display used go back to the caller for the next display.
    EXPECT_GT(displayPosition.lines, 0);
    const std::string file = testing_support::readText(dir.file("run.dis"));
    EXPECT_NE(file.find("Display of (all of) 'C258(SET17)'.\n This coefficient is of size 5.\n"), std::string::npos)
        << file;
    // Four columns to a line on a page 80 wide.
    EXPECT_NE(file.find("  COLUMN                1            2            3            4\n"), std::string::npos) << file;
}

TEST_F(WriteValuesTest, TheDisplayTakesTheDisplaySettingsItIsHanded)
{
    for (int64_t k = 1; k <= 5; ++k) vask_c1::reals[258].flat(k) = 1.25f * static_cast<float>(k);
    // Both settings are changed before the call: the width decides how many columns fit on a line,
    // and newPageEach moves the coefficient's title into the page heading.
    display.page.width = 100;
    display.layout.newPageEach = 1;
    unit = newFile("run.dis", unitio::Form::Formatted);
    ASSERT_EQ(write("cs", 258, "dsp", " ", " "), "") << terminal.text();
    unitio::close(unit, true);
    const std::string file = testing_support::readText(dir.file("run.dis"));
    // A page of its own for the coefficient, and five columns to a line on a page 100 wide.
    EXPECT_NE(file.find("Page 1 of Display of (all of) 'C258(SET17)'."), std::string::npos) << file;
    // The usual heading must be absent, because the heading with the title replaces it.
    EXPECT_EQ(file.find("of this Display file"), std::string::npos) << file;
    EXPECT_NE(file.find("  COLUMN                1            2            3            4            5\n"),
              std::string::npos)
        << file;
}

TEST_F(WriteValuesTest, RefusesRequestsThatNameNothingItCanWrite)
{
    struct Case {
        const char* program;
        const char* type;
        int32_t number;
        const char* to;
        std::string status;
    };
    // Each case has one wrong argument: a number outside the range at either end, an unknown type,
    // an unknown caller or an unknown target.
    const Case cases[] = {
        {"yq", "cs", 0, "har", "E - csno out of range"},
        {"yq", "cs", 503, "har", "E - csno out of range"},
        {"yq", "vc", 0, "har", "E - vcno out of range"},
        {"yq", "xx", 1, "har", "E - bad csvctp (cs/vc)"},
        {"ab", "cs", 1, "har", "E - caller should be yq or zv"},
        {"yq", "cs", 1, "web", "E-Invalid WriteTo value:web"},
    };
    for (const Case& c : cases) {
        Status s;
        // Called directly because the helpers fix either the caller or the target, and both vary
        // here. The strings built in the argument list last until the call has returned.
        yqwcvv(modelTables.description, modelTables.pass,
               TextView(std::string(c.program)), TextView(std::string(c.type)), c.number, TextView(std::string(c.to)),
               unit, "HEAD", " ", false, 0, false, false, display, displayPosition, YqincfRecord(), s);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.program << " " << c.type << " " << c.number << " " << c.to;
    }
}

}  // namespace writevalues_test
