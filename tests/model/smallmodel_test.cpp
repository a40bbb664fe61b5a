// The statement records the fixture writes for the small model, taken through the executors
// in group order as the generated drivers call them: every statement is consumed up to
// the marker that follows, whichever pass it is and whether or not its group is done.
#include <gtest/gtest.h>

#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "support/support.h"

#include "support/statementdriver.h"
#include "tables/memory.h"
#include "tables/tables_fixture.h"

namespace smallmodel_test {

namespace {

class SmallModelStatements : public TablesTest {
protected:
    // After the tables are loaded the sets have their model sizes.
    void formSets()
    {
        const auxfixture::Model m = auxfixture::smallModel();
        for (int32_t k = 1; k <= static_cast<int32_t>(m.sets.size()); ++k) modelTables.pass.layout.zvinc5.ssz(k) = m.sets[static_cast<std::size_t>(k - 1)].size;
    }
    bool atMarker(const char* tag)
    {
        std::vector<unsigned char> bytes;
        return unitio::readRecord(axsUnit, bytes) == unitio::kOk && bytes.size() >= 4 &&
               std::string(bytes.begin(), bytes.begin() + 4) == tag;
    }
    // The next simple-form description through yqcsm2, its entries (not split) after TOTNZ,
    // with `coefficient` of extents 4 x 4 x 4 standing for the term's coefficient.
    std::string placeTerm(bool equations, std::vector<float>& coefficient)
    {
        Status s;
        std::vector<int32_t> sizes;
        for (int32_t k = 1; k <= modelTables.pass.layout.zvinc5.NUMST; ++k) sizes.push_back(modelTables.pass.layout.zvinc5.ssz(k));
        std::vector<float> none(64, 0.0f);
        std::vector<int32_t> map(64, 1);
        TextArray shenv(1, 64);
        E2wkRecord e2wk;
        const LhsSide side{.rowbf = rowbf,
                           .colbf = colbf,
                           .keepZeros = false,
                           .capacity = static_cast<int32_t>(eqcoef.size()),
                           .eqcoef = vecView(eqcoef.data(), static_cast<int64_t>(eqcoef.size())),
                           .eqrow = vecView(eqrow.data(), static_cast<int64_t>(eqrow.size())),
                           .eqcol = vecView(eqcol.data(), static_cast<int64_t>(eqcol.size())),
                           .split = false,
                           .columns = 64,
                           .xshock = vecView(none.data(), 64),
                           .xshoc2 = vecView(none.data(), 64),
                           .xshoc3 = vecView(none.data(), 64),
                           .lhsmap = vecView(map.data(), 64),
                           .shenv = shenv,
                           .cumcol = ArrayView<float, 2>(none.data(), {1, 0}, {1, 1}),
                           .mstsol = ArrayView<float, 3>(none.data(), {1, 0, 1}, {1, 1, 1}),
                           .pass = 1,
                           .solutions = 1,
                           .ewkUnit = 0,
                           .STRHS = false,
                           .S = 0,
                           .e2wk = e2wk};
        yqcsm2(axsUnit, vecView(sizes.data(), static_cast<int64_t>(sizes.size())), equations, 0, false,
               TermCoefficient{vecView(coefficient.data(), 64), Dims7{4, 4, 4, 1, 1, 1, 1}}, side, TOTNZ, ewk, s);
        return s.trimmedStr();
    }
    std::vector<float> eqcoef = std::vector<float>(200);
    std::vector<int32_t> eqrow = std::vector<int32_t>(200), eqcol = std::vector<int32_t>(200);
    int32_t TOTNZ = 0, ewk = 0, rowbf = 0, colbf = 0;
};

TEST_F(SmallModelStatements, EveryPassReadsTheStatementsUpToTheEquationsMarker)
{
    const auxfixture::Model m = auxfixture::smallModel();
    loadAfresh(m);
    formSets();
    for (int32_t g = 1; g <= modelTables.description.zvinc5.NUMIG; ++g) modelTables.pass.marks.doig(g) = "n";
    struct Pass {
        const char* name;
        bool PRELIM, LFIRST, POSTSIM1, POSTSIM2, POSTSIM3;
        int32_t KPASS;
    };
    RunRecords records;  // the run records the executors are handed, over every pass
    for (const Pass& p : {Pass{"preliminary", true, false, false, false, false, 0}, Pass{"first", false, true, false, false, false, 1},
                          Pass{"later", false, false, false, false, false, 2}, Pass{"post 1", false, false, true, false, false, 1},
                          Pass{"post 2", false, false, false, true, false, 1}, Pass{"post 3", false, false, false, false, true, 1}}) {
        SCOPED_TRACE(p.name);
        YqscrsArguments io;
        io.AXSUN = axsUnit;
        io.PRELIM = p.PRELIM;
        io.LFIRST = p.LFIRST;
        io.POSTSIM1 = p.POSTSIM1;
        io.POSTSIM2 = p.POSTSIM2;
        io.POSTSIM3 = p.POSTSIM3;
        io.KPASS = p.KPASS;
        Status s;
        FText<4> buffer;
        posfil(axsUnit, "BCBC", buffer, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(auxfixture::runGroupStatements(m, modelTables, io, records), "") << output();
        EXPECT_TRUE(atMarker("BEQS"));
        EXPECT_EQ(io.IGWR, 8);  // the last write read was group 8's
    }
}

TEST_F(SmallModelStatements, EveryOutputFormTheEquationsAndTheUpdatesAreConsumedToTheEndOnEveryPass)
{
    const auxfixture::Model m = auxfixture::withEveryOutputForm(auxfixture::smallModel());
    loadAfresh(m);
    formSets();
    for (int32_t g = 1; g <= modelTables.description.zvinc5.NUMIG; ++g) modelTables.pass.marks.doig(g) = "n";
    // The map of MARG in COM, as its SUBSET statement leaves it.
    Status mapped;
    zvinc6::allssm(modelTables.pass.coefficients.zvinc6, modelTables.pass.coefficients.zvinc6.ssmp.allocated() ? "d" : "p", 2, mapped);
    ASSERT_FALSE(mapped.failed()) << mapped.str();
    modelTables.pass.coefficients.zvinc6.ssmp(1) = 2;
    modelTables.pass.coefficients.zvinc6.ssmp(2) = 3;
    modelTables.pass.layout.zvinc5.ssmpst(1) = 1;
    modelTables.pass.layout.zvinc5.ssmpst(2) = 3;
    std::vector<float> coefficient(64, 1.0f);
    RunRecords records;  // the run records the executors are handed, over both passes
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "first pass" : "later pass");
        YqscrsArguments io;
        io.AXSUN = axsUnit;
        io.LFIRST = first;
        io.KPASS = first ? 1 : 2;
        Status s;
        // The writes of all sets run on the first step whatever their group: to OUTDATA.
        zkunit("new", io.files.WRUN, s);
        testing_support::writeText(file("out.har"), "");
        modelTables.description.zvinc5.afnAt(3, 1) = TextView(file("out.har"));
        FText<4> buffer;
        posfil(axsUnit, "BCBC", buffer, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(auxfixture::runGroupStatements(m, modelTables, io, records), "") << output();
        EXPECT_EQ(io.IGWR, static_cast<int32_t>(m.groups.size()) - 1);  // the last write, before the DISPLAY
        ASSERT_TRUE(atMarker("BEQS"));
        for (std::size_t t = 0; t < m.simpleForms.size(); ++t) EXPECT_EQ(placeTerm(false, coefficient), "") << t;
        EXPECT_EQ(TOTNZ, 0);
        ASSERT_TRUE(atMarker("BUPD"));
        io.LLAST = false;  // not the last pass: the update-mode writes consume their records only
        for (std::size_t w = 0; w < m.updateWrites.size(); ++w) {
            yqscrs("yq", 1, modelTables.description, modelTables.pass, io, s);
            EXPECT_FALSE(s.failed()) << s.str() << output();
        }
        std::vector<unsigned char> bytes;
        EXPECT_NE(unitio::readRecord(axsUnit, bytes), unitio::kOk);  // the end of the file
        if (io.files.LFNOWR != 0) clnwhf(io.files.WRUN, "keep", s);
        EXPECT_FALSE(s.failed()) << s.str();
        unitio::close(io.files.WRUN, true);
    }
}

TEST_F(SmallModelStatements, TheSimpleFormTermsPlaceOneEntryPerElementOfTheirSets)
{
    loadAfresh(auxfixture::smallModel());
    formSets();
    Status s;
    FText<4> buffer;
    posfil(axsUnit, "BEQS", buffer, s);
    ASSERT_FALSE(s.failed()) << s.str();
    std::vector<float> coefficient(64);
    for (std::size_t k = 0; k < coefficient.size(); ++k) coefficient[k] = static_cast<float>(k + 1);
    // COM 3, REG 2, IND 4: E_x 24 entries, E_p 6 and 6, E_xtot 24 in one row and 1.
    const struct {
        int32_t entries;
        int32_t lastRow;
    } terms[] = {{24, 24}, {6, 6}, {6, 6}, {24, 1}, {1, 1}};
    for (const auto& t : terms) {
        const int32_t before = TOTNZ;
        ASSERT_EQ(placeTerm(true, coefficient), "") << output();
        EXPECT_EQ(TOTNZ - before, t.entries);
        EXPECT_EQ(eqrow[static_cast<std::size_t>(TOTNZ - 1)], t.lastRow);
    }
    // E_x: V1BAS(c,i,r) at column (c,i,r) of x; E_p: SHR(c,"north") at column r of f;
    // E_xtot: -V1BAS(c,i,r), all in one row.
    EXPECT_EQ(eqcoef[23], coefficient[2 + 4 * 3 + 16 * 1]);  // V1BAS(3,4,2) over extents 4 x 4 x 4
    EXPECT_EQ(eqcol[23], 24);
    EXPECT_EQ(eqcoef[24], -1.0f);
    EXPECT_EQ(eqcoef[30 + 5], coefficient[2]);  // SHR(3,1), row (3,2), column 2
    EXPECT_EQ(eqcol[30 + 5], 2);
    EXPECT_EQ(eqcoef[36 + 23], -coefficient[2 + 4 * 3 + 16 * 1]);
    EXPECT_EQ(eqcoef[60], 1.0f);
}

TEST_F(SmallModelStatements, TheDataFileHoldsTheReadsOfTheModelLabelledOverItsSets)
{
    const auxfixture::Model m = auxfixture::smallModel();
    auxfixture::writeDataFile(m, file("small.har"));
    Status s;
    int32_t unit = 0;
    zkunit("new", unit, s);
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    ASSERT_EQ(unitio::open(unit, file("small.har"), o), unitio::kOk);
    // V1BAS over COM x IND x REG, read with its labels.
    const Dims7 extents{3, 4, 2, 1, 1, 1, 1};
    Array<float, 7> v1bas;
    v1bas.allocate({3, 4, 2, 1, 1, 1, 1});
    Labels7 l;
    TextArray store(12, 20);
    Vec<float> work;
    work.allocate({1});
    FText<70> longName;
    fgr7ce(unit, "1BAS", v1bas, extents, {1, 1, 1, 1, 1, 1, 1}, extents, false, longName, true, l, 20, "MMEL", store, 1,
           work, 1, s);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    for (int32_t k = 1; k <= 24; ++k) EXPECT_EQ(v1bas.flat(k), auxfixture::dataValue(1, k));
    EXPECT_EQ(l.name.trimmedStr(), "V1BAS");
    EXPECT_EQ(l.acdim, 3);
    EXPECT_EQ(l.setNames(2).trimmedStr(), "IND");
    EXPECT_EQ(store(l.elementStart(2) + 3).trimmedStr(), "IND4");  // names the data give a set of unknown elements
    EXPECT_EQ(store(l.elementStart(1) + 1).trimmedStr(), "manuf");
    // MAPIR, an integer vector over IND.
    Array<int32_t, 2> mapir;
    mapir.allocate({4, 1});
    getimc(unit, "MAPI", mapir, 4, 1, 4, 1, longName, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(mapir.flat(4), 4 + 10 * 2);
}

}  // namespace

}  // namespace smallmodel_test
