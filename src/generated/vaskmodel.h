// The VASK model behind the main program's seam: its name and banner, the records of its
// generated code for a run, its read-and-formula drivers m00001 to
// m00008 (formula group 1), m00009 to m00013 (formula group 2) and its equation drivers
// m00014 to m00032, each handed what its pass needs; its first-step-only formulas by name;
// the backsolve driver m00033 and the update drivers m00034 to m00038; and the store
// actions on the coefficient, update and variable stores, with the copies of its stores.
#pragma once

#include <vector>

#include "model/modelseam.h"

namespace generated {

// The model for runMainProgram.
const ModelInterface& vaskModel();
// The backsolve of one solution column: the condensed variables of the variable store take
// the column's values from the packed solution vector (simres), m00033 recomputes the four
// backsolved variables, and they go back into the packed solution vector.
ModelDriver vaskBacksolve();
// m00034 to m00038 in order, for the update of a step once the updated data files are open
// and the Auxiliary Statement file stands at "BUPD".
std::vector<ModelDriver> vaskUpdateDrivers();
// The update store's 102 arrays allocated (those not yet allocated).
void allocateVaskUpdates(const ModelDescription& model, const ModelLayout& layout, Status& errmes);
// The variable store's 354 arrays allocated (those not yet allocated).
void allocateVaskVariables(const ModelDescription& model, const ModelLayout& layout, Status& errmes);
// The variable store's arrays released.
void releaseVaskVariables(Status& errmes);

}  // namespace generated
