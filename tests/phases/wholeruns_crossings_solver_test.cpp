// Whole runs of the test model where two requests meet inside the solver, one row for each
// crossing that once went wrong (wholerun.h): modified equations solved under every method
// and the LU file of such a run, an LU file of a scaled system reused by a run that does
// not scale, the LHS store grown while the pass is decomposed, Gragg's method with one
// step, and a subinterval forced to fail under automatic accuracy when the accuracy asked
// is low.
#include <filesystem>
#include <string>
#include <vector>

#include "phases/wholerun.h"

namespace wholeruns_crossings_solver_test {

namespace {

namespace fs = std::filesystem;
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

// The closure of a structurally singular LHS: with x(agri), y and p(agri) exogenous, the
// market equation of agri and the household demand leave xh(agri) alone. Asked to, the
// run leaves out that equation, holds xfs(lab) (the variable it cannot solve for) at
// zero and solves the modified system in one Euler pass for the whole shock, whatever the
// method asked: the linear answer of the modified system, in the results and the updated
// data alike. The run keeps its outputs and ends with an error.
constexpr const char* kSingularClosure =
    "exogenous x(\"agri\") y p(\"agri\") ;\nrest endogenous ;\nshock p(\"agri\") = 10 ;\n"
    "structurally singular solve modified equations = yes ;\n";

Row modifiedEquations(std::string name, const std::string& method)
{
    return {.name = std::move(name),
            .cmf = std::string("{files}") + kSingularClosure + method,
            .status = 1,
            .shows = {"Have modified the 1 equations above", "Keep this in mind when looking at the simulation",
                      "E-LHS Structurally Singular"},
            .kept = kOutputs,
            .check = wholerun::linear(1e-5, 1e-5),
            .closure = {.exogenous = {{"x", 1}, {"y", 0}, {"p", 1}, {"xfs", 1}},
                        .shocks = {{"p", 1, 10.0}},
                        .withoutMarket = {1}}};
}

const std::vector<Row> kCrossings = {
    modifiedEquations("ModifiedEquationsByJohansen", "method = johansen ;\n"),
    modifiedEquations("ModifiedEquationsByEulerTwo", "method = euler ;\nsteps = 2 ;\n"),
    modifiedEquations("ModifiedEquationsByEulerFour", "method = euler ;\nsteps = 4 ;\n"),
    modifiedEquations("ModifiedEquationsByGragg246", kGragg),
    modifiedEquations("ModifiedEquationsUnderAutomaticAccuracy", std::string(kGragg) + "automatic accuracy = yes ;\n"),
    // The LU file would hold the decomposition of the modified system: it is not saved (an
    // earlier file of that name stays as it was), while the Equations and BCV files, which
    // hold the equations as the model gives them, are kept: a run reusing them meets the
    // singular LHS again and modifies it again.
    [] {
        Row r = modifiedEquations("ModifiedEquationsSaveNoLuFile", "method = johansen ;\nequations file = mod ;\n"
                                                                  "BCV file = mod ;\nsave LU file mod ;\n");
        r.files = {{"mod.lu4", "an earlier file"},
                   {"reuse.cmf", std::string("auxiliary files = economy ;\nfile basedata = base.har ;\n"
                                             "file summary = sum2.har ;\nupdated file basedata = upd2.har ;\n"
                                             "verbal description = reuse ;\nuse equations file mod ;\n"
                                             "use BCV file mod ;\nmethod = johansen ;\n") +
                                     kSingularClosure}};
        r.shows.push_back("%% Not saving the new LU file 'mod.lu4': it would hold the decomposition of the modified "
                          "equations.");
        r.kept = wholerun::plus(kOutputs, {"mod.eq4", "mod.bcv"});
        r.inspect = [](const fs::path& dir) {
            const auto again = testing_support::runProgram({"-cmf", "reuse.cmf"}, dir.string(), "",
                                                            (dir / "economy").string());
            EXPECT_EQ(again.status, 1) << again.output;
            EXPECT_TRUE(shows(again.output, "Left-hand-side matrix is STRUCTURALLY singular.")) << again.output;
            EXPECT_TRUE(shows(again.output, "Have modified the 1 equations above")) << again.output;
        };
        return r;
    }(),
    // Debug option 43 compounds each percentage-change shock in equal shares: the first pass
    // takes unequal fractions of the two shocks, its right-hand sides cannot be taken to the
    // whole shock, and the run says so and stops before its Solution file and updated data.
    {.name = "ModifiedEquationsRefusedWhenTheShocksAreNotSharedEvenly",
     .cmf = std::string("{files}") + kSingularClosure + "shock y = 5 ;\nmethod = euler ;\nsteps = 2 ;\n",
     .words = {"-deb=43"},
     .status = 1,
     .shows = {"%% The modified equations are solved in one pass for the whole shock,", "E-Shocks not shared evenly"},
     .kept = {"run.slc", "sum.har"}},
    // The run takes the file's scaling: its scale factors get room for every row before the
    // file's factors are read into them.
    [] {
        Row r = reusingRow("ScaledLuFileReusedByARunThatDoesNotScale", "scale equations = yes ;\n", "");
        r.shows = {"(Will scale the equations since this was done when producing the LU file.)"};
        return r;
    }(),
    [] {
        Row r = reusingRow("ScaledSp28LuFileReusedByARunThatDoesNotScale", "scale equations = yes ;\nM28 = yes ;\n",
                           "M28 = yes ;\n");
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
