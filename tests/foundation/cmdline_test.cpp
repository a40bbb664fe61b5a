// The command line: keys and their file names, further words, and every refused line,
// both through zkpcml in this process and through the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runfiles/cmdline.h"
#include "foundation/message_fixture.h"
#include "foundation/runflags.h"
#include "support/support.h"

namespace cmdline_test {

namespace {

using testing_support::runProgram;
using testing_support::TempDir;

// Adds the command line state to the message fixture. zkcmdl is global, so it is reset on both
// sides of a test: before, to drop what others left, and after, so that words and limits set here
// do not reach later tests.
class CommandLine : public MessageTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the command line state is handled while
        // the message state is in place.
        MessageTest::SetUp();
        zkcmdl.reset();
    }
    void TearDown() override
    {
        zkcmdl.reset();
        MessageTest::TearDown();
    }
    // Puts the words where zkpcml looks for them, in place of the arguments of this process. Only
    // errmes is cleared, not zkcmdl, so tests that parse more than once rely on zkpcml dropping
    // earlier results: otherwise a second "-sti" line would count as a repeated key.
    void parse(const std::vector<std::string>& args, TextView kind = "YQPROG")
    {
        zkcmdl.platformArgs = args;
        errmes.clear();
        zkpcml(kind, errmes);
    }
};

TEST_F(CommandLine, KeysAreFoundInAnyCaseAndNamesKeepTheirs)
{
    parse({"-CMF", "Run.cmf", "-Log", "Out.LOG"});
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_TRUE(zkcmdl.cmfGiven);
    EXPECT_EQ(zkcmdl.cmfName.trimmedStr(), "Run.cmf");
    EXPECT_TRUE(zkcmdl.logGiven);
    // The keys -log and -lon share logName but have separate flags, so only the flag tells which
    // was given.
    EXPECT_FALSE(zkcmdl.lonGiven);
    EXPECT_EQ(zkcmdl.logName.trimmedStr(), "Out.LOG");
    // The stored line keeps the letters as typed, although the keys were matched without regard to
    // case.
    EXPECT_EQ(zkcmdl.commandLine.trimmedStr(), "-CMF Run.cmf -Log Out.LOG");
}

TEST_F(CommandLine, ANameWithABlankIsQuotedOnTheLineAndStoredWithoutQuotes)
{
    parse({"-cmf", "my run.cmf"});
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The quotes keep the name one word on the stored line; the name itself must be free of them
    // to serve as a file name.
    EXPECT_EQ(zkcmdl.commandLine.trimmedStr(), "-cmf \"my run.cmf\"");
    EXPECT_EQ(zkcmdl.cmfName.trimmedStr(), "my run.cmf");
}

TEST_F(CommandLine, AKeyWithABlankInItsNameStaysAKey)
{
    // Only the name after the '=' is quoted, so the word still begins with the key.
    parse({"-in=my data.txt"});
    EXPECT_EQ(errmes.trimmedStr(), "E-No -in=<filename> allowed on the Command line here");
    EXPECT_EQ(zkcmdl.commandLine.trimmedStr(), "-in=\"my data.txt\"");
    // The word is counted as an -in even though it is refused, and does not pass for a further
    // word.
    EXPECT_EQ(zkcmdl.inCount, 1);
    EXPECT_EQ(zkcmdl.extraCount, 0);
}

TEST_F(CommandLine, LogNamesTakenFromTheStoredInputOrCommandFile)
{
    struct Case {
        std::vector<std::string> args;
        std::string logName;
    };
    // '%' takes the named file and changes its ending to .log, keeping the directory: dir/sim.cmf
    // gives dir/sim.log, and a name without an ending just gains one. '#' drops the ending and
    // adds the text after the key, so a.sti with "#sti-run.txt" gives a-run.txt. The key after '%'
    // may be in capitals.
    for (const Case& c : {Case{{"-sti", "a.sti", "-log", "%sti"}, "a.log"},
                          Case{{"-sti", "a.sti", "-log", "#sti-run.txt"}, "a-run.txt"},
                          Case{{"-cmf", "dir/sim.cmf", "-lon", "%CMF"}, "dir/sim.log"},
                          Case{{"-sti", "noending", "-log", "%sti"}, "noending.log"}}) {
        parse(c.args);
        ASSERT_TRUE(errmes.ok()) << c.args[3] << ": " << errmes.str();
        EXPECT_EQ(zkcmdl.logName.trimmedStr(), c.logName) << c.args[3];
    }
}

TEST_F(CommandLine, FurtherWordsAreKeptInLowerCaseWithoutQuotes)
{
    parse({"-cmf", "a.cmf", "-SI=3", "\"-Meth=Euler\"", "-udc"});
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The -cmf and its name are not counted. A word that begins with '-' but is no known key
    // counts as a further word.
    ASSERT_EQ(zkcmdl.extraCount, 3);
    EXPECT_EQ(zkcmdl.extraWords[0].trimmedStr(), "-si=3");
    EXPECT_EQ(zkcmdl.extraWords[1].trimmedStr(), "-meth=euler");
    EXPECT_EQ(zkcmdl.extraWords[2].trimmedStr(), "-udc");
}

TEST_F(CommandLine, FifteenFurtherWordsAreTheMost)
{
    std::vector<std::string> words;
    // Adds one-letter words from 'a' to 'o', fifteen in all.
    for (char c = 'a'; words.size() < 15; ++c) words.push_back(std::string(1, c));
    parse(words);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // The sixteenth word is the one named in the message, which also shows that the count started
    // again at zero in the second parse.
    words.push_back("p");
    parse(words);
    EXPECT_EQ(errmes.trimmedStr(), "E-Too many extra words on the Command line");
    EXPECT_NE(terminal.text().find(" %% Found p on the Command line"), std::string::npos);
}

TEST_F(CommandLine, NoFurtherWordsWhenNoneAreAllowed)
{
    // Set before the parse, so zkpcml has to leave the limit as it finds it.
    zkcmdl.extraLimit = 0;
    parse({"word"});
    EXPECT_EQ(errmes.trimmedStr(), "E-No extra words allowed on the Command line");
    EXPECT_NE(terminal.text().find(" %% Found unexpected word word on the Command line."), std::string::npos);
}

TEST_F(CommandLine, CmfOnlyForProgramsThatReadACommandFile)
{
    for (TextView kind : {TextView("YQPROG"), TextView("MOLTIX"), TextView("PRASKET")}) {
        parse({"-cmf", "a.cmf"}, kind);
        EXPECT_TRUE(errmes.ok()) << kind.str();
    }
    // The kind decides, not the words: the same line was accepted for the three kinds above.
    parse({"-cmf", "a.cmf"}, "OTHER");
    EXPECT_EQ(errmes.trimmedStr(), "E-\"-cmf\" not allowed here on command line");
    EXPECT_NE(terminal.text().find("%% \"-cmf\" cannot appear on the command line with this program."),
              std::string::npos);
}

TEST_F(CommandLine, LosSendsTheOutputToTheLogOnly)
{
    const int32_t unit = openTextFile(dir.file("temporary.log"));
    // A log must already be open before the parse, since -los changes how it is used. It starts in
    // state 'b', and the checks below expect 'l' on the same unit.
    zkslog(true, unit, 'b', errmes);
    parse({"-los", "quiet.log"});
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // -los sets the same flag as -lon and adds silent to it.
    EXPECT_TRUE(zkcmdl.lonGiven);
    EXPECT_TRUE(zkcmdl.silent);
    // The blank and the zero are values zklog must replace, so a call that did nothing would show.
    char state = ' ';
    int32_t logUnit = 0;
    zklog(state, logUnit, errmes);
    EXPECT_EQ(state, 'l');
    EXPECT_EQ(logUnit, unit);
    bool silent = false;
    zksil(silent, errmes);
    EXPECT_TRUE(silent);
}

TEST_F(CommandLine, ABlankLineGivesNothing)
{
    parse({});
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_FALSE(zkcmdl.cmfGiven || zkcmdl.stiGiven || zkcmdl.logGiven || zkcmdl.lonGiven);
    EXPECT_EQ(zkrun.flag(8), 'n');
}

TEST_F(CommandLine, ALogNamedLikeAnInputIsRefused)
{
    const std::string cmf = dir.file("run.cmf");
    testing_support::writeText(cmf, "solution file = x ;\n");
    // The same file spelled another way: the extra "/./" means that comparing the two texts would
    // miss it.
    const std::string sameFile = dir.path().string() + "/./run.cmf";
    // The three lines cover a file that exists, a name for which the test makes no file, and a
    // -log that comes before its -cmf. The last means the check cannot rest on the input name
    // being known when -log is read.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-cmf", cmf, "-log", cmf},
                                                 std::vector<std::string>{"-sti", "b.sti", "-log", "b.sti"},
                                                 std::vector<std::string>{"-log", sameFile, "-cmf", cmf}}) {
        parse(args);
        EXPECT_EQ(errmes.trimmedStr(), "E-Log file would replace an input file") << args[1] << " " << args[3];
    }
    // The refusal must come before the log is opened for writing, which would have emptied the
    // command file.
    EXPECT_EQ(testing_support::readText(cmf), "solution file = x ;\n");
    // Names that differ in letter case only are two files on this system.
    testing_support::writeText(dir.file("RUN.CMF"), "solution file = y ;\n");
    parse({"-cmf", cmf, "-log", dir.file("RUN.CMF")});
    EXPECT_TRUE(errmes.ok()) << errmes.trimmedStr();
}

TEST_F(CommandLine, OverlongLinesAndNamesAreRefused)
{
    // The two lengths meet different limits. With "-cmf " in front, 1100 letters make a line of
    // 1105 characters, which is too long as a whole; 600 letters make one of 605, which fits, but
    // the name does not.
    parse({"-cmf", std::string(1100, 'a')});
    EXPECT_EQ(errmes.trimmedStr(), "E-Command line too long");
    parse({"-cmf", std::string(600, 'a')});
    EXPECT_EQ(errmes.trimmedStr(), "E-Word too long on the command line");
}

TEST_F(CommandLine, HelpOnABasicOption)
{
    FText<3> code;
    // An unknown option is answered with a message and is no error, so the menu can go on.
    zkhop("xyz", code, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_NE(terminal.text().find(" Either 'xyz' is not an option or no help is available yet."), std::string::npos);
    zkhop("log", code, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The option asked for comes back in code, which was not set before the calls.
    EXPECT_EQ(code.str(), "log");
    EXPECT_NE(terminal.text().find("Output to a log file"), std::string::npos);
    EXPECT_NE(terminal.text().find("End of help - Returned to main menu"), std::string::npos);
}

// --- The real program --------------------------------------------------------------------

struct RefusedLine {
    std::vector<std::string> args;
    std::string message;
    // Held without the parentheses in which the program prints it; the test adds them when it
    // searches.
    std::string status;
};

// Each row is a whole command line with the message and the status it must give. Where order could
// matter, both orders appear, as with -cmf and -sti. Messages about repeated keys show the key in
// lower case even when it was typed as "-STI", while words such as "-OUT=y.txt" are repeated as
// typed. Both -log and -lon are called "-log" in the messages about '%' and '#' names.
const std::vector<RefusedLine> kRefusedLines = {
    {{"-cmf", "a.cmf", "-sti", "b.sti"}, "%% Both \"-sti\" and \"-cmf\" appear on the command line.",
     "E-sti and cmf both on command line"},
    {{"-sti", "b.sti", "-cmf", "a.cmf"}, "%% Both \"-sti\" and \"-cmf\" appear on the command line.",
     "E-sti and cmf both on command line"},
    {{"-in=x"}, " %% Found -in=x on the Command line", "E-No -in=<filename> allowed on the Command line here"},
    {{"-OUT=y.txt"}, " %% Found -OUT=y.txt on the Command line",
     "E-No -out=<filename> allowed on the Command line here"},
    {{"-log"}, "%% Expected a file name to follow '-log' on the command line.", "E-File name missing on command line"},
    {{"-cmf", "a.cmf", "-sti"}, "%% Expected a file name to follow '-sti' on the command line.",
     "E-File name missing on command line"},
    {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"},
     " %% Found p on the Command line", "E-Too many extra words on the Command line"},
    {{"-sti", "a.sti", "-STI", "b.sti"}, "%% \"-sti\" appears twice on the command line.",
     "E-Repeated key on command line"},
    {{"-cmf", "a.cmf", "-cmf", "b.cmf"}, "%% \"-cmf\" appears twice on the command line.",
     "E-Repeated key on command line"},
    {{"-log", "a.log", "-log", "b.log"}, "%% \"-log\" appears twice on the command line.",
     "E-Repeated key on command line"},
    {{"-log", "a.log", "-lon", "b.log"}, "%% Both \"-log\" and \"-lon\" appear on the command line.",
     "E-log and lon both on command line"},
    {{"-log", "%sti", "-sti", "a.sti"}, "%% \"-log %sti\" can only appear after \"-sti\" part of the command line.",
     "E-Need \"-sti\" first"},
    {{"-lon", "#cmf.txt"}, "%% \"-log #cmf.txt\" can only appear after \"-cmf\" part of the command line.",
     "E-Need \"-cmf\" first"},
    {{"-cmf", "\"unclosed"}, "No matching quote", "E-Did not find matching \" on the command line"},
    {{"-OUT=my file.txt"}, " %% Found -OUT=\"my file.txt\" on the Command line",
     "E-No -out=<filename> allowed on the Command line here"},
    {{"-in=\"unclosed"}, "%% Processing command line. Did not find matching \" after -in=\"unclosed.",
     "E-Did not find matching \" after -in=\"unclosed"},
};

TEST(ProgramCommandLine, RefusedLinesStopWithTheirMessageAndTrace)
{
    for (const RefusedLine& c : kRefusedLines) {
        // A new directory for each row, so that a file left by one run cannot affect the next.
        TempDir dir;
        const auto run = runProgram(c.args, dir.path().string());
        EXPECT_EQ(run.status, 1) << c.status;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.status << "\n" << run.output;
        EXPECT_NE(run.output.find("(" + c.status + ")"), std::string::npos) << run.output;
        // The error starts in ZKPCML and passes up through ZKSTRT, and each adds its own trace
        // line; losing either would hide where the line was refused.
        EXPECT_NE(run.output.find("(ERROR RETURN FROM ROUTINE: ZKPCML)"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("(ERROR RETURN FROM ROUTINE: ZKSTRT)"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(" (The program terminated with an error.)"), std::string::npos) << run.output;
    }
}

TEST(ProgramCommandLine, ALogNamedLikeTheCommandFileLeavesItAlone)
{
    TempDir dir;
    const std::string cmf = dir.file("sim.cmf");
    testing_support::writeText(cmf, "method = euler ;\n");
    // The names are relative and are resolved in the directory the program runs in. The second
    // line reaches the check through -los and spells the file with "./", so neither the key nor
    // the spelling may get round it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-cmf", "sim.cmf", "-log", "sim.cmf"},
          std::vector<std::string>{"-cmf", "sim.cmf", "-los", "./sim.cmf"}}) {
        const auto run = runProgram(args, dir.path().string());
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("(E-Log file would replace an input file)"), std::string::npos) << run.output;
        // The exit status alone would not show that the command file had been overwritten first,
        // so its text is compared after each run.
        EXPECT_EQ(testing_support::readText(cmf), "method = euler ;\n");
    }
}

}  // namespace

}  // namespace cmdline_test
