// Least-squares scaling of a sparse matrix in coordinate form: the natural logarithms
// r (rows) and c (columns) of factors that bring the nonzero entries as close to 1 in
// magnitude as possible; the scaled entries are a(i,j) exp(r(i) + c(j)). Neither routine
// changes the matrix. Arrays are pointers to their first element, indexed 1-based.
#pragma once

#include <cstdint>

#include "core/status.h"
#include "sparse/sparserecords.h"

// Scales an m by n matrix of ne entries a/irn/icn; w holds 2m + 3n reals. ifail: 0 success,
// -1 when m or n < 1, -2 when ne < 1 (r and c untouched). Out-of-range entries are
// ignored. A failure writes a short report to unit lp when lp > 0.
// Read: m, n, ne, a, irn, icn, lp.
// Written: r, c, ifail.
// Work space: w (2m + 3n).
void sc29a(int32_t m, int32_t n, int32_t ne, const float* a, const int32_t* irn, const int32_t* icn, float* r,
           float* c, float* w, int32_t lp, int32_t& ifail);

// Scales a square matrix of order n; w holds 5n reals. Result code in sc19b.IFAIL: 0
// success, 1 when n < 1, 3 when an entry lies out of range (every such entry is listed and
// r, c are then not scale factors). errmes fails only when a message cannot be written.
void sc19ax(SparseRecords& sparse, int32_t n, int32_t ne, const float* a, const int32_t* irn, const int32_t* icn,
            float* r, float* c, float* w, Status& errmes);
