// The Command file and the run set-up of the main program (readCommandFile,
// settleRunSetup): the counting and the storing reading of the Command file into the
// context's Stored Command file, the debug options into the run's debug switches, the counts
// of extra statements, the opening of the Auxiliary files, the option statements, the
// program options that act after them, the solution settings and the end of the temporary
// log. Writes the main state, open flags 1 and 2 of `yqlg1` and the records its callees set.
#include "foundation/fault.h"
#include "phases/setup.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <optional>
#include <string>

#include "phases/runfilesetup.h"

#include "closure/closure.h"
#include "command/cmdaccess.h"
#include "command/cmdreader.h"
#include "command/planrunfiles.h"
#include "command/runfiles.h"
#include "command/tablestatements.h"
#include "command/templates.h"
#include "command/zkpbop.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "runfiles/cmdline.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"
#include "fileio/unitio.h"
#include "foundation/utilities.h"
#include "results/results.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// A Command file without a statement is said to be one: else the run would stop at the
// first statement it needs, as though that one alone were missing.
void refuseEmptyCommandFile(const std::string& name, Status& errmes)
{
    zkto1("\\n \\%\\% The Command file '%t' holds no statement:", TextView(name), 0, errmes);
    if (!errmes.failed()) zkto(" it is empty, or holds only comments and blank lines.", errmes);
    if (!failedInProgram(errmes)) fault::fail(program::kName, "E-No statement in the Command file", errmes, fault::plain);
}

// The Command file is read twice: once to size the store, once to fill it.
void storeCommandFile(int32_t unit, YqdebgRecord& yqdebg, ZkcmRecord& zkcm, Status& errmes)
{
    const std::string name = unitio::connectedName(unit);
    yqrcmf(unit, zkcm, true, program::kDebugSwitches, yqdebg.view(), errmes);
    if (failedInProgram(errmes)) return;
    const int32_t statements = zkcm.ncmst;
    const int32_t characters = zkcm.cmst(1);
    zkalcm("d", statements, characters, zkcm, errmes);
    if (!errmes.failed()) yqrcmf(unit, zkcm, false, program::kDebugSwitches, yqdebg.view(), errmes);
    if (!errmes.failed()) cmdbop(zkcm, program::kDebugSwitches, yqdebg.view(), errmes);
    if (failedInProgram(errmes)) return;
    if (zkcm.ncmst == 0) return refuseEmptyCommandFile(name, errmes);
    // The verbal description is read after the data: a second one is refused now, as every
    // statement given twice is.
    refuseSecondStatement(statementNamed("verbal description"), zkcm, errmes);
    if (!errmes.failed()) refuseTypographicQuotes(zkcm, errmes);
    failedInProgram(errmes);
}


// The closure and shock statements of the Command file, in a model whose equations are solved.
void classifyStatements(MainRunState& state, ZkcmRecord& zkcm, Status& errmes)
{
    state.CLOSST = 0;
    state.SHCKST = 0;
    if (state.options.cmfInUse == 0 || state.aux.EQSOLV() == 0) return;
    int32_t levels = 0;
    yqclos(state.CLOSST, state.SHCKST, levels, zkcm, errmes);
    state.RATEPC = levels;
    failedInProgram(errmes);
}

// The framed notice naming the model's Information file and what this run can do.
void announceRun(MainRunState& state, Status& errmes)
{
    const AuxStatementHeader& h = state.aux;
    const RunSwitches& w = state.run;
    const TextView frame = "++++++++++++++++++++++++++++++++++++++++++++++++++";
    zkto(frame, errmes);
    if (!errmes.failed()) zkto("\\n This program was written by the VORTANE program FRIND ", errmes);
    if (!errmes.failed())
        zkto1("\\n as described in the Information file\\n '%t'", h.informationFile.trimmed(), 0, errmes);
    if (!errmes.failed()) zkto("\\n This run of the FRIND-generated program", errmes);
    if (failedInProgram(errmes)) return;
    const int32_t blocks = w.EQSOLV != 0 ? h.eqsForEquationsFile : 0;
    const int32_t stop = state.CLOSST == 0 && state.options.SVIREQ == 0 ? 1 : 0;
    tbcdpd(0, blocks, h.eqsForEquationsFile, h.eqsBeforeCondensation, w.DODS != 0 ? w.displays : 0,
           w.DOWR != 0 ? w.writes : 0, w.DOAS != 0 ? w.assertions : 0, h.NUMTR, w.EQSOLV, stop, w.MODSIM, errmes);
    if (failedInProgram(errmes)) return;
    zkto(frame, errmes);
    failedInProgram(errmes);
}

// Whether the post-simulation job runs, and which of its passes are wanted.
void settlePostsimSwitches(MainRunState& state, Psimmod1Record& psimmod1, const Zvinc5Description& statements,
                           Status& errmes)
{
    psimmod1.reset();
    psimmod1(1) = anyPostsimGroup(statements) ? 1 : 0;
    if (psimmod1(1) != 0 && (state.aux.EQSOLV() == 0 || state.run.EQSOLV == 0)) {
        const bool noEquations = state.aux.EQSOLV() == 0;
        zktog("t", 0, "\\n %s", noEquations ? TextView("\\n    There are no EQUATIONs or UPDATEs so the postsim")
                                            : TextView("\\n    Are not doing a simulation so the postsim"),
              "\\n     statements will be ignored.", "%%WARNING.", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (failedInProgram(errmes)) return;
        int32_t one = 1;
        zkwrn("in", one);
        errmes = noEquations ? TextView("W-Postsim actions will be ignored (no Eq etc)")
                             : TextView("W-Postsim actions will be ignored (not doing sim)");
        psimmod1(1) = 0;
    }
    psimmod1(2) = psimmod1(1);
    if (state.options.NPSOPT != 0) psimmod1(2) = 0;
    if (psimmod1(2) != 0) psimmod1(3) = psimmod1(4) = psimmod1(5) = 1;
    if (state.files.writeUdc) psimmod1(3) = 1;
}

// What the complementarity runs switch and the accurate run restores: the user's method
// and solutions (kept for the accurate run in `kept`), automatic accuracy and the
// end-point work files' open flags.
void keepUserSettings(MainRunState& state, const MethodRecords& method, const OptionRecords& options,
                      ComplementarityState& complementarity, ApproximateRunKept& kept)
{
    kept.method = state.method.method;
    kept.NMSTSL = options.yqpf1.NMSTSL;
    complementarity.cplog4.on = method.yqrcw1.automatic;
    state.PNOPEN0 = options.yqlg1(28);
    state.ENOPEN0 = options.yqlg1(29);
}

// The BCV file of an earlier run holds what the model's own statements computed: extra
// statements that add statement groups cannot run with it, so a run that reuses its
// Equations file is refused before any output is made.
void refuseExtraStatementsWithReusedBcv(const MainRunState& state, const Zvinc5Description& statements,
                                        const ZkcmRecord& zkcm, Status& errmes)
{
    if (state.options.cmfInUse == 0 || statements.NUMIG <= state.aux.NIGMOD) return;
    const int32_t use = firstStatement(TextView(keywordNamed("use equations file").keyword), zkcm, errmes);
    if (failedInProgram(errmes) || use == 0) return;
    refuseStatementPair(program::kName,
                        "Cannot reuse a BCV file with extra statements (xwrite, xdisplay, ...).",
                        "Remove \"use equations file\" (and \"use BCV file\"), or the extra statements.",
                        "E-BCV and extra statements not compatible", errmes);
}

// A log named on the command line and by a "log file" or "log only" statement: the run is
// refused before either log is made (a log named alike by both is the plan's clash), with
// the statement and the fix.
void refuseLogNamedTwice(const ZkcmRecord& zkcm, Status& errmes)
{
    if (!logOnCommandLine()) return;
    for (const KeywordRow* row : {&keywordNamed("log file"), &keywordNamed("log only")}) {
        const std::string lead(row->keyword);
        const int32_t statement = firstStatement(TextView(lead), zkcm, errmes);
        if (failedInProgram(errmes)) return;
        if (statement == 0) continue;
        zkto2("\\n \\%\\% The command line names a log file (\"-log\", \"-lon\" or \"-los\"),",
              "\\n   and so does statement number %i (\"%t = ...\").", lead, " ", statement, 0, errmes);
        if (!errmes.failed())
            zkto("   [Give one of them: drop the log from the command line, or the statement.]", errmes);
        if (failedInProgram(errmes)) return;
        return fault::fail(program::kName, "E-Log command invalid", errmes, fault::plain);
    }
}

// Whether some variable takes its levels values from a coefficient.
bool anyLevelsVariable(const Zvinc1Description& model)
{
    for (int32_t v = 1; v <= model.NUMVC; ++v) {
        if (model.vclev(v) > 0) return true;
    }
    return false;
}

// Levels results only for a simulation (they are worked out at its end; without one the
// variable tables may not even have been read) of a model that has levels variables, not
// from the files of an earlier run; the Newton variable of Newton's method. The
// complementarity runs are steps of a simulation too: a run without one (equations not
// solved, or "simulation = no") has none, and no levels values for them to start from.
void settleLevelsAndNewton(MainRunState& state, const Yqpf1Record& yqpf1, NewtrptlogRecord& newtrptlog,
                           Psimmod1Record& psimmod1, const Zvinc1Description& model, Status& errmes)
{
    RunOptions& opt = state.options;
    const bool wanted = opt.dolevl != 0;
    bool levels = wanted && state.run.MODSIM != 0 && anyLevelsVariable(model);
    if (levels && yqpf1.USOEBC != 0) {
        zkto1("\\n Levels results will not be available since are\\n%s.", " starting from existing Equations and BCV files",
              0, errmes);
        if (failedInProgram(errmes)) return;
        levels = false;
    }
    state.levelsResults = levels ? 1 : 0;
    if (state.run.MODSIM == 0) state.CPLACT = 0;
    if (state.run.MODSIM != 0) {
        bool found = false;
        int32_t position = 0;
        gicfd("$del_Newton", model.NUMVC, model.vcnam, 1, model.NUMVC, found, position, errmes);
        if (failedInProgram(errmes)) return;
        state.newtonVariable = found ? position : 0;
        if (!found && opt.NEWTMT != 0) {
            zkto1("\\n \\%\\% The Newton variable \"$del_Newton\" is not %s.", "in the model", 0, errmes);
            if (!errmes.failed())
                zkto1("\\n   Did you use option NWT when you ran FRIND?\\n%s", "   [See section 7.5 of ZKD-3 for more details.]",
                      0, errmes);
            if (failedInProgram(errmes)) return;
            return fault::fail(program::kName, "E-Newton variable not found", errmes, fault::plain);
        }
        if (!found) {
            for (int i = 1; i <= 4; ++i) newtrptlog(i) = 0;
        }
    }
    if (newtrptlog(3) != 0) psimmod1(3) = 1;
}

// Every variable's needed coefficients are calculated in a simulation; no READ has its
// text order or long name yet.
void markNeededVariablesAndReads(const MainRunState& state, const Zvinc1Description& model, PassMarks& marks)
{
    if (state.run.MODSIM != 0) {
        for (int32_t v = 1; v <= model.NUMVC; ++v) marks.smnd(v) = "y";
    }
    for (int32_t r = 1; r <= model.NUMRD; ++r) {
        marks.rdtxor(r) = " ";
        marks.rdlnm(r) = " ";
    }
}

// The solutions of a subinterval, the subinterval options that need only one, the
// closure and shocks still to come, and the first subinterval under automatic accuracy.
void settleSolutions(MainRunState& state, const MethodRecords& method, const Yqpf1Record& yqpf1, Status& errmes)
{
    RunOptions& opt = state.options;
    const bool simulates = state.run.MODSIM != 0 && state.run.EQSOLV != 0;
    state.NSOLT = simulates ? yqpf1.NMSTSL + 1 : 1;
    state.XSOLN = simulates && state.method.extrapolate != 0 ? 1 : 0;
    if (yqpf1.NSUBIN > 1 && (opt.SSL != 'n' || opt.SUP != 'n')) {
        zkto2("\\n \\%\\% Options SSL and SUP (see section 7.7.1 of ZKD-3) %t",
              "   allowed when you have more than one subinterval.\\n", "are not", " ", 0, 0, errmes);
        if (failedInProgram(errmes)) return;
        return fault::fail(program::kName, "E-SSL/SUP incompatible with more than one subinterval", errmes, fault::plain);
    }
    if (yqpf1.NMSTSL == 1) {
        opt.SSL = 'n';
        opt.SUP = 'n';
    }
    state.SZENDN = 0;
    state.SHDONE = 0;
    state.LSSKND = state.DONKND = state.LSWKND = "1 ";
    state.LSSCNT = state.DONCNT = state.LSWCNT = 0;
    if (method.yqrcw1.automatic == 0) return;
    state.FRLEN = 1.0 / yqpf1.NSUBIN;
    state.FRBEG = 0.0;
    state.FREND = state.FRLEN;
}

// The logical files the model writes (lower case): those it declares new.
std::set<std::string> writtenLogicalFiles(const Zvinc5Description& files)
{
    std::set<std::string> written;
    for (int32_t i = 1; i <= files.NUMFL; ++i) {
        if (!sameText(files.fltyp(i), "new")) continue;
        std::string name = files.fllnam(i).trimmedStr();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        written.insert(name);
    }
    return written;
}

// Debug option 101 asks for a transparent file of the LHS that the solver has no way to
// open: it is refused before anything is read or written.
void refuseUnavailableDebugOptions(const YqdebgRecord& yqdebg, Status& errmes)
{
    if (yqdebg(debugopt::kTransparentLhsFile) == 0) return;
    zkto1("\\n \\%\\% Debug option %i is not available in this program.", " ", 101, errmes);
    if (!errmes.failed()) zkto("   [Remove it from \"debug options = ... ;\" or \"-deb=\".]", errmes);
    if (!failedInProgram(errmes)) fault::fail(program::kName, "E-Debug option not available", errmes, fault::plain);
}

// An LU file holds the decomposition of a simulation's own LHS: a run that does no
// simulation, decomposes the transpose or reuses an LU file cannot save one and is refused
// before any output is made.
void refuseLuFileThatCannotBeSaved(const RunSwitches& w, const RunOptions& opt, const ZkcmRecord& zkcm,
                                   Status& errmes)
{
    if (opt.cmfInUse == 0) return;
    const int32_t save = firstStatement(TextView(keywordNamed("save LU file").keyword), zkcm, errmes);
    if (failedInProgram(errmes) || save == 0) return;
    const int32_t use = firstStatement(TextView(keywordNamed("use lu file").keyword), zkcm, errmes);
    if (failedInProgram(errmes)) return;
    struct Clash {
        bool holds;
        std::string why, advice;
        TextView status;
    };
    const Clash clashes[] = {
        {w.MODSIM == 0, "not doing a simulation.", "\"simulation = no ;\" and \"-nosim\"",
         "E-Cannot save LU file when no sim"},
        {opt.LUTRAN != 0, "LU decomposing the transpose of the LHS Matrix.",
         "\"LU decompose transpose = yes ;\" and \"-tr\"", "E-Cannot save LU file when LU decompose transpose"},
        {use != 0, "using one.", "\"use LU file\"", "E-Cannot save LU file if using one"},
    };
    for (const Clash& c : clashes) {
        if (!c.holds) continue;
        return refuseStatementPair(program::kName, TextView("Cannot save an LU file when " + c.why),
                                   TextView("Remove \"save LU file\", or " + c.advice + "."), c.status, errmes);
    }
}

}  // namespace

void readCommandFile(RunContext& context, Status& errmes)
{
    MainRunState& state = context.main;
    RunOptions& opt = state.options;
    ZkcmRecord& zkcm = context.command.zkcm;
    zkalcm("p", 1, 1, zkcm, errmes);
    if (failedInProgram(errmes)) return;
    if (opt.cmfInUse != 0) {
        storeCommandFile(opt.cmfUnit, context.run.yqdebg, zkcm, errmes);
        if (errmes.failed()) return;
    }
    refuseUnavailableDebugOptions(context.run.yqdebg, errmes);
    if (errmes.failed()) return;
    // The model tables are sized with room for what the extra statements add.
    yqcexs(opt.cmfInUse != 0, zkcm, state.extra, context.run.yqdebg(debugopt::kSubtotalCount), errmes);
    if (failedInProgram(errmes)) return;
    setPreliminaryPassRecords(context.run, context.tables.pass.yqtpei);
    // The Auxiliary files: units and open flags 1 and 2 of the run's files.
    FText<512> statementBase;
    bool stated = false;
    if (opt.cmfInUse != 0) auxiliaryBaseName(zkcm, statementBase, stated, errmes);
    if (failedInProgram(errmes)) return;
    yqoaxf(program::kKind, state.axsName, state.axtName, state.AXSUN, state.AXTUN, context.options.yqlg1(1),
           context.options.yqlg1(2), opt.auxNamed != 0,
           stated ? std::optional<TextView>(statementBase.view()) : std::nullopt, context.tables.description.yqaxnm,
           errmes);
    if (failedInProgram(errmes)) return;
    if (opt.cmfInUse != 0) {
        holdNewFilesToPlan(context.runFiles.plan);
        planRunFiles(zkcm, context.runFiles.plan, errmes);
        if (failedInProgram(errmes)) return;
        claimRunOutputs(context.runFiles.plan, errmes);
        if (failedInProgram(errmes)) return;
    }
    // The files the options opened before the Command file was read take their names once the
    // plan has weighed them; a run with no Command file has no plan, and the options end here.
    placeEarlyOutputs(errmes);
    if (failedInProgram(errmes)) return;
    if (opt.cmfInUse != 0) {
        refuseLogNamedTwice(zkcm, errmes);
        if (errmes.failed()) return;
        openCommandLineLog(state.banner, errmes);
        if (failedInProgram(errmes)) return;
        yqopcf(program::kKind, opt, context.options, context.sparse.sp48Run, zkcm, state.banner, errmes);
        if (failedInProgram(errmes)) return;
    }
    applyProgramSwitches(state.programOptions, opt, context.options.yqmemwf, errmes);
    if (failedInProgram(errmes)) return;
    if (opt.LUTRAN != 0 && opt.USE48 == 0) {
        zkto2("\\n \\%\\% Sorry. You cannot LU decompose the tranpose %t", "\\n   when using the SP28 routines.",
              "of the LHS Matrix", " ", 0, 0, errmes);
        if (failedInProgram(errmes)) return;
        return fault::fail(program::kName, "E-Cannot LU decomp tranpose if using SP28", errmes, fault::plain);
    }
    // The figures of agreement asked for cannot exceed what the machine's reals hold.
    int32_t figures = 0;
    zkbnf1("machf", figures, errmes);
    if (failedInProgram(errmes)) return;
    opt.RQF = std::clamp(opt.RQF, 0, figures);
    zksrnd(0, opt.randomize != 0, errmes);
    if (failedInProgram(errmes)) return;
    zkcpu(state.CPUBEG, errmes);
    failedInProgram(errmes);
}

void settleRunSetup(RunContext& context, Status& errmes)
{
    MainRunState& state = context.main;
    RunOptions& opt = state.options;
    if (opt.cmfInUse != 0) {
        claimModelOutputs(context.runFiles.plan, writtenLogicalFiles(context.tables.description.zvinc5), errmes);
        if (failedInProgram(errmes)) return;
    }
    applyNoPostsimOption(state.programOptions, opt, errmes);
    if (failedInProgram(errmes)) return;
    startNamingRunFiles(state, context.options, context.runFiles, context.modelFiles.cndwk, errmes);
    if (errmes.failed()) return;
    settleSolutionMethod(state.method, context.method, context.options, state.programOptions.method,
                         opt.NOSIM == 0 ? 1 : 0, context.command.zkcm, errmes);
    if (failedInProgram(errmes)) return;
    // Debug option 43's equal shares of a percentage-change shock compound only pass on pass.
    if (context.run.yqdebg(debugopt::kEqualShockShares) != 0 &&
        (sameText(state.method.method, "gragg") || sameText(state.method.method, "midpt"))) {
        zkto("\\n Ignoring debug option 43 (equal shock shares) with this method.\\n", errmes);
        if (failedInProgram(errmes)) return;
    }
    // The extrapolation of the results and of the data works with the run's own method
    // and required figures.
    context.simulation.yqexst.method = state.method.method;
    context.simulation.yqexst.RQF = opt.RQF;
    if (context.method.yqrcw1.automatic != 0) {
        // This program offers none of the low-memory options LMC, ECS, SCS and UCS.
        yqcaa(state.method.newtonMethod, 0, 0, 0, 0, opt.NUD == 0 ? 1 : 0, opt.SUP, opt.SSL, errmes);
        if (failedInProgram(errmes)) return;
    }
    settleRunSwitches(state, context.tables.description.zvinc5, errmes);
    if (errmes.failed()) return;
    refuseLuFileThatCannotBeSaved(state.run, opt, context.command.zkcm, errmes);
    if (errmes.failed()) return;
    refuseExtraStatementsWithReusedBcv(state, context.tables.description.zvinc5, context.command.zkcm, errmes);
    if (errmes.failed()) return;
    if (opt.cmfInUse != 0) refuseUnsuitableClosureFile(context.tables.description, context.command.zkcm, errmes);
    if (failedInProgram(errmes)) return;
    classifyStatements(state, context.command.zkcm, errmes);
    if (errmes.failed()) return;
    countSubtotals(context, errmes);
    if (errmes.failed()) return;
    announceRun(state, errmes);
    if (errmes.failed()) return;
    nameRunFiles(context, errmes);
    if (errmes.failed()) return;
    settlePostsimSwitches(state, context.run.psimmod1, context.tables.description.zvinc5, errmes);
    if (errmes.failed()) return;
    keepUserSettings(state, context.method, context.options, context.complementarity, context.results.approximateKept);
    if (state.run.EQSOLV != 0) {
        zkwiacs("i", 0, 0, context.simulation.zkaccsum, errmes);
        if (failedInProgram(errmes)) return;
    }
    const ModelDescription& model = context.tables.description;
    settleLevelsAndNewton(state, context.options.yqpf1, context.options.newtrptlog, context.run.psimmod1, model.zvinc1,
                          errmes);
    if (errmes.failed()) return;
    nameDataFiles(context, errmes);
    if (errmes.failed()) return;
    YqstmnzRecord& startLengths = context.tables.pass.lhs.yqstmnz;
    yqsnz(program::kKind, opt.USE48 != 0, context.options.yq48or, context.options.yqmemwf, startLengths.MMNZ,
          startLengths.MMNZ1, startLengths.MMNZ2, context.command.zkcm, errmes);
    if (failedInProgram(errmes)) return;
    yqirwa(context.method.yqrcw1, context.options.yqbas1, errmes);
    if (failedInProgram(errmes)) return;
    markNeededVariablesAndReads(state, model.zvinc1, context.tables.pass.marks);
    zkseha("off", errmes);
    if (failedInProgram(errmes)) return;
    zktlg(opt.LOGOK, zkbopState.keepTempLog, errmes);
    if (failedInProgram(errmes)) return;
    state.LOGDON = 1;
    zkseha("on", errmes);
    if (failedInProgram(errmes)) return;
    // The user's automatic-accuracy setting, kept for the end of each subinterval and of
    // the simulation.
    context.complementarity.cplog4.on = context.method.yqrcw1.automatic;
    settleSolutions(state, context.method, context.options.yqpf1, errmes);
}
