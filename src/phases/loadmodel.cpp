// The model tables of the run (loadModelTables): the header records of the Auxiliary
// Statement file read and checked against this program, every model table allocated once
// at the sizes the file gives plus the room extra statements need, the Auxiliary files
// checked to belong together, then the tables, the set elements and their status letters
// loaded from the Auxiliary Table file, with the extra statements of the Command file
// added. Writes the main state, the model tables of tables/modeltables.h, the statement
// values `yqsmvl`, run flag 13 (header echo) and open flag 26 of `yqlg1` (the EXS file).
#include "foundation/fault.h"
#include "phases/loadmodel.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "command/cmdreader.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "results/complementarity.h"
#include "tables/memory.h"
#include "tables/tablecheck.h"

namespace {

using Allocation = std::function<void()>;

// Runs the allocations in order; false after the first that fails.
bool allocateAll(std::initializer_list<Allocation> allocations, Status& errmes)
{
    for (const Allocation& allocate : allocations) {
        allocate();
        if (failedInProgram(errmes)) return false;
    }
    return true;
}

// The tables at the sizes of the Statement file, with room for the objects extra
// statements add; every table gets at least one entry. The variable and equation tables
// are full size only in a model with a simulation part, the condensed and backsolved
// argument lists only when the equations are solved.
void allocateTables(ModelTables& tables, const AuxStatementHeader& h, const ExtraStatementCounts& x, Status& errmes)
{
    const auto n = [](int32_t count) { return std::max(count, 1); };
    const auto when = [&n](int32_t wanted, int32_t count) { return wanted != 0 ? n(count) : 1; };
    const int32_t simulation = h.MODSIM();
    const int32_t solved = h.EQSOLV();
    const bool first = allocateAll(
        {
            [&] { zvinc1::allcmv(tables.description.zvinc1, n(h.NCSMVC), errmes); },
            [&] { zvinc5::allig(tables, n(x.NEXIG + h.NUMIG + 100), errmes); },
            [&] { zvinc5::allrig(tables.description.zvinc5, n(2 * x.NEXST + h.NCSRIG + x.NEXWR + x.NEXDS), errmes); },
            [&] { zvinc5::allst(tables, "p", n(x.NEXST + h.NUMST + 50), errmes); },
            [&] { zvinc5::allss(tables, "p", n(x.NEXSS + h.NUMSS + 50), errmes); },
            [&] { zvinc1::allcs(tables, n(h.NUMCS), errmes); },
        },
        errmes);
    if (!first) return;
    const int stat = tables.description.zvinc1.cspos.allocate({n(h.NUMCS)});
    if (stat != 0) {
        zkaerr(stat, errmes);
        return peretm(program::kName, errmes);
    }
    allocateAll(
        {
            [&] { zvinc1::allcss(tables.description.zvinc1, n(h.NCSSTN), errmes); },
            [&] { zvinc5::allwr(tables.description.zvinc5, n(x.NEXWR + h.NUMWR), errmes); },
            [&] { zvinc5::alltr(tables.description.zvinc5, n(x.NEXTR + h.NUMTR), errmes); },
            [&] { zvinc1::allrd(tables, n(h.NUMRD), errmes); },
            [&] { zvinc5::allfl(tables, n(h.NUMFL + x.NEXFL + 3), errmes); },
            [&] { zvinc1::allvc(tables, when(simulation, h.NUMVC), errmes); },
            [&] { zvinc1::allvcs(tables.description.zvinc1, when(simulation, h.NVCSTN), errmes); },
            [&] { zvinc1::alleq(tables, when(simulation, h.NUMEQ), errmes); },
            [&] { zvinc1::alleqs(tables.description.zvinc1, when(simulation, h.NEQSTN), errmes); },
            [&] { zvinc1::allcvc(tables, when(simulation, h.NUMCVC), errmes); },
            [&] { zvinc1::allbvc(tables, when(simulation, h.NUMBVC), errmes); },
            [&] { zvinc1::allcvs(tables, when(solved, h.NCVSTN), errmes); },
            [&] { zvinc1::allbvs(tables, when(solved, h.NBVSTN), errmes); },
            [&] { zvcomp::yqalcp(tables.description.zvcomp, "p", n(h.NUMCP), errmes); },
            [&] { yqsmvl::allsmv(tables.pass.coefficients.yqsmvl, "p", 100, errmes); },
        },
        errmes);
}

// Auxiliary files written for another model pass every check of their own: the counts of
// the model this program's code was written for tell them apart, before any file of theirs
// is asked for.
void checkModelCounts(const AuxStatementHeader& h, const ModelInterface* model, const YqaxnmRecord& names,
                      Status& errmes)
{
    if (model == nullptr) return;
    const ModelCounts& own = model->counts;
    const struct {
        std::optional<int32_t> own;
        int32_t given;
        const char* what;
    } counts[] = {{own.NUMST, h.NUMST, "sets"},
                  {own.NUMSS, h.NUMSS, "subsets"},
                  {own.NUMCS, h.NUMCS, "coefficients"},
                  {own.NUMVC, h.NUMVC, "variables"},
                  {own.NUMEQ, h.NUMEQ, "equations"}};
    for (const auto& c : counts) {
        if (!c.own || *c.own == c.given) continue;
        zkto2("\\n \\%\\% The Auxiliary files '%t' and '%t'", "\\n   do not describe the model this program carries:",
              names.statementFile.trimmed(), names.tableFile.trimmed(), 0, 0, errmes);
        if (!errmes.failed())
            zkto2("   they give %i %t, where its model has %i.", "\\x", std::string_view(c.what), " ", c.given,
                  *c.own, errmes);
        if (!errmes.failed())
            zkto("   [Name this program's Auxiliary files, or run these files' own program.]", errmes);
        if (failedInProgram(errmes)) return;
        return fault::fail(program::kName, "E-Auxiliary files of another model", errmes, fault::plain);
    }
}

// This program always runs a preliminary pass, which a model written for low memory
// cannot have; and a model with a simulation part must have been translated with the
// settings this program's simulation code was written for.
void checkProgramFlags(const AuxStatementHeader& h, Status& errmes)
{
    if (h.LOWMEM() != 0) return fault::fail(program::kName, "E-LOWMEM and RUNTSS incompatible", errmes, fault::plain);
    if (h.MODSIM() == 0) return;
    const bool offAsNeeded = h.flag(6) == 0 && h.flag(9) == 0 && h.flag(13) == 0;
    const bool onAsNeeded = h.flag(4) != 0 && h.flag(14) != 0;
    if (offAsNeeded && onAsNeeded) return;
    fault::fail(program::kName, "E-Program flag inconsistency", errmes, fault::internal);
}

// The most value-range letters accepted from the Table file, so that a damaged file cannot
// make the letter table ask for unbounded memory.
constexpr int32_t kMostValueRangeLetters = 10'000'000;

// "TPCR", the number of value-range letters, sizes their table before the tables are read.
void allocateValueRangeLetters(int32_t tableUnit, ModelDescription& model, Status& errmes)
{
    int32_t letters = 0;
    FText<70> longName;
    getimc(tableUnit, "TPCR", ArrayView<int32_t, 2>(&letters, {1, 1}), 1, 1, 1, 1, longName, errmes);
    if (failedInProgram(errmes)) return;
    if (!auxValueInRange(model.yqaxnm, letters, 0, kMostValueRangeLetters,
                         "The number of value-range letters (TPCR)", "Table", program::kName, errmes))
        return;
    model.zvinc1.TPCR = letters;
    zvinc1::alcsvr(model.zvinc1, std::max(letters, 1), errmes);
    failedInProgram(errmes);
}

// Checks the two files belong together (unless debug option 26 is on), then reads the
// tables and writes the set elements to the element file, with the header echo off.
void readTables(MainRunState& state, const YqdebgRecord& yqdebg, ModelDescription& model, PassTables& pass,
                ZkcmRecord& zkcm, Status& errmes)
{
    const AuxStatementHeader& h = state.aux;
    const int32_t unit = state.AXTUN;
    if (yqdebg(debugopt::kNoAuxiliaryFilesCheck) == 0) {
        yqcaxd(program::kKind, h.creationText, state.tableCreation, unit, errmes);
        if (failedInProgram(errmes)) return;
    }
    allocateValueRangeLetters(unit, model, errmes);
    if (errmes.failed()) return;
    yqrxt1(unit, state.tableCreation, state.NUCS, model, pass.layout, errmes);
    if (failedInProgram(errmes)) return;
    if (h.MODSIM() != 0 || h.flag(6) != 0) {
        yqrxt2(unit, h.MODSIM(), h.EQSOLV(), model, pass.layout, errmes);
        if (failedInProgram(errmes)) return;
    }
    // The tolerances of the complementarities, which their states are judged by.
    if (model.zvcomp.NUMCP > 0) {
        yqcpbt(model.zvcomp, state.options.cmfInUse != 0, zkcm, errmes);
        if (failedInProgram(errmes)) return;
    }
    yqrfe(unit, state.EL2UN, pass.layout, pass.yqtpei, model.yqaxnm, errmes);
    failedInProgram(errmes);
}

// The extra statements of the Command file, parsed against the loaded tables while the
// element file holds the model's element names, added to the tables and recorded on the
// EXS file (BPNF flag 17 says whether the model's code allows them; `yqlg1` word 26 records
// whether that file is open). The parse works with the run's parser records `parser`.
void recordExtraStatements(MainRunState& state, YqtpsiRecord& yqtpsi, Yqlg1Record& yqlg1, ModelTables& tables,
                           ParserRecords& parser, ZkcmRecord& zkcm, Status& errmes)
{
    Zvinc5Description& files = tables.description.zvinc5;
    const Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    state.extraRun = ExtraRun();
    if (state.options.cmfInUse == 0) return;
    yqpeac(state.extraRun, state.aux.flag(17) != 0, zkcm, state.EL2UN, tables.description, tables.pass, parser, errmes);
    if (failedInProgram(errmes)) return;
    yqlg1(26) = state.extraRun.exsOpen ? 1 : 0;
    state.XTRAST = state.extraRun.XTRAST ? 1 : 0;
    // The words of the subset-map pool before the first added subset (none while unplaced).
    yqtpsi.NSSMP = std::max(sets.ssmpst(sets.NUMSS + 1) - 1, 0);
    for (int32_t f = state.aux.NFLMOD + 1; f <= files.NUMFL; ++f) files.fludst(f) = "n";
}

// The element file is a work file: a run that fails before its names are taken deletes it.
void deleteElementFile(int32_t unit)
{
    if (unit == 0 || !unitio::isConnected(unit)) return;
    Status own;
    clfile(unit, "delete", own);
}

}  // namespace

void loadModelTables(RunContext& context, Status& errmes)
{
    Yqslc1Record& yqslc1 = context.runFiles.yqslc1;
    MainRunState& state = context.main;
    RunOptions& opt = state.options;
    AuxStatementHeader& h = state.aux;
    // The approximate complementarity run is wanted unless an option statement said no;
    // a model without complementarities clears it.
    state.CPLACT = opt.cplApprox;
    yqraxs(state.AXSUN, kAuxiliaryVersion, h, state.CPLACT, context.tables.description, context.tables.pass.layout,
           errmes);
    if (failedInProgram(errmes)) return;
    checkCountsAgainstTableFile(h, state.AXTUN, context.tables.description.yqaxnm, errmes);
    if (failedInProgram(errmes)) return;
    checkModelCounts(h, state.model, context.tables.description.yqaxnm, errmes);
    if (errmes.failed()) return;
    if (h.NUMEQ == 0 || h.NUMVC == 0) {
        opt.CLOSST = 0;
        opt.SVIREQ = 0;
    }
    ModelDescription& model = context.tables.description;
    allocateTables(context.tables, h, state.extra, errmes);
    if (errmes.failed()) return;
    yqiafs(model.zvinc5.MMNFL, context.tables.pass.files.afs, context.tables.pass.files.fltempcopy, errmes);
    if (failedInProgram(errmes)) return;
    state.FILTAB = 1;
    yqslc1.open = 0;
    yqslc1.complete = 0;
    checkProgramFlags(h, errmes);
    if (errmes.failed()) return;
    context.options.yqpf1.SHDONE = 0;
    state.LSCHED = 0;
    state.rangesOk = 1;

    zkseha("off", errmes);
    if (failedInProgram(errmes)) return;
    readTables(state, context.run.yqdebg, model, context.tables.pass, context.command.zkcm, errmes);
    if (errmes.failed()) return deleteElementFile(state.EL2UN);
    zkseha("on", errmes);
    if (failedInProgram(errmes)) return;
    recordExtraStatements(state, context.run.yqtpsi, context.options.yqlg1, context.tables, context.parser,
                          context.command.zkcm, errmes);
    if (!errmes.failed()) {
        yqtem(state.EL2UN, context.tables.pass.yqtpei, context.tables.pass.layout, errmes);
        failedInProgram(errmes);
    }
    if (errmes.failed()) return deleteElementFile(state.EL2UN);
    yqmels(context.tables.pass.layout, errmes);
    failedInProgram(errmes);
}
