// The crossing table (crossings.h): every statement of the statement table, every
// command-line key and program option and every debug option the program reads, with its
// alternatives, crossed pairwise in generated whole runs of the test model, each judged by
// the one oracle; the crossings that once failed as named runs; and a few of the generated
// runs on the synthetic description. The generated runs are one parameterised suite,
// Generated/Crossing.*; VASK_CROSSINGS_STRENGTH and VASK_CROSSINGS_SEED choose another
// table (scripts/crossings runs strength 3).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/statementtable.h"
#include "crossings/crossings.h"
#include "foundation/debugoptions.h"
#include "phases/progopts.h"
#include "phases/program_fixture.h"
#include "runfiles/cmdline.h"
#include "support/support.h"
#include "support/textmatch.h"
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
    for (const std::string& key : commandLineFileKeys()) EXPECT_TRUE(key == "-cmf" || names.count(key)) << key;
    for (const ProgramOptionExample& option : programOptionExamples())
        EXPECT_TRUE(names.count(std::string(option.name))) << option.name;
    for (const DebugOption& option : kDebugOptions)
        EXPECT_TRUE(names.count("debug option " + std::to_string(option.number))) << option.name;
    // Among them the debug options that sparse routines read through pointers of their own.
    for (int number : {112, 114, 128, 136, 137, 166})
        EXPECT_TRUE(names.count("debug option " + std::to_string(number))) << number;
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

// Every pair of alternatives the constraints allow meets in a row of the model's table.
void crossesEveryPair(crossings::Model model)
{
    const std::vector<Factor>& all = crossings::tableFactors(model);
    const std::vector<Crossed> runs = crossings::generatedRuns(model);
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

TEST(CrossingTable, TheGeneratedRunsCrossEveryPairOfAlternatives)
{
    crossesEveryPair(crossings::Model::plain);
    crossesEveryPair(crossings::Model::limited);
}

// Every row of each model's CI table has its recorded ending, and the table's completed rows
// hold most of it: the line scripts read (after a line naming the model), and at least 90 % of
// the crossed rows completed and 95 % of the allowed pairs met in a completed row. The
// endings are the checked-in tables', or those a table's rows wrote to VASK_CROSSINGS_RECORD.
TEST(CrossingTable, ItsCompletedRowsHoldMostOfIt)
{
    const char* record = std::getenv("VASK_CROSSINGS_RECORD");
    const bool otherTable = std::getenv("VASK_CROSSINGS_STRENGTH") || std::getenv("VASK_CROSSINGS_SEED");
    if (otherTable && !(record && fs::exists(record))) GTEST_SKIP() << "no endings of this table: VASK_CROSSINGS_RECORD";
    const std::pair<crossings::Model, const char*> models[] = {
        {crossings::Model::plain, "the test model:"}, {crossings::Model::limited, "the test model with a sales limit:"}};
    for (const auto& [model, title] : models) {
        SCOPED_TRACE(title);
        const std::vector<Factor>& all = crossings::tableFactors(model);
        const std::vector<Crossed>& runs = crossings::generatedRuns(model);
        const auto endings =
            crossings::readEndings(record && fs::exists(record) ? fs::path(record) : crossings::recordedEndingsFile(model));
        std::set<std::string> rows;
        for (const Crossed& r : runs) {
            rows.insert(r.name);
            EXPECT_TRUE(endings.count(r.name)) << "no recorded ending for " << r.name;
        }
        const bool limitedRow = model == crossings::Model::limited;
        for (const auto& [name, ending] : endings)
            EXPECT_TRUE(!crossings::generatedRow(name) || name.starts_with("Limited") != limitedRow || rows.count(name))
                << "no row " << name;
        const crossings::Shares s = crossings::shares(all, runs, endings);
        std::cout << title << "\n" << crossings::summaryLine(s) << "\n";
        EXPECT_GE(s.completed * 10, s.rows * 9);
        EXPECT_GE(s.pairsCompleted * 20, s.pairs * 19);
    }
}

class Crossing : public ::testing::TestWithParam<Crossed> {};

// Generated runs whose faults are still open, each with what goes wrong. Such a row still runs
// whole: its failure is shown as a skip naming the fault, and a row of this list that meets
// the oracle fails, so that the list can only shrink.
const std::map<std::string, std::string> kOpen = {};

// The run meets the oracle; a failure is shrunk to the fewest alternatives that still fail.
TEST_P(Crossing, MeetsTheOracle)
{
    const std::vector<Factor>& all = crossings::tableFactors(GetParam().model);
    const testing_support::TempDir dir;
    std::string ending;
    // VASK_CROSSINGS_KEEP names a folder to leave the run's files in, for a look.
    const char* keep = std::getenv("VASK_CROSSINGS_KEEP");
    const fs::path folder = keep ? fs::path(keep) / GetParam().name : dir.path() / "run";
    const std::string failure = crossings::judge(all, GetParam().choice, folder, &ending);
    RecordProperty("ending", ending);
    if (std::getenv("VASK_CROSSINGS_SHOW")) std::cout << crossings::describe(all, GetParam().choice) << ending << "\n";
    const std::string recorded = GetParam().name + ": " + crossings::recordedForm(ending);
    // VASK_CROSSINGS_RECORD names a file each row adds its ending to (the shards of one table).
    if (const char* record = std::getenv("VASK_CROSSINGS_RECORD")) std::ofstream(record, std::ios::app) << recorded << "\n";
    // The open rows and the recorded endings name runs of the table CI runs: another strength
    // or seed makes other runs of those names.
    const bool otherTable = std::getenv("VASK_CROSSINGS_STRENGTH") || std::getenv("VASK_CROSSINGS_SEED");
    const bool generated = crossings::generatedRow(GetParam().name);
    // A row with a refused alternative ends on that alternative's own refusal.
    const std::vector<std::string> refusals = crossings::refusals(all, GetParam().choice);
    const bool own = std::any_of(refusals.begin(), refusals.end(),
                                 [&](const std::string& r) { return ending.starts_with(flattened(r)); });
    EXPECT_TRUE(!generated || crossings::crossedRow(GetParam().name) || own)
        << "refused otherwise than by its own alternative (" << ::testing::PrintToString(refusals) << "): " << ending;
    if (!(generated && otherTable)) {
        const auto endings = crossings::readEndings(crossings::recordedEndingsFile(GetParam().model));
        const auto it = endings.find(GetParam().name);
        EXPECT_EQ(it == endings.end() ? "(none)" : GetParam().name + ": " + it->second, recorded)
            << "the row ends otherwise than " << crossings::recordedEndingsFile(GetParam().model)
            << " records: update its line there, with the reason in the commit";
    }
    const auto open = generated && otherTable ? kOpen.end() : kOpen.find(GetParam().name);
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
INSTANTIATE_TEST_SUITE_P(Limited, Crossing, ::testing::ValuesIn(crossings::generatedRuns(crossings::Model::limited)),
                         runName);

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
    // The shock check expected of each subinterval the share of a change of the levels value
    // in equal steps, not what equal shares compound to.
    {"DebugOption43WithSubintervals", {"subintervals", "debug 43", "method euler"}},
    {"DebugOption43WithSubtotalsOverSubintervals", {"subtotals", "subintervals", "debug 43", "method euler"}},
    // A levels shock beside the subtotals: the subtotals sum to the cumulative result when
    // every shock is in one of them.
    {"SubtotalsWithALevelsShock", {"subtotals", "final_level", "debug 43"}},
    // Debug options that keep the run's work files and its intermediate update files.
    {"DebugOptions6And124KeepTheirFiles", {"subintervals", "debug 6", "debug 124"}},
    // Debug options that leave a work file of the run behind.
    {"DebugOption177LeavesAWorkFile", {"save LU file", "debug 177"}},
    {"DebugOption173LeavesAWorkFile", {"take closure from LU file (own closure)", "debug 173"}},
    // The decompositions timed under debug option 177 may not grow the store: a store too
    // small for them stops the run on a "%%" line saying what it needs.
    {"DebugOption177WithAStoreTooSmall", {"start with MMNZ", "debug 177"}},
    // Debug option 1 lists each step's solution on the Extrapolation Accuracy file, which a
    // run of one solution then keeps (it ended in the internal-error notice).
    {"DebugOption1ListsTheStepsOfOneSolution", {"steps 1", "extrapolation accuracy file", "debug 1"}},
    {"DebugOption1ListsTheStepsOfJohansen", {"method johansen", "extrapolation accuracy file", "debug 1"}},
    // The subtotal columns in groups of two (debug option 172) and in the "4b" form of the
    // Solution file (debug option 184), read from the layout each declares.
    {"SubtotalsInGroupsOfTwo", {"subtotals", "debug 172"}},
    {"SubtotalsInGroupsOfTwoWithAutomaticAccuracy", {"subtotals", "debug 172", "automatic accuracy yes"}},
    {"SubtotalsOnASolutionFileIn4bForm", {"subtotals", "debug 184"}},
    // Refused late, after the outputs are begun, and without a "%%" line: an LU file saved
    // while one is reused; extra statements with the BCV file of an earlier run.
    {"SaveLuFileWhileUsingOne", {"use equations, BCV and LU files (own closure)", "save LU file"}},
    {"ExtraStatementsWithAReusedBcvFile", {"use equations and BCV files", "xdisplay"}},
    {"ExtraStatementsWithAReusedEquationsFile", {"use equations file", "xwrite"}},
    // Debug option 161's extra pass reads the updated values of a solution whose data a run
    // without a final update never updates: the internal-error notice.
    {"DebugOption161WithoutUpdates", {"method johansen", "NUD yes", "debug 161"}},
    // Debug option 6 keeps the updated data of each subinterval, and once kept the final
    // updated file of a last subinterval redone was not cut back: the redo wrote its headers
    // a second time, the run stopped, and kept its unfinished Display file over the earlier one.
    {"LastSubintervalRedoneUnderDebugOption6", {"automatic accuracy yes", "-aafllast", "debug 6", "xdisplay"}},
    // Subtotals with Newton's method were refused late without a "%%" line.
    {"SubtotalsWithNewtonsMethod", {"method newton", "steps 1", "subtotals"}},
    // The accuracy summary judges the XAC-retained components alone: its claims do not hold
    // Euler's extrapolation of the other results to 6 figures (pf is off by 1.7e-5 of its size).
    {"XacRetainedSummaryOfEulerSteps", {"swap", "method euler", "XAC-retained"}},
    // The same with a larger shock: pf is off by 2.8e-5 of its size, within the error that
    // Euler's extrapolation leaves, which no summary claims smaller.
    {"XacRetainedSummaryOfEulerStepsWithALargerShock", {"swap", "tshock", "XAC-retained", "-meth=euler"}},
    // An Equations file under debug option 184 was written in the "ha" form while its XXWT
    // said "4b", so the run reusing it read its sizes wrongly.
    {"EquationsFileIn4bFormReused", {"use equations and BCV files", "debug 184"}},
    // A first subinterval redone without the LHS it kept (debug option 74) runs its first
    // pass again: a transfer, whose output holds the arrays from the first attempt, is not
    // carried out again (it stopped on "(E-Duplicate headers)").
    {"TransferToANewFileOnARedoneFirstSubinterval",
     {"xtransfer from a second file", "debug 74", "-aa", "-csifludexsi=1"}},
    {"TransferToTheUpdatedFileOnARedoneFirstSubinterval",
     {"xtransfer unread to updated file", "debug 74", "-aa", "-csifludexsi=1"}},
};

// The limited model's: the ordinary statements that once broke it, and its faults still open
// (the table's constraints keep them out of its crossed rows).
const std::vector<Named> kLimitedNamed = {
    // Without a simulation the run crashed; the Equations file was written twice; three
    // solutions with a UDC file or post-simulation statements lost the SLC file.
    {"LimitedWithoutASimulation", {"quota binding", "simulation no"}},
    {"LimitedWithoutASimulationByTheCommandLine", {"quota binding", "-nosim", "method gragg"}},
    {"LimitedEquationsFile", {"quota binding", "equations file", "method euler", "steps 1"}},
    {"LimitedUdcFileWithThreeSolutions", {"quota binding", "UDC file"}},
    {"LimitedPostSimulationWithAutomaticAccuracy", {"quota binding", "xpostsim", "automatic accuracy yes"}},
    // The AVC file read the SLC file, which stays open for the states written at the run's end,
    // before its records reached it: "There is no header".
    {"LimitedAvcFile", {"quota binding", "UDC file", "AVC file"}},
    // The approximate run alone in one step wrote its updated data empty: the step that ends
    // the run was not seen as its end.
    {"LimitedApproximateRunOfOneStep", {"quota slack", "method euler", "steps 1", "complementarity do_acc_run no"}},
    {"LimitedApproximateRunOfOneStepBinding",
     {"floor binding", "method euler", "steps 1", "complementarity do_acc_run no", "complementarity redo_steps no"}},
    // Equal shares (debug option 43) in an approximate run not measured as a fraction were
    // checked against the subinterval's part of a change in equal steps, not what they
    // compound to: "%% There was a problem accumulating the results".
    {"LimitedUnmeasuredApproximateRunWithAutomaticAccuracy",
     {"quota binding", "automatic accuracy yes", "debug 43", "debug 182"}},
    // The approximate run alone, not measured as a fraction (debug option 182), never reached
    // the end of its run and wrote its updated data empty; the UDC file's extra pass read them:
    // "There is no header". Binding, its one step passes the quota, which the run then reports.
    {"LimitedUnmeasuredApproximateRunOfOneStep",
     {"quota slack", "method euler", "steps 1", "complementarity do_acc_run no", "debug 182"}},
    {"LimitedUnmeasuredApproximateRunAlone",
     {"quota binding", "method euler", "steps 1", "complementarity do_acc_run no", "debug 182", "UDC file"}},
    // With automatic accuracy, a subinterval redone shorter: the approximate run not measured
    // shocked its steps by an equal part of the simulation, not by the subinterval as it stood
    // ("%% There was a problem accumulating the results", the internal-error notice; binding,
    // "%% ... State 2 after accurate simulation is different").
    {"LimitedUnmeasuredApproximateRunOfARedoneSubinterval",
     {"quota binding", "debug 182", "automatic accuracy yes", "-csiflud=1,2"}},
    {"LimitedUnmeasuredApproximateRunOfARedoneSubintervalSlack", {"quota slack", "debug 182", "-aa", "-csifludexsi=1"}},
    // Debug options 131 and 132 check the first subtotal against the approximate run's
    // solution, which the run put last (or nowhere): refused at the start, not stopped on the check.
    {"LimitedApproximateSubtotalLastUnderDebugOption132",
     {"quota binding", "take closure from LU file (own closure)", "subtotals", "complementarity approx_as_subtot last",
      "debug 132"}},
    {"LimitedApproximateSubtotalLastUnderDebugOption131",
     {"quota binding", "method euler", "steps 1", "subtotals", "complementarity approx_as_subtot last", "debug 131"}},
    {"LimitedApproximateSubtotalNoneUnderDebugOption131",
     {"quota binding", "subtotals", "complementarity approx_as_subtot no", "debug 131"}},
    // Subtotals asked of an approximate run that is not done: the end points of the
    // subintervals kept none of them, and the extrapolation read past the end of its work file.
    {"LimitedApproximateSubtotalsWithoutAnApproximateRun",
     {"subintervals", "subtotals", "complementarity do_approx_run no", "complementarity subtotals approximate"}},
    // Displays and writes at all steps: the approximate run wrote the files of its first step,
    // and the accurate run wrote their headers again ("(E-Duplicate headers)").
    {"LimitedDisplaysAtAllSteps", {"quota binding", "DWS yes"}},
    // The approximate solution as the last subtotal without a simulation, which has no
    // approximate run: a subtotal column counted that none fills (the internal-error notice).
    {"LimitedApproximateSubtotalWithoutASimulation",
     {"quota binding", "NEQ yes", "subtotals", "complementarity approx_as_subtot last"}},
    // Subtotals of an accurate run when there is none: they were lost, with their work file
    // left behind; refused at the start.
    {"LimitedAccurateSubtotalsWithoutAnAccurateRun",
     {"quota binding", "method euler", "steps 1", "subtotals", "complementarity do_acc_run no",
      "complementarity subtotals accurate"}},
    // Memory shared between the stores: the arrays parked on the work file during a pass were
    // saved at length 0 and came back blank, and the subtotals took the length of a parked array.
    {"LimitedSharedMemoryWithAutomaticAccuracy", {"quota binding", "automatic accuracy yes", "-shm"}},
    {"LimitedSharedMemoryWithSubtotals", {"quota binding", "subtotals", "-shm"}},
    // Debug option 54 writes the LHS of each pass that reuses pivots to a work file, on a unit
    // never handed back: a run of many passes ran out of unit numbers and stopped without a
    // "%%" line.
    {"LimitedReusedLhsFileOverManyPasses",
     {"complementarity steps_approx_run 20", "debug 54", "-aa", "-aaflsia=2", "-aafllast", "-csifludexsi=1"}},
    {"LimitedReusedLhsFileOverManySubintervals",
     {"take closure from environment file (own closure)", "debug 54", "-si=4", "-aa", "-aafllast", "-csiflud=1,2",
      "-csifludexsi=1"}},
    // Automatic accuracy of Euler's steps past the quota: fewer results accurate to the
    // figures asked than the percent asked.
    {"LimitedAutomaticAccuracyOfEulerSteps", {"quota binding", "method euler", "accuracy percent", "-aa", "-af=5"}},
    {"LimitedAutomaticAccuracyOfEulerStepsBetweenBounds",
     {"bounds, quota binding", "accuracy figures", "-meth=euler", "-aa", "-ap=90"}},
    {"LimitedAutomaticAccuracyOfEulerStepsRedone",
     {"quota binding", "method euler", "accuracy percent", "-aa", "-af=5", "-csiflud=1,2", "-csifludexsi=1"}},
    // Debug option 132 checks the approximate run's first subtotal against its cumulative
    // solution: they differed in a last bit once debug option 10's residuals of the unscaled
    // system had left the kept entries of a scaled pass changed for the later right-hand sides.
    {"LimitedSubtotalChecksOverSubintervals",
     {"take closure from LU file (own closure)", "scale equations yes", "ashock", "subtotals", "debug 10", "debug 132",
      "-si=4", "-aa"}},
    // The subtotals of the accurate run in the "4b" form of the Solution file: the limit's own
    // variables, which the accurate run's switched shocks move outside any subtotal, are
    // placed by the file's counts of retained components (they were judged with the rest).
    {"LimitedAccurateSubtotalsIn4bForm", {"quota binding", "subtotals", "complementarity subtotals accurate", "debug 184"}},
    // Without the margin past a change of state (debug option 183) a redone step ends on the
    // limit, and the next step finds its change at its very start; redone by that fraction of
    // its length (debug option 190) it had none, and taken as it was (debug option 187) it
    // left the run where it stood: "(E-Approximate run makes no progress)".
    {"LimitedRedoOfNoLength", {"quota binding", "use environment file (own closure)", "debug 183", "debug 187", "debug 190"}},
    {"LimitedRedoOfNoLengthWithAClosureFromAnEnvironmentFile",
     {"quota binding", "take closure from environment file (own closure)", "debug 183", "debug 187", "debug 190"}},
    // Newton's method, refused at the start, where no crossed row of the table admits it.
    {"LimitedNewtonsMethod", {"quota binding", "method newton", "steps 1"}},
    // The Equations and BCV files of an earlier run are refused as the approximate run begins:
    // without one the run reuses them and completes.
    {"LimitedEquationsAndBcvFilesReusedWithoutAnApproximateRun",
     {"quota slack", "use equations and BCV files", "complementarity do_approx_run no"}},
    // The approximate run's solution as a subtotal column of its own, first or last.
    {"LimitedApproximateSolutionAsSubtotalOfRedoneSteps",
     {"quota binding", "complementarity steps_approx_run 20", "complementarity redo_step_min_fraction 0.1",
      "complementarity approx_as_subtot yes"}},
    {"LimitedApproximateSolutionAsLastSubtotalWithAutomaticAccuracy",
     {"floor binding", "automatic accuracy yes", "complementarity approx_as_subtot last", "-csifludexsi=1"}},
    {"LimitedApproximateSubtotalsOfJohansenIn4bForm",
     {"quota binding", "method johansen", "subtotals", "complementarity approx_as_subtot no", "debug 184"}},
};

std::vector<Crossed> namedRuns(std::vector<std::string>& unknown)
{
    std::vector<Crossed> runs;
    for (const Named& n : kNamed) runs.push_back(crossings::namedRun(n.name, n.labels, unknown));
    for (const Named& n : kLimitedNamed)
        runs.push_back(crossings::namedRun(n.name, n.labels, unknown, crossings::Model::limited));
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

// A refused alternative gets a generated row only where some crossed row admits it; one that
// none admits would leave the table without a word, so a named row must take it instead.
TEST(CrossingTable, EveryRefusedAlternativeHasARow)
{
    const std::vector<Crossed> namedRows = named();
    for (const crossings::Model model : {crossings::Model::plain, crossings::Model::limited}) {
        const std::vector<crossings::Factor>& all = crossings::tableFactors(model);
        const auto takes = [&](const std::vector<Crossed>& runs, size_t f, size_t k) {
            return std::ranges::any_of(runs, [&](const Crossed& r) {
                return r.model == model && r.choice[f] == static_cast<int>(k);
            });
        };
        for (size_t f = 0; f < all.size(); ++f)
            for (size_t k = 0; k < all[f].alternatives.size(); ++k)
                if (all[f].alternatives[k].refused) {
                    EXPECT_TRUE(takes(crossings::generatedRuns(model), f, k) || takes(namedRows, f, k))
                        << all[f].alternatives[k].label << " has no row";
                }
    }
}

INSTANTIATE_TEST_SUITE_P(Named, Crossing, ::testing::ValuesIn(named()), runName);

// The oracle holds a run to what it claims, not to what any answer near the linear one
// meets: the results of Johansen's method, of one Euler step and of Euler's extrapolation
// (pf 2.8e-5 off) each fail as the results of a run that claims more; each run as its own
// claim passes.
TEST(CrossingTable, TheOracleFailsResultsLessAccurateThanTheRunClaims)
{
    const std::vector<std::string> shock = {"swap", "tshock", "XAC-retained"};
    const auto with = [&](std::vector<std::string> method) {
        method.insert(method.begin(), shock.begin(), shock.end());
        return method;
    };
    // Each case with a result its failure names, or none where the run meets the claim.
    const struct {
        std::vector<std::string> claimed, ran;
        std::string off;
    } kCases[] = {
        {with({"-meth=euler"}), with({"-meth=euler"}), ""},
        {with({"-meth=euler"}), with({"method johansen"}), "pf(1) -11.99"},
        {with({"-meth=euler"}), with({"-meth=euler", "steps 1"}), "pf(1) -11.99"},
        {with({"method gragg"}), with({"method gragg"}), ""},
        {with({"method gragg"}), with({"-meth=euler"}), "pf(1) -10.7145"},
        {with({"method gragg"}), with({"method gragg", "steps 1"}), "p(1) -4.44"},
    };
    const std::vector<Factor>& all = crossings::tableFactors();
    const testing_support::TempDir dir;
    int k = 0;
    for (const auto& c : kCases) {
        std::vector<std::string> unknown;
        const Crossed claimed = crossings::namedRun("claimed", c.claimed, unknown);
        const Crossed ran = crossings::namedRun("ran", c.ran, unknown);
        ASSERT_EQ(unknown, std::vector<std::string>{});
        const std::string failure = crossings::judgeAs(all, claimed.choice, ran.choice, dir.path() / std::to_string(++k));
        SCOPED_TRACE(::testing::PrintToString(c.claimed) + " run as " + ::testing::PrintToString(c.ran));
        if (c.off.empty()) EXPECT_EQ(failure, "");
        else EXPECT_TRUE(failure.starts_with("wrong results:\n") && failure.find("\n" + c.off) != std::string::npos) << failure;
    }
}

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
