// The shocks of one pass: the share of each total shock that a pass of a multi-step
// solution takes (yqpshk), compounded for percentage-change variables so that the passes
// add up to the total, the shock of the Newton variable for a Newton correction (yqnwsh),
// and the shocks of one subinterval worked out from the totals on the shock work file
// (yqcpsi). The shock vector holds one value per shocked component, variable after
// variable, `shcomp` values for each.
#include <algorithm>
#include <cmath>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "harray/arrays7.h"
#include "harray/harray.h"

namespace {

using Real = long double;  // the partition is worked in extended precision from 4-byte values

// The values walked must be as many as the shocks, and fit the shock vector.
bool countsAgree(int32_t nvar, VecView<int32_t> shcomp, int32_t nshk, VecView<float> shock, TextView routine,
                 Status& errmes)
{
    int32_t walked = 0;
    for (int32_t v = 1; v <= nvar; ++v) walked += shcomp(v);
    tsteqi(walked, nshk, "E 1 150", errmes);
    if (!errmes.failed()) tstlei(nshk, static_cast<int32_t>(shock.size()), "E 1 150", errmes);
    if (errmes.failed()) peret(routine);
    return !errmes.failed();
}

// Where a pass of a solution would start: the levels value exactly zero, or below zero.
enum class LevelAtPass { zero, negative };

// Writes why a percentage-change shock X would leave the levels value exactly zero (or
// below zero) after `done` passes of a `passes`-pass solution (during subinterval `sub`
// when there are several) and sets "E-Will not be able to partition shock". After all the
// passes of a subinterval the pass that cannot be shocked is the first of the next
// subinterval.
void refuseLevelAtPass(LevelAtPass level, float X, TextView variable, int32_t sub, int32_t NS, int32_t done,
                       int32_t passes, bool gragg, Status& errmes)
{
    const bool negative = level == LevelAtPass::negative;
    // Exactly -100 per cent takes the level to zero at the end of the simulation, whatever
    // the number of steps: only Gragg's extra pass starts from there.
    if (X == -100.0f) {
        zkto2("\\n \\%\\% A shock of -100 per cent to a component of '%t' takes its level",
              "\\n to zero at the end of the simulation, and Gragg's method makes one more pass"
              "\\n from there: no percentage change can be given to a zero level, whatever"
              "\\n the number of steps. Solve with \"method = euler ;\" or \"method = midpoint ;\","
              "\\n or give a shock of more than -100 per cent.",
              variable.trimmed(), " ", 0, 0, errmes);
        if (errmes.failed()) return;
    }
    zktog("t", 0, "\\n The shock of %r %s to one of the components of '%t'",
          negative ? TextView("\\n  would make that variable negative (in")
                   : TextView("\\n  would result in that variable being exactly zero (in"),
          "\\x", "per cent", variable, " ", 0, 0, X, 0, errmes);
    if (errmes.failed()) return;
    if (NS == 1) {
        zkto2("\\n  levels) after %i passes of the %i-pass simulation.", "\\x", " ", " ", done, passes, errmes);
    } else {
        // Three numbers: the subinterval goes on a line of its own.
        zkto1("\\n  levels) during subinterval number %i,", " ", sub, errmes);
        if (!errmes.failed()) {
            zkto2("  after %i passes of the %i-pass simulation.", "\\x", " ", " ", done, passes, errmes);
        }
    }
    if (errmes.failed()) return;
    if (!negative && done < passes) {
        zkto2(" This would make it impossible to assign a shock to this",
              "\\n  percentage-change variable on pass number %i.", " ", " ", done + 1, 0, errmes);
    } else if (!negative) {
        zkto2(" This would make it impossible to assign a shock to this",
              "\\n  percentage-change variable on pass 1 of subinterval number %i.", " ", " ", sub + 1, 0, errmes);
    }
    // Below -100 per cent the levels value would pass zero on its way below it, whatever the
    // passes: no other number of passes, and no other method, gives such a shock.
    const bool belowZero = X < -100.0f;
    if (!errmes.failed() && belowZero) {
        zkto2("\\n A percentage change below -100 would make the levels value negative:",
              "\\n  give a shock of more than -100 per cent.", " ", " ", 0, 0, errmes);
    } else if (!errmes.failed()) {
        zkto2("\\n To rectify this, either change the number of passes", "\\n  in this simulation or change the shock slightly.",
              " ", " ", 0, 0, errmes);
    }
    if (!errmes.failed() && !belowZero && gragg && done + 1 == passes) {
        zktog("t", 0, "\\n You may be able to apply this shock if you use the",
              "\\n  midpoint method rather than Gragg's method.\\n%t", "\\x", "  [See section 12.2 of ZKD-3.]", " ", " ", 0,
              0, 0, 0, errmes);
    }
    if (!errmes.failed()) errmes = "E-Will not be able to partition shock";
}

// The zero-level test: after j = steps_k*(s'-1) + i passes of a solution the levels value
// stands at 100 + X*j/(steps_k*NS) per cent of its start, and it must not be exactly zero
// where another pass starts from it: within a subinterval, and at the end of each
// subinterval but the last, from which the next one starts. Nor may it be below zero
// there: the solution would go on from a negative level, which no percentage change of a
// positive one reaches, to results and updated data that are plainly wrong. The exact
// zero is looked for first, over every solution, as its message gives other advice.
bool levelStaysPositive(float X, TextView variable, const PassPosition& at, TextView method, Status& errmes)
{
    const bool gragg = isWord(method, "gragg");
    for (const LevelAtPass level : {LevelAtPass::zero, LevelAtPass::negative}) {
        for (int32_t sub = 1; sub <= at.NS; ++sub) {
            for (int32_t k = 1; k <= static_cast<int32_t>(at.solutionSteps.size()); ++k) {
                const int32_t stepsK = at.solutionSteps(k);
                const int32_t passes = stepsK + (gragg ? 1 : 0);
                const int32_t last = sub < at.NS ? std::max(passes - 1, stepsK) : passes - 1;
                for (int32_t i = 1; i <= last; ++i) {
                    const Real j = static_cast<Real>(stepsK) * (sub - 1) + i;
                    const Real scaledLevel = j * X + Real(100) * stepsK * at.NS;
                    if (level == LevelAtPass::zero ? scaledLevel != 0 : scaledLevel >= 0) continue;
                    refuseLevelAtPass(level, X, variable, sub, at.NS, i, passes, gragg, errmes);
                    return false;
                }
            }
        }
    }
    return true;
}

void refuseZeroBeforeSubstep(Status& errmes)
{
    zkto2("\\n Error partitioning shock in automatic accuracy case.", "\\n Levels value is zero before this substep.", " ",
          " ", 0, 0, errmes);
    if (!errmes.failed()) errmes = "E-Partition shock error";
}

// The share of a percentage-change shock X; false (with `errmes` set) when it cannot be given.
bool percentShare(Real X, const PassPosition& at, const PassFractions& f, bool equalShares, Real& S, Status& errmes)
{
    const Real steps = at.steps;
    if (f.approximateFraction) {
        const Real D = 100 + X * f.H + X * f.I * f.cDone;
        if (D == 0) return refuseZeroBeforeSubstep(errmes), false;
        S = 100 * X * f.I * f.cStep / D;
    } else if (f.automaticAccuracy) {
        const Real D = f.accurateComplementarity ? 100 + X * (at.pass - 1) / steps
                                                 : 100 + X * f.H + X * f.I * (at.pass - 1) / steps;
        if (D == 0) return refuseZeroBeforeSubstep(errmes), false;
        S = 100 * (f.accurateComplementarity ? X / steps : X * f.I / steps) / D;
    } else if (at.NS == 1 && at.steps == 1 && at.pass == 1) {
        // The whole shock in one pass. Gragg's extra pass of a one-step solution starts
        // from the level the first pass reached, as every later pass does below.
        S = X;
    } else if (equalShares && X > -100) {
        // The accurate complementarity run solves one subinterval's own part of the shocks.
        S = equalSharePart(X, 1 / (f.accurateComplementarity ? steps : steps * at.NS));
    } else if (f.accurateComplementarity) {
        S = 100 * X / (100 * steps + (at.pass - 1) * X);
    } else {
        const Real m = at.pass + steps * (at.subinterval - 1) - 1;
        S = 100 * X / (100 * steps * at.NS + m * X);
    }
    return true;
}

// The share of a change shock X.
Real changeShare(Real X, const PassPosition& at, const PassFractions& f)
{
    if (f.accurateComplementarity) return X / at.steps;
    if (f.approximateFraction) return X * f.I * f.cStep;
    if (f.automaticAccuracy) return X * f.I / at.steps;
    return X / (static_cast<Real>(at.steps) * at.NS);
}

}  // namespace

long double equalSharePart(long double X, long double fraction)
{
    return (std::pow(1 + static_cast<long double>(0.01) * X, fraction) - 1) * 100;
}

bool equalShockShares(VecView<int32_t> debug, TextView method)
{
    return debugOn(debug, debugopt::kEqualShockShares) && !isWord(method, "gragg") && !isWord(method, "midpt");
}

void yqpshk(const PassPosition& at, int32_t nvar, VecView<int32_t> shcomp, TextListView cvctp, int32_t nshk,
            VecView<float> shock, TextListView cvcnam, TextView method, const PassFractions& fractions,
            VecView<int32_t> debug, Status& errmes)
{
    if (!countsAgree(nvar, shcomp, nshk, shock, "YQPSHK", errmes)) return;
    if (fractions.accurateComplementarity && fractions.approximateFraction) {
        return fault::fail("YQPSHK", "E-CPVRSL and CPCASE not consistent", errmes, fault::internal);
    }
    const bool firstPassOfRun = at.subinterval == 1 && at.solution == 1 && at.passCounter == 1;
    // The run says it ignores equal shares under Gragg's and the midpoint method.
    const bool equalShares = equalShockShares(debug, method);
    int32_t next = 0;
    for (int32_t v = 1; v <= nvar; ++v) {
        const char type = cvctp(v)[0];
        for (int32_t c = 1; c <= shcomp(v); ++c) {
            float& value = shock(++next);
            const float X = value;
            Real S = X;
            if (type == 'p') {
                if (firstPassOfRun && X <= -100 && !levelStaysPositive(X, cvcnam(v), at, method, errmes)) {
                    return peretm("YQPSHK", errmes);
                }
                if (!percentShare(X, at, fractions, equalShares, S, errmes)) return peretm("YQPSHK", errmes);
            } else if (type == 'c') {
                S = changeShare(X, at, fractions);
            } else if (type != 'n') {
                return fault::fail("YQPSHK", "E-Cannot shock this type of variable", errmes, fault::plain);
            }
            value = static_cast<float>(S);
        }
    }
}

void yqcpsi(int32_t unit, int32_t nvar, VecView<int32_t> shcomp, TextListView cvctp, int32_t MMSHK, int32_t& nshk,
            VecView<float> shock, float H, float I, Status& errmes)
{
    FText<4> buffer;
    zkrew(unit, errmes);
    if (!errmes.failed()) posfil(unit, "SHOC", buffer, errmes);
    if (!errmes.failed()) r1r1bd(unit, MMSHK, "MMSHK", shock, 1, nshk, "    ", buffer, errmes);
    if (failed("YQCPSI", errmes)) return;
    if (!countsAgree(nvar, shcomp, nshk, shock, "YQCPSI", errmes)) return;
    int32_t next = 0;
    for (int32_t v = 1; v <= nvar; ++v) {
        const char type = cvctp(v)[0];
        for (int32_t c = 1; c <= shcomp(v); ++c) {
            float& value = shock(++next);
            const Real X = value;
            if (type == 'c') {
                value = static_cast<float>(I * X);
            } else if (type == 'p') {
                const Real E = 100 + H * X;
                if (E == 0) {
                    zkto2("\\n Error partitioning shock.", "\\n Levels value is zero before this subinterval.", " ", " ",
                          0, 0, errmes);
                    if (!failed("YQCPSI", errmes)) fault::fail("YQCPSI", "E-Partition shock error", errmes, fault::plain);
                    return;
                }
                value = static_cast<float>(100 * I * X / E);
            } else if (type != 'n') {
                return fault::fail("YQCPSI", "E-Cannot shock this type of variable", errmes, fault::plain);
            }
        }
    }
}

void yqnwsh(TextView mode, int32_t nvar, TextListView cvcnam, VecView<int32_t> shcomp, int32_t nshk,
            VecView<float> shock, Status& errmes)
{
    int32_t before = 0;
    int32_t v = 1;
    while (v <= nvar && !isWord(cvcnam(v), "$del_Newton")) before += shcomp(v++);
    if (v > nvar) return fault::fail("YQNWSH", "E-Newton variable not found", errmes, fault::internal);
    if (nshk < before + 1 || nshk > static_cast<int32_t>(shock.size())) {
        return fault::fail("YQNWSH", "E-NBEF problem", errmes, fault::internal);
    }
    if (isWord(mode, "only")) {
        for (int32_t k = 1; k <= nshk; ++k) shock(k) = 0.0f;
    } else if (!isWord(mode, "add")) {
        return fault::fail("YQNWSH", "E-Unexpected ACTION", errmes, fault::internal);
    }
    shock(before + 1) = 1.0f;
}
