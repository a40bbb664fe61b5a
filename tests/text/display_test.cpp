// The Display file: matrices in column blocks with totals, identical rows, the zero mark,
// page breaks with headings and footers, heading lines with substitutions, and arrays of
// more than two dimensions cut into submatrices.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/units.h"
#include "support/support.h"
#include "text/display.h"
#include "text/pagecheck.h"
#include "text/textdata_fixture.h"

namespace display_test {

using testing_support::readText;

// Prints through a real file and reads it back, so tests compare the exact text. `headings` is a
// member because wr2dmt and wr7dmt take it from the test: fill it before printing. Each test has
// its own fixture object and so starts with fresh headings.
class Display : public TextDataRun {
protected:
    // Prints the rows x cols real matrix `values` (column-major) on a new file and returns it.
    std::string print(std::vector<float> values, int32_t rows, int32_t cols, DisplayPage& page, DisplayTotals totals,
                      DisplayFormat format = {}, const DisplayLabels& labels = {}, int32_t width = 80)
    {
        // The width is set on the caller's own page. A page used for several prints gets it anew
        // each time, and the caller can read `used` and `number` from it afterwards.
        page.width = width;
        const int32_t unit = open("d.txt", "new");
        // The Display file's unit takes lines as long as the page width.
        int32_t wide = unit;
        Status w;
        zkunit("w200", wide, w);
        // With type "r" only the real values are printed; the integer argument still needs an
        // array, so it gets one element and the sizes {1, 1}.
        std::vector<int32_t> none(1);
        FText<70> message;
        DisplayPause pause;
        Status s;
        wr2dmt("r", vecView(values.data(), static_cast<int64_t>(values.size())), vecView(none.data(), 1), {rows, cols},
               {1, 1}, rows, cols, 1, 1, page, totals, format, headings, unit, message, pause, labels, s);
        EXPECT_FALSE(s.failed()) << s.trimmedStr();
        // Closing comes before reading, so that all lines have reached the file.
        unitio::close(unit, true);
        return readText("d.txt");
    }
    DisplayHeadings headings;
};

namespace {

// Gives 0, step, 2 * step and so on. Stored by columns in a matrix of 3 rows, the value at row r,
// column c is ((c - 1) * 3 + r - 1) * step, and the first is always zero.
std::vector<float> counting(int32_t n, float step = 1.5f)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<float>(k) * step;
    return v;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The search moves on by one character after each hit, so overlapping hits are counted too. Parts
// that begin with a newline tie the hit to the start of a line.
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// Row labels take 17 characters and each real column 13, so width 80 gives (80 - 17) / 13 = 4
// columns a block and width 132 gives 8. Column totals close each block. Row totals join the last
// block if there is room, and otherwise get a block of their own, followed by the matrix total.
TEST_F(Display, ColumnBlocksWithTotalsAtWidth80)
{
    DisplayPage page;
    std::vector<float> v = counting(24);
    v[0] = 0.0f;
    // Two full blocks of four leave no room for row totals. Row 1 adds up to 126 over both blocks,
    // and the matrix total of 414 is 1.5 times the sum of 0 to 23.
    EXPECT_EQ(print(v, 3, 8, page, {}),
              " \n"
              "  COLUMN                1            2            3            4\n"
              "  ROW\n"
              "         1           0.00000*     4.500000     9.000000    13.500000\n"
              "         2           1.500000     6.000000    10.500000    15.000000\n"
              "         3           3.000000     7.500000    12.000000    16.500000\n"
              " \n"
              "   COLUMN\n"
              "   TOTALS            4.500000    18.000000    31.500000    45.000000\n"
              " \n"
              "  COLUMN                5            6            7            8\n"
              "  ROW\n"
              "         1          18.000000    22.500000    27.000000    31.500000\n"
              "         2          19.500000    24.000000    28.500000    33.000000\n"
              "         3          21.000000    25.500000    30.000000    34.500000\n"
              " \n"
              "   COLUMN\n"
              "   TOTALS           58.500000    72.000000    85.500000    99.000000\n"
              " \n"
              "                     ROW\n"
              "  ROW                TOTALS\n"
              "         1         126.000000\n"
              "         2         138.000000\n"
              "         3         150.000000\n"
              " \n"
              "   MATRIX\n"
              "   TOTAL           414.000000\n");
    // The two column blocks take 9 lines each, the row totals 6 and the matrix total 3, blank
    // lines included.
    EXPECT_EQ(page.used, 27);

    // Ten columns: the last block holds columns 9 and 10 with the row totals.
    const std::string ten = print(counting(30, 1.0f), 3, 10, page, {});
    // The row-totals column is headed ROW over TOTALS, (12 - 3) / 2 blanks into its field.
    EXPECT_NE(ten.find("  COLUMN                9           10         ROW\n"
                       "  ROW" + std::string(12 + 2 * 13 + 4, ' ') + "TOTALS\n"),
              std::string::npos)
        << ten;
    // Columns 9 and 10 hold 24 to 29, hence 75 and 84. The matrix total, 435, stands at the end of
    // the same line under the row totals.
    EXPECT_NE(ten.find("   TOTALS           75.000000    84.000000   435.000000\n"), std::string::npos) << ten;
    // With the total already in the corner there must be no separate MATRIX line.
    EXPECT_EQ(countOf(ten, "MATRIX"), 0);

    // Width 132 takes eight columns a block; one row has no column totals, one column no row totals.
    const std::string wide = print(counting(24), 3, 8, page, {}, {}, {}, 132);
    EXPECT_NE(wide.find("  COLUMN                1            2            3            4            5            6"
                        "            7            8\n"),
              std::string::npos)
        << wide;
    // The blanks after COLUMN keep the heading of the column totals, which ends right there, out
    // of the count.
    EXPECT_EQ(countOf(wide, "  COLUMN     "), 1);
    // For a single row the one TOTALS left is the heading of the row totals, as column totals
    // would only repeat the row.
    EXPECT_EQ(countOf(print(counting(8), 1, 8, page, {}), "TOTALS"), 1);
    const std::string column = print(counting(8), 8, 1, page, {});
    EXPECT_EQ(countOf(column, "ROW\n"), 1);
    EXPECT_EQ(countOf(column, "   TOTALS"), 1);
}

// A run of equal rows is printed once and the rest are told in a line after it. Rows 3 to 7 are
// equal, so row 3 is printed, four more are told, and row 8 follows. Row 9 equals row 8 and ends
// the matrix, so its message has no row after it.
TEST_F(Display, IdenticalRowsAreToldInOneLine)
{
    DisplayPage page;
    std::vector<float> v(9, 1.0f);  // 9 rows, 1 column: rows 3 to 7 equal
    v[0] = 5.0f;
    v[1] = 6.0f;
    v[7] = 2.0f;
    v[8] = 2.0f;
    DisplayTotals totals;
    // Kind 2 leaves the totals out, so only headings and rows are printed.
    totals.kind = 2;
    const std::string text = print(v, 9, 1, page, totals);
    // The newline and the blanks pick out the row label itself, not a 3 elsewhere in the text.
    EXPECT_EQ(countOf(text, "\n         3 "), 1);
    EXPECT_NE(text.find("\n                      NEXT 4 ROWS ARE IDENTICAL WITH ROW 3.\n         8 "), std::string::npos)
        << text;
    // A run that reaches the last row is told after it.
    EXPECT_NE(text.find("\n                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 8.\n"), std::string::npos) << text;
    DisplayFormat every;
    // With `identical` at 0 equal rows are printed in full, so no message may appear.
    every.identical = 0;
    EXPECT_EQ(countOf(print(v, 9, 1, page, totals, every), "NEXT"), 0);
}

TEST_F(Display, NumbersInTheirFields)
{
    DisplayPage page;
    DisplayTotals totals;
    totals.kind = 2;
    // Width 132 puts all six values in one block and so on one line. At width 80 they would be
    // split after the fourth.
    const std::string text = print({0.0f, 0.0000001f, 99999.0f, 99998.5f, -0.0f, -12345.0f}, 1, 6, page, totals, {},
                                   {}, 132);
    const std::vector<std::string> lines = linesOf(text);
    // Index 3 is the row itself, after the blank line, the COLUMN line and the ROW line. Negative
    // zero is equal to zero, so it gets the mark as well but keeps its sign.
    ASSERT_GE(lines.size(), 4u);
    // Zero is marked, a tiny value is not; 99999 takes the G form (F8.1 and 4 blanks), 99998.5
    // not; -12345 is beyond the G form's lower bound of -9999.9.
    EXPECT_EQ(lines[3], "         1           0.00000*     0.000000  99999.0     99998.500000    -0.00000* -12345.0")
        << text;
}

// Set names replace the numbers of rows and columns. A name too long for its field of 9 is cut to
// seven letters and "..", so "manufactures" becomes "manufac..".
TEST_F(Display, LabelsNameRowsAndColumns)
{
    TwoSets sets;
    const SetTableView tables = sets.tables();
    DisplayLabels labels;
    labels.on = true;
    labels.rowSet = 1;
    labels.columnSet = 2;
    // A pointer, not a copy: `tables` and the sets behind it must stay alive until printing is
    // done.
    labels.tables = &tables;
    DisplayPage page;
    DisplayTotals totals;
    totals.kind = 2;
    DisplayFormat narrow;
    narrow.valueWidth = 6;
    narrow.decimals = 2;  // columns of 8, fields of 9
    // Values are stored by columns, so 1 and 2 belong to "food" and the row for north reads 1 and
    // 3.
    const std::string text = print({1, 2, 3, 4}, 2, 2, page, totals, narrow, labels);
    EXPECT_NE(text.find("\n No. Name          food   manufac..\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   1 north           1.00     3.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   2 south           2.00     4.00\n"), std::string::npos) << text;
}

// Every page repeats the heading, with %1 replaced by its own number, and the column headings, so
// that it can be read alone.
TEST_F(Display, PagesBreakWithFormFeedHeadingsAndFooter)
{
    headings.page = TextArray(200, 2);
    headings.page(1) = "Page %1 of this Display file";
    headings.page(2) = "-----";
    headings.pageCount = 2;
    headings.footer = TextArray(200, 1);
    headings.footer(1) = "end of page %1";
    headings.footerCount = 1;
    DisplayPage page;
    page.length = 20;
    page.mode = 3;
    DisplayTotals totals;
    totals.kind = 2;
    // Thirty different values keep the rows from being drawn together as identical, which would
    // spoil the count of rows at the end.
    const std::string text = print(counting(30, 1.0f), 30, 1, page, totals);
    // Each page opens with the form feed and its heading, holds the column headings, its
    // rows and blank lines to the foot, where the footer stands.
    EXPECT_EQ(text.substr(0, 2), "\f\n");
    const int pages = countOf(text, "\f\n");
    EXPECT_EQ(page.number, pages);
    EXPECT_GE(pages, 2);
    std::size_t at = 0;
    for (int p = 1; p <= pages; ++p) {
        // Starting one character on passes over this page's own form feed and finds the next
        // page's. On the last page nothing is found and the rest of the text is taken.
        const std::size_t next = text.find("\f\n", at + 1);
        const std::string one = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const std::vector<std::string> lines = linesOf(one);
        // The form feed and the heading, 15 lines for rows and headings, 2 blanks, the footer.
        EXPECT_EQ(lines.size(), 19u) << one;
        EXPECT_EQ(lines[1], "Page " + std::to_string(p) + " of this Display file");
        // The footer has to be the last line on the last page as well, so a page with few rows is
        // filled up with blank lines first.
        EXPECT_EQ(lines.back(), "end of page " + std::to_string(p)) << one;
        EXPECT_EQ(countOf(one, "  COLUMN"), 1);
        at = next;
    }
    // Looks for each row number right-aligned in ten columns, so that no row is lost or printed
    // twice at a page break.
    for (int row = 1; row <= 30; ++row)
        EXPECT_EQ(countOf(text, "\n" + std::string(10 - std::to_string(row).size(), ' ') + std::to_string(row) + " "), 1)
            << row;
}

// With 45 of 49 lines used, 4 are left. Three more lines fit, so there is no break. Twelve would
// leave 8 for the next page, fewer than the 9 kept together, so the page breaks at once. Fourteen
// would leave 10, so printing goes on.
TEST_F(Display, KeepTogetherEdge)
{
    // Length 58, page heading 5 lines, footer 2: 49 lines for rows, 9 kept together.
    for (const auto& [toCome, breaks] : {std::pair{12, true}, std::pair{14, false}, std::pair{3, false}}) {
        headings.pageCount = 5;
        headings.page = TextArray(200, 5);
        headings.footerCount = 2;
        headings.footer = TextArray(200, 2);
        DisplayPage page;
        // Set by hand, so that the check can be tried at the edge without printing 45 lines first.
        page.used = 45;
        const int32_t unit = open("k.txt", "new");
        PageCheck check;
        check.unit = unit;
        check.page = &page;
        check.headings = &headings;
        check.available = 58 - 2 - 5 - 2;
        check.formFeed = "\f";
        bool broke = false;
        Status s;
        chknpg(check, 10, 0, 10 + toCome, 11, broke, s);
        EXPECT_EQ(broke, breaks) << toCome;
        unitio::close(unit, true);
    }
}

// %1 followed by a blank takes the first text. %7 has no text among the five, a lone % is no
// marker, and %2 with a letter right after it is left alone although a second text is given. Text
// between %C( and %C) is centred.
TEST_F(Display, HeadingSubstitutions)
{
    TextArray lines(200, 5);
    lines(1) = "Page %1 of this Display file";
    lines(2) = "%7 and % and %2x stay";
    lines(3) = " ";
    lines(4) = std::string(100, 'w');
    lines(5) = "%C(mid%C)";
    const int32_t unit = open("h.txt", "new");
    Status s;
    // At width 60 a line holds 59 characters, so the hundred letters are cut there. "mid" gets 28
    // blanks before it, half of the room left over, and the line of one blank is kept.
    wrparl(unit, lines, 1, 5, {"3", "x", "", "", ""}, 60, s);
    // The first line lies after the last, so the range is empty and the file must not grow.
    wrparl(unit, lines, 2, 1, {"3"}, 60, s);  // nothing
    ASSERT_FALSE(s.failed());
    unitio::close(unit, true);
    EXPECT_EQ(readText("h.txt"), "Page 3 of this Display file\n"
                                 "%7 and % and %2x stay\n"
                                 " \n" +
                                     std::string(59, 'w') + "\n" + std::string(28, ' ') + "mid\n");
}

// The first two dimensions larger than 1 make the rows and columns, and the others are stepped
// through with the earliest moving fastest. That is why {5, 1, 3} is a single 5 x 3 matrix, and
// why (.., 2, 1) comes before (.., 1, 2).
TEST_F(Display, ArraysCutIntoSubmatrices)
{
    struct Case {
        std::array<int32_t, 7> sizes;
        std::vector<std::string> headed;
    };
    const std::vector<Case> cases = {
        {{3, 4, 2, 1, 1, 1, 1}, {"(1-3, 1-4, 1)", "(1-3, 1-4, 2)"}},
        {{5, 1, 3, 1, 1, 1, 1}, {"(1-5, 1, 1-3)"}},
        {{2, 3, 4, 5, 1, 1, 1}, {"(1-2, 1-3, 1, 1)", "(1-2, 1-3, 2, 1)", "(1-2, 1-3, 4, 1)", "(1-2, 1-3, 1, 2)",
                                 "(1-2, 1-3, 4, 5)"}},
        {{1, 1, 1, 1, 1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        // The array holds as many values as the product of its sizes, such as 2 * 3 * 4 * 5 = 120.
        int64_t n = 1;
        for (int32_t s : c.sizes) n *= s;
        std::vector<float> values = counting(static_cast<int32_t>(n), 1.0f);
        std::vector<int32_t> none(1);
        // Room for 8 lines, the same number that is passed to wr7dmt below. The lines about
        // submatrices are added here while printing.
        headings.matrix = TextArray(200, 8);
        headings.matrixCount = 0;
        DisplayPage page;
        DisplayTotals totals;
        totals.kind = 2;  // one block a submatrix
        DisplayFormat format;
        DisplayPause pause;
        FText<70> message;
        const int32_t unit = open("a.txt", "new");
        Status s;
        wr7dmt("r", vecView(values.data(), n), vecView(none.data(), 1), c.sizes, {1, 1, 1, 1, 1, 1, 1}, c.sizes,
               {1, 1, 1, 1, 1, 1, 1}, 0, false, 0, "WORK", 0, "IWORK", page, totals, format, headings, 8, unit, message,
               pause, {}, s);
        ASSERT_FALSE(s.failed()) << s.trimmedStr();
        unitio::close(unit, true);
        const std::string text = readText("a.txt");
        // The lines added for the submatrices have to be taken off again, or they would pile up in
        // the caller's headings.
        EXPECT_EQ(headings.matrixCount, 0);
        for (const std::string& h : c.headed)
            EXPECT_EQ(countOf(text, "Next submatrix contains numbers from " + h + "\n"), 1) << h << "\n" << text;
        // A single value needs no submatrix heading; it is the 0 that counting starts with, so it
        // shows once with the zero mark.
        if (c.headed.empty()) {
            EXPECT_EQ(countOf(text, "Next submatrix"), 0);
            EXPECT_EQ(countOf(text, "0.00000*"), 1) << text;
        }
        // Only five of the headings are listed for this case, so the total is checked too: 4 * 5 =
        // 20 submatrices.
        if (c.sizes[0] == 2) {
            EXPECT_EQ(countOf(text, "Next submatrix"), 20);
        }
    }
}

// oneDimensionAsRow decides which way a vector runs. As a row, 7 values need two blocks, of 4 and
// 3 columns; as a column they need one block, and only then is there a row labelled 7.
TEST_F(Display, VectorsAsARowOrAColumnAndEmptyArrays)
{
    std::vector<float> values = counting(7, 1.0f);
    std::vector<int32_t> none(1);
    const std::array<int32_t, 7> sizes{7, 1, 1, 1, 1, 1, 1};
    for (const bool asRow : {true, false}) {
        DisplayArgs args;
        args.oneDimensionAsRow = asRow;
        DisplayPage page;
        DisplayTotals totals;
        totals.kind = 2;
        DisplayFormat format;
        DisplayPause pause;
        FText<70> message;
        headings.matrix = TextArray(200, 8);
        const int32_t unit = open("v.txt", "new");
        Status s;
        wr7dmt("r", vecView(values.data(), 7), vecView(none.data(), 1), sizes, {1, 1, 1, 1, 1, 1, 1}, sizes,
               {1, 1, 1, 1, 1, 1, 1}, 0, false, 0, "WORK", 0, "IWORK", page, totals, format, headings, 8, unit, message,
               pause, args, s);
        ASSERT_FALSE(s.failed()) << s.trimmedStr();
        unitio::close(unit, true);
        const std::string text = readText("v.txt");
        EXPECT_EQ(countOf(text, "  ROW\n"), asRow ? 2 : 1) << text;  // 7 columns in blocks of 4 or one column
        EXPECT_EQ(countOf(text, "\n         7 "), asRow ? 0 : 1) << text;
    }
    // One zero extent empties the whole array, although the first dimension is 3.
    std::array<int32_t, 7> empty{3, 0, 1, 1, 1, 1, 1};
    DisplayPage page;
    DisplayTotals totals;
    DisplayFormat format;
    DisplayPause pause;
    FText<70> message;
    Status s;
    // Nothing is printed for an empty array. A message on the terminal says so, and the Status
    // stays good.
    wr7dmt("r", vecView(values.data(), 7), vecView(none.data(), 1), {3, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1},
           empty, {1, 1, 1, 1, 1, 1, 1}, 0, true, 10, "WORK", 0, "IWORK", page, totals, format, headings, 8, 0,
           message, pause, {}, s);
    EXPECT_FALSE(s.failed());
    EXPECT_NE(output().find("This array has a zero dimension and hence contains no data."), std::string::npos);
    // The same empty array with an unknown type fails, so the type is checked before the zero
    // dimension ends the call.
    wr7dmt("x", vecView(values.data(), 7), vecView(none.data(), 1), {3, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1},
           empty, {1, 1, 1, 1, 1, 1, 1}, 0, true, 10, "WORK", 0, "IWORK", page, totals, format, headings, 8, 0,
           message, pause, {}, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected DTYPE");
}

// With sets given, each submatrix is named by the elements that are held fixed, here the third
// argument at "south", and then by its positions in the whole array.
TEST_F(Display, LabelledSubmatricesNameTheirPart)
{
    TwoSets sets;
    const SetTableView tables = sets.tables();
    DisplayArgs args;
    args.name = "C";
    args.sets = {1, 2, 1, 0, 0, 0, 0};
    args.tables = &tables;
    args.labels = true;
    std::vector<float> values = counting(8, 1.0f);
    std::vector<int32_t> none(1);
    const std::array<int32_t, 7> sizes{2, 2, 2, 1, 1, 1, 1};
    headings.matrix = TextArray(200, 8);
    headings.matrix(1) = "Display of (all of) 'C(REG,COM,REG)'.";
    headings.matrixCount = 1;
    // The first heading line is for the first submatrix only. Two submatrices are printed, so
    // without this the line would appear twice.
    headings.once = 1;
    DisplayPage page;
    DisplayTotals totals;
    totals.kind = 2;
    DisplayFormat format;
    DisplayPause pause;
    FText<70> message;
    const int32_t unit = open("l.txt", "new");
    Status s;
    wr7dmt("r", vecView(values.data(), 8), vecView(none.data(), 1), sizes, {1, 1, 1, 1, 1, 1, 1}, sizes,
           {1, 1, 1, 1, 1, 1, 1}, 0, false, 0, "WORK", 0, "IWORK", page, totals, format, headings, 8, unit, message,
           pause, args, s);
    ASSERT_FALSE(s.failed()) << s.trimmedStr();
    unitio::close(unit, true);
    const std::string text = readText("l.txt");
    EXPECT_EQ(countOf(text, "Display of (all of)"), 1) << text;  // the once-only line
    EXPECT_NE(text.find(" Next submatrix contains numbers from C(REG,COM,\"south\") part, which are\n"
                        "  positions (1-2, 1-2, 2) of C(REG,COM,REG).\n"),
              std::string::npos)
        << text;
    // At the default width the field of 13 has room for the full "manufactures". North holds 0 and
    // 2 because the values are stored by columns.
    EXPECT_NE(text.find("\n No. Name            food     manufactures\n   1 north           0.00000*     2.000000\n"),
              std::string::npos)
        << text;
    // Only the lines added while printing are removed; the caller's own line stays counted.
    EXPECT_EQ(headings.matrixCount, 1);
}

TEST_F(Display, IntegersInFieldsOfEleven)
{
    // Stored by columns, so each pair is one column: 1 and -2 add up to -1, 300000 and 4 to
    // 300004.
    std::vector<int32_t> m = {1, -2, 300000, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 6
    std::vector<float> none(1);
    DisplayPage page;
    DisplayTotals totals;
    DisplayFormat format;
    DisplayPause pause;
    FText<70> message;
    const int32_t unit = open("i.txt", "new");
    Status s;
    // Type "i" turns the arguments round: the real array is the one-element filler with sizes {1,
    // 1}, and the integers carry {2, 6}.
    wr2dmt("i", vecView(none.data(), 1), vecView(m.data(), 12), {1, 1}, {2, 6}, 2, 6, 1, 1, page, totals, format,
           headings, unit, message, pause, {}, s);
    ASSERT_FALSE(s.failed()) << s.trimmedStr();
    unitio::close(unit, true);
    const std::string text = readText("i.txt");
    // (80 - 17) / 12 = 5 columns a block; the last holds column 6 and the row totals, and its
    // totals line ends with the matrix total.
    EXPECT_NE(text.find("  COLUMN                1           2           3           4           5\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("         1                 1      300000           5           7           9\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("   TOTALS                 -1      300004          11          15          19\n"),
              std::string::npos)
        << text;
    // Column 6 gives 11 + 12 = 23. The matrix total is the sum of the row totals, 300033 + 38 =
    // 300071.
    EXPECT_NE(text.find("   TOTALS                 23      300071\n"), std::string::npos) << text;
}

}  // namespace display_test
