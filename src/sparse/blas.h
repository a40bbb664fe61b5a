// Single-precision BLAS entry points (Fortran interface: every argument by address,
// 1-based indices in results) used by the sparse LU routines, with small wrappers that
// take values so that callers read naturally.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
int isamax_(const int* n, const float* x, const int* incx);
void saxpy_(const int* n, const float* alpha, const float* x, const int* incx, float* y, const int* incy);
void sscal_(const int* n, const float* alpha, float* x, const int* incx);
void sswap_(const int* n, float* x, const int* incx, float* y, const int* incy);
float sdot_(const int* n, const float* x, const int* incx, const float* y, const int* incy);
void sgemv_(const char* trans, const int* m, const int* n, const float* alpha, const float* a, const int* lda,
            const float* x, const int* incx, const float* beta, float* y, const int* incy, std::size_t transLen);
void sgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, const float* alpha,
            const float* a, const int* lda, const float* b, const int* ldb, const float* beta, float* c,
            const int* ldc, std::size_t transaLen, std::size_t transbLen);
void strsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m, const int* n,
            const float* alpha, const float* a, const int* lda, float* b, const int* ldb, std::size_t sideLen,
            std::size_t uploLen, std::size_t transaLen, std::size_t diagLen);
void strsv_(const char* uplo, const char* trans, const char* diag, const int* n, const float* a, const int* lda,
            float* x, const int* incx, std::size_t uploLen, std::size_t transLen, std::size_t diagLen);
}

namespace blas {

// Position (1-based) of the first element of largest modulus among x(1), x(1+inc), ...
inline int32_t isamax(int32_t n, const float* x, int32_t inc = 1) { return isamax_(&n, x, &inc); }
inline void saxpy(int32_t n, float alpha, const float* x, float* y)
{
    const int one = 1;
    saxpy_(&n, &alpha, x, &one, y, &one);
}
inline void sscal(int32_t n, float alpha, float* x, int32_t inc = 1) { sscal_(&n, &alpha, x, &inc); }
inline void sswap(int32_t n, float* x, int32_t incx, float* y, int32_t incy) { sswap_(&n, x, &incx, y, &incy); }
inline float sdot(int32_t n, const float* x, const float* y) { const int one = 1; return sdot_(&n, x, &one, y, &one); }
inline void sgemv(char trans, int32_t m, int32_t n, float alpha, const float* a, int32_t lda, const float* x,
                  int32_t incx, float beta, float* y, int32_t incy)
{
    sgemv_(&trans, &m, &n, &alpha, a, &lda, x, &incx, &beta, y, &incy, 1);
}
inline void sgemm(char transa, char transb, int32_t m, int32_t n, int32_t k, float alpha, const float* a, int32_t lda,
                  const float* b, int32_t ldb, float beta, float* c, int32_t ldc)
{
    sgemm_(&transa, &transb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
}
inline void strsm(char side, char uplo, char transa, char diag, int32_t m, int32_t n, float alpha, const float* a,
                  int32_t lda, float* b, int32_t ldb)
{
    strsm_(&side, &uplo, &transa, &diag, &m, &n, &alpha, a, &lda, b, &ldb, 1, 1, 1, 1);
}
inline void strsv(char uplo, char trans, char diag, int32_t n, const float* a, int32_t lda, float* x)
{
    const int one = 1;
    strsv_(&uplo, &trans, &diag, &n, a, &lda, x, &one, 1, 1, 1);
}

}  // namespace blas
