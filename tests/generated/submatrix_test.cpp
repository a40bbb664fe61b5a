// The submatrix procedures against their second evaluation, and the frame around them:
// the letter, the equations flag, the log and count lines, the stop on a row store's
// failure, guarded operations, twins and the additivity of the summed margin terms.
#include <algorithm>
#include <cfenv>
#include <cmath>

#include "generated/equations_fixture.h"
#include "generated/shared/kernels.h"
#include "support/lanepathruns.h"

namespace submatrix_test {

namespace {

using eqfixture::EquationModel;
using eqfixture::sameRows;

class Submatrices : public EquationModel {
protected:
    std::vector<subref::Row> rowsOf(int32_t statement, const generated::equations::EquationPass& p)
    {
        run.calls.clear();
        Status s;
        call(statement, p, s);
        EXPECT_FALSE(s.failed()) << statement << ": " << s.str();
        return run.rows();
    }
};

// Every member, with zero entries dropped or kept and exogenous columns kept or split off,
// on random data with planted zeros: the rows handed over match the second evaluation, on
// each lane path the processor runs.
TEST_F(Submatrices, EveryMemberHandsOverTheRowsOfItsTermsBitForBit)
{
    for (const subref::Member& m : subref::members()) {
        for (bool keep : {false, true}) {
            for (bool split : {false, true}) {
                const auto want = expected(m.statement, keep, split);
                for (const LanePath path : testing_support::runnableLanePaths()) {
                    SCOPED_TRACE("s00" + std::to_string(m.statement) + (keep ? " keep" : "") + (split ? " split" : "") +
                                 " on the " + testing_support::lanePathName(path) + " lane path");
                    const ForcedLanePath forced(path);
                    EXPECT_TRUE(sameRows(rowsOf(m.statement, pass(keep, split)), want));
                    for (const eqfixture::Call& c : run.calls) {
                        EXPECT_EQ(c.V, m.V);
                        EXPECT_EQ(c.E, m.E);
                    }
                }
            }
        }
    }
}

// The members whose entries run in lanes (p0a's margin prices by buyer, its buyer prices by
// source), at sizes that leave one lane, or a last block of lanes part-filled, against the
// second evaluation: the same bits from each copy of the lane kernels the processor runs
// (the margin prices' eight-lane and four-lane copies among them).
TEST_F(Submatrices, TheLaneMembersMatchTheirSecondEvaluationAtAwkwardWidths)
{
    const struct {
        int32_t set, size;
    } widths[] = {{13, 1}, {13, 6}, {13, 9}, {15, 1}, {15, 5}, {4, 1}, {4, 7}, {14, 37}};
    for (const auto& w : widths) {
        relaidOut(w.set, w.size);
        for (const int32_t statement : {504, 520}) {
            for (bool keep : {false, true}) {
                const auto want = expected(statement, keep, keep);
                for (const LanePath path : testing_support::runnableLanePaths()) {
                    SCOPED_TRACE("s00" + std::to_string(statement) + " set " + std::to_string(w.set) + " at " +
                                 std::to_string(w.size) + (keep ? " keep" : "") + " on the " +
                                 testing_support::lanePathName(path) + " lane path");
                    const ForcedLanePath forced(path);
                    EXPECT_TRUE(sameRows(rowsOf(statement, pass(keep, keep)), want));
                }
            }
        }
    }
}

// A NaN is kept wherever it lands and makes every entry merged with it NaN; the other
// entries are unchanged.
TEST_F(Submatrices, ANaNIsKeptAndMergesLikeAnyValue)
{
    set(128, 33, std::numeric_limits<float>::quiet_NaN());  // IS_DOM of element 34 of set 14
    for (int32_t statement : {441, 499, 504, 511, 524}) {
        SCOPED_TRACE(statement);
        const auto got = rowsOf(statement, pass());
        EXPECT_TRUE(sameRows(got, expected(statement, false, false)));
        bool nan = false;
        for (const auto& row : got)
            for (const auto& e : row) nan = nan || std::isnan(e.first);
        EXPECT_TRUE(nan);
    }
}

// A component whose first-block value is zero gets its entry from a later block, appended
// after the first block's entries; a kept first-block entry takes a later value in place.
TEST_F(Submatrices, ALaterBlockAppendsWhereTheFirstDroppedAZero)
{
    std::fill(model.coef.at(318).begin(), model.coef.at(318).end(), 1.0f);
    std::fill(model.coef.at(319).begin(), model.coef.at(319).end(), 0.0f);
    std::fill(model.coef.at(320).begin(), model.coef.at(320).end(), 0.0f);
    std::fill(model.coef.at(321).begin(), model.coef.at(321).end(), 0.0f);
    // Row 1 (r = 1): block 2 addresses (map3(k), map10(map14(1))) = (3, 12) and (1, 12).
    model.coef.at(318).at(static_cast<std::size_t>(3 - 1 + N(4) * (12 - 1))) = 0.0f;  // A(3, 12, 1)
    model.coef.at(319).at(0) = 5.0f;                                                  // B(1, 1)
    model.coef.at(319).at(static_cast<std::size_t>(N(13))) = 0.25f;                  // B(1, 2)
    storeAll();
    const auto rows = rowsOf(424, pass());
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(N(13)));
    const auto& row = rows[0];
    ASSERT_EQ(row.size(), static_cast<std::size_t>(N(4) * N(14)));
    EXPECT_EQ(row.back(), std::make_pair(5.0f, 3 + N(4) * 11));
    const auto merged = std::find_if(row.begin(), row.end(), [&](const auto& e) { return e.second == 1 + N(4) * 11; });
    ASSERT_NE(merged, row.end());
    EXPECT_EQ(merged->first, 1.25f);
    EXPECT_LT(merged - row.begin(), static_cast<std::ptrdiff_t>(row.size()) - 1);
}

// Empty sets: no rows where the row sets are empty; empty block loops leave the rows'
// other blocks; set 1 empty still gives rows.
TEST_F(Submatrices, EmptySetsGiveNoRowsOrLeaveOnlyTheOtherBlocks)
{
    // (Sets that are the big set of a map in use cannot be empty while the map is not.)
    for (int32_t set : {1, 5, 6, 7, 8}) {
        SCOPED_TRACE("set " + std::to_string(set));
        resize(set, 0);
        for (const subref::Member& m : subref::members()) {
            if (set == 1 && (m.statement == 499 || m.statement == 515)) continue;  // map15 into set 1
            SCOPED_TRACE(m.statement);
            const auto got = rowsOf(m.statement, pass());
            EXPECT_TRUE(sameRows(got, expected(m.statement, false, false)));
            const bool noRows = std::count(m.rowSets.begin(), m.rowSets.end(), set) > 0;
            if (noRows) {
                EXPECT_TRUE(got.empty());
            }
        }
        sized_ = false;
        model = subref::Model();
        arrays.clear();
        build();
    }
}

// The frame's steps for all 62: 'n' returns after the check before (nothing recorded),
// "N" computes; a false equations flag hands over nothing; the log line names the
// variable and the count line follows the rows.
TEST_F(Submatrices, TheFrameSkipsLogsAndCountsForEveryMember)
{
    for (const subref::Member& m : subref::members()) {
        SCOPED_TRACE(m.statement);
        Status s;
        run.calls.clear();
        call(m.statement, pass(), s, "n");
        EXPECT_TRUE(run.calls.empty());
        call(m.statement, pass(false, false, false), s);
        EXPECT_TRUE(run.calls.empty());
        call(m.statement, pass(false, false, true, 1), s, "N");
        ASSERT_FALSE(s.failed()) << s.str();
        ASSERT_GE(run.calls.size(), 2u);
        EXPECT_EQ(run.calls.front().text, "    Submatrix for variable '" + m.variable + "'");
        int32_t total = 0;
        for (const auto& row : run.rows()) total += static_cast<int32_t>(row.size());
        EXPECT_EQ(run.calls.back().kind, "count");
        EXPECT_EQ(run.calls.back().text, std::to_string(total));
        EXPECT_EQ(static_cast<int32_t>(run.rows().size()), [&] {
            int32_t n = 1;
            for (int32_t set : m.rowSets) n *= N(set);
            return n;
        }());
        run.calls.clear();
        call(m.statement, pass(false, true, true, 1), s);
        EXPECT_EQ(run.calls.back().text.find('/') != std::string::npos, true);
    }
}

// A problem pending before a member is reported with the member's texts and trace line,
// even when its letter is 'n'; nothing is handed over.
TEST_F(Submatrices, APendingArithmeticProblemIsReportedWithTheMembersTexts)
{
    for (const subref::Member& m : subref::members()) {
        SCOPED_TRACE(m.statement);
        std::feraiseexcept(FE_OVERFLOW);
        Status s;
        run.calls.clear();
        call(m.statement, pass(), s, "n");
        EXPECT_TRUE(s.failed());
        EXPECT_TRUE(run.calls.empty());
        const std::string text = output();
        const std::string trace = "(ERROR RETURN FROM ROUTINE: S00" + std::to_string(m.statement) + ")";
        const std::size_t at = text.rfind(trace);
        ASSERT_NE(at, std::string::npos) << text;
        const std::size_t before = text.rfind(" before calculating submatrix for variable \"" + m.variable + "\"", at);
        ASSERT_NE(before, std::string::npos);
        EXPECT_NE(text.find(" in equation \"" + m.equation + "\"", before), std::string::npos);
    }
}

// An 'E' from the row store ends the call after that row, with the member's trace line;
// a "W-" status stops nothing.
TEST_F(Submatrices, AFailedRowEndsTheCallAndAWarningDoesNot)
{
    Status s;
    run.inject("yqanz2", 2, "E-Write error");
    call(419, pass(), s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(run.count("yqanz2"), 2);
    EXPECT_EQ(run.count("count"), 0);

    run = eqfixture::RecordingEquations();
    run.inject("yqanz2", 1, "W-Something to say");
    Status w;
    call(419, pass(), w);
    EXPECT_EQ(run.count("yqanz2"), N(13));
}

// A member with a guarded division: every row is handed over with 1.0 in place of the
// quotient, then "E-Division by zero" and no count line.
TEST_F(Submatrices, AGuardedDivisionReportsAfterEveryRow)
{
    using namespace generated;
    using namespace generated::equations;
    const auto guarded = [&](const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes) {
        runSubmatrix<13>(p, smnd, args, {"S09999", 81, 49, "taxrev5", "E_taxrev5", 1, false}, errmes, [&](Binder& b) {
            const Coef<13> X = b.coef<13>(1);
            const Var<13> v{p.tables};
            return [=](RowEntries& e, Pos<13> r) {
                e.block(1);
                e.put(guardedQuotient(1.0f, X(r), e.IER), v(r));
            };
        });
    };
    set(91, 0, 0.0f);
    set(91, 1, 4.0f);
    std::vector<stores::StoreArray<float>*> a{&arrays[91]};
    const FormulaArgs args{std::span<stores::StoreArray<float>* const>(a.data(), a.size())};
    Status s;
    guarded(pass(false, false, true, 1), "y", args, s);
    EXPECT_EQ(s.str().substr(0, 18), "E-Division by zero");
    const auto rows = run.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].front().first, 1.0f);
    EXPECT_EQ(rows[1].front().first, 0.25f);
    EXPECT_EQ(run.count("count"), 0);
}

// Twins: the same procedure for two variables, or the same one with other arguments.
TEST_F(Submatrices, TwinsGiveTheSameEntries)
{
    const auto same = [&](int32_t a, int32_t b) {
        SCOPED_TRACE(std::to_string(a) + " = " + std::to_string(b));
        EXPECT_TRUE(sameRows(rowsOf(a, pass()), rowsOf(b, pass())));
    };
    same(425, 426);
    same(433, 434);
    same(442, 443);
    // With the arguments of the one given to the other.
    const auto bind = [&](int32_t from, int32_t to) {
        const auto& f = subref::member(from).arguments;
        const auto& t = subref::member(to).arguments;
        for (std::size_t k = 0; k < f.size(); ++k) {
            model.coef[t[k]] = model.coef.at(f[k]);
        }
        storeAll();
    };
    const std::vector<std::pair<int32_t, int32_t>> bound = {{424, 432}, {505, 506}, {521, 522}, {509, 510}, {513, 514}};
    for (auto [a, b] : bound) {
        bind(a, b);
        same(a, b);
    }
}

// The margins twin with its further blocks zero equals the no-margins twin when set 6 and
// subset 4 are bound to set 5 and subset 3.
TEST_F(Submatrices, TheMarginsTwinsWithoutTheirFurtherBlocksAreTheNoMarginsOnes)
{
    model.size[6] = N(5);
    model.maps[4] = model.maps.at(3);
    model.coef.clear();
    arrays.clear();
    build();
    for (int32_t c : {462, 468, 476, 477}) {
        std::fill(model.coef.at(c).begin(), model.coef.at(c).end(), 0.0f);
    }
    storeAll();
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(499 + k);
        EXPECT_TRUE(sameRows(rowsOf(499 + k, pass()), rowsOf(515 + k, pass())));
    }
}

// amarg_i's blocks add up the parts a1marg_ij, a2marg_ij and a3marg_i compute, to
// rounding, when the copied coefficients are the sums of theirs; with set 1 empty its
// blocks 1 to 6 are those of a3marg_i.
TEST_F(Submatrices, TheSummedMarginTermsAreTheSumOfTheirParts)
{
    const auto sumInto = [&](int32_t to, std::initializer_list<int32_t> from) {
        std::vector<float>& t = model.coef.at(to);
        for (std::size_t k = 0; k < t.size(); ++k) {
            double x = 0.0;
            for (int32_t f : from) x += model.coef.at(f).at(k);
            t[k] = static_cast<float>(x);
        }
    };
    sumInto(483, {466, 472, 481});
    sumInto(489, {467, 473, 482});
    storeAll();
    const auto dense = [&](int32_t statement) {
        const int32_t n = ncp(subref::member(statement).V);
        std::vector<std::vector<double>> out;
        for (const auto& row : rowsOf(statement, pass(true))) {
            std::vector<double> d(static_cast<std::size_t>(n), 0.0);
            for (const auto& e : row) d[static_cast<std::size_t>(e.second - 1)] += e.first;
            out.push_back(d);
        }
        return out;
    };
    const auto check = [&](int32_t whole, std::initializer_list<int32_t> parts) {
        SCOPED_TRACE(whole);
        const auto w = dense(whole);
        std::vector<std::vector<std::vector<double>>> p;
        for (int32_t s : parts) p.push_back(dense(s));
        for (std::size_t r = 0; r < w.size(); ++r) {
            for (std::size_t c = 0; c < w[r].size(); ++c) {
                double sum = 0.0, scale = 1.0;
                for (const auto& q : p) {
                    sum += q[r][c];
                    scale = std::max(scale, std::fabs(q[r][c]));
                }
                EXPECT_NEAR(w[r][c], sum, 1e-5 * scale) << "row " << r + 1 << " column " << c + 1;
            }
        }
    };
    check(511, {505, 506, 507});
    check(524, {521, 522, 523});
}

TEST_F(Submatrices, WithSetOneEmptyAmargIsA3margI)
{
    resize(1, 0);
    std::fill(model.coef.at(483).begin(), model.coef.at(483).end(), 0.0f);
    std::fill(model.coef.at(489).begin(), model.coef.at(489).end(), 0.0f);
    std::fill(model.coef.at(481).begin(), model.coef.at(481).end(), 0.0f);
    std::fill(model.coef.at(482).begin(), model.coef.at(482).end(), 0.0f);
    storeAll();
    EXPECT_TRUE(sameRows(rowsOf(511, pass()), rowsOf(507, pass())));
    EXPECT_TRUE(sameRows(rowsOf(524, pass()), rowsOf(523, pass())));
}

// Arguments outside their arrays or maps outside their big sets are refused before any
// row, with the member's trace.
TEST_F(Submatrices, BadArgumentsAreRefusedBeforeAnyRow)
{
    Status s;
    stores::StoreArray<float> small;
    small.allocate({1, 1, 1, 1, 1, 1, 1}, 0.0f);
    std::vector<stores::StoreArray<float>*> a{&small, &arrays[130]};
    const generated::FormulaArgs args{std::span<stores::StoreArray<float>* const>(a.data(), 2)};
    generated::equations::s00398(pass(), "y", args, s);
    EXPECT_TRUE(s.failed());
    EXPECT_TRUE(run.calls.empty());

    ssmp(ssmpst(10)) = 35;  // element 1 of set 15 beyond set 14
    Status m;
    call(424, pass(), m);
    EXPECT_TRUE(m.failed());
    EXPECT_TRUE(run.calls.empty());
}

}  // namespace

}  // namespace submatrix_test
