// The checks around the extrapolation: face numbers and when low accuracy stops the run,
// the convergence check across subintervals, and the check of accumulated solutions
// against the shocks.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fileio/unitio.h"
#include "harray/harray.h"
#include "simulation/model_fixture.h"

namespace checks_test {

namespace {

class FaceNumbers : public SmallModel {
protected:
    static FigureTable allAt(int32_t figures, int32_t n)
    {
        FigureTable t{};
        t[static_cast<std::size_t>(figures)] = n;
        return t;
    }
};

TEST_F(FaceNumbers, LowAccuracyStopsAnIntermediateSubintervalOnlyWithoutAutomaticAccuracy)
{
    struct Case {
        std::string moment;
        char what;
        bool automatic;
        int32_t KSINT;
        FigureTable data, variables;
        std::string status;
        bool marked;
    };
    const FigureTable low = allAt(3, 5), good = allAt(6, 5), none{};
    const std::vector<Case> cases = {
        {"endint", 'v', false, 1, none, low, "E-Accuracy too low", false},  // intermediate: stops now
        {"endint", 'v', true, 1, none, low, "", false},                     // automatic accuracy judges it
        {"endint", 'v', false, 2, none, low, "", true},                     // last: completes, then fails
        {"endint", 'b', false, 1, low, good, "E-Accuracy too low", false},  // either face low
        {"endint", 'b', false, 1, low, none, "", false},                    // data face alone never judged
        {"end", 'v', true, 1, none, low, "", true},
        {"endint", 'b', false, 1, good, good, "", false},
    };
    for (const Case& c : cases) {
        yqlowacc.reset();
        errmes.clear();
        const std::size_t before = output().size();
        yqface(TextView(c.moment), c.what, 3, c.automatic, c.KSINT, 2, c.data, c.variables, yqlowacc, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.moment << c.what << c.automatic << c.KSINT;
        EXPECT_EQ(yqlowacc.low, c.marked) << c.moment << c.what << c.automatic << c.KSINT;
        const std::string said = output().substr(before);
        EXPECT_EQ(said.find("Data accuracy \"face\" number is 3") != std::string::npos, c.what == 'b' && c.data[3] > 0);
    }
    errmes.clear();
    yqface("veryend", 'v', 3, false, 2, 2, none, none, yqlowacc, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Accuracy too low");
    EXPECT_NE(output().find("was too low at the end of the final subinterval."), std::string::npos);
    errmes.clear();
    yqface("endint", 'v', 2, false, 1, 2, none, low, yqlowacc, errmes);  // two solutions: nothing judged
    EXPECT_TRUE(errmes.ok());
    yqface("sometime", 'v', 3, false, 1, 2, none, low, yqlowacc, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected WhenCalled:sometime");
}

class Convergence : public SmallModel {
protected:
    void SetUp() override
    {
        SmallModel::SetUp();
        for (Vec<float>* v : {&modelTables.pass.simulation.mvmaxc, &modelTables.pass.simulation.mvmeac, &modelTables.pass.simulation.mvmeap, &modelTables.pass.simulation.fulsol}) v->allocate({kRetained});
        modelTables.pass.simulation.mvsint.allocate({kRetained});
        modelTables.pass.simulation.mvxtpc.resize(1, kRetained);
        mv = MovementArrays::fromSimulationArrays(modelTables.pass.simulation);
    }
    // One subinterval of length L in two steps, component 4 moving by `moves` per pass.
    void subinterval(int32_t KSINT, double L, float moves0, float moves1, bool marked)
    {
        const float moves[2] = {moves0, moves1};
        for (int32_t pass = 1; pass <= 2; ++pass) {
            for (float& f : modelTables.pass.simulation.fulsol) f = 0.01f;
            modelTables.pass.simulation.fulsol(4) = moves[pass - 1];
            yqsmv(kRetained, modelTables.pass.simulation.fulsol, mv, L, 2, pass, 1, KSINT);
        }
        if (marked) modelTables.pass.simulation.mvxtpc(4) = "b";
    }
    MovementArrays mv;
};

TEST_F(Convergence, AComponentMovingFarFasterThanBeforeIsReportedOnce)
{
    const ListedVariables list = ListedVariables::fromModelTables(modelTables.description, modelTables.pass.layout);
    subinterval(1, 0.5, 1.0f, 1.0f, true);  // 1 per pass of length 0.25: 4 per unit
    EXPECT_FLOAT_EQ(modelTables.pass.simulation.mvmaxc(4), 4.0f);
    EXPECT_FLOAT_EQ(modelTables.pass.simulation.mvmeac(4), 4.0f);
    yqcrmv(false, true, false, 1, 0.0, 0.5, list, kRetained, mv, errmes);
    EXPECT_FLOAT_EQ(modelTables.pass.simulation.mvmeap(4), 4.0f);
    // Exactly 20 times the average is no problem; more is, for a component marked 'b' only.
    subinterval(2, 0.25, 10.0f, 1.0f, true);  // 80 per unit
    yqcrmv(false, true, false, 2, 0.5, 0.25, list, kRetained, mv, errmes);
    EXPECT_EQ(modelTables.pass.simulation.mvsint(4), 0);
    subinterval(3, 0.25, 100.0f, 1.0f, false);
    yqcrmv(false, true, false, 3, 0.75, 0.25, list, kRetained, mv, errmes);
    EXPECT_EQ(modelTables.pass.simulation.mvsint(4), 0);
    const float average = modelTables.pass.simulation.mvmeap(4);
    subinterval(4, 0.25, 1000.0f, 1.0f, true);
    yqcrmv(true, false, false, 4, 0.75, 0.25, list, kRetained, mv, errmes);  // rejected: nothing folded in
    EXPECT_EQ(modelTables.pass.simulation.mvmeap(4), average);
    EXPECT_EQ(modelTables.pass.simulation.mvsint(4), 0);
    yqcrmv(false, true, false, 4, 0.75, 0.25, list, kRetained, mv, errmes);
    EXPECT_EQ(modelTables.pass.simulation.mvsint(4), 4);
    EXPECT_NE(output().find(" %%Convergence problem with y(mfg)."), std::string::npos);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    yqwmve(list, kRetained, modelTables.pass.simulation.mvsint, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "W-Convergence problems");
    EXPECT_NE(output().find(" %% y(mfg) in subinterval number 4."), std::string::npos);
    // A stop asked for by automatic accuracy becomes the run's error.
    errmes.clear();
    yqcrmv(true, false, true, 5, 0.75, 0.25, list, kRetained, mv, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Insufficient accuracy");
}

class ShockCheck : public SmallModel {
protected:
    // The shocks of the shocked components (x(food), x(mfg), s), and those a complementarity
    // simulation's approximate run leaves for its accurate run; the accumulated results at
    // the six retained positions.
    void check(const std::string& moment, const std::vector<float>& shocks, const std::vector<float>& results,
               const std::vector<float>& accurateRunShocks = {})
    {
        const int32_t unit = newFile("run.swk", unitio::Form::Unformatted);
        for (const auto& [key, values] : {std::pair{"SHOC", shocks}, std::pair{"SHCI", accurateRunShocks}}) {
            if (values.empty()) continue;
            unitio::writeRecord(unit, key, 4);
            std::vector<float> v = values;
            const int32_t n = static_cast<int32_t>(v.size());
            wr1r1b(unit, n, vecView(v.data(), n), 1, n, 8000, "    ", errmes);
        }
        endsol = results;
        mstsol.allocate({kRetained, 1, 1});
        for (int32_t i = 1; i <= kRetained; ++i) mstsol(i, 1, 1) = results[static_cast<std::size_t>(i - 1)];
        ShockCheckData d = ShockCheckData::fromModelTables(modelTables.description, modelTables.pass);
        d.endsol = vecView(endsol.data(), kRetained);
        d.mstsol = mstsol;
        d.simulationTables = nullptr;
        d.exlst = d.shlst = vecView(&unused, 1);
        d.equalShares = equalShares;
        yqcshs(TextView(moment), unit, moment == "endmstsl" ? 1 : 0, 1, 1, false, completed, length, complementarityRun,
               d, checks, errmes);
        unitio::close(unit, false);
    }
    Cplog1Record complementarityRun;
    // The part of the simulation done before the subinterval checked, and its length.
    double completed = 0.0, length = 1.0;
    bool equalShares = false;
    ShockCheckRecords checks;
    std::vector<float> endsol;
    Array<float, 3> mstsol;
    int32_t unused = 0;
};

TEST_F(ShockCheck, ExogenousComponentsMustCarryTheirShocks)
{
    struct Case {
        float shock, result;
        bool fails;
    };
    for (const Case& c : {Case{1.0f, 1.0099f, false}, Case{1.0f, 1.011f, true}, Case{-2.0f, -2.03f, true},
                          Case{-2.0f, -2.019f, false}, Case{0.0001f, 0.00025f, false}, Case{0.0001f, 0.0004f, true}}) {
        checks.shsolcheck1.reset();
        check("endmstsl", {5, 5, c.shock}, {5, 5, 0, 0, c.result, 0});
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(checks.shsolcheck1.total, c.fails ? 1 : 0) << c.shock << " " << c.result;
    }
    // An unshocked exogenous component must not move at all.
    checks.shsolcheck1.reset();
    modelTables.pass.closure.shcomp(3) = 0;
    check("endint", {5, 5}, {5, 5, 0, 0, 1e-9f, 0});
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(checks.shsolcheck1.total, 1);
    EXPECT_EQ(checks.shsolcheck2.text[1].trimmedStr(), " s which is exogenous and not shocked.");
    EXPECT_EQ(checks.shsolcheck2.text[2].trimmedStr(), " This happened in subinterval number 1.");
    EXPECT_EQ(checks.shsolcheck2.text[3].trimmedStr(), " [Error reported is a difference.]");
}

TEST_F(ShockCheck, TheFirstFailureIsDescribedAndTheEndTakesTheShocksExactly)
{
    check("endmstsl", {10, 5, 1}, {10.5f, 5.2f, 0, 0, 1, 0});
    EXPECT_EQ(checks.shsolcheck1.total, 2);
    EXPECT_EQ(checks.shsolcheck2.text[0].trimmedStr(), " %%  There was a problem accumulating the results for");
    EXPECT_EQ(checks.shsolcheck2.text[1].trimmedStr(), " x(food) (which is a shocked component).");
    EXPECT_EQ(checks.shsolcheck2.text[2].trimmedStr(), " This happened in subinterval number 1");
    EXPECT_EQ(checks.shsolcheck2.text[3].trimmedStr(), "    at the end of multi-step solution number 1.");
    EXPECT_EQ(checks.shsolcheck2.text[4].trimmedStr(), " [Error reported is a ratio.]");
    EXPECT_NEAR(checks.shsolcheck1.largestError, 0.05f, 1e-6);
    EXPECT_NE(output().find(" [Information only. Found 2 new fatal errors in routine YQCSHS."), std::string::npos);

    checks.shsolcheck1.reset();
    check("end", {10, 5, 1}, {10.04f, 5, 0, 0, 1, 0.5f});
    EXPECT_EQ(checks.shsolcheck1.total, 0);
    EXPECT_EQ(endsol, (std::vector<float>{10, 5, 0, 0, 1, 0.5f}));  // shocked components overwritten

    // The Newton variable's shocks are not tested, but still overwritten at the end.
    modelTables.pass.layout.zvinc1.cvcnam(3) = "$del_Newton";
    check("end", {10, 5, 1}, {10, 5, 0, 0, 3, 0});
    EXPECT_EQ(checks.shsolcheck1.total, 0);
    EXPECT_EQ(endsol[4], 1.0f);
    check("whenever", {10, 5, 1}, {10, 5, 0, 0, 1, 0});
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected WhenCalled:whenever");
}

// A percentage change of 72.8 over three subintervals is 20 per cent in each of them in
// equal pass shares (1.2 cubed is 1.728), and 44 per cent after two; a change of 6 is 2 in
// each. The shares of a change of the levels value in equal steps differ by more than the
// check allows.
TEST_F(ShockCheck, EqualPassSharesAreCheckedAgainstWhatTheyCompoundTo)
{
    struct Case {
        std::string moment;
        float x, s;  // the results of x(food), x(mfg) and of s
        bool equal, fails;
    };
    completed = 1.0 / 3.0;
    length = 1.0 / 3.0;
    for (const Case& c : {Case{"endmstsl", 20.0f, 2.0f, true, false}, Case{"endmstsl", 20.0f, 2.0f, false, true},
                          Case{"endint", 44.0f, 4.0f, true, false}, Case{"endint", 44.0f, 4.0f, false, true},
                          Case{"endmstsl", 20.5f, 2.0f, true, true}}) {
        checks.shsolcheck1.reset();
        equalShares = c.equal;
        check(c.moment, {72.8f, 72.8f, 6.0f}, {c.x, c.x, 0, 0, c.s, 0});
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(checks.shsolcheck1.total, c.fails ? 2 : 0) << c.moment << " " << c.x << (c.equal ? " equal" : "");
    }
    // The whole shock at the end.
    checks.shsolcheck1.reset();
    completed = 2.0 / 3.0;
    check("end", {72.8f, 72.8f, 6.0f}, {72.8f, 72.8f, 0, 0, 6.0f, 0});
    EXPECT_EQ(checks.shsolcheck1.total, 0);
}

TEST_F(ShockCheck, TheAccurateRunChecksEachSolutionAgainstTheShocksTheApproximateRunLeft)
{
    // s moved by 2, as the approximate run's shocks say, not by the user's 1.
    const std::vector<float> results{10, 5, 0, 0, 2, 0};
    check("endmstsl", {10, 5, 1}, results, {10, 5, 2});
    EXPECT_EQ(checks.shsolcheck1.total, 1);
    EXPECT_EQ(checks.shsolcheck2.text[1].trimmedStr(), " s (which is a shocked component).");
    checks.shsolcheck1.reset();
    complementarityRun.accurate = 1;
    check("endmstsl", {10, 5, 1}, results, {10, 5, 2});
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(checks.shsolcheck1.total, 0);
}

}  // namespace

}  // namespace checks_test
