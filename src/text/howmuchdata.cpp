// The "how much data" line that leads every array of a text data file: its parser
// (txhmdf, and txhmd2 for callers that stop on any fault), the writer with the comment
// lines before it (txphmd), the type check (zkcdt) and the comment block that can open a
// text file (txtbgf), which the parser passes over at a file's top. Reads the recovery
// flag (run flag 1). No shared records.
#include "text/textdata.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "text/arraysizes.h"
#include "text/lineinput.h"
#include "text/linetools.h"

namespace {

constexpr int32_t kDims = 7;
// A line is read into 512 columns but parsed only if its significant part ends by column 500, so a
// length of 501 to 512 can still be seen and refused.
constexpr int32_t kReadColumns = 512;
constexpr int32_t kUsableColumns = 500;
constexpr int32_t kLongestHeader = 4;
constexpr int32_t kLongestLongName = 70;
// Caps the text taken from the file that is echoed in a message: an unexpected word or the
// bracketed arguments of a coefficient.
constexpr int32_t kShownWord = 100;

// The comment block of `txtbgf`, line by line as written.
constexpr const char* kTopBlock[] = {"*",
                                     "* In what follows, any part of a line beginning with !",
                                     "* is treated as a comment.",
                                     "* [This is the VORTANE comment style.]",
                                     "*",
                                     " ",
                                     "$offeolcom",
                                     "$eolcom !",
                                     " "};

// Any letter but 'r' and 'i' gives "character", so the letter must be checked first, as `zkcdt`
// does.
TextView typeWord(char letter)
{
    switch (letter) {
    case 'r': return "real";
    case 'i': return "integer";
    default: return "character";
    }
}

std::string trimmed(std::string s)
{
    // Only trailing blanks go. For an all-blank text the search gives npos, and npos + 1 wraps to
    // 0, so the whole text is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Whether the file on `unit` opens with the comment block of `txtbgf`: then the block is
// passed over, otherwise the file is left at its start.
void passTopBlock(int32_t unit)
{
    // The block counts only at the top of the file. For a later array on the same unit the rewind
    // below would lose the reading position.
    if (unitio::linesPassed(unit) != 0) return;
    for (const char* expected : kTopBlock) {
        std::string line;
        // Trailing blanks are ignored on both sides, so an empty line matches the " " entries. At
        // the first difference, or when the file is too short, the lines already consumed are
        // given back by the rewind, since they may hold the sizes themselves.
        if (unitio::readLine(unit, line) != unitio::kOk || trimmed(line) != trimmed(expected)) {
            unitio::rewind(unit);
            return;
        }
    }
}

// What the next word must be. It is kept in `Parse`, not in a local of `takeWords`, so a keyword
// may end one line and its text or number may open the next.
enum class Wait { Nothing, HeaderText, LongNameText, LengthWord, LengthNumber, CoefficientName };

// The parse of one "how much data" information.
struct Parse {
    bool typeRequired = false;
    char required = 'r';
    // In the order read. For character data there are exactly two: the number of strings, then the
    // length of each.
    std::vector<int32_t> sizes;
    char type = ' ';  // blank until a type is given
    // Empty until an order is read, then "row", "col" or "sso"; `finish` turns an empty order into
    // "row".
    std::string order;
    bool headerGiven = false;
    std::string header;
    bool longGiven = false;
    std::string longName;
    // Set by the keyword, while `coefficientGiven` waits for the name after it; `finish` refuses
    // the first without the second.
    bool coefficientWord = false;
    bool coefficientGiven = false;
    std::string coefficient;
    Wait wait = Wait::Nothing;
    // Tells a file that ends before any information, which is not a fault, from one that ends in
    // the middle of it.
    bool anyWord = false;
    std::string line;      // the significant part of the current line
    std::string message;   // the fault found
    // Cleared where the fault has been reported already or where the syntax summary would not
    // help.
    bool explain = true;   // whether the fault gets the syntax explanation
};

bool isKeyword(const std::string& word, const char* keyword)
{
    // The whole word must match: "reals" is not "real". `keyword` must be given in lower case,
    // because only the letters of `word` are folded.
    if (word.size() != std::char_traits<char>::length(keyword)) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(word[k])) != keyword[k]) return false;
    }
    return true;
}

bool unsignedNumber(const std::string& word, int32_t& value, Status& errmes)
{
    bool ok = false;
    zkctip(word, ok, value, errmes);
    // Zero is accepted and a negative number is not. False can also mean that `zkctip` itself
    // failed, so callers look at `errmes` before treating the word as something else.
    return ok && value >= 0;
}

// The next word of the line from `pos` (0-based), or false at its end. Blanks and TABs
// separate; each character of `singles` is a word of its own.
bool nextWord(const std::string& line, std::size_t& pos, const char* singles, std::size_t& first, std::size_t& last)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (pos < line.size() && blank(line[pos])) ++pos;
    if (pos >= line.size()) return false;
    first = pos;
    const auto single = [&](char c) { return std::char_traits<char>::find(singles, std::char_traits<char>::length(singles), c) != nullptr; };
    if (single(line[pos])) {
        // The word is one character long, so `first` and `last` are equal and `pos` moves just
        // past it.
        last = pos++;
        return true;
    }
    while (pos < line.size() && !blank(line[pos]) && !single(line[pos])) ++pos;
    // Both ends are inclusive, so the length is last - first + 1. With singles ";," the line
    // "10,20" gives 0..1, then 2..2 for the comma, then 3..4.
    last = pos - 1;
    return true;
}

// The type check of a type found on the file against the type required.
bool typeAgrees(Parse& p, char found, Status& errmes)
{
    if (!p.typeRequired) return true;
    bool ok = false;
    zkcdt(TextView(&p.required, 1), TextView(&found, 1), ok, errmes);
    // A mismatch has been told by `zkcdt`, so the explanation is switched off and `message` stays
    // empty; `txhmdf` then adds just the line and its place.
    if (!ok && !errmes.failed()) p.explain = false;
    return ok;
}

// The result is always false, so a caller can record the fault and leave in one statement.
bool misread(Parse& p, const std::string& message, bool explain = true)
{
    p.message = message;
    p.explain = explain;
    return false;
}

// A quoted text starting at `pos`: the header or the long name.
bool quotedText(Parse& p, std::size_t& pos, std::string& text, std::size_t longest, const char* tooLong)
{
    // `pos` must be on a character of the line, which `takeWords` ensures by skipping blanks
    // first. The text must close on the line where it opens.
    if (p.line[pos] != '"') return misread(p, "was expecting \"");
    const std::size_t close = p.line.find('"', pos + 1);
    if (close == std::string::npos) return misread(p, "was expecting closing \"");
    if (close == pos + 1) return misread(p, "did not expect two adjacent \"");
    // The quotes are left out and inner blanks are kept. With the opening quote at 3 and the
    // closing one at 8, the text is the 4 characters from position 4, and reading goes on at 9.
    text = p.line.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    if (text.size() > longest) return misread(p, tooLong);
    return true;
}

// The checks once ";" is found.
bool finish(Parse& p, Status& errmes)
{
    // Real is the default type and is checked against the required one like a written type. So "3
    // 4 ;" is a 3 by 4 real array by rows, and is refused where integers are required.
    if (p.type == ' ') {
        if (!typeAgrees(p, 'r', errmes)) return false;
        p.type = 'r';
    }
    if (p.order.empty()) p.order = "row";
    if (p.sizes.empty()) return misread(p, "no sizes were specified");
    if (p.type == 'r' && p.sizes.size() > kDims) return misread(p, "too many sizes were specified");
    if (p.type == 'i' && p.sizes.size() > 2) return misread(p, "more than 2 sizes were specified for integer data");
    // "coefficient ;" ends here, because `takeWords` looks for ";" before it takes a coefficient
    // name.
    if (p.coefficientWord && !p.coefficientGiven) return misread(p, "no coefficient name was specified");
    return true;
}

// The words of the line from `pos`: true when ";" ended the information (`done`), false
// on a fault.
bool takeWords(Parse& p, bool& done, Status& errmes)
{
    std::size_t pos = 0;
    done = false;
    for (;;) {
        while (pos < p.line.size() && (p.line[pos] == ' ' || p.line[pos] == '\t')) ++pos;
        // The line is used up without ";": `done` is still false, and `txhmdf` reads another line
        // with the state in `p` kept.
        if (pos >= p.line.size()) return true;
        p.anyWord = true;
        // Quoted text is taken before the line is split into words, since it may hold blanks,
        // commas or semicolons that would otherwise break it up or end the information.
        if (p.wait == Wait::HeaderText || p.wait == Wait::LongNameText) {
            const bool header = p.wait == Wait::HeaderText;
            p.wait = Wait::Nothing;
            if (header) {
                if (!quotedText(p, pos, p.header, kLongestHeader, "found header name with more than 4 characters"))
                    return false;
                p.headerGiven = true;
            } else {
                if (!quotedText(p, pos, p.longName, kLongestLongName, "found a long name with more than 70 characters"))
                    return false;
                p.longGiven = true;
            }
            continue;
        }
        // The separators depend on the state. While a coefficient name is awaited "(" ends it, so
        // "AB(X,Y)" gives the name AB and leaves the bracket as the next word. Once the name is
        // known the comma no longer splits words; before that it does, so sizes can be written
        // "3,4".
        const char* singles = p.wait == Wait::CoefficientName ? "(;" : (p.coefficientGiven ? "();" : ";,");
        std::size_t first = 0;
        std::size_t last = 0;
        nextWord(p.line, pos, singles, first, last);
        const std::string word = p.line.substr(first, last - first + 1);
        int32_t number = 0;
        // A comma standing as a word is only a separator and is dropped in every state, so "3,4",
        // "3 , 4" and "3 4" give the same sizes.
        if (word == "," ) continue;
        // The two length states come before the test for ";", so "10 strings ;" is refused for its
        // missing 'length' and character data cannot finish with a single size.
        if (p.wait == Wait::LengthWord) {
            if (!isKeyword(word, "length")) return misread(p, "expecting 'length'");
            p.wait = Wait::LengthNumber;
            continue;
        }
        if (p.wait == Wait::LengthNumber) {
            if (!unsignedNumber(word, number, errmes))
                return errmes.failed() ? false : misread(p, "expecting integer to indicate length of each string");
            // The length is stored as the second size: "10 strings length 8 ;" gives the sizes 10
            // and 8.
            p.sizes.push_back(number);
            p.wait = Wait::Nothing;
            continue;
        }
        if (word == ";") {
            // A failed check leaves `done` false, which sends `txhmdf` to its fault report.
            // Whatever follows ";" on the line is not looked at.
            done = finish(p, errmes);
            return done;
        }
        if (p.wait == Wait::CoefficientName) {
            p.coefficient = word;
            p.coefficientGiven = true;
            p.wait = Wait::Nothing;
            continue;
        }
        if (isKeyword(word, "strings") || isKeyword(word, "string")) {
            if (p.type != ' ') return misread(p, "Type already specified in character case");
            if (p.sizes.empty()) return misread(p, "no sizes were specified");
            // The one size before the word is the number of strings; the length comes through the
            // two wait states and not as a plain number.
            if (p.sizes.size() > 1) return misread(p, "more than one size was given before the word 'strings'");
            if (!typeAgrees(p, 'c', errmes)) return false;
            p.type = 'c';
            p.wait = Wait::LengthWord;
        } else if (unsignedNumber(word, number, errmes)) {
            // Sizes must lead the information. After a type, an order, a header or a long name, a
            // further number is a fault and not another dimension.
            if (p.type != ' ' || !p.order.empty() || p.headerGiven || p.longGiven)
                return misread(p, "found an integer after one of order, type etc was specified");
            // This limit also protects the seven-entry array into which `txhmdf` copies the sizes.
            if (p.sizes.size() == kDims) return misread(p, "found more than 7 sizes");
            p.sizes.push_back(number);
        } else if (errmes.failed()) {
            return false;
        } else if (isKeyword(word, "real") || isKeyword(word, "integer")) {
            if (p.type != ' ') return misread(p, "type was specified twice");
            const char found = isKeyword(word, "real") ? 'r' : 'i';
            if (!typeAgrees(p, found, errmes)) return false;
            p.type = found;
        } else if (isKeyword(word, "col_order") || isKeyword(word, "row_order") || isKeyword(word, "spreadsheet")) {
            if (!p.order.empty()) return misread(p, "order found specified twice");
            // "spreadsheet" is kept as "sso", the layout code that `txphmd` and its writers test
            // for.
            p.order = isKeyword(word, "col_order") ? "col" : (isKeyword(word, "row_order") ? "row" : "sso");
        } else if (isKeyword(word, "header")) {
            p.wait = Wait::HeaderText;
        } else if (isKeyword(word, "longname")) {
            p.wait = Wait::LongNameText;
        } else if (isKeyword(word, "coefficient")) {
            p.coefficientWord = true;
            p.wait = Wait::CoefficientName;
        } else if (p.coefficientGiven && word == "(") {
            // `pos` is just past "(", so finding ")" at `pos` itself means empty brackets. The
            // closing bracket must be on the same line.
            const std::size_t close = p.line.find(')', pos);
            if (close == std::string::npos) return misread(p, " Expecting closing )", false);
            if (close == pos) return misread(p, " Did not expect adjacent brackets ()", false);
            // The brackets are part of the text: for "(A,B)" at 0, `first` is 0 and `close` is 4,
            // giving all 5 characters. The arguments are shown at the terminal and not stored in
            // `p`.
            const std::string arguments = p.line.substr(first, std::min<std::size_t>(close - first + 1, kShownWord));
            zktog("t", 0, "\\n Coefficient = %t %t.", "\\x", "\\x", p.coefficient, arguments, " ", 0, 0, 0.0f, 0.0f,
                  errmes);
            if (errmes.failed()) return false;
            pos = close + 1;
        } else if (!p.coefficientGiven) {
            return misread(p, "encoutered unexpected word '" + word.substr(0, kShownWord) + "'");
        }
    }
}

// The syntax explanation before the specific message.
void explainSyntax(char known, const std::string& message, Status& errmes)
{
    // With a known type only its own format is explained; a blank `known` passes both tests and
    // shows both formats.
    if (known != 'c') {
        zkto(" For real or integer data, the expected format is", errmes);
        zkto1("\\n   <sizes>  <type>  <order>  <header>  <longname> ; \\n %s",
              " where <sizes> is a list of 1 to 7 positive integers,", 0, errmes);
        zkto("        <type> is either 'real' or 'integer', and", errmes);
        zkto1("\\n        <order> is either 'row_order', %s", "'col_order' or 'spreadsheet'.", 0, errmes);
    }
    if (known != 'r' && known != 'i') {
        zkto(" For character string data, the expected format is", errmes);
        zkto2("\\n   <n1>  strings length <n2>  <header> <longname> ; \\n %s %s", "\\x",
              "      where <n1> and <n2> are positive integers specifying", "respectively", 0, 0, errmes);
        zkto("     the number of strings and the length of each string.", errmes);
    }
    zkto("  <header> and <longname> are optional.", errmes);
    zkto1("\\n They take the form HEADER \"....\" and %s.", "LONGNAME \".....\" respectively", 0, errmes);
    zkto(" In all cases a semicolon ';' is required at the end.", errmes);
    zkto(" Detailed syntax and examples are in ZKD-4, Chapter 6.", errmes);
    zkto2("\\n  When reading \"amount of data\" information from a ", "text file,\\n  %t.", message, " ", 0, 0, errmes);
}

// A line of more than 500 significant characters cannot be parsed.
void refuseLongLine(const std::string& line, Status& errmes)
{
    zkto1("\\n %s", line, 0, errmes);
    zkto1("\\n \\%\\% Unable to read the file since the \\n%s", " above line from the file has more than 500 characters.",
          0, errmes);
    zkto1("\\n  Please modify the file to break this line %s", "into shorter lines.", 0, errmes);
}

}  // namespace

void zkcdt(TextView expected, TextView found, bool& ok, Status& errmes)
{
    const char want = expected.len() > 0 ? expected[0] : ' ';
    const char have = found.len() > 0 ? found[0] : ' ';
    // Stays false on both internal faults, so a caller that reads only `ok` does not take an
    // unknown letter for agreement.
    ok = false;
    const auto known = [](char c) { return c == 'r' || c == 'i' || c == 'c'; };
    if (!known(want)) return fault::fail("ZKCDT", "E-Unexpected EXTP", errmes, fault::internal);
    if (!known(have)) return fault::fail("ZKCDT", "E-Unexpected NEWTP", errmes, fault::internal);
    ok = want == have;
    if (ok) return;
    // A mismatch is written out but does not set `errmes` by itself: the caller learns of it from
    // `ok` and decides whether to stop.
    zkto2(" \\nExpected %t data but found %t data on the file.", "\\x", typeWord(want), typeWord(have), 0, 0, errmes);
    if (errmes.failed()) peret("ZKCDT");
}

// Reads lines until ";" and ends in one of three ways. With no word before the end of the file,
// `noInfo` and `success` are both true. With complete information, `noInfo` is false and the
// results are set. On a fault `success` is false, and `errmes` is set as well unless recovery is
// on. Callers must therefore test `errmes`, `noInfo` and `success`.
void txhmdf(int32_t unit, std::array<int32_t, 7>& sizes, int32_t& ndim, bool typeRequired, TextRef type,
            TextRef order, bool& noInfo, bool& success, bool& headerGiven, TextRef header, bool& longGiven,
            TextRef longName, bool& coefficientGiven, TextRef coefficient, Status& errmes)
{
    constexpr TextView name("TXHMDF");
    if (unit == 0) return fault::fail(name, "E-Unexpected ACTUN", errmes, fault::internal);
    noInfo = true;
    success = true;
    headerGiven = longGiven = coefficientGiven = false;
    // Entries past `ndim` stay 1, so the product of all seven is still the number of values.
    sizes.fill(1);
    ndim = 0;
    passTopBlock(unit);

    Parse p;
    p.typeRequired = typeRequired;
    // `type` carries the required letter in and the found one out, so it is copied before anything
    // is assigned to it.
    p.required = type.len() > 0 ? type[0] : ' ';
    bool done = false;
    bool atEnd = false;
    std::string raw;
    while (!done) {
        bool tooLong = false;
        const int iostat = readDataLine(unit, kReadColumns, raw, tooLong, errmes);
        if (failed(name, errmes)) return;
        if (iostat != unitio::kOk) {
            // Leaves with the starting values: no information is an answer here, and the caller
            // decides whether it is a fault.
            if (iostat == unitio::kEndOfFile && !p.anyWord) return;
            atEnd = iostat == unitio::kEndOfFile;
            const TextView what = atEnd ? TextView("\\n  End of file reached unexpectedly while reading %s")
                                        : TextView("\\n  There was an error reading %s");
            zkto1(what, "data from a text file.", 0, errmes);
            // Emptied so that the report below does not show an earlier line as the faulty one.
            raw.clear();
            p.explain = false;
            break;
        }
        FText<kReadColumns> buffer(raw);
        int32_t length = 0;
        tbsll(buffer, length, errmes);
        if (!errmes.failed()) zkisex(buffer, length, errmes);
        if (failed(name, errmes)) return;
        // At least one character is taken even when the length is 0; such a line is then skipped
        // below.
        p.line = buffer.sub(1, std::max(length, 1)).str();
        if (tooLong || length > kUsableColumns) {
            refuseLongLine(p.line, errmes);
            // `refuseLongLine` has told everything, so the explanation and the message are both
            // suppressed.
            p.explain = false;
            p.message.clear();
            break;
        }
        // `anyWord` is not touched, so a file holding only such lines still counts as having no
        // information.
        if (length == 0) continue;
        if (!takeWords(p, done, errmes)) {
            // False from `takeWords` has two meanings: a failure in `errmes`, which goes up at
            // once, or a misread text, which is reported below.
            if (failed(name, errmes)) return;
            break;
        }
    }
    if (p.anyWord) noInfo = false;
    if (done) {
        ndim = static_cast<int32_t>(p.sizes.size());
        // Fits because `takeWords` stops at seven sizes; the entries after the last one keep their
        // 1.
        std::copy(p.sizes.begin(), p.sizes.end(), sizes.begin());
        type = TextView(&p.type, 1);
        order = p.order;
        headerGiven = p.headerGiven;
        header = p.header;
        longGiven = p.longGiven;
        longName = p.longName;
        coefficientGiven = p.coefficientGiven;
        coefficient = p.coefficient;
        return;
    }

    if (p.explain) {
        // A type read from the file outranks the required one, so the explanation follows what the
        // file was trying to say.
        const char known = p.type != ' ' ? p.type : (typeRequired ? p.required : ' ');
        explainSyntax(known, p.message, errmes);
    } else if (!p.message.empty()) {
        zkto1("\\n%t", p.message, 0, errmes);
    }
    if (!raw.empty()) zkto1("Line: %t \\n", trimmed(raw), 0, errmes);  // no line read: none to show
    if (failed(name, errmes)) return;
    showDataPlace(unit);
    success = false;
    // With no type required the caller would look at these, so they get marks that no successful
    // parse gives. A required type is left as it came in.
    if (!typeRequired) {
        type = "x";
        order = "xxx";
    }
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed(name, errmes)) return;
    // In recovery mode the fault has been written out and `success` is its only sign; `errmes`
    // stays clear.
    if (recovery) return;
    fault::fail(name, "E-Unexpected input in non-recovery mode", errmes, fault::plain);
}

// Keeps only the type and sizes and drops the order, header, long name and coefficient. Unlike
// `txhmdf` it has no soft outcome: on return either the sizes can be used or `errmes` is set.
void txhmd2(int32_t unit, bool typeRequired, TextRef type, int32_t& ndim, std::array<int32_t, 7>& sizes,
            Status& errmes)
{
    constexpr TextView name("TXHMD2");
    FText<3> order;
    bool noInfo = false;
    bool success = false;
    bool headerGiven = false;
    bool longGiven = false;
    bool coefficientGiven = false;
    FText<4> header;
    FText<70> longName;
    FText<12> coefficient;
    txhmdf(unit, sizes, ndim, typeRequired, type, order, noInfo, success, headerGiven, header, longGiven, longName,
           coefficientGiven, coefficient, errmes);
    if (failed(name, errmes)) return;
    if (!noInfo && success) {
        // The caller sizes its arrays from these: their product must be an array's size.
        int64_t product = 1;
        for (int32_t k = 0; k < ndim; ++k) product = std::min<int64_t>(product * sizes[k], INT64_C(1) << 40);
        // For example, 50000 by 50000 is 2500000000, above the limit of 2147483647, and is refused
        // although each size is valid alone.
        if (product <= INT32_MAX) return;
        zkto("\\n The sizes on the file give more values than one array can hold.", errmes);
        showDataPlace(unit);
    } else if (noInfo) {
        zkto("\\n There is no \"how much data\" information on the file.", errmes);
        showDataPlace(unit);
    }
    // Also reached directly when `txhmdf` met a fault in recovery mode and has already reported
    // it, so this caller stops even then.
    fault::fail(name, "E-Error reading how much data is on text file", errmes, fault::plain);
}

void txtbgf(TextView action, int32_t unit, Status& errmes)
{
    constexpr TextView name("TXTBGF");
    if (!sameText(action, "top")) return fault::fail(name, "E-Unexpected ACTION", errmes, fault::internal);
    // The same table is compared by `passTopBlock`. Changing a line here means that files written
    // with the former text are no longer recognised, and their block is then parsed as sizes. The
    // block must be the first thing written to the file.
    for (const char* line : kTopBlock) {
        const int iostat = unitio::writeLine(unit, line);
        if (iostat != unitio::kOk) {
            zkwerr(unit, iostat, errmes);
            return peret(name);
        }
    }
}

// --- txphmd ----------------------------------------------------------------------------

namespace {

// The size text of `n` extents.
std::string sizeText(int32_t n, const std::array<int32_t, 7>& extents, Status& errmes)
{
    FText<100> text;
    int32_t length = 0;
    zkcxsz(n, extents, text, length, errmes);
    // An empty result stands for a failure, so callers test `errmes` before using the text.
    return errmes.failed() ? std::string() : text.sub(1, length).str();
}

bool isSpreadsheet(TextView layout) { return sameText(layout, "sso") || sameText(layout, "sse"); }

// The comment lines before a written "how much data" line.
void writeComments(int32_t unit, char type, TextView layout, bool solution, bool showSize, bool fourPerLine,
                   const std::array<int32_t, 7>& extents, int32_t ndim, const std::array<int32_t, 7>& sizes,
                   Status& errmes)
{
    // The size shown comes from the full `extents`, whereas the line written later holds the
    // reduced `sizes`.
    if (showSize) {
        int32_t counted = -1;
        FText<100> text;
        int32_t length = 0;
        zkcxsz2(counted, extents, text, length, errmes);
        if (errmes.failed()) return;
        const std::string line = " ! Showing this as an array of size " + text.sub(1, length).str();
        zktog("u", unit, "\\n%s", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (errmes.failed()) return;
    }
    // Four per line applies to reals only; other types are described with 5 even when
    // `fourPerLine` is set.
    const std::string k = fourPerLine && type == 'r' ? "4" : "5";
    std::string comment;
    // With one dimension there is no row or column order to explain, so no comment is made.
    if (ndim > 1) {
        if (sameText(layout, "col")) {
            comment = solution ? " ! Solutions in rows, each column is a different component (max of " + k + "/line),"
                               : " ! (Entries are written one \"column\" at a time - maximum of " + k + " per line.)";
        } else if (sameText(layout, "row")) {
            comment = solution ? " ! Solutions in columns (max of " + k + "/line) - each row is a different component"
                               : " ! (Entries are written one \"row\" at a time - maximum of " + k + " per line.)";
        } else if (sameText(layout, "sso")) {
            if (solution) comment = " ! Solutions in columns - each row is a different component";
        } else if (sameText(layout, "sho")) {
            comment = " ! (A maximum of " + k + " entries are written per line.)";
        }
    }
    if (!comment.empty()) {
        zktog("u", unit, "\\n%t", "\\x", "\\x", comment, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (errmes.failed()) return;
    }
    const bool spreadsheetNote = sameText(layout, "sso") || (sameText(layout, "sse") && !fourPerLine);
    if (spreadsheetNote && ndim >= 3 && !solution) {
        int64_t matrices = 1;
        // Every size from the third on multiplies the count: sizes 3, 4, 5, 2 give 5 * 2 = 10
        // matrices, each 3 by 4.
        for (int32_t k3 = 2; k3 < ndim; ++k3) matrices *= sizes[k3];
        const std::string size = sizeText(2, sizes, errmes);
        if (errmes.failed()) return;
        const std::string line = " ! (The next array is shown as " + std::to_string(matrices) +
                                 " matrices - each of size " + size + ".)";
        zktog("u", unit, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    }
}

// The "how much data" line itself, and the long-name line after it.
void writeLine(int32_t unit, char type, TextView layout, char separator, int32_t ndim,
               const std::array<int32_t, 7>& sizes, bool headerGiven, TextView header, TextView longName,
               Status& errmes)
{
    std::string line = " ";
    // In a spreadsheet layout each size is followed by the caller's separator, so the sizes fall
    // into separate cells; elsewhere a blank is enough.
    const char after = isSpreadsheet(layout) ? separator : ' ';
    // For sizes 3 and 4, type 'r' and layout "col" without a header, the finished line is " 3 4
    // real col_order ;".
    for (int32_t k = 0; k < ndim; ++k) line += std::to_string(sizes[k]) + after;
    if (type == 'r') line += "real ";
    if (type == 'i') line += "integer ";
    if (sameText(layout, "sso")) {
        line += "spreadsheet";
    } else if (ndim > 1) {
        line += sameText(layout, "col") ? "col_order" : "row_order";
    }
    if (headerGiven) {
        // The line stops after the word longname and the quoted text opens the next one.
        // `takeWords` can read this back because its wait state lasts over the end of a line.
        line += " header \"" + header.sub(1, 4).str() + "\" longname";
        zktog("u", unit, "\\n%t", "\\x", "\\x", TextView(line).sub(1, 128), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (errmes.failed()) return;
        const std::string second = " \"" + longName.trimmedStr().substr(0, 126) + "\" ;";
        zktog("u", unit, "%t", "\\x", "\\x", second, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        return;
    }
    line += " ;";
    zktog("u", unit, "\\n%t", "\\x", "\\x", TextView(line).sub(1, 128), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
}

}  // namespace

// Takes one of three paths: typed input, where the shape comes from `extents`; a file read, where
// `txhmdf` supplies it; and writing, where the shape is reduced and the line is written. `layout`
// is filled from the file when reading and must hold a known code when writing.
void txphmd(TextView action, int32_t unit, TextView requiredType, bool sizeKnown, bool keepShape, TextRef layout,
            char separator, bool solution, bool showSize, const std::array<int32_t, 7>& extents, bool& reading,
            bool& writing, bool& terminal, std::array<int32_t, 7>& sizes, int32_t& ndim,
            std::array<int32_t, 7>& positions, bool fourPerLine, bool& exact, bool& success, bool& headerGiven,
            TextRef header, TextRef longName, Status& errmes)
{
    constexpr TextView name("TXPHMD");
    reading = sameText(action, "r");
    writing = sameText(action, "w");
    terminal = unit == 0;
    if (!reading && !writing) return fault::fail(name, "E-Unexpected ACTTP", errmes, fault::internal);
    const char type = requiredType.len() > 0 ? requiredType[0] : ' ';
    if (type != 'r' && type != 'i' && type != 'c') return fault::fail(name, "E-Unexpected RQDTP", errmes, fault::internal);
    // Only a file being read can supply the size, so writing and typed input need it from the
    // caller.
    if (!sizeKnown && (writing || terminal)) return fault::fail(name, "E-Unexpected KNOWSZ", errmes, fault::internal);
    for (int32_t k = 0; k < kDims; ++k) positions[k] = k + 1;
    exact = false;

    if (reading && terminal) {
        // The values are typed as an array of the extents that are not 1.
        sizes.fill(1);
        ndim = 0;
        for (int32_t k = 0; k < kDims; ++k) {
            // Extents 1, 3, 1, 4, 1, 1, 1 become the sizes 3 and 4 with `ndim` 2.
            if (extents[k] != 1) sizes[ndim++] = extents[k];
        }
        // When every extent is 1 a single value is still expected, as an array of one dimension.
        ndim = std::max(ndim, 1);
        int32_t counted = -1;
        FText<100> text;
        int32_t length = 0;
        zkcxsz2(counted, extents, text, length, errmes);
        if (failed(name, errmes)) return;
        const std::string line = " Expecting input of an array of size " + text.sub(1, length).str();
        zktog("t", 0, "\\n%s", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (failed(name, errmes)) return;
        exact = true;
        return;
    }
    if (reading) {
        // A copy, because `txhmdf` writes the found type back into its argument.
        FText<1> found(requiredType.sub(1, 1));
        bool noInfo = false;
        bool longGiven = false;
        bool coefficientGiven = false;
        FText<12> coefficient;
        // Kept apart so that the caller's `sizes` change only after the information was read
        // successfully.
        std::array<int32_t, 7> onFile{};
        txhmdf(unit, onFile, ndim, true, found, layout, noInfo, success, headerGiven, header, longGiven, longName,
               coefficientGiven, coefficient, errmes);
        if (failed(name, errmes)) return;
        // Must be tested before `success`, which `txhmdf` leaves true when there is no
        // information.
        if (noInfo) {
            zkto("\\n There is no \"how much data\" information on the file.", errmes);
            if (failed(name, errmes)) return;
            showDataPlace(unit);
            success = false;
            return;
        }
        if (!success) return;
        sizes = onFile;
        // With nothing to compare, the sizes on the file are taken as they are and `exact` stays
        // false.
        if (!sizeKnown) return;
        bool compatible = false;
        zkchmd(extents, ndim, onFile, compatible, exact, errmes);
        if (failed(name, errmes)) return;
        if (!compatible) {
            showDataPlace(unit);
            // The information was readable but does not suit the wanted extents, which the caller
            // sees as the same soft failure as a misread line.
            success = false;
        }
        return;
    }

    // Writing: the extents kept, or those that are not 1.
    ndim = 0;
    sizes.fill(1);
    int32_t lastNotOne = 0;
    for (int32_t k = 1; k <= kDims; ++k) {
        if (extents[k - 1] != 1) lastNotOne = k;
    }
    for (int32_t k = 1; k <= kDims; ++k) {
        // Keeping the shape drops only the trailing ones. Extents 1, 3, 1, 4, 1, 1, 1 have their
        // last non-one at 4, giving sizes 1, 3, 1, 4; otherwise the sizes are 3 and 4.
        const bool written = keepShape ? k <= lastNotOne : extents[k - 1] != 1;
        if (!written) continue;
        sizes[ndim] = extents[k - 1];
        // Records which original dimension each written size came from, counted from 1: in the
        // reduced case above, 2 and 4. Entries past `ndim` keep their own number from the start.
        positions[ndim] = k;
        ++ndim;
    }
    // All extents are 1: the array is written as one dimension, whose size is the 1 already filled
    // in.
    if (ndim == 0) {
        ndim = 1;
        positions[0] = 1;
    }
    const bool known = sameText(layout, "row") || sameText(layout, "col") || sameText(layout, "sso") ||
                       sameText(layout, "sse") || sameText(layout, "sho");
    if (!known) return fault::fail(name, "E-Unexpected DFTOPT", errmes, fault::internal);
    if (!terminal) {
        writeComments(unit, type, layout, solution, showSize, fourPerLine, extents, ndim, sizes, errmes);
        if (failed(name, errmes)) return;
    }
    // These two layouts get the comment lines but no "how much data" line, and `exact` stays false
    // for them.
    if (sameText(layout, "sse") || sameText(layout, "sho")) return;
    writeLine(unit, type, layout, separator, ndim, sizes, headerGiven, header, longName, errmes);
    if (failed(name, errmes)) return;
    exact = true;
}
