// The basic run values `zkbas1`: run-wide start-up values filled from the system and the
// command line. Holds the program's full path and the current directory with their found
// flags, the arithmetic-problem mode with its count, the SP50 compression setting, the
// growth rate of the LHS nonzero store, and the
// CPU seconds the SP48 variants spend growing the LHS store and compressing. Values that
// start-up and the command line keep join this record beside them.
#pragma once

#include <cstdint>

#include "foundation/ftext.h"

struct ZkbasRecord {
    FText<512> exePath;         // full path of the running program; blank when not found
    bool exePathFound = false;
    FText<512> currentDir;      // current directory; blank when not found
    bool currentDirFound = false;
    bool arithFatal = true;     // arithmetic problems are fatal (false: warnings)
    int32_t arithCount = 0;     // arithmetic problems found so far
    FText<3> sp48Compress{"no"};  // compression of the SP50 analyse: "yes", "few" or "no"
    FText<8> IncreaseMMNZRateSP48{"fast"};  // growth of the LHS store: "slow", "medium", "fast", "veryfast"
    float lhsStoreGrowthCpu = 0.0f;  // CPU seconds of LHS-store enlargements inside SP48
    float sp50CompressCpu = 0.0f;    // CPU seconds of the SP50 analyse's compressions

    void reset() { *this = ZkbasRecord(); }
};
inline ZkbasRecord zkbas1;
