// The unit table: handing units out and back, widths, descriptions, temporary-copy
// letters and the refused actions.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "foundation/runflags.h"
#include "foundation/units.h"
#include "support/terminal_capture.h"

namespace units_test {

namespace {

// Tests the table of unit numbers 51 to 290 by sending action words to zkuni2 and zkunit and
// comparing status texts, table entries and terminal output. The fixture empties the global
// records before each test. Its helpers all go through act, where an empty result means success.
// An action may answer through the unit argument, as "new" and "width" do, or through desc, as
// "desc" and "tempc?" do, so desc must be read before the next act overwrites it.
class UnitTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These records are global, so without the resets units taken by one test would still be
        // in use in the next.
        zkrun.reset();
        zkruni.reset();
        zkuni2Table.reset();
        act("begin");
    }

    // Carries out `action` on `unit` through zkuni2; the status text, trimmed.
    std::string act(TextView action, int32_t& unit, TextView description = "")
    {
        Status errmes;
        desc = description;
        zkuni2(action, unit, desc, errmes);
        return errmes.trimmedStr();
    }
    std::string act(TextView action)
    {
        int32_t unit = 0;
        return act(action, unit);
    }
    int32_t newUnit(TextView description = "")
    {
        int32_t unit = 0;
        EXPECT_EQ(act("new", unit, description), "");
        return unit;
    }
    int32_t widthOf(int32_t unit)
    {
        // "width" replaces the unit number with the width; the parameter is a copy, so the
        // caller's number survives.
        EXPECT_EQ(act("width", unit), "");
        return unit;
    }

    FText<6> desc;
    TerminalCapture terminal;
};

}  // namespace

TEST_F(UnitTable, HandsOutTheLowestFreeUnitAndTakesItBack)
{
    EXPECT_EQ(newUnit("LOGFILE1"), 51);
    // Entry 0 belongs to unit 51, and a description keeps its first six characters: "LOGFILE1"
    // becomes "LOGFIL".
    EXPECT_EQ(zkuni2Table.UNDESC[0].str(), "LOGFIL");
    EXPECT_EQ(newUnit("rep"), 52);
    int32_t unit = 51;
    EXPECT_EQ(act("end", unit), "");
    // 51 is free again while 52 is still held, so the next two requests give 51 and then 53.
    EXPECT_EQ(newUnit(), 51);
    EXPECT_EQ(newUnit(), 53);

    unit = 52;
    ASSERT_EQ(act("desc", unit), "");
    EXPECT_EQ(desc.str(), "rep   ");
    EXPECT_EQ(act("end", unit), "");
    ASSERT_EQ(act("desc", unit), "");  // the description stays after the unit is handed back
    EXPECT_EQ(desc.str(), "rep   ");

    // "begin" frees every unit again.
    EXPECT_EQ(act("begin"), "");
    EXPECT_EQ(newUnit(), 51);
}

TEST_F(UnitTable, RefusesNewWhenEveryUnitIsInUse)
{
    // Takes all 240 units in ascending order; ASSERT stops at the first wrong number, as the
    // refusal below needs a full table.
    for (int32_t expected = 51; expected <= 290; ++expected) ASSERT_EQ(newUnit(), expected);
    const Zkuni2Record before = zkuni2Table;
    int32_t unit = 7;
    EXPECT_EQ(act("new", unit), "E - No unit numbers left");
    // A refused "new" leaves the caller's number as it was.
    EXPECT_EQ(unit, 7);
    EXPECT_EQ(zkuni2Table.inUse, before.inUse);
    EXPECT_NE(terminal.text().find("ZKUNI2"), std::string::npos);
}

TEST_F(UnitTable, WidthActions)
{
    const int32_t unit = newUnit();
    EXPECT_EQ(widthOf(unit), 80);
    struct Case { std::string_view action; int32_t width; };
    // The digits after "w" give the width: trailing blanks are ignored, and 1500 is held to the
    // upper limit of 999.
    for (const Case& c : {Case{"w612", 612}, Case{"w512  ", 512}, Case{"w1500", 999}, Case{"w999", 999}}) {
        int32_t u = unit;
        EXPECT_EQ(act(c.action, u), "") << c.action;
        EXPECT_EQ(u, unit);
        EXPECT_EQ(widthOf(unit), c.width) << c.action;
    }
    int32_t u = unit;
    EXPECT_EQ(act("w61x", u), "E-Character is not a digit");
    EXPECT_EQ(widthOf(unit), 999);  // a failed action changes nothing
    EXPECT_EQ(act("end", u), "");
    EXPECT_EQ(widthOf(unit), 999);  // the width stays with the entry
    EXPECT_EQ(newUnit(), unit);
    // "new" sets the width back to 80, even though "end" left 999 in the entry.
    EXPECT_EQ(widthOf(unit), 80);
}

TEST_F(UnitTable, TemporaryCopyLetter)
{
    int32_t unit = newUnit("HAFILE");
    const auto letter = [&] {
        int32_t u = unit;
        EXPECT_EQ(act("tempc?", u), "");
        return desc.str();
    };
    EXPECT_EQ(letter(), "n     ");
    EXPECT_EQ(act("tempcopy", unit), "");
    EXPECT_EQ(letter(), "y     ");
    EXPECT_EQ(act("nottempc", unit), "");
    EXPECT_EQ(letter(), "n     ");

    EXPECT_EQ(act("end", unit), "");
    // Once the unit is handed back its entry holds "?", neither "y" nor "n", so the query is
    // refused.
    EXPECT_EQ(act("tempc?", unit), "E-Unexpected value \"?\" in IsTempCopyOpen array");
    const std::string out = terminal.text();
    EXPECT_NE(out.find("ZKUNI2. ACTION=tempc?. UNIT=    51. UNDESC=HAFILE"), std::string::npos) << out;
    EXPECT_NE(out.find("A fatal error has occurred"), std::string::npos) << out;
}

TEST_F(UnitTable, RefusedActions)
{
    // Puts unit 51 in use, so the rows with 51 are refused for their action and not for their
    // unit.
    newUnit();
    struct Case { std::string_view action; int32_t unit; const char* status; bool notice; };
    // Actions must match in case and in full, so "New" and "ending" are refused. Units 50 and 300
    // lie outside 51 to 290.
    const Case cases[] = {
        {"New", 51, "E - Unexpected Action - New", false},
        {"ending", 51, "E - Unexpected Action - ending", false},
        {"", 51, "E - Unexpected Action -", false},
        {"end", 300, "E - LUNIT does not exist", false},
        {"width", 50, "E - LUNIT does not exist", false},
        {"w?", 51, "E - bad ZKUNIT action (w?)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action));
        // A fresh capture for each row keeps one row's output from satisfying another row's
        // checks.
        TerminalCapture own;
        int32_t unit = c.unit;
        EXPECT_EQ(act(c.action, unit), c.status);
        const std::string out = own.text();
        EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: ZKUNI2)"), std::string::npos) << out;
        EXPECT_EQ(out.find("A fatal error") != std::string::npos, c.notice) << out;
    }
    int32_t free = 200;
    EXPECT_EQ(act("end", free), "");  // a free unit in range may be handed back
}

TEST_F(UnitTable, ZkunitPassesActionsWithoutADescription)
{
    int32_t unit = 0;
    Status errmes;
    zkunit("new", unit, errmes);
    EXPECT_EQ(unit, 51);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(zkuni2Table.UNDESC[0].str(), "      ");

    for (std::string_view refused : {"desc", "tempcopy", "nottempc", "tempc?"}) {
        TerminalCapture own;
        // The same status serves every call, so the previous refusal is cleared first.
        errmes.clear();
        zkunit(refused, unit, errmes);
        EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected ACTION:" + std::string(refused));
        EXPECT_NE(own.text().find("(ERROR RETURN FROM ROUTINE: ZKUNIT)"), std::string::npos);
    }

    TerminalCapture own;
    errmes.clear();
    unit = 999;
    zkunit("end", unit, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E - LUNIT does not exist");
    const std::string out = own.text();
    // The inner routine reports before the outer one. If ZKUNI2 were absent, find would return
    // npos, the largest value, and the comparison would fail.
    EXPECT_LT(out.find("ZKUNI2"), out.find("ZKUNIT")) << out;
}

TEST(SixWide, RightAlignsInSixCharacters)
{
    EXPECT_EQ(sixWide(51).str(), "    51");
    EXPECT_EQ(sixWide(-1).str(), "    -1");
    // Seven digits do not fit in six places, so the field is filled with stars instead of a cut
    // number.
    EXPECT_EQ(sixWide(1234567).str(), "******");
}

}  // namespace units_test
