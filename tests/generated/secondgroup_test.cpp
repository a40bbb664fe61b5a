// The head of the second formula group, m00009 and m00010, after the first formula group
// on the VASK fixture: the drivers' calls, log lines and failures; the guarded reciprocals
// and quotients; the model's identities between the results; the second user kind's
// formulas against the first kind's on the same data; and a second evaluation of sample
// members of every shape, written from the formulas as plain loops over the store.
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>

#include "generated/firstgroup_fixture.h"
#include "generated/formulacheck.h"
#include "generated/secondgroup/secondgroup.h"

namespace secondgroup_test {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using formulacheck::f32;
using formulacheck::n;
using formulacheck::w;

// An array of the store over `sets`, read with 1-based indices at the fixture's set sizes.
struct Flat {
    int32_t c;
    std::vector<int32_t> sets;
    float& operator()(std::initializer_list<int32_t> index) const
    {
        int64_t off = 0;
        int64_t stride = 1;
        auto s = sets.begin();
        for (int32_t k : index) {
            off += (k - 1) * stride;
            stride *= n(*s++);
        }
        return vask_c1::reals[static_cast<std::size_t>(c)].data()[off];
    }
};

// Whether a and b are within `ulps` units in the last place (same sign).
bool near(float a, float b, int32_t ulps)
{
    if (a == b) return true;
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    return (ia < 0) == (ib < 0) && std::abs(ia - ib) <= ulps;
}

class SecondGroupTest : public FirstGroupTest {
protected:
    void SetUp() override
    {
        FirstGroupTest::SetUp();
        fullPreliminaryPass(vaskfixture::Data::random, 7);
    }
    Status runBoth()
    {
        Status s;
        secondgroup::m00009(ctx, s);
        if (!s.failed()) secondgroup::m00010(ctx, s);
        return s;
    }
    static void copy(int32_t to, int32_t from) { vask_c1::reals[static_cast<std::size_t>(to)] = vask_c1::reals[static_cast<std::size_t>(from)]; }
    int32_t mapOf(int32_t subset, int32_t q) const { return mapped(subset, q); }
};

// The written coefficients, in driver order.
std::vector<int32_t> written()
{
    std::vector<int32_t> c;
    for (int32_t k = 280; k <= 379; ++k) c.push_back(k);
    return c;
}

TEST_F(SecondGroupTest, DriversLogEveryFormulaInOrderAndComputeEveryElement)
{
    for (int32_t c : written()) fill(c, kNaN);
    ctx.ECHO1 = 1;
    const Status s = runBoth();
    ASSERT_FALSE(s.failed()) << s.str() << output();
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front(), " Formula for 'TOTFAC_SEC'");
    EXPECT_EQ(lines[1], " Formula for 'C00281'");
    EXPECT_EQ(lines[49], " Formula for 'C00329'");
    EXPECT_EQ(lines[50], " Formula for 'C00330'");
    EXPECT_EQ(lines.back(), " Formula for 'C00379'");
    EXPECT_EQ(run.consumed(), run.records()) << "no statement record is read";
    for (int32_t c : written()) {
        for (float v : stored(c)) ASSERT_TRUE(std::isfinite(v)) << "C00" << c;
    }
}

TEST_F(SecondGroupTest, DoitLetterAloneDecidesEachFormula)
{
    // One group at a time has a letter other than 'n': only its formula computes.
    const std::vector<int32_t> groups = [] {
        std::vector<int32_t> g{1483};
        for (int32_t k = 1527; k <= 1723; k += 2) g.push_back(k);
        return g;
    }();
    ASSERT_FALSE(runBoth().failed());  // the inputs of later formulas
    for (std::size_t pick : {std::size_t{0}, std::size_t{14}, std::size_t{38}, std::size_t{39}, std::size_t{45},
                             std::size_t{50}, std::size_t{54}, std::size_t{70}, std::size_t{91}, std::size_t{99}}) {
        const int32_t target = written()[pick];
        std::map<int32_t, std::vector<float>> before;
        for (int32_t c : written()) before[c] = stored(c);
        fill(target, kNaN);
        setLetters('n');
        modelTables.pass.marks.doig(groups[pick]) = "Y";  // any letter but 'n' computes, without a log line
        ctx.ECHO1 = 1;
        run.calls.clear();
        ASSERT_FALSE(runBoth().failed());
        EXPECT_TRUE(logLines().empty());
        // The target, emptied, is computed again; every other result keeps its values.
        for (int32_t c : written()) EXPECT_TRUE(sameBits(stored(c), before[c])) << "C00" << c;
    }
}

TEST_F(SecondGroupTest, ZeroDenominatorComputesEveryElementThenStopsTheDriver)
{
    // TINY + PVAL1O = 0 at one element of C00295, -0.0 at another; the rest computed.
    const float TINY = at(130);
    Flat PVAL1O{44, {4, 1, 13}};
    PVAL1O({2, 3, 4}) = -TINY;
    PVAL1O({5, 1, 9}) = -TINY;
    at(130) = 0.0f;
    PVAL1O({5, 1, 9}) = -0.0f;
    PVAL1O({2, 3, 4}) = 0.0f;
    PVAL1O({1, 1, 1}) = kNaN;
    for (int32_t c = 296; c <= 329; ++c) fill(c, 7.0f);
    Status s;
    ctx.ECHO1 = 1;
    secondgroup::m00009(ctx, s);
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    EXPECT_NE(output().find("S00179"), std::string::npos);
    EXPECT_LT(output().find("S00179"), output().find("M00009"));
    Flat C00295{295, {4, 1, 13}};
    EXPECT_EQ(C00295({2, 3, 4}), 1.0f);
    EXPECT_EQ(C00295({5, 1, 9}), 1.0f);
    EXPECT_TRUE(std::isnan(C00295({1, 1, 1})));
    EXPECT_EQ(C00295({3, 3, 4}), f32(-1.0 / w(f32(0.0 + w(PVAL1O({3, 3, 4}))))));
    for (int32_t c = 296; c <= 329; ++c) EXPECT_EQ(stored(c)[0], 7.0f) << "C00" << c << " not reached";
    EXPECT_EQ(logLines().back(), " Formula for 'C00295'");
}

TEST_F(SecondGroupTest, QuotientTimesSumTakesThePlainSumAtAZeroDivisor)
{
    Flat AGGOCT{66, {13}}, OTHCOST{22, {1, 13}}, C00281{281, {13}};
    AGGOCT({5}) = -0.0f;
    const Status s = callFormula(secondgroup::s00165, {22, 66, 281});
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    for (int32_t r = 1; r <= n(13); ++r) {
        float sum = 0.0f;
        for (int32_t i = 1; i <= n(1); ++i) sum = f32(w(sum) + w(OTHCOST({i, r})));
        const float factor = r == 5 ? 1.0f : f32(-1.0 / w(AGGOCT({r})));
        EXPECT_EQ(C00281({r}), f32(w(factor) * w(sum))) << r;
    }
}

TEST_F(SecondGroupTest, ReciprocalsAreRoundedOnceFromTheHeldDenominator)
{
    ASSERT_FALSE(runBoth().failed());
    const float TINY = at(130);
    struct Case {
        int32_t result, operand;
        std::vector<int32_t> operandSets;
        bool firstOfSet16;
    };
    const std::vector<Case> cases = {{295, 44, {4, 1, 13}, false},     {296, 43, {4, 16, 1, 13}, true},
                                     {303, 47, {4, 1, 13}, false},     {304, 46, {4, 16, 1, 13}, true},
                                     {315, 50, {4, 13}, false},        {316, 49, {4, 16, 13}, true},
                                     {317, 42, {4, 14, 1, 13}, false}, {350, 45, {4, 14, 1, 13}, false}};
    for (const Case& k : cases) {
        const std::vector<float> R = stored(k.result);
        const std::vector<float> X = stored(k.operand);
        // The operand's elements in the result's order: its set-16 dimension at element 1.
        const int64_t inner = 7;
        for (std::size_t e = 0; e < R.size(); ++e) {
            const std::size_t o = k.firstOfSet16 ? (e / inner) * inner * 2 + e % inner : e;
            ASSERT_EQ(R[e], f32(-1.0 / w(f32(w(TINY) + w(X[o]))))) << k.result << " at " << e;
        }
    }
}

TEST_F(SecondGroupTest, IdentitiesBetweenResults)
{
    ASSERT_FALSE(runBoth().failed());
    // The flows at the positions of subset 10 are C_XSFLOJ negated, bit for bit.
    const std::vector<float> flows = stored(108), c294 = stored(294);
    ASSERT_EQ(flows.size(), c294.size());
    for (std::size_t e = 0; e < flows.size(); ++e) ASSERT_EQ(c294[e], -flows[e]) << e;
    // A subtracting sum is the negation of the adding sum of the same products.
    for (auto [sub, add] : {std::pair{290, 292}, {299, 301}, {307, 309}, {312, 314}}) {
        const std::vector<float> a = stored(sub), b = stored(add);
        for (std::size_t e = 0; e < a.size(); ++e) ASSERT_EQ(a[e], -b[e]) << sub << " at " << e;
    }
    // C00285 is the negated sum over set 10, C00286 the subtracted one: equal where nonzero.
    const std::vector<float> c285 = stored(285), c286 = stored(286);
    for (std::size_t e = 0; e < c285.size(); ++e) ASSERT_EQ(c285[e], c286[e]);
}

TEST_F(SecondGroupTest, SignOfZeroSums)
{
    fill(19, 0.0f);  // LAB_OCC_IND
    ASSERT_FALSE(callFormula(secondgroup::s00169, {19, 285}).failed());
    ASSERT_FALSE(callFormula(secondgroup::s00170, {19, 286}).failed());
    EXPECT_TRUE(std::signbit(stored(285)[3]));
    EXPECT_FALSE(std::signbit(stored(286)[3]));
}

TEST_F(SecondGroupTest, TotfacSecSumsTheRowsOfSubset24)
{
    ASSERT_FALSE(callFormula(secondgroup::s00164, {68, 280}).failed());
    Flat TOTFACIND{68, {1, 13}}, TOTFAC_SEC{280, {13}};
    ASSERT_GT(n(25), 0);
    for (int32_t r = 1; r <= n(13); ++r) {
        float sum = 0.0f;
        for (int32_t j = 1; j <= n(25); ++j) sum = f32(w(sum) + w(TOTFACIND({mapOf(24, j), r})));
        ASSERT_EQ(TOTFAC_SEC({r}), sum);
    }
}

// With subset 24 naming every element of set 1 (in another order), TOTFAC_SEC sums the
// same factor values as TOTFAC: equal bit for bit on data whose totals are exact, within
// rounding on random data.
TEST_F(SecondGroupTest, TotfacSecIsTotfacWhenSubset24CoversSet1)
{
    for (vaskfixture::Data kind : {vaskfixture::Data::balanced, vaskfixture::Data::random}) {
        restart();
        fullPreliminaryPass(kind, 3);
        // Subset 16's map places set 1 in set 4: a permutation of 1..7 other than the identity.
        modelTables.pass.layout.zvinc5.ssmpst(24) = modelTables.pass.layout.zvinc5.ssmpst(16);
        modelTables.pass.layout.zvinc5.ssz(25) = n(1);
        ASSERT_NE(mapOf(24, 1), 1);
        ASSERT_FALSE(callFormula(secondgroup::s00164, {68, 280}).failed());
        const std::vector<float> sec = stored(280), total = stored(64);
        ASSERT_EQ(sec.size(), total.size());
        for (std::size_t r = 0; r < sec.size(); ++r) {
            ASSERT_GT(total[r], 0.0f);
            if (kind == vaskfixture::Data::balanced) {
                EXPECT_EQ(sec[r], total[r]) << r;
            } else {
                EXPECT_NEAR(sec[r], total[r], 1e-6 * total[r]) << r;
            }
        }
    }
}

// The second kind's formulas on the first kind's data: every repeat equals its
// counterpart, or twice it where it adds its sums to the counterpart (within a few ulps
// where the counterpart holds a temporary and the repeat does not).
TEST_F(SecondGroupTest, SecondKindRepeatsTheFirstKindsTerms)
{
    for (auto [to, from] : {std::pair{2, 1}, {14, 13}, {8, 7}, {45, 42}, {32, 31}, {36, 35}, {47, 44}, {46, 43}}) copy(to, from);
    Status s;
    secondgroup::m00009(ctx, s);
    ASSERT_FALSE(s.failed()) << s.str();
    fill(294, 0.0f);  // the base of C00340, so that C00374 is C00340 doubled
    secondgroup::m00010(ctx, s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (auto [second, first] : {std::pair{297, 288}, {298, 289}, {299, 290}, {300, 291}, {301, 292}, {302, 293},
                                 {303, 295}, {304, 296}, {350, 317}, {351, 318}, {352, 319}, {353, 320}, {354, 321},
                                 {355, 322}, {356, 323}, {357, 324}, {370, 337}, {372, 338}, {376, 342}, {377, 343}}) {
        EXPECT_TRUE(sameBits(stored(second), stored(first))) << "C00" << second << " = C00" << first;
    }
    const std::map<int32_t, int32_t> held = {{358, 325}, {359, 326}, {362, 329}};
    for (auto [second, first] : {std::pair{358, 325}, {359, 326}, {360, 327}, {361, 328}, {362, 329}, {363, 330},
                                 {364, 331}, {365, 332}, {366, 333}, {367, 334}, {368, 335}, {369, 336}, {371, 337},
                                 {373, 339}, {374, 340}, {375, 341}, {378, 342}, {379, 343}}) {
        const std::vector<float> a = stored(second), b = stored(first);
        ASSERT_EQ(a.size(), b.size());
        const int32_t ulps = held.count(second) ? 8 : 0;
        for (std::size_t e = 0; e < a.size(); ++e) {
            ASSERT_TRUE(near(a[e], 2.0f * b[e], ulps)) << "C00" << second << " at " << e << ": " << a[e] << " vs " << b[e];
        }
    }
}

// C00349 takes the T1, T3 and T4 sums C00345 and C00346 formed for its rows only while it
// reads the very inputs they were formed from: with any one of them changed in between
// (an array, or the lanes' positions through subset 10), it is what it is when computed
// alone; with none changed, too.
TEST_F(SecondGroupTest, RowTotalsTakeTheSubsetsSumsOnlyFromTheSameInputs)
{
    ASSERT_FALSE(runBoth().failed());  // C00295, C00296 and C00317
    const std::vector<int32_t> inputs{1, 31, 35, 42, 128, 129, 295, 296, 317};
    const auto call = [&](generated::FormulaProcedure p, int32_t result) {
        std::vector<int32_t> args = inputs;
        args.push_back(result);
        ASSERT_FALSE(callFormula(p, args).failed()) << output();
    };
    const auto swapMap10 = [this] { std::swap(modelTables.pass.coefficients.zvinc6.ssmp(modelTables.pass.layout.zvinc5.ssmpst(10)), modelTables.pass.coefficients.zvinc6.ssmp(modelTables.pass.layout.zvinc5.ssmpst(10) + 1)); };
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    std::vector<Change> changes{{"nothing", [] {}}, {"subset 10", swapMap10}};
    for (int32_t c : {1, 31, 35, 42, 128, 129, 295, 317}) {
        changes.push_back({"an array", [c] {
                               for (float& x : vask_c1::reals[static_cast<std::size_t>(c)]) x = x * 2.0f + 1.0f;
                           }});
    }
    for (const Change& change : changes) {
        call(secondgroup::s00233, 349);
        const std::vector<float> before = stored(349);
        call(secondgroup::s00229, 345);
        call(secondgroup::s00230, 346);
        change.make();
        call(secondgroup::s00233, 349);
        const std::vector<float> taken = stored(349);
        call(secondgroup::s00233, 349);
        EXPECT_TRUE(sameBits(taken, stored(349))) << change.what;
        EXPECT_EQ(sameBits(before, taken), std::string(change.what) == "nothing") << change.what;
    }
}

// A flag raised while C00345 and C00346 formed the sums C00349 takes is raised again for
// C00349: an infinite C00295 (a factor of T1 alone) times a zero IS_DOM or IS_IMP makes an
// invalid operation in both.
TEST_F(SecondGroupTest, RowTotalsReportTheFlagsOfTheSumsTheyTake)
{
    ASSERT_FALSE(runBoth().failed());
    const std::vector<int32_t> args{1, 31, 35, 42, 128, 129, 295, 296, 317};
    const auto call = [&](generated::FormulaProcedure p, int32_t result) {
        std::vector<int32_t> a = args;
        a.push_back(result);
        return callFormula(p, a);
    };
    fill(128, 0.0f);
    fill(129, 0.0f);
    for (int32_t row : {mapOf(3, 1), mapOf(4, 1)}) {
        Flat{295, {4, 1, 13}}({row, 1, 1}) = std::numeric_limits<float>::infinity();
        call(secondgroup::s00229, 345);
        call(secondgroup::s00230, 346);
        const Status taken = call(secondgroup::s00233, 349);
        EXPECT_NE(taken.str().find("invalid operation"), std::string::npos) << row << ": " << taken.str();
        EXPECT_EQ(call(secondgroup::s00233, 349).trimmedStr(), taken.trimmedStr()) << row;
    }
}

TEST_F(SecondGroupTest, DoubledValueDataScalesEachResultExactly)
{
    ASSERT_FALSE(runBoth().failed());
    std::map<int32_t, std::vector<float>> once;
    for (int32_t c = 280; c <= 317; ++c) once[c] = stored(c);
    restart();
    fullPreliminaryPass(vaskfixture::Data::random, 7, 2.0f);
    ASSERT_FALSE(runBoth().failed());
    // Flows twice as large; C00031 to C00037, data as well, twice as large too.
    const std::map<float, std::vector<int32_t>> factors = {
        {2.0f, {280, 282, 283, 284, 285, 286, 288, 289, 293, 294, 297, 298, 302, 305, 306, 310, 311}},
        {4.0f, {290, 291, 292, 299, 300, 301, 307, 308, 309, 312, 313, 314}},
        {0.5f, {295, 296, 303, 304, 315, 316, 317}},
        {1.0f, {281, 287}}};
    for (const auto& [factor, coefficients] : factors) {
        for (int32_t c : coefficients) {
            const std::vector<float> twice = stored(c);
            for (std::size_t e = 0; e < twice.size(); ++e) ASSERT_EQ(twice[e], factor * once[c][e]) << "C00" << c << " at " << e;
        }
    }
}

TEST_F(SecondGroupTest, UnplacedOrStrayMapFailsTheFormulaNotTheProcess)
{
    const int32_t start = modelTables.pass.layout.zvinc5.ssmpst(10);
    modelTables.pass.coefficients.zvinc6.ssmp(start + 2) = 35;  // beyond set 14
    Status s = callFormula(secondgroup::s00178, {1, 2, 3, 5, 294});
    EXPECT_EQ(s.trimmedStr(), "E-Subset map outside its big set");
    EXPECT_NE(output().find("S00178"), std::string::npos);
    modelTables.pass.layout.zvinc5.ssmpst(10) = -9653;  // not placed
    s = callFormula(secondgroup::s00204, {1, 13, 31, 42, 288, 291, 296, 317, 320});
    EXPECT_EQ(s.trimmedStr(), "E-Subset map not placed");
}

TEST_F(SecondGroupTest, FailureInTheSecondDriverStopsItWithTraceLines)
{
    ASSERT_FALSE(runBoth().failed());
    for (int32_t c = 351; c <= 379; ++c) fill(c, 7.0f);
    at(130) = 0.0f;
    Flat PVAL2A{45, {4, 14, 1, 13}};
    PVAL2A({1, 1, 1, 1}) = 0.0f;
    Status s;
    secondgroup::m00010(ctx, s);
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    const std::string out = output();
    EXPECT_LT(out.find("S00234"), out.find("M00010"));
    EXPECT_EQ(stored(350)[0], 1.0f);
    for (int32_t c = 351; c <= 379; ++c) EXPECT_EQ(stored(c)[0], 7.0f) << "C00" << c << " not reached";
}

}  // namespace

}  // namespace secondgroup_test
