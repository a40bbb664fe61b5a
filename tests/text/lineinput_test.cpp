// Line input from files, the terminal and the Stored-input file, and integer input.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "command/console_fixture.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "support/support.h"
#include "text/lineinput.h"

namespace lineinput_test {

using testing_support::readText;
using testing_support::writeText;

namespace {

// Feeds text to zkinc2 and zkini2 through files, typed input and Stored-input files, then checks
// the delivered values, the Status and the console output. LineInput opens a text on its own unit
// and turns a delivery into a string; IntegerInput builds on it to read whole numbers. Unit 0
// stands for the terminal or for the Stored-input file set by zkssti, so typed text and channels
// have to be set up before the read. Refused input has two outcomes: in recovery mode a file read
// reports not done with a clear Status, and after zksrec(false) the Status fails.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

class LineInput : public CleanRun {
protected:
    // A text file opened on a unit of its own.
    int32_t openText(const std::string& name, const std::string& text)
    {
        writeText(name, text);
        // Unit 0 is what these tests pass for terminal input, so a file goes on a number taken
        // from newUnit().
        const int32_t unit = newUnit();
        int32_t ok = 0;
        Status s;
        opflpn(unit, name, "old", "formatted", ok, s);
        // EXPECT rather than ASSERT: a fatal googletest assertion returns without a value and so
        // cannot stand in a function that returns the unit.
        EXPECT_EQ(ok, 1);
        return unit;
    }
    // The next delivered line, or "<none>" when none came.
    std::string next(int32_t unit, Status& s)
    {
        FText<60> line;
        bool doneok = false;
        zkinc2(unit, line, doneok, s);
        return doneok ? line.trimmedStr() + "|" : "<none>";
    }
};

TEST_F(LineInput, FileLinesWithoutTheirComments)
{
    // The line that starts with "!" is skipped and delivers nothing. In "a!!b!c" the doubled mark
    // stands for one "!" and the next single mark starts a comment, which leaves "a!b". The empty
    // line and the line with blanks before its comment are still delivered, as blank lines.
    const int32_t unit = openText("data.txt",
                                  "! a comment from the first column\nfirst line ! a comment\na!!b!c\n\n   ! note\nlast\n");
    Status s;
    for (const char* expected : {"first line|", "a!b|", "|", "|", "last|"}) EXPECT_EQ(next(unit, s), expected);
    EXPECT_EQ(next(unit, s), "<none>");  // the end of the file in recovery mode
    EXPECT_FALSE(s.failed());
    EXPECT_TRUE(contains(output(), "Error reading from file."));

    // With recovery off, the same read at the end of the file sets a failing Status instead of
    // just delivering nothing.
    zksrec(false);
    EXPECT_EQ(next(unit, s), "<none>");
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected input in non-recovery mode");
}

TEST_F(LineInput, TypedAnswerEchoedAndStoredWithTabsAsBlanks)
{
    const int32_t store = newUnit();
    int32_t ok = 0;
    Status s;
    opflpn(store, "answers.sti", "new", "formatted", ok, s);
    // Storing has to be switched on before the read, because the answer goes to the unit while it
    // is being read.
    zkssif(true, store);
    type("a\tb ! why\n");
    // The caller gets the answer without its comment, while the echo and the stored line keep the
    // comment. The tab has become a blank in all three.
    EXPECT_EQ(next(0, s), "a b|");
    EXPECT_TRUE(contains(output(), "a b ! why\n")) << output();  // the echo, comment included
    // Closed before the file is read by its name, so that no stored line is still held by the
    // unit.
    unitio::close(store, true);
    EXPECT_EQ(readText("answers.sti"), "a b ! why\n");
}

TEST_F(LineInput, ControlCharactersInTypedLines)
{
    Status s;
    // The first line ends in Ctrl-Z (character 26). The text before it is delivered, and the two
    // blank lines after it are still accepted.
    type("abc\x1a\n\n  \nmore\n");
    EXPECT_EQ(next(0, s), "abc|");
    EXPECT_EQ(next(0, s), "|");
    EXPECT_EQ(next(0, s), "|");
    EXPECT_EQ(next(0, s), "<none>");
    EXPECT_EQ(s.trimmedStr(), "E-Control character in Stored-input file/terminal input");
    EXPECT_TRUE(contains(output(), "at character position 4 in line 1.")) << output();

    zkstilChannels.reset();  // a new run: no Ctrl-Z remembered
    Status t;
    // Any text after character 1 is not waited for: the line is refused at once and "ab" is not
    // delivered. The escape ends before "z", which is no hexadecimal digit.
    type("ab\x01z\n");
    EXPECT_EQ(next(0, t), "<none>");
    EXPECT_EQ(t.trimmedStr(), "E-Control character in Stored-input file/terminal input");
    EXPECT_TRUE(contains(output(), "[The offending character has ICHAR value 1.]")) << output();
}

TEST_F(LineInput, TypedAnswerOfAtMost500Characters)
{
    Status s;
    // The limit counts characters outside the comment. The first line has exactly 500 and passes;
    // the second has 501 before its "!" and is refused with that count.
    type(std::string(500, 'x') + "\n" + std::string(501, 'y') + "! a comment may follow\n");
    // Wider than the limit of 500, so that the refusal cannot come from the size of the receiving
    // text.
    FText<600> line;
    bool doneok = false;
    zkinc2(0, line, doneok, s);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(trimmedLength(line), 500);
    zkinc2(0, line, doneok, s);
    EXPECT_EQ(s.trimmedStr(), "E-Terminal input too long");
    EXPECT_TRUE(contains(output(), "501 non-comment characters.")) << output();
}

TEST_F(LineInput, EndOfTypedInputStopsTheRun)
{
    Status s;
    // Nothing was typed, so the first read already meets the end of the input.
    EXPECT_EQ(next(0, s), "<none>");
    EXPECT_EQ(s.trimmedStr(), "E--END OF FILE DURING READ");

    const int32_t sti = openText("run.sti", "one\n");
    // From here reads of unit 0 take their lines from the Stored-input file. With 'u' the end of
    // that file stops the run just as the end of typed input does; with 'a', in a later test,
    // reading goes on at the terminal.
    zkssti('u', sti, s);
    Status t;
    EXPECT_EQ(next(0, t), "one|");
    EXPECT_EQ(next(0, t), "<none>");
    EXPECT_EQ(t.trimmedStr(), "E--END OF FILE DURING READ");
    EXPECT_TRUE(contains(output(), "END OF FILE reached during a read from")) << output();
}

TEST_F(LineInput, ReadThatFailsEveryTimeStopsTheRun)
{
    Status s;
    zkssti('u', 290, s);  // a Stored-input unit with no file: every read fails
    // The request to input again is shown, yet the call returns with a failing Status, so the
    // number of repeated attempts is limited.
    EXPECT_EQ(next(0, s), "<none>");
    EXPECT_EQ(s.trimmedStr(), "E-Read error");
    EXPECT_TRUE(contains(output(), "Please input it again.")) << output();
}

TEST_F(LineInput, IncompleteStoredInputHandsOverToTheTerminal)
{
    writeText("run.sti", "one\n");
    const int32_t sti = newUnit();
    int32_t width = 0, ok = 0;
    Status s;
    // Opened with "wro" instead of through openText, because the same unit is first read and later
    // receives the typed answers.
    opsfpn(sti, "run.sti", "wro", "formatted", 0, width, ok, s);
    // A failed opening ends the test here, since the steps below read and write through this unit.
    ASSERT_EQ(ok, 1);
    zkssti('a', sti, s);
    type("two\nthree\n");
    // "one" comes from the file; its end then moves reading to the terminal without an error, and
    // "two" and "three" are the typed lines.
    EXPECT_EQ(next(0, s), "one|");
    EXPECT_EQ(next(0, s), "two|");
    EXPECT_EQ(next(0, s), "three|");
    EXPECT_FALSE(s.failed()) << s.str();
    EXPECT_TRUE(contains(output(), "(Finished reading incomplete Stored-input file 'run.sti'.)")) << output();
    EXPECT_TRUE(contains(output(), "Your answers will be added to this Stored-input file."));
    unitio::close(sti, true);
    // The typed answers follow the line that was already there, so a later run could take all
    // three from the file.
    EXPECT_EQ(readText("run.sti"), "one\ntwo\nthree\n");
}

// Adds a way to run zkini2 on one text and get the outcome as a single string, so that accepted
// and refused texts fit in the same table of cases.
class IntegerInput : public LineInput {
protected:
    // Reads `count` integers from a file holding `text`; the values, or "refused".
    std::string readFromFile(const std::string& text, int32_t count, Status& s)
    {
        const int32_t unit = openText("ints.txt", text);
        std::vector<int32_t> values(8, 0);
        bool done = false;
        // The 8 is the size of the array; 1, count and 1 are the first place, the number of values
        // and the step between places. At most 8 values can therefore be asked for.
        zkini2(unit, "zk", 8, vecView(values.data(), 8), 1, count, 1, done, s);
        // Closed before returning, because the next case writes the same file name again.
        unitio::close(unit, true);
        if (!done) return "refused";
        std::string got;
        for (int32_t i = 0; i < count; ++i) got += std::to_string(values[static_cast<std::size_t>(i)]) + " ";
        return got;
    }
};

TEST_F(IntegerInput, FreeStyleWordsAndTheirRefusals)
{
    // `marked` is the column, counted from 1, where the mark must stand under the line; 0 means
    // that no mark is checked.
    struct Case { std::string line; int32_t count; std::string result; int marked; std::string message; };
    // "3*7 4" means 7 three times and then 4, so four integers are met; asked for two, "3*7"
    // already offers three. A comma may follow the last number but not precede the first, and a
    // tab counts as one column, which puts the second comma of "1,,2" with a tab at 4. The two
    // repeats of 2000000000 add up to 4000000000, beyond a 32-bit integer, and the count must
    // still come out right. "99999999999" does not fit an int32_t and is refused.
    const std::vector<Case> cases{
        {"3*7 4", 4, "7 7 7 4 ", 0, ""},
        {"3*7", 2, "refused", 3, "Expecting 2 integers but found (at least) 3."},
        {"1 2\n3", 3, "1 2 3 ", 0, ""},
        {"1,2,3,", 3, "1 2 3 ", 0, ""},
        {"-12, 5", 2, "-12 5 ", 0, ""},
        {",1", 1, "refused", 1, "Expecting an integer."},
        {"1,,2", 2, "refused", 3, "Expecting an integer."},
        {"1\t,,2", 2, "refused", 4, "Expecting an integer."},
        {"*3", 1, "refused", 1, "Expecting a (positive) integer."},
        {"3*", 1, "refused", 2, "Expecting an integer."},
        {"x*3", 1, "refused", 1, "Expecting a (positive) integer."},
        {"-", 1, "refused", 1, "Expecting an integer."},
        {"+5", 1, "refused", 1, "Expecting an integer."},
        {"99999999999", 1, "refused", 1, "Expecting an integer."},
        {"2000000000*1 2000000000*1", 1, "refused", 25, "Expecting 1 integers but found (at least) 4000000000."},
        {std::string(501, '1'), 1, "refused", 0, "Line is too long. Line length should not exceed 500."},
    };
    for (const Case& c : cases) {
        // The console text keeps growing from case to case, so only what follows this length
        // belongs to the present one.
        const std::size_t before = output().size();
        Status s;
        EXPECT_EQ(readFromFile(c.line + "\n", c.count, s), c.result) << c.line;
        EXPECT_FALSE(s.failed()) << c.line;
        const std::string said = output().substr(before);
        EXPECT_TRUE(contains(said, c.message)) << c.line << said;
        if (c.marked > 0) {
            EXPECT_TRUE(showsMarkUnder(said, c.line, c.marked)) << c.line << said;
        }
    }
    // The refusal of "x" that leaves the Status clear in recovery mode must now fail it.
    zksrec(false);
    Status s;
    readFromFile("x\n", 1, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected input in non-recovery mode");
}

TEST_F(IntegerInput, TerminalAsksForAllTheIntegersAgain)
{
    // The "x" spoils the first line. Its 1 and 2 are dropped and its 4 and 5 are not used either;
    // the five values come from the second line alone.
    type("1 2 x 4 5\n6 7 8 9 10\n");
    std::vector<int32_t> values(5, 0);
    bool done = false;
    Status s;
    zkini2(0, "zk", 5, vecView(values.data(), 5), 1, 5, 1, done, s);
    EXPECT_TRUE(done);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(values, (std::vector<int32_t>{6, 7, 8, 9, 10}));
    EXPECT_TRUE(contains(output(), "Please input the 5 integers again.")) << output();
}

TEST_F(IntegerInput, PlacesAndCountsAreChecked)
{
    std::vector<int32_t> values(4, 0);
    bool done = false;
    Status s;
    // Nothing has been typed yet, so a count of 0 has to succeed without asking for input.
    zkini2(0, "zk", 4, vecView(values.data(), 4), 1, 0, 1, done, s);  // nothing to read
    EXPECT_TRUE(done);
    EXPECT_FALSE(s.failed());

    type("5 6\n");
    // First place 2, two values, step 2: 5 goes to place 2 and 6 to place 4, while places 1 and 3
    // keep their 0.
    zkini2(0, "zk", 4, vecView(values.data(), 4), 2, 2, 2, done, s);
    EXPECT_EQ(values, (std::vector<int32_t>{0, 5, 0, 6}));

    struct Case { int32_t first; int32_t count; int32_t stride; };
    // The array has places 1 to 4. In order: a start below 1, a negative count, 2 then 5 past the
    // end, 4 then 5 past the end, and 2, 1, 0 below the start.
    for (const Case& c : {Case{0, 1, 1}, Case{1, -1, 1}, Case{2, 2, 3}, Case{4, 2, 1}, Case{2, 3, -1}}) {
        Status bad;
        zkini2(0, "zk", 4, vecView(values.data(), 4), c.first, c.count, c.stride, done, bad);
        EXPECT_TRUE(bad.failed()) << c.first << " " << c.count << " " << c.stride;
    }
    Status style;
    // The "ft" style is accepted for files only; at the terminal it is refused.
    zkini2(0, "ft", 4, vecView(values.data(), 4), 1, 1, 1, done, style);
    EXPECT_EQ(style.trimmedStr(), "E-Bad terminal STYLE");
}

TEST_F(IntegerInput, PlainListStyleFromAFile)
{
    // "3*4" offers three fours where only two places are left. This style takes 1, 2, 4, 4 and
    // leaves the surplus, which the "zk" style would refuse.
    const int32_t unit = openText("list.txt", "1, 2\n3*4\n");
    std::vector<int32_t> values(4, 0);
    bool done = false;
    Status s;
    zkini2(unit, "ft", 4, vecView(values.data(), 4), 1, 4, 1, done, s);
    EXPECT_TRUE(done);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 4, 4}));
    done = false;
    // The third 4 is not kept for the next call. Reading starts after the consumed line and meets
    // the end of the file, which leaves the Status clear in recovery mode.
    zkini2(unit, "ft", 4, vecView(values.data(), 4), 1, 1, 1, done, s);
    EXPECT_FALSE(done);
    EXPECT_FALSE(s.failed());
    EXPECT_TRUE(contains(output(), "End of file reached unexpectedly while reading data from a text file."));
}

// A refused word of a file line is shown under its whole line while the line is short
// enough for the terminal (mark at most 78, line at most 79); otherwise the word alone.
TEST_F(IntegerInput, LongFileLineShowsTheRefusedWordAlone)
{
    // `shown` is the text the mark stands under and `marked` the column within that text; `whole`
    // says whether the full line is printed.
    struct Case { std::string line; bool whole; std::string shown; int marked; };
    // 75 blanks and "1 xy" make 79 characters with the word at column 78, just inside both limits.
    // With 76 blanks, "x" stands at column 79 and the mark no longer fits. With "xyz" the mark
    // would fit at 78, but the line has 80 characters.
    for (const Case& c : {Case{std::string(75, ' ') + "1 xy", true, std::string(75, ' ') + "1 xy", 78},
                          Case{std::string(76, ' ') + "1 x", false, " x", 2},
                          Case{std::string(75, ' ') + "1 xyz", false, " xyz", 4},
                          Case{std::string(85, ' ') + "1 2 abc", false, " abc", 4}}) {
        const int32_t unit = openText("long.txt", c.line + "\n");
        Status s;
        const std::size_t before = output().size();
        std::vector<int32_t> values(3, 0);
        // Starts as true, so the check below proves that the refusal itself set it to false.
        bool done = true;
        zkini2(unit, "zk", 3, vecView(values.data(), 3), 1, 3, 1, done, s);
        unitio::close(unit, true);
        EXPECT_FALSE(done);
        EXPECT_FALSE(s.failed());
        const std::string said = output().substr(before);
        EXPECT_TRUE(showsMarkUnder(said, c.shown, c.marked)) << c.line.size() << said;
        EXPECT_EQ(contains(said, c.line + "\n"), c.whole) << said;
        EXPECT_TRUE(contains(said, "Expecting an integer."));
    }
}

// A Stored-input file that is a pipe, which could never be read through to its end and
// rewound, is refused at its opening, never waited on: no writer is needed to get past it.
TEST_F(LineInput, StoredInputThatIsAPipeIsRefusedAtItsOpening)
{
    // Has to succeed, because an opening that fails for lack of the file would prove nothing about
    // pipes.
    ASSERT_EQ(mkfifo("run.sti", 0600), 0);
    const int32_t sti = newUnit();
    unitio::OpenOptions reading;
    // Under POSIX a plain read-only opening of a pipe waits for a writer. There is none here, so
    // an opening that waited would hang the test.
    reading.readOnly = true;
    EXPECT_NE(unitio::open(sti, "run.sti", reading), unitio::kOk);
}

TEST(IntegerText, SignedIntegers)
{
    struct Case { std::string text; bool ok; int32_t value; };
    // Only a leading minus is taken as a sign, and digits must follow it. Trailing blanks do no
    // harm, but an empty text is no number.
    for (const Case& c : {Case{"42", true, 42}, Case{"-7  ", true, -7}, Case{"-", false, 0}, Case{"+5", false, 0},
                          Case{"1-2", false, 0}, Case{"", false, 0}, Case{"--3", false, 0}}) {
        // Starts as the opposite of the expected answer, so a call that left it alone would be
        // noticed.
        bool ok = !c.ok;
        int32_t value = 0;
        Status s;
        zkctai(c.text, ok, value, s);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace lineinput_test
