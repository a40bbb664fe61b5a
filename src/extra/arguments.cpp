// The argument list of the coefficient or variable of a write or display statement
// (tbsga): each argument an active index or an element in double quotes, checked against
// the set the object was declared over in that place, recorded as tokens while no extra
// statement has shown an error, and judged whole ("a": every argument an index over the
// full declared set) or part ("s"). Reads the coefficient, variable and set tables;
// tbscen may add one-element sets.
#include <algorithm>
#include <string_view>

#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"

namespace {

// Arguments past this number are still read, so that the closing bracket is found, but nothing is
// stored for them: each use of the argument arrays is guarded by a test of k or of the count.
constexpr int32_t kMostArguments = 7;
constexpr int32_t kChainCapacity = 30;

// The state that the steps of one tbsga call share. The results go through the references straight
// into the caller's argument record and token list, so they hold partial data when a call ends
// early.
struct ArgumentParse {
    int32_t object;
    char which;
    CoefficientArguments& a;
    const ActiveIndices& active;
    StatementTokens& tokens;
    const Statement& st;
    // Starts true and is only ever cleared: one element, or one index over less than the declared
    // set, settles the answer for the whole list.
    bool fullSets = true;
    // 1-based, so argument k is kept in slot k - 1 of the arrays.
    int32_t k = 0;             // the argument being read
    int32_t argumentSet = 0;   // its set (an index's), 0 or -1 when none
    int32_t elementSet = 0;    // the set in which its element was found
    int32_t offset = 0;
    bool negative = false;
};

void semantic(int32_t position, const Statement& st, TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1,
              int32_t i2, Status& errmes)
{
    tbsme2(position, st, errmes);
    // The text is written only when tbsme2 has left no fatal status. Callers must test errmes
    // again after reporting, since the report itself can fail.
    if (!errmes.failed()) tbsmsg(t1, t2, "\\x", s1, s2, " ", i1, i2, st.parser.units1, errmes);
}
void semantic(int32_t position, const Statement& st, TextView t1, Status& errmes)
{
    semantic(position, st, t1, "\\x", " ", " ", 0, 0, errmes);
}

int32_t declaredCount(const ArgumentParse& p)
{
    // The object must be positive here. A letter other than 'c' reads the variable table, which is
    // why entryChecks refuses a known object with a blank letter.
    const Zvinc1Description& objects = p.st.model.zvinc1;
    return p.which == 'c' ? objects.csnind(p.object) : objects.vcnind(p.object);
}

// The set the object was declared over at argument k; 0 when none.
int32_t expectedSet(const ArgumentParse& p)
{
    const Zvinc1Description& objects = p.st.model.zvinc1;
    // An argument beyond the declared count gets 0 too, so it passes without a set check here and
    // endChecks reports the wrong count once.
    if (p.object <= 0 || p.k > declaredCount(p)) return 0;
    // The pointer gives the place of the first argument's set: with a pointer of 11, argument 3 is
    // found at 11 + 3 - 1 = 13.
    return p.which == 'c' ? objects.csstn(objects.csstnp(p.object) + p.k - 1)
                          : objects.vcstn(objects.vcstnp(p.object) + p.k - 1);
}

bool isSubsetOf(const Statement& st, int32_t small, int32_t big, Status& errmes)
{
    const Zvinc5Layout& sets = st.pass.layout.zvinc5;
    bool subset = false;
    int32_t length = 0;
    int32_t chain[kChainCapacity] = {};
    tbsmis(small, big,
           {skippedRelations(st.parser.tbsdc2.POSTSIM2[0] == 'n', st.model), sets.NUMSS, sets.NUMSS,
            sets.ssltsn, sets.ssbgsn},
           subset, length, {kChainCapacity, "MSSDEC declared locally in TBSGA", 0, vecView(chain, kChainCapacity)},
           errmes);
    // A failed search leaves this false as well, so a caller must look at errmes before it reads
    // false as "not a subset".
    return subset;
}

// An index argument: its number and set from the active list, the repeat and set checks.
void indexArgument(const Token& token, ArgumentParse& p, Status& errmes)
{
    const auto slot = static_cast<std::size_t>(p.k - 1);
    // Only the first 12 characters of the word take part in the comparison with the active names.
    const TextView name = token.word().sub(1, std::min(token.length, 12));
    int32_t j = 0;
    while (j < p.active.count && !sameTextIgnoringCase(p.active.names[static_cast<std::size_t>(j)], name)) ++j;
    // Running off the end of the list means no match. The number stays 0 as set by step, and the
    // set becomes 0, which turns off the repeat and subset checks below.
    if (j == p.active.count) {
        p.argumentSet = 0;
        semantic(token.position, p.st, " Index is not active.", errmes);
    } else {
        p.a.numbers[slot] = p.active.numbers[static_cast<std::size_t>(j)];
        p.argumentSet = p.active.sets[static_cast<std::size_t>(j)];
    }
    if (errmes.failed()) return;
    // Only earlier arguments of kind 'i' are compared, because an element number may happen to
    // equal an index number. The loop stops at the first match, so a repeated index is reported
    // once per argument.
    for (std::size_t i = 0; i < slot && p.a.numbers[slot] != 0; ++i) {
        if (p.a.kinds[i] != 'i' || p.a.numbers[i] != p.a.numbers[slot]) continue;
        semantic(token.position, p.st, " Repeated indices not allowed here.", errmes);
        break;
    }
    const int32_t expected = expectedSet(p);
    if (errmes.failed() || p.argumentSet <= 0 || expected == 0) return;
    if (!isSubsetOf(p.st, p.argumentSet, expected, errmes)) {
        if (!errmes.failed())
            semantic(token.position, p.st, " Expected index to range over (a subset of) '%t'.", "\\x",
                     p.st.pass.layout.zvinc5.stnm(expected), " ", 0, 0, errmes);
        return;
    }
    // The test above proved that the index's set lies within the declared one; this one asks the
    // reverse, and only both together mean the full set. An index over a proper subset passes the
    // first and fails here, so it is allowed but makes the letter "s".
    if (p.st.parser.tbsdl.STMTOK && p.fullSets && !isSubsetOf(p.st, expected, p.argumentSet, errmes))
        p.fullSets = false;
}

// The tokens of argument k: "el" and "st", or the index with its offset.
void appendArgument(ArgumentParse& p, Status& errmes)
{
    const auto slot = static_cast<std::size_t>(p.k - 1);
    int32_t used = 0;
    if (p.a.kinds[slot] == 'e') {
        // An element takes two entries, its number and then its set. The count must move on
        // between the two calls, or the second would be written over the first.
        tbttk1(p.st.parser.units1, kTokenListCapacity, "MMREC", p.tokens.records, p.tokens.count + 1, "el",
               p.a.numbers[slot], " ", used, errmes);
        if (errmes.failed()) return;
        p.tokens.count += used;
        tbttk1(p.st.parser.units1, kTokenListCapacity, "MMREC", p.tokens.records, p.tokens.count + 1, "st",
               p.elementSet, " ", used, errmes);
    } else {
        tbtio(p.st.parser.units1, kTokenListCapacity, "MMREC", p.tokens.records, p.tokens.count + 1, false,
              p.a.numbers[slot], p.offset, used, errmes);
    }
    // Adds the entries of the last call of either branch; the "el" entry was already counted
    // above.
    if (!errmes.failed()) p.tokens.count += used;
}

// The size of an offset, after its sign.
void offsetSize(const Token& token, ArgumentParse& p, Status& errmes)
{
    const std::string_view digits = token.word().sv();
    // At most nine digits are accepted, so the largest value is 999999999 and the sum below cannot
    // overflow 32 bits.
    if (token.kind != 'd' || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return semantic(token.position, p.st, " Expecting an integer as part of intertemporal index.", errmes);
    int32_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    p.offset = p.negative ? -value : value;
    // Both sets intertemporal: the range check of offsets has no place here, since the
    // offset has already been refused above.
    if (p.offset != 0 && p.argumentSet > 0 && p.st.pass.layout.zvinc5.sttp(p.argumentSet)[0] == 'n')
        semantic(token.position, p.st, " Index offsets only allowed for indices ranging over", " an intertemporal set.",
                 " ", " ", 0, 0, errmes);
}

// One token in `state`; false when the state does not take it.
bool step(const Token& token, int32_t& state, bool& done, ArgumentParse& p, Status& errmes)
{
    // Worked out even when k is past the limit, so it may be used as a subscript only under a test
    // of k.
    const auto slot = static_cast<std::size_t>(p.k - 1);
    switch (state) {
    case 2: {
        if (token.kind != 'n' && token.kind != 'q') return false;
        p.argumentSet = 0;
        p.offset = 0;
        if (p.k <= kMostArguments) {
            p.a.kinds[slot] = token.kind == 'n' ? 'i' : 'e';
            p.a.numbers[slot] = 0;
        } else if (p.k == kMostArguments + 1) {
            semantic(token.position, p.st, " Number of arguments must not exceed %i.", "\\x", " ", " ",
                     kMostArguments, 0, errmes);
        }
        bool offsetFollows = false;
        if (token.kind == 'n' && p.k <= kMostArguments) {
            indexArgument(token, p, errmes);
            if (errmes.failed()) return true;
            // Looks one token ahead and then goes back to the saved position, so a sign found here
            // is read again by tbsga and handed to state 6.
            Token next;
            tbssrp(p.st);
            tbsnt2(next, p.st, errmes);
            if (!errmes.failed()) tbsrrp(p.st, errmes);
            offsetFollows = next.isOperator("+") || next.isOperator("-");
        } else if (token.kind == 'q') {
            // An element picks out a single position of the set, so the list can no longer be
            // judged whole.
            p.fullSets = false;
            const int32_t expected = expectedSet(p);
            if (p.k <= kMostArguments && expected != 0) {
                tbscen(token.word(), expected, p.a.numbers[slot], p.elementSet, p.st.parser.tbsdc2.POSTSIM2,
                       token.position, p.st, errmes);
            }
        }
        state = offsetFollows ? 6 : 3;
        return true;
    }
    case 6:
        if (!token.isOperator("+") && !token.isOperator("-")) return false;
        p.negative = token.isOperator("-");
        // A sign is reported whatever follows it, yet the state still moves on to 7 so that the
        // integer is consumed and the rest of the list can be checked.
        semantic(token.position, p.st, " Index offsets [that is, index+integer or index-integer] %s",
                 "\\n  in a READ, WRITE, DISPLAY, nor on the %s.", "are not allowed", "LHS of a FORMULA(INITIAL)", 0,
                 0, errmes);
        state = 7;
        return true;
    case 7:
        if (token.kind == 'e') {
            tbsint("TBSGA", "E-Unexpected state", p.st.parser.units1, errmes);
            return true;
        }
        offsetSize(token, p, errmes);
        state = 3;
        return true;
    default:
        if (!token.isOperator(",") && !token.isOperator(")")) return false;
        // Tokens are written at the separator and not when the name is read, because an index's
        // offset is known only by now.
        if (p.st.parser.pflgl.NOERRS && p.k <= kMostArguments) appendArgument(p, errmes);
        if (token.isOperator(")")) {
            done = true;
            return true;
        }
        ++p.k;
        // Counts the argument that the comma opens. For (i,j) the count is 1 after the bracket, 2
        // after the comma, and the closing bracket leaves it at 2.
        p.a.count = p.k;
        state = 2;
        return true;
    }
}

// Every active index must be an argument.
void checkActiveUsed(ArgumentParse& p, Status& errmes)
{
    for (int32_t j = 0; j < p.active.count; ++j) {
        const int32_t number = p.active.numbers[static_cast<std::size_t>(j)];
        bool used = false;
        for (std::size_t i = 0; i < static_cast<std::size_t>(p.a.count); ++i)
            used = used || (p.a.kinds[i] == 'i' && p.a.numbers[i] == number);
        if (used) continue;
        // An index that is absent has no token to point to, so the message uses the current
        // reading position.
        semantic(p.st.parser.tbsdi.RDCPOS, p.st, " ALL index '%s' expected in one argument.", "\\x",
                 p.active.names[static_cast<std::size_t>(j)].view().trimmed(), " ", 0, 0, errmes);
        if (errmes.failed()) return;
    }
}

// Argument count, the active indices not used, and the whole-or-part letter.
void endChecks(ArgumentParse& p, Status& errmes)
{
    // Skipped when the object is unknown or when no bracketed list was read, since the count is
    // then 0.
    if (p.object > 0 && p.a.count != 0 && p.a.count != declaredCount(p)) {
        semantic(p.st.parser.tbsdi.RDCPOS, p.st, " Expected %i argument(s), but found %i.", "\\x", " ", " ",
                 declaredCount(p), p.a.count, errmes);
        if (errmes.failed()) return;
    }
    // Judged last, so that a missing index also makes the letter "s".
    p.a.wholeOrPart = 's';
    // With more than seven arguments the count exceeds what was stored, and the search through the
    // kinds and numbers would run past the stored slots.
    if (p.a.count <= kMostArguments) checkActiveUsed(p, errmes);
    // Without a list and without active indices nothing has cleared the flag, so an object written
    // with no arguments gets 'a' if the statement is free of errors.
    if (!errmes.failed() && p.st.parser.tbsdl.STMTOK && p.fullSets) p.a.wholeOrPart = 'a';
}

bool entryChecks(TextView kind, int32_t object, char which, const Units1Record& units1, Status& errmes)
{
    bool known = false;
    for (const char* k : {"vr", "fm", "ud", "rd", "eq", "cs", "wr", "ds"})
        known = known || sameText(kind, TextView(k, 2));
    if (!known) tbsint("TBSGA", "E-Unexpected IGTYPE", units1, errmes);
    else if (which != 'c' && which != 'v' && which != ' ') tbsint("TBSGA", "E-Unexpected WHICH", units1, errmes);
    else if (object >= 1 && which == ' ') tbsint("TBSGA", "E-Unexpected value of WHICH", units1, errmes);
    return !errmes.failed();
}

}  // namespace

void tbsga(TextView kind, int32_t object, char which, CoefficientArguments& a, const ActiveIndices& active,
           StatementTokens& tokens, const Statement& st, Status& errmes)
{
    // Clears the results of an earlier call, so the count is 0 when no bracket follows.
    a = CoefficientArguments();
    if (!entryChecks(kind, object, which, st.parser.units1, errmes)) return;
    ArgumentParse p{object, which, a, active, tokens, st};
    Token token;
    tbssrp(st);
    tbsnt2(token, st, errmes);
    // The position is restored so that a token other than "(" remains for the caller to read.
    if (!errmes.failed()) tbsrrp(st, errmes);
    if (failed("TBSGA", errmes)) return;
    if (token.kind == 'e') a.syntaxError = true;
    if (token.isOperator("(")) {
        tbsnt2(token, st, errmes);  // the "(" again
        p.k = a.count = 1;
        // State 2 expects an argument, 3 a comma or closing bracket, 6 the sign of an offset and 7
        // its size. An index and an element in one list take the states 2, 3, 2, 3.
        int32_t state = 2;
        for (bool done = false; !done;) {
            tbsnt2(token, st, errmes);
            if (failed("TBSGA", errmes)) return;
            if (token.kind == 'f') a.endOfText = true;
            // The end of the text is not offered to step; it counts as a token that does not fit
            // and ends in the syntax message below.
            const bool fits = token.kind != 'f' && step(token, state, done, p, errmes);
            if (failed("TBSGA", errmes)) return;
            if (fits) continue;
            if (token.kind != 'e') tbsse2(st.parser.tbsdi.RDCPOS, st, errmes);
            if (!errmes.failed())
                tbsmsg(state == 2 ? TextView(" Expecting a set mapping, index or element name.")
                                  : TextView(" Expecting ',' or ')' to end an argument."),
                       "\\x", "\\x", " ", " ", " ", 0, 0, st.parser.units1, errmes);
            // Returns without endChecks, so a broken list gets no added messages about its count
            // or about unused indices.
            a.syntaxError = true;
            if (errmes.failed()) peret("TBSGA");
            return;
        }
    }
    endChecks(p, errmes);
    if (errmes.failed()) peret("TBSGA");
}
