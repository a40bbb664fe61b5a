// One pass of the loop nest (runPass): the pass set-up, the reads, sets and formulas with
// the closure and the extra actions, the initial levels values, the end of the reads and,
// on the preliminary pass, the phase after it; on a simulation pass, the start of the
// equations and the equation drivers; then the solve, with the top of the Solution file
// on the run's first solve, and after it the results of the step, its backsolve and
// updates. The pass then goes to its tail.
#include "phases/passes.h"
#include "phases/stepend.h"

namespace {

// The solve and, when its results follow, the end of the step; a step of the approximate
// complementarity run that is to be redone shorter takes its results from the same solve again.
PassEnd solveStep(RunContext& context, Status& errmes)
{
    PassEnd end = prepareSolve(context, errmes);
    while (!errmes.failed() && end == PassEnd::backsolve) {
        backsolveAndCombine(context, errmes);
        if (errmes.failed()) return PassEnd::tail;
        end = updateAndEndStep(context, errmes);
    }
    return end;
}

}  // namespace

PassEnd runPass(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    PassEnd end = setUpPass(context, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (end == PassEnd::solve) return solveStep(context, errmes);
    if (end == PassEnd::afterPreliminary) return afterPreliminaryPass(context, errmes);
    end = runReadsAndFormulas(context, end == PassEnd::closure, errmes);
    if (errmes.failed() || end != PassEnd::tail) return end;
    // A pass that computes no coefficients goes on to the solve stage.
    if (s.DOCOEF == 0) return solveStep(context, errmes);
    takeInitialLevels(s, context.options, context.complementarity.cplog1, context.tables.description,
                      context.tables.pass, errmes);
    if (errmes.failed()) return PassEnd::tail;
    end = endReads(context, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (end == PassEnd::afterPreliminary) return afterPreliminaryPass(context, errmes);
    if (end == PassEnd::endOfPass) return PassEnd::tail;
    if (end != PassEnd::tail) return end;
    // The extra pass of debug option 161 only works out the coefficients at the end of the
    // solution: solving and updating again would add one more step to the solution.
    if (s.XTRAPS != 0) return PassEnd::endOfSolution;
    if (s.run.MODSIM == 0 && !savesEquationsWithoutSimulation(s)) return PassEnd::reports;
    prepareStepEquations(context, errmes);
    if (!errmes.failed()) runEquationDrivers(context, errmes);
    if (errmes.failed()) return PassEnd::tail;
    return solveStep(context, errmes);
}
