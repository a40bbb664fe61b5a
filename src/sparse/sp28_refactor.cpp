// SP28 refactorize: sp28bx factorizes new values with the pivot sequence and factor
// pattern of the last sp28ax. sp28dx places the new entries into the positions of the
// pattern; sp30bx recomputes the factors row by row in the known pivot order, checking
// that every pivot can still be used and recording the smallest pivot ratio.
//
// Reads sp28e, sp28f, sp28g, sp28h; writes sp28f (RMIN), sp28h (THEMAX), sp30e, sp30g,
// sp30i (BIG).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/errtrace.h"
#include "core/farray.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "sparse/sp28.h"

namespace {

// Where a pivot row's parts begin, its block, and the inverse permutations.
struct PatternMap {
    // rowPos and colPos lead from an input row or column to its pivot position; the other three
    // are indexed by that position. All count from 1.
    std::vector<int32_t> rowPos, colPos, blockOf, offStart, facStart;
    PatternMap(int32_t n, const int32_t* ikeep, const int32_t* idisp)
        : rowPos(n + 1), colPos(n + 1), blockOf(n + 1), offStart(n + 1), facStart(n + 1)
    {
        const int32_t *lenr = ikeep, *ip = ikeep + n, *iq = ikeep + 2 * n, *lenoff = ikeep + 4 * n;
        const bool offDiagonal = lenoff[0] >= 0;
        // Off-diagonal entries start at place 1 and factors at IDISP(1), both stored row after
        // row, so running sums give the starts. A negative ip closes a block: ip = (3, -1, 2) puts
        // positions 1 and 2 in block 1 and position 3 in block 2.
        int32_t block = 1, off = 1, fac = idisp[0];
        for (int32_t i = 1; i <= n; ++i) {
            rowPos[std::abs(ip[i - 1])] = i;
            colPos[std::abs(iq[i - 1])] = i;
            blockOf[i] = block;
            if (ip[i - 1] < 0) ++block;
            offStart[i] = off;
            facStart[i] = fac;
            if (offDiagonal) off += lenoff[i - 1];
            fac += lenr[i - 1];
        }
    }
};

}  // namespace

// Sorts the values in place by following chains: a value goes to its pattern place, and an unread
// one found there is carried on next. On return iflag is 0, n + 1 when duplicates were summed, -12
// for an index out of range or -13 for an entry the pattern has no place for; big is the largest
// magnitude placed.
void sp28dx(SparseRecords& sparse, int32_t n, float* ap, int32_t licn, const int32_t* ivect, const int32_t* jvect,
            int32_t nz, const int32_t* jcnp, const int32_t* ikeep, float& big, int32_t& iflag, Status& errmes)
{
    const VecView<float> a = vecView(ap, licn);
    const VecView<const int32_t> jcn = vecView(jcnp, licn);
    const int32_t *lenr = ikeep, *lenrl = ikeep + 3 * n, *lenoff = ikeep + 4 * n;
    const int32_t last = sparse.sp28g.IDISP[1];
    const PatternMap map(n, ikeep, sparse.sp28g.IDISP);
    std::vector<char> placed(static_cast<size_t>(std::max(last, nz)) + 1, 0);
    iflag = 0;
    // Position of entry (r, c) in pivot numbering within the pattern, 0 when absent.
    auto find = [&](int32_t r, int32_t c) -> int32_t {
        // Rows of later blocks keep their entries for earlier blocks in the off-diagonal part,
        // which is searched from end to end.
        if (map.blockOf[r] > map.blockOf[c]) {
            for (int32_t k = map.offStart[r]; k < map.offStart[r] + lenoff[r - 1]; ++k)
                if (jcn(k) == c) return k;
            return 0;
        }
        const int32_t pivot = map.facStart[r] + lenrl[r - 1];
        if (c >= r) {
            for (int32_t k = pivot; k < map.facStart[r] + lenr[r - 1]; ++k)
                if (jcn(k) == c) return k;
            return 0;
        }
        // The kernel appends L entries in the order of elimination, so their pivot positions
        // increase and can be bisected. The U part has no such order and is scanned above.
        int32_t lo = map.facStart[r], hi = pivot - 1;
        for (int32_t halvings = 0; lo <= hi && halvings <= n; ++halvings) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (jcn(mid) == c) return mid;
            if (jcn(mid) < c) lo = mid + 1;
            else hi = mid - 1;
        }
        return 0;
    };
    for (int32_t k = 1; k <= nz && iflag >= 0; ++k) {
        // A placed mark means an earlier chain already picked up the value that came in at k.
        if (k <= last && placed[k]) continue;
        int32_t row = ivect[k - 1], col = jvect[k - 1];
        float value = a(k);
        for (;;) {
            if (row < 1 || row > n || col < 1 || col > n) {
                iflag = -12;
                zktog("t", 0, "\\n Element %i with value %r has ", "\\x", "\\x", " ", " ", " ", k, 0, a(k), 0.0f,
                      errmes);
                if (!errmes.failed())
                    zkto2("  indices %i, %i which are out of range.", "\\x", " ", " ", row, col, errmes);
                break;
            }
            const int32_t r = map.rowPos[row], c = map.colPos[col];
            if (map.blockOf[r] < map.blockOf[c]) {
                iflag = -13;
                zkto2("\\n (Is nonzero %i, %i in zero off-diagonal block.)", "\\x", " ", " ", row, col, errmes);
                break;
            }
            const int32_t pos = find(r, c);
            if (pos == 0) {
                iflag = -13;
                zkto2("\\n (Element %i, %i was not in L/U pattern.)", "\\x", " ", " ", row, col, errmes);
                break;
            }
            // A second value for one place is added. n + 1 is a code that cannot be mistaken for
            // an error or a row number.
            if (placed[pos]) {
                a(pos) += value;
                iflag = n + 1;
                break;
            }
            placed[pos] = 1;
            // The chain ends where no unread input stands. With nz = 5 and k = 2, places 1 and 7
            // just take the value, but place 4 still holds input entry 4, which is swapped out and
            // followed through ivect and jvect.
            if (pos > nz || pos <= k) {
                a(pos) = value;
                break;
            }
            // An entry not yet placed stands there: it moves on along the chain.
            std::swap(value, a(pos));
            row = ivect[pos - 1];
            col = jvect[pos - 1];
        }
        if (errmes.failed()) break;
    }
    big = 0;
    // Places that got no value, among them those of fill-in, must start at 0, or leftovers of the
    // previous factors would enter the elimination.
    for (int32_t p = 1; p <= last; ++p) {
        if (placed[p]) big = std::max(big, std::fabs(a(p)));
        else a(p) = 0;
    }
    if (errmes.failed()) peret("SP28DX");
}

// Each row is spread into w, reduced by the earlier pivot rows named in its L part, and gathered
// back into the same places. iflag comes back as -i when row i's pivot cannot be reused, as the
// row of the smallest pivot ratio when that lies below EPS, and otherwise as 0.
void sp30bx(SparseRecords& sparse, int32_t n, const int32_t* icnp, float* ap, int32_t licn, const int32_t* lenrp,
            const int32_t* lenrlp, const int32_t* idisp, const int32_t* ipp, const int32_t* iqp, float* wp,
            int32_t& iflag, Status& errmes)
{
    using Real = long double;
    const VecView<const int32_t> icn = vecView(icnp, licn), lenr = vecView(lenrp, n), lenrl = vecView(lenrlp, n),
                                 ip = vecView(ipp, n), iq = vecView(iqp, n);
    const VecView<float> a = vecView(ap, licn), w = vecView(wp, n);
    const bool test = sparse.sp30g.EPS <= 1;
    Real rmin = sparse.sp30g.EPS;
    iflag = 0;
    for (int32_t i = 1; i <= n; ++i) w(i) = 0;
    std::vector<int32_t> start(n + 1);
    for (int32_t i = 1, pos = idisp[0]; i <= n; pos += lenr(i), ++i) start[i] = pos;
    auto raiseBig = [&sparse](Real v) {
        if (sparse.sp30i.LBIG != 0) sparse.sp30i.BIG = std::max(sparse.sp30i.BIG, static_cast<float>(std::fabs(v)));
    };
    int32_t firstSingular = 0;
    std::vector<int32_t> unitPivots;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t s = start[i], end = s + lenr(i), pivot = s + lenrl(i);
        if (lenrl(i) > 0) {
            for (int32_t k = s; k < end; ++k) w(icn(k)) = a(k);
            // L columns come in increasing pivot order, so w(j) has had all its earlier updates
            // when its multiplier is formed.
            for (int32_t k = s; k < pivot; ++k) {
                const int32_t j = icn(k);
                const int32_t pj = start[j] + lenrl(j);
                const Real pivotValue = pj < start[j] + lenr(j) ? a(pj) : 0.0f;
                // Multipliers are stored negated, as sp30c expects: w(j) = 6 over pivot 3 gives
                // -2, and the pivot row times -2 is added.
                const Real mult = pivotValue != 0 ? -(static_cast<Real>(w(j)) / pivotValue) : 0;
                raiseBig(mult);
                w(j) = static_cast<float>(mult);
                for (int32_t q = pj + 1; q < start[j] + lenr(j); ++q) {
                    const Real v = static_cast<Real>(w(icn(q))) + mult * static_cast<Real>(a(q));
                    w(icn(q)) = static_cast<float>(v);
                    raiseBig(v);
                }
            }
            // Clearing the places used leaves w all zero for the next row.
            for (int32_t k = s; k < end; ++k) {
                a(k) = w(icn(k));
                w(icn(k)) = 0;
            }
        }
        const bool present = pivot < end;
        bool fail = false;
        if (iq(i) < 0) {
            if (firstSingular == 0) firstSingular = i;
            fail = present && a(pivot) != 0;
            // A row recorded with a zero pivot must still vanish from the first such column of the
            // block onward; a nonzero there means the old pivot sequence no longer fits.
            for (int32_t k = s; k < end && !fail; ++k) fail = icn(k) >= firstSingular && a(k) != 0;
            if (!fail && present) {
                // The temporary 1 keeps later multipliers in this column nonzero when the entry
                // is. With a pivot of 0 the multiplier would become 0 and hide the entry from the
                // test above.
                a(pivot) = 1;
                unitPivots.push_back(pivot);
            }
        } else {
            fail = !present || a(pivot) == 0;
            if (!fail && test) {
                Real rowMax = 0;
                for (int32_t k = pivot; k < end; ++k) rowMax = std::max<Real>(rowMax, std::fabs(a(k)));
                // Pivot 0.5 in a row whose largest remaining entry is 4 gives 0.125. Only a new
                // minimum below EPS changes iflag and rmin.
                const Real ratio = std::fabs(static_cast<Real>(a(pivot))) / rowMax;
                if (ratio < rmin) {
                    iflag = i;
                    rmin = ratio;
                }
            }
        }
        if (fail) {
            zkto1("\\n (Cannot reuse pivots - singularity %s in row %i.)", "detected by SP30B", i, errmes);
            if (failed("SP30BX", errmes)) return;
            iflag = -i;
            return;
        }
        // Blocks are eliminated independently, so at a block's end the temporary pivots return to
        // 0 and the search for zero pivots starts afresh.
        if (i == n || ip(i) < 0) {
            for (int32_t p : unitPivots) a(p) = 0;
            unitPivots.clear();
            firstSingular = 0;
        }
    }
    sparse.sp30g.RMIN = static_cast<float>(rmin);
}

// ivect and jvect give the row and column of each new value in a; jcn, ikeep and IDISP must be
// those of the last factorization.
void sp28bx(SparseRecords& sparse, int32_t n, int32_t nz, float* a, int32_t licn, const int32_t* ivect,
            const int32_t* jvect, const int32_t* jcn, const int32_t* ikeep, int32_t* iw, float* w, int32_t& iflag,
            Status& errmes)
{
    (void)iw;
    // Dropped entries have no place in the pattern, so its factors cannot be recomputed from new
    // values.
    if (sparse.sp28h.NDROP != 0) {
        iflag = -15;
        zkto2("\\n Error return from SP28B with IFLAG %i.", "\\n %i entries dropped from structure by SP28A.", " ", " ",
              iflag, sparse.sp28h.NDROP, errmes);
        if (errmes.failed()) peret("SP28BX");
        return;
    }
    iflag = 0;
    sparse.sp30g.EPS = sparse.sp28f.EPS;
    sparse.sp30e.LP = sparse.sp28e.MP;
    // The codes differ from those of sp28ax: a bad n gives -11 here but -8 there.
    if (n <= 0) iflag = -11;
    else if (nz <= 0) iflag = -10;
    else if (licn < nz) iflag = -9;
    if (iflag != 0) return;
    float big = 0;
    sp28dx(sparse, n, a, licn, ivect, jvect, nz, jcn, ikeep, big, iflag, errmes);
    if (failed("SP28BX", errmes)) return;
    sparse.sp28h.THEMAX = big;
    if (sparse.sp28h.LBIG != 0) sparse.sp30i.BIG = big;
    if (iflag < 0) return;
    // sp30bx resets iflag, so the duplicate code has to be saved first.
    const bool duplicates = iflag == n + 1;
    sp30bx(sparse, n, jcn, a, licn, ikeep, ikeep + 3 * n, sparse.sp28g.IDISP, ikeep + n, ikeep + 2 * n, w, iflag,
           errmes);
    if (failed("SP28BX", errmes)) return;
    sparse.sp28f.RMIN = sparse.sp30g.RMIN;
    // The failing row number appears only in the message; the caller gets -2.
    if (iflag < 0) {
        iflag = -2;
        return;
    }
    if (sparse.sp28e.GROW != 0) {
        const int32_t first = sparse.sp28g.IDISP[0];
        sc24a(n, jcn + first - 1, a + first - 1, licn - first + 1, ikeep, ikeep + 3 * n, w);
        w[0] += sparse.sp28h.THEMAX;
        if (n > 1) w[1] = sparse.sp28h.THEMAX;
    }
    if (iflag >= 0 && duplicates) iflag = -14;
}
