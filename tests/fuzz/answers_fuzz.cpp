// Fuzzes the answers taken from a Stored-input file: the input is the file, from which a
// batch run takes a line, a one-letter choice, integers with and without bounds, a list
// of integers and reals, until an answer is refused.
#include <array>
#include <cstdint>

#include "fuzz_run.h"
#include "phases/foundationslots.h"
#include "text/answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    run.reset();
    run.write("run.sti", data, size);
    const int32_t unit = FuzzRun::newUnit();
    int32_t ok = 0;
    Status errmes;
    opflpn(unit, "run.sti", "old", "formatted", ok, errmes);
    if (ok != 1) return 0;
    zkssti('u', unit, errmes);
    FText<80> line;
    FText<1> letter;
    int32_t value = 0;
    std::array<int32_t, 4> integers{};
    std::array<float, 3> reals{};
    float real = 0;
    bool done = false;
    zkincs(line, errmes);
    if (!errmes.failed()) ansck(letter, " yn", errmes);
    if (!errmes.failed()) zkinnt(value, errmes);
    if (!errmes.failed()) zkbet(1, 100, value, errmes);
    if (!errmes.failed()) zkinia(4, vecView(integers.data(), 4), 1, 4, 1, errmes);
    if (!errmes.failed()) zkinra(0, "zk", 3, vecView(reals.data(), 3), 1, 3, 1, done, errmes);
    if (!errmes.failed()) zkinrl(real, errmes);
    return 0;
}
