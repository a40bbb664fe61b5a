// Opening an existing file reads its Creation Information: echoed when openings are
// reported and the echo is asked for, a text or binary file left after its creation records
// and a Header Array file at its start; a file whose information cannot be read gets a
// warning and stays open at its start for a caller that goes on, and a caller that gives
// up hands back a closed unit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "runfiles/openfile.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "support/support.h"

namespace creationinfo_test {

namespace {

constexpr const char* kEchoStart = "!  This file was created ";
constexpr const char* kNoCreation = "!  (There is no CREATION information on this file.)";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CreationInformation : public CleanRun {
protected:
    // Writes `name` through the opener: its creation information in the form of `kind`
    // (unless `withCreation` is false), then one record or line "NEXT".
    void writeFile(const std::string& name, const std::string& kind, bool withCreation = true)
    {
        const int32_t unit = newUnit();
        int32_t width = 0, ok = 0;
        Status s;
        opsfpn(unit, name, "new", kind, 0, width, ok, s);
        ASSERT_EQ(ok, 1) << s.str();
        if (withCreation) wrcref(unit, "WRITER identification", kind, s);
        if (kind == "formatted") {
            unitio::writeLine(unit, "NEXT");
        } else {
            unitio::writeRecord(unit, "NEXT", 4);
        }
        clfile(unit, "keep", s);
        ASSERT_FALSE(s.failed()) << s.str();
    }
    // Writes `name` as an unformatted file of the given records.
    void writeRecords(const std::string& name, const std::vector<std::string>& records)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = unitio::Disposition::New;
        ASSERT_EQ(unitio::open(unit, name, o), unitio::kOk);
        for (const std::string& r : records) unitio::writeRecord(unit, r.data(), r.size());
        unitio::close(unit, true);
    }
    // Opens `name` as an existing file of `kind`.
    int32_t openOld(const std::string& name, const std::string& kind, int32_t& ok, Status& s)
    {
        const int32_t unit = newUnit();
        int32_t width = 0;
        opsfpn(unit, name, "old", kind, 0, width, ok, s);
        return unit;
    }
    // The first 4 characters of the record or line read next, or "EOF".
    static std::string next(int32_t unit, bool formatted)
    {
        if (formatted) {
            std::string line;
            return unitio::readLine(unit, line) == unitio::kOk ? line.substr(0, 4) : "EOF";
        }
        std::vector<unsigned char> r;
        if (unitio::readRecord(unit, r) != unitio::kOk) return "EOF";
        return std::string(r.begin(), r.begin() + static_cast<long>(std::min<std::size_t>(4, r.size())));
    }
};

TEST_F(CreationInformation, EchoedOnlyWhenOpeningsAreReportedAndEchoIsAsked)
{
    writeFile("data.har", "header");
    struct EchoCase {
        bool report, echo, shown;
    };
    for (const EchoCase& c : {EchoCase{true, true, true}, EchoCase{true, false, false}, EchoCase{false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.report) + std::to_string(c.echo));
        zksefo(c.report);
        zkseci(c.echo);
        const std::size_t before = output().size();
        int32_t ok = 0;
        Status s;
        const int32_t unit = openOld("data.har", "header", ok, s);
        EXPECT_EQ(ok, 1);
        EXPECT_TRUE(s.ok()) << s.str();
        const std::string shown = output().substr(before);
        EXPECT_EQ(contains(shown, "(Opened existing file 'data.har'.)"), c.report) << shown;
        EXPECT_EQ(contains(shown, kEchoStart), c.shown) << shown;
        if (c.shown) {
            EXPECT_LT(shown.find("Opened existing file"), shown.find(kEchoStart));
            EXPECT_TRUE(contains(shown, "!    WRITER identification")) << shown;
            EXPECT_TRUE(contains(shown, "which accesses some of the routines in the VORTANE software release"));
        }
        clfile(unit, "keep", s);
    }
}

TEST_F(CreationInformation, FileIsLeftAfterItsCreationRecordsOrAtItsStart)
{
    struct PositionCase {
        const char* kind;
        bool withCreation;
        bool echoed;
        const char* next;  // what the file gives next
    };
    const std::vector<PositionCase> cases = {
        {"unformatted", true, true, "NEXT"},
        {"unformatted", false, false, "NEXT"},
        {"formatted", true, true, "NEXT"},
        {"formatted", false, false, "NEXT"},
        {"header", true, true, "XXCR"},  // a Header Array file is read from its start
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.withCreation ? " with" : " without"));
        writeFile("file.dat", c.kind, c.withCreation);
        const std::size_t before = output().size();
        int32_t ok = 0;
        Status s;
        const int32_t unit = openOld("file.dat", c.kind, ok, s);
        ASSERT_EQ(ok, 1) << s.str();
        EXPECT_EQ(next(unit, std::string(c.kind) == "formatted"), c.next);
        const std::string shown = output().substr(before);
        EXPECT_EQ(contains(shown, kEchoStart), c.echoed) << shown;
        EXPECT_EQ(contains(shown, kNoCreation), !c.echoed) << shown;
        clfile(unit, "keep", s);
    }
}

TEST_F(CreationInformation, UnreadableInformationIsAWarningAndTheFileIsReadFromItsStart)
{
    struct DamagedCase {
        const char* what;
        const char* kind;
        std::vector<std::string> records;
        bool headerNote;
    };
    const std::vector<DamagedCase> cases = {
        {"creation record too short", "unformatted", {"CREI", "    "}, false},
        {"creation record missing", "unformatted", {"CREI"}, false},
        {"damaged XXCR array", "header", {"XXCR", "    1Cjunk"}, true},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeRecords("damaged.dat", c.records);
        int32_t warnings = 0;
        zkwrn("hm", warnings);
        const std::size_t before = output().size();
        int32_t ok = 1;
        Status s;
        const int32_t unit = openOld("damaged.dat", c.kind, ok, s);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(s.trimmedStr(), "W-Problem reading Creation Information");
        int32_t after = 0;
        zkwrn("hm", after);
        EXPECT_EQ(after, warnings + 1);
        const std::string shown = output().substr(before);
        EXPECT_TRUE(contains(shown, "%% WARNING. Problem in reading the Creation Information from this file.")) << shown;
        EXPECT_EQ(contains(shown, "(Is this file really a Header Array file?)"), c.headerNote) << shown;
        EXPECT_TRUE(contains(shown, " Despite that, continue executing the program.")) << shown;
        // A caller that goes on reads every record from the first.
        ASSERT_TRUE(unitio::isConnected(unit));
        for (const std::string& record : c.records) EXPECT_EQ(next(unit, false), record.substr(0, 4));
        EXPECT_EQ(next(unit, false), "EOF");
        // A caller that gives up hands back a closed unit; the file itself stays.
        closeUnopenedFile(unit);
        EXPECT_FALSE(unitio::isConnected(unit));
        EXPECT_TRUE(unitio::fileExists("damaged.dat"));
    }
}

// The prompting opener gives such a file up: the unit is closed and an essential file is
// an error.
TEST_F(CreationInformation, PromptingOpenerGivesUpAFileWithUnreadableInformation)
{
    writeRecords("damaged.dat", {"CREI"});
    const int32_t unit = newUnit();
    int32_t width = 0, length = 0, ok = 1;
    FText<512> full;
    Status s;
    opsfl(unit, true, "damaged.dat", "old", "unformatted", false, " ", false, " ", 0, width, full, length, true, ok,
          s);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(s.trimmedStr(), "E-Unable to open an essential file");
    EXPECT_FALSE(unitio::isConnected(unit));
}

}  // namespace

}  // namespace creationinfo_test
