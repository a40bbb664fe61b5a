// Whole simulations of the test model with a quota on the sales of its last sector (a
// complementarity with an upper bound): an approximate Euler run that follows the state
// and redoes the step in which the quota starts to bind, then the accurate run with the
// closure switched. The results on the Solution file and the updated data, read with the
// reader written from the file format alone, are checked against the exact levels
// answer: the sales are min(Q, quota) and the slack their difference from Q, Q the
// output value of the last sector after the labour shock (economy_answer.h).
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "phases/economy_answer.h"
#include "phases/economy_fixture.h"
#include "support/hareader.h"

namespace economyquota_test {

namespace {

constexpr double kLabourShock = 10.0;
// The quota economy's closure; the system sets the quota's dummy variable exogenous.
constexpr const char* kQuotaClosure = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\n";

// The scalar results of the Solution file by variable name, read from the file's tables.
std::map<std::string, std::vector<double>> results(const hareader::File& file)
{
    std::map<std::string, std::vector<double>> r;
    const hareader::Array* names = file.find("VARS");
    const hareader::Array* counts = file.find("VNCP");
    const hareader::Array* starts = file.find("PCUM");
    const hareader::Array* values = file.find("CUMS");
    if (!names || !counts || !starts || !values) return r;
    for (size_t v = 0; v < names->strings.size(); ++v) {
        std::string name = names->strings[v];
        name.erase(name.find_last_not_of(' ') + 1);
        for (int32_t k = 0; k < counts->ints[v]; ++k) {
            const size_t at = static_cast<size_t>(starts->ints[v] - 1 + k);
            if (at < values->reals.size()) r[name].push_back(values->reals[at]);
        }
    }
    return r;
}

class EconomyQuota : public EconomyRun {
protected:
    // Writes the quota economy's Auxiliary files and data in place of the plain ones.
    void useQuota(float quota)
    {
        model = economy::quotaEconomyModel(quota);
        auxfixture::writeAuxiliaryFiles(model, program());
        auxfixture::writeDataFile(model, dir.file("base.har"));
    }
    static std::map<std::string, std::vector<double>> exact()
    {
        return economyanswer::answer({kLabourShock, 0.0}, 0.0);
    }
    // The output value of the last sector before and after the shock.
    static double outputBefore() { return economyanswer::updatedSpending(0.0)[1]; }
    static double outputAfter() { return economyanswer::updatedSpending(exact().at("y")[0])[1]; }
    float updated(const std::string& header) const
    {
        const hareader::File file = hareader::read(dir.file("upd.har"));
        const hareader::Array* a = file.find(header);
        return a && a->reals.size() == 1 ? a->reals[0] : NAN;
    }
};

struct QuotaCase {
    const char* name;
    float quota;
    bool binds;
    const char* statements;
    double tolerance = 1e-4;  // of the results, in per cent or in levels
};

TEST_F(EconomyQuota, SalesFollowTheOutputBelowTheQuotaAndStopAtItWhenItBinds)
{
    const char* gragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
    for (const QuotaCase& c : {QuotaCase{"slack quota", 1000.0f, false, gragg},
                               QuotaCase{"binding quota", 82.0f, true, gragg},
                               QuotaCase{"binding in the second of two subintervals", 82.0f, true,
                                         "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n"},
                               QuotaCase{"binding, one Euler solution", 82.0f, true, "method = euler ;\nsteps = 40 ;\n", 0.05}}) {
        SCOPED_TRACE(c.name);
        useQuota(c.quota);
        const auto r = runWith(kQuotaClosure, c.statements);
        ASSERT_EQ(r.status, 0) << r.output;
        const hareader::File sl4 = hareader::read(dir.file("run.sl4"));
        ASSERT_TRUE(sl4.ok()) << sl4.problems.front();
        const auto got = results(sl4);
        const double sales = std::min(outputAfter(), static_cast<double>(c.quota));
        ASSERT_EQ(got.count("xq"), 1u);
        ASSERT_EQ(got.count("eq"), 1u);
        EXPECT_NEAR(got.at("xq")[0], 100 * (sales / outputBefore() - 1), c.tolerance);
        EXPECT_NEAR(got.at("eq")[0], sales - outputAfter(), c.tolerance);
        // The quota does not feed back into the economy.
        for (const char* name : {"p", "x", "pf", "y"}) {
            ASSERT_EQ(got.count(name), 1u) << name;
            for (size_t k = 0; k < got.at(name).size(); ++k)
                EXPECT_NEAR(got.at(name)[k], exact().at(name)[k], c.tolerance * std::max(1.0, std::abs(exact().at(name)[k])))
                    << name << k;
        }
        // The updated data hold the levels after the change.
        EXPECT_NEAR(updated("XQUO"), sales, c.tolerance);
        EXPECT_NEAR(updated("EQUO"), sales - outputAfter(), c.tolerance);
        // The approximate run sees the state change only when the quota binds.
        EXPECT_EQ(shows(r.output, "State change from 2 to 3"), c.binds) << r.output;
        // The SLC file's CPINFO: the states, X, E and the quota before and after.
        const hareader::File slc = hareader::read(dir.file("run.slc"));
        const hareader::Array* info = slc.find("C001");
        ASSERT_TRUE(info != nullptr);
        const std::vector<double> want{2, c.binds ? 3.0 : 2.0, outputBefore(), sales, 0, sales - outputAfter(),
                                       c.quota, c.quota};
        ASSERT_EQ(info->reals.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(info->reals[k], want[k], c.tolerance * std::max(1.0, want[k])) << k;
    }
}

// The accurate run takes the user's method and steps back from the approximate run's one
// Euler solution: Gragg's 2, 4 and 6-step solutions, of 3, 5 and 7 passes.
TEST_F(EconomyQuota, TheAccurateRunSolvesWithTheUsersMethod)
{
    useQuota(82.0f);
    const auto r = runWith(kQuotaClosure, "method = gragg ;\nsteps = 2 4 6 ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string flat = flattened(r.output);
    const std::size_t accurate = flat.find("Beginning accurate complementarity calculation.");
    ASSERT_NE(accurate, std::string::npos) << r.output;
    EXPECT_TRUE(shows(flat.substr(0, accurate), "Beginning approximate complementarity run (12-step Euler).")) << r.output;
    std::vector<std::string> gragg;
    for (const int passes : {3, 5, 7}) {
        for (int p = 1; p <= passes; ++p)
            gragg.push_back("Beginning pass number " + std::to_string(p) + " of " + std::to_string(passes) +
                            "-pass calculation.");
    }
    EXPECT_EQ(matches(flat.substr(accurate), "Beginning pass number \\d+ of \\d+-pass calculation\\."), gragg)
        << r.output;
}

TEST_F(EconomyQuota, AShockedDummyVariableIsRefused)
{
    useQuota(82.0f);
    const auto r = runWith(std::string(kQuotaClosure) + "shock dq = 1 ;\n",
                           "method = euler ;\nsteps = 2 ;\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(shows(r.output, "complementarity dummy variable")) << r.output;
}

}  // namespace

}  // namespace economyquota_test
