// Fuzzes the Command-file reader: the input is a Command file, read as a run reads it,
// counting its statements and then storing them against the statement templates.
#include <array>
#include <cstdint>

#include "command/cmdreader.h"
#include "command/templates.h"
#include "fuzz_run.h"
#include "phases/foundationslots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    run.reset();
    std::array<int32_t, 200> debug{};
    run.storeCommandFile(data, size, vecView(debug.data(), static_cast<int64_t>(debug.size())));
    return 0;
}
