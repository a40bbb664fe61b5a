// Element arguments of write and display statements over the small model: fixed elements
// by position, the refusals by element status, and the one-element sets that stand for
// elements known only at run time, made once with their subset relation and groups and
// found again afterwards.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"
#include "extra/one_statement.h"

namespace elementargument_test {

namespace {

class ElementArguments : public ExtraParse {
protected:
    void SetUp() override
    {
        ExtraParse::SetUp();
        storeOneStatement(zkcm, "xwrite VAL2(\"x\",\"y\") to terminal ;");
        parserRecords.pflgl.SEMCHK = parserRecords.pflgl.NOERRS = parserRecords.tbsdl.STMTOK = true;
        parserRecords.tbsdc2.POSTSIM = parserRecords.tbsdc2.POSTSIM2 = "n";
    }
    Status resolve(const char* element, int32_t expected)
    {
        Status s;
        tbscen(TextView(element, static_cast<int>(std::strlen(element))), expected, position, found, "n", 13,
               Statement{zkcm, modelTables.description, modelTables.pass, parserRecords, 1, zkcm.cmen(1)}, s);
        return s;
    }
    int32_t position = 0, found = 0;
};

TEST_F(ElementArguments, FixedElementsByPositionAndRefusalsByStatus)
{
    const int32_t com = setNumber("COM");
    ASSERT_FALSE(resolve("SERV", com).failed());
    EXPECT_EQ(position, 3);
    EXPECT_EQ(found, com);
    EXPECT_TRUE(parserRecords.pflgl.NOERRS);

    const struct {
        const char* element;
        const char* set;
        const char* message;
    } refused[] = {
        {"wheat", "COM", " Expected an element of the set 'COM'."},
        {"a1", "IND", " No elements of the set 'IND' have been declared."},
        {"t1", "TIME", " Intertemporal elements of intertemporal sets are not"},
    };
    for (const auto& c : refused) {
        const std::size_t before = output().size();
        ASSERT_FALSE(resolve(c.element, setNumber(c.set)).failed()) << c.element;
        EXPECT_NE(output().find(c.message, before), std::string::npos) << c.element << output().substr(before);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(modelTables.pass.layout.zvinc5.NUMST, modelSets);
    }
    EXPECT_FALSE(parserRecords.pflgl.NOERRS);
    modelTables.pass.layout.zvinc5.stelst(com) = "x";
    EXPECT_EQ(resolve("food", com).trimmedStr(), "E-Unexpected STELST");
}

TEST_F(ElementArguments, RunTimeElementsGetOneElementSubsets)
{
    Zvinc5Layout& sets = modelTables.pass.layout.zvinc5;
    const int32_t late = setNumber("LATE");
    const int32_t subsets = sets.NUMSS, groups = modelTables.description.zvinc5.NUMIG;
    ASSERT_FALSE(resolve("alpha", late).failed()) << output();
    const int32_t made = modelSets + 1;
    EXPECT_EQ(sets.NUMST, made);
    EXPECT_EQ(found, made);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(sets.stnm(made).trimmedStr(), "S@alpha");
    EXPECT_EQ(modelTables.description.zvinc5.stlb(made).trimmedStr(), "Set S@alpha     for element alpha");
    EXPECT_EQ(elementsOf(made), std::vector<std::string>{"alpha"});
    EXPECT_EQ(modelTables.pass.yqtpei.TPSTEL, modelElements + 1);
    EXPECT_EQ(sets.stelst(made).str(), "f");
    EXPECT_EQ(sets.sttp(made).str(), sets.sttp(late).str());
    ASSERT_EQ(sets.NUMSS, subsets + 1);
    EXPECT_EQ(sets.ssltsn(sets.NUMSS), made);
    EXPECT_EQ(sets.ssbgsn(sets.NUMSS), late);
    ASSERT_EQ(modelTables.description.zvinc5.NUMIG, groups + 2);
    EXPECT_EQ(modelTables.description.zvinc5.igtp(groups + 1).str(), "st");
    EXPECT_EQ(modelTables.description.zvinc5.igtp(groups + 2).str(), "ss");

    // Found again (any case), nothing added.
    ASSERT_FALSE(resolve("ALPHA", late).failed());
    EXPECT_EQ(found, made);
    EXPECT_EQ(sets.NUMST, made);
    EXPECT_EQ(sets.NUMSS, subsets + 1);
    EXPECT_EQ(modelTables.description.zvinc5.NUMIG, groups + 2);

    // In another run-time set the same one-element set gains only the subset relation; here
    // one whose elements the model's own SET statement forms, still marked 'k' (known once
    // formed) while the extra statements are checked.
    const int32_t ind = setNumber("IND");
    sets.stelst(ind) = "k";
    ASSERT_FALSE(resolve("alpha", ind).failed());
    EXPECT_EQ(found, made);
    EXPECT_EQ(sets.NUMST, made);
    EXPECT_EQ(sets.ssltsn(sets.NUMSS), made);
    EXPECT_EQ(sets.ssbgsn(sets.NUMSS), ind);
    EXPECT_EQ(modelTables.description.zvinc5.NUMIG, groups + 3);
    EXPECT_TRUE(parserRecords.pflgl.NOERRS);
}

TEST_F(ElementArguments, NamesThatAgreeInTenCharactersGetCountedSetNames)
{
    const int32_t late = setNumber("LATE");
    ASSERT_FALSE(resolve("abcdefghijK", late).failed());
    EXPECT_EQ(modelTables.pass.layout.zvinc5.stnm(found).trimmedStr(), "S@abcdefghij");
    ASSERT_FALSE(resolve("abcdefghijL", late).failed());
    EXPECT_EQ(modelTables.pass.layout.zvinc5.stnm(found).trimmedStr(), "S@xxxx1");
    EXPECT_EQ(elementsOf(found), std::vector<std::string>{"abcdefghijL"});
}

}  // namespace

}  // namespace elementargument_test
