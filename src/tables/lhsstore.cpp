// The LHS nonzero store `yqmnz`: the row indices `eqrow` (MMNZ), values `eqcoef` (MMNZ1)
// and column indices `eqcol` (MMNZ2) of the nonzero LHS entries. Its start lengths come
// from the "start with" statements (`yqstmnz`); it is allocated with optional probing for
// headroom (`sgnznx` records the probe), or grown from columns of entries it takes over
// (the entries that waited beyond a full store), grown keeping its contents, and its
// column-index array can be shrunk the same way. A probe asks for the memory of a larger
// try without touching it; the arrays come zeroed from their allocation, so that a large
// store costs only the pages the program writes. A growth or shrink moves each array's
// contents in memory (and reports the opening of a work file, reportWorkFile). Allocation is
// handed the whole `LhsStore` (it also clears MNZNOX), growth and shrinking only the arrays
// with their lengths. The start lengths read the original-SP48 and share-memory switches
// they are handed, growth the increase rate it is handed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "tables/memory.h"

namespace {

// One message of the store's reports: texts and integers in the order they appear.
void say(TextView t, TextView s1, TextView s2, int32_t i1, int32_t i2, Status& errmes)
{
    zktog("t", 0, t, "\\x", "\\x", s1, s2, " ", i1, i2, 0.0f, 0.0f, errmes);
}

std::string digits(int32_t n) { return std::to_string(n); }

// trunc(f x n) worked out in extended precision, held within a 4-byte integer.
int32_t scaled(float f, int32_t n)
{
    const long double v = std::trunc(static_cast<long double>(f) * static_cast<long double>(n));
    return static_cast<int32_t>(std::clamp<long double>(v, INT32_MIN, INT32_MAX));
}

void updateMinima(YqmnzRecord& store)
{
    store.MINNZ01 = std::min(store.MMNZ, store.MMNZ1);
    store.MINNZ = std::min(store.MINNZ01, store.MMNZ2);
}

// Which of the three arrays an action touches, and lengths for each.
struct Which {
    bool coef = false, row = false, col = false;
};
struct Lengths {
    int32_t row = 0, coef = 0, col = 0;  // MMNZ, MMNZ1, MMNZ2
};

void freeArrays(YqmnzRecord& store, Which w)
{
    if (w.coef) store.eqcoef.deallocate();
    if (w.row) store.eqrow.deallocate();
    if (w.col) store.eqcol.deallocate();
}

// An array of `n` values grown from `column` (taken over: its values come first, the rest
// zero; an empty column gives a fresh array); returns 0, or 1 when memory could not be had.
template <class T>
int growFrom(Vec<T>& array, ZeroedBuffer<T>& column, int32_t n)
{
    if (n < 0) return 1;
    array.adopt(std::move(column));
    return array.resize(n);
}

// Allocates the arrays of `w` in the order eqcoef, eqrow, eqcol, each grown from its column
// of `first`, stopping at the first failure; returns 0 or the failing allocation's status value.
int allocateArrays(YqmnzRecord& store, Which w, Lengths n, EntryColumns& first)
{
    int stat = 0;
    if (w.coef && stat == 0) stat = growFrom(store.eqcoef, first.values, n.coef);
    if (w.row && stat == 0) stat = growFrom(store.eqrow, first.rows, n.row);
    if (w.col && stat == 0) stat = growFrom(store.eqcol, first.columns, n.col);
    return stat;
}

// Whether the arrays of `w` at the lengths `n` could be had together now (nothing is kept).
bool roomFor(Which w, Lengths n)
{
    if ((w.coef && n.coef < 0) || (w.row && n.row < 0) || (w.col && n.col < 0)) return false;
    std::size_t bytes = 0;
    if (w.coef) bytes += sizeof(float) * static_cast<std::size_t>(n.coef);
    if (w.row) bytes += sizeof(int32_t) * static_cast<std::size_t>(n.row);
    if (w.col) bytes += sizeof(int32_t) * static_cast<std::size_t>(n.col);
    return memoryAvailable(bytes);
}

// Gives the arrays of `w` the lengths `n` keeping their contents, in the order eqcoef,
// eqrow, eqcol, stopping at the first failure; returns 0 or that failure's status value.
int resizeArrays(YqmnzRecord& store, Which w, Lengths n)
{
    int stat = 0;
    if (w.coef && stat == 0) stat = store.eqcoef.resize(n.coef);
    if (w.row && stat == 0) stat = store.eqrow.resize(n.row);
    if (w.col && stat == 0) stat = store.eqcol.resize(n.col);
    return stat;
}

void takeLengths(YqmnzRecord& store, Lengths n)
{
    store.MMNZ = n.row;
    store.MMNZ1 = n.coef;
    store.MMNZ2 = n.col;
    updateMinima(store);
}

void allocationFailed(int stat, TextView trace, Status& errmes)
{
    zkaerr(stat, errmes);
    peretm(trace, errmes);
}

// A growth or shrink is reported, where openings are, as the opening of a new work file
// "zkxxx-<process>.w5k": the run's log shows the same line whether the arrays move through
// a file or, as here, in memory.
void reportWorkFile(TextView trace, Status& errmes)
{
    bool report = false;
    zkefo(report, errmes);
    if (!errmes.failed() && report) noteFile(0, runWorkName("zkxxx", ".w5k"), "Opened new file", errmes);
    if (errmes.failed()) peret(trace);
}

// The factors of the tries of a growth at the given increase rate; empty for an unknown rate.
std::vector<float> growthFactors(bool useRate, TextView rate)
{
    if (!useRate) return {1.0f};
    if (sameText(rate, "slow")) return {1.0f};
    if (sameText(rate, "medium")) return {1.2f, 1.1f, 1.05f, 1.0f};
    if (sameText(rate, "fast")) return {1.3f, 1.2f, 1.1f, 1.0f};
    if (sameText(rate, "veryfast")) return {1.5f, 1.35f, 1.15f, 1.0f};
    return {};
}

// The factor kept once a larger try has shown that there is room.
float settledFactor(TextView rate, float f)
{
    if (sameText(rate, "medium")) return (f + 1.0f) / 2.0f;
    if (sameText(rate, "fast")) return (5.0f * f + 1.0f) / 6.0f;
    return f;
}

// Lengths of a growth to `size`: the arrays of `w` take `size`, never less than they hold.
Lengths grownLengths(Which w, Lengths old, int32_t size)
{
    return {w.row ? std::max(size, old.row) : old.row, w.coef ? std::max(size, old.coef) : old.coef,
            w.col ? std::max(size, old.col) : old.col};
}

void reportLengths(TextView t3, TextView t2, TextView trace, Lengths n, Status& errmes)
{
    if (t3.len() > 0) say(t3, trace, digits(n.col), n.row, n.coef, errmes);
    else say(t2, trace, " ", n.row, n.coef, errmes);
}

}  // namespace

namespace yqmnz {

void allmnz2(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, int32_t n3, EntryColumns& first, Status& errmes)
{
    YqmnzRecord& store = lhs.yqmnz;
    const char letter = action.len() > 0 ? action[0] : ' ';
    if (letter != 'd' && letter != 'e' && letter != 'p')
        return fault::fail("ALLMNZ2", "E-Unexpected ACTION", errmes, fault::internal);
    const Which all{true, true, true};
    const bool held = store.eqrow.allocated() || store.eqcoef.allocated() || store.eqcol.allocated();
    if (letter == 'p' && held) return allocationFailed(1, "ALLMNZ2", errmes);  // "p" needs a free store
    if (letter != 'p') {
        if (!store.eqrow.allocated() || !store.eqcoef.allocated() || !store.eqcol.allocated()) {
            zkderr(1, errmes);
            return peretm("ALLMNZ2", errmes);
        }
        freeArrays(store, all);
    }
    if (n1 > n2) return fault::fail("ALLMNZ2", "E-MMNZ/MMNZ1 problem", errmes, fault::internal);
    lhs.sgnznx.MNZNOX = 0;
    say("(ALLMNZ2 - ACTION=\"%s\", N1=%i, N2=%i, N3=%t, MNZNOX is FALSE)", action, digits(n3), n1, n2, errmes);
    if (failed("ALLMNZ2", errmes)) return;
    const float factors[] = {1.2f, 1.1f, 1.05f, 1.0f};
    for (int32_t k = letter == 'e' ? 1 : 4; k <= 4; ++k) {
        float f = factors[k - 1];
        Lengths n{scaled(f, n1), scaled(f, n2), scaled(f, n3)};
        takeLengths(store, n);
        say("%t. Trying MMNZ=%i, MMNZ1=%i, MMNZ2=%t", "ALLMNZ2", digits(n.col), n.row, n.coef, errmes);
        if (failed("ALLMNZ2", errmes)) return;
        // A larger try is only probed; the last one is the store itself.
        const int stat = k < 4 ? (roomFor(all, n) ? 0 : 1) : allocateArrays(store, all, n, first);
        if (stat != 0) {
            freeArrays(store, all);
            if (k == 4) return allocationFailed(stat, "ALLMNZ2", errmes);
            say("(%t - TRY %i did not work)", "ALLMNZ2", " ", k, 0, errmes);
            if (failed("ALLMNZ2", errmes)) return;
            continue;
        }
        if (k < 4) {  // room for a larger store exists: settle below it, leaving some free
            f = (f + 1.0f) * 0.5f;
            n = {scaled(f, n1), scaled(f, n2), scaled(f, n3)};
            takeLengths(store, n);
            say("%t. Trying (to be used) MMNZ=%i, MMNZ1=%i, MMNZ2=%t", "ALLMNZ2", digits(n.col), n.row, n.coef, errmes);
            if (failed("ALLMNZ2", errmes)) return;
            if (const int again = allocateArrays(store, all, n, first); again != 0) {
                freeArrays(store, all);
                zkto("\\n ** Reallocation failed.", errmes);
                errmes.clear();
                return allocationFailed(again, "ALLMNZ2", errmes);
            }
        }
        break;
    }
    updateMinima(store);
    if (letter == 'p') return;
    say("(Reallocated MMNZ=%i, MMNZ1=%i, MMNZ2=%t)", digits(store.MMNZ2), " ", store.MMNZ, store.MMNZ1, errmes);
    if (errmes.failed()) peret("ALLMNZ2");
}

void allmnz2(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, int32_t n3, Status& errmes)
{
    EntryColumns none;
    allmnz2(lhs, action, n1, n2, n3, none, errmes);
}

void allmnz(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, EntryColumns& first, Status& errmes)
{
    allmnz2(lhs, action, n1, n2, n2, first, errmes);
    if (errmes.failed()) peret("ALLMNZ");
}

void allmnz(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, Status& errmes)
{
    EntryColumns none;
    allmnz(lhs, action, n1, n2, none, errmes);
}

void yqsvramnz(YqmnzRecord& store, TextView which, bool useRate, TextView rate, int32_t n, Status& errmes)
{
    const bool allThree = sameText(which, "3");
    if (!allThree && !sameText(which, "fr"))
        return fault::fail("YQSVRAMNZ", "E-Unexpected DOWHICH: " + which.str(), errmes, fault::internal);
    const std::vector<float> factors = growthFactors(useRate, rate);
    if (factors.empty())
        return fault::fail("YQSVRAMNZ", "E-Unexpected value of IncreaseMMNZRateSP48: " + rate.str(), errmes, fault::internal);
    const int32_t target = scaled(factors.front(), n);
    const Lengths old{store.MMNZ, store.MMNZ1, store.MMNZ2};
    const Which grow{store.MMNZ1 < target, store.MMNZ < target, allThree && store.MMNZ2 < target};
    const TextView tried3 = allThree ? TextView("  [%t. Trying MMNZ=%i, MMNZ1=%i, MMNZ2=%t.]") : TextView();
    const TextView used3 = allThree ? TextView("  [%t. Trying (to be used) MMNZ=%i, MMNZ1=%i, MMNZ2=%t.]") : TextView();
    const TextView done3 = allThree ? TextView("  [%t. Reallocated MMNZ=%i, MMNZ1=%i, MMNZ2=%t.]") : TextView();

    reportWorkFile("YQSVRAMNZ", errmes);
    if (errmes.failed()) return;
    for (std::size_t k = 0; k < factors.size(); ++k) {
        const bool last = k + 1 == factors.size();
        Lengths size = grownLengths(grow, old, last ? n : scaled(factors[k], n));
        reportLengths(tried3, "  [%t. Trying MMNZ=%i, MMNZ1=%i.]", "YQSVRAMNZ", size, errmes);
        if (failed("YQSVRAMNZ", errmes)) return;
        // A larger try is only probed; the last one is the growth itself.
        const int stat = last ? resizeArrays(store, grow, size) : (roomFor(grow, size) ? 0 : 1);
        if (stat != 0) {
            if (last) {
                freeArrays(store, grow);
                return allocationFailed(stat, "YQSVRAMNZ", errmes);
            }
            say("(%t - TRY %i did not work)", "YQSVRAMNZ", " ", static_cast<int32_t>(k + 1), 0, errmes);
            if (failed("YQSVRAMNZ", errmes)) return;
            continue;
        }
        if (!last) {  // room for the larger try exists: settle a little below it
            size = grownLengths(grow, old, scaled(settledFactor(rate, factors[k]), n));
            reportLengths(used3, "  [%t. Trying (to be used) MMNZ=%i, MMNZ1=%i.]", "YQSVRAMNZ", size, errmes);
            if (failed("YQSVRAMNZ", errmes)) return;
            if (const int again = resizeArrays(store, grow, size); again != 0) {
                freeArrays(store, grow);
                zkto("\\n ** Reallocation failed.", errmes);
                errmes.clear();
                return allocationFailed(again, "YQSVRAMNZ", errmes);
            }
        }
        break;
    }
    takeLengths(store, {static_cast<int32_t>(store.eqrow.size()), static_cast<int32_t>(store.eqcoef.size()),
                        static_cast<int32_t>(store.eqcol.size())});
    reportLengths(done3, "  [%t. Reallocated MMNZ=%i, MMNZ1=%i.]", "YQSVRAMNZ", {store.MMNZ, store.MMNZ1, store.MMNZ2},
                  errmes);
    if (errmes.failed()) peret("YQSVRAMNZ");
}

void yqsvraeqcol(YqmnzRecord& store, int32_t n, Status& errmes)
{
    if (n < 0 || store.MMNZ2 < n || store.eqcol.size() < n)
        return fault::fail("YQSVRAEQCOL", "E-NewValue,DimOrig problem", errmes, fault::internal);
    const Which col{false, false, true};
    reportWorkFile("YQSVRAEQCOL", errmes);
    if (errmes.failed()) return;
    const int32_t old = store.MMNZ2;
    say("  [%t. Reallocating MMNZ2 from %i down to %i.]", "YQSVRAEQCOL", " ", old, n, errmes);
    if (failed("YQSVRAEQCOL", errmes)) return;
    if (const int stat = resizeArrays(store, col, {0, 0, n}); stat != 0) {
        freeArrays(store, col);
        return allocationFailed(stat, "YQSVRAEQCOL", errmes);
    }
    takeLengths(store, {store.MMNZ, store.MMNZ1, n});
}

void yqsvramnzxx(YqmnzRecord& store, int32_t increaseMMNZ1, int32_t increaseMMNZ, int32_t increaseMMNZ2,
                 Status& errmes)
{
    const Which grow{increaseMMNZ1 > 0, increaseMMNZ > 0, increaseMMNZ2 > 0};
    const Lengths old{store.MMNZ, store.MMNZ1, store.MMNZ2};
    auto grown = [](int32_t length, int32_t by) {
        return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(length) + std::max(by, 0), INT32_MAX));
    };
    const Lengths size{grown(store.MMNZ, increaseMMNZ), grown(store.MMNZ1, increaseMMNZ1),
                       grown(store.MMNZ2, increaseMMNZ2)};
    struct Report {
        bool on;
        const char* by;
        const char* fromTo;
        int32_t increase, from, to;
    };
    const Report reports[] = {
        {grow.col, "  [%t. Increasing MMNZ2 by %i.]", "  [%t. Increasing MMNZ2 from %i to %i.]", increaseMMNZ2, old.col, size.col},
        {grow.coef, "  [%t. Increasing MMNZ1 by %i.]", "  [%t. Increasing MMNZ1 from %i to %i.]", increaseMMNZ1, old.coef, size.coef},
        {grow.row, "  [%t. Increasing MMNZ by %i.]", "  [%t. Increasing MMNZ from %i to %i.]", increaseMMNZ, old.row, size.row}};
    for (const Report& r : reports) {
        if (!r.on) continue;
        say(std::string_view(r.by), "YQSVRAMNZXX", " ", r.increase, 0, errmes);
        if (!errmes.failed()) say(std::string_view(r.fromTo), "YQSVRAMNZXX", " ", r.from, r.to, errmes);
        if (failed("YQSVRAMNZXX", errmes)) return;
    }
    reportWorkFile("YQSVRAMNZXX", errmes);
    if (errmes.failed()) return;
    if (const int stat = resizeArrays(store, grow, size); stat != 0) {
        freeArrays(store, grow);
        return allocationFailed(stat, "YQSVRAMNZXX", errmes);
    }
    takeLengths(store, size);
}

}  // namespace yqmnz
