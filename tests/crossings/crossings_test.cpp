// The crossing table (crossings.h): every statement of the statement table, every
// command-line key and program option and every debug option the program reads, with its
// alternatives, crossed pairwise in generated whole runs of the test model, each judged by
// the one oracle; the crossings that once failed as named runs; and a few of the generated
// runs on the synthetic description. The generated runs are one parameterised suite,
// Generated/Crossing.*; VASK_CROSSINGS_STRENGTH and VASK_CROSSINGS_SEED choose another
// table (scripts/crossings runs strength 3).
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/statementtable.h"
#include "crossings/crossings.h"
#include "phases/program_fixture.h"
#include "support/support.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace wholeruns_crossings_test {

namespace {

namespace fs = std::filesystem;
using crossings::Factor;
using crossings::Crossed;

// Every statement and option the program lists has its alternatives: a generic rule or an
// entry of the table of known values; a new one fails here until it has.
TEST(CrossingTable, EveryStatementAndOptionOfTheProgramHasItsAlternatives)
{
    std::vector<std::string> missing;
    const std::vector<Factor> all = crossings::factors(missing);
    EXPECT_TRUE(missing.empty()) << "no alternatives for: " << ::testing::PrintToString(missing);
    std::set<std::string> names;
    for (const Factor& f : all) {
        names.insert(f.name);
        EXPECT_FALSE(f.alternatives.empty()) << f.name;
    }
    for (const StatementRow& row : kStatements) EXPECT_TRUE(names.count(std::string(row.syntax))) << row.syntax;
    for (const char* option : {"-nosim", "-steps=", "-deb=", "-log", "debug option 184"})
        EXPECT_TRUE(names.count(option)) << option;
}

// The covering array holds every combination the constraints allow: checked by counting
// what it leaves out, at strength 2 and 3 on small factors with a constraint, and at
// strength 2 on the table's own factors.
TEST(CrossingTable, TheCoveringArrayHoldsEveryCombinationTheConstraintsAllow)
{
    const std::vector<int> levels{2, 3, 2, 4, 2, 2, 3};
    // The second factor's last level never meets the fourth's first.
    const crossings::Allowed rule = [](const std::vector<int>& r) { return !(r[1] == 2 && r[3] == 0); };
    for (int strength : {2, 3}) {
        const auto rows = crossings::coveringArray(levels, strength, 7, rule);
        EXPECT_EQ(crossings::uncovered(rows, levels, strength, rule), std::vector<std::string>{}) << strength;
        for (const auto& row : rows) EXPECT_TRUE(rule(row));
        EXPECT_EQ(rows, crossings::coveringArray(levels, strength, 7, rule)) << "seeded";
    }
}

TEST(CrossingTable, TheGeneratedRunsCrossEveryPairOfAlternatives)
{
    const std::vector<Factor>& all = crossings::tableFactors();
    const std::vector<Crossed> runs = crossings::generatedRuns();
    for (size_t f = 0; f < all.size(); ++f) {
        for (size_t g = f + 1; g < all.size(); ++g) {
            std::set<std::pair<int, int>> met;
            for (const Crossed& r : runs) met.insert({r.choice[f], r.choice[g]});
            for (size_t a = 0; a < all[f].alternatives.size(); ++a)
                for (size_t b = 0; b < all[g].alternatives.size(); ++b) {
                    if (all[f].alternatives[a].refused || all[g].alternatives[b].refused) continue;
                    std::vector<int> pair(all.size(), -1);
                    pair[f] = static_cast<int>(a);
                    pair[g] = static_cast<int>(b);
                    if (!crossings::allowed(all, pair)) continue;
                    EXPECT_TRUE(met.count({static_cast<int>(a), static_cast<int>(b)}))
                        << all[f].name << " \"" << all[f].alternatives[a].label << "\" with " << all[g].name << " \""
                        << all[g].alternatives[b].label << "\"";
                }
        }
    }
}

class Crossing : public ::testing::TestWithParam<Crossed> {};

// Generated runs whose faults are still open, each with what goes wrong. Such a row still runs
// whole: its failure is shown as a skip naming the fault, and a row of this list that meets
// the oracle fails, so that the list can only shrink.
const std::map<std::string, std::string> kOpen = {
    {"Crossed6", "a store started at MMNZ = 100 with debug options: SP48 stops (\"LA must be at least 119\") "
                 "with no \"%%\" line and keeps the run's work files"},
    {"Crossed8", "debug option 43 (equal shock shares) with subintervals: \"E-Shock/Solution check problem\""},
    {"Crossed9", "a first run stopped under debug options changes an earlier Display file"},
    {"Crossed12", "a store started small with debug options: SP48 stops (\"LA must be at least 119\") "
                  "with no \"%%\" line"},
    {"Crossed15", "debug option 43 (equal shock shares) with subtotals: \"E-Shock/Solution check problem\""},
    {"Crossed27", "debug option 173 under automatic accuracy leaves the updated data's intermediate upd-PID.ud8"},
    {"Crossed33", "debug option 43 with subtotals, a swap and a levels shock: the subtotals do not sum to the "
                  "cumulative result"},
};

// The run meets the oracle; a failure is shrunk to the fewest alternatives that still fail.
TEST_P(Crossing, MeetsTheOracle)
{
    const std::vector<Factor>& all = crossings::tableFactors();
    const testing_support::TempDir dir;
    std::string ending;
    // VASK_CROSSINGS_KEEP names a folder to leave the run's files in, for a look.
    const char* keep = std::getenv("VASK_CROSSINGS_KEEP");
    const fs::path folder = keep ? fs::path(keep) / GetParam().name : dir.path() / "run";
    const std::string failure = crossings::judge(all, GetParam().choice, folder, &ending);
    RecordProperty("ending", ending);
    if (std::getenv("VASK_CROSSINGS_SHOW")) std::cout << crossings::describe(all, GetParam().choice) << ending << "\n";
    const auto open = kOpen.find(GetParam().name);
    if (open != kOpen.end()) {
        if (failure.empty()) FAIL() << "meets the oracle now: take it off the list of open crossings";
        GTEST_SKIP() << "open: " << open->second << "\n" << failure;
    }
    if (failure.empty()) return;
    if (std::getenv("VASK_CROSSINGS_NO_SHRINK")) {
        ADD_FAILURE() << failure << "\n" << crossings::describe(all, GetParam().choice);
        return;
    }
    const std::vector<int> least = crossings::shrink(all, GetParam().choice, dir.path() / "shrink");
    ADD_FAILURE() << failure << "\n=== shrunk to ===\n"
                  << crossings::describe(all, least) << crossings::judge(all, least, dir.path() / "least");
}

std::string runName(const ::testing::TestParamInfo<Crossed>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Generated, Crossing, ::testing::ValuesIn(crossings::generatedRuns()), runName);

// The crossings the table found failing that are not among those being mended elsewhere,
// each shrunk to its fewest alternatives (by their labels in the table).
struct Named {
    const char* name;
    std::vector<std::string> labels;
};
const std::vector<Named> kNamed = {
    // Refused late, after the outputs are begun, and without a "%%" line.
    {"SaveLuFileWithTheTranspose", {"save LU file", "LU decompose transpose yes"}},
    {"SaveLuFileWithoutASimulation", {"save LU file", "simulation no"}},
    {"ClosureFromTheSolutionFileOfAModelThatBacksolves", {"take closure from solution file (own closure)"}},
    // An LU file reused without a BCV file: the run opens a BCV file named after the
    // Equations file.
    {"LuFileReusedWithoutABcvFile", {"use equations and LU files (own closure)"}},
    // An Equations file reused without a BCV file: the run opens one named after it.
    {"EquationsFileReusedWithoutABcvFile", {"use equations file"}},
    // Memory shared between the coefficient stores: the first read finds the store too small.
    {"SharedMemory", {"share_memory"}},
    // Debug option 9 deletes the new Equations file: the run says so, and the run that
    // reuses it finds none, refused at the start naming the file.
    {"EquationsFileDeletedByDebugOption9", {"equations file", "debug 9"}},
    {"EquationsFileReusedAfterDebugOption9", {"use equations and BCV files", "debug 9"}},
    // Outputs asked for and not written, without a word, exit 0: the updated formula
    // initial data file is opened and not kept; NEQ leaves the Equations and BCV files.
    {"UpdatedFormulaInitialDataIsKept", {"SUI yes"}},
    {"EquationsFileWithNoEquations", {"equations file", "NEQ yes"}},
    {"BcvFileWithNoEquations", {"BCV file", "NEQ yes"}},
    // A debug option that ends the run with the internal-error notice.
    {"DebugOption101", {"debug 101"}},
    // Equal shares of a percentage-change shock do not compound to it under Gragg's method.
    {"DebugOption43WithGragg", {"debug 43"}},
    // Debug options that leave a work file of the run behind.
    {"DebugOption177LeavesAWorkFile", {"save LU file", "debug 177"}},
    {"DebugOption173LeavesAWorkFile", {"take closure from LU file (own closure)", "debug 173"}},
};

std::vector<Crossed> namedRuns(std::vector<std::string>& unknown)
{
    std::vector<Crossed> runs;
    for (const Named& n : kNamed) runs.push_back(crossings::namedRun(n.name, n.labels, unknown));
    return runs;
}

TEST(CrossingTable, TheNamedRunsNameAlternativesOfTheTable)
{
    std::vector<std::string> unknown;
    namedRuns(unknown);
    EXPECT_EQ(unknown, std::vector<std::string>{});
}

std::vector<Crossed> named()
{
    std::vector<std::string> unknown;
    return namedRuns(unknown);
}

INSTANTIATE_TEST_SUITE_P(Named, Crossing, ::testing::ValuesIn(named()), runName);

// A few generated runs on the synthetic description, their statements and options that hold
// for any model added to its Johansen run: each completes with results or stops cleanly.
TEST(CrossingsOnTheDescription, AFewGeneratedRunsCompleteOrStopCleanly)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    const std::vector<Factor>& all = crossings::tableFactors();
    const std::vector<Crossed> runs = crossings::generatedRuns();
    const testing_support::TempDir dir;
    const fs::path at = dir.path();
    vaskcondition::writeDescription(vaskfixture::describe(kParts), at.string());
    fs::copy_file(VASK_PROGRAM, at / "vask");
    for (size_t k = 1; k < 5 && k < runs.size(); ++k) {
        SCOPED_TRACE(runs[k].name);
        const fs::path folder = at / runs[k].name;
        fs::create_directory(folder);
        for (const auto& entry : fs::directory_iterator(at))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
        EXPECT_EQ(crossings::judgeOnDescription(all, runs[k].choice, folder, "johansen.cmf"), "");
    }
}

}  // namespace

}  // namespace wholeruns_crossings_test
