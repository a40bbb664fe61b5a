// SP50 analyse: sp50a (and its resumable variant sp50ag) chooses a pivot sequence for one
// sparse matrix by Markowitz search with threshold pivoting, eliminating on a working copy
// as it goes, until the active submatrix is dense enough for full code; sp50d compresses
// one of its two working files. sp50ag saves its state and returns code 11 when the working
// storage runs short, applies the run's compression policy, times its compressions and
// offers a debugging pause. Touches no shared record.
//
// Working storage: the column file (values a, row indices irn) holds the active submatrix
// by columns, column j at iq(j) .. iq(j) + lenc(j) - 1; the row file (column indices jcn)
// holds its structure by rows, row i at ip(i) .. ip(i) + lenr(i) - 1. Freed slots hold
// index 0. A pivoted column has iq(j) = -(its position), a pivoted or empty row
// ip(i) = -(its position). Count lists: columns by count in jfirst/lastc/nextc, rows (only
// for a Markowitz search) in ifirst/lastr/nextr. During a pivot step iw(i) holds the place
// of row i in the pivot column (negated once the row is met in the column being updated).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "core/farray.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "core/slots.h"
#include "sparse/blas.h"
#include "sparse/listindex.h"
#include "sparse/sp48_internal.h"
#include "sparse/sp50.h"

namespace {

enum class Outcome { done, short_of_storage, error, failed };

// Where an interrupted pivot step resumes.
enum Phase : int32_t { kNoStep = 0, kColumnRoom = 1, kRowRoom = 2 };

struct SavedAnalyseState {
    int32_t phase, steps, nzPivots, colPos, resPos, rowPos, rowEnd;
    int32_t lcol, lrow, nzActive, activeRows, activeCols, minColCount, minRowCount;
    int32_t p, q, qPos, t, j, fill, f;
    int64_t factorSize;
};
static_assert(sizeof(SavedAnalyseState) <= 55 * sizeof(int32_t), "state fits HoldInt50A(2..56)");

struct SavedAnalyseReals {
    double rinfo;
    float mult;
};
static_assert(sizeof(SavedAnalyseReals) <= kHoldReal50ASize * sizeof(float), "reals fit the saved real state");

enum class Policy { always, never, few };

// Doubly linked lists of the columns (or rows) by their count of active entries: head(c)
// is the first member of count c, prev/next link the members; `least` is lowered to the
// smallest count inserted (the search raises it again past empty lists).
struct CountLists {
    int32_t* head;
    int32_t* prev;
    int32_t* next;
    const int32_t* count;
    int32_t* least;

    void insert(int32_t x) const
    {
        const int32_t c = count[x - 1];
        next[x - 1] = head[c - 1];
        prev[x - 1] = 0;
        if (head[c - 1] != 0) prev[head[c - 1] - 1] = x;
        head[c - 1] = x;
        *least = std::min(*least, c);
    }
    // Must be called before the member's count changes.
    void remove(int32_t x) const
    {
        const int32_t before = prev[x - 1];
        const int32_t after = next[x - 1];
        if (before != 0) {
            next[before - 1] = after;
        } else {
            head[count[x - 1] - 1] = after;
        }
        if (after != 0) prev[after - 1] = before;
    }
};

struct Analyser {
    // Arguments.
    int32_t m, n, ne, la;
    float* a;
    int32_t* irn;
    int32_t* jcn;
    int32_t* iq;
    const float* cntl;
    const int32_t* icntl;
    int32_t* ip;
    int32_t* jfirst;
    int32_t* lenr;
    int32_t* lastr;
    int32_t* nextr;
    int32_t* iw;
    int32_t* ifirst;
    int32_t* lenc;
    int32_t* lastc;
    int32_t* nextc;
    int32_t* info;

    // Settings, derived afresh on every call.
    float density = 0, u = 0, dropTol = 0, zeroTol = 0;
    int32_t mode = 0, searchLimit = 0, reserveLimit = 0;
    bool markowitz = false;
    int32_t errorUnit = 0, diagUnit = 0;
    bool resumable = false;
    Policy policy = Policy::always;
    float* compressCpu = nullptr;
    Status* errmes = nullptr;  // only the resumable variant reports through a status

    SavedAnalyseState s{};
    SavedAnalyseReals r{};
    int64_t need = 0;            // the storage an interrupted move needs
    bool ownFault = false;       // the status text was set here, not by a service
    bool resumeFailed = false;   // the storage test repeated on resuming still fails
    // Scratch of updateColumn (as long as the longest pivot column so far, which bounds the
    // rows met; m each would touch pages never used): the entries of column j in rows of
    // the pivot column and those rows' places in the pivot column.
    std::vector<int32_t> metAt{}, metPlace{};
    int32_t metCount = -1;  // how many of them updateColumn found (-1: none since this call began)
    // Tables of the long columns and rows that are searched, and the memory they share.
    ListIndex columnIndex{}, rowIndex{};
    TableArena tableArena{};

    // 1-based access.
    float& A(int64_t k) const { return a[k - 1]; }
    int32_t& IRN(int64_t k) const { return irn[k - 1]; }
    int32_t& JCN(int64_t k) const { return jcn[k - 1]; }
    int32_t& IQ(int32_t j) const { return iq[j - 1]; }
    int32_t& IP(int32_t i) const { return ip[i - 1]; }
    int32_t& LENR(int32_t i) const { return lenr[i - 1]; }
    int32_t& LENC(int32_t j) const { return lenc[j - 1]; }
    int32_t& mark(int32_t i) const { return iw[i - 1]; }
    int32_t& INFO(int i) const { return info[i - 1]; }

    void error(const std::string& detail) const
    {
        sp48Print(errorUnit, 1, 1, " **** Error return from SP50A ****");
        if (!detail.empty()) sp48Print(errorUnit, 1, 1, detail);
    }
    void raiseNeed(int64_t value) const
    {
        if (value > INFO(3)) INFO(3) = static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
    }

    // ---- count lists ----
    CountLists columnLists() { return {jfirst, lastc, nextc, lenc, &s.minColCount}; }
    CountLists rowLists() { return {ifirst, lastr, nextr, lenr, &s.minRowCount}; }
    void listColumn(int32_t j) { columnLists().insert(j); }
    void unlistColumn(int32_t j) { columnLists().remove(j); }
    void listRow(int32_t i) { rowLists().insert(i); }
    void unlistRow(int32_t i) { rowLists().remove(i); }

    // ---- positions ----
    bool reserved(int32_t j) const { return j > reserveLimit && s.colPos < reserveLimit; }
    int32_t nextColumnPosition(int32_t j)
    {
        if (s.colPos < reserveLimit && j <= reserveLimit) return ++s.colPos;
        return ++s.resPos;
    }
    void takeColumn(int32_t j)
    {
        IQ(j) = -nextColumnPosition(j);
        --s.activeCols;
    }
    void rowEmptied(int32_t i)
    {
        IP(i) = -s.rowEnd--;
        --s.activeRows;
    }

    // ---- the files ----
    int32_t columnMaxPosition(int32_t j) const { return IQ(j) - 1 + blas::isamax(LENC(j), &A(IQ(j))); }
    float columnMax(int32_t j) const { return LENC(j) == 0 ? 0.0f : std::fabs(A(columnMaxPosition(j))); }
    int32_t findInColumn(int32_t j, int32_t row) const
    {
        const int32_t* const first = &IRN(IQ(j));
        const int32_t* const end = first + LENC(j);
        const int32_t* const at = std::find(first, end, row);
        return at == end ? 0 : IQ(j) + static_cast<int32_t>(at - first);
    }
    // Removes entry k of column j (the column's last entry takes its place).
    void removeFromColumn(int32_t j, int32_t k)
    {
        const int32_t last = IQ(j) + LENC(j) - 1;
        if (columnIndex.has(j)) columnIndex.remove(j, &IRN(IQ(j)), k - IQ(j), LENC(j));
        A(k) = A(last);
        IRN(k) = IRN(last);
        IRN(last) = 0;
        --LENC(j);
    }
    // Removes column j from row i of the row file.
    void removeFromRow(int32_t i, int32_t j)
    {
        int32_t* const first = &JCN(IP(i));
        int32_t* const end = first + LENR(i);
        if (LENR(i) >= ListIndex::kShortest && !rowIndex.has(i) && rowIndex.searchedBefore(i, m))
            rowIndex.build(tableArena, i, m, first, LENR(i));
        int32_t* at = end;
        if (rowIndex.has(i)) {
            const int32_t off = rowIndex.find(i, first, j);
            if (off >= 0) {
                at = first + off;
                rowIndex.remove(i, first, off, LENR(i));
            }
        } else {
            at = std::find(first, end, j);
        }
        if (at == end) return;
        *at = end[-1];
        end[-1] = 0;
        --LENR(i);
    }

    // A compression is due: it is counted, then the policy decides ("yes" always, "no"
    // never, "few" only the first five).
    bool compressionAllowed()
    {
        ++INFO(2);
        if (policy == Policy::never) return false;
        return policy == Policy::always || INFO(2) <= 5;
    }
    // Compresses the column file (or the row file). Empty active lists are set aside first so
    // that none claims a slot of another list; the resumable variant times the work.
    bool compress(bool columns)
    {
        float before = 0, after = 0;
        if (resumable) {
            zkcpu(before, *errmes);
            if (errmes->failed()) return false;
        }
        int32_t* starts = columns ? iq : ip;
        const int32_t* counts = columns ? lenc : lenr;
        const int32_t lists = columns ? n : m;
        for (int32_t l = 0; l < lists; ++l) {
            if (starts[l] > 0 && counts[l] == 0) starts[l] = 0;
        }
        if (columns) {
            sp50d(la, a, irn, iq, n, s.lcol, true);
        } else {
            sp50d(la, nullptr, jcn, ip, m, s.lrow, false);
        }
        const int32_t freePointer = columns ? s.lcol : s.lrow;
        for (int32_t l = 0; l < lists; ++l) {
            if (starts[l] == 0) starts[l] = freePointer;
        }
        if (resumable) {
            zkcpu(after, *errmes);
            if (errmes->failed()) return false;
            *compressCpu += after - before;
        }
        return true;
    }

    // A column that now reaches `last` past the end of the column file: the slots taken are
    // cleared (a compression leaves stale indices there) and the file's end moves behind it.
    void claimFileEnd(int32_t last)
    {
        if (last < s.lcol) return;
        for (int32_t k = s.lcol; k <= last; ++k) IRN(k) = 0;
        s.lcol = last + 1;
    }

    // A file too short even after the policy's compression: the length that the move needs.
    Outcome shortage(int64_t needed, bool resuming)
    {
        raiseNeed(needed);
        need = needed;
        resumeFailed = resuming;
        return Outcome::short_of_storage;
    }

    // Room for `fill` more entries in column j: free slots after it, then free slots before
    // it (the column shifts back), else the column moves to the end of the column file.
    Outcome columnRoom(int32_t j, int32_t fill, bool resuming)
    {
        raiseNeed(static_cast<int64_t>(s.nzActive) + LENC(j) + fill);
        if (fill == 0) return Outcome::done;
        const int32_t start = IQ(j);
        const int32_t end = start + LENC(j) - 1;
        int32_t after = 0;
        while (after < fill && end + 1 + after < s.lcol && IRN(end + 1 + after) == 0) ++after;
        // Free slots that reach the end of the file go on to every unused position up to LA.
        if (after < fill && end + 1 + after >= s.lcol) after = la - end;
        if (after >= fill) {
            claimFileEnd(end + fill);
            return Outcome::done;
        }
        int32_t before = 0;
        while (after + before < fill && start - 1 - before >= 1 && IRN(start - 1 - before) == 0) ++before;
        if (after + before >= fill) {
            const int32_t shift = fill - after;
            for (int32_t k = start; k <= end; ++k) {
                A(k - shift) = A(k);
                IRN(k - shift) = IRN(k);
                IRN(k) = 0;
            }
            IQ(j) = start - shift;
            claimFileEnd(end + after);
            return Outcome::done;
        }
        const bool scannedToStart = start - 1 - before < 1;
        if (policy == Policy::never && scannedToStart) raiseNeed(static_cast<int64_t>(LENC(j)) + s.lcol + fill);
        if (static_cast<int64_t>(s.lcol) + LENC(j) + fill > static_cast<int64_t>(la) + 1 && !resuming) {
            if (compressionAllowed() && !compress(true)) return Outcome::failed;
        }
        const int64_t lastNeeded = static_cast<int64_t>(s.lcol) + LENC(j) + fill - 1;
        if (lastNeeded > la) return shortage(lastNeeded, resuming);
        const int32_t from = IQ(j);
        const int32_t to = s.lcol;
        for (int32_t k = 0; k < LENC(j); ++k) {
            A(to + k) = A(from + k);
            IRN(to + k) = IRN(from + k);
            IRN(from + k) = 0;
        }
        for (int32_t k = LENC(j); k < LENC(j) + fill; ++k) IRN(to + k) = 0;
        IQ(j) = to;
        s.lcol = to + LENC(j) + fill;
        return Outcome::done;
    }

    // Inserts column j into row i of the row file.
    Outcome insertInRow(int32_t i, int32_t j, bool resuming)
    {
        raiseNeed(static_cast<int64_t>(s.nzActive) + 1 + LENR(i));
        const int32_t start = IP(i);
        const int32_t end = start + LENR(i) - 1;
        bool inFront = false;
        if (end + 1 < s.lrow && JCN(end + 1) == 0) {
            JCN(end + 1) = j;
        } else if (end + 1 == s.lrow && s.lrow <= la) {
            JCN(end + 1) = j;
            ++s.lrow;
        } else if (start > 1 && JCN(start - 1) == 0) {
            IP(i) = start - 1;
            JCN(start - 1) = j;
            inFront = true;
        } else {
            if (policy == Policy::never) raiseNeed(static_cast<int64_t>(LENR(i)) + s.lrow);
            if (la < static_cast<int64_t>(LENR(i)) + s.lrow && !resuming) {
                if (compressionAllowed() && !compress(false)) return Outcome::failed;
            }
            const int64_t needed = static_cast<int64_t>(LENR(i)) + s.lrow;
            if (la < needed) return shortage(needed, resuming);
            const int32_t from = IP(i);
            const int32_t to = s.lrow;
            for (int32_t k = 0; k < LENR(i); ++k) {
                JCN(to + k) = JCN(from + k);
                JCN(from + k) = 0;
            }
            JCN(to + LENR(i)) = j;
            IP(i) = to;
            s.lrow = to + LENR(i) + 1;
        }
        ++LENR(i);
        if (rowIndex.has(i)) {
            if (inFront) rowIndex.shiftUp(i);
            rowIndex.insert(tableArena, i, &JCN(IP(i)), inFront ? 0 : LENR(i) - 1, LENR(i));
        }
        return Outcome::done;
    }

    // ---- pivot choice ----
    struct Choice {
        int32_t p = 0, q = 0;  // p = 0: q is a zero pivot
        bool found = false;
    };

    bool unexpectedPivotedColumn(int32_t j)
    {
        if (!resumable || IQ(j) > 0) return false;
        *errmes = "E-Expect IQ(J) positive here";
        ownFault = true;
        return true;
    }

    // Markowitz search with threshold pivoting over columns (and rows), modes 0 and 1.
    Outcome searchPivot(Choice& choice)
    {
        double best = static_cast<double>(m) * n;
        double ratio = 0;
        int32_t searched = 0;
        while (s.minColCount <= m && jfirst[s.minColCount - 1] == 0) ++s.minColCount;
        if (markowitz) {
            while (s.minRowCount <= n && ifirst[s.minRowCount - 1] == 0) ++s.minRowCount;
        }
        const int32_t first = markowitz ? std::min(s.minColCount, s.minRowCount) : s.minColCount;
        for (int32_t k = first; k <= s.activeRows; ++k) {
            const double km1 = k - 1;
            if (markowitz && best <= km1 * km1) break;
            for (int32_t j = k <= m ? jfirst[k - 1] : 0; j != 0; j = nextc[j - 1]) {
                if (reserved(j)) continue;
                if (unexpectedPivotedColumn(j)) return Outcome::failed;
                const float amax = columnMax(j);
                if (amax <= zeroTol) {
                    choice = Choice{0, j, true};
                    return Outcome::done;
                }
                const float threshold = std::max(zeroTol, u * amax);
                int32_t first = IQ(j), last = IQ(j) + LENC(j) - 1;
                if (mode == 1) {
                    first = last = findInColumn(j, j);
                    if (first == 0) continue;
                }
                for (int32_t e = first; e <= last; ++e) {
                    const float v = std::fabs(A(e));
                    if (v < threshold || v == 0.0f) continue;
                    const double cost = km1 * (LENR(IRN(e)) - 1);
                    const double rat = v / amax;
                    if (cost < best || (cost == best && rat > ratio)) {
                        best = cost;
                        ratio = rat;
                        choice = Choice{IRN(e), j, true};
                        if (markowitz && cost <= km1 * km1) return Outcome::done;
                    }
                }
                ++searched;
                if (searched >= searchLimit && ratio > 0) return Outcome::done;
            }
            if (!markowitz) continue;
            if (best <= km1 * k) break;
            if (k > s.activeCols || k > n) continue;
            for (int32_t i = ifirst[k - 1]; i != 0; i = nextr[i - 1]) {
                for (int32_t e = IP(i); e < IP(i) + LENR(i); ++e) {
                    const int32_t j = JCN(e);
                    if ((mode == 1 && j != i) || reserved(j)) continue;
                    const double cost = km1 * (LENC(j) - 1);
                    if (cost >= best) continue;
                    const float amax = columnMax(j);
                    if (amax <= zeroTol) {
                        choice = Choice{0, j, true};
                        return Outcome::done;
                    }
                    const int32_t at = findInColumn(j, i);
                    const float v = at == 0 ? 0.0f : std::fabs(A(at));
                    if (v < u * amax || v == 0.0f) continue;
                    best = cost;
                    ratio = v / amax;
                    choice = Choice{i, j, true};
                    if (cost <= km1 * k) return Outcome::done;
                }
            }
        }
        choice.found = ratio > 0;
        return Outcome::done;
    }

    // Mode 2: the column is given; the row is the acceptable one first in the given order.
    Outcome givenPivot(Choice& choice)
    {
        const int32_t step = s.steps + 1;
        const int32_t q = ifirst[step - 1];
        if (q < 1 || q > n || IQ(q) < 0) {
            INFO(1) = -5;
            error(" Fault in component " + std::to_string(step) + " of column permutation given in IFIRST");
            return Outcome::error;
        }
        choice = Choice{0, q, true};
        const float amax = columnMax(q);
        if (amax <= zeroTol) return Outcome::done;
        const float threshold = std::max(zeroTol, u * amax);
        for (int32_t e = IQ(q); e < IQ(q) + LENC(q); ++e) {
            const float v = std::fabs(A(e));
            if (v < threshold || v == 0.0f) continue;
            if (choice.p == 0 || nextr[IRN(e) - 1] < nextr[choice.p - 1]) choice.p = IRN(e);
        }
        return Outcome::done;
    }

    // ---- elimination ----
    void beginPivot()
    {
        const int32_t p = s.p;
        const int32_t q = s.q;
        columnIndex.drop(tableArena, q);  // the pivot column leaves the active part
        if (LENC(q) > 0) unlistColumn(q);
        s.factorSize += LENC(q);
        s.qPos = nextColumnPosition(q);
        const int32_t qStart = IQ(q);
        if (markowitz) {
            for (int32_t k = qStart; k < qStart + LENC(q); ++k) unlistRow(IRN(k));
        }
        if (p == 0) return;
        r.rinfo += 2.0 * (LENC(q) - 1) * static_cast<double>(LENR(p) - 1) + LENR(p);
        s.factorSize += LENR(p) - 1;
        for (int32_t k = IP(p); k < IP(p) + LENR(p); ++k) {
            if (JCN(k) != q) unlistColumn(JCN(k));
        }
        const int32_t at = findInColumn(q, p);
        std::swap(A(at), A(qStart));
        std::swap(IRN(at), IRN(qStart));
        for (int32_t k = qStart; k < qStart + LENC(q); ++k) {
            const int32_t row = IRN(k);
            mark(row) = k == qStart ? 0 : k - qStart + 1;
            removeFromRow(row, q);
        }
    }

    // A column without a usable pivot: its entries leave their rows and are discarded.
    void eliminateZeroPivot()
    {
        const int32_t q = s.q;
        for (int32_t k = IQ(q); k < IQ(q) + LENC(q); ++k) {
            removeFromRow(IRN(k), q);
            if (dropTol > 0) ++INFO(6);
        }
        for (int32_t k = IQ(q); k < IQ(q) + LENC(q); ++k) {
            settleRow(IRN(k));
            IRN(k) = 0;
        }
        s.nzActive -= LENC(q);
        LENC(q) = 0;
        IQ(q) = -s.qPos;
        --s.activeCols;
    }

    // A row of the pivot column after the step: an empty one takes the next position from
    // the end, the others go back into their count lists.
    void settleRow(int32_t row)
    {
        mark(row) = 0;
        if (LENR(row) == 0) {
            rowEmptied(row);
        } else if (markowitz) {
            listRow(row);
        }
    }

    // Step 4 for column j of the pivot row: remove the pivot row's entry, update the entries
    // in rows of the pivot column, drop small ones, and count the fill-in.
    void updateColumn(int32_t j)
    {
        // The pivot row's entry and the entries in rows of the pivot column are found first;
        // the arithmetic follows on those alone (each entry's update is its own, so the order
        // of the work is free). Every row of the pivot column (the pivot row aside) has a
        // positive mark here, negated once met, and appears at most once in column j, so the
        // rows not met are its fill-in.
        const MetRows found = lookUpPivotColumnRows(j) ? findPivotColumnRows(j) : scanForPivotColumnRows(j);
        const int32_t qStart = IQ(s.q);
        r.mult = -A(found.at) / A(qStart);
        // The multiplier held in a local: the stores below cannot move it.
        const float mult = r.mult;
        const int32_t before = qStart - 1;  // A(before + m): the m-th entry of the pivot column
        for (int32_t h = 0; h < found.met; ++h) A(metAt[h]) += mult * A(before + metPlace[h]);
        metCount = found.met;
        removeFromColumn(j, found.at);
        --s.nzActive;
        if (dropTol > 0) dropSmallEntries(j);
        s.fill = LENC(s.q) - 1 - found.met;
    }

    // The scratch of updateColumn made long enough for every row of the pivot column.
    void holdRowsMet()
    {
        const std::size_t pivotColumnLength = static_cast<std::size_t>(LENC(s.q));
        if (metAt.size() >= pivotColumnLength) return;
        metAt.resize(pivotColumnLength);
        metPlace.resize(pivotColumnLength);
    }

    // Looking up the few rows of the pivot column in the table of a long column j beats
    // scanning it; the table is made on the first such look-up.
    bool lookUpPivotColumnRows(int32_t j)
    {
        if (!longerThanLookUps(j)) return false;
        if (!columnIndex.has(j)) columnIndex.build(tableArena, j, n, &IRN(IQ(j)), LENC(j));
        return true;
    }
    bool longerThanLookUps(int32_t j) const
    {
        return LENC(j) >= ListIndex::kShortest && kLookUpCost * LENC(s.q) <= LENC(j);
    }
    bool lookedUp(int32_t j) const { return longerThanLookUps(j) && columnIndex.has(j); }

    // Each column of the pivot row costs a chain of loads that miss the cache, each needing
    // the one before: the column's start, count and table record, then the table's slots,
    // then the column's entries. While column t is worked, the loads of the columns ahead
    // are started, one link of the chain for each: column t + 3's records, column t + 2's
    // slots (or the first lines of a column that is scanned), column t + 1's entries.
    // Only loads are started here; nothing is changed.
    void prefetchColumnsAhead(int32_t t) const
    {
        const int32_t* const columns = &JCN(IP(s.p));
        const int32_t len = LENR(s.p);
        if (t + 3 < len) prefetchColumnRecords(columns[t + 3]);
        if (t + 2 < len) prefetchColumnSlots(columns[t + 2]);
        if (t + 1 < len) prefetchColumnEntries(columns[t + 1]);
    }
    void prefetchColumnRecords(int32_t j) const
    {
        __builtin_prefetch(&IQ(j));
        __builtin_prefetch(&LENC(j));
        columnIndex.prefetchRecord(j);
    }
    // The slots of the pivot row and of the column's last entry (which the removal of the
    // pivot row's entry moves) in a looked-up column; the first lines of a scanned one.
    void prefetchColumnSlots(int32_t j) const
    {
        const int32_t start = IQ(j);
        if (lookedUp(j)) {
            const int32_t qStart = IQ(s.q);
            for (int32_t k = qStart, end = qStart + LENC(s.q); k < end; ++k) columnIndex.prefetch(j, IRN(k));
            __builtin_prefetch(&IRN(start + LENC(j) - 1));
            return;
        }
        constexpr int32_t kPerLine = 64 / sizeof(int32_t);
        constexpr int32_t kScanLines = 4;
        const int32_t lines = std::min(kScanLines, (LENC(j) + kPerLine - 1) / kPerLine);
        for (int32_t l = 0; l < lines; ++l) {
            __builtin_prefetch(&IRN(start + l * kPerLine));
            __builtin_prefetch(&A(start + l * kPerLine));
        }
    }
    // The pivot row's entry of a looked-up column and the slot of its last entry.
    void prefetchColumnEntries(int32_t j) const
    {
        if (!lookedUp(j)) return;
        const int32_t start = IQ(j);
        const int32_t qStart = IQ(s.q);
        for (int32_t k = qStart, end = qStart + LENC(s.q); k < end; ++k) {
            const int32_t at = columnIndex.likelyPlace(j, IRN(k));
            if (at >= 0) {
                __builtin_prefetch(&IRN(start + at));
                __builtin_prefetch(&A(start + at));
            }
        }
        columnIndex.prefetch(j, IRN(start + LENC(j) - 1));
    }
    static constexpr int32_t kLookUpCost = 4;  // a look-up costs about as much as scanning this many entries

    // The place of the pivot row's entry in column j and the count of the rows of the pivot
    // column met there (their places there in metAt, in the pivot column in metPlace).
    struct MetRows {
        int32_t at, met;
    };

    // MetRows by one pass over column j. Every entry is written to the next free place of
    // metAt and metPlace and kept only when its row is met, so the pass has no branch that
    // the many rows met and not met in turn would mispredict.
    MetRows scanForPivotColumnRows(int32_t j)
    {
        const int32_t p = s.p;
        int32_t* const marks = iw - 1;  // marks[i] is mark(i)
        int32_t* const places = metAt.data();
        int32_t* const pivotPlaces = metPlace.data();
        int32_t at = 0;
        int32_t met = 0;
        for (int32_t k = IQ(j), end = IQ(j) + LENC(j); k < end; ++k) {
            const int32_t row = IRN(k);
            at = row == p ? k : at;
            const int32_t place = marks[row];
            places[met] = k;
            pivotPlaces[met] = place;
            const bool isMet = place > 0;
            met += isMet;
            marks[row] = isMet ? -place : place;
        }
        return {at, met};
    }

    // MetRows by looking up each row of the pivot column in column j's table.
    MetRows findPivotColumnRows(int32_t j)
    {
        const int32_t* const keys = &IRN(IQ(j));
        const int32_t qStart = IQ(s.q);
        // Every row looked up below, and the last entry of the column, which the removal
        // of the pivot row's entry moves.
        for (int32_t k = qStart, end = qStart + LENC(s.q); k < end; ++k) columnIndex.prefetch(j, IRN(k));
        columnIndex.prefetch(j, keys[LENC(j) - 1]);
        int32_t met = 0;
        for (int32_t k = qStart + 1, end = qStart + LENC(s.q); k < end; ++k) {
            const int32_t row = IRN(k);
            const int32_t off = columnIndex.find(j, keys, row);
            if (off < 0) continue;
            metAt[met] = IQ(j) + off;
            metPlace[met] = mark(row);
            ++met;
            mark(row) = -mark(row);
        }
        return {IQ(j) + columnIndex.find(j, keys, s.p), met};
    }

    void dropSmallEntries(int32_t j)
    {
        for (int32_t k = IQ(j); k < IQ(j) + LENC(j);) {
            if (std::fabs(A(k)) >= dropTol) {
                ++k;
                continue;
            }
            const int32_t row = IRN(k);
            const bool listed = markowitz && mark(row) == 0;
            if (listed) unlistRow(row);
            removeFromRow(row, j);
            removeFromColumn(j, k);
            ++INFO(6);
            --s.nzActive;
            if (mark(row) != 0) continue;  // a row of the pivot column is settled at the end of the step
            if (LENR(row) == 0) {
                rowEmptied(row);
            } else if (listed) {
                listRow(row);
            }
        }
    }

    // The fill-in of column j: one entry for each row of the pivot column not met.
    Outcome fillColumn(int32_t j, bool resumingRow)
    {
        const int32_t q = s.q;
        if (s.fill == 0 && !resumingRow && metCount >= 0) {
            // Every row of the pivot column was met: the marks come back from the rows met
            // without a pass over the pivot column.
            for (int32_t h = 0; h < metCount; ++h) mark(IRN(IQ(q) - 1 + metPlace[h])) = metPlace[h];
            s.f = LENC(q) + 1;
            return Outcome::done;
        }
        for (; s.f <= LENC(q); ++s.f) {
            const int32_t k = IQ(q) + s.f - 1;
            const int32_t row = IRN(k);
            if (!resumingRow) {
                // A row met in column j gets its mark back for the next column.
                if (mark(row) < 0) {
                    mark(row) = -mark(row);
                    continue;
                }
                const float v = r.mult * A(k);
                if (dropTol > 0 && std::fabs(v) < dropTol) {
                    ++INFO(6);
                    continue;
                }
                const int32_t slot = IQ(j) + LENC(j);
                A(slot) = v;
                IRN(slot) = row;
                ++LENC(j);
                if (columnIndex.has(j)) columnIndex.insert(tableArena, j, &IRN(IQ(j)), LENC(j) - 1, LENC(j));
                ++s.nzActive;
            }
            const Outcome placed = insertInRow(row, j, resumingRow);
            resumingRow = false;
            if (placed != Outcome::done) {
                s.phase = kRowRoom;
                return placed;
            }
        }
        return Outcome::done;
    }

    // The pivot step from its start (phase kNoStep) or from where a storage shortage stopped it.
    Outcome eliminate()
    {
        const bool resuming = s.phase != kNoStep;
        if (!resuming) {
            beginPivot();
            if (s.p == 0) {
                eliminateZeroPivot();
                return Outcome::done;
            }
            s.t = 0;
        }
        holdRowsMet();
        Phase phase = static_cast<Phase>(s.phase);
        for (; s.t < LENR(s.p); ++s.t) {
            if (phase == kNoStep) {
                s.j = JCN(IP(s.p) + s.t);
                prefetchColumnsAhead(s.t);
                updateColumn(s.j);
            }
            if (phase != kRowRoom) {
                const Outcome room = columnRoom(s.j, s.fill, phase == kColumnRoom);
                if (room != Outcome::done) {
                    s.phase = kColumnRoom;
                    return room;
                }
                s.f = 2;
            }
            const Outcome filled = fillColumn(s.j, phase == kRowRoom);
            if (filled != Outcome::done) return filled;
            phase = kNoStep;
            s.phase = kNoStep;
        }
        s.phase = kNoStep;
        finishPivot();
        return Outcome::done;
    }

    void finishPivot()
    {
        const int32_t p = s.p;
        const int32_t q = s.q;
        for (int32_t k = IP(p); k < IP(p) + LENR(p); ++k) {
            const int32_t j = JCN(k);
            JCN(k) = 0;
            if (LENC(j) == 0 && mode != 2) {
                takeColumn(j);
            } else if (LENC(j) > 0) {
                listColumn(j);
            }
        }
        rowIndex.drop(tableArena, p);
        IP(p) = -++s.rowPos;
        LENR(p) = 0;
        --s.activeRows;
        ++s.nzPivots;
        mark(p) = 0;
        const int32_t qStart = IQ(q);
        for (int32_t k = qStart + 1; k < qStart + LENC(q); ++k) settleRow(IRN(k));
        for (int32_t k = qStart; k < qStart + LENC(q); ++k) IRN(k) = 0;
        s.nzActive -= LENC(q);
        LENC(q) = 0;
        IQ(q) = -s.qPos;
        --s.activeCols;
    }

    // ---- set-up ----
    void setUp(Policy compressPolicy)
    {
        errorUnit = icntl[2] >= 1 ? icntl[0] : 0;
        diagUnit = icntl[2] >= 2 ? icntl[1] : 0;
        density = std::min(cntl[0], 1.0f);
        u = std::clamp(cntl[1], 0.0f, 1.0f);
        dropTol = cntl[2];
        zeroTol = cntl[3];
        mode = icntl[6] == 1 || icntl[6] == 2 ? icntl[6] : 0;
        markowitz = icntl[3] <= 0;
        searchLimit = icntl[3] != 0 ? icntl[3] : n;
        reserveLimit = icntl[5] >= 1 && icntl[5] <= n - 1 ? n - icntl[5] : n;
        policy = compressPolicy;
    }

    bool argumentsValid()
    {
        if (m < 1 || n < 1) {
            INFO(1) = -1;
            error(" M =" + std::to_string(m) + " N =" + std::to_string(n));
        } else if (ne < 1) {
            INFO(1) = -2;
            error(" NE =" + std::to_string(ne));
        } else if (la < ne) {
            INFO(1) = -3;
            INFO(3) = ne;
            shortageMessage();
        } else {
            return true;
        }
        return false;
    }

    void shortageMessage() const
    {
        error(" LA  must be increased from" + std::to_string(la) + " to at least" + std::to_string(INFO(3)));
    }

    // Squeezes every column in place, dropping entries under the drop tolerance.
    int32_t dropOnEntry()
    {
        int32_t kept = 0;
        for (int32_t j = 1; j <= n; ++j) {
            const int32_t first = IQ(j);
            IQ(j) = kept + 1;
            for (int32_t k = first; k < first + LENC(j); ++k) {
                if (std::fabs(A(k)) < dropTol) {
                    ++INFO(6);
                    continue;
                }
                ++kept;
                A(kept) = A(k);
                IRN(kept) = IRN(k);
            }
            LENC(j) = kept + 1 - IQ(j);
        }
        for (int32_t k = kept + 1; k <= ne; ++k) IRN(k) = 0;
        return kept;
    }

    // Steps 3 to 6: column counts, the row file, positions of empty rows and columns, lists.
    bool buildFiles()
    {
        for (int32_t j = 1; j <= n; ++j) LENC(j) = (j < n ? IQ(j + 1) : ne + 1) - IQ(j);
        const int32_t kept = dropTol > 0 ? dropOnEntry() : ne;
        if (mode == 2) {
            for (int32_t i = 1; i <= m; ++i) nextr[i - 1] = IP(i);
            if (icntl[3] != 1) {
                INFO(1) = -6;
                error("");
                return false;
            }
        }
        for (int32_t i = 1; i <= m; ++i) {
            LENR(i) = 0;
            mark(i) = 0;
        }
        for (int32_t j = 1; j <= n; ++j) {
            for (int32_t k = IQ(j); k < IQ(j) + LENC(j); ++k) ++LENR(IRN(k));
        }
        int32_t next = 1;
        for (int32_t i = 1; i <= m; ++i) {
            IP(i) = next;
            next += LENR(i);
        }
        for (int32_t j = 1; j <= n; ++j) {
            for (int32_t k = IQ(j); k < IQ(j) + LENC(j); ++k) {
                const int32_t i = IRN(k);
                if (mark(i) == j) {
                    INFO(1) = -4;
                    error(" Entry in row" + std::to_string(i) + " and column" + std::to_string(j) + " duplicated");
                    return false;
                }
                mark(i) = j;
                JCN(IP(i)++) = j;
            }
        }
        for (int32_t i = 1; i <= m; ++i) {
            IP(i) -= LENR(i);
            mark(i) = 0;
        }
        s.lcol = s.lrow = kept + 1;
        s.nzActive = kept;
        s.activeRows = m;
        s.activeCols = n;
        s.rowEnd = m;
        s.resPos = reserveLimit;
        s.minColCount = m + 1;
        s.minRowCount = n + 1;
        for (int32_t c = 1; c <= m; ++c) jfirst[c - 1] = 0;
        if (markowitz) {
            for (int32_t c = 1; c <= n; ++c) ifirst[c - 1] = 0;
        }
        for (int32_t i = m; i >= 1; --i) {
            if (LENR(i) == 0) {
                rowEmptied(i);
            } else if (markowitz) {
                listRow(i);
            }
        }
        for (int32_t j = n; j >= 1; --j) {
            if (LENC(j) > 0) {
                listColumn(j);
            } else if (mode != 2) {
                takeColumn(j);
            }
        }
        return true;
    }

    bool denseEnough() const
    {
        return static_cast<double>(density) * s.activeRows * s.activeCols <= static_cast<double>(s.nzActive);
    }

    // Steps 7 and 8: pivots until the active part is dense enough (or no pivot is found).
    Outcome sparsePhase()
    {
        if (s.phase != kNoStep) {
            const Outcome resumed = eliminate();
            if (resumed != Outcome::done) return resumed;
        }
        while (s.steps < m && !denseEnough()) {
            Choice choice;
            const Outcome chosen = mode == 2 ? givenPivot(choice) : searchPivot(choice);
            if (chosen != Outcome::done) return chosen;
            if (!choice.found) {
                INFO(1) += 2;
                sp48Print(diagUnit, 2, 2, " Warning message from SP50A: no suitable diagonal pivot");
                sp48Print(diagUnit, 2, 2, " found, so switched to full matrix processing.");
                break;
            }
            ++s.steps;
            s.p = choice.p;
            s.q = choice.q;
            const Outcome eliminated = eliminate();
            if (eliminated != Outcome::done) return eliminated;
        }
        return Outcome::done;
    }

    // Step 9: numbering of what is left, the inverted column order and the statistics.
    void finishOrder(int32_t& np)
    {
        np = s.colPos + (s.resPos - reserveLimit);
        int32_t rowsLeft = 0;
        for (int32_t i = 1; i <= m; ++i) {
            if (IP(i) > 0) {
                IP(i) = -++s.rowPos;
                ++rowsLeft;
            }
        }
        for (int32_t j = 1; j <= n; ++j) {
            if (IQ(j) >= 0) IQ(j) = -nextColumnPosition(j);
        }
        for (int32_t j = 1; j <= n; ++j) lastc[j - 1] = -IQ(j);
        for (int32_t j = 1; j <= n; ++j) IQ(lastc[j - 1]) = j;
        for (int32_t i = 1; i <= m; ++i) IP(i) = -IP(i);
        const int32_t colsLeft = n - np;
        const int32_t mf = m - s.nzPivots;
        INFO(5) = s.nzPivots + std::min(rowsLeft, colsLeft);
        INFO(7) = mf;
        const int64_t full = std::max(static_cast<int64_t>(mf) * colsLeft, static_cast<int64_t>(mf) + colsLeft);
        INFO(4) = static_cast<int32_t>(std::min<int64_t>(s.factorSize + full + 2LL * m + 2, INT32_MAX));
        for (int32_t k = 1; k <= std::min(mf, colsLeft); ++k) r.rinfo += (mf - k + 1) + 2.0 * (mf - k) * (colsLeft - k);
        if (INFO(5) < std::min(m, n)) INFO(1) += 1;
    }

    // A new analysis up to the end of the sparse phase.
    Outcome start()
    {
        for (int i = 1; i <= 7; ++i) INFO(i) = 0;
        INFO(3) = ne;
        INFO(4) = ne;
        r = SavedAnalyseReals{};
        s = SavedAnalyseState{};
        if (!argumentsValid()) return Outcome::error;
        if (!buildFiles()) return Outcome::error;
        return sparsePhase();
    }

    // The end of a call that was not interrupted by a shortage of the resumable variant.
    void complete(Outcome outcome, int32_t& np, float& rinfo)
    {
        if (outcome == Outcome::done) {
            finishOrder(np);
        } else if (outcome == Outcome::short_of_storage) {
            INFO(1) = -3;
            shortageMessage();
        }
        rinfo = static_cast<float>(r.rinfo);
    }
};

// Read: m, n, ne, la, cntl, icntl, policy.
// Read and written: a, irn, jcn, iq, ip, jfirst, lenr, lastr, nextr, iw, ifirst, lenc, lastc,
// nextc, info (by the analyser returned, as sp50a describes them).
Analyser makeAnalyser(int32_t m, int32_t n, int32_t ne, int32_t la, float* a, int32_t* irn, int32_t* jcn, int32_t* iq,
                      const float* cntl, const int32_t* icntl, int32_t* ip, int32_t* jfirst, int32_t* lenr,
                      int32_t* lastr, int32_t* nextr, int32_t* iw, int32_t* ifirst, int32_t* lenc, int32_t* lastc,
                      int32_t* nextc, int32_t* info, Policy policy)
{
    Analyser an{m, n, ne, la, a, irn, jcn, iq, cntl, icntl, ip, jfirst, lenr, lastr, nextr, iw, ifirst, lenc, lastc,
                nextc, info};
    an.setUp(policy);
    return an;
}

Policy policyOf(TextView compress)
{
    if (sameTextIgnoringCase(compress, "no")) return Policy::never;
    if (sameTextIgnoringCase(compress, "few")) return Policy::few;
    return Policy::always;
}

}  // namespace

void sp50a(int32_t m, int32_t n, int32_t ne, int32_t la, float* a, int32_t* irn, int32_t* jcn, int32_t* iq,
           const float* cntl, const int32_t* icntl, int32_t* ip, int32_t& np, int32_t* jfirst, int32_t* lenr,
           int32_t* lastr, int32_t* nextr, int32_t* iw, int32_t* ifirst, int32_t* lenc, int32_t* lastc,
           int32_t* nextc, int32_t* info, float& rinfo)
{
    Analyser an = makeAnalyser(m, n, ne, la, a, irn, jcn, iq, cntl, icntl, ip, jfirst, lenr, lastr, nextr, iw, ifirst,
                               lenc, lastc, nextc, info, Policy::always);
    rinfo = 0;
    an.complete(an.start(), np, rinfo);
}

void sp50ag(int32_t m, int32_t n, int32_t ne, int32_t la, float* a, int32_t* irn, int32_t* jcn, int32_t* iq,
            const float* cntl, const int32_t* icntl, int32_t* ip, int32_t& np, int32_t* lastc, int32_t* info,
            float& rinfo, int32_t unused, const int32_t* debg, const Sp50Workspace& work, TextView compress,
            float& compressCpu, Status& errmes)
{
    int32_t* holdInt50A = work.holdInt;
    float* holdReal50A = work.holdReal;
    (void)unused;
    if (debg[debugopt::kPauseBeforeSp50 - 1] != 0) {
        zkto("Called SP50AG. C/R to continue", errmes);
        if (failed("SP50AG", errmes)) return;
        FText<80> reply;
        foundationSlots().zkincs(reply, errmes);
        if (failed("SP50AG", errmes)) return;
    }
    Analyser an = makeAnalyser(m, n, ne, la, a, irn, jcn, iq, cntl, icntl, ip, work.jfirst, work.lenr, work.lastr,
                               work.nextr, work.iw, work.ifirst, work.lenc, lastc, work.nextc, info,
                               policyOf(compress));
    an.resumable = debg[debugopt::kNoResumableSp50 - 1] == 0;
    an.compressCpu = &compressCpu;
    an.errmes = &errmes;
    Outcome outcome;
    if (holdInt50A[0] == 0) {
        rinfo = 0;
        outcome = an.start();
    } else if (holdInt50A[0] == 1 || holdInt50A[0] == 2) {
        const int32_t stoppedAt = holdInt50A[0];
        info[0] = 0;
        std::memcpy(&an.s, &holdInt50A[1], sizeof(an.s));
        std::memcpy(&an.r, holdReal50A, sizeof(an.r));
        holdInt50A[0] = 0;
        outcome = an.sparsePhase();
        if (outcome == Outcome::short_of_storage && an.resumeFailed) {
            if (stoppedAt == 1) {
                errmes = "E-Reallocation does not solve col problem";
            } else {
                errmes = "E-Reallocation does not solve row problem";
            }
            an.ownFault = true;
            outcome = Outcome::failed;
        }
    } else {
        errmes = "E-Unexpected value of HoldInt50A(1)";
        an.ownFault = true;
        outcome = Outcome::failed;
    }
    if (outcome == Outcome::failed) {
        if (!an.ownFault) return peret("SP50AG");
        zkpger(0);
        return peretm("SP50AG", errmes);
    }
    if (outcome == Outcome::short_of_storage && an.resumable) {
        holdInt50A[0] = an.s.phase == kColumnRoom ? 1 : 2;
        std::memcpy(&holdInt50A[1], &an.s, sizeof(an.s));
        std::memcpy(holdReal50A, &an.r, sizeof(an.r));
        holdInt50A[56] = static_cast<int32_t>(std::min<int64_t>(an.need, INT32_MAX));
        info[0] = 11;
        rinfo = static_cast<float>(an.r.rinfo);
        return;
    }
    an.complete(outcome, np, rinfo);
}

void sp50d(int32_t la, float* a, int32_t* ind, int32_t* ptr, int32_t nlists, int32_t& lfree, bool reals)
{
    (void)la;
    for (int32_t l = 1; l <= nlists; ++l) {
        const int32_t start = ptr[l - 1];
        if (start <= 0) continue;
        ptr[l - 1] = ind[start - 1];
        ind[start - 1] = -l;
    }
    int32_t to = 0;
    for (int32_t k = 1; k < lfree; ++k) {
        int32_t index = ind[k - 1];
        if (index == 0) continue;
        ++to;
        if (index < 0) {
            const int32_t l = -index;
            index = ptr[l - 1];
            ptr[l - 1] = to;
        }
        ind[to - 1] = index;
        if (reals) a[to - 1] = a[k - 1];
    }
    lfree = to + 1;
}
