// Combining pass solutions into multi-step solutions: the Euler, midpoint and Gragg rules
// on hand-worked step results, compounding of percent-change results (also in subtotal
// columns, whose base is the cumulative column), the warning for a percent-change
// variable that compounds too much, and the accumulation over subintervals.
#include <cfenv>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "simulation/listed_fixture.h"
#include "simulation/multistep.h"

namespace combine_test {

namespace {

class Combine : public CleanRun {
protected:
    // Runs the solves of one multi-step solution (column 1, one variable of one
    // component) and returns the final multi-step result and lstsol.
    std::pair<float, float> combine(char type, const std::string& method, int32_t steps,
                                    const std::vector<float>& results)
    {
        ListedFixture f({{"x", type, 1}});
        Array<float, 3> mstsol;
        mstsol.allocate({1, 1, 1});
        Array<float, 2> lstsol;
        lstsol.allocate({1, 1}, -7.0f);
        Vec<float> fulsol, cpmsol;
        fulsol.allocate({1});
        cpmsol.allocate({1});
        int32_t retained = 0;
        for (std::size_t s = 0; s < results.size(); ++s) {
            fulsol(1) = results[s];
            const int32_t solve = static_cast<int32_t>(s) + 1;
            yqcbsl(1, retained, mstsol, 1, fulsol, lstsol, false, cpmsol, f.list(), TextView(method), solve, solve,
                   steps, 0, 1, errmes);
            EXPECT_FALSE(errmes.failed()) << errmes.str();
        }
        EXPECT_EQ(retained, 1);
        return {mstsol(1, 1, 1), lstsol(1, 1)};
    }
    Status errmes;
};

struct RuleCase {
    char type;
    std::string method;
    int32_t steps;
    std::vector<float> results;
    float expected;
    float last;  // lstsol afterwards
};

TEST_F(Combine, EulerMidpointAndGraggRulesOnWorkedSteps)
{
    const std::vector<RuleCase> cases = {
        {'c', "euler", 2, {1, 2}, 3, -7},            // lstsol untouched by Euler
        {'p', "euler", 2, {10, 10}, 21, -7},         // 10 + 10 + 0.01 * 10 * 10
        {'c', "midpt", 2, {1, 1}, 2, 1},             // C = 0 + 2 * 1, L the old C
        {'c', "gragg", 2, {1, 1, 1}, 2, 2},          // 0.5 * (1 + 2 + 1) on the extra pass
        {'p', "midpt", 2, {10, 10}, 22, 10},         // (0 + 20) + 20 * 10 * 0.01
        {'p', "gragg", 2, {10, 10, 10}, 0.5f * ((10 + 22 + 10) + 2.2f), 22},
        {'n', "gragg", 2, {4, 5, 6}, 6, 0},          // latest value; lstsol cleared on solve 1
    };
    for (const RuleCase& c : cases) {
        const auto [result, last] = combine(c.type, c.method, c.steps, c.results);
        EXPECT_FLOAT_EQ(result, c.expected) << c.type << " " << c.method;
        EXPECT_FLOAT_EQ(last, c.last) << c.type << " " << c.method;
    }
}

TEST_F(Combine, SubtotalColumnCompoundsWithTheCumulativeResultBeforeTheStep)
{
    ListedFixture f({{"p", 'p', 1}});
    Array<float, 3> mstsol;
    mstsol.allocate({1, 2, 1});
    Array<float, 2> lstsol;
    lstsol.allocate({1, 2});
    Vec<float> fulsol, cpmsol;
    fulsol.allocate({1});
    cpmsol.allocate({1});
    int32_t retained = 0;
    // Step 1: cumulative 10, subtotal 4. Step 2: cumulative 10, subtotal 6.
    const float cumulative[2] = {10, 10}, subtotal[2] = {4, 6};
    for (int32_t solve = 1; solve <= 2; ++solve) {
        fulsol(1) = subtotal[solve - 1];
        yqcbsl(1, retained, mstsol, 1, fulsol, lstsol, false, cpmsol, f.list(), "euler", solve, solve, 2, 1, 2, errmes);
        fulsol(1) = cumulative[solve - 1];
        yqcbsl(1, retained, mstsol, 1, fulsol, lstsol, false, cpmsol, f.list(), "euler", solve, solve, 2, 1, 1, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str();
    }
    EXPECT_FLOAT_EQ(mstsol(1, 1, 1), 21.0f);
    EXPECT_FLOAT_EQ(mstsol(1, 2, 1), 4 + 6 * 1.1f);  // 6 compounded with the cumulative 10
}

TEST_F(Combine, RefusesWhatItCannotCombine)
{
    ListedFixture f({{"a", 'c', 1}, {"b", 'x', 1}, {"c", 'c', 1}});
    Array<float, 3> mstsol;
    mstsol.allocate({3, 1, 1}, 1.0f);
    Array<float, 2> lstsol;
    lstsol.allocate({3, 1});
    Vec<float> fulsol, cpmsol;
    fulsol.allocate({3}, 2.0f);
    cpmsol.allocate({3});
    int32_t retained = 3;
    yqcbsl(3, retained, mstsol, 1, fulsol, lstsol, true, cpmsol, f.list(), "gragg", 2, 2, 2, 0, 1, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Expect CPRDOS false except for Euler");
    EXPECT_FLOAT_EQ(mstsol(1, 1, 1), 1.0f);

    errmes.clear();
    yqcbsl(3, retained, mstsol, 1, fulsol, lstsol, false, cpmsol, f.list(), "euler", 2, 2, 2, 0, 1, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Not implemented");
    EXPECT_NE(output().find("unspecified type is not yet implemented."), std::string::npos);
    EXPECT_FLOAT_EQ(mstsol(1, 1, 1), 3.0f);  // the variable before it is combined
    EXPECT_FLOAT_EQ(mstsol(3, 1, 1), 1.0f);  // the one after it is not
}

TEST_F(Combine, AnOverflowingComponentIsNamedAndTheCombinationFailsAfterAll)
{
    ListedFixture f({{"big", 'c', 1}, {"after", 'c', 1}});
    Array<float, 3> mstsol;
    mstsol.allocate({2, 1, 1}, 3e38f);
    Array<float, 2> lstsol;
    lstsol.allocate({2, 1});
    Vec<float> fulsol, cpmsol;
    fulsol.allocate({2}, 3e38f);
    fulsol(2) = 1.0f;
    mstsol(2, 1, 1) = 1.0f;
    cpmsol.allocate({2});
    int32_t retained = 2;
    std::feclearexcept(FE_ALL_EXCEPT);
    yqcbsl(2, retained, mstsol, 1, fulsol, lstsol, false, cpmsol, f.list(), "euler", 2, 2, 2, 0, 1, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Arithmetic problem encountered during routine YQCBSL");
    EXPECT_NE(output().find("while combining multistep solutions"), std::string::npos);
    EXPECT_NE(output().find("for big."), std::string::npos);
    EXPECT_FLOAT_EQ(mstsol(2, 1, 1), 2.0f);  // the components after it are combined too
    std::feclearexcept(FE_ALL_EXCEPT);
}

// The components of a variable are combined before the flags are read; when one of them
// overflows, all are combined again from their values before, each checked: every problem
// is reported once, and every component ends as one combination leaves it.
TEST_F(Combine, OverflowsAmongAVariablesComponentsAreEachReportedOnce)
{
    ListedFixture f({{"big", 'p', 4}});
    Array<float, 3> mstsol;
    mstsol.allocate({4, 1, 1});
    Array<float, 2> lstsol;
    lstsol.allocate({4, 1});
    Vec<float> fulsol, cpmsol;
    fulsol.allocate({4});
    cpmsol.allocate({4});
    // C, Y and L of each component; the second and fourth overflow a 4-byte real.
    const float C[] = {1, 1, 2, 1}, Y[] = {2, 3e38f, 1, 3e38f}, L[] = {3, 0, 5, 0};
    for (int32_t i = 1; i <= 4; ++i) {
        mstsol(i, 1, 1) = C[i - 1];
        fulsol(i) = Y[i - 1];
        lstsol(i, 1) = L[i - 1];
    }
    int32_t retained = 4;
    std::feclearexcept(FE_ALL_EXCEPT);
    const std::string before = output();
    yqcbsl(4, retained, mstsol, 1, fulsol, lstsol, false, cpmsol, f.list(), "gragg", 2, 2, 2, 0, 1, errmes);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(errmes.trimmedStr(), "E-Arithmetic problem encountered during routine YQCBSL");
    const std::string said = output().substr(before.size());
    const std::string where = "while combining multistep solutions";
    const std::size_t first = said.find(where);
    ASSERT_NE(first, std::string::npos);
    const std::size_t second = said.find(where, first + 1);
    EXPECT_NE(second, std::string::npos);
    EXPECT_EQ(said.find(where, second + 1), std::string::npos);
    // A Gragg step before the last: C = (L + 2Y) + (2Y X) / 100 with X the C before, and L
    // takes the C before; worked from the values before, not from a first combination.
    for (int32_t i : {1, 3}) {
        const double c = C[i - 1], y = Y[i - 1], l = L[i - 1];
        EXPECT_EQ(mstsol(i, 1, 1), static_cast<float>((l + (y + y)) + ((y + y) * c) * 0.01)) << i;
        EXPECT_EQ(lstsol(i, 1), C[i - 1]) << i;
    }
    for (int32_t i : {2, 4}) EXPECT_EQ(lstsol(i, 1), C[i - 1]) << i;
}

TEST_F(Combine, WarnsOncePerVariableWhenPercentChangesCompoundTooMuch)
{
    struct WarnCase {
        float base, step;
        bool warned;
    };
    for (const WarnCase& c : {WarnCase{1000, 2000, false}, WarnCase{100000, 100000, true}}) {
        ListedFixture f({{"big", 'p', 2}});
        Array<float, 3> mstsol;
        mstsol.allocate({2, 1, 1}, c.base);
        Array<float, 2> lstsol;
        lstsol.allocate({2, 1});
        Vec<float> fulsol, cpmsol;
        fulsol.allocate({2}, c.step);
        cpmsol.allocate({2});
        int32_t retained = 2;
        errmes.clear();
        const std::string before = output();
        yqcbsl(2, retained, mstsol, 1, fulsol, lstsol, false, cpmsol, f.list(), "euler", 2, 2, 2, 0, 1, errmes);
        const std::string said = output().substr(before.size());
        const std::size_t at = said.find("Should \"big\" be a \"Variable (Change)\" in the FRIND file?");
        EXPECT_EQ(at != std::string::npos, c.warned);
        if (!c.warned) continue;
        EXPECT_EQ(said.find("Should \"big\"", at + 1), std::string::npos);  // once for the variable
        EXPECT_NE(said.find("[Warning generated from results for big.]"), std::string::npos);
        EXPECT_EQ(errmes.str().substr(0, 46), "W-Should big             be a Change variable?");
    }
}

TEST_F(Combine, SubintervalsAccumulateWithThePreviousCumulativeAsBase)
{
    ListedFixture f({{"p", 'p', 1}, {"c", 'c', 1}, {"n", 'n', 1}});
    const ListedVariables l = f.list();
    Vec<float> endsol, extsol, pndsol;
    endsol.allocate({3}, 99.0f);
    extsol.allocate({3}, 10.0f);
    pndsol.allocate({3});
    yqcbs2(3, 3, endsol, extsol, l, 1, pndsol, errmes);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(endsol(i), 10.0f);
    pndsol(1) = 10;
    extsol(3) = 7;
    yqcbs2(3, 3, endsol, extsol, l, 2, pndsol, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str();
    EXPECT_FLOAT_EQ(endsol(1), 21.0f);
    EXPECT_FLOAT_EQ(endsol(2), 20.0f);
    EXPECT_FLOAT_EQ(endsol(3), 7.0f);
}

}  // namespace

}  // namespace combine_test
