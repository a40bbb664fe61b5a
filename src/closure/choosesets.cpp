// One choice of variable components from the Command file (cmchss): the statements that
// begin with a keyword phrase ("subtotal", "cumulatively-retained endogenous",
// "XAC-retained"), each a list of items (variables with optional component numbers,
// v(args), (set,...) forms and "%" commands), restricted to the eligible components of
// another choice. The statements of one phrase accumulate, except "subtotal", whose
// statements are taken one per call with the description after "=".
#include <algorithm>
#include <string>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "command/cmdaccess.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/utilities.h"
#include "tables/modeltables.h"

namespace {

// Builds one choice of components as counts per variable plus a packed list, using character marks
// in between. Once a statement is found, the eligible and chosen marks are set up, and each item
// then updates the chosen marks and the counts together. After the last statement the list is
// rebuilt from the marks, which must agree with the counts. When no statement is found the marks
// are not used, and counts and list are copied from the default. Helpers report a failure by
// returning false with the status set, and the caller then stops at once.
constexpr TextView kName("CMCHSS");
constexpr int32_t kMostArguments = 7;
constexpr int32_t kListingWidth = 70;

// Working state of one call, handed by reference to the helpers. Although `c` is const, its
// `pointers` and `list` are views, so writing through them changes the caller's arrays while the
// statements are still being read.
struct Choosing : Reporter {
    const SetChoice& c;
    const ModelDescription& model;
    const ModelLayout& layout;
    const Zvinc6Record& subsetMaps;
    ZkcmRecord& cm;
    // Makes "=" the end word of the items instead of ";" and stops the reading after one
    // statement.
    bool subtotal = false;
    TextView description;         // "summed over", or the phrase
    int32_t total = 0;            // components of all variables
    TextArray eligible;           // "y" on the eligible components
    TextArray chosen;             // "y" on the chosen components
    Vec<int32_t> offsets;
    // Component numbers of the current item, overwritten by the next one. Its size is the capacity
    // given to the readers that fill it.
    Vec<int32_t> work;
    int32_t statement = 0;

    Choosing(const SetChoice& choice, const ModelDescription& description, const PassTables& pass, ZkcmRecord& store,
             Status& status)
        : Reporter{kName, status}, c(choice), model(description), layout(pass.layout),
          subsetMaps(pass.coefficients.zvinc6), cm(store)
    {
    }
    // Points the error marker at `word`, which ends just before offset `next`. Nothing is written
    // once the status has failed, so the first error stays the one reported.
    void mark(int32_t next, TextView word)
    {
        if (!errmes.failed()) cmsep("sm", cm, statement, wordPosition(cm, statement, next, word), errmes);
    }
};

// At the first statement: the eligible marks, nothing chosen.
bool begin(Choosing& s)
{
    const VariableTable& vars = s.c.vars;
    if (s.offsets.allocate({std::max(vars.nvar, 1)}) != 0) return s.fail("E-Insufficient memory");
    // Offsets count the components of all earlier variables: with 3, 1 and 4 components they are
    // 0, 3 and 4, and the total is 8. Component k of variable v therefore has its mark at
    // offsets(v) + k. The counts are cleared here because the items add to them.
    for (int32_t v = 1; v <= vars.nvar; ++v) {
        s.offsets(v) = s.total;
        s.total += vars.components(v);
        s.c.pointers(v) = 0;
    }
    // At least one element, so that the arrays exist even when there are no components.
    const int32_t size = std::max(s.total, 1);
    s.eligible = TextArray(1, size);
    s.chosen = TextArray(1, size);
    if (s.work.allocate({size}) != 0) return s.fail("E-Insufficient memory");
    for (int32_t k = 1; k <= size; ++k) s.chosen(k) = TextView("n");
    // Expands the restricting choice into one mark per component. It must be done before the first
    // item, since both the check of an item and "%all" read these marks.
    ssltc('y', 'n', s.c.restrictPointers, s.c.restrictList, vars.components, s.total, vars.nvar, size, 1, s.eligible,
          s.errmes);
    return !s.errmes.failed() || s.traced();
}

// One item applied through the component marker; a component chosen twice stops the run.
bool apply(Choosing& s, TextView name, char mode, int32_t count, int32_t next, TextView word, TextView repeatStatus)
{
    ChoiceItem item;
    item.vars = s.c.vars;
    item.levelsAccepted = s.c.levelsAccepted;
    item.blockOffsets = s.offsets;
    item.name = name;
    item.mode = mode;
    item.numbers = s.work;
    item.count = count;
    // The same marks serve every item of every statement taken in this call, which is how
    // statements accumulate and how repeats are noticed.
    item.marks = &s.chosen;
    item.mark = 'y';
    item.tempMark = '?';
    item.description = s.description;
    item.restricted = true;
    item.restrictMarks = &s.eligible;
    item.restrictMark = 'y';
    item.restrictDescription = s.c.restriction;
    item.eligible = s.c.restrictPointers;
    item.pointers = s.c.pointers;
    item.width = kListingWidth;
    item.namesAvailable = s.c.setInfo;
    item.statement = s.statement;
    item.position = wordPosition(s.cm, s.statement, next, word);
    item.cm = &s.cm;
    item.model = &s.model;
    item.layout = &s.layout;
    ChoiceOutcome outcome;
    cai1v2(item, outcome, s.errmes);
    if (s.errmes.failed()) return s.traced();
    // No success without a failed status is treated as an internal error rather than as a mistake
    // in the statement.
    if (!outcome.success) {
        return fault::refused(s.routine, "E-CHAI1V error", s.errmes, fault::internal);
    }
    // One repeated component is enough to fail: after an item has chosen component 3 of a
    // variable, an item listing 1, 2 and 3 is refused although 1 and 2 are new. Earlier statements
    // of the phrase count as well.
    if (outcome.already == 0) return true;
    s.mark(next, word);
    s.say("\\n Some components of '%t' have been specified ", "more than once.", s.c.vars.names(outcome.variable));
    return s.fail(repeatStatus);
}

// Position in the flat list argSets where the arguments of variable v begin, counted from 1. With
// argument counts 2, 0 and 1, variable 3 begins at 1 + 2 + 0 = 3.
int32_t firstArgument(const VariableTable& vars, int32_t v)
{
    int32_t first = 1;
    for (int32_t u = 1; u < v; ++u) first += vars.argCounts(u);
    return first;
}

// Every variable of the argument form sets(1..n) with an eligible component, in full; the count.
bool byForm(Choosing& s, int32_t n, VecView<int32_t> sets, int32_t next, TextView word, int32_t& count)
{
    const VariableTable& vars = s.c.vars;
    count = 0;
    for (int32_t v = 1; v <= vars.nvar; ++v) {
        // Variables with nothing eligible are passed over silently, so a form may match them
        // without an error.
        if (vars.argCounts(v) != n || s.c.restrictPointers(v) == 0) continue;
        const int32_t first = firstArgument(vars, v);
        bool same = true;
        // Sets are compared place by place, so their order matters. With n = 0 the loop does not
        // run and every variable without arguments matches, which is why "%macro" can pass an
        // empty view.
        for (int32_t k = 1; k <= n && same; ++k) same = vars.argSets(first + k - 1) == sets(k);
        if (!same) continue;
        if (!apply(s, vars.names(v), 'a', 0, next, word, "E-NOTNEW > 0 after CHAI1V called.")) return false;
        // Counts variables, not components; the callers need it to tell whether anything matched.
        ++count;
    }
    return true;
}

// Guards the items written with "(", which cannot be resolved without set and argument
// information. `setForm` affects just the wording of the message.
bool argumentInfo(Choosing& s, int32_t next, TextView word, bool setForm)
{
    if (s.c.setInfo) return true;
    s.mark(next, word);
    s.say("Cannot process '%t'.", "\\x", word);
    s.say(setForm ? TextView("\\n Set name and/or variable argument info is not available.")
                  : TextView("\\n Set,subset and/or variable argument info is not available."));
    return s.fail("E-Set or variable info not available");
}

// A "%" command: all, none, macro or scalar.
bool percentCommand(Choosing& s, const std::string& command, int32_t next, TextView word)
{
    std::string lower = command;
    // The cast matters because tolower is undefined for negative character values other than EOF.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const VariableTable& vars = s.c.vars;
    if (lower == "all" || lower == "none") {
        const bool all = lower == "all";
        // Replaces whatever was chosen before instead of adding to it, so "%all" after a named
        // variable is no repeat, while naming an eligible variable after "%all" is. Marks and
        // counts are set together because ssctl later requires them to agree.
        for (int32_t k = 1; k <= s.total; ++k) s.chosen(k) = all ? s.eligible(k) : TextView("n");
        for (int32_t v = 1; v <= vars.nvar; ++v) s.c.pointers(v) = all ? s.c.restrictPointers(v) : 0;
        return true;
    }
    if (lower == "macro" || lower == "scalar") {
        int32_t count = 0;
        if (!byForm(s, 0, VecView<int32_t>(), next, word, count)) return false;
        if (count > 0) return true;
        s.say("\\n There are no macro variables available for selection.");
        return s.fail("E-No macros chosen");
    }
    s.mark(next, word);
    s.say("\\n Unknown \\% command '%t',.", "\\x", word);
    return s.fail("E-Unknown % command");
}

// The items of one statement, up to its end word; `end` is left after the end word.
bool items(Choosing& s, int32_t start, int32_t& end)
{
    const VariableTable& vars = s.c.vars;
    const TextView endWord = s.subtotal ? TextView("=") : TextView(";");
    for (FText<512> word;;) {
        int32_t next = 0;
        cmgnwc(word, s.statement, start, next, 0, s.cm, s.errmes);
        if (s.errmes.failed()) return s.traced();
        if (isWord(word, endWord)) {
            end = next;
            return true;
        }
        // The end word was tested first, so a ";" seen here means that the statement closed before
        // any "=".
        if (s.subtotal && isWord(word, ";")) {
            s.mark(next, word);
            s.say("\\n A subtotal statement needs \"=\" and a description after its components,");
            s.say("\\n  as in  subtotal xfs(\"lab\") = labour supply ;");
            return s.fail("E-Subtotal description missing");
        }
        const std::string text = word.trimmedStr();
        // The place of "(" selects the form: at 0 it is a set form such as (A,B), further on a
        // reference such as xfs("lab"), where 3 is found and the name is the first 3 characters.
        const std::size_t open = text.find('(');
        if (text[0] == '%') {
            std::string command = text.substr(1);
            // The command may stand apart from its sign, as in "% all"; the next word is then the
            // command, and `word` is replaced so that messages show it.
            if (command.empty()) {
                cmgnwc(word, s.statement, next, next, 0, s.cm, s.errmes);
                if (s.errmes.failed()) return s.traced();
                command = word.trimmedStr();
            }
            if (!percentCommand(s, command, next, word)) return false;
        } else if (open != std::string::npos) {
            if (!argumentInfo(s, next, word, open == 0)) return false;
            ArgumentList args;
            // Reads again from `start`, not from `next`, because the argument list is taken from
            // the word that holds the "(". `next` then moves past the whole list.
            cmgas(s.statement, start, next, s.layout.zvinc5.NUMST, s.layout.zvinc5.stnm, kMostArguments, args, s.cm,
                  s.errmes);
            if (s.errmes.failed()) return s.traced();
            if (open == 0) {
                int32_t count = 0;
                if (!byForm(s, args.count, args.setCodes, next, word, count)) return false;
                if (count == 0) {
                    std::string form = " '(";
                    for (int32_t k = 1; k <= args.count; ++k) {
                        const int32_t set = args.setCodes(k);
                        // A code outside the set table is shown as "?" so that the message never
                        // indexes beyond the names.
                        form +=
                            (k > 1 ? "," : "") +
                            (set >= 1 && set <= s.layout.zvinc5.NUMST ? s.layout.zvinc5.stnm(set).trimmedStr() : "?");
                    }
                    s.say("\\n There are no variables of the form");
                    s.say("%t", "\\x", TextView(form + ")'"));
                    s.say("\\n available for selection.");
                    return s.fail("E-None chosen from set specification");
                }
            } else {
                int32_t count = 0;
                bool success = false;
                bool increasing = false;
                const std::string name = text.substr(0, open);
                clcmpa(TextView(name), args, vars, s.layout, s.subsetMaps, s.c.levelsAccepted,
                       static_cast<int32_t>(s.work.size()), "MMCOMP", 0, s.work, count, success, increasing, s.errmes);
                if (s.errmes.failed()) return s.traced();
                if (!success) return fault::refused(s.routine, "E-CLCMPA errors", s.errmes, fault::internal);
                if (!apply(s, TextView(name), 's', count, next, word, "E-NOTNEW > 0 after CLCMPA called.")) return false;
            }
        } else {
            char mode = 'a';
            int32_t count = 0;
            bool increasing = true;
            FText<512> name;
            // Also starts again at `start`: the call reads the name itself and any component
            // numbers after it, and sets the mode to 's' for a list or 'a' for the whole variable.
            cmgvcl(s.statement, start, next, name, mode, vars, s.c.levelsAccepted, static_cast<int32_t>(s.work.size()),
                   "MMCOMP", s.work, count, increasing, s.cm, s.errmes);
            if (s.errmes.failed()) return s.traced();
            if (!apply(s, name.trimmed(), mode, count, next, name, "E-NOTNEW > 0 after CHAI1V called.")) return false;
        }
        start = next;
    }
}

// The subtotal's description: the text after "=" up to the closing ";".
bool description(Choosing& s, int32_t after, TextRef text)
{
    // A taken statement has its start stored as a negative number, hence the absolute value.
    // Offsets count from 1: a start of 101 and an offset of 15 give character 115.
    const int32_t first = std::abs(s.cm.cmst(s.statement)) + after - 1;
    const int32_t last = s.cm.cmen(s.statement);
    std::string d(&s.cm.cmch(first), static_cast<std::size_t>(std::max(last - first + 1, 0)));
    if (!d.empty() && d.back() == ';') d.pop_back();
    while (!d.empty() && d.back() == ' ') d.pop_back();
    while (!d.empty() && d.front() == ' ') d.erase(d.begin());
    // Compared with the room in the caller's text before the copy, so a long description is
    // refused rather than stored.
    if (static_cast<int32_t>(d.size()) > text.len()) {
        s.mark(after, "=");
        s.say("\\n Subtotal description is too long.");
        s.say("\\n  (Subtotal descriptions cannot exceed %i characters.)", "\\x", " ", " ", text.len());
        return s.fail("E-Subtotal too long");
    }
    text = TextView(d);
    s.say(" (Subtotal description is\\b '%s'.)", "\\x", TextView(d));
    return !s.errmes.failed() || s.traced();
}

// No statement: the default letter decides.
bool byDefault(Choosing& s, int32_t& listLength)
{
    const VariableTable& vars = s.c.vars;
    const char letter = s.c.defaultLetter;
    if (letter == '?') {
        s.say("\\n The %t variables have not been specified.", "\\x", s.c.phrase);
        return s.fail("E-set not specified");
    }
    if (letter != 'a' && letter != 'n' && letter != 'd') {
        return fault::refused(s.routine, TextView("E-Unexpected DEFLT " + std::string(1, letter)), s.errmes, fault::internal);
    }
    // For 'n' these views are chosen but not read, since every count becomes 0.
    const VecView<int32_t> pointers = letter == 'a' ? s.c.restrictPointers : s.c.defaultPointers;
    const VecView<int32_t> list = letter == 'a' ? s.c.restrictList : s.c.defaultList;
    listLength = 0;
    for (int32_t v = 1; v <= vars.nvar; ++v) {
        const int32_t n = letter == 'n' ? 0 : pointers(v);
        s.c.pointers(v) = n;
        // A count of zero or of all components says everything by itself; list entries exist just
        // for partly chosen variables. With 3, 2 and 4 components and counts 3, 1 and 2, the list
        // holds 1 + 2 = 3 entries.
        if (n == 0 || n == vars.components(v)) continue;
        for (int32_t k = 1; k <= n; ++k) {
            if (listLength + 1 > std::min<int32_t>(s.c.capacity, static_cast<int32_t>(s.c.list.size()))) {
                incpar(listLength + 1, s.c.capacity, s.c.capacityName, s.errmes);
                return s.traced();
            }
            ++listLength;
            // One index serves both lists because the source is packed by the same rule and in the
            // same variable order.
            s.c.list(listLength) = list(listLength);
        }
    }
    return true;
}

}  // namespace

void cmchss(const SetChoice& c, const ModelDescription& model, const PassTables& pass, ZkcmRecord& cm,
            int32_t& listLength, int32_t& total, TextRef subtotalDescription, Status& errmes)
{
    Choosing s(c, model, pass, cm, errmes);
    s.subtotal = isWord(c.phrase, "subtotal");
    s.description = s.subtotal ? TextView("summed over") : c.phrase;
    listLength = 0;
    total = 0;
    int32_t phraseWords = 0;
    // Counts the words of the phrase, a word starting at a nonblank after a blank.
    // "cumulatively-retained endogenous" gives 2, so the read below skips one word and leaves
    // `start` after the phrase.
    for (bool blank = true; const char ch : c.phrase.trimmed().sv()) {
        if (ch != ' ' && blank) ++phraseWords;
        blank = ch == ' ';
    }
    bool found = false;
    for (;;) {
        cmgnck(c.phrase, s.statement, cm, errmes);
        if (failed(kName, errmes)) return;
        if (s.statement == 0) break;
        // Done for the first statement alone; repeating it would wipe out the items of earlier
        // statements.
        if (!found && !begin(s)) return;
        found = true;
        FText<512> word;
        int32_t start = 0;
        cmgnwc(word, s.statement, 1, start, phraseWords - 1, cm, errmes);
        if (failed(kName, errmes)) return;
        int32_t end = 0;
        if (!items(s, start, end)) return;
        if (s.subtotal) {
            if (!description(s, end, subtotalDescription)) return;
            // Later subtotal statements stay untaken for the following calls.
            break;
        }
    }
    if (!found) {
        if (!byDefault(s, listLength)) return;
    } else {
        // Run once after the last statement, so the list comes out in variable order whatever the
        // order of the items.
        ssctl('y', 1, s.chosen, c.vars.nvar, c.vars.components, 0, c.pointers, c.capacity, c.capacityName, 0, c.list,
              listLength, errmes);
        if (failed(kName, errmes)) return;
    }
    // Summed from the counts, which both the statements and the default have filled in by now; the
    // list length would miss variables chosen in full.
    for (int32_t v = 1; v <= c.vars.nvar; ++v) total += c.pointers(v);
    zkto2("\\n  Total number (of components) chosen to", "\\n   be %t is %i.", s.description, " ", total, 0, errmes);
    if (!errmes.failed()) zkto(" ", errmes);
    // Endogenous components are never summed over: a statement naming only those sums nothing.
    if (!errmes.failed() && s.subtotal && found && total == 0)
        zkto2(" \\%\\% Subtotal statement number %i names no exogenous component: a subtotal",
              "\\n sums the effects of shocks to exogenous components, so name those, as in"
              "\\n subtotal xfs(\"lab\") = labour supply ;", " ", " ", s.statement, 0, errmes);
    if (errmes.failed()) peret(kName);
}
