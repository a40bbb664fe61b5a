// The shared half of the generated code: what a driver is handed (context.h), the table
// walker of the drivers (walker.h), the frame and arithmetic of the formula procedures
// (kernels.h) and the run's executors behind the drivers' interface (programexecutors.h).
//   modelFormulaTables  the set sizes and subset maps of the model tables, with the log switch
//   walkDriver          runs a driver's table of statements and formulas in order
//   statementStep       one READ, WRITE or DISPLAY statement of a driver
//   runFormula          one formula procedure inside its checks, reports and trace
//   negatedReciprocal   -1 / (TINY + X) with the denominator held and guarded
//   ProgramExecutors    the executors of a run
//   storeArrays         the store arrays a backsolve or update procedure is handed
#pragma once

#include "generated/shared/context.h"
#include "generated/shared/kernels.h"
#include "generated/shared/programexecutors.h"
#include "generated/shared/storeargs.h"
#include "generated/shared/walker.h"
