/*
 * Checks the searches, the sum and the position map that work on lists counted from 1. The vectors
 * in each test own the values, and the routines reach them through views, so what cntpos writes is
 * read back from the vector itself. Results are mostly preset to wrong values, which shows that a
 * routine sets them also when it finds nothing or refuses its input. The searches and the sum
 * report through a status and need fresh run flags, while cntpos has no status and runs without
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/runflags.h"
#include "foundation/utilities.h"

namespace lists_test {

namespace {

// Failed checks write their messages through the run flags' log setting.
struct FreshRunFlags : ::testing::Test {
    // The flags are global, so a setting left by an earlier test in the same process would
    // otherwise still hold here.
    void SetUp() override
    {
        zkrun.reset();
        zkruni.reset();
    }
};
using IntegerSearch = FreshRunFlags;
using NameSearch = FreshRunFlags;
using IntegerSum = FreshRunFlags;

// The view shares the vector's storage. The vector must outlive it and must not grow while it is
// in use.
VecView<int32_t> view(std::vector<int32_t>& v) { return vecView(v.data(), static_cast<int64_t>(v.size())); }

// Each item is padded with blanks to the common length, so "" becomes a blank entry that a search
// for blanks can find.
TextArray names(int len, const std::vector<std::string>& items)
{
    TextArray list(len, static_cast<int>(items.size()));
    for (int i = 1; i <= list.count(); ++i) list(i) = items[static_cast<std::size_t>(i - 1)];
    return list;
}

TEST_F(IntegerSearch, FindsTheFirstPositionInTheRange)
{
    std::vector<int32_t> a = {5, 7, 5, 9};
    struct Case {
        int32_t value, start, count;
        bool found;
        int32_t position;
    };
    // The range is a start and a count, and the position found is counted from the start of the
    // array: 5 sought from 2 over 3 entries is at 3. A count of zero or less is an empty range,
    // not an error.
    for (const Case& c : {Case{5, 1, 4, true, 1}, Case{5, 2, 3, true, 3}, Case{9, 1, 3, false, 0},
                          Case{7, 1, 0, false, 0}, Case{7, 3, -2, false, 0}}) {
        Status errmes;
        bool found = !c.found;
        int32_t position = -1;
        iarfd(c.value, 4, view(a), c.start, c.count, found, position, errmes);
        EXPECT_FALSE(errmes.failed());
        EXPECT_EQ(found, c.found) << c.value << " from " << c.start;
        EXPECT_EQ(position, c.position) << c.value << " from " << c.start;
    }
}

TEST_F(IntegerSearch, RangeOutsideTheArrayIsAnError)
{
    std::vector<int32_t> a = {1, 2, 3};
    // Start 2 with 3 entries would end at 4, beyond the array's 3. The value sought is in the
    // array, yet a refused range gives not found and position 0.
    for (const auto& [start, status] : {std::pair{2, "E-END too large"}, std::pair{0, "E-START too small"}}) {
        Status errmes;
        bool found = true;
        int32_t position = 9;
        iarfd(3, 3, view(a), start, 3, found, position, errmes);
        EXPECT_EQ(errmes.trimmedStr(), status);
        EXPECT_FALSE(found);
        EXPECT_EQ(position, 0);
    }
}

TEST_F(NameSearch, IgnoresCaseAndTrailingBlanks)
{
    const TextArray list = names(8, {"", "Alpha", "beta", "ALPHA", "alphabet"});
    struct Case {
        std::string name;
        int32_t start, count, position;
    };
    // The whole name must match, so "alph" does not find "Alpha". "alphabetical" is longer than
    // the entries' 8 characters and is not cut to fit, or it would match "alphabet" at 5.
    for (const Case& c : {Case{"alpha", 1, 5, 2}, Case{"ALPHA   ", 3, 3, 4}, Case{"BETA", 1, 5, 3},
                          Case{"alph", 1, 5, 0}, Case{"    ", 1, 5, 1}, Case{"alphabetical", 1, 5, 0},
                          Case{"beta", 1, 0, 0}}) {
        Status errmes;
        bool found = false;
        int32_t position = -1;
        gicfd(c.name, 5, list, c.start, c.count, found, position, errmes);
        EXPECT_FALSE(errmes.failed()) << c.name;
        EXPECT_EQ(position, c.position) << c.name;
        EXPECT_EQ(found, c.position != 0) << c.name;
    }
}

TEST_F(NameSearch, ChecksTheRangeAndTheNameLength)
{
    const TextArray list = names(4, {"a", "b", "c"});
    struct Case {
        std::string name;
        int32_t start, count;
        std::string status;
    };
    for (const Case& c : {Case{"a", 0, 2, "E--TYPE: 1  POSITION: 110"}, Case{"a", 2, 3, "E--TYPE: 1  POSITION: 120"},
                          Case{std::string(201, 'x'), 1, 3, "E-Parameter value problem"}}) {
        Status errmes;
        bool found = true;
        int32_t position = 7;
        gicfd(c.name, 3, list, c.start, c.count, found, position, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.start;
        EXPECT_FALSE(found);
    }
}

TEST_F(IntegerSum, SumsTheFirstNAndRefusesBadCounts)
{
    std::vector<int32_t> a = {3, 4, 5};
    // A first argument of 0 sets no upper limit, as counts of 2 and 3 pass with it. With 3, as
    // below, a count of 4 is refused.
    for (const auto& [n, total] : {std::pair{0, 0}, std::pair{2, 7}, std::pair{3, 12}}) {
        Status errmes;
        int32_t sum = -1;
        inttot(0, n, view(a), sum, errmes);
        EXPECT_FALSE(errmes.failed());
        EXPECT_EQ(sum, total);
    }
    for (const auto& [n, status] : {std::pair{-1, "E--TYPE: 1  POSITION: 110"}, std::pair{4, "E--TYPE: 1  POSITION: 120"}}) {
        Status errmes;
        int32_t sum = -1;
        inttot(3, n, view(a), sum, errmes);
        EXPECT_EQ(errmes.trimmedStr(), status);
    }
    // The total, 2147483648, is one more than an int32_t holds, and must give an error, not a
    // wrapped sum.
    std::vector<int32_t> big = {INT32_MAX, 1};
    Status errmes;
    int32_t sum = 0;
    inttot(2, 2, view(big), sum, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Total too large");
}

TEST(PositionMap, IdentityPartialListOrNothing)
{
    std::vector<int32_t> list = {9, 4, 2, 8};
    // All components listed: the identity, the pointer stays.
    std::vector<int32_t> map(4, -1);
    int32_t pointer = 1;
    // The identity is written without reading the list, which is why the pointer does not move.
    cntpos(4, 4, 0, 0, view(list), pointer, view(map));
    EXPECT_EQ(map, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(pointer, 1);
    // Two of four listed after the pointer: components 4 and 2 get 1 and 2.
    cntpos(4, 2, 0, 0, view(list), pointer, view(map));
    // The pointer names the last entry used: from 1, entries 2 and 3 are read and it ends at 3.
    // Components not listed, here 1 and 3, are set to 0.
    EXPECT_EQ(map, (std::vector<int32_t>{0, 2, 0, 1}));
    EXPECT_EQ(pointer, 3);
    // More listed than there are components: nothing changes.
    cntpos(2, 3, 0, 0, view(list), pointer, view(map));
    EXPECT_EQ(map, (std::vector<int32_t>{0, 2, 0, 1}));
    EXPECT_EQ(pointer, 3);
}

TEST(PositionMap, ListEntriesOutsideTheMapAreNotWritten)
{
    std::vector<int32_t> list = {7, 0, 2};
    std::vector<int32_t> map(3, -1);
    map.push_back(-5);  // a guard beyond the map's three entries
    int32_t pointer = 0;
    // Entries 7 and 0 fall outside 1 to 3 and are passed over, but the pointer still moves by 2.
    // The third entry lies beyond the count, so component 2 stays 0.
    cntpos(3, 2, 0, 0, view(list), pointer, vecView(map.data(), 3));
    EXPECT_EQ(map, (std::vector<int32_t>{0, 0, 0, -5}));
    EXPECT_EQ(pointer, 2);
}

}  // namespace

}  // namespace lists_test
