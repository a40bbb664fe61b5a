// The multi-step method on problems with exact answers: the errors of Euler halve and
// those of the midpoint and Gragg methods quarter when the steps double; Gragg 2-4-6
// extrapolated lies within about 1e-6 of the exact answers; subintervals, subtotals (the
// ENSUN and PNSUN work files) and the shock check carry the same answers.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "simulation/harness.h"
#include "simulation/xac_oracle.h"

namespace multistep_harness_test {

namespace {

class MultiStepMethod : public MultiStepHarness {
protected:
    // The error of y(food) and of V after one multi-step solution of `steps` steps.
    std::vector<double> errors(const std::string& method, int32_t steps)
    {
        HarnessConfig c;
        c.method = method;
        c.steps = {steps};
        c.xacFile = false;
        resetRecords();
        install();
        const HarnessResult r = run(c);
        EXPECT_FALSE(r.status.failed()) << r.status.str() << r.terminal;
        const std::vector<double> x = exact(c);
        return {r.endsol[2] - x[2], r.endsol[5] - x[5]};
    }
};

TEST_F(MultiStepMethod, ErrorsShrinkWithTheOrderOfTheMethodWhenTheStepsDouble)
{
    struct Case {
        std::string method;
        int32_t steps;
        double ratio;
    };
    for (const Case& c : {Case{"euler", 8, 2.0}, Case{"midpt", 4, 4.0}, Case{"gragg", 4, 4.0}}) {
        const std::vector<double> coarse = errors(c.method, c.steps), fine = errors(c.method, 2 * c.steps);
        for (std::size_t k = 0; k < coarse.size(); ++k) {
            EXPECT_NEAR(coarse[k] / fine[k], c.ratio, 0.2 * c.ratio) << c.method << " result " << k;
        }
    }
}

TEST_F(MultiStepMethod, GraggExtrapolatedFromThreeSolutionsMeetsTheExactAnswers)
{
    HarnessConfig c;
    const HarnessResult r = run(c);
    ASSERT_FALSE(r.status.failed()) << r.status.str() << r.terminal;
    const std::vector<double> x = exact(c);
    EXPECT_NEAR(x[2], 21.0, 1e-12);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(r.endsol[i], x[i], 2e-6 * std::fabs(x[i])) << i;
    ASSERT_EQ(results_.size(), 6u);  // column 1 went to the simulation results
    EXPECT_NEAR(results_[3], x[3], 2e-6 * x[3]);
    EXPECT_EQ(xacComplete_, 1);
    // Every judged component is classified "three extrapolations equal" or "confidence".
    const xacoracle::File f = xacoracle::parse(r.xac, true);
    ASSERT_EQ(f.blocks.size(), 1u);
    int judged = 0;
    for (const xacoracle::Variable& v : f.blocks[0].variables) {
        for (const xacoracle::Component& comp : v.components) {
            ++judged;
            EXPECT_TRUE(comp.label == "XMA" || comp.label == "CX ") << comp.text << " " << comp.label;
        }
    }
    EXPECT_EQ(judged, 4);
}

struct SplitCase {
    std::string method;
    std::vector<int32_t> steps;
    int32_t subintervals, subtotals;
};

TEST_F(MultiStepMethod, SubintervalsAndSubtotalsCarryTheSameAnswers)
{
    const std::vector<SplitCase> cases = {
        {"gragg", {2, 4, 6}, 3, 0}, {"gragg", {2, 4, 6}, 2, 1}, {"gragg", {2, 4, 6}, 1, 2},
        {"midpt", {2, 4}, 2, 1},    {"euler", {4, 8, 12}, 2, 0},
    };
    for (const SplitCase& s : cases) {
        resetRecords();
        install();
        HarnessConfig c;
        c.method = s.method;
        c.steps = s.steps;
        c.subintervals = s.subintervals;
        c.subtotals = s.subtotals;
        const HarnessResult r = run(c);
        ASSERT_FALSE(r.status.failed()) << r.status.str() << r.terminal;
        const std::vector<double> x = exact(c);
        const double tolerance = s.method == "euler" ? 2e-3 : s.steps.size() == 2 ? 1e-4 : 5e-6;
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(r.endsol[i], x[i], tolerance * std::fabs(x[i])) << s.method << " " << s.subintervals << " "
                                                                           << s.subtotals << " result " << i;
        }
        EXPECT_EQ(r.subintervals, s.subintervals);
        // Every exogenous component carried its shock (no failed check) and ends exactly at it.
        EXPECT_EQ(r.shockChecks.shsolcheck1.total, 0) << s.method;
        EXPECT_EQ(r.endsol[0], c.X[0]);
        EXPECT_EQ(r.endsol[1], c.X[1]);
        EXPECT_EQ(r.endsol[4], c.S);
    }
}

}  // namespace

}  // namespace multistep_harness_test
