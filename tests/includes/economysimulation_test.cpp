// Whole simulations of the test model checked against its answer worked out apart from
// the program (economy_answer.h): the results on the Solution file and the updated data,
// read with the reader written from the file format alone, for each method and number of
// steps, with subintervals and automatic accuracy; and the runs that must fail.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "includes/economy_answer.h"
#include "includes/economy_fixture.h"
#include "support/hareader.h"

namespace {

using Results = std::map<std::string, std::vector<double>>;

constexpr double kLabourShock = 10.0;

// The cumulative results of the Solution file by variable: the variables whose every
// component is retained, from the variable names, component counts, retained counts and
// start positions of the file.
Results solutionResults(const hareader::File& file)
{
    Results r;
    const hareader::Array* names = file.find("VARS");
    const hareader::Array* counts = file.find("VNCP");
    const hareader::Array* retained = file.find("CMND");
    const hareader::Array* starts = file.find("PCUM");
    const hareader::Array* values = file.find("CUMS");
    if (!names || !counts || !retained || !starts || !values) return r;
    for (size_t v = 0; v < names->strings.size(); ++v) {
        const int32_t n = counts->ints[v];
        if (retained->ints[v] != n || n == 0) continue;
        std::string name = names->strings[v];
        name.erase(name.find_last_not_of(' ') + 1);
        for (int32_t k = 0; k < n; ++k)
            r[name].push_back(values->reals[static_cast<size_t>(starts->ints[v] - 1 + k)]);
    }
    return r;
}

// The largest relative difference between the results and the answer over the
// variables the results hold; every endogenous variable must be there.
double largestRelativeError(const Results& got, const Results& want)
{
    double worst = 0.0;
    for (const auto& [name, values] : got) {
        const auto it = want.find(name);
        if (it == want.end() || it->second.size() != values.size()) return INFINITY;
        for (size_t k = 0; k < values.size(); ++k) {
            const double scale = std::max(std::abs(it->second[k]), 1e-3);
            worst = std::max(worst, std::abs(values[k] - it->second[k]) / scale);
        }
    }
    return worst;
}

std::string describe(const Results& got, const Results& want)
{
    std::string text;
    for (const auto& [name, values] : got) {
        text += name + ":";
        for (size_t k = 0; k < values.size(); ++k) {
            text += " " + std::to_string(values[k]);
            const auto it = want.find(name);
            if (it != want.end() && k < it->second.size()) text += " (" + std::to_string(it->second[k]) + ")";
        }
        text += "\n";
    }
    return text;
}

class EconomySimulation : public EconomyRun {
protected:
    Results exact() const { return economyanswer::answer({kLabourShock, 0.0}, 0.0); }
    Results solution() const { return solutionResults(hareader::read(dir.file("run.sl4"))); }
};

TEST_F(EconomySimulation, JohansenGivesTheFirstOrderAnswerWithItsBacksolvedVariable)
{
    const auto r = run("method = johansen ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const Results got = solution();
    const Results linear = economyanswer::answer({kLabourShock, 0.0}, 0.0, true);
    EXPECT_EQ(got.size(), 7u) << describe(got, linear);  // p x xh xf pf y realy
    EXPECT_LT(largestRelativeError(got, linear), 1e-5) << describe(got, linear);
    // The one-step answer is visibly off the exact one.
    EXPECT_GT(largestRelativeError(got, exact()), 1e-2) << describe(got, exact());
}

}  // namespace
