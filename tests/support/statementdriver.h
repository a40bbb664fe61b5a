// The test driver of the statement executors: it plays the generated drivers, calling for
// each statement group of a model description, in group order, the executor of the
// group's kind once per statement the group holds, on the Statement file positioned after
// "BCBC". Each kind of statement adds its executor here.
#pragma once

#include <string>

#include "model/executors/runrecords.h"
#include "model/executors/executors.h"
#include "support/auxwriter.h"

namespace auxfixture {

// Runs the statements of every group on `tables` with the run records `records`; the status
// of the first failure (with its group number), else "".
std::string runGroupStatements(const Model& m, ModelTables& tables, YqscrsArguments& io, RunRecords& records);

}  // namespace auxfixture
