// End of the reads of a pass (endReads) and the phase after the preliminary pass
// (afterPreliminaryPass): the data files closed or repositioned, the CPU time of the reads,
// the coefficient-value files written on the passes that write them, the passes of the
// post-simulation job sent on, the temporary UDC file of the extra pass, the range check; after the preliminary
// pass the coefficient memory laid out from the set sizes now known, the sizes of the
// condensed system and of the simulation's storage measured, the memory needed reported
// and the simulation arrays allocated, at full size only where the run needs them. Reads the
// pass settings of the context's main state; writes the coefficient-memory counts and the
// third preliminary-pass word of its run records and the post-simulation coefficient totals.
#include "foundation/fault.h"
#include "phases/passes.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "closure/closure.h"
#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/debugoptions.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "phases/mainstatus.h"
#include "phases/runfilesetup.h"
#include "model/executors/executors.h"
#include "results/results.h"
#include "simulation/simulation.h"
#include "sparse/passlu.h"
#include "sparse/sparserecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// Where a pass of the post-simulation job goes after its reads.
PassEnd postsimPassEnd(RunRecords& records, NewtrptlogRecord& newtrptlog)
{
    const Yqpostsim1Record& yqpostsim1 = records.yqpostsim1;
    if (yqpostsim1.POSTSIMPASS1 != 0 && newtrptlog(5) == 0)
        return records.psimmod1(4) != 0 ? PassEnd::endOfPass : PassEnd::endOfPostsimJob;
    if (yqpostsim1.POSTSIMPASS2 != 0) return PassEnd::afterPreliminary;
    if (yqpostsim1.POSTSIMPASS3 != 0) return PassEnd::endOfPostsimJob;
    return PassEnd::tail;
}

// The arrays of the condensed system, now that its rows and columns are known.
void allocateCondensedArrays(MainRunState& s, PassTables& pass, Status& errmes)
{
    using Allocator = std::function<void(int32_t, Status&)>;
    const bool newton = s.newtonVariable != 0;
    const auto closure = std::ref(pass.closure);
    const auto simulation = std::ref(pass.simulation);
    const std::pair<Allocator, int32_t> arrays[] = {
        {std::bind_front(zvinc5::allmnr, closure, simulation), std::max(s.NCROW + 1, 1)},
        {std::bind_front(zvinc5::all_newterr, simulation), newton ? std::max(s.NCROW + 2, 1) : 1},
        {std::bind_front(zvinc5::allmnc, closure, simulation), std::max(s.NCCOMP + 1, 1)},
        {std::bind_front(zvinc5::allmli, closure, simulation), std::max(s.NCCOMP + 1, 1)},
    };
    for (const auto& [allocate, extent] : arrays) {
        allocate(extent, errmes);
        if (failedInProgram(errmes)) return;
    }
}

// The storage of the simulation: coefficient values before and after updating, the
// simulation results and the solution vector; the variables' components and, with levels
// results, which of them have levels values.
void measureStorage(MainRunState& s, RunRecords& records, const Zvinc1Description& model, PassTables& pass,
                    Status& errmes)
{
    StorageSizes sizes;
    // The updated-coefficient memory is sized in full even when the update store is shared.
    const bool updateStoreShared = false;
    yqapr3(model, pass.layout, s.SHCKST != 0 || s.run.EQSOLV != 0,
           records.yqprei.doPreliminary != 0, records.yqprei.PRELIM != 0, updateStoreShared, s.NCROW,
           records.yqdebg.view(), sizes, errmes);
    if (failedInProgram(errmes)) return;
    s.DUCMEM = sizes.DUCMEM;
    s.DSMRES = sizes.DSMRES;
    s.NSOLN = sizes.bvcCount;
    s.NSOLR = sizes.condensedPlusBacksolved;
    s.NRCOW = sizes.largestUpdated;
    Zvinc5SimulationRecord& simulation = pass.simulation;
    simulation.TBCOL = s.NSOLN;
    simulation.NVNFGA = simulation.NMVUSE = s.NSOLN;
    if (s.run.MODSIM != 0) {
        yqobsz(model.NUMVC, model.vcnind, model.vcstn, model.vcpgch, pass.layout.zvinc5.ssz, pass.layout.zvinc1.ncp,
               errmes);
        if (failedInProgram(errmes)) return;
    }
    if (s.run.EQSOLV != 0) {
        yqcvc("b", model, pass.layout.zvinc1, errmes);
        if (failedInProgram(errmes)) return;
    }
    simulation.TLVAL = 0;
    if (s.run.EQSOLV != 0 && s.levelsResults != 0) {
        yqlevc(model, pass.layout, simulation.TLVAL, errmes);
        failedInProgram(errmes);
    }
}

int32_t newtonErrorTerms(const MainRunState& s) { return s.newtonVariable != 0 ? std::max(s.NCROW + 2, 1) : 1; }

// The memory the run needs, reported once the sizes are known; the LHS store does not exist yet.
void reportMemory(RunContext& context, bool sizing, Status& errmes)
{
    const MainRunState& s = context.main;
    const RunOptions& o = s.options;
    RunRecords& records = context.run;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    const ModelDescription& model = context.tables.description;
    PassTables& pass = context.tables.pass;
    if (records.yqprei.doPreliminary != 0) {
        const Zvinc5SimulationRecord& simulation = pass.simulation;
        const Mem1Sizes sizes{.EQSOLV = s.run.EQSOLV,
                              .SHCKST = s.SHCKST,
                              .method = s.method.method,
                              .MODSIM = s.run.MODSIM,
                              .simArrays = sizing ? 1 : 0,
                              .SCALEQ = s.method.scaleEquations,
                              .realsNeeded = records.yqtpri.reals,
                              .integersNeeded = records.yqtpri.integers,
                              .TLVAL = simulation.TLVAL,
                              .NCCOMP = s.NCCOMP,
                              .NCROW = s.NCROW,
                              .MXVSIZ = s.MXVSIZ,
                              .newtonErrors = newtonErrorTerms(s),
                              .DUCMEM = s.DUCMEM,
                              .DSMRES = s.DSMRES,
                              .NSOLN = s.NSOLN,
                              .NRCOW = s.NRCOW,
                              .S = simulation.NSUBTO,
                              .NSUBIN = yqpf1.NSUBIN,
                              .autoAccuracy = context.method.yqrcw1.automatic,
                              .NMSTSL = yqpf1.NMSTSL};
        yqmem1(program::kKind, sizes, pass.figures, records.yqdebg.view(), errmes);
        if (failedInProgram(errmes)) return;
        const ExtraStatementCounts& x = s.extra;
        const AuxStatementHeader& h = s.aux;
        const Zvinc1Description& objects = model.zvinc1;
        const Zvinc5Description& statements = model.zvinc5;
        const Zvinc5Layout& sets = pass.layout.zvinc5;
        const std::array<int32_t, kMem2Counts> counts{h.NCSMVC,
                                                      statements.NUMIG,
                                                      2 * x.NEXST + h.NCSRIG + x.NEXWR + x.NEXDS,
                                                      sets.NUMST,
                                                      sets.NUMSS,
                                                      objects.NUMCS,
                                                      h.NCSSTN,
                                                      statements.NUMWR,
                                                      objects.NUMRD,
                                                      statements.NUMFL + x.NEXFL + 3,
                                                      objects.NUMVC,
                                                      h.NVCSTN,
                                                      objects.NUMEQ,
                                                      h.NEQSTN,
                                                      objects.NUMCVC,
                                                      objects.NUMBVC,
                                                      h.NCVSTN,
                                                      h.NBVSTN};
        int32_t total = 0;
        yqmem2(program::kKind, s.run.MODSIM, s.run.EQSOLV, counts, total, errmes);
        if (failedInProgram(errmes)) return;
    }
    yqtmem(context.method.yqrcw1.automatic, yqpf1.NSUBIN, s.run.EQSOLV, o.SIMNEQ, 1, 1, 1, 1, 1, 1, o.USE48, 1,
           context.options.yqmemwf,
           context.tables.pass.sharing, context.tables.pass.figures, records.yqdebg.view(), errmes);
    failedInProgram(errmes);
}

// The simulation arrays, at full size only where the run needs them; during the approximate
// complementarity run, for the user's method kept in `kept` as well.
void allocateSimulationArrays(MainRunState& s, const OptionRecords& options, const Cplog1Record& cplog1,
                              const ApproximateRunKept& kept, PassTables& pass, Status& errmes)
{
    using namespace zvinc5;
    YqmemwfGroupsRecord& sharing = pass.sharing;
    const YqmemwfRecord& yqmemwf = options.yqmemwf;
    const bool approximateRun = cplog1.approximate != 0;
    const bool S = s.run.EQSOLV != 0;
    const bool general = yqmemwf.shareMemory != 0;
    const bool sol1Shared = sharing[kSOL1].on != 0;
    // The accurate complementarity run takes these arrays with the user's method.
    const auto isTwoPoint = [](TextView method) { return sameText(method, "gragg") || sameText(method, "midpt"); };
    const bool twoPoint = isTwoPoint(s.method.method) || (approximateRun && isTwoPoint(kept.method));
    const bool subintervals = options.yqpf1.NSUBIN > 1 || s.automatic0 != 0;
    const auto simulation = std::ref(pass.simulation);
    const auto run = [&errmes](const auto& allocate, bool full, int32_t extent) {
        if (errmes.failed()) return;
        allocate(full ? extent : 1, errmes);
        failedInProgram(errmes);
    };
    if (S && yqmemwf.furtherFirst == 0) {
        zvinc7::allucm(pass.coefficients.zvinc7, "d", std::max(1, s.DUCMEM) + 1, errmes);
        if (failedInProgram(errmes)) return;
    }
    run(std::bind_front(simres0::allsmr, std::ref(pass.coefficients.simres0)), S, std::max(s.DSMRES + 1, 1));
    run(std::bind_front(allbnc, simulation), S || s.SHCKST != 0, std::max(s.NSOLN + 1, 1));
    const int32_t NSOL1 = pass.simulation.MBNCOL;
    run(std::bind_front(all_sol1, simulation), S && !sol1Shared, NSOL1);
    run(std::bind_front(all_lstsol, simulation), S && !sol1Shared && twoPoint, NSOL1);
    // During the approximate run there is room for the user's solutions too.
    const auto allocateMstsol = [&](int32_t n, Status& e) {
        all_mstsol(simulation, n, options.yqpf1.NMSTSL, approximateRun ? kept.NMSTSL : 0, e);
    };
    run(allocateMstsol, S && sharing[kMSTSOL].on == 0, NSOL1);
    run(std::bind_front(all_levres, simulation), S, NSOL1);
    run(std::bind_front(allsrw, simulation), S && !general, std::max(5 * s.NCROW, 1));
    if (errmes.failed()) return;
    if (S && (twoPoint || approximateRun)) {
        zvinc8::allcow(pass.coefficients.zvinc8, "d", std::max(1, s.NRCOW), errmes);
        if (failedInProgram(errmes)) return;
    }
    run(std::bind_front(allfga, simulation), subintervals && S && sharing[kFGA].on == 0, NSOL1);
    run(std::bind_front(allmv, simulation), subintervals && S, NSOL1);
    run(std::bind_front(all_sim1, simulation), S && !general, pass.simulation.MMNROW);
    run(std::bind_front(all_scal, simulation), S && s.method.scaleEquations != 0 && !general,
        pass.simulation.MMNROW);
}

// The counts of the Equations file of an earlier run must fit the model as the preliminary
// pass measured it.
bool equationsFileFits(const MainRunState& s, const Zvinc1Description& model, EquationsFileSizes& sizes,
                       const Yqun1Record& yqun1, Status& errmes)
{
    FText<2> writeType;
    rdneq(yqun1(unitword::EQSUN), false, writeType, sizes, errmes);
    if (failedInProgram(errmes)) return false;
    if (sizes.nvar == model.NUMCVC && sizes.nrow == s.NCROW && sizes.ncptr == s.NCCOMP) return true;
    zkto2("\n Is count mismatch between some features of the", "\n  Equations file being used and the Auxiliary files.",
          " ", " ", 0, 0, errmes);
    if (failedInProgram(errmes)) return false;
    return fault::refused(program::kName, "E-Eq file not compatible with Auxiliary files", errmes, fault::plain);
}

// The LHS nonzero store made at once for the equations of the earlier run: exactly their
// size when no equations are solved, else room for twice as many (at least the start
// lengths); an accurate complementarity run keeps the store of the approximate run.
void storeForOldEquations(RunContext& context, int32_t nonzeros, Status& errmes)
{
    const MainRunState& s = context.main;
    SparseRecords& sparse = context.sparse;
    if (s.run.EQSOLV == 0) {
        yqmnz::allmnz(context.tables.pass.lhs, "p", nonzeros, nonzeros, errmes);
        if (failedInProgram(errmes)) return;
        sparse.sgnz2.raise(nonzeros, nonzeros, 0);
    } else {
        if (context.complementarity.cplog1.accurate != 0) return;
        const int32_t twice = 2 * nonzeros;
        int32_t MMNZ = 0, MMNZ1 = 0, MMNZ2 = 0;
        lhsStartLengths(context.run.yqdebg, context.options.yqmemwf, context.tables.pass.lhs.yqstmnz, MMNZ, MMNZ1,
                        MMNZ2);
        yqmnz::allmnz2(context.tables.pass.lhs, "p", std::max(twice, MMNZ), std::max(twice, MMNZ1),
                       std::max(twice, MMNZ2), errmes);
        if (failedInProgram(errmes)) return;
        sparse.sgnz2.raise(twice, twice, 0);
    }
    const YqmnzRecord& store = context.tables.pass.lhs.yqmnz;
    yqtmem(context.method.yqrcw1.automatic, context.options.yqpf1.NSUBIN, s.run.EQSOLV, s.options.SIMNEQ, store.MMNZ,
           store.MMNZ1, store.MMNZ2, sparse.yqnzbg.MMNZ, sparse.yqnzbg.MMNZ1, sparse.yqnzbg.MMNZ2, s.options.USE48,
           sparse.yqnzbg.NE, context.options.yqmemwf, context.tables.pass.sharing, context.tables.pass.figures,
           context.run.yqdebg.view(), errmes);
    failedInProgram(errmes);
}

// The Equations and BCV files of an earlier run: every coefficient allocated, the
// Equations file checked against the model and the LHS store made for its nonzeros.
void reuseOldEquations(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    if (!runStoreAction(s.model->allocateEveryCoefficient, errmes, context.tables.description, context.tables.pass.layout, context.options.yqincf)) return;
    EquationsFileSizes sizes;
    if (!equationsFileFits(s, context.tables.description.zvinc1, sizes, context.runFiles.yqun1, errmes)) return;
    storeForOldEquations(context, sizes.nnz, errmes);
    if (errmes.failed()) return;
    if (context.run.yqdebg(debugopt::kMemoryProbes) != 0) {
        float megabytes = 0.0f;
        zkhmem("after preliminary allocation of MMNZ,MMNZ1 (USOEBC case)", megabytes, errmes);
        if (failedInProgram(errmes)) return;
    }
    context.sparse.nwnz.allocation = 1;
}

// The stores of the coefficients (when memory sharing released them), of the old
// equations' run, and of the variables and updates, unless their sharing keeps them.
void allocateStores(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    const ModelInterface& model = *s.model;
    const YqmemwfRecord& yqmemwf = context.options.yqmemwf;
    if (yqmemwf.shareCoefficients != 0 && !runStoreAction(model.allocateCoefficients, errmes, context.tables.description, context.tables.pass.layout, context.options.yqincf))
        return;
    if (context.options.yqpf1.USOEBC != 0) {
        reuseOldEquations(context, errmes);
        if (errmes.failed()) return;
    }
    if (s.run.EQSOLV == 0) return;
    if (yqmemwf.furtherSecond == 0 && !runStoreAction(model.allocateVariables, errmes, context.tables.description, context.tables.pass.layout)) return;
    if (yqmemwf.furtherFirst == 0) runStoreAction(model.allocateUpdates, errmes, context.tables.description, context.tables.pass.layout);
}

bool postsimPass1(const RunRecords& records) { return records.yqpostsim1.POSTSIMPASS1 != 0; }
bool postsimPass3(const RunRecords& records) { return records.yqpostsim1.POSTSIMPASS3 != 0; }

// Which records of a kind of coefficient-value file this pass writes.
TextView valueFileAction(RunRecords& records, TextView kind, TextView previous)
{
    Psimmod1Record& psimmod1 = records.psimmod1;
    const bool pass1Wanted = psimmod1(3) != 0;
    if (sameText(kind, "slc")) {
        if (!pass1Wanted) return "all";
        if (postsimPass1(records)) return psimmod1(5) != 0 ? TextView("none") : TextView("juststss");
        return postsimPass3(records) ? TextView("juststss") : TextView("notstss");
    }
    if (postsimPass1(records)) return psimmod1(4) != 0 ? TextView("notstss") : TextView("all");
    if (postsimPass3(records)) return "juststss";
    return previous;
}

CoefficientValueRun valueFileRun(const MainRunState& s, const Yqpf1Record& yqpf1, Psimmod1Record& psimmod1,
                                 const Cplog1Record& cplog1)
{
    CoefficientValueRun run;
    run.udcUnit = s.files.udcUnit;
    run.udcName = s.files.udc;
    run.avcUnit = s.files.avcUnit;
    run.KMSTSL = yqpf1.KMSTSL;
    run.NUCS = s.NUCS;
    run.report = s.ECHO1 != 0;
    run.firstStep = s.FSTPAS != 0;
    run.complementarities = s.aux.NUMCP;
    run.cvl = s.files.writeCvl;
    run.systemCoefficients = s.files.systemCoefficients;
    run.postsimFollows = psimmod1(3) != 0;
    run.postsimStatements = psimmod1(2) != 0;
    run.accurateComplementarityRun = cplog1.accurate != 0;
    return run;
}

// The SLC (or CVL), UDC and AVC files on the passes that write them: the first step of the
// run (not again on a redone first subinterval) and passes 1 and 3 of the post-simulation
// job; the averages of the AVC file last.
void writeValueFiles(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    RunRecords& records = context.run;
    const RunFileNames& f = s.files;
    const bool postsim = postsimPass1(records) || postsimPass3(records);
    const bool pass = (s.FSTPAS != 0 && s.KTRY == 1) || postsim;
    if (!(f.writeSlc || f.writeCvl || f.writeUdc) || !pass) return;
    if (!postsim) s.valueFileKind = "slc";
    else if (f.writeSlc) s.valueFileKind = "slc";
    else if (f.writeUdc) s.valueFileKind = "udc";
    for (;;) {
        s.valueFileAction = valueFileAction(records, s.valueFileKind, s.valueFileAction);
        yqwacv(context.tables.description, context.tables.pass,
               records, program::kKind, {s.valueFileAction, s.valueFileKind},
               valueFileRun(s, context.options.yqpf1, records.psimmod1, context.complementarity.cplog1),
               context.options, context.executors.displayPosition, context.runFiles.yqslc1, errmes);
        if (failedInProgram(errmes)) return;
        if (!postsim || !f.writeSlc || !f.writeUdc) break;
        if (sameText(s.valueFileKind, "slc")) s.valueFileKind = "udc";
        else if (sameText(s.valueFileKind, "udc") && f.writeAvc) s.valueFileKind = "avc";
        else break;
    }
    if (f.writeAvc && (postsimPass3(records) || (postsimPass1(records) && records.psimmod1(5) == 0))) {
        // The SLC file of a model with complementarities stays open for the states written at
        // the run's end: what its unit still holds goes to the file before the averages read it.
        const Yqslc1Record& slc = context.runFiles.yqslc1;
        if (slc.open != 0 && unitio::flush(slc.unit) != unitio::kOk)
            return fault::fail(program::kName, "E-Could not write SLC file", errmes, fault::plain);
        yqwavc(context.tables.description.zvinc1, context.tables.pass.layout, f.udc, f.avcUnit, f.slc, errmes);
        failedInProgram(errmes);
    }
}

}  // namespace

PassEnd endReads(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    RunRecords& records = context.run;
    closeDataFiles(context, 'c', errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    float now = 0.0f;
    zkcpu(now, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    if (context.options.yqpf1.CPU != 0) {
        zktog("t", 0, "[CPU for %t is %r seconds.]", " ", " ", "reads, formulas etc", " ", " ", 0, 0, now - s.CPURD, 0.0f,
              errmes);
        if (failedInProgram(errmes)) return PassEnd::tail;
    }
    writeValueFiles(context, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (records.yqpostsim1.inProgress != 0) {
        const PassEnd end = postsimPassEnd(records, context.options.newtrptlog);
        if (end != PassEnd::tail) return end;
    }
    if (s.files.writeUdc && s.XTRAPS != 0) {
        // The extra pass for updated values writes them all to a temporary UDC file.
        yqwacv(context.tables.description, context.tables.pass,
               records, program::kKind, {"all", "udctmp"},
               valueFileRun(s, context.options.yqpf1, records.psimmod1, context.complementarity.cplog1),
               context.options, context.executors.displayPosition, context.runFiles.yqslc1, errmes);
        if (failedInProgram(errmes)) return PassEnd::tail;
        if (context.options.newtrptlog(3) == 0) return PassEnd::endOfSolution;
    }
    if (s.rangesOk == 0) {
        zkto2("\\n Values of at least one coefficient are not in the %s.", "\\n (See the earlier message.)", "required range",
              " ", 0, 0, errmes);
        if (failedInProgram(errmes)) return PassEnd::tail;
        fault::fail(program::kName, "E-Coeff out of range", errmes, fault::plain);
        return PassEnd::tail;
    }
    return records.yqprei.PRELIM != 0 ? PassEnd::afterPreliminary : PassEnd::tail;
}

PassEnd afterPreliminaryPass(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    RunRecords& records = context.run;
    YqpreiRecord& yqprei = records.yqprei;
    if (context.options.yqmemwf.shareCoefficients != 0 && yqprei.PRELIM != 0 && !runStoreAction(s.model->releaseCoefficients, errmes))
        return PassEnd::tail;
    Psimmod2Record& postsim = context.tables.pass.coefficients.psimmod2;
    yqapr1(context.tables.description.zvinc1, context.tables.pass.layout, yqprei.PRELIM, yqprei.third,
           {records.yqtpri.reals, records.yqtpri.integers}, {postsim.realsNeeded, postsim.integersNeeded},
           records.yqtpsi.NSSMP, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    if (records.yqpostsim1.POSTSIMPASS2 != 0) return PassEnd::tail;
    const bool sizing = s.run.MODSIM != 0 || s.CLOSST != 0 || s.options.SVIREQ != 0;
    yqapr2(context.tables.description.zvinc1, context.tables.pass.layout, sizing, s.NCROW, s.NCCOMP, s.MXVSIZ,
           errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    measureStorage(s, records, context.tables.description.zvinc1, context.tables.pass, errmes);
    if (errmes.failed()) return PassEnd::tail;
    reportMemory(context, sizing, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (sizing) {
        allocateCondensedArrays(s, context.tables.pass, errmes);
        if (errmes.failed()) return PassEnd::tail;
    }
    // The shock array holds a variable's components and the exogenous ones (NCCOMP - NCROW).
    const bool shocks = s.run.EQSOLV != 0 || s.SHCKST != 0;
    zvinc5::allsh(context.tables.pass.closure, context.tables.pass.simulation,
                  shocks ? std::max(s.MXVSIZ + s.NCCOMP - s.NCROW + 1, 1) : 1, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    allocateSimulationArrays(s, context.options, context.complementarity.cplog1, context.results.approximateKept,
                             context.tables.pass, errmes);
    if (errmes.failed()) return PassEnd::tail;
    s.SIMARR = 1;
    allocateStores(context, errmes);
    return PassEnd::tail;
}
