// The run foundation's slots (core/slots.h).
#include "core/slots.h"

#include <stdexcept>
#include <string>

void emptySlotCalled(const char* name)
{
    throw std::logic_error(std::string("the foundation's slot '") + name + "' was called before it was filled");
}

FoundationSlots& foundationSlots()
{
    // Built at the first call, so code running during static initialisation can already reach the
    // registry.
    static FoundationSlots slots;
    return slots;
}
