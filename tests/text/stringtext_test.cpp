// Character arrays and set mappings as text data: the golden lines, the checks, and a
// mapping written as element numbers read back as integers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"
#include "text/textdata.h"
#include "text/textdata_fixture.h"

namespace stringtext_test {

using testing_support::readText;

// Checks the text that character arrays and set mappings become in a data file, and that a mapping
// written as numbers reads back as integers. The fixture holds three small sets, one of them
// without element names, and the tests take their expected lines from these. Each mapping goes out
// through one helper that writes, closes and rereads the same file, so a test compares whole file
// contents. Errors come back in the caller's Status, which calls may share until it is cleared.
class StringText : public TextDataRun {
protected:
    // REG (3 elements, names from position 1), IND (2, numbered), COM (2, names from position 4).
    void SetUp() override
    {
        TextDataRun::SetUp();
        setNames(1) = "REG";
        setNames(2) = "IND";
        setNames(3) = "COM";
        elements(1) = "north";
        elements(2) = "south";
        elements(3) = "east";
        elements(4) = "food";
        elements(5) = "manufactures";
    }
    std::string mapping(const char* form, int32_t from, int32_t to, std::vector<int32_t> values, Status& s)
    {
        // Every call reuses the name map.txt with status "new", so the file left behind holds the
        // latest mapping only.
        const int32_t unit = open("map.txt", "new");
        wrmptx(std::string(form), unit, "MAP", vecView(values.data(), static_cast<int64_t>(values.size())), 0, from, to,
               vecView(sizes.data(), 3), tables, s);
        // The unit is closed before the text is read back, and also when the write was refused, so
        // that the next call can open the name again.
        unitio::close(unit, true);
        return readText("map.txt");
    }

    // Members are initialised in declaration order, so the arrays that tables is built from must
    // stay above it. SetUp fills in the names after that.
    TextArray setNames{12, 3};
    TextArray elements{12, 5};
    std::vector<int32_t> sizes = {3, 2, 2};
    // COM starts at 4, right after REG's three names, so its element 2 is elements(4 + 2 - 1),
    // "manufactures". IND has no names and gets 0.
    std::vector<int32_t> address = {1, 0, 4};
    SetTableView tables{setNames, "knk", vecView(address.data(), 3), elements};
};

TEST_F(StringText, StringsWithAndWithoutAHeader)
{
    TextArray strings(20, 3);
    strings(1) = "abcdefghij";
    strings(2) = "x";
    strings(3) = "12345678";
    int32_t unit = open("s.txt", "new");
    Status s;
    const FText<4> header("AB");
    // Writing 8 characters from a width of 20 cuts "abcdefghij" to "abcdefgh". The header is
    // padded to its four characters.
    txwcar(unit, strings, 3, 1, 3, 8, true, header, "Some strings", s);
    ASSERT_FALSE(s.failed()) << s.trimmedStr();
    // A count of 0 still writes the heading line, and the blank long name leaves out the word
    // longname.
    txwcar(unit, strings, 3, 2, 0, 8, false, " ", " ", s);
    unitio::close(unit, true);
    EXPECT_EQ(readText("s.txt"), " 3 strings length 8 header \"AB  \"  longname\n"
                                 "  \"Some strings\" ;\n"
                                 "abcdefgh\n"
                                 "x\n"  // lines are written without trailing blanks

                                 "12345678\n"
                                 " 0 strings length 8 ;\n");

    struct Refusal {
        int32_t first, count, chars;
        const char* status;
    };
    // The strings are 20 wide and 3 in number: 21 characters exceed the width, and first 3 with
    // count 2 would end at string 4.
    for (const Refusal& r : {Refusal{1, 1, 0, "E--TYPE: 1  POSITION: 110"}, Refusal{1, 1, 21, "E--TYPE: 1  POSITION: 120"},
                             Refusal{0, 1, 8, "E--TYPE: 1  POSITION: 140"}, Refusal{1, -1, 8, "E--TYPE: 1  POSITION: 150"},
                             Refusal{3, 2, 8, "E--TYPE: 1  POSITION: 160"}}) {
        Status e;
        txwcar(0, strings, 3, r.first, r.count, r.chars, false, " ", " ", e);
        EXPECT_EQ(e.trimmedStr(), r.status);
    }
    // The width of 2100 lets 2049 characters pass the width check, so the separate limit on length
    // is what refuses them.
    TextArray wide(2100, 1);
    Status e;
    txwcar(0, wide, 1, 1, 1, 2049, false, " ", " ", e);
    EXPECT_EQ(e.trimmedStr(), "E--TYPE: 1  POSITION: 130");
}

TEST_F(StringText, MappingsAsNumbersAndNames)
{
    Status s;
    // A value outside 1 to 2 is still written, with a remark in place of the element name.
    EXPECT_EQ(mapping("i", 1, 3, {2, 0, 1}, s),
              " 3 integer longname\n"
              " \"Mapping MAP from REG(3) to COM(2)\" ;\n"
              "2         ! north maps to manufactures\n"
              "0         ! %% Value not in the required range 1 to 2\n"
              "1         ! east maps to food\n");
    EXPECT_EQ(mapping("i", 2, 1, {3, 1}, s),
              " 2 integer longname\n"
              " \"Mapping MAP from IND(2) to REG(3)\" ;\n"
              "3         ! Element number 1 of set IND maps to east\n"
              "1         ! Element number 2 of set IND maps to north\n");
    EXPECT_EQ(mapping("i", 1, 2, {2, 1, 3}, s),
              " 3 integer longname\n"
              " \"Mapping MAP from REG(3) to IND(2)\" ;\n"
              "2         ! north        maps to element number 2 of set IND\n"
              "1         ! south        maps to element number 1 of set IND\n"
              "3         ! %% Value not in the required range 1 to 2\n");
    EXPECT_EQ(mapping("c", 1, 3, {2, 1, 1}, s),
              " 3 strings length 12 longname\n"
              " \"Mapping MAP from REG(3) to COM(2)\" ;\n"
              "manufactures   ! north maps to manufactures\n"
              "food           ! south maps to food\n"
              "food           ! east maps to food\n");
    EXPECT_EQ(mapping("c", 2, 3, {1, 2}, s),
              " 2 strings length 12 longname\n"
              " \"Mapping MAP from IND(2) to COM(2)\" ;\n"
              "food           ! Element number 1 of set IND maps to food\n"
              "manufactures   ! Element number 2 of set IND maps to manufactures\n");
    // Values 0 and 3 above were out of range, yet the shared status has not failed.
    ASSERT_FALSE(s.failed()) << s.trimmedStr();

    // Form "c" writes element names, which IND as the target cannot supply.
    mapping("c", 1, 2, {1, 1, 1}, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected CODESK for WRTP c");
    s.clear();
    mapping("x", 1, 2, {1, 1, 1}, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected WRTP");
}

TEST_F(StringText, MappingAsNumbersReadsBackAsIntegers)
{
    Status s;
    mapping("i", 1, 3, {2, 1, 2}, s);
    const int32_t unit = open("map.txt", "old");
    // Starting from zeros, the comparison holds only if the values were really read.
    std::vector<int32_t> back(3, 0);
    FText<3> order;
    FText<4> header;
    FText<70> longName;
    bool headerGiven = false, success = false;
    rwi2tx("r", unit, order, 0, vecView(back.data(), 3), ',', 0, 3, 1, 1, 1, 3, 1, false, false, {}, false, success,
           headerGiven, header, longName, s);
    EXPECT_TRUE(success) << output();
    EXPECT_EQ(back, (std::vector<int32_t>{2, 1, 2}));
}

}  // namespace stringtext_test
