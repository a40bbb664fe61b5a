// Integer matrices as text data: every layout reads back exactly, a vector on the file
// fills a row or a column of the block, damaged values are refused with the file and
// line, and the labelled lines of `zkoaie`.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "support/support.h"
#include "text/textdata_fixture.h"
#include "text/text.h"

namespace integertext_test {

using testing_support::readText;
using testing_support::writeText;

// Writes integer matrices to text files and reads them back through rwi2tx, then checks the
// labelled output of zkoaie. The transfer helper hides the long argument list and handles both
// directions, chosen by its action, for a block inside a larger matrix stored column by column. It
// returns the routine's own success flag, while the Status is left to the caller: refused data
// gives false with a Status that has not failed. Unit 0 takes the values from typed input instead
// of a file.
class IntegerTextData : public TextDataRun {
protected:
    // Reads or writes the block of rows x cols at (r1, c1) of `m` (declared dr x dc).
    bool transfer(const char* action, int32_t unit, const char* layout, std::vector<int32_t>& m, int32_t dr,
                  int32_t dc, int32_t r1, int32_t c1, int32_t rows, int32_t cols, Status& s, int32_t maxLine = 121,
                  const ArrayLabels& labels = {}, int32_t labelledDims = 0)
    {
        // When reading, the order stated on the file wins over this one: the damaged spreadsheet
        // cases pass "row" and are still read as spreadsheets.
        FText<3> order(std::string{layout});
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false;
        bool success = false;
        rwi2tx(std::string(action), unit, order, labelledDims, vecView(m.data(), static_cast<int64_t>(m.size())), ',',
               maxLine, dr, dc, r1, c1, rows, cols, false, true, labels, false, success, headerGiven, header,
               longName, s);
        return success;
    }
};

TEST_F(IntegerTextData, EveryLayoutReadsBackExactly)
{
    std::mt19937 random(3);
    struct Shape {
        int32_t rows, cols;
    };
    for (const char* layout : {"row", "col", "sso"}) {
        // The shapes cover a plain matrix, a row, a column, a single value, an empty block and one
        // with 12 rows of 11 values. The empty block must succeed and change nothing.
        for (const Shape shape : {Shape{3, 4}, Shape{1, 7}, Shape{6, 1}, Shape{1, 1}, Shape{0, 3}, Shape{12, 11}}) {
            // The block sits inside a larger matrix, so that the declared rows are its step.
            const int32_t dr = shape.rows + 2, dc = shape.cols + 1;
            std::vector<int32_t> m(static_cast<std::size_t>(dr * dc));
            for (int32_t& v : m) v = static_cast<int32_t>(random());
            m[0] = INT32_MIN;
            const int32_t unit = open("i.txt", "new");
            Status s;
            ASSERT_TRUE(transfer("w", unit, layout, m, dr, dc, 2, 1, shape.rows, shape.cols, s)) << layout;
            ASSERT_FALSE(s.failed()) << s.trimmedStr();
            unitio::close(unit, true);

            // The 99s reveal stray writes: entries outside the block must still hold them after
            // the read.
            std::vector<int32_t> back(m.size(), 99);
            const int32_t in = open("i.txt", "old");
            ASSERT_TRUE(transfer("r", in, layout, back, dr, dc, 2, 1, shape.rows, shape.cols, s))
                << layout << "\n" << readText("i.txt") << output();
            unitio::close(in, true);
            for (int32_t c = 1; c <= dc; ++c) {
                for (int32_t r = 1; r <= dr; ++r) {
                    // Entries lie column by column with dr as the step. For the 3 x 4 shape dr is
                    // 5, so (2,3) is at 1 + 2 * 5 = 11.
                    const std::size_t k = static_cast<std::size_t>(r - 1 + (c - 1) * dr);
                    const bool inBlock = r >= 2 && r < 2 + shape.rows && c <= shape.cols;
                    EXPECT_EQ(back[k], inBlock ? m[k] : 99) << layout << " (" << r << "," << c << ")";
                }
            }
        }
    }
}

TEST_F(IntegerTextData, SpreadsheetLinesOfTenValues)
{
    std::vector<int32_t> m(12);
    for (int32_t k = 0; k < 12; ++k) m[static_cast<std::size_t>(k)] = k * 1000 - 5;
    const int32_t unit = open("s.txt", "new");
    Status s;
    ASSERT_TRUE(transfer("w", unit, "sso", m, 1, 12, 1, 1, 1, 12, s));
    unitio::close(unit, true);
    // A block of one row is announced as a vector, with the single size 12. Its values, from -5 to
    // 10995, break after the tenth, and each line ends with a separator.
    EXPECT_EQ(readText("s.txt"), " \n 12,integer spreadsheet ;\n"
                                 "         -5,       995,      1995,      2995,      3995,      4995,      5995,"
                                 "      6995,      7995,      8995,\n       9995,     10995,\n");
}

TEST_F(IntegerTextData, AVectorOnTheFileFillsAColumnOrARow)
{
    writeText("v.txt", "5 integer;\n1 2 3 4 5\n");
    // The file has a single size, so the same five values must fit a 5 x 1 block and a 1 x 5 block
    // alike.
    for (const bool column : {true, false}) {
        std::vector<int32_t> m(5, 0);
        const int32_t unit = open("v.txt", "old");
        Status s;
        EXPECT_TRUE(transfer("r", unit, "row", m, column ? 5 : 1, column ? 1 : 5, 1, 1, column ? 5 : 1,
                             column ? 1 : 5, s))
            << output();
        unitio::close(unit, true);
        EXPECT_EQ(m, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    }
    // A vector that is too short is refused, not padded with zeros.
    writeText("v4.txt", "4 integer;\n1 2 3 4\n");
    std::vector<int32_t> m(5, 0);
    const int32_t unit = open("v4.txt", "old");
    Status s;
    EXPECT_FALSE(transfer("r", unit, "row", m, 5, 1, 1, 1, 5, 1, s));
    EXPECT_FALSE(s.failed());
    EXPECT_TRUE(contains(output(), "Expecting data of size 5 but found data of size 4 on the file.")) << output();
}

TEST_F(IntegerTextData, DamagedValuesAreRefusedWithFileAndLine)
{
    struct Case {
        std::string text;
        std::string message;
        std::string place;
    };
    const std::vector<Case> cases = {
        {"2 2 integer;\n1 2\n3 4.5\n", "Expecting an integer.", ", line 3."},
        {"2 2 integer;\n1 2\n3\n", "Error reading from file.", " ended after line 3."},
        {"2 2 integer spreadsheet;\n1,2,3\n4\n", "Expecting 2 integers but found (at least) 3.", ", line 2."},
        {"2 2 integer spreadsheet;\n1,,2\n3,4\n", "Expecting an integer.", ", line 2."},
        {"2 2 integer;\n1 99999999999\n3 4\n", "Expecting an integer.", ", line 2."},
        {"2 2 real;\n1 2\n3 4\n", "Expected integer data but found real data on the file.", ", line 1."},
    };
    for (const Case& c : cases) {
        writeText("bad.txt", c.text);
        const int32_t unit = open("bad.txt", "old");
        const std::size_t before = output().size();
        std::vector<int32_t> m(4, 0);
        Status s;
        EXPECT_FALSE(transfer("r", unit, "row", m, 2, 2, 1, 1, 2, 2, s)) << c.text;
        unitio::close(unit, true);
        const std::string shown = output().substr(before);
        EXPECT_FALSE(s.failed()) << c.text;
        EXPECT_TRUE(contains(shown, c.message)) << c.text << "\n" << shown;
        EXPECT_TRUE(contains(shown, "(Text data file 'bad.txt'" + c.place)) << c.text << "\n" << shown;
    }
}

TEST_F(IntegerTextData, LabelledLinesNameColumnsAndTheRow)
{
    // Set 1 has the known elements agr, mnf (names from position 2 of the store); set 2 is numbered.
    TextArray setNames(12, 2);
    setNames(1) = "COM";
    setNames(2) = "REG";
    TextArray elements(12, 3);
    elements(1) = "unused";
    elements(2) = "agr";
    elements(3) = "a_long_name1";
    // Set 1's names start at position 2 of the store, so its element 2 is found at 2 + 2 - 1 = 3,
    // "a_long_name1".
    std::vector<int32_t> address = {2, 0};
    std::vector<int32_t> values = {1, 2, 3, 4, 5, 6, 1234567890};
    const int32_t unit = open("l.txt", "new");
    Status s;
    zkoaie("u", unit, 7, vecView(values.data(), 7), 1, 7, 1, true, true, false, "1", "2", 1, 2, 2, 0, "kn",
           vecView(address.data(), 2), 0, elements, s);
    ASSERT_FALSE(s.failed()) << s.trimmedStr();
    unitio::close(unit, true);
    // Seven values split into five and two, each part under its own column heading. The row's name
    // follows only the first part and is cut to nine characters and a dot.
    EXPECT_EQ(readText("l.txt"), " \n"
                                 " !%2=         #1          #2          #3          #4          #5\n"
                                 "               1           2           3           4           5  !%1=a_long_na.\n"
                                 " !%2=         #6          #7\n"
                                 "               6  1234567890\n");
    zkoaie("t", 0, 7, vecView(values.data(), 7), 1, 2, 1, true, true, true, "1", " ", 0, 0, 1, 0, "kn",
           vecView(address.data(), 2), 0, elements, s);
    EXPECT_TRUE(contains(output(), "\n !           agr a_long_na..\n")) << output();
    // A set number of 0 was accepted in the call before, meaning no row name; a negative one is
    // refused.
    zkoaie("t", 0, 7, vecView(values.data(), 7), 1, 2, 1, true, true, true, "1", " ", -1, 0, 1, 0, "kn",
           vecView(address.data(), 2), 0, elements, s);
    EXPECT_EQ(s.trimmedStr(), "E-Bad SETNO");
}

TEST_F(IntegerTextData, TypedMatrixRowByRow)
{
    // The empty first line accepts the default order. Rows are typed but columns are stored, so 1
    // 2 / 3 4 ends up as 1, 3, 2, 4.
    type("\n1 2\n3 4\n");  // the default order, rows
    std::vector<int32_t> m(4, 0);
    Status s;
    EXPECT_TRUE(transfer("r", 0, "row", m, 2, 2, 1, 1, 2, 2, s)) << output();
    EXPECT_EQ(m, (std::vector<int32_t>{1, 3, 2, 4}));
    EXPECT_TRUE(contains(output(), "Please input the 2 entries in row 2 of this matrix.")) << output();
}

}  // namespace integertext_test
