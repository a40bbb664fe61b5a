// The Command-file reader (cmrdf), the allocation of the Stored Command file (zkalcm) and
// the word tools it shares (zkgnwl, cmsubw, cmmat, zkcsca, cmrfpc). Writes the Stored
// Command file it is given; reads the Command file once to count and once to store.
#include "command/cmdreader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "text/linetools.h"

namespace {

constexpr int kLineBuffer = 512;        // characters of a line echoed
constexpr int kMostSignificant = 500;   // significant characters allowed in a line
constexpr int kShownLineEnd = 41;       // characters shown of a line that is too long
constexpr int kVerbalWidth = 79;        // longest piece of a verbal-description line
constexpr int kVerbalBreakFrom = 50;    // a piece is broken at its last blank from here on
constexpr int kVerbalEqualsWord = 3;    // "verbal description =": lines after it are taken whole
constexpr int64_t kMostCharacters = std::numeric_limits<int32_t>::max();

// Status values shown when the store cannot be (re)allocated.
constexpr int32_t kNoMemory = 1;
constexpr int32_t kAlreadyAllocated = 2;
constexpr int32_t kNotAllocated = 3;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// One pass of the reader over the Command file: its state lives from the rewind to the end.
class CommandFileReader {
public:
    CommandFileReader(int32_t unit, int32_t ntemplates, TextListView templates, bool countOnly, ZkcmRecord& cm,
                      int32_t& ok)
        : unit_(unit), ntemplates_(ntemplates), templates_(templates), counting_(countOnly), cm_(cm), ok_(ok)
    {
    }
    void read(Status& errmes);

private:
    void readFile(Status& errmes);
    void raise(TextView text, Status& errmes);
    void readLine(std::string& record, bool& atEnd, Status& errmes);
    void cleanLine(TextRef line, int32_t length, Status& errmes);
    void reportControlCharacter(int32_t line, int32_t position, char code, Status& errmes);
    bool tooLong(TextView line, int32_t significant, Status& errmes);
    void takeWordsOf(TextView line, Status& errmes);
    bool unmatchedQuote(TextView line, int32_t quote, Status& errmes);
    void takeWord(TextView word, Status& errmes);
    bool templateWord(int32_t row, int32_t n, TextView missing, TextView& word, Status& errmes);
    void startStatement(TextView word, Status& errmes);
    void continueStatement(TextView word, Status& errmes);
    void takeVerbalLine(TextView line, Status& errmes);
    bool beginsAStatement(TextView line, Status& errmes);
    void endStatement();
    void statementError(TextView reason, TextView word, Status& errmes);
    void store(TextView text, bool blankFirst, Status& errmes);
    void finish(Status& errmes);

    int32_t unit_;
    int32_t ntemplates_;
    TextListView templates_;
    bool counting_;
    ZkcmRecord& cm_;
    int32_t& ok_;
    char marker_ = kVerbalLineMarker;
    char controlZ_ = '\x1a';
    bool raised_ = false;  // the fault is the reader's own and its trace is written

    int32_t lineNumber_ = 0;
    int64_t nextFree_ = 1;  // next free position of cmch
    int32_t count_ = 0;     // statements begun
    int32_t row_ = 0;       // template of the open statement
    int32_t nextWord_ = 0;  // number of the template word to match next
    bool atStart_ = true;
    bool skipping_ = false;
    bool verbal_ = false;
    bool verbalWhole_ = false;      // the "=" of the verbal description is matched
    bool verbalHasWords_ = false;   // words follow that "=" on its own line
    bool controlZSeen_ = false;
    int32_t controlZLine_ = 0;
    int32_t controlZPosition_ = 0;
    FText<kLineBuffer> lastWord_;
};

void CommandFileReader::read(Status& errmes)
{
    readFile(errmes);
    if (errmes.failed() && !raised_) peret("CMRDF");
}

// A fault the reader finds itself: the status and the first trace line.
void CommandFileReader::raise(TextView text, Status& errmes)
{
    fault::fail("CMRDF", text, errmes, fault::plain);
    raised_ = true;
}

void CommandFileReader::readFile(Status& errmes)
{
    int32_t length = 0;
    FText<1> text;
    zkbnfc("npch", text, length, errmes);
    if (errmes.failed()) return;
    marker_ = text[0];
    int32_t code = 0;
    zkbnf1("ctrlz", code, errmes);
    if (errmes.failed()) return;
    controlZ_ = static_cast<char>(code);
    if (!counting_) zkto("\\n --> Reading the Command file.\\n", errmes);
    if (errmes.failed()) return;
    zkrew(unit_, errmes);
    if (errmes.failed()) return;
    ok_ = 1;

    std::string record;
    while (true) {
        bool atEnd = false;
        readLine(record, atEnd, errmes);
        if (errmes.failed()) return;
        if (atEnd) break;
        // The whole line is cleaned and measured: a statement past the echo's 512
        // characters is refused as too long, never lost.
        const TextRef line(record.data(), static_cast<int>(record.size()));
        length = trimmedLength(line);
        cleanLine(line, length, errmes);
        if (!counting_ && !errmes.failed()) zkto1("%t", FText<kLineBuffer>(line), 0, errmes);
        if (!errmes.failed()) zkisex(line, length, errmes);
        if (errmes.failed()) return;
        // What a read passes over beyond its longest line may hold a statement: too long.
        if (record.size() >= unitio::kLongestLine) length = std::max(length, kMostSignificant + 1);
        if (length == 0) continue;
        if (tooLong(line, length, errmes)) {
            if (errmes.failed()) return;
            continue;
        }
        if (verbal_ && verbalWhole_) {
            takeVerbalLine(line.sub(1, length), errmes);
        } else {
            takeWordsOf(line.sub(1, length), errmes);
        }
        if (errmes.failed()) return;
    }
    finish(errmes);
}

// The next line into `record`, whole.
void CommandFileReader::readLine(std::string& record, bool& atEnd, Status& errmes)
{
    const int iostat = unitio::readLine(unit_, record);
    if (iostat == unitio::kEndOfFile) {
        atEnd = true;
        return;
    }
    if (iostat != unitio::kOk) {
        zkto2("\\n  **STOP since error during read from unit number %i.", "\\n     (IOSTAT value is %i.)", " ", " ",
              unit_, iostat, errmes);
        if (!errmes.failed()) raise("E--READ ERROR", errmes);
        return;
    }
    // An editor's byte-order mark before the first line is no part of it.
    if (lineNumber_ == 0 && record.starts_with(kByteOrderMark)) record.erase(0, kByteOrderMark.size());
    ++lineNumber_;
}

// TABs become blanks. Any other control character is fatal, except a Control-Z that ends
// the last line holding anything.
void CommandFileReader::cleanLine(TextRef line, int32_t length, Status& errmes)
{
    if (controlZSeen_ && length > 0) return reportControlCharacter(controlZLine_, controlZPosition_, controlZ_, errmes);
    const std::string raw = line.str();
    bool found = false;
    int32_t position = 0;
    zkrmcc(raw, "\t", "", line, found, position, errmes);
    if (errmes.failed() || !found) return;
    const char code = TextView(raw).at(position);
    if (code == controlZ_ && position == length) {
        controlZSeen_ = true;
        controlZLine_ = lineNumber_;
        controlZPosition_ = position;
        return;
    }
    reportControlCharacter(lineNumber_, position, code, errmes);
}

void CommandFileReader::reportControlCharacter(int32_t line, int32_t position, char code, Status& errmes)
{
    const bool isControlZ = code == controlZ_;
    zktog("t", 0,
          isControlZ ? TextView("\\n \\%\\% Found a Control-Z character in the Command file")
                     : TextView("\\n \\%\\% Found a Control Character in the Command file"),
          "\\n   at character position %i of line number %i.", "\\n   Please remove this character and try again.\\n",
          " ", " ", " ", position, line, 0.0f, 0.0f, errmes);
    if (errmes.failed()) return;
    if (isControlZ) {
        zkto2("[Having such a character before the end of the file will", "  confuse some compilers and editors.]\\n",
              " ", " ", 0, 0, errmes);
    } else {
        zkto1("   [The offending character has ICHAR value %i.]\\n", " ", static_cast<unsigned char>(code), errmes);
    }
    if (!errmes.failed()) raise("E-Control character in Command file", errmes);
}

// More than 500 significant characters: fatal on the storing pass, which stops there; the
// counting pass passes over the line.
bool CommandFileReader::tooLong(TextView line, int32_t significant, Status& errmes)
{
    if (significant <= kMostSignificant) return false;
    if (counting_) return true;
    const TextView end = line.sub(significant - kShownLineEnd + 1, significant);
    zktog("t", 0, "\\n \\%\\% This line of the Command file is too long.",
          "\\n  At most %i characters are allowed in each line.", "\\n The line in question ends with \\n  '%t'.", end,
          " ", " ", kMostSignificant, 0, 0.0f, 0.0f, errmes);
    if (!errmes.failed()) raise("E-Line too long", errmes);
    return true;
}

// The words of a line: "=" and ";" are words of their own, double quotes group a word.
void CommandFileReader::takeWordsOf(TextView line, Status& errmes)
{
    int32_t start = 1;
    while (true) {
        while (start <= line.len() && isBlankOrTab(line.at(start))) ++start;
        if (start > line.len()) return;
        if (line.at(start) == '"' && unmatchedQuote(line, start, errmes)) {
            if (errmes.failed()) return;
            ++start;  // the quote stands for itself while the statement is passed over
            continue;
        }
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnw3(line, start, true, "=;", true, found, first, last, errmes);
        if (errmes.failed() || !found) return;
        takeWord(line.sub(first, last), errmes);
        if (errmes.failed()) return;
        start = last + 1;
    }
}

// A double quote at `quote` with no closing quote after it on the line makes its
// statement faulty: the storing pass shows the line with "?" one place after the quote
// (the word finder's own notice) and the statement is passed over up to its ";". True
// when the quote is unmatched.
bool CommandFileReader::unmatchedQuote(TextView line, int32_t quote, Status& errmes)
{
    const TextView rest = line.from(quote + 1);
    if (std::memchr(rest.data(), '"', static_cast<std::size_t>(rest.len())) != nullptr) return false;
    if (skipping_) return true;
    if (!counting_) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnw3(line, quote, true, "=;", true, found, first, last, errmes);
        if (errmes.failed()) return true;
    }
    statementError("No matching quote", line.from(quote), errmes);
    return true;
}

void CommandFileReader::takeWord(TextView word, Status& errmes)
{
    lastWord_ = word;
    if (skipping_) {
        if (sameText(word, ";")) skipping_ = false;
        return;
    }
    if (atStart_) return startStatement(word, errmes);
    continueStatement(word, errmes);
}

// Word n of a template row; a row without it is a fault of the table (`missing`).
bool CommandFileReader::templateWord(int32_t row, int32_t n, TextView missing, TextView& word, Status& errmes)
{
    bool found = false;
    int32_t first = 0;
    int32_t last = 0;
    cmsubw(templates_(row), n, found, first, last, errmes);
    if (errmes.failed()) return false;
    if (!found) {
        zkpger(0);
        raise(missing, errmes);
        return false;
    }
    word = templates_(row).sub(first, last);
    return true;
}

// Whether the first word of a line is the keyword of a statement.
bool CommandFileReader::beginsAStatement(TextView line, Status& errmes)
{
    const std::string text = line.trimmedStr();
    const std::string first = text.substr(0, text.find(' '));
    const TextView word(first);
    for (int32_t r = 1; r <= ntemplates_; ++r) {
        TextView keyword;
        if (!templateWord(r, 1, "E-first word of a prototype command not found", keyword, errmes)) return false;
        // The keyword whole, without regard to case: a word of prose that only begins one
        // (as "a" begins "auxiliary") is no statement.
        if (!sameText(keyword, "verbal") && sameTextIgnoringCase(keyword, word)) return true;
    }
    return false;
}

// The first word selects the one template whose first word it begins.
void CommandFileReader::startStatement(TextView word, Status& errmes)
{
    FText<kLineBuffer> stored;
    int32_t length = 0;
    int32_t row = 0;
    bool verbal = false;
    for (int32_t r = 1; r <= ntemplates_; ++r) {
        TextView keyword;
        if (!templateWord(r, 1, "E-first word of a prototype command not found", keyword, errmes)) return;
        FText<kLineBuffer> candidate;
        int32_t candidateLength = 0;
        bool matched = false;
        cmmat(word, keyword, matched, candidate, candidateLength, errmes);
        if (errmes.failed()) return;
        if (!matched) continue;
        if (row != 0) return statementError("Ambiguous keyword", word, errmes);
        row = r;
        stored = candidate;
        length = candidateLength;
        verbal = sameText(keyword, "verbal");
    }
    if (row == 0) return statementError("Unknown keyword", word, errmes);

    if (count_ == kMostCharacters) return raise("E-Command file too large", errmes);
    ++count_;
    if (!counting_) {
        incpar(count_, cm_.MMCM, "MMCM", errmes);
        if (errmes.failed()) return;
        cm_.cmst(count_) = static_cast<int32_t>(nextFree_);
    }
    row_ = row;
    nextWord_ = 2;
    atStart_ = false;
    verbal_ = verbal;
    verbalWhole_ = false;
    verbalHasWords_ = false;
    store(stored.sub(1, length), false, errmes);
}

void CommandFileReader::continueStatement(TextView word, Status& errmes)
{
    TextView expected;
    if (!templateWord(row_, nextWord_, "E-Word not found in prototype command", expected, errmes)) return;
    FText<kLineBuffer> stored;
    int32_t length = 0;
    bool matched = false;
    cmmat(word, expected, matched, stored, length, errmes);
    if (errmes.failed()) return;
    if (!matched) return statementError("Unexpected input", word, errmes);
    store(stored.sub(1, length), true, errmes);
    if (errmes.failed()) return;
    if (sameText(word, ";")) return endStatement();
    if (verbalWhole_) verbalHasWords_ = true;
    if (verbal_ && nextWord_ == kVerbalEqualsWord) verbalWhole_ = true;
    if (!sameText(expected, "...")) ++nextWord_;
}

// A later line of the verbal description, stored whole and broken into pieces of at most
// 79 characters by markers; a line ending with ";" ends the statement.
void CommandFileReader::takeVerbalLine(TextView line, Status& errmes)
{
    lastWord_ = line.trimmed();  // the whole line is the word read
    std::string text = breakVerbalLine(line.trimmedStr(), marker_);
    // Words after the "=" on its own line make the description's first line.
    if (verbalHasWords_) {
        verbalHasWords_ = false;
        store(TextView(&marker_, 1), false, errmes);
        if (errmes.failed()) return;
    }
    const bool ends = !text.empty() && text.back() == ';';
    // A line that reads as a statement and ends the description most often is the next
    // statement, swallowed by a description whose own ";" is missing.
    if (ends && !counting_ && beginsAStatement(line, errmes)) {
        zkto2(" \\%\\% The verbal description, statement number %i, has no \";\" before line %i",
              "\\n of the Command file: it runs on into that line,", " ", " ", count_, lineNumber_, errmes);
        if (!errmes.failed())
            zkto2("\\n  %t", "\\n which is read as part of the description, not as statement number %i. If that"
                  "\\n line is a statement, end the description before it with \";\".", line.trimmed(), " ",
                  count_ + 1, 0, errmes);
    }
    if (errmes.failed()) return;
    if (!ends) text += marker_;
    store(text, false, errmes);
    if (errmes.failed()) return;
    if (ends) endStatement();
}

void CommandFileReader::endStatement()
{
    if (!counting_) cm_.cmen(count_) = static_cast<int32_t>(nextFree_ - 1);
    atStart_ = true;
    verbal_ = false;
    verbalWhole_ = false;
    verbalHasWords_ = false;
}

// A faulty statement is listed (storing pass) and passed over up to its ";", so that
// one reading lists every faulty statement. When the offending word is the ";" itself
// the statement has ended there and the next one is read as usual.
void CommandFileReader::statementError(TextView reason, TextView word, Status& errmes)
{
    ok_ = 0;
    if (!counting_) {
        zktog("t", 0, " \\%\\% %t '%t'", "\\x", "\\x", reason, word, " ", 0, 0, 0.0f, 0.0f, errmes);
        if (errmes.failed()) return;
    }
    skipping_ = !sameText(word, ";");
    atStart_ = true;
    verbal_ = false;
    verbalWhole_ = false;
    verbalHasWords_ = false;
}

// Appends `text` to the statement characters (one blank before it when asked); the
// counting pass only moves the next free position.
void CommandFileReader::store(TextView text, bool blankFirst, Status& errmes)
{
    const int64_t characters = (blankFirst ? 1 : 0) + text.len();
    if (nextFree_ - 1 + characters > kMostCharacters) return raise("E-Command file too large", errmes);
    if (!counting_) {
        const int32_t offset = static_cast<int32_t>(nextFree_ - 1);
        if (blankFirst) zkcsca(" ", cm_.MMCMCH, "MMCMCH", cm_.cmch, offset, errmes);
        if (!errmes.failed()) zkcsca(text, cm_.MMCMCH, "MMCMCH", cm_.cmch, offset + (blankFirst ? 1 : 0), errmes);
        if (errmes.failed()) return;
    }
    nextFree_ += characters;
}

void CommandFileReader::finish(Status& errmes)
{
    if (!atStart_ && !skipping_) statementError("Last command not complete", lastWord_, errmes);
    if (errmes.failed()) return;
    cm_.ncmst = count_;
    if (counting_) {
        incpar(1, cm_.MMCM, "MMCM", errmes);
        if (!errmes.failed()) cm_.cmst(1) = static_cast<int32_t>(nextFree_ - 1);
        return;
    }
    zkto("\\n (Finished reading the command file.)", errmes);
    if (!errmes.failed()) clfile(unit_, "keep", errmes);
}

}  // namespace

std::string breakVerbalLine(std::string text, char marker)
{
    std::size_t lineStart = 0;
    while (text.size() - lineStart > static_cast<std::size_t>(kVerbalWidth)) {
        // A piece already ended by a marker is short enough.
        if (const std::size_t mark = text.find(marker, lineStart); mark - lineStart <= static_cast<std::size_t>(kVerbalWidth)) {
            lineStart = mark + 1;
            continue;
        }
        std::size_t blank = std::string::npos;
        for (std::size_t k = lineStart + kVerbalWidth - 1; k >= lineStart + kVerbalBreakFrom - 1; --k) {
            if (text[k] == ' ') {
                blank = k;
                break;
            }
        }
        if (blank != std::string::npos) {
            text[blank] = marker;
            lineStart = blank + 1;
        } else {  // no blank to give way: the marker goes in after 79 characters
            text.insert(lineStart + kVerbalWidth, 1, marker);
            lineStart += kVerbalWidth + 1;
        }
    }
    return text;
}

void zkalcm(TextView action, int32_t n, int32_t m, ZkcmRecord& zkcm, Status& errmes)
{
    const bool release = sameText(action, "d");
    if (!release && !sameText(action, "p")) return fault::fail("ZKALCM", "E-Unexpected ACTION", errmes, fault::internal);
    incpar(0, n, "MMCM", errmes);
    if (!errmes.failed()) incpar(0, m, "MMCMCH", errmes);
    if (failed("ZKALCM", errmes)) return;

    const bool allocated = zkcm.cmst.allocated();
    if (release != allocated) {
        if (release) zkderr(kNotAllocated, errmes);
        else zkaerr(kAlreadyAllocated, errmes);
        return peret("ZKALCM");
    }
    if (release) {
        zkcm.cmst.deallocate();
        zkcm.cmen.deallocate();
        zkcm.cmch.deallocate();
    }
    if (zkcm.cmst.allocate({n}) != 0 || zkcm.cmen.allocate({n}) != 0 || zkcm.cmch.allocate({m}, ' ') != 0) {
        zkcm.cmst.deallocate();
        zkcm.cmen.deallocate();
        zkcm.cmch.deallocate();
        zkaerr(kNoMemory, errmes);
        return peret("ZKALCM");
    }
    zkcm.MMCM = n;
    zkcm.MMCMCH = m;
}

void cmrdf(int32_t unit, int32_t ntemplates, TextListView templates, bool countOnly, ZkcmRecord& cm, int32_t& ok,
           Status& errmes)
{
    tstlei(1, ntemplates, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(ntemplates, templates.count(), "E 1 120", errmes);
    if (failed("CMRDF", errmes)) return;
    CommandFileReader reader(unit, ntemplates, templates, countOnly, cm, ok);
    reader.read(errmes);
}

void zkgnwl(TextView text, int32_t start, bool& found, int32_t& first, int32_t& last, Status& errmes)
{
    zkgnw2(text, start, false, " ", found, first, last, errmes);
    if (errmes.failed()) peret("ZKGNWL");
}

void cmsubw(TextView text, int32_t n, bool& found, int32_t& first, int32_t& last, Status& errmes)
{
    found = false;
    first = 0;
    last = 0;
    tstlei(1, n, "E 1 110", errmes);
    if (failed("CMSUBW", errmes)) return;
    int32_t position = 1;
    for (int32_t k = 1; k <= n; ++k) {
        while (position <= text.len() && text.at(position) == ' ') ++position;
        if (position > text.len()) return;
        first = position;
        while (position <= text.len() && text.at(position) != ' ') ++position;
        last = position - 1;
    }
    found = true;
}

void cmmat(TextView typed, TextView templateWord, bool& matched, TextRef stored, int32_t& length, Status& errmes)
{
    matched = false;
    length = 0;
    const TextView word = typed.trimmed();
    const TextView choices = templateWord.trimmed();
    TextView choice;
    if (sameText(choices, "*") || sameText(choices, "...")) {
        choice = word;
    } else {
        int found = 0;
        for (int32_t from = 1; from <= choices.len() && found < 2;) {
            const char* bar = std::find(choices.data() + from - 1, choices.data() + choices.len(), '|');
            const int32_t to = static_cast<int32_t>(bar - choices.data());
            const TextView alternative = choices.sub(from, to);
            bool equal = false;
            if (alternative.len() >= word.len()) iccheq(alternative.sub(1, word.len()), word, equal);
            if (equal) {
                ++found;
                choice = alternative;
            }
            from = to + 2;
        }
        if (found != 1) return;
    }
    if (choice.len() > stored.len()) return fault::fail("CMMAT", "E-MATCH too short", errmes, fault::internal);
    stored = choice;
    length = choice.len();
    matched = true;
}

void zkcsca(TextView text, int32_t size, TextView sizeName, VecView<char> array, int32_t offset, Status& errmes)
{
    tstlei(0, offset, "E 1 110", errmes);
    if (failed("ZKCSCA", errmes)) return;
    const int64_t room = std::min<int64_t>(size, array.size());
    const int64_t needed = static_cast<int64_t>(offset) + text.len();
    incpar(static_cast<int32_t>(std::min<int64_t>(needed, kMostCharacters)), static_cast<int32_t>(room), sizeName,
           errmes);
    if (failed("ZKCSCA", errmes)) return;
    if (text.len() > 0) std::memcpy(&array(offset + 1), text.data(), static_cast<std::size_t>(text.len()));
}

void cmrfpc(int32_t statement, int32_t offset, TextRef out, const ZkcmRecord& cm, Status& errmes)
{
    out.blank();
    tstlei(1, statement, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(statement, std::min<int32_t>(cm.ncmst, static_cast<int32_t>(cm.cmst.size())),
                                 "E 1 120", errmes);
    if (!errmes.failed()) tstlei(1, offset, "E 1 130", errmes);
    if (failed("CMRFPC", errmes)) return;
    const int64_t first = static_cast<int64_t>(std::abs(cm.cmst(statement))) + offset - 1;
    const int64_t last = std::min<int64_t>(cm.cmen(statement), cm.cmch.size());
    if (first > last) return;
    out = TextView(&cm.cmch(first), static_cast<int>(std::min<int64_t>(last - first + 1, out.len())));
}
