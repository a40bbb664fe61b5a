// Newton corrections: whether and how many follow a pass (yqnewt), the report of the Newton
// error terms of the rows (yqrele); and the end-of-run report of the equation warnings
// (sgrens). Reads the Newton settings (newtc, newti) of the method records it is handed.
#include <cmath>
#include <string>

#include "command/method.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/utilities.h"
#include "simulation/simulation.h"
#include "sparse/rowcolumns.h"
#include "text/answers.h"

// Settles the Newton corrections for a pass and reports how well the equations were satisfied.
// yqnewt chooses the shock form and adds the corrections to the caller's pass count N, so each
// call that grants some lengthens the run. yqrele lists the error terms above a threshold and
// leaves their sum, norm and largest row in NewtonReports. sgrens turns the number of equation
// warnings into a message and, above 100, a fatal error. The three share no state here beyond the
// records and status passed in.
void yqnewt(const MethodRecords& method, const NewtonPass& at, int32_t& N, bool& considered, FText<1>& shockForm, int32_t& corrections,
            Status& errmes)
{
    considered = true;
    shockForm = " ";
    if (at.simulate1 && at.newton && !(at.method.trimmed() == TextView("euler"))) {
        zkto2("\\n For Newton solution, you must select Newton's  method", " or Euler's method.\\n %t", "  See ZKD-3 section 7.5 for details.",
              " ", 0, 0, errmes);
        if (failed("YQNEWT", errmes)) return;
        return fault::fail("YQNEWT", "E - Newton solution needs Euler method", errmes, fault::plain);
    }
    corrections = 0;
    // No corrections apply, yet `considered` stays true and the form is "u", unlike the exit
    // below, which clears `considered` and gives "n". Both leave N unchanged.
    if (!at.newton || at.PRELIM || !at.simulate1) {
        shockForm = "u";
        return;
    }
    if (at.extraSolution || at.KMSTSL > at.NMSTSL || !at.simulate2) {
        considered = false;
        shockForm = "u";
    }
    if (!considered) {
        shockForm = "n";
        return;
    }
    if (at.askCorrections) {
        zkto2("\\n Do you want to", "\\n    give the usual shocks                        [u] or", " ", " ", 0, 0, errmes);
        if (!errmes.failed()) zkto("    add a Newton correction to the usual shocks  [c], or", errmes);
        FText<1> answer;
        if (!errmes.failed()) ansck(answer, "uc", errmes);
        if (failed("YQNEWT", errmes)) return;
        shockForm = answer;
        zkto1("\\n How many (if any) %s", "subsequent Newton corrections do you want?", 0, errmes);
        if (!errmes.failed()) zkinnt(corrections, errmes);
        if (failed("YQNEWT", errmes)) return;
        // A negative answer counts as none, so the reply can never reduce N.
        corrections = std::max(corrections, 0);
    } else {
        shockForm = TextView(std::string(1, method.newtc.form));
        // The extra corrections are granted only when P equals N as it stands before the addition
        // below. With perEuler 1, extraAtEnd 2 and N = 4, P = 4 gives 3 corrections and N becomes
        // 7, while P = 2 gives 1 and N becomes 5.
        corrections = method.newti.perEuler + (at.P == N ? method.newti.extraAtEnd : 0);
    }
    N += corrections;
}

void sgrens(int32_t count, Status& errmes)
{
    // Silent with no warnings; from 1 to 100 the message is all that happens, and from 101 on the
    // run also ends in a fault.
    if (count <= 0) return;
    zktog("t", 0, "\\n \\%\\%Warning. There have been %i warnings about\\n  %s",
          "\\n  The more of these there have been, the more\\n   %s",
          "\\n   indeed that one or more of the matrices is not %s.", "equations not being satisfied very accurately.",
          "likely it is that the solution is not valid,", "really invertible", count, 0, 0.0f, 0.0f, errmes);
    if (!errmes.failed()) zkto("  [See section 12.6.1 of ZKD-3 for details.]", errmes);
    if (failed("SGRENS", errmes)) return;
    if (count <= 100) return;
    zkto2("\\n \\%\\% Because of the large number of these warnings,\\n%s",
          "\\n  However ALL output files have been generated, so\\n%s", "   this program is ending with a fatal error.",
          "   otherwise it is as if no error occurred.", 0, 0, errmes);
    if (!errmes.failed())
        zkto2(" \\%\\% We suggest you check your results VERY CAREFULLY",
              "\\n   since it is possible (even likely) they are not %s.", "meaningful", " ", 0, 0, errmes);
    if (failed("SGRENS", errmes)) return;
    // Raised after both messages, so the user has read that the output files exist before the run
    // fails.
    fault::fail("SGRENS", "E-Too many equations not well satisfied", errmes, fault::plain);
}

namespace {

std::string rowText(const Zvinc1Description& variables, const ModelLayout& layout, int32_t row, Status& errmes)
{
    FText<200> text;
    int32_t length = 0;
    zkeqn1(variables, layout, row, text, length, errmes);
    // At least one character is taken, even if the reported length is zero.
    return text.view().sub(1, std::max(length, 1)).str();
}

}  // namespace

// Needs $del_Newton among the condensed variables to go on. If it is absent, a message is printed
// and the function returns without raising a fault.
void yqrele(const Zvinc1Description& variables, const ModelLayout& layout, const EquationsBlock& b, int32_t NUMCVC,
            TextListView cvcnam, VecView<int32_t> cvcncp, float newtr, NewtonReports& newtonReports, Status& errmes)
{
    const int32_t pass = b.pass, subinterval = b.subinterval, NROW = b.NROW;
    const TextView passKind = b.passKind;
    const VecView<float> newtErr = b.newtErr;
    const bool postSimulation = b.postSimulation;
    bool found = false;
    int32_t at = 0;
    gicfd("$del_Newton", NUMCVC, cvcnam, 1, NUMCVC, found, at, errmes);
    if (failed("YQRELE", errmes)) return;
    if (!found) {
        zkto(" Variable $del_newton not found.", errmes);
        if (errmes.failed()) peret("YQRELE");
        return;
    }
    // A variable with more than one component gets no report, and the report count stays as it
    // was.
    if (cvcncp(at) > 1) return;
    ++newtonReports.count;
    // The order of the tests matters: the final report takes precedence over the kind of pass, and
    // a Newton correction pass over the pass number, so the "initial data" heading appears only
    // for an ordinary first pass of subinterval 1.
    if (postSimulation) zkto("\\n Final Newton error terms (based on updated data).", errmes);
    else if (passKind[0] == 'n')
        zkto1("\\n Newton error terms (%t).", "as at the start of this Newton correction step", 0, errmes);
    else if (pass == 1)
        zkto(subinterval == 1 ? TextView("\\n Newton error terms (based on initial data).")
                              : TextView("\\n Newton error terms (at the start of this subinterval)."),
             errmes);
    else zkto1("\\n Newton error terms (%t).", "as at the start of this simulation step", 0, errmes);
    double sum = 0.0, squares = 0.0;
    float largest = 0.0f;
    int32_t largestRow = 0;
    for (int32_t r = 1; r <= NROW && !errmes.failed(); ++r) {
        const float e = newtErr(r);
        // Quiet comparisons: an undefined error term raises no invalid-operation flag here.
        if (std::isgreater(std::fabs(e), newtr)) {
            const std::string text = rowText(variables, layout, r, errmes);
            if (!errmes.failed())
                zktog("t", 0, " Newton error = %r in equation\\b %t.", "\\x", "\\x", text, " ", " ", 0, 0, e, 0.0f,
                      errmes);
        }
        // Added up in double precision and narrowed only when stored. Terms 3 and -4 give a sum of
        // 7, squares of 25 and so a norm of 5, with row 2 the largest.
        sum += std::fabs(e);
        squares += static_cast<double>(e) * e;
        // On a tie the earlier row is kept.
        if (std::isgreater(std::fabs(e), largest)) {
            largest = std::fabs(e);
            largestRow = r;
        }
    }
    if (failed("YQRELE", errmes)) return;
    // Stored only after the loop has ended without error, so a failed listing leaves the previous
    // sum, norm and row in place, although the count has already gone up.
    newtonReports.largestRow = largestRow;
    newtonReports.sum = static_cast<float>(sum);
    newtonReports.norm = static_cast<float>(std::sqrt(squares));
    zktog("t", 0, " Sum of absolute values of the del_Newton terms is %r.",
          "\\n  The norm of this del_Newton terms vector is %r.", "\\x", " ", " ", " ", 0, 0, newtonReports.sum,
          newtonReports.norm, errmes);
    // largestRow is still 0 when there are no rows or no term exceeds zero in size, and then there
    // is no equation to name.
    if (largestRow > 0 && !errmes.failed()) {
        const std::string text = rowText(variables, layout, largestRow, errmes);
        if (!errmes.failed())
            zktog("t", 0, " Largest $del_Newton term is in equation\\b %t.", "\\n The $del_newton term in this is %r.",
                  "\\x", text, " ", " ", 0, 0, newtErr(largestRow), 0.0f, errmes);
    }
    if (errmes.failed()) peret("YQRELE");
}
