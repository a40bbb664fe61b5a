// Automatic accuracy: yqacok judges a subinterval from the counts of components accurate to
// each number of figures, accepts it or has it redone shorter (cutting the Extrapolation
// Accuracy file back to where the rejected results began), and sizes the next attempt.
// Accepted subintervals are logged on the automatic-accuracy log file (the judgement's
// `log`). Reads debug switches 55 (growth rule) and 75 (no cut-back of the file).
#include <algorithm>
#include <string>

#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "model/executors/runrecords.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "simulation/accuracy.h"
#include "simulation/simulationinternal.h"

namespace {

// Completed length plus the next is a sum of rounded fractions, so the last subinterval may fall a
// little short of 1 and a test against 1 itself could miss it.
constexpr double kWhole = 0.999995f;  // a simulation this far through is complete
constexpr double kReduce = 0.6f;      // applied as the 4-byte value, slightly above 0.6

// The percentage of components accurate to the required figures (100 when none is counted).
float accuracyOf(const AccuracyJudgement& j, Status& errmes)
{
    // The percentage is G / T over the tables chosen by the criterion: 'd' data, 's' solution, 'b'
    // both. With 4 figures required, 10 components at 3 figures and 30 at 5 give 30 of 40, or 75
    // percent.
    int32_t R = 0;
    zkbnf1("machf", R, errmes);
    if (errmes.failed()) return 0.0f;
    // Keeps the loop below inside the figure tables.
    R = std::clamp(R, 0, MMFIG);
    double T = 0, G = 0;
    const auto count = [&](const FigureTable& t) {
        for (int32_t k = 0; k <= R; ++k) {
            T += t[static_cast<std::size_t>(k)];
            if (k >= j.requiredFigures) G += t[static_cast<std::size_t>(k)];
        }
    };
    if (j.criterion == 'd' || j.criterion == 'b') count(j.dataCounts);
    if (j.criterion == 's' || j.criterion == 'b') count(j.solutionCounts);
    return T < 1 ? 100.0f : static_cast<float>(100.0 * G / T);
}

// Returns true when the caller may go on; a false result means `errmes` already holds the failure.
bool message(TextView t1, TextView t2, TextView s1, int32_t i1, float r1, float r2, Status& errmes)
{
    zktog("t", 0, t1, t2, "\\x", s1, " ", " ", i1, 0, r1, r2, errmes);
    return !passedOn("YQACOK", errmes);
}

// The verdict on a usable subinterval of accuracy p.
bool verdict(const AccuracyJudgement& j, const SubintervalPosition& at, float p, ForcedFailures& forced,
             Status& errmes)
{
    bool force = false;
    if (forced.subintervalGiven) {
        // The forced subinterval fails once: the flag lets its redo be judged normally. It is set
        // before the accuracy test, so an attempt that fails by itself uses it up too.
        if (!forced.subintervalUsed && forced.subinterval == j.KSINT) force = forced.subintervalUsed = true;
    } else if (forced.attemptGiven) {
        force = forced.attempt == j.attempts;
    }
    // Written as a negated comparison so that a NaN is rejected as well.
    if (!(p >= j.requiredPercent)) return false;
    if (force) {
        message(" [This subinterval deemed not sufficiently accurate %t.]", "\\x", "(command line)", 0, 0, 0, errmes);
        return false;
    }
    // Reached only by a subinterval that would otherwise be accepted, and the flag makes it happen
    // once, so the run can still finish.
    if (forced.lastGiven && !forced.lastUsed && at.completed + at.length >= kWhole) {
        forced.lastUsed = true;
        message(" [This subinterval (would have been the last) deemed\\n%t", "\\x",
                "  not sufficiently accurate (command line).]", 0, 0, 0, errmes);
        return false;
    }
    return true;
}

// Cuts the Extrapolation Accuracy file back to the first line of the rejected results.
void backUpXac(const AccuracyJudgement& j, double next, float Lc, Status& errmes)
{
    // Reads from the start until the first line of the rejected results, then steps back one
    // record so that the next write replaces that line and what follows it.
    const int32_t unit = j.xacUnit;
    zkrew(unit, errmes);
    if (passedOn("YQACOK", errmes)) return;
    // These texts must match what `yqexsl` writes. The closing period matters: without it, the
    // search for subinterval 1 in "number 1" would also fit "number 12".
    const std::string target = j.KSINT == 1 ? std::string("Method.")
                                            : " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number " +
                                                  std::to_string(j.KSINT) + ".";
    std::string line;
    int iostat = unitio::kOk;
    while ((iostat = unitio::readLine(unit, line)) == unitio::kOk) {
        if (line.substr(0, 128).find(target) != std::string::npos) break;
    }
    if (iostat != unitio::kOk && iostat != unitio::kEndOfFile) {
        zkrerr(unit, iostat, errmes);
        return peret("YQACOK");
    }
    // Reaching the end is accepted when the attempt was unusable, as its results may not have been
    // written; after a usable attempt the heading has to be there.
    if (iostat == unitio::kEndOfFile && j.usable)
        return fault::fail("YQACOK", "E-Problem backing up on XAC file", errmes, fault::internal);
    zkbsp(unit, 1, errmes);
    if (passedOn("YQACOK", errmes)) return;
    if (static_cast<float>(next) < Lc) {
        zktog("f", unit, " [Next subinterval was redone. Subinterval %s to %r.]\\n", "\\x", "\\x", "length reduced", " ",
              " ", 0, 0, static_cast<float>(next), 0.0f, errmes);
        passedOn("YQACOK", errmes);
    }
}

// Appends the line of an accepted subinterval to the automatic-accuracy log.
void logAccepted(const YqaalRecord& yqaal, int32_t KSINT, float percent, Status& errmes)
{
    // The log is opened, extended and closed again for each accepted subinterval, so no unit is
    // held between calls.
    int32_t unit = 0;
    FText<6> description = "AA1UN ";
    zkuni2("new", unit, description, errmes);
    if (passedOn("YQACOK", errmes)) return;
    int32_t ok = 0;
    opflpn(unit, yqaal.name, "wro", "formatted", ok, errmes);
    if (passedOn("YQACOK", errmes)) return;
    if (ok == 0) {
        zkunit("end", unit, errmes);
        return fault::fail("YQACOK", "E-Could not open AAL file", errmes, fault::plain);
    }
    bool done = false;
    endseq(unit, "formatted", done, errmes);
    if (errmes.failed() || !done) {
        // Closing and releasing use a status of their own, so the first failure stays in `errmes`
        // and the clean-up still runs after it.
        Status own;
        clseq(unit, "keep", own);
        zkunit("end", unit, own);
        if (failed("YQACOK", errmes)) return;
        return fault::fail("YQACOK", "E-Could not go to end of AAL file", errmes, fault::plain);
    }
    FText<8> time;
    zktime(time, errmes);
    if (!errmes.failed()) {
        zktog("f", unit, " Subinterval %i. Completed %r percent. %t", "\\x", "\\x", time, " ", " ", KSINT, 0, percent,
              0.0f, errmes);
    }
    // Each line complete as written: the log of the subintervals accepted so far is whole.
    Status own;
    if (errmes.failed()) clseq(unit, "keep", own);
    else keepComplete(unit, clseq, own);
    zkunit("end", unit, own);
    passedOn("YQACOK", errmes);
}

// The next length after an acceptance of accuracy p.
double grownLength(const YqdebgRecord& yqdebg, const AccuracyJudgement& j, double L, float p)
{
    if (isMethod(j.method, "path")) return static_cast<double>(1.2f) * L;
    const float req = j.requiredPercent;
    // Normally the length grows by 1 percent for each point above the requirement: p = 95 against
    // 80 gives 1.15. With switch 55 set it is twice the relative excess, 1 + 2 * 15 / 80 = 1.375.
    // Low requirements could make that very large, hence the limit of 2.
    float f = yqdebg(debugopt::kRelativeAccuracyStep) == 0 ? 1.0f + 0.01f * (p - req) : 1.0f + 2.0f * (p - req) / req;
    if (f > 2.0f) f = 2.0f;
    double next = static_cast<double>(f) * L;
    // With 100 percent required, p cannot exceed the requirement and the factor is 1, so without
    // this step the length would not grow again after a reduction.
    if (req == 100.0f) next *= static_cast<double>(1.02f);
    return next;
}

}  // namespace

// On a rejection `at.completed` stays, the length shrinks and `endsol` goes back to the previous
// end point. On an acceptance `at.completed` moves to the end just reached and the next
// subinterval is sized. For the "path" method the caller supplies the verdict in `OK`; for the
// others it is decided here.
void yqacok(const YqdebgRecord& yqdebg, YqacokRecord& yqacokState, const AccuracyJudgement& j, SubintervalPosition& at,
            int32_t retained, EndPointSolutions solutions, ForcedFailures& forced, bool& OK, bool& stop,
            Status& errmes)
{
    const VecView<float> endsol = solutions.endsol, pndsol = solutions.pndsol;
    stop = false;
    const double L = at.length;
    const float Lc = static_cast<float>(L);
    const bool path = isMethod(j.method, "path");
    // A reference into the kept state, so the percentage stays available after the call; an
    // unusable attempt leaves the earlier value in place.
    float& p = yqacokState.accuracy;
    if (retained < 0 || retained > std::min(endsol.size(), pndsol.size())) {
        return fault::fail("YQACOK", "E-Unexpected retained count", errmes, fault::internal);
    }
    if (!path) {
        OK = false;
        if (j.usable) {
            p = accuracyOf(j, errmes);
            if (passedOn("YQACOK", errmes)) return;
            OK = verdict(j, at, p, forced, errmes);
            if (errmes.failed()) return;
        }
    }
    bool keptAtMinimum = false;
    // At the minimum length a shorter redo is impossible. 's' stops the run with position and
    // solutions unchanged, and 'c' accepts the results and keeps the length.
    if (!OK && Lc <= j.minLength) {
        if (j.MINSFL == 's') {
            if (!message("\\n Accuracy for subinterval %i not sufficient - accuracy was %r percent.", "\\x", " ",
                         j.KSINT, p, 0, errmes) ||
                !message(" [Have completed about %r percent of the simulation.]", "\\x", " ", 0,
                         static_cast<float>(100 * at.completed), 0, errmes) ||
                !message("\\n \\%\\% Stopping since this subinterval not ok yet it has\\n  minimum allowed length.\\n%s",
                         "\\x", "  (Does this simulation really have a solution?)", 0, 0, 0, errmes)) {
                return;
            }
            stop = true;
            return;
        }
        if (j.MINSFL != 'c') return fault::fail("YQACOK", "E-Unexpected MINSFL", errmes, fault::internal);
        OK = true;
        keptAtMinimum = true;
        if (L + at.end <= 1.0 &&
            !message(" Accepting these results (even though this interval not really successful)\\n  since this "
                     "subinterval %s.\\n [Keeping subinterval length at %r (minimum allowed).]",
                     "\\x", "had minumum allowed length", 0, Lc, 0, errmes)) {
            return;
        }
    }
    if (!OK) {
        const bool judged = j.usable && !path;
        // The length shrinks in proportion to the shortfall, with a margin of 2/3 and a floor of
        // 0.4. For L = 0.2 and 80 percent required, p = 60 gives 0.1, while p = 30 would give 0.05
        // and is held at 0.08. Without a judgement the length becomes about 0.6 L.
        double next = judged ? std::max(0.4 * L, L * (2.0 / 3.0) * p / j.requiredPercent) : kReduce * L;
        // A subinterval forced to fail by a testing option may be accurate well past the
        // percent asked, where the ratio would lengthen it: a redo never passes the end of
        // the subinterval it redoes.
        next = std::min(next, L);
        if (static_cast<float>(next) <= j.minLength) next = j.minLength;
        if (judged && !message("\\n Accuracy for subinterval %i not sufficient - accuracy was %r percent.", "\\x", " ",
                               j.KSINT, p, 0, errmes)) {
            return;
        }
        if (next < Lc &&
            !message(" Reducing subinterval length from %r to %r.", "\\x", " ", 0, Lc, static_cast<float>(next), errmes)) {
            return;
        }
        if (!message(" [Have completed about %r percent of the simulation.]", "\\x", " ", 0,
                     static_cast<float>(100 * at.completed), 0, errmes)) {
            return;
        }
        at.end = at.completed + next;
        at.length = next;
        if (path) return;
        // The redo starts from the last accepted end point, so the rejected values must be
        // overwritten before the next attempt.
        for (int32_t i = 1; i <= retained; ++i) endsol(i) = pndsol(i);
        if (j.xacOpen && yqdebg(debugopt::kNoXacBackup) == 0) backUpXac(j, next, Lc, errmes);
        return;
    }
    double next = L;
    if (!keptAtMinimum) {
        if (!path && !message("\\n Accuracy for subinterval %i is sufficient - ", "accuracy was %r percent.", " ",
                              j.KSINT, p, 0, errmes)) {
            return;
        }
        next = grownLength(yqdebg, j, L, p);
    }
    const double E = at.end;
    // Recorded before `at.end` is moved on to the next subinterval below.
    at.completed = E;
    float percent = 100.0f;
    if (E < 1.0) {
        percent = static_cast<float>(100 * E);
        zktog("t", 0, " (Now have completed an interval of length %r,\\n  which means about %r percent of the %s.)", "\\x",
              "\\x", "simulation is done", " ", " ", 0, 0, static_cast<float>(E), percent, errmes);
    } else {
        zkto(" (Now have completed the whole simulation.)", errmes);
    }
    if (passedOn("YQACOK", errmes)) return;
    // Comes before the return for a finished simulation, so the last subinterval is logged too.
    if (j.log.inUse != 0) {
        logAccepted(j.log, j.KSINT, percent, errmes);
        if (errmes.failed()) return;
    }
    if (E >= 1.0) return;  // the simulation is complete
    at.end = E + next;
    // With E = 0.9 and next = 0.15 the length is cut to 0.1. The end is set to exactly 1.0, not to
    // a rounded sum, so the E >= 1.0 test above succeeds after the last subinterval.
    if (at.end > 1.0) {
        next = 1.0 - E;
        at.end = 1.0;
        if (!message(" Subinterval length set at %r %s.", "\\x", "(hopefully the last subinterval)", 0,
                     static_cast<float>(next), 0, errmes)) {
            return;
        }
    } else if (next > Lc &&
               !message(" Increasing subinterval length from %r to %r.", "\\x", " ", 0, Lc, static_cast<float>(next),
                        errmes)) {
        return;
    }
    at.length = next;
    if (path) return;
    // With both solution files open the update is left to `yqceps`; otherwise the accepted end
    // point is copied in memory, so that a later rejection can restore it.
    if (j.ensunOpen && j.pnsunOpen) {
        yqceps(j.declaredLength, pndsol, {j.ensunUnit, j.pnsunUnit, true, true}, retained, j.NSUBTO, true, OK, j.KSINT,
               errmes);
        passedOn("YQACOK", errmes);
        return;
    }
    for (int32_t i = 1; i <= retained; ++i) pndsol(i) = endsol(i);
}
