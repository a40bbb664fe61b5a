// One row of a submatrix into the LHS nonzero store (`yqanz2`): entries go to the store's
// arrays while room remains and wait in memory beyond it (on the E2K file once memory runs
// short); with exogenous columns split off, endogenous columns are renumbered to the
// condensed LHS and shocked columns become right-hand-side contributions in `cumcol` and
// `mstsol`, added once the pass's equations are all in (`addShockedEntries`). `tbecnz` and
// `yqenz2` report the count of one submatrix.
#include "model/executors/executors.h"
#include "model/executors/lhsentry.h"

#include <algorithm>
#include <vector>

#include "command/runfiles.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "foundation/utilities.h"

namespace {

// Appends one entry record (value, row, column): 12 bytes, no allocation.
int writeEntry(int32_t unit, float value, int32_t row, int32_t column)
{
    unsigned char bytes[12];
    putRealLE(bytes, value);
    putInt32LE(bytes + 4, row);
    putInt32LE(bytes + 8, column);
    return unitio::writeRecord(unit, bytes, sizeof bytes);
}

// Entry (v, R, full column c) of a shocked column among those waiting for the right-hand
// sides; the first of a pass records where they go.
void holdShockedEntry(const LhsSide& side, float v, int32_t R, int32_t c)
{
    ShockedEntries& shocked = side.e2wk.shocked;
    if (shocked.entries.empty()) {
        shocked.columns = side.columns;
        shocked.shenv = side.shenv;
        shocked.xshock = side.xshock;
        shocked.xshoc2 = side.xshoc2;
        shocked.xshoc3 = side.xshoc3;
        shocked.cumcol = side.cumcol;
        shocked.mstsol = side.mstsol;
        shocked.firstPass = side.pass == 1;
        shocked.solutions = side.solutions;
        shocked.S = side.S;
    }
    shocked.entries.push_back({R, c, v});
}

// Adds one shocked entry to every plane whose column it shocks. Plane k (0 the cumulative
// column, k the k-th subtotal) is the k-th column of cumcol and mstsol, whatever their
// lower bounds.
void addShockedEntry(const ShockedEntries& to, const ShockedEntries::Entry& e)
{
    const int32_t R = e.row, c = e.column;
    const float v = e.value;
    for (int32_t k = 0; k <= to.S; ++k) {
        if (k > 0 && to.shenv(c + to.columns * k)[0] != 's') continue;
        const int64_t j = to.cumcol.lbound(2) + k;
        const int64_t js = to.mstsol.lbound(2) + k;
        addExactProduct(to.cumcol(R, j), v, to.xshock(c));
        if (to.firstPass && to.solutions >= 2) addExactProduct(to.mstsol(R, js, 2), v, to.xshoc2(c));
        if (to.firstPass && to.solutions >= 3) addExactProduct(to.mstsol(R, js, 3), v, to.xshoc3(c));
    }
}

}  // namespace

void addShockedEntries(ShockedEntries& shocked)
{
    using Entry = ShockedEntries::Entry;
    std::vector<Entry>& entries = shocked.entries;
    const auto byRowThenColumn = [](const Entry& a, const Entry& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    if (!std::is_sorted(entries.begin(), entries.end(), byRowThenColumn))
        std::stable_sort(entries.begin(), entries.end(), byRowThenColumn);
    for (const Entry& e : entries) addShockedEntry(shocked, e);
    entries.clear();
}

int placeLhsEntry(const LhsSide& side, float v, int32_t R, int32_t c, bool simpleForm, int32_t& T, int32_t& shocks,
                  int32_t& ewk, int32_t& failedUnit)
{
    const auto letter = [&](int32_t plane) { return side.shenv(c + side.columns * plane)[0]; };
    const auto place = [&](int32_t column) {
        failedUnit = side.e2wk.unit;
        if (intoStore(side, v, R, column, T)) return 0;
        ++T;
        return writeEntry(side.e2wk.unit, v, R, column);
    };
    const auto toEwk = [&]() {
        failedUnit = side.ewkUnit;
        ++ewk;
        return writeEntry(side.ewkUnit, v, R, c);
    };
    int32_t column = 0;
    if (storeOnly(side, v, c, column)) return place(column);
    if (!side.split) {
        const int iostat = place(c);
        if (iostat == 0) return toEwk();
        return iostat;
    }
    // A simple-form submatrix counts a kept zero as a shock entry; a row of a generated one drops it.
    if (letter(0) != 's' || (v == 0.0f && !simpleForm)) return 0;
    ++shocks;
    holdShockedEntry(side, v, R, c);
    if (!side.STRHS) return 0;
    if (simpleForm && (side.xshock(c) == 0.0f || v == 0.0f)) return 0;
    return toEwk();
}

void reportLhsWriteError(int32_t totnzAtStart, int32_t unit, int iostat, TextView routine, Status& errmes)
{
    Status own;
    zkto1("At write error, TOTNZ=%i (may not be quite up-to-date)", " ", totnzAtStart, own);
    zkwerr(unit, iostat, errmes);
    peretm(routine, errmes);
}

void yqanz2(int32_t& n, int32_t r, VecView<float> ent, VecView<int32_t> icn, const LhsSide& side, int32_t& TOTNZ,
            int32_t& blockCount, int32_t& shockCount, int32_t& ewkCount, Status& errmes)
{
    const int32_t R = side.rowbf + r;
    int32_t T = TOTNZ;
    int32_t shocks = shockCount;
    int32_t ewk = ewkCount;
    for (int32_t j = 1; j <= n; ++j) {
        const float v = ent(j);
        if (v == 0.0f && !side.keepZeros) continue;
        // Most entries go to the store alone, or wait in memory beyond its room: placed
        // here, without the general path's call.
        const int32_t c = side.colbf + icn(j);
        int32_t column = 0;
        if (storeOnly(side, v, c, column) && intoStore(side, v, R, column, T)) continue;
        int32_t failedUnit = 0;
        const int iostat = placeLhsEntry(side, v, R, c, false, T, shocks, ewk, failedUnit);
        if (iostat != 0) return reportLhsWriteError(TOTNZ, failedUnit, iostat, "YQANZ2", errmes);
    }
    blockCount += T - TOTNZ;
    TOTNZ = T;
    shockCount = shocks;
    ewkCount = ewk;
    n = 0;
}

void tbecnz(int32_t count, Status& errmes)
{
    zkto1("    (Number of nonzeros is %i.)", " ", count, errmes);
    if (errmes.failed()) peret("TBECNZ");
}

void yqenz2(int32_t lhsCount, int32_t shockCount, Status& errmes)
{
    if (lhsCount > 0 && shockCount == 0)
        zkto1("    (Number of nonzeros is %i, all on the LHS.)", " ", lhsCount, errmes);
    else if (lhsCount == 0 && shockCount > 0)
        zkto1("    (Number of nonzeros is %i, %s.)", "all corresponding to shocks", shockCount, errmes);
    else if (lhsCount > 0 && shockCount > 0)
        zkto2("    (There are %i nonzeros on the LHS and %i %s.)", "\\x", "corresponding to shocks", " ", lhsCount,
              shockCount, errmes);
    else
        zkto("    (Number of nonzeros is 0.)", errmes);
    if (errmes.failed()) peret("YQENZ2");
}
