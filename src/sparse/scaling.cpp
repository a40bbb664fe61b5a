// Least-squares scaling (sc29a, sc19ax): row and column logarithms minimising the sum over
// the nonzero entries of (ln|a(i,j)| + r(i) + c(j)) squared, found by a conjugate-gradient
// iteration on the normal equations. sc19ax writes its result code into the shared record
// sc19b; sc29a touches no shared record.
#include "sparse/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/errtrace.h"
#include "core/farray.h"
#include "foundation/fault.h"
#include "foundation/messages.h"

namespace {

// The iteration's scalars (sums of squares, ratios and their products, the threshold)
// are kept in extended precision; every array element is stored in single precision.
using Extended = long double;

constexpr float kConvergenceFactor = 0.1f;
constexpr int kIterationLimit = 100;

struct Entries {
    int32_t m, n, ne;
    VecView<const float> a;
    VecView<const int32_t> irn, icn;
    Entries(int32_t m, int32_t n, int32_t ne, const float* a, const int32_t* irn, const int32_t* icn)
        : m(m), n(n), ne(ne), a(vecView(a, ne)), irn(vecView(irn, ne)), icn(vecView(icn, ne)) {}
    bool inRange(int32_t k) const { return irn(k) >= 1 && irn(k) <= m && icn(k) >= 1 && icn(k) <= n; }
    bool valid(int32_t k) const { return a(k) != 0.0f && inRange(k); }
};

// The five consecutive parts of the work array.
struct ScalingWork {
    VecView<float> rowCount, colCount, colPower, colStep, rowMean;
    ScalingWork(int32_t m, int32_t n, float* w)
        : rowCount(vecView(w, m)), colCount(vecView(w + m, n)), colPower(vecView(w + m + n, n)),
          colStep(vecView(w + m + 2 * int64_t{n}, n)), rowMean(vecView(w + m + 3 * int64_t{n}, m)) {}
};

void clearScaling(const Entries& e, VecView<float> r, VecView<float> c, const ScalingWork& w)
{
    for (int32_t i = 1; i <= e.m; ++i) r(i) = w.rowCount(i) = 0.0f;
    for (int32_t j = 1; j <= e.n; ++j) c(j) = w.colCount(j) = w.colPower(j) = w.colStep(j) = 0.0f;
}

// Counts the nonzero entries of each row and column and sums their logarithms into r and
// the column powers. A nonzero entry out of range is handed to `outOfRange`, which returns
// false to stop the sweep.
template <class OutOfRange>
bool countingSweep(const Entries& e, VecView<float> r, const ScalingWork& w, OutOfRange outOfRange)
{
    for (int32_t k = 1; k <= e.ne; ++k) {
        if (e.a(k) == 0.0f) continue;
        if (!e.inRange(k)) {
            if (!outOfRange(k)) return false;
            continue;
        }
        const float u = static_cast<float>(std::log(std::fabs(static_cast<double>(e.a(k)))));
        const int32_t i = e.irn(k), j = e.icn(k);
        w.rowCount(i) += 1.0f;
        w.colCount(j) += 1.0f;
        r(i) += u;
        w.colPower(j) += u;
    }
    return true;
}

// target(ti(k)) += source(si(k)) over the valid entries k: the sweeps that carry row
// values into columns or column values into rows.
void addAlongEntries(const Entries& e, VecView<float> target, const VecView<const int32_t>& ti, VecView<float> source,
                     const VecView<const int32_t>& si)
{
    for (int32_t k = 1; k <= e.ne; ++k)
        if (e.valid(k)) target(ti(k)) += source(si(k));
}

// One half-step of the conjugate-gradient iteration on one side: x = -x / (q count) and
// returns the new sum of squares.
Extended halfStep(VecView<float> x, VecView<float> count, int32_t len, Extended q)
{
    Extended s = 0;
    for (int32_t i = 1; i <= len; ++i) {
        const Extended v = -x(i) / q;
        x(i) = static_cast<float>(v / count(i));
        s += v * x(i);
    }
    return s;
}

void scale(VecView<float> x, VecView<float> count, int32_t len, Extended factor)
{
    for (int32_t i = 1; i <= len; ++i) x(i) = static_cast<float>(x(i) * factor * count(i));
}

// The iteration after the counting sweep: averages, initial residual, at most
// kIterationLimit double steps, and the conversion of the results into logarithms.
void iterateScaling(const Entries& e, VecView<float> r, VecView<float> c, const ScalingWork& w)
{
    for (int32_t i = 1; i <= e.m; ++i) {
        if (w.rowCount(i) == 0.0f) w.rowCount(i) = 1.0f;
        r(i) /= w.rowCount(i);
        w.rowMean(i) = r(i);
    }
    for (int32_t j = 1; j <= e.n; ++j) {
        if (w.colCount(j) == 0.0f) w.colCount(j) = 1.0f;
        w.colPower(j) /= w.colCount(j);
    }
    const Extended sm = Extended(kConvergenceFactor) * e.ne;
    for (int32_t k = 1; k <= e.ne; ++k)
        if (e.valid(k)) r(e.irn(k)) -= w.colPower(e.icn(k)) / w.rowCount(e.irn(k));

    Extended ee = 0, q = 1, s = 0;
    for (int32_t i = 1; i <= e.m; ++i) s += w.rowCount(i) * Extended(r(i)) * r(i);
    bool rowsHoldCounts = false;  // the last row step already multiplied r by the counts
    for (int iteration = 1; s > sm && iteration <= kIterationLimit; ++iteration) {
        addAlongEntries(e, c, e.icn, r, e.irn);
        Extended s1 = s;
        s = halfStep(c, w.colCount, e.n, q);
        Extended e1 = ee;
        ee = q * s / s1;
        q = 1 - ee;
        if (s <= sm) ee = 0;
        scale(r, w.rowCount, e.m, ee);
        if (s <= sm) {
            rowsHoldCounts = true;
            break;
        }
        const Extended em = ee * e1;
        addAlongEntries(e, r, e.irn, c, e.icn);
        s1 = s;
        s = halfStep(r, w.rowCount, e.m, q);
        e1 = ee;
        ee = q * s / s1;
        const Extended q1 = q;
        q = 1 - ee;
        if (s <= sm) q = 1;
        const Extended qm = q * q1;
        for (int32_t j = 1; j <= e.n; ++j) {
            w.colStep(j) = static_cast<float>((em * w.colStep(j) + c(j)) / qm);
            w.colPower(j) += w.colStep(j);
        }
        if (s <= sm) break;
        scale(c, w.colCount, e.n, ee);
    }

    if (!rowsHoldCounts)
        for (int32_t i = 1; i <= e.m; ++i) r(i) *= w.rowCount(i);
    addAlongEntries(e, r, e.irn, w.colPower, e.icn);
    for (int32_t i = 1; i <= e.m; ++i) r(i) = r(i) / w.rowCount(i) - w.rowMean(i);
    for (int32_t j = 1; j <= e.n; ++j) c(j) = -w.colPower(j);
}

// A number right-aligned in five columns, or five asterisks when it does not fit.
std::string field5(int32_t value)
{
    if (value < -9999 || value > 99999) return "*****";
    char text[8];
    std::snprintf(text, sizeof text, "%5d", static_cast<int>(value));
    return text;
}

// Lists one entry whose row or column lies outside the matrix.
bool listOutOfRange(int32_t k, int32_t row, int32_t col, Status& errmes)
{
    const std::string line = " SC19 ERROR. ELEMENT" + field5(k) + " IS IN ROW" + field5(row) + " AND COL" + field5(col);
    zkto1("%t", line, 0, errmes);
    return !errmes.failed();
}

}  // namespace

void sc29a(int32_t m, int32_t n, int32_t ne, const float* a, const int32_t* irn, const int32_t* icn, float* r,
           float* c, float* w, int32_t lp, int32_t& ifail)
{
    ifail = (m < 1 || n < 1) ? -1 : (ne < 1 ? -2 : 0);
    if (ifail != 0) {
        if (lp > 0) {
            zktowe("f", lp, "a", " ");
            zktowe("f", lp, "a", " **** Error return from SC29A ****");
            zktowe("f", lp, "a", " IFAIL = " + std::to_string(ifail));  // ifail is -1 or -2
        }
        return;
    }
    const Entries entries(m, n, ne, a, irn, icn);
    const ScalingWork work(m, n, w);
    const VecView<float> rv = vecView(r, m), cv = vecView(c, n);
    clearScaling(entries, rv, cv, work);
    countingSweep(entries, rv, work, [](int32_t) { return true; });
    iterateScaling(entries, rv, cv, work);
}

void sc19ax(SparseRecords& sparse, int32_t n, int32_t ne, const float* a, const int32_t* irn, const int32_t* icn,
            float* r, float* c, float* w, Status& errmes)
{
    sparse.sc19b.IFAIL = 1;
    if (n >= 1) {
        sparse.sc19b.IFAIL = 0;
        const Entries entries(n, n, std::max(ne, 0), a, irn, icn);
        const ScalingWork work(n, n, w);
        const VecView<float> rv = vecView(r, n), cv = vecView(c, n);
        clearScaling(entries, rv, cv, work);
        if (ne < 1) return;
        countingSweep(entries, rv, work, [&](int32_t k) {
            sparse.sc19b.IFAIL = 3;
            return listOutOfRange(k, entries.irn(k), entries.icn(k), errmes);
        });
        if (failed("SC19AX", errmes)) return;
        if (sparse.sc19b.IFAIL == 0) return iterateScaling(entries, rv, cv, work);
    }
    zkto1("\\n Error return %i from SC19.", " ", sparse.sc19b.IFAIL, errmes);
    if (failed("SC19AX", errmes)) return;
}
