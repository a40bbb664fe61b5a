// Whole runs of the test model with debug option 43, which gives each pass an equal share of
// a percentage-change shock: over several subintervals the run completes without a word of
// a problem accumulating the shocks, its results reach the levels answer (to the figures it
// claims, and within one in ten thousand), and subtotals that
// between them hold every shock, a levels shock among them, sum to the cumulative result.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "phases/wholerun.h"
#include "support/hareader.h"

namespace wholeruns_equalshares_test {

namespace {

namespace fs = std::filesystem;

const std::string kEqualShares = "debug options = 43 ;\n";
const std::string kTwoSubintervals = "subintervals = 2 ;\n";
const std::string kEuler246 = "method = euler ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n";
// What the shock check says when the results of the shocked components miss their shocks.
const std::vector<std::string> kNoAccumulationProblem = {"problem accumulating the results",
                                                         "E-Shock/Solution check problem"};

// The subtotal columns 001S, 002S, ... of the Solution file sum to its cumulative column.
void subtotalsSumToTheCumulative(const fs::path& dir, int subtotals)
{
    const hareader::File sl4 = hareader::read((dir / "run.sl4").string());
    ASSERT_TRUE(sl4.ok()) << sl4.problems.front();
    const hareader::Array* cums = sl4.find("CUMS");
    ASSERT_NE(cums, nullptr);
    std::vector<double> sum(cums->reals.size(), 0.0);
    for (int k = 1; k <= subtotals; ++k) {
        const hareader::Array* part = sl4.find("00" + std::to_string(k) + "S");
        ASSERT_NE(part, nullptr) << "subtotal " << k;
        ASSERT_EQ(part->reals.size(), sum.size());
        for (size_t c = 0; c < sum.size(); ++c) sum[c] += part->reals[c];
    }
    double largest = 0.0;
    for (size_t c = 0; c < sum.size(); ++c) {
        const double total = cums->reals[c];
        EXPECT_NEAR(sum[c], total, 2e-5 * std::max(1.0, std::abs(total))) << "component " << c + 1;
        largest = std::max(largest, std::abs(total));
    }
    EXPECT_GT(largest, 1.0) << "the shocks move the results";
}

// The standard closure with the output of agriculture exogenous in place of the capital
// supply, and 5 per cent up.
economylevels::Closure outputUp()
{
    economylevels::Closure c = economylevels::standardClosure();
    for (economylevels::Exogenous& e : c.exogenous)
        if (e.variable == "xfs") e.component = 1;
    c.exogenous.push_back({"x", 1});
    c.shocks.push_back({"x", 1, 5.0});
    return c;
}

economylevels::Closure numeraireUp()
{
    economylevels::Closure c = economylevels::standardClosure();
    c.shocks.push_back({"pnum", 0, 5.0});
    return c;
}

const std::vector<wholerun::Row> kRows = {
    {.name = "EqualSharesOverTwoSubintervalsToTheFiguresTheyClaim",
     .cmf = "{files}{closure}" + kEuler246 + kTwoSubintervals + kEqualShares,
     .hides = kNoAccumulationProblem,
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::claimed()},
    {.name = "EqualSharesOverThreeSubintervalsWithinOneInTenThousand",
     .cmf = "{files}{closure}" + kEuler246 + "subintervals = 3 ;\n" + kEqualShares,
     .hides = kNoAccumulationProblem,
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::exact(1e-4, 1e-5)},
    {.name = "EqualSharesWithSubtotalsOverTwoSubintervals",
     .cmf = "{files}{closure}shock pnum = 5 ;\nsubtotal xfs = supplies ;\nsubtotal pnum = numeraire ;\n" + kEuler246 +
            kTwoSubintervals + kEqualShares,
     .hides = kNoAccumulationProblem,
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::claimed(),
     .closure = numeraireUp(),
     .inspect = [](const fs::path& dir) { subtotalsSumToTheCumulative(dir, 2); }},
    {.name = "EqualSharesWithALevelsShockInASubtotalOfItsOwn",
     .cmf = "{files}{closure}swap xfs 2 = x 1 ;\nfinal_level x 1 = 105 ;\nsubtotal xfs = supplies ;\n"
            "subtotal x = output ;\n" +
            kEuler246 + kEqualShares,
     .hides = kNoAccumulationProblem,
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::claimed(),
     .closure = outputUp(),
     .inspect = [](const fs::path& dir) { subtotalsSumToTheCumulative(dir, 2); }},
    // With a quota on manu's sales that binds, each accurate run solves its subinterval's own
    // part of the shocks: its equal shares compound to that part, not to a quarter of it.
    // (Such a run, with equal shares or without, falls a little short of the figures its
    // extrapolation claims for the limited sales: held here within one in ten thousand.)
    {.name = "EqualSharesOfTheAccurateRunsOverFourSubintervals",
     .cmf = "{files}{closure}" + kEuler246 + "subintervals = 4 ;\n" + kEqualShares,
     .hides = kNoAccumulationProblem,
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::exact(1e-4, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}}},
};
WHOLE_RUN_TABLE(EqualShares, kRows);

}  // namespace

}  // namespace wholeruns_equalshares_test
