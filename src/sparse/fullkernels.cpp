// Full-matrix LU kernels of the SP50 factorization: sp50e (vector operations), sp50f
// (matrix-vector, Crout order) and sp50g (blocked, matrix-matrix). Each factorises an m by
// n column-major matrix in place with row interchanges and finds its rank: a column with
// no pivot above the tolerance is zeroed from the current row down and moved to the end,
// so the first `rank` columns hold a factorization of full rank. Touches no shared record.
#include "sparse/blas.h"
#include "sparse/sp50.h"

namespace {

// Column-major m by n matrix with leading dimension lda, indexed from 1.
struct FullMatrix {
    float* a;
    int64_t lda;
    float& operator()(int64_t i, int64_t j) const { return a[(i - 1) + (j - 1) * lda]; }
    float* col(int64_t i, int64_t j) const { return &(*this)(i, j); }
};

// Rows `row` and `pivotRow` exchanged over columns first..last.
void swapRows(const FullMatrix& f, int32_t row, int32_t pivotRow, int32_t first, int32_t last)
{
    if (row == pivotRow || last < first) return;
    blas::sswap(last - first + 1, f.col(row, first), static_cast<int32_t>(f.lda), f.col(pivotRow, first),
                static_cast<int32_t>(f.lda));
}

// Looks for the pivot of column i in rows i..m (first of equal moduli) and records its row.
// Returns true when it exceeds the tolerance.
bool findPivot(const FullMatrix& f, int32_t m, int32_t i, float tol, int32_t* ipiv)
{
    if (i > m) return false;
    const int32_t p = i - 1 + blas::isamax(m - i + 1, f.col(i, i));
    ipiv[i - 1] = p;
    const float v = f(p, i);
    return (v < 0 ? -v : v) > tol;
}

// The multipliers of column i: entries below the pivot divided by it (one division).
void scaleBelowPivot(const FullMatrix& f, int32_t m, int32_t i)
{
    if (i < m) blas::sscal(m - i, 1.0f / f(i, i), f.col(i + 1, i));
}

// Column i has no acceptable pivot: rows i..m are cleared, the position `last` (the last
// column not yet rejected) records -i, and column i changes place with it unless this is
// the last column handled.
void rejectColumn(const FullMatrix& f, int32_t m, int32_t i, int32_t last, bool lastHandled, int32_t* ipiv)
{
    for (int32_t r = i; r <= m; ++r) f(r, i) = 0.0f;
    ipiv[last - 1] = -i;
    if (!lastHandled && last != i) blas::sswap(m, f.col(1, i), 1, f.col(1, last), 1);
}

// The row interchanges of pivots first..last applied to columns c1..c2.
void applyInterchanges(const FullMatrix& f, const int32_t* ipiv, int32_t first, int32_t last, int32_t c1, int32_t c2)
{
    for (int32_t k = first; k <= last; ++k) swapRows(f, k, ipiv[k - 1], c1, c2);
}

}  // namespace

void sp50e(int32_t m, int32_t n, float* a, int32_t lda, float tol, int32_t* ipiv, int32_t& rank)
{
    const FullMatrix f{a, lda};
    int32_t i = 1;
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t live = n + i - j;  // columns 1..live are not rejected
        for (int32_t l = 1; l < i && l < m; ++l) {
            const float t = f(l, i);
            if (t != 0.0f) blas::saxpy(m - l, -t, f.col(l + 1, l), f.col(l + 1, i));
        }
        if (findPivot(f, m, i, tol, ipiv)) {
            swapRows(f, i, ipiv[i - 1], 1, live);
            scaleBelowPivot(f, m, i);
            ++i;
        } else {
            rejectColumn(f, m, i, live, j == n, ipiv);
        }
    }
    rank = i - 1;
}

void sp50f(int32_t m, int32_t n, float* a, int32_t lda, float tol, int32_t* ipiv, int32_t& rank)
{
    // The Crout order is the blocked form with the whole matrix as one block.
    sp50g(m, n, a, lda, n > 1 ? n : 1, tol, ipiv, rank);
}

void sp50g(int32_t m, int32_t n, float* a, int32_t lda, int32_t nb, float tol, int32_t* ipiv, int32_t& rank)
{
    const FullMatrix f{a, lda};
    if (nb < 1) nb = 1;
    int32_t i = 1;
    int32_t live = n;  // columns 1..live are not rejected
    int32_t j = 0;     // columns handled
    int32_t b = 1;
    while (j < n) {
        int32_t e = b + nb - 1 < live ? b + nb - 1 : live;
        // Factorise the block b..e in Crout order, rejecting columns as they come.
        while (i <= e && j < n) {
            ++j;
            if (i > b && i <= m) {
                blas::sgemv('N', m - i + 1, i - b, -1.0f, f.col(i, b), lda, f.col(b, i), 1, f.col(i, i), 1);
            }
            if (findPivot(f, m, i, tol, ipiv)) {
                swapRows(f, i, ipiv[i - 1], b, e);
                scaleBelowPivot(f, m, i);
                if (i > b && i < e) {
                    blas::sgemv('T', i - b, e - i, -1.0f, f.col(b, i + 1), lda, f.col(i, b), lda, f.col(i, i + 1),
                                lda);
                }
                ++i;
                continue;
            }
            rejectColumn(f, m, i, live, j == n, ipiv);
            if (j == n) break;
            if (live > e) {
                // The column brought in from the end is made current like the block's own.
                applyInterchanges(f, ipiv, b, i - 1, i, i);
                if (i > b) blas::strsv('L', 'N', 'U', i - b, f.col(b, b), lda, f.col(b, i));
            } else {
                --e;
            }
            --live;
        }
        const int32_t lastPivot = i - 1 < e ? i - 1 : e;
        applyInterchanges(f, ipiv, b, lastPivot, 1, b - 1);
        if (j < n && lastPivot >= b) {
            applyInterchanges(f, ipiv, b, lastPivot, e + 1, live);
            const int32_t right = live - e;
            if (right > 0) {
                blas::strsm(e - b + 1, right, f.col(b, b), lda, f.col(b, e + 1), lda);
                if (e < m) {
                    blas::sgemm(m - e, right, e - b + 1, -1.0f, f.col(e + 1, b), lda, f.col(b, e + 1), lda,
                                f.col(e + 1, e + 1), lda);
                }
            }
        }
        b = e + 1;
    }
    rank = i - 1;
}
