// The driver of E_natgdpreal to E_xim and its price-index terms, with recording executors;
// the rows are checked against an evaluation written here from the terms' definitions.
#include <cmath>
#include <cstring>
#include <functional>

#include "generated/eqprices_fixture.h"

namespace m00021_test {

namespace {

using eqprices::PriceModel;
using Entries = std::vector<std::pair<float, int32_t>>;

// The driver's terms as its description lists them, typed apart from the driver.
const char* const kM00021 =
    "EE_natgdpreal S189:128:0:1 S190:128:0:1 S191:128:0:1 "
    "EE_natdelb S183:129:78:1 S186:129:86:1 S192:129:0:1 "
    "EE_xi3 S13:130:0:1 S56:130:423:7 G65:130 S72:130:413:34 S76:130:413:34 "
    "EE_natxi3 S13:131:74:33 S193:131:75:1 "
    "EE_xi2 G120:132 S136:132:0:1 "
    "EE_natxi2 S136:133:72:33 S175:133:73:1 "
    "EE_xi4 G56:134 G65:134 S69:134:429:33 G73:134 S145:134:0:1 "
    "EE_natxi4 G145:135 S185:135:0:1 "
    "EE_xi5 S56:136:434:7 G65:136 S74:136:432:34 S76:136:432:34 S141:136:0:1 "
    "EE_natxi5 G141:137 S181:137:0:1 "
    "EE_xi6 S56:138:441:7 G65:138 S75:138:436:34 S76:138:436:34 S142:138:0:1 "
    "EE_natxi6 S56:139:442:7 G65:139 S75:139:439:34 S76:139:439:34 S182:139:82:1 "
    "EE_natxigdp G175:140 G181:140 G182:140 G185:140 G188:140 S191:140:0:1 G193:140 "
    "EE_xim S69:141:0:1 G121:141 S149:141:0:1 ";

// Values are widened to double, combined there and rounded to float once at the end. The rows are
// compared bit for bit, so the place of each rounding is part of the expected result.
double d(float x) { return static_cast<double>(x); }
// Guarded quotient, rounded to float before it enters a product. A divisor of either zero yields
// 1.0f whatever K is, so q(-1.0f, 0.0f) is +1.0f and the minus sign disappears. A NaN divisor does
// not compare equal to zero and therefore gives NaN.
float q(float K, float X) { return X == 0.0f ? 1.0f : static_cast<float>(d(K) / d(X)); }

// One row as the row store should receive it: zeros dropped unless kept, 'x' columns
// dropped when split off, a later block's value added into an entry of the same column.
struct Row {
    std::function<bool(int32_t)> exogenous;
    bool keep;
    Entries e;
    // Position in e of the newest entry for a column. A value that add drops leaves no mark here,
    // so a later block finds nothing at that column and appends at the end of the row instead of
    // merging.
    std::map<int32_t, std::size_t> at;
    // The zero test looks at the incoming value alone: an entry that a merge brings to 0.0f stays
    // in the row. With later false, a repeated column is appended a second time.
    void add(float v, int32_t column, bool later)
    {
        if ((v == 0.0f && !keep) || exogenous(column)) return;
        const auto found = at.find(column);
        if (later && found != at.end()) {
            float& x = e[found->second].first;
            x = static_cast<float>(d(x) + d(v));
            return;
        }
        // Must run before the append, while e.size() is still the index the new entry will get.
        at[column] = e.size();
        e.emplace_back(v, column);
    }
};

// Holds the coefficients twice: coef is the editable copy that the expected rows are computed
// from, and store() hands it to the driver's side. A test that edits coef has to call store()
// before running the driver, or the two evaluations work from different numbers.
class M00021 : public PriceModel {
protected:
    void SetUp() override
    {
        PriceModel::SetUp();
        // The sets indexing each variable, first one fastest. The expected columns follow from
        // them: variable 65 over {4, 14} has element (i, j) at column (j - 1) * ssz(4) + i.
        varSets = {{56, {4}},   {65, {4, 14}}, {73, {15, 5}}, {120, {1, 13}}, {121, {4}}, {141, {13}},
                   {145, {13}}};
        layOut();
        // Maps are 1-based element lists: 3 leads from set 5 into set 4, 14 from set 13 into set
        // 15, and 10 from set 15 into set 14. The terms chain the last two, for example r = 3
        // gives 2 through map 14 and then 2 through map 10.
        maps = {{3, {2, 1}}, {10, {30, 2, 34, 7, 11, 5}}, {14, {4, 6, 2, 1}}};
        placeMaps();
        std::mt19937 gen(21);
        // The range excludes zero, so zero entries and zero divisors occur only where a test
        // plants them.
        std::uniform_real_distribution<float> value(0.25f, 2.0f);
        for (const auto& [c, sets] : coefSets) {
            // Starting from 1 gives a coefficient with an empty set list exactly one element, the
            // scalar case.
            int64_t n = 1;
            for (int32_t s : sets) n *= ssz(s);
            coef[c].resize(static_cast<std::size_t>(n));
            for (float& x : coef[c]) x = value(gen);
        }
        // Block-1 entries of zero at the columns block 2 reaches in row 1 of E_xi3 and at one
        // column of E_natxi6, a NaN divisor in row 3 of E_xi5, a block-2 value that cancels.
        coef[48][static_cast<std::size_t>(1 + 2 * (2 - 1))] = 0.0f;  // PVAL3A(2, 2, 1): map3(1) = 2, map10(map14(1)) = 2
        // Block 2 reaches this column with k = 2, since map3(2) = 1. With zeros dropped the block
        // 1 entry is missing, so the block 2 value is appended at the row's end; with zeros kept
        // it is added into the existing entry.
        coef[437][static_cast<std::size_t>(0 + 2 * 29)] = 0.0f;     // C00437(1, 30)
        // A NaN is not a zero divisor: the quotient becomes NaN and the driver must go on without
        // an error. The same element is also a numerator in the row of variable 141 in equation
        // 137.
        coef[79][2] = std::nanf("");
        coef[431][1] = -coef[431][1];
        store();
    }
    void store()
    {
        for (const auto& [c, sets] : coefSets) storeCoefficient(c, sets, coef[c]);
    }
    // Element at 1-based indices, first index fastest. For {2, 2, 1} with two elements in set 4
    // the offset is 1 + 1 * 2 + 0 = 3, and an empty list gives offset 0, the scalar. The reference
    // allows edits, which reach the driver at the next store().
    float& at(int32_t c, std::initializer_list<int32_t> index)
    {
        const std::vector<int32_t>& sets = coefSets.at(c);
        int64_t k = 0, stride = 1;
        std::size_t n = 0;
        for (int32_t i : index) {
            k += (i - 1) * stride;
            stride *= ssz(sets[n++]);
        }
        return coef[c][static_cast<std::size_t>(k)];
    }
    int32_t m(int32_t subset, int32_t i) { return maps.at(subset)[static_cast<std::size_t>(i - 1)]; }
    Row row(int32_t V, bool keep, bool split)
    {
        // The exogenous test takes part only when split is set; otherwise no column is rejected.
        // The lambda holds this, so a Row must not outlive the fixture.
        return Row{[=, this](int32_t c) { return split && exogenous(V, c); }, keep, {}, {}};
    }
    // The rows handed over for variable V in equation E.
    std::vector<Entries> rows(int32_t V, int32_t E)
    {
        // One element per recorded yqanz2 call, in call order. Calls pile up in run, so it has to
        // be reset before a second driver run or rows of both runs come back.
        std::vector<Entries> got;
        for (const eqfixture::Call& c : run.calls)
            if (c.kind == "yqanz2" && c.V == V && c.E == E) got.push_back(c.entries);
        return got;
    }

    // p0a in E_xi3, E_xi5: weights over (i, j) and the margin merged at (map3(k), map10(map14(r))).
    std::vector<Entries> priceIndexRows(int32_t bas, int32_t tax, int32_t pval, int32_t agg, int32_t c,
                                        int32_t marg, bool keep, bool split)
    {
        // The six integers are coefficient numbers, which lets one evaluation serve both
        // equations. Each r gives one row: block 1 covers every (i, j), then block 2 merges ssz(5)
        // margins into the single j that the maps select for r.
        std::vector<Entries> want;
        for (int32_t r = 1; r <= ssz(13); ++r) {
            Row w = row(65, keep, split);
            for (int32_t j = 1; j <= ssz(14); ++j)
                for (int32_t i = 1; i <= ssz(4); ++i)
                    w.add(static_cast<float>(d(at(pval, {i, j, r})) * d(q(1.0f, at(agg, {r}))) * d(at(c, {i, j, r})) *
                                             (d(at(bas, {i, j, r})) + d(at(tax, {i, j, r})))),
                          (j - 1) * ssz(4) + i, false);
            // With two elements in set 4, r = 3 and k = 1 give column (2 - 1) * 2 + 2 = 4. Block 1
            // normally has an entry there already, so the margin is added to it rather than
            // creating a duplicate column.
            for (int32_t k = 1; k <= ssz(5); ++k)
                w.add(at(marg, {r, k}), (m(10, m(14, r)) - 1) * ssz(4) + m(3, k), true);
            want.push_back(w.e);
        }
        return want;
    }

    // Coefficient number to its dimension sets, first fastest. Sizes are looked up through ssz
    // when needed, so after a set size changes the vectors in coef must be resized to match before
    // store().
    std::map<int32_t, std::vector<int32_t>> coefSets = {
        {3, {4, 14, 13}}, {15, {4, 14, 13}}, {48, {4, 14, 13}}, {386, {4, 14, 13}}, {5, {4, 14, 13}},
        {17, {4, 14, 13}}, {52, {4, 14, 13}}, {430, {4, 14, 13}}, {6, {4, 14, 13}}, {18, {4, 14, 13}},
        {53, {4, 14, 13}}, {435, {4, 14, 13}}, {4, {4, 15}}, {16, {4, 15}}, {51, {4, 15}}, {424, {4, 15}},
        {70, {1, 13}}, {72, {13}}, {74, {13}}, {76, {13}}, {79, {13}}, {81, {13}}, {85, {13}},
        {412, {13, 5}}, {427, {13, 5}}, {431, {13, 5}}, {436, {14, 13, 5}}, {437, {4, 14}}, {438, {14, 5}},
        {84, {4, 13}}, {73, {}}, {75, {}}, {78, {}}, {80, {}}, {82, {}}, {86, {}}, {103, {}},
    };
    std::map<int32_t, std::vector<float>> coef;
};

::testing::AssertionResult sameRows(const std::vector<Entries>& got, const std::vector<Entries>& want)
{
    // The row counts, and below them the entry counts, are compared first because the loops index
    // both sides with the same subscript.
    if (got.size() != want.size()) return ::testing::AssertionFailure() << got.size() << " rows, not " << want.size();
    for (std::size_t r = 0; r < got.size(); ++r) {
        if (got[r].size() != want[r].size())
            return ::testing::AssertionFailure() << "row " << r + 1 << ": " << got[r].size() << " entries";
        for (std::size_t k = 0; k < got[r].size(); ++k) {
            const auto& [g, gc] = got[r][k];
            const auto& [w, wc] = want[r][k];
            // Comparing bytes tells -0.0f from 0.0f, which == would not. A NaN is accepted for any
            // NaN, since its payload bits are not part of the expectation.
            const bool same = std::isnan(w) ? std::isnan(g) : std::memcmp(&g, &w, sizeof(float)) == 0;
            if (gc != wc || !same)
                return ::testing::AssertionFailure() << "row " << r + 1 << " entry " << k + 1 << ": " << g << " at "
                                                     << gc << ", want " << w << " at " << wc;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(M00021, MakesItsCallsInTheOrderOfItsTerms)
{
    Status s;
    generated::equations::m00021(pass(false, false, true, 1), s);
    ASSERT_FALSE(s.failed()) << s.str();
    // Compares the whole sequence, simple-form (S) and generated (G) terms interleaved, so a
    // swapped or missing term fails even when the counts agree.
    EXPECT_EQ(eqprices::shape(run.calls), kM00021);
    EXPECT_EQ(run.count("yqcsm2"), 34);
}

// With the equations flag off every simple-form term still reads its records; nothing is built.
TEST_F(M00021, WithoutEquationsOnlyReadsItsRecords)
{
    Status s;
    generated::equations::m00021(pass(false, false, false), s);
    ASSERT_FALSE(s.failed()) << s.str();
    // The count equals the one with equations on. A term that skipped its read would leave the
    // next term reading the wrong group of records.
    EXPECT_EQ(run.count("yqcsm2"), 34);
    EXPECT_EQ(run.count("yqanz2"), 0);
}

// Every generated term's rows, bit for bit, with zeros dropped or kept and exogenous
// columns kept or split off.
TEST_F(M00021, GeneratedTermsMatchAnEvaluationWrittenApart)
{
    for (bool keep : {false, true}) {
        for (bool split : {false, true}) {
            SCOPED_TRACE(std::string(keep ? "keep" : "drop") + (split ? " split" : ""));
            // Starts from an empty recording; the four keep and split combinations would otherwise
            // accumulate in rows().
            run = eqfixture::RecordingEquations();
            Status s;
            generated::equations::m00021(pass(keep, split), s);
            ASSERT_FALSE(s.failed()) << s.str();
            EXPECT_TRUE(sameRows(rows(65, 130), priceIndexRows(3, 15, 48, 74, 386, 412, keep, split)));
            EXPECT_TRUE(sameRows(rows(65, 136), priceIndexRows(5, 17, 52, 79, 430, 431, keep, split)));

            std::vector<Entries> pi, deltax, p0a4, marg4, xi6, xim;
            // One pass over the regions builds the expected rows of six terms together, because
            // each of them hands over one row per region.
            for (int32_t r = 1; r <= ssz(13); ++r) {
                // Only the columns of region r are filled: they start after (r - 1) * ssz(1)
                // others. The quotient carries the minus sign, so the entries are negative shares.
                Row w = row(120, keep, split);
                for (int32_t i = 1; i <= ssz(1); ++i)
                    w.add(static_cast<float>(d(at(70, {i, r})) * d(q(-1.0f, at(72, {r})))), (r - 1) * ssz(1) + i, false);
                pi.push_back(w.e);
                // dd is the set 15 element of region r and n the set 14 element of dd. For r = 1
                // they are 4 and 7, so the entries below read coefficients at 4 and write columns
                // of block 7.
                const int32_t dd = m(14, r), n = m(10, dd);
                Row x = row(56, keep, split), y = row(65, keep, split), z = row(73, keep, split);
                for (int32_t i = 1; i <= ssz(4); ++i) {
                    // Left in double on purpose of the bitwise check: the two entries using it are
                    // rounded only after their last factor, and rounding here could change the
                    // final bit.
                    const double lead = d(at(51, {i, dd})) * d(q(1.0f, at(76, {r}))) * d(at(424, {i, dd}));
                    x.add(static_cast<float>(lead * d(at(4, {i, dd}))), i, false);
                    y.add(static_cast<float>(lead * (d(at(4, {i, dd})) + d(at(16, {i, dd})))), (n - 1) * ssz(4) + i, false);
                }
                for (int32_t k = 1; k <= ssz(5); ++k) {
                    // The same coefficient is used twice: merged into the price row here, and as a
                    // separate entry of variable 73 on the next line, at column (k - 1) * ssz(15)
                    // + dd.
                    y.add(at(427, {r, k}), (n - 1) * ssz(4) + m(3, k), true);
                    z.add(at(427, {r, k}), (k - 1) * ssz(15) + dd, false);
                }
                deltax.push_back(x.e);
                p0a4.push_back(y.e);
                marg4.push_back(z.e);
                Row u = row(65, keep, split);
                for (int32_t j = 1; j <= ssz(14); ++j)
                    for (int32_t i = 1; i <= ssz(4); ++i)
                        u.add(static_cast<float>(d(at(53, {i, j, r})) * d(q(1.0f, at(81, {r}))) * d(at(435, {i, j, r})) *
                                                 (d(at(6, {i, j, r})) + d(at(18, {i, j, r})))),
                              (j - 1) * ssz(4) + i, false);
                // Unlike in priceIndexRows, the margins run over every j, with k as the outer
                // loop. The nesting shows in the result when block 1 dropped a zero, because the
                // appended entries then follow this order.
                for (int32_t k = 1; k <= ssz(5); ++k)
                    for (int32_t j = 1; j <= ssz(14); ++j) u.add(at(436, {j, r, k}), (j - 1) * ssz(4) + m(3, k), true);
                xi6.push_back(u.e);
                Row v = row(121, keep, split);
                for (int32_t i = 1; i <= ssz(4); ++i)
                    v.add(static_cast<float>(d(at(84, {i, r})) * d(q(-1.0f, at(85, {r})))), i, false);
                xim.push_back(v.e);
            }
            EXPECT_TRUE(sameRows(rows(120, 132), pi));
            EXPECT_TRUE(sameRows(rows(56, 134), deltax));
            EXPECT_TRUE(sameRows(rows(65, 134), p0a4));
            EXPECT_TRUE(sameRows(rows(73, 134), marg4));
            EXPECT_TRUE(sameRows(rows(65, 138), xi6));
            EXPECT_TRUE(sameRows(rows(121, 141), xim));

            // The national terms collapse the regions into one row, with region r at column r and
            // one scalar divisor for all of them.
            for (auto [V, E, A, N] : {std::array<int32_t, 4>{145, 135, 76, 78}, {141, 137, 79, 80}}) {
                Row w = row(V, keep, split);
                for (int32_t r = 1; r <= ssz(13); ++r)
                    w.add(static_cast<float>(d(at(A, {r})) * d(q(-1.0f, at(N, {})))), r, false);
                EXPECT_TRUE(sameRows(rows(V, E), {w.e})) << "variable " << V;
            }
            Row nat6 = row(65, keep, split);
            for (int32_t j = 1; j <= ssz(14); ++j)
                for (int32_t i = 1; i <= ssz(4); ++i) nat6.add(at(437, {i, j}), (j - 1) * ssz(4) + i, false);
            // For j = 30 the first pass, k = 1, adds at i = 2 and the second, k = 2, at i = 1, the
            // column of the planted zero.
            for (int32_t k = 1; k <= ssz(5); ++k)
                for (int32_t j = 1; j <= ssz(14); ++j) nat6.add(at(438, {j, k}), (j - 1) * ssz(4) + m(3, k), true);
            EXPECT_TRUE(sameRows(rows(65, 139), {nat6.e}));

            // Scalar variables: one row with one entry at column 1. K is the numerator of the
            // guarded quotient, -1 for all but variable 188, which enters with the opposite sign.
            for (auto [V, A, K] : {std::array<int32_t, 3>{175, 73, -1}, {181, 80, -1}, {182, 82, -1}, {185, 78, -1},
                                   {188, 86, 1}, {193, 75, -1}}) {
                Row w = row(V, keep, split);
                w.add(static_cast<float>(d(at(A, {})) * d(q(static_cast<float>(K), at(103, {})))), 1, false);
                EXPECT_TRUE(sameRows(rows(V, 140), {w.e})) << "variable " << V;
            }
        }
    }
}

// With the national aggregate the sum of the regional ones, a national index's row sums to -1.
TEST_F(M00021, NationalWeightsSumToMinusOne)
{
    for (auto [V, E, A, N] : {std::array<int32_t, 4>{145, 135, 76, 78}, {141, 137, 81, 80}}) {
        double total = 0.0;
        for (int32_t r = 1; r <= ssz(13); ++r) total += d(at(A, {r}));
        at(N, {}) = static_cast<float>(total);
        store();
        if (A == 81) {  // xi5's row reads AGGOTH5
            // The total was taken over coefficient 81, so the numerators must be the same values
            // for the sum to be -1. The copy also replaces the NaN that SetUp put into coefficient
            // 79.
            coef[79] = coef[81];
            store();
        }
        run = eqfixture::RecordingEquations();
        Status s;
        generated::equations::m00021(pass(), s);
        ASSERT_FALSE(s.failed()) << s.str();
        const std::vector<Entries> got = rows(V, E);
        ASSERT_EQ(got.size(), 1u);
        double sum = 0.0;
        for (const auto& [v, c] : got[0]) sum += d(v);
        EXPECT_NEAR(sum, -1.0, 1e-6) << "variable " << V;
    }
}

// A zero divisor (either sign) makes the quotient 1.0, reports the division by zero after
// the term's rows and ends the driver; an empty inner loop reports nothing.
TEST_F(M00021, ZeroDivisorsEndTheDriverAfterTheirTerm)
{
    // simpleBefore is the number of simple-form terms that precede the failing term. For S00765 it
    // is 8: three of E_natgdpreal, three of E_natdelb, then S13 and S56 of E_xi3.
    struct Case {
        int32_t coefficient;
        std::initializer_list<int32_t> index;
        float zero;
        const char* procedure;
        int32_t V, E;
        int32_t simpleBefore;
    };
    const Case cases[] = {
        {74, {2}, 0.0f, "S00765", 65, 130, 8},  {74, {2}, -0.0f, "S00765", 65, 130, 8},
        {72, {1}, 0.0f, "S00770", 120, 132, 12}, {78, {}, 0.0f, "S00779", 145, 135, 17},
        {103, {}, -0.0f, "S00798", 175, 140, 31}, {85, {4}, 0.0f, "S00806", 121, 141, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        run = eqfixture::RecordingEquations();
        const float kept = at(c.coefficient, c.index);
        at(c.coefficient, c.index) = c.zero;
        store();
        // The output grows from case to case; remembering its length keeps an earlier case's trace
        // from satisfying the searches below.
        const std::size_t before = output().size();
        Status s;
        generated::equations::m00021(pass(), s);
        EXPECT_EQ(s.str().rfind("E-Division by zero", 0), 0u) << s.str();
        EXPECT_EQ(run.count("yqcsm2"), c.simpleBefore);
        const std::string out = output().substr(before);
        const std::string trace = std::string("(ERROR RETURN FROM ROUTINE: ") + c.procedure + ")";
        EXPECT_NE(out.find(trace), std::string::npos);
        EXPECT_LT(out.find(trace), out.find("(ERROR RETURN FROM ROUTINE: M00021)"));
        EXPECT_FALSE(rows(c.V, c.E).empty());
        if (c.E == 130) {
            // The zero is still in coef at this point, so q yields 1.0f for region 2 and the
            // expected row there holds undivided values. The rows of the other regions are
            // unaffected.
            EXPECT_TRUE(sameRows(rows(65, 130), priceIndexRows(3, 15, 48, 74, 386, 412, false, false)));
        }
        // Restores only the local copy; the store() of the next case, or the one after the loop,
        // passes it on.
        at(c.coefficient, c.index) = kept;
    }
    run = eqfixture::RecordingEquations();
    // s00798 with a zero NATGDPEX keeps NATAGGINV itself, not its negative.
    at(103, {}) = 0.0f;
    store();
    Status s;
    generated::equations::m00021(pass(), s);
    EXPECT_TRUE(sameRows(rows(175, 140), {{{at(73, {}), 1}}}));
}

// An empty set 5: the margin terms hand over empty rows, and the merged terms their first blocks alone.
TEST_F(M00021, EmptySetFiveAddsNoMargins)
{
    ssz(5) = 0;
    layOut();
    for (auto& [c, sets] : coefSets) {
        int64_t n = 1;
        for (int32_t st : sets) n *= ssz(st);
        // Coefficients with set 5 among their dimensions shrink to no elements; the others keep
        // their size and values.
        coef[c].resize(static_cast<std::size_t>(n));
    }
    store();
    Status s;
    generated::equations::m00021(pass(), s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (const Entries& r : rows(73, 134)) EXPECT_TRUE(r.empty());
    // A region without margins still hands over its row, so the count stays at one per region.
    EXPECT_EQ(rows(73, 134).size(), static_cast<std::size_t>(ssz(13)));
    EXPECT_TRUE(sameRows(rows(65, 130), priceIndexRows(3, 15, 48, 74, 386, 412, false, false)));
}

// Every coefficient the fixture stores, in turn all NaN: each generated term reads only the
// coefficients its procedure lists.
TEST_F(M00021, GeneratedTermsReadOnlyTheCoefficientsTheyList)
{
    // Keys are {variable, equation}. Terms of one equation can differ: in 134, variable 56 must
    // ignore coefficients 16 and 427, which variable 65 reads.
    expectUnlistedCoefficientsUnread(generated::equations::m00021, {
        {{65, 130}, {3, 15, 48, 74, 386, 412}}, {{120, 132}, {70, 72}}, {{56, 134}, {4, 51, 76, 424}},
        {{65, 134}, {4, 16, 51, 76, 424, 427}}, {{73, 134}, {427}}, {{145, 135}, {76, 78}},
        {{65, 136}, {5, 17, 52, 79, 430, 431}}, {{141, 137}, {79, 80}}, {{65, 138}, {6, 18, 53, 81, 435, 436}},
        {{65, 139}, {437, 438}}, {{175, 140}, {73, 103}}, {{181, 140}, {80, 103}}, {{182, 140}, {82, 103}},
        {{185, 140}, {78, 103}}, {{188, 140}, {86, 103}}, {{193, 140}, {75, 103}}, {{121, 141}, {84, 85}},
    });
}

}  // namespace

}  // namespace m00021_test
