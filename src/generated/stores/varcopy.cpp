// The variable arrays (vask_v1) against the packed solution vector simres, in which the
// variables of status 'c', 'b' or 'B' follow one another in increasing number, each as one
// run of its components in storage order, with no gaps. The walk moves the condensed
// variables out of the vector ('f'), every stored variable out of it ('F') or the
// backsolved variables into it ('t'); the two copies reach an array by variable number.
// Reads the variable statuses passed in, the variable sizes (yqcvsiz) and, to check them
// against the fixed extents, the variables' argument lists and the layout that the caller
// hands.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "generated/stores/vaskstores.h"
#include "tables/memory.h"

namespace {

using stores::Direction;

void copyVariable(Direction direction, bool accepted, TextView name, int32_t VCNO, int32_t start, int32_t DSMRES,
                  VecView<float> simres, Status& errmes)
{
    if (!accepted) {
        return fault::fail(name, "E-Unexpected VCNO", errmes, fault::plain);
    }
    stores::copyWhole(direction, vask_v1::arrays[static_cast<std::size_t>(VCNO)],
                      vask_v1::kVariableTable[VCNO].shape.extents, DSMRES, simres, start, "DSMRES", name, errmes);
}

// Whether variable v of status `status` moves in direction `fromto`.
bool moves(char fromto, char status)
{
    if (fromto == 't') return status == 'b' || status == 'B';
    if (fromto == 'f') return status == 'c';
    return true;
}

}  // namespace

namespace vask_v6 {

void ssstv1(int32_t VCNO, int32_t start, int32_t DSMRES, VecView<float> simres, Status& errmes)
{
    copyVariable(Direction::fromVector, vask_v1::kVariableTable.has(VCNO), "SSSTV1", VCNO, start, DSMRES, simres, errmes);
}

}  // namespace vask_v6

namespace vask_v5 {

void ssvts1(int32_t VCNO, int32_t start, int32_t DSMRES, VecView<float> simres, Status& errmes)
{
    copyVariable(Direction::toVector, vask_v1::kBacksolved.has(VCNO), "SSVTS1", VCNO, start, DSMRES, simres, errmes);
}

}  // namespace vask_v5

namespace vask_v0 {

void ssvfts(const Zvinc1Description& items, const ModelLayout& layout, TextView FROMTO, int32_t NUMVC,
            TextListView vcstat, int32_t DSMRES, VecView<float> simres, Status& errmes)
{
    if (!sameText(FROMTO, "f") && !sameText(FROMTO, "t") && !sameText(FROMTO, "F")) {
        return fault::fail("SSVFTS", "E-Unexpected FROMTO", errmes, fault::internal);
    }
    if (NUMVC > vcstat.count()) {
        incpar(NUMVC, vcstat.count(), "NUMVC", errmes);
        return peret("SSVFTS");
    }
    const char fromto = FROMTO[0];
    int32_t start = 1;
    for (int32_t v = 1; v <= NUMVC; ++v) {
        const char status = vcstat(v)[0];
        if (status != 'c' && status != 'b' && status != 'B') continue;
        int32_t size = 0;
        yqcvsiz(items, layout, "vc", v, size, errmes);
        if (failed("SSVFTS", errmes)) return;
        if (moves(fromto, status)) {
            if (vask_v1::kVariableTable.has(v)) {
                const Zvinc5Layout& sets = layout.zvinc5;
                stores::checkVariableSets(items, sets, v, vask_v1::kVariableTable[v].shape.extents, sets.MMNST,
                                          sets.ssz, errmes);
                if (errmes.failed()) return peretm("SSVFTS", errmes);
            }
            if (fromto == 't') vask_v5::ssvts1(v, start, DSMRES, simres, errmes);
            else vask_v6::ssstv1(v, start, DSMRES, simres, errmes);
            if (failed("SSVFTS", errmes)) return;
        }
        start += size;
    }
}

}  // namespace vask_v0
