/*
 * Exercises routines that measure blank-padded texts, compare and translate case, classify
 * characters, and convert between integers and texts. The routines hand results back through
 * reference arguments, so most tests walk a table of inputs, call one routine per row and compare
 * the outputs with the row. Outputs are often preset to something other than the expected result,
 * which exposes a routine that forgets to write them. Failures arrive as message text in a Status;
 * a test that goes on with the same Status after an error clears it first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/textlen.h"
#include "support/terminal_capture.h"

namespace textlen_test {

namespace {

// Keeps the trace lines of the failing cases off the test's output.
class TextLengths : public ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so this member is in place before the
    // body runs and goes away after it.
    TerminalCapture terminal_;
};

}  // namespace

TEST_F(TextLengths, LengthWithoutTrailingBlanksCountsAnAllBlankTextAsOne)
{
    struct Case {
        std::string text;
        int32_t length;
    };
    // Blanks inside or before the text count: "ab  c   " gives 5, and 250 blanks, an x and 250
    // blanks give 251. An empty text gives 0, while an all-blank one gives 1.
    for (const Case& c : {Case{"", 0}, Case{"   ", 1}, Case{"ab  c   ", 5}, Case{"abc", 3},
                          Case{std::string(250, ' ') + "x" + std::string(250, ' '), 251}}) {
        Status errmes;
        int32_t length = -1;
        tbsll(c.text, length, errmes);
        EXPECT_EQ(length, c.length) << '"' << c.text << '"';
    }
}

TEST_F(TextLengths, CaseBlindComparisonsDifferOnTrailingBlanks)
{
    // The expected answers alternate between true and false from here on, so a call that left the
    // flag alone would be caught.
    bool equal = false;
    iccheq("OLD", "old", equal);
    EXPECT_TRUE(equal);
    iccheq("old", "old ", equal);
    EXPECT_FALSE(equal);
    iccheq("o1d", "O1D", equal);
    EXPECT_TRUE(equal);
    // In ASCII these two differ by 32, exactly as "A" and "a" do, so folding by that bit alone
    // would make them equal.
    iccheq("[", "{", equal);  // not letters: no case to ignore
    EXPECT_FALSE(equal);

    Status errmes;
    // Unlike iccheq, icceq2 takes the shorter text as filled up with blanks, so "old" equals "OLD
    // " but not "olde".
    icceq2("old", "OLD ", equal, errmes);
    EXPECT_TRUE(equal);
    icceq2("old", "olde", equal, errmes);
    EXPECT_FALSE(equal);
}

TEST_F(TextLengths, CaseTranslationAndSwap)
{
    Status errmes;
    // The five characters are padded to the width of eight, which is why str() ends in three
    // blanks.
    FText<8> text = "Ab1-z";
    tbtrcs(text, "upper", errmes);
    EXPECT_EQ(text.str(), "AB1-Z   ");
    tbtrcs(text, "LOWER", errmes);
    EXPECT_EQ(text.str(), "ab1-z   ");
    EXPECT_FALSE(errmes.failed());

    // The type word passes as "upper" or "LOWER", but mixed case is refused.
    tbtrcs(text, "Upper", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E - Invalid TYPE of case translation");
    errmes.clear();
    tbtrcs(text, "", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E - Empty TYPE");

    errmes.clear();
    FText<6> swapped;
    chcs("aB c9", swapped, errmes);
    EXPECT_EQ(swapped.str(), "Ab C9 ");
    EXPECT_FALSE(errmes.failed());
}

TEST_F(TextLengths, CharacterClassesAndFill)
{
    bool flag = false;
    zkisdg('7', flag);
    EXPECT_TRUE(flag);
    zkisdg('a', flag);
    EXPECT_FALSE(flag);
    zkislt('Q', flag);
    EXPECT_TRUE(flag);
    // The underscore lies between "Z" and "a" in ASCII, so one range test from "A" to "z" would
    // wrongly accept it.
    zkislt('_', flag);
    EXPECT_FALSE(flag);

    Status errmes;
    FText<5> line;
    initch(line, "-", errmes);
    EXPECT_EQ(line.str(), "-----");
    initch(line, "--", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-LEN(CH) not 1");
}

TEST_F(TextLengths, IntegersToTexts)
{
    struct Case {
        int32_t n;
        bool withSign;
        std::string text;
        int32_t length;
        std::string status;
    };
    // The field is six wide. 1234567 keeps its first six digits along with the error, -12345 fits
    // exactly with its sign, and a refused negative leaves blanks and length 0.
    const std::vector<Case> cases = {
        {0, false, "0     ", 1, ""},
        {123, false, "123   ", 3, ""},
        {-5, false, "      ", 0, "E-Negative integer not allowed here"},
        {-5, true, "-5    ", 2, ""},
        {1234567, false, "123456", 6, "E-CHAR not long enough"},
        {-12345, true, "-12345", 6, ""},
    };
    for (const Case& c : cases) {
        Status errmes;
        FText<6> text;
        int32_t length = 0;
        (c.withSign ? zkaitc : zkpitc)(c.n, text, length, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.n;
        EXPECT_EQ(text.str(), c.text) << c.n;
        EXPECT_EQ(length, c.length) << c.n;
    }
}

TEST_F(TextLengths, TheMostNegativeIntegerIsWrittenInFull)
{
    Status errmes;
    FText<12> text;
    int32_t length = 0;
    // The magnitude 2147483648 does not fit int32_t, so negating the number first would overflow.
    // Sign and ten digits make 11.
    zkaitc(INT32_MIN, text, length, errmes);
    EXPECT_EQ(text.trimmedStr(), "-2147483648");
    EXPECT_EQ(length, 11);
    EXPECT_FALSE(errmes.failed());
}

TEST_F(TextLengths, DigitsToIntegerRefusesOtherCharactersAndOverflow)
{
    struct Case {
        std::string text;
        int32_t value;
        std::string status;
    };
    // Leading zeros do not count towards the size, and 2147483648 is the first value too large.
    // After a refusal the value is still -1, so no partial result such as 12 from "12a" comes out.
    const std::vector<Case> cases = {
        {"", 0, ""},
        {"0042", 42, ""},
        {"2147483647", INT32_MAX, ""},
        {"000000000002147483647", INT32_MAX, ""},
        {"2147483648", -1, "E-Integer too large for 4 bytes"},
        {"99999999999", -1, "E-Integer too large for 4 bytes"},
        {"12a", -1, "E-Character is not a digit"},
        {"-1", -1, "E-Character is not a digit"},
        {"1 ", -1, "E-Character is not a digit"},
    };
    for (const Case& c : cases) {
        Status errmes;
        int32_t value = -1;
        zkchti(c.text, value, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(TextLengths, IntegerTestReportsMalformedNumbersWithoutAnError)
{
    struct Case {
        std::string text;
        bool isInteger;
        int32_t value;
    };
    // Trailing blanks are accepted, inner ones and a plus sign are not. 4294967296 is 2 to the
    // 32nd and would wrap to 0, so the flag must tell it from a real zero. An empty text counts as
    // the integer 0, a blank one does not.
    for (const Case& c : {Case{"17   ", true, 17}, Case{"    ", false, 0}, Case{"1 7", false, 0},
                          Case{"+3", false, 0}, Case{"4294967296", false, 0}, Case{"", true, 0}}) {
        Status errmes;
        bool isInteger = !c.isInteger;
        int32_t value = 0;
        zkctip(c.text, isInteger, value, errmes);
        EXPECT_EQ(isInteger, c.isInteger) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_FALSE(errmes.failed()) << c.text;
    }
}

TEST_F(TextLengths, CommaSeparatedIntegerLists)
{
    struct Case {
        std::string text;
        int32_t largest;
        int32_t count;
        bool good;
        std::vector<int32_t> values;
        std::string status;
    };
    // The count tells how many values were stored before reading stopped. An empty, non-numeric or
    // oversized element just clears the flag; too many values or an overlong element also set the
    // status.
    const std::vector<Case> cases = {
        {"1,22,333", 3, 3, true, {1, 22, 333}, ""},
        {"1,22,333", 2, 2, false, {1, 22}, "E-MaxNumValues is not large enough"},
        {"1,,2", 3, 1, false, {1}, ""},
        {",1", 3, 0, false, {}, ""},
        {"1,2,", 3, 2, false, {1, 2}, ""},
        {"1,x", 3, 1, false, {1}, ""},
        {"7", 1, 1, true, {7}, ""},
        {"1,99999999999", 3, 1, false, {1}, ""},
        {std::string(129, '1'), 3, 0, false, {}, "E-TempString is not long enough"},
    };
    for (const Case& c : cases) {
        Status errmes;
        std::vector<int32_t> storage(3, -1);
        int32_t count = -1;
        bool good = !c.good;
        zkpli(c.text, c.largest, count, vecView(storage.data(), 3), good, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(good, c.good) << c.text;
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(storage[i], c.values[i]) << c.text;
    }
}

TEST_F(TextLengths, IntegerListNeverWritesBeyondTheArrayItIsGiven)
{
    Status errmes;
    std::vector<int32_t> storage(3, -1);
    int32_t count = 0;
    bool good = false;
    // The caller claims room for ten values but the view holds two, so the view's own size must
    // stop the third. The last element of storage stands guard behind it.
    zkpli("1,2,3", 10, count, vecView(storage.data(), 2), good, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-MaxNumValues is not large enough");
    EXPECT_EQ(storage[2], -1);
}

}  // namespace textlen_test
