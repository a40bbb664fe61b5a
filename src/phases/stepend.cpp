// The end of every step (updateAndEndStep): the solution arrays parked again, the closing
// solutions sent on to the end of the solution, and otherwise the model's data updated:
// the updated data files of the step opened, the model's update drivers run (their writes
// go to the version of the files this step writes), the values the midpoint and Gragg
// updates need two steps later kept on the Data Work file, the updated files closed or
// repositioned and the CPU of the step reported. During an approximate complementarity
// run the states are checked after the updates and the step may be redone shorter from
// its backsolve; the run's last step hands over to the accurate run. With Newton's method
// the step is then repeated as a Newton correction.
#include "foundation/fault.h"
#include "phases/stepend.h"

#include <algorithm>

#include "command/closedata.h"
#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "phases/mainstatus.h"
#include "phases/runfilesetup.h"
#include "model/executors/executors.h"
#include "results/complementarity.h"
#include "results/results.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr int32_t kBcvOpen = 3, kDataWorkOpen = 6;  // words of yqlg1

bool twoStepMethod(const MainRunState& s)
{
    return sameText(s.method.method, "gragg") || sameText(s.method.method, "midpt");
}

// Steps 1 and 3: the solution arrays back on their work files and the CPU of the backsolve.
void parkSolutionArrays(MainRunState& s, const YqdebgRecord& yqdebg, int32_t NMSTSL, PassTables& pass, Status& errmes)
{
    Zvinc5SimulationRecord& simulation = pass.simulation;
    if (pass.sharing[kSOL1].on != 0) {
        zvinc5::yqwdsol1(pass.sharing, simulation, simulation.TBCOL, s.method.method, errmes);
        if (failedInProgram(errmes)) return;
    }
    zvinc5::yqwdmstsol(pass.sharing, simulation, simulation.TBCOL, yqdebg(debugopt::kListKeptSolutions) != 0, NMSTSL,
                       errmes);
    if (failedInProgram(errmes)) return;
    s.ECHO1 = s.stepEnd.keptLogWord;
}

void reportBacksolveCpu(StepEndRecord& stepEnd, const Yqpf1Record& counters, Status& errmes)
{
    float now = 0.0f;
    zkcpu(now, errmes);
    if (failedInProgram(errmes)) return;
    if (counters.CPU != 0) {
        zktog("t", 0, " [CPU for backsolve is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0, now - stepEnd.CPUCOL,
              0.0f, errmes);
        if (failedInProgram(errmes)) return;
    }
    zkcpu(stepEnd.CPUUPD, errmes);
    failedInProgram(errmes);
}

void announceUpdate(const MainRunState& s, const Yqpf1Record& counters, Status& errmes)
{
    if (counters.NSUBIN > 1)
        zktog("t", 0, "\\n (Beginning the update after pass %i of this", " %i-pass calculation.)", "%t",
              " (Subinterval " + std::to_string(counters.KSINT) + ".)", " ", " ", s.KSTEPA, s.NPASSD, 0.0f, 0.0f,
              errmes);
    else
        zktog("t", 0, "\\n (Beginning the update after pass %i of this", " %i-pass calculation.)", "\\x", " ", " ", " ",
              s.KSTEPA, s.NPASSD, 0.0f, 0.0f, errmes);
    failedInProgram(errmes);
}

// Step 8: the last step writes the final version (2), or with an extrapolation solution
// the version of its multi-step solution (KMSTSL + 4); other steps alternate 3 and 4.
// The last pass of the solution. The approximate complementarity run measured as a fraction
// of the whole ends with the step that completes it: a redone step adds a pass, so its
// pass count grows as it goes.
bool lastPassOfSolution(const MainRunState& s, const ComplementarityState& complementarity)
{
    if (complementarity.cplog1.approximate != 0 && complementarity.cplog2.measured != 0)
        return !(complementarity.cpdbl.after < 1.0);
    return s.KSTEPA == s.NPASSD;
}

int32_t writtenVersion(const MainRunState& s, const OptionRecords& options, const ComplementarityState& complementarity)
{
    if (lastPassOfSolution(s, complementarity)) return s.XSOLN != 0 ? options.yqpf1.KMSTSL + 4 : 2;
    return s.KSTEPA % 2 == 1 ? 3 : 4;
}

void openUpdatedFiles(MainRunState& s, const Yqpostsim1Record& yqpostsim1, const OptionRecords& options,
                      const Cplog1Record& cplog1, const Zvinc5Description& files, DataFileStatus& fileStatus,
                      const Yqun1Record& yqun1, Status& errmes)
{
    const DataFileSettings& d = s.dataFiles;
    ComplementarityPhase phase;
    phase.approximate = cplog1.approximate != 0;
    phase.accurateFollows = options.cplog7.on == 0;
    yqocuf(files, fileStatus, yqun1(unitword::WRUN), s.io.files.WRFSNO, d.identification, d.EXTIF, d.EXTIF,
           d.stepFiles, options.yqpf1.NMSTSL, vecView(stepsInForce(s).data(), kMostSolutions), s.method.method,
           yqpostsim1.inProgress != 0, phase, errmes);
    failedInProgram(errmes);
}

// Steps 12 and 13: the update records of the Auxiliary Statement file, carried out by the
// model's update drivers in order.
void runUpdateDrivers(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    FText<4> buffer;
    posfil(s.AXSUN, "BUPD", buffer, errmes);
    if (failedInProgram(errmes)) return;
    s.RTSIOK = 1;
    for (const ModelDriver& driver : s.model->updates) {
        ModelPass pass =
            modelPass(context.tables, s, context.run, *context.modelRecords, context.options,
                      context.complementarity, context.method, context.runFiles);
        driver(pass, errmes);
        if (failedInProgram(errmes)) return;
    }
}

// Step 14: the testing option "-csiflud=" ends the subinterval after this solution, once,
// with its results unusable.
bool csifludActs(MainRunState& s, const Yqpf1Record& counters, const SwitchRecord& userAutomatic, Status& errmes)
{
    ProgramOptions& o = s.programOptions;
    if (o.csiflud == 0 || userAutomatic.on == 0 || o.csifludDone != 0 || counters.KSINT != o.csifludSubinterval ||
        counters.KMSTSL != o.csifludSolution || s.KSTEPA != s.NPASSD)
        return false;
    zkto(" [CONTSI,RTSIOK set false after this KMSTSL (command line).]", errmes);
    if (failedInProgram(errmes)) return true;
    s.CONTSI = 0;
    s.RTSIOK = 0;
    o.csifludDone = 1;
    return true;
}

// Step 15: the values of the coefficients with updates kept for the update two steps later.
void keepValuesForLaterUpdate(MainRunState& s, ModelTables& tables, const Yqpf1Record& counters,
                              const OptionRecords& options, const Yqun1Record& yqun1, Status& errmes)
{
    if (!twoStepMethod(s) || s.KSTEPA >= s.NPASSD || s.run.EQSOLV == 0) return;
    yqwdwk(tables.description, tables.pass,
           program::kKind, yqun1(unitword::CWKUN), s.DOCOEF != 0, yqun1(unitword::BCVUN), counters.KSINT,
           yqun1(unitword::IWKUN), yqun1(unitword::DWKUN), options.yqlg1(kDataWorkOpen) != 0,
           s.files.directRecordLength, s.ECHO1 != 0, options.yqincf, errmes);
    failedInProgram(errmes);
}

// Step 16: a BCV file the run made for itself is no longer needed after the first step of
// a run that neither reuses it nor redoes subintervals.
void deleteTemporaryBcv(MainRunState& s, const MethodRecords& method, OptionRecords& options,
                        const Cplog1Record& cplog1, const Yqun1Record& yqun1, Status& errmes)
{
    if (!temporaryBcvEndsWithStep(s, method, options, cplog1)) return;
    const int32_t unit = yqun1(unitword::BCVUN);
    zkiefn(0, unit, " Deleted new BCV file", errmes);
    if (!errmes.failed()) clseq(unit, "delete", errmes);
    if (failedInProgram(errmes)) return;
    options.yqlg1(kBcvOpen) = 0;
}

// Debug options 131 and 132 during the approximate run: the cumulative solution and the
// first subtotal after the step, and the check that the two agree.
void listApproximateStep(const YqdebgRecord& yqdebg, const Zvinc5SimulationRecord& simulation, Status& errmes)
{
    if (yqdebg(debugopt::kStepSolutionChecks) != 0) {
        listKeptColumns(simulation, "Cumulative solution, after this step.", "Subtotal number 1, after this step.",
                        errmes);
        if (errmes.failed()) return;
    }
    const Array<float, 3>& mstsol = simulation.mstsol;
    if (yqdebg(debugopt::kSubtotalChecks) == 0 || simulation.NSUBTO <= 0 || mstsol.extent(2) < 2) return;
    const int32_t n = std::min<int32_t>(simulation.TBCOL, static_cast<int32_t>(mstsol.extent(1)));
    bool differ = false;
    for (int32_t i = 1; i <= n; ++i) {
        if (mstsol(i, 1, 1) == mstsol(i, 2, 1)) continue;
        differ = true;
        zkto1("Cum and subtotal 1 differ in position %i.", " ", i, errmes);
        if (failedInProgram(errmes)) return;
    }
    if (differ) fault::fail(program::kName, "E-cum and subtotal 1 different", errmes, fault::plain);
}

// Step 17: the states after the updates of a step of the approximate run and the length of
// its next step; true when this step is to be redone shorter.
bool approximateStepRedone(RunContext& context, Status& errmes)
{
    const OptionRecords& options = context.options;
    if (context.complementarity.cplog1.approximate == 0) return false;
    listApproximateStep(context.run.yqdebg, context.tables.pass.simulation, errmes);
    if (errmes.failed()) return false;
    complementarityStates(context, "end-step", errmes);
    if (errmes.failed() || context.complementarity.cplog2.measured == 0) return false;
    const double normal = options.yqpf1.NSTEPS > 0 ? 1.0 / static_cast<double>(options.yqpf1.NSTEPS) : 1.0;
    MainRunState& s = context.main;
    yqcprs(s.KEEPEP, normal, s.options.cplMinFraction, {s.SAVLHS, s.NZLHS, context.runFiles.yqun1(unitword::EWKUN)},
           context.options, context.complementarity, context.run.yqdebg.view(), errmes);
    if (failedInProgram(errmes)) return false;
    return context.complementarity.cplog2.redo != 0;
}

// Step 19: results that cannot be used end the approximate run, with the user's automatic
// accuracy back; the subinterval ends at once.
PassEnd unusableResults(MethodRecords& method, Cplog1Record& complementarityRun, const SwitchRecord& userAutomatic)
{
    if (complementarityRun.approximate != 0) {
        method.yqrcw1.automatic = userAutomatic.on;
        complementarityRun.approximate = 0;
    }
    return PassEnd::endOfSubinterval;
}

void endStep(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    const OptionRecords& options = context.options;
    if (options.yqmemwf.furtherSecond != 0 && !runStoreAction(s.model->releaseVariables, errmes)) return;
    closeDataFiles(context, 'u', errmes);
    if (failedInProgram(errmes)) return;
    float now = 0.0f;
    zkcpu(now, errmes);
    if (failedInProgram(errmes) || options.yqpf1.CPU == 0) return;
    zktog("t", 0, " [CPU for update is %r seconds.]", "\\n [CPU for step %i is %r seconds.]", "\\x", " ", " ", " ",
          s.KSTEPA, 0, now - s.stepEnd.CPUUPD, now - s.CPURD, errmes);
    failedInProgram(errmes);
}

// Steps 4 to 18: the updates of one step.
PassEnd updateData(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    OptionRecords& options = context.options;
    const Yqpf1Record& counters = options.yqpf1;
    if (!lastPassUpdates(s, counters) && lastPassOfSolution(s, context.complementarity)) return PassEnd::tail;
    if (counters.KSINT == 1 && s.KSTEPA == 1 && counters.KMSTSL == 1) {
        yqrlut(context.tables.description.zvinc1, context.tables.pass, context.tables.description.zvinc1.NUMRD,
               context.tables.description.zvinc5.NUMFL, errmes);
        if (failedInProgram(errmes)) return PassEnd::tail;
    }
    announceUpdate(s, counters, errmes);
    if (errmes.failed()) return PassEnd::tail;
    zksefo(s.ECHO1 != 0);
    zkseha(s.ECHO1 != 0 ? TextView("on") : TextView("off"), errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    s.io.files.WRFSNO = writtenVersion(s, options, context.complementarity);
    if (sameText(s.method.method, "path") && context.method.yqrcw1.automatic != 0 && (s.SIOK == 0 || s.FREND < 1.0))
        return PassEnd::endOfSubinterval;
    openUpdatedFiles(s, context.run.yqpostsim1, options, context.complementarity.cplog1,
                     context.tables.description.zvinc5, context.tables.pass.files, context.runFiles.yqun1, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (options.yqmemwf.furtherFirst != 0 && s.run.UPDMOD != 0 && !runStoreAction(s.model->allocateUpdates, errmes, context.tables.description, context.tables.pass.layout))
        return PassEnd::tail;
    runUpdateDrivers(context, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (csifludActs(s, counters, context.complementarity.cplog4, errmes)) {
        // The step's updated data files are closed as at the end of any step: the redo of
        // the subinterval opens them anew.
        if (!errmes.failed()) endStep(context, errmes);
        return errmes.failed() ? PassEnd::tail
                               : unusableResults(context.method, context.complementarity.cplog1,
                                                 context.complementarity.cplog4);
    }
    keepValuesForLaterUpdate(s, context.tables, counters, options, context.runFiles.yqun1, errmes);
    if (!errmes.failed())
        deleteTemporaryBcv(s, context.method, options, context.complementarity.cplog1, context.runFiles.yqun1, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (approximateStepRedone(context, errmes)) return PassEnd::backsolve;
    if (!errmes.failed()) endStep(context, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (s.RTSIOK == 0)
        return unusableResults(context.method, context.complementarity.cplog1, context.complementarity.cplog4);
    // Step 20: the last step of the approximate run hands over to the accurate run.
    if (approximateRunComplete(context.complementarity, options.yqpf1) && options.cplog7.on == 0)
        return PassEnd::endOfApproximateRun;
    return PassEnd::tail;
}

}  // namespace

bool lastPassUpdates(const MainRunState& state, const Yqpf1Record& yqpf1)
{
    return yqpf1.NMSTSL != 1 || state.run.DOUD != 0;
}

bool temporaryBcvEndsWithStep(const MainRunState& s, const MethodRecords& method, const OptionRecords& options,
                              const Cplog1Record& cplog1)
{
    const Yqpf1Record& counters = options.yqpf1;
    return s.run.MODSIM != 0 && cplog1.approximate == 0 && counters.KSINT == 1 && s.KSTEPA == 1 &&
           counters.KMSTSL == counters.NMSTSL && counters.USOEBC == 0 && s.files.bcvByDefault &&
           method.yqrcw1.automatic == 0 && options.yqlg1(kBcvOpen) != 0;
}

PassEnd updateAndEndStep(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    parkSolutionArrays(s, context.run.yqdebg, context.options.yqpf1.NMSTSL, context.tables.pass, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (s.ISEXPT != 0) return PassEnd::tail;
    const Yqpf1Record& counters = context.options.yqpf1;
    if (counters.NMSTSL == 1 && counters.KMSTSL == 2) return PassEnd::nextSolution;
    reportBacksolveCpu(s.stepEnd, counters, errmes);
    if (errmes.failed()) return PassEnd::tail;
    const PassEnd end = updateData(context, errmes);
    if (errmes.failed() || end != PassEnd::tail) return end;
    return newtonRepeat(s, context.options.yqpf1.KPASS, errmes) ? PassEnd::repeatStep : PassEnd::tail;
}
