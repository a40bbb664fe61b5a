// The EXS statement work file as the extra actions of a pass read it: the kind of each
// action from its leading record, and the end of file and the damaged record that end
// the run with their reports and the main program's trace line.
#include <string>

#include <gtest/gtest.h>

#include "foundation/message_fixture.h"
#include "phases/passes.h"

namespace readsblock_test {

namespace {

class ExtraActionFile : public MessageTest {
protected:
    // A new file of the given records, open for reading on a unit of the table.
    int32_t fileOf(const std::vector<std::string>& records)
    {
        Status s;
        int32_t unit = 0;
        zkunit("new", unit, s);
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = unitio::Disposition::New;
        EXPECT_EQ(unitio::open(unit, dir.file("run.exs"), o), unitio::kOk);
        for (const std::string& r : records) unitio::writeRecord(unit, r.data(), r.size());
        unitio::rewind(unit);
        return unit;
    }
    testing_support::TempDir dir;
};

TEST_F(ExtraActionFile, EachActionIsKnownByTheKindInItsLeadingRecord)
{
    const int32_t unit = fileOf({"    ss", "    3t", "    dn"});
    for (const char* kind : {"ss", "3t", "dn"}) {
        FText<2> ACTP;
        Status s;
        ASSERT_TRUE(readExtraAction(unit, ACTP, s)) << s.str();
        EXPECT_EQ(ACTP.str(), kind);
    }
}

TEST_F(ExtraActionFile, TheEndOfTheFileBeforeTheLastActionEndsTheRun)
{
    const int32_t unit = fileOf({"    st"});
    FText<2> ACTP;
    Status s;
    ASSERT_TRUE(readExtraAction(unit, ACTP, s));
    EXPECT_FALSE(readExtraAction(unit, ACTP, s));
    EXPECT_EQ(s.trimmedStr(), "E--END OF FILE DURING READ");
    const std::string out = terminal.text();
    EXPECT_NE(out.find("end of file reached during"), std::string::npos) << out;
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: YQPROG)"), std::string::npos) << out;
}

TEST_F(ExtraActionFile, ARecordTooShortForAKindIsAReadError)
{
    const int32_t unit = fileOf({"  "});
    FText<2> ACTP;
    Status s;
    EXPECT_FALSE(readExtraAction(unit, ACTP, s));
    EXPECT_TRUE(s.failed());
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: YQPROG)"), std::string::npos) << terminal.text();
}

}  // namespace

}  // namespace readsblock_test
