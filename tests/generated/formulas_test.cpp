// The 80 formula procedures run by their drivers on the VASK fixture, checked bit for bit
// against the second evaluation, the identities their results keep, and the frame every
// procedure shares: the do-it letter, the checks before and after, rounding points, the
// guarded division and the checks of the arguments.
#include <cfenv>
#include <cmath>
#include <limits>

#include "generated/generated_fixture.h"

namespace formulas_test {

namespace {

// Formula k: its statement group, the coefficient it computes and its arrays in argument
// order, as the model's statement tables give them.
struct FormulaRow {
    int32_t k, group, result;
    std::vector<int16_t> arrays;
};
const std::vector<FormulaRow>& formulaRows()
{
    static const std::vector<FormulaRow> rows = {
    {1, 89, 23, {1, 2, 3, 5, 6, 23}},
    {2, 90, 26, {24, 26}},
    {3, 133, 42, {1, 7, 13, 42}},
    {4, 134, 43, {42, 43}},
    {5, 135, 43, {42, 43}},
    {6, 136, 44, {43, 44}},
    {7, 137, 45, {2, 8, 14, 45}},
    {8, 138, 46, {45, 46}},
    {9, 139, 46, {45, 46}},
    {10, 140, 47, {46, 47}},
    {11, 141, 48, {3, 9, 15, 48}},
    {12, 142, 49, {48, 49}},
    {13, 143, 49, {48, 49}},
    {14, 144, 50, {49, 50}},
    {15, 145, 51, {4, 10, 16, 51}},
    {16, 146, 52, {5, 11, 17, 52}},
    {17, 147, 53, {6, 12, 18, 53}},
    {18, 164, 54, {19, 54}},
    {19, 165, 55, {54, 55}},
    {20, 166, 56, {19, 56}},
    {21, 167, 57, {56, 57}},
    {22, 168, 58, {54, 58}},
    {23, 169, 59, {58, 59}},
    {24, 170, 60, {20, 60}},
    {25, 171, 61, {60, 61}},
    {26, 172, 62, {21, 62}},
    {27, 173, 63, {62, 63}},
    {28, 174, 64, {58, 60, 62, 64}},
    {29, 175, 65, {64, 65}},
    {30, 176, 66, {22, 66}},
    {31, 177, 67, {66, 67}},
    {32, 178, 68, {20, 21, 54, 68}},
    {33, 179, 69, {68, 69}},
    {34, 193, 70, {47, 70}},
    {35, 194, 71, {70, 71}},
    {36, 195, 72, {70, 72}},
    {37, 196, 73, {72, 73}},
    {38, 197, 74, {50, 74}},
    {39, 198, 75, {74, 75}},
    {40, 199, 76, {51, 76}},
    {41, 200, 77, {51, 77}},
    {42, 201, 78, {76, 78}},
    {43, 202, 79, {52, 79}},
    {44, 203, 80, {79, 80}},
    {45, 204, 81, {53, 81}},
    {46, 205, 82, {53, 82}},
    {47, 210, 83, {23, 83}},
    {48, 211, 84, {23, 24, 84}},
    {49, 212, 25, {25, 26, 83}},
    {50, 213, 85, {84, 85}},
    {51, 214, 86, {25, 86}},
    {52, 231, 87, {13, 87}},
    {53, 232, 88, {14, 88}},
    {54, 233, 89, {15, 89}},
    {55, 234, 90, {16, 90}},
    {56, 235, 91, {17, 91}},
    {57, 236, 92, {18, 92}},
    {58, 237, 93, {24, 93}},
    {59, 238, 94, {87, 94}},
    {60, 239, 95, {88, 95}},
    {61, 240, 96, {89, 96}},
    {62, 241, 97, {90, 97}},
    {63, 242, 98, {91, 98}},
    {64, 243, 99, {92, 99}},
    {65, 244, 100, {93, 100}},
    {66, 245, 101, {94, 95, 96, 97, 98, 99, 100, 101}},
    {67, 246, 102, {87, 88, 89, 91, 102}},
    {68, 247, 102, {97, 99, 100, 102}},
    {69, 250, 103, {73, 75, 78, 80, 82, 86, 103}},
    {70, 251, 104, {65, 67, 101, 104}},
    {71, 262, 105, {1, 2, 3, 5, 105}},
    {72, 263, 106, {105, 106}},
    {73, 264, 107, {105, 107}},
    {74, 265, 108, {1, 2, 3, 5, 108}},
    {75, 266, 109, {108, 109}},
    {76, 267, 110, {108, 110}},
    {77, 268, 111, {108, 111}},
    {78, 269, 112, {111, 112}},
    {79, 270, 113, {106, 109, 113}},
    {80, 271, 114, {107, 110, 114}},
    };
    return rows;
}

// The coefficients the formulas compute, in ascending number.
std::vector<int32_t> computed()
{
    std::vector<int32_t> c = {23, 25, 26};
    for (int32_t k = 42; k <= 114; ++k) c.push_back(k);
    return c;
}

// The procedures in formula order.
const std::array<generated::FormulaProcedure, 80> kProcedures = {
    opening::s00001, opening::s00002, opening::s00003, opening::s00004, opening::s00005, opening::s00006,
    opening::s00007, opening::s00008, opening::s00009, opening::s00010, opening::s00011, opening::s00012,
    opening::s00013, opening::s00014, opening::s00015, opening::s00016, opening::s00017, opening::s00018,
    opening::s00019, opening::s00020, opening::s00021, opening::s00022, opening::s00023, opening::s00024,
    opening::s00025, opening::s00026, opening::s00027, opening::s00028, opening::s00029, opening::s00030,
    opening::s00031, opening::s00032, opening::s00033, opening::s00034, opening::s00035, opening::s00036,
    opening::s00037, opening::s00038, opening::s00039, opening::s00040, opening::s00041, opening::s00042,
    opening::s00043, opening::s00044, opening::s00045, opening::s00046, opening::s00047, opening::s00048,
    opening::s00049, opening::s00050, opening::s00051, opening::s00052, opening::s00053, opening::s00054,
    opening::s00055, opening::s00056, opening::s00057, opening::s00058, opening::s00059, opening::s00060,
    opening::s00061, opening::s00062, opening::s00063, opening::s00064, opening::s00065, opening::s00066,
    opening::s00067, opening::s00068, opening::s00069, opening::s00070, opening::s00071, opening::s00072,
    opening::s00073, opening::s00074, opening::s00075, opening::s00076, opening::s00077, opening::s00078,
    opening::s00079, opening::s00080};

class FormulaResults : public GeneratedTest {
protected:
    // Calls formula k directly with its arrays from the store, as its driver would.
    void call(int32_t k, TextView doit, Status& s, int32_t ECHO1 = 0)
    {
        const FormulaRow& row = formulaRows()[static_cast<std::size_t>(k - 1)];
        std::vector<stores::StoreArray<float>*> arrays;
        for (int16_t c : row.arrays) arrays.push_back(&vask_c1::reals[static_cast<std::size_t>(c)]);
        generated::FormulaArgs args{arrays};
        args.keptRowSums = &keptRowSums;
        if (k >= 79) {
            args.zeroByZero = &zvzdi.zeroByZero;
            args.nonzeroByZero = &zvzdi.nonzeroByZero;
        }
        kProcedures[static_cast<std::size_t>(k - 1)](generated::modelFormulaTables(modelTables.pass, ECHO1), doit, args, s);
    }
    static float& at(int32_t c, int64_t place) { return vask_c1::reals[static_cast<std::size_t>(c)].data()[place]; }
    static void fill(int32_t c, float v)
    {
        stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(c)];
        std::fill(a.begin(), a.end(), v);
    }
};

TEST_F(FormulaResults, MatchTheSecondEvaluationBitForBitOnRandomAndBalancedData)
{
    for (vaskfixture::Data kind : {vaskfixture::Data::random, vaskfixture::Data::balanced}) {
        SCOPED_TRACE(kind == vaskfixture::Data::random ? "random" : "balanced");
        restart();
        preliminaryPass(kind, 7);
        reference::Store expected = dataOfStore();
        reference::evaluateRange(1, 80, expected);
        for (int32_t c : computed()) {
            EXPECT_TRUE(sameBits(stored(c), expected[c])) << "coefficient " << c;
        }
    }
}

TEST_F(FormulaResults, KeepTheModelsIdentitiesOnBalancedData)
{
    preliminaryPass(vaskfixture::Data::balanced);
    // The second half of each PVALnT is PVALnA at element 34 of set 14, bit for bit.
    const struct { int32_t A, T, middle; } halves[] = {{42, 43, 7}, {45, 46, 7}, {48, 49, 1}};
    for (const auto& h : halves) {
        for (int64_t r = 0; r < 33 * h.middle; ++r) {
            for (int64_t c = 0; c < 7; ++c) {
                EXPECT_EQ(std::bit_cast<uint32_t>(at(h.T, c + 7 * (1 + 2 * r))), std::bit_cast<uint32_t>(at(h.A, c + 7 * (33 + 34 * r))));
            }
        }
    }
    // NATAGGOTH6 is the running single-precision total of AGGOTH6.
    float total = 0.0f;
    for (int64_t r = 0; r < 33; ++r) total = total + at(81, r);
    EXPECT_EQ(std::bit_cast<uint32_t>(at(82, 0)), std::bit_cast<uint32_t>(total));
    // The shares of set 4 in each export and import total add up to 1.
    for (int32_t c : {113, 114}) {
        for (int64_t k = 0; k < 33; ++k) {
            double sum = 0.0;
            for (int64_t i = 0; i < 7; ++i) sum += at(c, i + 7 * k);
            EXPECT_NEAR(sum, 1.0, 1e-5) << "coefficient " << c << ", column " << k + 1;
        }
    }
    // AGGTAX over the images of subset 9 and element 34 adds up to NATAGGTAX.
    double aggtax = at(102, 33);
    for (int32_t g : vaskfixture::subsetMap(9)) aggtax += at(102, g - 1);
    EXPECT_EQ(aggtax, at(101, 0));
    // National expenditure equals national income.
    EXPECT_GT(at(103, 0), 0.0f);
    EXPECT_EQ(at(103, 0), at(104, 0));
}

TEST_F(FormulaResults, DoubledValueDataDoubleEveryAggregateAndLeaveTheSharesAlone)
{
    preliminaryPass(vaskfixture::Data::random, 3);
    reference::Store single;
    for (int32_t c : computed()) single[c] = stored(c);
    restart();
    run.scale = 2.0f;
    preliminaryPass(vaskfixture::Data::random, 3);
    for (int32_t c : computed()) {
        std::vector<float> expected = single[c];
        if (c != 113 && c != 114) {
            for (float& v : expected) v *= 2.0f;
        }
        EXPECT_TRUE(sameBits(stored(c), expected)) << "coefficient " << c;
    }
}

TEST_F(FormulaResults, SumsAreRoundedAfterEveryTermAndExpressionsOnceInTheirOrder)
{
    preliminaryPass(vaskfixture::Data::random);
    Status s;
    // NATAGGLAB: 1.0e8 then five times 1.0 stays 1.0e8.
    fill(58, 0.0f);
    at(58, 0) = 1.0e8f;
    for (int64_t r = 1; r <= 5; ++r) at(58, r) = 1.0f;
    call(23, "y", s);
    EXPECT_EQ(at(59, 0), 1.0e8f);
    // TOTFACIND: LABOR + CAPITAL + LAND in double precision, rounded once: 1 + 2^-23.
    const float tiny = std::ldexp(1.0f, -24);
    fill(54, 1.0f);
    fill(20, tiny);
    fill(21, tiny);
    call(32, "y", s);
    EXPECT_EQ(at(68, 5), 1.0f + std::ldexp(1.0f, -23));
    // AGGINV: INVEST(1,r) = 1 then two times 2^-24, each lost: exactly 1.0.
    fill(70, 0.0f);
    for (int64_t r = 0; r < 33; ++r) {
        at(70, 7 * r) = 1.0f;
        at(70, 7 * r + 1) = tiny;
        at(70, 7 * r + 2) = tiny;
    }
    call(36, "y", s);
    EXPECT_EQ(at(72, 0), 1.0f);
    EXPECT_EQ(at(72, 32), 1.0f);
    // NATGDPEX adds its terms in the formula's order (CON, INV, OTH5, OTH6, EXP, less IMP),
    // not their argument order: the 1.0 of NATAGGEXP is kept only after the two large
    // terms have cancelled.
    for (int32_t c : {73, 82, 86}) at(c, 0) = 0.0f;
    at(75, 0) = std::ldexp(1.0f, 60);
    at(80, 0) = -std::ldexp(1.0f, 60);
    at(78, 0) = 1.0f;
    call(69, "y", s);
    EXPECT_EQ(at(103, 0), 1.0f);
    EXPECT_FALSE(s.failed()) << s.str();
}

TEST_F(FormulaResults, DoItLetterNReturnsAfterTheCheckBeforeTheCalculation)
{
    preliminaryPass(vaskfixture::Data::random);
    const std::vector<float> before = stored(23);
    fill(1, 5.0f);
    Status s;
    call(1, "n", s);
    EXPECT_TRUE(s.ok()) << s.str();
    EXPECT_TRUE(sameBits(stored(23), before));
    // A problem pending from earlier work is reported with this formula's text.
    std::feraiseexcept(FE_OVERFLOW);
    call(1, "n", s);
    EXPECT_TRUE(s.failed());
    EXPECT_NE(output().find("before calculating formula for coefficient \"IMPORTS\""), std::string::npos) << output();
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: S00001)"), std::string::npos);
    EXPECT_TRUE(sameBits(stored(23), before));
    // Only the letter "n" skips.
    s.clear();
    call(1, "N", s);
    EXPECT_TRUE(s.ok()) << s.str();
    EXPECT_FALSE(sameBits(stored(23), before));
}

TEST_F(FormulaResults, AZeroDenominatorGivesOneAndDivisionByZeroAfterEveryElement)
{
    preliminaryPass(vaskfixture::Data::random);
    reference::Store expected;
    expected[106] = stored(106);
    expected[109] = stored(109);
    expected[106][2] = -0.0f;  // C_XSEXP(3)
    expected[106][4] = std::numeric_limits<float>::quiet_NaN();
    at(106, 2) = -0.0f;
    at(106, 4) = std::numeric_limits<float>::quiet_NaN();
    fill(113, 0.0f);
    Status s;
    call(79, "y", s, 1);
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    EXPECT_NE(output().find("Division by zero (when this is not allowed)."), std::string::npos) << output();
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: S00079)"), std::string::npos);
    reference::evaluate(79, expected);
    EXPECT_TRUE(sameBits(stored(113), expected[113]));
    for (int64_t i = 0; i < 7; ++i) {
        EXPECT_EQ(at(113, i + 7 * 2), 1.0f);
        EXPECT_TRUE(std::isnan(at(113, i + 7 * 4)));
    }
    // A not-a-number denominator alone divides and sets no code.
    at(106, 2) = 1.0f;
    s.clear();
    call(79, "y", s, 1);
    EXPECT_FALSE(s.failed()) << s.str();
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Arguments that would send a procedure outside its arrays are refused, nothing written.
TEST_F(FormulaResults, ArgumentsOutsideTheirArraysAreRefused)
{
    struct Case {
        const char* what;
        int32_t formula, result;
        void (*spoil)(ModelTables& modelTables);
        const char* status;
    };
    const Case cases[] = {
        {"map of subset 10 not placed", 4, 43, [](ModelTables& modelTables) { modelTables.pass.layout.zvinc5.ssmpst(10) = kUnsetSubsetMark; }, "E-Subset map not placed"},
        {"map of subset 14 beyond the pool", 40, 76, [](ModelTables& modelTables) { modelTables.pass.layout.zvinc5.ssmpst(14) = modelTables.pass.coefficients.zvinc6.DSSMP; }, "E-Subset map not placed"},
        {"map entry beyond set 12", 67, 102, [](ModelTables& modelTables) { modelTables.pass.coefficients.zvinc6.ssmp(modelTables.pass.layout.zvinc5.ssmpst(9) + 4) = 35; }, "E-Subset map outside its big set"},
        {"set 14 without element 34", 5, 43, [](ModelTables& modelTables) { modelTables.pass.layout.zvinc5.ssz(14) = 33; }, "E-Fixed element beyond the size of its set"},
        {"set 13 beyond the arrays", 2, 26, [](ModelTables& modelTables) { modelTables.pass.layout.zvinc5.ssz(13) = 34; }, "E-Coefficient array smaller than the sets it is over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        preliminaryPass(vaskfixture::Data::random);
        const std::vector<float> before = stored(c.result);
        c.spoil(modelTables);
        Status s;
        call(c.formula, "y", s);
        EXPECT_EQ(s.trimmedStr(), c.status);
        EXPECT_TRUE(sameBits(stored(c.result), before));
    }
}

TEST_F(FormulaResults, EmptySetsGiveZeroSumsAndWriteNothingOverThem)
{
    preliminaryPass(vaskfixture::Data::random);
    Status s;
    fill(26, 7.0f);
    fill(100, 7.0f);
    fill(102, 7.0f);
    modelTables.pass.layout.zvinc5.ssz(13) = 0;
    call(2, "y", s);   // NATTARIFF(c) = 0.0 for every c
    call(65, "y", s);  // NATAGGTAXM = 0.0
    call(67, "y", s);  // no element of AGGTAX
    call(68, "y", s);  // element 34 of AGGTAX
    EXPECT_FALSE(s.failed()) << s.str();
    for (int64_t c = 0; c < 7; ++c) EXPECT_EQ(at(26, c), 0.0f);
    EXPECT_EQ(at(100, 0), 0.0f);
    for (int64_t g = 0; g < 33; ++g) EXPECT_EQ(at(102, g), 7.0f);
    EXPECT_EQ(at(102, 33), static_cast<float>(static_cast<double>(at(97, 0)) + at(99, 0) + at(100, 0)));
}

// Each formula, alone in its statement group's letter 'y', with NaN in every coefficient
// it does not take and in its result: it writes its result from its operands alone, and
// nothing else changes.
TEST_F(FormulaResults, EachFormulaReadsOnlyItsArraysAndWritesOnlyItsResult)
{
    preliminaryPass(vaskfixture::Data::random, 5);
    std::vector<std::vector<float>> full(115);
    for (int32_t c = 1; c <= 114; ++c) full[static_cast<std::size_t>(c)] = stored(c);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const FormulaRow& row : formulaRows()) {
        SCOPED_TRACE("formula " + std::to_string(row.k));
        for (int32_t c = 1; c <= 114; ++c) {
            const bool operand = std::find(row.arrays.begin(), row.arrays.end(), c) != row.arrays.end() && c != row.result;
            if (operand) std::copy(full[c].begin(), full[c].end(), vask_c1::reals[static_cast<std::size_t>(c)].begin());
            else fill(c, nan);
        }
        setLetters('n');
        modelTables.pass.marks.doig(row.group) = "y";
        freshRun(vaskfixture::readAndFormulaRecords());
        Status s;
        opening::m00002(ctx, s);
        opening::m00003(ctx, s);
        ASSERT_FALSE(s.failed()) << s.str() << output();
        int64_t written = 0;
        const std::vector<float> result = stored(row.result);
        for (std::size_t e = 0; e < result.size(); ++e) {
            if (std::isnan(result[e])) continue;
            ++written;
            EXPECT_EQ(std::bit_cast<uint32_t>(result[e]), std::bit_cast<uint32_t>(full[row.result][e]));
        }
        // PVALnT is written half by each of its formulas, AGGTAX over subset 9's images or at 34.
        const int64_t expected = row.result == 43 || row.result == 46 || row.result == 49 ? static_cast<int64_t>(result.size()) / 2
                                 : row.k == 67                                             ? 33
                                 : row.k == 68                                             ? 1
                                                                                           : static_cast<int64_t>(result.size());
        EXPECT_EQ(written, expected);
        for (int32_t c = 1; c <= 114; ++c) {
            if (c == row.result) continue;
            const bool operand = std::find(row.arrays.begin(), row.arrays.end(), c) != row.arrays.end();
            const std::vector<float> now = stored(c);
            if (operand) EXPECT_TRUE(sameBits(now, full[c])) << "operand " << c;
            else EXPECT_TRUE(std::all_of(now.begin(), now.end(), [](float v) { return std::isnan(v); })) << "coefficient " << c;
        }
    }
}

}  // namespace

}  // namespace formulas_test
