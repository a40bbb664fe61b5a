// Block copies between a dense vector and a block of an array through subset maps: plain
// copies, single positions, maps composed in list order, offsets of shifted subsets, and
// the checks that come before any value moves.
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/executors/executors.h"
#include "support/terminal_capture.h"

namespace blocktransfer_test {

namespace {

// As a block start, kOnes begins at the first position in all seven dimensions. Positions in these
// calls count from 1, so a start of 0 would not mean the same.
const Dims7 kOnes{1, 1, 1, 1, 1, 1, 1};
const std::array<int32_t, 7> kNoMaps{};

// The view covers the vector's own storage, so values copied through it appear in the vector that
// the test compares. The vector must not be resized while the view is in use.
template <class T>
VecView<T> view(std::vector<T>& v)
{
    return vecView(v.data(), static_cast<int64_t>(v.size()));
}

// The map tables of a copy. ssmp holds position lists one after another, and counts says for each
// dimension how entries is read: a positive count takes that many zero-based starts of lists in
// ssmp, 0 means no map, and -1 takes the number of a subset whose offset stands in ssios. The
// one-element defaults serve copies without maps.
struct Maps {
    std::vector<int32_t> ssmp{0};
    std::vector<int32_t> entries{0};
    std::vector<int32_t> ssios{0};
    std::array<int32_t, 7> counts{};
};

// Copies with yqtrss; the status text is returned.
std::string copyReals(const char* act, std::vector<float>& vect, const Dims7& N, const Dims7& BD,
                      std::vector<float>& arr, const Dims7& BS, Maps& m, const char* name = "DWA")
{
    Status s;
    yqtrss(TextView(std::string_view(act)), static_cast<int32_t>(vect.size()), TextView(std::string_view(name)), view(vect), N, BD, view(arr), BS,
           {static_cast<int32_t>(m.ssmp.size()), view(m.ssmp), m.counts, static_cast<int32_t>(m.entries.size()),
            view(m.entries), static_cast<int32_t>(m.ssios.size()), view(m.ssios)}, s);
    return s.trimmedStr();
}

TEST(BlockCopy, WholeArraysAndBlocksMoveInStorageOrder)
{
    Maps none;
    std::vector<float> arr(24);
    // Each value equals its storage position: element (i, j, k) holds i + 2(j - 1) + 6(k - 1). So
    // (1, 3, 1) is 5 and (1, 3, 2) is 11, the first and third values expected in the slice.
    std::iota(arr.begin(), arr.end(), 1.0f);
    std::vector<float> vect(24, 0.0f);
    EXPECT_EQ(copyReals("f", vect, {2, 3, 4, 1, 1, 1, 1}, {2, 3, 4, 1, 1, 1, 1}, arr, kOnes, none), "");
    EXPECT_EQ(vect, arr);

    // The block (i, 3, k) of a 2 x 3 x 4 array: the element argument fixed at position 3.
    std::vector<float> slice(8, 0.0f);
    EXPECT_EQ(copyReals("f", slice, {2, 1, 4, 1, 1, 1, 1}, {2, 3, 4, 1, 1, 1, 1}, arr, {1, 3, 1, 1, 1, 1, 1}, none), "");
    EXPECT_EQ(slice, (std::vector<float>{5, 6, 11, 12, 17, 18, 23, 24}));

    std::vector<float> target(24, 0.0f);
    std::vector<float> values = {-1, -2, -3, -4, -5, -6, -7, -8};
    EXPECT_EQ(copyReals("t", values, {2, 1, 4, 1, 1, 1, 1}, {2, 3, 4, 1, 1, 1, 1}, target, {1, 3, 1, 1, 1, 1, 1}, none), "");
    // Index 4 is element (1, 3, 1) and index 23 is element (2, 3, 4), the two ends of the block.
    // Eight of the 24 values are set, which leaves 16 zeros.
    EXPECT_EQ(target[4], -1.0f);
    EXPECT_EQ(target[23], -8.0f);
    EXPECT_EQ(std::count(target.begin(), target.end(), 0.0f), 16);

    // An extent of 0 passes the checks and moves nothing.
    std::vector<float> empty(1, 7.0f);
    EXPECT_EQ(copyReals("t", empty, {0, 1, 1, 1, 1, 1, 1}, {2, 3, 4, 1, 1, 1, 1}, target, kOnes, none), "");
    // The block now starts at the first element, so a stray copy would have put the 7 here.
    EXPECT_EQ(target[0], 0.0f);
}

TEST(BlockCopy, ComposesTheMapsOfADimensionInListOrderAndAddsOffsets)
{
    // Subset A = {2, 3} of B, B = {1, 3, 5} of a set of 5: A's elements stand at 3 and 5.
    Maps m;
    // The lists {2, 3} and {1, 3, 5} start at 0 and 2. Vector position 1 goes to 2 by the first
    // list and then to 3 by the second; position 2 goes to 3 and then to 5. With the entries
    // reversed, the first value would land at position 2.
    m.ssmp = {2, 3, 1, 3, 5};
    m.entries = {0, 2};
    m.counts = {2, 0, 0, 0, 0, 0, 0};
    std::vector<float> arr(5, 0.0f);
    std::vector<float> vect = {10, 20};
    EXPECT_EQ(copyReals("t", vect, {2, 1, 1, 1, 1, 1, 1}, {5, 1, 1, 1, 1, 1, 1}, arr, kOnes, m), "");
    EXPECT_EQ(arr, (std::vector<float>{0, 0, 10, 0, 20}));

    // A shifted intertemporal subset: subset 2 lies 3 places along its set.
    Maps shifted;
    // Subset 2 has offset 3, so vector positions 1 and 2 read array positions 4 and 5.
    shifted.ssios = {0, 3};
    shifted.entries = {2};
    shifted.counts = {-1, 0, 0, 0, 0, 0, 0};
    std::vector<float> back(2, 0.0f);
    arr = {1, 2, 3, 4, 5};
    EXPECT_EQ(copyReals("f", back, {2, 1, 1, 1, 1, 1, 1}, {5, 1, 1, 1, 1, 1, 1}, arr, kOnes, shifted), "");
    EXPECT_EQ(back, (std::vector<float>{4, 5}));
}

TEST(BlockCopy, RefusesBeforeAnyValueMoves)
{
    TerminalCapture terminal;
    struct Case {
        const char* what;
        const char* act;
        int32_t vectorLength;
        Dims7 N, BS;
        const char* name;
        std::string status;
    };
    const Dims7 n2{2, 1, 1, 1, 1, 1, 1};
    // The block needs two values from an array of three. Start 3 would reach position 4; start 2
    // ends at 3 and fits, yet is refused with a status of its own. A short vector is reported
    // before a wrong direction letter, and for a copy out of the array the status also depends on
    // whether the name is "?".
    const Case cases[] = {
        {"vector too small, copied into", "t", 1, n2, kOnes, "DWA", "E-DSVECT problem"},
        {"vector too small, named", "f", 1, n2, kOnes, "DWA", "E-Parameter value problem"},
        {"vector too small, unnamed", "f", 1, n2, kOnes, "?", "E-DSVECT problem"},
        {"size before direction", "T", 1, n2, kOnes, "DWA", "E-DSVECT problem"},
        {"block past the extent", "t", 2, n2, {3, 1, 1, 1, 1, 1, 1}, "DWA", "E-BS,N,BD problem"},
        {"range not from the start", "t", 2, n2, {2, 1, 1, 1, 1, 1, 1}, "DWA", "E-BS,N problem"},
        {"capital direction", "F", 2, n2, kOnes, "DWA", "E-ACT problem"},
    };
    for (const Case& c : cases) {
        Maps none;
        std::vector<float> arr = {1, 2, 3};
        std::vector<float> vect(static_cast<std::size_t>(c.vectorLength), 9.0f);
        EXPECT_EQ(copyReals(c.act, vect, c.N, {3, 1, 1, 1, 1, 1, 1}, arr, c.BS, none, c.name), c.status) << c.what;
        EXPECT_EQ(arr, (std::vector<float>{1, 2, 3})) << c.what;
        EXPECT_EQ(vect, std::vector<float>(static_cast<std::size_t>(c.vectorLength), 9.0f)) << c.what;
    }
    EXPECT_NE(terminal.text().find("DWA"), std::string::npos);

    // A map that leads outside the array is refused, though the block itself fits.
    Maps outside;
    // The map sends the two vector positions to 1 and 4, and the array ends at 3. Position 1 is
    // valid, so the unchanged array below shows that the whole map is checked before the first
    // value is copied.
    outside.ssmp = {1, 4};
    outside.entries = {0};
    outside.counts = {1, 0, 0, 0, 0, 0, 0};
    std::vector<float> arr = {1, 2, 3};
    std::vector<float> vect = {7, 8};
    EXPECT_EQ(copyReals("t", vect, n2, {3, 1, 1, 1, 1, 1, 1}, arr, kOnes, outside), "E-Subset map outside the array");
    EXPECT_EQ(arr, (std::vector<float>{1, 2, 3}));
}

TEST(BlockCopy, IntegersMoveUnchangedThroughTheSameRules)
{
    std::vector<int32_t> arr = {1, 2, 3, 4, 5, 6};
    std::vector<int32_t> vect(3, 0);
    std::vector<int32_t> none{0};
    Status s;
    // Start 2 with size 1 in the first dimension and the full second one picks the second row of a
    // 2 x 3 array, at storage positions 2, 4 and 6.
    yqtiss("f", 3, "DIWA", view(vect), {1, 3, 1, 1, 1, 1, 1}, {2, 3, 1, 1, 1, 1, 1}, view(arr), {2, 1, 1, 1, 1, 1, 1},
           {1, view(none), kNoMaps, 1, view(none), 1, view(none)}, s);
    EXPECT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(vect, (std::vector<int32_t>{2, 4, 6}));
    TerminalCapture terminal;
    // The same status object is used again, so its text afterwards comes from this refused call.
    // The capture starts after the successful copy and holds the output of this call alone.
    yqtiss("x", 3, "DIWA", view(vect), {1, 3, 1, 1, 1, 1, 1}, {2, 3, 1, 1, 1, 1, 1}, view(arr), {2, 1, 1, 1, 1, 1, 1},
           {1, view(none), kNoMaps, 1, view(none), 1, view(none)}, s);
    EXPECT_EQ(s.trimmedStr(), "E-ACT problem");
    EXPECT_NE(terminal.text().find("YQTISS"), std::string::npos);
}

}  // namespace

}  // namespace blocktransfer_test
