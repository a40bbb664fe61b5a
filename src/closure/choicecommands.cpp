// The line commands of the component-choice dialogue: a and s on a list of items (chasl),
// the variables of one argument form (chsvs), the listings w (whichc) and c (chwch), the
// help (chhlp), the questions for some components of one variable (chgcn) and one item
// applied through the component marker (chai1v). The dialogue loop itself belongs to the
// closure's interactive choice.
#include <algorithm>
#include <string>

#include "closure/choices.h"
#include "command/cmdreader.h"
#include "command/components.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/utilities.h"
#include "text/answers.h"

namespace {

// The argument-count limit handed to clas for both the (set,...) form and the v(args) form, so the
// two accept lists of the same length.
constexpr int32_t kMostArguments = 7;

// Outside recovery mode a refusal ends the run; true when the dialogue goes on.
bool goesOn(TextView routine, Status& errmes)
{
    // Starts as false, so recovery has to be reported by zkrec before a refusal is survivable. A
    // false result from goesOn leaves errmes failed, which is why callers simply return on it.
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed(routine, errmes)) return false;
    if (recovery) return true;
    return fault::refused(routine, "E-Unexpected input in non-recovery mode", errmes, fault::plain);
}

// Short form of zktog for two text pieces, two strings and two integers. The strings fill the %t
// places in order and the integers the %i places. Unused slots are passed as a blank or 0.
void write(TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1, int32_t i2, Status& errmes,
           int32_t unit = 0)
{
    // Nothing is written once errmes has failed. Callers can therefore chain several writes and
    // test the status once at the end, and the first failure is the one kept.
    if (!errmes.failed()) zktog("u", unit, t1, t2, "\\x", s1, s2, " ", i1, i2, 0.0f, 0.0f, errmes);
}

// The argument sets of all variables lie one after another in argSets, so the start of a
// variable's entries is 1 plus the argument counts before it. With counts 2, 0 and 1, variable 3
// starts at 1 + 2 + 0 = 3. For a variable without arguments the result is no entry of its own, so
// it must not be read.
int32_t firstArgument(const VariableTable& vars, int32_t v)
{
    int32_t first = 1;
    for (int32_t u = 1; u < v; ++u) first += vars.argCounts(u);
    return first;
}

// The order list gains `v` unless it holds it already.
bool ordered(const ChoiceDialogue& d, int32_t v, TextView routine, Status& errmes)
{
    // Without a list to keep there is nothing to do, and that counts as success. The length is
    // reached through a pointer, so the caller's count grows although the dialogue is passed as
    // const.
    if (!d.keepOrder || !d.ordered) return true;
    for (int32_t k = 1; k <= *d.ordered; ++k) {
        if (d.order(k) == v) return true;
    }
    // The room is tested before the count is raised, so a full list keeps its length and contents.
    // A variable already in the list has returned above and needs no room.
    if (*d.ordered >= d.order.size()) {
        return fault::refused(routine, "E-DVORD is too small", errmes, fault::internal);
    }
    d.order(++*d.ordered) = v;
    return true;
}

// After the parse of an argument list: true when the list is complete. A refused list
// ends the item (`done`, in recovery mode; with a syntax refusal the rest of the line is
// passed over) or the run.
bool listAccepted(const ArgumentList& args, TextView line, int32_t& position, bool& done, Status& errmes)
{
    constexpr TextView name("CHASL");
    done = false;
    if (failed(name, errmes)) return false;
    if (!args.syntaxOk || !args.namesOk) {
        if (!args.syntaxOk) write("\\n Ignoring the rest of this input line.", "\\x", " ", " ", 0, 0, errmes);
        if (failed(name, errmes)) return false;
        if (!goesOn(name, errmes)) return false;
        // One past the end of the line, so the word search in chasl finds no further item. When
        // only the names were refused, the position stays where chasl had put it, just after the
        // current word.
        if (!args.syntaxOk) position = line.len() + 1;
        done = true;
        return false;
    }
    if (args.closed) return true;
    return fault::refused(name, "E-FNDEND should be TRUE", errmes, fault::internal);
}

// The text of the rest of a line from `first`.
TextView restOf(TextView line, int32_t first) { return line.sub(first, std::max(first, line.len())); }

// "(set,...)": every variable ranging exactly over the sets; `position` moves past ")".
bool setForm(TextView line, int32_t first, int32_t& position, const ChoiceDialogue& d, Status& errmes)
{
    constexpr TextView name("CHASL");
    ArgumentList args;
    const TextView text = restOf(line, first);
    const Zvinc5Layout& sets = d.layout->zvinc5;
    // The parser gets the line from the opening bracket to its end, not just the current word, so
    // a list may contain blanks.
    clas("w", text, sets.NUMST, sets.NUMST, sets.stnm, false, kMostArguments, args, false, errmes);
    bool done = false;
    // False with done set means the item was refused but the dialogue goes on, so the caller is
    // told true and moves to its next item. False without done ends the command.
    if (!listAccepted(args, line, position, done, errmes)) return !errmes.failed() && done;
    // closePosition counts within the text that began at first. With first 3 and a bracket closing
    // at 5 of that text, the bracket stands at 7 of the line and the scan resumes at 8.
    position = first + args.closePosition;
    int32_t count = 0;
    chsvs(d, args.count, args.setCodes, count, errmes);
    if (failed(name, errmes)) return false;
    // With a count of zero chsvs has already told the user why, so only the recovery question is
    // left to settle here.
    return count > 0 || goesOn(name, errmes);
}

// "v(args)": the components the arguments select; `position` moves past ")".
bool argumentForm(TextView line, int32_t first, int32_t open, int32_t& position, const ChoiceDialogue& d,
                  Status& errmes)
{
    constexpr TextView name("CHASL");
    if (open - first > 80) {
        return fault::refused(name, "E-VNAME not long enough", errmes, fault::internal);
    }
    const TextView variable = line.sub(first, open - 1);
    ArgumentList args;
    const Zvinc5Layout& sets = d.layout->zvinc5;
    clas("w", restOf(line, open), sets.NUMST, sets.NUMST, sets.stnm, true, kMostArguments, args, false, errmes);
    bool done = false;
    if (!listAccepted(args, line, position, done, errmes)) return !errmes.failed() && done;
    position = open + args.closePosition;
    int32_t count = 0;
    bool success = false;
    bool increasing = false;
    // Turns the arguments into component numbers, written to d.work with their count. chai1v reads
    // the same array just below, so nothing may use d.work between the two calls.
    clcmpa(variable, args, d.vars, *d.layout, *d.subsetMaps, true, static_cast<int32_t>(d.work.size()), "MMCOMP", 0,
           d.work, count, success, increasing, errmes);
    if (failed(name, errmes)) return false;
    if (!success) return goesOn(name, errmes);
    int32_t v = 0;
    int32_t already = 0;
    bool ok = false;
    // The letter is s although the user typed a: the arguments have already been resolved to a
    // list of numbers, and only s makes cai1v2 read that list. With a it would take every
    // candidate of the variable.
    chai1v(d, variable, 's', count, v, already, ok, errmes);
    if (failed(name, errmes)) return false;
    if (!ok) return goesOn(name, errmes);
    // Overlap with an earlier choice is reported only after the marks and counts have been
    // updated. In recovery mode the new components therefore stay chosen; otherwise the run ends
    // here.
    if (already == 0) return true;
    write("\\n Some components of '%t' have been specified ", "more than once.", d.vars.names(v), " ", 0, 0, errmes);
    if (failed(name, errmes)) return false;
    return goesOn(name, errmes);
}

// The heading of one variable of a listing: all `c` of its `n` components, or just `c` of
// them (true: the numbers follow).
bool partlyListed(int32_t unit, TextView variable, int32_t c, int32_t n, TextView routine, Status& errmes)
{
    tstlei(c, n, "E 1 110", errmes);
    if (errmes.failed()) return peretm(routine, errmes), false;
    if (c == n) {
        write(" All %i components of '%t'", "\\x", variable, " ", n, 0, errmes, unit);
        return false;
    }
    if (!errmes.failed())
        zktog("u", unit, " Just %i of the %i components of '%t'", "\\x", "\\x", variable, " ", " ", c, n, 0.0f, 0.0f,
              errmes);
    write(" -- namely components:", "\\x", " ", " ", 0, 0, errmes, unit);
    if (errmes.failed()) peret(routine);
    return !errmes.failed();
}

}  // namespace

// Fills a ChoiceItem from the dialogue and lets cai1v2 check and mark it. cai1v2 works directly on
// the dialogue's marks and chosen counts, so these change here too. If ok is false while errmes is
// clear, the item was refused in recovery mode and the dialogue may go on.
void chai1v(const ChoiceDialogue& d, TextView name, char letter, int32_t count, int32_t& v, int32_t& already,
            bool& ok, Status& errmes)
{
    ChoiceItem item;
    item.vars = d.vars;
    // cai1v2 searches levelsNames over 1 to nvar, so that table may be used only when it has an
    // entry for every variable.
    item.levelsAccepted = d.vars.levelsNames.count() >= d.vars.nvar;
    item.blockOffsets = d.blockOffsets;
    item.name = name;
    item.mode = letter == 's' ? 's' : 'a';
    item.numbers = d.work;
    item.count = count;
    item.marks = d.marks;
    item.mark = d.mark;
    // Stands on the newly chosen components between the two passes of cai1v2, so it must differ
    // from the final mark and from anything else in the mark vector.
    item.tempMark = '?';
    item.description = d.choiceWord;
    item.restricted = true;
    item.restrictMarks = d.candidateMarks;
    item.restrictMark = 'y';
    item.restrictDescription = d.candidateWord;
    item.eligible = d.candidates;
    item.pointers = d.chosen;
    // cai1v2 rejects a width above 80, the size of its line buffer, so a wider terminal is cut
    // down here instead of failing.
    item.width = std::min(d.width, 80);
    item.namesAvailable = d.layout->zvinc5.NUMST > 0;
    item.model = d.model;
    item.layout = d.layout;
    ChoiceOutcome outcome;
    cai1v2(item, outcome, errmes);
    v = outcome.variable;
    already = outcome.already;
    ok = outcome.success;
    if (failed("CHAI1V", errmes)) return;
    // A variable enters the order list if the item touched at least one component, even one chosen
    // before; ordered keeps out the duplicate. An s item with a count of 0 touches none and leaves
    // the list alone.
    if (ok && outcome.chosen + outcome.already > 0 && !ordered(d, v, "CHAI1V", errmes)) ok = false;
}

// Takes the line word by word and sends each item to one of three routes: a bracket at the start,
// a bracket further on, or a plain name. All of them end in chai1v. Items take effect one at a
// time, so those before a refused item stay applied.
void chasl(TextView line, int32_t position, char letter, const ChoiceDialogue& d, Status& errmes)
{
    constexpr TextView name("CHASL");
    bool any = false;
    for (int32_t start = position;;) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnwl(line, start, found, first, last, errmes);
        if (failed(name, errmes)) return;
        if (!found) break;
        any = true;
        // Set before the item is handled, as the default place to resume. The two bracket forms
        // overwrite it, because their text may run on past the blank that ended this word.
        start = last + 1;
        const TextView word = line.sub(first, last);
        const std::size_t open = word.sv().find('(');
        if (letter == 'a' && open == 0) {
            if (!setForm(line, first, start, d, errmes)) return;
            continue;
        }
        if (letter == 'a' && open != std::string_view::npos) {
            if (!argumentForm(line, first, first + static_cast<int32_t>(open), start, d, errmes)) return;
            continue;
        }
        int32_t count = 0;
        if (letter == 's') {
            bool known = false;
            int32_t v = 0;
            // The name is looked up first so that the questions are asked only for a known
            // variable, whose component count they need. An unknown name goes on with count 0, and
            // cai1v2 does its own lookup and reporting.
            gicfd(word, d.vars.nvar, d.vars.names, 1, d.vars.nvar, known, v, errmes);
            if (failed(name, errmes)) return;
            if (known) {
                bool ok = false;
                // The typed numbers go into d.work from its first element, the place where chai1v
                // expects them.
                chgcn(word, d.vars.components(v), d.choiceWord,
                      {static_cast<int32_t>(d.work.size()), "MMCOMP", d.work, 0}, d.width, count, ok, errmes);
                if (failed(name, errmes)) return;
                if (!ok) {
                    write(" No change made to the variable '%t'.)", "\\x", word, " ", 0, 0, errmes);
                    if (failed(name, errmes)) return;
                    if (!goesOn(name, errmes)) return;
                    continue;
                }
            }
        }
        int32_t v = 0;
        int32_t already = 0;
        bool ok = false;
        chai1v(d, word, letter, count, v, already, ok, errmes);
        if (failed(name, errmes)) return;
    }
    if (any) return;
    write("\\n No variables specified. (No change made.)", "\\x", " ", " ", 0, 0, errmes);
    if (failed(name, errmes)) return;
    goesOn(name, errmes);
}

void chsvs(const ChoiceDialogue& d, int32_t nsets, VecView<int32_t> sets, int32_t& count, Status& errmes)
{
    constexpr TextView name("CHSVS");
    count = 0;
    for (int32_t v = 1; v <= d.vars.nvar; ++v) {
        if (d.candidates(v) == 0 || d.vars.argCounts(v) != nsets) continue;
        const int32_t first = firstArgument(d.vars, v);
        bool same = true;
        // The sets must agree in order as well as in number, so (A,B) does not match a variable
        // over (B,A). With nsets 0 the loop does not run, and each candidate variable without
        // arguments matches.
        for (int32_t k = 1; k <= nsets && same; ++k) same = d.vars.argSets(first + k - 1) == sets(k);
        if (!same) continue;
        int32_t reported = 0;
        int32_t already = 0;
        bool ok = false;
        chai1v(d, d.vars.names(v), 'a', 0, reported, already, ok, errmes);
        if (failed(name, errmes)) return;
        // The variable was picked by number but is applied by name, so the number found by that
        // name must be the same one. A difference would mean that another variable had been
        // marked.
        if (!ok || reported != v) {
            return fault::fail(name, "E-var by set arg choice not done correctly", errmes, fault::plain);
        }
        ++count;
    }
    if (count > 0) return;
    if (nsets == 0) {
        write("\\n There are no macro variables available for selection.", "\\x", " ", " ", 0, 0, errmes);
        if (errmes.failed()) peret(name);
        return;
    }
    std::string form = " '(";
    for (int32_t k = 1; k <= nsets; ++k) {
        if (k > 1) form += ",";
        const int32_t s = sets(k);
        const TextArray& names = d.layout->zvinc5.stnm;
        // A code outside the table of set names shows as ? so that the message can still be built.
        // Two sets A and B give '(A,B)'.
        form += s >= 1 && s <= names.count() ? names(s).trimmedStr() : std::string("?");
    }
    form += ")'";
    if (form.size() > 80) {
        return fault::fail(name, "E-LINE not long enough", errmes, fault::internal);
    }
    write("\\n There are no variables of the form", "\\x", " ", " ", 0, 0, errmes);
    write("%t", "\\x", TextView(form), " ", 0, 0, errmes);
    write("\\n available for selection.", "\\x", " ", " ", 0, 0, errmes);
    if (errmes.failed()) peret(name);
}

void whichc(int32_t unit, const ChoiceDialogue& d, Status& errmes)
{
    constexpr TextView name("WHICHC");
    tstlei(0, unit, "E 1 100", errmes);
    if (errmes.failed()) return peretm(name, errmes);
    int32_t total = 0;
    for (int32_t v = 1; v <= d.vars.nvar; ++v) total += d.candidates(v);
    write("\\n  TOTAL NUMBER OF %t VARIABLES IS %i.", "\\x", d.candidateWord, " ", total, 0, errmes, unit);
    write("\\n    THEY ARE AS FOLLOWS:\\n", "\\x", " ", " ", 0, 0, errmes, unit);
    int32_t start = 0;
    for (int32_t v = 1; v <= d.vars.nvar && !errmes.failed(); ++v) {
        const int32_t c = d.candidates(v);
        if (c == 0) continue;
        const bool partly = partlyListed(unit, d.vars.names(v), c, d.vars.components(v), name, errmes);
        if (errmes.failed()) return;
        if (!partly) continue;
        if (!errmes.failed()) prcmp(unit, d.candidateList, c, start + 1, std::min(d.width, 200), errmes);
        // candidateList holds numbers for the partly eligible variables only, so the offset moves
        // on just for these. With 3 of 3, 2 of 5 and 4 of 6 candidates, the second variable uses
        // entries 1 to 2 and the third 3 to 6. Advancing for the first one would shift all later
        // listings.
        start += c;
    }
    if (errmes.failed()) peret(name);
}

void chwch(int32_t unit, const ChoiceDialogue& d, Status& errmes)
{
    constexpr TextView name("CHWCH");
    int32_t total = 0;
    for (int32_t v = 1; v <= d.vars.nvar; ++v) total += d.chosen(v);
    write("\\n  TOTAL NUMBER OF %t VARIABLES (SO FAR) IS %i.", "\\x", d.choiceWord, " ", total, 0, errmes, unit);
    write("\\n    THEY ARE AS FOLLOWS:\\n", "\\x", " ", " ", 0, 0, errmes, unit);
    for (int32_t v = 1; v <= d.vars.nvar && !errmes.failed(); ++v) {
        const int32_t c = d.chosen(v);
        if (c == 0) continue;
        const bool partly = partlyListed(unit, d.vars.names(v), c, d.vars.components(v), name, errmes);
        if (errmes.failed()) return;
        if (!partly) continue;
        // Line and run carry the state of one listing from call to call, so each variable needs a
        // fresh pair. The width is capped at 200 to match this buffer.
        FText<200> line;
        StreamedRun run;
        for (int32_t k = 1; k <= d.vars.components(v) && !errmes.failed(); ++k) {
            // There is no list of chosen numbers as there is for candidates, so they are recovered
            // from the marks. k counts within the variable, and its block offset turns it into a
            // place in the shared mark vector.
            if ((*d.marks)(d.blockOffsets(v) + k)[0] == d.mark) zklstc(unit, std::min(d.width, 200), line, true, k, run, errmes);
        }
        // The closing call passes false and no component; it ends the listing that the calls above
        // built up in line and run.
        if (!errmes.failed()) zklstc(unit, std::min(d.width, 200), line, false, 0, run, errmes);
    }
    if (errmes.failed()) peret(name);
}

void chhlp(TextView line, int32_t position, TextView candidateWord, TextView choiceWord, TextView letters,
           Status& errmes)
{
    constexpr TextView name("CHHLP");
    const auto say = [&](TextView t1, TextView t2 = "\\x", TextView s1 = " ") { write(t1, t2, s1, " ", 0, 0, errmes); };
    bool found = false;
    int32_t first = 0;
    int32_t last = 0;
    // This first search only decides between the summary and the detailed help. The loop below
    // starts again from position, so the first word is read a second time and not lost.
    zkgnwl(line, position, found, first, last, errmes);
    if (failed(name, errmes)) return;
    if (!found) {
        say("\\nThe commands are:\\n%s", "\\x", "COMMAND          MEANING");
        say("a <list>         All  %t components of", "\\x", candidateWord);
        say("                 the variables in the list.");
        say("s <list>         Some %t components of", "\\x", candidateWord);
        say("                 the variables in the list.");
        say("m                Choose all %t MACRO variables.", "\\x", candidateWord);
        say("w                Which are the %t variables?", "\\x", candidateWord);
        say("c                Which are the %t variables (so far)?", "\\x", choiceWord);
        say("f                Finish.");
        say("q                Quit. (Give up this attempt\\n%s", "\\x", "                 to choose a set of variables.)");
        say("?                Help.\\n");
        say("? <list>         Detailed help for the %s", "\\x", "specified commands.");
        if (errmes.failed()) peret(name);
        return;
    }
    for (int32_t start = position; found && !errmes.failed();) {
        zkgnwl(line, start, found, first, last, errmes);
        if (errmes.failed() || !found) break;
        start = last + 1;
        const TextView word = line.sub(first, last);
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
        // A word must be a single letter, in either case, and belong to the letters the caller
        // allows. A bad word is reported and the rest are still answered. An allowed letter
        // without a case below prints nothing.
        if (word.len() != 1 || letters.sv().find(letter) == std::string_view::npos) {
            say("\\n There is no command called '%t'.", "\\x", word);
            continue;
        }
        switch (letter) {
        case 'a':
            say("\\n TO CHOOSE ALL %t COMPONENTS OF A VARIABLE", "\\x", candidateWord);
            say("\\n\\n Command:  a <list>     %s", "\\x", "(for 'choosing ALL components')");
            say("\\n  <list>  is the variables which %s", "\\x", "are to have all components selected.");
            break;
        case 's':
            say("\\n TO CHOOSE SOME %t COMPONENTS OF A VARIABLE", "\\x", candidateWord);
            say("\\n\\n Command:  s <list>     %s", "\\x", "(for 'choosing SOME components')");
            say("\\n  <list>  is the variables which %s", "\\x", "are to have some components selected.");
            break;
        case 'm':
            say("\\n TO CHOOSE ALL %t MACRO VARIABLES", "\\x", candidateWord);
            say("\\n\\n Command:  m   (for 'MACRO')");
            say("\\n [Here, MACRO just means %s", "\\x", "variables with exactly 1 component.]");
            break;
        case 'w':
            say("\\n TO BE REMINDED OF WHICH COMPONENTS OF");
            say(" THE VARIABLES ARE %t", "\\x", candidateWord);
            say(" ");
            say(" Command:  w     (for 'WHICH')");
            break;
        case 'c':
            say("\\n TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES");
            say(" HAVE ALREADY BEEN CHOSEN AS %t", "\\x", candidateWord);
            say(" ");
            say(" Command:  c     (for 'CHOSEN?')");
            break;
        case 'f':
            say("\\n TO FINISH SELECTING A SET OF VARIABLES\\n\\n%s", "\\x", " Command:  f     (for 'FINISH')");
            break;
        case 'q':
            say("\\n TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES\\n\\n%s", "\\x", " Command  q     (for 'QUIT')");
            say("\\n (Note that if you quit you will %s", "\\x", "lose any changes you have made,");
            say("\\n and will be able to start %s", "\\x", "choosing a set of variables again.)");
            break;
        default:
            break;
        }
    }
    if (errmes.failed()) peret(name);
}

void chgcn(TextView name, int32_t ncomp, TextView choiceWord, const NumberRoom& room, int32_t lineLength,
           int32_t& count, bool& ok, Status& errmes)
{
    const auto [capacity, capacityName, list, offset] = room;
    constexpr TextView routine("CHGCN");
    // Both results are cleared first, so an early return on a failure leaves a count of 0 and no
    // acceptance.
    ok = false;
    count = 0;
    write("\\n Type in the NUMBER of components of '%t' you", " wish to set %t.", name, choiceWord, 0, 0, errmes);
    if (!errmes.failed()) zkbet(1, ncomp, count, errmes);
    if (failed(routine, errmes)) return;
    if (!errmes.failed())
        zktog("t", 0, "\\n Type in the %i ACTUAL COMPONENT(S) of '%t' you", " wish to set %t.", "\\x", name, choiceWord,
              " ", count, 0, 0.0f, 0.0f, errmes);
    FText<2> answer;
    if (!errmes.failed()) rdcmp(capacity, capacityName, list, count, offset, lineLength, answer, errmes);
    if (failed(routine, errmes)) return;
    // Any answer but no accepts the numbers. After a no, count and the list may still hold what
    // was typed, so the caller must test ok before using them, as chasl does.
    ok = answer != "no";
}
