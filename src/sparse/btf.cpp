// Block triangular form of a square sparse pattern given by rows: the maximum transversal
// (sc21a/sc21b, depth-first augmenting paths with a cheap-assignment look-ahead) and the
// strongly connected components of the directed graph (sc13d/sc13e, Tarjan's algorithm
// without recursion). Structure only; no shared records, no messages, no failure.
//
// The depth-first search can wander over most of the matrix in every pass before it finds
// its augmenting path, which makes it quadratic in the order on some large patterns (for
// example many small blocks whose diagonal entries stand last in their rows). The search
// therefore has a work allowance proportional to the number of entries; a search that
// spends it is finished by shortest augmenting paths found in phases (breadth first, then
// vertex-disjoint depth-first searches along the layers), whose cost is bounded by the
// square root of the order times the number of entries. Below the allowance the
// permutation is the one the passes give; above it, still a maximum transversal with the
// same completion of unassigned rows and columns.
#include "sparse/btf.h"

#include <algorithm>
#include <cstdint>

#include "foundation/farray.h"

namespace {

using IntView = VecView<int32_t>;

// The pattern by rows: the entries of row i stand at start(i) .. last(i) of icn.
struct RowPattern {
    VecView<const int32_t> icn, start, len;
    RowPattern(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* lenr)
        : icn(vecView(icn, licn)), start(vecView(ip, n)), len(vecView(lenr, n)) {}
    int32_t last(int32_t i) const { return start(i) + len(i) - 1; }
};

// Entry scans the depth-first search may spend for each entry of the pattern before the
// shortest-path phases take over. Patterns on which the passes behave stay well below it.
constexpr int64_t kSearchWorkPerEntry = 32;

// The state of the maximum-transversal search. During the search perm(j) is the row
// assigned to column j (0: none yet); ahead(i) and left(i) are one less than the number
// of entries of row i not yet scanned by the look-ahead and by the depth-first search;
// mark(j) is the pass in which column j was last visited; prev(i) the previous row on
// the search path (-1 at its start); allowance the entry scans the search may still make.
struct TransversalSearch {
    const RowPattern& p;
    IntView perm, prev, ahead, mark, left;
    int64_t allowance = 0;

    // Cheap assignment: the position of an entry of `row` in a free column among the
    // entries not yet looked at, or 0. Each entry is looked at once over the whole search.
    int32_t cheapAssignment(int32_t row) const
    {
        if (ahead(row) < 0) return 0;
        const int32_t last = p.last(row);
        for (int32_t k = last - ahead(row); k <= last; ++k)
            if (perm(p.icn(k)) == 0) return k;
        ahead(row) = -1;
        return 0;
    }

    // Leaves `row` through its first column not yet visited in this pass and returns the
    // row assigned to that column; a row with none left backs up along the path, resuming
    // the previous row's scan. Returns -1 when the path is exhausted, 0 when the allowance
    // is spent.
    int32_t nextOnPath(int32_t row, int32_t pass)
    {
        while (row != -1) {
            const int32_t last = p.last(row);
            for (int32_t k = last - left(row); k <= last; ++k) {
                if (--allowance < 0) return 0;
                const int32_t col = p.icn(k);
                if (mark(col) == pass) continue;
                mark(col) = pass;
                left(row) = last - k - 1;
                prev(perm(col)) = row;
                return perm(col);
            }
            row = prev(row);
        }
        return -1;
    }

    // Assigns the free column of entry `found` to `row`, and to each earlier row on the
    // path the column through which the search left it.
    void augment(int32_t row, int32_t found) const
    {
        perm(p.icn(found)) = row;
        ahead(row) = p.last(row) - found - 1;  // a later look-ahead resumes behind it
        for (row = prev(row); row != -1; row = prev(row)) perm(p.icn(p.last(row) - left(row) - 1)) = row;
    }

    // The passes in order, as far as the allowance goes; numnz counts the augmentations.
    // Returns false when a search spent the allowance.
    bool runPasses(int32_t& numnz)
    {
        const int32_t n = static_cast<int32_t>(perm.size());
        for (int32_t pass = 1; pass <= n; ++pass) {
            int32_t row = pass;
            prev(row) = -1;
            while (row > 0) {
                const int32_t found = cheapAssignment(row);
                if (found != 0) {
                    augment(row, found);
                    ++numnz;
                    break;
                }
                left(row) = p.len(row) - 1;  // a row is entered at most once in a pass
                row = nextOnPath(row, pass);
            }
            if (row == 0) return false;
        }
        return true;
    }
};

// Shortest augmenting paths in phases, from the assignment perm (column -> row) that the
// passes left. Each phase lays the rows out in layers breadth first from the unassigned
// rows, up to the first layer that reaches a free column, then searches depth first from
// each unassigned row along rows of the next layer only, each row's entries scanned at
// most once in the phase. The four work arrays of n integers: the unassigned rows in
// increasing order, each row's layer, the breadth-first queue (the depth-first path after
// it) and each row's next entry to scan.
struct ShortestPathPhases {
    const RowPattern& p;
    IntView perm, unassigned, layer, queue, next;
    int32_t unassignedCount = 0;
    static constexpr int32_t kNoLayer = INT32_MAX;

    // Lists the rows that no column has; returns false when there are none.
    bool listUnassignedRows()
    {
        const int32_t n = static_cast<int32_t>(perm.size());
        for (int32_t i = 1; i <= n; ++i) layer(i) = 0;
        for (int32_t j = 1; j <= n; ++j)
            if (perm(j) != 0) layer(perm(j)) = 1;
        unassignedCount = 0;
        for (int32_t i = 1; i <= n; ++i)
            if (layer(i) == 0) unassigned(++unassignedCount) = i;
        return unassignedCount > 0;
    }

    // Layers from the unassigned rows; returns false when no free column can be reached.
    bool layOut()
    {
        const int32_t n = static_cast<int32_t>(perm.size());
        for (int32_t i = 1; i <= n; ++i) {
            layer(i) = kNoLayer;
            next(i) = p.start(i);
        }
        int32_t tail = 0;
        for (int32_t u = 1; u <= unassignedCount; ++u) {
            layer(unassigned(u)) = 0;
            queue(++tail) = unassigned(u);
        }
        int32_t reachLayer = kNoLayer;  // the layer whose rows reach a free column
        for (int32_t head = 1; head <= tail; ++head) {
            const int32_t row = queue(head);
            if (layer(row) >= reachLayer) break;
            for (int32_t k = p.start(row); k <= p.last(row); ++k) {
                const int32_t owner = perm(p.icn(k));
                if (owner == 0) {
                    reachLayer = layer(row);
                } else if (layer(owner) == kNoLayer) {
                    layer(owner) = layer(row) + 1;
                    queue(++tail) = owner;
                }
            }
        }
        return reachLayer != kNoLayer;
    }

    // Depth-first search from an unassigned row; on reaching a free column every row on
    // the path takes the column through which it left. Along the layers, a row whose
    // entries are exhausted is taken out of the phase; otherwise the search may enter any
    // row not yet entered in this stage (layer kNoLayer), and marks it entered.
    bool augmentFrom(int32_t start, bool alongLayers)
    {
        int32_t depth = 1;
        queue(1) = start;
        while (depth > 0) {
            const int32_t row = queue(depth);
            int32_t onward = 0;
            while (onward == 0 && next(row) <= p.last(row)) {
                const int32_t owner = perm(p.icn(next(row)++));
                if (owner == 0) {
                    for (; depth > 0; --depth) perm(p.icn(next(queue(depth)) - 1)) = queue(depth);
                    return true;
                }
                if (layer(owner) == (alongLayers ? layer(row) + 1 : kNoLayer)) onward = owner;
            }
            if (onward != 0) {
                if (!alongLayers) layer(onward) = 0;
                queue(++depth) = onward;
            } else {
                if (alongLayers) layer(row) = kNoLayer;
                --depth;
            }
        }
        return false;
    }

    // One stage of searches from the unassigned rows, which keeps the rows still unassigned.
    int32_t searchStage(bool alongLayers)
    {
        if (!alongLayers) {
            const int32_t n = static_cast<int32_t>(perm.size());
            for (int32_t i = 1; i <= n; ++i) {
                layer(i) = kNoLayer;
                next(i) = p.start(i);
            }
        }
        int32_t found = 0, kept = 0;
        for (int32_t u = 1; u <= unassignedCount; ++u) {
            const int32_t row = unassigned(u);
            if (!alongLayers) layer(row) = 0;
            if (augmentFrom(row, alongLayers)) {
                ++found;
            } else {
                unassigned(++kept) = row;
            }
        }
        unassignedCount = kept;
        return found;
    }

    // Phases until no unassigned row reaches a free column; returns the augmentations.
    // Each phase takes the shortest paths along the layers, then any further paths that
    // searches sharing their entered rows find.
    int32_t run()
    {
        int32_t found = 0;
        if (!listUnassignedRows()) return 0;
        while (unassignedCount > 0 && layOut()) {
            found += searchStage(true);
            found += searchStage(false);
        }
        return found;
    }
};

// After the search, the columns left without a row receive the rows left without a
// column, both taken in increasing order, so that iperm is a full permutation.
void completePermutation(int32_t n, IntView iperm, IntView rowOfColumn, IntView unassignedColumns)
{
    for (int32_t i = 1; i <= n; ++i) rowOfColumn(i) = 0;
    int32_t k = 0;
    for (int32_t j = 1; j <= n; ++j) {
        if (iperm(j) == 0) {
            unassignedColumns(++k) = j;
        } else {
            rowOfColumn(iperm(j)) = j;
        }
    }
    k = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (rowOfColumn(i) == 0) iperm(unassignedColumns(++k)) = i;
    }
}

}  // namespace

void sc21a(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* lenr,
           int32_t* iperm, int32_t& numnz, int32_t* iw)
{
    const int64_t m = std::max<int32_t>(n, 0);
    sc21b(n, icn, licn, ip, lenr, iperm, numnz, iw, iw + m, iw + 2 * m, iw + 3 * m);
}

void sc21b(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* lenr,
           int32_t* iperm, int32_t& numnz, int32_t* pr, int32_t* arp, int32_t* cv, int32_t* out)
{
    numnz = 0;
    if (n <= 0) return;
    const RowPattern p(n, icn, licn, ip, lenr);
    TransversalSearch search{p, vecView(iperm, n), vecView(pr, n), vecView(arp, n), vecView(cv, n), vecView(out, n)};
    int64_t entries = 0;
    for (int32_t i = 1; i <= n; ++i) {
        search.ahead(i) = p.len(i) - 1;
        search.mark(i) = 0;
        search.perm(i) = 0;
        entries += p.len(i);
    }
    search.allowance = kSearchWorkPerEntry * (entries + n);
    if (!search.runPasses(numnz)) {
        ShortestPathPhases phases{p, search.perm, search.prev, search.ahead, search.mark, search.left};
        numnz += phases.run();
    }
    if (numnz != n) completePermutation(n, search.perm, search.ahead, search.left);
}

void sc13d(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* lenr,
           int32_t* ior, int32_t* ib, int32_t& num, int32_t* iw)
{
    const int64_t m = std::max<int32_t>(n, 0);
    sc13e(n, icn, licn, ip, lenr, ior, ib, num, iw, iw + m, iw + 2 * m);
}

void sc13e(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* lenr,
           int32_t* ior, int32_t* ib, int32_t& num, int32_t* lowl, int32_t* numb, int32_t* prev)
{
    num = 0;
    if (n <= 0) return;
    const RowPattern p(n, icn, licn, ip, lenr);
    // ior holds each node's count of unsearched edges less one until the final permutation;
    // the node stack grows down from ib(n) while the block starts fill ib from 1.
    const IntView edges = vecView(ior, n), blocks = vecView(ib, n), low = vecView(lowl, n),
                  pos = vecView(numb, n), from = vecView(prev, n);
    for (int32_t i = 1; i <= n; ++i) {
        pos(i) = 0;
        edges(i) = p.len(i) - 1;
    }
    int32_t placed = 0;

    for (int32_t root = 1; root <= n && placed < n; ++root) {
        if (pos(root) != 0) continue;
        int32_t node = root;
        int32_t height = 1;
        low(node) = 1;
        pos(node) = 1;
        blocks(n) = node;
        while (height > 0) {
            // Scan the unsearched edges; descend along the first to an unnumbered node.
            bool descended = false;
            if (edges(node) >= 0) {
                const int32_t last = p.last(node);
                for (int32_t k = last - edges(node); k <= last; ++k) {
                    const int32_t w = p.icn(k);
                    if (pos(w) == 0) {
                        edges(node) = last - k - 1;
                        from(w) = node;
                        node = w;
                        ++height;
                        low(node) = height;
                        pos(node) = height;
                        blocks(n + 1 - height) = node;
                        descended = true;
                        break;
                    }
                    low(node) = std::min(low(node), low(w));
                }
                if (descended) continue;
                edges(node) = -1;
            }
            if (low(node) >= pos(node)) {
                // A root: its component is the top of the stack down to it.
                ++num;
                const int32_t first = placed + 1;
                int32_t top = n + 1 - height;
                for (;; ++top) {
                    const int32_t w = blocks(top);
                    low(w) = n + 1;
                    pos(w) = ++placed;
                    if (w == node) break;
                }
                height = n - top;
                blocks(num) = first;
                if (height == 0) break;
            }
            const int32_t child = node;
            node = from(node);
            low(node) = std::min(low(node), low(child));
        }
    }
    for (int32_t i = 1; i <= n; ++i) edges(pos(i)) = i;
}
