// The variable store (vask_v1): the arrays of the 354 condensed and backsolved variables,
// found by variable number, with the shapes of the variable table. Allocating all (after
// checking the sizes of each variable's argument sets against the fixed extents) and
// releasing all.
#include "generated/stores/vaskstores.h"

namespace vask_v3 {

void ssalvc(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> ssz,
            Status& errmes)
{
    stores::allocateAll(vask_v1::kVariableTable, vask_v1::arrays, "SSALVC", stores::checkVariableSets, items, sets,
                        MMNST, ssz, errmes);
}

}  // namespace vask_v3

namespace vask_v4 {

// Releasing a std::vector cannot fail, so the operation never reports.
void ssdavc(Status&) { stores::releaseAll<float, vask_v1::kVariables>(vask_v1::arrays); }

}  // namespace vask_v4
