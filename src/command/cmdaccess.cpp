// Statement access (cmgnck, cmgnwc, cmexwd, cmsep, refuseSecondStatement,
// refuseStatementPair, refuseTypographicQuotes, cmpsc, cmpsoc, cmpyn, cmdbop, zkreps): the
// consumers' way into the Stored Command file. Reads the statements of the store it is given and writes only
// their taken marks (negative cmst elements).
#include "command/cmdaccess.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"
#include "text/linetools.h"

namespace {

constexpr int kValueBuffer = 256;      // a value word as the valued statements read it
constexpr int kWordBuffer = 512;       // a word as cmexwd and cmdbop read it
constexpr int kLongestWord = 1024;     // the longest word cmgnwc returns
constexpr int kWindow = 76;            // characters of a statement shown around an error
// Within this distance of either end of a long statement the shown part stops following the error
// and is pinned to that end.
constexpr int kHalfWindow = 38;
constexpr int kPastEnd = 3;            // an error position this far past the end is shown at the end
constexpr int kLongestNewName = 1024;  // a file name after "<cmf>" is replaced
constexpr int kNotTextLength = 251;    // of a yes text after "Not "

// A statement number outside 1..ncmst is a fault of the caller.
bool statementInRange(const ZkcmRecord& cm, int32_t statement, TextView name, Status& errmes)
{
    tstlei(1, statement, "E 1 110", errmes);
    // The upper limit is the smaller of the statement count and the size of cmst, so a count
    // larger than the array cannot lead to an element past its end.
    if (!errmes.failed())
        tstlei(statement, std::min<int32_t>(cm.ncmst, static_cast<int32_t>(cm.cmst.size())), "E 1 120", errmes);
    if (!errmes.failed()) return true;
    peret(name);
    return false;
}

// Taking a statement negates its cmst element, so the absolute value gives the same first
// character before and after. Code that must look at taken statements too relies on this.
int32_t statementStart(const ZkcmRecord& cm, int32_t statement) { return std::abs(cm.cmst(statement)); }

// The characters of a statement from its first to its ";" (empty for an abandoned one).
TextView statementText(const ZkcmRecord& cm, int32_t statement)
{
    const int64_t first = statementStart(cm, statement);
    // The end is clipped to the characters stored, so the view never runs past cmch. A start below
    // 1, or one after the end, then gives the empty text.
    const int64_t last = std::min<int64_t>(cm.cmen(statement), cm.cmch.size());
    if (first < 1 || first > last) return TextView();
    return TextView(&cm.cmch(first), static_cast<int>(last - first + 1));
}

// The blank-separated words of a text.
std::vector<TextView> wordsOf(TextView text, Status& errmes)
{
    // The words are views of the caller's characters, not copies, so the text passed in must
    // outlive the returned vector.
    std::vector<TextView> words;
    for (int32_t start = 1;;) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnwl(text, start, found, first, last, errmes);
        if (errmes.failed() || !found) return words;
        words.push_back(text.sub(first, last));
        // Offsets count from 1 and last is the word's final character, so the search resumes just
        // behind it.
        start = last + 1;
    }
}

// Whether the statement's first words are `keywords`, each of the same length and equal
// without regard to case.
bool beginsWith(TextView statement, const std::vector<TextView>& keywords, Status& errmes)
{
    int32_t start = 1;
    for (const TextView& keyword : keywords) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnwl(statement, start, found, first, last, errmes);
        // A statement that runs out of words before the keywords do is no match. An abandoned
        // statement, whose text is empty, is turned away here as well.
        if (errmes.failed() || !found) return false;
        bool equal = false;
        // The lengths are compared first, so a keyword never matches merely as the beginning of a
        // longer word: "option" does not accept "options".
        if (last - first + 1 == keyword.len()) iccheq(statement.sub(first, last), keyword, equal);
        if (!equal) return false;
        start = last + 1;
    }
    // An empty keyword list skips the loop and arrives here, so it matches whatever statement it
    // is tried on.
    return true;
}

// The word after `skip` words from offset `start` of the statement: the offsets of its
// first and last characters. Quoted words keep their quotes and inner blanks.
bool findWord(const ZkcmRecord& cm, int32_t statement, int32_t start, int32_t skip, int32_t& first, int32_t& last,
              Status& errmes)
{
    // The offsets returned count from 1 within the statement, not within cmch. To point at a word,
    // a caller adds statementStart and subtracts 1.
    const TextView text = statementText(cm, statement);
    int32_t from = std::max<int32_t>(start, 1);
    // The loop runs skip + 1 times and leaves the offsets of the last word read. In "pivot
    // parameter = 5 ;" from offset 1, skip 0 gives "pivot" and skip 3 gives "5". skip must not be
    // negative: the loop would not run and the result would be true with the offsets unset.
    for (int32_t k = 0; k <= skip; ++k) {
        bool found = false;
        zkgnw3(text, from, false, " ", true, found, first, last, errmes);
        if (errmes.failed()) return false;
        if (!found) return false;
        from = last + 1;
    }
    return true;
}

// Points at `position` in the statement, explains with `message` (one text and one
// integer to fill in) and fails with `failure`.
void refuseStatement(const ZkcmRecord& cm, int32_t statement, int32_t position, TextView message, TextView text,
                     int32_t value, TextView name, TextView failure, Status& errmes)
{
    // position is an index into cmch, as cmsep takes it, not an offset in the statement. If
    // printing the explanation fails, that error is the one returned and failure is not raised.
    cmsep("sm", cm, statement, position, errmes);
    if (!errmes.failed()) zkto1(message, text, value, errmes);
    if (failed(name, errmes)) return;
    fault::fail(name, failure, errmes, fault::plain);
}

// The number of blank-separated words of a lead.
int32_t wordCount(TextView lead)
{
    // Words are counted by their blanks, so the lead must have single blanks between words and
    // none at its ends: "pivot parameter =" has two blanks and gives 3. A trailing blank would
    // count as one more word and shift the place where the value is looked for.
    return static_cast<int32_t>(std::count(lead.data(), lead.data() + lead.len(), ' ')) + 1;
}

// The words a valued statement is looked up by and named by in its refusals: its lead, and
// the "=" when one follows ("pivot parameter =", "save LU file").
std::string valueLead(std::string_view lead, bool equals)
{
    return std::string(lead) + (equals ? " =" : "");
}

// The typographic quotes in UTF-8 (left and right, double and single): three bytes each.
constexpr int kTypographicQuoteBytes = 3;
// An entry added here must also be three bytes long, since refuseTypographicQuotes cuts
// kTypographicQuoteBytes bytes out of the statement to show the character.
constexpr std::string_view kTypographicQuotes[] = {"\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\x98", "\xE2\x80\x99"};

// The offset of the first typographic quote of the statement outside plain double quotes
// (a quoted name may hold any character); 0 when there is none.
int32_t typographicQuoteAt(TextView text)
{
    const std::string_view s = text.sv();
    bool quoted = false;
    for (std::size_t k = 0; k < s.size(); ++k) {
        // Each plain double quote switches the state, and characters inside a quoted name are
        // passed over. After a quote that is never closed, the rest of the statement is passed
        // over too.
        if (s[k] == '"') quoted = !quoted;
        if (quoted) continue;
        for (const std::string_view quote : kTypographicQuotes) {
            // Near the end of the text substr returns fewer bytes than asked for, which compare
            // unequal, so no separate length test is needed. The result is a byte offset counted
            // from 1.
            if (s.substr(k, quote.size()) == quote) return static_cast<int32_t>(k) + 1;
        }
    }
    return 0;
}

// Statement `statement` begins as statement `first` does, with `keyword`, where one is allowed.
void refuseRepeated(TextView keyword, const ZkcmRecord& cm, int32_t first, int32_t statement, TextView name,
                    Status& errmes)
{
    // Pointing at the start makes the report name character number 1 of the repeated statement,
    // since the fault lies in the whole statement and not in one word.
    cmsep("sm", cm, statement, statementStart(cm, statement), errmes);
    if (!errmes.failed()) sayRepeated(keyword, first, statement, errmes);
    if (failed(name, errmes)) return;
    fault::fail(name, "E-Repeated command not allowed here", errmes, fault::plain);
}

// The part of the statement shown around `position` and the column of the pointer in it.
// A minus sign before a whole number: a value the integer statements refuse.
bool isNegativeInteger(TextView word, Status& errmes)
{
    const TextView text = word.trimmed();
    // A lone "-" has no digits to test, so at least two characters are required before the rest is
    // handed to zkctip. "-5" is tested as "5". The answer only selects the wording of a refusal
    // already decided on.
    if (text.len() < 2 || text.at(1) != '-') return false;
    bool isInteger = false;
    int32_t value = 0;
    zkctip(text.from(2), isInteger, value, errmes);
    return isInteger;
}

// Chooses the first character shown (from) and the column of position within it. With start 101
// and end 300, position 110 gives from 101 and column 10; position 290 gives from 225 and column
// 66; position 200 lies far from both ends and gives from 163 and column 38. For a position within
// the statement the column stays between 1 and kWindow, which cmsep checks before it sets the
// pointer.
void windowAround(int32_t start, int32_t end, int32_t position, int32_t& from, int32_t& column)
{
    if (end - start + 1 <= kWindow) {
        from = start;
    } else if (end - position <= kHalfWindow) {
        from = end - kWindow + 1;
    } else if (position - start <= kHalfWindow) {
        from = start;
    } else {
        from = position - kHalfWindow + 1;
    }
    column = position - from + 1;
}

}  // namespace

// Finds the first statement not yet taken that begins with the keyword and takes it by negating
// its cmst element; statement is 0 when there is none. Since a taken statement is passed over,
// calling again with the same keyword finds the next one, which is how cmpsc and cmdbop detect a
// repeated statement.
void cmgnck(TextView keyword, int32_t& statement, ZkcmRecord& cm, Status& errmes)
{
    statement = 0;
    const std::vector<TextView> keywords = wordsOf(keyword, errmes);
    if (failed("CMGNCK", errmes)) return;
    const int32_t count = std::min<int32_t>(cm.ncmst, static_cast<int32_t>(cm.cmst.size()));
    for (int32_t i = 1; i <= count; ++i) {
        // Negative means already taken. Zero means there is no first character, and negating it
        // could not mark it either.
        if (cm.cmst(i) <= 0) continue;
        const bool found = beginsWith(statementText(cm, i), keywords, errmes);
        if (failed("CMGNCK", errmes)) return;
        if (!found) continue;
        // The mark is set only after a full match, so statements tried in vain remain available to
        // other keywords.
        cm.cmst(i) = -cm.cmst(i);
        statement = i;
        return;
    }
}

void cmgnck(const StatementRow& row, int32_t& statement, ZkcmRecord& cm, Status& errmes)
{
    cmgnck(TextView(statementLead(row)), statement, cm, errmes);
}

// Unlike cmgnck, this considers taken statements as well and marks nothing, so its answer does not
// depend on which consumers have already run. It returns 0 when nothing matches or when the search
// fails.
int32_t firstStatement(TextView keyword, const ZkcmRecord& cm, Status& errmes)
{
    const std::vector<TextView> keywords = wordsOf(keyword, errmes);
    if (failed("FIRSTSTATEMENT", errmes)) return 0;
    const int32_t count = std::min<int32_t>(cm.ncmst, static_cast<int32_t>(cm.cmst.size()));
    for (int32_t i = 1; i <= count; ++i) {
        const bool found = beginsWith(statementText(cm, i), keywords, errmes);
        if (failed("FIRSTSTATEMENT", errmes)) return 0;
        if (found) return i;
    }
    return 0;
}

// Copies out the word that follows skip words from offset start. next receives the offset just
// behind it, counted within the statement, so it can serve as start of a further call. On failure
// word is blank and next keeps its old value.
void cmgnwc(TextRef word, int32_t statement, int32_t start, int32_t& next, int32_t skip, const ZkcmRecord& cm,
            Status& errmes)
{
    word.blank();
    if (!statementInRange(cm, statement, "CMGNWC", errmes)) return;
    int32_t first = 0;
    int32_t last = 0;
    const bool found = findWord(cm, statement, start, skip, first, last, errmes);
    if (failed("CMGNWC", errmes)) return;
    // Running out of words is an internal fault, not a user's error, so a caller that reads a list
    // must stop at the ";" itself, as cmdbop does.
    if (!found) return fault::fail("CMGNWC", "E-Word not found", errmes, fault::internal);
    const TextView text = statementText(cm, statement).sub(first, last);
    word = text.sub(1, std::min(text.len(), kLongestWord));
    next = last + 1;
}

// Requires a given word at a given place, for instance the ";" that must close a statement. On a
// match it returns quietly with next behind the word; otherwise it shows the place and fails with
// a plain message.
void cmexwd(TextView expected, int32_t start, int32_t& next, int32_t skip, const ZkcmRecord& cm, int32_t statement,
            Status& errmes)
{
    FText<kWordBuffer> word;
    cmgnwc(word, statement, start, next, skip, cm, errmes);
    if (failed("CMEXWD", errmes)) return;
    bool equal = false;
    icceq2(word, expected, equal, errmes);
    if (failed("CMEXWD", errmes)) return;
    if (equal) return;

    int32_t first = 0;
    int32_t last = 0;
    // cmgnwc reports only where the word ends, so the word is looked up again for its first
    // character. Adding the statement's start turns that offset into an index into cmch: start 101
    // and offset 7 give 107.
    findWord(cm, statement, start, skip, first, last, errmes);
    if (failed("CMEXWD", errmes)) return;
    cmsep("sm", cm, statement, statementStart(cm, statement) + first - 1, errmes);
    if (failed("CMEXWD", errmes)) return;
    zktog("t", 0, " Expected '%t' but found '%t'.", "\\x", "\\x", expected, word, " ", 0, 0, 0.0f, 0.0f, errmes);
    if (failed("CMEXWD", errmes)) return;
    fault::fail("CMEXWD", "E-Error in Command file statement", errmes, fault::plain);
}

// Prints the part of the statement around position with a "?" beneath the character, then the
// statement and character numbers. It does not itself raise the user's error: after a successful
// return the caller adds its explanation and fails.
void cmsep(TextView kind, const ZkcmRecord& cm, int32_t statement, int32_t position, Status& errmes)
{
    if (!statementInRange(cm, statement, "CMSEP", errmes)) return;
    const int32_t start = statementStart(cm, statement);
    const int32_t end = cm.cmen(statement);
    // The position is moved back before the range test and the window calculation. With an end of
    // 300, positions 301 to 303 are shown at 300, while 304 is refused as out of range.
    if (position > end && position <= end + kPastEnd) position = end;
    if (position < start || position > end + kPastEnd || end > cm.cmch.size()) {
        zkto2("\\n \\%\\% START=%i, END=%i", "\\x", " ", " ", start, end, errmes);
        if (!errmes.failed()) zkto1(" but CMCHPS=%i", " ", position, errmes);
        if (failed("CMSEP", errmes)) return;
        return fault::fail("CMSEP", "E-CMCHPS is out of range", errmes, fault::internal);
    }
    int32_t from = 0;
    int32_t column = 0;
    windowAround(start, end, position, from, column);
    if (column < 1 || column > kWindow) return fault::fail("CMSEP", "E-Unexpected LNPOS", errmes, fault::internal);
    // A statement shorter than the window ends before kWindow characters, so the view stops at the
    // statement's end and does not run into what follows in cmch.
    const TextView shown = TextView(&cm.cmch(from), std::min(kWindow, end - from + 1));
    FText<kWindow> pointer;
    pointer.at(column) = '?';

    // Both lines begin with the same single blank, which keeps the "?" under the character it
    // refers to.
    zktog("t", 0, "\\n %t\\n %t", "\\x", "\\x", shown, pointer, " ", 0, 0, 0.0f, 0.0f, errmes);
    if (failed("CMSEP", errmes)) return;
    TextView kindText;
    if (sameText(kind, "sy")) kindText = "Syntax";
    else if (sameText(kind, "sm")) kindText = "Semantic";
    else return fault::fail("CMSEP", "E-Unexpected TYPE", errmes, fault::internal);
    // Both numbers count from 1. The character number is relative to the statement, so it matches
    // the user's own text and not the index in cmch.
    zkto2(" \\%\\% %t error in Command file statement number %i near", "\\n      character number %i.", kindText, " ",
          statement, position - start + 1, errmes);
    if (errmes.failed()) peret("CMSEP");
}

void sayRepeated(TextView keyword, int32_t first, int32_t repeat, Status& errmes)
{
    // A user's repeated statement: the second line of this message, "This should not happen.",
    // would read as the program's own fault, and is left out.
    zkto1("\\%\\% Found more than one command beginning with \\n '%t'", keyword, 0, errmes);
    // Named without the "=" a valued statement is looked up by.
    const TextView lead = keyword.trimmed();
    // Two characters, the blank and the "=", are dropped: "pivot parameter =" has 17 characters
    // and is named by its first 15.
    const TextView named = lead.sv().ends_with(" =") ? lead.sub(1, lead.len() - 2) : lead;
    if (!errmes.failed())
        zkto2(" \\%\\% Statement number %i repeats statement number %i: a statement",
              "\\n beginning '%t' may appear only once in a Command file. Keep one of them.", named, " ", repeat, first,
              errmes);
}

// Explains why two statements cannot stand together and fails under the caller's own routine name
// and status. The caller has already detected the clash; nothing is looked up here.
void refuseStatementPair(TextView routine, TextView clash, TextView advice, TextView status, Status& errmes)
{
    zkto2("\\n \\%\\% %t", "\\n   [%t]", clash, advice, 0, 0, errmes);
    if (failed(routine, errmes)) return;
    fault::fail(routine, status, errmes, fault::plain);
}

void refuseSecondStatement(const StatementRow& row, const ZkcmRecord& cm, Status& errmes)
{
    // The keyword views point into this string, so it has to live until the loop is done.
    const std::string lead(statementLead(row));
    const std::vector<TextView> keywords = wordsOf(TextView(lead), errmes);
    if (failed("REFUSESECONDSTATEMENT", errmes)) return;
    int32_t first = 0;
    const int32_t count = std::min<int32_t>(cm.ncmst, static_cast<int32_t>(cm.cmst.size()));
    for (int32_t i = 1; i <= count; ++i) {
        const bool found = beginsWith(statementText(cm, i), keywords, errmes);
        if (failed("REFUSESECONDSTATEMENT", errmes)) return;
        // Taken statements are scanned too and no marks are changed, so the check gives the same
        // result before and after the statement has been consumed. The report points at the second
        // occurrence and names the first.
        if (found && first > 0) return refuseRepeated(TextView(lead), cm, first, i, "REFUSESECONDSTATEMENT", errmes);
        if (found) first = i;
    }
}

void refuseTypographicQuotes(const ZkcmRecord& cm, Status& errmes)
{
    // The lead is split once, before the loop, because the same words are compared with each
    // statement's beginning.
    const std::vector<TextView> verbal = wordsOf(TextView(statementLead(statementNamed("verbal description"))), errmes);
    if (failed("REFUSETYPOGRAPHICQUOTES", errmes)) return;
    const int32_t count = std::min<int32_t>(cm.ncmst, static_cast<int32_t>(cm.cmst.size()));
    for (int32_t i = 1; i <= count; ++i) {
        const TextView text = statementText(cm, i);
        const bool described = beginsWith(text, verbal, errmes);
        if (failed("REFUSETYPOGRAPHICQUOTES", errmes)) return;
        if (described) continue;  // a description is the user's prose
        const int32_t at = typographicQuoteAt(text);
        if (at == 0) continue;
        // at counts from 1 within the statement, so 1 is subtracted when it is added to the start.
        // The text shown below spans at to at + 2, the three bytes of the whole character; fewer
        // would print a broken one.
        cmsep("sy", cm, i, statementStart(cm, i) + at - 1, errmes);
        if (!errmes.failed())
            zkto1(" A typographic quote (a word processor's) stands here: %t", text.sub(at, at + kTypographicQuoteBytes - 1),
                  0, errmes);
        if (!errmes.failed()) zkto(" Write plain double quotes (\") around names and elements.", errmes);
        if (failed("REFUSETYPOGRAPHICQUOTES", errmes)) return;
        return fault::fail("REFUSETYPOGRAPHICQUOTES", "E-Typographic quote in Command file statement", errmes, fault::plain);
    }
}

// Reads the one value of a statement made up of keyword, value and ";". wordNumber is the value's
// place counted from 1, and kind selects a word ('c'), an integer ('i') or a real number ('r').
// Without such a statement found is 0, text is blank and both numbers are -1. found is set to 1
// before the value is checked, so errmes must be tested before found is relied on.
void cmpsc(TextView keyword, char kind, int32_t wordNumber, int32_t& found, TextRef text, int32_t& ivalue,
           float& rvalue, ZkcmRecord& cm, Status& errmes)
{
    found = 0;
    text.blank();
    ivalue = -1;
    rvalue = -1.0f;
    int32_t first = 0;
    // The first pass reads the value; the next one only looks for a repetition. Each pass takes a
    // statement, so the loop ends when cmgnck finds no more.
    while (true) {
        int32_t statement = 0;
        cmgnck(keyword, statement, cm, errmes);
        if (failed("CMPSC", errmes)) return;
        if (statement == 0) return;
        const int32_t start = statementStart(cm, statement);
        // Tested before anything is read, so a repeated statement cannot overwrite the value of
        // the first.
        if (found == 1) return refuseRepeated(keyword, cm, first, statement, "CMPSC", errmes);
        found = 1;
        first = statement;

        FText<kValueBuffer> word;
        int32_t next = 0;
        // cmgnwc wants the words to skip, one less than the word's number. For "pivot parameter =
        // 5 ;" the value is word 4, so 3 words are skipped.
        cmgnwc(word, statement, 1, next, wordNumber - 1, cm, errmes);
        if (failed("CMPSC", errmes)) return;
        TextView expectation;
        TextView failure;
        if (kind == 'c') {
            // A ";" where the word should stand means the value was left out. It has to be caught
            // here, because as a character value it would otherwise be accepted.
            if (sameText(word, ";")) {
                expectation = "Expected word after \\b\"%t\".";
                failure = "E-Expected word in Command file statement";
            } else {
                text = word;
            }
        } else if (kind == 'i') {
            bool isInteger = false;
            zkctip(word, isInteger, ivalue, errmes);
            if (failed("CMPSC", errmes)) return;
            if (!isInteger) {
                expectation = isNegativeInteger(word, errmes)
                                  ? TextView("Expected integer after \\b\"%t\" (a negative number is not allowed).")
                                  : TextView("Expected integer after \\b\"%t\".");
                if (failed("CMPSC", errmes)) return;
                failure = "E-Expected integer in Command file statement";
            }
        } else if (kind == 'r') {
            bool isReal = false;
            zkchtr(word, isReal, rvalue, errmes);
            if (failed("CMPSC", errmes)) return;
            if (!isReal) {
                expectation = "Expected real number after \\b\"%t\".";
                failure = "E-Expected real number in Command file statement";
            }
        } else {
            return fault::fail("CMPSC", "E-Unexpected EXVAL", errmes, fault::internal);
        }
        // A text in expectation is the sign that the value was refused. With a start of 101 and
        // the 17 characters of "pivot parameter =", the pointer goes to 101 + 17 + 1 = 119, behind
        // the keyword and its blank.
        if (expectation.len() > 0) {
            // The pointer stands on the character after the keyword and one blank.
            return refuseStatement(cm, statement, start + trimmedLength(keyword) + 1, expectation, keyword, 0, "CMPSC",
                                   failure, errmes);
        }
        // Skipping wordNumber words lands just behind the value, so a second value before the ";"
        // is refused instead of ignored.
        cmexwd(";", 1, next, wordNumber, cm, statement, errmes);
        if (failed("CMPSC", errmes)) return;
    }
}

void cmpsc(const StatementRow& row, char kind, int32_t& found, TextRef text, int32_t& ivalue, float& rvalue,
           ZkcmRecord& cm, Status& errmes)
{
    const std::string_view words = statementLead(row);
    // The statement's table syntax decides whether "=" belongs to the lead: it does when " = "
    // follows directly. wordCount then includes the "=", and the value is the next word.
    const std::string lead = valueLead(words, row.syntax.substr(words.size()).starts_with(" = "));
    cmpsc(TextView(lead), kind, wordCount(lead) + 1, found, text, ivalue, rvalue, cm, errmes);
}

void cmpsc(const KeywordRow& row, char kind, int32_t& found, TextRef text, int32_t& ivalue, float& rvalue,
           ZkcmRecord& cm, Status& errmes)
{
    const std::string lead = valueLead(row.keyword, equalsFollows(row.keyword));
    cmpsc(TextView(lead), kind, wordCount(lead) + 1, found, text, ivalue, rvalue, cm, errmes);
}

// Reads a word option and reduces it to one of the allowed letters. Only the word's first
// character counts, so "y" and "yes" are the same answer. When the statement is absent, letter
// keeps the value it had.
void cmpsoc(TextView keyword, int32_t wordNumber, TextView allowed, int32_t& found, char& letter, ZkcmRecord& cm,
            Status& errmes)
{
    FText<kValueBuffer> word;
    int32_t ivalue = 0;
    float rvalue = 0.0f;
    cmpsc(keyword, 'c', wordNumber, found, word, ivalue, rvalue, cm, errmes);
    if (failed("CMPSOC", errmes)) return;
    if (found == 0) return;
    for (int i = 1; i <= allowed.len(); ++i) {
        char other = ' ';
        chcs1(allowed.at(i), other, errmes);
        if (failed("CMPSOC", errmes)) return;
        // word[0] counts from 0 while at counts from 1, so both mean the first character. letter
        // is returned as spelled in allowed, whichever form the user typed, so callers need to
        // compare with that spelling only.
        if (word[0] == allowed.at(i) || word[0] == other) {
            letter = allowed.at(i);
            return;
        }
    }
    zktog("t", 0, "\\n \\%\\% Unexpected word number %i \"%t\" in Command file", "\\n    statement beginning \"%t\".",
          "\\x", word, keyword, " ", wordNumber, 0, 0.0f, 0.0f, errmes);
    if (!errmes.failed()) zkto1(" [Please check the allowed options for this %t.]", "statement in ZKD-3", 0, errmes);
    if (failed("CMPSOC", errmes)) return;
    fault::fail("CMPSOC", TextView("E-Unexpected option " + word.trimmedStr() + " in Command file statement"), errmes, fault::plain);
}

void cmpsoc(const StatementRow& row, TextView allowed, int32_t& found, char& letter, ZkcmRecord& cm, Status& errmes)
{
    const std::string_view lead = statementLead(row);
    // The lead has no "=" here, so 2 is added: for a lead of two words the "=" is word 3 and the
    // option word 4.
    cmpsoc(TextView(lead), wordCount(lead) + 2, allowed, found, letter, cm, errmes);
}

void echoSetting(TextView text, Status& errmes) { zkto1("\\n (%t.)", text, 0, errmes); }

// Sets answer to 1 or 0 and echoes the setting. Without the statement answer is left alone and
// nothing is echoed, so the caller must put the default into it beforehand.
void cmpyn(TextView keyword, int32_t& answer, TextView yesText, TextView noText, ZkcmRecord& cm, Status& errmes)
{
    int32_t found = 0;
    char letter = ' ';
    // The keyword is trimmed before counting because a trailing blank would count as another word.
    cmpsoc(keyword, wordCount(keyword.trimmed()) + 2, "yn", found, letter, cm, errmes);
    if (failed("CMPYN", errmes)) return;
    if (found == 0) return;
    if (letter == 'y') {
        answer = 1;
        echoSetting(yesText, errmes);
    } else if (letter == 'n') {
        answer = 0;
        if (!isBlank(noText)) {
            echoSetting(noText, errmes);
        } else {
            // Without a text of its own, the "no" echo is made from the yes text: "Not ", the
            // first character as changed by chcs1, and up to kNotTextLength of the characters
            // after it.
            char first = ' ';
            if (yesText.len() > 0) chcs1(yesText.at(1), first, errmes);
            if (failed("CMPYN", errmes)) return;
            const std::string rest = yesText.len() > 1 ? yesText.sub(2, kNotTextLength + 1).str() : std::string();
            echoSetting("Not " + std::string(1, first) + rest, errmes);
        }
    } else {
        // Reached only if the letters passed to cmpsoc and the branches here no longer agree, so
        // an option added to "yn" needs a branch as well.
        return fault::fail("CMPYN", "E-Unexpected CH", errmes, fault::internal);
    }
    if (errmes.failed()) peret("CMPYN");
}

void cmpyn(const StatementRow& row, int32_t& answer, ZkcmRecord& cm, Status& errmes)
{
    cmpyn(TextView(statementKeyword(row)), answer, TextView(row.yesEcho), TextView(row.noEcho), cm, errmes);
}

void cmpyn(const KeywordRow& row, int32_t& answer, ZkcmRecord& cm, Status& errmes)
{
    cmpyn(TextView(row.keyword), answer, TextView(row.echo), TextView(row.noEcho), cm, errmes);
}

// Sets the switches listed in the debug options statement to 1 and leaves the others as they were.
// Without the statement nothing changes.
void cmdbop(ZkcmRecord& cm, int32_t nswitches, VecView<int32_t> switches, Status& errmes)
{
    int32_t statement = 0;
    cmgnck(statementNamed("debug options"), statement, cm, errmes);
    if (failed("CMDBOP", errmes)) return;
    if (statement == 0) return;
    const int32_t pointAt = statementStart(cm, statement) + 1;
    // An option number is used directly as an index, so it is limited by the real size of switches
    // as well as by nswitches.
    const int32_t most = static_cast<int32_t>(std::min<int64_t>(nswitches, switches.size()));
    int32_t count = 0;
    // The first three words are "debug", "options" and "=", so the list starts after 3 skipped
    // words. In "debug options = 2 7 ;" skips 3 and 4 give the options and skip 5 the ";" that
    // ends the loop.
    for (int32_t skip = 3;; ++skip) {
        FText<kWordBuffer> word;
        int32_t next = 0;
        cmgnwc(word, statement, 1, next, skip, cm, errmes);
        if (failed("CMDBOP", errmes)) return;
        if (sameText(word, ";")) {
            if (count > 0) break;
            return refuseStatement(cm, statement, pointAt, " \\%\\% No debug options listed.", " ", 0, "CMDBOP",
                                   "E-No debug options listed", errmes);
        }
        bool isInteger = false;
        int32_t option = 0;
        zkctip(word, isInteger, option, errmes);
        if (failed("CMDBOP", errmes)) return;
        // Zero is refused along with words that are not integers, because switches is indexed from
        // 1.
        if (!isInteger || option == 0) {
            return refuseStatement(cm, statement, pointAt,
                                   " \\%\\% Positive integer debug options expected but not found.", " ", 0, "CMDBOP",
                                   "E-integer debug options expected", errmes);
        }
        if (option > most) {
            return refuseStatement(cm, statement, pointAt, " \\%\\% Debug options cannot exceed %i.", " ", nswitches,
                                   "CMDBOP", "E-debug option too large", errmes);
        }
        // Switches are set as the list is read, so those before a refused word stay set when the
        // routine fails.
        switches(option) = 1;
        ++count;
    }
    zkto1("(%i debug options set.)", " ", count, errmes);
    if (failed("CMDBOP", errmes)) return;

    // The first statement is already taken, so whatever this second search finds is a repetition.
    cmgnck(statementNamed("debug options"), statement, cm, errmes);
    if (failed("CMDBOP", errmes)) return;
    if (statement == 0) return;
    zkto1("\\n \\%\\% Only one \"debug options = ... ;\" statement is %s", "allowed in a Command file.", 0, errmes);
    if (failed("CMDBOP", errmes)) return;
    fault::fail("CMDBOP", "E-Two 'DEBUG OPTIONS =' statements", errmes, fault::plain);
}

// Replaces each "<name>" in a file name, without regard to the case of name. allowed equal to 0
// turns an occurrence into an error, while a file name without one passes either way.
void zkreps(TextView name, int32_t allowed, TextView replacement, TextRef filename, Status& errmes)
{
    zkomq(filename, errmes);
    if (failed("ZKREPS", errmes)) return;
    const int32_t length = filename.len();
    if (std::find(filename.data(), filename.data() + length, '<') == filename.data() + length) return;
    if (length > kLongestNewName) return fault::fail("ZKREPS", "E-NEWSTR not long enough", errmes, fault::internal);

    std::string renamed;
    for (int32_t i = 1; i <= length;) {
        // The ">" has to stand exactly name.len() + 1 characters behind the "<". In "out<cmf>.txt"
        // with name "cmf", i is 4 and close is 8, so characters 5 to 7 are compared. A "<" that
        // does not fit is copied like an ordinary character.
        const int32_t close = i + name.len() + 1;
        bool named = false;
        if (filename.at(i) == '<' && close <= length && filename.at(close) == '>')
            iccheq(filename.view().sub(i + 1, close - 1), name, named);
        if (!named) {
            renamed += filename.at(i);
            ++i;
        } else if (allowed != 0) {
            // Copying goes on behind the ">" and the inserted text is not scanned again, so a
            // replacement that itself contains "<cmf>" cannot cause endless replacing.
            renamed += replacement.trimmedStr();
            i = close + 1;
        } else if (sameTextIgnoringCase(name, "cmf")) {
            zkto1("\\n \\%\\% You are not allowed to use \"<cmf>\" as a %s"
                  "\\n  Command file since its name does not end with \".cmf\"\\n",
                  "replacement string in your", 0, errmes);
            if (failed("ZKREPS", errmes)) return;
            return fault::fail("ZKREPS", "E-<cmf> replacement not allowed here", errmes, fault::plain);
        } else {
            return fault::fail("ZKREPS", "E-REPOK is false", errmes, fault::internal);
        }
        // The length is checked after each step, since a replacement may be longer than the marker
        // it stands for and several may occur in one name.
        incpar(static_cast<int32_t>(renamed.size()), kLongestNewName, "SIZE OF NEWSTR IN ZKREPS", errmes);
        if (failed("ZKREPS", errmes)) return;
    }
    // The new name is built apart and assigned only at the end, so a refusal on the way does not
    // leave a partly replaced name.
    filename = TextView(renamed);
}
