// The closure step of a fuzz target: a model of four condensed variables without arguments
// (x 4 components, y 3, z 1, q 2: T = 10) and six equation components, and the closure
// taken as a Command-file run takes it (enini) from the statements stored as "run.cmf".
// An old Environment, Solution or LU file lies in the folder as "old" with its suffix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "command/cmdreader.h"
#include "tables/optionrecords.h"
#include "fuzz_run.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace closurefuzz {

constexpr int32_t kComponents = 10;
constexpr int32_t kRequired = 6;

inline void model(ModelTables& tables, Status& errmes)
{
    zvinc1::allcvc(tables, 4, errmes);
    if (!errmes.failed()) zvinc1::allvc(tables, 4, errmes);
    if (!errmes.failed()) zvinc5::allmli(tables.pass.closure, tables.pass.simulation, 4 * kComponents, errmes);
    if (!errmes.failed()) zvinc5::allmnc(tables.pass.closure, tables.pass.simulation, kComponents, errmes);
    if (errmes.failed()) return;
    Zvinc1Description& items = tables.description.zvinc1;
    items.NUMCVC = items.NUMVC = 4;
    const char* names[] = {"x", "y", "z", "q"};
    const int32_t counts[] = {4, 3, 1, 2};
    for (int32_t v = 1; v <= 4; ++v) {
        tables.pass.layout.zvinc1.cvcnam(v) = items.vcnam(v) = TextView(std::string_view(names[v - 1]));
        items.cvctp(v) = "c";
        tables.pass.layout.zvinc1.cvcncp(v) = counts[v - 1];
        items.vcstat(v) = "c";
    }
}

// Stores `statements` as the run's Command file, makes the model in `tables` and takes the
// closure into `clstat` (both fresh); `mayUseLU`: an old LU file's decomposition may be kept
// open for its factors.
inline void takeClosure(ModelTables& tables, ClosureRecord& clstat, FuzzRun& run, const std::string& statements,
                        bool mayUseLU, Status& errmes)
{
    std::vector<int32_t> debug(200, 0);
    const VecView<int32_t> debugView = vecView(debug.data(), static_cast<int64_t>(debug.size()));
    if (!run.storeCommandFile(reinterpret_cast<const uint8_t*>(statements.data()), statements.size(), debugView)) return;
    model(tables, errmes);
    if (errmes.failed()) return;
    zkscmf(true);
    ClosureRun closure;
    closure.required = kRequired;
    closure.setInfo = false;
    yqcpbc(tables.description, tables.pass.layout, tables.pass.closure, true, errmes);
    Vec<int32_t> work1;
    Vec<int32_t> work2;
    if (errmes.failed() || work1.allocate({kComponents}) != 0 || work2.allocate({2 * kComponents}) != 0) return;
    enini(tables.description, tables.pass, "yq", closure, mayUseLU, clstat, run.zkcm, work1, work2, errmes);
}

}  // namespace closurefuzz
