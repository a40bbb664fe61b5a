// The generated half of the program as the main program sees it: the model's drivers in
// the order it calls them, once each on every pass, after placing the Auxiliary Statement
// file at its "BCBC" marker and filling the pass's DriverContext (executors, log switch,
// pass flags, the pool's words in use); it tests the status after each driver. The
// drivers are listed here as they are built.
//   kDrivers  the drivers in calling order, each with its name
#pragma once

#include <array>
#include <string_view>

#include "foundation/status.h"
#include "generated/opening/opening.h"
#include "generated/shared/shared.h"

namespace generated {

using Driver = void (*)(DriverContext& ctx, Status& errmes);
struct DriverEntry {
    std::string_view name;
    Driver run;
};

inline constexpr std::array<DriverEntry, 3> kDrivers = {{
    {"m00001", opening::m00001},
    {"m00002", opening::m00002},
    {"m00003", opening::m00003},
}};

}  // namespace generated
