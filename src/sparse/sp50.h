// SP50: LU factorization of one general sparse matrix (in this system one diagonal block
// of the LHS matrix, or the whole matrix) with no block structure of its own.
//   sp50a/sp50ag  analyse: Markowitz search with threshold pivoting on a working copy,
//                 sparse elimination until the active part is dense enough for full code
//   sp50b/sp50bg  factorize with the pivot sequence of the analyse (left-looking, sparse
//                 columns first, the rest as one full matrix)
//   sp50c         solve A x = b or A' x = b with the factors
//   sp50d         compress one working file of the analyse
//   sp50e/f/g     full-matrix LU kernels (vector, matrix-vector, blocked)
//   sp50h         solve with the factors of a full-matrix kernel
//
// Arrays are passed as pointers to their first element and indexed 1-based as the
// routines describe them: element k of `iq` is iq[k-1]. Indices stored in the arrays are
// 1-based. Controls: cntl 4 reals, icntl 7 integers; information: info 7 integers and
// one real rinfo.
//   cntl(1) density switch, (2) threshold u, (3) drop tolerance, (4) zero tolerance
//   icntl(1) error unit, (2) diagnostic unit, (3) print level, (4) pivot-search limit,
//   (5) block size of the full kernels, (6) columns reserved for the end, (7) pivoting
//   mode (0 free, 1 diagonal, 2 given column sequence)
// INFO(1): 0 success, 1 rank deficient, +2 no diagonal pivot (analyse), 11 storage must be
// enlarged and the call repeated (sp50ag, sp50bg), negative an error.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// Sizes of the saved state of the resumable variants.
inline constexpr int kHoldInt50ASize = 58;   // HoldInt50A; element 57 the length needed to go on
inline constexpr int kHoldReal50ASize = 11;
inline constexpr int kHoldInt50BSize = 34;   // HoldInt50B; element 33 the length needed to go on
inline constexpr int kHoldReal50BSize = 5;

// The work arrays of the resumable variants, each pointing at storage the caller keeps
// unchanged from one call of an analyse or factorize to the next. sp50ag uses jfirst,
// lenr, lastr, nextr and iw (m integers each), ifirst, lenc and nextc (n each) and its hold
// arrays (kHoldInt50ASize and kHoldReal50ASize long); sp50bg uses w (m reals, zero on entry
// and exit), iw (m + 2n integers) and its hold arrays (kHoldInt50BSize, kHoldReal50BSize).
struct Sp50Workspace {
    int32_t *jfirst = nullptr, *lenr = nullptr, *lastr = nullptr, *nextr = nullptr, *iw = nullptr;
    int32_t *ifirst = nullptr, *lenc = nullptr, *nextc = nullptr;
    float* w = nullptr;
    int32_t* holdInt = nullptr;
    float* holdReal = nullptr;
};

// Analyse an m by n matrix held by columns in a/irn(1..ne), column j starting at iq(j).
// la is the length of a, irn and jcn (the working files). On exit iq(k) is the column in
// pivot position k, ip(i) the position of row i, np the number of columns pivoted in the
// sparse phase, lastc(j) the position of column j. Work: jfirst, lenr, lastr, nextr, iw
// (m each), ifirst, lenc, nextc (n each). In mode 2 ip holds the preferred row order and
// ifirst the column sequence on entry.
// Read: m, n, ne, la, cntl, icntl.
// Read and written: a, irn (the matrix in, working files after), iq (column starts in, pivot
// columns out), ip (mode 2: preferred row order in; row positions out), ifirst (mode 2: column
// sequence in; work otherwise).
// Written: np, lastc, info, rinfo.
// Work space: jcn (la), jfirst, lenr, lastr, nextr, iw (m each), lenc, nextc (n each).
void sp50a(int32_t m, int32_t n, int32_t ne, int32_t la, float* a, int32_t* irn, int32_t* jcn, int32_t* iq,
           const float* cntl, const int32_t* icntl, int32_t* ip, int32_t& np, int32_t* jfirst, int32_t* lenr,
           int32_t* lastr, int32_t* nextr, int32_t* iw, int32_t* ifirst, int32_t* lenc, int32_t* lastc,
           int32_t* nextc, int32_t* info, float& rinfo);

// sp50a made resumable, its work arrays in `work`: when its working storage runs short it
// saves its state in the hold arrays, sets INFO(1) = 11 and returns; the caller enlarges la
// and the three working arrays (keeping their contents), leaves everything else unchanged
// and calls again. holdInt(1) = 0 starts a new analysis. compress is the run's compression policy
// ("yes", "few", "no"); compressCpu accumulates the seconds spent compressing. Reads
// DEBG(109) (a shortage is the error -3) and DEBG(136) (pause on entry).
// Read: m, n, ne, la, cntl, icntl, unused (not used), debg, compress.
// Read and written: a, irn, jcn (the matrix in, working files kept between calls), iq, ip (as for
// sp50a), work (the arrays it points at, kept between calls), compressCpu (accumulated).
// Written: np, lastc, info, rinfo, errmes.
void sp50ag(int32_t m, int32_t n, int32_t ne, int32_t la, float* a, int32_t* irn, int32_t* jcn, int32_t* iq,
            const float* cntl, const int32_t* icntl, int32_t* ip, int32_t& np, int32_t* lastc, int32_t* info,
            float& rinfo, int32_t unused, const int32_t* debg, const Sp50Workspace& work, TextView compress,
            float& compressCpu, Status& errmes);

// Compresses one working file: moves every list (start ptr(l) > 0, slots with a nonzero
// index) down over the freed slots, keeping their order; lfree becomes the first position
// after the data. Values move too when reals is true. la is not used.
void sp50d(int32_t la, float* a, int32_t* ind, int32_t* ptr, int32_t nlists, int32_t& lfree, bool reals);

// Factorize with the column order iq (iq(1) <= 0: natural) and the preferred row order ip
// (job 1). The matrix is held by columns in a/irna(1..ne), column j starting at iptra(j).
// job 1: choose pivots; 2: fast, same pattern and pivots as the previous call; 3: choose
// again preferring the previous pivots. The factors go to fact/irnf (lfact long) with the
// end of the L and U part of every column in iptrl/iptru. w: m reals, zero on entry and
// exit; iw: m + 2n integers.
// Read: m, n, ne, job, a, irna, iptra, cntl, icntl, iq, np, lfact.
// Read and written: ip (preferred row order in), fact, irnf, iptrl, iptru (jobs 2 and 3 read the
// previous factors).
// Written: info, rinfo.
// Work space: w (m, zero on entry and exit), iw (m + 2n).
void sp50b(int32_t m, int32_t n, int32_t ne, int32_t job, const float* a, const int32_t* irna, const int32_t* iptra,
           const float* cntl, const int32_t* icntl, int32_t* ip, const int32_t* iq, int32_t np, int32_t lfact,
           float* fact, int32_t* irnf, int32_t* iptrl, int32_t* iptru, float* w, int32_t* iw, int32_t* info,
           float& rinfo);

// sp50b made resumable, its work arrays in `work`: when the factor storage runs short it
// saves its state in the hold arrays, sets INFO(1) = 11 and returns; the caller enlarges
// lfact, fact and irnf (keeping their first lfact elements), leaves everything else
// unchanged and calls again. holdInt(1) = 0 starts a new factorization. Reads DEBG(109).
// Read: m, n, ne, job, a, irna, iptra, cntl, icntl, iq, np, lfact, unused (not used), debg.
// Read and written: ip, fact, irnf, iptrl, iptru (as for sp50b, kept between calls), work (the
// arrays it points at, kept between calls).
// Written: info, rinfo, errmes.
void sp50bg(int32_t m, int32_t n, int32_t ne, int32_t job, const float* a, const int32_t* irna,
            const int32_t* iptra, const float* cntl, const int32_t* icntl, int32_t* ip, const int32_t* iq,
            int32_t np, int32_t lfact, float* fact, int32_t* irnf, int32_t* iptrl, int32_t* iptru, int32_t* info,
            float& rinfo, int32_t unused, const int32_t* debg, const Sp50Workspace& work, Status& errmes);

// Solve A x = b (trans false) or A' x = b with the factors of sp50b. b is not changed;
// w is work of the length of b. INFO(1) = -1 when m or n is below 1, else unchanged.
// Read: m, n, icntl, iq, np, trans, lfact, fact, irnf, iptrl, iptru, b.
// Written: x, info (only when m or n is below 1).
// Work space: w (the length of b).
void sp50c(int32_t m, int32_t n, const int32_t* icntl, const int32_t* iq, int32_t np, bool trans, int32_t lfact,
           const float* fact, const int32_t* irnf, const int32_t* iptrl, const int32_t* iptru, const float* b,
           float* x, float* w, int32_t* info);

// Full-matrix LU with row interchanges and rank detection of the m by n matrix a (leading
// dimension lda): vector (sp50e), matrix-vector (sp50f) and blocked (sp50g, block size nb)
// forms. ipiv(k) is the row interchanged at step k; a rejected column records -i and goes
// to the end. A pivot must exceed tol in modulus.
void sp50e(int32_t m, int32_t n, float* a, int32_t lda, float tol, int32_t* ipiv, int32_t& rank);
void sp50f(int32_t m, int32_t n, float* a, int32_t lda, float tol, int32_t* ipiv, int32_t& rank);
void sp50g(int32_t m, int32_t n, float* a, int32_t lda, int32_t nb, float tol, int32_t* ipiv, int32_t& rank);

// Solve with the factors of a full-matrix kernel in place: v (length max(m, n)) holds b on
// entry and x on exit. nb above 0 uses level-2 BLAS.
void sp50h(bool trans, int32_t m, int32_t n, const float* a, int32_t lda, const int32_t* ipiv, float* v, int32_t nb);
