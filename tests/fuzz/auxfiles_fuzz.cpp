// Fuzzes the loading of the model tables from the Auxiliary files: the input is the pair
// of files, a 4-byte little-endian length n followed by n bytes of the Statement file and
// then the Table file, loaded as a run loads them from beside the program.
#include <cstdint>
#include <memory>
#include <optional>

#include "fuzz_run.h"
#include "phases/foundationslots.h"
#include "phases/loadmodel.h"
#include "phases/runstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    if (size < 4) return 0;
    const std::size_t statementBytes = data[0] | (data[1] << 8) | (data[2] << 16) | (std::size_t{data[3]} << 24);
    if (statementBytes > size - 4) return 0;
    // A new run: every record as a run starts it, then the fuzz run's own settings.
    const std::unique_ptr<RunContext> context = makeRunContext();
    freshProcessRecords();
    run.reset();
    run.write("model.axs", data + 4, statementBytes);
    run.write("model.axt", data + 4 + statementBytes, size - 4 - statementBytes);
    giveStartDefaults(*context, {.name = "VASK", .banner = "<fuzz>"});
    MainRunState& state = context->main;
    Yqlg1Record& yqlg1 = context->options.yqlg1;
    zkbas1.exePath = TextView(run.folder() + "/model");
    zkbas1.exePathFound = true;
    Status errmes;
    yqoaxf(program::kKind, state.axsName, state.axtName, state.AXSUN, state.AXTUN, yqlg1(1), yqlg1(2), false,
           std::nullopt, context->tables.description.yqaxnm, errmes);
    if (!errmes.failed()) loadModelTables(*context, errmes);
    return 0;
}
