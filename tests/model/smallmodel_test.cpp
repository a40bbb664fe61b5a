// The statement records the fixture writes for the small model, taken through the executors
// in group order as the generated drivers call them: every statement is consumed up to
// the marker that follows, whichever pass it is and whether or not its group is done.
#include <gtest/gtest.h>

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

}  // namespace
