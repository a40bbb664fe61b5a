// The column sort of the LHS entries: counts each column, turns the counts into the ends
// of the columns, then places every entry by following the cycles of the permutation in
// place, each placed entry marked by -jdisp in its column slot; the ends, lowered by one
// at every placement, finish as the column starts. Given scratch, the same cycles are
// followed on the column numbers alone and the entries then moved in one pass. Entries
// already in column order (the LHS sorted again) are put where the cycles would leave them
// in one pass without the cycles.
#include "sparse/sc20a.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

void columnEnds(int32_t nc, int32_t maxa, int32_t* jptr, const int32_t* jnum, int32_t jdisp)
{
    for (int32_t j = 0; j < nc; ++j) jptr[j] = 0;
    for (int32_t k = 0; k < maxa; ++k) ++jptr[jnum[k] + jdisp - 1];
    int32_t end = 1;
    for (int32_t j = 0; j < nc; ++j) {
        end += jptr[j];
        jptr[j] = end;
    }
}

void sortInPlace(int32_t maxa, float* a, int32_t* inum, int32_t* jptr, int32_t* jnum, int32_t jdisp)
{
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

// The same cycles as sortInPlace, followed on jnum alone: a slot whose entry has a place
// holds it as -jdisp - 1 - place (below column 1), and only then are the values and rows
// moved, through the scratch. One array is then chased at random instead of three.
// Each column keeps at hand (in `next`) the column of the entry in its next free place,
// read when the place above it was taken: a step of a cycle then waits on one small table,
// the column's, instead of on that and then on jnum far away. The place is not written
// before it is taken, unless it starts the cycle under way, which ends there unread.
void sortThroughScratch(int32_t nc, int32_t maxa, float* a, int32_t* inum, int32_t* jptr, int32_t* jnum,
                        int32_t jdisp, SortScratch scratch)
{
    if (maxa < 1) return;
    // The rows' scratch is free until the entries move; a table longer than it is made.
    std::vector<int32_t> own;
    if (nc > maxa) own.resize(static_cast<std::size_t>(nc));
    int32_t* const next = nc > maxa ? own.data() : scratch.indices;
    for (int32_t j = 0, start = 0; j < nc; ++j) {
        const int32_t end = jptr[j] - 1;
        if (end > start) next[j] = jnum[end - 1] + jdisp;
        start = end;
    }
    for (int32_t k = 0; k < maxa; ++k) {
        if (jnum[k] + jdisp < 1) continue;
        int32_t from = k;
        int32_t col = jnum[k] + jdisp;
        for (;;) {
            const int32_t pos = --jptr[col - 1] - 1;
            const int32_t following = next[col - 1];
            if (pos > 0) next[col - 1] = jnum[pos - 1] + jdisp;
            jnum[from] = -jdisp - 1 - pos;
            if (pos == k) break;
            from = pos;
            col = following;
        }
    }
    for (int32_t k = 0; k < maxa; ++k) {
        const int32_t place = -jdisp - 1 - jnum[k];
        scratch.values[place] = a[k];
        scratch.indices[place] = inum[k];
    }
    std::copy(scratch.values, scratch.values + maxa, a);
    std::copy(scratch.indices, scratch.indices + maxa, inum);
    std::fill(jnum, jnum + maxa, -jdisp);
}

// Entries already in column order: the cycles stay within each column, whose first entry
// goes to its end while the others move up by one place; done here in one pass without the
// cycles. The ends become the column starts.
bool rotateSortedColumns(int32_t nc, int32_t maxa, float* a, int32_t* inum, int32_t* jptr, int32_t* jnum,
                         int32_t jdisp)
{
    for (int32_t k = 1; k < maxa; ++k)
        if (jnum[k] < jnum[k - 1]) return false;
    for (int32_t j = 0, start = 0; j < nc; ++j) {
        const int32_t end = jptr[j] - 1;
        if (end - start > 1) {
            std::rotate(a + start, a + start + 1, a + end);
            std::rotate(inum + start, inum + start + 1, inum + end);
        }
        jptr[j] = start + 1;
        start = end;
    }
    std::fill(jnum, jnum + maxa, -jdisp);
    return true;
}

}  // namespace

void sc20a(int32_t nc, int32_t maxa, float* a, int32_t* inum, int32_t* jptr, int32_t* jnum, int32_t jdisp,
           SortScratch scratch)
{
    columnEnds(nc, maxa, jptr, jnum, jdisp);
    if (rotateSortedColumns(nc, maxa, a, inum, jptr, jnum, jdisp)) return;
    if (scratch.values != nullptr && scratch.indices != nullptr)
        sortThroughScratch(nc, maxa, a, inum, jptr, jnum, jdisp, scratch);
    else
        sortInPlace(maxa, a, inum, jptr, jnum, jdisp);
}
