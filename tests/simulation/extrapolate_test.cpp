// Richardson extrapolation and the accuracy codes on worked values: two-point
// extrapolation for Euler and Gragg step numbers, three results on an exact error curve,
// near-zero, oscillating, diverging and undefined results, and the figure counts of yqnfa.
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "foundation/arith.h"
#include "phases/runstate.h"
#include "simulation/multistep.h"

namespace extrapolate_test {

namespace {

class Extrapolate : public CleanRun {
protected:
    // An infinite value leaves the invalid-operation flag raised; the next test starts clean.
    void TearDown() override
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        CleanRun::TearDown();
    }
    Status errmes;
    YqdebgRecord debug;           // the debug switches yqrex1 is handed
    ExtrapolationSettings yqexst;  // and the run's extrapolation settings
};

TEST_F(Extrapolate, TwoResultsGoToInfinitelyManySteps)
{
    struct Case {
        std::string method;
        double expected;
    };
    for (const Case& c : {Case{"euler", 2.0}, Case{"gragg", (16 * 1.5 - 4 * 1.0) / 12}}) {
        yqexst.method = TextView(c.method);
        double result = 0;
        yqrex1(debug, yqexst, 2, {2, 4, 0}, 1.0, 1.5, 0.0, result, errmes);
        EXPECT_NEAR(result, c.expected, 1e-12) << c.method;
    }
    double untouched = 5;
    yqrex1(debug, yqexst, 4, {2, 4, 6}, 1.0, 1.5, 2.0, untouched, errmes);
    EXPECT_EQ(untouched, 5);
}

struct CodeCase {
    std::string method;
    int32_t steps[3];
    float s[3];
    char type;
    int32_t code, agreement, level;
    double result;  // what yqrex1 returns
};

TEST_F(Extrapolate, ThreeResultsAreClassifiedAndTheResultChosenByTheirCode)
{
    const double third = 1.0 / 3.0;
    const std::vector<CodeCase> cases = {
        // s = 3 + 1/f exactly: every pairwise extrapolation is 3.
        {"euler", {1, 2, 4}, {4.0f, 3.5f, 3.25f}, ' ', 3, 6, 6, 3.0},
        {"euler", {1, 2, 4}, {0, 0, 0}, ' ', 3, 6, 6, 0.0},
        // Tiny results of both signs: confidence that the result is zero.
        {"euler", {1, 2, 3}, {1e-9f, -1e-9f, 2e-9f}, ' ', 5, -1, 6, 0.0},
        // Extrapolations 1.4, 0.9, 1.15; oscillating, converging: the last result.
        {"euler", {1, 2, 3}, {1.0f, 1.2f, 1.1f}, ' ', 16, 1, 0, 1.1f},
        // Growing differences of one sign: monotonic, appears to diverge.
        {"euler", {1, 2, 3}, {1.0f, 1.1f, 1.5f}, ' ', 13, 1, 0, 1.5f},
        // Very close results that oscillate.
        {"euler", {1, 2, 3}, {1.0f, 1.00001f, 1.000005f}, ' ', 14, 5, 4, third * (1.0f + 1.00001f + 1.000005f)},
    };
    for (const CodeCase& c : cases) {
        yqexst.method = TextView(c.method);
        const int32_t steps[3] = {c.steps[0], c.steps[1], c.steps[2]};
        int32_t code = 0, agreement = 0, level = 0;
        yqtds(3, steps, c.s[0], c.s[1], c.s[2], TextView(c.method), 6, 0, code, agreement, c.type, level, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str();
        EXPECT_EQ(code, c.code) << c.s[0] << " " << c.s[1] << " " << c.s[2];
        EXPECT_EQ(agreement, c.agreement) << c.s[0] << " " << c.s[1] << " " << c.s[2];
        EXPECT_EQ(level, c.level) << c.s[0] << " " << c.s[1] << " " << c.s[2];
        double result = 0;
        yqrex1(debug, yqexst, 3, steps, c.s[0], c.s[1], c.s[2], result, errmes);
        if (c.code == 5) continue;  // the extrapolated value of noise stays; nothing to compare
        EXPECT_NEAR(result, c.result, 1e-6) << c.code;
    }
}

TEST_F(Extrapolate, DebugSwitchesKeepTheExtrapolatedValue)
{
    yqexst.method = "euler";
    for (int sw : {194, 196}) {
        debug.reset();
        debug(sw) = 1;
        double result = 0;
        yqrex1(debug, yqexst, 3, {1, 2, 3}, 1.0, 1.2, 1.1, result, errmes);
        EXPECT_NEAR(result, 4.5 * 1.1 - 4 * 1.2 + 0.5 * 1.0, 1e-12) << sw;  // Lagrange weights 1/2, -4, 9/2
    }
}

TEST_F(Extrapolate, ThePercentChangeLevelAgreementReadsTheResultsAsLevels)
{
    // Extrapolations 0.1004, 0.0999, 0.10015 agree to 2 figures; as levels near 50.05, to 5.
    // The oscillating results are classified by the last two, which agree to 3 figures.
    int32_t code = 0, agreement = 0, level = 0;
    yqtds(3, {1, 2, 3}, 0.1f, 0.1002f, 0.1001f, "euler", 6, 0, code, agreement, 'p', level, errmes);
    EXPECT_EQ(code, 16);
    EXPECT_EQ(agreement, 3);
    EXPECT_EQ(level, 5);
    yqtds(3, {1, 2, 3}, 0.1f, 0.1002f, 0.1001f, "euler", 6, 0, code, agreement, 'c', level, errmes);
    EXPECT_EQ(level, 2);
}

TEST_F(Extrapolate, CountsTheLeadingFiguresOnWhichTwoValuesAgree)
{
    struct Case {
        float a, b;
        int32_t figures;
    };
    for (const Case& c : {Case{1.0f, 1.1f, 1}, Case{100, 101, 2}, Case{1, -1, 0}, Case{1.0f, 1.04f, 2},
                          Case{5, 5, 6}, Case{0, 1e-30f, 0}, Case{1e-30f, 0, 0}, Case{123456, 123457, 5}}) {
        int32_t figures = -5;
        yqnfa(c.a, c.b, 6, figures, errmes);
        EXPECT_EQ(figures, c.figures) << c.a << " " << c.b;
    }
    EXPECT_TRUE(errmes.ok());
}

TEST_F(Extrapolate, AnUndefinedResultAgreesOnNoFigureAndRaisesNoArithmeticProblem)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::feclearexcept(FE_ALL_EXCEPT);
    for (const auto& [a, b] : {std::pair{0.0f, nan}, std::pair{nan, 0.0f}, std::pair{nan, nan}, std::pair{2.0f, nan}}) {
        int32_t figures = -5;
        yqnfa(a, b, 6, figures, errmes);
        EXPECT_EQ(figures, 0) << a << " " << b;
    }
    // Three results, the last undefined: judged to diverge, the last result kept.
    yqexst.method = "euler";
    int32_t code = 0, agreement = 0, level = 0;
    yqtds(3, {1, 2, 3}, 1.0f, 1.1f, nan, "euler", 6, 0, code, agreement, ' ', level, errmes);
    EXPECT_EQ(code, 18);
    EXPECT_EQ(agreement, 0);
    double result = 0;
    yqrex1(debug, yqexst, 3, {1, 2, 3}, 1.0, 1.1, nan, result, errmes);
    EXPECT_TRUE(std::isnan(result));
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // The run's next arithmetic check finds no problem to blame on an innocent operation.
    bool found = false;
    FText<78> problems;
    zkaprb(true, found, problems);
    EXPECT_FALSE(found) << problems.str();
}

TEST_F(Extrapolate, AnInfiniteValueWarnsOnceWhileTheWarningStands)
{
    const float inf = std::numeric_limits<float>::infinity();
    int32_t figures = -5, warnings = 0;
    zkwrn("hm", warnings);
    const int32_t before = warnings;
    yqnfa(1.0f, inf, 6, figures, errmes);
    EXPECT_EQ(figures, 0);
    EXPECT_EQ(errmes.trimmedStr(), "W-Implied floating point overflow detected in routineYQNFA");
    yqnfa(2.0f, inf, 6, figures, errmes);
    zkwrn("hm", warnings);
    EXPECT_EQ(warnings, before + 1);
    const std::string said = output();
    const std::string message = "Implied floating point overflow detected while extrapolating.";
    EXPECT_EQ(said.find(message), said.rfind(message));
    EXPECT_NE(said.find(message), std::string::npos);
}

TEST_F(Extrapolate, OnlyThreeResultsAreClassified)
{
    int32_t code = 0, agreement = 0, level = 0;
    yqtds(2, {1, 2, 3}, 1, 2, 3, "euler", 6, 0, code, agreement, ' ', level, errmes);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(errmes.trimmedStr(), "E-Not implemented");
}

}  // namespace

}  // namespace extrapolate_test
