// Fuzzes the Header Array readers: the input is a Header Array file, listed array by array
// as hadump lists it (Creation Information, descriptors, labelling and data records of
// every kind of array, and Kirro files through their conversion).
#include <cstdint>
#include <cstdio>

#include "fuzz_run.h"
#include "phases/foundationslots.h"
#include "tools/halist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    static std::FILE* listing = std::fopen("/dev/null", "w");
    run.reset();
    listHeaderArrayFile(run.write("in.har", data, size), listing);
    return 0;
}
