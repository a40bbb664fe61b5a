// The equation drivers built so far (the first five, the sixth and the seventh) with the
// program's own executors on the VASK-shaped sets and maps: the Auxiliary Statement file holds
// one simple-form group per simple-form
// term (a coefficient element or a constant at the first row and column of the term), and
// the LHS nonzero store must receive, in call order, those entries and the rows of the
// generated terms as their second evaluation gives them.
#include <cstdio>
#include <stdexcept>

#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "simulation/complementaritystate.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "generated/equations/programequations.h"
#include "generated/equations_fixture.h"
#include "generated/vaskmodel.h"
#include "support/nationalref.h"
#include "support/recordbytes.h"
#include "support/support.h"
#include "support/vaskmodel.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace eqprogram_test {

namespace {

using generated::equations::EquationTerm;

using testing_support::simpleFormGroup;

struct Placed {
    float value;
    int32_t row, column;
};

class ProgramDrivers : public eqfixture::EquationModel {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        for (int32_t s = 1; s <= 16; ++s) model.size[static_cast<std::size_t>(s)] = vaskfixture::setSize(s);
        for (int32_t subset : {3, 4, 5, 6, 9, 10, 13, 14, 15, 16}) model.maps[subset] = vaskfixture::subsetMap(subset);
        sized_ = true;
        build();
        // Nonzero national totals: a zero divisor would end the drivers.
        for (int32_t c : {59, 61, 63, 67, 73, 78, 80, 86, 100, 101, 103, 104})
            if (model.coef.at(c)[0] == 0.0f) set(c, 0, 1.75f);
        loadModelTables();
        writeStatementFile();
    }
    void TearDown() override
    {
        unitio::close(kUnit, true);
        for (int32_t c = 1; c <= vask_c1::kCoefficients; ++c) vask_c1::reals[static_cast<std::size_t>(c)].deallocate();
        CleanRun::TearDown();
    }

    // The members of both groups of drivers.
    const std::vector<subref::Member>& memberList() const override
    {
        static const std::vector<subref::Member> all = [] {
            std::vector<subref::Member> list = subref::members();
            list.insert(list.end(), natref::members().begin(), natref::members().end());
            return list;
        }();
        return all;
    }
    static bool national(int32_t statement) { return statement >= 647; }
    const subref::Member& memberOf(int32_t statement) const override
    {
        return national(statement) ? natref::member(statement) : subref::member(statement);
    }
    std::vector<int32_t> setsOf(int32_t c) const override
    {
        try {
            return subref::coefficientSets(c);
        } catch (const std::out_of_range&) {
            return natref::coefficientSets(c);
        }
    }
    std::vector<subref::Row> reference(int32_t statement, const subref::Settings& s) const override
    {
        return national(statement) ? natref::entries(statement, model, s) : subref::entries(statement, model, s);
    }
    void loadModelTables()
    {
        Status s;
        zvinc5::allst(modelTables, "p", 17, s);
        zvinc5::allss(modelTables, "p", 16, s);
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", ssmp.size(), s);
        zvinc1::allvc(modelTables, eqfixture::kVariables, s);
        zvinc1::alleq(modelTables, eqfixture::kEquations, s);
        zvinc5b::allmco1(modelTables.pass.coefficients.zvinc5b, ent.size(), s);
        yqmnz::allmnz2(modelTables.pass.lhs, "p", kCapacity, kCapacity, kCapacity, s);
        ASSERT_FALSE(s.failed()) << s.str();
        for (int32_t k = 1; k <= 16; ++k) modelTables.pass.layout.zvinc5.ssz(k) = ssz(k);
        modelTables.pass.layout.zvinc5.ssz(17) = 0;
        for (int32_t k = 1; k <= 16; ++k) modelTables.pass.layout.zvinc5.ssmpst(k) = ssmpst(k);
        std::copy(ssmp.data(), ssmp.data() + ssmp.size(), modelTables.pass.coefficients.zvinc6.ssmp.data());
        for (int32_t v = 1; v <= eqfixture::kVariables; ++v) {
            modelTables.pass.layout.zvinc1.ncp(v) = ncp(v);
            modelTables.pass.layout.zvinc1.colbf(v) = colbf(v);
            modelTables.pass.marks.smnd(v) = "y";
        }
        for (int32_t e = 1; e <= eqfixture::kEquations; ++e) modelTables.pass.layout.zvinc1.rowbf(e) = rowbf(e);
        // The store's arrays: those of the generated terms from the model, those only a
        // simple-form term multiplies at its extents, 3.0 in element 1 (the terms read element 1).
        for (auto& [c, a] : arrays) copyInto(c, a);
        forEachTerm([&](const EquationTerm& t, int32_t) {
            if (t.procedure || t.simple.coefficient == 0) return;
            stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(t.simple.coefficient)];
            if (a.allocated()) return;
            a.allocate({t.simple.extents[0], t.simple.extents[1], t.simple.extents[2], 1, 1, 1, 1}, 0.0f);
            a.data()[0] = 3.0f;
        });
    }
    static void copyInto(int32_t c, const stores::StoreArray<float>& a)
    {
        stores::StoreArray<float>& store = vask_c1::reals[static_cast<std::size_t>(c)];
        std::array<int64_t, 7> extents;
        for (int d = 0; d < 7; ++d) extents[static_cast<std::size_t>(d)] = a.extent(d + 1);
        store.allocate(extents, 0.0f);
        std::copy(a.data(), a.data() + a.size(), store.data());
    }
    // The drivers in their order, and their tables.
    static std::vector<void (*)(const generated::equations::EquationPass&, Status&)> driverCalls()
    {
        using namespace generated::equations;
        return {m00014, m00015, m00016, m00017, m00018, m00019, m00020};
    }
    static std::vector<std::span<const generated::equations::DriverEquation>> drivers()
    {
        using namespace generated::equations;
        return {m00014Equations(), m00015Equations(), m00016Equations(), m00017Equations(), m00018Equations(),
                m00019Equations(), m00020Equations()};
    }
    template <class F>
    static void forEachTerm(F f)
    {
        for (const auto& eqs : drivers())
            for (const auto& e : eqs)
                for (const EquationTerm& t : e.terms) f(t, e.E);
    }
    // The drivers' groups, then one more that no driver reads.
    void writeStatementFile()
    {
        std::vector<unsigned char> bytes;
        forEachTerm([&](const EquationTerm& t, int32_t) {
            if (t.procedure) return;
            int32_t dims = 0;
            for (int32_t e : t.simple.extents) dims += e > 1 ? 1 : 0;
            simpleFormGroup(bytes, std::max(dims, 1), t.simple.coefficient != 0);
        });
        simpleFormGroup(bytes, 1, false);
        testing_support::writeBytes(dir.file("vask.axs"), bytes);
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        ASSERT_EQ(unitio::open(kUnit, dir.file("vask.axs"), o), unitio::kOk);
    }

    // What the store must hold, in order.
    std::vector<Placed> expectedStore()
    {
        std::vector<Placed> out;
        forEachTerm([&](const EquationTerm& t, int32_t E) {
            if (!t.procedure) {
                const int32_t c = t.simple.coefficient;
                const float v = c != 0 ? -vask_c1::reals[static_cast<std::size_t>(c)].data()[0] : -2.5f;
                if (v != 0.0f) out.push_back({v, rowbf(E) + 1, colbf(t.V) + 1});
                return;
            }
            const subref::Member& m = memberOf(t.statement);
            const auto rows = expected(t.statement, false, false);
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (const auto& e : rows[r])
                    if (e.first != 0.0f) out.push_back({e.first, rowbf(m.E) + static_cast<int32_t>(r) + 1, colbf(m.V) + e.second});
        });
        return out;
    }

    static constexpr int32_t kUnit = 71;
    static constexpr int32_t kCapacity = 2000000;
    testing_support::TempDir dir;
    ModelTables modelTables;
    RunFileRecords runFiles;
};

TEST_F(ProgramDrivers, FillTheLhsStoreWithEveryTermInCallOrder)
{
    generated::equations::EquationRun runState{.AXSUN = kUnit, .EWKUN = 0, .step = 1, .pass = 1};
    generated::equations::ProgramEquations program(runState, modelTables.pass, runFiles.e2wk);
    const generated::equations::EquationPass p = generated::equations::modelEquationPass(program, modelTables.pass, true, false, false, 0);
    Status s;
    for (auto driver : driverCalls()) {
        driver(p, s);
        ASSERT_FALSE(s.failed()) << s.str();
    }
    const std::vector<Placed> want = expectedStore();
    ASSERT_EQ(runState.TOTNZ, static_cast<int32_t>(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k) {
        const int32_t at = static_cast<int32_t>(k) + 1;
        ASSERT_EQ(modelTables.pass.lhs.yqmnz.eqrow(at), want[k].row) << "entry " << at;
        ASSERT_EQ(modelTables.pass.lhs.yqmnz.eqcol(at), want[k].column) << "entry " << at;
        ASSERT_EQ(modelTables.pass.lhs.yqmnz.eqcoef(at), want[k].value) << "entry " << at;
    }
}

// A simple-form term whose coefficient the store does not hold at the term's extents
// stops the driver before any record of it is read.
TEST_F(ProgramDrivers, RefuseACoefficientSmallerThanItsTerm)
{
    vask_c1::reals[40].deallocate();  // the coefficient of statement 387, the first term
    generated::equations::EquationRun runState{.AXSUN = kUnit, .EWKUN = 0, .step = 1, .pass = 1};
    generated::equations::ProgramEquations program(runState, modelTables.pass, runFiles.e2wk);
    Status s;
    generated::equations::m00014(generated::equations::modelEquationPass(program, modelTables.pass, true, false, false, 0), s);
    EXPECT_EQ(s.str().substr(0, 19), "E-Coefficient array");
    EXPECT_EQ(runState.TOTNZ, 0);
}

// With the equations flag false the drivers read all their groups and store nothing: the
// next group read is the one after them.
TEST_F(ProgramDrivers, ReadEveryGroupWithTheEquationsFlagFalse)
{
    generated::equations::EquationRun runState{.AXSUN = kUnit, .EWKUN = 0, .step = 1, .pass = 1};
    generated::equations::ProgramEquations program(runState, modelTables.pass, runFiles.e2wk);
    const generated::equations::EquationPass p = generated::equations::modelEquationPass(program, modelTables.pass, false, false, false, 0);
    Status s;
    for (auto driver : driverCalls()) driver(p, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(runState.TOTNZ, 0);
    // The extra group: a constant at the first row of equation 1 and column of variable 1.
    const generated::equations::EquationPass on = generated::equations::modelEquationPass(program, modelTables.pass, true, false, false, 0);
    program.yqcsm2({1, 1, 0, {1, 1, 1}}, on, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(runState.TOTNZ, 1);
    EXPECT_EQ(modelTables.pass.lhs.yqmnz.eqcoef(1), -2.5f);
}

// Through the model's seam, as the main program calls them: the first driver sets up the
// equation pass from the main program's state (the Auxiliary Statement file, the step, the
// switches), each driver leaves the store's count of entries up to date, and the next pass
// starts afresh from the count the main program set.
TEST_F(ProgramDrivers, TheModelsSeamRunsThemOnThePassTheMainProgramSetUp)
{
    YqscrsArguments io;
    int32_t shockEntries = 0, rangesOk = 1;
    generated::GeneratedRecords generatedCode;
    OptionRecords options;
    const ComplementarityState complementarity;
    MethodRecords method;
    RunRecords runRecords;
    options.yqpf1.KPASS = 1;
    ModelPass step{.description = modelTables.description, .tables = modelTables.pass, .io = io, .records = runRecords, .modelRecords = generatedCode, .options = options,
                   .complementarity = complementarity, .methodRecords = method, .runFiles = runFiles, .KSTEPA = 1,
                   .AXSUN = kUnit, .addsEquations = 1, .NZLHS = shockEntries, .rangesOk = rangesOk};
    runRecords.yqdebg(12) = 1;  // the exogenous columns stay in the LHS, as in the tests above
    const std::vector<Placed> want = expectedStore();
    const std::vector<ModelDriver>& drivers = generated::vaskModel().equations;
    ASSERT_EQ(drivers.size(), 19u);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        Status s;
        zkrew(kUnit, s);
        modelTables.pass.lhs.yqmnz.NZSTOR = 0;
        for (std::size_t d = 0; d < driverCalls().size(); ++d) {
            drivers[d](step, s);
            ASSERT_FALSE(s.failed()) << s.str();
        }
        ASSERT_EQ(modelTables.pass.lhs.yqmnz.NZSTOR, static_cast<int32_t>(want.size()));
        for (std::size_t k = 0; k < want.size(); ++k) {
            const int32_t at = static_cast<int32_t>(k) + 1;
            ASSERT_EQ(modelTables.pass.lhs.yqmnz.eqrow(at), want[k].row) << "entry " << at;
            ASSERT_EQ(modelTables.pass.lhs.yqmnz.eqcol(at), want[k].column) << "entry " << at;
            ASSERT_EQ(modelTables.pass.lhs.yqmnz.eqcoef(at), want[k].value) << "entry " << at;
        }
    }
}

}  // namespace

}  // namespace eqprogram_test
