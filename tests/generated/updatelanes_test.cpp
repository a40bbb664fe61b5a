// The lanes the margin updates form their sums in: every lane's result is the scalar
// result bit for bit, on values at the edges of single precision, and a group past the
// end of its set repeats the set's last element.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "generated/edgevalues.h"
#include "generated/updates/lanes.h"

namespace updatelanes_test {

namespace {

using namespace generated::updates;

// The same bits, or both NaN: where two NaNs meet, the one an operation passes on depends
// on its operands' order, which the compiler may swap in any build (an addition or a
// product is commutative for every other value).
bool sameBitsOrNaN(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }


// acc <- F(D(acc) - (a x b) x c) and the other shapes of a sum's step (a scalar operand on
// either side of each operation), in W lanes and one value at a time, over every choice of
// edge values in the lanes.
template <int W>
void expectEveryLaneScalar()
{
    const std::size_t n = kEdges.size();
    for (std::size_t k = 0; k < n * n * n; ++k) {
        float acc[W], a[W];
        FloatLanes<W> accL;
        typename DoubleLanes<W>::Vector aV;
        for (int l = 0; l < W; ++l) {
            acc[l] = kEdges[(k + static_cast<std::size_t>(l) * 5) % n];
            a[l] = kEdges[(k / n + static_cast<std::size_t>(l) * 3) % n];
            accL.v[l] = acc[l];
            aV[l] = D(a[l]);
        }
        const double b = D(kEdges[k / (n * n)]), c = D(kEdges[(k + 7) % n]);
        const DoubleLanes<W> aL(aV);
        const FloatLanes<W> step = F(D(accL) - (aL * b) * c);
        const FloatLanes<W> mixed = F((-(aL / 3.0) + b * aL) * c + D(accL));
        const FloatLanes<W> percent = F(pct(D(accL)) - pct(aL - c * 1.0));
        const FloatLanes<W> sides = F(((b + aL) - (c - aL)) + (D(accL) + b));
        for (int l = 0; l < W; ++l) {
            const double x = D(a[l]);
            EXPECT_TRUE(sameBitsOrNaN(step[l], F(D(acc[l]) - (x * b) * c))) << k << " lane " << l;
            EXPECT_TRUE(sameBitsOrNaN(mixed[l], F((-(x / 3.0) + b * x) * c + D(acc[l])))) << k << " lane " << l;
            EXPECT_TRUE(sameBitsOrNaN(percent[l], F(pct(D(acc[l])) - pct(x - c * 1.0)))) << k << " lane " << l;
            EXPECT_TRUE(sameBitsOrNaN(sides[l], F(((b + x) - (c - x)) + (D(acc[l]) + b)))) << k << " lane " << l;
        }
    }
}

// Four lanes a block (the baseline and AVX2 copies), and eight (the AVX-512 copy).
TEST(UpdateLanes, EveryLaneIsTheScalarComputation)
{
    // The edge values raise arithmetic flags; the program's later checks must not see them.
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    expectEveryLaneScalar<4>();
    expectEveryLaneScalar<8>();
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
}

struct GroupCase {
    int32_t first, size, used;
    std::vector<int32_t> at;
};

template <int W>
void expectGroups(const std::vector<GroupCase>& cases)
{
    for (const GroupCase& c : cases) {
        const LaneGroup<14, W> g(c.first, c.size);
        EXPECT_EQ(g.used, c.used) << W << " lanes, " << c.first << " of " << c.size;
        for (int l = 0; l < W; ++l) EXPECT_EQ(g[l].v, c.at[static_cast<std::size_t>(l)]) << c.first << " lane " << l;
        const DoubleLanes<W> v = g.each([](generated::Pos<14> p) { return static_cast<float>(p.v) / 10.0f; });
        for (int l = 0; l < W; ++l) EXPECT_EQ(v[l], D(static_cast<float>(g[l].v) / 10.0f));
    }
}

// A set of 6 elements in groups of four: 1 to 4, then 5 and 6 with 6 again in the spare
// lanes; a set smaller than a group fills it with its last element. In groups of eight,
// 34 elements end with a group of two.
TEST(UpdateLanes, SpareLanesRepeatTheLastElement)
{
    expectGroups<4>({{1, 6, 4, {1, 2, 3, 4}}, {5, 6, 2, {5, 6, 6, 6}}, {1, 1, 1, {1, 1, 1, 1}}});
    expectGroups<8>({{1, 34, 8, {1, 2, 3, 4, 5, 6, 7, 8}}, {33, 34, 2, {33, 34, 34, 34, 34, 34, 34, 34}}});
}

}  // namespace

}  // namespace updatelanes_test
