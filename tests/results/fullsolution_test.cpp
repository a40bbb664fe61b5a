// The full solution of a step: the cumulative and subtotal columns over every component of
// the condensed variables, and the spreading into and packing out of the results layout.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "results/results.h"
#include "tables/modeltables.h"

namespace {

// Three condensed variables: v1 (3 components) all endogenous; v2 (4) endogenous 1 and 3,
// exogenous 2 and 4, component 4 shocked; v3 (2) all exogenous and all shocked.
struct Closure {
    std::vector<int32_t> components{3, 4, 2}, endo{3, 2, 0}, exo{0, 2, 2}, shocked{0, 1, 2};
    std::vector<int32_t> endoList{1, 3}, exoList{2, 4}, shockList{4};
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
    EXPECT_EQ(fulsol, (std::vector<float>{1, 2, 3, 4, 0, 5, 40, 50, 60}));
}

TEST(FullSolution, SubtotalColumnKeepsOnlyItsOwnShocks)
{
    // Per component: kind in column 1, and 's' in column 2 for the shocks of subtotal 1.
    const std::string kinds = "nnnnxns" "ss";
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
        resetModelTables();
        Status s;
        zvinc1::allvc(5, s);
        zvinc1::allvcs(5, s);
        zvinc5::allst("p", 5, s);
        ASSERT_TRUE(s.ok());
        zvinc1::NUMVC = 5;
        zvinc5::NUMST = 5;
        const int32_t sizes[] = {2, 1, 3, 2, 1};
        for (int v = 1; v <= 5; ++v) {
            zvinc1::vcnind(v) = 1;
            zvinc1::vcstnp(v) = v;
            zvinc1::vcstn(v) = v;
            zvinc5::ssz(v) = sizes[v - 1];
            zvinc1::vcstat(v) = std::string(1, status[static_cast<std::size_t>(v - 1)]);
        }
    }
    void TearDown() override { resetModelTables(); }
    std::string status = "cobBc";
};

TEST_F(ResultsLayout, SpreadingByKindLeavesOtherPlacesAlone)
{
    // simres places: v1 1-2, v3 3-5, v4 6-7, v5 8 (v2 is omitted and has none).
    std::vector<float> source{1, 2, 3}, target(8, -1.0f);
    Status errmes;
    yqspdv('c', 5, zvinc1::vcstat, vecView(source.data(), 3), vecView(target.data(), 8), errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(target, (std::vector<float>{1, 2, -1, -1, -1, -1, -1, 3}));
    std::vector<float> both{1, 2, 3, 4, 5, 6};
    yqspdv('b', 5, zvinc1::vcstat, vecView(both.data(), 6), vecView(target.data(), 8), errmes);
    EXPECT_EQ(target, (std::vector<float>{1, 2, 3, 4, 5, -1, -1, 6}));
    yqspdv('x', 5, zvinc1::vcstat, vecView(both.data(), 6), vecView(target.data(), 8), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected ACTION");
}

TEST_F(ResultsLayout, PackingDropsTheBVariables)
{
    std::vector<float> simres{1, 2, 3, 4, 5, 6, 7, 8}, packed(6, -1.0f);
    Status errmes;
    yqcmpv(5, zvinc1::vcstat, vecView(simres.data(), 8), vecView(packed.data(), 6), errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(packed, (std::vector<float>{1, 2, 3, 4, 5, 8}));
}

}  // namespace
