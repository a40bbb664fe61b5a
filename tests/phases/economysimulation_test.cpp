// Whole simulations of the test model checked against its answer worked out apart from
// the program (economy_answer.h): the results on the Solution file and the updated data,
// read with the reader written from the file format alone, for each method and number of
// steps, with subintervals and automatic accuracy; and the runs that must fail.
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "phases/economy_answer.h"
#include "phases/economy_fixture.h"
#include "phases/wholerun.h"
#include "support/hareader.h"

namespace economysimulation_test {

namespace {

using Results = std::map<std::string, std::vector<double>>;
using economy::kFactorPayments;
using wholerun::describe;
using hareader::cumulativeResults;

constexpr double kLabourShock = 10.0;

// The largest relative difference between the results and the answer over the
// variables the results hold (for results below 1 per cent, the difference itself);
// every endogenous variable must be there.
double largestRelativeError(const Results& got, const Results& want)
{
    double worst = 0.0;
    for (const auto& [name, values] : got) {
        const auto it = want.find(name);
        if (it == want.end() || it->second.size() != values.size()) return INFINITY;
        for (size_t k = 0; k < values.size(); ++k) {
            const double scale = std::max(std::abs(it->second[k]), 1.0);
            worst = std::max(worst, std::abs(values[k] - it->second[k]) / scale);
        }
    }
    return worst;
}

// The largest difference between the results and the answer, over every result.
double largestError(const Results& got, const Results& want)
{
    double worst = 0.0;
    for (const auto& [name, values] : got)
        for (size_t k = 0; k < values.size(); ++k) worst = std::max(worst, std::abs(values[k] - want.at(name)[k]));
    return worst;
}

class EconomySimulation : public EconomyRun {
protected:
    Results exact() const { return economyanswer::answer({kLabourShock, 0.0}, 0.0); }
    Results solution() const { return cumulativeResults(hareader::read(dir.file("run.sl4"))); }
    // The results of a run of the test model's own closure and labour shock.
    Results solve(const std::string& method, bool* ok = nullptr)
    {
        const auto r = run(method);
        EXPECT_EQ(r.status, 0) << method << r.output;
        if (ok) *ok = r.status == 0;
        return solution();
    }
    // The updated data file by header, every array read in full by the independent reader.
    std::vector<float> updated(const std::string& header) const
    {
        const hareader::File file = hareader::read(dir.file("upd.har"));
        EXPECT_TRUE(file.ok()) << (file.problems.empty() ? "" : file.problems.front());
        const hareader::Array* a = file.find(header);
        return a ? a->reals : std::vector<float>{};
    }
};

// The accuracy codes of the result lines of an Extrapolation Accuracy file: the word after
// the four results (three solutions and the extrapolated one) of each line.
std::set<std::string> xacCodes(const std::string& text)
{
    std::set<std::string> codes;
    const std::regex line("\\S+\\s+(\\S+E[+-]\\d+\\s+){4}(\\S+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        codes.insert((*it)[2].str());
    return codes;
}

void expectClose(const std::vector<float>& got, const std::vector<double>& want, double relative,
                 const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], relative * std::abs(want[k])) << what << " " << k;
}

TEST_F(EconomySimulation, JohansenGivesTheFirstOrderAnswerWithItsBacksolvedVariable)
{
    const auto r = run("method = johansen ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const Results got = solution();
    const Results linear = economyanswer::answer({kLabourShock, 0.0}, 0.0, true);
    EXPECT_EQ(got.size(), 9u) << describe(got, linear);  // p x xh xf pf y realy, exogenous pnum xfs
    EXPECT_LT(largestRelativeError(got, linear), 1e-5) << describe(got, linear);
    // The one-step answer is visibly off the exact one.
    EXPECT_GT(largestRelativeError(got, exact()), 1e-2) << describe(got, exact());
}

TEST_F(EconomySimulation, StepErrorsShrinkWithTheOrderOfTheMethod)
{
    // Doubling the steps halves the error of Euler's method and quarters that of the
    // midpoint and Gragg methods.
    struct Case {
        std::string method;
        double ratio;
    };
    for (const Case& c : {Case{"euler", 2.0}, Case{"midpoint", 4.0}, Case{"gragg", 4.0}}) {
        std::vector<double> errors;
        for (int steps : {2, 4, 8}) {
            const Results got = solve("method = " + c.method + " ;\nsteps = " + std::to_string(steps) + " ;\n");
            errors.push_back(largestError(got, exact()));
        }
        SCOPED_TRACE(c.method + " errors " + std::to_string(errors[0]) + " " + std::to_string(errors[1]) + " " +
                     std::to_string(errors[2]));
        for (size_t k = 0; k + 1 < errors.size(); ++k) {
            EXPECT_GT(errors[k] / errors[k + 1], 0.75 * c.ratio);
            EXPECT_LT(errors[k] / errors[k + 1], 1.3 * c.ratio);
        }
    }
}

TEST_F(EconomySimulation, GraggWithExtrapolationGivesTheExactAnswerAndData)
{
    const auto r = run("method = gragg ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const hareader::File sl4 = hareader::read(dir.file("run.sl4"));
    ASSERT_TRUE(sl4.ok()) << sl4.problems.front();
    const Results got = cumulativeResults(sl4);
    EXPECT_EQ(got.size(), 9u);  // every variable, the exogenous pnum and xfs too
    EXPECT_LT(largestRelativeError(got, exact()), 1e-5) << describe(got, exact());
    // The updated data are the levels after the change.
    const double income = exact().at("y")[0];
    expectClose(updated("FINP"), economyanswer::updatedFactorPayments(income), 1e-5, "FINP");
    expectClose(updated("HOUS"), economyanswer::updatedSpending(income), 1e-5, "HOUS");
    // The levels results of x (whose levels are the output values) agree with them.
    const hareader::Array* before = sl4.find("LEVB");
    const hareader::Array* after = sl4.find("LEVA");
    ASSERT_TRUE(before && after);
    std::vector<double> base, post;
    for (int j = 0; j < 2; ++j) {
        base.push_back(kFactorPayments[static_cast<size_t>(2 * j)] + kFactorPayments[static_cast<size_t>(2 * j + 1)]);
        post.push_back(base.back() * (1 + exact().at("x")[static_cast<size_t>(j)] / 100));
    }
    expectClose(before->reals, base, 1e-6, "LEVB");
    expectClose(after->reals, post, 1e-5, "LEVA");
    // The Extrapolation Accuracy file judges every result accurate: each result line ends
    // with a code of confidence, none with one of doubt.
    const std::set<std::string> codes = xacCodes(testing_support::readText(dir.file("run.xac")));
    EXPECT_TRUE(codes.count("XMA")) << codes.size();
    const std::set<std::string> confident{"XMA", "XRA", "C0", "FC0", "CX", "FCX"};
    for (const std::string& code : codes) EXPECT_TRUE(confident.count(code)) << code;
    EXPECT_TRUE(shows(r.output, "results are judged accurate to 6 figures.")) << r.output;
}

TEST_F(EconomySimulation, AStoreTooSmallForTheLhsStillGivesTheExactAnswerAndData)
{
    // Room for 10 entries: the rest of the first pass's LHS waits beyond the store until the
    // store is made large enough for the decomposition.
    const auto r = run("method = gragg ;\nsteps = 2 4 6 ;\nstart with MMNZ = 10 ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(shows(r.output, "(Starting with MMNZ=10, MMNZ1=10, MMNZ2=10.)")) << r.output;
    EXPECT_TRUE(shows(r.output, "ALLMNZ2. Trying (to be used) MMNZ=97, MMNZ1=97, MMNZ2=97")) << r.output;
    const Results got = solution();
    EXPECT_LT(largestRelativeError(got, exact()), 1e-5) << describe(got, exact());
    expectClose(updated("FINP"), economyanswer::updatedFactorPayments(exact().at("y")[0]), 1e-5, "FINP");
}

TEST_F(EconomySimulation, AUniformNumeraireShockMovesEveryPriceAndNoQuantity)
{
    const auto r = runWith("exogenous xfs pnum ;\nrest endogenous ;\nshock pnum = 10 ;\n", "method = gragg ;\nsteps = 2 4 6 ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const Results got = solution();
    for (const char* nominal : {"p", "pf", "y"})
        for (double v : got.at(nominal)) EXPECT_NEAR(v, 10.0, 1e-4) << nominal;
    for (const char* real : {"x", "xh", "xf", "realy"})
        for (double v : got.at(real)) EXPECT_NEAR(v, 0.0, 1e-4) << real;
}

TEST_F(EconomySimulation, SeveralSubintervalsGiveTheAnswerOfOne)
{
    const Results one = solve("method = gragg ;\nsteps = 2 4 6 ;\n");
    const Results three = solve("method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 3 ;\n");
    EXPECT_LT(largestRelativeError(three, exact()), 1e-5) << describe(three, exact());
    EXPECT_LT(largestRelativeError(three, one), 1e-5) << describe(three, one);
    expectClose(updated("FINP"), economyanswer::updatedFactorPayments(exact().at("y")[0]), 1e-5, "FINP");
    // The data passed between subintervals are gone at the end.
    for (const char* version : {"upd.ud8", "upd.ud9"}) EXPECT_FALSE(std::filesystem::exists(dir.file(version)));
}

TEST_F(EconomySimulation, AutomaticAccuracyEndsWithItsVerdict)
{
    bool ok = false;
    const Results got = solve("method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n", &ok);
    ASSERT_TRUE(ok);
    EXPECT_LT(largestRelativeError(got, exact()), 1e-5) << describe(got, exact());
    expectClose(updated("FINP"), economyanswer::updatedFactorPayments(exact().at("y")[0]), 1e-5, "FINP");
}

TEST_F(EconomySimulation, AnInaccurateSubintervalIsRedoneShorter)
{
    // Subinterval 1, then (in another run) the last one, is made to fail once: it is redone
    // with the same number, and the simulation still reaches the answer and its data.
    for (const char* subinterval : {"1", "2"}) {
        SCOPED_TRACE(subinterval);
        const auto r = run("method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n",
                           {std::string("-aaflsi=") + subinterval});
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(matches(r.output, std::string("Redoing subinterval number ") + subinterval + "\\.").size(), 1u)
            << r.output;
        EXPECT_LT(largestRelativeError(solution(), exact()), 1e-5);
        expectClose(updated("FINP"), economyanswer::updatedFactorPayments(exact().at("y")[0]), 1e-5, "FINP");
        for (const char* version : {"upd.ud8", "upd.ud9"}) EXPECT_FALSE(std::filesystem::exists(dir.file(version)));
    }
}

TEST_F(EconomySimulation, TheStepsWriteAlternateVersionsAndTheLastTheUpdatedFile)
{
    const auto r = run("method = euler ;\nsteps = 4 ;\nEAA = yes ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // The file each update opens first: versions 3 and 4 in turn, the updated file last.
    std::vector<std::string> written;
    const std::string flat = flattened(r.output);
    const std::regex update("Beginning the update after pass \\d+ of this 4-pass calculation\\.\\) "
                            "\\(Opened( new file|, for writing, file) '([^']+)'");
    for (auto it = std::sregex_iterator(flat.begin(), flat.end(), update); it != std::sregex_iterator(); ++it)
        written.push_back((*it)[2].str());
    // The versions carry the run's process number after the updated file's stem.
    ASSERT_EQ(written.size(), 4u) << r.output;
    std::smatch number;
    ASSERT_TRUE(std::regex_match(written[0], number, std::regex("upd-([0-9]+)\\.ud3"))) << written[0];
    const std::string stem = "upd-" + number[1].str();
    EXPECT_EQ(written, (std::vector<std::string>{stem + ".ud3", stem + ".ud4", stem + ".ud3", "upd.har"})) << r.output;
    for (const std::string& version : {stem + ".ud3", stem + ".ud4"}) EXPECT_FALSE(std::filesystem::exists(dir.file(version)));
    expectClose(updated("HOUS"), economyanswer::updatedSpending(solution().at("y")[0]), 1e-5, "HOUS");
}

TEST_F(EconomySimulation, BadRunsEndWithTheirMessage)
{
    struct Case {
        std::string closure, shocks, method, message;
        bool solutionKept;
    };
    const std::string euler = "method = euler ;\nsteps = 2 ;\n";
    const Case cases[] = {
        {"exogenous xfs ;\nrest endogenous ;\n", "shock xfs(\"lab\") = 10 ;\n", euler, "You require 1 more exogenous.",
         false},
        {"exogenous xfs pnum ;\nrest endogenous ;\n", "shock y = 10 ;\n", euler, "E-Invalid shock statement", false},
        // The numeraire's equation has only exogenous variables left (the status the pass
        // returns is not shown; its explanation is).
        {"exogenous p pnum ;\nrest endogenous ;\n", "shock pnum = 10 ;\n", euler,
         "   at least one row or column contains no entries.", false},
        // Accuracy too low on the last subinterval: the files are completed, then the run fails.
        {"exogenous xfs pnum ;\nrest endogenous ;\n", "shock xfs(\"lab\") = 900 ;\n",
         "method = euler ;\nsteps = 1 2 3 ;\n", "E-Accuracy too low", true},
        // Under automatic accuracy a subinterval that cannot be made accurate enough.
        {"exogenous xfs pnum ;\nrest endogenous ;\n", "shock xfs(\"lab\") = 50 ;\n",
         "method = euler ;\nsteps = 1 2 3 ;\nautomatic accuracy = yes ;\naccuracy figures = 6 ;\n"
         "minimum subinterval length = 0.4 ;\n",
         "E-Insufficient accuracy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::filesystem::remove(dir.file("run.sl4"));
        const auto r = runWith(c.closure, c.shocks + c.method);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(shows(r.output, c.message)) << r.output;
        EXPECT_TRUE(shows(r.output, "(The program terminated with an error.)"));
        EXPECT_EQ(std::filesystem::exists(dir.file("run.sl4")), c.solutionKept);
    }
}

}  // namespace

TEST_F(EconomySimulation, SharingMemoryLeavesTheExtrapolatedAnswerUnchanged)
{
    const auto r = run("method = gragg ;\nsteps = 2 4 6 ;\n", {"-shm"});
    ASSERT_EQ(r.status, 0) << r.output;
    const hareader::File sl4 = hareader::read(dir.file("run.sl4"));
    ASSERT_TRUE(sl4.ok()) << sl4.problems.front();
    EXPECT_LT(largestRelativeError(cumulativeResults(sl4), exact()), 1e-5);
}

// A store that starts with room for one entry sends the entries beyond it through the
// work file, re-creates the store before the LU decomposition and grows it while the
// factors are made: the answer must come out as with a store large enough from the start.
TEST_F(EconomySimulation, AStoreStartedTinyGrowsKeepingEveryEntry)
{
    const auto r = run("method = gragg ;\nsteps = 2 4 6 ;\nstart with mmnz = 1 ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(shows(r.output, "[Exit from SP50BG since must increase MMNZ and MMNZ1"));
    EXPECT_TRUE(shows(r.output, "[YQSVRAMNZ. Reallocated MMNZ=148, MMNZ1=148.]"));
    EXPECT_LT(largestRelativeError(solution(), exact()), 1e-5) << describe(solution(), exact());
}

}  // namespace economysimulation_test
