// Options at the start of a run: the Command file named on the command line, the
// interactive options menu with its codes, help and redraw, the display-options screen,
// and the refusals that end a batch run.
#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "command/optscreens.h"
#include "runfiles/cmdline.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"
#include "support/support.h"

namespace optscreens_test {

namespace {

// Each test feeds scripted answers to yqcop and then checks the returned status, the option
// records, the debug switches and the printed text. The members keep their values between calls of
// run() within a test, and the output gathers up too, so a later check can still find what an
// earlier call printed.
class OptionsMenu : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        // This state is shared beyond the fixture, so it is reset here and again in TearDown.
        // Otherwise a Command file name or batch setting made by one test could steer the next.
        zkcmdl.reset();
        zkbopState.reset();
        zktlogFile.reset();
        debug.fill(0);
        axs = "vask.axs";
        axt = "vask.axt";
    }
    void TearDown() override
    {
        zkcmdl.reset();
        zkbopState.reset();
        CleanRun::TearDown();
    }
    // Runs the options with `typed` as the terminal's answers.
    Status run(const std::string& typed)
    {
        // The answers must be waiting before yqcop starts reading. Each newline ends one answer,
        // so a lone "\n" is an empty answer.
        type(typed);
        Status s;
        yqcop("yq", opt, records, "<banner>", 200, vecView(debug.data(), 200), axs, axt, s);
        return s;
    }
    bool shows(const std::string& part) { return output().find(part) != std::string::npos; }
    std::size_t count(const std::string& part)
    {
        // Taken once, so that all positions found refer to the same text.
        const std::string text = output();
        std::size_t n = 0;
        // The search moves on by one character, not by the length of the part, so overlapping
        // matches count: "aa" stands twice in "aaa".
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    RunOptions opt;
    OptionRecords records;  // the records handed to the menu, not the run's own
    // Switch n is kept in element n - 1, and the length must agree with the one given to yqcop in
    // run().
    std::array<int32_t, 200> debug{};
    FText<512> axs;
    FText<512> axt;
};

TEST_F(OptionsMenu, CommandFileOnTheCommandLineIsOpenedWithoutAQuestion)
{
    testing_support::writeText(file("sim.cmf"), "cpu = yes ;\n");
    // These two fields stand in for a parsed command line. The empty text given to run() shows
    // that no answer is needed.
    zkcmdl.cmfGiven = true;
    zkcmdl.cmfName = "sim.cmf";
    const Status s = run("");
    ASSERT_FALSE(s.failed()) << output();
    EXPECT_EQ(opt.cmfInUse, 1);
    EXPECT_NE(opt.cmfUnit, 0);
    EXPECT_EQ(zkcmdl.cmfName.trimmedStr(), file("sim.cmf"));  // the full name
    bool fromCommandFile = false;
    zkcmdf(fromCommandFile, const_cast<Status&>(s));
    EXPECT_TRUE(fromCommandFile);
    // Starts as true, so that the false expected below can only come from zkrec.
    bool recovery = true;
    Status r;
    zkrec(recovery, r);
    EXPECT_FALSE(recovery);  // nobody can answer again
    // The options screen is still drawn once, although no selection is asked for.
    EXPECT_EQ(count("FRIND-GENERATED PROGRAM OPTIONS"), 1u);
    EXPECT_FALSE(shows("Your selection"));
    EXPECT_FALSE(shows("Command file to use"));
    EXPECT_TRUE(shows("(Taking inputs from a command file.)"));
}

TEST_F(OptionsMenu, AMissingCommandFileStopsTheRun)
{
    zkcmdl.cmfGiven = true;
    zkcmdl.cmfName = "absent.cmf";
    const Status s = run("");
    EXPECT_EQ(s.trimmedStr(), "E-Unable to open Command file");
    EXPECT_FALSE(shows("Your selection"));
    EXPECT_TRUE(shows("(ERROR RETURN FROM ROUTINE: YQCOP)"));
    // The routine is named once only, so the error return is not reported a second time on the way
    // out.
    EXPECT_EQ(count("YQCOP"), 1u);
}

TEST_F(OptionsMenu, ACommandFileChosenInTheMenu)
{
    testing_support::writeText(file("sim.cmf"), "cpu = yes ;\n");
    // "-cmf" declines a Command file, and "cmf" then asks for a name. After none.cmf fails to
    // open, "n" answers the question that follows and the menu goes on; the second "cmf" opens
    // sim.cmf. No empty answer is needed at the end, because opening the file ends the menu.
    ASSERT_FALSE(run("-cmf\ncmf\nnone.cmf\nn\ncmf\nsim.cmf\n").failed()) << output();
    EXPECT_TRUE(shows("Not taking inputs from a Command file"));
    EXPECT_TRUE(shows("Unable to open command file"));
    EXPECT_TRUE(shows("Command file to use"));
    EXPECT_EQ(opt.cmfInUse, 1);
    // From here on input comes from a file, so the run counts as batch.
    EXPECT_EQ(zkbopState.batch, 1);
}

TEST_F(OptionsMenu, AnEmptyAnswerEndsTheMenuWithoutACommandFile)
{
    ASSERT_FALSE(run("\n").failed());
    EXPECT_EQ(opt.cmfInUse, 0);
    EXPECT_EQ(opt.auxNamed, 0);
    EXPECT_EQ(count("Your selection >"), 1u);
    // The start values.
    EXPECT_EQ(records.yqdspi.width, 80);
    // The same 58 that "-dpl" restores on the display-options screen.
    EXPECT_EQ(records.yqdspi.length, 58);
    EXPECT_EQ(records.yqdspi.decimals, 6);
    EXPECT_EQ(records.yqdspl.newPageEach, 0);
    EXPECT_EQ(records.yqdspl.oneDimAsRows, 1);
    EXPECT_EQ(records.yqchel.letters.str(), "wynn");
    EXPECT_EQ(opt.USE48, 1);
    EXPECT_EQ(opt.LOGOK, 1);
    EXPECT_EQ(opt.TWORD.str(), "row");
    EXPECT_EQ(records.yqpf1.NWE, 1);
}

TEST_F(OptionsMenu, CodesSwitchOptionsOnAndOff)
{
    // Some codes take the next line as their value: "rqf" takes -3, "ssi" takes 3 and "nax" takes
    // other/vask. "/" draws the screen again and the final empty line ends the menu.
    const std::string answers = "neq\nnds\nnds\n-nds\nnrp\n-nrp\nnir\nrqf\n-3\ncrw\n-crw\nssi\n3\nm28\nnwe\neaa\n"
                                "-iz1\nsui\nnax\nother/vask\n/\n\n";
    ASSERT_FALSE(run(answers).failed()) << output();
    EXPECT_EQ(opt.NEQ, 1);
    // One "-nds" is enough to undo "nds" given twice.
    EXPECT_EQ(opt.NDS, 0);
    // Fields named after a "don't" option can hold the opposite sense: "nrp" then "-nrp" ends at
    // 1, while "nir" alone leaves NIR at 0. USE48 and NWE likewise go from 1 to 0 when "m28" and
    // "nwe" are chosen.
    EXPECT_EQ(records.yqpf1.NRP, 1);
    EXPECT_EQ(records.yqpf1.NIR, 0);
    EXPECT_EQ(opt.RQF, 0);  // a negative number of figures counts as 0
    EXPECT_EQ(records.yqchel.letters.str(), "wynn");
    EXPECT_EQ(records.yqpf1.NSUBIN, 3);
    EXPECT_EQ(opt.USE48, 0);
    EXPECT_EQ(records.yqpf1.NWE, 0);
    // This option holds a letter, not 0 or 1.
    EXPECT_EQ(opt.EAA, 'y');
    EXPECT_EQ(opt.keepZerosStep1, 1);
    EXPECT_EQ(opt.SUI, 1);
    // Both names become the text as typed, with no suffix added.
    EXPECT_EQ(axs.trimmedStr(), "other/vask");
    EXPECT_EQ(axt.trimmedStr(), "other/vask");
    EXPECT_EQ(opt.auxNamed, 1);  // so that the names take effect beside a known program
    for (const char* confirmation :
         {"Not doing equations", "Doing displays", "Reusing pivots", "Default figures of accuracy changed",
          "Check-on-read discrepancies generate warnings", "Check-on-read reverts to the default checks",
          "More than one subinterval", "Will use SP28 routines to solve equations",
          "Not ignoring zero coefficients in step 1", "Names for AXS/T files changed"}) {
        EXPECT_TRUE(shows(confirmation)) << confirmation;
    }
    // The screen drawn again after "/" marks what is in effect.
    const std::string last = output().substr(output().rfind("FRIND-GENERATED PROGRAM OPTIONS"));
    // Only the text from the last heading on is searched, since the first screen was drawn before
    // any code was given. An arrow marks an option in effect; NDS has none because it was switched
    // off again.
    for (const char* line : {"-->   NAX Name AXS/T files        CMF Take inputs from a Command file",
                             "--> NEQ Do no equations       --> NWE Don't warn how well equations solved",
                             "    NDS Do no displays        --> SSI Several subintervals; extrap after each",
                             "--> EAA Echo all activity           SVX Select variables on XAC file (later)"}) {
        EXPECT_NE(last.find(line), std::string::npos) << line << "\n" << last;
    }
    // IZ1 carries an arrow on the opening screen, so its absence shows that "-iz1" took effect.
    EXPECT_EQ(last.find("--> IZ1"), std::string::npos) << last;
}

TEST_F(OptionsMenu, CheckOnReadHelpAndItsInvalidOffForm)
{
    // "?cr" and "cr" print the same help, hence the counts of 2. "-cr" is refused, but outside a
    // batch run the menu carries on to the empty answer.
    ASSERT_FALSE(run("?cr\ncr\n-cr\n\n").failed());
    EXPECT_EQ(count("There are several options related to how check-on-read"), 2u);
    EXPECT_EQ(count("CRF       Check-on-read discrepancies are fatal"), 2u);
    EXPECT_EQ(count("Invalid option code"), 1u);
}

TEST_F(OptionsMenu, RefusedAnswersEndABatchRun)
{
    struct Case { std::string typed; bool sti; std::string status; };
    // An unknown code is fatal when stiGiven is set or after "bat", on the display-options screen
    // as well as in the main menu. The NSC and NSE codes end the run even without either.
    for (const Case& c : {Case{"xyz\n", true, "E-Unexpected input in non-recovery mode"},
                          Case{"bat\nxyz\n", false, "E-Unexpected input in non-recovery mode"},
                          Case{"nsc\n", false, "E-Options NSC/NSE no longer available"},
                          Case{"-nse\n", false, "E-Options NSC/NSE no longer available"},
                          Case{"dto\n-foo\n", true, "E-Unexpected input in non-recovery mode"}}) {
        // Without this the batch state set by "bat" would carry over into the cases that follow
        // with sti false.
        zkbopState.reset();
        zkcmdl.stiGiven = c.sti;
        const Status s = run(c.typed);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.typed;
    }
    // Printed by the third and fourth cases and still found after the last one, as the output is
    // kept across the runs.
    EXPECT_TRUE(shows("The options NSC and NSE are no longer available."));
}

TEST_F(OptionsMenu, DisplayOptions)
{
    // "ddc", "dpw" and "dpl" each take the next line as their number. "xyz" is only reported,
    // since this is not a batch run. Of the two empty lines at the end, the first leaves the
    // display-options screen and the second the main menu.
    const std::string answers = "dto\nddc\n5\ndpw\n71\ndpl\n30\n-dpl\n-dpn\nd1c\ntwc\ndws\nnel\nxyz\n?dpw\n\n\n";
    ASSERT_FALSE(run(answers).failed()) << output();
    EXPECT_TRUE(shows("Resetting number of figures after decimal point indisplays to 5"));
    EXPECT_TRUE(shows("Display page width changed to 71"));
    EXPECT_TRUE(shows("Display page length changed to 30"));
    EXPECT_TRUE(shows("Resetting display page length to its default value of 58"));
    EXPECT_TRUE(shows("Each coefficient displayed will start on a new page"));
    EXPECT_TRUE(shows("Invalid option code"));
    EXPECT_TRUE(shows("Option DPW allows you to change the page width in DISPLAY files."));
    // DPW keeps its arrow because the width stays at 71, while DPL has lost its own because "-dpl"
    // went back to 58.
    EXPECT_TRUE(shows("    --> DPW Change page width of display file"));
    EXPECT_TRUE(shows("         DPL Change page length of display file"));
    EXPECT_EQ(records.yqdspi.decimals, 5);
    EXPECT_EQ(records.yqdspi.width, 71);
    EXPECT_EQ(records.yqdspi.length, 58);
    EXPECT_EQ(records.yqdspl.newPageEach, 1);
    EXPECT_EQ(records.yqdspl.oneDimAsRows, 0);
    EXPECT_EQ(opt.TWORD.str(), "col");
    EXPECT_EQ(opt.DWS, 1);
    // "dws" sets this second field together with DWS.
    EXPECT_EQ(opt.DWST, 1);
    EXPECT_EQ(opt.NEL, 1);
}

TEST_F(OptionsMenu, DebugSwitchesChosenAtTheTerminal)
{
    // The answer 2 is followed by two numbers, of which 300 lies beyond the 200 switches.
    ASSERT_FALSE(run("deb\n2\n5 300\n\n").failed()) << output();
    EXPECT_EQ(debug[4], 1);
    // Exactly one switch is on, so the refused number changed no other element.
    EXPECT_EQ(std::count(debug.begin(), debug.end(), 1), 1);
    EXPECT_TRUE(shows("DEBUG option number 300 is invalid and has been ignored."));
    EXPECT_TRUE(shows("Debug options selected"));
}

TEST_F(OptionsMenu, FileOpenFlagsStartCleared)
{
    // Two flags are set first, so that the clearing can be seen. The record is indexed from 1, and
    // count itself is a valid index.
    records.yqlg1(5) = 1;
    records.yqlg1(29) = 1;
    yqipfl(records.yqlg1);
    for (int i = 1; i <= Yqlg1Record::count; ++i) EXPECT_EQ(records.yqlg1(i), 0) << i;
}

}  // namespace

// With nothing chosen yet, IZ1 is the one option listed here with an arrow. The leading blanks of
// the other lines matter: "-->   NAX" would not match a line that begins with blanks before NAX.
TEST_F(OptionsMenu, TheScreenShowsEveryOptionInItsPlace)
{
    ASSERT_FALSE(run("\n").failed());
    const std::string screen = output().substr(output().find("FRIND-GENERATED PROGRAM OPTIONS"));
    std::size_t at = 0;
    for (const char* line : {
             "        NAX Name AXS/T files        CMF Take inputs from a Command file",
             "      EAA Echo all activity           SVX Select variables on XAC file (later)",
             "      CPU Report CPU times            RQF Required figures agreement (extrap)",
             "      NRP Don't reuse pivots        NIR Don't do solution iterative refinement",
             "                                --> IZ1 Ignore zero coefficients in step 1",
             "                                    KZ2 Keep zero coefficients in steps 2,3 etc",
             "      NEQ Do no equations           NWE Don't warn how well equations solved",
             "      NDS Do no displays            SSI Several subintervals; extrap after each",
             "      NWR Do no writes              M28 Use SP28 routines (rather than SP48)",
             "      NAS Do no assertions          SUI Save updated formula(initial) data",
             "      NUD Do no final updates                 Extra Options Screen",
             "      NSM Don't do simulation                 --------------------",
             "      NWT Use Newton's method         DTO Display, Terminal/Text write Options",
             "      CR  Check-on-read options"}) {
        // Each search starts where the previous line was found, so a line printed out of order is
        // missed. The assertion then stops the test before the failed position is used again.
        at = screen.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << screen;
    }
}

}  // namespace optscreens_test
