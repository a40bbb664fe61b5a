// The loop nest (runLoopNest and the rules of its heads): subinterval head, attempt head,
// solution head and pass head with its announcements, the pass tail, the solution tail,
// the end of a subinterval and of the subinterval loop, and the start and end of the
// post-simulation job. Writes the run counters of the run's option record `yqpf1`, the run
// records' `yqprei.PRELIM` and pass words of `yqpostsim1`, and the loop fields of the main
// program's state.
#include "phases/loopnest.h"

#include <algorithm>
#include <limits>

#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "fileio/runphases.h"
#include "fileio/unitio.h"
#include "foundation/textlen.h"
#include "phases/mainstatus.h"
#include "phases/passes.h"
#include "phases/stepend.h"
#include "simulation/simulation.h"
#include "sparse/lufailures.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// The single-precision constant 0.9999995 as the double it widens to.
constexpr double kNearlyWhole = static_cast<double>(0.9999995f);

bool postsimJob(const RunRecords& run) { return run.yqpostsim1.inProgress != 0; }
bool automaticAccuracy(const MethodRecords& method) { return method.yqrcw1.automatic != 0; }

// The subinterval's number, line and fractions, and the LHS reuse flags.
void subintervalHead(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    Yqpf1Record& yqpf1 = context.options.yqpf1;
    reachPhase(RunPhase::subintervalBegins);
    const bool automatic = automaticAccuracy(context.method);
    ++yqpf1.KSINT;
    if ((yqpf1.NSUBIN > 1 || automatic) && context.complementarity.cplog1.approximate == 0 &&
        !postsimJob(context.run)) {
        zkto1("\\n +++>  Beginning subinterval number %i.", " ", yqpf1.KSINT, errmes);
        if (failedInProgram(errmes)) return;
    }
    if (!automatic) subintervalFractions(yqpf1.KSINT, yqpf1.NSUBIN, s.FRBEG, s.FRLEN, s.FREND);
    s.REDOLHS = 0;
    s.LHSSVD = 0;
    const bool keepsLhs = context.run.yqdebg(debugopt::kSc19Scaling) == 0 && automatic;
    s.SAVLHS = keepsLhs && !(yqpf1.KSINT == 1 && s.options.SIMNEQ != 0) ? 1 : 0;
    s.SAVLH0 = s.SAVLHS;
    s.NZLHS = 0;
}

// The head of an attempt at a subinterval, the complementarity runs and their subtotals included.
void attemptHead(RunContext& context, const ModelInterface& model, Status& errmes)
{
    MainRunState& s = context.main;
    Yqpf1Record& yqpf1 = context.options.yqpf1;
    ++s.KTRY;
    if (automaticAccuracy(context.method)) automaticSubintervalCount(yqpf1.KSINT, s.FREND, yqpf1.NSUBIN);
    s.CONTSI = 1;
    s.CPOK = 1;
    startComplementarityRun(context, errmes);
    if (errmes.failed()) return;
    attemptSubtotals(context);
    zkcpu(s.CPUSIN, errmes);
    if (failedInProgram(errmes)) return;
    if (context.options.yqmemwf.furtherFirst != 0 && model.releaseUpdates) {
        model.releaseUpdates(errmes);
        if (failedInProgram(errmes)) return;
    }
    if (postsimJob(context.run)) yqpf1.NMSTSL = 1;
}

SolutionShape shapeOf(const MainRunState& s, int32_t NMSTSL)
{
    SolutionShape shape;
    shape.MODSIM = s.run.MODSIM != 0;
    shape.EQSOLV = s.run.EQSOLV != 0;
    shape.XSOLN = s.XSOLN != 0;
    shape.NSOLT = s.NSOLT;
    shape.NMSTSL = NMSTSL;
    shape.steps = stepsInForce(s).data();
    shape.method = s.method.method;
    return shape;
}

// The head of a solution: its passes, whether it is the extrapolation, its first pass.
void solutionHead(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    Yqpf1Record& yqpf1 = context.options.yqpf1;
    CpdblRecord& cpdbl = context.complementarity.cpdbl;
    zkcpu(s.CPUSOL, errmes);
    if (failedInProgram(errmes)) return;
    const SolutionPlan plan = planSolution(shapeOf(s, yqpf1.NMSTSL), yqpf1.KMSTSL);
    s.ISEXPT = plan.ISEXPT ? 1 : 0;
    yqpf1.NPASS = plan.NPASS;
    if (plan.NSTEPS >= 0) yqpf1.NSTEPS = plan.NSTEPS;
    s.NPASSD = yqpf1.NPASS;
    s.KSTEP0 = firstPassNumber(yqpf1.KMSTSL, s.KTRY, context.run.yqprei.doPreliminary != 0,
                               context.complementarity.cplog1.accurate != 0);
    s.KSTEPA = s.KSTEP0 - 1;
    if (context.complementarity.cplog2.measured != 0 && yqpf1.NSTEPS > 0) {
        // The nominal length of a step of the approximate run, as a fraction of the whole.
        cpdbl.length = 1.0 / static_cast<double>(yqpf1.NSTEPS);
        cpdbl.cpdbl3 = cpdbl.length;
        // The end of the first step, as the later ones get theirs: a run of one step ends
        // the whole there, and its updated data are written on the step that ends it.
        cpdbl.after = cpdbl.before + cpdbl.length;
        if (cpdbl.after >= static_cast<double>(0.9999995f)) cpdbl.after = 1.0;
    }
    yqpf1.KPASS = s.KSTEP0 - 1;
}

// Before the first pass: a solution whose passes would overflow the pass counter is refused,
// so that no solution is skipped and no extrapolation uses one that was never made.
void refuseUncountablePasses(const SolutionShape& shape, Status& errmes)
{
    for (int32_t k = 1; k <= shape.NMSTSL; ++k) {
        const SolutionPlan plan = planSolution(shape, k);
        if (plan.countable) continue;
        zkto1("\\n \\%\\% Too many steps: a %i-step solution has too many passes.", " ", plan.NSTEPS, errmes);
        if (!failedInProgram(errmes)) fault::fail(program::kName, "E-Too many steps", errmes, fault::plain);
        return;
    }
}

// The passes of the post-simulation job.
void postsimPasses(RunContext& context, Status& errmes)
{
    RunRecords& run = context.run;
    Yqpf1Record& yqpf1 = context.options.yqpf1;
    if (!postsimJob(run)) return;
    if (run.psimmod1(5) != 0) yqpf1.NPASS = 3;
    else if (run.psimmod1(3) != 0) yqpf1.NPASS = 1;
    else return fault::fail(program::kName, "E-Unexpected DoPostsim values", errmes, fault::internal);
    context.main.NPASSD = yqpf1.NPASS;
}

// The line that begins a pass.
void announcePass(const MainRunState& s, const YqpreiRecord& yqprei, const Yqpf1Record& yqpf1, Status& errmes)
{
    if (yqprei.PRELIM != 0) return zkto1("\\n --->  Beginning the preliminary %s", "pass (aimed at sets and subsets).", 0, errmes);
    if (yqpf1.KMSTSL > yqpf1.NMSTSL || s.ISEXPT != 0) return;
    if (s.run.EQSOLV == 0) return zkto("\\n --->  Beginning the reads, formulas (etc).", errmes);
    if (yqpf1.NSUBIN == 1) {
        zkto2("\\n --->  Beginning pass number %i", " of %i-pass calculation.", " ", " ", s.KSTEPA, s.NPASSD, errmes);
        if (errmes.failed() || s.options.NEWTMT == 0) return;
        return zkto1(" [This is actual Euler step number %i.]", " ", yqpf1.KPASS, errmes);
    }
    FText<12> number;
    int32_t length = 0;
    zkpitc(yqpf1.KSINT, number, length, errmes);
    if (errmes.failed()) return;
    zkto2("\\n --->  Beginning pass number %i", " of %i-pass calculation, %s %t.", "subinterval",
          number.sub(1, std::max(length, 1)), s.KSTEPA, s.NPASSD, errmes);
}

// What each pass of the post-simulation job does.
void announcePostsimPass(const RunRecords& run, Status& errmes)
{
    if (!postsimJob(run)) return;
    const Yqpostsim1Record& yqpostsim1 = run.yqpostsim1;
    if (yqpostsim1.POSTSIMPASS1 != 0)
        return zkto2("\\n [On this pass, do all reads and formulas, starting %t.",
                     "\\n  This finds the post-simulation values of all %t.]\\n", "from the updated data", "Coefficients", 0,
                     0, errmes);
    if (yqpostsim1.POSTSIMPASS2 != 0)
        return zkto2("\\n [On this pass, do all sets, subsets and mappings", "\\n  defined in the PostSim part of the FRN file.]\\n",
                     " ", " ", 0, 0, errmes);
    if (yqpostsim1.POSTSIMPASS3 != 0)
        zkto2("\\n [On this pass, carry out all actions %t", "\\n  in the PostSim part of the FRN file.]\\n",
              "(reads, formulas, writes etc)", " ", 0, 0, errmes);
}

// An approximate complementarity run not measured as a fraction covers the whole on its
// last pass: a run that no accurate run follows writes its updated data on that step.
void unmeasuredApproximateProgress(const MainRunState& s, ComplementarityState& complementarity)
{
    if (complementarity.cplog1.approximate == 0 || complementarity.cplog2.measured != 0 || s.NPASSD <= 0) return;
    complementarity.cpdbl.after = s.KSTEPA >= s.NPASSD ? 1.0 : static_cast<double>(s.KSTEPA) / s.NPASSD;
}

// The progress of an approximate complementarity run measured as a fraction of the whole.
void announceApproximateProgress(const MainRunState& s, const RunRecords& run, const Cplog2Record& cplog2,
                                 const CpdblRecord& cpdbl, Status& errmes)
{
    if (postsimJob(run) || s.KSTEPA < 2 || cplog2.measured == 0) return;
    zktog("t", 0, "\\n Have completed %r of the approximate run so far.", "\\n If do not redo this next step, will have done",
          "\\n  %r by the end of this next step.", " ", " ", " ", 0, 0, static_cast<float>(cpdbl.before),
          static_cast<float>(cpdbl.after), errmes);
}

// Passes 2 and 3 of the post-simulation job: the variables take the simulation's results
// before the sets of the job are formed; the Solution file gets those sets.
void postsimResults(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    const Yqpostsim1Record& yqpostsim1 = context.run.yqpostsim1;
    if (yqpostsim1.POSTSIMPASS2 != 0 && s.run.EQSOLV != 0) {
        PassTables& pass = context.tables.pass;
        yqetsp(context.tables.description.zvinc1, pass.layout, pass.simulation.endsol, pass.coefficients.simres0.simres,
               errmes);
        if (failedInProgram(errmes)) return;
        if (!runStoreAction(s.model->variablesFromResults, errmes)) return;
    }
    if (yqpostsim1.POSTSIMPASS3 != 0) writeSolutionSets(context, errmes);
}

// The coefficient memories at their smallest before the preliminary pass; the ordinary and
// post-simulation ones take the run's fill.
void smallestCoefficientMemories(CoefficientMemory& memory, const YqincfRecord& fill, Status& errmes)
{
    zvinc4::allrcm(memory.zvinc4, "p", 1, fill, errmes);
    if (!errmes.failed()) zvinc4::allicm(memory.zvinc4, "p", 1, fill, errmes);
    if (!errmes.failed()) psimmod2::allrcmps(memory.psimmod2, "p", 1, fill, errmes);
    if (!errmes.failed()) psimmod2::allicmps(memory.psimmod2, "p", 1, fill, errmes);
    if (!errmes.failed()) zvinc7::allucm(memory.zvinc7, "p", 1, errmes);
    if (!errmes.failed()) zvinc8::allcow(memory.zvinc8, "p", 1, errmes);
    if (!errmes.failed()) zvinc6::allssm(memory.zvinc6, "p", 1, errmes);
}

// Debug option 141: the sets with known elements and the subset maps as they stand.
void listSetsAndMaps(const YqtpsiRecord& yqtpsi, const PassTables& pass, Status& errmes)
{
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    const TextArray& stnm = sets.stnm;
    const Vec<int32_t>& elad = sets.elad;
    const Vec<int32_t>& ssz = sets.ssz;
    const Vec<int32_t>& ssltsn = sets.ssltsn;
    const Vec<int32_t>& ssmpst = sets.ssmpst;
    const TextArray& stel = pass.layout.zvinc3.stel;
    const Vec<int32_t>& ssmp = pass.coefficients.zvinc6.ssmp;
    const int32_t NUMST = sets.NUMST, NUMSS = sets.NUMSS;
    zkto2("NUMST=%i, NUMSS=%i", "\\x", " ", " ", NUMST, NUMSS, errmes);
    if (!errmes.failed()) zkto2("TPSTEL=%i, NSSMP=%i", "\\x", " ", " ", pass.yqtpei.TPSTEL, yqtpsi.NSSMP, errmes);
    for (int32_t i = 1; i <= NUMST && !errmes.failed(); ++i) {
        if (sets.stelst(i)[0] != 'k') continue;
        zktog("t", 0, "%i \"%t\" %i", "\\x", "\\x", stnm(i), " ", " ", i, elad(i), 0.0f, 0.0f, errmes);
        for (int32_t j = 1; j <= ssz(i) && !errmes.failed(); ++j) {
            const int32_t address = elad(i) - 1 + j;
            if (address < 1 || address > stel.count()) break;
            zktog("t", 0, "%i \"%t\"", "\\x", "\\x", stel(address), " ", " ", j, 0, 0.0f, 0.0f, errmes);
        }
    }
    for (int32_t k = 1; k <= NUMSS && !errmes.failed(); ++k) {
        zktog("t", 0, "Subset mapping from %t to %t", "\\x", "\\x", stnm(ssltsn(k)), stnm(sets.ssbgsn(k)), " ", 0, 0,
              0.0f, 0.0f, errmes);
        if (!errmes.failed()) zkto2("This is subset mapping %i. SSMPST=%i", "\\x", " ", " ", k, ssmpst(k), errmes);
        for (int32_t j = 1; j <= ssz(ssltsn(k)) && ssmpst(k) >= 1 && !errmes.failed(); ++j) {
            const int32_t place = ssmpst(k) + j - 1;
            if (place > ssmp.size()) break;
            zkto2("J=%i, SSMP(TMPI1)=%i", "\\x", " ", " ", j, ssmp(place), errmes);
        }
    }
    failedInProgram(errmes);
}

// Whether Newton corrections follow this step, how many, and the shocks of the step.
void decideNewtonCorrections(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    if (s.run.MODSIM == 0) return;
    NewtonPass at;
    at.extraSolution = s.ISEXPT != 0;
    at.simulate1 = s.run.MODSIM != 0;
    at.simulate2 = s.run.EQSOLV != 0;
    at.newton = s.options.NEWTMT != 0;
    at.method = s.method.method;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    at.KMSTSL = yqpf1.KMSTSL;
    at.NMSTSL = yqpf1.NMSTSL;
    at.KSINT = yqpf1.KSINT;
    at.NSUBIN = yqpf1.NSUBIN;
    at.PRELIM = context.run.yqprei.PRELIM != 0;
    at.P = s.KSTEPA;
    at.askCorrections = context.options.newtl(1) != 0;
    bool considered = false;
    FText<1> form;
    yqnewt(context.method, at, s.NPASSD, considered, form, s.NEWTCA, errmes);
    s.shockKind = form[0];
    failedInProgram(errmes);
}

// The start of a pass, the extra pass of debug option 161 included.
void passStart(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    RunRecords& run = context.run;
    Yqpostsim1Record& yqpostsim1 = run.yqpostsim1;
    Yqpf1Record& yqpf1 = context.options.yqpf1;
    Cplog9Record& cplog9 = context.complementarity.cplog9;
    ++yqpf1.KPASS;
    const bool job = postsimJob(run);
    yqpostsim1.POSTSIMPASS1 = job && yqpf1.KPASS == 1 ? 1 : 0;
    yqpostsim1.POSTSIMPASS2 = job && yqpf1.KPASS == 2 ? 1 : 0;
    yqpostsim1.POSTSIMPASS3 = job && yqpf1.KPASS == 3 ? 1 : 0;
    if (yqpf1.KPASS >= 2) context.options.newtrptlog(5) = 0;
    postsimResults(context, errmes);
    if (errmes.failed()) return;
    if (run.yqdebg(debugopt::kSetsAndMaps) != 0 && (s.FSTPAS != 0 || yqpostsim1.POSTSIMPASS3 != 0)) {
        listSetsAndMaps(run.yqtpsi, context.tables.pass, errmes);
        if (errmes.failed()) return;
    }
    context.sparse.yqsin1.reset();
    run.yqprei.PRELIM = yqpf1.KPASS == 0 ? 1 : 0;
    ++s.KSTEPA;
    unmeasuredApproximateProgress(s, context.complementarity);
    yqbpre(context.tables.description.zvinc1, context.tables.pass.layout, run.yqprei.PRELIM, yqpf1.USOEBC,
           run.yqtpri.reals, run.yqtpri.integers, run.yqtpsi.NSSMP, errmes);
    if (failedInProgram(errmes)) return;
    if (run.yqprei.PRELIM != 0) {
        smallestCoefficientMemories(context.tables.pass.coefficients, context.options.yqincf, errmes);
        if (failedInProgram(errmes)) return;
    } else {
        s.SAVLHS = s.SAVLHS != 0 && s.KSTEPA == 1 && yqpf1.KMSTSL == 1 ? 1 : 0;
    }
    if (s.SAVLHS != 0) {
        // The LHS matrix of this pass is saved from the start of its file.
        zkrew(context.runFiles.yqun1(unitword::EWKUN), errmes);
        if (failedInProgram(errmes)) return;
    }
    reachPhase(RunPhase::passBegins);
    announcePass(s, run.yqprei, yqpf1, errmes);
    if (failedInProgram(errmes)) return;
    // Whether the states changed during the previous step of the approximate run.
    if (s.KSTEPA > 1) cplog9.copy = cplog9.changed;
    cplog9.changed = 0;
    decideNewtonCorrections(context, errmes);
    if (errmes.failed()) return;
    announcePostsimPass(run, errmes);
    if (!errmes.failed())
        announceApproximateProgress(s, run, context.complementarity.cplog2, context.complementarity.cpdbl, errmes);
    failedInProgram(errmes);
}

// The pass tail: whether the solution has another pass, and the extra pass of debug
// option 161, made at most once per solution.
enum class TailStep { nextPass, extraPass, endOfSolution };
TailStep passTail(RunContext& context, bool& extraPassMade, Status& errmes)
{
    MainRunState& s = context.main;
    if (anotherPass(context, errmes)) return TailStep::nextPass;
    if (errmes.failed()) return TailStep::endOfSolution;
    const bool runAllowsIt = context.complementarity.cplog1.approximate == 0 || context.options.cplog7.on != 0;
    if (context.run.yqdebg(debugopt::kExtraPass) == 0 || s.ISEXPT != 0 || !runAllowsIt || extraPassMade)
        return TailStep::endOfSolution;
    extraPassMade = true;
    // The extra pass reads the updated values, which a solution without its update lacks.
    if (!lastPassUpdates(s, context.options.yqpf1)) {
        zkto("\\n [No extra pass of debug option 161: the data of this solution are not updated.]", errmes);
        failedInProgram(errmes);
        return TailStep::endOfSolution;
    }
    zkto1("\\n [Doing extra pass to get updated coefficient values\\n%s", "   from this solution.]", 0, errmes);
    if (failedInProgram(errmes)) return TailStep::endOfSolution;
    s.XTRAPS = 1;
    return TailStep::extraPass;
}

// The passes of one solution; `end` receives a way out of the nest other than the tail,
// or `PassEnd::nextSolution` when the solution goes on to the next at once.
bool runSolution(RunContext& context, const PassBody& body, PassEnd& end, Status& errmes)
{
    bool extraPassMade = false;
    bool headed = false;
    for (;;) {
        if (!headed) {
            context.main.XTRAPS = 0;
            postsimPasses(context, errmes);
            if (errmes.failed()) return false;
        }
        passStart(context, errmes);
        if (errmes.failed()) return false;
        do {
            end = body(context, errmes);  // a Newton correction repeats the step from its set-up
        } while (!errmes.failed() && end == PassEnd::repeatStep);
        if (errmes.failed()) return false;
        if (end == PassEnd::endOfSolution || end == PassEnd::nextSolution) return true;
        if (end != PassEnd::tail) return false;
        const TailStep next = passTail(context, extraPassMade, errmes);
        if (errmes.failed()) return false;
        if (next == TailStep::endOfSolution) return true;
        headed = next == TailStep::extraPass;
    }
}

// One attempt at the current subinterval: its solutions, each ended, then the update
// after the last. `end` receives a way out of the attempt other than its end.
bool runAttempt(RunContext& context, const PassBody& body, PassEnd& end, Status& errmes)
{
    MainRunState& s = context.main;
    Yqpf1Record& yqpf1 = context.options.yqpf1;
    attemptHead(context, *s.model, errmes);
    if (errmes.failed()) return false;
    const int32_t solutions = s.NSOLT;
    for (yqpf1.KMSTSL = 1; yqpf1.KMSTSL <= solutions; ++yqpf1.KMSTSL) {
        if (context.options.orsng(1) != 0 && yqpf1.KMSTSL > s.NSOLT) continue;
        solutionHead(context, errmes);
        if (errmes.failed()) return false;
        if (!runSolution(context, body, end, errmes)) return false;
        if (end == PassEnd::nextSolution) continue;
        endOfSolution(context, errmes);
        if (errmes.failed()) return false;
    }
    afterLastSolution(context, errmes);
    return !errmes.failed();
}

// The attempts at the current subinterval until one is not to be redone; false when the
// nest is left (`end`), or when the attempt ended the post-simulation job.
bool runSubinterval(RunContext& context, const PassBody& body, PassEnd& end, Status& errmes)
{
    for (;;) {
        if (!runAttempt(context, body, end, errmes)) {
            if (errmes.failed() || end != PassEnd::endOfSubinterval) return false;
        }
        if (postsimJob(context.run)) return true;
        const bool redo = endOfSubinterval(context, errmes);
        if (errmes.failed()) return false;
        if (!redo) return true;
    }
}

// The post-simulation job starts (true) when it is wanted and not yet run.
bool startPostsimJob(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    OptionRecords& options = context.options;
    if (context.run.psimmod1(3) == 0 || postsimJob(context.run)) return false;
    context.run.yqpostsim1.inProgress = 1;
    reachPhase(RunPhase::postsimJobBegins);
    zkto("\\n ---> Starting the Post-sim Job", errmes);
    if (failedInProgram(errmes)) return false;
    if (options.newtrptlog(3) != 0) options.newtrptlog(5) = 1;
    context.complementarity.cplog1.reset();
    s.CPLACT = 0;
    context.complementarity.cplog2.measured = 0;
    context.method.yqrcw1.automatic = 0;
    context.complementarity.cplog4.on = 0;
    s.NMSTSL0 = options.yqpf1.NMSTSL;
    return true;
}

void finishPostsimJob(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    zkto("\\n [Finished the Post-sim Job.]\\n", errmes);
    if (failedInProgram(errmes)) return;
    OptionRecords& options = context.options;
    --options.yqpf1.KSINT;
    context.method.yqrcw1.automatic = context.complementarity.cplog4.on = s.automatic0;
    options.yqpf1.NMSTSL = s.NMSTSL0;
    context.run.yqpostsim1.inProgress = 0;
}

}  // namespace

void subintervalFractions(int32_t KSINT, int32_t NSUBIN, double& FRBEG, double& FRLEN, double& FREND)
{
    const double n = static_cast<double>(NSUBIN);
    FRBEG = static_cast<double>(KSINT - 1) / n;
    FRLEN = 1.0 / n;
    if (KSINT < NSUBIN) FREND = static_cast<double>(KSINT) / n;
    else if (KSINT == NSUBIN) FREND = 1.0;
}

void automaticSubintervalCount(int32_t KSINT, double& FREND, int32_t& NSUBIN)
{
    if (FREND >= kNearlyWhole) {
        NSUBIN = KSINT;
        FREND = 1.0;
    } else {
        NSUBIN = KSINT + 1;
    }
}

SolutionPlan planSolution(const SolutionShape& shape, int32_t KMSTSL)
{
    SolutionPlan plan;
    plan.NSTEPS = -1;
    if (!shape.MODSIM || !shape.EQSOLV) return plan;
    if (KMSTSL == shape.NSOLT && shape.XSOLN) {
        plan.ISEXPT = true;
        return plan;
    }
    if (shape.NMSTSL == 1 && KMSTSL == 2) return plan;
    plan.NSTEPS = shape.steps[KMSTSL - 1];
    // Gragg's method makes one pass more than it has steps.
    const int64_t passes = int64_t{plan.NSTEPS} + (sameText(shape.method, "gragg") ? 1 : 0);
    plan.countable = passes <= std::numeric_limits<int32_t>::max();
    plan.NPASS = plan.countable ? static_cast<int32_t>(passes) : 0;
    return plan;
}

int32_t firstPassNumber(int32_t KMSTSL, int32_t KTRY, bool preliminary, bool accurateRun)
{
    return KMSTSL == 1 && KTRY == 1 && preliminary && !accurateRun ? 0 : 1;
}

bool newtonRepeat(MainRunState& s, int32_t KPASS, Status& errmes)
{
    if (s.shockKind != 'n') return false;
    if (s.NEWTCA <= 0) {
        return fault::refused(program::kName, "E-Expect NEWTCA > 0", errmes, fault::internal);
    }
    if (--s.NEWTCA <= 0) return false;
    ++s.newtonCorrections;
    zktog("t", 0, "\\n  ---> Beginning %t %i after %i Euler steps.", " ", " ", "Newton correction step number", " ", " ",
          s.newtonCorrections, KPASS, 0.0f, 0.0f, errmes);
    if (failedInProgram(errmes)) return false;
    ++s.KSTEPA;
    return true;
}

PassEnd runLoopNest(RunContext& context, const PassBody& body, Status& errmes)
{
    MainRunState& s = context.main;
    refuseUncountablePasses(shapeOf(s, context.options.yqpf1.NMSTSL), errmes);
    if (errmes.failed()) return PassEnd::tail;
    context.options.yqpf1.KSINT = 0;
    s.KTRY = 0;
    s.automatic0 = context.method.yqrcw1.automatic;
    PassEnd end = PassEnd::tail;
    for (;;) {
        subintervalHead(context, errmes);
        if (errmes.failed()) return end;
        if (!runSubinterval(context, body, end, errmes)) {
            if (errmes.failed() || (end != PassEnd::endOfPostsimJob && end != PassEnd::endOfApproximateRun))
                return end;
        }
        if (postsimJob(context.run)) {
            finishPostsimJob(context, errmes);
            if (!errmes.failed()) endSimulationSummaries(context, errmes);
            return PassEnd::reports;
        }
        // The next subinterval starts where this one ended (a structurally singular LHS
        // matrix that the solve modified leaves FRBEG at 1, which ends the simulation); an
        // approximate complementarity run is followed by the accurate one.
        const LoopEnd next = endOfSubintervalLoop(context, errmes);
        if (errmes.failed()) return end;
        if (next != LoopEnd::endOfSimulation) continue;
        s.simulationComplete = 1;
        // The updated FORMULA(INITIAL) data the last subinterval wrote are whole only now, as
        // the updated data are: a last subinterval rejected leaves them incomplete.
        if (!isBlank(s.formulaInitialName)) unitio::markComplete(s.formulaInitialName.trimmedStr());
        endSimulationResults(context, errmes);
        if (errmes.failed()) return end;
        reachPhase(RunPhase::simulationEnded);
        if (startPostsimJob(context, errmes)) continue;
        if (!errmes.failed()) endSimulationSummaries(context, errmes);
        return PassEnd::reports;
    }
}
