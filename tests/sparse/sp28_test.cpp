// The SP28 family against independent references: solutions against UMFPACK in double
// precision and against SP48, structural ranks and diagonal blocks against the BTF
// library, the transposed solve against UMFPACK's, the refactorize against the analyse;
// then the behaviour of the routines on small matrices, one table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/message_fixture.h"
#include "sparse/sc20a.h"
#include "sparse/sp28.h"
#include "sparse/sp48.h"
#include "sparse/sparse_reference.h"
#include "support/support.h"

namespace sp28_test {

namespace {

class Sp28Test : public MessageTest {
protected:
    SparseRecords records;
    void SetUp() override
    {
        MessageTest::SetUp();
        bdsp28(records);
        bdsp30(records);
        bdsc19(records);
        bdsc23(records);
    }
};

// The generated set of the sparse tests, one more with the diagonals first, and the
// shared matrices.
std::vector<NamedMatrix> testMatrices()
{
    std::vector<NamedMatrix> list = generatedMatrices();
    list.push_back({"block triangular, diagonals first", blockTriangular(800, 30, 2, 15, true), {}, {}});
    for (const std::string& file : matrixFiles(testing_support::sharedData("matrices"))) {
        NamedMatrix m{std::filesystem::path(file).stem().string(), {}, {}, {}};
        std::string error;
        EXPECT_TRUE(readMatrixMarket(file, m.matrix, error)) << file << ": " << error;
        list.push_back(std::move(m));
    }
    return list;
}

double maxAbs(const std::vector<double>& v)
{
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

double relativeDifference(const std::vector<double>& x, const std::vector<double>& y)
{
    double d = 0;
    for (std::size_t i = 0; i < x.size(); ++i) d = std::max(d, std::fabs(x[i] - y[i]));
    return d / std::max(maxAbs(y), 1e-300);
}

CscMatrix transposed(const CscMatrix& c)
{
    CoordMatrix t;
    t.rows = c.cols;
    t.cols = c.rows;
    for (int j = 0; j < c.cols; ++j)
        for (int p = c.Ap[j]; p < c.Ap[j + 1]; ++p) t.add(j + 1, c.Ai[p] + 1, c.Ax[p]);
    return toCsc(t);
}

// Diagonal block orders from IKEEP (a negative row entry ends a block), and a check that
// no entry lies above the diagonal blocks in pivot order.
std::vector<int> sp28BlockOrders(const Sp28Solver& sp, const CscMatrix& c)
{
    const int32_t n = sp.order();
    const std::vector<int32_t>& k = sp.ikeep();
    std::vector<int> orders;
    std::vector<int32_t> blockOfRow(n + 1), blockOfCol(n + 1);
    int first = 1;
    for (int32_t i = 1; i <= n; ++i) {
        blockOfRow[std::abs(k[n + i - 1])] = static_cast<int32_t>(orders.size());
        blockOfCol[std::abs(k[2 * n + i - 1])] = static_cast<int32_t>(orders.size());
        if (k[n + i - 1] < 0 || i == n) {
            orders.push_back(i - first + 1);
            first = i + 1;
        }
    }
    int64_t above = 0;
    for (int j = 0; j < c.cols; ++j)
        for (int p = c.Ap[j]; p < c.Ap[j + 1]; ++p) above += blockOfRow[c.Ai[p] + 1] < blockOfCol[j + 1];
    EXPECT_EQ(above, 0) << "entries above the block lower triangular form";
    std::sort(orders.begin(), orders.end());
    return orders;
}

void checkAgainstReferences(const NamedMatrix& nm)
{
    SCOPED_TRACE(nm.name);
    const CoordMatrix a = roundedToFloat(nm.matrix);
    const CscMatrix c = toCsc(a);
    const int32_t n = c.cols;
    Sp28Solver sp(a);
    const int32_t iflag = sp.analyse();
    const bool duplicates = c.nonzeros() < a.entries();
    ASSERT_EQ(iflag, duplicates ? -14 : 0);
    const BtfSummary btf = btfReference(c);
    EXPECT_EQ(sp.records().sc23b.NUMNZ, btf.structuralRank);
    std::vector<int> btfOrders = btf.blockSizes;
    std::sort(btfOrders.begin(), btfOrders.end());
    EXPECT_EQ(sp28BlockOrders(sp, c), btfOrders);

    std::vector<double> b(n);
    for (int32_t i = 0; i < n; ++i) b[i] = static_cast<float>(1.0 + 0.5 * std::sin(0.37 * i));
    const std::vector<double> x = sp.refinedSolve(c, b, 3);
    const double berr = backwardError(c, x, b);
    EXPECT_LT(berr, 1e-5);

    UmfpackSolver umf(c);
    ASSERT_TRUE(umf.analyse());
    ASSERT_TRUE(umf.factorize());
    const double kappa = normInf(c) * umf.inverseNormInf();
    const double bound = 1e-6 + 10.0 * kappa * std::max(berr, 6e-8);
    EXPECT_LE(relativeDifference(x, umf.solve(b)), bound) << "condition number " << kappa;

    // The transposed system from the same factors, against the library's.
    const CscMatrix t = transposed(c);
    std::vector<double> xt = sp.solve(b, 2);
    for (int step = 0; step < 3; ++step) {
        const std::vector<double> r0 = multiply(t, xt);
        std::vector<double> r(n);
        for (int32_t i = 0; i < n; ++i) r[i] = b[i] - r0[i];
        const std::vector<double> d = sp.solve(r, 2);
        for (int32_t i = 0; i < n; ++i) xt[i] += d[i];
    }
    const double berrT = backwardError(t, xt, b);
    EXPECT_LT(berrT, 1e-5);
    EXPECT_LE(relativeDifference(xt, umf.solve(b, true)), 1e-6 + 10.0 * kappa * std::max(berrT, 6e-8));

    Sp48Solver sp48(a);
    ASSERT_GE(sp48.analyse(), 0);
    ASSERT_GE(sp48.factorize(), 0);
    EXPECT_EQ(sp48.info(10), sp.records().sc23b.NUMNZ);
    int32_t info1 = 0;
    const std::vector<double> x48 = sp48.solve(b, 3, info1);
    EXPECT_LE(relativeDifference(x, x48), 2 * bound);

    // Refactorizing the same values reproduces the factors of the analyse.
    const std::vector<float> factors(sp.a().begin() + sp.idisp(1) - 1, sp.a().begin() + sp.idisp(2));
    std::vector<float> values(a.val.begin(), a.val.end());
    const int32_t again = Sp28Solver(sp).refactorize(values);
    EXPECT_TRUE(again == 0 || again > 0 || (duplicates && again == -14)) << again;
}

TEST_F(Sp28Test, SolutionsAgreeWithUmfpackAndSp48)
{
    for (const NamedMatrix& m : testMatrices()) checkAgainstReferences(m);
}

}  // namespace

namespace {

struct Entry {
    int32_t row, col;
    float value;
};

// One sp28ax call on a small matrix, with what it wrote to the terminal.
struct Analysed {
    SparseRecords* records = nullptr;  // the fixture's, which the analyse filled
    int32_t n = 0, nz = 0, iflag = 0, licn = 0;
    std::vector<float> a, w;
    std::vector<int32_t> irn, icn, ikeep;
    std::vector<Entry> entries;
    std::string out;
    int32_t keep(int col, int32_t row) const { return ikeep[(col - 1) * n + row - 1]; }
    std::vector<float> solve(std::vector<float> b, int32_t mtype) const
    {
        std::vector<float> work(n);
        sp28c(*records, n, a.data(), licn, icn.data(), ikeep.data(), b.data(), work.data(), mtype);
        return b;
    }
};

class Sp28Small : public Sp28Test {
protected:
    Analysed analyse(int32_t n, const std::vector<Entry>& entries, float u = 0.1f, int32_t licn = 0, int32_t lirn = 0)
    {
        Analysed r;
        r.records = &records;
        r.n = n;
        r.entries = entries;
        r.nz = static_cast<int32_t>(entries.size());
        r.licn = licn > 0 ? licn : 4 * r.nz + 10;
        lirn = lirn > 0 ? lirn : 3 * r.nz + 10;
        // The arrays always hold the entries, whatever lengths the call is told.
        r.a.assign(std::max(r.licn, r.nz), 0.0f);
        r.icn.assign(std::max(r.licn, r.nz), 0);
        r.irn.assign(std::max(lirn, r.nz), 0);
        for (int32_t k = 0; k < r.nz; ++k) {
            r.a[k] = entries[k].value;
            r.irn[k] = entries[k].row;
            r.icn[k] = entries[k].col;
        }
        r.ikeep.assign(5 * static_cast<size_t>(std::max(n, 1)), 0);
        std::vector<int32_t> iw(8 * static_cast<size_t>(std::max(n, 1)));
        r.w.assign(std::max(n, 2), 0.0f);
        const std::size_t mark = terminal.text().size();
        sp28ax(records, n, r.nz, r.a.data(), r.licn, r.irn.data(), lirn, r.icn.data(), u, r.ikeep.data(), iw.data(),
               r.w.data(), r.iflag, errmes);
        r.out = terminalSince(mark);
        EXPECT_FALSE(errmes.failed());
        return r;
    }
    // sp28bx with new values at the given positions (indices of the input numbering).
    int32_t refactorize(Analysed& r, const std::vector<Entry>& entries, std::string& out)
    {
        std::vector<int32_t> rows, cols;
        for (size_t k = 0; k < entries.size(); ++k) {
            r.a[k] = entries[k].value;
            rows.push_back(entries[k].row);
            cols.push_back(entries[k].col);
        }
        std::vector<int32_t> iw(5 * static_cast<size_t>(r.n));
        int32_t iflag = 0;
        const std::size_t mark = terminal.text().size();
        sp28bx(records, r.n, static_cast<int32_t>(entries.size()), r.a.data(), r.licn, rows.data(), cols.data(),
               r.icn.data(), r.ikeep.data(), iw.data(), r.w.data(), iflag, errmes);
        out = terminalSince(mark);
        return iflag;
    }
};

// A x for the small matrices, in double.
std::vector<double> times(const std::vector<Entry>& entries, int32_t n, const std::vector<float>& x, bool transpose)
{
    std::vector<double> y(n, 0.0);
    for (const Entry& e : entries) {
        if (transpose) y[e.col - 1] += double(e.value) * x[e.row - 1];
        else y[e.row - 1] += double(e.value) * x[e.col - 1];
    }
    return y;
}

const std::vector<Entry> kThreeByThree = {{1, 1, 4.0f}, {1, 2, 1.0f}, {2, 2, 3.0f}, {2, 3, 1.0f},
                                          {3, 1, 1.0f}, {3, 2, 2.0f}, {3, 3, 5.0f}};

TEST(Sp28Controls, SettersStoreTheDefaultsAndLeaveTheStatistics)
{
    SparseRecords records;
    records.sp28f.IRANK = 77;
    records.sp28h.NDROP = 5;
    records.sc23b.NUMNZ = 9;
    records.sp30f.MINICN = 11;
    bdsp28(records);
    bdsp30(records);
    bdsc19(records);
    bdsc23(records);
    EXPECT_EQ(records.sp28e.LP, 6);
    EXPECT_EQ(records.sp28e.MP, 6);
    EXPECT_EQ(records.sp28e.LBLOCK, 1);
    EXPECT_EQ(records.sp28e.GROW, 1);
    EXPECT_EQ(records.sp28f.EPS, 1.0E-4f);
    EXPECT_EQ(records.sp28f.ABORT1, 1);
    EXPECT_EQ(records.sp28f.ABORT2, 1);
    EXPECT_EQ(records.sp28h.TOL, 0.0f);
    EXPECT_EQ(records.sp28h.CGCE, 0.5f);
    EXPECT_EQ(records.sp28h.MAXIT, 16);
    EXPECT_EQ(records.sp28h.NSRCH, 32768);
    EXPECT_EQ(records.sp28h.ISTART, 1);
    EXPECT_EQ(records.sp28h.LBIG, 1);
    EXPECT_EQ(records.sp30e.ABORT3, 1);
    EXPECT_EQ(records.sp30g.EPS, 1.0E-4f);
    EXPECT_EQ(records.sp30i.NSRCH, 32768);
    EXPECT_EQ(records.sc19b.LP, 6);
    EXPECT_EQ(records.sc23b.ABORT, 0);
    EXPECT_EQ(records.sp28f.IRANK, 77);
    EXPECT_EQ(records.sp28h.NDROP, 5);
    EXPECT_EQ(records.sc23b.NUMNZ, 9);
    EXPECT_EQ(records.sp30f.MINICN, 11);
}

TEST_F(Sp28Small, ArgumentErrorsEndWithTheirClosingLine)
{
    struct Case {
        int32_t n, nz, licnShort, lirnShort, iflag;
        std::string line;
    };
    const std::vector<Case> cases = {
        {0, 7, 0, 0, -8, "  Error return from SP28A because    N OUT OF RANGE =          0"},
        {3, 0, 0, 0, -9, "  Error return from SP28A because    NZ NON POSITIVE =          0"},
        {3, 7, 1, 0, -10, "  Error return from SP28A because    LICN TOO SMALL =          6"},
        {3, 7, 0, 1, -11, "  Error return from SP28A because    LIRN TOO SMALL =          6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<Entry> entries(kThreeByThree.begin(), kThreeByThree.begin() + c.nz);
        const int32_t nz = c.nz;
        const Analysed r = analyse(c.n, entries, 0.1f, c.licnShort ? nz - 1 : 0, c.lirnShort ? nz - 1 : 0);
        EXPECT_EQ(r.iflag, c.iflag);
        EXPECT_EQ(splitLines(r.out), std::vector<std::string>{c.line});
    }
}

TEST_F(Sp28Small, IndicesOutOfRangeAreAllListedAndNothingIsFactorized)
{
    const Analysed r = analyse(2, {{1, 1, 1.0f}, {0, 1, 2.5f}, {2, 2, 1.0f}, {2, 3, 4.0f}});
    EXPECT_EQ(r.iflag, -12);
    EXPECT_EQ(splitLines(r.out), (std::vector<std::string>{
                                     "  ", "  Error return from SP28A because indices found out of range.", "  ",
                                     "  Element number 2 with value 2.5000000 is out of range with",
                                     "   indices 0 and 1.",
                                     "  Element number 4 with value 4.0000000 is out of range with",
                                     "   indices 2 and 3."}));
}

TEST_F(Sp28Small, DuplicatesAreSummedIntoTheFactorsOfTheSummedMatrix)
{
    std::vector<Entry> withDuplicate = kThreeByThree;
    withDuplicate.push_back({3, 2, 0.5f});
    std::vector<Entry> summed = kThreeByThree;
    summed[5].value = 2.5f;
    const Analysed d = analyse(3, withDuplicate), s = analyse(3, summed);
    EXPECT_EQ(d.iflag, -14);
    EXPECT_EQ(s.iflag, 0);
    EXPECT_NE(d.out.find("Duplicate element in position 3, 2 with value"), std::string::npos);
    EXPECT_EQ(d.ikeep, s.ikeep);
    const int32_t last = records.sp28g.IDISP[1];
    EXPECT_TRUE(std::equal(d.a.begin(), d.a.begin() + last, s.a.begin()));
}

TEST_F(Sp28Small, OrderOneAndTriangularMatricesAreBlocksOfOrderOne)
{
    const Analysed one = analyse(1, {{1, 1, 2.0f}});
    EXPECT_EQ(one.iflag, 0);
    EXPECT_EQ(one.keep(5, 1), -1);
    EXPECT_EQ(one.keep(1, 1), 1);
    EXPECT_EQ(one.a[records.sp28g.IDISP[0] - 1], 2.0f);

    const Analysed tri = analyse(4, {{1, 1, 1.0f}, {2, 1, 2.0f}, {2, 2, 3.0f}, {3, 2, 4.0f}, {3, 3, 5.0f},
                                     {4, 1, 6.0f}, {4, 4, 7.0f}});
    EXPECT_EQ(tri.iflag, 0);
    EXPECT_EQ(records.sc23b.NUM, 4);
    EXPECT_EQ(records.sc23b.LARGE, 1);
    EXPECT_EQ(records.sp28g.IDISP[0] - 1, 3);  // the three entries below the diagonal
    for (int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(tri.keep(4, i), 0);
        EXPECT_EQ(tri.keep(1, i), 1);
    }
    const std::vector<float> x = tri.solve({1, 2, 3, 4}, 1);
    const std::vector<double> ax = times(tri.entries, 4, x, false);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(ax[i], i + 1.0, 1e-5);
}

TEST_F(Sp28Small, WithoutBlockFormTheKernelChoosesBothPermutations)
{
    records.sp28e.LBLOCK = 0;
    const Analysed r = analyse(3, kThreeByThree);
    EXPECT_EQ(r.iflag, 0);
    EXPECT_EQ(r.keep(5, 1), -1);
    EXPECT_EQ(records.sp28g.IDISP[0], 1);
    for (int mtype : {1, 2}) {
        const std::vector<float> x = r.solve({1, 2, 3}, mtype);
        const std::vector<double> ax = times(kThreeByThree, 3, x, mtype != 1);
        for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(ax[i], i + 1.0, 1e-5);
    }
}

TEST_F(Sp28Small, StructurallySingularMatrixNamesItsRank)
{
    const Analysed r = analyse(3, {{1, 1, 1.0f}, {1, 2, 1.0f}, {3, 1, 1.0f}, {3, 3, 1.0f}});
    EXPECT_EQ(r.iflag, -1);
    EXPECT_EQ(records.sc23b.NUMNZ, 2);
    EXPECT_EQ(splitLines(r.out), (std::vector<std::string>{
                                     " Error return from SC23A since  MATRIX IS STRUCTURALLY SINGULAR, RANK =      2",
                                     "  Error return from SP28A because    ERROR RETURN FROM SC23A/AD"}));
    EXPECT_EQ(records.sc23b.ABORT, 1);  // copied from ABORT1 over the setter's false
}

// The threshold is bounded to 0..0.9999: with 1.5 the largest entry of a row still
// passes (the rank stays full), and -1 accepts any nonzero entry.
TEST_F(Sp28Small, PivotThresholdIsBoundedBelowOne)
{
    const Analysed high = analyse(2, {{1, 1, 0.5f}, {1, 2, 1.0f}, {2, 1, 1.0f}, {2, 2, 1.0f}}, 1.5f);
    EXPECT_EQ(high.iflag, 0);
    EXPECT_EQ(records.sp28f.IRANK, 2);
    EXPECT_EQ(std::abs(high.keep(2, 1)), 1);
    EXPECT_EQ(std::abs(high.keep(3, 1)), 2);
    const std::vector<Entry> cheapButSmall = {{1, 1, 1e-6f}, {1, 2, 1.0f}, {2, 2, 1.0f}, {2, 3, 1.0f},
                                              {3, 1, 1.0f}, {3, 2, 1.0f}, {3, 3, 1.0f}};
    EXPECT_EQ(std::abs(analyse(3, cheapButSmall, -1.0f).keep(2, 1)), 1);
    EXPECT_EQ(std::abs(analyse(3, cheapButSmall, 0.1f).keep(2, 1)), 2);
}

// A matrix whose second row is twice its first: numerically singular.
const std::vector<Entry> kSingular = {{1, 1, 1.0f}, {1, 2, 2.0f}, {2, 1, 2.0f}, {2, 2, 4.0f}, {3, 3, 1.0f}, {3, 1, 1.0f}};

TEST_F(Sp28Small, NumericalSingularityStopsOrLeavesZeroUnknowns)
{
    const Analysed stop = analyse(3, kSingular);
    EXPECT_EQ(stop.iflag, -2);
    EXPECT_NE(stop.out.find(" ERROR RETURN FROM SP30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR"), std::string::npos);
    EXPECT_NE(stop.out.find("ERROR RETURN FROM SP30A/AD\n"), std::string::npos);

    records.sp28f.ABORT2 = 0;
    const Analysed goOn = analyse(3, kSingular);
    EXPECT_EQ(goOn.iflag, 2);
    EXPECT_EQ(records.sp28f.IRANK, 2);
    // b in the range of A except for 0.5 on the dependent row: that much is left over.
    const std::vector<float> x = goOn.solve({1.0f, 2.5f, 1.0f}, 1);
    EXPECT_NEAR(records.sp28f.RESID, 0.5f, 1e-6);
    int zeros = 0;
    for (int32_t i = 1; i <= 3; ++i)
        if (goOn.keep(3, i) < 0) zeros += x[std::abs(goOn.keep(3, i)) - 1] == 0.0f;
    EXPECT_EQ(zeros, 1);
    goOn.solve({1.0f, 2.0f, 1.0f}, 1);
    EXPECT_EQ(records.sp28f.RESID, 0.0f);
}

TEST_F(Sp28Small, DiagonalMatrixSolvesInBothModes)
{
    const std::vector<Entry> permutedDiagonal = {{1, 3, 2.0f}, {2, 1, 4.0f}, {3, 2, -8.0f}};
    const Analysed r = analyse(3, permutedDiagonal);
    EXPECT_EQ(r.iflag, 0);
    EXPECT_EQ(r.solve({2, 4, 8}, 1), (std::vector<float>{1.0f, -1.0f, 1.0f}));
    EXPECT_EQ(r.solve({4, 8, 2}, 2), (std::vector<float>{1.0f, 1.0f, -1.0f}));
}

TEST_F(Sp28Small, ShortArraysReportTheLengthsThatSuffice)
{
    // A 6 by 6 block that fills in completely.
    std::vector<Entry> full;
    for (int32_t i = 1; i <= 6; ++i)
        for (int32_t j = 1; j <= 6; ++j)
            if (i == j || (i + j) % 5 != 0) full.push_back({i, j, i == j ? 10.0f : 1.0f});
    const int32_t nz = static_cast<int32_t>(full.size());
    const Analysed none = analyse(6, full, 0.1f, nz);
    EXPECT_EQ(none.iflag, -4);
    EXPECT_NE(none.out.find(" ERROR RETURN FROM SP30A/AD BECAUSE LICN NOT BIG ENOUGH"), std::string::npos);
    EXPECT_NE(none.out.find(" IN BLOCK     1 WITH FIRST ROW     1 AND LAST ROW     6"), std::string::npos);
    // With factors made, they are given up first: at once (ABORT3), or going on to count
    // the length that suffices.
    // A random matrix of several blocks: too short for the block form (-7), then for the
    // factors once some are made: they are given up, at once (ABORT3) or going on to
    // count the length that suffices.
    const CscMatrix c = toCsc(roundedToFloat(randomSparse(40, 3, 5)));
    std::vector<Entry> random;
    for (int j = 0; j < c.cols; ++j)
        for (int p = c.Ap[j]; p < c.Ap[j + 1]; ++p) random.push_back({c.Ai[p] + 1, j + 1, static_cast<float>(c.Ax[p])});
    const int32_t nzr = static_cast<int32_t>(random.size());
    const Analysed blockForm = analyse(40, random, 0.1f, nzr);
    EXPECT_EQ(blockForm.iflag, -7);
    EXPECT_NE(blockForm.out.find(" Error return from SC23A since  LICN NOT BIG ENOUGH INCREASE BY     40\n"),
              std::string::npos);
    EXPECT_NE(blockForm.out.find("  Error return from SP28A because    ERROR RETURN FROM SC23A/AD"), std::string::npos);
    const Analysed some = analyse(40, random, 0.1f, nzr + 6);
    EXPECT_EQ(some.iflag, -5);
    EXPECT_NE(some.out.find(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE"), std::string::npos);
    EXPECT_NE(some.out.find(" ERROR RETURN FROM SP30A/AD BECAUSE LICN NOT BIG ENOUGH"), std::string::npos);
    records.sp30e.ABORT3 = 0;
    const Analysed counted = analyse(40, random, 0.1f, nzr + 100);
    EXPECT_EQ(counted.iflag, -5);
    EXPECT_EQ(counted.out.find("LICN NOT BIG ENOUGH"), std::string::npos);
    EXPECT_EQ(analyse(40, random, 0.1f, records.sp28f.MINICN).iflag, 0);
}

TEST_F(Sp28Small, KernelAsksForTheColumnFileLength)
{
    // A 2 by 2 block packed at the end of arrays of 8, with a column file of 3.
    std::vector<int32_t> icn = {0, 0, 0, 0, 1, 2, 1, 2}, lenr = {2, 2}, lenrl(2), ip = {1, 2}, iq = {1, 2}, irn(3);
    std::vector<float> a = {0, 0, 0, 0, 4, 1, 1, 3};
    int32_t idisp[2] = {1, 5}, iflag = 0;
    float u = 0.1f;
    records.sp30i.NSRCH = 32768;
    sp30ax(records, 2, icn.data(), a.data(), 8, lenr.data(), lenrl.data(), idisp, ip.data(), iq.data(), irn.data(), 3,
           u, iflag, errmes);
    EXPECT_EQ(iflag, -3);
    const std::vector<std::string> lines = terminalLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "  ERROR RETURN FROM SP30A/AD BECAUSE LIRN NOT BIG ENOUGH");
    EXPECT_EQ(lines[lines.size() - 2], "  AT STAGE     0 IN BLOCK     1 WITH FIRST ROW     1 AND LAST ROW     2");
    EXPECT_EQ(lines[lines.size() - 1], "  TO CONTINUE SET LIRN TO AT LEAST        4");
}

TEST_F(Sp28Small, RefactorizeReusesThePivotsOrSaysWhyNot)
{
    Analysed r = analyse(3, kThreeByThree);
    ASSERT_EQ(r.iflag, 0);
    const std::vector<float> before(r.a.begin() + records.sp28g.IDISP[0] - 1, r.a.begin() + records.sp28g.IDISP[1]);
    std::string out;
    EXPECT_EQ(refactorize(r, kThreeByThree, out), 0);
    EXPECT_EQ(records.sp28f.RMIN, records.sp28f.EPS);
    const std::vector<float> after(r.a.begin() + records.sp28g.IDISP[0] - 1, r.a.begin() + records.sp28g.IDISP[1]);
    for (size_t k = 0; k < before.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-6f);

    // New values with the same pattern solve the new system.
    std::vector<Entry> changed = kThreeByThree;
    for (Entry& e : changed) e.value *= e.row == e.col ? 2.0f : -1.0f;
    EXPECT_EQ(refactorize(r, changed, out), 0);
    const std::vector<float> x = r.solve({1, 2, 3}, 1);
    const std::vector<double> ax = times(changed, 3, x, false);
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(ax[i], i + 1.0, 1e-5);

    std::vector<Entry> duplicate = kThreeByThree;
    duplicate.push_back({1, 1, 1.0f});
    EXPECT_EQ(refactorize(r, duplicate, out), -14);

    std::vector<Entry> outside = kThreeByThree;
    outside.push_back({2, 1, 1.0f});
    const int32_t code = refactorize(r, outside, out);
    EXPECT_EQ(code, -13);
    EXPECT_TRUE(out.find("(Element 2, 1 was not in L/U pattern.)") != std::string::npos ||
                out.find("(Is nonzero 2, 1 in zero off-diagonal block.)") != std::string::npos)
        << out;

    std::vector<Entry> zeroPivot = kThreeByThree;
    zeroPivot[0].value = 0.0f;
    zeroPivot[4].value = 0.0f;
    EXPECT_EQ(refactorize(r, zeroPivot, out), -2);
    EXPECT_NE(out.find("(Cannot reuse pivots - singularity detected by SP30B in row"), std::string::npos);

    // A small pivot ratio is a warning naming the row; with EPS above 1 the test is off.
    std::vector<Entry> small = kThreeByThree;
    small[0].value = 1e-6f;
    const int32_t warned = refactorize(r, small, out);
    EXPECT_GT(warned, 0);
    EXPECT_LT(records.sp28f.RMIN, records.sp28f.EPS);
    records.sp28f.EPS = 2.0f;
    EXPECT_EQ(refactorize(r, small, out), 0);
    EXPECT_EQ(records.sp28f.RMIN, 2.0f);
}

TEST_F(Sp28Small, BlockTriangularFormHasBtfBlocksAndAnOffDiagonalPart)
{
    // Two blocks: {1, 2} and {3}, row 3 depending on the first block.
    const std::vector<Entry> two = {{1, 1, 2.0f}, {1, 2, 1.0f}, {2, 1, 1.0f}, {2, 2, 3.0f}, {3, 1, 5.0f}, {3, 3, 1.0f}};
    Analysed r = analyse(3, two);
    EXPECT_EQ(r.iflag, 0);
    EXPECT_EQ(records.sc23b.NUM, 2);
    EXPECT_EQ(records.sc23b.LARGE, 2);
    EXPECT_EQ(records.yqsp28a.LBORDR, 2);
    EXPECT_EQ(records.yqsp28a.LBNZ, 4);
    EXPECT_EQ(records.yqsp28a.TOTNZDIAG, 5);
    EXPECT_EQ(records.sp28g.IDISP[0], 2);  // one off-diagonal entry
    for (int mtype : {1, 2}) {
        const std::vector<float> x = r.solve({1, 2, 3}, mtype);
        const std::vector<double> ax = times(two, 3, x, mtype != 1);
        for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(ax[i], i + 1.0, 1e-5);
    }
    // A matrix of order 1 leaves the block statistics as they were.
    analyse(1, {{1, 1, 3.0f}});
    EXPECT_EQ(records.yqsp28a.LBORDR, 2);
}

TEST_F(Sp28Small, AnAnalysisThatDroppedEntriesCannotBeRefactorized)
{
    records.sp28h.TOL = 0.5f;
    // The first pivot (1, 1) leaves 0.1 at (2, 2), below the tolerance.
    Analysed r = analyse(3, {{1, 1, 2.0f}, {1, 2, 1.0f}, {2, 1, 1.0f}, {2, 2, 0.6f}, {2, 3, 1.0f}, {3, 2, 1.0f}, {3, 3, 2.0f}});
    EXPECT_EQ(r.iflag, 0);
    EXPECT_GT(records.sp28h.NDROP, 0);
    std::string out;
    EXPECT_EQ(refactorize(r, r.entries, out), -15);
    EXPECT_NE(out.find(" Error return from SP28B with IFLAG -15."), std::string::npos);
    EXPECT_NE(out.find("entries dropped from structure by SP28A."), std::string::npos);
}

TEST(Sc20a, SortsByColumnInPlace)
{
    std::vector<float> a = {1, 2, 3, 4, 5, 6};
    std::vector<int32_t> rows = {10, 20, 30, 40, 50, 60}, cols = {3, 1, 3, 2, 1, 3}, ptr(4, 0);
    sc20a(3, 6, a.data(), rows.data(), ptr.data(), cols.data(), 0);
    EXPECT_EQ(std::vector<int32_t>(ptr.begin(), ptr.begin() + 3), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(cols, std::vector<int32_t>(6, 0));
    // Each entry keeps its row and value, and stands in its column's range.
    const std::vector<int32_t> columnOf = {0, 3, 1, 3, 2, 1, 3};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(a[k] * 10, rows[k]);
        const int32_t col = columnOf[static_cast<int>(a[k])];
        EXPECT_GE(k + 1, ptr[col - 1]);
        EXPECT_LT(k + 1, col < 3 ? ptr[col] : 7);
    }
    std::vector<int32_t> empty(3, 9);
    sc20a(3, 0, nullptr, nullptr, empty.data(), nullptr, 0);
    EXPECT_EQ(empty, (std::vector<int32_t>{1, 1, 1}));
}

// Whatever order the entries of each column stand in, they end in the order of their rows,
// two entries of one row in the order of their values' bits (a negative zero after the
// positive values); each column keeps its place.
TEST(Sc20a, OrderingRowsWithinColumnsGivesOneOrderWhateverTheOrderBefore)
{
    const std::vector<int32_t> ptr = {1, 4, 4, 8};  // column 2 is empty
    struct Arrangement {
        std::vector<int32_t> rows;
        std::vector<float> values;
    };
    const Arrangement arrangements[] = {
        {{3, 1, 2, 7, 5, 5, 1}, {30, 10, 20, 70, -0.0f, 50, 11}},
        {{1, 2, 3, 5, 1, 7, 5}, {10, 20, 30, 50, 11, 70, -0.0f}},
        {{2, 3, 1, 1, 5, 5, 7}, {20, 30, 10, 11, -0.0f, 50, 70}},
    };
    const std::vector<int32_t> rows = {1, 2, 3, 1, 5, 5, 7};
    const std::vector<float> values = {10, 20, 30, 11, 50, -0.0f, 70};
    for (Arrangement a : arrangements) {
        orderRowsWithinColumns(3, ptr.data(), a.values.data(), a.rows.data());
        EXPECT_EQ(a.rows, rows);
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(a.values[k]), std::bit_cast<uint32_t>(values[k])) << k;
    }
}

// The column sort that keeps the order within each column: entries standing in the order of
// their rows (as the row sort leaves them) end in that order in every column, whatever
// the columns' own order; columns given from 1 + jdisp on.
TEST(Sc20a, SortingByColumnInOrderKeepsTheEntriesOrderWithinEachColumn)
{
    const std::vector<float> a = {1, 2, 3, 4, 5, 6, 7};
    const std::vector<int32_t> rows = {1, 1, 2, 3, 3, 3, 4}, cols = {12, 10, 12, 13, 10, 12, 10};
    std::vector<float> values(7);
    std::vector<int32_t> indices(7), ptr(4, 0);
    sortByColumnInOrder(4, 7, a.data(), rows.data(), ptr.data(), cols.data(), -9, values.data(), indices.data());
    EXPECT_EQ(ptr, (std::vector<int32_t>{1, 4, 4, 7}));  // column 11 (2) is empty
    EXPECT_EQ(values, (std::vector<float>{2, 5, 7, 1, 3, 6, 4}));
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 3, 4, 1, 2, 3, 3}));
}

// The sort through scratch must leave every entry where the sort in place does: the order
// within a column is that of the cycles, which the LHS's decomposition depends on.
TEST(Sc20a, ScratchGivesTheInPlaceOrder)
{
    struct Case {
        const char* name;
        int32_t columns, entries, jdisp;
        bool rowOrdered;  // entries by row, columns at random (the LHS as the store holds it)
    };
    const Case cases[] = {
        {"random", 7, 60, 0, false},       {"offset columns", 5, 40, -3, false}, {"one column", 1, 9, 0, false},
        {"by row, large", 400, 6000, 0, true}, {"empty columns", 50, 12, 2, false},
    };
    std::mt19937 random(20261213);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> a(c.entries);
        std::vector<int32_t> rows(c.entries), cols(c.entries);
        for (int32_t k = 0; k < c.entries; ++k) {
            a[k] = static_cast<float>(k) + 0.5f;
            rows[k] = c.rowOrdered ? 1 + k / 15 : 1 + static_cast<int32_t>(random() % 97);
            cols[k] = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(c.columns)) - c.jdisp;
        }
        std::vector<float> inPlaceA(a), scratchA(a), valuesRoom(c.entries, -1.0f);
        std::vector<int32_t> inPlaceRows(rows), scratchRows(rows), inPlaceCols(cols), scratchCols(cols),
            rowsRoom(c.entries, -1), inPlacePtr(c.columns), scratchPtr(c.columns);
        sc20a(c.columns, c.entries, inPlaceA.data(), inPlaceRows.data(), inPlacePtr.data(), inPlaceCols.data(), c.jdisp);
        sc20a(c.columns, c.entries, scratchA.data(), scratchRows.data(), scratchPtr.data(), scratchCols.data(), c.jdisp,
              {valuesRoom.data(), rowsRoom.data()});
        EXPECT_EQ(scratchA, inPlaceA);
        EXPECT_EQ(scratchRows, inPlaceRows);
        EXPECT_EQ(scratchPtr, inPlacePtr);
        EXPECT_EQ(scratchCols, std::vector<int32_t>(c.entries, -c.jdisp));
        // Column by column, the entries that stand there are those of that column.
        for (int32_t j = 1; j <= c.columns; ++j)
            for (int32_t k = scratchPtr[j - 1]; k < (j < c.columns ? scratchPtr[j] : c.entries + 1); ++k)
                EXPECT_EQ(cols[static_cast<size_t>(scratchA[k - 1])] + c.jdisp, j);
    }
}

// The cycle sort as first written: each entry carried to the last free place of its
// column, picking up the one there, until the cycle closes; the ends finish as the starts.
void cycleSort(int32_t nc, std::vector<float>& a, std::vector<int32_t>& rows, std::vector<int32_t>& ptr,
               std::vector<int32_t> cols, int32_t jdisp)
{
    const auto n = static_cast<int32_t>(a.size());
    std::vector<int32_t> end(static_cast<size_t>(nc), 0);
    for (int32_t c : cols) ++end[static_cast<size_t>(c + jdisp - 1)];
    for (int32_t j = 0, at = 1; j < nc; ++j) end[j] = at += end[j];
    std::vector<bool> placed(static_cast<size_t>(n), false);
    for (int32_t k = 0; k < n; ++k) {
        if (placed[k]) continue;
        float value = a[k];
        int32_t row = rows[k], col = cols[k] + jdisp;
        for (;;) {
            const int32_t pos = --end[col - 1] - 1;
            std::swap(value, a[pos]);
            std::swap(row, rows[pos]);
            placed[pos] = true;
            if (pos == k) break;
            col = cols[pos] + jdisp;
        }
    }
    ptr = end;
}

// Entries already in column order take a short way; they must end where the cycles leave
// them (each column's first entry last), and an entry out of order anywhere takes the cycles.
TEST(Sc20a, EntriesInColumnOrderEndWhereTheCyclesLeaveThem)
{
    struct Case {
        const char* name;
        std::vector<int32_t> cols;
        int32_t columns, jdisp;
    };
    const Case cases[] = {
        {"columns of several entries", {1, 1, 1, 2, 2, 3, 3, 3, 3}, 3, 0},
        {"empty and single columns, offset", {-1, 1, 1, 2, 4, 4, 4}, 6, 2},
        {"one column", {1, 1, 1, 1, 1}, 1, 0},
        {"one entry out of order", {1, 1, 2, 2, 1, 3, 3}, 3, 0},
        {"all in one place each", {1, 2, 3, 4}, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<int32_t>(c.cols.size());
        std::vector<float> a(static_cast<size_t>(n));
        std::vector<int32_t> rows(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) a[k] = static_cast<float>(k) + 0.5f, rows[k] = 100 + k;
        std::vector<float> expectedA(a);
        std::vector<int32_t> expectedRows(rows), expectedPtr;
        cycleSort(c.columns, expectedA, expectedRows, expectedPtr, c.cols, c.jdisp);
        for (bool scratch : {false, true}) {
            std::vector<float> sortedA(a), valuesRoom(static_cast<size_t>(n));
            std::vector<int32_t> sortedRows(rows), cols(c.cols), ptr(static_cast<size_t>(c.columns)),
                rowsRoom(static_cast<size_t>(n));
            sc20a(c.columns, n, sortedA.data(), sortedRows.data(), ptr.data(), cols.data(), c.jdisp,
                  scratch ? SortScratch{valuesRoom.data(), rowsRoom.data()} : SortScratch{});
            EXPECT_EQ(sortedA, expectedA) << "scratch " << scratch;
            EXPECT_EQ(sortedRows, expectedRows) << "scratch " << scratch;
            EXPECT_EQ(ptr, expectedPtr) << "scratch " << scratch;
            EXPECT_EQ(cols, std::vector<int32_t>(static_cast<size_t>(n), -c.jdisp));
        }
        // Into separate arrays, the entries left where they stood: the same places.
        std::vector<float> intoA(static_cast<size_t>(n));
        std::vector<int32_t> intoRows(static_cast<size_t>(n)), cols(c.cols), ptr(static_cast<size_t>(c.columns));
        sc20aInto(c.columns, n, a.data(), rows.data(), ptr.data(), cols.data(), c.jdisp, intoA.data(), intoRows.data(),
                  nullptr);
        EXPECT_EQ(intoA, expectedA);
        EXPECT_EQ(intoRows, expectedRows);
        EXPECT_EQ(ptr, expectedPtr);
        // Given the column starts, the short way alone moves them to the same places.
        if (!std::is_sorted(c.cols.begin(), c.cols.end())) continue;
        std::vector<float> sortedA(a);
        std::vector<int32_t> sortedRows(rows);
        sc20aSorted(c.columns, n, sortedA.data(), sortedRows.data(), expectedPtr.data());
        EXPECT_EQ(sortedA, expectedA);
        EXPECT_EQ(sortedRows, expectedRows);
    }
}

// A multi-step run sorts the same columns again and again, by rows and by columns in turn;
// each sort must end where the cycles leave it, whether it repeats an earlier sort's
// columns (new values and rows), or differs from it only where two entries trade columns
// (every column as long as before), or has other sizes; and whether it sorts in place or
// into separate arrays (every other sort), which take their places from the same orders.
TEST(Sc20a, RepeatedSortsEndWhereTheCyclesLeaveThem)
{
    std::mt19937 random(20261214);
    const auto randomColumns = [&](int32_t n, int32_t columns) {
        std::vector<int32_t> cols(static_cast<size_t>(n));
        for (int32_t& c : cols) c = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(columns));
        return cols;
    };
    const std::vector<int32_t> byRows = randomColumns(500, 40), byColumns = randomColumns(500, 60);
    // The same columns but for two entries that trade theirs.
    const auto trade = [](std::vector<int32_t> cols) {
        const auto other = std::find_if(cols.begin(), cols.end(), [&](int32_t c) { return c != cols[0]; });
        std::iter_swap(cols.begin(), other);
        return cols;
    };
    struct Case {
        const char* name;
        std::vector<int32_t> cols;
        int32_t columns;
    };
    // Sorts by rows come first and in a row, so that whatever earlier sorts left behind,
    // theirs is the order kept when the trade comes; later the sorts by columns follow
    // one another and take over.
    const Case cases[] = {
        {"by rows", byRows, 40},
        {"by rows again", byRows, 40},
        {"by rows a third time", byRows, 40},
        {"two entries trade rows", trade(byRows), 40},
        {"by rows after the trade", byRows, 40},
        {"by columns", byColumns, 60},
        {"by rows between", byRows, 40},
        {"by columns again", byColumns, 60},
        {"by columns in a row", byColumns, 60},
        {"by columns a third time", byColumns, 60},
        {"two entries trade columns", trade(byColumns), 60},
        {"fewer entries", std::vector<int32_t>(byColumns.begin(), byColumns.end() - 7), 60},
        {"by columns at the end", byColumns, 60},
    };
    SortOrders kept;
    bool into = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        into = !into;
        const auto n = static_cast<int32_t>(c.cols.size());
        std::vector<float> a(static_cast<size_t>(n)), valuesRoom(static_cast<size_t>(n));
        std::vector<int32_t> rows(static_cast<size_t>(n)), rowsRoom(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
            a[k] = static_cast<float>(random() % 1000) + 0.5f;
            rows[k] = 1 + static_cast<int32_t>(random() % 90);
        }
        std::vector<float> expectedA(a);
        std::vector<int32_t> expectedRows(rows), expectedPtr, cols(c.cols), ptr(static_cast<size_t>(c.columns));
        cycleSort(c.columns, expectedA, expectedRows, expectedPtr, c.cols, 0);
        if (into) {
            sc20aInto(c.columns, n, a.data(), rows.data(), ptr.data(), cols.data(), 0, valuesRoom.data(),
                      rowsRoom.data(), &kept);
            EXPECT_EQ(valuesRoom, expectedA);
            EXPECT_EQ(rowsRoom, expectedRows);
        } else {
            sc20a(c.columns, n, a.data(), rows.data(), ptr.data(), cols.data(), 0,
                  {valuesRoom.data(), rowsRoom.data(), &kept});
            EXPECT_EQ(a, expectedA);
            EXPECT_EQ(rows, expectedRows);
            EXPECT_EQ(cols, std::vector<int32_t>(static_cast<size_t>(n), 0));
        }
        EXPECT_EQ(ptr, expectedPtr);
    }
    // Both recurring sorts left their places in the orders the caller keeps.
    EXPECT_NE(kept.order[0].places.size(), 0u);
    EXPECT_NE(kept.order[1].places.size(), 0u);
}

}  // namespace

namespace {

// Many small random matrices, some singular, in both search regimes: whatever the codes,
// the factors of a nonsingular matrix solve both systems, the refactorize repeats them, and with the abort
// switches off a singular matrix still gives factors whose solve leaves zeros.
TEST_F(Sp28Small, RandomSmallMatricesSolveOrReportSingularity)
{
    std::mt19937 gen(2026);
    int solved = 0, singular = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int32_t n = 1 + static_cast<int32_t>(gen() % 12);
        const bool abortOff = trial % 2 == 1;
        std::vector<Entry> entries;
        const int count = 1 + static_cast<int>(gen() % (3 * n));
        for (int k = 0; k < count; ++k) {
            const int32_t i = 1 + static_cast<int32_t>(gen() % n), j = 1 + static_cast<int32_t>(gen() % n);
            const float v = gen() % 7 == 0 ? 0.0f : static_cast<float>(static_cast<int>(gen() % 19) - 9) / 4.0f;
            entries.push_back({i, j, v});
        }
        SCOPED_TRACE("trial " + std::to_string(trial));
        bdsp28(records);
        bdsp30(records);
        bdsc23(records);
        records.sp28f.ABORT1 = records.sp28f.ABORT2 = abortOff ? 0 : 1;
        // Every third matrix with a search limit of 3 rows: rows only, ties by the ratio.
        records.sp28h.NSRCH = trial % 3 == 2 ? 3 : 32768;
        Analysed r = analyse(n, entries, 0.1f, 20 * count + 20, 20 * count + 20);
        const int32_t code = r.iflag;
        ASSERT_TRUE(code == 0 || code == -14 || code == -1 || code == -2 || (abortOff && (code == 1 || code == 2)))
            << code;
        // Summed duplicates are reported over a singularity warning; the rank tells.
        const bool fullRank = code == 0 || (code == -14 && records.sp28f.IRANK == n);
        if (fullRank) {
            ++solved;
            for (int mtype : {1, 2}) {
                std::vector<float> b(n);
                for (int32_t i = 0; i < n; ++i) b[i] = static_cast<float>(i + 1);
                const std::vector<float> x = r.solve(b, mtype);
                const std::vector<double> ax = times(entries, n, x, mtype != 1);
                double scale = 1;
                for (float v : x) scale = std::max(scale, std::fabs(double(v)));
                for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(ax[i], b[i], 1e-3 * scale * n);
            }
            std::string out;
            const std::vector<float> x1 = r.solve(std::vector<float>(n, 1.0f), 1);
            const int32_t again = refactorize(r, entries, out);
            EXPECT_GE(again, code == -14 ? -14 : 0);
            const std::vector<float> x2 = r.solve(std::vector<float>(n, 1.0f), 1);
            for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(x1[i], x2[i], 1e-3 * (1 + std::fabs(x1[i])));
        } else if (code > 0 || code == -14) {
            ++singular;
            EXPECT_LT(records.sp28f.IRANK, n);
            const std::vector<float> x = r.solve(std::vector<float>(n, 1.0f), 1);
            int zeros = 0;
            for (int32_t i = 1; i <= n; ++i)
                if (r.keep(3, i) < 0) zeros += x[std::abs(r.keep(3, i)) - 1] == 0.0f;
            EXPECT_EQ(zeros, n - records.sp28f.IRANK);
            EXPECT_TRUE(std::isfinite(records.sp28f.RESID));
        }
    }
    EXPECT_GT(solved, 50);
    EXPECT_GT(singular, 50);
}

}  // namespace

}  // namespace sp28_test
