// SP28 analyse-factorize sp28ax with its block triangularization sc23ax, the permutation
// of the off-diagonal entries into pivot order sc22a and the growth estimate sc24a, and
// the default setters of the SP28-family records.
//
// Reads sp28e, sp28f, sp28h; writes sp28f, sp28g, sp28h statistics and the kernel's
// records (sp30e, sp30i, sc23b) from the SP28 switches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "core/farray.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "sparse/btf.h"
#include "sparse/scaling.h"
#include "sparse/sc20a.h"
#include "sparse/sp28.h"

// Brings a matrix given as row, column and value triples into packed row form, permutes it to
// block lower triangular form and has sp30ax factorize the diagonal blocks. sp28ax drives the
// sequence: sc20a orders the entries by row, duplicates are summed, sc23ax or moveToEnd splits the
// arrays, and after the kernel sc22a and sc24a work from its permutations and factors. IDISP
// records the split: off-diagonal entries lie below IDISP(1), and until the kernel runs the
// diagonal blocks stand packed from IDISP(2) to the end. The setters fill records that sp28ax
// reads, so they come first.
void bdsp28(SparseRecords& sparse)
{
    sparse.sp28e.LP = 6;
    sparse.sp28e.MP = 6;
    sparse.sp28e.LBLOCK = 1;
    sparse.sp28e.GROW = 1;
    sparse.sp28f.EPS = 1.0E-4f;
    // With these switches nonzero a singular matrix ends the factorization with an error; at 0 the
    // kernel goes on and leaves a warning code.
    sparse.sp28f.ABORT1 = 1;
    sparse.sp28f.ABORT2 = 1;
    // At 0 the kernel's test fabs(v) < TOL can never hold, so no entry is dropped and NDROP stays
    // 0, which sp28bx demands.
    sparse.sp28h.TOL = 0.0f;
    sparse.sp28h.CGCE = 0.5f;
    sparse.sp28h.MAXIT = 16;
    // While NSRCH exceeds n the kernel also searches columns by count; otherwise it searches rows
    // only and normally stops after NSRCH of them.
    sparse.sp28h.NSRCH = 32768;
    sparse.sp28h.ISTART = 1;
    sparse.sp28h.LBIG = 1;
}

// sp28ax overwrites LP, ABORT1, ABORT2, TOL, LBIG and NSRCH with the SP28 settings, and sp28bx
// overwrites EPS, so those defaults count only when the kernel is called on its own.
void bdsp30(SparseRecords& sparse)
{
    sparse.sp30e.LP = 6;
    sparse.sp30e.ABORT1 = 1;
    sparse.sp30e.ABORT2 = 1;
    // sp28ax does not set this one: nonzero stops the kernel once it gives up the factors for
    // room, 0 lets it run on to measure the lengths needed.
    sparse.sp30e.ABORT3 = 1;
    sparse.sp30g.EPS = 1.0E-4f;
    sparse.sp30i.TOL = 0.0f;
    sparse.sp30i.BIG = 0.0f;
    sparse.sp30i.NSRCH = 32768;
    sparse.sp30i.LBIG = 1;
}

void bdsc19(SparseRecords& sparse) { sparse.sc19b.LP = 6; }

void bdsc23(SparseRecords& sparse)
{
    sparse.sc23b.LP = 6;
    sparse.sc23b.ABORT = 0;
}

namespace {

// Right-aligns value in width columns: field(42, 6) gives four blanks and 42, while field(1234567,
// 6) needs seven columns and gives six asterisks.
std::string field(int32_t value, int width)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%*d", width, static_cast<int>(value));
    return n > width ? std::string(width, '*') : std::string(text);
}

// The closing line of a failed sp28ax: the detail from column 37 under the fixed opening.
bool closingLine(const std::string& detail, Status& errmes)
{
    const std::string line = " Error return from SP28A because    " + detail;
    zkto1("%t", line.substr(0, 79), 0, errmes);
    if (errmes.failed()) peret("SP28AX");
    return !errmes.failed();
}

// Squeezes the zeroed places out of the rows held in front of the arrays (rows in input
// order, row r spanning span(r) places from start(r)); returns the first free place.
int32_t compressOffDiagonal(int32_t n, VecView<int32_t> icn, VecView<float> a, std::vector<int32_t>& start,
                            std::vector<int32_t>& span)
{
    // out never runs ahead of p because the rows are taken in storage order, so a place is
    // overwritten only after its entry was copied or skipped. Rows 5 0 7 and 0 2 become 5 7 and 2,
    // with starts 1 and 3, spans 2 and 1, and 4 returned.
    int32_t out = 1;
    for (int32_t r = 1; r <= n; ++r) {
        const int32_t from = start[r];
        start[r] = out;
        for (int32_t p = from; p < from + span[r]; ++p) {
            if (icn(p) == 0) continue;
            icn(out) = icn(p);
            a(out) = a(p);
            ++out;
        }
        span[r] = out - start[r];
    }
    return out;
}

// Moves the first count entries to the end of the arrays, keeping their order.
void moveToEnd(VecView<int32_t> icn, VecView<float> a, int32_t licn, int32_t count, int32_t* idisp)
{
    // Runs downward because the two ranges may overlap. With count 3 and licn 5 the moves are 3 to
    // 5, 2 to 4, 1 to 3; going upward, entry 1 would overwrite entry 3 before it had moved.
    for (int32_t k = count; k >= 1; --k) {
        icn(licn - count + k) = icn(k);
        a(licn - count + k) = a(k);
    }
    idisp[0] = 1;
    idisp[1] = licn - count + 1;
}

}  // namespace

// Finds a row order with a full diagonal (sc21a), finds the diagonal blocks in that order (sc13d),
// then moves the block entries to the back of the arrays and leaves the others in front. The
// entries must stand row by row from place 1 with their counts in lenr. On failure idisp[0] is -1
// (structurally singular) or -2 (no room); otherwise it is positive.
void sc23ax(SparseRecords& sparse, int32_t n, int32_t* icnp, float* ap, int32_t licn, int32_t* lenrp, int32_t* idisp,
            int32_t* ipp, int32_t* iqp, int32_t* lenoffp, int32_t* iw, int32_t* iw1, Status& errmes)
{
    const VecView<int32_t> icn = vecView(icnp, licn), lenr = vecView(lenrp, n), ip = vecView(ipp, n),
                           iq = vecView(iqp, n), lenoff = vecView(lenoffp, n);
    const VecView<float> a = vecView(ap, licn);
    const VecView<int32_t> starts = vecView(iw1, n), permStarts = vecView(iw1 + n, n);
    int32_t count = 0;
    for (int32_t i = 1; i <= n; ++i) {
        starts(i) = count + 1;
        count += lenr(i);
        lenoff(i) = lenr(i);
    }
    idisp[0] = count + 1;
    int32_t numnz = 0;
    sc21a(n, icnp, licn, iw1, lenrp, ipp, numnz, iw);
    sparse.sc23b.NUMNZ = numnz;
    if (numnz < n && sparse.sc23b.ABORT != 0) {
        const std::string line = "Error return from SC23A since  MATRIX IS STRUCTURALLY SINGULAR, RANK = " + field(numnz, 6);
        idisp[0] = -1;
        zkto1("%t", line, 0, errmes);
        if (errmes.failed()) peret("SC23AX");
        return;
    }
    std::vector<int32_t> permLen(n + 1);
    // Only the starts and lengths are put into the new row order for sc13d; the entries themselves
    // stay where they are.
    for (int32_t j = 1; j <= n; ++j) {
        permStarts(j) = starts(ip(j));
        permLen[j] = lenr(ip(j));
    }
    int32_t* ior = iw;
    int32_t* ib = iw + 3 * n;
    int32_t num = 0;
    {
        std::vector<int32_t> work(3 * n);
        std::vector<int32_t> order(n);
        sc13d(n, icnp, licn, iw1 + n, permLen.data() + 1, order.data(), ib, num, work.data());
        std::copy(order.begin(), order.end(), ior);
    }
    sparse.sc23b.NUM = num;
    if (num == 1) {
        for (int32_t i = 1; i <= n; ++i) {
            ip(i) = i;
            iq(i) = i;
        }
        // A negative first length marks a single block; sp30c and PatternMap test it and then
        // leave the rest of lenoff unread.
        lenoff(1) = -1;
        sparse.sc23b.LARGE = n;
        moveToEnd(icn, a, licn, count, idisp);
        return;
    }
    // Composite orders: block position k holds input row ip(ior(k)) and column ior(k).
    std::vector<int32_t> rowAt(n + 1), colPosition(n + 1), blockStart(num + 2);
    // With ip = (2, 1, 3) and ior = (3, 1, 2), position 1 holds input row ip(3) = 3 and column 3,
    // so colPosition[3] is 1.
    for (int32_t k = 1; k <= n; ++k) {
        rowAt[k] = ip(ior[k - 1]);
        iq(k) = ior[k - 1];
        colPosition[ior[k - 1]] = k;
    }
    for (int32_t b = 1; b <= num; ++b) blockStart[b] = ib[b - 1];
    blockStart[num + 1] = n + 1;
    std::vector<int32_t> start(n + 1), span(n + 1);
    for (int32_t r = 1; r <= n; ++r) {
        start[r] = starts(r);
        span[r] = lenoff(r);
    }
    int32_t low = licn + 1;
    sparse.sc23b.LARGE = 0;
    // Blocks and rows are taken last to first because the packed area grows downward from licn;
    // read upward it is then in block order.
    for (int32_t b = num; b >= 1; --b) {
        const int32_t first = blockStart[b], last = blockStart[b + 1] - 1;
        sparse.sc23b.LARGE = std::max(sparse.sc23b.LARGE, last - first + 1);
        for (int32_t k = last; k >= first; --k) {
            const int32_t r = rowAt[k];
            // Places idisp[0] to low - 1 are free and the row may need lenoff(r) of them. If too
            // few are left, closing the holes of entries already moved can win enough; only after
            // that is the shortage an error.
            if (low - idisp[0] < lenoff(r)) idisp[0] = compressOffDiagonal(n, icn, a, start, span);
            if (low - idisp[0] < lenoff(r)) {
                const std::string line = "Error return from SC23A since  LICN NOT BIG ENOUGH INCREASE BY " + field(n, 6);
                idisp[0] = -2;
                zkto1("%t", line, 0, errmes);
                if (errmes.failed()) peret("SC23AX");
                return;
            }
            int32_t diagonal = 0;
            for (int32_t p = start[r] + span[r] - 1; p >= start[r]; --p) {
                // Columns placed before this block belong to the off-diagonal part and stay in
                // front. Columns beyond the block need no test, since a block lower triangular
                // form has no entries there.
                if (icn(p) == 0 || colPosition[icn(p)] < first) continue;
                --low;
                a(low) = a(p);
                icn(low) = colPosition[icn(p)];
                // 0 is no valid column number, so it marks the hole for compressOffDiagonal.
                icn(p) = 0;
                ++diagonal;
            }
            // lenr now counts by block position while lenoff still counts by input row until
            // sc22a, so the old lengths had to be copied before this loop.
            lenr(k) = diagonal;
            lenoff(r) -= diagonal;
        }
    }
    for (int32_t k = 1; k <= n; ++k) ip(k) = rowAt[k];
    // A minus sign marks the last row of every block but the final one: blocks starting at 1 and 4
    // make ip(3) negative.
    for (int32_t b = 1; b < num; ++b) ip(blockStart[b + 1] - 1) = -ip(blockStart[b + 1] - 1);
    idisp[1] = low;
    idisp[0] = compressOffDiagonal(n, icn, a, start, span);
}

// Works in place: each entry gets its target place, the entries are swapped there, and then column
// indices and lengths are put into pivot order. lenoff must come in by input row. iw needs 2n
// places and iw1 needs nz.
void sc22a(int32_t n, int32_t* icnp, float* ap, int32_t nz, int32_t* lenoffp, const int32_t* ipp,
           const int32_t* iqp, int32_t* iw, int32_t* iw1)
{
    if (nz <= 0 || n <= 0) return;
    const VecView<int32_t> icn = vecView(icnp, nz), lenoff = vecView(lenoffp, n), newStart = vecView(iw, n),
                           colPosition = vecView(iw + n, n), dest = vecView(iw1, nz);
    const VecView<const int32_t> ip = vecView(ipp, n), iq = vecView(iqp, n);
    // New start of every input row's entries, and the position of every column.
    int32_t next = 1;
    for (int32_t i = 1; i <= n; ++i) {
        // Signs in ip and iq mark block ends and zero pivots, so the bare number is needed as an
        // index.
        const int32_t r = std::abs(ip(i));
        newStart(r) = next;
        next += lenoff(r);
        colPosition(std::abs(iq(i))) = i;
    }
    int32_t k = 1;
    for (int32_t r = 1; r <= n; ++r)
        for (int32_t o = 0; o < lenoff(r); ++o) dest(k++) = newStart(r) + o;
    // Move the entries along the cycles of the permutation, each once.
    const VecView<float> a = vecView(ap, nz);
    for (int32_t s = 1; s <= nz; ++s) {
        // Each swap brings one entry to its final place. With dest = (3, 1, 2), swapping places 1
        // and 3 gives (2, 1, 3), and swapping 1 and 2 gives (1, 2, 3).
        while (dest(s) != s) {
            const int32_t t = dest(s);
            std::swap(a(s), a(t));
            std::swap(icn(s), icn(t));
            std::swap(dest(s), dest(t));
        }
    }
    for (int32_t p = 1; p <= nz; ++p) icn(p) = colPosition(icn(p));
    // newStart is no longer needed and serves as a copy of lenoff, which could not be permuted
    // onto itself.
    for (int32_t r = 1; r <= n; ++r) newStart(r) = lenoff(r);
    for (int32_t i = 1; i <= n; ++i) lenoff(i) = newStart(std::abs(ip(i)));
}

// Multiplies the largest absolute row sum of L by the largest absolute entry of U beyond the
// pivots: sums 0.5 and 2 with a largest entry 3 give 6. The callers add THEMAX to this.
void sc24a(int32_t n, const int32_t* icn, const float* a, int32_t nz, const int32_t* lenr, const int32_t* lenrl,
           float* w)
{
    (void)icn;
    long double largestL = 0, largestU = 0;
    int32_t pos = 0;
    for (int32_t i = 0; i < n; ++i) {
        long double sum = 0;
        for (int32_t k = 0; k < lenrl[i] && pos + k < nz; ++k) sum += std::fabs(static_cast<long double>(a[pos + k]));
        largestL = std::max(largestL, sum);
        for (int32_t k = lenrl[i] + 1; k < lenr[i] && pos + k < nz; ++k)
            largestU = std::max(largestU, std::fabs(static_cast<long double>(a[pos + k])));
        pos += lenr[i];
    }
    w[0] = static_cast<float>(largestL * largestU);
}

// ikeep holds five sections of n: row lengths, row order, column order, L lengths and off-diagonal
// lengths. sp28bx and sp28c read them in this layout, so ikeep, a, icn and IDISP must be kept
// unchanged between the calls.
void sp28ax(SparseRecords& sparse, int32_t n, int32_t nz, float* ap, int32_t licn, int32_t* irnp, int32_t lirn,
            int32_t* icnp, float u, int32_t* ikeep, int32_t* iw, float* w, int32_t& iflag, Status& errmes)
{
    iflag = 0;
    sparse.sp30e.LP = sparse.sp28e.LP;
    sparse.sp30e.ABORT1 = sparse.sp28f.ABORT1;
    sparse.sp30e.ABORT2 = sparse.sp28f.ABORT2;
    sparse.sc23b.LP = sparse.sp28e.LP;
    sparse.sc23b.ABORT = sparse.sp28f.ABORT1;
    sparse.sp30i.TOL = sparse.sp28h.TOL;
    sparse.sp30i.LBIG = sparse.sp28h.LBIG;
    sparse.sp30i.NSRCH = sparse.sp28h.NSRCH;
    if (n <= 0) iflag = -8;
    else if (nz <= 0) iflag = -9;
    else if (licn < nz) iflag = -10;
    else if (lirn < nz) iflag = -11;
    if (iflag != 0) {
        static const char* const kDetail[] = {"N OUT OF RANGE = ", "NZ NON POSITIVE = ", "LICN TOO SMALL = ",
                                              "LIRN TOO SMALL = "};
        const int32_t value[] = {n, nz, licn, lirn};
        closingLine(kDetail[-iflag - 8] + field(value[-iflag - 8], 10), errmes);
        return;
    }
    const VecView<float> a = vecView(ap, licn);
    const VecView<int32_t> icn = vecView(icnp, licn), irn = vecView(irnp, lirn);
    // The scan goes on after a bad index so that each one is reported; the heading is written for
    // the first only.
    for (int32_t k = 1; k <= nz; ++k) {
        if (irn(k) >= 1 && irn(k) <= n && icn(k) >= 1 && icn(k) <= n) continue;
        if (iflag != -12) {
            iflag = -12;
            zkto1("\\n Error return from SP28A because indices %s\\n", "found out of range.", 0, errmes);
            if (failed("SP28AX", errmes)) return;
        }
        zktog("t", 0, " Element number %i with value %r is out of range with", "\\x", "\\x", " ", " ", " ", k, 0,
              a(k), 0.0f, errmes);
        if (!errmes.failed()) zkto2("  indices %i and %i.", "\\x", " ", " ", irn(k), icn(k), errmes);
        if (failed("SP28AX", errmes)) return;
    }
    if (iflag == -12) return;
    const VecView<int32_t> lenr = vecView(ikeep, n), lastRow = vecView(ikeep + n, n), placeInRow = vecView(ikeep + 2 * n, n);
    const VecView<int32_t> rowStart = vecView(iw, n);
    sc20a(n, nz, ap, icnp, iw, irnp, 0);
    // Sum duplicates into the first entry of their column in the row, closing the gaps.
    for (int32_t j = 1; j <= n; ++j) lastRow(j) = 0;
    long double themax = 0;
    int32_t out = 1, duplicates = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t from = rowStart(i), to = i < n ? rowStart(i + 1) : nz + 1;
        const int32_t rowFirst = out;
        for (int32_t k = from; k < to; ++k) {
            themax = std::max(themax, std::fabs(static_cast<long double>(a(k))));
            const int32_t j = icn(k);
            // lastRow(j) equal to i means column j was already met in this row, so nothing needs
            // resetting between rows. Values 1.5 and 2 for one place leave 3.5 there.
            if (lastRow(j) == i) {
                ++duplicates;
                const float dropped = a(k);
                a(placeInRow(j)) += dropped;
                themax = std::max(themax, std::fabs(static_cast<long double>(a(placeInRow(j)))));
                zktog("t", 0, "\\n Duplicate element in position %i, %i ", "with value %r.", "\\x", " ", " ", " ", i,
                      j, dropped, 0.0f, errmes);
                if (failed("SP28AX", errmes)) return;
                continue;
            }
            lastRow(j) = i;
            placeInRow(j) = out;
            a(out) = a(k);
            icn(out) = j;
            ++out;
        }
        lenr(i) = out - rowFirst;
    }
    sparse.sp28h.THEMAX = static_cast<float>(themax);
    const int32_t entries = nz - duplicates;
    int32_t* idisp = sparse.sp28g.IDISP;
    int32_t* ip = ikeep + n;
    int32_t* iq = ikeep + 2 * n;
    int32_t* lenrl = ikeep + 3 * n;
    int32_t* lenoff = ikeep + 4 * n;
    if (sparse.sp28e.LBLOCK != 0) {
        sc23ax(sparse, n, icnp, ap, licn, ikeep, idisp, ip, iq, lenoff, iw + 2 * n, iw, errmes);
        if (failed("SP28AX", errmes)) return;
        if (idisp[0] <= 0) {
            iflag = idisp[0] == -1 ? -1 : -7;
            closingLine("ERROR RETURN FROM SC23A/AD", errmes);
            return;
        }
    } else {
        moveToEnd(icn, a, licn, entries, idisp);
        for (int32_t i = 0; i < n; ++i) {
            ip[i] = i + 1;
            iq[i] = i + 1;
        }
        lenoff[0] = -1;
    }
    if (sparse.sp28h.LBIG != 0) sparse.sp30i.BIG = sparse.sp28h.THEMAX;
    float uk = u;
    sp30ax(sparse, n, icnp, ap, licn, ikeep, lenrl, idisp, ip, iq, irnp, lirn, uk, iflag, errmes);
    if (failed("SP28AX", errmes)) return;
    // The input alone takes nz places in each array, so the advised lengths never fall below nz.
    // They are copied before the error test so that a failed call reports them too.
    sparse.sp28f.MINIRN = std::max(nz, sparse.sp30f.MINIRN);
    sparse.sp28f.MINICN = std::max(nz, sparse.sp30f.MINICN);
    sparse.sp28f.IRNCP = sparse.sp30f.IRNCP;
    sparse.sp28f.ICNCP = sparse.sp30f.ICNCP;
    sparse.sp28f.IRANK = sparse.sp30f.IRANK;
    sparse.sp28h.NDROP = sparse.sp30i.NDROP;
    if (sparse.sp28h.LBIG != 0) sparse.sp28h.BIG = sparse.sp30i.BIG;
    if (iflag < 0) {
        closingLine("ERROR RETURN FROM SP30A/AD", errmes);
        return;
    }
    // This has to follow sp30ax, which settles ip and iq. The row indices in irn are no longer
    // needed, so it serves as work space.
    if (idisp[0] > 1) sc22a(n, icnp, ap, idisp[0] - 1, lenoff, ip, iq, iw, irnp);
    if (sparse.sp28e.GROW != 0) {
        sc24a(n, icnp + idisp[0] - 1, ap + idisp[0] - 1, licn - idisp[0] + 1, ikeep, lenrl, w);
        w[0] += sparse.sp28h.THEMAX;
        if (n > 1) w[1] = sparse.sp28h.THEMAX;
    }
    if (iflag >= 0 && duplicates > 0) iflag = -14;
}
