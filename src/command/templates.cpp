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
    "equations file = * ;",  // 1 files: names the Equations file, which holds the linearised equations of the run
    "solution file = * ;",  // 2 files: names the Solution file (suffix .sl4); "<cmf>" stands for the Command file's stem
    "exogenous ... ;",  // 3 closure: makes the listed variables, or the listed components of them, exogenous
    "endogenous ... ;",  // 4 closure: makes the listed variables, or components, endogenous
    "rest exogenous|endogenous ;",  // 5 closure: makes every component not yet named exogenous (or endogenous)
    "use environment|lu|equations|bcv file * ;",  // 6 files: reuses an Environment, LU, Equations or BCV file from an earlier run; "use lu file" and "use bcv file" need "use equations file" too
    "take closure from environment|lu|solution file * ;",  // 7 closure: takes the closure from an Environment, LU or Solution file (a Solution file only when the model backsolves no variable)
    "modify closure from environment|lu|solution file * ;",  // 8 closure: takes the closure from such a file, then changes it by the swaps and exogenous/endogenous statements that follow
    "swap ... ;",  // 9 closure: swaps one exogenous and one endogenous variable or component: "swap x = y ;"
    "cumulatively-retained endogenous ... ;",  // 10 closure: the endogenous variables whose results are kept on the Solution file (default: all)
    "shock ... ;",  // 11 closure: shocks the components of an exogenous variable: one value, "uniform", a list, "file" or "select from"
    "pivot parameter = * ;",  // 12 method: how large (0 to 1) a pivot must be against the largest entry of its column
    "save environment|LU file * ;",  // 13 files: saves the closure on an Environment file, or the closure and LU decomposition on an LU file; the name is taken as written ("<cmf>" is not replaced)
    "verbal description = ... ;",  // 14 files: a text describing the simulation, stored on the Solution file; ends at the next ";"; a simulation needs one
    "method = johansen|euler|midpoint|GRAGG|newton ;",  // 15 method: the solution method: Johansen (one step), Euler, midpoint, Gragg (the usual) or Newton (only for a model with the Newton variable $del_Newton)
    "steps = ... ;",  // 16 method: the steps of up to three multi-step solutions; two or three are extrapolated, three also judged for accuracy
    "SSL = NONE|all|last ;",  // 17 options: separate Solution files for subintervals: none, all or the last only
    "SUP = NONE|all|last ;",  // 18 options: separate updated data for subintervals: none, all or the last only
    "display file|width|length|decimals = * ;",  // 19 options: names the Display file (the name as written, no suffix added; without it <cmf>.dis), or sets its width, page length or decimals
    "extrapolation accuracy file = yes|NO ;",  // 20 files: writes the Extrapolation Accuracy file (suffix .xac) of a run with two or three multi-step solutions
    "file * = * ;",  // 21 files: connects a logical file of the model to a real file: "file basedata = economy.har ;"
    "updated file|terminal|formula ... ;",  // 22 files: names the updated copy of a logical data file ("updated file basedata = new.har ;"), needed for every file the model updates; "terminal" and "formula" forms also exist
    "intermediate file|extra * = * ;",  // 23 files: stem of the files holding data updated after each step ("intermediate file"), or the extra data ("intermediate extra")
    "model = * ;",  // 24 files: the model's name, checked against the one on the Auxiliary files
    "version = * ;",  // 25 files: the model's version number, checked against the Auxiliary files
    "identifier = ... ;",  // 26 files: the model's identifier text, checked against the Auxiliary files
    "XAC-retained ... ;",  // 27 closure: the variables whose results go on the Extrapolation Accuracy file (default: the endogenous ones)
    "log file|only = * ;",  // 28 files: names the log file: "log file" writes to the log and the terminal, "log only" to the log only; "yes" means <cmf>.log
    "simulation = YES|no ;",  // 29 options: "no" sets up the run but solves nothing
    "CPU = yes|NO ;",  // 30 options: reports the CPU time used by each phase
    "EAA = yes|NO ;",  // 31 options: echoes all activity on the terminal
    "NRP = yes|NO ;",  // 32 options: does not reuse the pivots of the first step's LU decomposition
    "NEQ = yes|NO ;",  // 33 options: does no equations (only reads, formulas, displays and writes)
    "NDS = yes|NO ;",  // 34 options: does no displays
    "NWR = yes|NO ;",  // 35 options: does no writes
    "NUD = yes|NO ;",  // 36 options: does not write the final updated data
    "NIR = yes|NO ;",  // 37 options: does no iterative refinement of the solutions
    "IZ1 = yes|NO ;",  // 38 options: ignores zero coefficients on step 1, the default although the template shows NO; "IZ1 = no ;" keeps them
    "KZ2 = yes|NO ;",  // 39 options: keeps zero coefficients on the steps after the first
    "DWS = yes|NO ;",  // 40 options: does displays and terminal writes at every step, not only the first
    "RQF = * ;",  // 41 method: the figures of accuracy required; results whose extrapolations agree to them are coded XRA
    "TWC = yes|NO ;",  // 42 options: terminal writes in column order instead of row order
    "NWE = yes|NO ;",  // 43 options: does not warn how well the equations are solved
    "subintervals = * ;",  // 44 method: splits the shocks into this many subintervals, each solved in turn
    "Auxiliary files = * ;",  // 45 files: the name (without suffix) of the model's Auxiliary Statement and Table files
    "BCV file = * ;",  // 46 files: names the BCV file, which holds the coefficient values at the start of the run
    "NSC = yes|NO ;",  // 47 options: no longer available: refused
    "DPN = yes|NO ;",  // 48 options: starts a new Display-file page only when needed, the default although the template shows NO; "DPN = no ;" starts each displayed coefficient on a new page
    "D1C = yes|NO ;",  // 49 options: displays one-dimensional arrays as columns
    "DOI = yes|NO ;",  // 50 options: suppresses the "identical" row messages in displays
    "NEL = yes|NO ;",  // 51 options: writes no element labels on text files
    "NSE = yes|NO ;",  // 52 options: no longer available: refused
    "M28 = yes|NO ;",  // 53 method: uses the SP28 LU routines in place of SP48
    "xwrite ... ;",  // 54 extra: writes a set or coefficient to a file, as the model's WRITE would
    "xdisplay ... ;",  // 55 extra: displays a coefficient on the Display file, or, in the post-simulation job, a variable's results
    "xfile ... ;",  // 56 extra: declares an extra logical file for the extra statements
    "xset ... ;",  // 57 extra: declares an extra set
    "xsubset ... ;",  // 58 extra: declares that one set is a subset of another
    "NAS = yes|NO ;",  // 59 options: does no assertions
    "NWT = yes|NO ;",  // 60 method: uses Newton's method to correct the linearisation errors (only for a model with the Newton variable $del_Newton)
    "SUI = yes|NO ;",  // 61 options: saves the updated values of initial formulas
    "automatic accuracy = yes|NO ;",  // 62 method: automatic accuracy: subintervals are redone smaller until the results are accurate enough
    "accuracy figures|percent|criterion = * ;",  // 63 method: the accuracy wanted under automatic accuracy: figures (default 4), percentage of results (default 80), and whether data (the default), solution or both are judged
    "minimum subinterval length|fails = * ;",  // 64 method: under automatic accuracy: the smallest subinterval length allowed (default 1.0E-6), and whether the run stops (the default) or continues when a subinterval that short is not accurate enough
    "range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",  // 65 options: range checks against the declared ranges: "range test updated values =" takes updated, extrapolated, both, no or warn, "range test initial values =" yes, no or warn; the default is warn, or both and yes under automatic accuracy
    "scale equations = yes|NO ;",  // 66 options: scales the equations before the LU decomposition
    "statements to shock variable with none exogenous are ok = yes|NO ;",  // 67 closure: allows "shock x = select from ..." for a variable with no exogenous component
    "debug options = ... ;",  // 68 options: switches on debug options by number
    "levels results = YES|no ;",  // 69 options: writes the levels values of variables on the Solution file
    "closure information file = * ;",  // 70 files: names the Closure Information file, a listing of the sets, variables and closure
    "SVI file = * ;",  // 71 files: names the SVI (sets and variables information) file, a listing of the model's sets and variables
    "start with * = * ;",  // 72 method: the starting size of a store, e.g. "start with MMNZ = 2000000 ;"
    "check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",  // 73 options: how data read are checked against the model: sets, elements, coefficients, all, exact
    "ashock ... ;",  // 74 closure: an additional shock, combined with any shock the same components already have; percentage changes compound (10 and 10 give 21)
    "assertions = YES|no|warn ;",  // 75 options: assertions fatal, warnings only, or ignored
    "subtotal ... ;",  // 76 subtotals: a subtotal: the part of each result due to the shocks of the variables listed, with a description
    "slc file|system_coefficients = YES|no ;",  // 77 files: writes the SLC file, holding the coefficient values at the start of the run
    "xtransfer * from file * to updated|file * ;",  // 78 extra: copies a header from one file to an updated or new file
    "tshock ... ;",  // 79 closure: a target shock, which replaces any shock the same components already have
    "duplicate headers = DELETE|keep|warn|ignore ;",  // 80 options: what duplicate headers on a file do: fatal (the file deleted), fatal (kept), warning or nothing
    "randomize = YES|no ;",  // 81 options: randomizes the random numbers at the start
    "set elements read style = FRIND|flexible ;",  // 82 options: how set elements read are checked: FRIND style or flexible
    "complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|redo_step_min_fraction|state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|expression_tolerance|variable_tolerance = ... ;",  // 83 subtotals: the settings of complementarities: approximate and accurate runs, state-change reports, redone steps, tolerances
    "auto_shocks = YES|no ;",  // 84 closure: whether the automatic shocks are applied
    "CVL file|system_coefficients = * ;",  // 85 files: names the CVL file of coefficient values, written by a run that does no simulation (and whether system coefficients go on it)
    "UDC file = * ;",  // 86 files: "yes" writes the UDC file beside the Solution file, holding the coefficient values at the end of the run
    "AVC file = * ;",  // 87 files: "yes" writes the AVC file beside the Solution file, holding each coefficient's average of its values at the start and at the end
    "final_level|change|percent_change ... ;",  // 88 closure: shocks given as a final level, a change or a percentage change of a variable's levels value
    "structurally singular solve modified equations = yes|NO ;",  // 89 method: when the LHS matrix is structurally singular, solves modified equations
    "initialise|initialize coefficients = * ;",  // 90 options: whether coefficients are initialised, and the value they start with
    "share_memory ... ;",  // 91 options: memory sharing between coefficient stores
    "Markowitz pivots in SP48 = yes|NO ;",  // 92 method: Markowitz pivoting in SP48
    "sp48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",  // 93 method: SP48 settings: use the original routines, compress the store, how fast the nonzero store grows
    "Newton shock|steps-per-euler|extra-steps-at-end = * ;",  // 94 method: Newton's method: the shock of the Newton steps, Euler steps per Newton step, extra steps at the end
    "report Newton errors|min_error = * ;",  // 95 method: Newton error reports: when to report, and the smallest error shown
    "xpostsim ... ;",  // 96 extra: "xpostsim (begin) ;" and "xpostsim (end) ;" bracket the extra statements that belong to the post-simulation job
    "arithmetic problems = fatal|warn ;",  // 97 options: arithmetic problems (division by zero, overflow) are fatal or warnings
    "LU decompose transpose = yes|NO ;",  // 98 method: LU decomposes the transpose of the LHS matrix
    "postsim = YES|no ;",  // 99 options: "no" does no post-simulation processing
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
