// Sparse LU solution of the LHS matrix of a pass. The operations, in the order a pass
// meets them (each declared, with its arguments, in the header named after it):
//
//   scaling.h  sc19ax   scales the matrix (least squares, through sc29a)
//   sp48.h     sp48i    sets the SP48 controls to the system's defaults
//              sp48a    analyse: out-of-range entries dropped, duplicates summed, block
//                       triangular form, a pivot sequence for every nontriangular block
//   btf.h      sc21a    maximum transversal (structural rank) for the block form
//              sc13d    strong components: the diagonal blocks of the block form
//   sp50.h     sp50a    analyse of one block: Markowitz pivots, switch to full code
//   sp48.h     sp48b    factorize with the analysed pivot sequence (or the fast repeat)
//   sp50.h     sp50b    factorize one block; sp50e/f/g the full-matrix kernels
//   sp48.h     sp48c    solve with iterative refinement and error estimates, over the
//                       blocks (sp48d) with the norm estimator sc41a and constants fd05a
//   sp50.h     sp50c    solve with the factors of one block; sp50h for its full part
//
//   sp28.h     bdsp28, bdsp30, bdsc19, bdsc23  the SP28-family defaults
//              sp28ax   analyse-factorize: row sort (sc20a), duplicates summed, block
//                       lower triangular form (sc23ax), the Markowitz kernel sp30ax,
//                       off-diagonal entries to pivot order (sc22a), growth (sc24a)
//              sp28bx   refactorize with the pivots of sp28ax (sp28dx places, sp30bx
//                       recomputes)
//              sp28c    solve A x = b or A' x = b (sp30c)
//   sc20a.h    sc20a    in-place sort of coordinate entries by column
//   lufailures.h sgiflg the failure codes of SP28 and SP48 in words, with their status
//              yqsing   replaces unusable equations of a structurally singular matrix
//   lufile.h   sgwlu    writes the factors (and scale factors) on the LU file
//              sgrnlu   which solver made an LU file, and the length of its factors
//              sgrlu    reads the factors back, every array checked before use
//
//   passlu.h    the LU solution of one pass on the LHS nonzero store: yqsim1 (right-hand
//              sides), sgflhm (the LHS matrix), yqsim2 (scaling), yqsim3/yqsim4 (reuse of
//              pivots), yqsim5 (analyse step), yqolhs, yqcsp, yqs1c/m4828i (solve with
//              refinement), sgrsid/sgrsos (residual checks), and the record sgwens
//   rowcolumns.h eqrcz2 (rows and columns without entries), zkeqn0/zkeqn1 and eqdvlh
//              (texts naming a row or a column)
//
// sp48ag and sp48bg (sp48.h) are sp48a and sp48b on the LHS nonzero store, which they
// enlarge while they run; sp50ag and sp50bg are the SP50 analyse and factorize made
// resumable for them.
#pragma once

#include "sparse/btf.h"
#include "sparse/lufailures.h"
#include "sparse/lufile.h"
#include "sparse/passlu.h"
#include "sparse/rowcolumns.h"
#include "sparse/scaling.h"
#include "sparse/sc20a.h"
#include "sparse/sp28.h"
#include "sparse/sp48.h"
#include "sparse/sp50.h"
