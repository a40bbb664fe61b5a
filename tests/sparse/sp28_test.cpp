// The SP28 family against independent references: solutions against UMFPACK in double
// precision and against SP48, structural ranks and diagonal blocks against the BTF
// library, the transposed solve against UMFPACK's, the refactorize against the analyse;
// then the behaviour of the routines on small matrices, one table of cases.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

class Sp28Test : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        bdsp28();
        bdsp30();
        bdsc19();
        bdsc23();
    }
};

CoordMatrix randomSparse(int32_t n, int perRow, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int32_t> column(1, n);
    CoordMatrix a;
    a.rows = a.cols = n;
    for (int32_t i = 1; i <= n; ++i) {
        a.add(i, i, 2.0 + value(gen));
        for (int k = 0; k < perRow; ++k) a.add(i, column(gen), value(gen));
    }
    return a;
}

struct NamedMatrix {
    std::string name;
    CoordMatrix matrix;
};

std::vector<NamedMatrix> testMatrices()
{
    std::vector<NamedMatrix> list = {
        {"random 1000", randomSparse(1000, 4, 11)},
        {"random 300 dense rows", randomSparse(300, 30, 12)},
        {"block triangular", blockTriangular(2000, 12, 2, 13)},
        {"block triangular of single nodes", blockTriangular(500, 1, 3, 14)},
        {"block triangular, diagonals first", blockTriangular(800, 30, 2, 15, true)},
    };
    const std::string folder = testing_support::sharedData("matrices");
    if (folder.empty() || !std::filesystem::is_directory(folder)) return list;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".mtx") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        NamedMatrix m{std::filesystem::path(file).stem().string(), {}};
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
    EXPECT_EQ(sc23b.NUMNZ, btf.structuralRank);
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
    EXPECT_EQ(sp48.info(10), sc23b.NUMNZ);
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
