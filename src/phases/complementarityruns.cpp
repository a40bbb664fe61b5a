// The complementarity runs of the loop nest (startComplementarityRun, attemptSubtotals,
// endOfSubintervalLoop): a model with complementarities simulates every attempt first by
// an approximate Euler run that follows the states of the complementarities, then by an
// accurate run of the same subinterval with the user's method and the states found
// imposed. The approximate run starts at the attempt head; at the end of the subinterval
// loop its subtotals are extrapolated, the user's settings restored (the user's steps are
// never replaced: the approximate run has steps of its own, `approximateSteps` of the main
// program's state), the states and the subtotals of the accurate run prepared and the
// subinterval started again. Writes the context's complementarity run state (`cplog1`,
// `cplog2`, `cpdbl`), the run counters and the loop fields of the main state handed down.
#include "phases/loopnest.h"

#include <algorithm>
#include <utility>

#include "closure/closure.h"
#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "harray/modelrecords.h"
#include "phases/mainstatus.h"
#include "phases/passes.h"
#include "phases/stepend.h"
#include "model/stores/stores.h"
#include "results/complementarity.h"
#include "results/results.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr int32_t kPnsOpen = 28, kEnsOpen = 29;  // words of yqlg1

// The run settings that the start of each complementarity run switches, as they stand.
ComplementarityRunSettings currentSettings(const RunContext& context)
{
    const MainRunState& s = context.main;
    ComplementarityRunSettings c;
    c.method = s.method.method;
    c.NMSTSL = context.options.yqpf1.NMSTSL;
    c.NSOLT = s.NSOLT;
    c.XSOLN = s.XSOLN;
    c.automaticAccuracy = context.method.yqrcw1.automatic;
    c.SIMNEQ = s.options.SIMNEQ;
    c.keepDisplay = s.options.DWS;
    c.keepWrite = s.options.DWST;
    c.DOWR = s.run.DOWR;
    c.DODS = s.run.DODS;
    c.dolevl = s.options.dolevl != 0;
    c.reused = context.options.yqpf1.USOEBC != 0;
    c.attempt = s.KTRY;
    c.accurateRunFollows = context.options.cplog7.on == 0;
    c.userAutomaticAccuracy = context.complementarity.cplog4.on;
    return c;
}

void applySettings(RunContext& context, const ComplementarityRunSettings& c)
{
    MainRunState& s = context.main;
    s.method.method = c.method;
    context.simulation.yqexst.method = c.method;
    context.options.yqpf1.NMSTSL = c.NMSTSL;
    s.NSOLT = c.NSOLT;
    s.XSOLN = c.XSOLN;
    context.method.yqrcw1.automatic = c.automaticAccuracy;
    s.options.SIMNEQ = c.SIMNEQ;
    s.run.DOWR = c.DOWR;
    s.run.DODS = c.DODS;
}

void beginApproximateRun(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    if (s.KTRY >= 2) {
        // A later attempt starts from the closure of the approximate run's marks.
        yqcpep(context.tables.description.zvinc1, context.tables.pass, errmes);
        if (failedInProgram(errmes)) return;
    }
    // The approximate run's steps: the user's summed over their solutions (as kept at the
    // run set-up) unless the options give them.
    const int32_t steps =
        approximateRunSteps(s.options.cplSteps, s.method.steps, context.results.approximateKept.NMSTSL);
    ComplementarityRunSettings c = currentSettings(context);
    yqcppr("approx", steps, c, context.results.approximateKept, errmes);
    if (failedInProgram(errmes)) return;
    applySettings(context, c);
    s.approximateSteps = {steps, s.method.steps[1], s.method.steps[2]};
    ComplementarityState& complementarity = context.complementarity;
    complementarity.cplog1.approximate = 1;
    complementarity.cplog1.accurate = 0;
    // The run is measured as a fraction of the whole, each step as long as the states allow.
    complementarity.cplog2.measured = context.run.yqdebg(debugopt::kApproximateRunUnmeasured) != 0 ? 0 : 1;
    if (complementarity.cplog2.measured != 0)
        complementarity.cpdbl.before = complementarity.cpdbl.after = s.approximateDone = 0.0;
}

// The endpoint driver's view of the run for the approximate run's subtotal columns; its
// tables of the total solution are not wanted here. The run's one Euler solution is
// complete and is the subinterval's end point: the run leaves its solution loop before
// the solution count moves on, and nothing is extrapolated from a single solution. It is
// accumulated over the subintervals as the accurate run's total solution is.
EndpointRun approximateEndpointRun(RunContext& context)
{
    EndpointRun run = endpointRun(context);
    run.KMSTSL = context.options.yqpf1.NMSTSL + 1;
    run.accumulateSingle = true;
    run.summary.codes = nullptr;
    run.summary.figures = nullptr;
    run.toResults = nullptr;
    return run;
}

// The subtotals of the approximate run, when the accurate run takes them from it: each
// subtotal column of the kept solutions accumulated over the subintervals. Both work
// files start again at their first entry: the subtotals read their accumulations from
// PNSUN and write the new ones to ENSUN, and the accurate run's total solution follows
// them on both, as its column comes last.
void extrapolateApproximateSubtotals(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    PassTables& pass = context.tables.pass;
    Zvinc5SimulationRecord& simulation = pass.simulation;
    if (s.yqsubt1 <= 0 || context.options.cplog8.on == 0) return;
    zvinc5::yqarmstsol(pass.sharing, simulation, true, simulation.TBCOL,
               context.run.yqdebg(debugopt::kListKeptSolutions) != 0, context.options.yqpf1.NMSTSL, errmes);
    if (failedInProgram(errmes)) return;
    for (const auto& [open, unit] : {std::pair{kPnsOpen, unitword::PNSUN}, std::pair{kEnsOpen, unitword::ENSUN}}) {
        if (context.options.yqlg1(open) == 0) continue;
        zkrew(context.runFiles.yqun1(unit), errmes);
        if (failedInProgram(errmes)) return;
    }
    // The kept solutions' length declares the columns: with memory sharing `fulsol` waits
    // on its work file here.
    for (int32_t column = 2; column <= s.yqsubt1 + 1; ++column) {
        if (s.ISEXPT != 0) return fault::fail(program::kName, "E-Do not expect ISEXPT to be true", errmes, fault::internal);
        yqpext(context.run.yqdebg, false, approximateEndpointRun(context),
               simulation.MBNCOL, simulation.TBCOL, column, simulation.mstsol,
               context.simulation.yqexst, ListedVariables::fromModelTables(context.tables.description, pass.layout),
               ListedVariableTable::fromModelTables(context.tables.description, pass.closure), simulation.endsol,
               simulation.pndsol, errmes);
        if (failedInProgram(errmes)) return;
    }
}

// The coefficient copies and levels values the states of the complementarities are read
// from: the levels of the subinterval during the runs, those of the whole simulation at its end.
ComplementarityMoment complementarityMoment(RunContext& context, TextView action, bool* accepted)
{
    MainRunState& s = context.main;
    PassTables& pass = context.tables.pass;
    ComplementarityMoment m;
    m.action = action;
    m.pass = s.KSTEPA;
    m.subinterval = context.options.yqpf1.KSINT;
    m.NSUBIN = context.options.yqpf1.NSUBIN;
    m.approximateWanted = s.CPLACT != 0;
    m.userApproximate = s.options.cplApprox != 0;
    m.automaticAccuracy = context.method.yqrcw1.automatic != 0;
    m.accepted = accepted;
    m.shockUnit = context.runFiles.yqun1(unitword::SWKUN);
    m.solutionOpen = context.options.yqlg1(10) != 0;
    const Zvinc1Description& items = context.tables.description.zvinc1;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    const Zvinc4Record& memory = pass.coefficients.zvinc4;
    m.fromStore = [&items, &sets, &memory](int32_t c, VecView<float> dest, Status& e) {
        const int32_t n = static_cast<int32_t>(dest.size());
        vask_c3::ssctri(items, sets, sets.MMNST, sets.ssz, c, n, dest, memory.DICMEM, memory.icmem, e);
    };
    m.fromUpdate = [&items, &sets](int32_t c, VecView<float> dest, Status& e) {
        vask_u2::ssctu(items, sets, sets.MMNST, sets.ssz, c, static_cast<int32_t>(dest.size()), dest, e);
    };
    const bool whole = sameText(action, "end");
    m.preLevels = whole ? pass.simulation.prelev : pass.simulation.prelvi;
    m.postLevels = whole ? pass.simulation.pstlev : pass.simulation.pstlvi;
    m.nshk = &s.NSHK;
    m.debug = context.run.yqdebg.view();
    return m;
}

// Debug option 132: the cumulative solution and the first subtotal after the approximate run.
void listApproximateSolutions(const SwitchRecord& cplog8, const YqdebgRecord& yqdebg,
                              const Zvinc5SimulationRecord& simulation, Status& errmes)
{
    if (cplog8.on == 0 || yqdebg(debugopt::kSubtotalChecks) == 0) return;
    listKeptColumns(simulation, "Cumulative solution, after approx run.", "Subtotal number 1, after approx run.",
                    errmes);
}

// The end of the approximate run and the start of the accurate run of its subinterval.
// The subinterval starts at FREND - FRLEN: by now FRBEG may already stand at its end.
void beginAccurateRun(RunContext& context, Status& errmes)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    MainRunState& s = context.main;
    Yqpf1Record& yqpf1 = context.options.yqpf1;
    const double start = s.FREND - s.FRLEN;
    ShockCheckData data = ShockCheckData::fromModelTables(context.tables.description, context.tables.pass);
    // An approximate run not measured as a fraction gave its passes the run's equal shares,
    // unless the run has automatic accuracy (its passes then share the subinterval as it stands).
    data.equalShares = context.complementarity.cplog2.measured == 0 && context.complementarity.cplog4.on == 0 &&
                       equalShockShares(context.run.yqdebg.view(), s.method.method);
    yqcshs("endmstsl", yqun1(unitword::SWKUN), yqpf1.KMSTSL, yqpf1.NMSTSL, yqpf1.KSINT, s.options.cplApprox != 0, start,
           s.FRLEN, context.complementarity.cplog1, data, context.shockChecks, errmes);
    if (failedInProgram(errmes)) return;
    extrapolateApproximateSubtotals(context, errmes);
    if (errmes.failed()) return;
    const Zvinc1Description& model = context.tables.description.zvinc1;
    PassTables& pass = context.tables.pass;
    ClosureColumns& closure = pass.closure;
    const int32_t shocks = static_cast<int32_t>(closure.shock.size());
    yqcpsi(yqun1(unitword::SWKUN), model.NUMCVC, closure.shcomp, model.cvctp, shocks, s.NSHK, closure.shock,
           static_cast<float>(start), static_cast<float>(s.FRLEN), errmes);
    if (failedInProgram(errmes)) return;
    ComplementarityRunSettings c = currentSettings(context);
    yqcppr("accurate", 0, c, context.results.approximateKept, errmes);
    if (failedInProgram(errmes)) return;
    applySettings(context, c);
    s.approximateSteps.reset();
    context.complementarity.cplog2.measured = 0;
    complementarityStates(context, "acc", errmes);
    if (errmes.failed()) return;
    for (int32_t v = 1; v <= model.NUMVC; ++v) pass.marks.smnd(v) = "y";
    listApproximateSolutions(context.options.cplog8, context.run.yqdebg, pass.simulation, errmes);
    if (errmes.failed()) return;
    if (context.options.cplog8.on == 0) {
        pass.simulation.NSUBTO = s.yqsubt1;
        if (pass.simulation.NSUBTO > 0) {
            chooseSubtotals(context, ' ', s.KTRY > 1, errmes);
            if (errmes.failed()) return;
        }
    }
    // The subinterval head and the attempt head count the accurate run under the same
    // subinterval and attempt as the approximate run.
    --yqpf1.KSINT;
    --s.KTRY;
}

}  // namespace

void listKeptColumns(const Zvinc5SimulationRecord& simulation, TextView cumulativeTitle, TextView subtotalTitle,
                     Status& errmes)
{
    const Array<float, 3>& mstsol = simulation.mstsol;
    const int32_t n = static_cast<int32_t>(mstsol.extent(1));
    if (n <= 0) return;
    zkto(cumulativeTitle, errmes);
    if (!errmes.failed()) zktoar("t", 0, n, vecView(&mstsol(1, 1, 1), n), 1, n, 1, errmes);
    if (failedInProgram(errmes) || simulation.NSUBTO <= 0 || mstsol.extent(2) < 2) return;
    zkto(subtotalTitle, errmes);
    if (!errmes.failed()) zktoar("t", 0, n, vecView(&mstsol(1, 2, 1), n), 1, n, 1, errmes);
    failedInProgram(errmes);
}

void complementarityStates(RunContext& context, TextView action, Status& errmes)
{
    int32_t largest = 0;
    yqcpms(context.tables.description, context.tables.pass.layout, largest, errmes);
    if (!errmes.failed()) zvinc4::allrcm(context.tables.pass.coefficients.zvinc4, "?", largest, context.options.yqincf, errmes);
    if (!errmes.failed()) zvinc7::allucm(context.tables.pass.coefficients.zvinc7, "?", largest, errmes);
    if (failedInProgram(errmes)) return;
    if (!sameText(action, "end-subint")) {
        yqcpsc(complementarityMoment(context, action, nullptr), context.tables.description, context.tables.pass,
               context.options, context.complementarity, context.runFiles.yqslc1, errmes);
        failedInProgram(errmes);
        return;
    }
    bool accepted = context.main.CPOK != 0;
    yqcpsc(complementarityMoment(context, action, &accepted), context.tables.description, context.tables.pass,
           context.options, context.complementarity, context.runFiles.yqslc1, errmes);
    if (failedInProgram(errmes)) return;
    context.main.CPOK = accepted ? 1 : 0;
}

bool approximateRunComplete(const ComplementarityState& complementarity, const Yqpf1Record& counters)
{
    if (complementarity.cplog1.approximate == 0) return false;
    if (complementarity.cplog2.measured != 0) return !(complementarity.cpdbl.before < 1.0);
    return counters.KPASS == counters.NPASS;
}

void startComplementarityRun(RunContext& context, Status& errmes)
{
    if (context.main.CPLACT == 0 || context.run.yqpostsim1.inProgress != 0) return;
    Cplog1Record& cplog1 = context.complementarity.cplog1;
    if (cplog1.approximate == 0) return beginApproximateRun(context, errmes);
    cplog1.approximate = 0;
    cplog1.accurate = 1;
}

void attemptSubtotals(RunContext& context)
{
    if (context.run.yqpostsim1.inProgress != 0) return;
    const MainRunState& s = context.main;
    const Cplog1Record& cplog1 = context.complementarity.cplog1;
    Yqlg1Record& yqlg1 = context.options.yqlg1;
    const bool approximate = cplog1.approximate != 0, accurate = cplog1.accurate != 0;
    const bool computed = context.options.cplog8.on != 0 ? approximate : accurate;
    Zvinc5SimulationRecord& simulation = context.tables.pass.simulation;
    if (computed) {
        simulation.NSUBTO = s.yqsubt1;
        if (s.yqsubt1 <= 0) return;
        yqlg1(kPnsOpen) = s.PNOPEN0;
        yqlg1(kEnsOpen) = s.ENOPEN0;
    } else if (approximate || accurate) {
        simulation.NSUBTO = 0;
        yqlg1(kPnsOpen) = yqlg1(kEnsOpen) = 0;
    }
}

bool anotherPass(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    const CpdblRecord& cpdbl = context.complementarity.cpdbl;
    if (context.complementarity.cplog2.measured == 0) return yqpf1.KPASS < yqpf1.NPASS;
    // Measured as a fraction the approximate run goes on until the whole is done.
    s.NPASSD = std::max(yqpf1.KPASS + 1, s.NPASSD);
    if (!(cpdbl.before < 1.0)) return false;
    // Every step covers part of the whole: a step that covered none would be repeated for ever.
    if (context.run.yqprei.PRELIM == 0 && !(cpdbl.before > s.approximateDone)) {
        return fault::refused(program::kName, "E-Approximate run makes no progress", errmes, fault::internal);
    }
    s.approximateDone = cpdbl.before;
    return true;
}

LoopEnd endOfSubintervalLoop(RunContext& context, Status& errmes)
{
    const bool approximate = context.main.CPLACT != 0 && context.complementarity.cplog1.approximate != 0;
    if (approximate && context.options.cplog7.on == 0) {
        beginAccurateRun(context, errmes);
        return LoopEnd::accurateRun;
    }
    if (approximate) return LoopEnd::endOfSimulation;
    return context.main.FRBEG < 1.0 ? LoopEnd::nextSubinterval : LoopEnd::endOfSimulation;
}
