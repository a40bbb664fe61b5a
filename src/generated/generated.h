// The generated half of the program as the main program sees it: the model's drivers in
// the order it calls them, once each on every pass. Before the first driver of a pass the
// main program resets the run's zero-divide state (zvzdi), places the Auxiliary Statement
// file at its "BCBC" marker and fills the pass's DriverContext: the run's executors
// (ProgramExecutors over its yqscrs record, FSTPAS and the element-name rules), the
// zero-divide state and the drivers' own words of the run, the log switch, PRELIM,
// POSTSIMPASS2, POSTSIMPASS3, FSTPAS and its count of the subset-map pool's words in use
// (NSSMP; the pool itself exists from before the first pass). It tests the status after
// each driver. The drivers are listed here as they are built.
//   kDrivers        the drivers in calling order, each with its name
//   kFirstStepOnly  the coefficients whose formulas run on the preliminary pass and the
//                   first step only, keeping those values on every later pass
// The whole model as the main program reaches it, behind its seam, is in vaskmodel.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/status.h"
#include "generated/firstgroup/firstgroup.h"
#include "generated/opening/opening.h"
#include "generated/shared/shared.h"

namespace generated {

using Driver = void (*)(DriverContext& ctx, Status& errmes);
struct DriverEntry {
    std::string_view name;
    Driver run;
};

inline constexpr std::array<DriverEntry, 8> kDrivers = {{
    {"m00001", opening::m00001},
    {"m00002", opening::m00002},
    {"m00003", opening::m00003},
    {"m00004", firstgroup::m00004},
    {"m00005", firstgroup::m00005},
    {"m00006", firstgroup::m00006},
    {"m00007", firstgroup::m00007},
    {"m00008", firstgroup::m00008},
}};

// VALK_0, VALK_T1, INVEST_0, P_GLOBAL, B0, N_DEBT, DEBT_RATIO_0, DEBT0, C_FM_0, C_G_0, C_RM_0.
inline constexpr std::array<int16_t, 11> kFirstStepOnly = {139, 140, 141, 259, 250, 257, 255, 254, 262, 264, 271};

}  // namespace generated
