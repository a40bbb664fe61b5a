// Argument lists and component numbers (clas, clcma1, zkparg, ssltc2, vlset): the parser
// of v(arg,...) lists, which may run over several texts and keeps where it stands in the
// caller's list between them; the position of an element of a subset within the
// variable's argument set through the chain of subset maps; the component number of a
// tuple of positions (first index fastest); and the per-component marks and values of a
// chosen-components list.
// Reads the set types and subset maps it is given; no other shared records.
#include <algorithm>
#include <string>

#include "command/components.h"
#include "command/wordmark.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/utilities.h"
#include "text/linetools.h"

namespace {

// Longest element name without its quotes, and also the width of the stored names.
constexpr int32_t kElementLength = 12;
constexpr int32_t kMarkLimit = 512;
constexpr int32_t kMostIndices = 10;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The refusal of one word: shown, and the flags of what was wrong cleared.
void refuse(TextView text, int32_t at, TextView message, TextView value, bool syntax, bool names, ArgumentList& args,
            Status& errmes)
{
    // A flag is only cleared here, so one refusal marks the list as bad until clas starts a new
    // one.
    if (syntax) args.syntaxOk = false;
    if (names) args.namesOk = false;
    showRefusedWord(text, at, kMarkLimit, message, value, 0, "CLAS", errmes);
}

// A wrong name leaves syntaxOk as it is. Since clas ends on bad syntax, the two kinds of refusal
// are kept apart.
void refuseWord(TextView text, int32_t at, TextView message, TextView value, ArgumentList& args, Status& errmes)
{
    refuse(text, at, message, value, false, true, args, errmes);
}

void refuseSyntax(TextView text, int32_t at, TextView message, ArgumentList& args, Status& errmes)
{
    refuse(text, at, message, " ", true, false, args, errmes);
}

std::string tooMany(int32_t limit) { return "Too many arguments. At most " + std::to_string(limit) + " are allowed."; }

// An element word "name" in state 2; returns the next state, or 0 after a refusal.
int32_t takeElement(TextView text, int32_t first, TextView word, bool elementsAllowed, int32_t limit,
                    bool afterColon, bool colonAllowed, ArgumentList& args, Status& errmes)
{
    const int32_t n = word.len();
    // The shortest element is a quote, one character and a quote, so "" is refused. This refusal
    // clears both flags, as the extent of the word itself is in doubt.
    if (n < 3 || word.at(n) != '"') {
        refuse(text, first, "Element name must begin and end with \" and contain no spaces.", " ", true, true, args,
               errmes);
        return 0;
    }
    if (!elementsAllowed) {
        refuseWord(text, first, "Element names not allowed here", " ", args, errmes);
        return 0;
    }
    // The two quotes do not count towards the length, so a word of 14 characters still passes.
    if (n - 2 > kElementLength) {
        refuseWord(text, first, "Element names are restricted to 12 characters.", " ", args, errmes);
        return 0;
    }
    if (!afterColon) {
        if (args.count >= limit) {
            refuseWord(text, first, "%t", tooMany(limit), args, errmes);
            return 0;
        }
        ++args.count;
    }
    if (args.count >= 1) {
        // Code 0 marks an element given without a set. If a colon and a set name follow, takeSet
        // replaces the code and leaves the name in place.
        args.setCodes(args.count) = 0;
        args.elementNames(args.count) = word.sub(2, n - 1);
    }
    // Where colons are allowed, state 4 makes a set name compulsory after the element. Otherwise
    // the argument is complete.
    return colonAllowed ? 4 : 3;
}

// A word that names no set, where an element may stand, is most often an element without
// its quotes: said before the refusal; false after a fault.
bool sayQuotesOfAnElement(TextView word, int32_t nsetsDeclared, int32_t nsearch, TextListView setNames, Status& errmes)
{
    bool found = false;
    int32_t k = 0;
    // The same search as in takeSet, which runs again afterwards and makes the actual refusal.
    // This one decides only whether the hint is shown.
    gicfd(word, nsetsDeclared, setNames, 1, nsearch, found, k, errmes);
    if (!found && !errmes.failed())
        zkto2(" \\%\\% '%t' is no set of the model. An element is written in double quotes,",
              "\\n as (\"%t\"): a name without them is taken for a set.", word.sub(1, 62), word.sub(1, 12), 0, 0,
              errmes);
    return !failed("CLAS", errmes);
}

// A set or subset name in state 2; returns the next state, or 0 after a refusal.
int32_t takeSet(TextView text, int32_t first, TextView word, int32_t nsetsDeclared, int32_t nsearch,
                TextListView setNames, int32_t limit, bool& afterColon, ArgumentList& args, Status& errmes)
{
    bool found = false;
    int32_t k = 0;
    gicfd(word, nsetsDeclared, setNames, 1, nsearch, found, k, errmes);
    if (failed("CLAS", errmes)) return 0;
    if (!found) {
        refuseWord(text, first, "%t", "Unknown set name '" + word.sub(1, 62).str() + "'.", args, errmes);
        return 0;
    }
    if (afterColon) {
        // The set qualifies the element already stored, so it takes no new slot and its number is
        // stored negative. For "food":COM with COM as set 5, the code is -5 and the name stays
        // food. A positive code thus means a whole set, zero a bare element, and a negative one an
        // element of a named set.
        if (args.count >= 1) args.setCodes(args.count) = -k;
        // Cleared in the caller as well, so that the next argument takes a slot of its own.
        afterColon = false;
        return 3;
    }
    // Tested after the colon case, because a set that follows a colon adds no argument and must be
    // accepted even when the list is full.
    if (args.count >= limit) {
        refuseWord(text, first, "%t", tooMany(limit), args, errmes);
        return 0;
    }
    ++args.count;
    args.setCodes(args.count) = k;
    // A blank name goes with a positive code, as a whole set has no element.
    args.elementNames(args.count).blank();
    return 3;
}

}  // namespace

// Reads word by word through four states: 1 expects "(", 2 an argument, 3 "," or ")", and 4 the
// ":" after an element. For (COM,"a") without colons the states run 1, 2, 3, 2, 3, and the ")"
// then closes the list. Action 's' starts a list, 'c' goes on with one from an earlier text, and
// 'w' requires the whole list in this text.
void clas(TextView action, TextView text, int32_t nsetsDeclared, int32_t nsearch, TextListView setNames,
          bool elementsAllowed, int32_t limit, ArgumentList& args, bool colonAllowed, Status& errmes)
{
    const char a = action.len() > 0 ? action[0] : ' ';
    if (a != 's' && a != 'c' && a != 'w') return fault::fail("CLAS", "E-Unexpected ACTION", errmes, fault::internal);
    // With 'c' nothing is reset, so the caller must pass the same args as before: count, codes,
    // flags and state all carry over.
    if (a == 's' || a == 'w') {
        // At least one slot is allocated even for a limit below 1. The limit itself is unchanged,
        // so the first argument is then still refused.
        const int64_t room = limit < 1 ? 1 : limit;
        if (args.setCodes.allocate({room}) != 0) return fault::fail("CLAS", "E-Insufficient memory", errmes, fault::internal);
        args.elementNames.resize(kElementLength, static_cast<int>(room));
        args.count = 0;
        args.syntaxOk = true;
        args.namesOk = true;
        args.closed = false;
        args.closePosition = 0;
        args.state = 1;
    }
    // A reference into the caller's record, so the place reached is kept when the text runs out.
    int32_t& state = args.state;
    bool afterColon = false;
    const TextView separators = colonAllowed ? TextView("(),:") : TextView("(),");
    for (int32_t start = 1;;) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnw2(text, start, true, separators, found, first, last, errmes);
        if (failed("CLAS", errmes)) return;
        if (!found) {
            // For 's' and 'c' the end of the text is no error, as the list may go on in the next
            // one. The caller learns from args.closed whether ")" was reached.
            if (a != 'w') return;
            args.syntaxOk = false;
            const TextView message = state == 2 ? (elementsAllowed
                                                       ? TextView("Expecting set/element followed by ')' to end arguments")
                                                       : TextView("Expecting set followed by ')' to end arguments"))
                                   : state == 1 ? TextView("Expecting '('.")
                                   : state == 4 ? TextView("Expected ':' and setname.")
                                                : TextView("Expecting ')' to end arguments");
            // There is no word to point at, so the mark goes just behind the last non-blank
            // character.
            refuseSyntax(text, trimmedLength(text) + 1, message, args, errmes);
            return;
        }
        start = last + 1;
        const TextView word = text.sub(first, last);
        int32_t next = 0;
        if (state == 1) {
            if (word == "(") next = 2;
            else refuseSyntax(text, first, "Expecting '('.", args, errmes);
        } else if (state == 2 && word[0] == '"') {
            next = takeElement(text, first, word, elementsAllowed, limit, afterColon, colonAllowed, args, errmes);
        } else if (state == 2 && isLetter(word[0])) {
            // The hint about quotes makes sense only where an element could stand. The call
            // returns false only after a fault, so an unknown name still goes on to takeSet.
            if (elementsAllowed && !sayQuotesOfAnElement(word, nsetsDeclared, nsearch, setNames, errmes)) return;
            next = takeSet(text, first, word, nsetsDeclared, nsearch, setNames, limit, afterColon, args, errmes);
        } else if (state == 2) {
            refuseSyntax(text, first, "Expecting a set name", args, errmes);
        } else if (state == 3 && word == ",") {
            next = 2;
        } else if (state == 3 && word == ")") {
            // Reading stops at the first ")" in this state. What follows it in the text is left to
            // the caller, who can go on from closePosition.
            args.closed = true;
            args.closePosition = first;
            return;
        } else if (state == 3) {
            // A word equal to neither separator lands here, such as a second set name with no
            // comma before it.
            refuseSyntax(text, first, "Expected ',' or ')'.", args, errmes);
        } else if (word == ":") {
            next = 2;
            afterColon = true;
        } else {
            refuseSyntax(text, first, "Expected ':' and setname.", args, errmes);
        }
        // A fault or a syntax refusal ends the parse, since the meaning of later words would be
        // uncertain.
        if (errmes.failed() || !args.syntaxOk) return;
        if (next != 0) state = next;
    }
}

// Finds the position that argument L has in the variable's own argument set. A fixed element has
// its position ready in elementPositions. Otherwise the position is carried through the subsets of
// the chain, one step for each entry, and a chain with no entries leaves it unchanged.
void clcma1(int32_t position, int32_t L, VecView<int32_t> ssmpst, TextListView sttp, int32_t nsubsets,
            VecView<int32_t> ssios, int32_t nargs, VecView<int32_t> kinds, VecView<int32_t> elementPositions,
            int32_t poolSize, VecView<int32_t> ssmp, VecView<int32_t> chainStarts, int32_t chainEnd,
            VecView<int32_t> chain, int32_t& result, Status& errmes)
{
    constexpr TextView name("CLCMA1");
    if (L > nargs) {
        // Beyond the last argument the index is 1, which adds nothing to the sum that zkparg
        // forms.
        result = 1;
        return;
    }
    if (L < 1 || L > kinds.size() || L > chainStarts.size()) return fault::fail(name, "E-Bad LEVEL", errmes, fault::internal);
    if (kinds(L) < 0) {
        if (L > elementPositions.size()) return fault::fail(name, "E-Bad LEVEL", errmes, fault::internal);
        result = elementPositions(L);
        return;
    }
    // chainStarts holds the number of entries before a level, and chainEnd closes the last level.
    // With starts 0 and 2 and end 3, level 1 uses entries 1 to 2 and level 2 uses entry 3.
    const int32_t from = chainStarts(L) + 1;
    const int32_t to = L < nargs ? chainStarts(L + 1) : chainEnd;
    // to may equal from - 1, which is the empty chain. Anything smaller means that the starts are
    // out of order.
    if (to < from - 1 || from < 1 || to > chain.size()) return fault::fail(name, "E-Bad LEVEL", errmes, fault::internal);
    const bool intertemporal = kinds(L) >= 1 && kinds(L) <= sttp.count() && sttp(kinds(L))[0] == 'i';
    int32_t p = position;
    for (int32_t i = from; i <= to; ++i) {
        const int32_t S = chain(i);
        if (intertemporal) {
            if (S < 1 || S > nsubsets || S > ssios.size()) return fault::fail(name, "E-Bad SSIOS POS", errmes, fault::internal);
            // For a set whose type begins with 'i' the subset is a shifted run of the larger set,
            // so adding an offset takes the place of a lookup in the map.
            p += ssios(S);
            continue;
        }
        if (S < 1 || S > nsubsets || S > ssmpst.size()) return fault::fail(name, "E-Bad POS1", errmes, fault::internal);
        // The map of subset S begins at ssmpst(S). With a start of 10 and position 2 the entry is
        // 11, and the value there is the position for the next step. The sum is formed in 64 bits
        // so that the range test sees its true value.
        const int64_t at = static_cast<int64_t>(ssmpst(S)) + p - 1;
        if (at < 1 || at > poolSize || at > ssmp.size()) return fault::fail(name, "E-Bad SSMP POS", errmes, fault::internal);
        p = ssmp(at);
    }
    result = p;
}

// Turns a tuple of positions into a component number by nested multiplication from the last index
// down. For sizes 3 and 4 and indices 2 and 3, the number starts at 2, becomes 1 + 3 * 2 = 7, and
// the result is 8. The indices are not checked against the sizes.
int32_t zkparg(TextView order, int32_t limit, int32_t n, VecView<int32_t> sizes, VecView<int32_t> indices,
               Status& errmes)
{
    (void)order;  // callers always number with the first index fastest
    if (n > limit) {
        fault::fail("ZKPARG", "E-MMARG is not large enough", errmes, fault::internal);
        return 0;
    }
    // A scalar has exactly one component, so its number is 1. The result 0 is kept for the faults.
    if (n <= 0) return 1;
    if (n > kMostIndices || n > sizes.size() || n > indices.size()) {
        fault::fail("ZKPARG", "E-Not implemented", errmes, fault::internal);
        return 0;
    }
    int64_t number = indices(n) - 1;
    // The size of the last argument is not needed, because nothing lies beyond it to be stepped
    // over.
    for (int32_t k = n - 1; k >= 1; --k) number = (indices(k) - 1) + static_cast<int64_t>(sizes(k)) * number;
    return static_cast<int32_t>(number + 1);
}

// Marks the chosen components of nvar variables laid end to end from first. With components 3 and
// 4, chosen 3 and 2, list 1, 4 and first 1, marks 1 to 3 are set for the first variable, then 4
// and 7 for the second.
void ssltc2(bool initialised, char mark, char initial, VecView<int32_t> chosen, VecView<int32_t> list,
            VecView<int32_t> components, int32_t total, int32_t nvar, int32_t markLength, int32_t first,
            TextArray& marks, Status& errmes)
{
    constexpr TextView name("SSLTC2");
    const int64_t lastMark = static_cast<int64_t>(first) + total - 1;
    if (lastMark > markLength) {
        // The needed length is capped at the largest 32-bit number so that the conversion for the
        // message stays in range.
        tstlei(static_cast<int32_t>(std::min<int64_t>(lastMark, INT32_MAX)), markLength, "E 1 110", errmes);
        zkpger(0);
        return peretm(name, errmes);
    }
    if (first < 1 || lastMark > marks.count()) return fault::fail(name, "E 1 110", errmes, fault::internal);
    // When the marks are already initialised they are kept, so several calls can add their choices
    // to one array.
    if (!initialised) {
        for (int32_t i = first; i <= lastMark; ++i) marks(i)[0] = initial;
    }
    if (nvar > chosen.size() || nvar > components.size()) return fault::fail(name, "E-Too few variables", errmes, fault::internal);
    int64_t block = first;
    int32_t cursor = 1;
    for (int32_t v = 1; v <= nvar; ++v) {
        const int32_t n = components(v);
        // Tested before anything of this variable is written. With the check on c below, it keeps
        // each mark inside the range established above.
        if (block + n - 1 > lastMark) return fault::fail(name, "E-Components beyond the total", errmes, fault::internal);
        // A fully chosen variable has no entries in list, so the cursor must stay where it is.
        // Moving it would give the next variable the wrong entries.
        if (chosen(v) == n) {
            for (int32_t c = 0; c < n; ++c) marks(static_cast<int>(block + c))[0] = mark;
        } else if (chosen(v) > 0) {
            if (chosen(v) > n) return fault::fail(name, "E-More chosen than components", errmes, fault::internal);
            if (cursor + chosen(v) - 1 > list.size()) return fault::fail(name, "E-List too short", errmes, fault::internal);
            for (int32_t b = 0; b < chosen(v); ++b) {
                const int32_t c = list(cursor++);
                if (c < 1 || c > n) return fault::fail(name, "E-Component number out of range", errmes, fault::internal);
                marks(static_cast<int>(block + c - 1))[0] = mark;
            }
        } else if (chosen(v) < 0) {
            return fault::fail(name, "E-Negative number chosen", errmes, fault::internal);
        }
        // The block moves on even when nothing was chosen, as the variable's components still take
        // up their places.
        block += n;
    }
}

// Gives value to the chosen components of one variable and leaves the others as they were. It is
// meant to be called variable by variable in list order, with listPosition carried from call to
// call.
void vlset(int32_t components, int32_t chosen, int32_t value, VecView<int32_t> list, int32_t& listPosition,
           VecView<int32_t> values, Status& errmes)
{
    constexpr TextView name("VLSET");
    if (chosen > components || chosen < 0 || components > values.size())
        return fault::fail(name, "E-More chosen than components", errmes, fault::internal);
    // The list has no entries for a variable chosen in full, so listPosition does not move.
    if (chosen == components) {
        for (int32_t c = 1; c <= components; ++c) values(c) = value;
        return;
    }
    if (listPosition < 0 || listPosition + chosen > list.size())
        return fault::fail(name, "E-List too short", errmes, fault::internal);
    for (int32_t b = 1; b <= chosen; ++b) {
        // listPosition counts the entries already used. At 4 with 2 chosen, entries 5 and 6 are
        // read, and the position becomes 6.
        const int32_t c = list(listPosition + b);
        if (c < 1 || c > components) return fault::fail(name, "E-Component number out of range", errmes, fault::internal);
        values(c) = value;
    }
    // Moved only once all entries have been accepted, so after a fault it still points before this
    // variable's entries, though some values may already be set.
    listPosition += chosen;
}
