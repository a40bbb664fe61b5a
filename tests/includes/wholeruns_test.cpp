// Whole runs of the test model from Command files, one row per behaviour, each checked from
// outside against the levels answer (wholerun.h).
#include "includes/wholerun.h"

namespace {

using wholerun::kOutputs;
using wholerun::kOutputsWithXac;
using wholerun::Row;

// The rows checked with order(p, {2, 4, 8}) leave {steps} open in the command text, while the
// gragg rows fix steps = 2 4 6 themselves. For a method of order p, doubling the steps divides the
// error by about 2 to the power p: by 2 for euler, by 4 for midpoint. A row that asks for the
// extrapolation accuracy file must keep kOutputsWithXac.
const std::vector<Row> kMethods = {
    {.name = "JohansenGivesTheLinearAnswer",
     .cmf = "{files}{closure}method = johansen ;\n",
     .kept = kOutputs,
     .check = wholerun::linear(1e-5, 1e-6)},
    {.name = "EulerErrorFallsAsOneOverTheSteps",
     .cmf = "{files}{closure}method = euler ;\nsteps = {steps} ;\n",
     .kept = kOutputs,
     .check = wholerun::order(1, {2, 4, 8})},
    {.name = "MidpointErrorFallsAsOneOverTheStepsSquared",
     .cmf = "{files}{closure}method = midpoint ;\nsteps = {steps} ;\n",
     .kept = kOutputs,
     .check = wholerun::order(2, {2, 4, 8})},
    {.name = "GraggExtrapolatesToTheFiguresItClaims",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n",
     .kept = kOutputsWithXac,
     .check = wholerun::claimed()},
    {.name = "GraggOverSubintervalsToTheFiguresItClaims",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 3 ;\n"
            "extrapolation accuracy file = yes ;\n",
     .kept = kOutputsWithXac,
     .check = wholerun::claimed()},
};
WHOLE_RUN_TABLE(Methods, kMethods);

// The closure field restates the closure and shocks of the command text, so the two must change
// together. After swap xfs 1 = x 1, x 1 and xfs 2 are exogenous; position 0 stands for the whole
// variable, as for pnum. In the file row, 10 and 5 become the shocks of xfs 1 and xfs 2.
const std::vector<Row> kClosures = {
    {.name = "SwapGivesTheAnswerOfTheSwappedClosure",
     .cmf = "{files}exogenous xfs pnum ;\nrest endogenous ;\nswap xfs 1 = x 1 ;\nshock x 1 = 5 ;\n"
            "method = gragg ;\nsteps = 2 4 6 ;\n",
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6),
     .closure = {{{"x", 1}, {"xfs", 2}, {"pnum", 0}}, {{"x", 1, 5}}}},
    {.name = "ShocksFromATextShockFile",
     .cmf = "{files}exogenous xfs pnum ;\nrest endogenous ;\nshock xfs = file shocks.txt ;\n"
            "method = gragg ;\nsteps = 2 4 6 ;\n",
     .files = {{"shocks.txt", "2 real ;\n10 5\n"}},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6),
     .closure = {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 1, 10}, {"xfs", 2, 5}}}},
};
WHOLE_RUN_TABLE(Closures, kClosures);

}  // namespace
