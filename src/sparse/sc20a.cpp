// The column sort of the LHS entries: counts each column, turns the counts into the ends
// of the columns, then places every entry by following the cycles of the permutation in
// place, each placed entry marked by -jdisp in its column slot; the ends, lowered by one
// at every placement, finish as the column starts.
#include "sparse/sc20a.h"

#include <utility>

void sc20a(int32_t nc, int32_t maxa, float* a, int32_t* inum, int32_t* jptr, int32_t* jnum, int32_t jdisp)
{
    for (int32_t j = 0; j < nc; ++j) jptr[j] = 0;
    for (int32_t k = 0; k < maxa; ++k) ++jptr[jnum[k] + jdisp - 1];
    int32_t end = 1;
    for (int32_t j = 0; j < nc; ++j) {
        end += jptr[j];
        jptr[j] = end;
    }
    const int32_t placed = -jdisp;
    for (int32_t k = 0; k < maxa; ++k) {
        if (jnum[k] == placed) continue;
        float value = a[k];
        int32_t row = inum[k];
        int32_t col = jnum[k] + jdisp;
        jnum[k] = placed;
        // Carry the entry to the last free place of its column, picking up the one there.
        for (;;) {
            const int32_t pos = --jptr[col - 1] - 1;
            std::swap(value, a[pos]);
            std::swap(row, inum[pos]);
            const int32_t next = jnum[pos] + jdisp;
            jnum[pos] = placed;
            if (pos == k) break;
            col = next;
        }
    }
}
