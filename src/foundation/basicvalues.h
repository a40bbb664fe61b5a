// The basic run values `zkbas1`: run-wide start-up values filled from the system and the
// command line. Holds the program's full path and the current directory with their found
// flags, and the arithmetic-problem mode with its count. Values that start-up and the
// command line keep join this record beside them.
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

    void reset() { *this = ZkbasRecord(); }
};
inline ZkbasRecord zkbas1;
