// How the simulation is solved (settleSolutionMethod, the first half of the run set-up
// `yqondf`, and the check `yqcaa`): scaling, automatic accuracy and its targets, range
// tests, method, step numbers, Newton settings and subintervals, each from a program
// option, a Command-file statement, the terminal or its default, confirmed on the
// terminal and log. Reads the Command-file and recovery run flags (7, 1) and the
// platform constant "machf"; writes the method records it is handed (`yqrcw1`, `yqrcw2`,
// `newtc`, `newti`) and, of the option records it is handed, `newtl` and the NMSTSL and
// NSUBIN words of `yqpf1`.
#include "command/method.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "command/cmdaccess.h"
#include "command/statementtable.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "text/answers.h"

namespace {

// Name under which a failure is recorded on its way out of each settlement step; `yqcaa` passes
// its own name instead.
constexpr TextView kTraceName = "YQONDF";
// Larger than `kMostSolutions` on purpose of the check in `stepsOption`: a list of four numbers is
// still read and counted, so it can be refused for its length.
constexpr int32_t kStepListLimit = 20;  // values read from the "-steps=" list

// What every step of the settlement works with.
struct Settlement {
    // The records are held by reference, so every step writes straight into what the caller handed
    // in, and a settlement that stops half way leaves the earlier writes in place.
    MethodSettings& s;
    MethodRecords& r;
    OptionRecords& options;
    const MethodOptions& o;
    ZkcmRecord& cm;
    bool commandFile = false;
    // Set by `readStepsStatement`. It stays 0 for the terminal, for the method "path" and for
    // default step numbers, and `showStepsStatement` then has nothing to point at.
    int32_t stepsStatement = 0;  // the "steps =" statement taken, 0 when none
    // Without automatic accuracy its settings are checked and said to be passed over.
    bool ignoring = false;
};

// One message of up to three pieces with two texts, two integers and a real.
bool say(TextView t1, Status& errmes, TextView s1 = " ", int32_t i1 = 0, int32_t i2 = 0, float r1 = 0.0f,
         TextView t2 = "\\x", TextView t3 = "\\x", TextView s2 = " ")
{
    // The pieces not given keep the filler "\\x", and the third text and second real of `zktog`
    // are fixed because no message here needs them. The result is false when the output itself
    // failed, which lets callers chain messages with && and stop at the first failure.
    zktog("t", 0, t1, t2, t3, s1, s2, " ", i1, i2, r1, 0.0f, errmes);
    return !failed(kTraceName, errmes);
}

// Points at `position` of the "steps =" statement, when there is one.
bool showStepsStatement(const Settlement& st, int32_t position, Status& errmes)
{
    // No statement counts as success, so a refusal that follows is still said, just without a
    // place shown.
    if (st.stepsStatement == 0) return true;
    // Position 0 asks for the beginning of the statement. The stored entry is used by its
    // magnitude, since its sign is not part of the position.
    if (position == 0) position = std::abs(st.cm.cmst(st.stepsStatement));
    cmsep("sm", st.cm, st.stepsStatement, position, errmes);
    return !failed(kTraceName, errmes);
}

// Word `wordNumber` of the one statement beginning `keyword`, lower-cased; false on failure.
bool statementWord(Settlement& st, TextView keyword, int32_t wordNumber, int32_t& found, FText<80>& word,
                   Status& errmes)
{
    int32_t ivalue = 0;
    float rvalue = 0.0f;
    cmpsc(keyword, 'c', wordNumber, found, word, ivalue, rvalue, st.cm, errmes);
    // Lower-casing waits for a word that was really found and read, and the test below then covers
    // a failure of either call.
    if (!errmes.failed() && found != 0) tbtrcs(word, "lower", errmes);
    return !failed(kTraceName, errmes);
}

// The letter of the choice `word` names, among `choices` (each a word and its letter); a
// blank when it names none.
char letterNamed(TextView word, std::initializer_list<std::pair<TextView, char>> choices)
{
    // The blank returned at the end can serve as "no match" because no pair handed in uses a blank
    // as its letter. A new choice must keep to that.
    for (const auto& [name, letter] : choices) {
        if (sameText(word, name)) return letter;
    }
    return ' ';
}

// Says a refusal of the statement table (its message, the texts for its %s, the number for
// its %i and a line that follows it), then `hint` when given, and stops with its status.
void refuseAs(const RefusalTexts& refusal, Status& errmes, int32_t number = 0, TextView hint = "")
{
    // A piece left empty in the table is replaced by a filler. The pieces are used by place: 0 the
    // message, 1 and 4 the texts put into it, 2 the line that follows, 3 the status.
    const auto textOr = [&refusal](std::size_t piece, TextView otherwise) {
        return refusal[piece].empty() ? otherwise : TextView(refusal[piece]);
    };
    if (!say(TextView(refusal[0]), errmes, textOr(1, " "), number, 0, 0.0f, textOr(2, "\\x"), "\\x", textOr(4, " ")))
        return;
    // The refusal's status is set last, after all its lines are out. If a line cannot be written,
    // that output failure is what `errmes` keeps. Nothing is returned, so each caller has to
    // return false itself.
    if (hint.len() == 0 || say(hint, errmes)) fault::fail(kTraceName, TextView(refusal[3]), errmes, fault::plain);
}

// The line for a setting of automatic accuracy given in a run without it (`what` the setting).
bool ignored(TextView what, Status& errmes)
{
    // True here means "carry on": callers return this result directly, and the run continues with
    // the setting left as it was.
    return say("\\n Ignoring request to set %t since not doing automatic accuracy.\\n", errmes, what);
}

// The refusal of step numbers wrong in the way `fault`.
const RefusalTexts& stepsFault(StepsFault fault) { return keywordNamed("steps").faults[fault]; }

// --- Automatic accuracy ------------------------------------------------------------------

bool accuracyFigures(Settlement& st, Status& errmes)
{
    // A non-zero option flag doubles as "found", so the command line wins and the statement is not
    // looked up at all.
    int32_t found = st.o.af;
    int32_t value = st.o.afValue;
    if (st.o.af != 0) {
        if (!st.ignoring && !say("[Automatic accuracy figures set to %i (command line).]", errmes, " ", value))
            return false;
    } else {
        FText<80> text;
        float rvalue = 0.0f;
        cmpsc(TextView(keywordNamed("accuracy figures").keyword), 'i', 4, found, text, value, rvalue, st.cm, errmes);
        if (failed(kTraceName, errmes)) return false;
    }
    // With neither source given the record keeps the value it came with, and that value is what
    // the message names as the default. A run without automatic accuracy says nothing.
    if (found == 0) {
        return st.ignoring || say("(Using default accuracy figures value of %i.)", errmes, " ", st.s.accuracyFigures);
    }
    // The upper limit depends on the platform, so it is asked for at run time. If it were 6, then
    // 1 to 6 would pass while 0 and 7 are refused with 6 shown in the message.
    int32_t machf = 0;
    zkbnf1("machf", machf, errmes);
    if (failed(kTraceName, errmes)) return false;
    if (value < 1 || value > machf) {
        refuseAs(keywordNamed("accuracy figures").refusal, errmes, machf);
        return false;
    }
    // This comes after the range test on purpose of order: a value out of range stops the run even
    // when automatic accuracy is off, while a good one is merely passed over.
    if (st.ignoring) return ignored("accuracy figures", errmes);
    st.s.accuracyFigures = value;
    return say("(Accuracy figures set at %i.)", errmes, " ", value);
}

// Same course as `accuracyFigures`, with a real value and fixed limits in place of the platform's.
bool accuracyPercent(Settlement& st, Status& errmes)
{
    int32_t found = st.o.ap;
    float value = st.o.apValue;
    if (st.o.ap != 0) {
        if (!st.ignoring && !say("[Automatic accuracy percent set to %r (command line).]", errmes, " ", 0, 0, value))
            return false;
    } else {
        FText<80> text;
        int32_t ivalue = 0;
        cmpsc(TextView(keywordNamed("accuracy percent").keyword), 'r', 4, found, text, ivalue, value, st.cm, errmes);
        if (failed(kTraceName, errmes)) return false;
    }
    if (found == 0) {
        return st.ignoring ||
               say("(Using default accuracy percent value of %r.)", errmes, " ", 0, 0, st.s.accuracyPercent);
    }
    // Written as a negated "in range" so that a value that is not a number, for which both
    // comparisons are false, is refused too. 0 is refused and 100 is accepted.
    if (!(value > 0.0f && value <= 100.0f)) {
        refuseAs(keywordNamed("accuracy percent").refusal, errmes);
        return false;
    }
    if (st.ignoring) return ignored("accuracy percent", errmes);
    st.s.accuracyPercent = value;
    return say("(Accuracy percent set at %r.)", errmes, " ", 0, 0, value);
}

// Turns a word into the letter the record holds. The option's word and the statement's word meet
// in `word`, both lower-cased, before they are matched.
bool accuracyCriterion(Settlement& st, Status& errmes)
{
    constexpr const KeywordRow& row = keywordNamed("accuracy criterion");
    int32_t found = st.o.ac;
    FText<80> word(st.o.acValue);
    if (st.o.ac != 0) {
        // The echo shows the option as it was typed, which is why the lower-casing is done on the
        // copy in `word`.
        if (!st.ignoring && !say("[Automatic accuracy criterion set to %t (command line).]", errmes, st.o.acValue))
            return false;
        tbtrcs(word, "lower", errmes);
        if (failed(kTraceName, errmes)) return false;
    } else if (!statementWord(st, TextView(row.keyword), 4, found, word, errmes)) {
        return false;
    }
    if (found == 0) return st.ignoring || say(TextView(row.echo), errmes);
    // For example "Both" becomes "both" and then 'b'; a word outside the three gives a blank and
    // is refused.
    const char letter = letterNamed(word, {{"data", 'd'}, {"solution", 's'}, {"both", 'b'}});
    if (letter == ' ') {
        refuseAs(row.refusal, errmes);
        return false;
    }
    if (st.ignoring) return ignored("accuracy criterion", errmes);
    st.s.accuracyCriterion = letter;
    return say(TextView(echoOfLetter(row, letter)), errmes);
}

// Settles two linked settings, the shortest subinterval length and what to do when it is reached.
// Both come from statements alone. The first must succeed before the second is read, so its
// branches return early only on failure.
bool minimumSubinterval(Settlement& st, Status& errmes)
{
    int32_t found = 0;
    FText<80> text;
    int32_t ivalue = 0;
    float length = 0.0f;
    constexpr const KeywordRow& lengthRow = keywordNamed("minimum subinterval length");
    cmpsc(TextView(lengthRow.keyword), 'r', 5, found, text, ivalue, length, st.cm, errmes);
    if (failed(kTraceName, errmes)) return false;
    if (found == 0) {
        if (!st.ignoring &&
            !say("(Using default minimum subinterval length of %r.)", errmes, " ", 0, 0, st.s.minSubintervalLength))
            return false;
    } else if (!(length > 0.0f)) {
        // The negated comparison refuses zero, negative lengths and a value that is not a number.
        refuseAs(lengthRow.refusal, errmes);
        return false;
    } else if (st.ignoring) {
        if (!ignored("minimum subinterval length", errmes)) return false;
    } else {
        st.s.minSubintervalLength = length;
        if (!say("(Minimum subinterval length set at %r.)", errmes, " ", 0, 0, length)) return false;
    }

    constexpr const KeywordRow& row = keywordNamed("minimum subinterval fails");
    FText<80> word;
    if (!statementWord(st, TextView(row.keyword), 5, found, word, errmes)) return false;
    if (found == 0) {
        if (st.ignoring) return true;
        // Unlike the length above, which keeps the value the record came with, this default is
        // written from the table so that the setting and the echo agree.
        st.s.minSubintervalFails = row.byDefault.front();
        return say(TextView(row.echo), errmes);
    }
    const char letter = letterNamed(word, {{"stop", 's'}, {"continue", 'c'}});
    if (letter == ' ') {
        refuseAs(row.refusal, errmes);
        return false;
    }
    if (st.ignoring) return ignored("minimum subinterval fails", errmes);
    st.s.minSubintervalFails = letter;
    return say(TextView(echoOfLetter(row, letter)), errmes);
}

bool automaticAccuracy(Settlement& st, Status& errmes)
{
    if (st.o.aa != 0) {
        // The option switches automatic accuracy on without reading the statement, so it overrides
        // one that says no.
        st.r.yqrcw1.automatic = 1;
        if (!say("[Doing automatic accuracy (command line)]", errmes)) return false;
    } else {
        cmpyn(statementNamed("automatic accuracy"), st.r.yqrcw1.automatic, st.cm, errmes);
        if (failed(kTraceName, errmes)) return false;
    }
    // Has to be settled before the four calls below, since each of them reads it to choose between
    // setting a value and merely checking it.
    st.ignoring = st.r.yqrcw1.automatic == 0;
    // The chain stops at the first setting that is refused, so one refusal is said per run.
    return accuracyFigures(st, errmes) && accuracyPercent(st, errmes) && accuracyCriterion(st, errmes) &&
           minimumSubinterval(st, errmes);
}

// --- Range tests ---------------------------------------------------------------------------

bool rangeTestUpdated(Settlement& st, Status& errmes)
{
    constexpr const KeywordRow& row = keywordNamed("range test updated values");
    // Without automatic accuracy the setting is put back to the table's starting choice, so what
    // an earlier use left in the record does not carry over.
    if (st.r.yqrcw1.automatic == 0) st.r.yqrcw2.updated = choiceStart("range");
    int32_t found = 0;
    FText<80> word;
    if (!statementWord(st, TextView(row.keyword), 6, found, word, errmes)) return false;
    // Without the statement the setting in force: warnings, or the records' start under
    // automatic accuracy.
    if (found == 0) return say(TextView(echoOfLetter(row, st.r.yqrcw2.updated)), errmes);
    // The letter found here is stored as it is and also picks the echo, so each letter in this
    // list needs an echo in the table row.
    const char letter = letterNamed(word, {{"updated", 'u'}, {"extrapolated", 'e'}, {"both", 'b'}, {"no", 'n'},
                                           {"warn", 'w'}});
    if (letter == ' ') {
        // The statement shares its template with "range test initial values =", whose words
        // it shows, and the message's 'none' is the word no.
        refuseAs(row.refusal, errmes, 0,
                 "   (For 'none' write 'no'. 'yes' is a word of \"range test initial values =\" only.)");
        return false;
    }
    st.r.yqrcw2.updated = letter;
    return say(TextView(echoOfLetter(row, letter)), errmes);
}

// Called last by `settleSolutionMethod`, and also when there is no simulation. In that case
// `automaticAccuracy` has not run, and the flag tested below is the one the caller's record came
// with.
bool rangeTestInitial(Settlement& st, Status& errmes)
{
    constexpr const KeywordRow& row = keywordNamed("range test initial values");
    if (st.r.yqrcw1.automatic == 0) st.r.yqrcw2.initial = choiceStart("range");
    int32_t found = 0;
    FText<80> word;
    if (!statementWord(st, TextView(row.keyword), 6, found, word, errmes)) return false;
    if (found == 0) return say(TextView(echoOfLetter(row, st.r.yqrcw2.initial)), errmes);
    const char letter = letterNamed(word, {{"yes", 'y'}, {"no", 'n'}, {"warn", 'w'}});
    if (letter == ' ') {
        refuseAs(row.refusal, errmes);
        return false;
    }
    st.r.yqrcw2.initial = letter;
    return say(TextView(echoOfLetter(row, letter)), errmes);
}

// --- Method ----------------------------------------------------------------------------------

// The letters of the methods: those the "method" statement offers, and 'p' of the method
// "path", which the statement offers only under debug switch 130 and "meth=" on the
// command line always.
constexpr ChoiceLetters methodLetters()
{
    ChoiceLetters letters = choiceLetters(statementNamed("method"));
    // Evaluated at compile time for `kMethodLetters`, so a letter list with no room left for the
    // extra entry would stop the build instead of overrunning.
    letters.letters[letters.count++] = 'p';
    return letters;
}
constexpr ChoiceLetters kMethodLetters = methodLetters();

// Divides the methods for `settleSimulation`: a name outside these four goes to `johansen`.
// Newton's method needs no entry because `chooseMethod` stores it as "euler" with a separate flag.
bool isMultiStep(TextView method)
{
    return sameText(method, "gragg") || sameText(method, "euler") || sameText(method, "midpt") ||
           sameText(method, "path");
}

// Takes the method from the first source that applies: the option, then the Command file, then the
// terminal. All three are reduced to one letter, and the switch turns that letter into the name
// the later steps compare with.
bool chooseMethod(Settlement& st, Status& errmes)
{
    // The default letter goes in first, so a source that gives no choice leaves it standing.
    char letter = choiceStart("method");
    if (st.o.meth != 0) {
        // The value named a method when it was read (methodOptionNamesAMethod).
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(st.o.methValue[0])));
        if (!say("[Method is \"%t\" (command line)]", errmes, st.o.methValue)) return false;
    } else if (st.commandFile) {
        int32_t found = 0;
        // The letters passed here are the statement's own plus 'p'. `letter` goes in holding the
        // default.
        cmpsoc(statementNamed("method"), TextView(kMethodLetters.view()), found, letter, st.cm, errmes);
        if (failed(kTraceName, errmes)) return false;
    } else {
        if (!say("\\n Which method?  Johansen [j], Euler [e], midpoint [m],\\n%s", errmes,
                 "   or (the default) Gragg [G]"))
            return false;
        FText<1> answer;
        // The blank in the accepted list is the plain return key, meaning the default. Newton's
        // method and "path" are not among the terminal's answers.
        ansck(answer, " jemg", errmes);
        if (failed(kTraceName, errmes)) return false;
        if (answer[0] != ' ') letter = answer[0];
    }
    MethodSettings& s = st.s;
    // Cleared first so that a letter with no case below leaves a blank name, which `isMultiStep`
    // rejects and `settleSimulation` hands to `johansen`.
    s.method.blank();
    switch (letter) {
        case 'g': s.method = "gragg"; break;
        case 'e': s.method = "euler"; break;
        case 'm': s.method = "midpt"; break;
        case 'j': s.method = "j"; break;
        case 'p': s.method = "path"; break;
        // Newton's method runs as Euler steps with corrections. The name "euler" makes it pass as
        // multi-step, and `newtonMethod` is what `newtonStatements`, `checkSteps` and the
        // confirmations look at to tell the two apart.
        case 'n':
            s.method = "euler";
            st.options.newtl(4) = 1;
            s.newtonMethod = 1;
            st.options.newtl(1) = 0;
            break;
        default: break;  // any other method is Johansen's
    }
    return true;
}

// Declared ahead because `johansen` calls them, while their definitions sit with the step and
// subinterval code they share.
bool johansenSubintervals(Settlement& st, Status& errmes);
bool johansenSteps(Settlement& st, Status& errmes);
bool readStepsStatement(Settlement& st, Status& errmes);

// One solution of one step, computed as Euler's.
bool johansen(Settlement& st, Status& errmes)
{
    // One solution, one step and the name "euler" are set before anything can be refused;
    // `johansenSteps` relies on them and puts them back after reading a statement.
    st.options.yqpf1.NMSTSL = 1;
    st.s.steps[0] = 1;
    st.s.method = "euler";
    constexpr const KeywordRow& row = keywordNamed("method");
    if (st.commandFile && !say(TextView(row.echo), errmes)) return false;
    // Automatic accuracy compares several solutions and this method gives one, so the two together
    // are refused rather than one being dropped.
    if (st.r.yqrcw1.automatic != 0) {
        refuseAs(row.conflict, errmes);
        return false;
    }
    // With no Command file there are no statements to pass over, and the work is done.
    return !st.commandFile || (johansenSubintervals(st, errmes) && johansenSteps(st, errmes));
}

// --- Steps -----------------------------------------------------------------------------------

bool stepsIncrease(const MethodSettings& s, int32_t count)
{
    // Strict, so a repeated number fails: 2, 4, 4 stops at the third. A single number has no pair
    // to compare and passes.
    for (int32_t i = 1; i < count; ++i) {
        if (s.steps[i] <= s.steps[i - 1]) return false;
    }
    return true;
}

// Compares each remainder with that of the first number: 2, 4, 6 passes and 2, 4, 7 fails. The
// remainder of a negative odd number is -1 in C++, not 1, so callers refuse numbers below one
// before they ask this.
bool stepsShareParity(const MethodSettings& s, int32_t count)
{
    for (int32_t i = 1; i < count; ++i) {
        if (s.steps[i] % 2 != s.steps[0] % 2) return false;
    }
    return true;
}

// The methods whose step numbers must be all even or all odd. "euler" and "path" may mix them.
bool evenOrOddMethod(TextView method) { return sameText(method, "gragg") || sameText(method, "midpt"); }

// Without a Command file: one solution, or two or three for an extrapolation, asked for
// until the answers pass the checks (or refused outside recovery mode).
bool askSteps(Settlement& st, Status& errmes)
{
    MethodSettings& s = st.s;
    for (;;) {
        if (!say("\\n Do you want to do\\n%s", errmes, "    a single multi-step solution [s], or") ||
            !say("    two or more followed by an extrapolation [E] ?\\n%s", errmes, "  (Extrapolation [E] is the default.)"))
            return false;
        FText<1> answer;
        ansck(answer, " se", errmes);
        if (failed(kTraceName, errmes)) return false;
        // A blank answer falls through to extrapolation, the default. A single solution returns at
        // once, as the checks on order and parity concern two or more numbers.
        if (answer[0] == 's') {
            if (!say("\\n How many steps ?", errmes)) return false;
            zkinim(s.steps[0], 1, errmes);
            if (failed(kTraceName, errmes)) return false;
            st.options.yqpf1.NMSTSL = 1;
            s.extrapolate = 0;
            return true;
        }
        s.extrapolate = 1;
        int32_t count = 0;
        if (!say("\\n  How many multi-step solutions (max is %i).", errmes, " ", kMostSolutions)) return false;
        zkbet(2, kMostSolutions, count, errmes);
        // Each call is made only if the one before it succeeded, so a failure passes through to
        // the one test below without another question being asked.
        if (!errmes.failed()) zkto("\\n Numbers of steps in EACH one? ", errmes);
        if (!errmes.failed()) zkinia(kMostSolutions, vecView(s.steps.data(), kMostSolutions), 1, count, 1, errmes);
        if (failed(kTraceName, errmes)) return false;
        TextView fault;
        // The below-one test comes first because the parity test expects positive numbers. One
        // fault is reported per try, even if the answers have several.
        if (std::any_of(s.steps.begin(), s.steps.begin() + count, [](int32_t n) { return n < 1; })) {
            fault = " Each answer must be at least one.";
        } else if (evenOrOddMethod(s.method) && !stepsShareParity(s, count)) {
            fault = " For this method, all must be even or all must be odd.";
        } else if (!stepsIncrease(s, count)) {
            fault = "\\n Numbers of steps must be in increasing order.";
        }
        if (fault.len() == 0) {
            // The count is recorded only for answers that passed. After a refused try the numbers
            // remain in `s.steps` until the next answers replace them.
            st.options.yqpf1.NMSTSL = count;
            return true;
        }
        if (!say(fault, errmes)) return false;
        bool recovery = false;
        zkrec(recovery, errmes);
        if (failed(kTraceName, errmes)) return false;
        // Asking again makes sense only where someone can correct the answer. In a run without
        // recovery the first bad set of numbers ends the settlement.
        if (!recovery) {
            return fault::refused(kTraceName, "E-Unexpected input in non-recovery mode", errmes, fault::plain);
        }
        if (!say("  Please enter the information again.", errmes)) return false;
    }
}

// The Newton statements: allowed only with Newton's method.
bool newtonStatements(Settlement& st, Status& errmes)
{
    const bool newton = st.s.newtonMethod != 0;
    // Returns false so that a caller can say the conflict and leave in a single return.
    const auto wrongMethod = [&errmes](const KeywordRow& row) {
        refuseAs(row.conflict, errmes);
        return false;
    };
    constexpr const KeywordRow& shock = keywordNamed("Newton shock");
    int32_t found = 0;
    FText<80> word;
    int32_t count = 0;
    float rvalue = 0.0f;
    cmpsc(TextView(shock.keyword), 'c', 4, found, word, count, rvalue, st.cm, errmes);
    if (failed(kTraceName, errmes)) return false;
    if (found != 0) {
        // The method is judged before the word: in a run without Newton's method the mere presence
        // of the statement is refused, whatever it says.
        if (!newton) return wrongMethod(shock);
        // The first letter decides, in either case, so "yes" and "Y" both store 'c' and "no"
        // stores 'u'. Without the statement the form is left as the record had it.
        if (word[0] == 'y' || word[0] == 'Y') {
            st.r.newtc.form = 'c';
        } else if (word[0] == 'n' || word[0] == 'N') {
            st.r.newtc.form = 'u';
        } else {
            refuseAs(shock.refusal, errmes);
            return false;
        }
        if (!say(TextView(st.r.newtc.form == 'c' ? shock.echo : shock.noEcho), errmes)) return false;
    }

    // The counts are unsigned integers: the statement reader refuses anything else.
    constexpr const KeywordRow& perEuler = keywordNamed("Newton steps-per-euler");
    cmpsc(TextView(perEuler.keyword), 'i', 4, found, word, count, rvalue, st.cm, errmes);
    if (failed(kTraceName, errmes)) return false;
    // Three outcomes: a statement under Newton's method sets the count, a statement under another
    // method is refused, and no statement leaves the record's own count, which is announced only
    // when Newton's method is in use.
    if (found != 0) {
        if (!newton) return wrongMethod(perEuler);
        st.r.newti.perEuler = count;
        if (!say("   (Newton steps-per-euler set at %i.)", errmes, " ", count)) return false;
    } else if (newton && !say("   (Using default Newton steps-per-euler of %i.)", errmes, " ", st.r.newti.perEuler)) {
        return false;
    }

    constexpr const KeywordRow& extraAtEnd = keywordNamed("Newton extra-steps-at-end");
    cmpsc(TextView(extraAtEnd.keyword), 'i', 4, found, word, count, rvalue, st.cm, errmes);
    if (failed(kTraceName, errmes)) return false;
    if (found != 0) {
        if (!newton) return wrongMethod(extraAtEnd);
        st.r.newti.extraAtEnd = count;
        if (!say("   (Newton extra-steps-at-end set at %i.)", errmes, " ", count)) return false;
    } else if (newton && !say("   (Using default Newton extra-steps-at-end of %i.)", errmes, " ", st.r.newti.extraAtEnd)) {
        return false;
    }

    // Entries 2 and 3 of `newtl` may not be set together with Newton's method. Entries 4 and 1
    // were written by `chooseMethod` and are not part of this test.
    if (newton && (st.options.newtl(2) != 0 || st.options.newtl(3) != 0)) return wrongMethod(keywordNamed("NWT"));
    return true;
}

// The first "steps =" statement: one to three unsigned integers.
bool readStepsStatement(Settlement& st, Status& errmes)
{
    // Takes the statement, and `checkSteps` later repeats the same call to find out whether there
    // is another one.
    cmgnck(statementNamed("steps"), st.stepsStatement, st.cm, errmes);
    if (failed(kTraceName, errmes)) return false;
    if (st.stepsStatement == 0) {
        // Automatic accuracy needs three solutions and can supply them itself: 2, 4 and 6 are
        // increasing and all even, so they pass the checks for each multi-step method.
        if (st.r.yqrcw1.automatic != 0) {
            st.options.yqpf1.NMSTSL = kMostSolutions;
            st.s.steps = {2, 4, 6};
            return true;
        }
        if (say("\\n \\%\\% Number of steps has not been specified.", errmes, " in your Command file.)", 0, 0, 0.0f,
                "\\n (Put a statement of the form", "\\n  \"steps = ... ;\"\\n%s"))
            return fault::refused(kTraceName, "E-Number of steps not specified", errmes, fault::plain);
    }
    const int32_t start = std::abs(st.cm.cmst(st.stepsStatement));
    int32_t count = 0;
    int32_t next = 1;
    // The first fetch skips two words, the keyword and its equals sign; later fetches skip none
    // and continue from `next`.
    for (int32_t skip = 2;; skip = 0) {
        FText<80> word;
        cmgnwc(word, st.stepsStatement, next, next, skip, st.cm, errmes);
        if (failed(kTraceName, errmes)) return false;
        if (sameText(word, ";")) break;
        // Steps back by the word's length from where the reader stopped, so that a refusal marks
        // the word's first character. With `start` 100, `next` 11 and a two-letter word this gives
        // 108.
        const int32_t position = start + next - 1 - trimmedLength(word);
        bool isInteger = false;
        int32_t value = 0;
        zkctip(word, isInteger, value, errmes);
        if (failed(kTraceName, errmes)) return false;
        // The count is tested before storing, which keeps the write below inside the array. For "2
        // 4 6 8" the 8 arrives with three numbers stored and is refused as too many; a fourth word
        // that is not an integer is refused for that instead.
        if (!isInteger || count == kMostSolutions) {
            if (showStepsStatement(st, position, errmes))
                refuseAs(stepsFault(isInteger ? stepsTooMany : stepsNotInteger), errmes, kMostSolutions);
            return false;
        }
        // The number is stored unchecked for size and order. `checkSteps` judges those once the
        // command line has had its say.
        st.s.steps[static_cast<std::size_t>(count++)] = value;
    }
    // Reached by a statement with nothing between its equals sign and the semicolon.
    if (count == 0) {
        if (showStepsStatement(st, 0, errmes)) refuseAs(stepsFault(stepsNone), errmes);
        return false;
    }
    st.options.yqpf1.NMSTSL = count;
    return true;
}

// "-steps=": up to three step numbers replace those of the statement.
bool stepsOption(Settlement& st, Status& errmes)
{
    std::array<int32_t, kStepListLimit> values{};
    int32_t count = 0;
    bool good = false;
    zkpli(st.o.stepsValue, kStepListLimit, count, vecView(values.data(), kStepListLimit), good, errmes);
    if (failed(kTraceName, errmes)) return false;
    // Covers a list that could not be read, an empty one and one that is too long, all before
    // anything is copied.
    if (!good || count < 1 || count > kMostSolutions) {
        if (!say("\\n \\%\\% \"-steps=%t\" is refused:", errmes, st.o.stepsValue.trimmed(), 0, 0, 0.0f,
                 "\\n the numbers of steps are one to three whole numbers separated by commas,"
                 "\\n as -steps=2,4,6."))
            return false;
        return fault::refused(kTraceName, "E-Expect up to 3 integers after \"-steps=\" on command line", errmes, fault::plain);
    }
    // Only the entries given are overwritten: "3,5" over 2, 4, 6 leaves 3, 5, 6 with a count of 2.
    // Readers must go by NMSTSL, not by the size of the array.
    std::copy(values.begin(), values.begin() + count, st.s.steps.begin());
    st.options.yqpf1.NMSTSL = count;
    return say(" [Steps set as %t (from command line).]", errmes, st.o.stepsValue);
}

// "-msc=": keeps one or two of the solutions already set. A solution that no statement
// set cannot be chosen.
bool selectSolutions(Settlement& st, Status& errmes)
{
    const TextView value = st.o.mscValue;
    if (isBlank(value)) {
        return fault::refused(kTraceName, "E-No values after -msc= on command line", errmes, fault::plain);
    }
    const std::string chosen = value.trimmedStr();
    // The pairs are listed in rising order without repeats, so "21" and "11" are refused and the
    // kept solutions stay in their original order.
    const bool known = chosen == "1" || chosen == "2" || chosen == "3" || chosen == "12" || chosen == "13" ||
                       chosen == "23";
    const int32_t solutions = st.options.yqpf1.NMSTSL;
    // Every digit must name a solution that exists: with two solutions "12" passes and "13" does
    // not, as 3 exceeds 2. Testing `known` first ensures that only digits reach the subtraction.
    const bool set = known && std::all_of(chosen.begin(), chosen.end(), [solutions](char c) { return c - '0' <= solutions; });
    if (!set) {
        if (known && !say("\\n \\%\\% \"-msc=%t\" names a solution that was not set: there are only %i.", errmes,
                          value, st.options.yqpf1.NMSTSL))
            return false;
        if (!known && !say("\\n \\%\\% \"-msc=%t\" is refused:", errmes, value.trimmed(), 0, 0, 0.0f,
                           "\\n the solutions kept are 1, 2 or 3 (one of them) or 12, 13 or 23 (two of them),"
                           "\\n numbered in the order of the steps."))
            return false;
        return fault::refused(kTraceName, "E-Unexpected value after \"msc=\" on command line:" + value.trimmedStr(), errmes, fault::plain);
    }
    // The choice is read from a copy, so an entry already rewritten cannot be picked up again. For
    // "23" out of 2, 4, 6 the first two entries become 4 and 6.
    const std::array<int32_t, kMostSolutions> steps = st.s.steps;
    for (std::size_t i = 0; i < chosen.size(); ++i) st.s.steps[i] = steps[static_cast<std::size_t>(chosen[i] - '1')];
    // Lowered only now, because the test above needs the number of solutions before the choice.
    // Under automatic accuracy `checkSteps` then refuses the reduced count.
    st.options.yqpf1.NMSTSL = static_cast<int32_t>(chosen.size());
    return st.options.yqpf1.NMSTSL == 2
               ? say(" [Doing %i and %i-step solutions (from command line).]", errmes, " ", st.s.steps[0], st.s.steps[1])
               : say(" [Doing a single %i-step solution (from command line).]", errmes, " ", st.s.steps[0]);
}

// A refusal of the step numbers: where they came from (the "steps =" statement, or
// "-steps=" on the command line, which replaces it), the message and the status.
bool refuseSteps(const Settlement& st, StepsFault fault, Status& errmes)
{
    const RefusalTexts& refusal = stepsFault(fault);
    const bool fromCommandLine = st.o.steps != 0;
    // The statement is shown only if the numbers came from it; pointing there after "-steps="
    // replaced them would mislead the user.
    if (!fromCommandLine && !showStepsStatement(st, 0, errmes)) return false;
    const TextView filler = refusal[1].empty() ? TextView(" ") : TextView(refusal[1]);
    if (!say(TextView(refusal[0]), errmes, filler)) return false;
    if (fromCommandLine && !say(" (The numbers of steps are from \"-steps=%t\" on the command line.)", errmes,
                                st.o.stepsValue))
        return false;
    return fault::refused(kTraceName, TextView(refusal[3]), errmes, fault::plain);
}

// Judges the final step numbers, whichever source they came from, so it must run after
// `stepsOption` and `selectSolutions`. It also sets the extrapolation flag from the count.
bool checkSteps(Settlement& st, Status& errmes)
{
    MethodSettings& s = st.s;
    const bool path = sameText(s.method, "path");
    const int32_t count = st.options.yqpf1.NMSTSL;
    if (!path && st.r.yqrcw1.automatic != 0 && count != kMostSolutions) {
        return refuseSteps(st, stepsNotThree, errmes);
    }
    if (!path) {
        int32_t second = 0;
        // The first statement was already taken by `readStepsStatement`, so a further find here
        // means it was given twice. The method "path" skips this because it did not read one.
        cmgnck(statementNamed("steps"), second, st.cm, errmes);
        if (failed(kTraceName, errmes)) return false;
        if (second != 0) {
            refuseAs(stepsFault(stepsTwice), errmes);
            return false;
        }
    }
    // Two or three solutions are there to be extrapolated from, and a single one is the answer
    // itself.
    s.extrapolate = count > 1 ? 1 : 0;
    // Newton's method is stored as "euler", so its own name has to be put in for the message.
    if (!say("\\n (Method is %t.)", errmes, s.newtonMethod != 0 ? TextView("newton") : TextView(s.method))) return false;
    // This refusal names the count alone; it does not point at the "steps" statement.
    if (s.newtonMethod != 0 && count > 1) {
        refuseAs(stepsFault(stepsNewtonMany), errmes, count);
        return false;
    }
    // A solution of no steps has no pass to compute.
    if (std::any_of(s.steps.begin(), s.steps.begin() + count, [](int32_t n) { return n < 1; })) {
        return refuseSteps(st, stepsBelowOne, errmes);
    }
    if (!stepsIncrease(s, count)) {
        return refuseSteps(st, stepsNotIncreasing, errmes);
    }
    if (evenOrOddMethod(s.method) && !stepsShareParity(s, count)) {
        return refuseSteps(st, stepsParity, errmes);
    }
    return true;
}

// Tells the user what will be computed. It runs after `checkSteps`, so the counts and numbers it
// prints are the accepted ones.
bool confirmSolutions(const Settlement& st, Status& errmes)
{
    const MethodSettings& s = st.s;
    switch (st.options.yqpf1.NMSTSL) {
        case 1:
            if (!say(" (Doing a single %i-step %t solution.)", errmes, s.method, s.steps[0])) return false;
            // The correction counts belong to a single solution only, since `checkSteps` refuses
            // Newton's method with more than one.
            if (s.newtonMethod == 0) return true;
            return say(" (Each euler step followed by %i newton corrections,", errmes, " ", st.r.newti.perEuler) &&
                   say("  with %i extra newton corrections after the last step.)", errmes, " ", st.r.newti.extraAtEnd);
        case 2:
            return say(" (Extrapolating from %i and %i-step solutions.)", errmes, " ", s.steps[0], s.steps[1]);
        default: {
            // Three numbers are to be shown but `say` carries two integers, so the first is turned
            // into text and passed as such.
            FText<12> first;
            int32_t length = 0;
            zkpitc(s.steps[0], first, length, errmes);
            if (failed(kTraceName, errmes)) return false;
            return say(" (Extrapolating from %s, %i and %i-step solutions.)", errmes, first.sub(1, length), s.steps[1],
                       s.steps[2]);
        }
    }
}

// The subintervals asked for by "-si=" or the statement (found 0 when neither), their number
// checked; false on failure.
bool subintervalsAsked(Settlement& st, int32_t& found, int32_t& count, Status& errmes)
{
    // Shared by the multi-step and Johansen paths so that both refuse a number below one; they
    // differ in what they do with a good one.
    constexpr const KeywordRow& row = keywordNamed("subintervals");
    found = st.o.si;
    count = st.o.siValue;
    if (st.o.si == 0) {
        FText<80> text;
        float rvalue = 0.0f;
        cmpsc(TextView(row.keyword), 'i', 3, found, text, count, rvalue, st.cm, errmes);
        if (failed(kTraceName, errmes)) return false;
    }
    if (found == 0 || count >= 1) return true;
    refuseAs(row.refusal, errmes);
    return false;
}

// Stores the number of subintervals. It needs NMSTSL and the method in their final form, as both
// decide whether more than one subinterval is allowed.
bool subintervals(Settlement& st, Status& errmes)
{
    int32_t found = 0;
    int32_t count = 0;
    if (st.o.si != 0 && !say("[Using %i subintervals (command line)]", errmes, " ", st.o.siValue)) return false;
    if (!subintervalsAsked(st, found, count, errmes)) return false;
    if (found == 0) {
        // Without a request, NSUBIN is left as the record had it, except that automatic accuracy
        // begins with 2.
        if (st.r.yqrcw1.automatic == 0) return true;
        st.options.yqpf1.NSUBIN = 2;
        return say("(Setting 2 subintervals initially, by default.)", errmes);
    }
    // One solution by a method other than "path" takes just one subinterval: a request for 3 is
    // refused, while a request for 1 is stored without a message.
    const bool single = st.options.yqpf1.NMSTSL == 1 && !sameText(st.s.method, "path");
    if (single && count > 1) {
        refuseAs(keywordNamed("subintervals").conflict, errmes, count);
        return false;
    }
    st.options.yqpf1.NSUBIN = count;
    if (single) return true;
    return say("\\n (Number of subintervals is %i.)", errmes, " ", count);
}

// A Johansen solution is one pass over the whole shock: subintervals asked for are said
// and passed over.
bool johansenSubintervals(Settlement& st, Status& errmes)
{
    int32_t found = 0;
    int32_t count = 0;
    if (!subintervalsAsked(st, found, count, errmes)) return false;
    // A request for one subinterval agrees with what is done, so nothing needs saying. A number
    // below one has already been refused above.
    if (found == 0 || count == 1) return true;
    return say("\\n Ignoring request for %i subintervals since doing a Johansen solution.\\n", errmes, " ", count);
}

// The steps asked for are said and passed over as well: a Johansen solution has one step.
// Their statement is checked all the same.
bool johansenSteps(Settlement& st, Status& errmes)
{
    // Looked for first because `readStepsStatement` refuses a run that has no such statement,
    // while here its absence is normal.
    const int32_t statement = firstStatement(TextView(statementLead(statementNamed("steps"))), st.cm, errmes);
    if (failed(kTraceName, errmes)) return false;
    if (statement == 0) return true;
    // Reading the statement overwrites both the step numbers and NMSTSL, so the single step set by
    // `johansen` is kept aside and restored. After "steps = 2 4" the count would otherwise stay at
    // 2.
    const std::array<int32_t, kMostSolutions> one = st.s.steps;
    if (!readStepsStatement(st, errmes)) return false;
    st.s.steps = one;
    st.options.yqpf1.NMSTSL = 1;
    return say("\\n Ignoring request for steps since doing a Johansen solution.\\n", errmes);
}

// Steps 7 to 9 for a multi-step method read from the Command file.
bool stepsFromCommandFile(Settlement& st, Status& errmes)
{
    const bool path = sameText(st.s.method, "path");
    // "path" starts from one solution of one step and reads neither the Newton statements nor the
    // "steps" statement.
    if (path) {
        st.options.yqpf1.NMSTSL = 1;
        st.s.steps[0] = 1;
    } else if (!newtonStatements(st, errmes) || !readStepsStatement(st, errmes)) {
        return false;
    }
    // "-steps=" takes precedence: when it is given, "-msc=" is not looked at.
    if (st.o.steps != 0) {
        if (!stepsOption(st, errmes)) return false;
    } else if (st.o.msc != 0 && !selectSolutions(st, errmes)) {
        return false;
    }
    // The order matters: the checks settle the numbers, the confirmation prints them, and the
    // subintervals are judged by the number of solutions.
    return checkSteps(st, errmes) && confirmSolutions(st, errmes) && subintervals(st, errmes);
}

// The order of the calls carries information forward: automatic accuracy sets the flag that the
// range test, the method and the steps read, and the method decides which step routine follows.
bool settleSimulation(Settlement& st, Status& errmes)
{
    if (st.commandFile) {
        cmpyn(statementNamed("scale equations"), st.s.scaleEquations, st.cm, errmes);
        if (failed(kTraceName, errmes)) return false;
    }
    if (!automaticAccuracy(st, errmes) || !rangeTestUpdated(st, errmes) || !chooseMethod(st, errmes)) return false;
    // A Johansen solution ends here, for the terminal and the Command file alike, without going
    // through `checkSteps`.
    if (!isMultiStep(st.s.method)) return johansen(st, errmes);
    return st.commandFile ? stepsFromCommandFile(st, errmes) : askSteps(st, errmes);
}

}  // namespace

// To be asked before an option's value reaches `chooseMethod`, which uses the first letter without
// testing it. "Path" passes through its 'p'.
bool methodOptionNamesAMethod(TextView value)
{
    // The cast to an unsigned character is needed because `std::tolower` is undefined for negative
    // values other than EOF, which a plain char may hold.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(value[0])));
    return letter != ' ' && kMethodLetters.view().find(letter) != std::string_view::npos;
}

// Entry point of the settlement. Nothing is returned: the caller learns of a refusal from
// `errmes`, and records written before it keep their new values.
void settleSolutionMethod(MethodSettings& settings, MethodRecords& records, OptionRecords& optionRecords,
                          const MethodOptions& options, int32_t simulation, ZkcmRecord& cm, Status& errmes)
{
    Settlement st{settings, records, optionRecords, options, cm};
    bool commandFile = false;
    // Found out once and kept in `st`, since it decides between statements and terminal questions
    // in all later steps.
    zkcmdf(commandFile, errmes);
    if (failed(kTraceName, errmes)) return;
    st.commandFile = commandFile;
    // Without a simulation everything about scaling, accuracy, method and steps is left alone, and
    // only the range test on initial values is settled.
    if (simulation != 0 && !settleSimulation(st, errmes)) return;
    rangeTestInitial(st, errmes);
}

// Refuses what cannot go together with automatic accuracy. It does not test whether automatic
// accuracy is in force, so it is meant to be called for runs that use it. The first conflict in
// the order below is the one reported.
void yqcaa(int32_t newtonMethod, int32_t LMC, int32_t ECS, int32_t SCS, int32_t UCS, int32_t finalUpdates, char SUP,
           char SSL, Status& errmes)
{
    // Wording for the last two conflicts, which read on after "when"; the first two replace it.
    TextView t = "\\n \\%\\% Automatic accuracy cannot be used when %s";
    TextView s1;
    TextView status;
    if (newtonMethod != 0) {
        t = "\\n \\%\\% Automatic accuracy cannot be used with %s";
        s1 = "Newton's method.";
        status = "E-Aut acc and Newton incompatible";
    } else if (LMC != 0 || ECS != 0 || SCS != 0 || UCS != 0) {
        t = "\\n \\%\\% Automatic accuracy cannot be used with \\n%s";
        s1 = " low memory options LMC,ECS,SCS,UCS.";
        status = "E-Aut acc and low memory options incompatible";
    } else if (finalUpdates == 0) {
        s1 = "not doing final updates.";
        status = "E-Aut acc and NUD incompatible";
    } else if (SUP != 'n' || SSL != 'n') {
        s1 = "SUP or SSL are selected.";
        status = "E-Aut acc and SUP,SSL incompatible";
    } else {
        // No conflict: nothing is said and `errmes` is left as it came.
        return;
    }
    zkto1(t, s1, 0, errmes);
    // The status is set only once the message is out, so a failed output is passed on under its
    // own status.
    if (failed("YQCAA", errmes)) return;
    fault::fail("YQCAA", status, errmes, fault::plain);
}
