// Storage sizing after the preliminary pass (yqapr3): the values held in coefficient memory,
// of the updated coefficients and of the solution vector, each variable's start in the
// solution vector (vcwkst) and each updated coefficient's first record on the Data Work file
// (dwkpos). Reads the model tables (zvinc1) and the set sizes (zvinc5).
#include <algorithm>

#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "simulation/simulation.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

void internalError(TextView status, Status& errmes)
{
    errmes = status;
    zkpger(0);
    peretm("YQAPR3", errmes);
}

bool inSolution(int32_t v)
{
    const char s = zvinc1::vcstat(v)[0];
    return s == 'c' || s == 'b' || s == 'B';
}

// Components of variable v as the product of its argument sets' sizes.
int32_t componentsFromSets(int32_t v)
{
    using namespace zvinc1;
    int32_t n = 1;
    for (int32_t k = 0; k < vcnind(v); ++k) n *= zvinc5::ssz(vcstn(vcstnp(v) + k));
    return n;
}

// Coefficient memory and update memory (steps 2 and 3).
void countValues(bool ucshm, StorageSizes& z, Status& errmes)
{
    using namespace zvinc1;
    for (int32_t c = 1; c <= NUMCS; ++c) {
        if (cspostsim(c)[0] == 'y') continue;
        int32_t n = 0;
        yqcvsiz(modelTables.description.zvinc1, modelTables.pass.layout, "cs", c, n, errmes);
        if (errmes.failed()) return peret("YQAPR3");
        if (cswkst(c) > 0) {
            const char type = cstp(c)[0];
            if (type == 'r') z.DRCMEM += n;
            else if (type == 'i') z.DICMEM += n;
            else return internalError("E-Unexpected CSTP", errmes);
        }
        if (csiufm(c)[0] == 'y') {
            if (ucshm) return internalError("E-Expect UCSHM to be false", errmes);
            z.DUCMEM += n;
        }
    }
    for (int32_t v = 1; v <= NUMVC; ++v) {
        if (!inSolution(v)) continue;
        int32_t n = 0;
        yqcvsiz(modelTables.description.zvinc1, modelTables.pass.layout, "vc", v, n, errmes);
        if (errmes.failed()) return peret("YQAPR3");
        z.DSMRES += n;
    }
    z.TMEM = z.DRCMEM + z.DICMEM + z.DUCMEM + z.DSMRES;
}

// Positions in the solution vector and on the Data Work file (steps 6 and 7).
void positions(StorageSizes& z, Status& errmes)
{
    using namespace zvinc1;
    int32_t count = 0;
    for (int32_t v = 1; v <= NUMVC; ++v) {
        vcwkst(v) = 0;
        if (!inSolution(v)) continue;
        int32_t n = 0;
        yqcvsiz(modelTables.description.zvinc1, modelTables.pass.layout, "vc", v, n, errmes);
        if (errmes.failed()) return peret("YQAPR3");
        vcwkst(v) = count + 1;
        count += n;
    }
    tsteqi(count, z.DSMRES, "E 1 100", errmes);
    if (errmes.failed()) return peret("YQAPR3");
    vcwkst(NUMVC + 1) = count + 1;
    int32_t record = 1, values = 0;
    for (int32_t c = 1; c <= NUMCS; ++c) {
        dwkpos(c) = 0;
        if (csiufm(c)[0] != 'y') continue;
        int32_t n = 0;
        yqcvsiz(modelTables.description.zvinc1, modelTables.pass.layout, "cs", c, n, errmes);
        const int32_t pieces =
            errmes.failed() ? 0 : yqcsmr(modelTables.description.zvinc1, modelTables.pass.layout, c, errmes);
        if (errmes.failed()) return peret("YQAPR3");
        dwkpos(c) = record;
        record += pieces;
        values += n;
        z.largestUpdated = std::max(z.largestUpdated, n);
    }
    tsteqi(values, z.DUCMEM, "E 1 110", errmes);
    if (errmes.failed()) peret("YQAPR3");
}

}  // namespace

void yqapr3(bool wanted, bool preliminary, bool didPrelim, bool ucshm, int32_t condensedHandedIn,
            VecView<int32_t> debg, StorageSizes& sizes, Status& errmes)
{
    const StorageSizes before = sizes;
    sizes = StorageSizes();
    if (!wanted) {
        sizes.DRCMEM = before.DRCMEM;
        sizes.DICMEM = before.DICMEM;
        return;
    }
    countValues(ucshm, sizes, errmes);
    if (errmes.failed()) return;
    if (debg(97) != 0) {
        zkto2(" DRCMEM=%i, DICMEM=%i", "\\x", " ", " ", sizes.DRCMEM, sizes.DICMEM, errmes);
        if (!errmes.failed()) zkto2(" DUCMEM=%i, DSMRES=%i", "\\x", " ", " ", sizes.DUCMEM, sizes.DSMRES, errmes);
        if (!errmes.failed()) zkto1(" TMEM=%i", " ", sizes.TMEM, errmes);
        if (errmes.failed()) return peret("YQAPR3");
    }
    if (!preliminary) return;
    if (!didPrelim) return internalError("E-Expect DIDPRE to be true here", errmes);
    positions(sizes, errmes);
    if (errmes.failed()) return;
    // The counts of the solution arrays, from the set sizes.
    sizes.DSMRES = 0;
    sizes.condensedPlusBacksolved = condensedHandedIn;
    for (int32_t v = 1; v <= zvinc1::NUMVC; ++v) {
        if (!inSolution(v)) continue;
        const int32_t n = componentsFromSets(v);
        const char s = zvinc1::vcstat(v)[0];
        sizes.DSMRES += n;
        if (s == 'c' || s == 'b') sizes.bvcCount += n;
        if (s == 'b') sizes.condensedPlusBacksolved += n;
    }
}
