// Choosing the components of one variable (cai1v2): one item of a closure, shock or
// subtotal choice applied to a component mark vector. The variable and its numbers are
// checked first (nothing changes when they are refused); then the chosen components get a
// temporary mark, the choice's count grows by the number newly chosen, and a second pass
// puts the final marks and lists the chosen components in increasing order. In the
// additive-shock form (ashock "a", tshock "t") the marks left are "N", "A" and "T".
#include <string>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "command/cmdaccess.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/utilities.h"

namespace {

constexpr TextView kName("CAI1V2");
constexpr int32_t kMostWidth = 80;

struct Item {
    const ChoiceItem& c;
    int32_t v = 0;
    int32_t n = 0;            // components of the variable
    bool commandFile = false;
    bool additive = false;

    char& target(int32_t cmp) const { return (*c.marks)(c.marksOffset + c.blockOffsets(v) + cmp)[0]; }
    bool eligible(int32_t cmp) const
    {
        return !c.restricted || (*c.restrictMarks)(c.restrictOffset + c.blockOffsets(v) + cmp)[0] == c.restrictMark;
    }
    // The choice as the messages name it.
    std::string description() const
    {
        if (!additive) return c.description.trimmedStr();
        return c.mark == 'a' ? "\"ashocked\"" : "\"tshocked\"";
    }
    // The Command-file marker at the item, when it stands on the Command file.
    void marker(Status& errmes) const
    {
        if (commandFile && c.statement > 0 && c.cm) cmsep("sm", *c.cm, c.statement, c.position, errmes);
    }
};

// The user-error exit, after the no-change note when asked.
void refuse(const Item& it, bool note, Status& errmes)
{
    if (note) zkto1(" (No change made to components of '%t'.)", it.c.name, 0, errmes);
    if (failed(kName, errmes)) return;
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed(kName, errmes)) return;
    if (recovery) return;
    fault::fail(kName, "E-Unexpected input in non-recovery mode", errmes, fault::plain);
}

// Step 3: a variable none of whose components pass the restriction.
bool noneEligible(const Item& it, Status& errmes)
{
    const ChoiceItem& c = it.c;
    if (!c.restricted || c.eligible(it.v) != 0) return false;
    if (c.mode == 's' && c.count == 0) return false;
    if (c.mode == 'a' && (it.n == 0 || isWord(c.description, "summed over") ||
                          (isWord(c.description, "shocked") && c.noneExogenousOk)))
        return false;
    it.marker(errmes);
    if (!errmes.failed())
        zkto2("\\n No components of '%t' are %t.", "\\x", c.name, c.restrictDescription, 0, 0, errmes);
    if (!errmes.failed()) zkto1(" Hence none can be chosen to be %t.", it.description(), 0, errmes);
    if (failed(kName, errmes)) return true;
    refuse(it, true, errmes);
    return true;
}

// Step 4: the listed numbers; false after a refusal.
bool numbersAccepted(const Item& it, Status& errmes)
{
    const ChoiceItem& c = it.c;
    if (c.mode != 's') return true;
    auto fail = [&](auto write) {
        it.marker(errmes);
        if (!errmes.failed()) write();
        if (failed(kName, errmes)) return false;
        refuse(it, true, errmes);
        return false;
    };
    if (c.count > it.n) {
        return fail([&] {
            zkto2("\\n The number of components nominated (%i) ", "is out of range.", " ", " ", c.count, 0, errmes);
            if (!errmes.failed())
                zkto2(" Variable '%t' only has %i components.", "\\x", c.name, " ", it.n, 0, errmes);
        });
    }
    for (int32_t k = 1; k <= c.count; ++k) {
        const int32_t cmp = c.numbers(c.numbersOffset + k);
        if (cmp < 1 || cmp > it.n) {
            return fail([&] {
                zkto1("\\n Component number %i chosen is out of range.", " ", cmp, errmes);
                if (!errmes.failed())
                    zkto2(" Variable '%t' only has %i components.", "\\x", c.name, " ", it.n, 0, errmes);
            });
        }
        if (it.eligible(cmp)) continue;
        return fail([&] {
            if (c.namesAvailable) {
                const std::string text = componentText(*c.model, *c.layout, it.v, cmp, errmes);
                if (!errmes.failed())
                    zktog("t", 0, "\\n %t [this is component number %i] is not\\b %t", "\\x", "\\x", text,
                          c.restrictDescription, " ", cmp, 0, 0.0f, 0.0f, errmes);
            } else {
                zktog("t", 0, "\\n Component number %i of variable '%t'", " is not\\b %t", "\\x", c.name,
                      c.restrictDescription, " ", cmp, 0, 0.0f, 0.0f, errmes);
            }
            if (!errmes.failed()) zkto1(" and so it cannot be chosen to be %t.", it.description(), 0, errmes);
        });
    }
    return true;
}

// Step 5: the temporary marks; counts of the components considered, already chosen and new.
bool firstPass(const Item& it, int32_t& considered, int32_t& already, int32_t& fresh, Status& errmes)
{
    const ChoiceItem& c = it.c;
    const int32_t items = c.mode == 'a' ? it.n : c.count;
    for (int32_t k = 1; k <= items; ++k) {
        const int32_t cmp = c.mode == 'a' ? k : c.numbers(c.numbersOffset + k);
        if (!it.eligible(cmp)) continue;
        ++considered;
        char& t = it.target(cmp);
        if (!it.additive) {
            if (t == c.mark) ++already;
            t = c.tempMark;
            continue;
        }
        if (t == c.mark || (c.mark == 't' && t == 'a')) ++already;
        if (t == 'n') {
            t = c.tempMark;
            ++fresh;
        } else if (t == 'y' || t == 'a' || t == 't') {
            t = '+';
        } else {
            fault::fail(kName, "E-Unexpected SUBSET case 0", errmes, fault::internal);
            return false;
        }
    }
    if (!it.additive) fresh = considered - already;
    return true;
}

// The final character of a position of the block, or 0 when the position was not chosen.
char finalMark(const Item& it, char t)
{
    const ChoiceItem& c = it.c;
    if (t == c.tempMark) return it.additive ? 'N' : c.mark;
    if (it.additive && t == '+') return c.mark == 'a' ? 'A' : 'T';
    return 0;
}

// Step 8: the final marks and the report.
void secondPass(const Item& it, int32_t considered, Status& errmes)
{
    const ChoiceItem& c = it.c;
    if (considered == it.n) {
        zkto2(" (All components of '%t' chosen to be\\b %t.)", "\\x", c.name, it.description(), 0, 0, errmes);
        if (failed(kName, errmes)) return;
        for (int32_t cmp = 1; cmp <= it.n; ++cmp) {
            const char f = finalMark(it, it.target(cmp));
            if (f == 0) return fault::fail(kName, "E-Unexpected SUBSET case 1", errmes, fault::internal);
            it.target(cmp) = f;
        }
        return;
    }
    zkto2(" (The following components of '%t'", " have been chosen to be\\b %t :", c.name, it.description(), 0, 0,
          errmes);
    if (failed(kName, errmes)) return;
    FText<kMostWidth> line;
    StreamedRun run;
    int32_t listed = 0;
    for (int32_t cmp = 1; cmp <= it.n; ++cmp) {
        const char f = finalMark(it, it.target(cmp));
        if (f == 0) continue;
        it.target(cmp) = f;
        ++listed;
        zklstc(0, c.width, line, true, cmp, run, errmes);
        if (failed(kName, errmes)) return;
    }
    zklstc(0, c.width, line, false, 0, run, errmes);
    if (!errmes.failed()) tsteqi(listed, considered, "E 1 320", errmes);
    if (errmes.failed()) peret(kName);
}

}  // namespace

void cai1v2(const ChoiceItem& c, ChoiceOutcome& outcome, Status& errmes)
{
    outcome = ChoiceOutcome();
    if (c.width > kMostWidth) {
        return fault::fail(kName, "E-LINE not long enough", errmes, fault::plain);
    }
    if (trimmedLength(c.description) > kMostWidth) {
        return fault::fail(kName, "E-SSDSC2 not long enough", errmes, fault::plain);
    }
    if (c.mode != 'a' && c.mode != 's') return fault::fail(kName, "E-Unexpected WHICH", errmes, fault::internal);
    Item it{c};
    zkcmdf(it.commandFile, errmes);
    if (failed(kName, errmes)) return;
    it.additive = isWord(c.description, "shocked") && (c.mark == 'a' || c.mark == 't') && c.tempMark == '?';

    bool found = false;
    gicfd(c.name, c.vars.nvar, c.vars.names, 1, c.vars.nvar, found, it.v, errmes);
    if (!found && !errmes.failed() && c.levelsAccepted)
        gicfd(c.name, c.vars.nvar, c.vars.levelsNames, 1, c.vars.nvar, found, it.v, errmes);
    if (failed(kName, errmes)) return;
    if (!found) {
        zkto1(" '%t' is not one of the variables.", c.name, 0, errmes);
        return refuse(it, false, errmes);
    }
    outcome.variable = it.v;
    it.n = c.vars.components(it.v);
    if (noneEligible(it, errmes) || errmes.failed() || !numbersAccepted(it, errmes) || errmes.failed()) return;

    int32_t considered = 0;
    int32_t already = 0;
    int32_t fresh = 0;
    if (!firstPass(it, considered, already, fresh, errmes)) return;
    c.pointers(it.v) += fresh;
    if (c.mode == 'a' && c.restricted && considered != c.eligible(it.v))
        return fault::fail(kName, "E-BGCOMP,BIGSET,BIGVAL problem", errmes, fault::internal);
    if (considered > 0) {
        secondPass(it, considered, errmes);
        if (errmes.failed()) return;
    }
    if (already > 0) zkto2("\\n (%i of these components were already %t.)", "\\x", it.description(), " ", already, 0, errmes);
    if (failed(kName, errmes)) return;
    outcome.chosen = fresh;
    outcome.already = already;
    outcome.success = true;
}
