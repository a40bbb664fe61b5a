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

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }


// acc <- F(D(acc) - (a x b) x c) and the other shapes of a sum's step (a scalar operand on
// either side of each operation), in lanes and one value at a time, over every choice of
// four edge values in the lanes.
TEST(UpdateLanes, EveryLaneIsTheScalarComputation)
{
    // The edge values raise arithmetic flags; the program's later checks must not see them.
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    const std::size_t n = kEdges.size();
    for (std::size_t k = 0; k < n * n * n; ++k) {
        float acc[kLanes], a[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            acc[l] = kEdges[(k + static_cast<std::size_t>(l) * 5) % n];
            a[l] = kEdges[(k / n + static_cast<std::size_t>(l) * 3) % n];
        }
        const double b = D(kEdges[k / (n * n)]), c = D(kEdges[(k + 7) % n]);
        FloatLanes accL{FloatQuad{acc[0], acc[1], acc[2], acc[3]}};
        const DoubleLanes aL(DoubleQuad{D(a[0]), D(a[1]), D(a[2]), D(a[3])});
        const FloatLanes step = F(D(accL) - (aL * b) * c);
        const FloatLanes mixed = F((-(aL / 3.0) + b * aL) * c + D(accL));
        const FloatLanes percent = F(pct(D(accL)) - pct(aL - c * 1.0));
        const FloatLanes sides = F(((b + aL) - (c - aL)) + (D(accL) + b));
        for (int l = 0; l < kLanes; ++l) {
            const double x = D(a[l]);
            EXPECT_TRUE(sameBits(step[l], F(D(acc[l]) - (x * b) * c))) << k << " lane " << l;
            EXPECT_TRUE(sameBits(mixed[l], F((-(x / 3.0) + b * x) * c + D(acc[l])))) << k << " lane " << l;
            EXPECT_TRUE(sameBits(percent[l], F(pct(D(acc[l])) - pct(x - c * 1.0)))) << k << " lane " << l;
            EXPECT_TRUE(sameBits(sides[l], F(((b + x) - (c - x)) + (D(acc[l]) + b)))) << k << " lane " << l;
        }
    }
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
}

// A set of 6 elements in groups of four: 1 to 4, then 5 and 6 with 6 again in the spare
// lanes; a set smaller than a group fills it with its last element.
TEST(UpdateLanes, SpareLanesRepeatTheLastElement)
{
    struct Case {
        int32_t first, size, used;
        std::vector<int32_t> at;
    };
    for (const Case& c : {Case{1, 6, 4, {1, 2, 3, 4}}, Case{5, 6, 2, {5, 6, 6, 6}}, Case{1, 1, 1, {1, 1, 1, 1}}}) {
        const LaneGroup<14> g(c.first, c.size);
        EXPECT_EQ(g.used, c.used) << c.first << " of " << c.size;
        for (int l = 0; l < kLanes; ++l) EXPECT_EQ(g[l].v, c.at[static_cast<std::size_t>(l)]) << c.first << " lane " << l;
        const DoubleLanes v = g.each([](generated::Pos<14> p) { return static_cast<float>(p.v) / 10.0f; });
        for (int l = 0; l < kLanes; ++l) EXPECT_EQ(v[l], D(static_cast<float>(g[l].v) / 10.0f));
    }
}

}  // namespace

}  // namespace updatelanes_test
