// SP50 solve: sp50c solves A x = b or A' x = b with the factors that the SP50
// factorization left in FACT/IRNF (sparse columns with their U and L parts, then the full
// part), and sp50h solves with the factors of a full-matrix kernel. The factors are only
// read, so any number of right-hand sides can be solved. Touches no shared record.
#include <string>

#include "sparse/blas.h"
#include "sparse/sp48_internal.h"
#include "sparse/sp50.h"

namespace {

// Where the factors of one column stand: U part u1..u2, then the L part l1..l2 whose first
// entry is the pivot (empty when the column had no acceptable pivot).
struct ColumnFactors {
    int32_t u1, u2, l1, l2;
    bool hasPivot() const { return l2 >= l1; }
};

ColumnFactors columnFactors(const int32_t* iptrl, const int32_t* iptru, int32_t j)
{
    const int32_t start = j == 1 ? 3 : iptrl[j - 2] + 1;
    return {start, iptru[j - 1], iptru[j - 1] + 1, iptrl[j - 1]};
}

// Rank of a full-matrix factorization: rejected columns stand at the end of its pivot record.
int32_t fullRank(int32_t m, int32_t n, const int32_t* ipiv)
{
    int32_t r = m < n ? m : n;
    while (r > 0 && ipiv[r - 1] <= 0) --r;
    return r;
}

void swapValues(float* v, int32_t i, int32_t k)
{
    const float t = v[i - 1];
    v[i - 1] = v[k - 1];
    v[k - 1] = t;
}

void solveFullPart(int32_t n, const float* a, int32_t lda, const int32_t* ipiv, int32_t r, float* v,
                   int32_t nb)
{
    auto f = [&](int64_t i, int64_t j) { return a[(i - 1) + (j - 1) * static_cast<int64_t>(lda)]; };
    for (int32_t k = 1; k <= r; ++k) swapValues(v, k, ipiv[k - 1]);
    if (nb > 0) {
        blas::strsv('L', 'N', 'U', r, a, lda, v);
        blas::strsv('U', 'N', 'N', r, a, lda, v);
    } else {
        for (int32_t k = 1; k < r; ++k) {
            if (v[k - 1] != 0.0f) blas::saxpy(r - k, -v[k - 1], &a[k + (k - 1) * static_cast<int64_t>(lda)], &v[k]);
        }
        for (int32_t k = r; k >= 2; --k) {
            if (v[k - 1] == 0.0f) continue;
            v[k - 1] = v[k - 1] / f(k, k);
            blas::saxpy(k - 1, -v[k - 1], &a[(k - 1) * static_cast<int64_t>(lda)], v);
        }
        if (r >= 1) v[0] = v[0] / f(1, 1);
    }
    for (int32_t k = r + 1; k <= n; ++k) v[k - 1] = 0.0f;
    for (int32_t k = r + 1; k <= n; ++k) swapValues(v, k, -ipiv[k - 1]);
}

void solveFullPartTransposed(int32_t m, int32_t n, const float* a, int32_t lda, const int32_t* ipiv, int32_t r,
                             float* v, int32_t nb)
{
    auto f = [&](int64_t i, int64_t j) { return a[(i - 1) + (j - 1) * static_cast<int64_t>(lda)]; };
    for (int32_t k = n; k >= r + 1; --k) swapValues(v, k, -ipiv[k - 1]);
    if (nb > 0) {
        blas::strsv('U', 'T', 'N', r, a, lda, v);
        blas::strsv('L', 'T', 'U', r, a, lda, v);
    } else {
        if (r >= 1) v[0] = v[0] / f(1, 1);
        for (int32_t k = 2; k <= r; ++k) {
            v[k - 1] = (v[k - 1] - blas::sdot(k - 1, &a[(k - 1) * static_cast<int64_t>(lda)], v)) / f(k, k);
        }
        for (int32_t k = r - 1; k >= 1; --k) {
            v[k - 1] = v[k - 1] - blas::sdot(r - k, &a[k + (k - 1) * static_cast<int64_t>(lda)], &v[k]);
        }
    }
    for (int32_t k = r + 1; k <= m; ++k) v[k - 1] = 0.0f;
    for (int32_t k = r; k >= 1; --k) swapValues(v, k, ipiv[k - 1]);
}

// A x = b: forward through the L parts, the full part, back through the U parts.
// Read: m, n, icntl, iq, np, fact, irnf, iptrl, iptru, b.
// Written: x.
// Work space: w (m).
void solveDirect(int32_t m, int32_t n, const int32_t* icntl, const int32_t* iq, int32_t np, const float* fact,
                 const int32_t* irnf, const int32_t* iptrl, const int32_t* iptru, const float* b, float* x, float* w)
{
    const int32_t nf = n - np;
    const int32_t mf = irnf[1];
    const int32_t full = iptrl[n - 1] + 1;
    for (int32_t i = 0; i < m; ++i) w[i] = b[i];
    for (int32_t j = 1; j <= np; ++j) {
        const ColumnFactors c = columnFactors(iptrl, iptru, j);
        if (!c.hasPivot()) {
            x[j - 1] = 0.0f;
            continue;
        }
        const float xj = fact[c.l1 - 1] * w[irnf[c.l1 - 1] - 1];
        x[j - 1] = xj;
        if (xj == 0.0f) continue;
        for (int32_t k = c.l1 + 1; k <= c.l2; ++k) w[irnf[k - 1] - 1] -= xj * fact[k - 1];
    }
    if (mf > 0 && nf > 0) {
        for (int32_t k = 1; k <= mf; ++k) w[k - 1] = w[irnf[full + k - 2] - 1];
        const int32_t* ipiv = &irnf[full + mf - 1];
        sp50h(false, mf, nf, &fact[full - 1], mf, ipiv, w, icntl[4]);
        for (int32_t k = 1; k <= nf; ++k) x[np + k - 1] = w[k - 1];
    } else {
        for (int32_t k = 1; k <= nf; ++k) x[np + k - 1] = 0.0f;
    }
    for (int32_t j = n; j >= 2; --j) {
        const ColumnFactors c = columnFactors(iptrl, iptru, j);
        if (j <= np && !c.hasPivot()) {
            x[j - 1] = 0.0f;
            continue;
        }
        const float xj = x[j - 1];
#pragma GCC unroll 4
        for (int32_t k = c.u1; k <= c.u2; ++k) x[irnf[k - 1] - 1] += xj * fact[k - 1];
    }
    if (np >= 1 && !columnFactors(iptrl, iptru, 1).hasPivot()) x[0] = 0.0f;
    if (iq[0] > 0) {
        for (int32_t k = 0; k < n; ++k) w[k] = x[k];
        for (int32_t k = 1; k <= n; ++k) x[iq[k - 1] - 1] = w[k - 1];
    }
}

// A' x = b: forward through the U parts, the full part, back through the L parts.
// Read: m, n, icntl, iq, np, fact, irnf, iptrl, iptru, b.
// Written: x.
// Work space: w (n).
void solveTransposed(int32_t m, int32_t n, const int32_t* icntl, const int32_t* iq, int32_t np, const float* fact,
                     const int32_t* irnf, const int32_t* iptrl, const int32_t* iptru, const float* b, float* x,
                     float* w)
{
    const int32_t nf = n - np;
    const int32_t mf = irnf[1];
    const int32_t full = iptrl[n - 1] + 1;
    for (int32_t k = 1; k <= n; ++k) w[k - 1] = iq[0] > 0 ? b[iq[k - 1] - 1] : b[k - 1];
    for (int32_t i = 0; i < m; ++i) x[i] = 0.0f;
    for (int32_t j = 2; j <= n; ++j) {
        const ColumnFactors c = columnFactors(iptrl, iptru, j);
        float sum = w[j - 1];
        for (int32_t k = c.u1; k <= c.u2; ++k) sum += fact[k - 1] * w[irnf[k - 1] - 1];
        w[j - 1] = sum;
    }
    for (int32_t k = 1; k <= nf; ++k) x[k - 1] = w[np + k - 1];
    if (mf > 0 && nf > 0) {
        const int32_t* ipiv = &irnf[full + mf - 1];
        sp50h(true, mf, nf, &fact[full - 1], mf, ipiv, x, icntl[4]);
    } else {
        for (int32_t k = 1; k <= mf; ++k) x[k - 1] = 0.0f;
    }
    for (int32_t k = mf; k >= 1; --k) {
        const int32_t row = irnf[full + k - 2];
        if (row != k) x[row - 1] = x[k - 1];
    }
    for (int32_t j = np; j >= 1; --j) {
        const ColumnFactors c = columnFactors(iptrl, iptru, j);
        if (!c.hasPivot()) continue;
        float sum = w[j - 1];
        for (int32_t k = c.l1 + 1; k <= c.l2; ++k) sum -= x[irnf[k - 1] - 1] * fact[k - 1];
        x[irnf[c.l1 - 1] - 1] = sum * fact[c.l1 - 1];
    }
}

}  // namespace

void sp50c(int32_t m, int32_t n, const int32_t* icntl, const int32_t* iq, int32_t np, bool trans, int32_t lfact,
           const float* fact, const int32_t* irnf, const int32_t* iptrl, const int32_t* iptru, const float* b,
           float* x, float* w, int32_t* info)
{
    (void)lfact;  // the factors' extent is given by the pointers
    if (m < 1 || n < 1) {
        info[0] = -1;
        const int32_t errorUnit = icntl[2] > 0 ? icntl[0] : 0;
        sp48Print(errorUnit, icntl[2], 1, " **** Error return from SP50C ****");
        sp48Print(errorUnit, icntl[2], 1, " M =" + std::to_string(m) + " N =" + std::to_string(n));
        return;
    }
    if (trans) {
        solveTransposed(m, n, icntl, iq, np, fact, irnf, iptrl, iptru, b, x, w);
    } else {
        solveDirect(m, n, icntl, iq, np, fact, irnf, iptrl, iptru, b, x, w);
    }
}

void sp50h(bool trans, int32_t m, int32_t n, const float* a, int32_t lda, const int32_t* ipiv, float* v, int32_t nb)
{
    const int32_t r = fullRank(m, n, ipiv);
    if (trans) {
        solveFullPartTransposed(m, n, a, lda, ipiv, r, v, nb);
    } else {
        solveFullPart(n, a, lda, ipiv, r, v, nb);
    }
}
