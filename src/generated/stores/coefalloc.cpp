// Allocating coefficients of the store (vask_c1): one by number, with the extents of the
// coefficient table (coefficient 258: the current size of set 17) and filled from the
// "initialise coefficients" setting handed to it (yqincf), or all that the simulation uses (post-simulation
// letter "n"). Before a coefficient of fixed shape is allocated, the sizes of its argument
// sets are checked against its extents, so that no code views it larger than it is.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "tables/optionrecords.h"
#include "generated/stores/vaskstores.h"

namespace {

constexpr TextView kSsal1c = "SSAL1C    ";

int32_t allocateCoefficient(int32_t csno, const stores::Extents7& extents, const YqincfRecord& fill)
{
    const bool filled = fill.fill != 0;
    if (vask_c1::kCoefficientTable[csno].type == stores::Element::integer) {
        return stores::allocateArray(vask_c1::integers[static_cast<std::size_t>(csno)], extents,
                                     filled ? fill.integerValue() : 0);
    }
    return stores::allocateArray(vask_c1::reals[static_cast<std::size_t>(csno)], extents, filled ? fill.value : 0.0f);
}

}  // namespace

namespace vask_c5 {

void ssal1c(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t CSNO, int32_t MMNST,
            VecView<int32_t> SSZ, const YqincfRecord& fill, Status& errmes)
{
    if (!vask_c1::kCoefficientTable.inRange(CSNO)) {
        return fault::fail(kSsal1c, "E-Unexpected CSNO", errmes, fault::plain);
    }
    stores::Extents7 extents;
    if (!stores::runExtents(vask_c1::kCoefficientTable[CSNO], MMNST, SSZ, extents)) {
        incpar(stores::kSet17, MMNST, "MMNST", errmes);
        return peret(kSsal1c);
    }
    stores::checkCoefficientSets(items, sets, CSNO, extents, MMNST, SSZ, errmes);
    if (errmes.failed()) return peretm(kSsal1c, errmes);
    const int32_t stat = allocateCoefficient(CSNO, extents, fill);
    if (stat != 0) stores::reportAllocation(stat, kSsal1c, errmes);
}

}  // namespace vask_c5

namespace vask_c0 {

void ssalac(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t NUMCS, TextListView CSPOSTSIM,
            int32_t MMNST, VecView<int32_t> SSZ, const YqincfRecord& fill, Status& errmes)
{
    if (NUMCS <= 0) return;
    if (NUMCS > CSPOSTSIM.count()) {
        incpar(NUMCS, CSPOSTSIM.count(), "CSPOSTSIM", errmes);
        return peret("SSALAC");
    }
    for (int32_t i = 1; i <= NUMCS; ++i) {
        if (!sameText(CSPOSTSIM(i), "n")) continue;
        vask_c5::ssal1c(items, sets, i, MMNST, SSZ, fill, errmes);
        if (failed("SSALAC", errmes)) return;
    }
}

}  // namespace vask_c0
