// The last four equation drivers with the program's own executors: the Auxiliary
// Statement file holds one simple-form group per simple-form term of m00029 to m00032 in
// driver order (a coefficient element or a constant at the first row and column of the
// term), and the LHS nonzero store must receive, in call order, those entries and the
// rows of the generated terms as their second evaluation gives them, planted zeros left out.
#include <algorithm>

#include "command/runfiles.h"
#include "fileio/unitio.h"
#include "generated/equations/programequations.h"
#include "generated/lastequations_fixture.h"
#include "support/recordbytes.h"
#include "support/support.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace lastprogram_test {

namespace {

using generated::equations::DriverEquation;
using generated::equations::EquationTerm;

struct Placed {
    float value;
    int32_t row, column;
};

class LastProgramDrivers : public lastfixture::LastEquations {
protected:
    void SetUp() override
    {
        LastEquations::SetUp();
        // No NaN here: the store's entries are compared by value. The planted zeros stay.
        for (auto& [c, v] : model.coef)
            for (float& x : v)
                if (std::isnan(x)) x = 0.75f;
        model.coef.at(252) = {4.0f};  // DEBT: no guard stops the pass
        model.c137 = 2;
        storeAll();
        loadModelTables();
        writeStatementFile();
    }
    void TearDown() override
    {
        unitio::close(kUnit, true);
        for (int32_t c = 1; c <= vask_c1::kCoefficients; ++c) vask_c1::reals[static_cast<std::size_t>(c)].deallocate();
        LastEquations::TearDown();
    }

    template <class F>
    static void forEachTerm(F f)
    {
        using namespace generated::equations;
        for (const auto& eqs : {m00029Equations(), m00030Equations(), m00031Equations(), m00032Equations()})
            for (const DriverEquation& e : eqs)
                for (const EquationTerm& t : e.terms) f(t, e.E);
    }

    void loadModelTables()
    {
        Status s;
        zvinc5::allst(modelTables, "p", 24, s);
        zvinc5::allss(modelTables, "p", 23, s);
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", ssmp.size(), s);
        zvinc1::allvc(modelTables, lastfixture::kVariables, s);
        zvinc1::alleq(modelTables, lastfixture::kEquations, s);
        zvinc5b::allmco1(modelTables.pass.coefficients.zvinc5b, ent.size(), s);
        yqmnz::allmnz2(modelTables.pass.lhs, "p", kCapacity, kCapacity, kCapacity, s);
        ASSERT_FALSE(s.failed()) << s.str();
        for (int32_t k = 1; k <= 24; ++k) modelTables.pass.layout.zvinc5.ssz(k) = ssz(k);
        for (int32_t k = 1; k <= 23; ++k) modelTables.pass.layout.zvinc5.ssmpst(k) = ssmpst(k);
        std::copy(ssmp.data(), ssmp.data() + ssmp.size(), modelTables.pass.coefficients.zvinc6.ssmp.data());
        for (int32_t v = 1; v <= lastfixture::kVariables; ++v) {
            modelTables.pass.layout.zvinc1.ncp(v) = ncp(v);
            modelTables.pass.layout.zvinc1.colbf(v) = colbf(v);
            modelTables.pass.marks.smnd(v) = "y";
        }
        for (int32_t e = 1; e <= lastfixture::kEquations; ++e) modelTables.pass.layout.zvinc1.rowbf(e) = rowbf(e);
        // A coefficient only a simple-form term multiplies: 3.0 in element 1 (the terms read
        // element 1). One that a procedure reads as well keeps its values, at the term's extents.
        forEachTerm([&](const EquationTerm& t, int32_t) {
            if (t.procedure || t.simple.coefficient == 0) return;
            stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(t.simple.coefficient)];
            std::vector<float> kept;
            if (a.allocated()) kept.assign(a.data(), a.data() + a.size());
            if (a.allocated() && a.extent(1) >= t.simple.extents[0]) return;
            a.allocate({t.simple.extents[0], t.simple.extents[1], t.simple.extents[2], 1, 1, 1, 1}, 0.0f);
            if (kept.empty()) kept = {3.0f};
            std::copy(kept.begin(), kept.end(), a.data());
        });
    }
    // The 163 groups, then one more that no driver reads.
    void writeStatementFile()
    {
        std::vector<unsigned char> bytes;
        forEachTerm([&](const EquationTerm& t, int32_t) {
            if (t.procedure) return;
            int32_t dims = 0;
            for (int32_t e : t.simple.extents) dims += e > 1 ? 1 : 0;
            testing_support::simpleFormGroup(bytes, std::max(dims, 1), t.simple.coefficient != 0);
        });
        testing_support::simpleFormGroup(bytes, 1, false);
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
            const lastref::Member& m = lastref::member(t.statement);
            const auto rows = expected(t.statement, false, false).rows;
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (const auto& e : rows[r])
                    out.push_back({e.first, rowbf(m.E) + static_cast<int32_t>(r) + 1, colbf(m.V) + e.second});
        });
        return out;
    }

    static constexpr int32_t kUnit = 71;
    static constexpr int32_t kCapacity = 100000;
    testing_support::TempDir dir;
    ModelTables modelTables;
    RunFileRecords runFiles;
};

TEST_F(LastProgramDrivers, FillTheLhsStoreWithEveryTermInCallOrder)
{
    generated::equations::EquationRun runState{.AXSUN = kUnit, .EWKUN = 0, .step = 1, .pass = 1};
    generated::equations::ProgramEquations program(runState, modelTables.pass, runFiles.e2wk);
    const generated::equations::EquationPass p = generated::equations::modelEquationPass(program, modelTables.pass, true, false, false, 0);
    Status s;
    for (auto driver : {generated::equations::m00029, generated::equations::m00030, generated::equations::m00031,
                        generated::equations::m00032}) {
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

// With the equations flag false the four drivers read their 163 groups and store
// nothing: the next group read is the one after them.
TEST_F(LastProgramDrivers, ReadEveryGroupWithTheEquationsFlagFalse)
{
    generated::equations::EquationRun runState{.AXSUN = kUnit, .EWKUN = 0, .step = 1, .pass = 1};
    generated::equations::ProgramEquations program(runState, modelTables.pass, runFiles.e2wk);
    const generated::equations::EquationPass p = generated::equations::modelEquationPass(program, modelTables.pass, false, false, false, 0);
    Status s;
    generated::equations::m00029(p, s);
    generated::equations::m00030(p, s);
    generated::equations::m00031(p, s);
    generated::equations::m00032(p, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(runState.TOTNZ, 0);
    const generated::equations::EquationPass on = generated::equations::modelEquationPass(program, modelTables.pass, true, false, false, 0);
    program.yqcsm2({1, 1, 0, {1, 1, 1}}, on, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(runState.TOTNZ, 1);
    EXPECT_EQ(modelTables.pass.lhs.yqmnz.eqcoef(1), -2.5f);
}

}  // namespace

}  // namespace lastprogram_test
