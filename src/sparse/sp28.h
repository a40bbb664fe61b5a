// SP28: sparse LU factorization of an unsymmetric square matrix in coordinate form,
// the second solver of the system. The analyse-factorize (sp28ax) brings the matrix to
// block lower triangular form and factorizes the diagonal blocks with a threshold
// Markowitz kernel (sp30ax); the refactorize (sp28bx) reuses its pivot sequence and
// factor pattern for new values; the solve (sp28c) solves A x = b or A' x = b.
//
// Controls and statistics live in the sparse records (sparse/sparserecords.h) that every
// routine here takes as its first argument; bdsp28, bdsp30, bdsc19 and bdsc23 set their
// defaults at the start of every LU decomposition of an SP28 run.
//
// Arrays are passed as pointers to their first element and indexed 1-based as the
// routines describe them. Factor layout after sp28ax (n the order, IDISP in sp28g):
//   a/icn(1 .. IDISP(1)-1)        off-diagonal block entries, row after row in pivot order
//   a/icn(IDISP(1) .. IDISP(2))   factors of the diagonal blocks, row after row: the L
//                                 part (negated multipliers), the pivot, the U part;
//                                 column indices are column positions in pivot order
//   ikeep, n by 5 (column c of row i at ikeep[(c-1)*n + i-1]):
//     1 row length in the factors   2 input row of pivot i, negated at a block end
//     3 input column of pivot i, negated for a zero pivot   4 L length
//     5 off-diagonal length (ikeep(1,5) = -1 for a single block)
// Scalars and ratios are held in extended precision, Markowitz costs exactly (64-bit
// integers, which extended precision would hold exactly too).
#pragma once

#include <cstdint>

#include "core/status.h"
#include "sparse/sparserecords.h"

// The default setters: each stores its record's defaults and leaves statistics alone.
void bdsp28(SparseRecords& sparse);
void bdsp30(SparseRecords& sparse);
void bdsc19(SparseRecords& sparse);
void bdsc23(SparseRecords& sparse);

// Analyse-factorize of the n by n matrix of nz entries a/irn/icn (licn, lirn long), pivot
// threshold u. ikeep n by 5, iw n by 8 integers (n by 7 when NSRCH <= n), w n reals.
// iflag: 0 success; -14 duplicates summed (factors valid); 1, 2 structurally or
// numerically singular with the abort switches off; -1 structurally singular; -2
// numerically singular; -3 lirn too small; -4 licn too small; -5 factors given up for
// room; -6 lirn and licn too small; -7 licn too small for the block form; -8 n; -9 nz;
// -10 licn < nz; -11 lirn < nz; -12 indices out of range. errmes fails only when a
// message cannot be written.
// Read: n, nz, licn, lirn, u.
// Read and written: sparse (the SP records), a, irn, icn (the entries in, the factors and their
// pattern out).
// Written: ikeep (n by 5), iflag, errmes.
// Work space: iw (n by 8), w (n).
void sp28ax(SparseRecords& sparse, int32_t n, int32_t nz, float* a, int32_t licn, int32_t* irn, int32_t lirn,
            int32_t* icn, float u, int32_t* ikeep, int32_t* iw, float* w, int32_t& iflag, Status& errmes);

// Block lower triangular form of the row-sorted matrix icn/a with row lengths lenr:
// diagonal-block entries moved to the end of the arrays, their columns renumbered in block
// order and their row lengths (in block order) left in lenr; off-diagonal entries left in
// front with their input columns, lenoff the off-diagonal length of each input row.
// idisp(1) <= 0 on failure: -1 structurally singular (with ABORT), -2 licn too small.
// iw n by 5 and iw1 n by 2 integers. Fills NUMNZ, NUM and LARGE of sc23b.
// Read: n, licn.
// Read and written: sparse (NUMNZ, NUM and LARGE of sc23b out), icn, a, lenr (the row-sorted matrix
// in, the block form out), idisp.
// Written: ip, iq, lenoff, errmes.
// Work space: iw (n by 5), iw1 (n by 2).
void sc23ax(SparseRecords& sparse, int32_t n, int32_t* icn, float* a, int32_t licn, int32_t* lenr, int32_t* idisp,
            int32_t* ip, int32_t* iq, int32_t* lenoff, int32_t* iw, int32_t* iw1, Status& errmes);

// Permutes the nz off-diagonal entries, stored by input row with input columns, into
// pivot order: rows follow ip and columns become positions in iq (absolute values).
// lenoff follows the rows. iw n by 2, iw1 nz integers.
void sc22a(int32_t n, int32_t* icn, float* a, int32_t nz, int32_t* lenoff, const int32_t* ip, const int32_t* iq,
           int32_t* iw, int32_t* iw1);

// Growth estimate of the factors into w(1): the largest 1-norm of a row of L times the
// largest magnitude of a U entry off the pivot.
void sc24a(int32_t n, const int32_t* icn, const float* a, int32_t nz, const int32_t* lenr, const int32_t* lenrl,
           float* w);

// The factorize kernel on a matrix already in block form (see sp28ax).
// Read: nn, licn, lirn, irn (not used).
// Read and written: sparse, icn, a, lenr, idisp, ip, iq (the block form in, the factors and pivot
// order out), u (clamped to 0..0.9999).
// Written: lenrl, iflag, errmes.
void sp30ax(SparseRecords& sparse, int32_t nn, int32_t* icn, float* a, int32_t licn, int32_t* lenr, int32_t* lenrl,
            int32_t* idisp, int32_t* ip, int32_t* iq, int32_t* irn, int32_t lirn, float& u, int32_t& iflag,
            Status& errmes);

// Refactorize with the pivot sequence and pattern of the last sp28ax: new entries
// a/ivect/jvect (nz of them), jcn and ikeep as sp28ax left them, iw n by 5, w n reals.
// iflag: 0; i > 0 small pivot in row i; -2 a pivot cannot be reused; -9 licn < nz;
// -10 nz; -11 n; -12 indices out of range; -13 entry outside the pattern; -14
// duplicates summed; -15 the analysis dropped entries.
// Read: n, nz, licn, ivect, jvect, jcn, ikeep.
// Read and written: sparse, a (the new entries in, the factors out).
// Written: iflag, errmes.
// Work space: iw (n by 5), w (n).
void sp28bx(SparseRecords& sparse, int32_t n, int32_t nz, float* a, int32_t licn, const int32_t* ivect,
            const int32_t* jvect, const int32_t* jcn, const int32_t* ikeep, int32_t* iw, float* w, int32_t& iflag,
            Status& errmes);

// Solve A x = b (mtype 1) or A' x = b with the factors; rhs holds b on entry, x on exit;
// w n reals. RESID of sp28f: the largest unsatisfied value of a singular system.
void sp28c(SparseRecords& sparse, int32_t n, const float* a, int32_t licn, const int32_t* icn, const int32_t* ikeep,
           float* rhs, float* w, int32_t mtype);

// Places the nz new entries a/ivect/jvect into the factor pattern (jcn, ikeep, IDISP of
// sp28g); pattern places without a new entry become 0. big: the largest placed magnitude.
// iflag: 0; n + 1 duplicates summed; -12 index out of range; -13 outside the pattern.
// Read: n, licn, ivect, jvect, nz, jcn, ikeep.
// Read and written: sparse, a (the new entries in, placed in the pattern out).
// Written: big, iflag, errmes.
void sp28dx(SparseRecords& sparse, int32_t n, float* a, int32_t licn, const int32_t* ivect, const int32_t* jvect,
            int32_t nz, const int32_t* jcn, const int32_t* ikeep, float& big, int32_t& iflag, Status& errmes);

// Recomputes the factors in the known pivot order (EPS of sp30g the small-pivot test; RMIN
// the smallest ratio met). iflag: 0; i > 0 the last row that lowered RMIN; -i the pivot of
// row i cannot be reused. w n reals.
// Read: n, icn, licn, lenr, lenrl, idisp, ip, iq.
// Read and written: sparse (EPS in, RMIN out), a (the placed entries in, the factors out).
// Written: iflag, errmes.
// Work space: w (n).
void sp30bx(SparseRecords& sparse, int32_t n, const int32_t* icn, float* a, int32_t licn, const int32_t* lenr,
            const int32_t* lenrl, const int32_t* idisp, const int32_t* ip, const int32_t* iq, float* w, int32_t& iflag,
            Status& errmes);

// Forward and back substitution over the blocks (the arrays as sp28c takes them from ikeep);
// x holds b on entry and the solution on exit. Sets RESID of sp30h.
// Read: n, icn, a, licn, lenr, lenrl, lenoff, idisp, ip, iq, mtype.
// Read and written: sparse (RESID of sp30h out), x (b in, the solution out).
// Work space: w (n).
void sp30c(SparseRecords& sparse, int32_t n, const int32_t* icn, const float* a, int32_t licn, const int32_t* lenr,
           const int32_t* lenrl, const int32_t* lenoff, const int32_t* idisp, const int32_t* ip, const int32_t* iq,
           float* x, float* w, int32_t mtype);
