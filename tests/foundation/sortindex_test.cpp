/*
 * Checks zkqsort, which sorts floats in place and records the 1-based place each value came from,
 * and zkrank, which leaves its source alone and fills a sorted copy and the matching order. Small
 * cases compare against answers worked out by hand. Large inputs are checked by properties
 * instead: the values ascend, the index leads back to the original values, and each place occurs
 * once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "foundation/runflags.h"
#include "core/sortindex.h"
#include "foundation/utilities.h"

namespace sortindex_test {

namespace {

// The view refers to the vector's own storage, so the sort's writes land in the vector; it must
// not be resized while the view is in use.
template <class T>
VecView<T> view(std::vector<T>& v)
{
    return vecView(v.data(), static_cast<int64_t>(v.size()));
}

// The index is 1-based: {3, 1, 2} ascending gives {2, 3, 1}, since 1 stood at place 2, 2 at place
// 3 and 3 at place 1.
struct SortCase {
    std::vector<float> values;
    bool descending;
    std::vector<float> sorted;
    std::vector<int32_t> index;
};

TEST(SortWithIndex, SortsAndRecordsWhereEachValueCameFrom)
{
    for (const SortCase& c : {SortCase{{3, 1, 2}, false, {1, 2, 3}, {2, 3, 1}},
                              SortCase{{3, 1, 2}, true, {3, 2, 1}, {1, 3, 2}}, SortCase{{}, false, {}, {}},
                              SortCase{{4}, true, {4}, {1}},
                              // Six values go through the interchange sort alone.
                              SortCase{{6, 5, 4, 3, 2, 1}, false, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}},
                              // Seven are split around the middle value first.
                              SortCase{{7, 1, 6, 4, 2, 5, 3}, false, {1, 2, 3, 4, 5, 6, 7}, {2, 5, 7, 4, 6, 3, 1}}}) {
        std::vector<float> values = c.values;
        // No valid place is -1, so an entry the sort failed to write would show.
        std::vector<int32_t> index(values.size(), -1);
        zkqsort(static_cast<int32_t>(values.size()), c.descending, view(values), view(index));
        EXPECT_EQ(values, c.sorted);
        EXPECT_EQ(index, c.index);
    }
}

TEST(SortWithIndex, EqualValuesDescendInReverseOfTheirAscendingOrder)
{
    std::vector<float> up = {2, 1, 2, 1, 2, 1, 2, 1, 2};
    std::vector<float> down = up;
    std::vector<int32_t> upIndex(up.size()), downIndex(up.size());
    // Comparing whole index arrays, not just values, also covers the order among equal values,
    // which must be mirrored too.
    zkqsort(9, false, view(up), view(upIndex));
    zkqsort(9, true, view(down), view(downIndex));
    std::reverse(upIndex.begin(), upIndex.end());
    EXPECT_EQ(downIndex, upIndex);
}

TEST(SortWithIndex, LargeInputsAreAPermutationInOrder)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, 999);
    for (const int n : {1000, 50000}) {
        std::vector<float> values(static_cast<std::size_t>(n));
        for (float& v : values) v = static_cast<float>(pick(random));
        // Long runs of equal and of sorted values as well as random ones.
        std::fill(values.begin(), values.begin() + n / 4, 7.0f);
        // For n = 1000 the first 250 values are 7, the middle 500 stay random and the last 250
        // climb from 0 to 249.
        std::iota(values.end() - n / 4, values.end(), 0.0f);
        const std::vector<float> original = values;
        std::vector<int32_t> index(values.size());
        zkqsort(n, false, view(values), view(index));
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        for (int k = 0; k < n; ++k) ASSERT_EQ(values[k], original[index[k] - 1]);
        // The loop above would accept one source place used twice for equal values; sorting the
        // index to exactly 1..n rules that out.
        std::vector<int32_t> seen = index;
        std::sort(seen.begin(), seen.end());
        for (int k = 0; k < n; ++k) ASSERT_EQ(seen[k], k + 1);
    }
}

TEST(Rank, LeavesTheSourceAndFillsSortedCopyAndOrder)
{
    std::vector<float> source = {0.5f, -2.0f, 9.0f, 0.0f};
    std::vector<float> sorted(4);
    std::vector<int32_t> order(4);
    Status errmes;
    zkrank(4, true, view(source), view(sorted), view(order), errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(source, (std::vector<float>{0.5f, -2.0f, 9.0f, 0.0f}));
    EXPECT_EQ(sorted, (std::vector<float>{9.0f, 0.5f, 0.0f, -2.0f}));
    // Descending, 9.0 came from place 3, 0.5 from 1, 0.0 from 4 and -2.0 from 2.
    EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 4, 2}));
}

TEST(Rank, CountBeyondTheArraysIsRefused)
{
    zkrun.reset();  // the failed check writes its message through the run flags' log setting
    zkruni.reset();
    std::vector<float> source = {1, 2};
    std::vector<float> sorted(3);
    std::vector<int32_t> order(3);
    Status errmes;
    // The count 3 fits both outputs but not the source, which holds 2.
    zkrank(3, false, view(source), view(sorted), view(order), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 1  POSITION: 110");
}

}  // namespace

}  // namespace sortindex_test
