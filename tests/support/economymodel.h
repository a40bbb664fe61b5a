// The generated-style half of the test model's program: its coefficient store (one
// array per coefficient over its argument sets, allocated on the preliminary pass), its
// drivers (the statements and formulas of its groups in model order, as generated
// drivers run them; its equations, backsolve and updates) and the seam that hands both to
// the main program's phases.
#pragma once

#include <vector>

#include "core/farray.h"
#include "model/modelseam.h"

namespace economy {

// The values of coefficient `number` (1-based), column-major; empty before the
// preliminary pass has allocated it (a test may allocate and fill it itself).
Array<float, 7>& coefficientValues(int32_t number);

// The name and banner of the program carrying it: those of the VASK program it stands in for
// (the set-up program of the tests, which carries no model, takes them too).
ModelIdentity identity();
// The model behind the seam.
const ModelInterface& economyInterface();
// The model plugged in as the process's, its store with it (as the main program plugs the
// model it carries); returns the model for the main program.
const ModelInterface& plugEconomyModel();

}  // namespace economy
