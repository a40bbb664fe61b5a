/*
 * Checks how raised floating-point exception flags turn into descriptions, statuses, counts and
 * terminal messages. The tests raise flags by real divisions or by feraiseexcept, then call zkaprb
 * to read them as text, zkaprw or zkapw2 to report them, or zkapsc to tie a problem to a named
 * component. The results come back through the status, zkbas1.arithCount and the captured
 * terminal. Flags and run settings are shared state that outlives a test, so the fixture resets
 * both before a test body runs.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/arith.h"
#include "core/basicvalues.h"
#include "foundation/runflags.h"
#include "support/terminal_capture.h"

namespace arith_test {

namespace {

class ArithmeticProblems : public ::testing::Test {
protected:
    void SetUp() override
    {
        zkrun.reset();
        zkruni.reset();
        zkbas1.reset();
        // The flags belong to the thread, not to the test: one left raised earlier would be
        // reported as this test's problem.
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    void TearDown() override { std::feclearexcept(FE_ALL_EXCEPT); }

    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    TerminalCapture terminal;
};

// A division by zero as a calculation makes it, not as a raised flag.
float divide(float a, float b)
{
    // The volatile operands keep the compiler from working out the quotient at build time, which
    // would raise no flag at run time. The volatile result keeps the division alive where a caller
    // drops the value.
    volatile float numerator = a;
    volatile float denominator = b;
    volatile float quotient = numerator / denominator;
    return quotient;
}

// The two texts differ so that a test can tell which call reported: one made before the
// calculation, for flags already pending, or one made after it.
const TextView kBefore = " before calculating formula for coefficient \"SHARE\"";
const TextView kWhile = " while calculating formula for coefficient \"SHARE\"";

}  // namespace

TEST_F(ArithmeticProblems, DescriptionNamesTheProblemsInTheirOrder)
{
    struct Case {
        int flags;
        std::string description;
    };
    const std::vector<Case> cases = {
        {0, ""},
        {FE_UNDERFLOW | FE_INEXACT, ""},
        {FE_DIVBYZERO, " division by zero"},
        {FE_INVALID | FE_OVERFLOW, " arithmetic overflow, invalid operation"},
        {FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO, " arithmetic overflow, division by zero, invalid operation"},
    };
    for (const Case& c : cases) {
        // Raising 0 does nothing, so the first case is a clean state. The loop never clears the
        // flags itself; each case relies on zkaprb having done so in the case before.
        std::feraiseexcept(c.flags);
        bool found = false;
        // The old text must be gone even when there is nothing to describe.
        FText<78> description = "old";
        zkaprb(true, found, description);
        EXPECT_EQ(found, !c.description.empty()) << c.description;
        EXPECT_EQ(description.trimmedStr(), c.description);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "cleared, underflow and inexact included";
    }
}

TEST_F(ArithmeticProblems, ReadingWithoutClearingLeavesTheFlags)
{
    std::feraiseexcept(FE_OVERFLOW);
    bool found = false;
    FText<78> description;
    zkaprb(false, found, description);
    EXPECT_TRUE(found);
    EXPECT_NE(std::fetestexcept(FE_OVERFLOW), 0);
}

TEST_F(ArithmeticProblems, DivisionByZeroInAFormulaIsFatal)
{
    Status errmes;
    // With no flag raised this call must change nothing, so the report further down can come only
    // from the division.
    zkaprw(kBefore, "", errmes);
    EXPECT_TRUE(errmes.ok());
    const float value = divide(1.0F, 0.0F);
    zkaprw(kWhile, "", errmes);
    EXPECT_TRUE(std::isinf(value));
    // The two blanks after the dash arise because the description itself begins with a blank.
    EXPECT_EQ(errmes.trimmedStr(), "E-Arithmetic problem -  division by zero");
    EXPECT_EQ(zkbas1.arithCount, 1);
    const std::string out = terminal.text();
    EXPECT_NE(out.find("%% Have encountered the following arithmetic problem(s)"), std::string::npos) << out;
    EXPECT_NE(out.find("division by zero"), std::string::npos) << out;
    EXPECT_NE(out.find("while calculating formula for coefficient \"SHARE\""), std::string::npos) << out;
    EXPECT_EQ(out.find("before calculating"), std::string::npos) << out;
    EXPECT_NE(out.find("[See section 15.3 of ZKD-3 about arithmetic problems.]"), std::string::npos) << out;
    // Two trace lines are expected, because the error passes through both routines on its way out.
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: ZKAPW2)"), std::string::npos) << out;
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: ZKAPRW)"), std::string::npos) << out;
}

TEST_F(ArithmeticProblems, AProblemBeforeAFormulaIsNotBlamedOnIt)
{
    std::feraiseexcept(FE_INVALID);
    Status errmes;
    zkaprw(kBefore, "", errmes);
    EXPECT_TRUE(errmes.failed());
    EXPECT_NE(terminal.text().find("before calculating formula"), std::string::npos);
}

TEST_F(ArithmeticProblems, FatalWithoutStopReportsButLeavesTheStatus)
{
    std::feraiseexcept(FE_OVERFLOW);
    Status errmes;
    bool reported = false;
    // The false asks for a report without a failing status: reported becomes true while errmes
    // stays ok.
    zkapw2(" in the extrapolation", " for x(1)", false, reported, errmes);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(errmes.ok());
    EXPECT_NE(terminal.text().find("for x(1)"), std::string::npos);
}

TEST_F(ArithmeticProblems, WarningModeShowsTheFirstTwentyAndCountsAll)
{
    zkbas1.arithFatal = false;
    Status errmes;
    // The status is not cleared between passes, so a "W-" status from one pass must not hold up
    // the next: the count still reaches 25, while the message stops after 20.
    for (int i = 0; i < 25; ++i) {
        divide(1.0F, 0.0F);
        zkaprw(kWhile, "", errmes);
        EXPECT_EQ(errmes.trimmedStr(), "W-Arithmetic problem -  division by zero");
    }
    EXPECT_EQ(zkbas1.arithCount, 25);
    EXPECT_EQ(zkruni(runint::kWarningCount), 25);
    const std::string out = terminal.text();
    EXPECT_EQ(count(out, "%%WARNING. Have encountered the following arithmetic problem(s)"), 20);
    EXPECT_EQ(count(out, "ERROR RETURN"), 0);
}

TEST_F(ArithmeticProblems, UnderflowAloneIsNeitherReportedNorCounted)
{
    volatile float tiny = 1e-30F;
    // The product, 1e-60, is far below the smallest float, so it underflows to zero. Raising the
    // flag by hand as well makes it certain, however the product was evaluated.
    volatile float smaller = tiny * tiny;
    (void)smaller;
    std::feraiseexcept(FE_UNDERFLOW);
    Status errmes;
    zkaprw(kWhile, "", errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(zkbas1.arithCount, 0);
    EXPECT_EQ(terminal.text(), "");
}

TEST_F(ArithmeticProblems, ComponentCheckNamesTheComponent)
{
    // One variable "xp" over one set of three elements with known names.
    TextArray itemNames(15, 1);
    itemNames(1) = "xp";
    std::vector<int32_t> argCounts = {1};
    std::vector<int32_t> argSets = {1};
    std::vector<int32_t> setSizes = {3};
    TextArray setLetters(1, 1);
    setLetters(1) = "k";
    std::vector<int32_t> elementAddresses = {1};
    TextArray elementNames(12, 3);
    elementNames(1) = "food";
    elementNames(2) = "mfg";
    elementNames(3) = "svces";
    // Repeats the same check with the same names, so the two calls below differ only in the flags
    // pending and in the status and result passed.
    auto check = [&](Status& errmes, bool& reported) {
        zkapsc(true, 1, 2, 1, itemNames, vecView(argCounts.data(), 1), vecView(argSets.data(), 1),
               vecView(setSizes.data(), 1), setLetters, vecView(elementAddresses.data(), 1), elementNames,
               " while combining solutions", "  for", reported, errmes);
    };

    Status errmes;
    // Starts as true so that the false expected below must have been written by zkapsc.
    bool reported = true;
    std::feraiseexcept(FE_UNDERFLOW);
    check(errmes, reported);
    EXPECT_FALSE(reported);
    EXPECT_TRUE(errmes.ok());
    EXPECT_NE(std::fetestexcept(FE_UNDERFLOW), 0) << "a clean state leaves the flags alone";

    // Zero over zero is an invalid operation, not a division by zero. The underflow flag is still
    // up from the first half, yet the status names only the invalid operation.
    divide(0.0F, 0.0F);
    check(errmes, reported);
    EXPECT_TRUE(reported);
    EXPECT_EQ(errmes.trimmedStr(), "E-Arithmetic problem -  invalid operation");
    EXPECT_NE(terminal.text().find("  for xp(mfg)."), std::string::npos) << terminal.text();
}

}  // namespace arith_test
