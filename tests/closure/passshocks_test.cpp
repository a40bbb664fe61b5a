// The shocks of each pass against closed forms: the shares of percentage-change shocks
// compound to the total over all passes and subintervals, change shares add up to it, the
// zero-level refusal fires exactly when some pass would leave a levels value at zero, and
// the Newton variable's shock replaces or joins the others.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/closure.h"
#include "command/console_fixture.h"
#include "fileio/unitio.h"
#include "harray/harray.h"

namespace passshocks_test {

namespace {

// Shocked variables, one value each unless given: name, type, total shocks.
struct ShockedVariable {
    std::string name;
    char type;
    // One total per component. The number of entries becomes the variable's component count in
    // use(), so an empty list would give a variable without shocks.
    std::vector<float> values;
};

// Holds the tables yqpshk reads: use() rebuilds names, types, counts and totals together, and
// shares() runs one pass on them. The switches in debug_ and the step counts in solutionSteps_ are
// not touched by use(), so within a test they stay as last set.
class PassShocks : public CleanRun {
protected:
    // Replaces the whole set of variables rather than adding to it, so a test can call it again
    // for each case. The totals lie end to end in variable order, and shcomp_ says how many belong
    // to each: counts 1, 2 put the second variable's shocks at positions 2 and 3.
    void use(const std::vector<ShockedVariable>& variables)
    {
        const int n = static_cast<int>(variables.size());
        names_.resize(15, n);
        types_.resize(1, n);
        shcomp_.clear();
        totals_.clear();
        for (int v = 1; v <= n; ++v) {
            names_(v) = TextView(variables[v - 1].name);
            types_(v) = TextView(std::string(1, variables[v - 1].type));
            shcomp_.push_back(static_cast<int32_t>(variables[v - 1].values.size()));
            totals_.insert(totals_.end(), variables[v - 1].values.begin(), variables[v - 1].values.end());
        }
    }
    // The shares of one pass, partitioned from the totals.
    std::vector<float> shares(PassPosition at, const std::string& method = "euler", PassFractions f = {})
    {
        // yqpshk overwrites the array it is given, so each call gets a fresh copy. Every pass must
        // start from the totals, not from the shares of the pass before.
        std::vector<float> shock = totals_;
        // Set here because position() is static and cannot reach the member. The view points into
        // solutionSteps_, so it is taken anew on each call, after the test may have reassigned the
        // vector.
        at.solutionSteps = vecView(solutionSteps_.data(), static_cast<int64_t>(solutionSteps_.size()));
        // The status then belongs to this call alone, and a test may go on after a refusal it
        // expected.
        errmes.clear();
        yqpshk(at, static_cast<int32_t>(shcomp_.size()), vecView(shcomp_.data(), static_cast<int64_t>(shcomp_.size())),
               types_, static_cast<int32_t>(shock.size()), vecView(shock.data(), static_cast<int64_t>(shock.size())),
               names_, TextView(method), f, vecView(debug_.data(), static_cast<int64_t>(debug_.size())), errmes);
        return shock;
    }
    // Pass `pass` of subinterval `sub` of the only solution, with `steps` steps in each of NS.
    static PassPosition position(int32_t pass, int32_t steps, int32_t sub = 1, int32_t NS = 1)
    {
        PassPosition at;
        at.pass = pass;
        // The counter runs on through the subintervals: pass 2 of subinterval 3 with 4 steps is 2
        // + 4 * 2 = 10.
        at.passCounter = pass + steps * (sub - 1);
        at.steps = steps;
        at.subinterval = sub;
        at.NS = NS;
        return at;
    }
    // Index 42 is switch 43 counted from one. When it is on, a percentage-change shock gets the
    // same share on each pass instead of equal steps in the levels value.
    void equalShares(bool on) { debug_[42] = on ? 1 : 0; }

    Status errmes;
    std::vector<int32_t> solutionSteps_{1};
    std::vector<int32_t> debug_ = std::vector<int32_t>(200, 0);

private:
    TextArray names_, types_;
    std::vector<int32_t> shcomp_;
    std::vector<float> totals_;
};

TEST_F(PassShocks, PercentSharesCompoundToTheTotalAndChangeSharesAddUp)
{
    // The range stops short of -100, where the final level is zero and the relative tolerance on
    // the product below would shrink to nothing.
    for (const float X : {-99.0f, -50.0f, -1.0f, 0.5f, 10.0f, 250.0f, 999.0f}) {
        // The same total for both types lets one loop check the two rules: s[0] has to compound to
        // X and s[1] has to add up to it.
        use({{"p", 'p', {X}}, {"c", 'c', {X}}});
        for (const bool equal : {false, true}) {
            equalShares(equal);
            for (int32_t steps = 1; steps <= 8; ++steps) {
                for (int32_t NS = 1; NS <= 4; ++NS) {
                    // Kept equal to the steps passed to position(), so that both describe the same
                    // solution.
                    solutionSteps_ = {steps};
                    const std::string label = "X " + std::to_string(X) + " steps " + std::to_string(steps) + " NS " +
                                              std::to_string(NS) + (equal ? " switch 43" : "");
                    double product = 1.0, sum = 0.0;
                    const double n = steps * NS;
                    for (int32_t sub = 1; sub <= NS; ++sub) {
                        for (int32_t pass = 1; pass <= steps; ++pass) {
                            const std::vector<float> s = shares(position(pass, steps, sub, NS));
                            ASSERT_TRUE(errmes.ok()) << label << ": " << errmes.str();
                            // A percentage share applies to the level reached so far, so the
                            // factors multiply. For X = 10 over two passes the shares are 5 and
                            // 4.7619, and 1.05 * 1.047619 = 1.1.
                            product *= 1.0 + s[0] / 100.0;
                            sum += s[1];
                            // Under the switch each share is the n-th root of the total change,
                            // whichever pass it is. A single pass is left to the product check
                            // below.
                            if (equal && n > 1) {
                                EXPECT_NEAR(s[0], (std::pow(1.0 + X / 100.0, 1.0 / n) - 1.0) * 100.0,
                                            1e-5 * std::fabs(X) + 1e-6)
                                    << label;
                            }
                        }
                    }
                    // The tolerance scales with the final level. At X = -99 the product is only
                    // 0.01, and a fixed 1e-5 would let an error of a tenth of a per cent through.
                    EXPECT_NEAR(product, 1.0 + X / 100.0, 1e-5 * (1.0 + X / 100.0)) << label;
                    EXPECT_NEAR(sum, X, 1e-5 * std::fabs(X)) << label;
                }
            }
        }
    }
}

// The accurate complementarity run solves each subinterval's own part of the shocks: its
// passes compound to that part, however many subintervals the run has.
TEST_F(PassShocks, AccurateComplementaritySharesCompoundToTheSubintervalsPart)
{
    PassFractions accurate;
    accurate.accurateComplementarity = true;
    // The 10 is already the subinterval's own part, so it must not be divided again by the number
    // of subintervals.
    use({{"p", 'p', {10.0f}}});
    for (const bool equal : {false, true}) {
        equalShares(equal);
        double product = 1.0;
        for (int32_t pass = 1; pass <= 3; ++pass) {
            // Subinterval 2 of 4 is the telling position: shares spread over the whole run would
            // compound here to 105 / 102.5, about 1.024, and not to 1.1.
            const std::vector<float> s = shares(position(pass, 3, 2, 4), "euler", accurate);
            ASSERT_TRUE(errmes.ok()) << errmes.str();
            product *= 1.0 + s[0] / 100.0;
        }
        EXPECT_NEAR(product, 1.1, 1e-6) << (equal ? "switch 43" : "");
    }
}

TEST_F(PassShocks, TenPerCentOverFourPasses)
{
    use({{"p", 'p', {10.0f}}, {"c", 'c', {10.0f}}, {"n", 'n', {10.0f}}});
    solutionSteps_ = {4};
    // Each pass adds 2.5 to a level that starts at 100, so the shares fall as the base grows: 2.5
    // / 100, 2.5 / 102.5, 2.5 / 105 and 2.5 / 107.5, in per cent.
    const float expected[] = {2.5f, 2.439f, 2.381f, 2.326f};
    for (int32_t pass = 1; pass <= 4; ++pass) {
        const std::vector<float> s = shares(position(pass, 4));
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_NEAR(s[0], expected[pass - 1], 5e-4) << "pass " << pass;
        EXPECT_FLOAT_EQ(s[1], 2.5f);
        EXPECT_FLOAT_EQ(s[2], 10.0f) << "an unchanged-type shock is given in full on every pass";
    }
    equalShares(true);
    // The fourth root of 1.1 is 1.02411, so pass 3 gets 2.411 where the unequal shares gave 2.381.
    EXPECT_NEAR(shares(position(3, 4))[0], 2.411f, 5e-4);
}

// One shock with its run layout, and pieces of the message expected. The pieces are looked for one
// by one in the output, so their order and the text between them are not checked.
struct ZeroLevelCase {
    float X;
    int32_t steps, NS;
    std::string method;
    std::vector<std::string> lines;  // empty: accepted
};

TEST_F(PassShocks, ZeroLevelIsRefusedBeforeTheFirstPass)
{
    // The level, as a part of its start, is 1 + X / 100 * k / (steps * NS) after k passes. With X
    // = -200 and 4 passes it is zero after pass 2; with X = -400 over 2 subintervals of 2 steps it
    // is zero after pass 1.
    for (const ZeroLevelCase& c : {
             // With -100 over 4 steps the level reaches zero only at the end, where Euler and
             // midpoint have no further share to compute. Gragg's method has a fifth pass, which
             // would start from zero, so the same shock is refused there.
             ZeroLevelCase{-100.0f, 4, 1, "euler", {}},
             ZeroLevelCase{-100.0f, 4, 1, "midpoint", {}},
             ZeroLevelCase{-100.0f, 4, 1, "gragg ",
                           {"after 4 passes of the 5-pass simulation.", "on pass number 5.",
                            "in this simulation or change the shock slightly.",
                            "midpoint method rather than Gragg's method.", "[See section 12.2 of ZKD-3.]"}},
             ZeroLevelCase{-200.0f, 4, 1, "euler",
                           {"The shock of -200.00000 per cent to one of the components of 'p'",
                            "would result in that variable being exactly zero (in",
                            "levels) after 2 passes of the 4-pass simulation.",
                            "This would make it impossible to assign a shock to this",
                            "percentage-change variable on pass number 3.",
                            // Below -100 per cent no other number of passes helps.
                            "A percentage change below -100 would make the levels value negative:",
                            "give a shock of more than -100 per cent."}},
             ZeroLevelCase{-400.0f, 2, 2, "euler",
                           {"levels) during subinterval number 1,", "after 1 passes of the 2-pass simulation.",
                            "on pass number 2."}},
             // The end of a subinterval before the last is the start of the next one; the
             // end of the last is not checked.
             ZeroLevelCase{-200.0f, 2, 2, "euler",
                           {"levels) during subinterval number 1,", "after 2 passes of the 2-pass simulation.",
                            "on pass 1 of subinterval number 2."}},
             ZeroLevelCase{-100.0f, 2, 2, "euler", {}},
             ZeroLevelCase{-200.0f, 2, 2, "midpoint", {"levels) during subinterval number 1,"}},
         }) {
        const std::string label = std::to_string(c.X) + " " + std::to_string(c.steps) + " steps " + c.method;
        use({{"p", 'p', {c.X}}});
        solutionSteps_ = {c.steps};
        // The output grows over all cases, so only the text added by this call is searched;
        // otherwise a line from an earlier case could satisfy or spoil a check.
        const std::size_t before = output().size();
        // Only pass 1 of subinterval 1 is requested, although the zero level comes later in the
        // run. The refusal has to look ahead over the remaining passes.
        const std::vector<float> s = shares(position(1, c.steps, 1, c.NS), c.method);
        const std::string written = output().substr(before);
        if (c.lines.empty()) {
            EXPECT_TRUE(errmes.ok()) << label << ": " << errmes.str();
            // Each accepted case cuts -100 into four equal steps, as 4 * 1 or 2 * 2 passes, so the
            // first share is -25 in all of them.
            EXPECT_FLOAT_EQ(s[0], -25.0f) << label;
            continue;
        }
        EXPECT_EQ(errmes.trimmedStr(), "E-Will not be able to partition shock") << label;
        for (const std::string& line : c.lines) EXPECT_NE(written.find(line), std::string::npos) << label << ": " << line;
        // Checked in both directions: a small change of the shock is suggested for -100, and the
        // suggestion must be absent for the totals below it.
        EXPECT_EQ(written.find("change the shock slightly") != std::string::npos, c.X >= -100.0f) << label;
        // The advice to use the midpoint method must appear for Gragg's method only, even though a
        // refused case runs with midpoint itself.
        EXPECT_EQ(written.find("midpoint method") != std::string::npos, c.method == "gragg ") << label;
    }
}

TEST_F(PassShocks, EulerSharesOfMinusOneHundredReachZeroOnTheLastPass)
{
    use({{"p", 'p', {-100.0f}}});
    solutionSteps_ = {4};
    // The level goes 100, 75, 50, 25 and loses 25 each time: 25 / 100, 25 / 75, 25 / 50, 25 / 25.
    // The last share takes it to zero, which is allowed because no later share is a percentage of
    // it.
    const float expected[] = {-25.0f, -100.0f / 3.0f, -50.0f, -100.0f};
    for (int32_t pass = 1; pass <= 4; ++pass) EXPECT_FLOAT_EQ(shares(position(pass, 4))[0], expected[pass - 1]);
}

TEST_F(PassShocks, AutomaticAccuracyAndComplementarityFractions)
{
    use({{"p", 'p', {10.0f}}, {"c", 'c', {10.0f}}});
    solutionSteps_ = {2};
    PassFractions f;
    f.automaticAccuracy = true;
    f.H = 0.5f;
    f.I = 0.25f;
    double product = 1.0;
    for (int32_t pass = 1; pass <= 2; ++pass) {
        const std::vector<float> s = shares(position(pass, 2), "euler", f);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        product *= 1.0 + s[0] / 100.0;
        // A change share does not depend on the level, so H plays no part: 10 * 0.25 over 2 passes
        // is 1.25 each.
        EXPECT_FLOAT_EQ(s[1], 10.0f * 0.25f / 2.0f);
    }
    // The subinterval takes the levels value from 100 + X*H to 100 + X*(H + I).
    EXPECT_NEAR(product, (100.0 + 10.0 * 0.75) / (100.0 + 10.0 * 0.5), 1e-6);

    // With H = 0.5 the level before the subinterval is 100 - 200 * 0.5 = 0, and no percentage of
    // it can be formed.
    use({{"p", 'p', {-200.0f}}});
    shares(position(1, 2, 2, 2), "euler", f);
    EXPECT_EQ(errmes.trimmedStr(), "E-Partition shock error");
    EXPECT_NE(output().find("Levels value is zero before this substep."), std::string::npos);

    PassFractions approx;
    approx.approximateFraction = true;
    approx.I = 1.0f;
    // The level at the start of the step is 100 + 10 * 0.5 = 105 and the step adds 10 * 0.25 =
    // 2.5, so the percentage share is 2.381 and the change share 2.5.
    approx.cDone = 0.5f;
    approx.cStep = 0.25f;
    use({{"p", 'p', {10.0f}}, {"c", 'c', {10.0f}}});
    std::vector<float> s = shares(position(1, 1), "euler", approx);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_NEAR(s[0], 100.0 * 10.0 * 0.25 / 105.0, 1e-5);
    EXPECT_FLOAT_EQ(s[1], 2.5f);

    // The approximate fraction is still set from above; asking for the accurate run as well is the
    // contradiction that must be refused.
    approx.accurateComplementarity = true;
    shares(position(1, 1), "euler", approx);
    EXPECT_EQ(errmes.trimmedStr(), "E-CPVRSL and CPCASE not consistent");
}

TEST_F(PassShocks, UnknownTypeAndMiscountedShocksAreRefused)
{
    // The type is none of 'p', 'c' and 'n', so there is no rule for dividing the shock.
    use({{"q", 'x', {1.0f}}});
    shares(position(1, 2));
    EXPECT_EQ(errmes.trimmedStr(), "E-Cannot shock this type of variable");

    use({{"p", 'p', {1.0f, 2.0f}}});
    // The count claims three components while the array holds two shocks. yqpshk is called
    // directly because use() derives the counts from the values, and shares() could not produce
    // such a mismatch.
    std::vector<int32_t> shcomp{3};
    TextArray types(1, 1), names(15, 1);
    types(1) = TextView("p");
    std::vector<float> shock{1.0f, 2.0f};
    errmes.clear();
    yqpshk(position(1, 2), 1, vecView(shcomp.data(), 1), types, 2, vecView(shock.data(), 2), names, "euler", {},
           vecView(debug_.data(), 200), errmes);
    EXPECT_TRUE(errmes.failed());
    EXPECT_FLOAT_EQ(shock[1], 2.0f) << "nothing is partitioned when the counts disagree";
}

// Shares of a subinterval taken from totals on file: workFile() writes them and subinterval() has
// yqcpsi read them back and divide them. The layout is fixed at three variables with 1, 2 and 1
// components, so the file needs four totals.
class SubintervalShocks : public PassShocks {
protected:
    // A shock work file holding `key` and then the totals as blocked records; its unit.
    int32_t workFile(const std::vector<float>& totals, const char* key = "SHOC")
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = unitio::Disposition::New;
        EXPECT_EQ(unitio::open(unit, file("run.swk"), o), unitio::kOk);
        unitio::writeRecord(unit, key, 4);
        std::vector<float> v = totals;
        errmes.clear();
        wr1r1b(unit, static_cast<int32_t>(v.size()), vecView(v.data(), static_cast<int64_t>(v.size())), 1,
               static_cast<int32_t>(v.size()), 8000, "    ", errmes);
        unitio::writeRecord(unit, "SHCI", 4);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        return unit;
    }
    std::vector<float> subinterval(int32_t unit, float H, float I)
    {
        TextArray types(1, 3);
        types(1) = TextView("p");
        types(2) = TextView("c");
        types(3) = TextView("n");
        std::vector<int32_t> shcomp{1, 2, 1};
        // Filled with -1 and longer than needed, so an entry that yqcpsi leaves unwritten does not
        // pass for a share of zero.
        std::vector<float> shock(10, -1.0f);
        int32_t nshk = 0;
        errmes.clear();
        yqcpsi(unit, 3, vecView(shcomp.data(), 3), types, 10, nshk, vecView(shock.data(), 10), H, I, errmes);
        if (errmes.ok()) {
            EXPECT_EQ(nshk, 4);
        }
        return {shock.begin(), shock.begin() + 4};
    }
};

TEST_F(SubintervalShocks, SubintervalSharesCompoundToTheTotals)
{
    const int32_t unit = workFile({10.0f, 10.0f, -4.0f, 7.0f});
    const int32_t NS = 3;
    double product = 1.0, sum = 0.0;
    for (int32_t s = 1; s <= NS; ++s) {
        const std::vector<float> shock = subinterval(unit, static_cast<float>(s - 1) / NS, 1.0f / NS);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        product *= 1.0 + shock[0] / 100.0;
        sum += shock[2];
        EXPECT_NEAR(shock[1], 10.0 / NS, 1e-6);
        EXPECT_FLOAT_EQ(shock[3], 7.0f) << "an unchanged-type shock is given in full";
    }
    EXPECT_NEAR(product, 1.1, 1e-6);
    EXPECT_NEAR(sum, -4.0, 1e-5);
}

TEST_F(SubintervalShocks, ZeroLevelAndMissingTotalsAreRefused)
{
    // Half of -200 is done before this subinterval, which leaves the level at zero.
    subinterval(workFile({-200.0f, 1.0f, 1.0f, 1.0f}), 0.5f, 0.5f);
    EXPECT_EQ(errmes.trimmedStr(), "E-Partition shock error");
    EXPECT_NE(output().find("Levels value is zero before this subinterval."), std::string::npos);
    unitio::closeAll();
    // The heading record carries another key, so the totals cannot be found although the numbers
    // are there.
    subinterval(workFile({1.0f, 1.0f, 1.0f, 1.0f}, "SHCK"), 0.0f, 1.0f);
    EXPECT_TRUE(errmes.failed());
    unitio::closeAll();
    subinterval(workFile({1.0f, 1.0f, 1.0f}), 0.0f, 1.0f);
    EXPECT_TRUE(errmes.failed()) << "three totals for four shocked components";
}

// The action asked for, the whole shock array expected afterwards, and the status, which is empty
// on success.
struct NewtonCase {
    std::string mode;
    std::vector<float> expected;
    std::string status;
};

TEST_F(PassShocks, NewtonShock)
{
    TextArray names(15, 3);
    names(1) = TextView("p");
    names(2) = TextView("$DEL_newton");
    names(3) = TextView("f");
    // The Newton variable follows the two components of p, so its shock is entry 3 of the array.
    std::vector<int32_t> shcomp{2, 1, 1};
    // "add" sets the Newton shock to 1 and keeps the others, "only" also clears the others to 0,
    // and an unknown action fails and leaves the array as it was.
    for (const NewtonCase& c : {
             NewtonCase{"add", {3.0f, 4.0f, 1.0f, 5.0f}, ""},
             NewtonCase{"only", {0.0f, 0.0f, 1.0f, 0.0f}, ""},
             NewtonCase{"drop", {3.0f, 4.0f, 0.5f, 5.0f}, "E-Unexpected ACTION"},
         }) {
        std::vector<float> shock{3.0f, 4.0f, 0.5f, 5.0f};
        errmes.clear();
        yqnwsh(TextView(c.mode), 3, names, vecView(shcomp.data(), 3), 4, vecView(shock.data(), 4), errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.mode;
        EXPECT_EQ(shock, c.expected) << c.mode;
    }
    // Two shocks cover only p, so the Newton variable's entry 3 lies beyond the end of the array.
    std::vector<float> shock{3.0f, 4.0f};
    errmes.clear();
    yqnwsh("add", 3, names, vecView(shcomp.data(), 3), 2, vecView(shock.data(), 2), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-NBEF problem");
    errmes.clear();
    // The variable count of 1 ends the search at p, before the row that holds the Newton name.
    yqnwsh("add", 1, names, vecView(shcomp.data(), 1), 2, vecView(shock.data(), 2), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Newton variable not found");
}

}  // namespace

}  // namespace passshocks_test
