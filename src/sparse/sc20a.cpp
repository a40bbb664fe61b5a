// The column sort of the LHS entries: counts each column, turns the counts into the ends
// of the columns, then places every entry by following the cycles of the permutation in
// place, each placed entry marked by -jdisp in its column slot; the ends, lowered by one
// at every placement, finish as the column starts. Given scratch, the same cycles are
// followed on the column numbers alone and the entries then moved in one pass, and the
// places they give are kept in the caller's orders for its next sort of the same columns,
// which takes them without counting the columns or following the cycles. The same sort
// may leave the entries in the caller's arrays instead of copying them back (sc20aInto).
// Entries already in column order (the LHS sorted again) are put where the cycles would
// leave them in one pass without the cycles. Beside the cycle sort: a column sort that keeps
// the order of the entries within each column, and the order of rows within each column.
#include "sparse/sc20a.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/farray.h"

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
// holds it as -jdisp - 1 - place (below column 1); the values and rows are moved after.
// One array is then chased at random instead of three.
// Each column keeps at hand (in `next`) the column of the entry in its next free place,
// read when the place above it was taken: a step of a cycle then waits on one small table,
// the column's, instead of on that and then on jnum far away. The place is not written
// before it is taken, unless it starts the cycle under way, which ends there unread.
void followCycles(int32_t nc, int32_t maxa, int32_t* jptr, int32_t* jnum, int32_t jdisp, int32_t* scratchIndices)
{
    // The rows' scratch is free until the entries move; a table longer than it is made.
    std::vector<int32_t> own;
    if (nc > maxa) own.resize(static_cast<std::size_t>(nc));
    int32_t* const next = nc > maxa ? own.data() : scratchIndices;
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
}

// The entries, which stand at their places in the scratch, copied back; jnum then holds
// -jdisp throughout.
void copyBack(int32_t maxa, float* a, int32_t* inum, int32_t* jnum, int32_t jdisp, SortScratch scratch)
{
    std::copy(scratch.values, scratch.values + maxa, a);
    std::copy(scratch.indices, scratch.indices + maxa, inum);
    std::fill(jnum, jnum + maxa, -jdisp);
}

// Tells sorts apart; which places are taken, placeInto alone decides.
uint64_t fingerprint(int32_t nc, int32_t maxa, const int32_t* jnum, int32_t jdisp)
{
    uint64_t sum = 0, weighted = 0;
    for (int32_t k = 0; k < maxa; ++k) {
        const uint64_t col = static_cast<uint32_t>(jnum[k] + jdisp);
        sum += col;
        weighted += col * static_cast<uint64_t>(k + 1);
    }
    return (weighted * 0x9E3779B97F4A7C15ull) ^ sum ^ (static_cast<uint64_t>(nc) << 32) ^ static_cast<uint32_t>(maxa);
}

// Each entry placed in `values` and `indices` where the cycles would leave it, or where a
// kept order that fits places it; jnum then holds the places.
void placeByColumn(int32_t nc, int32_t maxa, const float* a, const int32_t* inum, int32_t* jptr, int32_t* jnum,
                   int32_t jdisp, float* values, int32_t* indices, SortOrders* orders)
{
    const KeptOrder* const found =
        orders != nullptr ? orders->place(nc, maxa, jnum, jdisp, a, inum, values, indices) : nullptr;
    if (found != nullptr) {
        // The column starts, where the cycles would leave jptr: each column starts where
        // the one before it ends.
        if (nc > 0) jptr[0] = 1;
        std::copy(found->ends.begin(), found->ends.end() - 1, jptr + 1);
        return;
    }
    columnEnds(nc, maxa, jptr, jnum, jdisp);
    KeptOrder* const keep = orders != nullptr ? orders->takeOver(nc, maxa, jnum, jdisp) : nullptr;
    followCycles(nc, maxa, jptr, jnum, jdisp, indices);
    if (keep != nullptr) {
        int32_t* const place = keep->places.data();
        for (int32_t k = 0; k < maxa; ++k) place[k] = -jdisp - 1 - jnum[k];
        // The ends the sort started from: each column ends where the next one now starts.
        keep->ends.assign(jptr + 1, jptr + nc);
        keep->ends.push_back(maxa + 1);
    }
    for (int32_t k = 0; k < maxa; ++k) {
        const int32_t place = -jdisp - 1 - jnum[k];
        values[place] = a[k];
        indices[place] = inum[k];
    }
}

bool inColumnOrder(int32_t maxa, const int32_t* jnum)
{
    for (int32_t k = 1; k < maxa; ++k)
        if (jnum[k] < jnum[k - 1]) return false;
    return true;
}

// Entries already in column order: the ends become the column starts, and the entries go
// where the cycles would leave them (sc20aSorted).
void rotateSortedColumns(int32_t nc, int32_t maxa, float* a, int32_t* inum, int32_t* jptr, int32_t* jnum,
                         int32_t jdisp)
{
    columnEnds(nc, maxa, jptr, jnum, jdisp);
    for (int32_t j = nc - 1; j > 0; --j) jptr[j] = jptr[j - 1];
    if (nc > 0) jptr[0] = 1;
    sc20aSorted(nc, maxa, a, inum, jptr);
    std::fill(jnum, jnum + maxa, -jdisp);
}

}  // namespace

void sc20aSorted(int32_t nc, int32_t maxa, float* a, int32_t* inum, const int32_t* jptr)
{
    for (int32_t j = 0; j < nc; ++j) {
        const int32_t start = jptr[j] - 1, end = j + 1 < nc ? jptr[j + 1] - 1 : maxa;
        if (end - start < 2) continue;
        const float firstValue = a[start];
        const int32_t firstRow = inum[start];
        for (int32_t k = start; k < end - 1; ++k) {
            a[k] = a[k + 1];
            inum[k] = inum[k + 1];
        }
        a[end - 1] = firstValue;
        inum[end - 1] = firstRow;
    }
}

void sc20a(int32_t nc, int32_t maxa, float* a, int32_t* inum, int32_t* jptr, int32_t* jnum, int32_t jdisp,
           SortScratch scratch)
{
    if (inColumnOrder(maxa, jnum)) return rotateSortedColumns(nc, maxa, a, inum, jptr, jnum, jdisp);
    if (scratch.values != nullptr && scratch.indices != nullptr) {
        placeByColumn(nc, maxa, a, inum, jptr, jnum, jdisp, scratch.values, scratch.indices, scratch.kept);
        return copyBack(maxa, a, inum, jnum, jdisp, scratch);
    }
    columnEnds(nc, maxa, jptr, jnum, jdisp);
    sortInPlace(maxa, a, inum, jptr, jnum, jdisp);
}

void sc20aInto(int32_t nc, int32_t maxa, const float* a, const int32_t* inum, int32_t* jptr, int32_t* jnum,
               int32_t jdisp, float* values, int32_t* indices, SortOrders* kept)
{
    if (!inColumnOrder(maxa, jnum)) return placeByColumn(nc, maxa, a, inum, jptr, jnum, jdisp, values, indices, kept);
    std::copy(a, a + maxa, values);
    std::copy(inum, inum + maxa, indices);
    rotateSortedColumns(nc, maxa, values, indices, jptr, jnum, jdisp);
}

bool KeptOrder::placeInto(int32_t nc, int32_t maxa, const int32_t* jnum, int32_t jdisp, const float* a,
                          const int32_t* inum, float* values, int32_t* indices) const
{
    if (ends.size() != static_cast<std::size_t>(nc) || places.size() != static_cast<std::size_t>(maxa)) return false;
    // Checked and placed in one pass: the entries are read once.
    const int32_t* const end = ends.data();
    const int32_t* const place = places.data();
    for (int32_t k = 0; k < maxa; ++k) {
        const int32_t col = jnum[k] + jdisp;
        if (col < 1 || col > nc) return false;
        const int32_t first = col > 1 ? end[col - 2] - 1 : 0;
        if (place[k] < first || place[k] >= end[col - 1] - 1) return false;
        values[place[k]] = a[k];
        indices[place[k]] = inum[k];
    }
    return true;
}

const KeptOrder* SortOrders::place(int32_t nc, int32_t maxa, const int32_t* jnum, int32_t jdisp, const float* a,
                                   const int32_t* inum, float* values, int32_t* indices)
{
    const KeptOrder* found = nullptr;
    for (KeptOrder& o : order) {
        if (found == nullptr && o.placeInto(nc, maxa, jnum, jdisp, a, inum, values, indices)) {
            o.misses = 0;
            found = &o;
        } else {
            ++o.misses;
        }
    }
    return found;
}

KeptOrder* SortOrders::takeOver(int32_t nc, int32_t maxa, const int32_t* jnum, int32_t jdisp)
{
    const uint64_t print = fingerprint(nc, maxa, jnum, jdisp);
    const bool recurs = print == recent[0] || print == recent[1];
    recent[1] = recent[0];
    recent[0] = print;
    if (!recurs) return nullptr;
    for (KeptOrder& o : order) {
        if (o.places.size() != 0 && o.misses < 2) continue;
        o.ends.clear();  // fits nothing until its places are all written
        if (!o.places.resize(static_cast<std::size_t>(maxa))) return nullptr;
        o.misses = 0;
        return &o;
    }
    return nullptr;
}

namespace {

// An entry as one key: its row above the bits of its value, so that ordering the keys orders
// the entries by row and ties by value.
uint64_t entryKey(float value, int32_t row)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32 | std::bit_cast<uint32_t>(value);
}

}  // namespace

void orderRowsWithinColumns(int32_t nc, const int32_t* jptr, float* a, int32_t* inum)
{
    std::vector<uint64_t> keys;
    for (int32_t j = 0; j < nc; ++j) {
        const int32_t start = jptr[j] - 1, end = jptr[j + 1] - 1;
        if (std::adjacent_find(inum + start, inum + end, std::greater_equal<int32_t>()) == inum + end) continue;
        keys.clear();
        for (int32_t k = start; k < end; ++k) keys.push_back(entryKey(a[k], inum[k]));
        std::sort(keys.begin(), keys.end());
        for (int32_t k = start; k < end; ++k) {
            const uint64_t key = keys[static_cast<std::size_t>(k - start)];
            inum[k] = static_cast<int32_t>(key >> 32);
            a[k] = std::bit_cast<float>(static_cast<uint32_t>(key));
        }
    }
}

void sortByColumnInOrder(int32_t nc, int32_t maxa, const float* a, const int32_t* inum, int32_t* jptr,
                         const int32_t* jnum, int32_t jdisp, float* values, int32_t* indices)
{
    std::fill(jptr, jptr + nc, 0);
    for (int32_t k = 0; k < maxa; ++k) ++jptr[jnum[k] + jdisp - 1];
    for (int32_t j = 0, start = 1; j < nc; ++j) {
        const int32_t count = jptr[j];
        jptr[j] = start;
        start += count;
    }
    std::vector<int32_t> next(jptr, jptr + nc);
    for (int32_t k = 0; k < maxa; ++k) {
        const int32_t place = next[static_cast<std::size_t>(jnum[k] + jdisp - 1)]++ - 1;
        values[place] = a[k];
        indices[place] = inum[k];
    }
}
