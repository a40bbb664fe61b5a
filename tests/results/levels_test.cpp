// Levels values of the variables: where each variable's values land in the levels
// results and the packed lists, and the post-simulation values in closed form.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "results/results.h"

namespace levels_test {

namespace {

constexpr float kMarker = 1.0e10f;

// Five variables: v1 'c' 2 components from coefficient 2; v2 omitted; v3 'b' 3 components
// with the constant "1000"; v4 'c' 1 component without levels; v5 'b' 2 components from
// coefficient 1.
struct FiveVariables {
    std::vector<int32_t> ncp{2, 4, 3, 1, 2};
    std::string status = "cobcb";
    std::vector<int32_t> vclev{2, 7, -1, 0, 1};
    TextArray vclevc{16, 5};
    std::vector<int32_t> starts{1, 5};
    std::vector<float> memory{11, 12, 0, 0, 21, 22};  // coefficient 1 at 1..2, coefficient 2 at 5..6
    FiveVariables() { vclevc(3) = "1000"; }
    LevelsTables tables()
    {
        LevelsTables t;
        t.nvar = 5;
        t.ncp = vecView(ncp.data(), 5);
        t.vcstat = TextListView(status.data(), 1, 5);
        t.vclev = vecView(vclev.data(), 5);
        t.vclevc = vclevc;
        return t;
    }
};

TEST(PreSimulationLevels, EachVariableInItsPlaceOmittedOnesShiftNothing)
{
    FiveVariables m;
    std::vector<float> levres(8, -1.0f), pre(7, -1.0f);
    Status errmes;
    yqorlv('a', 0, false, m.tables(), 8, vecView(levres.data(), 8), vecView(pre.data(), 7),
           {vecView(m.starts.data(), 2), vecView(m.memory.data(), 6)}, kMarker, errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(levres, (std::vector<float>{21, 22, 1000, 1000, 1000, kMarker, 11, 12}));
    EXPECT_EQ(pre, (std::vector<float>{21, 22, 1000, 1000, 1000, 11, 12}));
}

TEST(PreSimulationLevels, OneVariableFillsOnlyItsOwnPlacesFromMemoryStart)
{
    FiveVariables m;
    std::vector<float> levres(8, -1.0f), pre(7, -1.0f);
    std::vector<float> copied{31, 32};  // the caller copied coefficient 1's values to position 1
    Status errmes;
    yqorlv('1', 5, false, m.tables(), 8, vecView(levres.data(), 8), vecView(pre.data(), 7),
           {vecView(m.starts.data(), 2), vecView(copied.data(), 2)}, kMarker, errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(levres, (std::vector<float>{-1, -1, -1, -1, -1, -1, 31, 32}));
    EXPECT_EQ(pre, (std::vector<float>{-1, -1, -1, -1, -1, 31, 32}));
}

TEST(PreSimulationLevels, RefusesBadConstantShortResultsAndUnknownAction)
{
    struct Case {
        char action;
        const char* constant;
        int32_t levresLength;
        const char* expected;
    };
    for (const Case& c : {Case{'a', "abc", 8, "E-VCLEVC conversion error"}, Case{'a', "1000", 7, "E-DLEVRES problem"},
                          Case{'x', "1000", 8, "E-Unexpected ACTION:x"}}) {
        FiveVariables m;
        m.vclevc(3) = std::string(c.constant);
        std::vector<float> levres(8), pre(7);
        Status errmes;
        yqorlv(c.action, 0, false, m.tables(), 8, vecView(levres.data(), c.levresLength), vecView(pre.data(), 7),
               {vecView(m.starts.data(), 2), vecView(m.memory.data(), 6)}, kMarker, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.expected);
    }
}

TEST(PostSimulationLevels, PercentageAndOrdinaryChangesInClosedForm)
{
    // Two condensed variables: 'p' with two components, 'c' with one.
    std::vector<int32_t> ncp{2, 1}, vclev{1, 2};
    std::string status = "cc", types = "pc";
    TextArray vclevc(16, 2);
    LevelsTables t{2, vecView(ncp.data(), 2), TextListView(status.data(), 1, 2), vecView(vclev.data(), 2), vclevc};
    std::vector<float> endsol{10, -100, 10}, pre{200, 200, 200}, post(3);
    Status errmes;
    yqfnlv(true, "post", t, TextListView(types.data(), 1, 2), vecView(endsol.data(), 3), vecView(pre.data(), 3),
           vecView(post.data(), 3), errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(post, (std::vector<float>{220, 0, 210}));
    // A zero result leaves every value exactly as it was.
    std::vector<float> zero(3, 0.0f), odd{0.1f, 3.3333333f, 1e-30f}, same(3);
    yqfnlv(true, "post", t, TextListView(types.data(), 1, 2), vecView(zero.data(), 3), vecView(odd.data(), 3),
           vecView(same.data(), 3), errmes);
    EXPECT_EQ(same, odd);
    for (const char* which : {"change", "level"}) {
        Status refused;
        yqfnlv(true, TextView(std::string_view(which)), t, TextListView(types.data(), 1, 2), vecView(endsol.data(), 3), vecView(pre.data(), 3),
               vecView(post.data(), 3), refused);
        EXPECT_TRUE(refused.failed()) << which;
    }
}

}  // namespace

}  // namespace levels_test
