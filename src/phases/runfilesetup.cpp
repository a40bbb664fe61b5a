// The run's files in the main program (startNamingRunFiles, nameRunFiles, closeRunFiles):
// the settings the run-file and data-file operations need, taken from the model's
// Auxiliary header, the options, the solution method and the debug switches; the words of
// the Auxiliary and data files in the context's unit record `yqun1`; and the closings at
// the end.
// Writes the main state's `files`, `dataFiles`, `fileEnd` and the open data files of its `io`.
#include "phases/runfilesetup.h"

#include "command/closedata.h"
#include "command/method.h"
#include "foundation/debugoptions.h"
#include "tables/optionrecords.h"
#include "phases/mainstatus.h"
#include "tables/modeltables.h"

namespace {

constexpr TextView kIdentification = "<VASK 13-FEB-2008 (a FRIND-generated program)>";

}  // namespace

bool anyPostsimGroup(const Zvinc5Description& statements)
{
    for (int32_t g = 1; g <= statements.NUMIG; ++g) {
        if (statements.igpostsim(g)[0] == 'y') return true;
    }
    return false;
}

namespace {

// The groups of `kind` ("ds" displays, "wr" writes) inside the post-simulation part.
int32_t postsimGroups(const Zvinc5Description& statements, TextView kind)
{
    int32_t count = 0;
    for (int32_t g = 1; g <= statements.NUMIG; ++g) {
        if (statements.igpostsim(g)[0] == 'y' && sameText(statements.igtp(g), kind)) ++count;
    }
    return count;
}

}  // namespace

void settleRunSwitches(MainRunState& state, const Zvinc5Description& statements, Status& errmes)
{
    const AuxStatementHeader& h = state.aux;
    RunSwitches& w = state.run;
    w.EQSOLV = h.EQSOLV();
    w.MODSIM = h.MODSIM();
    w.UPDMOD = h.UPDMOD();
    // The "xdisplay" and "xwrite" statements of the Command file are displays and writes
    // of the run like the model's own.
    // Those of the post-simulation job are none while the job is off: it writes nothing.
    const bool postsimOff = state.options.NPSOPT != 0;
    ActionCounts displays{h.displayCount, state.extra.NEXDS, postsimOff ? postsimGroups(statements, "ds") : 0};
    ActionCounts writes{h.writeCount, state.extra.NEXWR, postsimOff ? postsimGroups(statements, "wr") : 0};
    ActionCounts assertions{h.NUMAS, 0, 0};
    int32_t echo = 0;
    // The post-simulation job runs on the updated data, unless postsim processing is off.
    const int32_t postsim = anyPostsimGroup(statements) && state.options.NPSOPT == 0 ? 1 : 0;
    yqpop(w.EQSOLV, w.DODS, w.DOWR, w.DOAS, w.MODSIM, w.UPDMOD, w.DOUD, state.options, echo, state.options.SIMNEQ,
          displays, writes, assertions, h.NUMTR, h.NUMCP, postsim, errmes);
    w.DOWR0 = w.DOWR;
    w.DODS0 = w.DODS;
    w.displays = displays.count;
    w.writes = writes.count;
    w.assertions = assertions.count;
    w.EAA = echo;
    failedInProgram(errmes);
}

namespace {

RunFileSettings runFileSettings(const RunContext& context, const RunSwitches& w)
{
    const MainRunState& state = context.main;
    const YqdebgRecord& yqdebg = context.run.yqdebg;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    RunFileSettings s;
    s.formsEquations = w.EQSOLV != 0;
    s.canSimulate = state.aux.UPDMOD() != 0;
    s.simulation = w.MODSIM != 0;
    s.updatedData = w.DOUD != 0;
    s.hasDisplays = w.DODS != 0;
    s.hasAssertions = w.DOAS != 0;
    s.hasComplementarities = state.aux.NUMCP > 0;
    s.sviRequested = state.options.SVIREQ != 0;
    s.subtotals = context.tables.pass.simulation.NSUBTO;
    s.identification = kIdentification;
    s.udcOption = state.programOptions.udc != 0;
    s.method = state.method.method;
    s.solutions = yqpf1.NMSTSL;
    for (std::size_t k = 0; k < s.steps.size(); ++k) s.steps[k] = state.method.steps[k];
    s.extrapolate = state.method.extrapolate != 0;
    s.automaticAccuracy = context.method.yqrcw1.automatic != 0;
    s.newtonErrorsEachSubinterval = context.options.newtrptlog(2) != 0;
    s.subintervals = yqpf1.NSUBIN;
    s.debugPartialResults = yqdebg(debugopt::kPartialResults) != 0;
    s.debugKeepEquationsWork = yqdebg(debugopt::kSc19Scaling) != 0;
    s.debugDeletesEquations = yqdebg(debugopt::kNewEquationsFile) > 0;
    // Debug option 184 writes the Equations and Solution files in the older "4b" form.
    s.equationsWriteType = s.solutionWriteType =
        yqdebg(debugopt::kSolutionFile4b) != 0 ? TextView("4b") : TextView("ha");
    return s;
}

DataFileSettings dataFileSettings(const MainRunState& state, const RunSwitches& w, const RunFileSettings& r,
                                  const YqdebgRecord& yqdebg, const Zvinc5Description& files)
{
    DataFileSettings d;
    d.writes = w.DOWR != 0;
    d.finalUpdates = w.UPDMOD != 0;
    d.doFinalUpdate = w.DOUD != 0;
    d.simulation = r.simulation;
    d.reuseEquationsBcv = state.files.reuseBcv;
    d.terminalUpdated = files.MMNFL > files.NUMFL && files.fludst(files.NUMFL + 1)[0] == 'y';
    d.saveFormulaInitial = d.confirmFormulaInitial = state.options.SUI != 0;
    d.stepFiles = r.simulation && (r.steps[0] > 1 || r.solutions > 1);
    d.method = r.method;
    d.solutions = r.solutions;
    d.firstSteps = r.steps[0];
    d.subintervals = r.subintervals;
    d.automaticAccuracy = r.automaticAccuracy;
    d.identification = kIdentification;
    d.listTemporaryUpdates = yqdebg(debugopt::kListTemporaryUpdates) != 0;
    return d;
}

RunEndSettings endSettings(const MainRunState& state, const RunSwitches& w, const RunFileSettings& r,
                           const YqdebgRecord& yqdebg)
{
    RunEndSettings e;
    e.finalUpdates = w.UPDMOD != 0;
    e.simulation = r.simulation;
    e.levelsResults = state.options.dolevl != 0;
    e.subtotals = r.subtotals;
    e.subintervals = r.subintervals;
    e.solutions = r.solutions;
    e.steps = r.steps;
    e.method = r.method;
    e.automaticAccuracy = r.automaticAccuracy;
    e.complementarities = state.aux.NUMCP;
    e.debugEquations = yqdebg(debugopt::kNewEquationsFile);
    e.keepWorkFiles = yqdebg(debugopt::kKeepWorkFiles) != 0;
    // A program without a model stops after the set-up: no stage completes the Equations,
    // Solution and Extrapolation Accuracy files.
    e.beforeCompletingStages = state.model == nullptr;
    return e;
}

DataUnits dataUnitsOf(const MainRunState& state, const Yqun1Record& yqun1)
{
    const DataFileState& f = state.io.files;
    return {yqun1(unitword::RDUN), yqun1(unitword::WRUN), f.LFNORD, f.LFNOWR, f.LFFOWR};
}

void keepDataUnits(MainRunState& state, Yqun1Record& yqun1, const DataUnits& units)
{
    yqun1(unitword::RDUN) = units.RDUN;
    yqun1(unitword::WRUN) = units.WRUN;
    DataFileState& f = state.io.files;
    f.RDUN = units.RDUN;
    f.WRUN = units.WRUN;
    f.LFNORD = units.LFNORD;
    f.LFNOWR = units.LFNOWR;
    f.LFFOWR = units.LFFOWR;
}

}  // namespace

void startNamingRunFiles(MainRunState& state, OptionRecords& options, RunFileRecords& runFiles, CndwkRecord& cndwk,
                         Status& errmes)
{
    runFiles.yqun1(unitword::AXSUN) = state.AXSUN;
    runFiles.yqun1(unitword::AXTUN) = state.AXTUN;
    startRunFiles(state.files, options, runFiles, cndwk, errmes);
    // Entries beyond the LHS store wait on the E2K work file, which the run opens when it
    // forms equations; without it they would be lost.
    runFiles.e2wk.use = 1;
    failedInProgram(errmes);
}

void nameRunFiles(RunContext& context, Status& errmes)
{
    MainRunState& state = context.main;
    const RunSwitches& w = state.run;
    const RunFileSettings r = runFileSettings(context, w);
    state.fileEnd = endSettings(state, w, r, context.run.yqdebg);
    yqondf(r, state.files, context.options, context.command.zkcm, context.tables.pass.sharing, context.runFiles,
           context.modelFiles.cndwk, errmes);
    state.fileEnd.subintervals = context.options.yqpf1.NSUBIN;
    failedInProgram(errmes);
}

void nameDataFiles(RunContext& context, Status& errmes)
{
    MainRunState& state = context.main;
    const RunFileSettings r = runFileSettings(context, state.run);
    state.dataFiles = dataFileSettings(state, state.run, r, context.run.yqdebg, context.tables.description.zvinc5);
    state.dataFiles.postsimJob = context.run.psimmod1(3) != 0;
    state.dataFiles.postsimStatements = context.run.psimmod1(2) != 0;
    DataUnits units = dataUnitsOf(state, context.runFiles.yqun1);
    state.formulaInitialName.blank();
    yqoadf(state.dataFiles, units, context.command.zkcm, context.tables.description.zvinc5, context.tables.pass.files,
           context.runFiles.reportedFiles, state.formulaInitialName, errmes);
    keepDataUnits(state, context.runFiles.yqun1, units);
    if (failedInProgram(errmes)) return;
    if (state.files.reuseBcv) {
        warnDataOtherThanBcv(context.tables.description, context.runFiles.yqun1(unitword::BCVUN), state.files.bcv,
                             errmes);
        if (errmes.failed()) return;
    }
    yqntds(context.tables.description.zvinc5, context.options.yqlg1(5) != 0, state.files.display,
           trimmedLength(state.files.display), errmes);
    failedInProgram(errmes);
}

void closeDataFiles(RunContext& context, char phase, Status& errmes)
{
    MainRunState& state = context.main;
    if (phase == 'e' && state.FILTAB == 0) return;
    Yqun1Record& yqun1 = context.runFiles.yqun1;
    DataUnits units = dataUnitsOf(state, yqun1);
    DataCloseSettings closing;
    closing.EXTIF = state.dataFiles.EXTIF;
    closing.stepFiles = state.dataFiles.stepFiles;
    closing.automaticAccuracy = state.dataFiles.automaticAccuracy;
    closing.redo = phase == 's' && context.method.yqrcw1.automatic != 0 && state.SIOK == 0;
    closing.KSINT = context.options.yqpf1.KSINT;
    closing.NSUBIN = context.options.yqpf1.NSUBIN;
    closing.keepSubintervalFiles = context.run.yqdebg(debugopt::kKeepSubintervalFiles) != 0;
    // The accurate complementarity run reads the subinterval's start data again.
    closing.complementarityKeeps = context.complementarity.cplog1.approximate != 0;
    closing.extrapolation = state.method.extrapolate != 0;
    closing.simulationComplete = state.simulationComplete != 0;
    for (std::size_t k = 0; k < closing.extrapolationUnits.size(); ++k)
        closing.extrapolationUnits[k] = yqun1(unitword::UXUN1 + static_cast<int>(k));
    const DataFileState& f = state.io.files;
    Zvinc5Description& files = context.tables.description.zvinc5;
    DataFileStatus& status = context.tables.pass.files;
    if (phase == 'e') yqcdfe(files, status, units, f.RDFSNO, f.WRFSNO, closing, errmes);
    else yqcdf(files, status, phase == 's' ? 'e' : phase, units, f.RDFSNO, f.WRFSNO, closing, errmes);
    keepDataUnits(state, yqun1, units);
}

void closeRunFiles(RunContext& context, Status& errmes)
{
    MainRunState& state = context.main;
    // The Auxiliary files and the EXS statement work file may be open although the run
    // stopped before its files were named.
    Yqun1Record& yqun1 = context.runFiles.yqun1;
    yqun1(unitword::AXSUN) = state.AXSUN;
    yqun1(unitword::AXTUN) = state.AXTUN;
    yqun1(unitword::EXSUN) = state.extraRun.EXSUN;
    closeDataFiles(context, 'e', errmes);
    yqcmf(state.fileEnd, state.files, context.options, context.tables.pass.sharing, context.runFiles, errmes);
}
