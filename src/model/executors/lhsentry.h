// Placing one LHS entry, shared by the rows of generated submatrices and the simple-form
// ones: the store, the E2K and EWK files and the shock side. Internal to the executors.
#pragma once

#include <cstdint>
#include <new>

#include "command/runfiles.h"

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"
#include "model/executors/executors.h"

// Whether entry (v, full column c) goes to the store and nowhere else, and if so its
// column there: an unsplit column without an EWK record, or one split off as endogenous.
inline bool storeOnly(const LhsSide& side, float v, int32_t c, int32_t& column)
{
    if (!side.split) {
        column = c;
        return !(side.STRHS && v != 0.0f && side.shenv(c)[0] == 's');
    }
    if (side.shenv(c)[0] != 'n') return false;
    column = side.lhsmap(c);
    return true;
}

// Entry (v, R, column) among those waiting in memory beyond the store, unless memory has run
// short for them (then false: it and the rest go to the E2K file).
inline bool holdInMemory(E2wkRecord& e2wk, float v, int32_t R, int32_t column)
{
    if (e2wk.spilled) return false;
    try {
        e2wk.waiting.push_back(v, R, column);
        return true;
    } catch (const std::bad_alloc&) {
        e2wk.spilled = true;
        return false;
    }
}

// Entry T + 1 (v, R, column) into the store while it has room, beyond it among the entries
// waiting in memory: advances T; false when it must go to the E2K file. A first pass places
// most of its entries beyond the store, which is sized only once they are counted.
inline bool intoStore(const LhsSide& side, float v, int32_t R, int32_t column, int32_t& T)
{
    if (T >= side.capacity) {
        if (!holdInMemory(side.e2wk, v, R, column)) return false;
        ++T;
        return true;
    }
    ++T;
    side.eqcoef(T) = v;
    side.eqrow(T) = R;
    side.eqcol(T) = column;
    return true;
}

// Places entry (v, R, full column c), advancing T, the shock count and the EWK count;
// returns the I/O status of a failed write and the unit in `failedUnit`. `simpleForm`
// counts kept zeros of shocked columns and writes an EWK record only for a nonzero shock.
int placeLhsEntry(const LhsSide& side, float v, int32_t R, int32_t c, bool simpleForm, int32_t& T, int32_t& shocks,
                  int32_t& ewk, int32_t& failedUnit);
// "At write error, TOTNZ=..." with the count at the start, the write-error report, the trace line.
void reportLhsWriteError(int32_t totnzAtStart, int32_t unit, int iostat, TextView routine, Status& errmes);
