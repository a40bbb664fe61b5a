#include <gtest/gtest.h>

#include <string>

#include "command/openfile.h"
#include "foundation/optionrecords.h"
#include "foundation/units.h"
#include "tables/memory.h"
#include "tables/memory_fixture.h"

namespace simarrays_test {

using namespace zvinc5;

class SimulationArraysTest : public MemoryTest {
protected:
    // Switches the group's sharing on with a new work file of its own.
    void share(MemoryShareGroup g, const std::string& name)
    {
        Status s;
        int32_t unit = 0;
        zkunit("new", unit, s);
        int32_t ok = 0;
        opflpn(unit, name, "new", "unformatted", ok, s);
        ASSERT_TRUE(ok && !s.failed()) << s.str();
        yqmemwfGroups[g].on = 1;
        yqmemwfGroups[g].opened = 1;
        yqmemwfGroups[g].unit = unit;
    }
};

TEST_F(SimulationArraysTest, ExtentsOfTheAllocators)
{
    Status s;
    MSUBTO = 2;
    allmnc(0, s);
    all_sim1(3, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(colptr.size(), 1);
    EXPECT_EQ(shenv.count(), 0);
    EXPECT_EQ(iww.size(), 27);
    EXPECT_EQ(ikeep1.size(), 37);
    all_sim1(4, s);  // frees first
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(iww.size(), 36);

    allmnr(5, s);
    EXPECT_EQ(cumcol.extent(2), 3);
    EXPECT_EQ(MMNROW, 5);
    allmnr(5, s);  // allocated already
    EXPECT_EQ(s.trimmedStr(), "E-Insufficient memory");
}

TEST_F(SimulationArraysTest, Sol1GroupRoundTripsThroughItsWorkFile)
{
    share(kSOL1, "sol1.wrk");
    Status s;
    MSUBTO = 1;
    allbnc(4, s);
    all_sol1(4, s);
    all_lstsol(4, s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (int i = 1; i <= 4; ++i) {
        fulsol(i) = static_cast<float>(i);
        cpmsol(i) = static_cast<float>(10 * i);
        lstsol(i, 2) = static_cast<float>(100 * i);
    }
    yqwdsol1(3, "gragg ", s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_FALSE(fulsol.allocated());
    EXPECT_FALSE(lstsol.allocated());

    int32_t count = 0;
    yqarsol1(true, count, "gragg ", s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(fulsol.size(), 4);
    EXPECT_EQ(fulsol(3), 3.0f);
    EXPECT_EQ(cpmsol(2), 20.0f);
    EXPECT_EQ(lstsol(3, 2), 300.0f);

    yqwdsol1(3, "euler ", s);  // lstsol stays in memory
    EXPECT_TRUE(lstsol.allocated());
    EXPECT_FALSE(fulsol.allocated());
}

TEST_F(SimulationArraysTest, MultiStepSolutionsReadBackByColumn)
{
    Status s;
    const int32_t NMSTSL = 2;
    MSUBTO = 1;
    NSUBTO = 1;
    TBCOL = 3;
    allbnc(4, s);
    all_mstsol(4, NMSTSL, 0, s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 2; ++j)
            for (int i = 1; i <= 4; ++i) mstsol(i, j, k) = static_cast<float>(100 * k + 10 * j + i);

    Vec<float> work;
    work.allocate({3});
    readpartmstsol(2, 1, 3, work, NMSTSL, s);  // from memory
    EXPECT_EQ(work(3), 123.0f);

    share(kMSTSOL, "mstsol.wrk");
    yqwdmstsol(3, false, NMSTSL, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(mstsol.extent(1), 1);

    readpartmstsol(2, 1, 3, work, NMSTSL, s);  // from the work file: the third column saved
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(work(1), 121.0f);
    EXPECT_EQ(work(3), 123.0f);

    int32_t count = 0;
    yqarmstsol(true, count, false, NMSTSL, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(mstsol(2, 2, 2), 222.0f);

    readpartmstsol(2, 1, 2, work, NMSTSL, s);
    EXPECT_EQ(s.trimmedStr(), "E-DimWorkArray is too small");
    s.clear();
    readpartmstsol(3, 1, 3, work, NMSTSL, s);
    EXPECT_EQ(s.trimmedStr(), "E-ThisSubto or ThisMSTSL out of expected range");
}

// The approximate complementarity run has one Euler solution, but the accurate run that
// follows takes the same array with the user's solutions, which the approximate run asks
// room for (outside it no user's count is given: 0).
TEST_F(SimulationArraysTest, MultiStepSolutionsMakeRoomForTheUsersDuringTheApproximateRun)
{
    struct Case {
        int32_t solutions, userSolutions, extent;
    };
    for (const Case& c : {Case{3, 0, 3}, Case{1, 3, 3}, Case{2, 1, 2}}) {
        Status s;
        all_mstsol(4, c.solutions, c.userSolutions, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(mstsol.extent(3), c.extent) << c.solutions << " " << c.userSolutions;
        dall_mstsol(s);
    }
    Status s;
    all_mstsol(4, 0, 3, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected NMSTSL");
}

TEST_F(SimulationArraysTest, SimulationWorkGroupWithoutLevels)
{
    share(kSIMWK, "simwk.wrk");
    Status s;
    TBCOL = 3;
    TLVAL = 0;
    allbnc(4, s);
    allmnc(5, s);
    alllva(1, true, s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (int i = 1; i <= 4; ++i) {
        endsol(i) = static_cast<float>(i);
        lhsmap(i) = 10 * i;
        cpxnap(i) = TextView(std::string(1, static_cast<char>('a' + i)));
    }
    yqwdsimwk(4, true, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_FALSE(endsol.allocated());
    EXPECT_FALSE(lhsmap.allocated());
    EXPECT_TRUE(colptr.allocated());

    yqarsimwk(4, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(prelev.size(), 1);
    EXPECT_EQ(endsol(3), 3.0f);
    EXPECT_EQ(lhsmap(4), 40);
    EXPECT_EQ(lhsmap.size(), 5);
    EXPECT_EQ(cpxnap(2).str(), "c");

    yqwdsimwk(4, true, s);
    yqarsimwk(5, s);  // more columns than were saved
    EXPECT_EQ(s.trimmedStr(), "E-NHERE,TOTCOL problem");
}

TEST_F(SimulationArraysTest, MaxMeanGroupComesBackAtItsCount)
{
    share(kMV, "mv.wrk");
    Status s;
    allmv(6, s);
    NMVUSE = 2;
    mvmaxp(2) = 5.5f;
    mvsint(2) = 7;
    mvxtpc(1) = "x";
    yqwdmv(s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_FALSE(mvmaxp.allocated());
    yqarmv(true, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(mvmaxp.size(), 2);
    EXPECT_EQ(mvmaxp(2), 5.5f);
    EXPECT_EQ(mvsint(2), 7);
    EXPECT_EQ(mvxtpc(1).str(), "x");
}

}  // namespace simarrays_test
