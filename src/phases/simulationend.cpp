// The end of the simulation, around the post-simulation job: first the Solution file's
// cumulative solution (when it was not written after the last solve) and the change types
// of the variables; after the job the overall accuracy summary, the accuracy summaries and
// the accumulated linear solution on the Solution file, the final shock check and the
// levels results. Reads the run's option records and zvinc5's endsol, prelev and vnfga;
// writes pstlev.
#include "phases/stepend.h"

#include "command/method.h"
#include "command/runfiles.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "phases/mainstatus.h"
#include "results/results.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr int32_t kSolutionOpen = 10, kXacOpen = 11;  // words of yqlg1

int32_t solutionUnit(const Yqun1Record& yqun1) { return yqun1(unitword::SLNUN); }
bool solutionOpen(const Yqlg1Record& yqlg1) { return yqlg1(kSolutionOpen) != 0; }

// A write to the Solution file with the header echo off, the setting restored after.
template <class Write>
void withoutEcho(Status& errmes, Write write)
{
    FText<5> echo;
    zkeha(echo, errmes);
    if (!errmes.failed()) zkseha("off", errmes);
    if (failedInProgram(errmes)) return;
    write();
    if (errmes.failed()) return;
    zkseha(echo, errmes);
    failedInProgram(errmes);
}

// Step 5: the accuracy of the overall results of a run of several subintervals, whose
// selection is on the CND Work file; too low marks the simulation's `yqlowacc`.
void overallAccuracySummary(RunContext& context, Status& errmes)
{
    const MethodRecords& method = context.method;
    const Yqlg1Record& yqlg1 = context.options.yqlg1;
    const Yqpf1Record& yqpf1 = context.options.yqpf1;
    const ModelDescription& model = context.tables.description;
    PassTables& pass = context.tables.pass;
    const SolutionSelections& slnsel = context.results.slnsel;
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    const bool shared = pass.sharing[kFGA].on != 0;
    if (shared) {
        zvinc5::yqarfga(pass.sharing, pass.simulation, true, errmes);
        if (failedInProgram(errmes)) return;
    }
    CndWorkFile cnd;
    cnd.exists = slnsel.cndWorkFile;
    cnd.selectionOnFile = slnsel.cndHoldsSlxr;
    cnd.name = context.modelFiles.cndwk.name;
    cnd.listLength = slnsel.nslxls;
    cnd.everyEndogenous = slnsel.xacEveryEndogenous;
    yqwoas(yqun1(unitword::SLXUN), yqlg1(kXacOpen) != 0, yqpf1.NMSTSL, method.yqrcw1.automatic != 0,
           yqpf1.NSUBIN, ListedVariables::fromModelTables(model, pass.layout), pass.simulation.vnfga, cnd,
           context.simulation, errmes);
    if (failedInProgram(errmes) || !shared) return;
    zvinc5::dalfga(pass.simulation, errmes);
    failedInProgram(errmes);
}

// Step 7: the accumulated linear solution, and the shocks checked against it.
void linearSolutionAndShockCheck(const MainRunState& s, const OptionRecords& options, const Cplog1Record& cplog1,
                                 ShockCheckRecords& checks, ModelTables& tables, const Yqun1Record& yqun1,
                                 Status& errmes)
{
    const Zvinc5SimulationRecord& simulation = tables.pass.simulation;
    if (solutionOpen(options.yqlg1) && s.options.dolevl != 0) {
        withoutEcho(errmes, [&] {
            const int32_t rows = static_cast<int32_t>(simulation.endsol.size());
            putrv(solutionUnit(yqun1), "LINA", simulation.endsol, rows, 1, simulation.TBCOL, 1,
                  "Linear solution accumulated (including shocked components)", errmes);
        });
        if (errmes.failed()) return;
    }
    ShockCheckData data = ShockCheckData::fromModelTables(tables.description, tables.pass);
    // The user's complementarity setting, not CPLACT, which the post-simulation job has
    // cleared: the accurate run may have switched the closure in memory, so the run's own
    // lists, which go with the shocks, come from the shock work file.
    yqcshs("end", yqun1(unitword::SWKUN), 0, options.yqpf1.NMSTSL, options.yqpf1.KSINT, s.options.cplApprox != 0,
           s.FRBEG, s.FRLEN, cplog1, data, checks, errmes);
    failedInProgram(errmes);
}

// Step 8: the post-simulation levels of the levels variables, and the levels results.
void levelsResults(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    const ModelDescription& model = context.tables.description;
    PassTables& pass = context.tables.pass;
    Zvinc5SimulationRecord& simulation = pass.simulation;
    postSimulationLevels(model, pass, simulation.pstlev, errmes);
    if (errmes.failed() || s.options.dolevl == 0) return;
    withoutEcho(errmes, [&] {
        const int32_t NUMBVC = model.zvinc1.NUMBVC;
        const TextView levelsAvailable(pass.layout.zvinc1.vclvc1.data(), NUMBVC);
        wrlsl4(solutionUnit(context.runFiles.yqun1), s.files.solutionWriteType, 'A', NUMBVC, levelsAvailable,
               static_cast<int32_t>(simulation.endsol.size()), simulation.TBCOL, simulation.endsol,
               static_cast<int32_t>(simulation.prelev.size()), simulation.TLVAL, simulation.prelev, simulation.pstlev,
               pass.layout.zvinc1.bvcncp, context.results.slnsel.ncndls, simulation.TBCOL, context.modelFiles.cndwk,
               errmes);
    });
    if (errmes.failed() || model.zvcomp.NUMCP <= 0) return;
    complementarityStates(context, "end", errmes);
}

}  // namespace

void postSimulationLevels(const ModelDescription& model, const PassTables& pass, VecView<float> post, Status& errmes)
{
    const Zvinc1Description& variables = model.zvinc1;
    const LevelsTables tables{variables.NUMVC, pass.layout.zvinc1.ncp, variables.vcstat, variables.vclev,
                              variables.vclevc};
    yqfnlv(true, "post", tables, variables.bvctp, pass.simulation.endsol, pass.simulation.prelev, post, errmes);
    failedInProgram(errmes);
}

void endSimulationResults(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    if (sameText(s.method.method, "path") || context.complementarity.cplog4.on != 0) {
        writeCumulativeSolution(context, errmes);
        if (errmes.failed()) return;
    }
    if (s.run.EQSOLV == 0) return;
    const Zvinc1Description& variables = context.tables.description.zvinc1;
    wrvctp(solutionUnit(context.runFiles.yqun1), s.files.solutionWriteType, 'b', variables.NUMBVC,
           TextView(variables.bvctp.data(), variables.NUMBVC), errmes);
    failedInProgram(errmes);
}

void endSimulationSummaries(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    const OptionRecords& options = context.options;
    const bool solved = s.run.EQSOLV != 0;
    if (solved && options.yqpf1.NSUBIN > 1) {
        overallAccuracySummary(context, errmes);
        if (errmes.failed()) return;
    }
    if (solved && solutionOpen(options.yqlg1) && options.yqpf1.NMSTSL == 3) {
        zkwiacs("w", solutionUnit(context.runFiles.yqun1), 0, context.simulation.zkaccsum, errmes);
        if (failedInProgram(errmes)) return;
    }
    if (solved && options.yqpf1.NMSTSL == 3) {
        linearSolutionAndShockCheck(s, options, context.complementarity.cplog1, context.shockChecks, context.tables,
                                    context.runFiles.yqun1, errmes);
        if (errmes.failed()) return;
    }
    if (s.levelsResults != 0) levelsResults(context, errmes);
}
