// The store arrays a backsolve or update procedure is handed, gathered from a driver's row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "generated/stores/vaskstores.h"

namespace generated {

// The coefficient arrays, then the variable arrays, of the numbers listed (0 ends each
// list), then the update array of coefficient `updated` when it is not 0.
std::vector<stores::StoreArray<float>*> storeArrays(std::span<const int16_t> coefficients,
                                                    std::span<const int16_t> variables, int32_t updated = 0);

}  // namespace generated
