// Block triangular form of a square sparse pattern given by rows: the maximum transversal
// (sc21a, depth-first augmenting paths with a cheap-assignment look-ahead) and the
// strongly connected components of the directed graph (sc13d/sc13e, Tarjan's algorithm
// without recursion). Structure only; no shared records, no messages, no failure.
//
// The depth-first search of a pass can wander over most of the matrix before it finds
// its augmenting path, which makes the passes quadratic in the order on some large
// patterns (for example many small blocks whose diagonal entries stand last in their
// rows). The passes' searches therefore share a work allowance; when it is spent, the
// rows still unassigned are searched in phases (one search from every unassigned row,
// the searches of a phase sharing their visited columns, the scan direction turning
// round from phase to phase) until a phase finds no augmenting path. Within the
// allowance the permutation is exactly the passes'; beyond it, still a maximum
// transversal with the same completion of unassigned rows and columns.
#include "sparse/btf.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/farray.h"

namespace {

using IntView = VecView<int32_t>;

// The pattern by rows: the entries of row i stand at start(i) .. last(i) of icn.
struct RowPattern {
    VecView<const int32_t> icn, start, len;
    RowPattern(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* lenr)
        : icn(vecView(icn, licn)), start(vecView(ip, n)), len(vecView(lenr, n)) {}
    int32_t last(int32_t i) const { return start(i) + len(i) - 1; }
};

// Entry scans the passes' depth-first searches may make, in all, before the phases take
// over: a fixed amount plus a few per entry. Patterns on which the passes behave stay
// well below it.
constexpr int64_t kSearchWorkFloor = int64_t{1} << 22;
constexpr int64_t kSearchWorkPerEntry = 4;

// A column during the search, in two records. The scan of a row reads, for each of its
// entries, the mark of the entry's column: the search (pass or phase) in which the column
// was last visited. The marks stand in records of their own, so that the scans, which
// spend most of the search's time waiting for them, run over half the columns' state and
// find it in cache more often. Beside each mark is where the entries of the row assigned
// to the column start in icn: a search enters a row through its column, and the row's
// entries can then be fetched as soon as the scan has picked the column, without waiting
// for another record.
struct ColumnMark {
    int32_t mark, first;
};
// The rest of a column: the row assigned to it (0: none yet) and the position of that
// row's last entry.
struct Column {
    int32_t row, last;
};

// The state of the maximum-transversal search. marks[j] and cols[j] are column j; for
// row i, ahead(i) is one less than the number of entries of row i not yet looked at by the
// look-ahead, left(i), set when the depth-first search leaves row i through a column, one
// less than the number of its entries that search has still to scan, prev(i) the previous
// row on the search path (-1 at its start) and last(i) the position of its last entry; the
// four stand together in one record of four integers. allowance is the entry scans the
// searches may still make. The depth-first search scans a row's entries in storage order,
// or in reverse order (Backward). Everything is indexed from 1 (element i at [i]) and held
// as plain pointers that the compiler keeps in registers: the search runs through them
// millions of times.
struct TransversalSearch {
    int32_t n;
    const int32_t *icn, *start, *len;
    ColumnMark* marks;
    Column* cols;
    int32_t* rows;
    int64_t allowance = 0;

    static constexpr int32_t kSpent = 0, kExhausted = -1, kAugmented = -2;

    TransversalSearch(const RowPattern& p, ColumnMark* marks, Column* cols, int32_t* rowRecords)
        : n(static_cast<int32_t>(p.start.size())), icn(p.icn.data() - 1), start(p.start.data() - 1),
          len(p.len.data() - 1), marks(marks - 1), cols(cols - 1), rows(rowRecords - 4)
    {
    }

    int32_t& ahead(int32_t row) const { return rows[4 * row]; }
    int32_t& left(int32_t row) const { return rows[4 * row + 1]; }
    int32_t& prev(int32_t row) const { return rows[4 * row + 2]; }
    int32_t& last(int32_t row) const { return rows[4 * row + 3]; }

    void assign(int32_t col, int32_t row) const
    {
        cols[col].row = row;
        cols[col].last = last(row);
        marks[col].first = start[row];
    }

    // Cheap assignment: the position of an entry of `row` (its last entry at `end`) in a
    // free column among the entries not yet looked at, or 0. Each entry is looked at once
    // over the whole search.
    int32_t cheapAssignment(int32_t row, int32_t end) const
    {
        if (ahead(row) < 0) return 0;
        for (int32_t k = end - ahead(row); k <= end; ++k)
            if (cols[icn[k]].row == 0) return k;
        ahead(row) = -1;
        return 0;
    }

    // The position of the entry of a row (entries from `first` to `end`) that the
    // depth-first search scans when `remaining` more entries follow it.
    template <bool Backward>
    static int32_t scanPosition(int32_t first, int32_t end, int32_t remaining)
    {
        return Backward ? first + remaining : end - remaining;
    }

    // The first of the entries from `entry` up to `stop` (not included), taken in the scan
    // direction, in a column not yet visited in search `tag`; `stop` when there is none.
    // The search spends most of its time here.
    template <int Step>
    const int32_t* firstUnvisited(const int32_t* entry, const int32_t* stop, int32_t tag) const
    {
        for (; entry != stop; entry += Step)
            if (marks[*entry].mark != tag) break;
        return entry;
    }

    // Assigns the free column of entry `found` to `row`, and to each earlier row on the
    // path the column through which the search left it.
    template <bool Backward>
    void augment(int32_t row, int32_t found) const
    {
        assign(icn[found], row);
        ahead(row) = last(row) - found - 1;  // a later look-ahead resumes behind it
        for (row = prev(row); row != -1; row = prev(row))
            assign(icn[scanPosition<Backward>(start[row], last(row), left(row) + 1)], row);
    }

    // One search for an augmenting path from the unassigned row `from`, visiting columns
    // not yet marked with `tag`. Returns kAugmented, kExhausted or kSpent. The search
    // leaves a row through its first column not yet visited; a row with none left backs up
    // along the path, resuming the previous row's scan. Each scan takes one from the
    // allowance, and the scan that would take it below 0 is not made: the search is spent.
    template <bool Backward>
    int32_t searchFrom(int32_t from, int32_t tag)
    {
        constexpr int32_t step = Backward ? -1 : 1;  // from one scanned entry to the next
        int32_t row = from, first = start[from], end = last(from);
        prev(row) = -1;
        for (;;) {
            const int32_t found = cheapAssignment(row, end);
            if (found != 0) {
                marks[icn[found]].mark = tag;  // no later search of a phase enters the row through it
                augment<Backward>(row, found);
                return kAugmented;
            }
            // A row is entered at most once in a search: its scan starts at its first entry.
            int32_t toScan = end - first + 1;
            const int32_t* entry = icn + (Backward ? end : first);
            const int32_t* at = nullptr;
            for (;;) {
                if (toScan > allowance) [[unlikely]] {
                    const int32_t* const granted = entry + step * std::max<int64_t>(allowance, 0);
                    at = firstUnvisited<step>(entry, granted, tag);
                    if (at == granted) {
                        allowance = -1;
                        return kSpent;
                    }
                    break;
                }
                const int32_t* const stop = entry + step * toScan;
                at = firstUnvisited<step>(entry, stop, tag);
                if (at != stop) break;
                allowance -= toScan;
                row = prev(row);
                if (row == -1) return kExhausted;
                toScan = left(row) + 1;
                entry = icn + scanPosition<Backward>(start[row], last(row), left(row));
            }
            const int32_t scanned = static_cast<int32_t>((at - entry) * step) + 1;
            allowance -= scanned;
            left(row) = toScan - scanned - 1;
            ColumnMark& m = marks[*at];
            const Column& c = cols[*at];
            // The row entered next is scanned from one end of its entries and looked ahead
            // from the other: both lines of icn are asked for at once, rather than when the
            // row and its look-ahead count have come in, one miss after the other.
            __builtin_prefetch(icn + m.first);
            __builtin_prefetch(icn + c.last);
            m.mark = tag;
            prev(c.row) = row;
            row = c.row;
            first = m.first;
            end = c.last;
        }
    }

    // The passes: rows in order, each with a search of its own, as far as the allowance
    // goes. Returns false when a search spent it.
    bool runPasses(int32_t& numnz)
    {
        for (int32_t pass = 1; pass <= n; ++pass) {
            const int32_t outcome = searchFrom<false>(pass, pass);
            if (outcome == kSpent) return false;
            if (outcome == kAugmented) ++numnz;
        }
        return true;
    }

    // Phases: a search from every unassigned row, the searches of a phase sharing their
    // visited columns so that a phase scans each entry at most once, the scan direction
    // turning round from one phase to the next so that no search keeps running down the
    // same long paths. Ends after a phase that finds no augmenting path: then none exists.
    // The rows to search from, unassigned in increasing order, are listed once in
    // `waiting` (room for n rows): a search gives a column to no row but its own first, so
    // each phase only drops the rows it assigned, and the phases go over a few rows
    // instead of all n.
    void runPhases(int32_t& numnz, int32_t* waiting)
    {
        int32_t count = listUnassignedRows(waiting);
        allowance = INT64_MAX;
        for (int32_t j = 1; j <= n; ++j) marks[j].mark = 0;
        for (int32_t phase = 1;; ++phase) {
            const bool backward = phase % 2 == 0;
            int32_t kept = 0;
            for (int32_t k = 0; k < count; ++k) {
                const int32_t from = waiting[k];
                if ((backward ? searchFrom<true>(from, phase) : searchFrom<false>(from, phase)) != kAugmented)
                    waiting[kept++] = from;
            }
            if (kept == count) return;
            numnz += count - kept;
            count = kept;
        }
    }

    // Writes the rows without a column to `waiting` in increasing order; returns how many.
    int32_t listUnassignedRows(int32_t* waiting) const
    {
        constexpr int32_t kUnassigned = -2;  // below every scan count
        for (int32_t i = 1; i <= n; ++i) left(i) = kUnassigned;
        for (int32_t j = 1; j <= n; ++j)
            if (cols[j].row != 0) left(cols[j].row) = -1;
        int32_t count = 0;
        for (int32_t i = 1; i <= n; ++i)
            if (left(i) == kUnassigned) waiting[count++] = i;
        return count;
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
    numnz = 0;
    if (n <= 0) return;
    const RowPattern p(n, icn, licn, ip, lenr);
    std::vector<ColumnMark> marks(static_cast<std::size_t>(n));
    std::vector<Column> cols(static_cast<std::size_t>(n));
    TransversalSearch search(p, marks.data(), cols.data(), iw);
    int64_t entries = 0;
    for (int32_t i = 1; i <= n; ++i) {
        search.ahead(i) = p.len(i) - 1;
        search.last(i) = p.last(i);
        entries += p.len(i);
    }
    search.allowance = kSearchWorkFloor + kSearchWorkPerEntry * entries;
    if (!search.runPasses(numnz)) search.runPhases(numnz, iperm);  // iperm is free until the end
    for (int32_t j = 1; j <= n; ++j) iperm[j - 1] = search.cols[j].row;
    if (numnz != n) completePermutation(n, vecView(iperm, n), vecView(iw, n), vecView(iw + n, n));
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
