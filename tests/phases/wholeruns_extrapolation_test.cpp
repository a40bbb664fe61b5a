// Whole extrapolating runs of the test model from their Command files: a table of rows,
// one per method, number of solutions and way of cutting the simulation, each judged
// against the levels answer to the figures the run claims (wholerun.h); and the runs that
// look at the extrapolation itself: each extrapolated result on the Extrapolation Accuracy
// file, read by a reader written from its layout alone, is the Richardson value of its
// multi-step results, the required figures code the results that reach them, and a
// levels value reaching zero between subintervals is refused before any pass.
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "phases/wholerun.h"
#include "support/hareader.h"

namespace wholeruns_extrapolation_test {

namespace {

using economylevels::Results;
using wholerun::kOutputsWithXac;

// One component line of the Extrapolation Accuracy file: the results of the multi-step
// solutions, the extrapolated result and, with three solutions, the accuracy code, the
// figures the result is judged accurate to (-1 where the code gives none) and the figures
// of its level (-1 where the line gives none).
struct XacLine {
    std::vector<double> results;
    double extrapolated = 0.0;
    std::string code;
    int figures = -1;
    int levelFigures = -1;
};

// An Extrapolation Accuracy file: its method line and, for each subinterval, the
// component lines of the cumulative results by variable, in the order of the file.
struct XacFile {
    std::string method;
    std::vector<std::map<std::string, std::vector<XacLine>>> subintervals;
    std::vector<std::string> problems;
};

// A number field: a blank and 15 characters in the form 1.234567E+00, right-aligned.
bool numberField(const std::string& line, size_t at, double& value)
{
    static const std::regex form(" +-?\\d\\.\\d{6}E[+-]\\d{2}");
    if (line.size() < at + 16) return false;
    const std::string field = line.substr(at, 16);
    if (!std::regex_match(field, form)) return false;
    value = std::stod(field);
    return true;
}

std::string trimmed(std::string s)
{
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Reads a component line: 25 characters of text after the first blank, then three or
// four numbers of 16 characters (two or three solutions and the extrapolation); with
// three solutions a blank, the code's 3-character label, the figures in 2 characters and
// for a percent-change result " L" and the level figures.
bool componentLine(const std::string& line, XacLine& out)
{
    std::vector<double> numbers;
    size_t at = line.size() == 48 ? 0 : 26;  // two solutions: the numbers alone
    for (double v = 0; numberField(line, at, v); at += 16) numbers.push_back(v);
    if (numbers.size() < 3) return false;
    out.extrapolated = numbers.back();
    numbers.pop_back();
    out.results = numbers;
    if (numbers.size() == 2) return line.size() == 48;
    if (line.size() < at + 6 || line[at] != ' ') return false;
    out.code = trimmed(line.substr(at + 1, 3));
    const std::string figures = trimmed(line.substr(at + 4, 2));
    out.figures = figures.empty() ? -1 : std::stoi(figures);
    const std::string rest = line.substr(at + 6);
    if (rest.rfind(" L", 0) == 0 && rest.size() > 2) out.levelFigures = std::stoi(rest.substr(2));
    return true;
}

XacFile readXac(const std::string& text)
{
    XacFile f;
    std::istringstream in(text);
    std::string line, variable;
    bool cumulative = false;
    static const std::regex method("^  (Gragg's|Midpoint|Euler's) Method\\.$");
    static const std::regex variableLine("^  -->  Variable ([A-Za-z0-9_@$]+).*$");
    static const std::regex number("\\dE[+-]\\d\\d");
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, method)) {
            f.method = trimmed(line);
        } else if (line.rfind("  ---> EXTRAPOLATION RESULTS", 0) == 0) {
            f.subintervals.emplace_back();
            cumulative = false;
            variable.clear();
        } else if (line == "        Cumulative results.") {
            cumulative = true;
        } else if (line.rfind("        SUBTOTAL number ", 0) == 0) {
            cumulative = false;
        } else if (std::regex_match(line, m, variableLine)) {
            variable = m[1].str();
        } else if (cumulative && !variable.empty() && !f.subintervals.empty()) {
            XacLine c;
            if (componentLine(line, c)) {
                f.subintervals.back()[variable].push_back(c);
            } else if (std::regex_search(line, number)) {
                f.problems.push_back("unreadable component line: '" + line + "'");
            }
        }
    }
    if (f.method.empty()) f.problems.push_back("no method line");
    if (f.subintervals.empty()) f.problems.push_back("no extrapolation results");
    return f;
}

// The extrapolation variable of a method: the steps for Euler's method, their squares
// for the midpoint and Gragg methods.
double stepFactor(const std::string& method, int steps)
{
    return method == "euler" ? steps : static_cast<double>(steps) * steps;
}

// The rows judged against the levels answer: each result to the figures the run claims
// for it (three solutions), or within what two solutions of the method reach; Gragg's
// method with three solutions also within 1e-5.
const std::string kXac = "extrapolation accuracy file = yes ;\n";
const std::string kTwoSubintervals = "subintervals = 2 ;\n";
const std::string kAutomatic = "automatic accuracy = yes ;\n";
// Automatic accuracy keeps its log of the subintervals as well.
const std::vector<std::string> kOutputsWithLog = wholerun::plus(kOutputsWithXac, {"run.aal"});
const std::string kEuler246 = "{files}{closure}method = euler ;\nsteps = 2 4 6 ;\n" + kXac;
const std::string kMidpoint246 = "{files}{closure}method = midpoint ;\nsteps = 2 4 6 ;\n" + kXac;
const std::string kGragg246 = "{files}{closure}method = gragg ;\nsteps = 2 4 6 ;\n" + kXac;
const std::string kEuler24 = "{files}{closure}method = euler ;\nsteps = 2 4 ;\n" + kXac;
const std::string kMidpoint24 = "{files}{closure}method = midpoint ;\nsteps = 2 4 ;\n" + kXac;
const std::string kGragg24 = "{files}{closure}method = gragg ;\nsteps = 2 4 ;\n" + kXac;

const std::vector<wholerun::Row> kExtrapolations = {
    {.name = "Euler246ToTheFiguresItClaims", .cmf = kEuler246, .kept = kOutputsWithXac, .check = wholerun::claimed()},
    {.name = "Euler246OverTwoSubintervalsToTheFiguresItClaims",
     .cmf = kEuler246 + kTwoSubintervals,
     .kept = kOutputsWithXac,
     .check = wholerun::claimed()},
    {.name = "Euler246WithAutomaticAccuracyToTheFiguresItClaims",
     .cmf = kEuler246 + kAutomatic,
     .kept = kOutputsWithLog,
     .check = wholerun::claimed()},
    {.name = "Midpoint246ToTheFiguresItClaims", .cmf = kMidpoint246, .kept = kOutputsWithXac, .check = wholerun::claimed()},
    {.name = "Midpoint246OverTwoSubintervalsToTheFiguresItClaims",
     .cmf = kMidpoint246 + kTwoSubintervals,
     .kept = kOutputsWithXac,
     .check = wholerun::claimed()},
    {.name = "Midpoint246WithAutomaticAccuracyToTheFiguresItClaims",
     .cmf = kMidpoint246 + kAutomatic,
     .kept = kOutputsWithLog,
     .check = wholerun::claimed()},
    {.name = "Gragg246WithAutomaticAccuracyToTheFiguresItClaims",
     .cmf = kGragg246 + kAutomatic,
     .kept = kOutputsWithLog,
     .check = wholerun::claimed()},
    {.name = "Gragg246WithinOneInAHundredThousand", .cmf = kGragg246, .kept = kOutputsWithXac, .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "Gragg246OverTwoSubintervalsWithinOneInAHundredThousand",
     .cmf = kGragg246 + kTwoSubintervals,
     .kept = kOutputsWithXac,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "Gragg246WithAutomaticAccuracyWithinOneInAHundredThousand",
     .cmf = kGragg246 + kAutomatic,
     .kept = kOutputsWithLog,
     .check = wholerun::exact(1e-5, 1e-6)},
    // Two solutions: the run completes with its Extrapolation Accuracy file, and the
    // extrapolation removes the first-order error of the steps.
    {.name = "Euler24WithItsAccuracyFile", .cmf = kEuler24, .kept = kOutputsWithXac, .check = wholerun::exact(1e-3, 1e-5)},
    {.name = "Euler24OverTwoSubintervals",
     .cmf = kEuler24 + kTwoSubintervals,
     .kept = kOutputsWithXac,
     .check = wholerun::exact(1e-3, 1e-5)},
    {.name = "Midpoint24WithItsAccuracyFile", .cmf = kMidpoint24, .kept = kOutputsWithXac, .check = wholerun::exact(1e-4, 1e-5)},
    {.name = "Gragg24WithItsAccuracyFile", .cmf = kGragg24, .kept = kOutputsWithXac, .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "Gragg24OverTwoSubintervals",
     .cmf = kGragg24 + kTwoSubintervals,
     .kept = kOutputsWithXac,
     .check = wholerun::exact(1e-5, 1e-6)},
    // Required figures: the results whose extrapolations agree to them are coded XRA.
    {.name = "RequiredFiguresCodeResultsXra",
     .cmf = kEuler246 + "RQF = 2 ;\n",
     .shows = {"(Requiring 2 figures accuracy.)", "XRA Three extrapolations equal to required accuracy"},
     .kept = kOutputsWithXac,
     .check = wholerun::claimed()},
};
WHOLE_RUN_TABLE(Extrapolation, kExtrapolations);

class ExtrapolationRuns : public EconomyRun {
protected:
    Results solution() const { return hareader::cumulativeResults(hareader::read(dir.file("run.sl4"))); }
    XacFile xac() const { return readXac(testing_support::readText(dir.file("run.xac"))); }
};

// The extrapolated result of each line is the one its multi-step results give: with two
// solutions the straight line in the extrapolation variable taken to zero steps' length,
// with three, where the code keeps it, the parabola through the three.
void expectRichardsonValues(const std::string& method, const std::vector<int>& steps, const XacFile& f)
{
    std::vector<double> h;
    for (int s : steps) h.push_back(stepFactor(method, s));
    for (const auto& sub : f.subintervals) {
        for (const auto& [name, lines] : sub) {
            for (const XacLine& c : lines) {
                ASSERT_EQ(c.results.size(), steps.size()) << name;
                double want = 0.0;
                if (h.size() == 2) {
                    want = (h[1] * c.results[1] - h[0] * c.results[0]) / (h[1] - h[0]);
                } else {
                    // The codes of confidence keep the extrapolation; the others take the
                    // mean or the last result.
                    if (c.code != "XMA" && c.code != "XRA" && c.code != "CX" && c.code != "FCX") continue;
                    const double c1 = h[0] * h[0] / ((h[1] - h[0]) * (h[2] - h[0]));
                    const double c2 = h[1] * h[1] / ((h[1] - h[0]) * (h[2] - h[1]));
                    const double c3 = h[2] * h[2] / ((h[2] - h[0]) * (h[2] - h[1]));
                    want = c1 * c.results[0] - c2 * c.results[1] + c3 * c.results[2];
                }
                // The file shows seven figures; the formula enlarges their rounding.
                double size = 1e-12;
                for (double r : c.results) size = std::max(size, std::abs(r));
                EXPECT_NEAR(c.extrapolated, want, 2e-5 * size) << name;
            }
        }
    }
}

TEST_F(ExtrapolationRuns, EachResultIsTheRichardsonValueOfItsSolutionsForTheRunsMethod)
{
    struct Case {
        std::string method, methodLine;
        std::vector<int> steps;
        std::string statements;
    };
    const Case cases[] = {
        {"euler", "Euler's Method.", {2, 4}, ""},
        {"euler", "Euler's Method.", {2, 4}, kTwoSubintervals},
        {"euler", "Euler's Method.", {2, 4, 6}, ""},
        {"euler", "Euler's Method.", {2, 4, 6}, kAutomatic},
        {"midpoint", "Midpoint Method.", {2, 4}, ""},
        {"midpoint", "Midpoint Method.", {2, 4, 6}, kTwoSubintervals},
        {"gragg", "Gragg's Method.", {2, 4}, ""},
        {"gragg", "Gragg's Method.", {2, 4, 6}, ""},
    };
    for (const Case& c : cases) {
        std::string steps;
        for (int s : c.steps) steps += " " + std::to_string(s);
        SCOPED_TRACE(c.method + steps + " " + c.statements);
        std::filesystem::remove(dir.file("run.xac"));
        const auto r = run("method = " + c.method + " ;\nsteps =" + steps + " ;\n" + kXac + c.statements);
        ASSERT_EQ(r.status, 0) << r.output;
        const XacFile f = xac();
        ASSERT_TRUE(f.problems.empty()) << f.problems.front();
        EXPECT_EQ(f.method, c.methodLine);
        ASSERT_EQ(f.subintervals.size() == 1, c.statements.empty());
        expectRichardsonValues(c.method == "midpoint" ? "midpt" : c.method, c.steps, f);
        if (f.subintervals.size() != 1) continue;
        // One subinterval: the results are the extrapolated ones.
        const Results got = solution();
        for (const auto& [name, lines] : f.subintervals.front()) {
            ASSERT_EQ(got.at(name).size(), lines.size()) << name;
            for (size_t k = 0; k < lines.size(); ++k)
                EXPECT_NEAR(got.at(name)[k], lines[k].extrapolated, 1e-6 * std::max(std::abs(lines[k].extrapolated), 1.0))
                    << name << " " << k + 1;
        }
    }
}

// The summaries of the updated data in a run's output.
std::string dataSummaries(const std::string& output)
{
    const size_t from = output.find("NEXT SUMMARY IS FOR UPDATED DATA");
    return from == std::string::npos ? std::string() : output.substr(from, output.find("\"face\" number", from) - from);
}

TEST_F(ExtrapolationRuns, RequiredFiguresCodeTheResultsThatReachThem)
{
    // Labour up 30 per cent: results and data agree to between 2 and 5 figures. Without
    // required figures none is coded XRA; with two those that reach them are, in the
    // Extrapolation Accuracy file and in the summary of the updated data, and the values
    // stay.
    const std::string closure = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 30 ;\n";
    const std::string euler = "method = euler ;\nsteps = 2 4 6 ;\n" + kXac;
    const auto plainRun = runWith(closure, euler);
    ASSERT_EQ(plainRun.status, 0) << plainRun.output;
    const XacFile plain = xac();
    const Results plainResults = solution();
    const auto r = runWith(closure, euler + "RQF = 2 ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const XacFile required = xac();
    const Results requiredResults = solution();
    ASSERT_TRUE(plain.problems.empty() && required.problems.empty());
    int coded = 0;
    for (const auto& [name, lines] : plain.subintervals.front()) {
        const std::vector<XacLine>& with = required.subintervals.front().at(name);
        ASSERT_EQ(with.size(), lines.size());
        for (size_t k = 0; k < lines.size(); ++k) {
            SCOPED_TRACE(name + " " + std::to_string(k + 1));
            EXPECT_NE(lines[k].code, "XRA");
            const bool reaches = lines[k].figures >= 2 && lines[k].figures < 6;
            EXPECT_EQ(with[k].code, reaches ? "XRA" : lines[k].code);
            EXPECT_EQ(with[k].figures, lines[k].figures);
            coded += reaches ? 1 : 0;
            EXPECT_FLOAT_EQ(static_cast<float>(requiredResults.at(name)[k]), static_cast<float>(plainResults.at(name)[k]));
        }
    }
    EXPECT_GT(coded, 0);
    const std::string plainData = dataSummaries(plainRun.output), requiredData = dataSummaries(r.output);
    EXPECT_TRUE(shows(plainData, "results are judged accurate to 4 figures.")) << plainData;
    EXPECT_FALSE(shows(plainData, "XRA")) << plainData;
    EXPECT_TRUE(shows(requiredData, "XRA Three extrapolations equal to required accuracy")) << requiredData;
}

TEST_F(ExtrapolationRuns, ALevelReachingZeroAtASubintervalsEndIsRefusedBeforeTheFirstPass)
{
    // -200 per cent over 2 subintervals of 2 Euler steps: the level is zero after the
    // two passes of subinterval 1, where subinterval 2 starts.
    const auto r = runWith("exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = -200 ;\n",
                           "method = euler ;\nsteps = 2 4 ;\nsubintervals = 2 ;\n");
    EXPECT_RUN(r, 1, "The shock of -200.00000 per cent to one of the components of 'xfs'",
               "levels) during subinterval number 1, after 2 passes of the 2-pass simulation.",
               "percentage-change variable on pass 1 of subinterval number 2.", "(E-Will not be able to partition shock)",
               "(The program terminated with an error.)");
    EXPECT_FALSE(shows(r.output, "division by zero")) << r.output;
    EXPECT_FALSE(shows(r.output, "internal program error")) << r.output;
    EXPECT_FALSE(shows(r.output, "Beginning pass number 2")) << r.output;
}

}  // namespace

}  // namespace wholeruns_extrapolation_test
