/*
 * Collects pointers to the stores' own arrays, not copies, so a procedure handed the list works on
 * the live values.
 */
#include "generated/shared/storeargs.h"

namespace generated {

std::vector<stores::StoreArray<float>*> storeArrays(std::span<const int16_t> coefficients,
                                                    std::span<const int16_t> variables, int32_t updated)
{
    std::vector<stores::StoreArray<float>*> arrays;
    for (int16_t k : coefficients) {
        if (k == 0) break;
        arrays.push_back(&vask_c1::reals[static_cast<std::size_t>(k)]);
    }
    for (int16_t k : variables) {
        if (k == 0) break;
        arrays.push_back(&vask_v1::arrays[static_cast<std::size_t>(k)]);
    }
    // The update array's index depends on both lists: coefficients {3, 7, 0} and variables {2, 0}
    // put it at index 3.
    if (updated != 0) arrays.push_back(&vask_u1::arrays[static_cast<std::size_t>(updated)]);
    return arrays;
}

}  // namespace generated
