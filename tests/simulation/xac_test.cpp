// The Extrapolation Accuracy file checked by an independent reader: for runs of the three
// methods, two and three multi-step solutions, several subintervals, subtotals and debug
// switch 164, every component line is recomputed from its printed results (the
// extrapolated value, the code, the agreements), every summary is recounted from the
// lines, and the face numbers on the terminal follow from the levels counts.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "simulation/harness.h"
#include "simulation/xac_oracle.h"

namespace xac_test {

namespace {

namespace xo = xacoracle;

// One run of the test table. Members left off the end of an initialiser keep their defaults, so a
// row with only four values runs with `every` false.
struct XacRun {
    std::string method;
    std::vector<int32_t> steps;
    int32_t subintervals = 1, subtotals = 0;
    bool every = false;  // debug switch 164: every column's block goes to the file
};

std::string str(const XacRun& r)
{
    return r.method + " " + std::to_string(r.steps.size()) + " solutions, " + std::to_string(r.subintervals) +
           " subintervals, " + std::to_string(r.subtotals) + " subtotals" + (r.every ? ", switch 164" : "");
}

class XacFile : public MultiStepHarness {
protected:
    // Each run starts from reset records, and the switch is written whether on or off, so the
    // setting of one run cannot carry over into the next.
    HarnessResult runOf(const XacRun& x)
    {
        resetRecords();
        install();
        debug(164) = x.every ? 1 : 0;
        HarnessConfig c;
        c.method = x.method;
        c.steps = x.steps;
        c.subintervals = x.subintervals;
        c.subtotals = x.subtotals;
        return run(c);
    }
};

// The component lines of one block against the independent classification; returns the
// judgements by component text for the overall summary.
std::map<std::string, xo::Judgement> checkThreeSolutionBlock(const xo::Block& b, const XacRun& x, const std::string& what)
{
    std::map<std::string, xo::Judgement> judged;
    const bool euler = x.method == "euler";
    // Rebuilt from the component lines alone and compared with the printed summary further down.
    // `least` holds the lowest agreement seen under each label.
    std::map<std::string, int> count, least;
    std::map<int, int> figures, levels;
    int components = 0;
    for (const xo::Variable& v : b.variables) {
        // The first letter of the name decides: V is 'c' and the other variables are 'p'. Only 'p'
        // lines carry a printed level; on a 'c' line the parsed level is negative.
        const char type = v.name[0] == 'V' ? 'c' : 'p';
        for (const xo::Component& c : v.components) {
            ++components;
            xo::Judgement j = xo::classify(c.r, x.steps, euler, type);
            // The level is compared for 'p' alone, since a 'c' line prints none to compare with.
            const bool same = xo::labelOf(j.code) == c.label && j.agreement == c.agreement &&
                              (type != 'p' || j.level == c.level);
            if (!same) {
                // The printed results may straddle a band edge: accept the printed judgement
                // when some rounding of them gives it, and take it from there on.
                int code = 0;
                // Turns the printed label back into its code by trying all 18. A label that
                // matches none leaves 0.
                for (int k = 1; k <= 18; ++k) code = xo::labelOf(k) == c.label ? k : code;
                EXPECT_TRUE(xo::printedJudgementPossible(c, x.steps, euler, type, code, c.agreement, c.level))
                    << what << " line " << c.line << " " << c.text << ": printed " << c.label << c.agreement
                    << " L" << c.level << ", recomputed " << xo::labelOf(j.code) << j.agreement << " L" << j.level;
                // From here the printed judgement stands in for the recomputed one, so that the
                // tallies below describe the same lines the program counted. A 'c' component keeps
                // its recomputed level, which still enters the level counts.
                j.code = code;
                j.agreement = c.agreement;
                if (type == 'p') j.level = c.level;
            }
            EXPECT_EQ(c.level >= 0, type == 'p') << what << " " << c.text;
            // A negative agreement means that the line shows none, which must happen for codes 5
            // and 6 and for no other.
            EXPECT_EQ(c.agreement < 0, j.code == 5 || j.code == 6) << what << " " << c.text;
            const double expected = xo::expectedValue(j.code, c.r, x.steps, euler);
            // The expected value depends on the code, so it is taken after any switch to the
            // printed judgement; the tolerance is worked out from the same code and results.
            EXPECT_NEAR(c.extrapolated, expected, xo::printedTolerance(j.code, c.r, x.steps, euler)) << what << " " << c.text;
            const std::string label = xo::labelOf(j.code);
            ++count[label];
            // The right side is evaluated before `least[label]` inserts its 0, so the first
            // agreement under a label is stored as it is and not compared with that 0. Agreements
            // 5, 3 and 4 under one label leave 3.
            least[label] = least.count(label) ? std::min(least[label], j.agreement) : j.agreement;
            // Lines without an agreement stay out of the figures, while every component is counted
            // in the levels.
            if (j.agreement >= 0) ++figures[j.agreement];
            ++levels[j.level];
            judged[c.text] = j;
        }
    }
    EXPECT_EQ(components, 4) << what;  // x(mfg), y(food), y(mfg), V: the XAC-retained components
    const xo::Summary& s = b.summary;
    EXPECT_TRUE(s.present) << what;
    // Whole maps are compared, so a label that the summary has and the lines lack fails here; the
    // loop below visits only labels found in the lines.
    EXPECT_EQ(s.count, count) << what;
    for (const auto& [label, n] : least) {
        EXPECT_EQ(s.least.at(label), label == "C0 " || label == "FC0" ? -1 : n) << what << " " << label;
    }
    EXPECT_EQ(s.figures, figures) << what;
    EXPECT_EQ(s.levels, levels) << what;
    EXPECT_EQ(s.covers, "the XAC-retained variables") << what;
    return judged;
}

void checkTwoSolutionBlock(const xo::Block& b, const XacRun& x, const std::string& what)
{
    double f[2];
    // The weights are the step counts for Euler and their squares for the other methods. Steps 2
    // and 4 under Gragg give 4 and 16, hence (16 r1 - 4 r0) / 12; steps 4 and 8 under Euler give 2
    // r1 - r0.
    for (int m = 0; m < 2; ++m) f[m] = x.method == "euler" ? x.steps[m] : double(x.steps[m]) * x.steps[m];
    int components = 0;
    for (const xo::Variable& v : b.variables) {
        for (const xo::Component& c : v.components) {
            ++components;
            const double expected = (f[1] * c.r[1] - f[0] * c.r[0]) / (f[1] - f[0]);
            // The absolute 1e-6 keeps a margin when the expected value is near zero, where the
            // relative part vanishes.
            EXPECT_NEAR(c.extrapolated, expected, 5e-6 * std::fabs(expected) + 1e-6) << what << " line " << c.line;
        }
    }
    EXPECT_EQ(components, 4) << what;
    EXPECT_FALSE(b.summary.present) << what;
}

TEST_F(XacFile, EveryLineAgreesWithAnIndependentReading)
{
    const std::vector<XacRun> runs = {
        {"gragg", {2, 4, 6}, 3, 0},       {"midpt", {2, 4, 6}, 2, 0},       {"euler", {2, 4, 8}, 2, 0},
        {"gragg", {2, 4, 6}, 2, 1, true}, {"gragg", {2, 4, 6}, 1, 2, true}, {"gragg", {2, 4}, 2, 0},
        {"euler", {4, 8}, 1, 1, true},    {"midpt", {2, 4, 6}, 1, 1},
    };
    const std::map<std::string, std::string> methodLine = {
        {"gragg", "  Gragg's Method."}, {"midpt", "  Midpoint Method."}, {"euler", "  Euler's Method."}};
    for (const XacRun& x : runs) {
        const std::string what = str(x);
        const HarnessResult r = runOf(x);
        ASSERT_FALSE(r.status.failed()) << what << r.status.str() << r.terminal;
        const bool three = x.steps.size() == 3;
        const xo::File f = xo::parse(r.xac, three);
        // With the switch on, each subinterval has one block for each subtotal and one for the
        // cumulative results: 2 subtotals give 3 blocks. Otherwise it has one.
        const int perSubinterval = x.every ? x.subtotals + 1 : 1;
        ASSERT_EQ(f.methodLines.size(), static_cast<std::size_t>(perSubinterval)) << what;
        EXPECT_EQ(f.methodLines[0], methodLine.at(x.method)) << what;
        EXPECT_EQ(f.legend.size(), three ? 16u * perSubinterval : 0u) << what;
        if (three) {
            EXPECT_EQ(f.legend.front(), "   XMA      Three extrapolations equal to machine accuracy") << what;
            EXPECT_EQ(f.legend[15], "   OD!      Oscillating and appears to be diverging") << what;
        }
        ASSERT_EQ(f.blocks.size(), static_cast<std::size_t>(x.subintervals * perSubinterval)) << what;
        std::vector<int> faces;
        std::map<std::string, std::vector<xo::Judgement>> history;
        for (std::size_t k = 0; k < f.blocks.size(); ++k) {
            const xo::Block& b = f.blocks[k];
            // Blocks run through the columns of one subinterval before the next. With 2 blocks
            // each, k = 3 is subinterval 2, column 3.
            const int sub = static_cast<int>(k) / perSubinterval + 1;
            const int column = x.every ? static_cast<int>(k) % perSubinterval + 2 : 1;
            // Subtotals take columns 2 to subtotals + 1 and the cumulative results the one after.
            // With 2 subtotals, columns 2 and 3 are headed as subtotals 1 and 2, and column 4 is
            // cumulative.
            const bool cumulative = column == x.subtotals + 2 || !x.every;
            // A run with a single subinterval is expected to give 0 here, not 1.
            EXPECT_EQ(b.subinterval, x.subintervals == 1 ? 0 : sub) << what;
            const std::string heading = x.subtotals == 1 ? ""
                                        : cumulative     ? "Cumulative results."
                                                         : "SUBTOTAL number " + std::to_string(column - 1) + ".";
            EXPECT_EQ(b.column, heading) << what;
            ASSERT_EQ(b.variables.size(), 3u) << what;
            EXPECT_EQ(b.variables[0].name, "x(COM)");
            EXPECT_EQ(b.variables[0].label, "shocked percent change");
            EXPECT_EQ(b.variables[2].name, "V");
            if (!three) {
                checkTwoSolutionBlock(b, x, what);
                continue;
            }
            const auto judged = checkThreeSolutionBlock(b, x, what + " block " + std::to_string(k + 1));
            // Subtotal blocks have their lines and summary checked, but give no face number and
            // take no part in the overall summary.
            if (!cumulative) continue;
            faces.push_back(xo::face(b.summary.levels));
            for (const auto& [text, j] : judged) history[text].push_back(j);
        }
        // The face numbers on the terminal: one per subinterval, then the overall one.
        std::vector<int> shown;
        const std::string key = "Variable accuracy \"face\" number is ";
        for (std::size_t at = r.terminal.find(key); at != std::string::npos; at = r.terminal.find(key, at + 1)) {
            shown.push_back(std::atoi(r.terminal.c_str() + at + key.size()));
        }
        if (!three) {
            EXPECT_TRUE(shown.empty()) << what;
            continue;
        }
        EXPECT_NE(r.terminal.find("SUMMARY OF CONVERGENCE RESULTS"), std::string::npos) << what;
        // With one subinterval there is no overall summary, so the terminal shows that
        // subinterval's face number alone.
        if (x.subintervals == 1) {
            EXPECT_EQ(shown, faces) << what;
            EXPECT_FALSE(f.overall.present) << what;
            continue;
        }
        // The overall summary from the combination of each component's subintervals.
        const xo::Summary overall = xo::overallOf(history);
        ASSERT_TRUE(f.overall.present) << what;
        EXPECT_EQ(f.overall.count, overall.count) << what;
        EXPECT_EQ(f.overall.figures, overall.figures) << what;
        EXPECT_EQ(f.overall.levels, overall.levels) << what;
        // The overall number goes last, as on the terminal: 3 subintervals make 4 numbers,
        // compared in order.
        faces.push_back(xo::face(overall.levels));
        EXPECT_EQ(shown, faces) << what;
    }
}

TEST_F(XacFile, FaceNumbersFollowTheAverageFigures)
{
    struct Case {
        std::map<int, int> byFigures;
        int face;
    };
    // All at 6 figures, all at 4, an average of 3.25 (13 figures over 4) and of 3.2.
    for (const Case& c : {Case{{{6, 5}}, 10}, Case{{{4, 3}}, 5}, Case{{{3, 3}, {4, 1}}, 4}, Case{{{3, 4}, {4, 1}}, 3},
                          Case{{}, -1}}) {
        // Zeroed first, so that figures the case does not name count as none; the empty case
        // passes a table of zeros and expects -1.
        FigureTable t{};
        for (const auto& [k, n] : c.byFigures) t[static_cast<std::size_t>(k)] = n;
        // The program's function and the oracle's are held to the same constant, so an error
        // common to both would still show.
        EXPECT_EQ(faceNumber(t, errmes), c.face);
        EXPECT_EQ(xo::face(c.byFigures), c.face);
    }
}

}  // namespace

}  // namespace xac_test
