/*
 * Checks how the simulation arrays are allocated, saved to work files and brought back when memory
 * is shared. Each group has a pair of operations: one writes the values to the group's file and
 * frees or shrinks the arrays, the other allocates them again and reads the values back. The tests
 * fill arrays with values that encode their indices, send them through the pair and look at values
 * and extents. The sharing record carries the switch and file unit of each group, so a group must
 * be opened with share before it is saved.
 */
#include <gtest/gtest.h>

#include <string>

#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/units.h"
#include "tables/memory.h"
#include "tables/memory_fixture.h"

namespace simarrays_test {


// The records are members of the fixture, and gtest makes a new fixture for each test, so
// allocations and sharing switches start unset every time.
class SimulationArraysTest : public MemoryTest {
protected:
    // Switches the group's sharing on with a new work file of its own.
    void share(MemoryShareGroup g, const std::string& name)
    {
        // ASSERT_TRUE returns from share on failure, so the group's switch and unit are set only
        // once the file is open. The file stays open because the same unit is used for writing and
        // for reading back.
        Status s;
        int32_t unit = 0;
        zkunit("new", unit, s);
        int32_t ok = 0;
        opflpn(unit, name, "new", "unformatted", ok, s);
        ASSERT_TRUE(ok && !s.failed()) << s.str();
        sharing[g].on = 1;
        sharing[g].opened = 1;
        sharing[g].unit = unit;
    }

    // Records of the test's own: the operations work on what they are handed.
    Zvinc5SimulationRecord simulation;
    ClosureColumns closure;
    YqmemwfGroupsRecord sharing;
};

TEST_F(SimulationArraysTest, ExtentsOfTheAllocators)
{
    Status s;
    simulation.MSUBTO = 2;
    zvinc5::allmnc(closure, simulation, 0, s);
    zvinc5::all_sim1(simulation, 3, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // With no columns colptr still has one entry, while shenv has none.
    EXPECT_EQ(closure.colptr.size(), 1);
    EXPECT_EQ(closure.shenv.count(), 0);
    // iww holds nine entries per row: 27 for three rows and, after the second call, 36 for four.
    EXPECT_EQ(simulation.iww.size(), 27);
    EXPECT_EQ(simulation.ikeep1.size(), 37);
    zvinc5::all_sim1(simulation, 4, s);  // frees first
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(simulation.iww.size(), 36);

    zvinc5::allmnr(closure, simulation, 5, s);
    // MSUBTO is 2, and the second extent of cumcol is one more. MSUBTO therefore has to be set
    // before the allocators are called.
    EXPECT_EQ(closure.cumcol.extent(2), 3);
    EXPECT_EQ(simulation.MMNROW, 5);
    // Unlike all_sim1, which frees its arrays first, allmnr refuses to run twice without a release
    // in between.
    zvinc5::allmnr(closure, simulation, 5, s);  // allocated already
    EXPECT_EQ(s.trimmedStr(), "E-Insufficient memory");
}

TEST_F(SimulationArraysTest, Sol1GroupRoundTripsThroughItsWorkFile)
{
    share(kSOL1, "sol1.wrk");
    Status s;
    simulation.MSUBTO = 1;
    zvinc5::allbnc(simulation, 4, s);
    zvinc5::all_sol1(simulation, 4, s);
    zvinc5::all_lstsol(simulation, 4, s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (int i = 1; i <= 4; ++i) {
        simulation.fulsol(i) = static_cast<float>(i);
        simulation.cpmsol(i) = static_cast<float>(10 * i);
        // Different factors for the three arrays make a value that comes back in the wrong array
        // visible.
        simulation.lstsol(i, 2) = static_cast<float>(100 * i);
    }
    // Three of the four columns are saved. Saving frees the arrays, so nothing may use fulsol or
    // cpmsol until yqarsol1 has run.
    zvinc5::yqwdsol1(sharing, simulation, 3, "gragg ", s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_FALSE(simulation.fulsol.allocated());
    EXPECT_FALSE(simulation.lstsol.allocated());

    int32_t count = 0;
    zvinc5::yqarsol1(sharing, simulation, true, count, "gragg ", s);
    ASSERT_FALSE(s.failed()) << s.str();
    // The count returned is the number of columns saved, 3, while the array itself comes back at
    // its full size of 4.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(simulation.fulsol.size(), 4);
    EXPECT_EQ(simulation.fulsol(3), 3.0f);
    EXPECT_EQ(simulation.cpmsol(2), 20.0f);
    EXPECT_EQ(simulation.lstsol(3, 2), 300.0f);

    // The lstsol array goes to the file with "gragg " but not with "euler ", so the method given
    // when reading back has to match the one given when saving.
    zvinc5::yqwdsol1(sharing, simulation, 3, "euler ", s);  // lstsol stays in memory
    EXPECT_TRUE(simulation.lstsol.allocated());
    EXPECT_FALSE(simulation.fulsol.allocated());
}

// A column of the array can be fetched by readpartmstsol whether the array is in memory or on its
// work file, and the caller uses the same arguments for both.
TEST_F(SimulationArraysTest, MultiStepSolutionsReadBackByColumn)
{
    Status s;
    const int32_t NMSTSL = 2;
    simulation.MSUBTO = 1;
    simulation.NSUBTO = 1;
    simulation.TBCOL = 3;
    zvinc5::allbnc(simulation, 4, s);
    zvinc5::all_mstsol(simulation, 4, NMSTSL, 0, s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 2; ++j)
            for (int i = 1; i <= 4; ++i) simulation.mstsol(i, j, k) = static_cast<float>(100 * k + 10 * j + i);

    Vec<float> work;
    work.allocate({3});
    zvinc5::readpartmstsol(sharing, simulation, 2, 1, 3, work, NMSTSL, s);  // from memory
    EXPECT_EQ(work(3), 123.0f);

    share(kMSTSOL, "mstsol.wrk");
    zvinc5::yqwdmstsol(sharing, simulation, 3, false, NMSTSL, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // After saving, the array is cut down to a small placeholder and not freed, so allocated()
    // would not tell whether the values are in memory.
    EXPECT_EQ(simulation.mstsol.extent(1), 1);

    zvinc5::readpartmstsol(sharing, simulation, 2, 1, 3, work, NMSTSL, s);  // from the work file: the third column saved
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(work(1), 121.0f);
    EXPECT_EQ(work(3), 123.0f);

    int32_t count = 0;
    zvinc5::yqarmstsol(sharing, simulation, true, count, false, NMSTSL, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(simulation.mstsol(2, 2, 2), 222.0f);

    // The work array really has three entries; it is the size stated in the call, 2, that is
    // compared with the three columns needed.
    zvinc5::readpartmstsol(sharing, simulation, 2, 1, 2, work, NMSTSL, s);
    EXPECT_EQ(s.trimmedStr(), "E-DimWorkArray is too small");
    s.clear();
    // The second index runs to NSUBTO + 1 = 2, so 3 is out of range.
    zvinc5::readpartmstsol(sharing, simulation, 3, 1, 3, work, NMSTSL, s);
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
    // The last extent is the larger of the two counts: 1 and 3 give 3, 2 and 1 give 2.
    for (const Case& c : {Case{3, 0, 3}, Case{1, 3, 3}, Case{2, 1, 2}}) {
        Status s;
        zvinc5::all_mstsol(simulation, 4, c.solutions, c.userSolutions, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(simulation.mstsol.extent(3), c.extent) << c.solutions << " " << c.userSolutions;
        zvinc5::dall_mstsol(simulation, s);
    }
    Status s;
    // The run's own count must be positive; a user's count of 3 does not make up for 0.
    zvinc5::all_mstsol(simulation, 4, 0, 3, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected NMSTSL");
}

// With memory sharing the approximate run (one solution) saves the array on its work file
// and the accurate run (the user's three) reads it back: both keep the room made for the
// user's solutions, so the file holds one layout whichever run wrote it.
TEST_F(SimulationArraysTest, SharedMultiStepSolutionsKeepOneLayoutAcrossTheComplementarityRuns)
{
    Status s;
    simulation.MSUBTO = 1;
    simulation.NSUBTO = 1;
    simulation.TBCOL = 4;
    zvinc5::allbnc(simulation, 4, s);
    share(kMSTSOL, "mstsol.wrk");
    zvinc5::all_mstsol(simulation, 1, 1, 3, s);
    int32_t count = 0;
    // Nothing has been saved yet, so the call passes false. Afterwards the array has its full four
    // components, although all_mstsol was asked for one, and room for the user's three solutions.
    zvinc5::yqarmstsol(sharing, simulation, false, count, false, 1, s);
    ASSERT_FALSE(s.failed()) << s.str();
    ASSERT_EQ(simulation.mstsol.extent(3), 3);
    for (int k = 1; k <= 3; ++k)
        for (int j = 1; j <= 2; ++j)
            for (int i = 1; i <= 4; ++i) simulation.mstsol(i, j, k) = static_cast<float>(100 * k + 10 * j + i);
    zvinc5::yqwdmstsol(sharing, simulation, 4, false, 1, s);
    ASSERT_FALSE(s.failed()) << s.str();

    Vec<float> work;
    work.allocate({4});
    zvinc5::readpartmstsol(sharing, simulation, 2, 1, 4, work, 1, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(work(4), 124.0f);

    // The save was told of one solution and this read of three. Solution 3 still comes back, 323
    // at (3, 2, 3), because the whole array is on the file.
    zvinc5::yqarmstsol(sharing, simulation, true, count, false, 3, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(simulation.mstsol(3, 2, 3), 323.0f);
    EXPECT_EQ(simulation.mstsol(4, 1, 1), 114.0f);
}

TEST_F(SimulationArraysTest, SimulationWorkGroupWithoutLevels)
{
    share(kSIMWK, "simwk.wrk");
    Status s;
    simulation.TBCOL = 3;
    simulation.TLVAL = 0;
    zvinc5::allbnc(simulation, 4, s);
    zvinc5::allmnc(closure, simulation, 5, s);
    zvinc5::alllva(simulation, 1, true, s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (int i = 1; i <= 4; ++i) {
        simulation.endsol(i) = static_cast<float>(i);
        closure.lhsmap(i) = 10 * i;
        // Entry 1 gets "b", so entry 2 holds the "c" expected below.
        closure.cpxnap(i) = TextView(std::string(1, static_cast<char>('a' + i)));
    }
    zvinc5::yqwdsimwk(sharing, simulation, closure, 4, true, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_FALSE(simulation.endsol.allocated());
    EXPECT_FALSE(closure.lhsmap.allocated());
    // The column pointers are not part of this group and stay in memory when the rest is freed.
    EXPECT_TRUE(closure.colptr.allocated());

    zvinc5::yqarsimwk(sharing, simulation, closure, 4, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // With TLVAL at 0 the levels array is a single entry.
    EXPECT_EQ(simulation.prelev.size(), 1);
    EXPECT_EQ(simulation.endsol(3), 3.0f);
    EXPECT_EQ(closure.lhsmap(4), 40);
    // Four columns were saved, but lhsmap comes back at the extent of 5 given to allmnc.
    EXPECT_EQ(closure.lhsmap.size(), 5);
    EXPECT_EQ(closure.cpxnap(2).str(), "c");

    // Saved again with four columns, so that asking for five has to fail: the file cannot supply
    // the fifth.
    zvinc5::yqwdsimwk(sharing, simulation, closure, 4, true, s);
    zvinc5::yqarsimwk(sharing, simulation, closure, 5, s);  // more columns than were saved
    EXPECT_EQ(s.trimmedStr(), "E-NHERE,TOTCOL problem");
}

TEST_F(SimulationArraysTest, MaxMeanGroupComesBackAtItsCount)
{
    share(kMV, "mv.wrk");
    Status s;
    zvinc5::allmv(simulation, 6, s);
    // NMVUSE decides how many entries are saved. The arrays are allocated for 6 but come back with
    // just the 2 in use, so new entries cannot be added up to the old extent.
    simulation.NMVUSE = 2;
    simulation.mvmaxp(2) = 5.5f;
    simulation.mvsint(2) = 7;
    simulation.mvxtpc(1) = "x";
    zvinc5::yqwdmv(sharing, simulation, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_FALSE(simulation.mvmaxp.allocated());
    zvinc5::yqarmv(sharing, simulation, true, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(simulation.mvmaxp.size(), 2);
    EXPECT_EQ(simulation.mvmaxp(2), 5.5f);
    EXPECT_EQ(simulation.mvsint(2), 7);
    EXPECT_EQ(simulation.mvxtpc(1).str(), "x");
}

}  // namespace simarrays_test
