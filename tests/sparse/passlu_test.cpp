// The LU solution of a pass on a model-like store: the LHS matrix and right-hand sides
// formed from the column-sorted store, scaled or not, factorised by SP48 (plain or
// transposed) or SP28, every column solved with refinement and compared with UMFPACK in
// double precision on the same matrix; the residual test of every equation; the
// refinement's stopping rules; the scaling step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/message_fixture.h"
#include "passfixture.h"
#include "sparse/passlu.h"
#include "sparse/scaling.h"
#include "sparse/sp28.h"
#include "sparse/sp48.h"
#include "sparse/sparse_reference.h"
#include "tables/modeltables.h"
#include "harray/harray.h"
#include "foundation/units.h"
#include "fileio/unitio.h"

namespace passlu_test {

namespace {

// One equation block "E_pass" over a set of n elements with unknown names: row i is named
// "E_pass(i)".
void equationTables(ModelTables& tables, int32_t n)
{
    Status s;
    // These calls size the arrays whose first elements are written below, so they must come first.
    // One equation block and one set are enough to name all the rows.
    zvinc1::alleq(tables, 1, s);
    zvinc1::alleqs(tables.description.zvinc1, 1, s);
    zvinc5::allst(tables, "p", 1, s);
    zvinc3::allel(tables.pass.layout.zvinc3, "p", 1, s);
    Zvinc1Description& equations = tables.description.zvinc1;
    equations.NUMEQ = 1;
    equations.eqnam(1) = "E_pass";
    equations.eqstat(1) = "c";
    equations.eqnind(1) = 1;
    equations.eqstnp(1) = 1;
    equations.eqstn(1) = 1;
    Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    sets.NUMST = 1;
    // The size of the set stretches the single block over n rows, so it must be the order of the
    // matrix. With n = 13, row 5 is then reported as E_pass(5).
    sets.ssz(1) = n;
    sets.stelst(1) = "u";
    sets.elad(1) = 0;
    // ASSERT_TRUE needs a function returning void, so the tables are filled through a reference
    // instead of being returned. A failure here ends this helper and marks the running test as
    // failed, but the caller carries on.
    ASSERT_TRUE(s.ok()) << s.str();
}

// The rows named from the tables equationTables fills.
LineNaming tableNaming(const ModelTables& tables)
{
    // The naming holds addresses inside the caller's tables. The tables must therefore stay alive
    // and in place for as long as the naming, or settings built from it, are in use.
    LineNaming naming;
    naming.equations = &tables.description.zvinc1;
    naming.layout = &tables.pass.layout;
    return naming;
}

// The vectors of one solve, n each, and the switches.
struct Work {
    // Every vector starts at zero, so with debg untouched no debug option is on. The lengths fixed
    // here are what view() passes on, so a test that replaces rhs has to give it n values again.
    explicit Work(int32_t n)
        : rhs(n), itrefy(n), itrefr(n), itrfar(n), simrw(4 * n + 8), itrfdr(n), iww(n), debg(200, 0)
    {
    }
    std::vector<float> rhs, itrefy, itrefr, itrfar, simrw;
    std::vector<double> itrfdr;
    std::vector<int32_t> iww, debg;
    SolveWork view()
    {
        // The views carry the data pointers of this object's vectors, so what a solver writes can
        // be read from Work afterwards. Resizing a vector makes views taken earlier invalid.
        auto f = [](std::vector<float>& v) { return vecView(v.data(), static_cast<int64_t>(v.size())); };
        return {f(rhs), f(itrefy), f(itrefr), f(itrfar), f(simrw),
                vecView(itrfdr.data(), static_cast<int64_t>(itrfdr.size())),
                vecView(iww.data(), static_cast<int64_t>(iww.size()))};
    }
    SolveSettings settings(const ModelTables& tables, bool refine = true)
    {
        // The values are positional and must follow the member order of SolveSettings. The row
        // names go in as pointers into tables, which have to outlive the settings.
        return {false, refine, true, vecView(debg.data(), static_cast<int64_t>(debg.size())), tableNaming(tables)};
    }
    // These are three of the same vectors a solve uses. A test can read itrfdr after sgrsid has
    // run, and a residual test overwrites what a solve left in them.
    ResidualWork residual() { return {view().itrfdr, view().itrfar, view().simrw}; }
};

// GoogleTest builds a new fixture object for each test, so the records and tables start fresh
// there. Cases looped over inside one test share them, and must reset counters or make their own
// tables in between.
class PassLu : public MessageTest {
protected:
    SparseRecords records;
    ModelTables modelTables;
};

// With sp48 false the SP28 routines do the work. The number of subtotals, S, counts the right-hand
// sides solved beside the cumulative one, so 2 gives three columns.
struct PassCase {
    std::string name;
    bool sp48, scaled, transpose, refine;
    int32_t subtotals;
};

// Takes a pass from the store to the solution: right-hand sides from the full matrix, reduction to
// the LHS matrix, optional transposing and scaling, factorising, solving. The order matters
// because most of these steps change the same arrays in place. The reference solution starts again
// from the fixture's own entries and so does not depend on them.
TEST_F(PassLu, EveryColumnAgreesWithAnIndependentSolve)
{
    // The names tell only part of a case: "sp48 no refinement" is also scaled, transposed and
    // given one subtotal, and "sp28 no refinement" is scaled with one subtotal. Transposing is
    // tried with SP48 alone.
    const std::vector<PassCase> cases = {
        {"sp48", true, false, false, true, 0},        {"sp48 scaled", true, true, false, true, 0},
        {"sp48 transposed", true, false, true, true, 0}, {"sp48 subtotals", true, false, false, true, 2},
        {"sp48 no refinement", true, true, true, false, 1}, {"sp28", false, false, false, true, 0},
        {"sp28 no refinement", false, true, false, false, 1},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        PassFixture p(7);
        const int32_t n = p.n, ne = p.full.entries();
        // The factors are built in the arrays that hold the entries, so the length leaves room for
        // fill. For example, 40 entries with n = 10 give 240 + 120 + 50 = 410 places.
        const int32_t la = 6 * ne + 12 * n + 50;
        p.loadStore(la);
        ModelTables tables;  // tables are allocated once: each case has its own
        equationTables(tables, n);
        const int32_t S = c.subtotals;
        // Column 1 holds the cumulative solution and columns 2 to S + 1 the subtotals.
        Array<float, 2> cumcol;
        Array<float, 3> mstsol;
        cumcol.allocate({n, S + 1});
        mstsol.allocate({n, S + 1, 1});
        // Subtotal k sums the shocked columns whose position is divisible by k + 1.
        const int32_t nexo = static_cast<int32_t>(p.exogenousColumns.size());
        std::vector<std::vector<bool>> picked(static_cast<size_t>(S) + 1, std::vector<bool>(nexo, false));
        // The flags of all right-hand sides stand one after another, ncol for each. With ncol =
        // 20, full column 7 of subtotal 1 is element 1 * 20 + 7 = 27.
        TextArray shenv(1, p.ncol * (S + 1));
        // Here e is a 0-based position among the exogenous columns, not a column number. With S =
        // 2, position 6 enters all three right-hand sides, position 4 the cumulative one and
        // subtotal 1, and position 5 the cumulative one alone. The same choice goes to shenv for
        // the code under test and to picked for the reference.
        for (int32_t e = 0; e < nexo; ++e)
            for (int32_t k = 0; k <= S; ++k)
                if (k == 0 || e % (k + 1) == 0) {
                    picked[static_cast<size_t>(k)][static_cast<size_t>(e)] = true;
                    shenv(k * p.ncol + p.exogenousColumns[static_cast<size_t>(e)]) = "s";
                }
        FullMatrix full = p.fullMatrix();
        // Two routes lead to a right-hand side: sgcirh sums by the closure's shocked counts and
        // list, yqstrh by the flags in shenv. Without subtotals the first is tested; with them the
        // second also forms the cumulative column, as k = 1.
        if (S == 0) {
            sgcirh(6, p.view(p.components), n, p.view(p.shockedCounts), p.view(p.shockedList), p.view(p.shocks), full,
                   vecView(&cumcol(1, 1), n), errmes);
        } else {
            for (int32_t k = 1; k <= S + 1; ++k)
                yqstrh(p.view(p.shocks), n, full, shenv, p.ncol, k, 1, cumcol, mstsol, errmes);
        }
        LineNaming naming;
        int32_t lhsnz = 0;
        // Leaves the endogenous entries, renumbered, in the first lhsnz places of the arrays that
        // held the full matrix, so the right-hand sides had to be formed before this call.
        sgflhm("yq", 6, p.view(p.components), p.view(p.endoCounts), p.view(p.endoList), p.view(p.a), p.view(p.irn),
               p.view(p.icn), p.view(p.colptr), p.view(p.rowptr), n, lhsnz, false, 0, false, naming, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        ASSERT_EQ(lhsnz, p.lhs().entries());
        // Exchanging row and column numbers turns the stored matrix into its transpose without
        // moving a value. From here on yqsim2, f.transpose and f.kept must all be told, or rows
        // and columns would be confused.
        if (c.transpose) std::swap(p.irn, p.icn);
        std::vector<float> rscal(n, 1.0f), cscal(n, 1.0f), scaleWork(5 * n);
        Work w(n);
        // Scaling changes the values in place, so it has to precede both the copies kept for SP28
        // and the factorising. The system becomes R A C y = R b: each right-hand side is
        // multiplied by the row factors here, while the column factors are handed to yqs1c, whose
        // result is compared in the original units.
        if (c.scaled) {
            yqsim2(records, n, lhsnz, p.view(p.a), p.view(p.irn), p.view(p.icn), c.transpose, p.view(rscal), p.view(cscal),
                   p.view(scaleWork), 1, 1, 1, vecView(w.debg.data(), 200), errmes);
            ASSERT_TRUE(errmes.ok()) << errmes.str();
            for (int32_t k = 1; k <= S + 1; ++k)
                for (int32_t i = 1; i <= n; ++i) cumcol(i, k) *= rscal[static_cast<size_t>(i - 1)];
        }
        PassFactors f;
        f.sp48 = c.sp48;
        f.transpose = c.transpose;
        std::vector<float> cntl(kSp48CntlSize), error(3);
        std::vector<int32_t> icntl(kSp48IcntlSize), info(kSp48InfoSize), keep(10 * n + 7);
        // SP28 factorises over its input, and refinement and the residual test need the matrix
        // itself, so its entries are copied while they are still intact.
        std::vector<float> keptValues(p.a.begin(), p.a.begin() + lhsnz);
        std::vector<int32_t> keptRows(p.irn.begin(), p.irn.begin() + lhsnz), keptCols(p.icn.begin(), p.icn.begin() + lhsnz);
        std::vector<int32_t> sp28rows(2 * la);
        if (c.sp48) {
            sp48i(cntl.data(), icntl.data());
            std::vector<int32_t> iw(9 * n + 1);
            float rinfo = 0;
            // The analysis chooses the pivots and records them in keep; sp48b then factorises with
            // them. Both calls must see the same arrays, length la and keep.
            sp48a(records, n, n, lhsnz, 1, la, p.a.data(), p.irn.data(), p.icn.data(), keep.data(), cntl.data(),
                  icntl.data(), iw.data(), info.data(), &rinfo);
            ASSERT_EQ(info[0], 0);
            std::vector<float> fw(n);
            sp48b(records, n, n, lhsnz, 1, la, p.a.data(), p.irn.data(), p.icn.data(), keep.data(), cntl.data(),
                  icntl.data(), fw.data(), iw.data(), info.data(), &rinfo);
            ASSERT_EQ(info[0], 0);
            f.values = p.view(p.a);
            f.rows = p.view(p.irn);
            f.la = la;
            f.keep = p.view(keep);
            f.cntl = cntl.data();
            f.icntl = icntl.data();
            f.info = info.data();
            f.error = error.data();
            // An SP48 pass needs no separate copies: the first lhsnz places of the factorised
            // arrays, read together with keep, still describe the matrix.
            f.kept = {true, c.transpose, 1, 1, lhsnz, p.view(p.a), p.view(p.irn), p.view(p.icn), p.view(keep)};
        } else {
            // These calls prepare the SP28 records before the factorising. They are repeated for
            // every SP28 case because records lives on through the whole loop.
            bdsp28(records);
            bdsp30(records);
            bdsc19(records);
            bdsc23(records);
            std::copy(p.irn.begin(), p.irn.begin() + lhsnz, sp28rows.begin());
            std::vector<int32_t> iw(8 * n);
            std::vector<float> sw(n);
            int32_t iflag = 0;
            sp28ax(records, n, lhsnz, p.a.data(), la, sp28rows.data(), 2 * la, p.icn.data(), 0.1f, keep.data(),
                   iw.data(), sw.data(), iflag, errmes);
            ASSERT_EQ(iflag, 0);
            // The factorising leaves ISTART at 1 and yqs1c is entered with it so. The tests that
            // call m4828i directly set it to 0 first.
            ASSERT_EQ(records.sp28h.ISTART, 1);
            f.values = p.view(p.a);
            f.columns = p.view(p.icn);
            f.la = la;
            f.keep = p.view(keep);
            f.kept = {false, false, 1, 1, lhsnz, p.view(keptValues), p.view(keptRows), p.view(keptCols), {}};
        }
        w.debg[9] = c.scaled ? 1 : 0;  // DEBG(10): statistics, and the test of the unscaled system
        // The terminal text accumulates over the cases, so the checks below look only at what was
        // written after this mark. The warning count is reset for the same reason.
        const size_t mark = terminal.text().size();
        records.sgwens.reset();
        SolveSettings settings = w.settings(tables, c.refine);
        // The CPU time lines looked for below depend on this switch.
        settings.cpu = true;
        // On entry cumcol holds the right-hand sides, already multiplied by the row factors if the
        // case is scaled; on return it holds the solutions in their place.
        yqs1c(records, n, cumcol, S, f, c.scaled, p.view(rscal), p.view(cscal), w.view(), settings, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str();
        // Every equation passes the residual test, in the scaled and in the unscaled system.
        EXPECT_EQ(records.sgwens.count, 0) << terminalSince(mark);
        const std::string said = terminalSince(mark);
        EXPECT_EQ(said.find("[Above relates to scaled problem, below to original.]") != std::string::npos, c.scaled);
        // One column reports its solve and its check; several columns one line for all.
        EXPECT_EQ(said.find("[CPU time for SP48C/SP28I is") != std::string::npos, S == 0);
        EXPECT_EQ(said.find("[CPU time for solution accuracy check is") != std::string::npos, S == 0);
        EXPECT_EQ(said.find("[CPU time for solving all RH sides is") != std::string::npos, S > 0);

        // The reference matrix comes from the fixture's entries, since p.a, p.irn and p.icn now
        // hold factors.
        const CscMatrix A = toCsc(p.lhs());
        UmfpackSolver umf(A);
        ASSERT_TRUE(umf.analyse() && umf.factorize());
        const double condition = normInf(A) * umf.inverseNormInf();
        for (int32_t k = 1; k <= S + 1; ++k) {
            std::vector<double> b = p.shockSide(picked[static_cast<size_t>(k - 1)]);
            // The shocked columns stand on the same side of the equations as the endogenous ones,
            // so the solution satisfies A x = -b, and the reference needs the sign changed.
            for (double& v : b) v = -v;
            const std::vector<double> ref = umf.solve(b);
            std::vector<double> x(static_cast<size_t>(n));
            for (int32_t i = 1; i <= n; ++i) x[static_cast<size_t>(i - 1)] = cumcol(i, k);
            const double be = backwardError(A, x, b);
            EXPECT_LT(be, 1e-5) << "column " << k;
            // The error of a solution is bounded by about the condition number times its backward
            // error; the 10 is slack. The floor of 1e-7, near single precision rounding, keeps the
            // limit from vanishing when the backward error happens to be tiny: with condition 100
            // and be = 1e-8 the limit is 10 * 100 * 1e-7 = 1e-4.
            EXPECT_LE(relativeError(x, ref), 10 * condition * std::max(be, 1e-7)) << "column " << k;
        }
    }
}

// The kept entries of the n by n identity, as an SP28 pass keeps them.
struct Identity {
    explicit Identity(int32_t n) : values(n, 1.0f)
    {
        for (int32_t i = 1; i <= n; ++i) rows.push_back(i), cols.push_back(i);
    }
    KeptMatrix kept()
    {
        // The result views this object's vectors, so the Identity must outlive every use of it.
        const int32_t n = static_cast<int32_t>(values.size());
        return {false, false, 1, 1, n, vecView(values.data(), n), vecView(rows.data(), n), vecView(cols.data(), n), {}};
    }
    std::vector<float> values;
    std::vector<int32_t> rows, cols;
};

// A diagonal system with one equation per case: a = 1, solution x, right-hand side b.
struct ResidualCase {
    float b, x;
    bool warned;
};

TEST_F(PassLu, ResidualTestUsesTheThreeBandsAndSkipsUntestedEquations)
{
    const std::vector<ResidualCase> cases = {
        {1.0f, 0.95f, true},         {1.0f, 0.97f, false},        // D >= 1: 2 percent
        {0.1f, 0.08f, true},         {0.1f, 0.085f, false},       // 0.01 <= D < 1: 10 percent
        {0.001f, 0.0006f, true},     {0.001f, 0.0007f, false},    // 0.00001 <= D < 0.01: 20 percent
        {0.000001f, 0.0000001f, false},                           // D below 0.00001: never
        {0.0f, -3.0f, false},                                     // b = 0, XM = 0: not tested
        {0.0f, 3.0f, true},                                       // b = 0, XM > 0.00001: tested
    };
    const int32_t n = static_cast<int32_t>(cases.size());
    equationTables(modelTables, n);
    const LineNaming naming = tableNaming(modelTables);
    std::vector<float> b, x, r(n);
    for (const ResidualCase& c : cases) {
        b.push_back(c.b);
        x.push_back(c.x);
    }
    auto v = [](auto& vec) { return vecView(vec.data(), static_cast<int64_t>(vec.size())); };
    Identity identity(n);
    const KeptMatrix m = identity.kept();
    Work w(n);
    // This count of warnings is kept outside records and may already be above zero, so the test
    // compares the difference over the call.
    int32_t before = 0;
    zkwrn("hm", before);
    sgrsid(records.sgwens, naming, n, 1, "Cumulative solution", m, v(b), v(x), v(r), w.residual(), 0, errmes);
    // The expected text is 47 characters long; whatever follows it in the status is left
    // uncompared.
    EXPECT_EQ(errmes.str().substr(0, 47), "W-One equation is not satisfied very accurately");
    const std::string text = terminal.text();
    int32_t expected = 0;
    for (int32_t i = 1; i <= n; ++i) {
        // The closing bracket is part of the search text, so the number has to match in full.
        const bool warned = text.find("Equation E_pass(" + std::to_string(i) + ") is not") != std::string::npos;
        EXPECT_EQ(warned, cases[static_cast<size_t>(i - 1)].warned) << "equation " << i;
        expected += cases[static_cast<size_t>(i - 1)].warned ? 1 : 0;
        EXPECT_FLOAT_EQ(r[static_cast<size_t>(i - 1)], b[static_cast<size_t>(i - 1)] - x[static_cast<size_t>(i - 1)]);
    }
    EXPECT_EQ(records.sgwens.count, expected);
    int32_t after = 0;
    zkwrn("hm", after);
    EXPECT_EQ(after - before, expected);
    EXPECT_NE(text.find("Cumulative solution"), std::string::npos);
    EXPECT_NE(text.find("means that the LHS matrix may not be really invertible."), std::string::npos);
}

// Each of the 13 rows has b = 1 and x = 0.5, so all of them fail. Two counts must be kept apart:
// sgwens counts all 13 failures, while the general warning count rises by the 10 that are printed.
TEST_F(PassLu, ResidualWarningsStopAtTenPerColumnButAllAreCounted)
{
    const int32_t n = 13;
    equationTables(modelTables, n);
    const LineNaming naming = tableNaming(modelTables);
    std::vector<float> b(n, 1.0f), x(n, 0.5f), r(n);
    auto v = [](auto& vec) { return vecView(vec.data(), static_cast<int64_t>(vec.size())); };
    Identity identity(n);
    const KeptMatrix m = identity.kept();
    Work w(n);
    int32_t before = 0;
    zkwrn("hm", before);
    sgrsid(records.sgwens, naming, n, 1, "Subtotal number 2", m, v(b), v(x), v(r), w.residual(), 1, errmes);
    const std::string text = terminal.text();
    size_t warnings = 0;
    for (size_t at = text.find("WARNING. Equation"); at != std::string::npos; at = text.find("WARNING. Equation", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 10u);
    EXPECT_NE(text.find("Another 3 such warnings for this RHS have been suppressed"), std::string::npos);
    // Equal first and last positions mean that the column's title is not repeated with every
    // warning.
    EXPECT_EQ(text.find("Subtotal number 2"), text.rfind("Subtotal number 2"));
    EXPECT_EQ(records.sgwens.count, 13);
    int32_t after = 0;
    zkwrn("hm", after);
    EXPECT_EQ(after - before, 10);
    EXPECT_NE(text.find("Number of residual ratios is 13."), std::string::npos);

    // With no tested equation the statistics count no ratio and give no average ratio.
    std::vector<float> zeros(n, 0.0f), negative(n, -1.0f);
    const size_t before0 = terminal.text().size();
    // With b = 0 and x = -1 the one term of each row is negative, which leaves XM at 0. No row is
    // tested, although every residual is 1.
    sgrsid(records.sgwens, naming, n, 1, "Subtotal number 3", m, v(zeros), v(negative), v(r), w.residual(), 1, errmes);
    const std::string none = terminalSince(before0);
    EXPECT_NE(none.find("Number of residual ratios is 0."), std::string::npos) << none;
    EXPECT_EQ(none.find("Average residual ratio"), std::string::npos);
    EXPECT_EQ(none.find("Subtotal number 3"), std::string::npos) << "no equation failed";

    // Without the report nothing is written whatever the residuals; the residuals and
    // their sums are still formed.
    const size_t mark = terminal.text().size();
    // The value 9 cannot come from these data, so finding 0.5 afterwards proves that the call
    // wrote both vectors.
    std::fill(r.begin(), r.end(), 9.0f);
    std::fill(w.itrfdr.begin(), w.itrfdr.end(), 9.0);
    sgrsid(records.sgwens, naming, n, 0, "Subtotal number 2", m, v(b), v(x), v(r), w.residual(), 1, errmes);
    EXPECT_EQ(terminalSince(mark), "");
    EXPECT_EQ(records.sgwens.count, 13);
    EXPECT_EQ(r, std::vector<float>(n, 0.5f));
    EXPECT_EQ(w.itrfdr, std::vector<double>(n, 0.5));
}

// The refinement's stopping rules on an SP28 pass whose factors are chosen to show them:
// factors of A solve exactly (MAXRES = 0 stops at once); factors of -A make every
// correction worse, so NBAD reaches 2 at the second step and the first solve is kept.
TEST_F(PassLu, RefinementStopsOnExactResidualsAndOnTwoBadSigns)
{
    const int32_t n = 3;
    for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        std::vector<float> keptValues = {2.0f, 4.0f, 8.0f};
        std::vector<int32_t> rows = {1, 2, 3}, cols = {1, 2, 3};
        std::vector<float> a(40, 0.0f);
        std::vector<int32_t> icn(40), irn(40), keep(5 * n), iw(8 * n);
        std::vector<float> sw(n);
        for (int32_t i = 0; i < n; ++i) {
            // The factors belong to sign * A while keptValues stays A. For sign = -1 the first row
            // goes: first solve 2 / -2 = -1, residual 2 - 2 * (-1) = 4, correction 4 / -2 = -2,
            // which moves x to -3 and doubles the residual to 8. The signs are bad from the start,
            // and -1 has to be returned.
            a[static_cast<size_t>(i)] = sign * keptValues[static_cast<size_t>(i)];
            irn[static_cast<size_t>(i)] = icn[static_cast<size_t>(i)] = i + 1;
        }
        bdsp28(records);
        bdsp30(records);
        bdsc19(records);
        bdsc23(records);
        int32_t iflag = 0;
        sp28ax(records, n, n, a.data(), 40, irn.data(), 40, icn.data(), 0.1f, keep.data(), iw.data(), sw.data(),
               iflag, errmes);
        ASSERT_EQ(iflag, 0);
        records.sp28h.ISTART = 0;  // the first solve is made
        auto v = [](auto& vec) { return vecView(vec.data(), static_cast<int64_t>(vec.size())); };
        PassFactors f;
        f.sp48 = false;
        f.values = v(a);
        f.columns = v(icn);
        f.la = 40;
        f.keep = v(keep);
        f.kept = {false, false, 1, 1, n, v(keptValues), v(rows), v(cols), {}};
        Work w(n);
        w.rhs = {2.0f, 4.0f, 8.0f};
        // The solution starts as a copy of the right-hand side and is overwritten by the solve;
        // w.rhs keeps b, from which residuals are formed.
        std::vector<float> solution(w.rhs);
        // Called directly, m4828i solves A x = b without the change of sign seen with yqs1c, so
        // exact factors give +1.
        m4828i(records, n, f, v(solution), w.view(), "Cumulative solution", w.settings(modelTables), errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str();
        // NOITER is 0 both when the first residual is exact and when the corrections are thrown
        // away.
        EXPECT_EQ(records.sp28h.NOITER, 0);
        for (float s : solution) EXPECT_FLOAT_EQ(s, sign);
    }
}

// With debug option 42 every variable whose correction moves it by more than a fifth is
// flagged: 12 such variables give 10 warnings and the line for the other 2.
TEST_F(PassLu, IllConditioningWarningsStopAtTenPerColumn)
{
    const int32_t n = 12;
    Identity identity(n);
    std::vector<float> a(4 * n, 0.0f), sw(n);
    std::vector<int32_t> icn(4 * n), irn(4 * n), keep(5 * n), iw(8 * n);
    for (int32_t i = 0; i < n; ++i) {
        a[static_cast<size_t>(i)] = -1.0f;  // the factors of -A: every correction doubles the error
        irn[static_cast<size_t>(i)] = icn[static_cast<size_t>(i)] = i + 1;
    }
    bdsp28(records);
    bdsp30(records);
    bdsc19(records);
    bdsc23(records);
    int32_t iflag = 0;
    sp28ax(records, n, n, a.data(), 4 * n, irn.data(), 4 * n, icn.data(), 0.1f, keep.data(), iw.data(), sw.data(),
           iflag, errmes);
    ASSERT_EQ(iflag, 0);
    records.sp28h.ISTART = 0;
    auto v = [](auto& vec) { return vecView(vec.data(), static_cast<int64_t>(vec.size())); };
    PassFactors f;
    f.sp48 = false;
    f.values = v(a);
    f.columns = v(icn);
    f.la = 4 * n;
    f.keep = v(keep);
    f.kept = identity.kept();
    Work w(n);
    w.rhs.assign(n, 1.0f);
    w.debg[41] = 1;  // DEBG(42)
    std::vector<float> solution(w.rhs);
    int32_t before = 0;
    zkwrn("hm", before);
    m4828i(records, n, f, v(solution), w.view(), "Subtotal number 1", w.settings(modelTables), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "W-Possible ill-conditioned matrix");
    const std::string text = terminal.text();
    size_t warnings = 0;
    for (size_t at = text.find("Possible ill-conditioned LHS matrix."); at != std::string::npos;
         at = text.find("Possible ill-conditioned LHS matrix.", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 10u);
    // The first solve gives 1 / -1 = -1, the residual is 1 - (-1) = 2 and the correction 2 / -1 =
    // -2. That is twice the result, far above a fifth, so every one of the 12 variables is
    // flagged.
    EXPECT_NE(text.find("Endogenous variable 1 result is -1.0000000 and correction is -2.0000000."), std::string::npos)
        << text;
    EXPECT_NE(text.find("Another 2 possible ill-condition warnings"), std::string::npos);
    int32_t after = 0;
    zkwrn("hm", after);
    // The suppressed warnings are left out of the general count, as in the residual test.
    EXPECT_EQ(after - before, 10);
    for (float s : solution) EXPECT_FLOAT_EQ(s, -1.0f);  // the first solve is kept
}

TEST_F(PassLu, ScalingBringsEntriesTowardsOne)
{
    // The 1 by 1 entry e squared: r + c = -2, and the scaled entry is 1.
    {
        std::vector<float> a = {std::exp(2.0f)}, r(1), c(1), w(5);
        std::vector<int32_t> irn = {1}, icn = {1}, debg(200, 0);
        debg[72] = 1;  // DEBG(73): the single factor is both ends of its range
        auto v = [](auto& vec) { return vecView(vec.data(), static_cast<int64_t>(vec.size())); };
        yqsim2(records, 1, 1, v(a), v(irn), v(icn), false, v(r), v(c), v(w), 1, 1, 1, v(debg), errmes);
        ASSERT_TRUE(errmes.ok());
        // Any split with r + c = -2 would bring the entry to 1. The expected one leaves the row
        // factor at exp(0) = 1 and gives the column exp(-2) = 0.1353.
        EXPECT_NEAR(std::log(r[0]), 0.0f, 1e-5f);
        EXPECT_NEAR(std::log(c[0]), -2.0f, 1e-5f);
        EXPECT_NEAR(a[0], 1.0f, 1e-5f);
        EXPECT_NE(terminal.text().find("(row 1) to 1.0000000 (row 1).]"), std::string::npos) << terminal.text();
        EXPECT_NE(terminal.text().find("(col 1) to 0.13533528 (col 1).]"), std::string::npos);
    }
    // A badly scaled matrix: the least-squares objective is not above the unscaled one,
    // and the range report names the lowest index of ties.
    const NamedMatrix bad = badlyScaled("bad", randomSparse(30, 3, 11), 5);
    const CoordMatrix m = roundedToFloat(bad.matrix);
    std::vector<float> a, r(30), c(30), w(150);
    std::vector<int32_t> irn(m.irn), icn(m.jcn), debg(200, 0);
    for (double x : m.val) a.push_back(static_cast<float>(x));
    // The sum of squared logarithms is zero when every entry has size one; entries of 100 and 0.01
    // add 21.2 each. Zero entries are skipped because their logarithm is infinite. The vector is
    // captured by reference, so the second call measures the scaled values.
    auto objective = [&]() {
        double s = 0;
        for (float x : a)
            if (x != 0.0f) s += std::log(std::fabs(x)) * std::log(std::fabs(x));
        return s;
    };
    const double before = objective();
    debg[72] = 1;  // DEBG(73): report the ranges
    auto v = [](auto& vec) { return vecView(vec.data(), static_cast<int64_t>(vec.size())); };
    yqsim2(records, 30, m.entries(), v(a), v(irn), v(icn), false, v(r), v(c), v(w), 1, 1, 1, v(debg), errmes);
    ASSERT_TRUE(errmes.ok());
    // Factors of 1 everywhere would reproduce the old objective, so the least-squares minimum
    // cannot lie above it.
    EXPECT_LE(objective(), before);
    EXPECT_NE(terminal.text().find("Equation row scalings vary from"), std::string::npos);
    EXPECT_NE(terminal.text().find("Equation column scalings vary from"), std::string::npos);
}

TEST_F(PassLu, ScalingRefusesAMatrixWithoutEntries)
{
    std::vector<float> a(1), r(1), c(1), w(5);
    std::vector<int32_t> irn(1), icn(1), debg(200, 0);
    auto v = [](auto& vec) { return vecView(vec.data(), static_cast<int64_t>(vec.size())); };
    // The entry count is 0 although the arrays have one element, so it is the count that must be
    // refused.
    yqsim2(records, 1, 0, v(a), v(irn), v(icn), false, v(r), v(c), v(w), 1, 1, 1, v(debg), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Error scaling LHS");
}

}  // namespace

namespace {

// Adds the shock work file to the pass fixture, because yqsim1 reads the total shocks from a unit
// instead of taking them as an argument.
class PassRhs : public PassLu {
protected:
    // A shock work file holding the totals after "SHOC"; its unit.
    int32_t shockWorkFile(const std::vector<float>& totals)
    {
        const int32_t unit = openUnformattedFile(dir.file("run.swk"));
        unitio::writeRecord(unit, "SHOC", 4);
        // The copy is needed because a view takes a pointer to values that may be changed, and
        // totals is const.
        std::vector<float> v = totals;
        wr1r1b(unit, static_cast<int32_t>(v.size()), vecView(v.data(), static_cast<int64_t>(v.size())), 1,
               static_cast<int32_t>(v.size()), 8000, "    ", errmes);
        // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value.
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        return unit;
    }
};

TEST_F(PassRhs, FormsTheColumnsOfThisSolutionAndTheFirstPassesOfTheOthers)
{
    PassFixture p(3);
    p.loadStore(p.full.entries() + 1);
    const int32_t n = p.n, nexo = static_cast<int32_t>(p.exogenousColumns.size());
    const std::vector<float> totals = p.shocks;
    const int32_t unit = shockWorkFile(totals);
    TextArray types(1, 6), names(15, 6);
    for (int v = 1; v <= 6; ++v) {
        // One variable has type "p" and the other five "c", so both types are handed to the code
        // that turns totals into shares.
        types(v) = TextView(v == 3 ? "p" : "c");
        names(v) = TextView("v" + std::to_string(v));
    }
    std::vector<int32_t> steps = {2, 4, 8}, debg(200, 0);
    // The array is five places longer than the shocks it receives, and MMSHK below must state this
    // length.
    std::vector<float> shock(nexo + 5);
    PassRhsInput in;
    in.n = n;
    in.nvar = 6;
    in.components = p.view(p.components);
    in.shockedCounts = p.view(p.shockedCounts);
    in.shockedList = p.view(p.shockedList);
    in.cvctp = types;
    in.cvcnam = names;
    in.MMSHK = nexo + 5;
    in.shock = p.view(shock);
    // The step count of the current solution must agree with the first element of steps, the value
    // used for m = 1 below.
    in.at.steps = 2;
    in.at.solutionSteps = p.view(steps);
    in.NMSTSL = 3;
    in.shockUnit = unit;
    Array<float, 2> cumcol;
    Array<float, 3> mstsol;
    // The filler -99 shows which cells were written: a column that was left out cannot pass the
    // comparison.
    cumcol.allocate({n, 1}, -99.0f);
    mstsol.allocate({n, 1, 3}, -99.0f);
    yqsim1(in, p.fullMatrix(), cumcol, mstsol, p.view(debg), errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // Each solution's column is the shocked columns times that solution's share of the totals.
    for (int32_t m = 1; m <= 3; ++m) {
        SCOPED_TRACE(m);
        // yqpshk turns totals into shares in place, so every solution starts again from a fresh
        // copy.
        std::vector<float> share = totals;
        PassPosition at = in.at;
        at.solution = m;
        at.steps = steps[static_cast<size_t>(m - 1)];
        yqpshk(at, 6, p.view(p.shockedCounts), types, nexo, p.view(share), names, "euler", {}, p.view(debg), errmes);
        // The copy of the fixture takes the shares as its shocks, so shockSide can form the
        // expected column in double precision without touching p.
        PassFixture q = p;
        q.shocks = share;
        const std::vector<double> b = q.shockSide(std::vector<bool>(static_cast<size_t>(nexo), true));
        // Solution 1 is this pass's own and goes to cumcol; the first passes of solutions 2 and 3
        // go to the last dimension of mstsol.
        for (int32_t i = 1; i <= n; ++i)
            EXPECT_NEAR(m == 1 ? cumcol(i, 1) : mstsol(i, 1, m), b[static_cast<size_t>(i - 1)], 1e-5) << i;
    }

    // With the exogenous columns on the shock side and no forcing, nothing is formed.
    cumcol.allocate({n, 1}, -99.0f);
    in.zvotl3 = true;
    yqsim1(in, p.fullMatrix(), cumcol, mstsol, p.view(debg), errmes);
    EXPECT_EQ(cumcol(1, 1), -99.0f);
    // A Newton pass adding corrections cannot form the other solutions' columns.
    in.zvotl3 = false;
    in.NEWTAN = "c";
    names(6) = TextView("$del_Newton");
    yqsim1(in, p.fullMatrix(), cumcol, mstsol, p.view(debg), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-NEWTAN should not be c here");
}

}  // namespace

}  // namespace passlu_test
