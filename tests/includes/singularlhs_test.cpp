// Runs of the test model whose LHS matrix is structurally singular: with x(agri), y and
// p(agri) exogenous, the market equation and the household demand of agri are left with
// xh(agri) alone, while no row or column is empty. The run stops with the advice, or, when
// asked, solves the modified system as one one-pass solution, keeps its results and still
// ends with an error.
#include <filesystem>
#include <string>

#include "includes/economy_fixture.h"
#include "support/hareader.h"

namespace singularlhs_test {

namespace {

constexpr const char* kSingularClosure =
    "exogenous x(\"agri\") y p(\"agri\") ;\nrest endogenous ;\nshock p(\"agri\") = 10 ;\n";
constexpr const char* kModify = "structurally singular solve modified equations = yes ;\n";

class SingularLhs : public EconomyRun {};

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
