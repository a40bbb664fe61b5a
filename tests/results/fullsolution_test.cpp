// The full solution of a step: the cumulative and subtotal columns over every component of
// the condensed variables, and the spreading into and packing out of the results layout.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "results/results.h"
#include "support/habytes.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace fullsolution_test {

namespace {

// Three condensed variables: v1 (3 components) all endogenous; v2 (4) endogenous 1 and 3,
// exogenous 2 and 4, component 4 shocked; v3 (2) all exogenous and all shocked.
struct Closure {
    // Nine components, of which five are endogenous, four exogenous and three shocked. The lists
    // on the next line hold positions only for a variable that is split, here v2; v1 and v3 are
    // wholly of one kind and add nothing to them.
    std::vector<int32_t> components{3, 4, 2}, endo{3, 2, 0}, exo{0, 2, 2}, shocked{0, 1, 2};
    std::vector<int32_t> endoList{1, 3}, exoList{2, 4}, shockList{4};
    // The returned record holds views into these vectors, so the Closure must outlive it and its
    // vectors must not be resized.
    CondensedClosure view()
    {
        CondensedClosure c;
        c.nvar = 3;
        c.components = vecView(components.data(), 3);
        c.endogenous = vecView(endo.data(), 3);
        c.exogenous = vecView(exo.data(), 3);
        c.shocked = vecView(shocked.data(), 3);
        c.endoList = vecView(endoList.data(), 2);
        c.exoList = vecView(exoList.data(), 2);
        c.shockList = vecView(shockList.data(), 1);
        return c;
    }
};

TEST(FullSolution, CumulativeColumnHoldsResultsZerosAndShocks)
{
    Closure c;
    std::vector<float> column{1, 2, 3, 4, 5}, shock{40, 50, 60}, fulsol(9, -1.0f);
    fulsln(c.view(), vecView(shock.data(), 3), vecView(column.data(), 5), vecView(fulsol.data(), 9));
    // v1 takes 1, 2, 3. In v2 the results 4 and 5 go to components 1 and 3, component 2 is
    // exogenous without a shock and becomes 0, and component 4 takes the first shock, 40. v3 takes
    // the other two.
    EXPECT_EQ(fulsol, (std::vector<float>{1, 2, 3, 4, 0, 5, 40, 50, 60}));
}

TEST(FullSolution, SubtotalColumnKeepsOnlyItsOwnShocks)
{
    // Per component: kind in column 1, and 's' in column 2 for the shocks of subtotal 1.
    const std::string kinds = "nnnnxns" "ss";
    // Both strings are split where v3 begins. Components 7 and 9 are marked for the subtotal, but
    // 8 isn't, although column 1 calls it shocked.
    const std::string subtotal = "      s" " s";
    std::vector<char> shenv(18);
    for (int i = 0; i < 9; ++i) {
        shenv[static_cast<std::size_t>(i)] = kinds[static_cast<std::size_t>(i)];
        shenv[static_cast<std::size_t>(9 + i)] = subtotal[static_cast<std::size_t>(i)];
    }
    std::vector<float> column{1, 2, 3, 4, 5}, shock{40, 50, 60}, fulsol(9, -1.0f);
    Status errmes;
    yqfssb(vecView(shock.data(), 3), 3, 5, vecView(column.data(), 5), 9, vecView(fulsol.data(), 9), 2,
           ArrayView<char, 2>(shenv.data(), {9, 2}), errmes);
    ASSERT_TRUE(errmes.ok());
    // The shock of 50 belongs to component 8. It becomes 0 but is still stepped over, so component
    // 9 takes 60 and not 50.
    EXPECT_EQ(fulsol, (std::vector<float>{1, 2, 3, 4, 0, 5, 40, 0, 60}));
    yqfssb(vecView(shock.data(), 3), 3, 4, vecView(column.data(), 5), 9, vecView(fulsol.data(), 9), 2,
           ArrayView<char, 2>(shenv.data(), {9, 2}), errmes);
    EXPECT_TRUE(errmes.failed());  // one endogenous component more than the closure counts
}

// Four variables over sets of sizes 2, 1, 3, 2 with status 'c', 'o', 'b', 'B', then 'c'.
class ResultsLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        Status s;
        zvinc1::allvc(modelTables, 5, s);
        zvinc1::allvcs(modelTables.description.zvinc1, 5, s);
        zvinc5::allst(modelTables, "p", 5, s);
        ASSERT_TRUE(s.ok());
        Zvinc1Description& variables = modelTables.description.zvinc1;
        variables.NUMVC = 5;
        modelTables.pass.layout.zvinc5.NUMST = 5;
        const int32_t sizes[] = {2, 1, 3, 2, 1};
        for (int v = 1; v <= 5; ++v) {
            // Each variable has one argument, over its own set, so its number of components is
            // simply that set's size.
            variables.vcnind(v) = 1;
            variables.vcstnp(v) = v;
            variables.vcstn(v) = v;
            modelTables.pass.layout.zvinc5.ssz(v) = sizes[v - 1];
            variables.vcstat(v) = std::string(1, status[static_cast<std::size_t>(v - 1)]);
        }
    }
    ModelTables modelTables;
    std::string status = "cobBc";
};

TEST_F(ResultsLayout, SpreadingByKindLeavesOtherPlacesAlone)
{
    // simres places: v1 1-2, v3 3-5, v4 6-7, v5 8 (v2 is omitted and has none).
    std::vector<float> source{1, 2, 3}, target(8, -1.0f);
    Status errmes;
    // Action 'c' reaches the two 'c' variables: v1 takes the first two values and v5 the third,
    // which lands at place 8.
    yqspdv(modelTables.description.zvinc1, modelTables.pass.layout, 'c', vecView(source.data(), 3),
           vecView(target.data(), 8), errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(target, (std::vector<float>{1, 2, -1, -1, -1, -1, -1, 3}));
    // Action 'b' takes in 'c' and lower-case 'b' but not 'B': 2 + 3 + 1 = 6 values, and the -1 at
    // places 6 and 7 shows that v4 was left alone.
    std::vector<float> both{1, 2, 3, 4, 5, 6};
    yqspdv(modelTables.description.zvinc1, modelTables.pass.layout, 'b', vecView(both.data(), 6),
           vecView(target.data(), 8), errmes);
    EXPECT_EQ(target, (std::vector<float>{1, 2, 3, 4, 5, -1, -1, 6}));
    yqspdv(modelTables.description.zvinc1, modelTables.pass.layout, 'x', vecView(both.data(), 6),
           vecView(target.data(), 8), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected ACTION");
}

TEST_F(ResultsLayout, PackingDropsTheBVariables)
{
    // Only the two places of the 'B' variable, v4, go. Of the eight values, 6 and 7 are left out
    // and the eighth moves up to place 6, which is the layout that spreading with 'b' expects.
    std::vector<float> simres{1, 2, 3, 4, 5, 6, 7, 8}, packed(6, -1.0f);
    Status errmes;
    yqcmpv(modelTables.description.zvinc1, modelTables.pass.layout, vecView(simres.data(), 8),
           vecView(packed.data(), 6), errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(packed, (std::vector<float>{1, 2, 3, 4, 5, 8}));
}

}  // namespace


namespace {

// Two condensed variables: v1 (2 components) endogenous; v2 (1) exogenous, shocked by 3,
// the shock belonging to subtotal 1. cumcol column 1 holds (1, 2), column 2 (10, 20).
class StepColumns : public HarrayTest {
protected:
    void SetUp() override
    {
        HarrayTest::SetUp();
        zvinc1::allvc(modelTables, 2, errmes);
        zvinc1::allvcs(modelTables.description.zvinc1, 2, errmes);
        zvinc1::allcvc(modelTables, 2, errmes);
        zvinc1::allbvc(modelTables, 2, errmes);
        zvinc5::allst(modelTables, "p", 2, errmes);
        ASSERT_TRUE(errmes.ok());
        Zvinc1Description& variables = modelTables.description.zvinc1;
        ClosureColumns& closure = modelTables.pass.closure;
        Zvinc5SimulationRecord& simulation = modelTables.pass.simulation;
        variables.NUMVC = variables.NUMCVC = variables.NUMBVC = 2;
        modelTables.pass.layout.zvinc5.NUMST = 2;
        for (int v = 1; v <= 2; ++v) {
            variables.vcstat(v) = "c";
            variables.vcnind(v) = 1;
            variables.vcstnp(v) = v;
            variables.vcstn(v) = v;
            modelTables.pass.layout.zvinc1.cvcnam(v) = "v" + std::to_string(v);
        }
        modelTables.pass.layout.zvinc5.ssz(1) = 2;
        modelTables.pass.layout.zvinc5.ssz(2) = 1;
        modelTables.pass.layout.zvinc1.cvcncp(1) = modelTables.pass.layout.zvinc1.bvcncp(1) = 2;
        modelTables.pass.layout.zvinc1.cvcncp(2) = modelTables.pass.layout.zvinc1.bvcncp(2) = 1;
        closure.endcmp(1) = 2;
        closure.excmp(2) = closure.shcomp(2) = 1;
        simulation.MSUBTO = simulation.NSUBTO = 1;
        simulation.MMNCOL = 3;
        ASSERT_EQ(closure.shock.allocate({1}, 3.0f), 0);
        // Two endogenous components by two columns, the cumulative solution first and subtotal 1
        // second; the shock of 3 isn't held here but added when the column is filled out to three
        // components.
        ASSERT_EQ(closure.cumcol.allocate({2, 2}), 0);
        closure.cumcol(1, 1) = 1;
        closure.cumcol(2, 1) = 2;
        closure.cumcol(1, 2) = 10;
        closure.cumcol(2, 2) = 20;
        closure.shenv.resize(1, 6);
        const std::string marks = "nns  s";
        for (int i = 1; i <= 6; ++i) closure.shenv(i) = std::string(1, marks[static_cast<std::size_t>(i - 1)]);
        for (Vec<float>* v : {&simulation.fulsol, &simulation.cpfsol, &simulation.cpmsol, &modelTables.pass.coefficients.simres0.simres}) ASSERT_EQ(v->allocate({3}), 0);
        ASSERT_EQ(simulation.mstsol.allocate({3, 2, 1}), 0);
        // Values unlike any result of the step, so that a restored store can be told from a
        // rewritten one.
        for (int i = 1; i <= 3; ++i) simulation.mstsol(i, 1, 1) = simulation.mstsol(i, 2, 1) = static_cast<float>(100 + i);
        step.approximate = step.redoSteps = true;
        step.cstsUnit = newFile("csts.wrk");
        step.cstsOpen = 1;
    }
    std::vector<float> vectorOf(const Vec<float>& v) { return std::vector<float>(v.data(), v.data() + v.size()); }
    std::vector<float> mstsolColumn(int j) { return {modelTables.pass.simulation.mstsol(1, j, 1), modelTables.pass.simulation.mstsol(2, j, 1), modelTables.pass.simulation.mstsol(3, j, 1)}; }
    // For the calls that must succeed; the refusal test calls yqpbu itself. Columns are asked for
    // in descending order, and a redone step must use that order too, because the work file is
    // read back in sequence.
    void column(int32_t b)
    {
        step.b = b;
        yqpbu(modelTables.description, modelTables.pass, step, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
    }
    ModelTables modelTables;
    StepColumn step;
};

TEST_F(StepColumns, ARedoneStepScalesTheSavedColumnsAndRestoresTheMultiStepStore)
{
    column(2);
    EXPECT_EQ(vectorOf(modelTables.pass.simulation.fulsol), (std::vector<float>{10, 20, 3}));
    EXPECT_EQ(vectorOf(modelTables.pass.coefficients.simres0.simres), (std::vector<float>{10, 20, 3}));
    column(1);
    EXPECT_EQ(vectorOf(modelTables.pass.simulation.fulsol), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(modelTables.pass.simulation.TBCOL, 3);
    // The step goes on: the store moves; then the step is redone at half its length.
    for (int i = 1; i <= 3; ++i) modelTables.pass.simulation.mstsol(i, 1, 1) = modelTables.pass.simulation.mstsol(i, 2, 1) = -1.0f;
    // The first pass left the unit after the columns it saved, so reading them back needs a
    // rewind.
    unitio::rewind(step.cstsUnit);
    step.redo = true;
    // Halves the saved columns, shock included: (10, 20, 3) becomes (5, 10, 1.5), and (1, 2, 3)
    // becomes (0.5, 1, 1.5).
    step.cpdbl1 = 0.5;
    column(2);
    EXPECT_EQ(vectorOf(modelTables.pass.simulation.fulsol), (std::vector<float>{5, 10, 1.5f}));
    // The -1 written above is gone: the work file also held the multi-step store as it stood
    // before the step. Each call is checked for its own column.
    EXPECT_EQ(mstsolColumn(2), (std::vector<float>{101, 102, 103}));
    column(1);
    EXPECT_EQ(vectorOf(modelTables.pass.simulation.fulsol), (std::vector<float>{0.5f, 1, 1.5f}));
    EXPECT_EQ(mstsolColumn(1), (std::vector<float>{101, 102, 103}));
}

TEST_F(StepColumns, RedoWithoutTheWorkFileOrWithDifferingColumnsIsRefused)
{
    column(2);
    column(1);
    unitio::rewind(step.cstsUnit);
    step.redo = true;
    // debug131 compares the column worked out anew with the saved one. cpdbl1 is left at its
    // default here, and the two differ from position 1.
    step.debug131 = true;
    step.b = 2;
    yqpbu(modelTables.description, modelTables.pass, step, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-FULSOL (subtotal 1) and CPFSOL are different");
    EXPECT_NE(output().find("FULSOL,CPFSOL differ at position 1."), std::string::npos);
    errmes.clear();
    // The flag decides, not the unit, which is still open at this point.
    step.cstsOpen = 0;
    yqpbu(modelTables.description, modelTables.pass, step, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Expect Current step subtotals work file (CSTSUN) to be open");
}

}  // namespace

}  // namespace fullsolution_test
