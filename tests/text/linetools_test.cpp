// Line and word tools: control characters, "!" comments and the words of a line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "text/linetools.h"

namespace linetools_test {

namespace {

// The words zkgnw3 finds in `text`, one after the other.
std::vector<std::string> words(const std::string& text, const std::string& separators, bool quotes)
{
    std::vector<std::string> found;
    // Positions count from 1 and `last` belongs to the word, hence first - 1 and last - first + 1
    // below. A word from 2 to 2 is substr(1, 1).
    int32_t start = 1;
    for (;;) {
        bool any = false;
        int32_t first = 0, last = 0;
        Status s;
        zkgnw3(text, start, !separators.empty(), separators, quotes, any, first, last, s);
        if (!any) return found;
        found.push_back(text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
        // Going on right behind the word lets neighbouring separators come out one by one.
        start = last + 1;
    }
}

}  // namespace

using LineTools = CleanRun;

TEST_F(LineTools, WordsBetweenBlanksTabsAndSeparators)
{
    using W = std::vector<std::string>;
    // Blanks and tabs only divide words, while a separator is a word itself. A quoted stretch
    // stays whole, with its quotes.
    EXPECT_EQ(words("  file\tx=\"a b\";  ", "=;", true), (W{"file", "x", "=", "\"a b\"", ";"}));
    EXPECT_EQ(words("1,,2 3", ",", false), (W{"1", ",", ",", "2", "3"}));
    // With quotes off, a quote is an ordinary character and the blank inside splits the text.
    EXPECT_EQ(words("say \"a b\"", "", false), (W{"say", "\"a", "b\""}));
    EXPECT_EQ(words("   ", ",", false), W{});
    // A quote with no closing quote gives no word, and says so.
    EXPECT_EQ(words("x \"open", "", true), W{"x"});
    EXPECT_TRUE(output().find("No matching quote for quote in position 3.") != std::string::npos) << output();
}

TEST_F(LineTools, CommentsAndControlCharacters)
{
    struct Case { std::string line; std::string kept; int32_t length; };
    // In "a!!b!c" the pair gives one "!" and the single mark cuts the rest, leaving 3 characters.
    for (const Case& c : {Case{"a!!b!c", "a!b", 3}, Case{"ab!", "ab", 2}, Case{"ab!!", "ab!", 3},
                          Case{"!all comment", "", 0}, Case{"  ! note", "  ", 2}, Case{"plain", "plain", 5}}) {
        FText<20> line(c.line);
        int32_t length = static_cast<int32_t>(c.line.size());
        Status s;
        zkisex(line, length, s);
        EXPECT_EQ(length, c.length) << c.line;
        EXPECT_EQ(line.sub(1, length).str(), c.kept) << c.line;
        // The cut part must be blanked as well, not just left out of the length.
        EXPECT_TRUE(isBlank(line.view().from(length + 1))) << c.line;
    }

    FText<8> out;
    bool found = false;
    int32_t pos = 0;
    Status s;
    // The literal is split because "c" would otherwise continue the hexadecimal escape. The
    // permitted tab becomes a blank without being reported; the first character reported is number
    // 4.
    zkrmcc(std::string("a\tb\x01" "c\x7f", 6), "\t", "", out, found, pos, s);
    EXPECT_EQ(out.str(), "a b c   ");
    EXPECT_TRUE(found);
    EXPECT_EQ(pos, 4);
    // Three characters do not fit into two, which must fail instead of cutting the text.
    FText<2> tooShort;
    zkrmcc("abc", "\t", "", tooShort, found, pos, s);
    EXPECT_EQ(s.trimmedStr(), "E-OUTSTR not long enough");
}

}  // namespace linetools_test
