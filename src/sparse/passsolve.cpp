// Solving a pass for each right-hand side: yqs1c walks the columns of cumcol (cumulative,
// then each subtotal), m4828i solves one with the SP48 or SP28 factors and refines it while
// the residuals fall, warning of an ill-conditioned matrix. Reads and writes sp28h (MAXIT,
// NOITER, ERRMAX, ISTART) of the sparse records it is given.
#include <cmath>
#include <string>

#include "foundation/arith.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "foundation/textlen.h"
#include "sparse/lufailures.h"
#include "sparse/passlu.h"
#include "sparse/sp28.h"
#include "sparse/sp48.h"

namespace {

void copy(int32_t n, VecView<float> from, VecView<float> to)
{
    for (int32_t i = 1; i <= n; ++i) to(i) = from(i);
}

float largestAbs(int32_t n, VecView<float> v)
{
    float m = 0.0f;
    for (int32_t i = 1; i <= n; ++i) m = std::max(m, std::fabs(v(i)));
    return m;
}

// One SP48 solve of rhs into x with the given JOB; a nonzero INFO(1) explained. JOB 2
// follows its solve with a backward-error measure of the solution that the pass never
// reads (its ERROR and work vectors are overwritten before they are read): allowed its one
// step (ICNTL(9) at least 1), that JOB is solved as JOB 1, and x then made what JOB 2
// leaves, the sum 0 + x of its step (which turns a -0 into +0).
void sp48Solve(SparseRecords& sparse, int32_t n, const PassFactors& f, int32_t job, VecView<float> rhs,
               VecView<float> x, const SolveWork& w, Status& errmes)
{
    const bool plain = job == 2 && f.icntl[8] >= 1;
    sp48c(n, n, f.transpose, plain ? 1 : job, f.la, f.values.data(), f.rows.data(), f.keep.data(), f.cntl, f.icntl,
          rhs.data(), x.data(), f.error, w.simrw.data(), w.iww.data(), f.info);
    if (f.info[0] != 0)
        return sgiflg(sparse.yqsin1, "yq", "sp48c", 0, f.info, "1", 0, " ", 0, " ", 0, 0, errmes);
    if (plain)
        for (int32_t i = 1; i <= n; ++i) x(i) = 0.0f + x(i);
}

// Factors of the transposed LHS ("-tr") solve the LHS system through their transpose.
void sp28Solve(SparseRecords& sparse, int32_t n, const PassFactors& f, VecView<float> x, const SolveWork& w)
{
    sp28c(sparse, n, f.values.data(), f.la, f.columns.data(), f.keep.data(), x.data(), w.simrw.data(),
          f.transpose ? 2 : 1);
}

// The ill-conditioning test of variable i before its update by d (M6.11).
bool illConditioned(float t, float d)
{
    const float at = std::fabs(t);
    if (at > 0.01f) {
        const float s = t + d;
        return s == 0.0f || (s > 0.0f) != (t > 0.0f) || std::fabs(s) < 0.8f * at || std::fabs(s) > 1.2f * at;
    }
    if (at > 0.00001f) return std::fabs(d) > 2.0f * at;
    return false;
}

ResidualWork residualWork(const SolveWork& w) { return {w.itrfdr, w.itrfar, w.simrw}; }

// The refinement loop M6: returns through the NBAD rule, the acceptance limit or an exact
// residual. warnings counts the ill-conditioning flags of the column.
// Read: n, f, description, s, XMAX, BMAX.
// Read and written: sparse, solution (b in, the accepted solution out), warnings (counts the
// flags).
// Written: errmes.
// Work space: w.
void refine(SparseRecords& sparse, int32_t n, const PassFactors& f, VecView<float> solution, const SolveWork& w, TextView description,
            const SolveSettings& s, float XMAX, float BMAX, int32_t& warnings, Status& errmes)
{
    const bool debug7 = s.debg(debugopt::kConditionEstimate) != 0, debug10 = s.debg(debugopt::kResidualStatistics) != 0,
               debug42 = s.debg(debugopt::kIllConditioningWarnings) != 0;
    int32_t NBAD = 0;
    double SUMRS0 = 0.0, MAXRS0 = 0.0;  // the residual sums of the iteration before
    for (int32_t k = 1; k <= sparse.sp28h.MAXIT + 1; ++k) {
        sgrsid(sparse.sgwens, s.rows, n, 0, description, f.kept, w.rhs, w.itrefy, w.itrefr, residualWork(w), 0, errmes);
        if (errmes.failed()) return;
        double SUMRES = 0.0, MAXRES = 0.0;
        for (int32_t i = 1; i <= n; ++i) {
            SUMRES += std::fabs(static_cast<double>(w.itrefr(i)));
            MAXRES = std::max(MAXRES, std::fabs(static_cast<double>(w.itrefr(i))));
        }
        if (k >= 2) {
            const bool mixed = (SUMRES < SUMRS0 && MAXRES == MAXRS0) || (SUMRES == SUMRS0 && MAXRES < MAXRS0);
            if (!mixed) NBAD += (SUMRES >= SUMRS0 ? 1 : 0) + (MAXRES >= MAXRS0 ? 1 : 0);
            if (debug10) {
                zktog("t", 0, "ITERATION number %i. NBAD = %i.", "SUMRES = %r, SUMRS0 = %r.", "\\x", " ", " ", " ", k,
                      NBAD, static_cast<float>(SUMRES), static_cast<float>(SUMRS0), errmes);
                if (!errmes.failed())
                    zktog("t", 0, "MAXRES = %r, MAXRS0 = %r.", "\\x", "\\x", " ", " ", " ", 0, 0,
                          static_cast<float>(MAXRES), static_cast<float>(MAXRS0), errmes);
            }
            if (MAXRES != 0.0 && XMAX != 0.0f && BMAX != 0.0f && debug7 && !errmes.failed()) {
                const float condition =
                    static_cast<float>((sparse.sp28h.ERRMAX / XMAX) / (MAXRES / static_cast<double>(BMAX)));
                zktog("t", 0, "(\"Condition\" estimate = %r.)", "\\x", "\\x", " ", " ", " ", 0, 0, condition, 0.0f,
                      errmes);
            }
            if (errmes.failed()) return;
            if (NBAD >= 2) return;
        }
        SUMRS0 = SUMRES;
        MAXRS0 = MAXRES;
        if (k >= 2) {
            ++sparse.sp28h.NOITER;
            copy(n, w.itrefy, solution);
            if (sparse.sp28h.NOITER == sparse.sp28h.MAXIT) return;
        }
        if (MAXRES == 0.0) return;
        if (f.sp48) {
            copy(n, w.itrefr, w.itrfar);
            sp48Solve(sparse, n, f, 2, w.itrfar, w.itrefr, w, errmes);
            if (errmes.failed()) return;
        } else {
            sp28Solve(sparse, n, f, w.itrefr, w);
        }
        float errmax = 0.0f;
        for (int32_t i = 1; i <= n; ++i) {
            const float t = w.itrefy(i), d = w.itrefr(i);
            if (s.checkEquations && debug42 && illConditioned(t, d)) {
                if (++warnings == 1) zkto1("\\n %t", description, 0, errmes);
                if (warnings <= 10 && !errmes.failed()) {
                    zktog("t", 0, " \\%\\%WARNING. Possible ill-conditioned LHS matrix.",
                          "\\n %s %i result is %r and correction is %r.", "\\x", "Endogenous variable", " ", " ", i, 0,
                          t, d, errmes);
                    int32_t one = 1;
                    zkwrn("in", one);
                    if (!errmes.failed()) errmes = "W-Possible ill-conditioned matrix";
                }
                if (errmes.failed()) return;
            }
            errmax = std::max(errmax, std::fabs(d));
            w.itrefy(i) = t + d;
        }
        sparse.sp28h.ERRMAX = errmax;
    }
}

}  // namespace

void m4828i(SparseRecords& sparse, int32_t n, const PassFactors& f, VecView<float> solution, const SolveWork& w, TextView description,
            const SolveSettings& s, Status& errmes)
{
    sparse.sp28h.NOITER = 0;
    sparse.sp28h.ERRMAX = 0.0f;
    int32_t warnings = 0;
    if (f.sp48) {
        sparse.sp28h.MAXIT = f.icntl[8];
        copy(n, w.rhs, w.itrfar);
        const int32_t job = s.refine && s.debg(debugopt::kRefinementJob4) != 0 ? 4 : 2;
        sp48Solve(sparse, n, f, job, w.itrfar, solution, w, errmes);
        if (failed("M4828I", errmes)) return;
        if (job == 4) return;
    } else if (sparse.sp28h.ISTART != 1 || !s.refine) {
        // Without refinement the first solve is the answer: it is always made.
        copy(n, w.rhs, solution);
        sp28Solve(sparse, n, f, solution, w);
    }
    if (sparse.sp28h.MAXIT == 0 || !s.refine) return;
    copy(n, solution, w.itrefy);
    const float XMAX = largestAbs(n, w.itrefy), BMAX = largestAbs(n, w.rhs);
    refine(sparse, n, f, solution, w, description, s, XMAX, BMAX, warnings, errmes);
    if (failed("M4828I", errmes)) return;
    if (warnings > 10)
        zkto2(" (\\%\\% Another %i possible ill-condition warnings\\n%s", "  for this RHS have been suppressed.)", " ",
              " ", warnings - 10, 0, errmes);
    if (errmes.failed()) peret("M4828I");
}

namespace {

std::string columnDescription(int32_t c, Status& errmes)
{
    if (c == 1) return "Cumulative solution";
    FText<12> digits;
    int32_t length = 0;
    zkpitc(c - 1, digits, length, errmes);
    return "Subtotal number " + digits.view().sub(1, length).str();
}

void cpuLine(bool on, TextView text, float seconds, Status& errmes)
{
    if (on && !errmes.failed()) zktog("t", 0, text, "\\x", "\\x", " ", " ", " ", 0, 0, seconds, 0.0f, errmes);
}

}  // namespace

void yqs1c(SparseRecords& sparse, int32_t n, ArrayView<float, 2> cumcol, int32_t NSUBTO, const PassFactors& f, bool scaled,
           VecView<float> rscal, VecView<float> cscal, const SolveWork& w, const SolveSettings& s, Status& errmes)
{
    float T0 = 0.0f, T1 = 0.0f;
    zkcpu(T0, errmes);
    const float start = T0;
    for (int32_t c = 1; c <= NSUBTO + 1 && !errmes.failed(); ++c) {
        const std::string description = columnDescription(c, errmes);
        const VecView<float> column = vecView(&cumcol(1, c), n);
        if (!errmes.failed()) zkaprw("before calculating " + description, " ", errmes);
        if (errmes.failed()) break;
        for (int32_t i = 1; i <= n; ++i) column(i) = -column(i);
        copy(n, column, w.rhs);
        if (f.sp48) copy(n, column, w.itrefy);
        m4828i(sparse, n, f, column, w, description, s, errmes);
        if (errmes.failed()) break;
        // A code m4828i already explained is not explained again: the count grows once.
        zkcpu(T1, errmes);
        cpuLine(s.cpu && NSUBTO == 0, " [CPU time for SP48C/SP28I is %r seconds.]", T1 - T0, errmes);
        if (s.checkEquations && !errmes.failed()) {
            if (NSUBTO == 0) zkcpu(T0, errmes);
            sgrsid(sparse.sgwens, s.rows, n, 1, description, f.kept, w.rhs, column, w.itrefr, residualWork(w),
                   s.debg(debugopt::kResidualStatistics), errmes);
            if (!errmes.failed()) zkcpu(T1, errmes);
            cpuLine(s.cpu && NSUBTO == 0, " [CPU time for solution accuracy check is %r seconds.]", T1 - T0, errmes);
        }
        if (errmes.failed()) break;
        if (scaled) {
            for (int32_t i = 1; i <= n; ++i) column(i) *= cscal(i);
            if (s.checkEquations && s.debg(debugopt::kResidualStatistics) != 0)
                sgrsos(sparse.sgwens, s.rows, n, description, f.kept, w.rhs, column, w.itrefr, residualWork(w),
                       s.debg(debugopt::kResidualStatistics), rscal, cscal, errmes);
        }
        if (!errmes.failed()) zkaprw("while calculating " + description, " ", errmes);
    }
    if (failed("YQS1C", errmes)) return;
    zkcpu(T1, errmes);
    cpuLine(s.cpu && NSUBTO >= 1, " [CPU time for solving all RH sides is %r seconds.]", T1 - start, errmes);
    if (errmes.failed()) peret("YQS1C");
}
