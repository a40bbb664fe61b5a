// The main program carrying the test model: the passes of the loop nest for each method,
// step numbers and subintervals; the statements each pass carries out as the schedule
// says; the closure and the shocks taken once on the first step; the formulas' values
// against the base data; and the end of the run.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "support/hareader.h"

namespace economy_test {

namespace {

using economy::kFactorPayments;

// "P/N" for pass P of an N-pass calculation, "P/N sK" in subinterval K, "prelim" for the
// preliminary pass and "sub K" for the line that begins subinterval K, in output order.
std::vector<std::string> passSequence(const std::string& output)
{
    std::vector<std::string> seq;
    const std::regex re(
        "Beginning the preliminary pass|Beginning subinterval number (\\d+)\\.|"
        "Beginning pass number (\\d+) of (\\d+)-pass calculation(, subinterval (\\d+))?\\.");
    const std::string flat = flattened(output);
    for (auto it = std::sregex_iterator(flat.begin(), flat.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) seq.push_back("sub " + m[1].str());
        else if (m[2].matched) seq.push_back(m[2].str() + "/" + m[3].str() + (m[5].matched ? " s" + m[5].str() : ""));
        else seq.push_back("prelim");
    }
    return seq;
}

// The passes of a solution of n passes, "1/n" to "n/n", with a subinterval suffix.
std::vector<std::string> passes(int32_t n, const std::string& suffix = "")
{
    std::vector<std::string> out;
    for (int32_t p = 1; p <= n; ++p) out.push_back(std::to_string(p) + "/" + std::to_string(n) + suffix);
    return out;
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(EconomyRun, PassesFollowTheMethodAndTheSteps)
{
    struct Case {
        std::string statements;
        std::vector<std::string> sequence;
    };
    const Case cases[] = {
        // Three Euler solutions, then the extrapolation solution, which is not announced.
        {"method = euler ;\nsteps = 2 4 6 ;\n", join({{"prelim"}, passes(2), passes(4), passes(6)})},
        // Gragg has one pass more than steps.
        {"method = gragg ;\nsteps = 2 4 6 ;\n", join({{"prelim"}, passes(3), passes(5), passes(7)})},
        {"method = midpoint ;\nsteps = 3 5 ;\n", join({{"prelim"}, passes(3), passes(5)})},
        // One solution: its extra single-pass solution is neither announced nor extrapolated.
        {"method = euler ;\nsteps = 5 ;\n", join({{"prelim"}, passes(5)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        const auto r = run(c.statements);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(passSequence(r.output), c.sequence) << r.output;
        EXPECT_EQ(shows(r.output, "Beginning the extrapolation."), c.sequence.size() > 6) << r.output;
    }
}

TEST_F(EconomyRun, EverySubintervalIsAnnouncedAndNamedInItsPasses)
{
    // Subinterval 2 goes on from the data that the updates of subinterval 1 write (the
    // phases after the equations); the passes are checked as far as they go without them.
    const auto r = run("method = gragg ;\nsteps = 2 4 ;\nsubintervals = 3 ;\n");
    const std::vector<std::string> expected =
        join({{"sub 1", "prelim"}, passes(3, " s1"), passes(5, " s1"), {"sub 2", "1/3 s2"}});
    const std::vector<std::string> seen = passSequence(r.output);
    ASSERT_GE(seen.size(), expected.size()) << r.output;
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
}

TEST_F(EconomyRun, AutomaticAccuracyAnnouncesItsSubintervalsAndEnds)
{
    const auto r = run("method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n");
    const std::vector<std::string> seen = passSequence(r.output);
    ASSERT_GE(seen.size(), 2u) << r.output;
    EXPECT_EQ(seen[0], "sub 1");
    EXPECT_EQ(seen[1], "prelim");
    EXPECT_EQ(seen[2], "1/3 s1");  // named, since the next subinterval is always counted in
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(EconomyRun, SetsOnThePreliminaryPassReadsAndFormulasOnTheFirstStepOnly)
{
    // With every activity echoed, each pass names what it carries out.
    const auto r = run("method = euler ;\nsteps = 3 ;\nEAA = yes ;\nslc file = no ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string flat = flattened(r.output);
    const auto at = [&](const std::string& text) { return flat.find(text); };
    const std::size_t prelim = at("Beginning the preliminary pass");
    const std::size_t first = at("Beginning pass number 1 of 3");
    const std::size_t second = at("Beginning pass number 2 of 3");
    ASSERT_LT(prelim, first);
    ASSERT_LT(first, second);
    const auto between = [&](std::size_t from, std::size_t to, const std::string& text) {
        const std::size_t p = flat.find(text, from);
        return p != std::string::npos && p < to;
    };
    for (const char* set : {"Set 'FAC'", "Set 'MOB'", "Set 'SECT'", "'MOB' as a subset of 'FAC'"}) {
        EXPECT_TRUE(between(prelim, first, set)) << set;
        EXPECT_FALSE(between(first, flat.size(), set)) << set;
    }
    for (const char* done : {"Formula for 'INCOME0'", "Formula for 'FACCONT'", "Formula for 'MOBSHR'",
                             "Writing 'MOBSHR'"}) {
        EXPECT_TRUE(between(first, second, done)) << done;
        EXPECT_FALSE(between(prelim, first, done)) << done;
        EXPECT_FALSE(between(second, flat.size(), done)) << done;  // nothing of them is needed later
    }
    // The data are read on every step, later steps taking the values the updates left.
    for (const char* done : {"Reading 'FACINP'", "Reading 'HOUS'"}) {
        EXPECT_TRUE(between(first, second, done)) << done;
        EXPECT_TRUE(between(second, flat.size(), done)) << done;
        EXPECT_FALSE(between(prelim, first, done)) << done;
    }
    // The coefficients of the equations are computed on every step.
    for (const char* done : {"Formula for 'FSHR'", "Formula for 'FDSHR'", "Formula for 'HSHR'"}) {
        EXPECT_TRUE(between(first, second, done)) << done;
        EXPECT_TRUE(between(second, flat.size(), done)) << done;
    }
    // After the preliminary pass, the memory the run needs, once; the total again at the end.
    for (const char* report : {"Memory required for coefficient and sim-related arrays (YQMEM1 part)",
                               "(the YQMEM2 part) in this program is", "Total memory used so far for all arrays"}) {
        EXPECT_TRUE(between(prelim, first, report)) << report;
    }
    EXPECT_EQ(matches(r.output, "YQMEM1 part").size(), 1u);
    // The total again once the first step has created the LHS store, and at the end.
    EXPECT_EQ(matches(r.output, "Total memory used so far for all arrays").size(), 3u);
    EXPECT_TRUE(between(first, second, "This includes memory relating to MMNZ=50000"));
}

TEST_F(EconomyRun, TheClosureAndTheShocksAreTakenOnceOnTheFirstStep)
{
    const auto r = run("method = gragg ;\nsteps = 2 4 ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(matches(r.output, "CHOICE OF ECONOMIC ENVIRONMENT").size(), 1u);
    EXPECT_EQ(matches(r.output, "there are 3 exogenous and 13 endogenous").size(), 1u);
    EXPECT_EQ(matches(r.output, "Total number of nonzero shocks is 1\\.").size(), 1u);
    // Both between formula groups 1 and 2 of the first step.
    const std::string flat = flattened(r.output);
    EXPECT_LT(flat.find("Formula for 'INCOME0'"), flat.find("CHOICE OF ECONOMIC ENVIRONMENT"));
    EXPECT_LT(flat.find("SHOCKS"), flat.find("Formula for 'INCOME'"));
}

TEST_F(EconomyRun, ShocksNeedingLevelsValuesWaitForFormulaGroupTwo)
{
    const auto r = run("method = euler ;\nsteps = 1 ;\nshock pnum = rate% 0 from file base.har header \"HOUS\" ;\n");
    const std::string flat = flattened(r.output);
    // The closure still comes first; the shock statements are read after the formulas of group 2.
    EXPECT_LT(flat.find("CHOICE OF ECONOMIC ENVIRONMENT"), flat.find("Formula for 'INCOME'"));
    EXPECT_LT(flat.find("Formula for 'MOBSHR'"), flat.find("SHOCKS"));
}

// The values the formulas give from the base data, worked out here from the factor payments.
TEST_F(EconomyRun, FormulaValuesAgreeWithTheBaseData)
{
    const auto r = run("method = euler ;\nsteps = 1 ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const hareader::File file = hareader::read(dir.file("sum.har"));
    ASSERT_TRUE(file.ok()) << file.problems.front();
    const auto payment = [](int f, int j) { return kFactorPayments[static_cast<std::size_t>(2 * j + f)]; };
    const float output[2] = {payment(0, 0) + payment(1, 0), payment(0, 1) + payment(1, 1)};
    const float income = output[0] + output[1];
    const auto values = [&](const char* header) {
        const hareader::Array* a = file.find(header);
        EXPECT_NE(a, nullptr) << header;
        return a == nullptr ? std::vector<float>{} : a->reals;
    };
    std::vector<float> shares, budget, content, mobile;
    for (int j = 0; j < 2; ++j) {
        for (int f = 0; f < 2; ++f) shares.push_back(payment(f, j) / output[j]);
        budget.push_back(output[j] / income);
        mobile.push_back(payment(0, j) / output[j]);  // labour is the mobile factor
    }
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int f = 0; f < 2; ++f) content.push_back(shares[static_cast<std::size_t>(2 * j + f)] * budget[static_cast<std::size_t>(k)]);
    const auto near = [](const std::vector<float>& got, const std::vector<float>& want) {
        if (got.size() != want.size()) return false;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (std::fabs(got[i] - want[i]) > 1e-6f * std::fabs(want[i]) + 1e-7f) return false;
        }
        return true;
    };
    EXPECT_TRUE(near(values("FSHR"), shares));
    EXPECT_TRUE(near(values("INC0"), {income}));
    EXPECT_TRUE(near(values("HSHR"), budget));
    EXPECT_TRUE(near(values("FCON"), content));
    EXPECT_TRUE(near(values("MOBS"), mobile));
    // The arrays are labelled with the model's sets.
    const hareader::Array* shr = file.find("FSHR");
    ASSERT_NE(shr, nullptr);
    ASSERT_EQ(shr->setNames.size(), 2u);
    EXPECT_EQ(flattened(shr->setNames[0]), "FAC");
    EXPECT_EQ(flattened(shr->setNames[1]), "SECT");
}

TEST_F(EconomyRun, TheSlcFileHoldsTheValuesOfTheFirstStep)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\nslc file = yes ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const hareader::File slc = hareader::read(dir.file("run.slc"));
    ASSERT_TRUE(slc.ok()) << (slc.problems.empty() ? "" : slc.problems.front());
    // Every coefficient of the model under its number, the ones no statement needs included.
    for (const char* number : {"0001", "0005", "0007", "0010", "0011"}) EXPECT_NE(slc.find(number), nullptr) << number;
    const hareader::Array* shares = slc.find("0009");  // HSHR
    ASSERT_NE(shares, nullptr);
    const float income = kFactorPayments[0] + kFactorPayments[1] + kFactorPayments[2] + kFactorPayments[3];
    ASSERT_EQ(shares->reals.size(), 2u);
    EXPECT_FLOAT_EQ(shares->reals[0], (kFactorPayments[0] + kFactorPayments[1]) / income);
}

TEST_F(EconomyRun, DebugOption161AddsOneExtraPassToEachSolution)
{
    const auto r = run("method = euler ;\nsteps = 2 3 ;\ndebug options = 161 ;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> expected{"prelim", "1/2", "2/2", "3/2", "1/3", "2/3", "3/3", "4/3"};
    EXPECT_EQ(passSequence(r.output), expected);
    EXPECT_EQ(matches(r.output, "Doing extra pass to get updated coefficient values from this solution").size(), 2u);
}

TEST_F(EconomyRun, DebugOption141ListsTheSetsAndTheSubsetMapsAfterTheFirstStep)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\ndebug options = 141 ;\n");
    EXPECT_RUN(r, 0, "NUMST=3, NUMSS=1", "1 \"FAC\" 1 1 \"lab\" 2 \"cap\" 2 \"MOB\" 3 1 \"lab\"",
               "Subset mapping from MOB to FAC This is subset mapping 1. SSMPST=1 J=1, SSMP(TMPI1)=1");
}

TEST_F(EconomyRun, ThePostSimulationJobFollowsTheLastSubinterval)
{
    // A UDC file asks for the job's first pass, which reads the updated data.
    const auto r = run("method = euler ;\nsteps = 2 ;\nUDC file = yes ;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string flat = flattened(r.output);
    const std::size_t job = flat.find("---> Starting the Post-sim Job");
    ASSERT_NE(job, std::string::npos) << r.output;
    EXPECT_LT(flat.find("Beginning pass number 2 of 2-pass calculation."), job);
    // One pass, announced with what it does; no preliminary pass again.
    const std::size_t pass = flat.find("Beginning pass number 1 of 1-pass calculation.", job);
    ASSERT_NE(pass, std::string::npos);
    EXPECT_NE(flat.find("[On this pass, do all reads and formulas, starting from the updated data. This finds the "
                        "post-simulation values of all Coefficients.]",
                        pass),
              std::string::npos);
    EXPECT_EQ(matches(r.output, "Beginning the preliminary pass").size(), 1u);
}

TEST_F(EconomyRun, TheEndOfTheRunReportsTheTotalCpuTime)
{
    const auto r = run("method = euler ;\nsteps = 1 ;\nCPU = yes ;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(matches(r.output, "\\[CPU for reads, formulas etc is +[-0-9.E+]+ seconds\\.\\]").size(), 2u);  // pass 0 and pass 1
    EXPECT_EQ(matches(r.output, "\\[Total CPU is +[-0-9.E+]+ seconds\\.\\]").size(), 1u);
    EXPECT_TRUE(shows(r.output, "(The program has completed without error.)"));
}

}  // namespace

namespace {

// The closure written to the information files the Command file asks for: the SVI file as
// the variables stand before the closure is settled, the Closure Information file after it.
TEST_F(EconomyRun, TheInformationFilesAskedForShowTheClosure)
{
    const auto r = run("method = euler ;\nsteps = 1 ;\nSVI file = run.svi ;\nclosure information file = run.cli ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(shows(r.output, "(Set/Variable Information file is 'run.svi'.)"));
    EXPECT_TRUE(shows(r.output, "(Closure Information file is 'run.cli'.)"));
    // The variable lines: number, name, components, arguments, then the closure letter.
    const auto letters = [&](const std::string& file) {
        std::string seen;
        const std::regex line("^ +\\d+ +(\\w+) +\\d+ +\\d+ ([XN?])variable");
        std::istringstream in(testing_support::readText(dir.file(file)));
        for (std::string text; std::getline(in, text);) {
            std::smatch m;
            if (std::regex_search(text, m, line)) seen += m[1].str() + "=" + m[2].str() + " ";
        }
        return seen;
    };
    EXPECT_EQ(letters("run.cli"), "p=N x=N xh=N xf=N pf=N xfs=X y=N pnum=X realy=N ");
    EXPECT_EQ(letters("run.svi"), "p=? x=? xh=? xf=? pf=? xfs=? y=? pnum=? realy=? ");
}

}  // namespace

}  // namespace economy_test
