// The solve of each simulation pass in the program that carries the test model: every
// pass of a multi-step solution is simulated and its backsolve announced, the solutions
// that reuse an earlier solve (the extrapolation) are not, and a subinterval names itself.
#include <string>
#include <vector>

#include "phases/economy_fixture.h"

namespace solve_test {

namespace {

std::vector<std::string> backsolves(const std::string& output)
{
    return matches(output, "Beginning the backsolve after pass \\d+ of this \\d+-pass calculation\\.\\)"
                           "( \\(Subinterval number \\d+\\.\\))?");
}

std::string backsolve(int32_t pass, int32_t passes, int32_t subinterval = 0)
{
    return "Beginning the backsolve after pass " + std::to_string(pass) + " of this " + std::to_string(passes) +
           "-pass calculation.)" +
           (subinterval > 0 ? " (Subinterval number " + std::to_string(subinterval) + ".)" : "");
}

std::vector<std::string> backsolvesOf(std::initializer_list<int32_t> passCounts)
{
    std::vector<std::string> out;
    for (int32_t n : passCounts)
        for (int32_t p = 1; p <= n; ++p) out.push_back(backsolve(p, n));
    return out;
}

TEST_F(EconomyRun, EveryPassIsSolvedAndItsBacksolveAnnounced)
{
    struct Case {
        std::string statements;
        std::vector<std::string> announced;
    };
    const Case cases[] = {
        {"method = johansen ;\n", backsolvesOf({1})},
        {"method = euler ;\nsteps = 2 ;\n", backsolvesOf({2})},
        // Three solutions and their extrapolation, which reuses their solves.
        {"method = euler ;\nsteps = 1 2 3 ;\n", backsolvesOf({1, 2, 3})},
        {"method = gragg ;\nsteps = 2 4 ;\n", backsolvesOf({3, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        const auto r = run(c.statements);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(backsolves(r.output), c.announced) << r.output;
    }
}

TEST_F(EconomyRun, TheSolveReportsItsCpuTimeWhenAsked)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\nCPU = yes ;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(matches(r.output, "\\[CPU for simulation is [^\\]]* seconds\\.\\]").size(), 2u) << r.output;
}

TEST_F(EconomyRun, TheBacksolveOfASubintervalNamesIt)
{
    const auto r = run("method = euler ;\nsteps = 1 2 ;\nsubintervals = 2 ;\n");
    const std::vector<std::string> found = backsolves(r.output);
    ASSERT_FALSE(found.empty()) << r.output;
    EXPECT_EQ(found.front(), backsolve(1, 1, 1)) << r.output;
}

}  // namespace

}  // namespace solve_test
