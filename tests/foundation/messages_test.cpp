// The message engine: substitutions, the real field 1PG15.8E2, line breaking at 79 text
// columns with preferred breaks and "!" continuation, the end of a template, template
// faults, destinations (terminal, log, unit, both) and the checks of the line writer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/messages.h"
#include "message_fixture.h"

namespace messages_test {

namespace {

using Lines = std::vector<std::string>;

// The field without its leading and trailing blanks, as a message shows it.
std::string trimmedField(float value)
{
    const std::string text = editG15(value).trimmedStr();
    // A field of blanks alone would give npos here and make substr throw; a number leaves at least
    // one digit to find.
    return text.substr(text.find_first_not_of(' '));
}

TEST(RealField, FollowsTheEditDescriptor1PG15_8E2)
{
    struct Case {
        float value;
        std::string_view text;
    };
    // The values sit on both sides of the limits of the fixed form: 0.1 and 99999992 are still
    // fixed with eight significant digits, while the float just below 0.1 and 1.0e8 take the
    // exponent form with nine.
    const Case cases[] = {
        {1.5f, "1.5000000"},
        {0.0625f, "6.25000000E-02"},
        {1.0e9f, "1.00000000E+09"},
        {12345.5f, "12345.500"},
        {0.0f, "0.0000000"},
        {-2.5f, "-2.5000000"},
        {0.5f, "0.50000000"},
        {2.0f / 3.0f, "0.66666669"},
        {0.1f, "0.10000000"},                       // rounds into the fixed range
        {std::nextafter(0.1f, 0.0f), "9.99999940E-02"},  // just below it
        {99999992.0f, "99999992."},
        {1.0e8f, "1.00000000E+08"},
        {123456789.0f, "1.23456792E+08"},
        {-FLT_MAX, "-3.40282347E+38"},
        {1.0e-45f, "1.40129846E-45"},
    };
    for (const Case& c : cases) EXPECT_EQ(trimmedField(c.value), c.text) << c.value;
    // Fixed form leaves four blanks for the exponent; the field is always 15 wide.
    EXPECT_EQ(editG15(1.5f).str(), "  1.5000000    ");
    EXPECT_EQ(editG15(-0.0625f).str(), "-6.25000000E-02");
    EXPECT_EQ(editG15(0.0f).str(), "  0.0000000    ");
}

TEST_F(MessageTest, SubstitutesIntegersTextsAndReals)
{
    // %s keeps the trailing blanks of "ab  " while %t drops them, so the text "  " vanishes
    // between the bars: "ab  ||". The third text, "x", has no place in the template, which is no
    // fault.
    zktog("t", 0, "A %i B %i ", "%s|%t|", "%r %r", "ab  ", "  ", "x", -5, 12, 1.5f, 1.0e9f, errmes);
    // After the C++ escapes the template reads a\\b\%c\td: a doubled backslash gives one, \% a
    // plain percent sign and \t a tab.
    zkto("a\\\\b\\%c\\td", errmes);
    zkto1("Value %r", " ", 0, errmes);  // the wrappers pass 0.0
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(terminalLines(), (Lines{" A -5 B 12 ab  ||1.5000000 1.00000000E+09", " a\\b%c\td", " Value 0.0000000"}));
}

// The solid 200 letters go out as 79 + 79 + 42. A blank at column 70 ends the line there and is
// dropped. The blank at column 20 is too early to cut at, so that line is filled to 79 (19 + 1 +
// 59) and 21 letters remain.
TEST_F(MessageTest, CutsALongChunkAtTheLastBlankOfTheSecondHalfOfTheLine)
{
    const std::string solid(200, 'a');
    std::string blankAt70 = std::string(69, 'a') + " " + std::string(30, 'b');
    std::string blankAt20 = std::string(19, 'a') + " " + std::string(80, 'c');
    zkto1("%t", solid, 0, errmes);
    zkto1("%t", blankAt70, 0, errmes);
    zkto1("%t", blankAt20, 0, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(terminalLines(), (Lines{" " + std::string(79, 'a'), " " + std::string(79, 'a'), " " + std::string(42, 'a'),
                                      " " + std::string(69, 'a'), " " + std::string(30, 'b'),
                                      " " + blankAt20.substr(0, 79), " " + std::string(21, 'c')}));
}

TEST_F(MessageTest, MovesEverythingAfterAPreferredBreakToTheNextLine)
{
    // The 13 + 30 characters before %t fit, but 40 more would make 83. The line then ends at \b,
    // and the x already placed after it move down to join the y: 30 + 40 = 70.
    zkto2("Heading text \\b" + std::string(30, 'x'), "%t", std::string(40, 'y'), " ", 0, 0, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(terminalLines(), (Lines{" Heading text", " " + std::string(30, 'x') + std::string(40, 'y')}));
}

TEST_F(MessageTest, ContinuesACommentLineWithExclamationMarks)
{
    // One "!" and 60 pieces of five characters make 301. A line of 79 takes 15 words (1 + 75 = 76;
    // a 16th would need 81), so four lines are needed.
    std::string words = "!";
    for (int k = 0; k < 60; ++k) words += " word";
    zkto1("%t", words, 0, errmes);
    // A preferred break on a comment line: the rest moves on behind " !".
    zkto2("! Note: \\bfirst part", "%t", std::string(70, 'z'), " ", 0, 0, errmes);
    // The last line of a comment message is marked too.
    zkto2("! About the data: \\b", "%t", std::string(70, 'x'), " ", 0, 0, errmes);
    EXPECT_TRUE(errmes.ok());
    const Lines lines = terminalLines();
    ASSERT_EQ(lines.size(), 4u + 3u + 2u);
    int wordCount = 0;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(lines[k].substr(0, 2), " !") << lines[k];
        EXPECT_LE(lines[k].size(), 80u);
        for (std::size_t p = lines[k].find("word"); p != std::string::npos; p = lines[k].find("word", p + 1)) ++wordCount;
    }
    // Counting whole words over the four lines shows that no cut split or lost one.
    EXPECT_EQ(wordCount, 60);
    EXPECT_EQ(lines[1].substr(0, 6), " !word");  // the piece is cut at a blank
    EXPECT_EQ(lines[4], " ! Note:");
    // The break at \b brings the mark " !", a full line just "!". " !first part" is 12 characters
    // and 70 more would make 82, so the z move to a third line.
    EXPECT_EQ(lines[5], "  !first part");
    EXPECT_EQ(lines[6], " !" + std::string(70, 'z'));
    EXPECT_EQ(lines[7], " ! About the data:");
    EXPECT_EQ(lines[8], "  !" + std::string(70, 'x'));
}

TEST_F(MessageTest, ContinuationMarkNeverPushesALinePastTheWidth)
{
    const std::string name = dir.file("comments.txt");
    const int32_t unit = openTextFile(name);
    // The 80 letters would fill a file line of 80 columns, but the mark " !" takes two, so 78 go
    // there and the other two follow behind "!". The \x pieces add nothing to the text.
    zktog("f", unit, "!comment\\n%t", "\\x", "\\x", std::string(80, 'a'), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(fileLines(unit, name), (Lines{"!comment", " !" + std::string(78, 'a'), "!aa"}));
}

TEST_F(MessageTest, EndsATemplateAsItsLastEventSays)
{
    struct Case {
        std::string_view templ;
        Lines lines;
    };
    // An empty line shows as two blanks. A closing \n thus leaves one after the text, an opening
    // \n one before it, and \f stands on a line of its own without the leading blank.
    const Case cases[] = {
        {"text\\n", {" text", "  "}},
        {"\\ntext", {"  ", " text"}},
        {"text\\f", {" text", "\f"}},
        {"\\x", {"  "}},
        {"one\\ntwo", {" one", " two"}},
    };
    for (const Case& c : cases) {
        const std::size_t mark = terminal.text().size();
        zkto(c.templ, errmes);
        EXPECT_TRUE(errmes.ok());
        EXPECT_EQ(splitLines(terminalSince(mark)), c.lines) << c.templ;
    }
    const std::size_t mark = terminal.text().size();
    zkto1("%t", "   ", 0, errmes);  // an all-blank %t adds nothing: one empty line
    EXPECT_EQ(splitLines(terminalSince(mark)), Lines{"  "});
}

// A call carries two integers, three texts and two reals, so the first three templates ask for one
// too many. Text built before the fault is still written, ahead of the notice.
TEST_F(MessageTest, ReportsTemplateFaultsWithTheNotice)
{
    struct Case {
        std::string_view templ;
        std::string_view status;
        std::string_view partial;
    };
    // "ab%" and "ab\" are faults although "\x" follows as the next piece: a piece has to complete
    // its own codes.
    const Case cases[] = {
        {"%i %i %i", "E - Too many integer strings", " 0 0"},
        {"%s%t%s%t", "E -Too many character strings", ""},
        {"%r %r %r", "E - Too many real strings", " 0.0000000 0.0000000"},
        {"ab%q", "E - Error in percent character", " ab"},
        {"ab\\q", "E Error in escape character", " ab"},
        {"ab%", "E Missing percent character", " ab"},
        {"ab\\", "E Missing escape character", " ab"},
        {"", "E - Error in format message", ""},
    };
    for (const Case& c : cases) {
        const std::size_t mark = terminal.text().size();
        // Fresh for each template, so that one fault cannot reach the next call; zkto, for one,
        // ends the process when entered with a failed status.
        Status status;
        zktog("t", 0, c.templ, "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f, status);
        EXPECT_EQ(status.trimmedStr(), c.status);
        const std::string out = terminalSince(mark);
        if (!c.partial.empty()) {
            EXPECT_EQ(out.substr(0, out.find('\n')), c.partial) << c.templ;
        }
        EXPECT_NE(out.find("  A fatal error has occurred while running this program."), std::string::npos) << c.templ;
        EXPECT_NE(out.find("   (ERROR RETURN FROM ROUTINE: ZKTOG)"), std::string::npos) << c.templ;
    }
}

// "f" writes to the unit, "b" to unit and terminal, "u" to the unit or, for unit 0, to the
// terminal. Terminal lines gain a leading blank, the unit's do not. The unit has 80 columns until
// "w40" narrows it, so 90 letters split as 80 + 10 and later 50 as 40 + 10.
TEST_F(MessageTest, WritesToAUnitAtItsWidthAndToBoth)
{
    const std::string name = dir.file("out.txt");
    int32_t unit = openTextFile(name);
    zktog("f", unit, "%t", "\\x", "\\x", std::string(90, 'a'), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    zktog("b", unit, "Hello %i", "\\x", "\\x", " ", " ", " ", 3, 0, 0.0f, 0.0f, errmes);
    zktog("u", unit, "Unit line", "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    zktog("u", 0, "Terminal line", "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    zkunit("w40", unit, errmes);
    zktog("f", unit, "%t", "\\x", "\\x", std::string(50, 'b'), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(terminalLines(), (Lines{" Hello 3", " Terminal line"}));
    EXPECT_EQ(fileLines(unit, name), (Lines{std::string(80, 'a'), std::string(10, 'a'), "Hello 3", "Unit line",
                                            std::string(40, 'b'), std::string(10, 'b')}));
}

// With "b" the terminal could take the text, so the unit must be checked first or the text would
// appear there before the refusal. Unit 0, which "u" takes as the terminal, is refused here.
TEST_F(MessageTest, RefusesAUnitItCannotWriteToBeforeWritingAnything)
{
    zktog("b", 0, "text", "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E - LUNIT does not exist");
    int32_t unit = openTextFile(dir.file("zero.txt"));
    Status s;
    zkunit("w0", unit, s);
    Status zeroWidth;
    zktog("b", unit, "text", "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f, zeroWidth);
    EXPECT_EQ(zeroWidth.trimmedStr(), "E Output width not positive integer");
    const std::string out = terminal.text();
    EXPECT_EQ(out.find(" text"), std::string::npos);
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: ZKTOG)"), std::string::npos);
}

TEST_F(MessageTest, FollowsTheLogState)
{
    const std::string name = dir.file("run.log");
    const int32_t log = openTextFile(name);
    // 'b' sends the lines of zkto to terminal and log, 'l' to the log alone; "t" in zktowe follows
    // the same switch. Log lines keep the leading blank, unlike those zktog sends to a unit with
    // "f".
    zkslog(true, log, 'b', errmes);
    zkto("To both", errmes);
    zkslog(true, log, 'l', errmes);
    zkto("Log only", errmes);
    zktowe("t", 0, "x", "Tolerant line");
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(terminalLines(), Lines{" To both"});
    EXPECT_EQ(fileLines(log, name), (Lines{" To both", " Log only", " Tolerant line"}));
}

TEST_F(MessageTest, LineWriterChecksDestinationModeConnectionAndWidth)
{
    const int32_t connected = openTextFile(dir.file("w.txt"));
    int32_t narrow = openTextFile(dir.file("n.txt"));
    Status s;
    zkunit("w1", narrow, s);
    // "new" hands out a unit number without opening a file on it, which makes the unconnected
    // case.
    int32_t unconnected = 0;
    zkunit("new", unconnected, s);
    ASSERT_TRUE(s.ok());
    struct Case {
        std::string_view dest;
        int32_t unit;
        std::string_view mode;
        std::string text;
        std::string_view status;
    };
    // Mode "x" puts a blank in front and "a" writes the text as it is, so with 80 columns "a"
    // refuses 81 characters and "x" already 80. A unit of width 1 is refused even for one letter.
    const Case cases[] = {
        {"q", 0, "x", "text", "E-Unexpected ACT"},
        {"t", 0, "z", "text", "E-Unexpected SPACE"},
        {"f", unconnected, "a", "text", "E-No file connected to unit"},
        {"f", connected, "a", std::string(81, 'a'), "E - Character string too long"},
        {"f", connected, "x", std::string(80, 'a'), "E - Character string too long"},
        {"f", narrow, "a", "t", "E - Output line length too short"},
    };
    for (const Case& c : cases) {
        const std::size_t mark = terminal.text().size();
        Status status;
        zktow(c.dest, c.unit, c.mode, c.text, status);
        EXPECT_EQ(status.trimmedStr(), c.status) << c.dest << c.mode;
        EXPECT_NE(terminalSince(mark).find("A fatal error has occurred"), std::string::npos) << c.status;
    }
    Status ok;
    zktow("f", connected, "a", std::string(80, 'a') + "   ", ok);  // trailing blanks do not count
    zktow("f", connected, "x", std::string(79, 'a'), ok);
    EXPECT_TRUE(ok.ok()) << ok.str();
}

// Two faults at once: the log, one column wide, is too narrow, and the named unit has no file. The
// status must name the connection, so the named unit has to be looked at before the width of the
// log.
TEST_F(MessageTest, LineWriterChecksTheConnectionBeforeAnyWidth)
{
    int32_t narrowLog = openTextFile(dir.file("narrow.log"));
    Status s;
    zkunit("w1", narrowLog, s);
    zkslog(true, narrowLog, 'l', s);
    int32_t unconnected = 0;
    zkunit("new", unconnected, s);
    ASSERT_TRUE(s.ok()) << s.str();
    zktow("b", unconnected, "a", "text", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-No file connected to unit");
}

TEST_F(MessageTest, ReportsAFailedTerminalWrite)
{
    // On Linux, writes to /dev/full fail for lack of space. Through a buffered stream this shows
    // when the buffer is flushed, so the status depends on the line being flushed before zkto
    // returns.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full on this machine";
    unitio::setTerminalOutput(full);
    zkto("lost", errmes);
    // Detached before fclose, so that unitio does not keep a closed stream.
    unitio::setTerminalOutput(nullptr);
    std::fclose(full);
    EXPECT_EQ(errmes.trimmedStr(), "E-WRITE ERROR in ZKTOW");
}

// zktowe takes no status: a bad mode or a unit without a file drops the line and the run goes on.
TEST_F(MessageTest, TolerantWriterIgnoresEveryFault)
{
    zktowe("t", 0, "q", "no such mode");
    zktowe("f", 77, "a", "no file on the unit");
    zktowe("t", 0, "a", "as it is");
    EXPECT_EQ(terminalLines(), Lines{"as it is"});
}

TEST_F(MessageTest, EntryWithAFatalStatusStopsTheRun)
{
    Status fatal = "E-Earlier fault";
    // The statement runs in a child process, so its exit does not end the test program; the empty
    // pattern accepts whatever it wrote to standard error.
    EXPECT_EXIT(zkto("never written", fatal), ::testing::ExitedWithCode(1), "");
}

}  // namespace

}  // namespace messages_test
