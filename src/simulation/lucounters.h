// LU-storage counters of the simulation: `nwnz2`, the number of extra enlargements of the
// LHS nonzero store made inside the SP48 variants (sp48ag, sp48bg add one per enlargement)
// during the run; the simulation driver reports it.
#pragma once

#include <cstdint>

struct Nwnz2Record {
    int32_t count = 0;
    void reset() { *this = Nwnz2Record(); }
};
inline Nwnz2Record nwnz2;
