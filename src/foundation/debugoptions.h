// The debug options: 200 switches, each off unless "debug options = ... ;" or "-deb=" sets it.
// The table lists every switch the program reads: its number, its name and what it does.
// The code reads a switch only through its named constant below, which the table gives, so
// the table is the whole list of what the switches can change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/farray.h"

// Ties the number of each debug switch to a name and a description in one compile-time table, from
// which the named constants at the end take their numbers. debugOptionNumber turns a name into its
// number during compilation, and debugTableWellFormed checks the whole table, so a bad row or a
// misspelt name stops the build instead of reading the wrong switch. At run time debugOn takes the
// caller's array of switch values and one of those constants and says whether that entry is
// nonzero. The switch values themselves are not kept here. A new switch needs a table row and a
// constant that quotes the same name.
struct DebugOption {
    // The 1-based position of the switch in the array that debugOn reads, not the row's place in
    // the table: "keep subinterval files" is the fourth row but has number 6.
    int32_t number;
    // The lookup key of debugOptionNumber, compared character by character, so case and spaces
    // count. Changing it here means changing the string quoted by its constant below as well.
    std::string_view name;
    // Text for people: the code here checks only that it is not empty. Like the name, it views a
    // string literal, which lives as long as the program, so copying a row is cheap and leaves
    // nothing dangling.
    std::string_view does;
};

// The switches, numbered 1 to this.
inline constexpr int32_t kDebugSwitchCount = 200;

// std::to_array takes the length from the rows, so a row can be added without updating a count.
// The numbers have gaps (3 is followed by 6), so the table must be searched and cannot be indexed
// by switch number. A new row belongs at its place in rising order, or the check below fails the
// build.
inline constexpr auto kDebugOptions = std::to_array<DebugOption>({
    {1, "partial results",
     "lists each step's solution on the Extrapolation Accuracy file, which is offered even when the run does not "
     "extrapolate"},
    {2, "block information", "reports the diagonal blocks of the LHS after each LU decomposition"},
    {3, "pivot reuse report", "reports the time to read back a kept analysis and whether reusing its pivots succeeded"},
    {6, "keep subinterval files", "keeps the intermediate update files of each subinterval"},
    {7, "condition estimate", "writes the condition estimate of each iterative refinement"},
    {8, "growth estimate", "writes SP28's growth estimate after each decomposition"},
    {9, "new equations file",
     "positive: deletes a complete new Equations file at the end; negative: leaves it open and untouched"},
    {10, "residual statistics",
     "writes the residual statistics of each refinement iteration and of the unscaled system"},
    {11, "no negative product updates", "a product update that would go below zero gives 0.01 times its start value"},
    {12, "exogenous columns kept", "keeps the exogenous columns on the left-hand side on every pass"},
    {26, "no auxiliary files check", "skips the check that the Auxiliary Statement and Table files belong together"},
    {42, "ill-conditioning warnings",
     "warns of each variable whose refinement shows ill-conditioning (at most 10 a column)"},
    {43, "equal shock shares",
     "gives each pass an equal share of a percentage-change shock (not with Gragg's or the midpoint method)"},
    {49, "SP48 diagnostics", "SP48's diagnostics at level 3, to the log file"},
    {50, "SP48 full diagnostics", "SP48's diagnostics at level 4, to the log file"},
    {53, "keep reused analysis", "the analyse step keeps the analysis of a pass that reuses its pivots"},
    {54, "reused LHS file", "writes the LHS of a pass that reuses pivots to a work file"},
    {55, "relative accuracy step", "automatic accuracy changes the subinterval length by the relative shortfall"},
    {64, "submatrix time", "the detail log gives the CPU time of each submatrix of simple form"},
    {71, "small LHS store", "the LHS nonzero store starts at 10 entries in place of 50000"},
    {72, "scale factors", "prints the row and column scale factors on the first pass"},
    {73, "scale ranges", "reports the ranges of the row and column scale factors"},
    {74, "SC19 scaling",
     "scales the LHS with SC19AX in place of SC29A; automatic accuracy then keeps no LHS and no equations work file "
     "for a redo"},
    {75, "no XAC backup", "automatic accuracy keeps no backup of the Extrapolation Accuracy file"},
    {76, "every range failure", "every failing element of a range test is counted and shown"},
    {77, "refinement job 4", "the iterative refinement solves with SP48's job 4"},
    {81, "subtotal count", "writes the count of subtotals, and the extra statements' counts"},
    {84, "update summary", "writes the summary of each extrapolated update of three solutions"},
    {95, "memory probes", "probes and reports the memory available at points of the run"},
    {96, "memory details", "adds the detail lines of the memory reports"},
    {97, "zero shocks and sizes", "keeps the shocks of zero, and reports the sizes of coefficient memory"},
    {101, "transparent LHS file", "asks for a transparent file of the LHS, which this program refuses"},
    {102, "block ends", "lists the ends of the diagonal blocks of the LHS"},
    {106, "exact LHS lengths",
     "sizes the LHS store in a simulation at twice its entries, without a margin of a row each"},
    {107, "store growth notes", "says when the LU routines need a larger LHS store"},
    {109, "no resumable SP50", "a storage shortage in SP50 ends with its error -3 in place of the resumable code"},
    {112, "SP50 analyse calls", "says each call of SP50's analyse for a block"},
    {113, "compression time", "reports the CPU time and count of the compressions in SP48"},
    {114, "SP50 factor calls", "says each call of SP50's factorization for a block"},
    {115, "compressions called suppressed", "with switch 113, the report calls SP48's compressions suppressed"},
    {119, "stale store marks", "fills a newly allocated LHS store with marks, so a stale entry shows"},
    {123, "list kept solutions", "lists the kept solutions as they are read back"},
    {124, "keep work files", "keeps the run's work files"},
    {125, "store entries first", "with memory sharing, keeps the store's own entries in front"},
    {128, "enlarge exactly", "enlarges the LHS store to exactly the size needed"},
    {130, "path method", "allows \"method = path ;\""},
    {131, "step solution checks",
     "lists the cumulative solution and the first subtotal after each step of the approximate complementarity run, "
     "and checks the subtotal columns of a redone step"},
    {132, "subtotal checks",
     "checks that the first subtotal equals the cumulative solution after each step of the approximate run, and "
     "lists both after that run"},
    {135, "pause before solving", "pauses for Enter before the analyse and the right-hand sides of each pass"},
    {136, "pause before SP50", "pauses for Enter before and at the start of each analyse of SP50"},
    {137, "block factor counts", "reports the nonzeros in the factors of each block"},
    {141, "sets and maps", "lists the sets and the subset maps on the first pass and on the third of the post-sim job"},
    {161, "extra pass", "ends every solution with one more pass for the updated coefficient values"},
    {164, "XAC every column", "writes every column's accuracy summary to the Extrapolation Accuracy file"},
    {166, "altered equations", "lists the LHS before and after altering the equations of a singular matrix"},
    {168, "echo every shock", "echoes the values of a shock however many there are"},
    {170, "list LHS", "lists the LHS matrix of each pass"},
    {172, "subtotal groups of two", "writes the subtotal columns of the Solution file in groups of at least 2"},
    {173, "keep update work", "keeps the work version of an updated file while the run goes on"},
    {174, "list temporary updates", "lists the temporary update files"},
    {176, "do-it letters", "lists the do-it letters of every group at the end of the pass set-up"},
    {177, "test LU alternatives", "tries the LU routines' alternatives on each pass and reports their times"},
    {178, "enlargement report", "reports each enlargement of the LHS store and its time"},
    {181, "CPINFO order", "writes the complementarity values of the SLC file with the states in another order"},
    {182, "approximate run unmeasured",
     "the approximate complementarity run is not measured as a fraction of the whole"},
    {183, "no redo margin", "a redone complementarity step adds no margin to its length"},
    {184, "4b Solution file", "writes the Solution and Equations files in their \"4b\" form"},
    {186, "zero complementarity tolerances", "the complementarity accuracy checks use zero tolerances"},
    {187, "redo accepted", "a redone complementarity step is accepted without a change of state"},
    {188, "redo length", "writes the length of a redone complementarity step"},
    {189, "redo threshold", "raises the threshold for redoing a complementarity step from 1.0E-5 to 1.0E-4"},
    {190, "redo length ratio", "the first redo of a complementarity step scales its length by the ratio alone"},
    {192, "wider redo margin", "a redone complementarity step adds 2.0E-4 more to its length"},
    {193, "XAC shocks", "the accuracy summary covers the shocked components too"},
    {194, "no extrapolation replacement", "no extrapolated value is replaced, whatever the solutions' agreement"},
    {195, "keep diverging extrapolation",
     "keeps the extrapolated value, not the last solution's, where the differences of the solutions do not shrink"},
    {196, "keep poor extrapolation",
     "keeps the extrapolated value, not the last solution's, where the differences of the solutions shrink but the "
     "solutions agree too little"},
});

// The number of the debug option named `name`; a name the table lacks does not compile.
consteval int32_t debugOptionNumber(std::string_view name)
{
    // A plain scan is enough, since its cost falls on the compiler alone. It returns the first row
    // with the name, which is also the only one because the table check refuses duplicates. For
    // example "SC19 scaling" gives 74.
    for (const DebugOption& o : kDebugOptions)
        if (o.name == name) return o.number;
    // Never thrown at run time. Reaching a throw while a consteval call is being evaluated means
    // the call is not a constant expression, so the compiler rejects the constant that quoted the
    // unknown name.
    throw "no debug option of that name";
}

// Whether each row names a switch, in rising order (no switch has two rows), and no two rows
// share a name.
consteval bool debugTableWellFormed()
{
    // Each row is tested on its own, then against the row before it, then against the names of all
    // earlier rows. The first failure ends the check with false.
    for (std::size_t i = 0; i < kDebugOptions.size(); ++i) {
        const DebugOption& o = kDebugOptions[i];
        // The upper bound keeps a row from naming a switch past the 200 that exist, and the lower
        // bound matters because debugOn uses the number as a 1-based index. Both 0 and 201 are
        // refused.
        if (o.number < 1 || o.number > kDebugSwitchCount || o.name.empty() || o.does.empty()) return false;
        // Comparing neighbours is enough: if every number is greater than the one before it, no
        // two rows anywhere can share a number. So 3 then 6 passes, while 6 then 6 or 6 then 3
        // fails. The test on i comes first because the first row has no predecessor, and i - 1
        // would wrap round in an unsigned type.
        if (i > 0 && kDebugOptions[i - 1].number >= o.number) return false;
        // Names follow no order, so a neighbour test would miss duplicates that lie apart. Looking
        // only at earlier rows compares each pair once.
        for (std::size_t j = 0; j < i; ++j)
            if (kDebugOptions[j].name == o.name) return false;
    }
    return true;
}
// Evaluated in every source file that includes this header, so a table that breaks the rules
// cannot be compiled in anywhere. It yields no code at run time.
static_assert(debugTableWellFormed());

// Whether debug option `option` is on among `switches`; beyond the view it is off.
inline bool debugOn(VecView<int32_t> switches, int32_t option)
{
    // The size test must come first, as it keeps the index inside the view: with 100 entries,
    // option 124 is off and nothing is read. The option must be at least 1, which the table check
    // guarantees for the constants below. Any nonzero value counts as on, negative ones included.
    return switches.size() >= option && switches(option) != 0;
}

namespace debugopt {
// This and the constants below are initialized by consteval calls, so each is a plain number in
// the compiled program, here 1, and no string search remains. They follow the order of the table
// for ease of comparison, but nothing depends on that order.
inline constexpr int32_t kPartialResults = debugOptionNumber("partial results");
inline constexpr int32_t kBlockInformation = debugOptionNumber("block information");
inline constexpr int32_t kPivotReuseReport = debugOptionNumber("pivot reuse report");
// Becomes 6, since the number comes from the matching row and not from its position. Moving a
// switch to another number therefore needs a change in the table alone.
inline constexpr int32_t kKeepSubintervalFiles = debugOptionNumber("keep subinterval files");
inline constexpr int32_t kConditionEstimate = debugOptionNumber("condition estimate");
inline constexpr int32_t kGrowthEstimate = debugOptionNumber("growth estimate");
// By its table row, the sign of this switch matters: positive deletes the file, negative leaves it
// open. debugOn returns true for both, so code that must tell them apart has to look at the value
// in the switch array.
inline constexpr int32_t kNewEquationsFile = debugOptionNumber("new equations file");
inline constexpr int32_t kResidualStatistics = debugOptionNumber("residual statistics");
// By its table row, an update that would fall below zero gives 0.01 times the start value, so a
// start value of 50 gives 0.5.
inline constexpr int32_t kNoNegativeProductUpdates = debugOptionNumber("no negative product updates");
inline constexpr int32_t kExogenousColumnsKept = debugOptionNumber("exogenous columns kept");
// A name beginning with "no" has a negative sense: debugOn returning true means the check is
// skipped, and an unset switch leaves it in place.
inline constexpr int32_t kNoAuxiliaryFilesCheck = debugOptionNumber("no auxiliary files check");
inline constexpr int32_t kIllConditioningWarnings = debugOptionNumber("ill-conditioning warnings");
inline constexpr int32_t kEqualShockShares = debugOptionNumber("equal shock shares");
inline constexpr int32_t kSp48Diagnostics = debugOptionNumber("SP48 diagnostics");
// Number 50, independent of 49 above. Setting this one does not make debugOn report the level 3
// switch as on, so each has to be tested by itself.
inline constexpr int32_t kSp48FullDiagnostics = debugOptionNumber("SP48 full diagnostics");
inline constexpr int32_t kKeepReusedAnalysis = debugOptionNumber("keep reused analysis");
inline constexpr int32_t kReusedLhsFile = debugOptionNumber("reused LHS file");
inline constexpr int32_t kRelativeAccuracyStep = debugOptionNumber("relative accuracy step");
inline constexpr int32_t kSubmatrixTime = debugOptionNumber("submatrix time");
// With a start of 10 entries in place of 50000, even a very small matrix can outgrow the first
// store, which brings the enlargement of the store into play.
inline constexpr int32_t kSmallLhsStore = debugOptionNumber("small LHS store");
inline constexpr int32_t kScaleFactors = debugOptionNumber("scale factors");
inline constexpr int32_t kScaleRanges = debugOptionNumber("scale ranges");
// Only the quoted string has to match the table. The C++ name may differ in case and spacing, as
// it does here.
inline constexpr int32_t kSc19Scaling = debugOptionNumber("SC19 scaling");
inline constexpr int32_t kNoXacBackup = debugOptionNumber("no XAC backup");
inline constexpr int32_t kEveryRangeFailure = debugOptionNumber("every range failure");
inline constexpr int32_t kRefinementJob4 = debugOptionNumber("refinement job 4");
inline constexpr int32_t kSubtotalCount = debugOptionNumber("subtotal count");
inline constexpr int32_t kUpdateSummary = debugOptionNumber("update summary");
inline constexpr int32_t kMemoryProbes = debugOptionNumber("memory probes");
inline constexpr int32_t kMemoryDetails = debugOptionNumber("memory details");
inline constexpr int32_t kZeroShocksAndSizes = debugOptionNumber("zero shocks and sizes");
inline constexpr int32_t kTransparentLhsFile = debugOptionNumber("transparent LHS file");
inline constexpr int32_t kBlockEnds = debugOptionNumber("block ends");
inline constexpr int32_t kExactLhsLengths = debugOptionNumber("exact LHS lengths");
inline constexpr int32_t kStoreGrowthNotes = debugOptionNumber("store growth notes");
inline constexpr int32_t kNoResumableSp50 = debugOptionNumber("no resumable SP50");
inline constexpr int32_t kSp50AnalyseCalls = debugOptionNumber("SP50 analyse calls");
inline constexpr int32_t kCompressionTime = debugOptionNumber("compression time");
inline constexpr int32_t kSp50FactorCalls = debugOptionNumber("SP50 factor calls");
// Number 115 has a meaning only together with 113, according to its row. debugOn looks at one
// entry at a time and does not enforce that link, so the code that reads this switch must consider
// both.
inline constexpr int32_t kCompressionsCalledSuppressed = debugOptionNumber("compressions called suppressed");
inline constexpr int32_t kStaleStoreMarks = debugOptionNumber("stale store marks");
inline constexpr int32_t kListKeptSolutions = debugOptionNumber("list kept solutions");
inline constexpr int32_t kKeepWorkFiles = debugOptionNumber("keep work files");
inline constexpr int32_t kStoreEntriesFirst = debugOptionNumber("store entries first");
inline constexpr int32_t kEnlargeExactly = debugOptionNumber("enlarge exactly");
inline constexpr int32_t kPathMethod = debugOptionNumber("path method");
inline constexpr int32_t kStepSolutionChecks = debugOptionNumber("step solution checks");
// Overlaps with 131 above, which also deals with the cumulative solution and the first subtotal.
// The two are separate entries, and either can be on without the other.
inline constexpr int32_t kSubtotalChecks = debugOptionNumber("subtotal checks");
inline constexpr int32_t kPauseBeforeSolving = debugOptionNumber("pause before solving");
inline constexpr int32_t kPauseBeforeSp50 = debugOptionNumber("pause before SP50");
inline constexpr int32_t kBlockFactorCounts = debugOptionNumber("block factor counts");
inline constexpr int32_t kSetsAndMaps = debugOptionNumber("sets and maps");
inline constexpr int32_t kExtraPass = debugOptionNumber("extra pass");
inline constexpr int32_t kXacEveryColumn = debugOptionNumber("XAC every column");
inline constexpr int32_t kAlteredEquations = debugOptionNumber("altered equations");
inline constexpr int32_t kEchoEveryShock = debugOptionNumber("echo every shock");
inline constexpr int32_t kListLhs = debugOptionNumber("list LHS");
inline constexpr int32_t kSubtotalGroupsOfTwo = debugOptionNumber("subtotal groups of two");
inline constexpr int32_t kKeepUpdateWork = debugOptionNumber("keep update work");
inline constexpr int32_t kListTemporaryUpdates = debugOptionNumber("list temporary updates");
inline constexpr int32_t kDoItLetters = debugOptionNumber("do-it letters");
inline constexpr int32_t kTestLuAlternatives = debugOptionNumber("test LU alternatives");
inline constexpr int32_t kEnlargementReport = debugOptionNumber("enlargement report");
inline constexpr int32_t kCpinfoOrder = debugOptionNumber("CPINFO order");
inline constexpr int32_t kApproximateRunUnmeasured = debugOptionNumber("approximate run unmeasured");
inline constexpr int32_t kNoRedoMargin = debugOptionNumber("no redo margin");
// The table name starts with a digit, which a C++ identifier cannot, so the words are in another
// order here. The lookup still uses the table's spelling and gives 184.
inline constexpr int32_t kSolutionFile4b = debugOptionNumber("4b Solution file");
inline constexpr int32_t kZeroComplementarityTolerances = debugOptionNumber("zero complementarity tolerances");
inline constexpr int32_t kRedoAccepted = debugOptionNumber("redo accepted");
inline constexpr int32_t kRedoLength = debugOptionNumber("redo length");
// The raised threshold, 1.0E-4, is ten times the usual 1.0E-5.
inline constexpr int32_t kRedoThreshold = debugOptionNumber("redo threshold");
inline constexpr int32_t kRedoLengthRatio = debugOptionNumber("redo length ratio");
// Number 192 speaks of the same margin as 183, which removes it. Nothing here makes the two
// exclusive: with both set, debugOn returns true for each.
inline constexpr int32_t kWiderRedoMargin = debugOptionNumber("wider redo margin");
inline constexpr int32_t kXacShocks = debugOptionNumber("XAC shocks");
inline constexpr int32_t kNoExtrapolationReplacement = debugOptionNumber("no extrapolation replacement");
// This switch and the next cover different cases: 195 applies where the differences of the
// solutions do not shrink, 196 where they shrink but the agreement is too poor. Number 194 above
// applies whatever the agreement.
inline constexpr int32_t kKeepDivergingExtrapolation = debugOptionNumber("keep diverging extrapolation");
// The highest number in the table, 196. A switch array with at least 196 entries therefore covers
// every constant here, and with a shorter one the constants past its end read as off.
inline constexpr int32_t kKeepPoorExtrapolation = debugOptionNumber("keep poor extrapolation");
}  // namespace debugopt
