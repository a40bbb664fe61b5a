// Fuzz target of the closures of old Environment files and old Solution files: any bytes as
// the file a "take closure from" or "modify closure from" statement names must end in a
// closure or a clear refusal, never a crash, a hang, a write outside the closure arrays or
// a huge allocation. The first byte chooses the kind of file (bit 0: Solution file) and
// whether the closure is then modified by statements (bit 1).
#include <cstddef>
#include <cstdint>
#include <string>

#include "closure_fuzz.h"
#include "phases/foundationslots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    if (size == 0) return 0;
    run.reset();
    const bool solution = (data[0] & 1) != 0;
    const bool modify = (data[0] & 2) != 0;
    run.write(solution ? "old.sl4" : "old.en4", data + 1, size - 1);
    const std::string kind = solution ? "solution" : "environment";
    const std::string statements = modify ? "modify closure from " + kind + " file old ;\nendogenous y ;\nexogenous y ;\n"
                                          : "take closure from " + kind + " file old ;\n";
    ModelTables tables;
    ClosureRecord clstat;
    Status errmes;
    closurefuzz::takeClosure(tables, clstat, run, statements, false, errmes);
    return 0;
}
