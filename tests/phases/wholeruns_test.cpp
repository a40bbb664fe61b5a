// Whole runs of the test model from Command files, one row per behaviour, each checked from
// outside against the levels answer (wholerun.h); and the check that every statement
// template of the Command file appears in some whole run of these tables.
#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "command/templates.h"
#include "phases/wholerun.h"
#include "support/economy.h"
#include "support/hareader.h"

namespace wholeruns_test {

namespace {

using wholerun::kOutputs;
using wholerun::kOutputsWithXac;
using wholerun::Row;

// Each row pairs a method with the check that its result can meet. An error falling as 1/n halves
// from 2 to 4 steps and again from 4 to 8; one falling as 1/n² quarters each time, so it is 16
// times smaller at 8 steps than at 2. Every row here checked by claimed() also asks for the
// extrapolation accuracy file and keeps kOutputsWithXac. The rows with two step counts are held to
// fixed tolerances instead, wider for midpoint with 2 and 4 steps than for Gragg with 4 and 6.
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
    {.name = "MidpointExtrapolatesToTheFiguresItClaims",
     .cmf = "{files}{closure}method = midpoint ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n",
     .kept = kOutputsWithXac,
     .check = wholerun::claimed()},
    {.name = "GraggWithTwoSolutionsExtrapolates",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 4 6 ;\n",
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "MidpointWithTwoSolutionsExtrapolates",
     .cmf = "{files}{closure}method = midpoint ;\nsteps = 2 4 ;\n",
     .kept = kOutputs,
     .check = wholerun::exact(1e-4, 1e-5)},
};
// This stays below the table: objects at namespace scope in one source file are initialised in the
// order they are defined, so anything set up from kMethods at program start finds it already
// filled. The same holds for each table below.
WHOLE_RUN_TABLE(Methods, kMethods);

// An earlier run in the same folder, with data and summary files of its own.
constexpr const char* kEarlier =
    "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
    "updated file basedata = upd0.har ;\nverbal description = an earlier run ;\n{closure}"
    "method = gragg ;\nsteps = 2 4 6 ;\n";
// The tail of most runs below, put after their own statements. It is a plain character pointer, so
// a row that joins it to a literal has to wrap the literal in std::string first; two pointers
// cannot be added.
constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";

// A run of `statements` after the file statements, by Gragg's method with 2, 4 and 6 steps
// extrapolated, that leaves the usual files and gives the levels answer of `closure`.
Row graggRun(std::string name, const std::string& statements,
             economylevels::Closure closure = economylevels::standardClosure())
{
    // The statements have to carry their own closure, either the {closure} mark or spelled out,
    // and it must agree with the `closure` argument: the expected answer comes from that argument,
    // not from the text. A row that needs other files, an earlier run, text to be shown, another
    // exit status or an inspection cannot be made here and is written out in full.
    return {.name = std::move(name), .cmf = "{files}" + statements + kGragg, .kept = kOutputs,
            .check = wholerun::exact(1e-5, 1e-6), .closure = std::move(closure)};
}

// The closure with labour supply swapped for the output of the first sector, 100 at the
// start, raised by 5 per cent.
const economylevels::Closure kOutputFixed{{{"x", 1}, {"xfs", 2}, {"pnum", 0}}, {{"x", 1, 5}}};
// The swap starts from xfs and pnum exogenous, frees component 1 of xfs and fixes component 1 of x
// in its place. That leaves x 1, xfs 2 and pnum exogenous, the list in kOutputFixed, with their
// number unchanged. No shock is given here, so each user of this text adds its own, and it must
// amount to 5 per cent on x 1 to match kOutputFixed.
constexpr const char* kOutputSwapped = "exogenous xfs pnum ;\nrest endogenous ;\nswap xfs 1 = x 1 ;\n";

// These rows reach a closure by different routes. Where it comes from an earlier run, `files`
// supplies first.cmf, `before` has it run first, and that run saves its LU or environment file
// under the name `first`, which the row's own Command file then reads. The names in the two
// Command files must therefore stay the same. The row's own run states its shock again. The last
// row swaps on top of the saved closure, so its answer is that of kOutputFixed, not of the
// standard closure.
const std::vector<Row> kClosures = {
    graggRun("EndogenousStatementsWithTheRestExogenous", "endogenous p x xh xf pf y ;\nrest exogenous ;\nshock xfs 1 = 10 ;\n"),
    graggRun("SwapGivesTheAnswerOfTheSwappedClosure", std::string(kOutputSwapped) + "shock x 1 = 5 ;\n", kOutputFixed),
    {.name = "ClosureTakenFromAnEarlierLuFile",
     .cmf = std::string("{files}take closure from LU file first ;\nshock xfs 1 = 10 ;\n") + kGragg,
     .files = {{"first.cmf", std::string(kEarlier) + "save LU file first ;\n"}},
     .before = {"first.cmf"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "EnvironmentOfAnEarlierRunUsed",
     .cmf = std::string("{files}use environment file first ;\nshock xfs 1 = 10 ;\n") + kGragg,
     .files = {{"first.cmf", std::string(kEarlier) + "save environment file first ;\n"}},
     .before = {"first.cmf"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "ClosureOfAnEnvironmentFileModifiedBySwaps",
     .cmf = std::string("{files}modify closure from environment file first ;\nswap xfs 1 = x 1 ;\nshock x 1 = 5 ;\n") +
            kGragg,
     .files = {{"first.cmf", std::string(kEarlier) + "save environment file first ;\n"}},
     .before = {"first.cmf"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6),
     .closure = kOutputFixed},
};
WHOLE_RUN_TABLE(Closures, kClosures);

// In the closures written out here, component 0 stands for the whole variable. The shock file
// holds two values, 10 and 5, for xfs 1 and xfs 2. In the next row `shock` gives 3 and 0; `ashock`
// adds 5 to the second, making 5, while `tshock` sets the first to a total of 12, not 3 + 12 = 15.
// The three rows on the levels variable share one answer only because x 1 starts at 100: a final
// level of 105, a change of 5 and a rise of 5 per cent are then the same shock.
const std::vector<Row> kShocks = {
    {.name = "ShocksFromATextShockFile",
     .cmf = std::string("{files}exogenous xfs pnum ;\nrest endogenous ;\nshock xfs = file shocks.txt ;\n") + kGragg,
     .files = {{"shocks.txt", "2 real ;\n10 5\n"}},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6),
     .closure = {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 1, 10}, {"xfs", 2, 5}}}},
    graggRun("AdditionalAndTargetShocks",
             "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs = 3 0 ;\nashock xfs 2 = 5 ;\ntshock xfs 1 = 12 ;\n",
             {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 1, 12}, {"xfs", 2, 5}}}),
    graggRun("FinalLevelOfALevelsVariable", std::string(kOutputSwapped) + "final_level x 1 = 105 ;\n", kOutputFixed),
    graggRun("ChangeOfALevelsVariable", std::string(kOutputSwapped) + "change x 1 = 5 ;\n", kOutputFixed),
    graggRun("PercentChangeOfALevelsVariable", std::string(kOutputSwapped) + "percent_change x 1 = 5 ;\n", kOutputFixed),
    graggRun("SubtotalsBesideTheCumulativeResults", "{closure}subtotal xfs = labour supply ;\n"),
    {.name = "ShockOptionsLeaveTheAnswer",
     .cmf = std::string("{files}{closure}statements to shock variable with none exogenous are ok = yes ;\n"
                        "auto_shocks = no ;\n") +
            kGragg,
     .shows = {"\"Shock <x> = select from ..\" ok even if <x> has none exogenous"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
};
WHOLE_RUN_TABLE(Shocks, kShocks);

// Here `kept` is the main point: each row says which files a statement adds, renames or takes
// away. A run that switches off the simulation or the equations has no solution to judge, so those
// rows give no `check` and rest on the files kept and the text shown. Where the Solution file is
// renamed, `solution` has to follow it. The equations and BCV files can share the name `eq`
// because their endings differ, eq.eq4 and eq.bcv.
const std::vector<Row> kFiles = {
    {.name = "RunFilesTakeTheNamesGiven",
     .cmf = std::string("{files}{closure}solution file = other ;\nequations file = eq ;\nBCV file = eq ;\n"
                        "log file = run.log ;\nmodel = economy ;\nversion = 2 ;\nidentifier = two sectors ;\n") +
            kGragg,
     .shows = {"(Model is 'economy'.   Version number is 2.)", "(Model identifier is 'two sectors'.)"},
     .kept = {"other.sl4", "other.slc", "eq.eq4", "eq.bcv", "run.log", "sum.har", "upd.har"},
     .check = wholerun::exact(1e-5, 1e-6),
     .solution = "other.sl4"},
    {.name = "EquationsAndBcvFilesOfAnEarlierRunUsed",
     .cmf = std::string("{files}use equations file first ;\nuse bcv file first ;\n{closure}") + kGragg,
     .files = {{"first.cmf", std::string(kEarlier) + "equations file = first ;\nBCV file = first ;\n"}},
     .before = {"first.cmf"},
     .shows = {"Using existing Equations file", "Using existing Base Coefficient Values file",
               "(A run that reuses a BCV file works out no coefficients: it keeps no SLC file and does none of the "
               "model's WRITEs.)"},
     // The formulas are not worked out again: no summary, and no SLC file to fill.
     .kept = {"run.sl4", "upd.har"},
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "SavedEnvironmentAndLuFiles",
     .cmf = std::string("{files}{closure}save environment file env ;\nsave LU file lu ;\n") + kGragg,
     .kept = wholerun::plus(kOutputs, {"env.en4", "lu.lu4"}),
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "ClosureInformationAndSviFiles",
     .cmf = std::string("{files}{closure}closure information file = run.cli ;\nSVI file = run.svi ;\n") + kGragg,
     .kept = wholerun::plus(kOutputs, {"run.cli", "run.svi"}),
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "NoSlcFile",
     .cmf = std::string("{files}{closure}slc file = no ;\n") + kGragg,
     .kept = {"run.sl4", "sum.har", "upd.har"},
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "NoWritesLeaveNoSummary",
     .cmf = std::string("{files}{closure}NWR = yes ;\n") + kGragg,
     .shows = {"Doing no writes"},
     .kept = {"run.sl4", "run.slc", "upd.har"},
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "NoEquationsMeansNoSimulation",
     .cmf = std::string("{files}{closure}NEQ = yes ;\n") + kGragg,
     .shows = {"Doing no equations"},
     .kept = {"sum.har"}},
    {.name = "NoSimulation",
     .cmf = std::string("{files}{closure}simulation = no ;\n") + kGragg,
     .shows = {"Not doing a simulation"},
     .kept = {"sum.har"}},
    {.name = "ExtraFileTakesATransferAndASet",
     .cmf = std::string("{files}{closure}xfile (new) outha ;\nfile outha = out.har ;\n"
                        "xtransfer \"FINP\" from file basedata to file outha ;\n"
                        "xwrite (set) FAC to file outha header \"XFAC\" ;\n") +
            kGragg,
     .kept = wholerun::plus(kOutputs, {"out.har"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect =
         [](const std::filesystem::path& dir) {
             // `out` has to outlive the pointers taken from it below. A failed ASSERT leaves only
             // this lambda, and its message is built only on failure, so front() is not called on
             // an empty list after a good read.
             const hareader::File out = hareader::read((dir / "out.har").string());
             ASSERT_TRUE(out.ok()) << out.problems.front();
             const hareader::Array* finp = out.find("FINP");
             // ASSERT rather than EXPECT, since the next line dereferences the pointer; the same
             // goes for `fac`.
             ASSERT_TRUE(finp);
             // Exact equality is meant: a transfer copies the reals without arithmetic, so no
             // tolerance is needed.
             EXPECT_EQ(finp->reals, economy::kFactorPayments);
             const hareader::Array* fac = out.find("XFAC");
             ASSERT_TRUE(fac);
             std::vector<std::string> names;
             // Strips the trailing blanks that pad the strings, so "ab  " has its last non-blank
             // at index 1 and keeps 2 characters. For an entry of blanks alone find_last_not_of
             // gives npos, and npos + 1 wraps to 0, which yields an empty name.
             for (const std::string& e : fac->strings) names.push_back(e.substr(0, e.find_last_not_of(' ') + 1));
             // Comparing whole vectors checks the number and the order of the elements as well as
             // their names.
             EXPECT_EQ(names, economy::kFactors);
         }},
    {.name = "CoefficientValuesWithoutASimulation",
     .cmf = std::string("{files}{closure}simulation = no ;\nCVL file = cvl ;\n") + kGragg,
     .kept = {"cvl.cvl", "sum.har"}},
};
WHOLE_RUN_TABLE(Files, kFiles);

// Most rows turn on many options at once and expect the standard answer, so a failure points to
// the group rather than to one option. These long lists also serve the template test at the end of
// the file: taking a statement out may leave its template without any run. Rows with status 1 are
// refused runs, which have no answer to check and keep only the log zkxx1.log.
const std::vector<Row> kOptions = {
    {.name = "SolverOptionsLeaveTheAnswer",
     .cmf = std::string("{files}{closure}NRP = yes ;\nNIR = yes ;\nIZ1 = yes ;\nKZ2 = yes ;\npivot parameter = 0.2 ;\n"
                        "Markowitz pivots in SP48 = yes ;\nsp48 compress = yes ;\nLU decompose transpose = yes ;\n"
                        "scale equations = yes ;\nstructurally singular solve modified equations = yes ;\n"
                        "start with MMNZ = 2000 ;\n") +
            kGragg,
     .shows = {"Not reusing pivots", "Not doing iterative refinement of solutions",
               "Ignoring zero coefficients on step 1", "Keeping zero coefficients on steps 2,3 etc"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "OlderSparseRoutinesGiveTheSameAnswer",
     .cmf = std::string("{files}{closure}M28 = yes ;\n") + kGragg,
     .shows = {"Using SP28 routines (rather than SP48)"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "ReportAndDisplayOptionsLeaveTheAnswer",
     .cmf = std::string("{files}{closure}CPU = yes ;\nEAA = yes ;\nDWS = yes ;\nTWC = yes ;\nNWE = yes ;\nNDS = yes ;\n"
                        "DPN = yes ;\nD1C = yes ;\nDOI = yes ;\nNEL = yes ;\nNAS = yes ;\ndisplay file = run.dis ;\n"
                        "display width = 100 ;\ndisplay length = 40 ;\ndisplay decimals = 4 ;\nRQF = 3 ;\n"
                        "levels results = no ;\nSSL = all ;\nSUP = all ;\ndebug options = 1 ;\n") +
            kGragg,
     .shows = {"Reporting CPU times", "(Echoing all activity.)", "Doing displays and writes to terminal at all steps",
               "Writes to the terminal will be in column order", "Not warning how well equations are solved",
               "Doing no displays", "Doing no assertions", "(Display file width set to 100.)",
               "(Requiring 3 figures accuracy.)", "Will not put levels results on Solution file"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "DataOptionsLeaveTheAnswer",
     .cmf = std::string("{files}{closure}check-on-read all = warn ;\nduplicate headers = keep ;\nrandomize = no ;\n"
                        "set elements read style = flexible ;\nrange test initial values = no ;\n"
                        "assertions = warn ;\narithmetic problems = warn ;\ninitialise coefficients = 3 ;\n"
                        "intermediate extra data = ext ;\npostsim = no ;\n"
                        "SUI = yes ;\nupdated formula initial data = sui.har ;\n") +
            kGragg,
     // Fresh coefficient memory starts at 3, which no result may show.
     .shows = {"(Will only warn about assertion failures.)", "Saving updated formula(initial) data",
               "(Will initialise all coefficients to 3.)"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    // The LHS of 38 entries (13 rows) fits a store of 40 but not the decomposition; or the
    // store starts at 10 (debug switch 71) with memory shared, where debug switch 125 keeps
    // the store's own entries in front of those beyond it.
    {.name = "AStoreHoldingEveryEntryGrowsForTheDecomposition",
     .cmf = std::string("{files}{closure}start with MMNZ = 40 ;\n") + kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "ASharedStoreKeepsItsOwnEntriesInFront",
     .cmf = std::string("{files}{closure}share_memory yes ;\nshare_memory no_coeff ;\ndebug options = 71 125 ;\n") +
            kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "MemorySharedWithoutTheCoefficients",
     .cmf = std::string("{files}{closure}share_memory yes ;\nshare_memory no_coeff ;\n") + kGragg,
     .shows = {"[Sharing memory, but coefficients do not.]"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "OnlyTheRetainedVariablesAreReportedAndJudged",
     .cmf = std::string("{files}{closure}cumulatively-retained endogenous p y ;\nXAC-retained p y ;\n"
                        "extrapolation accuracy file = yes ;\n") +
            kGragg,
     .kept = kOutputsWithXac,
     .check = wholerun::claimed(),
     .retained = {"p", "pnum", "xfs", "y"}},  // pnum and xfs are exogenous: their shocks are on the file
    {.name = "AutomaticAccuracyReachesTheFiguresItClaims",
     .cmf = std::string("{files}{closure}automatic accuracy = yes ;\naccuracy figures = 5 ;\naccuracy percent = 80 ;\n"
                        "accuracy criterion = both ;\nminimum subinterval length = 0.001 ;\n"
                        "minimum subinterval fails = stop ;\nextrapolation accuracy file = yes ;\n") +
            kGragg,
     .kept = wholerun::plus(kOutputsWithXac, {"run.aal"}),
     .check = wholerun::claimed()},
    {.name = "NewtonOptionsRefusedWithoutItsVariable",
     .cmf = std::string("{files}{closure}NWT = yes ;\nreport Newton errors = none ;\nreport Newton min_error = 0.1 ;\n") +
            kGragg,
     .status = 1,
     .shows = {"(E-Newton variable not found)"},
     .kept = {"zkxx1.log"}},
    {.name = "NewtonShockRefusedForAnotherMethod",
     .cmf = std::string("{files}{closure}Newton shock = yes ;\n") + kGragg,
     .status = 1,
     .shows = {"method must be newton."},
     .kept = {"zkxx1.log"}},
    {.name = "WithdrawnStatementsRefused",
     .cmf = std::string("{files}{closure}NSC = yes ;\nNSE = no ;\n") + kGragg,
     .status = 1,
     .shows = {"are no longer available.", "(E-NSC/NSE statements no longer available)"},
     .kept = {"zkxx1.log"}},
    graggRun("AnEmptyPostSimulationBlock", "{closure}xpostsim (begin) ;\nxpostsim (end) ;\n"),
};
WHOLE_RUN_TABLE(Options, kOptions);

// The words of a statement or a template, "=" a word of its own.
std::vector<std::string> wordsOf(const std::string& text)
{
    // Blanks go round each "=" so that "NWR=Yes" and "nwr = yes" both give the words nwr, = and
    // yes. The cast to unsigned char is needed because tolower is undefined for negative values
    // other than EOF.
    std::string spaced;
    for (char c : text) {
        if (c == '=') spaced += " = ";
        else spaced += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::istringstream in(spaced);
    std::vector<std::string> words;
    // Extraction skips any run of blanks and line ends, so a statement that starts on a new line
    // yields no empty word, and a text of white space alone yields no words.
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Whether a statement fits a template: "a|b" offers alternatives, "*" takes one word,
// "..." the rest.
bool fits(const std::vector<std::string>& statement, const std::vector<std::string>& pattern)
{
    // One index serves both lists, because every pattern word before a "..." takes exactly one
    // word of the statement.
    for (size_t k = 0; k < pattern.size(); ++k) {
        // The rest must hold at least one word: the pattern "a = ..." fits "a = b c" but not "a
        // =". Nothing after "..." in a pattern is looked at.
        if (pattern[k] == "...") return k < statement.size();
        if (k >= statement.size()) return false;
        if (pattern[k] == "*") continue;
        // A word without "|" is its own single alternative, so plain words and choices take the
        // same path: "yes|no" fits "no", and "yes" fits only "yes".
        std::istringstream alternatives(pattern[k]);
        bool any = false;
        for (std::string a; std::getline(alternatives, a, '|');) any = any || a == statement[k];
        if (!any) return false;
    }
    // Every pattern word has matched by now; equal lengths rule out words left over in the
    // statement. An empty statement fits only an empty pattern.
    return statement.size() == pattern.size();
}

// Works on the text of the Command files alone and looks at no result. Each statement is matched
// against the templates, the numbers of those matched are collected, and every number up to
// kTemplateCount must be among them. A statement that fits no template is passed over without
// complaint.
TEST(WholeRunTables, EveryStatementTemplateAppearsInAWholeRun)
{
    const TextArray table = commandTemplates(false);
    std::vector<std::vector<std::string>> templates;
    // The table counts from 1 and the vector from 0, so template i is templates[i - 1]. One entry
    // is pushed for every i, even one without words, to keep that relation.
    for (int i = 1; i <= kTemplateCount; ++i) {
        std::vector<std::string> words = wordsOf(table(i).trimmedStr());
        // Statements are cut at ";" further down and so carry none; a template that kept its
        // closing ";" could not match them.
        if (!words.empty() && words.back() == ";") words.pop_back();
        templates.push_back(words);
    }
    std::set<int> used;
    // A row can give more than one Command file, and each of them counts towards the templates
    // used.
    for (const Row& row : wholerun::registeredRows())
        for (const std::string& cmf : wholerun::commandFiles(row)) {
            std::istringstream statements(cmf);
            // Cuts at ";" and not at line ends, so a statement may span lines or share one. What
            // follows the last ";" is usually just a line end and gives no words.
            for (std::string s; std::getline(statements, s, ';');) {
                const std::vector<std::string> words = wordsOf(s);
                // The first template that fits takes the statement, so each statement counts for
                // one template at most. The order of the table matters: if a general template
                // stands before a narrower one that fits the same statement, the narrower one gets
                // no credit for it.
                for (size_t t = 0; t < templates.size(); ++t)
                    if (fits(words, templates[t])) {
                        // Turns the index back into the table's own number, 0 into 1, as the loop
                        // below expects.
                        used.insert(static_cast<int>(t) + 1);
                        break;
                    }
            }
        }
    // EXPECT lets the loop go on, so one run lists every template that is not used.
    for (int i = 1; i <= kTemplateCount; ++i)
        EXPECT_TRUE(used.count(i)) << "no whole run uses the template \"" << table(i).trimmedStr() << "\"";
}

}  // namespace

}  // namespace wholeruns_test
