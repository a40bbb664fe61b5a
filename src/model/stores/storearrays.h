// The arrays of the three stores, each found by its number, and the work the stores share:
// allocating and releasing arrays, checking the sizes of an item's argument sets, as the run
// has formed them, against the extents its array is fixed at, and copying a whole array
// against a flat vector. Every array is one contiguous column-major run of 4-byte values
// seen with seven extents (the missing positions 1); an array with no values still counts as
// allocated. A model lays out its own stores of these arrays (the VASK model's in
// generated/stores/vaskstores.h).
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "model/stores/storetable.h"
#include "tables/tablerecords.h"

namespace stores {
template <class T>
using StoreArray = Array<T, 7>;
template <class T, int32_t N>
using NumberedArrays = std::array<StoreArray<T>, static_cast<std::size_t>(N) + 1>;  // entry 0 unused
}  // namespace stores

namespace stores {

// --- Allocation and release -------------------------------------------------------------

// Allocates `array` with `extents`, every value `fill`: 0, kNoMemory, or kAlreadyAllocated
// (the array is then left as it was).
template <class T>
int32_t allocateArray(StoreArray<T>& array, const Extents7& extents, T fill)
{
    if (array.allocated()) return kAlreadyAllocated;
    std::array<int64_t, 7> wide;
    for (std::size_t d = 0; d < 7; ++d) wide[d] = extents[d];
    return array.allocate(wide, fill) == 0 ? 0 : kNoMemory;
}

// The report of a failed allocation: the memory message and the first trace lines for `name`.
void reportAllocation(int32_t stat, TextView name, Status& errmes);

// The check of an item's argument sets against the extents of its array (below).
using SetCheck = void (*)(const Zvinc1Description&, const Zvinc5Layout&, int32_t, const Extents7&, int32_t,
                          VecView<int32_t>, Status&);

// Allocates every array of the table that is not allocated, in increasing number, after
// checking its item's argument sets with `checkSets` (the items' argument lists in `items`,
// the set names in `sets`, the sizes SSZ(1..MMNST)); a failure names `name` in the trace.
// Allocated arrays keep their values; new ones hold zeros.
template <int32_t N>
void allocateAll(const Table<N>& table, NumberedArrays<float, N>& arrays, TextView name, SetCheck checkSets,
                 const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
                 Status& errmes)
{
    for (int32_t k = 1; k <= N; ++k) {
        StoreArray<float>& a = arrays[static_cast<std::size_t>(k)];
        if (!table.has(k) || a.allocated()) continue;
        const Extents7& extents = table[k].shape.extents;
        checkSets(items, sets, k, extents, MMNST, SSZ, errmes);
        if (errmes.failed()) return peretm(name, errmes);
        const int32_t stat = allocateArray(a, extents, 0.0f);
        if (stat != 0) return reportAllocation(stat, name, errmes);
    }
}

// Releasing a std::vector cannot fail, so the release of a store never reports.
template <class T, int32_t N>
void releaseAll(NumberedArrays<T, N>& arrays)
{
    for (StoreArray<T>& a : arrays) {
        if (a.allocated()) a.deallocate();
    }
}

// --- Extents and set sizes --------------------------------------------------------------

// The extents an array is allocated and copied with: its table extents, with the size of
// set 17 (never below 0) where the table says so. False when SSZ does not reach set 17.
bool runExtents(const Entry& entry, int32_t MMNST, VecView<int32_t> SSZ, Extents7& extents);

// The sizes SSZ(1..MMNST) of the argument sets of coefficient `csno` (variable `vcno`), as
// the coefficient (variable) table of `items` lists them, against `extents`: a set formed
// with another size than its extent is the error "E-Set size differs from the program's
// arrays" with a message naming the set (from `sets`) and both sizes. Sets not yet formed,
// and items the tables do not describe, pass.
void checkCoefficientSets(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t csno,
                          const Extents7& extents, int32_t MMNST, VecView<int32_t> SSZ, Status& errmes);
void checkVariableSets(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t vcno,
                       const Extents7& extents, int32_t MMNST, VecView<int32_t> SSZ, Status& errmes);
// Whether checkCoefficientSets would pass, without a message.
bool coefficientSetsAgree(const Zvinc1Description& items, int32_t csno, const Extents7& extents, int32_t MMNST,
                          VecView<int32_t> SSZ);
// The message and status of a set formed with `size` elements whose arrays hold `extent`,
// named from `sets`.
void reportSetSize(const Zvinc5Layout& sets, int32_t set, int32_t size, int32_t extent, Status& errmes);

// --- Copies -------------------------------------------------------------------------------

// Whether places first..last lie in a vector declared with `declared` places, of which
// `available` exist; if not, the parameter problem is reported for `vectorName` (or for
// the start position when it is below 1).
bool vectorHolds(int64_t first, int64_t last, int32_t declared, int64_t available, TextView vectorName,
                 Status& errmes);
// An array that is not allocated is reported as an internal error.
bool isAllocated(bool allocated, Status& errmes);

enum class Direction { toVector, fromVector };

// Copies a whole allocated array of `extents` against flat(first..first+n-1), bit for bit;
// checks first that the array exists and that the vector (declared length `declared`)
// holds it from `first`. Trace lines name `name`.
template <class T>
void copyWhole(Direction direction, StoreArray<T>& array, const Extents7& extents, int32_t declared, VecView<T> flat,
               int64_t first, TextView vectorName, TextView name, Status& errmes)
{
    if (!isAllocated(array.allocated(), errmes)) return peretm(name, errmes);
    if (!vectorHolds(first, first - 1 + array.size(), declared, flat.size(), vectorName, errmes)) return peret(name);
    T* place = flat.data() + (first - 1);
    T* source = direction == Direction::toVector ? array.data() : place;
    T* target = direction == Direction::toVector ? place : array.data();
    if constexpr (std::is_same_v<T, float>) zkeqr7(extents, source, target, errmes);
    else zkeqi7(extents, source, target, errmes);
    if (errmes.failed()) peret(name);
}

}  // namespace stores
