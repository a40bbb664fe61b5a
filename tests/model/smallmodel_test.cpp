// The statement records the fixture writes for the small model, taken through the executors
// in group order as the generated drivers call them: every statement is consumed up to
// the marker that follows, whichever pass it is and whether or not its group is done.
#include <gtest/gtest.h>

#include "harray/harray.h"

#include "support/statementdriver.h"
#include "tables/tables_fixture.h"

namespace {

class SmallModelStatements : public TablesTest {
protected:
    // After the tables are loaded the sets have their model sizes.
    void formSets()
    {
        const auxfixture::Model m = auxfixture::smallModel();
        for (int32_t k = 1; k <= static_cast<int32_t>(m.sets.size()); ++k) zvinc5::ssz(k) = m.sets[static_cast<std::size_t>(k - 1)].size;
    }
    bool atMarker(const char* tag)
    {
        std::vector<unsigned char> bytes;
        return unitio::readRecord(axsUnit, bytes) == unitio::kOk && bytes.size() >= 4 &&
               std::string(bytes.begin(), bytes.begin() + 4) == tag;
    }
};

TEST_F(SmallModelStatements, EveryPassReadsTheStatementsUpToTheEquationsMarker)
{
    const auxfixture::Model m = auxfixture::smallModel();
    loadAfresh(m);
    formSets();
    for (int32_t g = 1; g <= zvinc5::NUMIG; ++g) zvinc5::doig(g) = "n";
    struct Pass {
        const char* name;
        bool PRELIM, LFIRST, POSTSIM1, POSTSIM2, POSTSIM3;
        int32_t KPASS;
    };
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
        EXPECT_EQ(auxfixture::runGroupStatements(m, io), "") << output();
        EXPECT_TRUE(atMarker("BEQS"));
        EXPECT_EQ(io.IGWR, 8);  // the last write read was group 8's
    }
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
    fgr7ce(unit, "1BAS", v1bas, extents, {1, 1, 1, 1, 1, 1, 1}, extents, false, longName, true, l.trailingOnes, l.acdim,
           l.name, l.namesFlag, l.ddset, l.setNames, l.setIndex, l.statusLetters, l.positions, l.elementStart, 20, "MMEL",
           store, 1, work, 1, s);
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
