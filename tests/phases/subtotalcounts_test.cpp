// The subtotals of a run in the program that carries the test model: counted at the set-up,
// chosen from the "subtotal" statements once the shocks are known, recorded on a work file
// of their own, and the run that sums over nothing refused.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "phases/economy_fixture.h"
#include "support/hareader.h"

namespace subtotalcounts_test {

namespace {

constexpr const char* kTwoSubtotals =
    "method = gragg ;\nsteps = 2 4 ;\nsubtotal xfs(\"lab\") = labour supply ;\nsubtotal pnum = numeraire ;\n";

TEST_F(EconomyRun, SubtotalsAreChosenOnceTheShocksAreKnownAndSolvedWithEveryPass)
{
    const auto r = run(kTwoSubtotals);
    EXPECT_RUN(r, 0, "SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER 1", "(Subtotal description is 'labour supply'.)",
               "SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER 2", "(Subtotal description is 'numeraire'.)",
               "(Number of subtotal columns is 2.)");
    const std::string flat = flattened(r.output);
    EXPECT_LT(flat.find("(Total number of nonzero shocks is 1.)"), flat.find("SUBTOTAL NUMBER 1")) << r.output;
    // Chosen once, on the first step, though both solutions solve every subtotal column.
    EXPECT_EQ(matches(r.output, "Number of subtotal columns is").size(), 1u) << r.output;
    EXPECT_EQ(matches(r.output, "Beginning the backsolve after pass").size(), 8u) << r.output;
}

TEST_F(EconomyRun, TheSubtotalWorkFileNeverTakesTheSolutionFilesName)
{
    const auto r = run(kTwoSubtotals);
    EXPECT_EQ(r.status, 0) << r.output;
    // Named from the Solution file's root and the run's process number.
    const auto opened = matches(compacted(r.output), "Openednewfile'" + dir.file("run-") + "[0-9]+\\.sbt'");
    ASSERT_EQ(opened.size(), 1u) << r.output;
    const std::string name = opened[0].substr(14, opened[0].size() - 15);
    // A work file: gone at the end of the run.
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.sbt")));
}

TEST_F(EconomyRun, ARunWithoutSubtotalStatementsChoosesNone)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(shows(r.output, "Number of subtotal columns")) << r.output;
    EXPECT_FALSE(shows(r.output, ".sbt'")) << r.output;
}

TEST_F(EconomyRun, ASubtotalThatSumsOverNothingEndsTheRun)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\nsubtotal = nothing ;\n");
    EXPECT_RUN(r, 1, "No exogenous components chosen to be summed over.", "(E-Nothing summed over)",
               "(ERROR RETURN FROM ROUTINE: YQPROG)");
    EXPECT_FALSE(shows(r.output, "Beginning the backsolve")) << r.output;
}

TEST_F(EconomyRun, SubtotalsCannotComeFromTheEquationsOfAnEarlierRun)
{
    const std::string method = "method = euler ;\nsteps = 2 ;\n";
    ASSERT_EQ(run(method + "equations file = old ;\nBCV file = old ;\n").status, 0);
    const auto r = run(method + "use equations file old ;\nuse bcv file old ;\nsubtotal xfs = factor supplies ;\n");
    EXPECT_RUN(r, 1, "(E-Subtotals and reusing old Eq file not compatible)", "(ERROR RETURN FROM ROUTINE: YQPROG)");
    EXPECT_FALSE(shows(r.output, "Beginning pass number 1")) << r.output;
}

// Two shocks, each its own subtotal: the subtotal columns on the Solution file add up to
// the cumulative solution, and each moves the results (the labour shock moves real income,
// the numeraire every price) - for a one-step run and for an extrapolated one.
TEST_F(EconomyRun, TheSubtotalColumnsOnTheSolutionFileAddUpToTheTotal)
{
    const std::string closure =
        "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\nshock pnum = 5 ;\n"
        "subtotal xfs = factor supplies ;\nsubtotal pnum = numeraire ;\n";
    for (const std::string method : {"method = johansen ;\n", "method = gragg ;\nsteps = 2 4 6 ;\n"}) {
        SCOPED_TRACE(method);
        const auto r = runWith(closure, method);
        ASSERT_EQ(r.status, 0) << r.output;
        const hareader::File sl4 = hareader::read(dir.file("run.sl4"));
        ASSERT_TRUE(sl4.ok()) << sl4.problems.front();
        const hareader::Array* stls = sl4.find("STLS");
        const hareader::Array* cums = sl4.find("CUMS");
        // One subtotal to a group while there are fewer than a thousand.
        const hareader::Array* first = sl4.find("001S");
        const hareader::Array* second = sl4.find("002S");
        ASSERT_TRUE(stls && cums && first && second);
        ASSERT_EQ(stls->ints.at(0), 2);
        const size_t n = cums->reals.size();
        ASSERT_EQ(static_cast<int32_t>(n), stls->ints.at(1));
        ASSERT_EQ(first->reals.size(), n);
        ASSERT_EQ(second->reals.size(), n);
        double largest = 0.0, largestFirst = 0.0, largestSecond = 0.0;
        for (size_t k = 0; k < n; ++k) {
            const double total = cums->reals[k];
            const double a = first->reals[k], b = second->reals[k];
            EXPECT_NEAR(a + b, total, 2e-5 * std::max(1.0, std::abs(total))) << "component " << k + 1;
            largest = std::max(largest, std::abs(total));
            largestFirst = std::max(largestFirst, std::abs(a));
            largestSecond = std::max(largestSecond, std::abs(b));
        }
        EXPECT_GT(largest, 4.0);
        EXPECT_GT(largestFirst, 1.0);
        EXPECT_GT(largestSecond, 1.0);
        const hareader::Array* descriptions = sl4.find("STDS");
        ASSERT_TRUE(descriptions);
        EXPECT_EQ(descriptions->strings.at(0).substr(0, 15), "factor supplies");
        EXPECT_EQ(descriptions->strings.at(1).substr(0, 9), "numeraire");
    }
}

}  // namespace

}  // namespace subtotalcounts_test
