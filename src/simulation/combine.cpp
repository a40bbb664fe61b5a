// Combining the solutions of the passes into multi-step solutions: yqcbsl folds one solve
// into the running result of one result column by the Euler, midpoint or Gragg rule,
// yqwnch warns of percent-change results that compound too much, and yqcbs2 folds a
// subinterval's end-point solution into the solution accumulated over the subintervals.
// Percent-change results compound: a step result y counts as y (1 + X/100) where X is the
// cumulative result before the step. Values are worked in 8 bytes and stored in 4.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/arith.h"
#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/utilities.h"
#include "simulation/multistep.h"
#include "simulation/simulationinternal.h"
#include "tables/modeltables.h"

ListedVariables ListedVariables::fromModelTables(const ModelDescription& model, const ModelLayout& layout)
{
    ListedVariables l;
    l.count = model.zvinc1.NUMBVC;
    l.names = layout.zvinc1.bvcnam;
    l.components = layout.zvinc1.bvcncp;
    l.types = model.zvinc1.bvctp;
    l.argCounts = layout.zvinc1.bvcnin;
    l.argSets = layout.zvinc1.bvcstn;
    l.setSizes = layout.zvinc5.ssz;
    l.setLetters = layout.zvinc5.stelst;
    l.elementAddresses = layout.zvinc5.elad;
    l.elementNames = layout.zvinc3.stel;
    l.model = &model;
    l.layout = &layout;
    return l;
}

namespace {

// The floating-point check after one component; true when the problem is fatal.
bool componentProblem(const ListedVariables& l, int32_t v, int32_t c, TextView where, Status& errmes)
{
    bool fatal = false;
    zkapsc(false, v, c, l.count, l.names, l.argCounts, l.argSets, l.setSizes, l.setLetters, l.elementAddresses,
           l.elementNames, "while combining multistep solutions", where, fatal, errmes);
    return fatal;
}

// The retained count must fit the vectors it indexes.
bool retainedFits(int32_t retained, int64_t length, TextView routine, Status& errmes)
{
    tstlei(retained, static_cast<int32_t>(length), "E 1 110", errmes);
    return !passedOn(routine, errmes);
}

// The variable list must sum to no more than the vectors hold.
bool listFits(const ListedVariables& l, int64_t length, int32_t& total, TextView routine, Status& errmes)
{
    inttot(l.count, l.count, l.components, total, errmes);
    if (passedOn(routine, errmes)) return false;
    return retainedFits(total, length, routine, errmes);
}

struct StepContext {
    ArrayView<float, 3> mstsol;
    ArrayView<float, 2> lstsol;
    VecView<float> fulsol;
    VecView<float> cpmsol;
    int32_t m, k;
    bool euler, CPRDOS, lastGraggPass;
};

// One 'p' or 'c' component i; X is the compounding base used ('p' only).
void combineComponent(const StepContext& s, char type, int32_t i, double& X)
{
    float& C = s.mstsol(i, s.k, s.m);
    const double Y = s.fulsol(i);
    const double oldC = C;
    if (type == 'p') {
        X = (s.euler && s.CPRDOS) ? s.cpmsol(i) : s.mstsol(i, 1, s.m);
        if (s.euler) {
            C = static_cast<float>((oldC + Y) + (X * Y) * 0.01);
            return;
        }
        const double L = s.lstsol(i, s.k);
        C = s.lastGraggPass ? static_cast<float>(0.5 * (((L + oldC) + Y) + (X * Y) * 0.01))
                            : static_cast<float>((L + (Y + Y)) + ((Y + Y) * X) * 0.01);
    } else {
        if (s.euler) {
            C = static_cast<float>(Y + oldC);
            return;
        }
        const double L = s.lstsol(i, s.k);
        C = s.lastGraggPass ? static_cast<float>(0.5 * ((L + oldC) + Y)) : static_cast<float>(L + (Y + Y));
    }
    s.lstsol(i, s.k) = static_cast<float>(oldC);
}

// Combines the n components of one variable from offset + 1 without a check after each,
// keeping their values before in `before` (C, then L); true when no reported arithmetic
// problem came up. The flags were clear before, as every check clears them; so when none is
// up after, none came up at any component, and the check after each would have found none.
// Flattened, so that each component's combination is compiled into the loop.
[[gnu::flatten]] bool combineUnchecked(const StepContext& s, char type, int32_t offset, int32_t n, std::vector<float>& before)
{
    before.resize(2 * static_cast<size_t>(n));
    for (int32_t c = 1; c <= n; ++c) {
        const int32_t i = offset + c;
        before[static_cast<size_t>(c - 1)] = s.mstsol(i, s.k, s.m);
        if (!s.euler) before[static_cast<size_t>(n + c - 1)] = s.lstsol(i, s.k);
        double X = 0.0;
        combineComponent(s, type, i, X);
    }
    return !arithmeticProblemFlagged();
}

// The components' values before combineUnchecked, and the flags it raised cleared, so that
// they can be combined again with the check after each.
void restoreUnchecked(const StepContext& s, int32_t offset, int32_t n, const std::vector<float>& before)
{
    for (int32_t c = 1; c <= n; ++c) {
        const int32_t i = offset + c;
        s.mstsol(i, s.k, s.m) = before[static_cast<size_t>(c - 1)];
        if (!s.euler) s.lstsol(i, s.k) = before[static_cast<size_t>(n + c - 1)];
    }
    clearArithmeticProblems();
}

void reportUnsupportedType(Status& errmes)
{
    zkto1("\\n Combining solutions for variables of\\n%s", "  unspecified type is not yet implemented.", 0, errmes);
    if (failed("YQCBSL", errmes)) return;
    fault::fail("YQCBSL", "E-Not implemented", errmes, fault::plain);
}

}  // namespace

void yqcbsl(int32_t declaredLength, int32_t& retained, ArrayView<float, 3> mstsol, int32_t KMSTSL,
            VecView<float> fulsol, ArrayView<float, 2> lstsol, bool CPRDOS, VecView<float> cpmsol,
            const ListedVariables& list, TextView method, int32_t pass, int32_t solveCount, int32_t steps,
            int32_t NSUBTO, int32_t column, Status& errmes)
{
    zkaprw("before calling subroutine YQCBSL", " ", errmes);
    if (passedOn("YQCBSL", errmes)) return;
    const bool euler = isMethod(method, "euler");
    if (CPRDOS && !euler) return fault::fail("YQCBSL", "E-Expect CPRDOS false except for Euler", errmes, fault::internal);
    if (KMSTSL < 1 || KMSTSL > mstsol.extent(3) || column < 1 || column > NSUBTO + 1 ||
        column > mstsol.extent(2)) {
        return fault::fail("YQCBSL", "E-Unexpected column or solution number", errmes, fault::internal);
    }
    const int64_t length = std::min<int64_t>({declaredLength, mstsol.extent(1), fulsol.size()});
    if (solveCount == 1 && KMSTSL == 1 && !listFits(list, length, retained, "YQCBSL", errmes)) return;
    if (!retainedFits(retained, length, "YQCBSL", errmes)) return;
    const bool clearsLast = isMethod(method, "gragg") || isMethod(method, "midpt");
    if (!euler && (!retainedFits(retained, lstsol.extent(1), "YQCBSL", errmes) || column > lstsol.extent(2))) {
        if (!errmes.failed()) fault::fail("YQCBSL", "E-Unexpected column or solution number", errmes, fault::internal);
        return;
    }
    if (solveCount == 1) {
        for (int32_t i = 1; i <= retained; ++i) mstsol(i, column, KMSTSL) = fulsol(i);
        if (clearsLast) {
            for (int32_t i = 1; i <= retained; ++i) lstsol(i, column) = 0.0f;
        }
    } else {
        int32_t total = 0;
        if (!listFits(list, length, total, "YQCBSL", errmes)) return;
        const StepContext s{mstsol, lstsol, fulsol, cpmsol, KMSTSL, column, euler, CPRDOS, pass > steps};
        bool fatal = false;
        int32_t offset = 0;
        std::vector<float> before;
        for (int32_t v = 1; v <= list.count; ++v) {
            const int32_t n = list.components(v);
            const char type = list.type(v);
            if (type == 'n') {
                for (int32_t c = 1; c <= n; ++c) mstsol(offset + c, column, KMSTSL) = fulsol(offset + c);
                offset += n;
                continue;
            }
            if (type != 'p' && type != 'c') return reportUnsupportedType(errmes);
            int32_t warned = 0;
            const bool warns = type == 'p' && column == 1;
            // The flags are read once for the variable; only when one came up are its
            // components combined again, checked one by one, to name the component.
            if (combineUnchecked(s, type, offset, n, before)) {
                // Column 1 combines in place: X, the result before the step, is C before.
                for (int32_t c = 1; c <= n && warns && warned == 0; ++c) {
                    const double X = (euler && CPRDOS) ? cpmsol(offset + c) : before[static_cast<size_t>(c - 1)];
                    yqwnch(list.names(v), X, fulsol(offset + c), warned, v, c, list, errmes);
                    if (passedOn("YQCBSL", errmes)) return;
                }
                offset += n;
                continue;
            }
            restoreUnchecked(s, offset, n, before);
            for (int32_t c = 1; c <= n; ++c) {
                double X = 0.0;
                combineComponent(s, type, offset + c, X);
                if (componentProblem(list, v, c, "  for", errmes)) fatal = true;
                if (passedOn("YQCBSL", errmes)) return;
                if (warns && warned == 0) {
                    yqwnch(list.names(v), X, fulsol(offset + c), warned, v, c, list, errmes);
                    if (passedOn("YQCBSL", errmes)) return;
                }
            }
            offset += n;
        }
        if (fatal) return fault::fail("YQCBSL", "E-Arithmetic problem encountered during routine YQCBSL", errmes, fault::plain);
    }
    zkaprw("while combining solutions in subroutine YQCBSL", " ", errmes);
    passedOn("YQCBSL", errmes);
}

void yqwnch(TextView name, double X, double Y, int32_t& warned, int32_t v, int32_t component,
            const ListedVariables& list, Status& errmes)
{
    const double S = std::abs(X) + std::abs(Y);
    // Quiet comparisons: an undefined result raises no invalid-operation flag here.
    if (warned == 0 && std::isgreaterequal(S, 100.0) && std::isgreaterequal(0.01 * std::abs(X * Y), 100.0 * S)) {
        warned = 1;
        zkto2(" \\%\\%WARNING. Should \"%t\" be %s?", "\\x", name, "a \"Variable (Change)\" in the FRIND file", 0, 0,
              errmes);
        if (passedOn("YQWNCH", errmes)) return;
        FText<130> text;
        int32_t length = 0;
        zkcta2(v, component, list.count, list.names, list.argCounts, list.argSets, list.setSizes, list.setLetters,
               list.elementAddresses, list.elementNames, ",", false, text, length, errmes);
        if (passedOn("YQWNCH", errmes)) return;
        zkto1("  [Warning generated from results for %t.]", text.sub(1, length), 0, errmes);
        if (passedOn("YQWNCH", errmes)) return;
        int32_t one = 1;
        zkwrn("in", one);
        errmes = TextView("W-Should " + FText<15>(name).str() + " be a Change variable?");
    }
    zkaprw("while checking solutions in subroutine YQWNCH", " ", errmes);
    passedOn("YQWNCH", errmes);
}

void yqcbs2(int32_t declaredLength, int32_t retained, VecView<float> endsol, VecView<float> extsol,
            const ListedVariables& list, int32_t KSINT, VecView<float> pndsol, Status& errmes)
{
    zkaprw("before combining subtotal solutions", "in subroutine YQCBS2", errmes);
    if (passedOn("YQCBS2", errmes)) return;
    const int64_t length = std::min<int64_t>({declaredLength, endsol.size(), extsol.size(), pndsol.size()});
    if (!retainedFits(retained, length, "YQCBS2", errmes)) return;
    if (KSINT == 1) {
        for (int32_t i = 1; i <= retained; ++i) endsol(i) = extsol(i);
    } else {
        int32_t total = 0;
        if (!listFits(list, length, total, "YQCBS2", errmes)) return;
        bool fatal = false;
        int32_t offset = 0;
        for (int32_t v = 1; v <= list.count; ++v) {
            const int32_t n = list.components(v);
            const char type = list.type(v);
            if (type != 'p' && type != 'c' && type != 'n') {
                return fault::fail("YQCBS2", "E-Unexpected variable type", errmes, fault::internal);
            }
            for (int32_t c = 1; c <= n; ++c) {
                const int32_t i = offset + c;
                const double E = endsol(i), x = extsol(i), P = pndsol(i);
                if (type == 'n') {
                    endsol(i) = extsol(i);
                    continue;
                }
                endsol(i) = type == 'p' ? static_cast<float>((E + x) + (P * x) * 0.01) : static_cast<float>(x + E);
                if (componentProblem(list, v, c, type == 'p' ? TextView(" for") : TextView("  for"), errmes)) {
                    fatal = true;
                }
                if (passedOn("YQCBS2", errmes)) return;
            }
            offset += n;
        }
        if (fatal) return fault::fail("YQCBS2", "E-Arithmetic problem encountered during routine YQCBS2", errmes, fault::plain);
    }
    zkaprw("while combining solutions in subroutine YQCBS2", " ", errmes);
    passedOn("YQCBS2", errmes);
}
