// Whole runs of the test model that once left files behind: a run without final updates
// must still clear away its step and per-solution versions of the data (and is refused
// when a post-simulation job would need them), and a run that fails for want of accuracy
// the data it kept for a later subinterval and an empty automatic-accuracy log.
#include "includes/wholerun.h"

namespace wholeruns_leftovers_test {

namespace {

using wholerun::Row;

// The outputs of a run that writes no updated data.
const std::vector<std::string> kWithoutUpdates{"run.sl4", "run.slc", "sum.har"};
constexpr const char* kPostsimDisplay = "xpostsim (begin) ;\nxdisplay xf ;\nxpostsim (end) ;\n";

const std::vector<Row> kWithoutFinalUpdates = {
    // Each step but the last writes the data for the next; the last reads them and writes none.
    {.name = "EulerStepVersionsGoWithoutAFinalUpdate",
     .cmf = "{files}{closure}method = euler ;\nsteps = {steps} ;\nNUD = yes ;\n",
     .kept = kWithoutUpdates,
     .gone = {"upd.har"},
     .check = wholerun::order(1, {2, 3, 4})},
    // Each solution writes its own version, which only the extrapolated update would read.
    {.name = "PerSolutionVersionsGoWithoutAFinalUpdate",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 2 4 6 ;\nNUD = yes ;\n",
     .kept = kWithoutUpdates,
     .gone = {"upd.har"},
     .check = {.kind = wholerun::Check::Kind::exact, .relative = 1e-5, .absolute = 1e-6, .data = false}},
    // The post-simulation job works on the updated data: a run that writes none is refused
    // before it simulates, unless postsim processing is off.
    {.name = "PostSimulationStatementsNeedTheUpdatedData",
     .cmf = std::string("{files}{closure}method = johansen ;\nNUD = yes ;\n") + kPostsimDisplay,
     .status = 1,
     .shows = {"%% Cannot do postsim statements since you are not writing updated data.",
               "[Remove \"nud = yes ;\" from your Command file if it is there.]",
               "(E-Must do updated data for postsim statements)"},
     .hides = {"internal program error", "Beginning pass number"},
     .kept = {"zkxx1.log"}},
    {.name = "PostSimulationStatementsLeftUndoneNeedNoUpdatedData",
     .cmf = std::string("{files}{closure}method = johansen ;\nNUD = yes ;\npostsim = no ;\n") + kPostsimDisplay,
     .shows = {"(Will NOT do postsim processing.)"},
     .hides = {"internal program error"},
     .kept = wholerun::plus(kWithoutUpdates, {"run.dis"}),
     .gone = {"upd.har"},
     .check = {.kind = wholerun::Check::Kind::linear, .relative = 1e-5, .absolute = 1e-6, .data = false}},
};
WHOLE_RUN_TABLE(WithoutFinalUpdates, kWithoutFinalUpdates);

constexpr const char* kClosure = "exogenous xfs pnum ;\nrest endogenous ;\n";

// The summary and SLC files are complete before the simulation begins, and a run that fails
// keeps them; the data of an incomplete simulation go.
const std::vector<Row> kInaccurateRuns = {
    // The first subinterval writes the data the second would start from, then fails.
    {.name = "AccuracyTooLowBeforeTheLastSubinterval",
     .cmf = std::string("{files}") + kClosure +
            "shock xfs(\"lab\") = 900 ;\nmethod = euler ;\nsteps = 1 2 3 ;\nsubintervals = 2 ;\n",
     .status = 1,
     .shows = {"(E-Accuracy too low)"},
     .kept = {"run.slc", "sum.har"},
     .gone = {"upd.har", "run.sl4"}},
    // Subintervals are accepted until one cannot be made short enough; here the first.
    {.name = "InsufficientAccuracyLeavesNoEmptyLog",
     .cmf = std::string("{files}") + kClosure +
            "shock xfs(\"lab\") = 50 ;\nmethod = euler ;\nsteps = 1 2 3 ;\nautomatic accuracy = yes ;\n"
            "accuracy figures = 6 ;\nminimum subinterval length = 0.4 ;\n",
     .status = 1,
     .shows = {"(E-Insufficient accuracy)", "(Incomplete new automatic-accuracy log file has been deleted.)"},
     .kept = {"run.slc", "sum.har"},
     .gone = {"upd.har", "run.sl4"}},
};
WHOLE_RUN_TABLE(InaccurateRuns, kInaccurateRuns);

}  // namespace

}  // namespace wholeruns_leftovers_test
