// The LU file: the pivot threshold, the SP48 or SP28 factors and the scale factors of the
// first factorization of a simulation, after the heading that names the closure. Written
// in the file's write type, "ha" (arrays under headers) or "4b" (plain records):
//   "ha": UVAL; SP48, IR48, IK48 (SP48) or SP28, AE28, IC28, IK28 (SP28); RSCL, CSCL
//   "4b": UVAL, U; SP48, LUNZ, A, IRN, KEEP or SP28, IDISP(1), A, ICN, IKEEP; SCAL, RSCAL, CSCAL
// A file holds scale factors when it holds the record SCAL ("4b") or the header RSCL ("ha").
// Everything read is checked before the factors can be used: a damaged file gives an "E-"
// status naming the record, and the solve never runs on it.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// Appends U, the factors and (scaled) the scale factors to the LU file open on `unit`.
// lunz: IDISP(1) and the extent of the factor arrays in use (SP28: IDISP(2)). keep is the
// SP48 KEEP (6n + 3 NBLOCK + 2 values) or the SP28 IKEEP (5n).
// Read: unit, sp48, u, n, lunz, a, icn, irn, keep, scaled, scaleLength, rscal, cscal.
// Written: errmes.
void sgwlu(int32_t unit, bool sp48, float u, int32_t n, const int32_t* lunz, VecView<float> a, VecView<int32_t> icn,
           VecView<int32_t> irn, VecView<int32_t> keep, bool scaled, int32_t scaleLength, VecView<float> rscal,
           VecView<float> cscal, Status& errmes);

// Which solver made the LU file on `unit` and the length of its factor arrays.
void sgrnlu(int32_t unit, bool& sp48, int32_t& lunz, Status& errmes);

// Whether the LU file on `unit` holds scale factors.
void sgsclu(int32_t unit, bool& scaled, Status& errmes);
// Reads the decomposition, action "all", or for an SP28 file "pivot" (ICN and IKEEP
// only), into arrays of `available` elements (sizeName the parameter reported when too
// short). idisp receives IDISP(1) and the factor extent; lhsnz is the current number of
// LHS entries, which an SP48 file must match; scaled tells whether the file holds scale
// factors, read into rscal and cscal (n each).
// Read: unit, action, n, available, sizeName, lhsnz.
// Written: idisp, a, index, keep, scaled, rscal, cscal, errmes.
void sgrlu(int32_t unit, TextView action, int32_t n, int32_t* idisp, int32_t available, TextView sizeName,
           VecView<float> a, VecView<int32_t> index, VecView<int32_t> keep, int32_t lhsnz, bool& scaled,
           VecView<float> rscal, VecView<float> cscal, Status& errmes);
