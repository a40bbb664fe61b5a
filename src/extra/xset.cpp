// The "xset" statement parser (tbsst): one more set of the model in the SET syntax of the
// model language, read token by token as a state machine: name, qualifier and label, a
// size, a size coefficient, elements read at run time, fixed element names with ranges
// (c1 - c10), intertemporal elements (p[0] - p[NT - 1]), and the sets defined from other
// sets (derivedsets.cpp). Writes entry NUMST + 1 of the set table (zvinc5) and the element
// names after TPSTEL (yqtpei); the set is counted only when the statement is accepted.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "extra/xsetparser.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"

namespace xset {

namespace {

// Applies to set names and element names alike; a longer element name is reported and then stored
// cut to this length.
constexpr int32_t kNameLength = 12;
constexpr int32_t kStemLength = 6;
// Nine digits keep the arithmetic within 32 bits: the largest value is 999999999, and even bounds
// of -999999999 and 999999999 give a count of 1999999999, below the limit of 2147483647.
constexpr int32_t kSizeDigits = 9;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The short form of report() for errors of kind 'y'; semantic() is its counterpart for kind 'm'.
void syntax(const Token& token, const Parser& p, TextView t1, TextView t2, Status& errmes, TextView s1 = " ",
            int32_t i1 = 0)
{
    report('y', token.position, p, t1, t2, "\\x", s1, " ", " ", i1, 0, errmes);
}

// An integer token of at most nine digits; else a syntax error and false.
bool smallInteger(const Token& token, const Parser& p, int32_t& value, TextView tooLong, Status& errmes)
{
    // Set first because callers may go on after false: size() stores the value in any case and
    // then gets 0.
    value = 0;
    if (token.length > kSizeDigits) {
        syntax(token, p, tooLong, "\\x", errmes, " ", kSizeDigits);
        return false;
    }
    zkchti(token.word(), value, errmes);
    return !errmes.failed();
}

// --- Fixed element names -------------------------------------------------------------------

void storeElement(Parser& p, TextView name, Status& errmes)
{
    // TPSTEL itself stays put until finish(), so the place is TPSTEL plus the running count: with
    // TPSTEL 40 the third name goes to 43. The names of a refused set are simply overwritten by
    // the next one.
    ++p.elements;
    tbspel(p.st.pass.layout.zvinc3, p.st.pass.yqtpei.TPSTEL + p.elements,
           name.sub(1, std::min(name.len(), kNameLength)), p.st.parser.units1, errmes);
}

// The parts of a range's two names: the common stem without its trailing digits, and the
// digits after it.
struct RangeEnds {
    // For "c8 - c10": first "c8", last "c10", stem "c", digits1 "8" and digits2 "10".
    std::string first, last, stem, digits1, digits2;
};

// The suggestion after mismatched digit widths: 'stem n1 - stem n2', and the first number
// filled with zeros when it is written with fewer digits than the last.
std::string digitSuggestion(const RangeEnds& e, long long n1, long long n2)
{
    // For "c01 - c100" the numbers are 1 and 100, and the text offers 'c1 - c100' or 'c001 -
    // c100'. Numbers of equal width give only the first form.
    const std::string a = std::to_string(n1);
    const std::string b = std::to_string(n2);
    std::string text = "   Expected '" + e.stem + a + " - " + e.stem + b + "'";
    if (a.size() < b.size())
        text += " or '" + e.stem + std::string(b.size() - a.size(), '0') + a + " - " + e.stem + b + "'";
    return text.substr(0, 75);
}

// Expands "first - last" into the names after the first, up to and including the last.
void expandRange(Parser& p, const Token& token, Status& errmes)
{
    // The two names as stored, cut to 12 characters, so that their numbers fit in 64 bits.
    const auto stored = [](TextView name) { return name.sub(1, std::min(name.len(), kNameLength)).str(); };
    RangeEnds e{stored(p.previous.sub(1, p.previousLength)), stored(token.word()), "", "", ""};
    const Token at{'-', FText<80>(), 1, p.rangePosition};
    std::size_t common = 0;
    while (common < e.first.size() && common < e.last.size() && e.first[common] == e.last[common]) ++common;
    if (common == 0) return semantic(at, p, " Element names before and after this have no common stem.", "\\x", errmes);
    while (common > 0 && isDigit(e.first[common - 1])) --common;
    // The loop before this gives back digits that the names share: "c10" and "c19" agree in "c1",
    // but the stem has to be "c" with the numbers 10 and 19.
    e.stem = e.first.substr(0, common);
    // Catches ranges such as "c - c5", where one name ends with the stem. Without this an empty
    // string would reach std::stoll, which throws on it.
    if (common == e.first.size() || common == e.last.size())
        return semantic(at, p, " Expected at least one digit after common stem in names", " before and after this.",
                        errmes);
    e.digits1 = e.first.substr(common);
    e.digits2 = e.last.substr(common);
    // Needed before the conversion, since std::stoll would quietly read "5x" as 5. It is true for
    // an empty string, which is why the check above comes first.
    const auto digitsOnly = [](const std::string& s) { return std::all_of(s.begin(), s.end(), isDigit); };
    if (!digitsOnly(e.digits1) || !digitsOnly(e.digits2))
        return semantic(at, p, " Expected digits only after common stem in names", " before and after this.", errmes);
    const long long n1 = std::stoll(e.digits1);
    const long long n2 = std::stoll(e.digits2);
    // Equal numbers are refused too, so "c4 - c4" is not a range of one element.
    if (n1 >= n2)
        return semantic(at, p, " After the common stem, expected first integer to be less", " than the second.",
                        errmes);
    const std::size_t d1 = e.digits1.size();
    const std::size_t d2 = e.digits2.size();
    // Widths must be equal, or the first number shorter with neither padded: "c8 - c10" and "c08 -
    // c10" pass, "c08 - c100", "c1 - c010" and "c001 - c10" do not. The test on d1 lets a lone
    // zero through, as in "c0 - c10".
    if (d2 < d1 || (d1 < d2 && (e.digits2[0] == '0' || (e.digits1[0] == '0' && d1 >= 2)))) {
        semantic(at, p, " Digits before and after the common stem do not match.", "\\x", errmes);
        if (!errmes.failed())
            tbsmsg("%s", "\\x", "\\x", digitSuggestion(e, n1, n2), " ", " ", 0, 0, p.st.parser.units1, errmes);
        return;
    }
    // Each name takes one place of the element store, which refuses more than it holds.
    for (long long n = n1 + 1; n <= n2 && !errmes.failed(); ++n) {
        // The loop starts after n1 because element() stored the first name when it was read. "c8 -
        // c10" adds c9 and c10.
        std::string number = std::to_string(n);
        // Zeros are put back only when both ends have the same width: "c08 - c10" adds c09 and
        // c10.
        if (d1 == d2 && number.size() < d1) number.insert(0, d1 - number.size(), '0');
        storeElement(p, e.stem + number, errmes);
    }
}

// Stores one name, or ends a range when a hyphen came before it. Errors in the name do not stop
// this unless errmes fails, so the remaining names are still looked at.
void element(const Token& token, Parser& p, Status& errmes)
{
    if (!isLetter(token.text[0])) syntax(token, p, " Set element names must begin with a letter.", "\\x", errmes);
    if (!errmes.failed() && token.length > kNameLength)
        semantic(token, p, " Set element names are restricted to %i characters.", "\\x", errmes, " ", kNameLength);
    if (errmes.failed()) return;
    if (p.rangePending) {
        // Cleared before the expansion, so that a range refused on one of its early returns does
        // not turn the next name into a range end.
        p.rangePending = false;
        return expandRange(p, token, errmes);
    }
    storeElement(p, token.word(), errmes);
    // Kept for a hyphen that may follow; expandRange() takes the start of the range from these two
    // fields.
    p.previous = token.word();
    p.previousLength = token.length;
}

// Reads the names back from the element store, so names made by ranges are compared as well.
// Positions count from 1 within the set: in (c1 - c10, c3) the equal names are elements 3 and 11.
void duplicates(const Token& token, Parser& p, Status& errmes)
{
    TextArray names(kNameLength, std::max(p.elements, 1));
    for (int32_t i = 1; i <= p.elements; ++i) {
        tbsgel(p.st.pass.layout.zvinc3, p.st.pass.yqtpei.TPSTEL + i, names(i), p.st.parser.units1, errmes);
        if (errmes.failed()) return;
    }
    bool found = false;
    int32_t first = 0;
    int32_t second = 0;
    zkcda("first", p.elements, names, true, found, first, second, errmes);
    if (errmes.failed() || !found) return;
    report('m', token.position, p, " The same name (ignoring case) \"%t\" has been used for",
           "\\n  element numbers %i and %i in this set.", "\\x", names(first), " ", " ", first, second, errmes);
}

// An element name may be an operator word or comparison ("sum", "<").
bool elementToken(const Token& token)
{
    if (token.isName()) return true;
    if (token.kind != 'o') return false;
    // An operator counts as a name only if it is made of letters throughout, so "sum" passes.
    // Signs such as ")" must fail here, because elementState() asks this first and tests for the
    // closing bracket afterwards.
    const TextView w = token.word();
    for (int i = 0; i < w.len(); ++i)
        if (!isLetter(w[i])) return false;
    return true;
}

// --- Sizes ------------------------------------------------------------------------------------

void sizeCoefficient(const Token& token, Parser& p, Status& errmes)
{
    const Zvinc1Description& objects = p.st.model.zvinc1;
    bool found = false;
    int32_t coefficient = 0;
    // Looks the name up among the NUMCS coefficients. An unknown name returns before
    // r.sizeCoefficient is set.
    gicfd(token.word(), objects.MMNCS, objects.csnam, 1, objects.NUMCS, found, coefficient, errmes);
    if (errmes.failed()) return;
    if (!found) return semantic(token, p, " Unknown coefficient.", "\\x", errmes);
    checkSizeCoefficient(token, p, coefficient, errmes);
    // Kept even when the check has complained; finish() uses it only if the statement is still
    // free of errors.
    p.r.sizeCoefficient = coefficient;
}

void size(const Token& token, Parser& p, Status& errmes)
{
    int32_t value = 0;
    // Zero is reported only for a number that was read properly; a number that is too long also
    // leaves 0 but has its message already. An empty set is written as "( )" and gets its size in
    // elementState().
    if (smallInteger(token, p, value, " Set sizes are restricted to %i characters.", errmes) && value == 0)
        semantic(token, p, " At present, size zero is not allowed.", "\\x", errmes);
    p.sets.szub(p.set) = value;
    p.state = State::End;
}

// --- Intertemporal elements -------------------------------------------------------------------

void stem(const Token& token, Parser& p, Status& errmes)
{
    // Set before the checks, so that after a bad stem the parser still expects the "[".
    p.state = State::Bracket;
    if (token.length > kStemLength)
        syntax(token, p, " Intertemporal element stem names are ", "restricted to %i characters.", errmes, " ",
               kStemLength);
    if (errmes.failed()) return;
    // The stem of the first bound becomes the stem of the set; that of the second is only compared
    // with it, in a field of the same six characters.
    if (p.boundNumber == 1) {
        p.r.stem = token.word().sub(1, std::min(token.length, kStemLength));
        return;
    }
    bool same = false;
    iccheq(p.r.stem, FText<kStemLength>(token.word()), same);
    if (!same) semantic(token, p, " Intertemporal elements stems are different.", "\\x", errmes);
}

// With boundInteger() this picks the half of the result for the bound being read. A bound is a
// coefficient number plus an integer, code 0 meaning no coefficient: p[0] gives 0 and 0, and p[NT
// - 1] gives the number of NT and -1.
int32_t& boundCode(Parser& p) { return p.boundNumber == 1 ? p.r.firstCode : p.r.secondCode; }
int32_t& boundInteger(Parser& p) { return p.boundNumber == 1 ? p.r.firstInteger : p.r.secondInteger; }

void boundCoefficient(const Token& token, Parser& p, Status& errmes)
{
    bool found = false;
    char kind = ' ';
    int32_t number = 0;
    char postsim = ' ';
    // The lookup covers variables as well as coefficients, so a variable can be refused with its
    // own message. The refusals return before the bound is changed.
    tbsmcv(p.st.model.zvinc1, token.word(), found, kind, number, postsim, errmes);
    if (errmes.failed()) return;
    if (!found) return semantic(token, p, " Unknown coefficient.", "\\x", errmes);
    if (kind == 'v') return semantic(token, p, " Variables are not expected here.", "\\x", errmes);
    if (postsim == 'y' && p.st.parser.tbsdc2.POSTSIM[0] == 'n')
        return semantic(token, p, " This coefficient \"%t\" is a Postsim one, so is",
                        "  only allowed in Postsim statements.", errmes, p.st.model.zvinc1.csnam(number));
    boundCode(p) = number;
    // The offset is zero until an integer follows: p[NT] stays at 0, and p[NT + 3] has it set to 3
    // by indexToken().
    boundInteger(p) = 0;
    checkSizeCoefficient(token, p, number, errmes);
}

// ")" after the bounds: the size kind, the size and the element status.
void intertemporalEnd(const Token& token, Parser& p, Status& errmes)
{
    XsetParse& r = p.r;
    // A single bound such as p[NT] is a range from itself to itself, so the count below becomes 1.
    if (!p.secondBoundGiven) {
        r.secondCode = r.firstCode;
        r.secondInteger = r.firstInteger;
    }
    // After an error the bounds may be incomplete, and comparing them would only add misleading
    // messages.
    if (!p.ok()) return;
    int32_t& size = p.sets.szub(p.set);
    // Has a meaning only when both codes are equal, as the coefficient then cancels out: p[0] -
    // p[9] gives 10, and p[NT] - p[NT + 3] gives 4.
    const int32_t count = r.secondInteger - r.firstInteger + 1;
    const bool equalCodes = r.firstCode == r.secondCode;
    // The size was given as a number, so the bounds must yield exactly that number; bounds with
    // different coefficients cannot promise one.
    if (r.sizeKind == 'f') {
        if (equalCodes && count != size)
            report('m', token.position, p, " Number of elements %i does not agree with set size %i ", "specified.",
                   "\\x", " ", " ", " ", count, size, errmes);
        else if (!equalCodes)
            semantic(token, p, " Set size fixed but not a fixed number of elements.",
                     "\\n  [ Use 'MAXIMUM SIZE', not 'SIZE'. ]", errmes);
    } else if (!equalCodes || r.firstCode < 0) {
        // The number of elements depends on coefficient values, so the size kind is 'i' and szub
        // keeps what it had, such as a MAXIMUM SIZE.
        r.sizeKind = 'i';
    } else {
        r.sizeKind = 'f';
        // The count is known now. Without MAXIMUM it becomes the size; with MAXIMUM it must equal
        // the size given, so 10 elements under MAXIMUM SIZE 12 is an error.
        if (!p.maximum) size = count;
        else if (count != size)
            report('m', token.position, p, " The fixed number %i of elements does not agree with the",
                   "\\n  MAXIMUM SIZE %i specified. ", "[ Use just 'SIZE', not 'MAXIMUM SIZE'. ]", " ", " ", " ",
                   count, size, errmes);
    }
    // Set after a mismatch too; the early return for a statement with earlier errors leaves the
    // status as it was.
    p.sets.stelst(p.set) = "i";
}

// Takes one token between the brackets. The Index state is entered again after "+" or "-", so the
// flags in Bound, not the state, tell what has been read. Accepted forms include [NT], [NT - 1],
// [5] and [-5].
void indexToken(const Token& token, Parser& p, Status& errmes, bool& fits)
{
    Bound& b = p.bound;
    fits = true;
    // A coefficient must come first and without a minus sign, so [-NT] and [3 + NT] do not fit.
    if (token.kind == 'n' && !b.coefficientGiven && !b.minusTaken) {
        b.coefficientGiven = true;
        p.state = State::AfterIndex;
        return boundCoefficient(token, p, errmes);
    }
    if (token.kind == 'd' && !b.integerGiven) {
        int32_t value = 0;
        b.integerGiven = true;
        p.state = State::AfterIndex;
        if (!smallInteger(token, p, value, " Integers are restricted to %i characters.", errmes)) return;
        // The sign comes from a leading minus or from the operator after the coefficient: in [NT -
        // 1] it is -1 and the stored integer is -1.
        boundInteger(p) = b.sign * value;
        // Marks a bound that is an integer alone. After a coefficient the code must stay, since
        // the integer is then an offset to it.
        if (!b.coefficientGiven) boundCode(p) = 0;
        return;
    }
    if (token.isOperator("-") && !b.minusTaken) {
        b.sign = -1;
        // Keeps a second minus from fitting, and a coefficient from following the first.
        b.minusTaken = true;
        return;
    }
    fits = false;
}

// --- The statement's first part -----------------------------------------------------------------

void setName(const Token& token, Parser& p, Status& errmes)
{
    // Set before the checks, so a name that is refused still lets the rest of the statement be
    // read.
    p.state = State::AfterName;
    if (!isLetter(token.text[0])) syntax(token, p, " Set names must begin with a letter.", "\\x", errmes);
    if (!errmes.failed() && token.length > kNameLength)
        syntax(token, p, " Set names are restricted to %i characters.", "\\x", errmes, " ", kNameLength);
    if (errmes.failed()) return;
    bool found = false;
    int32_t at = 0;
    // Only the counted sets 1 to NUMST are searched; the set being read is entry NUMST + 1.
    gicfd(token.word(), p.sets.MMNST, p.sets.stnm, 1, p.sets.NUMST, found, at, errmes);
    if (!errmes.failed() && found) semantic(token, p, " This has already been used as a set.", "\\x", errmes);
    p.sets.stnm(p.set) = token.word();
}

void qualifier(const Token& token, Parser& p, Status& errmes)
{
    p.state = State::Close;
    // A reference into the set table, so the assignments below change the entry itself.
    TextRef type = p.sets.sttp(p.set);
    p.explicitQualifier = token.isWord("INTERTEMPORAL") || token.isWord("NON_INTERTEMPORAL");
    if (p.explicitQualifier) {
        type = token.isWord("INTERTEMPORAL") ? "i" : "n";
        return;
    }
    // Neither 'i' nor 'n', so endState() accepts both READ and "(" afterwards and the bad
    // qualifier causes no further errors there.
    type = "u";
    semantic(token, p, " Unexpected SET qualifier. Expected 'INTERTEMPORAL' or", " 'NON_INTERTEMPORAL'.", errmes);
}

// "(" after the name: fixed elements, or the intertemporal elements of an intertemporal set.
void openList(Parser& p, bool& reread, Status& errmes)
{
    // An intertemporal set may have either kind of list, and only the token after the first name
    // tells them apart. Both tokens are read ahead and the reader is put back to the mark set by
    // tbssrp.
    if (p.sets.sttp(p.set)[0] == 'i') {
        tbssrp(p.st);
        Token first;
        Token second;
        tbsnt2(first, p.st, errmes);
        if (!errmes.failed()) tbsnt2(second, p.st, errmes);
        if (!errmes.failed()) tbsrrp(p.st, errmes);
        if (errmes.failed()) return;
        if (second.isOperator("[")) {
            // In "(p[0] ..." the second token is "[". The "(" itself is then handed out again, and
            // endState() takes it as the start of the intertemporal elements.
            p.state = State::End;
            reread = true;
            return;
        }
    }
    // A list of names fixes the size; the number itself is stored at the closing bracket by
    // afterElement() or elementState().
    p.r.sizeKind = 'f';
    p.sets.stelst(p.set) = "f";
    p.state = State::Element;
}

bool afterName(const Token& token, Parser& p, bool& reread, Status& errmes)
{
    if (token.kind == 'i' && !p.maximum) {
        if (p.labelGiven)
            syntax(token, p, " More than one lot of information given.", "  All but the first are ignored.", errmes);
        else p.declared.stlb(p.set) = token.word();
        // Set on a repeat as well; the first label stays because only the other branch writes
        // stlb.
        p.labelGiven = true;
    } else if (token.isWord("SIZE")) {
        p.state = State::Size;
        // With MAXIMUM the number is just an upper limit, so the kind of size is left for the
        // later parts to settle.
        if (!p.maximum) p.r.sizeKind = 'f';
    } else if (token.isWord("MAXIMUM")) {
        p.maximum = true;
    } else if (token.isOperator("(") && !p.maximum) {
        openList(p, reread, errmes);
    } else if (token.isOperator("=") && !p.maximum) {
        startDerived(token, p, errmes);
    } else if (token.kind == 'n') {
        // Another word, such as READ, belongs to the next part, so the same token goes to
        // endState(). This test has to come after those for SIZE and MAXIMUM, which would
        // otherwise be caught by it.
        p.state = State::End;
        reread = true;
    } else {
        return false;
    }
    return true;
}

bool endState(const Token& token, Parser& p, Status& errmes)
{
    const char type = p.sets.sttp(p.set)[0];
    // The second SIZE of "MAXIMUM SIZE 100 SIZE NT": the number stays in szub as the limit and the
    // coefficient gives the size.
    if (token.isWord("SIZE") && p.maximum) {
        p.r.sizeKind = 'c';
        p.state = State::SizeCoefficient;
    } else if (type != 'i' && token.isOperator(";") && !p.maximum) {
        finish(token, p, errmes);
    } else if (type != 'i' && token.isWord("READ")) {
        p.sets.stelst(p.set) = "r";
        // A size given as a number stays 'f'; otherwise the kind becomes 'e', replacing whatever
        // was set before.
        if (p.r.sizeKind != 'f') p.r.sizeKind = 'e';
        p.state = State::Elements;
    } else if (type == 'i' && token.isWord("READ")) {
        syntax(token, p, " \"READ ELEMENTS\" is not allowed for intertemporal sets.", "\\n  [See section 3.1 of ZKD-2.]",
               errmes);
        // Ends the parse here, so the rest of the clause gets no further messages.
        p.state = State::Finished;
    } else if (type != 'n' && token.isOperator("(")) {
        p.state = State::Stem;
    } else {
        return false;
    }
    return true;
}

bool elementState(const Token& token, Parser& p, Status& errmes)
{
    if (elementToken(token)) {
        // Set before element() runs; the list goes on with "," or "-" or ")" even after a bad
        // name.
        p.state = State::AfterElement;
        element(token, p, errmes);
    } else if (token.isOperator(")") && p.elements == 0 && !p.comma && !p.rangePending) {
        p.sets.szub(p.set) = 0;
        p.state = State::Semicolon;
    } else {
        return false;
    }
    return true;
}

bool afterElement(const Token& token, Parser& p, Status& errmes)
{
    if (token.isOperator(",")) {
        // Remembered for the whole list: it rules out the empty set and asks for the duplicate
        // check at the end.
        p.comma = true;
        p.state = State::Element;
    } else if (token.isOperator("-")) {
        p.rangePending = true;
        // Kept for the messages of expandRange(), which runs only when the next name has arrived.
        p.rangePosition = token.position;
        p.state = State::Element;
    } else if (token.isOperator(")")) {
        // The count includes names made by ranges: (c1 - c10, d) has size 11.
        p.sets.szub(p.set) = p.elements;
        p.state = State::Semicolon;
        // Without a comma no comparison is made, as for a single name or a single rising range,
        // whose names all differ.
        if (p.comma) duplicates(token, p, errmes);
    } else {
        return false;
    }
    return true;
}

bool intertemporalStep(const Token& token, Parser& p, Status& errmes)
{
    switch (p.state) {
    case State::Stem:
        if (token.kind != 'n') return false;
        stem(token, p, errmes);
        return true;
    case State::Bracket:
        if (!token.isOperator("[")) return false;
        // Starts each bracket afresh; sign and flags left from the first bound would otherwise
        // spoil the second.
        p.bound = Bound();
        p.state = State::Index;
        return true;
    case State::Index: {
        bool fits = false;
        indexToken(token, p, errmes, fits);
        return fits;
    }
    case State::AfterIndex:
        if (token.isOperator("]")) {
            p.state = State::BoundEnd;
        } else if ((token.isOperator("+") || token.isOperator("-")) && !p.bound.integerGiven) {
            // Only one integer is allowed, so [3 + 2] does not fit. The sign is held until
            // indexToken() reads the integer that must follow.
            p.bound.sign = token.isOperator("-") ? -1 : 1;
            if (token.isOperator("-")) p.bound.minusTaken = true;
            p.state = State::Index;
        } else {
            return false;
        }
        return true;
    case State::BoundEnd:
        if (token.isOperator(")")) {
            p.state = State::Semicolon;
            intertemporalEnd(token, p, errmes);
        } else if (token.isOperator("-") && p.boundNumber == 1) {
            // The second bound runs through the same states from the stem on. As this needs
            // boundNumber 1, a third bound is refused.
            p.boundNumber = 2;
            p.secondBoundGiven = true;
            p.state = State::Stem;
        } else {
            return false;
        }
        return true;
    default:
        return false;
    }
}

// Feeds the clause one token at a time; the state stays at Location until tbsloc says that it is
// complete or has failed.
void location(const Token& token, Parser& p, bool& reread, Status& errmes)
{
    tbsloc(token, true, p.location, p.st, errmes);
    if (errmes.failed()) return;
    if (p.location.failed) {
        p.state = State::Finished;
        return;
    }
    if (!p.location.complete) return;
    p.r.elementFile = p.location.file;
    p.r.elementHeader = p.location.header;
    p.state = State::Semicolon;
    // The clause may be completed by a token that is not part of it. That token is then handed out
    // again, so that the Semicolon state can judge it.
    reread = !p.location.consumed;
}

// Handles one token; false when nothing fits the state.
bool step(const Token& token, Parser& p, bool& reread, Status& errmes)
{
    switch (p.state) {
    case State::Name:
        // Once a qualifier has been read a second list is not opened.
        if (token.isOperator("(") && !p.qualifierRead) {
            p.state = State::Qualifier;
        } else if (token.isName()) {
            setName(token, p, errmes);
        } else if (token.kind == 'o') {
            report('y', token.position, p, " %t is reserved as an operator.", " It cannot be used as a SET name.",
                   "\\n (See section 4.2.1 of ZKD-2.)", token.word(), " ", " ", 0, 0, errmes);
            p.state = State::Finished;
        } else {
            return false;
        }
        return true;
    case State::Qualifier:
        if (token.kind != 'n') return false;
        qualifier(token, p, errmes);
        return true;
    case State::Close:
        if (!token.isOperator(")")) return false;
        p.qualifierRead = true;
        p.state = State::Name;
        return true;
    case State::AfterName:
        return afterName(token, p, reread, errmes);
    case State::Size:
        if (token.kind == 'd') {
            size(token, p, errmes);
        } else if (token.kind == 'r') {
            syntax(token, p, " Set sizes cannot contain a decimal point.", "\\x", errmes);
            p.state = State::Finished;
        } else if (token.kind == 'n') {
            // "SIZE NT": the kind 'f' set in afterName() becomes 'c', and the same token is read
            // again as the coefficient name.
            p.r.sizeKind = 'c';
            p.state = State::SizeCoefficient;
            reread = true;
        } else {
            return false;
        }
        return true;
    case State::SizeCoefficient:
        if (token.kind != 'n') return false;
        p.state = State::Semicolon;
        sizeCoefficient(token, p, errmes);
        return true;
    case State::Element:
        return elementState(token, p, errmes);
    case State::AfterElement:
        return afterElement(token, p, errmes);
    case State::End:
        return endState(token, p, errmes);
    case State::Elements: {
        bool missing = true;
        tbsxw(token, "ELEMENTS", missing, p.st, errmes);
        // Without the word ELEMENTS there is no clause to read, so the statement ends here.
        p.state = missing ? State::Finished : State::Location;
        // Must be reset before the first token of the clause, as location() passes the same record
        // to tbsloc every time.
        p.location = LocationClause();
        p.location.type = 'r';
        return true;
    }
    case State::Location:
        location(token, p, reread, errmes);
        return true;
    case State::Semicolon:
        if (!token.isOperator(";")) return false;
        finish(token, p, errmes);
        return true;
    case State::Stem:
    case State::Bracket:
    case State::Index:
    case State::AfterIndex:
    case State::BoundEnd:
        return intertemporalStep(token, p, errmes);
    // The remaining states belong to sets defined from other sets; nothingFits() hands its
    // messages over in the same way.
    default:
        return derivedStep(token, p, errmes);
    }
}

// The syntax error when nothing fits the state.
TextView nothingFits(const Parser& p)
{
    const char type = p.sets.sttp(p.set)[0];
    // The same three conditions as in elementState(), so the text offers ")" only where it would
    // be accepted.
    const bool afterElement = p.elements > 0 || p.comma || p.rangePending;
    // Mirrors indexToken(): after a coefficient or a minus sign only an integer is worth naming.
    const bool afterCoefficient = p.bound.coefficientGiven || p.bound.minusTaken;
    switch (p.state) {
    case State::Name: return either(p.qualifierRead, "Expecting set name.", "Expecting set name or '('.");
    case State::Qualifier: return "Expecting a SET qualifier 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.";
    case State::Close: return "Expecting ')'.";
    case State::AfterName:
        if (p.maximum) return "Expecting 'SIZE'.";
        return either(p.labelGiven, "Expecting 'MAXIMUM', 'SIZE' or '('.",
                      "Looking for information, 'MAXIMUM', 'SIZE' or '('.");
    case State::Size: return either(p.maximum, "Expecting set maximum size.", "Expecting set size.");
    case State::SizeCoefficient: return "Expecting integer coefficient name.";
    case State::Element:
        return either(afterElement, "Expecting a set element name.",
                      "Expecting a set element name [or \")\" if defining empty set].");
    case State::AfterElement: return "Expecting ',' or '-' or ')' as part of list of fixed set elements.";
    case State::End:
        if (type == 'n')
            return either(p.maximum, "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'.",
                          "Expecting ';' or 'READ ELEMENTS FROM ...'.");
        return either(p.maximum, "Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'.",
                      "Expecting '(', ';' or 'READ ELEMENTS FROM ...'.");
    case State::Semicolon: return "Expecting ';'.";
    case State::Stem: return "Expecting intertemporal element stem.";
    case State::Bracket: return "Expecting '[' as part of intertemporal element specification.";
    case State::Index: return either(afterCoefficient, "Expecting integer.", "Expecting coefficient or integer.");
    case State::AfterIndex:
        return either(p.bound.integerGiven, "Expecting ']' as part of intertemporal element specification.",
                      "Expecting '+', '-' or ']' as part of intertemporal element.");
    case State::BoundEnd:
        return either(p.boundNumber == 1, "Expecting '-' or ')' as part of intertemporal element specification.",
                      "Expecting ')' as part of intertemporal element specification.");
    default: return derivedMessage(p);
    }
}

}  // namespace

// Type 'y' goes to tbsse2 and any other to tbsme2. The text is written only if placing the error
// did not fail.
void report(char type, int32_t position, const Parser& p, TextView t1, TextView t2, TextView t3, TextView s1,
            TextView s2, TextView s3, int32_t i1, int32_t i2, Status& errmes)
{
    if (type == 'y') tbsse2(position, p.st, errmes);
    else tbsme2(position, p.st, errmes);
    if (!errmes.failed()) tbsmsg(t1, t2, t3, s1, s2, s3, i1, i2, p.st.parser.units1, errmes);
}

void semantic(const Token& token, const Parser& p, TextView t1, TextView t2, Status& errmes, TextView s1, int32_t i1)
{
    report('m', token.position, p, t1, t2, "\\x", s1, " ", " ", i1, 0, errmes);
}

// Shared by set sizes and the bounds of intertemporal elements. At most one message is given, for
// the first condition that is broken; the last condition is waived where POSTSIM is 'y'.
void checkSizeCoefficient(const Token& token, Parser& p, int32_t coefficient, Status& errmes)
{
    const Zvinc1Description& objects = p.st.model.zvinc1;
    if (objects.cstp(coefficient)[0] != 'i') semantic(token, p, " This is not an integer coefficient.", "\\x", errmes);
    else if (objects.csnind(coefficient) != 0)
        semantic(token, p, " Set size coefficients must have no arguments.", "\\x", errmes);
    else if (objects.csdif(coefficient) != 0 && p.st.parser.tbsdc2.POSTSIM[0] != 'y')
        semantic(token, p, " Set size coefficients must be parameters.", "\\x", errmes);
}

void finish(const Token& token, Parser& p, Status& errmes)
{
    const Zvinc1Description& objects = p.st.model.zvinc1;
    YqtpeiRecord& yqtpei = p.st.pass.yqtpei;
    XsetParse& r = p.r;
    // Set before any check, so that each return below ends the loop in tbsst(), whether the set
    // was accepted or not.
    p.state = State::Finished;
    const char status = p.sets.stelst(p.set)[0];
    // Allows fixed or intertemporal elements with a known number, intertemporal elements sized by
    // coefficients, and sets defined by "=". An intertemporal set with just "SIZE NT" has kind 'c'
    // and is refused.
    const bool intertemporalShape = (r.sizeKind == 'f' && (status == 'f' || status == 'i')) ||
                                    (r.sizeKind == 'i' && status == 'i') || status == '=';
    if (p.ok() && p.sets.sttp(p.set)[0] == 'i' && !intertemporalShape)
        report('m', token.position, p, " Intertemporal sets must either have their fixed elements \\n%t",
               "\\n   or must have intertemporal elements as in \\n%t.", "\\x",
               "   specified as in case (1) in section 3.1 of ZKD-2,", "   case (5) in section 3.1 of ZKD-2", " ", 0,
               0, errmes);
    if (errmes.failed() || !p.ok()) return;
    for (int32_t coefficient : {r.sizeCoefficient, r.firstCode, r.secondCode}) {
        // Zero or less means that no coefficient was named in that place, and it must not be used
        // as an index.
        if (coefficient <= 0 || objects.csow(coefficient) == 0) continue;
        report('m', token.position, p, " Coefficient '%t' cannot be used %s",
               "\\n  an \"extra\" set since it is not in memory.", "\\x", objects.csnam(coefficient),
               "in the definition of", " ", 0, 0, errmes);
        if (errmes.failed()) return;
    }
    // Asked again because the loop above may have reported an error; from here on the set is
    // counted.
    if (!p.ok()) return;
    r.newSet = ++p.sets.NUMST;
    // Bounds in falling order give a negative count: p[5] - p[2] yields -2, which becomes an empty
    // set here.
    p.sets.szub(p.set) = std::max(p.sets.szub(p.set), 0);
    // This program always runs a preliminary pass, on which the names of complements and
    // intertemporal sets get their places; fixed names have theirs now.
    if (p.sets.stelst(p.set)[0] != 'f') return;
    // The address must be taken before TPSTEL moves. With TPSTEL 40 and three names, elad is 41
    // and TPSTEL becomes 43, which covers the places filled by storeElement().
    p.sets.elad(p.set) = yqtpei.TPSTEL + 1;
    yqtpei.TPSTEL += p.sets.szub(p.set);
}

}  // namespace xset

// Runs the state machine over one statement. The outcome is in result, and newSet is assigned only
// when finish() accepts the set.
void tbsst(XsetParse& result, const Statement& st, Status& errmes)
{
    result = XsetParse();
    xset::Parser p(st, result);
    p.set = p.sets.NUMST + 1;
    // The entry may hold values of a refused set, so the fields that the parser tests or leaves
    // untouched get starting values here.
    p.sets.stnm(p.set).blank();
    p.declared.stlb(p.set).blank();
    p.sets.elad(p.set) = 0;
    p.sets.szub(p.set) = 0;
    p.sets.stelst(p.set) = "u";
    // A set without a qualifier counts as non-intertemporal.
    p.sets.sttp(p.set) = "n";
    Token token;
    bool reread = false;
    while (p.state != xset::State::Finished) {
        if (!reread) tbsnt2(token, st, errmes);
        // Cleared before step(), so a token is used again only when this very step asks for it.
        reread = false;
        if (failed("TBSST", errmes)) return;
        if (token.kind == 'f') result.endOfText = true;
        const bool fits = xset::step(token, p, reread, errmes);
        if (failed("TBSST", errmes)) return;
        if (fits) continue;
        // A token of kind 'e' gets the text alone, without a further call of tbsse2.
        if (token.kind != 'e') tbsse2(token.position, st, errmes);
        if (!errmes.failed()) tbsmsg(xset::nothingFits(p), "\\x", "\\x", " ", " ", " ", 0, 0, st.parser.units1, errmes);
        if (failed("TBSST", errmes)) return;
        // Nothing is read past a token that does not fit. finish() has not run, so the set stays
        // uncounted and its entry is used again.
        p.state = xset::State::Finished;
    }
}
