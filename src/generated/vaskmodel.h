// The VASK model behind the main program's seam: its read-and-formula drivers m00001 to
// m00008 (formula group 1), m00009 to m00013 (formula group 2) and its equation drivers
// m00014 to m00032, each handed what its pass needs; its first-step-only formulas by name;
// and the store actions on the coefficient and update stores. The backsolve driver m00033
// and the update drivers m00034 to m00038 come ready as drivers of the same shape for the
// phases that call them per right-hand side and per step.
#pragma once

#include <vector>

#include "includes/modelseam.h"

namespace generated {

// The model for runMainProgram.
const ModelInterface& vaskModel();
// m00033, for each right-hand side once its condensed variables are in the variable store.
std::vector<ModelDriver> vaskBacksolveDrivers();
// m00034 to m00038 in order, for the update of a step once the updated data files are open
// and the Auxiliary Statement file stands at "BUPD".
std::vector<ModelDriver> vaskUpdateDrivers();

}  // namespace generated
