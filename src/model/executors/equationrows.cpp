// One row of a submatrix into the LHS nonzero store (`yqanz2`): entries go to the store's
// arrays while room remains and to the E2K file beyond it; with exogenous columns split
// off, endogenous columns are renumbered to the condensed LHS and shocked columns become
// right-hand-side contributions in `cumcol` and `mstsol`. `tbecnz` and `yqenz2` report the
// count of one submatrix.
#include "model/executors/executors.h"

#include "command/runfiles.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/unitio.h"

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

// Adds v x shock to one accumulator, rounded once to a 4-byte real when stored.
void accumulate(float& target, float v, float shock)
{
    target = static_cast<float>(static_cast<double>(target) + static_cast<double>(v) * static_cast<double>(shock));
}

}  // namespace

void yqanz2(int32_t& n, int32_t r, VecView<float> ent, VecView<int32_t> icn, int32_t capacity,
            VecView<float> eqcoef, VecView<int32_t> eqrow, VecView<int32_t> eqcol, int32_t rowbf, int32_t colbf,
            int32_t& TOTNZ, int32_t& blockCount, bool split, int32_t columns, VecView<float> xshock,
            VecView<float> xshoc2, VecView<float> xshoc3, VecView<int32_t> lhsmap, TextListView shenv,
            ArrayView<float, 2> cumcol, ArrayView<float, 3> mstsol, int32_t pass, int32_t solutions,
            int32_t& shockCount, bool keepZeros, int32_t ewkUnit, bool STRHS, int32_t& ewkCount, int32_t D,
            int32_t S, Status& errmes)
{
    (void)D;  // the planes of mstsol are those of its view
    const int32_t R = rowbf + r;
    int32_t T = TOTNZ;
    int32_t shocks = shockCount;
    int32_t ewk = ewkCount;
    const auto letter = [&](int32_t c, int32_t plane) { return shenv(c + columns * plane)[0]; };
    const auto place = [&](float v, int32_t column) {
        ++T;
        if (T <= capacity) {
            eqcoef(T) = v;
            eqrow(T) = R;
            eqcol(T) = column;
            return 0;
        }
        return writeEntry(e2wk.unit, v, R, column);
    };
    for (int32_t j = 1; j <= n; ++j) {
        const float v = ent(j);
        if (v == 0.0f && !keepZeros) continue;
        const int32_t c = colbf + icn(j);
        int iostat = 0;
        int32_t failedUnit = e2wk.unit;
        if (!split) {
            iostat = place(v, c);
            if (iostat == 0 && STRHS && v != 0.0f && letter(c, 0) == 's') {
                failedUnit = ewkUnit;
                iostat = writeEntry(ewkUnit, v, R, c);
                ++ewk;
            }
        } else if (letter(c, 0) == 'n') {
            iostat = place(v, lhsmap(c));
        } else if (letter(c, 0) == 's' && v != 0.0f) {
            ++shocks;
            const bool firstPass = pass == 1;
            for (int32_t k = 0; k <= S; ++k) {
                if (k > 0 && letter(c, k) != 's') continue;
                accumulate(cumcol(R, k), v, xshock(c));
                if (firstPass && solutions >= 2) accumulate(mstsol(R, k, 2), v, xshoc2(c));
                if (firstPass && solutions >= 3) accumulate(mstsol(R, k, 3), v, xshoc3(c));
            }
            if (STRHS) {
                failedUnit = ewkUnit;
                iostat = writeEntry(ewkUnit, v, R, c);
                ++ewk;
            }
        }
        if (iostat != 0) {
            Status own;
            zkto1("At write error, TOTNZ=%i (may not be quite up-to-date)", " ", TOTNZ, own);
            zkwerr(failedUnit, iostat, errmes);
            return peretm("YQANZ2", errmes);
        }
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
