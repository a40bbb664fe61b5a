// Whole runs of the test model on statements a user reaches off the main road: writes of a
// variable's results by the post-simulation job, the display settings, the XAC-retained
// variables of a run with two multi-step solutions, the reuse of an old BCV or LU file,
// a run that only writes the coefficients' values, and the defaults of the statement table
// given as statements (wholerun.h). Each is checked from outside: the files are read with
// the tests' own readers and the results judged against the Solution file and the model's
// levels answer.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command/statementtable.h"
#include "phases/economy_levels.h"
#include "phases/wholerun.h"
#include "support/economy.h"
#include "support/hareader.h"
#include "support/support.h"

namespace wholeruns_statements_test {

namespace {

namespace fs = std::filesystem;

using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";

hareader::File readFile(const fs::path& dir, const std::string& name)
{
    hareader::File f = hareader::read((dir / name).string());
    EXPECT_TRUE(f.ok()) << name << ": " << (f.problems.empty() ? "" : f.problems.front());
    return f;
}

// The numbers of a text data file holding one array: the words after its description
// ("2 real ;"), comments (from '!' to the end of the line) left out.
std::vector<double> textNumbers(const fs::path& file)
{
    std::istringstream lines(testing_support::readText(file.string()));
    std::vector<double> numbers;
    bool described = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line.substr(0, line.find('!')));
        for (std::string word; words >> word;) {
            if (!described) {
                described = word == ";";
                continue;
            }
            numbers.push_back(std::stod(word));
        }
    }
    return numbers;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance,
                const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " [" << i << "]";
}

std::vector<double> wide(const std::vector<float>& values) { return {values.begin(), values.end()}; }

// --- Writes of a variable ---------------------------------------------------------------

// The post-simulation job writes the results of pf (the factor prices) and y (income) to
// a Header Array file and pf to a text file: the values written are the Solution file's
// cumulative results, which are the levels answer, not any coefficient's numbers.
void checkWrittenResults(const fs::path& dir)
{
    const economylevels::Results results = hareader::cumulativeResults(readFile(dir, "run.sl4"));
    const economylevels::Answer answer =
        economylevels::exactAnswer(economylevels::baseEconomy(), economylevels::standardClosure());
    ASSERT_TRUE(answer.solved) << answer.failure;
    for (const std::string variable : {"pf", "y"}) {
        ASSERT_TRUE(results.count(variable)) << variable;
        expectNear(results.at(variable), answer.percent.at(variable), 1e-4, variable + " on the Solution file");
    }
    const hareader::File out = readFile(dir, "vars.har");
    const hareader::Array* pf = out.find("XPF ");
    const hareader::Array* y = out.find("XY  ");
    ASSERT_TRUE(pf && y);
    expectNear(wide(pf->reals), results.at("pf"), 1e-5, "pf on vars.har");
    expectNear(wide(y->reals), results.at("y"), 1e-5, "y on vars.har");
    expectNear(textNumbers(dir / "pf.txt"), results.at("pf"), 1e-4, "pf on pf.txt");
}

const std::string kVariableWrites =
    "xfile (new, header) vh \"vars.har\" ;\nxfile (new, text) vt \"pf.txt\" ;\n"
    "xpostsim (begin) ;\n"
    "xwrite pf to file vh header \"XPF\" ;\nxwrite y to file vh header \"XY\" ;\nxwrite pf to file vt ;\n"
    "xpostsim (end) ;\n";

const std::vector<Row> kVariableRows = {
    {.name = "PostSimulationWritesOfAVariableHoldItsResults",
     .cmf = std::string("{files}{closure}") + kGragg + kVariableWrites,
     .shows = {"[Finished the Post-sim Job.]"},
     .kept = wholerun::plus(kOutputs, {"vars.har", "pf.txt"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect = checkWrittenResults},
};
WHOLE_RUN_TABLE(VariableWrites, kVariableRows);

// --- Display settings ----------------------------------------------------------------------

using Lines = std::vector<std::string>;

Lines linesOf(const fs::path& file)
{
    std::istringstream text(testing_support::readText(file.string()));
    Lines lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

bool hasLine(const Lines& lines, const std::string& line)
{
    for (const std::string& l : lines) {
        if (l == line) return true;
    }
    return false;
}

// The pages of a Display file: its lines between form feeds, by their counts.
std::vector<std::size_t> pageLengths(const fs::path& file)
{
    std::vector<std::size_t> pages{0};
    for (const std::string& line : linesOf(file)) {
        if (!line.empty() && line[0] == '\f') pages.push_back(0);
        ++pages.back();
    }
    return pages;
}

// The lengths of the lines of plus signs that open each displayed coefficient.
std::set<std::size_t> separatorLengths(const Lines& lines)
{
    std::set<std::size_t> lengths;
    for (const std::string& l : lines) {
        if (!l.empty() && l.find_first_not_of('+') == std::string::npos) lengths.insert(l.size());
    }
    return lengths;
}

// The Display file of the row's run (run.dis) beside that of an earlier run (plain.dis)
// of the same displays without the setting.
using DisplayCheck = std::function<void(const fs::path& dir, const Lines& plain, const Lines& set)>;

constexpr const char* kDisplays = "xdisplay HSHR ;\nxdisplay FACINP ;\nxdisplay FACCONT ;\nxdisplay FSHR ;\n";
// With both factors up 10 per cent every factor's employment rises 10 per cent in each
// sector: the rows of xf are identical.
constexpr const char* kUniformClosure = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs = uniform 10 ;\n";
constexpr const char* kResultDisplay = "xpostsim (begin) ;\nxdisplay xf ;\nxpostsim (end) ;\n";

Row displayRow(const std::string& name, const std::string& closure, const std::string& displays,
               const std::string& setting, const DisplayCheck& check)
{
    const std::string plain = "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                              "updated file basedata = upd0.har ;\nverbal description = plain displays ;\n" +
                              closure + "method = johansen ;\n" + displays;
    return {.name = name,
            .cmf = "{files}" + closure + "method = johansen ;\n" + displays + setting,
            .files = {{"plain.cmf", plain}},
            .before = {"plain.cmf"},
            .kept = wholerun::plus(kOutputs, {"run.dis"}),
            .inspect = [check](const fs::path& dir) {
                check(dir, linesOf(dir / "plain.dis"), linesOf(dir / "run.dis"));
            }};
}

const std::vector<Row> kDisplayRows = {
    displayRow("DisplayDecimals", "{closure}", kDisplays, "display decimals = 2 ;\n",
               [](const fs::path&, const Lines& plain, const Lines& set) {
                   EXPECT_TRUE(hasLine(plain, "         1           0.555556     0.444444     1.000000"));
                   EXPECT_TRUE(hasLine(set, "         1            0.56      0.44      1.00"));
                   EXPECT_TRUE(hasLine(set, "   1 lab             40.00     60.00    100.00"));
               }),
    displayRow("DisplayWidth", "{closure}", kDisplays, "display width = 120 ;\n",
               [](const fs::path&, const Lines& plain, const Lines& set) {
                   EXPECT_EQ(separatorLengths(plain), std::set<std::size_t>{79});
                   EXPECT_EQ(separatorLengths(set), std::set<std::size_t>{119});
               }),
    displayRow("DisplayLength", "{closure}", kDisplays, "display length = 20 ;\n",
               [](const fs::path& dir, const Lines&, const Lines&) {
                   const std::vector<std::size_t> plain = pageLengths(dir / "plain.dis");
                   const std::vector<std::size_t> set = pageLengths(dir / "run.dis");
                   EXPECT_GT(set.size(), plain.size());
                   for (std::size_t lines : set) EXPECT_LE(lines, 20u);
               }),
    // One-dimensional arrays down the page: HSHR's elements each on a line of its own.
    displayRow("OneDimensionalArraysAsColumns", "{closure}", kDisplays, "D1C = yes ;\n",
               [](const fs::path&, const Lines& plain, const Lines& set) {
                   EXPECT_FALSE(hasLine(plain, "   1 agri            0.555556"));
                   EXPECT_TRUE(hasLine(set, "   1 agri            0.555556"));
                   EXPECT_TRUE(hasLine(set, "   2 manu            0.444444"));
               }),
    // Without DPN each coefficient starts a page of its own, headed by its name.
    displayRow("NewPageForEachCoefficient", "{closure}", kDisplays, "DPN = no ;\n",
               [](const fs::path&, const Lines& plain, const Lines& set) {
                   const std::string head = "Page 1 of Display of (all of) 'FACINP(FAC,SECT)'.";
                   EXPECT_FALSE(hasLine(plain, head));
                   EXPECT_TRUE(hasLine(set, head));
               }),
    displayRow("IdenticalRowsShownWhole", kUniformClosure, kResultDisplay, "DOI = yes ;\n",
               [](const fs::path&, const Lines& plain, const Lines& set) {
                   const std::string identical = "                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 1.";
                   const std::string capital = "   2 cap            10.000000    10.000000    20.000000";
                   EXPECT_TRUE(hasLine(plain, identical));
                   EXPECT_FALSE(hasLine(plain, capital));
                   EXPECT_FALSE(hasLine(set, identical));
                   EXPECT_TRUE(hasLine(set, capital));
               }),
};
WHOLE_RUN_TABLE(DisplaySettings, kDisplayRows);

// --- XAC-retained variables with two multi-step solutions -----------------------------

// The variables the Extrapolation Accuracy file lists, by their " -->  Variable " lines.
std::set<std::string> xacVariables(const fs::path& file)
{
    std::istringstream lines(testing_support::readText(file.string()));
    std::set<std::string> names;
    const std::string mark = " -->  Variable ";
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        const std::string rest = line.substr(at + mark.size());
        names.insert(rest.substr(0, rest.find_first_of("( ")));
    }
    return names;
}

Row twoSolutionRow(const std::string& name, const std::string& statements, std::set<std::string> listed)
{
    return {.name = name,
            .cmf = "{files}{closure}method = gragg ;\nsteps = 2 4 ;\nextrapolation accuracy file = yes ;\n" + statements,
            .kept = wholerun::kOutputsWithXac,
            .check = wholerun::exact(1e-4, 1e-5),
            .inspect = [listed](const fs::path& dir) { EXPECT_EQ(xacVariables(dir / "run.xac"), listed); }};
}

const std::vector<Row> kXacRows = {
    twoSolutionRow("TwoSolutionsListOnlyTheXacRetainedVariables", "XAC-retained p y ;\n", {"p", "y"}),
    twoSolutionRow("TwoSolutionsListOneRetainedComponent", "XAC-retained pf(\"lab\") ;\n", {"pf"}),
    // Without the statement every endogenous variable is listed.
    twoSolutionRow("TwoSolutionsListEveryEndogenousVariableByDefault", "",
                   {"p", "x", "xh", "xf", "pf", "y", "realy"}),
};
WHOLE_RUN_TABLE(TwoSolutionXac, kXacRows);

// With three solutions and no Extrapolation Accuracy file the summaries say what they judge:
// all endogenous variables only when the XAC-retained components hold every one of them.
Row summaryCoversRow(const std::string& name, const std::string& statements, const std::string& covered,
                     const std::string& other)
{
    return {.name = name,
            .cmf = "{files}{closure}method = gragg ;\nsteps = 2 4 6 ;\n" + statements,
            .shows = {"(The summary above covers " + covered + ".)"},
            .hides = {"(The summary above covers " + other + ".)"},
            .kept = kOutputs,
            .check = wholerun::exact(1e-5, 1e-6)};
}

const std::vector<Row> kSummaryCoverRows = {
    summaryCoversRow("SummaryOfSomeXacRetainedVariablesSaysSo", "XAC-retained xf ;\n", "the XAC-retained variables",
                     "all endogenous variables"),
    summaryCoversRow("SummaryOfEveryEndogenousVariableByDefault", "", "all endogenous variables",
                     "the XAC-retained variables"),
    // An exogenous variable beside every endogenous one.
    summaryCoversRow("SummaryOfEveryEndogenousVariableAndMore", "XAC-retained p x xh xf pf y realy xfs ;\n",
                     "all endogenous variables", "the XAC-retained variables"),
};
WHOLE_RUN_TABLE(SummaryCovers, kSummaryCoverRows);

// --- Reuse of old files ------------------------------------------------------------------

// An earlier run, with data and summary files of its own, that saves its Equations, BCV and
// LU files under "old".
const wholerun::File kSavingRun = {
    "save.cmf", "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                "updated file basedata = upd0.har ;\nverbal description = an earlier run ;\n{closure}"
                "method = euler ;\nsteps = 2 ;\nequations file = old ;\nBCV file = old ;\nsave LU file old ;\n"};

const std::vector<std::string> kCannotUseLu = {"Cannot use LU file here. Can only take closure from it.",
                                               "(E-Cannot use LU file)"};

const std::vector<Row> kReuseRows = {
    {.name = "AnOldBcvFileWithoutItsEquationsFileIsRefused",
     .cmf = std::string("{files}{closure}use bcv file nosuch ;\n") + kGragg,
     .status = 1,
     .shows = {"Cannot use BCV file without \"use equations file\".",
               "[A BCV file is reused with its Equations file: add \"use equations file <name> ;\".]",
               "(E-Cannot use BCV file without Equations file)"},
     .kept = {"zkxx1.log"}},
    {.name = "AnOldLuFileWithoutItsEquationsFileIsRefused",
     .cmf = std::string("{files}shock xfs(\"lab\") = 10 ;\nuse LU file old ;\n") + kGragg,
     .files = {kSavingRun},
     .before = {"save.cmf"},
     .status = 1,
     .shows = wholerun::plus(kCannotUseLu,
                             {"[Using its LU decomposition needs the Equations and BCV files of the run that saved it: "
                              "add \"use equations file <name> ;\".]"}),
     // The summary file is not complete before the closure is settled: it goes.
     .gone = {"sum.har"}},
    {.name = "AnOldLuFileIsRefusedWhenTheTransposeIsDecomposed",
     .cmf = std::string("{files}shock xfs(\"lab\") = 10 ;\nuse equations file old ;\nuse LU file old ;\n"
                        "LU decompose transpose = yes ;\n") +
            kGragg,
     .files = {kSavingRun},
     .before = {"save.cmf"},
     .status = 1,
     .shows = wholerun::plus(kCannotUseLu,
                             {"[Its LU decomposition cannot be used with \"LU decompose transpose = yes ;\".]"})},
};
WHOLE_RUN_TABLE(Reuse, kReuseRows);

// --- Coefficient values without a simulation -------------------------------------------

// The CVL file holds every coefficient by its number: FACINP (1) is the base data.
void checkCoefficientValues(const fs::path& dir)
{
    const hareader::File cvl = readFile(dir, "cv.cvl");
    const hareader::Array* facinp = cvl.find("0001");
    ASSERT_TRUE(facinp);
    EXPECT_EQ(facinp->reals, economy::kFactorPayments);
}

const std::vector<Row> kCoefficientValueRows = {
    {.name = "CoefficientValuesWithoutShockStatements",
     .cmf = "{files}simulation = no ;\nCVL file = cv ;\n",
     .hides = {"No shock statements"},
     .kept = {"cv.cvl", "sum.har"},
     .inspect = checkCoefficientValues},
};
WHOLE_RUN_TABLE(CoefficientValues, kCoefficientValueRows);

// --- Defaults of the statement table ----------------------------------------------------

// What a run shows once it has read (and echoed) its Command file, as every run shows it.
std::string shownAfterReading(const std::string& output)
{
    const std::size_t read = output.find("(Finished reading the command file.)");
    EXPECT_NE(read, std::string::npos) << output;
    return wholerun::sameInEveryRun(output.substr(std::min(read, output.size())));
}

// A statement whose value the user writes ("pivot parameter = * ;") and whose row gives the
// default the guide shows: a run given that default shows what a run without the statement
// shows and gets the same results, bit for bit. The statements are the table's own rows.
TEST_F(EconomyRun, AValueStatementGivingTheDefaultOfItsRowChangesNothing)
{
    const testing_support::RunResult plain = run(kGragg);
    ASSERT_EQ(plain.status, 0) << plain.output;
    const economylevels::Results results = hareader::cumulativeResults(readFile(dir.path(), "run.sl4"));
    std::vector<std::string> statements;
    for (const StatementRow& row : kStatements) {
        const std::size_t equals = row.syntax.find(" = ");
        if (row.byDefault.empty() || equals == std::string_view::npos || row.syntax.substr(equals + 3, 2) != "* ")
            continue;
        statements.push_back(std::string(row.syntax.substr(0, equals + 3)) + std::string(row.byDefault) + " ;\n");
    }
    ASSERT_FALSE(statements.empty());
    for (const std::string& statement : statements) {
        const testing_support::RunResult given = run(std::string(kGragg) + statement);
        EXPECT_EQ(given.status, 0) << given.output;
        EXPECT_EQ(shownAfterReading(given.output), shownAfterReading(plain.output)) << statement;
        EXPECT_EQ(hareader::cumulativeResults(readFile(dir.path(), "run.sl4")), results) << statement;
    }
}

}  // namespace

}  // namespace wholeruns_statements_test
