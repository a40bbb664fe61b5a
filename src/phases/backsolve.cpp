// The results of a step, one solution column at a time (backsolveAndCombine): the
// subtotal columns first and the total solution (column 1) last. On an ordinary pass each
// column becomes the full solution of the step, the model's backsolve drivers recompute
// its backsolved variables, the movement of the results is kept for the convergence check
// and the column is folded into the running multi-step solution. On the closing solution
// of a subinterval each column is extrapolated instead, and on the last subinterval the
// cumulative solution and the subtotals go to the Solution file. Reads and writes the
// simulation arrays of zvinc5 and simres0::simres.
#include "phases/stepend.h"

#include "closure/closure.h"
#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/utilities.h"
#include "harray/modelrecords.h"
#include "phases/mainstatus.h"
#include "phases/passes.h"
#include "model/executors/executors.h"
#include "results/results.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr int32_t kSolutionComplete = 21;  // word of yqlg1
constexpr int32_t kXacComplete = 22;       // word of yqlg1
// Words of yqlg1 tested here as flags, nonzero meaning open. The preparation step may overwrite
// kPnsOpen and kEnsOpen, so code that needs them reads yqlg1 afresh.
constexpr int32_t kXacOpen = 11, kPnsOpen = 28, kEnsOpen = 29;

// Gates the zvinc5 calls that bracket a use of a group's arrays. The call before the use and the
// one after it must test the same group, or only half of the pair would run.
bool shared(YqmemwfGroupsRecord& sharing, MemoryShareGroup g) { return sharing[g].on != 0; }
// Subtotals of the accurate complementarity run taken from the approximate run: only the
// total solution is extrapolated.
bool subtotalsFromApproximateRun(const Cplog1Record& cplog1, const SwitchRecord& cplog8)
{
    return cplog1.accurate != 0 && cplog8.on != 0;
}

// The length handed to yqpext and yqcbsl is the size of fulsol, not TBCOL, which goes to them as a
// separate argument.
int32_t retainedLength(const Zvinc5SimulationRecord& simulation)
{
    return static_cast<int32_t>(simulation.fulsol.size());
}

// The closing solution's preparation of the two extrapolation work files (steps 2 and 5).
void prepareExtrapolationFiles(MainRunState& s, OptionRecords& options, const Cplog1Record& cplog1,
                               Zvinc5SimulationRecord& simulation, const Yqun1Record& yqun1, Status& errmes)
{
    Yqlg1Record& yqlg1 = options.yqlg1;
    if (s.ISEXPT != 0 && yqlg1(kEnsOpen) != 0) {
        zkrew(yqun1(unitword::ENSUN), errmes);
        if (failedInProgram(errmes)) return;
    }
    // This test is wider than ISEXPT: with NMSTSL 1 and KMSTSL 2 the steps below run even when
    // ISEXPT is 0, while the ENSUN step above does not.
    if (!closingSolution(s, options.yqpf1)) return;
    if (subtotalsFromApproximateRun(cplog1, options.cplog8)) {
        // The accurate run extrapolates only its total solution; the subtotals of the run,
        // extrapolated at the end of the approximate run, wait on the end-point work file.
        simulation.NSUBTO = s.yqsubt1;
        // NSUBTO has already been replaced by the saved count, which also sets how many columns
        // the later loop takes. With no subtotals the open words stay as they were.
        if (simulation.NSUBTO <= 0) return;
        // Both open words are put back from the saved state, because later steps read them from
        // yqlg1. The end-point file has to be open at this point, since the subtotals wait on it;
        // a zero word stops the run as an internal error.
        yqlg1(kPnsOpen) = s.PNOPEN0;
        yqlg1(kEnsOpen) = s.ENOPEN0;
        if (yqlg1(kEnsOpen) == 0) fault::fail(program::kName, "E-Expect ENSOP true here", errmes, fault::internal);
        return;
    }
    if (yqlg1(kPnsOpen) != 0) {
        zkrew(yqun1(unitword::PNSUN), errmes);
        failedInProgram(errmes);
    }
}


// Step 7.2: the column of the closing solution extrapolated; on the last subinterval the
// cumulative solution and the subtotals written once, with the total solution.
void extrapolateColumn(RunContext& context, int32_t column, Status& errmes)
{
    MainRunState& s = context.main;
    PassTables& pass = context.tables.pass;
    Zvinc5SimulationRecord& simulation = pass.simulation;
    const OptionRecords& options = context.options;
    const Yqpf1Record& yqpf1 = options.yqpf1;
    // NVNFGA is set before yqarfga runs. The flag passed with it is false on the first subinterval
    // (KSINT 1) and true from the second on.
    if (shared(pass.sharing, kFGA)) {
        simulation.NVNFGA = simulation.TBCOL;
        zvinc5::yqarfga(pass.sharing, simulation, yqpf1.KSINT > 1, errmes);
        if (failedInProgram(errmes)) return;
    }
    if (shared(pass.sharing, kMV)) {
        zvinc5::yqarmv(pass.sharing, simulation, true, errmes);
        if (failedInProgram(errmes)) return;
    }
    // The conditional takes the whole && expression as its test, so column 1 always gets 1. With
    // two subtotals from the approximate run, columns 2, 3, 1 give KEEPEP 0, 0, 1, and yqpext runs
    // for the total solution alone.
    s.KEEPEP = column > 1 && subtotalsFromApproximateRun(context.complementarity.cplog1, options.cplog8) ? 0 : 1;
    if (s.KEEPEP != 0) {
        yqpext(context.run.yqdebg, s.ISEXPT != 0, endpointRun(context), retainedLength(simulation), simulation.TBCOL,
               column, simulation.mstsol, context.simulation.yqexst,
               ListedVariables::fromModelTables(context.tables.description, pass.layout),
               ListedVariableTable::fromModelTables(context.tables.description, pass.closure), simulation.endsol,
               simulation.pndsol, errmes);
        if (failedInProgram(errmes)) return;
    }
    // These calls mirror the ones made before the extrapolation and come after it, so that they
    // see its results. dalfga runs only if yqwfga succeeded, and the one failure check covers
    // both.
    if (shared(pass.sharing, kFGA)) {
        zvinc5::yqwfga(pass.sharing, simulation, errmes);
        if (!errmes.failed()) zvinc5::dalfga(simulation, errmes);
        if (failedInProgram(errmes)) return;
    }
    if (shared(pass.sharing, kMV)) {
        zvinc5::yqwdmv(pass.sharing, simulation, errmes);
        if (failedInProgram(errmes)) return;
    }
    // Column 1 is processed last, so the subtotal columns have been through the extrapolation by
    // the time the file is written. Subintervals before the last, and runs with automatic set,
    // skip the write here.
    if (yqpf1.KSINT == yqpf1.NSUBIN && context.method.yqrcw1.automatic == 0 && column == 1) {
        writeCumulativeSolution(context, errmes);
        if (failedInProgram(errmes)) return;
    }
}

// Gathers the settings yqpbu needs for one column. The options are const here, so the eaWritten
// pointer, which needs a writable word, is left for processColumn to fill in.
StepColumn stepColumn(const MainRunState& s, const YqdebgRecord& yqdebg, const OptionRecords& options,
                      const ComplementarityState& complementarity, int32_t column, const Yqun1Record& yqun1)
{
    const Yqpf1Record& yqpf1 = options.yqpf1;
    StepColumn c;
    c.b = column;
    c.solution = yqpf1.KMSTSL;
    c.pass = s.KSTEPA;
    c.passes = s.NPASSD;
    c.approximate = complementarity.cplog1.approximate != 0;
    c.redo = complementarity.cplog2.redo != 0;
    c.cpdbl1 = complementarity.cpdbl.cpdbl1;
    c.redoSteps = options.cplog5.on != 0;
    c.debug1 = yqdebg(debugopt::kPartialResults) != 0;
    c.debug131 = yqdebg(debugopt::kStepSolutionChecks) != 0;
    c.eaUnit = yqun1(unitword::SLXUN);
    c.eaOpen = options.yqlg1(kXacOpen);
    c.cstsUnit = s.files.cssUnit;
    c.cstsOpen = s.files.cssOpen;
    c.MMRLR = yqpf1.MMRLR;
    return c;
}

// Step 7.12: the movement of every component in this step, for the convergence check.
void keepMovement(MainRunState& s, const Yqpf1Record& yqpf1, const Zvinc1Description& model, PassTables& pass,
                  Status& errmes)
{
    Zvinc5SimulationRecord& simulation = pass.simulation;
    if (shared(pass.sharing, kMV)) {
        // The first pass calls inttot with NMVUSE before yqarmv, whose flag is then false; later
        // passes skip inttot and pass true. A failure in inttot skips yqarmv and is caught by the
        // shared check below.
        if (s.FSTPAS != 0) inttot(model.NUMBVC, model.NUMBVC, pass.layout.zvinc1.bvcncp, simulation.NMVUSE, errmes);
        if (!errmes.failed()) zvinc5::yqarmv(pass.sharing, simulation, s.FSTPAS == 0, errmes);
        if (failedInProgram(errmes)) return;
    }
    // Formed after yqarmv, so that yqsmv works on the movement arrays as that call left them.
    MovementArrays mv = MovementArrays::fromSimulationArrays(simulation);
    yqsmv(simulation.TBCOL, simulation.fulsol, mv, s.FRLEN, yqpf1.NSTEPS, yqpf1.KPASS, yqpf1.KMSTSL, yqpf1.KSINT);
    if (shared(pass.sharing, kMV)) {
        zvinc5::yqwdmv(pass.sharing, simulation, errmes);
        // The result is not needed, as nothing follows; the caller tests errmes itself.
        failedInProgram(errmes);
    }
}

// Steps 7.7 to 7.13 for an ordinary pass: the backsolve, the movement and the combination.
void backsolveColumn(RunContext& context, int32_t column, Status& errmes)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    MainRunState& s = context.main;
    RunRecords& run = context.run;
    const OptionRecords& options = context.options;
    const Zvinc1Description& model = context.tables.description.zvinc1;
    PassTables& tables = context.tables.pass;
    Zvinc5SimulationRecord& simulation = tables.simulation;
    const Yqpf1Record& yqpf1 = options.yqpf1;
    // Runs only when DOCOEF is 0, and has to come before the model's backsolve, which works on the
    // same pass tables.
    if (s.DOCOEF == 0) {
        yqrwcv(context.tables.description, tables,
               program::kKind, "r", "b", yqun1(unitword::BCVUN), s.files.bcv, yqpf1.KSINT, yqun1(unitword::IWKUN),
               run.yqtpsi.NSSMP, yqpf1.MMRLR, s.ECHO1 != 0, s.updateWorkOpen, false, run.yqdebg.view(), options.yqincf,
               errmes);
        if (failedInProgram(errmes)) return;
    }
    // A model may have no backsolve function. The column then goes straight on to yqcmpv and the
    // combination.
    if (s.model->backsolve) {
        ModelPass pass = modelPass(context.tables, s, run, *context.modelRecords, options,
                                   context.complementarity, context.method, context.runFiles);
        s.model->backsolve(pass, errmes);
        if (failedInProgram(errmes)) return;
    }
    // Placed after the backsolve and before the movement and combination steps, which both take
    // fulsol. Moving it earlier would miss the values the backsolve has just computed in simres.
    yqcmpv(model, tables.layout, tables.coefficients.simres0.simres, simulation.fulsol, errmes);
    if (failedInProgram(errmes)) return;
    // With a single subinterval and cplog4 off, no movement is kept. keepMovement has already
    // passed its failures through failedInProgram, so a plain test of errmes is enough here.
    if (yqpf1.NSUBIN > 1 || context.complementarity.cplog4.on != 0) {
        keepMovement(s, yqpf1, model, tables, errmes);
        if (errmes.failed()) return;
    }
    // yqcbsl is handed a local copy, so nothing it does to this argument can change
    // simulation.TBCOL, which the next column uses again.
    int32_t retained = simulation.TBCOL;
    yqcbsl(retainedLength(simulation), retained, simulation.mstsol, yqpf1.KMSTSL, simulation.fulsol, simulation.lstsol,
           context.complementarity.cplog2.redo != 0, simulation.cpmsol,
           ListedVariables::fromModelTables(context.tables.description, tables.layout), s.method.method, yqpf1.KPASS,
           s.KSTEPA, yqpf1.NSTEPS, simulation.NSUBTO, column, errmes);
    failedInProgram(errmes);
}

// One iteration of the column loop.
void processColumn(RunContext& context, int32_t column, int32_t keptLogWord, Status& errmes)
{
    MainRunState& s = context.main;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    // Only the total solution gets the kept log word; subtotal columns run with 0. As column 1
    // comes last, a loop that completes leaves ECHO1 at its original value.
    s.ECHO1 = column == 1 ? keptLogWord : 0;
    if (closingSolution(s, yqpf1)) {
        extrapolateColumn(context, column, errmes);
    } else {
        StepColumn step =
            stepColumn(s, context.run.yqdebg, context.options, context.complementarity, column, context.runFiles.yqun1);
        // Points at the live word of yqlg1, not a copy, so what yqpbu stores there is seen by
        // endpointRun later.
        step.eaWritten = &context.options.yqlg1(kXacComplete);
        yqpbu(context.tables.description, context.tables.pass, step, errmes);
        if (failedInProgram(errmes)) return;
        // NSOLN is the number of components the solve worked with; a different TBCOL after yqpbu
        // means the column cannot be matched to it, so the run stops before any result is used.
        if (context.tables.pass.simulation.TBCOL != s.NSOLN)
            return fault::fail(program::kName, "E-TBCOL,XBNCOL mismatch", errmes, fault::internal);
    }
    // Also catches a failure inside extrapolateColumn, which returns nothing. With NMSTSL 1 and
    // KMSTSL 2 the column ends here even if ISEXPT is 0, without timing or backsolve.
    if (errmes.failed() || (yqpf1.NMSTSL == 1 && yqpf1.KMSTSL == 2)) return;
    StepEndRecord& stepEnd = s.stepEnd;
    zkcpu(stepEnd.CPUCOL, errmes);
    if (failedInProgram(errmes)) return;
    // The time shown is CPUCOL less CPUSLV. This function does not move CPUSLV on, so the figure
    // for a later column includes the columns before it.
    if (yqpf1.CPU != 0 && s.ISEXPT != 0) {
        zktog("t", 0, "[CPU for extrapolation is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0, stepEnd.CPUCOL - s.CPUSLV,
              0.0f, errmes);
        if (failedInProgram(errmes)) return;
    }
    // An extrapolated column is finished here; the backsolve and the combination belong to
    // ordinary passes.
    if (s.ISEXPT != 0) return;
    backsolveColumn(context, column, errmes);
}

}  // namespace

// Bundles what yqpext needs, built anew for each extrapolated column so that it carries the
// current open words and NSUBTO. Much of it is pointers into the context, which must therefore
// outlive the result.
EndpointRun endpointRun(RunContext& context)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    const MainRunState& s = context.main;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    Yqlg1Record& yqlg1 = context.options.yqlg1;
    PassTables& pass = context.tables.pass;
    EndpointRun run;
    SummaryRun& r = run.summary;
    r.xacUnit = yqun1(unitword::SLXUN);
    r.xacOpen = yqlg1(kXacOpen) != 0;
    r.NMSTSL = yqpf1.NMSTSL;
    for (int32_t m = 0; m < 3; ++m) r.steps[m] = stepsInForce(s)[static_cast<std::size_t>(m)];
    r.KSINT = yqpf1.KSINT;
    r.NSUBIN = yqpf1.NSUBIN;
    r.automatic = context.method.yqrcw1.automatic != 0;
    // True when the try count has run ahead of the subinterval number: KTRY 4 at KSINT 3 is a
    // redo, KTRY 3 at KSINT 3 is not.
    r.redo = s.KTRY > yqpf1.KSINT;
    r.NSUBTO = pass.simulation.NSUBTO;
    r.shlst = pass.closure.shlst;
    r.shlstLength = shockedListLength(context.tables.description.zvinc1, pass);
    r.codes = &context.main.stepEnd.codes;
    r.figures = &context.main.stepEnd.figures;
    r.vnfga = &pass.simulation.vnfga;
    r.mvxtpc = &pass.simulation.mvxtpc;
    r.zkaccsum = &context.simulation.zkaccsum;
    run.KMSTSL = yqpf1.KMSTSL;
    run.xacComplete = &yqlg1(kXacComplete);
    run.ensunUnit = yqun1(unitword::ENSUN);
    run.pnsunUnit = yqun1(unitword::PNSUN);
    run.ensunOpen = yqlg1(kEnsOpen) != 0;
    run.pnsunOpen = yqlg1(kPnsOpen) != 0;
    const SolutionSelections& slnsel = context.results.slnsel;
    run.cnd.exists = slnsel.cndWorkFile;
    run.cnd.selectionOnFile = slnsel.cndHoldsSlxr;
    run.cnd.name = context.modelFiles.cndwk.name;
    run.cnd.listLength = slnsel.nslxls;
    // One selection word sets both the CND and the summary flag, which keeps the two in step.
    run.cnd.everyEndogenous = r.xacEveryEndogenous = slnsel.xacEveryEndogenous;
    // The extrapolated total solution becomes the simulation results of the step.
    run.toResults = [&model = context.tables.description.zvinc1, &layout = pass.layout,
                     &results = pass.coefficients.simres0](VecView<float> extsol, Status& errmes) {
        // Runs only when the holder of toResults calls it, and reports through the errmes given
        // then. The captures refer to members of the context's tables, not to locals of
        // endpointRun, so they stay valid after it returns.
        yqspdv(model, layout, 'b', extsol, results.simres, errmes);
    };
    return run;
}

// Decides between extrapolating a column and backsolving it. NMSTSL 1 with KMSTSL 2 is closing
// whatever ISEXPT says; NMSTSL 3 with KMSTSL 3 is closing only if ISEXPT is nonzero.
bool closingSolution(const MainRunState& s, const Yqpf1Record& yqpf1)
{
    return s.ISEXPT != 0 || (yqpf1.NMSTSL == 1 && yqpf1.KMSTSL == 2);
}

void writeCumulativeSolution(RunContext& context, Status& errmes)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    MainRunState& s = context.main;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    Yqlg1Record& yqlg1 = context.options.yqlg1;
    CumulativeRun run;
    run.unit = yqun1(unitword::SLNUN);
    run.writeType = s.files.solutionWriteType;
    run.ssl = s.options.SSL;
    run.nsol = yqpf1.NMSTSL;
    // A view over kMostSolutions places, however many solutions NMSTSL says are in use; nsol
    // carries the real number.
    run.steps = vecView(stepsInForce(s).data(), kMostSolutions);
    run.nsubto = context.tables.pass.simulation.NSUBTO;
    run.subtotals = {yqun1(unitword::SBTUN), yqlg1(27)};
    run.endSubtotals = {yqun1(unitword::ENSUN), yqlg1(kEnsOpen)};
    run.cumulativeTotal = context.results.slnsel.totalCumulative;
    run.cndWorkFile = context.modelFiles.cndwk.name;
    run.endsol = context.tables.pass.simulation.endsol;
    run.mstsolShared = shared(context.tables.pass.sharing, kMSTSOL);
    run.debug172 = context.run.yqdebg(debugopt::kSubtotalGroupsOfTwo) != 0;
    run.MMRLR = yqpf1.MMRLR;
    yqcmst(context.tables.description, context.tables.pass, run, s.NSOLR, errmes);
    if (failedInProgram(errmes)) return;
    // Set only once yqcmst has succeeded, so a failed write leaves the word as it was.
    yqlg1(kSolutionComplete) = 1;
}

// The loop at the end turns k into a column: with NSUBTO 2 it gives 2, 3, 1, and with NSUBTO 0
// only column 1. The steps before it run once per pass and must stay ahead of it, since the
// columns use what they set up.
void backsolveAndCombine(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    PassTables& pass = context.tables.pass;
    Zvinc5SimulationRecord& simulation = pass.simulation;
    YqdebgRecord& yqdebg = context.run.yqdebg;
    OptionRecords& options = context.options;
    // The allocation is tried only when furtherSecond is nonzero, and a failure returns before any
    // work file or array is touched.
    if (options.yqmemwf.furtherSecond != 0 &&
        !runStoreAction(s.model->allocateVariables, errmes, context.tables.description, pass.layout))
        return;
    // Has to precede the loop, because it may replace NSUBTO, the loop's limit, and the open
    // words.
    prepareExtrapolationFiles(s, options, context.complementarity.cplog1, simulation, context.runFiles.yqun1, errmes);
    if (errmes.failed()) return;
    StepEndRecord& stepEnd = s.stepEnd;
    // Saved before the loop, as processColumn overwrites ECHO1 for each column.
    stepEnd.keptLogWord = s.ECHO1;
    if (shared(pass.sharing, kSOL1)) {
        zvinc5::yqarsol1(pass.sharing, simulation, s.KSTEPA > 1, simulation.TBCOL, s.method.method, errmes);
        if (failedInProgram(errmes)) return;
    }
    // Unlike the kSOL1 step above, this call does not depend on a sharing test here.
    zvinc5::yqarmstsol(pass.sharing, simulation, true, simulation.TBCOL,
               yqdebg(debugopt::kListKeptSolutions) != 0, context.options.yqpf1.NMSTSL, errmes);
    if (failedInProgram(errmes)) return;
    // Done once for the pass, not per column: every column's StepColumn carries this same unit, so
    // repeating it inside the loop would disturb the position between columns.
    if (s.files.cssOpen != 0 && context.complementarity.cplog1.approximate != 0 && options.cplog8.on != 0) {
        zkrew(s.files.cssUnit, errmes);
        if (failedInProgram(errmes)) return;
    }
    // The full solutions place this pass's own shocks in the shocked components (the
    // first pass of a later solution reuses the first solve, whose set-up left the shock
    // vector holding another solution's shocks).
    if (!closingSolution(s, options.yqpf1) && stepTakesShocks(s)) {
        passShockValues(context.tables.description, context.tables.pass, stepShockSetup(context), yqdebg.view(),
                        errmes);
        if (failedInProgram(errmes)) return;
    }
    // The subtotal columns in order, then the total solution.
    for (int32_t k = 1; k <= simulation.NSUBTO + 1 && !errmes.failed(); ++k)
        processColumn(context, k <= simulation.NSUBTO ? k + 1 : 1, stepEnd.keptLogWord, errmes);
}
