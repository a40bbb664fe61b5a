// The model the shock targets read shock statements against (shocks_fuzz, shockfiles_fuzz):
// four variables without arguments, and the reading of every shock statement of the
// stored Command file against it.
#pragma once

#include <cstdint>
#include <string>

#include "closure/closure.h"
#include "fuzz_run.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace shockfuzz {

// x (p, 4 components, 2 and 4 exogenous, levels LX = 1, 2, 0, 4), y (c, 3, exogenous,
// levels constant 5), z (p, 1, exogenous, no levels), q (c, 2, endogenous).
inline void model(ModelTables& tables, Status& errmes)
{
    zvinc1::allcvc(tables, 4, errmes);
    zvinc1::allvc(tables, 4, errmes);
    zvinc1::allcs(tables, 1, errmes);
    zvinc5::allmli(tables.pass.closure, tables.pass.simulation, 16, errmes);
    tables.pass.simulation.MMSHK = 40;
    zvinc5::allsh(tables.pass.closure, tables.pass.simulation, 40, errmes);
    Zvinc1Description& items = tables.description.zvinc1;
    items.NUMCVC = items.NUMVC = 4;
    items.NUMCS = 1;
    items.csnam(1) = "LX";
    tables.pass.marks.cscalc(1) = "y";
    const char* names[] = {"x", "y", "z", "q"};
    const char* types[] = {"p", "c", "p", "c"};
    const int32_t counts[] = {4, 3, 1, 2};
    const int32_t exo[] = {2, 3, 1, 0};
    const int32_t levels[] = {1, -1, 0, 0};
    for (int32_t v = 1; v <= 4; ++v) {
        tables.pass.layout.zvinc1.cvcnam(v) = items.vcnam(v) = TextView(std::string_view(names[v - 1]));
        items.cvctp(v) = TextView(std::string_view(types[v - 1]));
        tables.pass.layout.zvinc1.cvcncp(v) = counts[v - 1];
        tables.pass.closure.excmp(v) = exo[v - 1];
        items.vcstat(v) = "c";
        items.vclev(v) = levels[v - 1];
        items.vclevc(v) = "5";
        tables.pass.layout.zvinc1.cvclvn(v) = levels[v - 1] == 1 ? TextView("LX") : TextView(" ");
    }
    tables.pass.closure.exlst(1) = 2;
    tables.pass.closure.exlst(2) = 4;
}

// Reads every shock statement of the run's stored Command file against the model, with the
// levels of LX copied in when a statement asks for them.
inline void readShocks(FuzzRun& run, ModelTables& modelTables, VecView<int32_t> debug, Status& errmes)
{
    zkscmf(true);
    ShockInput input;
    input.fileUnit = FuzzRun::newUnit();
    input.debug = debug;
    input.levelsCopy = [&modelTables](int32_t, Status&) {
        const float lx[] = {1, 2, 0, 4};
        for (int32_t k = 1; k <= 4; ++k) modelTables.pass.coefficients.zvinc4.rcmem(k) = lx[k - 1];
    };
    int32_t nshk = 0;
    ShockRecord shkstat;
    cmchsh(modelTables.description, modelTables.pass, input, run.zkcm, nshk, shkstat, errmes);
}

}  // namespace shockfuzz
