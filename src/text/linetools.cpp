// Line and word tools (zkrmcc, zkisex, zkgnw3, zkgnw2): control characters, "!" comments
// and the words of a line. No shared records.
#include "foundation/fault.h"
#include "text/linetools.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/messages.h"

namespace {

constexpr char kTab = '\t';

// The cast matters where plain char is signed: a byte above 127, such as 0xE9, would otherwise
// compare as negative and be taken for a control character.
bool isControl(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}

// Searches by length, not up to a terminator, so a NUL can be a member of the set and an empty set
// contains nothing.
bool contains(TextView set, char c)
{
    return std::memchr(set.data(), c, static_cast<std::size_t>(set.len())) != nullptr;
}

bool separatesWords(char c)
{
    return c == ' ' || c == kTab;
}

}  // namespace

// `toBlank` is tested first and wins over `allowed`, and a character blanked through it is not
// reported. A TAB in neither set is blanked and, if it is the first such character, gives its
// 1-based place in `pos`.
void zkrmcc(TextView line, TextView toBlank, TextView allowed, TextRef out, bool& found, int32_t& pos,
            Status& errmes)
{
    found = false;
    pos = 0;
    if (out.len() < line.len()) {
        return fault::fail("ZKRMCC", "E-OUTSTR not long enough", errmes, fault::internal);
    }
    out = line;
    for (int i = 1; i <= line.len(); ++i) {
        const char c = line.at(i);
        if (contains(toBlank, c)) {
            out.at(i) = ' ';
        } else if (isControl(c) && !contains(allowed, c)) {
            out.at(i) = ' ';
            if (!found) {
                found = true;
                pos = i;
            }
        }
    }
}

// Works in place from left to right, shortening `length` as it goes. With "a!!b!c" and length 6,
// the pair at 2 closes up to "a!b!c" (length 5), then the "!" at 4 starts the comment, leaving
// "a!b" and length 3. Blanks before the comment still count in `length`.
void zkisex(TextRef line, int32_t& length, Status& /*errmes*/)
{
    for (int i = 1; i <= length; ++i) {
        if (line.at(i) != '!') continue;
        if (i < length && line.at(i + 1) == '!') {
            // "!!" is one literal "!": the rest of the line moves one place left.
            std::memmove(&line.at(i + 1), &line.at(i + 1) + 1, static_cast<std::size_t>(length - i - 1));
            line.at(length) = ' ';
            --length;
            // Moving on steps past the "!" just kept, so it cannot pair with the character that
            // has moved up behind it: "!!!" becomes "!" followed by an empty comment.
            continue;
        }
        line.sub(i, length).blank();
        length = i - 1;
        return;
    }
}

// Positions are 1-based and inclusive, so a caller steps through a line by starting again at
// `last` + 1. With "," as separator "a,b" gives 1..1, 2..2 and 3..3; without separators it is one
// word, 1..3.
void zkgnw3(TextView text, int32_t start, bool useSeparators, TextView separators, bool honourQuotes, bool& found,
            int32_t& first, int32_t& last, Status& errmes)
{
    found = false;
    first = 0;
    last = 0;
    int i = std::max(start, 1);
    while (i <= text.len() && separatesWords(text.at(i))) ++i;
    if (i > text.len()) return;
    const char c = text.at(i);
    // Tested before the quote, so a double quote listed among the separators is a word by itself
    // even with `honourQuotes`.
    if (useSeparators && contains(separators, c)) {
        found = true;
        first = last = i;
        return;
    }
    if (honourQuotes && c == '"') {
        int close = i + 1;
        while (close <= text.len() && text.at(close) != '"') ++close;
        if (close > text.len()) {
            // The "?" stands one place after the quote, under the word the quote leaves open.
            std::string marker(static_cast<std::size_t>(i), ' ');
            marker += '?';
            zktog("t", 0, "\\n%t", "\\x", "\\x", text, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
            if (!errmes.failed()) zktog("t", 0, "\\n%t", "\\x", "\\x", marker, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
            if (!errmes.failed())
                zktog("t", 0, "\\n \\%\\% No matching quote for quote in position %i.", "\\x", "\\x", " ", " ", " ", i,
                      0, 0.0f, 0.0f, errmes);
            // An unmatched quote is reported to the user but does not itself set `errmes`; the
            // caller gets `found` false, as at the end of the line.
            if (errmes.failed()) peret("ZKGNW3");
            return;
        }
        // The range includes both quotes, so the caller has to take them off.
        found = true;
        first = i;
        last = close;
        return;
    }
    // From here a quote is an ordinary character: only blanks, TABs and active separators end the
    // word.
    int end = i;
    while (end < text.len()) {
        const char next = text.at(end + 1);
        if (separatesWords(next) || (useSeparators && contains(separators, next))) break;
        ++end;
    }
    found = true;
    first = i;
    last = end;
}

void zkgnw2(TextView text, int32_t start, bool useSeparators, TextView separators, bool& found, int32_t& first,
            int32_t& last, Status& errmes)
{
    zkgnw3(text, start, useSeparators, separators, false, found, first, last, errmes);
    if (errmes.failed()) peret("ZKGNW2");
}
