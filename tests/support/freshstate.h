// Every test starts as a fresh program does: no floating-point exception flag raised, no
// unit open, and every shared record as the program starts it. The test programs' own
// main (testmain.cpp) calls startFresh before each test, so that no test depends on the
// tests that ran before it in the same process, whatever their order.
#pragma once

#include "tables/tablerecords.h"

namespace testing_support {

void startFresh();

// The tables of the model's objects (coefficients, variables, equations, sets, files, set
// elements) of `tables` with their layout, closure columns, pass marks and file status
// constructed afresh; coefficient memory, the simulation arrays and the LHS store stay as
// they are.
void clearObjectTables(ModelTables& tables);

}  // namespace testing_support
