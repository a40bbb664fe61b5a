// The shipped example, run as examples/README.md says: the program carrying the test model
// with its Auxiliary files and base data beside it, on examples/economy.cmf. The run must
// end well, show the result lines the README quotes, agree with the model's levels answer
// and leave no empty file behind, under every lane path the processor runs.
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "phases/economy_fixture.h"
#include "phases/economy_levels.h"
#include "support/lanepathruns.h"

namespace example_test {

namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::readText;

const std::string kExamples = std::string(VASK_SOURCE_DIR) + "/examples/";

// The lines of the README's "```xac" blocks: result lines quoted from the Extrapolation
// Accuracy file of the run.
std::vector<std::string> quotedResultLines()
{
    std::istringstream readme(readText(kExamples + "README.md"));
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("```", 0) == 0) {
            inside = !inside && line == "```xac";
            continue;
        }
        if (inside) lines.push_back(line);
    }
    return lines;
}

// The extrapolated result (fourth number) of the line of `name` in the Extrapolation
// Accuracy file.
double extrapolated(const std::string& xac, const std::string& name)
{
    std::istringstream in(xac);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        double value = 0.0;
        if (!(words >> first) || first != name) continue;
        for (int i = 0; i < 4; ++i) words >> value;
        return value;
    }
    ADD_FAILURE() << "no result line for " << name;
    return NAN;
}

class ShippedExample : public EconomyRun, public testing_support::EachLanePath {
protected:
    void SetUp() override
    {
        takeLanePath();
        if (!IsSkipped()) EconomyRun::SetUp();
    }
};
INSTANTIATE_FOR_EACH_LANE_PATH(ShippedExample);

TEST_P(ShippedExample, RunsAsTheReadmeSaysAndAgreesWithTheLevelsAnswer)
{
    // "vask_writeeconomy economy economy.har" writes the files the fixture writes here.
    auxfixture::writeDataFile(model, dir.file("economy.har"));
    fs::copy_file(kExamples + "economy.cmf", dir.file("economy.cmf"));
    const std::vector<unsigned char> data = readBytes(dir.file("economy.har"));
    const auto r = testing_support::runProgram({"-cmf", "economy.cmf"}, dir.path().string(), "", program());
    EXPECT_RUN(r, 0, "(The program has completed without error.)");

    const std::string xac = readText(dir.file("economy.xac"));
    const std::vector<std::string> quoted = quotedResultLines();
    EXPECT_FALSE(quoted.empty()) << "examples/README.md quotes no result lines";
    for (const std::string& line : quoted) EXPECT_NE(xac.find(line + "\n"), std::string::npos) << line << "\n" << xac;

    // Labour supply (factor 1) up 10 per cent and capital (factor 2) up 5, the factor
    // supplies and the numeraire exogenous, as the Command file says.
    const economylevels::Answer exact = economylevels::exactAnswer(
        economylevels::baseEconomy(), {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 1, 10.0}, {"xfs", 2, 5.0}}});
    ASSERT_TRUE(exact.solved) << exact.failure;
    struct Result { const char* line; const char* variable; int component; };
    for (const Result& c : {Result{"y", "y", 1}, Result{"pf(lab)", "pf", 1}, Result{"pf(cap)", "pf", 2},
                            Result{"x(agri)", "x", 1}, Result{"p(manu)", "p", 2}}) {
        const double want = exact.percent.at(c.variable).at(static_cast<std::size_t>(c.component - 1));
        // The run judges these accurate to 6 figures.
        EXPECT_NEAR(extrapolated(xac, c.line), want, 1e-5 * std::fabs(want) + 1e-6) << c.line;
    }

    EXPECT_EQ(readBytes(dir.file("economy.har")), data) << "the base data changed";
    for (const char* kept : {"economy.sl4", "economy-updated.har", "economy-summary.har", "economy.log"})
        EXPECT_TRUE(fs::exists(dir.file(kept))) << kept;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
        EXPECT_GT(fs::file_size(e.path()), 0u) << "empty file left: " << e.path().filename();
}

}  // namespace

}  // namespace example_test
