// The answers of the component-choice menu that choose whole sets at once: nothing
// (zroptr), the macro variables (mcptr), all components of one or a few variables named in
// turn (chfew), all, some or none of each candidate variable in turn (chsome) with the
// which answer for one variable (avlc).
#include <algorithm>

#include "closure/choices.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/utilities.h"
#include "text/answers.h"

namespace {

// Does nothing once errmes has failed, so a group of writes can be issued in a row and checked
// once afterwards: the texts after a failure are skipped. In the formats, %t takes s1 then s2, and
// %i takes i1 then i2.
void write(TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1, int32_t i2, Status& errmes)
{
    if (!errmes.failed()) zktog("t", 0, t1, t2, "\\x", s1, s2, " ", i1, i2, 0.0f, 0.0f, errmes);
}

// A refused answer: the caller offers the menu again in recovery mode (ok false); otherwise
// the run ends.
void refusedAnswer(TextView routine, bool& ok, Status& errmes)
{
    // Set before the first call that can fail, so ok is false on each way out.
    ok = false;
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed(routine, errmes)) return;
    // In recovery mode errmes stays clear and only ok tells the caller of the refusal, so a caller
    // has to look at both.
    if (recovery) return;
    fault::fail(routine, "E - Error in non-recovery mode", errmes, fault::plain);
}

}  // namespace

void zroptr(int32_t nvar, VecView<int32_t> choice, int32_t& count)
{
    for (int32_t v = 1; v <= nvar; ++v) choice(v) = 0;
    count = 0;
}

// Chooses the variables that have exactly one component, that one being a candidate. With
// components 1, 3, 1 and candidates 1, 3, 0 the choice is 1, 0, 0 and count is 1. The value of
// second is 0 whatever the input.
void mcptr(int32_t nvar, VecView<int32_t> components, VecView<int32_t> candidates, VecView<int32_t> choice,
           int32_t& second, int32_t& count)
{
    count = 0;
    second = 0;
    for (int32_t v = 1; v <= nvar; ++v) {
        choice(v) = components(v) == 1 && candidates(v) == 1 ? 1 : 0;
        count += choice(v);
    }
}

// A preset of 0 asks the user how many variables to name, a positive one is taken as that number,
// and a negative one is an internal fault. Each name is then handed to chai1v with the answer 'a',
// and ok becomes true only after the last one is accepted.
void chfew(const ChoiceDialogue& d, int32_t preset, bool& ok, Status& errmes)
{
    constexpr TextView name("CHFEW");
    ok = false;
    // The limit of 80 matches the FText<80> that a typed name is read into below.
    tstlei(d.vars.names.len(), 80, "E 1 110", errmes);
    if (errmes.failed()) return peretm(name, errmes);
    // The pointer may be null, so it is tested before the value is reset.
    if (d.keepOrder && d.ordered) *d.ordered = 0;
    if (preset < 0) {
        return fault::fail(name, "E-Unexpected NUMCHO", errmes, fault::internal);
    }
    int32_t number = preset;
    if (number == 0) {
        int32_t vectors = 0;
        // Counts variables, not components: candidates 0, 3, 1 give 2, and the number read below
        // must then lie between 1 and 2.
        for (int32_t v = 1; v <= d.vars.nvar; ++v) vectors += d.candidates(v) > 0 ? 1 : 0;
        if (vectors == 0) {
            // No count between 1 and 0 can be read: the choice is refused as a whole.
            write("\\n There are no %t vector variables available for selection.", "\\x", d.candidateWord, " ", 0, 0,
                  errmes);
            if (failed(name, errmes)) return;
            return refusedAnswer(name, ok, errmes);
        }
        write("\\n  Type in the NUMBER of %t vector variables you", "\\n   wish to be %t.", d.candidateWord,
              d.choiceWord, 0, 0, errmes);
        if (!errmes.failed()) zkbet(1, vectors, number, errmes);
        if (failed(name, errmes)) return;
    }
    if (number > 1)
        write("\\n  Type in the %i NAMES of the vectors you want", "\\n   to be %t    (one per line).", d.choiceWord, " ",
              number, 0, errmes);
    if (failed(name, errmes)) return;
    if (number <= 0) {
        ok = true;
        return;
    }
    for (int32_t k = 1; k <= number; ++k) {
        const TextView which = number == 1 ? TextView(" ") : k == 1 ? TextView(" first ") : k == number ? TextView(" last ")
                                                                                                       : TextView(" next ");
        write(" Enter the NAME of the%svector to be %t.", "\\x", which, d.choiceWord, 0, 0, errmes);
        FText<80> typed;
        if (!errmes.failed()) zkincs(typed, errmes);
        if (failed(name, errmes)) return;
        // Cut to the length of the stored names, then trimmed, so that characters typed beyond
        // that length play no part in the lookup.
        const TextView variable = typed.view().sub(1, std::min(typed.len(), d.vars.names.len())).trimmed();
        int32_t v = 0;
        int32_t already = 0;
        bool done = false;
        chai1v(d, variable, 'a', 0, v, already, done, errmes);
        if (failed(name, errmes)) return;
        // A name chai1v accepts can still be turned down here, for having no candidates or for
        // being chosen before. Clearing done sends both cases to the refusal below.
        if (done && d.candidates(v) == 0) {
            write("\\n   No components of '%t' are %t.", "\\x", variable, d.choiceWord, 0, 0, errmes);
            done = false;
        } else if (done && already > 0) {
            write("\\n   This is a repetition since vector '%t' has\\n", "    already been chosen to be %t.", variable,
                  d.choiceWord, 0, 0, errmes);
            done = false;
        }
        if (failed(name, errmes)) return;
        // One refused name ends the whole choice. Names accepted earlier in the loop are not
        // undone here.
        if (!done) return refusedAnswer(name, ok, errmes);
    }
    ok = true;
}

// Needs 1 <= C <= N; chsome meets the lower bound by passing over variables without candidates.
// When all components are eligible a sentence is enough, otherwise their numbers are printed from
// candidateList.
void avlc(TextView candidateWord, int32_t v, const ChoiceDialogue& d, Status& errmes)
{
    constexpr TextView name("AVLC");
    const int32_t C = d.candidates(v);
    const int32_t N = d.vars.components(v);
    tstlei(1, C, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(C, N, "E 1 120", errmes);
    if (errmes.failed()) return peretm(name, errmes);
    write(" ", "\\x", " ", " ", 0, 0, errmes);
    if (C == N) {
        if (isBlank(candidateWord) || sameTextIgnoringCase(candidateWord.trimmed(), "original")) {
            write(" Variable '%t' has %i components.", "\\x", d.vars.names(v), " ", N, 0, errmes);
        } else {
            write(" All %i components of variable '%t' are ", "\\n     %t.", d.vars.names(v), candidateWord, N, 0, errmes);
        }
    } else {
        write(" Just %i of the %i components of variable '%t' are", "\\n   %t. These are components numbered:",
              d.vars.names(v), candidateWord, C, N, errmes);
        // The variable's numbers follow those of every earlier partly eligible variable.
        int32_t start = 0;
        // Fully eligible variables take no room in the list. With candidates 2 of 5, 3 of 3 and 4
        // of 6, the third variable has start 2, so its 4 numbers begin at position 3.
        for (int32_t u = 1; u < v; ++u) {
            if (d.candidates(u) < d.vars.components(u)) start += d.candidates(u);
        }
        if (!errmes.failed()) prcmp(0, d.candidateList, C, start + 1, std::min(d.width, 200), errmes);
    }
    write(" ", "\\x", " ", " ", 0, 0, errmes);
    if (errmes.failed()) peret(name);
}

// Puts the question for each variable that has candidates and stays on it until the answer is
// settled, so a refusal in recovery mode repeats one variable and not the whole menu.
void chsome(const ChoiceDialogue& d, bool& ok, Status& errmes)
{
    constexpr TextView name("CHSOME");
    ok = false;
    bool full = true;
    bool recovery = false;
    zkfprt(full, errmes);
    if (!errmes.failed()) zkrec(recovery, errmes);
    write("\\n What follows is a list of all the %t variables.", "\\x", d.candidateWord, " ", 0, 0, errmes);
    if (full) {
        write("\\n In each case type:     a, s or n     and RETURN\\n%s", "\\x",
              " depending on whether you wish  ALL, SOME or NONE  of the", " ", 0, 0, errmes);
        write(" %t components of this variable to", "\\n  be %t.", d.candidateWord, d.choiceWord, 0, 0, errmes);
        write(" (Alternatively, type:   w   and RETURN  to find out %s", "\\x", " which are the ", " ", 0, 0, errmes);
        write("  %t components of this variable.", "\\x", d.candidateWord, " ", 0, 0, errmes);
    } else {
        write("   In each case enter A(ll)/S(ome)/N(one)/W(hich) to ", "say which \\n     are to be %t.", d.choiceWord,
              " ", 0, 0, errmes);
    }
    write(" ", "\\x", " ", " ", 0, 0, errmes);
    if (failed(name, errmes)) return;
    for (int32_t v = 1; v <= d.vars.nvar; ++v) {
        // Set to 0 without a question, so no old choice survives for a variable that cannot be
        // chosen.
        if (d.candidates(v) == 0) {
            d.chosen(v) = 0;
            continue;
        }
        FText<1> answer;
        write("%t", "\\x", d.vars.names(v), " ", 0, 0, errmes);
        if (!errmes.failed()) ansck(answer, "asnw", errmes);
        // Left by 'n' or by an accepted choice. After 'w' or a refusal a new answer is read and
        // the loop goes round again; the check at its top covers the first read as well as these.
        for (bool done = false; !done;) {
            if (failed(name, errmes)) return;
            const char a = answer[0];
            if (a == 'w') {
                avlc(d.candidateWord, v, d, errmes);
                write(" Now enter a response  (a/s/n) ", " for variable '%t'.", d.vars.names(v), " ", 0, 0, errmes);
                if (!errmes.failed()) ansck(answer, "asnw", errmes);
                continue;
            }
            if (a == 'n') {
                d.chosen(v) = 0;
                break;
            }
            int32_t count = 0;
            // Stays true for 'a', which needs no list. For 's', chgcn reads the component numbers
            // into d.work and sets count; if it clears listed, chai1v is skipped, done stays false
            // and the variable is asked for again.
            bool listed = true;
            if (a == 's') {
                chgcn(d.vars.names(v), d.candidates(v), d.choiceWord,
                      {static_cast<int32_t>(d.work.size()), "MMCOMP", d.work, 0}, d.width, count, listed, errmes);
                if (failed(name, errmes)) return;
            }
            // Starts as v so that the test below also holds when chai1v was skipped. After a call
            // it checks that the name led back to this same variable.
            int32_t reported = v;
            int32_t already = 0;
            if (listed) chai1v(d, d.vars.names(v), a, count, reported, already, done, errmes);
            if (failed(name, errmes)) return;
            tsteqi(reported, v, "E 1 200", errmes);
            if (errmes.failed()) return peretm(name, errmes);
            if (done) break;
            if (!recovery) {
                return fault::fail(name, "E - Error in non-recovery mode", errmes, fault::plain);
            }
            write(" Please enter the information for ", "variable '%t' again.", d.vars.names(v), " ", 0, 0, errmes);
            write(" Begin by entering again the %s", "\\x", "response (a/s/n/w) for this variable.", " ", 0, 0, errmes);
            if (!errmes.failed()) ansck(answer, "asnw", errmes);
        }
    }
    ok = true;
}
