// Set elements: the model's element names pass through the EL2 element file into the
// element store, and every set ends known or unknown.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/directtext.h"
#include "fileio/unitio.h"
#include "tables/tables_fixture.h"

namespace elements_test {

using auxfixture::Model;
using auxfixture::smallModel;

class ElementsTest : public TablesTest {
protected:
    // Everything the main program does before the element file.
    void loadTables(const Model& m, Status& errmes)
    {
        writeModel(m);
        openAndReadHeader(errmes);
        if (!errmes.failed()) allocateTables(errmes);
        FText<40> creation;
        if (!errmes.failed()) readValueRangeCount(errmes);
        if (!errmes.failed()) yqrxt1(axtUnit, creation, NUCS, modelTables.description, modelTables.pass.layout, errmes);
    }
};

TEST_F(ElementsTest, ElementNamesGoThroughTheElementFileNamedAfterTheCommandFile)
{
    // The Command file's stem and the run's process number.
    const std::string el2 = file("run-" + std::to_string(getpid()) + ".el2");
    zkcmdl.cmfName = TextView(file("run.CMF"));
    Status errmes;
    loadTables(smallModel(), errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();

    yqrfe(axtUnit, el2Unit, modelTables.pass.layout, modelTables.pass.yqtpei, modelTables.description.yqaxnm, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    EXPECT_EQ(modelTables.pass.yqtpei.TPSTEL, 7);
    EXPECT_EQ(unitio::connectedName(el2Unit), el2);
    // Record number = element address: MARG's second element is record 6 + 1.
    FText<12> name;
    tbgtrc(el2Unit, 7, name, errmes);
    EXPECT_EQ(name.trimmedStr(), "serv");

    yqtem(el2Unit, modelTables.pass.yqtpei, modelTables.pass.layout, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    EXPECT_FALSE(std::filesystem::exists(el2));
    EXPECT_EQ(entries(modelTables.pass.layout.zvinc3.stel, 7), (std::vector<std::string>{"food", "manuf", "serv", "north", "south", "manuf",
                                                                  "serv"}));

    yqmels(modelTables.pass.layout, errmes);
    EXPECT_EQ(letters(modelTables.pass.layout.zvinc5.stelst, 4), "kkuk");  // 'f' becomes known, unknown stays
}

TEST_F(ElementsTest, WithoutElementNamesTheFileIsEmptyAndTheStoreHasOneEntry)
{
    Model m = smallModel();
    for (auxfixture::Set& s : m.sets) {
        s.elementStatus = 'u';
        s.elements.clear();
    }
    Status errmes;
    loadTables(m, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    // No Command file: a temporary name in the current folder.
    yqrfe(axtUnit, el2Unit, modelTables.pass.layout, modelTables.pass.yqtpei, modelTables.description.yqaxnm, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    EXPECT_EQ(modelTables.pass.yqtpei.TPSTEL, 0);
    const auto elementFiles = [this] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            n += entry.path().extension() == ".el2" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(elementFiles(), 1);
    yqtem(el2Unit, modelTables.pass.yqtpei, modelTables.pass.layout, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    EXPECT_EQ(modelTables.pass.layout.zvinc3.MMEL, 1);
    EXPECT_EQ(elementFiles(), 0);
}

}  // namespace elements_test
