// LU-storage counters of the simulation: `nwnz2`, the number of extra enlargements of the
// LHS nonzero store made inside the SP48 variants (sp48ag, sp48bg add one per enlargement)
// and by the pass driver during the run; `nwnz`, the sizes the driver asks for when it
// grows the store, its allocation number and whether the pass is being redone; `sgnz2`,
// the largest lengths of the store found necessary. The simulation driver reports them.
#pragma once

#include <algorithm>
#include <cstdint>

struct Nwnz2Record {
    int32_t count = 0;
    void reset() { *this = Nwnz2Record(); }
};
inline Nwnz2Record nwnz2;

struct NwnzRecord {
    int32_t NWMNZ = 0, NWMNZ1 = 0;
    int32_t allocation = 1;
    bool redo = false;
    void reset() { *this = NwnzRecord(); }
};
inline NwnzRecord nwnz;

struct Sgnz2Record {
    int32_t MMNZ = 0, MMNZ1 = 0, MMNZ2 = 0;
    void raise(int32_t mmnz, int32_t mmnz1, int32_t mmnz2)
    {
        MMNZ = std::max(MMNZ, mmnz);
        MMNZ1 = std::max(MMNZ1, mmnz1);
        MMNZ2 = std::max(MMNZ2, mmnz2);
    }
    void reset() { *this = Sgnz2Record(); }
};
inline Sgnz2Record sgnz2;
