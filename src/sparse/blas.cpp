// The BLAS operations of the sparse LU routines (blas.h), each with one fixed order of
// operations on every processor. Elementwise routines compute each element on its own; a
// sum over k (sdot, the 'T' sgemv, the 'T' triangular solves) adds its terms one after the
// other in the order stated; a matrix update (the 'N' sgemv, sgemm, strsm, the 'N'
// triangular solves) adds to each element its terms in ascending column order, one
// rounding for each product and each sum. The loops over elements run down columns, where
// the compiler vectorises them, and the tiles of sgemm and strsm hold rows of a column in
// registers: four to an SSE register (the baseline of every x86-64 processor), or, on the
// lane paths with AVX2 (core/lanepaths.h), eight to an AVX register, where the
// products take half the instructions. Each element keeps its own operations and order (no
// contraction into fused multiply-adds, which AVX2 leaves out; no reassociation), and
// sgemm and strsm give every NaN of their results as the one quiet NaN, so the results are
// the same bits however wide the vectors.
#include "sparse/blas.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/lanepaths.h"

namespace {

float* column(float* a, int64_t lda, int32_t j) { return a + j * lda; }
const float* column(const float* a, int64_t lda, int32_t j) { return a + j * lda; }

// y(0..m-1) := y + t0 a0 + t1 a1 + t2 a2 + t3 a3, the terms added left to right for each
// element: the order of four single-column updates, with one load and store of y.
void addFourColumns(int32_t m, float t0, const float* __restrict a0, float t1, const float* __restrict a1, float t2,
                    const float* __restrict a2, float t3, const float* __restrict a3, float* __restrict y)
{
    for (int32_t i = 0; i < m; ++i) y[i] = y[i] + t0 * a0[i] + t1 * a1[i] + t2 * a2[i] + t3 * a3[i];
}

void addColumn(int32_t m, float t, const float* __restrict a, float* __restrict y)
{
    for (int32_t i = 0; i < m; ++i) y[i] = y[i] + t * a[i];
}

// y(0..m-1) := y + t(0) a(0) + ... + t(count-1) a(count-1) (count at most 4), the terms
// added in that order for each element.
void addColumns(int32_t m, int32_t count, const float* t, const float* const* a, float* y)
{
    if (count == 4) return addFourColumns(m, t[0], a[0], t[1], a[1], t[2], a[2], t[3], a[3], y);
    for (int32_t c = 0; c < count; ++c) addColumn(m, t[c], a[c], y);
}

// y(0..m-1) := y + sum of (alpha x(l)) a(:, l) over l = 0..n-1, each element's terms added
// in ascending l; x has increment incx. y overlaps neither a nor x.
void addCombination(int32_t m, int32_t n, float alpha, const float* a, int64_t lda, const float* x, int64_t incx,
                    float* y)
{
    int32_t l = 0;
    for (; l + 4 <= n; l += 4) {
        addFourColumns(m, alpha * x[l * incx], column(a, lda, l), alpha * x[(l + 1) * incx], column(a, lda, l + 1),
                       alpha * x[(l + 2) * incx], column(a, lda, l + 2), alpha * x[(l + 3) * incx],
                       column(a, lda, l + 3), y);
    }
    for (; l < n; ++l) addColumn(m, alpha * x[l * incx], column(a, lda, l), y);
}

// a(0) x(0) + a(1) x(1) + ... + a(n-1) x(n-1), added one after the other to 0; x has
// increment incx.
float dotInOrder(int32_t n, const float* a, const float* x, int64_t incx)
{
    float s = 0.0f;
    for (int32_t k = 0; k < n; ++k) s = s + a[k] * x[k * incx];
    return s;
}

// s - a(0) x(0) - a(1) x(1) - ... - a(n-1) x(n-1), subtracted one after the other.
float subtractDot(float s, int32_t n, const float* a, const float* x)
{
    for (int32_t k = 0; k < n; ++k) s = s - a[k] * x[k];
    return s;
}

// Floats side by side in one register (the vector extension of GCC and clang): four in SSE,
// the baseline of every x86-64 processor, eight in AVX2. Each lane is computed on its own,
// with the float operations of a scalar, so both give the same bits.
using Lanes4 = float __attribute__((vector_size(16)));
using Lanes8 = float __attribute__((vector_size(32)));

template <class Lanes>
constexpr int32_t kLaneCount = sizeof(Lanes) / sizeof(float);

// Taken by reference: a 32-byte vector passed by value changes the ABI without AVX.
template <class Lanes>
void loadLanes(Lanes& v, const float* p)
{
    std::memcpy(&v, p, sizeof v);
}

template <class Lanes>
void storeLanes(float* p, const Lanes& v)
{
    std::memcpy(p, &v, sizeof v);
}

// sgemm works on tiles of C of 8 rows by 4 columns held in registers while their terms are
// added, over at most 64 terms at a time, and on the rows of A in blocks whose part stays in
// cache while every column of C takes its update.
constexpr int32_t kTileRows = 8, kTileColumns = 4, kTileDepth = 64, kGemmRowBlock = 256;

// The tile C(0..7, 0..3) := C + the sum over l = 0..depth-1 of A(0..7, l) t(l, 0..3), each
// element's terms added in ascending l; t(l, jj) stands in every lane of t[4 l + jj].
template <class Lanes>
void addTileProducts(int32_t depth, const Lanes* t, const float* a, int64_t lda, float* c, int64_t ldc)
{
    constexpr int32_t vectors = kTileRows / kLaneCount<Lanes>;  // to a column of the tile
    Lanes sums[kTileColumns][vectors];
    for (int32_t jj = 0; jj < kTileColumns; ++jj) {
        for (int32_t v = 0; v < vectors; ++v) loadLanes(sums[jj][v], c + jj * ldc + v * kLaneCount<Lanes>);
    }
    for (int32_t l = 0; l < depth; ++l) {
        Lanes column[vectors];
        for (int32_t v = 0; v < vectors; ++v) loadLanes(column[v], a + l * lda + v * kLaneCount<Lanes>);
        for (int32_t jj = 0; jj < kTileColumns; ++jj) {
            for (int32_t v = 0; v < vectors; ++v) sums[jj][v] = sums[jj][v] + t[kTileColumns * l + jj] * column[v];
        }
    }
    for (int32_t jj = 0; jj < kTileColumns; ++jj) {
        for (int32_t v = 0; v < vectors; ++v) storeLanes(c + jj * ldc + v * kLaneCount<Lanes>, sums[jj][v]);
    }
}

// Rows 0..rows-1 (a multiple of 8) of the columns j..j+3 of C := C + alpha A B, tile by
// tile, the terms taken 64 at a time in ascending order.
template <class Lanes>
void addTiledColumns(int32_t rows, int32_t k, float alpha, const float* a, int64_t lda, const float* b, int64_t ldb,
                     float* c, int64_t ldc)
{
    Lanes t[kTileColumns * kTileDepth];
    for (int32_t l0 = 0; l0 < k; l0 += kTileDepth) {
        const int32_t depth = k - l0 < kTileDepth ? k - l0 : kTileDepth;
        for (int32_t l = 0; l < depth; ++l) {
            for (int32_t jj = 0; jj < kTileColumns; ++jj) {
                const float v = alpha * b[l0 + l + jj * ldb];
                for (int32_t lane = 0; lane < kLaneCount<Lanes>; ++lane) t[kTileColumns * l + jj][lane] = v;
            }
        }
        for (int32_t i = 0; i < rows; i += kTileRows) addTileProducts(depth, t, a + i + l0 * lda, lda, c + i, ldc);
    }
}

// x(i) less l(i, k) x(k) for k = from..i-1 in ascending order, for i = first..last-1 in
// turn, l the lower triangle of A: the unit lower solve of those rows once the terms of the
// rows above `from` are in.
void subtractLowerTerms(int32_t first, int32_t last, int32_t from, const float* a, int64_t lda, float* x)
{
    for (int32_t i = first; i < last; ++i) {
        float s = x[i];
        for (int32_t k = from; k < i; ++k) s = s - a[i + k * lda] * x[k];
        x[i] = s;
    }
}

// C := C + alpha A B (blas::sgemm) in tiles of the given lanes.
template <class Lanes>
void multiplyAdd(int32_t m, int32_t n, int32_t k, float alpha, const float* a, int32_t lda, const float* b,
                 int32_t ldb, float* c, int32_t ldc)
{
    const int32_t tiledRows = m - m % kTileRows;
    int32_t j = 0;
    for (; j + kTileColumns <= n; j += kTileColumns) {
        for (int32_t r = 0; r < tiledRows; r += kGemmRowBlock) {
            const int32_t rows = tiledRows - r < kGemmRowBlock ? tiledRows - r : kGemmRowBlock;
            addTiledColumns<Lanes>(rows, k, alpha, a + r, lda, column(b, ldb, j), ldb, column(c, ldc, j) + r, ldc);
        }
        for (int32_t jj = j; jj < j + kTileColumns; ++jj) {
            addCombination(m - tiledRows, k, alpha, a + tiledRows, lda, column(b, ldb, jj), 1,
                           column(c, ldc, jj) + tiledRows);
        }
    }
    for (; j < n; ++j) addCombination(m, k, alpha, a, lda, column(b, ldb, j), 1, column(c, ldc, j));
}

// B := inv(L) B (blas::strsm) in tiles of the given lanes.
template <class Lanes>
void solveUnitLower(int32_t m, int32_t n, const float* a, int32_t lda, float* b, int32_t ldb)
{
    const int32_t tiledRows = m - m % kTileRows;
    int32_t j = 0;
    for (; j + kTileColumns <= n; j += kTileColumns) {
        // Row tile by row tile: the terms of the rows above the tile, then of its own rows.
        for (int32_t i = 0; i < tiledRows; i += kTileRows) {
            addTiledColumns<Lanes>(kTileRows, i, -1.0f, a + i, lda, column(b, ldb, j), ldb, column(b, ldb, j) + i, ldb);
            for (int32_t jj = j; jj < j + kTileColumns; ++jj) {
                subtractLowerTerms(i, i + kTileRows, i, a, lda, column(b, ldb, jj));
            }
        }
        for (int32_t jj = j; jj < j + kTileColumns; ++jj) subtractLowerTerms(tiledRows, m, 0, a, lda, column(b, ldb, jj));
    }
    for (; j < n; ++j) subtractLowerTerms(0, m, 0, a, lda, column(b, ldb, j));
}

// Every NaN of the m by n matrix C made the one quiet NaN. Where two NaNs meet, an
// operation passes on the one in its first operand, and the compiler orders the operands of
// a sum or product as suits each copy's registers: without this the copies would agree on
// every value but the payload of such a NaN.
void oneQuietNaN(int32_t m, int32_t n, float* c, int32_t ldc)
{
    const float quiet = std::numeric_limits<float>::quiet_NaN();
    for (int32_t j = 0; j < n; ++j) {
        float* cj = column(c, ldc, j);
        for (int32_t i = 0; i < m; ++i) cj[i] = std::isnan(cj[i]) ? quiet : cj[i];
    }
}

#if defined(__x86_64__)
// The copies for a processor with AVX2, everything they call compiled here for it.
[[gnu::target("avx2"), gnu::flatten]] void multiplyAddAvx2(int32_t m, int32_t n, int32_t k, float alpha, const float* a,
                                                          int32_t lda, const float* b, int32_t ldb, float* c,
                                                          int32_t ldc)
{
    multiplyAdd<Lanes8>(m, n, k, alpha, a, lda, b, ldb, c, ldc);
}

[[gnu::target("avx2"), gnu::flatten]] void solveUnitLowerAvx2(int32_t m, int32_t n, const float* a, int32_t lda,
                                                             float* b, int32_t ldb)
{
    solveUnitLower<Lanes8>(m, n, a, lda, b, ldb);
}
#endif

}  // namespace

namespace blas {

int32_t isamax(int32_t n, const float* x)
{
    if (n < 1) return 0;
    int32_t best = 1;
    float largest = -1.0f;
    for (int32_t k = 0; k < n; ++k) {
        const float modulus = std::fabs(x[k]);
        if (modulus > largest) {
            largest = modulus;
            best = k + 1;
        }
    }
    return best;
}

void saxpy(int32_t n, float alpha, const float* x, float* y) { addColumn(n, alpha, x, y); }

void sscal(int32_t n, float alpha, float* x)
{
    for (int32_t k = 0; k < n; ++k) x[k] = alpha * x[k];
}

void sswap(int32_t n, float* x, int32_t incx, float* y, int32_t incy)
{
    for (int64_t k = 0; k < n; ++k) {
        const float t = x[k * incx];
        x[k * incx] = y[k * incy];
        y[k * incy] = t;
    }
}

float sdot(int32_t n, const float* x, const float* y) { return dotInOrder(n, x, y, 1); }

void sgemv(char trans, int32_t m, int32_t n, float alpha, const float* a, int32_t lda, const float* x,
           int32_t incx, float* y, int32_t incy)
{
    if (trans == 'N') return addCombination(m, n, alpha, a, lda, x, incx, y);
    for (int32_t j = 0; j < n; ++j) {
        float& yj = y[j * static_cast<int64_t>(incy)];
        yj = yj + alpha * dotInOrder(m, column(a, lda, j), x, incx);
    }
}

void sgemm(int32_t m, int32_t n, int32_t k, float alpha, const float* a, int32_t lda, const float* b, int32_t ldb,
           float* c, int32_t ldc)
{
#if defined(__x86_64__)
    if (lanePath() != LanePath::scalar) {
        multiplyAddAvx2(m, n, k, alpha, a, lda, b, ldb, c, ldc);
        return oneQuietNaN(m, n, c, ldc);
    }
#endif
    multiplyAdd<Lanes4>(m, n, k, alpha, a, lda, b, ldb, c, ldc);
    oneQuietNaN(m, n, c, ldc);
}

void strsm(int32_t m, int32_t n, const float* a, int32_t lda, float* b, int32_t ldb)
{
#if defined(__x86_64__)
    if (lanePath() != LanePath::scalar) {
        solveUnitLowerAvx2(m, n, a, lda, b, ldb);
        return oneQuietNaN(m, n, b, ldb);
    }
#endif
    solveUnitLower<Lanes4>(m, n, a, lda, b, ldb);
    oneQuietNaN(m, n, b, ldb);
}

void strsv(char uplo, char trans, char diag, int32_t n, const float* a, int32_t lda, float* x)
{
    const bool unit = diag == 'U';
    const auto at = [&](int32_t i, int32_t j) { return a[i + j * static_cast<int64_t>(lda)]; };
    // 'N': by groups of four columns, whose final x(j) take their columns' terms from the
    // group's later elements one column at a time and from the elements beyond the group
    // together, each element's terms in the order of the columns.
    float t[4];
    const float* terms[4];
    if (trans == 'N' && uplo == 'L') {
        // Forward: the elements below the group.
        for (int32_t first = 0; first < n; first += 4) {
            const int32_t end = first + 4 < n ? first + 4 : n;
            int32_t count = 0;
            for (int32_t j = first; j < end; ++j) {
                if (x[j] == 0.0f) continue;
                if (!unit) x[j] = x[j] / at(j, j);
                addColumn(end - j - 1, -x[j], column(a, lda, j) + j + 1, x + j + 1);
                t[count] = -x[j];
                terms[count++] = column(a, lda, j) + end;
            }
            addColumns(n - end, count, t, terms, x + end);
        }
    } else if (trans == 'N') {
        // Backward: the elements above the group.
        for (int32_t last = n - 1; last >= 0; last -= 4) {
            const int32_t start = last - 3 > 0 ? last - 3 : 0;
            int32_t count = 0;
            for (int32_t j = last; j >= start; --j) {
                if (x[j] == 0.0f) continue;
                if (!unit) x[j] = x[j] / at(j, j);
                addColumn(j - start, -x[j], column(a, lda, j) + start, x + start);
                t[count] = -x[j];
                terms[count++] = column(a, lda, j);
            }
            addColumns(start, count, t, terms, x);
        }
    } else if (uplo == 'U') {
        // Forward with T': x(j) less the column above the diagonal times the final x(0..j-1).
        for (int32_t j = 0; j < n; ++j) {
            const float s = subtractDot(x[j], j, column(a, lda, j), x);
            x[j] = unit ? s : s / at(j, j);
        }
    } else {
        // Backward with L': x(j) less the column below the diagonal times the final x(j+1..n-1).
        for (int32_t j = n - 1; j >= 0; --j) {
            const float s = subtractDot(x[j], n - j - 1, column(a, lda, j) + j + 1, x + j + 1);
            x[j] = unit ? s : s / at(j, j);
        }
    }
}

}  // namespace blas
