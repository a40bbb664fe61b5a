// The results part of the Solution file, checked header by header with the independent
// reader: the cumulative solution alone, one subtotal, a thousand columns in groups, the
// separate multi-step solutions, the "4b" records and the refusals.
#include <string>
#include <vector>

#include "harray/modelrecords.h"
#include "results/results.h"
#include "support/habytes.h"
#include "support/hareader.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace cumulative_test {

namespace {

// Variables: v1 condensed (3 components), v2 backsolved (2), v3 condensed (2), all
// endogenous but v3, which is shocked. Cumulatively retained: components 1 and 3 of v1
// and all of v3, so NCUM is 4.
class Cumulative : public HarrayTest {
protected:
    // The tables are sized before anything is stored in them. v2 is backsolved, so it counts among
    // the three bvc entries but not the two cvc ones, and index 2 in a cvc column or in shcomp
    // therefore means v3.
    void SetUp() override
    {
        HarrayTest::SetUp();
        zvinc1::allvc(modelTables, 3, errmes);
        zvinc1::allcvc(modelTables, 2, errmes);
        zvinc1::allbvc(modelTables, 3, errmes);
        zvinc5::allmli(modelTables.pass.closure, modelTables.pass.simulation, 4, errmes);
        ASSERT_TRUE(errmes.ok());
        modelTables.description.zvinc1.NUMVC = 3;
        modelTables.description.zvinc1.NUMCVC = 2;
        modelTables.description.zvinc1.NUMBVC = 3;
        modelTables.description.zvinc1.vcstat(1) = "c";
        modelTables.description.zvinc1.vcstat(2) = "b";
        modelTables.description.zvinc1.vcstat(3) = "c";
        const int32_t cb[] = {3, 2, 2};
        for (int v = 1; v <= 3; ++v) modelTables.pass.layout.zvinc1.bvcncp(v) = cb[v - 1];
        modelTables.pass.layout.zvinc1.cvcncp(1) = 3;
        modelTables.pass.layout.zvinc1.cvcncp(2) = 2;
        modelTables.pass.closure.shcomp(1) = 0;
        modelTables.pass.closure.shcomp(2) = 2;
        // The seven is 3 + 2 + 2, the sum of bvcncp and the length of endsol, where v1 takes
        // places 1-3, v2 4-5 and v3 6-7.
        modelTables.pass.simulation.TBCOL = 7;
        cndwk.name = file("run.cnd");
        run.cndWorkFile = cndwk.name;
        // One retained count per variable, then the positions for variables that are only partly
        // retained. v1 keeps 2 of 3, so its positions 1 and 3 are listed; v3 keeps 2 of 2 and
        // needs no entry, which leaves the list at length 2.
        std::vector<int32_t> counts{2, 0, 2}, list{1, 3};
        const int32_t unit = newFile("run.cnd");
        wrptr(unit, "CMND", "ha", " ", 3, 3, vecView(counts.data(), 3), 2, 2, vecView(list.data(), 2), errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        unitio::close(unit, true);
        run.cumulativeTotal = 4;
        run.endsol = vecView(endsol.data(), 7);
    }
    // n subtotals on both work files: subtotal k is k times the cumulative vector, over
    // the shocked components of v3.
    void subtotals(int32_t n)
    {
        run.nsubto = n;
        run.subtotals = {newFile("run.sbt"), 1};
        // Counts go by condensed variable: none of v1, both components of v3. A fully shocked
        // variable needs no positions, so the list is passed with length 0 and its one element is
        // only there to give the view an address.
        std::vector<int32_t> counts{0, 2}, list{1};
        for (int32_t k = 1; k <= n; ++k)
            wrsbrc(run.subtotals.unit, k, "subtotal " + std::to_string(k), 2, vecView(counts.data(), 2), 0,
                   vecView(list.data(), 1), 8000, errmes);
        const int32_t end = newFileKeepingOthers("run.ens");
        run.endSubtotals = {end, 1};
        // Each subtotal is a pair of records, its number and then its seven values, in ascending
        // order of number. The number is what lets the reader notice a file out of step. For k = 2
        // the values are 2, 4, ... 14.
        for (int32_t k = 1; k <= n; ++k) {
            std::vector<float> v(7);
            for (int i = 0; i < 7; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(k) * endsol[static_cast<std::size_t>(i)];
            writeTaggedInt(end, k);
            wr1r1b(end, 7, vecView(v.data(), 7), 1, 7, 8000, "    ", errmes);
        }
        ASSERT_TRUE(errmes.ok());
    }
    int32_t newFileKeepingOthers(const std::string& name) { return openOn(file(name), unitio::Disposition::New); }
    // Writes one eight-byte record, four blanks and the integer. A failed ASSERT returns from this
    // helper alone, so the calling test runs on.
    void writeTaggedInt(int32_t unit, int32_t value)
    {
        const Bytes r = Fields().text("    ").i32(value).bytes();
        ASSERT_EQ(unitio::writeRecord(unit, r.data(), r.size()), unitio::kOk);
    }
    // Runs yqcmst on a new file and reads the result back. The unit is closed first so that the
    // reader sees a finished file. errmes is left unchecked because the refusal tests call this
    // too.
    hareader::File write()
    {
        run.unit = openOn(file("run.sl4"), unitio::Disposition::New);
        yqcmst(modelTables.description, modelTables.pass, run, NCUM, errmes);
        unitio::close(run.unit, true);
        return hareader::read(file("run.sl4"));
    }

    ModelTables modelTables;
    std::vector<float> endsol{1, 2, 3, 4, 5, 6, 7};
    CumulativeRun run;
    int32_t NCUM = 0;
    CndwkRecord cndwk;  // the CND Work file the run names
};

TEST_F(Cumulative, WithoutSubtotalsOnlyTheCumulativeSolution)
{
    const hareader::File f = write();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_TRUE(f.ok()) << f.problems.front();
    EXPECT_EQ(NCUM, 4);
    EXPECT_EQ(f.headers(), (std::vector<std::string>{"NS1A", "STLS", "PCUM", "CUMS"}));
    EXPECT_EQ(f.find("NS1A")->ints, std::vector<int32_t>{1});
    EXPECT_EQ(f.find("STLS")->ints, (std::vector<int32_t>{0, 4}));
    // Where each variable starts within the retained vector: v1 at 1, v2 nowhere and so 0, v3 at 3
    // because v1 fills the first two places.
    EXPECT_EQ(f.find("PCUM")->ints, (std::vector<int32_t>{1, 0, 3}));
    EXPECT_EQ(f.find("CUMS")->form(), "2R 4x1");
    // Places 1 and 3 of endsol for v1, then 6 and 7 for v3; the values equal their places, so a
    // wrong pick shows directly.
    EXPECT_EQ(f.find("CUMS")->reals, (std::vector<float>{1, 3, 6, 7}));
    EXPECT_EQ(f.find("CUMS")->trimmedLongName(), "Cumulative solution (cum-retained endogenous components only)");
}

TEST_F(Cumulative, OneSubtotalIsOneGroupWithItsDescriptionAndNoListLengths)
{
    subtotals(1);
    const hareader::File f = write();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_TRUE(f.ok()) << f.problems.front();
    EXPECT_EQ(f.headers(), (std::vector<std::string>{"NS1A", "STLS", "001C", "001L", "001S", "PCUM", "CUMS", "STDS"}));
    EXPECT_EQ(f.find("STLS")->ints, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(f.find("001C")->ints, (std::vector<int32_t>{0, 0, 2}));  // v2 backsolved: 0
    EXPECT_EQ(f.find("001L")->form(), "2I 0x1");
    EXPECT_EQ(f.find("001S")->reals, (std::vector<float>{1, 3, 6, 7}));
    EXPECT_EQ(f.find("001S")->trimmedLongName(), "Results for subtotal number 1 (cum-retained endog comps only)");
    EXPECT_EQ(f.find("001C")->trimmedLongName(), "COMP arrays for subtotal number 1");
    EXPECT_EQ(f.find("STDS")->form(), "1C 1x77");
    EXPECT_EQ(f.find("STDS")->strings.at(0).substr(0, 10), "subtotal 1");
}

TEST_F(Cumulative, AThousandColumnsGoInGroupsOfTwo)
{
    // Group headers have three digits, so a thousand columns can't have one group each. Two to a
    // group gives 500 groups, the last being 500.
    subtotals(1000);
    const hareader::File f = write();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_TRUE(f.ok()) << f.problems.front();
    EXPECT_EQ(f.find("NS1A")->ints, std::vector<int32_t>{2});
    // NS1A and STLS, three arrays for each group, then PCUM, CUMS, STDS and STNL: 2 + 1500 + 4 =
    // 1506.
    EXPECT_EQ(f.arrays.size(), 2u + 3u * 500u + 4u);
    const hareader::Array* first = f.find("001S");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->form(), "2R 4x2");
    EXPECT_EQ(first->reals, (std::vector<float>{1, 3, 6, 7, 2, 6, 12, 14}));
    EXPECT_EQ(first->trimmedLongName(), "Results for subtotal numbers 1 to 2 (cum-retained endog comps only)");
    ASSERT_NE(f.find("500S"), nullptr);
    EXPECT_EQ(f.find("501S"), nullptr);
    EXPECT_EQ(f.find("STNL")->form(), "2I 1000x1");
}

TEST_F(Cumulative, SeparateSolutionsFollowTheSubtotalsWithTheirStepCounts)
{
    std::vector<int32_t> steps{4, 8, 12};
    run.ssl = 'a';
    run.nsol = 3;
    run.steps = vecView(steps.data(), 3);
    modelTables.pass.closure.shlst(1) = 1;  // not read: v3 has all of its components shocked
    ASSERT_EQ(modelTables.pass.simulation.mstsol.allocate({7, 1, 3}), 0);
    for (int s = 1; s <= 3; ++s)
        for (int i = 1; i <= 7; ++i) modelTables.pass.simulation.mstsol(i, 1, s) = static_cast<float>(10 * s + i);
    const hareader::File f = write();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_TRUE(f.ok()) << f.problems.front();
    const hareader::Array* stds = f.find("STDS");
    ASSERT_NE(stds, nullptr);
    ASSERT_EQ(stds->strings.size(), 3u);
    EXPECT_EQ(stds->strings[0].substr(0, 32), "Results from the 4-step solution");
    EXPECT_EQ(stds->strings[2].substr(0, 33), "Results from the 12-step solution");
    // Value 10s + i at s = 1, picked at places i = 1, 3, 6 and 7.
    EXPECT_EQ(f.find("001S")->reals, (std::vector<float>{11, 13, 16, 17}));
    EXPECT_EQ(f.find("003C")->ints, (std::vector<int32_t>{0, 0, 2}));
}

TEST_F(Cumulative, FourBFormWritesTheCumulativeRecords)
{
    run.writeType = "4b";
    write();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> records = unframed(testing_support::readBytes(file("run.sl4")));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(textAt(records[0], 0, 4), "CUMS");
    EXPECT_EQ(intAt(records[1], 4), 4);
    EXPECT_EQ(intsAt(records[2], 4, 2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(realAt(records[3], 16), 1.0f);
    // Reals start at byte 16 and take four bytes each, so the fourth one is at 16 + 3 x 4 = 28.
    EXPECT_EQ(realAt(records[3], 28), 7.0f);
}

TEST_F(Cumulative, FourBFormWritesEachSubtotalColumnBeforeTheCumulativeOne)
{
    subtotals(1);
    run.writeType = "4b";
    write();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> r = unframed(testing_support::readBytes(file("run.sl4")));
    // Three records for the heading, NCOL and NCUM; five for the column (numbers, description,
    // counts, list, values); four for the cumulative solution.
    ASSERT_EQ(r.size(), 3u + 5u + 4u);
    EXPECT_EQ(textAt(r[0], 0, 4), "STLS");
    EXPECT_EQ(intAt(r[1], 4), 1);                                 // NCOL
    EXPECT_EQ(intAt(r[2], 4), 4);                                 // NCUM
    EXPECT_EQ(intsAt(r[3], 4, 2), (std::vector<int32_t>{0, 1}));  // column 1
    EXPECT_EQ(textAt(r[4], 4, 10), "subtotal 1");
    EXPECT_EQ(intsAt(r[5], 16, 3), (std::vector<int32_t>{0, 0, 2}));  // counts, v2 backsolved
    EXPECT_EQ(intAt(r[6], 12), 0);                                     // an empty list
    EXPECT_EQ(realAt(r[7], 16), 1.0f);
    EXPECT_EQ(textAt(r[8], 0, 4), "CUMS");
}

TEST_F(Cumulative, RefusesAMismatchedRetainedTotalAndAnUnexpectedSubtotalNumber)
{
    // The counts on the CND Work file add up to 2 + 0 + 2 = 4, so a run claiming 5 is refused.
    run.cumulativeTotal = 5;
    write();
    EXPECT_EQ(errmes.trimmedStr(), "E-TCNLST problem");
    errmes.clear();
    run.cumulativeTotal = 4;
    subtotals(2);
    // The end-of-simulation file holds subtotal 2 where 1 is expected.
    unitio::close(run.endSubtotals.unit, true);
    run.endSubtotals.unit = newFileKeepingOthers("bad.ens");
    // The number alone is enough here, as the mismatch is found before the values that would
    // follow it are needed.
    writeTaggedInt(run.endSubtotals.unit, 2);
    write();
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexepcted SubtNoRead (ENSUN)");
}

}  // namespace

}  // namespace cumulative_test
