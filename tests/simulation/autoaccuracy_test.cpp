// Automatic accuracy: the verdict from the figure counts, the length of the next attempt
// after an acceptance or a rejection, the minimum length, the forced failures of the
// testing options, the log of accepted subintervals and the cut-back of the Extrapolation
// Accuracy file; then whole runs of the harness that redo a subinterval found inaccurate.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "simulation/harness.h"
#include "simulation/xac_oracle.h"

namespace autoaccuracy_test {

namespace {

// Drives yqacok, the routine that accepts or rejects a finished subinterval and sets the length of
// the next attempt. judgement() builds the figure counts, judge() runs one verdict on them with
// known end points, and says() searches the text that verdict printed. Tests that need to keep the
// position, the end points or the forced failures from one verdict to the next call yqacok
// directly. Status, log record and yqacokState belong to the fixture, so they carry over between
// calls within a test and an expected error has to be cleared before the next check. The last test
// runs the complete harness and compares its log and accuracy file with an independent reading.
class AutomaticAccuracy : public MultiStepHarness {
protected:
    // Judges a subinterval whose components are `good` at 6 figures and `poor` at 2, with
    // 4 figures required.
    AccuracyJudgement judgement(int32_t good, int32_t poor, float percent)
    {
        AccuracyJudgement j;
        j.log = yqaal;
        j.criterion = 's';
        j.requiredFigures = 4;
        j.requiredPercent = percent;
        // The index is the number of accurate figures, so p, the percentage of components that
        // meet the requirement, follows from these two entries: 4 good and 1 poor give p = 80,
        // while 3 and 2 give p = 60.
        j.solutionCounts[6] = good;
        j.solutionCounts[2] = poor;
        j.method = "gragg";
        // Well below the lengths the tests expect, so the minimum plays no part unless a test
        // raises it.
        j.minLength = 0.01f;
        return j;
    }
    // What one verdict leaves behind: the two flags, the updated position, both end points and
    // only the text printed during that call.
    struct Outcome {
        bool OK, stop;
        SubintervalPosition at;
        std::vector<float> endsol, pndsol;
        std::string said;
    };
    // Position and forced failures are taken by value, so the caller's copies stay as they were
    // and the changed position comes back in the outcome. The end points start out different, {1,
    // 2} for this subinterval and {7, 8} for the previous one, which lets a test see which was
    // copied over which.
    Outcome judge(const AccuracyJudgement& j, SubintervalPosition at, ForcedFailures forced = {})
    {
        Outcome o{};
        std::vector<float> endsol = {1, 2}, pndsol = {7, 8};
        // Output accumulates over the whole test; remembering its size here keeps messages of
        // earlier verdicts out of `said`.
        const std::size_t before = output().size();
        yqacok(debug, yqacokState, j, at, 2, {vecView(endsol.data(), 2), vecView(pndsol.data(), 2)}, forced, o.OK, o.stop, errmes);
        o.at = at;
        o.endsol = endsol;
        o.pndsol = pndsol;
        o.said = output().substr(before);
        return o;
    }
    static bool says(const Outcome& o, const std::string& text) { return o.said.find(text) != std::string::npos; }
};

TEST_F(AutomaticAccuracy, AnAcceptedSubintervalIsFollowedByALongerOne)
{
    struct Case {
        int32_t good, poor;
        float percent;
        int debug55;
        SubintervalPosition at;
        double next, end;
    };
    // With r the required percentage, the usual factor is f = 1 + 0.01 (p - r), so p = 100 and r =
    // 80 turn 0.25 into 0.3. In the last row 0.1 would grow to 0.12 and end at 1.02, past the end
    // of the simulation, so the length is cut back to 0.1.
    const std::vector<Case> cases = {
        {5, 0, 80, 0, {0, 0.25, 0.25}, 0.25 * (1 + 0.01f * 20.0f), 0.25 + 0.25 * 1.2},  // p = 100: f = 1.2
        {4, 1, 80, 0, {0, 0.25, 0.25}, 0.25, 0.5},                                        // p = 80 exactly: f = 1
        {5, 0, 100, 0, {0, 0.25, 0.25}, 0.25 * double(1.02f), 0.25 + 0.25 * double(1.02f)},  // grows at 100 %
        {5, 0, 1, 0, {0, 0.25, 0.25}, 0.25 * double(1.0f + 0.01f * 99.0f), 0.25 + 0.25 * 1.99},  // at most 2
        {5, 0, 50, 1, {0, 0.25, 0.25}, 0.5, 0.75},  // switch 55: f = 1 + 2 (p - r)/r = 3, capped at 2
        {0, 0, 80, 0, {0, 0.25, 0.25}, 0.3, 0.55},                                        // nothing counted: p = 100
        {5, 0, 80, 0, {0.8, 0.1, 0.9}, 0.1, 1.0},                                         // cut to the end
    };
    for (const Case& c : cases) {
        // Set for each row, so that the other growth rule applies to its own row only and is off
        // again for the verdict after the loop.
        debug(55) = c.debug55;
        const Outcome o = judge(judgement(c.good, c.poor, c.percent), c.at);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_TRUE(o.OK);
        EXPECT_FALSE(o.stop);
        EXPECT_DOUBLE_EQ(o.at.completed, c.at.end);
        // The factors are worked in 4-byte reals, so 1.2 is not exact; the tolerances allow for
        // that rounding.
        EXPECT_NEAR(o.at.length, c.next, 1e-7) << c.percent;
        EXPECT_NEAR(o.at.end, c.end, 1e-6) << c.percent;
        EXPECT_EQ(o.pndsol, o.endsol);  // the next subinterval continues from this end point
        EXPECT_TRUE(says(o, "Accuracy for subinterval 1 is sufficient - accuracy was"));
        // The exact comparison is sound because both sides come from the same literal 0.9. Only
        // that row has a next attempt reaching 1.
        EXPECT_EQ(says(o, "(hopefully the last subinterval)"), c.at.end == 0.9);
    }
    const Outcome last = judge(judgement(5, 0, 80), {0.75, 0.25, 1.0});
    EXPECT_TRUE(says(last, " (Now have completed the whole simulation.)"));
    EXPECT_DOUBLE_EQ(last.at.completed, 1.0);
}

TEST_F(AutomaticAccuracy, ARejectedSubintervalIsRedoneShorterFromTheLastAcceptedEndPoint)
{
    struct Case {
        int32_t good, poor;
        bool usable;
        double next;
    };
    const double L = 0.5;
    // For the middle case 3 of 5 components pass, so p = 60 against 80 required and the length
    // becomes 0.5 * (2/3) * 60/80 = 0.25. That is more than the 0.4 * 0.5 = 0.2 given for p = 0.
    for (const Case& c : {Case{0, 5, true, 0.4 * L},                    // p = 0
                          Case{3, 2, true, L * (2.0 / 3.0) * 60 / 80},  // p = 60: the ratio form wins
                          Case{5, 0, false, double(0.6f) * L}}) {       // not usable: 0.6 (as stored) of L
        AccuracyJudgement j = judgement(c.good, c.poor, 80);
        j.usable = c.usable;
        const Outcome o = judge(j, {0.25, L, 0.75});
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_FALSE(o.OK);
        EXPECT_NEAR(o.at.length, c.next, 1e-12);
        EXPECT_DOUBLE_EQ(o.at.completed, 0.25);
        EXPECT_DOUBLE_EQ(o.at.end, 0.25 + c.next);
        // On a rejection the copy goes the other way from an acceptance: the previous end point
        // {7, 8} replaces the rejected {1, 2}, so the redo starts from accepted values.
        // `completed` stays at 0.25 for the same reason.
        EXPECT_EQ(o.endsol, o.pndsol);
        EXPECT_EQ(o.pndsol, (std::vector<float>{7, 8}));
        EXPECT_EQ(says(o, "not sufficient - accuracy was"), c.usable);
        EXPECT_TRUE(says(o, " Reducing subinterval length from"));
    }
    // Never below the minimum length.
    AccuracyJudgement j = judgement(0, 5, 80);
    // With p = 0 the length would drop to 0.4 * 0.5 = 0.2, so this limit of 0.3 decides.
    j.minLength = 0.3f;
    EXPECT_NEAR(judge(j, {0, 0.5, 0.5}).at.length, 0.3f, 1e-12);
}

TEST_F(AutomaticAccuracy, AtTheMinimumLengthTheRunStopsOrAcceptsAsAsked)
{
    AccuracyJudgement j = judgement(0, 5, 80);
    j.minLength = 0.1f;
    // The length 0.1 is already no greater than the minimum, since 0.1f is slightly above 0.1 as a
    // double. No shorter attempt is possible, and without a request to carry on the run stops.
    // That is a stop and not an error, so the status stays ok.
    const Outcome stopped = judge(j, {0.4, 0.1, 0.5});
    EXPECT_TRUE(stopped.stop);
    EXPECT_FALSE(stopped.OK);
    EXPECT_TRUE(errmes.ok());
    EXPECT_TRUE(says(stopped, "(Does this simulation really have a solution?)"));
    EXPECT_TRUE(says(stopped, "[Have completed about 40.0000"));
    EXPECT_DOUBLE_EQ(stopped.at.length, 0.1);

    // With 'c' the inaccurate results are accepted and the run goes on.
    j.MINSFL = 'c';
    const Outcome kept = judge(j, {0.4, 0.1, 0.5});
    EXPECT_TRUE(kept.OK);
    EXPECT_FALSE(kept.stop);
    EXPECT_DOUBLE_EQ(kept.at.completed, 0.5);
    // The tolerance is tight enough to tell 0.1 from the stored minimum: 0.1f is about 1.5e-9
    // larger, so replacing the length by the minimum would fail here.
    EXPECT_NEAR(kept.at.length, 0.1, 1e-9);  // the length stays
    EXPECT_TRUE(says(kept, "since this subinterval had minumum allowed length."));
    EXPECT_FALSE(says(kept, "is sufficient"));
    EXPECT_FALSE(says(judge(j, {0.9, 0.1, 1.0}), "Accepting these results"));  // L + end passes 1

    j.MINSFL = 'x';
    judge(j, {0.4, 0.1, 0.5});
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected MINSFL");
}

TEST_F(AutomaticAccuracy, ThePathMethodBringsItsOwnVerdict)
{
    // With p = 0 these counts would reject the subinterval, so an acceptance can only come from
    // the OK passed in.
    AccuracyJudgement j = judgement(0, 5, 80);  // inaccurate by the counts, but not judged by them
    j.method = "path";
    bool OK = true, stop = false;
    std::vector<float> e = {1}, p = {2};
    ForcedFailures none;
    SubintervalPosition at{0, 0.25, 0.25};
    // For this method OK is an input as well as a result. The factor is a fixed 1.2 after true and
    // 0.6 after false, whatever the percentages are.
    yqacok(debug, yqacokState, j, at, 1, {vecView(e.data(), 1), vecView(p.data(), 1)}, none, OK, stop, errmes);
    EXPECT_TRUE(OK);
    EXPECT_NEAR(at.length, 0.25 * double(1.2f), 1e-12);
    EXPECT_EQ(p[0], 2.0f);  // the end points are the path's own business
    OK = false;
    // `at` is carried over from the acceptance, so the cut applies to the grown length: 0.25 * 1.2
    // = 0.3, then 0.3 * 0.6 = 0.18.
    yqacok(debug, yqacokState, j, at, 1, {vecView(e.data(), 1), vecView(p.data(), 1)}, none, OK, stop, errmes);
    EXPECT_FALSE(OK);
    EXPECT_NEAR(at.length, 0.25 * double(1.2f) * double(0.6f), 1e-12);
    EXPECT_EQ(e[0], 1.0f);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
}

TEST_F(AutomaticAccuracy, TestingOptionsForceFailures)
{
    ForcedFailures once;
    once.subintervalGiven = true;
    once.subinterval = 2;
    // All components are good, so only the testing option can cause a rejection.
    AccuracyJudgement j = judgement(5, 0, 80);
    j.KSINT = 2;
    bool OK = true, stop = false;
    std::vector<float> e = {0}, p = {0};
    SubintervalPosition at{0.25, 0.25, 0.5};
    yqacok(debug, yqacokState, j, at, 1, {vecView(e.data(), 1), vecView(p.data(), 1)}, once, OK, stop, errmes);
    EXPECT_FALSE(OK);
    EXPECT_NE(output().find(" [This subinterval deemed not sufficiently accurate (command line).]"), std::string::npos);
    // The redo of the same subinterval, shorter and from the same start. KSINT is still 2 and the
    // same `once` is passed, which shows that the request is used up by the first failure.
    at = {0.25, 0.2, 0.45};
    yqacok(debug, yqacokState, j, at, 1, {vecView(e.data(), 1), vecView(p.data(), 1)}, once, OK, stop, errmes);
    EXPECT_TRUE(OK);  // once only

    ForcedFailures last;
    last.lastGiven = true;
    // Ending at 1.0 is what makes this the last subinterval; the option names no number.
    at = {0.75, 0.25, 1.0};
    j.KSINT = 4;
    yqacok(debug, yqacokState, j, at, 1, {vecView(e.data(), 1), vecView(p.data(), 1)}, last, OK, stop, errmes);
    EXPECT_FALSE(OK);
    EXPECT_NE(output().find("(would have been the last) deemed"), std::string::npos);
}

TEST_F(AutomaticAccuracy, AcceptedSubintervalsAreLogged)
{
    yqaal.inUse = 1;
    // A folder under the log's name makes opening it fail, which brings out the error without
    // depending on file permissions.
    std::filesystem::create_directory(file("folder"));
    yqaal.name = TextView(file("folder"));
    judge(judgement(5, 0, 80), {0, 0.25, 0.25});
    EXPECT_EQ(errmes.trimmedStr(), "E-Could not open AAL file");
    errmes.clear();
    yqaal.name = TextView(file("run.aal"));
    // The log has to exist with its heading first, because accepted subintervals are appended to
    // it; the check of the first line below shows that the heading survives.
    testing_support::writeText(file("run.aal"), " Automatic accuracy log\n");
    AccuracyJudgement j = judgement(5, 0, 80);
    judge(j, {0, 0.5, 0.5});
    j.KSINT = 2;
    judge(j, {0.5, 0.5, 1.0});
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::string log = testing_support::readText(file("run.aal"));
    EXPECT_EQ(log.substr(0, log.find('\n')), " Automatic accuracy log");
    EXPECT_NE(log.find("\n Subinterval 1. Completed 50.0000"), std::string::npos);
    EXPECT_NE(log.find("\n Subinterval 2. Completed 100.000"), std::string::npos);
}

TEST_F(AutomaticAccuracy, ACutBackNeedsTheRejectedResultsOnTheFile)
{
    const int32_t unit = newUnit();
    int32_t ok = 0;
    opflpn(unit, TextView(file("run.xac")), "new", "formatted", ok, errmes);
    // The file holds a method line but no results of subinterval 2, so there is nothing to back up
    // over and the cut-back must report an error.
    unitio::writeLine(unit, "  Gragg's Method.");
    AccuracyJudgement j = judgement(0, 5, 80);
    j.KSINT = 2;
    j.xacOpen = true;
    j.xacUnit = unit;
    judge(j, {0.5, 0.5, 1.0});
    EXPECT_EQ(errmes.trimmedStr(), "E-Problem backing up on XAC file");
    // A subinterval without usable results appends instead.
    errmes.clear();
    // Without usable results nothing was written that needs removing, so a note is added at the
    // end. The new length is 0.6 * 0.5, printed as 0.30000001 because 0.6 is held as a 4-byte
    // real.
    j.usable = false;
    judge(j, {0.5, 0.5, 1.0});
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // Closed before reading, and kept, so that the whole text can be compared.
    unitio::close(unit, true);
    EXPECT_EQ(testing_support::readText(file("run.xac")),
              "  Gragg's Method.\n [Next subinterval was redone. Subinterval length reduced to 0.30000001.]\n \n");
}

// A run whose first attempts are too inaccurate: the subintervals are redone shorter and
// the Extrapolation Accuracy file keeps only the accepted ones.
TEST_F(AutomaticAccuracy, AnInaccurateSubintervalIsRedoneAndCutFromTheFile)
{
    struct Case {
        bool every;
        int32_t subtotals;
        int32_t forced;  // "-aaflsi=": the subinterval forced to fail once; 0 the problem fails by itself
    };
    for (const Case& k : {Case{false, 0, 0}, Case{true, 1, 0}, Case{false, 0, 3}, Case{true, 1, 2}}) {
        // All four runs share one fixture, so records and switches must be set up afresh or one
        // run would affect the next.
        resetRecords();
        install();
        debug(164) = k.every ? 1 : 0;
        HarnessConfig c;
        c.automatic = true;
        c.subtotals = k.subtotals;
        if (k.forced == 0) {  // too nonlinear for 6 figures everywhere over the whole simulation
            c.a = 3.0f;
            c.X[0] = 100.0f, c.X[1] = 60.0f;
            c.S = 2.0f;
            c.requiredFigures = 6;
            c.requiredPercent = 100.0f;
        } else {
            c.subintervals = 4;
            c.forced.subintervalGiven = true;
            c.forced.subinterval = k.forced;
        }
        const HarnessResult r = run(c);
        ASSERT_FALSE(r.status.failed()) << r.status.str() << r.terminal;
        // Guards the rest of the test: without a rejected attempt the checks on cutting back would
        // prove nothing.
        ASSERT_GT(r.attempts, r.subintervals) << "some attempt was rejected";
        const std::vector<double> x = exact(c);
        // The tolerance is relative to the size of each exact result.
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(r.endsol[i], x[i], 2e-5 * std::fabs(x[i])) << i;
        EXPECT_NE(r.terminal.rfind(" (Now have completed the whole simulation.)"), std::string::npos);
        // One log line per accepted subinterval, the last at 100 percent.
        int lines = 0;
        for (std::size_t at = r.aal.find(" Subinterval "); at != std::string::npos; at = r.aal.find(" Subinterval ", at + 1)) {
            ++lines;
            // The prefix is 13 characters, followed by the digits and the full stop, so the first
            // entry must read " Subinterval 1." and the numbers must run on without gaps or
            // repeats.
            EXPECT_EQ(r.aal.substr(at, 13 + std::to_string(lines).size() + 1), " Subinterval " + std::to_string(lines) + ".");
        }
        EXPECT_EQ(lines, r.subintervals);
        EXPECT_NE(r.aal.find("Completed 100.000"), std::string::npos);
        // The file holds the accepted subintervals once each, in order, and says why.
        const xacoracle::File f = xacoracle::parse(r.xac, true);
        // With results for every subinterval, each one writes a block per subtotal and one more;
        // otherwise it writes a single block.
        const int perSubinterval = k.every ? k.subtotals + 1 : 1;
        ASSERT_EQ(f.blocks.size(), static_cast<std::size_t>(r.subintervals * perSubinterval));
        for (std::size_t b = 0; b < f.blocks.size(); ++b) {
            // Integer division maps blocks to subintervals: with two blocks each, blocks 0 and 1
            // belong to subinterval 1, and blocks 2 and 3 to subinterval 2. A rejected attempt
            // left in the file would break this order.
            EXPECT_EQ(f.blocks[b].subinterval, static_cast<int>(b) / perSubinterval + 1);
        }
        EXPECT_FALSE(f.redone.empty());
        // The overall summary combines the accepted subintervals only.
        std::map<std::string, std::vector<xacoracle::Judgement>> history;
        // Takes the last block of each subinterval, 1, 3, 5 and so on when there are two, so the
        // subtotal blocks stay out of the summary.
        for (std::size_t b = perSubinterval - 1; b < f.blocks.size(); b += perSubinterval) {
            for (const xacoracle::Variable& v : f.blocks[b].variables) {
                for (const xacoracle::Component& comp : v.components) {
                    // Judgements are gathered per component in file order, one for each accepted
                    // subinterval. The first letter of the variable's name decides whether it is
                    // classified as a change or a percentage change.
                    history[comp.text].push_back(xacoracle::classify(comp.r, c.steps, false, v.name[0] == 'V' ? 'c' : 'p'));
                }
            }
        }
        const xacoracle::Summary overall = xacoracle::overallOf(history);
        EXPECT_EQ(f.overall.count, overall.count);
        EXPECT_EQ(f.overall.figures, overall.figures);
        EXPECT_EQ(f.overall.levels, overall.levels);
        EXPECT_NE(f.redone[0].find("Subinterval length reduced to"), std::string::npos);
        // The number of method lines depends on the blocks per subinterval alone, so redone
        // attempts must not add more.
        EXPECT_EQ(f.methodLines.size(), static_cast<std::size_t>(perSubinterval));
    }
}

}  // namespace

}  // namespace autoaccuracy_test
