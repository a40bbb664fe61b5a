// The phases of one pass in the order a pass meets them, each returning where the pass
// goes next (`PassEnd::tail` within a pass: on to the next phase), and the pass itself
// as the loop nest runs it.
#pragma once

#include "closure/closure.h"
#include "core/status.h"
#include "phases/loopnest.h"
#include "phases/runstate.h"

// What the pass does: echo, file versions, schedule, whether it computes coefficients,
// where the closure may run; positions the Auxiliary Statement file at the reads.
PassEnd setUpPass(RunContext& context, Status& errmes);
// The model's read and formula drivers, the closure and shocks in their place, the extra
// actions; `fromSecondPlace`: the drivers are skipped (set tables from a BCV file).
PassEnd runReadsAndFormulas(RunContext& context, bool fromSecondPlace, Status& errmes);
// The subtotals chosen from the Command file and recorded on the subtotal work file, with
// the approximate complementarity run's solution where `approximateLetter` puts it
// ('f', 'l'); `takeAgain` makes the statements available again. The count must be NSUBTO
// of the context's simulation arrays, the components exogenous in its closure.
// The work file's open flag is word 27 of `yqlg1`, its unit word SBTUN of `yqun1`.
void chooseSubtotals(RunContext& context, char approximateLetter, bool takeAgain, Status& errmes);
// The SVI file (action "svi") or the Closure Information file ("cli") named `fileName`,
// written whole with the list of the variables outside the condensed system, and closed.
void writeInformationFile(const ModelDescription& model, const PassTables& pass, TextView action, TextView fileName,
                          Status& errmes);
// The leading record of the next extra action on the EXS file on `unit`: its kind ACTP.
// An end of file or a read error is reported for the EXS file (false, the trace line written).
bool readExtraAction(int32_t unit, FText<2>& ACTP, Status& errmes);
// The initial levels values of the variables on the first step of the run, then the checks
// that the closure and the shocks have been taken. Reads the variables of `model` and which
// complementarity run is in progress (`cplog1`), writes the levels arrays and the coefficient
// memory of `pass`.
PassEnd takeInitialLevels(MainRunState& state, const OptionRecords& options, const Cplog1Record& cplog1,
                          const ModelDescription& model, PassTables& pass, Status& errmes);
// Internal errors when the first step of a simulation has not taken the closure (status
// `closureMissing`) or, in a run that solves equations, the shocks (taken when the main
// state's or the options' SHDONE is set).
void checkFirstStepTookClosureAndShocks(const MainRunState& state, const Yqpf1Record& yqpf1, TextView closureMissing,
                                        Status& errmes);
// The end of the reads: data files closed or repositioned, the CPU report, the
// post-simulation passes routed, the range check; the preliminary pass goes on to the
// phase after it.
PassEnd endReads(RunContext& context, Status& errmes);
// After the preliminary pass: the coefficient memory laid out and the condensed system measured.
PassEnd afterPreliminaryPass(RunContext& context, Status& errmes);
// The start of the equations of a simulation pass: the coefficient values of a
// subinterval's first step kept on the BCV or Interval Work file, the LHS store created
// on the run's first step, this step's shocks taken, the store emptied and the Auxiliary
// Statement file positioned at the equations.
void prepareStepEquations(RunContext& context, Status& errmes);
// The lengths the LHS nonzero store starts with: 50000 each (10 under debug option 71), or
// those of the "start with MMNZ" statement (`yqstmnz`) unless memory is shared (`yqmemwf`).
void lhsStartLengths(const YqdebgRecord& yqdebg, const YqmemwfRecord& yqmemwf, const YqstmnzRecord& yqstmnz,
                     int32_t& MMNZ, int32_t& MMNZ1, int32_t& MMNZ2);
// Where this step stands and how its shocks are taken (the shock work file, the method,
// the fractions of the simulation), for the shocks and the right-hand sides of the step.
PassSetup stepShockSetup(RunContext& context);
// Whether each step takes its shocks (the run solves equations or shocks a model without
// them): the pass set-up then leaves the pass's share of the shocks in the shock vector.
bool stepTakesShocks(const MainRunState& s);
// The model's equation drivers fill the LHS store; the CPU of the equations reported, the
// submatrix work arrays reduced and the kept multi-step solutions back on their work file.
void runEquationDrivers(RunContext& context, Status& errmes);
// The solve entry of a pass: the clock read; with memory sharing the coefficient values
// parked on the Update Work file and the store released; on the run's first solve the top
// of the Solution file (writeSolutionTop); then the solve (solvePass). The run stops
// (`PassEnd::stop`) after the top when it was to end after the closure or its method is "path".
PassEnd prepareSolve(RunContext& context, Status& errmes);
// The top of the Solution file with the retained components and the verbal description.
PassEnd writeSolutionTop(RunContext& context, Status& errmes);
// The sets and subsets of the post-simulation job on the Solution file.
void writeSolutionSets(RunContext& context, Status& errmes);
// The solve of a simulation pass: the equations block and the simulation of the pass,
// a modified singular LHS turned into one one-pass solution, the store and shared memory
// restored and the backsolve announced; the extrapolation solution and the second solution
// of a one-solution run reuse the earlier solve. `PassEnd::backsolve` when the results of
// the step follow, `PassEnd::reports` when the run solves no equations or ends after the
// closure, `PassEnd::endOfSubinterval` when a singular LHS matrix after the first pass under
// automatic accuracy has the subinterval redone.
PassEnd solvePass(RunContext& context, Status& errmes);
// The phases of one pass, from the pass set-up to the end of the equation drivers.
PassEnd runPass(RunContext& context, Status& errmes);
