// Whole runs of the test model that once left files behind: a run without final updates
// must still clear away its step and per-solution versions of the data.
#include "includes/wholerun.h"

namespace {

using wholerun::Row;

// The outputs of a run that writes no updated data.
const std::vector<std::string> kWithoutUpdates{"run.sl4", "run.slc", "sum.har"};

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
};
WHOLE_RUN_TABLE(WithoutFinalUpdates, kWithoutFinalUpdates);

}  // namespace
