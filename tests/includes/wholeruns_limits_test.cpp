// Whole runs of the economy with limits on the sales of its sectors (complementarities):
// floors, quotas and both, constant or given by bound variables, on paths that bind,
// release, pass from one bound through the interior to the other or stay put, under the
// run settings and complementarity statements of the Command file. The limits do not feed
// back into the economy, so its results are the plain economy's; each limit's sales are the
// output held within its bounds (economy_levels.h), and the runner also checks each run's
// state changes, its final summary, the CPINFO arrays and the final levels against the
// final states (wholerun.h).
#include "includes/wholerun.h"

namespace {

using economy::SalesLimit;
using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
// Labour supply down 10 per cent: the output of both sectors falls.
constexpr const char* kLabourDown = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = -10 ;\n";

// The standard closure with the bound variables exogenous and shocked, as Command-file
// statements and as the answer's closure.
std::string boundClosure(double lower, double upper)
{
    return "exogenous xfs pnum xlb xub ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\nshock xlb = " +
           std::to_string(lower) + " ;\nshock xub = " + std::to_string(upper) + " ;\n";
}
economylevels::Closure boundAnswerClosure(double lower, double upper)
{
    economylevels::Closure c = economylevels::standardClosure();
    c.exogenous.insert(c.exogenous.end(), {{"xlb", 0}, {"xub", 0}});
    c.shocks.insert(c.shocks.end(), {{"xlb", 0, lower}, {"xub", 0, upper}});
    return c;
}

// Base outputs: agri 100, manu 80; after labour +10 per cent about 105.44 and 84.35, after
// -10 per cent about 94.31 and 75.45.
const std::vector<Row> kLimits = {
    {.name = "QuotaBindsWithComplementarityOptions",
     .cmf = std::string("{files}{closure}complementarity steps_approx_run = 12 ;\ncomplementarity redo_steps = yes ;\n") +
            kGragg,
     .shows = {"State change from 2 to 3"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}}},
    {.name = "FloorReleasedAsOutputRises",
     .cmf = std::string("{files}{closure}") + kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'L', .lower = 82.0f}}},
    {.name = "FloorBindsAsOutputFallsOverTwoSubintervals",
     .cmf = std::string("{files}") + kLabourDown + kGragg + "subintervals = 2 ;\n",
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = economylevels::standardClosure(-10),
     .limits = {{.kind = 'L', .lower = 78.0f}}},
    {.name = "QuotaReleasedUnderAutomaticAccuracy",
     .cmf = std::string("{files}") + kLabourDown + kGragg + "automatic accuracy = yes ;\n",
     .kept = wholerun::plus(kOutputs, {"run.aal"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = economylevels::standardClosure(-10),
     .limits = {{.kind = 'U', .upper = 79.0f}}},
    {.name = "TwoBoundsFromTheFloorThroughToTheQuota",
     .cmf = std::string("{files}{closure}") + kGragg + "extrapolation accuracy file = yes ;\n",
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::claimed(),
     .limits = {{.kind = 'B', .lower = 81.0f, .upper = 83.0f}}},
    {.name = "TwoBoundsNeitherReached",
     .cmf = std::string("{files}{closure}") + kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'B', .lower = 70.0f, .upper = 90.0f}}},
    {.name = "TwoQuotasBindInOneStep",
     .cmf = std::string("{files}{closure}complementarity redo_steps = no ;\n") + kGragg,
     // The second limit's change follows the first's at the end of the same step.
     .shows = {"Occurs after", "part of the step.] [Complementarity QUOTA2:"},
     .hides = {"Redoing this step"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 102.9f}, {.kind = 'U', .upper = 82.3f}}},
    // Bounds given by variables: the floor falls to 79.38 and the quota to 82.17 while the
    // output rises through both.
    {.name = "BoundVariablesPassedFromTheFloorToTheQuota",
     .cmf = "{files}" + boundClosure(-2, -1) + kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = boundAnswerClosure(-2, -1),
     .limits = {{.kind = 'B', .lower = 81.0f, .upper = 83.0f, .byVariable = true}}},
    // A floor at 90 raised to 94.5 holds the sales on it all the way.
    {.name = "SalesFollowARisingFloorVariable",
     .cmf = "{files}" + boundClosure(5, 0) + kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = boundAnswerClosure(5, 0),
     .limits = {{.kind = 'B', .lower = 90.0f, .upper = 120.0f, .byVariable = true}}},
};
WHOLE_RUN_TABLE(Limits, kLimits);

}  // namespace
