// The statement tokenizer and the parser's error reporters (tbsgnc, tbsnt2, tbsse2,
// tbsme2, tbssrp, tbsrrp) and the two message writers every statement parser uses. Reads
// one statement of the Stored Command file character by character; reads and writes the
// parser records the statement carries (parserstate.h).
#include <cstring>

#include "command/cmdaccess.h"
#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"

namespace {

// Turns the characters of a statement into tokens. tbsgnc is the one place that moves forward
// through the text a character at a time; RDCPOS holds the position of the last character taken,
// so stepping it back by one gives a character back. tbsnt2 chooses a reader by the first
// character that is not blank. A mistake in the text is reported at once and comes back as a token
// of kind 'e', while `errmes` is set only when the work itself fails.
constexpr int32_t kTokenLength = 80;
constexpr const char* kNameCharacters = "1234567890_@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr const char* kOperatorCharacters = ",()+-*/=[]{}^:<>&";

// The test for '\0' is needed because strchr also finds the terminator of the list.
bool isNameCharacter(char c) { return c != '\0' && std::strchr(kNameCharacters, c) != nullptr; }
bool isOperatorCharacter(char c) { return c != '\0' && std::strchr(kOperatorCharacters, c) != nullptr; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(TextView t)
{
    // True for an empty text, so callers must have at least one character in the word.
    for (int i = 0; i < t.len(); ++i)
        if (!isDigit(t[i])) return false;
    return true;
}

// The operator words, returned as operators in capitals.
bool isOperatorWord(TextView word)
{
    static constexpr const char* kWords[] = {"LT", "LE", "GT", "GE", "EQ", "NE", "OR", "IF",
                                             "AND", "NOT", "SUM", "PROD", "MAXS", "MINS"};
    for (const char* w : kWords)
        if (sameTextIgnoringCase(word, TextView(w, static_cast<int>(std::strlen(w))))) return true;
    return false;
}

void upperCase(Token& token)
{
    for (int i = 1; i <= token.length; ++i) {
        char& c = token.text.at(i);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

// An error token after the report and its explanation.
void errorToken(Token& token, TextView t1, TextView s1, int32_t i1, const Statement& st, Status& errmes)
{
    // The mark goes to the last character read, which need not be where the token began.
    tbsse2(st.parser.tbsdi.RDCPOS, st, errmes);
    if (!errmes.failed()) tbsmsg(t1, "\\x", "\\x", s1, " ", " ", i1, 0, st.parser.units1, errmes);
    token.kind = 'e';
    token.text.blank();
    // The blank text counts as one character, so the word of an error token is not empty.
    token.length = 1;
}

// Appends one character; false (and the error reported) when the text is full.
bool append(Token& token, char c, const Statement& st, Status& errmes)
{
    // Tested before the length is raised, as the text has no room beyond kTokenLength.
    if (token.length >= kTokenLength) {
        errorToken(token, " Names and numbers are restricted to %i characters.", " ", kTokenLength, st, errmes);
        return false;
    }
    token.text.at(++token.length) = c;
    return true;
}

// A text between delimiters, the opening one just read.
void delimitedText(Token& token, char delimiter, const Statement& st, Status& errmes)
{
    // The position is that of the opening delimiter, taken before anything else is read.
    token.position = st.parser.tbsdi.RDCPOS;
    token.length = 0;
    while (true) {
        char c = ' ';
        bool end = false;
        tbsgnc(c, end, st, errmes);
        if (end) break;
        // Tested before the length, so a text of exactly 80 characters followed by its delimiter
        // is accepted, while an 81st character ends in the error below.
        if (c == delimiter) {
            token.kind = delimiter == '"' ? 'q' : 'i';
            // An empty text such as "" becomes a single blank; the caller has blanked the text
            // field beforehand.
            if (token.length == 0) token.length = 1;
            return;
        }
        if (token.length == kTokenLength) break;
        token.text.at(++token.length) = c;
    }
    const char quote[1] = {delimiter};
    errorToken(token, " Expected '%s'.", TextView(quote, 1), 0, st, errmes);
}

// The rest of a name, integer or real; the character that ends it is given back.
void wordToken(Token& token, bool real, const Statement& st, Status& errmes)
{
    while (true) {
        char c = ' ';
        bool end = false;
        tbsgnc(c, end, st, errmes);
        // At the end of the statement tbsgnc did not advance, so there is nothing to give back.
        if (end) break;
        // After a decimal point only digits continue the token: "1.5E3" gives the real "1.5" and
        // then the name "E3".
        if (isDigit(c) || (!real && isNameCharacter(c))) {
            if (!append(token, c, st, errmes)) {
                // The rest of the overlong word is passed over with it.
                for (tbsgnc(c, end, st, errmes); !end && isNameCharacter(c); tbsgnc(c, end, st, errmes)) {}
                // The character that ended the overlong word is given back, so the next token
                // starts with it.
                if (!end) --st.parser.tbsdi.RDCPOS;
                return;
            }
            continue;
        }
        if (c == '.') {
            if (real) return errorToken(token, " Two decimal points.", " ", 0, st, errmes);
            // A point belongs to the token only if digits alone precede it. After a name such as
            // "ab" the point is given back and starts a token of its own.
            if (allDigits(token.word())) {
                real = true;
                if (!append(token, c, st, errmes)) return;
                continue;
            }
        }
        --st.parser.tbsdi.RDCPOS;
        break;
    }
    if (real) {
        token.kind = 'r';
        return;
    }
    // Digits alone make an integer; "12ab" counts as a name, since letters may follow digits in
    // the loop above.
    token.kind = allDigits(token.word()) ? 'd' : 'n';
    if (token.kind == 'n' && isOperatorWord(token.word())) {
        token.kind = 'o';
        upperCase(token);
    } else if (token.text[0] == '$') {
        // The one word that may start with "$", in either case; it is returned in capitals.
        if (!sameTextIgnoringCase(token.word(), "$POS")) return errorToken(token, " Unexpected word.", " ", 0, st, errmes);
        token.kind = '$';
        upperCase(token);
    }
}

// "<" or ">" and what may follow it.
void comparison(Token& token, char c, const Statement& st)
{
    token.position = st.parser.tbsdi.RDCPOS;
    token.length = 2;
    // Looks at the next character without taking it; past the end a blank stands in, which matches
    // no longer operator.
    const char next = st.parser.tbsdi.RDCPOS < st.END ? st.cm.cmch(st.parser.tbsdi.RDCPOS + 1) : ' ';
    const char* word = c == '<' ? "LT" : "GT";
    if (next == '=') word = c == '<' ? "LE" : "GE";
    else if (c == '<' && next == '>') word = "NE";
    // "LT" and "GT" come from one character, the other words from two, so the second is taken
    // here. "<=" gives "LE", whereas "< =" gives "LT" and then "=".
    if (word[1] != 'T') ++st.parser.tbsdi.RDCPOS;
    token.text = TextView(word, 2);
}

}  // namespace

void tbsmsg(TextView t1, TextView t2, TextView t3, TextView s1, TextView s2, TextView s3, int32_t i1, int32_t i2,
            const Units1Record& units1, Status& errmes)
{
    zktog(units1.INFUN != 0 ? "b" : "t", units1.INFUN, t1, t2, t3, s1, s2, s3, i1, i2, 0.0f, 0.0f, errmes);
}

// For errors that point to the program rather than to the user's text: the status goes into
// `errmes`, which makes callers give up, and `name` starts the trace.
void tbsint(TextView name, TextView status, const Units1Record& units1, Status& errmes)
{
    errmes = status;
    zkpger(0);
    if (units1.INFUN != 0) zkpger(units1.INFUN);
    peretm(name, errmes);
}

// Advances first and reads then, so the character at END is still delivered. At the end the
// position stays put, and further calls keep reporting the end with a blank.
void tbsgnc(char& c, bool& end, const Statement& st, Status&)
{
    end = st.parser.tbsdi.RDCPOS >= st.END;
    if (end) {
        c = ' ';
        return;
    }
    ++st.parser.tbsdi.RDCPOS;
    c = st.cm.cmch(st.parser.tbsdi.RDCPOS);
}

void tbsnt2(Token& token, const Statement& st, Status& errmes)
{
    token = Token();
    while (true) {
        char c = ' ';
        bool end = false;
        tbsgnc(c, end, st, errmes);
        if (end) {
            token.kind = 'f';
            token.position = st.parser.tbsdi.RDCPOS;
            return;
        }
        // Blanks and tabs separate tokens and are not returned themselves.
        if (c == ' ' || c == '\t') continue;
        token.position = st.parser.tbsdi.RDCPOS;
        token.text.at(1) = c;
        // Has to come before the general operator test, because both characters are in that list
        // too and would lose their "=" or ">".
        if (c == '<' || c == '>') {
            token.kind = 'o';
            comparison(token, c, st);
        } else if (isOperatorCharacter(c) || c == ';') {
            token.kind = 'o';
        } else if (c == '!') {
            errorToken(token, " FRIND-like comments are not allowed in \"extra\" statements.", " ", 0, st, errmes);
        } else if (c == '"' || c == '#') {
            // Removes the delimiter stored above, which is not part of the text.
            token.text.blank();
            delimitedText(token, c, st, errmes);
        } else if (c == '.') {
            wordToken(token, true, st, errmes);
        } else if (isNameCharacter(c) || c == '$') {
            wordToken(token, false, st, errmes);
        } else {
            const char shown[1] = {c};
            // The cast keeps the value shown from being negative for characters above 127.
            errorToken(token, " Unexpected character '%s'.\\n   [ICHAR value is %i.]", TextView(shown, 1),
                       static_cast<unsigned char>(c), st, errmes);
        }
        if (errmes.failed()) peret("TBSNT2");
        return;
    }
}

namespace {

// Shared by both kinds of error; `count` is the caller's counter and is raised only once the mark
// has been made. Clearing NOERRS affects later statements as well, since none of the functions
// here sets it again, while STMTOK concerns the statement.
void reportError(int32_t position, const Statement& st, int32_t& count, TextView name, Status& errmes)
{
    cmsep("sm", st.cm, st.number, position, errmes);
    if (failed(name, errmes)) return;
    ++count;
    st.parser.pflgl.NOERRS = false;
    st.parser.tbsdl.STMTOK = false;
}

}  // namespace

void tbsse2(int32_t position, const Statement& st, Status& errmes)
{
    reportError(position, st, st.parser.tbsdi.NSYNER, "TBSSE2", errmes);
}

void tbsme2(int32_t position, const Statement& st, Status& errmes)
{
    // A semantic mark while semantic checking is off means that the parser took a wrong path, so
    // it is treated as an internal error and not counted.
    if (!st.parser.pflgl.SEMCHK)
        return tbsint("TBSME2", "E-Cannot be semantic error if SEMCHK is FALSE", st.parser.units1, errmes);
    reportError(position, st, st.parser.tbsdi.NSEMER, "TBSME2", errmes);
}

void tbsmark(char type, int32_t position, const Statement& st, TextView t1, TextView t2, TextView t3, TextView s1,
             TextView s2, TextView s3, int32_t i1, int32_t i2, Status& errmes)
{
    if (type == 'y') tbsse2(position, st, errmes);
    else tbsme2(position, st, errmes);
    if (!errmes.failed()) tbsmsg(t1, t2, t3, s1, s2, s3, i1, i2, st.parser.units1, errmes);
}

// There is one place to save in: a second call before tbsrrp replaces the first position.
void tbssrp(const Statement& st)
{
    st.parser.tbsdi.SVCPOS = st.parser.tbsdi.RDCPOS;
    st.parser.tbsdl.RPSAVD = true;
}

// Each saved position can be used once. Only the reading position goes back; error counts, flags
// and tokens made in between remain as they are.
void tbsrrp(const Statement& st, Status& errmes)
{
    if (!st.parser.tbsdl.RPSAVD) return tbsint("TBSRRP", "E-values not stored", st.parser.units1, errmes);
    st.parser.tbsdi.RDCPOS = st.parser.tbsdi.SVCPOS;
    st.parser.tbsdl.RPSAVD = false;
}
