// Residual checks of every equation of a pass: r = b - A x over the kept entries of the
// unfactorised LHS matrix, the test of each equation against the size of its terms, and the
// same test for the unscaled system (sgrsos). Adds the failing equations to sgwens.
#include <cmath>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "sparse/passlu.h"
#include "sparse/sp48.h"

namespace {

// Where the sums of the equations are formed: at the place the entries give directly. An
// SP48 kept copy gives each entry's row in the permuted numbering; its sums stand at that
// place, so that an entry does not look its equation up on the way, and each equation finds
// its place once at the end. Place n + 1 holds no entry: its sums stay zero.
struct SumPlaces {
    const KeptMatrix& m;
    std::vector<int32_t> equationAt;  // by place, 1..n; empty: the place is the equation

    SumPlaces(int32_t n, const KeptMatrix& kept) : m(kept)
    {
        if (!m.sp48 || m.transpose) return;
        equationAt.assign(static_cast<size_t>(n) + 1, 0);
        for (int32_t i = 1; i <= n; ++i) equationAt[static_cast<size_t>(m.keep(i))] = i;
    }
    // The place of equation i's sums, or n + 1 when no place is its.
    size_t of(int32_t i) const
    {
        if (equationAt.empty()) return static_cast<size_t>(i);
        const auto p = static_cast<size_t>(m.keep(i));
        return equationAt[p] == i ? p : equationAt.size();
    }
    // The equation whose sums stand at `place`, or 0.
    int32_t equation(int32_t place) const
    {
        return equationAt.empty() ? place : equationAt[static_cast<size_t>(place)];
    }
};

// The SP48 kept copy's entries, column by column in the permuted order: first the column's
// entries of its diagonal block, then those of the blocks off it. The views and bounds the
// loop reads are held in locals, the two ranges of a column are walked one after the other
// rather than through a list of their pointer arrays, and the transpose is settled outside
// the loop, so that the many short columns cost little more than their entries.
template <bool Transpose, class Visit>
void forEachSp48Entry(int32_t n, const KeptMatrix& m, const std::vector<int32_t>& rowAt, const Visit& visit)
{
    const Sp48KeepOffsets off(n, n);
    const VecView<int32_t> keep = m.keep, rows = m.rows;
    const int32_t rowOffset = m.k - 1;
    const auto visitRange = [&](int32_t column, int32_t first, int32_t end) {
#pragma GCC unroll 4
        for (int32_t q = first; q < end; ++q) {
            const int32_t place = rows(rowOffset + q);
            if constexpr (Transpose) visit(column, rowAt[static_cast<size_t>(place)], q);
            else visit(place, column, q);
        }
    };
    for (int32_t jp = 1; jp <= n; ++jp) {
        const int32_t column = keep(n + jp);
        visitRange(column, keep(off.iptrd + jp), keep(off.iptrd + jp + 1));
        visitRange(column, keep(off.iptro + jp), keep(off.iptro + jp + 1));
    }
}

// Calls visit(place, variable, position of the value) for every kept entry: `place` the
// place of its equation's sums (SumPlaces), the variable in the unpermuted numbering. The
// value stands at m.values(position); the row index of an SP28 entry at
// m.rows(k + position - j). Every equation's entries come in the same order whatever its
// place. A template, flattened, so that the visit of each of the many entries is compiled
// into the loop (at its call sites the compiler would otherwise call it for every entry).
template <class Visit>
[[gnu::flatten]] void forEachEntry(int32_t n, const KeptMatrix& m, const Visit& visit)
{
    if (!m.sp48) {
        for (int32_t q = 0; q < m.nz; ++q) {
            const int32_t row = m.rows(m.k + q), column = m.columns(m.j + q);
            if (m.transpose) visit(column, row, m.j + q);  // the kept copy is of the transposed LHS
            else visit(row, column, m.j + q);
        }
        return;
    }
    std::vector<int32_t> rowAt;  // unpermuted row at each permuted position, for the variables
    if (!m.transpose) return forEachSp48Entry<false>(n, m, rowAt, visit);
    rowAt.resize(static_cast<size_t>(n) + 1);
    for (int32_t i = 1; i <= n; ++i) rowAt[static_cast<size_t>(m.keep(i))] = i;
    forEachSp48Entry<true>(n, m, rowAt, visit);
}

// Whether equation i is tested, and whether it fails: the three bands of D = |b| + SA.
bool tested(float b, float xm) { return b != 0.0f || xm > 0.00001f; }
bool fails(float R, float D)
{
    if (D >= 1.0f) return R >= 0.02f * D;
    if (D >= 0.01f) return R >= 0.1f * D;
    if (D >= 0.00001f) return R >= 0.2f * D;
    return false;
}

void warnEquation(const LineNaming& rows, int32_t i, float r, float D, Status& errmes)
{
    FText<200> text;
    int32_t length = 0;
    zkeqn0(i, rows, text, length, errmes);
    if (errmes.failed()) return;
    const TextView name = text.view().sub(1, std::max(length, 1));
    zktog("t", 0, " \\%\\%WARNING. Equation %t is not satisfied %s.", "\\n (Sum of its terms is %r while\\b %s is %r.)",
          "\\x", name, "very accurately", "sum of their absolute values", 0, 0, r, D, errmes);
    if (!errmes.failed())
        zkto1(" This is serious (see section 12.6.1 of ZKD-3) since it\\n%s",
              "  means that the LHS matrix may not be really invertible.", 0, errmes);
    bool numbered = false;
    if (length > 7) iccheq(name.sub(1, 7), "number ", numbered);
    if (numbered && !errmes.failed())
        zkto1(" (Look at Map produced by program TALVO to see which \\n%s.)", "  equation this is", 0, errmes);
    if (errmes.failed()) return;
    int32_t one = 1;
    zkwrn("in", one);
    errmes = "W-One equation is not satisfied very accurately";
}

void statisticsReport(int32_t n, VecView<float> b, VecView<float> r, const ResidualWork& w, Status& errmes)
{
    float maxR = 0.0f, sumR = 0.0f, maxRatio = 0.0f, sumRatio = 0.0f;
    int32_t ratios = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const float R = std::fabs(r(i));
        maxR = std::max(maxR, R);
        sumR += R;
        const float D = std::fabs(b(i)) + w.SA(i);
        if (tested(b(i), w.XM(i)) && D != 0.0f) {
            ++ratios;
            maxRatio = std::max(maxRatio, R / D);
            sumRatio += R / D;
        }
    }
    zktog("t", 0, "\\n Max (absolute) residual is %r.", "\\n Sum of (absolute) residuals is %r.", "\\x", " ", " ", " ",
          0, 0, maxR, sumR, errmes);
    if (!errmes.failed())
        zktog("t", 0, " Average (absolute) residual is %r.", "\\x", "\\x", " ", " ", " ", 0, 0,
              sumR / static_cast<float>(n), 0.0f, errmes);
    if (!errmes.failed())
        zktog("t", 0, "\\n Number of residual ratios is %i.\\n Max residual ",
              "ratio is %r.\\n Sum of residual ratios is %r.", "\\x", " ", " ", " ", ratios, 0, maxRatio, sumRatio,
              errmes);
    if (ratios >= 1 && !errmes.failed())
        zktog("t", 0, " Average residual ratio is %r.", "\\x", "\\x", " ", " ", " ", 0, 0,
              sumRatio / static_cast<float>(ratios), 0.0f, errmes);
}

}  // namespace

void sgrsid(SgwensRecord& sgwens, const LineNaming& rows, int32_t n, int32_t report, TextView description,
            const KeptMatrix& m, VecView<float> b, VecView<float> x, VecView<float> r, const ResidualWork& w,
            int32_t statistics, Status& errmes)
{
    const auto residual = [&](int32_t i, double S) {
        w.S(i) = S;
        r(i) = static_cast<float>(static_cast<double>(b(i)) - S);
    };
    const SumPlaces places(n, m);
    if (report == 0) {
        // No test: the sums S alone, which give r; the sums the tests read are not formed.
        std::vector<double> sums(static_cast<size_t>(n) + 2);
        double* const sum = sums.data();
        const VecView<float> values = m.values;
        forEachEntry(n, m, [&](int32_t p, int32_t j, int32_t q) {
            sum[p] += static_cast<double>(values(q) * x(j));
        });
        for (int32_t i = 1; i <= n; ++i) residual(i, sums[places.of(i)]);
        return;
    }
    // An equation's three sums side by side, so that an entry updates one place in memory
    // rather than three far apart; the same sums in the same order as in the work arrays.
    struct Sums {
        double S = 0.0;
        float SA = 0.0f, XM = 0.0f;
    };
    std::vector<Sums> sums(static_cast<size_t>(n) + 2);
    Sums* const sum = sums.data();
    const VecView<float> values = m.values;
    forEachEntry(n, m, [&](int32_t p, int32_t j, int32_t q) {
        const float a = values(q), xj = x(j);
        const float t = a * xj;
        Sums& e = sum[p];
        e.S += static_cast<double>(t);
        e.SA += std::fabs(t);
        if (a != 0.0f) e.XM = std::max(e.XM, xj);
    });
    for (int32_t i = 1; i <= n; ++i) {
        const Sums& e = sums[places.of(i)];
        w.SA(i) = e.SA;
        w.XM(i) = e.XM;
        residual(i, e.S);
    }
    int32_t failures = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const float R = std::fabs(r(i)), D = std::fabs(b(i)) + w.SA(i);
        if (!tested(b(i), w.XM(i)) || !fails(R, D)) continue;
        if (++failures == 1) zkto1("\\n %t", description, 0, errmes);
        if (failures <= 10 && !errmes.failed()) warnEquation(rows, i, r(i), D, errmes);
        if (failed("SGRSID", errmes)) return;
    }
    if (failures > 10)
        zkto2(" (\\%\\% Another %i such warnings %s.)", "\\x", "for this RHS have been suppressed", " ", failures - 10, 0,
              errmes);
    sgwens.count += failures;
    if (statistics != 0 && !errmes.failed()) statisticsReport(n, b, r, w, errmes);
    if (errmes.failed()) peret("SGRSID");
}

void sgrsos(SgwensRecord& sgwens, const LineNaming& rows, int32_t n, TextView description, const KeptMatrix& m,
            VecView<float> b, VecView<float> x, VecView<float> r, const ResidualWork& work, int32_t statistics,
            VecView<float> rscal, VecView<float> cscal, Status& errmes)
{
    const SumPlaces places(n, m);
    auto factor = [&](int32_t p, int32_t j) { return rscal(places.equation(p)) * cscal(j); };
    // The scaled entries are put back as they were, not multiplied back: a division and a
    // multiplication in single precision need not return the value, and the later right-hand
    // sides of the pass are refined against these entries.
    std::vector<float> scaled;
    forEachEntry(n, m, [&](int32_t p, int32_t j, int32_t q) {
        scaled.push_back(m.values(q));
        m.values(q) /= factor(p, j);
    });
    for (int32_t i = 1; i <= n; ++i) b(i) /= rscal(i);
    zkto("\\n [Above relates to scaled problem, below to original.]", errmes);
    if (!errmes.failed()) sgrsid(sgwens, rows, n, 1, description, m, b, x, r, work, statistics, errmes);
    size_t k = 0;
    forEachEntry(n, m, [&](int32_t, int32_t, int32_t q) { m.values(q) = scaled[k++]; });
    if (errmes.failed()) peret("SGRSOS");
}
