// Pass set-up (setUpPass): what a pass does, from the run counters and the run settings:
// the Newton error terms reported, zeros kept, the echo, the version of each data file
// read and written, whether the pass computes coefficients at all, the statement groups
// done, and where the closure and the shocks may be processed. Ends with the Auxiliary
// Statement file positioned at the reads and formulas. Writes the pass settings of the
// main program's state and its open-file slots (`io`).
#include "phases/passes.h"

#include <algorithm>

#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "phases/mainstatus.h"
#include "simulation/multistep.h"
#include "tables/memory.h"
#include "tables/tables.h"

namespace {

// The version column READ statements read.
int32_t readVersion(const MainRunState& s, const RunRecords& run, const Yqpf1Record& yqpf1)
{
    const Yqpostsim1Record& yqpostsim1 = run.yqpostsim1;
    if (yqpostsim1.inProgress != 0) return yqpostsim1.POSTSIMPASS1 != 0 ? 3 : 1;
    if (s.KSTEPA == 1 || run.yqprei.PRELIM != 0) return yqpf1.KSINT == 1 ? 1 : 8 + yqpf1.KSINT % 2;
    return s.KSTEPA % 2 == 0 ? 3 : 4;
}

// The version column WRITE statements write, and the post-simulation switches.
void writeVersion(MainRunState& s, const Yqpostsim1Record& yqpostsim1, const Yqpf1Record& yqpf1)
{
    DataFileState& f = s.io.files;
    if (yqpostsim1.inProgress == 0) {
        f.WRFSNO = s.KSTEPA == 1 && yqpf1.KMSTSL == 1 && yqpf1.USOEBC == 0 ? 1 : 0;
        return;
    }
    if (yqpostsim1.POSTSIMPASS1 != 0) {
        f.WRFSNO = 0;
        s.run.DOWR = 0;
        s.run.DODS = 0;
    } else if (yqpostsim1.POSTSIMPASS2 != 0) {
        f.WRFSNO = 1;
        s.run.DOWR = 0;
    } else if (yqpostsim1.POSTSIMPASS3 != 0) {
        f.WRFSNO = 1;
        s.run.DOWR = s.run.DOWR0;
        s.run.DODS = s.run.DODS0;
    }
}

// On post-simulation pass 1 every input read takes its updated version (of the last of
// the run's `subintervals`), written into the version table of `files`, kept (`status`).
void updatedInputNames(Zvinc5Description& files, DataFileStatus& status, int32_t subintervals)
{
    const int32_t lastColumn = 8 + (subintervals - 1) % 2;
    const int32_t NUMFL = files.NUMFL;
    const bool extraRow = NUMFL + 1 <= files.MMNFL;
    for (int32_t i = 1; i <= NUMFL; ++i) {
        const bool input = sameText(files.fltyp(i), "old") || sameText(files.fltyp(i), "wuv");
        if (!input || files.flsm(i) == 0) continue;
        FText<512> name;
        if (files.flfm(i)[0] == 'h') name = files.afnAt(i, files.fludst(i)[0] == 'y' ? 2 : 1);
        else if (extraRow) name = files.afnAt(NUMFL + 1, lastColumn);
        files.afnAt(i, 3) = name;
        status.afsAt(i, 3) = "k";
    }
    if (!extraRow) return;
    FText<512> name;
    name = files.afnAt(NUMFL + 1, lastColumn);
    files.afnAt(NUMFL + 1, 3) = name;
    status.afsAt(NUMFL + 1, 3) = "k";
}

GroupSchedulePass schedulePass(const MainRunState& s, const RunRecords& run, const Yqpf1Record& yqpf1)
{
    GroupSchedulePass p;
    p.PRELIM = run.yqprei.PRELIM != 0;
    p.POSTSIMPASS1 = run.yqpostsim1.POSTSIMPASS1 != 0;
    p.POSTSIMPASS2 = run.yqpostsim1.POSTSIMPASS2 != 0;
    p.POSTSIMPASS3 = run.yqpostsim1.POSTSIMPASS3 != 0;
    p.KSINT = yqpf1.KSINT;
    p.KMSTSL = yqpf1.KMSTSL;
    p.KPASS = s.KSTEPA;
    p.DOWR = s.run.DOWR != 0;
    p.DODS = s.run.DODS != 0;
    p.DOAS = s.run.DOAS != 0;
    p.WRALLS = p.DSALLS = s.options.DWS != 0;
    p.EQSOLV = s.run.EQSOLV != 0;
    p.MODSIM = s.run.MODSIM != 0;
    p.EQSOL0 = s.aux.EQSOLV() != 0;
    p.REUSBC = yqpf1.USOEBC != 0;
    p.NIGMOD = s.aux.NIGMOD;
    p.DSMOD = s.aux.DSMOD != 0;
    p.WRMOD = s.aux.WRMOD != 0;
    p.ASMOD = s.aux.ASMOD != 0;
    p.VALWNT = (s.files.writeCvl || s.files.writeSlc || s.RATEPC != 0) && s.FSTPAS != 0;
    p.XTRUDC = run.yqdebg(debugopt::kExtraPass) != 0 && s.files.writeUdc;
    p.NUCS = s.NUCS;
    p.dolevl = s.options.dolevl != 0;
    p.listDoig = run.yqdebg(debugopt::kDoItLetters) != 0;
    return p;
}

// The statement groups done on this pass.
void schedule(MainRunState& s, const RunRecords& run, const OptionRecords& options, const ModelDescription& model,
              PassMarks& marks, Status& errmes)
{
    const Yqpf1Record& yqpf1 = options.yqpf1;
    const bool prelim = run.yqprei.PRELIM != 0;
    const bool wanted = (s.FSTPAS != 0 && yqpf1.USOEBC == 0) || prelim || (s.FSTPAS == 0 && s.LSCHED == 0) ||
                        run.yqpostsim1.inProgress != 0 || (run.yqdebg(debugopt::kExtraPass) != 0 && s.files.writeUdc);
    if (s.ISEXPT != 0 || !wanted) return;
    yqrftd(model, marks, schedulePass(s, run, yqpf1), s.AXTUN, errmes);
    if (failedInProgram(errmes)) return;
    // Newton's method and the Newton errors after the simulation change what later steps
    // need, unless the complementarities reschedule the first step of each run anyway.
    const bool newton = s.method.newtonMethod != 0 || options.newtrptlog(3) != 0;
    if (!prelim && s.FSTPAS == 0 && !(s.aux.NUMCP <= 0 && newton)) s.LSCHED = 1;
}

// The Newton error terms cleared, whether they are reported on this pass,
// and whether the Newton variable's equations are needed.
void newtonErrorTerms(MainRunState& s, const YqpreiRecord& yqprei, const Yqpf1Record& yqpf1,
                      const NewtrptlogRecord& newtrptlog, Zvinc5SimulationRecord& simulation, PassMarks& marks)
{
    if (s.newtonVariable == 0) {
        s.reportNewtonErrors = 0;
        return;
    }
    if (yqprei.PRELIM == 0 && simulation.NewtErr.allocated())
        std::fill(simulation.NewtErr.begin(), simulation.NewtErr.end(), 0.0f);
    const bool firstOfSolution = yqpf1.KMSTSL == 1 && s.KSTEPA == 1;
    s.reportNewtonErrors = (newtrptlog(1) != 0 && yqpf1.KSINT == 1 && firstOfSolution) ||
                                   (newtrptlog(2) != 0 && yqpf1.KSINT > 1 && firstOfSolution) ||
                                   (newtrptlog(3) != 0 && newtrptlog(5) != 0) || newtrptlog(4) != 0
                               ? 1
                               : 0;
    marks.smnd(s.newtonVariable) = s.reportNewtonErrors != 0 || s.method.newtonMethod != 0 ? "y" : "n";
}

// The set and subset tables and the element names from an existing BCV file,
// the tables enlarged first when the file has more sets, subsets or map words.
void setTablesFromBcv(MainRunState& s, YqtpsiRecord& yqtpsi, ModelTables& tables, const Yqun1Record& yqun1,
                      Status& errmes)
{
    PassTables& pass = tables.pass;
    Zvinc5Layout& sets = pass.layout.zvinc5;
    Zvinc6Record& subsetMaps = pass.coefficients.zvinc6;
    const int32_t unit = yqun1(unitword::BCVUN);
    int32_t setCount = 0, subsets = 0, words = 0;
    yqntb1(unit, sets.NUMST, sets.NUMSS, setCount, subsets, words, errmes);
    if (failedInProgram(errmes)) return;
    if (setCount > sets.NUMST) zvinc5::allst(tables, "d", setCount, errmes);
    if (!errmes.failed()) incpar(setCount, sets.MMNST, "MMNST", errmes);
    if (failedInProgram(errmes)) return;
    if (subsets > sets.NUMSS) {
        zvinc5::allss(tables, "d", subsets, errmes);
        sets.NUMSS = subsets;
    }
    if (!errmes.failed()) incpar(subsets, sets.MMNSS, "MMNSS", errmes);
    if (failedInProgram(errmes)) return;
    yqtpsi.NSSMP = words;
    if (words > subsetMaps.DSSMP) zvinc6::allssm(subsetMaps, "d", words, errmes);
    if (!errmes.failed()) incpar(words, subsetMaps.DSSMP, "DSSMP", errmes);
    if (failedInProgram(errmes)) return;
    int32_t elements = 0;
    yqrtb1(pass.layout, subsetMaps, unit, setCount, yqtpsi.NSSMP, s.ECHO1 != 0, elements, errmes);
    if (!errmes.failed()) yqszub(pass.layout, "e", sets.NUMST, setCount, errmes);
    if (!errmes.failed() && elements > pass.yqtpei.TPSTEL) zvinc3::allel(pass.layout.zvinc3, "d", elements + 1, errmes);
    if (!errmes.failed()) yqrtb2(pass.layout, unit, s.ECHO1 != 0, errmes);
    failedInProgram(errmes);
}

// Statements echo on the preliminary pass, the post-simulation job, the first step
// of a run that solves equations, and always with "echo all activity".
void settleEcho(MainRunState& s, const RunRecords& run, const Yqpf1Record& yqpf1)
{
    if (run.yqprei.PRELIM != 0 || run.yqpostsim1.inProgress != 0) s.ECHO1 = 1;
    else if (s.run.EQSOLV != 0) s.ECHO1 = (s.KTRY == 1 && s.KSTEPA == 1 && yqpf1.KMSTSL == 1) || s.run.EAA != 0;
    else s.ECHO1 = s.run.EAA;
}

// Zero entries of the LHS matrix are kept on step 1 and on later steps as the options say;
// the preliminary pass leaves the setting as it is.
void settleKeepZeros(MainRunState& s)
{
    if (s.KSTEPA == 1) s.zvkzc = s.options.keepZerosStep1;
    else if (s.KSTEPA >= 2) s.zvkzc = s.options.keepZerosLater;
}

// Exogenous columns go to the shock side while the equations are built, except when the
// LHS comes from an old Equations file, on the first step of a simulation that solves no
// equations, on the step whose equations are written to a new Equations file (the file
// holds every condensed column, as a later run reads it), and under debug option 12.
void settleExogenousColumns(MainRunState& s, const YqdebgRecord& yqdebg, const Yqpf1Record& yqpf1)
{
    const bool firstStep = s.KSTEPA == 1 && yqpf1.KMSTSL == 1 && yqpf1.KSINT == 1;
    const bool writesEquations = firstStep && s.KTRY == 1 && s.files.writeEquations;
    const bool off = (yqpf1.KSINT == 1 && yqpf1.USOEBC != 0) || (firstStep && s.options.SIMNEQ != 0) ||
                     writesEquations || yqdebg(debugopt::kExogenousColumnsKept) != 0;
    s.zvotl3 = off ? 0 : 1;
}

// In a model with complementarities the first step of every run after the first (and of
// the accurate run) needs only the variables that have endogenous or shocked components:
// the closure has been switched. The schedule of later steps is then worked out again.
void complementaritySelection(MainRunState& s, const OptionRecords& options, const Cplog1Record& cplog1,
                              const Zvinc1Description& model, PassTables& pass)
{
    if (s.aux.NUMCP <= 0 || s.KSTEPA != 1 || options.yqpf1.KMSTSL != 1) return;
    if (s.FSTPAS != 0 && !(cplog1.accurate != 0 && options.cplog7.on == 0)) return;
    int32_t k = 0;
    TextArray& smnd = pass.marks.smnd;
    const ClosureColumns& closure = pass.closure;
    for (int32_t v = 1; v <= model.NUMVC; ++v) {
        if (model.vcstat(v)[0] != 'c') {
            smnd(v) = "n";
            continue;
        }
        ++k;
        smnd(v) = closure.endcmp(k) >= 1 || closure.shcomp(k) >= 1 ? "y" : "n";
    }
    s.LSCHED = 0;
}

// Subtotals cannot come from an old Equations file nor go with Newton's method.
bool subtotalsAllowed(const MainRunState& s, const Yqpf1Record& yqpf1, const Zvinc5SimulationRecord& simulation,
                      Status& errmes)
{
    if (simulation.NSUBTO <= 0) return true;
    if (yqpf1.USOEBC != 0) {
        zkto(" \\%\\% Subtotals are worked out from the equations of the run itself,", errmes);
        if (!errmes.failed()) zkto(" not from a reused Equations file: drop the subtotal statements", errmes);
        if (!errmes.failed()) zkto(" or the reuse of the Equations file.", errmes);
        if (!errmes.failed()) fault::fail(program::kName, "E-Subtotals and reusing old Eq file not compatible", errmes, fault::plain);
    }
    else if (s.method.newtonMethod != 0) {
        zkto(" \\%\\% Subtotals are not worked out by Newton's method: drop the subtotal statements", errmes);
        if (!errmes.failed()) zkto(" or choose another method.", errmes);
        if (!errmes.failed()) fault::fail(program::kName, "E-Subtotals and Newton's method not compatible", errmes, fault::plain);
    }
    return !errmes.failed();
}

// The end-point solutions of the subintervals between the two
// extrapolation work files, on the passes that keep them.
void keepEndPoints(MainRunState& s, const OptionRecords& options, const Cplog1Record& cplog1,
                   Zvinc5SimulationRecord& simulation, const Yqun1Record& yqun1, Status& errmes)
{
    const Yqpf1Record& yqpf1 = options.yqpf1;
    const Yqlg1Record& yqlg1 = options.yqlg1;
    s.KEEPEP = (yqpf1.NMSTSL == 1 && yqpf1.KMSTSL == 2) || s.ISEXPT != 0 ? 1 : 0;
    // Subtotals taken from the approximate complementarity run are kept on its passes only.
    if (s.aux.NUMCP > 0 && options.cplog8.on != 0 && s.yqsubt1 >= 1) {
        s.KEEPEP = cplog1.approximate;
        if (s.KEEPEP != 0 && simulation.NSUBTO != s.yqsubt1)
            return fault::fail(program::kName, "E-Expect NSUBTO=NSUBTOAC here", errmes, fault::internal);
    }
    if (s.KEEPEP == 0 || yqlg1(28) == 0) return;
    yqceps(static_cast<int32_t>(simulation.pndsol.size()), simulation.pndsol,
           {yqun1(unitword::ENSUN), yqun1(unitword::PNSUN), yqlg1(29) != 0, yqlg1(28) != 0}, s.NSOLN,
           simulation.NSUBTO, s.automatic0 != 0, false, yqpf1.KSINT, errmes);
    failedInProgram(errmes);
}

// Headers echo with the statements.
bool echoHeaders(const MainRunState& s, Status& errmes)
{
    zkseha(s.ECHO1 != 0 ? TextView("on") : TextView("off"), errmes);
    return !failedInProgram(errmes);
}

// The schedule of the pass, the Statement file at its reads and formulas,
// the places of the closure and the shocks, the count of set statements done, what the
// model's records keep for one pass afresh.
void startReads(MainRunState& s, const RunRecords& run, const OptionRecords& options, const ModelDescription& model,
                PassTables& pass, ModelRecords& modelRecords, Status& errmes)
{
    schedule(s, run, options, model, pass.marks, errmes);
    if (errmes.failed()) return;
    FText<4> buffer;
    posfil(s.AXSUN, "BCBC", buffer, errmes);
    if (failedInProgram(errmes)) return;
    zkcpu(s.CPURD, errmes);
    if (failedInProgram(errmes)) return;
    if (s.run.MODSIM != 0 && s.FSTPAS != 0) {
        bool close1 = false;
        bool shock1 = false;
        yqlss(model.zvinc5, s.aux.NIGMOD, s.LSSKND, s.LSSCNT, close1, errmes);
        if (failedInProgram(errmes)) return;
        yqlssw(model.zvinc5, s.aux.NIGMOD, s.run.DOWR != 0, s.RATEPC != 0, s.LSWKND, s.LSWCNT,
               shock1, errmes);
        if (failedInProgram(errmes)) return;
        s.CLOSE1 = close1 ? 1 : 0;
        s.SHOCK1 = shock1 ? 1 : 0;
    }
    modelRecords.startReads();
    s.DONKND = "1 ";
    s.DONCNT = 0;
    pass.coefficients.yqsmvl.inUse = 0;
    if (run.yqprei.PRELIM == 0) return;
    smvlst0::all_smvlst(pass.coefficients.smvlst0, model.zvinc1.NUMCS, errmes);
    failedInProgram(errmes);
}

}  // namespace

PassEnd setUpPass(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    RunRecords& run = context.run;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    ModelTables& tables = context.tables;
    newtonErrorTerms(s, run.yqprei, yqpf1, context.options.newtrptlog, tables.pass.simulation, tables.pass.marks);
    zkcpu(s.CPURD, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    s.LATSTP = yqpf1.KSINT > 1 || s.KSTEPA > 1 ? 1 : 0;
    s.FSTPAS = s.KSTEPA == 1 && yqpf1.KMSTSL == 1 && yqpf1.KSINT == 1 ? 1 : 0;
    settleKeepZeros(s);
    settleEcho(s, run, yqpf1);
    settleExogenousColumns(s, run.yqdebg, yqpf1);
    if (!subtotalsAllowed(s, yqpf1, tables.pass.simulation, errmes)) return PassEnd::tail;
    complementaritySelection(s, context.options, context.complementarity.cplog1, tables.description.zvinc1,
                             tables.pass);
    zksefo(s.ECHO1 != 0);
    keepEndPoints(s, context.options, context.complementarity.cplog1, tables.pass.simulation, context.runFiles.yqun1,
                  errmes);
    if (errmes.failed()) return PassEnd::tail;
    if (s.ISEXPT != 0) {
        zkto("\\n ---> Beginning the extrapolation.", errmes);
        failedInProgram(errmes);
        return PassEnd::solve;
    }
    if (yqpf1.NMSTSL == 1 && yqpf1.KMSTSL == 2) return PassEnd::solve;
    s.FSTSTS = s.KSTEPA == 1 && yqpf1.KMSTSL == 1 ? 1 : 0;
    s.io.files.RDFSNO = readVersion(s, run, yqpf1);
    if (run.yqpostsim1.POSTSIMPASS1 != 0) updatedInputNames(tables.description.zvinc5, tables.pass.files, yqpf1.NSUBIN);
    writeVersion(s, run.yqpostsim1, yqpf1);
    if (!echoHeaders(s, errmes)) return PassEnd::tail;
    if (s.KSTEPA == 1 && yqpf1.KMSTSL > 1) {
        s.DOCOEF = 0;
        return PassEnd::solve;
    }
    const bool prelim = run.yqprei.PRELIM != 0;
    if (((yqpf1.KSINT == 1 && s.KSTEPA == 1) || prelim) && yqpf1.USOEBC != 0) {
        s.DOCOEF = 0;
        if (run.yqprei.third == 0) {
            setTablesFromBcv(s, run.yqtpsi, tables, context.runFiles.yqun1, errmes);
            if (errmes.failed()) return PassEnd::tail;
        }
        return prelim ? PassEnd::afterPreliminary : PassEnd::closure;
    }
    s.DOCOEF = 1;
    if (!echoHeaders(s, errmes)) return PassEnd::tail;
    s.FSTPAS = s.KSTEPA == 1 && yqpf1.KMSTSL == 1 && yqpf1.KSINT == 1 ? 1 : 0;
    if (!sameText(s.method.method, "path") && yqpf1.KMSTSL == 1 && s.REDOLHS != 0 && s.KSTEPA == 1) {
        s.DOCOEF = 0;
        return PassEnd::solve;
    }
    startReads(s, run, context.options, tables.description, tables.pass, *context.modelRecords, errmes);
    return PassEnd::tail;
}
