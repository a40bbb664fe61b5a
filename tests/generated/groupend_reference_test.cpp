// A second evaluation of every result of m00011, m00012 and m00013 (C00380 to C00502),
// written from the formulas as plain loops over the store, matched bit for bit after the
// three drivers ran on random positive values of every coefficient they read (the
// indicators IS_DOM and IS_IMP included, so that no term vanishes), and again with a zero
// divisor for every guarded formula: the quotient 1.0 where the formulas place it.
#include <map>
#include <random>
#include <set>
#include <string>

#include "generated/firstgroup_fixture.h"
#include "generated/formulacheck.h"
#include "generated/groupend/groupend.h"

namespace groupend_reference_test {

namespace {

using namespace formulacheck;

// The arrays the formulas read.
const Flat BAS2{2, {4, 14, 1, 13}}, TAX2{14, {4, 14, 1, 13}}, PVAL2A{45, {4, 14, 1, 13}}, C350{350, {4, 14, 1, 13}};
// A Flat holds just a coefficient number and its set list and goes to the store at each call, so
// these constants can exist before a fixture has filled anything. The first index runs fastest:
// with 7 elements in set 4 and 34 in set 14, BAS3({2, 3, 1}) reads place 1 + 2 * 7 = 15. The set
// list must therefore follow the storage order, since a swapped pair changes the strides and reads
// other elements.
const Flat BAS3{3, {4, 14, 13}}, TAX3{15, {4, 14, 13}}, PVAL3A{48, {4, 14, 13}}, C386{386, {4, 14, 13}};
const Flat MAR2{8, {4, 14, 1, 13, 5}}, MAR3{9, {4, 14, 13, 5}}, C133{133, {4, 14, 13}};
const Flat C32{32, {4}}, C33{33, {4}}, C36{36, {4}}, C37{37, {4}}, DOM{128, {14}}, IMP{129, {14}};
const Flat C297{297, {4, 1, 13}}, C299{299, {4, 1, 13}}, C300{300, {4, 1, 13}}, C301{301, {4, 1, 13}},
    C303{303, {4, 1, 13}}, C304{304, {4, 1, 13}};
const Flat C305{305, {4, 13}}, C306{306, {4, 13}}, C307{307, {4, 13}}, C308{308, {4, 13}}, C309{309, {4, 13}},
    C310{310, {4, 13}}, C311{311, {4, 13}}, C312{312, {4, 13}}, C313{313, {4, 13}}, C314{314, {4, 13}},
    C315{315, {4, 13}}, C316{316, {4, 13}}, ALPHA_I{120, {4, 13}}, DELTA{116, {4, 13}}, C414{414, {4, 13}};
// C387 and C424, like C386 and C414 above, are results of the same drivers. Later formulas read
// them back from the store instead of evaluating them again, so a wrong value fails in its own
// comparison and is not reported again through each formula that takes it as an operand.
const Flat C387{387, {4, 13, 5}}, PVAL4R{51, {4, 15}}, C424{424, {4, 15}}, MAR4{10, {4, 15, 5}};
const Flat LAB_OCC_IND{19, {10, 1, 13}}, C131{131, {10, 1, 13}}, AGGLAB{58, {13}};
const Flat C29{29, {1, 13}}, C30{30, {1, 13}}, C39{39, {1, 13}};

// The quotient of a guarded division: 1.0 where the divisor is zero.
float quotient(double dividend, double divisor) { return divisor == 0.0 ? 1.0f : f32(dividend / divisor); }
// -1 / (TINY + X), the denominator held in single precision.
float negatedReciprocal(double X) { return quotient(-1.0, f32(Flat{130, {}}({}) + X)); }

// G and H of the second user's row totals, u an S4 position, x and y S14 positions.
double G2(int32_t u, int32_t x, int32_t y, int32_t k, int32_t j)
{
    // x selects the BAS2 element and the indicator, y the PVAL2A element. The two products share
    // four factors but stay written out: pulling out (IS_DOM + IS_IMP) would round at other points
    // and could change the last bit of the result.
    return BAS2({u, x, k, j}) * DOM({x}) * C32({u}) * C303({u, k, j}) * PVAL2A({u, y, k, j}) +
           BAS2({u, x, k, j}) * IMP({x}) * C32({u}) * C303({u, k, j}) * PVAL2A({u, y, k, j});
}
// Same argument roles as G2, but both products carry IS_DOM and C00304, and they differ in C00032
// against C00036. With equal values in those two coefficients the bracket cancels to zero.
double H2(int32_t u, int32_t x, int32_t y, int32_t k, int32_t j)
{
    return -(BAS2({u, x, k, j}) * DOM({x}) * C32({u}) * C304({u, k, j}) * PVAL2A({u, y, k, j})) +
           BAS2({u, x, k, j}) * DOM({x}) * C36({u}) * C304({u, k, j}) * PVAL2A({u, y, k, j});
}
// The third user's brackets: U and V at (c, x, r, y), and the three-product brackets of
// C00390 (KA3, KB3) and of C00404 (KC3) at (i, p, r).
double U3(int32_t c, int32_t x, int32_t r, int32_t y)
{
    // The order of the arguments differs from G2: the region r comes before the second S14
    // position y. Callers pass (c, x, r, y), and since the four are plain integers a swap of r and
    // y compiles and reads the wrong elements.
    return BAS3({c, x, r}) * DOM({x}) * C33({c}) * C315({c, r}) * PVAL3A({c, y, r}) +
           BAS3({c, x, r}) * IMP({x}) * C33({c}) * C315({c, r}) * PVAL3A({c, y, r});
}
// V3 is to U3 what H2 is to G2: the IS_DOM product is subtracted with C00033 and added with
// C00037, both times with C00316. Callers evaluate it at S14 positions y that come from subset 10.
double V3(int32_t c, int32_t x, int32_t r, int32_t y)
{
    return -(BAS3({c, x, r}) * DOM({x}) * C33({c}) * C316({c, r}) * PVAL3A({c, y, r})) +
           BAS3({c, x, r}) * DOM({x}) * C37({c}) * C316({c, r}) * PVAL3A({c, y, r});
}
// Evaluated left to right in double precision: the negated C00305 product, plus the TAX3 product,
// less the C00309 product. The sum over S14 in C00390 and C00416 and the elements of C00391 use
// this same bracket, so a change here moves three expected results.
double KA3(int32_t i, int32_t p, int32_t r)
{
    return -(C305({i, r}) * C33({i}) * C315({i, r}) * PVAL3A({i, p, r})) + TAX3({i, p, r}) * DOM({p}) * C37({i}) -
           C309({i, r}) * C315({i, r}) * PVAL3A({i, p, r});
}
// The two weights are parameters because one shape serves two groups: C00305 with C00308 for
// C00390, C00392 and C00416, and C00310 with C00313 for C00403, C00405 and C00421. y is already an
// S14 position here, not an S15 element.
double KB3(const Flat& first, const Flat& second, int32_t i, int32_t y, int32_t r)
{
    return first({i, r}) * C33({i}) * C316({i, r}) * PVAL3A({i, y, r}) - second({i, r}) * C316({i, r}) * PVAL3A({i, y, r});
}
double KC3(int32_t i, int32_t p, int32_t r)
{
    // Unlike KA3, the middle term subtracts (1 - IS_DOM x C00037) times PVAL3A and has no TAX3.
    // With IS_DOM = 1 and C00037 = 0.25 the factor is -(0.25) + 1.0 = 0.75. The sum is formed
    // before the multiplication by PVAL3A, as the rounding depends on it.
    return -(C310({i, r}) * C33({i}) * C315({i, r}) * PVAL3A({i, p, r})) - (-(DOM({p}) * C37({i})) + 1.0) * PVAL3A({i, p, r}) -
           C314({i, r}) * C315({i, r}) * PVAL3A({i, p, r});
}
// W(i) at element 34: -(IS_DOM(34) x G(i)) - IS_IMP(34) x F(i).
double W34(const Flat& F, const Flat& G, int32_t i) { return -(DOM({34}) * G({i})) - IMP({34}) * F({i}); }

// The drivers' results on random data, or on the same data with zero divisors planted for
// every guarded formula (+0.0 and -0.0 among them; TINY zero), where each formula that ends
// in "E-Division by zero" is passed over on the driver's next run by its skip letter.
class GroupEndReference : public FirstGroupTest {
protected:
    // Works in a fixed order: the preliminary pass first, then random values over what it left,
    // then the planted zeros, and last the three drivers. Zeros planted before the fill would be
    // overwritten, and a driver run before the fill would compute from other data than the tests
    // read back.
    void prepare(bool zeroDivisors)
    {
        preliminaryPass(vaskfixture::Data::random);
        // The fixed seed gives the same data on each run, so a mismatch can be reproduced. It also
        // makes the two parameter cases start from identical values and differ just by the planted
        // zeros.
        std::mt19937 gen(29);
        std::uniform_real_distribution<float> value(0.25f, 4.0f);
        // 379 is the last number before the first result, C00380, so the fill touches inputs and
        // leaves the results to the drivers. The bases taken from below 380, such as C00345 to
        // C00349, are random here too. Coefficients without storage are skipped. The values lie
        // between 0.25 and 4, so without planting no divisor is zero.
        for (int32_t c = 1; c <= 379; ++c) {
            stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(c)];
            if (a.allocated()) {
                for (float& x : a) x = value(gen);
            }
        }
        if (zeroDivisors) plantZeroDivisors();
        ctx.PRELIM = false;
        // The drivers run in ascending order because later results build on earlier ones: C00418
        // adds C00381, C00451 adds C00418, and C00484 adds C00475.
        for (auto driver : {groupend::m00011, groupend::m00012, groupend::m00013}) runPastZeroDivisors(driver);
    }
    // Gives the position in the big set of element q of a subset. As used here, subsets 3, 4 and 6
    // lead from S5, S6 and S8 into S4, subset 10 from S15 into S14, subset 13 from S15 into S13,
    // and subset 14 from S13 into S15. An S15 index may not be used for an S14 or S13 position
    // without this step.
    int32_t P(int32_t subset, int32_t q) const { return mapped(subset, q); }
    // The procedures (by number) that reported a division by zero.
    std::set<int32_t> guarded;

private:
    static void plantZeroDivisors()
    {
        // The reciprocals divide by TINY + PVAL, so a zero PVAL alone is not enough: TINY has to
        // be zero as well for the divisor to vanish.
        at(130) = 0.0f;  // TINY
        // Places count from 0 with set 4 fastest, so place 3 is (4, 1) and place 40 = 5 * 7 + 5 is
        // (6, 6) in the first two indices, at region 1 for the three-index arrays. Since 0.0 +
        // -0.0 is +0.0, both places give a divisor of +0.0.
        for (int32_t c : {48, 51, 52, 53}) {  // PVAL3A, PVAL4R, PVAL5A, PVAL6A
            at(c, 3) = 0.0f;
            at(c, 40) = -0.0f;
        }
        // These arrays have one value per region, so regions 2 and 5 get a zero. They are divisors
        // as they stand, without TINY added, so here the guard does meet a divisor of -0.0, which
        // also compares equal to 0.0.
        for (int32_t c : {58, 74, 76, 79, 81}) {  // AGGLAB, AGGCON, AGGEXP, AGGOTH5, AGGOTH6
            at(c, 1) = 0.0f;
            at(c, 4) = -0.0f;
        }
    }
    // Runs one driver until it completes. Each failed run must be a division by zero; the
    // procedure that reported it is recorded and switched off, and the driver starts again from
    // its first formula. The switched-off formula keeps the elements it wrote before reporting,
    // and those are what the tests compare.
    void runPastZeroDivisors(void (*driver)(generated::DriverContext&, Status&))
    {
        // 51 attempts are ample for all three drivers together: each failure switches off one
        // procedure, and the tests expect 21 to report. The bound turns a driver that keeps
        // failing at the same place into a test failure instead of an endless loop.
        for (int32_t attempt = 0; attempt <= 50; ++attempt) {
            Status s;
            driver(ctx, s);
            if (!s.failed()) return;
            // Any other status ends the helper at once. The assertion returns from this function
            // only, so the loop in prepare still goes on to the next driver.
            ASSERT_EQ(s.trimmedStr(), "E-Division by zero") << output();
            const std::string out = output();
            const std::string trace = "(ERROR RETURN FROM ROUTINE: S";
            // The last trace in the output is taken because the text of earlier attempts may still
            // stand before it. The five digits after the S are read as a decimal number, so 00270
            // gives 270 in spite of the leading zeros.
            const int32_t procedure = std::stoi(out.substr(out.rfind(trace) + trace.size(), 5));
            // Turns a procedure number into its statement group; the groups of neighbouring
            // procedures lie two apart. Procedure 270, which computes C00386, has group 2 * 270 +
            // 1197 = 1737, and procedure 386, for C00502, has group 1969, the last one of the
            // fixture.
            modelTables.pass.marks.doig(2 * procedure + 1197) = "n";
            guarded.insert(procedure);
        }
        FAIL() << "the driver does not complete";
    }
};

// Each TEST_P below runs twice, with the parameter false for plain random data and true for the
// planted zeros. The expected values come from the same loops in both cases, as quotient() already
// covers a zero divisor.
class GroupEndReferenceTest : public GroupEndReference, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because prepare needs the tables, the store and the driver
        // context that it builds.
        GroupEndReference::SetUp();
        prepare(GetParam());
    }
};
INSTANTIATE_TEST_SUITE_P(Data, GroupEndReferenceTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "ZeroDivisors" : "Random"; });

// Kept apart from the parameterized fixture so that its tests run once, on random data without
// zeros. With no division by zero no do-it letter is switched off, so a test may run the drivers
// again and have each formula recomputed.
class GroupEndTwinTest : public GroupEndReference {
protected:
    void SetUp() override
    {
        GroupEndReference::SetUp();
        prepare(false);
    }
};

// The three drivers on each lane path the processor runs, the twins' brackets in blocks of
// eight lanes and of four among them.
TEST_F(GroupEndTwinTest, EveryLanePathGivesTheBaselinesResults)
{
    // The two numbers bound the compared results: C00380 is the first that the three drivers
    // compute and C00502 the last.
    expectEveryLanePathGivesTheBaselinesResults({groupend::m00011, groupend::m00012, groupend::m00013}, 380, 502);
}

// Each guarded formula, its divisor zero, computes every element and ends with the
// division-by-zero report (and only those formulas); with no zero divisor none reports.
TEST_P(GroupEndReferenceTest, EveryGuardedFormulaReportsItsZeroDivisor)
{
    // Stays empty for the plain random data, so the comparison below also proves that no formula
    // reports without a zero divisor. In the other case it holds 21 procedures, for example 386 -
    // 116 = 270.
    std::set<int32_t> want;
    if (GetParam()) {
        // C00386, C00412, C00413, C00423 to C00424, C00427 to C00432, C00434 to C00436,
        // C00441, C00496 to C00501: the procedure is the coefficient less 116.
        for (int32_t c : {386, 412, 413, 423, 424, 427, 428, 429, 430, 431, 432, 434, 435, 436, 441, 496, 497, 498, 499, 500, 501})
            want.insert(c - 116);
    }
    // Comparing the sets catches both directions: a guarded formula that stays silent and an
    // unguarded one that reports.
    EXPECT_EQ(guarded, want);
}

// C00380 to C00385: the second user's row totals, on the x1 term code.
TEST_P(GroupEndReferenceTest, SecondUserRowTotals)
{
    expectEvery(380, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1];
        // The inner total over S14 is rounded at each of its own steps and then added to the outer
        // accumulator, which rounds again. The nesting matters: in single precision 2^24 + 1 + 1
        // stays 2^24, while an inner total of 1 + 1 = 2 added to 2^24 gives 2^24 + 2.
        const float A = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(14), [&](int32_t p, double a2) {
                       const double Pp = (-(C297({i, k, j}) * C32({i}) * C303({i, k, j}) * PVAL2A({i, p, k, j})) +
                                          TAX2({i, p, k, j}) * DOM({p}) * C36({i}) - C301({i, k, j}) * C303({i, k, j}) * PVAL2A({i, p, k, j})) *
                                         C350({i, p, k, j}) * BAS2({i, p, k, j});
                       // Both subtractions are made in double precision within one step, so the
                       // accumulator is rounded once per p. Splitting them into two steps would
                       // round twice and could change the result.
                       return a2 - Pp - BAS2({i, p, k, j});
                   });
        });
        const float B = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(15), [&](int32_t q, double a2) {
                       // q counts S15 elements, while the arrays below are stored over S14, hence
                       // the step through the map of subset 10.
                       const int32_t y = P(10, q);
                       return a2 - (C297({i, k, j}) * C32({i}) * C304({i, k, j}) * PVAL2A({i, y, k, j}) -
                                    C300({i, k, j}) * C304({i, k, j}) * PVAL2A({i, y, k, j})) *
                                       C350({i, y, k, j}) * BAS2({i, y, k, j});
                   });
        });
        const float C = sum(n(1), [&](int32_t k, double a) { return a - C299({i, k, j}) * C350({i, 34, k, j}) * BAS2({i, 34, k, j}); });
        // The three single-precision totals are added in double precision, B first and then A, and
        // rounded once. The order is part of the formula, because double addition is not
        // associative.
        return f32(w(B) + w(A) + w(C));
    });
    // C00381, C00382 over S13 as well, for a row of subset 3 or 4; C00385 for a row i of S4.
    for (auto [result, subset, base] : {std::tuple{381, 3, 345}, {382, 4, 346}, {385, 0, 349}}) {
        // x has two indices for C00381 and C00382 and three for C00385, where the last is the
        // region. The result's first index is an S5, S6 or S4 element; just the first two need a
        // map to become the S4 position u.
        const std::vector<int32_t> sets = subset == 0 ? std::vector<int32_t>{4, 15, 13} : std::vector<int32_t>{subset == 3 ? 5 : 6, 15};
        expectEvery(result, sets, [&, subset = subset, base = base](const std::vector<int32_t>& x) {
            const int32_t u = subset == 0 ? x[0] : P(subset, x[0]), y = P(10, x[1]);
            // SUM over j (or j fixed) and k of `step`.
            const auto overJK = [&](const std::function<double(int32_t, int32_t, double)>& step) {
                // For C00385 the region is fixed by the result, so one accumulator over S1 is
                // enough. The other two sum over S13 outside and S1 inside, with a separate
                // accumulator for each level.
                if (subset == 0) return sum(n(1), [&](int32_t k, double a) { return step(x[2], k, a); });
                return sum(n(13), [&](int32_t j, double outer) {
                    return outer + sum(n(1), [&](int32_t k, double a) { return step(j, k, a); });
                });
            };
            const float A = overJK([&](int32_t j, int32_t k, double a) {
                return a + sum(n(14), [&](int32_t p, double b) { return b - G2(u, y, p, k, j) * C350({u, p, k, j}) * BAS2({u, p, k, j}); });
            });
            const float B = overJK([&](int32_t j, int32_t k, double a) {
                return a + sum(n(15), [&](int32_t t, double b) {
                           const int32_t tt = P(10, t);
                           // Written in another order than the line below, yet it gives the same
                           // bits: IEEE multiplication is commutative and a change of sign is
                           // exact, so C350 * -H2 * BAS2 equals -(H2 * C350 * BAS2).
                           if (subset == 0) return b + C350({u, tt, k, j}) * -H2(u, y, tt, k, j) * BAS2({u, tt, k, j});
                           return b - H2(u, y, tt, k, j) * C350({u, tt, k, j}) * BAS2({u, tt, k, j});
                       });
            });
            const float C = overJK([&](int32_t j, int32_t k, double a) {
                return a - BAS2({u, y, k, j}) * DOM({y}) * C36({u}) * C350({u, y, k, j}) * BAS2({u, y, k, j});
            });
            // The import part takes C00350 and the last BAS2 at element 34 of S14, whatever y is,
            // whereas the domestic part above takes both at y itself.
            const float D = overJK([&](int32_t j, int32_t k, double a) {
                return a - BAS2({u, y, k, j}) * IMP({y}) * C32({u}) * C350({u, 34, k, j}) * BAS2({u, 34, k, j});
            });
            // The base coefficient joins the double-precision sum as its last term. Rounding the
            // four totals first and adding the base afterwards would be one rounding too many.
            return f32(w(B) + w(A) + w(C) + w(D) + Flat{base, sets}.at(x));
        });
    }
    expectEvery(383, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1];
        const float A = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(14), [&](int32_t p, double a2) { return a2 - G2(i, 34, p, k, j) * C350({i, p, k, j}) * BAS2({i, p, k, j}); });
        });
        const float B = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(15), [&](int32_t q, double a2) {
                       const int32_t y = P(10, q);
                       return a2 - H2(i, 34, y, k, j) * C350({i, y, k, j}) * BAS2({i, y, k, j});
                   });
        });
        // The direct term has a single sum over S1, since the result fixes the S14 position at 34.
        // W34 puts the domestic and the import weight of that element into one bracket, which
        // multiplies BAS2 before C00350 and BAS2 again.
        const float C = sum(n(1), [&](int32_t k, double a) {
            return a + W34(C32, C36, i) * BAS2({i, 34, k, j}) * C350({i, 34, k, j}) * BAS2({i, 34, k, j});
        });
        return f32(w(B) + w(A) + w(C) + Flat{347, {4, 13}}.at(x));
    });
    expectEvery(384, {4, 1, 13}, [&](const std::vector<int32_t>& x) {
        return sum(n(14), [&](int32_t p, double a) {
            return a + PVAL2A({x[0], p, x[1], x[2]}) * C350({x[0], p, x[1], x[2]}) * BAS2({x[0], p, x[1], x[2]});
        });
    });
}

// C00386 to C00404: the third user's reciprocal, margin sums and the S5/S6 pairs.
TEST_P(GroupEndReferenceTest, ThirdUserMarginSumsAndPairs)
{
    // TINY + PVAL3A is rounded to single precision before the division. With TINY = 1 and PVAL3A =
    // 3 the element is -0.25. Where the sum is zero it becomes +1.0, not -1.0, because the guard
    // replaces the quotient as a whole.
    expectEvery(386, {4, 14, 13}, [&](const std::vector<int32_t>& x) { return negatedReciprocal(PVAL3A.at(x)); });
    // A weight times C00315, PVAL3A, C00386 and MAR3 over S14 (and S4).
    const auto weighted = [&](const Flat& K, int32_t i, int32_t p, int32_t j, int32_t m) {
        return K({i, j}) * C315({i, j}) * PVAL3A({i, p, j}) * C386({i, p, j}) * MAR3({i, p, j, m});
    };
    expectEvery(387, {4, 13, 5}, [&](const std::vector<int32_t>& x) {
        return sum(n(14), [&](int32_t p, double a) { return a + weighted(ALPHA_I, x[0], p, x[1], x[2]); });
    });
    // The inner total for a given p is exactly the element of C00389 at (p, r, m), so C00388 is
    // the running single-precision total of C00389 over S14.
    expectEvery(388, {13, 5}, [&](const std::vector<int32_t>& x) {
        return sum(n(14), [&](int32_t p, double a1) {
            return a1 + sum(n(4), [&](int32_t i, double a2) { return a2 + weighted(DELTA, i, p, x[0], x[1]); });
        });
    });
    expectEvery(389, {14, 13, 5}, [&](const std::vector<int32_t>& x) {
        return sum(n(4), [&](int32_t i, double a) { return a + weighted(DELTA, i, x[0], x[1], x[2]); });
    });
    // The bracketed sums over S4: at an S14 position, at subset 10's, at element 34.
    const auto atP = [&](const std::function<double(int32_t, int32_t, int32_t)>& E, int32_t p, int32_t r, int32_t m) {
        // Each step subtracts the term from the accumulator, so the sign sits in the sum and not
        // in the bracket E. E is passed as a function so that KA3 and KC3 can share the loop.
        return sum(n(4), [&](int32_t i, double a) { return a - E(i, p, r) * C386({i, p, r}) * MAR3({i, p, r, m}); });
    };
    const auto atQ = [&](const Flat& first, const Flat& second, int32_t y, int32_t r, int32_t m) {
        return sum(n(4), [&](int32_t i, double a) { return a - KB3(first, second, i, y, r) * C386({i, y, r}) * MAR3({i, y, r, m}); });
    };
    const auto at34 = [&](const Flat& C, int32_t r, int32_t m) {
        return sum(n(4), [&](int32_t i, double a) { return a - C({i, r}) * C386({i, 34, r}) * MAR3({i, 34, r, m}); });
    };
    // C00390 and C00403: B + A + C, A over S14 and S4, B over S15 and S4.
    struct Three { int32_t result; double (*E)(int32_t, int32_t, int32_t); const Flat &first, &second, &fixed; };
    // In both rows A is the running total of the elements checked as C00391 or C00404, B that of
    // C00392 or C00405, and the last term is the element of C00393 or C00406. The S4 sums are
    // rounded within those helpers before they enter A and B.
    for (const Three& t : {Three{390, KA3, C305, C308, C307}, {403, KC3, C310, C313, C312}}) {
        expectEvery(t.result, {13, 5}, [&](const std::vector<int32_t>& x) {
            const int32_t r = x[0], m = x[1];
            const float A = sum(n(14), [&](int32_t p, double a) { return a + atP(t.E, p, r, m); });
            const float B = sum(n(15), [&](int32_t q, double a) { return a + atQ(t.first, t.second, P(10, q), r, m); });
            return f32(w(B) + w(A) + w(at34(t.fixed, r, m)));
        });
    }
    expectEvery(391, {14, 13, 5}, [&](const std::vector<int32_t>& x) { return atP(KA3, x[0], x[1], x[2]); });
    expectEvery(404, {14, 13, 5}, [&](const std::vector<int32_t>& x) { return atP(KC3, x[0], x[1], x[2]); });
    expectEvery(392, {15, 13, 5}, [&](const std::vector<int32_t>& x) { return atQ(C305, C308, P(10, x[0]), x[1], x[2]); });
    expectEvery(405, {15, 13, 5}, [&](const std::vector<int32_t>& x) { return atQ(C310, C313, P(10, x[0]), x[1], x[2]); });
    expectEvery(393, {13, 5}, [&](const std::vector<int32_t>& x) { return at34(C307, x[0], x[1]); });
    expectEvery(406, {13, 5}, [&](const std::vector<int32_t>& x) { return at34(C312, x[0], x[1]); });
    // C00402 = B + A + the term at element 34 + C00367.
    expectEvery(402, {4, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], k = x[1], m = x[2];
        // U3 is taken with its first position at element 34 and its second at the summed j, and
        // C00386 and MAR3 follow j. B does the same with V3 over the S14 positions of S15.
        const float A = sum(n(14), [&](int32_t j, double a) { return a - U3(i, 34, k, j) * C386({i, j, k}) * MAR3({i, j, k, m}); });
        const float B = sum(n(15), [&](int32_t q, double a) {
            const int32_t y = P(10, q);
            return a - V3(i, 34, k, y) * C386({i, y, k}) * MAR3({i, y, k, m});
        });
        return f32(w(B) + w(A) + W34(C33, C37, i) * BAS3({i, 34, k}) * C386({i, 34, k}) * MAR3({i, 34, k, m}) +
                   Flat{367, {4, 13, 5}}.at(x));
    });
    // The four shapes over S13, each once over S5 (subset 3) and once over S6 (subset 4).
    const auto flow3 = [&](int32_t u, int32_t p, int32_t k) { return BAS3({u, p, k}) + TAX3({u, p, k}); };
    for (int32_t subset : {3, 4}) {
        // The four results of a subset are numbered from first and their bases from old in the
        // same order: for subset 3, C00394 to C00397 add C00358 to C00361; for subset 4, C00398 to
        // C00401 add C00362 to C00365.
        const int32_t first = subset == 3 ? 394 : 398, own = subset == 3 ? 5 : 6, old = subset == 3 ? 358 : 362;
        expectEvery(first, {own, 15, 14}, [&](const std::vector<int32_t>& x) {
            const int32_t u = P(subset, x[0]), y = P(10, x[1]), j = x[2];
            return withBase(old, {own, 15, 14}, x,
                            sum(n(13), [&](int32_t k, double a) { return a - U3(u, y, k, j) * C386({u, j, k}) * flow3(u, j, k); }));
        });
        expectEvery(first + 1, {own, 15, 15}, [&](const std::vector<int32_t>& x) {
            const int32_t u = P(subset, x[0]), pp = P(10, x[1]), qq = P(10, x[2]);
            // The bracket is V3(u, pp, k, qq) with its two products in the other order. Addition
            // of two numbers is commutative, so the value is the same. pp belongs to BAS3 and
            // IS_DOM, qq to the flow, PVAL3A and C00386.
            return withBase(old + 1, {own, 15, 15}, x, sum(n(13), [&](int32_t k, double a) {
                                return a + flow3(u, qq, k) *
                                               -((BAS3({u, pp, k}) * DOM({pp}) * C37({u}) * C316({u, k}) * PVAL3A({u, qq, k}) +
                                                  -(BAS3({u, pp, k}) * DOM({pp}) * C33({u}) * C316({u, k}) * PVAL3A({u, qq, k}))) *
                                                 C386({u, qq, k}));
                            }));
        });
        for (bool imports : {false, true}) {
            const int32_t result = first + (imports ? 3 : 2);
            expectEvery(result, {own, 15}, [&](const std::vector<int32_t>& x) {
                // With imports set, the indicator and weight change to IS_IMP and C00033, and
                // C00386 and the flow move to element 34. BAS3 in front stays at y in both cases.
                const int32_t u = P(subset, x[0]), y = P(10, x[1]), at = imports ? 34 : y;
                return withBase(old + (imports ? 3 : 2), {own, 15}, x, sum(n(13), [&](int32_t k, double a) {
                                    return a - BAS3({u, y, k}) * (imports ? IMP : DOM)({y}) * (imports ? C33 : C37)({u}) *
                                                   C386({u, at, k}) * flow3(u, at, k);
                                }));
            });
        }
    }
}

// C00405 to C00417: the import margin sums, the guarded pair and the base sums.
TEST_P(GroupEndReferenceTest, ImportMarginAndBaseSums)
{
    // C00408 to C00411: [E +] SUM(i: -(BAS3(i,p↑10) F(p↑10) G(i) C00386(i,x) MAR3(i,x,m))).
    const auto family = [&](bool imports, int32_t y, int32_t r, int32_t m) {
        const int32_t at = imports ? 34 : y;
        return sum(n(4), [&](int32_t i, double a) {
            return a - BAS3({i, y, r}) * (imports ? IMP : DOM)({y}) * (imports ? C33 : C37)({i}) * C386({i, at, r}) * MAR3({i, at, r, m});
        });
    };
    // C00408 and C00409 are the bare sums; C00410 and C00411 add C00378 and C00379 to the very
    // same sums, rounding once more.
    for (auto [result, imports, base] : {std::tuple{408, false, 0}, {409, true, 0}, {410, false, 378}, {411, true, 379}}) {
        expectEvery(result, {15, 13, 5}, [&, imports = imports, base = base](const std::vector<int32_t>& x) {
            return withBase(base, {15, 13, 5}, x, family(imports, P(10, x[0]), x[1], x[2]));
        });
    }
    expectEvery(407, {15, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t y = P(10, x[0]), r = x[1], m = x[2];
        const float A = sum(n(14), [&](int32_t s, double a1) {
            return a1 + sum(n(4), [&](int32_t i, double a2) { return a2 - U3(i, y, r, s) * C386({i, s, r}) * MAR3({i, s, r, m}); });
        });
        const float B = sum(n(15), [&](int32_t q, double a1) {
            const int32_t qq = P(10, q);
            return a1 + sum(n(4), [&](int32_t i, double a2) { return a2 + MAR3({i, qq, r, m}) * -(V3(i, y, r, qq) * C386({i, qq, r})); });
        });
        // The third and fourth terms equal the elements of C00408 and C00409 at the same indices.
        // They are evaluated here anew, in single precision as stored, and then enter the
        // double-precision sum before C00373.
        return f32(w(B) + w(A) + w(family(false, y, r, m)) + w(family(true, y, r, m)) + Flat{373, {15, 13, 5}}.at(x));
    });
    // C00412 and C00413: the sum times -1/AGGCON(r), the quotient formed first.
    const Flat AGGCON{74, {13}};
    const auto margins = [&](int32_t s, int32_t r, int32_t m) {
        return sum(n(4), [&](int32_t i, double a) { return a - PVAL3A({i, s, r}) * C386({i, s, r}) * MAR3({i, s, r, m}); });
    };
    expectEvery(412, {13, 5}, [&](const std::vector<int32_t>& x) {
        // The quotient is rounded to single precision before it multiplies the total, so total /
        // -AGGCON would not match bit for bit. For AGGCON = 8 it is -0.125; for a zero AGGCON it
        // is 1.0, and the result is then the total itself with its sign unchanged.
        const float q = quotient(-1.0, AGGCON({x[0]}));
        return f32(w(sum(n(14), [&](int32_t s, double a) { return a + margins(s, x[0], x[1]); })) * q);
    });
    expectEvery(413, {14, 13, 5}, [&](const std::vector<int32_t>& x) {
        const float q = quotient(-1.0, AGGCON({x[1]}));
        return f32(w(margins(x[0], x[1], x[2])) * q);
    });
    // The two results differ in the weight alone, ALPHA_I for C00414 and DELTA for C00415. The
    // weight is the first factor of the product, which fixes where the double-precision roundings
    // fall.
    for (auto [result, K] : {std::pair{414, &ALPHA_I}, {415, &DELTA}}) {
        expectEvery(result, {4, 13}, [&, K = K](const std::vector<int32_t>& x) {
            const int32_t i = x[0], r = x[1];
            return sum(n(14), [&](int32_t s, double a) {
                return a + (*K)({i, r}) * C315({i, r}) * PVAL3A({i, s, r}) * C386({i, s, r}) * BAS3({i, s, r});
            });
        });
    }
    // C00416: A takes each step through both subtractions before rounding.
    expectEvery(416, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], r = x[1];
        const float A = sum(n(14), [&](int32_t s, double a) { return a - KA3(i, s, r) * C386({i, s, r}) * BAS3({i, s, r}) - BAS3({i, s, r}); });
        // Only A subtracts the plain BAS3 term; B and the term at element 34 carry the bracket
        // parts alone. The term at 34 is subtracted in double precision without a rounding of its
        // own.
        const float B = sum(n(15), [&](int32_t q, double a) {
            const int32_t y = P(10, q);
            return a - KB3(C305, C308, i, y, r) * C386({i, y, r}) * BAS3({i, y, r});
        });
        return f32(w(B) + w(A) - C307({i, r}) * C386({i, 34, r}) * BAS3({i, 34, r}));
    });
    expectEvery(417, {4, 14, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], s = x[1], r = x[2];
        // The weight belongs to the result's own position s, not to the summed t or q, so it is
        // constant over both sums. It stays the first factor in each product instead of being
        // applied to the totals, which would round differently.
        const double C = C133({i, s, r});
        const float A = sum(n(14), [&](int32_t t, double a) {
            return a - (C * DOM({s}) * C33({i}) * C315({i, r}) * PVAL3A({i, t, r}) + C * IMP({s}) * C33({i}) * C315({i, r}) * PVAL3A({i, t, r})) *
                           C386({i, t, r}) * BAS3({i, t, r});
        });
        const float B = sum(n(15), [&](int32_t q, double a) {
            const int32_t y = P(10, q);
            return a - (-(C * DOM({s}) * C33({i}) * C316({i, r}) * PVAL3A({i, y, r})) + C * DOM({s}) * C37({i}) * C316({i, r}) * PVAL3A({i, y, r})) *
                           C386({i, y, r}) * BAS3({i, y, r});
        });
        return f32(w(B) + w(A) - C * DOM({s}) * C37({i}) * C386({i, s, r}) * BAS3({i, s, r}) -
                   C * IMP({s}) * C33({i}) * C386({i, 34, r}) * BAS3({i, 34, r}));
    });
}

// C00418 to C00429: the export formulas and the PVAL4R group.
TEST_P(GroupEndReferenceTest, ExportAndPval4rFormulas)
{
    // The bases C00381 and C00382 are results themselves, of the earlier group of formulas. The
    // comparison reads them from the store as the drivers left them.
    for (auto [result, subset, base] : {std::tuple{418, 3, 381}, {419, 4, 382}}) {
        const std::vector<int32_t> sets = {subset == 3 ? 5 : 6, 15};
        expectEvery(result, sets, [&, subset = subset, base = base](const std::vector<int32_t>& x) {
            const int32_t u = P(subset, x[0]), y = P(10, x[1]);
            const auto overR = [&](const std::function<double(int32_t, double)>& step) { return sum(n(13), step); };
            // The region is the outer sum and the position the inner one for A and B, while C and
            // D need the region alone. For C both BAS3 factors are the same element, at y; for D
            // the second one is at element 34.
            const float A = overR([&](int32_t r, double a) {
                return a + sum(n(14), [&](int32_t s, double b) { return b - U3(u, y, r, s) * C386({u, s, r}) * BAS3({u, s, r}); });
            });
            const float B = overR([&](int32_t r, double a) {
                return a + sum(n(15), [&](int32_t q, double b) {
                           const int32_t qq = P(10, q);
                           return b - V3(u, y, r, qq) * C386({u, qq, r}) * BAS3({u, qq, r});
                       });
            });
            const float C = overR([&](int32_t r, double a) {
                return a - BAS3({u, y, r}) * DOM({y}) * C37({u}) * C386({u, y, r}) * BAS3({u, y, r});
            });
            const float D = overR([&](int32_t r, double a) {
                return a - BAS3({u, y, r}) * IMP({y}) * C33({u}) * C386({u, 34, r}) * BAS3({u, 34, r});
            });
            return f32(w(B) + w(A) + w(C) + w(D) + Flat{base, sets}.at(x));
        });
    }
    expectEvery(420, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], r = x[1];
        const float A = sum(n(14), [&](int32_t s, double a) { return a - U3(i, 34, r, s) * C386({i, s, r}) * BAS3({i, s, r}); });
        const float B = sum(n(15), [&](int32_t q, double a) {
            const int32_t y = P(10, q);
            return a - V3(i, 34, r, y) * C386({i, y, r}) * BAS3({i, y, r});
        });
        return f32(w(B) + w(A) + W34(C33, C37, i) * BAS3({i, 34, r}) * C386({i, 34, r}) * BAS3({i, 34, r}) + Flat{383, {4, 13}}.at(x));
    });
    expectEvery(421, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], r = x[1];
        // The same shape as C00416 with KC3 in place of KA3 and C00310, C00312 and C00313 as
        // weights, but without the extra BAS3 subtracted in each step of A.
        const float A = sum(n(14), [&](int32_t s, double a) { return a - KC3(i, s, r) * C386({i, s, r}) * BAS3({i, s, r}); });
        const float B = sum(n(15), [&](int32_t q, double a) {
            const int32_t y = P(10, q);
            return a - KB3(C310, C313, i, y, r) * C386({i, y, r}) * BAS3({i, y, r});
        });
        return f32(w(B) + w(A) - C312({i, r}) * C386({i, 34, r}) * BAS3({i, 34, r}));
    });
    expectEvery(422, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], y = P(10, x[1]), r = x[2];
        const float A = sum(n(14), [&](int32_t s, double a) { return a - U3(i, y, r, s) * C386({i, s, r}) * BAS3({i, s, r}); });
        const float B = sum(n(15), [&](int32_t q, double a) {
            const int32_t qq = P(10, q);
            // Equal bit for bit to subtracting V3 * C386 * BAS3 as in C00418: the factors are
            // grouped alike, and the negation is exact.
            return a + BAS3({i, qq, r}) * -(V3(i, y, r, qq) * C386({i, qq, r}));
        });
        return f32(w(B) + w(A) - BAS3({i, y, r}) * DOM({y}) * C37({i}) * C386({i, y, r}) * BAS3({i, y, r}) -
                   BAS3({i, y, r}) * IMP({y}) * C33({i}) * C386({i, 34, r}) * BAS3({i, 34, r}) + Flat{385, {4, 15, 13}}.at(x));
    });
    const Flat AGGCON{74, {13}}, AGGEXP{76, {13}}, TINY{130, {}};
    // C00423: the quotient 1/AGGCON(r) formed anew in every term.
    expectEvery(423, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], r = x[1];
        return sum(n(14), [&](int32_t s, double a) {
            return a + PVAL3A({i, s, r}) * quotient(1.0, AGGCON({r})) * C386({i, s, r}) * BAS3({i, s, r});
        });
    });
    expectEvery(424, {4, 15}, [&](const std::vector<int32_t>& x) { return negatedReciprocal(PVAL4R.at(x)); });
    // Because C00424 is the negated reciprocal of TINY + PVAL4R, X comes out near -PVAL4R: with
    // TINY = 1 and PVAL4R = 3 it is 3 * -0.25 * 4 = -3. At a planted zero C00424 is 1.0, but the
    // factor PVAL4R makes X zero.
    const auto X = [&](int32_t c, int32_t d) { return PVAL4R({c, d}) * C424({c, d}) * (TINY({}) + PVAL4R({c, d})); };
    const auto Y = [&](int32_t c, int32_t d, int32_t m) { return PVAL4R({c, d}) * C424({c, d}) * MAR4({c, d, m}); };
    // Sums over S8, each element taken to its S4 position by subset 6, and changes the sign of the
    // finished total. The second index is used as it stands, because PVAL4R and MAR4 are stored
    // over S15.
    expectEvery(425, {15, 5}, [&](const std::vector<int32_t>& x) {
        return -sum(n(8), [&](int32_t i, double a) { return a - Y(P(6, i), x[0], x[1]); });
    });
    expectEvery(426, {15}, [&](const std::vector<int32_t>& x) {
        return -sum(n(8), [&](int32_t i, double a) { return a + X(P(6, i), x[0]); });
    });
    // AGGEXP is indexed by the S13 region itself, but PVAL4R and MAR4 need an S15 index, so the
    // same region goes through subset 14 for the sum.
    expectEvery(427, {13, 5}, [&](const std::vector<int32_t>& x) {
        const float q = quotient(-1.0, AGGEXP({x[0]}));
        return f32(w(sum(n(4), [&](int32_t i, double a) { return a - Y(i, P(14, x[0]), x[1]); })) * q);
    });
    for (auto [result, dividend] : {std::pair{428, -1.0}, {429, 1.0}}) {
        expectEvery(result, {13}, [&, result = result, dividend = dividend](const std::vector<int32_t>& x) {
            // With a sum of -6 and AGGEXP = 8, C00428 is -6 * -0.125 = 0.75, and C00429 is -1 -
            // (-6 * 0.125) = -0.25. For a zero AGGEXP both quotients are 1.0 whatever the
            // dividend, giving -6 and 5.
            const float q = quotient(dividend, AGGEXP({x[0]}));
            const double product = w(sum(n(4), [&](int32_t i, double a) { return a + X(i, P(14, x[0])); })) * q;
            // For C00429 the product is not rounded before it is subtracted from -1, so the whole
            // expression is rounded once.
            return result == 428 ? f32(product) : f32(-1.0 - product);
        });
    }
}

// C00430 to C00442: the families R, M, N, S and their singles.
TEST_P(GroupEndReferenceTest, OtherValueFamilies)
{
    const Flat PVAL5A{52, {4, 14, 13}}, PVAL6A{53, {4, 14, 13}}, C430{430, {4, 14, 13}}, C435{435, {4, 14, 13}};
    const Flat BAS5{5, {4, 14, 13}}, BAS6{6, {4, 14, 13}}, TAX6{18, {4, 14, 13}}, MAR5{11, {4, 14, 13, 5}},
        MAR6{12, {4, 14, 13, 5}}, AGGOTH5{79, {13}}, AGGOTH6{81, {13}};
    expectEvery(430, {4, 14, 13}, [&](const std::vector<int32_t>& x) { return negatedReciprocal(PVAL5A.at(x)); });
    expectEvery(435, {4, 14, 13}, [&](const std::vector<int32_t>& x) { return negatedReciprocal(PVAL6A.at(x)); });
    struct Member { int32_t margins, sums; const Flat &A, &P, &R, &M, &B; int32_t negated; };
    // One row per user, with its aggregate, PVAL, negated reciprocal, margins and BAS. The last
    // number is the result that is just the negated sum of BAS, C00433 or C00440. The two
    // reciprocals C00430 and C00435 are read from the store.
    for (const Member& t : {Member{432, 434, AGGOTH5, PVAL5A, C430, MAR5, BAS5, 433}, {436, 441, AGGOTH6, PVAL6A, C435, MAR6, BAS6, 440}}) {
        expectEvery(t.margins, {14, 13, 5}, [&](const std::vector<int32_t>& x) {
            const int32_t p = x[0], r = x[1], m = x[2];
            const float q = quotient(-1.0, t.A({r}));
            return f32(w(sum(n(4), [&](int32_t i, double b) { return b - t.P({i, p, r}) * t.R({i, p, r}) * t.M({i, p, r, m}); })) * q);
        });
        expectEvery(t.sums, {4, 13}, [&](const std::vector<int32_t>& x) {
            const int32_t i = x[0], r = x[1];
            return sum(n(14), [&](int32_t p, double b) {
                // Here the quotient is formed within each term and multiplies PVAL second, unlike
                // the margins above, where it scales the finished sum. Both ways round
                // differently, so they can't be exchanged.
                return t.P({i, p, r}) * quotient(1.0, t.A({r})) * t.R({i, p, r}) * t.B({i, p, r}) + b;
            });
        });
        expectEvery(t.negated, {4, 13}, [&](const std::vector<int32_t>& x) {
            return -sum(n(14), [&](int32_t p, double b) { return t.B({x[0], p, x[1]}) + b; });
        });
    }
    // The margin terms of the sixth user, over S4 (and S13).
    const auto margins6 = [&](int32_t p, int32_t r, int32_t m) {
        return sum(n(4), [&](int32_t i, double b) { return b - PVAL6A({i, p, r}) * C435({i, p, r}) * MAR6({i, p, r, m}); });
    };
    expectEvery(431, {13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t r = x[0], m = x[1];
        const float q = quotient(-1.0, AGGOTH5({r}));
        // The total runs over S14 and S4 before the single scaling by q. C00432 scales the S4 sum
        // of each position instead, so C00431 need not equal the total of C00432 to the last bit.
        const float a = sum(n(14), [&](int32_t p, double acc) {
            return sum(n(4), [&](int32_t i, double b) { return b - PVAL5A({i, p, r}) * C430({i, p, r}) * MAR5({i, p, r, m}); }) + acc;
        });
        return f32(w(a) * q);
    });
    expectEvery(437, {4, 14}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], p = x[1];
        // The sum subtracts each term and the total is then negated, so the result has the sign of
        // the terms. C00435 is negative for positive data, which makes C00437 negative too.
        return -sum(n(13), [&](int32_t r, double b) {
            return b - PVAL6A({i, p, r}) * C435({i, p, r}) * (BAS6({i, p, r}) + TAX6({i, p, r}));
        });
    });
    expectEvery(438, {14, 5}, [&](const std::vector<int32_t>& x) {
        // C00438 negates the total over regions and C00439 negates the S4 sum of a single region,
        // both from margins6. The negation is exact, so it adds no rounding.
        return -sum(n(13), [&](int32_t r, double a) { return margins6(x[0], r, x[1]) + a; });
    });
    expectEvery(439, {14, 13, 5}, [&](const std::vector<int32_t>& x) { return -margins6(x[0], x[1], x[2]); });
    expectEvery(442, {4}, [&](const std::vector<int32_t>& x) {
        return sum(n(13), [&](int32_t r, double a) {
            return sum(n(14), [&](int32_t p, double b) { return PVAL6A({x[0], p, r}) * C435({x[0], p, r}) * BAS6({x[0], p, r}) + b; }) + a;
        });
    });
}

// C00443 to C00461: the families T, D, W, E, F, A and their singles.
TEST_P(GroupEndReferenceTest, SumsOverSet4AndSet13)
{
    for (auto [result, U, V] : {std::tuple{443, 288, 289}, {445, 297, 298}}) {
        const Flat Uf{U, {4, 1, 13}}, Vf{V, {4, 1, 13}};
        expectEvery(result, {1, 13}, [&](const std::vector<int32_t>& x) {
            // Left to right: the accumulator plus U, then plus V, rounded once per step. Forming U
            // + V first would be another double-precision order.
            return sum(n(4), [&](int32_t i, double b) { return b + Uf({i, x[0], x[1]}) + Vf({i, x[0], x[1]}); });
        });
    }
    for (auto [result, B] : {std::pair{444, 1}, {446, 2}}) {
        const Flat Bf{B, {4, 14, 1, 13}};
        expectEvery(result, {15, 1, 13}, [&](const std::vector<int32_t>& x) {
            const int32_t m = P(10, x[0]);
            return sum(n(4), [&](int32_t i, double b) {
                return b - Bf({i, m, x[1], x[2]}) * DOM({m}) - Bf({i, m, x[1], x[2]}) * IMP({m});
            });
        });
    }
    for (auto [result, first, complement] : {std::tuple{447, &C305, false}, {448, &C305, true}, {455, &C310, false}, {456, &C310, true}}) {
        const Flat& U = *first;
        // The partner is chosen by the address of the first weight: C00306 goes with C00305,
        // C00311 with C00310. The weight is ALPHA_I or 1 - ALPHA_I, so with ALPHA_I = 0.25 a
        // bracket of 8 adds 2 to one result and 6 to the other.
        const Flat& V = first == &C305 ? C306 : C311;
        expectEvery(result, {13}, [&, complement = complement](const std::vector<int32_t>& x) {
            return sum(n(4), [&](int32_t i, double b) {
                const double weight = complement ? 1.0 - ALPHA_I({i, x[0]}) : ALPHA_I({i, x[0]});
                return (U({i, x[0]}) + V({i, x[0]})) * weight + b;
            });
        });
    }
    // -(BAS3 IS_DOM) - BAS3 IS_IMP at the S14 position m of an S15 element.
    const auto indicators = [&](int32_t p, int32_t m, int32_t r) { return -(BAS3({p, m, r}) * DOM({m})) - BAS3({p, m, r}) * IMP({m}); };
    for (int32_t subset : {3, 4}) {
        const int32_t own = subset == 3 ? 5 : 6;
        expectEvery(subset == 3 ? 451 : 453, {own, 15}, [&](const std::vector<int32_t>& x) {
            const int32_t p = P(subset, x[0]), m = P(10, x[1]);
            // The indicators bracket is negative for positive data, so subtracting it times C00414
            // adds to the base. C00414 must already be computed, as must the base C00418 or
            // C00419.
            return withBase(subset == 3 ? 418 : 419, {own, 15}, x,
                            sum(n(13), [&](int32_t r, double b) { return b - indicators(p, m, r) * C414({p, r}); }));
        });
        expectEvery(subset == 3 ? 452 : 454, {own, 15, 14}, [&](const std::vector<int32_t>& x) {
            const int32_t p = P(subset, x[0]), m = P(10, x[1]), s = x[2];
            return withBase(subset == 3 ? 394 : 398, {own, 15, 14}, x, sum(n(13), [&](int32_t r, double b) {
                                // e is rounded to single precision before it multiplies the flow.
                                // This inner rounding is part of the formula, and dropping it
                                // would leave the product in double precision and could change the
                                // last bit.
                                const float e = f32(-(indicators(p, m, r) * ALPHA_I({p, r}) * C315({p, r}) * PVAL3A({p, s, r}) * C386({p, s, r})));
                                return (BAS3({p, s, r}) + TAX3({p, s, r})) * w(e) + b;
                            }));
        });
    }
    // Bases less a sum over S4 of (C00305 + C00306) or (C00310 + C00311) times C00387 or the margin term.
    for (auto [result, base, first] : {std::tuple{449, 390, &C305}, {457, 403, &C310}}) {
        const Flat& U = *first;
        const Flat& V = first == &C305 ? C306 : C311;
        expectEvery(result, {13, 5}, [&, base = base](const std::vector<int32_t>& x) {
            // C00387 already contains the sum over S14 with ALPHA_I, so one step per S4 element is
            // enough here.
            return withBase(base, {13, 5}, x, sum(n(4), [&](int32_t i, double b) {
                                return b - (U({i, x[0]}) + V({i, x[0]})) * C387({i, x[0], x[1]});
                            }));
        });
    }
    for (auto [result, base, first] : {std::tuple{450, 391, &C305}, {458, 404, &C310}}) {
        const Flat& U = *first;
        const Flat& V = first == &C305 ? C306 : C311;
        expectEvery(result, {14, 13, 5}, [&, base = base](const std::vector<int32_t>& x) {
            const int32_t p = x[0], r = x[1], m = x[2];
            return withBase(base, {14, 13, 5}, x, sum(n(4), [&](int32_t i, double b) {
                                // These are the factors of C00387 for one position p, but
                                // multiplied onto (U + V) from left to right. Using the weighted
                                // product of C00387 as a block would group the factors differently
                                // and could miss by a bit.
                                return b - (U({i, r}) + V({i, r})) * ALPHA_I({i, r}) * C315({i, r}) * PVAL3A({i, p, r}) * C386({i, p, r}) *
                                               MAR3({i, p, r, m});
                            }));
        });
    }
    for (auto [result, complement] : {std::pair{459, false}, {460, true}}) {
        expectEvery(result, {15, 13}, [&, complement = complement](const std::vector<int32_t>& x) {
            const int32_t s = P(10, x[0]), r = x[1];
            return sum(n(4), [&](int32_t i, double a) {
                return indicators(i, s, r) * (complement ? 1.0 - ALPHA_I({i, r}) : ALPHA_I({i, r})) + a;
            });
        });
    }
    expectEvery(461, {15, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t s = P(10, x[0]), r = x[1], m = x[2];
        return withBase(407, {15, 13, 5}, x, sum(n(4), [&](int32_t i, double a) { return a - indicators(i, s, r) * C387({i, r, m}); }));
    });
}

// C00462 to C00474: the twins of both users, r = M13(i15), u = M10(j15), q = C00133(i4,i14,r).
TEST_P(GroupEndReferenceTest, TwinFamiliesOfBothUsers)
{
    struct Roles { Flat BAS, MAR, TAX, PVAL, F, G, H, K, W; };
    const Roles first{{1, {4, 14, 1, 13}}, {7, {4, 14, 1, 13, 5}}, {13, {4, 14, 1, 13}}, {42, {4, 14, 1, 13}}, {31, {4}}, {35, {4}},
                      {295, {4, 1, 13}}, {296, {4, 1, 13}}, {317, {4, 14, 1, 13}}};
    const Roles second{BAS2, MAR2, TAX2, PVAL2A, C32, C36, C303, C304, C350};
    // The second user's results are numbered six above the first's, C00468 for C00462 and so on.
    // The second user's formulas have an extra result, C00474.
    for (const Roles* roles : {&first, &second}) {
        const Roles& R = *roles;
        const bool one = roles == &first;
        // t1 and t2 of family E, then the bracket t3 with `last` the flow at (i4, position).
        const auto t1 = [&](int32_t i4, int32_t i14, int32_t j14, int32_t i1, int32_t r) {
            // t1 includes the factor W and is rounded to single precision with it, before the flow
            // multiplies it.
            const double q = C133({i4, i14, r});
            return f32(-((q * DOM({i14}) * R.F({i4}) * R.H({i4, i1, r}) * R.PVAL({i4, j14, i1, r}) +
                          q * IMP({i14}) * R.F({i4}) * R.H({i4, i1, r}) * R.PVAL({i4, j14, i1, r})) *
                         R.W({i4, j14, i1, r})));
        };
        const auto t2 = [&](int32_t i4, int32_t i14, int32_t u, int32_t i1, int32_t r) {
            // t2 is rounded without W, which t3 applies afterwards. So t1 and t2 round at
            // different points although their brackets look alike, and W must not be moved from
            // one place to the other.
            const double q = C133({i4, i14, r});
            return f32(-((-(q * DOM({i14}) * R.F({i4}) * R.K({i4, i1, r}) * R.PVAL({i4, u, i1, r}))) +
                         q * DOM({i14}) * R.G({i4}) * R.K({i4, i1, r}) * R.PVAL({i4, u, i1, r})));
        };
        const auto t3 = [&](int32_t i4, int32_t i14, int32_t i1, int32_t r, const std::function<double(int32_t)>& last) {
            const double q = C133({i4, i14, r});
            // last(p) supplies the flow at S14 position p, BAS for C00463 and MAR for C00464, so
            // both families share the bracket. c runs over all of S14, d over the positions of
            // subset 10.
            const float c = sum(n(14), [&](int32_t j14, double acc) { return last(j14) * w(t1(i4, i14, j14, i1, r)) + acc; });
            const float d = sum(n(15), [&](int32_t j15, double acc) {
                const int32_t u = P(10, j15);
                return R.W({i4, u, i1, r}) * w(t2(i4, i14, u, i1, r)) * last(u) + acc;
            });
            // Two single-precision totals and two direct terms, one at i14 itself and one at
            // element 34, are combined in double precision and rounded once. The caller then
            // multiplies a single-precision value.
            return f32(w(d) + w(c) - q * DOM({i14}) * R.G({i4}) * R.W({i4, i14, i1, r}) * last(i14) -
                       q * IMP({i14}) * R.F({i4}) * R.W({i4, 34, i1, r}) * last(34));
        };
        // SUM(i1: SUM(i14: step)).
        const auto overI1I14 = [&](const std::function<double(int32_t, int32_t, double)>& step) {
            // S1 is the outer sum and S14 the inner one. C00462 can't use this, because S1 is an
            // index of its result; it nests S14 and S4 instead.
            return sum(n(1), [&](int32_t i1, double a) { return sum(n(14), [&](int32_t i14, double b) { return step(i1, i14, b); }) + a; });
        };
        expectEvery(one ? 462 : 468, {1, 15, 5}, [&](const std::vector<int32_t>& x) {
            const int32_t i1 = x[0], r = P(13, x[1]), i5 = x[2];
            return sum(n(14), [&](int32_t i14, double a) {
                return sum(n(4), [&](int32_t i4, double b) {
                           const double q = C133({i4, i14, r});
                           return (-(q * DOM({i14})) - q * IMP({i14})) * R.MAR({i4, i14, i1, r, i5}) + b;
                       }) + a;
            });
        });
        expectEvery(one ? 463 : 469, {4, 15, 5}, [&](const std::vector<int32_t>& x) {
            const int32_t i4 = x[0], r = P(13, x[1]), i5 = x[2];
            // The first user has no base, and the second adds the first's result: C00469 = C00463
            // + its own sum. C00470 and C00471 continue C00464 and C00465 in the same way.
            return withBase(one ? 0 : 463, {4, 15, 5}, x, overI1I14([&](int32_t i1, int32_t i14, double b) {
                                const float t = t3(i4, i14, i1, r, [&](int32_t p) { return R.BAS({i4, p, i1, r}); });
                                return R.MAR({i4, i14, i1, r, i5}) * w(t) + b;
                            }));
        });
        expectEvery(one ? 464 : 470, {15, 5, 5}, [&](const std::vector<int32_t>& x) {
            const int32_t r = P(13, x[0]), j5 = x[1], i5 = x[2];
            return withBase(one ? 0 : 464, {15, 5, 5}, x, overI1I14([&](int32_t i1, int32_t i14, double b) {
                                return sum(n(4), [&](int32_t i4, double c) {
                                           // Two set-5 indices take part: i5 belongs to the flow
                                           // inside the bracket and j5 to the MAR factor outside
                                           // it. The fixture has one element in set 5, so
                                           // exchanging them would not show up in the values.
                                           const float t = t3(i4, i14, i1, r, [&](int32_t p) { return R.MAR({i4, p, i1, r, i5}); });
                                           return R.MAR({i4, i14, i1, r, j5}) * w(t) + c;
                                       }) + b;
                            }));
        });
        expectEvery(one ? 465 : 471, {4, 15, 5}, [&](const std::vector<int32_t>& x) {
            const int32_t i4 = x[0], r = P(13, x[1]), i5 = x[2];
            return withBase(one ? 0 : 465, {4, 15, 5}, x, overI1I14([&](int32_t i1, int32_t i14, double b) {
                                // Just the import weight appears, so W, BAS and TAX are at element
                                // 34, while MAR and C00133 stay at the summed i14.
                                return b - R.MAR({i4, i14, i1, r, i5}) * C133({i4, i14, r}) * IMP({i14}) * R.F({i4}) * R.W({i4, 34, i1, r}) *
                                               (R.BAS({i4, 34, i1, r}) + R.TAX({i4, 34, i1, r}));
                            }));
        });
        // Family H: C00466, C00472 and C00474 (= C00466 + the sum).
        for (auto [result, base] : one ? std::vector<std::pair<int32_t, int32_t>>{{466, 0}} : std::vector<std::pair<int32_t, int32_t>>{{472, 0}, {474, 466}}) {
            expectEvery(result, {15, 5, 5}, [&, base = base](const std::vector<int32_t>& x) {
                const int32_t r = P(13, x[0]), j5 = x[1], i5 = x[2];
                return withBase(base, {15, 5, 5}, x, overI1I14([&](int32_t i1, int32_t i14, double b) {
                                    return sum(n(4), [&](int32_t i4, double c) {
                                               return c - R.MAR({i4, i14, i1, r, j5}) * C133({i4, i14, r}) * IMP({i14}) * R.F({i4}) *
                                                              R.W({i4, 34, i1, r}) * R.MAR({i4, 34, i1, r, i5});
                                           }) + b;
                                }));
            });
        }
        expectEvery(one ? 467 : 473, {14, 15, 5}, [&](const std::vector<int32_t>& x) {
            const int32_t i14 = x[0], r = P(13, x[1]), i5 = x[2];
            // No weights and no base: the negated total of MAR over S4 and then S1. The second
            // user's value, C00473, is therefore not added to the first's here; C00475 does that.
            return sum(n(1), [&](int32_t i1, double a) {
                return sum(n(4), [&](int32_t i4, double b) { return b - R.MAR({i4, i14, i1, r, i5}); }) + a;
            });
        });
    }
}

// C00475 to C00489: the families K and P and their singles; m = M13(i15), n = M10(j15).
TEST_P(GroupEndReferenceTest, MarginFamiliesOfTheLastUsers)
{
    const Flat MAR5{11, {4, 14, 13, 5}}, MAR6{12, {4, 14, 13, 5}}, C417{417, {4, 14, 13}};
    expectEvery(475, {14, 15, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t i14 = x[0], m = P(13, x[1]), i5 = x[2];
        // The sum is the one that C00473 checks, so C00475 is C00467 plus C00473, rounded once.
        return withBase(467, {14, 15, 5}, x, sum(n(1), [&](int32_t i1, double a) {
                            return sum(n(4), [&](int32_t i4, double b) { return b - MAR2({i4, i14, i1, m, i5}); }) + a;
                        }));
    });
    struct K { int32_t result; const Flat& G; int32_t base; };
    // Rows come in pairs, a bare sum and the same sum added to a running base. The chain is C00484
    // = C00475 + C00482, C00487 = C00484 + C00486 and C00489 = C00487 + C00488, each link rounded
    // once, so the order of the drivers' formulas matters.
    for (const K& t : {K{482, MAR3, 0}, {484, MAR3, 475}, {486, MAR5, 0}, {487, MAR5, 484}, {488, MAR6, 0}, {489, MAR6, 487}}) {
        expectEvery(t.result, {14, 15, 5}, [&](const std::vector<int32_t>& x) {
            const int32_t m = P(13, x[1]);
            return withBase(t.base, {14, 15, 5}, x, sum(n(4), [&](int32_t i4, double b) { return b - t.G({i4, x[0], m, x[2]}); }));
        });
    }
    for (auto [result, base] : {std::pair{481, 0}, {483, 474}}) {
        // C00481 is the sum alone, and C00483 adds it to C00474, which itself already holds both
        // users' parts.
        expectEvery(result, {15, 5, 5}, [&, base = base](const std::vector<int32_t>& x) {
            const int32_t m = P(13, x[0]), j5 = x[1], i5 = x[2];
            return withBase(base, {15, 5, 5}, x, sum(n(14), [&](int32_t i14, double a) {
                                return sum(n(4), [&](int32_t i4, double b) {
                                           return b - MAR3({i4, i14, m, j5}) * C133({i4, i14, m}) * IMP({i14}) * C33({i4}) * C386({i4, 34, m}) *
                                                          MAR3({i4, 34, m, i5});
                                       }) + a;
                            }));
        });
    }
    const auto weights = [&](int32_t i4, int32_t i14, int32_t m) { return -(C133({i4, i14, m}) * DOM({i14})) - C133({i4, i14, m}) * IMP({i14}); };
    for (auto [result, complement] : {std::pair{476, false}, {477, true}}) {
        expectEvery(result, {15, 5}, [&, complement = complement](const std::vector<int32_t>& x) {
            const int32_t m = P(13, x[0]), i5 = x[1];
            return sum(n(14), [&](int32_t i14, double a) {
                return sum(n(4), [&](int32_t i4, double b) {
                           // For a given element the two results split the same product between
                           // ALPHA_I and 1 - ALPHA_I. The factor comes last, after weights and
                           // MAR3.
                           return weights(i4, i14, m) * MAR3({i4, i14, m, i5}) * (complement ? 1.0 - ALPHA_I({i4, m}) : ALPHA_I({i4, m})) + b;
                       }) + a;
            });
        });
    }
    expectEvery(478, {4, 15, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t i4 = x[0], m = P(13, x[1]), i5 = x[2];
        return withBase(469, {4, 15, 5}, x, sum(n(14), [&](int32_t i14, double b) {
                            // weights is negative for positive data, so its negated product with
                            // C00414 is positive, and C00417 is added to that before MAR3
                            // multiplies the bracket.
                            return (-(weights(i4, i14, m) * C414({i4, m})) + C417({i4, i14, m})) * MAR3({i4, i14, m, i5}) + b;
                        }));
    });
    expectEvery(479, {15, 5, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t m = P(13, x[0]), j5 = x[1], i5 = x[2];
        return withBase(470, {15, 5, 5}, x, sum(n(14), [&](int32_t i14, double a) {
                            return sum(n(4), [&](int32_t i4, double b) {
                                       const double C = C133({i4, i14, m}), D = DOM({i14}), I = IMP({i14});
                                       const float c = sum(n(14), [&](int32_t j14, double acc) {
                                           // u takes C00386 inside its rounding, as t1 takes W in
                                           // the twin families; v below leaves C00386 to the step
                                           // of e, as t2 does with W.
                                           const float u = f32(-((C * D * C33({i4}) * C315({i4, m}) * PVAL3A({i4, j14, m}) +
                                                                  C * I * C33({i4}) * C315({i4, m}) * PVAL3A({i4, j14, m})) *
                                                                 C386({i4, j14, m})));
                                           return MAR3({i4, j14, m, i5}) * w(u) + acc;
                                       });
                                       const float e = sum(n(15), [&](int32_t j15, double acc) {
                                           const int32_t nn = P(10, j15);
                                           const float v = f32(-(-(C * D * C33({i4}) * C316({i4, m}) * PVAL3A({i4, nn, m})) +
                                                                 C * D * C37({i4}) * C316({i4, m}) * PVAL3A({i4, nn, m})));
                                           return C386({i4, nn, m}) * w(v) * MAR3({i4, nn, m, i5}) + acc;
                                       });
                                       // Unlike t3, this rounds e with the two direct terms and
                                       // leaves the total c out. c and wt then meet in the
                                       // double-precision bracket of the next statement, so the
                                       // third user can't reuse t3.
                                       const float wt = f32(w(e) - C * D * C37({i4}) * C386({i4, i14, m}) * MAR3({i4, i14, m, i5}) -
                                                            C * I * C33({i4}) * C386({i4, 34, m}) * MAR3({i4, 34, m, i5}));
                                       return (-((-(C * D) - C * I) * C387({i4, m, i5})) + w(c) + w(wt)) * MAR3({i4, i14, m, j5}) + b;
                                   }) + a;
                        }));
    });
    expectEvery(480, {4, 15, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t i4 = x[0], m = P(13, x[1]), i5 = x[2];
        return withBase(471, {4, 15, 5}, x, sum(n(14), [&](int32_t i14, double b) {
                            return b - MAR3({i4, i14, m, i5}) * C133({i4, i14, m}) * IMP({i14}) * C33({i4}) * C386({i4, 34, m}) *
                                           (BAS3({i4, 34, m}) + TAX3({i4, 34, m}));
                        }));
    });
    expectEvery(485, {15, 5}, [&](const std::vector<int32_t>& x) {
        // MAR4 is stored over S15, so x[0] goes in directly; the other formulas of this group need
        // subset 13 to reach S13.
        return sum(n(4), [&](int32_t i4, double b) { return b - MAR4({i4, x[0], x[1]}); });
    });
}

// C00490 to C00502: LAB_OCC_IND over set 10, negated (family L) or scaled by the
// reciprocal of AGGLAB formed in every step (family Q).
TEST_P(GroupEndReferenceTest, LabourFamilies)
{
    using Step = std::function<double(int32_t, int32_t, int32_t, double)>;
    const auto lab = [&](int32_t k, int32_t i, int32_t r) { return LAB_OCC_IND({k, i, r}); };
    // Each step keeps its own order of operations, and the results are all the negated total over
    // S10. The functions refer to lab by reference, so the table must not outlive this test body.
    const std::vector<std::pair<int32_t, Step>> negated = {
        {490, [&](int32_t k, int32_t i, int32_t r, double b) { return b - (C29({i, r}) - C30({i, r})) * lab(k, i, r); }},
        {491, [&](int32_t k, int32_t i, int32_t r, double b) { return (1.0 - C29({i, r})) * lab(k, i, r) + b; }},
        {492, [&](int32_t k, int32_t i, int32_t r, double b) { return lab(k, i, r) * C39({i, r}) + b; }},
        {493, [&](int32_t k, int32_t i, int32_t r, double b) { return lab(k, i, r) * C29({i, r}) + b; }},
        {494, [&](int32_t k, int32_t i, int32_t r, double b) { return lab(k, i, r) * C131({k, i, r}) + b; }},
        {495, [&](int32_t k, int32_t i, int32_t r, double b) { return b - lab(k, i, r) * C30({i, r}); }}};
    for (const auto& [result, step] : negated) {
        expectEvery(result, {1, 13}, [&, &step = step](const std::vector<int32_t>& x) {
            return -sum(n(10), [&](int32_t k, double b) { return step(k, x[0], x[1], b); });
        });
    }
    struct Scaled { int32_t result; double dividend; std::function<double(int32_t, int32_t)> F; int32_t base; };
    // The columns are the result, the dividend over AGGLAB, the factor and the base, which is
    // C00287 for C00501 and absent for the others. C00500 has its own check below, as it sums over
    // S1 too.
    const std::vector<Scaled> scaled = {
        {496, 1.0, [&](int32_t i, int32_t r) { return C29({i, r}) - C30({i, r}); }, 0},
        {497, -1.0, [&](int32_t i, int32_t r) { return 1.0 - C29({i, r}); }, 0},
        {498, -1.0, [&](int32_t i, int32_t r) { return C39({i, r}); }, 0},
        {499, -1.0, [&](int32_t i, int32_t r) { return C29({i, r}); }, 0},
        {501, 1.0, [&](int32_t i, int32_t r) { return C30({i, r}); }, 287}};
    for (const Scaled& t : scaled) {
        expectEvery(t.result, {1, 13}, [&](const std::vector<int32_t>& x) {
            const int32_t i = x[0], r = x[1];
            return withBase(t.base, {1, 13}, x, sum(n(10), [&](int32_t k, double b) {
                                // The quotient is rounded to single precision before use and is
                                // the second factor of each term. For AGGLAB = 8 and dividend -1
                                // it is -0.125; where AGGLAB is zero it is 1.0 for either
                                // dividend, so the term loses its minus sign.
                                return lab(k, i, r) * quotient(t.dividend, AGGLAB({r})) * t.F(i, r) + b;
                            }));
        });
    }
    expectEvery(500, {13}, [&](const std::vector<int32_t>& x) {
        const int32_t r = x[0];
        return sum(n(1), [&](int32_t i, double a) {
            return sum(n(10), [&](int32_t k, double b) { return lab(k, i, r) * quotient(-1.0, AGGLAB({r})) * C131({k, i, r}) + b; }) + a;
        });
    });
    expectEvery(502, {10, 13}, [&](const std::vector<int32_t>& x) {
        // Keeps the S10 index and sums over S1, whereas C00494 sums the same products over S10 and
        // keeps S1.
        return -sum(n(1), [&](int32_t i, double b) { return lab(x[0], i, x[1]) * C131({x[0], i, x[1]}) + b; });
    });
}

// The members over S6 (subset 4) repeat their twins over S5 (subset 3) term for term: with
// S6 cut to the one element of S5, subset 4 given subset 3's map and the bases bound, each
// pair agrees bit for bit.
TEST_F(GroupEndTwinTest, SubsetFiveAndSixTwinsAgreeWithTheirInputsBound)
{
    struct Pair { int32_t five, six; std::vector<int32_t> sets; };
    const std::vector<Pair> pairs = {{381, 382, {5, 15}}, {394, 398, {5, 15, 14}}, {395, 399, {5, 15, 15}}, {396, 400, {5, 15}},
                                     {397, 401, {5, 15}}, {418, 419, {5, 15}}, {451, 453, {5, 15}}, {452, 454, {5, 15, 14}}};
    // Counts elements by the fixture's sizes. The pairs list set 5 and not set 6, because n(6)
    // would still give the uncut size after the change below.
    const auto count = [](const std::vector<int32_t>& sets) {
        int64_t c = 1;
        for (int32_t set : sets) c *= n(set);
        return static_cast<std::size_t>(c);
    };
    // The cut below relies on S5 having one element; with more, the rest of this set-up would have
    // to be thought through again.
    ASSERT_EQ(n(5), 1);
    // The size and the map are changed after prepare has run the drivers once at full size, so the
    // two runs below see S6 as a copy of S5.
    modelTables.pass.layout.zvinc5.ssz(6) = n(5);
    modelTables.pass.layout.zvinc5.ssmpst(4) = modelTables.pass.layout.zvinc5.ssmpst(3);
    // These are the bases that come from outside the drivers' results. The other bases, C00382,
    // C00398 and C00419, are recomputed in the same run and follow by themselves. The copy fills
    // the start of the larger array, where the elements lie packed once the first dimension is
    // one.
    for (auto [from, to] : {std::pair{345, 346}, {358, 362}, {359, 363}, {360, 364}, {361, 365}}) {
        const std::vector<float> values = stored(from);
        std::copy(values.begin(), values.end(), vask_c1::reals[static_cast<std::size_t>(to)].begin());
    }
    std::map<int32_t, std::vector<float>> before;
    // The values of the full-size run are kept so that the last check can tell a recomputed result
    // from a leftover one.
    for (const Pair& p : pairs) before[p.six] = stored(p.six);
    Status s;
    groupend::m00011(ctx, s);
    // Two drivers are enough, as the pairs end at C00454 and C00454 is computed by then. The
    // second runs only if the first succeeded, so its status is not overwritten.
    if (!s.failed()) groupend::m00012(ctx, s);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    for (const Pair& p : pairs) {
        const std::size_t size = count(p.sets);
        const std::vector<float> five = stored(p.five), six = stored(p.six);
        // Only the first size elements are compared, since the array for S6 keeps its original
        // length and the rest is left from the full-size run.
        EXPECT_EQ(std::memcmp(five.data(), six.data(), size * sizeof(float)), 0) << "C00" << p.five << " against C00" << p.six;
        // Guards the comparison above against an S6 formula that did not run: its start must
        // differ from the first run, where it used its own map and its own random bases.
        EXPECT_NE(std::memcmp(before[p.six].data(), six.data(), size * sizeof(float)), 0) << "C00" << p.six << " not recomputed";
    }
}

}  // namespace

}  // namespace groupend_reference_test
