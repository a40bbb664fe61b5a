// Quantifiers of write and display statements, (ALL, index, set): the index registered as
// active for the rest of the statement and numbered for the whole run (tbsmix), the set
// looked up, and the quantifier's tokens appended to the statement's token list while no
// extra statement has shown an error. Reads the set table; updates `tbsix`.
#include "extra/extra.h"
#include "foundation/fault.h"

#include <algorithm>
#include <initializer_list>

#include "foundation/errtrace.h"
#include "foundation/textlen.h"

namespace {

// Reads a quantifier token by token with a machine of seven states, one for each expected token.
// The index is registered by tbsmix as soon as it is read, and its set is filled in two tokens
// later. Mistakes in the statement's text are marked for the user and counted, while `errmes` is
// kept for failures that end the work. A marked mistake clears NOERRS, which in turn keeps the
// quantifier's tokens out of the list.
constexpr int32_t kIndexNameLength = 12;

// A syntax ('y') or semantic ('m') error mark at `position`, then the message.
void mark(char type, int32_t position, const Statement& st, TextView t1, TextView s1, int32_t i1, Status& errmes)
{
    if (type == 'y') tbsse2(position, st, errmes);
    else tbsme2(position, st, errmes);
    // Left out when the mark itself failed, so that the first failure is the one passed on.
    if (!errmes.failed()) tbsmsg(t1, "\\x", "\\x", s1, " ", " ", i1, 0, st.parser.units1, errmes);
}

// Position of `name` (its first 12 characters, any case) among `names`(1..count), 0 when absent.
template <class Names>
int32_t find(TextView name, const Names& names, int32_t count)
{
    for (int32_t i = 1; i <= count; ++i)
        if (sameTextIgnoringCase(names(i), name)) return i;
    // Positions start at 1, so 0 cannot be mistaken for a match.
    return 0;
}

// What state `state` of tbsgq expects, for its message.
TextView expected(int32_t state)
{
    switch (state) {
    case 1: return "(";
    case 2: return "ALL";
    case 4: return "index name";
    case 6: return "set name";
    case 7: return ")";
    // States 3 and 5, the two separators.
    default: return ",";
    }
}

bool isOneOf(TextView kind, std::initializer_list<TextView> kinds)
{
    for (TextView k : kinds)
        if (sameText(kind, k)) return true;
    return false;
}

// The tokens of an accepted quantifier: "op" ALL, "in" index, "st" set.
void appendQuantifier(const Quantifier& q, StatementTokens& tokens, const Units1Record& units1, Status& errmes)
{
    const struct {
        TextView code;
        int32_t value;
    } parts[] = {{"op", 0}, {"in", q.indexNumber}, {"st", q.setNumber}};
    // The parts go in one after another, each behind what the last one used. A failure midway
    // leaves the earlier parts in the list and counted.
    for (const auto& part : parts) {
        int32_t used = 0;
        tbttk1(units1, kTokenListCapacity, "MMREC", tokens.records, tokens.count + 1, part.code, part.value, "ALL",
               used, errmes);
        if (errmes.failed()) return;
        tokens.count += used;
    }
}

}  // namespace

// Mistakes in the name are marked but do not stop the registration: an overlong name is cut to 12
// characters and still entered, so parsing can go on. `number` stays 0 if a failure comes before
// the run's numbering is reached.
void tbsmix(TextView name, int32_t position, int32_t& number, ActiveIndices& active, const Statement& st,
            Status& errmes)
{
    number = 0;
    bool letter = false;
    // An empty name is tested as a blank and so gets the same message as one that starts with a
    // digit.
    zkislt(name.len() > 0 ? name.at(1) : ' ', letter);
    if (!letter) mark('y', position, st, " Index names must begin with a letter.", " ", 0, errmes);
    if (!errmes.failed() && name.len() > kIndexNameLength)
        mark('y', position, st, " Indices are limited to %i characters.", " ", kIndexNameLength, errmes);
    if (failed("TBSMIX", errmes)) return;
    const TextView shortName = name.sub(1, std::min(name.len(), kIndexNameLength));
    auto activeName = [&](int32_t i) { return active.names[static_cast<std::size_t>(i - 1)].view(); };
    // A name that is already active is marked, then entered a second time; tbsgq relies on the
    // newest entry being the index it has just read.
    if (find(shortName, activeName, active.count) != 0) {
        mark('m', position, st, " Index is already active.", " ", 0, errmes);
        if (failed("TBSMIX", errmes)) return;
    }
    // Must come before the count is raised, since the arrays of active indices have a fixed size.
    incpar(active.count + 1, kActiveIndexCapacity, "MMINSK", errmes);
    if (failed("TBSMIX", errmes)) return;
    const auto slot = static_cast<std::size_t>(active.count++);
    active.names[slot] = shortName;
    // 0 means that the set is not read yet; tbsgq replaces it by the set's number, or by -1 for an
    // unknown set.
    active.sets[slot] = 0;

    TbsixRecord& tbsix = st.parser.tbsix;
    // The number belongs to the name for the whole run. With "i" and "j" known as 1 and 2, a new
    // "k" gets 3, and a later "I" gets 1 again.
    number = find(shortName, tbsix.names, tbsix.count);
    if (number == 0) {
        incpar(tbsix.count + 1, tbsix.names.count(), "MMNIN declared locally in YQPEAC", errmes);
        if (failed("TBSMIX", errmes)) return;
        number = ++tbsix.count;
        tbsix.names(number) = shortName;
    }
    active.numbers[slot] = number;
}

// Accepts "(ALL, index, set)" or the same with ":" in place of the closing bracket. The state
// moves on only after a fitting token, and the function returns at the first misfit, at a failure
// or in state 7. An index registered before a misfit stays in `active`.
void tbsgq(TextView kind, bool& endOfText, bool& syntaxError, Quantifier& q, ActiveIndices& active,
           StatementTokens& tokens, const Statement& st, Status& errmes)
{
    endOfText = false;
    syntaxError = false;
    q = Quantifier();
    int32_t state = 1;
    for (;;) {
        Token token;
        tbsnt2(token, st, errmes);
        if (failed("TBSGQ", errmes)) return;
        bool fits = false;
        // The end of the text fits no state, so it sets syntaxError as well as endOfText.
        if (token.kind == 'f') {
            endOfText = true;
        } else if (token.kind != 'e') {
            switch (state) {
            case 1: fits = token.isOperator("("); break;
            case 2: fits = token.isWord("ALL"); break;
            case 3:
            case 5: fits = token.isOperator(","); break;
            case 4:
            case 6: fits = token.kind == 'n'; break;
            case 7: fits = token.isOperator(")") || token.isOperator(":"); break;
            // Not reached as long as state 7 returns below; it guards against states added without
            // a case.
            default: return tbsint("TBSGQ", "E-Unexpected state", st.parser.units1, errmes);
            }
        }
        if (!fits) {
            syntaxError = true;
            mark('y', st.parser.tbsdi.RDCPOS, st, " Expecting '%s' as part of a quantifier.", expected(state), 0,
                 errmes);
            if (errmes.failed()) peret("TBSGQ");
            return;
        }
        if (state == 4) {
            q.index = token.word();
            q.indexLength = token.length;
            tbsmix(token.word(), token.position, q.indexNumber, active, st, errmes);
        } else if (state == 6) {
            q.set = token.word();
            q.setLength = token.length;
            tbsmst(token.word(), token.position, st, st.parser.tbsdc2.POSTSIM2, q.setNumber, errmes);
            // The last active entry is the one that tbsmix added in state 4, as nothing is
            // registered between the two tokens.
            if (active.count > 0) {
                const auto last = static_cast<std::size_t>(active.count - 1);
                active.sets[last] = q.setNumber == 0 ? -1 : q.setNumber;
            }
        } else if (state == 7) {
            q.conditionFollows = token.isOperator(":");
            // The statement kinds listed here take no condition. The mark clears NOERRS, so the
            // next test fails and nothing is appended.
            if (q.conditionFollows && isOneOf(kind, {"cs", "vr", "rd", "wr", "ds"}))
                mark('m', token.position, st, " Conditionals not allowed here.", " ", 0, errmes);
            if (!errmes.failed() && st.parser.pflgl.NOERRS && isOneOf(kind, {"fm", "eq", "rd", "wr", "ud", "ds"}))
                appendQuantifier(q, tokens, st.parser.units1, errmes);
            if (errmes.failed()) peret("TBSGQ");
            return;
        }
        // Catches failures of tbsmix and tbsmst only; a mistake they merely marked lets the
        // quantifier be read to its end.
        if (failed("TBSGQ", errmes)) return;
        ++state;
    }
}
