// Maximum transversal (sc21a) and strong components (sc13d) on small patterns whose
// answers are known by hand, including the structurally singular and empty cases.
#include <gtest/gtest.h>

#include <vector>

#include "sparse/btf.h"

namespace {

// A pattern by rows, stored with a gap before every row and the rows in reverse order
// so that the routines must follow the row starts rather than assume packed storage.
struct RowPattern {
    int32_t n;
    std::vector<int32_t> icn, ip, lenr;
    explicit RowPattern(const std::vector<std::vector<int32_t>>& rows) : n(static_cast<int32_t>(rows.size()))
    {
        ip.assign(n, 0);
        lenr.assign(n, 0);
        for (int32_t i = n; i >= 1; --i) {
            icn.push_back(-99);  // gap
            ip[i - 1] = static_cast<int32_t>(icn.size()) + 1;
            lenr[i - 1] = static_cast<int32_t>(rows[i - 1].size());
            icn.insert(icn.end(), rows[i - 1].begin(), rows[i - 1].end());
        }
        icn.push_back(-99);
    }
    bool has(int32_t i, int32_t j) const
    {
        for (int32_t k = ip[i - 1]; k < ip[i - 1] + lenr[i - 1]; ++k)
            if (icn[k - 1] == j) return true;
        return false;
    }
    int32_t licn() const { return static_cast<int32_t>(icn.size()); }
};

struct Transversal {
    std::vector<int32_t> iperm;
    int32_t numnz = -1;
};

Transversal maxTransversal(const RowPattern& p)
{
    Transversal t;
    t.iperm.assign(p.n, 0);
    std::vector<int32_t> iw(4 * p.n + 1);
    sc21a(p.n, p.icn.data(), p.licn(), p.ip.data(), p.lenr.data(), t.iperm.data(), t.numnz, iw.data());
    return t;
}

struct Blocks {
    std::vector<int32_t> ior, ib;
    int32_t num = -1;
};

Blocks strongComponents(const RowPattern& p)
{
    Blocks b;
    b.ior.assign(p.n, 0);
    b.ib.assign(p.n, 0);
    std::vector<int32_t> iw(3 * p.n + 1);
    sc13d(p.n, p.icn.data(), p.licn(), p.ip.data(), p.lenr.data(), b.ior.data(), b.ib.data(), b.num, iw.data());
    return b;
}

bool isPermutation(const std::vector<int32_t>& perm)
{
    std::vector<bool> seen(perm.size() + 1, false);
    for (int32_t v : perm) {
        if (v < 1 || v > static_cast<int32_t>(perm.size()) || seen[v]) return false;
        seen[v] = true;
    }
    return true;
}

// Every entry of a row of block b lies in a column of block b or of an earlier block.
void expectBlockLowerTriangular(const RowPattern& p, const Blocks& b)
{
    ASSERT_TRUE(isPermutation(b.ior));
    ASSERT_GE(b.num, 1);
    std::vector<int32_t> blockOfNode(p.n + 1, 0);
    for (int32_t blk = 1; blk <= b.num; ++blk) {
        const int32_t last = blk < b.num ? b.ib[blk] - 1 : p.n;
        ASSERT_LE(b.ib[blk - 1], last);
        for (int32_t k = b.ib[blk - 1]; k <= last; ++k) blockOfNode[b.ior[k - 1]] = blk;
    }
    ASSERT_EQ(b.ib[0], 1);
    for (int32_t i = 1; i <= p.n; ++i)
        for (int32_t k = p.ip[i - 1]; k < p.ip[i - 1] + p.lenr[i - 1]; ++k)
            EXPECT_LE(blockOfNode[p.icn[k - 1]], blockOfNode[i]) << "entry (" << i << "," << p.icn[k - 1] << ")";
}

struct TransversalCase {
    const char* name;
    std::vector<std::vector<int32_t>> rows;
    int32_t numnz;
    std::vector<int32_t> iperm;
};

TEST(MaxTransversal, FindsStructuralRankAndTheDocumentedPermutation)
{
    const std::vector<TransversalCase> cases = {
        {"permuted diagonal", {{3}, {1}, {2}}, 3, {2, 3, 1}},
        {"needs an augmenting path", {{1, 2}, {1}, {2, 3}}, 3, {2, 1, 3}},
        {"longer augmenting path", {{1}, {1, 2}, {2, 3}, {3, 4}}, 4, {1, 2, 3, 4}},
        {"path through the look-ahead of a later row", {{1, 2}, {1}, {1, 3}}, 3, {2, 1, 3}},
        {"empty row", {{1, 2}, {}, {2, 3}}, 2, {1, 3, 2}},
        {"two rows with one shared column", {{2}, {2}, {1, 3}}, 2, {3, 1, 2}},
        {"empty column", {{1, 3}, {3}, {1}}, 2, {1, 3, 2}},
    };
    for (const TransversalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RowPattern p(c.rows);
        const Transversal t = maxTransversal(p);
        EXPECT_EQ(t.numnz, c.numnz);
        EXPECT_EQ(t.iperm, c.iperm);
        ASSERT_TRUE(isPermutation(t.iperm));
        int32_t onDiagonal = 0;
        for (int32_t j = 1; j <= p.n; ++j) onDiagonal += p.has(t.iperm[j - 1], j);
        EXPECT_EQ(onDiagonal, t.numnz);
    }
}

TEST(MaxTransversal, OrderZeroTouchesNothing)
{
    const RowPattern p({});
    int32_t iperm = 77, numnz = 5, iw = 88;
    sc21a(0, p.icn.data(), p.licn(), nullptr, nullptr, &iperm, numnz, &iw);
    EXPECT_EQ(numnz, 0);
    EXPECT_EQ(iperm, 77);
    EXPECT_EQ(iw, 88);
}

struct ComponentCase {
    const char* name;
    std::vector<std::vector<int32_t>> rows;
    std::vector<int32_t> ior, ib;
};

TEST(StrongComponents, GivesBlockLowerTriangularFormInTheDocumentedOrder)
{
    const std::vector<ComponentCase> cases = {
        {"irreducible cycle", {{1, 2}, {2, 3}, {3, 1}}, {3, 2, 1}, {1}},
        {"lower triangular", {{1}, {1, 2}, {1, 2, 3}}, {1, 2, 3}, {1, 2, 3}},
        {"upper triangular", {{1, 2, 3}, {2, 3}, {3}}, {3, 2, 1}, {1, 2, 3}},
        {"two cycles and a link", {{1, 3}, {2, 4}, {1, 3}, {2, 3, 4}}, {3, 1, 4, 2}, {1, 3}},
        {"no entries", {{}, {}}, {1, 2}, {1, 2}},
    };
    for (const ComponentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RowPattern p(c.rows);
        const Blocks b = strongComponents(p);
        EXPECT_EQ(b.num, static_cast<int32_t>(c.ib.size()));
        EXPECT_EQ(b.ior, c.ior);
        EXPECT_EQ(std::vector<int32_t>(b.ib.begin(), b.ib.begin() + b.num), c.ib);
        expectBlockLowerTriangular(p, b);
    }
}

TEST(StrongComponents, OrderZeroGivesNoBlocks)
{
    const RowPattern p({});
    int32_t ior = 7, ib = 8, num = 3, iw = 9;
    sc13d(0, p.icn.data(), p.licn(), nullptr, nullptr, &ior, &ib, num, &iw);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(ior, 7);
    EXPECT_EQ(ib, 8);
}

// A long chain of 2 by 2 cycles each linked to the next: many blocks, a deep search path
// (no recursion may overflow the stack) and the same permutation on every run.
TEST(BlockTriangularForm, LongChainOfSmallCyclesIsSplitIntoItsBlocks)
{
    const int32_t pairs = 100000;
    std::vector<std::vector<int32_t>> rows(2 * pairs);
    for (int32_t q = 0; q < pairs; ++q) {
        const int32_t a = 2 * q + 1, b = 2 * q + 2;
        rows[a - 1] = {b, a};
        rows[b - 1] = {a, b};
        if (q + 1 < pairs) rows[b - 1].push_back(b + 1);
    }
    const RowPattern p(rows);
    const Transversal t = maxTransversal(p);
    EXPECT_EQ(t.numnz, p.n);
    // Permute the rows so that the diagonal is full, then find the blocks.
    std::vector<std::vector<int32_t>> permuted(p.n);
    for (int32_t j = 1; j <= p.n; ++j) permuted[j - 1] = rows[t.iperm[j - 1] - 1];
    const RowPattern q(permuted);
    const Blocks b = strongComponents(q);
    EXPECT_EQ(b.num, pairs);
    expectBlockLowerTriangular(q, b);
    EXPECT_EQ(strongComponents(q).ior, b.ior);
}

}  // namespace
