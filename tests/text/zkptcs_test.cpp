// Texts placed in fields, and the integer slices of the message layer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/terminal_capture.h"
#include "text/text.h"

namespace zkptcs_test {

namespace {

// Checks how a text is placed in a fixed-width field: centred, right, left or cut, and refused
// when the field is too narrow or the placement unknown. Fields start full of '#', so any position
// left unwritten shows up in the comparison.
TEST(PlaceInField, LeftCentredRightAndCut)
{
    struct Case {
        std::string_view where;
        std::string_view text;
        int width;
        std::string_view field;
    };
    const Case cases[] = {
        {"c", "ab", 7, "  ab   "},
        {"r", "ab", 7, "     ab"},
        {"l", "ab   ", 7, "ab     "},
        {"c", "abc", 12, "    abc     "},
        {"l", "abcdefghijkl", 11, "abcdefghi.."},
        {"c", "   ", 4, "    "},  // an all-blank text counts one blank
    };
    for (const Case& c : cases) {
        std::string field(static_cast<std::size_t>(c.width), '#');
        Status status;
        zkptcs(c.where, c.text, TextRef(field.data(), c.width), status);
        EXPECT_TRUE(status.ok());
        EXPECT_EQ(field, c.field) << c.where << " '" << c.text << "'";
    }
}

TEST(PlaceInField, RefusesANarrowFieldAndAnUnknownPlacement)
{
    TerminalCapture capture;  // keeps the notices off the test output
    struct Case {
        std::string_view where;
        int width;
        std::string_view status;
    };
    for (const Case& c : {Case{"c", 2, "E-WIDTH too small"}, Case{"x", 7, "E-Unexpected POSCH"}}) {
        // Width 2 would hold "ab" exactly, yet it is refused.
        std::string field(static_cast<std::size_t>(c.width), '#');
        Status status;
        zkptcs(c.where, "ab", TextRef(field.data(), c.width), status);
        EXPECT_EQ(status.trimmedStr(), c.status);
        EXPECT_EQ(field, std::string(static_cast<std::size_t>(c.width), '#'));  // unchanged
    }
    EXPECT_NE(capture.text().find("(ERROR RETURN FROM ROUTINE: ZKPTCS)"), std::string::npos);
}

}  // namespace

}  // namespace zkptcs_test
