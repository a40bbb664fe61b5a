// The "xsubset" statement (tbsss, yqpess): one set of the model declared a subset of
// another, by elements (checked now when both sets have fixed elements, else at run time)
// or by element numbers read from a Header Array file. An accepted declaration becomes the
// next entry of the subset table, gets its place in the subset-map pool and is recorded as
// an "ss" group. Reads the set table and the element store; writes the subset table.
#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"

namespace {

// Gives both the length of the chain array in finish and the capacity passed to tbsmis, so the two
// cannot drift apart.
constexpr int32_t kChainCapacity = 50;

// Parse state shared by the steps. State 1 takes the small set's name, 21 and 22 the bracketed
// qualifier, 2 to 4 the words "IS SUBSET OF", 5 the big set's name, 11 to 13 "READ ELEMENT
// NUMBERS", 14 the location clause and 6 the closing ";".
struct SubsetParse {
    const Statement& st;
    XsubsetParse& r;
    // Slot just past the counted relations. Its ssltsn and ssbgsn are working space until finish
    // raises NUMSS, so a refused declaration stays outside the table's count.
    int32_t entry;  // NUMSS + 1
    int32_t state = 1;
    bool qualifierGiven = false;
    bool done = false;
    LocationClause location{};
};

void semantic(int32_t position, const SubsetParse& p, TextView t1, TextView t2, TextView s1, TextView s2,
              Status& errmes)
{
    tbsmark('m', position, p.st, t1, t2, "\\x", s1, s2, " ", 0, 0, errmes);
}

// A set named as the small or the big set, checked against the qualifier; 0 when unknown.
int32_t namedSet(const Token& token, const SubsetParse& p, Status& errmes)
{
    const Zvinc5Layout& sets = p.st.pass.layout.zvinc5;
    int32_t set = 0;
    tbsmst(token.word(), token.position, p.st, p.st.parser.tbsdc2.POSTSIM, set, errmes);
    if (errmes.failed() || set == 0) return 0;
    if (p.r.qualifier == 'n' && sets.sttp(set)[0] == 'i')
        semantic(token.position, p, " Intertemporal sets are not allowed in SUBSET (BY_NUMBERS).", "\\x", " ", " ",
                 errmes);
    else if (p.r.qualifier == 'e' && sets.stelst(set)[0] == 'u')
        semantic(token.position, p, " Cannot be a subset (BY_ELEMENTS) as no elements ", "of it have been specified.",
                 " ", " ", errmes);
    // The number goes back even after a qualifier fault was reported; the caller tests STMTOK
    // before it compares the two sets.
    return set;
}

// Every element of the small set among the big set's; an intertemporal small set also
// without gaps there.
void elementChecks(int32_t small, int32_t big, int32_t position, const SubsetParse& p, Status& errmes)
{
    const ModelLayout& layout = p.st.pass.layout;
    FText<12> name;
    int32_t previous = 0;
    for (int32_t i = 1; i <= layout.zvinc5.szub(small); ++i) {
        // The small set's names lie side by side in the element store from elad(small), so with
        // elad 41 the third element is read at 43.
        tbsgel(layout.zvinc3, layout.zvinc5.elad(small) + i - 1, name, p.st.parser.units1, errmes);
        if (errmes.failed()) return;
        const int32_t at = tbsepos(layout, big, name, p.st.parser.units1, errmes);
        if (errmes.failed()) return;
        if (at == 0) {
            semantic(position, p, " Element '%t' of the first set is not in this set.", "\\x", name, " ", errmes);
        } else if (layout.zvinc5.sttp(small)[0] == 'i' && i > 1 && at != previous + 1) {
            // Neighbours in time must stay neighbours in the big set: positions 3, 4 pass, while
            // 3, 5 are reported at the second element. The first element is exempt because the
            // small set may begin anywhere in the big one.
            semantic(position, p, " This intertemporal set has a gap in its elements.", "\\x", " ", " ", errmes);
        }
        if (errmes.failed()) return;
        previous = at;
    }
}

// The relation's checks, reported at the big set's name.
void relationChecks(int32_t small, int32_t big, int32_t at, const SubsetParse& p, Status& errmes)
{
    const Zvinc5Layout& sets = p.st.pass.layout.zvinc5;
    const Zvinc5Description& declared = p.st.model.zvinc5;
    if (sets.sttp(small)[0] != sets.sttp(big)[0]) {
        semantic(at, p, " Sets '%t' and '%t' are of different types; one is", "\\n  intertemporal, the other is not.",
                 sets.stnm(small), sets.stnm(big), errmes);
        if (errmes.failed()) return;
    }
    const char a = sets.stelst(small)[0];
    const char b = sets.stelst(big)[0];
    if (p.r.qualifier == 'n' && a != 'u' && b != 'u') {
        semantic(at, p, " Cannot be 'BY_NUMBERS' as both sets have elements ", "specified.", " ", " ", errmes);
        if (errmes.failed()) return;
    }
    if (a == 'i' && b == 'i') {
        if (!sameText(declared.stistm(small), declared.stistm(big)))
            semantic(at, p, " The sets have different intertemporal elements stems.", "\\x", " ", " ", errmes);
        // The stisin values are compared only when both sets share a stiscn that is not negative;
        // otherwise nothing is decided here. With equal stiscn, a small set at 0 and a big set at
        // 1 are reported, because the small one starts earlier.
        if (!errmes.failed() && declared.stiscn(small) == declared.stiscn(big) && declared.stiscn(small) >= 0 &&
            declared.stisin(small) < declared.stisin(big))
            semantic(at, p, " The first element of '%t' is not in '%t'.", "\\x", sets.stnm(small), sets.stnm(big),
                     errmes);
        // The mirror of the first-element test: with equal stiecn, a small set ending at 5 is
        // refused in a big set ending at 4.
        if (!errmes.failed() && declared.stiecn(small) == declared.stiecn(big) && declared.stiecn(small) >= 0 &&
            declared.stiein(big) < declared.stiein(small))
            semantic(at, p, " The last element of '%t' is not in '%t'.", "\\x", sets.stnm(small), sets.stnm(big),
                     errmes);
        return;
    }
    // Names are compared when both lists are fixed; other pairings, such as 'u' with 'f', pass
    // without an element check here.
    if (a == 'f' && b == 'f') elementChecks(small, big, at, p, errmes);
}

// The ";": repeated and implied declarations, then the relation counted.
void finish(const Token& token, SubsetParse& p, Status& errmes)
{
    Zvinc5Layout& sets = p.st.pass.layout.zvinc5;
    p.done = true;
    if (!p.st.parser.tbsdl.STMTOK) return;
    const int32_t small = sets.ssltsn(p.entry);
    const int32_t big = sets.ssbgsn(p.entry);
    // Runs over the counted relations only; including p.entry would make the new declaration match
    // itself.
    for (int32_t k = 1; k <= sets.NUMSS && !errmes.failed(); ++k) {
        if (sets.ssltsn(k) == small && sets.ssbgsn(k) == big)
            semantic(token.position, p, " This subset declaration has been made before.", "\\x", " ", " ", errmes);
    }
    if (errmes.failed() || !p.st.parser.tbsdl.STMTOK) return;
    bool implied = false;
    int32_t length = 0;
    int32_t chain[kChainCapacity] = {};
    // Asks whether the earlier relations already lead from the small set to the big one, for
    // example A in B and B in C before A in C. An implied relation is announced below but still
    // counted.
    tbsmis(small, big,
           {skippedRelations(p.st.parser.tbsdc2.POSTSIM[0] == 'n', p.st.model), sets.NUMSS, sets.NUMSS, sets.ssltsn,
            sets.ssbgsn},
           implied, length, {kChainCapacity, "MSSDEC declared locally in TBSSS", 0, vecView(chain, kChainCapacity)},
           errmes);
    if (errmes.failed()) return;
    if (implied)
        tbsmsg("Declaration of '%t' as a SUBSET of '%t'.", "\\n%s Information only. \\n    This subset relation is a",
               " consequence of earlier subset declarations.", sets.stnm(small), sets.stnm(big), "%%", 0, 0,
               p.st.parser.units1, errmes);
    if (errmes.failed()) return;
    // NUMSS now equals p.entry, which makes the filled slot a table entry; the nonzero newSubset
    // is yqpess's sign of acceptance.
    p.r.newSubset = ++sets.NUMSS;
}

// One token; false when the state does not take it.
bool step(const Token& token, SubsetParse& p, bool& reread, Status& errmes)
{
    Zvinc5Layout& sets = p.st.pass.layout.zvinc5;
    // Indexed by state number: entry 2 is "IS", 11 is "READ". Empty entries belong to states that
    // do not expect a fixed word, so a renumbered state needs its word moved too.
    static constexpr TextView kWords[] = {"", "", "IS", "SUBSET", "OF", "", "", "", "", "", "", "READ", "ELEMENT",
                                          "NUMBERS"};
    bool missing = false;
    switch (p.state) {
    case 1:
        if (token.isOperator("(") && !p.qualifierGiven) {
            p.state = 21;
            return true;
        }
        if (!token.isName()) return false;
        sets.ssltsn(p.entry) = namedSet(token, p, errmes);
        p.state = 2;
        return true;
    case 2:
    case 3:
    case 4:
    case 11:
    case 12:
    case 13:
        // A missing word ends the parse through done, without reaching finish, so no relation is
        // counted. The state number simply steps on: 4 leads to 5, 13 to 14.
        tbsxw(token, kWords[p.state], missing, p.st, errmes);
        p.done = missing;
        ++p.state;
        if (p.state == 14) p.location = LocationClause();
        return true;
    case 5: {
        if (!token.isName()) return false;
        sets.ssbgsn(p.entry) = namedSet(token, p, errmes);
        const int32_t small = sets.ssltsn(p.entry);
        const int32_t big = sets.ssbgsn(p.entry);
        if (!errmes.failed() && p.st.parser.tbsdl.STMTOK && small > 0 && big > 0)
            relationChecks(small, big, token.position, p, errmes);
        p.state = p.r.qualifier == 'n' ? 11 : 6;
        return true;
    }
    case 14:
        tbsloc(token, true, p.location, p.st, errmes);
        if (errmes.failed()) return true;
        if (p.location.failed) p.done = true;
        if (!p.location.complete) return true;
        p.r.elementFile = p.location.file;
        p.r.elementHeader = p.location.header;
        p.state = 6;
        // If the token that completed the clause is not part of it, such as the ";", it must be
        // handed to state 6 again instead of being lost.
        reread = !p.location.consumed;
        return true;
    case 6:
        if (!token.isOperator(";")) return false;
        finish(token, p, errmes);
        return true;
    case 21:
        if (token.isWord("BY_ELEMENTS")) p.r.qualifier = 'e';
        else if (token.isWord("BY_NUMBERS")) p.r.qualifier = 'n';
        else return false;
        p.state = 22;
        return true;
    case 22:
        if (!token.isOperator(")")) return false;
        p.qualifierGiven = true;
        p.state = 1;
        return true;
    default:
        tbsint("TBSSS", "E-Unexpected state", p.st.parser.units1, errmes);
        return true;
    }
}

TextView nothingFits(int32_t state)
{
    switch (state) {
    case 1: return " Expecting name of the small set.";
    case 5: return " Expecting name of the big set.";
    case 21: return " Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS).";
    default: return " Expecting '%s'.";
    }
}

}  // namespace

void tbsss(XsubsetParse& result, const Statement& st, Status& errmes)
{
    Zvinc5Layout& sets = st.pass.layout.zvinc5;
    result = XsubsetParse();
    SubsetParse p{st, result, sets.NUMSS + 1};
    sets.ssltsn(p.entry) = 0;
    sets.ssbgsn(p.entry) = 0;
    Token token;
    bool reread = false;
    while (!p.done) {
        if (!reread) tbsnt2(token, st, errmes);
        reread = false;
        if (failed("TBSSS", errmes)) return;
        if (token.kind == 'f') result.endOfText = true;
        // An error token has been reported by the tokenizer; the statement ends there.
        if (token.kind == 'e') return;
        const bool fits = step(token, p, reread, errmes);
        if (failed("TBSSS", errmes)) return;
        if (fits) continue;
        tbsmark('y', token.position, st, nothingFits(p.state), "\\x", "\\x", p.state == 22 ? TextView(")") : TextView(";"),
                " ", " ", 0, 0, errmes);
        if (errmes.failed()) peret("TBSSS");
        return;
    }
}

// tbsss has already counted the relation when this takes over; here its pool place, file and
// header are filled in before tbcdss writes the group, and recorded is set only once that write
// succeeded.
void yqpess(int32_t exsUnit, bool& recorded, const Statement& st, Status& errmes)
{
    Zvinc5Layout& sets = st.pass.layout.zvinc5;
    Zvinc5Description& declared = st.model.zvinc5;
    XsubsetParse r;
    tbsss(r, st, errmes);
    if (failed("YQPESS", errmes)) return;
    if (r.endOfText) return tbsint("YQPESS", "E-EOF error", st.parser.units1, errmes);
    if (!st.parser.tbsdl.STMTOK || r.newSubset == 0) return;
    const int32_t n = r.newSubset;
    // The pool gives a relation szub places for its small set, and entry n + 1 marks where the
    // next relation starts. With ssmpst(n) at 101 and szub 12, the next starts at 113. The next
    // declaration builds on this value.
    sets.ssmpst(n + 1) = sets.ssmpst(n) + sets.szub(sets.ssltsn(n));
    declared.ssenfn(n) = r.qualifier == 'n' ? r.elementFile : 0;
    declared.ssenhd(n) = r.qualifier == 'n' ? r.elementHeader.view() : TextView("    ");
    tbcdss(exsUnit, n, st.parser.tbsdc2.POSTSIM, r.qualifier, declared.ssenfn(n), declared.ssenhd(n), st, errmes);
    if (failed("YQPESS", errmes)) return;
    recorded = true;
}
