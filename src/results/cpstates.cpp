// States of a complementarity and the steps of the approximate run: yqcps1 decides the
// state of every component before and after the period of an action, reports the states,
// their changes and their accuracy, finds where in a step a state changes and, for "acc",
// switches the closure so that the accurate run holds each component in its state; yqcplv
// picks one variable's levels values out of a levels list; yqcprs sets the length of the
// next or of the redone step. Reads and writes the complementarity run's state handed to
// them (cplog2, cplog3, cplog9 and cpdbl; reads cplog1) and reads the setting cplog7 of the
// options; "acc" writes the states the call hands (cpcst), "end-subint" reads them.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/textlen.h"
#include "results/complementarity.h"
#include "tables/tablerecords.h"

namespace {

constexpr TextView kS1("YQCPS1");

// The state of a component from d = X - E and its bounds; an undefined comparison gives
// state 2 for kind 'L' and state 3 for kinds 'U' and 'B'. Values may be undefined (NaN):
// every comparison of them here is a quiet one, which raises no invalid-operation flag
// for the run's arithmetic checks to report later.
int state(char kind, double d, float lower, float upper)
{
    // A value exactly on a bound belongs to state 2. For kind 'B' with bounds 0 and 5, d = -0.1
    // gives 1, d = 0 and d = 5 give 2, and d = 5.1 gives 3. A kind other than 'L' or 'U' is
    // handled as two-sided.
    switch (kind) {
    case 'L': return std::isless(d, lower) ? 1 : 2;
    case 'U': return std::islessequal(d, upper) ? 2 : 3;
    default: return std::isless(d, lower) ? 1 : std::islessequal(d, upper) ? 2 : 3;
    }
}

// One component's values on one side of the period, before or after, with the state they imply. k
// counts from 1; l or u stays 0 where the complementarity has no such bound, so test hasLower or
// hasUpper before using it.
struct Component {
    int32_t k = 0;
    float x = 0, e = 0, l = 0, u = 0;
    double d = 0;
    int s = 0;
};

// Reads position k - 1 of the pre or post vectors, and a bound vector just where that bound
// exists. The vectors must therefore hold at least k values; nothing here checks it.
Component pick(const OneComplementarity& cp, const ComplementarityValues& v, int32_t k, bool post)
{
    const std::size_t i = static_cast<std::size_t>(k - 1);
    Component c;
    c.k = k;
    c.x = post ? v.xpost[i] : v.xpre[i];
    c.e = post ? v.epost[i] : v.epre[i];
    c.l = cp.hasLower() ? (post ? v.lpost[i] : v.lpre[i]) : 0.0f;
    c.u = cp.hasUpper() ? (post ? v.upost[i] : v.upre[i]) : 0.0f;
    // Subtracting in double keeps a small E from vanishing. With X = 1, E = 1e-9 and a lower bound
    // of 1, d stays below 1 and gives state 1, while a difference rounded to float would be 1 and
    // give state 2.
    c.d = static_cast<double>(c.x) - static_cast<double>(c.e);
    c.s = state(cp.kind, c.d, c.l, c.u);
    return c;
}

// How far a component is from the equality of its state (|X - L|, |E| or |X - U|).
float miss(const Component& c)
{
    if (c.s == 1) return std::fabs(c.x - c.l);
    if (c.s == 2) return std::fabs(c.e);
    return std::fabs(c.x - c.u);
}

bool accurate(const Component& c, float tolX, float tolE)
{
    // A miss equal to the tolerance still counts as accurate, and an undefined miss does not,
    // because the quiet comparison is false for NaN. State 2 is measured on E and so uses tolE;
    // states 1 and 3 are measured on X.
    return std::islessequal(miss(c), c.s == 2 ? tolE : tolX);
}

std::string elementsOf(const OneComplementarity& cp, int32_t k) { return cp.elements ? cp.elements(k) : std::string(); }

// The warning that a state is not very accurate ("Pre-sim" or "Post-sim").
void notAccurate(const OneComplementarity& cp, const Component& c, TextView when, TextView status, Status& errmes)
{
    const std::string line = "\\n   " + when.str() + " state %i is not very accurate.";
    // The message gets a status of its own, so a failure to print it can be told apart from the
    // warning. Such a failure goes to errmes; otherwise errmes ends up holding the warning text,
    // which the caller tests.
    Status own;
    zktog("t", 0, " \\%\\%WARNING for Complementarity %t%t:", line, "\\n   [Difference from expected value is %r.]",
          cp.name.trimmed(), elementsOf(cp, c.k), " ", c.s, 0, miss(c), 0.0f, own);
    if (own.failed()) {
        errmes = own;
        return peret(kS1);
    }
    int32_t one = 1;
    zkwrn("in", one);
    errmes = status;
}

// The fraction t of the step at which d crosses the bound.
void crossing(const Component& pre, const Component& post, double& t, Status& errmes)
{
    // Picks the bound that borders the post state. Moves between 1 and 2 use the lower bound and
    // moves between 2 and 3 the upper; a jump from 1 to 3 uses the upper bound and a jump from 3
    // to 1 the lower, the last one crossed.
    const bool lower = post.s == 1 || (pre.s == 1 && post.s == 2);
    const double bpre = lower ? pre.l : pre.u;
    const double bpost = lower ? post.l : post.u;
    // Both d and the bound may move during the step, so their gap is taken as linear in t and
    // solved for zero. A gap of 2 before and -6 after gives t = 2 / 8 = 0.25. Equal gaps leave
    // nothing to divide by and are refused.
    const double denominator = (pre.d - bpre) - (post.d - bpost);
    if (denominator == 0.0) {
        const std::string text = "E-Division by zero " + std::to_string(post.s);
        return fault::fail(kS1, text, errmes, fault::internal);
    }
    t = (pre.d - bpre) / denominator;
    // A move into state 2 gets a small margin, so the fraction lies just past the crossing: 0.25
    // becomes about 0.2500025. The test in float makes sure the margin survives when the value is
    // later rounded to single precision; an undefined t fails it too.
    if (post.s != 2) return;
    const double raised = t * static_cast<double>(1.00001f);
    if (!std::isgreater(static_cast<float>(raised), static_cast<float>(t))) return fault::fail(kS1, "E-STFRA0 problem", errmes, fault::internal);
    t = raised;
}

// --- The closure switch of "acc" ---

char& markOf(TextArray& marks, const ComplementarityClosure& z, int32_t v, int32_t c)
{
    // z.first(v) is the offset just before variable v's first component, so c counts from 1. The
    // result is a reference into the array: assigning to it changes the closure itself.
    return marks(z.first(v) + c)[0];
}

// Where the next shock of each variable that "acc" may switch goes in the shock vector.
struct Insertions {
    std::array<int32_t, 4> vars{};
    std::array<int32_t, 4> place{};
    // Callers pass one of the four variables in vars; another number would fall back to the place
    // of the first entry. The reference lets the place be changed as well as read.
    int32_t& of(int32_t v)
    {
        for (std::size_t i = 0; i < vars.size(); ++i)
            if (vars[i] == v) return place[i];
        return place[0];
    }
};

// A variable's place is one past the shocks of all variables numbered before it. If variables 1 to
// 3 have 3, 0 and 2 shocks, variable 4 gets place 6. A variable number of 0 skips the counting
// loop and gets place 1.
Insertions insertionPlaces(const OneComplementarity& cp, const ComplementarityClosure& z)
{
    Insertions ins;
    ins.vars = {cp.compVar, cp.exprVar, cp.lowerDiff, cp.upperDiff};
    for (std::size_t i = 0; i < ins.vars.size(); ++i) {
        int32_t before = 0;
        for (int32_t w = 1; w < ins.vars[i]; ++w) before += z.shocked(w);
        ins.place[i] = before + 1;
    }
    return ins;
}

// Makes component c of condensed variable v exogenous and shocked by `value`, the shock
// going in at the variable's insertion place.
void switchComponent(int32_t v, int32_t c, double value, ComplementarityClosure& z, Insertions& ins, Status& errmes)
{
    // n refers to the caller's shock count, so raising it below is seen outside.
    int32_t& n = *z.nshk;
    // The room is tested before anything of v changes, so a full shock vector leaves v's marks,
    // counts and shocks as they were.
    if (n + 1 > z.shock.size()) {
        zktog("t", 0, "\\n \\%\\% The shock vector holds at most %i shocks,", "\\n   too few for the accurate run.",
              "\\x", " ", " ", " ", static_cast<int32_t>(z.shock.size()), 0, 0.0f, 0.0f, errmes);
        if (failed(kS1, errmes)) return;
        return fault::fail(kS1, "E-No room for the shocks of the complementarity closure", errmes, fault::plain);
    }
    // The two marks and the three counts describe the same closure and must change together.
    // insertionPlaces relies on the shocked counts when it works out where shocks belong.
    markOf(*z.marks, z, v, c) = 'x';
    markOf(*z.shockMarks, z, v, c) = 'y';
    ++z.exo(v);
    --z.endo(v);
    ++z.shocked(v);
    const int32_t at = ins.of(v);
    // Moves the later shocks up by one, from the top down so that none is overwritten before it is
    // copied. With n = 5 and place 3, shocks 5, 4 and 3 go to 6, 5 and 4, and the new value takes
    // 3.
    for (int32_t j = n; j >= at; --j) z.shock(j + 1) = z.shock(j);
    z.shock(at) = static_cast<float>(value);
    ++n;
    // The inserted shock pushes back what follows it, so the places of v and of higher-numbered
    // variables move on by one. For v itself this puts its next component's shock after this one;
    // lower-numbered variables keep their places.
    for (std::size_t i = 0; i < ins.vars.size(); ++i)
        if (ins.vars[i] != 0 && ins.vars[i] >= v) ++ins.place[i];
}

// The shock that takes a variable of type `type` from `from` to `to` (percentage change or change).
bool shockTo(char type, float from, float to, double& value)
{
    if (type != 'p') {
        value = static_cast<double>(to) - from;
        return true;
    }
    // Equality is tested first so that 0 to 0 is a shock of 0 and not a failure. From 4 to 5 gives
    // 25 and from 4 to 0 gives -100; from 0 to 3 has no percentage change, so the result is false
    // and value is left unset.
    if (from == to) value = 0.0;
    else if (to == 0.0f) value = -100.0;
    else if (from == 0.0f) return false;
    else value = 100.0 * (static_cast<double>(to) - from) / from;
    return true;
}

// Exchanges one exogenous component for another: the dummy becomes endogenous, and E, X or the
// difference from a bound becomes exogenous with a shock. The numbers of exogenous and endogenous
// components thus stay balanced. The post state of the approximate run chooses the target, while
// the shock starts from the pre-simulation levels.
void switchClosure(const OneComplementarity& cp, const Component& pre, const Component& post,
                   ComplementarityClosure& z, Insertions& ins, Status& errmes)
{
    const int32_t k = pre.k;
    // The complementarity may cover part of its variable. compList then gives the variable's
    // component for k; an empty list means the two numberings agree. The expression, the dummy and
    // the differences use k itself.
    const int32_t xc = cp.compList.empty() ? k : cp.compList[static_cast<std::size_t>(k - 1)];
    const char dummy = markOf(*z.marks, z, cp.dummyVar, k);
    if (dummy != 'x') return fault::fail(kS1, TextView(std::string("E-Unexpected DPOS value ") + dummy), errmes, fault::internal);
    const char vm = markOf(*z.marks, z, cp.compVar, xc);
    const char em = markOf(*z.marks, z, cp.exprVar, k);
    // The exchange is valid just when the dummy is exogenous and both X and E are still
    // endogenous. Otherwise the counts adjusted below would no longer match the marks.
    if (vm != 'n' || em != 'n') {
        return fault::fail(kS1, TextView(std::string("E-Unexpected VPOS/EPOS value ") + vm + " " + em), errmes, fault::internal);
    }
    // Both differences are checked whichever state is the target. switchComponent inserts a shock
    // without looking for an existing one, so a component already marked 'y' would end up with
    // two.
    if (cp.lowerDiff != 0 && markOf(*z.shockMarks, z, cp.lowerDiff, k) == 'y')
        return fault::fail(kS1, "E-Expect no shock in approx run to lower-bound-diff", errmes, fault::plain);
    if (cp.upperDiff != 0 && markOf(*z.shockMarks, z, cp.upperDiff, k) == 'y')
        return fault::fail(kS1, "E-Expect no shock in approx run to upper-bound-diff", errmes, fault::plain);
    // Just the mark and the two counts need changing: yqcps1 has already refused a shocked dummy,
    // so there is no shock to take out of the vector.
    markOf(*z.marks, z, cp.dummyVar, k) = 'n';
    --z.exo(cp.dummyVar);
    ++z.endo(cp.dummyVar);
    if (post.s == 2) {
        // State 2 means E must end at 0. With E = 0.5 the shock is -100 for a percentage-change
        // variable and -0.5 for a change. An E already at 0 needs no percentage shock.
        const double value = cp.exprType == 'p' ? (pre.e == 0.0f ? 0.0 : -100.0) : -static_cast<double>(pre.e);
        return switchComponent(cp.exprVar, k, value, z, ins, errmes);
    }
    const bool lower = post.s == 1;
    const bool boundVariable = lower ? cp.lowerIsVariable : cp.upperIsVariable;
    const int32_t boundVar = lower ? cp.lowerVariable : cp.upperVariable;
    // A bound is treated as endogenous when it is a variable with no number of its own here, or
    // one whose component k is marked 'n'. A bound that is not a variable takes the branch further
    // down.
    const bool boundEndogenous = boundVariable && (boundVar == 0 || markOf(*z.marks, z, boundVar, k) == 'n');
    if (boundEndogenous) {
        // An endogenous bound may end elsewhere in the accurate run than in the approximate one,
        // so X is not sent to a fixed value. The shock is minus the starting gap: X = 7 and a
        // lower bound of 4 give -3, closing the gap wherever the bound ends.
        const double value = static_cast<double>(lower ? pre.l : pre.u) - pre.x;
        return switchComponent(lower ? cp.lowerDiff : cp.upperDiff, k, value, z, ins, errmes);
    }
    double value = 0.0;
    // With a bound that is not endogenous, X is shocked straight from its starting level to the
    // bound's post value. This fails for a percentage-change X that starts at 0 and must reach a
    // bound other than 0.
    if (!shockTo(cp.compType, pre.x, lower ? post.l : post.u, value))
        return fault::fail(kS1, "E-Division by zero getting Comp Var shock", errmes, fault::plain);
    switchComponent(cp.compVar, xc, value, z, ins, errmes);
}

// --- Reports ---

struct Counts {
    std::array<std::array<int32_t, 4>, 4> c{};  // c[pre][post], states 1..3
    // before adds a row, the components that started in state p; after adds a column, those that
    // ended in state q. Index 0 is unused, so states can be used directly as indexes.
    int32_t before(int p) const { return c[p][1] + c[p][2] + c[p][3]; }
    int32_t after(int q) const { return c[1][q] + c[2][q] + c[3][q]; }
};

// Gives a count as text, because the messages with three counts have room for two integers and
// take the third through a %t.
std::string numberText(int32_t n, Status& errmes)
{
    FText<12> text;
    int32_t used = 0;
    zkpitc(n, text, used, errmes);
    return text.sub(1, used).str();
}

void summaryOfTwo(const Counts& n, int a, int b, Status& errmes)
{
    const std::string sa = std::to_string(a);
    const std::string sb = std::to_string(b);
    // A one-sided complementarity has two possible states, so these four counts cover every
    // component. With 3 moving from 1 to 2, none back, 4 staying in 1 and 5 in 2, the post totals
    // are 4 and 8.
    if (n.c[a][b] + n.c[b][a] >= 1) {
        zkto2(TextView("  [Are %i changing from state " + sa + " to state " + sb + ", and"),
              TextView("\\n       %i changing from state " + sb + " to state " + sa + ".]"), " ", " ", n.c[a][b],
              n.c[b][a], errmes);
        if (!errmes.failed())
            zkto2(TextView("  [Are %i remaining unchanged in state " + sa + ", and"),
                  TextView("\\n       %i remaining unchanged in state " + sb + ".]"), " ", " ", n.c[a][a], n.c[b][b],
                  errmes);
        if (!errmes.failed())
            zkto2(TextView("  [Total numbers in post-sim states " + sa + " and " + sb + " are"),
                  "\\n    %i and %i respectively.]", " ", " ", n.after(a), n.after(b), errmes);
        return;
    }
    // Without changes the totals before and after are equal, so the post totals serve for both.
    zkto("  [Are no state changes.]", errmes);
    if (!errmes.failed())
        zkto2(TextView("  [Total numbers in pre- and post-sim states " + sa + " and " + sb + " are"),
              "\\n    %i and %i respectively.]", " ", " ", n.after(a), n.after(b), errmes);
}

void summaryOfThree(const Counts& n, Status& errmes)
{
    bool changes = false;
    for (int p = 1; p <= 3; ++p)
        for (int q = 1; q <= 3; ++q) changes = changes || (p != q && n.c[p][q] > 0);
    if (changes) {
        for (int p = 1; p <= 3 && !errmes.failed(); ++p) {
            // q1 and q2 are the two states other than p, in rising order: 2 and 3 for p = 1, 1 and
            // 3 for p = 2, 1 and 2 for p = 3.
            const int q1 = p == 1 ? 2 : 1;
            const int q2 = p == 3 ? 2 : 3;
            zkto2(TextView("  [Are %i changing from state " + std::to_string(p) + " to state " + std::to_string(q1) +
                           ", and"),
                  TextView("\\n       %i changing from state " + std::to_string(p) + " to state " +
                           std::to_string(q2) + ".]"),
                  " ", " ", n.c[p][q1], n.c[p][q2], errmes);
        }
        if (!errmes.failed())
            zkto2("  [Numbers remaining unchanged in states 1,2 and 3 are", "\\n    %i, %i and %t respectively.]",
                  numberText(n.c[3][3], errmes), " ", n.c[1][1], n.c[2][2], errmes);
        if (!errmes.failed())
            zkto2("  [Total numbers in post-sim states 1,2 and 3 are", "\\n    %i, %i and %t respectively.]",
                  numberText(n.after(3), errmes), " ", n.after(1), n.after(2), errmes);
        return;
    }
    zkto("  [Are no state changes.]", errmes);
    if (!errmes.failed())
        zkto2("  [Total numbers in pre- and post-sim states 1,2 and 3 are", "\\n    %i, %i and %t respectively.]",
              numberText(n.after(3), errmes), " ", n.after(1), n.after(2), errmes);
}

void summary(char kind, const Counts& n, Status& errmes)
{
    if (kind == 'L') summaryOfTwo(n, 1, 2, errmes);
    else if (kind == 'U') summaryOfTwo(n, 2, 3, errmes);
    else summaryOfThree(n, errmes);
    // The result is not used here: yqcps1 tests errmes itself after the call.
    failed(kS1, errmes);
}

void initialNumbers(const OneComplementarity& cp, const Counts& n, Status& errmes)
{
    constexpr TextView head(" [Complementarity %t. Numbers initially in states");
    if (cp.kind == 'L') {
        zkto2(head, "\\n  1 and 2 are %i and %i respectively.]", cp.name.trimmed(), " ", n.before(1), n.before(2), errmes);
    } else if (cp.kind == 'U') {
        zkto2(head, "\\n  2 and 3 are %i and %i respectively.]", cp.name.trimmed(), " ", n.before(2), n.before(3), errmes);
    } else {
        zktog("t", 0, head, "\\n  1, 2 and 3 are %t, %i and %i respectively.]", "\\x", cp.name.trimmed(),
              numberText(n.before(1), errmes), " ", n.before(2), n.before(3), 0.0f, 0.0f, errmes);
    }
    failed(kS1, errmes);
}

// The bound check of the post X at "end" and "end-subint": a bound error per broken bound.
void checkBounds(ComplementarityCall& call, const OneComplementarity& cp, const Component& post,
                 const std::string& component, Status& errmes)
{
    const bool subint = sameText(call.action, "end-subint");
    // This is the complementarity's own tolerance. The debug option that zeroes the tolerances in
    // yqcps1 does not reach this check or compareWithApproximate.
    const float tol = cp.tolX;
    const float x = post.x;
    const TextView when = subint ? TextView("\\n   %t after accurate simulation is %r.") : TextView("\\n   %t after simulation is %r.");
    const TextView why = subint ? TextView("    (so complementarity simulation has not worked).")
                                : TextView("    so complementarity simulation has not worked.");
    // Counts the error before printing it, so the count and the error flag stand even if the
    // message fails. After a failure the next bound is skipped.
    const auto broken = [&](bool isBroken, float bound, TextView line) {
        if (!isBroken || errmes.failed()) return;
        ++call.boundErrors;
        call.error = true;
        zktog("t", 0, TextView(" \\%\\% Complementarity %t: Value of complementarity variable"), when, line,
              cp.name.trimmed(), component, why, 0, 0, x, bound, errmes);
        failed(kS1, errmes);
    };
    if (cp.hasLower()) {
        const float l = post.l;
        // The slack is relative to the bound and must widen the range whatever the bound's sign.
        // With a tolerance of 0.01, a lower bound of 200 allows X down to 198 and one of -200 down
        // to -202. A bound of 0 has no relative slack, so the tolerance itself is used: -0.01.
        const bool low = std::isgreater(l, 0.0f) ? std::isless(x, l * (1 - tol))
                         : std::isless(l, 0.0f)  ? std::isless(x, l * (1 + tol))
                                                 : std::isless(x, -tol);
        broken(low, l, "\\n  This is lower than specified lower bound of %r\\n%t\\n ");
    }
    if (cp.hasUpper()) {
        const float u = post.u;
        // The mirror image for the upper bound: with a tolerance of 0.01, 200 allows up to 202,
        // -200 up to -198 and 0 up to 0.01.
        const bool high = std::isgreater(u, 0.0f) ? std::isgreater(x, u * (1 + tol))
                          : std::isless(u, 0.0f)  ? std::isgreater(x, u * (1 - tol))
                                                  : std::isgreater(x, tol);
        broken(high, u, "\\n  This is larger than specified upper bound of %r\\n%t\\n ");
    }
}

// "end-subint": the accurate run's state against the approximate run's, with the marks of
// the states whose equality holds within the tolerances.
void compareWithApproximate(ComplementarityCall& call, const OneComplementarity& cp, const Component& post,
                            Status& errmes)
{
    // The same index that "acc" writes in yqcps1, so "acc" must have run first with the same
    // cpcstStart. A character outside '1' to '3' is refused before it is turned into a number.
    const char stored = (*call.states)[static_cast<std::size_t>(cp.cpcstStart + post.k - 1)];
    if (stored < '1' || stored > '3') return fault::fail(kS1, "E-Unexpected APRPST value", errmes, fault::internal);
    const int a = stored - '0';
    if (post.s == a) return;
    std::array<char, 4> mark{'n', 'n', 'n', 'n'};
    const auto setMark = [&](int s, bool holds) {
        // 'a' marks the accurate run's own state when its equality holds, 'c' another state whose
        // equality holds, and 'n' one that does not hold.
        if (holds) mark[static_cast<std::size_t>(s)] = s == post.s ? 'a' : 'c';
    };
    if (cp.hasLower()) setMark(1, std::islessequal(std::fabs(post.x - post.l), cp.tolX));
    setMark(2, std::islessequal(std::fabs(post.e), cp.tolE));
    if (cp.hasUpper()) setMark(3, std::islessequal(std::fabs(post.x - post.u), cp.tolX));
    const std::string elements = elementsOf(cp, post.k);
    // Both equalities holding means the component sits at the corner between the two states. With
    // L = 4, X = 4.0001, E = 0.00005 and tolerances of 0.001, state 2 after the accurate run and 1
    // after the approximate one differ by a hair, so this is reported as information and not
    // counted as an error.
    if (mark[static_cast<std::size_t>(post.s)] == 'a' && mark[static_cast<std::size_t>(a)] == 'c') {
        zktog("t", 0, " \\%\\%INFORMATION. Complementarity %t%t: State %i after",
              "\\n   accurate simulation is different from state %i after",
              "\\n    approx run, but states are sufficiently close to %t.", cp.name.trimmed(), elements, "be ok", post.s,
              a, 0.0f, 0.0f, errmes);
        failed(kS1, errmes);
        return;
    }
    ++call.stateErrors;
    call.error = true;
    zktog("t", 0, " \\%\\% Complementarity %t%t: State %i after accurate",
          "\\n   simulation is different from state %i after approx",
          "\\n    run (so complementarity simulation has not worked).\\n ", cp.name.trimmed(), elements, " ", post.s, a,
          0.0f, 0.0f, errmes);
    failed(kS1, errmes);
}

// "end-step": the report of a state change in the step and its crossing fraction.
void stepChange(const OneComplementarity& cp, const Component& pre, const Component& post,
                ComplementarityState& runState, Status& errmes)
{
    double t = 1.0;
    crossing(pre, post, t, errmes);
    if (errmes.failed()) return;
    CpdblRecord& cpdbl = runState.cpdbl;
    // Keeps the smallest crossing fraction over the components and complementarities of this step,
    // starting from the 1.0 set in startOfCall. yqcprs uses it to choose the redone length. When
    // the step is already a redo the value is left alone.
    if (runState.cplog2.redo == 0 && std::isless(t, cpdbl.cpdbl1)) cpdbl.cpdbl1 = t;
    zktog("t", 0, " [Complementarity %t%t:", "\\n   State change from %i to %i during this step.",
          "\\n    Occurs after %r part of the step.]", cp.name.trimmed(), elementsOf(cp, pre.k), " ", pre.s, post.s,
          static_cast<float>(t), 0.0f, errmes);
    if (failed(kS1, errmes)) return;
    if (runState.cplog1.approximate != 0) runState.cplog9.changed = 1;
}

// The CPINFO values of one component in the element order of cpinfoElements.
void cpinfoValues(const OneComplementarity& cp, const Component& pre, const Component& post, bool debug181,
                  std::vector<float>& cpinfo)
{
    std::vector<float> values;
    const auto state = [](const Component& c) { return static_cast<float>(c.s); };
    const auto half = [&](const Component& c) {
        values.push_back(c.x);
        values.push_back(c.e);
        if (cp.hasLower()) values.push_back(c.l);
        if (cp.hasUpper()) values.push_back(c.u);
    };
    // Both branches must give the values in the order in which cpinfoElements names them for the
    // same kind and flag, or the numbers would appear under the wrong headings.
    if (debug181) {
        half(pre);
        values.push_back(state(pre));
        half(post);
        values.push_back(state(post));
    } else {
        values = {state(pre), state(post), pre.x, post.x, pre.e, post.e};
        if (cp.hasLower()) values.insert(values.end(), {pre.l, post.l});
        if (cp.hasUpper()) values.insert(values.end(), {pre.u, post.u});
    }
    // Values are stored element by element, N components to each. With N = 3, component 2 of the
    // second element goes to index 1 * 3 + 1 = 4. The caller must have sized cpinfo for this: a
    // two-sided complementarity needs 10 * N places.
    for (std::size_t e = 0; e < values.size(); ++e)
        cpinfo[e * static_cast<std::size_t>(cp.N) + static_cast<std::size_t>(pre.k - 1)] = values[e];
}

bool shapeFits(const OneComplementarity& cp, const ComplementarityClosure& z)
{
    // A number of 0 stands for an absent variable and passes. The complementarity variable may
    // have more components than N, because compList can pick some of them.
    const auto exactly = [&](int32_t v) { return v == 0 || z.components(v) == cp.N; };
    return exactly(cp.exprVar) && exactly(cp.dummyVar) && exactly(cp.lowerDiff) && exactly(cp.upperDiff) &&
           z.components(cp.compVar) >= cp.N;
}

void startOfCall(ComplementarityCall& call, const OneComplementarity& cp, ComplementarityState& runState)
{
    // The counters run over all complementarities of one action and are cleared at number 1 alone.
    // The caller must therefore begin each action with that one, or old counts would carry over.
    if (cp.number != 1) return;
    call.changed = 0;
    const TextView a = call.action.trimmed();
    if (sameText(a, "end") || sameText(a, "end-subint")) {
        call.error = false;
        call.stateErrors = call.boundErrors = 0;
    }
    if (sameText(a, "end-step")) {
        // On a first pass the fraction starts at 1.0, the whole step, so that stepChange can lower
        // it. On a redo it is kept, and cplog3 is cleared instead.
        if (runState.cplog2.redo == 0) runState.cpdbl.cpdbl1 = 1.0;
        else runState.cplog3.on = 0;
    }
}

// The length of a step redone the first time: the fraction of the step before its first change
// of state (`cpdbl1`, with its margin), at least the least fraction, of a normal step; or with
// debug option 190 that fraction of the step itself.
double firstRedoLength(const CpdblRecord& cpdbl, double normal, float minFraction, VecView<int32_t> debug)
{
    if (debugOn(debug, debugopt::kRedoLengthRatio)) return cpdbl.cpdbl1 * cpdbl.length;
    // With a first change at 0.02 of the step, a least fraction of 0.05 and a normal step of 0.25,
    // the redone length is 0.05 * 0.25 = 0.0125. The least fraction stops a very early change from
    // giving a tiny step.
    return std::max(static_cast<double>(static_cast<float>(cpdbl.cpdbl1)), static_cast<double>(minFraction)) * normal;
}

}  // namespace

void ComplementarityValues::resize(int32_t n)
{
    // Gives all eight vectors the same length and sets them to 0, discarding earlier values, so
    // one component number can index any of them.
    for (std::vector<float>* v : {&xpre, &epre, &lpre, &upre, &xpost, &epost, &lpost, &upost})
        v->assign(static_cast<std::size_t>(n), 0.0f);
}

// The headings for the values cpinfoValues writes; change the order in both or in neither. In the
// usual order, kind 'L' gives eight names, ending in LB-PRE and LB-POST.
std::vector<std::string> cpinfoElements(char kind, bool debug181)
{
    const bool lower = kind == 'L' || kind == 'B';
    const bool upper = kind == 'U' || kind == 'B';
    std::vector<std::string> e;
    if (debug181) {
        for (const std::string when : {"PRE", "POST"}) {
            e.insert(e.end(), {"VAR-" + when, "EXP-" + when});
            if (lower) e.push_back("LB-" + when);
            if (upper) e.push_back("UB-" + when);
            e.push_back("STATE-" + when);
        }
        return e;
    }
    e = {"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST", "EXP-PRE", "EXP-POST"};
    if (lower) e.insert(e.end(), {"LB-PRE", "LB-POST"});
    if (upper) e.insert(e.end(), {"UB-PRE", "UB-POST"});
    return e;
}

// Handles one complementarity for one action. Each component's states are found, checked and
// counted, and with "acc" its closure is switched; the summary follows once all components are
// counted. An error in errmes ends the call at once, leaving components already handled as they
// are.
void yqcps1(ComplementarityCall& call, const OneComplementarity& cp, const ComplementarityValues& v,
            ComplementarityClosure& closure, std::vector<float>& cpinfo, ComplementarityState& runState,
            VecView<int32_t> debug, Status& errmes)
{
    const TextView a = call.action.trimmed();
    const bool endStep = sameText(a, "end-step"), repStates = sameText(a, "rep-states"), acc = sameText(a, "acc");
    const bool endSubint = sameText(a, "end-subint"), end = sameText(a, "end");
    if (!(endStep || repStates || acc || endSubint || end)) return fault::fail(kS1, "E-Unexpected ACTION", errmes, fault::internal);
    startOfCall(call, cp, runState);
    // The later loops index these variables by components up to N, so their sizes must be known to
    // fit before a mark is touched.
    if (!shapeFits(cp, closure)) return fault::fail(kS1, "E-CVCNCP problem", errmes, fault::internal);
    Insertions ins;
    if (acc) {
        // All dummies are checked before the first switch, so a shocked one is refused while this
        // complementarity's closure is still unchanged.
        for (int32_t k = 1; k <= cp.N; ++k)
            if (markOf(*closure.shockMarks, closure, cp.dummyVar, k) == 'y')
                return fault::fail(kS1, "E-Dummy variable was shocked in approx sim", errmes, fault::internal);
        // Taken once, before switching raises the shocked counts; switchComponent then keeps the
        // places up to date.
        ins = insertionPlaces(cp, closure);
    }
    const bool zeroTolerances = debugOn(debug, debugopt::kZeroComplementarityTolerances);
    const float tolX = zeroTolerances ? 0.0f : cp.tolX;
    const float tolE = zeroTolerances ? 0.0f : cp.tolE;
    Counts n;
    for (int32_t k = 1; k <= cp.N; ++k) {
        const Component pre = pick(cp, v, k, false);
        // Reporting pre-step states needs no post values, so the rest of the loop is skipped, and
        // the call later returns without a summary.
        if (repStates) {
            zkto2(" Complementarity %t%t: Pre-step state is %i.", "\\x", cp.name.trimmed(), elementsOf(cp, k), pre.s, 0,
                  errmes);
            if (failed(kS1, errmes)) return;
            continue;
        }
        const Component post = pick(cp, v, k, true);
        if (endStep && call.pass == 1 && !accurate(pre, tolX, tolE)) {
            notAccurate(cp, pre, "Pre-sim", "W-At least one pre-sim state not very accurate", errmes);
            if (errmes.failed()) return;
        }
        if (endSubint && !accurate(post, tolX, tolE)) {
            notAccurate(cp, post, "Post-sim", "W-At least one post-sim state not very accurate", errmes);
            if (errmes.failed()) return;
        }
        ++n.c[static_cast<std::size_t>(pre.s)][static_cast<std::size_t>(post.s)];
        // Stored as a character, '1' to '3', for compareWithApproximate to read back.
        if (acc) (*call.states)[static_cast<std::size_t>(cp.cpcstStart + k - 1)] = static_cast<char>('0' + post.s);
        if (pre.s != post.s) ++call.changed;
        // A failure here or in the checks below is not returned at once: the later checks test
        // errmes and are skipped, and the single test after them leaves the method.
        if (endStep && pre.s != post.s) stepChange(cp, pre, post, runState, errmes);
        // With userApproximate set, a changed state is not an error at "end", though it still
        // enters the counts and call.changed.
        if (end && pre.s != post.s && !call.userApproximate) {
            ++call.stateErrors;
            call.error = true;
            zktog("t", 0, " \\%\\% Complementarity %t%t: Post-sim state %i", "\\n   is different from pre-sim state %i",
                  "\\n    so complementarity simulation has not worked.\\n ", cp.name.trimmed(), elementsOf(cp, k), " ",
                  post.s, pre.s, 0.0f, 0.0f, errmes);
            failed(kS1, errmes);
        }
        if (!errmes.failed() && endSubint) compareWithApproximate(call, cp, post, errmes);
        if (!errmes.failed() && (end || endSubint)) {
            const std::string component =
                (cp.compVar >= 1 ? closure.names(cp.compVar).trimmedStr() : std::string()) + elementsOf(cp, k);
            checkBounds(call, cp, post, component, errmes);
        }
        if (errmes.failed()) return;
        if (end) cpinfoValues(cp, pre, post, debugOn(debug, debugopt::kCpinfoOrder), cpinfo);
        // Runs for every component, including those whose state did not change, since each must be
        // held in its post state during the accurate run.
        if (acc) switchClosure(cp, pre, post, closure, ins, errmes);
        if (errmes.failed()) return;
    }
    if (repStates) return;
    // At "end-subint" the summary appears when a heading is wanted or an error has been found.
    // That error may come from an earlier complementarity of the same action, because the flag is
    // cleared at number 1 alone.
    if (acc || end || (endSubint && (call.heading || call.error))) {
        summary(cp.kind, n, errmes);
        if (errmes.failed()) return;
    }
    if (endStep && call.pass == 1 && runState.cplog2.redo == 0) initialNumbers(cp, n, errmes);
}

// The levels list holds, one after another, the components of the variables that have a place in
// it. This finds the variable whose vclev is c and copies n of its components, either the first n
// or those in `list`, to dest after `position`.
void yqcplv(const Zvinc1Description& variables, const ModelLayout& layout, int32_t c, bool useList, int32_t n,
            VecView<float> levels, VecView<float> dest, int32_t position, VecView<int32_t> list, Status& errmes)
{
    const Vec<int32_t>& vclev = variables.vclev;
    const Vec<int32_t>& ncp = layout.zvinc1.ncp;
    constexpr TextView name("YQCPLV");
    if (c < 1 || c > variables.NUMCS || variables.csdif(c) < 1)
        return fault::fail(name, "E-Unexpected CSDIF", errmes, fault::internal);
    if (position + n > dest.size()) return fault::fail(name, "E-DRCMX too small", errmes, fault::internal);
    int32_t start = 0;
    int32_t found = 0;
    for (int32_t v = 1; v <= variables.NUMVC && found == 0; ++v) {
        const char s = variables.vcstat(v)[0];
        // Variables skipped here take no room in the list, so they must not add to start. If the
        // ones before the match have 4 and 3 components, start is 7 and component 2 is read from
        // levels(9).
        if ((s != 'c' && s != 'b') || vclev(v) == 0) continue;
        if (vclev(v) == c) found = v;
        else start += ncp(v);
    }
    if (found == 0) return fault::fail(name, "E-VCSN not found in VCLEV", errmes, fault::internal);
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t component = useList ? list(k) : k;
        // Checked for each component because the numbers may come from a list. A failure part-way
        // leaves the values copied so far in dest.
        if (component < 1 || component > ncp(found) || start + component > levels.size())
            return fault::fail(name, "E-DRCMX too small", errmes, fault::internal);
        dest(position + k) = levels(start + component);
    }
}

void yqcprs(int32_t& flag, double normal, float minFraction, SavedLhsMatrix lhs, const OptionRecords& options,
            ComplementarityState& runState, VecView<int32_t> debug, Status& errmes)
{
    constexpr TextView name("YQCPRS");
    // Sums of fractions at or above this value count as 1.
    const double whole = static_cast<double>(0.9999995f);
    CpdblRecord& cpdbl = runState.cpdbl;
    SwitchRecord& cplog3 = runState.cplog3;
    // References into the run's record: S is the step length, D the fraction done before the step
    // and E the fraction reached at its end. Assigning to them is what hands the new step to the
    // caller.
    double& S = cpdbl.length;
    double& D = cpdbl.before;
    double& E = cpdbl.after;
    // A first change of state at the very start of the step, with no margin past it (debug
    // option 183) and no least fraction to lengthen the redo (debug option 190, or a least
    // fraction of 0), would have the step redone with no length, again and again: no shorter
    // step makes that change more gradual, so the step stands as done.
    if (runState.cplog2.redo != 0 && cplog3.on == 0 && !(D + firstRedoLength(cpdbl, normal, minFraction, debug) > D))
        runState.cplog2.redo = 0;
    if (runState.cplog2.redo == 0) {
        cplog3.on = 0;
        // Like the end of a step, the fraction done counts as the whole within rounding: six
        // steps of 1/6 add up to just below 1, and a step of 1e-16 would follow.
        D += S;
        if (D >= whole) D = 1.0;
        // The run is complete: S and E keep the values of the last step.
        if (D >= 1.0) return;
        // Keeps the length of the step just finished, before S is replaced by the next one.
        cpdbl.cpdbl3 = S;
        // The last step is cut to fit. With a normal length of 0.4 and D = 0.8, the next step is
        // 0.2 and ends at 1.
        if (D + normal <= 1.0) {
            S = normal;
            E = D + normal;
        } else {
            S = 1.0 - D;
            E = 1.0;
        }
        if (E >= whole) E = 1.0;
        return;
    }
    // Needed for the ratio below, after S has been changed.
    const double old = S;
    if (cplog3.on == 0) {
        S = firstRedoLength(cpdbl, normal, minFraction, debug);
    } else {
        // A further redo lengthens the step, by a larger factor the shorter it is, so that tiny
        // steps grow faster. A length of 0.0005 grows by 1.08 to 0.00054.
        const double growth = S >= static_cast<double>(1.0E-3f)   ? static_cast<double>(1.01f)
                              : S >= static_cast<double>(1.0E-4f) ? static_cast<double>(1.08f)
                              : S >= static_cast<double>(1.0E-5f) ? static_cast<double>(1.15f)
                                                                  : static_cast<double>(1.3f);
        S *= growth;
    }
    // A redone step must not run past the end: D = 0.9 and S = 0.2 give S = 0.1.
    if (S + D > 1.0) {
        S = 1.0 - D;
        E = 1.0;
    } else {
        E = D + S;
    }
    if (E >= whole) E = 1.0;
    // Keeps cpdbl1 as the ratio of the present length to the step first tried. A step of 0.2
    // redone at 0.05 gives 0.25; growing to 0.0505 gives 0.25 * 0.0505 / 0.05 = 0.2525, which is
    // 0.0505 / 0.2.
    cpdbl.cpdbl1 = cplog3.on == 0 ? S / old : cpdbl.cpdbl1 * S / old;
    zkto("\\n (Redoing this step to change state more gradually.)", errmes);
    if (!errmes.failed())
        zktog("t", 0, " Have completed %r of the approximate run so far.",
              "\\n Will have done %r by the end of this (redone) step.\\n", "\\x", " ", " ", " ", 0, 0,
              static_cast<float>(D), static_cast<float>(E), errmes);
    if (!errmes.failed() && debugOn(debug, debugopt::kRedoLength))
        zktog("t", 0, "  [CPSLEN=%r.]", "\\x", "\\x", " ", " ", " ", 0, 0, static_cast<float>(S), 0.0f, errmes);
    if (failed(name, errmes)) return;
    // A saved left-hand-side matrix belongs to the step being redone, so its count of shock
    // entries returns to 0 and its unit is passed to zkrew.
    if (lhs.saved != 0) {
        lhs.shockEntries = 0;
        zkrew(lhs.unit, errmes);
        if (failed(name, errmes)) return;
    }
    // Reached for a redone step alone; when the step stands, the method returns earlier and flag
    // keeps its value.
    if (options.cplog7.on != 0) flag = 0;
}
