// Storage sizing after the preliminary pass (yqapr3): the values held in coefficient memory,
// of the updated coefficients and of the solution vector, each variable's start in the
// solution vector (vcwkst) and each updated coefficient's first record on the Data Work file
// (dwkpos). Reads the model description (zvinc1) and the set sizes of the layout it is handed,
// whose vcwkst and dwkpos it writes.
#include <algorithm>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "simulation/simulation.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

bool inSolution(const Zvinc1Description& model, int32_t v)
{
    const char s = model.vcstat(v)[0];
    return s == 'c' || s == 'b' || s == 'B';
}

// Components of variable v as the product of its argument sets' sizes.
int32_t componentsFromSets(const Zvinc1Description& model, const ModelLayout& layout, int32_t v)
{
    int32_t n = 1;
    for (int32_t k = 0; k < model.vcnind(v); ++k) n *= layout.zvinc5.ssz(model.vcstn(model.vcstnp(v) + k));
    return n;
}

// Coefficient memory and update memory (steps 2 and 3).
void countValues(const Zvinc1Description& model, const ModelLayout& layout, bool ucshm, StorageSizes& z, Status& errmes)
{
    for (int32_t c = 1; c <= model.NUMCS; ++c) {
        if (model.cspostsim(c)[0] == 'y') continue;
        int32_t n = 0;
        yqcvsiz(model, layout, "cs", c, n, errmes);
        if (failed("YQAPR3", errmes)) return;
        if (layout.zvinc1.cswkst(c) > 0) {
            const char type = model.cstp(c)[0];
            if (type == 'r') z.DRCMEM += n;
            else if (type == 'i') z.DICMEM += n;
            else return fault::fail("YQAPR3", "E-Unexpected CSTP", errmes, fault::internal);
        }
        if (model.csiufm(c)[0] == 'y') {
            if (ucshm) return fault::fail("YQAPR3", "E-Expect UCSHM to be false", errmes, fault::internal);
            z.DUCMEM += n;
        }
    }
    for (int32_t v = 1; v <= model.NUMVC; ++v) {
        if (!inSolution(model, v)) continue;
        int32_t n = 0;
        yqcvsiz(model, layout, "vc", v, n, errmes);
        if (failed("YQAPR3", errmes)) return;
        z.DSMRES += n;
    }
    z.TMEM = z.DRCMEM + z.DICMEM + z.DUCMEM + z.DSMRES;
}

// Positions in the solution vector and on the Data Work file (steps 6 and 7).
void positions(const Zvinc1Description& model, ModelLayout& layout, StorageSizes& z, Status& errmes)
{
    int32_t count = 0;
    for (int32_t v = 1; v <= model.NUMVC; ++v) {
        layout.zvinc1.vcwkst(v) = 0;
        if (!inSolution(model, v)) continue;
        int32_t n = 0;
        yqcvsiz(model, layout, "vc", v, n, errmes);
        if (failed("YQAPR3", errmes)) return;
        layout.zvinc1.vcwkst(v) = count + 1;
        count += n;
    }
    tsteqi(count, z.DSMRES, "E 1 100", errmes);
    if (failed("YQAPR3", errmes)) return;
    layout.zvinc1.vcwkst(model.NUMVC + 1) = count + 1;
    int32_t record = 1, values = 0;
    for (int32_t c = 1; c <= model.NUMCS; ++c) {
        layout.zvinc1.dwkpos(c) = 0;
        if (model.csiufm(c)[0] != 'y') continue;
        int32_t n = 0;
        yqcvsiz(model, layout, "cs", c, n, errmes);
        const int32_t pieces = errmes.failed() ? 0 : yqcsmr(model, layout, c, errmes);
        if (failed("YQAPR3", errmes)) return;
        layout.zvinc1.dwkpos(c) = record;
        record += pieces;
        values += n;
        z.largestUpdated = std::max(z.largestUpdated, n);
    }
    tsteqi(values, z.DUCMEM, "E 1 110", errmes);
    if (errmes.failed()) peret("YQAPR3");
}

}  // namespace

void yqapr3(const Zvinc1Description& model, ModelLayout& layout, bool wanted, bool preliminary, bool didPrelim,
            bool ucshm, int32_t condensedHandedIn, VecView<int32_t> debg, StorageSizes& sizes, Status& errmes)
{
    const StorageSizes before = sizes;
    sizes = StorageSizes();
    if (!wanted) {
        sizes.DRCMEM = before.DRCMEM;
        sizes.DICMEM = before.DICMEM;
        return;
    }
    countValues(model, layout, ucshm, sizes, errmes);
    if (errmes.failed()) return;
    if (debg(debugopt::kZeroShocksAndSizes) != 0) {
        zkto2(" DRCMEM=%i, DICMEM=%i", "\\x", " ", " ", sizes.DRCMEM, sizes.DICMEM, errmes);
        if (!errmes.failed()) zkto2(" DUCMEM=%i, DSMRES=%i", "\\x", " ", " ", sizes.DUCMEM, sizes.DSMRES, errmes);
        if (!errmes.failed()) zkto1(" TMEM=%i", " ", sizes.TMEM, errmes);
        if (failed("YQAPR3", errmes)) return;
    }
    if (!preliminary) return;
    if (!didPrelim) return fault::fail("YQAPR3", "E-Expect DIDPRE to be true here", errmes, fault::internal);
    positions(model, layout, sizes, errmes);
    if (errmes.failed()) return;
    // The counts of the solution arrays, from the set sizes.
    sizes.DSMRES = 0;
    sizes.condensedPlusBacksolved = condensedHandedIn;
    for (int32_t v = 1; v <= model.NUMVC; ++v) {
        if (!inSolution(model, v)) continue;
        const int32_t n = componentsFromSets(model, layout, v);
        const char s = model.vcstat(v)[0];
        sizes.DSMRES += n;
        if (s == 'c' || s == 'b') sizes.bvcCount += n;
        if (s == 'b') sizes.condensedPlusBacksolved += n;
    }
}
