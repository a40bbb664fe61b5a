// SP48: sparse LU factorization of an unsymmetric matrix given in coordinate form.
// The analyse (sp48a) brings the matrix to block upper triangular form and lets the SP50
// routines choose a pivot sequence for every diagonal block that is not triangular; the
// factorize (sp48b) computes the factors with that sequence; the solve (sp48c) solves
// A x = b or A' x = b with the factors, with iterative refinement and error estimates.
//
// Arrays are passed as pointers to their first element and indexed 1-based as the
// routines describe them: element k of `keep` is keep[k-1]. Indices stored in the arrays
// are 1-based. The caller owns every array; the sizes are:
//   cntl  kSp48CntlSize reals      icntl kSp48IcntlSize integers
//   info  kSp48InfoSize integers   rinfo 1 real
//   keep  M + 5N + 3NB + 2 integers (10N + 7 always suffice when M = N)
//   a, irn, jcn  la entries (la at least 2 NE)
//   iw    analyse: 6M + 3N integers; factorize: 2M + 2N integers
//   w     factorize: M reals
// INFO(1) codes: 0 success, negative an error, positive a warning (see sp48a, sp48b, sp48c).
#pragma once

#include <cstdint>

#include "core/status.h"
#include "sparse/sparserecords.h"
#include "tables/tablerecords.h"

inline constexpr int kSp48CntlSize = 5;
inline constexpr int kSp48IcntlSize = 9;
inline constexpr int kSp48InfoSize = 12;

// Offsets of the sections of KEEP for an M by N matrix: rows 1..M hold the row
// permutation, M+1..M+N the column permutation, then the pointer sections and the block
// table (order at nblock+3JB, minus the order or NP at mblock+3JB, factor start at
// kblock+3JB; keep(kblock+3) is the number of blocks NB).
struct Sp48KeepOffsets {
    int32_t iptrl, iptru, iptrd, iptro, nblock, mblock, kblock;
    Sp48KeepOffsets(int32_t m, int32_t n)
        : iptrl(m + n), iptru(iptrl + n), iptrd(iptru + n), iptro(iptrd + n + 1), nblock(iptro + n - 1),
          mblock(nblock + 1), kblock(mblock + 1)
    {
    }
};

// Sets the system's default controls: CNTL = 0.5, 0.1, 0, 0, 0.5 and
// ICNTL = 0, 0, 0, 3, 32, 1, 1, 0, 10.
void sp48i(float* cntl, int32_t* icntl);

// Analyse: discards out-of-range entries, sums duplicates, finds the block triangular form
// and a pivot sequence for every nontriangular block. Leaves the permuted structure in irn,
// the entry map in jcn and everything else the factorize needs in keep. Also fills
// yqsp48a1 and yqsp48a2. job 1: choose pivots; 2: pivot sequence given in keep; 3: as 1
// without the block form, diagonal pivots where possible. INFO(1): 1 duplicates or
// out-of-range entries, 2 rank deficient, 4 a block could not pivot on its diagonal (3, 5,
// 6, 7 their sums); -1 M or N, -2 NE (or no entry in range), -3 LA too small (INFO(3) the
// length to go on), -4 structurally singular (INFO(10) the structural rank), -5 faulty
// given permutations, -6 JOB.
// Read: m, n, ne, job, la, cntl, icntl.
// Read and written: sparse (its compression setting in, the statistics yqsp48a1 and yqsp48a2 out),
// a, irn, jcn (the entries in; the permuted structure and entry map out), keep (job 2: the pivot
// sequence in).
// Written: info, rinfo.
// Work space: iw (6m + 3n).
void sp48a(SparseRecords& sparse, int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn,
           int32_t* jcn, int32_t* keep, const float* cntl, const int32_t* icntl, int32_t* iw, int32_t* info,
           float* rinfo);

// sp48a on the LHS nonzero store (lhs.yqmnz: eqcoef, eqrow, eqcol; LA the smallest of their
// lengths): when the SP50 analyse of a block runs out of working storage the store is
// enlarged (nwnz2 counts it) and that analyse continues where it stopped, so the result is
// that of a large enough store. Checks for floating-point problems around every SP50 call,
// reads the debug switches DEBG(112, 113, 128, 136, 178), returns the statistics of
// yqsp48a1 and yqsp48a2 in the five integers and writes its closing report of the storage
// needed. A failed service ends the call with its status.
// Read: m, n, ne, job, cntl, icntl, debg.
// Read and written: lhs (the store, enlarged when short), sparse, keep (as for sp48a).
// Written: info, rinfo, largestBlockEntries, largestBlockNumber, largestBlockOrder,
// triangularEntries, offDiagonalEntries, errmes.
// Work space: iw (6m + 3n).
void sp48ag(LhsStore& lhs, SparseRecords& sparse, int32_t m, int32_t n, int32_t ne, int32_t job, int32_t* keep,
            const float* cntl, const int32_t* icntl, int32_t* iw, int32_t* info, float* rinfo, const int32_t* debg,
            int32_t& largestBlockEntries, int32_t& largestBlockNumber, int32_t& largestBlockOrder,
            int32_t& triangularEntries, int32_t& offDiagonalEntries, Status& errmes);

// Factorize with the analysed pivot sequence: the new values stand in a(1..ne) in the order
// given to the analyse. job 1: normal; 2: fast, repeating the previous factorize's sequence.
// Also fills yqsp48b1. INFO(1): 2 rank deficient; -1 M or N, -2 NE, -3 LA too small (INFO(4)
// the length needed), -6 JOB or entries dropped before a fast factorize, -7 the matrix does
// not fit the pivot sequence.
// Read: m, n, ne, job, la, jcn, cntl, icntl.
// Read and written: sparse (yqsp48b1 out), a, irn (the new values in, the factors out), keep (job
// 2: the previous sequence).
// Written: info, rinfo.
// Work space: w (m), iw (2m + 2n).
void sp48b(SparseRecords& sparse, int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn,
           const int32_t* jcn, int32_t* keep, const float* cntl, const int32_t* icntl, float* w, int32_t* iw,
           int32_t* info, float* rinfo);

// sp48b on the LHS nonzero store (lhs.yqmnz: eqcoef and eqrow, LA the smaller of their
// lengths; jcn is the store's column array, which holds the entry map): when the factors of
// a block do not fit, the value and row arrays are enlarged (nwnz2 counts it) and the SP50
// factorization continues where it stopped. Reads DEBG(114, 128, 137, 178). A failed
// allocation or service ends the call with its status.
// Read: m, n, ne, job, jcn, cntl, icntl, debg.
// Read and written: lhs (the store's values and rows, enlarged when short), sparse, keep.
// Written: info, rinfo, errmes.
// Work space: w (m), iw (2m + 2n).
void sp48bg(LhsStore& lhs, SparseRecords& sparse, int32_t m, int32_t n, int32_t ne, int32_t job, const int32_t* jcn,
            int32_t* keep, const float* cntl, const int32_t* icntl, float* w, int32_t* iw, int32_t* info, float* rinfo,
            const int32_t* debg, Status& errmes);

// Solve A x = b (trans false) or A' x = b with the factors. job 1: solve only; 2: also the
// backward errors error(1), error(2); 3: iterative refinement; 4: refinement and the error
// bound error(3). rhs holds b (overwritten when job > 1). w needs max(len(b), len(x)) reals
// for job 1 and 3 len(b) + len(x) otherwise; iw len(b) integers. A, IRN and KEEP are only
// read, so one factorization serves any number of right-hand sides. INFO(1): -1 M or N,
// -6 JOB, -8 the refinement did not converge, -9 the error estimate did not finish.
// Read: m, n, trans, job, la, a, irn, keep, cntl, icntl.
// Read and written: rhs (b; overwritten when job > 1).
// Written: x, error (job 2 and 4), info.
// Work space: w, iw.
void sp48c(int32_t m, int32_t n, bool trans, int32_t job, int32_t la, const float* a, const int32_t* irn,
           const int32_t* keep, const float* cntl, const int32_t* icntl, float* rhs, float* x, float* error, float* w,
           int32_t* iw, int32_t* info);

// Solve over the block triangular form: the diagonal blocks one by one (SP50 solve or,
// for a triangular block, directly) and the off-diagonal blocks subtracted. fact/irnf are
// the factors (lfact long), a/irn the kept entries; iblock the block table from
// keep(nblock+3). rhs is overwritten; w is n reals of work for the SP50 solve.
// Read: n, ne, lfact, fact, irnf, a, irn, iptrd, iptro, nb, iblock, iptrl, iptru, trans, icntl5.
// Read and written: rhs (overwritten).
// Written: x.
// Work space: w (n).
void sp48d(int32_t n, int32_t ne, int32_t lfact, const float* fact, const int32_t* irnf, const float* a,
           const int32_t* irn, const int32_t* iptrd, const int32_t* iptro, int32_t nb, const int32_t* iblock,
           const int32_t* iptrl, const int32_t* iptru, float* rhs, float* x, bool trans, const int32_t* icntl5,
           float* w);

// Where one norm estimate of sc41a stands between its calls; its caller keeps one for each
// estimate.
struct Sc41aState {
    int32_t stage = 0;  // the next stage
    int32_t j = 0;      // the column of the last unit vector
    int32_t iter = 0;   // the iterations made
};
// Estimates the 1-norm of a matrix B known only through products, by reverse
// communication: call with kase = 0; on return kase = 1 asks for x := B x, kase = 2 for
// x := B' x, kase = 0 means est holds the estimate. w, iw (n each) and `state` are kept
// between calls.
void sc41a(Sc41aState& state, int32_t n, int32_t& kase, float* x, float& est, float* w, int32_t* iw);

// Machine constants: 1 epsilon (1 + e > 1), 2 epsilon (1 - e < 1), 3 smallest positive,
// 4 smallest full-precision positive, 5 largest finite; another k ends the process.
float fd05a(int32_t k);
double fd05ad(int32_t k);
