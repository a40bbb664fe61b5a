// Real arrays as text data: what is written reads back as the written text's value, the
// value fields agree with gfortran's 1PG15.8E2, the layouts look as users compare them,
// and damaged files are refused with the file and line.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "support/support.h"
#include "text/textdata_fixture.h"
#include "text/textdata.h"

namespace realarraytext_test {

using testing_support::readText;
using testing_support::writeText;

namespace {

// Checks rwr7tx, which writes real arrays of up to seven dimensions as text and reads them back.
// RealText wraps its long argument list: write and append send out a whole array, and read takes
// the next array from a unit and returns its values in column-major order. The tests compare
// values after a round trip, number fields with those of gfortran, whole files with their expected
// text, and refusals with their message and line. A file has to be closed, or its unit rewound,
// before it is read again from the start. Console text adds up within a test, so several tests
// look only at what came after a noted length.
uint32_t bitsOf(float v)
{
    uint32_t b = 0;
    std::memcpy(&b, &v, 4);
    return b;
}

// The value a reader must give for `v` written with 8 significant digits in fixed form or
// one digit and 8 decimals in exponent form, worked out by the C library alone.
float expectedReadBack(float v)
{
    // "%.7e" gives 8 significant digits, the precision of the fixed form.
    char text[40];
    std::snprintf(text, sizeof text, "%.7e", static_cast<double>(v));
    // The form is chosen by the rounded value, not by the original one, since rounding can carry a
    // number up to 0.1 or 1e8.
    const double rounded = std::fabs(std::strtod(text, nullptr));
    // 123456.78f rounds to 1.2345678e+05 and keeps its 8 digits. 1e8f is not below 1e8 and is
    // printed again with one digit and 8 decimals. Zero stays out of this branch; its text keeps
    // the minus sign of -0.0f, which strtof gives back.
    if (!(rounded >= 0.1 && rounded < 1e8) && v != 0.0f) std::snprintf(text, sizeof text, "%.8e", static_cast<double>(v));
    return std::strtof(text, nullptr);
}

int64_t count(const std::array<int32_t, 7>& sizes)
{
    // The product starts at 1, so extents that are all 1 give one value, and a single extent of 0
    // gives none.
    int64_t n = 1;
    for (int32_t s : sizes) n *= s;
    return n;
}

// Runs the words, each quoted for the shell, with the output sent to `output`.
int runShell(const std::vector<std::string>& words, const std::string& output = "/dev/null")
{
    std::string command;
    // Single quotes keep blanks and special characters from the shell, so a word must not contain
    // a single quote itself.
    for (const std::string& w : words) command += "'" + w + "' ";
    // The result is that of std::system, where 0 means that the command ran and succeeded. Error
    // output goes to the same place as normal output.
    return std::system((command + "> '" + output + "' 2>&1").c_str());
}

}  // namespace

// Holds the calls of rwr7tx that several tests share. Tests that need other arguments, such as an
// expected size or a block of an array, call it directly.
class RealText : public TextDataRun {
protected:
    // Writes the whole array of `sizes` to `name` in `layout`.
    void write(const std::string& name, std::vector<float> values, const std::array<int32_t, 7>& sizes,
               const char* layout, bool keepShape, int32_t labelledDims = 0, const ArrayLabels& labels = {},
               bool elementNames = false)
    {
        const int32_t unit = open(name, "new");
        append(unit, values, sizes, layout, keepShape, labelledDims, labels, elementNames);
        unitio::close(unit, true);
    }
    void append(int32_t unit, std::vector<float> values, std::array<int32_t, 7> sizes, const char* layout,
                bool keepShape, int32_t labelledDims = 0, const ArrayLabels& labels = {}, bool elementNames = false,
                Status* status = nullptr)
    {
        // One element more than the values, so that the work vector is not empty when an extent is
        // 0.
        std::vector<float> vector(values.size() + 1);
        FText<3> order(std::string{layout});
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false;
        bool success = false;
        Status local;
        // A caller that passes its own Status also takes over the checking; without one, the
        // checks at the end of this method apply.
        Status& s = status ? *status : local;
        const std::array<int32_t, 7> ones{1, 1, 1, 1, 1, 1, 1};
        // Storage "a" takes the data from the array view. `sizes` appears twice, as the extents of
        // the array and as the size of the block, and the block starts at 1 in each dimension, so
        // the whole array is written. The view is given at least one element even when there are
        // no values.
        rwr7tx("w", unit, "a", true, keepShape, labelledDims, sizes, vecView(values.data(), std::max<int64_t>(values.size(), 1)),
               ones, static_cast<int32_t>(vector.size()), "MMNVEC", vecView(vector.data(), static_cast<int64_t>(vector.size())), 1,
               sizes, order, ',', false, 81, false, elementNames, labels, success, headerGiven, header, longName, s);
        if (!status) {
            EXPECT_FALSE(s.failed()) << s.trimmedStr();
            EXPECT_TRUE(success);
        }
    }
    // Reads the next array of `unit` without knowing its size.
    std::vector<float> read(int32_t unit, std::array<int32_t, 7>& sizes, bool& success, Status& s,
                            int32_t room = 100000)
    {
        // The filler -7 makes a place that the reader left out stand out in a comparison.
        std::vector<float> vector(static_cast<std::size_t>(room), -7.0f);
        FText<3> order;
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false;
        sizes.fill(1);
        // Storage "v" puts the values straight into the vector, and the empty array view is not
        // needed. The first flag is false because the size is not known beforehand; it comes back
        // in `sizes`.
        rwr7tx("r", unit, "v", false, false, 0, sizes, ArrayView<float, 1>(), {1, 1, 1, 1, 1, 1, 1}, room, "MMNVEC",
               vecView(vector.data(), room), 1, sizes, order, ',', false, 0, false, false, {}, success, headerGiven,
               header, longName, s);
        // Cut to the number of values on the file. After a failure the result is empty, so callers
        // have to look at `success` first.
        vector.resize(static_cast<std::size_t>(success ? count(sizes) : 0));
        return vector;
    }
};

TEST_F(RealText, EveryLayoutAndShapeReadsBackAsWritten)
{
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937 random(20261212);
    // Both zeros, the largest and smallest magnitudes, denormal numbers, and values around 0.1 and
    // 1e8, where the written form changes.
    std::vector<float> special = {0.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, 1e-40f, -FLT_TRUE_MIN, 0.1f, 99999999.0f,
                                  1e8f, 0.099999994f, 123456.78f, -2.5f, 1.0f / 3.0f};
    // The first 14 places of an array get the special values and later ones random bit patterns.
    // NaN and infinities are drawn again, because the reader refuses them. The shape with 2 in all
    // seven dimensions has 128 values, so 114 of them are random.
    const auto nextValue = [&](std::size_t k) {
        if (k < special.size()) return special[k];
        for (;;) {
            const uint32_t bits = random();
            float v = 0.0f;
            std::memcpy(&v, &bits, 4);
            if (std::isfinite(v)) return v;
        }
    };
    // The vector of 14 has room for all the special values. The other shapes bring in extents of 1
    // between larger ones, seven full dimensions, a single value, and arrays that are empty
    // because of a 0.
    const std::vector<std::array<int32_t, 7>> shapes = {
        {14, 1, 1, 1, 1, 1, 1}, {3, 4, 1, 1, 1, 1, 1}, {2, 3, 2, 1, 1, 1, 1}, {2, 1, 3, 1, 2, 1, 1},
        {2, 2, 2, 2, 2, 2, 2},  {1, 1, 1, 1, 1, 1, 1}, {0, 3, 1, 1, 1, 1, 1}, {3, 0, 2, 1, 1, 1, 1},
    };
    for (const char* layout : {"row", "col", "sso"}) {
        for (const std::array<int32_t, 7>& shape : shapes) {
            for (const bool keepShape : {false, true}) {
                std::vector<float> values(static_cast<std::size_t>(count(shape)));
                for (std::size_t k = 0; k < values.size(); ++k) values[k] = nextValue(k);
                write("a.txt", values, shape, layout, keepShape);
                const int32_t unit = open("a.txt", "old");
                std::array<int32_t, 7> sizes{};
                bool success = false;
                Status s;
                const std::vector<float> got = read(unit, sizes, success, s);
                unitio::close(unit, true);
                // Ends the test on failure, since the values compared below would be missing.
                ASSERT_TRUE(success) << layout << "\n" << readText("a.txt") << output();
                ASSERT_EQ(got.size(), values.size()) << layout;
                // Bits are compared because 0.0f == -0.0f would hide a lost sign. The expected
                // value is that of the written text, as 8 digits do not always give back the same
                // float.
                for (std::size_t k = 0; k < values.size(); ++k)
                    EXPECT_EQ(bitsOf(got[k]), bitsOf(expectedReadBack(values[k])))
                        << layout << " value " << values[k] << " read " << got[k];
                // Only a file written with its shape kept must give back the extents one by one;
                // otherwise the number and order of the values are enough.
                if (keepShape) {
                    int32_t last = 0;
                    // Extents of 1 at the end carry no information and are not compared. For {2,
                    // 1, 3, 1, 2, 1, 1} `last` becomes 5, so the 1 in the middle still counts. For
                    // a single value it stays 0, and the first extent is compared anyway.
                    for (int32_t d = 0; d < 7; ++d)
                        if (shape[d] != 1) last = d + 1;
                    for (int32_t d = 0; d < std::max(last, 1); ++d) EXPECT_EQ(sizes[d], shape[d]) << layout;
                }
            }
        }
    }
}

TEST_F(RealText, ValueFieldsAgreeWithGfortran)
{
    // gfortran serves only as a reference, so a machine without it skips the test.
    if (runShell({"gfortran", "--version"}) != 0) GTEST_SKIP() << "gfortran is not installed";
    const std::string source = file("g15.f90"), program = file("g15");
    // The program reads each value as the integer with the same bits and turns it back with
    // transfer. No decimal conversion on the way in can then alter the number whose output is
    // compared.
    writeText(source,
              "program g15\n  integer :: bits, ios\n  real :: v\n  do\n    read(*, *, iostat=ios) bits\n"
              "    if (ios /= 0) exit\n    v = transfer(bits, v)\n    write(*, '(1PG15.8E2)') v\n  end do\nend program\n");
    ASSERT_EQ(runShell({"gfortran", "-o", program, source}), 0);
    std::mt19937 random(7);
    std::vector<float> values = {0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, 1e-40f, FLT_TRUE_MIN, 0.1f, -0.1f, 0.099999994f,
                                 99999999.0f, 99999995.0f, 1e8f, 12345678.0f, 0.12345678f, 1.0f, -1.0f, 0.5f, 3.0e-5f};
    // Fills up the list with random finite values to 3000; the loop below adds 40 more.
    while (values.size() < 3000) {
        const uint32_t bits = random();
        float v = 0.0f;
        std::memcpy(&v, &bits, 4);
        if (std::isfinite(v)) values.push_back(v);
    }
    // Also values near the switch between the two forms.
    for (float base : {0.1f, 1e8f}) {
        float v = base;
        // Steps from the base to the next smaller float, 20 times, so the values lie just below
        // 0.1 and just below 1e8.
        for (int k = 0; k < 20; ++k) values.push_back(v = std::nextafter(v, 0.0f));
    }
    std::string input;
    // Written as a signed number because the Fortran program reads into a default integer, which
    // has no unsigned form.
    for (float v : values) input += std::to_string(static_cast<int32_t>(bitsOf(v))) + "\n";
    writeText(file("bits.txt"), input);
    // Calls std::system directly, because runShell would quote the "<" that feeds in the file of
    // bits.
    ASSERT_EQ(std::system(("'" + program + "' < '" + file("bits.txt") + "' > '" + file("g15.txt") + "'").c_str()), 0);
    const std::string reference = readText(file("g15.txt"));
    std::size_t at = 0;
    for (float v : values) {
        // The program prints one line per value in the order of the input, so both sequences
        // advance together.
        const std::size_t end = reference.find('\n', at);
        // Stops at the first missing line, as no later value could be matched with its text.
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(editG15(v).str(), reference.substr(at, end - at)) << "value " << v;
        at = end + 1;
    }
}

TEST_F(RealText, GoldenMatricesInRowsAndColumns)
{
    // The digits of each number name its place: 21 is row 2, column 1. A mix-up of rows and
    // columns shows at once in the text.
    const std::vector<float> m = {11, 21, 31, 12, 22, 32, 13, 23, 33, 14, 24, 34};  // 3 x 4, column-major
    const std::array<int32_t, 7> shape{3, 4, 1, 1, 1, 1, 1};
    write("col.txt", m, shape, "col", false);
    // A column of three values fills one line, so the 3 x 4 matrix takes four lines. Each value
    // takes 16 characters, and five of them make 80.
    EXPECT_EQ(readText("col.txt"),
              " \n ! (Entries are written one \"column\" at a time - maximum of 5 per line.)\n"
              " \n 3 4 real col_order ;\n"
              " ! (%1, %2) submatrix with %1=1-3, %2=1-4.\n"
              "   11.000000       21.000000       31.000000\n"
              "   12.000000       22.000000       32.000000\n"
              "   13.000000       23.000000       33.000000\n"
              "   14.000000       24.000000       34.000000\n"
              " \n");
    write("row.txt", m, shape, "row", false);
    // The same matrix by rows: three lines of four values, with only the order word and the
    // heading changed besides.
    EXPECT_EQ(readText("row.txt"),
              " \n ! (Entries are written one \"row\" at a time - maximum of 5 per line.)\n"
              " \n 3 4 real row_order ;\n"
              " ! (%1, %2) submatrix with %1=1-3, %2=1-4.\n"
              "   11.000000       12.000000       13.000000       14.000000\n"
              "   21.000000       22.000000       23.000000       24.000000\n"
              "   31.000000       32.000000       33.000000       34.000000\n"
              " \n");

    // With labels: the rows over set 1 (REG), the columns over set 2 (COM), both numbered.
    TextArray setNames(12, 2);
    setNames(1) = "REG";
    setNames(2) = "COM";
    TextArray elements(12, 1);
    std::vector<int32_t> address = {0, 0};
    // The view refers to `address`, and `labels` only points to `tables`, so these objects have to
    // live until the write is over.
    const SetTableView tables{setNames, "nn", vecView(address.data(), 2), elements};
    ArrayLabels labels;
    labels.coefficient = "C";
    // Dimension 1 runs over set 1 and dimension 2 over set 2; 0 stands for the dimensions without
    // a set.
    labels.sets = {1, 2, 0, 0, 0, 0, 0};
    labels.tables = &tables;
    write("labels.txt", m, shape, "col", false, 2, labels, true);
    // The heading is followed by one blank and then by plus signs up to column 77, which is why
    // their number is worked out from its length.
    const std::string heading = " ! The matrix C(%1,%2) with %1 in REG and %2 in COM.";
    EXPECT_EQ(readText("labels.txt"),
              " \n ! (Entries are written one \"column\" at a time - maximum of 4 per line.)\n"
              " \n 3 4 real col_order ;\n" +
                  heading + " " + std::string(77 - heading.size() - 1, '+') + "\n"
              " \n"
              " !%1=      1              2               3\n"  // fields from columns 6, 21, 37
              "   11.000000       21.000000       31.000000     !%2=1\n"
              "   12.000000       22.000000       32.000000     !%2=2\n"
              "   13.000000       23.000000       33.000000     !%2=3\n"
              "   14.000000       24.000000       34.000000     !%2=4\n"
              " \n");
    // What is written with labels reads back.
    const int32_t unit = open("labels.txt", "old");
    std::array<int32_t, 7> sizes{};
    bool success = false;
    Status s;
    const std::vector<float> got = read(unit, sizes, success, s);
    EXPECT_TRUE(success);
    // Exact comparison is fine here: small whole numbers pass through 8 digits unchanged.
    EXPECT_EQ(got, m);
}

TEST_F(RealText, SpreadsheetLinesHoldTheValuesPerLineWithTheSeparator)
{
    std::vector<float> row(7);
    for (std::size_t k = 0; k < row.size(); ++k) row[k] = static_cast<float>(k + 1);
    // The seven values are split into five and two. The separator follows every value, even the
    // last on a line, and the size line uses it too because the shape is kept.
    write("s.txt", row, {1, 7, 1, 1, 1, 1, 1}, "sso", true);
    EXPECT_EQ(readText("s.txt"), " \n 1,7,real spreadsheet ;\n"
                                 "   1.0000000    ,  2.0000000    ,  3.0000000    ,  4.0000000    ,  5.0000000    ,\n"
                                 "   6.0000000    ,  7.0000000    ,\n \n");
}

TEST_F(RealText, DamagedValuesAreRefusedWithFileAndLine)
{
    // `place` is what must follow the file name in the message: the line at fault, or the last
    // line before the file ended.
    struct Case {
        std::string text;
        std::string message;
        std::string place;
    };
    const std::vector<Case> cases = {
        {"2 2 real row_order;\n1 2\n3 x\n", "Expecting one or more real numbers.", ", line 3."},
        {"2 2 real row_order;\n1 2\n3\n", "Error reading from file.", " ended after line 3."},
        {"2 2 real row_order;\n1 2\n3 4 5\n", "Expecting 2 real numbers but found (at least) 3.", ", line 3."},
        {"2 2 real row_order;\n1 2 3\n4\n", "Expecting 2 real numbers but found (at least) 3.", ", line 2."},
        {"4 real;\n", "Error reading from file.", " ended after line 1."},
        {"4 real;\n1 2 3 " + std::string(600, ' ') + "4\n", "Line is too long. Line length should not exceed 500.",
         ", line 2."},
        {"2 2 real spreadsheet;\n1,,2\n3,4\n", "Expecting one or more real numbers.", ", line 2."},
        {"2 2 real spreadsheet;\n1,2 /\n3,4\n", "Expecting one or more real numbers.", ", line 2."},
        {"2 2 real spreadsheet;\n1,2,3\n4\n", "Expecting 2 real numbers but found (at least) 3.", ", line 2."},
        {"2 real;\n1 -1e39\n", "Expecting one or more real numbers.", ", line 2."},
        {"2 real;\nNaN 2\n", "Expecting one or more real numbers.", ", line 2."},
        {"2 real;\n-Infinity 2\n", "Expecting one or more real numbers.", ", line 2."},
    };
    for (const Case& c : cases) {
        // The message and its place must be the same in both modes; only the Status differs,
        // failing when recovery is off.
        for (const bool recovery : {true, false}) {
            zksrec(recovery);
            writeText("bad.txt", c.text);
            const int32_t unit = open("bad.txt", "old");
            const std::size_t before = output().size();
            std::array<int32_t, 7> sizes{};
            // Starts as true, so that the refusal has to clear it.
            bool success = true;
            Status s;
            read(unit, sizes, success, s);
            unitio::close(unit, true);
            const std::string shown = output().substr(before);
            EXPECT_FALSE(success) << c.text;
            EXPECT_TRUE(contains(shown, c.message)) << c.text << "\n" << shown;
            EXPECT_TRUE(contains(shown, "(Text data file 'bad.txt'" + c.place)) << c.text << "\n" << shown;
            if (!recovery) {
                EXPECT_TRUE(s.failed()) << c.text;
            } else {
                EXPECT_FALSE(s.failed()) << c.text;
            }
        }
    }
}

TEST_F(RealText, SizeShortagesFailWithoutAnErrorStatus)
{
    write("big.txt", std::vector<float>(12, 1.0f), {3, 4, 1, 1, 1, 1, 1}, "row", false);
    const int32_t unit = open("big.txt", "old");
    std::array<int32_t, 7> sizes{};
    bool success = true;
    Status s;
    // The file holds 3 x 4 = 12 values and there is room for 11. The message must name both
    // numbers so that the user knows how much to ask for.
    read(unit, sizes, success, s, 11);
    EXPECT_FALSE(success);
    EXPECT_FALSE(s.failed());
    EXPECT_TRUE(contains(output(), "be increased from its present value of 11 to at least 12.")) << output();

    // A file whose size differs from the array expected.
    unitio::rewind(unit);
    std::vector<float> values(12);
    FText<3> order;
    FText<4> header;
    FText<70> longName;
    bool headerGiven = false;
    // 4x3 and 3x4 both hold 12 values. The refusal therefore has to come from comparing the
    // extents, not the counts.
    std::array<int32_t, 7> expected{4, 3, 1, 1, 1, 1, 1};
    rwr7tx("r", unit, "v", true, false, 0, expected, ArrayView<float, 1>(), {1, 1, 1, 1, 1, 1, 1}, 12, "MMNVEC",
           vecView(values.data(), 12), 1, expected, order, ',', false, 0, false, false, {}, success, headerGiven,
           header, longName, s);
    EXPECT_FALSE(success);
    EXPECT_TRUE(contains(output(), "Expecting data of size 4x3 but found data of size 3x4 on the file.")) << output();

    // A write that does not fit writes nothing.
    const int32_t out = open("none.txt", "new");
    // 4 x 4 needs 16 values but the vector has 12. The check comes before the first output, so not
    // even a size line reaches the file.
    std::array<int32_t, 7> big{4, 4, 1, 1, 1, 1, 1};
    FText<3> row("row");
    s.clear();
    rwr7tx("w", out, "v", true, false, 0, big, ArrayView<float, 1>(), {1, 1, 1, 1, 1, 1, 1}, 12, "MMNVEC",
           vecView(values.data(), 12), 1, big, row, ',', false, 0, false, false, {}, success, headerGiven, header,
           longName, s);
    unitio::close(out, true);
    EXPECT_FALSE(success);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(readText("none.txt"), "");
}

TEST_F(RealText, TypedMatrixInTheOrderChosen)
{
    // Both answers describe the same matrix, typed by rows (1 2, 3 4) or by columns (1 3, 2 4).
    // The vector must come out as 1, 3, 2, 4 in column-major order either way.
    for (const auto& [answer, typed] : {std::pair{"r", "1 2\n3 4\n"}, std::pair{"c", "1 3\n2 4\n"}}) {
        // The first typed line answers the question about the order and the next two hold the
        // numbers, so the text has to be complete before the call.
        type(std::string(answer) + "\n" + typed);
        std::vector<float> vector(4, 0.0f);
        std::array<int32_t, 7> sizes{2, 2, 1, 1, 1, 1, 1};
        FText<3> order;
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false, success = false;
        Status s;
        rwr7tx("r", 0, "v", true, false, 0, sizes, ArrayView<float, 1>(), {1, 1, 1, 1, 1, 1, 1}, 4, "MMNVEC",
               vecView(vector.data(), 4), 1, sizes, order, ',', false, 0, false, false, {}, success, headerGiven,
               header, longName, s);
        EXPECT_TRUE(success) << output();
        EXPECT_EQ(vector, (std::vector<float>{1, 3, 2, 4})) << answer;
    }
    // The output of both passes is searched: the entries (1, 1-2) are asked for as a row in the
    // first, and (1-2, 2) as a column in the second.
    EXPECT_TRUE(contains(output(), "Expecting input of an array of size 2x2")) << output();
    EXPECT_TRUE(contains(output(), "Are you going to input the data in row order [R]")) << output();
    EXPECT_TRUE(contains(output(), "Please input the (1, 1-2) entries.")) << output();
    EXPECT_TRUE(contains(output(), "Please input the (1-2, 2) entries.")) << output();
}

TEST_F(RealText, LabelledSpreadsheetWithElementNames)
{
    TwoSets sets;
    const SetTableView tables = sets.tables();
    ArrayLabels labels;
    labels.coefficient = "C";
    labels.sets = {1, 2, 0, 0, 0, 0, 0};
    labels.tables = &tables;
    // The values are in column-major order, so north has 1 for food and 3 for manufactures, and
    // south has 2 and 4.
    write("sse.txt", {1, 2, 3, 4}, {2, 2, 1, 1, 1, 1, 1}, "sse", false, 2, labels, true);
    // Lines of 81 characters hold one labelled value: each row takes two lines.
    EXPECT_EQ(readText("sse.txt"), " C(%1,%2)    ,food           ,\n"
                                   " C(%1,%2)    ,manufactures   ,\n"
                                   " north       ,  1.0000000    ,\n"
                                   "             ,  3.0000000    ,\n"
                                   " south       ,  2.0000000    ,\n"
                                   "             ,  4.0000000    ,\n"
                                   " \n");
}

TEST_F(RealText, ValuesThatAreNotNumbersAreWrittenSoThatReadingRefusesThem)
{
    // The write itself succeeds, which the checks in append confirm; the refusal comes only when
    // the file is read.
    write("nan.txt", {std::nanf(""), INFINITY, -INFINITY}, {3, 1, 1, 1, 1, 1, 1}, "col", false);
    EXPECT_TRUE(contains(readText("nan.txt"), "NaN")) << readText("nan.txt");
    EXPECT_TRUE(contains(readText("nan.txt"), "-Infinity"));
    const int32_t unit = open("nan.txt", "old");
    std::array<int32_t, 7> sizes{};
    bool success = true;
    Status s;
    // The refusal must show on the reading side, with `success` turned from true to false.
    read(unit, sizes, success, s);
    EXPECT_FALSE(success);
    EXPECT_TRUE(contains(output(), "Expecting one or more real numbers.")) << output();
}

TEST_F(RealText, ABlockInsideALargerArrayGoesBackToItsPlace)
{
    // The 2 x 2 block at (2, 2) of a 4 x 3 array, written with its shape kept and read back.
    std::vector<float> a(12);
    // Quarters are exact in binary and in the written text, so plain equality works later. The
    // values all differ, and none equals the filler -1.
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = static_cast<float>(k) + 0.25f;
    const std::array<int32_t, 7> extents{4, 3, 1, 1, 1, 1, 1};
    const std::array<int32_t, 7> starts{2, 2, 1, 1, 1, 1, 1};
    // The order matters: the pass with "r" reads the file that the pass with "w" has just written.
    for (const char* action : {"w", "r"}) {
        std::vector<float> vector(4);
        std::vector<float> target(12, -1.0f);
        // Writing takes the block from `a`; reading puts it into `target`, whose -1 values show
        // any place touched by mistake.
        std::vector<float>& array = std::string(action) == "w" ? a : target;
        std::array<int32_t, 7> sizes{2, 2, 1, 1, 1, 1, 1};
        FText<3> order("col");
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false, success = false;
        Status s;
        const int32_t unit = open("block.txt", std::string(action) == "w" ? "new" : "old");
        // `extents` describe the whole array, `starts` the first corner of the block, and `sizes`
        // the block itself.
        rwr7tx(std::string(action), unit, "a", true, true, 0, extents, vecView(array.data(), 12), starts, 4, "MMNVEC",
               vecView(vector.data(), 4), 1, sizes, order, ',', false, 0, false, false, {}, success, headerGiven,
               header, longName, s);
        unitio::close(unit, true);
        ASSERT_TRUE(success) << output();
        if (std::string(action) == "r") {
            for (int k = 0; k < 12; ++k) {
                // k counts from 0 down the columns, so k % 4 is the row and k / 4 the column. Rows
                // and columns 2 and 3 give k = 5, 6, 9 and 10; the other eight places must keep
                // their -1.
                const bool inBlock = (k % 4 == 1 || k % 4 == 2) && (k / 4 == 1 || k / 4 == 2);
                EXPECT_EQ(target[static_cast<std::size_t>(k)], inBlock ? a[static_cast<std::size_t>(k)] : -1.0f) << k;
            }
        }
    }
}

TEST_F(RealText, CallsThatBreakTheInterfaceAreRefused)
{
    struct Case {
        const char* action;
        int32_t unit;
        const char* storage;
        const char* layout;
        const char* status;
    };
    const int32_t file = open("x.txt", "new");
    // In order: a spreadsheet layout for the terminal, an unknown layout, an action that is
    // neither "r" nor "w", a storage that is neither "a" nor "v", and a unit on which no file was
    // opened.
    const std::vector<Case> cases = {
        {"w", 0, "v", "sso", "E - bad call to RWR7TX"},
        {"w", file, "v", "abc", "E - bad call to RWR7TX"},
        {"x", file, "v", "row", "E-Unexpected ACTTP"},
        {"r", file, "b", "row", "E-Unexpected AVCH"},
        {"w", 277, "v", "row", "E-No file connected to unit"},
    };
    for (const Case& c : cases) {
        std::vector<float> vector(4);
        std::array<int32_t, 7> sizes{2, 2, 1, 1, 1, 1, 1};
        FText<3> order(std::string{c.layout});
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false, success = false;
        Status s;
        rwr7tx(std::string(c.action), c.unit, std::string(c.storage), true, false, 0, sizes, ArrayView<float, 1>(),
               {1, 1, 1, 1, 1, 1, 1}, 4, "MMNVEC", vecView(vector.data(), 4), 1, sizes, order, ',', false, 0, false,
               false, {}, success, headerGiven, header, longName, s);
        // These are errors of the caller, so the Status must fail even though recovery mode has
        // not been switched off.
        EXPECT_EQ(s.trimmedStr(), c.status) << c.action << " " << c.layout;
    }
    EXPECT_TRUE(contains(output(), "Terminal writes (unit 0) are not allowed for DFTOPT = 'sso'")) << output();
    EXPECT_TRUE(contains(output(), "Allowed values of DFTOPT are row, col, sse or sso"));
}

TEST_F(RealText, ColumnsLabelledWithElementNames)
{
    TwoSets sets;
    const SetTableView tables = sets.tables();
    ArrayLabels labels;
    labels.coefficient = "C";
    labels.sets = {1, 2, 0, 0, 0, 0, 0};
    labels.tables = &tables;
    // The first column holds 1 and 2, so the line marked food shows north 1 and south 2. Set 1
    // names the values across the top and set 2 the lines.
    write("names.txt", {1, 2, 3, 4}, {2, 2, 1, 1, 1, 1, 1}, "col", false, 2, labels, true);
    const std::string text = readText("names.txt");
    EXPECT_TRUE(contains(text, " \n !%1=    north          south\n"
                               "   1.0000000       2.0000000     !%2=food\n"
                               "   3.0000000       4.0000000     !%2=manufactures\n"))
        << text;
}

TEST_F(RealText, SizesOnTheFileMustFitTheArrayExpected)
{
    struct Case {
        std::string text;
        std::string message;
    };
    // The extra extent of 2 makes 3x4x2 too large, and a lone 3 leaves out the 4. In 3x1x4 the 1
    // is passed over, which leaves the expected 3x4.
    const std::vector<Case> cases = {
        {"3 real;\n", "Expecting data of size 3x4 but found data of size 3 on the file."},
        {"3 4 2 real;\n", "Expecting data of size 3x4 but found data of size 3x4x2 on the file."},
        {"3 1 4 real;\n", ""},  // extents of 1 do not matter
    };
    for (const Case& c : cases) {
        std::string twelve;  // a row of each matrix a line
        // In 3x1x4 a row has one value, so the twelve lines of one number fill it exactly.
        for (int k = 0; k < 12; ++k) twelve += "1\n";
        const int32_t unit = openWith("s.txt", c.text + twelve);
        const std::size_t before = output().size();
        std::vector<float> values(12);
        std::array<int32_t, 7> expected{3, 4, 1, 1, 1, 1, 1};
        FText<3> order;
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false, success = false;
        Status s;
        rwr7tx("r", unit, "v", true, false, 0, expected, ArrayView<float, 1>(), {1, 1, 1, 1, 1, 1, 1}, 12, "MMNVEC",
               vecView(values.data(), 12), 1, expected, order, ',', false, 0, false, false, {}, success, headerGiven,
               header, longName, s);
        unitio::close(unit, true);
        const std::string shown = output().substr(before);
        // An empty message in the table marks the one case that must be accepted.
        EXPECT_EQ(success, c.message.empty()) << c.text << shown;
        if (!c.message.empty()) {
            EXPECT_TRUE(contains(shown, c.message)) << shown;
            EXPECT_TRUE(contains(shown, "(Text data file 's.txt', line 1.)")) << shown;
        }
    }
}

}  // namespace realarraytext_test
