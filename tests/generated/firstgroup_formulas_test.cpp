// The 83 formula procedures of m00004 to m00007: the worked examples of their guards and
// integer arithmetic, the model's identities on balanced data, a second evaluation written
// from the formulas (plain loops over the store's flat arrays at the fixture's sizes and
// maps) matched bit for bit on random data, and, for every procedure, that it reads only
// the arrays it is handed and that its do-it letter alone decides whether it computes.
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "generated/firstgroup_fixture.h"

namespace firstgroup_formulas_test {

namespace {

using namespace firstgroup;

// Formula sNNNNN: its procedure, statement group, written coefficient and arrays, as the
// model's statement tables give them; `divides` hands it the zero-divide defaults.
struct Row {
    // The pointer doubles as the key by which row() finds an entry, so a procedure may stand in
    // the table once.
    generated::FormulaProcedure procedure;
    // Index into the do-it letters: the last test sets marks.doig(group) to 'y' to switch on this
    // formula alone.
    int32_t group;
    // Two formulas may write one coefficient: 123, 128 and 129 each appear in two rows. The
    // written coefficient is also listed in `arrays`, because the procedure receives it like its
    // inputs.
    int32_t written;
    // Ascending coefficient numbers, the order in which callFormula hands the arrays over. Integer
    // coefficients such as 137 belong here too; callFormula looks up their type and puts them at
    // the same place in the integer list.
    std::vector<int32_t> arrays;
    bool divides = false;
};

// clang-format off
const std::vector<Row> kRows = {
    {s00081, 281, 117, {50, 74, 117}, true}, {s00082, 283, 118, {115, 118}, true},
    {s00083, 285, 119, {116, 117, 119}, true}, {s00084, 287, 120, {118, 119, 120}},
    {s00085, 295, 121, {1, 2, 3, 4, 5, 6, 121}}, {s00086, 296, 122, {7, 8, 9, 10, 11, 12, 122}},
    {s00087, 297, 123, {121, 123}}, {s00088, 298, 123, {121, 122, 123}},
    {s00089, 299, 124, {1, 7, 13, 19, 20, 21, 22, 124}}, {s00090, 300, 125, {123, 124, 125}},
    {s00091, 301, 126, {125, 126}}, {s00092, 302, 127, {125, 127}},
    {s00093, 306, 128, {128}}, {s00094, 307, 128, {128}}, {s00095, 308, 129, {129}}, {s00096, 309, 129, {129}},
    {s00097, 310, 130, {130}}, {s00098, 771, 138, {137, 138}, true},
    {s00099, 772, 139, {134, 139}}, {s00100, 774, 140, {134, 140}}, {s00101, 776, 141, {70, 141}},
    {s00102, 836, 152, {142, 152}}, {s00103, 837, 153, {143, 153}}, {s00104, 838, 154, {144, 154}},
    {s00105, 839, 155, {145, 155}},
    {s00106, 840, 156, {146, 156}}, {s00107, 841, 157, {147, 157}}, {s00108, 842, 158, {148, 158}},
    {s00109, 843, 159, {149, 159}}, {s00110, 844, 160, {150, 160}}, {s00111, 845, 161, {151, 161}},
    {s00112, 846, 162, {153, 155, 157, 159, 162}}, {s00113, 847, 163, {58, 59, 61, 163}},
    {s00114, 848, 164, {155, 162, 163, 164}}, {s00115, 849, 165, {154, 156, 158, 160, 165}},
    {s00116, 850, 166, {152, 166}}, {s00117, 851, 167, {153, 167}}, {s00118, 852, 168, {154, 168}},
    {s00119, 853, 169, {155, 169}}, {s00120, 854, 170, {156, 170}}, {s00121, 855, 171, {157, 171}},
    {s00122, 856, 172, {158, 172}}, {s00123, 857, 173, {159, 173}}, {s00124, 858, 174, {160, 174}},
    {s00125, 859, 175, {161, 175}}, {s00126, 940, 190, {189, 190}},
    {s00127, 941, 187, {187, 191, 192}}, {s00128, 942, 188, {188, 191, 192}},
    {s00129, 1027, 212, {212, 214}}, {s00130, 1028, 213, {213}}, {s00131, 1240, 238, {238, 248}},
    {s00132, 1241, 239, {239, 249}}, {s00133, 1242, 240, {231, 234, 240}}, {s00134, 1243, 241, {229, 232, 241}},
    {s00135, 1244, 243, {229, 243}}, {s00136, 1245, 244, {230, 244}}, {s00137, 1246, 242, {215, 242}},
    {s00138, 1247, 176, {167, 169, 171, 173, 176}}, {s00139, 1248, 177, {168, 170, 172, 174, 177}},
    {s00140, 1249, 245, {225, 245}}, {s00141, 1250, 247, {199, 209, 246, 247}}, {s00142, 1311, 259, {259}},
    {s00143, 1313, 251, {78, 86, 251, 259}},
    {s00144, 1314, 250, {250, 251}}, {s00145, 1316, 256, {137, 256, 258, 260}},
    {s00146, 1317, 257, {137, 257, 258, 260}}, {s00147, 1319, 255, {253, 255}},
    {s00148, 1321, 252, {103, 252, 253, 259}}, {s00149, 1322, 254, {252, 254}},
    {s00150, 1354, 262, {261, 262}}, {s00151, 1356, 264, {263, 264}}, {s00152, 1358, 266, {192, 266}},
    {s00153, 1359, 265, {191, 265}}, {s00154, 1360, 267, {137, 267}}, {s00155, 1361, 271, {270, 271}},
    {s00156, 1363, 269, {137, 262, 264, 269, 271}},
    {s00157, 1445, 273, {215, 273}}, {s00158, 1446, 274, {215, 274}}, {s00159, 1447, 275, {215, 275}},
    {s00160, 1448, 276, {215, 276}}, {s00161, 1449, 277, {215, 277}}, {s00162, 1450, 278, {215, 278}},
    {s00163, 1451, 279, {215, 279}},
};
// clang-format on

const Row& row(generated::FormulaProcedure p)
{
    // The iterator is dereferenced without a test for the end, so p has to be one of the
    // procedures in kRows.
    return *std::find_if(kRows.begin(), kRows.end(), [p](const Row& r) { return r.procedure == p; });
}

// The store's real coefficients as flat vectors.
using Snapshot = std::map<int32_t, std::vector<float>>;

// Runs single formulas by their table row and saves, restores or sets the store's arrays between
// calls, so that a test can change one input and run one procedure again without a whole pass of
// the drivers.
class LaterFormulas : public FirstGroupTest {
protected:
    // Returns the procedure's own status, which a test may compare as text; an empty text stands
    // for success. With ECHO1 = 1 the procedure also logs its count of zero-by-zero divisions,
    // which the guard test looks for in the output.
    Status call(generated::FormulaProcedure p, TextView doit = "y", int32_t ECHO1 = 0)
    {
        const Row& r = row(p);
        return callFormula(p, r.arrays, r.divides, doit, ECHO1);
    }
    // Copies the allocated real coefficients, keyed by their 1-based number. Integer coefficients
    // are not in the copy, so a test that changes C00137 has to set it back itself.
    static Snapshot snapshot()
    {
        Snapshot s;
        for (int32_t c = 1; c <= vask_c1::kCoefficients; ++c) {
            if (vask_c1::reals[static_cast<std::size_t>(c)].allocated()) s[c] = stored(c);
        }
        return s;
    }
    // Writes into the arrays as they stand and allocates nothing: each coefficient in the snapshot
    // must still be allocated with at least the size it had when copied.
    static void restore(const Snapshot& s)
    {
        for (const auto& [c, v] : s) std::copy(v.begin(), v.end(), vask_c1::reals[static_cast<std::size_t>(c)].begin());
    }
    // C00137 = i137, C00258 = values over set 17 (its size), C00260 = x260; no formula due.
    void debtData(int32_t i137, const std::vector<float>& c258, float x260)
    {
        // The size of set 17 has to be in place before the allocation below, which takes the
        // extent of C00258 from ssz.
        modelTables.pass.layout.zvinc5.ssz(17) = static_cast<int32_t>(c258.size());
        // The array is allocated on the first call only and keeps that extent, so later calls must
        // not pass more values than the first did. The callers here pass three each time.
        if (!vask_c1::reals[258].allocated()) {
            Status s;
            vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 258, modelTables.pass.layout.zvinc5.MMNST, modelTables.pass.layout.zvinc5.ssz, YqincfRecord(), s);
            // A failed assertion leaves this helper, not the test that called it.
            ASSERT_FALSE(s.failed()) << s.str();
        }
        integerAt(137) = i137;
        std::copy(c258.begin(), c258.end(), vask_c1::reals[258].begin());
        at(260) = x260;
    }
};

// Flat column-major addressing at the fixture's set sizes.
int64_t place(const std::vector<int32_t>& sets, const std::vector<int32_t>& index)
{
    // The first index varies fastest. With sets {4, 13} of 7 and 33 members, index {3, 4} gives 2
    // + 3 * 7 = 23, and {7, 33} gives 6 + 32 * 7 = 230, the last of 231 places. Empty lists give
    // 0, the one place of a scalar.
    int64_t off = 0;
    int64_t stride = 1;
    for (std::size_t d = 0; d < sets.size(); ++d) {
        off += (index[d] - 1) * stride;
        stride *= vaskfixture::setSize(sets[d]);
    }
    return off;
}
int32_t n(int32_t set) { return vaskfixture::setSize(set); }
// Both q and the result count from 1, so the result can go straight into an index list for
// place().
int32_t mapOf(int32_t subset, int32_t q) { return vaskfixture::subsetMap(subset)[static_cast<std::size_t>(q - 1)]; }
// Marks each spot where a value is rounded to 4 bytes. The bit-for-bit comparisons depend on where
// these roundings stand, so moving or merging them can change an expected last bit.
float r4(double x) { return static_cast<float>(x); }

TEST_F(LaterFormulas, WorkedExamplesOfTheConstantsGuardsAndIntegerArithmetic)
{
    // Only the data are loaded here; the later drivers do not run, so each formula below works on
    // values the test sets itself.
    openingPass(vaskfixture::Data::balanced);
    ASSERT_TRUE(call(s00097).ok());
    uint32_t bits = 0;
    // The constant is compared by its bit pattern, so even a difference in the last bit shows.
    std::memcpy(&bits, &at(130), 4);
    EXPECT_EQ(bits, 0x233877AAu);

    // K_TERM = 1 + 1 / C00137.
    struct KCase {
        int32_t c137;
        float kTerm;
        std::string status;
    };
    debtData(1, {1, 2, 3}, 2.0f);
    // A zero denominator makes the quotient 1.0, so K_TERM is 1 + 1 = 2 although the call reports
    // an error; 4 gives 1 + 0.25. The value is therefore checked in the failing case as well.
    for (const KCase& k : {KCase{0, 2.0f, "E-Division by zero"}, KCase{4, 1.25f, ""}, KCase{3, 1.3333334f, ""}}) {
        integerAt(137) = k.c137;
        EXPECT_EQ(call(s00098).trimmedStr(), k.status);
        EXPECT_EQ(at(138), k.kTerm) << k.c137;
    }

    // N_DEBT and M_DEBT: sums over set 17 of C00260 ** (C00137 - C00258(t)).
    struct DebtCase {
        int32_t c137;
        std::vector<float> c258;
        float x260;
        float nDebt, mDebt;
        std::string status;
    };
    // The first case has exponents 2, 1 and 0: 4 + 2 + 1 = 7. A refused power counts as 1.0 and
    // the sum goes on: exponents 2.5, 2 and 1 over -2 give 1 + 4 - 2 = 3 with an error. Where two
    // powers are refused, as with C00137 = 2 over a zero base, the status is that of the later one
    // and the sum is 0 + 1 + 1 = 2.
    const DebtCase cases[] = {
        {3, {1, 2, 3}, 2.0f, 7.0f, r4(r4(0.0 + 4.0 * 0.0f) + 2.0 * r4(1.0 / 3.0)) + 0.0f, ""},
        {5, {1, 2, 3}, 0.0f, 0.0f, 0.0f, ""},                                     // every power 0
        {3, {1, 2, 3}, 0.0f, 1.0f, 0.0f, "E-Zero raised to power zero"},          // 0 ** 0
        {2, {1, 2, 3}, 0.0f, 2.0f, 0.0f, "E-Zero raised to negative power"},     // 0 ** 0, then 0 ** -1
        {3, {0, 1, 2}, -2.0f, -6.0f, 0.0f, ""},                                   // -8 + 4 - 2
        {3, {0.5f, 1, 2}, -2.0f, 3.0f, 0.0f, "E-Negative raised to non-integer power"},
        {3, {3, 1, 2}, -2.0f, 3.0f, 0.0f, "E-Negative number raised to power zero"},
        // A NaN exponent, also over a zero base, and one beyond 4-byte integers are not integers.
        {3, {std::numeric_limits<float>::quiet_NaN(), 1, 2}, 0.0f, 1.0f, 0.0f, "E-Negative raised to non-integer power"},
        {3, {-3.0e9f, 1, 2}, -2.0f, 3.0f, 0.0f, "E-Negative raised to non-integer power"},
    };
    for (const DebtCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "C00137 " << c.c137 << " C00260 " << c.x260 << " C00258(1) " << c.c258[0]);
        debtData(c.c137, c.c258, c.x260);
        EXPECT_EQ(call(s00146).trimmedStr(), c.status);
        EXPECT_EQ(at(257), c.nDebt);
    }
    debtData(3, {1, 2, 3}, 2.0f);
    ASSERT_TRUE(call(s00145).ok());
    // Each term is a power times (C00258(t) - 1) / C00137: 4 * 0 + 2 * 1/3 + 1 * 2/3 = 4/3. The
    // roundings after each step are written out because the comparison is exact; the next check
    // allows for them and confirms the plain value.
    EXPECT_EQ(at(256), r4(r4(r4(4.0 * 0.0f) + 2.0 * r4(1.0 / 3.0)) + 1.0 * r4(2.0 / 3.0)));
    EXPECT_NEAR(at(256), 4.0f / 3.0f, 1e-6f);
    // C00137 = 0: every quotient 1.0, so M_DEBT sums the same powers as N_DEBT.
    debtData(0, {1, 2, 3}, 2.0f);
    EXPECT_EQ(call(s00145).trimmedStr(), "E-Division by zero");
    // The exponents are -1, -2 and -3 over base 2. The quotient for t = 1 is 0 / 0 and counts as
    // 1.0 like the others.
    EXPECT_EQ(at(256), 0.5f + 0.25f + 0.125f);

    // C_PA2 = 50 (C00137 + 1); C_PR1 scales by 100 C00137; beyond 4-byte integers: an error.
    struct IntegerCase {
        int32_t c137;
        float pa2;
        std::string status;
    };
    for (const IntegerCase& c : {IntegerCase{0, 50.0f, ""}, IntegerCase{7, 400.0f, ""},
                                 IntegerCase{2147483647, 0.0f, "E-Integer overflow in a formula"}}) {
        // Cleared first, so that the overflowing case, where C00137 + 1 does not fit, shows that
        // nothing was stored.
        at(267) = 0.0f;
        integerAt(137) = c.c137;
        EXPECT_EQ(call(s00154).trimmedStr(), c.status);
        EXPECT_EQ(at(267), c.pa2);
    }
    fill(262, 1.0f);
    fill(264, 2.0f);
    fill(271, 4.0f);
    integerAt(137) = 3;
    ASSERT_TRUE(call(s00156).ok());
    // (1 + 2 + 4) * 100 * 3 = 2100, read at the last of the 33 places.
    EXPECT_EQ(at(269, 32), 2100.0f);
    // A marker that the formula could not produce from these positive inputs; finding it
    // afterwards proves the overflow was caught before the first element was written.
    fill(269, -1.0f);
    integerAt(137) = 30000000;  // 100 x C00137 is beyond 2^31: nothing written
    EXPECT_EQ(call(s00156).trimmedStr(), "E-Integer overflow in a formula");
    EXPECT_EQ(at(269, 0), -1.0f);
}

TEST_F(LaterFormulas, GuardedQuotientsGiveOneAndTheirErrorAfterEveryElement)
{
    fullPreliminaryPass(vaskfixture::Data::balanced);
    // S3COM under the default 0.0: zero over zero takes it and is counted, 5 over zero
    // gives 1.0 and ends the formula.
    zvzdi.zeroByZero = 0.0f;
    // Place 3 is region 4. Its denominator and, in the next line, its seven numerators become
    // zero, which gives exactly the seven zero-by-zero divisions the log line must count.
    at(74, 3) = 0.0f;
    for (int32_t c = 0; c < 7; ++c) at(50, place({4, 13}, {c + 1, 4})) = 0.0f;
    ASSERT_TRUE(call(s00081, "y", 1).ok()) << output();
    EXPECT_NE(output().find("(Number of ZERO DIVIDED BY ZERO operations was 7.)"), std::string::npos) << output();
    EXPECT_EQ(at(117, place({4, 13}, {2, 4})), 0.0f);
    // One of the seven numerators becomes nonzero while the denominator stays zero, which turns a
    // counted default into an error.
    at(50, place({4, 13}, {3, 4})) = 5.0f;
    EXPECT_EQ(call(s00081, "y", 1).trimmedStr(), "E-Unexpected division of nonzero by zero");
    EXPECT_EQ(at(117, place({4, 13}, {3, 4})), 1.0f);
    // The last element still holds its true quotient: the error is reported after the loop has
    // gone through the elements, not at the one that caused it.
    EXPECT_EQ(at(117, place({4, 13}, {7, 33})), r4(static_cast<double>(at(50, place({4, 13}, {7, 33}))) / at(74, 32)));
    // A NaN numerator over zero counts as nonzero; a NaN denominator is divided.
    at(50, place({4, 13}, {3, 4})) = std::numeric_limits<float>::quiet_NaN();
    // The guard asks whether the numerator equals zero, and NaN does not, so this is the nonzero
    // case.
    EXPECT_EQ(call(s00081).trimmedStr(), "E-Unexpected division of nonzero by zero");
    // NaN does not equal zero either, so the guard lets the division through and the call succeeds
    // with NaN results for this region.
    at(74, 3) = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(call(s00081).ok());

    // A zero (or -0.0) denominator: code 2 whatever the default.
    struct Case {
        generated::FormulaProcedure p;
        int32_t zeroed;
        float value;  // of the guarded element
    };
    // C00163 is C00061 * (C00058 / C00059). With C00059 zero the quotient becomes 1.0 and each
    // element is C00061 itself, the value expected in the first case below.
    fill(59, 0.0f);  // NATAGGLAB: every C_CAP_HH(r) is NATAGGCAP
    fill(246, -0.0f);
    // C00259 is the denominator of both s00143 and s00148, so this one zero serves two cases.
    at(259) = 0.0f;
    for (const Case& c : {Case{s00113, 163, at(61)}, Case{s00141, 247, 1.0f}, Case{s00143, 251, 1.0f},
                          Case{s00148, 252, 1.0f}, Case{s00082, 118, 1.0f}}) {
        // Only one element of C00115 is zeroed, which is why this case is checked at place 5 and
        // the others at place 0. C00118 is -1 / C00115, yet the guarded element is +1.0: the guard
        // replaces the whole quotient and does not keep the sign.
        if (c.p == s00082) at(115, 5) = 0.0f;
        EXPECT_EQ(call(c.p).trimmedStr(), "E-Division by zero");
        EXPECT_EQ(at(c.zeroed, c.p == s00082 ? 5 : 0), c.value);
    }
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: S00148)"), std::string::npos);
    // The examples: C_DEBTG = (7 - 3) / 2; BT = (5 - 3) / 1 and (3 - 5) / 1.
    fill(199, 7.0f);
    fill(209, 3.0f);
    fill(246, 2.0f);
    ASSERT_TRUE(call(s00141).ok());
    // Place 33 is the last of the 34 members of set 12, so the example also covers the end of the
    // loop.
    EXPECT_EQ(at(247, 33), 2.0f);
    at(259) = 1.0f;
    at(86) = 5.0f;
    at(78) = 3.0f;
    ASSERT_TRUE(call(s00143).ok());
    EXPECT_EQ(at(251), 2.0f);
    // Exchanging the operands must change the sign alone, which fixes C00086 as the minuend and
    // C00078 as the subtrahend.
    std::swap(at(86), at(78));
    ASSERT_TRUE(call(s00143).ok());
    EXPECT_EQ(at(251), -2.0f);
}

TEST_F(LaterFormulas, SubsetTotalsRefuseASubsetNotYetPlaced)
{
    openingPass(vaskfixture::Data::balanced);
    // Set 18 now has a size, so the sum has members to go over, but no later driver has run to
    // place its map. The formula must report this instead of reading positions that are not there.
    modelTables.pass.layout.zvinc5.ssz(18) = vaskfixture::setSize(18);
    EXPECT_EQ(call(s00157).trimmedStr(), "E-Subset map not placed");
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: S00157)"), std::string::npos);
}

TEST_F(LaterFormulas, KeepTheModelsIdentitiesOnBalancedData)
{
    fullPreliminaryPass(vaskfixture::Data::balanced);
    // C00187 is C00191 / (C00191 - C00192). The two coefficients are rounded separately, hence a
    // tolerance instead of equality.
    for (int32_t r = 0; r < 33; ++r) EXPECT_NEAR(at(187, r) - at(188, r), 1.0f, 1e-5f) << r;
    double capital = 0.0;
    for (int32_t r = 0; r < 33; ++r) capital += at(163, r);
    // C00163 spreads C00061 in proportion to C00058 / C00059, so the parts add up to C00061 only
    // when C00059 is the total of C00058. The check covers the data as well as the formula.
    EXPECT_NEAR(capital, at(61), 1e-5 * at(61));
    for (int32_t r = 1; r <= 33; ++r) {
        double shares = 0.0;
        for (int32_t c = 1; c <= 7; ++c) {
            const int64_t k = place({4, 13}, {c, r});
            shares += at(117, k);
            // Exact, because one product rounded once is all the formula does. C00118 has one
            // value per region, hence the zero-based r - 1 beside the combined place k.
            EXPECT_EQ(at(120, k), r4(static_cast<double>(at(118, r - 1)) * at(119, k)));
        }
        EXPECT_NEAR(shares, 1.0, 1e-6) << r;
    }
    for (int32_t s = 0; s < 34; ++s) EXPECT_EQ(at(128, s) + at(129, s), 1.0f) << s;
    // Place 33 is the last of the 34 sources; with the sum of 1 checked above, C00129 is 1 there.
    EXPECT_EQ(at(128, 33), 0.0f);
    double regions = 0.0;
    for (int32_t c = 273; c <= 279; ++c) regions += at(c);
    // C00273 to C00279 are totals of C00215 over seven subsets. They meet the overall total
    // because no region is left out or counted twice.
    EXPECT_NEAR(regions, at(242), 1e-6 * at(242));
    EXPECT_EQ(at(138), 1.0f + r4(1.0 / integerAt(137)));
    EXPECT_EQ(at(259), 1.0f);
    EXPECT_EQ(at(250), at(251));

    // With each industry's other costs making up what its commodity's sales exceed its
    // costs by, nothing is lost.
    for (int32_t c = 1; c <= 7; ++c) {
        for (int32_t k = 1; k <= 33; ++k) {
            // C00022 is one term of the costs C00124, and C00125 is sales less costs. If sales are
            // 10 and costs 8, the 2 in C00125 goes into C00022, costs become 10, and the next pass
            // must find 0. The maps turn commodity c and region k into the industry and region
            // numbers by which C00022 is addressed.
            at(22, place({1, 13}, {mapOf(15, c), mapOf(13, k)})) += at(125, place({4, 15}, {c, k}));
        }
    }
    laterRecords(vaskfixture::Data::balanced);
    // Has to follow laterRecords, which sets run.data again.
    run.data.reset();  // keep the adjusted costs
    ctx.PRELIM = false;
    ASSERT_TRUE(laterDrivers().ok()) << output();
    for (int32_t k = 0; k < 7 * 33; ++k) EXPECT_NEAR(at(125, k), 0.0f, 1e-3f) << k;
    // Each value adds up 33 of the losses just checked, so the tolerance is ten times wider.
    for (int32_t c = 0; c < 7; ++c) EXPECT_NEAR(at(126, c), 0.0f, 1e-2f);
}

TEST_F(LaterFormulas, DoubledValueDataLeaveTheSharesAndDoubleTheCapitalIncome)
{
    fullPreliminaryPass(vaskfixture::Data::balanced);
    // Taken before the restart, because the second pass puts its results in the same store.
    const Snapshot once = snapshot();
    restart();
    fullPreliminaryPass(vaskfixture::Data::balanced, 1, 2.0f);
    // Doubling changes only the exponent of a binary floating-point number, so a ratio of two
    // doubled values keeps its exact bits and no tolerance is needed.
    EXPECT_EQ(stored(117), once.at(117));  // S3COM
    EXPECT_EQ(stored(187), once.at(187));  // C_HHLDD001
    EXPECT_EQ(stored(188), once.at(188));
    const std::vector<float> doubled = stored(163);
    // The quotient C00058 / C00059 is unchanged and C00061 is doubled, so the product is exactly
    // twice the first one.
    for (std::size_t r = 0; r < doubled.size(); ++r) EXPECT_EQ(doubled[r], 2.0f * once.at(163)[r]) << r;
}

// The second evaluation, from the formulas alone, of every one-off and of members of each
// family, on random data.
TEST_F(LaterFormulas, MatchTheSecondEvaluationBitForBitOnRandomData)
{
    fullPreliminaryPass(vaskfixture::Data::random, 5);
    // Inputs and results both come from this one copy. A formula that uses another's result, such
    // as C00125 using C00123, is therefore evaluated from the value the pass stored, and a
    // mismatch points to one formula without spreading to those after it.
    const Snapshot s = snapshot();
    const auto v = [&](int32_t c, const std::vector<int32_t>& sets, const std::vector<int32_t>& index) {
        return s.at(c)[static_cast<std::size_t>(place(sets, index))];
    };
    std::map<int32_t, std::vector<float>> expected;
    // Builds the expected array of coefficient c by calling f with each 1-based index list. An
    // empty set list gives one call and one value, which is how the scalars are made.
    const auto make = [&](int32_t c, const std::vector<int32_t>& sets, const std::function<float(const std::vector<int32_t>&)>& f) {
        std::vector<float> out(static_cast<std::size_t>(vaskfixture::valueCount(c)));
        std::vector<int32_t> index(sets.size(), 1);
        for (std::size_t k = 0; k < out.size(); ++k) {
            out[static_cast<std::size_t>(place(sets, index))] = f(index);
            // Advances the index like an odometer, first position fastest: with sets {4, 13}, {7,
            // 1} is followed by {1, 2}. The loop stops at the first position that does not
            // overflow.
            for (std::size_t d = 0; d < index.size() && ++index[d] > n(sets[d]); ++d) index[d] = 1;
        }
        expected[c] = out;
    };
    // Adds in double but rounds the running total to 4 bytes after each term. The result therefore
    // depends on the order of the terms, and a nested sum, which starts from its own zero, differs
    // from one running through both loops.
    const auto sum = [](int32_t count, const std::function<double(int32_t)>& term) {
        float acc = 0.0f;
        for (int32_t k = 1; k <= count; ++k) acc = r4(acc + term(k));
        return acc;
    };
    make(117, {4, 13}, [&](auto i) { return r4(static_cast<double>(v(50, {4, 13}, i)) / v(74, {13}, {i[1]})); });
    make(118, {13}, [&](auto i) { return r4(-1.0 / v(115, {13}, i)); });
    make(119, {4, 13}, [&](auto i) { return r4(static_cast<double>(v(116, {4, 13}, i)) / v(117, {4, 13}, i)); });
    make(121, {4, 15}, [&](auto i) {
        const int32_t c = i[0], sr = mapOf(10, i[1]);
        // Arrays 1 and 2 have the same shape and are totalled the same way: over the seven
        // industries within a region, then over the regions.
        const auto nested = [&](int32_t bas) {
            return sum(33, [&](int32_t r) { return sum(7, [&](int32_t j) { return v(bas, {4, 14, 1, 13}, {c, sr, j, r}); }); });
        };
        const float a3 = sum(33, [&](int32_t r) { return v(3, {4, 14, 13}, {c, sr, r}); });
        // The two arrays are added in double inside one term, so this is one rounding per region,
        // not two separate sums.
        const float a4 = sum(33, [&](int32_t r) { return static_cast<double>(v(5, {4, 14, 13}, {c, sr, r})) + v(6, {4, 14, 13}, {c, sr, r}); });
        // The five parts are added in double from left to right and rounded once at the end.
        return r4(static_cast<double>(nested(1)) + nested(2) + a3 + v(4, {4, 15}, i) + a4);
    });
    make(124, {1, 13}, [&](auto i) {
        const int32_t j = i[0], r = i[1];
        const auto overSources = [&](int32_t a) {
            return sum(34, [&](int32_t src) { return sum(7, [&](int32_t c) { return v(a, {4, 14, 1, 13}, {c, src, j, r}); }); });
        };
        // Set 5 has a single member, so the outer sum has one term; it stays in place to follow
        // the formula's nesting.
        const float t2 = sum(1, [&](int32_t m) {
            return sum(34, [&](int32_t src) { return sum(7, [&](int32_t c) { return v(7, {4, 14, 1, 13, 5}, {c, src, j, r, m}); }); });
        });
        const float t4 = sum(1, [&](int32_t o) { return v(19, {10, 1, 13}, {o, j, r}); });
        return r4(static_cast<double>(overSources(1)) + t2 + overSources(13) + t4 + v(20, {1, 13}, i) + v(21, {1, 13}, i) +
                  v(22, {1, 13}, i));
    });
    make(122, {5, 15}, [&](auto i) {
        const int32_t m = i[0], k = i[1], u = mapOf(13, k);
        const auto overUsers = [&](int32_t a) {
            return sum(7, [&](int32_t j) {
                return sum(34, [&](int32_t src) { return sum(7, [&](int32_t c) { return v(a, {4, 14, 1, 13, 5}, {c, src, j, u, m}); }); });
            });
        };
        // Here commodities are the outer loop and sources the inner one, the reverse of overUsers.
        // Exchanging them could change the last bits.
        const float b3 = sum(7, [&](int32_t c) { return sum(34, [&](int32_t src) { return v(9, {4, 14, 13, 5}, {c, src, u, m}); }); });
        const float b4 = sum(7, [&](int32_t c) { return v(10, {4, 15, 5}, {c, k, m}); });
        const float b5 = sum(7, [&](int32_t c) {
            return sum(34, [&](int32_t src) {
                return static_cast<double>(v(11, {4, 14, 13, 5}, {c, src, u, m})) + v(12, {4, 14, 13, 5}, {c, src, u, m});
            });
        });
        return r4(static_cast<double>(overUsers(7)) + overUsers(8) + b3 + b4 + b5);
    });
    make(125, {4, 15}, [&](auto i) {
        // Sales are held by commodity and position in set 15, costs by industry and region; maps
        // 15 and 13 lead from the one pair to the other.
        return r4(static_cast<double>(v(123, {4, 15}, i)) - v(124, {1, 13}, {mapOf(15, i[0]), mapOf(13, i[1])}));
    });
    make(126, {4}, [&](auto i) { return sum(33, [&](int32_t k) { return v(125, {4, 15}, {i[0], k}); }); });
    make(127, {15}, [&](auto i) { return sum(7, [&](int32_t c) { return v(125, {4, 15}, {c, i[0]}); }); });
    make(156, {13}, [&](auto i) { return sum(7, [&](int32_t j) { return v(146, {1, 13}, {j, i[0]}); }); });
    make(162, {13}, [&](auto i) {
        return r4(static_cast<double>(v(153, {13}, i)) + v(155, {13}, i) + v(157, {13}, i) + v(159, {13}, i));
    });
    // The quotient is rounded before it is multiplied; one unrounded expression could differ in
    // the last bit.
    make(163, {13}, [&](auto i) { return r4(static_cast<double>(v(61, {}, {})) * r4(static_cast<double>(v(58, {13}, i)) / v(59, {}, {}))); });
    make(164, {13}, [&](auto i) { return r4(static_cast<double>(v(162, {13}, i)) - v(155, {13}, i) + v(163, {13}, i)); });
    make(166, {}, [&](auto) { return sum(33, [&](int32_t r) { return v(152, {13}, {r}); }); });
    make(187, {13}, [&](auto i) {
        return r4(static_cast<double>(v(191, {13}, i)) / r4(static_cast<double>(v(191, {13}, i)) - v(192, {13}, i)));
    });
    make(212, {}, [&](auto) { return sum(33, [&](int32_t r) { return v(214, {13}, {r}); }); });
    make(238, {}, [&](auto) { return sum(34, [&](int32_t j) { return v(248, {12}, {j}); }); });
    make(240, {}, [&](auto) {
        // Two sums, each with its own rounded total, are joined by one last addition.
        return r4(static_cast<double>(sum(33, [&](int32_t r) { return v(231, {13}, {r}); })) +
                  sum(33, [&](int32_t r) { return v(234, {13}, {r}); }));
    });
    make(176, {}, [&](auto) { return r4(static_cast<double>(v(167, {}, {})) + v(169, {}, {}) + v(171, {}, {}) + v(173, {}, {})); });
    make(247, {12}, [&](auto i) { return r4(static_cast<double>(r4(static_cast<double>(v(199, {12}, i)) - v(209, {12}, i))) / v(246, {}, {})); });
    make(251, {}, [&](auto) { return r4(static_cast<double>(r4(static_cast<double>(v(86, {}, {})) - v(78, {}, {}))) / v(259, {}, {})); });
    make(252, {}, [&](auto) { return r4(static_cast<double>(r4(static_cast<double>(v(253, {}, {})) * v(103, {}, {}))) / v(259, {}, {})); });
    make(262, {13}, [&](auto i) { return v(261, {13}, i); });
    make(269, {13}, [&](auto i) {
        // The three terms stay in double until after the multiplication. The factor is a whole
        // number within the range of 4-byte integers, which double holds exactly.
        return r4((static_cast<double>(v(271, {13}, i)) + v(262, {13}, i) + v(264, {13}, i)) * (100.0 * integerAt(137)));
    });
    make(279, {}, [&](auto) { return sum(n(24), [&](int32_t q) { return v(215, {13}, {mapOf(23, q)}); }); });
    const auto power = [&](int32_t t) {
        // The exponent is rounded to 4 bytes before the power is taken, and the power is rounded
        // again afterwards.
        const float exponent = r4(static_cast<double>(r4(integerAt(137))) - v(258, {17}, {t}));
        return r4(std::pow(static_cast<double>(v(260, {}, {})), static_cast<double>(exponent)));
    };
    make(257, {}, [&](auto) { return sum(n(17), [&](int32_t t) { return power(t); }); });
    make(256, {}, [&](auto) {
        return sum(n(17), [&](int32_t t) {
            const float q = r4(static_cast<double>(r4(static_cast<double>(v(258, {17}, {t})) - 1.0)) / r4(integerAt(137)));
            // The product goes into the sum as a double, without a rounding of its own, while both
            // of its factors are already rounded.
            return static_cast<double>(power(t)) * q;
        });
    });
    for (const auto& [c, values] : expected) {
        EXPECT_TRUE(sameBits(s.at(c), values)) << "coefficient " << c;
    }
    // SALES: the rows of set 6 from DIRSALES, then those of set 5 with MARSALES added.
    for (int32_t k = 1; k <= 33; ++k) {
        // Set 5's member 1 has this number within set 4. C00122 is addressed by the member's
        // number in set 5, C00121 and C00123 by that in set 4. A member of set 6, as in the second
        // check, keeps its C00121 value unchanged.
        const int32_t m = mapOf(3, 1);
        EXPECT_EQ(v(123, {4, 15}, {m, k}), r4(static_cast<double>(v(121, {4, 15}, {m, k})) + v(122, {5, 15}, {1, k})));
        EXPECT_EQ(v(123, {4, 15}, {mapOf(4, 2), k}), v(121, {4, 15}, {mapOf(4, 2), k}));
    }
}

// For every formula: with NaN in every real coefficient it is not handed, it computes
// what it computes on clean data; with only its group's letter 'y', the pass changes its
// coefficient and no other formula's.
TEST_F(LaterFormulas, EachFormulaReadsOnlyItsArraysAndComputesOnlyUnderItsOwnLetter)
{
    fullPreliminaryPass(vaskfixture::Data::balanced);
    const Snapshot clean = snapshot();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Row& r : kRows) {
        SCOPED_TRACE(testing::Message() << "group " << r.group);
        restore(clean);
        // Starting from NaN separates what the formula computes from what the pass left behind.
        // Elements it does not write, as when two formulas share C00123, stay NaN.
        fill(r.written, nan);
        ASSERT_TRUE(callFormula(r.procedure, r.arrays, r.divides).ok()) << output();
        const std::vector<float> alone = stored(r.written);
        restore(clean);
        for (const auto& [c, values] : clean) {
            // Only the snapshot's real arrays can hold NaN, so integer inputs are not tested in
            // this way.
            if (std::find(r.arrays.begin(), r.arrays.end(), c) == r.arrays.end()) fill(c, nan);
        }
        fill(r.written, nan);
        ASSERT_TRUE(callFormula(r.procedure, r.arrays, r.divides).ok()) << output();
        // Compared by bits, since unwritten elements are NaN in both runs and NaN never compares
        // equal to itself.
        EXPECT_TRUE(sameBits(stored(r.written), alone));
        // Guards against a formula that computes nothing: two untouched arrays of NaN would also
        // agree. One computed element is enough, because a formula may write only part of its
        // coefficient.
        EXPECT_TRUE(std::any_of(alone.begin(), alone.end(), [](float x) { return !std::isnan(x); }));
    }
    // One letter 'y' at a time, each formula's coefficient holding a value of its own.
    for (const Row& r : kRows) {
        SCOPED_TRACE(testing::Message() << "group " << r.group);
        restore(clean);
        // The markers are nonzero, so formulas that divide by another's coefficient, such as
        // C00119 by C00117 or C00251 by C00259, meet no zero denominator and the pass can succeed.
        for (const Row& other : kRows) fill(other.written, -static_cast<float>(other.written));
        // Sets the letters to 'n' before the one 'y'; the other order would switch the chosen
        // formula off again.
        setLetters('n');
        modelTables.pass.marks.doig(r.group) = "y";
        freshRun(vaskfixture::firstGroupRecords());
        ctx.PRELIM = false;
        ctx.FSTPAS = true;
        ASSERT_TRUE(laterDrivers().ok()) << output();
        for (const Row& other : kRows) {
            const std::vector<float> now = stored(other.written);
            // One changed element is enough, since a formula may cover only part of its
            // coefficient.
            const bool changed = std::any_of(now.begin(), now.end(), [&](float x) { return x != -static_cast<float>(other.written); });
            // Compares coefficients, not groups: for 123, 128 and 129 either of two formulas
            // changes the same array, and both rows must then expect the change.
            EXPECT_EQ(changed, other.written == r.written) << "coefficient " << other.written;
        }
    }
}

}  // namespace

}  // namespace firstgroup_formulas_test
