// The drivers m00012 and m00013 and their formulas on the VASK fixture: the sets, maps and
// store of a preliminary pass of m00001 to m00003, every coefficient the formulas read
// filled with random positive values (IS_DOM one at the domestic sources, IS_IMP one at
// element 34). Sample members of every family are evaluated again by loops written
// here from the formulas alone, bit for bit; sums are checked against closed forms in
// double; guards, signed zeros, the skip letter and the drivers' calls and traces.
#include <cmath>
#include <limits>
#include <random>

#include "generated/firstgroup_fixture.h"
#include "generated/groupend/groupend.h"
#include "generated/secondgroup/secondgroup.h"

namespace groupend_test {

namespace {

using vaskfixture::Data;
using vaskfixture::setSize;

// Coefficient numbers of the named inputs.
enum : int32_t {
    BAS1 = 1, BAS2 = 2, BAS3 = 3, BAS5 = 5, MAR1 = 7, MAR2 = 8, MAR3 = 9, MAR5 = 11, MAR6 = 12, TAX3 = 15,
    MAR4 = 10, LAB_OCC_IND = 19, PVAL1A = 42, PVAL3A = 48, PVAL4R = 51, PVAL5A = 52, AGGLAB = 58, AGGCON = 74,
    AGGEXP = 76, AGGOTH5 = 79, ALPHA_I = 120,
    IS_DOM = 128, IS_IMP = 129, TINY = 130
};

// Every coefficient the 73 formulas read and none writes.
const std::vector<int32_t> kInputs = {1,   2,   3,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,
                                      18,  19,  29,  30,  31,  32,  33,  35,  36,  37,  39,  42,  45,  48,
                                      52,  53,  58,  79,  81,  120, 128, 129, 130, 131, 133, 287, 288, 289,
                                      295, 296, 297, 298, 303, 304, 305, 306, 310, 311, 315, 316, 317, 350,
                                      386, 387, 390, 391, 394, 398, 403, 404, 407, 414, 417, 418, 419,
                                      51,  74,  76,  312, 313, 314, 381, 382, 383, 385, 116, 299, 300, 301,
                                      307, 308, 309, 345, 346, 347, 349, 358, 359, 360, 361, 362, 363, 364,
                                      365, 367, 373, 378, 379};

// Column-major place of the 1-based `index` over sets of the fixture's sizes.
int64_t place(std::initializer_list<int32_t> sets, std::initializer_list<int32_t> index)
{
    int64_t off = 0;
    int64_t stride = 1;
    auto s = sets.begin();
    for (int32_t i : index) {
        off += (i - 1) * stride;
        stride *= setSize(*s++);
    }
    return off;
}

class GroupEndTest : public FirstGroupTest {
protected:
    void SetUp() override
    {
        FirstGroupTest::SetUp();
        preliminaryPass(Data::random);
        fillInputs(1);
        ctx.PRELIM = false;
    }
    void fillInputs(uint32_t seed)
    {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> value(0.25f, 4.0f);
        for (int32_t c : kInputs) {
            stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(c)];
            ASSERT_TRUE(a.allocated()) << c;
            for (float& x : a) x = value(gen);
        }
        for (int32_t k = 1; k <= setSize(14); ++k) {
            at(IS_DOM, k - 1) = k == 34 ? 0.0f : 1.0f;
            at(IS_IMP, k - 1) = k == 34 ? 1.0f : 0.0f;
        }
        at(TINY) = 1.0e-17f;
    }
    // The value of coefficient c at `index` over `sets`.
    static float v(int32_t c, std::initializer_list<int32_t> sets, std::initializer_list<int32_t> index)
    {
        return at(c, place(sets, index));
    }
    Status runDrivers()
    {
        Status s;
        groupend::m00012(ctx, s);
        if (!s.failed()) groupend::m00013(ctx, s);
        return s;
    }
    static int32_t n(int32_t set) { return setSize(set); }
    // The number of elements over `sets` at the current set sizes.
    int64_t countOver(std::initializer_list<int32_t> sets) const
    {
        int64_t count = 1;
        for (int32_t set : sets) count *= modelTables.pass.layout.zvinc5.ssz(set);
        return count;
    }

    // The last twelve formulas of m00011, each with its arrays, in driver order.
    struct Formula {
        generated::FormulaProcedure procedure;
        std::vector<int32_t> coefficients;
    };
    static std::vector<Formula> exportFormulas()
    {
        using namespace groupend;
        return {{s00302, {BAS3, 33, 37, PVAL3A, IS_DOM, IS_IMP, 315, 316, 381, 386, 418}},
                {s00303, {BAS3, 33, 37, PVAL3A, IS_DOM, IS_IMP, 315, 316, 382, 386, 419}},
                {s00304, {BAS3, 33, 37, PVAL3A, IS_DOM, IS_IMP, 315, 316, 383, 386, 420}},
                {s00305, {BAS3, 33, 37, PVAL3A, IS_DOM, 310, 312, 313, 314, 315, 316, 386, 421}},
                {s00306, {BAS3, 33, 37, PVAL3A, IS_DOM, IS_IMP, 315, 316, 385, 386, 422}},
                {s00307, {BAS3, PVAL3A, AGGCON, 386, 423}},
                {s00308, {PVAL4R, TINY, 424}},
                {s00309, {MAR4, PVAL4R, 424, 425}},
                {s00310, {PVAL4R, TINY, 424, 426}},
                {s00311, {MAR4, PVAL4R, AGGEXP, 424, 427}},
                {s00312, {PVAL4R, AGGEXP, TINY, 424, 428}},
                {s00313, {PVAL4R, AGGEXP, TINY, 424, 429}}};
    }
    // Runs them in order; the first failure ends the run.
    Status runExportFormulas() const
    {
        Status s;
        for (const Formula& f : exportFormulas()) {
            s = callFormula(f.procedure, f.coefficients);
            if (s.failed()) break;
        }
        return s;
    }
};

// --- Second evaluation, written from the formulas ---------------------------------------

// C00430 = -1 / f32(TINY + PVAL5A), and C00434 with the quotient 1 / AGGOTH5 formed in every step.
TEST_F(GroupEndTest, ReciprocalsAndScaledSumsMatchASecondEvaluation)
{
    ASSERT_FALSE(runDrivers().failed()) << output();
    for (int32_t k = 1; k <= n(13); ++k)
        for (int32_t j = 1; j <= n(14); ++j)
            for (int32_t i = 1; i <= n(4); ++i) {
                const float d = static_cast<float>(double(at(TINY)) + v(PVAL5A, {4, 14, 13}, {i, j, k}));
                ASSERT_EQ(v(430, {4, 14, 13}, {i, j, k}), static_cast<float>(-1.0 / d));
            }
    for (int32_t k = 1; k <= n(13); ++k)
        for (int32_t i = 1; i <= n(4); ++i) {
            float b = 0.0f;
            for (int32_t j = 1; j <= n(14); ++j) {
                const float q = static_cast<float>(1.0 / v(AGGOTH5, {13}, {k}));
                b = static_cast<float>(double(v(PVAL5A, {4, 14, 13}, {i, j, k})) * q * v(430, {4, 14, 13}, {i, j, k}) *
                                           v(BAS5, {4, 14, 13}, {i, j, k}) + b);
            }
            ASSERT_EQ(v(434, {4, 13}, {i, k}), b);
        }
    // C00431: the quotient once per element, the double sum, then a x q.
    for (int32_t i5 = 1; i5 <= n(5); ++i5)
        for (int32_t k = 1; k <= n(13); ++k) {
            const float q = static_cast<float>(-1.0 / v(AGGOTH5, {13}, {k}));
            float a = 0.0f;
            for (int32_t j = 1; j <= n(14); ++j) {
                float b = 0.0f;
                for (int32_t i = 1; i <= n(4); ++i)
                    b = static_cast<float>(b - double(v(PVAL5A, {4, 14, 13}, {i, j, k})) * v(430, {4, 14, 13}, {i, j, k}) *
                                                   v(MAR5, {4, 14, 13, 5}, {i, j, k, i5}));
                a = static_cast<float>(double(b) + a);
            }
            ASSERT_EQ(v(431, {13, 5}, {k, i5}), static_cast<float>(double(a) * q));
        }
}

// C00444 through the map of subset 10; C00452 with its held factor e through subsets 3 and 10.
TEST_F(GroupEndTest, MappedSumsMatchASecondEvaluation)
{
    ASSERT_FALSE(runDrivers().failed()) << output();
    for (int32_t k = 1; k <= n(13); ++k)
        for (int32_t i1 = 1; i1 <= n(1); ++i1)
            for (int32_t i15 = 1; i15 <= n(15); ++i15) {
                const int32_t m = mapped(10, i15);
                float b = 0.0f;
                for (int32_t i = 1; i <= n(4); ++i) {
                    const double B = v(BAS1, {4, 14, 1, 13}, {i, m, i1, k});
                    b = static_cast<float>(b - B * v(IS_DOM, {14}, {m}) - B * v(IS_IMP, {14}, {m}));
                }
                ASSERT_EQ(v(444, {15, 1, 13}, {i15, i1, k}), b);
            }
    for (int32_t i14 = 1; i14 <= n(14); ++i14)
        for (int32_t i15 = 1; i15 <= n(15); ++i15)
            for (int32_t i5 = 1; i5 <= n(5); ++i5) {
                const int32_t p = mapped(3, i5);
                const int32_t m = mapped(10, i15);
                float b = 0.0f;
                for (int32_t k = 1; k <= n(13); ++k) {
                    const double B = v(BAS3, {4, 14, 13}, {p, m, k});
                    const float e = static_cast<float>(-((-(B * v(IS_DOM, {14}, {m})) - B * v(IS_IMP, {14}, {m})) *
                                                         v(ALPHA_I, {4, 13}, {p, k}) * v(315, {4, 13}, {p, k}) *
                                                         v(PVAL3A, {4, 14, 13}, {p, i14, k}) * v(386, {4, 14, 13}, {p, i14, k})));
                    b = static_cast<float>((double(v(BAS3, {4, 14, 13}, {p, i14, k})) + v(TAX3, {4, 14, 13}, {p, i14, k})) * e + b);
                }
                ASSERT_EQ(v(452, {5, 15, 14}, {i5, i15, i14}), static_cast<float>(double(v(394, {5, 15, 14}, {i5, i15, i14})) + b));
            }
}

// C00463: the bracket t3 of the sums over j14 and j15 (through subset 10), element 34 and
// the held temporaries t1, t2, t3; C00469 adds C00463 as written.
TEST_F(GroupEndTest, BracketedTwinMatchesASecondEvaluation)
{
    ASSERT_FALSE(runDrivers().failed()) << output();
    const auto W = [](int32_t i, int32_t j, int32_t i1, int32_t r) { return v(317, {4, 14, 1, 13}, {i, j, i1, r}); };
    const auto BAS = [](int32_t i, int32_t j, int32_t i1, int32_t r) { return v(BAS1, {4, 14, 1, 13}, {i, j, i1, r}); };
    const auto PV = [](int32_t i, int32_t j, int32_t i1, int32_t r) { return v(PVAL1A, {4, 14, 1, 13}, {i, j, i1, r}); };
    for (int32_t i5 = 1; i5 <= n(5); ++i5)
        for (int32_t i15 = 1; i15 <= n(15); i15 += 5)
            for (int32_t i4 = 1; i4 <= n(4); ++i4) {
                const int32_t r = mapped(13, i15);
                const double F = v(31, {4}, {i4});
                const double G = v(35, {4}, {i4});
                float a = 0.0f;
                for (int32_t i1 = 1; i1 <= n(1); ++i1) {
                    const double H = v(295, {4, 1, 13}, {i4, i1, r});
                    const double K = v(296, {4, 1, 13}, {i4, i1, r});
                    float b = 0.0f;
                    for (int32_t i14 = 1; i14 <= n(14); ++i14) {
                        const double q = v(133, {4, 14, 13}, {i4, i14, r});
                        const double D = v(IS_DOM, {14}, {i14});
                        const double I = v(IS_IMP, {14}, {i14});
                        float c = 0.0f;
                        for (int32_t j14 = 1; j14 <= n(14); ++j14) {
                            const float t1 = static_cast<float>(
                                -((q * D * F * H * PV(i4, j14, i1, r) + q * I * F * H * PV(i4, j14, i1, r)) * W(i4, j14, i1, r)));
                            c = static_cast<float>(double(BAS(i4, j14, i1, r)) * t1 + c);
                        }
                        float d = 0.0f;
                        for (int32_t j15 = 1; j15 <= n(15); ++j15) {
                            const int32_t u = mapped(10, j15);
                            const float t2 = static_cast<float>(
                                -((-(q * D * F * K * PV(i4, u, i1, r))) + q * D * G * K * PV(i4, u, i1, r)));
                            d = static_cast<float>(double(W(i4, u, i1, r)) * t2 * BAS(i4, u, i1, r) + d);
                        }
                        const float t3 = static_cast<float>((double(d) + c) - q * D * G * W(i4, i14, i1, r) * BAS(i4, i14, i1, r) -
                                                            q * I * F * W(i4, 34, i1, r) * BAS(i4, 34, i1, r));
                        b = static_cast<float>(double(v(MAR1, {4, 14, 1, 13, 5}, {i4, i14, i1, r, i5})) * t3 + b);
                    }
                    a = static_cast<float>(double(b) + a);
                }
                ASSERT_EQ(v(463, {4, 15, 5}, {i4, i15, i5}), a) << i4 << " " << i15;
            }
}

// C00490 (family L), C00497 (family Q, -1 / AGGLAB in every step) and C00500.
TEST_F(GroupEndTest, LabourSumsMatchASecondEvaluation)
{
    ASSERT_FALSE(runDrivers().failed()) << output();
    for (int32_t k = 1; k <= n(13); ++k) {
        float a500 = 0.0f;
        for (int32_t i1 = 1; i1 <= n(1); ++i1) {
            float b490 = 0.0f;
            float b497 = 0.0f;
            float b500 = 0.0f;
            for (int32_t j = 1; j <= n(10); ++j) {
                const double L = v(LAB_OCC_IND, {10, 1, 13}, {j, i1, k});
                const double C29 = v(29, {1, 13}, {i1, k});
                b490 = static_cast<float>(b490 - (C29 - v(30, {1, 13}, {i1, k})) * L);
                const float q = static_cast<float>(-1.0 / v(AGGLAB, {13}, {k}));
                b497 = static_cast<float>(L * q * (1.0 - C29) + b497);
                b500 = static_cast<float>(L * q * v(131, {10, 1, 13}, {j, i1, k}) + b500);
            }
            a500 = static_cast<float>(double(b500) + a500);
            ASSERT_EQ(v(490, {1, 13}, {i1, k}), -b490);
            ASSERT_EQ(v(497, {1, 13}, {i1, k}), b497);
        }
        ASSERT_EQ(v(500, {13}, {k}), a500);
    }
}

// C00418 (U and V through subsets 3 and 10, element 34), C00421, and the PVAL4R group.
TEST_F(GroupEndTest, ExportFormulasMatchASecondEvaluation)
{
    ASSERT_FALSE(runExportFormulas().failed()) << output();
    const auto B3 = [](int32_t c, int32_t x, int32_t r) { return double(v(BAS3, {4, 14, 13}, {c, x, r})); };
    const auto PV = [](int32_t c, int32_t y, int32_t r) { return double(v(PVAL3A, {4, 14, 13}, {c, y, r})); };
    const auto C386 = [](int32_t c, int32_t y, int32_t r) { return double(v(386, {4, 14, 13}, {c, y, r})); };
    const auto c1 = [](int32_t c, int32_t r, int32_t k) { return double(v(k, {4, 13}, {c, r})); };
    const auto D = [](int32_t x) { return double(v(IS_DOM, {14}, {x})); };
    const auto I = [](int32_t x) { return double(v(IS_IMP, {14}, {x})); };
    const auto C33 = [](int32_t c) { return double(v(33, {4}, {c})); };
    const auto C37 = [](int32_t c) { return double(v(37, {4}, {c})); };
    const auto U = [&](int32_t c, int32_t x, int32_t r, int32_t y) {
        return B3(c, x, r) * D(x) * C33(c) * c1(c, r, 315) * PV(c, y, r) + B3(c, x, r) * I(x) * C33(c) * c1(c, r, 315) * PV(c, y, r);
    };
    const auto V = [&](int32_t c, int32_t x, int32_t r, int32_t y) {
        return -(B3(c, x, r) * D(x) * C33(c) * c1(c, r, 316) * PV(c, y, r)) + B3(c, x, r) * D(x) * C37(c) * c1(c, r, 316) * PV(c, y, r);
    };
    for (int32_t p = 1; p <= n(15); ++p)
        for (int32_t i = 1; i <= n(5); ++i) {
            const int32_t c = mapped(3, i);
            const int32_t x = mapped(10, p);
            float A = 0.0f, B = 0.0f, C = 0.0f, Dsum = 0.0f;
            for (int32_t r = 1; r <= n(13); ++r) {
                float a = 0.0f;
                for (int32_t s = 1; s <= n(14); ++s) a = static_cast<float>(a - U(c, x, r, s) * C386(c, s, r) * B3(c, s, r));
                A = static_cast<float>(double(a) + A);
            }
            for (int32_t r = 1; r <= n(13); ++r) {
                float b = 0.0f;
                for (int32_t q = 1; q <= n(15); ++q) {
                    const int32_t y = mapped(10, q);
                    b = static_cast<float>(b - V(c, x, r, y) * C386(c, y, r) * B3(c, y, r));
                }
                B = static_cast<float>(double(b) + B);
            }
            for (int32_t r = 1; r <= n(13); ++r) C = static_cast<float>(C - B3(c, x, r) * D(x) * C37(c) * C386(c, x, r) * B3(c, x, r));
            for (int32_t r = 1; r <= n(13); ++r)
                Dsum = static_cast<float>(Dsum - B3(c, x, r) * I(x) * C33(c) * C386(c, 34, r) * B3(c, 34, r));
            ASSERT_EQ(v(418, {5, 15}, {i, p}), static_cast<float>(double(B) + A + C + Dsum + v(381, {5, 15}, {i, p})));
        }
    for (int32_t r = 1; r <= n(13); ++r)
        for (int32_t i = 1; i <= n(4); ++i) {
            float A = 0.0f;
            for (int32_t s = 1; s <= n(14); ++s) {
                const double bracket = -(c1(i, r, 310) * C33(i) * c1(i, r, 315) * PV(i, s, r)) - (-(D(s) * C37(i)) + 1.0) * PV(i, s, r) -
                                       c1(i, r, 314) * c1(i, r, 315) * PV(i, s, r);
                A = static_cast<float>(A - bracket * C386(i, s, r) * B3(i, s, r));
            }
            float B = 0.0f;
            for (int32_t q = 1; q <= n(15); ++q) {
                const int32_t y = mapped(10, q);
                B = static_cast<float>(B - (c1(i, r, 310) * C33(i) * c1(i, r, 316) * PV(i, y, r) - c1(i, r, 313) * c1(i, r, 316) * PV(i, y, r)) *
                                               C386(i, y, r) * B3(i, y, r));
            }
            ASSERT_EQ(v(421, {4, 13}, {i, r}), static_cast<float>(double(B) + A - c1(i, r, 312) * C386(i, 34, r) * B3(i, 34, r)));
        }
    // The PVAL4R group: C00424, then X and Y through subset 6 (set 8) and subset 14 (set 13 in 15).
    const auto P4 = [](int32_t c, int32_t d) { return double(v(PVAL4R, {4, 15}, {c, d})); };
    const auto R4 = [](int32_t c, int32_t d) { return double(v(424, {4, 15}, {c, d})); };
    const double tiny = at(TINY);
    for (int32_t d = 1; d <= n(15); ++d)
        for (int32_t c = 1; c <= n(4); ++c) ASSERT_EQ(R4(c, d), static_cast<float>(-1.0 / static_cast<float>(tiny + P4(c, d))));
    for (int32_t p = 1; p <= n(15); ++p) {
        float x = 0.0f;
        for (int32_t i = 1; i <= n(8); ++i) {
            const int32_t c = mapped(6, i);
            x = static_cast<float>(P4(c, p) * R4(c, p) * (tiny + P4(c, p)) + x);
        }
        ASSERT_EQ(v(426, {15}, {p}), -x);
        for (int32_t m = 1; m <= n(5); ++m) {
            float y = 0.0f;
            for (int32_t i = 1; i <= n(8); ++i) {
                const int32_t c = mapped(6, i);
                y = static_cast<float>(y - P4(c, p) * R4(c, p) * v(MAR4, {4, 15, 5}, {c, p, m}));
            }
            ASSERT_EQ(v(425, {15, 5}, {p, m}), -y);
        }
    }
    for (int32_t r = 1; r <= n(13); ++r) {
        const int32_t d = mapped(14, r);
        const float qm = static_cast<float>(-1.0 / v(AGGEXP, {13}, {r}));
        const float qp = static_cast<float>(1.0 / v(AGGEXP, {13}, {r}));
        float x = 0.0f;
        for (int32_t c = 1; c <= n(4); ++c) x = static_cast<float>(P4(c, d) * R4(c, d) * (tiny + P4(c, d)) + x);
        ASSERT_EQ(v(428, {13}, {r}), static_cast<float>(double(x) * qm));
        ASSERT_EQ(v(429, {13}, {r}), static_cast<float>(-1.0 - double(x) * qp));
        for (int32_t m = 1; m <= n(5); ++m) {
            float y = 0.0f;
            for (int32_t c = 1; c <= n(4); ++c) y = static_cast<float>(y - P4(c, d) * R4(c, d) * v(MAR4, {4, 15, 5}, {c, d, m}));
            ASSERT_EQ(v(427, {13, 5}, {r, m}), static_cast<float>(double(y) * qm));
        }
    }
}

// Only the quotient becomes 1.0: a zero AGGEXP leaves C00428 the sum and C00429 -1.0 minus it;
// an empty set 4 still divides (code 2, C00429 = -1.0); an empty set 14 never divides in
// C00423; an empty set 8 makes C00426 -0.0.
TEST_F(GroupEndTest, ExportGuardsStandWhereTheyAreFormed)
{
    ASSERT_FALSE(runExportFormulas().failed()) << output();
    const std::vector<Formula> f = exportFormulas();
    at(AGGEXP, 1) = 0.0f;
    EXPECT_EQ(callFormula(f[10].procedure, f[10].coefficients).trimmedStr(), "E-Division by zero");
    EXPECT_EQ(callFormula(f[11].procedure, f[11].coefficients).trimmedStr(), "E-Division by zero");
    EXPECT_EQ(at(429, 1), static_cast<float>(-1.0 - double(at(428, 1))));  // C00428 is the sum itself
    modelTables.pass.layout.zvinc5.ssz(4) = 0;
    EXPECT_EQ(callFormula(f[11].procedure, f[11].coefficients).trimmedStr(), "E-Division by zero");
    EXPECT_EQ(at(429, 1), -1.0f);
    modelTables.pass.layout.zvinc5.ssz(4) = n(4);
    fill(AGGCON, 0.0f);
    modelTables.pass.layout.zvinc5.ssz(14) = 0;
    EXPECT_FALSE(callFormula(f[5].procedure, f[5].coefficients).failed());
    EXPECT_EQ(at(423), 0.0f);
    modelTables.pass.layout.zvinc5.ssz(14) = n(14);
    EXPECT_EQ(callFormula(f[5].procedure, f[5].coefficients).trimmedStr(), "E-Division by zero");
    modelTables.pass.layout.zvinc5.ssz(8) = 0;
    EXPECT_FALSE(callFormula(f[8].procedure, f[8].coefficients).failed());
    EXPECT_TRUE(std::signbit(at(426)) && at(426) == 0.0f);
}

// The third user's margin sums against the first user's, written apart, with set 1 of one
// element and the inputs bound together: C00390 = C00319, C00391 = C00322, C00392 = C00323,
// C00393 = C00324 bit for bit.
TEST_F(GroupEndTest, ThirdUserMatchesFirstUserWithOneUser)
{
    modelTables.pass.layout.zvinc5.ssz(1) = 1;
    const auto bind = [](int32_t to, int32_t from) {
        const stores::StoreArray<float>& f = vask_c1::reals[static_cast<std::size_t>(from)];
        stores::StoreArray<float>& d = vask_c1::reals[static_cast<std::size_t>(to)];
        std::copy(f.data(), f.data() + std::min(f.size(), d.size()), d.data());
    };
    ASSERT_FALSE(callFormula(groupend::s00270, {PVAL3A, TINY, 386}).failed());
    for (const auto& [x1, x3] : std::vector<std::pair<int32_t, int32_t>>{
             {7, MAR3}, {13, TAX3}, {42, PVAL3A}, {31, 33}, {35, 37}, {288, 305}, {290, 307}, {291, 308},
             {292, 309}, {295, 315}, {296, 316}, {317, 386}})
        bind(x1, x3);
    struct Pair {
        generated::FormulaProcedure first, third;
        std::vector<int32_t> firstArgs, thirdArgs;
        int64_t count;
    };
    const std::vector<Pair> pairs = {
        {secondgroup::s00203, groupend::s00274, {7, 13, 31, 35, 42, IS_DOM, 288, 290, 291, 292, 295, 296, 317, 319},
         {MAR3, TAX3, 33, 37, PVAL3A, IS_DOM, 305, 307, 308, 309, 315, 316, 386, 390}, countOver({13, 5})},
        {secondgroup::s00206, groupend::s00275, {7, 13, 31, 35, 42, IS_DOM, 288, 292, 295, 317, 322},
         {MAR3, TAX3, 33, 37, PVAL3A, IS_DOM, 305, 309, 315, 386, 391}, countOver({14, 13, 5})},
        {secondgroup::s00207, groupend::s00276, {7, 31, 42, 288, 291, 296, 317, 323}, {MAR3, 33, PVAL3A, 305, 308, 316, 386, 392}, countOver({15, 13, 5})},
        {secondgroup::s00208, groupend::s00277, {7, 290, 317, 324}, {MAR3, 307, 386, 393}, countOver({13, 5})},
    };
    for (const Pair& p : pairs) {
        ASSERT_FALSE(callFormula(p.first, p.firstArgs).failed()) << output();
        ASSERT_FALSE(callFormula(p.third, p.thirdArgs).failed()) << output();
        const int64_t count = p.count;
        const std::vector<float> a = stored(p.firstArgs.back());
        const std::vector<float> b = stored(p.thirdArgs.back());
        ASSERT_GT(count, 0);
        EXPECT_EQ(0, std::memcmp(a.data(), b.data(), static_cast<std::size_t>(count) * sizeof(float))) << p.thirdArgs.back();
    }
}

// The second user's row totals repeat the first user's, written apart: with the second
// user's inputs bound to the first user's and the bases zero, C00380, C00381, C00383, C00384
// and C00385 equal C00344, C00345, C00347, C00348 and C00349 bit for bit.
TEST_F(GroupEndTest, SecondUserRowTotalsRepeatTheFirstUsers)
{
    for (const auto& [x2, x1] : std::vector<std::pair<int32_t, int32_t>>{
             {BAS2, BAS1}, {14, 13}, {45, PVAL1A}, {32, 31}, {36, 35}, {297, 288}, {299, 290}, {300, 291},
             {301, 292}, {303, 295}, {304, 296}, {350, 317}}) {
        const stores::StoreArray<float>& f = vask_c1::reals[static_cast<std::size_t>(x1)];
        std::copy(f.begin(), f.end(), vask_c1::reals[static_cast<std::size_t>(x2)].begin());
    }
    struct Pair {
        generated::FormulaProcedure first, second;
        std::vector<int32_t> firstArgs, secondArgs;
        int32_t base;  // the second's base, zeroed; 0: none
    };
    const std::vector<Pair> pairs = {
        {secondgroup::s00228, groupend::s00264, {BAS1, 13, 31, 35, PVAL1A, IS_DOM, 288, 290, 291, 292, 295, 296, 317, 344},
         {BAS2, 14, 32, 36, 45, IS_DOM, 297, 299, 300, 301, 303, 304, 350, 380}, 0},
        {secondgroup::s00229, groupend::s00265, {BAS1, 31, 35, PVAL1A, IS_DOM, IS_IMP, 295, 296, 317, 345},
         {BAS2, 32, 36, 45, IS_DOM, IS_IMP, 303, 304, 345, 350, 381}, 345},
        {secondgroup::s00231, groupend::s00267, {BAS1, 31, 35, PVAL1A, IS_DOM, IS_IMP, 295, 296, 317, 347},
         {BAS2, 32, 36, 45, IS_DOM, IS_IMP, 303, 304, 347, 350, 383}, 347},
        {secondgroup::s00232, groupend::s00268, {BAS1, PVAL1A, 317, 348}, {BAS2, 45, 350, 384}, 0},
        {secondgroup::s00233, groupend::s00269, {BAS1, 31, 35, PVAL1A, IS_DOM, IS_IMP, 295, 296, 317, 349},
         {BAS2, 32, 36, 45, IS_DOM, IS_IMP, 303, 304, 349, 350, 385}, 349},
    };
    for (const Pair& p : pairs) {
        ASSERT_FALSE(callFormula(p.first, p.firstArgs).failed()) << output();
        const std::vector<float> first = stored(p.firstArgs.back());
        if (p.base != 0) fill(p.base, 0.0f);
        ASSERT_FALSE(callFormula(p.second, p.secondArgs).failed()) << output();
        const std::vector<float> second = stored(p.secondArgs.back());
        const std::size_t count = std::min(first.size(), second.size());
        EXPECT_EQ(0, std::memcmp(first.data(), second.data(), count * sizeof(float))) << p.secondArgs.back();
    }
}

// m00011 runs its 50 formulas in order; C00410 adds C00378 to the very sum of C00408, and a
// zero AGGCON leaves C00412 the unscaled sum with "S00296" then "M00011" in the trace.
TEST_F(GroupEndTest, FormulaDriverOfTheImportsRunsInOrder)
{
    ctx.ECHO1 = 1;
    Status s;
    groupend::m00011(ctx, s);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 50u);
    for (int32_t k = 0; k < 50; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)], " Formula for 'C00" + std::to_string(380 + k) + "'");
    for (int64_t k = 0; k < countOver({15, 13, 5}); ++k) ASSERT_EQ(at(410, k), static_cast<float>(double(at(378, k)) + at(408, k)));
    fill(AGGCON, 0.0f);
    fill(413, 3.0f);
    groupend::m00011(ctx, s);
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    const std::string out = output();
    const auto procedure = out.find("(ERROR RETURN FROM ROUTINE: S00296)");
    ASSERT_NE(procedure, std::string::npos) << out;
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: M00011)", procedure), std::string::npos);
    EXPECT_EQ(at(413), 3.0f);
}

// With C00315 and C00316 zero the U and V sums of C00407 vanish and C00373 adds nothing:
// C00407 is then the sums C00408 and C00409, added, bit for bit.
TEST_F(GroupEndTest, ImportMarginSumsAreTheSumsOfTheirParts)
{
    fill(315, 0.0f);
    fill(316, 0.0f);
    fill(373, 0.0f);
    ASSERT_FALSE(callFormula(groupend::s00270, {PVAL3A, TINY, 386}).failed());
    ASSERT_FALSE(callFormula(groupend::s00291, {BAS3, MAR3, 33, 37, PVAL3A, IS_DOM, IS_IMP, 315, 316, 373, 386, 407}).failed());
    ASSERT_FALSE(callFormula(groupend::s00292, {BAS3, MAR3, 37, IS_DOM, 386, 408}).failed());
    ASSERT_FALSE(callFormula(groupend::s00293, {BAS3, MAR3, 33, IS_IMP, 386, 409}).failed());
    for (int64_t k = 0; k < countOver({15, 13, 5}); ++k)
        ASSERT_EQ(at(407, k), static_cast<float>(double(at(408, k)) + at(409, k))) << k;
}

// --- Closed forms in double ---------------------------------------------------------------

TEST_F(GroupEndTest, SumsMatchTheirClosedForms)
{
    ASSERT_FALSE(runDrivers().failed()) << output();
    const auto near = [](double got, double want) { return std::fabs(got - want) <= 1e-5 * std::max(1.0, std::fabs(want)); };
    // C00447 + C00448 = the sum over set 4 of C00305 + C00306.
    for (int32_t k = 1; k <= n(13); ++k) {
        double sum = 0.0;
        for (int32_t i = 1; i <= n(4); ++i) sum += double(v(305, {4, 13}, {i, k})) + v(306, {4, 13}, {i, k});
        EXPECT_TRUE(near(double(v(447, {13}, {k})) + v(448, {13}, {k}), sum)) << k;
    }
    // C00459 + C00460 = -(the sum of BAS3 over set 4 at M10(i15)), IS_DOM + IS_IMP being 1.
    for (int32_t k = 1; k <= n(13); ++k)
        for (int32_t i15 = 1; i15 <= n(15); ++i15) {
            double sum = 0.0;
            for (int32_t i = 1; i <= n(4); ++i) sum += v(BAS3, {4, 14, 13}, {i, mapped(10, i15), k});
            EXPECT_TRUE(near(double(v(459, {15, 13}, {i15, k})) + v(460, {15, 13}, {i15, k}), -sum));
        }
    // C00489 = C00467 - the sums over set 4 (and set 1 for MAR2) of MAR2, MAR3, MAR5, MAR6 at M13(i15).
    // C00467 itself is the negated sum of MAR1; C00469 = C00463 + the second twin's sum.
    for (int32_t i5 = 1; i5 <= n(5); ++i5)
        for (int32_t i15 = 1; i15 <= n(15); ++i15)
            for (int32_t j = 1; j <= n(14); ++j) {
                const int32_t r = mapped(13, i15);
                double mar1 = 0.0;
                double want = 0.0;
                for (int32_t i1 = 1; i1 <= n(1); ++i1)
                    for (int32_t i = 1; i <= n(4); ++i) {
                        mar1 += v(MAR1, {4, 14, 1, 13, 5}, {i, j, i1, r, i5});
                        want -= v(MAR2, {4, 14, 1, 13, 5}, {i, j, i1, r, i5});
                    }
                for (int32_t i = 1; i <= n(4); ++i)
                    for (int32_t c : {MAR3, MAR5, MAR6}) want -= v(c, {4, 14, 13, 5}, {i, j, r, i5});
                EXPECT_TRUE(near(v(467, {14, 15, 5}, {j, i15, i5}), -mar1));
                EXPECT_TRUE(near(v(489, {14, 15, 5}, {j, i15, i5}), -mar1 + want));
            }
}

// --- Guards, signed zeros, the skip letter ----------------------------------------------------

// A zero divisor of either sign: the quotient 1.0 takes its place, every element is computed,
// "E-Division by zero" after the loops, the trace under the procedure's name.
TEST_F(GroupEndTest, ZeroDivisorsGiveTheQuotientOneAndCodeTwo)
{
    ASSERT_FALSE(runDrivers().failed()) << output();
    const std::vector<float> before497 = stored(497);
    at(AGGLAB, 2) = -0.0f;  // region 3
    Status s = callFormula(groupend::s00381, {LAB_OCC_IND, 29, AGGLAB, 497});
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    EXPECT_NE(output().find("S00381"), std::string::npos);
    for (int32_t i1 = 1; i1 <= n(1); ++i1) {
        float b = 0.0f;
        for (int32_t j = 1; j <= n(10); ++j)
            b = static_cast<float>(double(v(LAB_OCC_IND, {10, 1, 13}, {j, i1, 3})) * 1.0f * (1.0 - v(29, {1, 13}, {i1, 3})) + b);
        EXPECT_EQ(v(497, {1, 13}, {i1, 3}), b);  // positive: the dividend's sign is lost
        EXPECT_EQ(v(497, {1, 13}, {i1, 1}), before497[static_cast<std::size_t>(place({1, 13}, {i1, 1}))]);
    }
    // A divisor that rounds to zero only as a 4-byte real: PVAL5A = -TINY.
    at(PVAL5A, 5) = -1.0e-17f;
    s = Status();
    s = callFormula(groupend::s00314, {PVAL5A, TINY, 430});
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    EXPECT_EQ(at(430, 5), 1.0f);
    EXPECT_EQ(at(430, 4), static_cast<float>(-1.0 / static_cast<float>(1.0e-17 + at(PVAL5A, 4))));
    // A zero AGGOTH5 leaves C00431 the unscaled double sum.
    fill(AGGOTH5, 0.0f);
    s = callFormula(groupend::s00316, {MAR5, PVAL5A, AGGOTH5, 430, 432});
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
}

// A NaN divisor is divided by: NaN elements, no code.
TEST_F(GroupEndTest, NaNDivisorIsDividedBy)
{
    ASSERT_FALSE(runDrivers().failed()) << output();
    at(AGGLAB, 0) = std::numeric_limits<float>::quiet_NaN();
    const Status s = callFormula(groupend::s00385, {LAB_OCC_IND, 30, AGGLAB, 287, 501});
    EXPECT_FALSE(s.failed()) << s.str();
    EXPECT_TRUE(std::isnan(v(501, {1, 13}, {1, 1})));
    EXPECT_FALSE(std::isnan(v(501, {1, 13}, {1, 2})));
}

// Where the division stands: with set 14 empty s00318 never divides (no code, C00434 = 0.0)
// while s00315 divides once per element; an empty set 10 gives -0.0 in family L, +0.0 and
// no code in family Q.
TEST_F(GroupEndTest, EmptySetsPlaceTheGuardAndTheSignOfZero)
{
    ASSERT_FALSE(runDrivers().failed()) << output();
    fill(AGGOTH5, 0.0f);
    fill(AGGLAB, 0.0f);
    modelTables.pass.layout.zvinc5.ssz(14) = 0;
    EXPECT_FALSE(callFormula(groupend::s00318, {BAS5, PVAL5A, AGGOTH5, 430, 434}).failed());
    EXPECT_TRUE(std::signbit(-0.0f) && !std::signbit(at(434)) && at(434) == 0.0f);
    EXPECT_EQ(callFormula(groupend::s00315, {MAR5, PVAL5A, AGGOTH5, 430, 431}).trimmedStr(), "E-Division by zero");
    modelTables.pass.layout.zvinc5.ssz(14) = setSize(14);
    modelTables.pass.layout.zvinc5.ssz(10) = 0;
    EXPECT_FALSE(callFormula(groupend::s00375, {LAB_OCC_IND, 29, 491}).failed());
    EXPECT_TRUE(std::signbit(at(491)) && at(491) == 0.0f);
    EXPECT_FALSE(callFormula(groupend::s00383, {LAB_OCC_IND, 29, AGGLAB, 499}).failed());
    EXPECT_FALSE(std::signbit(at(499)));
}

// A sum whose steps all subtract zero is +0.0: C00482 over an all-zero MAR3.
TEST_F(GroupEndTest, SubtractingZerosGivesPositiveZero)
{
    fill(MAR3, 0.0f);
    ASSERT_FALSE(callFormula(groupend::s00366, {MAR3, 482}).failed());
    for (float x : stored(482)) ASSERT_FALSE(std::signbit(x));
}

// The letter "n" computes nothing and checks nothing after; "N" computes.
TEST_F(GroupEndTest, SkipLetterLeavesTheCoefficient)
{
    fill(485, 7.0f);
    EXPECT_FALSE(callFormula(groupend::s00369, {10, 485}, false, "n").failed());
    EXPECT_EQ(at(485), 7.0f);
    EXPECT_FALSE(callFormula(groupend::s00369, {10, 485}, false, "N").failed());
    EXPECT_NE(at(485), 7.0f);
}

// Value data doubled: the reciprocals halve, the shares of family S stay, bit for bit.
TEST_F(GroupEndTest, DoubledValuesHalveReciprocalsAndKeepShares)
{
    at(TINY) = 0.0f;
    ASSERT_FALSE(runDrivers().failed()) << output();
    const std::vector<float> reciprocal = stored(430);
    const std::vector<float> share = stored(434);
    for (int32_t c : {BAS5, PVAL5A, AGGOTH5}) {
        for (float& x : vask_c1::reals[static_cast<std::size_t>(c)]) x *= 2.0f;
    }
    ASSERT_FALSE(runDrivers().failed()) << output();
    const std::vector<float> halved = stored(430);
    for (std::size_t k = 0; k < halved.size(); ++k) ASSERT_EQ(halved[k], reciprocal[k] / 2.0f);
    EXPECT_TRUE(sameBits(stored(434), share));
}

// --- The drivers ------------------------------------------------------------------------------

// 50 and 23 formulas in order, each logged under its coefficient's name with the log switch on.
TEST_F(GroupEndTest, DriversRunTheirFormulasInOrder)
{
    ctx.ECHO1 = 1;
    ASSERT_FALSE(runDrivers().failed()) << output();
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 73u);
    for (int32_t k = 0; k < 73; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)], " Formula for 'C00" + std::to_string(430 + k) + "'");
}

// The letter of group 2N + 1197 reaches procedure N alone; one-hot over the drivers' groups.
TEST_F(GroupEndTest, OneHotLetterRunsOnlyItsFormula)
{
    ASSERT_FALSE(runDrivers().failed()) << output();
    setLetters('n');
    fill(455, 9.0f);
    fill(456, 9.0f);
    modelTables.pass.marks.doig(2 * 340 + 1197) = "y";
    ASSERT_FALSE(runDrivers().failed()) << output();
    EXPECT_NE(at(456), 9.0f);
    EXPECT_EQ(at(455), 9.0f);
}

// A failure of s00315 ends m00012 there: "S00315" then "M00012"; C00432 is not computed.
TEST_F(GroupEndTest, FailureStopsTheDriverWithItsTrace)
{
    fill(AGGOTH5, 0.0f);
    fill(432, 5.0f);
    const Status s = runDrivers();
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    const std::string out = output();
    const auto procedure = out.find("(ERROR RETURN FROM ROUTINE: S00315)");
    ASSERT_NE(procedure, std::string::npos) << out;
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: M00012)", procedure), std::string::npos);
    EXPECT_EQ(at(432), 5.0f);
}

// Every formula computed a second time from the same inputs gives the same bits, and a NaN
// left in an output before the run does not survive it.
TEST_F(GroupEndTest, SecondRunRepeatsEveryResult)
{
    for (int32_t c = 430; c <= 502; ++c) fill(c, std::numeric_limits<float>::quiet_NaN());
    ASSERT_FALSE(runDrivers().failed()) << output();
    std::vector<std::vector<float>> first;
    for (int32_t c = 430; c <= 502; ++c) {
        first.push_back(stored(c));
        for (float x : first.back()) ASSERT_FALSE(std::isnan(x)) << c;
    }
    ASSERT_FALSE(runDrivers().failed()) << output();
    for (int32_t c = 430; c <= 502; ++c) EXPECT_TRUE(sameBits(stored(c), first[static_cast<std::size_t>(c - 430)])) << c;
}

}  // namespace

}  // namespace groupend_test
