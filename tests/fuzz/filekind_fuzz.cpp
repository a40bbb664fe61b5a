// Fuzz target of the kind of a file a run reads back: any bytes given as a reused file must
// be told apart quietly, as one of the kinds or as a file of none, and refused in words when
// they are not the kind asked for, never a crash, a hang or a read past a record. The first
// byte chooses the kind asked for.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fuzz_run.h"
#include "harray/harray.h"
#include "phases/foundationslots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    if (size == 0) return 0;
    run.reset();
    constexpr FileKind kAsked[] = {FileKind::Environment, FileKind::LU, FileKind::Equations, FileKind::Solution,
                                   FileKind::BCV};
    const FileKind asked = kAsked[data[0] % std::size(kAsked)];
    const int32_t unit = run.openWrittenUnformatted("old.fil", data + 1, size - 1);
    if (unit == 0) return 0;
    Status errmes;
    expectFileKind(unit, asked, "FUZZ", errmes);
    return 0;
}
