// The BLAS operations of the sparse LU in the forms it calls: each solves its problem
// (against double precision), follows its stated order of operations to the last bit
// (against that order computed here one operation at a time, whatever blocking or vectors
// the routine uses), gives the same bits wherever its arrays stand in memory, and reads and
// writes nothing outside its arguments' elements.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sparse/blas.h"
#include "support/lanepathruns.h"

namespace blas_test {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Values of mixed magnitude (2^-6 to 2^6), so that another order of the same sums changes
// their last bits.
class Values {
public:
    explicit Values(unsigned seed) : gen_(seed) {}
    float next() { return std::ldexp(std::uniform_real_distribution<float>(-1.0f, 1.0f)(gen_), exponent_(gen_)); }

private:
    std::mt19937 gen_;
    std::uniform_int_distribution<int> exponent_{-6, 6};
};

// A column-major matrix whose elements stand `offset` floats into its buffer, its leading
// dimension three more than its rows; the padding rows hold NaN, so that a routine that
// reads one spoils its results, and one that writes one is seen.
struct Matrix {
    int32_t rows, cols, ld, offset;
    std::vector<float> buffer;
    float* data() { return buffer.data() + offset; }
    float& at(int32_t i, int32_t j) { return data()[i + static_cast<int64_t>(j) * ld]; }
    const float& at(int32_t i, int32_t j) const { return buffer[offset + i + static_cast<std::size_t>(j) * ld]; }
};

Matrix randomMatrix(int32_t rows, int32_t cols, unsigned seed, int32_t offset = 0)
{
    const std::size_t size = offset + static_cast<std::size_t>(rows + 3) * cols;
    Matrix a{rows, cols, rows + 3, offset, std::vector<float>(size, kNaN)};
    Values values(seed);
    for (int32_t j = 0; j < cols; ++j) {
        for (int32_t i = 0; i < rows; ++i) a.at(i, j) = values.next();
    }
    return a;
}

// A column-major n by n matrix holding the triangle T of the form: off the diagonal small
// values (1/n of the mixed magnitudes), so that T is well conditioned, on it 2 to 4 in
// modulus, or NaN where the form says the diagonal is unit; the other triangle NaN.
Matrix triangle(int32_t n, char uplo, char diag, unsigned seed, int32_t offset = 0)
{
    Matrix t = randomMatrix(n, n, seed, offset);
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = 0; i < n; ++i) {
            const bool inTriangle = uplo == 'L' ? i > j : i < j;
            if (i == j) t.at(i, j) = diag == 'U' ? kNaN : std::copysign(3.0f, t.at(i, j)) + t.at(i, j) / 64.0f;
            else t.at(i, j) = inTriangle ? t.at(i, j) / 64.0f / static_cast<float>(n) : kNaN;
        }
    }
    return t;
}

// The element (i, j) of op(T) for a triangle of the form, as the routine must see it.
double opT(const Matrix& t, char uplo, char trans, char diag, int32_t i, int32_t j)
{
    if (trans == 'T') std::swap(i, j);
    if (i == j) return diag == 'U' ? 1.0 : t.at(i, j);
    return (uplo == 'L' ? i > j : i < j) ? t.at(i, j) : 0.0;
}

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Every float of two buffers the same bits, NaN padding included.
void expectSameBits(const std::vector<float>& got, const std::vector<float>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(bits(got[k]), bits(want[k])) << what << ": float " << k << " is " << got[k] << ", not " << want[k];
    }
}

// |got - want| within a rounding error of a sum of `terms` terms of total modulus `scale`.
void expectNear(float got, double want, double scale, int32_t terms, const std::string& what)
{
    EXPECT_LE(std::fabs(got - want), (terms + 2) * std::ldexp(scale, -23))
        << what << ": " << got << " against " << want;
}

struct TriangleForm {
    char uplo, trans, diag;
    std::string name() const { return std::string{uplo, trans, diag}; }
};
// The forms the LU calls, and the unused diagonal of each.
const TriangleForm kTriangleForms[] = {{'L', 'N', 'U'}, {'U', 'N', 'N'}, {'U', 'T', 'N'}, {'L', 'T', 'U'},
                                       {'L', 'N', 'N'}, {'U', 'N', 'U'}, {'U', 'T', 'U'}, {'L', 'T', 'N'}};

// --- The stated orders, one float operation at a time -----------------------------------

float dotInOrder(int32_t n, const float* x, int64_t incx, const float* y, int64_t incy)
{
    float s = 0.0f;
    for (int32_t k = 0; k < n; ++k) s = s + x[k * incx] * y[k * incy];
    return s;
}

// C := C + alpha A B, each element's products added in ascending k.
void gemmInOrder(float alpha, const Matrix& a, const Matrix& b, Matrix& c)
{
    for (int32_t j = 0; j < c.cols; ++j) {
        for (int32_t i = 0; i < c.rows; ++i) {
            float s = c.at(i, j);
            for (int32_t l = 0; l < a.cols; ++l) s = s + (alpha * b.at(l, j)) * a.at(i, l);
            c.at(i, j) = s;
        }
    }
}

// x := inv(op(T)) x: for 'N' each x(j) made final in turn and subtracted, times its column,
// from the later elements; for 'T' each x(j) less its column times the earlier final
// elements, subtracted in ascending row order; then divided by the diagonal.
void trsvInOrder(const TriangleForm& f, const Matrix& t, float* x)
{
    const int32_t n = t.rows;
    const bool forward = (f.uplo == 'L') == (f.trans == 'N');
    for (int32_t step = 0; step < n; ++step) {
        const int32_t j = forward ? step : n - 1 - step;
        const int32_t first = f.uplo == 'L' ? j + 1 : 0, last = f.uplo == 'L' ? n : j;
        if (f.trans == 'N') {
            if (x[j] == 0.0f) continue;
            if (f.diag == 'N') x[j] = x[j] / t.at(j, j);
            for (int32_t i = first; i < last; ++i) x[i] = x[i] - x[j] * t.at(i, j);
        } else {
            for (int32_t i = first; i < last; ++i) x[j] = x[j] - t.at(i, j) * x[i];
            if (f.diag == 'N') x[j] = x[j] / t.at(j, j);
        }
    }
}

// Every test under each lane path the processor runs, forced in this process: sgemm and
// strsm have a copy for each, and every copy must follow the stated order to the last bit.
class Blas : public ::testing::TestWithParam<LanePath> {
protected:
    void SetUp() override
    {
        if (GetParam() > bestLanePath())
            GTEST_SKIP() << "this processor cannot run the " << testing_support::lanePathName(GetParam()) << " lane kernels";
        forced_.emplace(GetParam());
    }

private:
    std::optional<ForcedLanePath> forced_;
};
INSTANTIATE_FOR_EACH_LANE_PATH(Blas);

TEST_P(Blas, IsamaxGivesTheFirstOfTheLargestModuliAndNeverANaN)
{
    struct Case {
        std::vector<float> x;
        int32_t want;
        const char* what;
    };
    const Case cases[] = {
        {{1.0f, -3.0f, 3.0f, 2.0f}, 2, "the first of equal moduli"},
        {{-5.0f, 4.0f}, 1, "the modulus, not the value"},
        {{0.0f, -0.0f, 0.0f}, 1, "all zero"},
        {{kNaN, 1.0f, -2.0f, kNaN}, 3, "NaN passed over"},
        {{kNaN, kNaN}, 1, "all NaN"},
        {{2.0f, -std::numeric_limits<float>::infinity(), 1.0f}, 2, "an infinity"},
        {{}, 0, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blas::isamax(static_cast<int32_t>(c.x.size()), c.x.data()), c.want) << c.what;
    }
    // Far from the start, past any block of a vectorised search.
    std::vector<float> longer(1000, 0.5f);
    longer[700] = -9.0f;
    longer[900] = 9.0f;
    EXPECT_EQ(blas::isamax(1000, longer.data()), 701);
}

// Every routine's results on one set of problems, in the forms the LU calls, with every
// array standing `offset` floats into its buffer: the arrays written, padding included.
std::vector<std::vector<float>> allResults(int32_t offset)
{
    std::vector<std::vector<float>> out;
    const auto keep = [&](const Matrix& m) { out.emplace_back(m.buffer.begin() + m.offset, m.buffer.end()); };
    Matrix x = randomMatrix(37, 19, 1, offset), y = randomMatrix(37, 19, 2, offset);
    blas::saxpy(37, -0.75f, &x.at(0, 0), &y.at(0, 0));
    blas::sscal(37, 1.0f / 3.0f, &x.at(0, 1));
    blas::sswap(19, &x.at(1, 0), x.ld, &y.at(2, 0), y.ld);
    keep(x);
    keep(y);
    out.push_back({blas::sdot(101, randomMatrix(101, 1, 3, offset).data(), randomMatrix(101, 1, 4, offset).data())});
    Matrix a = randomMatrix(300, 11, 5, offset), b = randomMatrix(11, 7, 6, offset);
    Matrix c = randomMatrix(300, 7, 7, offset);
    blas::sgemm(300, 7, 11, -1.0f, a.data(), a.ld, b.data(), b.ld, c.data(), c.ld);
    blas::sgemv('N', 300, 11, -1.0f, a.data(), a.ld, &b.at(0, 2), 1, &c.at(0, 3), 1);
    blas::sgemv('T', 11, 6, -1.0f, b.data(), b.ld, &a.at(5, 0), a.ld, &c.at(9, 1), c.ld);
    keep(c);
    Matrix l = triangle(13, 'L', 'U', 8, offset), rhs = randomMatrix(13, 6, 9, offset);
    blas::strsm(13, 6, l.data(), l.ld, rhs.data(), rhs.ld);
    keep(rhs);
    for (const TriangleForm& f : kTriangleForms) {
        Matrix t = triangle(45, f.uplo, f.diag, 10, offset), v = randomMatrix(45, 1, 11, offset);
        blas::strsv(f.uplo, f.trans, f.diag, 45, t.data(), t.ld, v.data());
        keep(v);
    }
    return out;
}

TEST_P(Blas, ResultsAreTheSameBitsWhereverTheArraysStand)
{
    const std::vector<std::vector<float>> aligned = allResults(0);
    for (int32_t offset = 1; offset < 16; ++offset) {
        const std::vector<std::vector<float>> moved = allResults(offset);
        ASSERT_EQ(moved.size(), aligned.size());
        for (std::size_t k = 0; k < aligned.size(); ++k) {
            const std::string what = "result " + std::to_string(k) + " at offset " + std::to_string(offset);
            expectSameBits(moved[k], aligned[k], what);
        }
    }
}

TEST_P(Blas, VectorRoutinesFollowTheirOrderAndAgreeWithDoublePrecision)
{
    for (int32_t n : {0, 1, 3, 4, 5, 8, 17, 64, 101}) {
        const std::string size = "n = " + std::to_string(n);
        const Matrix x = randomMatrix(n, 1, 21), y0 = randomMatrix(n, 1, 22);
        Matrix y = y0, scaled = x, swappedX = x, swappedY = y0;
        blas::saxpy(n, -0.375f, x.buffer.data(), y.data());
        blas::sscal(n, 1.0f / 3.0f, scaled.data());
        blas::sswap(n, swappedX.data(), 1, swappedY.data(), 1);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(bits(y.at(i, 0)), bits(y0.at(i, 0) + -0.375f * x.at(i, 0))) << "saxpy, " << size;
            EXPECT_EQ(bits(scaled.at(i, 0)), bits(1.0f / 3.0f * x.at(i, 0))) << "sscal, " << size;
            EXPECT_EQ(bits(swappedX.at(i, 0)), bits(y0.at(i, 0))) << "sswap, " << size;
            EXPECT_EQ(bits(swappedY.at(i, 0)), bits(x.at(i, 0))) << "sswap, " << size;
        }
        const float dot = blas::sdot(n, x.buffer.data(), y0.buffer.data());
        EXPECT_EQ(bits(dot), bits(dotInOrder(n, x.buffer.data(), 1, y0.buffer.data(), 1))) << "sdot, " << size;
        double want = 0, scale = 0;
        for (int32_t i = 0; i < n; ++i) {
            want += static_cast<double>(x.at(i, 0)) * y0.at(i, 0);
            scale += std::fabs(static_cast<double>(x.at(i, 0)) * y0.at(i, 0));
        }
        expectNear(dot, want, scale, n, "sdot, " + size);
    }
    // Strided exchange of two rows, as the LU swaps them: nothing between the strides moves.
    Matrix a = randomMatrix(5, 9, 23);
    const Matrix before = a;
    blas::sswap(9, &a.at(1, 0), a.ld, &a.at(3, 0), a.ld);
    for (int32_t j = 0; j < 9; ++j) {
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t from = i == 1 ? 3 : i == 3 ? 1 : i;
            EXPECT_EQ(bits(a.at(i, j)), bits(before.at(from, j))) << "row " << i << ", column " << j;
        }
    }
}

TEST_P(Blas, MatrixProductsFollowTheirOrderAndAgreeWithDoublePrecision)
{
    struct Case {
        int32_t m, n, k;
    };
    // Tiles of 8 rows by 4 columns with rows and columns left over, rows across a cache
    // block, and terms taken 64 at a time.
    for (const Case& s : {Case{1, 1, 1}, Case{7, 3, 4}, Case{33, 5, 11}, Case{300, 4, 32}, Case{600, 9, 3},
                          Case{40, 8, 70}}) {
        const std::string size = std::to_string(s.m) + " by " + std::to_string(s.n) + " by " + std::to_string(s.k);
        const Matrix a = randomMatrix(s.m, s.k, 31), b = randomMatrix(s.k, s.n, 32), c0 = randomMatrix(s.m, s.n, 33);
        Matrix c = c0, inOrder = c0;
        blas::sgemm(s.m, s.n, s.k, -1.0f, a.buffer.data(), a.ld, b.buffer.data(), b.ld, c.data(), c.ld);
        gemmInOrder(-1.0f, a, b, inOrder);
        expectSameBits(c.buffer, inOrder.buffer, "sgemm " + size);
        // The 'N' product with one column is the same sums.
        Matrix y = c0;
        blas::sgemv('N', s.m, s.k, -1.0f, a.buffer.data(), a.ld, b.buffer.data(), 1, y.data(), 1);
        for (int32_t i = 0; i < s.m; ++i) EXPECT_EQ(bits(y.at(i, 0)), bits(inOrder.at(i, 0))) << "sgemv N " << size;
        for (int32_t j = 0; j < s.n; ++j) {
            for (int32_t i = 0; i < s.m; ++i) {
                double want = c0.at(i, j), scale = std::fabs(want);
                for (int32_t l = 0; l < s.k; ++l) {
                    want -= static_cast<double>(a.at(i, l)) * b.at(l, j);
                    scale += std::fabs(static_cast<double>(a.at(i, l)) * b.at(l, j));
                }
                expectNear(c.at(i, j), want, scale, s.k, "sgemm " + size);
            }
        }
        // The 'T' product as the LU forms it: x and y rows of matrices (stride ld); the
        // other rows keep their values.
        const Matrix xt = randomMatrix(3, s.m, 34), yt0 = randomMatrix(2, s.k, 35);
        Matrix yt = yt0, ytInOrder = yt0;
        blas::sgemv('T', s.m, s.k, 0.5f, a.buffer.data(), a.ld, &xt.at(2, 0), xt.ld, &yt.at(1, 0), yt.ld);
        for (int32_t j = 0; j < s.k; ++j) {
            ytInOrder.at(1, j) = yt0.at(1, j) + 0.5f * dotInOrder(s.m, &a.at(0, j), 1, &xt.at(2, 0), xt.ld);
        }
        expectSameBits(yt.buffer, ytInOrder.buffer, "sgemv T " + size);
    }
}

TEST_P(Blas, TriangularSolvesFollowTheirOrderAndSolve)
{
    for (const TriangleForm& f : kTriangleForms) {
        for (int32_t n : {1, 2, 5, 45}) {
            const std::string form = f.name() + ", n = " + std::to_string(n);
            const Matrix t = triangle(n, f.uplo, f.diag, 41);
            const Matrix b = randomMatrix(n, 1, 42);
            Matrix x = b, inOrder = b;
            blas::strsv(f.uplo, f.trans, f.diag, n, t.buffer.data(), t.ld, x.data());
            trsvInOrder(f, t, inOrder.data());
            expectSameBits(x.buffer, inOrder.buffer, "strsv " + form);
            // op(T) x gives back b.
            for (int32_t i = 0; i < n; ++i) {
                double back = 0, scale = 0;
                for (int32_t j = 0; j < n; ++j) {
                    back += opT(t, f.uplo, f.trans, f.diag, i, j) * x.at(j, 0);
                    scale += std::fabs(opT(t, f.uplo, f.trans, f.diag, i, j) * x.at(j, 0));
                }
                expectNear(b.at(i, 0), back, 4 * scale, n, "strsv " + form + ", row " + std::to_string(i));
            }
        }
    }
    // 'N': a column whose x(j) is 0 is passed over, so that an infinity in it reaches no
    // other element.
    for (const TriangleForm f : {TriangleForm{'L', 'N', 'U'}, TriangleForm{'U', 'N', 'N'}}) {
        const int32_t n = 9, zero = f.uplo == 'L' ? 0 : n - 1;  // final as given
        Matrix t = triangle(n, f.uplo, f.diag, 45);
        for (int32_t i = 0; i < n; ++i) {
            if (f.uplo == 'L' ? i > zero : i < zero) t.at(i, zero) = std::numeric_limits<float>::infinity();
        }
        Matrix x = randomMatrix(n, 1, 46);
        x.at(zero, 0) = 0.0f;
        blas::strsv(f.uplo, f.trans, f.diag, n, t.data(), t.ld, x.data());
        for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(std::isfinite(x.at(i, 0))) << f.name() << ", element " << i;
    }
    // strsm: the 'L', 'N', 'U' solve of each column, at the block size of the LU too.
    for (const auto& [m, n] : {std::pair{1, 1}, std::pair{13, 6}, std::pair{32, 9}}) {
        const Matrix l = triangle(m, 'L', 'U', 43);
        Matrix b = randomMatrix(m, n, 44), byColumns = b;
        blas::strsm(m, n, l.buffer.data(), l.ld, b.data(), b.ld);
        for (int32_t j = 0; j < n; ++j) trsvInOrder({'L', 'N', 'U'}, l, &byColumns.at(0, j));
        expectSameBits(b.buffer, byColumns.buffer, "strsm " + std::to_string(m) + " by " + std::to_string(n));
    }
}

// Quiet NaNs of distinct payloads and both signs, at every seventh float of `values`: where
// two meet, an operation passes one of them on.
void sprinkleNaNs(std::vector<float>& values, uint32_t firstPayload)
{
    for (std::size_t k = 0; k < values.size(); k += 7) {
        const uint32_t sign = (k / 7) % 2 == 0 ? 0u : 0x80000000u;
        values[k] = std::bit_cast<float>(sign | 0x7fc00000u | (firstPayload + static_cast<uint32_t>(k)));
    }
}

// sgemm and strsm on matrices whose NaNs meet, under each lane path the processor runs:
// the baseline's bits, NaNs and all (the tiles of the vector copies and the elements of the
// rows beyond them both meet them).
TEST(BlasLanePaths, WhereNaNsMeetEveryLanePathGivesTheSameBits)
{
    constexpr int32_t m = 21, n = 9, k = 70;
    Matrix a = randomMatrix(m, k, 11), b = randomMatrix(k, n, 12), c = randomMatrix(m, n, 13);
    Matrix l = randomMatrix(m, m, 14), rhs = randomMatrix(m, n, 15);
    sprinkleNaNs(a.buffer, 1);
    sprinkleNaNs(b.buffer, 0x1000);
    sprinkleNaNs(c.buffer, 0x2000);
    sprinkleNaNs(l.buffer, 0x3000);
    sprinkleNaNs(rhs.buffer, 0x4000);
    std::optional<std::vector<float>> baseline;
    for (const LanePath path : testing_support::runnableLanePaths()) {
        const ForcedLanePath forced(path);
        Matrix product = c, solution = rhs;
        blas::sgemm(m, n, k, -0.75f, a.data(), a.ld, b.data(), b.ld, product.data(), product.ld);
        blas::strsm(m, n, l.data(), l.ld, solution.data(), solution.ld);
        std::vector<float> both = product.buffer;
        both.insert(both.end(), solution.buffer.begin(), solution.buffer.end());
        if (!baseline) baseline = both;
        else expectSameBits(both, *baseline, "the " + testing_support::lanePathName(path) + " lane kernels");
    }
}

}  // namespace

}  // namespace blas_test
