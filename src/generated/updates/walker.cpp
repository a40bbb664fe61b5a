// The walker of the update drivers.
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "generated/shared/storeargs.h"
#include "generated/updates/updates.h"
#include "model/modelseam.h"

namespace generated::updates {

void walkUpdates(std::span<const UpdateSlot> slots, const UpdatePhase& phase, WriteWords& words, TextView name,
                 Status& errmes)
{
    // Worked out once, because it depends on the phase alone and so is the same for all slots.
    const bool lastPass =
        lastPassFlag(phase.passCounter, phase.passes, phase.endFraction, phase.approximateRun, phase.noAccurateRun);
    for (const UpdateSlot& slot : slots) {
        if (slot.procedure != nullptr) {
            if (phase.step.tables.ECHO1 != 0) {
                phase.run.zkto1(" Update of '%t'", slot.coefficient, 0, errmes);
                if (failed(name, errmes)) return;
            }
            // The order matters: procedures bind by place, expecting coefficients, then variables,
            // then the update array last.
            const std::vector<stores::StoreArray<float>*> arrays = storeArrays(slot.coefficients, slot.variables, slot.updated);
            slot.procedure(phase.step, FormulaArgs{.arrays = arrays}, errmes);
            if (failed(name, errmes)) return;
        }
        // Called for executor-only slots too, and on passes that write nothing, so that the
        // records are read past and the next slot finds its own.
        phase.run.yqscrsUpdate(slot.records, lastPass, words, errmes);
        if (failed(name, errmes)) return;
    }
}

}  // namespace generated::updates
