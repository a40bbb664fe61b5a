// The backsolves and their driver on small random data: a second evaluation written from
// the equations with plain indices, the identities the equations imply, and the driver's
// log lines and failures.
#include <cfenv>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/arith.h"
#include "core/basicvalues.h"
#include "generated/backsolve/backsolve.h"
#include "generated/stores/vaskstores.h"
#include "generated/storefixture.h"

namespace backsolve_test {

namespace {

using generated::FormulaTables;
using namespace generated::backsolve;
using namespace storetest;

// The sets of every store array the backsolves take: coefficients, then variables.
const std::map<int, std::vector<int>> kCoefSets = {
    {1, {4, 14, 1, 13}},  {2, {4, 14, 1, 13}},  {3, {4, 14, 13}},    {7, {4, 14, 1, 13, 5}}, {8, {4, 14, 1, 13, 5}},
    {9, {4, 14, 13, 5}},  {13, {4, 14, 1, 13}}, {14, {4, 14, 1, 13}}, {15, {4, 14, 13}},     {29, {1, 13}},
    {30, {1, 13}},        {31, {4}},            {32, {4}},            {33, {4}},             {37, {4}},
    {39, {1, 13}},        {42, {4, 14, 1, 13}}, {45, {4, 14, 1, 13}}, {48, {4, 14, 13}},     {120, {4, 13}},
    {128, {14}},          {129, {14}},          {131, {10, 1, 13}},   {295, {4, 1, 13}},     {296, {4, 1, 13}},
    {303, {4, 1, 13}},    {304, {4, 1, 13}},    {315, {4, 13}},       {316, {4, 13}},        {317, {4, 14, 1, 13}},
    {350, {4, 14, 1, 13}}, {386, {4, 14, 13}},  {387, {4, 13, 5}},    {414, {4, 13}},
};
// The four results (2, 26, 31 and 38) are listed with the inputs, so they hold values before the
// driver runs. The tests of empty sets and of failure need that to see that a result was left
// alone. Variable 25 has no sets and is read with an empty index list.
const std::map<int, std::vector<int>> kVarSets = {
    {2, {4, 1, 13}},   {12, {1, 13}},      {15, {1, 13}},     {16, {1, 13}},     {17, {1, 13}},     {18, {1, 13}},
    {25, {}},          {26, {1, 13, 10}},  {31, {4, 1, 13}},  {37, {1, 13}},     {38, {4, 14, 13}}, {47, {13}},
    {48, {13}},        {56, {4}},          {65, {4, 14}},     {70, {14, 13, 5}}, {71, {14, 13, 5}}, {72, {14, 13, 5}},
    {76, {14, 13, 5}}, {206, {1, 13}},     {207, {1, 13}},
};

class BacksolveTest : public StoreTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, then every listed array is filled again, because the stores
        // are shared by all tests and several tests overwrite or free elements in them.
        StoreTest::SetUp();
        for (auto& [k, sets] : kCoefSets) fill(vask_c1::reals[static_cast<std::size_t>(k)], sets);
        for (auto& [k, sets] : kVarSets) fill(vask_v1::arrays[static_cast<std::size_t>(k)], sets);
    }
    // Runs the driver and expects success.
    void backsolve(int32_t ECHO1 = 0)
    {
        Status s;
        m00033(tables(ECHO1), s);
        // A fatal assertion in a helper returns from the helper only, so after a failure here the
        // calling test still runs its remaining checks.
        ASSERT_FALSE(s.failed()) << s.str();
    }
};

// --- A second evaluation, from the equations: plain indices, double expressions ---------

using DP = double;
// The point where a double result is narrowed to float. Bit-for-bit agreement depends on where
// this happens: expressions are worked out in double and each running sum is rounded after every
// term. Moving a call, or regrouping the operands, can change the last bit.
float f32(DP x) { return static_cast<float>(x); }

// x1c (own = 1) or x2c (own = 2) at (c, i, r).
float flowReference(const BacksolveTest&, int own, int c, int i, int r, const std::vector<int32_t>& m3,
                    const std::vector<int32_t>& m10, const std::vector<int32_t>& m14)
{
    // The own switch picks eight coefficients and two variables; am, p0a and dx are common to both
    // families. IdentitiesOfTheEquations copies exactly these ten pairs, so a new switched array
    // must be added there too.
    const Plain BAS = C(own == 1 ? 1 : 2), MAR = C(own == 1 ? 7 : 8), TAX = C(own == 1 ? 13 : 14),
                K = C(own == 1 ? 31 : 32), PVAL = C(own == 1 ? 42 : 45), CP = C(own == 1 ? 295 : 303),
                CQ = C(own == 1 ? 296 : 304), CR = C(own == 1 ? 317 : 350), dem = V(own == 1 ? 12 : 37),
                amOwn = V(own == 1 ? 70 : 71), am = V(76), p0a = V(65), dx = V(56);
    // Two maps in a row, both holding indices counted from 1, hence the two subtractions. If m14
    // sends r = 2 to 3, R is the third entry of m10, which then serves as the second index of p0a.
    const int R = m10[static_cast<std::size_t>(m14[static_cast<std::size_t>(r - 1)] - 1)];
    auto term = [&](int k, const Plain& share) {
        float B = 0.0f;
        for (int m = 1; m <= kM; ++m) {
            B = f32(B + ((DP(p0a({m3[static_cast<std::size_t>(m - 1)], R})) + amOwn({k, r, m})) + am({k, r, m})) *
                            DP(MAR({c, k, i, r, m})));
        }
        // The leading DP makes the whole product double, as multiplication runs from left to
        // right. K is a factor of every term, so a commodity with K = 0 loses both sums and keeps
        // only dem.
        return DP(K({c})) * share({c, i, r}) * PVAL({c, k, i, r}) * CR({c, k, i, r}) *
               ((DP(BAS({c, k, i, r})) + TAX({c, k, i, r})) * p0a({c, k}) + DP(BAS({c, k, i, r})) * dx({c}) + B);
    };
    // A runs over all kS sources with the CP shares and is built by subtraction; E runs over the
    // kT sources that m10 lists, with the CQ shares.
    float A = 0.0f, E = 0.0f;
    for (int k = 1; k <= kS; ++k) A = f32(A - term(k, CP));
    for (int t = 1; t <= kT; ++t) E = f32(E + term(m10[static_cast<std::size_t>(t - 1)], CQ));
    // The signs undo each other: the result is dem - A - E. With dem = 2, A = -0.5 and E = 0.25 it
    // is -((-2 - 0.5) + 0.25) = 2.25.
    return f32(-((-(DP(dem({i, r})) * 1.0) + A) + E));
}

float x3aReference(int c, int s, int r, const std::vector<int32_t>& m3, const std::vector<int32_t>& m10,
                   const std::vector<int32_t>& m14)
{
    const Plain BAS3 = C(3), MAR3 = C(9), TAX3 = C(15), C33 = C(33), C37 = C(37), PV = C(48), AL = C(120),
                DOM = C(128), IMP = C(129), C315 = C(315), C316 = C(316), C386 = C(386), C387 = C(387),
                C414 = C(414), lux = V(47), qh = V(48), dx = V(56), p0a = V(65), a3 = V(72), am = V(76);
    const int R = m10[static_cast<std::size_t>(m14[static_cast<std::size_t>(r - 1)] - 1)];
    auto M3 = [&](int m) { return m3[static_cast<std::size_t>(m - 1)]; };
    // W is the part of source k without margins and stays double. G is one margin's share, and T
    // adds those shares with a rounding to float after each, so W(k) + T(k) mixes a double with an
    // already rounded sum.
    auto W = [&](int k) { return (DP(BAS3({c, k, r})) + TAX3({c, k, r})) * p0a({c, k}) + DP(BAS3({c, k, r})) * dx({c}); };
    auto G = [&](int k, int m) { return ((DP(p0a({M3(m), R})) + a3({k, r, m})) + am({k, r, m})) * DP(MAR3({c, k, r, m})); };
    auto T = [&](int k) {
        float x = 0.0f;
        for (int m = 1; m <= kM; ++m) x = f32(x + G(k, m));
        return x;
    };
    // AL weights lux against qh: with AL = 0.25, lux = 4 and qh = 8 the first two parts give -1 -
    // 6 = -7. H is left in double; only the complete results are rounded.
    const DP H = (-(DP(AL({c, r})) * lux({r})) - (1.0 - AL({c, r})) * qh({r})) + DP(C414({c, r})) * dx({c});
    auto s1 = [&] {
        float x = 0.0f;
        for (int k = 1; k <= kS; ++k)
            x = f32(x + DP(AL({c, r})) * C315({c, r}) * PV({c, k, r}) * C386({c, k, r}) *
                            (DP(BAS3({c, k, r})) + TAX3({c, k, r})) * p0a({c, k}));
        return x;
    };
    auto s2 = [&] {
        float x = 0.0f;
        for (int m = 1; m <= kM; ++m) x = f32(x + DP(C387({c, r, m})) * p0a({M3(m), R}));
        return x;
    };
    // Called with a3 and with am. Margins form the outer loop and sources the inner one, each
    // inner sum being rounded before it joins the outer; swapping the loops would round
    // differently.
    auto s34 = [&](Plain a) {
        float x = 0.0f;
        for (int m = 1; m <= kM; ++m) {
            float t = 0.0f;
            for (int k = 1; k <= kS; ++k)
                t = f32(t + DP(AL({c, r})) * C315({c, r}) * PV({c, k, r}) * C386({c, k, r}) * MAR3({c, k, r, m}) *
                                a({k, r, m}));
            x = f32(x + t);
        }
        return x;
    };
    // S5 and S14 run over all kS sources, S6 and S8 only over the kT sources listed in m10. S6 is
    // the only one of the four that adds its terms; the others subtract.
    float S5 = 0, S6 = 0, S8 = 0, S14 = 0;
    for (int k = 1; k <= kS; ++k) S5 = f32(S5 - DP(C33({c})) * C315({c, r}) * PV({c, k, r}) * C386({c, k, r}) * (W(k) + T(k)));
    for (int t = 1; t <= kT; ++t) {
        const int k = m10[static_cast<std::size_t>(t - 1)];
        S6 = f32(S6 + DP(C33({c})) * C316({c, r}) * PV({c, k, r}) * C386({c, k, r}) * (W(k) + T(k)));
    }
    for (int t = 1; t <= kT; ++t) {
        const int k = m10[static_cast<std::size_t>(t - 1)];
        S8 = f32(S8 - DP(PV({c, k, r})) * C386({c, k, r}) * (W(k) + T(k)));
    }
    for (int k = 1; k <= kS; ++k) S14 = f32(S14 - DP(PV({c, k, r})) * C386({c, k, r}) * (W(k) + T(k)));
    // The first part of the result uses source s itself (S7), the second uses source 34 whatever s
    // is (S13), so kS must be at least 34.
    const float S1 = s1(), S2 = s2(), S3 = s34(a3), S4 = s34(am), S7 = T(s), S13 = T(34);
    // The part switched by DOM is rounded to float by itself before the part switched by IMP,
    // still in double, is added to it and the total rounded again.
    const float Dv = f32((-(((((H + S1) + S2) + S3) + S4) * 1.0 + S5 + S6) -
                          (-((W(s) + S7) * C386({c, s, r})) + DP(C316({c, r})) * S8) * C37({c})) *
                         DP(DOM({s})));
    return f32((-((((H + s1()) + s2()) + s34(a3)) + s34(am)) -
                (-((W(34) + S13) * C386({c, 34, r})) + DP(C315({c, r})) * S14) * C33({c})) *
                   DP(IMP({s})) +
               Dv);
}

float x1laboiReference(int i, int r, int o)
{
    const Plain C29 = C(29), C30 = C(30), C39 = C(39), C131 = C(131);
    // One double expression, rounded once at the end. The outer minus turns every sign inside, so
    // the V(16), V(17), V(18) and V(25) terms raise the result when their coefficients are
    // positive. The index o enters through C131 alone.
    return f32(-((DP(C29({i, r})) - C30({i, r})) * V(15)({i, r}) - (1.0 - C29({i, r})) * V(16)({i, r}) -
                 DP(C39({i, r})) * V(17)({i, r}) - DP(C29({i, r})) * V(18)({i, r}) - DP(C131({o, i, r})) * V(25)({}) +
                 DP(C30({i, r})) * V(206)({i, r}) + DP(C30({i, r})) * V(207)({i, r})));
}

// Every element of the four variables against the second evaluation, bit for bit.
TEST_F(BacksolveTest, MatchesASecondEvaluationBitForBit)
{
    backsolve();
    for (int r = 1; r <= kR; ++r) {
        for (int i = 1; i <= kI; ++i) {
            for (int o = 1; o <= kO; ++o) EXPECT_EQ(V(26)({i, r, o}), x1laboiReference(i, r, o)) << i << r << o;
            for (int c = 1; c <= kC; ++c) {
                EXPECT_EQ(V(2)({c, i, r}), flowReference(*this, 1, c, i, r, m3, m10, m14)) << c << i << r;
                EXPECT_EQ(V(31)({c, i, r}), flowReference(*this, 2, c, i, r, m3, m10, m14)) << c << i << r;
            }
        }
        for (int s = 1; s <= kS; ++s) {
            for (int c = 1; c <= kC; ++c) EXPECT_EQ(V(38)({c, s, r}), x3aReference(c, s, r, m3, m10, m14)) << c << s << r;
        }
    }
    // Floating-point exception flags stay set until cleared, so one check after the loops covers
    // the driver and the second evaluation alike. Inexact is not in the mask because ordinary
    // rounding raises it.
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

// With every variable zero each backsolve gives zeros; doubling every variable doubles
// every result exactly (each operation scales by a power of two).
TEST_F(BacksolveTest, IsLinearInTheVariables)
{
    const std::vector<int> outputs = {2, 26, 31, 38};
    auto isOutput = [&](int k) { return std::find(outputs.begin(), outputs.end(), k) != outputs.end(); };
    backsolve();
    std::map<int, std::vector<float>> once;
    for (int k : outputs) once[k] = values(V(k));
    for (auto& [k, sets] : kVarSets) {
        if (isOutput(k)) continue;
        for (int64_t e = 0; e < V(k).a->size(); ++e) V(k).a->data()[e] *= 2.0f;
    }
    backsolve();
    for (int k : outputs) {
        std::vector<float> twice = once[k];
        for (float& x : twice) x *= 2.0f;
        EXPECT_TRUE(sameBits(values(V(k)), twice)) << "variable " << k;
    }
    for (auto& [k, sets] : kVarSets) {
        // The results are not zeroed with the inputs: they still hold the doubled values, so the
        // zeros found below must have been written by the last run.
        if (!isOutput(k)) setAll(V(k), 0.0f);
    }
    backsolve();
    for (int k : outputs) {
        for (float x : values(V(k))) ASSERT_EQ(x, 0.0f) << "variable " << k;
    }
}

// The identities of the equations: x2c = y where C00032 is 0; x3a = D alone where the
// source is domestic only; the two industry families are one computation.
TEST_F(BacksolveTest, IdentitiesOfTheEquations)
{
    // These are the factors K of the two families, so the results for commodity 3 in x2c and
    // commodity 5 in x1c reduce to -(-dem), which is dem exactly.
    C(32)({3}) = 0.0f;
    C(31)({5}) = 0.0f;
    backsolve();
    for (int r = 1; r <= kR; ++r) {
        for (int i = 1; i <= kI; ++i) {
            EXPECT_EQ(V(31)({3, i, r}), V(37)({i, r}));
            EXPECT_EQ(V(2)({5, i, r}), V(12)({i, r}));
        }
    }
    // x1c's inputs bound to x2c's: the same bits.
    for (auto [one, two] : std::vector<std::pair<int, int>>{
             {1, 2}, {7, 8}, {13, 14}, {31, 32}, {42, 45}, {295, 303}, {296, 304}, {317, 350}}) {
        // The byte count comes from the second array of each pair. It fits the first because both
        // have the same sets in the tables at the top; a pair with different sets would overrun or
        // leave a remainder.
        std::memcpy(C(one).a->data(), C(two).a->data(), sizeof(float) * static_cast<std::size_t>(C(two).a->size()));
    }
    for (auto [one, two] : std::vector<std::pair<int, int>>{{12, 37}, {70, 71}}) {
        std::memcpy(V(one).a->data(), V(two).a->data(), sizeof(float) * static_cast<std::size_t>(V(two).a->size()));
    }
    backsolve();
    EXPECT_TRUE(sameBits(values(V(2)), values(V(31))));
}

TEST_F(BacksolveTest, DomesticOnlySourceGivesTheFirstLineAlone)
{
    // Coefficients 128 and 129 switch the two parts of x3a for a source. One run has only the
    // first on, the next only the second, and the last has both, which must give the sum of the
    // two earlier values.
    C(128)({4}) = 1.0f;
    C(129)({4}) = 0.0f;
    backsolve();
    const float x = V(38)({2, 4, 3});
    C(129)({4}) = 1.0f;
    C(128)({4}) = 0.0f;
    backsolve();
    const float imported = V(38)({2, 4, 3});
    C(129)({4}) = 1.0f;
    C(128)({4}) = 1.0f;
    backsolve();
    EXPECT_EQ(V(38)({2, 4, 3}), f32(DP(x) + DP(imported)));
}

// An empty set 13 leaves every result as it was. An empty set 15 cannot hold the regions
// of set 13 that R(r) passes through it: refused, not read outside the map.
TEST_F(BacksolveTest, EmptySets)
{
    // ssz counts from 0, so entry 12 is set 13 and entry 14 is set 15. Coefficient 3 is changed
    // after the copy is taken, so a backsolve that still ran over some region would be likely to
    // show.
    ssz[12] = 0;
    const std::vector<float> before = values(V(38));
    setAll(C(3), 5.0f);
    backsolve();
    EXPECT_TRUE(sameBits(values(V(38)), before));
    // Set 13 gets its regions back first, since without any region no lookup through set 15 would
    // take place.
    ssz[12] = kR;
    ssz[14] = 0;
    Status s;
    m00033(tables(), s);
    EXPECT_EQ(s.str().substr(0, 31), "E-Subset map outside its big se");
    // find gives the largest possible position when the text is absent, so this also fails if
    // S01356 was never printed. The x1laboi backsolve uses no such map, which is why the refusal
    // comes from the second one.
    EXPECT_LT(output().find("S01356"), output().find("M00033"));
}

// The detail lines come in the driver's order, one per backsolve, only when asked for.
TEST_F(BacksolveTest, DetailLinesOnlyWhenAsked)
{
    // The silent run comes first, so the exact comparison after the second run sees its four lines
    // and nothing else.
    backsolve(0);
    EXPECT_EQ(output(), "");
    backsolve(1);
    // The terminal puts one blank before each line.
    EXPECT_EQ(output(), "  Backsolving for variable 'x1laboi' using equation 'E_x1laboi'\n"
                        "  Backsolving for variable 'x3a' using equation 'E_x3a'\n"
                        "  Backsolving for variable 'x2c' using equation 'E_x2c'\n"
                        "  Backsolving for variable 'x1c' using equation 'E_x1c'\n");
}

// A failing backsolve stops the driver: its trace line, then the driver's, and the later
// backsolves leave their variables alone.
TEST_F(BacksolveTest, FailureStopsTheDriver)
{
    // Coefficient 131 is used by x1laboi, the first backsolve in the driver's order, so a failure
    // there must leave x3a and x1c, which come later, with the values copied here.
    vask_c1::reals[131].deallocate();
    const std::vector<float> x3a = values(V(38)), x1c = values(V(2));
    Status s;
    m00033(tables(), s);
    EXPECT_TRUE(s.failed());
    EXPECT_NE(output().find("S01355"), std::string::npos);
    EXPECT_LT(output().find("S01355"), output().find("M00033"));
    EXPECT_TRUE(sameBits(values(V(38)), x3a));
    EXPECT_TRUE(sameBits(values(V(2)), x1c));
}

// An overflow in the calculation is reported by the check after it, naming the backsolve,
// the values stored as the arithmetic gave them.
TEST_F(BacksolveTest, OverflowIsReportedAfterTheLoops)
{
    // Both inputs fit in a float, and their product of about 9e76 still fits in a double. It
    // becomes infinite only when narrowed to float, whose largest value is about 3.4e38. The zero
    // in C30 keeps the difference C29 - C30 at 3e38.
    V(15)({1, 1}) = 3.0e38f;
    C(29)({1, 1}) = 3.0e38f;
    C(30)({1, 1}) = 0.0f;
    Status s;
    m00033(tables(), s);
    EXPECT_TRUE(s.failed());
    EXPECT_TRUE(std::isinf(V(26)({1, 1, 1})));
    const std::string all = s.str() + output();
    EXPECT_NE(all.find("while calculating backsolve for variable \"x1laboi\""), std::string::npos) << all;
    EXPECT_LT(output().find("S01355"), output().find("M00033"));
}

}  // namespace

}  // namespace backsolve_test
