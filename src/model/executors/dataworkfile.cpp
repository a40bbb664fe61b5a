// The Data Work file of the midpoint and Gragg methods: yqwdwk stores the current values of
// every coefficient with a Data Work position (dwkpos >= 1) as the data records of a real
// array from that record of the direct-access file, overwriting the pass before; r7rdc
// reads one such array back, its sizes checked before any value reaches the caller's array.
// Reads the model tables and the store; writes coefficient memory.
#include <algorithm>
#include <string>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/tablerecords.h"

namespace {

constexpr TextView kName = "YQWDWK";
const Dims7 kOnes{1, 1, 1, 1, 1, 1, 1};

// The coefficient's values at the front of rcmem: from the store, or from the BCV or
// Interval Work file that the pass's values were written to.
void currentValues(const Zvinc1Description& model, const Zvinc5Layout& sets, Zvinc4Record& memory, int32_t c,
                   bool inMemory, int32_t file, const Dims7& extents, int32_t size, const YqincfRecord& fill,
                   Status& errmes)
{
    zvinc4::allrcm(memory, "?", std::max(size, 1), fill, errmes);
    if (!errmes.failed()) zvinc4::allicm(memory, "?", 1, fill, errmes);
    if (failed(kName, errmes)) return;
    if (size > memory.DRCMEM) return fault::fail(kName, "E-RCMEM size error", errmes, fault::internal);
    if (inMemory) {
        vask_c3::ssctri(model, sets, sets.MMNST, sets.ssz, c, memory.DRCMEM, memory.rcmem, memory.DICMEM, memory.icmem, errmes);
    } else {
        FText<70> longName;
        Vec<float> work;
        work.allocate({1});
        fgtr7c(file, TextView(coefficientHeader(c)), array7(memory.rcmem.data(), extents), extents,
               kOnes, extents, false, longName, 1, work, 1, errmes);
    }
    if (errmes.failed()) peret(kName);
}

}  // namespace

void yqwdwk(const ModelDescription& model, PassTables& pass, TextView, int32_t, bool inMemory, int32_t bcvUnit,
            int32_t KSINT, int32_t intervalUnit, int32_t dataWorkUnit, bool toFile, int32_t recordLength, bool report,
            const YqincfRecord& fill, Status& errmes)
{
    const Zvinc1Description& coefficients = model.zvinc1;
    Zvinc4Record& memory = pass.coefficients.zvinc4;
    if (report) {
        zkto(toFile ? TextView("\\n (Writing the Data Work file.)")
                    : TextView("\\n (Storing coefficient values for update at next step.)"),
             errmes);
        if (failed(kName, errmes)) return;
    }
    // Only the file form is read back by the updates of this program.
    if (!toFile) return fault::fail(kName, "E-Data Work values in memory not supported", errmes, fault::internal);
    const int32_t file = KSINT == 1 ? bcvUnit : intervalUnit;
    if (!inMemory) {
        zkrew(file, errmes);
        if (failed(kName, errmes)) return;
    }
    for (int32_t c = 1; c <= coefficients.NUMCS; ++c) {
        const int32_t position = pass.layout.zvinc1.dwkpos(c);
        if (position < 1) continue;
        if (coefficients.cstp(c)[0] != 'r')
            return fault::fail(kName, "E-Only real coefficients on the Data Work file", errmes, fault::internal);
        if (coefficients.csow(c) != 0)
            return fault::fail(kName, "E-Coefficient not in memory for the Data Work file", errmes, fault::internal);
        Dims7 extents;
        int32_t size = 0;
        if (!coefficientExtents(coefficients, pass.layout, c, extents, size, kName, errmes)) return;
        currentValues(model.zvinc1, pass.layout.zvinc5, memory, c, inMemory, file, extents, size, fill, errmes);
        if (errmes.failed()) return;
        wr7rm(dataWorkUnit, "dir", " ", position, extents, array7(memory.rcmem.data(), extents),
              kOnes, extents, recordLength, errmes);
        if (failed(kName, errmes)) return;
    }
}

void r7rdc(int32_t unit, int32_t position, const Dims7& declared, ArrayView<float, 7> array, const Dims7& lower,
           const Dims7& expected, Status& errmes)
{
    Array<float, 7> read;
    if (read.allocate({declared[0], declared[1], declared[2], declared[3], declared[4], declared[5], declared[6]}) != 0) {
        zkaerr(1, errmes);
        return peretm("R7RDC", errmes);
    }
    Dims7 found{};
    rd7rm(unit, "dir", " ", position, declared, read, lower, found, errmes);
    if (failed("R7RDC", errmes)) return;
    if (found != expected) {
        return fault::fail("R7RDC", "E-Sizes not as expected", errmes, fault::plain);
    }
    if (array.size() < read.size()) {
        return fault::fail("R7RDC", "E-Not enough room in array", errmes, fault::internal);
    }
    std::copy(read.begin(), read.end(), array.data());
}
