// WRITE and DISPLAY extra statements: the parser (tbsrwd) checks an "xwrite" or "xdisplay"
// statement against the model tables (qualifiers, quantifiers, the coefficient, variable
// or set, its arguments, the location and labelling), reports every fault and writes the
// statement's token list; the statement operation (yqpe3t) completes the write table and
// the statement groups of an accepted statement and records it: first the one-element
// sets and subset relations its element arguments added, then its own "3t" group.
// Reads the coefficient, variable, set and file tables; writes the write, group and
// subset tables and the parser records the statement carries.
#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"

namespace {

// The message in object spells out this limit as 7, so the two must change together.
constexpr int32_t kMostArguments = 7;
// Stored in the write table as the header of a WRITE(ALLSETS), which lets allSetsClashes recognise
// such a write when a later statement uses the same file.
constexpr TextView kAllSetsHeader = "xXaS";

// Path of a parse: Start takes an optional bracketed qualifier, then quantifiers and the object. A
// write goes on to Location, a display straight to End, where labels and the ";" are taken.
// Finished stops the loop in tbsrwd after success and fault alike.
enum class State { Start, WriteQualifier, AfterWriteQualifier, DisplayQualifier, AfterDisplayQualifier, Location, End,
                   Finished };

// State shared by the parse functions. What the text says gathers here and is copied to r, mainly
// in locationDone and end, while tokens grows as the text is read and is of use only if NOERRS
// still holds.
struct WriteParse {
    const bool write;
    WriteDisplayParse& r;
    StatementTokens& tokens;
    const Statement& st;
    TextView verb;
    State state = State::Start;
    // 'c' for a coefficient or variable, 's' for one set, 'S' for ALLSETS. The letter also chooses
    // the lookup in object.
    char WRTYPE = 'c';
    char WRMAPC = 'i';
    char postsim = 'n';  // the statement's own letter
    bool qualifiersDone = false, typeGiven = false, postsimGiven = false, labelKept = false;
    bool variable = false;  // the object is a (written or displayed) variable
    char which = ' ';       // what the name turned out to be: 'c', 'v' or blank
    int32_t number = 0;     // the coefficient's, variable's or set's number; 0 when refused
    // Place and record count of the object's "ar" token, kept so that rewriteObjectToken can
    // overwrite it once the arguments are known.
    int32_t arRecord = 0, arRecords = 0;
    ActiveIndices active{};
    LocationClause location{};
};

void syntax(int32_t position, const WriteParse& p, TextView t1, TextView s1, Status& errmes)
{
    tbsmark('y', position, p.st, t1, "\\x", "\\x", s1, " ", " ", 0, 0, errmes);
}
void semantic(int32_t position, const WriteParse& p, TextView t1, TextView t2, TextView s1, TextView s2,
              Status& errmes)
{
    tbsmark('m', position, p.st, t1, t2, "\\x", s1, s2, " ", 0, 0, errmes);
}

// Appends one token while no extra statement has shown an error; its first record in `at`.
void append(WriteParse& p, TextView code, int32_t value, TextView text, Status& errmes, int32_t* at = nullptr,
            int32_t* records = nullptr)
{
    // Once an error has been shown the list is no longer built, and at and records keep their old
    // values; code that uses them must test NOERRS first, as object does before
    // rewriteObjectToken.
    if (!p.st.parser.pflgl.NOERRS) return;
    int32_t used = 0;
    // A token may take several records. tbttk1 writes from the first free one and returns how many
    // it used; count grows by that number, so with count 10 and 2 records used the next token
    // starts at 13.
    tbttk1(p.st.parser.units1, kTokenListCapacity, "MMREC", p.tokens.records, p.tokens.count + 1, code, value, text,
           used, errmes);
    if (errmes.failed()) return;
    if (at != nullptr) *at = p.tokens.count + 1;
    if (records != nullptr) *records = used;
    p.tokens.count += used;
}

bool isCoefficient(const WriteParse& p) { return p.which == 'c' && p.number > 0; }

// --- Qualifiers ---------------------------------------------------------------------------

bool writeQualifier(const Token& token, WriteParse& p, Status& errmes)
{
    const bool set = token.isWord("SET"), allSets = token.isWord("ALLSETS"), byElements = token.isWord("BY_ELEMENTS");
    if (set || allSets || byElements) {
        // SET, ALLSETS and BY_ELEMENTS share one flag, so naming two of them is refused and the
        // first choice stays in force.
        if (p.typeGiven) {
            semantic(token.position, p, " WRITE type [SET or ALLSETS or BY_ELEMENTS] has %s.", "\\x",
                     "already been specified", " ", errmes);
        } else if (byElements) {
            p.WRMAPC = 'c';
        } else {
            p.WRTYPE = set ? 's' : 'S';
        }
        p.typeGiven = true;
    } else if (token.isWord("PostSim")) {
        if (p.postsimGiven)
            semantic(token.position, p, "Qualifier \"PostSim\" has already been specified.", "\\x", " ", " ", errmes);
        p.postsimGiven = true;
        p.postsim = 'y';
        // POSTSIM2 is the letter the object checks read, so raising it here opens Postsim
        // coefficients and sets to this statement.
        p.st.parser.tbsdc2.POSTSIM2 = "y";
    } else {
        return false;
    }
    p.state = State::AfterWriteQualifier;
    return true;
}

// --- The object ---------------------------------------------------------------------------

// The checks of a coefficient as the object.
void coefficientChecks(const Token& token, WriteParse& p, char objectPostsim, Status& errmes)
{
    const Zvinc1Description& objects = p.st.model.zvinc1;
    const Zvinc5Layout& sets = p.st.pass.layout.zvinc5;
    const int32_t c = p.number;
    // Number 0 marks the object as refused: the value checks are skipped and the arguments are
    // then parsed without a known object, which avoids follow-up faults.
    if (objectPostsim == 'y' && p.st.parser.tbsdc2.POSTSIM2[0] == 'n') {
        p.number = 0;
        return semantic(token.position, p, " This coefficient \"%t\" is a Postsim one, so is",
                        "  only allowed in Postsim statements.", objects.csnam(c), " ", errmes);
    }
    // BY_ELEMENTS needs a mapping, so csmpdm and csmpcd must both be at least 1; that test comes
    // first because csmpcd is then used as a set number.
    if (p.WRMAPC == 'c') {
        if (objects.csmpdm(c) < 1 || objects.csmpcd(c) < 1)
            semantic(token.position, p, " Only set mappings can be read/written BY_ELEMENTS.", "\\x", " ", " ", errmes);
        else if (sets.stelst(objects.csmpcd(c))[0] == 'u')
            semantic(token.position, p, " Elements of codomain set \"%t\" are not known.",
                     "\\n  Hence cannot read/write values of mapping BY_ELEMENTS.", sets.stnm(objects.csmpcd(c)), " ",
                     errmes);
        if (errmes.failed()) return;
    }
    // Refused only when quantifiers are active. An integer coefficient of dimension 3 passes
    // without them, and one of dimension 2 passes with them.
    if (p.write && objects.cstp(c)[0] == 'i' && objects.csnind(c) > 2 && p.active.count > 0)
        semantic(token.position, p, " Only simple writes are allowed from integer",
                 "\\n    coefficients of dimension 3 or more.", " ", " ", errmes);
}

// Values assigned and kept in memory: an extra statement can write only these.
void valueChecks(const Token& token, WriteParse& p, Status& errmes)
{
    const Zvinc1Description& objects = p.st.model.zvinc1;
    const int32_t c = p.number;
    const char assigned = objects.csas(c)[0];
    if (assigned == 'n') {
        return semantic(token.position, p, "Coefficient '%t' cannot be written %s in an \"extra\"",
                        "\\n  statement since no values have been assigned to it.", objects.csnam(c), "or displayed",
                        errmes);
    }
    // Partly assigned values give a warning, not a refusal: it is printed, passed to zkwrn and
    // left in errmes as a "W-" text, and the memory test below still runs.
    if (assigned == 's') {
        tbsmsg("\\n %sOnly some values have been assigned %s", "\\n '%t' which is being written or displayed in ",
               "an \"extra\" statement.\\n", "%%WARNING.  ", "to coefficient", objects.csnam(c), 0, 0,
               p.st.parser.units1, errmes);
        if (errmes.failed()) return;
        int32_t one = 1;
        zkwrn("in", one);
        errmes = "W-Only some values assigned to coefficient in \"extra\" write/display";
    }
    if (objects.csow(c) != 0)
        semantic(token.position, p, "Coefficient '%t' cannot be written %s in an \"extra\"",
                 "\\n  statement since it is not in memory.", objects.csnam(c), "or displayed", errmes);
}

void coefficientOrVariable(const Token& token, WriteParse& p, Status& errmes)
{
    bool found = false;
    char objectPostsim = ' ';
    tbsmcv(p.st.model.zvinc1, token.word(), found, p.which, p.number, objectPostsim, errmes);
    if (errmes.failed()) return;
    if (!found) {
        p.number = 0;
        return semantic(token.position, p, " Unknown coefficient.", "\\x", " ", " ", errmes);
    }
    if (p.which == 'c') {
        coefficientChecks(token, p, objectPostsim, errmes);
        if (!errmes.failed() && p.number > 0) valueChecks(token, p, errmes);
        return;
    }
    // A variable is accepted when POSTSIM is 'y' or the statement itself carries the qualifier.
    // Otherwise number goes back to 0 so that later steps treat it as unknown.
    if (p.st.parser.tbsdc2.POSTSIM[0] == 'y' || p.postsim == 'y') {
        p.variable = true;
        return;
    }
    p.number = 0;
    semantic(token.position, p, " A variable must not occur here.", "\\x", " ", " ", errmes);
}

void set(const Token& token, WriteParse& p, Status& errmes)
{
    const Zvinc5Description& declared = p.st.model.zvinc5;
    const Zvinc5Layout& sets = p.st.pass.layout.zvinc5;
    bool found = false;
    gicfd(token.word(), sets.MMNST, sets.stnm, 1, sets.NUMST, found, p.number, errmes);
    if (errmes.failed()) return;
    if (!found) {
        p.number = 0;
        return semantic(token.position, p, " Unknown set.", "\\x", " ", " ", errmes);
    }
    if (sets.stelst(p.number)[0] == 'u')
        semantic(token.position, p, " The elements of this set have not been specified.", "\\x", " ", " ", errmes);
    else if (declared.stpostsim(p.number)[0] == 'y' && p.st.parser.tbsdc2.POSTSIM2[0] == 'n')
        semantic(token.position, p, " This set \"%t\" is a Postsim one, so is", "  only allowed in Postsim statements.",
                 sets.stnm(p.number), " ", errmes);
}

// The number the statement records for its object.
int32_t objectNumber(const WriteParse& p)
{
    // The sign carries the kind: a written set 4 becomes -4 and a displayed variable 7 becomes -7.
    // A written variable stays 7, since end gives it the type 'v' instead.
    if (p.WRTYPE == 's') return -p.number;
    return !p.write && p.variable ? -p.number : p.number;
}

// The object's tokens: for a write its type and mapping mode; then the object itself.
void objectTokens(WriteParse& p, Status& errmes)
{
    if (p.write) {
        append(p, "op", 0, p.WRTYPE == 's' ? TextView("st") : p.variable ? TextView("vv") : TextView("rv"), errmes);
        if (!errmes.failed()) append(p, "op", 0, p.WRMAPC == 'c' ? TextView("el") : TextView("in"), errmes);
        if (errmes.failed()) return;
    }
    // With quantifiers the object is known to be a part, so it gets "rv" or "vv" at once. Without
    // them it goes in as "ar", a whole object, and its place is remembered because arguments may
    // still follow.
    if (p.active.count > 0) return append(p, p.variable ? "vv" : "rv", p.number, " ", errmes);
    append(p, "ar", objectNumber(p), " ", errmes, &p.arRecord, &p.arRecords);
}

// Without quantifiers, an object with arguments is a part: its "ar" token becomes "rv" or "vv".
void rewriteObjectToken(WriteParse& p, Status& errmes)
{
    int32_t used = 0;
    tbttk1(p.st.parser.units1, kTokenListCapacity, "MMREC", p.tokens.records, p.arRecord, p.variable ? "vv" : "rv",
           p.number, " ", used, errmes);
    // The new token must fill exactly the records of the old one; a different length would damage
    // or misalign the argument tokens that tbsga has already put behind it.
    if (errmes.failed() || used == p.arRecords) return;
    tbsmsg("NREC=%i, NSAVE=%i", "\\x", "\\x", " ", " ", " ", used, p.arRecords, p.st.parser.units1, errmes);
    tbsint("TBSRWD", "E-NREC mismatch", p.st.parser.units1, errmes);
}

// The object named by `token` and everything after it up to the location.
void object(const Token& token, WriteParse& p, Status& errmes)
{
    const Zvinc1Description& objects = p.st.model.zvinc1;
    // WRTYPE leaves 'c' only through writeQualifier, so a display reaching another branch is an
    // internal error. ALLSETS does not come here, as step sends it straight to Location.
    if (p.WRTYPE == 'c') coefficientOrVariable(token, p, errmes);
    else if (p.WRTYPE == 's' && p.write) set(token, p, errmes);
    else return tbsint("TBSRWD", p.write ? TextView("E-Unexpected WRTYPE") : TextView("E-Expect write here"),
                       p.st.parser.units1, errmes);
    if (errmes.failed()) return;
    // The object's tokens must be appended before tbsga runs, because tbsga is handed the same
    // list for the arguments.
    objectTokens(p, errmes);
    if (errmes.failed()) return;
    if (p.WRTYPE == 's') {
        if (p.active.count > 0) syntax(token.position, p, " No quantifiers are allowed when writing a set.", " ", errmes);
    } else {
        CoefficientArguments a;
        tbsga(p.write ? "wr" : "ds", p.number, p.number > 0 ? p.which : ' ', a, p.active, p.tokens, p.st, errmes);
        if (errmes.failed()) return;
        p.r.endOfText = a.endOfText;
        if (a.endOfText || a.syntaxError) {
            p.state = State::Finished;
            return;
        }
        // Arguments without quantifiers, as in X("food"), turn the whole object into a part, so
        // its token is changed after the fact.
        if (p.active.count == 0 && a.count > 0 && p.st.parser.pflgl.NOERRS) rewriteObjectToken(p, errmes);
    }
    if (errmes.failed()) return;
    const int32_t declared = p.number <= 0 || p.WRTYPE == 's' ? 0
                             : p.variable                     ? objects.vcnind(p.number)
                                                              : objects.csnind(p.number);
    if (p.st.parser.tbsdl.STMTOK && declared > kMostArguments)
        semantic(p.st.parser.tbsdi.RDCPOS, p, " Cannot %t coefficients with more than 7 arguments.", "\\x", p.verb, " ",
                 errmes);
    if (errmes.failed()) return;
    p.state = p.write ? State::Location : State::End;
    if (!p.st.parser.pflgl.NOERRS) return;
    // The loop in quantifiers counted one for each successful tbsgq call, so both counts must
    // agree before the closing "EALL" tokens are written.
    if (p.active.count != p.r.quantifiers)
        return tbsint("TBSRWD", "E-Unexpected value of TPINSK", p.st.parser.units1, errmes);
    for (int32_t q = 0; q < p.r.quantifiers && !errmes.failed(); ++q) append(p, "op", 0, "EALL", errmes);
}

// --- The location -------------------------------------------------------------------------

bool allSets(const WriteParse& p) { return p.WRTYPE == 'S'; }

// Writes to one Header Array file that clash with WRITE(ALLSETS).
void allSetsClashes(WriteParse& p, Status& errmes)
{
    const Zvinc5Description& declared = p.st.model.zvinc5;
    // Works in both directions: ALLSETS refuses a file that has an earlier write, and another
    // write refuses a file whose earlier entry carries the ALLSETS header. Either branch may
    // report once per earlier entry.
    for (int32_t w = 1; w <= declared.NUMWR && !errmes.failed(); ++w) {
        if (declared.wrfln(w) != p.r.file) continue;
        if (allSets(p))
            semantic(p.st.parser.tbsdi.RDCPOS, p, " Cannot WRITE(ALLSETS) to this file since is",
                     "\\n  an earlier write to this same file.", " ", " ", errmes);
        else if (sameText(declared.wrhd(w), kAllSetsHeader))
            semantic(p.st.parser.tbsdi.RDCPOS, p, " Cannot write again to this file since is an.",
                     "\\n  an earlier WRITE(ALLSETS) to this file.", " ", " ", errmes);
    }
}

void gamsChecks(WriteParse& p, Status& errmes)
{
    const Zvinc1Description& objects = p.st.model.zvinc1;
    const Zvinc5Layout& sets = p.st.pass.layout.zvinc5;
    if (p.active.count > 0)
        semantic(p.st.parser.tbsdi.RDCPOS, p, " No ALL quantifiers are allowed in WRITEs to a GAMS file.", "\\x", " ",
                 " ", errmes);
    if (!errmes.failed() && p.st.parser.tbsdc2.POSTSIM[0] == 'y')
        semantic(p.st.parser.tbsdi.RDCPOS, p, " Writes to a GAMS file are not allowed in the Postsim %t.", "\\x",
                 "of a FRIND file", " ", errmes);
    if (errmes.failed() || !isCoefficient(p)) return;
    for (int32_t k = 0; k < objects.csnind(p.number) && !errmes.failed(); ++k) {
        // The sets of the arguments lie side by side in csstn from csstnp: with csstnp 21 and
        // three arguments, entries 21 to 23 are read.
        const int32_t s = objects.csstn(objects.csstnp(p.number) + k);
        if (sets.stelst(s)[0] != 'u') continue;
        tbsmark('m', p.st.parser.tbsdi.RDCPOS, p.st, " Elements have not been specified for the set '%t' over",
                "\\n  which one of the arguments of the coefficient '%t' %s.", "\\x", sets.stnm(s),
                objects.csnam(p.number), "range", 0, 0, errmes);
    }
}

// A header written twice to one Header Array file.
void headerClashes(WriteParse& p, Status& errmes)
{
    const Zvinc5Description& declared = p.st.model.zvinc5;
    bool clash = false;
    // tbswtr compares exactly with earlier WRITE and TRANSFER statements; the loop below looks at
    // the WRITE headers again without regard to case, which also finds "abcd" against "ABCD".
    tbswtr(p.r.file, p.r.header, 'w', clash, p.st, errmes);
    for (int32_t w = 1; w <= declared.NUMWR && !errmes.failed(); ++w) {
        if (declared.wrfln(w) != p.r.file || !sameTextIgnoringCase(declared.wrhd(w), p.r.header)) continue;
        tbsmark('m', p.st.parser.tbsdi.RDCPOS, p.st, " Header '%s' has already been used on the WRITE ", "file with",
                "\\n  logical name '%s'.", p.r.header, TextView(declared.fllnam(p.r.file)).trimmed(), " ", 0, 0,
                errmes);
        break;
    }
}

// The location clause has ended: the checks of the file, then its tokens.
void locationDone(WriteParse& p, Status& errmes)
{
    const Zvinc5Description& declared = p.st.model.zvinc5;
    p.r.file = p.location.file;
    // ALLSETS takes no header from the user, so the fixed code is put in its place, and both the
    // token list and the write table receive it.
    p.r.header = allSets(p) ? kAllSetsHeader : p.location.header.view();
    p.r.longName = p.location.longName;
    const int32_t f = p.r.file;
    const bool headerArray = f >= 1 && declared.flfm(f)[0] == 'h';
    if (p.st.parser.pflgl.NOERRS && headerArray) allSetsClashes(p, errmes);
    if (!errmes.failed() && f >= 1 && declared.flfm(f)[0] == 'g') gamsChecks(p, errmes);
    if (!errmes.failed() && p.st.parser.pflgl.NOERRS && headerArray) headerClashes(p, errmes);
    // The "ln" token is written for whatever file number results; "hd" follows only for a Header
    // Array file, cut to the length tbsll returns.
    if (!errmes.failed()) append(p, "ln", f, " ", errmes);
    if (!errmes.failed() && headerArray) {
        int32_t length = 0;
        tbsll(p.r.header, length, errmes);
        append(p, "hd", 0, p.r.header.sub(1, length), errmes);
    }
    p.state = State::End;
}

// --- The end of the statement ---------------------------------------------------------------

void end(WriteParse& p, Status& errmes)
{
    const Zvinc5Description& declared = p.st.model.zvinc5;
    p.state = State::Finished;
    if (p.write && p.r.file >= 1 && declared.flfm(p.r.file)[0] == 'h') {
        int32_t length = 0;
        tbsll(p.r.longName, length, errmes);
        append(p, "lg", 0, p.r.longName.sub(1, length), errmes);
        if (errmes.failed()) return;
    }
    // From here a written variable is told by type 'v', which is why objectNumber leaves its
    // number positive; yqpe3t copies the type into wrvltp.
    p.r.type = p.variable && p.write ? 'v' : p.WRTYPE;
    p.r.object = objectNumber(p);
    p.r.postsim = p.postsim == 'y' ? "y" : " ";
    // Together with firstToken from the start of tbsrwd, this marks the range of the statement's
    // tokens, so it has to be the last append.
    append(p, "op", 0, p.write ? TextView("EWRIT") : TextView("EDISP"), errmes, &p.r.lastToken);
}

// The messages of a token that the state does not take.
TextView nothingFits(const WriteParse& p, const Token& token)
{
    if (token.kind == 'f') return " End of file reached while still processing statement.";
    switch (p.state) {
    case State::Start: return " Looking for a quantifier or a coefficient name.";
    case State::WriteQualifier: return " Expecting a WRITE qualifier %t.";
    case State::AfterWriteQualifier: return " Expecting ')' to end WRITE qualifier SET.";
    case State::DisplayQualifier: return " Expecting the DISPLAY qualifier POSTSIM.";
    case State::AfterDisplayQualifier: return " Expecting '%s' to end a DISPLAY qualifier.";
    default:
        if (!p.write) return " Expected information or '%s'.";
        if (allSets(p)) return " Expected labelling information or '%s'.\\n (Neither header nor long name allowed here.)";
        return " Expected information, '%s' or 'LONGNAME'.";
    }
}

// The quantifiers at the start of the statement; false when the parse has ended.
bool quantifiers(WriteParse& p, Status& errmes)
{
    for (;;) {
        bool error = false, found = false;
        // tbsiq only finds out whether a quantifier comes next and runs between tbssrp and tbsrrp;
        // tbsgq then parses it, with active and the token list at hand. Keep this order.
        tbssrp(p.st);
        tbsiq(3, error, found, p.st, errmes);
        if (!errmes.failed()) tbsrrp(p.st, errmes);
        if (errmes.failed()) return false;
        if (error) {
            tbsmsg(" Looking for a quantifier or a coefficient name.", "\\x", "\\x", " ", " ", " ", 0, 0,
                   p.st.parser.units1, errmes);
            return false;
        }
        if (!found) return true;
        bool syntaxError = false;
        Quantifier q;
        tbsgq(p.write ? "wr" : "ds", p.r.endOfText, syntaxError, q, p.active, p.tokens, p.st, errmes);
        if (errmes.failed() || p.r.endOfText || syntaxError) return false;
        ++p.r.quantifiers;
    }
}

// One token in the current state; false when the state does not take it.
bool step(const Token& token, WriteParse& p, bool& reread, Status& errmes)
{
    switch (p.state) {
    case State::Start:
        if (token.isOperator("(") && !p.qualifiersDone) {
            p.state = p.write ? State::WriteQualifier : State::DisplayQualifier;
            return true;
        }
        if (!token.isName()) return false;
        object(token, p, errmes);
        return true;
    case State::WriteQualifier: return writeQualifier(token, p, errmes);
    case State::AfterWriteQualifier:
        if (token.isOperator(",")) {
            p.state = State::WriteQualifier;
            return true;
        }
        if (!token.isOperator(")")) return false;
        p.qualifiersDone = true;
        p.state = State::Start;
        // WRITE(ALLSETS) names no object: the token "ar" with -1 takes its place and the parse
        // jumps to Location, with location type 'S'.
        if (allSets(p)) {
            append(p, "ar", -1, " ", errmes);
            p.state = State::Location;
            p.location.type = 'S';
        }
        return true;
    case State::DisplayQualifier:
        if (!token.isWord("POSTSIM")) return false;
        // The statement belongs to the post-simulation job, whose objects it may display.
        p.postsim = 'y';
        p.st.parser.tbsdc2.POSTSIM2 = "y";
        p.state = State::AfterDisplayQualifier;
        return true;
    case State::AfterDisplayQualifier:
        if (!token.isOperator(")")) return false;
        p.qualifiersDone = true;
        p.state = State::Start;
        return true;
    case State::Location:
        tbsloc(token, allSets(p), p.location, p.st, errmes);
        if (errmes.failed()) return true;
        if (p.location.failed) {
            p.state = State::Finished;
        } else if (p.location.complete) {
            locationDone(p, errmes);
            // If the clause ended at a token it did not use, such as a label or the ";", that
            // token is given to the End state instead of a new one.
            reread = !p.location.consumed;
        }
        return true;
    case State::End:
        if (token.kind == 'i') {
            if (p.labelKept) {
                tbsmark('y', token.position, p.st, " More than one lot of information given.",
                        "  All but the first are ignored.", "\\x", " ", " ", " ", 0, 0, errmes);
            } else {
                (p.write ? p.r.writeLabel : p.r.displayLabel) = token.word();
            }
            p.labelKept = true;
            return true;
        }
        if (!token.isOperator(";")) return false;
        end(p, errmes);
        return true;
    case State::Finished: break;
    }
    return true;
}

}  // namespace

// Two kinds of trouble are kept apart. A failed errmes means the program cannot go on and is
// traced by peret; a fault in the statement just ends the loop, and yqpe3t then looks at NOERRS.
void tbsrwd(TextView kind, WriteDisplayParse& r, StatementTokens& tokens, const Statement& st, Status& errmes)
{
    r = WriteDisplayParse();
    const bool write = sameText(kind, "wr");
    WriteParse p{write, r, tokens, st, write ? TextView(" write     ") : TextView(" display   ")};
    p.location.type = 'w';
    // Both letters start from POSTSIM; a qualifier can raise them to 'y' for this statement, and
    // resetting POSTSIM2 here keeps an earlier statement's qualifier from lasting.
    p.postsim = st.parser.tbsdc2.POSTSIM[0];
    st.parser.tbsdc2.POSTSIM2 = st.parser.tbsdc2.POSTSIM;
    append(p, "op", 0, write ? TextView("BWRIT") : TextView("BDISP"), errmes, &r.firstToken);
    if (failed("TBSRWD", errmes)) return;
    Token token;
    bool reread = false;
    while (p.state != State::Finished) {
        // Quantifiers are looked for each time the state is Start, so they are found both at the
        // beginning and after a closed qualifier bracket.
        if (p.state == State::Start && !quantifiers(p, errmes)) break;
        if (errmes.failed()) break;
        if (!reread) tbsnt2(token, st, errmes);
        reread = false;
        if (errmes.failed()) break;
        if (token.kind == 'f') r.endOfText = true;
        // An error token has been reported by the tokenizer; the statement ends there.
        if (token.kind == 'e') {
            if (p.state == State::Start)
                tbsmsg(nothingFits(p, token), "\\x", "\\x", " ", " ", " ", 0, 0, st.parser.units1, errmes);
            break;
        }
        const bool fits = token.kind != 'f' && step(token, p, reread, errmes);
        if (errmes.failed() || fits) continue;
        tbsmark('y', token.position, st, nothingFits(p, token), "\\x", "\\x",
                p.state == State::WriteQualifier ? TextView("SET/ALLSETS/BY_ELEMENTS/POSTSIM")
                : p.state == State::AfterDisplayQualifier ? TextView(")")
                                                           : TextView(";"),
                " ", " ", 0, 0, errmes);
        break;
    }
    if (errmes.failed()) peret("TBSRWD");
}

void yqpe3t(TextView caller, TextView kind, int32_t exsUnit, int32_t& displays, bool& recorded, const Statement& st,
            Status& errmes)
{
    Zvinc5Description& declared = st.model.zvinc5;
    Zvinc5Layout& sets = st.pass.layout.zvinc5;
    if (!sameText(caller, "yq") && !sameText(caller, "zv"))
        return tbsint("YQPE3T", "E-unexpected caller", st.parser.units1, errmes);
    const bool write = sameText(kind, "wr");
    if (!write && !sameText(kind, "ds")) return tbsint("YQPE3T", "E-Unexpected IGTYPE", st.parser.units1, errmes);
    // Room for one more write is checked before the parse, so NUMWR can simply be raised once the
    // statement is accepted.
    if (write) incpar(declared.NUMWR + 1, declared.MMNWR, "MMNWR", errmes);
    if (failed("YQPE3T", errmes)) return;
    // The caller must already have counted this statement's group: NUMIG is its number now, and
    // the groups above it at the end of the parse are the ones the element arguments added.
    const int32_t group = declared.NUMIG;
    const int32_t setsBefore = sets.NUMST;
    const int32_t subsetsBefore = sets.NUMSS;
    StatementTokens tokens;
    WriteDisplayParse r;
    tbsrwd(kind, r, tokens, st, errmes);
    if (failed("YQPE3T", errmes)) return;
    if (r.endOfText) return tbsint("YQPE3T", "E-EOF encountered", st.parser.units1, errmes);
    // This test must precede the counting below, so that a faulty statement leaves NUMWR and
    // displays as they were.
    if (!st.parser.pflgl.NOERRS) return;
    if (write) {
        ++declared.NUMWR;
        declared.wrfln(declared.NUMWR) = r.file;
        declared.wrhd(declared.NUMWR) = r.header;
        declared.wrvltp(declared.NUMWR) = TextView(&r.type, 1);
    } else {
        ++displays;
    }
    incpar(declared.NCSRIG + 1, declared.MMCSRI, "DCSRIG", errmes);
    if (failed("YQPE3T", errmes)) return;
    declared.ncsrig(group) = 1;
    // The statement's own 'y' wins; without it the letter in POSTSIM applies. The added groups get
    // the same letter as the statement that caused them.
    const FText<1> postsim(r.postsim[0] == 'y' ? TextView("y") : st.parser.tbsdc2.POSTSIM.view());
    for (int32_t g = group; g <= declared.NUMIG; ++g) declared.igpostsim(g) = postsim;
    int32_t set = setsBefore;
    int32_t subset = subsetsBefore;
    // Added groups are taken in table order, and set and subset advance with them: with 20 sets
    // before the parse and two "st" groups, sets 21 and 22 are written.
    for (int32_t g = group + 1; g <= declared.NUMIG; ++g) {
        declared.ncsrig(g) = 0;
        if (sameText(declared.igtp(g), "st")) {
            XsetParse size;
            size.sizeKind = 'f';
            tbcdst(exsUnit, ++set, size, postsim, st, errmes);
        } else if (sameText(declared.igtp(g), "ss")) {
            // Relations must be handled in ascending order, since a start is computed from the one
            // before: ssmpst 200 and a small set of size 15 put the next start at 215.
            ++subset;
            // Every relation gets its place in the subset-map pool.
            sets.ssmpst(subset + 1) = sets.ssmpst(subset) + sets.szub(sets.ssltsn(subset));
            tbcdss(exsUnit, subset, postsim, 'e', declared.ssenfn(subset), declared.ssenhd(subset), st, errmes);
        } else {
            return tbsint("YQPE3T", "E - Unexpected IGTP", st.parser.units1, errmes);
        }
        if (failed("YQPE3T", errmes)) return;
    }
    declared.csrig(++declared.NCSRIG) = r.object;
    r.postsim = postsim;
    st.parser.nssbfi = sets.NUMSS;
    // If groups were added, the new relations must match the "ss" groups in number; a difference
    // means some relation has no pool place or record.
    if (declared.NUMIG > group && subset != sets.NUMSS)
        return tbsint("YQPE3T", "E-expect NUMSS=KSS here", st.parser.units1, errmes);
    // Written last, so that a reader of the work file meets the added sets and relations before
    // the statement that uses them.
    tbcd3t(group, exsUnit, kind, r, tokens, st, errmes);
    if (failed("YQPE3T", errmes)) return;
    recorded = true;
}
