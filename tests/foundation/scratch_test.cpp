/*
 * Exercises the routines that allocate and free the shared scratch arrays, the summary lines kept
 * in a record, and the hash table and name list of zkdup1. Each routine reports through a Status,
 * and the tests compare its text exactly. The arrays live outside the tests, so the order of calls
 * matters: a second plain allocation with no release between is an error. Some tests end with
 * arrays still allocated and so rely on the fresh start of the next one.
 */
#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "foundation/scratch.h"

namespace scratch_test {

namespace {

// Each test starts with the run flags and every scratch array as a fresh program has them
// (the test programs' common start, support/freshstate.h).
class ScratchArrays : public ::testing::Test {};

TEST_F(ScratchArrays, AllocateWithTheSizeWordAndFreeAgain)
{
    Status errmes;
    zkrwk::zkarw(0, errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(zkrwk::size, 0);
    EXPECT_EQ(zkrwk::rwork.size(), 0);
    zkrwk::zkdrw(errmes);
    EXPECT_FALSE(errmes.failed());

    // Different sizes, 5 and 2, would show one routine writing the other's size word.
    zkiwk::zkaiw(5, errmes);
    zkcwk::zkacw(2, errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(zkiwk::size, 5);
    EXPECT_EQ(zkiwk::iwork.size(), 5);
    EXPECT_EQ(zkcwk::size, 2);
    ASSERT_EQ(zkcwk::cwork.count(), 2);
    EXPECT_EQ(zkcwk::cwork.len(), 1024);
    EXPECT_TRUE(isBlank(zkcwk::cwork(2)));
    zkiwk::zkdiw(errmes);
    zkcwk::zkdcw(errmes);
    EXPECT_FALSE(errmes.failed());
}

TEST_F(ScratchArrays, SecondAllocationOrReleaseOfNothingFails)
{
    Status errmes;
    zkiwk::zkaiw(3, errmes);
    zkiwk::zkaiw(4, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Insufficient memory");
    EXPECT_EQ(zkiwk::size, 4);  // the size word takes the request even when it fails

    // A new Status for each release keeps the earlier memory error from passing as the result of
    // the release.
    Status release;
    zkcwk::zkdcw(release);
    EXPECT_EQ(release.trimmedStr(), "E-Deallocation error");
    Status real;
    zkrwk::zkdrw(real);
    EXPECT_EQ(real.trimmedStr(), "E-Deallocation error");
}

TEST_F(ScratchArrays, SummaryLinesOfOneKindLeaveTheOtherAlone)
{
    ZkaccsumRecord summary;
    summary.VarAccSumLines = 4;
    summary.VarAccSumType = '1';
    summary.DataAccSumLines = 7;
    summary.DataAccSumType = 'o';
    Status errmes;
    // The call makes room for 3 blank lines but sets DataAccSumLines to 0, so the room is read
    // from count() and not from that word.
    zkaccsum::yqacsall(summary, "d", 3, errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(summary.DataAccSumLines, 0);
    EXPECT_EQ(summary.DataAccSumType, ' ');
    ASSERT_EQ(summary.DataAccSumStrings.count(), 3);
    EXPECT_EQ(summary.DataAccSumStrings.len(), 132);
    EXPECT_TRUE(isBlank(summary.DataAccSumStrings(3)));
    EXPECT_EQ(summary.VarAccSumLines, 4);
    EXPECT_EQ(summary.VarAccSumType, '1');
    EXPECT_FALSE(summary.VarAccSumAllocated);

    // A second call replaces the lines.
    summary.DataAccSumStrings(1) = "old line";
    zkaccsum::yqacsall(summary, "d", 5, errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(summary.DataAccSumStrings.count(), 5);
    EXPECT_TRUE(isBlank(summary.DataAccSumStrings(1)));

    zkaccsum::yqacsall(summary, "x", 1, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected SumType");
}

TEST_F(ScratchArrays, HashTableHasAtLeastOneEmptySlot)
{
    Status errmes;
    // A request for 0 is raised to 1, and the single slot holds -1.
    zkdup1::allhst("p", 0, errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(zkdup1::HashTableSize, 1);
    ASSERT_EQ(zkdup1::HashTable.size(), 1);
    EXPECT_EQ(zkdup1::HashTable(1), -1);

    // "p" refuses while the table of the call above exists; "d" below replaces that table and
    // takes the new size.
    zkdup1::allhst("p", 4, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Insufficient memory");
    Status again;
    zkdup1::allhst("d", 4, again);
    EXPECT_FALSE(again.failed());
    EXPECT_EQ(zkdup1::HashTable.size(), 4);
    zkdup1::allhst("q", 4, again);
    EXPECT_EQ(again.trimmedStr(), "E-Unexpected ACTION");

    Status release;
    zkdup1::dallhst(release);
    zkdup1::dallhst(release);  // nothing left to free: no error
    EXPECT_FALSE(release.failed());
    EXPECT_FALSE(zkdup1::HashTable.allocated());
}

TEST_F(ScratchArrays, NameListGrowsKeepingItsEntries)
{
    Status errmes;
    // "p" makes the first list; "d" then resizes it from 2 to 3, carrying both entries over and
    // blanking the third.
    zkdup1::alldup1("p", 2, errmes);
    zkdup1::DupTestStrings(1) = "first";
    zkdup1::DupTestStrings(2) = "second";
    zkdup1::alldup1("d", 3, errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(zkdup1::DupTestStringsSize, 3);
    ASSERT_EQ(zkdup1::DupTestStrings.count(), 3);
    EXPECT_EQ(zkdup1::DupTestStrings(2).trimmedStr(), "second");
    EXPECT_TRUE(isBlank(zkdup1::DupTestStrings(3)));

    zkdup1::alldup1("d", 1, errmes);  // shorter than the entries held
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 1  POSITION: 110");
    // The refused request leaves the list as it was, so entry 2 can still be read.
    EXPECT_EQ(zkdup1::DupTestStrings(2).trimmedStr(), "second");

    Status end;
    zkdup1::zkedp1(end);
    EXPECT_FALSE(end.failed());
    EXPECT_FALSE(zkdup1::DupTestStringsAllocated);
}

}  // namespace

}  // namespace scratch_test
