// Size texts of arrays and the check of extents in memory against sizes on a file.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/runflags.h"
#include "support/terminal_capture.h"
#include "support/textmatch.h"
#include "text/arraysizes.h"

namespace arraysizes_test {

namespace {

using Seven = std::array<int32_t, 7>;

// zkcxsz2 takes the number of dimensions by reference. A count given as 3 is used as it stands,
// while -1 asks for it to be worked out and handed back.
TEST(SizeText, ExtentsJoinedByXWithTrailingOnesCountedAway)
{
    struct Case {
        int32_t ndim;
        Seven extents;
        std::string text;
        int32_t ndimAfter;
    };
    // When counting, the last extent other than 1 decides: {5, 1, 3, 1, ...} gives 3 and keeps the
    // inner 1. A zero extent counts as other than 1, and all ones still leave one dimension. The
    // 9s and 7s lie beyond the given count and must not show up in the text.
    const Case cases[] = {
        {3, {3, 4, 2, 9, 9, 9, 9}, "3x4x2", 3},
        {-1, {5, 1, 3, 1, 1, 1, 1}, "5x1x3", 3},
        {-1, {5, 1, 1, 1, 1, 1, 1}, "5", 1},
        {-1, {1, 1, 1, 1, 1, 1, 1}, "1", 1},
        {-1, {4, 0, 1, 1, 1, 1, 1}, "4x0", 2},
        {0, {7, 7, 7, 7, 7, 7, 7}, "1", 1},
    };
    for (const Case& c : cases) {
        // The "#" has to be gone afterwards, since the trimmed text is compared as a whole and not
        // just up to `length`.
        FText<20> text("#");
        int32_t ndim = c.ndim;
        int32_t length = 0;
        Status errmes;
        zkcxsz2(ndim, c.extents, text, length, errmes);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(text.sub(1, length).str(), c.text);
        EXPECT_EQ(text.trimmedStr(), c.text);
        EXPECT_EQ(ndim, c.ndimAfter);
    }
}

// "123x4567" needs eight characters and the text holds six. The call fails, yet the part that
// fitted, "123x45", is left in place.
TEST(SizeText, NumberWithoutRoomFails)
{
    FText<6> text;
    int32_t ndim = 2;
    int32_t length = 0;
    Status errmes;
    TerminalCapture terminal;
    zkcxsz2(ndim, {123, 4567, 1, 1, 1, 1, 1}, text, length, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-CHAR not long enough");
    EXPECT_EQ(text.str(), "123x45");
}

// The largest int32_t and its neighbour both have ten digits, so seven of them joined by "x" make
// 76 characters, while the two sizes still differ.
constexpr int32_t kMost = 2147483647;
constexpr int32_t kNext = kMost - 1;

// Seven copies of `extent` joined by "x".
std::string repeatedSize(const std::string& extent)
{
    std::string text = extent;
    for (int k = 2; k <= 7; ++k) text += "x" + extent;
    return text;
}

// Extents are exact when they agree dimension by dimension, and compatible when they agree once
// the ones are dropped, so 3x1x4 in memory takes 3x4 from the file. 4x3 against 3x4 has the same
// number of values but fails, because order counts. A mismatch is told on the terminal and through
// the flags; the Status stays good.
TEST(ExtentCheck, ExactCompatibleOrReported)
{
    struct Case {
        Seven memory;
        int32_t ndim;
        // Entries beyond `ndim` are not looked at, which is why the cases can leave zeros there.
        Seven file;
        bool compatible, exact;
        std::string message;
    };
    const Case cases[] = {
        {{3, 4, 1, 1, 1, 1, 1}, 3, {3, 4, 1, 0, 0, 0, 0}, true, true, ""},
        {{3, 1, 4, 1, 1, 1, 1}, 2, {3, 4, 0, 0, 0, 0, 0}, true, false, ""},
        {{3, 4, 1, 1, 1, 1, 1}, 7, {1, 3, 1, 4, 1, 1, 1}, true, false, ""},
        {{4, 3, 1, 1, 1, 1, 1}, 2, {3, 4, 0, 0, 0, 0, 0}, false, false,
         " Expecting data of size 4x3 but found data of size 3x4 on the file.\n"},
        {{1, 1, 1, 1, 1, 1, 1}, 1, {2, 0, 0, 0, 0, 0, 0}, false, false,
         " Expecting data of size 1 but found data of size 2 on the file.\n"},
        // The longest size texts: seven extents of the most digits.
        {{kMost, kMost, kMost, kMost, kMost, kMost, kMost}, 7, {kNext, kNext, kNext, kNext, kNext, kNext, kNext},
         false, false,
         " Expecting data of size " + repeatedSize("2147483647") + " but found data of size " +
             repeatedSize("2147483646") + " on the file."},
    };
    for (const Case& c : cases) {
        zkrun.reset();
        TerminalCapture terminal;
        // Both flags start as the opposite of what is expected, so a call that leaves one unset is
        // caught.
        bool compatible = !c.compatible;
        bool exact = !c.exact;
        Status errmes;
        zkchmd(c.memory, c.ndim, c.file, compatible, exact, errmes);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(compatible, c.compatible);
        EXPECT_EQ(exact, c.exact);
        if (c.message.empty()) {
            EXPECT_EQ(terminal.text(), "");
        } else {
            EXPECT_TRUE(shows(terminal.text(), c.message)) << terminal.text();
        }
    }
}

}  // namespace

namespace {

// Sets A (numbered elements) and COM (known names "food", "manufactures").
struct ArgumentTables {
    // Twelve characters are just enough for "manufactures".
    TextArray names{12, 2};
    TextArray elements{12, 2};
    // Position in `elements` of each set's first element: 0 for A, which has no names, and 1 for
    // COM.
    std::vector<int32_t> address = {0, 1};
    ArgumentTables()
    {
        names(1) = "A";
        names(2) = "COM";
        elements(1) = "food";
        elements(2) = "manufactures";
    }
    // In "nk" the letters stand for the sets in turn, n for numbered and k for known names. The
    // view points into `address`, so this object must outlive it.
    SetTableView view() { return {names, "nk", vecView(address.data(), 2), elements}; }
};

// Here the count is passed by value, so a literal will do. A count of 0 gives "1" whatever the
// extents, and 8 is refused because there are seven at most.
TEST(SizeText, FixedCountLeavesTheCallersCount)
{
    FText<20> text;
    int32_t length = 0;
    Status errmes;
    zkcxsz(0, {5, 5, 1, 1, 1, 1, 1}, text, length, errmes);
    EXPECT_EQ(text.sub(1, length).str(), "1");
    TerminalCapture quiet;
    zkcxsz(8, {5, 5, 1, 1, 1, 1, 1}, text, length, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-ACDIM is out of range");
}

// A selector of 0 writes the set's name, -1 a placeholder, and a positive one an element: by
// number for A, by quoted name for COM. Placeholders are numbered among themselves, so the fourth
// argument of (A;%1;A;%2) is %2 and not %4.
TEST(ArgumentText, SetsElementsAndPlaceholders)
{
    ArgumentTables t;
    const SetTableView tables = t.view();
    struct Case {
        int32_t nargs;
        Seven sets, selectors;
        const char* separator;
        std::string text;
    };
    const Case cases[] = {
        {2, {1, 2}, {0, -1}, ",", "(A,%1)"},
        {2, {1, 2}, {3, 2}, ",", "(3,\"manufactures\")"},
        {4, {1, 2, 1, 2}, {0, -1, 0, -1}, ";", "(A;%1;A;%2)"},
        {0, {}, {}, ",", "("},
    };
    for (const Case& c : cases) {
        FText<40> text;
        int32_t length = 0;
        Status errmes;
        zkses2(c.nargs, std::string(c.separator), c.sets, c.selectors, tables, text, length, errmes);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(text.sub(1, length).str(), c.text);
    }
    FText<8> small;
    int32_t length = 0;
    Status errmes;
    TerminalCapture quiet;
    // zksesz takes no separator and writes commas. The first eight characters, up to the comma
    // after "food", fill the text, and the second element finds no room.
    zksesz(2, {2, 2}, {1, 2}, tables, small, length, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-SECH too small");
    EXPECT_EQ(small.str(), "(\"food\",");  // what fitted
}

// A range ends at first + count - 1, so first 2 with count 7 reads 2-8. A count of 1 gives the
// position alone, a count of 0 gives 0, and a first of -1 gives a placeholder.
TEST(PositionText, PlaceholdersPositionsAndRanges)
{
    struct Case {
        int32_t ndim;
        Seven firsts, counts;
        std::string text;
    };
    const Case cases[] = {
        {3, {4, 1, 2}, {1, 0, 7}, "(4, 0, 2-8)"},
        {3, {-1, -1, 3}, {1, 1, 3}, "(%1, %2, 3-5)"},
        {1, {9}, {1}, "(9)"},
    };
    for (const Case& c : cases) {
        FText<40> text;
        int32_t length = 0;
        Status errmes;
        zkcpsz(c.ndim, c.firsts, c.counts, text, length, errmes);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(text.sub(1, length).str(), c.text);
    }
    TerminalCapture quiet;
    for (const auto& [ndim, count, status] : {std::tuple{0, 1, "E-Expected ACDIM at least 1"},
                                              std::tuple{1, -1, "E-Unexpected N value"}}) {
        FText<40> text;
        int32_t length = 0;
        Status errmes;
        zkcpsz(ndim, {1}, {count}, text, length, errmes);
        EXPECT_EQ(errmes.trimmedStr(), std::string(status));
    }
    // "(10, 20)" takes eight characters, two more than there is room for.
    FText<6> small;
    int32_t length = 0;
    Status errmes;
    zkcpsz(2, {10, 20}, {1, 1}, small, length, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-CHAR not long enough");
}

}  // namespace

}  // namespace arraysizes_test
