// Location clauses of the extra statements (tbsloc) and the two look-aheads of the
// statement parsers: a demanded keyword (tbsxw) and the start of a quantifier (tbsiq).
// Reads the file table (zvinc5) and the parser records the statement carries.
#include "extra/extra.h"
#include "foundation/fault.h"

#include "foundation/errtrace.h"
#include "foundation/utilities.h"

namespace {

// Stands in for a LONGNAME given as blank text, so that it differs from the blanks state 1 leaves
// when no LONGNAME follows.
constexpr TextView kBlankLongName = " % Blank long name %";

// A semantic error at the token with its explanation.
void semantic(const Token& token, TextView message, const Statement& st, Status& errmes)
{
    // Leaves the clause's `failed` alone, unlike `expecting`: the token had the right form, so
    // parsing goes on and later faults can still be reported.
    tbsme2(token.position, st, errmes);
    if (!errmes.failed()) tbsmsg(message, "\\x", "\\x", " ", " ", " ", 0, 0, st.parser.units1, errmes);
}

// The clause fails for want of `what`: reported at the token unless the tokenizer did.
void expecting(const Token& token, TextView what, const Statement& st, LocationClause& c, Status& errmes)
{
    // Set before the early return, so an 'e' token ends the clause too, without a second message.
    c.failed = true;
    if (token.kind == 'e') return;
    tbsse2(token.position, st, errmes);
    if (!errmes.failed()) tbsmsg(" Expecting %t.", "\\x", "\\x", what, " ", " ", 0, 0, st.parser.units1, errmes);
}

// `file` must be a real table number; -1 (terminal) and 0 (unknown) have no entry, so callers test
// for them first.
bool headerArray(const Statement& st, int32_t file) { return st.model.zvinc5.flfm(file)[0] == 'h'; }

void logicalFile(const Token& token, bool headerArrayRequired, LocationClause& c, const Statement& st,
                 Status& errmes)
{
    const Zvinc5Description& files = st.model.zvinc5;
    bool found = false;
    int32_t file = 0;
    gicfd(token.word(), files.MMNFL, files.fllnam, 1, files.NUMFL, found, file, errmes);
    if (errmes.failed()) return;
    // An unknown name leaves 0 but still moves to state 4, so the rest of the clause is read and
    // the checks that need a table entry are skipped.
    c.file = found ? file : 0;
    c.state = 4;
    if (!found) return semantic(token, " Unknown logical file.", st, errmes);
    const bool reading = c.type == 'r';
    if (!sameText(files.fltyp(file), reading ? "old" : "new")) {
        semantic(token, reading ? TextView(" Wrong file type to read from.") : TextView(" Wrong file type to write to."), st, errmes);
        // A wrong file type does not end the checks: the same token can also draw the Header Array
        // message below.
        if (errmes.failed()) return;
    }
    if (headerArrayRequired && !headerArray(st, file)) semantic(token, " Header Array file expected.", st, errmes);
}

void header(const Token& token, LocationClause& c, const Statement& st, Status& errmes)
{
    const TextView text = token.word();
    if (token.length >= 5) semantic(token, " Headers must not have more than 4 characters.", st, errmes);
    else if (isBlank(text.sub(1, 4))) semantic(token, " Headers must contain an nonblank character.", st, errmes);
    else if (token.length >= 2 && sameTextIgnoringCase(text.sub(1, 2), "XX"))
        semantic(token, " Headers beginning with XX are reserved for system use.", st, errmes);
    // Stored even when refused above: "ABCDE" is reported and kept as "ABCD". The clause goes on,
    // and the error stays on record through tbsme2.
    c.header = text.sub(1, 4);
    if (c.type == 'r') c.complete = true;
    else c.state = 6;
}

void longName(const Token& token, LocationClause& c, const Statement& st, Status& errmes)
{
    if (token.length >= 71) semantic(token, " Long names must not have more than 70 characters.", st, errmes);
    c.longName = token.word();
    if (isBlank(c.longName)) c.longName = kBlankLongName;
    c.complete = true;
}

}  // namespace

// A state machine fed one token per call, with `c` kept between calls: 1 FROM or TO, 2 FILE or
// TERMINAL, 3 file name, 4 HEADER, 5 its text, 6 LONGNAME, 7 its text. The caller stops at
// `complete` or `failed`. For type 'w', TO FILE out HEADER "ABCD" ; passes through states 1 to 6,
// and the ";" completes the clause unconsumed.
void tbsloc(const Token& token, bool headerArrayRequired, LocationClause& c, const Statement& st, Status& errmes)
{
    if (c.type != 'r' && c.type != 'w' && c.type != 'S')
        return tbsint("TBSLOC", "E-Unexpected type", st.parser.units1, errmes);
    // These flags describe the latest token only; states 4 and 6 withdraw `consumed` when the
    // token belongs to what follows the clause.
    c.complete = false;
    c.failed = false;
    c.consumed = true;
    switch (c.state) {
    case 1: {
        // Clears what an earlier clause left in the same object; `state` itself must be put back
        // to 1 by the caller.
        c.header.blank();
        c.longName.blank();
        c.file = 0;
        bool missing = true;
        tbsxw(token, c.type == 'r' ? TextView("FROM") : TextView("TO"), missing, st, errmes);
        c.failed = missing;
        c.state = 2;
        break;
    }
    case 2:
        if (token.isWord("FILE")) {
            c.state = 3;
        } else if (token.isWord("TERMINAL")) {
            c.file = -1;
            c.complete = true;
            if (!headerArrayRequired) break;
            // `complete` stays set here as well, so it does not by itself mean the clause was
            // accepted.
            c.failed = true;
            tbsse2(token.position, st, errmes);
            if (!errmes.failed())
                tbsmsg(" Header Array file required here.", "\\x", "\\x", " ", " ", " ", 0, 0, st.parser.units1,
                       errmes);
        } else {
            expecting(token, "'FILE' or 'TERMINAL'", st, c, errmes);
        }
        break;
    case 3:
        if (token.kind == 'n' || token.kind == 'd') logicalFile(token, headerArrayRequired, c, st, errmes);
        else expecting(token, "a logical file name", st, c, errmes);
        break;
    case 4: {
        const bool given = c.type != 'S' && token.isWord("HEADER");
        if (c.type == 'S' || !given) {
            // The clause can end only by looking one token too far, so this token is handed back
            // for the caller to parse. Type 'S' takes no header and ends here whatever the token
            // is.
            c.complete = true;
            c.consumed = false;
        } else {
            c.state = 5;
        }
        // File 0 was already reported as unknown and -1 has no table entry, so neither is tested
        // against the header rule.
        if (c.type == 'S' || c.file <= 0) break;
        if (given && !headerArray(st, c.file))
            semantic(token, " Header specified but file is not Header Array file.", st, errmes);
        else if (!given && headerArray(st, c.file))
            semantic(token, " Header not specified but file is Header Array file.", st, errmes);
        break;
    }
    case 5:
        if (token.kind == 'q') header(token, c, st, errmes);
        else expecting(token, "a header", st, c, errmes);
        break;
    case 6:
        if (!token.isWord("LONGNAME")) {
            c.complete = true;
            c.consumed = false;
            break;
        }
        c.state = 7;
        if (c.file > 0 && !headerArray(st, c.file))
            semantic(token, " Longname specified but file is not Header Array file.", st, errmes);
        break;
    case 7:
        if (token.kind == 'q') longName(token, c, st, errmes);
        else expecting(token, "a long name", st, c, errmes);
        break;
    default:
        return tbsint("TBSLOC", "E-Unexpected substate", st.parser.units1, errmes);
    }
    if (errmes.failed()) peret("TBSLOC");
}

void tbsxw(const Token& token, TextView keyword, bool& missing, const Statement& st, Status& errmes)
{
    // Stays true for an 'e' token as well; only the message is left out, as the tokenizer has
    // given one.
    missing = !token.isWord(keyword);
    if (!missing || token.kind == 'e') return;
    tbsse2(token.position, st, errmes);
    if (!errmes.failed()) tbsmsg(" Expecting '%s'.", "\\x", "\\x", keyword, " ", " ", 0, 0, st.parser.units1, errmes);
    if (errmes.failed()) peret("TBSXW");
}

// The tokens read are not put back, not even the one that fails to match; a caller that needs them
// again must save the position with tbssrp beforehand. With `tokensToMatch` 2, "(ALL," gives
// `found` with "," still unread.
void tbsiq(int32_t tokensToMatch, bool& error, bool& found, const Statement& st, Status& errmes)
{
    error = false;
    found = false;
    if (tokensToMatch < 1 || tokensToMatch > 3)
        return tbsint("TBSIQ", "E-Unexpected value of NMCHRQ", st.parser.units1, errmes);
    for (int32_t k = 1; k <= tokensToMatch; ++k) {
        Token token;
        tbsnt2(token, st, errmes);
        if (failed("TBSIQ", errmes)) return;
        if (token.kind == 'e') {
            error = true;
            return;
        }
        const bool fits = k == 1 ? token.isOperator("(") : k == 2 ? token.isWord("ALL") : token.isOperator(",");
        // A mismatch is an ordinary "no": nothing is reported and `error` stays false, which keeps
        // it apart from a token the tokenizer refused.
        if (!fits) return;
    }
    found = true;
}
