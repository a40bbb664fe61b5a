// The shock work file (wrswk): written once per run by the shock stage and read by every
// pass. The values after "SHOC" are always the user's total shocks of the whole
// simulation; the copy after "SHCI" is the one a complementarity simulation may replace.
// Reads zvinc1 (excmp, endcmp, shcomp, cvcncp, NUMCVC), zvinc5 (shock, exlst, endlst,
// shlst), the closure counts and the shock counts of the closure records.
#include <algorithm>

#include "closure/closure.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr TextView kName("WRSWK");

// A record of the four characters `key`.
bool keyRecord(int32_t unit, TextView key, Status& errmes)
{
    const int iostat = unitio::writeRecord(unit, key.data(), 4);
    if (iostat == unitio::kOk) return true;
    zkwerr(unit, iostat, errmes);
    peret(kName);
    return false;
}

bool shocksWritten(int32_t unit, int32_t MMRLR, const ClosureColumns& closure, const ShockRecord& shkstat,
                   Status& errmes)
{
    const int32_t n = shkstat.nshk;
    wr1r1b(unit, std::max<int32_t>(n, 1), closure.shock, 1, n, MMRLR, "    ", errmes);
    if (errmes.failed()) peret(kName);
    return !errmes.failed();
}

// One pointer array and its list, with a list of at least one declared entry.
bool pairWritten(int32_t unit, int32_t nvar, TextView header, VecView<int32_t> pointers, int32_t nlist,
                 VecView<int32_t> list, Status& errmes)
{
    wrptr(unit, header, "ha", " ", nvar, nvar, pointers, nlist, std::max<int32_t>(nlist, 0), list, errmes);
    if (errmes.failed()) peret(kName);
    return !errmes.failed();
}

}  // namespace

void wrswk(int32_t unit, int32_t MMRLR, const Zvinc1Description& variables, const ClosureColumns& closure,
           const ClosureRecords& records, Status& errmes)
{
    const ClosureRecord& clstat = records.clstat;
    const ShockRecord& shkstat = records.shkstat;
    FText<5> echo;
    zkeha(echo, errmes);
    if (failed(kName, errmes)) return;
    if (!keyRecord(unit, "SHOC", errmes) || !shocksWritten(unit, MMRLR, closure, shkstat, errmes)) return;
    zkseha("off", errmes);
    const bool pairs =
        !errmes.failed() &&
        pairWritten(unit, variables.NUMCVC, "OREX", closure.excmp, clstat.nexo, closure.exlst, errmes) &&
        pairWritten(unit, variables.NUMCVC, "ORND", closure.endcmp, clstat.nendo, closure.endlst, errmes) &&
        pairWritten(unit, variables.NUMCVC, "SHCK", closure.shcomp, shkstat.nshlst, closure.shlst, errmes);
    Status restoring;
    zkseha(echo, restoring);
    if (!pairs) return;
    if (keyRecord(unit, "SHCI", errmes)) shocksWritten(unit, MMRLR, closure, shkstat, errmes);
}
