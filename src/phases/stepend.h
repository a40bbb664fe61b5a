// The phases after the solve of a step, in the order a run meets them: the results of
// each solution column with the backsolve and the combination into the multi-step
// solution, the updates of the data and the end of the step; the ends of a solution, of
// the solutions of a subinterval and of a subinterval (with the automatic-accuracy
// verdict and the redo); the end of the simulation. The main program state's `stepEnd`
// holds what these phases keep between them.
#pragma once

#include "core/farray.h"
#include "core/status.h"
#include "phases/loopnest.h"
#include "phases/runstate.h"
#include "simulation/accuracy.h"

// The endpoint driver's view of the run: the files, the step numbers, the tables of the
// total solution's accuracy and the hand-over of the extrapolated total solution.
EndpointRun endpointRun(RunContext& context);
// The closing solution of a subinterval: the extrapolation solution, or solution 2 of a
// run with one multi-step solution, from the solution counters of `yqpf1`.
bool closingSolution(const MainRunState& state, const Yqpf1Record& yqpf1);

// The results of each column of the step (subtotals first, the total solution last):
// built, backsolved and combined into the multi-step solution, or on the closing solution
// extrapolated, with the cumulative solution written after the last subinterval.
void backsolveAndCombine(RunContext& context, Status& errmes);
// The cumulative solution and the subtotals to the Solution file, which is then complete.
void writeCumulativeSolution(RunContext& context, Status& errmes);
// The end of a step: the solution arrays parked, and on an ordinary pass the updates of
// the data, the Data Work file, the updated files closed or repositioned and the step's CPU;
// returns where the run goes: the pass tail, the next solution, the end of the subinterval
// (results unusable), the step again as a Newton correction, the backsolve again (a step
// of the approximate complementarity run redone shorter) or the end of the approximate run.
PassEnd updateAndEndStep(RunContext& context, Status& errmes);
// Whether the last pass of a solution updates the data: not in a run of one solution per
// subinterval that does no final update (NUD).
bool lastPassUpdates(const MainRunState& state, const Yqpf1Record& yqpf1);
// Whether the BCV file is one the run made for itself that goes after this step: the first
// step of a run that neither reuses the file nor redoes subintervals. Reads the run
// counters and the BCV file's open flag of `options` and the complementarity run in
// progress (`cplog1`).
bool temporaryBcvEndsWithStep(const MainRunState& state, const MethodRecords& method, const OptionRecords& options,
                              const Cplog1Record& cplog1);
// The end of a solution: the accumulated solution checked against the shocks, its CPU.
void endOfSolution(RunContext& context, Status& errmes);
// After the last solution of a subinterval: the update after the extrapolation when due
// (the final or intermediate updated data), which may make the subinterval unusable.
void afterLastSolution(RunContext& context, Status& errmes);
// The end of a subinterval: face numbers, the automatic-accuracy verdict and the fractions
// of the next subinterval, the convergence check, the data files of the subinterval, its
// CPU; true when the subinterval is to be redone (shorter). A singular LHS matrix met
// (the context's sparse records) makes the subinterval's results unusable.
bool endOfSubinterval(RunContext& context, Status& errmes);
// The levels the levels variables reach with the accumulated solution, from their levels
// before the simulation (the variables of `model`, the accumulated solution and the levels
// before it in `pass`), into `post`.
void postSimulationLevels(const ModelDescription& model, const PassTables& pass, VecView<float> post,
                          Status& errmes);
// The end of the simulation before the post-simulation job: the cumulative solution when
// not yet written (automatic accuracy) and the change types of the variables.
void endSimulationResults(RunContext& context, Status& errmes);
// The end of the simulation after it: the overall accuracy summary, the accuracy summaries
// and the linear solution on the Solution file, the final shock check, the levels results.
void endSimulationSummaries(RunContext& context, Status& errmes);
