// The Command-file reader: how statements are stored (words, lines, quotes, comments,
// the verbal description), the counting and storing readings agreeing, every faulty
// statement listed, the fatal faults (control characters, long lines, a store too small)
// and the allocation of the store.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/cmdfile_fixture.h"
#include "command/cmdreader.h"
#include "command/templates.h"
#include "support/support.h"

namespace cmdreader_test {

namespace {

// A long Command file of the VASK model, with comments, quoted names and most kinds of statement.
const std::string kExample = std::string(VASK_SOURCE_DIR) + "/tests/command/sim.cmf";
// Separates the lines of a stored verbal description. The store is one unbroken run of characters
// without line ends, so this character is what keeps the line structure.
constexpr char kMarker = '\x01';

}  // namespace

using CommandFileReading = CommandFileRun;

// The fixture reads the file twice, first to count and then to store in arrays of exactly the
// counted size. The two readings must agree to the character, or the second would run out of room
// or leave some unused.
TEST_F(CommandFileReading, ALongCommandFileIsReadWhole)
{
    const Status s = readFile(kExample);
    ASSERT_FALSE(s.failed()) << s.trimmedStr() << output();
    ASSERT_GT(zkcm.ncmst, 50);
    EXPECT_EQ(zkcm.ncmst, counted);
    EXPECT_EQ(zkcm.cmen(zkcm.ncmst), countedCharacters);  // the counting reading measured exactly
    EXPECT_EQ(zkcm.cmst(1), 1);
    // Statements lie end to end in the store from character 1, each ending in its own ";" with no
    // blank or gap between them. That is why the end of the last one equals the counted number of
    // characters.
    for (int32_t i = 1; i <= zkcm.ncmst; ++i) {
        EXPECT_EQ(statement(i).back(), ';') << statement(i);
        if (i > 1) {
            EXPECT_EQ(zkcm.cmst(i), zkcm.cmen(i - 1) + 1);
        }
    }
    std::vector<std::string> all;
    for (int32_t i = 1; i <= zkcm.ncmst; ++i) all.push_back(statement(i));
    // The search compares whole statements, so a changed blank or letter case makes it fail. Names
    // inside quotes keep "<cmf>" as typed, since reading does not replace it.
    auto has = [&](const std::string& text) { return std::find(all.begin(), all.end(), text) != all.end(); };
    EXPECT_TRUE(has("Auxiliary files = vask ;"));
    EXPECT_TRUE(has("file summary = \"<cmf> summary.txt\" ;"));
    EXPECT_TRUE(has("method = GRAGG ;"));
    EXPECT_TRUE(has("exogenous x1cap a1 a1cap a1lab a1land a1prim a1oct p0a natphi natfep pop f5tot f5gen taxrev1 "
                    "taxrev2 a4marg_i a3marg_i xi_fac ;"));
    EXPECT_TRUE(has("shock pop(\"R1\") = 0.8 ;"));
    EXPECT_TRUE(has(std::string("verbal description =Real wage rise of 10 per cent, employment held in region 1.") +
                    kMarker + "Closure: standard short-run with slack labour market switched off," + kMarker +
                    "  capital stocks fixed by industry and region, fiscal deficit exogenous;"));
    EXPECT_TRUE(shows("--> Reading the Command file."));
    // The echo shows what was typed, "gragg", while the store holds the spelling "GRAGG" that the
    // word was matched to.
    EXPECT_TRUE(shows(" method = gragg ;\n"));  // the lines are echoed as typed
    EXPECT_TRUE(shows("(Finished reading the command file.)"));
}

TEST_F(CommandFileReading, LinesEndingInCarriageReturnReadTheSame)
{
    ASSERT_FALSE(readFile(kExample).failed());
    // A copy is needed because the next reading allocates the store again and overwrites these
    // characters.
    const std::string plain(zkcm.cmch.data(), static_cast<std::size_t>(zkcm.cmch.size()));

    std::string crlf;
    // Each line end becomes carriage return plus line feed. One carriage return at the end of a
    // line has to be dropped before characters are checked, as a remaining one counts as a control
    // character and is fatal.
    for (const char c : testing_support::readText(kExample)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Status s = read(crlf);
    ASSERT_FALSE(s.failed()) << s.trimmedStr() << output();
    EXPECT_EQ(std::string(zkcm.cmch.data(), static_cast<std::size_t>(zkcm.cmch.size())), plain);
}

TEST_F(CommandFileReading, WordsAreStoredWithSingleBlanksWhateverTheLayout)
{
    struct Case { std::string text; std::vector<std::string> statements; };
    // Words are separated by one blank, also around "=" and ";" typed without blanks, and a
    // statement may run over several lines or share one. Inside quotes ";" and "=" are ordinary
    // characters. A doubled "!" stands for a single one and starts no comment. A file of comments,
    // or an empty one, gives no statements and is not an error.
    const std::vector<Case> cases = {
        {"shock x = 1;cpu=y;", {"shock x = 1 ;", "CPU = yes ;"}},
        {"exogenous\n   a\n\n   b ;\n", {"exogenous a b ;"}},
        {"updated\n file\n basedata = x ;", {"updated file basedata = x ;"}},
        {"\tcpu\t=\tyes ;", {"CPU = yes ;"}},
        {"file x = \"my data; = here.har\" ;", {"file x = \"my data; = here.har\" ;"}},
        {"file x = a!!b.har ; ! the comment", {"file x = a!b.har ;"}},
        {"shock pop(\"R1\")=2 ;", {"shock pop(\"R1\") = 2 ;"}},
        {"\n\n   ! nothing but comments\n\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const Status s = read(c.text);
        ASSERT_FALSE(s.failed()) << c.text << ": " << s.trimmedStr() << output();
        EXPECT_EQ(counted, static_cast<int32_t>(c.statements.size())) << c.text;
        ASSERT_EQ(zkcm.ncmst, static_cast<int32_t>(c.statements.size())) << c.text;
        int32_t characters = 0;
        for (int32_t i = 1; i <= zkcm.ncmst; ++i) {
            EXPECT_EQ(statement(i), c.statements[static_cast<std::size_t>(i - 1)]) << c.text;
            characters += static_cast<int32_t>(statement(i).size());
        }
        // The counting reading must measure the text as it will be stored, not as typed. For
        // "shock x = 1;cpu=y;" that is 13 + 11 = 24 characters, although only 18 were typed.
        EXPECT_EQ(countedCharacters, characters) << c.text;
    }
}

TEST_F(CommandFileReading, TabsAreEchoedAsBlanks)
{
    ASSERT_FALSE(read("cpu\t\t= yes ;\n").failed());
    // Each tab becomes one blank, so two tabs give two blanks, and echoed lines begin with one
    // extra blank.
    EXPECT_TRUE(shows(" cpu  = yes ;\n")) << output();
}

TEST_F(CommandFileReading, EveryFaultyStatementIsListedAndTheRestStillRead)
{
    const std::string text =
        "s = 1 ;\n"                 // ambiguous keyword
        "cpu = yes ;\n"
        "method = ;\n"              // the ";" ends the statement it spoils
        "nds = yes ;\n"
        ";\n"                       // an empty statement
        "cpu = maybe extra ;\n"
        "file x = \"abc.har ;\n"    // the quote is never closed
        "nwr = yes ;\n"
        "steps = 1 2\n";            // never completed
    // Faults in statements do not stop the reading, so one run lists them together and the status
    // is set to failed at the end. After a fault the reading goes on behind the next ";", or on
    // the next line when an open quote has swallowed the ";" as with "abc.har ;".
    const Status s = read(text);
    EXPECT_EQ(s.trimmedStr(), "E-Error in command file input");
    for (const char* fault : {"%% Ambiguous keyword 's'", "%% Unexpected input ';'", "%% Unknown keyword ';'",
                              "%% Unexpected input 'maybe'", "%% No matching quote '\"abc.har ;'",
                              "%% Last command not complete '2'"}) {
        EXPECT_TRUE(shows(fault)) << fault << "\n" << output();
    }
    // The line is shown again as echoed, and "?" one place after its quote.
    const std::string shown = "\n file x = \"abc.har ;\n";
    // The line is looked for twice because it is written once as the normal echo and again with
    // the fault.
    const std::size_t echo = output().find(shown);
    ASSERT_NE(echo, std::string::npos) << output();
    EXPECT_NE(output().find(shown, echo + 1), std::string::npos) << output();
    // The quote is character 10 of the typed line and so in column 11 of the echo, after its
    // leading blank. Eleven blanks put the "?" in column 12.
    EXPECT_TRUE(shows("\n" + std::string(11, ' ') + "?\n")) << output();
    EXPECT_TRUE(shows("%% No matching quote for quote in position 10."));
    // The statements after each fault are stored; abandoned ones keep their place.
    std::vector<std::string> stored;
    // An abandoned statement still uses a number but has an end before its start, so its length
    // must be tested before its text is taken. Without this test statement(i) would be asked for
    // text that is not there.
    for (int32_t i = 1; i <= zkcm.ncmst; ++i)
        if (zkcm.cmen(i) >= std::abs(zkcm.cmst(i))) stored.push_back(statement(i));
    EXPECT_EQ(stored, (std::vector<std::string>{"CPU = yes ;", "NDS = yes ;", "NWR = yes ;"}));
}

TEST_F(CommandFileReading, ControlCharactersAreFatalExceptAClosingControlZ)
{
    struct Case { std::string text; std::string fault; std::string where; };
    // A Control-Z is accepted only when nothing but blank lines follows it. In the third case a
    // statement follows, so it is reported at position 12, just after the 11 characters of "cpu =
    // yes ;". Of two carriage returns only the one next to the line end is dropped, and the other
    // is reported with value 13. A hex escape in C++ takes in any hex digits that follow, so the
    // character after one must not be such a digit.
    const std::vector<Case> cases = {
        {"cpu = yes ;\x1a\n", "", ""},
        {"cpu = yes ;\n\x1a\n\n   \n", "", ""},
        {"cpu = yes ;\x1a\nnds = yes ;\n", "Found a Control-Z character", "at character position 12 of line number 1."},
        {"cpu\x1a = yes ;\n", "Found a Control-Z character", "at character position 4 of line number 1."},
        {"cpu = yes ;\nnds = \x07yes ;\n", "Found a Control Character", "[The offending character has ICHAR value 7.]"},
        {"cpu = yes ;\r\r\n", "Found a Control Character", "[The offending character has ICHAR value 13.]"},
    };
    for (const Case& c : cases) {
        const Status s = read(c.text);
        if (c.fault.empty()) {
            EXPECT_FALSE(s.failed()) << s.trimmedStr() << output();
            EXPECT_EQ(zkcm.ncmst, 1);
            continue;
        }
        EXPECT_EQ(s.trimmedStr(), "E-Control character in Command file");
        EXPECT_TRUE(shows(c.fault)) << output();
        EXPECT_TRUE(shows(c.where)) << output();
    }
}

TEST_F(CommandFileReading, AtMost500SignificantCharactersInALine)
{
    // The statement is filled up with blanks to the wanted length before the comment is added. The
    // comment itself does not count: with 500 significant characters the line is 511 long and
    // still accepted, while 501 is refused.
    auto line = [](int significant) {
        std::string text = "cpu = yes ;";
        text.resize(static_cast<std::size_t>(significant), ' ');  // blanks before a "!" count
        return text + "! a comment\n";
    };
    EXPECT_FALSE(read(line(500)).failed()) << output();
    const Status s = read(line(501));
    EXPECT_EQ(s.trimmedStr(), "E-Line too long");
    EXPECT_TRUE(shows("%% This line of the Command file is too long.")) << output();
    EXPECT_TRUE(shows("At most 500 characters are allowed in each line.")) << output();
}

TEST_F(CommandFileReading, VerbalDescriptionLinesAreStoredWhole)
{
    std::string hundred;
    // The position of the blanks decides where the long line is broken. A stored line holds at
    // most 79 characters, and the last blank within that limit is at 70, so the first piece is
    // characters 1 to 69 and the blank is dropped. The second piece is 71 to 99, without the blank
    // at the end.
    for (int i = 0; i < 10; ++i) hundred += "abcdefghi ";  // blanks at 10, 20, ..., 100
    // With no blank to break at, the line is cut after 79 characters: 200 gives pieces of 79, 79
    // and 42, and the ";" follows the last.
    const std::string unbroken(200, 'z');
    struct Case { std::string text; std::string stored; };
    // Lines keep their leading blanks but lose comments and the blanks before them. Text starting
    // on the line after "=" is joined to it without a marker, while text on the same line keeps
    // its blank. A line holding only a comment becomes an empty line, seen as two markers in a
    // row.
    const std::vector<Case> cases = {
        {"verbal description =\nFirst line\n  indented ! comment\nlast;\n",
         std::string("verbal description =First line") + kMarker + "  indented" + kMarker + "last;"},
        {"verbal description = Title words\nSecond;\n",
         std::string("verbal description = Title words") + kMarker + "Second;"},
        {"verbal description =\nA\n   ! blank\nB;\n", std::string("verbal description =A") + kMarker + kMarker + "B;"},
        {"verbal description = one line ;\n", "verbal description = one line ;"},
        {"verbal description =\n" + hundred + "\n;\n",
         "verbal description =" + hundred.substr(0, 69) + kMarker + hundred.substr(70, 29) + kMarker + ";"},
        {"verbal description =\n" + unbroken + ";\n",
         "verbal description =" + unbroken.substr(0, 79) + kMarker + unbroken.substr(79, 79) + kMarker +
             unbroken.substr(158) + ";"},
    };
    for (const Case& c : cases) {
        // The ordinary statement added after each description would be stored as plain text if its
        // ";" did not end the description.
        const Status s = read(c.text + "cpu = yes ;\n");
        ASSERT_FALSE(s.failed()) << c.text << s.trimmedStr() << output();
        ASSERT_EQ(zkcm.ncmst, 2) << c.text;
        EXPECT_EQ(statement(1), c.stored);
        EXPECT_EQ(statement(2), "CPU = yes ;");  // the verbal mode ended with its statement
        EXPECT_EQ(countedCharacters, zkcm.cmen(2));
    }
}

TEST_F(CommandFileReading, AnUnfinishedVerbalDescriptionIsReportedWithItsLastLine)
{
    const Status s = read("verbal description = Title\n  Line one\n  Line two   ! comment\n");
    EXPECT_EQ(s.trimmedStr(), "E-Error in command file input");
    // In a description the unit is the line and not the word, so the message quotes the whole last
    // line with its leading blanks and without its comment. An ordinary unfinished statement is
    // reported with its last word only.
    EXPECT_TRUE(shows("%% Last command not complete '  Line two'")) << output();
}

TEST_F(CommandFileReading, AStoreSmallerThanTheFileIsRefused)
{
    // The file grows between the two readings: the store sized by the first is too small.
    testing_support::writeText(file("run.cmf"), "cpu = yes ;\n");
    const int32_t unit = newUnit();
    ASSERT_EQ(unitio::open(unit, file("run.cmf"), unitio::OpenOptions{}), unitio::kOk);
    Status s;
    zkalcm("p", 1, 1, zkcm, s);
    yqrcmf(unit, zkcm, true, 200, debugView(), s);
    // The counting reading leaves the number of statements in ncmst and the number of characters
    // in cmst(1), here 1 and 11. The rewritten file needs 2 and 22.
    zkalcm("d", zkcm.ncmst, zkcm.cmst(1), zkcm, s);
    ASSERT_FALSE(s.failed());
    unitio::close(unit, true);
    testing_support::writeText(file("run.cmf"), "cpu = yes ;\nnds = yes ;\n");
    ASSERT_EQ(unitio::open(unit, file("run.cmf"), unitio::OpenOptions{}), unitio::kOk);
    yqrcmf(unit, zkcm, false, 200, debugView(), s);
    EXPECT_EQ(s.trimmedStr(), "E-Parameter value problem");
    // The text looked for stops at "MMCM", so it fits the message for either limit, MMCM for
    // statements or MMCMCH for characters.
    EXPECT_TRUE(shows("(Parameter problem with 'MMCM")) << output();
}

TEST_F(CommandFileReading, TheStoreIsAllocatedOnlyWithSoundSizes)
{
    struct Case { std::string action; int32_t n, m; std::string status; };
    // Action "p" allocates a new store and "d" replaces one that exists. Sizes of 0 are allowed,
    // as an empty Command file needs them, so the last case fails only because there is nothing to
    // release. Negative sizes are refused.
    const std::vector<Case> cases = {
        {"p", 3, 40, ""},
        {"x", 1, 1, "E-Unexpected ACTION"},
        {"p", -1, 1, "E-Parameter value problem"},
        {"p", 1, -7, "E-Parameter value problem"},
        {"d", 0, 0, "E-Deallocation error"},  // nothing allocated yet
    };
    for (const Case& c : cases) {
        // Each case must start without a store, or the result would depend on what the case before
        // it allocated.
        zkcm.reset();
        Status s;
        zkalcm(c.action, c.n, c.m, zkcm, s);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.action << " " << c.n << " " << c.m;
        if (!c.status.empty()) continue;
        EXPECT_EQ(zkcm.MMCM, c.n);
        EXPECT_EQ(zkcm.MMCMCH, c.m);
        EXPECT_EQ(zkcm.cmch.size(), c.m);
        zkalcm("p", 1, 1, zkcm, s);
        EXPECT_EQ(s.trimmedStr(), "E-Insufficient memory");  // "p" on a store already there
    }
}

using CommandWordMatch = CleanRun;

TEST_F(CommandWordMatch, OneAlternativeMustBeginWithTheTypedWord)
{
    struct Case { std::string typed, templateWord; bool matched; std::string stored; };
    // A typed word matches when exactly one alternative begins with it, ignoring letter case, and
    // the alternative is stored as the template spells it. "f" fits both "few" and "fast" and is
    // refused, while "fa" fits only "fast". "yesno" is longer than "yes" and fits nothing. The
    // templates "*" and "..." take the word as typed.
    const std::vector<Case> cases = {
        {"Y", "yes|NO", true, "yes"},
        {"yesno", "yes|NO", false, ""},
        {"gr", "johansen|euler|midpoint|GRAGG|newton", true, "GRAGG"},
        {"f", "yes|no|few|slow|medium|fast|veryfast", false, ""},
        {"fa", "yes|no|few|slow|medium|fast|veryfast", true, "fast"},
        {"init", "initialise|initialize", false, ""},
        {"initialize", "initialise|initialize", true, "initialize"},
        {"\"a b\"", "*", true, "\"a b\""},
        {";", "...", true, ";"},
        {";", ";", true, ";"},
        {"=", ";", false, ""},
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of the expected answer, so a call that failed to set it
        // would be noticed.
        bool matched = !c.matched;
        FText<20> stored;
        int32_t length = -1;
        Status s;
        cmmat(c.typed, c.templateWord, matched, stored, length, s);
        EXPECT_EQ(matched, c.matched) << c.typed << " / " << c.templateWord;
        if (c.matched) {
            EXPECT_EQ(stored.trimmedStr(), c.stored);
        }
    }
    bool matched = false;
    // "gr" matches "GRAGG", whose five letters do not fit in three. This is an error and not a
    // silent cut, since a shortened keyword would no longer be recognised later.
    FText<3> tooShort;
    int32_t length = 0;
    Status s;
    cmmat("gr", "johansen|GRAGG", matched, tooShort, length, s);
    EXPECT_EQ(s.trimmedStr(), "E-MATCH too short");
    EXPECT_TRUE(output().find("(ERROR RETURN FROM ROUTINE: CMMAT)") != std::string::npos);
}

}  // namespace cmdreader_test
