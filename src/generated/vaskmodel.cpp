// The VASK model behind the seam. Each generated driver becomes one driver of the phases,
// which test the status after each. A read-and-formula driver is handed the pass as the
// main program set it up: the run's executors over the READ executor's record of the pass
// (the open data files), the log switch, the pass flags and the count of subset-map words
// in use; the zero-divide state starts afresh with the first driver of the pass, so that a
// ZERODIVIDE statement holds for the rest of that pass only. The equation drivers share
// one equation pass, set up by the first of them, and keep the count of entries in the
// LHS nonzero store up to date after each.
#include "generated/vaskmodel.h"

#include <array>
#include <memory>
#include <string_view>

#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/debugoptions.h"
#include "tables/optionrecords.h"
#include "model/executors/runrecords.h"
#include "generated/backsolve/backsolve.h"
#include "generated/eqprices/eqprices.h"
#include "generated/equations/equations.h"
#include "generated/generated.h"
#include "generated/groupend/groupend.h"
#include "generated/lastequations/lastequations.h"
#include "generated/secondgroup/secondgroup.h"
#include "generated/shared/programexecutors.h"
#include "generated/updates/updates.h"
#include "generated/stores/vaskstores.h"

namespace generated {

namespace {

// The run's records of the generated code: those this model made for the run (makeModel).
GeneratedRecords& own(ModelPass& s) { return static_cast<GeneratedRecords&>(s.modelRecords); }

// A read-and-formula driver with the pass's executors and flags and the run's generated
// records; `startsPass`: the first driver of the pass, before which the zero-divide state is
// reset.
ModelDriver passDriver(Driver driver, bool startsPass)
{
    return [driver, startsPass](ModelPass& s, Status& errmes) {
        GeneratedRecords& records = own(s);
        if (startsPass) records.zvzdi.reset();
        ProgramExecutors run(s.description, s.tables, s.io, s.records, s.options.yqincf, s.FSTPAS != 0, s.SERTAB != 0);
        RunRecords& r = s.records;
        DriverContext ctx{run, records.zvzdi, records.driverWords, records.keptRowSums, s.description, s.tables, s.ECHO1, r.yqprei.PRELIM != 0,
                          r.yqpostsim1.POSTSIMPASS2 != 0, r.yqtpsi.NSSMP, s.FSTPAS != 0, r.yqpostsim1.POSTSIMPASS3 != 0};
        driver(ctx, errmes);
    };
}

std::vector<ModelDriver> readsAndFormulas()
{
    std::vector<ModelDriver> drivers;
    for (const DriverEntry& entry : kDrivers) drivers.push_back(passDriver(entry.run, entry.name == kDrivers[0].name));
    return drivers;
}

std::vector<ModelDriver> formulasGroup2()
{
    std::vector<ModelDriver> drivers;
    for (Driver d : {secondgroup::m00009, secondgroup::m00010, groupend::m00011, groupend::m00012, groupend::m00013})
        drivers.push_back(passDriver(d, false));
    return drivers;
}

// --- Equations ----------------------------------------------------------------------------

// Zero coefficients kept on step 1 ("IZ1") or on later steps ("KZ2").
bool keepZeros(const ModelPass& s)
{
    return (s.KSTEPA == 1 ? s.keepZerosStep1 : s.keepZerosLater) != 0;
}

}  // namespace

// The equation pass of a step: the run's equation executors and what they keep between
// drivers (the entries stored, those written for the exogenous columns).
struct StepEquations {
    explicit StepEquations(const ModelPass& s)
        : run{.AXSUN = s.AXSUN,
              .EWKUN = s.runFiles.yqun1(unitword::EWKUN),
              .step = s.KSTEPA,
              .pass = s.options.yqpf1.KPASS,
              .NMSTSL = s.options.yqpf1.NMSTSL,
              .STRHS = s.SAVLHS != 0,
              .shockEntries = s.NZLHS,
              .TOTNZ = s.tables.lhs.yqmnz.NZSTOR,
              .timing = s.records.yqdebg(debugopt::kSubmatrixTime) != 0},
          program(run, s.tables, s.runFiles.e2wk),
          pass(equations::modelEquationPass(program, s.tables, s.addsEquations != 0, keepZeros(s), s.zvotl3 != 0,
                                            s.ECHO1))
    {
    }
    equations::EquationRun run;
    equations::ProgramEquations program;
    equations::EquationPass pass;
};

namespace {

using EquationDriver = void (*)(const equations::EquationPass&, Status&);

ModelDriver equationDriver(EquationDriver driver, bool startsPass)
{
    return [driver, startsPass](ModelPass& s, Status& errmes) {
        std::shared_ptr<StepEquations>& kept = own(s).stepEquations;
        if (startsPass || !kept) kept = std::make_shared<StepEquations>(s);
        StepEquations& step = *kept;
        driver(step.pass, errmes);
        s.tables.lhs.yqmnz.NZSTOR = step.run.TOTNZ;
        s.NZLHS = step.run.shockEntries;
    };
}

std::vector<ModelDriver> equationDrivers()
{
    using namespace equations;
    constexpr std::array<EquationDriver, 19> kEquationDrivers = {
        m00014, m00015, m00016, m00017, m00018, m00019, m00020, m00021, m00022, m00023,
        m00024, m00025, m00026, m00027, m00028, m00029, m00030, m00031, m00032,
    };
    std::vector<ModelDriver> drivers;
    for (EquationDriver d : kEquationDrivers) drivers.push_back(equationDriver(d, d == kEquationDrivers[0]));
    return drivers;
}

// --- Stores -------------------------------------------------------------------------------

void allocateCoefficients(const ModelDescription& model, const ModelLayout& layout, const YqincfRecord& fill,
                          Status& errmes)
{
    const Zvinc1Description& items = model.zvinc1;
    const Zvinc5Layout& sets = layout.zvinc5;
    vask_c0::ssalac(items, sets, items.NUMCS, TextListView(items.cspostsim), sets.MMNST, sets.ssz, fill, errmes);
}

// A run that starts from an old Equations file and BCV file runs no driver on its first
// step, so no statement allocates a coefficient: the store is made whole, in number order,
// before the BCV file's values are read into it.
void allocateEveryCoefficient(const ModelDescription& model, const ModelLayout& layout, const YqincfRecord& fill,
                              Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    for (int32_t c = 1; c <= model.zvinc1.NUMCS && !errmes.failed(); ++c)
        vask_c5::ssal1c(model.zvinc1, sets, c, sets.MMNST, sets.ssz, fill, errmes);
}

ModelInterface makeModel()
{
    ModelInterface model;
    model.identity = {.name = "VASK", .banner = "<VASK.for 13-FEB-2008 (a FRIND-generated program)>"};
    model.makeRecords = [] { return std::make_unique<GeneratedRecords>(); };
    // The sets and subsets the drivers form, the coefficients of the store, the variables
    // and equations of the equation drivers.
    model.counts = {.NUMST = 25, .NUMSS = 24, .NUMCS = 502, .NUMVC = 404, .NUMEQ = 335};
    model.readsAndFormulas = readsAndFormulas();
    model.formulasGroup2 = formulasGroup2();
    model.equations = equationDrivers();
    model.firstStepOnlyFormulas = {"VALK_0", "VALK_T1", "INVEST_0", "P_GLOBAL", "B0", "N_DEBT",
                                   "DEBT_RATIO_0", "DEBT0", "C_FM_0", "C_G_0", "C_RM_0"};
    model.releaseCoefficients = vask_c6::ssdaac;
    model.releaseUpdates = vask_u4::ssdauc;
    model.allocateCoefficients = allocateCoefficients;
    model.allocateEveryCoefficient = allocateEveryCoefficient;
    model.backsolve = vaskBacksolve();
    model.updates = vaskUpdateDrivers();
    model.allocateUpdates = allocateVaskUpdates;
    model.allocateVariables = allocateVaskVariables;
    model.releaseVariables = releaseVaskVariables;
    model.stores = {.toMemory = coefficientToMemory,
                    .fromMemory = coefficientFromMemory,
                    .storage = coefficientStorage,
                    .updateToMemory = updateToMemory};
    return model;
}

// An update driver with the step's executors and the words the run's generated records
// keep for the update drivers; the last pass of the solution is KSTEPA equal to NPASSD
// (the end fraction of the step during an approximate complementarity run).
using UpdateDriver = void (*)(const updates::UpdatePhase&, Status&);

ModelDriver updateDriver(UpdateDriver driver)
{
    return [driver](ModelPass& s, Status& errmes) {
        ProgramExecutors run(s.description, s.tables, s.io, s.records, s.options.yqincf, s.FSTPAS != 0, s.SERTAB != 0);
        const OptionRecords& o = s.options;
        updates::UpdateStep step{modelFormulaTables(s.tables, s.ECHO1), s.method, s.runFiles.yqun1(unitword::DWKUN),
                                 o.yqpf1.KPASS, o.yqpf1.NSTEPS, s.tables.layout.zvinc1.dwkpos,
                                 s.records.yqdebg(debugopt::kNoNegativeProductUpdates) != 0};
        driver(updates::UpdatePhase{run, own(s).updateWords, step, s.KSTEPA, s.NPASSD,
                                    s.complementarity.cpdbl.after, s.complementarity.cplog1.approximate != 0,
                                    o.cplog7.on != 0},
               errmes);
    };
}

}  // namespace

const ModelInterface& vaskModel()
{
    static const ModelInterface model = makeModel();
    return model;
}

ModelDriver vaskBacksolve()
{
    return [](ModelPass& s, Status& errmes) {
        const Zvinc1Description& items = s.description.zvinc1;
        Simres0Record& results = s.tables.coefficients.simres0;
        const TextListView vcstat(items.vcstat);
        vask_v0::ssvfts(items, s.tables.layout, "f", items.NUMVC, vcstat, results.DSMRES, results.simres, errmes);
        if (!errmes.failed()) backsolve::m00033(modelFormulaTables(s.tables, s.ECHO1), errmes);
        if (!errmes.failed())
            vask_v0::ssvfts(items, s.tables.layout, "t", items.NUMVC, vcstat, results.DSMRES, results.simres, errmes);
    };
}

std::vector<ModelDriver> vaskUpdateDrivers()
{
    std::vector<ModelDriver> drivers;
    for (UpdateDriver d : {updates::m00034, updates::m00035, updates::m00036, updates::m00037, updates::m00038})
        drivers.push_back(updateDriver(d));
    return drivers;
}

void allocateVaskUpdates(const ModelDescription& model, const ModelLayout& layout, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    vask_u3::ssaluc(model.zvinc1, sets, sets.MMNST, sets.ssz, errmes);
}

void allocateVaskVariables(const ModelDescription& model, const ModelLayout& layout, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    vask_v3::ssalvc(model.zvinc1, sets, sets.MMNST, sets.ssz, errmes);
}
void releaseVaskVariables(Status& errmes) { vask_v4::ssdavc(errmes); }

}  // namespace generated
