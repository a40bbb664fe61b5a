// Whole runs of mistakes whose refusals once gave only the system's status text (wholerun.h):
// values of the command line's options, a shock of -100 per cent under Gragg's method, a
// subtotal over an endogenous variable, complementarity statements the run cannot follow, a
// verbal description without its ";", a reversed range of components and an element without
// its quotes, a shock to a backsolved variable, and components shocked twice. Each keeps the
// system's own text and adds the "%%" line that says what is wrong, where, and what to do.
#include <string>
#include <vector>

#include "phases/wholerun.h"

namespace wholeruns_reasons_test {

namespace {

using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
constexpr const char* kJohansen = "method = johansen ;\n";
const std::string kFactorsExogenous = "exogenous xfs pnum ;\nrest endogenous ;\n";
const std::string kFilesWithoutDescription = "auxiliary files = economy ;\nfile basedata = base.har ;\n"
                                             "file summary = sum.har ;\nupdated file basedata = upd.har ;\n";

// --- Values of the command line --------------------------------------------------------------

struct OptionValue {
    std::string name;
    std::string word;
    std::string takes;  // what the "%%" line says the option takes
    std::string status;
};

const std::string kSubintervals = "the number of subintervals is a whole number of 1 or more, as -si=4.";
const std::string kSteps = "the numbers of steps are one to three whole numbers separated by commas, as -steps=2,4,6.";
const std::string kDebug = "a debug option is a whole number from 1 to 200, as -deb=130.";
const std::string kSolutions =
    "the solutions kept are 1, 2 or 3 (one of them) or 12, 13 or 23 (two of them), numbered in the order of the steps.";
const std::string kMethods =
    "the method is johansen, euler, midpoint, gragg, newton or path (its first letter decides), as -meth=euler.";

const std::vector<OptionValue> kOptionValues = {
    {"NoSubintervals", "-si=0", kSubintervals, "(E-si string not a positive integer)"},
    {"SubintervalsNotANumber", "-si=x", kSubintervals, "(E-si string not a positive integer)"},
    {"FourStepNumbers", "-steps=2,4,6,8", kSteps, "(E-Expect up to 3 integers after \"-steps=\" on command line)"},
    {"NoStepNumbers", "-steps=", kSteps, "(E-Expect up to 3 integers after \"-steps=\" on command line)"},
    {"DebugOptionZero", "-deb=0", kDebug, "(E-\"-deb=\" value out of range)"},
    {"DebugOptionPastTheLast", "-deb=201", kDebug, "(E-\"-deb=\" value out of range)"},
    {"DebugOptionNotANumber", "-deb=abc", kDebug, "(E-deb string not a positive integer)"},
    {"NoSuchSolution", "-msc=4", kSolutions, "(E-Unexpected value after \"msc=\" on command line:4)"},
    {"ThreeSolutionsKept", "-msc=123", kSolutions, "(E-Unexpected value after \"msc=\" on command line:123)"},
    {"NoSuchMethod", "-meth=foo", kMethods, "(E-Unexpected value after \"meth=\" on command line:foo)"},
    {"NoMethod", "-meth=", kMethods, "(E-Unexpected value after \"meth=\" on command line:)"},
    {"OneCsifludNumber", "-csiflud=1", "this testing option takes two whole numbers, a subinterval and a solution, as "
                                       "-csiflud=1,2.",
     "(E-Expect two integers after \"-csiflud=\")"},
};

// Each value refused with the word as given and what the option takes; nothing is left but
// the log of the failure. The method is refused as it is read, before the Auxiliary files
// are opened.
std::vector<Row> optionRows()
{
    std::vector<Row> rows;
    for (const OptionValue& v : kOptionValues) {
        Row row{.name = "TheValueIsSaidWithWhatIsTaken" + v.name,
                .cmf = std::string("{files}{closure}") + kGragg,
                .words = {v.word},
                .status = 1,
                .shows = {"%% \"" + v.word + "\" is refused: " + v.takes, v.status},
                .kept = {"zkxx1.log"}};
        if (v.word.starts_with("-meth=")) row.hides = {"economy.axs"};
        rows.push_back(row);
    }
    return rows;
}
const std::vector<Row> kOptionRows = optionRows();
WHOLE_RUN_TABLE(OptionValues, kOptionRows);

// --- Statements -------------------------------------------------------------------------------

const std::vector<Row> kRows = {
    // Exactly -100 per cent leaves the level zero where Gragg's extra pass starts, whatever
    // the steps: the line says so and names the methods that can take the shock.
    {.name = "AShockOfMinusOneHundredUnderGraggSaysWhyAndWhatToDo",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\"lab\") = -100 ;\n" + kGragg,
     .status = 1,
     .shows = {"Beginning pass number 1",
               "%% A shock of -100 per cent to a component of 'xfs' takes its level to zero at the end of the "
               "simulation, and Gragg's method makes one more pass from there: no percentage change can be given to "
               "a zero level, whatever the number of steps. Solve with \"method = euler ;\" or \"method = midpoint ;\", "
               "or give a shock of more than -100 per cent.",
               "The shock of -100.00000 per cent to one of the components of 'xfs'",
               "(E-Will not be able to partition shock)"},
     .kept = {"run.slc", "sum.har"}},
    {.name = "ASubtotalOverAnEndogenousVariableSaysItsStatementAndWhy",
     .cmf = "{files}{closure}subtotal y = endo ;\n" + std::string(kGragg),
     .status = 1,
     .shows = {"%% Subtotal statement number 9 names no exogenous component: a subtotal sums the effects of shocks "
               "to exogenous components, so name those, as in subtotal xfs(\"lab\") = labour supply ;",
               "No exogenous components chosen to be summed over.", "(E-Nothing summed over)"}},
    // The complementarity statements the run cannot follow (the test model has none).
    {.name = "NoAccurateComplementarityRunUnderGraggSaysWhatItNeeds",
     .cmf = "{files}{closure}complementarity do_acc_run = no ;\n" + std::string(kGragg),
     .status = 1,
     .shows = {"%% Without the accurate run, the one Euler solution of the approximate run is the result: solve "
               "with \"method = euler ;\" and one number of steps (as \"steps = 4 ;\") in one subinterval without "
               "automatic accuracy, or drop \"complementarity do_acc_run = no ;\".",
               "\"complementarity do_acc_run = no ;\" is only allowed",
               "(E-Problem setting up not to do accurate run)"},
     .kept = {"zkxx1.log"}},
    {.name = "NoStepsOfTheApproximateComplementarityRunSaysWhatItNeeds",
     .cmf = "{files}{closure}complementarity steps_approx_run = 0 ;\n" + std::string(kGragg),
     .status = 1,
     .shows = {"%% The approximate run of the complementarities takes at least 1 Euler step: give "
               "\"complementarity steps_approx_run = N ;\" with N of 1 or more.",
               "(E-Must be at least 1 Euler step in approx run)"},
     .kept = {"zkxx1.log"}},
    // A description without its ";" takes the next line: the line that reads as a statement
    // is named before the run meets what it lacks.
    {.name = "AVerbalDescriptionWithoutItsSemicolonIsSaidToRunOn",
     .cmf = kFilesWithoutDescription + "verbal description = labour up\nsteps = 2 4 6 ;\nmethod = gragg ;\n{closure}",
     .status = 1,
     .shows = {"%% The verbal description, statement number 5, has no \";\" before line 6 of the Command file: it "
               "runs on into that line, steps = 2 4 6 ; which is read as part of the description, not as statement "
               "number 6. If that line is a statement, end the description before it with \";\".",
               "Number of steps has not been specified.", "(E-Number of steps not specified)"},
     .kept = {"zkxx1.log"}},
    // A description over two lines whose second begins with a word of prose.
    {.name = "AVerbalDescriptionOverTwoLinesIsTakenWhole",
     .cmf = kFilesWithoutDescription + "verbal description = labour supply\nup ten per cent ;\n{closure}" + kGragg,
     .hides = {"runs on into that line"},
     .kept = wholerun::kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "AReversedRangeOfComponentsSaysItsStatement",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs 2-1 = 10 ;\n" + kGragg,
     .status = 1,
     .shows = {"Input of the form M - N is only accepted if M is less than or equal to N.",
               "%% Semantic error in Command file statement number 8 near character number 11.",
               "(E- can not find components.)"}},
    {.name = "AnElementWithoutQuotesIsSaidToNeedThem",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(lab) = 10 ;\n" + kGragg,
     .status = 1,
     .shows = {"%% 'lab' is no set of the model. An element is written in double quotes, as (\"lab\"): a name "
               "without them is taken for a set.",
               "Unknown set name 'lab'.", "%% Semantic error in Command file statement number 8",
               "(E-Error reading set arguments)"}},
    // realy is worked out from y and pnum after the solve.
    {.name = "AShockToABacksolvedVariableSaysItIsAlwaysEndogenous",
     .cmf = "{files}" + kFactorsExogenous + "shock realy = 1 ;\n" + kGragg,
     .status = 1,
     .shows = {"%% Semantic error in Command file statement number 8",
               "%% 'realy' is a backsolved variable, worked out from the other results: it is always endogenous, and "
               "no statement can make it exogenous or shock it.",
               "'realy' is not one of the variables (linear or levels).", "(E-Unknown variables)"}},
    {.name = "ABacksolvedVariableInTheClosureSaysItIsAlwaysEndogenous",
     .cmf = "{files}exogenous xfs pnum realy ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\n" + std::string(kGragg),
     .status = 1,
     .shows = {"%% 'realy' is a backsolved variable", "(E-Unknown variables)"}},
    // A component shocked twice: the status names the mistake, and the line points to the
    // statements that add to a shock or replace it.
    {.name = "AComponentShockedTwiceIsPointedToAshockAndTshock",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\"lab\") = 10 ;\nshock xfs = 1 2 ;\n" + kJohansen,
     .status = 1,
     .shows = {"Some components of 'xfs' have been specified more than once.",
               "%% Statement number 9 shocks components of 'xfs' that an earlier statement shocked: shock each "
               "component once. To add to a shock, use \"ashock\"; to replace it, \"tshock\".",
               "(E-Components specified more than once)"},
     .hides = {"NOTNEW"}},
    {.name = "AComponentGivenTwoAshocksIsToldToAddThem",
     .cmf = "{files}" + kFactorsExogenous + "ashock xfs(\"lab\") = 10 ;\nashock xfs = 1 2 ;\n" + kJohansen,
     .status = 1,
     .shows = {"more than once in \"ashock\" statements.",
               "%% Statement number 9 gives an \"ashock\" to components of 'xfs' that an earlier \"ashock\" gave one: "
               "add the two together in one \"ashock\".",
               "(E-Components specified more than once (ashock case))"},
     .hides = {"NOTNEW"}},
    {.name = "ATshockAfterAnAshockIsToldToGiveOne",
     .cmf = "{files}" + kFactorsExogenous + "ashock xfs(\"lab\") = 10 ;\ntshock xfs = 1 2 ;\n" + kJohansen,
     .status = 1,
     .shows = {"[Cannot give \"tshock\" to component already given \"ashock\".]",
               "%% Statement number 9 gives a \"tshock\" to components of 'xfs' that already have a \"tshock\" or an "
               "\"ashock\": give each component one of them.",
               "(E-Components specified more than once (tshock case))"},
     .hides = {"NOTNEW"}},
};
WHOLE_RUN_TABLE(Reasons, kRows);

}  // namespace

}  // namespace wholeruns_reasons_test
