// SP50 routines on matrices with known answers: the full-matrix kernels and their rank
// detection, the analyse with its switch to full code, the factorize with the analysed
// pivot sequence (jobs 1, 2 and 3), the solve with and without transpose, the singular and
// rank-deficient cases with their codes, and the resumable variants that stop for more
// storage and continue where they stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/basicvalues.h"
#include "foundation/runflags.h"
#include "core/status.h"
#include "sparse/sp50.h"

namespace sp50_test {

namespace {

using Cntl = std::array<float, 4>;
using Icntl = std::array<int32_t, 7>;
using Info = std::array<int32_t, 7>;

// The controls as the SP48 routines pass them in this system.
const Cntl kCntl{0.5f, 0.1f, 0.0f, 0.0f};
// Slots the tests change, counted from zero: [3] is the search limit, [4] the block size of the
// dense solve, [5] the number of trailing columns to recompute in jobs 2 and 3, [6] the pivoting
// mode (1 diagonal, 2 given sequence). In the real controls [0] is the density switch, [1] the
// pivot threshold, [2] the drop tolerance and [3] the zero tolerance.
const Icntl kIcntl{0, 0, 0, 3, 32, 0, 0};

// The controls with another density switch: above 1 only a full active part switches.
Cntl withDensity(float density)
{
    // Works on a copy, so the shared defaults stay as they are for the other tests.
    Cntl cntl = kCntl;
    cntl[0] = density;
    return cntl;
}

// A dense column-major matrix, the source of every test matrix.
struct Dense {
    // Indices passed to at() run from 1, as in the SP50 arrays, while v counts from 0. With m = 3,
    // at(2, 3) is v[1 + 2 * 3] = v[7]. The cast makes the product size_t, so it cannot overflow
    // int32_t.
    int32_t m, n;
    std::vector<float> v;
    float at(int32_t i, int32_t j) const { return v[(i - 1) + static_cast<size_t>(j - 1) * m]; }
    float& at(int32_t i, int32_t j) { return v[(i - 1) + static_cast<size_t>(j - 1) * m]; }
};

// Takes the values row by row, so that a matrix literal in a test reads as it is written on paper,
// and stores them by columns. In a 3 by 3 matrix the element (2, 1) comes from rows[3] and lands
// in v[1]. `rows` must hold m * n values.
Dense fromRows(int32_t m, int32_t n, const std::vector<float>& rows)
{
    Dense d{m, n, std::vector<float>(static_cast<size_t>(m) * n)};
    for (int32_t i = 1; i <= m; ++i) {
        for (int32_t j = 1; j <= n; ++j) d.at(i, j) = rows[(i - 1) * n + (j - 1)];
    }
    return d;
}

// A random sparse square matrix with a full diagonal, about `perColumn` entries a column.
Dense randomSparse(int32_t n, int perColumn, unsigned seed)
{
    // A fixed seed makes a run repeatable. The standard fixes the sequence of the generator but
    // not that of the distributions, so another standard library may give another matrix for the
    // same seed.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int32_t> row(1, n);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Dense d{n, n, std::vector<float>(static_cast<size_t>(n) * n, 0.0f)};
    for (int32_t j = 1; j <= n; ++j) {
        // The diagonal starts between 3 and 5, well above the other entries, which lie between -1
        // and 1.
        d.at(j, j) = 4.0f + value(gen);
        // The right side of the assignment is evaluated first, so the value is drawn before the
        // row; swapping the two draws changes every matrix. A drawn row may repeat an earlier one
        // or hit the diagonal and then overwrites it, so a column has at most perColumn entries
        // and some diagonals are small.
        for (int k = 1; k < perColumn; ++k) d.at(row(gen), j) = value(gen);
    }
    return d;
}

// The nonzeros by columns with the column starts the SP50 routines take.
struct Columns {
    // a and irn run in parallel and starts holds one 1-based start per column, with no extra one
    // past the end: the last column ends at ne.
    int32_t m, n, ne;
    std::vector<float> a;
    std::vector<int32_t> irn, starts;
};

// Scans each column downwards, so the row indices within a column come out ascending. Two matrices
// with the same nonzero pattern therefore give equal irn arrays, which the refactorize tests rely
// on.
Columns byColumns(const Dense& d)
{
    Columns c{d.m, d.n, 0, {}, {}, {}};
    for (int32_t j = 1; j <= d.n; ++j) {
        // The start is recorded before the column's entries, so an empty column gets the start of
        // the one after it. A 4 by 4 matrix with columns 2 and 4 empty and the others full gives
        // starts 1, 5, 5, 9 with ne = 8.
        c.starts.push_back(static_cast<int32_t>(c.a.size()) + 1);
        for (int32_t i = 1; i <= d.m; ++i) {
            // Exact comparison: a tiny value such as 1e-9 stays an entry of the pattern, which the
            // zero tolerance tests need.
            if (d.at(i, j) == 0.0f) continue;
            c.a.push_back(d.at(i, j));
            c.irn.push_back(i);
        }
    }
    c.ne = static_cast<int32_t>(c.a.size());
    return c;
}

// After a successful analyse iq lists the columns in pivot order, while ip is indexed by row and
// gives that row's position: iq[0] = 4 means column 4 pivots first, ip[3] = 1 means row 4 does. np
// is the number of pivots taken before the switch to full code, and info[0] the return code.
struct Analysis {
    std::vector<int32_t> iq, ip, lastc, lenr;
    int32_t np = 0;
    Info info{};
    float rinfo = 0;
};

// Everything one analyse works on. a, irn and jcn share the length LA and can grow between resumed
// calls; the other arrays are sized by the number of rows or columns and stay where they are.
struct AnalyseWork {
    std::vector<float> a;
    std::vector<int32_t> irn, jcn;
    std::vector<int32_t> jfirst, lenr, lastr, nextr, iw, ifirst, lenc, lastc, nextc;
    Analysis out;
    // la must be at least the number of entries in c, because they are copied into the front of
    // the store here. A test that wants a shorter store cuts the arrays afterwards.
    AnalyseWork(const Columns& c, int32_t la)
        : a(la), irn(la), jcn(la), jfirst(c.m), lenr(c.m), lastr(c.m), nextr(c.m), iw(c.m), ifirst(c.n),
          lenc(c.n), lastc(c.n), nextc(c.n)
    {
        std::copy(c.a.begin(), c.a.end(), a.begin());
        std::copy(c.irn.begin(), c.irn.end(), irn.begin());
        // iq goes in as the column starts and comes back as the column order, so the starts have
        // to be copied afresh for each analysis.
        out.iq = c.starts;
        out.ip.assign(c.m, 0);
    }
    // resize keeps the leading contents, which a resumed analyse goes on from, but may move the
    // arrays: pointers taken before a call to grow are no longer valid.
    void grow(int32_t la)
    {
        a.resize(la);
        irn.resize(la);
        jcn.resize(la);
    }
    int32_t la() const { return static_cast<int32_t>(a.size()); }
};

// Runs the plain analyse on its own copy of the matrix. With la = 0 the store gets 4 * ne + m * n
// + 10 places, for example 12 + 9 + 10 = 31 for a 3 by 3 diagonal matrix, so that fill-in has
// room. `given` and `rowOrder` are the column sequence and row order for the given-sequence mode.
Analysis analyse(const Columns& c, const Cntl& cntl = kCntl, const Icntl& icntl = kIcntl, int32_t la = 0,
                 const std::vector<int32_t>& given = {}, const std::vector<int32_t>& rowOrder = {})
{
    AnalyseWork w(c, la > 0 ? la : 4 * c.ne + c.m * c.n + 10);
    // The given columns enter through the work array ifirst and the given rows through ip. An
    // empty vector must not be assigned, since it would leave the array with length zero.
    if (!given.empty()) w.ifirst = given;
    if (!rowOrder.empty()) w.out.ip = rowOrder;
    sp50a(c.m, c.n, c.ne, w.la(), w.a.data(), w.irn.data(), w.jcn.data(), w.out.iq.data(), cntl.data(), icntl.data(),
          w.out.ip.data(), w.out.np, w.jfirst.data(), w.lenr.data(), w.lastr.data(), w.nextr.data(), w.iw.data(),
          w.ifirst.data(), w.lenc.data(), w.lastc.data(), w.nextc.data(), w.out.info.data(), w.out.rinfo);
    // The call wrote to the work vectors, not to the members of the result, so these two are
    // copied over before returning.
    w.out.lastc = w.lastc;
    w.out.lenr = w.lenr;
    return w.out;
}

// sp50ag as the SP48 analyse drives it: on code 11 the arrays grow to the length asked for.
Analysis analyseResuming(const Columns& c, int32_t la, const char* policy, int& stops)
{
    AnalyseWork w(c, la);
    // hold and holdReal carry the state of an interrupted analysis from one call to the next. They
    // live outside the loop for that reason; clearing them between calls would lose the place to
    // continue from.
    std::vector<int32_t> debg(200, 0), hold(kHoldInt50ASize, 0);
    std::vector<float> holdReal(kHoldReal50ASize, 0.0f);
    float cpu = 0;
    Status errmes;
    stops = 0;
    for (;;) {
        const Sp50Workspace work{.jfirst = w.jfirst.data(),
                                 .lenr = w.lenr.data(),
                                 .lastr = w.lastr.data(),
                                 .nextr = w.nextr.data(),
                                 .iw = w.iw.data(),
                                 .ifirst = w.ifirst.data(),
                                 .lenc = w.lenc.data(),
                                 .nextc = w.nextc.data(),
                                 .holdInt = hold.data(),
                                 .holdReal = holdReal.data()};
        // la() and the pointers to a, irn and jcn are taken anew on each pass, because grow may
        // have moved the arrays since the last one.
        sp50ag(c.m, c.n, c.ne, w.la(), w.a.data(), w.irn.data(), w.jcn.data(), w.out.iq.data(), kCntl.data(),
               kIcntl.data(), w.out.ip.data(), w.out.np, w.lastc.data(), w.out.info.data(), w.out.rinfo, 0,
               debg.data(), work, TextView(std::string_view(policy)), cpu, errmes);
        // EXPECT records a failure but does not leave the function, so the loop condition below
        // tests errmes again.
        EXPECT_FALSE(errmes.failed()) << errmes.str();
        // Code 11 asks for more storage; whatever else comes back, success or error, ends the loop
        // and is left for the caller to judge.
        if (w.out.info[0] != 11 || errmes.failed()) break;
        ++stops;
        // hold[56] is the length the analysis wants. It has to exceed the present one, or the next
        // call would stand where this one did.
        EXPECT_GT(hold[56], w.la());
        w.grow(hold[56]);
    }
    w.out.lastc = w.lastc;
    return w.out;
}

// fact and irnf must have the same length, since lfact() reports that of fact for both. iq, ip and
// np come from the analysis; ip is also written by the factorize, which puts the final row
// positions there.
struct Factors {
    std::vector<float> fact;
    std::vector<int32_t> irnf, iptrl, iptru, ip, iq;
    int32_t np = 0;
    Info info{};
    float rinfo = 0;
    int32_t lfact() const { return static_cast<int32_t>(fact.size()); }
};

// w has one place per row and must be zero when a factorize starts. The routine leaves it zero, so
// one FactorWork can serve several calls in a row without being cleared.
struct FactorWork {
    std::vector<float> w;
    std::vector<int32_t> iw;
    FactorWork(int32_t m, int32_t n) : w(m, 0.0f), iw(m + 2 * n, 0) {}
};

// Factorizes in place in f. Job 1 chooses the row pivots within the analysed column order; jobs 2
// and 3 reuse the structure an earlier job 1 left in f, so for them f must hold its result and c
// must have the same pattern.
void factorizeInto(const Columns& c, Factors& f, int32_t job, FactorWork& work, const Cntl& cntl = kCntl,
                   const Icntl& icntl = kIcntl)
{
    sp50b(c.m, c.n, c.ne, job, c.a.data(), c.irn.data(), c.starts.data(), cntl.data(), icntl.data(), f.ip.data(),
          f.iq.data(), f.np, f.lfact(), f.fact.data(), f.irnf.data(), f.iptrl.data(), f.iptru.data(), work.w.data(),
          work.iw.data(), f.info.data(), f.rinfo);
}

// Factor arrays of the given length (0: ample) for the analysed order.
Factors unfactorized(const Columns& c, const Analysis& an, int32_t lfact)
{
    // Builds the input for job 1: zeroed stores and copies of the analysed order, so that one
    // analysis can feed several factorizations without being altered by any of them.
    Factors f;
    // The ample length, ne + 2mn + 3m + 10, leaves room for a full matrix of factors twice over: 7
    // + 18 + 9 + 10 = 44 for order 3 with 7 entries.
    const int32_t length = lfact > 0 ? lfact : c.ne + 2 * c.m * c.n + 3 * c.m + 10;
    f.fact.assign(length, 0.0f);
    f.irnf.assign(length, 0);
    f.iptrl.assign(c.n, 0);
    f.iptru.assign(c.n, 0);
    f.ip = an.ip;
    f.iq = an.iq;
    f.np = an.np;
    return f;
}

// One call of the resumable factorize with job 1 and no debug switches.
struct ResumableFactorize {
    // The vectors are built with parentheses on purpose: braces around 200 and 0 would make a
    // vector of two elements. hold, holdReal and errmes persist from one call() to the next, so
    // one object belongs to one factorization and a new one needs a new object.
    std::vector<int32_t> debg = std::vector<int32_t>(200, 0);
    std::vector<int32_t> hold = std::vector<int32_t>(kHoldInt50BSize, 0);
    std::vector<float> holdReal = std::vector<float>(kHoldReal50BSize, 0.0f);
    Status errmes;
    // To continue after code 11 the caller enlarges f.fact and f.irnf and calls again with the
    // same c, f and work. The pointers are read from f at each call, so a reallocation in between
    // does no harm.
    void call(const Columns& c, Factors& f, FactorWork& work)
    {
        const Sp50Workspace arrays{
            .iw = work.iw.data(), .w = work.w.data(), .holdInt = hold.data(), .holdReal = holdReal.data()};
        sp50bg(c.m, c.n, c.ne, 1, c.a.data(), c.irn.data(), c.starts.data(), kCntl.data(), kIcntl.data(), f.ip.data(),
               f.iq.data(), f.np, f.lfact(), f.fact.data(), f.irnf.data(), f.iptrl.data(), f.iptru.data(),
               f.info.data(), f.rinfo, 0, debg.data(), arrays, errmes);
    }
};

// Job 1 from an analysis, with fresh work arrays. The result is returned whatever its code, so
// tests of a short store use this helper too; lfact = 0 asks for the ample length.
Factors factorize(const Columns& c, const Analysis& an, int32_t lfact = 0, const Cntl& cntl = kCntl,
                  const Icntl& icntl = kIcntl)
{
    Factors f = unfactorized(c, an, lfact);
    FactorWork work(c.m, c.n);
    factorizeInto(c, f, 1, work, cntl, icntl);
    // Checked after failures as well as successes, since later calls may take over the same vector
    // without clearing it.
    EXPECT_TRUE(std::all_of(work.w.begin(), work.w.end(), [](float v) { return v == 0.0f; }))
        << "the work vector is zero on exit";
    return f;
}

// Solves A x = b with A of m rows and n columns, or the transposed system. The factors are not
// changed, so one factorization serves many solves.
std::vector<float> solve(const Factors& f, int32_t m, int32_t n, const std::vector<float>& b, bool trans,
                         int32_t blockSize = 32)
{
    Icntl icntl = kIcntl;
    icntl[4] = blockSize;
    // For A x = b the solution has n elements and the work vector m; the transpose swaps them. The
    // fill of -99 makes an element that the solve did not set stand out in the comparison.
    std::vector<float> x(trans ? m : n, -99.0f), w(trans ? n : m);
    Info info{};
    // A value that is neither zero nor an error code goes in, so the check after the call notices
    // a write of 0 as well as a failure.
    info[0] = 5;
    sp50c(m, n, icntl.data(), f.iq.data(), f.np, trans, f.lfact(), f.fact.data(), f.irnf.data(), f.iptrl.data(),
          f.iptru.data(), b.data(), x.data(), w.data(), info.data());
    EXPECT_EQ(info[0], 5) << "a successful solve leaves INFO(1) alone";
    return x;
}

// b = A x (or A' x) in double, rounded.
std::vector<float> multiply(const Dense& d, const std::vector<float>& x, bool trans)
{
    // With trans the sum runs down column i of the matrix instead of along row i, so b has n
    // elements and x must have m.
    std::vector<float> b(trans ? d.n : d.m);
    for (int32_t i = 1; i <= static_cast<int32_t>(b.size()); ++i) {
        double sum = 0;
        for (int32_t k = 1; k <= static_cast<int32_t>(x.size()); ++k) {
            // The cast is on the first factor, so the product is formed in double, where the
            // product of two floats is exact. What error remains in b comes from the double sum
            // and the final rounding.
            sum += static_cast<double>(trans ? d.at(k, i) : d.at(i, k)) * x[k - 1];
        }
        b[i - 1] = static_cast<float>(sum);
    }
    return b;
}

// The usual known solution. Its elements are all different, so an answer with two of them
// interchanged fails the comparison, which a vector of ones would not show.
std::vector<float> oneToN(int32_t n)
{
    std::vector<float> x(n);
    std::iota(x.begin(), x.end(), 1.0f);
    return x;
}

// Compares element by element. A failed ASSERT on the sizes returns from this helper, not from the
// test that called it.
void expectNear(const std::vector<float>& got, const std::vector<float>& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        // The allowance is absolute near zero and relative for large values: with tol = 2e-4 an
        // expected 0 may be off by 2e-4 and an expected 50 by 51 * 2e-4, about 0.01.
        EXPECT_NEAR(got[k], want[k], tol * (1 + std::fabs(want[k]))) << "at " << k + 1;
    }
}

// Sorts a copy and expects 1, 2, 3 and so on. A repeated or missing number shifts the sequence:
// {2, 2, 3} fails at once because its smallest element is not 1.
bool isPermutation(const std::vector<int32_t>& p)
{
    std::vector<int32_t> s = p;
    std::sort(s.begin(), s.end());
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] != static_cast<int32_t>(k) + 1) return false;
    }
    return true;
}

// The residual of a solution relative to the right-hand side: small for a right
// factorization whatever the growth that threshold pivoting allows.
double relativeResidual(const Dense& d, const std::vector<float>& x, const std::vector<float>& b, bool trans)
{
    // Uses the largest absolute elements of A x - b and of b. b must not be all zero, as its
    // largest element is the divisor.
    const std::vector<float> ax = multiply(d, x, trans);
    double r = 0, size = 0;
    for (size_t k = 0; k < b.size(); ++k) {
        r = std::max(r, static_cast<double>(std::fabs(ax[k] - b[k])));
        size = std::max(size, static_cast<double>(std::fabs(b[k])));
    }
    return r / size;
}

// Analyse, factorize and solve both ways with either form of the dense solve.
void expectSolves(const Dense& d, const Cntl& cntl, const Icntl& icntl)
{
    // The matrix must be square, because the same x of length n is used for the system and for its
    // transpose. The ASSERTs end this helper only; a calling loop goes on to its next setting.
    const Columns c = byColumns(d);
    const Analysis an = analyse(c, cntl, icntl);
    ASSERT_EQ(an.info[0], 0);
    EXPECT_TRUE(isPermutation(an.iq));
    EXPECT_TRUE(isPermutation(an.ip));
    // The factorize gets the same controls as the analyse, so both work with the same density
    // switch, threshold and search settings.
    const Factors f = factorize(c, an, 0, cntl, icntl);
    ASSERT_EQ(f.info[0], 0);
    EXPECT_EQ(f.info[4], d.n) << "full rank";
    EXPECT_TRUE(isPermutation(f.ip));
    const std::vector<float> x = oneToN(d.n);
    for (bool trans : {false, true}) {
        // The block size selects the form of the dense solve and is no part of the factors, so all
        // four solves run on one factorization.
        for (int32_t blockSize : {32, 0}) {
            const std::vector<float> b = multiply(d, x, trans);
            EXPECT_LT(relativeResidual(d, solve(f, d.m, d.n, b, trans, blockSize), b, trans), 1e-3)
                << "transpose " << trans << " block size " << blockSize;
        }
    }
}

// The resumable variants write messages: every test starts from clean run records.
class Sp50 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These records are global and outlive a test. Resetting them before each test keeps the
        // result independent of what ran earlier and in which order.
        zkrun.reset();
        zkruni.reset();
        zkbas1.reset();
    }
};

// ---------------------------------------------------------------- full-matrix kernels

using Kernel = void (*)(const Dense&, Dense&, float, std::vector<int32_t>&, int32_t&);

// The three wrappers give the kernels one signature, so that a table can run them all on the same
// cases. f comes in as the matrix, is overwritten with its factors, and is stored without gaps, so
// its row count is also the leading dimension.
void kernelE(const Dense&, Dense& f, float tol, std::vector<int32_t>& piv, int32_t& rank)
{
    sp50e(f.m, f.n, f.v.data(), f.m, tol, piv.data(), rank);
}
void kernelF(const Dense&, Dense& f, float tol, std::vector<int32_t>& piv, int32_t& rank)
{
    sp50f(f.m, f.n, f.v.data(), f.m, tol, piv.data(), rank);
}
// Block size 2 makes the small test matrices span several blocks. The widest case has 12 columns
// and would fit into a single block of 32, leaving the update between blocks untried.
void kernelG2(const Dense&, Dense& f, float tol, std::vector<int32_t>& piv, int32_t& rank)
{
    sp50g(f.m, f.n, f.v.data(), f.m, 2, tol, piv.data(), rank);
}

// Checks P A Q = L U on the first `rank` columns, with Q from the rejections and P from
// the row interchanges, and the zeros of the rejected columns.
void expectKernelFactorization(const Dense& d, const Dense& f, const std::vector<int32_t>& piv, int32_t rank)
{
    // A negative piv[k-1] marks a rejected column: its absolute value is the position the column
    // was exchanged with when it went to place k. A positive one is the row exchanged with row k
    // in step k.
    std::vector<int32_t> perm(d.n);
    std::iota(perm.begin(), perm.end(), 1);
    // The first rejected column goes to the last place, the next one before it, so replaying from
    // n downwards repeats the exchanges in the order they were made. For n = 2 with piv[1] = -1,
    // perm goes from {1, 2} to {2, 1}: the old column 2 now stands first.
    for (int32_t k = d.n; k > rank; --k) {
        // ASSERT rather than EXPECT, because the value is used as an index right below and a
        // positive one would point before the start of perm.
        ASSERT_LT(piv[k - 1], 0) << "rejected position " << k;
        std::swap(perm[-piv[k - 1] - 1], perm[k - 1]);
        // The column was given up at step -piv[k-1], when nothing above the tolerance was left
        // from that row down. The kernel stores exact zeros there; the rows above keep their part
        // of U.
        for (int32_t i = -piv[k - 1]; i <= d.m; ++i) EXPECT_EQ(f.at(i, k), 0.0f) << "rejected column " << k;
    }
    Dense pa{d.m, d.n, std::vector<float>(d.v.size())};
    for (int32_t j = 1; j <= d.n; ++j) {
        for (int32_t i = 1; i <= d.m; ++i) pa.at(i, j) = d.at(i, perm[j - 1]);
    }
    // Row interchanges depend on their order, so they are applied from step 1 upwards as in the
    // elimination. At step k the rows above k are finished, so the pivot row cannot lie before k.
    for (int32_t k = 1; k <= rank; ++k) {
        ASSERT_GE(piv[k - 1], k);
        for (int32_t j = 1; j <= d.n; ++j) std::swap(pa.at(k, j), pa.at(piv[k - 1], j));
    }
    for (int32_t j = 1; j <= rank; ++j) {
        for (int32_t i = 1; i <= d.m; ++i) {
            double lu = 0;
            // L and U share the array: U on and above the diagonal, L below it. Element (i, j) of
            // the product therefore needs terms up to the smaller of i and j; for (3, 2) these are
            // l31 * u12 + l32 * u22.
            for (int32_t k = 1; k <= std::min({i, j, rank}); ++k) {
                // The unit diagonal of L is not stored; its place holds the pivot, which belongs
                // to U.
                const double l = i == k ? 1.0 : f.at(i, k);
                lu += l * f.at(k, j);
            }
            EXPECT_NEAR(lu, pa.at(i, j), 1e-4 * (1 + std::fabs(pa.at(i, j)))) << "(" << i << "," << j << ")";
        }
    }
}

// rank is the expected rank when a column whose largest remaining modulus does not exceed tol is
// rejected.
struct KernelCase {
    const char* name;
    Dense d;
    float tol;
    int32_t rank;
};

std::vector<KernelCase> kernelCases()
{
    // Column 3 is the sum of columns 1 and 2, and column 4 is twice column 1, so two independent
    // columns remain.
    Dense dependent = fromRows(4, 4, {2, 1, 3, 4, 1, 3, 4, 2, 0, 1, 1, 0, 4, 2, 6, 8});
    Dense wide = fromRows(3, 5, {1, 2, 0, 4, 1, 0, 3, 1, 1, 2, 5, 0, 2, 1, 0});
    Dense tall = fromRows(5, 3, {1, 2, 3, 4, 1, 0, 0, 3, 1, 2, 2, 2, 5, 1, 4});
    Dense zero{3, 3, std::vector<float>(9, 0.0f)};
    Dense random = randomSparse(12, 12, 7);
    // The difference is rounded to float, so elimination leaves small remainders rather than exact
    // zeros in the dependent column. That is why this case runs with a tolerance of 1e-4 and not
    // with 0.
    for (int32_t i = 1; i <= 12; ++i) random.at(i, 5) = random.at(i, 2) - random.at(i, 9);  // rank 11
    // With tolerance 0 a column is still rejected when all that is left of it is exactly zero,
    // which is how the zero matrix gets rank 0.
    return {{"nonsingular", fromRows(3, 3, {4, 1, 2, 2, 5, 1, 1, 2, 6}), 0.0f, 3},
            {"rank 2 of 4", dependent, 1e-5f, 2},
            {"m below n", wide, 0.0f, 3},
            {"m above n", tall, 0.0f, 3},
            {"zero matrix", zero, 0.0f, 0},
            {"random rank 11", random, 1e-4f, 11}};
}

TEST(FullKernels, FactoriseWithRankDetectionInAllThreeForms)
{
    const std::vector<std::pair<const char*, Kernel>> kernels{{"sp50e", kernelE}, {"sp50f", kernelF},
                                                              {"sp50g", kernelG2}};
    for (const KernelCase& c : kernelCases()) {
        for (const auto& [kernelName, kernel] : kernels) {
            SCOPED_TRACE(std::string(c.name) + " with " + kernelName);
            // The kernel factorizes in place, so each one gets a fresh copy and the original stays
            // for the comparison.
            Dense f = c.d;
            std::vector<int32_t> piv(c.d.n, 0);
            // Starts at an impossible value: had it been 0, a kernel that does not set the rank
            // would pass the zero matrix.
            int32_t rank = -1;
            kernel(c.d, f, c.tol, piv, rank);
            EXPECT_EQ(rank, c.rank);
            expectKernelFactorization(c.d, f, piv, rank);
        }
    }
}

TEST(FullKernels, TiesGoToTheFirstRowAndAPivotEqualToTheToleranceIsRejected)
{
    // Column 1 holds 1, -3, 3: the largest modulus stands in rows 2 and 3, and the earlier row
    // must win.
    Dense d = fromRows(3, 2, {1, 1, -3, 5, 3, 2});
    Dense f = d;
    std::vector<int32_t> piv(2);
    int32_t rank = 0;
    sp50g(3, 2, f.v.data(), 3, 32, 0.0f, piv.data(), rank);
    EXPECT_EQ(piv[0], 2) << "rows 2 and 3 tie at modulus 3";

    // Column 1 is (2, -1) and column 2 is (1, 3). With tolerance 2 the first is rejected, since 2
    // is not greater than 2, while the second has 3 and becomes the one pivot.
    Dense g = fromRows(2, 2, {2, 1, -1, 3});
    sp50e(2, 2, g.v.data(), 2, 2.0f, piv.data(), rank);
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(piv[1], -1) << "column 1 (largest modulus 2, the tolerance) is rejected and moved to the end";
}

TEST(FullKernels, SolveUndoesTheRejectedColumnsAndGivesThemZero)
{
    // Column 2 is twice column 1: rank 2; the solution of the consistent system has
    // x(2) = 0 in the column that was rejected.
    const Dense d = fromRows(3, 3, {1, 2, 1, 2, 4, 3, 3, 6, 1});
    // The right-hand side is column 1 plus twice column 3, that is (3, 8, 5). Other solutions
    // exist, as column 2 could replace part of column 1; the zero in the second place picks out
    // one of them.
    const std::vector<float> x{1.0f, 0.0f, 2.0f};
    for (int32_t nb : {0, 32}) {
        for (bool trans : {false}) {
            Dense f = d;
            std::vector<int32_t> piv(3);
            int32_t rank = 0;
            sp50g(3, 3, f.v.data(), 3, 2, 1e-6f, piv.data(), rank);
            ASSERT_EQ(rank, 2);
            std::vector<float> v = multiply(d, x, trans);
            // v goes in as the right-hand side and comes back as the solution, with the rejected
            // column put back at its own place by means of piv.
            sp50h(trans, 3, 3, f.v.data(), 3, piv.data(), v.data(), nb);
            expectNear(v, x, 1e-5);
        }
    }
    // A nonsingular matrix both ways, level-2 BLAS and plain loops.
    const Dense e = fromRows(4, 4, {4, 1, 0, 2, 1, 5, 2, 0, 0, 2, 6, 1, 3, 0, 1, 7});
    for (int32_t nb : {0, 32}) {
        for (bool trans : {false, true}) {
            Dense f = e;
            std::vector<int32_t> piv(4);
            int32_t rank = 0;
            // The factors come from sp50e here and from sp50g above: sp50h reads the same layout
            // from both.
            sp50e(4, 4, f.v.data(), 4, 0.0f, piv.data(), rank);
            std::vector<float> v = multiply(e, oneToN(4), trans);
            sp50h(trans, 4, 4, f.v.data(), 4, piv.data(), v.data(), nb);
            expectNear(v, oneToN(4), 1e-5);
        }
    }
}

// ---------------------------------------------------------------- analyse, factorize, solve

TEST_F(Sp50, SolvesKnownSystemsUnderEverySearchSetting)
{
    const Dense small = fromRows(5, 5, {4, 0, 1, 0, 0,  //
                                        1, 3, 0, 0, 2,  //
                                        0, 0, 5, 1, 0,  //
                                        2, 0, 0, 6, 1,  //
                                        0, 1, 0, 0, 2});
    // Order 60 with up to 4 entries a column has room for a long sparse phase before the full
    // part, which the system of order 5 has not.
    const Dense larger = randomSparse(60, 4, 11);
    const std::vector<float> x = oneToN(5);
    // The small system is compared with its exact solution; the sweep below checks residuals
    // instead, as pivot growth may cost accuracy in x.
    for (bool trans : {false, true}) {
        const Factors f = factorize(byColumns(small), analyse(byColumns(small)));
        expectNear(solve(f, 5, 5, multiply(small, x, trans), trans), x, 1e-5);
    }
    for (const Dense* d : {&small, &larger}) {
        // Two matrices, four limits and three densities make 24 settings, each with four solves.
        // Limit 0 selects the full search by rows and columns; the densities switch to full code
        // midway, when the active part is completely full, and at once.
        for (int32_t limit : {3, 0, -1, 1}) {
            for (float density : {0.5f, 2.0f, 0.0f}) {
                SCOPED_TRACE("order " + std::to_string(d->n) + " search limit " + std::to_string(limit) +
                             " density " + std::to_string(density));
                const Cntl cntl = withDensity(density);
                Icntl icntl = kIcntl;
                icntl[3] = limit;
                expectSolves(*d, cntl, icntl);
            }
        }
    }
}

TEST_F(Sp50, DensitySwitchDecidesWhereTheFullPartBegins)
{
    const Dense d = randomSparse(40, 5, 3);
    const Columns c = byColumns(d);
    Cntl sparseToTheEnd = kCntl;
    sparseToTheEnd[0] = 2.0f;  // taken as 1: only a completely full active part switches
    Cntl fullAtOnce = kCntl;
    fullAtOnce[0] = 0.0f;
    const Analysis all = analyse(c, sparseToTheEnd);
    const Analysis none = analyse(c, fullAtOnce);
    const Analysis half = analyse(c);
    // Empty columns are counted in np even when the switch comes at once, so the zero holds only
    // because each column of this matrix has an entry.
    EXPECT_EQ(none.np, 0) << "no empty columns, so no sparse pivot at all";
    EXPECT_EQ(none.info[6], 40) << "every row left for the full phase";
    EXPECT_GT(half.np, 0);
    EXPECT_LT(half.np, 40);
    // A higher switch value is reached later or not at all, so at least as many pivots are taken
    // by the sparse code.
    EXPECT_GE(all.np, half.np);
    EXPECT_EQ(half.info[6], 40 - half.np) << "rows left = rows not pivoted";
    // The factors are right whatever the split.
    for (const Analysis* an : {&all, &none, &half}) {
        const Factors f = factorize(c, *an);
        ASSERT_EQ(f.info[0], 0);
        // The factorize reports the rows left for its full part in the same slot as the analyse,
        // and the two must agree on the split.
        EXPECT_EQ(f.info[6], 40 - an->np);
        expectNear(solve(f, 40, 40, multiply(d, oneToN(40), false), false), oneToN(40), 2e-4);
    }
}

TEST_F(Sp50, MatrixAlreadyDenseEnoughPivotsOnlyItsEmptyColumns)
{
    // Columns 2 and 4 are empty; the rest is dense.
    const Dense d = fromRows(4, 4, {1, 0, 2, 0, 3, 0, 1, 0, 2, 0, 5, 0, 1, 0, 1, 0});
    // Once the empty columns are set aside, the active part has 8 entries in 4 rows and 2 columns.
    // It is completely full, so the default switch of 0.5 takes effect before any pivot with an
    // entry is chosen.
    const Analysis an = analyse(byColumns(d));
    EXPECT_EQ(an.np, 2);
    EXPECT_EQ(an.iq[0], 4) << "empty columns first, the highest-numbered first";
    EXPECT_EQ(an.iq[1], 2);
    EXPECT_EQ(an.info[0], 1) << "rank deficient";
    EXPECT_EQ(an.info[4], 2);
}

TEST_F(Sp50, SearchLimitThreeTakesTheFirstOfEqualSingletonColumns)
{
    // Columns 1 to 3 are singletons (cost 0, ratio 1): the first in list order, column 1.
    const Dense d = fromRows(4, 4, {0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 0, 1, 4, 0, 0, 1});
    // The switch at full density keeps the sparse search running, so that the order in iq shows
    // what the search chose.
    const Cntl cntl = withDensity(2.0f);
    for (int32_t limit : {3, 0}) {
        Icntl icntl = kIcntl;
        icntl[3] = limit;
        const Analysis an = analyse(byColumns(d), cntl, icntl);
        EXPECT_EQ(an.iq[0], 1) << "limit " << limit;
        EXPECT_EQ(an.ip[3], 1) << "row 4 pivots first";
    }
}

// An entry smaller than the threshold times its column's largest is never a pivot, however
// cheap: row 1's only entry, 1e-4 beside 1, costs nothing but must wait (with no threshold
// it is taken first), in the search by columns and in the full search by rows and columns;
// and a given column passes over the preferred row when its entry is too small.
TEST_F(Sp50, EntriesBelowTheThresholdAreNeverPivots)
{
    // Row 1 has a single entry, so pivoting on it causes no fill-in. In column 1 the largest entry
    // is 1 and the threshold 0.1, so a pivot there needs a modulus of at least 0.1, which 1e-4 has
    // not.
    const Dense d = fromRows(3, 3, {1e-4f, 0, 0,  //
                                    1, 1, 1,      //
                                    0, 1, 2});
    const Columns c = byColumns(d);
    for (int32_t limit : {3, 0}) {
        SCOPED_TRACE("search limit " + std::to_string(limit));
        Icntl icntl = kIcntl;
        icntl[3] = limit;
        // 6 of the 9 places are occupied, more than the default switch of 0.5, so without the
        // higher density there would be no sparse pivot to examine.
        Cntl cntl = withDensity(2.0f);
        const Analysis guarded = analyse(c, cntl, icntl);
        ASSERT_EQ(guarded.info[0], 0);
        EXPECT_NE(guarded.iq[0], 1) << "the small entry is not the first pivot";
        EXPECT_NE(guarded.ip[0], 1);
        const Factors f = factorize(c, guarded, 0, cntl, icntl);
        expectNear(solve(f, 3, 3, multiply(d, oneToN(3), false), false), oneToN(3), 1e-4);
        // A threshold of 0 admits any nonzero entry, which leaves the cost alone to decide. This
        // shows that the threshold, not the search order, held the entry back above.
        cntl[1] = 0.0f;
        const Analysis unguarded = analyse(c, cntl, icntl);
        EXPECT_EQ(unguarded.iq[0], 1) << "without a threshold the cheap entry goes first";
        EXPECT_EQ(unguarded.ip[0], 1);
    }
    Icntl given = kIcntl;
    given[6] = 2;
    // The given-sequence mode accepts no search limit but 1; with the default 3 the analyse would
    // return -6.
    given[3] = 1;
    Cntl cntl = withDensity(2.0f);
    // Column 1 comes first in the sequence and holds 1e-4 in row 1 and 1 in row 2. The column is
    // binding, the row order only a preference, so the pivot moves to row 2.
    const Dense g = fromRows(3, 3, {1e-4f, 1, 0, 1, 1, 1, 0, 1, 1});
    const Analysis passedOver = analyse(byColumns(g), cntl, given, 0, {1, 2, 3}, {1, 2, 3});
    ASSERT_EQ(passedOver.info[0], 0);
    EXPECT_EQ(passedOver.iq[0], 1);
    EXPECT_EQ(passedOver.ip[1], 1) << "column 1 takes row 2, not row 1 first in the given order";
    cntl[1] = 0.0f;
    EXPECT_EQ(analyse(byColumns(g), cntl, given, 0, {1, 2, 3}, {1, 2, 3}).ip[0], 1);
}

TEST_F(Sp50, EqualCostsGoToTheLargerRatio)
{
    // Every candidate costs 1; column 1, searched first, holds 0.5 in row 1 and its
    // largest, 1, in row 2; the other columns' candidates have ratio 1 and do not replace it.
    const Dense d = fromRows(3, 3, {0.5f, 1, 0, 1, 0, 1, 0, 1, 1});
    // Each row and each column has two entries, so the cost is (2 - 1) * (2 - 1) = 1 throughout
    // and only the ratio to the column's largest entry separates the candidates. With 6 of 9
    // places occupied, the default density of 0.5 would switch to full code at once.
    const Cntl cntl = withDensity(2.0f);
    const Analysis an = analyse(byColumns(d), cntl);
    EXPECT_EQ(an.iq[0], 1);
    EXPECT_EQ(an.ip[1], 1) << "row 2, ratio 1 against 0.5";
}

TEST_F(Sp50, FactorizeWithTheAnalysedSequenceReproducesItsPivots)
{
    const Dense d = randomSparse(50, 4, 21);
    const Columns c = byColumns(d);
    const Cntl cntl = withDensity(2.0f);
    const Analysis an = analyse(c, cntl);
    const Factors f = factorize(c, an, 0, cntl);
    ASSERT_EQ(f.info[0], 0);
    // Equality is expected because both routines see the same values and the same threshold, with
    // nearly all of the work in sparse code at this density.
    EXPECT_EQ(f.ip, an.ip) << "the factorize pivots where the analyse did";
    EXPECT_EQ(f.info[4], an.info[4]);
    EXPECT_LE(f.info[3], an.info[3]) << "the analyse's storage estimate suffices";
}

TEST_F(Sp50, FastRefactorizeRepeatsTheFactorsAndSolvesNewValues)
{
    const Dense d = randomSparse(45, 4, 5);
    Columns c = byColumns(d);
    const Analysis an = analyse(c);
    Factors f = factorize(c, an);
    ASSERT_EQ(f.info[0], 0);
    // Kept as the reference and as the starting point: jobs 2 and 3 each get their own copy of the
    // job 1 result, so neither builds on the other's output.
    const Factors first = f;
    FactorWork work(c.m, c.n);
    for (int32_t job : {2, 3}) {
        Factors again = first;
        factorizeInto(c, again, job, work);
        ASSERT_EQ(again.info[0], 0) << "job " << job;
        // Exact equality, not a tolerance: the same values in the same pivot order must repeat the
        // same arithmetic, whichever job does it.
        EXPECT_EQ(again.fact, first.fact) << "job " << job << " gives the same factors";
        EXPECT_EQ(again.irnf, first.irnf);
        EXPECT_EQ(again.ip, first.ip);
    }
    // New values in the same pattern.
    Dense changed = d;
    // Zeros stay zero and nonzeros get new values, so the pattern is kept unless an entry happens
    // to cancel, as one near -1/6 would: -0.25 + 0.25 = 0. The ASSERT on irn below guards against
    // that.
    for (float& v : changed.v) v = v * 1.5f + (v != 0.0f ? 0.25f : 0.0f);
    const Columns cc = byColumns(changed);
    ASSERT_EQ(cc.irn, c.irn);
    // f still holds the factors of the old values from job 1; job 2 takes over their pivots and
    // structure and computes the numbers anew.
    factorizeInto(cc, f, 2, work);
    ASSERT_EQ(f.info[0], 0);
    expectNear(solve(f, 45, 45, multiply(changed, oneToN(45), false), false), oneToN(45), 2e-4);
    EXPECT_TRUE(std::all_of(work.w.begin(), work.w.end(), [](float v) { return v == 0.0f; }));
}

TEST_F(Sp50, RefactorizeKeepsTheLeadingColumnsWhenAskedTo)
{
    // New values only in the columns that stand last in the pivot order: keeping the
    // factors of the others gives what recomputing everything gives.
    const Dense d = randomSparse(30, 4, 17);
    const Columns c = byColumns(d);
    const Cntl cntl = withDensity(2.0f);
    const Analysis an = analyse(c, cntl);
    const int32_t recomputed = 5;
    // The analysis must have pivoted at least 25 columns in sparse code; otherwise some of the
    // columns to be kept would lie in the full part.
    ASSERT_GE(an.np, 30 - recomputed) << "the kept columns are sparse ones";
    Dense changed = d;
    for (int32_t k = 30 - recomputed + 1; k <= 30; ++k) {
        // iq translates pivot positions 26 to 30 into column numbers. Doubling leaves zeros alone,
        // so the pattern does not change, and columns that come earlier in the order do not depend
        // on these.
        for (int32_t i = 1; i <= 30; ++i) changed.at(i, an.iq[k - 1]) *= 2.0f;
    }
    const Columns cc = byColumns(changed);
    FactorWork work(30, 30);
    for (int32_t job : {2, 3}) {
        Factors whole = factorize(c, an, 0, cntl);
        // Both copies start from the factors of the old values. whole then recomputes all columns,
        // kept just the last five, so the two agree only if the first 25 were rightly left alone.
        Factors kept = whole;
        factorizeInto(cc, whole, job, work, cntl);
        Icntl keep = kIcntl;
        // Zero, the default in this slot, means that no column is kept; 5 means the last five
        // positions are recomputed.
        keep[5] = recomputed;
        factorizeInto(cc, kept, job, work, cntl, keep);
        ASSERT_EQ(kept.info[0], 0) << "job " << job;
        EXPECT_EQ(kept.info[4], whole.info[4]);
        EXPECT_EQ(kept.ip, whole.ip);
        if (job == 2) {
            EXPECT_EQ(kept.fact, whole.fact);
        } else {
            // Job 3 stores the kept columns' L parts in the order the earlier pruning left.
            const std::vector<float> b = multiply(changed, oneToN(30), false);
            EXPECT_LT(relativeResidual(changed, solve(kept, 30, 30, b, false), b, false), 1e-4);
        }
    }
}

TEST_F(Sp50, FastRefactorizeStopsAtAPivotThatBecameZero)
{
    const Dense d = fromRows(3, 3, {2, 1, 0, 1, 3, 1, 0, 1, 4});
    const Cntl cntl = withDensity(2.0f);
    const Columns c = byColumns(d);
    const Analysis an = analyse(c, cntl);
    Factors f = factorize(c, an, 0, cntl);
    ASSERT_EQ(f.info[0], 0);
    ASSERT_GE(an.np, 1);
    // The first pivot column gets a zero where its pivot stood.
    Columns zeroed = c;
    const int32_t firstColumn = an.iq[0];
    // ip maps rows to positions, so the first pivot row is found by looking for position 1 and
    // turning the index into a 1-based row number.
    const int32_t pivotRow = static_cast<int32_t>(std::find(an.ip.begin(), an.ip.end(), 1) - an.ip.begin()) + 1;
    // The end of a column is the start of the next; column 3 has no successor, so ne + 1 closes
    // it.
    for (int32_t k = c.starts[firstColumn - 1]; k < (firstColumn < 3 ? c.starts[firstColumn] : c.ne + 1); ++k) {
        // The value is cleared in place and the entry stays in the pattern. Rebuilding with
        // byColumns would drop it and change the structure that job 2 takes over from job 1.
        if (c.irn[k - 1] == pivotRow) zeroed.a[k - 1] = 0.0f;
    }
    FactorWork work(3, 3);
    factorizeInto(zeroed, f, 2, work, cntl);
    EXPECT_EQ(f.info[0], -8) << "-(7 + j) for position j = 1";
    // The routine has to clear its work vector on this early return too, as the next call would
    // otherwise add to leftovers.
    EXPECT_TRUE(std::all_of(work.w.begin(), work.w.end(), [](float v) { return v == 0.0f; }));
}

// ---------------------------------------------------------------- singular and rank-deficient

TEST_F(Sp50, RankDeficientMatrixGivesCodeOneAndZeroForColumnsWithoutPivot)
{
    // Column 3 = column 1 + column 2 and an empty row 4 with an empty column 4.
    const Dense d = fromRows(4, 4, {1, 2, 3, 0,  //
                                    0, 1, 1, 0,  //
                                    2, 0, 2, 0,  //
                                    0, 0, 0, 0});
    const Columns c = byColumns(d);
    for (float density : {0.5f, 2.0f}) {
        SCOPED_TRACE("density " + std::to_string(density));
        Cntl cntl = kCntl;
        cntl[0] = density;
        // The zero tolerance lets the remainder of the dependent column count as zero even if
        // rounding leaves a little of it.
        cntl[3] = 1e-6f;
        const Analysis an = analyse(c, cntl);
        EXPECT_EQ(an.info[0], 1);
        // The analyse is asked merely to notice that the rank is below 4; the exact 2 is required
        // of the factorize.
        EXPECT_LT(an.info[4], 4);
        EXPECT_TRUE(isPermutation(an.ip));
        EXPECT_EQ(an.ip[3], 4) << "the empty row takes the last position";
        const Factors f = factorize(c, an, 0, cntl);
        EXPECT_EQ(f.info[0], 1);
        EXPECT_EQ(f.info[4], 2);
        EXPECT_TRUE(isPermutation(f.ip)) << "row positions stay a permutation";
        // A consistent right-hand side: the solve gives a solution of the system.
        const std::vector<float> b = multiply(d, {1, 1, 0, 0}, false);
        const std::vector<float> x = solve(f, 4, 4, b, false);
        // The system has many solutions: (1, 1, 0, 0) and (0, 0, 1, 0) both give (3, 1, 2, 0). The
        // check is therefore on A x and not on x itself.
        expectNear(multiply(d, x, false), b, 1e-5);
        EXPECT_EQ(x[3], 0.0f) << "the empty column has no pivot";
    }
}

TEST_F(Sp50, SparseZeroPivotLeavesRowPositionsAPermutation)
{
    // The sparse phase meets a column whose entries are all at most the zero tolerance;
    // the rows not pivoted outnumber the positions after NP.
    const Dense d = fromRows(4, 4, {1, 1e-9f, 0, 0,  //
                                    0, 1e-9f, 1, 0,  //
                                    0, 0, 2, 1,      //
                                    3, 0, 0, 1});
    Cntl cntl = withDensity(2.0f);
    // The tolerance 1e-6 lies above both entries of column 2, which are 1e-9, so the column is not
    // empty in the pattern yet yields no pivot. Columns 1, 3 and 4 are independent, hence the rank
    // of 3.
    cntl[3] = 1e-6f;
    const Columns c = byColumns(d);
    const Analysis an = analyse(c, cntl);
    EXPECT_EQ(an.info[0], 1);
    const Factors f = factorize(c, an, 0, cntl);
    EXPECT_EQ(f.info[0], 1);
    EXPECT_EQ(f.info[4], 3);
    EXPECT_TRUE(isPermutation(f.ip));
}

struct CodeCase {
    const char* name;
    int32_t m, n, ne, la;
    int32_t code;
};

TEST_F(Sp50, AnalyseRefusesBadArgumentsWithItsCodes)
{
    const Columns c = byColumns(fromRows(2, 2, {1, 2, 3, 4}));
    for (const CodeCase& k : {CodeCase{"no rows", 0, 2, 4, 10, -1}, CodeCase{"no columns", 2, 0, 4, 10, -1},
                              CodeCase{"no entries", 2, 2, 0, 10, -2}, CodeCase{"LA below NE", 2, 2, 4, 3, -3}}) {
        Columns bad = c;
        bad.m = k.m;
        bad.n = std::max(k.n, 0);
        bad.ne = k.ne;
        Analysis an;
        // Built from the valid matrix with room for its 4 entries and cut to k.la afterwards,
        // because the constructor copies the entries and would overrun a store of 3.
        AnalyseWork w(c, 10);
        w.a.resize(k.la);
        w.irn.resize(k.la);
        w.jcn.resize(k.la);
        // Called directly, since the analyse helper takes the dimensions from the matrix and
        // replaces a length of 0 by an ample one.
        sp50a(k.m, k.n, k.ne, k.la, w.a.data(), w.irn.data(), w.jcn.data(), w.out.iq.data(), kCntl.data(),
              kIcntl.data(), w.out.ip.data(), w.out.np, w.jfirst.data(), w.lenr.data(), w.lastr.data(),
              w.nextr.data(), w.iw.data(), w.ifirst.data(), w.lenc.data(), w.lastc.data(), w.nextc.data(),
              w.out.info.data(), w.out.rinfo);
        EXPECT_EQ(w.out.info[0], k.code) << k.name;
    }
    // A duplicated entry.
    Columns dup = c;
    // Column 1 now lists row 1 twice.
    dup.irn[1] = 1;
    EXPECT_EQ(analyse(dup).info[0], -4);
    // The given-sequence mode: a search limit other than 1, then a faulty sequence.
    const Columns diagonal = byColumns(fromRows(3, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3}));
    Cntl sparse = kCntl;
    sparse[0] = 2.0f;
    Icntl given = kIcntl;
    given[6] = 2;
    // The limit is still the default 3 here, which the given-sequence mode refuses before looking
    // at the sequence; the calls below set it to 1.
    EXPECT_EQ(analyse(diagonal, sparse, given, 0, {1, 2, 3}, {1, 2, 3}).info[0], -6);
    given[3] = 1;
    EXPECT_EQ(analyse(diagonal, sparse, given, 0, {1, 2, 3}, {1, 2, 3}).info[0], 0);
    EXPECT_EQ(analyse(diagonal, sparse, given, 0, {2, 2, 3}, {1, 2, 3}).info[0], -5) << "column pivoted twice";
    EXPECT_EQ(analyse(diagonal, sparse, given, 0, {4, 1, 2}, {1, 2, 3}).info[0], -5) << "column out of range";
}

TEST_F(Sp50, GivenSequenceModeFollowsTheColumnsAndPrefersTheGivenRows)
{
    const Dense d = fromRows(3, 3, {1, 1, 0, 1, 1, 1, 0, 1, 1});
    Icntl given = kIcntl;
    given[6] = 2;
    given[3] = 1;
    Cntl cntl = withDensity(2.0f);
    cntl[1] = 0.5f;
    // The row order {3, 2, 1} is its own inverse, so it means the same read as a list of rows or
    // as positions. Column 3 has ones in rows 2 and 3; both pass the threshold of 0.5, so the
    // preference decides for row 3.
    const Analysis an = analyse(byColumns(d), cntl, given, 0, {3, 1, 2}, {3, 2, 1});
    ASSERT_EQ(an.info[0], 0);
    EXPECT_EQ(an.iq[0], 3);
    EXPECT_EQ(an.ip[2], 1) << "column 3 takes row 3, first in the given order";
}

TEST_F(Sp50, DiagonalModeWithoutUsableDiagonalSwitchesToFull)
{
    const Dense d = fromRows(3, 3, {0, 1, 2, 1, 0, 1, 2, 1, 0});
    Icntl diagonal = kIcntl;
    diagonal[6] = 1;
    // 6 of the 9 places are occupied, so the default density would switch to full code anyway.
    // With the higher value the switch can only come from the empty diagonal.
    const Cntl cntl = withDensity(2.0f);
    const Columns c = byColumns(d);
    const Analysis an = analyse(c, cntl, diagonal);
    EXPECT_EQ(an.info[0], 2);
    EXPECT_EQ(an.np, 0);
    const Factors f = factorize(c, an, 0, cntl, diagonal);
    // The matrix itself is nonsingular, with determinant 4, so the full code, free to pivot off
    // the diagonal, finds all three pivots.
    EXPECT_EQ(f.info[0], 0);
    expectNear(solve(f, 3, 3, multiply(d, oneToN(3), false), false), oneToN(3), 1e-5);
}

TEST_F(Sp50, FactorizeRefusesBadArgumentsWithItsCodes)
{
    const Dense d = fromRows(3, 3, {2, 1, 0, 1, 3, 1, 0, 1, 4});
    const Columns c = byColumns(d);
    const Analysis an = analyse(c);
    Factors f = factorize(c, an);
    FactorWork work(3, 3);
    struct Bad {
        const char* name;
        int32_t job, np;
        int32_t code;
    };
    // Each case starts from valid factors and spoils a single argument, so the code that comes
    // back belongs to that argument.
    for (const Bad& b : {Bad{"job 4", 4, an.np, -5}, Bad{"job 0", 0, an.np, -5}, Bad{"NP above N", 1, 4, -7},
                         Bad{"NP below 0", 1, -1, -7}}) {
        Factors g = f;
        g.np = b.np;
        factorizeInto(c, g, b.job, work);
        EXPECT_EQ(g.info[0], b.code) << b.name;
    }
    Factors small = f;
    // The matrix has 7 entries, so the store gets 8 places where the least the routine accepts is
    // 9. It reports that minimum in INFO(4), before any elimination.
    small.fact.resize(c.ne + 1);
    small.irnf.resize(c.ne + 1);
    factorizeInto(c, small, 1, work);
    EXPECT_EQ(small.info[0], -3);
    EXPECT_EQ(small.info[3], c.ne + 2);
    // A job 1 that dropped entries forbids jobs 2 and 3 on its factors.
    const Columns sparse = byColumns(randomSparse(20, 3, 2));
    Cntl dropping = kCntl;
    dropping[0] = 2.0f;
    // The drop tolerance of 0.5 discards small entries, of which a matrix with values between -1
    // and 1 off the diagonal has plenty.
    dropping[2] = 0.5f;
    const Factors dropped = factorize(sparse, analyse(sparse, dropping), 0, dropping);
    // The number of dropped entries stands at the head of irnf and so travels with the factors,
    // where the later jobs find it although INFO has been overwritten.
    EXPECT_GT(dropped.irnf[0], 0);
    EXPECT_EQ(dropped.info[5], dropped.irnf[0]);
    FactorWork sparseWork(20, 20);
    for (int32_t job : {2, 3}) {
        Factors g = dropped;
        factorizeInto(sparse, g, job, sparseWork, dropping);
        EXPECT_EQ(g.info[0], -6) << "job " << job;
    }
}

TEST_F(Sp50, SolveRefusesAnEmptyMatrix)
{
    // Arrays of length 1 or more keep the pointers valid although the matrix has no rows. The
    // solve helper cannot be used here, since it expects the call to succeed.
    std::vector<float> fact(4), b(1), x(1), w(1);
    std::vector<int32_t> irnf(4), ptr(1), iq{0};
    Info info{};
    sp50c(0, 1, kIcntl.data(), iq.data(), 0, false, 4, fact.data(), irnf.data(), ptr.data(), ptr.data(), b.data(),
          x.data(), w.data(), info.data());
    EXPECT_EQ(info[0], -1);
}

// ---------------------------------------------------------------- storage

TEST_F(Sp50, CompressMovesListsDownInOrder)
{
    // Two lists with freed slots between them; list 3 is pivoted (start not positive).
    std::vector<int32_t> ind{0, 5, 6, 0, 0, 7, 0, 8, 9};
    std::vector<float> val{0, 1, 2, 0, 0, 3, 0, 4, 5};
    // Starts are 1-based: list 1 is 5, 6 from slot 2, and list 2 is 7, 8, 9 from slot 6 with a
    // freed slot, marked 0, in its middle.
    std::vector<int32_t> starts{2, 6, -1};
    int32_t lfree = 10;
    // lfree goes in as 10, one past the last slot in use. Five entries survive, so it comes back
    // as 6; list 1 moves from slot 2 to 1, list 2 from 6 to 3, and the start of list 3 is left at
    // -1.
    sp50d(9, val.data(), ind.data(), starts.data(), 3, lfree, true);
    EXPECT_EQ(lfree, 6);
    EXPECT_EQ(starts, (std::vector<int32_t>{1, 3, -1}));
    EXPECT_EQ(std::vector<int32_t>(ind.begin(), ind.begin() + 5), (std::vector<int32_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(std::vector<float>(val.begin(), val.begin() + 5), (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST_F(Sp50, ResumableAnalyseContinuesWhereItStoppedUnderEveryPolicy)
{
    // Where a row finds room depends on the length of the store, so the order may differ
    // from that of a large store; it must be a complete analysis all the same.
    const Dense d = randomSparse(80, 5, 9);
    const Columns c = byColumns(d);
    const Analysis reference = analyse(c);
    ASSERT_EQ(reference.info[0], 0);
    for (const char* policy : {"yes", "few", "no"}) {
        SCOPED_TRACE(policy);
        int stops = 0;
        // Five places beyond the entries are soon used up by fill-in, so the analysis has to stop
        // at least once, whatever the policy.
        const Analysis resumed = analyseResuming(c, c.ne + 5, policy, stops);
        EXPECT_GT(stops, 0) << "the small store ran short";
        ASSERT_EQ(resumed.info[0], 0);
        EXPECT_TRUE(isPermutation(resumed.iq));
        EXPECT_TRUE(isPermutation(resumed.ip));
        EXPECT_EQ(resumed.info[4], 80);
        if (std::string(policy) == "no") {
            // INFO(2) counts the shortages. Under this policy none is settled by compressing, so
            // each of them leads to a stop and the two counts agree.
            EXPECT_EQ(resumed.info[1], stops) << "each shortage counted, none compressed";
        }
        const Factors f = factorize(c, resumed);
        ASSERT_EQ(f.info[0], 0);
        // The pivots found across the stops must hold up in a factorize that knows nothing of the
        // interruptions.
        EXPECT_EQ(f.ip, resumed.ip);
        const std::vector<float> b = multiply(d, oneToN(80), false);
        EXPECT_LT(relativeResidual(d, solve(f, 80, 80, b, false), b, false), 1e-3);
    }
}

// Rows and columns far longer than the rest (a sparse matrix with dense rows and columns
// running through it): their entries are found through tables rather than by scans, and
// the steps that pivot on a long row run over many columns. In a large store and in one so
// short that the files are compressed and moved under the tables, the analysis must stay
// complete and its factors solve the system.
TEST_F(Sp50, LongRowsAndColumnsAreAnalysedInLargeAndShortStores)
{
    constexpr int32_t kOrder = 300;
    Dense d = randomSparse(kOrder, 3, 23);
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int32_t border : {7, 58, 151, 222, 299}) {
        // Odd positions only, so each border row and column gets about 150 entries where the
        // others have a handful. For the odd borders 7, 151 and 299 this also replaces the large
        // diagonal by a value between -1 and 1.
        for (int32_t k = 1; k <= kOrder; k += 2) {
            d.at(border, k) = value(gen);
            d.at(k, border) = value(gen);
        }
    }
    for (int32_t limit : {3, 0}) {
        SCOPED_TRACE("search limit " + std::to_string(limit));
        Icntl icntl = kIcntl;
        icntl[3] = limit;
        expectSolves(d, withDensity(1.0f), icntl);
    }
    const Columns c = byColumns(d);
    int stops = 0;
    // Room for 40 more entries is little beside the fill-in that the long rows cause, so the store
    // must be compressed or enlarged while they are being processed.
    const Analysis resumed = analyseResuming(c, c.ne + 40, "yes", stops);
    EXPECT_GT(stops, 0) << "the small store ran short";
    ASSERT_EQ(resumed.info[0], 0);
    EXPECT_TRUE(isPermutation(resumed.iq));
    EXPECT_TRUE(isPermutation(resumed.ip));
    const Factors f = factorize(c, resumed);
    ASSERT_EQ(f.info[0], 0);
    const std::vector<float> b = multiply(d, oneToN(kOrder), false);
    EXPECT_LT(relativeResidual(d, solve(f, kOrder, kOrder, b, false), b, false), 1e-3);
}

TEST_F(Sp50, PlainAnalyseReportsAShortStoreWithMinusThree)
{
    const Columns diagonal = byColumns(fromRows(3, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3}));
    // A diagonal matrix creates no new entries, so a store of 3 places for 3 entries is enough.
    EXPECT_EQ(analyse(diagonal, kCntl, kIcntl, diagonal.ne).info[0], 0) << "LA = NE is enough without fill-in";

    const Columns c = byColumns(randomSparse(80, 5, 9));
    // The same matrix and store length as in the resumable test: the plain routine ends with -3
    // where the other stops with 11 and can go on. INFO(3) tells how much to provide.
    const Analysis an = analyse(c, kCntl, kIcntl, c.ne + 5);
    EXPECT_EQ(an.info[0], -3);
    EXPECT_GT(an.info[2], c.ne + 5);
}

TEST_F(Sp50, ResumableFactorizeGivesTheFactorsOfALargeStore)
{
    const Dense d = randomSparse(60, 5, 13);
    const Columns c = byColumns(d);
    const Analysis an = analyse(c);
    const Factors reference = factorize(c, an);
    ASSERT_EQ(reference.info[0], 0);

    // Room for the entries, two more places and one column of m: enough to pass the argument check
    // and begin, too little to finish.
    Factors f = unfactorized(c, an, c.ne + 2 + c.m);
    FactorWork work(c.m, c.n);
    ResumableFactorize resumable;
    int stops = 0;
    for (;;) {
        resumable.call(c, f, work);
        ASSERT_FALSE(resumable.errmes.failed()) << resumable.errmes.str();
        if (f.info[0] != 11) break;
        ++stops;
        ASSERT_GT(resumable.hold[32], f.lfact()) << "the length needed to go on";
        // A few places more than requested: the routine must accept a longer store than it asked
        // for, not just the exact length.
        const int32_t grown = resumable.hold[32] + 7;
        // Both arrays grow together, because lfact() speaks for both. resize keeps the columns
        // factorized so far, which the next call builds on.
        f.fact.resize(grown);
        f.irnf.resize(grown);
    }
    EXPECT_GT(stops, 0);
    ASSERT_EQ(f.info[0], 0);
    EXPECT_EQ(f.ip, reference.ip);
    EXPECT_EQ(f.iptrl, reference.iptrl);
    EXPECT_EQ(f.iptru, reference.iptru);
    // The part in use ends after the L part of the last column plus the full block of irnf[1] rows
    // and n - np columns. Beyond it lie spare places, whose number differs between the two stores,
    // so the comparison stops there.
    const int32_t end = f.iptrl[c.n - 1] + f.irnf[1] * (c.n - f.np);
    EXPECT_TRUE(std::equal(f.fact.begin(), f.fact.begin() + end, reference.fact.begin()));
    expectNear(solve(f, 60, 60, multiply(d, oneToN(60), false), false), oneToN(60), 2e-4);

    // Called again after code 11 without a larger store: an internal fault.
    Factors g = unfactorized(c, an, c.ne + 2 + c.m);
    // A new object, since the hold arrays of the first one belong to a factorization that has
    // ended.
    ResumableFactorize again;
    again.call(c, g, work);
    ASSERT_EQ(g.info[0], 11);
    // The store has not grown since code 11, so there is nothing to continue with; the routine
    // reports this through errmes instead of asking again.
    again.call(c, g, work);
    EXPECT_TRUE(again.errmes.failed());
    EXPECT_EQ(again.errmes.trimmedStr(), "E-Expect LFACTExtra > 0");
}

TEST_F(Sp50, PlainFactorizeMeasuresTheStoreItWouldHaveNeeded)
{
    const Dense d = randomSparse(60, 5, 13);
    const Columns c = byColumns(d);
    const Analysis an = analyse(c);
    // With an ample store INFO(4) gives the length really used, which serves as the exact measure
    // for the two calls below.
    const int32_t needed = factorize(c, an).info[3];
    // Short by one: the call goes on with the L parts only and measures the whole need.
    const Factors shortOne = factorize(c, an, needed - 1);
    ASSERT_EQ(shortOne.info[0], -3);
    EXPECT_EQ(shortOne.info[3], needed);
    EXPECT_TRUE(isPermutation(shortOne.ip)) << "row positions completed";
    EXPECT_EQ(factorize(c, an, needed).info[0], 0) << "the measured length suffices";
    // Far too short even for the L parts: it stops, with the row positions completed.
    const Factors tiny = factorize(c, an, c.ne + 2 + c.m);
    EXPECT_EQ(tiny.info[0], -3);
    EXPECT_GT(tiny.info[3], c.ne + 2 + c.m);
    EXPECT_TRUE(isPermutation(tiny.ip));
}

}  // namespace

}  // namespace sp50_test
