// The one table of the Command-file statements: for each statement the words it takes,
// its group, its default and the line on what it does, and for a yes/no option the lines
// it echoes and the text of the options screen. The reader of the Command file matches
// statements against these rows, the option statements take their keywords, choices and
// echoes from them, the options screen its lines, and scripts/guide writes the guide's
// list of statements from them. No shared records.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Two constant tables hold the texts: one row per whole statement, and one row per keyword whose
// echoes, letters or refusals need more room. They are joined by text alone: templateOffers walks
// a statement's syntax beside a keyword, and keywordNamed demands that some statement offers the
// keyword it finds. The start-value functions look up a row and turn its default into a number or
// a letter while compiling, so an unknown name or a malformed number stops the build. This
// constant fixes the number of statement rows: one too many does not compile, one too few leaves
// an empty row at the end.
inline constexpr int32_t kTemplateCount = 99;

// The group a statement is listed under in the guide.
enum class StatementGroup { files, closure, method, options, subtotals, extra };

// One statement. In `syntax` a word with "|" offers alternatives (capitals mark the usual
// value), "*" takes one word and "..." any words up to the ";". `byDefault` is the value
// the run takes without the statement (empty when there is no single one). A yes/no
// option statement carries the lines it echoes for "yes" and for "no"; a statement whose
// option an options screen also offers carries its text there: the whole line on the main
// screen, the text after the option's code (its keyword) on the display-options screen.
struct StatementRow {
    // The functions below cut this text up by exact marks. One blank separates words, the first "
    // = " with its blanks divides the keyword from the value, and the row closes with " ;". A
    // double blank would read as an empty word, and an "=" without its blanks would not be found
    // as the divider. Alternatives stand without blanks round the bar, since a blank ends the
    // word.
    std::string_view syntax;
    StatementGroup group;
    // This, and not the capitals in the syntax, is what yesNoStart and choiceStart read. The two
    // can differ: IZ1 and DPN show NO but hold "yes" here, and the range test row holds "warn"
    // beside BOTH and YES. Keep it in lower case, because "yes" is compared exactly and a first
    // letter is returned as it stands.
    std::string_view byDefault;
    std::string_view help;
    // Both echoes can be empty even in a yes/no row, as for the extrapolation accuracy file, NSC
    // and slc, so an empty echo says nothing about the row's kind. The lines for slc are in the
    // keyword table, under "slc file".
    std::string_view yesEcho = {};
    // The line follows the answer given, not whether the activity takes place: "NDS = no" echoes
    // "Doing displays".
    std::string_view noEcho = {};
    // The blanks are part of the text: the NSM and CPU lines are both filled out to 26 characters,
    // while longer ones such as NIR run on. The code shown need not be the statement's keyword:
    // "simulation" shows NSM and "subintervals" shows SSI.
    std::string_view screen = {};
};

// The statements in their fixed order: a statement's number is its place here.
inline constexpr std::array<StatementRow, kTemplateCount> kStatements = {{
    {"equations file = * ;", StatementGroup::files, "",
     "names the Equations file, which holds the linearised equations of the run"},  // 1
    {"solution file = * ;", StatementGroup::files, "",
     "names the Solution file (suffix .sl4); \"<cmf>\" stands for the Command file's stem"},  // 2
    {"exogenous ... ;", StatementGroup::closure, "",
     "makes the listed variables, or the listed components of them, exogenous"},  // 3
    {"endogenous ... ;", StatementGroup::closure, "",
     "makes the listed variables, or components, endogenous"},  // 4
    {"rest exogenous|endogenous ;", StatementGroup::closure, "",
     "makes every component not yet named exogenous (or endogenous)"},  // 5
    {"use environment|lu|equations|bcv file * ;", StatementGroup::files, "",
     "reuses an Environment, LU, Equations or BCV file from an earlier run; \"use lu file\" and \"use bcv file\" "
     "need \"use equations file\" too"},  // 6
    {"take closure from environment|lu|solution file * ;", StatementGroup::closure, "",
     "takes the closure from an Environment, LU or Solution file (a Solution file only when the model backsolves "
     "no variable)"},  // 7
    {"modify closure from environment|lu|solution file * ;", StatementGroup::closure, "",
     "takes the closure from such a file, then changes it by the swaps and exogenous/endogenous statements that "
     "follow"},  // 8
    {"swap ... ;", StatementGroup::closure, "",
     "swaps one exogenous and one endogenous variable or component: \"swap x = y ;\""},  // 9
    {"cumulatively-retained endogenous ... ;", StatementGroup::closure, "",
     "the endogenous variables whose results are kept on the Solution file (default: all)"},  // 10
    {"shock ... ;", StatementGroup::closure, "",
     "shocks the components of an exogenous variable: one value, \"uniform\", a list, \"file\" or \"select from\""},  // 11
    {"pivot parameter = * ;", StatementGroup::method, "0.1",
     "how large (0 to 1) a pivot must be against the largest entry of its column"},  // 12
    {"save environment|LU file * ;", StatementGroup::files, "",
     "saves the closure on an Environment file, or the closure and LU decomposition on an LU file; the name is "
     "taken as written (\"<cmf>\" is not replaced)"},  // 13
    {"verbal description = ... ;", StatementGroup::files, "",
     "a text describing the simulation, stored on the Solution file; ends at the next \";\"; a simulation needs one"},  // 14
    {"method = johansen|euler|midpoint|GRAGG|newton ;", StatementGroup::method, "gragg",
     "the solution method: Johansen (one step), Euler, midpoint, Gragg (the usual) or Newton (only for a model "
     "with the Newton variable $del_Newton)"},  // 15
    {"steps = ... ;", StatementGroup::method, "",
     "the steps of up to three multi-step solutions; two or three are extrapolated, three also judged for accuracy"},  // 16
    {"SSL = NONE|all|last ;", StatementGroup::options, "none",
     "with one subinterval, keeps each multi-step solution (all) or the last one (last) as a further column of "
     "the Solution file, after the subtotals' columns (headers 001S, 002S, ...); refused with more than one "
     "subinterval and under automatic accuracy, ignored with one multi-step solution"},  // 17
    {"SUP = NONE|all|last ;", StatementGroup::options, "none",
     "checked as SSL is (refused with more than one subinterval and under automatic accuracy), but keeps no "
     "updated data of its own: the updated files hold the extrapolated data whatever it says"},  // 18
    {"display file|width|length|decimals = * ;", StatementGroup::options, "",
     "names the Display file (the name as written, no suffix added; without it <cmf>.dis), or sets its width, page "
     "length or decimals"},  // 19
    {"extrapolation accuracy file = yes|NO ;", StatementGroup::files, "no",
     "writes the Extrapolation Accuracy file (suffix .xac) of a run with two or three multi-step solutions"},  // 20
    {"file * = * ;", StatementGroup::files, "",
     "connects a logical file of the model to a real file: \"file basedata = economy.har ;\""},  // 21
    {"updated file|terminal|formula ... ;", StatementGroup::files, "",
     "names the updated copy of a logical data file (\"updated file basedata = new.har ;\"), needed for every file "
     "the model updates; \"terminal\" and \"formula\" forms also exist"},  // 22
    {"intermediate file|extra * = * ;", StatementGroup::files, "",
     "stem of the files holding data updated after each step (\"intermediate file\"), or the extra data "
     "(\"intermediate extra\")"},  // 23
    {"model = * ;", StatementGroup::files, "",
     "the model's name (at most 8 characters), recorded on the Solution and Equations files"},  // 24
    {"version = * ;", StatementGroup::files, "1",
     "the model's version number, recorded on the Solution and Equations files"},  // 25
    {"identifier = ... ;", StatementGroup::files, "",
     "the model's identifier text (at most 60 characters), recorded on the Solution and Equations files"},  // 26
    {"XAC-retained ... ;", StatementGroup::closure, "",
     "the variables whose results go on the Extrapolation Accuracy file (default: the endogenous ones)"},  // 27
    {"log file|only = * ;", StatementGroup::files, "",
     "names the log file: \"log file\" writes to the log and the terminal, \"log only\" to the log only; \"yes\" "
     "means <cmf>.log"},  // 28
    {"simulation = YES|no ;", StatementGroup::options, "yes",
     "\"no\" sets up the run but solves nothing",
     "Doing a simulation", "Not doing a simulation",
     " NSM Don't do simulation  "},  // 29
    {"CPU = yes|NO ;", StatementGroup::options, "no",
     "reports the CPU time used by each phase",
     "Reporting CPU times", "Not reporting CPU times",
     " CPU Report CPU times     "},  // 30
    {"EAA = yes|NO ;", StatementGroup::options, "no",
     "echoes all activity on the terminal",
     "Echoing all activity", "Not echoing all activity",
     " EAA Echo all activity    "},  // 31
    {"NRP = yes|NO ;", StatementGroup::options, "no",
     "does not reuse the pivots of the first step's LU decomposition",
     "Not reusing pivots", "Reusing pivots",
     " NRP Don't reuse pivots   "},  // 32
    {"NEQ = yes|NO ;", StatementGroup::options, "no",
     "does no equations (only reads, formulas, displays and writes; no Equations or BCV file is written or "
     "used)",
     "Doing no equations", "Doing equations",
     " NEQ Do no equations      "},  // 33
    {"NDS = yes|NO ;", StatementGroup::options, "no",
     "does no displays",
     "Doing no displays", "Doing displays",
     " NDS Do no displays       "},  // 34
    {"NWR = yes|NO ;", StatementGroup::options, "no",
     "does no writes",
     "Doing no writes", "Doing writes",
     " NWR Do no writes         "},  // 35
    {"NUD = yes|NO ;", StatementGroup::options, "no",
     "does not write the final updated data",
     "Not doing the final updates", "Doing the final updates",
     " NUD Do no final updates  "},  // 36
    {"NIR = yes|NO ;", StatementGroup::options, "no",
     "does no iterative refinement of the solutions",
     "Not doing iterative refinement of solutions", "Doing iterative refinement of solutions",
     " NIR Don't do solution iterative refinement"},  // 37
    {"IZ1 = yes|NO ;", StatementGroup::options, "yes",
     "ignores zero coefficients on step 1, the default although the template shows NO; \"IZ1 = no ;\" keeps them",
     "Ignoring zero coefficients on step 1", "Not ignoring zero coefficients on step 1",
     " IZ1 Ignore zero coefficients in step 1"},  // 38
    {"KZ2 = yes|NO ;", StatementGroup::options, "no",
     "keeps zero coefficients on the steps after the first",
     "Keeping zero coefficients on steps 2,3 etc", "Not keeping zero coefficients on steps 2,3 etc",
     " KZ2 Keep zero coefficients in steps 2,3 etc"},  // 39
    {"DWS = yes|NO ;", StatementGroup::options, "no",
     "does displays and terminal writes at every step, not only the first",
     "Doing displays and writes to terminal at all steps",
     "Not doing displays and writes to terminal at all steps",
     "Displays, terminal writes at all steps of a multi-step sim"},  // 40
    {"RQF = * ;", StatementGroup::method, "",
     "the figures of accuracy required; results whose extrapolations agree to them are coded XRA",
     {}, {}, "   RQF Required figures agreement (extrap)"},  // 41
    {"TWC = yes|NO ;", StatementGroup::options, "no",
     "terminal writes in column order instead of row order",
     "Writes to the terminal will be in column order", "Writes to the terminal will be in row order",
     "Terminal writes in column order"},  // 42
    {"NWE = yes|NO ;", StatementGroup::options, "no",
     "does not warn how well the equations are solved",
     "Not warning how well equations are solved", "Warning how well equations are solved",
     " NWE Don't warn how well equations solved"},  // 43
    {"subintervals = * ;", StatementGroup::method, "",
     "splits the shocks into this many subintervals, each solved in turn",
     {}, {}, " SSI Several subintervals; extrap after each"},  // 44
    {"Auxiliary files = * ;", StatementGroup::files, "",
     "the name (without suffix) of the model's Auxiliary Statement and Table files",
     {}, {}, "   NAX Name AXS/T files   "},  // 45
    {"BCV file = * ;", StatementGroup::files, "",
     "names the BCV file, which holds the coefficient values at the start of the run"},  // 46
    {"NSC = yes|NO ;", StatementGroup::options, "no",
     "no longer available: refused"},  // 47
    {"DPN = yes|NO ;", StatementGroup::options, "yes",
     "starts a new Display-file page only when needed, the default although the template shows NO; \"DPN = no ;\" "
     "starts each displayed coefficient on a new page",
     "New page will be started on display file only when needed",
     "New page will be started on display file for each coefficient",
     "New page in display files only if needed"},  // 48
    {"D1C = yes|NO ;", StatementGroup::options, "no",
     "displays one-dimensional arrays as columns",
     "Will display 1-dimensional arrays as columns", "Will display 1-dimensional arrays as rows",
     "In display files, show 1-dimensional array as a column"},  // 49
    {"DOI = yes|NO ;", StatementGroup::options, "no",
     "suppresses the \"identical\" row messages in displays",
     "\"Identical\" row messages will be suppressed in displays",
     "\"Identical\" row messages will be shown in displays",
     "In display files, omit \"identical\" row messages"},  // 50
    {"NEL = yes|NO ;", StatementGroup::options, "no",
     "writes no element labels on text files",
     "No element labels will be written on text files", "Element labels will be written on text files",
     "No element labels on ROW_ORDER or COL_ORDER text files"},  // 51
    {"NSE = yes|NO ;", StatementGroup::options, "no",
     "no longer available: refused"},  // 52
    {"M28 = yes|NO ;", StatementGroup::method, "no",
     "uses the SP28 LU routines in place of SP48",
     "Using SP28 routines (rather than SP48)", "Using SP48 routines (rather than SP28)",
     " M28 Use SP28 routines (rather than SP48)"},  // 53
    {"xwrite ... ;", StatementGroup::extra, "",
     "writes a set or coefficient to a file, as the model's WRITE would"},  // 54
    {"xdisplay ... ;", StatementGroup::extra, "",
     "displays a coefficient on the Display file, or, in the post-simulation job, a variable's results"},  // 55
    {"xfile ... ;", StatementGroup::extra, "",
     "declares an extra logical file for the extra statements"},  // 56
    {"xset ... ;", StatementGroup::extra, "",
     "declares an extra set"},  // 57
    {"xsubset ... ;", StatementGroup::extra, "",
     "declares that one set is a subset of another"},  // 58
    {"NAS = yes|NO ;", StatementGroup::options, "no",
     "does no assertions",
     "Doing no assertions", "Doing assertions",
     " NAS Do no assertions     "},  // 59
    {"NWT = yes|NO ;", StatementGroup::method, "no",
     "uses Newton's method to correct the linearisation errors (only for a model with the Newton variable "
     "$del_Newton)",
     "Using Newtons method", "Not using Newtons method",
     " NWT Use Newton's method  "},  // 60
    {"SUI = yes|NO ;", StatementGroup::options, "no",
     "saves the updated values of initial formulas (in a run with a post-simulation job)",
     "Saving updated formula(initial) data", "Not saving updated formula(initial) data",
     " SUI Save updated formula(initial) data"},  // 61
    {"automatic accuracy = yes|NO ;", StatementGroup::method, "no",
     "automatic accuracy: subintervals are redone smaller until the results are accurate enough",
     "Automatic accuracy testing will be done", "Automatic accuracy testing will not be done"},  // 62
    {"accuracy figures|percent|criterion = * ;", StatementGroup::method, "",
     "the accuracy wanted under automatic accuracy: figures (default 4), percentage of results (default 80), and "
     "whether data (the default), solution or both are judged"},  // 63
    {"minimum subinterval length|fails = * ;", StatementGroup::method, "",
     "under automatic accuracy: the smallest subinterval length allowed (default 1.0E-6), and whether the run "
     "stops (the default) or continues when a subinterval that short is not accurate enough"},  // 64
    {"range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;", StatementGroup::options, "warn",
     "range checks against the declared ranges. The two statements share this line but not its words: "
     "\"range test updated values =\" takes updated, extrapolated, both, no or warn (not yes; the refusal's "
     "'none' is written no), \"range test initial values =\" takes yes, no or warn. Both default to warn; under "
     "automatic accuracy to both and to yes, the capitals"},  // 65
    {"scale equations = yes|NO ;", StatementGroup::options, "no",
     "scales the equations before the LU decomposition",
     "The equations will be scaled before solving", "The equations will not be scaled before solving"},  // 66
    {"statements to shock variable with none exogenous are ok = yes|NO ;", StatementGroup::closure, "no",
     "allows \"shock x = select from ...\" for a variable with no exogenous component",
     "\"Shock <x> = select from ..\" ok even if <x> has none exogenous",
     "\"Shock <x> = select from ..\" not ok if <x> has none exogenous"},  // 67
    {"debug options = ... ;", StatementGroup::options, "",
     "switches on debug options by number"},  // 68
    {"levels results = YES|no ;", StatementGroup::options, "yes",
     "writes the levels values of variables on the Solution file",
     "Will put levels results on Solution file", "Will not put levels results on Solution file"},  // 69
    {"closure information file = * ;", StatementGroup::files, "",
     "names the Closure Information file, a listing of the sets, variables and closure"},  // 70
    {"SVI file = * ;", StatementGroup::files, "",
     "names the SVI (sets and variables information) file, a listing of the model's sets and variables"},  // 71
    {"start with * = * ;", StatementGroup::method, "",
     "the starting size of a store, e.g. \"start with MMNZ = 2000000 ;\""},  // 72
    {"check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;", StatementGroup::options, "",
     "how data read are checked against the model: sets, elements, coefficients, all, exact"},  // 73
    {"ashock ... ;", StatementGroup::closure, "",
     "an additional shock, combined with any shock the same components already have; percentage changes compound "
     "(10 and 10 give 21)"},  // 74
    {"assertions = YES|no|warn ;", StatementGroup::options, "yes",
     "assertions fatal, warnings only, or ignored"},  // 75
    {"subtotal ... ;", StatementGroup::subtotals, "",
     "a subtotal: the part of each result due to the shocks of the variables listed, with a description"},  // 76
    {"slc file|system_coefficients = YES|no ;", StatementGroup::files, "yes",
     "writes the SLC file, holding the coefficient values at the start of the run"},  // 77
    {"xtransfer * from file * to updated|file * ;", StatementGroup::extra, "",
     "copies a header from one file to an updated or new file"},  // 78
    {"tshock ... ;", StatementGroup::closure, "",
     "a target shock, which replaces any shock the same components already have"},  // 79
    {"duplicate headers = DELETE|keep|warn|ignore ;", StatementGroup::options, "delete",
     "what duplicate headers on a file do: fatal (the file deleted), fatal (kept), warning or nothing"},  // 80
    {"randomize = YES|no ;", StatementGroup::options, "yes",
     "randomizes the random numbers at the start",
     "Randomizing at the start", "Not randomizing at the start"},  // 81
    {"set elements read style = FRIND|flexible ;", StatementGroup::options, "frind",
     "how set elements read are checked: FRIND style or flexible"},  // 82
    {"complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|"
     "redo_step_min_fraction|state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|"
     "expression_tolerance|variable_tolerance = ... ;", StatementGroup::subtotals, "",
     "the settings of complementarities: approximate and accurate runs, state-change reports, redone steps, "
     "tolerances"},  // 83
    {"auto_shocks = YES|no ;", StatementGroup::closure, "yes",
     "whether the automatic shocks are applied",
     "Will appply any automatic shocks", "Will not appply any automatic shocks"},  // 84
    {"CVL file|system_coefficients = * ;", StatementGroup::files, "",
     "names the CVL file of coefficient values, written by a run that does no simulation (and whether system "
     "coefficients go on it)"},  // 85
    {"UDC file = * ;", StatementGroup::files, "",
     "\"yes\" writes the UDC file beside the Solution file, holding the coefficient values at the end of the run"},  // 86
    {"AVC file = * ;", StatementGroup::files, "",
     "\"yes\" writes the AVC file beside the Solution file, holding each coefficient's average of its values at "
     "the start and at the end; it needs the UDC and SLC files of the run too"},  // 87
    {"final_level|change|percent_change ... ;", StatementGroup::closure, "",
     "shocks given as a final level, a change or a percentage change of a variable's levels value"},  // 88
    {"structurally singular solve modified equations = yes|NO ;", StatementGroup::method, "no",
     "when the LHS matrix is structurally singular, solves modified equations",
     "Will solve modified equations if structurally singular",
     "Will not solve modified equations if structurally singular"},  // 89
    {"initialise|initialize coefficients = * ;", StatementGroup::options, "",
     "whether coefficients are initialised, and the value they start with"},  // 90
    {"share_memory ... ;", StatementGroup::options, "",
     "memory sharing between coefficient stores"},  // 91
    {"Markowitz pivots in SP48 = yes|NO ;", StatementGroup::method, "no",
     "Markowitz pivoting in SP48",
     "Will select Markowitz pivots in SP48", "Will not select Markowitz pivots in SP48"},  // 92
    {"sp48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;", StatementGroup::method, "",
     "SP48 settings: use the original routines, compress the store, how fast the nonzero store grows"},  // 93
    {"Newton shock|steps-per-euler|extra-steps-at-end = * ;", StatementGroup::method, "",
     "Newton's method: the shock of the Newton steps, Euler steps per Newton step, extra steps at the end"},  // 94
    {"report Newton errors|min_error = * ;", StatementGroup::method, "",
     "Newton error reports: when to report, and the smallest error shown"},  // 95
    {"xpostsim ... ;", StatementGroup::extra, "",
     "\"xpostsim (begin) ;\" and \"xpostsim (end) ;\" bracket the extra statements that belong to the "
     "post-simulation job"},  // 96
    {"arithmetic problems = fatal|warn ;", StatementGroup::options, "",
     "arithmetic problems (division by zero, overflow) are fatal or warnings"},  // 97
    {"LU decompose transpose = yes|NO ;", StatementGroup::method, "no",
     "LU decomposes the transpose of the LHS matrix",
     "Will LU decompose transpose of LHS Matrix", "Will LU decompose the usual LHS Matrix (not its transpose)"},  // 98
    {"postsim = YES|no ;", StatementGroup::options, "yes",
     "\"no\" does no post-simulation processing",
     "Will do postsim processing", "Will NOT do postsim processing"},  // 99
}};


// The keyword a statement starts with: the words before " = " when they offer no
// alternatives ("levels results"), else the first word ("display").
constexpr std::string_view statementKeyword(const StatementRow& row)
{
    const std::string_view syntax = row.syntax;
    const std::size_t equals = syntax.find(" = ");
    // The name before the equals sign serves whole only if it is fixed text. "levels results =
    // YES|no ;" gives "levels results", but "display file|width|length|decimals = * ;" has bars
    // and "file * = * ;" has a star before the sign, so they fall through and give "display" and
    // "file".
    if (equals != std::string_view::npos && syntax.substr(0, equals).find_first_of("|*") == std::string_view::npos) {
        return syntax.substr(0, equals);
    }
    // The first word is returned as written, bars included. "initialise|initialize coefficients =
    // * ;" therefore has the keyword "initialise|initialize", and statementNamed does not find the
    // row by either spelling alone.
    return syntax.substr(0, syntax.find(' '));
}

// The words a statement is looked up by, and named by in messages: the words of its row
// before its "=", or before the first word that holds a value ("*", "...") or offers
// alternatives ("pivot parameter", "take closure from", "start with").
constexpr std::string_view statementLead(const StatementRow& row)
{
    const std::string_view syntax = row.syntax;
    // The end of the last fixed word, without the blank after it. It stays 0 when the first word
    // already offers alternatives, so "final_level|change|percent_change ... ;" has an empty lead.
    std::size_t end = 0;
    for (std::size_t at = 0; at < syntax.size();) {
        std::size_t next = syntax.find(' ', at);
        // Without this a last word would have npos as its end, and the step to the next word would
        // wrap round to 0 and start the text again. Rows that close with ";" stop before that, so
        // this covers a text without one.
        if (next == std::string_view::npos) next = syntax.size();
        const std::string_view word = syntax.substr(at, next - at);
        const bool fixed = word != "=" && word != "*" && word != "..." && word != ";";
        // Stopping at the first such word, and not skipping it, keeps the lead a true beginning of
        // the syntax. "take closure from environment|lu|solution file * ;" gives "take closure
        // from"; the fixed word "file" after the alternatives is not reached.
        if (!fixed || word.find('|') != std::string_view::npos) break;
        // Set only after the word has passed the test, so the word that stops the loop is left
        // out. For "pivot parameter = * ;" end goes to 5, then to 15, and the "=" at 16 ends the
        // loop.
        end = next;
        at = next + 1;
    }
    return syntax.substr(0, end);
}

// The row of the statement that starts with `keyword`; a keyword no row has does not compile.
consteval const StatementRow& statementNamed(std::string_view keyword)
{
    // Rows are tried in table order and the first match is returned, so two statements must not
    // come out with the same keyword: the second could not be reached.
    for (const StatementRow& row : kStatements) {
        // The match is exact, capitals included, unlike that of offersWord: "CPU" is found, "cpu"
        // is not.
        if (statementKeyword(row) == keyword) return row;
    }
    // Reached only when no row matched. A throw cannot be part of a constant expression, so in a
    // consteval function this is a compile error at the place of the call and never an exception
    // at run time. The other consteval functions refuse in the same way.
    throw "no statement starts with this keyword";
}

// The start value of the setting a yes/no statement governs: 1 when the statement's
// default is "yes", or, when `negated` (the statement switches the setting off, as
// "simulation = no" sets NOSIM), when it is "no".
consteval int32_t yesNoStart(std::string_view keyword, bool negated)
{
    // IZ1 has "yes" and unnegated starts at 1; CPU has "no" and starts at 0; "simulation" has
    // "yes" and negated gives 0, so NOSIM starts off. Whatever is not exactly "yes", an empty
    // default included, counts as "no" and gives 1 when negated.
    return (statementNamed(keyword).byDefault == "yes") != negated ? 1 : 0;
}

// The start letter of a one-letter choice: the first of the statement's default ("none" gives 'n').
consteval char choiceStart(std::string_view keyword)
{
    // The statement must have a default, since an empty one has no first letter. The letter agrees
    // with those of choiceLetters, which are lowered, because the defaults in the table are
    // written in lower case: "method" gives 'g' from "gragg".
    return statementNamed(keyword).byDefault.front();
}

// A letter in lower case.
constexpr char lowerLetter(char c)
{
    // std::tolower could not serve here: it is not constexpr and depends on the locale. Only A to
    // Z change, so digits, '-', '_' and '*' come back as they are. The sum is an int, hence the
    // cast.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `a` and `b` are the same word in any case.
constexpr bool sameWordAnyCase(std::string_view a, std::string_view b)
{
    // Has to come first, because the loop indexes b by the length of a. It also keeps a shortened
    // word from matching: "sub" is not taken for "subtotals".
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Both sides are lowered because the tables mix cases: the syntax has "UDC file" where the
        // keyword row has "udc file".
        if (lowerLetter(a[i]) != lowerLetter(b[i])) return false;
    }
    return true;
}

// Whether `word` is one of the "|"-separated alternatives of `offered`, or fills its "*".
constexpr bool offersWord(std::string_view offered, std::string_view word)
{
    // Only an offer that is exactly "*" takes any word. The "..." of a syntax is compared as plain
    // text, so templateOffers has to deal with it after its loop.
    if (offered == "*") return true;
    for (;;) {
        const std::size_t bar = offered.find('|');
        // With no further bar, bar is npos and substr takes all that is left, so the last or only
        // alternative needs no case of its own. For "width" in "file|width|length|decimals" the
        // first round compares "file", the second "width" and returns true.
        if (sameWordAnyCase(offered.substr(0, bar), word)) return true;
        // Comes after the comparison, so that the last alternative is tried, and before the cut,
        // because npos + 1 is 0: the cut would then remove nothing and the loop would not end.
        if (bar == std::string_view::npos) return false;
        offered.remove_prefix(bar + 1);
    }
}

// Whether `keyword` is one the statement of `row` offers: its words, one by one, are among
// the alternatives of the words before " = " or fill their "*" ("display width" of
// "display file|width|... = * ;", "start with MMNZ1" of "start with * = * ;"), or are the
// words before the "..." or the value of a statement without " = " ("share_memory ... ;",
// "save LU file" of "save environment|LU file * ;").
constexpr bool templateOffers(const StatementRow& row, std::string_view keyword)
{
    // With no " = " in the syntax, find gives npos and substr keeps the whole text, the closing "
    // ;" with it. That is why the final test has to accept some text left over.
    std::string_view words = row.syntax.substr(0, row.syntax.find(" = "));
    while (!keyword.empty() && !words.empty()) {
        const std::size_t keywordEnd = keyword.find(' ');
        const std::size_t wordEnd = words.find(' ');
        // Compares the words at the same place in both texts. For "save LU file" against "save
        // environment|LU file * ;" the three pairs agree, and the keyword is then used up with "*
        // ;" left.
        if (!offersWord(words.substr(0, wordEnd), keyword.substr(0, keywordEnd))) return false;
        // npos means this was the last word, and the text must then become empty. As npos + 1 is
        // 0, the substr alone would hand back the same word again. The line below needs its test
        // for the same reason.
        keyword = keywordEnd == std::string_view::npos ? std::string_view() : keyword.substr(keywordEnd + 1);
        words = wordEnd == std::string_view::npos ? std::string_view() : words.substr(wordEnd + 1);
    }
    // A keyword longer than the syntax is refused because some of it is left. What may be left of
    // the syntax is nothing ("display width"), the dots ("share_memory") or one last value ("save
    // LU file"). A keyword that stops too early fails: "display" alone leaves
    // "file|width|length|decimals".
    return keyword.empty() && (words.empty() || words.starts_with("...") || words == "* ;");
}

// A refusal, in the form KeywordRow describes.
using RefusalTexts = std::array<std::string_view, 5>;

// The ways the step numbers can be wrong, in the order of their refusals in the "steps" row.
enum StepsFault : std::size_t {
    // These values index kStepsFaults, so a new fault goes into both at the same place, and before
    // stepsFaultCount, which is not a fault but their number. The enum is unscoped, so a value
    // serves as an array index without a cast.
    stepsNotInteger, stepsTooMany, stepsNone, stepsNotThree, stepsTwice, stepsNewtonMany, stepsBelowOne,
    stepsNotIncreasing, stepsParity, stepsFaultCount
};
// The size comes from the enum: a row too many does not compile, while a missing one leaves an
// empty refusal at the end. Only the order ties a text to its fault: stepsTwice is 4, so the text
// that one "steps" statement is allowed must stand fifth.
inline constexpr std::array<RefusalTexts, stepsFaultCount> kStepsFaults = {{
    {" \\%\\% Integer number of steps expected but not found.", {}, {}, "E-integer steps expected"},
    {" \\%\\% At most %i separate solutions are allowed.", {}, {}, "E-Too many solutions requested"},
    {" \\%\\% No step numbers present.", {}, {}, "E-No step numbers"},
    {" \\%\\% Three different step numbers are required if \\n%s",
     "  you specify step numbers and automatic accuracy.", {}, "E-Unexpected number of steps specified"},
    {"\\n \\%\\% Only one \"steps = ... ;\" statement is allowed %s", "in a Command file.", {},
     "E-Two 'STEPS =' statements"},
    {" \\%\\% For Newton's method, only one number %s not %i.", " after steps is allowed,", {},
     "E-Newton's method and nmstsl > 1"},
    {" \\%\\% Each number of steps must be at least one.", {}, {}, "E-Number of steps less than one"},
    {" \\%\\% Numbers of steps must be in increasing order.", {}, {}, "E-Step numbers not in increasing order"},
    {" \\%\\% For this method, all step numbers %s", "must be even or all must be odd.", {},
     "E-Step numbers inconsistent"},
}};

// One keyword of a statement whose row offers several ("complementarity do_acc_run"), or
// of a statement whose echoes and refusals need more than its row holds: the words the
// parser matches and the line it echoes, for a yes/no answer (or the first and second of
// two words) the "yes" line and the "no" line; the line is a format when the value echoed
// is a number (%i, %r). A one-letter choice carries its letters and, in their order, the
// line each echoes (where a head is common to several letters, `echo` and `noEcho` hold
// the heads; where the run says it takes the default, `echo` is that line). `byDefault` is the value the run takes without the keyword (empty when
// there is no single one). `sharingEcho` is the line, and the text for its %t, echoed
// when sharing memory rather than the keyword settles the choice. `refusal` is the message
// of a value the keyword refuses, the texts it takes (for its %s and %t, or a line that
// follows it), the status, empty for the status of non-recovery mode, and the text for a
// %s of the line that follows; `conflict` is the refusal, in the same form, of the keyword
// where it meets what it cannot go with; `faults` are further refusals, of a keyword whose
// values can be wrong in more ways.
struct KeywordRow {
    // keywordNamed matches this exactly, capitals included, but templateOffers compares it with
    // the syntax in any case. So "udc file" must be asked for in just this spelling, though its
    // statement is written "UDC file".
    std::string_view keyword;
    // The form differs from row to row: some lines bring their own brackets and line start, others
    // are bare, as "Will produce SLC file". The doubled backslash of the source leaves a backslash
    // and an n in the text, not a line break, and new rows need the same spelling.
    std::string_view echo = {};
    // For a choice of two words the order of the words counts: "complementarity subtotals" has the
    // approximate run in echo and the accurate run here. For "duplicate headers" echo is the head
    // of the two fatal choices, d and k, and this the head of w and i.
    std::string_view noEcho = {};
    // The place of a letter here is the index of its line in letterEchoes, so a letter added or
    // moved in one must be in the other too. A letter belongs to its keyword, not to the
    // statement: 'f' is "few" for "sp48 compress" and "fast" for "sp48 increase_mmnz".
    std::string_view letters = {};
    // Room for five, which "report Newton errors" and "range test updated values" use up; a sixth
    // letter needs a larger array. Two letters may have the same line: f and y of "complementarity
    // approx_as_subtot" both echo the first subtotal.
    std::array<std::string_view, 5> letterEchoes = {};
    // The keyword's own default, apart from that of its statement, which for "complementarity" is
    // empty because its keywords differ. keywordYesNoStart and keywordRealStart read this one.
    std::string_view byDefault = {};
    // Filled for "sp48 compress" and "sp48 increase_mmnz". For the latter it states the medium
    // rate, as its letter m does, with the reason added.
    std::array<std::string_view, 2> sharingEcho = {};
    // The places are fixed: 0 the message, 1 and 2 its texts or a following line, 3 the status, 4
    // the text for a %s of the following line. An unused place in the middle is written {} so that
    // later ones keep theirs: in the "subintervals" row place 1 is empty and the following line
    // stands in place 2.
    RefusalTexts refusal = {};
    // The "subintervals" row uses all five places: 1 fills the %s of the message, 2 is the next
    // line and 4 fills the %s in that. A row with a conflict but no refusal, such as "method",
    // needs an empty {} for the refusal first.
    RefusalTexts conflict = {};
    // A view, not a copy: the array it points at must outlive the row, as kStepsFaults does. Only
    // "steps" fills it; in the other rows the span is empty and a loop over it does nothing.
    std::span<const RefusalTexts> faults = {};
};

// Type and count are deduced from the list, so a row is added without changing a number, but each
// entry has to name KeywordRow. Fields are filled by position: each {} holds the place of an
// unused field, and one too few moves a text into an earlier field, which may still compile. The
// order of the rows does not matter, as they are found by name.
inline constexpr std::array kKeywords = {
    KeywordRow{"use environment file"},
    KeywordRow{"use lu file"},
    KeywordRow{"use equations file"},
    KeywordRow{"use bcv file"},
    KeywordRow{"save environment file"},
    KeywordRow{"save LU file"},
    KeywordRow{"display file"},
    KeywordRow{"display width", "\\n (Display file width set to %i.)", {}, {}, {}, {}, {},
               {"\\n \\%\\% Display width must be between 70 and 200."}},
    KeywordRow{"display length", "\\n (Display file length set to %i.)", {}, {}, {}, {}, {},
               {"\\n \\%\\% Display length must be at least 20."}},
    KeywordRow{"display decimals", "\\n (%i figures after decimal place in display files.)", {}, {}, {}, {}, {},
               {"\\n \\%\\% Display decimals must be between 0 and 10."}},
    KeywordRow{"log file", "\\n (Writing output to log file, and also to the terminal.)", {}, {}, {}, {}, {},
               {"\\n \\%\\% \"log file = yes ;\" statement not allowed\\n%s",
                "    because Command file name does not end with \".CMF\".", {}, "E-\"Log=yes\" problem"},
               {"\\n \\%\\% LOG file command invalid since a %s.", "log file is already open.", {},
                "E-Log command invalid"}},
    KeywordRow{"log only", "\\n (Writing output to log file only.)", {}, {}, {}, {}, {},
               {"\\n \\%\\% \"log only = yes ;\" statement not allowed\\n%s",
                "    because Command file name does not end with \".CMF\".", {}, "E-\"Log=yes\" problem"},
               {"\\n \"LOG FILE =\" and \"LOG ONLY =\" cannot both occur."}},
    KeywordRow{"slc file", "Will produce SLC file", "Will not produce SLC file"},
    KeywordRow{"udc file", "Will produce UDC file", "Will not produce UDC file"},
    KeywordRow{"avc file", "Will produce AVC file", "Will not produce AVC file"},
    KeywordRow{"slc system_coefficients", "Will write system-initiated coefficients to SLC file",
               "Will not write system-initiated coefficients to SLC file"},
    KeywordRow{"CVL file"},
    KeywordRow{"cvl system_coefficients", "Will write system-initiated coefficients to CVL file",
               "Will not write system-initiated coefficients to CVL file"},
    KeywordRow{"check-on-read exact", {}, {}, {}, {}, {}, {},
               {"\\n \\%\\% The statement \"check-on-read exact = warn ;\" %s.", "is not allowed", {},
                "E-Unexpected check-on-read statement"}},
    KeywordRow{"check-on-read all", {}, {}, {}, {}, {}, {},
               {"\\n \\%\\% Since is a \"check-on-read all\" statement,\\n%s",
                "  cannot have any \"check-on-read coeff|sets|elem\" ones.", {}, "E:Check-on-read problem"}},
    KeywordRow{"check-on-read sets"},
    KeywordRow{"check-on-read elements"},
    KeywordRow{"check-on-read coefficients"},
    KeywordRow{"start with MMNZ"},
    KeywordRow{"start with MMNZ1"},
    KeywordRow{"start with MMNZ2"},
    KeywordRow{"RQF", "\\n (Requiring %i figures accuracy.)"},
    KeywordRow{"report Newton min_error", "(Will only report equations where %t exceeds %r.)"},
    KeywordRow{"report Newton errors", {}, {}, "ifsan",
               {"(Report Newton errors at the start)", "(Report Newton errors after the simulation)",
                "(Report Newton errors after each subinterval)", "(Report Newton errors at all stages)",
                "(Do not report Newton errors)"}},
    KeywordRow{"complementarity do_approx_run", "Will do approx run for complementarities",
               "Will not do approx run for complementarities", {}, {}, "yes"},
    KeywordRow{"complementarity report_state_changes", "Will report state changes for complementarities",
               "Not reporting state changes for complementarities", {}, {}, "yes"},
    KeywordRow{"complementarity steps_approx_run", "\\n (Approximate run will use %i Euler steps.)", {}, {}, {}, {},
               {},
               {"\\n \\%\\% The approximate run of the complementarities takes at least 1 Euler step:\\n%s",
                "  give \"complementarity steps_approx_run = N ;\" with N of 1 or more.", {},
                "E-Must be at least 1 Euler step in approx run"}},
    KeywordRow{"complementarity redo_steps", "Will redo steps if state changes during approx run",
               "Will not redo steps if state changes during approx run", {}, {}, "yes"},
    KeywordRow{"complementarity redo_step_min_fraction", "(Complmentarities: redo_step_min_fraction set at %r.)", {},
               {}, {}, "0.005", {},
               {"\\n \\%\\% redo_step_min_fraction value must be %t", "between zero and 0.9.", {},
                "E-Unexpected redo_step_min_fraction"}},
    KeywordRow{"complementarity state/bound_error", {}, {}, "fw",
               {"(State/bound errors for complementarities will be fatal.)",
                "(State/bound errors for complementarities will not be fatal.)"},
               "fatal"},
    KeywordRow{"complementarity do_acc_run", "Will do accurate run for complementarities",
               "Will not do accurate run for complementarities", {}, {}, "yes"},
    KeywordRow{"complementarity subtotals", "\\n (Subtotals will be calculated on approximate run.)",
               "\\n (Subtotals will be calculated on accurate run.)", {}, {}, {}, {},
               {"\\n \\%\\% Invalid statement \"COMPLEMENTARITY SUBTOTALS = %t\"",
                "\\n   [Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]"}},
    KeywordRow{"complementarity approx_as_subtot", {}, {}, "flyn",
               {"\\n (Approximate solution will be first subtotal.)", "\\n (Approximate solution will be last subtotal.)",
                "\\n (Approximate solution will be first subtotal.)",
                "\\n (Approximate solution will not be a subtotal.)"}},
    KeywordRow{"sp48 use_original", "Will use original version of SP48 routines",
               "Will not use original version of SP48 routines"},
    KeywordRow{"sp48 compress", {}, {}, "yfn",
               {"(Will do compressions in SP48A.)", "(Will do only a FEW compressions in SP48A.)",
                "(Will NOT do compressions in SP48A.)"},
               {}, {"(Will do compressions in SP48A %t.)", "since are sharing memory"}},
    KeywordRow{"sp48 increase_mmnz", {}, {}, "smfv",
               {"(Will increase MMNZ slowly in SP48.)", "(Will increase MMNZ at a medium rate in SP48.)",
                "(Will increase MMNZ fast in SP48.)", "(Will increase MMNZ very fast in SP48.)"},
               {}, {"(Will increase MMNZ at a medium rate in SP48 %t.)", "since are sharing memory"}},
    KeywordRow{"assertions", {}, {}, "ynw",
               {"(Assertion failures will be treated as fatal.)", "(Will ignore any assertion failures.)",
                "(Will only warn about assertion failures.)"}},
    KeywordRow{"duplicate headers", "(Duplicate headers on any file are a fatal error.\\n%s",
               "(Duplicate headers on any file are not a fatal error.\\n%s", "dkwi",
               {" A new file with them will be DELETED.)", " A new file with them will be KEPT.)",
                " A warning only will be issued.)", " They will be ignored - not even a warning  will be issued.)"}},
    KeywordRow{"set elements read style", "(Will check set elements read using FRIND style syntax.)",
               "(Will check set elements read using flexible style syntax.)"},
    KeywordRow{"initialize coefficients"},
    KeywordRow{"initialise coefficients", "\\n (Will initialise all coefficients to %t.)", {}, "yn",
               {"\\n (Will initialise all coefficients to zero.)", "\\n (Will not initialise coefficients.)"}, {}, {},
               {"\\n Problem interpreting \"INITIALISE COEFFICIENTS =\" statement\\n  since \"%t\" does not "
                "represent a real number."},
               {"\\n \"INITIALISE COEFFICIENTS =\" and\\n \"INITIALIZE COEFFICIENTS =\" cannot both occur."}},
    KeywordRow{"share_memory", " [Sharing memory.]", " [Sharing memory, but coefficients do not.]", {}, {}, {}, {},
               {"\\%\\% Statements \"%t\" and \"%t\" not both allowed.", "share_memory yes ;", "share_memory no ;",
                "E-Problem with share_memory statements"}},
    KeywordRow{"method", "\\n (Using Johansen's method.)", {}, {}, {}, {}, {}, {},
               {" \\%\\% Automatic accuracy cannot be used %s", "with Johansen's method", {},
                "E-Johansen and auto accuracy inconsistent"}},
    KeywordRow{"steps", {}, {}, {}, {}, {}, {}, {}, {}, kStepsFaults},
    KeywordRow{"accuracy figures", {}, {}, {}, {}, {}, {},
               {"\\n \\%\\% Accuracy figures must be between 1 and %i", {}, {}, "E-Unexpected Accuracy figures"}},
    KeywordRow{"accuracy percent", {}, {}, {}, {}, {}, {},
               {"\\n \\%\\% Accuracy percent must be positive and %s", "not more than 100.", {},
                "E-Unexpected Accuracy percent"}},
    KeywordRow{"minimum subinterval length", {}, {}, {}, {}, {}, {},
               {"\\n \\%\\% Minimum subinterval length must be positive.", {}, {},
                "E-Unexpected Min subinterval length"}},
    KeywordRow{"subintervals", {}, {}, {}, {}, {}, {},
               {"\\n \\%\\% Error in \"subintervals =\" statement in Command file:", {},
                "\\n  Number of subintervals must be at least 1.", "E-Subinterval number problem"},
               {"\\n \\%\\% You have specified %i subintervals but are only\\n%s.",
                "    doing a single multi-step calculation", "\\n  You must extrapolate from 2 or 3 multi-step \\n%s.",
                "E-Subinterval/steps problem", "   calculations when you specify more than one subinterval"}},
    KeywordRow{"Newton shock", "   (Newton correction added to shocks for each euler step.)",
               "   (Usual shocks for each euler step.)", {}, {}, {}, {},
               {"\\n \\%\\% Expect yes or no after \"newton shock =\" ", {}, {}, "E-Newton shock not = yes/no"},
               {"\\n \\%\\% For Command file statement \"newton shock =...\"", {}, "     method must be newton.",
                "E - wrong method for newton shock command"}},
    KeywordRow{"Newton steps-per-euler", {}, {}, {}, {}, {}, {}, {},
               {"\\n \\%\\% For Command file statement %s", "\"newton steps-per-euler =...\"",
                "     method must be newton.", "E - wrong method for newton step-per-euler command"}},
    KeywordRow{"Newton extra-steps-at-end", {}, {}, {}, {}, {}, {}, {},
               {"\\n \\%\\% For CMF statement \"newton extra-steps-at-end =...\"", {}, "     method must be newton.",
                "E - wrong method for \"newton extra-steps-at-end\" command"}},
    KeywordRow{"NWT", {}, {}, {}, {}, {}, {}, {},
               {"\\n \\%\\% NWT = yes ; or NWT option can not be used %s", "with \"method = newton\" statement.", {},
                "E-NWT not needed with method=newton"}},
    KeywordRow{"accuracy criterion", "(Using default accuracy criterion DATA.)", {}, "dsb",
               {"(Accuracy criterion is DATA.)", "(Accuracy criterion is the SOLUTION.)",
                "(Accuracy criterion is both DATA and the SOLUTION.)"},
               "data", {},
               {" \\%\\% Unexpected accuracy criterion - expect %s.", "'data', 'solution' or 'both'", {},
                "E-Unexpected accuracy criterion"}},
    KeywordRow{"minimum subinterval fails", "(Will STOP - the default - if minimum subinterval length fails.)", {},
               "sc",
               {"(Will STOP if minimum subinterval length fails.)",
                "(Will CONTINUE if minimum subinterval length fails.)"},
               "stop", {},
               {" \\%\\% Unexpected \"minimum subinterval fails =\" value - %s.", "expect 'stop' or 'continue'", {},
                "E-Unexpected min subint fails value"}},
    KeywordRow{"range test updated values", {}, {}, "uebnw",
               {"(Will only range test updated values.)", "(Will only range test extrapolated updated values.)",
                "(Will range test both updated and extrapolated values.)",
                "(Will range test neither updated nor extrapolated values.)",
                "(Range test of updated or extrapolated values will produce warnings.)"},
               {}, {},
               {" \\%\\% Unexpected \"range test updated values =\" value.", "'none' or 'warn'",
                "\\n   Expect 'updated', 'extrapolated', 'both', %s.", "E-Unexpected range test upd values"}},
    KeywordRow{"range test initial values", {}, {}, "ynw",
               {"(Will range test initial values.)", "(Will not range test initial values.)",
                "(Range test of initial values will produce warnings.)"},
               {}, {},
               {" \\%\\% Unexpected \"range test initial values =\" value.\\n %s.", "   Expect 'yes' or 'no' or 'warn'",
                {}, "E-Unexpected range test initial values"}},
    KeywordRow{"arithmetic problems", {}, {}, "fw",
               {"\\n (Arithmetic problems will be fatal.)", "\\n (Arithmetic problems will not be fatal.)"}},
};

// The line a letter of a keyword's one-letter choice echoes.
constexpr std::string_view echoOfLetter(const KeywordRow& row, char letter)
{
    // The letter must be one of row.letters, in lower case, since its place there is the index
    // used. For "assertions", with "ynw", 'w' is at 2 and gives "(Will only warn about assertion
    // failures.)". Where echo holds a head with a %s, as for "duplicate headers", this is only the
    // text that fills it.
    return row.letterEchoes[row.letters.find(letter)];
}

// Whether some statement of the table offers `keyword`.
constexpr bool someStatementOffers(std::string_view keyword)
{
    for (const StatementRow& row : kStatements) {
        // This ties the two tables together: through it keywordNamed notices that the words of a
        // keyword row are no longer in the syntax of a statement.
        if (templateOffers(row, keyword)) return true;
    }
    return false;
}

// Whether the statement that offers `keyword` puts an "=" after it: "display file =", but
// "save LU file".
constexpr bool equalsFollows(std::string_view keyword)
{
    for (const StatementRow& row : kStatements) {
        // The first row that offers the keyword decides. "display file" is offered by a row with "
        // = " and gives true; "save LU file" by one without and gives false.
        if (templateOffers(row, keyword)) return row.syntax.find(" = ") != std::string_view::npos;
    }
    // An unknown keyword gives the same false as a statement without "=", so a caller who must
    // tell them apart asks someStatementOffers.
    return false;
}

// The row of `keyword`; a keyword no row has, or no statement offers, does not compile.
consteval const KeywordRow& keywordNamed(std::string_view keyword)
{
    for (const KeywordRow& row : kKeywords) {
        // One spelling finds one row: "initialise coefficients" and "initialize coefficients" are
        // separate, and only the first carries the echoes and refusals.
        if (row.keyword != keyword) continue;
        // Checked for the row asked for, not for the whole table. Taking "do_acc_run" out of the
        // complementarity syntax, for instance, would stop the build at a call that names
        // "complementarity do_acc_run".
        if (!someStatementOffers(keyword)) throw "no statement offers this keyword";
        return row;
    }
    throw "no keyword row has this keyword";
}

// The start value of the setting a yes/no keyword governs, as yesNoStart does for a statement.
consteval int32_t keywordYesNoStart(std::string_view keyword, bool negated)
{
    // Reads the keyword's own row, whose default may be empty although its statement has one: "slc
    // file" has none, while the slc statement has "yes". An empty default counts as "no".
    // "complementarity do_approx_run" has "yes" and starts at 1, or at 0 when negated.
    return (keywordNamed(keyword).byDefault == "yes") != negated ? 1 : 0;
}

// The value of a default written as a decimal fraction ("0.005", "1").
consteval double decimalDefault(std::string_view text)
{
    double value = 0.0;
    // The digits are gathered as one whole number and the power of ten apart, with a single
    // division at the end, so rounding errors do not add up digit by digit. "0.005" becomes 5 and
    // 1000.
    double scale = 1.0;
    bool fraction = false;
    for (const char c : text) {
        // Only the first point is taken here. A second one is no digit either and reaches the
        // throw, so "1.0.5" does not compile.
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            value = value * 10.0 + (c - '0');
            // Digits before the point leave scale at 1, so "1" gives 1 / 1. After the point zeros
            // count too: the three digits of "0.005" bring scale to 1000 while value stays 0 until
            // the 5.
            if (fraction) scale *= 10.0;
        } else {
            // Words such as "yes", a sign and an exponent end here, so a millionth has to be
            // written 0.000001 and not 1.0E-6.
            throw "the default is not a decimal fraction";
        }
    }
    // An empty text goes through the loop without a throw and would come out as 0, so a row with
    // no single default is caught only by this test.
    if (text.empty()) throw "there is no default";
    return value / scale;
}

// The start value of a real a keyword sets: its default.
consteval float keywordRealStart(std::string_view keyword)
{
    // Needs a row whose default is a number, as "complementarity redo_step_min_fraction" has with
    // "0.005"; for "fatal" or "data" the call does not compile.
    return static_cast<float>(decimalDefault(keywordNamed(keyword).byDefault));
}

// The start value of the real, or the integer, a statement sets: its default.
consteval float realStart(std::string_view keyword)
{
    // The keyword is that of the statement table: "pivot parameter" gives 0.1 as a float.
    // "accuracy figures" is not found here, as its statement's keyword is just "accuracy".
    return static_cast<float>(decimalDefault(statementNamed(keyword).byDefault));
}
// Takes the same texts as the real case but insists on a whole number: "version" with "1" gives 1,
// while "pivot parameter" with "0.1" does not compile.
consteval int32_t integerStart(std::string_view keyword)
{
    const double value = decimalDefault(statementNamed(keyword).byDefault);
    // The cast cuts off the fraction, so only a whole number survives the way to int32_t and back:
    // 0.1 becomes 0 and differs. Outside the range of int32_t the cast is undefined, which is no
    // constant expression, so that stops the build too.
    if (value != static_cast<double>(static_cast<int32_t>(value))) throw "the default is not a whole number";
    return static_cast<int32_t>(value);
}

// The start letter of a keyword: the alternative in capitals it takes in its statement.
// It serves a keyword whose statement's default holds only in some runs: "range test
// updated values" takes BOTH, its start under automatic accuracy, and warns otherwise.
consteval char keywordUsualLetter(std::string_view keyword)
{
    const KeywordRow& row = keywordNamed(keyword);
    for (const StatementRow& statement : kStatements) {
        if (!templateOffers(statement, keyword)) continue;
        // The 3 steps over " = " itself, so the statement that offers the keyword must have one.
        // For the range tests this leaves "updated|extrapolated|BOTH|no|YES|warn ;", and the next
        // line drops the " ;".
        std::string_view words = statement.syntax.substr(statement.syntax.find(" = ") + 3);
        words = words.substr(0, words.find(' '));
        for (;;) {
            const std::string_view word = words.substr(0, words.find('|'));
            // Having no small letter is enough to count as capitals, so "*" passes as well. The
            // letter test that follows turns it away, as no keyword row has '*' among its letters.
            const bool capitals = word.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
            // Capitals alone do not settle it, since the two range tests share one line. "range
            // test updated values" has the letters "uebnw" and stops at BOTH with 'b'. "range test
            // initial values" has "ynw", passes over BOTH because b is not among them, and stops
            // at YES with 'y'.
            if (capitals && row.letters.find(lowerLetter(word.front())) != std::string_view::npos) {
                return lowerLetter(word.front());
            }
            // The sizes agree only when no bar is left. The search then goes on with the next
            // statement that offers the keyword. Without this exit the cut below would remove one
            // character more than there are.
            if (word.size() == words.size()) break;
            words.remove_prefix(word.size() + 1);
        }
    }
    // Also the end for a keyword without choice letters, such as "display width", and for one
    // whose statement shows no capitals, such as "arithmetic problems".
    throw "no alternative in capitals among the keyword's letters";
}

// Up to 16 letters of a one-letter choice.
struct ChoiceLetters {
    std::array<char, 16> letters{};
    std::size_t count = 0;
    // Covers the letters filled in, not the zeros after them, and points into this object. The
    // ChoiceLetters must outlive the view, so keep the result of choiceLetters in a variable if
    // the view is used beyond one expression.
    constexpr std::string_view view() const { return {letters.data(), count}; }
};

// The first letters of the alternatives after " = ", in lower case ("SSL = NONE|all|last ;"
// gives "nal"): the letters a one-letter choice of the statement takes.
constexpr ChoiceLetters choiceLetters(const StatementRow& row)
{
    ChoiceLetters choice;
    const std::string_view syntax = row.syntax;
    const std::size_t equals = syntax.find(" = ");
    // No " = " means no choice, and the result has count 0. Without this test npos + 3 would wrap
    // round to 2 and letters would be taken from the statement's own words.
    if (equals == std::string_view::npos) return choice;
    bool first = true;
    // Ends at the blank before the ";", so just the one word after the sign is read. In "SSL =
    // NONE|all|last ;" that is places 6 to 18.
    for (std::size_t at = equals + 3; at < syntax.size() && syntax[at] != ' '; ++at) {
        const char c = syntax[at];
        // A seventeenth alternative would be dropped without notice; the longest list in the
        // table, that of sp48, has seven.
        if (first && choice.count < choice.letters.size()) {
            // A value "*" gives the single character '*'. A row with several keywords gives the
            // letters of them all, repeats included: sp48 gives "ynfsmfv", so for one of its
            // keywords take the letters of the keyword row, "yfn" or "smfv".
            choice.letters[choice.count++] = lowerLetter(c);
        }
        // Takes effect on the next character: the one right after a bar begins an alternative.
        first = c == '|';
    }
    return choice;
}
