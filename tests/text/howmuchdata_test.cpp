// The "how much data" line: its parser on good and damaged information, the writer's
// lines, and the comment block at a file's top.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "support/support.h"
#include "text/textdata_fixture.h"
#include "text/textdata.h"

namespace howmuchdata_test {

using testing_support::readText;
using testing_support::writeText;

// Checks the reading and writing of the "how much data" line that comes before the values in a
// text data file. Cases for the parser go through parse, which puts one text into data.txt, calls
// txhmdf and gathers what comes back in a Result, so a test can compare plain strings and sizes. A
// refused line shows up as success being false plus a message in the run's output; the Status
// fails only once recovery is switched off or the strict entry txhmd2 is used. The writer txphmd
// is checked the other way round, by comparing the whole file with the expected text.
class HowMuchData : public TextDataRun {
protected:
    struct Result {
        bool noInfo = false;
        bool success = false;
        int32_t ndim = 0;
        std::array<int32_t, 7> sizes{};
        std::string type;
        std::string order;
        std::string header;
        std::string longName;
        std::string coefficient;
    };
    // A null `required` means that no type is demanded: txhmdf gets false for the flag and a blank
    // type, and the type found on the file comes back in `type`.
    Result parse(const std::string& text, const char* required, Status& s)
    {
        const int32_t unit = openWith("data.txt", text);
        Result r;
        FText<1> type(std::string(required ? required : " "));
        FText<3> order;
        FText<4> header;
        FText<70> longName;
        FText<12> coefficient;
        bool headerGiven = false, longGiven = false, coefficientGiven = false;
        txhmdf(unit, r.sizes, r.ndim, required != nullptr, type, order, r.noInfo, r.success, headerGiven, header,
               longGiven, longName, coefficientGiven, coefficient, s);
        r.type = type.str();
        r.order = order.str();
        // The "-" stands for an item that was not given. The header keeps its padding, so "AB"
        // comes back as "AB  ", while the long name is trimmed.
        r.header = headerGiven ? header.str() : "-";
        r.longName = longGiven ? longName.trimmedStr() : "-";
        r.coefficient = coefficientGiven ? coefficient.trimmedStr() : "-";
        unitio::close(unit, true);
        return r;
    }
};

TEST_F(HowMuchData, EquivalentSpellingsParseAlike)
{
    // Commas, blanks, tabs and line ends all separate items, case is ignored, and text after the
    // semicolon is passed over. Four of these texts give no order, so they also show that "row" is
    // the default.
    for (const char* text : {"3,4 real;", "3 4 REAL ;\n", "! lead comment\n\n 3 4 real\n;\n", "3\t4 Row_Order real;",
                             "3 ,4 real ; anything after"}) {
        Status s;
        const Result r = parse(text, "r", s);
        EXPECT_TRUE(r.success) << text;
        EXPECT_FALSE(s.failed()) << text;
        EXPECT_EQ(r.ndim, 2) << text;
        // Sizes past ndim are 1, not 0, so the product over all seven is still the number of
        // entries, here 3 x 4 = 12.
        EXPECT_EQ(r.sizes, (std::array<int32_t, 7>{3, 4, 1, 1, 1, 1, 1})) << text;
        EXPECT_EQ(r.type, "r");
        EXPECT_EQ(r.order, "row");
    }
}

TEST_F(HowMuchData, FullInformationIsReturned)
{
    Status s;
    Result r = parse("2 3 4 real col_order header \"AB\" longname \"a long name\" ;", "r", s);
    ASSERT_TRUE(r.success) << output();
    EXPECT_EQ(r.ndim, 3);
    EXPECT_EQ(r.order, "col");
    EXPECT_EQ(r.header, "AB  ");
    EXPECT_EQ(r.longName, "a long name");

    // Strings are a two-dimensional array whose second size is the length, so 10 strings of length
    // 12 give sizes 10 and 12. The 70-character long name is exactly at the limit; 71 is refused
    // in the damaged cases.
    r = parse("10 strings length 12 header \"ABCD\" longname \"" + std::string(70, 'x') + "\";", nullptr, s);
    ASSERT_TRUE(r.success) << output();
    EXPECT_EQ(r.type, "c");
    EXPECT_EQ(r.ndim, 2);
    EXPECT_EQ(r.sizes[0], 10);
    EXPECT_EQ(r.sizes[1], 12);
    EXPECT_EQ(r.longName, std::string(70, 'x'));

    // Only the name C is returned as the coefficient; the sets in the brackets are seen just in
    // the output.
    r = parse("0 5 integer spreadsheet coefficient C(REG,COM) ;", nullptr, s);
    ASSERT_TRUE(r.success) << output();
    EXPECT_EQ(r.sizes[0], 0);  // an empty array is data too
    EXPECT_EQ(r.type, "i");
    EXPECT_EQ(r.order, "sso");
    EXPECT_EQ(r.coefficient, "C");
    EXPECT_TRUE(contains(output(), "Coefficient = C (REG,COM).")) << output();
}

TEST_F(HowMuchData, DamagedInformationIsRefusedWithFileAndLine)
{
    struct Case {
        std::string text;
        const char* required;
        std::string message;
        std::string place;
    };
    const std::vector<Case> cases = {
        {"real 3 4;", "r", "found an integer after one of order, type etc was specified", "line 1."},
        {"3 4 2 integer;", nullptr, "more than 2 sizes were specified for integer data", "line 1."},
        {"1 2 3 4 5 6 7 8 real;", "r", "found more than 7 sizes", "line 1."},
        {"!c\n3 4 real header \"ABCDE\";", "r", "found header name with more than 4 characters", "line 2."},
        {"3 real longname \"" + std::string(71, 'x') + "\";", "r", "found a long name with more than 70 characters",
         "line 1."},
        {"3 4 col_order row_order;", "r", "order found specified twice", "line 1."},
        {"3 real integer;", nullptr, "type was specified twice", "line 1."},
        {"3 4 real;", "i", "Expected integer data but found real data on the file.", "line 1."},
        {"3 4;", "i", "Expected integer data but found real data on the file.", "line 1."},
        {"real;", "r", "no sizes were specified", "line 1."},
        {"3 4 strings length 2;", "c", "more than one size was given before the word 'strings'", "line 1."},
        {"3 strings 12;", "c", "expecting 'length'", "line 1."},
        {"3 header ABCD;", "r", "was expecting \"", "line 1."},
        {"3 header \"ABCD;", "r", "was expecting closing \"", "line 1."},
        {"3 header \"\";", "r", "did not expect two adjacent \"", "line 1."},
        {"99999999999 real;", "r", "encoutered unexpected word '99999999999'", "line 1."},
        {"3 reals;", "r", "encoutered unexpected word 'reals'", "line 1."},
        {"3 coefficient ;", "r", "no coefficient name was specified", "line 1."},
        {"3 coefficient C(REG ;", "r", " Expecting closing )", "line 1."},
        {"3 4\nreal", "r", "End of file reached unexpectedly while reading data from a text file.",
         "ended after line 2."},
        {std::string(501, '3') + " real;", "r", "above line from the file has more than 500 characters", "line 1."},
        {"3 real ;" + std::string(600, ' ') + "4", "r", "above line from the file has more than 500 characters",
         "line 1."},
    };
    for (const Case& c : cases) {
        // The output grows from case to case, so only the part added after this point may be
        // searched; otherwise an earlier case's message could satisfy a later one.
        const std::size_t before = output().size();
        Status s;
        const Result r = parse(c.text, c.required, s);
        const std::string shown = output().substr(before);
        EXPECT_FALSE(r.success) << c.text;
        EXPECT_FALSE(s.failed()) << c.text;  // recovery mode
        EXPECT_TRUE(contains(shown, c.message)) << c.text << "\n" << shown;
        EXPECT_TRUE(contains(shown, "(Text data file 'data.txt', " + c.place) ||
                    contains(shown, "(Text data file 'data.txt' " + c.place))
            << c.text << "\n" << shown;
        // With no type demanded, a refused line leaves the markers "x" and "xxx" instead of a
        // half-read answer: "3 real integer;" does not return "r", although real was read first.
        if (!c.required) {
            EXPECT_EQ(r.type, "x");
            EXPECT_EQ(r.order, "xxx");
        }
    }
}

TEST_F(HowMuchData, OutsideRecoveryAFaultEndsTheRun)
{
    zksrec(false);
    Status s;
    // The misspelt type is the same kind of fault as "reals" above, but with recovery off it also
    // sets the Status.
    const Result r = parse("3 4 reel;", "r", s);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected input in non-recovery mode");
    EXPECT_TRUE(contains(output(), "For real or integer data, the expected format is")) << output();
    EXPECT_TRUE(contains(output(), "Line: 3 4 reel;")) << output();
}

TEST_F(HowMuchData, NoInformationAndTheStrictEntry)
{
    Status s;
    const Result r = parse("! only a comment\n\n   \n", "r", s);
    EXPECT_TRUE(r.noInfo);
    EXPECT_FALSE(s.failed());

    const int32_t unit = openWith("empty.txt", "! nothing\n");
    FText<1> type("r");
    int32_t ndim = 0;
    std::array<int32_t, 7> sizes{};
    // Missing information is not an error for txhmdf, which only sets noInfo; txhmd2 turns the
    // same lack into a failed Status.
    txhmd2(unit, true, type, ndim, sizes, s);
    EXPECT_EQ(s.trimmedStr(), "E-Error reading how much data is on text file");
    EXPECT_TRUE(contains(output(), "There is no \"how much data\" information on the file.")) << output();

    // Sizes whose product no array holds are refused before anything is sized from them.
    s.clear();
    // Each size fits in 32 bits, but 65536 x 65536 = 4294967296 does not. The Status was cleared
    // first because the same error text is expected again.
    const int32_t big = openWith("big.txt", "65536 65536 real;\n");
    txhmd2(big, true, type, ndim, sizes, s);
    EXPECT_EQ(s.trimmedStr(), "E-Error reading how much data is on text file");
}

TEST_F(HowMuchData, TopCommentBlockIsPassedOver)
{
    const int32_t unit = open("top.txt", "new");
    Status s;
    txtbgf("top", unit, s);
    ASSERT_FALSE(s.failed());
    unitio::close(unit, true);
    // The information line and values are put after the block that txtbgf wrote, so the parser has
    // to get past real block text to find the size 2.
    writeText("top.txt", readText("top.txt") + "2 real;\n1 2\n");
    EXPECT_TRUE(contains(readText("top.txt"), "$eolcom !\n"));
    const Result r = parse(readText("top.txt"), "r", s);
    EXPECT_TRUE(r.success) << output();
    EXPECT_EQ(r.sizes[0], 2);

    txtbgf("bottom", 0, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected ACTION");
}

TEST_F(HowMuchData, WrittenLinesAndTheirComments)
{
    struct Case {
        std::array<int32_t, 7> extents;
        bool keepShape;
        const char* type;
        const char* layout;
        bool header;
        std::string expected;
    };
    // Trailing sizes of 1 are dropped in any case; keepShape decides about inner ones, so 3,1,2 is
    // written as "3 1 2" with it and "3 2" without. A vector gets neither an order nor the comment
    // about entries per line. For "sse" nothing is written, yet the call still succeeds.
    const std::vector<Case> cases = {
        {{3, 4, 1, 1, 1, 1, 1}, false, "r", "row", false,
         " \n ! (Entries are written one \"row\" at a time - maximum of 5 per line.)\n \n 3 4 real row_order ;\n"},
        {{3, 1, 2, 1, 1, 1, 1}, true, "r", "col", false,
         " \n ! (Entries are written one \"column\" at a time - maximum of 5 per line.)\n \n 3 1 2 real col_order ;\n"},
        {{3, 1, 2, 1, 1, 1, 1}, false, "i", "row", false,
         " \n ! (Entries are written one \"row\" at a time - maximum of 5 per line.)\n \n 3 2 integer row_order ;\n"},
        {{12, 1, 1, 1, 1, 1, 1}, false, "r", "col", true, " \n 12 real  header \"AB  \" longname\n \"The long\" ;\n"},
        {{1, 1, 1, 1, 1, 1, 1}, false, "r", "row", false, " \n 1 real  ;\n"},
        {{2, 3, 4, 1, 1, 1, 1}, false, "r", "sso", false,
         " ! (The next array is shown as 4 matrices - each of size 2x3.)\n \n 2,3,4,real spreadsheet ;\n"},
        {{2, 3, 1, 1, 1, 1, 1}, false, "r", "sse", false, ""},
    };
    // The message engine writes an empty line as one blank.
    for (const Case& c : cases) {
        const int32_t unit = open("w.txt", "new");
        FText<3> layout(std::string(c.layout));
        // Both names hold text in each case, but they reach the file only where the header flag is
        // set.
        FText<4> header("AB");
        FText<70> longName("The long");
        bool reading = false, writing = false, terminal = false, exact = false, success = true;
        bool headerGiven = c.header;
        int32_t ndim = 0;
        std::array<int32_t, 7> sizes{}, positions{};
        Status s;
        txphmd("w", unit, std::string(c.type), true, c.keepShape, layout, ',', false, false, c.extents, reading, writing, terminal,
               sizes, ndim, positions, false, exact, success, headerGiven, header, longName, s);
        ASSERT_FALSE(s.failed()) << c.layout;
        unitio::close(unit, true);
        EXPECT_EQ(readText("w.txt"), c.expected) << c.layout;
    }
}

}  // namespace howmuchdata_test
