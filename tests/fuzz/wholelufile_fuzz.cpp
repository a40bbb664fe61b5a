// Fuzz target of a whole LU file as a run reads it: the closure part first, as a "use LU
// file" run takes its closure, then the pivot threshold and the factors from the same file
// for the model's six equation components. Any bytes must end in a closure and factors or a
// clear refusal, never a crash, a hang, a write outside an array or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "closure/pivotsave.h"
#include "closure_fuzz.h"
#include "phases/foundationslots.h"
#include "sparse/lufile.h"

namespace {

constexpr int32_t kRoom = 4096;

void readFactors(int32_t unit, ZkcmRecord& zkcm)
{
    Status errmes;
    float U = 0.0f;
    sgusp(true, unit, U, zkcm, errmes);
    bool sp48 = false;
    int32_t lunz = 0;
    if (!errmes.failed()) sgrnlu(unit, sp48, lunz, errmes);
    if (errmes.failed()) return;
    constexpr int32_t n = closurefuzz::kRequired;
    std::vector<float> a(kRoom), rscal(n), cscal(n);
    std::vector<int32_t> index(kRoom), keep(10 * n + 7);
    int32_t idisp[2] = {0, 0};
    bool scaled = false;
    sgrlu(unit, "all", n, idisp, kRoom, "MMNZ", vecView(a.data(), kRoom), vecView(index.data(), kRoom),
          vecView(keep.data(), static_cast<int64_t>(keep.size())), 0, scaled, vecView(rscal.data(), n),
          vecView(cscal.data(), n), errmes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    run.reset();
    run.write("old.lu4", data, size);
    ModelTables tables;
    ClosureRecord clstat;
    Status errmes;
    closurefuzz::takeClosure(tables, clstat, run, "take closure from lu file old ;\n", true, errmes);
    if (!errmes.failed() && clstat.keepLU) readFactors(clstat.oldUnit, run.zkcm);
    return 0;
}
