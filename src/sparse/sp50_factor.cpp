// SP50 factorize with a known pivot sequence: sp50b (and its resumable variant sp50bg)
// factorises a sparse matrix column by column, left-looking, in the column order of the
// analyse. The first NP columns are sparse columns with threshold pivoting among the rows
// not yet pivoted (the preferred row order breaks ties); the rest are gathered into one full
// matrix that a full-matrix kernel factorises. Job 2 repeats the pattern and pivots of the
// previous call; job 3 chooses again, preferring the previous pivots. Touches no shared record.
//
// Factor layout (read by sp50c): fact(1), fact(2) the drop and pivot tolerances used,
// irnf(1) the entries dropped, irnf(2) the rows mf of the full part; then column after
// column its U part (pivot position k, minus the entry over pivot k), up to iptru(j), and
// its L part (pivot row with the pivot's reciprocal, then row and entry), up to iptrl(j);
// then the full part (mf by nf values; in irnf its rows, then the kernel's pivot record).
//
// Integer work: iw(1..m) row marks (j: seen in column j; -j: pivoted row reached by the
// search of column j), iw(m+1..m+n) search positions by depth, iw(m+n+1..m+2n) the pruning
// end of each column's L part (0: none). ip(i) is negative (minus its position) once row i
// is pivoted; otherwise its preferred position, or NP + its place among the full rows.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "sparse/sp48_internal.h"
#include "sparse/sp50.h"

namespace {

enum class Outcome { done, short_of_storage, stop };

struct SavedFactorState {
    int32_t j, lend, mf, k0, reserved, rowsListed;
    int64_t reserve;
};
static_assert(sizeof(SavedFactorState) <= (kHoldInt50BSize - 4) * sizeof(int32_t), "state fits HoldInt50B(4..32)");

struct Factorizer {
    // Arguments.
    int32_t m, n, ne, job;
    const float* a;
    const int32_t* irna;
    const int32_t* iptra;
    const float* cntl;
    const int32_t* icntl;
    int32_t* ip;
    const int32_t* iq;
    int32_t np;
    int32_t lfact;
    float* fact;
    int32_t* irnf;
    int32_t* iptrl;
    int32_t* iptru;
    float* w;
    int32_t* iw;
    int32_t* info;

    // Settings.
    float u = 0, dropTol = 0, pivTol = 0;
    int32_t errorUnit = 0;
    bool resumable = false;

    // State of the factorization (saved across a storage shortage).
    SavedFactorState s{};
    double rinfo = 0;
    // The two parts of iw after the row marks, 1-based (set up once: the search reads them
    // for every row it starts from).
    int32_t* searchPositions = nullptr;
    int32_t* pruneEnds = nullptr;
    // Plain routine after a shortage: U parts are counted and discarded.
    bool shortMode = false;
    int64_t uDiscarded = 0;
    int64_t need = 0;  // storage needed to go on at the test that failed

    // 1-based access.
    float& F(int64_t k) const { return fact[k - 1]; }
    int32_t& IR(int64_t k) const { return irnf[k - 1]; }
    float& W(int32_t r) const { return w[r - 1]; }
    int32_t& IP(int32_t r) const { return ip[r - 1]; }
    int32_t& mark(int32_t r) const { return iw[r - 1]; }
    int32_t& searchPos(int32_t d) const { return searchPositions[d]; }
    int32_t& pruneEnd(int32_t k) const { return pruneEnds[k]; }
    int32_t& INFO(int i) const { return info[i - 1]; }

    int32_t nf() const { return n - np; }
    int32_t columnAt(int32_t j) const { return iq[0] > 0 ? iq[j - 1] : j; }
    int32_t firstEntry(int32_t c) const { return iptra[c - 1]; }
    int32_t lastEntry(int32_t c) const { return c < n ? iptra[c] - 1 : ne; }
    int32_t columnStart(int32_t j) const { return j == 1 ? 3 : iptrl[j - 2] + 1; }
    int32_t pivotSlot(int32_t k) const { return iptru[k - 1] + 1; }
    bool hasPivot(int32_t k) const { return iptrl[k - 1] > iptru[k - 1]; }
    int64_t reserveStart() const { return static_cast<int64_t>(lfact) - s.reserve + 1; }

    void error(const std::string& heading, const std::string& detail) const
    {
        sp48Print(errorUnit, icntl[2], 1, heading);
        sp48Print(errorUnit, icntl[2], 1, detail);
    }

    void noteNeed(int64_t value)
    {
        const int64_t capped = std::min<int64_t>(value, INT32_MAX);
        if (capped > INFO(4)) INFO(4) = static_cast<int32_t>(capped);
    }

    // Operations of the dense elimination of the full part, counted as the analyse counts them.
    static double fullPartOperations(int32_t mf, int32_t nf)
    {
        double ops = 0;
        for (int32_t k = 1; k <= std::min(mf, nf); ++k) ops += (mf - k + 1) + 2.0 * (mf - k) * (nf - k);
        return ops;
    }

    // Pruning of column k's L part: rows already pivoted are moved in front (after the
    // pivot) and the end of that group is recorded; later searches look only at the group.
    void prune(int32_t k)
    {
        int32_t end = pivotSlot(k);
        for (int32_t p = end + 1; p <= iptrl[k - 1]; ++p) {
            if (IP(IR(p)) >= 0) continue;
            ++end;
            std::swap(IR(p), IR(end));
            std::swap(F(p), F(end));
        }
        pruneEnd(k) = end;
    }

    bool lPartHoldsRow(int32_t k, int32_t row) const
    {
        for (int32_t p = pivotSlot(k) + 1; p <= iptrl[k - 1]; ++p) {
            if (IR(p) == row) return true;
        }
        return false;
    }

    // Depth-first search from pivoted row `row` through the L parts of the columns where
    // the reached rows were pivoted; each column is appended to the U list at irnf(lend+1..)
    // when it is finished, so the list ends up in the reverse of the order of application.
    // The column being scanned is kept in `k` and found again from its parent's scan only
    // when the search climbs back to it.
    void search(int32_t j, int32_t row, int32_t* uList, int32_t& nu)
    {
        int32_t* const pos = searchPositions;  // pos[d]: where the scan at depth d stands
        const int32_t* const pruned = pruneEnds;
        const auto scanEnd = [&](int32_t k) { return pruned[k] != 0 ? pruned[k] : iptrl[k - 1]; };
        const auto passed = [&](int32_t r) { return IP(r) >= 0 || mark(r) == -j; };
        mark(row) = -j;
        const int32_t root = -IP(row);
        // Most roots reach no row that is not passed: their column alone joins the list.
        int32_t first = pivotSlot(root) + 1;
        const int32_t rootEnd = scanEnd(root);
        while (first <= rootEnd && passed(IR(first))) ++first;
        if (first > rootEnd) {
            uList[++nu] = root;
            return;
        }
        int32_t k = root;
        int32_t d = 1;
        pos[1] = first;
        for (;;) {
            const int32_t end = scanEnd(k);
            int32_t p = pos[d];
            while (p <= end && passed(IR(p))) ++p;
            if (p <= end) {
                const int32_t r = IR(p);
                mark(r) = -j;
                pos[d] = p;
                ++d;
                k = -IP(r);
                pos[d] = pivotSlot(k) + 1;
                continue;
            }
            uList[++nu] = k;
            if (--d == 0) return;
            ++pos[d];
            k = d == 1 ? root : -IP(IR(pos[d - 1]));
        }
    }

    // Loads column j into the work vector; false on a duplicated entry (work vector cleared).
    bool loadColumn(int32_t j, int32_t c)
    {
        // The arrays in locals: read through the members, they would be read again after
        // every store of a mark.
        const float* const values = a;
        float* const work = w;
        int32_t* const marks = iw;
        for (int32_t e = firstEntry(c), last = lastEntry(c); e <= last; ++e) {
            const int32_t r = irna[e - 1];
            if (marks[r - 1] == j) {
                for (int32_t f = firstEntry(c); f < e; ++f) W(irna[f - 1]) = 0.0f;
                INFO(1) = -4;
                error(" **** Error return from SP50B ****",
                      " Entry in row" + std::to_string(r) + " and column" + std::to_string(c) + " duplicated");
                return false;
            }
            marks[r - 1] = j;
            work[r - 1] = values[e - 1];
        }
        return true;
    }

    // The rows not yet pivoted become the full part's rows, in increasing index order.
    void listFullRows()
    {
        const int64_t start = reserveStart();
        int32_t count = 0;
        for (int32_t r = 1; r <= m; ++r) {
            if (IP(r) < 0) continue;
            ++count;
            IR(start + count - 1) = r;
            IP(r) = np + count;
        }
        s.rowsListed = 1;
    }

    int32_t countUnpivotedRows() const
    {
        int32_t count = 0;
        for (int32_t r = 1; r <= m; ++r) count += IP(r) >= 0 ? 1 : 0;
        return count;
    }

    // First shortage of the plain routine: the U parts stored so far are counted and
    // dropped and the L parts packed down, so the call can go on measuring its need.
    void enterShortMode(int32_t j)
    {
        shortMode = true;
        int32_t newEnd = 2;
        int32_t start = 3;
        for (int32_t k = 1; k < j; ++k) {
            const int32_t oldEnd = iptrl[k - 1];
            uDiscarded += iptru[k - 1] - start + 1;
            const int32_t shift = pivotSlot(k) - (newEnd + 1);
            const int32_t lsize = oldEnd - iptru[k - 1];
            std::memmove(&F(newEnd + 1), &F(pivotSlot(k)), sizeof(float) * lsize);
            std::memmove(&IR(newEnd + 1), &IR(pivotSlot(k)), sizeof(int32_t) * lsize);
            if (pruneEnd(k) != 0) pruneEnd(k) -= shift;
            iptru[k - 1] = newEnd;
            iptrl[k - 1] = newEnd + lsize;
            newEnd = iptrl[k - 1];
            start = oldEnd + 1;
        }
        s.lend = newEnd;
    }

    // The test made before every column: at least m free positions between the stored
    // columns and the column being loaded (placed below the room of the full part).
    Outcome storageTest(int32_t j, int32_t len)
    {
        const int64_t used = static_cast<int64_t>(s.lend) + len + s.reserve + m;
        noteNeed(used + uDiscarded);
        if (used <= lfact) return Outcome::done;
        if (resumable) {
            need = used;
            return Outcome::short_of_storage;
        }
        if (!shortMode) {
            INFO(1) = -3;
            enterShortMode(j);
            return storageTest(j, len);
        }
        return Outcome::stop;
    }

    // Job 1 (and 3): factorise columns j = first..n. Returns short_of_storage with the
    // state in `s` when the resumable variant must have more room.
    Outcome factorizeColumns(int32_t first)
    {
        for (int32_t j = first; j <= n; ++j) {
            s.j = j;
            const int32_t c = columnAt(j);
            if (j == np + 1 && !s.reserved) {
                s.mf = countUnpivotedRows();
                s.reserve = std::max(static_cast<int64_t>(s.mf) * nf(), static_cast<int64_t>(s.mf) + nf());
                s.reserved = 1;
            }
            const Outcome room = storageTest(j, lastEntry(c) - firstEntry(c) + 1);
            if (room != Outcome::done) return room;
            if (!factorizeColumn(j, c)) return Outcome::stop;
        }
        return Outcome::done;
    }

    bool factorizeColumn(int32_t j, int32_t c)
    {
        if (j == np + 1 && !s.rowsListed) listFullRows();
        if (!loadColumn(j, c)) return false;
        const bool sparse = j <= np;
        const int32_t start = s.lend + 1;

        // The loops' bounds are held in locals: read through the members, they would be read
        // again after every store of an index, which the compiler cannot tell from them.
        const int32_t first = firstEntry(c), last = lastEntry(c);
        int32_t nu = 0;
        int32_t* const uList = &IR(s.lend);  // uList[t]: the t-th column of the U list
        for (int32_t e = first; e <= last; ++e) {
            const int32_t r = irna[e - 1];
            if (IP(r) < 0 && mark(r) != -j) search(j, r, uList, nu);
        }
        // L candidates follow the U list: the loaded rows not pivoted, then the rows that
        // the earlier columns fill in.
        int32_t ncand = 0;
        const int32_t cand = start + nu;
        if (sparse) {
            for (int32_t e = first; e <= last; ++e) {
                const int32_t r = irna[e - 1];
                if (IP(r) >= 0) IR(cand + ncand++) = r;
            }
        }
        const int32_t uStart = s.lend;
        // No multiplier falls under a tolerance that is not positive.
        const bool drops = dropTol > 0;
        const int64_t operations =
            sparse ? (drops ? applyUList<true, true>(j, uStart, nu, cand, ncand)
                            : applyUList<true, false>(j, uStart, nu, cand, ncand))
                   : (drops ? applyUList<false, true>(j, uStart, nu, cand, ncand)
                            : applyUList<false, false>(j, uStart, nu, cand, ncand));
        rinfo += static_cast<double>(operations);
        iptru[j - 1] = uStart + (drops ? keepLargeUEntries(uStart, nu) : nu);

        if (!sparse) {
            gatherFullColumn(j);
            iptrl[j - 1] = iptru[j - 1];
            for (int32_t p = start; p <= iptru[j - 1]; ++p) {
                if (pruneEnd(IR(p)) == 0) prune(IR(p));
            }
        } else {
            const bool dropped = chooseSparsePivot(j, cand, ncand);
            if (!dropped && hasPivot(j)) {
                const int32_t prow = IR(pivotSlot(j));
                for (int32_t p = start; p <= iptru[j - 1]; ++p) {
                    const int32_t k = IR(p);
                    if (pruneEnd(k) == 0 && lPartHoldsRow(k, prow)) prune(k);
                }
            }
        }
        if (shortMode) discardUPart(j, start);
        s.lend = iptrl[j - 1];
        return true;
    }

    // The columns of the U list in the order of application; each multiplier is stored at
    // once in the U part (in the list's place) and its row cleared: no later column of the
    // list reaches a row pivoted before it. A sparse column also lists the rows it fills in
    // as L candidates. Returns the operations counted. A copy for each kind of column and
    // for whether a drop tolerance is set, so that a full column's loop holds no test of the
    // candidates (a full column lists none) and, with no tolerance, no multiplier is tested.
    template <bool Sparse, bool Drops>
    int64_t applyUList(int32_t j, int32_t uStart, int32_t nu, int32_t cand, int32_t& ncand)
    {
        const float drop = dropTol;
        int64_t operations = 0;
        for (int32_t t = nu; t >= 1; --t) {
            const int32_t k = IR(uStart + t);
            const int32_t slot = pivotSlot(k), lLast = iptrl[k - 1];
            const int32_t pr = IR(slot);
            const float wv = W(pr);
            W(pr) = 0.0f;
            if (Drops && std::fabs(wv) < drop) {
                F(uStart + t) = wv;
                continue;
            }
            const float mult = -wv * F(slot);
            F(uStart + t) = mult;
            for (int32_t p = slot + 1; p <= lLast; ++p) {
                const int32_t r = IR(p);
                W(r) += mult * F(p);
                if constexpr (Sparse) {
                    if (IP(r) >= 0 && mark(r) != j) {
                        mark(r) = j;
                        IR(cand + ncand++) = r;
                    }
                }
            }
            operations += 1 + 2 * int64_t{lLast - slot};
        }
        return operations;
    }

    // The U part at uStart+1..uStart+nu without its entries under the drop tolerance;
    // returns how many are kept.
    int32_t keepLargeUEntries(int32_t uStart, int32_t nu)
    {
        int32_t kept = 0;
        for (int32_t t = 1; t <= nu; ++t) {
            const float v = F(uStart + t);
            if (std::fabs(v) < dropTol) {
                ++INFO(6);
                continue;
            }
            ++kept;
            IR(uStart + kept) = IR(uStart + t);
            F(uStart + kept) = v;
        }
        return kept;
    }

    void gatherFullColumn(int32_t j)
    {
        const int64_t base = reserveStart();
        const int64_t col = base + static_cast<int64_t>(j - np - 1) * s.mf;
        for (int32_t i = 1; i <= s.mf; ++i) {
            const int32_t r = IR(base + i - 1);
            F(col + i - 1) = W(r);
            W(r) = 0.0f;
        }
    }

    // Gathers the L candidates behind the U part and picks the pivot: among the entries of
    // modulus at least u times the largest and above the pivot tolerance, the one whose row
    // comes first in the preferred order. Returns whether a candidate was dropped.
    bool chooseSparsePivot(int32_t j, int32_t cand, int32_t ncand)
    {
        const int32_t ls = iptru[j - 1] + 1;
        int32_t count = 0;
        bool dropped = false;
        float largest = 0.0f;
        for (int32_t t = 0; t < ncand; ++t) {
            const int32_t r = IR(cand + t);
            const float v = W(r);
            W(r) = 0.0f;
            if (dropTol > 0 && std::fabs(v) < dropTol) {
                ++INFO(6);
                dropped = true;
                continue;
            }
            IR(ls + count) = r;
            F(ls + count) = v;
            ++count;
            largest = std::max(largest, std::fabs(v));
        }
        int32_t best = 0;
        const float threshold = u * largest;
        for (int32_t t = 0; t < count; ++t) {
            const float mod = std::fabs(F(ls + t));
            if (mod < threshold || mod <= pivTol) continue;
            if (best == 0 || IP(IR(ls + t)) < IP(IR(ls + best - 1))) best = t + 1;
        }
        if (best == 0) {
            if (dropTol > 0) INFO(6) += count;
            iptrl[j - 1] = iptru[j - 1];
            return dropped;
        }
        std::swap(IR(ls), IR(ls + best - 1));
        std::swap(F(ls), F(ls + best - 1));
        F(ls) = 1.0f / F(ls);
        IP(IR(ls)) = -j;
        ++INFO(5);
        rinfo += 1;
        iptrl[j - 1] = ls + count - 1;
        return dropped;
    }

    void discardUPart(int32_t j, int32_t start)
    {
        const int32_t usize = iptru[j - 1] - start + 1;
        const int32_t lsize = iptrl[j - 1] - iptru[j - 1];
        uDiscarded += usize;
        std::memmove(&F(start), &F(iptru[j - 1] + 1), sizeof(float) * lsize);
        std::memmove(&IR(start), &IR(iptru[j - 1] + 1), sizeof(int32_t) * lsize);
        iptru[j - 1] = start - 1;
        iptrl[j - 1] = start - 1 + lsize;
    }

    // Moves the full part down behind the last column and factorises it with the kernel
    // that the block-size control chooses.
    void factorizeFullPart()
    {
        const int32_t mf = s.mf;
        const int32_t nfull = nf();
        if (!s.reserved || nfull == 0) return;
        const int64_t dest = static_cast<int64_t>(iptrl[n - 1]) + 1;
        const int64_t src = reserveStart();
        if (src != dest) {
            std::memmove(&F(dest), &F(src), sizeof(float) * static_cast<std::size_t>(static_cast<int64_t>(mf) * nfull));
            std::memmove(&IR(dest), &IR(src), sizeof(int32_t) * static_cast<std::size_t>(mf));
        }
        int32_t rank = 0;
        runKernel(mf, nfull, &F(dest), &IR(dest + mf), rank);
        INFO(5) += rank;
        rinfo += fullPartOperations(mf, nfull);
    }

    void runKernel(int32_t mf, int32_t nfull, float* full, int32_t* ipiv, int32_t& rank) const
    {
        const int32_t ld = std::max(mf, 1);
        if (icntl[4] > 1) {
            sp50g(mf, nfull, full, ld, icntl[4], pivTol, ipiv, rank);
        } else if (icntl[4] == 1) {
            sp50f(mf, nfull, full, ld, pivTol, ipiv, rank);
        } else {
            sp50e(mf, nfull, full, ld, pivTol, ipiv, rank);
        }
    }

    // Final row positions: a row pivoted in column j has position j; the other rows, in
    // increasing index order, take the positions after NP and then, when sparse columns had
    // no pivot, the positions left free by those columns, so that ip is a permutation.
    void finishRowPositions()
    {
        int32_t* taken = &searchPos(1);  // the search's work, free now: one flag per position
        for (int32_t k = 1; k <= n; ++k) taken[k - 1] = 0;
        for (int32_t r = 1; r <= m; ++r) {
            if (IP(r) < 0) taken[-IP(r) - 1] = 1;
        }
        int32_t next = np;
        int32_t freePosition = 0;
        for (int32_t r = 1; r <= m; ++r) {
            if (IP(r) < 0) {
                IP(r) = -IP(r);
            } else if (next < m) {
                IP(r) = ++next;
            } else {
                do {
                    ++freePosition;
                } while (freePosition <= np && taken[freePosition - 1] != 0);
                IP(r) = freePosition;
            }
        }
    }

    void finish()
    {
        F(1) = dropTol;
        F(2) = pivTol;
        IR(1) = INFO(6);
        IR(2) = s.mf;
        INFO(7) = s.mf;
        finishRowPositions();
        if (INFO(5) < std::min(m, n) && INFO(1) == 0) INFO(1) = 1;
    }

    int32_t keptColumnPivots() const
    {
        int32_t count = 0;
        for (int32_t k = 1; k <= s.k0; ++k) count += hasPivot(k) ? 1 : 0;
        return count;
    }

    // Job 2: the same pattern and pivots as the previous call, new values.
    void refactorize()
    {
        s.mf = IR(2);
        const int64_t full = static_cast<int64_t>(iptrl[n - 1]) + 1;
        const int64_t room = std::max(static_cast<int64_t>(s.mf) * nf(), static_cast<int64_t>(s.mf) + nf());
        noteNeed(full - 1 + room);
        if (full - 1 + room > lfact) {
            INFO(1) = -3;
            error(" **** Error return from SP50B **** ", " LFACT must be increased from" + std::to_string(lfact) +
                                                           " to at least" + std::to_string(INFO(4)));
            return;
        }
        INFO(5) = keptColumnPivots();
        for (int32_t j = s.k0 + 1; j <= n; ++j) {
            const int32_t c = columnAt(j);
            for (int32_t e = firstEntry(c); e <= lastEntry(c); ++e) W(irna[e - 1]) = a[e - 1];
            const int32_t start = columnStart(j);
            for (int32_t p = iptru[j - 1]; p >= start; --p) {
                const int32_t k = IR(p);
                const int32_t pr = IR(pivotSlot(k));
                const float mult = -F(pivotSlot(k)) * W(pr);
                W(pr) = 0.0f;
                F(p) = mult;
                for (int32_t q = pivotSlot(k) + 1; q <= iptrl[k - 1]; ++q) W(IR(q)) += mult * F(q);
                rinfo += 1 + 2.0 * (iptrl[k - 1] - pivotSlot(k));
            }
            if (j > np) {
                for (int32_t i = 1; i <= s.mf; ++i) {
                    const int32_t r = IR(full + i - 1);
                    F(full + (j - np - 1) * static_cast<int64_t>(s.mf) + i - 1) = W(r);
                    W(r) = 0.0f;
                }
                continue;
            }
            if (!hasPivot(j)) {
                clearColumnPattern(j, c);
                continue;
            }
            for (int32_t q = pivotSlot(j); q <= iptrl[j - 1]; ++q) {
                F(q) = W(IR(q));
                W(IR(q)) = 0.0f;
            }
            if (std::fabs(F(pivotSlot(j))) <= pivTol) {
                INFO(1) = -(7 + j);
                error(" **** Error return from SP50B **** ",
                      " Small pivot found in column" + std::to_string(j) + " of the permuted matrix.");
                return;
            }
            F(pivotSlot(j)) = 1.0f / F(pivotSlot(j));
            ++INFO(5);
            rinfo += 1;
        }
        for (int32_t r = 1; r <= m; ++r) IP(r) = 0;
        for (int32_t k = 1; k <= np; ++k) {
            if (hasPivot(k)) IP(IR(pivotSlot(k))) = -k;
        }
        if (s.mf > 0 && nf() > 0) {
            int32_t rank = 0;
            runKernel(s.mf, nf(), &F(full), &IR(full + s.mf), rank);
            INFO(5) += rank;
            rinfo += fullPartOperations(s.mf, nf());
        }
        finish();
    }

    // A column without a pivot in job 2 stores none of its L candidates: its pattern is
    // cleared from the work vector through the loaded rows and the L parts it was updated by.
    void clearColumnPattern(int32_t j, int32_t c)
    {
        for (int32_t e = firstEntry(c); e <= lastEntry(c); ++e) W(irna[e - 1]) = 0.0f;
        for (int32_t p = columnStart(j); p <= iptru[j - 1]; ++p) {
            const int32_t k = IR(p);
            for (int32_t q = pivotSlot(k) + 1; q <= iptrl[k - 1]; ++q) W(IR(q)) = 0.0f;
        }
    }

    // Job 3: preferred row positions rebuilt from the stored factors; the rows of kept
    // columns are marked pivoted.
    void prepareRepivot()
    {
        const int32_t mfOld = IR(2);
        const int64_t fullOld = static_cast<int64_t>(iptrl[n - 1]) + 1;
        for (int32_t r = 1; r <= m; ++r) IP(r) = 0;
        for (int32_t k = 1; k <= np; ++k) {
            if (hasPivot(k)) IP(IR(pivotSlot(k))) = k <= s.k0 ? -k : k;
        }
        for (int32_t i = 1; i <= mfOld; ++i) IP(IR(fullOld + i - 1)) = np + i;
        int32_t next = np + mfOld;
        for (int32_t r = 1; r <= m; ++r) {
            if (IP(r) == 0) IP(r) = ++next;
        }
        INFO(5) = keptColumnPivots();
    }

    int32_t keptColumns() const
    {
        if ((job == 2 || job == 3) && icntl[5] >= 1 && icntl[5] <= n - 1) return std::min(n - icntl[5], np);
        return 0;
    }

    bool argumentsValid()
    {
        const std::string heading = " **** Error return from SP50B ****";
        if (m < 1 || n < 1) {
            INFO(1) = -1;
            error(heading, " M =" + std::to_string(m) + " N =" + std::to_string(n));
        } else if (ne < 1) {
            INFO(1) = -2;
            error(heading, " NE =" + std::to_string(ne));
        } else if (np < 0 || np > n) {
            INFO(1) = -7;
            error(heading, " NP =" + std::to_string(np) + " N =" + std::to_string(n));
        } else if (lfact < std::max(ne + 2, m)) {
            INFO(1) = -3;
            INFO(4) = std::max(ne + 2, m);
            error(heading + " ", " LFACT must be increased from" + std::to_string(lfact) + " to at least" +
                                     std::to_string(INFO(4)));
        } else if (job < 1 || job > 3) {
            INFO(1) = -5;
            error(heading, " JOB =" + std::to_string(job));
        } else if (job > 1 && IR(1) != 0) {
            INFO(1) = -6;
            error(" **** Error return from SP50B ***", " Call with JOB=" + std::to_string(job) +
                                                          " follows JOB=1 call in which entries were dropped");
        } else {
            return true;
        }
        return false;
    }

    void setUp()
    {
        errorUnit = icntl[2] > 0 ? icntl[0] : 0;
        u = std::clamp(cntl[1], 0.0f, 1.0f);
        dropTol = cntl[2];
        pivTol = cntl[3];
        searchPositions = iw + m - 1;
        pruneEnds = iw + m + n - 1;
    }

    // Job 1 or 3 from the start; returns as factorizeColumns does.
    Outcome start()
    {
        INFO(1) = 0;
        INFO(4) = 0;
        INFO(5) = 0;
        INFO(6) = 0;
        rinfo = 0;
        s = SavedFactorState{};
        s.k0 = keptColumns();
        for (int32_t r = 1; r <= m; ++r) mark(r) = 0;
        for (int32_t k = 1; k <= n; ++k) pruneEnd(k) = 0;
        if (job == 2) {
            refactorize();
            return Outcome::stop;
        }
        if (job == 3) prepareRepivot();
        s.lend = s.k0 == 0 ? 2 : iptrl[s.k0 - 1];
        return factorizeColumns(s.k0 + 1);
    }

    // The last column is done (or the plain routine ran out of room for good).
    void complete(Outcome outcome)
    {
        if (outcome == Outcome::done && !shortMode) factorizeFullPart();
        if (INFO(1) == -4) return;
        finish();
        if (shortMode) {
            INFO(1) = -3;
            error(" **** Error return from SP50B **** ", " LFACT must be increased from" + std::to_string(lfact) +
                                                           " to at least" + std::to_string(INFO(4)));
        }
    }
};

// Read: m, n, ne, job, a, irna, iptra, cntl, icntl, iq, np, lfact.
// Read and written: ip, fact, irnf, iptrl, iptru, w, iw, info (by the factorizer returned, as sp50b
// describes them).
Factorizer makeFactorizer(int32_t m, int32_t n, int32_t ne, int32_t job, const float* a, const int32_t* irna,
                          const int32_t* iptra, const float* cntl, const int32_t* icntl, int32_t* ip,
                          const int32_t* iq, int32_t np, int32_t lfact, float* fact, int32_t* irnf, int32_t* iptrl,
                          int32_t* iptru, float* w, int32_t* iw, int32_t* info)
{
    Factorizer f{m, n, ne, job, a, irna, iptra, cntl, icntl, ip, iq, np, lfact, fact, irnf, iptrl, iptru, w, iw, info};
    f.setUp();
    return f;
}

}  // namespace

void sp50b(int32_t m, int32_t n, int32_t ne, int32_t job, const float* a, const int32_t* irna, const int32_t* iptra,
           const float* cntl, const int32_t* icntl, int32_t* ip, const int32_t* iq, int32_t np, int32_t lfact,
           float* fact, int32_t* irnf, int32_t* iptrl, int32_t* iptru, float* w, int32_t* iw, int32_t* info,
           float& rinfo)
{
    Factorizer f = makeFactorizer(m, n, ne, job, a, irna, iptra, cntl, icntl, ip, iq, np, lfact, fact, irnf, iptrl,
                                  iptru, w, iw, info);
    rinfo = 0;
    if (!f.argumentsValid()) return;
    const Outcome outcome = f.start();
    if (job != 2) f.complete(outcome);
    rinfo = static_cast<float>(f.rinfo);
}

void sp50bg(int32_t m, int32_t n, int32_t ne, int32_t job, const float* a, const int32_t* irna,
            const int32_t* iptra, const float* cntl, const int32_t* icntl, int32_t* ip, const int32_t* iq,
            int32_t np, int32_t lfact, float* fact, int32_t* irnf, int32_t* iptrl, int32_t* iptru, int32_t* info,
            float& rinfo, int32_t unused, const int32_t* debg, const Sp50Workspace& work, Status& errmes)
{
    (void)unused;
    int32_t* holdInt50B = work.holdInt;
    float* holdReal50B = work.holdReal;
    Factorizer f = makeFactorizer(m, n, ne, job, a, irna, iptra, cntl, icntl, ip, iq, np, lfact, fact, irnf, iptrl,
                                  iptru, work.w, work.iw, info);
    f.resumable = debg[debugopt::kNoResumableSp50 - 1] == 0;
    Outcome outcome;
    if (holdInt50B[0] == 0) {
        rinfo = 0;
        if (!f.argumentsValid()) return;
        outcome = f.start();
        if (job == 2) {
            rinfo = static_cast<float>(f.rinfo);
            return;
        }
    } else if (holdInt50B[0] == 1) {
        info[0] = 0;
        if (holdInt50B[2] != 0 && holdInt50B[2] != 1) {
            return fault::fail("SP50BG", "E-Unexpected HoldInt50B(3) value", errmes, fault::internal);
        }
        std::memcpy(&f.s, &holdInt50B[3], sizeof(f.s));
        std::memcpy(&f.rinfo, holdReal50B, sizeof(f.rinfo));
        holdInt50B[0] = 0;
        const int32_t previous = holdInt50B[33];
        const int32_t extra = lfact - previous;
        if (extra <= 0) {
            zkto2("\\n [%t. LFACT=%i, PreviousLFACT=%i.]", "\\x", "SP50BG", " ", lfact, previous, errmes);
            if (failed("SP50BG", errmes)) return;
            return fault::fail("SP50BG", "E-Expect LFACTExtra > 0", errmes, fault::internal);
        }
        if (f.s.rowsListed) {
            // The room of the full part moves up to the new top of the factor arrays.
            const int64_t from = static_cast<int64_t>(previous) - f.s.reserve;
            std::memmove(&fact[from + extra], &fact[from], sizeof(float) * static_cast<std::size_t>(f.s.reserve));
            std::memmove(&irnf[from + extra], &irnf[from], sizeof(int32_t) * static_cast<std::size_t>(f.s.reserve));
        }
        const int32_t c = f.columnAt(f.s.j);
        if (f.storageTest(f.s.j, f.lastEntry(c) - f.firstEntry(c) + 1) != Outcome::done) {
            return fault::fail("SP50BG", "E-Reallocation does not solve problem", errmes, fault::internal);
        }
        outcome = f.factorizeColumn(f.s.j, c) ? f.factorizeColumns(f.s.j + 1) : Outcome::stop;
    } else {
        return fault::fail("SP50BG", "E-Unexpected value of HoldInt50B(1)", errmes, fault::internal);
    }
    if (outcome == Outcome::short_of_storage) {
        holdInt50B[0] = 1;
        holdInt50B[2] = 0;
        std::memcpy(&holdInt50B[3], &f.s, sizeof(f.s));
        std::memcpy(holdReal50B, &f.rinfo, sizeof(f.rinfo));
        holdInt50B[32] = static_cast<int32_t>(std::min<int64_t>(f.need, INT32_MAX));
        holdInt50B[33] = lfact;
        info[0] = 11;
        rinfo = static_cast<float>(f.rinfo);
        return;
    }
    f.complete(outcome);
    rinfo = static_cast<float>(f.rinfo);
}
