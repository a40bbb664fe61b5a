// The loop nest of a run: subintervals, attempts at a subinterval, the solutions of an
// attempt and the passes of a solution, with the preliminary pass as pass 0 of the first
// solution of the run and the post-simulation job as one extra subinterval after the
// last. The loop heads set the run counters of `yqpf1` and the pass state of the main
// program's state and announce each pass; the phases of a pass are a `PassBody` that tells
// the nest where the pass leaves it. The phases take the run context from their caller.
// The rules of the heads are separate operations so that each can be checked on its own.
#pragma once

#include <cstdint>
#include <functional>

#include "core/ftext.h"
#include "core/status.h"
#include "phases/runstate.h"

// Start, length and end of subinterval KSINT of NSUBIN as fractions of the whole
// simulation, without automatic accuracy: the end of the last is exactly 1.0, and a
// subinterval beyond the last (the post-simulation job) keeps FREND.
void subintervalFractions(int32_t KSINT, int32_t NSUBIN, double& FRBEG, double& FRLEN, double& FREND);
// With automatic accuracy: the subinterval reaching 0.9999995 of the whole is the last
// (FREND becomes exactly 1.0), otherwise one more follows.
void automaticSubintervalCount(int32_t KSINT, double& FREND, int32_t& NSUBIN);

// How many passes solution KMSTSL has, and whether it is the extrapolation solution.
struct SolutionPlan {
    int32_t NPASS = 1;
    int32_t NSTEPS = 0;  // unchanged (-1) when the solution takes no step number
    bool ISEXPT = false;
    bool countable = true;  // false when the passes would overflow a pass counter (NPASS is then 0)
};
struct SolutionShape {
    bool MODSIM = false, EQSOLV = false, XSOLN = false;
    int32_t NSOLT = 1, NMSTSL = 1;
    const int32_t* steps = nullptr;  // step numbers of solutions 1..NMSTSL
    TextView method;
};
SolutionPlan planSolution(const SolutionShape& shape, int32_t KMSTSL);
// The first pass number of a solution: 0 (the preliminary pass) only on the first
// solution of the first attempt of a run that does one, outside an accurate
// complementarity run.
int32_t firstPassNumber(int32_t KMSTSL, int32_t KTRY, bool preliminary, bool accurateRun);

// The attempt head of a model with complementarities: an approximate run begins, or the
// accurate run follows the approximate run just ended.
void startComplementarityRun(RunContext& context, Status& errmes);
// The subtotals of an attempt: those of the run in the complementarity run that computes
// them (with the end-point work files' flags back), none in the other.
void attemptSubtotals(RunContext& context);
// The pass tail's test: another pass of the solution follows (an approximate run measured
// as a fraction goes on until the whole is done, counting its passes as it goes; a step
// that covered nothing of it is an internal error).
bool anotherPass(RunContext& context, Status& errmes);
// The complementarities at one moment of a run ("rep-states", "end-step", "acc",
// "end-subint", "end"), the coefficient memories first made large enough for them;
// "end-subint" may clear CPOK (the subinterval is then rejected).
void complementarityStates(RunContext& context, TextView action, Status& errmes);
// The cumulative column of the kept multi-step solution and, with subtotals, the first
// subtotal column, each under its title on the terminal.
void listKeptColumns(const Zvinc5SimulationRecord& simulation, TextView cumulativeTitle, TextView subtotalTitle,
                     Status& errmes);
// The approximate run in progress has covered the whole subinterval: its fraction done
// reached 1 (measured as a fraction) or its last pass is done (`counters`).
bool approximateRunComplete(const ComplementarityState& complementarity, const Yqpf1Record& counters);
// Where the subinterval loop goes at its end: the accurate run of the subinterval the
// approximate run has just done (begun here), the next subinterval, or the end of the
// simulation.
enum class LoopEnd { nextSubinterval, accurateRun, endOfSimulation };
LoopEnd endOfSubintervalLoop(RunContext& context, Status& errmes);

// Where a pass leaves the nest.
enum class PassEnd {
    tail,             // the pass tail: the next pass, solution or subinterval (within a
                      // pass: the next phase)
    solve,            // the solve stage: the pass computes no coefficients
    backsolve,        // the results of the solve: backsolve, combination, updates
    afterPreliminary, // the phase after the preliminary pass
    closure,          // the second place of the closure and the shocks (the set tables of an
                      // existing BCV file: nothing is read or computed)
    endOfSolution,    // the end of the multi-step solution (the extra pass with the UDC file)
    nextSolution,     // the next solution at once (after solution 2 of a one-solution run)
    endOfSubinterval, // the end of the subinterval at once (its results unusable, or a redo)
    repeatStep,       // the step again from the pass set-up, as a Newton correction
    endOfPostsimJob,  // the end of the post-simulation job
    endOfPass,        // the pass tail at once, the rest of the pass skipped (post-simulation
                      // pass 1 when pass 2 follows)
    endOfApproximateRun,  // the approximate complementarity run is done: the end of the
                          // subinterval loop, where the accurate run begins
    reports,          // the reports at the end of the run
    stop,             // the stop alone
};
using PassBody = std::function<PassEnd(RunContext&, Status&)>;

// A Newton correction after the updates of a step: one fewer to make; while some remain
// the step is repeated (true) with KSTEPA one higher, announced as following KPASS Euler
// steps. "E-Expect NEWTCA > 0" when none was due.
bool newtonRepeat(MainRunState& state, int32_t KPASS, Status& errmes);

// Runs the nest from the first subinterval to the end of the simulation (the
// post-simulation job included) and returns how the run ends: with the reports or with
// the stop alone. Each pass gets the run context `context`. A failure leaves the status
// set and the trace line written.
PassEnd runLoopNest(RunContext& context, const PassBody& body, Status& errmes);
