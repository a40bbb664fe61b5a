// The run's context (makeRunContext), the process's own records started afresh
// (freshProcessRecords), and the main program's first phase
// (giveStartDefaults, startUp, setPreliminaryPassRecords): the model's name, the start-up of
// the run foundation, the program options and the options of the run; and the pass as the
// model's drivers see it (modelPass). Writes the context's main state, its debug switches and
// preliminary-pass records and the option records of tables/optionrecords.h; reads `zkcmdl`.
#include "phases/runstate.h"

#include "command/optscreens.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "runfiles/startstop.h"

std::unique_ptr<RunContext> makeRunContext() { return std::make_unique<RunContext>(); }

// Leaves every RunContext alone: a context that already carries a model keeps its `main.model` and
// `modelRecords`, while the process has no model plugged in. carryModel therefore has to come
// after this call.
void freshProcessRecords()
{
    foundationRecords = FoundationRecords();
    openerRecords = OpenerRecords();
    plugModel(nullptr);
}

// The reference is to whichever array holds at the time of the call, so take it afresh after
// `approximateSteps` is set or emptied. With user steps starting 4, 6 and approximate steps
// starting 1, 6, the first entry read is 1 while the approximate run is in force and 4 outside it.
const std::array<int32_t, kMostSolutions>& stepsInForce(const MainRunState& state)
{
    return state.approximateSteps ? *state.approximateSteps : state.method.steps;
}

// Writes land in the array in force: during the approximate run they leave the user's
// `method.steps` untouched, otherwise they change it.
std::array<int32_t, kMostSolutions>& stepsInForce(MainRunState& state)
{
    return state.approximateSteps ? *state.approximateSteps : state.method.steps;
}

// The context keeps only a pointer to the model, which must outlive its use, but owns the records;
// assigning them frees those of a model carried earlier. A null model leaves `modelRecords` empty.
void carryModel(RunContext& context, const ModelInterface* model)
{
    context.main.model = model;
    plugModel(model);
    context.modelRecords = model != nullptr ? model->makeRecords() : nullptr;
}

void giveStartDefaults(RunContext& context, const ModelIdentity& identity)
{
    MainRunState& state = context.main;
    state.modelName = identity.name;
    state.banner = identity.banner;
    state.modelNameCopy = state.modelName;
    // Starting values only: startUp hands both names to yqcop, so this must run before it.
    state.axsName = state.modelName;
    state.axtName = state.modelName;
    yqipfl(context.options.yqlg1);
}

// Needs carryModel and giveStartDefaults first, since it reads the model and the banner. Each
// failure returns at once, leaving the later settings as they were.
void startUp(RunContext& context, Status& errmes)
{
    MainRunState& state = context.main;
    YqdebgRecord& yqdebg = context.run.yqdebg;
    zkcmdl.extraLimit = program::kMostProgramOptions;
    checkModelSeam(state.model, errmes);
    if (errmes.failed()) return;
    zkstrt(state.banner, false, program::kName, program::kVersion, errmes);
    if (failed(program::kName, errmes)) return;
    // From here the log counts as settled, so an error exit later in start-up omits the log file's
    // line from the Report file.
    if (logOnCommandLine()) {
        state.LOGDON = 1;
        state.options.LOGOK = 0;
    }
    parseProgramOptions(state.programOptions, yqdebg.view(), errmes);
    if (errmes.failed()) return;
    yqcop(program::kKind, state.options, context.options, state.banner, program::kDebugSwitches, yqdebg.view(),
          state.axsName, state.axtName, errmes);
    if (failed(program::kName, errmes)) return;
    if (state.options.NEWTMT != 0) {
        context.options.newtl(1) = 1;
        context.options.newtl(2) = 1;
    }
}

void setPreliminaryPassRecords(RunRecords& records, YqtpeiRecord& yqtpei)
{
    YqpreiRecord& yqprei = records.yqprei;
    yqprei.doPreliminary = 1;
    yqprei.PRELIM = 0;
    yqprei.third = 0;
    records.yqtpri.RUNTSS = yqprei.doPreliminary;
    yqtpei.preliminary = yqprei.doPreliminary;
    records.yqtpsi.preliminary = yqprei.doPreliminary;
    // Worked out last because it reads the three flags set above: 1, 1 and 1 give 1, and a single
    // zero would give 0.
    yqtpei.allPreliminary =
        records.yqtpri.RUNTSS != 0 && yqtpei.preliminary != 0 && records.yqtpsi.preliminary != 0 ? 1 : 0;
}

ModelPass modelPass(ModelTables& tables, MainRunState& state, RunRecords& records,
                    ModelRecords& modelRecords, const OptionRecords& options,
                    const ComplementarityState& complementarity, MethodRecords& method, RunFileRecords& runFiles)
{
    // `addsEquations` is true with MODSIM nonzero, or with MODSIM 0 when SIMNEQ is nonzero and the
    // Equations file is written.
    return ModelPass{.description = tables.description,
                     .tables = tables.pass,
                     .io = state.io,
                     .records = records,
                     .modelRecords = modelRecords,
                     .options = options,
                     .complementarity = complementarity,
                     .methodRecords = method,
                     .runFiles = runFiles,
                     .FSTPAS = state.FSTPAS,
                     .ECHO1 = state.ECHO1,
                     .KSTEPA = state.KSTEPA,
                     .NPASSD = state.NPASSD,
                     .AXSUN = state.AXSUN,
                     .SAVLHS = state.SAVLHS,
                     .zvkzc = state.zvkzc,
                     .zvotl3 = state.zvotl3,
                     .addsEquations = state.run.MODSIM != 0 || savesEquationsWithoutSimulation(state),
                     .SERTAB = state.options.SERTAB,
                     .keepZerosStep1 = state.options.keepZerosStep1,
                     .keepZerosLater = state.options.keepZerosLater,
                     .method = state.method.method,
                     .NZLHS = state.NZLHS,
                     .rangesOk = state.rangesOk};
}
