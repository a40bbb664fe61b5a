// Whole runs of the test model where two requests meet inside the solver, one row for each
// crossing that once went wrong (wholerun.h): an LU file of a scaled system reused by a run
// that does not scale, the LHS store grown while the pass is decomposed, Gragg's method
// with one step, and a subinterval forced to fail under automatic accuracy when the
// accuracy asked is low.
#include <string>
#include <vector>

#include "includes/wholerun.h"

namespace wholeruns_crossings_solver_test {

namespace {

using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";

// An earlier run, with data and summary files of its own, that saves its Equations, BCV and
// LU files under "old", with `more` statements.
wholerun::File savingRun(const std::string& more)
{
    return {"save.cmf", "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                        "updated file basedata = upd0.har ;\nverbal description = an earlier run ;\n{closure}"
                        "method = euler ;\nsteps = 2 ;\nequations file = old ;\nBCV file = old ;\nsave LU file old ;\n" +
                            more};
}

// The run on the earlier run's files, its closure and decomposition from the old LU file.
Row reusingRow(std::string name, const std::string& saving, const std::string& more)
{
    return {.name = std::move(name),
            .cmf = "{files}shock xfs(\"lab\") = 10 ;\nuse equations file old ;\nuse LU file old ;\n" + more + kGragg,
            .files = {savingRun(saving)},
            .before = {"save.cmf"},
            .kept = {"run.sl4", "upd.har"},
            .check = wholerun::exact(1e-5, 1e-6)};
}

// Automatic accuracy over two subintervals asking only 60 per cent of the results accurate,
// with a testing option that forces one subinterval to fail: the redo is no longer than
// the subinterval it redoes, so the shock ends where it should (the first subinterval,
// redone at its own length, still ends half way).
Row forcedRedo(std::string name, const std::string& option, int redone)
{
    std::vector<std::string> shows{"Redoing subinterval number " + std::to_string(redone) + ".",
                                   "(Now have completed the whole simulation.)"};
    if (redone == 1) shows.push_back("(Now have completed an interval of length 0.50000000,");
    return {.name = std::move(name),
            .cmf = std::string("{files}{closure}") + kGragg +
                   "automatic accuracy = yes ;\naccuracy percent = 60 ;\nsubintervals = 2 ;\n",
            .words = {option},
            .shows = shows,
            .hides = {"Shock/Solution check problem", "Increasing subinterval length"},
            .kept = wholerun::plus(kOutputs, {"run.aal"}),
            .check = wholerun::exact(1e-5, 1e-6)};
}

const std::vector<Row> kCrossings = {
    // The run takes the file's scaling: its scale factors get room for every row before the
    // file's factors are read into them.
    [] {
        Row r = reusingRow("ScaledLuFileReusedByARunThatDoesNotScale", "scale equations = yes ;\n", "");
        r.shows = {"(Will scale the equations since this was done when producing the LU file.)"};
        return r;
    }(),
    // The old LU file does not fit the store: the store grows and the pass goes on.
    [] {
        Row r = reusingRow("LuFileLargerThanTheStore", "", "start with MMNZ = 100 ;\n");
        r.shows = {"(Redoing simulation with MMNZ allocation number 1.)"};
        r.hides = {"NWALNZ"};
        return r;
    }(),
    {.name = "StoreGrownWhileFactorizing",
     .cmf = std::string("{files}{closure}start with MMNZ = 100 ;\n") + kGragg,
     .words = {"-deb=109"},
     .shows = {"(Redoing simulation with MMNZ allocation number 1.)"},
     .hides = {"NWALNZ"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    // Gragg's method with one step: the extra pass starts from the level the first pass
    // reached, so the solution is a second-order one, and three odd step numbers
    // extrapolate as well as three even ones.
    {.name = "GraggWithOneStepIsOfTheSecondOrder",
     .cmf = "{files}{closure}method = gragg ;\nsteps = {steps} ;\n",
     .hides = {"problem accumulating the results", "Shock/Solution check problem"},
     .kept = kOutputs,
     .check = wholerun::order(2, {1, 2, 4})},
    {.name = "GraggWithStepsOneThreeFiveExtrapolates",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 1 3 5 ;\nextrapolation accuracy file = yes ;\n",
     .hides = {"problem accumulating the results", "Shock/Solution check problem"},
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::claimed()},
    forcedRedo("LowAccuracyPercentFirstSubintervalForcedToFail", "-aaflsi=1", 1),
    forcedRedo("LowAccuracyPercentFirstAttemptForcedToFail", "-aaflsia=1", 1),
    forcedRedo("LowAccuracyPercentLastSubintervalForcedToFail", "-aafllast", 2),
};
WHOLE_RUN_TABLE(SolverCrossings, kCrossings);

}  // namespace

}  // namespace wholeruns_crossings_solver_test
