// Arrays printed as message lines: reals five to a line, integers, texts one to a line,
// the checks of the slice, and the labelled form with column labels and the row element.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/msgarrays.h"
#include "message_fixture.h"

namespace msgarrays_test {

namespace {

using Lines = std::vector<std::string>;

// `text` written into `line` from 1-based column `col`.
void placeAt(std::string& line, int col, const std::string& text) { line.replace(col - 1, text.size(), text); }

// For a string of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole string is
// erased.
std::string trimmed(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

// Adds twelve reals and twelve integers, each equal to its 1-based index, so a printed number
// tells which element it came from, and the element names for the labelled form.
class ArrayMessages : public MessageTest {
protected:
    ArrayMessages()
    {
        reals.allocate({12});
        for (int k = 1; k <= 12; ++k) reals(k) = static_cast<float>(k);
        integers.allocate({12});
        for (int k = 1; k <= 12; ++k) integers(k) = k;
        // Set 1 has the known elements agr, mnf, svc; set 2's elements are not known.
        addresses.allocate({2});
        // An address is the place in names of a set's first element. There are three names of up
        // to twelve characters, so 4 points past them and set 2 has none.
        addresses(1) = 1;
        addresses(2) = 4;
        names.resize(12, 3);
        names(1) = "agr";
        names(2) = "mnf";
        names(3) = "svc";
    }
    // The labelled form of zkoare: row tag "2", column tag "1".
    void labelled(TextView dest, int32_t unit, int32_t n, bool header, int32_t rowset, int32_t rowelement,
                  int32_t colset)
    {
        zkoare(dest, unit, 12, reals, 1, n, 1, true, true, header, "2", "1", rowset, rowelement, colset, 0, "kn",
               addresses, 0, names, errmes);
    }

    Array<float, 1> reals;
    Array<int32_t, 1> integers;
    Array<int32_t, 1> addresses;
    TextArray names;
};

// Fields of 15 with a blank between them make 5 * 15 + 4 = 79 text columns, so five reals fill a
// line. Twelve values leave two for the third line.
TEST_F(ArrayMessages, RealsFiveToALine)
{
    zktoar("t", 0, 12, reals, 1, 12, 1, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const Lines lines = terminalLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "   1.0000000       2.0000000       3.0000000       4.0000000       5.0000000");
    EXPECT_EQ(lines[2], "   11.000000       12.000000");
}

// Start 2, count 3 and step 2 pick elements 2, 4 and 6. A count of 0 is valid and prints nothing,
// not even an empty line.
TEST_F(ArrayMessages, RealsAtAStepAndNoneForAnEmptySlice)
{
    zktoar("t", 0, 12, reals, 2, 3, 2, errmes);
    zktoar("t", 0, 12, reals, 1, 0, 1, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(terminalLines(), Lines{"   2.0000000       4.0000000       6.0000000"});
}

TEST_F(ArrayMessages, IntegersFiveToALineInElevenColumns)
{
    integers(12) = INT_MIN;  // wider than its field
    zktoai("t", 0, 12, integers, 1, 12, 1, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const Lines lines = terminalLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "           1          2          3          4          5");
    // The eleven columns are a blank and ten for the number; INT_MIN needs 11 characters with its
    // sign, so ten asterisks take its place.
    EXPECT_EQ(lines[2], "          11 **********");
}

TEST_F(ArrayMessages, TextsOneToALine)
{
    TextArray texts(8, 3);
    texts(1) = "alpha";
    texts(2) = "beta";
    texts(3) = "gamma";
    zktoac("t", 0, 3, texts, 2, 2, errmes);
    zktoac("t", 0, 3, texts, 1, 0, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(terminalLines(), (Lines{" beta", " gamma"}));
}

TEST_F(ArrayMessages, SliceOutsideTheArrayIsRefusedBeforeAnythingIsPrinted)
{
    struct Case {
        int32_t dim, first, n, step;
        std::string_view status;
    };
    // The last element is first + (n - 1) * step: 10 + 3 = 13 and 1 + 6 * 2 = 13 both pass 12 and
    // give 130. With a declared size of 40 the storage of 12 still sets the limit. A negative
    // count gives 110, a start of 0 gives 120 and a step of -1 gives 140.
    const Case cases[] = {
        {12, 1, -1, 1, "E--TYPE: 1  POSITION: 110"},
        {12, 0, 3, 1, "E--TYPE: 1  POSITION: 120"},
        {12, 10, 4, 1, "E--TYPE: 1  POSITION: 130"},
        {12, 1, 7, 2, "E--TYPE: 1  POSITION: 130"},
        {40, 10, 4, 1, "E--TYPE: 1  POSITION: 130"},  // a declared size beyond the storage
        {12, 3, 4, -1, "E--TYPE: 1  POSITION: 140"},
    };
    for (const Case& c : cases) {
        const std::size_t mark = terminal.text().size();
        Status real;
        Status integer;
        Status text;
        zktoar("t", 0, c.dim, reals, c.first, c.n, c.step, real);
        zktoai("t", 0, c.dim, integers, c.first, c.n, c.step, integer);
        EXPECT_EQ(real.trimmedStr(), c.status);
        EXPECT_EQ(integer.trimmedStr(), c.status);
        const std::string out = terminalSince(mark);
        EXPECT_EQ(out.find("1.0000000"), std::string::npos);
        // The notice for zktoar names ZKOARE, the routine that refuses the slice on its behalf;
        // zktoai reports under its own name.
        EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: ZKOARE)"), std::string::npos);
        EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: ZKTOAI)"), std::string::npos);
    }
    TextArray texts(4, 3);
    zktoac("t", 0, 3, texts, 2, 3, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 1  POSITION: 130");
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: ZKTOAC)"), std::string::npos);
}

TEST_F(ArrayMessages, LabelledFormWithoutHeaderKeepsOnlyTheRowElement)
{
    labelled("t", 0, 3, false, 2, 7, 1);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    std::string values(80, ' ');
    placeAt(values, 3, "1.0000000");
    placeAt(values, 19, "2.0000000");
    placeAt(values, 35, "3.0000000");
    // Three fields of 15 with two blanks between them end at column 47, so the row label starts at
    // 48. These columns leave out the leading blank of the line.
    placeAt(values, 48, " !%2=7");  // row set 2 has no names: the element number
    EXPECT_EQ(terminalLines(), Lines{" " + trimmed(values)});
}

TEST_F(ArrayMessages, LabelledFormWithHeaderCentresTheColumnNames)
{
    const std::string name = dir.file("labels.txt");
    const int32_t unit = openTextFile(name);
    labelled("f", unit, 3, true, 1, 1, 1);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    std::string labels(80, ' ');
    placeAt(labels, 1, "!%1=");
    placeAt(labels, 10, "agr");
    placeAt(labels, 25, "mnf");
    placeAt(labels, 41, "svc");
    std::string values(80, ' ');
    placeAt(values, 3, "1.0000000");
    placeAt(values, 19, "2.0000000");
    placeAt(values, 35, "3.0000000");
    placeAt(values, 48, " !%2=agr");
    EXPECT_TRUE(terminal.text().empty());
    // These lines keep their leading blank in the file, though "f" gives the lines of zktog none.
    // The header puts an empty line and the labels above the values.
    EXPECT_EQ(fileLines(unit, name), (Lines{" ", " " + trimmed(labels), " " + trimmed(values)}));
}

TEST_F(ArrayMessages, LabelledFormNumbersUnknownColumnsAcrossLines)
{
    // Address 0 also marks a set without names, so its columns are numbered. The five lines are an
    // empty one, then labels and values twice; the second labels begin with 5, so here four
    // columns go on a line, not five.
    addresses(2) = 0;
    zkoare("t", 0, 12, reals, 1, 6, 1, true, true, false, "2", " ", 0, 0, 2, 0, "kn", addresses, 0, names, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const Lines lines = terminalLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "  ");
    std::string second(80, ' ');
    placeAt(second, 1, "!");
    placeAt(second, 11, "5");
    placeAt(second, 26, "6");
    EXPECT_EQ(lines[3], " " + trimmed(second));
}

TEST_F(ArrayMessages, LabelledFormRefusesABadSetNumber)
{
    // There are two addresses, so 3 lies just past the last set and -1 below the range; 0 is let
    // through, as the row set of the test above shows.
    for (int32_t set : {-1, 3}) {
        Status status;
        zkoare("t", 0, 12, reals, 1, 3, 1, true, true, false, "2", "1", 0, 0, set, 0, "kn", addresses, 0, names, status);
        EXPECT_EQ(status.trimmedStr(), "E-Bad SETNO") << set;
    }
    labelled("t", 0, 3, false, 1, 7, 0);  // element 7 of set 1 lies beyond the element names
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 1  POSITION: 160");
}

}  // namespace

}  // namespace msgarrays_test
