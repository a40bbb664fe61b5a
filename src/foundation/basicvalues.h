// The basic run values `zkbas1`: run-wide start-up values filled from the system and the
// command line. Holds the program's full path and the current directory with their found
// flags, the arithmetic-problem mode with its count, the SP50 compression setting, the
// growth rate of the LHS nonzero store, and the
// CPU seconds the SP48 variants spend growing the LHS store and compressing. Values that
// start-up and the command line keep join this record beside them.
#pragma once

#include <cstdint>

#include "foundation/foundationrecords.h"
#include "foundation/ftext.h"
#include "foundation/globalnames.h"

GLOBAL_NAME inline ZkbasRecord& zkbas1 = foundationRecords.zkbas1;
