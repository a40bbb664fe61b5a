/*
 * Tests the settings of a run, which are kept as single letters in zkrun and as integers, such as
 * unit numbers, in zkruni. Setters write a letter and sometimes a unit, and getters turn them back
 * into logicals, letters or words, reporting a letter they do not know through the status. The
 * tests also reach into both stores directly, to see what a setter stored or to plant a bad letter
 * for a getter. Both stores are shared by the whole process, so the fixture resets them before
 * each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/runflags.h"
#include "support/terminal_capture.h"

namespace runflags_test {

namespace {

class RunFlags : public ::testing::Test {
protected:
    void SetUp() override
    {
        zkrun.reset();
        zkruni.reset();
    }
    // Being a member, it is in place before SetUp runs and captures what the routines print during
    // the test.
    TerminalCapture terminal;
};

// A getter reduced to "what it returns, as a letter or logical".
using Getter = std::function<std::string(Status&)>;

std::string yesNo(bool flag) { return flag ? "T" : "F"; }

// Fits the getters that yield one logical into the common Getter form, so that one table can hold
// them beside the functions below.
Getter logicalGetter(void (*get)(bool&, Status&))
{
    return [get](Status& errmes) {
        bool flag = false;
        get(flag, errmes);
        return yesNo(flag);
    };
}

// The getters with a letter, a unit or two logicals, as texts.
std::string storedInputLetter(Status& errmes)
{
    char letter = ' ';
    int32_t unit = 0;
    zksti(letter, unit, errmes);
    return std::string(1, letter);
}

std::string logLetter(Status& errmes)
{
    char letter = ' ';
    int32_t unit = 0;
    zklog(letter, unit, errmes);
    return std::string(1, letter);
}

std::string storeInputsFlag(Status& errmes)
{
    // Starts as the opposite of the default, so the "F" expected at start-up must come from the
    // getter.
    bool flag = true;
    int32_t unit = 0;
    zksif(flag, unit, errmes);
    return yesNo(flag);
}

std::string reportFileFlag(Status& errmes)
{
    bool flag = true;
    int32_t unit = 0;
    zkrpt(flag, unit, errmes);
    return yesNo(flag);
}

std::string conversionFlags(Status& errmes)
{
    bool allowed = true;
    bool report = true;
    zkclf(allowed, report, errmes);
    // Permission comes first and report second, so "TF" would mean converting without a message.
    return yesNo(allowed) + yesNo(report);
}

std::string headerEcho(Status& errmes)
{
    // Five characters hold "local", the longest action. The filling shows whether the getter pads
    // with blanks: without that, "on" would come back as "onxxx".
    FText<5> action = "xxxxx";
    zkeha(action, errmes);
    return action.trimmedStr();
}

}  // namespace

TEST_F(RunFlags, StartUpStateHoldsTheDefaults)
{
    struct Case {
        const char* what;
        Getter get;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"recovery", logicalGetter(zkrec), "T"},
        {"full prompts", logicalGetter(zkfprt), "T"},
        {"command file", logicalGetter(zkcmdf), "F"},
        {"old-file test", logicalGetter(zktlf), "T"},
        {"report openings", logicalGetter(zkefo), "T"},
        {"creation info", logicalGetter(zkeci), "T"},
        {"stored input", storedInputLetter, "n"},
        {"store inputs", storeInputsFlag, "F"},
        {"conversion", conversionFlags, "TT"},
        {"header echo", headerEcho, "on"},
        {"log", logLetter, "n"},
        {"report file", reportFileFlag, "F"},
    };
    for (const Case& c : cases) {
        // A fresh status for each case, so that one failing getter cannot affect the next.
        Status errmes;
        EXPECT_EQ(c.get(errmes), c.expected) << c.what;
        EXPECT_TRUE(errmes.ok()) << c.what << ": " << errmes.trimmedStr();
    }
    // This getter and the next take no status, so they do not fit the table above.
    bool stopping = true;
    zkistp(stopping);
    EXPECT_FALSE(stopping);
    char letter = ' ';
    zkapn(letter);
    EXPECT_EQ(letter, 'b');
    EXPECT_EQ(zkrun.flag(16), 'd');
    EXPECT_EQ(zkrun.flag(18), 'n');
    EXPECT_EQ(zkrun.flag(25), 'n');
    EXPECT_EQ(zkrun.flag(8), '?');  // the silent flag is the command line's to set
    EXPECT_EQ(zkrun.flag(3), '?');  // unused positions
    // Integers nobody has set read -1, but the warning count must start at 0 to be counted up, and
    // the two delete units have a mark of their own for not set.
    EXPECT_EQ(zkruni(1), -1);
    EXPECT_EQ(zkruni(50), -1);
    EXPECT_EQ(zkruni(runint::kWarningCount), 0);
    EXPECT_EQ(zkruni(runint::kDeleteAtOkUnit), runint::kUnitNotSet);
    EXPECT_EQ(zkruni(runint::kDeleteAtErrorUnit), runint::kUnitNotSet);
}

TEST_F(RunFlags, SettersAndGettersKeepTheirUnits)
{
    Status errmes;
    char letter = ' ';
    int32_t unit = 0;
    // One status runs through the calls that take one and is checked at the end of the test.
    zkssti('a', 61, errmes);
    zksti(letter, unit, errmes);
    EXPECT_EQ(letter, 'a');
    EXPECT_EQ(unit, 61);

    bool flag = false;
    zkssif(true, 62);
    zksif(flag, unit, errmes);
    EXPECT_TRUE(flag);
    EXPECT_EQ(unit, 62);

    zkslog(true, 63, 'l', errmes);
    zklog(letter, unit, errmes);
    EXPECT_EQ(letter, 'l');
    EXPECT_EQ(unit, 63);
    // Switching the log off takes a blank letter without complaint; the getter then answers 'n'.
    zkslog(false, 0, ' ', errmes);
    zklog(letter, unit, errmes);
    EXPECT_EQ(letter, 'n');

    zksrpt(true, 64);
    zkrpt(flag, unit, errmes);
    EXPECT_TRUE(flag);
    EXPECT_EQ(unit, 64);

    zksfpr(false);
    zkfprt(flag, errmes);
    EXPECT_FALSE(flag);
    zkssil(true);
    zksil(flag, errmes);
    EXPECT_TRUE(flag);
    zksstp(true);
    zkistp(flag);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(errmes.ok()) << errmes.trimmedStr();
}

TEST_F(RunFlags, ConversionFlagCarriesPermissionAndReport)
{
    struct Case {
        bool allowed, report;
        char letter;
    };
    // One letter carries both logicals, so a report without permission cannot be kept: false with
    // true is stored as 'n' and reads back as false for both.
    for (const Case& c : {Case{true, true, 'Y'}, Case{true, false, 'y'}, Case{false, true, 'n'}}) {
        Status errmes;
        zksclf(c.allowed, c.report);
        EXPECT_EQ(zkrun.flag(12), c.letter);
        // Both start as the opposite of what was set, so an output the getter leaves alone is
        // noticed in the cases where it should equal the setting.
        bool allowed = !c.allowed;
        bool report = !c.report;
        zkclf(allowed, report, errmes);
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(report, c.allowed && c.report);
    }
}

TEST_F(RunFlags, GettersReportLettersTheirSettingDoesNotAllow)
{
    struct Case {
        int pos;
        Getter get;
        std::string message;
        bool resets;  // the position becomes 'n', so that a second call succeeds
    };
    // The getters differ in what they do after reporting a bad letter: some put 'n' in its place,
    // others leave it as it was.
    const std::vector<Case> cases = {
        {1, logicalGetter(zkrec), "E-UNEXPECTED VALUE OF ZKRCON(1:1)", true},
        {5, logicalGetter(zkfprt), "E-UNEXPECTED VALUE OF ZKRCON(5:5)", false},
        {7, logicalGetter(zkcmdf), "E-UNEXPECTED VALUE OF ZKRCON(7:7)", false},
        {8, logicalGetter(zksil), "E-Unexpected Report info in ZKRCON(8:8)", true},
        {10, logicalGetter(zktlf), "E-Unexpected Report info in ZKRCON(10:10)", true},
        {15, logicalGetter(zkefo), "E-UNEXPECTED VALUE OF ZKRCON(15:15)", false},
        {17, logicalGetter(zkeci), "E-UNEXPECTED VALUE OF ZKRCON(17:17)", false},
        {9, storedInputLetter, "E-Unexpected STI info in ZKRCON(9:9)", true},
        {11, storeInputsFlag, "E-Unexpected SIF info in ZKRCON(11:11)", true},
        {12, conversionFlags, "E-Unexpected Report info in ZKRCON(12:12)", true},
        {13, headerEcho, "E-UNEXPECTED VALUE OF ZKRCON(13:13)", false},
        {19, logLetter, "E-Unexpected LOG info in ZKRCON(19:19)", true},
        {23, reportFileFlag, "E-Unexpected Report info in ZKRCON(23:23)", true},
    };
    for (const Case& c : cases) {
        // Only the position under test is spoiled, so the message must come from that getter's own
        // letter.
        zkrun.flag(c.pos) = '?';
        Status errmes;
        c.get(errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.message) << c.pos;
        EXPECT_EQ(zkrun.flag(c.pos), c.resets ? 'n' : '?') << c.pos;
        Status again;
        c.get(again);
        // The second call shows the effect on a caller: a repaired position now reads without
        // error, while one left alone fails again.
        EXPECT_EQ(again.failed(), !c.resets) << c.pos;
    }
    // Besides the status, a getter entered without an error names itself on the terminal.
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: ZKLOG)"), std::string::npos);
}

TEST_F(RunFlags, GetterEnteredWithAnErrorRepairsSilentlyAndKeepsTheError)
{
    zkrun.flag(19) = 'x';
    // Entered with a clean status, zklog would answer the same bad letter with a message of its
    // own and a line on the terminal. Here the letter is still repaired, but the first error must
    // not be overwritten.
    Status errmes = "E-Earlier fault";
    char letter = ' ';
    int32_t unit = 0;
    zklog(letter, unit, errmes);
    EXPECT_EQ(letter, 'n');
    EXPECT_EQ(errmes.trimmedStr(), "E-Earlier fault");
    EXPECT_EQ(terminal.text(), "");
}

TEST_F(RunFlags, HeaderEchoActions)
{
    struct Case {
        std::string action;
        char letter;  // stored letter, '-' when refused
        std::string status;
    };
    // The action must match exactly in lower case, and its length counts with trailing blanks:
    // "on" followed by four blanks is 6 characters, over the 5 of "local", and is refused for its
    // length.
    const std::vector<Case> cases = {
        {"on", 'y', ""},   {"off", 'n', ""},   {"local", 'l', ""},
        {"ON", '-', "E-Unexpected EHA"},
        {"on    ", '-', "E-LEN(EHA) problem"},
    };
    for (const Case& c : cases) {
        // A letter no action stores, so finding it again proves that a refused action changed
        // nothing.
        zkrun.flag(13) = '-';
        Status errmes;
        zkseha(c.action, errmes);
        EXPECT_EQ(zkrun.flag(13), c.letter) << c.action;
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.action;
        if (c.letter == '-') continue;
        FText<5> back;
        zkeha(back, errmes);
        EXPECT_EQ(back.trimmedStr(), c.action);
    }
    Status errmes;
    // Three characters cannot hold "local". The last case left '-' in the flag, which is no valid
    // letter either, so the message shows that the length is tested first.
    FText<3> shortText;
    zkeha(shortText, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-LLEHA problem");
}

TEST_F(RunFlags, RefusedLettersOfSetters)
{
    Status errmes;
    zkslog(true, 70, 'x', errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected OUTCH");
    // A refused log letter leaves the log off and its unit not set: neither 'x' nor 70 is stored.
    EXPECT_EQ(zkrun.flag(19), 'n');
    EXPECT_EQ(zkruni(runint::kLogUnit), -1);

    // Removes the log error, so that the next check sees only what zkssti reports.
    errmes.clear();
    zkssti('q', 71, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected ISSTI");
    EXPECT_EQ(zkrun.flag(9), 'q');  // stored all the same
}

TEST_F(RunFlags, ProgramNameVersionAndFamily)
{
    Status errmes;
    zksprn("yqprogram-long", errmes);
    FText<8> name;
    zkprn(name);
    // The name is put in upper case and cut to 8 characters; a shorter one is filled up with
    // blanks, as "VASK" shows.
    EXPECT_EQ(name.str(), "YQPROGRA");
    zksprn("vask", errmes);
    zkprn(name);
    EXPECT_EQ(name.str(), "VASK    ");

    int32_t version = 0;
    zkpvi(version);
    // An unset version reads as 1, while a version set to 0 reads as 0, so the two can be told
    // apart.
    EXPECT_EQ(version, 1);  // unset
    zkspvi(0);
    zkpvi(version);
    EXPECT_EQ(version, 0);
    // Above 32767, so the number would not survive being kept in a signed 16-bit integer.
    zkspvi(34000);
    zkpvi(version);
    EXPECT_EQ(version, 34000);

    FText<5> tag;
    zkccmp(tag);
    EXPECT_FALSE(isBlank(tag));
    EXPECT_NE(tag.trimmedStr(), "??");
    zkrun.flag(27) = 'Z';
    zkccmp(tag);
    EXPECT_EQ(tag.trimmedStr(), "??");
    zkscmp();
    zkccmp(tag);
    EXPECT_NE(tag.trimmedStr(), "??");
}

TEST_F(RunFlags, OutputErrorIsRecorded)
{
    // The flag starts as 'n', so the 'y' can come only from this call.
    zkswer(true);
    EXPECT_EQ(zkrun.flag(25), 'y');
}

}  // namespace runflags_test
