// The submatrix procedures and drivers of the trade, international-flow and national
// aggregate equations: every member against its second evaluation, the frame's steps,
// the stated examples, the cancel pairs, the shares that add up to -1, twins, guards, and
// the two drivers' calls against a table typed from their descriptions.
#include <cmath>
#include <numeric>
#include <set>

#include "generated/equations_fixture.h"
#include "support/nationalref.h"

namespace nationalterms_test {

namespace {

using generated::equations::SubmatrixProcedure;

SubmatrixProcedure procedureAt(int32_t statement)
{
    using namespace generated::equations;
    static const std::map<int32_t, SubmatrixProcedure> table = {
        {654, s00654}, {655, s00655}, {656, s00656}, {657, s00657}, {658, s00658}, {659, s00659}, {660, s00660},
        {661, s00661}, {662, s00662}, {663, s00663}, {664, s00664}, {665, s00665}, {666, s00666}, {667, s00667},
        {668, s00668}, {669, s00669}, {670, s00670}, {674, s00674}, {675, s00675}, {676, s00676}, {677, s00677},
        {685, s00685}, {687, s00687}, {689, s00689}, {691, s00691}, {693, s00693}, {695, s00695}, {696, s00696},
        {697, s00697}, {698, s00698}, {699, s00699}, {700, s00700}, {701, s00701}, {703, s00703}, {704, s00704},
        {705, s00705}, {706, s00706}, {707, s00707}, {709, s00709}, {711, s00711}, {716, s00716}, {725, s00725},
        {732, s00732}, {736, s00736}, {742, s00742}, {743, s00743}, {749, s00749}, {750, s00750}, {751, s00751},
        {752, s00752}, {753, s00753}, {754, s00754}, {755, s00755},
    };
    return table.at(statement);
}

// The single-value divisors of the share members, nonzero unless a test says otherwise.
const std::vector<int32_t> kDivisors = {59, 61, 63, 67, 73, 78, 80, 86, 100, 101, 103, 104};

class NationalTerms : public eqfixture::EquationModel {
protected:
    void SetUp() override
    {
        EquationModel::SetUp();
        for (int32_t c : kDivisors)
            if (model.coef.at(c)[0] == 0.0f) set(c, 0, 1.75f);
    }
    const std::vector<subref::Member>& memberList() const override { return natref::members(); }
    const subref::Member& memberOf(int32_t statement) const override { return natref::member(statement); }
    std::vector<int32_t> setsOf(int32_t c) const override { return natref::coefficientSets(c); }
    SubmatrixProcedure procedureOf(int32_t statement) const override { return procedureAt(statement); }
    std::vector<subref::Row> reference(int32_t statement, const subref::Settings& s) const override
    {
        return natref::entries(statement, model, s);
    }

    std::vector<subref::Row> rowsOf(int32_t statement, const generated::equations::EquationPass& p, Status& s)
    {
        run.calls.clear();
        call(statement, p, s);
        return run.rows();
    }
    std::vector<subref::Row> rowsOf(int32_t statement, const generated::equations::EquationPass& p)
    {
        Status s;
        auto rows = rowsOf(statement, p, s);
        EXPECT_FALSE(s.failed()) << statement << ": " << s.str();
        return rows;
    }
    // The one row of a one-row member as component -> value.
    std::map<int32_t, float> rowOf(int32_t statement, bool keepZeros = false)
    {
        const auto rows = rowsOf(statement, pass(keepZeros));
        EXPECT_EQ(rows.size(), 1u);
        std::map<int32_t, float> out;
        if (!rows.empty())
            for (const auto& [v, c] : rows[0]) out[c] = v;
        return out;
    }
    void setScalar(int32_t c, float x) { set(c, 0, x); }
    void setVector(int32_t c, const std::vector<float>& v)
    {
        for (std::size_t k = 0; k < v.size(); ++k) model.coef.at(c).at(k) = v[k];
        storeAll();
    }
    // Sets 13 and 15 at n elements each, maps 13 and 14 the given ones, fresh data.
    void resizeRegions(int32_t n13, int32_t n15, std::vector<int32_t> map13, std::vector<int32_t> map14)
    {
        model.size[13] = n13;
        model.size[15] = n15;
        model.maps[13] = std::move(map13);
        model.maps[14] = std::move(map14);
        model.maps[10].resize(static_cast<std::size_t>(n15));
        model.coef.clear();
        arrays.clear();
        build();
        for (int32_t c : kDivisors)
            if (model.coef.at(c)[0] == 0.0f) set(c, 0, 1.75f);
    }
};

// Every member, zero entries dropped or kept, exogenous columns kept or split off, on
// random data with planted zeros and non-identity maps: the rows match the second
// evaluation bit for bit and are handed over for the member's variable and equation.
TEST_F(NationalTerms, EveryMemberHandsOverTheRowsOfItsTermsBitForBit)
{
    for (uint32_t seed : {7u, 11u}) {
        if (seed != 7u) {
            model.coef.clear();
            arrays.clear();
            build(seed);
            for (int32_t c : kDivisors)
                if (model.coef.at(c)[0] == 0.0f) set(c, 0, 1.75f);
        }
        for (const subref::Member& m : natref::members()) {
            for (bool keep : {false, true}) {
                for (bool split : {false, true}) {
                    SCOPED_TRACE("s00" + std::to_string(m.statement) + (keep ? " keep" : "") + (split ? " split" : ""));
                    const auto got = rowsOf(m.statement, pass(keep, split));
                    EXPECT_TRUE(eqfixture::sameRows(got, expected(m.statement, keep, split)));
                    for (const eqfixture::Call& c : run.calls) {
                        EXPECT_EQ(c.V, m.V);
                        EXPECT_EQ(c.E, m.E);
                    }
                }
            }
        }
    }
}

// p0a in the trade equation runs its blocks 1 and 3 in lanes by commodity and source, the
// operands of a buyer region held for the region's rows: at sizes that leave one lane or a
// part-filled last block, its rows match the second evaluation bit for bit.
TEST_F(NationalTerms, TheTradePricesMatchTheirSecondEvaluationAtAwkwardWidths)
{
    const struct {
        int32_t set, size;
    } widths[] = {{4, 1}, {4, 5}, {15, 1}, {15, 5}, {14, 37}, {13, 1}};
    for (const auto& w : widths) {
        relaidOut(w.set, w.size);
        for (bool keep : {false, true}) {
            SCOPED_TRACE("set " + std::to_string(w.set) + " at " + std::to_string(w.size) + (keep ? " keep" : ""));
            EXPECT_TRUE(eqfixture::sameRows(rowsOf(655, pass(keep, keep)), expected(655, keep, keep)));
        }
    }
}

// A member reads no coefficient it does not list: NaN everywhere else changes nothing.
TEST_F(NationalTerms, NaNInCoefficientsAMemberDoesNotListChangesNothing)
{
    const auto clean = model.coef;
    for (const subref::Member& m : natref::members()) {
        SCOPED_TRACE(m.statement);
        const auto want = expected(m.statement, false, false);
        for (auto& [c, v] : model.coef)
            if (std::find(m.arguments.begin(), m.arguments.end(), c) == m.arguments.end())
                std::fill(v.begin(), v.end(), std::numeric_limits<float>::quiet_NaN());
        storeAll();
        EXPECT_TRUE(eqfixture::sameRows(rowsOf(m.statement, pass()), want));
        model.coef = clean;
        storeAll();
    }
}

// The frame for all 53: 'n' returns after the check before; a false equations flag hands
// over nothing; with the detail log the submatrix line comes first and the count last.
TEST_F(NationalTerms, TheFrameSkipsLogsAndCountsForEveryMember)
{
    for (const subref::Member& m : natref::members()) {
        SCOPED_TRACE(m.statement);
        Status s;
        run.calls.clear();
        call(m.statement, pass(), s, "n");
        EXPECT_TRUE(run.calls.empty());
        call(m.statement, pass(false, false, false), s);
        EXPECT_TRUE(run.calls.empty());
        call(m.statement, pass(false, false, true, 1), s);
        ASSERT_FALSE(s.failed()) << s.str();
        ASSERT_GE(run.calls.size(), 2u);
        EXPECT_EQ(run.calls.front().text, "    Submatrix for variable '" + m.variable + "'");
        EXPECT_EQ(run.calls.back().kind, "count");
        int32_t rows = 1;
        for (int32_t set : m.rowSets) rows *= N(set);
        EXPECT_EQ(static_cast<int32_t>(run.rows().size()), rows);
    }
}

// The examples of the descriptions, each value checked against its closed form.
TEST_F(NationalTerms, TheStatedExamplesGiveTheirValues)
{
    // AGGCAP (25, 0, 75) over three regions, NATAGGCAP 100.
    setVector(60, {25.0f, 0.0f, 75.0f});
    setScalar(61, 100.0f);
    for (int32_t st : {685, 709}) {
        SCOPED_TRACE(st);
        EXPECT_EQ(rowOf(st), (std::map<int32_t, float>{{1, -0.25f}, {3, -0.75f}}));
        EXPECT_EQ(rowOf(st, true), (std::map<int32_t, float>{{1, -0.25f}, {2, 0.0f}, {3, -0.75f}}));
    }
    // NATGDPEX 100, NATAGGCON 60: the product of the rounded quotient, rounded again.
    setScalar(103, 100.0f);
    setScalar(75, 60.0f);
    EXPECT_EQ(rowOf(750).at(1), std::nextafter(-0.6f, 0.0f));
    EXPECT_NE(rowOf(750).at(1), static_cast<float>(-60.0 / 100.0));
    // natphi from the unrounded difference 2^24 + 1.
    setScalar(78, 16777218.0f);
    setScalar(86, 1.0f);
    setScalar(103, 3.0f);
    EXPECT_EQ(rowOf(749).at(1), -16777218.0f / 3.0f);
    EXPECT_EQ(rowOf(749).at(1), -5592406.0f);
    // The six GDP entries; natphi is 0 and dropped.
    const std::map<int32_t, float> gdp = {{75, 2.0f}, {73, 1.0f}, {80, 0.5f}, {82, 0.5f},
                                          {78, 1.0f}, {86, 1.0f}, {103, 4.0f}};
    for (auto [c, x] : gdp) setScalar(c, x);
    EXPECT_TRUE(rowOf(749).empty());
    const std::map<int32_t, float> want = {{750, -0.5f}, {751, -0.25f}, {752, -0.125f},
                                           {753, -0.125f}, {754, -0.25f}, {755, 0.25f}};
    for (auto [st, x] : want) EXPECT_EQ(rowOf(st), (std::map<int32_t, float>{{1, x}})) << st;
}

// set 13 = (r1, r2, r3, r4) and set 15 = (r2, r4): the export shares land at the set-13
// positions of set 15's elements.
TEST_F(NationalTerms, ExportSharesLandAtTheRegionsOfTheSubset)
{
    resizeRegions(4, 2, {2, 4}, {1, 2, 1, 2});
    setVector(76, {5.0f, 25.0f, 20.0f, 50.0f});
    setScalar(78, 100.0f);
    EXPECT_EQ(rowOf(736), (std::map<int32_t, float>{{2, -0.25f}, {4, -0.5f}}));
}

// The cancel pairs: the entry pairing the row's region with itself is formed and
// cancelled in the row; it stays out of the row store unless zeros are kept, then 0.0; a
// NaN there stays NaN.
TEST_F(NationalTerms, CancelPairsLeaveTheSelfFlowAtExactlyZero)
{
    // Nonzero flows everywhere, so only the cancelled entry can be 0.
    std::vector<float> flows(static_cast<std::size_t>(N(15) * N(13)));
    std::iota(flows.begin(), flows.end(), 1.25f);
    setVector(105, flows);
    const auto self = [&](int32_t st, int32_t row) {
        // The component of (r, map13(r)) for a set-15 row r, or (map14(s), s) for a set-13 row s.
        return st == 663 || st == 666 ? (model.maps.at(13)[static_cast<std::size_t>(row - 1)] - 1) * N(15) + row
                                      : (row - 1) * N(15) + model.maps.at(14)[static_cast<std::size_t>(row - 1)];
    };
    for (int32_t st : {663, 666, 667, 670}) {
        SCOPED_TRACE(st);
        for (bool keep : {false, true}) {
            const auto rows = rowsOf(st, pass(keep));
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const int32_t c = self(st, static_cast<int32_t>(r) + 1);
                const auto at = std::find_if(rows[r].begin(), rows[r].end(), [&](auto& e) { return e.second == c; });
                // The row procedure hands the merged 0 over; the store drops it unless zeros are kept.
                ASSERT_NE(at, rows[r].end());
                EXPECT_EQ(at->first, 0.0f);
                EXPECT_EQ(static_cast<int32_t>(rows[r].size()), st == 663 || st == 666 ? N(13) : N(15));
            }
        }
        const int32_t row = 1;
        const int32_t c = self(st, row);
        const auto saved = model.coef.at(105);
        set(105, c - 1, std::numeric_limits<float>::quiet_NaN());
        const auto rows = rowsOf(st, pass());
        const auto at = std::find_if(rows[0].begin(), rows[0].end(), [&](auto& e) { return e.second == c; });
        ASSERT_NE(at, rows[0].end());
        EXPECT_TRUE(std::isnan(at->first));
        setVector(105, saved);
    }
}

// With totals equal to their parts the shares of each equation sum to -1.
TEST_F(NationalTerms, SharesOfTotalsEqualToTheirPartsSumToMinusOne)
{
    const auto sumOf = [&](std::initializer_list<int32_t> statements) {
        double sum = 0.0;
        for (int32_t st : statements)
            for (const auto& row : rowsOf(st, pass()))
                for (const auto& e : row) sum += e.first;
        return sum;
    };
    // A total as the float sum of a set-indexed numerator.
    const auto total = [&](int32_t numerator, int32_t divisor) {
        float t = 0.0f;
        for (float x : model.coef.at(numerator)) t += std::fabs(x);
        std::vector<float> v = model.coef.at(numerator);
        for (float& x : v) x = std::fabs(x);
        setVector(numerator, v);
        setScalar(divisor, t);
    };
    for (auto [numerator, divisor, st] : std::vector<std::array<int32_t, 3>>{
             {60, 61, 685}, {58, 59, 687}, {62, 63, 689}, {66, 67, 691}, {93, 100, 693},
             {60, 61, 709}, {58, 59, 711}, {71, 73, 725}, {79, 80, 732}, {25, 86, 742}}) {
        total(numerator, divisor);
        EXPECT_NEAR(sumOf({st}), -1.0, 1e-6) << st;
    }
    // NATAGGTAX = NATAGGTAX1..6 + NATAGGTAXM; NATGDPIN = CAP + LAB + LND + OCT + TAX.
    const std::vector<float> taxes = {1.5f, 0.25f, 3.0f, 0.125f, 2.0f, 0.75f, 1.0f};
    for (std::size_t k = 0; k < 6; ++k) setScalar(94 + static_cast<int32_t>(k), taxes[k]);
    setScalar(100, taxes[6]);
    setScalar(101, std::accumulate(taxes.begin(), taxes.end(), 0.0f));
    EXPECT_NEAR(sumOf({695, 696, 697, 698, 699, 700, 701}), -1.0, 1e-6);
    for (auto [c, x] : std::map<int32_t, float>{{61, 3.0f}, {59, 5.5f}, {63, 0.5f}, {67, 1.25f}}) setScalar(c, x);
    setScalar(104, 3.0f + 5.5f + 0.5f + 1.25f + model.coef.at(101)[0]);
    EXPECT_NEAR(sumOf({703, 704, 705, 706, 707}), -1.0, 1e-6);
    // NATGDPEX = CON + INV + OTH5 + OTH6 + EXP - IMP: the six non-natphi entries.
    for (auto [c, x] : std::map<int32_t, float>{{75, 6.0f}, {73, 2.5f}, {80, 1.0f}, {82, 0.75f}, {78, 3.0f}, {86, 2.25f}})
        setScalar(c, x);
    setScalar(103, 6.0f + 2.5f + 1.0f + 0.75f + 3.0f - 2.25f);
    EXPECT_NEAR(sumOf({750, 751, 752, 753, 754, 755}), -1.0, 1e-6);
    // Exports over the subset: the total over set 15's regions.
    float exports = 0.0f;
    std::vector<float> v = model.coef.at(76);
    for (float& x : v) x = std::fabs(x) + 0.5f;
    setVector(76, v);
    for (int32_t k = 1; k <= N(15); ++k) exports += v[static_cast<std::size_t>(model.maps.at(13)[static_cast<std::size_t>(k - 1)] - 1)];
    setScalar(78, exports);
    EXPECT_NEAR(sumOf({736}), -1.0, 1e-6);
}

// The rows of E_int_exp and E_int_imp: with each region's trade total the sum of its
// flows to the other regions, a row's entries sum to 2 TINY within rounding.
TEST_F(NationalTerms, InternationalFlowRowsBalance)
{
    const float TINY = model.coef.at(130)[0];
    std::vector<float> exp(static_cast<std::size_t>(N(15))), imp(static_cast<std::size_t>(N(13)));
    const std::vector<float>& flows = model.coef.at(105);
    for (int32_t r = 1; r <= N(15); ++r)
        for (int32_t s = 1; s <= N(13); ++s) {
            const float x = flows[static_cast<std::size_t>((s - 1) * N(15) + r - 1)];
            if (s != model.maps.at(13)[static_cast<std::size_t>(r - 1)]) exp[static_cast<std::size_t>(r - 1)] += x;
            if (r != model.maps.at(14)[static_cast<std::size_t>(s - 1)]) imp[static_cast<std::size_t>(s - 1)] += x;
        }
    setVector(106, exp);
    setVector(107, imp);
    for (auto statements : {std::vector<int32_t>{663, 664, 665, 666}, std::vector<int32_t>{667, 668, 669, 670}}) {
        std::vector<double> sums;
        for (int32_t st : statements) {
            const auto rows = rowsOf(st, pass());
            sums.resize(rows.size(), 0.0);
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (const auto& e : rows[r]) sums[r] += e.first;
        }
        for (double s : sums) EXPECT_NEAR(s, 2.0 * TINY, 1e-5) << statements[0];
    }
}

// Twins give identical rows: the two industry margin terms with the same arrays bound;
// the members that differ only in their variable on their own arguments.
TEST_F(NationalTerms, TwinsGiveIdenticalRows)
{
    const auto with = [&](int32_t statement, int32_t asMember) {
        std::vector<stores::StoreArray<float>*> args;
        for (int32_t c : natref::member(asMember).arguments) args.push_back(&arrays[c]);
        const generated::FormulaArgs a{std::span<stores::StoreArray<float>* const>(args.data(), args.size())};
        run.calls.clear();
        Status s;
        procedureAt(statement)(pass(), TextView("y", 1), a, s);
        EXPECT_FALSE(s.failed()) << s.str();
        return run.rows();
    };
    EXPECT_TRUE(eqfixture::sameRows(with(657, 656), with(656, 656)));
    for (auto [a, b] : std::vector<std::pair<int32_t, int32_t>>{
             {742, 743}, {664, 665}, {668, 669}, {674, 676}, {675, 677}, {661, 662}, {663, 666}, {667, 670}})
        EXPECT_TRUE(eqfixture::sameRows(rowsOf(a, pass()), rowsOf(b, pass()))) << a << "/" << b;
}

// amarg_i's term is the sum of the three margin terms when C00410 and C00411 are the sums
// of their counterparts.
TEST_F(NationalTerms, TheMarginSumIsTheSumOfItsParts)
{
    const auto sum3 = [&](int32_t target, std::initializer_list<int32_t> parts) {
        std::vector<float> v(model.coef.at(target).size(), 0.0f);
        for (int32_t c : parts)
            for (std::size_t k = 0; k < v.size(); ++k) v[k] += model.coef.at(c)[k];
        setVector(target, v);
    };
    sum3(410, {342, 376, 408});
    sum3(411, {343, 377, 409});
    std::vector<std::map<int32_t, double>> parts;
    for (int32_t st : {656, 657, 658}) {
        const auto rows = rowsOf(st, pass(true));
        parts.resize(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const auto& [v, c] : rows[r]) parts[r][c] += v;
    }
    const auto whole = rowsOf(659, pass(true));
    ASSERT_EQ(whole.size(), parts.size());
    for (std::size_t r = 0; r < whole.size(); ++r)
        for (const auto& [v, c] : whole[r]) EXPECT_NEAR(v, parts[r][c], 1e-6 * (1.0 + std::fabs(v))) << r << ":" << c;
}

// The guarded members: a zero divisor of either sign gives the numerators, hands the row
// over and ends with "E-Division by zero"; a NaN divisor gives NaN entries and no error;
// an empty loop set makes no division.
TEST_F(NationalTerms, GuardsOfEveryShareMember)
{
    for (const subref::Member& m : natref::members()) {
        const int32_t divisor = m.arguments.back();
        if (std::find(kDivisors.begin(), kDivisors.end(), divisor) == kDivisors.end()) continue;
        SCOPED_TRACE(m.statement);
        const float saved = model.coef.at(divisor)[0];
        for (float zero : {0.0f, -0.0f}) {
            setScalar(divisor, zero);
            Status s;
            const auto rows = rowsOf(m.statement, pass(), s);
            EXPECT_EQ(s.str().substr(0, 18), "E-Division by zero");
            int32_t code = 0;
            const auto want = natref::entries(m.statement, model, {false, false, {}}, &code);
            EXPECT_EQ(code, 2);
            EXPECT_TRUE(eqfixture::sameRows(rows, want));
            EXPECT_EQ(rows.size(), 1u);
        }
        setScalar(divisor, std::numeric_limits<float>::quiet_NaN());
        Status s;
        const auto rows = rowsOf(m.statement, pass(), s);
        EXPECT_FALSE(s.failed()) << s.str();
        ASSERT_EQ(rows.size(), 1u);
        for (const auto& e : rows[0]) EXPECT_TRUE(std::isnan(e.first));
        EXPECT_FALSE(rows[0].empty());
        setScalar(divisor, saved);
    }
    resizeRegions(0, 0, {}, {});
    for (int32_t st : {685, 687, 689, 691, 693, 709, 711, 732, 736}) {
        SCOPED_TRACE(st);
        setScalar(natref::member(st).arguments.back(), 0.0f);
        Status s;
        const auto rows = rowsOf(st, pass(), s);
        EXPECT_FALSE(s.failed()) << s.str();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].empty());
    }
}

// ---- The drivers ---------------------------------------------------------------------

// The drivers' terms as their descriptions list them, typed apart from the drivers.
const char* const kM00019 =
    "EE_imp_for_cr S148:96:0:1x1x1 S149:96:0:1x1x1 S150:96:0:1x1x1 "
    "EE_trd S12:97:444:33x7x33 S37:97:446:33x7x33 S47:97:459:33x33x1 S48:97:460:33x33x1 G56:97 G65:97 G70:97 "
    "G71:97 G72:97 G76:97 G90:97 G151:97 G159:97 "
    "EE_int_exp G151:98 G152:98 G154:98 G159:98 "
    "EE_int_imp G151:99 G153:99 G155:99 G159:99 "
    "EE_delb_for_cr S146:100:76:33x1x1 S150:100:85:33x1x1 S157:100:0:1x1x1 "
    "EE_delb_dom G152:101 G153:101 G154:101 G155:101 S156:101:0:1x1x1 "
    "EE_delb_tot S156:102:0:1x1x1 S157:102:0:1x1x1 S158:102:0:1x1x1 "
    "EE_cr_shr S103:103:0:1x1x1 S107:103:0:1x1x1 S160:103:0:1x1x1 "
    "EE_natcaprev G123:104 S161:104:0:1x1x1 "
    "EE_natlabrev G124:105 S162:105:0:1x1x1 "
    "EE_natlndrev G125:106 S163:106:0:1x1x1 "
    "EE_natoctrev G126:107 S164:107:0:1x1x1 "
    "EE_nattaxrevm G127:108 S165:108:0:1x1x1 "
    "EE_nattaxind G83:109 G84:109 G85:109 G86:109 G87:109 G88:109 G165:109 S166:109:0:1x1x1 ";

const char* const kM00020 =
    "EE_natgdpinc G161:110 G162:110 G163:110 G164:110 G166:110 S167:110:0:1x1x1 "
    "EE_natkt G131:111 S168:111:0:1x1x1 "
    "EE_natl G130:112 S169:112:0:1x1x1 "
    "EE_natZ_TOT S132:113:64:33x1x1 S170:113:65:1x1x1 "
    "EE_natZ S12:114:68:7x33x1 G171:114 "
    "EE_natc S133:115:74:33x1x1 S172:115:75:1x1x1 "
    "EE_natcr S103:116:74:33x1x1 S107:116:75:1x1x1 "
    "EE_natin S173:117:0:1x1x1 S174:117:0:1x1x1 S175:117:0:1x1x1 "
    "EE_natir S174:118:0:1x1x1 G176:118 "
    "EE_natothnom5 S177:119:0:1x1x1 S179:119:0:1x1x1 S181:119:0:1x1x1 "
    "EE_natothnom6 S178:120:0:1x1x1 S180:120:0:1x1x1 S182:120:0:1x1x1 "
    "EE_natothreal5 G139:121 S179:121:0:1x1x1 "
    "EE_natothreal6 S91:122:53:7x34x33 S180:122:82:1x1x1 "
    "EE_natexport G143:123 S183:123:0:1x1x1 "
    "EE_natexpvol S69:124:0:1x1x1 S183:124:0:1x1x1 S184:124:0:1x1x1 S185:124:0:1x1x1 "
    "EE_natimp G118:125 G121:125 S186:125:0:1x1x1 "
    "EE_natimpvol S69:126:0:1x1x1 S186:126:0:1x1x1 S187:126:0:1x1x1 S188:126:0:1x1x1 "
    "EE_natgdpexp G69:127 G172:127 G173:127 G177:127 G178:127 G183:127 G186:127 S189:127:0:1x1x1 ";

class NationalDrivers : public NationalTerms {
protected:
    void SetUp() override
    {
        NationalTerms::SetUp();
        for (auto& [c, a] : arrays) {
            stores::StoreArray<float>& store = vask_c1::reals[static_cast<std::size_t>(c)];
            std::array<int64_t, 7> extents;
            for (int d = 0; d < 7; ++d) extents[static_cast<std::size_t>(d)] = a.extent(d + 1);
            store.allocate(extents, 0.0f);
            std::copy(a.data(), a.data() + a.size(), store.data());
        }
    }
    void TearDown() override
    {
        for (auto& [c, a] : arrays) vask_c1::reals[static_cast<std::size_t>(c)].deallocate();
        NationalTerms::TearDown();
    }
    Status both(const generated::equations::EquationPass& p)
    {
        Status s;
        generated::equations::m00019(p, s);
        if (!s.failed()) generated::equations::m00020(p, s);
        return s;
    }
};

TEST_F(NationalDrivers, MakeTheirCallsInTheOrderOfTheirTerms)
{
    const Status s = both(pass(false, false, true, 1));
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(shape(run.calls), std::string(kM00019) + kM00020);
    EXPECT_EQ(run.count("yqcsm2"), 23 + 34);
    int32_t generated = 0;
    for (const auto& eq : {generated::equations::m00019Equations(), generated::equations::m00020Equations()})
        for (const auto& e : eq)
            for (const auto& t : e.terms) generated += t.procedure ? 1 : 0;
    EXPECT_EQ(generated, 33 + 20);
}

// The statements run from 647 to 756 without a gap, and the rows the drivers hand over
// are those of their procedures called alone.
TEST_F(NationalDrivers, HandOverTheRowsOfTheirProcedures)
{
    ASSERT_FALSE(both(pass()).failed());
    std::vector<subref::Row> alone;
    int32_t statement = 646;
    for (const auto& eq : {generated::equations::m00019Equations(), generated::equations::m00020Equations()})
        for (const auto& e : eq)
            for (const auto& t : e.terms) {
                EXPECT_EQ(t.statement, ++statement);
                if (t.procedure)
                    for (const auto& r : expected(t.statement, false, false)) alone.push_back(r);
            }
    EXPECT_EQ(statement, 756);
    EXPECT_TRUE(eqfixture::sameRows(run.rows(), alone));
}

// With the equations flag false every simple-form term still reads its record group (23
// and 34 of them); nothing else happens.
TEST_F(NationalDrivers, WithTheEquationsFlagFalseReadEveryGroupAndAddNothing)
{
    ASSERT_FALSE(both(pass(false, false, false, 1)).failed());
    EXPECT_EQ(run.count("yqcsm2"), 57);
    EXPECT_EQ(static_cast<int32_t>(run.calls.size()), 57);
    for (const eqfixture::Call& c : run.calls) EXPECT_FALSE(c.equations);
}

// A zero NATGDPEX stops m00020 at s00749: its natphi row is handed over, the later
// terms are not called.
TEST_F(NationalDrivers, AZeroGdpTotalStopsTheLastEquationAfterNatphi)
{
    setScalar(103, 0.0f);
    std::copy(arrays[103].data(), arrays[103].data() + 1, vask_c1::reals[103].data());
    Status s;
    generated::equations::m00020(pass(), s);
    EXPECT_EQ(s.str().substr(0, 18), "E-Division by zero");
    EXPECT_EQ(run.count("yqcsm2"), 34 - 1);
    EXPECT_EQ(run.calls.back().kind, "yqanz2");
    EXPECT_EQ(run.calls.back().V, 69);
}

}  // namespace

namespace {

// The first 'E' stops a driver after the failing call; a warning stops nothing.
TEST_F(NationalDrivers, StopAtTheFirstErrorAndGoOnAfterAWarning)
{
    run.inject("yqanz2", 1, "E-Write error");  // the first row of s00654
    Status s;
    generated::equations::m00019(pass(), s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(run.count("yqcsm2"), 3 + 4);
    EXPECT_EQ(run.count("yqanz2"), 1);

    run = eqfixture::RecordingEquations();
    run.inject("yqcsm2", 34, "E-Bad record");  // natgdpexp, the last term of m00020
    Status t;
    generated::equations::m00020(pass(), t);
    EXPECT_TRUE(t.failed());
    EXPECT_EQ(run.calls.back().kind, "yqcsm2");
    EXPECT_EQ(run.calls.back().V, 189);

    run = eqfixture::RecordingEquations();
    run.inject("yqanz2", 1, "W-Note");
    Status w;
    generated::equations::m00019(pass(), w);
    EXPECT_EQ(run.count("yqcsm2"), 23);
}

// natexport lettered 'n': its two simple-form terms are still called with its letter, its
// generated term hands over nothing, and the other terms of its equations are made.
TEST_F(NationalDrivers, AVariableLetteredNGetsNoGeneratedRows)
{
    smnd(183) = "n";
    Status s;
    generated::equations::m00020(pass(), s);
    ASSERT_FALSE(s.failed()) << s.str();
    int32_t simple = 0;
    std::set<int32_t> rowsOf127;
    for (const eqfixture::Call& c : run.calls) {
        if (c.kind == "yqanz2") {
            EXPECT_NE(c.V, 183);
            if (c.E == 127) rowsOf127.insert(c.V);
        }
        if (c.kind == "yqcsm2" && c.V == 183) {
            EXPECT_EQ(c.smnd, 'n');
            ++simple;
        }
    }
    EXPECT_EQ(simple, 2);
    EXPECT_EQ(rowsOf127, (std::set<int32_t>{69, 172, 173, 177, 178, 186}));
}

}  // namespace

}  // namespace nationalterms_test
