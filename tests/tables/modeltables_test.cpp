// Allocation of the model tables: extents, the unset subset marks, the action letters and
// the refusal of a second allocation.
#include "tables/tables_fixture.h"

namespace modeltables_test {

// A request for no sets or elements still gives tables of one entry, and MMNST and MMEL report 1,
// not the 0 asked for.
TEST_F(TablesTest, SetAndElementTablesHaveAtLeastOneEntry)
{
    Status errmes;
    zvinc5::allst(modelTables, "p", 0, errmes);
    zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 0, errmes);
    zvinc5::allss(modelTables, "p", 0, errmes);
    ASSERT_FALSE(errmes.failed());
    EXPECT_EQ(modelTables.pass.layout.zvinc5.MMNST, 1);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.stnm.count(), 1);
    EXPECT_EQ(modelTables.pass.layout.zvinc3.MMEL, 1);
    // Subsets differ: the count stays 0 and ssltsn is empty, while ssmpst still gets one entry.
    EXPECT_EQ(modelTables.pass.layout.zvinc5.MMNSS, 0);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssltsn.extent(1), 0);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst.extent(1), 1);
}

// A fresh allocation fills ssios and ssmpst with the unset mark, so a subset not yet placed can be
// told from one at a real offset.
TEST_F(TablesTest, NewSubsetsHaveNoOffsetOrMapYet)
{
    Status errmes;
    zvinc5::allss(modelTables, "p", 3, errmes);
    ASSERT_FALSE(errmes.failed());
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(modelTables.pass.layout.zvinc5.ssios(i), kUnsetSubsetMark);
        EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(i), kUnsetSubsetMark);
    }
    // 'd' frees and allocates afresh, at the new extent.
    modelTables.pass.layout.zvinc5.ssltsn(1) = 7;
    zvinc5::allss(modelTables, "d", 5, errmes);
    ASSERT_FALSE(errmes.failed());
    EXPECT_EQ(modelTables.pass.layout.zvinc5.MMNSS, 5);
    // Entry 5 exists only at the new extent, so this also shows that the marks are set again after
    // a reallocation.
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssios(5), kUnsetSubsetMark);
}

TEST_F(TablesTest, ActionLettersAndRepeatedAllocationsAreRefused)
{
    Status errmes;
    zvinc5::allst(modelTables, "p", 4, errmes);
    ASSERT_FALSE(errmes.failed());
    // A valid letter on allocated tables would meet another error; the unknown letter is refused
    // before anything is freed or resized, as the unchanged extents show.
    zvinc5::allst(modelTables, "x", 9, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected ACTION");
    EXPECT_EQ(modelTables.pass.layout.zvinc5.MMNST, 4);  // the tables stay as they were
    EXPECT_EQ(modelTables.pass.layout.zvinc5.stnm.count(), 4);

    // The status keeps its error until cleared, so each refusal starts from an empty one.
    errmes.clear();
    zvinc5::allst(modelTables, "p", 4, errmes);  // already allocated
    EXPECT_EQ(errmes.trimmedStr(), "E-Insufficient memory");

    errmes.clear();
    zvcomp::yqalcp(modelTables.description.zvcomp, "d", 2, errmes);  // nothing to free
    EXPECT_EQ(errmes.trimmedStr(), "E-Deallocation error");

    errmes.clear();
    zvinc1::allcs(modelTables, 3, errmes);
    ASSERT_FALSE(errmes.failed());
    // Three coefficients give four entries here, one more than the count, and csdim has seven
    // dimensions per coefficient.
    EXPECT_EQ(modelTables.description.zvinc1.ucwkst.extent(1), 4);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.csdim.extent(2), 7);
    zvinc1::allcs(modelTables, 3, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Insufficient memory");

    errmes.clear();
    zvinc1::allrd(modelTables, -1, errmes);  // a negative extent is no allocation
    EXPECT_EQ(errmes.trimmedStr(), "E-Insufficient memory");
}

}  // namespace modeltables_test
