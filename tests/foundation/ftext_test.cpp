#include <algorithm>

#include <gtest/gtest.h>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/recordbytes.h"
#include "core/status.h"

namespace ftext_test {

TEST(FixedText, AssignmentPadsWithBlanksOrCuts)
{
    FText<6> name = "ZKTO";
    EXPECT_EQ(name.str(), "ZKTO  ");
    name = "ABCDEFGHIJ";
    EXPECT_EQ(name.str(), "ABCDEF");
    EXPECT_EQ(name.sub(2, 3).str(), "BC");
}

TEST(FixedText, ComparisonPadsTheShorterTextWithBlanks)
{
    EXPECT_TRUE(sameText("keep", "keep    "));
    EXPECT_FALSE(sameText("keep", "Keep"));
    EXPECT_TRUE(sameTextIgnoringCase("keep", "KEEP  "));
    EXPECT_EQ(trimmedLength("   "), 0);
    EXPECT_EQ(trimmedLength(" a  "), 2);
}

TEST(FixedText, StatusTellsErrorsFromWarnings)
{
    Status s;
    EXPECT_TRUE(s.ok());
    s.set("W-Warning in TSTEQC");
    EXPECT_TRUE(s.warned());
    s.set("E-Read error");
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.trimmedStr(), "E-Read error");
    EXPECT_EQ(s.len(), 70);
}

TEST(FixedText, TextArrayIsOneContiguousBuffer)
{
    TextArray a(3, 2);
    a(1) = "ab";
    a(2) = "xyz";
    EXPECT_EQ(std::string(a.data(), 6), "ab xyz");
}

TEST(Arrays, AreOneBasedAndColumnMajor)
{
    Array<int32_t, 2> m;
    ASSERT_EQ(m.allocate({2, 3}), 0);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 2; ++i) m(i, j) = 10 * i + j;
    EXPECT_EQ(m.flat(1), 11);
    EXPECT_EQ(m.flat(2), 21);
    EXPECT_EQ(m.flat(3), 12);
    Array<float, 1> v;
    ASSERT_EQ(v.allocate({0}, {3}, 2.5f), 0);
    EXPECT_EQ(v.lbound(1), 0);
    EXPECT_EQ(v.ubound(1), 2);
    EXPECT_EQ(v(0), 2.5f);
}

// A resize keeps the values it can and zeroes what is new, also where a shrink has just
// given values back (those must not come back); a copy owns its own values. Sizes within
// the allocator's heap, from there to a block of its own and back, and within such blocks.
TEST(Arrays, ResizeKeepsValuesAndZeroesTheNewOnes)
{
    struct Case {
        int64_t grown, shrunk;
    };
    for (const Case c : {Case{1000, 2}, Case{300000, 2}, Case{600000, 300001}}) {
        SCOPED_TRACE(c.grown);
        Vec<int32_t> v;
        ASSERT_EQ(v.allocate({2}, 7), 0);
        ASSERT_EQ(v.resize(c.grown), 0);
        EXPECT_EQ(v.size(), c.grown);
        EXPECT_EQ(v(2), 7);
        EXPECT_EQ(std::count(v.begin() + 2, v.end(), 0), c.grown - 2);
        std::fill(v.begin() + 2, v.end(), 9);
        ASSERT_EQ(v.resize(c.shrunk), 0);
        ASSERT_EQ(v.resize(c.grown), 0);
        EXPECT_EQ(v(2), 7);
        EXPECT_EQ(v(c.shrunk), c.shrunk > 2 ? 9 : 7);
        EXPECT_EQ(std::count(v.begin() + c.shrunk, v.end(), 0), c.grown - c.shrunk);
        const Vec<int32_t> copy = v;
        v(1) = 5;
        EXPECT_EQ(copy(1), 7);
        EXPECT_EQ(copy.size(), c.grown);
        EXPECT_NE(v.resize(INT64_MAX), 0);
        EXPECT_EQ(v.size(), c.grown);
        EXPECT_EQ(v(1), 5);
    }
}

TEST(Arrays, AFailedAllocationIsAStatusNotACrash)
{
    Array<float, 2> huge;
    EXPECT_NE(huge.allocate({int64_t(1) << 40, int64_t(1) << 30}), 0);
    EXPECT_FALSE(huge.allocated());
}

#ifdef VASK_BOUNDS_CHECKS
// The tests' build and the sanitizer build keep the bounds checks of the 1-based arrays and
// texts on, whatever NDEBUG says: an index out of bounds stops the program with the check.
TEST(Arrays, AnIndexOutOfBoundsStopsABuildWithBoundsChecks)
{
    Array<int32_t, 2> m;
    ASSERT_EQ(m.allocate({2, 3}), 0);
    TextArray t(4, 2);
    EXPECT_DEATH(m(3, 1) = 0, "index out of bounds");
    EXPECT_DEATH(m(1, 0) = 0, "index out of bounds");
    EXPECT_DEATH(m.flat(7) = 0, "index out of bounds");
    EXPECT_DEATH(t(3) = "x", "index out of bounds");
    m(2, 3) = 1;
    t(2) = "x";
    EXPECT_EQ(m.flat(6), 1);
}
#endif

TEST(Records, EncodeLittleEndianAndDetectOverrun)
{
    RecordWriter w;
    w.int32(258).real(1.0f).chars("AB");
    const std::vector<unsigned char> expected = {2, 1, 0, 0, 0, 0, 0x80, 0x3f, 'A', 'B'};
    EXPECT_EQ(w.data(), expected);
    RecordReader r(w.data());
    EXPECT_EQ(r.int32(), 258);
    EXPECT_EQ(r.real(), 1.0f);
    FText<2> t;
    r.chars(t);
    EXPECT_EQ(t.str(), "AB");
    EXPECT_TRUE(r.complete());
    r.int32();
    EXPECT_TRUE(r.overrun());
}

// Runs of values: each decoded from its own four bytes, the position moved past the run,
// and a run longer than what is left read as zeros with the overrun set.
TEST(Records, RunsOfValuesDecodeInPlaceAndStopAtTheEnd)
{
    const std::vector<unsigned char> bytes = {0xff, 0xff, 0xff, 0xff, 2, 1, 0, 0,    0, 0, 0x80, 0x3f,
                                              0,    0,    0xc0, 0xbf, 7, 0, 0, 0x80, 9, 9, 9,    9};
    RecordReader r(bytes);
    int32_t ints[2] = {5, 5};
    r.int32s(ints, 2);
    EXPECT_EQ(ints[0], -1);
    EXPECT_EQ(ints[1], 258);
    float reals[2] = {5, 5};
    r.reals(reals, 2);
    EXPECT_EQ(reals[0], 1.0f);
    EXPECT_EQ(reals[1], -1.5f);
    EXPECT_EQ(r.position(), 16u);
    EXPECT_EQ(r.int32(), INT32_MIN + 7);
    int32_t past[2] = {5, 5};
    r.int32s(past, 2);
    EXPECT_TRUE(r.overrun());
    EXPECT_EQ(past[0], 0);
    EXPECT_EQ(past[1], 0);
    float none[1] = {5};
    r.reals(none, 1);
    EXPECT_EQ(none[0], 0.0f);
}

}  // namespace ftext_test
