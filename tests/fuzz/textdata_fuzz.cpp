// Fuzz target of the text data reader: any bytes as a text data file must end in a clear
// refusal or a read, never a crash, a hang or a huge allocation. The file is read as a
// real array of unknown size, as an integer block and through the strict "how much data"
// entry; the first byte chooses recovery mode.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "phases/foundationslots.h"
#include "text/textdata.h"
#include "scratch_file.h"

namespace {

constexpr int kUnit = 51;
constexpr int32_t kRoom = 4096;

bool reopen(const std::string& bytes)
{
    unitio::closeAll();
    std::FILE* f = std::fopen(scratchFile("textdata_fuzz").c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    unitio::OpenOptions options;
    options.readOnly = true;
    return unitio::open(kUnit, scratchFile("textdata_fuzz"), options) == unitio::kOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    unitio::setTerminalOutput(quiet);
    if (size == 0) return 0;
    zkrun.reset();
    zkruni.reset();
    zksrec((data[0] & 1) != 0);
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    if (reopen(bytes)) {
        std::vector<float> vector(kRoom);
        std::array<int32_t, 7> sizes{1, 1, 1, 1, 1, 1, 1};
        FText<3> order;
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false, success = false;
        Status s;
        rwr7tx("r", kUnit, "v", false, false, 0, sizes, ArrayView<float, 1>(), {1, 1, 1, 1, 1, 1, 1}, kRoom, "MMNVEC",
               vecView(vector.data(), kRoom), 1, sizes, order, ',', false, 0, false, false, {}, success, headerGiven,
               header, longName, s);
    }
    if (reopen(bytes)) {
        std::vector<int32_t> matrix(16);
        FText<3> order;
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false, success = false;
        Status s;
        rwi2tx("r", kUnit, order, 0, vecView(matrix.data(), 16), ',', 0, 4, 4, 1, 1, 4, 4, false, false, {}, false,
               success, headerGiven, header, longName, s);
    }
    if (reopen(bytes)) {
        FText<1> type("c");
        int32_t ndim = 0;
        std::array<int32_t, 7> sizes{};
        Status s;
        txhmd2(kUnit, false, type, ndim, sizes, s);
    }
    unitio::closeAll();
    return 0;
}
