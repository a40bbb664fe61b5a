// The marks of the shared records' global names that are still to be handed down. The
// build compiles src/ with VASK_COUNT_GLOBAL_NAMES defined: each marked name is then
// deprecated, and every place that still uses one is reported, recorded beside the object
// and counted by the guard (scripts/global-names). Other compiles see no mark.
#pragma once

#ifdef VASK_COUNT_GLOBAL_NAMES
#define GLOBAL_NAME [[deprecated("a global name of a shared record")]]
#else
#define GLOBAL_NAME
#endif
