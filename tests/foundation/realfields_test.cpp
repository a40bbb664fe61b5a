/*
 * Drives zkchtr (text to real), zkctmr (text to repeat count and real) and rtoch (real to
 * fixed-width text) through tables of cases. In the tables an unreadable text is an answer, given
 * in the good flag, while the status stays free of errors. Only rtoch's refusal of an unusable
 * number of decimals comes back in the status. Outputs are mostly preset to values the call must
 * change, so a routine that leaves one unset fails the test.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "foundation/utilities.h"

namespace realfields_test {

namespace {

// For a refused text value is only a filler and is not compared.
struct RealText {
    std::string text;
    bool good;
    float value;
};

TEST(TextToReal, AcceptsTheSystemsNumberForms)
{
    // Either E or D may open the exponent, so "3d2" reads as 300, and a digit may be missing on
    // one side of the point but not on both. Blanks are accepted after the number only: " 5", "1
    // 2" and an all-blank text are refused.
    for (const RealText& c : {RealText{"1.5E+3", true, 1500.0f}, RealText{"-2", true, -2.0f},
                              RealText{".5", true, 0.5f}, RealText{"3d2", true, 300.0f},
                              RealText{"+7.25e-1   ", true, 0.725f}, RealText{"5.", true, 5.0f},
                              RealText{"1.2.3", false, 0}, RealText{"1e", false, 0},
                              RealText{"1.5e3.2", false, 0}, RealText{"-", false, 0}, RealText{"1 2", false, 0},
                              RealText{"   ", false, 0}, RealText{"1e2e3", false, 0}, RealText{"1+2", false, 0},
                              RealText{".", false, 0}, RealText{"1e+", false, 0}, RealText{" 5", false, 0},
                              RealText{"12a", false, 0}}) {
        Status errmes;
        // Starts as the opposite of the expected answer, so the check fails unless zkchtr sets it.
        bool good = !c.good;
        float value = -99.0f;
        zkchtr(c.text, good, value, errmes);
        EXPECT_FALSE(errmes.failed()) << c.text;
        EXPECT_EQ(good, c.good) << c.text;
        if (c.good) {
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        }
    }
}

// A number beyond the range of a 4-byte real is not a real, for the caller to report where
// it stands; the overflow of its conversion leaves no flag for a later arithmetic check.
TEST(TextToReal, ValueBeyondFourByteRangeIsNotAReal)
{
    // The greatest 4-byte real is about 3.4E38, so 1e39 is just past it; the other two test the
    // negative side and the D exponent.
    for (const std::string text : {"1e39", "-1e99", "3d40"}) {
        // Floating-point flags stay raised until cleared, so one left by earlier work would spoil
        // the check below.
        std::feclearexcept(FE_ALL_EXCEPT);
        Status errmes;
        bool good = true;
        float value = 0;
        zkchtr(TextView(text), good, value, errmes);
        EXPECT_FALSE(good) << text;
        EXPECT_FALSE(errmes.failed()) << text;
        EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW)) << text;
    }
}

// position counts characters from 1 and is 0 when there is no fault; repeat and value are compared
// only when good is true.
struct RepeatCase {
    std::string text;
    bool good;
    int32_t repeat;
    float value;
    std::string message;
    int32_t position;
};

TEST(RepeatedReal, SplitsCountAndValueOrExplainsTheFault)
{
    const std::string notCount = "Expecting a (positive) integer.";
    const std::string notReal = "Expecting a real number.";
    // Without a star the count is 1, and a count of 0 is accepted. A bad count is reported at 1. A
    // bad value is reported where it starts, not at the wrong character: "12*1.5x" gives 4. With
    // nothing after the star, as in "3*", the position is that of the star, 2.
    for (const RepeatCase& c : {RepeatCase{"3*1.5", true, 3, 1.5f, "", 0}, RepeatCase{"2.5", true, 1, 2.5f, "", 0},
                                RepeatCase{"*1.5", false, 0, 0, notCount, 1},
                                RepeatCase{"x*1.5", false, 0, 0, notCount, 1},
                                RepeatCase{"0*1.5", true, 0, 1.5f, "", 0},
                                RepeatCase{"-1*1.5", false, 0, 0, notCount, 1},
                                RepeatCase{"3*", false, 0, 0, notReal, 2},
                                RepeatCase{"3*abc", false, 0, 0, notReal, 3},
                                RepeatCase{"12*1.5x", false, 0, 0, notReal, 4},
                                RepeatCase{"abc", false, 0, 0, notReal, 1}}) {
        Status errmes;
        bool good = !c.good;
        int32_t repeat = -1;
        float value = 0;
        // Stale contents, so a good text must be seen to blank the message and set the position to
        // 0.
        FText<40> message = "old";
        int32_t position = -1;
        zkctmr(c.text, good, repeat, value, message, position, errmes);
        EXPECT_FALSE(errmes.failed()) << c.text;
        EXPECT_EQ(good, c.good) << c.text;
        EXPECT_EQ(message.trimmedStr(), c.message) << c.text;
        EXPECT_EQ(position, c.position) << c.text;
        if (c.good) {
            EXPECT_EQ(repeat, c.repeat) << c.text;
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        }
    }
}

struct FieldCase {
    float value;
    int width;
    int decimals;
    std::string field;
};

TEST(RealToText, FixedOrExponentFormAndStarForExactZero)
{
    // The last column is kept for the star of an exact zero, or a blank, which leaves width - 1
    // for the number. 9.0e5 with 3 decimals needs 10 characters as 900000.000 but has 9, so it
    // takes the exponent form. -0.25 in 5 columns drops its leading zero to fit 4. 1.0e-3 shows as
    // 0.00 without a star, since it only rounds to zero.
    for (const FieldCase& c : {FieldCase{123.456f, 10, 2, "   123.46 "}, FieldCase{1.0e9f, 10, 2, " 0.10E+10 "},
                               FieldCase{0.0f, 10, 2, "     0.00*"}, FieldCase{-0.0f, 8, 2, "   0.00*"},
                               FieldCase{0.0f, 8, 2, "   0.00*"}, FieldCase{-1.5f, 8, 1, "   -1.5 "},
                               FieldCase{0.5f, 4, 1, "0.5 "}, FieldCase{-0.25f, 5, 2, "-.25 "},
                               FieldCase{9.0e5f, 10, 3, "0.900E+06 "}, FieldCase{-1.0e6f, 10, 2, "-0.10E+07 "},
                               FieldCase{-1234.5f, 10, 2, " -1234.50 "},
                               FieldCase{1.0e-3f, 10, 2, "     0.00 "}, FieldCase{12345.0f, 9, 0, "  12345. "},
                               FieldCase{2.5e-20f, 12, 3, "      0.000 "}}) {
        // The question marks would show up any column that rtoch leaves unwritten.
        std::string buffer(static_cast<std::size_t>(c.width), '?');
        Status errmes;
        rtoch(c.value, c.decimals, TextRef(buffer.data(), c.width), errmes);
        EXPECT_FALSE(errmes.failed()) << c.value;
        EXPECT_EQ(buffer, c.field) << c.value;
    }
}

TEST(RealToText, UnwritableValuesAreMarkedNotCorrupted)
{
    const auto field = [](float value, int width, int decimals) {
        std::string buffer(static_cast<std::size_t>(width), '?');
        Status errmes;
        rtoch(value, decimals, TextRef(buffer.data(), width), errmes);
        EXPECT_FALSE(errmes.failed());
        return buffer;
    };
    // The exponent form needs a decimal: the sign and asterisks show a value was there.
    EXPECT_EQ(field(5.0e6f, 6, 0), "+**** ");
    EXPECT_EQ(field(-5.0e6f, 6, 0), "-**** ");
    // An exponent form wider than the field fills it with asterisks.
    EXPECT_EQ(field(-5.0e6f, 7, 2), "****** ");
    // Values that are not finite are spelled out, right-justified like numbers, with the last
    // column blank.
    EXPECT_EQ(field(std::nanf(""), 8, 2), "    NaN ");
    EXPECT_EQ(field(-INFINITY, 12, 2), "  -Infinity ");
}

TEST(RealToText, RefusesDecimalsThatDoNotFit)
{
    // With 8 decimals 1.0 takes 10 characters, and a field of 10 has only 9 beside its last
    // column.
    for (const auto& [decimals, status] : {std::pair{8, "E-NDEC too large"}, std::pair{-1, "E-NDEC too small"}}) {
        FText<10> text = "xxxxxxxxxx";
        Status errmes;
        rtoch(1.0f, decimals, text, errmes);
        EXPECT_EQ(errmes.trimmedStr(), status);
        // A refusal still blanks the text, so no old contents can pass for a number.
        EXPECT_TRUE(isBlank(text));
    }
}

}  // namespace

}  // namespace realfields_test
