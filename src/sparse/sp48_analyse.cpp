// SP48 analyse (sp48a): takes a matrix in coordinate form, discards out-of-range entries,
// sums duplicates, brings a square matrix to block upper triangular form, recognises the
// triangular diagonal blocks and lets the SP50 analyse choose a pivot sequence for every
// other diagonal block. Leaves the permuted structure in IRN, the entry map in JCN and the
// permutations, pointers and block table in KEEP. Writes the shared records yqsp48a1 and
// yqsp48a2. sp48ag does the same on the LHS nonzero store it is handed, growing it while the
// SP50 analyse waits (counted in `nwnz2`), and adds its CPU seconds to `sp48Run`.
//
// Work regions of IW (6M + 3N integers): the column-list heads (for entries that came in
// column order, the column starts) at N+2..2N+1; while the
// block form is sought, row marks, column starts and lengths, the transversal and the
// permuted starts and lengths at 2N+2..8N+1 (the strong components' order and block starts
// reuse the column starts and lengths); during the first block pass the row marks and
// slots at 2N+2..2N+2M+1; during the second the row and column orders at 1..M+N and the
// SP50 work behind them, with two of its column arrays in the KEEP sections IPTRL and
// IPTRU, which are scratch until the factorize fills them. IW(1..N) is left alone until
// the pivot-last marks it may hold have been read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/arith.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "core/slots.h"
#include "sparse/btf.h"
#include "sparse/sp48.h"
#include "sparse/sp48_internal.h"
#include "sparse/sp50.h"

namespace {

// Everything one analyse call shares between its steps.
struct Analyse {
    SparseRecords& sparse;
    int32_t m, n, ne, job, la;
    Ix1<float> a;
    Ix1<int32_t> irn, jcn, keep, iw, info;
    float* rinfo;
    const float* cntl;
    const int32_t* icntl;
    Sp48KeepOffsets k;
    int32_t lp, mp, ldiag;  // error unit, diagnostic unit, print level
    float tol = 0.0f;
    int32_t minblk = 1;
    bool formSought = false;  // the block triangular form was sought (duplicates counted then)
    int32_t nb = 1;
    int32_t lblock = 0;
    Sp48StoreGrowth* store = nullptr;  // sp48ag: the LHS nonzero store, grown on demand
    Status* status = nullptr;          // sp48ag: the status text of the services it calls
    float compressCpu = 0.0f;          // sp48ag: CPU seconds of the SP50 compressions

    // sp48ag: the arrays and their length taken afresh from the store.
    void takeStore()
    {
        YqmnzRecord& lhs = store->lhs.yqmnz;
        a = ix1(lhs.eqcoef.data());
        irn = ix1(lhs.eqrow.data());
        jcn = ix1(lhs.eqcol.data());
        la = sp48StoreLength(lhs, true);
    }

    bool columnsInOrder = false;  // the heads hold where each column starts, not its list

    int32_t head(int32_t c) const { return iw[n + 1 + c]; }
    void setHead(int32_t c, int32_t k1) const { iw[n + 1 + c] = k1; }
    // Calls visit(k1) for every entry k1 of column c, the last placed first: down the
    // column's range when the entries came in column order, else along its list.
    template <class Visit>
    void forEachInColumn(int32_t c, Visit visit) const
    {
        if (columnsInOrder) {
            const int32_t last = c < n ? head(c + 1) - 1 : ne;
            for (int32_t k1 = last; k1 >= head(c); --k1) visit(k1);
            return;
        }
        for (int32_t k1 = head(c); k1 != 0;) {
            const int32_t next = jcn[k1];  // read first: visit may overwrite it
            visit(k1);
            k1 = next;
        }
    }
    void error(const std::string& line) const { sp48Print(lp, ldiag, 1, line); }
    void warning(const std::string& line) const { sp48Print(mp, ldiag, 2, line); }
};

// True when KEEP(1..m) and KEEP(m+1..m+n) are permutations; marks are kept in IW behind
// the first n entries, which may hold the pivot-last marks.
bool givenPermutationsValid(const Analyse& s)
{
    const int32_t base = s.n + 1;
    for (int32_t i = 1; i <= s.m + s.n; ++i) s.iw[base + i] = 0;
    for (int32_t i = 1; i <= s.m; ++i) {
        const int32_t p = s.keep[i];
        if (p < 1 || p > s.m || s.iw[base + p] != 0) return false;
        s.iw[base + p] = 1;
    }
    for (int32_t j = 1; j <= s.n; ++j) {
        const int32_t c = s.keep[s.m + j];
        if (c < 1 || c > s.n || s.iw[base + s.m + c] != 0) return false;
        s.iw[base + s.m + c] = 1;
    }
    return true;
}

// The shared checks, then, with JOB = 2, the given permutations.
bool argumentsFail(Analyse& s)
{
    if (sp48ArgumentsFail("SP48A/AD", s.m, s.n, s.ne, s.job, s.la, 3, s.icntl, s.info.p)) return true;
    if (s.job == 2 && !givenPermutationsValid(s)) {
        s.info[1] = -5;
        s.error(" Error return from SP48A/AD because faulty permutations input when JOB = 2");
        return true;
    }
    return false;
}

// Information cleared, tolerances set.
void startInformation(Analyse& s)
{
    s.info[1] = 0;
    if (s.ldiag >= 3 && s.mp > 0) {
        sp48Print(s.mp, s.ldiag, 3,
                  " Entering SP48A with M =" + sp48Num(s.m) + "     N =" + sp48Num(s.n) + "     NE =" + sp48Num(s.ne));
        sp48Print(s.mp, s.ldiag, 3, " JOB =" + sp48Num(s.job) + "     LA =" + sp48Num(s.la));
    }
    s.info[2] = 0;
    s.info[3] = 2 * s.ne;
    s.info[4] = s.ne;
    for (int i = 5; i <= 9; ++i) s.info[i] = 0;
    s.info[10] = std::min(s.m, s.n);
    s.info[11] = 0;
    s.info[12] = 0;
    *s.rinfo = 0.0f;
    s.tol = sp48ZeroTolerance(s.cntl);
    s.minblk = std::max(s.icntl[5], 1);
}

void printDuplicate(Analyse& s, int32_t k1, int32_t row, int32_t col)
{
    if (s.info[11] <= 10)
        s.warning(" Message from SP48A/AD .. duplicate in position " + sp48Num(k1) + " with indices " + sp48Num(row) +
                  " " + sp48Num(col));
}

// With every entry in range and the columns in order (the LHS as a pass forms it), the
// first entry of each column in its head, and true; false otherwise.
bool markColumnStarts(Analyse& s)
{
    int32_t column = 0;
    for (int32_t k1 = 1; k1 <= s.ne; ++k1) {
        const int32_t i = s.irn[k1], j = s.jcn[k1];
        if (i < 1 || i > s.m || j < 1 || j < column || j > s.n) return false;
        while (column < j) s.setHead(++column, k1);
    }
    while (column < s.n) s.setHead(++column, s.ne + 1);
    s.columnsInOrder = true;
    return true;
}

// The entries of each column threaded through JCN (reverse input order);
// out-of-range entries are counted and get JCN = 0. Entries in column order need no
// thread: each column is walked down its range, in the same order.
void threadColumnLists(Analyse& s)
{
    if (markColumnStarts(s)) return;
    for (int32_t c = 1; c <= s.n; ++c) s.setHead(c, 0);
    for (int32_t k1 = 1; k1 <= s.ne; ++k1) {
        const int32_t i = s.irn[k1], j = s.jcn[k1];
        if (i < 1 || i > s.m || j < 1 || j > s.n) {
            ++s.info[12];
            if (s.info[12] <= 10)
                s.warning(" Message from SP48A/AD .. indices for entry " + sp48Num(k1) + " are " + sp48Num(i) + " " +
                          sp48Num(j));
            s.jcn[k1] = 0;
            continue;
        }
        s.jcn[k1] = s.head(j);
        s.setHead(j, k1);
    }
}

// Orders of the strong components joined into triangular runs and small blocks
// absorbed into the next; the signed orders are returned in block order.
std::vector<int32_t> joinBlocks(const Analyse& s, const int32_t* ib, int32_t num)
{
    std::vector<int32_t> joined;
    for (int32_t b = 1; b <= num; ++b) {
        const int32_t end = b < num ? ib[b] : s.n + 1;
        const int32_t order = end - ib[b - 1];
        if (order == 1 && !joined.empty() && joined.back() < 0)
            --joined.back();
        else
            joined.push_back(order == 1 ? -1 : order);
    }
    std::vector<int32_t> blocks;
    for (std::size_t b = 0; b < joined.size();) {
        int32_t order = joined[b++];
        while (std::abs(order) < s.minblk && b < joined.size()) order = std::abs(order) + std::abs(joined[b++]);
        blocks.push_back(order);
    }
    return blocks;
}

// The block triangular form of a square matrix. Returns false when the matrix is
// structurally singular (then INFO(10) is its structural rank).
bool findBlockForm(Analyse& s)
{
    const int32_t n = s.n, ne = s.ne;
    const int32_t rowMark = 2 * n + 1, colStart = 3 * n + 1, colLen = 4 * n + 1, match = 5 * n + 1,
                  permStart = 6 * n + 1, permLen = 7 * n + 1;
    for (int32_t i = 1; i <= n; ++i) s.iw[rowMark + i] = 0;
    int32_t nz = 0;
    for (int32_t c = 1; c <= n; ++c) {
        s.iw[colStart + c] = nz + 1;
        s.forEachInColumn(c, [&](int32_t k1) {
            const int32_t i = s.irn[k1];
            if (s.iw[rowMark + i] == c) {
                ++s.info[11];
                return printDuplicate(s, k1, i, c);
            }
            s.iw[rowMark + i] = c;
            s.irn[ne + (++nz)] = i;
        });
        s.iw[colLen + c] = nz + 1 - s.iw[colStart + c];
    }
    int32_t rank = 0;
    sc21a(n, s.irn.at(ne + 1), nz, s.iw.at(colStart + 1), s.iw.at(colLen + 1), s.iw.at(match + 1), rank,
          s.keep.at(s.k.iptrl + 1));
    s.info[10] = rank;
    if (rank < n) return false;

    for (int32_t j = 1; j <= n; ++j) {
        s.iw[permStart + j] = s.iw[colStart + s.iw[match + j]];
        s.iw[permLen + j] = s.iw[colLen + s.iw[match + j]];
    }
    const int32_t nodeAt = colStart, blockStart = colLen;  // reused: the starts and lengths are copied
    int32_t num = 0;
    sc13d(n, s.irn.at(ne + 1), nz, s.iw.at(permStart + 1), s.iw.at(permLen + 1), s.iw.at(nodeAt + 1),
          s.iw.at(blockStart + 1), num, s.keep.at(s.k.iptrl + 1));

    const std::vector<int32_t> blocks = joinBlocks(s, s.iw.at(blockStart + 1), num);
    s.nb = static_cast<int32_t>(blocks.size());
    for (int32_t jb = 1; jb <= s.nb; ++jb) {
        s.keep[s.k.nblock + 3 * jb] = std::abs(blocks[jb - 1]);
        s.keep[s.k.mblock + 3 * jb] = blocks[jb - 1];
    }
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t p = s.iw[nodeAt + j];
        s.keep[p] = j;
        s.keep[s.m + j] = s.iw[match + p];
    }
    return true;
}

// One block covering the matrix, identity permutations unless they were given.
void useSingleBlock(Analyse& s)
{
    s.nb = 1;
    s.keep[s.k.nblock + 3] = s.n;
    s.keep[s.k.mblock + 3] = 0;
    if (s.job == 2) return;
    for (int32_t i = 1; i <= s.m; ++i) s.keep[i] = i;
    for (int32_t j = 1; j <= s.n; ++j) s.keep[s.m + j] = j;
}

// Columns marked by IW(j) = 0 moved to the end of their block.
void moveColumnsToBePivotedLast(Analyse& s)
{
    if (s.job == 2) {
        int32_t count = 0;
        for (int32_t j = 1; j <= s.n; ++j)
            if (s.iw[j] == 0) {
                count = s.n + 1 - j;
                break;
            }
        s.keep[s.lblock + 1] = count;
        return;
    }
    int32_t j1 = 1;
    for (int32_t jb = 1; jb <= s.nb; ++jb) {
        const int32_t order = s.keep[s.k.nblock + 3 * jb];
        int32_t count = 0;
        if (s.keep[s.k.mblock + 3 * jb] >= 0) {
            int32_t last = j1 + order - 1;
            for (int32_t pos = j1; pos < last;) {
                if (s.iw[s.keep[s.m + pos]] == 0) {
                    std::swap(s.keep[s.m + pos], s.keep[s.m + last]);
                    --last;
                    ++count;
                } else {
                    ++pos;
                }
            }
        }
        s.keep[s.lblock + jb] = count;
        j1 += order;
    }
}

// The permuted structure behind position NE, diagonal-block entries growing up
// from relative slot 1 and the others down from relative slot NE; JCN(k) becomes the
// entry's slot. The row indices are then copied in front of NE, which survives the SP50
// analyses that overwrite the area behind it.
void buildBlockStructure(Analyse& s)
{
    const int32_t ne = s.ne;
    const int32_t markBase = 2 * s.n + 1, slotBase = 2 * s.n + 1 + s.m;
    for (int32_t r = 1; r <= s.m; ++r) s.iw[markBase + r] = 0;
    int32_t d = 1, o = ne, j1 = 1;
    for (int32_t jb = 1; jb <= s.nb; ++jb) {
        const int32_t j2 = j1 + s.keep[s.k.nblock + 3 * jb] - 1;
        const bool triangular = s.keep[s.k.mblock + 3 * jb] < 0;
        for (int32_t j = j1; j <= j2; ++j) {
            s.keep[s.k.iptrd + j] = d;
            s.keep[s.k.iptro + j] = o;
            if (triangular) {  // the diagonal slot first, so that it stands first in the column
                s.a[ne + d] = 0.0f;
                s.irn[ne + d] = j;
                s.iw[markBase + j] = j;
                s.iw[slotBase + j] = d++;
            }
            s.forEachInColumn(s.keep[s.m + j], [&](int32_t k1) {
                const int32_t r = s.keep[s.irn[k1]];
                if (s.iw[markBase + r] == j) {
                    const int32_t slot = s.iw[slotBase + r];
                    s.a[ne + slot] += s.a[k1];
                    s.jcn[k1] = slot;
                    if (!s.formSought) {
                        ++s.info[11];
                        printDuplicate(s, k1, s.irn[k1], s.keep[s.m + j]);
                    }
                } else {
                    s.iw[markBase + r] = j;
                    const bool outside = s.m == s.n && (r < j1 || r > j2);
                    const int32_t slot = outside ? o-- : d++;
                    s.a[ne + slot] = s.a[k1];
                    s.irn[ne + slot] = r;
                    s.iw[slotBase + r] = slot;
                    s.jcn[k1] = slot;
                }
            });
        }
        j1 = j2 + 1;
    }
    s.keep[s.k.iptrd + s.n + 1] = d;
    s.keep[s.k.iptro + s.n + 1] = o;
    for (int32_t q = 1; q < d; ++q) s.irn[q] = s.irn[ne + q];
    for (int32_t q = o + 1; q <= ne; ++q) s.irn[q] = s.irn[ne + q];
    for (int32_t q = d; q <= o; ++q) s.irn[q] = 0;
}

// The SP50 codes folded into INFO(1).
void combineSp50Code(Analyse& s, int32_t code50)
{
    int32_t& code = s.info[1];
    switch (code50) {
    case 1:
        if (code == 0)
            code = 2;
        else if (code == 4)
            code = 6;
        break;
    case 2:
        if (code == 0)
            code = 4;
        else if (code == 2)
            code = 6;
        break;
    case 3:
        if (code >= 0) code = 6;
        break;
    case -3: code = -3; break;
    default: break;
    }
}

// sp48ag's analyse of one block: the SP50 analyse repeated, each time it stops for want
// of working storage, after the store has grown to the length it needs to go on (its
// state kept meanwhile), with the floating-point checks and debugging aids around it.
// `sp50` makes one call with the given hold arrays and returns the SP50 code. Returns
// false with the status set when a service fails.
template <class Sp50Call>
bool analyseBlockGrowing(Analyse& s, int32_t jb, int32_t nr, int32_t kOff, Sp50Call sp50)
{
    Status& errmes = *s.status;
    const Sp48StoreGrowth& g = *s.store;
    if (g.switchOn(debugopt::kSp50AnalyseCalls))
        sp48Say(" [SP48AX. Calling SP50AX, JB=%i, NR=%i.]", "\\x", " ", " ", jb, nr, 0.0f, errmes);
    if (errmes.failed()) return false;
    const std::string block = sp48Num(jb);
    const std::string blockNumber = std::string(8 - std::min<std::size_t>(block.size(), 8), ' ') + block;
    zkaprw("before calling SP50AG for block number " + blockNumber, " ", errmes);
    if (errmes.failed()) return false;
    int32_t holdInt[kHoldInt50ASize] = {};
    float holdReal[kHoldReal50ASize] = {};
    for (;;) {
        if (g.switchOn(debugopt::kPauseBeforeSp50)) {
            zkto("        About to call SP50AG. C/R to continue", errmes);
            FText<80> reply;
            if (!errmes.failed()) foundationSlots().zkincs(reply, errmes);
            if (errmes.failed()) return false;
        }
        const int32_t code = sp50(holdInt, holdReal);
        if (errmes.failed()) return false;
        zkaprw("after calling SP50AG for block number " + blockNumber, " ", errmes);
        if (errmes.failed()) return false;
        if (code != 11) return true;
        const int64_t needed = int64_t{s.ne} + kOff + holdInt[56];
        if (!sp48EnlargeStore(*s.store, "[Exit from SP50AG since must increase MMNZ, MMNZ1 and MMNZ2", "3", s.la,
                              needed, errmes))
            return false;
        s.takeStore();
    }
}

// Pivot sequences of the diagonal blocks, last block first so that the free area
// behind a block serves as SP50 working storage without disturbing the blocks before it.
// The factorize's storage need is found on the way, from the blocks taken in reverse.
// Returns false when a service of sp48ag failed (the status tells).
bool analyseBlocks(Analyse& s)
{
    const int32_t m = s.m, n = s.n, ne = s.ne;
    s.sparse.yqsp48a1.reset();
    float cntl50[kSp50CntlSize];
    int32_t icntl50[kSp50IcntlSize];
    buildSp50Controls(s.cntl, s.icntl, cntl50, icntl50);
    if (s.job == 2) {
        icntl50[6] = 2;
        icntl50[3] = 1;
    } else if (s.job == 3) {
        icntl50[6] = 1;
    }
    // Storage need of the factorize: for the nontriangular blocks in block order, the
    // largest factor storage of a block plus the kept factors of the blocks before it.
    int64_t keptAfter = 0, worst = INT64_MIN;  // kept factors of this block and those after it
    int32_t j2 = n;
    for (int32_t jb = s.nb; jb >= 1; --jb) {
        const int32_t nc = s.keep[s.k.nblock + 3 * jb];
        const int32_t j1 = j2 - nc + 1;
        if (s.keep[s.k.mblock + 3 * jb] < 0) {
            for (int32_t j = j1; j <= j2; ++j) {
                if (std::fabs(s.a[ne + s.keep[s.k.iptrd + j]]) > s.tol) ++s.info[5];
                s.iw[j] = j;
                s.iw[m + j] = j;
            }
            j2 = j1 - 1;
            continue;
        }
        const int32_t kOff = s.keep[s.k.iptrd + j1] - 1;
        const int32_t nzb = s.keep[s.k.iptrd + j2 + 1] - kOff - 1;
        const int32_t nr = s.nb == 1 ? m : nc;
        for (int32_t q = kOff + 1; q <= kOff + nzb; ++q) s.irn[ne + q] -= j1 - 1;
        for (int32_t j = j1; j <= j2; ++j) s.iw[m + j] = s.keep[s.k.iptrd + j] - kOff;
        // SP50 work: five row arrays behind the orders, four column arrays split between
        // the end of IW and the scratch sections of KEEP.
        const int32_t rw = m + n;
        int32_t* colWork = s.iw.at(6 * m + n + 1);
        int32_t* keepWork = s.keep.at(s.k.iptrl + 1);
        if (s.job == 2) {
            for (int32_t i = 1; i <= nr; ++i) s.iw[j1 + i - 1] = i;
            for (int32_t j = 1; j <= nc; ++j) colWork[j - 1] = j;
        }
        if (nzb > s.sparse.yqsp48a1.blockEntries) s.sparse.yqsp48a1 = Yqsp48a1Record{nzb, jb, nr};
        s.info[7] = std::max(s.info[7], nr);
        s.info[8] += nc;
        s.info[9] += nzb;
        if (s.icntl[7] != 0) icntl50[5] = s.keep[s.lblock + jb];

        int32_t np = 0;
        int32_t info50[kSp50InfoSize] = {};
        float rinfo50 = 0.0f;
        if (s.store == nullptr) {
            sp50a(nr, nc, nzb, s.la - ne - kOff, s.a.at(ne + kOff + 1), s.irn.at(ne + kOff + 1), s.jcn.at(ne + 1),
                  s.iw.at(m + j1), cntl50, icntl50, s.iw.at(j1), np, s.iw.at(rw + 1), s.iw.at(rw + nr + 1),
                  s.iw.at(rw + 2 * nr + 1), s.iw.at(rw + 3 * nr + 1), s.iw.at(rw + 4 * nr + 1), colWork, colWork + nc,
                  keepWork, keepWork + nc, info50, rinfo50);
        } else {
            // The block's arrays from its first slot on, taken afresh after the store grows.
            const bool done = analyseBlockGrowing(s, jb, nr, kOff, [&](int32_t* holdInt, float* holdReal) {
                const Sp50Workspace work{.jfirst = s.iw.at(rw + 1),
                                         .lenr = s.iw.at(rw + nr + 1),
                                         .lastr = s.iw.at(rw + 2 * nr + 1),
                                         .nextr = s.iw.at(rw + 3 * nr + 1),
                                         .iw = s.iw.at(rw + 4 * nr + 1),
                                         .ifirst = colWork,
                                         .lenc = colWork + nc,
                                         .nextc = keepWork + nc,
                                         .holdInt = holdInt,
                                         .holdReal = holdReal};
                sp50ag(nr, nc, nzb, s.la - ne - kOff, s.a.at(ne + kOff + 1), s.irn.at(ne + kOff + 1), s.jcn.at(ne + 1),
                       s.iw.at(m + j1), cntl50, icntl50, s.iw.at(j1), np, keepWork, info50, rinfo50, 0, s.store->debg,
                       work, s.sparse.sp48Run.sp48Compress, s.compressCpu, *s.status);
                return info50[0];
            });
            if (!done) return false;
        }
        s.keep[s.k.mblock + 3 * jb] = np;
        for (int32_t i = j1; i < j1 + nr; ++i) s.iw[i] += j1 - 1;
        for (int32_t j = j1; j <= j2; ++j) s.iw[m + j] += j1 - 1;

        combineSp50Code(s, info50[0]);
        s.info[2] += info50[1];
        s.info[3] = sp48ClampToInt(std::max<int64_t>(s.info[3], int64_t{ne} + kOff + info50[2]));
        s.info[5] += info50[4];
        s.info[6] += info50[5];
        *s.rinfo += rinfo50;
        const int64_t lfact = info50[3];
        keptAfter += lfact - 2 * static_cast<int64_t>(nr);
        worst = std::max(worst, lfact - keptAfter);
        j2 = j1 - 1;
    }
    // Block b needs its own storage plus the kept factors of the blocks before it:
    // lfact(b) + (total kept - kept of b and the blocks after it).
    int64_t need = s.ne;
    if (worst != INT64_MIN) need = std::max(need, s.ne + keptAfter + worst);
    s.info[4] = sp48ClampToInt(need);
    return true;
}

// The final structure in IRN(1..NEWNE), columns in their final order, rows
// translated to their final positions; IRN(NE+q) receives the final position of slot q.
// Then the permutations are composed with the block orders.
void buildFinalStructure(Analyse& s)
{
    const int32_t m = s.m, n = s.n, ne = s.ne;
    const int32_t oldD = m + n, oldO = m + 2 * n + 1;  // copies of the block-pass pointers in IW
    for (int32_t j = 1; j <= n + 1; ++j) {
        s.iw[oldD + j] = s.keep[s.k.iptrd + j];
        s.iw[oldO + j] = s.keep[s.k.iptro + j];
    }
    for (int32_t q = 1; q <= ne; ++q) s.irn[ne + q] = s.irn[q];
    int32_t pos = 1;
    auto place = [&](int32_t q) {
        s.irn[pos] = s.iw[s.irn[ne + q]];
        s.irn[ne + q] = pos++;
    };
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t p = s.iw[m + j];
        s.keep[s.k.iptrd + j] = pos;
        for (int32_t q = s.iw[oldD + p]; q < s.iw[oldD + p + 1]; ++q) place(q);
    }
    s.keep[s.k.iptrd + n + 1] = pos;
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t p = s.iw[m + j];
        s.keep[s.k.iptro + j] = pos;
        for (int32_t q = s.iw[oldO + p]; q > s.iw[oldO + p + 1]; --q) place(q);
    }
    s.keep[s.k.iptro + n + 1] = pos;

    for (int32_t i = 1; i <= m; ++i) s.keep[i] = s.iw[s.keep[i]];
    for (int32_t j = 1; j <= n; ++j) s.iw[m + j] = s.keep[m + s.iw[m + j]];
    for (int32_t j = 1; j <= n; ++j) s.keep[m + j] = s.iw[m + j];
}

// JCN(k) becomes the final position of entry k; an out-of-range entry (slot 0)
// maps to position NE, which no kept entry uses when such entries exist.
void buildEntryMap(Analyse& s)
{
    const int32_t ne = s.ne;
    const int32_t saved = s.irn[ne];
    s.irn[ne] = ne;
    for (int32_t k1 = 1; k1 <= ne; ++k1) s.jcn[k1] = s.irn[ne + s.jcn[k1]];
    s.irn[ne] = saved;
}

// The warnings for discarded and summed entries and for a rank below the
// structural rank.
void finishWarnings(Analyse& s)
{
    if (s.info[11] > 0 || s.info[12] > 0) {
        ++s.info[1];
        if (s.info[11] > 0) s.warning(" Message from SP48A/AD .." + sp48Num(s.info[11]) + " duplicates found");
        if (s.info[12] > 0)
            s.warning(" Message from SP48A/AD .." + sp48Num(s.info[12]) + " out-of-range indices found");
    }
    if (s.info[11] > 0) s.jcn[1] = -s.jcn[1];
    if (s.info[5] > s.info[10]) {
        s.info[5] = s.info[10];
        const int32_t code = s.info[1];
        if (code != 2 && code != 3 && code < 6) s.info[1] += 2;
    }
}

// Entries of the triangular blocks and entries outside the diagonal blocks.
void blockStatistics(const Analyse& s)
{
    int32_t triangular = 0, j1 = 1;
    for (int32_t jb = 1; jb <= s.nb; ++jb) {
        const int32_t j2 = j1 + s.keep[s.k.nblock + 3 * jb] - 1;
        if (s.keep[s.k.mblock + 3 * jb] < 0) triangular += s.keep[s.k.iptrd + j2 + 1] - s.keep[s.k.iptrd + j1];
        j1 = j2 + 1;
    }
    s.sparse.yqsp48a2.triangularEntries = triangular;
    s.sparse.yqsp48a2.offDiagonalEntries = s.keep[s.k.iptro + s.n + 1] - s.keep[s.k.iptro + 1];
}

void printExit(const Analyse& s)
{
    if (s.ldiag < 3 || s.mp <= 0) return;
    std::string infoLine = " INFO  =";
    for (int i = 1; i <= kSp48InfoSize; ++i) infoLine += " " + sp48Num(s.info[i]);
    sp48Print(s.mp, s.ldiag, 3, " Leaving SP48A with");
    sp48Print(s.mp, s.ldiag, 3, infoLine);
    sp48Print(s.mp, s.ldiag, 3, " RINFO = " + std::to_string(*s.rinfo));
}

// The analyse, step by step. Returns false when a service of sp48ag failed (the status
// tells); every other outcome is in INFO.
bool analyse(Analyse& s)
{
    const int32_t m = s.m, n = s.n, ne = s.ne, job = s.job, la = s.la;
    const int32_t* icntl = s.icntl;
    if (argumentsFail(s)) return true;
    startInformation(s);
    threadColumnLists(s);
    if (s.info[12] == ne) {  // nothing left to analyse: no entry lies inside the matrix
        s.info[1] = -2;
        s.error(" Error return from SP48A/AD because NE =" + sp48Num(0));
        return true;
    }
    s.formSought = n > s.minblk && m == n && job == 1;
    const bool formFound = s.formSought && findBlockForm(s);
    if (s.formSought && !formFound && icntl[6] != 0) {
        s.info[1] = -4;
        s.error(" Error return from SP48A/AD because matrix structurally  singular");
        s.error(" order is " + sp48Num(n) + " and structural rank" + sp48Num(s.info[10]));
        return true;
    }
    if (!formFound) useSingleBlock(s);
    s.keep[s.k.kblock + 3] = s.nb;
    s.lblock = s.k.kblock + 3 * s.nb;
    if (icntl[7] != 0) moveColumnsToBePivotedLast(s);
    buildBlockStructure(s);
    if (!analyseBlocks(s)) return false;
    if (s.info[1] == -3) {
        s.error(" Error return from SP48A/AD because LA is" + sp48Num(la) + " and must be at least" +
                sp48Num(s.info[3]));
        return true;
    }
    buildFinalStructure(s);
    buildEntryMap(s);
    finishWarnings(s);
    blockStatistics(s);
    printExit(s);
    return true;
}

// sp48ag's closing lines: the storage the analyse and the factorize need, the CPU of the
// compressions (debug switch 113) and the enlargements; the times added to the run's totals.
void closeStoreAnalyse(Analyse& s, Status& errmes)
{
    sp48Say(" [%t. Minimum value of MMNZ to analyse is %i.\\n%t %i.]", "\\x", "SP48AG",
            "    Estimate of minimum value to factorise is", s.info[3], s.info[4], 0.0f, errmes);
    if (errmes.failed()) return;
    sp48ReportEnlargements(*s.store, errmes);
    if (errmes.failed()) return;
    if (s.store->switchOn(debugopt::kCompressionTime) && s.compressCpu > 0.0f)
        sp48Say(" CPU time for compressions in SP50A is %r seconds", "\\x", " ", " ", 0, 0, s.compressCpu, errmes);
    s.sparse.sp48Run.sp50CompressCpu += s.compressCpu;
}

}  // namespace

void sp48a(SparseRecords& sparse, int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn,
           int32_t* jcn, int32_t* keep, const float* cntl, const int32_t* icntl, int32_t* iw, int32_t* info,
           float* rinfo)
{
    Analyse s{sparse,    m,        n,        ne,       job,       la,
              ix1(a),    ix1(irn), ix1(jcn), ix1(keep), ix1(iw),
              ix1(info), rinfo,    cntl,     icntl,     Sp48KeepOffsets(m, n),
              icntl[0],  icntl[1], icntl[2]};
    analyse(s);
}

void sp48ag(LhsStore& lhs, SparseRecords& sparse, int32_t m, int32_t n, int32_t ne, int32_t job, int32_t* keep,
            const float* cntl, const int32_t* icntl, int32_t* iw, int32_t* info, float* rinfo, const int32_t* debg,
            int32_t& largestBlockEntries, int32_t& largestBlockNumber, int32_t& largestBlockOrder,
            int32_t& triangularEntries, int32_t& offDiagonalEntries, Status& errmes)
{
    Sp48StoreGrowth store(lhs, sparse, debg, "SP48AG");
    Analyse s{sparse,    m,        n,        ne,       job,       0,
              ix1<float>(nullptr), ix1<int32_t>(nullptr), ix1<int32_t>(nullptr), ix1(keep), ix1(iw),
              ix1(info), rinfo,    cntl,     icntl,     Sp48KeepOffsets(m, n),
              icntl[0],  icntl[1], icntl[2]};
    s.store = &store;
    s.status = &errmes;
    s.takeStore();
    if (!analyse(s)) return peret("SP48AG");
    largestBlockEntries = sparse.yqsp48a1.blockEntries;
    largestBlockNumber = sparse.yqsp48a1.blockNumber;
    largestBlockOrder = sparse.yqsp48a1.blockOrder;
    triangularEntries = sparse.yqsp48a2.triangularEntries;
    offDiagonalEntries = sparse.yqsp48a2.offDiagonalEntries;
    closeStoreAnalyse(s, errmes);
    if (errmes.failed()) peret("SP48AG");
}
