// Numbering items without the post-simulation ones.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "support/terminal_capture.h"
#include "model/executors/executors.h"

namespace numbering_test {

namespace {

// Spreads the string over a one-based list, one character per item in the same order; an empty
// string gives a list of extent 0.
TextArray lettersOf(const std::string& letters)
{
    TextArray list(1, static_cast<int>(letters.size()));
    for (std::size_t i = 0; i < letters.size(); ++i) list(static_cast<int>(i) + 1) = std::string(1, letters[i]);
    return list;
}

TEST(Numbering, GivesTheOrdinaryItemsConsecutiveNumbers)
{
    // A "y" item gets 0 and does not advance the count, so "nynn" gives 1, 0, 2, 3 rather than 1,
    // 0, 3, 4.
    const struct {
        std::string letters;
        std::vector<int32_t> numbers;
    } cases[] = {{"", {}}, {"nynn", {1, 0, 2, 3}}, {"yy", {0, 0}}, {"nnn", {1, 2, 3}}};
    for (const auto& c : cases) {
        const TextArray letters = lettersOf(c.letters);
        // One entry more than there are items: the spare must still hold -5 afterwards, which
        // shows that nothing is written past the last item, even with no items.
        std::vector<int32_t> numbers(c.letters.size() + 1, -5);
        Status s;
        yqords(static_cast<int32_t>(numbers.size()), static_cast<int32_t>(c.letters.size()), letters,
               vecView(numbers.data(), static_cast<int64_t>(numbers.size())), s);
        EXPECT_FALSE(s.failed());
        std::vector<int32_t> expected = c.numbers;
        expected.push_back(-5);
        EXPECT_EQ(numbers, expected) << c.letters;
    }
}

TEST(Numbering, RefusesAnyOtherLetterAndMoreItemsThanTheListsHold)
{
    zkrun.reset();
    zkruni.reset();
    TerminalCapture terminal;
    const struct {
        std::string letters;
        int32_t n;
        const char* status;
        // In "nxn" the first item has its 1 before the "x" stops the run; 3 items against lists of
        // 2 are refused before any entry is written.
        std::vector<int32_t> numbers;  // the entries before the fault are written, the others kept
    } cases[] = {{"nxn", 3, "E-Unexpected STPOSTSIM: x", {1, -5, -5}}, {"nn", 3, "E-Parameter value problem", {-5, -5}}};
    for (const auto& c : cases) {
        const TextArray letters = lettersOf(c.letters);
        // No spare entry here, so the length passed is the number of letters and n = 3 exceeds it
        // for "nn".
        std::vector<int32_t> numbers(c.letters.size(), -5);
        Status s;
        yqords(static_cast<int32_t>(numbers.size()), c.n, letters,
               vecView(numbers.data(), static_cast<int64_t>(numbers.size())), s);
        EXPECT_EQ(s.trimmedStr(), c.status);
        EXPECT_EQ(numbers, c.numbers);
    }
    // The capture spans both cases, so these texts may come from either one.
    EXPECT_NE(terminal.text().find("internal program error"), std::string::npos);
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: YQORDS)"), std::string::npos);
}

}  // namespace

}  // namespace numbering_test
