// The Command-file statement templates and `yqrcmf`, which reads the Command file against
// them. Every statement must match one of the 99 templates; the first word of a statement
// selects its template. Reads debug switch 130 (the method "path"); fills the Stored
// Command file `zkcm` through the reader `cmrdf`.
#include "command/templates.h"

#include <array>
#include <string_view>

#include "command/openfile.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"

namespace {

// Row 15 is replaced by kMethodWithPath when the method "path" is allowed.
constexpr int kMethodRow = 15;
constexpr std::string_view kMethodWithPath = "method = johansen|euler|midpoint|GRAGG|newton|path ;";
constexpr int kPathSwitch = 130;

// The templates in their fixed order. A word with "|" offers alternatives (capitals mark
// the usual value), "*" takes one word, "..." any words up to the ";".
constexpr std::array<std::string_view, kTemplateCount> kTemplates = {
    "equations file = * ;",  // 1
    "solution file = * ;",  // 2
    "exogenous ... ;",  // 3
    "endogenous ... ;",  // 4
    "rest exogenous|endogenous ;",  // 5
    "use environment|lu|equations|bcv file * ;",  // 6
    "take closure from environment|lu|solution file * ;",  // 7
    "modify closure from environment|lu|solution file * ;",  // 8
    "swap ... ;",  // 9
    "cumulatively-retained endogenous ... ;",  // 10
    "shock ... ;",  // 11
    "pivot parameter = * ;",  // 12
    "save environment|LU file * ;",  // 13
    "verbal description = ... ;",  // 14
    "method = johansen|euler|midpoint|GRAGG|newton ;",  // 15
    "steps = ... ;",  // 16
    "SSL = NONE|all|last ;",  // 17
    "SUP = NONE|all|last ;",  // 18
    "display file|width|length|decimals = * ;",  // 19
    "extrapolation accuracy file = yes|NO ;",  // 20
    "file * = * ;",  // 21
    "updated file|terminal|formula ... ;",  // 22
    "intermediate file|extra * = * ;",  // 23
    "model = * ;",  // 24
    "version = * ;",  // 25
    "identifier = ... ;",  // 26
    "XAC-retained ... ;",  // 27
    "log file|only = * ;",  // 28
    "simulation = YES|no ;",  // 29
    "CPU = yes|NO ;",  // 30
    "EAA = yes|NO ;",  // 31
    "NRP = yes|NO ;",  // 32
    "NEQ = yes|NO ;",  // 33
    "NDS = yes|NO ;",  // 34
    "NWR = yes|NO ;",  // 35
    "NUD = yes|NO ;",  // 36
    "NIR = yes|NO ;",  // 37
    "IZ1 = yes|NO ;",  // 38
    "KZ2 = yes|NO ;",  // 39
    "DWS = yes|NO ;",  // 40
    "RQF = * ;",  // 41
    "TWC = yes|NO ;",  // 42
    "NWE = yes|NO ;",  // 43
    "subintervals = * ;",  // 44
    "Auxiliary files = * ;",  // 45
    "BCV file = * ;",  // 46
    "NSC = yes|NO ;",  // 47
    "DPN = yes|NO ;",  // 48
    "D1C = yes|NO ;",  // 49
    "DOI = yes|NO ;",  // 50
    "NEL = yes|NO ;",  // 51
    "NSE = yes|NO ;",  // 52
    "M28 = yes|NO ;",  // 53
    "xwrite ... ;",  // 54
    "xdisplay ... ;",  // 55
    "xfile ... ;",  // 56
    "xset ... ;",  // 57
    "xsubset ... ;",  // 58
    "NAS = yes|NO ;",  // 59
    "NWT = yes|NO ;",  // 60
    "SUI = yes|NO ;",  // 61
    "automatic accuracy = yes|NO ;",  // 62
    "accuracy figures|percent|criterion = * ;",  // 63
    "minimum subinterval length|fails = * ;",  // 64
    "range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",  // 65
    "scale equations = yes|NO ;",  // 66
    "statements to shock variable with none exogenous are ok = yes|NO ;",  // 67
    "debug options = ... ;",  // 68
    "levels results = YES|no ;",  // 69
    "closure information file = * ;",  // 70
    "SVI file = * ;",  // 71
    "start with * = * ;",  // 72
    "check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",  // 73
    "ashock ... ;",  // 74
    "assertions = YES|no|warn ;",  // 75
    "subtotal ... ;",  // 76
    "slc file|system_coefficients = YES|no ;",  // 77
    "xtransfer * from file * to updated|file * ;",  // 78
    "tshock ... ;",  // 79
    "duplicate headers = DELETE|keep|warn|ignore ;",  // 80
    "randomize = YES|no ;",  // 81
    "set elements read style = FRIND|flexible ;",  // 82
    "complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|redo_step_min_fraction|state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|expression_tolerance|variable_tolerance = ... ;",  // 83
    "auto_shocks = YES|no ;",  // 84
    "CVL file|system_coefficients = * ;",  // 85
    "UDC file = * ;",  // 86
    "AVC file = * ;",  // 87
    "final_level|change|percent_change ... ;",  // 88
    "structurally singular solve modified equations = yes|NO ;",  // 89
    "initialise|initialize coefficients = * ;",  // 90
    "share_memory ... ;",  // 91
    "Markowitz pivots in SP48 = yes|NO ;",  // 92
    "sp48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",  // 93
    "Newton shock|steps-per-euler|extra-steps-at-end = * ;",  // 94
    "report Newton errors|min_error = * ;",  // 95
    "xpostsim ... ;",  // 96
    "arithmetic problems = fatal|warn ;",  // 97
    "LU decompose transpose = yes|NO ;",  // 98
    "postsim = YES|no ;",  // 99
};

bool pathMethodAllowed(int32_t ndebug, VecView<int32_t> debug)
{
    return ndebug >= kPathSwitch && debug.size() >= kPathSwitch && debug(kPathSwitch) != 0;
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
        rows(i) = TextView(withPath ? kMethodWithPath : kTemplates[static_cast<std::size_t>(i - 1)]);
    }
    return rows;
}

void yqrcmf(int32_t unit, ZkcmRecord& cm, bool countOnly, int32_t ndebug, VecView<int32_t> debug, Status& errmes)
{
    const TextArray rows = commandTemplates(pathMethodAllowed(ndebug, debug));
    int32_t ok = 1;
    cmrdf(unit, kTemplateCount, rows, countOnly, cm, ok, errmes);
    if (errmes.failed()) return peret("YQRCMF");
    if (countOnly || ok == 1) return;

    reportFaultyStatements(errmes);
    if (errmes.failed()) return peret("YQRCMF");
    errmes = "E-Error in command file input";
    peretm("YQRCMF", errmes);
}
