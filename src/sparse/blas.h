// The single-precision BLAS operations of the sparse LU routines, in the forms they use,
// with the BLAS names and argument order (column-major matrices, leading dimensions,
// 1-based positions in results). Our own code rather than a system BLAS: each routine has
// one fixed order of operations, written in blas.cpp, so that its results are the same bits
// on every x86-64 processor. Arrays written must not overlap the arrays read.
#pragma once

#include <cstdint>

namespace blas {

// Position (1-based) of the first of the largest |x(k)| of x(1..n); 0 when n < 1. A NaN is
// never the largest: 1 when every element is a NaN.
int32_t isamax(int32_t n, const float* x);

// y := y + alpha x over n contiguous elements.
void saxpy(int32_t n, float alpha, const float* x, float* y);

// x := alpha x over n contiguous elements.
void sscal(int32_t n, float alpha, float* x);

// x(1 + k incx) and y(1 + k incy) exchanged for k = 0..n-1 (increments positive).
void sswap(int32_t n, float* x, int32_t incx, float* y, int32_t incy);

// x . y over n contiguous elements, summed in ascending order.
float sdot(int32_t n, const float* x, const float* y);

// y := y + alpha op(A) x for the m by n matrix A, op(A) = A for trans 'N' and A' for 'T'
// (the BLAS sgemv with beta 1). x has increment incx, y increment incy (positive); for 'N'
// y is contiguous (incy 1). 'N': each y(i) plus (alpha x(l)) a(i, l) for l = 1..n in
// ascending order; 'T': y(j) plus alpha times the sdot of column j and x.
void sgemv(char trans, int32_t m, int32_t n, float alpha, const float* a, int32_t lda, const float* x,
           int32_t incx, float* y, int32_t incy);

// C := C + alpha A B for A m by k, B k by n, C m by n (the BLAS sgemm 'N', 'N' with beta 1):
// each c(i, j) plus (alpha b(l, j)) a(i, l) for l = 1..k in ascending order; a NaN of C
// comes out as the one quiet NaN.
void sgemm(int32_t m, int32_t n, int32_t k, float alpha, const float* a, int32_t lda, const float* b, int32_t ldb,
           float* c, int32_t ldc);

// B := inv(L) B for the m by n matrix B and the unit lower triangle L of the m by m matrix A
// (the BLAS strsm 'L', 'L', 'N', 'U' with alpha 1): each b(i, j) less l(i, k) b(k, j) for
// k = 1..i-1 in ascending order, every term subtracted; a NaN of B comes out as the one
// quiet NaN.
void strsm(int32_t m, int32_t n, const float* a, int32_t lda, float* b, int32_t ldb);

// x := inv(op(T)) x for the n by n triangle T of A: uplo 'L' (lower) or 'U' (upper), trans
// 'N' (op(T) = T) or 'T' (T'), diag 'U' (unit diagonal, not read) or 'N'. x contiguous.
// For 'N' each x(j) in turn is made final and its column's terms subtracted from the
// elements still to come (none when x(j) is 0); for 'T' each x(j) is less its column's terms
// with the final elements, subtracted in ascending row order, then divided.
void strsv(char uplo, char trans, char diag, int32_t n, const float* a, int32_t lda, float* x);

}  // namespace blas
