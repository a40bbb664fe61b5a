// Whole extrapolating runs of the test model from their Command files, one row per
// method, number of solutions and way of cutting the simulation, each checked from the
// outside: the Extrapolation Accuracy file read by a reader written from its layout alone,
// the results of the Solution file and the updated data against the model's exact answer
// (economy_answer.h), to as many figures as the run judges them accurate to.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "includes/economy_answer.h"
#include "includes/economy_fixture.h"
#include "includes/economy_results.h"
#include "support/hareader.h"

namespace {

using economyresults::Results;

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

// Half a unit in the k-th leading figure of `exact`: a value nearer than this agrees
// with it to k figures.
double halfUnit(double exact, int k)
{
    const double scale = exact == 0.0 ? 1.0 : std::pow(10.0, std::floor(std::log10(std::abs(exact))));
    return 5.0 * std::pow(10.0, -k) * scale;
}

// The least number of figures that the summaries of the updated data judge them accurate
// to ("N results are judged accurate to k figures." after "NEXT SUMMARY IS FOR UPDATED
// DATA"); -1 when the output has none.
int judgedDataFigures(const std::string& output)
{
    int least = std::numeric_limits<int>::max();
    std::istringstream in(output);
    std::string line;
    bool data = false, seen = false;
    static const std::regex judged("^\\s*\\d+ results are judged accurate to (\\d+) figures\\.\\s*$");
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.find("NEXT SUMMARY IS FOR UPDATED DATA") != std::string::npos) {
            data = true, seen = false;
        } else if (data && std::regex_match(line, m, judged)) {
            least = std::min(least, std::stoi(m[1].str()));
            seen = true;
        } else if (data && seen && !trimmed(line).empty()) {
            data = false;
        }
    }
    return least == std::numeric_limits<int>::max() ? -1 : least;
}

// The extrapolation variable of a method: the steps for Euler's method, their squares
// for the midpoint and Gragg methods.
double stepFactor(const std::string& method, int steps)
{
    return method == "euler" ? steps : static_cast<double>(steps) * steps;
}

struct Row {
    const char* name;
    const char* method;      // the word of the "method" statement
    const char* methodLine;  // the method line of the Extrapolation Accuracy file
    std::vector<int> steps;
    const char* statements;  // further statements of the run
    int subintervals;        // 0: chosen by automatic accuracy (at least 2)
    double relative = 0.0;   // when not 0, the largest relative error of results and data
};

class ExtrapolationRuns : public EconomyRun {
protected:
    static constexpr double kLabourShock = 10.0;
    Results exact() const { return economyanswer::answer({kLabourShock, 0.0}, 0.0); }
    Results solution() const { return economyresults::solutionResults(hareader::read(dir.file("run.sl4"))); }
    XacFile xac() const { return readXac(testing_support::readText(dir.file("run.xac"))); }
    std::vector<float> updated(const std::string& header) const
    {
        const hareader::File file = hareader::read(dir.file("upd.har"));
        const hareader::Array* a = file.find(header);
        return a ? a->reals : std::vector<float>{};
    }
    static std::string statements(const Row& row)
    {
        std::string steps;
        for (int s : row.steps) steps += " " + std::to_string(s);
        return std::string("method = ") + row.method + " ;\nsteps =" + steps + " ;\n" +
               "extrapolation accuracy file = yes ;\n" + row.statements;
    }
    void check(const Row& row);
};

const Row kRows[] = {
    {"Euler 2 4", "euler", "Euler's Method.", {2, 4}, "", 1},
    {"Euler 2 4 over 2 subintervals", "euler", "Euler's Method.", {2, 4}, "subintervals = 2 ;\n", 2},
    {"Euler 2 4 6", "euler", "Euler's Method.", {2, 4, 6}, "", 1},
    {"Euler 2 4 6 over 2 subintervals", "euler", "Euler's Method.", {2, 4, 6}, "subintervals = 2 ;\n", 2},
    {"Euler 2 4 6 automatic", "euler", "Euler's Method.", {2, 4, 6}, "automatic accuracy = yes ;\n", 0},
    {"midpoint 2 4", "midpoint", "Midpoint Method.", {2, 4}, "", 1},
    {"midpoint 2 4 over 2 subintervals", "midpoint", "Midpoint Method.", {2, 4}, "subintervals = 2 ;\n", 2},
    {"midpoint 2 4 6", "midpoint", "Midpoint Method.", {2, 4, 6}, "", 1},
    {"midpoint 2 4 6 over 2 subintervals", "midpoint", "Midpoint Method.", {2, 4, 6}, "subintervals = 2 ;\n", 2},
    {"midpoint 2 4 6 automatic", "midpoint", "Midpoint Method.", {2, 4, 6}, "automatic accuracy = yes ;\n", 0},
    {"Gragg 2 4", "gragg", "Gragg's Method.", {2, 4}, "", 1},
    {"Gragg 2 4 over 2 subintervals", "gragg", "Gragg's Method.", {2, 4}, "subintervals = 2 ;\n", 2},
    {"Gragg 2 4 6", "gragg", "Gragg's Method.", {2, 4, 6}, "", 1, 1e-5},
    {"Gragg 2 4 6 over 2 subintervals", "gragg", "Gragg's Method.", {2, 4, 6}, "subintervals = 2 ;\n", 2, 1e-5},
    {"Gragg 2 4 6 automatic", "gragg", "Gragg's Method.", {2, 4, 6}, "automatic accuracy = yes ;\n", 0, 1e-5},
};

// The extrapolated result of each line is the one its multi-step results give: with two
// solutions the straight line in the extrapolation variable taken to zero steps' length,
// with three, where the code keeps it, the parabola through the three.
void expectRichardsonValues(const Row& row, const XacFile& f)
{
    const std::string method = row.method == std::string("midpoint") ? "midpt" : row.method;
    std::vector<double> h;
    for (int s : row.steps) h.push_back(stepFactor(method, s));
    for (const auto& sub : f.subintervals) {
        for (const auto& [name, lines] : sub) {
            for (const XacLine& c : lines) {
                ASSERT_EQ(c.results.size(), row.steps.size()) << name;
                double want = 0.0;
                if (h.size() == 2) {
                    want = (h[1] * c.results[1] - h[0] * c.results[0]) / (h[1] - h[0]);
                } else {
                    const int code = c.code == "XMA" ? 3 : c.code == "XRA" ? 4 : c.code == "CX" ? 7 : c.code == "FCX" ? 8 : 0;
                    if (code == 0) continue;  // the other codes take the mean or the last result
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

// Each result agrees with the exact answer to the figures judged in every subinterval
// (three solutions), or lies far closer to it than the solutions lie to each other (two).
void expectResultsAsJudged(const Row& row, const XacFile& f, const Results& got, const Results& want)
{
    for (const auto& [name, values] : got) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(want.count(name));
        for (size_t k = 0; k < values.size(); ++k) {
            const double exact = want.at(name)[k];
            int figures = std::numeric_limits<int>::max(), levelFigures = figures;
            double spread = 0.0;
            bool listed = false;
            for (const auto& sub : f.subintervals) {
                const auto it = sub.find(name);
                if (it == sub.end() || it->second.size() != values.size()) continue;
                const XacLine& c = it->second[k];
                listed = true;
                spread += std::abs(c.results.back() - c.results.front());
                if (c.figures >= 0) figures = std::min(figures, c.figures);
                if (c.levelFigures >= 0) levelFigures = std::min(levelFigures, c.levelFigures);
            }
            ASSERT_TRUE(listed) << "component " << k + 1 << " is not on the Extrapolation Accuracy file";
            const double error = std::abs(values[k] - exact);
            if (row.steps.size() == 2) {
                EXPECT_LE(error, 0.1 * spread + 2e-6 * std::max(std::abs(exact), 1.0)) << k;
                continue;
            }
            if (figures == std::numeric_limits<int>::max()) {
                // Judged zero in every subinterval.
                EXPECT_LE(std::abs(values[k]), 1e-5) << k;
                EXPECT_LE(std::abs(exact), 1e-5) << k;
            } else {
                EXPECT_LT(error, halfUnit(exact, figures)) << k << ": " << values[k] << " " << exact << " to " << figures;
            }
            // A percent change read as a level, halved: 0.5 x + 50.
            if (levelFigures != std::numeric_limits<int>::max()) {
                EXPECT_LT(0.5 * error, halfUnit(0.5 * exact + 50.0, levelFigures)) << k << " levels " << levelFigures;
            }
        }
    }
}

// One row run whole and checked from the outside.
void ExtrapolationRuns::check(const Row& row)
{
    for (const char* file : {"run.sl4", "run.xac", "upd.har"}) std::filesystem::remove(dir.file(file));
    const auto r = run(statements(row));
    ASSERT_EQ(r.status, 0) << r.output;
    const XacFile f = xac();
    ASSERT_TRUE(f.problems.empty()) << f.problems.front();
    EXPECT_EQ(f.method, row.methodLine);
    if (row.subintervals > 0) {
        EXPECT_EQ(f.subintervals.size(), static_cast<size_t>(row.subintervals));
    } else {
        EXPECT_GE(f.subintervals.size(), 2u);
    }
    expectRichardsonValues(row, f);
    const Results got = solution();
    EXPECT_EQ(got.size(), 7u);  // p x xh xf pf y realy
    const Results want = exact();
    expectResultsAsJudged(row, f, got, want);
    if (row.relative > 0) {
        EXPECT_LT(economyresults::largestRelativeError(got, want), row.relative);
    }

    // The updated data are the levels after the change: as accurate as their own
    // summaries judge them (three solutions), or as the income they follow (two).
    const double income = want.at("y")[0];
    double dataRelative = std::abs(got.at("y")[0] - income) / (100.0 + income) + 2e-6;
    if (row.relative > 0) dataRelative = std::min(dataRelative, row.relative);
    const int dataFigures = judgedDataFigures(r.output);
    EXPECT_EQ(dataFigures >= 0, row.steps.size() == 3) << dataFigures;
    const std::pair<const char*, std::vector<double>> data[] = {
        {"FINP", economyanswer::updatedFactorPayments(income)}, {"HOUS", economyanswer::updatedSpending(income)}};
    for (const auto& [header, levels] : data) {
        const std::vector<float> values = updated(header);
        ASSERT_EQ(values.size(), levels.size()) << header;
        for (size_t k = 0; k < values.size(); ++k) {
            const double error = std::abs(values[k] - levels[k]);
            if (dataFigures >= 0) {
                EXPECT_LT(error, halfUnit(levels[k], dataFigures)) << header << " " << k;
            } else {
                EXPECT_LE(error, dataRelative * levels[k]) << header << " " << k;
            }
            if (row.relative > 0) {
                EXPECT_LE(error, row.relative * levels[k]) << header << " " << k;
            }
        }
    }
}

TEST_F(ExtrapolationRuns, EachResultIsAsAccurateAsTheRunJudgesIt)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        check(row);
    }
}

TEST_F(ExtrapolationRuns, EulerTwoAndFourStepsGiveTwiceTheFourStepResultLessTheTwoStep)
{
    const auto r = run(
        "method = euler ;\nsteps = 2 4 ;\nextrapolation accuracy file = yes ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const XacFile f = xac();
    ASSERT_TRUE(f.problems.empty()) << f.problems.front();
    ASSERT_EQ(f.subintervals.size(), 1u);
    const Results got = solution();
    for (const auto& [name, lines] : f.subintervals.front()) {
        ASSERT_EQ(lines.size(), got.at(name).size()) << name;
        for (size_t k = 0; k < lines.size(); ++k) {
            const double s2 = lines[k].results[0], s4 = lines[k].results[1];
            const double size = std::max({std::abs(s2), std::abs(s4), 1e-12});
            EXPECT_NEAR(got.at(name)[k], 2 * s4 - s2, 3e-6 * size) << name << " " << k;
        }
    }
}

TEST_F(ExtrapolationRuns, RequiredFiguresCodeTheResultsThatReachThem)
{
    // Without required figures no result is coded XRA; with two the results whose
    // extrapolations agree to between 2 and 5 figures are, and their values stay.
    const std::string euler = "method = euler ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n";
    ASSERT_EQ(run(euler).status, 0);
    const XacFile plain = xac();
    const Results plainResults = solution();
    const auto r = run(euler + "RQF = 2 ;\n");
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
    EXPECT_TRUE(shows(r.output, "XRA Three extrapolations equal to required accuracy")) << r.output;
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
