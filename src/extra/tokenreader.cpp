// The reader of the token list that the write and display parser writes: 4-character
// records numbered from 1, in memory. One token
// at a time (tbnxpt with tbnxti for integers and tbnxtc for texts), or one whole item
// (tbnxt2): a quantifier with its index and set, or a coefficient, variable, index
// expression or $POS with all its arguments. The list is written by the system itself,
// so a malformed one is an internal error. Reads the coefficient, variable and set tables.
#include <cstring>
#include <string>

#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"

namespace {

// Decodes the token list in three layers. tbnxti and tbnxtc join the records of one number or
// text, tbnxpt picks between them by the first character of a record, and tbnxt2 calls tbnxpt
// repeatedly to gather an item with its arguments. Each layer hands on where the next token
// starts, so the caller can walk the list without knowing how many records a token takes. Whatever
// does not fit the expected order ends in an internal error.
constexpr int kRecord = 4;

// The twenty operator words written with their first three letters only.
constexpr const char* kOperatorWords[] = {"RSUM",  "VSUM",  "ESUM",  "EALL",  "BREAD", "EREAD", "BWRIT",
                                          "EWRIT", "BDISP", "EDISP", "BFARG", "EFARG", "BCOND", "ECOND",
                                          "RPROD", "EPROD", "MAXS",  "EMAXS", "MINS",  "EMINS"};

// Ties the first character of a record to the two-character code that callers see.
struct Letter {
    char letter;
    const char* code;
    // True when a second number, in a record starting with 'o', must follow.
    bool offset;
};
// Several letters may share one code: 'I' and 'J' both give "in", and differ only in whether an
// offset follows.
constexpr Letter kIntegerLetters[] = {{'I', "in", false}, {'J', "in", true},  {'i', "i*", false}, {'j', "i*", true},
                                      {'E', "el", false}, {'S', "st", false}, {'V', "vv", false}, {'A', "ar", false},
                                      {'C', "rv", false}, {'F', "ln", false}, {'e', "ex", false}, {'d', "df", false},
                                      {'m', "mp", false}, {'n', "mp", true}};
// 'O' and 'X' both give "op"; for 'X' tbnxpt restores the full word from its first three letters.
constexpr Letter kTextLetters[] = {{'O', "op", false}, {'X', "op", false}, {'R', "rc", false},
                                   {'f', "fn", false}, {'H', "hd", false}, {'L', "lg", false}, {'p', "$p", false}};

const Letter* find(const Letter* first, const Letter* last, char c)
{
    for (const Letter* l = first; l != last; ++l)
        if (l->letter == c) return l;
    return nullptr;
}

// Record n of the list.
void record(const TokenList& list, int32_t n, FText<kRecord>& text, Status& errmes)
{
    // Guards the memory of the list only. Whether record n has been written is a matter of
    // list.last, which the callers test.
    if (n < 1 || n > list.records.count()) return tbsint("TBNXPT", "E-MAXPOS too small", list.units1, errmes);
    text = list.records(n);
}

// A signed decimal number written in `field`, blanks not counting (a blank field is 0);
// false when the field holds anything else.
bool number(const std::string& field, int32_t& value)
{
    std::string digits;
    // Blanks are dropped wherever they stand, so "  7" and "7  " both give 7.
    for (char c : field)
        if (c != ' ') digits += c;
    value = 0;
    if (digits.empty()) return true;
    const std::size_t start = digits[0] == '-' || digits[0] == '+' ? 1 : 0;
    // A sign without digits is not a number.
    if (start == digits.size()) return false;
    for (std::size_t i = start; i < digits.size(); ++i)
        if (digits[i] < '0' || digits[i] > '9') return false;
    value = std::stoi(digits);  // at most six characters
    return true;
}

}  // namespace

// A number fills the three characters after the letter, or goes on in the next record if the
// fourth is '*'. "I  7" gives 7 and uses one record; "I12*" followed by "3456" gives 123456 and
// uses two.
void tbnxti(const TokenList& list, int32_t n, int32_t& value, int32_t& used, Status& errmes)
{
    value = 0;
    used = 0;
    if (n > list.last) return tbsint("TBNXTI", "E-MAXPOS too small", list.units1, errmes);
    FText<kRecord> first;
    record(list, n, first, errmes);
    if (failed("TBNXTI", errmes)) return;
    std::string field = first.sub(2, 4).str();
    used = 1;
    if (first.at(4) == '*') {
        if (n + 1 > list.last) return tbsint("TBNXTI", "E-MAXPOS too small", list.units1, errmes);
        FText<kRecord> second;
        record(list, n + 1, second, errmes);
        if (failed("TBNXTI", errmes)) return;
        // The '*' is left out: two characters of the first record and all four of the second.
        field = first.sub(2, 3).str() + second.str();
        used = 2;
    }
    // On a malformed field `value` stays 0, and `used` still tells how many records were read.
    if (!number(field, value)) tbsint("TBNXTI", "E-Unexpected integer in token list", list.units1, errmes);
}

// A text takes three characters from each record, and records starting with '*' continue it:
// "Habc" and "*def" give "abcdef", length 6, two records. The length is thus a multiple of 3 and
// counts trailing blanks.
void tbnxtc(const TokenList& list, int32_t n, TextRef text, int32_t& length, int32_t& used, Status& errmes)
{
    text.blank();
    length = 0;
    used = 0;
    if (n > list.last) return tbsint("TBNXTC", "E-MAXPOS too small", list.units1, errmes);
    FText<kRecord> part;
    for (int32_t r = n; r <= list.last; ++r) {
        record(list, r, part, errmes);
        if (failed("TBNXTC", errmes)) return;
        // The first record is exempt, as it starts with the token's own letter.
        if (r > n && part.at(1) != '*') break;
        // Tested before copying, since each record adds three characters to a text of fixed size.
        if (length + 3 > text.len()) {
            return tbsint("TBNXTC", r > n ? TextView("E-No room for continuation") : TextView("E-CHAR not long enough"),
                          list.units1, errmes);
        }
        std::memcpy(text.data() + length, part.data() + 1, 3);
        length += 3;
        ++used;
    }
}

// Decodes the token at n and sets `next` to the record behind it. For example "J  3" followed by
// "o -1" gives code "in", integer 3, offset -1 and next = n + 2. Letters that announce a number
// are tried first, then those of texts.
void tbnxpt(const TokenList& list, int32_t n, ListToken& t, Status& errmes)
{
    t = ListToken();
    FText<kRecord> first;
    record(list, n, first, errmes);
    if (failed("TBNXPT", errmes)) return;
    const char c = first.at(1);
    int32_t used = 0;
    if (const Letter* l = find(std::begin(kIntegerLetters), std::end(kIntegerLetters), c)) {
        t.code = TextView(l->code, 2);
        tbnxti(list, n, t.integer, used, errmes);
        if (failed("TBNXPT", errmes)) return;
        t.next = n + used;
        if (!l->offset) return;
        FText<kRecord> offset;
        // The offset record is read only within list.last; behind it could lie leftovers that
        // happen to start with 'o'.
        if (t.next <= list.last) record(list, t.next, offset, errmes);
        if (failed("TBNXPT", errmes)) return;
        if (t.next > list.last || offset.at(1) != 'o')
            return tbsint("TBNXPT", "E-Expected offset", list.units1, errmes);
        tbnxti(list, t.next, t.offset, used, errmes);
        if (failed("TBNXPT", errmes)) return;
        t.next += used;
        return;
    }
    const Letter* l = find(std::begin(kTextLetters), std::end(kTextLetters), c);
    if (l == nullptr) return tbsint("TBNXPT", "E-Unexpected next token", list.units1, errmes);
    t.code = TextView(l->code, 2);
    tbnxtc(list, n, t.text, t.textLength, used, errmes);
    if (failed("TBNXPT", errmes)) return;
    t.next = n + used;
    // Other texts are complete in `text`; only operators also fill `word`.
    if (!sameText(t.code, "op")) return;
    t.word = t.text.sub(1, 6);
    if (c != 'X') return;
    for (const char* w : kOperatorWords) {
        // Three letters are enough, as no two words of the table share them: "XMAX" gives "MAXS"
        // and "XEMA" gives "EMAXS".
        if (std::strncmp(w, t.text.data(), 3) != 0) continue;
        t.word = TextView(w, static_cast<int>(std::strlen(w)));
        return;
    }
    tbsint("TBNXPT", "E-Unexpected operator", list.units1, errmes);
}

namespace {

// The operators that are followed by an index and a set; the words starting with E that close them
// are not among these.
bool isQuantifier(TextView word)
{
    for (TextView q : {TextView("ALL"), TextView("VSUM"), TextView("RSUM"), TextView("RPROD"), TextView("MAXS"),
                       TextView("MINS")})
        if (sameText(word, q)) return true;
    return false;
}

// An internal error of the item reader.
void failItem(TextView status, const TokenList& list, Status& errmes)
{
    tbsint("TBNXT2", status, list.units1, errmes);
}

// The index and set of a quantifier, and whether a condition follows.
void quantifier(const TokenList& list, TokenItem& item, Status& errmes)
{
    // Expects item.next to stand behind the operator word, where tbnxpt left it.
    ListToken t;
    tbnxpt(list, item.next, t, errmes);
    if (failed("TBNXT2", errmes)) return;
    if (!sameText(t.code, "in") && !sameText(t.code, "i*")) return failItem("E-Index expected", list, errmes);
    // The sign keeps the two sorts of index apart: an "in" token is stored as it is, an "i*" token
    // negated.
    item.index = sameText(t.code, "in") ? t.integer : -t.integer;
    // t.next is passed by value, so the reset of `t` inside tbnxpt does not lose the position.
    tbnxpt(list, t.next, t, errmes);
    if (failed("TBNXT2", errmes)) return;
    if (!sameText(t.code, "st")) return failItem("E-Set expected", list, errmes);
    item.indexSet = t.integer;
    item.next = t.next;
    // The list may end right after the set, in which case no condition follows.
    if (item.next > list.last) return;
    tbnxpt(list, item.next, t, errmes);
    if (failed("TBNXT2", errmes)) return;
    // The token is only looked at: item.next still points to it, so the caller reads BCOND as the
    // next item.
    item.conditionFollows = sameText(t.code, "op") && sameText(t.word, "BCOND");
}

// An element argument: its set must have fixed names and hold the element.
void elementArgument(const Zvinc5Layout& sets, const TokenList& list, TokenItem& item, int32_t k, Status& errmes)
{
    ListToken t;
    tbnxpt(list, item.next, t, errmes);
    if (failed("TBNXT2", errmes)) return;
    // The element's number means nothing without its set, so the writer puts the set in the next
    // record and it is consumed here.
    if (!sameText(t.code, "st")) return failItem("E-Expect set following element", list, errmes);
    item.next = t.next;
    const int32_t set = t.integer;
    item.argSet[static_cast<std::size_t>(k - 1)] = set;
    // Must precede the lookups below, which use the set's number as an index.
    if (set < 1 || set > sets.NUMST) {
        tbsmsg("\\n ELSTN(%i)=%i is out of range.", "\\x", "\\x", " ", " ", " ", k, set, list.units1, errmes);
        return failItem("E-ELSTN out of range", list, errmes);
    }
    if (sets.stelst(set)[0] != 'f') {
        tbsmsg("\\n Set '%t' does not have fixed elements.", "\\x", "\\x", sets.stnm(set), " ", " ", 0, 0, list.units1,
               errmes);
        return failItem("E-STELST not fixed", list, errmes);
    }
    const int32_t element = item.argNumber[static_cast<std::size_t>(k - 1)];
    // Elements are numbered from 1 to the size szub of the set, both ends included.
    if (element < 1 || element > sets.szub(set)) {
        tbsmsg("\\n Element number %i is out of range for set '%t'.", "\\x", "\\x", sets.stnm(set), " ", " ", element,
               0, list.units1, errmes);
        failItem("E-IEINT(INDREC) out of range", list, errmes);
    }
}

// The arguments of a coefficient, variable, index expression or $POS.
void arguments(const Zvinc5Layout& sets, const TokenList& list, TokenItem& item, Status& errmes)
{
    // Each argument is a run of mapping tokens, possibly none, closed by one index, element or
    // "i*" token. The loop inside leaves at the closing token.
    for (int32_t k = 1; k <= item.arguments; ++k) {
        const std::size_t a = static_cast<std::size_t>(k - 1);
        while (true) {
            ListToken t;
            tbnxpt(list, item.next, t, errmes);
            if (failed("TBNXT2", errmes)) return;
            item.next = t.next;
            if (sameText(t.code, "mp")) {
                ++item.argMappings[a];
                // The mappings of all arguments share one array, so the limit applies to the item
                // as a whole.
                incpar(item.pointers + 1, static_cast<int32_t>(item.pointerNumbers.size()),
                       "DSTMAP declared locally in TBCD3T", errmes);
                if (failed("TBNXT2", errmes)) return;
                // Entries lie in the order read. If the first argument has two mappings and the
                // second one, the first owns entries 0 and 1 and the second entry 2; argMappings
                // holds the counts needed to tell them apart.
                item.pointerNumbers[static_cast<std::size_t>(item.pointers)] = t.integer;
                item.pointerOffsets[static_cast<std::size_t>(item.pointers)] = t.offset;
                ++item.pointers;
                continue;
            }
            const bool index = sameText(t.code, "in");
            const bool element = sameText(t.code, "el");
            const bool starred = sameText(t.code, "i*");
            if (!index && !element && !starred)
                return failItem(TextView("E-Unexpected TKTP1: " + t.code.str()), list, errmes);
            item.argKind[a] = index ? 'i' : element ? 'e' : '*';
            item.argNumber[a] = t.integer;
            item.argOffset[a] = t.offset;
            // Stays 0 except for an element, where elementArgument puts in the set.
            item.argSet[a] = 0;
            if (element) elementArgument(sets, list, item, k, errmes);
            // elementArgument has already added the trace.
            if (errmes.failed()) return;
            break;
        }
    }
}

}  // namespace

// Reads the token at n, then whatever belongs to it by its code. Tokens with no parts of their
// own, among them operators that are not quantifiers, come back as they are; `next` stands behind
// the whole item on success.
void tbnxt2(const ModelDescription& model, const ModelLayout& layout, const TokenList& list, int32_t n, TokenItem& item,
            Status& errmes)
{
    item = TokenItem();
    tbnxpt(list, n, item, errmes);
    if (failed("TBNXT2", errmes)) return;
    // These tokens have no leading token of their own, so the position goes back to n and the same
    // record is read again as part of the single argument.
    if (sameText(item.code, "in") || sameText(item.code, "el") || sameText(item.code, "mp")) {
        item.code = "ie";
        item.next = n;
    }
    if (sameText(item.code, "i*")) return failItem("E-Index pointers not expected here", list, errmes);
    if (sameText(item.code, "op")) {
        if (isQuantifier(item.word)) quantifier(list, item, errmes);
        return;
    }
    const bool coefficient = sameText(item.code, "rv");
    const bool variable = sameText(item.code, "vv");
    const bool position = sameText(item.code, "$p");
    // Sets, texts and the other remaining codes are complete after one token.
    if (!coefficient && !variable && !position && !sameText(item.code, "ie")) return;
    const int32_t v = item.integer;
    if (coefficient) {
        if (v > model.zvinc1.NUMCS) return failItem("E-Coefficient number out of range", list, errmes);
        // A number not above 0 names no coefficient but gives the count of arguments negated: -2
        // stands for two arguments, 0 for none.
        item.arguments = v > 0 ? model.zvinc1.csnind(v) : -v;
    } else if (variable) {
        if (v < 1 || v > model.zvinc1.NUMVC) return failItem("E-Variable number out of range", list, errmes);
        item.arguments = model.zvinc1.vcnind(v);
    } else {
        // An index expression and $POS have exactly one argument.
        item.arguments = 1;
    }
    // Must come before the arguments are read, as their arrays have a fixed size.
    if (item.arguments > static_cast<int32_t>(item.argKind.size()))
        return failItem("E-Too many arguments", list, errmes);
    arguments(layout.zvinc5, list, item, errmes);
    if (errmes.failed() || !position) return;
    ListToken t;
    tbnxpt(list, item.next, t, errmes);
    if (failed("TBNXT2", errmes)) return;
    // $POS is closed by a set after its argument; the other items end with their last argument and
    // have returned above.
    if (!sameText(t.code, "st")) return failItem("E-Expect set for $POS", list, errmes);
    item.positionSet = t.integer;
    item.next = t.next;
}
