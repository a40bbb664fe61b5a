// Work shared by the coefficient, update and variable stores: the extents an array takes in
// this run, the allocation report, the check of an item's argument-set sizes against the
// fixed extents of its array, and the checks that an array exists and fits a flat vector.
// Reads the argument lists of the coefficient and variable tables of the model description
// and the set names of the layout, as the callers hand them.
#include "model/stores/storearrays.h"

#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/messages.h"

namespace stores {

namespace {

// The name of set k for a message, or its number when the set tables do not hold it.
std::string setLabel(const Zvinc5Layout& sets, int32_t k)
{
    if (k >= 1 && k <= sets.stnm.count()) return sets.stnm(k).trimmedStr();
    return "number " + std::to_string(k);
}

// The first of the argument sets argList(first..first+count-1) whose size differs from its
// extent in extents(1..count), with that position (0-based), or set 0 when all agree.
// Entries the tables cannot resolve are left to the table checks and pass here.
struct SetMismatch {
    int32_t set = 0;
    std::size_t position = 0;
};

SetMismatch firstDifferingSet(int32_t count, int32_t first, const Vec<int32_t>& argList, const Extents7& extents,
                              int32_t MMNST, VecView<int32_t> SSZ)
{
    const int64_t sets = std::min<int64_t>(MMNST, SSZ.size());
    for (int32_t i = 0; i < std::min(count, 7); ++i) {
        const int64_t position = static_cast<int64_t>(first) + i;
        if (position < 1 || position > argList.size()) break;
        const int32_t set = argList(position);
        if (set < 1 || set > sets) continue;
        const int32_t size = SSZ(set);
        if (size >= 0 && size != extents[static_cast<std::size_t>(i)]) return {set, static_cast<std::size_t>(i)};
    }
    return {};
}

void checkArgumentSets(const Zvinc5Layout& sets, int32_t count, int32_t first, const Vec<int32_t>& argList,
                       const Extents7& extents, int32_t MMNST, VecView<int32_t> SSZ, Status& errmes)
{
    const SetMismatch m = firstDifferingSet(count, first, argList, extents, MMNST, SSZ);
    if (m.set != 0) reportSetSize(sets, m.set, SSZ(m.set), extents[m.position], errmes);
}

// Whether item k is described by tables of `count` items whose per-item arrays have `rows`
// entries.
bool described(int32_t k, int32_t count, int64_t rows) { return k >= 1 && k <= count && k <= rows; }

}  // namespace

void reportSetSize(const Zvinc5Layout& sets, int32_t set, int32_t size, int32_t extent, Status& errmes)
{
    zkto2("\\n \\%\\% Set %t has %i elements in this run, but this program's", "\\n    arrays hold %i for it.",
          setLabel(sets, set), " ", size, extent, errmes);
    if (errmes.failed()) return;
    errmes = "E-Set size differs from the program's arrays";
}

bool runExtents(const Entry& entry, int32_t MMNST, VecView<int32_t> SSZ, Extents7& extents)
{
    extents = entry.shape.extents;
    if (extents[0] != kSizeOfSet17) return true;
    if (std::min<int64_t>(MMNST, SSZ.size()) < kSet17) return false;
    extents[0] = std::max(0, SSZ(kSet17));
    return true;
}

void reportAllocation(int32_t stat, TextView name, Status& errmes)
{
    zkaerr(stat, errmes);
    peretm(name, errmes);
}

void checkCoefficientSets(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t csno,
                          const Extents7& extents, int32_t MMNST, VecView<int32_t> SSZ, Status& errmes)
{
    if (!described(csno, items.NUMCS, std::min(items.csnind.size(), items.csstnp.size()))) return;
    checkArgumentSets(sets, items.csnind(csno), items.csstnp(csno), items.csstn, extents, MMNST, SSZ, errmes);
}

bool coefficientSetsAgree(const Zvinc1Description& items, int32_t csno, const Extents7& extents, int32_t MMNST,
                          VecView<int32_t> SSZ)
{
    if (!described(csno, items.NUMCS, std::min(items.csnind.size(), items.csstnp.size()))) return true;
    return firstDifferingSet(items.csnind(csno), items.csstnp(csno), items.csstn, extents, MMNST, SSZ).set == 0;
}

void checkVariableSets(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t vcno,
                       const Extents7& extents, int32_t MMNST, VecView<int32_t> SSZ, Status& errmes)
{
    if (!described(vcno, items.NUMVC, std::min(items.vcnind.size(), items.vcstnp.size()))) return;
    checkArgumentSets(sets, items.vcnind(vcno), items.vcstnp(vcno), items.vcstn, extents, MMNST, SSZ, errmes);
}

bool vectorHolds(int64_t first, int64_t last, int32_t declared, int64_t available, TextView vectorName,
                 Status& errmes)
{
    if (first < 1) {
        incpar(1, static_cast<int32_t>(first), "start position", errmes);
        return false;
    }
    const int64_t length = std::min<int64_t>(declared, available);
    if (last <= length) return true;
    incpar(static_cast<int32_t>(last), static_cast<int32_t>(length), vectorName, errmes);
    return false;
}

bool isAllocated(bool allocated, Status& errmes)
{
    if (allocated) return true;
    zkpger(0);
    errmes = "E-Array of the store not allocated";
    return false;
}

}  // namespace stores
