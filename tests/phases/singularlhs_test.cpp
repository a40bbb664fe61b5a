// Runs of the test model whose LHS matrix is structurally singular: with x(agri), y and
// p(agri) exogenous, the market equation and the household demand of agri are left with
// xh(agri) alone, while no row or column is empty. The run stops with the advice, or, when
// asked, solves the modified system as one one-pass solution, keeps its results and the
// updated data they give (the closing message asks the user to keep the modification in
// mind when looking at both) and still ends with an error.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "support/hareader.h"

namespace singularlhs_test {

namespace {

constexpr const char* kSingularClosure =
    "exogenous x(\"agri\") y p(\"agri\") ;\nrest endogenous ;\nshock p(\"agri\") = 10 ;\n";
constexpr const char* kModify = "structurally singular solve modified equations = yes ;\n";

class SingularLhs : public EconomyRun {};

// The updated data are the base data moved by the results of the one pass: FACINP(f,j) by
// pf(f) + xf(f,j), INCLEV by y. (The whole-run table of solver crossings judges every
// result and HOUS too against the answer of the modified system.)
void expectDataMovedByTheResults(const std::map<std::string, std::vector<double>>& results, const hareader::File& updated)
{
    ASSERT_TRUE(updated.ok()) << (updated.problems.empty() ? "" : updated.problems.front());
    const auto moved = [](double base, double percent) { return base * (1 + percent / 100); };
    const auto expectValues = [&](const char* header, const std::vector<double>& want) {
        const hareader::Array* a = updated.find(header);
        ASSERT_NE(a, nullptr) << header;
        ASSERT_EQ(a->reals.size(), want.size()) << header;
        for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(a->reals[k], want[k], 1e-5 * want[k]) << header << " " << k;
    };
    const std::vector<float>& payments = economy::kFactorPayments;
    const std::size_t F = economy::kFactors.size();
    std::vector<double> factorPayments;
    double income = 0.0;
    for (std::size_t k = 0; k < payments.size(); ++k) {
        factorPayments.push_back(moved(payments[k], results.at("pf").at(k % F) + results.at("xf").at(k)));
        income += payments[k];
    }
    expectValues("FINP", factorPayments);
    expectValues("INCL", {moved(income, results.at("y").at(0))});
}

TEST_F(SingularLhs, TheRunStopsOrSolvesTheModifiedSystemAsAsked)
{
    struct Case {
        std::string statements;
        std::string message;
        bool solved;
    };
    const Case cases[] = {
        {"method = euler ;\nsteps = 2 ;\n",
         "\"structurally singular solve modified equations = yes ;\" into your Command file and run again.", false},
        {std::string("method = euler ;\nsteps = 2 ;\n") + kModify, "E-LHS Structurally Singular", true},
        // Automatic accuracy and extrapolation give way to the one one-pass solution.
        {std::string("method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n") + kModify,
         "E-LHS Structurally Singular", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        std::filesystem::remove(dir.file("run.sl4"));
        const auto r = runWith(kSingularClosure, c.statements);
        EXPECT_RUN(r, 1, "Left-hand-side matrix is STRUCTURALLY singular.", "(Structural rank is 12.)",
                   "Equation \"E_mkt(agri)\" would not be used.", c.message, "(The program terminated with an error.)");
        EXPECT_EQ(shows(r.output, "Have modified the 1 equations above"), c.solved);
        if (!c.solved) {
            EXPECT_FALSE(std::filesystem::exists(dir.file("run.sl4")));
            continue;
        }
        // One pass, no second solution and no extrapolation; the results are kept.
        EXPECT_EQ(matches(r.output, "Beginning simulation for pass number").size(), 1u) << r.output;
        EXPECT_FALSE(shows(r.output, "Beginning the extrapolation"));
        const hareader::File sl4 = hareader::read(dir.file("run.sl4"));
        ASSERT_TRUE(sl4.ok()) << (sl4.problems.empty() ? "" : sl4.problems.front()) << r.output;
        EXPECT_NE(sl4.find("CUMS"), nullptr);
        EXPECT_TRUE(shows(r.output, "Keep this in mind when looking at the simulation")) << r.output;
        expectDataMovedByTheResults(hareader::cumulativeResults(sl4), hareader::read(dir.file("upd.har")));
    }
}

TEST_F(SingularLhs, ANumericallySingularFirstPassEndsTheRunEvenUnderAutomaticAccuracy)
{
    // Both sectors use labour and capital in the same proportions, so with the prices of
    // the goods exogenous the factor prices are not determined: the LHS is singular on
    // the first pass, where a shorter subinterval cannot help.
    model = economy::economyModel({"lab", "cap"}, {"agri", "manu"}, {40.0f, 60.0f, 20.0f, 30.0f});
    auxfixture::writeAuxiliaryFiles(model, program());
    auxfixture::writeDataFile(model, dir.file("base.har"));
    const auto r = runWith("exogenous p xfs(\"lab\") ;\nrest endogenous ;\nshock p(\"agri\") = 10 ;\n",
                           "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n");
    EXPECT_RUN(r, 1, "Left-hand-side matrix is NUMERICALLY singular.", "E-LHS numerically singular",
               "(The program terminated with an error.)");
    EXPECT_FALSE(shows(r.output, "Will redo this subinterval")) << r.output;
}

}  // namespace

}  // namespace singularlhs_test
