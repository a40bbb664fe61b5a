// The rules of the loop heads, each on its own: the fractions of the subintervals, the
// number of subintervals under automatic accuracy, the passes of each solution for each
// method, the first pass number, and the Newton repeat of a step.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/message_fixture.h"
#include "tables/optionrecords.h"
#include "phases/loopnest.h"

namespace loopnest_test {

namespace {

TEST(SubintervalFractions, TileTheWholeWithALastEndOfExactlyOne)
{
    for (int32_t n : {1, 3, 7, 10}) {
        SCOPED_TRACE(n);
        double previousEnd = 0.0;
        for (int32_t k = 1; k <= n; ++k) {
            double begin = -1.0, length = -1.0, end = -1.0;
            subintervalFractions(k, n, begin, length, end);
            EXPECT_EQ(begin, static_cast<double>(k - 1) / n);
            EXPECT_EQ(length, 1.0 / n);
            EXPECT_NEAR(end, previousEnd + length, 1e-15);
            previousEnd = end;
        }
        EXPECT_EQ(previousEnd, 1.0);  // exactly, whatever the rounding of k / n
    }
}

TEST(SubintervalFractions, ThePostSimulationSubintervalKeepsTheEnd)
{
    double begin = 0.0, length = 0.0, end = 1.0;
    subintervalFractions(4, 3, begin, length, end);
    EXPECT_EQ(begin, 1.0);
    EXPECT_EQ(end, 1.0);
}

TEST(AutomaticSubintervalCount, OneMoreUntilTheEndIsNearlyWhole)
{
    struct Case {
        double end;
        int32_t expectedCount;
        double expectedEnd;
    };
    const double nearlyWhole = static_cast<double>(0.9999995f);
    for (const Case& c : {Case{0.5, 4, 0.5}, Case{0.99999, 4, 0.99999}, Case{nearlyWhole, 3, 1.0}, Case{1.0, 3, 1.0},
                          Case{1.2, 3, 1.0}}) {
        SCOPED_TRACE(c.end);
        double end = c.end;
        int32_t count = 0;
        automaticSubintervalCount(3, end, count);
        EXPECT_EQ(count, c.expectedCount);
        EXPECT_EQ(end, c.expectedEnd);
    }
}

// The passes of every solution of a subinterval, the extra single-pass one included.
std::vector<int32_t> passesOfEachSolution(const std::string& method, std::vector<int32_t> steps, bool extrapolate)
{
    SolutionShape shape;
    shape.MODSIM = shape.EQSOLV = true;
    shape.NMSTSL = static_cast<int32_t>(steps.size());
    shape.NSOLT = shape.NMSTSL + 1;
    shape.XSOLN = extrapolate;
    shape.steps = steps.data();
    shape.method = method;
    std::vector<int32_t> passes;
    for (int32_t k = 1; k <= shape.NSOLT; ++k) passes.push_back(planSolution(shape, k).NPASS);
    return passes;
}

TEST(PlanSolution, PassesPerSolutionForEachMethod)
{
    struct Case {
        std::string method;
        std::vector<int32_t> steps;
        bool extrapolate;
        std::vector<int32_t> passes;
    };
    for (const Case& c : {Case{"euler", {2, 4, 6}, true, {2, 4, 6, 1}}, Case{"midpt", {2, 4, 6}, true, {2, 4, 6, 1}},
                          Case{"gragg", {2, 4, 6}, true, {3, 5, 7, 1}}, Case{"euler", {5}, false, {5, 1}},
                          Case{"gragg", {3, 5}, true, {4, 6, 1}}}) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(passesOfEachSolution(c.method, c.steps, c.extrapolate), c.passes);
    }
}

TEST(PlanSolution, OnlyTheLastSolutionOfSeveralIsTheExtrapolation)
{
    const std::array<int32_t, 3> steps{2, 4, 6};
    SolutionShape shape;
    shape.MODSIM = shape.EQSOLV = shape.XSOLN = true;
    shape.NMSTSL = 3;
    shape.NSOLT = 4;
    shape.steps = steps.data();
    shape.method = "euler";
    for (int32_t k = 1; k <= 3; ++k) EXPECT_FALSE(planSolution(shape, k).ISEXPT) << k;
    EXPECT_TRUE(planSolution(shape, 4).ISEXPT);
    shape.XSOLN = false;  // one multi-step solution: its extra solution is no extrapolation
    shape.NMSTSL = 1;
    shape.NSOLT = 2;
    EXPECT_FALSE(planSolution(shape, 2).ISEXPT);
    EXPECT_EQ(planSolution(shape, 2).NPASS, 1);
}

TEST(PlanSolution, WithoutEquationsEverySolutionHasOnePass)
{
    const std::array<int32_t, 1> steps{4};
    SolutionShape shape;
    shape.MODSIM = true;
    shape.EQSOLV = false;
    shape.steps = steps.data();
    shape.method = "gragg";
    EXPECT_EQ(planSolution(shape, 1).NPASS, 1);
    EXPECT_EQ(planSolution(shape, 1).NSTEPS, -1);
}

TEST(FirstPassNumber, OnlyTheFirstSolutionOfTheFirstAttemptHasThePreliminaryPass)
{
    EXPECT_EQ(firstPassNumber(1, 1, true, false), 0);
    EXPECT_EQ(firstPassNumber(2, 1, true, false), 1);  // a later solution
    EXPECT_EQ(firstPassNumber(1, 2, true, false), 1);  // a redone subinterval or the post-simulation job
    EXPECT_EQ(firstPassNumber(1, 1, true, true), 1);   // the accurate run after the approximate one
    EXPECT_EQ(firstPassNumber(1, 1, false, false), 1);
}

// The repeat writes its line through the message engine.
class NewtonRepeat : public MessageTest {};

TEST_F(NewtonRepeat, RepeatsTheStepWhileCorrectionsRemain)
{
    MainRunState state;
    state.shockKind = 'n';
    state.NEWTCA = 3;
    state.KSTEPA = 4;
    Status s;
    const int32_t eulerSteps = 7;
    EXPECT_TRUE(newtonRepeat(state, eulerSteps, s));
    EXPECT_TRUE(newtonRepeat(state, eulerSteps, s));
    EXPECT_FALSE(newtonRepeat(state, eulerSteps, s));  // the last correction is made
    EXPECT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(state.KSTEPA, 6);  // two higher: one for every repeat
    EXPECT_EQ(state.newtonCorrections, 2);
    const std::string out = terminal.text();
    EXPECT_NE(out.find("Beginning Newton correction step number 2 after 7 Euler steps"), std::string::npos) << out;
}

TEST_F(NewtonRepeat, NoneIsMadeAfterAnEulerStep)
{
    MainRunState state;
    state.shockKind = 'u';
    state.NEWTCA = 2;
    Status s;
    EXPECT_FALSE(newtonRepeat(state, 1, s));
    EXPECT_EQ(state.NEWTCA, 2);
}

TEST_F(NewtonRepeat, ACorrectionThatWasNotDueIsAnInternalError)
{
    MainRunState state;
    state.shockKind = 'n';
    state.NEWTCA = 0;
    Status s;
    EXPECT_FALSE(newtonRepeat(state, 1, s));
    EXPECT_EQ(s.trimmedStr(), "E-Expect NEWTCA > 0");
}

}  // namespace

}  // namespace loopnest_test
