// Fuzz target of an Equations file read back: any bytes as the Equations file of an earlier
// run must end in a clear refusal or in sizes that the condensed system then fits, read
// into arrays of exactly those sizes as a run reusing the file makes them, never a crash,
// a hang, a read past an array or a huge allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/closing.h"
#include "fuzz_run.h"
#include "harray/modelrecords.h"
#include "phases/foundationslots.h"

namespace {

// A run refuses a file larger than its model long before this; the fuzzing stays small.
constexpr int32_t kLargest = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    run.reset();
    const int32_t unit = run.openWrittenUnformatted("old.eq4", data, size);
    if (unit == 0) return 0;
    Status errmes;
    FText<2> writeType;
    EquationsFileSizes sizes;
    rdneq(unit, false, writeType, sizes, errmes);
    if (errmes.failed() || sizes.nrow < 0 || sizes.nnz < 0 || sizes.ncptr < 0 || sizes.nvar < 0) return 0;
    if (sizes.nrow > kLargest || sizes.nnz > kLargest || sizes.ncptr > kLargest || sizes.nvar > kLargest) return 0;
    zkrew(unit, errmes);
    if (errmes.failed()) return 0;
    const int32_t nnz = std::max(sizes.nnz, 1), rows = std::max(sizes.nrow, 1), vars = std::max(sizes.nvar, 1);
    const int32_t columns = std::max(sizes.ncptr, 1) + 1;
    std::vector<float> values(static_cast<size_t>(nnz));
    std::vector<int32_t> rowIndex(static_cast<size_t>(nnz)), pointers(static_cast<size_t>(columns)),
        components(static_cast<size_t>(vars));
    FText<8> model;
    FText<60> identifier;
    int32_t version = 0, nvar = 0, nrow = 0, read = 0;
    TextArray names(15, vars);
    rdeq4(unit, 1, 1, nnz, rows, columns, vars, model, version, identifier, nvar, names,
          vecView(components.data(), vars), nrow, read, vecView(values.data(), nnz), vecView(rowIndex.data(), nnz),
          vecView(pointers.data(), columns), errmes);
    return 0;
}
