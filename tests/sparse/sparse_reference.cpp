// The SP48 driver and the SuiteSparse reference solvers used by the sparse tests and the
// benchmark. SuiteSparse serves only as an independent check of the system's routines.
#include "sparse/sparse_reference.h"

#include <btf.h>
#include <klu.h>
#include <umfpack.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <random>

#include "sparse/sp28.h"
#include "sparse/sp48.h"

// Converts 1-based coordinate entries to 0-based compressed columns by a counting sort on the
// column, then a sort by row within each column. Entries with an index outside the matrix are
// dropped, and entries at the same position are added together. An entry whose sum cancels to zero
// still stays in the pattern.
CscMatrix toCsc(const CoordMatrix& a)
{
    CscMatrix c;
    c.rows = a.rows;
    c.cols = a.cols;
    c.Ap.assign(static_cast<std::size_t>(a.cols) + 1, 0);
    std::vector<int32_t> keep;
    for (int32_t k = 0; k < a.entries(); ++k)
        if (a.irn[k] >= 1 && a.irn[k] <= a.rows && a.jcn[k] >= 1 && a.jcn[k] <= a.cols) {
            keep.push_back(k);
            // Column j is 1-based, so its count lands one slot after the 0-based column's own. The
            // partial sum then turns counts into starts: counts 2, 0, 3 are held as 0, 2, 0, 3 and
            // become 0, 2, 2, 5.
            ++c.Ap[a.jcn[k]];
        }
    std::partial_sum(c.Ap.begin(), c.Ap.end(), c.Ap.begin());
    std::vector<int> next(c.Ap.begin(), c.Ap.end() - 1);
    std::vector<int> rows(keep.size());
    std::vector<double> vals(keep.size());
    for (int32_t k : keep) {
        const int pos = next[a.jcn[k] - 1]++;
        rows[pos] = a.irn[k] - 1;
        vals[pos] = a.val[k];
    }
    // Sort each column by row and sum duplicates.
    std::vector<int> marker(static_cast<std::size_t>(a.rows), -1);
    c.Ai.reserve(keep.size());
    c.Ax.reserve(keep.size());
    int start = 0;
    for (int32_t j = 0; j < a.cols; ++j) {
        // Ap is rewritten in place with the starts after merging. Ap[j + 1] still holds the old
        // end here because only slots up to j have been overwritten, and the old start of this
        // column survives only in start.
        const int end = c.Ap[j + 1];
        std::vector<std::pair<int, double>> column;
        for (int p = start; p < end; ++p) column.emplace_back(rows[p], vals[p]);
        std::sort(column.begin(), column.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        c.Ap[j] = static_cast<int>(c.Ai.size());
        for (const auto& [row, value] : column) {
            // The size test limits merging to the current column. Without it, a first entry in the
            // same row as the last entry of the previous column would be added to that column.
            if (!c.Ai.empty() && static_cast<int>(c.Ai.size()) > c.Ap[j] && c.Ai.back() == row) {
                c.Ax.back() += value;
            } else {
                c.Ai.push_back(row);
                c.Ax.push_back(value);
            }
        }
        start = end;
    }
    c.Ap[a.cols] = static_cast<int>(c.Ai.size());
    return c;
}

// An empty name or a path that is not a directory gives an empty list, not an exception.
std::vector<std::string> matrixFiles(const std::string& folder)
{
    std::vector<std::string> files;
    if (folder.empty() || !std::filesystem::is_directory(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".mtx") files.push_back(entry.path().string());
    // Directory iteration has no specified order, so sorting keeps the order the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Multiplies each entry by a power of ten for its row and one for its column, each from 1e-6 to
// 1e6, so an entry can change by a factor from 1e-12 to 1e12. The factors are returned with the
// matrix. Every index must lie within the matrix, since the scales are looked up unchecked.
NamedMatrix badlyScaled(const std::string& name, CoordMatrix a, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> power(-6, 6);
    NamedMatrix m{name, std::move(a), {}, {}};
    for (int32_t i = 0; i < m.matrix.rows; ++i) m.rowScale.push_back(std::pow(10.0, power(gen)));
    for (int32_t j = 0; j < m.matrix.cols; ++j) m.colScale.push_back(std::pow(10.0, power(gen)));
    for (int32_t k = 0; k < m.matrix.entries(); ++k)
        m.matrix.val[k] *= m.rowScale[m.matrix.irn[k] - 1] * m.colScale[m.matrix.jcn[k] - 1];
    return m;
}

std::vector<NamedMatrix> generatedMatrices()
{
    // The seeds are fixed, so repeated runs with the same standard library get the same matrices.
    return {
        {"random 1000", randomSparse(1000, 4, 1), {}, {}},
        {"random 300 dense rows", randomSparse(300, 30, 2), {}, {}},
        {"random 3000 with long rows and columns", withLongLines(randomSparse(3000, 3, 9), 12, 400, 10), {}, {}},
        {"block triangular", blockTriangular(2000, 12, 2, 3), {}, {}},
        {"block triangular of single nodes", blockTriangular(500, 1, 3, 4), {}, {}},
        badlyScaled("badly scaled random", randomSparse(800, 3, 5), 6),
        badlyScaled("badly scaled block triangular", blockTriangular(1500, 20, 2, 7), 8),
    };
}

// Each row gets a diagonal in [1, 3) and perRow entries in random columns. These may repeat or
// fall on the diagonal, so there can be fewer distinct positions than entries; toCsc() sums the
// repeats.
CoordMatrix randomSparse(int32_t n, int perRow, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int32_t> column(1, n);
    CoordMatrix a;
    a.rows = a.cols = n;
    for (int32_t i = 1; i <= n; ++i) {
        a.add(i, i, 2.0 + value(gen));
        for (int k = 0; k < perRow; ++k) a.add(i, column(gen), value(gen));
    }
    return a;
}

// Each pass picks one index and adds perLine entries to that row and perLine to that column, so 12
// lines of 400 add 9600 entries. Row and column indices are both drawn from 1 to a.rows, which
// requires a square matrix.
CoordMatrix withLongLines(CoordMatrix a, int lines, int perLine, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int32_t> index(1, a.rows);
    for (int line = 0; line < lines; ++line) {
        const int32_t at = index(gen);
        for (int k = 0; k < perLine; ++k) {
            a.add(at, index(gen), value(gen));
            a.add(index(gen), at, value(gen));
        }
    }
    return a;
}

// Builds an upper block triangular matrix with random block orders up to maxBlock, then hides the
// structure behind independent row and column permutations. A BTF ordering has to recover the
// blocks.
CoordMatrix blockTriangular(int32_t n, int32_t maxBlock, int offDiagonalPerRow, unsigned seed, bool diagonalsFirst)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int32_t> blockOrder(1, maxBlock);
    std::vector<int32_t> rowPerm(n), colPerm(n);
    for (int32_t i = 0; i < n; ++i) rowPerm[i] = colPerm[i] = i + 1;
    std::shuffle(rowPerm.begin(), rowPerm.end(), gen);
    std::shuffle(colPerm.begin(), colPerm.end(), gen);
    CoordMatrix a;
    a.rows = a.cols = n;
    // Runs parallel to the entries of a. After the permutations the row and column numbers no
    // longer tell which entries were diagonal.
    std::vector<bool> onDiagonal;
    auto add = [&](int32_t i, int32_t j, double v) {
        a.add(rowPerm[i - 1], colPerm[j - 1], v);
        onDiagonal.push_back(i == j);
    };
    for (int32_t first = 1; first <= n;) {
        // The last block is cut off at n: with n = 10, first = 8 and a drawn order of 5, the block
        // is 8 to 10.
        const int32_t last = std::min(n, first + blockOrder(gen) - 1);
        for (int32_t i = first; i <= last; ++i) {
            add(i, i, 4.0 + value(gen));
            // These entries form a cycle through the block, which makes it irreducible: for nodes
            // 4 to 6 they are (4,5), (5,6) and (6,4). A block of one node is skipped because its
            // cycle would only repeat the diagonal.
            if (last > first) add(i, i == last ? first : i + 1, value(gen));
            // Coupling goes only to columns after the block, which keeps the matrix block
            // triangular. The last block has no such columns, and the range last + 1 to n would be
            // invalid for the distribution.
            if (last < n)
                for (int k = 0; k < offDiagonalPerRow; ++k)
                    add(i, std::uniform_int_distribution<int32_t>(last + 1, n)(gen), value(gen));
        }
        first = last + 1;
    }
    if (!diagonalsFirst) return a;
    CoordMatrix sorted;
    sorted.rows = sorted.cols = n;
    // Two passes put the n diagonal entries first and keep the original order within each group.
    for (const bool diagonal : {true, false})
        for (int32_t k = 0; k < a.entries(); ++k)
            if (onDiagonal[k] == diagonal) sorted.add(a.irn[k], a.jcn[k], a.val[k]);
    return sorted;
}

// Gives double values that equal their float versions, so a double precision reference can work on
// the same matrix that Sp48Solver and Sp28Solver get after their own casts.
CoordMatrix roundedToFloat(const CoordMatrix& a)
{
    CoordMatrix r = a;
    for (double& v : r.val) v = static_cast<float>(v);
    return r;
}

std::vector<double> multiply(const CscMatrix& a, const std::vector<double>& x)
{
    std::vector<double> y(static_cast<std::size_t>(a.rows), 0.0);
    for (int j = 0; j < a.cols; ++j)
        for (int p = a.Ap[j]; p < a.Ap[j + 1]; ++p) y[a.Ai[p]] += a.Ax[p] * x[j];
    return y;
}

namespace {

double maxAbs(const std::vector<double>& v)
{
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

}  // namespace

// Largest row sum of absolute values. Duplicates must already be merged, as toCsc() does: 3 and -2
// at one position would otherwise count as 5 instead of 1.
double normInf(const CscMatrix& a)
{
    std::vector<double> rowSums(static_cast<std::size_t>(a.rows), 0.0);
    for (int p = 0; p < a.nonzeros(); ++p) rowSums[a.Ai[p]] += std::fabs(a.Ax[p]);
    return maxAbs(rowSums);
}

// Computes ||b - Ax|| / (||A|| ||x|| + ||b||) in the infinity norm. The denominator must be
// nonzero, so x and b may not both be zero.
double backwardError(const CscMatrix& a, const std::vector<double>& x, const std::vector<double>& b)
{
    std::vector<double> r = multiply(a, x);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = b[i] - r[i];
    return maxAbs(r) / (normInf(a) * maxAbs(x) + maxAbs(b));
}

// Finds the structural rank and the diagonal block sizes from the pattern alone; the values are
// not used. The matrix must be square, since only the column count is passed.
BtfSummary btfReference(const CscMatrix& a)
{
    const int n = a.cols;
    std::vector<int> p(n), q(n), r(n + 1), work(5 * static_cast<std::size_t>(n));
    double done = 0;
    int nmatch = 0;
    // The BTF interface takes non-const pointers but only reads the pattern. A work limit of 0
    // lets the matching search run to the end.
    const int blocks = btf_order(n, const_cast<int*>(a.Ap.data()), const_cast<int*>(a.Ai.data()), 0.0, &done,
                                 p.data(), q.data(), r.data(), &nmatch, work.data());
    BtfSummary s;
    s.structuralRank = nmatch;
    // r holds the block boundaries: 0, 2, 5 means blocks of 2 and 3.
    for (int b = 0; b < blocks; ++b) s.blockSizes.push_back(r[b + 1] - r[b]);
    return s;
}

UmfpackSolver::~UmfpackSolver()
{
    if (numeric_) umfpack_di_free_numeric(&numeric_);
    if (symbolic_) umfpack_di_free_symbolic(&symbolic_);
}

bool UmfpackSolver::analyse()
{
    if (symbolic_) umfpack_di_free_symbolic(&symbolic_);
    // Only UMFPACK_OK counts as success, so warnings also return false.
    return umfpack_di_symbolic(a_.rows, a_.cols, a_.Ap.data(), a_.Ai.data(), a_.Ax.data(), &symbolic_, nullptr,
                               nullptr) == UMFPACK_OK;
}

// Needs the symbolic object from analyse(). The singular matrix warning also gives false.
bool UmfpackSolver::factorize()
{
    if (numeric_) umfpack_di_free_numeric(&numeric_);
    return umfpack_di_numeric(a_.Ap.data(), a_.Ai.data(), a_.Ax.data(), symbolic_, &numeric_, nullptr, nullptr) ==
           UMFPACK_OK;
}

std::vector<double> UmfpackSolver::solve(const std::vector<double>& b, bool transpose) const
{
    std::vector<double> x(b.size(), 0.0);
    // The matrix is passed along with the factors because UMFPACK's default controls, chosen by
    // the null argument, include iterative refinement.
    umfpack_di_solve(transpose ? UMFPACK_At : UMFPACK_A, a_.Ap.data(), a_.Ai.data(), a_.Ax.data(), x.data(),
                     b.data(), numeric_, nullptr, nullptr);
    return x;
}

double UmfpackSolver::factorNonzeros() const
{
    int lnz = 0, unz = 0, rows = 0, cols = 0, diag = 0;
    umfpack_di_get_lunz(&lnz, &unz, &rows, &cols, &diag, numeric_);
    // Both counts include the diagonal, so it is subtracted once: 10 in L and 12 in U with 5 on
    // the diagonal give 17. Adding as double avoids int overflow.
    return double(lnz) + unz - diag;
}

// ||A^-1||inf = ||A^-T||1, estimated with Hager's method on B = A^-T (B x solves with A',
// B' x solves with A).
double UmfpackSolver::inverseNormInf() const
{
    const std::size_t n = static_cast<std::size_t>(a_.cols);
    std::vector<double> x(n, 1.0 / double(n));
    double estimate = 0;
    // At most five steps of two solves each. For A = diag(2, 0.5) the uniform start gives 0.25 + 1
    // = 1.25, the next vector is the second unit vector, and it gives 2, the exact norm. The
    // result is a lower bound in general.
    for (int step = 0; step < 5; ++step) {
        const std::vector<double> y = solve(x, true);
        double norm1 = 0;
        for (double v : y) norm1 += std::fabs(v);
        // A step that does not increase the norm ends the search and leaves the larger earlier
        // estimate in place.
        if (step > 0 && norm1 <= estimate) break;
        estimate = norm1;
        std::vector<double> sign(n);
        for (std::size_t i = 0; i < n; ++i) sign[i] = y[i] >= 0 ? 1.0 : -1.0;
        const std::vector<double> z = solve(sign, false);
        std::size_t best = 0;
        for (std::size_t i = 1; i < n; ++i)
            if (std::fabs(z[i]) > std::fabs(z[best])) best = i;
        double zx = 0;
        for (std::size_t i = 0; i < n; ++i) zx += z[i] * x[i];
        // No unit vector promises a larger norm than the current x, so this is a local maximum.
        // The first step skips the test and always moves on to a unit vector.
        if (step > 0 && std::fabs(z[best]) <= zx) break;
        std::fill(x.begin(), x.end(), 0.0);
        x[best] = 1.0;
    }
    return estimate;
}

// KLU's settings and status in common are shared by every call, so it must outlive both objects.
struct KluSolver::State {
    klu_common common;
    klu_symbolic* symbolic = nullptr;
    klu_numeric* numeric = nullptr;
};

KluSolver::KluSolver(const CscMatrix& a) : a_(a), state_(new State)
{
    klu_defaults(&state_->common);
}

KluSolver::~KluSolver()
{
    if (state_->numeric) klu_free_numeric(&state_->numeric, &state_->common);
    if (state_->symbolic) klu_free_symbolic(&state_->symbolic, &state_->common);
    // Deleted last, because both free calls above still use common.
    delete state_;
}

// A new analysis leaves any old numeric object in place, so factorize() must follow before the
// next solve.
bool KluSolver::analyse()
{
    if (state_->symbolic) klu_free_symbolic(&state_->symbolic, &state_->common);
    state_->symbolic = klu_analyze(a_.cols, const_cast<int*>(a_.Ap.data()), const_cast<int*>(a_.Ai.data()),
                                   &state_->common);
    return state_->symbolic != nullptr;
}

bool KluSolver::factorize()
{
    if (state_->numeric) klu_free_numeric(&state_->numeric, &state_->common);
    state_->numeric = klu_factor(const_cast<int*>(a_.Ap.data()), const_cast<int*>(a_.Ai.data()),
                                 const_cast<double*>(a_.Ax.data()), state_->symbolic, &state_->common);
    // KLU reports singularity through the status, so a non-null object alone does not prove
    // success.
    return state_->numeric != nullptr && state_->common.status == KLU_OK;
}

std::vector<double> KluSolver::solve(const std::vector<double>& b) const
{
    // klu_solve overwrites the right-hand side with the solution, hence the copy.
    std::vector<double> x = b;
    klu_solve(state_->symbolic, state_->numeric, a_.cols, 1, x.data(), &state_->common);
    return x;
}

double KluSolver::factorNonzeros() const
{
    // nzoff counts the entries outside the diagonal blocks, which KLU keeps apart from L and U.
    // Requires a successful factorize().
    return double(state_->numeric->lnz) + state_->numeric->unz + state_->numeric->nzoff;
}

// Keeps its own copy of the entries, rounded to float, so that each analyse attempt can start from
// unmodified input.
Sp48Solver::Sp48Solver(const CoordMatrix& a)
    : n_(a.rows), ne_(a.entries()), rows_(a.irn), cols_(a.jcn), cntl_(kSp48CntlSize), icntl_(kSp48IcntlSize),
      info_(kSp48InfoSize, 0)
{
    values_.reserve(a.val.size());
    for (double v : a.val) values_.push_back(static_cast<float>(v));
    la_ = std::max<int64_t>(2 * int64_t{ne_}, 4 * int64_t{ne_} + 10 * int64_t{n_});
    sp48i(cntl_.data(), icntl_.data());
}

// One analyse attempt with the current la_. The work arrays are refilled from the saved entries
// because sp48a and sp48b work in them. Returns INFO(1).
int32_t Sp48Solver::runAnalyse()
{
    a_.assign(la_, 0.0f);
    irn_.assign(la_, 0);
    jcn_.assign(la_, 0);
    std::copy(values_.begin(), values_.end(), a_.begin());
    std::copy(rows_.begin(), rows_.end(), irn_.begin());
    std::copy(cols_.begin(), cols_.end(), jcn_.begin());
    keep_.assign(10 * static_cast<std::size_t>(n_) + 7, 0);
    std::vector<int32_t> iw(9 * static_cast<std::size_t>(n_) + 1);
    sp48a(records_, n_, n_, ne_, 1, la_, a_.data(), irn_.data(), jcn_.data(), keep_.data(), cntl_.data(), icntl_.data(),
          iw.data(), info_.data(), &rinfo_);
    return info_[0];
}

// After a successful analyse the entry arrays are lengthened to the factorize's need,
// INFO(4), keeping what the analyse left in them.
int32_t Sp48Solver::analyse()
{
    for (int attempt = 0;; ++attempt) {
        const int32_t code = runAnalyse();
        if (code >= 0 && info_[3] > la_) {
            la_ = info_[3];
            // resize keeps the analyse output at the front of the arrays; assign would erase it.
            a_.resize(la_, 0.0f);
            irn_.resize(la_, 0);
            jcn_.resize(la_, 0);
        }
        // Code -3 is answered with more storage, for at most seven runs in all. Other codes go
        // straight to the caller.
        if (code != -3 || attempt == 6) return code;
        // Takes the larger of the reported INFO(3) and twice the old length, so the storage at
        // least doubles on every retry.
        la_ = std::max(info_[2], 2 * la_);
    }
}

// Must follow a successful analyse(), whose results in the entry arrays and keep_ it uses.
int32_t Sp48Solver::factorize()
{
    for (int attempt = 0;; ++attempt) {
        std::vector<float> w(static_cast<std::size_t>(n_) + 1);
        std::vector<int32_t> iw(4 * static_cast<std::size_t>(n_) + 1);
        sp48b(records_, n_, n_, ne_, 1, la_, a_.data(), irn_.data(), jcn_.data(), keep_.data(), cntl_.data(),
              icntl_.data(), w.data(), iw.data(), info_.data(), &rinfo_);
        factorEntries_ = records_.yqsp48b1.factorEntries;
        if (info_[0] != -3 || attempt == 6) return info_[0];
        la_ = std::max(info_[3], 2 * la_);
        // The longer arrays need refilling, so the analysis is repeated before the next attempt.
        // If it fails, info_ already holds the analyse code, and that is what is returned.
        if (runAnalyse() < 0) return info_[0];
    }
}

// The solve runs in float and only the result is widened to double. INFO(1) comes back in info1,
// and a local info array leaves info_ from the factorize unchanged.
std::vector<double> Sp48Solver::solve(const std::vector<double>& b, int32_t job, int32_t& info1) const
{
    const std::size_t n = static_cast<std::size_t>(n_);
    std::vector<float> rhs(b.begin(), b.end()), x(n), w(8 * n + 1);
    std::vector<int32_t> iw(2 * n + 1), info(kSp48InfoSize, 0);
    float error[3] = {0, 0, 0};
    sp48c(n_, n_, false, job, la_, a_.data(), irn_.data(), keep_.data(), cntl_.data(), icntl_.data(), rhs.data(),
          x.data(), error, w.data(), iw.data(), info.data());
    info1 = info[0];
    return std::vector<double>(x.begin(), x.end());
}

// Meaningful only after factorize(), which stores factorEntries_.
int64_t Sp48Solver::factorNonzeros() const
{
    const Sp48KeepOffsets at(n_, n_);
    return int64_t{keep(at.iptro + n_ + 1)} - 1 + factorEntries_;
}

// A licn or lirn of zero or less selects a default: 100 entries give 400 and 200, while 3 entries
// give the minimum of 16 for both.
Sp28Solver::Sp28Solver(const CoordMatrix& a, float u, int32_t licn, int32_t lirn)
    : n_(a.rows), nz_(a.entries()), u_(u), rows_(a.irn), cols_(a.jcn)
{
    values_.reserve(a.val.size());
    for (double v : a.val) values_.push_back(static_cast<float>(v));
    licn_ = licn > 0 ? licn : std::max(4 * nz_, 16);
    lirn_ = lirn > 0 ? lirn : std::max(2 * nz_, 16);
}

int32_t Sp28Solver::analyse()
{
    for (int attempt = 0;; ++attempt) {
        // Run again on every attempt, so that a retry does not start from records left by a failed
        // one.
        bdsp28(records_);
        bdsp30(records_);
        bdsc19(records_);
        bdsc23(records_);
        a_.assign(licn_, 0.0f);
        icn_.assign(licn_, 0);
        irn_.assign(lirn_, 0);
        std::copy(values_.begin(), values_.end(), a_.begin());
        std::copy(cols_.begin(), cols_.end(), icn_.begin());
        std::copy(rows_.begin(), rows_.end(), irn_.begin());
        ikeep_.assign(5 * static_cast<std::size_t>(n_), 0);
        std::vector<int32_t> iw(8 * static_cast<std::size_t>(n_));
        std::vector<float> w(n_ + 1);
        int32_t iflag = 0;
        Status errmes;
        sp28ax(records_, n_, nz_, a_.data(), licn_, irn_.data(), lirn_, icn_.data(), u_, ikeep_.data(), iw.data(),
               w.data(), iflag, errmes);
        // Saved because later calls on the factors need these two values; refactorize() and
        // solve() write them back into the records first.
        idisp_[0] = records_.sp28g.IDISP[0];
        idisp_[1] = records_.sp28g.IDISP[1];
        const bool short_ = iflag == -3 || iflag == -4 || iflag == -5 || iflag == -6 || iflag == -7;
        if (!short_ || attempt == 6) return iflag;
        licn_ = std::max(2 * licn_, records_.sp28f.MINICN + nz_);
        // For codes -4, -5 and -7 the row array is not doubled, only raised if MINIRN + nz_ asks
        // for more. With lirn_ = 200, MINIRN = 90 and 100 entries, code -3 gives 400 and code -4
        // leaves 200.
        lirn_ = std::max(iflag == -4 || iflag == -5 || iflag == -7 ? lirn_ : 2 * lirn_, records_.sp28f.MINIRN + nz_);
    }
}

// Factorizes new values on the pattern and pivot order of the last analyse(). The values must come
// in the order of the original coordinate entries, because rows_ and cols_ give their positions.
int32_t Sp28Solver::refactorize(const std::vector<float>& values)
{
    std::copy(values.begin(), values.end(), a_.begin());
    records_.sp28g.IDISP[0] = idisp_[0];
    records_.sp28g.IDISP[1] = idisp_[1];
    std::vector<int32_t> iw(5 * static_cast<std::size_t>(n_));
    std::vector<float> w(n_ + 1);
    int32_t iflag = 0;
    Status errmes;
    sp28bx(records_, n_, static_cast<int32_t>(values.size()), a_.data(), licn_, rows_.data(), cols_.data(), icn_.data(),
           ikeep_.data(), iw.data(), w.data(), iflag, errmes);
    return iflag;
}

std::vector<double> Sp28Solver::solve(const std::vector<double>& b, int32_t mtype) const
{
    // sp28c receives the right-hand side in x and leaves the solution there.
    std::vector<float> x(b.begin(), b.end()), w(n_ + 1);
    records_.sp28g.IDISP[0] = idisp_[0];
    records_.sp28g.IDISP[1] = idisp_[1];
    sp28c(records_, n_, a_.data(), licn_, icn_.data(), ikeep_.data(), x.data(), w.data(), mtype);
    return std::vector<double>(x.begin(), x.end());
}

// Iterative refinement: residuals are formed in double and corrections solved with the float
// factors, which can recover accuracy lost in the float solve. The matrix a must be the one that
// was factorized. With steps = 0 this is a plain solve.
std::vector<double> Sp28Solver::refinedSolve(const CscMatrix& a, const std::vector<double>& b, int steps) const
{
    std::vector<double> x = solve(b);
    for (int s = 0; s < steps; ++s) {
        const std::vector<double> ax = multiply(a, x);
        std::vector<double> r(b.size());
        for (std::size_t i = 0; i < b.size(); ++i) r[i] = b[i] - ax[i];
        const std::vector<double> d = solve(r);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] += d[i];
    }
    return x;
}


// Divides the largest difference by the largest reference value, not entry by entry: x = (1.1,
// 100) against (1, 100) gives 0.1 / 100 = 0.001. ref must be at least as long as x and not all
// zero.
double relativeError(const std::vector<double>& x, const std::vector<double>& ref)
{
    double d = 0.0, r = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        d = std::max(d, std::fabs(x[i] - ref[i]));
        r = std::max(r, std::fabs(ref[i]));
    }
    return d / r;
}
