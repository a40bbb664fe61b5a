// SP48 factorize (sp48b): puts the new values of an analysed matrix into its permuted
// structure through the entry map, checks the diagonal of every triangular block and
// factorizes every other diagonal block with the SP50 factorization, the factors of the
// blocks following one another behind the matrix entries. Writes the shared record
// yqsp48b1. sp48bg does the same on the LHS nonzero store it is handed, growing its value and
// row arrays while the SP50 factorization waits (counted in `nwnz2`, timed in `sp48Run`).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "sparse/sp48.h"
#include "sparse/sp48_internal.h"
#include "sparse/sp50.h"

namespace {

struct Factorize {
    SparseRecords& sparse;
    int32_t m, n, ne, job, la;
    Ix1<float> a;
    Ix1<int32_t> irn;
    Ix1<const int32_t> jcn;
    Ix1<int32_t> keep, iw, info;
    float* w;
    float* rinfo;
    const float* cntl;
    const int32_t* icntl;
    Sp48KeepOffsets k;
    int32_t lp, mp, ldiag;
    int32_t nb = 0, newne = 0;
    Sp48StoreGrowth* store = nullptr;  // sp48bg: the LHS nonzero store, grown on demand
    Status* status = nullptr;          // sp48bg: the status text of the services it calls

    void error(const std::string& line) const { sp48Print(lp, ldiag, 1, line); }
    // sp48bg: the value and row arrays and their length taken afresh from the store.
    void takeStore()
    {
        YqmnzRecord& lhs = store->lhs.yqmnz;
        a = ix1(lhs.eqcoef.data());
        irn = ix1(lhs.eqrow.data());
        la = sp48StoreLength(lhs, false);
    }
};

// The values copied behind NE and scattered through the map into the permuted
// structure; entries that share a position (duplicates) are added.
void scatterValues(Factorize& s)
{
    const int32_t ne = s.ne;
    for (int32_t k1 = 1; k1 <= ne; ++k1) s.a[ne + k1] = s.a[k1];
    if (s.jcn[1] < 0) {
        for (int32_t k1 = 1; k1 <= ne; ++k1) s.a[k1] = 0.0f;
        s.a[-s.jcn[1]] += s.a[ne + 1];
        for (int32_t k1 = 2; k1 <= ne; ++k1) s.a[s.jcn[k1]] += s.a[ne + k1];
    } else {
        for (int32_t k1 = 1; k1 <= ne; ++k1) s.a[s.jcn[k1]] = s.a[ne + k1];
    }
}

// True when every diagonal of the triangular block at j1..j2 is above TOL.
bool triangularDiagonalAccepted(const Factorize& s, int32_t j1, int32_t j2, float tol)
{
    bool accepted = true;
    for (int32_t j = j1; j <= j2; ++j) {
        s.keep[s.k.iptrl + j] = 0;
        s.keep[s.k.iptru + j] = 0;
        if (std::fabs(s.a[s.keep[s.k.iptrd + j]]) <= tol) accepted = false;
    }
    return accepted;
}

// Shifts the block's row indices and column pointers between global and local numbering.
void shiftBlock(const Factorize& s, int32_t j1, int32_t j2, int32_t kOff, int32_t nzb, int32_t sign)
{
    for (int32_t q = kOff + 1; q <= kOff + nzb; ++q) s.irn[q] += sign * (j1 - 1);
    for (int32_t j = j1; j <= j2; ++j) s.keep[s.k.iptrd + j] += sign * kOff;
}

// sp48bg's report of a block's factor count (debug switch 137).
bool reportBlockFactors(Factorize& s, int32_t jb, int32_t nr, int32_t start, int32_t count, bool largest)
{
    Status& errmes = *s.status;
    if (!s.store->switchOn(debugopt::kBlockFactorCounts)) return true;
    sp48Say("SP48B. Number of nonzeros in LU decomp of block %i is %i.", "\\x", " ", " ", jb, count, 0.0f, errmes);
    if (!errmes.failed())
        sp48Say("SP48B. Number of rows for block is %i.", "   Number of full rows is %i.", " ", " ", nr,
                s.irn[start + 2], 0.0f, errmes);
    if (!errmes.failed() && largest)
        sp48Say("%t New largest. [Block number %i, LuNz this block is %i.]", "\\x", "SP48B.", " ", jb, count, 0.0f,
                errmes);
    return !errmes.failed();
}

// The factor count of a block whose factor area follows position `start`: the full part
// (its row count is the area's second integer) and the packed columns.
// Returns false when sp48bg's report of the count failed.
bool recordFactorCount(Factorize& s, int32_t jb, int32_t j2, int32_t nr, int32_t start, int32_t nzb)
{
    const int64_t mf = s.irn[start + 2];
    const int32_t count = sp48ClampToInt(mf * mf + s.keep[s.k.iptrl + j2] - 2);
    s.sparse.yqsp48b1.factorEntries = sp48ClampToInt(int64_t{s.sparse.yqsp48b1.factorEntries} + count);
    const bool largest = count > s.sparse.yqsp48b1.largestFactorEntries;
    if (largest) {
        s.sparse.yqsp48b1.largestFactorEntries = count;
        s.sparse.yqsp48b1.largestBlockNumber = jb;
        s.sparse.yqsp48b1.largestBlockEntries = nzb;
    }
    return s.store == nullptr || reportBlockFactors(s, jb, nr, start, count, largest);
}

// sp48bg's factorization of one block: the SP50 factorization repeated, each time it
// stops for want of factor storage, after the value and row arrays of the store have grown
// to the length it needs to go on (its state kept meanwhile). `sp50` makes one call with
// the given hold arrays and returns the SP50 code. Returns false with the status set when
// a service fails.
template <class Sp50Call>
bool factorizeBlockGrowing(Factorize& s, int32_t jb, int32_t nr, int32_t start, Sp50Call sp50)
{
    Status& errmes = *s.status;
    if (s.store->switchOn(debugopt::kSp50FactorCalls))
        sp48Say(" [%t. Calling SP50BG, JB=%i, NR=%i.]", "\\x", "SP48BG", " ", jb, nr, 0.0f, errmes);
    if (errmes.failed()) return false;
    int32_t holdInt[kHoldInt50BSize] = {};
    float holdReal[kHoldReal50BSize] = {};
    for (;;) {
        const int32_t code = sp50(holdInt, holdReal);
        if (errmes.failed()) return false;
        if (code != 11) return true;
        const int64_t needed = int64_t{start} + holdInt[32];
        if (!sp48EnlargeStore(*s.store, "[Exit from SP50BG since must increase MMNZ and MMNZ1", "fr", s.la, needed,
                              errmes))
            return false;
        s.takeStore();
    }
}

// Factorizes the nontriangular block JB at j1..j2 with the SP50 factorization, its
// factors at NEWNE + F + 1. Returns false when the call must end (INFO(1) set, or for
// sp48bg a failed service with the status set).
bool factorizeBlock(Factorize& s, int32_t jb, int32_t j1, int32_t j2, const float* cntl50, int32_t* icntl50,
                    int32_t* iqb, int64_t& f)
{
    const int32_t nc = j2 - j1 + 1;
    const int32_t nr = s.nb == 1 ? s.m : nc;
    const int32_t kOff = s.keep[s.k.iptrd + j1] - 1;
    const int32_t nzb = s.keep[s.k.iptrd + j2 + 1] - kOff - 1;
    if (s.icntl[7] != 0) icntl50[5] = s.keep[s.k.kblock + 3 * s.nb + jb];
    shiftBlock(s, j1, j2, kOff, nzb, -1);
    for (int32_t i = 1; i <= nr; ++i) s.iw[j1 + i - 1] = i;

    const int32_t np = s.keep[s.k.mblock + 3 * jb];
    const int32_t start = s.newne + static_cast<int32_t>(f);
    int32_t info50[kSp50InfoSize] = {};
    float rinfo50 = 0.0f;
    if (s.store == nullptr) {
        sp50b(nr, nc, nzb, s.job, s.a.at(kOff + 1), s.irn.at(kOff + 1), s.keep.at(s.k.iptrd + j1), cntl50, icntl50,
              s.iw.at(j1), iqb, np, s.la - start, s.a.at(start + 1), s.irn.at(start + 1), s.keep.at(s.k.iptrl + j1),
              s.keep.at(s.k.iptru + j1), s.w, s.iw.at(s.m + 1), info50, rinfo50);
    } else {
        // The arrays are taken afresh from the store for every call: it may have moved.
        const bool done = factorizeBlockGrowing(s, jb, nr, start, [&](int32_t* holdInt, float* holdReal) {
            const Sp50Workspace work{.iw = s.iw.at(s.m + 1), .w = s.w, .holdInt = holdInt, .holdReal = holdReal};
            sp50bg(nr, nc, nzb, s.job, s.a.at(kOff + 1), s.irn.at(kOff + 1), s.keep.at(s.k.iptrd + j1), cntl50,
                   icntl50, s.iw.at(j1), iqb, np, s.la - start, s.a.at(start + 1), s.irn.at(start + 1),
                   s.keep.at(s.k.iptrl + j1), s.keep.at(s.k.iptru + j1), info50, rinfo50, 0, s.store->debg, work,
                   *s.status);
            return info50[0];
        });
        if (!done) return false;
    }
    shiftBlock(s, j1, j2, kOff, nzb, +1);

    const int32_t code50 = info50[0];
    if (code50 == -6) {
        s.info[1] = -6;
        s.error(
            " Error return from SP48B/BD with JOB greater than 1 and entries dropped during previous factorization");
        return false;
    }
    if (code50 < 0 && code50 != -3) {  // a pivot the sequence cannot take: the matrix does not fit it
        s.info[1] = -7;
        s.error(" Error return from SP48B/BD with JOB=2 because the matrix is incompatible with expectations");
        return false;
    }
    if (code50 == -3) s.info[1] = -3;
    if (s.info[1] == -3) {
        s.info[4] = sp48ClampToInt(int64_t{s.info[4]} + info50[3]);
        f = 0;
    } else {
        if (!recordFactorCount(s, jb, j2, nr, start, nzb)) return false;
        s.info[4] = sp48ClampToInt(std::max<int64_t>(s.info[4], s.newne + f + info50[3]));
        s.keep[s.k.kblock + 3 * jb] = static_cast<int32_t>(f + 1);
        // The full part follows the last column; its rows are those the SP50 factorization
        // stored (more than NR - NP when a sparse column found no pivot).
        const int64_t mf = s.irn[start + 2], nf = nc - np;
        f += s.keep[s.k.iptrl + j2] + std::max(mf * nf, mf + nf);
        if (code50 == 1) s.info[1] = 2;
    }
    *s.rinfo += rinfo50;
    s.info[5] += info50[4];
    s.info[6] += info50[5];
    return true;
}

// Every block in turn. Returns false when a block ended the call.
bool factorizeBlocks(Factorize& s, int32_t* iqb)
{
    float cntl50[kSp50CntlSize];
    int32_t icntl50[kSp50IcntlSize];
    buildSp50Controls(s.cntl, s.icntl, cntl50, icntl50);
    const float tol = sp48ZeroTolerance(s.cntl);
    s.sparse.yqsp48b1.factorEntries = 0;
    s.sparse.yqsp48b1.largestFactorEntries = 0;
    s.sparse.yqsp48b1.largestBlockNumber = -1;
    int64_t f = 0;
    int32_t j1 = 1;
    for (int32_t jb = 1; jb <= s.nb; ++jb) {
        const int32_t nc = s.keep[s.k.nblock + 3 * jb];
        const int32_t j2 = j1 + nc - 1;
        s.keep[s.k.kblock + 3 * jb] = 0;
        if (s.keep[s.k.mblock + 3 * jb] < 0) {
            if (triangularDiagonalAccepted(s, j1, j2, tol)) {
                s.info[5] += nc;
                j1 = j2 + 1;
                continue;
            }
            if (s.job == 2) {
                s.info[1] = -7;
                s.error(" Error return from SP48B/BD with JOB=2 because the matrix is incompatible with expectations");
                return false;
            }
            s.keep[s.k.mblock + 3 * jb] = nc;  // a small diagonal: the block is factorized as an ordinary one
        }
        if (!factorizeBlock(s, jb, j1, j2, cntl50, icntl50, iqb, f)) return false;
        j1 = j2 + 1;
    }
    return true;
}

void printExit(const Factorize& s)
{
    if (s.ldiag < 3 || s.mp <= 0) return;
    sp48Print(s.mp, s.ldiag, 3, " Leaving SP48B with");
    sp48Print(s.mp, s.ldiag, 3, " INFO(1)   = " + sp48Num(s.info[1]));
    sp48Print(s.mp, s.ldiag, 3,
              " INFO(4:6) = " + sp48Num(s.info[4]) + " " + sp48Num(s.info[5]) + " " + sp48Num(s.info[6]));
    sp48Print(s.mp, s.ldiag, 3, " RINFO     =" + std::to_string(*s.rinfo));
}

// The factorize after the argument checks. Returns false when a service of sp48bg failed
// (the status tells); every other outcome is in INFO.
bool factorize(Factorize& s, int32_t* iqb)
{
    const int32_t m = s.m, n = s.n, ne = s.ne, la = s.la;
    s.info[1] = 0;
    if (s.ldiag >= 3 && s.mp > 0)
        sp48Print(s.mp, s.ldiag, 3,
                  " Entering SP48B with M =" + sp48Num(m) + "     N =" + sp48Num(n) + "     NE =" + sp48Num(ne) +
                      "     JOB =" + sp48Num(s.job) + "     LA =" + sp48Num(la));
    s.info[4] = ne;
    s.info[5] = 0;
    s.info[6] = 0;
    *s.rinfo = 0.0f;
    s.nb = s.keep[s.k.kblock + 3];
    s.newne = s.keep[s.k.iptro + n + 1] - 1;
    for (int32_t i = 0; i < m; ++i) s.w[i] = 0.0f;  // the SP50 factorization needs a cleared accumulator
    scatterValues(s);
    const bool finished = factorizeBlocks(s, iqb);
    s.keep[s.k.kblock + 3] = s.nb;
    if (s.status != nullptr && s.status->failed()) return false;
    if (!finished) return true;
    s.info[4] = sp48ClampToInt(std::max<int64_t>(s.info[4], 2 * static_cast<int64_t>(ne)));
    if (s.info[1] == -3)
        s.error(" Error return from SP48B/BD because LA is" + sp48Num(la) + " and must be at least" +
                sp48Num(s.info[4]));
    else
        printExit(s);
    return true;
}

}  // namespace

void sp48b(SparseRecords& sparse, int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn,
           const int32_t* jcn, int32_t* keep, const float* cntl, const int32_t* icntl, float* w, int32_t* iw,
           int32_t* info, float* rinfo)
{
    Vec<int32_t> iqb = sp48AllocateIqb(n);
    Factorize s{sparse,    m,        n,         ne,  job, la,    ix1(a), ix1(irn), ix1(jcn),
                ix1(keep), ix1(iw),  ix1(info), w,   rinfo, cntl,   icntl,    Sp48KeepOffsets(m, n),
                icntl[0],  icntl[1], icntl[2]};
    if (sp48ArgumentsFail("SP48B/BD", m, n, ne, job, la, 4, icntl, info)) return;  // before any value moves
    factorize(s, iqb.data());
}

void sp48bg(LhsStore& lhs, SparseRecords& sparse, int32_t m, int32_t n, int32_t ne, int32_t job, const int32_t* jcn,
            int32_t* keep, const float* cntl, const int32_t* icntl, float* w, int32_t* iw, int32_t* info, float* rinfo,
            const int32_t* debg, Status& errmes)
{
    Vec<int32_t> iqb;
    if (const int stat = iqb.allocate({std::max(n, 1)}); stat != 0) {
        zkaerr(stat, errmes);
        return peret("SP48BG");
    }
    iqb(1) = 0;
    Sp48StoreGrowth store(lhs, sparse, debg, "SP48BG");
    Factorize s{sparse,    m,        n,         ne,  job, 0,     ix1<float>(nullptr), ix1<int32_t>(nullptr), ix1(jcn),
                ix1(keep), ix1(iw),  ix1(info), w,   rinfo, cntl,   icntl,    Sp48KeepOffsets(m, n),
                icntl[0],  icntl[1], icntl[2]};
    s.store = &store;
    s.status = &errmes;
    s.takeStore();
    const bool argumentsFailed = sp48ArgumentsFail("SP48B/BD", m, n, ne, job, s.la, 4, icntl, info);
    if (!argumentsFailed && !factorize(s, iqb.data())) return peret("SP48BG");
    sp48ReportEnlargements(store, errmes);
    if (errmes.failed()) peret("SP48BG");
}
