// Fuzzes the Command-file reader: the input is a Command file, read as a run reads it,
// counting its statements and then storing them against the statement templates.
#include <array>
#include <cstdint>

#include "command/cmdreader.h"
#include "command/templates.h"
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static FuzzRun run;
    run.reset();
    run.write("run.cmf", data, size);
    const int32_t unit = FuzzRun::newUnit();
    if (unitio::open(unit, "run.cmf", unitio::OpenOptions{}) != unitio::kOk) return 0;
    std::array<int32_t, 200> debug{};
    const VecView<int32_t> debugView = vecView(debug.data(), static_cast<int64_t>(debug.size()));
    Status errmes;
    zkalcm("p", 1, 1, errmes);
    if (!errmes.failed()) yqrcmf(unit, zkcm, true, 200, debugView, errmes);
    if (errmes.failed()) return 0;
    zkalcm("d", zkcm.ncmst, zkcm.cmst(1), errmes);
    if (!errmes.failed()) yqrcmf(unit, zkcm, false, 200, debugView, errmes);
    return 0;
}
