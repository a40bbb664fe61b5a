// The main program's phases, in the order a run meets them (runMainProgram, program.h,
// runs them all):
//   giveStartDefaults        the defaults of the run (runstate.h)
//   startUp                  start-up, program options, options of the run (runstate.h)
//   parseProgramOptions      the further words of the command line (progopts.h)
//   readCommandFile          the Command file, Auxiliary files, debug and option statements (setup.h)
//   applyProgramSwitches     "-tr", "-shm", "-m28", "-nosim" (progopts.h)
//   loadModelTables          the model tables from the Auxiliary files, with the extra
//                            statements of the Command file (loadmodel.h)
//   settleRunSetup           "-nps", method, steps and accuracy, the framed notice, the run
//                            and data files, post-simulation, levels and Newton switches,
//                            the solutions of a subinterval, end of the temporary log (setup.h)
//   settleRunSwitches        what the run does for the model (runfilesetup.h)
//   countSubtotals           the "subtotal" statements counted, the subtotal arrays sized (setup.h)
//   startNamingRunFiles      units and suffixes of the run files (runfilesetup.h)
//   nameRunFiles             the run files that are not data files (runfilesetup.h)
//   nameDataFiles            the data files named and opened (runfilesetup.h)
//   applyNoPostsimOption     "-nps" (progopts.h)
//   runLoopNest              subintervals, attempts, solutions and passes (loopnest.h), with
//                            the approximate and accurate runs of a model with complementarities
//                            (startComplementarityRun, attemptSubtotals, anotherPass,
//                            endOfSubintervalLoop)
//   runPass                  the phases of one pass (passes.h):
//     setUpPass                what the pass does
//     runReadsAndFormulas      the model's drivers, the closure and shocks (and the subtotals,
//                              chooseSubtotals), the extra actions
//     takeInitialLevels        the levels values of the first step
//     endReads                 the end of the reads
//     afterPreliminaryPass     coefficient memory and condensed system after pass 0
//     prepareStepEquations     coefficient values kept, LHS store, shocks of the step
//     runEquationDrivers       the model's equation drivers
//     prepareSolve, solvePass  the top of the Solution file and the solve
//     backsolveAndCombine      results, backsolve and combination of each column (stepend.h)
//     updateAndEndStep         updates of the data and the end of the step (stepend.h)
//   endOfSolution            the end of a solution (stepend.h)
//   afterLastSolution        the update after the extrapolation (stepend.h)
//   endOfSubinterval         face numbers, the automatic-accuracy verdict, the redo (stepend.h)
//   endSimulationResults     cumulative solution and change types (stepend.h)
//   endSimulationSummaries   accuracy summaries, linear solution, levels results (stepend.h)
//   closeDataFiles           the data files closed or repositioned (runfilesetup.h)
//   closeRunFiles            every file of the run closed, kept or deleted at the end (runfilesetup.h)
//   reportAndStop            the reports of a completed run and the stop (reports.h)
//   stopRun                  the stop alone, the files closed first (reports.h)
//   stopAfterError           the error exit of every failed run (reports.h)
// Services to other subsystems (services.h): yqctri and yqutv copy a coefficient or an
// update array into part of a caller's vector; tbsstp, tbsssp and tbscsp give the
// post-simulation letter of a set, subset or coefficient.
// The model a program carries is reached only through its ModelInterface (modelseam.h).
#pragma once

#include "phases/loadmodel.h"
#include "phases/loopnest.h"
#include "phases/passes.h"
#include "phases/progopts.h"
#include "phases/program.h"
#include "phases/reports.h"
#include "phases/runfilesetup.h"
#include "phases/runstate.h"
#include "phases/services.h"
#include "phases/setup.h"
#include "phases/stepend.h"
#include "model/modelseam.h"
