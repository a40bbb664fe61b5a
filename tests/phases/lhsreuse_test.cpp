// Runs of the test model whose first pass takes its equations from files instead of
// building them: a subinterval redone under automatic accuracy reuses the LHS matrix of
// its first attempt, and a run reuses the Equations and BCV files of an earlier run. The
// answers are compared with those of the same run that builds its equations, read from
// the Solution file by the reader written from the file format alone.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "support/hareader.h"

namespace lhsreuse_test {

namespace {

constexpr const char* kAutomatic = "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n";

class LhsReuse : public EconomyRun {
protected:
    // The cumulative results of the Solution file, in its order.
    std::vector<float> results() const
    {
        const hareader::File file = hareader::read(dir.file("run.sl4"));
        EXPECT_TRUE(file.ok()) << (file.problems.empty() ? "" : file.problems.front());
        const hareader::Array* cums = file.find("CUMS");
        return cums ? cums->reals : std::vector<float>{};
    }
    // The output after the first "Redoing subinterval" line.
    static std::string afterRedo(const std::string& output)
    {
        const std::string flat = flattened(output);
        const size_t at = flat.find("Redoing subinterval number");
        return at == std::string::npos ? std::string() : flat.substr(at);
    }
};

void expectSameResults(const std::vector<float>& got, const std::vector<float>& want)
{
    ASSERT_EQ(got.size(), want.size());
    ASSERT_FALSE(want.empty());
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 1e-6 * std::max(1.0f, std::abs(want[k]))) << "result " << k;
}

TEST_F(LhsReuse, ARedoneSubintervalReusesItsFirstLhsWithTheSameAnswer)
{
    // Subinterval 1 and the last one, with each solver: the redo's first pass reads its
    // decomposition back and builds no equations; the answers are those of the redo that
    // builds its equations again (debug option 74).
    struct Case {
        const char* subinterval;
        const char* solver;
    };
    for (const Case& c : {Case{"1", ""}, Case{"2", ""}, Case{"1", "m28 = yes ;\n"}, Case{"2", "m28 = yes ;\n"}}) {
        SCOPED_TRACE(std::string("subinterval ") + c.subinterval + " " + c.solver);
        const std::vector<std::string> words{std::string("-aaflsi=") + c.subinterval};
        const auto rebuilt = run(std::string(kAutomatic) + c.solver + "debug options = 74 ;\n", words);
        ASSERT_EQ(rebuilt.status, 0) << rebuilt.output;
        EXPECT_FALSE(shows(afterRedo(rebuilt.output), "(Read LU decomposition from PWK file.)"));
        const std::vector<float> want = results();
        const auto reused = run(std::string(kAutomatic) + c.solver, words);
        ASSERT_EQ(reused.status, 0) << reused.output;
        const std::string redo = afterRedo(reused.output);
        ASSERT_FALSE(redo.empty()) << reused.output;
        // The redo's first pass: read back, not formed (no LHS count line before pass 2).
        const size_t pass2 = redo.find("Beginning simulation for pass number 2");
        EXPECT_LT(redo.find("(Read LU decomposition from PWK file.)"), pass2) << redo;
        EXPECT_GT(redo.find("in the left hand side matrix is"), pass2) << redo;
        expectSameResults(results(), want);
    }
}

TEST_F(LhsReuse, ARunOnTheEquationsAndBcvFilesOfAnEarlierRunGivesItsAnswer)
{
    // The first run writes the files; the second takes its first step's equations and
    // coefficients from them (no data read on that step); both reach the results of the
    // run without such files.
    for (const char* method :
         {"method = euler ;\nsteps = 2 ;\n", "method = gragg ;\nsteps = 2 4 6 ;\n",
          "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n", "method = euler ;\nsteps = 2 ;\nm28 = yes ;\n"}) {
        SCOPED_TRACE(method);
        const auto plain = run(method);
        ASSERT_EQ(plain.status, 0) << plain.output;
        const std::vector<float> want = results();
        const auto writer = run(std::string(method) + "equations file = first ;\nBCV file = first ;\n");
        ASSERT_EQ(writer.status, 0) << writer.output;
        expectSameResults(results(), want);
        const auto reader = run(std::string(method) + "use equations file first ;\nuse bcv file first ;\n");
        ASSERT_EQ(reader.status, 0) << reader.output;
        EXPECT_TRUE(shows(reader.output, "Using existing Equations file")) << reader.output;
        expectSameResults(results(), want);
    }
}

TEST_F(LhsReuse, AnEquationsFileThatDoesNotFitTheBcvFileIsRefused)
{
    // The Equations and BCV files of the same economy with three sectors.
    const auxfixture::Model larger =
        economy::economyModel({"lab", "cap"}, {"agri", "manu", "serv"}, {40.0f, 60.0f, 60.0f, 20.0f, 30.0f, 30.0f});
    auxfixture::writeAuxiliaryFiles(larger, dir.file("larger"));
    auxfixture::writeDataFile(larger, dir.file("larger.har"));
    testing_support::writeText(
        dir.file("larger.cmf"),
        "auxiliary files = larger ;\nfile basedata = larger.har ;\nupdated file basedata = largerupd.har ;\nfile summary = largersum.har ;\nverbal description = three sectors ;\n"
        "equations file = larger ;\nBCV file = larger ;\nmethod = euler ;\nsteps = 1 ;\n" +
            std::string(kClosure));
    const auto writer = testing_support::runProgram({"-cmf", "larger.cmf"}, dir.path().string(), "", program());
    ASSERT_EQ(writer.status, 0) << writer.output;
    // With the BCV file of the larger run the sets are its own and the run is sound; with
    // that of the two-sector run the Equations file does not fit the model's sizes.
    const auto own = run("method = euler ;\nsteps = 1 ;\nuse equations file larger ;\nuse bcv file larger ;\n");
    EXPECT_EQ(own.status, 0) << own.output;
    const auto base = run("method = euler ;\nsteps = 1 ;\nequations file = first ;\nBCV file = first ;\n");
    ASSERT_EQ(base.status, 0) << base.output;
    const auto r = run("method = euler ;\nsteps = 1 ;\nuse equations file larger ;\nuse bcv file first ;\n");
    EXPECT_RUN(r, 1, "Is count mismatch between some features of the",
               "Equations file being used and the Auxiliary files.", "E-Eq file not compatible with Auxiliary files");
}

}  // namespace

}  // namespace lhsreuse_test
