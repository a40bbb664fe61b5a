// Growth of the LHS nonzero store inside the SP48 variants (sp48ag, sp48bg): the arrays of
// the store as the variants see them, the enlargement made when an SP50 routine stops for
// want of room, and the closing report of the enlargements. Reads and grows the LHS nonzero
// store it is handed; adds to `nwnz2` and to the enlargement total of `sp48Run`.
#include <algorithm>
#include <cstdint>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "sparse/sp48_internal.h"
#include "sparse/sparserecords.h"
#include "tables/memory.h"

namespace {


}  // namespace

Sp48StoreGrowth::Sp48StoreGrowth(LhsStore& lhs, SparseRecords& sparse, const int32_t* debg, TextView routine)
    : lhs(lhs)
    , sparse(sparse)
    , debg(debg)
    , routine(routine)
    , reportEnlargements(switchOn(debugopt::kEnlargementReport))
{
}

int32_t sp48StoreLength(const YqmnzRecord& store, bool withColumns)
{
    int64_t la = std::min(store.eqcoef.size(), store.eqrow.size());
    if (withColumns) la = std::min(la, store.eqcol.size());
    return sp48ClampToInt(la);
}

void sp48Say(TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1, int32_t i2, float r1, Status& errmes)
{
    zktog("t", 0, t1, t2, "\\x", s1, s2, " ", i1, i2, r1, 0.0f, errmes);
}

bool sp48EnlargeStore(Sp48StoreGrowth& g, TextView exitLine, TextView which, int32_t la, int64_t needed,
                      Status& errmes)
{
    float before = 0.0f, after = 0.0f;
    zkcpu(before, errmes);
    if (!errmes.failed()) sp48Say(exitLine, "\\n   from %i to at least %i.]", " ", " ", la, sp48ClampToInt(needed), 0.0f, errmes);
    if (errmes.failed()) return false;
    if (needed > INT32_MAX) {  // beyond what the store's 32-bit positions can address
        return fault::refused(g.routine, "E-Insufficient memory", errmes, fault::plain);
    }
    yqmnz::yqsvramnz(g.lhs.yqmnz, which, !g.switchOn(debugopt::kEnlargeExactly), g.sparse.sp48Run.IncreaseMMNZRateSP48,
                     static_cast<int32_t>(needed), errmes);
    if (errmes.failed()) return false;
    ++g.sparse.nwnz2.count;
    zkcpu(after, errmes);
    if (errmes.failed()) return false;
    g.seconds += after - before;
    ++g.count;
    return true;
}

void sp48ReportEnlargements(Sp48StoreGrowth& g, Status& errmes)
{
    g.sparse.sp48Run.lhsStoreGrowthCpu += g.seconds;
    if (!g.reportEnlargements || g.count == 0) return;
    sp48Say(" There were %i reallocations of MMNZ etc in %t via routine %t.", "\\x", g.routine, "YQSVRAMNZ", g.count,
            0, 0.0f, errmes);
    if (!errmes.failed()) sp48Say("  CPU time for these reallocations was %r seconds.", "\\x", " ", " ", 0, 0, g.seconds, errmes);
}
