// The solve of a pass made ready: the clock read, the coefficient store parked on the
// Update Work file when memory is shared, and once per run the top of the Solution file,
// for which the components the user retains and the verbal description are chosen through
// the closure's choosers (the Command file's statements, or the menus at the terminal).
#include "phases/passes.h"

#include <functional>

#include "closure/closure.h"
#include "command/cmdreader.h"
#include "command/method.h"
#include "command/runfiles.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "model/executors/runrecords.h"
#include "phases/mainstatus.h"
#include "model/executors/executors.h"
#include "results/results.h"
#include "sparse/sparserecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// The eligible components in the choosers' messages: every component for the XAC-retained
// ones, the endogenous components otherwise.
TextView eligibleKind(const ComponentChoice& choice)
{
    return sameText(choice.what, "XAC-retained") ? TextView("all") : TextView("endogenous");
}

// The condensed and backsolved variables, over which the components are chosen: a
// backsolved variable is endogenous and may be retained like a condensed one.
VariableTable listedVariables(const Zvinc1Description& model, const Zvinc1Layout& layout)
{
    VariableTable t;
    t.nvar = model.NUMBVC;
    t.names = layout.bvcnam;
    t.levelsNames = layout.bvclvn;
    t.components = layout.bvcncp;
    t.argCounts = layout.bvcnin;
    t.argSets = layout.bvcstn;
    return t;
}

void chooseComponents(const ModelDescription& model, const PassTables& pass, ZkcmRecord& zkcm,
                      const ComponentChoice& choice, VecView<int32_t> counts, VecView<int32_t> list, int32_t& length,
                      int32_t& chosen, Status& errmes)
{
    bool commandFile = false;
    zkcmdf(commandFile, errmes);
    if (errmes.failed()) return;
    const int32_t capacity = static_cast<int32_t>(list.size());
    if (commandFile) {
        SetChoice c;
        c.restriction = eligibleKind(choice);
        c.phrase = choice.what;
        c.defaultLetter = choice.defaultLetter;
        c.vars = listedVariables(model.zvinc1, pass.layout.zvinc1);
        c.restrictPointers = choice.candidateCounts;
        c.restrictList = choice.candidateList;
        c.defaultPointers = choice.defaultCounts;
        c.defaultList = choice.defaultList;
        c.pointers = counts;
        c.list = list;
        c.capacity = capacity;
        c.capacityName = "MMLIST";
        FText<77> unused;
        cmchss(c, model, pass, zkcm, length, chosen, unused, errmes);
        return;
    }
    InteractiveChoice c;
    c.eligibleKind = eligibleKind(choice);
    c.description = choice.what;
    c.letters = "am1fsLw";
    c.vars = listedVariables(model.zvinc1, pass.layout.zvinc1);
    c.restrictPointers = choice.candidateCounts;
    c.restrictList = choice.candidateList;
    c.pointers = counts;
    c.list = list;
    c.capacity = capacity;
    c.capacityName = "MMLIST";
    c.model = &model;
    c.layout = &pass.layout;
    c.subsetMaps = &pass.coefficients.zvinc6;
    ChoiceResult result;
    chss(c, result, errmes);
    length = result.listLength;
    chosen = result.total;
}

// The solution method in force (the approximate complementarity run's while it runs).
SolutionMethod methodInForce(RunContext& context)
{
    MainRunState& s = context.main;
    const OptionRecords& options = context.options;
    SolutionMethod m;
    m.method = s.method.method;
    m.solutions = options.yqpf1.NMSTSL;
    m.steps = vecView(stepsInForce(s).data(), kMostSolutions);
    m.NS = options.yqpf1.NSUBIN;
    m.automaticAccuracy = context.method.yqrcw1.automatic != 0 || context.complementarity.cplog4.on != 0;
    return m;
}

SolutionChoices solutionChoices(RunContext& context)
{
    SolutionChoices choices;
    choices.choose = std::bind_front(chooseComponents, std::cref(context.tables.description),
                                     std::cref(context.tables.pass), std::ref(context.command.zkcm));
    choices.describe = [&context](TextArray& lines, int32_t& count, Status& errmes) {
        bool commandFile = false;
        zkcmdf(commandFile, errmes);
        if (errmes.failed()) return;
        VerbalDescription d;
        const SolutionMethod m = methodInForce(context);
        if (commandFile) sgvdcf(m, context.command.zkcm, d, errmes);
        else vbdsc(m, d, errmes);
        lines = d.lines;
        count = d.count;
    };
    return choices;
}

SolutionTopRun solutionTopRun(const MainRunState& s, const OptionRecords& options,
                              const ComplementarityState& complementarity, const YqtpsiRecord& yqtpsi,
                              const ApproximateRunKept& kept, const Zvinc5SimulationRecord& simulation,
                              const Yqun1Record& yqun1, const CndwkRecord& cndwk)
{
    const Yqpf1Record& yqpf1 = options.yqpf1;
    const Cplog1Record& cplog1 = complementarity.cplog1;
    SolutionTopRun run;
    run.unit = yqun1(unitword::SLNUN);
    run.writeType = s.files.solutionWriteType;
    run.modelName = s.files.modelName;
    run.identifier = s.files.identifier;
    run.version = s.files.version;
    run.U = yqpf1.U;
    run.ssl = s.options.SSL;
    run.nsubto = simulation.NSUBTO;
    // The top is written during the approximate complementarity run; its selections serve the
    // accurate run, which has the user's solutions.
    run.nsol = cplog1.approximate != 0 ? kept.NMSTSL : yqpf1.NMSTSL;
    run.svx = yqpf1.SVX != 0;
    run.shockUnit = yqun1(unitword::SWKUN);
    run.NSSMP = yqtpsi.NSSMP;
    run.accurateRun = cplog1.accurate != 0;
    run.approximateRun = cplog1.approximate != 0;
    run.redo = complementarity.cplog2.redo != 0;
    run.MMRLR = yqpf1.MMRLR;
    run.MMRLCH = yqpf1.MMRLCH;
    run.cndWorkFile = cndwk.name;
    return run;
}

// The one-pass solutions that reuse the solve of the solution before them.
bool reusesEarlierSolve(const MainRunState& s, const Yqpf1Record& yqpf1)
{
    return s.ISEXPT != 0 || (yqpf1.NMSTSL == 1 && yqpf1.KMSTSL == 2);
}

// With memory sharing the coefficient values wait on the Update Work file while the LHS
// store holds the matrix and its factors; the store's lengths are kept for after the solve.
void shareMemoryBeforeSolve(MainRunState& s, RunRecords& run, const OptionRecords& options, ModelTables& tables,
                            const Yqun1Record& yqun1, Status& errmes)
{
    const Yqpf1Record& yqpf1 = options.yqpf1;
    const YqmemwfRecord& yqmemwf = options.yqmemwf;
    if (reusesEarlierSolve(s, yqpf1) || run.yqpostsim1.inProgress != 0) return;
    const bool shareCoefficients = yqmemwf.shareCoefficients != 0 && s.run.EQSOLV != 0;
    if (shareCoefficients) {
        yqrwcv(tables.description, tables.pass,
               program::kKind, "w", "u", yqun1(unitword::UWUN), s.files.updateWork, yqpf1.KSINT,
               yqun1(unitword::IWKUN), run.yqtpsi.NSSMP, yqpf1.MMRLR, s.ECHO1 != 0, s.updateWorkOpen, false,
               run.yqdebg.view(), options.yqincf, errmes);
        if (failedInProgram(errmes)) return;
    }
    if ((shareCoefficients || (yqmemwf.shareMemory != 0 && s.options.SIMNEQ != 0)) &&
        !runStoreAction(s.model->releaseCoefficients, errmes))
        return;
    if (yqmemwf.shareMemory != 0) {
        s.keptMMNZ = tables.pass.lhs.yqmnz.MMNZ;
        s.keptMMNZ1 = tables.pass.lhs.yqmnz.MMNZ1;
    }
}

// The top of the Solution file, before the run's first solve; a run that only saves the
// Equations file has no Solution file.
bool firstSolveOfRun(const MainRunState& s, const Yqpf1Record& yqpf1, const NwnzRecord& nwnz)
{
    return s.KTRY == 1 && s.run.MODSIM != 0 && s.run.EQSOLV != 0 && s.KSTEPA == 1 && yqpf1.KMSTSL == 1 &&
           nwnz.allocation == 1;
}

}  // namespace

PassEnd writeSolutionTop(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    RunRecords& run = context.run;
    // The sets are left for the post-simulation job only when its third pass, which writes
    // them, will run: a job of one pass (a UDC file, Newton errors after the simulation)
    // never writes them.
    const TextView action = run.psimmod1(5) != 0 ? TextView("notstss") : TextView("all");
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    const SolutionTopRun top = solutionTopRun(s, context.options, context.complementarity, run.yqtpsi,
                                              context.results.approximateKept, context.tables.pass.simulation,
                                              context.runFiles.yqun1, context.modelFiles.cndwk);
    // The shocks of the Solution file are the whole shocks, read back from the shock work
    // file in place of the pass's share the set-up left.
    yqssim(action, stepTakesShocks(s), context.tables.description, context.tables.pass, top,
           solutionChoices(context), context.results.slnsel, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    if (yqpf1.SHDONE != 0 || sameText(s.method.method, "path")) return PassEnd::stop;
    return PassEnd::tail;
}

void writeSolutionSets(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    yqssim("juststss", s.SAVLHS != 0, context.tables.description, context.tables.pass,
           solutionTopRun(s, context.options, context.complementarity, context.run.yqtpsi,
                          context.results.approximateKept, context.tables.pass.simulation, context.runFiles.yqun1,
                          context.modelFiles.cndwk),
           solutionChoices(context), context.results.slnsel, errmes);
    failedInProgram(errmes);
}

PassEnd prepareSolve(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    zkcpu(s.CPUSLV, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    shareMemoryBeforeSolve(s, context.run, context.options, context.tables, context.runFiles.yqun1, errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (firstSolveOfRun(s, context.options.yqpf1, context.sparse.nwnz)) {
        const PassEnd end = writeSolutionTop(context, errmes);
        if (errmes.failed() || end != PassEnd::tail) return end;
    }
    return solvePass(context, errmes);
}
