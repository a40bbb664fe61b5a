// The update store (vask_u1): the arrays of the next step's values of the 102 coefficients
// that have updates, found by coefficient number, with the shapes of the update table.
// Allocating all (after checking the sizes of each coefficient's argument sets against the
// fixed extents), releasing all, and copying one array out to a flat vector (the copy that
// ssctu makes through the model's seam).
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "generated/stores/vaskstores.h"

namespace generated {

void updateToMemory(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
                    int32_t N, int32_t DUCMEM, VecView<float> UCMEM, Status& errmes)
{
    const stores::Table<vask_c1::kCoefficients>& table = vask_u1::kUpdateTable;
    if (!table.has(N)) {
        return fault::fail("SSCTU", "E-Unexpected CSNO", errmes, fault::plain);
    }
    const stores::Extents7& extents = table[N].shape.extents;
    stores::checkCoefficientSets(items, sets, N, extents, MMNST, SSZ, errmes);
    if (errmes.failed()) return peretm("SSCTU", errmes);
    stores::copyWhole(stores::Direction::toVector, vask_u1::arrays[static_cast<std::size_t>(N)], extents, DUCMEM,
                      UCMEM, 1, "DUCMEM", "SSCTU", errmes);
}

}  // namespace generated

namespace vask_u3 {

void ssaluc(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
            Status& errmes)
{
    stores::allocateAll(vask_u1::kUpdateTable, vask_u1::arrays, "SSALUC", stores::checkCoefficientSets, items, sets,
                        MMNST, SSZ, errmes);
}

}  // namespace vask_u3

namespace vask_u4 {

// Releasing a std::vector cannot fail, so the operation never reports.
void ssdauc(Status&) { stores::releaseAll<float, vask_c1::kCoefficients>(vask_u1::arrays); }

}  // namespace vask_u4
