// Arithmetic-problem reports: reads the floating-point exception flags and turns an
// overflow, a division by zero or an invalid operation into a report, fatal or a
// warning as the run's arithmetic-problem mode says. Reads the mode and adds to the
// problem count of the basic run values `zkbas1`; counts warnings (run integer 4).
#include "foundation/arith.h"

#include <cfenv>
#include <string>

#include "core/basicvalues.h"
#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"

namespace {

// The reported problems, in the order their names are listed.
struct Problem {
    int flag;
    const char* name;
};
constexpr Problem kProblems[] = {
    {FE_OVERFLOW, "arithmetic overflow"},
    {FE_DIVBYZERO, "division by zero"},
    {FE_INVALID, "invalid operation"},
};
constexpr int kReportedFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// In warning mode only the first problems are shown; all are counted.
constexpr int32_t kProblemsShown = 20;

// The status text of a problem: "E-" or "W-" text, then the description.
void setProblemStatus(TextView prefix, TextView description, Status& errmes)
{
    errmes = prefix.str() + description.str();
}

}  // namespace

bool arithmeticProblemFlagged() { return std::fetestexcept(kReportedFlags) != 0; }

void clearArithmeticProblems() { std::feclearexcept(kReportedFlags); }

void zkaprb(bool clear, bool& found, TextRef description)
{
    const int raised = std::fetestexcept(kReportedFlags);
    // Underflow and inexact results are cleared with the others but never reported.
    if (clear) std::feclearexcept(FE_ALL_EXCEPT);
    found = raised != 0;
    std::string names;
    for (const Problem& p : kProblems) {
        if ((raised & p.flag) == 0) continue;
        names += names.empty() ? " " : ", ";
        names += p.name;
    }
    description.assign(names);
}

void zkapw2(TextView where, TextView text, bool stop, bool& reported, Status& errmes)
{
    reported = false;
    // A clean state leaves the flags alone, as the component check does: underflow and
    // inexact results are never reported, and the check runs after every component of
    // some loops, where clearing them each time would cost more than the loop's work.
    if (!arithmeticProblemFlagged()) return;
    bool found = false;
    FText<78> description;
    zkaprb(true, found, description);
    if (!found) return;
    ++zkbas1.arithCount;
    const bool fatal = zkbas1.arithFatal;
    if (fatal || zkbas1.arithCount <= kProblemsShown) {
        const TextView heading = fatal ? TextView("\\n \\%\\% Have encountered the following arithmetic problem(s)")
                                       : TextView("\\n \\%\\%WARNING. Have encountered the following arithmetic problem(s)");
        zkto2(heading, "\\n   %t", description, "", 0, 0, errmes);
        if (!errmes.failed()) zkto1(" This problem occurred \\b %t", where, 0, errmes);
        if (!errmes.failed() && !isBlank(text)) zkto1(" %t", text, 0, errmes);
        if (!errmes.failed()) zkto("  [See section 15.3 of ZKD-3 about arithmetic problems.]", errmes);
        if (failed("ZKAPW2", errmes)) return;
    }
    if (fatal) {
        reported = true;
        if (stop) {
            setProblemStatus("E-Arithmetic problem - ", description, errmes);
            peretm("ZKAPW2", errmes);
        }
        return;
    }
    int32_t one = 1;
    zkwrn("in", one);
    setProblemStatus("W-Arithmetic problem - ", description, errmes);
}

void zkaprw(TextView where, TextView text, Status& errmes)
{
    bool reported = false;
    zkapw2(where, text, zkbas1.arithFatal, reported, errmes);
    if (failed("ZKAPRW", errmes)) return;
}

void zkapsc(bool stop, int32_t item, int32_t cmpno, int32_t numItems, TextListView itemNames,
            VecView<int32_t> argCounts, VecView<int32_t> argSets, VecView<int32_t> setSizes, TextListView setLetters,
            VecView<int32_t> elementAddresses, TextListView elementNames, TextView where, TextView what,
            bool& reported, Status& errmes)
{
    reported = false;
    // The component is named only when there is something to report.
    if (!arithmeticProblemFlagged()) return;
    FText<130> component;
    int32_t length = 0;
    zkcta2(item, cmpno, numItems, itemNames, argCounts, argSets, setSizes, setLetters, elementAddresses,
           elementNames, ",", false, component, length, errmes);
    if (failed("ZKAPSC", errmes)) return;
    const std::string text = what.sub(1, 128).trimmedStr() + " " + component.sub(1, length).str() + ".";
    zkapw2(where, text, stop, reported, errmes);
    if (failed("ZKAPSC", errmes)) return;
}
