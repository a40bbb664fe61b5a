// Basic options: recognising a code, switching options on and off with the files they
// open, the refusals of a batch run, and the choice applied at the end.
#include <gtest/gtest.h>

#include <string>

#include "command/console_fixture.h"
#include "command/zkpbop.h"
#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"

namespace zkpbop_test {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of a long text is
// not scanned.
bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The option records are globals that outlive a test, so they are reset before each one. Without
// that, a batch flag or an open log from one test would change how the next one's options are
// answered.
class BasicOptions : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        zkcmdl.reset();
        zkbopState.reset();
        zktlogFile.reset();
        zkdfroNames.reset();
        zkssil(false);
    }
    void TearDown() override
    {
        // Reset again on the way out, so that a test using another fixture does not inherit the
        // command line state.
        zkcmdl.reset();
        CleanRun::TearDown();
    }
    // Passes the fields of the shared option record to zkpbop, so a switch set by one call is seen
    // by the next and can be checked in zkbopState. The sign is '+' for on and '-' for off.
    void option(char sign, TextView code)
    {
        ZkbopRecord& s = zkbopState;
        // Blanked so that a message from an earlier call cannot satisfy a later check. errmes is
        // not cleared here: after an expected failure the test has to clear it before it goes on.
        result.blank();
        zkpbop(sign, code, s.batch, s.briefPrompts, s.stiState, s.storeInputs, s.logFlag, result, "<banner>",
               s.tempLog, s.report, s.keepTempLog, errmes);
    }
    FText<70> result;
    Status errmes;
};

TEST_F(BasicOptions, OnlyTheTenCodesAreBasicOptions)
{
    for (const char* code : {"bat", "bpr", "asi", "sti", "sif", "log", "rpt", "klg", "dro", "dre"}) {
        // Preset to the opposite of the expected answer, here 0 and in the second loop 1, so a
        // call that leaves it untouched fails the test.
        int32_t answer = 0;
        zkbop(std::string_view(code), answer, errmes);
        EXPECT_EQ(answer, 1) << code;
    }
    // Codes are matched in lower case and in full: "BAT" and "ba" are both refused.
    for (const char* code : {"BAT", "ba", "cmf", "xyz"}) {
        int32_t answer = 1;
        zkbop(std::string_view(code), answer, errmes);
        EXPECT_EQ(answer, 0) << code;
    }
}

TEST_F(BasicOptions, AHelpRequestNamesItsOptionByTheFirstThreeLetters)
{
    FText<3> code;
    int32_t known = 0;
    int32_t all = 0;
    zkibop("logfile please", 3, code, known, all, errmes);
    EXPECT_EQ(code.str(), "log");
    EXPECT_EQ(known, 1);
    EXPECT_EQ(all, 0);
    // A question mark after blanks asks for all options and leaves the code as three blanks.
    zkibop("  ?", 3, code, known, all, errmes);
    EXPECT_EQ(all, 1);
    EXPECT_EQ(code.str(), "   ");
    // The answer is queued before the call, because the blank request makes zkibop prompt and
    // read. The typed "xyz" is returned as the code although it is no option; known = 0 is what
    // tells the caller so.
    type("xyz\n");
    zkibop(" ", 3, code, known, all, errmes);  // an empty request asks again
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(code.str(), "xyz");
    EXPECT_EQ(known, 0);
    EXPECT_NE(output().find("Please enter help option"), std::string::npos);
}

// Uses the signs and codes that need no file name, so nothing is typed. The cases run in order on
// one shared record: each '+' for bat, bpr and klg is followed by its '-', which is why all three
// flags are 0 at the end.
TEST_F(BasicOptions, SwitchesThatOnlySetAFlag)
{
    struct Case {
        char sign;
        const char* code;
        const char* result;
    };
    for (const Case& c : {Case{'+', "bat", "Running in batch"}, Case{'-', "bat", "Not running in batch"},
                          Case{'+', "bpr", "Brief prompts"}, Case{'-', "bpr", "Full prompts"},
                          Case{'+', "klg", "Keeping temporary log file"},
                          Case{'-', "klg", "Not keeping temporary log file"},
                          Case{'-', "sti", "Not taking inputs from a Stored-input file"},
                          Case{'-', "asi", "Not adding to an incomplete Stored-input file"},
                          Case{'-', "rpt", "Not writing a Report file"},
                          Case{'-', "log", "Not sending output to a log file"}}) {
        option(c.sign, std::string_view(c.code));
        ASSERT_TRUE(errmes.ok()) << c.code << ": " << errmes.str();
        EXPECT_EQ(result.trimmedStr(), c.result) << c.sign << c.code;
    }
    EXPECT_EQ(zkbopState.batch, 0);
    EXPECT_EQ(zkbopState.briefPrompts, 0);
    EXPECT_EQ(zkbopState.keepTempLog, 0);
}

TEST_F(BasicOptions, AnInvalidOptionEndsOnlyABatchRun)
{
    for (const char* code : {"xyz", "dro"}) {
        // "dro" is a known code, but it is refused with '-', so it gets the same message as the
        // unknown "xyz".
        option(code[0] == 'd' ? '-' : '+', std::string_view(code));
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(result.trimmedStr(), "Invalid option");
    }
    // With batch on, the same unknown code also sets an error status, since nobody is there to
    // correct the input.
    zkbopState.batch = 1;
    option('+', "xyz");
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected input in non-recovery mode");
    EXPECT_NE(output().find(" Invalid option"), std::string::npos);
    // Needed because option() keeps the old status, and the next check must see only the error
    // caused by the sign '*'.
    errmes.clear();
    option('*', "bat");
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpcted ONOFF");
}

TEST_F(BasicOptions, AStoredInputFileIsTakenOnceAndMakesTheRunABatchRun)
{
    // The file must exist before its name is typed, since the option takes input from it.
    testing_support::writeText(file("answers.sti"), "bat\n");
    type("answers.sti\n");
    option('+', "sti");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(result.trimmedStr(), "Taking inputs from a Stored-input file");
    EXPECT_EQ(zkbopState.stiState, 'u');
    EXPECT_EQ(zkbopState.batch, 1);
    EXPECT_EQ(zkrun.flag(9), 'u');
    EXPECT_EQ(zkrun.flag(1), 'n');  // no recovery
    // The first call has already switched batch on, so this repeat ends in an error and not just a
    // message. No second name is typed.
    option('+', "sti");
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected input in non-recovery mode");
    EXPECT_NE(output().find(" Input is already being taken from a Stored-input file."), std::string::npos);
}

TEST_F(BasicOptions, AStoreInputsFileBeginsWithTheBatchSelection)
{
    type("stored.sti\n");
    option('+', "sif");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(result.trimmedStr(), "Storing inputs on a file");
    EXPECT_EQ(zkbopState.batch, 1);
    // Closes the units so that everything written is in the file before it is read back. The
    // report and log tests do the same.
    unitio::closeAll();
    // The stored file opens with the bat code itself, so a run that takes its inputs from this
    // file selects batch first.
    EXPECT_TRUE(startsWith(testing_support::readText(file("stored.sti")),
                           "bat  !  This runs the program in \"batch\" mode\n"));
}

TEST_F(BasicOptions, AReportFileStartsWithTheProgramsFacts)
{
    type("run.rpt\n");
    option('+', "rpt");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(result.trimmedStr(), "Writing a report file");
    EXPECT_EQ(zkrun.flag(23), 'y');
    // This run is not a batch run, so asking twice only changes the result text. The first report
    // stays open and is the one read below.
    option('+', "rpt");
    EXPECT_EQ(result.trimmedStr(), "Is already a report file open");
    // The closing part of the report is checked after this call, which applies the options chosen
    // so far. Only the head and the tail are compared, which leaves the lines between them free to
    // change.
    zksbop(0, 0, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    unitio::closeAll();
    const std::string report = testing_support::readText(file("run.rpt"));
    EXPECT_TRUE(startsWith(report, "[Result]\nZKVer Large = 90000\nPRVer Integer = 1\n")) << report;
    EXPECT_TRUE(report.ends_with("\nRelease = 9.0   April 2005>\n")) << report;
}

TEST_F(BasicOptions, ALogFileTakesOverTheTemporaryLog)
{
    // Starts the temporary log first, so that there is one to take over. Choosing a log file must
    // then leave tempLog at 0 and logFlag at 1.
    zktlog("<banner>", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    type("mine.log\n");
    option('+', "log");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(result.trimmedStr(), "Sending output to a log file (and the terminal)");
    EXPECT_EQ(zkbopState.tempLog, 0);
    EXPECT_EQ(zkbopState.logFlag, 1);
    EXPECT_EQ(zkrun.flag(19), 'b');
    option('+', "log");  // a second log in an interactive run: only the message
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_NE(output().find(" There is already a log file in use."), std::string::npos);
    unitio::closeAll();
    const std::string log = testing_support::readText(file("mine.log"));
    // The comparison stops before the creation time, which differs from run to run. The banner
    // looked for next is the one option() passes in.
    EXPECT_TRUE(startsWith(log, "\n This VORTANE log file was created at ")) << log;
    EXPECT_NE(log.find("\n  <banner>\n"), std::string::npos) << log;
}

TEST_F(BasicOptions, AFileToDeleteIsNamedOnce)
{
    testing_support::writeText(file("old.txt"), "x\n");
    type("old.txt\n");
    option('+', "dre");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(result.trimmedStr(), "Deleting specified file if run with errors");
    // One name is held for this purpose, so a second request is answered with a message and needs
    // no typed name.
    option('+', "dre");
    EXPECT_EQ(result.trimmedStr(), "DRE already chosen");
    bool set = false;
    int32_t unit = 0;
    FText<512> name;
    // Reads the registered name back through "?e". The name is searched and not compared whole, so
    // a directory in front of old.txt does not matter.
    zkdfro("?e", set, unit, name, errmes);
    EXPECT_TRUE(set);
    EXPECT_NE(name.trimmedStr().find("old.txt"), std::string::npos);
}

}  // namespace

}  // namespace zkpbop_test
