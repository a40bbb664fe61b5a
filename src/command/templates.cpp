// The Command-file statement templates, the words of the statements of
// command/statementtable.h, and `yqrcmf`, which reads the Command file against them. Every
// statement must match one of the 99 templates; the first word of a statement selects its
// template. Reads debug switch 130 (the method "path"); fills the Stored
// Command file it is given through the reader `cmrdf`.
#include "command/templates.h"

#include <string_view>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"

namespace {

// Row 15 is replaced by kMethodWithPath when the method "path" is allowed.
constexpr int kMethodRow = 15;
constexpr std::string_view kMethodWithPath = "method = johansen|euler|midpoint|GRAGG|newton|path ;";

bool pathMethodAllowed(int32_t ndebug, VecView<int32_t> debug)
{
    return ndebug >= debugopt::kPathMethod && debugOn(debug, debugopt::kPathMethod);
}

// The storing pass found faulty statements: say so, and where to look for them.
void reportFaultyStatements(Status& errmes)
{
    zkto("\\n There is at least one error in your Command file.", errmes);
    if (errmes.failed()) return;
    char logState = 'n';
    int32_t logUnit = 0;
    zklog(logState, logUnit, errmes);
    if (errmes.failed()) return;
    if (logState == 'n') return;
    zkiefn(0, logUnit, "To see the error(s), look at the LOG file", errmes);
    if (errmes.failed()) return;
    zkto("(Search for \\%\\% in this LOG file.)", errmes);
}

}  // namespace

TextArray commandTemplates(bool pathMethod)
{
    TextArray rows(kTemplateLength, kTemplateCount);
    for (int i = 1; i <= kTemplateCount; ++i) {
        const bool withPath = pathMethod && i == kMethodRow;
        rows(i) = TextView(withPath ? kMethodWithPath : kStatements[static_cast<std::size_t>(i - 1)].syntax);
    }
    return rows;
}

void yqrcmf(int32_t unit, ZkcmRecord& cm, bool countOnly, int32_t ndebug, VecView<int32_t> debug, Status& errmes)
{
    const TextArray rows = commandTemplates(pathMethodAllowed(ndebug, debug));
    int32_t ok = 1;
    cmrdf(unit, kTemplateCount, rows, countOnly, cm, ok, errmes);
    if (failed("YQRCMF", errmes)) return;
    if (countOnly || ok == 1) return;

    reportFaultyStatements(errmes);
    if (failed("YQRCMF", errmes)) return;
    fault::fail("YQRCMF", "E-Error in command file input", errmes, fault::plain);
}
