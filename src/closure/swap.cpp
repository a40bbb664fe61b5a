// Swap statements on the Command file (encksw, enchvc): the components named on the left
// take the closure status of those named on the right and the other way round. Every check
// is made before anything changes; the first that fails is the only message, after the
// Command-file marker, and the swap fails with "E-Swap failed". Works on the marks `sbset1`
// and the counts excmp and endcmp of the condensed variables.
#include <string>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "command/cmdaccess.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/utilities.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// Exchanges the closure status of two equally long groups of components. encksw looks up both
// variables, then checks list sizes, ranges, marks and types in an order where each check relies
// on the ones before it. Side gives the checks one view of a group, whether it is a list or a
// whole variable, and Refusal turns a failed check into message lines and a status. Only after the
// last check does enchvc write to the marks and counts, once for each side, so a refused swap
// leaves the closure as it was.
constexpr TextView kName("ENCKSW");

// One side of the swap as the checks see it. It refers to the live marks and copies nothing. v is
// 0 until encksw has looked up the name, and count() and markOf() must not be called before that.
struct Side {
    const SwapSide& s;
    const ModelLayout& layout;
    const ClosureColumns& closure;
    int32_t v = 0;
    TextView label;  // "LHS" or "RHS"
    int32_t count() const { return s.count == 0 ? layout.zvinc1.cvcncp(v) : s.count; }
    // Gives the k-th component number, k from 1. With a list stored from first = 50, component(2)
    // is list(52); with count 0 the whole variable is meant and component(2) is simply 2.
    int32_t component(int32_t k) const { return s.count == 0 ? k : s.list(s.first + k); }
    char markOf(int32_t cmp) const { return closure.sbset1(closure.colbfc(v) + cmp)[0]; }
};

std::string typeWord(char mark) { return mark == 'x' ? "exogenous" : "endogenous"; }

// Writes the lines of one refused check after the marker; false so that callers return it.
struct Refusal {
    const ZkcmRecord& cm;
    int32_t statement;
    int32_t position;
    Status& errmes;
    template <class Write>
    bool operator()(Write write)
    {
        // The marker comes before the explanation, and write runs only if the marker went out. An
        // error while writing is kept in place of "E-Swap failed".
        cmsep("sm", cm, statement, position, errmes);
        if (!errmes.failed()) write();
        if (failed(kName, errmes)) return false;
        return fault::refused(kName, "E-Swap failed", errmes, fault::plain);
    }
};

void failedBecause(const Side& left, const Side& right, Status& errmes)
{
    zkto2("\\n Swap of components of variables '%t'", " and '%t' failed because:", left.s.name, right.s.name, 0, 0,
          errmes);
}

// Step 5 for one side: components in range and specified, and, for the left side, all of
// one type; `type` receives the left type.
bool sideChecked(const ModelDescription& model, const ModelLayout& layout, const Side& side, const Side& left,
                 const Side& right, bool names, Refusal& refuse, char& type, Status& errmes)
{
    // Runs over the list count as given, so it does nothing for a whole variable, whose numbers 1
    // to cvcncp are in range by themselves. It must come before the loop below, which uses the
    // numbers as offsets into the marks.
    for (int32_t k = 1; k <= side.s.count; ++k) {
        const int32_t cmp = side.component(k);
        if (cmp >= 1 && cmp <= layout.zvinc1.cvcncp(side.v)) continue;
        return refuse([&] {
            failedBecause(left, right, errmes);
            if (!errmes.failed())
                zkto2(" Component %i is not in range of valid components for %t.", "\\x", layout.zvinc1.cvcnam(side.v),
                      " ", cmp, 0, errmes);
        });
    }
    // Kept for the message about different types, which names the first component beside the one
    // that differs.
    const int32_t first = side.component(1);
    for (int32_t k = 1; k <= side.count(); ++k) {
        const int32_t cmp = side.component(k);
        const char m = side.markOf(cmp);
        // A component that no earlier statement has marked has no status to give to the other
        // side. This is why the order of the statements matters.
        if (m != 'x' && m != 'n') {
            return refuse([&] {
                if (names) {
                    const std::string text = componentText(model, layout, side.v, cmp, errmes);
                    if (!errmes.failed())
                        zktog("t", 0, "\\n %t [this is component number %i] on the %t of the swap",
                              "\\n  statement has not been specified as exogenous or %t.", "\\x", text, side.label,
                              "endogenous", cmp, 0, 0.0f, 0.0f, errmes);
                } else {
                    zktog("t", 0, "\\n Component number %i of %t on the %t of the swap      ",
                          "\\n  statement has not been specified as exogenous or %t.", "\\x",
                          layout.zvinc1.cvcnam(side.v), side.label, "endogenous", cmp, 0, 0.0f, 0.0f, errmes);
                }
                if (!errmes.failed())
                    zkto2("  [Remember that the order of exog/endog/swap statements",
                          "\\n    is important - see section 5.2.4 of ZKD-3.]", " ", " ", 0, 0, errmes);
            });
        }
        // The right side needs no more than a mark here, since rightOpposite compares its types
        // with the left one.
        if (side.label == "RHS") continue;
        // The first left component sets the type for the rest. With marks 'x' and 'n' on
        // components 2 and 5, type becomes 'x' and the swap is refused at k = 2.
        if (k == 1) {
            type = m;
            continue;
        }
        if (m == type) continue;
        return refuse([&] {
            if (names) {
                const std::string a = componentText(model, layout, side.v, first, errmes);
                const std::string b = componentText(model, layout, side.v, cmp, errmes);
                if (!errmes.failed())
                    zktog("t", 0, "\\n %t [this is component number %i] and",
                          "\\n  %t [this is component number %i] on the %t side of the swap",
                          "\\n  statement are of different exogenous/endogenous types.", a, b, "LHS", first, cmp, 0.0f,
                          0.0f, errmes);
            } else {
                zktog("t", 0, "\\n Component numbers %i and %i of %t", "\\n  on the %t side of the swap statement are",
                      "\\n  of different exogenous/endogenous types.", layout.zvinc1.cvcnam(side.v), "LHS", " ", first,
                      cmp, 0.0f, 0.0f, errmes);
            }
            if (!errmes.failed())
                zkto2("   [First is %t while the second is %t.]", "\\x", typeWord(type), typeWord(m), 0, 0, errmes);
        });
    }
    return true;
}

// Step 7: every right component of the type opposite to the left one.
bool rightOpposite(const ModelDescription& model, const ModelLayout& layout, const Side& right, char type, bool names,
                   Refusal& refuse, Status& errmes)
{
    for (int32_t k = 1; k <= right.count(); ++k) {
        const int32_t cmp = right.component(k);
        // sideChecked has already made sure that each right mark is 'x' or 'n', so a mark that
        // differs from type is the opposite one.
        if (right.markOf(cmp) != type) continue;
        return refuse([&] {
            if (names) {
                const std::string text = componentText(model, layout, right.v, cmp, errmes);
                if (!errmes.failed())
                    zkto2("\\n %t [this is component number %i] on the RHS side of the", "\\x", text, " ", cmp, 0,
                          errmes);
            } else {
                zkto2("\\n Component number %i of %t on the RHS side of the", "\\x", layout.zvinc1.cvcnam(right.v), " ",
                      cmp, 0, errmes);
            }
            if (!errmes.failed())
                zkto2("\\n  swap statement is of the SAME exogenous/endogenous %t",
                      "\\n  components on the LHS of the swap statement, namely %t.", "type as all", typeWord(type), 0,
                      0, errmes);
            if (!errmes.failed()) zkto("  [Those on RHS should be of opposite type from those on LHS.]", errmes);
        });
    }
    return true;
}

}  // namespace

// Gives the components of one side the new mark and moves the counts with them. The old mark is
// not looked at, so on entry the components must carry the opposite mark, or excmp and endcmp no
// longer agree with the marks.
void enchvc(const ModelLayout& layout, ClosureColumns& closure, char mark, int32_t v, const SwapSide& side)
{
    const int32_t n = side.count == 0 ? layout.zvinc1.cvcncp(v) : side.count;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t cmp = side.count == 0 ? k : side.list(side.first + k);
        closure.sbset1(closure.colbfc(v) + cmp)[0] = mark;
        // One step moves a component between the counts: for 'n' it is 1, so excmp falls and
        // endcmp rises, and for 'x' it is -1 with the reverse effect. Their sum stays the same.
        const int32_t step = mark == 'n' ? 1 : -1;
        closure.excmp(v) -= step;
        closure.endcmp(v) += step;
    }
}

void encksw(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, const SwapSide& leftSide,
            const SwapSide& rightSide, int32_t statement, int32_t position, bool namesAvailable, ZkcmRecord& cm,
            Status& errmes)
{
    bool commandFile = false;
    zkcmdf(commandFile, errmes);
    if (failed(kName, errmes)) return;
    // The error marker points into a Command file, so a call without one is an internal fault.
    if (!commandFile) return fault::fail(kName, "E-Expect Command file", errmes, fault::internal);
    Side left{leftSide, layout, closure, 0, "LHS"};
    Side right{rightSide, layout, closure, 0, "RHS"};
    Refusal refuse{cm, statement, position, errmes};
    for (Side* side : {&left, &right}) {
        bool found = false;
        gicfd(side->s.name, model.zvinc1.NUMCVC, layout.zvinc1.cvcnam, 1, model.zvinc1.NUMCVC, found, side->v, errmes);
        // A name not found in cvcnam is tried once more in cvclvn before the swap is refused.
        if (!found && !errmes.failed())
            gicfd(side->s.name, model.zvinc1.NUMCVC, layout.zvinc1.cvclvn, 1, model.zvinc1.NUMCVC, found, side->v,
                  errmes);
        if (failed(kName, errmes)) return;
        if (!found) {
            refuse([&] { zkto1("\\n There is no variable called '%t'.", side->s.name, 0, errmes); });
            return;
        }
    }
    for (Side* side : {&left, &right}) {
        // A list longer than the variable is refused before the two sides are compared. A count of
        // 0, meaning all components, always passes.
        if (side->s.count <= layout.zvinc1.cvcncp(side->v)) continue;
        refuse([&] {
            failedBecause(left, right, errmes);
            if (!errmes.failed())
                zkto2(" The number of swap components (%i) of '%t' is greater than", "\\x", side->s.name, " ",
                      side->s.count, 0, errmes);
            if (!errmes.failed())
                zkto2(" the total number of components of '%t', (%i).", "\\x", side->s.name, " ",
                      layout.zvinc1.cvcncp(side->v), 0, errmes);
        });
        return;
    }
    // Uses count(), so a whole variable with 4 components can be swapped against a list of 4
    // numbers.
    if (left.count() != right.count()) {
        refuse([&] {
            zkto2("\\n Number of components to be swapped between '%t'", "\\n  and '%t' not compatible.", left.s.name,
                  right.s.name, 0, 0, errmes);
            if (!errmes.failed())
                zkto2(" This is because the number of swap components (%i) of %s", "\\x", " on the left hand side", " ",
                      left.count(), 0, errmes);
            if (!errmes.failed())
                zkto2(" is not equal to the number (%i) on the right hand side.", "\\x", " ", " ", right.count(), 0,
                      errmes);
        });
        return;
    }
    // The blank stays when the left side has no components, because sideChecked then never reaches
    // its first one.
    char type = ' ';
    if (!sideChecked(model, layout, left, left, right, namesAvailable, refuse, type, errmes)) return;
    if (type != 'x' && type != 'n') {
        // Both sides have the same count at this point, so the right side is empty as well and the
        // statement has no effect.
        if (left.count() == 0) return;  // nothing to swap
        return fault::fail(kName, "E-TP1 problem", errmes, fault::internal);
    }
    if (!sideChecked(model, layout, right, left, right, namesAvailable, refuse, type, errmes)) return;
    if (!rightOpposite(model, layout, right, type, namesAvailable, refuse, errmes)) return;
    // The left side takes the opposite of its old type and the right side takes type. Swapping 3
    // exogenous components with 3 endogenous ones lowers excmp by 3 on the left and raises it by 3
    // on the right, so the total stays the same. Both sides may belong to one variable: their
    // marks were opposite, so no component stands on both.
    enchvc(layout, closure, type == 'x' ? 'n' : 'x', left.v, left.s);
    enchvc(layout, closure, type, right.v, right.s);
    // The marks are already changed here, so a failure to write this line is reported but does not
    // undo the swap.
    zktog("t", 0, " (Swapped %i component(s) of '%t' and '%t'.)", "\\x", "\\x", left.s.name, right.s.name, " ",
          left.count(), 0, 0.0f, 0.0f, errmes);
    if (errmes.failed()) peret(kName);
}
