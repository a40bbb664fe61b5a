// The model tables of the run: the header records of the Auxiliary Statement file checked
// against this program, the tables allocated once at the sizes they give (with room for
// what extra statements add), the two Auxiliary files checked to belong together, and the
// tables, the set elements and their status letters loaded from the Auxiliary Table file.
#pragma once

#include "core/status.h"
#include "phases/runstate.h"

// Loads the model tables from the Auxiliary files opened by readCommandFile.
void loadModelTables(RunContext& context, Status& errmes);
