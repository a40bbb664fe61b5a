// The message engine as the benchmarks that call the sparse routines want it: the run state
// as start-up leaves it (not silent, no log) and the terminal sent nowhere, so that only
// the benchmark's own results are printed.
#pragma once

#include <cstdio>

#include "foundation/runflags.h"
#include "core/status.h"
#include "fileio/unitio.h"

inline void quietMessageEngine()
{
    zkrun.reset();
    zkruni.reset();
    zkssil(false);
    Status status;
    zkslog(false, 0, ' ', status);
    if (std::FILE* silent = std::fopen("/dev/null", "w")) unitio::setTerminalOutput(silent);
}
