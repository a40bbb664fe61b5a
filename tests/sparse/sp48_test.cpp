// SP48 analyse, factorize and solve on small matrices with known answers: the block
// triangular form and its triangular blocks, duplicates and out-of-range entries, the
// singular cases and their codes, the fast factorize with the analysed pivot sequence, and
// the iterative refinement with its error estimates.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "sparse/sp48.h"
#include "support/support.h"

namespace sp48_test {

namespace {

struct Entry {
    int32_t row, col;
    float value;
};

// One matrix with the caller-owned arrays of the SP48 routines, sized as this system
// sizes them, and the steps analyse -> factorize -> solve.
struct Sp48Matrix {
    SparseRecords records;  // the statistics of its analyse and factorize
    int32_t n, ne, la;
    std::vector<Entry> entries;
    std::vector<float> a;
    std::vector<int32_t> irn, jcn, keep, iw;
    std::array<float, kSp48CntlSize> cntl{};
    std::array<int32_t, kSp48IcntlSize> icntl{};
    std::array<int32_t, kSp48InfoSize> info{};
    float rinfo = 0.0f;

    bool grow;  // enlarge the arrays when the analyse asks for more room

    Sp48Matrix(int32_t order, std::vector<Entry> given, int32_t length = 0)
        : n(order), ne(static_cast<int32_t>(given.size())), entries(std::move(given)), grow(length == 0)
    {
        resize(length > 0 ? length : 3 * ne + 100);
        keep.assign(10 * n + 7, 0);
        iw.assign(9 * n, 0);
        sp48i(cntl.data(), icntl.data());
        putEntries();
    }
    void resize(int32_t length)
    {
        la = length;
        a.resize(la);
        irn.resize(la);
        jcn.resize(la);
    }
    void putEntries()
    {
        for (int32_t k = 0; k < ne; ++k) {
            irn[k] = entries[k].row;
            jcn[k] = entries[k].col;
        }
        putValues();
    }
    void putValues()
    {
        for (int32_t k = 0; k < ne; ++k) a[k] = entries[k].value;
    }
    int32_t analyse(int32_t job = 1)
    {
        sp48a(records, n, n, ne, job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl.data(), icntl.data(),
              iw.data(), info.data(), &rinfo);
        if (info[0] == -3 && grow) {  // start again with twice the room the analyse asked for
            resize(2 * info[2]);
            putEntries();
            return analyse(job);
        }
        if (info[0] >= 0 && grow && la < info[3]) resize(info[3]);  // room for the factors
        return info[0];
    }
    int32_t factorize(int32_t job = 1)
    {
        putValues();
        std::vector<float> w(n);
        std::vector<int32_t> iwf(4 * n);
        sp48b(records, n, n, ne, job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl.data(), icntl.data(),
              w.data(), iwf.data(), info.data(), &rinfo);
        if (info[0] == -3 && grow) {  // the factors need more room than the analyse foresaw
            resize(info[3]);
            putEntries();
            analyse();
            return factorize(job);
        }
        return info[0];
    }
    struct Solution {
        std::vector<float> x;
        std::array<float, 3> error{};
        int32_t code = 0;
    };
    Solution solve(std::vector<float> b, bool trans = false, int32_t job = 1)
    {
        Solution s;
        s.x.assign(n, 0.0f);
        std::vector<float> w(4 * n);
        std::vector<int32_t> iws(n);
        sp48c(n, n, trans, job, la, a.data(), irn.data(), keep.data(), cntl.data(), icntl.data(), b.data(), s.x.data(),
              s.error.data(), w.data(), iws.data(), &s.code);
        return s;
    }
    // Block table entry: order, signed order or NP, factor start of block jb.
    int32_t blockOrder(int32_t jb) const { return keep[Sp48KeepOffsets(n, n).nblock + 3 * jb - 1]; }
    int32_t blockKind(int32_t jb) const { return keep[Sp48KeepOffsets(n, n).mblock + 3 * jb - 1]; }
    int32_t blockCount() const { return keep[Sp48KeepOffsets(n, n).kblock + 3 - 1]; }

    // b = A x in double for the entries in range, duplicates added.
    std::vector<double> multiply(const std::vector<double>& x, bool trans = false) const
    {
        std::vector<double> b(n, 0.0);
        for (const Entry& e : entries) {
            if (e.row < 1 || e.row > n || e.col < 1 || e.col > n) continue;
            if (trans)
                b[e.col - 1] += double{e.value} * x[e.row - 1];
            else
                b[e.row - 1] += double{e.value} * x[e.col - 1];
        }
        return b;
    }
};

std::vector<double> oneToN(int32_t n)
{
    std::vector<double> x(n);
    for (int32_t i = 0; i < n; ++i) x[i] = i + 1;
    return x;
}

std::vector<float> toFloat(const std::vector<double>& v) { return std::vector<float>(v.begin(), v.end()); }

void expectNear(const std::vector<float>& got, const std::vector<double>& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol * (1.0 + std::fabs(want[i]))) << i;
}

// Factorize the analysed matrix and solve with b = A (1..n); the solution must come back.
void expectSolvesExactly(Sp48Matrix& m, bool trans = false)
{
    ASSERT_GE(m.factorize(), 0);
    const std::vector<double> x = oneToN(m.n);
    expectNear(m.solve(toFloat(m.multiply(x, trans)), trans).x, x, 1e-5);
}

// Order 5: columns 1 and 2 form an irreducible 2 by 2 block, the others are triangular.
std::vector<Entry> blockMatrix()
{
    return {{1, 1, 4}, {2, 1, 1}, {1, 2, 2}, {2, 2, 5}, {3, 3, 3}, {1, 3, -1},
            {4, 4, 2}, {3, 4, 1}, {5, 5, 6}, {2, 5, 1}, {4, 5, -2}};
}

TEST(Sp48Controls, DefaultsAreTheSystemsValues)
{
    std::array<float, kSp48CntlSize> cntl{};
    std::array<int32_t, kSp48IcntlSize> icntl{};
    sp48i(cntl.data(), icntl.data());
    EXPECT_EQ(cntl, (std::array<float, 5>{0.5f, 0.1f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(icntl, (std::array<int32_t, 9>{0, 0, 0, 3, 32, 1, 1, 0, 10}));
}

TEST(Sp48MachineConstants, SinglePrecisionValues)
{
    EXPECT_GT(1.0f + fd05a(1), 1.0f);
    EXPECT_FLOAT_EQ(fd05a(1), 1.19210E-07f);
    EXPECT_FLOAT_EQ(fd05a(4), 1.17550E-38f);
    EXPECT_DOUBLE_EQ(fd05ad(1), 2.22044604925032E-16);
    EXPECT_GT(fd05ad(3), 0.0);
}

// An unknown constant number names itself on the terminal and ends the process.
TEST(Sp48MachineConstants, UnknownNumberEndsTheProcess)
{
    const auto shownOnStandardError = [](auto constant) {
        zkrun.reset();
        zkruni.reset();
        unitio::setTerminalOutput(stderr);
        constant();
    };
    EXPECT_EXIT(shownOnStandardError([] { fd05a(6); }), testing::ExitedWithCode(1),
                "^ INUM =  6 OUT OF RANGE IN FD05A\\.\n EXECUTION TERMINATED\\.\n$");
    EXPECT_EXIT(shownOnStandardError([] { fd05ad(0); }), testing::ExitedWithCode(1),
                "^ INUM =  0 OUT OF RANGE IN FD05AD\\.\n EXECUTION TERMINATED\\.\n$");
}

TEST(Sp48Analyse, ArgumentErrorsReturnTheirCodesAndLeaveTheArrays)
{
    struct Case {
        int32_t order, ne, job, la, code;
    };
    for (const Case& c : {Case{0, 2, 1, 100, -1}, Case{2, 0, 1, 100, -2}, Case{2, 2, 1, 3, -3}, Case{2, 2, 4, 100, -6},
                          Case{2, 2, 0, 100, -6}}) {
        Sp48Matrix m(std::max(c.order, 1), {{1, 1, 1}, {2, 2, 1}}, c.la);
        m.n = c.order;
        m.ne = c.ne;
        const std::vector<int32_t> irn = m.irn, jcn = m.jcn;
        EXPECT_EQ(m.analyse(c.job), c.code);
        EXPECT_EQ(m.irn, irn);
        EXPECT_EQ(m.jcn, jcn);
        if (c.code == -3) {
            EXPECT_EQ(m.info[2], 4);  // INFO(3) = 2 NE
        }
    }
}

TEST(Sp48Analyse, GivenPermutationsMustBePermutations)
{
    Sp48Matrix m(2, {{1, 1, 1}, {2, 2, 1}});
    m.keep[0] = 1;
    m.keep[1] = 1;
    m.keep[2] = 1;
    m.keep[3] = 2;
    EXPECT_EQ(m.analyse(2), -5);
}

TEST(Sp48Analyse, DiagonalMatrixIsOneTriangularBlock)
{
    Sp48Matrix m(4, {{1, 1, 2}, {2, 2, 3}, {3, 3, 0}, {4, 4, 5}});
    m.records.yqsp48a1 = Yqsp48a1Record{7, 7, 7};
    EXPECT_EQ(m.analyse(), 0);
    EXPECT_EQ(m.blockCount(), 1);
    EXPECT_EQ(m.blockKind(1), -4);
    EXPECT_EQ(m.info[6], 0);
    EXPECT_EQ(m.info[7], 0);
    EXPECT_EQ(m.info[8], 0);
    EXPECT_EQ(m.info[4], 3);  // INFO(5): the diagonal values above TOL
    EXPECT_EQ(m.rinfo, 0.0f);
    EXPECT_EQ(m.records.yqsp48a1.blockEntries, 0);
    EXPECT_EQ(m.records.yqsp48a1.blockNumber, -1);
    EXPECT_EQ(m.records.yqsp48a1.blockOrder, -1);
    EXPECT_EQ(m.records.yqsp48a2.triangularEntries, 4);
    EXPECT_EQ(m.records.yqsp48a2.offDiagonalEntries, 0);
}

TEST(Sp48Analyse, LowerTriangularMatrixIsPermutedToOneUpperTriangularBlock)
{
    Sp48Matrix m(4, {{1, 1, 2}, {2, 1, 1}, {2, 2, 3}, {3, 2, -1}, {3, 3, 4}, {4, 1, 2}, {4, 4, 1}});
    ASSERT_EQ(m.analyse(), 0);
    EXPECT_EQ(m.blockCount(), 1);
    EXPECT_EQ(m.blockKind(1), -4);
    // Every kept entry of column j lies in a row at or above j of the permuted matrix.
    const Sp48KeepOffsets k(4, 4);
    for (int32_t j = 1; j <= 4; ++j) {
        const int32_t first = m.keep[k.iptrd + j - 1];
        EXPECT_EQ(m.irn[first - 1], j) << "the diagonal stands first in column " << j;
        for (int32_t q = first; q < m.keep[k.iptrd + j]; ++q) EXPECT_LE(m.irn[q - 1], j);
    }
    ASSERT_EQ(m.factorize(), 0);
    EXPECT_EQ(m.rinfo, 0.0f);
    EXPECT_EQ(m.info[4], 4);
    EXPECT_EQ(m.records.yqsp48b1.factorEntries, 0);
    EXPECT_EQ(m.records.yqsp48b1.largestBlockNumber, -1);
    for (bool trans : {false, true}) {
        const std::vector<double> x = oneToN(4);
        expectNear(m.solve(toFloat(m.multiply(x, trans)), trans).x, x, 1e-6);
    }
}

TEST(Sp48Analyse, BlockTriangularFormSeparatesTheIrreducibleBlock)
{
    Sp48Matrix m(5, blockMatrix());
    ASSERT_EQ(m.analyse(), 0);
    EXPECT_EQ(m.info[9], 5);  // structural rank
    // The 2 by 2 block and a triangular run of three columns, in some order.
    ASSERT_EQ(m.blockCount(), 2);
    int32_t full = 0, triangular = 0;
    for (int32_t jb = 1; jb <= 2; ++jb) (m.blockKind(jb) < 0 ? triangular : full) += m.blockOrder(jb);
    EXPECT_EQ(full, 2);
    EXPECT_EQ(triangular, 3);
    EXPECT_EQ(m.info[6], 2);  // INFO(7): largest nontriangular block
    EXPECT_EQ(m.info[8], 4);  // INFO(9): its entries
    EXPECT_EQ(m.records.yqsp48a1.blockEntries, 4);
    EXPECT_EQ(m.records.yqsp48a1.blockOrder, 2);
    EXPECT_EQ(m.records.yqsp48a2.triangularEntries + m.records.yqsp48a2.offDiagonalEntries + 4, 11);
    // Both permutations are permutations.
    std::vector<int32_t> seenRow(6, 0), seenCol(6, 0);
    for (int32_t i = 0; i < 5; ++i) {
        ++seenRow.at(m.keep[i]);
        ++seenCol.at(m.keep[5 + i]);
    }
    for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(seenRow[i] + seenCol[i], 2);
    const int32_t fullBlock = m.records.yqsp48a1.blockNumber;
    ASSERT_EQ(m.factorize(), 0);
    EXPECT_EQ(m.blockCount(), 2);
    EXPECT_EQ(m.info[4], 5);
    // The 2 by 2 block's factors hold its four entries.
    EXPECT_EQ(m.records.yqsp48b1.factorEntries, 4);
    EXPECT_EQ(m.records.yqsp48b1.largestFactorEntries, 4);
    EXPECT_EQ(m.records.yqsp48b1.largestBlockNumber, fullBlock);
    EXPECT_EQ(m.records.yqsp48b1.largestBlockEntries, 4);
    for (bool trans : {false, true}) {
        const std::vector<double> x = oneToN(5);
        expectNear(m.solve(toFloat(m.multiply(x, trans)), trans).x, x, 1e-5);
    }
}

TEST(Sp48Analyse, DuplicatesAreSummedAndOutOfRangeEntriesIgnored)
{
    struct Case {
        std::vector<Entry> extra;
        int32_t duplicates, outOfRange;
        int32_t twin;  // the 0-based entry that entry 1 duplicates, or -1
    };
    for (const Case& c : {Case{{{2, 1, 1.5f}}, 1, 0, 2}, Case{{{0, 1, 9}}, 0, 1, -1},
                          Case{{{6, 2, 9}, {1, 9, 9}}, 0, 2, -1}, Case{{{5, 5, 1}, {3, 7, 2}}, 1, 1, 10}}) {
        // The extra entries go first, so that entry 1 is the duplicate or the stray one.
        std::vector<Entry> entries = c.extra;
        for (const Entry& e : blockMatrix()) entries.push_back(e);
        Sp48Matrix m(5, entries);
        EXPECT_EQ(m.analyse(), 1);
        EXPECT_EQ(m.info[10], c.duplicates);
        EXPECT_EQ(m.info[11], c.outOfRange);
        const bool flagged = m.jcn[0] < 0;
        EXPECT_EQ(flagged, c.duplicates > 0);
        if (c.twin >= 0) {
            EXPECT_EQ(-m.jcn[0], m.jcn[c.twin]);  // both go to one position
        }
        expectSolvesExactly(m);
    }
}

TEST(Sp48Analyse, DuplicatesWithoutTheBlockFormAreCountedToo)
{
    // Order 1 is analysed as one block without the block triangular form.
    Sp48Matrix m(1, {{1, 1, 2}, {1, 1, 3}, {1, 2, 5}});
    EXPECT_EQ(m.analyse(), 1);
    EXPECT_EQ(m.info[10], 1);
    EXPECT_EQ(m.info[11], 1);
    ASSERT_EQ(m.factorize(), 0);
    EXPECT_NEAR(m.solve({10.0f}).x[0], 2.0f, 1e-6);
}

TEST(Sp48Analyse, WarningsAndErrorsGoToTheMessageUnitsAtTheirPrintLevel)
{
    testing_support::TempDir dir;
    const int unit = 77;
    auto messages = [&](int32_t printLevel, std::vector<Entry> entries, int32_t length) {
        const std::string file = dir.file("sp48-" + std::to_string(printLevel) + ".log");
        unitio::OpenOptions options;
        options.disposition = unitio::Disposition::New;
        EXPECT_EQ(unitio::open(unit, file, options), 0);
        Sp48Matrix m(2, std::move(entries), length);
        m.icntl[0] = m.icntl[1] = unit;
        m.icntl[2] = printLevel;
        m.analyse();
        unitio::close(unit, true);
        return testing_support::readText(file);
    };
    const std::vector<Entry> faulty{{1, 1, 1}, {1, 1, 2}, {3, 1, 1}, {2, 2, 1}};
    const std::string warnings = messages(2, faulty, 100);
    EXPECT_NE(warnings.find(" Message from SP48A/AD ..     1 duplicates found"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(" Message from SP48A/AD ..     1 out-of-range indices found"), std::string::npos);
    EXPECT_NE(warnings.find(" Message from SP48A/AD .. indices for entry      3 are      3      1"), std::string::npos);
    EXPECT_EQ(messages(1, faulty, 100), "");  // warnings need print level 2
    EXPECT_NE(messages(1, faulty, 7).find(" Error return from SP48A/AD because LA is     7 and must be at least     8"),
              std::string::npos);
    EXPECT_EQ(messages(0, faulty, 7), "");
}

TEST(Sp48Analyse, NoEntryInRangeIsAnError)
{
    Sp48Matrix m(2, {{3, 1, 1}, {1, 0, 1}});
    EXPECT_EQ(m.analyse(), -2);
}

TEST(Sp48Analyse, StructurallySingularMatrixGivesMinus4WithItsRank)
{
    // Rows 1 and 2 have entries only in column 1.
    const std::vector<Entry> entries{{1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {3, 3, 1}};
    Sp48Matrix m(3, entries);
    EXPECT_EQ(m.analyse(), -4);
    EXPECT_EQ(m.info[9], 2);

    Sp48Matrix goOn(3, entries);
    goOn.icntl[6] = 0;
    const int32_t code = goOn.analyse();
    EXPECT_TRUE(code == 2 || code == 3 || code >= 6) << code;
    EXPECT_EQ(goOn.blockCount(), 1);
    EXPECT_LE(goOn.info[4], 2);  // the rank is capped at the structural rank
}

TEST(Sp48Factorize, NumericallySingularMatrixIsRankDeficient)
{
    // The 2 by 2 block [1 2; 2 4] is singular; the analyse passes it to the full code
    // unfactorized, so only the factorize can see the rank.
    Sp48Matrix m(3, {{1, 1, 1}, {1, 2, 2}, {2, 1, 2}, {2, 2, 4}, {3, 3, 1}, {1, 3, 1}});
    EXPECT_EQ(m.analyse(), 0);
    EXPECT_EQ(m.factorize(), 2);
    EXPECT_EQ(m.info[4], 2);
    EXPECT_EQ(m.solve({4, 6, 1}).code, 0);  // a consistent right-hand side still solves
}

TEST(Sp48Factorize, FastFactorizeReusesThePivotSequenceWithNewValues)
{
    Sp48Matrix m(5, blockMatrix());
    ASSERT_EQ(m.analyse(), 0);
    ASSERT_EQ(m.factorize(), 0);
    const std::vector<int32_t> keep = m.keep, irn(m.irn.begin(), m.irn.begin() + m.ne);
    for (Entry& e : m.entries) e.value *= 1.5f + 0.1f * static_cast<float>(e.row);
    ASSERT_EQ(m.factorize(2), 0);
    EXPECT_EQ(std::vector<int32_t>(m.irn.begin(), m.irn.begin() + m.ne), irn);
    const std::vector<double> x = oneToN(5);
    expectNear(m.solve(toFloat(m.multiply(x))).x, x, 1e-5);
}

TEST(Sp48Factorize, ZeroDiagonalInTriangularBlock)
{
    Sp48Matrix m(3, {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {1, 3, 1}});
    ASSERT_EQ(m.analyse(), 0);
    ASSERT_EQ(m.blockKind(1), -3);
    m.entries[1].value = 0.0f;
    EXPECT_EQ(m.factorize(2), -7);
    EXPECT_EQ(m.blockCount(), 1);

    // The normal factorize turns the block into an ordinary one and goes on.
    EXPECT_EQ(m.factorize(1), 2);
    EXPECT_EQ(m.blockKind(1), 3);
    EXPECT_EQ(m.info[4], 2);
    EXPECT_EQ(m.blockCount(), 1);
}

TEST(Sp48Factorize, ArgumentErrorsMoveNoValue)
{
    Sp48Matrix m(2, {{1, 1, 1}, {2, 2, 1}}, 100);
    ASSERT_EQ(m.analyse(), 0);
    m.la = 3;
    EXPECT_EQ(m.factorize(), -3);
    EXPECT_EQ(m.info[3], 4);
    m.la = 100;
    EXPECT_EQ(m.factorize(5), -6);
}

// A random sparse matrix: a diagonal of the given size and `perColumn` entries in random
// rows of every column.
std::vector<Entry> randomMatrix(int32_t n, int32_t perColumn, uint32_t seed, float diagonal = 4.0f)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int32_t> row(1, n);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<Entry> e;
    for (int32_t j = 1; j <= n; ++j) {
        e.push_back({j, j, diagonal * (1.0f + value(gen))});
        for (int32_t k = 0; k < perColumn; ++k) e.push_back({row(gen), j, value(gen)});
    }
    return e;
}

// max |x - exact| / max |x|: the relative error that the solve's error bound estimates.
double relativeError(const std::vector<float>& x, const std::vector<double>& exact)
{
    double worst = 0.0, size = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        worst = std::max(worst, std::fabs(x[i] - exact[i]));
        size = std::max(size, double{std::fabs(x[i])});
    }
    return worst / size;
}

TEST(Sp48Solve, RefinementBringsTheBackwardErrorDown)
{
    // Small diagonals make the threshold pivoting accept pivots that lose accuracy.
    double onceTotal = 0.0, refinedTotal = 0.0;
    for (uint32_t seed : {1u, 2u, 3u}) {
        Sp48Matrix m(300, randomMatrix(300, 3, seed, 1e-3f));
        ASSERT_GE(m.analyse(), 0);
        ASSERT_GE(m.factorize(), 0);
        const std::vector<double> x = oneToN(300);
        const std::vector<float> b = toFloat(m.multiply(x));
        const Sp48Matrix::Solution once = m.solve(b, false, 2);
        const Sp48Matrix::Solution refined = m.solve(b, false, 4);
        EXPECT_EQ(once.code, 0);
        EXPECT_EQ(refined.code, 0);
        EXPECT_LE(refined.error[0] + refined.error[1], once.error[0] + once.error[1]);
        EXPECT_LT(refined.error[0] + refined.error[1], 1e-6);
        EXPECT_GE(refined.error[2], relativeError(refined.x, x));  // the bound covers the actual error
        onceTotal += once.error[0] + once.error[1];
        refinedTotal += refined.error[0] + refined.error[1];

        const Sp48Matrix::Solution transposed = m.solve(toFloat(m.multiply(x, true)), true, 4);
        EXPECT_EQ(transposed.code, 0);
        EXPECT_LT(transposed.error[0] + transposed.error[1], 1e-6);
        EXPECT_GE(transposed.error[2], relativeError(transposed.x, x));
    }
    EXPECT_GT(onceTotal, 10.0 * refinedTotal);
}

// A pass solves with one refinement step as a plain solve and then 0 + x (its measure of
// the backward error is never read): that must be bit for bit the step's solution, either
// way round; a right-hand side of -0s gives a plain solution with -0s, which the step turns
// into +0.
TEST(Sp48Solve, OneRefinementStepIsThePlainSolvePlusZero)
{
    Sp48Matrix m(300, randomMatrix(300, 3, 4u, 1e-3f));
    ASSERT_GE(m.analyse(), 0);
    ASSERT_GE(m.factorize(), 0);
    const std::vector<float> ramp = toFloat(m.multiply(oneToN(300))), negativeZeros(300, -0.0f);
    for (const std::vector<float>* b : {&ramp, &negativeZeros}) {
        for (bool trans : {false, true}) {
            const Sp48Matrix::Solution plain = m.solve(*b, trans, 1), step = m.solve(*b, trans, 2);
            ASSERT_EQ(plain.code, 0);
            ASSERT_EQ(step.code, 0);
            bool negativeZero = false;
            for (int32_t i = 0; i < 300; ++i) {
                const float sum = 0.0f + plain.x[i];
                EXPECT_EQ(std::bit_cast<uint32_t>(sum), std::bit_cast<uint32_t>(step.x[i])) << "x(" << i + 1 << ")";
                negativeZero = negativeZero || (plain.x[i] == 0.0f && std::signbit(plain.x[i]));
            }
            if (b == &negativeZeros) {
                EXPECT_TRUE(negativeZero) << "the fixture no longer shows a -0";
            }
        }
    }
}

TEST(Sp48Analyse, ShortStorageReportsTheLengthNeededToGoOn)
{
    const std::vector<Entry> entries = randomMatrix(300, 3, 5);
    const int32_t ne = static_cast<int32_t>(entries.size());
    Sp48Matrix shortOne(300, entries, 2 * ne);
    ASSERT_EQ(shortOne.analyse(), -3);
    const int32_t needed = shortOne.info[2];
    EXPECT_GT(needed, 2 * ne);
    // With the length asked for, the analyse gets past the point where it stopped.
    Sp48Matrix longer(300, entries, needed);
    const int32_t code = longer.analyse();
    EXPECT_TRUE(code >= 0 || longer.info[2] > needed) << code;

    // The factorize needs the room the analyse estimated; with less it says how much.
    Sp48Matrix enough(300, entries);
    ASSERT_GE(enough.analyse(), 0);
    const int32_t factorNeed = enough.info[3];
    enough.grow = false;
    enough.la = std::max(2 * ne, factorNeed / 2);
    EXPECT_EQ(enough.factorize(), -3);
    EXPECT_GT(enough.info[3], enough.la);
}

// A caller that answers -3 by trying again with exactly the length asked for may need
// hundreds of tries, since the analyse asks only for what gets it past the point where it
// stopped; every try must ask for more than the last had, and the tries must end in an
// analysis whose factors solve the system.
TEST(Sp48Analyse, RetriesWithTheLengthAskedForEndInAnAnalysis)
{
    for (uint32_t seed : {5u, 6u, 7u}) {
        SCOPED_TRACE(seed);
        const std::vector<Entry> entries = randomMatrix(300, 4, seed);
        const int32_t ne = static_cast<int32_t>(entries.size());
        Sp48Matrix m(300, entries, ne + 1);
        int32_t retries = 0;
        int32_t code = m.analyse();
        while (code == -3) {
            ASSERT_GT(m.info[2], m.la) << "try " << retries;
            ASSERT_LT(++retries, 100000) << "the tries do not end";
            m.resize(m.info[2]);
            m.putEntries();
            code = m.analyse();
        }
        EXPECT_GE(retries, 1);
        ASSERT_GE(code, 0);
        m.grow = true;
        if (m.la < m.info[3]) m.resize(m.info[3]);
        ASSERT_GE(m.factorize(), 0);
        const std::vector<double> x = oneToN(300);
        const Sp48Matrix::Solution s = m.solve(toFloat(m.multiply(x)), false, 4);
        EXPECT_EQ(s.code, 0);
        EXPECT_GE(s.error[2], relativeError(s.x, x));  // the bound covers the actual error
        EXPECT_LT(relativeError(s.x, x), 1e-3);
    }
}

TEST(Sp48Solve, ExactSolutionConvergesAtOnce)
{
    Sp48Matrix m(3, {{1, 1, 2}, {2, 2, 4}, {3, 3, 8}});
    ASSERT_EQ(m.analyse(), 0);
    ASSERT_EQ(m.factorize(), 0);
    const Sp48Matrix::Solution s = m.solve({2, 8, 24}, false, 4);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.error[0], 0.0f);
    EXPECT_EQ(s.error[1], 0.0f);
    EXPECT_EQ(s.x, (std::vector<float>{1, 2, 3}));
}

TEST(Sp48Solve, NoRefinementStepIsNonconvergence)
{
    Sp48Matrix m(3, {{1, 1, 2}, {2, 2, 4}, {3, 3, 8}});
    ASSERT_EQ(m.analyse(), 0);
    ASSERT_EQ(m.factorize(), 0);
    m.icntl[8] = 0;
    EXPECT_EQ(m.solve({2, 8, 24}, false, 3).code, -8);
}

TEST(Sp48Solve, ArgumentErrors)
{
    Sp48Matrix m(2, {{1, 1, 1}, {2, 2, 1}});
    ASSERT_EQ(m.analyse(), 0);
    ASSERT_EQ(m.factorize(), 0);
    EXPECT_EQ(m.solve({1, 1}, false, 5).code, -6);
    EXPECT_EQ(m.solve({1, 1}, false, 0).code, -6);
    m.n = 0;
    EXPECT_EQ(m.solve({1, 1}).code, -1);
}

TEST(Sp48Solve, RectangularMatrixIsOneBlockWithoutAnErrorBound)
{
    // A 3 by 2 matrix and x = (1, 2); the transposed system has a basic solution.
    const int32_t m = 3, n = 2, ne = 4, la = 100;
    const std::vector<float> values{2, 3, 1, 1};
    std::vector<float> a(la);
    std::vector<int32_t> irn{1, 2, 3, 1}, jcn{1, 2, 1, 2};
    irn.resize(la);
    jcn.resize(la);
    std::vector<int32_t> keep(m + 5 * n + 5), iw(6 * m + 3 * n), info(kSp48InfoSize);
    std::array<float, kSp48CntlSize> cntl{};
    std::array<int32_t, kSp48IcntlSize> icntl{};
    sp48i(cntl.data(), icntl.data());
    float rinfo = 0.0f;
    std::copy(values.begin(), values.end(), a.begin());
    SparseRecords records;
    sp48a(records, m, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl.data(), icntl.data(), iw.data(),
          info.data(), &rinfo);
    ASSERT_EQ(info[0], 0);
    EXPECT_EQ(info[9], 2);  // min(M, N) without the block form
    std::vector<float> w(m);
    std::vector<int32_t> iwf(2 * m + 2 * n);
    std::copy(values.begin(), values.end(), a.begin());
    sp48b(records, m, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl.data(), icntl.data(), w.data(),
          iwf.data(), info.data(), &rinfo);
    ASSERT_EQ(info[0], 0);

    std::vector<float> b{4, 6, 1}, x(n), ws(3 * m + n);
    std::vector<int32_t> iws(m);
    std::array<float, 3> error{1, 1, 1};
    int32_t code = 0;
    sp48c(m, n, false, 4, la, a.data(), irn.data(), keep.data(), cntl.data(), icntl.data(), b.data(), x.data(),
          error.data(), ws.data(), iws.data(), &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(x, (std::vector<float>{1, 2}));
    EXPECT_EQ(error[2], 0.0f);

    std::vector<float> bt{3, 7}, xt(m), wt(3 * n + m);
    sp48c(m, n, true, 1, la, a.data(), irn.data(), keep.data(), cntl.data(), icntl.data(), bt.data(), xt.data(),
          error.data(), wt.data(), iws.data(), &code);
    EXPECT_EQ(code, 0);
    EXPECT_FLOAT_EQ(2 * xt[0] + xt[2], 3.0f);
    EXPECT_FLOAT_EQ(xt[0] + 3 * xt[1], 7.0f);
}

TEST(Sp48NormEstimate, FindsTheOneNormOfASmallMatrix)
{
    // B = [1 -4; 2 3]: column sums of moduli 3 and 7.
    const float b[2][2] = {{1, -4}, {2, 3}};
    Sc41aState state;
    std::vector<float> x(2), w(2);
    std::vector<int32_t> iw(2);
    int32_t kase = 0;
    float est = 0.0f;
    for (int call = 0; call < 20; ++call) {
        sc41a(state, 2, kase, x.data(), est, w.data(), iw.data());
        if (kase == 0) break;
        const std::vector<float> v = x;
        for (int i = 0; i < 2; ++i)
            x[i] = kase == 1 ? b[i][0] * v[0] + b[i][1] * v[1] : b[0][i] * v[0] + b[1][i] * v[1];
    }
    EXPECT_EQ(kase, 0);
    EXPECT_FLOAT_EQ(est, 7.0f);
    sc41a(state, 0, kase, x.data(), est, w.data(), iw.data());
    EXPECT_EQ(kase, -1);
}

TEST(Sp48Solve, LargerRandomMatricesSolveAccurately)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        Sp48Matrix m(2000, randomMatrix(2000, 2, seed));
        ASSERT_GE(m.analyse(), 0);
        ASSERT_GE(m.factorize(), 0);
        const std::vector<double> x = oneToN(2000);
        for (bool trans : {false, true}) {
            const Sp48Matrix::Solution s = m.solve(toFloat(m.multiply(x, trans)), trans, 3);
            EXPECT_EQ(s.code, 0);
            EXPECT_LT(s.error[0] + s.error[1], 1e-5);
            EXPECT_LT(relativeError(s.x, x), 1e-2);
        }
    }
}

// The analyse walks each column's entries last first: along a list threaded through JCN,
// or, when the entries come in column order (the LHS as a pass forms it), down the column's
// range. The same columns with their entries in the same order, but the columns last to
// first, must give the same analysis, entry by entry.
TEST(Sp48Analyse, EntriesInColumnOrderAnalyseAsThreadedOnes)
{
    const int32_t n = 300;
    std::vector<Entry> inOrder = randomMatrix(n, 3, 11);  // column by column, some duplicates among them
    std::vector<Entry> reversed(inOrder);
    std::stable_sort(reversed.begin(), reversed.end(), [](const Entry& x, const Entry& y) { return x.col > y.col; });
    Sp48Matrix walked(n, inOrder), threaded(n, reversed);
    ASSERT_GE(walked.analyse(), 0);
    ASSERT_EQ(threaded.analyse(), walked.info[0]);
    EXPECT_GT(walked.info[10], 0);  // duplicates summed
    EXPECT_EQ(threaded.info, walked.info);
    EXPECT_EQ(threaded.keep, walked.keep);
    EXPECT_TRUE(std::equal(walked.irn.begin(), walked.irn.begin() + walked.ne, threaded.irn.begin()));
    // Entry k of column c stands at the same place within its column in both.
    std::vector<int32_t> firstWalked(n + 1, -1), firstThreaded(n + 1, -1);
    for (int32_t k = walked.ne - 1; k >= 0; --k) firstWalked[inOrder[k].col] = k;
    for (int32_t k = threaded.ne - 1; k >= 0; --k) firstThreaded[reversed[k].col] = k;
    for (int32_t k = 0; k < walked.ne; ++k) {
        const int32_t c = inOrder[k].col, twin = firstThreaded[c] + k - firstWalked[c];
        EXPECT_EQ(std::abs(threaded.jcn[twin]), std::abs(walked.jcn[k])) << "entry " << k;
    }
}

}  // namespace

}  // namespace sp48_test
