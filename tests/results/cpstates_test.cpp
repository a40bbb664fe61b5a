// States of one complementarity: the state rule at and around the bounds (read back from
// the CPINFO values), the accuracy warnings and their tolerances, the crossing fraction of
// a step, the closure switch of "acc" with its shocks in component order and a full shock
// vector, the lengths of redone steps, and the levels values of one variable.
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "foundation/arith.h"
#include "tables/optionrecords.h"
#include "results/complementarity.h"
#include "tables/modeltables.h"

namespace cpstates_test {

namespace {

// Arithmetic on a quiet NaN raises no floating-point flag, but an ordered comparison such as
// less-than may raise the invalid flag. The state rule compares such values, which is why its test
// looks at the flags afterwards.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Condensed variables of `n` components each: 1 a shocked variable before the
// complementarity's, 2 X's variable, 3 E's variable, 4 the dummy, 5 a shocked variable after.
struct SmallClosure {
    // The vectors use parentheses on purpose: components(5, n) is five entries of n, whereas
    // braces would make two entries. capacity is the length of the shock vector and must be at
    // least 2 * n, because the shocks of the first and last variable are written without a check.
    explicit SmallClosure(int32_t n, int32_t capacity = 20)
        : components(5, n), first(5), exo(5), endo(5), shocked(5), shock(static_cast<std::size_t>(capacity), -1.0f),
          marks(1, 5 * n), shockMarks(1, 5 * n), names(15, 5)
    {
        for (int32_t v = 0; v < 5; ++v) first[static_cast<std::size_t>(v)] = v * n;
        // The block lengths follow the variable order: n exogenous, 2n endogenous for X and E,
        // then 2n exogenous for the dummy and the last variable. This is the closure before "acc"
        // switches it.
        const std::string closure = std::string(static_cast<std::size_t>(n), 'x') + std::string(static_cast<std::size_t>(2 * n), 'n') +
                                    std::string(static_cast<std::size_t>(2 * n), 'x');
        const std::string shocks = std::string(static_cast<std::size_t>(n), 'y') + std::string(static_cast<std::size_t>(3 * n), 'n') +
                                   std::string(static_cast<std::size_t>(n), 'y');
        for (int32_t c = 1; c <= 5 * n; ++c) {
            marks(c)[0] = closure[static_cast<std::size_t>(c - 1)];
            shockMarks(c)[0] = shocks[static_cast<std::size_t>(c - 1)];
        }
        // These counts must agree with the marks set above, because "acc" adjusts both and the
        // tests compare both.
        exo = {n, 0, 0, n, n};
        endo = {0, n, n, 0, 0};
        shocked = {n, 0, 0, 0, n};
        // Values from 1000 up make the existing shocks recognisable, so a test can see whether
        // they were moved correctly around an inserted one. Unused entries stay at -1.
        for (int32_t k = 0; k < 2 * n; ++k) shock[static_cast<std::size_t>(k)] = static_cast<float>(1000 + k);
        nshk = 2 * n;
        const char* varNames[] = {"before", "xv", "ev", "dummy", "after"};
        for (int32_t v = 1; v <= 5; ++v) names(v) = TextView(std::string(varNames[v - 1]));
    }
    // The view points into this object, so what yqcps1 changes is read back from the fixture
    // afterwards. It must not outlive the object or be kept while one of the vectors is resized.
    ComplementarityClosure view()
    {
        ComplementarityClosure z;
        z.marks = &marks;
        z.shockMarks = &shockMarks;
        z.exo = vecView(exo.data(), 5);
        z.endo = vecView(endo.data(), 5);
        z.shocked = vecView(shocked.data(), 5);
        z.components = vecView(components.data(), 5);
        z.first = vecView(first.data(), 5);
        z.names = names;
        z.shock = vecView(shock.data(), static_cast<int64_t>(shock.size()));
        z.nshk = &nshk;
        return z;
    }
    // first is the number of components before the variable and c counts from 1: with n = 3,
    // component 1 of variable 2 is mark 4.
    char mark(int32_t v, int32_t c) const { return marks(first[static_cast<std::size_t>(v - 1)] + c)[0]; }
    std::vector<int32_t> components, first, exo, endo, shocked;
    std::vector<float> shock;
    int32_t nshk = 0;
    TextArray marks, shockMarks, names;
};

// The three variable numbers match the order in SmallClosure and have to change together with it.
// The variable types keep their defaults; tests for percentage changes set them on the result.
OneComplementarity quota(char kind, int32_t n)
{
    OneComplementarity cp;
    cp.name = "QUOTA";
    cp.kind = kind;
    cp.N = n;
    cp.compVar = 2;
    cp.exprVar = 3;
    cp.dummyVar = 4;
    return cp;
}

// One component's pre values and post values.
struct Point {
    // A bound the kind does not have is simply given as 0 in the tests.
    float x, e, l, u;
};

// Both lists must have the same length, since post is indexed by the size of pre.
ComplementarityValues valuesOf(const std::vector<Point>& pre, const std::vector<Point>& post)
{
    ComplementarityValues v;
    v.resize(static_cast<int32_t>(pre.size()));
    for (std::size_t k = 0; k < pre.size(); ++k) {
        v.xpre[k] = pre[k].x, v.epre[k] = pre[k].e, v.lpre[k] = pre[k].l, v.upre[k] = pre[k].u;
        v.xpost[k] = post[k].x, v.epost[k] = post[k].e, v.lpost[k] = post[k].l, v.upost[k] = post[k].u;
    }
    return v;
}

class ComplementarityStates : public CleanRun {
protected:
    // yqcps1 for `action` on the values; returns the CPINFO values ("end").
    std::vector<float> run(TextView action, const OneComplementarity& cp, const ComplementarityValues& v,
                           SmallClosure& z, int32_t pass = 0)
    {
        call.action = action;
        call.pass = pass;
        // The states go to and come from the module tables, one character per component. Tests
        // preset them to act as the approximate run's result, or read them after "acc".
        call.states = &modelTables.pass.marks.cpcst;
        // The array has one value per component for each element, and the number of elements
        // depends on the kind. debug counts from 0, so debug[180] is debug switch 181.
        std::vector<float> cpinfo(static_cast<std::size_t>(cp.N) * cpinfoElements(cp.kind, debug[180] != 0).size());
        ComplementarityClosure view = z.view();
        yqcps1(call, cp, v, view, cpinfo, runState, vecView(debug.data(), 200), errmes);
        return cpinfo;
    }
    ModelTables modelTables;
    OptionRecords options;
    // runState, call and errmes last for the whole test, not for one run. Tests that make several
    // runs must clear errmes themselves where a former failure or warning would disturb the next
    // check.
    ComplementarityState runState;
    ComplementarityCall call;
    std::vector<int32_t> debug = std::vector<int32_t>(200, 0);
    Status errmes;
};

// A component is in state 1 when X - E is below the lower bound, 3 when it is above the upper
// bound and 2 otherwise; exactly on a bound is state 2. For example X = 6, E = 1.5 and L = 5 give
// 4.5, hence state 1. An undefined X ends in state 2 for kind L and in state 3 for kinds U and B.
TEST_F(ComplementarityStates, StateRuleAtAndAroundTheBoundsWithUndefinedValues)
{
    struct Case {
        char kind;
        std::vector<Point> points;  // X, E, L, U; d = X - E
        std::vector<float> states;
    };
    const std::vector<Case> cases{
        {'L', {{5, 0, 5, 0}, {4.9f, 0, 5, 0}, {6, 1.5f, 5, 0}, {kNaN, 0, 5, 0}}, {2, 1, 1, 2}},
        {'U', {{9, 0, 0, 9}, {9, -0.5f, 0, 9}, {8, 0, 0, 9}, {kNaN, 0, 0, 9}}, {2, 3, 2, 3}},
        {'B', {{0, 1, 0, 9}, {0, 0, 0, 9}, {9, 0, 0, 9}, {9, -1, 0, 9}, {kNaN, 0, 0, 9}}, {1, 2, 2, 3, 3}},
    };
    // Flags left by earlier code are removed, so that the check at the end concerns only the runs
    // of this test.
    std::feclearexcept(FE_ALL_EXCEPT);
    for (const Case& c : cases) {
        const int32_t n = static_cast<int32_t>(c.points.size());
        SmallClosure z(n);
        const std::vector<float> cpinfo = run("end", quota(c.kind, n), valuesOf(c.points, c.points), z);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        // Values are grouped by element, not by component: the first n are the states before and
        // the next n the states after the simulation. Pre and post are the same points here, so
        // both groups are equal.
        EXPECT_EQ(std::vector<float>(cpinfo.begin(), cpinfo.begin() + n), c.states) << "kind " << c.kind;
        EXPECT_EQ(std::vector<float>(cpinfo.begin() + n, cpinfo.begin() + 2 * n), c.states) << "kind " << c.kind;
    }
    // The third number of a three-state summary is written as text.
    EXPECT_NE(output().find("  [Total numbers in pre- and post-sim states 1,2 and 3 are\n     1, 2 and 2 respectively.]"),
              std::string::npos)
        << output();
    // An undefined value is no arithmetic problem of the run: the next check finds none.
    bool found = false;
    FText<78> problems;
    zkaprb(true, found, problems);
    EXPECT_FALSE(found) << problems.str();
}

// With L = 0 a post value of -0.00001 is accepted and -0.00004 is counted as an error. A value
// slightly outside a bound is therefore ordinary rounding up to the tolerance, also when the bound
// is zero.
TEST_F(ComplementarityStates, BoundOfZeroIsBrokenOnlyBeyondTheTolerance)
{
    for (const auto& [x, broken] : std::vector<std::pair<float, bool>>{{-1.0e-5f, false}, {-4.0e-5f, true}}) {
        SmallClosure z(1);
        run("end", quota('L', 1), valuesOf({{0, 0, 0, 0}}, {{x, 0, 0, 0}}), z);
        EXPECT_EQ(call.boundErrors, broken ? 1 : 0) << x;
        EXPECT_EQ(call.error, broken) << x;
    }
    EXPECT_NE(output().find("This is lower than specified lower bound of"), std::string::npos);
}

// Both points lie below the bound and so have state 2 against the stored 3. The first is within
// tolerance of 100 and only draws a message; the second is 1 away and counts as a state error. The
// mismatch is reported through call, while errmes stays free of failure.
TEST_F(ComplementarityStates, AccurateStateAgainstTheApproximateOneCloseEnoughOrAnError)
{
    struct Case {
        Point post;
        bool error;
    };
    // The approximate run left the component at the upper bound 100 (state 3).
    for (const Case& c : {Case{{99.99999f, 0, 0, 100}, false}, Case{{99, 0, 0, 100}, true}}) {
        SmallClosure z(1);
        modelTables.pass.marks.cpcst = "3";
        run("end-subint", quota('U', 1), valuesOf({{80, 0, 0, 100}}, {c.post}), z);
        EXPECT_FALSE(errmes.failed()) << errmes.str();
        EXPECT_EQ(call.error, c.error) << c.post.x;
        EXPECT_EQ(call.stateErrors, c.error ? 1 : 0);
    }
    EXPECT_NE(output().find("approx run, but states are sufficiently close to be ok."), std::string::npos) << output();
    EXPECT_NE(output().find("run (so complementarity simulation has not worked)."), std::string::npos);
    // Only 1, 2 and 3 are states. Another stored character cannot be compared and fails through
    // errmes.
    modelTables.pass.marks.cpcst = "7";
    SmallClosure z(1);
    run("end-subint", quota('U', 1), valuesOf({{80, 0, 0, 100}}, {{90, 0, 0, 100}}), z);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected APRPST value");
}

// A one-bound kind leaves out the elements of the bound it lacks, so it has 8 instead of 10. Debug
// switch 181 also changes the order, from pairs of pre and post to all pre values followed by all
// post values.
TEST_F(ComplementarityStates, CpinfoHoldsEightValuesForOneBoundAndTheDebugOrderOtherwise)
{
    EXPECT_EQ(cpinfoElements('U', false), (std::vector<std::string>{"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST",
                                                                      "EXP-PRE", "EXP-POST", "UB-PRE", "UB-POST"}));
    EXPECT_EQ(cpinfoElements('B', true),
              (std::vector<std::string>{"VAR-PRE", "EXP-PRE", "LB-PRE", "UB-PRE", "STATE-PRE", "VAR-POST", "EXP-POST",
                                        "LB-POST", "UB-POST", "STATE-POST"}));
    SmallClosure z(1);
    debug[180] = 1;
    // In the debug order the states come last in each half. Before, 3 - 0 is not below 1, so the
    // state is 2; after, 1 - 2 = -1 is below 1.5, so it is 1.
    const std::vector<float> cpinfo = run("end", quota('L', 1), valuesOf({{3, 0, 1, 0}}, {{1, 2, 1.5f, 0}}), z);
    EXPECT_EQ(cpinfo, (std::vector<float>{3, 0, 1, 2, 1, 2, 1.5f, 1}));
}

// The state decides which distance is tested. X = 0.00003 with E = 0.5 is in state 1 and is
// 0.00003 from the lower bound, which warns, while 0.00001 does not. With debug switch 186 the
// tolerance is zero, so even 0.00001 warns and only an exact 0 passes.
TEST_F(ComplementarityStates, PreSimulationAccuracyAgainstTheToleranceAndZeroToleranceUnderDebug186)
{
    struct Case {
        Point p;
        bool debug186;
        bool warned;
    };
    // kind 'B' with L = 0, U = 10: state 1 measures |X - L|, state 2 |E|, state 3 |X - U|.
    const std::vector<Case> cases{
        {{0.00001f, 0.5f, 0, 10}, false, false}, {{0.00003f, 0.5f, 0, 10}, false, true},
        {{5, 0.00001f, 0, 10}, false, false},    {{5, 0.00003f, 0, 10}, false, true},
        {{5, 0.00001f, 0, 10}, true, true},      {{5, 0, 0, 10}, true, false},
        {{10.00001f, -1, 0, 10}, false, false},  {{10.0001f, -1, 0, 10}, false, true},
    };
    for (const Case& c : cases) {
        SmallClosure z(1);
        debug[185] = c.debug186 ? 1 : 0;
        errmes.clear();
        run("end-step", quota('B', 1), valuesOf({c.p}, {c.p}), z, 1);
        EXPECT_EQ(errmes.warned(), c.warned) << c.p.x << " " << c.p.e << " debug " << c.debug186;
        if (c.warned) {
            EXPECT_EQ(errmes.trimmedStr(), "W-At least one pre-sim state not very accurate");
        }
    }
    EXPECT_NE(output().find("Pre-sim state 2 is not very accurate."), std::string::npos);
}

TEST_F(ComplementarityStates, CrossingFractionOfTheQuotaStepIsTwoThirds)
{
    // D = 80 + 30 tau; the third of four steps goes from D = 95 to D = 102.5 past Q = 100.
    SmallClosure z(1);
    runState.cplog1.approximate = 1;
    call.userApproximate = true;
    runState.cpdbl.cpdbl1 = 5.0;  // reset to 1 by the first complementarity of the call
    // The expected fraction is (100 - 95) / (102.5 - 95) = 5 / 7.5. The inputs are exact in single
    // precision, which allows the narrow margin of 1e-9.
    run("end-step", quota('U', 1), valuesOf({{95, 0, 0, 100}}, {{102.5f, 0, 0, 100}}), z, 3);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_NEAR(runState.cpdbl.cpdbl1, 2.0 / 3.0, 1e-9);
    EXPECT_EQ(call.changed, 1);
    EXPECT_EQ(runState.cplog9.changed, 1);
    EXPECT_NE(output().find("State change from 2 to 3 during this step."), std::string::npos);
}

TEST_F(ComplementarityStates, ReturnToStateTwoRaisesTheFractionOrFailsWhenItCannot)
{
    SmallClosure z(1);
    // From state 3 (d = 104) back to 2 (d = 96) past U = 100: t = 0.5, raised by 1.00001.
    run("end-step", quota('U', 1), valuesOf({{104, 0, 0, 100}}, {{96, 0, 0, 100}}), z, 2);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The factor is the single-precision 1.00001 widened to double, which differs from the double
    // literal; the expectation must use the same constant to hold.
    EXPECT_DOUBLE_EQ(runState.cpdbl.cpdbl1, 0.5 * static_cast<double>(1.00001f));
    // A fraction far below the smallest single-precision step cannot be raised.
    run("end-step", quota('U', 1), valuesOf({{1e-30f, 0, 0, 0}}, {{-1e30f, 0, 0, 0}}), z, 2);
    EXPECT_EQ(errmes.trimmedStr(), "E-STFRA0 problem");
}

// X - E ends at 105, 60 and 101. Components 1 and 3 are in state 3, so X becomes exogenous and is
// shocked to its bound, by 100 - 80 = 20 and 100 - 90 = 10. Component 2 is in state 2, so E
// becomes exogenous and is shocked to zero, by -0.5.
TEST_F(ComplementarityStates, AccSwitchesEachComponentAndInsertsItsShockInComponentOrder)
{
    // Component 1 ends at the upper bound, 2 between the bounds, 3 at the upper bound.
    SmallClosure z(3);
    // One blank per component gives "acc" the room to store its states.
    modelTables.pass.marks.cpcst.assign(3, ' ');
    const ComplementarityValues v = valuesOf({{80, 0, 0, 100}, {50, 0.5f, 0, 100}, {90, 0, 0, 100}},
                                             {{100, -5, 0, 100}, {60, 0, 0, 100}, {100, -1, 0, 100}});
    run("acc", quota('U', 3), v, z);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(modelTables.pass.marks.cpcst, "323");
    // before's three shocks, X's components 1 and 3, E's component 2, after's three shocks.
    EXPECT_EQ(z.nshk, 9);
    EXPECT_EQ(std::vector<float>(z.shock.begin(), z.shock.begin() + 9),
              (std::vector<float>{1000, 1001, 1002, 20, 10, -0.5f, 1003, 1004, 1005}));
    EXPECT_EQ(std::string({z.mark(2, 1), z.mark(2, 2), z.mark(2, 3)}), "xnx");
    EXPECT_EQ(std::string({z.mark(3, 1), z.mark(3, 2), z.mark(3, 3)}), "nxn");
    EXPECT_EQ(std::string({z.mark(4, 1), z.mark(4, 2), z.mark(4, 3)}), "nnn");
    // The dummy gives up its three exogenous components and X and E together gain three, so the
    // totals stay at 9 exogenous and 6 endogenous. The closure would no longer fit the model if
    // that balance were lost.
    EXPECT_EQ(z.exo, (std::vector<int32_t>{3, 2, 1, 0, 3}));
    EXPECT_EQ(z.endo, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(z.shocked, (std::vector<int32_t>{3, 2, 1, 0, 3}));
}

// A change is the plain difference to the bound, 100 - 80 = 20; a percentage change relates it to
// the start, 20 / 80 = 25 percent. From zero no percentage leads to 100, which is an error, but a
// bound of zero needs none and gets shock 0.
TEST_F(ComplementarityStates, PercentageChangeShocksToTheBound)
{
    struct Case {
        char type;
        float xpre, bound;
        float shock;
        const char* status;
    };
    const std::vector<Case> cases{
        {'c', 80, 100, 20, ""},   {'p', 80, 100, 25, ""},  {'p', 50, 0, -100, ""},
        {'p', 0, 0, 0, ""},       {'p', 0, 100, 0, "E-Division by zero getting Comp Var shock"},
    };
    for (const Case& c : cases) {
        SmallClosure z(1);
        OneComplementarity cp = quota('U', 1);
        cp.compType = c.type;
        errmes.clear();
        // The post value lies 1 above the bound with E at 0, so the component is in state 3 and it
        // is X that is shocked.
        run("acc", cp, valuesOf({{c.xpre, 0, 0, c.bound}}, {{c.bound + 1, 0, 0, c.bound}}), z);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.type << " " << c.xpre << " " << c.bound;
        if (!errmes.failed()) {
            // Entry 0 is the shock of the variable before, so with one component the inserted
            // shock is entry 1.
            EXPECT_FLOAT_EQ(z.shock[1], c.shock);
        }
    }
    // An expression in percentage change goes to zero: -100, or 0 when it is already zero.
    for (const auto& [epre, shock] : std::vector<std::pair<float, float>>{{0.5f, -100}, {0, 0}}) {
        SmallClosure z(1);
        OneComplementarity cp = quota('U', 1);
        cp.exprType = 'p';
        errmes.clear();
        run("acc", cp, valuesOf({{50, epre, 0, 100}}, {{50, 0, 0, 100}}), z);
        ASSERT_TRUE(errmes.ok());
        EXPECT_FLOAT_EQ(z.shock[1], shock);
    }
}

// State 3 needs a shock for X, which would be the third. The switch has to notice this before
// moving anything: both old shocks and their count must be as they were.
TEST_F(ComplementarityStates, FullShockVectorStopsTheSwitchWithoutWritingPastIt)
{
    SmallClosure z(1, 2);  // room for the two shocks there are, none more
    run("acc", quota('U', 1), valuesOf({{80, 0, 0, 100}}, {{100, -5, 0, 100}}), z);
    EXPECT_EQ(errmes.trimmedStr(), "E-No room for the shocks of the complementarity closure");
    EXPECT_EQ(z.nshk, 2);
    EXPECT_EQ(z.shock, (std::vector<float>{1000, 1001}));
}

TEST_F(ComplementarityStates, AccRefusesAShockedDummyOrAnExogenousVariable)
{
    {
        SmallClosure z(1);
        // With one component per variable, mark 4 belongs to the dummy. Since "acc" makes the
        // dummy endogenous, a shock on it cannot be kept.
        z.shockMarks(4)[0] = 'y';
        run("acc", quota('U', 1), valuesOf({{80, 0, 0, 100}}, {{100, -5, 0, 100}}), z);
        EXPECT_EQ(errmes.trimmedStr(), "E-Dummy variable was shocked in approx sim");
    }
    {
        SmallClosure z(1);
        // X and E must both be endogenous before the switch. Mark 2 is X's, and the message shows
        // the two marks found, x for X and n for E.
        z.marks(2)[0] = 'x';
        errmes.clear();
        run("acc", quota('U', 1), valuesOf({{80, 0, 0, 100}}, {{100, -5, 0, 100}}), z);
        EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected VPOS/EPOS value x n");
    }
}

class RedoneSteps : public ComplementarityStates {
protected:
    // Puts the run in the state after a step of length S from D, with R the fraction at which the
    // state changed. redo asks for the step to be repeated and again says that it has been
    // repeated before. The normal step length is 0.1 and the minimum fraction 0.005 in every call.
    void step(double S, double D, double R, bool redo, bool again)
    {
        runState.cpdbl.length = S;
        runState.cpdbl.before = D;
        runState.cpdbl.after = D + S;
        runState.cpdbl.cpdbl1 = R;
        runState.cplog2.redo = redo ? 1 : 0;
        runState.cplog3.on = again ? 1 : 0;
        int32_t flag = 1, companion = 1;
        yqcprs(flag, 0.1, 0.005f, {0, companion, 0}, options, runState, vecView(debug.data(), 200), errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
    }
};

// The step is shortened to the point of the change: 0.1 times 0.4001 is 0.04001, ending at
// 0.34001. A fraction of 0.0011 is under the minimum, so 0.005 is used and the length becomes
// 0.0005.
TEST_F(RedoneSteps, FirstRedoCutsTheStepToTheChangeWithTheMinimumFraction)
{
    step(0.1, 0.3, static_cast<double>(0.4f) + static_cast<double>(1.0E-4f), true, false);
    EXPECT_NEAR(runState.cpdbl.length, 0.04001, 1e-7);
    EXPECT_NEAR(runState.cpdbl.cpdbl1, 0.4001, 1e-6);
    EXPECT_NEAR(runState.cpdbl.after, 0.34001, 1e-7);
    step(0.1, 0.3, 0.001 + 1.0E-4, true, false);
    EXPECT_NEAR(runState.cpdbl.length, 0.0005, 1e-9);
    EXPECT_NE(output().find("(Redoing this step to change state more gradually.)"), std::string::npos);
}

// A step that was cut too short to reach the change grows slightly at each further try, and faster
// the smaller it is: 1 percent at 0.01, but 30 percent at 5e-6. The fraction grows by the same
// factor as the length.
TEST_F(RedoneSteps, AnotherRedoGrowsTheStepByItsSizeBand)
{
    struct Case {
        double S, factor;
    };
    for (const Case& c : {Case{0.01, 1.01f}, Case{5e-4, 1.08f}, Case{5e-5, 1.15f}, Case{5e-6, 1.3f}}) {
        step(c.S, 0.2, 0.5, true, true);
        EXPECT_DOUBLE_EQ(runState.cpdbl.length, c.S * c.factor) << c.S;
        EXPECT_DOUBLE_EQ(runState.cpdbl.cpdbl1, 0.5 * c.factor) << c.S;
    }
}

// After an accepted step, the start moves on by the length just done and the next step has the
// normal length, unless less than that is left. The end is then set to exactly 1, so that rounding
// cannot leave a tiny extra step.
TEST_F(RedoneSteps, AcceptedStepsAdvanceAndTheLastOneNeverOvershoots)
{
    step(0.1, 0.3, 1.0, false, false);  // normal
    EXPECT_DOUBLE_EQ(runState.cpdbl.before, 0.4);
    EXPECT_DOUBLE_EQ(runState.cpdbl.length, 0.1);
    EXPECT_DOUBLE_EQ(runState.cpdbl.cpdbl3, 0.1);
    step(0.04, 0.9, 1.0, false, false);  // 0.94 done: the last step is 0.06 long
    EXPECT_NEAR(runState.cpdbl.length, 0.06, 1e-12);
    EXPECT_EQ(runState.cpdbl.after, 1.0);
    step(0.0999996, 0.8, 1.0, false, false);  // the next step ends at 0.9999996: counted as 1
    EXPECT_EQ(runState.cpdbl.after, 1.0);
    step(0.01, 0.2, 0.5, true, true);  // a redone step grown past the end is cut to it
    // yqcprs is called directly because step would set the values anew. From 0.95 the grown step
    // would end beyond 1, so only the remaining 0.05 is taken.
    runState.cpdbl.before = 0.95;
    runState.cpdbl.length = 0.1;
    runState.cplog2.redo = 1;
    runState.cplog3.on = 1;
    int32_t flag = 1, companion = 0;
    yqcprs(flag, 0.1, 0.005f, {0, companion, 0}, options, runState, vecView(debug.data(), 200), errmes);
    EXPECT_NEAR(runState.cpdbl.length, 0.05, 1e-12);
    EXPECT_EQ(runState.cpdbl.after, 1.0);
    step(0.1, 0.9, 1.0, false, false);  // the run is complete: nothing else changes
    EXPECT_DOUBLE_EQ(runState.cpdbl.before, 1.0);
    EXPECT_DOUBLE_EQ(runState.cpdbl.length, 0.1);
}

}  // namespace

}  // namespace cpstates_test
