// The submatrix procedures of the third to fifth drivers beyond their second evaluation:
// the guarded divisions (zero of either sign, NaN, no entry to divide for), the regional
// tax map, shares that sum to -1, twins, the summed margin flows of E_x0impa, and NaN in
// every coefficient a procedure does not read.
#include <cmath>
#include <limits>
#include <map>

#include "generated/equations_fixture.h"

namespace guardedterms_test {

namespace {

using eqfixture::EquationModel;
using eqfixture::sameRows;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class LaterProcedures : public EquationModel {
protected:
    // The rows of `statement` on `p`; the status is left in `s`.
    std::vector<subref::Row> rowsOf(int32_t statement, const generated::equations::EquationPass& p, Status& s)
    {
        run = eqfixture::RecordingEquations();
        s = Status();
        call(statement, p, s);
        return run.rows();
    }
    std::vector<subref::Row> rowsOf(int32_t statement, bool keepZeros = false)
    {
        Status s;
        auto rows = rowsOf(statement, pass(keepZeros), s);
        EXPECT_FALSE(s.failed()) << statement << ": " << s.str();
        return rows;
    }
    // Fresh random data at the fixture's sizes.
    void fresh()
    {
        model.coef.clear();
        arrays.clear();
        build();
    }
    // Gives member `to` the values of member `from`'s arguments, position by position.
    void bind(int32_t from, int32_t to)
    {
        const auto& f = subref::member(from).arguments;
        const auto& t = subref::member(to).arguments;
        for (std::size_t k = 0; k < f.size(); ++k) model.coef[t[k]] = model.coef.at(f[k]);
        storeAll();
    }
};

// The 19 members that divide, with their divisor and that divisor's place for row 2 (for
// the tax shares AGGTAX at map9(2) = 5), and the set whose emptying leaves no entry to
// divide for (0: the quotient is formed once per row).
struct Guarded {
    int32_t statement, divisor, place, emptySet;
};
const Guarded kGuarded[] = {
    {566, 60, 1, 1}, {567, 60, 1, 1}, {577, 62, 1, 1}, {578, 62, 1, 1}, {580, 66, 1, 1},
    {581, 66, 1, 1}, {589, 102, 4, 0}, {590, 102, 4, 0}, {591, 102, 4, 0}, {592, 102, 4, 0},
    {596, 58, 1, 1}, {598, 60, 1, 1}, {615, 72, 1, 1}, {620, 79, 1, 14}, {627, 76, 1, 4},
    {628, 76, 1, 0}, {631, 76, 1, 4}, {640, 85, 1, 4}, {641, 85, 1, 4},
};

// A zero divisor (+0.0 and -0.0) in one row: that row's entries are the numerators (q =
// 1.0), every row is handed over, then "E-Division by zero" with no count line.
TEST_F(LaterProcedures, AZeroDivisorGivesTheNumeratorsAndReportsAfterEveryRow)
{
    for (const Guarded& g : kGuarded) {
        for (float zero : {0.0f, -0.0f}) {
            SCOPED_TRACE(std::to_string(g.statement) + (std::signbit(zero) ? " -0" : " +0"));
            fresh();
            set(g.divisor, g.place, zero);
            Status s;
            const auto got = rowsOf(g.statement, pass(false, false, true, 1), s);
            EXPECT_EQ(s.str().substr(0, 18), "E-Division by zero");
            EXPECT_EQ(static_cast<int32_t>(got.size()), N(13));
            EXPECT_EQ(run.count("count"), 0);
            EXPECT_TRUE(sameRows(got, expected(g.statement, false, false)));
        }
    }
    // The numerators themselves, for a factor share: CAPITAL(i, 2) in row 2.
    fresh();
    set(60, 1, 0.0f);
    Status s;
    const auto rows = rowsOf(566, pass(true), s);
    ASSERT_EQ(static_cast<int32_t>(rows[1].size()), N(1));
    for (int32_t i = 1; i <= N(1); ++i) EXPECT_EQ(rows[1][static_cast<std::size_t>(i - 1)].first, model.coef[20][static_cast<std::size_t>(i - 1 + N(1))]);
}

// A NaN divisor divides: its row's quotient entries are NaN and kept, no code is set; a
// zero divisor where no entry is formed sets no code either.
TEST_F(LaterProcedures, ANaNDivisorDividesAndAnEmptyLoopFormsNoQuotient)
{
    for (const Guarded& g : kGuarded) {
        SCOPED_TRACE(g.statement);
        fresh();
        set(g.divisor, g.place, kNaN);
        Status s;
        const auto got = rowsOf(g.statement, pass(false, false, true, 1), s);
        EXPECT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(run.count("count"), 1);
        EXPECT_TRUE(sameRows(got, expected(g.statement, false, false)));
        ASSERT_FALSE(got[1].empty());  // row 2
        EXPECT_TRUE(std::isnan(got[1].front().first));
    }
    for (const Guarded& g : kGuarded) {
        if (g.emptySet == 0) continue;
        SCOPED_TRACE(g.statement);
        sized_ = false;
        model = subref::Model();
        arrays.clear();
        build();
        resize(g.emptySet, 0);
        set(g.divisor, g.place, 0.0f);
        Status s;
        const auto got = rowsOf(g.statement, pass(), s);
        EXPECT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(static_cast<int32_t>(got.size()), N(13));
        for (const auto& r : got) EXPECT_TRUE(r.empty());
    }
}

// The tax shares divide by AGGTAX at map9(r), never at r: with element 1 of set 13 at
// position 2 of set 12, AGGTAX(2) = 0 guards row 1, AGGTAX(1) = 0 guards nothing.
TEST_F(LaterProcedures, TheTaxSharesDivideByTheRegionsPlaceInTheBigSet)
{
    ASSERT_EQ(model.maps.at(9).front(), 2);
    set(102, 1, 0.0f);
    Status s;
    const auto rows = rowsOf(589, pass(true), s);
    EXPECT_EQ(s.str().substr(0, 18), "E-Division by zero");
    EXPECT_EQ(rows[0].front().first, model.coef[87][0]);
    fresh();
    set(102, 0, 0.0f);
    rowsOf(589, pass(), s);
    EXPECT_FALSE(s.failed()) << s.str();
}

// With each divisor the sum of its numerators, every row of a share sums to -1.
TEST_F(LaterProcedures, SharesOfTheirAggregateSumToMinusOne)
{
    const std::map<int32_t, std::pair<int32_t, int32_t>> shares = {
        {566, {20, 60}}, {577, {21, 62}}, {580, {22, 66}}, {596, {54, 58}},
        {598, {20, 60}}, {615, {70, 72}}, {620, {52, 79}}};
    for (const auto& [statement, coefs] : shares) {
        SCOPED_TRACE(statement);
        fresh();
        std::vector<float>& A = model.coef.at(coefs.first);
        for (float& a : A) a = std::fabs(a) + 0.125f;
        const std::size_t perRegion = A.size() / static_cast<std::size_t>(N(13));
        for (int32_t r = 0; r < N(13); ++r) {
            double sum = 0.0;
            for (std::size_t k = 0; k < perRegion; ++k) sum += A[static_cast<std::size_t>(r) * perRegion + k];
            model.coef.at(coefs.second)[static_cast<std::size_t>(r)] = static_cast<float>(sum);
        }
        storeAll();
        for (const auto& row : rowsOf(statement)) {
            double total = 0.0;
            for (const auto& e : row) total += e.first;
            EXPECT_NEAR(total, -1.0, 1e-6);
        }
    }
}

// Twins give identical streams; with the arguments of one given to the other, s00534 is
// s00535, and the subtracting s00559 is s00549 but for the sign of an exact zero.
TEST_F(LaterProcedures, TwinsGiveTheSameEntries)
{
    for (auto [a, b] : std::vector<std::pair<int32_t, int32_t>>{
             {549, 550}, {566, 567}, {577, 578}, {580, 581}, {606, 607}, {559, 560}, {589, 589}}) {
        SCOPED_TRACE(std::to_string(a) + " = " + std::to_string(b));
        EXPECT_TRUE(sameRows(rowsOf(a), rowsOf(b)));
    }
    bind(534, 535);
    EXPECT_TRUE(sameRows(rowsOf(534), rowsOf(535)));

    bind(549, 559);
    const auto adding = rowsOf(549, true);
    const auto subtracting = rowsOf(559, true);
    ASSERT_EQ(adding.size(), subtracting.size());
    for (std::size_t r = 0; r < adding.size(); ++r) {
        ASSERT_EQ(adding[r].size(), subtracting[r].size());
        for (std::size_t k = 0; k < adding[r].size(); ++k) {
            EXPECT_EQ(adding[r][k].second, subtracting[r][k].second);
            EXPECT_EQ(adding[r][k].first, subtracting[r][k].first);
        }
    }
    // Every product zero: +0.0 from the adding sum, -0.0 from the subtracting one.
    for (float& x : model.coef.at(7)) x = 0.0f;
    bind(549, 559);
    const auto plus = rowsOf(549, true);
    const auto minus = rowsOf(559, true);
    EXPECT_FALSE(std::signbit(plus[0][0].first));
    EXPECT_TRUE(std::signbit(minus[0][0].first));
}

// s00537 is s00534 + s00535 + s00536 entry by entry when C00371 = C00337 + C00370.
TEST_F(LaterProcedures, TheSummedMarginFlowIsTheSumOfItsParts)
{
    std::vector<float>& C371 = model.coef.at(371);
    for (std::size_t k = 0; k < C371.size(); ++k) C371[k] = model.coef.at(337)[k] + model.coef.at(370)[k];
    storeAll();
    const auto whole = rowsOf(537, true);
    std::vector<std::map<int32_t, double>> parts(whole.size()), scale(whole.size());
    for (int32_t st : {534, 535, 536}) {
        const auto rows = rowsOf(st, true);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const auto& [v, c] : rows[r]) {
                parts[r][c] += v;
                scale[r][c] += std::fabs(v);
            }
    }
    for (std::size_t r = 0; r < whole.size(); ++r) {
        ASSERT_EQ(whole[r].size(), parts[r].size());
        for (const auto& [v, c] : whole[r]) EXPECT_NEAR(v, parts[r].at(c), 1e-6 * (1.0 + scale[r].at(c)));
    }
}

// NaN in every coefficient a member does not take leaves its rows as they were.
TEST_F(LaterProcedures, NaNInEveryOtherCoefficientChangesNothing)
{
    for (const subref::Member& m : subref::members()) {
        if (m.statement < 531) continue;
        SCOPED_TRACE(m.statement);
        fresh();
        const auto want = expected(m.statement, false, false);
        for (auto& [c, v] : model.coef)
            if (std::find(m.arguments.begin(), m.arguments.end(), c) == m.arguments.end())
                std::fill(v.begin(), v.end(), kNaN);
        storeAll();
        EXPECT_TRUE(sameRows(rowsOf(m.statement), want));
    }
}

}  // namespace

}  // namespace guardedterms_test
