// One pass of the loop nest (runPass): the pass set-up, the reads, sets and formulas with
// the closure and the extra actions, the initial levels values, the end of the reads and,
// on the preliminary pass, the phase after it; on a simulation pass, the start of the
// equations and the equation drivers. The pass then goes to its tail: the solve and what
// follows it are the phases of a step that this library has yet to run.
#include "includes/passes.h"

PassEnd runPass(MainRunState& s, Status& errmes)
{
    PassEnd end = setUpPass(s, errmes);
    if (errmes.failed() || end == PassEnd::solve) return PassEnd::tail;
    if (end == PassEnd::afterPreliminary) return afterPreliminaryPass(s, errmes);
    end = runReadsAndFormulas(s, end == PassEnd::closure, errmes);
    if (errmes.failed() || end != PassEnd::tail) return end;
    // A pass that computes no coefficients goes on to the solve stage.
    if (s.DOCOEF == 0) return PassEnd::tail;
    takeInitialLevels(s, errmes);
    if (errmes.failed()) return PassEnd::tail;
    end = endReads(s, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (end == PassEnd::afterPreliminary) return afterPreliminaryPass(s, errmes);
    if (end != PassEnd::tail) return end;
    if (s.run.MODSIM == 0) return PassEnd::reports;
    prepareStepEquations(s, errmes);
    if (!errmes.failed()) runEquationDrivers(s, errmes);
    return PassEnd::tail;
}
