// SP48 solve (sp48c): solves A x = b or A' x = b with the factors that the SP48 factorize
// left in A, IRN and KEEP, and on request refines the solution and estimates its error by
// the componentwise backward-error method with Hager's norm estimator. Also the block
// solve over the block triangular form (sp48d) and the norm estimator (sc41a). Reads and
// writes no shared record; A, IRN and KEEP are only read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/messages.h"
#include "core/status.h"
#include "sparse/blas.h"
#include "sparse/sp48.h"
#include "sparse/sp48_internal.h"
#include "sparse/sp50.h"

namespace {

// Non-transposed block back-substitution, last block first.
template <class SolveFull>
void solveBlocksBackward(const Ix1<const int32_t>& iptrd, const Ix1<const int32_t>& iptro, int32_t n, int32_t nb,
                         const Ix1<const int32_t>& block, const Ix1<const float>& a, const Ix1<const int32_t>& irn,
                         const Ix1<float>& rhs, const Ix1<float>& x, const SolveFull& solveFull)
{
    int32_t kEnd = n + 1;
    for (int32_t jb = nb; jb >= 1; --jb) {
        const int32_t nc = block[3 * jb - 2];
        const int32_t j1 = kEnd - nc, j2 = kEnd - 1;
        kEnd = j1;
        if (block[3 * jb - 1] < 0) {
            for (int32_t j = j2; j >= j1; --j) {
                const int32_t d = iptrd[j];
                const int32_t end = iptrd[j + 1];
                const float xj = rhs[j] / a[d];
                x[j] = xj;
#pragma GCC unroll 4
                for (int32_t k = d + 1; k < end; ++k) rhs[irn[k]] -= a[k] * xj;
            }
        } else {
            solveFull(jb, j1, nc, rhs.at(j1), x.at(j1));
        }
        if (jb == 1) continue;
        // x and rhs are apart, so that x[j] is read once for its column's entries.
        for (int32_t j = j1; j <= j2; ++j) {
            const int32_t end = iptro[j + 1];
            const float xj = x[j];
#pragma GCC unroll 4
            for (int32_t k = iptro[j]; k < end; ++k) rhs[irn[k]] -= a[k] * xj;
        }
    }
}

// Transposed block forward substitution, first block first.
template <class SolveFull>
void solveBlocksForward(const Ix1<const int32_t>& iptrd, const Ix1<const int32_t>& iptro, int32_t nb,
                        const Ix1<const int32_t>& block, const Ix1<const float>& a, const Ix1<const int32_t>& irn,
                        const Ix1<float>& rhs, const Ix1<float>& x, const SolveFull& solveFull)
{
    int32_t j1 = 1;
    for (int32_t jb = 1; jb <= nb; ++jb) {
        const int32_t nc = block[3 * jb - 2];
        const int32_t j2 = j1 + nc - 1;
        if (jb > 1)
            for (int32_t j = j1; j <= j2; ++j)
                for (int32_t k = iptro[j]; k < iptro[j + 1]; ++k) rhs[j] -= a[k] * x[irn[k]];
        if (block[3 * jb - 1] < 0) {
            for (int32_t j = j1; j <= j2; ++j) {
                const int32_t d = iptrd[j];
                float sum = rhs[j];
                for (int32_t k = d + 1; k < iptrd[j + 1]; ++k) sum -= a[k] * x[irn[k]];
                x[j] = sum / a[d];
            }
        } else {
            solveFull(jb, j1, nc, rhs.at(j1), x.at(j1));
        }
        j1 = j2 + 1;
    }
}

}  // namespace

void sp48d(int32_t n, int32_t ne, int32_t lfact, const float* fact, const int32_t* irnf, const float* a,
           const int32_t* irn, const int32_t* iptrd, const int32_t* iptro, int32_t nb, const int32_t* iblock,
           const int32_t* iptrl, const int32_t* iptru, float* rhs, float* x, bool trans, const int32_t* icntl5,
           float* w)
{
    (void)ne;  // the kept entries are reached through iptrd and iptro
    Vec<int32_t> iqb = sp48AllocateIqb(n);
    const Ix1<const int32_t> block = ix1(iblock);
    // A nontriangular block: the SP50 solve with its factors, block 1's at the start of
    // the factor area and every other one's where the block table says.
    auto solveFull = [&](int32_t jb, int32_t j1, int32_t nc, float* b, float* xb) {
        const int32_t start = jb == 1 ? 1 : block[3 * jb];
        int32_t info50[kSp50InfoSize] = {};
        sp50c(nc, nc, icntl5, iqb.data(), block[3 * jb - 1], trans, lfact + 1 - start, fact + (start - 1),
              irnf + (start - 1), iptrl + (j1 - 1), iptru + (j1 - 1), b, xb, w, info50);
    };
    if (trans)
        solveBlocksForward(ix1(iptrd), ix1(iptro), nb, block, ix1(a), ix1(irn), ix1(rhs), ix1(x), solveFull);
    else
        solveBlocksBackward(ix1(iptrd), ix1(iptro), n, nb, block, ix1(a), ix1(irn), ix1(rhs), ix1(x), solveFull);
}

namespace {

int32_t signOf(float v) { return v >= 0.0f ? 1 : -1; }

// x = the j-th unit vector; the caller is asked for B x.
void askForUnitProduct(Sc41aState& st, int32_t n, int32_t& kase, const Ix1<float>& x)
{
    for (int32_t i = 1; i <= n; ++i) x[i] = 0.0f;
    x[st.j] = 1.0f;
    kase = 1;
    st.stage = 3;
}

// The alternating test vector that guards against the estimate missing large columns.
void askForAlternatingProduct(Sc41aState& st, int32_t n, int32_t& kase, const Ix1<float>& x)
{
    float sign = 1.0f;
    for (int32_t i = 1; i <= n; ++i) {
        x[i] = sign * (1.0f + static_cast<float>(i - 1) / static_cast<float>(n - 1));
        sign = -sign;
    }
    kase = 1;
    st.stage = 5;
}

}  // namespace

void sc41a(Sc41aState& st, int32_t n, int32_t& kase, float* xp, float& est, float* wp, int32_t* iwp)
{
    const Ix1<float> x = ix1(xp), w = ix1(wp);
    const Ix1<int32_t> iw = ix1(iwp);
    if (n < 1) {
        kase = -1;
        return;
    }
    if (kase == 0) {
        for (int32_t i = 1; i <= n; ++i) x[i] = 1.0f / static_cast<float>(n);
        kase = 1;
        st.stage = 1;
        return;
    }
    switch (st.stage) {
    case 1:  // x holds B x for the uniform vector
        if (n == 1) {
            w[1] = x[1];
            est = std::fabs(w[1]);
            kase = 0;
            return;
        }
        for (int32_t i = 1; i <= n; ++i) {
            iw[i] = signOf(x[i]);
            x[i] = static_cast<float>(iw[i]);
        }
        kase = 2;
        st.stage = 2;
        return;
    case 2:  // x holds B' x
        st.j = blas::isamax(n, xp);
        st.iter = 2;
        return askForUnitProduct(st, n, kase, x);
    case 3: {  // x holds B e_j
        est = 0.0f;
        for (int32_t i = 1; i <= n; ++i) {
            w[i] = x[i];
            est += std::fabs(w[i]);
        }
        bool repeated = true;
        for (int32_t i = 1; i <= n && repeated; ++i) repeated = signOf(x[i]) == iw[i];
        if (repeated) return askForAlternatingProduct(st, n, kase, x);
        for (int32_t i = 1; i <= n; ++i) {
            iw[i] = signOf(x[i]);
            x[i] = static_cast<float>(iw[i]);
        }
        kase = 2;
        st.stage = 4;
        return;
    }
    case 4: {  // x holds B' times the sign vector
        const int32_t jlast = st.j;
        st.j = blas::isamax(n, xp);
        if (std::fabs(x[jlast]) != std::fabs(x[st.j]) && st.iter < 5) {
            ++st.iter;
            return askForUnitProduct(st, n, kase, x);
        }
        return askForAlternatingProduct(st, n, kase, x);
    }
    default: {  // x holds B times the alternating vector
        float sum = 0.0f;
        for (int32_t i = 1; i <= n; ++i) sum += std::fabs(x[i]);
        const float temp = 2.0f * sum / static_cast<float>(3 * n);
        if (temp > est) {
            for (int32_t i = 1; i <= n; ++i) w[i] = x[i];
            est = temp;
        }
        kase = 0;
        return;
    }
    }
}

namespace {

// One sp48c call: the factors, the controls and the work of the solves.
struct Solve {
    int32_t m, n;
    bool trans;
    int32_t la;
    const float* a;
    const int32_t* irn;
    Ix1<const int32_t> keep;
    const int32_t* icntl;
    Sp48KeepOffsets k;
    int32_t ne, nb;
    int32_t l1, l2;  // lengths of b and x
    int32_t icntl5[kSp50IcntlSize] = {};
    Vec<int32_t> iqb;
    Vec<float> work;  // the SP50 solve's work, apart from W whose sections are all in use

    // Solves the permuted system (transposed when `transposed`) with right-hand side b
    // (which may be overwritten) into x.
    void solve(bool transposed, float* b, float* x)
    {
        if (nb == 1 && keep[k.mblock + 3] >= 0) {
            int32_t info50[kSp50InfoSize] = {};
            sp50c(m, n, icntl5, iqb.data(), keep[k.mblock + 3], transposed, la - ne, a + ne, irn + ne,
                  keep.at(k.iptrl + 1), keep.at(k.iptru + 1), b, x, work.data(), info50);
        } else {
            sp48d(n, ne, la - ne, a + ne, irn + ne, a, irn, keep.at(k.iptrd + 1), keep.at(k.iptro + 1), nb,
                  keep.at(k.nblock + 3), keep.at(k.iptrl + 1), keep.at(k.iptru + 1), b, x, transposed, icntl5,
                  work.data());
        }
    }
};

void printError(const Solve& s, const std::string& line) { sp48Print(s.icntl[0], s.icntl[2], 1, line); }

// The residual r = b - A x into W1, |A| |x| into W2 and the row sums of |A|
// into W3, over the kept entries of the permuted matrix.
void computeResidual(const Solve& s, const Ix1<const float>& b, const Ix1<const float>& x, const Ix1<float>& r,
                     const Ix1<float>& absAx, const Ix1<float>& rowSums)
{
    for (int32_t i = 1; i <= s.l1; ++i) {
        r[i] = b[i];
        absAx[i] = 0.0f;
        rowSums[i] = 0.0f;
    }
    const Ix1<const float> a = ix1(s.a);
    const Ix1<const int32_t> irn = ix1(s.irn);
    // The diagonal-block entries and the off-diagonal entries are contiguous, column by column.
    for (int32_t j = 1; j <= s.n; ++j) {
        for (int32_t part = 0; part < 2; ++part) {
            const int32_t base = part == 0 ? s.k.iptrd : s.k.iptro;
            for (int32_t q = s.keep[base + j]; q < s.keep[base + j + 1]; ++q) {
                const int32_t i = irn[q];
                const int32_t eq = s.trans ? j : i, var = s.trans ? i : j;
                const float ax = a[q] * x[var];
                r[eq] -= ax;
                absAx[eq] += std::fabs(ax);
                rowSums[eq] += std::fabs(a[q]);
            }
        }
    }
}

struct BackwardErrors {
    float omega1 = 0.0f, omega2 = 0.0f, xnorm = 0.0f;
};

// The two componentwise backward errors, with the class of every equation in
// IW: 1 where the denominator |b| + |A||x| is safely above rounding level, else 2.
BackwardErrors backwardErrors(const Solve& s, const Ix1<const float>& b, const Ix1<const float>& x,
                              const Ix1<const float>& r, const Ix1<const float>& absAx, const Ix1<const float>& rowSums,
                              const Ix1<int32_t>& cls)
{
    BackwardErrors e;
    for (int32_t j = 1; j <= s.l2; ++j) e.xnorm = std::max(e.xnorm, std::fabs(x[j]));
    const float eps = 1000.0f * fd05a(1);
    for (int32_t i = 1; i <= s.l1; ++i) {
        const float tau = (std::fabs(b[i]) + e.xnorm * rowSums[i]) * static_cast<float>(s.l2) * eps;
        const float d1 = std::fabs(b[i]) + absAx[i];
        if (d1 > tau) {
            e.omega1 = std::max(e.omega1, std::fabs(r[i]) / d1);
            cls[i] = 1;
        } else {
            cls[i] = 2;
            if (tau > 0.0f) e.omega2 = std::max(e.omega2, std::fabs(r[i]) / (absAx[i] + e.xnorm * rowSums[i]));
        }
    }
    return e;
}

// The bound on the relative error of x, from estimates of the 1-norms of
// diag(Wc) A'^(-1) for the weights of the two classes. Returns false when an estimate
// did not finish within 40 calls of sc41a.
bool estimateError(Solve& s, const BackwardErrors& e, float* rhs, int32_t* iw, float* w, float& bound)
{
    const int32_t n = s.n;
    const Ix1<float> w1 = ix1(w), w2 = ix1(w + n), w3 = ix1(w + 2 * n), w4 = ix1(w + 3 * n);
    const Ix1<float> b = ix1(rhs);
    bool members[2] = {false, false};
    for (int32_t i = 1; i <= n; ++i) {
        if (iw[i - 1] == 1) {
            w1[i] = std::fabs(b[i]) + w2[i];
            w2[i] = 0.0f;
            members[0] = true;
        } else {
            w2[i] = w2[i] + e.xnorm * w3[i];
            w1[i] = 0.0f;
            members[1] = true;
        }
    }
    const float omega[2] = {e.omega1, e.omega2};
    for (int c = 0; c < 2; ++c) {
        if (!members[c]) continue;
        const Ix1<float> weight = c == 0 ? w1 : w2;
        int32_t kase = 0;
        float est = 0.0f;
        bool finished = false;
        Sc41aState state;
        for (int32_t call = 1; call <= 40 && !finished; ++call) {
            sc41a(state, n, kase, w4.at(1), est, rhs, iw);
            if (kase == 1) {
                s.solve(!s.trans, w4.at(1), w3.at(1));
                for (int32_t i = 1; i <= n; ++i) w4[i] = w3[i] * weight[i];
            } else if (kase == 2) {
                for (int32_t i = 1; i <= n; ++i) w3[i] = w4[i] * weight[i];
                s.solve(s.trans, w3.at(1), w4.at(1));
            } else {
                finished = true;
            }
        }
        if (!finished) return false;
        if (e.xnorm > 0.0f) bound += est / e.xnorm * omega[c];
    }
    return true;
}

}  // namespace

void sp48c(int32_t m, int32_t n, bool trans, int32_t job, int32_t la, const float* a, const int32_t* irn,
           const int32_t* keep, const float* cntl, const int32_t* icntl, float* rhs, float* x, float* error, float* w,
           int32_t* iw, int32_t* info)
{
    Solve s{m, n, trans, la, a, irn, ix1(keep), icntl, Sp48KeepOffsets(m, n), 0, 0, trans ? n : m, trans ? m : n,
            {}, {}, {}};
    s.iqb = sp48AllocateIqb(n);
    if (m < 1 || n < 1) {
        info[0] = -1;
        printError(s, " Error return from SP48C/CD because M =" + sp48Num(m) + " and N =" + sp48Num(n));
        return;
    }
    if (job < 1 || job > 4) {
        info[0] = -6;
        printError(s, " Error return from SP48C/CD because JOB = " + sp48Num(job));
        return;
    }
    if (s.work.allocate({std::max(m, n)}) != 0) sp48StopWithoutIqb();
    info[0] = 0;
    error[2] = 0.0f;
    s.nb = s.keep[s.k.kblock + 3];
    s.ne = s.keep[s.k.iptro + n + 1] - 1;
    s.icntl5[4] = icntl[4];

    const int32_t l1 = s.l1, l2 = s.l2;
    const Ix1<float> w1 = ix1(w), w2 = ix1(w + l1), w3 = ix1(w + 2 * l1), w4 = ix1(w + 3 * l1);
    const Ix1<float> b = ix1(rhs), xv = ix1(x);
    // The right-hand side in the order of the permuted matrix.
    if (!trans)
        for (int32_t i = 1; i <= m; ++i) w1[s.keep[i]] = b[i];
    else
        for (int32_t j = 1; j <= n; ++j) w1[j] = b[s.keep[m + j]];

    BackwardErrors e;
    int32_t step = 0;
    if (job == 1) {
        s.solve(trans, w1.at(1), x);
    } else {
        for (int32_t j = 1; j <= l2; ++j) xv[j] = 0.0f;
        for (int32_t i = 1; i <= l1; ++i) b[i] = w1[i];
        BackwardErrors previous;
        float oldOmega = 0.0f;
        bool converged = false;
        const int32_t maxSteps = icntl[8];
        for (step = 1; step <= maxSteps; ++step) {
            s.solve(trans, w1.at(1), w2.at(1));
            for (int32_t j = 1; j <= l2; ++j) xv[j] += w2[j];
            computeResidual(s, b, xv, w1, w2, w3);
            e = backwardErrors(s, b, xv, w1, w2, w3, ix1(iw));
            if (job == 2) {
                converged = true;
                break;
            }
            const float om = e.omega1 + e.omega2;
            if (om + 1.0f <= 1.0f) {
                converged = true;
                break;
            }
            if (step > 1 && om > oldOmega * cntl[4]) {
                if (om > oldOmega) {  // the step made it worse: back to the previous iterate
                    for (int32_t j = 1; j <= l2; ++j) xv[j] = w4[j];
                    e.omega1 = previous.omega1;
                    e.omega2 = previous.omega2;
                }
                converged = true;
                break;
            }
            for (int32_t j = 1; j <= l2; ++j) w4[j] = xv[j];
            previous = e;
            oldOmega = om;
        }
        if (!converged) {
            step = std::max(maxSteps, 0);
            info[0] = -8;
            printError(s, " Error return from SP48C/CD because of nonconvergence of iterative refinement");
            printError(s, " Error INFO(1) = " + sp48Num(info[0]) + "  with ICNTL(9) = " + sp48Num(maxSteps));
        } else if (job == 4 && m == n) {
            float bound = 0.0f;
            if (estimateError(s, e, rhs, iw, w, bound)) {
                error[2] = bound;
            } else {
                info[0] = -9;
                printError(s, " Error return from SP48C/CD because of error in SC41A");
                printError(s, " ERROR(3) not calculated");
            }
        }
    }

    // Back to the original order of the unknowns.
    for (int32_t j = 1; j <= l2; ++j) w[j - 1] = xv[j];
    if (!trans)
        for (int32_t j = 1; j <= n; ++j) xv[s.keep[m + j]] = w[j - 1];
    else
        for (int32_t i = 1; i <= m; ++i) xv[i] = w[s.keep[i] - 1];
    if (job >= 3) {
        Status ignored;
        zkto1(" [Number of iterations in SP48C was %i.]", "", step, ignored);
    }
    if (job >= 2) {
        error[0] = e.omega1;
        error[1] = e.omega2;
    }
}
