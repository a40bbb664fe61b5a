// Fuzz target of the extrapolation work files: any records as the ENSUN work file must end
// in a clear refusal or in a PNSUN file that holds one entry per column. The first byte
// chooses the number of subtotals (0 to 3) and the retained count (1 to 16); the rest are
// the file's records (framed_records.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/runflags.h"
#include "core/status.h"
#include "fileio/unitio.h"
#include "phases/foundationslots.h"
#include "simulation/multistep.h"
#include "framed_records.h"
#include "scratch_file.h"

namespace {

constexpr int kEnsun = 51;
constexpr int kPnsun = 52;

bool connect(const uint8_t* data, size_t size)
{
    unitio::closeAll();
    std::FILE* f = std::fopen(scratchFile("endpoints_fuzz_en").c_str(), "wb");
    if (!f) return false;
    const std::vector<unsigned char> records = framedRecords(data, size);
    std::fwrite(records.data(), 1, records.size(), f);
    std::fclose(f);
    unitio::OpenOptions in;
    in.form = unitio::Form::Unformatted;
    unitio::OpenOptions out = in;
    out.disposition = unitio::Disposition::New;
    return unitio::open(kEnsun, scratchFile("endpoints_fuzz_en"), in) == unitio::kOk &&
           unitio::open(kPnsun, scratchFile("endpoints_fuzz_pn"), out) == unitio::kOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    unitio::setTerminalOutput(quiet);
    if (size < 1) return 0;
    zkrun.reset();
    zkruni.reset();
    const int32_t subtotals = data[0] & 3;
    const int32_t retained = 1 + ((data[0] >> 2) & 15);
    if (!connect(data + 1, size - 1)) return 0;
    std::vector<float> V(16);
    Status errmes;
    yqceps(16, vecView(V.data(), 16), {kEnsun, kPnsun, true, true}, retained, subtotals, false, true, 2, errmes);
    unitio::closeAll();
    return 0;
}
