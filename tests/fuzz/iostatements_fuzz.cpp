// Fuzz target of the READ, WRITE and DISPLAY statement records: any bytes after the "BCBC"
// marker of an Auxiliary Statement file must end in a clear refusal or in statements
// carried out, never a crash, a hang or a huge allocation. The model tables hold a few
// sets, subsets, files, groups and READs and coefficients of the store without arguments;
// the first byte chooses the pass.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "foundation/runflags.h"
#include "foundation/scratch.h"
#include "fileio/unitio.h"
#include "generated/stores/vaskstores.h"
#include "harray/harray.h"
#include "phases/foundationslots.h"
#include "model/executors/executors.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "scratch_file.h"

namespace {

constexpr int kUnit = 51;
constexpr int32_t kSets = 4;

void describeModel(ModelTables& tables)
{
    Status s;
    zvinc5::allst(tables, "p", kSets, s);
    Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    sets.NUMST = kSets;
    for (int32_t k = 1; k <= kSets; ++k) {
        sets.ssz(k) = k;
        sets.stnm(k) = "SET" + std::to_string(k);
        sets.stelst(k) = "u";
    }
    zvinc5::allss(tables, "p", 2, s);
    sets.NUMSS = 1;
    sets.ssmpst(1) = 1;
    zvinc6::allssm(tables.pass.coefficients.zvinc6, "p", 4, s);
    zvinc1::allcs(tables, 8, s);
    zvinc1::allcss(tables.description.zvinc1, 8, s);
    Zvinc1Description& items = tables.description.zvinc1;
    items.NUMCS = 8;
    for (int32_t c = 1; c <= 8; ++c) {
        items.csstnp(c) = c;
        items.cstp(c) = "r";
        items.cspostsim(c) = "n";
    }
    zvinc5::allig(tables, 10, s);
    tables.description.zvinc5.NUMIG = 10;
    zvinc1::allrd(tables, 4, s);
    items.NUMRD = 4;
    zvinc5::allfl(tables, 3, s);
    tables.description.zvinc5.NUMFL = 2;
}

bool reopen(const std::string& bytes)
{
    unitio::closeAll();
    std::FILE* f = std::fopen(scratchFile("iostatements_fuzz").c_str(), "wb");
    if (!f) return false;
    const unsigned char marker[] = {18, 0, 0, 0, 'B', 'C', 'B', 'C', ' ', ' ', 'g', 'r', 'o', 'u', 'p', ' ', 'm', 'a',
                                    'r', 'k', 'e', 'r', 18, 0, 0, 0};
    std::fwrite(marker, 1, sizeof marker, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    unitio::OpenOptions options;
    options.form = unitio::Form::Unformatted;
    options.readOnly = true;
    if (unitio::open(kUnit, scratchFile("iostatements_fuzz"), options) != unitio::kOk) return false;
    Status s;
    FText<4> buffer;
    posfil(kUnit, "BCBC", buffer, s);
    return !s.failed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    // The statements copy coefficients through the stores of the model plugged in: VASK's.
    static const stores::ModelStores vaskStores{.toMemory = generated::coefficientToMemory,
                                                .fromMemory = generated::coefficientFromMemory,
                                                .storage = generated::coefficientStorage,
                                                .updateToMemory = generated::updateToMemory};
    stores::plugStores(&vaskStores);
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    unitio::setTerminalOutput(quiet);
    if (size == 0) return 0;
    zkrun.reset();
    zkruni.reset();
    ModelTables modelTables;
    describeModel(modelTables);
    const uint8_t pass = data[0];
    for (int32_t g = 1; g <= 10; ++g) modelTables.pass.marks.doig(g) = (pass & 1) != 0 ? "y" : "n";
    if (!reopen(std::string(reinterpret_cast<const char*>(data + 1), size - 1))) return 0;
    YqscrsArguments a;
    a.AXSUN = kUnit;
    a.PRELIM = (pass & 2) != 0;
    a.LFIRST = (pass & 4) != 0;
    a.POSTSIM3 = (pass & 8) != 0;
    a.KPASS = (pass & 16) != 0 ? 2 : 1;
    for (int n = 0; n < 8; ++n) {
        Status s;
        yqscrs("yq", 1, modelTables.description, modelTables.pass, a, s);
        if (s.failed()) break;
    }
    foundationRecords.zkrwk = {};
    foundationRecords.zkiwk = {};
    unitio::closeAll();
    return 0;
}
