// Reads, sets and formulas of a pass (runReadsAndFormulas): the model's drivers of formula
// group 1, the first place of the closure and the shocks, formula group 2, then the extra
// actions of the Command file one by one, each followed by the second place; and the
// checks that end the reads of the first step. The closure runs once per run, on the
// first step, as soon as the last SET or SUBSET statement it waits for has been carried
// out; the shocks as soon as the last set, subset or qualifying write they wait for has,
// and after formula group 2 when a shock needs levels values. Writes SZENDN, SHDONE,
// DONKND and DONCNT of the main state.
#include "phases/passes.h"

#include <string>
#include <vector>

#include "closure/closure.h"
#include "command/cmdreader.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "tables/optionrecords.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "phases/mainstatus.h"
#include "model/stores/stores.h"
#include "simulation/simulation.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

bool runDrivers(RunContext& context, const std::vector<ModelDriver>& drivers, Status& errmes)
{
    for (const ModelDriver& driver : drivers) {
        ModelPass pass = modelPass(context.tables, context.main, context.run, *context.modelRecords, context.options,
                                   context.complementarity, context.method, context.runFiles);
        driver(pass, errmes);
        if (failedInProgram(errmes)) return false;
    }
    return true;
}

bool closureWanted(const MainRunState& s)
{
    return (s.run.MODSIM != 0 || s.CLOSST != 0 || s.options.SVIREQ != 0) && s.FSTPAS != 0 && s.SZENDN == 0;
}

}  // namespace

void writeInformationFile(const ModelDescription& model, const PassTables& pass, TextView action, TextView fileName,
                          Status& errmes)
{
    int32_t unit = 0;
    yqwcli(model, pass.layout, pass.closure, action, fileName, unit, errmes);
    if (errmes.failed()) return;
    // Both files end with the same list, written in its "svi" form.
    vncsvi(model, pass.layout, "svi", unit, errmes);
    Status closing;
    // Written to its end: complete once its close succeeds.
    if (errmes.failed()) clseq(unit, "delete", closing);
    else keepComplete(unit, clseq, errmes);
    FText<6> description("CLIUN");
    zkuni2("end", unit, description, closing);
}

namespace {

// The closure code: the condensed system measured and listed (and written to the SVI file
// when one is asked for), then, on the first attempt of a run that solves equations, uses
// an old BCV file or has closure statements, the closure settled and written to the Closure
// Information file when one is asked for. Returns `reports` when the run ends after the closure
// (the closure code sets SHDONE of `yqpf1`).
PassEnd settleClosure(MainRunState& s, Yqpf1Record& yqpf1, const ModelDescription& model, PassTables& pass,
                      ClosureRecord& clstat, ZkcmRecord& zkcm, Status& errmes)
{
    s.SZENDN = 1;
    int32_t columns = 0;
    int32_t rows = 0;
    yqpreq(model.zvinc1, pass.layout, pass.simulation.MMNCOL, pass.simulation.MMNROW, columns, rows, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    // The per-column arrays that wait on the shared-memory work file during a pass (the
    // complementarity marks among them) are kept and read back at this length.
    pass.simulation.TOTCOL = columns;
    yqcvc("c", model.zvinc1, pass.layout.zvinc1, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    if (s.options.SVIREQ != 0) {
        writeInformationFile(model, pass, "svi", s.options.sviName, errmes);
        if (failedInProgram(errmes)) return PassEnd::tail;
    }
    const bool existingBcv = yqpf1.USOEBC != 0;
    if (s.KTRY != 1 || !(s.run.EQSOLV != 0 || existingBcv || s.CLOSST != 0)) return PassEnd::tail;
    ClosureRun run;
    run.modelName = s.modelName;
    run.version = s.aux.version;
    run.identifier = s.aux.creationText;
    run.programName = s.banner;
    run.required = rows;
    run.simulation = s.run.MODSIM != 0;
    run.existingBcv = existingBcv;
    run.transpose = s.options.LUTRAN != 0;
    yqen(model, pass, program::kKind, run, yqpf1, clstat, zkcm, errmes);
    if (failedInProgram(errmes)) return PassEnd::tail;
    if (s.options.SIMNEQ == 0 && yqpf1.SHDONE != 0) return PassEnd::reports;
    if (s.options.CLOSST != 0) {
        writeInformationFile(model, pass, "cli", s.options.closureInfoName, errmes);
        if (failedInProgram(errmes)) return PassEnd::tail;
    }
    if (s.run.EQSOLV == 0 && existingBcv) return PassEnd::reports;
    return PassEnd::tail;
}

// The first place: right after formula group 1, when no SET or SUBSET group follows.
PassEnd closureFirstPlace(MainRunState& s, Yqpf1Record& yqpf1, const ModelDescription& model, PassTables& pass,
                          ClosureRecord& clstat, ZkcmRecord& zkcm, Status& errmes)
{
    if (!closureWanted(s) || s.CLOSE1 == 0) return PassEnd::tail;
    return settleClosure(s, yqpf1, model, pass, clstat, zkcm, errmes);
}

// The second place: after formula group 2 and after each extra action, once the set
// statements it waits for are done (or the preliminary pass has measured them).
PassEnd closureSecondPlace(MainRunState& s, const YqpreiRecord& yqprei, Yqpf1Record& yqpf1,
                           const ModelDescription& model, PassTables& pass, ClosureRecord& clstat, ZkcmRecord& zkcm,
                           Status& errmes)
{
    if (!closureWanted(s)) return PassEnd::tail;
    const bool setsDone = (s.DONKND == s.LSSKND && s.DONCNT == s.LSSCNT) || yqprei.third != 0;
    if (!setsDone) return PassEnd::tail;
    return settleClosure(s, yqpf1, model, pass, clstat, zkcm, errmes);
}

// The shocks are taken when the Command file gives some, to be checked, or when the run
// simulates and so solves the equations. A run that forms the equations without a
// simulation (a CVL file, an Equations file) has no shocks to take.
bool shocksWanted(const MainRunState& s, const Yqpf1Record& yqpf1)
{
    return s.KTRY == 1 && (s.SHCKST != 0 || s.run.MODSIM != 0) && s.FSTPAS != 0 && s.SHDONE == 0 &&
           yqpf1.SHDONE == 0;
}

// The shock code: the shocks read and checked and written to the shock work file (the data
// file the reads left open is closed by it), then the subtotals chosen.
void takeShocks(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    const OptionRecords& options = context.options;
    PassTables& pass = context.tables.pass;
    s.SHDONE = 1;
    ShockStage stage;
    stage.simulates = s.run.MODSIM != 0;
    stage.newton = s.method.newtonMethod != 0;
    stage.NSUBIN = options.yqpf1.NSUBIN;
    // The user's automatic accuracy, which the approximate complementarity run suspends: a
    // subinterval it redoes starts again from the closure marks kept here.
    stage.automaticAccuracy = context.method.yqrcw1.automatic != 0 || context.complementarity.cplog4.on != 0;
    stage.solutions = options.yqpf1.NMSTSL;
    stage.passes = s.NPASSD;
    stage.workUnit = context.runFiles.yqun1(unitword::SWKUN);
    stage.MMRLR = options.yqpf1.MMRLR;
    stage.input.complementarities = s.aux.NUMCP > 0;
    stage.input.noExogenousAllowed = options.sh0x.on != 0;
    stage.input.reusedBcv = options.yqpf1.USOEBC != 0;
    stage.input.debug = context.run.yqdebg.view();
    stage.input.coefficientFill = options.yqincf;
    const Zvinc1Description& items = context.tables.description.zvinc1;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    Zvinc4Record& memory = pass.coefficients.zvinc4;
    stage.input.levelsCopy = [&items, &sets, &memory](int32_t csno, Status& e) {
        vask_c3::ssctri(items, sets, sets.MMNST, sets.ssz, csno, memory.DRCMEM, memory.rcmem, memory.DICMEM,
                        memory.icmem, e);
    };
    zkunit("new", stage.input.fileUnit, errmes);
    if (failedInProgram(errmes)) return;
    DataFileState& files = s.io.files;
    OpenDataFile open;
    open.file = files.LFNORD;
    open.form = files.LFNORD >= 1 ? context.tables.description.zvinc5.flfm(files.LFNORD)[0] : 'h';
    open.unit = files.RDUN;
    open.version = files.RDFSNO;
    yqshk(context.tables.description, context.tables.pass, stage, open, context.closure, context.command.zkcm,
          errmes);
    files.LFNORD = open.file;
    Status own;
    zkunit("end", stage.input.fileUnit, own);
    if (failedInProgram(errmes) || pass.simulation.NSUBTO <= 0) return;
    // An approximate complementarity run has subtotals only when it supplies them.
    if (context.complementarity.cplog1.approximate != 0 && options.cplog7.on == 0 && options.cplog8.on == 0)
        return fault::fail(program::kName, "E-Expect NSUBTO=0 here", errmes, fault::internal);
    chooseSubtotals(context, s.cpch2, false, errmes);
}

// The subset-map pool gets room for a subset mapped on this pass before its action runs.
void reserveSubsetMap(int32_t unit, RunRecords& records, const YqincfRecord& fill, const Zvinc5Description& model,
                      PassTables& pass, Status& errmes)
{
    int32_t SSNO = 0;
    int32_t LITSN = 0;
    FText<1> first, second;
    yqrssi(unit, 1, SSNO, first, LITSN, second, errmes);
    if (errmes.failed()) return;
    Zvinc5Layout& sets = pass.layout.zvinc5;
    Vec<int32_t>& ssmpst = sets.ssmpst;
    if (SSNO < 1 || SSNO > sets.NUMSS || LITSN < 1 || LITSN > sets.NUMST) return;  // the action refuses the record
    const bool mapped = second[0] == 'C' || first[0] == 'n';
    const char postsim = model.sspostsim(SSNO)[0];
    const bool due = (records.yqprei.PRELIM != 0 && postsim == 'n') ||
                     (records.yqpostsim1.POSTSIMPASS2 != 0 && postsim == 'y');
    if (!mapped || !due || ssmpst(SSNO) > 0) return;
    const int32_t size = sets.ssz(LITSN);
    int32_t& NSSMP = records.yqtpsi.NSSMP;
    ssmpst(SSNO) = NSSMP + 1;
    NSSMP += size;
    yqincp(pass, NSSMP + std::max(size, 1) - size, pass.coefficients.zvinc6.DSSMP, "DSSMP", fill, errmes);
}

// One extra action; false when the actions are exhausted or the run fails.
bool extraAction(MainRunState& s, RunRecords& records, const OptionRecords& options, const Cplog1Record& cplog1,
                 ModelTables& tables, Status& errmes)
{
    const int32_t unit = s.extraRun.EXSUN;
    s.DONCNT = -4;
    s.DONKND = "??";
    FText<2> ACTP;
    if (!readExtraAction(unit, ACTP, errmes)) return false;
    if (ACTP == "dn") return false;
    const bool known = ACTP == "ss" || ACTP == "tr" || ACTP == "3t" || ACTP == "st";
    if (!known) {
        return fault::refused(program::kName, "E-Unexpected ACTP on extra (EXS) file", errmes, fault::internal);
    }
    if (ACTP == "ss" && (records.yqprei.PRELIM != 0 || records.yqpostsim1.POSTSIMPASS2 != 0)) {
        reserveSubsetMap(unit, records, options.yqincf, tables.description.zvinc5, tables.pass, errmes);
        if (failedInProgram(errmes)) return false;
    }
    ExtraActionPass pass{.records = records};
    pass.FSTPAS = s.FSTPAS != 0;
    pass.redoneAttempt = s.KTRY > 1;
    pass.SERTAB = s.options.SERTAB != 0;
    pass.DOWR = s.run.DOWR != 0;
    pass.DOUD = s.run.DOUD != 0;
    pass.ECHO1 = s.ECHO1 != 0;
    pass.approximateRunBeforeAccurate = cplog1.approximate != 0 && options.cplog7.on == 0;
    DataFileState files = s.io.files;
    FText<2> done;
    int32_t count = 0;
    yqdeac(tables.description, tables.pass, unit, ACTP, false, files, pass, s.io, done, count, errmes);
    s.io.files = files;
    if (failedInProgram(errmes)) return false;
    s.DONKND = done;
    s.DONCNT = done == "??" ? -4 : count;
    return true;
}

// What the READ executor is given on this pass (the open data files stay as they are).
void passExecutorArguments(MainRunState& s, const RunRecords& records, const OptionRecords& options,
                           const Cplog1Record& cplog1, const Yqun1Record& yqun1)
{
    const Yqpostsim1Record& yqpostsim1 = records.yqpostsim1;
    YqscrsArguments& io = s.io;
    io.LFIRST = s.FSTSTS != 0;
    io.LLAST = s.KSTEPA == s.NPASSD;
    io.LLATER = s.LATSTP != 0;
    io.REREAD = options.yqpf1.NSUBIN > 1 || records.psimmod1(2) != 0;
    io.LOGDET = s.ECHO1;
    io.AXSUN = s.AXSUN;
    io.DSPUN = yqun1(unitword::DSPUN);
    io.COWUN = yqun1(unitword::CWKUN);
    io.MMRLR = options.yqpf1.MMRLR;
    io.KPASS = s.KSTEPA;
    io.NPASS = s.NPASSD;
    io.KSINT = options.yqpf1.KSINT;
    io.KSITRY = s.KTRY;
    io.NSINT = options.yqpf1.NSUBIN;
    io.TRMORD = s.options.TWORD;
    io.display = {options.yqdspi, options.yqdspl};
    io.checkOnRead = options.yqchel;
    io.coefficientFill = options.yqincf;
    io.LPSJOB = yqpostsim1.inProgress != 0;
    io.PRELIM = records.yqprei.PRELIM != 0;
    io.POSTSIM1 = yqpostsim1.POSTSIMPASS1 != 0;
    io.POSTSIM2 = yqpostsim1.POSTSIMPASS2 != 0;
    io.POSTSIM3 = yqpostsim1.POSTSIMPASS3 != 0;
    io.approximateRunBeforeAccurate = cplog1.approximate != 0 && options.cplog7.on == 0;
}

}  // namespace

bool readExtraAction(int32_t unit, FText<2>& ACTP, Status& errmes)
{
    std::vector<unsigned char> bytes;
    const int stat = unitio::readRecord(unit, bytes);
    if (stat == unitio::kEndOfFile) {
        zkeofe(unit, errmes);
        peretm(program::kName, errmes);
        return false;
    }
    if (stat != unitio::kOk || bytes.size() < 6) {
        zkrerr(unit, stat == unitio::kOk ? -1 : stat, errmes);
        peretm(program::kName, errmes);
        return false;
    }
    ACTP = std::string(bytes.begin() + 4, bytes.begin() + 6);
    return true;
}

// Where the closure and the shocks stand in the pass: the first place after formula group
// 1, the second after formula group 2 and after each extra action.
PassEnd closureAndShocks(RunContext& context, bool firstPlace, Status& errmes)
{
    MainRunState& s = context.main;
    Yqpf1Record& yqpf1 = context.options.yqpf1;
    const ModelDescription& model = context.tables.description;
    PassTables& pass = context.tables.pass;
    ClosureRecord& clstat = context.closure.clstat;
    ZkcmRecord& zkcm = context.command.zkcm;
    const PassEnd end = firstPlace ? closureFirstPlace(s, yqpf1, model, pass, clstat, zkcm, errmes)
                                   : closureSecondPlace(s, context.run.yqprei, yqpf1, model, pass, clstat, zkcm, errmes);
    if (errmes.failed() || end != PassEnd::tail) return end;
    if (!shocksWanted(s, yqpf1)) return PassEnd::tail;
    const bool due = firstPlace ? s.SHOCK1 != 0 && s.RATEPC == 0
                                : (s.DONKND == s.LSWKND && s.DONCNT >= s.LSWCNT) || s.RATEPC != 0;
    if (due) takeShocks(context, errmes);
    return PassEnd::tail;
}

PassEnd runReadsAndFormulas(RunContext& context, bool fromSecondPlace, Status& errmes)
{
    MainRunState& s = context.main;
    const ModelInterface& model = *s.model;
    passExecutorArguments(s, context.run, context.options, context.complementarity.cplog1, context.runFiles.yqun1);
    PassEnd end = PassEnd::tail;
    if (!fromSecondPlace) {
        // The preliminary pass forms every set afresh.
        if (context.run.yqprei.PRELIM != 0) zvinc5::setSizesUnknown(context.tables.pass.layout.zvinc5);
        if (!runDrivers(context, model.readsAndFormulas, errmes)) return PassEnd::tail;
        end = closureAndShocks(context, true, errmes);
        if (errmes.failed() || end != PassEnd::tail) return end;
        if (!runDrivers(context, model.formulasGroup2, errmes)) return PassEnd::tail;
        s.DONKND = "1 ";
        s.DONCNT = 0;
        if (s.XTRAST != 0) {
            zkrew(s.extraRun.EXSUN, errmes);
            if (failedInProgram(errmes)) return PassEnd::tail;
        }
    }
    for (;;) {
        end = closureAndShocks(context, false, errmes);
        if (errmes.failed() || end != PassEnd::tail) return end;
        if (s.DOCOEF == 0) return PassEnd::tail;  // on to the solve stage
        if (s.XTRAST == 0 ||
            !extraAction(s, context.run, context.options, context.complementarity.cplog1, context.tables, errmes))
            break;
    }
    if (errmes.failed()) return PassEnd::tail;
    checkFirstStepTookClosureAndShocks(s, context.options.yqpf1, "E-Expect SZENDN  true", errmes);
    return PassEnd::tail;
}
