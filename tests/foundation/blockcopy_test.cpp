/*
 * Checks the copying of blocks between arrays of up to seven dimensions, stored with the first
 * index running fastest. zkeqar takes a block as 1-based starts and counts, while zkeqr1, zkeqi7
 * and zkeqr7 copy from the first element on. Sources are nonzero and targets start at zero, so a
 * stray or missing copy shows. Refused calls are judged by their status, which also tells which
 * check failed.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "foundation/compnames.h"
#include "foundation/runflags.h"

namespace blockcopy_test {

namespace {

class BlockCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        zkrun.reset();
        zkruni.reset();
    }
};

TEST_F(BlockCopy, CopiesExactlyTheBlock)
{
    // A 3 x 4 x 2 array; the block rows 2..3, columns 2..4, layer 2.
    const Dims7 d = {3, 4, 2, 1, 1, 1, 1};
    std::vector<float> source(24);
    // The values 1 to 24 are distinct, so an element copied to the wrong place shows as well as a
    // missing one.
    std::iota(source.begin(), source.end(), 1.0f);
    std::vector<float> target(24, 0.0f);
    Status errmes;
    zkeqar(d, source.data(), target.data(), {2, 2, 2, 1, 1, 1, 1}, {2, 3, 1, 1, 1, 1, 1}, errmes);
    EXPECT_FALSE(errmes.failed());
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 3; ++i) {
                // Turns 1-based indices into an offset: (2,2,2) gives 1 + 3 + 12 = 16, where the
                // source holds 17.
                const std::size_t at = static_cast<std::size_t>((i - 1) + 3 * (j - 1) + 12 * (k - 1));
                const bool inBlock = i >= 2 && j >= 2 && k == 2;
                EXPECT_EQ(target[at], inBlock ? source[at] : 0.0f) << i << "," << j << "," << k;
            }
}

TEST_F(BlockCopy, WholeArraysOfEveryRank)
{
    const Dims7 d = {2, 1, 3, 1, 2, 1, 2};
    std::vector<int32_t> source(24);
    std::iota(source.begin(), source.end(), 100);
    std::vector<int32_t> target(24, 0);
    Status errmes;
    zkeqi7(d, source.data(), target.data(), errmes);
    EXPECT_EQ(target, source);

    std::vector<float> values = {1.5f, -2.0f, 3.25f, 9.0f};
    std::vector<float> copy(4, 0.0f);
    // A count of 3 on four elements must leave the fourth at zero.
    zkeqr1(3, values.data(), copy.data(), errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(copy, (std::vector<float>{1.5f, -2.0f, 3.25f, 0.0f}));
}

// In the positions the hundreds tell the check (1 start, 2 count, 3 last index) and the tens the
// dimension. Start 3 with count 2 ends at 3 + 2 - 1 = 4, past the extent of 3, hence 310; a start
// of 0 in dimension seven gives 170.
TEST_F(BlockCopy, ChecksEachStartCountAndLastIndexInOrder)
{
    struct Case {
        Dims7 starts, counts;
        std::string status;
    };
    const Dims7 d = {3, 3, 1, 1, 1, 1, 1};
    for (const Case& c : {Case{{0, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, "E--TYPE: 1  POSITION: 110"},
                          Case{{1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1}, "E--TYPE: 1  POSITION: 170"},
                          Case{{1, 1, 1, 1, 1, 1, 1}, {1, -1, 1, 1, 1, 1, 1}, "E--TYPE: 1  POSITION: 220"},
                          Case{{3, 1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1}, "E--TYPE: 1  POSITION: 310"},
                          Case{{2, 2, 1, 1, 1, 1, 1}, {1, 3, 1, 1, 1, 1, 1}, "E--TYPE: 1  POSITION: 320"}}) {
        std::vector<float> source(9, 1.0f), target(9, 0.0f);
        Status errmes;
        zkeqar(d, source.data(), target.data(), c.starts, c.counts, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        EXPECT_EQ(target, std::vector<float>(9, 0.0f));
    }
}

TEST_F(BlockCopy, ZeroCountCopiesNothingAndAFailedStatusStopsTheCopy)
{
    std::vector<float> source(9, 1.0f), target(9, 0.0f);
    Status errmes;
    // One zero count empties the whole block, although the first dimension asks for three rows,
    // and it is no error.
    zkeqar({3, 3, 1, 1, 1, 1, 1}, source.data(), target.data(), {1, 1, 1, 1, 1, 1, 1}, {3, 0, 1, 1, 1, 1, 1}, errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(target, std::vector<float>(9, 0.0f));

    Status earlier;
    earlier.set("E-Earlier fault");
    zkeqr7({3, 3, 1, 1, 1, 1, 1}, source.data(), target.data(), earlier);
    EXPECT_EQ(earlier.trimmedStr(), "E-Earlier fault");
    EXPECT_EQ(target, std::vector<float>(9, 0.0f));

    Status negative;
    // A whole-array copy checks its extents as counts, so -1 in dimension two gives the same 220
    // as in the table above.
    zkeqr7({3, -1, 1, 1, 1, 1, 1}, source.data(), target.data(), negative);
    EXPECT_EQ(negative.trimmedStr(), "E--TYPE: 1  POSITION: 220");
}

}  // namespace

}  // namespace blockcopy_test
