// The examples of the user's guide, run as the guide shows them. docs/guide.md marks every
// example by the info strings of its fenced blocks, each naming the example's file (a path
// in the source tree), which is run as its kind says:
//   ```cmf FILE [after=FILE...] [beside=FILE...] [status=N]
//                                            a part of the Command file FILE, as it stands
//                                            there, run with "-cmf FILE"
//   ```sti FILE [...]                        the same for a Stored-input file, run with
//                                            "-sti FILE"
//   ```typed FILE [...]                      the same for answers typed at the terminal: the
//                                            program runs without a key, FILE its input
// The run of FILE (after the runs of the files named by after=, each of which must end with
// status 0, and with the files named by beside= put beside it) ends with status N (0 when
// not given).
//   ```output FILE                           lines the run of FILE shows, in this order
//   ```file FILE NAME                        lines of the file NAME that the run leaves, in
//                                            this order
//   ```input FILE NAME                       lines of docs/examples/NAME, an input file that
//                                            is put beside FILE before it runs
// A quoted line is found whole: it starts and ends where the output's words do.
// Each example runs with the test model's program in a fresh folder holding the model's
// Auxiliary files and its base data economy.har, which must come out unchanged. Where the
// guide shows results (Extrapolation Accuracy lines, Display-file tables, the lengths
// automatic accuracy gives its subintervals) or describes them (a swapped closure,
// compounded shocks, shocks given as levels, reused LU files, a run from updated data, the
// files of the extra statements), they are checked against answers worked out apart from
// the program (the model's levels answer of economy_levels.h, the base data, or the rule
// the guide states), not against numbers taken from the program's output.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "phases/economy_fixture.h"
#include "phases/economy_levels.h"
#include "support/hareader.h"

namespace guideexamples_test {

namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::readText;

const std::string kSource = std::string(VASK_SOURCE_DIR) + "/";

struct Quoted {
    std::string file;  // "" for the run's output
    std::vector<std::string> lines;
};

// How an example's file is run: as a Command file, a Stored-input file or typed answers.
enum class Kind { cmf, sti, typed };

struct Example {
    std::string cmf;  // path from the source tree's top
    Kind kind = Kind::cmf;
    std::vector<std::string> after{};
    std::vector<std::string> beside{};  // files of the source tree put beside it, not run
    int status = 0;
    std::vector<std::string> parts{};  // the parts of the Command file the guide shows
    std::vector<Quoted> quoted{};
    std::vector<Quoted> inputs{};      // files of docs/examples put beside it, with the lines shown
};

void PrintTo(const Example& e, std::ostream* out) { *out << e.cmf; }

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

Example& exampleNamed(std::vector<Example>& examples, const std::string& cmf)
{
    for (Example& e : examples)
        if (e.cmf == cmf) return e;
    examples.push_back({cmf});
    return examples.back();
}

const std::map<std::string, Kind> kKinds = {{"cmf", Kind::cmf}, {"sti", Kind::sti}, {"typed", Kind::typed}};

// Adds the fenced block with these info words and lines to its example.
void addBlock(std::vector<Example>& examples, const std::vector<std::string>& info, const std::string& text,
              const std::vector<std::string>& lines)
{
    Example& e = exampleNamed(examples, info[1]);
    if (kKinds.contains(info[0])) {
        e.kind = kKinds.at(info[0]);
        e.parts.push_back(text);
        for (std::size_t i = 2; i < info.size(); ++i) {
            if (info[i].rfind("after=", 0) == 0) e.after.push_back(info[i].substr(6));
            if (info[i].rfind("beside=", 0) == 0) e.beside.push_back(info[i].substr(7));
            if (info[i].rfind("status=", 0) == 0) e.status = std::stoi(info[i].substr(7));
        }
    } else if (info[0] == "input") {
        e.inputs.push_back({info.size() > 2 ? info[2] : "", lines});
    } else {
        e.quoted.push_back({info[0] == "file" && info.size() > 2 ? info[2] : "", lines});
    }
}

// The examples of the guide, in the order of their first block. A fence may be indented
// (a block inside a list item); its lines lose the same indentation.
std::vector<Example> guideExamples()
{
    std::vector<Example> examples;
    std::ifstream guide(kSource + "docs/guide.md");
    bool inside = false;
    std::size_t indent = 0;
    std::vector<std::string> info;  // of the block we are in, when it marks an example
    std::string text;
    std::vector<std::string> lines;
    for (std::string line; std::getline(guide, line);) {
        const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
        if (line.compare(start, 3, "```") != 0) {
            if (info.empty()) continue;
            const bool blank = start == line.size();
            line.erase(0, std::min(indent, start));
            text += line + "\n";
            if (!blank) lines.push_back(line);
            continue;
        }
        if (inside && !info.empty()) addBlock(examples, info, text, lines);
        inside = !inside;
        indent = start;
        info.clear();
        text.clear();
        lines.clear();
        const std::vector<std::string> w = words(line.substr(start + 3));
        if (inside && w.size() >= 2 && (kKinds.contains(w[0]) || w[0] == "output" || w[0] == "file" || w[0] == "input"))
            info = w;
    }
    return examples;
}

const std::vector<Example> kExamples = guideExamples();

std::string testName(const ::testing::TestParamInfo<Example>& info)
{
    std::string name;
    for (char c : fs::path(info.param.cmf).stem().string())
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// Where `flat` holds `words` whole from `from` on: not as the end or the start of a longer
// word ("-4.44444" is not in "-4.4444447").
std::size_t findWhole(const std::string& flat, const std::string& words, std::size_t from)
{
    for (std::size_t at = flat.find(words, from); at != std::string::npos; at = flat.find(words, at + 1)) {
        const std::size_t end = at + words.size();
        if ((at == 0 || flat[at - 1] == ' ') && (end == flat.size() || flat[end] == ' ')) return at;
    }
    return std::string::npos;
}

// Whether `text` holds every line, each after the one before, however the lines break.
void expectInOrder(const std::string& text, const std::vector<std::string>& lines, const std::string& where)
{
    const std::string flat = flattened(text);
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = findWhole(flat, flattened(line), at);
        EXPECT_NE(found, std::string::npos) << where << " lacks, after the lines before it: " << line << "\n" << text;
        if (found != std::string::npos) at = found + flattened(line).size();
    }
}

// ---- The answers the guide's results are checked against.

// The sets of each variable of the test model, first set fastest.
const std::map<std::string, std::vector<const std::vector<std::string>*>> kVariableSets = {
    {"p", {&economy::kSectors}},  {"x", {&economy::kSectors}},  {"xh", {&economy::kSectors}},
    {"xf", {&economy::kFactors, &economy::kSectors}},           {"pf", {&economy::kFactors}},
    {"xfs", {&economy::kFactors}}, {"y", {}}, {"pnum", {}}, {"realy", {}},
    {"FSHR", {&economy::kFactors, &economy::kSectors}}};

// The 0-based component of a variable with these elements.
std::size_t component(const std::string& variable, const std::vector<std::string>& elements)
{
    const auto& sets = kVariableSets.at(variable);
    EXPECT_EQ(sets.size(), elements.size()) << variable;
    std::size_t index = 0, stride = 1;
    for (std::size_t i = 0; i < sets.size() && i < elements.size(); ++i) {
        const auto at = std::find(sets[i]->begin(), sets[i]->end(), elements[i]);
        EXPECT_NE(at, sets[i]->end()) << variable << " has no element " << elements[i];
        index += stride * static_cast<std::size_t>(at - sets[i]->begin());
        stride *= sets[i]->size();
    }
    return index;
}

void expectClose(double got, double want, double relative, const std::string& what)
{
    EXPECT_NEAR(got, want, relative * std::fabs(want) + 1e-5) << what;
}

// Extrapolation Accuracy lines "pf(lab) r2 r4 r6 extrapolated CODE ...": the extrapolated
// result, judged accurate to 6 figures, against the exact answer.
void checkAccuracyLines(const std::vector<std::string>& lines, const economylevels::Answer& exact)
{
    const std::regex row(R"(^\s*(\w+)(?:\((\w+)(?:,(\w+))?\))?((?:\s+-?[0-9.]+E[-+][0-9]+){4})\s)");
    int checked = 0;
    for (const std::string& line : lines) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        std::vector<std::string> elements;
        for (int i : {2, 3})
            if (m[i].matched) elements.push_back(m[i]);
        std::istringstream values(m[4]);
        double v = 0.0;
        for (int i = 0; i < 4; ++i) values >> v;
        expectClose(v, exact.percent.at(m[1]).at(component(m[1], elements)), 1e-5, line);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no result lines quoted";
}

// Extrapolation Accuracy lines of two multi-step solutions, which carry no component names:
// under "-->  Variable NAME(SETS)" the k-th line of numbers is component k, the first set
// running fastest, its last number the extrapolated result, against the exact answer.
void checkPositionalLines(const std::vector<std::string>& lines, const economylevels::Answer& exact)
{
    const std::regex heading(R"(-->\s+Variable\s+(\w+))");
    std::string variable;
    std::size_t position = 0;
    int checked = 0;
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_search(line, m, heading)) {
            variable = m[1];
            position = 0;
            continue;
        }
        const std::vector<std::string> w = words(line);
        if (variable.empty() || w.size() != 3) continue;
        const std::vector<double>& want = exact.percent.at(variable);
        ASSERT_LT(position, want.size()) << line;
        expectClose(std::stod(w.back()), want[position++], 1e-5, variable + ": " + line);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no result lines quoted";
}

// The lengths automatic accuracy gives its subintervals, against the rule the guide states
// (80 per cent asked for): after an accuracy of p per cent not enough, the subinterval of
// length L is redone with length max(0.4 L, L (2/3) p / 80); after one enough, the next has
// length L (1 + (p - 80) / 100), at most 2 L.
void checkSubintervalLengths(const std::string& output)
{
    const std::regex event(R"(accuracy was ([0-9.]+) percent\.|(Reducing|Increasing) subinterval length from ([0-9.]+) to ([0-9.]+)\.)");
    double p = -1.0;
    std::map<std::string, int> checked;
    const std::string flat = flattened(output);
    for (auto m = std::sregex_iterator(flat.begin(), flat.end(), event); m != std::sregex_iterator(); ++m) {
        if ((*m)[1].matched) {
            p = std::stod((*m)[1]);
            continue;
        }
        ASSERT_GE(p, 0.0) << m->str() << " before any accuracy";
        const double from = std::stod((*m)[3]), to = std::stod((*m)[4]);
        const bool reduced = (*m)[2] == "Reducing";
        const double want = reduced ? std::max(0.4 * from, from * (2.0 / 3.0) * p / 80.0)
                                    : from * std::min(2.0, 1.0 + 0.01 * (p - 80.0));
        expectClose(to, want, 1e-6, m->str() + " after an accuracy of " + std::to_string(p));
        ++checked[(*m)[2]];
    }
    EXPECT_GT(checked["Reducing"], 0) << "no subinterval redone shorter";
    EXPECT_GT(checked["Increasing"], 0) << "no subinterval made longer";
}

// A Display-file table of a two-dimensional array: "Display of (all of) 'xf(FAC,SECT)'.",
// the column elements after "No. Name", then a row "1 lab v1 v2 total" for each row element.
void checkDisplayTable(const std::vector<std::string>& lines, const economylevels::Results& want)
{
    std::string variable;
    std::vector<std::string> columns;
    int checked = 0;
    const std::regex heading(R"(Display of \(all of\) '(\w+)\()");
    for (const std::string& line : lines) {
        std::smatch m;
        std::vector<std::string> w = words(line);
        if (std::regex_search(line, m, heading)) {
            variable = m[1];
        } else if (w.size() > 2 && w[0] == "No." && w[1] == "Name") {
            columns.assign(w.begin() + 2, w.end());
        } else if (!variable.empty() && w.size() == columns.size() + 3 && std::isdigit(static_cast<unsigned char>(w[0][0]))) {
            double total = 0.0;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const double value = want.at(variable).at(component(variable, {w[1], columns[c]}));
                expectClose(std::stod(w[2 + c]), value, 1e-5, line);
                total += value;
            }
            expectClose(std::stod(w.back()), total, 1e-5, line + " (row total)");
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no table rows quoted";
}

// Every endogenous result on the Solution file against the answer.
void checkSolution(const std::string& path, const economylevels::Answer& want)
{
    const hareader::File file = hareader::read(path);
    ASSERT_TRUE(file.ok()) << file.problems.front();
    const auto results = hareader::cumulativeResults(file);
    EXPECT_TRUE(results.count("pf")) << "no results on " << path;
    for (const auto& [variable, values] : results) {
        ASSERT_EQ(values.size(), want.percent.at(variable).size()) << variable;
        for (std::size_t i = 0; i < values.size(); ++i)
            expectClose(values[i], want.percent.at(variable)[i], 1e-4, variable + " component " + std::to_string(i + 1));
    }
}

// The cost shares FSHR(f,j) of the base data: each factor's payment over the sector's
// output, factor fastest.
economylevels::Results baseCostShares()
{
    const std::vector<float>& pay = economy::kFactorPayments;
    const std::size_t factors = economy::kFactors.size();
    std::vector<double> shares(pay.size());
    for (std::size_t j = 0; j < economy::kSectors.size(); ++j) {
        double output = 0.0;
        for (std::size_t f = 0; f < factors; ++f) output += pay[j * factors + f];
        for (std::size_t f = 0; f < factors; ++f) shares[j * factors + f] = pay[j * factors + f] / output;
    }
    return {{"FSHR", shares}};
}

// The new file of the extra statements holds the cost shares, the sectors' names and the
// household spending copied unchanged from the base data.
void checkExtraFile(const fs::path& dir)
{
    const hareader::File shares = hareader::read((dir / "economy-shares.har").string());
    const hareader::File base = hareader::read((dir / "economy.har").string());
    ASSERT_TRUE(shares.ok()) << shares.problems.front();
    ASSERT_TRUE(base.ok()) << base.problems.front();
    const hareader::Array* fshr = shares.find("FSHR");
    ASSERT_NE(fshr, nullptr) << "no FSHR";
    const std::vector<double> want = baseCostShares().at("FSHR");
    ASSERT_EQ(fshr->reals.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) expectClose(fshr->reals[i], want[i], 1e-6, "FSHR " + std::to_string(i + 1));
    const hareader::Array* sect = shares.find("SECT");
    ASSERT_NE(sect, nullptr) << "no SECT";
    ASSERT_EQ(sect->strings.size(), economy::kSectors.size());
    for (std::size_t j = 0; j < economy::kSectors.size(); ++j)
        EXPECT_EQ(sect->strings[j].substr(0, sect->strings[j].find_last_not_of(' ') + 1), economy::kSectors[j]);
    const hareader::Array* hous = shares.find("HOUS");
    ASSERT_NE(hous, nullptr) << "no HOUS";
    ASSERT_NE(base.find("HOUS"), nullptr);
    EXPECT_EQ(hous->form(), base.find("HOUS")->form());
    EXPECT_EQ(hous->reals, base.find("HOUS")->reals);
}

using economylevels::Closure;
// Labour supply up 10 per cent (and capital up `capital` per cent), the factor supplies and
// the numeraire `numeraire` exogenous.
Closure closure(const std::string& numeraire, double labour, double capital = 0.0)
{
    Closure c{{{"xfs", 0}, {numeraire, 0}}, {{"xfs", 1, labour}}};
    if (capital != 0.0) c.shocks.push_back({"xfs", 2, capital});
    return c;
}

// The examples whose results are checked, and how.
enum class Results {
    accuracyLines,
    positionalLines,
    displayTable,
    linearSolution,
    levelsShocks,
    subintervalLengths,
    extraStatements,
    updatedPayments,
    keptAfterError
};
struct ResultCheck {
    Results kind;
    Closure closure;
};
const std::map<std::string, ResultCheck> kResultChecks = {
    {"examples/economy.cmf", {Results::accuracyLines, closure("pnum", 10.0, 5.0)}},
    {"docs/examples/two-solutions.cmf", {Results::positionalLines, closure("pnum", 10.0, 5.0)}},
    // Agriculture's output from 100 to 110 (final_level), manufacturing's from 80 by -4
    // (change): shocks of 10 and -5 per cent to both outputs, held exogenous.
    {"docs/examples/levels.cmf", {Results::levelsShocks, {{{"x", 0}, {"pnum", 0}}, {{"x", 1, 10.0}, {"x", 2, -5.0}}}}},
    {"docs/examples/automatic-redo.cmf", {Results::subintervalLengths, {}}},
    {"docs/examples/tabulate.cmf", {Results::displayTable, closure("pnum", 10.0, 5.0)}},
    // The cost shares of the base data, displayed and written; a header copied.
    {"docs/examples/extras.cmf", {Results::extraStatements, {}}},
    // Nominal income the numeraire, by a swap after the closure or on a saved closure.
    {"docs/examples/swap.cmf", {Results::linearSolution, closure("y", 10.0)}},
    {"docs/examples/closure-modify.cmf", {Results::linearSolution, closure("y", 10.0)}},
    // Labour up 10 per cent, then, from the updated data, capital up 5: the data end as
    // after both shocks at once.
    {"docs/examples/chain-next.cmf", {Results::updatedPayments, closure("pnum", 10.0, 5.0)}},
    // 10 per cent, then 10 per cent more: 21 per cent.
    {"docs/examples/ashock.cmf", {Results::linearSolution, closure("pnum", 21.0)}},
    // Capital up 5 per cent on the equations, coefficients and LU decomposition of the
    // labour shock's run.
    {"docs/examples/reuse-use.cmf", {Results::linearSolution, {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 2, 5.0}}}}},
    // Labour up 10 per cent by Johansen's method, its results shown by the post-simulation job.
    {"docs/examples/johansen-results.cmf", {Results::linearSolution, closure("pnum", 10.0)}},
    // Labour up 10 per cent and capital up 5, the shocks read from a text file.
    {"docs/examples/shockfile.cmf", {Results::linearSolution, closure("pnum", 10.0, 5.0)}},
    // The same shocks, written by a run's post-simulation job and read under a header.
    {"docs/examples/shockfile-har.cmf", {Results::linearSolution, closure("pnum", 10.0, 5.0)}},
    // Both factor supplies up 60 per cent over five subintervals: the updated data within a
    // few units of their sixth figure.
    {"docs/examples/subintervals.cmf", {Results::updatedPayments, closure("pnum", 60.0, 60.0)}},
    // Labour doubled in one Euler step each: judged too inaccurate, yet every file complete
    // and kept, the updated data within a few per cent.
    {"docs/examples/too-inaccurate.cmf", {Results::keptAfterError, closure("pnum", 100.0)}},
};

// The files a run that completed them and then failed keeps: each whole, the updated data
// near the answer, and the log naming each.
void checkKeptFiles(const fs::path& dir, const std::string& stem, const economylevels::Answer& exact,
                    const std::string& output)
{
    for (const std::string suffix : {".sl4", "-summary.har", "-updated.har", ".slc"}) {
        const std::string name = stem + suffix;
        const hareader::File file = hareader::read((dir / name).string());
        EXPECT_TRUE(file.ok()) << name << " is not whole";
        const std::string kept = "(Kept the complete file '" + (dir / name).string() + "'.)";
        EXPECT_NE(flattened(output).find(flattened(kept)), std::string::npos) << "not shown: " << kept << "\n" << output;
    }
    const hareader::File data = hareader::read((dir / (stem + "-updated.har")).string());
    const hareader::Array* payments = data.find("FINP");
    ASSERT_NE(payments, nullptr);
    ASSERT_EQ(payments->reals.size(), exact.payments.size());
    for (std::size_t i = 0; i < exact.payments.size(); ++i)
        expectClose(payments->reals[i], exact.payments[i], 5e-2, "FINP " + std::to_string(i + 1));
}

// The levels shocks' run: every result against the exact answer, and the outputs' levels
// after the simulation on the Solution file as the statements gave them: 110, and the base
// output of manufacturing (its factor payments) less 4.
void checkLevelsShocks(const std::string& solution, const economylevels::Answer& exact)
{
    checkSolution(solution, exact);
    const hareader::File file = hareader::read(solution);
    const hareader::Array* after = file.find("LEVA");
    ASSERT_NE(after, nullptr) << "no levels results on " << solution;
    const std::vector<float>& pay = economy::kFactorPayments;
    const std::vector<double> want = {110.0, pay[2] + pay[3] - 4.0};
    ASSERT_EQ(after->reals.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) expectClose(after->reals[i], want[i], 1e-6, "x level " + std::to_string(i + 1));
}

void checkResults(const Example& e, const fs::path& dir, const std::string& output)
{
    const auto found = kResultChecks.find(e.cmf);
    if (found == kResultChecks.end()) return;
    const ResultCheck& check = found->second;
    if (check.kind == Results::subintervalLengths) return checkSubintervalLengths(output);
    const auto base = economylevels::baseEconomy();
    if (check.kind == Results::extraStatements) {
        for (const Quoted& q : e.quoted)
            if (q.file.ends_with(".dis")) checkDisplayTable(q.lines, baseCostShares());
        checkExtraFile(dir);
        return;
    }
    if (check.kind == Results::linearSolution) {
        const auto want = economylevels::linearAnswer(base, check.closure);
        ASSERT_TRUE(want.solved) << want.failure;
        checkSolution((dir / fs::path(e.cmf).stem()).string() + ".sl4", want);
        return;
    }
    const auto exact = economylevels::exactAnswer(base, check.closure);
    ASSERT_TRUE(exact.solved) << exact.failure;
    if (check.kind == Results::keptAfterError) return checkKeptFiles(dir, fs::path(e.cmf).stem().string(), exact, output);
    if (check.kind == Results::levelsShocks) return checkLevelsShocks((dir / fs::path(e.cmf).stem()).string() + ".sl4", exact);
    if (check.kind == Results::updatedPayments) {
        const std::string updated = (dir / fs::path(e.cmf).stem()).string() + "-updated.har";
        const hareader::File data = hareader::read(updated);
        ASSERT_TRUE(data.ok()) << data.problems.front();
        const hareader::Array* payments = data.find("FINP");
        ASSERT_NE(payments, nullptr) << "no FINP on " << updated;
        ASSERT_EQ(payments->reals.size(), exact.payments.size());
        for (std::size_t i = 0; i < exact.payments.size(); ++i)
            expectClose(payments->reals[i], exact.payments[i], 1e-5, "FINP " + std::to_string(i + 1));
        return;
    }
    ASSERT_FALSE(e.quoted.empty()) << "the guide quotes no results of " << e.cmf;
    for (const Quoted& q : e.quoted) {
        if (check.kind == Results::accuracyLines && q.file.ends_with(".xac")) checkAccuracyLines(q.lines, exact);
        if (check.kind == Results::positionalLines && q.file.ends_with(".xac")) checkPositionalLines(q.lines, exact);
        if (check.kind == Results::displayTable && q.file.ends_with(".dis")) checkDisplayTable(q.lines, exact.percent);
    }
}

// ---- The runs.

class GuideExample : public EconomyRun, public ::testing::WithParamInterface<Example> {
protected:
    // Puts the source tree's file `path` beside the program; its name there.
    std::string putBeside(const std::string& path)
    {
        const std::string name = fs::path(path).filename().string();
        fs::copy_file(kSource + path, dir.file(name), fs::copy_options::overwrite_existing);
        return name;
    }
    testing_support::RunResult runExample(const std::string& path, Kind kind = Kind::cmf)
    {
        const std::string name = putBeside(path);
        if (kind == Kind::typed) return testing_support::runProgram({}, dir.path().string(), readText(dir.file(name)), program());
        return testing_support::runProgram({kind == Kind::sti ? "-sti" : "-cmf", name}, dir.path().string(), "", program());
    }
};

TEST_P(GuideExample, RunsAsTheGuideSays)
{
    const Example& e = GetParam();
    ASSERT_TRUE(fs::exists(kSource + e.cmf)) << e.cmf << " is not in the source tree";
    const std::string text = readText(kSource + e.cmf);
    for (const std::string& part : e.parts) EXPECT_NE(text.find(part), std::string::npos) << "not in " << e.cmf << ":\n" << part;

    auxfixture::writeDataFile(model, dir.file("economy.har"));
    const std::vector<unsigned char> data = readBytes(dir.file("economy.har"));
    for (const Quoted& input : e.inputs) {
        const std::string source = kSource + "docs/examples/" + input.file;
        ASSERT_TRUE(fs::exists(source)) << input.file << " is not in docs/examples";
        expectInOrder(readText(source), input.lines, input.file);
        fs::copy_file(source, dir.file(input.file), fs::copy_options::overwrite_existing);
    }
    for (const std::string& before : e.after) {
        const auto r = runExample(before);
        ASSERT_EQ(r.status, 0) << before << "\n" << r.output;
    }
    for (const std::string& file : e.beside) putBeside(file);
    const auto r = runExample(e.cmf, e.kind);
    EXPECT_EQ(r.status, e.status) << r.output;
    for (const Quoted& q : e.quoted) {
        if (q.file.empty()) {
            expectInOrder(r.output, q.lines, "the output");
        } else {
            ASSERT_TRUE(fs::exists(dir.file(q.file))) << q.file;
            expectInOrder(readText(dir.file(q.file)), q.lines, q.file);
        }
    }
    EXPECT_EQ(readBytes(dir.file("economy.har")), data) << "the base data changed";
    checkResults(e, dir.path(), r.output);
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideExample, ::testing::ValuesIn(kExamples), testName);

// The log keys of the command line as the guide states them: "-log" before "-cmf" as after
// it, a log named from the Command file ("%cmf") after "-cmf", and refused before it.
TEST_F(EconomyRun, TheGuidesLogKeysNameTheLogBeforeOrAfterTheCommandFile)
{
    struct Line {
        std::vector<std::string> words;
        int status;
        std::string log;    // the log file the run leaves, or "" for none
        std::string shown;  // in the log when there is one, else in the output
    };
    fs::copy_file(kSource + "docs/examples/minimal.cmf", dir.file("minimal.cmf"));
    auxfixture::writeDataFile(model, dir.file("economy.har"));
    for (const Line& line : {Line{{"-log", "first.log", "-cmf", "minimal.cmf"}, 0, "first.log",
                                  "(The program has completed without error.)"},
                             Line{{"-cmf", "minimal.cmf", "-log", "%cmf"}, 0, "minimal.log",
                                  "(The program has completed without error.)"},
                             Line{{"-log", "%cmf", "-cmf", "minimal.cmf"}, 1, "", "(E-Need \"-cmf\" first)"}}) {
        SCOPED_TRACE(line.words.front() + " " + line.words[1]);
        const auto r = testing_support::runProgram(line.words, dir.path().string(), "", program());
        EXPECT_EQ(r.status, line.status) << r.output;
        if (line.log.empty()) {
            EXPECT_TRUE(shows(r.output, line.shown)) << r.output;
        } else {
            ASSERT_TRUE(fs::exists(dir.file(line.log))) << r.output;
            EXPECT_TRUE(shows(readText(dir.file(line.log)), line.shown)) << line.log;
        }
    }
}

// Every Command file of docs/examples/ is run: an example the guide shows, or a run one of
// them starts from; every other file there is an input the guide shows. Every example whose
// results are checked is in the guide.
TEST(GuideExamples, EveryExampleFileIsRun)
{
    std::vector<std::string> shown, run;
    for (const Example& e : kExamples) {
        shown.push_back(e.cmf);
        run.push_back(e.cmf);
        run.insert(run.end(), e.after.begin(), e.after.end());
        run.insert(run.end(), e.beside.begin(), e.beside.end());
        for (const Quoted& input : e.inputs) run.push_back("docs/examples/" + input.file);
        EXPECT_FALSE(e.parts.empty()) << e.cmf << " has quoted lines but the guide does not show it";
    }
    for (const fs::directory_entry& f : fs::directory_iterator(kSource + "docs/examples")) {
        const std::string cmf = "docs/examples/" + f.path().filename().string();
        EXPECT_NE(std::find(run.begin(), run.end(), cmf), run.end()) << cmf << " is run by no example of the guide";
    }
    for (const auto& [cmf, check] : kResultChecks)
        EXPECT_NE(std::find(shown.begin(), shown.end(), cmf), shown.end()) << cmf << " is not shown in the guide";
}

}  // namespace

}  // namespace guideexamples_test
