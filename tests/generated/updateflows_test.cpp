// The updates of the first driver on random data: each against a
// second evaluation written from its formula with plain indices (Euler, pass 1: the new
// value is the start value plus the change), the worked example, and a zero shock.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generated/shared/storeargs.h"
#include "generated/storefixture.h"
#include "generated/updates/updates.h"
#include "support/lanepathruns.h"
#include "support/recordingexecutors.h"

namespace updateflows_test {

namespace {

using namespace generated::updates;
using namespace storetest;

using DP = double;
// Rounds a double result to single precision. The reference formulas work in double and call this
// where a sum or result is stored as float; since the tests compare for exact equality, moving or
// dropping one of these roundings can change the last bit and fail a test.
float f32(DP x) { return static_cast<float>(x); }

// One row of the test table: the update procedure to run, the arrays it needs, and an independent
// formula for a single element of its result.
struct Member {
    const char* name;
    UpdateFunction* procedure;
    // One number serves two arrays: it selects the coefficient read through C() and the update
    // array written through U().
    int coefficient;
    // Set numbers, one per dimension, in the order of the indices. The same list sizes the
    // coefficient, sizes its update array and drives the walk over the elements.
    std::vector<int> sets;
    std::vector<int16_t> variables;
    // The change of element idx (the coefficient's own indices) from the plain arrays.
    std::function<float(const std::vector<int>& idx, const std::vector<int32_t>& m3, const std::vector<int32_t>& m10,
                        const std::vector<int32_t>& m14)>
        change;
    std::vector<int16_t> others{};  // coefficients read besides its own
    // When this is set the test compares the formula's value directly; otherwise it first adds the
    // coefficient's start value and rounds again.
    bool explicitKind = false;      // the formula gives the new value, not a change
};

// The variables the members read, with their sets.
const std::vector<std::pair<int, std::vector<int>>> kVariables = {
    {38, {4, 14, 13}}, {65, {4, 14}}, {73, {15, 5}},     {74, {14, 13, 5}}, {75, {14, 13, 5}},
    {76, {14, 13, 5}}, {89, {4, 15}}, {90, {4, 14, 13}}, {91, {4, 14, 13}}, {56, {4}},
    {26, {1, 13, 10}}, {206, {1, 13}}, {207, {1, 13}}, {19, {1, 13}},     {20, {1, 13}},
    {22, {1, 13}},     {23, {1, 13}},  {11, {1, 13}},  {12, {1, 13}},     {120, {1, 13}},
    {13, {13}},        {69, {}},       {117, {4, 13}}, {121, {4}},        {122, {4}},
    {2, {4, 1, 13}},   {31, {4, 1, 13}}, {37, {1, 13}},  {70, {14, 13, 5}}, {71, {14, 13, 5}},
    {47, {13}},        {48, {13}},       {72, {14, 13, 5}},
};
// Coefficients read by members besides their own.
const std::vector<std::pair<int, std::vector<int>>> kOtherCoefficients = {
    {23, {4, 13}},         {7, {4, 14, 1, 13, 5}}, {8, {4, 14, 1, 13, 5}}, {31, {4}},
    {32, {4}},             {35, {4}},              {36, {4}},              {42, {4, 14, 1, 13}},
    {45, {4, 14, 1, 13}},  {128, {14}},            {129, {14}},            {295, {4, 1, 13}},
    {296, {4, 1, 13}},     {303, {4, 1, 13}},      {304, {4, 1, 13}},      {317, {4, 14, 1, 13}},
    {350, {4, 14, 1, 13}}, {133, {4, 14, 13}},     {15, {4, 14, 13}},      {33, {4}},
    {37, {4}},             {48, {4, 14, 13}},      {120, {4, 13}},         {315, {4, 13}},
    {316, {4, 13}},        {386, {4, 14, 13}},     {387, {4, 13, 5}},      {414, {4, 13}},
    {417, {4, 14, 13}},
};
// The coefficients and variables of the industry flows of family 1 and family 2, in the
// order the flow and tax updates take them.
const std::vector<int16_t> kFlowCoefficients[2] = {{1, 7, 13, 31, 35, 42, 128, 129, 295, 296, 317},
                                                   {2, 8, 14, 32, 36, 45, 128, 129, 303, 304, 350}};
// The two rows match position by position: industryFlow and industryMargin pick entries by
// position, and the twin test copies row one onto row two the same way. An entry moved in one row
// must move in the other.
const std::vector<int16_t> kFlowVariables[2] = {{2, 12, 56, 65, 70, 76}, {31, 37, 56, 65, 71, 76}};

// Looks up a one-based key in a zero-based vector, so k must be at least 1. The values found are
// themselves one-based and can be used directly as the next index or key.
int at(const std::vector<int32_t>& map, int k) { return map[static_cast<std::size_t>(k - 1)]; }

// TAX3, TAX5, TAX6: (BAS x deltax(c) + (x + p0a(c, s)) x TAX) / 100 + TAX.
auto taxAtSource(int bas, int tax, int x)
{
    // Captures by value, because the lambda is stored in the member table and outlives this call.
    // The three maps are not needed here, as the element's own indices reach all the arrays.
    return [=](const std::vector<int>& e, auto&, auto&, auto&) {
        const int c = e[0], s = e[1], r = e[2];
        // Gives the new value, not a change. With BAS 100, V(56) 1, x 2, V(65) 3 and TAX 20, it is
        // (100 x 1 + 5 x 20) / 100 + 20 = 22.
        return f32((DP(C(bas)({c, s, r})) * V(56)({c}) + (DP(V(x)({c, s, r})) + V(65)({c, s})) * C(tax)({c, s, r})) /
                       100 +
                   C(tax)({c, s, r}));
    };
}

// BAS1 and BAS2 (the change), TAX1 and TAX2 (the new value) of family `f` (0 or 1).
auto industryFlow(int f, bool tax)
{
    return [=](const std::vector<int>& e, const std::vector<int32_t>& m3, const std::vector<int32_t>& m10,
               const std::vector<int32_t>& m14) {
        const std::vector<int16_t>& k = kFlowCoefficients[f];
        const std::vector<int16_t>& v = kFlowVariables[f];
        // The order of these names follows the positions in kFlowCoefficients and kFlowVariables,
        // which is what lets one formula serve both families.
        const Plain BAS = C(k[0]), MAR = C(k[1]), TAX = C(k[2]), kA = C(k[3]), kB = C(k[4]), PVAL = C(k[5]),
                    DOM = C(k[6]), IMP = C(k[7]), CP = C(k[8]), CQ = C(k[9]), CR = C(k[10]), xc = V(v[0]),
                    dem = V(v[1]), dx = V(v[2]), p0a = V(v[3]), amO = V(v[4]), am = V(v[5]);
        const int c = e[0], s = e[1], i = e[2], r = e[3];
        // Two lookups in a fixed order: m14 turns r into a key, and m10 turns that key into the
        // second index of p0a.
        const int R = at(m10, at(m14, r));
        // Margin cost for source q, summed over the kM margins. The running sum is rounded to
        // float after each term, so the order of n is part of the result.
        auto marg = [&](int q) {
            float x = 0.0f;
            for (int n = 1; n <= kM; ++n)
                x = f32(x + ((DP(p0a({at(m3, n), R})) + amO({q, r, n})) + am({q, r, n})) * MAR({c, q, i, r, n}));
            return x;
        };
        // With BAS 100, TAX 10, p0a 2, dx 1 and m 5 this gives 110 x 2 + 100 x 1 + 5 = 325. The
        // result stays in double; the callers round.
        auto cost = [&](int q, float m) {
            return ((DP(BAS({c, q, i, r})) + TAX({c, q, i, r})) * p0a({c, q}) + DP(BAS({c, q, i, r})) * dx({c})) + m;
        };
        float SB = 0.0f, SE = 0.0f;
        // SB covers just the sources that m10 names for t = 1 to kT, while SE below runs over all
        // kS sources. Both are built by subtraction, so they carry the opposite sign of the costs
        // they add up.
        for (int t = 1; t <= kT; ++t) {
            const int K = at(m10, t);
            const float m = marg(K);
            SB = f32(SB - (DP(PVAL({c, K, i, r})) * CR({c, K, i, r})) * cost(K, m));
        }
        for (int q = 1; q <= kS; ++q) {
            const float m = marg(q);
            SE = f32(SE - (DP(PVAL({c, q, i, r})) * CR({c, q, i, r})) * cost(q, m));
        }
        // The part weighted by DOM(s). It is rounded to float before it enters y, although y
        // itself stays in double.
        const float T =
            f32((DP(xc({c, i, r})) - ((-(cost(s, marg(s)) * CR({c, s, i, r}))) + DP(CQ({c, i, r})) * SB) * kB({c})) *
                DP(DOM({s})));
        // The part weighted by IMP(s) takes its own cost term at source 34 whatever s is, whereas
        // T takes it at s. SE is scaled by CP and kA here, SB by CQ and kB in T.
        const DP y = (DP(dem({i, r})) - ((-(cost(34, marg(34)) * CR({c, 34, i, r}))) + DP(CP({c, i, r})) * SE) * kA({c})) *
                         DP(IMP({s})) +
                     T;
        if (tax) {
            // The tax variant has the same shape as taxAtSource, with y in the place of the x
            // variable, and returns the new value. That is why the TAX1 and TAX2 rows set
            // explicitKind.
            return f32((DP(BAS({c, s, i, r})) * dx({c}) + (y + p0a({c, s})) * TAX({c, s, i, r})) / 100 + TAX({c, s, i, r}));
        }
        // Returns just the change: p0a 2, y 3 and BAS 200 give (0.02 + 0.03) x 200 = 10. The two
        // divisions by 100 are kept apart because dividing the sum once could round differently.
        return f32((DP(p0a({c, s})) / 100 + y / 100) * BAS({c, s, i, r}));
    };
}

// MAR1 and MAR2 (family `f`): the change at (c, s, i, r, m), written from its formula with
// every sum formed in full for each element.
auto industryMargin(int f)
{
    return [=](const std::vector<int>& e, const std::vector<int32_t>& m3, const std::vector<int32_t>& m10,
               const std::vector<int32_t>& m14) {
        const std::vector<int16_t>& k = kFlowCoefficients[f];
        const std::vector<int16_t>& v = kFlowVariables[f];
        // Positions 6 and 7 of the coefficients are skipped because those two are read below by
        // number, and position 0 of the variables is not used, which is why the MAR rows list one
        // variable fewer than the BAS rows.
        const Plain BAS = C(k[0]), MAR = C(k[1]), TAX = C(k[2]), kA = C(k[3]), kB = C(k[4]), PVAL = C(k[5]), CP = C(k[8]),
                    CQ = C(k[9]), CR = C(k[10]), dem = V(v[1]), dx = V(v[2]), p0a = V(v[3]), amO = V(v[4]), am = V(v[5]);
        const int c = e[0], s = e[1], i = e[2], r = e[3], m = e[4];
        const int R = at(m10, at(m14, r));
        // Held in double so that the products starting with them are formed in double from the
        // first multiplication on.
        const DP Q = C(133)({c, s, r}), Dm = C(128)({s}), Im = C(129)({s});
        // Weight of source K in the sums over all kS sources. Its two terms differ just in Dm
        // against Im; both use kA and CP.
        auto a = [&](int K) {
            return ((((Q * Dm) * kA({c})) * CP({c, i, r})) * PVAL({c, K, i, r}) +
                    (((Q * Im) * kA({c})) * CP({c, i, r})) * PVAL({c, K, i, r})) *
                   CR({c, K, i, r});
        };
        // Weight of source K in the sums over the m10 sources. Both terms use Dm and CQ and differ
        // in kA against kB, so the weight vanishes when kA equals kB.
        auto b = [&](int K) {
            return (-((((Q * Dm) * kA({c})) * CQ({c, i, r})) * PVAL({c, K, i, r})) +
                    (((Q * Dm) * kB({c})) * CQ({c, i, r})) * PVAL({c, K, i, r})) *
                   CR({c, K, i, r});
        };
        // Weights of the two single-source terms: gD goes with the element's own source s, gM with
        // source 34.
        const DP gD = ((Q * Dm) * kB({c})) * CR({c, s, i, r}), gM = ((Q * Im) * kA({c})) * CR({c, 34, i, r});
        auto flow = [&](int K) { return DP(BAS({c, K, i, r})) + TAX({c, K, i, r}); };
        float S1 = 0, S2 = 0, S3 = 0, S4 = 0, S5 = 0;
        // S1 to S5 are float sums rounded after each step. The a weights run over all kS sources
        // and the b weights over the sources named by m10, a pairing that repeats in F1 and F2 and
        // in marginSums.
        for (int q = 1; q <= kS; ++q) S1 = f32(S1 - a(q) * BAS({c, q, i, r}));
        for (int t = 1; t <= kT; ++t) S2 = f32(S2 - b(at(m10, t)) * BAS({c, at(m10, t), i, r}));
        for (int q = 1; q <= kS; ++q) S3 = f32(S3 - (a(q) * flow(q)) * p0a({c, q}));
        // For each margin n, F1 and F2 restart at zero and gather its weighted flows; the two
        // single-source terms are then taken off, and the total is multiplied by the price of the
        // commodity that m3 gives for n.
        for (int n = 1; n <= kM; ++n) {
            float F1 = 0, F2 = 0;
            for (int q = 1; q <= kS; ++q) F1 = f32(F1 - a(q) * MAR({c, q, i, r, n}));
            for (int t = 1; t <= kT; ++t) F2 = f32(F2 - b(at(m10, t)) * MAR({c, at(m10, t), i, r, n}));
            S4 = f32((((DP(F2) + F1) - gD * MAR({c, s, i, r, n})) - gM * MAR({c, 34, i, r, n})) * p0a({at(m3, n), R}) + S4);
        }
        for (int t = 1; t <= kT; ++t) {
            const int K = at(m10, t);
            // Unlike in S3, the negated weight is rounded to float before it meets the flow.
            // Folding it into the next line would remove that rounding.
            const float x = f32(-b(K));
            S5 = f32((flow(K) * x) * p0a({c, K}) + S5);
        }
        // S6 to S9 (g = a1marg_ij or a2marg_ij) and S10 to S13 (g = amarg_i).
        auto marginSums = [&](Plain g, float out[4]) {
            out[0] = out[1] = out[2] = out[3] = 0;
            for (int q = 1; q <= kS; ++q) {
                float H = 0;
                for (int n = 1; n <= kM; ++n) H = f32(H - (a(q) * MAR({c, q, i, r, n})) * g({q, r, n}));
                out[0] = f32(DP(H) + out[0]);
            }
            for (int t = 1; t <= kT; ++t) {
                const int K = at(m10, t);
                float H = 0;
                for (int n = 1; n <= kM; ++n) {
                    // This product is rounded on its own before g multiplies it, while the
                    // a-weighted loop above rounds once per step. The two loops are not
                    // interchangeable bit for bit.
                    const float x = f32(-(b(K) * MAR({c, K, i, r, n})));
                    H = f32(g({K, r, n}) * DP(x) + H);
                }
                out[1] = f32(DP(H) + out[1]);
            }
            for (int n = 1; n <= kM; ++n) out[2] = f32(out[2] - (gD * MAR({c, s, i, r, n})) * g({s, r, n}));
            for (int n = 1; n <= kM; ++n) out[3] = f32(out[3] - (gM * MAR({c, 34, i, r, n})) * g({34, r, n}));
        };
        float A[4], B[4];
        marginSums(amO, A);
        marginSums(am, B);
        // Gathers the demand term, the dx term and S3 to S5, then rounds once. The demand weight
        // is negative, so W1 and W2 hold the negative of the percentage change; the return
        // statement turns the sign back.
        const float W1 = f32((((((-(Q * Dm)) - (Q * Im)) * dem({i, r}) +
                                (((DP(S2) + S1) - gD * BAS({c, s, i, r})) - gM * BAS({c, 34, i, r})) * dx({c})) +
                               S3) +
                              S4) +
                             S5);
        // Continues from the rounded W1. The amO sums go in here, while the am sums wait for the
        // return statement, so a rounding falls between the two groups.
        const float W2 = f32((((((((DP(W1) - (gD * flow(s)) * p0a({c, s})) - (gM * flow(34)) * p0a({c, 34})) + A[0]) + A[1]) + A[2]) +
                               A[3]) -
                              DP(amO({s, r, m})) * 1.0));
        // If Q and Dm are 1, Im is 0, dem is 3 and the other terms are 0, W2 is -3 and the result
        // is (0 - (-3 / 100)) x MAR. A MAR of 50 then changes by 1.5.
        return f32((DP(p0a({at(m3, m), R})) / 100 - (((((DP(W2) + B[0]) + B[1]) + B[2]) + B[3]) - DP(am({s, r, m})) * 1.0) / 100) *
                   MAR({c, s, i, r, m}));
    };
}

// MAR3's change at (c, s, r, m), written from its formula.
float commodityMarginReference(const std::vector<int>& e, const std::vector<int32_t>& m3,
                               const std::vector<int32_t>& m10, const std::vector<int32_t>& m14)
{
    const int c = e[0], s = e[1], r = e[2], m = e[3];
    const int R = at(m10, at(m14, r));
    // The counterpart of industryMargin without an industry index: these coefficients are read by
    // commodity, source and region, with the margin as a fourth index where there is one.
    const Plain BAS3 = C(3), MAR3 = C(9), TAX3 = C(15), PVAL = C(48), ALPHA = C(120), C315 = C(315), C316 = C(316),
                C386 = C(386), C387 = C(387), C414 = C(414), C417 = C(417), a3 = V(72), am = V(76), p0a = V(65);
    const DP Q = C(133)({c, s, r}), Dm = C(128)({s}), Im = C(129)({s}), k33 = C(33)({c}), k37 = C(37)({c});
    // The common factor is negative for positive inputs. Terms written with a minus in front of h
    // or q below therefore come out positive.
    const DP h = (-(Q * Dm)) - (Q * Im);
    auto a = [&](int k) {
        return ((((Q * Dm) * k33) * C315({c, r})) * PVAL({c, k, r}) + (((Q * Im) * k33) * C315({c, r})) * PVAL({c, k, r})) *
               C386({c, k, r});
    };
    auto b = [&](int K) {
        return (-((((Q * Dm) * k33) * C316({c, r})) * PVAL({c, K, r})) + (((Q * Dm) * k37) * C316({c, r})) * PVAL({c, K, r})) *
               C386({c, K, r});
    };
    // An extra weight that industryMargin does not have. It carries the ALPHA share of h and joins
    // the a weight in S1 and in the first result of sums.
    auto q = [&](int k) { return (((h * ALPHA({c, r})) * C315({c, r})) * PVAL({c, k, r})) * C386({c, k, r}); };
    const DP gD = ((Q * Dm) * k37) * C386({c, s, r}), gM = ((Q * Im) * k33) * C386({c, 34, r});
    auto flow = [&](int k) { return DP(BAS3({c, k, r})) + TAX3({c, k, r}); };
    float S1 = 0, S2 = 0, S3 = 0;
    for (int k = 1; k <= kS; ++k) {
        // The a part is rounded to float first, whereas the q part on the next line stays in
        // double until the sum is rounded.
        const float x = f32(a(k) * flow(k));
        S1 = f32(((-(q(k) * flow(k))) - x) * p0a({c, k}) + S1);
    }
    for (int n = 1; n <= kM; ++n) {
        float F1 = 0, F2 = 0;
        for (int k = 1; k <= kS; ++k) F1 = f32(F1 - a(k) * MAR3({c, k, r, n}));
        for (int t = 1; t <= kT; ++t) F2 = f32(F2 - b(at(m10, t)) * MAR3({c, at(m10, t), r, n}));
        // All of margin n's weights meet here: the C387 term, both weighted sums and the two
        // single-source terms. They are rounded once before the price multiplies them.
        const float x = f32((((-(h * C387({c, r, n})) + F1) + F2) - gD * MAR3({c, s, r, n})) - gM * MAR3({c, 34, r, n}));
        S2 = f32(DP(p0a({at(m3, n), R})) * x + S2);
    }
    for (int t = 1; t <= kT; ++t) {
        const int K = at(m10, t);
        const float x = f32(-(b(K) * flow(K)));
        S3 = f32(DP(p0a({c, K})) * x + S3);
    }
    // Same four results as marginSums in industryMargin, but the rounding differs: here the a
    // product is rounded before q joins it, and the b product in the second loop is not rounded
    // separately.
    auto sums = [&](Plain g, float out[4]) {
        out[0] = out[1] = out[2] = out[3] = 0;
        for (int k = 1; k <= kS; ++k) {
            float H = 0;
            for (int n = 1; n <= kM; ++n) {
                const float x = f32(-(a(k) * MAR3({c, k, r, n})));
                H = f32(((-(q(k) * MAR3({c, k, r, n}))) + x) * g({k, r, n}) + H);
            }
            out[0] = f32(DP(H) + out[0]);
        }
        for (int t = 1; t <= kT; ++t) {
            const int K = at(m10, t);
            float H = 0;
            for (int n = 1; n <= kM; ++n) H = f32(H - (b(K) * MAR3({c, K, r, n})) * g({K, r, n}));
            out[1] = f32(DP(H) + out[1]);
        }
        for (int n = 1; n <= kM; ++n) out[2] = f32(out[2] - (gD * MAR3({c, s, r, n})) * g({s, r, n}));
        for (int n = 1; n <= kM; ++n) out[3] = f32(out[3] - (gM * MAR3({c, 34, r, n})) * g({34, r, n}));
    };
    float A[4], B[4];
    sums(a3, A);
    sums(am, B);
    // ALPHA splits h between V(47) and V(48): with h = -1, ALPHA 0.25, V(47) = 8 and V(48) = 4,
    // the first two terms are -2 and -3, together -5.
    const float W1 = f32(((h * ALPHA({c, r})) * V(47)({r}) + (h * (1.0 - ALPHA({c, r}))) * V(48)({r}) +
                          ((-(h * C414({c, r}))) + C417({c, s, r})) * V(56)({c})) +
                         S1);
    // W2 step by step in double precision, rounded once.
    DP w = DP(W1) + S2;
    w = w + S3;
    w = w - (gD * flow(s)) * p0a({c, s});
    w = w - (gM * flow(34)) * p0a({c, 34});
    for (float x : A) w = w + x;
    w = w - DP(a3({s, r, m})) * 1.0;
    for (float x : B) w = w + x;
    const float W2 = f32(w);
    return f32((DP(p0a({at(m3, m), R})) / 100 - (DP(W2) - DP(am({s, r, m})) * 1.0) / 100) * MAR3({c, s, r, m}));
}

const std::vector<Member>& members()
{
    // Built on the first call and kept for the rest of the run, so references handed out by
    // memberNamed stay valid.
    static const std::vector<Member> list = {
        {"BAS1", s01359, 1, {4, 14, 1, 13}, kFlowVariables[0], industryFlow(0, false), kFlowCoefficients[0]},
        {"BAS2", s01360, 2, {4, 14, 1, 13}, kFlowVariables[1], industryFlow(1, false), kFlowCoefficients[1]},
        {"MAR1", s01365, 7, {4, 14, 1, 13, 5}, {12, 56, 65, 70, 76}, industryMargin(0),
         {1, 13, 31, 35, 42, 128, 129, 133, 295, 296, 317}},
        {"MAR2", s01366, 8, {4, 14, 1, 13, 5}, {37, 56, 65, 71, 76}, industryMargin(1),
         {2, 14, 32, 36, 45, 128, 129, 133, 303, 304, 350}},
        {"MAR3", s01367, 9, {4, 14, 13, 5}, {47, 48, 56, 65, 72, 76}, commodityMarginReference,
         {3, 15, 33, 37, 48, 120, 128, 129, 133, 315, 316, 386, 387, 414, 417}},
        {"TAX1", s01371, 13, {4, 14, 1, 13}, kFlowVariables[0], industryFlow(0, true), kFlowCoefficients[0], true},
        {"TAX2", s01372, 14, {4, 14, 1, 13}, kFlowVariables[1], industryFlow(1, true), kFlowCoefficients[1], true},
        {"BAS3", s01361, 3, {4, 14, 13}, {38, 65},
         [](const std::vector<int>& e, auto&, auto&, auto&) {
             return f32((DP(V(65)({e[0], e[1]})) / 100 + DP(V(38)({e[0], e[1], e[2]})) / 100) *
                        C(3)({e[0], e[1], e[2]}));
         }},
        {"BAS4", s01362, 4, {4, 15}, {65, 89},
         [](const std::vector<int>& e, auto&, auto& m10, auto&) {
             // The second index here belongs to set 15, not 14, so V(65) needs m10 to find its own
             // second index.
             return f32((DP(V(65)({e[0], at(m10, e[1])})) / 100 + DP(V(89)({e[0], e[1]})) / 100) * C(4)({e[0], e[1]}));
         }},
        {"BAS5", s01363, 5, {4, 14, 13}, {65, 90},
         [](const std::vector<int>& e, auto&, auto&, auto&) {
             return f32((DP(V(65)({e[0], e[1]})) / 100 + DP(V(90)({e[0], e[1], e[2]})) / 100) *
                        C(5)({e[0], e[1], e[2]}));
         }},
        {"BAS6", s01364, 6, {4, 14, 13}, {65, 91},
         [](const std::vector<int>& e, auto&, auto&, auto&) {
             return f32((DP(V(65)({e[0], e[1]})) / 100 + DP(V(91)({e[0], e[1], e[2]})) / 100) *
                        C(6)({e[0], e[1], e[2]}));
         }},
        {"MAR4", s01368, 10, {4, 15, 5}, {65, 73, 89},
         [](const std::vector<int>& e, auto& m3, auto& m10, auto&) {
             const int c = e[0], r = e[1], m = e[2];
             // The margin's price is V(65) at commodity m3(m) and m10(r), while the other two
             // variables use the element's own indices.
             return f32((DP(V(65)({at(m3, m), at(m10, r)})) / 100 + (DP(V(89)({c, r})) + V(73)({r, m})) / 100) *
                        C(10)({c, r, m}));
         }},
        {"MAR5", s01369, 11, {4, 14, 13, 5}, {65, 74, 76, 90},
         [](const std::vector<int>& e, auto& m3, auto& m10, auto& m14) {
             const int c = e[0], s = e[1], r = e[2], m = e[3];
             // Here the price is looked up through both m14 and m10, as in the industry margins;
             // the MAR6 row below uses the source s directly instead.
             const int R = at(m10, at(m14, r));
             return f32((DP(V(65)({at(m3, m), R})) / 100 +
                         ((DP(V(90)({c, s, r})) + V(74)({s, r, m})) + V(76)({s, r, m})) / 100) *
                        C(11)({c, s, r, m}));
         }},
        {"MAR6 (the margin's price at the source)", s01370, 12, {4, 14, 13, 5}, {65, 75, 76, 91},
         [](const std::vector<int>& e, auto& m3, auto&, auto&) {
             const int c = e[0], s = e[1], r = e[2], m = e[3];
             return f32((DP(V(65)({at(m3, m), s})) / 100 +
                         ((DP(V(91)({c, s, r})) + V(75)({s, r, m})) + V(76)({s, r, m})) / 100) *
                        C(12)({c, s, r, m}));
         }},
        {"TAX3", s01373, 15, {4, 14, 13}, {38, 56, 65}, taxAtSource(3, 15, 38), {3}, true},
        {"TAX4", s01374, 16, {4, 15}, {56, 65, 89},
         [](const std::vector<int>& e, auto&, auto& m10, auto&) {
             const int c = e[0], r = e[1];
             // The taxAtSource formula for a coefficient without a source index: the second index
             // of V(65) comes from m10.
             return f32((DP(C(4)({c, r})) * V(56)({c}) + (DP(V(89)({c, r})) + V(65)({c, at(m10, r)})) * C(16)({c, r})) /
                            100 +
                        C(16)({c, r}));
         },
         {4}, true},
        {"TAX5", s01375, 17, {4, 14, 13}, {56, 65, 90}, taxAtSource(5, 17, 90), {5}, true},
        {"TAX6", s01376, 18, {4, 14, 13}, {56, 65, 91}, taxAtSource(6, 18, 91), {6}, true},
        {"LAB_OCC_IND", s01377, 19, {10, 1, 13}, {26, 206, 207},
         [](const std::vector<int>& e, auto&, auto&, auto&) {
             const int o = e[0], i = e[1], r = e[2];
             // The index orders differ: the coefficient is stored as (o, i, r) but V(26) as (i, r,
             // o).
             return f32(((DP(V(206)({i, r})) + V(207)({i, r})) / 100 + DP(V(26)({i, r, o})) / 100) * C(19)({o, i, r}));
         }},
        {"CAPITAL", s01378, 20, {1, 13}, {19, 20},
         [](const std::vector<int>& e, auto&, auto&, auto&) {
             return f32((DP(V(20)({e[0], e[1]})) / 100 + DP(V(19)({e[0], e[1]})) / 100) * C(20)({e[0], e[1]}));
         }},
        {"LAND", s01379, 21, {1, 13}, {22, 23},
         [](const std::vector<int>& e, auto&, auto&, auto&) {
             return f32((DP(V(23)({e[0], e[1]})) / 100 + DP(V(22)({e[0], e[1]})) / 100) * C(21)({e[0], e[1]}));
         }},
        {"OTHCOST", s01380, 22, {1, 13}, {11, 12, 13},
         [](const std::vector<int>& e, auto&, auto&, auto&) {
             const int i = e[0], r = e[1];
             return f32(((DP(V(13)({r})) + V(11)({i, r})) / 100 + DP(V(12)({i, r})) / 100) * C(22)({i, r}));
         }},
        {"TARIFF (change)", s01381, 24, {4, 13}, {69, 117, 121, 122},
         [](const std::vector<int>& e, auto&, auto&, auto&) {
             const int c = e[0], r = e[1];
             // V(69) has no dimensions, hence the empty index list. With C(24) = 50, the three
             // variables adding to 4, C(23) = 200 and V(122) = 1, the change is 2 + 2 = 4.
             return f32((((DP(V(121)({c})) + V(69)({})) + V(117)({c, r})) * C(24)({c, r})) / 100 +
                        (DP(C(23)({c, r})) * V(122)({c})) / 100);
         },
         {23}},
        {"QCOEF", s01382, 27, {1, 13}, {20, 120},
         [](const std::vector<int>& e, auto&, auto&, auto&) {
             const DP q = C(27)({e[0], e[1]});
             // With q = 0.5 and a difference of 12.5 this is (0.5 x 12.5 / 100 + 1) x 0.5 =
             // 0.53125. At q = 0 or q = 1 the value stays put whatever the difference is.
             return f32(((1.0 - q) * (DP(V(20)({e[0], e[1]})) - V(120)({e[0], e[1]})) / 100 + 1.0) * q);
         },
         {}, true},
    };
    return list;
}

// Calls f(idx) for every element of an array over `sets`, first index fastest.
void eachElement(const std::vector<int>& sets, const std::function<void(const std::vector<int>&)>& f)
{
    std::vector<int> idx(sets.size(), 1);
    // The product starts at 1, so an empty list of sets gives one call with an empty index, while
    // a set of size 0 gives no call at all.
    int64_t n = 1;
    for (int s : sets) n *= sizeOf(s);
    for (int64_t k = 0; k < n; ++k) {
        // Peels the running number apart by set size. With sizes 2 and 3, k = 3 gives 3 % 2 + 1 =
        // 2 and leaves 1, then 1 % 3 + 1 = 2, so the element is (2, 2).
        int64_t rest = k;
        for (std::size_t d = 0; d < sets.size(); ++d) {
            idx[d] = static_cast<int>(rest % sizeOf(sets[d])) + 1;
            rest /= sizeOf(sets[d]);
        }
        f(idx);
    }
}

// The whole name must match, including the remarks in brackets that the MAR6 and TARIFF rows
// carry; an unknown name throws, which fails the test that asked.
const Member& memberNamed(const std::string& name)
{
    for (const Member& m : members()) {
        if (m.name == name) return m;
    }
    throw std::runtime_error(name);
}

// Gives each test filled inputs and update arrays full of NaN, plus helpers that build an Euler
// step and run one row of the table.
class UpdateFlowTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        for (auto& [k, sets] : kVariables) fill(vask_v1::arrays[static_cast<std::size_t>(k)], sets);
        for (auto& [k, sets] : kOtherCoefficients) fill(vask_c1::reals[static_cast<std::size_t>(k)], sets);
        for (const Member& m : members()) {
            fill(vask_c1::reals[static_cast<std::size_t>(m.coefficient)], m.sets);
            fill(vask_u1::arrays[static_cast<std::size_t>(m.coefficient)], m.sets);
            setAll(U(m.coefficient), std::nanf(""));  // every element must be written
        }
    }
    // The pointer and size of dwkpos are read at the time of the call, so a test that shrinks or
    // clears dwkpos must do so before it calls step().
    UpdateStep step()
    {
        UpdateStep st;
        st.tables = tables();
        st.method = "euler";
        st.pass = 1;
        st.steps = 1;
        st.DWKPOS = vecView(dwkpos.data(), static_cast<int64_t>(dwkpos.size()));
        return st;
    }
    void update(const Member& m, Status& s)
    {
        // Some rows already list their own coefficient among the others, such as BAS1, so pushing
        // it again can make a duplicate. Sorting first is required because std::unique drops only
        // neighbouring equals.
        std::vector<int16_t> coefficients = m.others;
        coefficients.push_back(static_cast<int16_t>(m.coefficient));
        std::sort(coefficients.begin(), coefficients.end());
        coefficients.erase(std::unique(coefficients.begin(), coefficients.end()), coefficients.end());
        const auto arrays = generated::storeArrays(coefficients, m.variables, m.coefficient);
        m.procedure(step(), generated::FormulaArgs{.arrays = arrays}, s);
    }
    std::vector<int32_t> dwkpos = std::vector<int32_t>(30, 1);
    generated::UpdateWords words{};
};

// On each lane path the processor runs (the margin updates' eight-lane and four-lane copies
// among them), every element written afresh.
TEST_F(UpdateFlowTest, EveryMemberMatchesASecondEvaluation)
{
    for (const Member& m : members()) {
        for (const LanePath path : testing_support::runnableLanePaths()) {
            SCOPED_TRACE("the " + testing_support::lanePathName(path) + " lane path");
            const ForcedLanePath forced(path);
            // Without this reset, values left by the previous lane path could hide an element that
            // the current path fails to write.
            setAll(U(m.coefficient), std::nanf(""));
            Status s;
            update(m, s);
            ASSERT_FALSE(s.failed()) << m.name << ": " << s.str();
            eachElement(m.sets, [&](const std::vector<int>& e) {
                // An index in braces has a fixed length at compile time, so the number of
                // dimensions is chosen by a switch. The rows have two to five, and five falls to
                // the default.
                const auto at = [&](Plain a) {
                    switch (e.size()) {
                    case 2: return a({e[0], e[1]});
                    case 3: return a({e[0], e[1], e[2]});
                    case 4: return a({e[0], e[1], e[2], e[3]});
                    default: return a({e[0], e[1], e[2], e[3], e[4]});
                    }
                };
                const float X = at(C(m.coefficient)), got = at(U(m.coefficient));
                const float value = m.change(e, m3, m10, m14);
                // An unwritten element is NaN, which compares unequal to everything and so fails
                // here. A failed assertion leaves just this lambda, and the walk goes on to the
                // next element.
                ASSERT_EQ(got, m.explicitKind ? value : f32(DP(value) + X)) << m.name;
            });
        }
    }
}

// The second family's inputs bound to the first family's arrays: BAS2 and TAX2 give BAS1's
// and TAX1's values bit for bit.
TEST_F(UpdateFlowTest, TwinFamiliesAreOneComputation)
{
    for (std::size_t k = 0; k < kFlowCoefficients[0].size(); ++k) {
        const Plain one = C(kFlowCoefficients[0][k]), two = C(kFlowCoefficients[1][k]);
        // Copies as many values as the first family's array holds, so its partner in the second
        // family must be at least as large.
        std::copy(one.a->data(), one.a->data() + one.a->size(), two.a->data());
    }
    for (std::size_t k = 0; k < kFlowVariables[0].size(); ++k) {
        const Plain one = V(kFlowVariables[0][k]), two = V(kFlowVariables[1][k]);
        std::copy(one.a->data(), one.a->data() + one.a->size(), two.a->data());
    }
    for (auto [first, second] : std::vector<std::pair<const char*, const char*>>{{"BAS1", "BAS2"}, {"TAX1", "TAX2"}, {"MAR1", "MAR2"}}) {
        Status s;
        update(memberNamed(first), s);
        update(memberNamed(second), s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_TRUE(sameBits(values(U(memberNamed(first).coefficient)), values(U(memberNamed(second).coefficient))))
            << second;
    }
}

// The worked example: X = 200 with percentage changes 2 and 3 ends at 210 under Euler.
TEST_F(UpdateFlowTest, TwoFactorProductUnderEuler)
{
    // The change is (2 / 100 + 3 / 100) x 200 = 10, added to the start value of 200. The first and
    // the last element are checked below to show that the whole array was covered.
    setAll(C(3), 200.0f);
    setAll(V(65), 2.0f);
    setAll(V(38), 3.0f);
    Status s;
    update(memberNamed("BAS3"), s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(U(3)({1, 1, 1}), 210.0f);
    EXPECT_EQ(U(3)({kC, kS, kR}), 210.0f);
}

// With every variable 0 each update array equals its coefficient bit for bit.
TEST_F(UpdateFlowTest, ZeroShockKeepsEveryCoefficient)
{
    // Zeroing the variables tests both kinds of row: for a change, 0 is added to the coefficient;
    // for an explicit value, the formula itself must fall back to the coefficient.
    for (auto& [k, sets] : kVariables) setAll(V(k), 0.0f);
    for (const Member& m : members()) {
        Status s;
        update(m, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_TRUE(sameBits(values(U(m.coefficient)), values(C(m.coefficient)))) << m.name;
    }
}

// QCOEF's worked example: 0.5 with p1cap - pi = 12.5 gives 0.53125; the first pass and
// the Euler method keep the formula's value and read nothing from the Data Work file
// (which this test has none of), a later midpoint pass combines.
TEST_F(UpdateFlowTest, ExplicitUpdateCombinesOnlyOnLaterMidpointAndGraggPasses)
{
    setAll(C(27), 0.5f);
    setAll(V(20), 13.0f);
    setAll(V(120), 0.5f);
    dwkpos.clear();
    const Member& qcoef = memberNamed("QCOEF");
    // Euler runs at pass 3 to show that a later pass alone does not trigger combining, and the
    // other two methods run at their first pass.
    for (auto [method, pass] : std::vector<std::pair<const char*, int32_t>>{{"euler", 3}, {"midpt", 1}, {"gragg", 1}}) {
        Status s;
        UpdateStep st = step();
        st.method = std::string(method);
        st.pass = pass;
        setAll(U(27), std::nanf(""));
        const std::vector<int16_t> own{27};
        const auto arrays = generated::storeArrays(own, qcoef.variables, 27);
        // Called directly rather than through update(), which would build its own step and run
        // Euler at pass 1 whatever was set here.
        s01382(st, generated::FormulaArgs{.arrays = arrays}, s);
        ASSERT_FALSE(s.failed()) << method << ": " << s.str();
        EXPECT_EQ(U(27)({kI, kR}), 0.53125f) << method;
    }
    for (const char* method : {"midpt", "gragg"}) {
        Status s;
        UpdateStep st = step();
        st.method = std::string(method);
        st.pass = 2;
        st.steps = 2;
        const std::vector<int16_t> own{27};
        const auto arrays = generated::storeArrays(own, qcoef.variables, 27);
        s01382(st, generated::FormulaArgs{.arrays = arrays}, s);
        // With dwkpos empty, being refused for a missing position is the proof that the later pass
        // did turn to the Data Work file.
        EXPECT_EQ(s.str().substr(0, 17), "E-No Data Work po") << method;
    }
}

// The first driver on the last pass: 24 update lines, BAS1 first and QCOEF last, and its
// 26 records carried out in slot order.
TEST_F(UpdateFlowTest, FirstDriverRunsEverySlotInOrder)
{
    vaskfixture::RecordingExecutors run(modelTables, std::vector<vaskfixture::Record>(26, vaskfixture::Record{"wr", 1}));
    UpdatePhase phase{run, words, step(), 3, 3, 0.0};
    // Set on the phase's own copy of the step before the driver runs, which is why the phase is a
    // named variable here and a temporary in the failing case.
    phase.step.tables.ECHO1 = 1;
    Status s;
    m00034(phase, s);
    ASSERT_FALSE(s.failed()) << s.str();
    std::vector<std::string> lines;
    for (const vaskfixture::Call& c : run.calls) {
        if (c.kind == "zkto1") lines.push_back(c.text);
        if (c.kind == "yqscrs") {
            EXPECT_EQ(c.text, "last");
        }
    }
    // One line for each of the 24 rows in members(), against 26 records: two slots consume a
    // record without printing an update line.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines.front(), " Update of 'BAS1'");
    EXPECT_EQ(lines[18], " Update of 'LAB_OCC_IND'");
    EXPECT_EQ(lines.back(), " Update of 'QCOEF'");
    EXPECT_EQ(run.count("yqscrs"), 26);
    EXPECT_EQ(run.consumed(), 26u);
    EXPECT_EQ(run.calls.back().kind, "yqscrs");
    EXPECT_EQ(run.calls[run.calls.size() - 2].kind, "yqscrs");  // the two statement-only slots
}

// A failing update stops the driver before its record: BAS1 to BAS4 stay updated.
TEST_F(UpdateFlowTest, FailingUpdateStopsTheFirstDriver)
{
    vaskfixture::RecordingExecutors run(modelTables, std::vector<vaskfixture::Record>(26, vaskfixture::Record{"wr", 1}));
    // Takes away the coefficient that BAS5 updates, so the driver fails at its fifth slot, after
    // four records have been consumed.
    vask_c1::reals[5].deallocate();
    Status s;
    m00034(UpdatePhase{run, words, step(), 1, 3, 0.0}, s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(run.consumed(), 4u);
    // The failing procedure's name must appear in the output ahead of the driver's.
    EXPECT_LT(output().find("S01363"), output().find("M00034"));
    EXPECT_FALSE(std::isnan(U(4)({1, 1})));
    // The NaN from SetUp is still there, so the failing update left this element unwritten.
    EXPECT_TRUE(std::isnan(U(5)({1, 1, 1})));
}

// A coefficient without a place on the Data Work file is refused under the procedure's name.
TEST_F(UpdateFlowTest, MissingDataWorkPositionIsRefused)
{
    // Must come before update(), which calls step(). Four positions remain, too few for MAR4,
    // whose coefficient number is 10.
    dwkpos.resize(4);
    Status s;
    update(memberNamed("MAR4"), s);
    EXPECT_EQ(s.str().substr(0, 17), "E-No Data Work po");
    EXPECT_NE(output().find("S01368"), std::string::npos);
}

}  // namespace

}  // namespace updateflows_test
