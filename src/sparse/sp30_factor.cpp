// The SP28 factorize kernel sp30ax: Gaussian elimination of the diagonal blocks of a
// matrix in block lower triangular form, one block after another, each pivot chosen by
// the Markowitz criterion under a threshold test on its size. The entries of the
// diagonal blocks come packed at the end of the value and column-index arrays; the
// factors are written row by row from IDISP(1) upward.
//
// The active rows and columns of a block are held in work storage of the kernel; the
// value and column-index arrays receive each pivot row as it is chosen. Their use is
// counted as the elimination runs (factors written, the active rows, and the room a row
// needs while it grows), so that the minimum lengths of sp30f suffice when the arrays
// are enlarged to them, and a shortage ends the call exactly as in place: the factors
// are given up (-5) and, when still short, -4; a column file longer than LIRN gives -3.
//
// Reads sp30e, sp30i; writes sp30f, sp30i (NDROP, BIG) and yqsp28a.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "core/farray.h"
#include "foundation/messages.h"
#include "sparse/sp28.h"

namespace {

using Real = long double;

// A number right-aligned in `width` columns, asterisks when it does not fit.
std::string field(int64_t value, int width)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
    return n > width ? std::string(width, '*') : std::string(text);
}

struct ActiveRow {
    std::vector<int32_t> col;  // block-local columns 1..n; the first llen are the L part
    std::vector<float> val;
    int32_t llen = 0;
    int32_t active() const { return static_cast<int32_t>(col.size()) - llen; }
};

// Doubly linked lists of rows (or columns) by their count, new members at the head.
struct CountLists {
    std::vector<int32_t> head, next, prev, countOf;
    explicit CountLists(int32_t n) : head(n + 2, 0), next(n + 1, 0), prev(n + 1, 0), countOf(n + 1, 0) {}
    void insert(int32_t node, int32_t count)
    {
        countOf[node] = count;
        prev[node] = 0;
        next[node] = head[count];
        if (head[count] != 0) prev[head[count]] = node;
        head[count] = node;
    }
    void remove(int32_t node)
    {
        const int32_t count = countOf[node];
        if (count == 0) return;
        if (prev[node] != 0) next[prev[node]] = next[node];
        else head[count] = next[node];
        if (next[node] != 0) prev[next[node]] = prev[node];
        countOf[node] = 0;
    }
};

struct Candidate {
    int32_t row = 0, col = 0, pos = 0;  // pos: index in the row's arrays
};

class Sp30Kernel {
public:
    // Read: nn, licn, lirn, u.
    // Read and written: sparse, icn, a, lenr, lenrl, idisp, ip, iq, iflag, errmes (kept by the
    // kernel for its run, as sp30ax describes them).
    Sp30Kernel(SparseRecords& sparse, int32_t nn, int32_t* icn, float* a, int32_t licn, int32_t* lenr, int32_t* lenrl,
               int32_t* idisp, int32_t* ip, int32_t* iq, int32_t lirn, float u, int32_t& iflag, Status& errmes)
        : sparse(sparse)
        , nn(nn)
        , icn(vecView(icn, licn))
        , a(vecView(a, licn))
        , licn(licn)
        , lenr(vecView(lenr, nn))
        , lenrl(vecView(lenrl, nn))
        , idisp(idisp)
        , ip(vecView(ip, nn))
        , iq(vecView(iq, nn))
        , lirn(lirn)
        , u(u)
        , iflag(iflag)
        , errmes(errmes)
        , rowOfPivot(nn + 1, 0)
        , colOfPivot(nn + 1, 0)
        , singular(nn + 1, 0)
        , pivotLen(nn + 1, 0)
        , pivotLlen(nn + 1, 0)
    {
    }
    void run();

private:
    SparseRecords& sparse;
    int32_t nn;
    VecView<int32_t> icn;
    VecView<float> a;
    int32_t licn;
    VecView<int32_t> lenr, lenrl;
    int32_t* idisp;
    VecView<int32_t> ip, iq;
    int32_t lirn;
    Real u;
    int32_t& iflag;
    Status& errmes;

    std::vector<float> packedVal;  // the diagonal-block entries as they came
    std::vector<int32_t> packedCol, rowStart;
    // Pivot position -> block-order row and column, zero-pivot mark, lengths.
    std::vector<int32_t> rowOfPivot, colOfPivot, singular, pivotLen, pivotLlen;
    int64_t ibeg = 0, nzrow = 0, nzcol = 0, morei = 0;
    int32_t msrch = 0, block = 0;
    bool stopped = false;  // a message could not be written

    // Current block: rows and columns istart..ilast, local numbers 1..n.
    int32_t istart = 0, ilast = 0, n = 0;
    std::vector<ActiveRow> rows;
    std::vector<std::vector<int32_t>> cols;
    std::vector<char> rowDone, colDone;
    std::vector<int32_t> mark;  // place of each column in the pivot row's U part, 0 elsewhere
    std::vector<char> present;  // the pivot row's U columns met in the row being updated

    bool columnLists() const { return sparse.sp30i.NSRCH > nn; }
    void raiseBig(Real v)
    {
        if (sparse.sp30i.LBIG != 0) sparse.sp30i.BIG = std::max(sparse.sp30i.BIG, static_cast<float>(std::fabs(v)));
    }
    bool say(const std::string& line);
    void valueFailure(int32_t stage);
    void columnFileFailure(int32_t stage);
    void stageLine(int32_t stage);
    void singularLine(const char* kind) { say(std::string(" ERROR RETURN FROM SP30A/AD BECAUSE MATRIX IS ") + kind); }
    // A structurally (numerically) singular block: the warning code, or with the abort
    // switch the error code and its line; false ends the call.
    bool structurallySingular();
    bool numericallySingular();
    void fillBlockStatistics();
    bool orderOneBlock();
    bool largeBlock();
    void buildBlock(CountLists& rowLists, CountLists& colLists);
    bool search(CountLists& rowLists, CountLists& colLists, int32_t& nzmin, Candidate& best);
    bool makeRoom(int64_t needed, int64_t pivotRowLen, int32_t stage);
    void writeFactorRow(const ActiveRow& r, int32_t from, int32_t to);
    bool eliminate(const Candidate& p, CountLists& rowLists, CountLists& colLists, int32_t& nzmin, int32_t stage);
    bool finishSingularBlock(int32_t pivot, int32_t stage);
    void record(int32_t pivot, int32_t localRow, int32_t localCol, bool zero, int32_t len, int32_t llen);
    void finish();
};

bool Sp30Kernel::say(const std::string& line)
{
    zkto1("%t", line.substr(0, 79), 0, errmes);
    if (errmes.failed()) {
        peret("SP30AX");
        stopped = true;
    }
    return !stopped;
}

void Sp30Kernel::stageLine(int32_t stage)
{
    if (!say(" AT STAGE " + field(stage, 5) + " IN BLOCK " + field(block, 5) + " WITH FIRST ROW " +
             field(istart, 5) + " AND LAST ROW " + field(ilast, 5)))
        return;
    if (stage == 0) say(" TO CONTINUE SET LIRN TO AT LEAST " + field(sparse.sp30f.MINIRN, 8));
}

void Sp30Kernel::valueFailure(int32_t stage)
{
    idisp[1] = static_cast<int32_t>(licn - nzrow + 1);
    if (say(" ERROR RETURN FROM SP30A/AD BECAUSE LICN NOT BIG ENOUGH")) stageLine(stage);
}

void Sp30Kernel::columnFileFailure(int32_t stage)
{
    iflag = iflag == -5 ? -6 : -3;
    idisp[1] = static_cast<int32_t>(licn - nzrow + 1);
    const char* line = iflag == -6 ? " ERROR RETURN FROM SP30A/AD LIRN AND LICN TOO SMALL"
                                   : " ERROR RETURN FROM SP30A/AD BECAUSE LIRN NOT BIG ENOUGH";
    if (say(line)) stageLine(stage);
}

// Largest block by order (the first of several), its entries, its number, all entries.
void Sp30Kernel::fillBlockStatistics()
{
    sparse.yqsp28a.TOTNZDIAG = 0;
    sparse.yqsp28a.LBORDR = 0;
    int32_t first = 1, number = 0;
    for (int32_t i = 1; i <= nn; ++i) {
        sparse.yqsp28a.TOTNZDIAG += lenr(i);
        if (ip(i) > 0 && i != nn) continue;
        ++number;
        const int32_t order = i - first + 1;
        if (order > sparse.yqsp28a.LBORDR) {
            int32_t entries = 0;
            for (int32_t k = first; k <= i; ++k) entries += lenr(k);
            sparse.yqsp28a.LBORDR = order;
            sparse.yqsp28a.LBNZ = entries;
            sparse.yqsp28a.LBNUM = number;
        }
        first = i + 1;
    }
}

bool Sp30Kernel::structurallySingular()
{
    if (iflag != 2 && iflag != -5) iflag = 1;
    if (sparse.sp30e.ABORT1 == 0) return true;
    idisp[1] = static_cast<int32_t>(licn - nzrow + 1);
    iflag = -1;
    singularLine("STRUCTURALLY SINGULAR");
    return false;
}

bool Sp30Kernel::numericallySingular()
{
    if (iflag != -5) iflag = 2;
    if (sparse.sp30e.ABORT2 == 0) return true;
    idisp[1] = static_cast<int32_t>(licn - nzrow + 1);
    iflag = -2;
    singularLine("NUMERICALLY SINGULAR");
    return false;
}

void Sp30Kernel::record(int32_t pivot, int32_t localRow, int32_t localCol, bool zero, int32_t len, int32_t llen)
{
    rowOfPivot[pivot] = istart + localRow - 1;
    colOfPivot[pivot] = istart + localCol - 1;
    singular[pivot] = zero ? 1 : 0;
    pivotLen[pivot] = len;
    pivotLlen[pivot] = llen;
}

// Room for `needed` more entries in the arrays; gives up the factors when short (keeping
// the current pivot row of pivotRowLen entries). False ends the call.
bool Sp30Kernel::makeRoom(int64_t needed, int64_t pivotRowLen, int32_t stage)
{
    if (licn - (ibeg - 1) - nzrow >= needed) return true;
    const int64_t kept = pivotRowLen;
    if (ibeg - kept > idisp[0]) {
        morei += ibeg - kept - idisp[0];
        // The pivot row just written moves down to the new start of the factor area.
        for (int64_t k = 0; k < kept; ++k) {
            a(idisp[0] + k) = a(ibeg - kept + k);
            icn(idisp[0] + k) = icn(ibeg - kept + k);
        }
        ibeg = idisp[0] + kept;
        iflag = -5;
        if (!say(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE")) return false;
        if (sparse.sp30e.ABORT3 != 0) {
            valueFailure(stage);
            return false;
        }
        if (licn - (ibeg - 1) - nzrow >= needed) return true;
    }
    iflag = -4;
    valueFailure(stage);
    return false;
}

void Sp30Kernel::writeFactorRow(const ActiveRow& r, int32_t from, int32_t to)
{
    for (int32_t k = from; k < to; ++k) {
        a(ibeg) = r.val[k];
        icn(ibeg) = istart + r.col[k] - 1;
        ++ibeg;
    }
}

bool Sp30Kernel::orderOneBlock()
{
    lenrl(istart) = 0;
    const int32_t len = lenr(istart);
    bool zero = true;
    if (len == 0) {
        --sparse.sp30f.IRANK;
        if (!structurallySingular()) return false;
        record(istart, 1, 1, true, 0, 0);
        return true;
    }
    const int32_t start = rowStart[istart];
    const float v = packedVal[start];
    if (v == 0.0f) {
        --sparse.sp30f.IRANK;
        if (!numericallySingular()) return false;
    } else {
        zero = false;
        raiseBig(v);
    }
    a(ibeg) = v;
    icn(ibeg) = istart;
    ++ibeg;
    nzrow -= len;
    record(istart, 1, 1, zero, 1, 0);
    return true;
}

void Sp30Kernel::buildBlock(CountLists& rowLists, CountLists& colLists)
{
    rows.assign(n + 1, ActiveRow());
    cols.assign(n + 1, {});
    rowDone.assign(n + 1, 0);
    colDone.assign(n + 1, 0);
    mark.assign(n + 1, 0);
    for (int32_t i = 1; i <= n; ++i) {
        ActiveRow& r = rows[i];
        const int32_t start = rowStart[istart + i - 1];
        for (int32_t k = 0; k < lenr(istart + i - 1); ++k) {
            r.col.push_back(packedCol[start + k] - istart + 1);
            r.val.push_back(packedVal[start + k]);
        }
        lenrl(istart + i - 1) = 0;
    }
    // Column file: each column's rows in decreasing order.
    for (int32_t i = n; i >= 1; --i)
        for (int32_t c : rows[i].col) cols[c].push_back(i);
    nzcol = 0;
    for (int32_t c = 1; c <= n; ++c) nzcol += static_cast<int64_t>(cols[c].size());
    sparse.sp30f.MINIRN = std::max<int64_t>(sparse.sp30f.MINIRN, nzcol);
    for (int32_t c = n; c >= 1; --c)
        if (!cols[c].empty() && columnLists()) colLists.insert(c, static_cast<int32_t>(cols[c].size()));
    for (int32_t i = n; i >= 1; --i)
        if (rows[i].active() > 0) rowLists.insert(i, rows[i].active());
}

// The Markowitz search with the threshold (pass 1) and without it (pass 2).
bool Sp30Kernel::search(CountLists& rowLists, CountLists& colLists, int32_t& nzmin, Candidate& best)
{
    // Markowitz costs are whole numbers below n squared: 64-bit integers hold them exactly.
    for (int pass = 1; pass <= 2; ++pass) {
        int64_t jcost = int64_t{n} * n;
        Real pivrat = 0;
        int32_t isrch = 1;
        bool found = false, stop = false, smallerMet = false;
        for (int32_t k = nzmin; k <= n && !stop; ++k) {
            const int64_t km1 = k - 1;
            if (jcost <= km1 * km1) break;
            const bool anyCols = columnLists() && colLists.head[k] != 0;
            if (rowLists.head[k] == 0 && !anyCols) {
                if (pass == 1 && !smallerMet) nzmin = k + 1;
                continue;
            }
            smallerMet = true;
            for (int32_t i = rowLists.head[k]; i != 0 && !stop; i = rowLists.next[i]) {
                if (jcost <= km1 * km1 || isrch > msrch) {
                    stop = true;
                    break;
                }
                const ActiveRow& r = rows[i];
                float largest = 0;
                for (size_t q = r.llen; q < r.col.size(); ++q) largest = std::max(largest, std::fabs(r.val[q]));
                const Real amax = largest, au = amax * u;
                ++isrch;
                for (size_t q = r.llen; q < r.col.size(); ++q) {
                    const Real mag = std::fabs(r.val[q]);
                    if (pass == 1 && mag <= au) continue;
                    const int64_t cost = km1 * (static_cast<int64_t>(cols[r.col[q]].size()) - 1);
                    if (cost > jcost) continue;
                    const Real ratio = amax > 0 ? mag / amax : 0;
                    if (cost == jcost && (ratio <= pivrat || sparse.sp30i.NSRCH > nn + 1)) continue;
                    jcost = cost;
                    best = {i, r.col[q], static_cast<int32_t>(q)};
                    found = true;
                    if (msrch > nn + 1 && jcost <= km1 * km1) {
                        stop = true;
                        break;
                    }
                    pivrat = ratio;
                }
            }
            if (stop || msrch <= nn) continue;
            if (jcost <= k * km1) break;
            for (int32_t c = colLists.head[k]; c != 0 && !stop; c = colLists.next[c]) {
                for (int32_t i : cols[c]) {
                    const ActiveRow& r = rows[i];
                    const int64_t cost = km1 * (r.active() - 1);
                    if (cost >= jcost) continue;
                    float largest = 0, entry = 0;
                    int32_t at = 0;
                    for (size_t q = r.llen; q < r.col.size(); ++q) {
                        largest = std::max(largest, std::fabs(r.val[q]));
                        if (r.col[q] == c) {
                            entry = std::fabs(r.val[q]);
                            at = static_cast<int32_t>(q);
                        }
                    }
                    const Real amax = largest, mag = entry;
                    if (pass == 1 && mag <= amax * u) continue;
                    jcost = cost;
                    best = {i, c, at};
                    found = true;
                    if (amax > 0) pivrat = mag / amax;
                    if (jcost <= k * km1) {
                        stop = true;
                        break;
                    }
                }
            }
        }
        if (found) return true;
        msrch = n;
        --sparse.sp30f.IRANK;
    }
    return false;
}

// The rest of the block is structurally singular: its rows keep their L parts as their
// factors, and rows and columns take the remaining positions in block order.
bool Sp30Kernel::finishSingularBlock(int32_t pivot, int32_t stage)
{
    sparse.sp30f.IRANK = sparse.sp30f.IRANK - ilast + pivot + 1;
    if (!structurallySingular()) return false;
    int32_t pos = pivot;
    std::vector<int32_t> freeCols;
    for (int32_t c = 1; c <= n; ++c)
        if (!colDone[c]) freeCols.push_back(c);
    size_t nextCol = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (rowDone[i]) continue;
        const ActiveRow& r = rows[i];
        sparse.sp30f.MINICN = std::max<int64_t>(sparse.sp30f.MINICN, nzrow + ibeg - 1 + morei + r.llen);
        nzrow -= static_cast<int64_t>(r.col.size());
        if (!makeRoom(r.llen, 0, stage)) return false;
        writeFactorRow(r, 0, r.llen);
        record(pos, i, freeCols[nextCol++], true, r.llen, r.llen);
        ++pos;
    }
    return true;
}

bool Sp30Kernel::eliminate(const Candidate& p, CountLists& rowLists, CountLists& colLists, int32_t& nzmin,
                           int32_t stage)
{
    ActiveRow& prow = rows[p.row];
    const int32_t pc = p.col;
    // Out of the count lists: the pivot row, its columns, the rows of the pivot column.
    rowLists.remove(p.row);
    if (columnLists())
        for (size_t q = prow.llen; q < prow.col.size(); ++q) colLists.remove(prow.col[q]);
    for (int32_t i : cols[pc]) rowLists.remove(i);
    std::swap(prow.col[p.pos], prow.col[prow.llen]);
    std::swap(prow.val[p.pos], prow.val[prow.llen]);
    const Real pivotValue = prow.val[prow.llen];
    const int32_t rowLen = static_cast<int32_t>(prow.col.size());
    // Copy the pivot row to the factor area.
    sparse.sp30f.MINICN = std::max<int64_t>(sparse.sp30f.MINICN, nzrow + ibeg - 1 + morei + rowLen);
    nzrow -= rowLen;
    if (!makeRoom(rowLen, 0, stage)) return false;
    writeFactorRow(prow, 0, rowLen);
    for (size_t q = prow.llen; q < prow.col.size(); ++q) {
        std::vector<int32_t>& cl = cols[prow.col[q]];
        cl.erase(std::find(cl.begin(), cl.end(), p.row));
        --nzcol;
    }
    // Mark the U columns of the pivot row with their place in it.
    const int32_t ufirst = prow.llen + 1;
    for (int32_t q = ufirst; q < rowLen; ++q) mark[prow.col[q]] = q;
    const int32_t ulen = rowLen - ufirst;
    std::vector<int32_t> changedCols;
    for (int32_t q = ufirst; q < rowLen; ++q) changedCols.push_back(prow.col[q]);
    const std::vector<int32_t> targets = cols[pc];
    for (int32_t i : targets) {
        ActiveRow& r = rows[i];
        size_t at = r.llen;
        while (r.col[at] != pc) ++at;
        const Real mult = pivotValue != 0 ? -(static_cast<Real>(r.val[at]) / pivotValue) : 0;
        raiseBig(mult);
        std::swap(r.col[at], r.col[r.llen]);
        std::swap(r.val[at], r.val[r.llen]);
        r.val[r.llen] = static_cast<float>(mult);
        ++r.llen;
        if (ulen == 0) continue;
        present.assign(ulen, 0);
        int32_t small = 0;
        for (size_t q = r.llen; q < r.col.size(); ++q) {
            const int32_t m = mark[r.col[q]];
            if (m == 0) continue;
            const Real v = static_cast<Real>(r.val[q]) + mult * static_cast<Real>(prow.val[m]);
            r.val[q] = static_cast<float>(v);
            raiseBig(v);
            present[m - ufirst] = 1;
            if (std::fabs(r.val[q]) < sparse.sp30i.TOL) ++small;
        }
        if (small > 0) {
            size_t out = r.llen;
            for (size_t q = r.llen; q < r.col.size(); ++q) {
                if (std::fabs(r.val[q]) < sparse.sp30i.TOL) {
                    std::vector<int32_t>& cl = cols[r.col[q]];
                    cl.erase(std::find(cl.begin(), cl.end(), i));
                    if (columnLists()) colLists.remove(r.col[q]);
                    changedCols.push_back(r.col[q]);
                    --nzcol;
                    --nzrow;
                    ++sparse.sp30i.NDROP;
                    continue;
                }
                r.col[out] = r.col[q];
                r.val[out] = r.val[q];
                ++out;
            }
            r.col.resize(out);
            r.val.resize(out);
        }
        int32_t fill = 0;
        for (int32_t q = 0; q < ulen; ++q) fill += present[q] == 0;
        if (fill == 0) continue;
        sparse.sp30f.MINICN = std::max<int64_t>(sparse.sp30f.MINICN, morei + ibeg - 1 + nzrow + fill + r.col.size());
        if (!makeRoom(fill, rowLen, stage)) return false;
        for (int32_t q = 0; q < ulen; ++q) {
            if (present[q]) continue;
            const int32_t c = prow.col[ufirst + q];
            const Real v = mult * static_cast<Real>(prow.val[ufirst + q]);
            if (std::fabs(static_cast<float>(v)) < sparse.sp30i.TOL) {
                ++sparse.sp30i.NDROP;
                --sparse.sp30f.MINICN;
                continue;
            }
            raiseBig(v);
            r.col.push_back(c);
            r.val.push_back(static_cast<float>(v));
            ++nzrow;
            sparse.sp30f.MINIRN
                = std::max<int64_t>(sparse.sp30f.MINIRN, nzcol + static_cast<int64_t>(cols[c].size()) + 1);
            cols[c].push_back(i);
            if (++nzcol > lirn) {
                columnFileFailure(stage);
                return false;
            }
        }
    }
    for (int32_t q = ufirst; q < rowLen; ++q) mark[prow.col[q]] = 0;
    // The pivot column leaves the column file; rows and columns go back by their counts.
    nzcol -= static_cast<int64_t>(cols[pc].size());
    cols[pc].clear();
    colDone[pc] = 1;
    rowDone[p.row] = 1;
    for (int32_t i : targets) {
        const int32_t cnt = rows[i].active();
        if (cnt > 0) {
            rowLists.insert(i, cnt);
            nzmin = std::min(nzmin, cnt);
        }
    }
    for (int32_t c : changedCols) {
        if (colDone[c]) continue;
        const int32_t cnt = static_cast<int32_t>(cols[c].size());
        if (cnt > 0) {
            nzmin = std::min(nzmin, cnt);
            if (columnLists()) {
                colLists.remove(c);
                colLists.insert(c, cnt);
            }
        }
    }
    return true;
}

bool Sp30Kernel::largeBlock()
{
    n = ilast - istart + 1;
    int64_t blockEntries = 0;
    for (int32_t k = istart; k <= ilast; ++k) blockEntries += lenr(k);
    if (blockEntries > lirn) {
        sparse.sp30f.MINIRN = static_cast<int32_t>(blockEntries);
        columnFileFailure(istart - 1);
        return false;
    }
    CountLists rowLists(n), colLists(n);
    buildBlock(rowLists, colLists);
    int32_t nzmin = 1;
    for (int32_t pivot = istart; pivot <= ilast; ++pivot) {
        const int32_t stage = pivot - istart + 1;
        Candidate best;
        if (!search(rowLists, colLists, nzmin, best)) return finishSingularBlock(pivot, stage);
        const bool zero = rows[best.row].val[best.pos] == 0.0f;
        if (zero && !numericallySingular()) return false;
        const int32_t len = static_cast<int32_t>(rows[best.row].col.size());
        const int32_t llen = rows[best.row].llen;
        if (!eliminate(best, rowLists, colLists, nzmin, stage)) return false;
        record(pivot, best.row, best.col, zero, len, llen);
    }
    return true;
}

// Column indices to pivot positions, lengths and permutations into pivot order.
void Sp30Kernel::finish()
{
    std::vector<int32_t> positionOfColumn(nn + 1, 0);
    for (int32_t p = 1; p <= nn; ++p) positionOfColumn[colOfPivot[p]] = p;
    for (int64_t k = idisp[0]; k < ibeg; ++k) icn(k) = positionOfColumn[icn(k)];
    std::vector<int32_t> oldIp(ip.begin(), ip.end()), oldIq(iq.begin(), iq.end());
    for (int32_t p = 1; p <= nn; ++p) {
        lenr(p) = pivotLen[p];
        lenrl(p) = pivotLlen[p];
        const int32_t row = std::abs(oldIp[rowOfPivot[p] - 1]);
        ip(p) = oldIp[p - 1] < 0 && p != nn ? -row : row;
        const int32_t col = std::abs(oldIq[colOfPivot[p] - 1]);
        iq(p) = singular[p] ? -col : col;
    }
    idisp[1] = static_cast<int32_t>(ibeg - 1);
}

void Sp30Kernel::run()
{
    sparse.sp30i.NDROP = 0;
    sparse.sp30f.MINIRN = 0;
    sparse.sp30f.IRNCP = 0;
    sparse.sp30f.ICNCP = 0;
    iflag = 0;
    sparse.sp30f.MINICN = idisp[0] - 1;
    sparse.sp30f.IRANK = nn;
    msrch = sparse.sp30i.NSRCH;
    if (u > 0.9999L) u = 0.9999L;
    if (u <= 0) u = 0;
    ibeg = idisp[0];
    const int32_t iactiv = idisp[1];
    nzrow = licn - iactiv + 1;
    sparse.sp30f.MINICN += static_cast<int32_t>(nzrow);
    packedVal.assign(a.begin() + (iactiv - 1), a.end());
    packedCol.assign(icn.begin() + (iactiv - 1), icn.end());
    rowStart.assign(nn + 1, 0);
    int32_t start = 0;
    for (int32_t i = 1; i <= nn; ++i) {
        rowStart[i] = start;
        start += lenr(i);
    }
    if (nn != 1) fillBlockStatistics();
    istart = 1;
    block = 0;
    while (istart <= nn) {
        ++block;
        ilast = istart;
        while (ilast < nn && ip(ilast) > 0) ++ilast;
        const bool ok = ilast == istart ? orderOneBlock() : largeBlock();
        if (!ok || stopped) return;
        istart = ilast + 1;
    }
    finish();
}

}  // namespace

void sp30ax(SparseRecords& sparse, int32_t nn, int32_t* icn, float* a, int32_t licn, int32_t* lenr, int32_t* lenrl,
            int32_t* idisp, int32_t* ip, int32_t* iq, int32_t* irn, int32_t lirn, float& u, int32_t& iflag,
            Status& errmes)
{
    (void)irn;
    Sp30Kernel kernel(sparse, nn, icn, a, licn, lenr, lenrl, idisp, ip, iq, lirn, u, iflag, errmes);
    kernel.run();
    u = std::clamp(u, 0.0f, 0.9999f);
}
