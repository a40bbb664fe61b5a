// The tails of the solution and subinterval loops: the end of a solution (the accumulated
// solution checked against the shocks, its CPU time), the update after the extrapolation
// once the solutions of a subinterval are done (in an accurate complementarity run also
// the levels reached and the states checked), and the end of a subinterval: its face
// numbers, the automatic-accuracy verdict that accepts it or has it redone shorter, the
// convergence check, the data files closed or repositioned, and the fractions of the next
// subinterval. Writes FRBEG, FRLEN, FREND, SIOK, CONTSI, RTSIOK and the LHS reuse flags of
// the main state handed down.
#include "phases/stepend.h"

#include <algorithm>

#include "closure/closure.h"
#include "command/closedata.h"
#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/debugoptions.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "phases/mainstatus.h"
#include "phases/runfilesetup.h"
#include "results/results.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "sparse/lufailures.h"
#include "sparse/passlu.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr int32_t kXacOpen = 11, kPnsOpen = 28, kEnsOpen = 29;  // words of yqlg1

bool automaticAccuracy(const MethodRecords& method) { return method.yqrcw1.automatic != 0; }

void checkShocks(RunContext& context, TextView moment, int32_t KMSTSL, Status& errmes)
{
    const MainRunState& s = context.main;
    const Yqpf1Record& counters = context.options.yqpf1;
    ShockCheckData data = ShockCheckData::fromModelTables(context.tables.description, context.tables.pass);
    data.equalShares = !automaticAccuracy(context.method) && s.CPLACT == 0 &&
                       equalShockShares(context.run.yqdebg.view(), s.method.method);
    yqcshs(moment, context.runFiles.yqun1(unitword::SWKUN), KMSTSL, counters.NMSTSL, counters.KSINT,
           s.options.cplApprox != 0, s.FRBEG, s.FRLEN, context.complementarity.cplog1, data, context.shockChecks, errmes);
    failedInProgram(errmes);
}

ExtrapolatedUpdateRun extrapolatedUpdateRun(MainRunState& s, RunRecords& records, const Yqpf1Record& counters)
{
    ExtrapolatedUpdateRun run;
    run.axsUnit = s.AXSUN;
    run.nsol = counters.NMSTSL;
    run.steps = vecView(stepsInForce(s).data(), kMostSolutions);
    run.method = s.method.method;
    run.subinterval = counters.KSINT;
    run.nsubin = counters.NSUBIN;
    run.identification = s.dataFiles.identification;
    run.finalExtra = run.intermediateExtra = s.dataFiles.EXTIF;
    // The post-simulation job that follows the simulation takes the updated FORMULA(INITIAL)
    // data, written at the last subinterval to the file named for them.
    const bool formulaInitial = s.dataFiles.saveFormulaInitial && !isBlank(s.formulaInitialName);
    run.postsim = records.psimmod1(3) != 0 && formulaInitial;
    if (run.postsim) run.postsimName = s.formulaInitialName;
    run.RQF = s.options.RQF;
    run.lengths = {s.FRLEN, s.method.minSubintervalLength, s.method.minSubintervalFails};
    run.debug = records.yqdebg.view();
    return run;
}

// Step 7: the testing option "-csifludexsi=" makes the subinterval unusable once.
void csifludexsiActs(MainRunState& s, const Yqpf1Record& counters, const SwitchRecord& userAutomatic, Status& errmes)
{
    ProgramOptions& o = s.programOptions;
    if (s.RTSIOK == 0 || o.csifludexsi == 0 || userAutomatic.on == 0 || counters.KSINT != o.csifludexsiValue ||
        o.csifludexsiDone != 0)
        return;
    zkto("[CONTSI,RTSIOK set false after YQUDEX (command line).]", errmes);
    if (failedInProgram(errmes)) return;
    s.CONTSI = 0;
    s.RTSIOK = 0;
    o.csifludexsiDone = 1;
}

// The testing options that make subintervals fail, as the command line gave them.
ForcedFailures forcedFailures(const ProgramOptions& o)
{
    ForcedFailures f;
    f.subintervalGiven = o.aaflsi != 0;
    f.subinterval = o.aaflsiValue;
    f.attemptGiven = o.aaflsia != 0;
    f.attempt = o.aaflsiaValue;
    f.lastGiven = o.aafllast != 0;
    return f;
}

// Step 13 under automatic accuracy: the verdict on the subinterval and the next fractions.
void judgeSubinterval(RunContext& context, Status& errmes)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    MainRunState& s = context.main;
    const Yqsin1Record& yqsin1 = context.sparse.yqsin1;
    const Yqlg1Record& yqlg1 = context.options.yqlg1;
    Zvinc5SimulationRecord& simulation = context.tables.pass.simulation;
    StepEndRecord& stepEnd = s.stepEnd;
    if (!stepEnd.forcedTaken) {
        stepEnd.forced = forcedFailures(s.programOptions);
        stepEnd.forcedTaken = 1;
    }
    AccuracyJudgement j;
    j.KSINT = context.options.yqpf1.KSINT;
    j.attempts = s.KTRY;
    j.criterion = s.method.accuracyCriterion;
    j.requiredFigures = s.method.accuracyFigures;
    j.requiredPercent = s.method.accuracyPercent;
    j.dataCounts = stepEnd.dataFigures;
    j.solutionCounts = stepEnd.figures;
    j.usable = s.CONTSI != 0 && s.CPOK != 0 && yqsin1.singular == 0 && s.RTSIOK != 0;
    j.minLength = s.method.minSubintervalLength;
    j.MINSFL = s.method.minSubintervalFails;
    j.method = s.method.method;
    j.xacOpen = yqlg1(kXacOpen) != 0;
    j.xacUnit = yqun1(unitword::SLXUN);
    j.ensunUnit = yqun1(unitword::ENSUN);
    j.pnsunUnit = yqun1(unitword::PNSUN);
    j.ensunOpen = yqlg1(kEnsOpen) != 0;
    j.pnsunOpen = yqlg1(kPnsOpen) != 0;
    j.declaredLength = static_cast<int32_t>(simulation.endsol.size());
    j.NSUBTO = simulation.NSUBTO;
    j.log = context.runFiles.yqaal;
    SubintervalPosition at{s.FRBEG, s.FRLEN, s.FREND};
    bool accepted = false, stop = false;
    yqacok(context.run.yqdebg, context.simulation.yqacokState, j, at, simulation.TBCOL,
           {simulation.endsol, simulation.pndsol}, stepEnd.forced, accepted, stop, errmes);
    if (failedInProgram(errmes)) return;
    s.SIOK = accepted ? 1 : 0;
    stepEnd.minimumLengthStop = stop ? 1 : 0;
    s.FRBEG = at.completed;
    s.FRLEN = at.length;
    s.FREND = at.end;
}

// Step 14: each component's movement in the subinterval against its running average.
void checkConvergence(const MainRunState& s, const Yqpf1Record& counters, bool automatic, const ModelDescription& model,
                      PassTables& pass, Status& errmes)
{
    const bool sharedMv = pass.sharing[kMV].on != 0;
    if (sharedMv) {
        zvinc5::yqarmv(pass.sharing, pass.simulation, true, errmes);
        if (failedInProgram(errmes)) return;
    }
    MovementArrays mv = MovementArrays::fromSimulationArrays(pass.simulation);
    yqcrmv(automatic, s.SIOK != 0, s.stepEnd.minimumLengthStop != 0, counters.KSINT, s.FRBEG, s.FRLEN,
           ListedVariables::fromModelTables(model, pass.layout), pass.simulation.TBCOL, mv, errmes);
    if (failedInProgram(errmes)) return;
    if (sharedMv) {
        zvinc5::yqwdmv(pass.sharing, pass.simulation, errmes);
        failedInProgram(errmes);
    }
}

void reportSubintervalCpu(MainRunState& s, const Yqpf1Record& counters, const SwitchRecord& userAutomatic,
                          Status& errmes)
{
    StepEndRecord& stepEnd = s.stepEnd;
    zkcpu(stepEnd.CPUSND, errmes);
    if (failedInProgram(errmes)) return;
    if ((counters.NSUBIN > 1 || userAutomatic.on != 0) && counters.CPU != 0) {
        zktog("t", 0, "[CPU for subinterval number %i is %r seconds.]", "\\x", "\\x", " ", " ", " ", counters.KSINT, 0,
              stepEnd.CPUSND - s.CPUSIN, 0.0f, errmes);
        failedInProgram(errmes);
    }
}

// Step 18: the subinterval is started again. Its first pass reuses the LHS matrix of the
// first attempt (decomposition on the pivot work file, shocked-column entries on the EWK
// file) when the saved entries fit the store and no complementarity run is on; with
// memory sharing the LHS store goes back to the largest sizes reached.
void prepareRedo(MainRunState& s, const YqnzbgRecord& yqnzbg, const YqdebgRecord& yqdebg, const Yqpf1Record& counters,
                 const YqmemwfRecord& yqmemwf, LhsStore& lhs, Status& errmes)
{
    zkto1("\\n +++>  Redoing subinterval number %i.", " ", counters.KSINT, errmes);
    if (failedInProgram(errmes)) return;
    if (yqdebg(debugopt::kSc19Scaling) == 0 && s.NZLHS <= lhs.yqmnz.MMNZ && s.CPLACT == 0) {
        s.REDOLHS = 1;
        s.SAVLHS = 0;
        s.LHSSVD = s.SAVLH0;
    }
    if (yqmemwf.shareMemory == 0) return;
    yqmnz::allmnz2(lhs, "d", yqnzbg.MMNZ, yqnzbg.MMNZ1, yqnzbg.MMNZ2, errmes);
    failedInProgram(errmes);
}

// The accurate complementarity run at the end of its subinterval: the levels the variables
// reach, then the states of the complementarities checked against those the approximate
// run found (state errors under automatic accuracy reject the subinterval through CPOK).
void checkAccurateRunStates(RunContext& context, Status& errmes)
{
    ModelTables& tables = context.tables;
    postSimulationLevels(tables.description, tables.pass, tables.pass.simulation.pstlvi, errmes);
    if (errmes.failed()) return;
    complementarityStates(context, "end-subint", errmes);
}

}  // namespace

void endOfSolution(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    const Yqpf1Record& counters = context.options.yqpf1;
    if (s.run.EQSOLV != 0 && s.ISEXPT == 0 && context.run.yqpostsim1.inProgress == 0) {
        checkShocks(context, "endmstsl", counters.KMSTSL, errmes);
        if (errmes.failed()) return;
    }
    StepEndRecord& stepEnd = s.stepEnd;
    zkcpu(stepEnd.CPUNOW, errmes);
    if (failedInProgram(errmes) || s.ISEXPT != 0 || counters.CPU == 0) return;
    const int32_t steps = stepsInForce(s)[static_cast<std::size_t>(std::clamp(counters.KMSTSL, 1, kMostSolutions) - 1)];
    zktog("t", 0, "[CPU for all of this %i-step calculation is %r seconds.]", "\\x", "\\x", " ", " ", " ", steps, 0,
          stepEnd.CPUNOW - s.CPUSOL, 0.0f, errmes);
    failedInProgram(errmes);
}

void afterLastSolution(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    if (context.run.yqpostsim1.inProgress != 0) return;
    const OptionRecords& options = context.options;
    const Yqpf1Record& counters = options.yqpf1;
    const bool approximateEnds = context.complementarity.cplog1.approximate == 0 || options.cplog7.on != 0;
    const bool due = ((counters.KSINT < counters.NSUBIN || s.run.DOUD != 0) && s.XSOLN != 0) ||
                     (counters.NMSTSL == 1 && s.run.DOUD != 0 && approximateEnds);
    StepEndRecord& stepEnd = s.stepEnd;
    stepEnd.extrapolatedUpdate = due ? 1 : 0;
    if (due) {
        ExtrapolatedUpdateResults out;
        yqudex(context.tables.description, context.tables.pass, extrapolatedUpdateRun(s, context.run, counters),
               context.simulation.yqexst, context.method, out, errmes);
        if (failedInProgram(errmes)) return;
        std::copy(out.histogram.begin(), out.histogram.end(), stepEnd.dataFigures.begin());
        if (!out.subintervalAcceptable) s.RTSIOK = 0;
        csifludexsiActs(s, counters, context.complementarity.cplog4, errmes);
        if (errmes.failed() || s.RTSIOK == 0) return;
    }
    if (context.complementarity.cplog1.accurate != 0) checkAccurateRunStates(context, errmes);
}

bool endOfSubinterval(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    OptionRecords& options = context.options;
    const Yqpf1Record& counters = options.yqpf1;
    const bool automatic = automaticAccuracy(context.method);
    if (s.RTSIOK != 0) {
        yqface("endint", 'b', counters.NMSTSL, automatic, counters.KSINT, counters.NSUBIN, s.stepEnd.dataFigures,
               s.stepEnd.figures, context.simulation.yqlowacc, errmes);
        if (failedInProgram(errmes)) return false;
        if (s.run.EQSOLV != 0 && counters.NMSTSL == 3) {
            checkShocks(context, "endint", 0, errmes);
            if (errmes.failed()) return false;
        }
    }
    if (automatic) {
        judgeSubinterval(context, errmes);
        if (errmes.failed()) return false;
    } else if (options.orsng(1) == 0) {
        s.FRBEG = s.FREND;
    }
    if (counters.NSUBIN > 1 || context.complementarity.cplog4.on != 0) {
        checkConvergence(s, counters, automatic, context.tables.description, context.tables.pass, errmes);
        if (errmes.failed()) return false;
    }
    if ((counters.KSINT > 1 || automatic) && s.ISEXPT != 0) {
        closeDataFiles(context, 's', errmes);
        if (failedInProgram(errmes)) return false;
    }
    reportSubintervalCpu(s, counters, context.complementarity.cplog4, errmes);
    if (errmes.failed() || !automatic || s.SIOK != 0) return false;
    prepareRedo(s, context.sparse.yqnzbg, context.run.yqdebg, counters, options.yqmemwf, context.tables.pass.lhs,
                errmes);
    return !errmes.failed();
}
