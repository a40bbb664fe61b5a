// vask_closure: runs the program as far as the closure step and the shock stage, as the
// main program will once it calls them: start-up, the Command file, the model tables and
// the run set-up with the run files, then the condensed-variable tables the main program
// measures before the closure (names and component counts, the set sizes of sets whose
// elements the model names, the subset maps between such sets), the closure arrays, the
// classification of the closure and shock statements, the closure step, the Closure
// Information and SVI files the Command file names and, when the
// Command file holds shocks (or the run is interactive), the shock stage. The shock work
// file is copied to "<Solution file's root>.swk.kept" (its own name carries the process
// number) before the run's work files are deleted. It closes
// the files of the run and ends with the stop operation, so that its exit status is the
// program's.
//   vask_closure [program options]    (the Auxiliary files beside it, as for vask)
// The first program option "-bcv" (taken off the list) stands for a run whose file set-up
// found an existing Base Coefficient Values file (the run counters' USOEBC).
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "closure/closure.h"
#include "command/cmdreader.h"
#include "command/runfiles.h"
#include "runfiles/cmdline.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "phases/foundationslots.h"
#include "phases/phases.h"
#include "phases/reports.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "support/economymodel.h"

namespace {

// The subset maps as the SUBSET statements of the model's first pass leave them: for each
// subset, the position in the big set of each element of the small set.
void placeSubsetMaps(ModelLayout& layout, Zvinc6Record& maps, Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    int32_t pool = 0;
    for (int32_t k = 1; k <= sets.NUMSS; ++k) pool += sets.ssz(sets.ssltsn(k));
    zvinc6::allssm(maps, "p", std::max(pool, 1), errmes);
    int32_t next = 1;
    for (int32_t k = 1; k <= sets.NUMSS && !errmes.failed(); ++k) {
        const int32_t small = sets.ssltsn(k);
        const int32_t big = sets.ssbgsn(k);
        sets.ssmpst(k) = next;
        sets.ssios(k) = 0;
        for (int32_t e = 1; e <= sets.ssz(small); ++e, ++next) {
            maps.ssmp(next) = 0;
            for (int32_t b = 1; b <= sets.ssz(big); ++b) {
                if (sameTextIgnoringCase(layout.zvinc3.stel(sets.elad(small) + e - 1),
                                         layout.zvinc3.stel(sets.elad(big) + b - 1)))
                    maps.ssmp(next) = b;
            }
        }
    }
}

// What the main program knows of the condensed system before the closure: the set sizes,
// the component counts of the condensed and backsolved variables, the condensed variables'
// names, and the equation components.
void measureCondensedSystem(const ModelDescription& model, PassTables& pass, int32_t& required, Status& errmes)
{
    const Zvinc1Description& objects = model.zvinc1;
    Zvinc5Layout& sets = pass.layout.zvinc5;
    for (int32_t s = 1; s <= sets.NUMST; ++s) {
        if (sets.stelst(s)[0] == 'k') sets.ssz(s) = sets.szub(s);
    }
    int32_t k = 0;
    int32_t total = 0;
    for (int32_t i = 1; i <= objects.NUMVC && !errmes.failed(); ++i) {
        const char status = objects.vcstat(i)[0];
        if (status != 'c' && status != 'b') continue;
        int32_t size = 0;
        yqcvsiz(objects, pass.layout, "vc", i, size, errmes);
        pass.layout.zvinc1.ncp(i) = size;
        if (status != 'c') continue;
        pass.layout.zvinc1.cvcnam(++k) = objects.vcnam(i);
        pass.layout.zvinc1.cvcncp(k) = size;
        total += size;
    }
    required = 0;
    for (int32_t e = 1; e <= objects.NUMEQ && !errmes.failed(); ++e) {
        if (objects.eqstat(e)[0] != 'c') continue;
        int32_t size = 1;
        for (int32_t k = 0; k < objects.eqnind(e); ++k) size *= sets.ssz(objects.eqstn(objects.eqstnp(e) + k));
        required += size;
    }
    if (!errmes.failed()) placeSubsetMaps(pass.layout, pass.coefficients.zvinc6, errmes);
    if (!errmes.failed()) zvinc5::allmli(pass.closure, pass.simulation, std::max(total, 1), errmes);
    if (!errmes.failed()) zvinc5::allmnc(pass.closure, pass.simulation, std::max(total, 1), errmes);
}

// The Closure Information and SVI files the Command file names.
void informationFiles(const MainRunState& state, const ModelTables& tables, Status& errmes)
{
    if (state.options.CLOSST != 0)
        writeInformationFile(tables.description, tables.pass, "cli", state.options.closureInfoName.trimmed(), errmes);
    if (!errmes.failed() && state.options.SVIREQ != 0)
        writeInformationFile(tables.description, tables.pass, "svi", state.options.sviName.trimmed(), errmes);
}

// The shock stage of a simulation of the current method; the shock work file kept beside itself.
void takeShocks(RunContext& context, Status& errmes)
{
    const MainRunState& state = context.main;
    int32_t total = 0;
    PassTables& pass = context.tables.pass;
    for (int32_t v = 1; v <= context.tables.description.zvinc1.NUMCVC; ++v) total += pass.layout.zvinc1.cvcncp(v);
    zvinc5::allsh(pass.closure, pass.simulation, std::max(total, 1) * 2 + 1, errmes);
    if (errmes.failed()) return;
    ShockStage stage;
    stage.simulates = state.options.NOSIM == 0;
    stage.newton = state.method.newtonMethod != 0;
    stage.NSUBIN = context.options.yqpf1.NSUBIN;
    stage.solutions = context.options.yqpf1.NMSTSL;
    stage.passes = std::max(state.method.steps[0], 1) + (sameTextIgnoringCase(state.method.method.trimmed(), "gragg") ? 1 : 0);
    stage.workUnit = context.runFiles.yqun1(unitword::SWKUN);
    stage.input.fileUnit = 0;
    zkunit("new", stage.input.fileUnit, errmes);
    stage.input.debug = context.run.yqdebg.view();
    OpenDataFile none;
    if (!errmes.failed())
        yqshk(context.tables.description, context.tables.pass, stage, none, context.closure, context.command.zkcm,
              errmes);
    if (errmes.failed() || !stage.simulates) return;
    const std::string work = state.files.shockWork.trimmedStr();
    unitio::close(stage.workUnit, true);
    std::error_code ignored;
    std::filesystem::copy_file(work, solutionRoot(state.files) + ".swk.kept",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    unitio::OpenOptions o;
    o.disposition = unitio::Disposition::Old;
    o.form = unitio::Form::Unformatted;
    unitio::open(stage.workUnit, work, o);
}

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    zkcmdl.platformArgs.assign(argv + 1, argv + argc);
    bool existingBcv = false;
    auto& args = zkcmdl.platformArgs;
    if (!args.empty() && args.front() == "-bcv") {
        existingBcv = true;
        args.erase(args.begin());
    }
    const std::unique_ptr<RunContext> own = makeRunContext();
    RunContext& context = *own;
    MainRunState& state = context.main;
    Yqpf1Record& yqpf1 = context.options.yqpf1;
    giveStartDefaults(context, economy::identity());
    Status errmes;
    startUp(context, errmes);
    if (!errmes.failed()) readCommandFile(context, errmes);
    if (!errmes.failed()) loadModelTables(context, errmes);
    if (!errmes.failed()) settleRunSetup(context, errmes);
    ClosureRun run;
    run.modelName = "VASK";
    run.version = state.aux.version;
    run.identifier = state.aux.creationText;
    run.programName = "VASK closure run";
    run.simulation = state.options.NOSIM == 0;
    if (existingBcv) yqpf1.USOEBC = 1;
    run.existingBcv = yqpf1.USOEBC != 0;
    run.transpose = state.options.LUTRAN != 0;
    if (!errmes.failed()) measureCondensedSystem(context.tables.description, context.tables.pass, run.required, errmes);
    int32_t closure = 0;
    int32_t shocks = 0;
    int32_t levels = 0;
    if (!errmes.failed()) yqclos(closure, shocks, levels, context.command.zkcm, errmes);
    if (!errmes.failed())
        yqen(context.tables.description, context.tables.pass, "yq", run, context.options.yqpf1, context.closure.clstat,
             context.command.zkcm, errmes);
    if (errmes.failed()) stopAfterError(context, errmes);
    if (yqpf1.SHDONE != 0) zkto("\\n (The run ends after the closure.)", errmes);
    if (yqpf1.SHDONE == 0) informationFiles(state, context.tables, errmes);
    if (errmes.failed()) stopAfterError(context, errmes);
    bool commandFile = true;
    zkcmdf(commandFile, errmes);
    if (!errmes.failed() && yqpf1.SHDONE == 0 && (shocks != 0 || !commandFile)) takeShocks(context, errmes);
    if (errmes.failed()) stopAfterError(context, errmes);
    stopRun(context, errmes);
}
