// The runs of a block of a seven-dimensional array: together they must name every element
// of the block once, in column-major order, at the position the declared extents give it,
// and runs that follow one another in the array come as one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harray/blocks7.h"

namespace blocks7_test {

namespace {

struct RunCase {
    std::string what;
    Dims7 declared;
    Dims7 start;
    Dims7 first;
    Dims7 last;
    int runs;  // after runs that follow one another are joined
};

// The positions of the block's elements, enumerated element by element in column-major
// order from the declared extents alone.
std::vector<int64_t> positionsOneByOne(const RunCase& c)
{
    std::vector<int64_t> positions;
    for (int32_t i7 = c.first[6]; i7 <= c.last[6]; ++i7)
        for (int32_t i6 = c.first[5]; i6 <= c.last[5]; ++i6)
            for (int32_t i5 = c.first[4]; i5 <= c.last[4]; ++i5)
                for (int32_t i4 = c.first[3]; i4 <= c.last[3]; ++i4)
                    for (int32_t i3 = c.first[2]; i3 <= c.last[2]; ++i3)
                        for (int32_t i2 = c.first[1]; i2 <= c.last[1]; ++i2)
                            for (int32_t i1 = c.first[0]; i1 <= c.last[0]; ++i1) {
                                const int32_t index[7] = {i1, i2, i3, i4, i5, i6, i7};
                                int64_t position = 0;
                                int64_t stride = 1;
                                for (int k = 0; k < 7; ++k) {
                                    position += (c.start[k] + index[k] - 2) * stride;
                                    stride *= c.declared[k];
                                }
                                positions.push_back(position);
                            }
    return positions;
}

TEST(BlockRuns, CoverTheBlockInOrderAndJoinWhatFollowsOn)
{
    const Dims7 ones{1, 1, 1, 1, 1, 1, 1};
    const std::vector<RunCase> cases = {
        {"whole array", {3, 4, 2, 1, 1, 1, 1}, ones, ones, {3, 4, 2, 1, 1, 1, 1}, 1},
        {"whole columns of part of dimension 2", {3, 4, 2, 1, 1, 1, 1}, ones, ones, {3, 2, 2, 1, 1, 1, 1}, 2},
        {"part of every column", {5, 3, 2, 1, 1, 1, 1}, ones, {2, 1, 1, 1, 1, 1, 1}, {4, 3, 2, 1, 1, 1, 1}, 6},
        {"placed from index 2 in a larger array", {5, 4, 3, 1, 1, 1, 1}, {2, 2, 2, 1, 1, 1, 1}, ones,
         {4, 3, 2, 1, 1, 1, 1}, 6},
        {"only dimension 7 beyond 1", {2, 1, 1, 1, 1, 1, 5}, ones, {1, 1, 1, 1, 1, 1, 2}, {2, 1, 1, 1, 1, 1, 4}, 1},
        {"a gap in dimension 6 only", {2, 1, 1, 1, 1, 3, 2}, ones, {1, 1, 1, 1, 1, 2, 1}, {2, 1, 1, 1, 1, 3, 2}, 2},
        {"extents 2 in every dimension, last half of each", {2, 2, 2, 2, 2, 2, 2}, ones, {2, 2, 2, 2, 2, 2, 2},
         {2, 2, 2, 2, 2, 2, 2}, 1},
        {"all seven dimensions partly", {3, 3, 3, 2, 2, 2, 2}, ones, {1, 2, 1, 1, 2, 1, 1}, {3, 3, 2, 2, 2, 2, 2}, 16},
        {"empty block", {3, 0, 1, 1, 1, 1, 1}, ones, ones, {3, 0, 1, 1, 1, 1, 1}, 0},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int64_t> positions;
        int runs = 0;
        int64_t previousEnd = -1;
        blocks7::forEachRun(c.declared, c.start, c.first, c.last, [&](int64_t offset, int64_t n) {
            ++runs;
            EXPECT_GT(n, 0);
            EXPECT_NE(offset, previousEnd) << "a run that follows on was not joined";
            for (int64_t i = 0; i < n; ++i) positions.push_back(offset + i);
            previousEnd = offset + n;
        });
        EXPECT_EQ(positions, positionsOneByOne(c));
        EXPECT_EQ(runs, c.runs);
    }
}

}  // namespace

}  // namespace blocks7_test
