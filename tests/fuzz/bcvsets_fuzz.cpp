// Fuzz target of the set tables of a Base Coefficient Values file that a run reuses: any
// records as the BCV file (framed_records.h) must end in a clear refusal or in set and subset tables, subset
// maps and element names that fit the arrays they are read into, as the pass set-up reads
// them (the tables enlarged first when the file has more sets, subsets or map words),
// never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/closing.h"
#include "model/executors/runrecords.h"
#include "framed_records.h"
#include "fuzz_run.h"
#include "phases/foundationslots.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    run.reset();
    const std::vector<unsigned char> records = framedRecords(data, size);
    const int32_t unit = run.openWrittenUnformatted("old.bcv", records.data(), records.size());
    if (unit == 0) return 0;
    Status errmes;
    // The tables of a model of one set, as the preliminary pass leaves them.
    ModelTables modelTables;
    zvinc5::allst(modelTables, "p", 1, errmes);
    if (!errmes.failed()) zvinc5::allss(modelTables, "p", 1, errmes);
    if (!errmes.failed()) zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", 1, errmes);
    if (!errmes.failed()) zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 1, errmes);
    modelTables.pass.layout.zvinc5.NUMST = 1;
    modelTables.pass.layout.zvinc5.NUMSS = 0;
    int32_t sets = 0, subsets = 0, words = 0;
    if (!errmes.failed()) yqntb1(unit, modelTables.pass.layout.zvinc5.NUMST, modelTables.pass.layout.zvinc5.NUMSS, sets, subsets, words, errmes);
    if (!errmes.failed() && sets > modelTables.pass.layout.zvinc5.NUMST) zvinc5::allst(modelTables, "d", sets, errmes);
    if (!errmes.failed() && subsets > modelTables.pass.layout.zvinc5.NUMSS) {
        zvinc5::allss(modelTables, "d", subsets, errmes);
        modelTables.pass.layout.zvinc5.NUMSS = subsets;
    }
    if (!errmes.failed() && words > modelTables.pass.coefficients.zvinc6.DSSMP) zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "d", words, errmes);
    int32_t elements = 0;
    if (!errmes.failed())
        yqrtb1(modelTables.pass.layout, modelTables.pass.coefficients.zvinc6, unit, sets, words,
               false, elements, errmes);
    if (!errmes.failed()) yqszub(modelTables.pass.layout, "e", modelTables.pass.layout.zvinc5.NUMST, sets, errmes);
    if (!errmes.failed() && elements > modelTables.pass.yqtpei.TPSTEL) zvinc3::allel(modelTables.pass.layout.zvinc3, "d", elements + 1, errmes);
    if (!errmes.failed()) yqrtb2(modelTables.pass.layout, unit, false, errmes);
    return 0;
}
