// Initial levels values (takeInitialLevels): once the coefficients of the first step are
// known, the pre-simulation levels values of every variable, from the coefficient that
// holds its levels (or the marker value when it has none), for the levels results at the
// end of the run; the update store released when memory is shared; and the checks that
// the closure and the shocks have been taken on the first step. Reads the option records
// and the complementarity run's `cplog1` handed in; writes the simulation arrays' `prelev`
// and `levres` of the pass tables handed in.
#include "phases/passes.h"

#include "simulation/complementaritystate.h"
#include "foundation/fault.h"
#include "tables/optionrecords.h"
#include "phases/mainstatus.h"
#include "model/stores/stores.h"
#include "results/results.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// The value the levels routine records for a variable without levels values.
constexpr float kNoLevels = 1.0e10f;

// Coefficient `number` copied into the start of the real coefficient memory.
void copyLevelsCoefficient(int32_t number, const YqincfRecord& fill, const Zvinc1Description& model, PassTables& pass,
                           Status& errmes)
{
    Zvinc4Record& memory = pass.coefficients.zvinc4;
    int32_t size = 0;
    yqcvsiz(model, pass.layout, "cs", number, size, errmes);
    if (failedInProgram(errmes)) return;
    yqincp(pass, size, memory.DRCMEM, "DRCMEM", fill, errmes);
    if (failedInProgram(errmes)) return;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    vask_c3::ssctri(model, sets, sets.MMNST, sets.ssz, number, memory.DRCMEM, memory.rcmem, memory.DICMEM, memory.icmem,
                    errmes);
    failedInProgram(errmes);
}

void recordLevels(const MainRunState& s, VecView<float> levels, const YqincfRecord& fill,
                  const Zvinc1Description& model, PassTables& pass, Status& errmes)
{
    const LevelsTables tables{model.NUMVC, pass.layout.zvinc1.ncp, model.vcstat, model.vclev, model.vclevc};
    for (int32_t v = 1; v <= model.NUMVC; ++v) {
        if (model.vclev(v) > 0) {
            copyLevelsCoefficient(model.vclev(v), fill, model, pass, errmes);
            if (errmes.failed()) return;
        }
        yqorlv('1', v, false, tables, s.NSOLN, pass.simulation.levres, levels,
               {model.cspos, pass.coefficients.zvinc4.rcmem}, kNoLevels, errmes);
        if (failedInProgram(errmes)) return;
    }
}

}  // namespace

void checkFirstStepTookClosureAndShocks(const MainRunState& s, const Yqpf1Record& yqpf1, TextView closureMissing,
                                        Status& errmes)
{
    if (s.run.MODSIM == 0 || s.FSTPAS == 0) return;
    if (s.SZENDN == 0) return fault::fail(program::kName, closureMissing, errmes, fault::internal);
    if (s.run.EQSOLV != 0 && s.SHDONE == 0 && yqpf1.SHDONE == 0)
        fault::fail(program::kName, "E-Expect SHDONE true", errmes, fault::internal);
}

PassEnd takeInitialLevels(MainRunState& s, const OptionRecords& options, const Cplog1Record& cplog1,
                          const ModelDescription& model, PassTables& pass, Status& errmes)
{
    Zvinc5SimulationRecord& simulation = pass.simulation;
    if (options.yqmemwf.furtherFirst != 0 && !runStoreAction(s.model->releaseUpdates, errmes)) return PassEnd::tail;
    const bool firstStep = s.KSTEPA == 1 && options.yqpf1.KMSTSL == 1;
    if (firstStep && s.KTRY == 1 && s.levelsResults != 0) {
        if (cplog1.accurate == 0) {
            zvinc5::alllva(simulation, std::max(1, simulation.TLVAL), true, errmes);
            if (failedInProgram(errmes)) return PassEnd::tail;
        }
        recordLevels(s, simulation.prelev, options.yqincf, model.zvinc1, pass, errmes);
        if (errmes.failed()) return PassEnd::tail;
    }
    if (cplog1.approximate != 0 && s.KSTEPA == 1) {
        recordLevels(s, simulation.prelvi, options.yqincf, model.zvinc1, pass, errmes);
        if (errmes.failed()) return PassEnd::tail;
    }
    checkFirstStepTookClosureAndShocks(s, options.yqpf1, "E-Expect SZENDN true", errmes);
    return PassEnd::tail;
}
