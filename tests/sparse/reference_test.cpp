// Independent checks of the block triangular form and of the SP48 analyse, factorize and
// solve against SuiteSparse (BTF, UMFPACK in double precision) on the shared matrices and
// on generated ones: random, block triangular, badly scaled, singular, and one large.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/message_fixture.h"
#include "sparse/btf.h"
#include "sparse/mmio.h"
#include "sparse/sp48.h"
#include "sparse/sparse_reference.h"
#include "support/support.h"

namespace reference_test {

namespace {

// A clean run state with the terminal caught: the solve reports its refinement steps
// through the message engine.
class SparseReference : public MessageTest {};

std::vector<NamedMatrix> sharedMatrices()
{
    std::vector<NamedMatrix> list;
    for (const std::string& file : matrixFiles(testing_support::sharedData("matrices"))) {
        NamedMatrix m{std::filesystem::path(file).stem().string(), {}, {}, {}};
        std::string error;
        EXPECT_TRUE(readMatrixMarket(file, m.matrix, error)) << file << ": " << error;
        list.push_back(std::move(m));
    }
    return list;
}

// Rows and columns multiplied by powers of ten from 1e-6 to 1e6.
CoordMatrix withoutRows(const CoordMatrix& a, const std::vector<int32_t>& rows)
{
    CoordMatrix r;
    r.rows = a.rows;
    r.cols = a.cols;
    for (int32_t k = 0; k < a.entries(); ++k)
        if (std::find(rows.begin(), rows.end(), a.irn[k]) == rows.end()) r.add(a.irn[k], a.jcn[k], a.val[k]);
    return r;
}

// The pattern by rows, 1-based, without duplicates, for sc21a and sc13d.
struct RowForm {
    int32_t n = 0;
    std::vector<int32_t> icn, ip, lenr;
};

RowForm rowForm(const CscMatrix& c)
{
    RowForm r;
    r.n = c.rows;
    r.lenr.assign(r.n, 0);
    for (int p = 0; p < c.nonzeros(); ++p) ++r.lenr[c.Ai[p]];
    r.ip.assign(r.n, 1);
    for (int32_t i = 1; i < r.n; ++i) r.ip[i] = r.ip[i - 1] + r.lenr[i - 1];
    r.icn.assign(std::max(c.nonzeros(), 1), 0);
    std::vector<int32_t> next(r.ip);
    for (int j = 0; j < c.cols; ++j)
        for (int p = c.Ap[j]; p < c.Ap[j + 1]; ++p) r.icn[next[c.Ai[p]]++ - 1] = j + 1;
    return r;
}

std::vector<int> sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// sc21a then sc13d on the row-permuted pattern: returns the structural rank and, when it
// is full, the block sizes, after checking that the form is block lower triangular.
BtfSummary systemBtf(const CscMatrix& c)
{
    const RowForm r = rowForm(c);
    const int32_t n = r.n;
    std::vector<int32_t> iperm(n), iw(4 * static_cast<std::size_t>(n));
    BtfSummary s;
    sc21a(n, r.icn.data(), static_cast<int32_t>(r.icn.size()), r.ip.data(), r.lenr.data(), iperm.data(),
          s.structuralRank, iw.data());
    // iperm is a permutation, and (iperm(j), j) is an entry for exactly numnz columns.
    std::vector<bool> seen(n + 1, false);
    int32_t onDiagonal = 0;
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t row = iperm[j - 1];
        EXPECT_TRUE(row >= 1 && row <= n && !seen[row]) << "no permutation at column " << j;
        if (row < 1 || row > n) return s;
        seen[row] = true;
        onDiagonal += std::binary_search(c.Ai.begin() + c.Ap[j - 1], c.Ai.begin() + c.Ap[j], row - 1);
    }
    EXPECT_EQ(onDiagonal, s.structuralRank);
    if (s.structuralRank < n) return s;
    // Row iperm(j) becomes row j: the permuted pattern has a full diagonal.
    std::vector<int32_t> ip(n), lenr(n);
    for (int32_t j = 1; j <= n; ++j) {
        ip[j - 1] = r.ip[iperm[j - 1] - 1];
        lenr[j - 1] = r.lenr[iperm[j - 1] - 1];
    }
    std::vector<int32_t> ior(n), ib(n);
    int32_t num = 0;
    sc13d(n, r.icn.data(), static_cast<int32_t>(r.icn.size()), ip.data(), lenr.data(), ior.data(), ib.data(), num,
          iw.data());
    std::vector<int32_t> blockAt(n + 1);  // block of each node
    for (int32_t b = 1; b <= num; ++b) {
        const int32_t last = b < num ? ib[b] - 1 : n;
        s.blockSizes.push_back(last - ib[b - 1] + 1);
        for (int32_t k = ib[b - 1]; k <= last; ++k) blockAt[ior[k - 1]] = b;
    }
    int64_t aboveBlocks = 0;
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t k = ip[i - 1]; k < ip[i - 1] + lenr[i - 1]; ++k) aboveBlocks += blockAt[r.icn[k - 1]] > blockAt[i];
    EXPECT_EQ(aboveBlocks, 0) << "entries outside the block lower triangular form";
    return s;
}

// The diagonal blocks of the SP48 analyse: runs of blocks of order 1 are joined into one
// triangular block, so the strong components of order 1 show only as the total order of the
// triangular blocks.
struct Sp48BlockSummary {
    std::vector<int> nontriangularOrders;
    int triangularOrder = 0;
};

Sp48BlockSummary summaryOf(const BtfSummary& library)
{
    Sp48BlockSummary s;
    for (int size : library.blockSizes) {
        if (size == 1) {
            ++s.triangularOrder;
        } else {
            s.nontriangularOrders.push_back(size);
        }
    }
    std::sort(s.nontriangularOrders.begin(), s.nontriangularOrders.end());
    return s;
}

// Checks from KEEP that the permuted matrix is block upper triangular and that every
// triangular block is upper triangular, and returns the block summary.
Sp48BlockSummary sp48Blocks(const Sp48Solver& sp, const CscMatrix& c)
{
    const int32_t n = sp.order();
    const Sp48KeepOffsets at(n, n);
    const int32_t nb = sp.keep(at.kblock + 3);
    std::vector<int32_t> blockAtPosition(n + 1, 0);
    std::vector<bool> triangular(nb + 1, false);
    Sp48BlockSummary s;
    int32_t position = 0;
    for (int32_t jb = 1; jb <= nb; ++jb) {
        const int32_t order = sp.keep(at.nblock + 3 * jb);
        triangular[jb] = sp.keep(at.mblock + 3 * jb) < 0;
        if (triangular[jb]) {
            s.triangularOrder += order;
        } else {
            s.nontriangularOrders.push_back(order);
        }
        for (int32_t k = 0; k < order && position < n; ++k) blockAtPosition[++position] = jb;
    }
    std::sort(s.nontriangularOrders.begin(), s.nontriangularOrders.end());
    EXPECT_EQ(position, n) << "block orders do not add up to the order";
    std::vector<int32_t> colPosition(n + 1, 0);
    for (int32_t j = 1; j <= n; ++j) colPosition[sp.keep(n + j)] = j;
    int64_t misplaced = 0;
    for (int j = 0; j < c.cols; ++j)
        for (int p = c.Ap[j]; p < c.Ap[j + 1]; ++p) {
            const int32_t row = sp.keep(c.Ai[p] + 1), col = colPosition[j + 1];
            const int32_t rowBlock = blockAtPosition[row], colBlock = blockAtPosition[col];
            misplaced += rowBlock > colBlock || (rowBlock == colBlock && triangular[rowBlock] && row > col);
        }
    EXPECT_EQ(misplaced, 0) << "entries outside the block upper triangular form";
    return s;
}

std::vector<double> knownSolution(int32_t n)
{
    std::vector<double> x(n);
    for (int32_t i = 0; i < n; ++i) x[i] = 1.0 + 0.5 * std::sin(0.37 * i);
    return x;
}

double maxAbs(const std::vector<double>& v)
{
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

// The whole chain on one nonsingular matrix.
void checkAgainstReference(const NamedMatrix& nm)
{
    SCOPED_TRACE(nm.name);
    const CoordMatrix a = roundedToFloat(nm.matrix);
    const CscMatrix c = toCsc(a);
    const BtfSummary library = btfReference(c);
    const BtfSummary system = systemBtf(c);
    ASSERT_EQ(system.structuralRank, library.structuralRank);
    ASSERT_EQ(library.structuralRank, c.cols) << "expected a structurally nonsingular matrix";
    EXPECT_EQ(sorted(system.blockSizes), sorted(library.blockSizes));

    Sp48Solver sp(a);
    ASSERT_GE(sp.analyse(), 0);
    ASSERT_GE(sp.factorize(), 0);
    const Sp48BlockSummary blocks = sp48Blocks(sp, c), expected = summaryOf(library);
    EXPECT_EQ(blocks.nontriangularOrders, expected.nontriangularOrders);
    EXPECT_EQ(blocks.triangularOrder, expected.triangularOrder);

    // b in single precision, so that the double reference solves exactly the same system.
    std::vector<double> b = multiply(c, knownSolution(c.cols));
    for (double& v : b) v = static_cast<float>(v);
    int32_t info1 = -99;
    const std::vector<double> x = sp.solve(b, 3, info1);
    ASSERT_GE(info1, 0);
    const double berr = backwardError(c, x, b);
    EXPECT_LT(berr, 1e-5);

    UmfpackSolver umf(c);
    ASSERT_TRUE(umf.analyse());
    ASSERT_TRUE(umf.factorize());
    const std::vector<double> reference = umf.solve(b);
    // The forward error is judged on the well-scaled system B y = D1^-1 b, B = D1^-1 A D2^-1,
    // y = D2 x, whose condition number and backward error bound it.
    CscMatrix base = c;
    std::vector<double> y = x, yReference = reference, bBase = b;
    if (!nm.colScale.empty()) {
        for (int j = 0; j < base.cols; ++j)
            for (int p = base.Ap[j]; p < base.Ap[j + 1]; ++p) base.Ax[p] /= nm.rowScale[base.Ai[p]] * nm.colScale[j];
        for (int j = 0; j < base.cols; ++j) {
            y[j] *= nm.colScale[j];
            yReference[j] *= nm.colScale[j];
        }
        for (int i = 0; i < base.rows; ++i) bBase[i] /= nm.rowScale[i];
    }
    UmfpackSolver baseSolver(base);
    ASSERT_TRUE(baseSolver.analyse());
    ASSERT_TRUE(baseSolver.factorize());
    const double kappa = normInf(base) * baseSolver.inverseNormInf();
    const double baseBerr = backwardError(base, y, bBase);
    double difference = 0;
    for (std::size_t i = 0; i < y.size(); ++i) difference = std::max(difference, std::fabs(y[i] - yReference[i]));
    const double relative = difference / maxAbs(yReference);
    EXPECT_LE(relative, 1e-6 + 10.0 * kappa * std::max(baseBerr, 6e-8)) << "condition number " << kappa;
}

TEST_F(SparseReference, SharedMatricesMatchTheReferenceLibraries)
{
    const std::vector<NamedMatrix> matrices = sharedMatrices();
    if (matrices.empty()) GTEST_SKIP() << "shared matrices not present";
    for (const NamedMatrix& m : matrices) checkAgainstReference(m);
}

TEST_F(SparseReference, GeneratedMatricesMatchTheReferenceLibraries)
{
    for (const NamedMatrix& m : generatedMatrices()) checkAgainstReference(m);
}

// Many small patterns, dense and sparse, singular and not: the structural rank and the
// strong components agree with the library on every one.
TEST_F(SparseReference, SmallRandomPatternsMatchTheBtfLibrary)
{
    std::mt19937 gen(21);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    int singular = 0;
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        const int32_t n = 1 + trial % 16;
        const double density = 0.03 + 0.4 * uniform(gen);
        CoordMatrix a;
        a.rows = a.cols = n;
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= n; ++j)
                if (uniform(gen) < density) a.add(i, j, 1.0);
        const CscMatrix c = toCsc(a);
        const BtfSummary library = btfReference(c);
        const BtfSummary system = systemBtf(c);
        ASSERT_EQ(system.structuralRank, library.structuralRank);
        if (library.structuralRank < n) {
            ++singular;
        } else {
            EXPECT_EQ(sorted(system.blockSizes), sorted(library.blockSizes));
        }
    }
    EXPECT_GT(singular, 50);
    EXPECT_LT(singular, 350);
}

TEST_F(SparseReference, StructurallySingularMatricesGiveTheirRank)
{
    // Row 17 loses every entry; in the other matrix rows 5 and 9 keep only column 3.
    const CoordMatrix emptyRow = withoutRows(randomSparse(400, 3, 9), {17});
    CoordMatrix twoRows = withoutRows(blockTriangular(600, 6, 2, 10), {5, 9});
    twoRows.add(5, 3, 1.0);
    twoRows.add(9, 3, 2.0);

    for (const NamedMatrix& nm : {NamedMatrix{"empty row", emptyRow, {}, {}}, NamedMatrix{"two rows in one column", twoRows, {}, {}}}) {
        SCOPED_TRACE(nm.name);
        const CscMatrix c = toCsc(nm.matrix);
        const BtfSummary library = btfReference(c);
        ASSERT_LT(library.structuralRank, c.cols);
        EXPECT_EQ(systemBtf(c).structuralRank, library.structuralRank);
        Sp48Solver sp(nm.matrix);
        EXPECT_EQ(sp.analyse(), -4);
        EXPECT_EQ(sp.info(10), library.structuralRank);
    }
}

TEST_F(SparseReference, NumericallySingularMatrixIsReportedRankDeficient)
{
    // A full structure whose rows 1 and 2 are proportional, inside a larger random matrix.
    CoordMatrix singular = withoutRows(randomSparse(200, 3, 12), {1, 2});
    for (auto [i, j, v] : {std::tuple{1, 1, 1.0}, {1, 2, 2.0}, {2, 1, 2.0}, {2, 2, 4.0}, {3, 1, 1.0}})
        singular.add(i, j, v);
    Sp48Solver sp(singular);
    const int32_t analysed = sp.analyse();
    ASSERT_GE(analysed, 0);
    EXPECT_EQ(sp.factorize(), 2);
    EXPECT_EQ(sp.info(5), singular.rows - 1);
}

// Order 200000 with 1.5 million entries in diagonal blocks of order up to 8, the entries
// given row by row and with every diagonal entry first. Given first, a diagonal entry stands
// last in its column for the transversal search, which then runs down long paths; both
// orders must analyse promptly to the same blocks.
TEST_F(SparseReference, LargeMatrixWithSmallBlocksFactorisesAndSolves)
{
    std::vector<Sp48BlockSummary> summaries;
    for (const bool diagonalsFirst : {false, true}) {
        SCOPED_TRACE(diagonalsFirst ? "diagonals first" : "row by row");
        const CoordMatrix a = roundedToFloat(blockTriangular(200000, 8, 6, 13, diagonalsFirst));
        ASSERT_GE(a.entries(), 1400000);
        const CscMatrix c = toCsc(a);
        Sp48Solver sp(a);
        ASSERT_GE(sp.analyse(), 0);
        ASSERT_GE(sp.factorize(), 0);
        summaries.push_back(sp48Blocks(sp, c));
        std::vector<double> b = multiply(c, knownSolution(c.cols));
        for (double& v : b) v = static_cast<float>(v);
        int32_t info1 = -99;
        const std::vector<double> x = sp.solve(b, 3, info1);
        ASSERT_GE(info1, 0);
        EXPECT_LT(backwardError(c, x, b), 1e-5);
    }
    EXPECT_EQ(summaries[0].nontriangularOrders, summaries[1].nontriangularOrders);
    EXPECT_EQ(summaries[0].triangularOrder, summaries[1].triangularOrder);
    EXPECT_LE(summaries[0].nontriangularOrders.back(), 8);
}

// The pattern as the analyse hands it to sc21a: by columns, duplicates dropped, each
// column's entries in reverse input order.
RowForm columnsInReverseInputOrder(const CoordMatrix& a)
{
    RowForm r;
    r.n = a.cols;
    std::vector<std::vector<int32_t>> columns(a.cols);
    for (int32_t k = a.entries() - 1; k >= 0; --k) {
        std::vector<int32_t>& column = columns[a.jcn[k] - 1];
        if (std::find(column.begin(), column.end(), a.irn[k]) == column.end()) column.push_back(a.irn[k]);
    }
    for (const std::vector<int32_t>& column : columns) {
        r.ip.push_back(static_cast<int32_t>(r.icn.size()) + 1);
        r.lenr.push_back(static_cast<int32_t>(column.size()));
        r.icn.insert(r.icn.end(), column.begin(), column.end());
    }
    return r;
}

// Patterns on which the search by passes runs out of its work allowance and finishes in
// phases: the result is still a maximum transversal (the rank is known, as every row
// emptied lowers it by one), and the columns left without a row take the rows left
// without a column in increasing order.
TEST_F(SparseReference, TransversalOfLongSearchPathsIsMaximum)
{
    const CoordMatrix full = blockTriangular(30000, 8, 6, 17, true);
    for (const std::vector<int32_t>& emptied : {std::vector<int32_t>{}, {3, 4000, 29999}}) {
        SCOPED_TRACE(emptied.size());
        // Rows of the matrix are the columns of the pattern searched.
        const RowForm r = columnsInReverseInputOrder(withoutRows(full, emptied));
        const int32_t n = r.n;
        std::vector<int32_t> iperm(n), iw(4 * static_cast<std::size_t>(n));
        int32_t numnz = -1;
        sc21a(n, r.icn.data(), static_cast<int32_t>(r.icn.size()), r.ip.data(), r.lenr.data(), iperm.data(), numnz,
              iw.data());
        EXPECT_EQ(numnz, n - static_cast<int32_t>(emptied.size()));
        std::vector<bool> seen(n + 1, false);
        int32_t onDiagonal = 0, lastCompletionRow = 0;
        for (int32_t j = 1; j <= n; ++j) {
            const int32_t row = iperm[j - 1];
            ASSERT_TRUE(row >= 1 && row <= n && !seen[row]) << "no permutation at column " << j;
            seen[row] = true;
            const auto first = r.icn.begin() + (r.ip[row - 1] - 1);
            if (std::find(first, first + r.lenr[row - 1], j) != first + r.lenr[row - 1]) {
                ++onDiagonal;
            } else {
                EXPECT_GT(row, lastCompletionRow) << "completion out of order at column " << j;
                lastCompletionRow = row;
            }
        }
        EXPECT_EQ(onDiagonal, numnz);
    }
}

}  // namespace

}  // namespace reference_test
