// The start of the equations of each simulation pass of the test model: the LHS store
// created once with the lengths the run asks for, and the coefficient values of the
// subinterval's start kept on the BCV file.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "support/hareader.h"

namespace stepequations_test {

namespace {

using economy::kFactorPayments;

TEST_F(EconomyRun, TheLhsStoreIsCreatedOnceWithTheLengthsTheRunAsksFor)
{
    struct Case {
        std::string statements;
        std::vector<std::string> words;
        std::string lengths;
    };
    const Case cases[] = {
        {"", {}, "N1=50000, N2=50000, N3=50000"},
        {"start with MMNZ = 20000 ;\n", {}, "N1=20000, N2=20000, N3=20000"},
        {"start with MMNZ = 20000 ;\nstart with MMNZ2 = 30000 ;\n", {}, "N1=20000, N2=20000, N3=30000"},
        {"debug options = 71 ;\n", {}, "N1=10, N2=10, N3=10"},
        // Memory sharing sizes the store itself.
        {"start with MMNZ = 20000 ;\n", {"-shm"}, "N1=50000, N2=50000, N3=50000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        // Two solutions: the second does not create the store again.
        const auto r = run("method = euler ;\nsteps = 2 4 ;\n" + c.statements, c.words);
        EXPECT_EQ(r.status, 0) << r.output;
        const auto created = matches(r.output, "ALLMNZ2 - ACTION=\"p\", N1=\\d+, N2=\\d+, N3=\\d+");
        ASSERT_EQ(created.size(), 1u) << r.output;
        EXPECT_NE(created[0].find(c.lengths), std::string::npos) << created[0];
        // Created on the first step, after its reads and formulas.
        const std::string flat = flattened(r.output);
        EXPECT_LT(flat.find("Formula for 'MOBSHR'"), flat.find("ALLMNZ2 - ACTION"));
        EXPECT_LT(flat.find("ALLMNZ2 - ACTION"), flat.find("Beginning pass number 2 of 2-pass calculation."));
        // Entries beyond a small store wait on the E2K work file, deleted at the end.
        EXPECT_FALSE(std::filesystem::exists(dir.file("run.e2k")));
    }
}

TEST_F(EconomyRun, TheBcvFileHoldsEveryCoefficientAtTheStartOfTheSubinterval)
{
    const auto r = run("method = euler ;\nsteps = 2 4 ;\nBCV file = keep.bcv ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // Written on the first step only: later steps and the second solution keep it as it is.
    EXPECT_EQ(matches(r.output, "Writing the Base Coefficient Values file\\.").size(), 1u);
    EXPECT_TRUE(shows(r.output, "(New Base Coefficient Values file is 'keep.bcv'.)"));
    // The file begins with the run's set tables in the system's own blocked records; the
    // coefficients follow as ordinary Header Array records, from the header of the first.
    std::ifstream in(dir.file("keep.bcv"), std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<unsigned char> firstHeader{4, 0, 0, 0, ' ', ' ', ' ', '1', 4, 0, 0, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), firstHeader.begin(), firstHeader.end());
    ASSERT_NE(at, bytes.end());
    const hareader::File bcv = hareader::parse(std::vector<unsigned char>(at, bytes.end()));
    ASSERT_TRUE(bcv.ok()) << bcv.problems.front();
    std::vector<std::string> expected;
    for (int32_t c = 1; c <= economy::kCoefficients; ++c)
        expected.push_back(std::string(c < 10 ? "   " : "  ") + std::to_string(c));
    EXPECT_EQ(bcv.headers(), expected);
    const hareader::Array* payments = bcv.find("   1");
    ASSERT_NE(payments, nullptr);
    EXPECT_EQ(payments->reals, kFactorPayments);
    const hareader::Array* income = bcv.find("   8");  // INCOME, the sum of every payment
    ASSERT_NE(income, nullptr);
    ASSERT_EQ(income->reals.size(), 1u);
    EXPECT_FLOAT_EQ(income->reals[0], kFactorPayments[0] + kFactorPayments[1] + kFactorPayments[2] + kFactorPayments[3]);
}

TEST_F(EconomyRun, ABcvFileNobodyNamedIsDeletedAtTheEnd)
{
    const auto r = run("method = euler ;\nsteps = 1 ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(shows(r.output, "Writing the Base Coefficient Values file."));
    // Deleted once the first step no longer needs it.
    EXPECT_TRUE(shows(r.output, "Deleted new BCV file")) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.bcv")));
}

}  // namespace

namespace {

TEST_F(EconomyRun, TheEquationsRunOnEverySimulationPassAfterTheStoreIsReady)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\nCPU = yes ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // Passes 1 and 2; the preliminary pass has no equations.
    EXPECT_EQ(matches(r.output, "\\[CPU for equations is +[-0-9.E+]+ seconds\\.\\]").size(), 2u);
    EXPECT_EQ(matches(r.output, "\\[CPU for formulas and equations is +[-0-9.E+]+ seconds\\.\\]").size(), 2u);
    const std::string flat = flattened(r.output);
    EXPECT_LT(flat.find("ALLMNZ2 - ACTION"), flat.find("[CPU for equations is"));
    EXPECT_LT(flat.find("[CPU for equations is"), flat.find("Beginning pass number 2 of 2-pass calculation."));
}

}  // namespace

}  // namespace stepequations_test
