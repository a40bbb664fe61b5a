// The solve of a simulation pass: the equations block organises the LHS nonzeros the
// equation drivers stored (the right-hand sides are already in the simulation arrays),
// writes the Equations file on the run's first pass and solves the pass; then a modified
// singular LHS turns the run into one one-pass solution, the store and (with memory
// sharing) the coefficients are restored, and the backsolve is announced.
#include "phases/passes.h"

#include <algorithm>
#include <vector>

#include "closure/closure.h"
#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/debugoptions.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "model/executors/runrecords.h"
#include "phases/mainstatus.h"
#include "model/executors/executors.h"
#include "simulation/simulation.h"
#include "sparse/lufailures.h"
#include "sparse/passlu.h"
#include "sparse/sparserecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr int32_t kPivotWorkOpen = 25;  // word of yqlg1

bool reusesEarlierSolve(const MainRunState& s, const Yqpf1Record& counters)
{
    return s.ISEXPT != 0 || (counters.NMSTSL == 1 && counters.KMSTSL == 2);
}

LineNaming condensedNaming(const ModelTables& tables)
{
    const Zvinc1Layout& layout = tables.pass.layout.zvinc1;
    const ClosureColumns& closure = tables.pass.closure;
    LineNaming naming;
    naming.equations = &tables.description.zvinc1;
    naming.layout = &tables.pass.layout;
    naming.columns = {tables.description.zvinc1.NUMCVC, layout.cvcnam, layout.cvcncp, closure.endcmp, closure.endlst,
                      layout.cvcnin, layout.cvcstn};
    return naming;
}

EquationsBlock equationsBlock(RunContext& context)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    const MainRunState& s = context.main;
    const NwnzRecord& nwnz = context.sparse.nwnz;
    const OptionRecords& options = context.options;
    const PassTables& pass = context.tables.pass;
    EquationsBlock b;
    b.passKind = s.shockKind == 'c' ? TextView("c") : s.shockKind == 'n' ? TextView("n") : TextView("u");
    b.pass = s.KSTEPA;
    b.attempt = s.KTRY;
    b.subinterval = options.yqpf1.KSINT;
    b.NSUBIN = options.yqpf1.NSUBIN;
    b.allocationNumber = nwnz.allocation;
    b.complementarityStarted = context.complementarity.cplog2.redo != 0;
    // The accurate run of a complementarity simulation follows the approximate run, whose
    // first pass has written the levels information already.
    b.complementarityAll = s.CPLACT != 0 && context.complementarity.cplog1.accurate != 0;
    b.equationsComputed = s.DOCOEF != 0;
    b.simulating = s.options.SIMNEQ == 0;
    b.equationsFile = s.files.writeEquations;
    b.USE48 = s.options.USE48 != 0;
    b.cpu = options.yqpf1.CPU != 0;
    b.zvotl3 = s.zvotl3 != 0;
    b.automaticAccuracy = context.method.yqrcw1.automatic;
    b.newtonDue = s.reportNewtonErrors != 0;
    b.postSimulation = context.run.yqpostsim1.inProgress != 0;
    b.TOTNZ = pass.lhs.yqmnz.NZSTOR;
    b.NROW = s.NCROW;
    b.NCOL = s.NCCOMP;
    b.NSSMP = context.run.yqtpsi.NSSMP;
    b.e2wk = &context.runFiles.e2wk;
    b.equationsUnit = yqun1(unitword::EQSUN);
    b.writeType = s.files.equationsWriteType;
    b.solutionUnit = yqun1(unitword::SLNUN);
    b.names = s.files;
    b.colptr = pass.closure.colptr;
    b.newtErr = pass.simulation.NewtErr;
    b.debg = context.run.yqdebg.view();
    return b;
}

// What the pass left of the LU files: a file it finished with is closed and not met again.
void keepLuFileUnits(const PassCall& c, ClosureRecord& clstat)
{
    clstat.keepLU = clstat.keepLU && c.oldLuUnit != 0;
    clstat.oldUnit = c.oldLuUnit;
    clstat.newLuUnit = c.newLuUnit;
}

// The simulation of the pass with the LHS matrix in the store; what it changes of the
// run (a modified singular system becomes an Euler one-pass solution) goes back to it.
void simulatePass(RunContext& context, Status& errmes)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    MainRunState& s = context.main;
    Yqlg1Record& yqlg1 = context.options.yqlg1;
    const Zvinc1Description& model = context.tables.description.zvinc1;
    PassTables& pass = context.tables.pass;
    const Zvinc1Layout& layout = pass.layout.zvinc1;
    ClosureColumns& closure = pass.closure;
    Zvinc5SimulationRecord& simulation = pass.simulation;
    ClosureRecord& clstat = context.closure.clstat;
    std::vector<int32_t> rowptr(static_cast<size_t>(std::max(s.NCROW, 0)) + 1, 0);
    PassCall c(context.options, context.complementarity, context.tables.pass);
    c.USE48 = s.options.USE48 != 0;
    // The old LU file the closure stage left open and the new one it headed: the run's
    // first pass reads its decomposition from the one and writes it to the other.
    c.oldLuUnit = clstat.keepLU ? clstat.oldUnit : 0;
    c.newLuUnit = clstat.newLuUnit;
    c.SCALEQ = s.method.scaleEquations != 0;
    c.zvotl3 = s.zvotl3 != 0;
    c.passKind = s.shockKind;
    c.pass = s.KSTEPA;
    c.passes = s.NPASSD;
    c.newtonCount = s.newtonCorrections;
    c.attempt = s.KTRY;
    c.automaticAccuracy = context.method.yqrcw1.automatic != 0;
    c.fractionDone = s.FRBEG;
    c.fractionOfSubinterval = s.FRLEN;
    c.method = s.method.method;
    c.n = s.NCROW;
    c.ncol = s.NCCOMP;
    c.TOTNZ = pass.lhs.yqmnz.NZSTOR;
    c.colptr = closure.colptr;
    c.rowptr = vecView(rowptr.data(), static_cast<int64_t>(rowptr.size()));
    c.nvar = model.NUMCVC;
    c.components = layout.cvcncp;
    c.endoCounts = closure.endcmp;
    c.endoList = closure.endlst;
    c.naming = condensedNaming(context.tables);
    PassRhsInput& in = c.rhs;
    const PassSetup setup = stepShockSetup(context);
    in.n = s.NCROW;
    in.nvar = model.NUMCVC;
    in.components = layout.cvcncp;
    in.shockedCounts = closure.shcomp;
    in.shockedList = closure.shlst;
    in.cvctp = model.cvctp;
    in.cvcnam = layout.cvcnam;
    in.MMSHK = static_cast<int32_t>(closure.shock.size());
    in.shock = closure.shock;
    in.NEWTAN = setup.newtan == 'c' ? TextView("c") : setup.newtan == 'n' ? TextView("n") : TextView("u");
    in.NSUBTO = simulation.NSUBTO;
    in.shenv = closure.shenv;
    in.shenvRows = simulation.MMNCOL;
    in.at = setup.at;
    in.NMSTSL = context.options.yqpf1.NMSTSL;
    in.method = setup.method;
    in.fractions = setup.fractions;
    in.complementarityHeader = context.complementarity.cplog1.accurate != 0;
    in.shockUnit = setup.shockUnit;
    in.zvotl3 = s.zvotl3 != 0;
    c.cumcol = closure.cumcol;
    c.mstsol = simulation.mstsol;
    c.NSUBTO = simulation.NSUBTO;
    c.rscal = simulation.rscal;
    c.cscal = simulation.cscal;
    // A redone subinterval's first pass repeats the first attempt's: its decomposition is
    // read back from the pivot work file and its shocked-column entries from the EWK file.
    c.firstPassStored = s.REDOLHS != 0;
    c.nonzerosStored = s.LHSSVD != 0;
    c.STRHNZ = s.NZLHS;
    c.equationsUnit = yqun1(unitword::EQSUN);
    c.ewkUnit = yqun1(unitword::EWKUN);
    c.pwkUnit = yqlg1(kPivotWorkOpen) != 0 ? yqun1(unitword::PWKUN) : 0;
    c.solutionUnit = yqun1(unitword::SLNUN);
    c.debg = context.run.yqdebg.view();
    yqsim(context.sparse, context.simulation, c, errmes);
    keepLuFileUnits(c, clstat);
    // The pivot work file is deleted after the run's last pass; a pass after it (debug
    // option 161) decomposes afresh.
    if (c.pwkUnit == 0) yqlg1(kPivotWorkOpen) = 0;
    s.newtonCorrections = c.newtonCount;
    context.method.yqrcw1.automatic = c.automaticAccuracy ? 1 : 0;
    s.method.method = c.method;
}

// A structurally singular LHS that the solve modified: the run goes on as one one-pass
// solution, without extrapolation, complementarity runs or Newton corrections. The solve
// ended automatic accuracy; the run's own record of it goes too, so that the end of the
// simulation does not write the solution the backsolve already wrote. The pass in
// progress is the last of that solution, so its updates write the final updated data.
void continueAsOnePassSolution(MainRunState& s, OptionRecords& options, ComplementarityState& complementarity)
{
    complementarity.cplog4.on = 0;
    options.yqpf1.NPASS = 1;
    // The pass solved the whole shock: its backsolve and update take the whole shock too.
    options.yqpf1.NSTEPS = 1;
    s.NPASSD = 1;
    stepsInForce(s)[1] = stepsInForce(s)[2] = 0;
    s.NSOLT = 2;
    s.XSOLN = 0;
    s.FRBEG = 1.0;
    s.CPLACT = 0;
    complementarity.cplog1.accurate = complementarity.cplog1.approximate = 0;
    s.options.NEWTMT = 0;
}

// With memory sharing the store goes back to its size before the solve (the factors are
// no longer needed) and the coefficients come back from the Update Work file.
void restoreSharedMemory(RunContext& context, Status& errmes)
{
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    MainRunState& s = context.main;
    YqnzbgRecord& yqnzbg = context.sparse.yqnzbg;
    RunRecords& run = context.run;
    const OptionRecords& options = context.options;
    const YqmnzRecord& store = context.tables.pass.lhs.yqmnz;
    yqnzbg.MMNZ = std::max(yqnzbg.MMNZ, store.MMNZ);
    yqnzbg.MMNZ1 = std::max(yqnzbg.MMNZ1, store.MMNZ1);
    yqmnz::allmnz(context.tables.pass.lhs, "d", s.keptMMNZ, s.keptMMNZ1, errmes);
    if (failedInProgram(errmes) || options.yqmemwf.shareCoefficients == 0) return;
    if (!runStoreAction(s.model->allocateCoefficients, errmes, context.tables.description, context.tables.pass.layout,
                        options.yqincf))
        return;
    yqrwcv(context.tables.description, context.tables.pass,
           program::kKind, "r", "u", yqun1(unitword::UWUN), s.files.updateWork, options.yqpf1.KSINT,
           yqun1(unitword::IWKUN), run.yqtpsi.NSSMP, options.yqpf1.MMRLR, s.ECHO1 != 0, s.updateWorkOpen, false,
           run.yqdebg.view(), options.yqincf, errmes);
    failedInProgram(errmes);
}

// A singular LHS matrix after the first pass under automatic accuracy is no error: the
// subinterval ends at once and is redone shorter.
bool redoSingularSubinterval(const Yqsin1Record& yqsin1, const MethodRecords& method, const Yqpf1Record& counters,
                             Status& errmes)
{
    if (yqsin1.singular == 0 || method.yqrcw1.automatic == 0 || counters.KPASS <= 1) return false;
    errmes.clear();
    zkto1("\\n (Will redo this subinterval to try to avoid %t.)\\n", "this singularity", 0, errmes);
    return !failedInProgram(errmes);
}

// A singular LHS matrix in the approximate complementarity run ends the run with the
// solve's error, after the states reached so far are reported.
void reportStatesReached(RunContext& context)
{
    if (context.complementarity.cplog1.approximate == 0 || context.sparse.yqsin1.singular == 0) return;
    Status report;
    complementarityStates(context, "rep-states", report);
}

void announceBacksolve(const MainRunState& s, const Yqpf1Record& counters, Status& errmes)
{
    if (counters.NSUBIN > 1)
        zktog("t", 0, "\\n (Beginning the backsolve after pass %i of this", " %i-pass calculation.)", "%t",
              " (Subinterval number " + std::to_string(counters.KSINT) + ".)", " ", " ", s.KSTEPA, s.NPASSD, 0.0f, 0.0f,
              errmes);
    else
        zktog("t", 0, "\\n (Beginning the backsolve after pass %i of this", " %i-pass calculation.)", "\\x", " ",
              " ", " ", s.KSTEPA, s.NPASSD, 0.0f, 0.0f, errmes);
    failedInProgram(errmes);
}

// Steps 8 to 12: the equations block and what the solve leaves behind.
PassEnd solveEquations(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    SparseRecords& sparse = context.sparse;
    OptionRecords& options = context.options;
    PassTables& pass = context.tables.pass;
    zvinc5::yqarmstsol(pass.sharing, pass.simulation, true, pass.simulation.TBCOL,
                       context.run.yqdebg(debugopt::kListKeptSolutions) != 0, options.yqpf1.NMSTSL, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    yqeqb(
        context.tables.description, context.tables.pass, sparse, context.simulation,
        equationsBlock(context), [&](Status& st) { simulatePass(context, st); }, options, errmes);
    if (options.orsng(1) != 0 && s.FSTPAS != 0) continueAsOnePassSolution(s, options, context.complementarity);
    if (errmes.failed() && redoSingularSubinterval(sparse.yqsin1, context.method, options.yqpf1, errmes))
        return PassEnd::endOfSubinterval;
    if (errmes.failed()) reportStatesReached(context);
    if (failedInProgram(errmes)) return PassEnd::tail;
    if (options.newtrptlog(5) != 0) return context.run.psimmod1(4) != 0 ? PassEnd::tail : PassEnd::endOfPostsimJob;
    zvinc5::yqwdmstsol(pass.sharing, pass.simulation, pass.simulation.TBCOL,
                       context.run.yqdebg(debugopt::kListKeptSolutions) != 0, options.yqpf1.NMSTSL, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    if (sparse.nwnz.redo) fault::fail(program::kName, "E-NWALNZ should never be set now", errmes, fault::internal);
    return PassEnd::tail;
}

}  // namespace

PassEnd solvePass(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    OptionRecords& options = context.options;
    const bool reuse = reusesEarlierSolve(s, options.yqpf1);
    if (!reuse) {
        const PassEnd end = solveEquations(context, errmes);
        if (errmes.failed() || end != PassEnd::tail || options.newtrptlog(5) != 0) return end;
    }
    if (s.run.EQSOLV == 0 || savesEquationsWithoutSimulation(s) || options.yqpf1.SHDONE != 0)
        return PassEnd::reports;
    float endOfSolve = 0.0f;
    zkcpu(endOfSolve, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    if (reuse) return PassEnd::backsolve;
    if (options.yqpf1.CPU != 0) {
        zktog("t", 0, "[CPU for simulation is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0, endOfSolve - s.CPUSLV, 0.0f,
              errmes);
        if (failedInProgram(errmes)) return PassEnd::tail;
    }
    if (options.yqmemwf.shareMemory != 0) {
        restoreSharedMemory(context, errmes);
        if (errmes.failed()) return PassEnd::tail;
    }
    announceBacksolve(s, options.yqpf1, errmes);
    return PassEnd::backsolve;
}
