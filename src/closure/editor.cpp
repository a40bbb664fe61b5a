// The interactive closure editor (enmod) and its commands: set components exogenous or
// endogenous (through the list handler of the choice dialogue), swap two variables (enswp,
// enchv), show which components are exogenous or endogenous (enwxn, endec), save the
// closure on an Environment file, finish or abort, and the help (enhlp). While editing, the
// closure lives in the mark vector sbset1 ("x" exogenous, "n" endogenous) with the counts
// excmp and endcmp; the lists exlst and endlst are rebuilt when the closure is finished or
// saved.
#include <algorithm>
#include <array>
#include <string>

#include "closure/choices.h"
#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "closure/pivotsave.h"
#include "command/cmdreader.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "foundation/utilities.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "text/answers.h"

namespace {

// Runs a prompt loop that edits a closure in place, one typed command at a time. enmod turns the
// counts and lists into marks, then on each pass recounts, reads a line, reduces its first word to
// a command and hands the rest of the line to a handler. A handler that changes marks must also
// bring the two count columns into step, because the recount that decides validity reads excmp.
// The lists lag behind while editing goes on, so whatever uses them must call listsRebuilt first.
// Errors travel in the shared Status: printing stops once it has failed, and enmod leaves the loop
// after the handler returns.
constexpr TextView kName("ENMOD");
constexpr int32_t kListingWidth = 70;

// Prints nothing once errmes has failed, so callers can write several messages in a row without a
// check between them and the first error is the one that survives.
void say(Status& errmes, TextView t1, TextView t2 = "\\x", TextView s1 = " ", TextView s2 = " ", int32_t i1 = 0)
{
    if (!errmes.failed()) zktog("t", 0, t1, t2, "\\x", s1, s2, " ", i1, 0, 0.0f, 0.0f, errmes);
}

// colbfc(v) counts the entries that lie before variable v, and components are numbered from 1.
// With an offset of 3, component 2 stands at entry 5 of the mark vector.
char markOf(const ClosureColumns& closure, int32_t v, int32_t c)
{
    return closure.sbset1(closure.colbfc(v) + c)[0];
}

// Walks the marks instead of reading excmp or endcmp, so the answer depends on the marks alone. A
// variable without components gives 0.
int32_t marked(const ModelLayout& layout, const ClosureColumns& closure, int32_t v, char mark)
{
    int32_t n = 0;
    for (int32_t c = 1; c <= layout.zvinc1.cvcncp(v); ++c) n += markOf(closure, v, c) == mark ? 1 : 0;
    return n;
}

// The words of a typed line from `start`.
std::vector<std::string> wordsOf(TextView line, int32_t start, Status& errmes)
{
    std::vector<std::string> words;
    // Each round looks for the next word from `start` and then moves `start` one past its last
    // character; positions count from 1 and `last` is inclusive. In "sw p q" from position 3 the
    // word found is 4 to 4, and the next search begins at 5. A failed scan returns the words
    // gathered so far, so callers must look at errmes to tell it from a short line.
    for (;;) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnwl(line, start, found, first, last, errmes);
        if (errmes.failed() || !found) return words;
        words.push_back(line.sub(first, last).str());
        start = last + 1;
    }
}

int32_t variableNumber(const ModelDescription& model, const ModelLayout& layout, const std::string& name,
                       Status& errmes)
{
    // Returns 0 for an unknown name, which cannot clash with a real variable because the numbering
    // starts at 1. If a failed lookup yields 0, the callers' "no variable" message stays
    // unprinted, since say checks the status.
    bool found = false;
    int32_t v = 0;
    gicfd(TextView(name), model.zvinc1.NUMCVC, layout.zvinc1.cvcnam, 1, model.zvinc1.NUMCVC, found, v, errmes);
    return found ? v : 0;
}

// Outside recovery mode a refused command ends the run.
bool refusedInBatch(bool recovery, Status& errmes)
{
    // True tells the caller to leave. In recovery mode the answer is just whether something has
    // already failed, so a failure while printing the refusal also ends the caller's work. An
    // earlier error is kept and not replaced by the batch one.
    if (recovery || errmes.failed()) return errmes.failed();
    fault::fail(kName, "E - Error in non-recovery mode", errmes, fault::plain);
    return true;
}

// The lists rebuilt from the marks.
void listsRebuilt(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                  const Zvinc5SimulationRecord& simulation, ClosureRecord& clstat, Status& errmes)
{
    // The first pass writes exlst and nexo from the 'x' marks, the second endlst and nendo from
    // the 'n' marks. When the first fails the second is skipped and the endogenous list keeps its
    // old content, so neither list may be used after a failure.
    ssctl('x', 1, closure.sbset1, model.zvinc1.NUMCVC, layout.zvinc1.cvcncp, 0, closure.excmp, simulation.MMLIST,
          "MMLIST", 0, closure.exlst, clstat.nexo, errmes);
    if (!errmes.failed())
        ssctl('n', 1, closure.sbset1, model.zvinc1.NUMCVC, layout.zvinc1.cvcncp, 0, closure.endcmp, simulation.MMLIST,
              "MMLIST", 0, closure.endlst, clstat.nendo, errmes);
}

// "sx", "sn", "sxs", "sns": the listed variables' components (all or some) take the mark.
void setMarks(const ModelDescription& model, const ModelLayout& layout, const Zvinc6Record& subsetMaps,
              ClosureColumns& closure, const ClosureRecord& clstat, TextView line, int32_t position, char mark,
              char letter, Status& errmes)
{
    // One handler serves four commands: `mark` says which side is being set and `letter` is 'a'
    // for all components or 's' for some. The arrays get at least one entry, so a model whose
    // total is 0 still has something to allocate.
    const int32_t total = clstat.total;
    TextArray all(1, std::max(total, 1));
    // Each component carries the same "y", so the candidate marks do not tell one component from
    // another.
    for (int32_t k = 1; k <= all.count(); ++k) all(k) = TextView("y");
    Vec<int32_t> work;
    work.allocate({std::max(total, 1)});
    ChoiceDialogue d;
    d.vars = condensedVariables(model, layout);
    d.blockOffsets = closure.colbfc;
    d.candidates = layout.zvinc1.cvcncp;
    d.candidateMarks = &all;
    d.marks = &closure.sbset1;
    d.mark = mark;
    // The dialogue works on the count column that belongs to the mark being set. The opposite
    // column is not handed over, which is why it has to be derived after chasl returns.
    d.chosen = mark == 'x' ? closure.excmp : closure.endcmp;
    d.candidateWord = "variable components";
    d.choiceWord = mark == 'x' ? TextView("exogenous") : TextView("endogenous");
    d.width = kListingWidth;
    d.work = work;
    d.model = &model;
    d.layout = &layout;
    d.subsetMaps = &subsetMaps;
    chasl(line, position, letter, d, errmes);
    // The other side's count is the complement, which keeps the rule that excmp and endcmp add up
    // to the variable's components. For a variable of 5 components with 2 now exogenous, endcmp
    // becomes 3. Without this step the endogenous list would be rebuilt with old counts.
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v)
        (mark == 'x' ? closure.endcmp : closure.excmp)(v) = layout.zvinc1.cvcncp(v) - d.chosen(v);
}

// Saves the current closure on an Environment file named at the terminal.
void save(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
          const Zvinc5SimulationRecord& simulation, const ClosureRun& run, ClosureRecord& clstat, bool valid,
          bool recovery, Status& errmes)
{
    // `valid` comes from the recount at the top of the same pass of enmod's loop, so it reflects
    // the edits made so far. A refusal ends a batch run, while in recovery mode the user carries
    // on editing.
    if (!valid) {
        say(errmes, "(Your current closure cannot be used,", " and will NOT be saved to an Environment file.)");
        refusedInBatch(recovery, errmes);
        return;
    }
    say(errmes, "\\nENVIRONMENT FILE TO BE SAVED\\n%s", "\\x", "----------------------------");
    int32_t unit = 0;
    FText<6> description("SAVEUN");
    FText<10> suffix;
    int32_t length = 0;
    if (!errmes.failed()) zksuf("env", suffix, length, errmes);
    if (!errmes.failed()) zkuni2("new", unit, description, errmes);
    FText<512> name;
    int32_t ok = 0;
    if (!errmes.failed()) opapps(unit, "new", "unformatted", suffix, name, ok, errmes);
    if (failed(kName, errmes)) return;
    // No file was opened, yet there is no error, so editing goes on. The unit number is given back
    // under a Status of its own, so that trouble in releasing it does not turn into a failure of
    // the command.
    if (ok != 1) {
        Status releasing;
        zkuni2("end", unit, description, releasing);
        say(errmes, "(Current closure NOT saved to an Environment file.)");
        return;
    }
    // This has to come before the heading is written: the edits touched marks and counts only, and
    // the closure written to the file is built from the columns and list lengths that this call
    // refreshes.
    listsRebuilt(model, layout, closure, simulation, clstat, errmes);
    if (!errmes.failed())
        writeClosureHeading(unit, 'e', run.programName, closureOnFile(run, model, layout, closure, clstat), errmes);
    // Written to its end: complete once its close succeeds, which the line then says.
    Status closing;
    // After a failed write the file is deleted, so no half-written Environment is left to be
    // picked up later. The deletion reports into `closing`, which leaves the original error in
    // errmes.
    if (errmes.failed()) clseq(unit, "delete", closing);
    else keepComplete(unit, clseq, errmes);
    // The unit number is released before the status is tested; otherwise a failed write would
    // leave it reserved.
    zkuni2("end", unit, description, closing);
    if (failed(kName, errmes)) return;
    say(errmes, "(Environment saved.)");
}

// "a": true when the user gives up.
bool aborts(bool recovery, Status& errmes)
{
    say(errmes, "\\nWARNING - If you abort you will %s", "\\x", "have lost all the changes you made");
    say(errmes, "and will have to specify the %s", "\\x", "closure from the start.");
    // The answer starts as "y" because a batch run asks no question and must fall through to
    // giving up.
    FText<1> answer("y");
    if (recovery) {
        say(errmes, "\\nDo you still wish to abort?  [Y/n]");
        // A blank reply is accepted and, as only 'n' is tested below, counts as yes, in line with
        // the capital Y of the prompt.
        if (!errmes.failed()) ansck(answer, "yn ", errmes);
    } else {
        say(errmes, "(Aborting in non-recovery mode)");
    }
    // A failure also answers true, so that enmod leaves its loop; the caller tells the two cases
    // apart by errmes.
    if (failed(kName, errmes)) return true;
    if (answer[0] == 'n') {
        say(errmes, "\\n(Continuing to modify your current closure.)");
        return false;
    }
    say(errmes, "(Giving up attempt to specify closure.)");
    return true;
}

// `word` is the key that typed commands are compared with, `column` is the left side of the help
// table, and `continuation` fills the %s in `meaning`. Entries whose meaning has no %s carry a
// blank there.
struct Command {
    const char* word;
    const char* column;
    const char* meaning;
    const char* continuation;
};
// Serves both as the help table and as the set of accepted commands. A word may stand twice, as
// "wx" does with and without a list, because isCommand needs just one match. A word added here
// passes the check in enmod, so it also needs its own branch there: the last branch treats
// whatever is left as an abort.
constexpr std::array<Command, 14> kSummary{{
    {"sx", "sx  <list>", "Set eXogenous   all %s", "components of all variables in the list."},
    {"sn", "sn  <list>", "Set eNdogenous  all %s", "components of all variables in the list."},
    {"sxs", "sxs <list>", "Set eXogenous  Some %s", "components of the variables in the list."},
    {"sns", "sns <list>", "Set eNdogenous Some %s", "components of the variables in the list."},
    {"sw", "sw <v1> <v2>", "SWap v1 and v2 %s", "(two variables)."},
    {"wx", "wx", "Which components of all %s", "variables are eXogenous?"},
    {"wn", "wn", "Which components of all %s", "variables are eNdogenous?"},
    {"wx", "wx <list>", "Which components of the %s", "listed variables are eXogenous?"},
    {"wn", "wn <list>", "Which components of the %s", "listed variables are eNdogenous?"},
    {"save", "save", "SAVE the current closure.", " "},
    {"?", "?", "Help.", " "},
    {"?", "?  <list>", "Detailed help for the %s", "specified commands."},
    {"f", "f", "Finish.", " "},
    {"a", "a", "Abort (Give up this attempt %s", "to specify closure)."},
}};

bool isCommand(const std::string& word)
{
    return std::any_of(kSummary.begin(), kSummary.end(), [&](const Command& c) { return word == c.word; });
}

// The first word cut to four characters, in lower case ("?" for any word beginning with "?").
std::string commandWord(const std::string& word)
{
    // "SAVEIT" becomes "save" and is accepted, while "finish" becomes "fini", which does not match
    // "f". "?sx" becomes "?", and enmod then recovers the glued topic from the line itself.
    if (!word.empty() && word[0] == '?') return "?";
    std::string w = word.substr(0, 4);
    for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return w;
}

void detailedHelp(const std::string& command, Status& errmes)
{
    // Underlines a title with as many dashes as it has characters, so a new title needs no
    // hand-made rule.
    const auto heading = [&](const std::string& text) {
        say(errmes, TextView("\\n" + text + "\\n%s"), "\\x", TextView(std::string(text.size(), '-')));
    };
    // The comparisons are literal, so `command` must already have gone through commandWord. Paired
    // commands share a branch and differ only in the words chosen by `x`.
    if (command == "sx" || command == "sn") {
        const bool x = command == "sx";
        heading(x ? "To set ALL components of a variable exogenous." : "To set ALL components of a variable endogenous.");
        say(errmes, x ? TextView("\\nCommand: sx <list>  (for '%t')") : TextView("\\nCommand: sn <list>  (for '%t')"), "\\x",
            x ? TextView("Setting all eXogenous") : TextView("Setting all eNdogenous"));
        say(errmes, "\\n  <list> Is the variables which are to have all\\n%s", "\\x",
            x ? TextView("components set exogenous.") : TextView("components set endogenous."));
    } else if (command == "sxs" || command == "sns") {
        const bool x = command == "sxs";
        heading(x ? "To set SOME components of a variable exdogenous." : "To set SOME components of a variable endogenous.");
        say(errmes, x ? TextView("\\nCommand: sxs <list>  (for '%t')") : TextView("\\nCommand: sns <list>  (for '%t')"), "\\x",
            x ? TextView("Setting eXogenous Some") : TextView("Setting eNdogenous Some"));
        say(errmes, "\\n  <list> Is the variables which are to have some\\n%s", "\\x",
            x ? TextView("components set exogenous.") : TextView("components set endogenous."));
        say(errmes, "\\n  Prompted for: The number of components %s", "to be set.");
        say(errmes, "                The ACTUAL components.");
    } else if (command == "sw") {
        heading("To SWAP two variables.");
        say(errmes, "\\nCommand: sw <v1> <v2>  (for '%t')", "\\x", "SWap two variables");
        say(errmes, "\\n<v1> and <v2> are variables.");
        say(errmes, "\\nRules for use:");
        say(errmes, " 1. The two variables must have the same number of components.");
        say(errmes, " 2. Both must have all components exogenous or all endogenous.");
        say(errmes, " 3. If v1 has all components exogenous then v2 must have all");
        say(errmes, "    components endogenous (and vice-versa).");
    } else if (command == "wx" || command == "wn") {
        const bool x = command == "wx";
        say(errmes, "\\nTo see which components of variables %s", x ? TextView("are exogenous.") : TextView("are endogenous."));
        say(errmes, x ? TextView("\\nCommand: wx         (for 'Which variables are eXogenous')")
                      : TextView("\\nCommand: wn         (for 'Which variables are eNdogenous')"));
        say(errmes, x ? TextView("Command: wx <list>  (for 'Which variables are eXogenous')")
                      : TextView("Command: wn <list>  (for 'Which variables are eNdogenous')"));
        say(errmes, "\\n  <list> Is the variables which are to be viewed.");
        say(errmes, "  (Without a list all variables are shown.)");
    } else if (command == "f") {
        heading("To finish modification.");
        say(errmes, "\\nCommand: f    (for 'Finish')");
        say(errmes, "\\nThe numbers of exogenous and endogenous variables must be correct.");
    } else if (command == "a") {
        heading("To abort an attempt at specifying a closure.");
        say(errmes, "\\nCommand: a    (for 'Abort')");
        say(errmes, "\\nIf you abort you lose all changes, and the closure must be");
        say(errmes, "specified again from the first step.");
    } else if (command == "save") {
        heading("To save a closure.");
        say(errmes, "Command: save  (for 'SAVE a closure')");
        say(errmes, "\\nPrompted for:  The name of the file to be saved.");
        say(errmes, "\\nThe numbers of exogenous and endogenous variables must be correct.");
    }
}

}  // namespace

void enchv(ClosureColumns& closure, char mark, bool report, TextView name, int32_t ncomp, int32_t offset, int32_t& exo,
           int32_t& endo, Status& errmes)
{
    // Brings a whole variable to one mark. `offset` is the number of entries before its first
    // component, and `exo` and `endo` must be that same variable's entries of excmp and endcmp,
    // since they are overwritten to match the marks.
    if (mark != 'x' && mark != 'n') return fault::fail("ENCHV", "E-invalid value for variable COMP.", errmes, fault::internal);
    // Starting from true means that a variable with no components counts as already set. In that
    // case, as for one that truly has the mark, marks and counts stay as they are and the message
    // appears even when `report` is false.
    bool all = true;
    for (int32_t c = 1; c <= ncomp; ++c) all = all && closure.sbset1(offset + c)[0] == mark;
    const TextView word = mark == 'x' ? TextView("exogenous.") : TextView("endogenous.");
    if (all) {
        say(errmes, "\\n All %i component(s) of variable '%t'", " were already %t.", name, word, ncomp);
        if (errmes.failed()) peret("ENCHV");
        return;
    }
    for (int32_t c = 1; c <= ncomp; ++c) closure.sbset1(offset + c) = TextView(std::string(1, mark));
    // For 4 components the counts become 4 and 0 with mark 'x', and 0 and 4 with mark 'n'.
    exo = mark == 'x' ? ncomp : 0;
    endo = ncomp - exo;
    if (report) say(errmes, "\\n All %i component(s) of variable '%t'", " set %t.", name, word, ncomp);
    if (errmes.failed()) peret("ENCHV");
}

void enswp(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, TextView line,
           int32_t position, Status& errmes)
{
    constexpr TextView name("ENSWP");
    const std::vector<std::string> words = wordsOf(line, position, errmes);
    if (failed(name, errmes)) return;
    const auto noChange = [&] {
        say(errmes, "(No change made.)");
        if (errmes.failed()) peret(name);
    };
    // The comma makes noChange run after the message, and the function then returns. Of a longer
    // line only the first two words are looked at.
    if (words.empty()) return say(errmes, "\\nNo variables specified."), noChange();
    if (words.size() == 1) return say(errmes, "\\nOnly one variable specified."), noChange();
    int32_t v[2] = {0, 0};
    bool known = true;
    // Both names are looked up before the command is refused, so two misspelt names are reported
    // together.
    for (int k = 0; k < 2; ++k) {
        v[k] = variableNumber(model, layout, words[static_cast<std::size_t>(k)], errmes);
        if (v[k] == 0) {
            known = false;
            say(errmes, "\\nThere is no variable called '%t'.", "\\x", TextView(words[static_cast<std::size_t>(k)]));
        }
    }
    if (!known) return noChange();
    // With equal numbers the exogenous total is the same after the swap as before it. Exchanging a
    // variable of 3 components with one of 5 would shift that total by 2.
    if (layout.zvinc1.cvcncp(v[0]) != layout.zvinc1.cvcncp(v[1])) {
        say(errmes, "\\n'%t' does not have the same ", "number of components as '%t'.", layout.zvinc1.cvcnam(v[0]),
            layout.zvinc1.cvcnam(v[1]));
        return noChange();
    }
    // A count strictly between 0 and the number of components means a mixture, for example 2 of 5.
    // Only when both variables pass this test may the mark of component 1 stand for the whole
    // variable below.
    for (int k = 0; k < 2; ++k) {
        const int32_t x = marked(layout, closure, v[k], 'x');
        if (x > 0 && x < layout.zvinc1.cvcncp(v[k])) {
            say(errmes, "\\nComponents of '%t' are a mixture of exogenous/endogenous.", "\\x",
                layout.zvinc1.cvcnam(v[k]));
            return noChange();
        }
    }
    // A variable with no components has no first mark to read, so it is taken as endogenous. As
    // the two sizes are equal, the other one is empty too, and the command ends with no change.
    const char first = layout.zvinc1.cvcncp(v[0]) > 0 ? markOf(closure, v[0], 1) : 'n';
    const char second = layout.zvinc1.cvcncp(v[1]) > 0 ? markOf(closure, v[1], 1) : 'n';
    if (first == second) {
        say(errmes, first == 'x' ? TextView("\\nBoth variables are all exogenous.") : TextView("\\nBoth variables are all endogenous."));
        return noChange();
    }
    // Both marks were read before the first write, so each variable receives the state the other
    // one had. They differ at this point, hence neither call can end in the "already" message.
    enchv(closure, second, true, layout.zvinc1.cvcnam(v[0]), layout.zvinc1.cvcncp(v[0]), closure.colbfc(v[0]),
          closure.excmp(v[0]), closure.endcmp(v[0]), errmes);
    if (!errmes.failed())
        enchv(closure, first, true, layout.zvinc1.cvcnam(v[1]), layout.zvinc1.cvcncp(v[1]), closure.colbfc(v[1]),
              closure.excmp(v[1]), closure.endcmp(v[1]), errmes);
    if (errmes.failed()) peret(name);
}

void endec(const ModelLayout& layout, const ClosureColumns& closure, char mark, TextView word, int32_t v,
           Status& errmes)
{
    const int32_t n = layout.zvinc1.cvcncp(v);
    const int32_t m = marked(layout, closure, v, mark);
    // Testing for none before all decides the wording for a variable without components, where
    // both counts are 0: it is reported as none of 0.
    if (m == 0) {
        zktog("t", 0, " None of the %i component(s) of '%t' are %t.", "\\x", "\\x", layout.zvinc1.cvcnam(v), word, " ",
              n, 0, 0.0f, 0.0f, errmes);
    } else if (m == n) {
        zktog("t", 0, " All of the %i component(s) of '%t' are %t.", "\\x", "\\x", layout.zvinc1.cvcnam(v), word, " ",
              n, 0, 0.0f, 0.0f, errmes);
    } else {
        say(errmes, "The following component(s) of '%t' are %t.", "\\x", layout.zvinc1.cvcnam(v), word);
        Vec<int32_t> list;
        // `m` was counted from the same marks that the loop below reads, so the list is filled
        // exactly, from entry 1 to entry m.
        list.allocate({std::max(m, 1)});
        int32_t k = 0;
        for (int32_t c = 1; c <= n; ++c) {
            if (markOf(closure, v, c) == mark) list(++k) = c;
        }
        if (!errmes.failed()) prcmp(0, list, m, 1, kListingWidth, errmes);
    }
    if (errmes.failed()) peret("ENDEC");
}

void enwxn(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, char mark, TextView line,
           int32_t position, bool recovery, Status& errmes)
{
    constexpr TextView name("ENWXN");
    if (mark != 'x' && mark != 'n') return fault::fail(name, "E-illegal value in the variable COMParer.", errmes, fault::internal);
    const TextView word = mark == 'x' ? TextView("exogenous") : TextView("endogenous");
    const std::vector<std::string> words = wordsOf(line, position, errmes);
    if (failed(name, errmes)) return;
    // Without a list each condensed variable is shown in turn, and the loop stops at the first
    // failure.
    if (words.empty()) {
        for (int32_t v = 1; v <= model.zvinc1.NUMCVC && !errmes.failed(); ++v)
            endec(layout, closure, mark, word, v, errmes);
        if (errmes.failed()) peret(name);
        return;
    }
    for (const std::string& w : words) {
        const int32_t v = variableNumber(model, layout, w, errmes);
        if (v > 0) {
            endec(layout, closure, mark, word, v, errmes);
        } else {
            say(errmes, "\\nThere is no variable called '%t'.", "\\x", TextView(w));
            // An unknown name ends a batch run at once, whereas in recovery mode the remaining
            // names of the list are still shown.
            if (!recovery && !errmes.failed()) {
                return fault::fail(name, "E - Error in non-recovery mode", errmes, fault::plain);
            }
        }
        if (failed(name, errmes)) return;
    }
}

void enhlp(TextView line, int32_t position, Status& errmes)
{
    const std::vector<std::string> words = wordsOf(line, position, errmes);
    if (words.empty()) {
        say(errmes, "\\nThe commands are:\\n\\n%s", "\\x", "COMMAND           MEANING");
        for (const Command& c : kSummary) {
            std::string column = c.column;
            // Padding to 18 characters puts the meanings below each other: "sw <v1> <v2>" has 12
            // and gains 6 blanks. A longer column text would be cut.
            column.resize(18, ' ');
            say(errmes, TextView(column + c.meaning), "\\x", std::string_view(c.continuation));
        }
    }
    for (const std::string& w : words) {
        const std::string command = commandWord(w);
        // An unknown word is reported as it was typed, not in its shortened form, and the
        // remaining words are still explained.
        if (!isCommand(command)) {
            say(errmes, "\\n There is no command called '%t'.", "\\x", TextView(w));
        } else {
            detailedHelp(command, errmes);
        }
    }
    if (errmes.failed()) peret("ENHLP");
}

void enmod(const ModelDescription& model, PassTables& pass, const ClosureRun& run, ClosureRecord& clstat, bool& valid,
           Status& errmes)
{
    const ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    const Zvinc5SimulationRecord& simulation = pass.simulation;
    // On a return without error, `valid` is true after a finish and false after an abort. After a
    // failure it must not be relied on.
    valid = false;
    bool recovery = false;
    zkrec(recovery, errmes);
    say(errmes, "(Starting modifying your current closure.)");
    // Components counted or listed as exogenous get 'x' and the others 'n'. This must precede the
    // first command, because the handlers read and change marks and not the lists.
    if (!errmes.failed())
        ssltc('x', 'n', closure.excmp, closure.exlst, layout.zvinc1.cvcncp, clstat.total, model.zvinc1.NUMCVC,
              closure.sbset1.count(), 1, closure.sbset1, errmes);
    if (failed(kName, errmes)) return;
    for (;;) {
        // Recounting at the start of each pass keeps `valid` up to date with the last edit, which
        // both save and f depend on.
        ensum(clstat.total, run.required, model.zvinc1.NUMCVC, closure.excmp, valid, errmes);
        say(errmes, "\\n > Next command (or ? for help)\\n");
        FText<80> line;
        if (!errmes.failed()) zkincs(line, errmes);
        if (failed(kName, errmes)) return;
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnwl(line, 1, found, first, last, errmes);
        if (failed(kName, errmes)) return;
        // An empty line is no error; the loop recounts and prompts again.
        if (!found) continue;
        const std::string command = commandWord(line.view().sub(first, last).str());
        // A topic may be glued to the question mark. For "?sx" the word spans 1 to 3 and the rest
        // starts at 2, so "sx" is read as the topic; for "? sx" the word spans 1 to 1 and the rest
        // again starts at 2. `line` is indexed from 0 while word positions count from 1.
        const int32_t rest = command == "?" && line[first - 1] == '?' && last > first ? first + 1 : last + 1;
        if (!isCommand(command)) {
            say(errmes, "\\nThis is not one of the expected commands.");
            if (refusedInBatch(recovery, errmes)) return;
            say(errmes, "(Enter '?' for a list of legal commands)");
        } else if (command == "sx" || command == "sxs" || command == "sn" || command == "sns") {
            // The second letter of the command is the mark and a third letter means some
            // components: "sns" gives 'n' and 's', "sx" gives 'x' and 'a'.
            setMarks(model, layout, pass.coefficients.zvinc6, closure, clstat, line, rest,
                     command[1] == 'x' ? 'x' : 'n', command.size() == 3 ? 's' : 'a', errmes);
        } else if (command == "sw") {
            enswp(model, layout, closure, line, rest, errmes);
        } else if (command == "wx" || command == "wn") {
            enwxn(model, layout, closure, command[1], line, rest, recovery, errmes);
        } else if (command == "?") {
            enhlp(line, rest, errmes);
        } else if (command == "save") {
            save(model, layout, closure, simulation, run, clstat, valid, recovery, errmes);
        } else if (command == "f") {
            // Finishing is allowed only with a valid count. The lists are rebuilt here because the
            // caller goes on with counts and lists, not with the marks.
            if (valid) {
                listsRebuilt(model, layout, closure, simulation, clstat, errmes);
                say(errmes, "(Finished specifying closure.)");
                if (errmes.failed()) peret(kName);
                return;
            }
            say(errmes, "(Because your current closure is invalid,", " you must use the 'a' command to finish closure selection.)");
            if (refusedInBatch(recovery, errmes)) return;
        } else if (aborts(recovery, errmes)) {
            valid = false;
            return;
        }
        // Handler failures get enmod's trace line here, in one place, before the loop is left.
        if (failed(kName, errmes)) return;
    }
}
