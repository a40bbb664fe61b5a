// The "xfile" statement (tbsfl, yqpefl): a further logical file for the other extra
// statements, with its origin, form, text output order and separator, and optionally its
// actual name. Writes entry NUMFL + 1 of the file table (zvinc5) and counts it only when
// the statement is free of errors; reads and writes the parser records the statement carries.
#include "extra/extra.h"
#include "foundation/fault.h"

#include <initializer_list>

#include "foundation/errtrace.h"
#include "foundation/utilities.h"

namespace {

// Both limits are compared with token.length and also passed to the message as its %i, so the
// wording follows the constant.
constexpr int32_t kLogicalNameLength = 20;
constexpr int32_t kActualNameLength = 40;
// One character without a terminating zero, so separator() has to give the length 1 when it makes
// a view of it.
const char kTab[1] = {'\t'};

// Each state says what may come next. Start serves both before and after the qualifier list, since
// ")" leads back to it; SEPARATOR makes the detour Equals, Separator, AfterQualifier.
enum class State { Start, AfterName, Qualifier, AfterQualifier, Equals, Separator };

// Progress of one statement. The origin, form and order flags do two jobs: they catch a repeated
// item, and they tell logicalName() which defaults are still to be filled in.
struct FileStatement {
    int32_t file = 0;  // the entry being written
    State state = State::Start;
    bool listRead = false;
    // Counts recognised words, repeats and misplaced ones included; it affects only the wording in
    // missingItem().
    int32_t qualifiers = 0;
    bool originGiven = false, formGiven = false, orderGiven = false, separatorGiven = false;
    bool actualGiven = false, informationGiven = false;
};

// Writes the detail text for an error already placed at its token. s1 fills a %s and i1 a %i in t1
// or t2.
void explain(TextView t1, TextView t2, TextView s1, int32_t i1, const Statement& st, Status& errmes)
{
    tbsmsg(t1, t2, "\\x", s1, " ", " ", i1, 0, st.parser.units1, errmes);
}

// Places the error first and explains it second, skipping the text if placing it failed. Callers
// go on while errmes has not failed, so one statement can collect several messages.
void syntax(const Token& token, TextView t1, TextView t2, const Statement& st, Status& errmes, int32_t i1 = 0,
            TextView s1 = " ")
{
    tbsse2(token.position, st, errmes);
    if (!errmes.failed()) explain(t1, t2, s1, i1, st, errmes);
}

// The counterpart of syntax() for input that is well formed but not allowed; it goes through
// tbsme2 and takes no number for the text.
void semantic(const Token& token, TextView t1, TextView t2, const Statement& st, Status& errmes, TextView s1 = " ")
{
    tbsme2(token.position, st, errmes);
    if (!errmes.failed()) explain(t1, t2, s1, 0, st, errmes);
}

// The error of a token that fits nothing in the state; the statement ends after it.
void missingItem(const Token& token, const FileStatement& f, const Statement& st, Status& errmes)
{
    TextView t1 = " ";
    TextView t2 = "\\x";
    // There is no default case: a new state without a case here would give an error with a blank
    // text.
    switch (f.state) {
    case State::Start:
        t1 = either(f.listRead, " Expected logical file name.", " Expected logical file name or '('.");
        break;
    case State::AfterName:
        // The %s in these texts is filled by the ";" passed to explain() at the end; the texts of
        // the other states have no place for it.
        t1 = f.actualGiven ? either(f.informationGiven, " Expected '%s'.", " Expected information or '%s'.")
                           : either(f.informationGiven, " Expected actual file name or '%s'.",
                                    " Expected actual file name, information or '%s'.");
        break;
    case State::Qualifier:
        t1 = " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],";
        t2 = "\\n  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.";
        break;
    case State::AfterQualifier:
        t1 = either(f.qualifiers < 4, " Expected ',' or ')'.", " Expected ')'.");
        break;
    case State::Equals:
        t1 = " Expected '=' following 'SEPARATOR'.";
        break;
    case State::Separator:
        t1 = " Expecting \"<ch>\" - SEPARATOR character.";
        break;
    }
    if (token.kind != 'e') tbsse2(token.position, st, errmes);
    if (!errmes.failed()) explain(t1, t2, ";", 0, st, errmes);
}

// Runs once, when the name arrives. A qualifier list can only stand before the name, so this is
// the point where the defaults can be settled.
void logicalName(const Token& token, FileStatement& f, const Statement& st, Status& errmes)
{
    Zvinc5Description& files = st.model.zvinc5;
    const int32_t n = f.file;
    // The flags decide here, not the stored values, which still hold the "und" and "u" set by
    // tbsfl(). With no qualifiers at all the file becomes "old" with form "h".
    if (!f.originGiven) files.fltyp(n) = "old";
    if (!f.formGiven) files.flfm(n) = "h";
    // Must follow the two defaults, because it tests the final origin and form. For (NEW, TEXT)
    // without an order the order becomes "row"; for other files it stays blank.
    if (sameText(files.fltyp(n), "new") && files.flfm(n)[0] == 't' && !f.orderGiven) files.fltoo(n) = "row";
    const char first = token.text[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
        syntax(token, " Logical file names must begin with a letter.", "\\x", st, errmes);
    // Independent of the check before it: a name of 25 characters that starts with a digit gets
    // both messages.
    if (!errmes.failed() && token.length > kLogicalNameLength)
        syntax(token, " Logical file names are restricted to %i characters.", "\\x", st, errmes, kLogicalNameLength);
    if (errmes.failed()) return;
    bool found = false;
    int32_t at = 0;
    // The search covers entries 1 to NUMFL. The entry being written is NUMFL + 1, so the name
    // cannot be found as a duplicate of itself.
    gicfd(token.word(), files.MMNFL, files.fllnam, 1, files.NUMFL, found, at, errmes);
    if (!errmes.failed() && found)
        semantic(token, " This has already been used as a logical file name.", "\\x", st, errmes);
    // Stored even after an error. That does no harm to the table, since the entry stays outside
    // NUMFL unless STMTOK still holds at the ";".
    files.fllnam(n) = token.word();
    files.flstat(n) = "u";
    f.state = State::AfterName;
}

void actualName(const Token& token, FileStatement& f, const Statement& st, Status& errmes)
{
    Zvinc5Description& files = st.model.zvinc5;
    if (f.actualGiven)
        return syntax(token, " More than one actual file name given. All but the", " first are ignored.", st, errmes);
    // Set before the name is checked, so a second name counts as a repeat even if the first was
    // refused. The repeat returns above without touching flanam.
    f.actualGiven = true;
    if (token.length > kActualNameLength)
        syntax(token, " Actual file names are restricted to %i characters.", "\\x", st, errmes, kActualNameLength);
    else if (isBlank(token.word()))
        semantic(token, " First character cannot be part of a legal file name.", "\\x", st, errmes);
    files.flanam(f.file) = token.word();
    // Replaces the "u" that logicalName() stored when no actual name was known yet.
    files.flstat(f.file) = "a";
}

// One known qualifier word (any other is a missing item); parsing goes on after it.
bool isQualifier(const Token& token)
{
    // This list must agree with the branches of qualifier(): a word added only here would be
    // accepted without effect, and one added only there would never reach its branch.
    for (TextView w : {TextView("OLD"), TextView("NEW"), TextView("FOR_UPDATES"), TextView("HEADER"), TextView("TEXT"),
                       TextView("GAMS"), TextView("COL_ORDER"), TextView("ROW_ORDER"), TextView("SPREADSHEET"),
                       TextView("SSE"), TextView("SEPARATOR")})
        if (token.isWord(w)) return true;
    return false;
}

void qualifier(const Token& token, FileStatement& f, const Statement& st, Status& errmes)
{
    Zvinc5Description& files = st.model.zvinc5;
    const int32_t n = f.file;
    // Set before the checks, so that a refused qualifier still leaves the parser ready for "," or
    // ")". SEPARATOR overrides it below.
    f.state = State::AfterQualifier;
    ++f.qualifiers;
    const auto is = [&token](TextView w) { return token.isWord(w); };
    if (is("OLD") || is("NEW") || is("FOR_UPDATES")) {
        if (f.originGiven) return semantic(token, " File origin [OLD/NEW] has already been specified.", "\\x", st, errmes);
        f.originGiven = true;
        files.fltyp(n) = is("OLD") ? "old" : is("NEW") ? "new" : "wuv";
        // The word is recognised only to get this message of its own instead of the general one
        // for a missing item.
        if (is("FOR_UPDATES"))
            semantic(token, " File qualifier FOR_UPDATES is not allowed in %s.", "\\x", st, errmes,
                     "\"extra\" statements");
    } else if (is("HEADER") || is("TEXT") || is("GAMS")) {
        if (f.formGiven)
            return semantic(token, " File form [HEADER/TEXT/GAMS] has already been specified.", "\\x", st, errmes);
        f.formGiven = true;
        files.flfm(n) = is("HEADER") ? "h" : is("TEXT") ? "t" : "g";
        // The order in the list matters: in (NEW, GAMS) fltyp is already "new" here, while in
        // (GAMS, NEW) it is still "und" and the error is given.
        if (is("GAMS") && !sameText(files.fltyp(n), "new"))
            semantic(token, " This is only valid for a NEW file.", "\\x", st, errmes);
    } else if (is("COL_ORDER") || is("ROW_ORDER") || is("SPREADSHEET") || is("SSE")) {
        // NEW and TEXT, in either order, must both precede the output order, since their stored
        // values are tested here.
        if (files.flfm(n)[0] != 't' || !sameText(files.fltyp(n), "new"))
            return semantic(token, " This is only valid for a NEW, TEXT file.", "\\x", st, errmes);
        if (f.orderGiven)
            return semantic(token, "Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE]",
                            " has already been specified.", st, errmes);
        f.orderGiven = true;
        files.fltoo(n) = is("COL_ORDER") ? "col" : is("ROW_ORDER") ? "row" : is("SPREADSHEET") ? "sso" : "sse";
        // The comma is the default separator for these two orders. An accepted SEPARATOR comes
        // later in the list, because it needs the order, and so replaces the comma.
        if (is("SPREADSHEET") || is("SSE")) files.flspsp(n) = ",";
    } else if (is("SEPARATOR")) {
        // Set even when the word is refused below, so that the '= "x"' after it is still read as
        // part of the list.
        f.state = State::Equals;
        if (!sameText(files.fltoo(n), "sso") && !sameText(files.fltoo(n), "sse"))
            return semantic(token, " This is only valid for a NEW, TEXT file ", "with SPREADSHEET or SSE order.", st,
                            errmes);
        if (f.separatorGiven)
            return semantic(token, "Spreadsheet output separator character", " has already been specified.", st,
                            errmes);
        f.separatorGiven = true;
    }
}

void separator(const Token& token, FileStatement& f, const Statement& st, Status& errmes)
{
    f.state = State::AfterQualifier;
    // A single character is taken as it stands, and the word TAB in upper or lower case gives the
    // tab character. A wrong value leaves the earlier separator in place.
    if (token.length == 1) st.model.zvinc5.flspsp(f.file) = token.word();
    else if (sameTextIgnoringCase(token.word(), "TAB")) st.model.zvinc5.flspsp(f.file) = TextView(kTab, 1);
    else semantic(token, " The separator must be one character or \"TAB\".", "\\x", st, errmes);
}

// Handles one token; false when the statement has ended (complete or after a missing item).
bool step(const Token& token, FileStatement& f, int32_t& newFile, bool& endOfText, const Statement& st,
          Status& errmes)
{
    // Noted before the state is looked at, so the caller learns of it whatever becomes of the
    // token.
    if (token.kind == 'f') endOfText = true;
    // Accepted tokens return true inside the switch; a break means that the token does not fit,
    // and leads to missingItem() and the end of the statement.
    switch (f.state) {
    case State::Start:
        if (token.isOperator("(") && !f.listRead) {
            f.state = State::Qualifier;
            return true;
        }
        if (token.isName()) {
            logicalName(token, f, st, errmes);
            return true;
        }
        // A statement that ends here lacks its name; other operators cannot be one.
        if (token.kind == 'o' && !token.isOperator(";")) {
            // An operator in place of the name gets this text instead of the one from
            // missingItem(), and likewise ends the statement.
            tbsse2(token.position, st, errmes);
            if (!errmes.failed())
                tbsmsg(" %t is reserved as an operator.", " It cannot be used as the name of a FILE.",
                       "\\n (See section 4.2.1 of ZKD-2.)", token.word(), " ", " ", 0, 0, st.parser.units1, errmes);
            return false;
        }
        break;
    case State::AfterName:
        if (token.isOperator(";")) {
            // The count moves on to the entry already filled: with NUMFL 3 the entry is 4, and
            // NUMFL and newFile both become 4. Without STMTOK newFile stays 0 and the next
            // statement writes the same entry again.
            if (st.parser.tbsdl.STMTOK) newFile = ++st.model.zvinc5.NUMFL;
            return false;
        }
        if (token.kind == 'q') {
            actualName(token, f, st, errmes);
            return true;
        }
        if (token.kind == 'i') {
            // Only the fact that information was given is kept, not its text. It may stand before
            // or after the actual name.
            if (f.informationGiven)
                syntax(token, " More than one lot of information given.", "  All but the first are ignored.", st,
                       errmes);
            f.informationGiven = true;
            return true;
        }
        break;
    case State::Qualifier:
        if (!isQualifier(token)) break;
        qualifier(token, f, st, errmes);
        return true;
    case State::AfterQualifier:
        if (token.isOperator(")")) {
            // Back to Start for the name; listRead keeps a second list from being opened there.
            f.listRead = true;
            f.state = State::Start;
            return true;
        }
        if (token.isOperator(",")) {
            f.state = State::Qualifier;
            return true;
        }
        break;
    case State::Equals:
        if (token.isOperator("=")) {
            f.state = State::Separator;
            return true;
        }
        break;
    case State::Separator:
        if (token.kind != 'q') break;
        separator(token, f, st, errmes);
        return true;
    }
    missingItem(token, f, st, errmes);
    return false;
}

}  // namespace

// Reads tokens and hands them to step() until it returns false. newFile is the number of the
// accepted file, or 0 when the statement was refused.
void tbsfl(bool& endOfText, int32_t& newFile, const Statement& st, Status& errmes)
{
    Zvinc5Description& files = st.model.zvinc5;
    endOfText = false;
    newFile = 0;
    FileStatement f;
    f.file = files.NUMFL + 1;
    // The entry may hold remains of a refused statement, and qualifier() compares against origin,
    // form and order, so they must be reset before the first token.
    files.fltyp(f.file) = "und";
    files.flfm(f.file) = "u";
    files.fltoo(f.file).blank();
    files.flspsp(f.file).blank();
    files.flanam(f.file).blank();
    while (true) {
        Token token;
        tbsnt2(token, st, errmes);
        if (failed("TBSFL", errmes)) return;
        const bool goOn = step(token, f, newFile, endOfText, st, errmes);
        if (failed("TBSFL", errmes)) return;
        if (!goOn) return;
    }
}

void yqpefl(const Statement& st, Status& errmes)
{
    bool endOfText = false;
    int32_t newFile = 0;
    tbsfl(endOfText, newFile, st, errmes);
    if (failed("YQPEFL", errmes)) return;
    // Tested before newFile, so running out of text is a failure of its own and not just a refused
    // statement.
    if (endOfText) return tbsint("YQPEFL", "E-EOF error", st.parser.units1, errmes);
    // Zero means that the statement was refused. Its messages are written already, so this returns
    // without a failure and leaves the table alone.
    if (newFile == 0) return;
    st.model.zvinc5.flsm(newFile) = 1;
    st.model.zvinc5.fludst(newFile) = "n";
}
