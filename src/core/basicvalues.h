// The basic run values `zkbas1`: process-wide start-up values filled from the system and the
// command line. Holds the program's full path and the current directory with their found
// flags and the arithmetic-problem mode with its count. Values that start-up and the
// command line keep join this record beside them.
#pragma once

#include <cstdint>

#include "core/foundationrecords.h"
#include "core/ftext.h"
#include "core/globalnames.h"

GLOBAL_NAME inline ZkbasRecord& zkbas1 = foundationRecords.zkbas1;
