// The shock statements of the Command file (cmchsh): "shock", "final_level", "change",
// "percent_change", "ashock" and "tshock", taken kind by kind (so that additional and
// target shocks act on the shocks of all other statements wherever they stand) and, within
// a kind, in Command-file order. The chosen components are marked in a component mark
// vector ("y" shocked, "a" given an ashock, "t" given a tshock) restricted to the
// exogenous components; the values of each variable stay together in `shock`, in
// increasing component order. Fills zvinc1::shcomp, zvinc5::shlst and zvinc5::shock.
#include <algorithm>
#include <string>
#include <vector>

#include "closure/closureinternal.h"
#include "closure/shockinternal.h"
#include "command/cmdaccess.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/utilities.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// Turns the shock statements into one array of values packed by variable and component, with a
// count per variable and a list of the shocked components. cmchsh walks the kinds and hands each
// statement to `statement`, which reads the reference, picks the components, obtains one value per
// picked component from shockValues and merges the values into the array. What must survive from
// one statement to the next sits in a single Reading: the marks, the value count and the shock
// file. The order of steps matters, since picking already raises the variable's count in shcomp
// before merge makes room. A step that returns false ends the processing of all statements.
constexpr TextView kName("CMCHSH");
constexpr int32_t kListingWidth = 70;
constexpr int32_t kMostArguments = 7;

// `letter` becomes ShockStatement::kind and steers the mark, the conversion of values and the
// merge. `heading` is a message text whose %s receives `rule`; a null heading prints nothing.
struct Kind {
    const char* keyword;
    char letter;
    const char* heading;
    const char* rule;
};
// The order of the rows is the order of processing. "ashock" and "tshock" come last so that the
// shocks they add to or override are already stored, and "ashock" precedes "tshock" so that a
// component given both is caught when the tshock is read.
constexpr Kind kKinds[] = {
    {"shock", 's', nullptr, nullptr},
    {"final_level", 'l', "\\n FINAL_LEVEL STATEMENTS\\n%s\\n", " ----------------------"},
    {"change", 'c', "\\n CHANGE STATEMENTS\\n%s\\n", " -----------------"},
    {"percent_change", 'p', "\\n PERCENT_CHANGE STATEMENTS\\n%s\\n", " -------------------------"},
    {"ashock", 'a', "\\n ADDITIONAL SHOCKS (ashocks)\\n%s\\n", " ---------------------------"},
    {"tshock", 't', "\\n TARGET SHOCKS (tshocks)\\n%s\\n", " -----------------------"},
};

// Only the lower-case marks count. merge therefore has to turn its temporary 'N', 'A' and 'T' back
// before the next statement copies the marks and before cmchsh folds them into 'y'.
bool shocked(char mark) { return mark == 'y' || mark == 'a' || mark == 't'; }

// The state of the reader across statements.
struct Reading : Reporter {
    Reading(const ModelDescription& description, PassTables& tables, const ShockInput& in, ZkcmRecord& store,
            Status& status)
        : Reporter{kName, status}, model(description), pass(tables), layout(tables.layout), closure(tables.closure),
          simulation(tables.simulation), input(in), cm(store)
    {
    }
    const ModelDescription& model;
    PassTables& pass;
    const ModelLayout& layout;
    ClosureColumns& closure;
    const Zvinc5SimulationRecord& simulation;
    const ShockInput& input;
    ZkcmRecord& cm;
    // Values now held in `shock`. It changes only at the end of merge, so between choose and merge
    // it lags behind the sum of shcomp by the number of newly shocked components.
    int32_t nshk = 0;
    int32_t total = 0;
    bool started = false;
    TextArray exogenous;          // "x" on the exogenous components
    TextArray marks;              // "n", "y", "a", "t" (and "N", "A", "T" while merging)
    // With variables of 3 and 2 components the offsets are 0 and 3, so component 1 of variable 2
    // has its mark at position 4.
    Vec<int32_t> offsets;         // components of all earlier variables
    Vec<int32_t> work;            // the component numbers of a statement
    // Outlives a statement so that a Header Array file named again by a later statement need not
    // be reopened.
    ShockFile file;

    // Both numbers count from 1. The result is a reference into `marks`, so assigning to it
    // changes the stored mark.
    char& mark(int32_t v, int32_t c) { return marks(offsets(v) + c)[0]; }
};

// At the first statement: the marks, the counts and "$del_Comp" in a model with complementarities.
bool start(Reading& r)
{
    r.started = true;
    r.total = 0;
    const int32_t nvar = r.model.zvinc1.NUMCVC;
    // At least one element is asked for, so a model without variables still gets a valid array;
    // `size` below does the same for a model without components.
    if (r.offsets.allocate({std::max(nvar, 1)}) != 0) return r.fail("E-Insufficient memory");
    for (int32_t v = 1; v <= nvar; ++v) {
        r.offsets(v) = r.total;
        r.total += r.layout.zvinc1.cvcncp(v);
        // merge finds a variable's block by adding up the counts before it, so every count has to
        // start from zero.
        r.closure.shcomp(v) = 0;
    }
    const int32_t size = std::max(r.total, 1);
    r.exogenous = TextArray(1, size);
    r.marks = TextArray(1, size);
    if (r.work.allocate({size}) != 0) return r.fail("E-Insufficient memory");
    for (int32_t c = 1; c <= size; ++c) r.marks(c) = TextView("n");
    // Spreads the exogenous list of the closure into one letter per component, which choose uses
    // both to restrict the pick and to list the components of a whole variable.
    ssltc('x', 'n', r.closure.excmp, r.closure.exlst, r.layout.zvinc1.cvcncp, r.total, nvar, size, 1, r.exogenous,
          r.errmes);
    if (r.errmes.failed()) return r.traced();
    if (!r.input.complementarities) return true;
    bool found = false;
    int32_t v = 0;
    gicfd("$del_Comp", nvar, r.layout.zvinc1.cvcnam, 1, nvar, found, v, r.errmes);
    if (r.errmes.failed()) return r.traced();
    if (!found || r.layout.zvinc1.cvcncp(v) < 1) return true;
    // Checked before the write to shock(1) below, which needs room for one value.
    if (r.simulation.MMSHK < 1) return fault::refused(r.routine, "E-MMSHK too small", r.errmes, fault::internal);
    r.closure.shcomp(v) = 1;
    // Position 1 is right whatever the number of the variable, because no other shock is stored
    // yet. The count, the value, nshk and the mark must all be set together, or merge would later
    // find them in disagreement.
    r.closure.shock(1) = 1.0f;
    r.nshk = 1;
    r.mark(v, 1) = 'y';
    r.say(" (Complementarity variable %t automatically shocked by 1.)", "\\x", r.layout.zvinc1.cvcnam(v));
    return !r.errmes.failed() || r.traced();
}

// The variable reference of the statement (its second word): the variable, how the
// components were given and, in r.work, their numbers; `next` is left after it.
bool reference(Reading& r, ShockStatement& s, int32_t& next, std::string& name, char& mode, int32_t& count)
{
    FText<512> word;
    int32_t afterKeyword = 0;
    int32_t after = 0;
    // The keyword is read only to learn where it ends. That offset is kept apart from `after`
    // because the reference is read again from there, by cmgas or by cmgvcl.
    cmgnwc(word, s.statement, 1, afterKeyword, 0, r.cm, r.errmes);
    if (!r.errmes.failed()) cmgnwc(word, s.statement, afterKeyword, after, 0, r.cm, r.errmes);
    if (r.errmes.failed()) return r.traced();
    const std::size_t open = word.view().sv().find('(');
    const int32_t capacity = static_cast<int32_t>(r.work.size());
    bool increasing = true;
    if (open != std::string_view::npos) {
        if (!r.input.setInfo) {
            markShockWord(s, after, word, r.errmes);
            r.say("Cannot process '%t'.", "\\x", word);
            r.say("\\n Set,subset and/or variable argument info is not available.");
            return r.fail("E-Set or variable info not available");
        }
        name = word.view().sv().substr(0, open);
        ArgumentList args;
        cmgas(s.statement, afterKeyword, next, r.layout.zvinc5.NUMST, r.layout.zvinc5.stnm, kMostArguments, args, r.cm,
              r.errmes);
        if (r.errmes.failed()) return r.traced();
        bool success = false;
        clcmpa(TextView(name), args, condensedVariables(r.model, r.layout), r.layout, r.pass.coefficients.zvinc6, true,
               capacity, "MMCOMP", 0, r.work, count, success, increasing, r.errmes);
        if (r.errmes.failed()) return r.traced();
        if (!success) return fault::refused(r.routine, "E-CLCMPA error", r.errmes, fault::internal);
        // An argument list has been turned into component numbers, so from here on it is handled
        // like a list of numbers. `argumentList` still records the difference, because the check
        // for increasing order exempts such a list after "select from".
        mode = 's';
        s.numbersGiven = s.argumentList = true;
    } else {
        cmgvcl(s.statement, afterKeyword, next, word, mode, condensedVariables(r.model, r.layout), true, capacity,
               "MMCOMP", r.work, count, increasing, r.cm, r.errmes);
        if (r.errmes.failed()) return r.traced();
        name = word.trimmedStr();
        s.numbersGiven = mode == 's';
    }
    bool found = false;
    gicfd(TextView(name), r.model.zvinc1.NUMCVC, r.layout.zvinc1.cvcnam, 1, r.model.zvinc1.NUMCVC, found, s.v,
          r.errmes);
    // A name that is no linear variable is tried as the name of a levels variable, so either name
    // leads to the same variable number.
    if (!found && !r.errmes.failed())
        gicfd(TextView(name), r.model.zvinc1.NUMCVC, r.layout.zvinc1.cvclvn, 1, r.model.zvinc1.NUMCVC, found, s.v,
              r.errmes);
    if (r.errmes.failed()) return r.traced();
    // An unknown name is not refused here: 0 passes through someExogenous, and the name goes on to
    // the component marker in choose.
    if (!found) s.v = 0;
    return true;
}

// "=" and an optional "select from": the offset where the values begin.
bool valuesStart(Reading& r, ShockStatement& s, int32_t& next)
{
    cmexwd("=", next, next, 0, r.cm, s.statement, r.errmes);
    if (r.errmes.failed()) return r.traced();
    FText<512> word;
    int32_t after = 0;
    cmgnwc(word, s.statement, next, after, 0, r.cm, r.errmes);
    if (r.errmes.failed()) return r.traced();
    // The word was only looked at. `next` still stands just after "=", so shockValues reads the
    // same word again as the first of the values.
    if (!isWord(word, "select")) return true;
    s.select = true;
    cmexwd("from", after, next, 0, r.cm, s.statement, r.errmes);
    return !r.errmes.failed() || r.traced();
}

// A variable none of whose components is exogenous: refused, unless the option lets a
// select-mode statement name it (then nothing is shocked).
bool someExogenous(Reading& r, ShockStatement& s, int32_t next, TextView name)
{
    if (s.v == 0 || r.layout.zvinc1.cvcncp(s.v) == 0 || r.closure.excmp(s.v) > 0) return true;
    if (r.input.noExogenousAllowed && s.select) {
        r.say("\\%\\% For information only. No components of variable '%t'", "\\x", r.layout.zvinc1.cvcnam(s.v));
        r.say("  are exogenous, so none will be shocked.");
        return !r.errmes.failed() || r.traced();
    }
    markShockWord(s, next, name, r.errmes);
    r.say("\\n No components of '%t' are %t.", "\\x", r.layout.zvinc1.cvcnam(s.v), "exogenous");
    r.say(" Hence none can be chosen to be %t.", "\\x", "shocked");
    return r.fail("E-Invalid shock statement");
}

// Components already shocked by the kind's rules: the repeat lines and the error.
bool repeated(Reading& r, ShockStatement& s, int32_t next, TextView name)
{
    markShockWord(s, next, name, r.errmes);
    // The wording follows the rule of the kind: an ashock clashes with an earlier ashock, a tshock
    // with an earlier tshock or ashock, and the remaining kinds with one another, since they share
    // the mark 'y'.
    r.say("\\n Some components of '%t' have been specified ",
          s.kind == 'a'   ? TextView("   more than once in \"ashock\" statements.")
          : s.kind == 't' ? TextView("   more than once in \"tshock\"/\"ashock\" statements.")
                          : TextView("more than once."),
          r.layout.zvinc1.cvcnam(s.v));
    if (s.kind == 't') {
        r.say("  [Cannot give two \"tshock\"s to the same component of %s.]", "\\x", "a variable");
        r.say("  [Cannot give \"tshock\" to component %s.]", "\\x", "already given \"ashock\"");
    }
    // What to write instead. The status names the case, not the routine that found it.
    const TextView variable = r.layout.zvinc1.cvcnam(s.v).trimmed();
    if (s.kind == 'a') {
        r.say(" \\%\\% Statement number %i gives an \"ashock\" to components of '%t'",
              "\\n that an earlier \"ashock\" gave one: add the two together in one \"ashock\".", variable, " ",
              s.statement);
        return r.fail("E-Components specified more than once (ashock case)");
    }
    if (s.kind == 't') {
        r.say(" \\%\\% Statement number %i gives a \"tshock\" to components of '%t'",
              "\\n that already have a \"tshock\" or an \"ashock\": give each component one of them.", variable,
              " ", s.statement);
        return r.fail("E-Components specified more than once (tshock case)");
    }
    r.say(" \\%\\% Statement number %i shocks components of '%t'",
          "\\n that an earlier statement shocked: shock each component once."
          "\\n To add to a shock, use \"ashock\"; to replace it, \"tshock\".",
          variable, " ", s.statement);
    return r.fail("E-Components specified more than once");
}

// Chooses the statement's components through the component marker.
bool choose(Reading& r, ShockStatement& s, int32_t next, TextView name, char mode, int32_t count, int32_t& fresh)
{
    ChoiceItem item;
    item.vars = condensedVariables(r.model, r.layout);
    item.levelsAccepted = true;
    item.blockOffsets = r.offsets;
    item.name = name;
    item.mode = mode;
    item.numbers = r.work;
    item.count = count;
    item.marks = &r.marks;
    // "shock", "final_level", "change" and "percent_change" all mark with 'y', which is how a
    // component shocked by two of them is noticed as a repeat.
    item.mark = s.kind == 'a' ? 'a' : s.kind == 't' ? 't' : 'y';
    item.tempMark = '?';
    item.description = "shocked";
    item.restricted = true;
    item.restrictMarks = &r.exogenous;
    item.restrictMark = 'x';
    item.restrictDescription = "exogenous";
    item.eligible = r.closure.excmp;
    item.pointers = r.closure.shcomp;
    item.width = kListingWidth;
    item.namesAvailable = r.input.setInfo;
    item.noneExogenousOk = r.input.noExogenousAllowed && s.select;
    item.statement = s.statement;
    item.position = wordPosition(r.cm, s.statement, next, name);
    item.cm = &r.cm;
    item.model = &r.model;
    item.layout = &r.layout;
    ChoiceOutcome outcome;
    cai1v2(item, outcome, r.errmes);
    if (r.errmes.failed()) return r.traced();
    if (!outcome.success) return fault::refused(r.routine, "E-CHAI1V error", r.errmes, fault::internal);
    if (outcome.variable != s.v) return fault::refused(r.routine, "E-VNUM,VNUM2 problem", r.errmes, fault::internal);
    if (outcome.already > 0) return repeated(r, s, next, name);
    // `fresh` counts the components that had no shock before, while `chosen` also holds those that
    // an ashock or tshock modifies. An ashock on components 1, 2 and 3 where 2 is already shocked
    // gives 3 chosen and 2 fresh.
    fresh = outcome.chosen;
    s.chosen.clear();
    if (mode == 's') {
        // Keeps the order in which the statement gives the numbers, because the values are matched
        // to them by position.
        for (int32_t k = 1; k <= count; ++k) s.chosen.push_back(r.work(k));
    } else {
        // For a whole variable the exogenous components are taken in increasing order: with 1, 3
        // and 4 exogenous out of 5, three values are expected and go to those components.
        for (int32_t c = 1; c <= r.layout.zvinc1.cvcncp(s.v); ++c) {
            if (r.exogenous(r.offsets(s.v) + c)[0] == 'x') s.chosen.push_back(c);
        }
    }
    return true;
}

// Combines an ashock or a tshock with the shock a component already has.
bool combined(Reading& r, const ShockStatement& s, int32_t cmp, float given, float& existing)
{
    if (s.kind == 't') {
        // The earlier value is dropped whatever the type of the variable; the type test below
        // concerns ashocks only.
        existing = given;
        r.say("(Target shock of %r for component number %i of", " variable '%t' overrides other shock to this.)",
              r.layout.zvinc1.cvcnam(s.v), " ", cmp, given);
        return !r.errmes.failed() || r.traced();
    }
    const char type = r.model.zvinc1.cvctp(s.v)[0];
    if (type != 'c' && type != 'p') {
        r.say("\\n \\%\\% ashock only allowed for change and %s.", "\\x", "percentage-change variables");
        r.say("\\n  Hence not allowed for variable '%t'.", "\\x", r.layout.zvinc1.cvcnam(s.v));
        return r.fail("E-Invalid ashock statement");
    }
    const double e = existing;
    const double a = given;
    // Changes add up, percentage changes compound: 10 with an ashock of 20 becomes 30 for a change
    // variable, but (1.1 * 1.2 - 1) * 100 = 32 for a percentage-change one. The work is done in
    // double and rounded once.
    existing = static_cast<float>(type == 'c' ? e + a : ((e / 100 + 1) * (a / 100 + 1) - 1) * 100);
    if (!r.errmes.failed())
        zktog("t", 0, "(Accumulated shock for component number %i of", " variable '%t' is %r.)", "\\x",
              r.layout.zvinc1.cvcnam(s.v), " ", " ", cmp, 0, existing, 0.0f, r.errmes);
    return !r.errmes.failed() || r.traced();
}

// Merges the statement's values into `shock`: the variable's block rebuilt in component
// order from its earlier values (combined with an ashock or tshock where the component had
// one) and the new ones; the values of later variables move up by `fresh`.
bool merge(Reading& r, const ShockStatement& s, const std::vector<char>& before, int32_t fresh)
{
    int32_t first = 0;
    for (int32_t u = 1; u < s.v; ++u) first += r.closure.shcomp(u);
    // shcomp already includes this statement's new components, so taking `fresh` away gives the
    // number of values the variable has in `shock` at this moment.
    const int32_t old = r.closure.shcomp(s.v) - fresh;
    const int32_t n = r.layout.zvinc1.cvcncp(s.v);
    std::vector<float> earlier(static_cast<std::size_t>(n), 0.0f);
    std::vector<bool> had(static_cast<std::size_t>(n), false);
    int32_t rank = 0;
    for (int32_t c = 1; c <= n; ++c) {
        // The marks as they were before choose are needed, since the present ones no longer tell
        // old shocks from new. The k-th component shocked earlier owns the k-th value of the
        // block: marks y, n, y, n give components 1 and 3 the values at first + 1 and first + 2.
        if (!shocked(before[static_cast<std::size_t>(c - 1)])) continue;
        if (++rank > old) return fault::refused(r.routine, "E-TPSHK error", r.errmes, fault::internal);
        had[static_cast<std::size_t>(c - 1)] = true;
        earlier[static_cast<std::size_t>(c - 1)] = r.closure.shock(first + rank);
    }
    // A disagreement between marks and count would attach values to the wrong components, so it
    // stops the run before anything in `shock` is changed.
    if (rank != old) return fault::refused(r.routine, "E-TPSHK error", r.errmes, fault::internal);
    std::vector<float> given(static_cast<std::size_t>(n), 0.0f);
    for (std::size_t k = 0; k < s.chosen.size(); ++k) {
        const int32_t c = s.chosen[k];
        // Values are laid out by component number, which frees the rebuild below from the order in
        // `chosen`. Where the component had a shock, `combined` also updates `earlier`, and that
        // is the value which goes into the block.
        given[static_cast<std::size_t>(c - 1)] = s.values[k];
        if (had[static_cast<std::size_t>(c - 1)] &&
            !combined(r, s, c, s.values[k], earlier[static_cast<std::size_t>(c - 1)]))
            return false;
    }
    std::vector<float> block;
    for (int32_t c = 1; c <= n; ++c) {
        char& m = r.mark(s.v, c);
        // Must be worked out before the next line replaces 'N', the mark of a component that an
        // ashock or tshock shocks for the first time. The kind letters 'a' and 't' are also the
        // final marks, hence the direct assignment of s.kind.
        const bool fresh1 = m == 'N' || (!had[static_cast<std::size_t>(c - 1)] && m == 'y');
        if (m == 'N') m = s.kind;
        if (m == 'A' || m == 'T') m = static_cast<char>(m - 'A' + 'a');
        // Example: earlier values 5 and 7 on components 1 and 4, and a new statement giving 1 and
        // 2 to components 2 and 3, make the block 5, 1, 2, 7. An unshocked component adds nothing,
        // so its mark has to be 'n'.
        if (had[static_cast<std::size_t>(c - 1)]) block.push_back(earlier[static_cast<std::size_t>(c - 1)]);
        else if (fresh1) block.push_back(given[static_cast<std::size_t>(c - 1)]);
        else if (m != 'n') return fault::refused(r.routine, "E-Expect SSET equal to N", r.errmes, fault::internal);
    }
    // A block of another length would shift the start of every later variable's values away from
    // what the counts say.
    if (static_cast<int32_t>(block.size()) != r.closure.shcomp(s.v))
        return fault::refused(r.routine, "E-Problem inserting shocks", r.errmes, fault::internal);
    // The later values move up, then the block goes in.
    for (int32_t k = r.nshk; k > first + old; --k) r.closure.shock(k + fresh) = r.closure.shock(k);
    for (std::size_t k = 0; k < block.size(); ++k) r.closure.shock(first + 1 + static_cast<int32_t>(k)) = block[k];
    r.nshk += fresh;
    return true;
}

// One statement of kind `kind`.
bool statement(Reading& r, int32_t number, char kind)
{
    ShockStatement s(r.cm, r.model, r.pass);
    s.statement = number;
    s.kind = kind;
    int32_t next = 0;
    std::string name;
    char mode = 'a';
    int32_t count = 0;
    if (!reference(r, s, next, name, mode, count)) return false;
    // Kept because valuesStart moves `next` on, while messages about the variable have to point at
    // the reference. valuesStart runs before someExogenous since the latter depends on whether
    // "select from" was given.
    const int32_t afterReference = next;
    if (!valuesStart(r, s, next) || !someExogenous(r, s, afterReference, TextView(name))) return false;
    std::vector<char> before;
    // Has to be copied before choose alters the marks; merge relies on it to pair the stored
    // values with their components.
    for (int32_t c = 1; s.v > 0 && c <= r.layout.zvinc1.cvcncp(s.v); ++c) before.push_back(r.mark(s.v, c));
    int32_t fresh = 0;
    if (!choose(r, s, afterReference, TextView(name), mode, count, fresh)) return false;
    const int32_t n = static_cast<int32_t>(s.chosen.size());
    // After "select from" the statement supplies a value for every component of the variable, not
    // just the chosen ones. With 10 values stored and 3 of 20 components selected, the room asked
    // for is 10 + 3 + 20 = 33, more than the merged result takes up.
    const int32_t m = s.select ? r.layout.zvinc1.cvcncp(s.v) : n;
    const int32_t room = r.nshk + n + m;
    if (r.simulation.MMSHK < room || r.closure.shock.size() < room) {
        r.say("\\n (Need room in SHOCK array for at least %i numbers.)", "\\x", " ", " ", room);
        if (!r.errmes.failed())
            incpar(room, std::min<int32_t>(r.simulation.MMSHK, static_cast<int32_t>(r.closure.shock.size())), "MMSHK",
                   r.errmes);
        return r.traced();
    }
    // On success s.values holds one value per entry of s.chosen, in the same order, with levels
    // and rate values already converted into shocks.
    if (!shockValues(s, next, r.input, r.file, r.errmes)) return false;
    return merge(r, s, before, fresh);
}

// The close reports into a Status of its own, so its outcome neither replaces the error that ended
// the reading nor turns a good run into a failed one. Calling it with no file open does nothing.
void closeShockFile(Reading& r)
{
    if (!r.file.open) return;
    Status closing;
    clseq(r.input.fileUnit, "keep", closing);
    r.file.open = false;
}

}  // namespace

void cmchsh(const ModelDescription& model, PassTables& pass, const ShockInput& input, ZkcmRecord& cm, int32_t& nshk,
            ShockRecord& shkstat, Status& errmes)
{
    Reading r(model, pass, input, cm, errmes);
    const ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    // Stays 0 on each early return; the real count is handed over only after the list of shocked
    // components has been built.
    nshk = 0;
    for (const Kind& kind : kKinds) {
        bool headed = false;
        for (;;) {
            int32_t number = 0;
            cmgnck(std::string_view(kind.keyword), number, cm, errmes);
            if (errmes.failed()) return closeShockFile(r), peret(kName);
            if (number == 0) break;
            // Done on demand, so `started` also tells afterwards whether there was a statement of
            // any kind. The automatic complementarity shock is made inside start and thus cannot
            // stand in for a missing statement.
            if (!r.started && !start(r)) return closeShockFile(r);
            if (kind.heading && !headed) {
                headed = true;
                r.say(std::string_view(kind.heading), "\\x", std::string_view(kind.rule));
            }
            if (!statement(r, number, kind.letter)) return closeShockFile(r);
        }
    }
    closeShockFile(r);
    if (!r.started) {
        r.say("\\n \\%\\% There are no \"shock\" statements in the %s.", "\\x", "Command file");
        r.say("\\n At least one shock must be specified.");
        r.fail("E-No shock statements");
        return;
    }
    // The list is built from a single mark letter, so the components given an ashock or tshock are
    // first made equal to the others. The distinction is no longer needed once all kinds have been
    // read.
    for (int32_t c = 1; c <= r.total; ++c) {
        if (shocked(r.marks(c)[0])) r.marks(c) = TextView("y");
    }
    ssctl('y', 1, r.marks, model.zvinc1.NUMCVC, layout.zvinc1.cvcncp, 0, closure.shcomp, pass.simulation.MMLIST,
          "MMLIST", 0, closure.shlst, shkstat.nshlst, errmes);
    if (!errmes.failed()) zkto(" ", errmes);
    if (failed(kName, errmes)) return;
    nshk = r.nshk;
}
