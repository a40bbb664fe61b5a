// Whole runs of the test model that carry values from one pass to the next into the updated
// data: the income level INCLEV, which a formula gives on the first step only and its update
// moves by y on every step, by each method, in one subinterval and over several. Its READ
// brings the updated values back on the later steps, so the updated data hold the base
// income moved by every step: the levels answer's (judged with every array of the updated
// data, wholerun.h), and, step by step the same growth as every factor payment's, the sum of
// the updated payments, whatever the method's own error.
#include <numeric>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "phases/wholerun.h"

namespace wholeruns_updates_test {

namespace {

using wholerun::kOutputs;

// INCL equals the sum of FINP in the updated data.
void incomeIsTheSumOfThePayments(const std::filesystem::path& dir)
{
    const std::map<std::string, std::vector<float>> data = wholerun::dataArrays((dir / "upd.har").string());
    ASSERT_TRUE(data.count("INCL") && data.count("FINP"));
    ASSERT_EQ(data.at("INCL").size(), 1u);
    const std::vector<float>& payments = data.at("FINP");
    const double sum = std::accumulate(payments.begin(), payments.end(), 0.0);
    EXPECT_NEAR(data.at("INCL")[0], sum, 2e-5 * sum);
}

wholerun::Row updateRow(std::string name, std::string statements, wholerun::Check check,
                        std::vector<std::string> kept = kOutputs)
{
    return {.name = std::move(name), .cmf = "{files}{closure}" + std::move(statements), .kept = std::move(kept),
            .check = check, .inspect = incomeIsTheSumOfThePayments};
}

const std::vector<wholerun::Row> kRows = {
    // One multi-step solution: the method's own error, first order for Euler.
    updateRow("JohansenMovesTheIncomeLevelOnce", "method = johansen ;\n", wholerun::linear(1e-5, 1e-5)),
    updateRow("EulerCarriesTheIncomeLevelThroughEveryStep", "method = euler ;\nsteps = 4 ;\n", wholerun::exact(3e-2, 5e-2)),
    updateRow("MidpointCarriesTheIncomeLevelThroughEveryStep", "method = midpoint ;\nsteps = 4 ;\n",
              wholerun::exact(1e-3, 1e-4)),
    updateRow("GraggCarriesTheIncomeLevelThroughEveryStep", "method = gragg ;\nsteps = 4 ;\n", wholerun::exact(1e-3, 1e-4)),
    // Several subintervals: each starts from the updated data of the one before.
    updateRow("JohansenOverThreeSubintervals", "method = johansen ;\nsubintervals = 3 ;\n", wholerun::exact(5e-2, 1e-1)),
    updateRow("EulerExtrapolatedOverTwoSubintervals", "method = euler ;\nsteps = 2 4 ;\nsubintervals = 2 ;\n",
              wholerun::exact(1e-3, 1e-4)),
    updateRow("MidpointExtrapolatedOverTwoSubintervals", "method = midpoint ;\nsteps = 2 4 ;\nsubintervals = 2 ;\n",
              wholerun::exact(1e-4, 1e-5)),
    updateRow("GraggExtrapolatedOverThreeSubintervals", "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 3 ;\n",
              wholerun::exact(1e-5, 1e-6)),
};
WHOLE_RUN_TABLE(Updates, kRows);

}  // namespace

}  // namespace wholeruns_updates_test
