// SP28 solve: sp28c over the block-by-block substitution sp30c, for A x = b or the
// transposed system, with the factors that sp28ax or sp28bx left. The unknowns of the
// zero-pivot rows of a singular factorization are left at 0 and RESID (sp30h, copied to
// sp28f) is the largest right-hand-side value that could not be satisfied.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/farray.h"
#include "sparse/sp28.h"

// Permutes the right-hand side into pivot order in w, solves one diagonal block after another
// there, and writes the result back over x. With mtype 1 the blocks run first to last, each row
// taking in unknowns already found; any other mtype solves the transposed system last to first,
// each unknown being spread to the rows that still need it. sp28c only splits ikeep into its
// sections and copies the residual, so its arrays must come from one and the same factorization.
void sp30c(SparseRecords& sparse, int32_t n, const int32_t* icnp, const float* ap, int32_t licn, const int32_t* lenrp,
           const int32_t* lenrlp, const int32_t* lenoffp, const int32_t* idisp, const int32_t* ipp, const int32_t* iqp,
           float* xp, float* wp, int32_t mtype)
{
    using Real = long double;
    const VecView<const int32_t> icn = vecView(icnp, licn), lenr = vecView(lenrp, n), lenrl = vecView(lenrlp, n),
                                 lenoff = vecView(lenoffp, n), ip = vecView(ipp, n), iq = vecView(iqp, n);
    const VecView<const float> a = vecView(ap, licn);
    const VecView<float> x = vecView(xp, n), w = vecView(wp, n);
    sparse.sp30h.RESID = 0;
    const bool oneBlock = lenoff(1) < 0;
    auto endsBlock = [&](int32_t i) { return i == n || ip(i) < 0; };
    // Position of the pivot of every row (the first entry after its L part).
    std::vector<int32_t> pivotAt(n + 1);
    for (int32_t i = 1, pos = idisp[0]; i <= n; pos += lenr(i), ++i) pivotAt[i] = pos + lenrl(i);
    auto unsatisfied = [&](int32_t i) {
        sparse.sp30h.RESID = std::max(sparse.sp30h.RESID, std::fabs(w(i)));
        w(i) = 0;
    };
    if (mtype == 1) {
        for (int32_t i = 1; i <= n; ++i) w(i) = x(std::abs(ip(i)));
        int32_t off = 1, first = 1;
        for (int32_t i = 1; i <= n; ++i) {
            Real v = w(i);
            // Off-diagonal entries refer to earlier blocks, whose places in w already hold final
            // unknowns.
            if (!oneBlock)
                for (int32_t k = 0; k < lenoff(i); ++k, ++off) v -= static_cast<Real>(a(off)) * w(icn(off));
            // Added, not subtracted, because the L part holds negated multipliers.
            for (int32_t k = pivotAt[i] - lenrl(i); k < pivotAt[i]; ++k) v += static_cast<Real>(a(k)) * w(icn(k));
            w(i) = static_cast<float>(v);
            if (!endsBlock(i)) continue;
            int32_t r = i;
            // Zero-pivot rows are taken from the end of the block, before any division by a pivot.
            for (; r >= first && iq(r) < 0; --r) unsatisfied(r);
            for (; r >= first; --r) {
                Real s = w(r);
                const int32_t end = pivotAt[r] - lenrl(r) + lenr(r);
                for (int32_t k = pivotAt[r] + 1; k < end; ++k) s -= static_cast<Real>(a(k)) * w(icn(k));
                w(r) = static_cast<float>(s / a(pivotAt[r]));
            }
            first = i + 1;
        }
        for (int32_t i = 1; i <= n; ++i) x(std::abs(iq(i))) = w(i);
        return;
    }
    for (int32_t i = 1; i <= n; ++i) w(i) = x(std::abs(iq(i)));
    int32_t off = idisp[0] - 1;  // last off-diagonal entry not yet used, going backwards
    int32_t last = n;
    while (last >= 1) {
        int32_t first = last;
        while (first > 1 && !endsBlock(first - 1)) --first;
        for (int32_t i = first; i <= last; ++i) {
            if (w(i) == 0) continue;
            if (iq(i) < 0) {
                // From the first zero pivot reached with a nonzero value, the rest of the block
                // has no usable pivots and counts as unsatisfied.
                for (int32_t r = i; r <= last; ++r) unsatisfied(r);
                break;
            }
            const Real wi = static_cast<Real>(w(i)) / a(pivotAt[i]);
            w(i) = static_cast<float>(wi);
            const int32_t end = pivotAt[i] - lenrl(i) + lenr(i);
            for (int32_t k = pivotAt[i] + 1; k < end; ++k)
                w(icn(k)) = static_cast<float>(w(icn(k)) - static_cast<Real>(a(k)) * wi);
        }
        // The transposed L part needs the rows last to first, since w(i) must be final before it
        // is passed on.
        for (int32_t i = last; i >= first; --i) {
            const Real wi = w(i);
            for (int32_t k = pivotAt[i] - lenrl(i); k < pivotAt[i]; ++k)
                w(icn(k)) = static_cast<float>(w(icn(k)) + static_cast<Real>(a(k)) * wi);
            if (oneBlock) continue;
            // off walks backward through all off-diagonal entries in step with the rows, so no row
            // starts are needed; each solved unknown is removed from earlier blocks before they
            // are reached.
            for (int32_t k = 0; k < lenoff(i); ++k, --off)
                w(icn(off)) = static_cast<float>(w(icn(off)) - static_cast<Real>(a(off)) * wi);
        }
        last = first - 1;
    }
    for (int32_t i = 1; i <= n; ++i) x(std::abs(ip(i))) = w(i);
}

void sp28c(SparseRecords& sparse, int32_t n, const float* a, int32_t licn, const int32_t* icn, const int32_t* ikeep,
           float* rhs, float* w, int32_t mtype)
{
    sp30c(sparse, n, icn, a, licn, ikeep, ikeep + 3 * n, ikeep + 4 * n, sparse.sp28g.IDISP, ikeep + n, ikeep + 2 * n,
          rhs, w, mtype);
    sparse.sp28f.RESID = sparse.sp30h.RESID;
}
