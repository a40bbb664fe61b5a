// Fuzz target of the closure statements: the input is a Command file whose "exogenous",
// "endogenous", "rest", "swap" and closure-file statements are read against a model of four
// condensed variables. Any input must end in a closure or a clear refusal, never a crash, a
// hang, a write outside the closure arrays or a huge allocation. Names holding "/" are left
// out, so that only the folder's files are read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "closure_fuzz.h"
#include "phases/foundationslots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    const std::string statements(reinterpret_cast<const char*>(data), size);
    if (size > 2000 || statements.find('/') != std::string::npos) return 0;
    run.reset();
    ModelTables tables;
    ClosureRecord clstat;
    Status errmes;
    closurefuzz::takeClosure(tables, clstat, run, statements, false, errmes);
    return 0;
}
