// Copying a coefficient of the store (vask_c1) to and from a flat vector: the coefficient's
// values in storage order (first index fastest) against places 1..n of the real vector, or
// of the integer one for an integer coefficient, moved bit for bit. Coefficient 258 is
// copied with the current size of set 17, which must still be the size it was allocated
// with; every other coefficient with its fixed extents, once the sizes of its argument sets
// are found to match them. The copies of the VASK model's stores that ssctri and ssritc make
// through the model's seam.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "generated/stores/vaskstores.h"

namespace {

using stores::Direction;

// Set 17 has changed size since coefficient 258 was allocated with it.
bool keepsAllocatedSize(const Zvinc5Layout& sets, const stores::StoreArray<float>& array,
                        const stores::Extents7& extents, Status& errmes)
{
    if (!array.allocated() || array.extent(1) == extents[0]) return true;
    stores::reportSetSize(sets, stores::kSet17, extents[0],
                          static_cast<int32_t>(array.extent(1)), errmes);
    return false;
}

// Past about eight values: the copy's direction and name, the tables that name the sets and
// the sizes, then the coefficient and the two vectors as ssctri takes them.
struct CoefficientCopy {
    Direction direction;
    TextView name;
    const Zvinc1Description& items;
    const Zvinc5Layout& sets;
    int32_t MMNST;
    VecView<int32_t> SSZ;
};

void copyCoefficient(const CoefficientCopy& copy, int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM,
                     int32_t DICMEM, VecView<int32_t> ICMEM, Status& errmes)
{
    const Direction direction = copy.direction;
    const TextView name = copy.name;
    const int32_t MMNST = copy.MMNST;
    const VecView<int32_t> SSZ = copy.SSZ;
    if (!vask_c1::kCoefficientTable.inRange(CSNO)) {
        return fault::fail(name, "E-Unexpected CSNO", errmes, fault::plain);
    }
    const stores::Entry& entry = vask_c1::kCoefficientTable[CSNO];
    stores::Extents7 extents;
    if (!stores::runExtents(entry, MMNST, SSZ, extents)) {
        incpar(stores::kSet17, MMNST, "MMNST", errmes);
        return peret(name);
    }
    stores::checkCoefficientSets(copy.items, copy.sets, CSNO, extents, MMNST, SSZ, errmes);
    if (errmes.failed()) return peretm(name, errmes);
    const auto k = static_cast<std::size_t>(CSNO);
    if (entry.type == stores::Element::integer) {
        return stores::copyWhole(direction, vask_c1::integers[k], extents, DICMEM, ICMEM, 1, "DICMEM", name, errmes);
    }
    if (!keepsAllocatedSize(copy.sets, vask_c1::reals[k], extents, errmes)) return peretm(name, errmes);
    stores::copyWhole(direction, vask_c1::reals[k], extents, DRCMEM, RCMEM, 1, "DRCMEM", name, errmes);
}

}  // namespace

namespace generated {

VecView<float> coefficientStorage(const Zvinc1Description& items, int32_t MMNST, VecView<int32_t> SSZ, int32_t CSNO,
                                  int64_t n)
{
    if (!vask_c1::kCoefficientTable.inRange(CSNO) || vask_c1::kCoefficientTable[CSNO].type != stores::Element::real)
        return {};
    stores::Extents7 extents;
    if (!stores::runExtents(vask_c1::kCoefficientTable[CSNO], MMNST, SSZ, extents)) return {};
    stores::StoreArray<float>& array = vask_c1::reals[static_cast<std::size_t>(CSNO)];
    int64_t copied = 1;  // what ssritc copies: the run extents' values
    for (int32_t e : extents) copied *= e;
    if (!array.allocated() || array.extent(1) != extents[0] || array.size() != n || copied != n) return {};
    if (!stores::coefficientSetsAgree(items, CSNO, extents, MMNST, SSZ)) return {};
    return vecView(array.data(), n);
}

void coefficientToMemory(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
                         int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM, VecView<int32_t> ICMEM,
                         Status& errmes)
{
    copyCoefficient({Direction::toVector, "SSCTRI    ", items, sets, MMNST, SSZ}, CSNO, DRCMEM, RCMEM, DICMEM, ICMEM,
                    errmes);
}

void coefficientFromMemory(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST,
                           VecView<int32_t> SSZ, int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM,
                           VecView<int32_t> ICMEM, Status& errmes)
{
    copyCoefficient({Direction::fromVector, "SSRITC    ", items, sets, MMNST, SSZ}, CSNO, DRCMEM, RCMEM, DICMEM, ICMEM,
                    errmes);
}

}  // namespace generated
