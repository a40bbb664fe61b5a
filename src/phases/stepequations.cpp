// The start of the equations of a simulation pass: the coefficient values of the start of
// a subinterval kept, the LHS nonzero store created on the run's first step, this step's
// shocks brought into the simulation arrays, and the work arrays of the submatrix code,
// the empty store and the Auxiliary Statement file made ready for the equation drivers.
#include "phases/passes.h"

#include <algorithm>

#include "closure/closure.h"
#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "phases/mainstatus.h"
#include "phases/stepend.h"
#include "model/executors/executors.h"
#include "sparse/passlu.h"
#include "sparse/sparserecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr int32_t kBcvComplete = 18;  // word of yqlg1: the new BCV file is complete

// Every coefficient's values at the start of the subinterval: to the BCV file on the
// first subinterval, to the Interval Work file on later ones. A BCV file the run made for
// itself that goes after this step, on a pass that computes the coefficients and so reads
// none back, takes its tables alone: the values would be written and deleted unread.
void keepSubintervalStartValues(RunContext& context, Status& errmes)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    const MainRunState& s = context.main;
    RunRecords& run = context.run;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    int32_t updateWorkOpen = 0;
    const bool unread = s.DOCOEF != 0 && temporaryBcvEndsWithStep(s, context.method, context.options,
                                                                     context.complementarity.cplog1);
    yqrwcv(context.tables.description, context.tables.pass,
           program::kKind, "w", "b", yqun1(unitword::BCVUN), s.files.bcv, yqpf1.KSINT, yqun1(unitword::IWKUN),
           run.yqtpsi.NSSMP, yqpf1.MMRLR, s.ECHO1 != 0, updateWorkOpen, false, run.yqdebg.view(),
           context.options.yqincf, errmes, !unread);
    if (failedInProgram(errmes)) return;
    context.options.yqlg1(kBcvComplete) = 1;
}

// The store is made once per run: on the first step of the first solution of the first
// attempt, outside the accurate complementarity run.
bool storeIsDue(const MainRunState& s, const Yqpf1Record& yqpf1, const Cplog1Record& cplog1)
{
    return s.KSTEPA == 1 && yqpf1.KMSTSL == 1 && s.KTRY == 1 && cplog1.accurate == 0;
}

void createLhsStore(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    YqdebgRecord& yqdebg = context.run.yqdebg;
    if (yqdebg(debugopt::kMemoryProbes) != 0) {
        float megabytes = 0.0f;
        zkhmem("before preliminary allocation of MMNZ,MMNZ1", megabytes, errmes);
        if (failedInProgram(errmes)) return;
    }
    int32_t MMNZ = 0, MMNZ1 = 0, MMNZ2 = 0;
    LhsStore& lhs = context.tables.pass.lhs;
    lhsStartLengths(yqdebg, context.options.yqmemwf, lhs.yqstmnz, MMNZ, MMNZ1, MMNZ2);
    yqmnz::allmnz2(lhs, "p", MMNZ, MMNZ1, MMNZ2, errmes);
    if (failedInProgram(errmes)) return;
    yqtmem(context.method.yqrcw1.automatic, context.options.yqpf1.NSUBIN, s.run.EQSOLV, s.options.SIMNEQ,
           lhs.yqmnz.MMNZ, lhs.yqmnz.MMNZ1, lhs.yqmnz.MMNZ2, MMNZ, MMNZ1, MMNZ2, s.options.USE48,
           context.sparse.yqnzbg.NE, context.options.yqmemwf, context.tables.pass.sharing, context.tables.pass.figures,
           yqdebg.view(), errmes);
    failedInProgram(errmes);
}

// This step's shocks, partitioned over the passes, from the shock work file.
void takeStepShocks(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    const bool list = context.run.yqdebg(debugopt::kListKeptSolutions) != 0;
    PassTables& pass = context.tables.pass;
    zvinc5::yqarmstsol(pass.sharing, pass.simulation, s.FSTPAS == 0, pass.simulation.TBCOL, list,
                       context.options.yqpf1.NMSTSL, errmes);
    if (failedInProgram(errmes)) return;
    const PassSetup setup = stepShockSetup(context);
    yqprs(context.tables.description, context.tables.pass, s.NCROW, s.NCCOMP, setup, context.run.yqdebg.view(), errmes);
    if (failedInProgram(errmes)) return;
    zvinc5::yqwdmstsol(pass.sharing, pass.simulation, pass.simulation.TBCOL, list, context.options.yqpf1.NMSTSL,
                       errmes);
    failedInProgram(errmes);
}

}  // namespace

void lhsStartLengths(const YqdebgRecord& yqdebg, const YqmemwfRecord& yqmemwf, const YqstmnzRecord& yqstmnz,
                     int32_t& MMNZ, int32_t& MMNZ1, int32_t& MMNZ2)
{
    MMNZ = yqdebg(debugopt::kSmallLhsStore) != 0 ? 10 : 50000;
    MMNZ1 = MMNZ2 = MMNZ;
    // The "start with MMNZ" lengths, unless memory sharing chooses the store's size itself.
    if (yqmemwf.shareMemory == 0 && yqstmnz.MMNZ >= 1) {
        MMNZ = yqstmnz.MMNZ;
        MMNZ1 = yqstmnz.MMNZ1;
        MMNZ2 = yqstmnz.MMNZ2;
    }
}

bool stepTakesShocks(const MainRunState& s)
{
    return s.run.EQSOLV != 0 || s.SHCKST != 0;
}

PassSetup stepShockSetup(RunContext& context)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    MainRunState& s = context.main;
    const OptionRecords& options = context.options;
    const Yqpf1Record& yqpf1 = options.yqpf1;
    PassSetup setup;
    setup.at.pass = s.KSTEPA;
    setup.at.passCounter = yqpf1.KPASS;
    setup.at.steps = yqpf1.NSTEPS;
    setup.at.subinterval = yqpf1.KSINT;
    setup.at.NS = yqpf1.NSUBIN;
    setup.at.solution = yqpf1.KMSTSL;
    setup.at.solutionSteps = vecView(stepsInForce(s).data(), std::clamp<int32_t>(yqpf1.NMSTSL, 1, kMostSolutions));
    // An approximate complementarity run not measured as a fraction (debug option 182) of a run
    // with automatic accuracy shocks its steps by the subinterval as it stands, which a
    // subinterval redone shorter no longer holds at one of NSUBIN equal parts.
    const ComplementarityState& complementarity = context.complementarity;
    const bool unmeasured = complementarity.cplog1.approximate != 0 && complementarity.cplog2.measured == 0;
    setup.fractions.automaticAccuracy =
        context.method.yqrcw1.automatic != 0 || (unmeasured && complementarity.cplog4.on != 0);
    setup.fractions.H = static_cast<float>(s.FRBEG);
    setup.fractions.I = static_cast<float>(s.FRLEN);
    setup.fractions.accurateComplementarity = context.complementarity.cplog1.accurate != 0;
    // The approximate complementarity run measured as a fraction of the whole shocks each
    // step by its own length: a step shortened to the end of the run or to a change of state.
    setup.fractions.approximateFraction =
        context.complementarity.cplog1.approximate != 0 && context.complementarity.cplog2.measured != 0;
    setup.fractions.cDone = static_cast<float>(context.complementarity.cpdbl.before);
    setup.fractions.cStep = static_cast<float>(context.complementarity.cpdbl.length);
    setup.method = s.method.method;
    setup.newtan = s.shockKind;
    setup.everyColumn = s.files.writeEquations && s.KTRY == 1;
    setup.shockUnit = yqun1(unitword::SWKUN);
    setup.subtotalUnit = yqun1(unitword::SBTUN);
    return setup;
}

void prepareStepEquations(RunContext& context, Status& errmes)
{
    E2wkRecord& e2wk = context.runFiles.e2wk;
    MainRunState& s = context.main;
    PassTables& pass = context.tables.pass;
    zkseha("off", errmes);
    if (failedInProgram(errmes)) return;
    if (s.KSTEPA == 1 && s.aux.EQSOLV() != 0) {
        keepSubintervalStartValues(context, errmes);
        if (errmes.failed()) return;
    }
    if (context.tables.description.zvinc1.NUMVC == 0 || (s.run.MODSIM == 0 && !savesEquationsWithoutSimulation(s)))
        return fault::fail(program::kName, "E-Should not get here", errmes, fault::internal);
    if (storeIsDue(s, context.options.yqpf1, context.complementarity.cplog1)) {
        createLhsStore(context, errmes);
        if (errmes.failed()) return;
    }
    context.sparse.nwnz.allocation = 1;
    if (e2wk.use != 0) {
        e2wk.dropWaiting();
        zkrew(e2wk.unit, errmes);
        if (failedInProgram(errmes)) return;
    }
    // A run without a simulation has no shock work file: its equations go to the
    // Equations file whole, with no shocks on their other side.
    if (s.run.MODSIM != 0 && stepTakesShocks(s)) {
        takeStepShocks(context, errmes);
        if (errmes.failed()) return;
    }
    zkcpu(s.CPUEQS, errmes);
    if (failedInProgram(errmes)) return;
    // The submatrix code places the entries of exogenous columns from the kept solutions.
    zvinc5::yqarmstsol(pass.sharing, pass.simulation, true, pass.simulation.TBCOL,
                       context.run.yqdebg(debugopt::kListKeptSolutions) != 0, context.options.yqpf1.NMSTSL, errmes);
    if (failedInProgram(errmes)) return;
    if (s.SIMARR != 0) {
        zvinc5b::allmco1(context.tables.pass.coefficients.zvinc5b, std::max(1, s.MXVSIZ), errmes);
        if (failedInProgram(errmes)) return;
    }
    pass.lhs.yqmnz.NZSTOR = 0;
    FText<4> buffer;
    posfil(s.AXSUN, "BEQS", buffer, errmes);
    failedInProgram(errmes);
}

void runEquationDrivers(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    for (const ModelDriver& driver : s.model->equations) {
        ModelPass pass = modelPass(context.tables, s, context.run, *context.modelRecords, context.options,
                                   context.complementarity, context.method, context.runFiles);
        driver(pass, errmes);
        if (failedInProgram(errmes)) return;
    }
    addShockedEntries(context.runFiles.e2wk.shocked);
    float endOfEquations = 0.0f;
    zkcpu(endOfEquations, errmes);
    if (failedInProgram(errmes)) return;
    if (context.options.yqpf1.CPU != 0) {
        zktog("t", 0, "[CPU for %t is %r seconds.]", " ", " ", "equations", " ", " ", 0, 0, endOfEquations - s.CPUEQS,
              0.0f, errmes);
        if (!errmes.failed())
            zktog("t", 0, "[CPU for formulas and %s is %r seconds.]", " ", " ", "equations", " ", " ", 0, 0,
                  endOfEquations - s.CPURD, 0.0f, errmes);
        if (failedInProgram(errmes)) return;
    }
    if (s.SIMARR != 0) {
        zvinc5b::allmco1(context.tables.pass.coefficients.zvinc5b, 1, errmes);
        if (failedInProgram(errmes)) return;
    }
    PassTables& tables = context.tables.pass;
    zvinc5::yqwdmstsol(tables.sharing, tables.simulation, tables.simulation.TBCOL,
                       context.run.yqdebg(debugopt::kListKeptSolutions) != 0, context.options.yqpf1.NMSTSL, errmes);
    failedInProgram(errmes);
}
