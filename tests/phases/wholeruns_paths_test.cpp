// Whole runs of the test model that cross the paths a run may take with the subtotals it may
// ask for, each method with one, two and three multi-step solutions where it allows them.
// A path that must not change the answer (a file written beside the results, a program
// switch) is run twice, without and with its change, and every array of every output the
// run without it leaves must come out the same bits. On every path the identities between
// the outputs hold: subtotals that split the shocks add up to the cumulative result (each
// shock counted as often as the subtotals name it), the separate columns of the multi-step
// solutions are the Extrapolation Accuracy file's, whose extrapolated values are the
// cumulative results, the accumulated linear solution holds the cumulative results, and the
// levels after are the levels before moved by the result; the results and the updated data
// agree with the model's exact levels answer (wholerun.h). The synthetic VASK description's
// Johansen run is crossed with an Equations file the same way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command/statementtable.h"
#include "phases/program_fixture.h"
#include "phases/wholerun.h"
#include "support/hareader.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace wholeruns_paths_test {

namespace {

namespace fs = std::filesystem;

// Three shocks, so that subtotals can split them, cover them all or overlap.
const std::string kClosure = "exogenous xfs pnum ;\nrest endogenous ;\n";
const std::string kShocks = "shock xfs(\"lab\") = 10 ;\nshock xfs(\"cap\") = 5 ;\nshock pnum = 2 ;\n";
// Shocks large enough that automatic accuracy redoes a subinterval.
const std::string kLargeShocks = "shock xfs(\"lab\") = 300 ;\nshock xfs(\"cap\") = -75 ;\nshock pnum = 2 ;\n";

economylevels::Closure closureOf(double labour, double capital)
{
    return {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 1, labour}, {"xfs", 2, capital}, {"pnum", 1, 2.0}}};
}

// The subtotals a run asks for, and how often their columns together count each shock.
struct Subtotals {
    std::string name;
    std::string statements;
    int columns = 0;
    int times = 0;
};
const std::vector<Subtotals> kSubtotals = {
    {"NoSubtotals", "", 0, 0},
    {"SplitSubtotals",
     "subtotal xfs(\"lab\") = labour ;\nsubtotal xfs(\"cap\") pnum = capital and numeraire ;\n", 2, 1},
    {"EveryShockSubtotal", "subtotal xfs pnum = every shock ;\n", 1, 1},
    {"OverlappingSubtotals",
     "subtotal xfs = factor supplies ;\nsubtotal xfs(\"cap\") pnum = capital and numeraire ;\n"
     "subtotal pnum xfs(\"lab\") = numeraire and labour ;\n",
     3, 2},
};

// A method with its number of multi-step solutions, and how near the exact answer its
// results come: Johansen's the first-order answer; three solutions to the figures the
// Extrapolation Accuracy file claims; one solution of 4 steps and two of 2 and 4 steps
// within the error of the method's order at that many steps.
struct Method {
    std::string name;
    int solutions = 1;
    std::string statements;
    wholerun::Check check;
};

// Every method the statement offers but Newton's, which the test model (without its Newton
// variable) cannot run.
std::vector<std::string> methodNames()
{
    std::string_view syntax = statementNamed("method").syntax;
    std::string offered(syntax.substr(syntax.find(" = ") + 3));
    offered = offered.substr(0, offered.find(' '));
    std::vector<std::string> names;
    std::stringstream words(offered);
    for (std::string word; std::getline(words, word, '|');) {
        std::transform(word.begin(), word.end(), word.begin(), ::tolower);
        if (word != "newton") names.push_back(word);
    }
    return names;
}

wholerun::Check oneOrTwoSolutions(const std::string& method, int solutions)
{
    // Euler's method is of the first order, the midpoint and Gragg methods of the second;
    // extrapolating two solutions gains an order. Each order at these steps takes about two
    // figures off the error (results of up to 10 per cent, data of up to 60).
    const int order = (method == "euler" ? 1 : 2) + (solutions - 1);
    return wholerun::exact(0, order == 1 ? 1e-1 : order == 2 ? 3e-3 : 3e-5);
}

std::vector<Method> methods()
{
    std::vector<Method> all;
    for (const std::string& name : methodNames()) {
        if (name == "johansen") {
            all.push_back({"Johansen", 1, "method = johansen ;\n", wholerun::linear(1e-5, 1e-6)});
            continue;
        }
        const std::string statement = "method = " + name + " ;\n";
        std::string title = name;
        title[0] = static_cast<char>(::toupper(title[0]));
        all.push_back({title + "4", 1, statement + "steps = 4 ;\n", oneOrTwoSolutions(name, 1)});
        all.push_back({title + "24", 2, statement + "steps = 2 4 ;\nextrapolation accuracy file = yes ;\n",
                       oneOrTwoSolutions(name, 2)});
        all.push_back(
            {title + "246", 3, statement + "steps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n", wholerun::claimed()});
    }
    return all;
}

// A path: `setting` is in both runs (it may change the answer), `change` and `words` only in
// the second, which must leave the same bits as the first when `sameBits` (and then leaves
// `files` besides); why the bits must not change stands beside each row.
struct Path {
    std::string name{};
    std::string setting{};
    std::string change{};
    std::vector<std::string> words{};
    std::vector<std::string> files{};
    bool sameBits = false;
    bool everyMethod = false;          // crossed with every method, else with a few
    bool severalSubintervals = false;  // no separate columns of the multi-step solutions
    // Automatic accuracy that redoes a subinterval, on shocks large enough or when told to.
    bool redo = false;
    bool largeShocks = false;
};

const std::string kAutomaticAccuracy =
    "automatic accuracy = yes ;\naccuracy figures = 5 ;\naccuracy percent = 100 ;\n";
const std::string kRedone = "Redoing subinterval number";

const std::vector<Path> kPaths = {
    // The identities alone.
    {.name = "Plain", .everyMethod = true},
    // The Equations file holds the equations of the first step: its first pass forms the
    // right-hand sides from the whole matrix in place of the equations' shock side, from the
    // same entries times the same shocks (one shocked column in each row of this model).
    {.name = "EquationsFile", .change = "equations file = eq ;\n", .files = {"eq.eq4"}, .sameBits = true,
     .everyMethod = true},
    // Debug option 12 forms every pass's right-hand sides from the whole matrix, as above.
    {.name = "Debug12", .words = {"-deb=12"}, .sameBits = true, .everyMethod = true},
    // Files written beside the results, and memory shared through work files: nothing the
    // arithmetic reads changes.
    {.name = "BcvFile", .change = "BCV file = bcv ;\n", .files = {"bcv.bcv"}, .sameBits = true},
    {.name = "LuFile", .change = "save LU file lu.lu4 ;\n", .files = {"lu.lu4"}, .sameBits = true},
    {.name = "SharedMemory", .words = {"-shm"}, .sameBits = true},
    // Paths that change the answer: the identities and the exact answer.
    {.name = "TwoSubintervals", .setting = "subintervals = 2 ;\n", .everyMethod = true, .severalSubintervals = true},
    {.name = "ThreeSubintervals", .setting = "subintervals = 3 ;\n", .severalSubintervals = true},
    {.name = "AutomaticAccuracyRedo", .severalSubintervals = true, .redo = true, .largeShocks = true},
    // And each of the causes a run can be told to redo for: the first subinterval ends
    // unusable after its extra updates, or a subinterval, an attempt or the last subinterval
    // is judged not accurate enough.
    {.name = "AutomaticAccuracyRedoAfterExtraUpdates", .words = {"-csifludexsi=1"}, .severalSubintervals = true,
     .redo = true},
    {.name = "AutomaticAccuracyRedoOfSubinterval1", .words = {"-aaflsi=1"}, .severalSubintervals = true,
     .redo = true},
    {.name = "AutomaticAccuracyRedoOfAttempt2", .words = {"-aaflsia=2"}, .severalSubintervals = true, .redo = true},
    {.name = "AutomaticAccuracyRedoOfTheLastSubinterval", .words = {"-aafllast"}, .severalSubintervals = true,
     .redo = true},
    // Pairs: a change that must not move the bits on a path that changes the answer.
    {.name = "EquationsFileOverTwoSubintervals", .setting = "subintervals = 2 ;\n",
     .change = "equations file = eq ;\n", .files = {"eq.eq4"}, .sameBits = true, .severalSubintervals = true},
    {.name = "EquationsFileWithAutomaticAccuracyRedo", .change = "equations file = eq ;\n", .files = {"eq.eq4"},
     .sameBits = true, .severalSubintervals = true, .redo = true, .largeShocks = true},
    {.name = "Debug12WithAutomaticAccuracyRedo", .words = {"-deb=12"}, .sameBits = true, .severalSubintervals = true,
     .redo = true, .largeShocks = true},
    {.name = "SharedMemoryOverThreeSubintervals", .setting = "subintervals = 3 ;\n", .words = {"-shm"},
     .sameBits = true, .severalSubintervals = true},
    {.name = "LuFileOverTwoSubintervals", .setting = "subintervals = 2 ;\n", .change = "save LU file lu.lu4 ;\n",
     .files = {"lu.lu4"}, .sameBits = true, .severalSubintervals = true},
    {.name = "Debug12WithEquationsFile", .change = "equations file = eq ;\n", .words = {"-deb=12"},
     .files = {"eq.eq4"}, .sameBits = true},
};

// The methods a path is crossed with: every one it allows, or Johansen's, Euler's with two
// solutions and Gragg's with three (automatic accuracy, slow on its large shocks, Gragg's
// alone). Several subintervals need extrapolation, automatic accuracy three solutions.
bool crossed(const Path& path, const Method& method)
{
    if (path.severalSubintervals && method.solutions == 1) return false;
    if (path.redo) return method.name == "Gragg246";
    return path.everyMethod || method.name == "Johansen" || method.name == "Euler24" || method.name == "Gragg246";
}

// The Command file of a run: the files, closure and shocks, the method, the subtotals, the
// separate columns of the multi-step solutions where a run may keep them, and the path's
// setting (and, for the second run, its change).
std::string commandFile(const Path& path, const Method& method, const Subtotals& subtotals, bool changed)
{
    std::string cmf = "{files}" + kClosure + (path.largeShocks ? kLargeShocks : kShocks) + method.statements +
                      subtotals.statements + path.setting + (path.redo ? kAutomaticAccuracy : "");
    if (method.solutions > 1 && !path.severalSubintervals) cmf += "SSL = all ;\n";
    return changed ? cmf + path.change : cmf;
}

// --- Reading the outputs -------------------------------------------------------------------

std::vector<float> arrayOf(const hareader::File& file, const std::string& header)
{
    const hareader::Array* a = file.find(header);
    return a ? a->reals : std::vector<float>{};
}

std::string columnHeader(int column)
{
    char header[5];
    std::snprintf(header, sizeof header, "%03dS", column);
    return header;
}

double scaleOf(const std::vector<float>& values)
{
    double scale = 0.0;
    for (float v : values) scale = std::max(scale, static_cast<double>(std::abs(v)));
    return scale;
}

// `got` against `want` element by element, within `relative` of want's scale.
void expectNear(const std::vector<double>& got, const std::vector<float>& want, double relative, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    const double tolerance = relative * std::max(1.0, scaleOf(want));
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_LE(std::abs(got[k] - want[k]), tolerance) << what << " element " << k + 1 << ": " << got[k]
                                                         << " against " << want[k];
}

// The lines of the first extrapolation section of an Extrapolation Accuracy file that hold
// a component's results: each solution's and the extrapolated one, in the order of the
// cumulatively-retained components.
std::vector<std::vector<double>> xacResults(const std::string& text, int solutions)
{
    static const std::regex number(R"([-+]?\d\.\d{6}E[-+]\d\d)");
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    int sections = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("---> EXTRAPOLATION RESULTS") != std::string::npos) ++sections;
        if (sections != 1 || line.find("SUMMARY") != std::string::npos) {
            if (sections >= 1 && line.find("SUMMARY") != std::string::npos) break;
            continue;
        }
        std::vector<double> values;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
            values.push_back(std::stod(it->str()));
        if (static_cast<int>(values.size()) == solutions + 1) lines.push_back(values);
    }
    return lines;
}

// Every output the first run left is the second's, bit for bit; text files line by line but
// for the comment lines, which name the folder and the time, and the times of the
// automatic-accuracy log.
void expectSameOutputs(const fs::path& first, const fs::path& second)
{
    for (const auto& entry : fs::directory_iterator(first)) {
        const std::string name = entry.path().filename().string();
        const fs::path other = second / name;
        if (name == "run.cmf" || name == "economy" || name.starts_with("economy.") || name == "base.har") continue;
        ASSERT_TRUE(fs::exists(other)) << name << " is missing";
        if (name.ends_with(".xac") || name.ends_with(".aal")) {
            std::istringstream a(testing_support::readText(entry.path().string()));
            std::istringstream b(testing_support::readText(other.string()));
            std::string la, lb;
            const auto next = [](std::istringstream& in, std::string& line) {
                static const std::regex time(R"(\d\d:\d\d:\d\d)");
                while (std::getline(in, line)) {
                    line = std::regex_replace(line, time, "<time>");
                    if (line.find('!') == std::string::npos) return true;
                }
                return false;
            };
            for (bool ga = next(a, la), gb = next(b, lb); ga || gb; ga = next(a, la), gb = next(b, lb))
                ASSERT_EQ(la, lb) << name;
            continue;
        }
        EXPECT_EQ(hareader::bitDepartures(entry.path().string(), other.string(), {}), "") << name;
    }
}

// --- The identities --------------------------------------------------------------------------

// Float noise over the passes, against the scale of the array.
constexpr double kNoise = 1e-5;

void expectSubtotalsAddUp(const hareader::File& sl4, const Subtotals& subtotals)
{
    const std::vector<float> cumulative = arrayOf(sl4, "CUMS");
    ASSERT_FALSE(cumulative.empty()) << "no CUMS";
    if (subtotals.columns == 0) return;
    std::vector<double> sum(cumulative.size(), 0.0);
    for (int k = 1; k <= subtotals.columns; ++k) {
        const std::vector<float> column = arrayOf(sl4, columnHeader(k));
        ASSERT_EQ(column.size(), cumulative.size()) << columnHeader(k);
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += column[i];
    }
    for (double& s : sum) s /= subtotals.times;
    expectNear(sum, cumulative, kNoise, "the subtotals over the cumulative result");
}

// The separate columns of the multi-step solutions, after the subtotals', and the
// cumulative results are the Extrapolation Accuracy file's, to its seven figures.
void expectSolutionsOnXac(const fs::path& dir, const hareader::File& sl4, int columns, int solutions)
{
    const std::vector<std::vector<double>> xac = xacResults(testing_support::readText((dir / "run.xac").string()), solutions);
    const std::vector<float> cumulative = arrayOf(sl4, "CUMS");
    ASSERT_EQ(xac.size(), cumulative.size()) << "the components on run.xac";
    const auto column = [&](int k) {
        std::vector<double> c;
        for (const std::vector<double>& line : xac) c.push_back(line[static_cast<size_t>(k)]);
        return c;
    };
    for (int s = 0; s < solutions; ++s)
        expectNear(column(s), arrayOf(sl4, columnHeader(columns + 1 + s)), 1e-6,
                   "solution " + std::to_string(s + 1) + " on the Solution file and on run.xac");
    expectNear(column(solutions), cumulative, 1e-6, "the extrapolated results on run.xac and CUMS");
}

// The accumulated linear solution holds every component's cumulative result (the shocks
// for the shocked ones), and the levels after are the levels before times 1 + result/100.
void expectLinearAndLevels(const hareader::File& sl4, int solutions)
{
    const economylevels::Results results = hareader::cumulativeResults(sl4);
    const hareader::Array* names = sl4.find("VARS");
    const hareader::Array* levelsKept = sl4.find("LVOK");
    ASSERT_TRUE(names && levelsKept);
    std::vector<double> all, after;
    for (size_t v = 0; v < names->strings.size(); ++v) {
        std::string name = names->strings[v];
        name.erase(name.find_last_not_of(' ') + 1);
        const std::vector<double>& r = results.at(name);
        all.insert(all.end(), r.begin(), r.end());
        if (levelsKept->strings.at(v) == "y")
            for (double percent : r) after.push_back(percent);
    }
    // The accumulated linear solution is kept with three solutions.
    if (solutions == 3) expectNear(all, arrayOf(sl4, "LINA"), 1e-6, "LINA and the cumulative results");
    const std::vector<float> before = arrayOf(sl4, "LEVB");
    ASSERT_EQ(before.size(), after.size());
    for (size_t k = 0; k < after.size(); ++k) after[k] = before[k] * (1.0 + after[k] / 100.0);
    expectNear(after, arrayOf(sl4, "LEVA"), 1e-6, "LEVA and LEVB moved by the results");
}

struct Crossing {
    Path path;
    Method method;
    Subtotals subtotals;
};

std::vector<wholerun::Row> crossingRows()
{
    std::vector<wholerun::Row> rows;
    for (const Path& path : kPaths)
        for (const Method& method : methods()) {
            if (!crossed(path, method)) continue;
            for (const Subtotals& subtotals : kSubtotals) {
                const Crossing c{path, method, subtotals};
                std::vector<std::string> kept = method.solutions > 1 ? wholerun::kOutputsWithXac : wholerun::kOutputs;
                if (path.redo) kept.push_back("run.aal");
                kept = wholerun::plus(kept, path.files);
                rows.push_back({
                    .name = path.name + method.name + subtotals.name,
                    .cmf = commandFile(path, method, subtotals, true),
                    .words = path.words,
                    .shows = path.redo ? std::vector<std::string>{kRedone} : std::vector<std::string>{},
                    .kept = kept,
                    .check = method.check,
                    .closure = path.largeShocks ? closureOf(300, -75) : closureOf(10, 5),
                    .inspect =
                        [c](const fs::path& dir) {
                            const hareader::File sl4 = hareader::read((dir / "run.sl4").string());
                            ASSERT_TRUE(sl4.ok());
                            expectSubtotalsAddUp(sl4, c.subtotals);
                            expectLinearAndLevels(sl4, c.method.solutions);
                            if (c.method.solutions > 1 && !c.path.severalSubintervals)
                                expectSolutionsOnXac(dir, sl4, c.subtotals.columns, c.method.solutions);
                            if (!c.path.sameBits) return;
                            // The run without the change, in a folder of its own beside.
                            const fs::path first = dir / "without";
                            fs::create_directory(first);
                            for (const char* input : {"economy", "economy.axs", "economy.axt", "base.har"})
                                fs::copy_file(dir / input, first / input);
                            testing_support::writeText((first / "run.cmf").string(),
                                                       wholerun::expand(commandFile(c.path, c.method, c.subtotals, false)));
                            const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, first.string(), "",
                                                                       (first / "economy").string());
                            ASSERT_EQ(r.status, 0) << r.output;
                            expectSameOutputs(first, dir);
                        },
                });
            }
        }
    return rows;
}

const std::vector<wholerun::Row> kCrossings = crossingRows();
WHOLE_RUN_TABLE(Paths, kCrossings);

// The description's Johansen run with a subtotal of every shock, without and with an
// Equations file (whose pass forms its right-hand sides from the whole matrix): every Header
// Array output the same bits, the subtotal the cumulative result.
TEST(DescriptionPaths, AnEquationsFileLeavesTheJohansenRunAndItsSubtotalAlone)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    const testing_support::TempDir dir;
    const std::string at = dir.path().string();
    vaskcondition::writeDescription(vaskfixture::describe(kParts), at);
    fs::copy_file(VASK_PROGRAM, at + "/vask");
    const std::string johansen = testing_support::readText(at + "/johansen.cmf") + "subtotal a1lab = every shock ;\n";
    testing_support::writeText(at + "/plain.cmf", johansen);
    testing_support::writeText(at + "/written.cmf", johansen + "equations file = equations ;\n");
    for (const char* run : {"plain", "written"}) {
        const auto r = testing_support::runProgram({"-cmf", std::string(run) + ".cmf"}, at, "", at + "/vask");
        EXPECT_RUN(r, 0, "(The program has completed without error.)");
    }
    ASSERT_TRUE(fs::exists(dir.path() / "equations.eq4"));
    for (const char* suffix : {".sl4", ".slc", ".upd"})
        EXPECT_EQ(hareader::bitDepartures(at + "/plain" + suffix, at + "/written" + suffix, {}), "") << suffix;
    const hareader::File sl4 = hareader::read(at + "/written.sl4");
    ASSERT_TRUE(sl4.ok());
    expectSubtotalsAddUp(sl4, {"EveryShockSubtotal", "", 1, 1});
}

}  // namespace

}  // namespace wholeruns_paths_test
