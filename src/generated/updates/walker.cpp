// The walker of the update drivers and the last-pass flag they share.
#include <vector>

#include "command/optionrecords.h"
#include "foundation/errtrace.h"
#include "generated/updates/updates.h"
#include "model/stores/storearrays.h"

namespace generated::updates {

bool lastPassFlag(int32_t passCounter, int32_t passes, double endFraction)
{
    const bool approximate = cplog1.approximate != 0;
    if (approximate && cplog7.on != 0) return endFraction == 1.0;
    return passCounter == passes && !approximate;
}

namespace {

// The store arrays of a slot: its coefficients, its variables, then its update array.
std::vector<stores::StoreArray<float>*> slotArrays(const UpdateSlot& slot)
{
    std::vector<stores::StoreArray<float>*> arrays;
    for (int16_t k : slot.coefficients) {
        if (k != 0) arrays.push_back(&vask_c1::reals[static_cast<std::size_t>(k)]);
    }
    for (int16_t k : slot.variables) {
        if (k != 0) arrays.push_back(&vask_v1::arrays[static_cast<std::size_t>(k)]);
    }
    arrays.push_back(&vask_u1::arrays[static_cast<std::size_t>(slot.updated)]);
    return arrays;
}

}  // namespace

void walkUpdates(std::span<const UpdateSlot> slots, const UpdatePhase& phase, WriteWords& words, TextView name,
                 Status& errmes)
{
    const bool lastPass = lastPassFlag(phase.passCounter, phase.passes, phase.endFraction);
    for (const UpdateSlot& slot : slots) {
        if (slot.procedure != nullptr) {
            if (phase.step.tables.ECHO1 != 0) {
                phase.run.zkto1(" Update of '%t'", slot.coefficient, 0, errmes);
                if (errmes.failed()) return peret(name);
            }
            const std::vector<stores::StoreArray<float>*> arrays = slotArrays(slot);
            slot.procedure(phase.step, FormulaArgs{.arrays = arrays}, errmes);
            if (errmes.failed()) return peret(name);
        }
        phase.run.yqscrsUpdate(slot.records, lastPass, words, errmes);
        if (errmes.failed()) return peret(name);
    }
}

}  // namespace generated::updates
