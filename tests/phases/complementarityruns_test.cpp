// The complementarity runs of the loop nest, each rule on its own: the start of the
// approximate run and the hand-over to the accurate run at the attempt head, the subtotals
// each run computes, the passes of an approximate run measured as a fraction of the whole,
// and where the subinterval loop goes at its end.
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/message_fixture.h"
#include "tables/optionrecords.h"
#include "model/executors/runrecords.h"
#include "phases/loopnest.h"
#include "tables/memory.h"

namespace complementarityruns_test {

namespace {

class ComplementarityRuns : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        state.CPLACT = 1;
        state.KTRY = 1;
        state.NSOLT = 4;
        state.XSOLN = 1;
        state.method.method = "gragg";
        state.method.steps = {2, 4, 6};
        options.yqpf1.NMSTSL = 3;
        results.approximateKept.NMSTSL = 3;  // as the run set-up keeps the user's solutions
        method.yqrcw1.automatic = 1;
    }
    // The phases read and write the records of the context handed to them.
    const std::unique_ptr<RunContext> own = makeRunContext();
    RunContext& context = *own;
    MainRunState& state = context.main;
    OptionRecords& options = context.options;
    ComplementarityState& complementarity = context.complementarity;
    RunRecords& run = context.run;
    MethodRecords& method = context.method;
    ResultsRecords& results = context.results;
};

TEST_F(ComplementarityRuns, TheFirstAttemptBeginsAnEulerRunMeasuredAsAFraction)
{
    Status s;
    startComplementarityRun(context, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(complementarity.cplog1.approximate, 1);
    EXPECT_EQ(complementarity.cplog1.accurate, 0);
    EXPECT_EQ(complementarity.cplog2.measured, 1);
    // One Euler solution of the user's steps summed, without extrapolation or automatic accuracy.
    EXPECT_EQ(state.method.method.trimmedStr(), "euler");
    EXPECT_EQ(options.yqpf1.NMSTSL, 1);
    EXPECT_EQ(stepsInForce(state)[0], 12);
    // The user's steps stay as they were: the approximate run has steps of its own.
    EXPECT_EQ(state.method.steps, (std::array<int32_t, 3>{2, 4, 6}));
    EXPECT_EQ(state.NSOLT, 1);
    EXPECT_EQ(state.XSOLN, 0);
    EXPECT_EQ(method.yqrcw1.automatic, 0);
    EXPECT_NE(terminal.text().find("Beginning approximate complementarity run (12-step Euler)."), std::string::npos)
        << terminal.text();
}

TEST_F(ComplementarityRuns, TheNextRoundOfTheSameAttemptIsTheAccurateRun)
{
    complementarity.cplog1.approximate = 1;
    Status s;
    startComplementarityRun(context, s);
    EXPECT_EQ(complementarity.cplog1.approximate, 0);
    EXPECT_EQ(complementarity.cplog1.accurate, 1);
    EXPECT_EQ(state.method.method.trimmedStr(), "gragg");  // nothing else changes here
}

TEST_F(ComplementarityRuns, NoRunStartsWithoutApproximateRunOrDuringThePostSimulationJob)
{
    for (const bool postsim : {false, true}) {
        state.CPLACT = postsim ? 1 : 0;
        run.yqpostsim1.inProgress = postsim ? 1 : 0;
        Status s;
        startComplementarityRun(context, s);
        EXPECT_EQ(complementarity.cplog1.approximate, 0);
        EXPECT_EQ(state.method.method.trimmedStr(), "gragg");
    }
}

TEST_F(ComplementarityRuns, DebugOption182RunsTheApproximateStepsAsPasses)
{
    run.yqdebg(182) = 1;
    Status s;
    startComplementarityRun(context, s);
    EXPECT_EQ(complementarity.cplog2.measured, 0);
}

TEST_F(ComplementarityRuns, OnlyTheRunThatComputesTheSubtotalsHasThem)
{
    struct Case {
        bool fromApproximate, approximate, accurate;
        int32_t NSUBTO, flags;
    };
    const Case cases[] = {
        {true, true, false, 2, 1},    // subtotals of the approximate run
        {true, false, true, 0, 0},    // the accurate run takes them from it
        {false, true, false, 0, 0},
        {false, false, true, 2, 1},
        {true, false, false, 7, 9},   // no complementarity run: nothing changes
    };
    state.yqsubt1 = 2;
    state.PNOPEN0 = state.ENOPEN0 = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromApproximate << c.approximate << c.accurate);
        options.cplog8.on = c.fromApproximate ? 1 : 0;
        complementarity.cplog1.approximate = c.approximate ? 1 : 0;
        complementarity.cplog1.accurate = c.accurate ? 1 : 0;
        context.tables.pass.simulation.NSUBTO = 7;
        options.yqlg1(28) = options.yqlg1(29) = 9;
        attemptSubtotals(context);
        EXPECT_EQ(context.tables.pass.simulation.NSUBTO, c.NSUBTO);
        EXPECT_EQ(options.yqlg1(28), c.flags);
        EXPECT_EQ(options.yqlg1(29), c.flags);
    }
}

TEST_F(ComplementarityRuns, AMeasuredRunHasPassesUntilTheWholeIsDone)
{
    complementarity.cplog2.measured = 1;
    options.yqpf1.NPASS = 2;
    options.yqpf1.KPASS = 5;  // beyond the nominal passes
    state.NPASSD = 2;
    complementarity.cpdbl.before = 0.75;
    Status s;
    EXPECT_TRUE(anotherPass(context, s));
    EXPECT_EQ(state.NPASSD, 6);  // the passes announced grow with the passes made
    for (const double done : {1.0, 1.25, std::numeric_limits<double>::quiet_NaN()}) {
        complementarity.cpdbl.before = done;
        EXPECT_FALSE(anotherPass(context, s)) << done;
    }
    complementarity.cplog2.measured = 0;
    EXPECT_FALSE(anotherPass(context, s));  // otherwise the solution's passes count
    options.yqpf1.KPASS = 1;
    EXPECT_TRUE(anotherPass(context, s));
    EXPECT_FALSE(s.failed()) << s.str();
}

TEST_F(ComplementarityRuns, AStepThatCoversNothingOfTheWholeEndsTheRunRatherThanRepeat)
{
    complementarity.cplog2.measured = 1;
    Status s;
    complementarity.cpdbl.before = 0.0;
    run.yqprei.PRELIM = 1;  // the preliminary pass makes no step
    EXPECT_TRUE(anotherPass(context, s));
    run.yqprei.PRELIM = 0;
    complementarity.cpdbl.before = 0.25;
    EXPECT_TRUE(anotherPass(context, s));
    EXPECT_FALSE(anotherPass(context, s));  // still 0.25 after the next pass
    EXPECT_EQ(s.trimmedStr(), "E-Approximate run makes no progress");
}

TEST_F(ComplementarityRuns, TheApproximateRunIsCompleteWhenItHasCoveredTheWhole)
{
    struct Case {
        bool approximate, measured;
        double before;
        int32_t KPASS;
        bool complete;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {true, true, 0.75, 4, false},  // measured: the passes do not count
        {true, true, 1.0, 1, true},
        {true, true, nan, 1, true},    // as the pass tail: an unordered fraction ends it
        {true, false, 1.0, 3, false},  // otherwise the last pass of its solution ends it
        {true, false, 0.0, 4, true},
        {false, true, 1.0, 4, false},  // no approximate run in progress
    };
    options.yqpf1.NPASS = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.approximate << c.measured << c.before << " " << c.KPASS);
        complementarity.cplog1.approximate = c.approximate ? 1 : 0;
        complementarity.cplog2.measured = c.measured ? 1 : 0;
        complementarity.cpdbl.before = c.before;
        options.yqpf1.KPASS = c.KPASS;
        EXPECT_EQ(approximateRunComplete(complementarity, options.yqpf1), c.complete);
    }
}

TEST_F(ComplementarityRuns, TheSubintervalLoopEndsAfterAnApproximateRunWithoutAccurateRun)
{
    struct Case {
        bool approximate, noAccurateRun;
        double FRBEG;
        LoopEnd expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {true, true, 0.5, LoopEnd::endOfSimulation},
        {false, false, 0.5, LoopEnd::nextSubinterval},
        {false, false, 1.0, LoopEnd::endOfSimulation},
        {false, false, nan, LoopEnd::endOfSimulation},
    };
    for (const Case& c : cases) {
        complementarity.cplog1.approximate = c.approximate ? 1 : 0;
        options.cplog7.on = c.noAccurateRun ? 1 : 0;
        state.FRBEG = c.FRBEG;
        Status s;
        EXPECT_EQ(endOfSubintervalLoop(context, s), c.expected) << c.approximate << " " << c.FRBEG;
        EXPECT_FALSE(s.failed());
    }
}

}  // namespace

}  // namespace complementarityruns_test
