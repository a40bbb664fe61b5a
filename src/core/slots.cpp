// The run foundation's slots (core/slots.h) and their check at the run's start.
#include "foundation/fault.h"
#include "core/slots.h"

#include <stdexcept>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/messages.h"

void emptySlotCalled(const char* name)
{
    throw std::logic_error(std::string("the foundation's slot '") + name + "' was called before it was filled");
}

FoundationSlots& foundationSlots()
{
    static FoundationSlots slots;
    return slots;
}

void checkFoundationSlots(Status& errmes)
{
    bool allFilled = true;
    for (const SlotState* slot : foundationSlots().all()) {
        if (!slot->required() || slot->filled()) continue;
        allFilled = false;
        Status own;
        zkto1("\\n **The foundation's slot '%t' was not filled at start-up.", std::string(slot->name()), 0, own);
    }
    if (allFilled) return;
    fault::fail("ZKSTRT", "E-Foundation slot not filled", errmes, fault::internal);
}
