// The comment block heading an array written as text data.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "model/executors/executors.h"
#include "support/support.h"

namespace textcomments_test {

namespace {

// Runs yqhwct on a new file and returns the text it wrote; zkrun and zkruni are reset first so
// that no earlier test shows through. The entries of sets are places in names, 1 for COM and 2 for
// REG, with 0 where there is no further argument; unused sizes are 1.
std::string commentBlock(const char* name, int32_t narg, std::array<int32_t, 7> sets, std::array<int32_t, 7> sizes,
                         const std::string& label)
{
    zkrun.reset();
    zkruni.reset();
    testing_support::TempDir dir;
    TextArray names(12, 2), elements(12, 5);
    names(1) = std::string("COM");
    names(2) = std::string("REG");
    FText<2> status{"kk"};
    std::vector<int32_t> address{1, 3};
    const SetTableView tables{names, status, vecView(address.data(), 2), elements};
    Status s;
    int32_t unit = 0;
    zkunit("new", unit, s);
    unitio::OpenOptions o;
    o.disposition = unitio::Disposition::New;
    EXPECT_EQ(unitio::open(unit, dir.file("out.txt"), o), unitio::kOk);
    yqhwct(unit, std::string(name), narg, sizes, ",", label, sets, {0, 0, 0, 0, 0, 0, 0}, tables, s);
    EXPECT_FALSE(s.failed()) << s.str();
    unitio::close(unit, true);
    std::string text = testing_support::readText(dir.file("out.txt"));
    if (text.rfind(" \n", 0) == 0) text.erase(0, 1);  // an empty line is written as one blank
    return text;
}

TEST(TextComments, TitleUnderlinedWithSizeAndLabel)
{
    // The dashes run from the blank after the exclamation mark to the closing bracket of the name,
    // not under the size: " Values of PRICES(COM,REG)" is 1 + 10 + 6 + 9 = 26 characters. The
    // short label loses its leading blanks and gains square brackets.
    EXPECT_EQ(commentBlock("PRICES", 2, {1, 2, 0, 0, 0, 0, 0}, {2, 3, 1, 1, 1, 1, 1}, "  Prices of goods"),
              "\n !\n ! Values of PRICES(COM,REG) - an array of size 2x3\n !" + std::string(26, '-') +
                  "\n !\n ! [Prices of goods]\n");
    // A label of 75 characters is written whole, without the brackets.
    const std::string label75(75, 'L');
    EXPECT_EQ(commentBlock("ONE", 0, {}, {1, 1, 1, 1, 1, 1, 1}, label75),
              "\n !\n ! Values of ONE  (a single number)\n !" + std::string(14, '-') + "\n !\n ! " + label75 + "\n");
    // With seven arguments the title carries no size, which follows the underline on a line of its
    // own; the empty label adds no line.
    EXPECT_EQ(commentBlock("ABCDEFGHIJKLMNO", 7, {1, 2, 1, 2, 1, 2, 1}, {2, 3, 2, 3, 2, 3, 2}, ""),
              "\n !\n ! Values of ABCDEFGHIJKLMNO(COM,REG,COM,REG,COM,REG,COM)\n !" + std::string(55, '-') +
                  "\n !\n ! This array is of size 2x3x2x3x2x3x2\n");
}

}  // namespace

}  // namespace textcomments_test
