// A choice of components at the terminal (chss): a one-letter menu of ways to choose (all,
// macro, none, one, few, some, lists, which) restricted to the eligible components of
// another choice, and the line-command dialogue behind "lists" (chssl). The result has the
// two shapes of every choice: a pointer array and its component list. The dialogues of the
// answers and commands are those of command/choices.h.
#include <algorithm>
#include <string>

#include "closure/choices.h"
#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/utilities.h"
#include "text/answers.h"

namespace {

// The letters a caller may offer; matching is case-sensitive, so 'L' is the lists choice and 'l'
// is refused. A letter added here also needs an entry in kMenu and a branch in chss.
constexpr TextView kLetters("amn1fsLw");

// Does nothing once errmes has failed, so a run of writes needs no test between them and the first
// failure is the one kept. s1 and s2 fill the %t places of t1 and t2 in order, and i1 fills %i.
void write(TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1, Status& errmes)
{
    if (!errmes.failed()) zktog("t", 0, t1, t2, "\\x", s1, s2, " ", i1, 0, 0.0f, 0.0f, errmes);
}

// The working state of a choice: the candidate marks ("y" on the eligible components), the
// choice marks, the block offsets and the dialogue record the answers work on.
class Working {
public:
    // Turns the component counts into block offsets: counts 3, 1, 2 give offsets 0, 3, 4 and a
    // total of 6. The record d holds the addresses of candidates_ and marks_, and c_ is a
    // reference, so a Working must stay where it was built and must not outlive c or ordered. The
    // marks have no meaning until start has run.
    Working(const InteractiveChoice& c, int32_t& ordered) : c_(c)
    {
        const int32_t nvar = c.vars.nvar;
        offsets_.allocate({std::max(nvar, 1)});
        for (int32_t v = 1; v <= nvar; ++v) {
            offsets_(v) = total_;
            total_ += c.vars.components(v);
        }
        // At least one element is kept, even when there are no variables or no components.
        const int32_t size = std::max(total_, 1);
        candidates_ = TextArray(1, size);
        marks_ = TextArray(1, size);
        work_.allocate({size});
        d.vars = c.vars;
        d.blockOffsets = offsets_;
        d.candidates = c.restrictPointers;
        d.candidateList = c.restrictList;
        d.candidateMarks = &candidates_;
        d.marks = &marks_;
        d.mark = 'y';
        d.chosen = c.pointers;
        d.candidateWord = c.eligibleKind;
        d.choiceWord = c.description;
        d.width = c.width;
        d.keepOrder = c.keepOrder;
        d.order = c.order;
        d.ordered = &ordered;
        d.work = work_;
        d.model = c.model;
        d.layout = c.layout;
        d.subsetMaps = c.subsetMaps;
    }
    // Candidate marks from the restricting choice; nothing chosen.
    void start(Status& errmes)
    {
        // Needed before any dialogue and again before a repeated one, since c_.pointers is the
        // caller's own array and would still hold the counts of a rejected choice.
        ssltc('y', 'n', c_.restrictPointers, c_.restrictList, c_.vars.components, total_, c_.vars.nvar,
              candidates_.count(), 1, candidates_, errmes);
        for (int32_t k = 1; k <= marks_.count(); ++k) marks_(k) = TextView("n");
        for (int32_t v = 1; v <= c_.vars.nvar; ++v) c_.pointers(v) = 0;
    }
    // The component list from the choice marks.
    void list(int32_t& length, Status& errmes)
    {
        ssctl('y', 1, marks_, c_.vars.nvar, c_.vars.components, 0, c_.pointers, c_.capacity, c_.capacityName, 0,
              c_.list, length, errmes);
    }
    // Sums the pointers and not the list, because a wholly chosen variable may have no list
    // entries. With 3 of 3 components of one variable and 1 of 2 of another, choice "a" gives a
    // total of 4 but a list of length 1.
    int32_t total() const
    {
        int32_t t = 0;
        for (int32_t v = 1; v <= c_.vars.nvar; ++v) t += c_.pointers(v);
        return t;
    }
    ChoiceDialogue d;

private:
    const InteractiveChoice& c_;
    int32_t total_ = 0;
    TextArray candidates_;
    TextArray marks_;
    Vec<int32_t> offsets_;
    Vec<int32_t> work_;
};

struct MenuLine {
    char letter;
    const char* full1;
    const char* full2;
    const char* brief;
};
// The order here does not set the order on the screen, which follows the caller's letters; only
// the first entry matters by place, as the fallback of menuLine.
constexpr MenuLine kMenu[] = {
    {'L', "  L     LISTS of %s", "\\n         components are to be %t.", "L(ists - the default)"},
    {'a', "  a     ALL components of ALL\\b ", "%t \\n         variables to be %t.", "A(ll)"},
    {'m', "  m     All %t MACRO", "\\n           variables to be %t.", "M(acros)"},
    {'n', "  n     NO %t", "\\n           variables to be %t.", "N(one)"},
    {'1', "  1     All components of ONE\\b ", "%t \\n         variable to be %t.", "1(one)"},
    {'f', "  f     All components of a FEW\\b ", "%t \\n         variables to be %t.", "F(ew)"},
    {'s', "  s     SOME components of SOME\\b ", "%t \\n         variables to be %t.", "S(ome)"},
    {'w', "  w     WHICH are the %t variables.", "\\x", "W(hich)"},
};

// The fallback is not reached from chss, which has already refused letters outside kLetters, and
// all of those have an entry.
const MenuLine& menuLine(char letter)
{
    for (const MenuLine& m : kMenu) {
        if (m.letter == letter) return m;
    }
    return kMenu[0];
}

// The menu and the answer; ' ' when the line was empty and "L" is not allowed (never, the
// answer check asks again).
char menuAnswer(const InteractiveChoice& c, Status& errmes)
{
    const std::string letters = c.letters.trimmedStr();
    // With one letter there is nothing to ask, so the menu is skipped and that letter is the
    // answer.
    if (letters.size() == 1) return letters[0];
    // Brings the default to the front and keeps the rest in the caller's order: "aLw" is shown as
    // L, a, w.
    const bool lists = letters.find('L') != std::string::npos;
    std::string order = lists ? "L" : "";
    for (char l : letters) {
        if (l != 'L') order += l;
    }
    bool full = true;
    zkfprt(full, errmes);
    if (errmes.failed()) return ' ';
    if (full) {
        write(" Make ONE of the following choices:", "\\x", " ", " ", 0, errmes);
        for (char l : order) {
            const MenuLine& m = menuLine(l);
            const bool listsLine = l == 'L';
            // The L line takes fixed words in place of the eligible kind. The w line has a single
            // %t, so its second text is blank.
            write(std::string_view(m.full1), std::string_view(m.full2),
                  listsLine ? TextView("variables, all or some of whose") : c.eligibleKind,
                  listsLine ? c.description : (l == 'w' ? TextView(" ") : c.description), 0, errmes);
        }
        write(lists ? TextView(" Enter your choice now. ('L' is the default.)") : TextView(" Enter your choice now."),
              "\\x", " ", " ", 0, errmes);
    } else {
        // For the letters "aLw" the line reads "L(ists - the default) A(ll) W(hich)" after the
        // leading blanks. Its length is checked against 200 before it is written.
        std::string line = " ";
        for (char l : order) line += std::string(" ") + menuLine(l).brief;
        incpar(static_cast<int32_t>(line.size()), 200, "LLINEW in CHSS", errmes);
        if (errmes.failed()) return ' ';
        write("%t", "\\x", TextView(line), " ", 0, errmes);
    }
    FText<1> answer;
    // A blank is added to the legal answers only when 'L' is offered, so an empty line can mean
    // the default; "aL" is checked as "aL ".
    if (!errmes.failed()) ansck(answer, TextView(lists ? letters + " " : letters), errmes);
    if (errmes.failed()) return ' ';
    // A blank answer becomes 'L' here, so ' ' reaches the caller only together with a failed
    // errmes.
    return answer[0] == ' ' ? 'L' : answer[0];
}

// The variables with a chosen component, in order, for the answers that do not keep it themselves.
void orderFromPointers(const InteractiveChoice& c, int32_t& ordered, Status& errmes)
{
    // Pointers 2, 0, 1 give the order 1, 3 with ordered = 2. Room is tested before the count is
    // raised, so on failure ordered still equals the number of entries stored.
    ordered = 0;
    for (int32_t v = 1; v <= c.vars.nvar; ++v) {
        if (c.pointers(v) == 0) continue;
        if (ordered >= c.order.size()) {
            fault::fail("CHSS", "E-DVORD is too small", errmes, fault::internal);
            return;
        }
        c.order(++ordered) = v;
    }
}

}  // namespace

// Repeats the question until a choice is accepted or errmes fails. The chosen branch fills
// c.pointers and c.list, then the common end totals the pointers and decides whether the result
// may stand. Having no component chosen is accepted only if the caller offered 'n'.
void chss(const InteractiveChoice& c, ChoiceResult& result, Status& errmes)
{
    constexpr TextView name("CHSS");
    result = ChoiceResult();
    const std::string letters = c.letters.trimmedStr();
    if (letters.empty() || letters.find_first_not_of(kLetters.sv()) != std::string::npos) {
        return fault::fail(name, "E--UNEXPECTED CHOICE IN GLOBANSCHOICE", errmes, fault::plain);
    }
    // The heading and the closing total are left out when a single letter settles the choice
    // without the one, few or some questions.
    const bool titled = letters.size() > 1 || letters == "1" || letters == "f" || letters == "s";
    bool recovery = false;
    // Decides what a refused answer does further down: with recovery the question is put again,
    // without it the call fails.
    zkrec(recovery, errmes);
    if (failed(name, errmes)) return;
    Working w(c, result.ordered);
    for (;;) {
        if (titled)
            write("\\n   CHOICE OF WHICH %t VARIABLES YOU WANT", "\\n                TO BE %t.", c.eligibleKind,
                  c.description, 0, errmes);
        const char letter = errmes.failed() ? ' ' : menuAnswer(c, errmes);
        if (failed(name, errmes)) return;
        bool chosen = true;
        // Cleared on each turn so that list entries from a rejected choice are not counted in the
        // next one.
        result.listLength = 0;
        // Only shows the eligible variables. It chooses nothing, so the loop goes back to the
        // menu.
        if (letter == 'w') {
            w.start(errmes);
            if (!errmes.failed()) whichc(0, w.d, errmes);
            write("\\n You will now be asked again to choose the", "\\n      %t variables.", c.description, " ", 0,
                  errmes);
            if (failed(name, errmes)) return;
            continue;
        }
        // Copies the restricting choice. Variables eligible as a whole or not at all have no list
        // entries, so both lists run in step and share one index. With components 3, 2, 4 and
        // restricting pointers 3, 1, 0, only the second variable adds an entry, taken from
        // restrictList(1).
        if (letter == 'a') {
            for (int32_t v = 1; v <= c.vars.nvar; ++v) {
                c.pointers(v) = c.restrictPointers(v);
                if (c.pointers(v) == c.vars.components(v) || c.pointers(v) == 0) continue;
                for (int32_t k = 1; k <= c.pointers(v); ++k) {
                    // The length is raised before the test, so a failure reports the size that was
                    // needed. The limit is the smaller of the stated capacity and the real size of
                    // the list.
                    if (++result.listLength > std::min<int32_t>(c.capacity, static_cast<int32_t>(c.list.size()))) {
                        incpar(result.listLength, c.capacity, c.capacityName, errmes);
                        return peret(name);
                    }
                    c.list(result.listLength) = c.restrictList(result.listLength);
                }
            }
        } else if (letter == 'n') {
            int32_t count = 0;
            zroptr(c.vars.nvar, c.pointers, count);
        } else if (letter == 'm') {
            int32_t count = 0;
            int32_t second = 0;
            mcptr(c.vars.nvar, c.vars.components, c.restrictPointers, c.pointers, second, count);
            // Finding no macros counts as a refused answer, not as an empty choice, even where 'n'
            // is offered.
            if (count == 0) {
                write("\\n  None of the %t variables are macros.", "\\x", c.eligibleKind, " ", 0, errmes);
                chosen = false;
            }
        } else {
            w.start(errmes);
            if (failed(name, errmes)) return;
            bool quit = false;
            // chssl works on a Working of its own and shares only the caller's arrays and result
            // with w.
            if (letter == 'L') {
                chssl(c, result, quit, errmes);
            } else if (letter == 's') {
                chsome(w.d, chosen, errmes);
            } else {
                chfew(w.d, letter == '1' ? 1 : 0, chosen, errmes);
            }
            if (failed(name, errmes)) return;
            // After a quit, chssl has still filled the result; this is where it is turned down.
            chosen = chosen && !quit;
            // The marks in w are untouched by chssl, so listing from them after 'L' would replace
            // its list with an empty choice.
            if (chosen && letter != 'L') w.list(result.listLength, errmes);
        }
        if (failed(name, errmes)) return;
        if (!chosen) {
            write("\\n Please make your choice again.", "\\x", " ", " ", 0, errmes);
            if (failed(name, errmes)) return;
            if (recovery) continue;
            return fault::fail(name, "E-Unexpected input in non-recovery mode", errmes, fault::plain);
        }
        // Valid for all the branches, since they all leave their counts in c.pointers, whether or
        // not they used the marks in w.
        result.total = w.total();
        if (titled)
            write("\\n  Total number (of components) chosen to", "\\n   be %t is %i.", c.description, " ", result.total,
                  errmes);
        if (failed(name, errmes)) return;
        // The test looks at the letters offered, not the one answered: with "an", an "a" that
        // finds nothing eligible is accepted, while with "aL" it leads to another round.
        if (result.total >= 1 || letters.find('n') != std::string::npos) {
            write(" ", "\\x", " ", " ", 0, errmes);
            // These four letters get their order from the pointers, in ascending variable number;
            // for the others result.ordered stays as the dialogue left it through d.ordered.
            if (c.keepOrder && (letter == 'a' || letter == 'm' || letter == 's' || letter == 'n'))
                orderFromPointers(c, result.ordered, errmes);
            if (errmes.failed()) peret(name);
            return;
        }
        write("This is not a valid choice since there must be at least one.", "\\x", " ", " ", 0, errmes);
        write("   Please choose again.", "\\x", " ", " ", 0, errmes);
        if (failed(name, errmes)) return;
    }
}

// Reads one command a line until "f" or "q". Both fill the list and the total, so a caller must
// look at quit to know whether the choice is meant. Starting it discards any earlier choice in
// c.pointers.
void chssl(const InteractiveChoice& c, ChoiceResult& result, bool& quit, Status& errmes)
{
    constexpr TextView name("CHSSL");
    quit = false;
    // Matches the 200 characters of the line buffer below; the two must be changed together.
    if (c.width > 200) {
        return fault::fail(name, "E-Variable LINE not long enough", errmes, fault::plain);
    }
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed(name, errmes)) return;
    Working w(c, result.ordered);
    if (c.keepOrder) result.ordered = 0;
    w.start(errmes);
    if (failed(name, errmes)) return;
    const auto finish = [&] {
        w.list(result.listLength, errmes);
        result.total = w.total();
        if (errmes.failed()) peret(name);
    };
    for (;;) {
        write("\\n > Next command (or ? for help)", "\\x", " ", " ", 0, errmes);
        FText<200> line;
        if (!errmes.failed()) zkincs(line, errmes);
        if (failed(name, errmes)) return;
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        // The second search starts just after the first word and serves only to tell whether
        // anything follows. For "a x1" the word is at 1 to 1, the search resumes at 2, and more is
        // true.
        zkgnwl(line, 1, found, first, last, errmes);
        if (failed(name, errmes)) return;
        const TextView word = found ? line.view().sub(first, last) : TextView(" ");
        // Commands are accepted in either case. The cast to unsigned char is needed because
        // tolower is undefined for negative values.
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
        bool more = false;
        int32_t f2 = 0;
        int32_t l2 = 0;
        if (found) zkgnwl(line, last + 1, more, f2, l2, errmes);
        if (failed(name, errmes)) return;
        // Commands are exactly one character, so "all" is not taken as "a". Only a, s and ?
        // receive the rest of the line; the others must stand alone, and "f x" falls through to
        // the unknown command.
        const bool single = found && word.len() == 1;
        if (single && (letter == 'a' || letter == 's')) {
            chasl(line, last + 1, letter, w.d, errmes);
        } else if (single && letter == '?') {
            chhlp(line, last + 1, c.eligibleKind, c.description, "asmwcfq?", errmes);
        } else if (single && !more && letter == 'm') {
            int32_t count = 0;
            chsvs(w.d, 0, VecView<int32_t>(), count, errmes);
        } else if (single && !more && letter == 'w') {
            whichc(0, w.d, errmes);
        } else if (single && !more && letter == 'c') {
            chwch(0, w.d, errmes);
        } else if (single && !more && letter == 'f') {
            return finish();
        } else if (single && !more && letter == 'q') {
            // Preset to 'y', so without recovery "q" quits unasked. After an answer of "n" the
            // loop goes on with the marks as they were.
            FText<1> answer("y");
            if (recovery) {
                write("\\n Are you sure [y/n] ?", "\\x", " ", " ", 0, errmes);
                if (!errmes.failed()) ansck(answer, "yn", errmes);
                if (failed(name, errmes)) return;
            }
            if (answer[0] == 'y') {
                quit = true;
                return finish();
            }
        } else {
            // An empty line also ends up here, since no word was found.
            write("\\n This is not one of the expected commands.", "\\x", " ", " ", 0, errmes);
            if (failed(name, errmes)) return;
            if (!recovery) {
                return fault::fail(name, "E - Error in non-recovery mode", errmes, fault::plain);
            }
            write(" Do you want a list of the legal commands?   [Y/n]", "\\x", " ", " ", 0, errmes);
            FText<1> answer;
            // The blank is legal and anything but 'n' shows the help, which makes yes the default
            // as the prompt says.
            if (!errmes.failed()) ansck(answer, "yn ", errmes);
            if (!errmes.failed() && answer[0] != 'n') chhlp(" ", 1, c.eligibleKind, c.description, "asmwcfq?", errmes);
        }
        if (failed(name, errmes)) return;
    }
}
