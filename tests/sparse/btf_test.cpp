// Maximum transversal (sc21a) and strong components (sc13d) on small patterns whose
// answers are known by hand, including the structurally singular and empty cases; the
// transversal also against a plain search written here from its description, on larger
// patterns (some that spend the passes' work allowance) and on the real LHS of the VASK
// model's first step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "sparse/btf.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace btf_test {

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

// The transversal searched plainly, as described: passes over the rows in order, each a
// depth-first search for an augmenting path that first looks ahead for a free column
// (each entry looked at once over the whole run) and then scans the row's entries in
// storage order for a column not yet visited in that search. The searches share an
// allowance of 2^22 plus 4 per entry of scans; a scan that would overdraw it stops the
// passes. Then phases: from every unassigned row in turn, the searches of a phase sharing
// their visited columns, the scans running backward in even phases, until a phase finds
// nothing. Last, the columns without a row take the rows without a column, both in
// increasing order.
class PlainTransversal {
public:
    explicit PlainTransversal(const std::vector<std::vector<int32_t>>& rows)
        : rows_(rows), n_(static_cast<int32_t>(rows.size())), rowOf_(n_ + 1, 0), lookedAt_(n_ + 1, 0)
    {
        int64_t entries = 0;
        for (const std::vector<int32_t>& r : rows) entries += static_cast<int64_t>(r.size());
        allowance_ = (int64_t{1} << 22) + 4 * entries;
        spent_ = !runPasses();
        if (spent_) runPhases();
        complete();
    }
    const std::vector<int32_t>& iperm() const { return iperm_; }
    int32_t numnz() const { return numnz_; }
    bool spentAllowance() const { return spent_; }
    // The scans left when the pass of `row` began (-1: the passes stopped before it).
    int64_t allowanceBeforePass(int32_t row) const { return leftBeforePass_[static_cast<std::size_t>(row)]; }

private:
    enum class Outcome { augmented, exhausted, spent };
    struct OnPath {
        int32_t row, scanned = 0, leftThrough = 0;
        bool entered = true;
    };

    const std::vector<int32_t>& entries(int32_t row) const { return rows_[static_cast<std::size_t>(row - 1)]; }

    // A free column among the entries of `row` not looked at before, or 0.
    int32_t lookAhead(int32_t row)
    {
        const std::vector<int32_t>& e = entries(row);
        for (int32_t& k = lookedAt_[row]; k < static_cast<int32_t>(e.size());) {
            const int32_t col = e[static_cast<std::size_t>(k++)];
            if (rowOf_[col] == 0) return col;
        }
        return 0;
    }

    Outcome search(int32_t root, std::vector<bool>& visited, bool backward, bool limited)
    {
        std::vector<OnPath> path{{root}};
        while (!path.empty()) {
            OnPath& top = path.back();
            if (top.entered) {
                top.entered = false;
                if (const int32_t free = lookAhead(top.row); free != 0) {
                    visited[free] = true;
                    rowOf_[free] = top.row;
                    for (std::size_t k = 0; k + 1 < path.size(); ++k) rowOf_[path[k].leftThrough] = path[k].row;
                    return Outcome::augmented;
                }
            }
            const std::vector<int32_t>& e = entries(top.row);
            const int32_t size = static_cast<int32_t>(e.size());
            int32_t next = 0;
            while (next == 0 && top.scanned < size) {
                if (limited && allowance_ == 0) return Outcome::spent;
                --allowance_;
                const int32_t k = backward ? size - 1 - top.scanned : top.scanned;
                ++top.scanned;
                const int32_t col = e[static_cast<std::size_t>(k)];
                if (!visited[col]) next = col;
            }
            if (next == 0) {
                path.pop_back();
                continue;
            }
            visited[next] = true;
            top.leftThrough = next;
            path.push_back({rowOf_[next]});
        }
        return Outcome::exhausted;
    }

    bool runPasses()
    {
        leftBeforePass_.assign(n_ + 1, -1);
        for (int32_t row = 1; row <= n_; ++row) {
            leftBeforePass_[static_cast<std::size_t>(row)] = allowance_;
            std::vector<bool> visited(n_ + 1, false);
            const Outcome o = search(row, visited, false, true);
            if (o == Outcome::spent) return false;
            numnz_ += o == Outcome::augmented;
        }
        return true;
    }

    void runPhases()
    {
        for (int32_t phase = 1;; ++phase) {
            std::vector<bool> assigned(n_ + 1, false), visited(n_ + 1, false);
            for (int32_t col = 1; col <= n_; ++col) assigned[rowOf_[col]] = true;
            int32_t found = 0;
            for (int32_t row = 1; row <= n_; ++row)
                if (!assigned[row]) found += search(row, visited, phase % 2 == 0, false) == Outcome::augmented;
            if (found == 0) return;
            numnz_ += found;
        }
    }

    void complete()
    {
        std::vector<bool> assigned(n_ + 1, false);
        for (int32_t col = 1; col <= n_; ++col) assigned[rowOf_[col]] = true;
        int32_t nextRow = 1;
        for (int32_t col = 1; col <= n_; ++col) {
            if (rowOf_[col] != 0) continue;
            while (assigned[nextRow]) ++nextRow;
            rowOf_[col] = nextRow++;
        }
        iperm_.assign(rowOf_.begin() + 1, rowOf_.end());
    }

    const std::vector<std::vector<int32_t>>& rows_;
    int32_t n_;
    std::vector<int32_t> rowOf_, lookedAt_, iperm_;
    std::vector<int64_t> leftBeforePass_;
    int64_t allowance_ = 0;
    int32_t numnz_ = 0;
    bool spent_ = false;
};

// Random whole numbers from 0 to bound-1, the same on every platform.
class Draw {
public:
    explicit Draw(uint32_t seed) : engine_(seed) {}
    int32_t below(int32_t bound) { return static_cast<int32_t>(engine_() % static_cast<uint32_t>(bound)); }

private:
    std::mt19937 engine_;
};

// n rows of about `perRow` entries in random distinct columns, `emptyColumns` columns left
// out; the diagonal entry added last to every row when `diagonalLast` (the look-ahead then
// finds it only after the shared columns are taken).
std::vector<std::vector<int32_t>> randomRows(int32_t n, int32_t perRow, int32_t emptyColumns, bool diagonalLast,
                                             uint32_t seed)
{
    Draw draw(seed);
    std::vector<std::vector<int32_t>> rows(static_cast<std::size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        std::vector<int32_t>& r = rows[static_cast<std::size_t>(i - 1)];
        const int32_t count = 1 + draw.below(2 * perRow);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t col = 1 + draw.below(n - emptyColumns);
            if (std::find(r.begin(), r.end(), col) == r.end()) r.push_back(col);
        }
        if (diagonalLast && i <= n - emptyColumns && std::find(r.begin(), r.end(), i) == r.end()) r.push_back(i);
    }
    return rows;
}

// `trap` rows that hold the same `shared` columns (every seventh also a column of its own,
// last), then `behind` rows as randomRows makes them over all the columns. Once the
// shared columns are taken every later trap row searches them all in vain, which spends
// the allowance; the phases then work through the rest.
std::vector<std::vector<int32_t>> trapThenRandom(int32_t shared, int32_t trap, int32_t behind, int32_t perRow,
                                                 uint32_t seed)
{
    std::vector<std::vector<int32_t>> rows;
    for (int32_t i = 1; i <= trap; ++i) {
        std::vector<int32_t> r;
        for (int32_t c = 1; c <= shared; ++c) r.push_back(c);
        if (i % 7 == 0) r.push_back(shared + i / 7);
        rows.push_back(r);
    }
    const std::vector<std::vector<int32_t>> tail = randomRows(trap + behind, perRow, 0, true, seed);
    rows.insert(rows.end(), tail.begin() + trap, tail.end());
    return rows;
}

struct PlainCase {
    const char* name;
    std::vector<std::vector<int32_t>> rows;
    bool spendsAllowance;
};

TEST(MaxTransversal, MatchesThePlainSearchOnLargerPatterns)
{
    const std::vector<PlainCase> cases = {
        {"random, full rank likely", randomRows(3000, 3, 0, true, 1), false},
        {"random, sparse and singular", randomRows(3000, 1, 0, false, 2), false},
        {"random with empty columns", randomRows(2000, 2, 40, false, 3), false},
        {"dense trap, sparse rows behind it", trapThenRandom(120, 900, 2000, 2, 4), true},
        {"dense trap, denser rows behind it", trapThenRandom(150, 700, 1500, 5, 5), true},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlainTransversal plain(c.rows);
        ASSERT_EQ(plain.spentAllowance(), c.spendsAllowance);
        const Transversal t = maxTransversal(RowPattern(c.rows));
        EXPECT_EQ(t.numnz, plain.numnz());
        EXPECT_EQ(t.iperm, plain.iperm());
    }
}

// Rows on which the allowance runs out at the edge of one search. Rows [a f1], [b f2],
// [c f3] and rows of one entry take their first columns; two traps (60 columns held by
// 1290 rows, 4 columns by 561) and a row failing through two of the one-entry rows (and,
// when oneScanLeft, through a row [d g] too) leave no scan (one scan) for the last two
// rows. S1 [a c] needs one scan: through a to [a f1], which looks ahead to f1. S2 [a b]
// then needs three with marks of its own (a, S1's c, to [c f3] and f3), but in a phase
// that shares S1's marks it goes through b to f2: run in the passes or in the phases, S1
// leaves a different transversal.
std::vector<std::vector<int32_t>> allowanceEdgeRows(bool oneScanLeft)
{
    int32_t col = 0;
    const int32_t a = ++col, b = ++col, c = ++col, f1 = ++col, f2 = ++col, f3 = ++col;
    std::vector<std::vector<int32_t>> rows = {{a, f1}, {b, f2}, {c, f3}};
    std::vector<int32_t> failing;
    for (int32_t k = 0; k < (oneScanLeft ? 2 : 4); ++k) {
        rows.push_back({++col});
        if (k < 2) failing.push_back(col);
    }
    if (oneScanLeft) {
        rows.push_back({failing[0], ++col});
        failing.push_back(col);
    }
    for (const auto& [shared, held] : {std::pair{60, 1290}, std::pair{4, 561}}) {
        std::vector<int32_t> r;
        for (int32_t k = 0; k < shared; ++k) r.push_back(++col);
        rows.insert(rows.end(), static_cast<std::size_t>(held), r);
    }
    rows.push_back(failing);
    rows.push_back({a, c});
    rows.push_back({a, b});
    return rows;
}

TEST(MaxTransversal, SpendsTheAllowanceAtTheSameScanAsThePlainSearch)
{
    for (const bool oneScanLeft : {false, true}) {
        SCOPED_TRACE(oneScanLeft ? "one scan left for the last but one row" : "no scan left for it");
        const std::vector<std::vector<int32_t>> rows = allowanceEdgeRows(oneScanLeft);
        const PlainTransversal plain(rows);
        ASSERT_EQ(plain.allowanceBeforePass(static_cast<int32_t>(rows.size()) - 1), oneScanLeft ? 1 : 0);
        const Transversal t = maxTransversal(RowPattern(rows));
        EXPECT_EQ(t.numnz, plain.numnz());
        EXPECT_EQ(t.iperm, plain.iperm());
    }
}

// The LHS of the synthetic description's first step, its endogenous columns given as the
// analyse gives them (a column's rows as a row of the pattern), each column's rows in
// decreasing order: in that order, as in the program's own, the passes spend the
// allowance and the phases finish.
TEST(MaxTransversal, MatchesThePlainSearchOnTheFirstStepsLhs)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    const vaskcondition::FirstStep step = vaskcondition::firstStep(vaskfixture::describe(kParts));
    const CscMatrix a = vaskcondition::endogenousColumns(step.lhs, step.exogenous).first;
    std::vector<std::vector<int32_t>> rows(static_cast<std::size_t>(a.cols));
    for (int32_t j = 0; j < a.cols; ++j)
        for (int32_t k = a.Ap[j + 1] - 1; k >= a.Ap[j]; --k) rows[static_cast<std::size_t>(j)].push_back(a.Ai[k] + 1);
    const PlainTransversal plain(rows);
    ASSERT_TRUE(plain.spentAllowance());
    const Transversal t = maxTransversal(RowPattern(rows));
    EXPECT_EQ(t.numnz, plain.numnz());
    EXPECT_EQ(t.iperm, plain.iperm());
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

}  // namespace btf_test
