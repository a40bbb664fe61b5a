// The shock work file walked by an independent reader, and the set-up of a pass from it:
// the column marks of the cumulative and subtotal columns, the shares of the shocks on the
// shocked columns, the numbering of the endogenous columns and the first-pass shocks of
// later solutions, checked against closed forms. The subtotal work file is written here
// from its record format.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/closure.h"
#include "command/console_fixture.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "support/envreader.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace passcolumns_test {

namespace {

// Condensed variables p (type p, 3 components: 1 and 3 exogenous, both shocked by 10 and
// -20), c (type c, 2 components, both exogenous, shocked by 8 and 4) and n (type c, 2
// components, endogenous): T = 7 columns, N = 3 endogenous (p 2, n 1, n 2).
class PassSetupRun : public CleanRun {
protected:
    // Builds the closure by hand, without reading any statements. Counts, lists and list lengths
    // describe the same choice in different ways, so a change to one has to be carried through to
    // the others, as the tests with other shocks do.
    void SetUp() override
    {
        CleanRun::SetUp();
        // Room for two subtotals. Together with the cumulative columns they take the planes 0 to 2
        // that marks() can read.
        modelTables.pass.simulation.MSUBTO = 2;
        modelTables.pass.simulation.NSUBTO = 0;
        zvinc1::allcvc(modelTables, 3, errmes);
        // The sizes follow from the variables: 7 columns in all and 3 endogenous ones. The 10
        // places for shocks are more than the 4 or 5 that the tests use.
        zvinc5::allmli(modelTables.pass.closure, modelTables.pass.simulation, 7, errmes);
        zvinc5::allmnc(modelTables.pass.closure, modelTables.pass.simulation, 7, errmes);
        zvinc5::allmnr(modelTables.pass.closure, modelTables.pass.simulation, 3, errmes);
        zvinc5::allsh(modelTables.pass.closure, modelTables.pass.simulation, 10, errmes);
        modelTables.description.zvinc1.NUMCVC = 3;
        const char* names[3] = {"p", "c", "n"};
        const char* types[3] = {"p", "c", "c"};
        const int32_t counts[3] = {3, 2, 2};
        for (int32_t v = 1; v <= 3; ++v) {
            modelTables.pass.layout.zvinc1.cvcnam(v) = TextView(std::string_view(names[v - 1]));
            modelTables.description.zvinc1.cvctp(v) = TextView(std::string_view(types[v - 1]));
            modelTables.pass.layout.zvinc1.cvcncp(v) = counts[v - 1];
        }
        // For each variable the exogenous and endogenous counts add up to its components: p 2 + 1,
        // c 2 + 0, n 0 + 2.
        setVector(modelTables.pass.closure.excmp, {2, 2, 0});
        setVector(modelTables.pass.closure.endcmp, {1, 0, 2});
        setVector(modelTables.pass.closure.shcomp, {2, 2, 0});
        // Only p is split, so only p has list entries: 1 and 3 exogenous, 2 endogenous. c and n
        // are whole and are described by their counts alone.
        setVector(modelTables.pass.closure.exlst, {1, 3});
        setVector(modelTables.pass.closure.endlst, {2});
        setVector(modelTables.pass.closure.shlst, {1, 3});
        // These are the lengths of the lists above, not numbers of components: 4 components are
        // exogenous but nexo is 2.
        closureRecords.clstat.nexo = 2;
        closureRecords.clstat.nendo = 1;
        closureRecords.shkstat.nshk = 4;
        closureRecords.shkstat.nshlst = 2;
        // One value for each shocked component, by variable and then by component: p 1, p 3, c 1,
        // c 2.
        setVector(modelTables.pass.closure.shock, {10.0f, -20.0f, 8.0f, 4.0f});
        ASSERT_TRUE(errmes.ok()) << errmes.str();
    }
    void TearDown() override
    {
        // Tests leave their work files open for yqprs, so the units are closed before the base
        // class tears down.
        unitio::closeAll();
        CleanRun::TearDown();
    }
    template <class V, class T>
    static void setVector(V& target, std::initializer_list<T> values)
    {
        // Filling starts at index 1. Elements past the given values keep what they had, so a
        // shorter list does not clear the rest.
        int32_t k = 0;
        for (T x : values) target(++k) = x;
    }
    int32_t openNew(const std::string& name)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.disposition = unitio::Disposition::New;
        o.form = unitio::Form::Unformatted;
        EXPECT_EQ(unitio::open(unit, file(name), o), unitio::kOk);
        return unit;
    }
    // The shock work file written by the shock stage's writer; its unit, left open.
    int32_t shockWorkFile()
    {
        const int32_t unit = openNew("run.swk");
        // What is written is the state of the tables at this moment. A test that wants other
        // shocks must change them before this call, because yqprs takes them from the file.
        wrswk(unit, 8000, modelTables.description.zvinc1, modelTables.pass.closure, closureRecords, errmes);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        return unit;
    }
    std::string marks(int32_t plane) const
    {
        std::string s;
        // Planes lie MMNCOL columns apart, so that is the stride and not the number of columns in
        // use. Plane 0 holds the cumulative marks, plane k those of subtotal k.
        for (int32_t c = 1; c <= 7; ++c) s += modelTables.pass.closure.shenv(c + modelTables.pass.simulation.MMNCOL * plane)[0];
        return s;
    }
    std::vector<float> xshock() const { return xshock(modelTables.pass.closure.xshock); }
    static std::vector<float> xshock(const Vec<float>& from)
    {
        std::vector<float> v;
        for (int32_t c = 1; c <= 7; ++c) v.push_back(from(c));
        return v;
    }
    PassSetup setup(int32_t unit, int32_t pass, int32_t steps)
    {
        PassSetup s;
        s.at.pass = s.at.passCounter = pass;
        s.at.steps = steps;
        // The steps are taken from steps_ when the set-up is built, so a test with several
        // solutions fills steps_ before calling setup().
        s.at.solutionSteps = vecView(steps_.data(), static_cast<int64_t>(steps_.size()));
        s.method = "euler";
        s.shockUnit = unit;
        return s;
    }
    void prepare(const PassSetup& s)
    {
        errmes.clear();
        // The 3 and 7 are the endogenous and the total columns of the closure from SetUp. A test
        // that changes the variables calls yqprs itself with its own numbers.
        yqprs(modelTables.description, modelTables.pass, 3, 7, s, vecView(debug_.data(), 200), errmes);
    }
    ModelTables modelTables;
    ClosureRecords closureRecords;
    std::vector<int32_t> steps_{4};
    std::vector<int32_t> debug_ = std::vector<int32_t>(200, 0);
    Status errmes;
};

TEST_F(PassSetupRun, ShockWorkFileHoldsTheShocksTwiceAndTheThreeChoices)
{
    // The unit is closed first so that the reader, which opens the file by name, finds complete
    // records.
    unitio::close(shockWorkFile(), true);
    const auto w = testing_support::readShockWorkFile(file("run.swk"));
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.shocks, (std::vector<float>{10.0f, -20.0f, 8.0f, 4.0f}));
    EXPECT_EQ(w.shocksAgain, w.shocks);
    EXPECT_EQ(w.exoPointers, (std::vector<int32_t>{2, 2, 0}));
    EXPECT_EQ(w.exoList, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(w.endoPointers, (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(w.endoList, (std::vector<int32_t>{2}));
    EXPECT_EQ(w.shockPointers, (std::vector<int32_t>{2, 2, 0}));
    EXPECT_EQ(w.shockList, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(w.longNames[1], "LIST for");
}

TEST_F(PassSetupRun, EmptyShockListIsOneRecordOfNoValues)
{
    // Both lengths and the counts go to zero together; the values still in the shock and list
    // vectors must then not reach the file.
    closureRecords.shkstat.nshk = 0;
    closureRecords.shkstat.nshlst = 0;
    setVector(modelTables.pass.closure.shcomp, {0, 0, 0});
    unitio::close(shockWorkFile(), true);
    const auto w = testing_support::readShockWorkFile(file("run.swk"));
    ASSERT_TRUE(w.ok);
    EXPECT_TRUE(w.shocks.empty());
    EXPECT_TRUE(w.shockList.empty());
}

TEST_F(PassSetupRun, PassesCompoundToTheTotalsOnTheShockedColumns)
{
    const int32_t unit = shockWorkFile();
    // Percentage shocks compound, so p 1 and p 3 are followed as products from 1; change shocks
    // add up, so c 1 is a sum from 0.
    double p1 = 1.0, p3 = 1.0, c1 = 0.0;
    for (int32_t pass = 1; pass <= 4; ++pass) {
        // All four passes use the same open unit, so the set-up has to find the shocks again each
        // time, wherever the previous pass stopped reading.
        prepare(setup(unit, pass, 4));
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(marks(0), "sns" "ss" "nn");
        const std::vector<float> x = xshock();
        // The level moves by equal amounts, so the percentage changes from pass to pass. For p 3,
        // -20 over 4 passes is -5 at first, leaving 0.95; the next share is -5 / 0.95, about
        // -5.26, and after four passes the product is 0.80.
        p1 *= 1.0 + x[0] / 100.0;
        p3 *= 1.0 + x[2] / 100.0;
        c1 += x[3];
        EXPECT_FLOAT_EQ(x[4], 1.0f) << "a change shock of 4 over 4 passes";
        EXPECT_EQ(x[1], 0.0f);
        EXPECT_EQ(x[5], 0.0f);
        // Endogenous columns are numbered 1 to 3 from left to right and exogenous ones get 0: p 2
        // is column 1, n 1 and n 2 are columns 2 and 3.
        const int32_t expectedMap[7] = {0, 1, 0, 0, 0, 2, 3};
        for (int32_t c = 1; c <= 7; ++c) EXPECT_EQ(modelTables.pass.closure.lhsmap(c), expectedMap[c - 1]) << c;
    }
    EXPECT_NEAR(p1, 1.10, 1e-5);
    EXPECT_NEAR(p3, 0.80, 1e-5);
    EXPECT_NEAR(c1, 8.0, 1e-5);
    // The file keeps the totals: the shares are worked out afresh on every pass.
    const auto w = testing_support::readShockWorkFile(file("run.swk"));
    EXPECT_EQ(w.shocks, (std::vector<float>{10.0f, -20.0f, 8.0f, 4.0f}));
}

TEST_F(PassSetupRun, ZeroLevelIsRefusedBeforeTheFirstPass)
{
    // -200 per cent over 4 steps leaves p at zero after 2 passes: refused on pass 1.
    setVector(modelTables.pass.closure.shock, {10.0f, -200.0f, 8.0f, 4.0f});
    const int32_t unit = shockWorkFile();
    prepare(setup(unit, 1, 4));
    // Each pass takes 50 off a starting level of 100, so it is 50 after one pass and 0 after two.
    // A third share would be a percentage of zero, and the whole simulation is refused at once,
    // not when that pass is reached.
    EXPECT_EQ(errmes.trimmedStr(), "E-Will not be able to partition shock");
    EXPECT_NE(output().find("levels) after 2 passes of the 4-pass simulation."), std::string::npos) << output();
}

TEST_F(PassSetupRun, NewtonLettersAndTheColumnsWithoutShocks)
{
    // "$del_Newton" stands in for n here: one component, shocked with the value 0.
    modelTables.pass.layout.zvinc1.cvcnam(3) = TextView("$del_Newton");
    // With one component instead of two there are 3 + 2 + 1 = 6 columns, and p 2 is the only
    // endogenous one. Hence the 1 and 6 in the calls below.
    modelTables.pass.layout.zvinc1.cvcncp(3) = 1;
    setVector(modelTables.pass.closure.shcomp, {2, 2, 1});
    setVector(modelTables.pass.closure.endcmp, {1, 0, 0});
    setVector(modelTables.pass.closure.shock, {10.0f, -20.0f, 8.0f, 4.0f, 0.0f});
    closureRecords.shkstat.nshk = 5;
    const int32_t unit = shockWorkFile();
    PassSetup s = setup(unit, 1, 4);
    // With n only the Newton column is driven: it gets 1 although its shock on file is 0, and the
    // ordinary shocks become 0. With c both are present, so p 1 has its usual 10 / 4 = 2.5.
    s.newtan = 'n';
    errmes.clear();
    yqprs(modelTables.description, modelTables.pass, 1, 6, s, vecView(debug_.data(), 200), errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(xshock()[5], 1.0f);
    EXPECT_EQ(xshock()[0], 0.0f) << "the correction only";
    s.newtan = 'c';
    yqprs(modelTables.description, modelTables.pass, 1, 6, s, vecView(debug_.data(), 200), errmes);
    EXPECT_FLOAT_EQ(xshock()[0], 2.5f);
    EXPECT_EQ(xshock()[5], 1.0f);
    // Without the shock columns only the marks are set.
    modelTables.pass.closure.xshock(1) = 99.0f;
    // The 99 planted above could not survive if the shock columns were written, while the marks
    // must still be set.
    s.shockColumns = false;
    yqprs(modelTables.description, modelTables.pass, 1, 6, s, vecView(debug_.data(), 200), errmes);
    EXPECT_EQ(modelTables.pass.closure.xshock(1), 99.0f);
    // marks() reads 7 columns, but only 6 are in use here, so the last letter is cut off.
    EXPECT_EQ(marks(0).substr(0, 6), "snssss");
}

// One subtotal as the subtotal work file records it.
struct SubtotalOnFile {
    // pointers and list describe the components summed over in the same form as the closure: a
    // count for each variable, and component numbers for a variable taken in part.
    int32_t number;
    std::vector<int32_t> pointers, list;
};

TEST_F(PassSetupRun, SubtotalColumnsMarkTheComponentsSummedOver)
{
    const int32_t unit = shockWorkFile();
    const int32_t sbt = openNew("run.sbt");
    // Writes a vector as a single record with its length given twice ahead of the values. An empty
    // vector still gets its record, with zero lengths.
    const auto blocked = [&](const std::vector<int32_t>& v) {
        RecordWriter w;
        w.chars("    ").int32(1).int32(static_cast<int32_t>(v.size())).int32(static_cast<int32_t>(v.size()));
        w.int32s(v.data(), v.size());
        unitio::writeRecord(sbt, w.data().data(), w.size());
    };
    // A subtotal is five records in a fixed order: number, title, list length, pointers, list. The
    // file is read in sequence, so leaving one out would shift all that follow.
    const auto write = [&](const SubtotalOnFile& s) {
        RecordWriter w;
        w.chars("    ").int32(s.number);
        unitio::writeRecord(sbt, w.data().data(), w.size());
        w.clear();
        w.chars("    ").chars(FText<77>("a subtotal"));
        unitio::writeRecord(sbt, w.data().data(), w.size());
        w.clear();
        w.chars("    ").int32(static_cast<int32_t>(s.list.size()));
        unitio::writeRecord(sbt, w.data().data(), w.size());
        blocked(s.pointers);
        blocked(s.list);
    };
    // Subtotal 1 sums over component 3 of p, subtotal 2 over both components of c, which needs no
    // list.
    write({1, {1, 0, 0}, {3}});
    write({2, {0, 2, 0}, {}});
    // This tells the set-up how many subtotals to look for, so it must match the number written
    // above.
    modelTables.pass.simulation.NSUBTO = 2;
    PassSetup s = setup(unit, 1, 4);
    s.subtotalUnit = sbt;
    prepare(s);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(marks(0), "snsssnn");
    // A shocked column outside the subtotal is marked x instead of s. In subtotal 1 only p 3 stays
    // s, so p 1 and both c columns turn to x; the n marks are the same in every plane.
    EXPECT_EQ(marks(1), "xns" "xx" "nn");
    EXPECT_EQ(marks(2), "xnx" "ss" "nn");

    // A subtotal numbered out of turn, and a file that ends early.
    for (const auto& [second, status] : {std::pair{SubtotalOnFile{3, {0, 2, 0}, {}}, "POSITION: 310"},
                                         std::pair{SubtotalOnFile{0, {}, {}}, "E--END OF FILE DURING READ"}}) {
        // Rewinding and then ending the file there drops the earlier subtotals, so that the old
        // second one cannot be read in place of the new.
        unitio::rewind(sbt);
        unitio::endfile(sbt);
        write({1, {1, 0, 0}, {3}});
        // Number 0 stands for no second subtotal. The file then ends after the first while NSUBTO
        // still asks for two.
        if (second.number > 0) write(second);
        prepare(s);
        EXPECT_NE(errmes.str().find(status), std::string::npos) << errmes.str();
    }
}

TEST_F(PassSetupRun, FirstPassesOfLaterSolutionsTakeTheirOwnShares)
{
    zvinc5::all_mstsol(modelTables.pass.simulation, 3, 3, 0, errmes);
    // A value planted to show that the first pass clears this table; it is expected to be 0 at the
    // end.
    modelTables.pass.simulation.mstsol(1, 1, 2) = 5.0f;
    steps_ = {2, 4, 8};
    const int32_t unit = shockWorkFile();
    prepare(setup(unit, 1, 2));
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // On pass 1 each solution divides the same total by its own steps. For p 1 that is 10 / 2 = 5,
    // 10 / 4 = 2.5 and 10 / 8 = 1.25, and for c 1 in the third solution 8 / 8 = 1.
    EXPECT_FLOAT_EQ(xshock()[0], 5.0f);
    EXPECT_FLOAT_EQ(xshock(modelTables.pass.closure.xshoc2)[0], 2.5f);
    EXPECT_FLOAT_EQ(xshock(modelTables.pass.closure.xshoc3)[0], 1.25f);
    EXPECT_FLOAT_EQ(xshock(modelTables.pass.closure.xshoc3)[3], 1.0f);
    EXPECT_EQ(modelTables.pass.simulation.mstsol(1, 1, 2), 0.0f);
}

}  // namespace

}  // namespace passcolumns_test
