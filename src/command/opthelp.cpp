// Help screens of the options menu (yqhop): the screen of one main option, or all of them
// in turn with a pause after each and then the basic options' help; a basic-option code
// goes to the basic options' help. No shared records.
#include "command/opthelp.h"

#include <vector>

#include "command/basicscreens.h"
#include "command/zkpbop.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"

namespace {

// The codes that have help (or a refusal): any other gets "not an option".
constexpr TextView kHelpCodes = "eaa cpu cmf nsm nir rqf iz1 kz2 nwe nrp neq nds nwr nud svx dto nsc nse nax ssi m28 "
                                "nwt nas sui";

// Each page opens with the codes it answers to, and one page may serve several, as "iz1 kz2" does.
// These codes also stand in kHelpCodes, and a new page needs its code there too, since yqhop turns
// away a single code that hasHelp does not find before it looks at the pages. NSC and NSE stand in
// that list without a page, because yqhop refuses them first.
const std::vector<HelpPage>& mainPages()
{
    // Built once, at the first call, and kept to the end of the program, so the reference handed
    // back stays valid between calls.
    static const std::vector<HelpPage> pages = {
        {"eaa", "EAA", "Echo all activity", 18,
         {"\"Echoing activity\" means reporting all reads, formulas, sets,",
          " subsets, displays, writes, backsolves and updates as they are",
          " calculated, and reporting how many nonzeros are in each submatrix.", "",
          "If you are carrying out a simulation, the default is to echo", " activity only during the first step. In this case,",
          " selecting EAA (or putting \"eaa = yes ;\" in your Command file)",
          " means that activity will be echoed during all steps", " of a multi-step calculation.", "",
          "If you are not carrying out a simulation, the default is to echo",
          " all activity. In this case, de-selecting EAA by entering \"-eaa\"",
          " (or putting \"eaa = no ;\" in your Command file)", " means that no activity echoing is done."}},
        {"cpu", "CPU", "Report CPU times", 12,
         {"Option CPU reports CPU processing times  to the screen and", "your Log file if you have one.", "",
          "The times given are the actual processing time - not", "the elapsed time - for each stage of the simulation.",
          "", "Note that this option only produces valid reports under",
          "some operating systems (such as VAX/VMS) but not others."}},
        {"nax", "NAX", "Name AXS/T files", 21,
         {"The program assumes that its Auxiliary Statement and", " Auxiliary Table files have the same name as the program",
          " itself, with the suffixes .AXS and .AXT respectively.", "",
          "If these files have other names (for example, if you have",
          " renamed them or moved them to another directory), select",
          " option NAX. You will then be asked for the name of the",
          " Auxiliary files (excluding the suffix).", "",
          "This option corresponds to the Command-file statement", " \"Auxiliary files = ... ;\".", "",
          "Further details are given in VORTANE Document ZKD-3."}},
        {"cmf", "CMF", "Input from a VORTANE command file", 18,
         {"A VORTANE Command file is a text file holding all the", " statements needed to carry out a simulation: the names",
          " of the data files, the closure, the shocks, the solution", " method and the names of the output files.", "",
          "If you select CMF, you will be asked for the name of the",
          " Command file. The program then runs without any further", " input from the terminal.", "",
          "The statements allowed in a Command file are described in", " VORTANE Document ZKD-3."}},
        {"nsm neq nds nwr nud nas", "N**", "Do no eq,displays,writes,assertions,updates,simulations", 14,
         {"Options NSM, NEQ, NDS, NWR, NUD and NAS leave out the named",
          " action: the simulation, the equations, the displays, the",
          " writes, the final updates or the assertions respectively.", "",
          "With NUD the intermediate updates (between the steps of a",
          " multi-step simulation) still occur, but not the final update.", "",
          "With NEQ no simulation can be done."}},
        {"nir", "NIR", "Don't do solution iterative refinement", 14,
         {"By default, the program refines the solution of the linear",
          " equations iteratively, which usually makes it more accurate.", "",
          "Select option NIR if you wish to turn this iterative", " refinement off.", "",
          "Further details are given in VORTANE Document ZKD-3."}},
        {"nrp", "NRP", "Don't reuse pivots", 16,
         {"By default, the program reuses the pivots of the LU",
          " decomposition of one step at the next step where it can.",
          " This usually saves much time in a multi-step simulation.", "",
          "Select option NRP if you wish to turn this reuse of pivots",
          " off, so that the pivots are chosen afresh at every step.", "",
          "Further details are given in VORTANE Document ZKD-3."}},
        {"iz1 kz2", "IZ1 and KZ2", "Zero coefficients options", 19,
         {"Zero coefficients are entries of the equations whose value", " is zero at the current step.", "",
          "By default, zero coefficients are not stored on the Equations",
          " file at step 1 (option IZ1), and are stored at steps 2,3 etc",
          " only when option KZ2 is selected.", "",
          "Entering \"-IZ1\" keeps the zero coefficients at step 1. This",
          " can help the program to reuse the pivots of step 1 at later",
          " steps, since the same entries are then present at every step.", "",
          "Further details are given in VORTANE Document ZKD-3."}},
        {"rqf", "RQF", "Required figures agreement (extrap)", 17,
         {"When several multi-step solutions are extrapolated, the",
          " Extrapolation Accuracy (XAC) file reports how well the", " solutions agree for each variable.", "",
          "Option RQF sets the number of figures of agreement required.",
          " Results agreeing to this number of figures are marked ERA",
          " and XRA on the XAC file.", "",
          "Further details are given in VORTANE Document ZKD-3."}},
        {"svx", "SVX", "Select variables on XAC file (later)", 18,
         {"When several multi-step solutions are extrapolated, the",
          " Extrapolation Accuracy (XAC) file reports how accurately", " each variable has been calculated.", "",
          "By default all variables are reported. Select option SVX",
          " if you wish to select (later in the run) the variables", " reported on the XAC file.", "",
          "Option RQF sets the figures of agreement reported there.", "",
          "Further details are given in VORTANE Document ZKD-3."}},
        {"nwe", "NWE", "Dont't warn how well equations solved", 13,
         {"By default, the program warns you when the equations have",
          " not been solved accurately (that is, when some equations",
          " are not well satisfied by the solution).", "",
          "Select option NWE if you do not want these warnings."}},
        {"ssi", "SSI", "Several subintervals; extrap after each", 15,
         {"Option SSI splits the simulation into several subintervals.",
          " The shocks are divided between them and each subinterval",
          " starts from the updated data of the one before.", "",
          "An extrapolation is done after each subinterval. You will be", " asked for the number of subintervals.", "",
          "Further details are given in VORTANE Document ZKD-3."}},
        {"dto", "DTO", "Display, Terminal/Text write Options", 10,
         {"Select DTO to see the extra options available relating to",
          " DISPLAYs and writes to text files or the terminal.", "",
          "If you select this option, you will see a new options screen.",
          "Once you have made those choices you desire, you must return to",
          " the main options menu by entering a Carriage-Return."}},
        {"m28", "M28", "Use SP28 routines (rather than SP48)", 9,
         {"By default, MOLTIX and FRIND-generated programs use the newer",
          "SP48 routines to solve the linear equations,", "rather than the older SP28 routines.", "",
          "Select option M28 if you wish to use the SP28 routines."}},
        {"sui", "SUI", "Save updated formula(initial) data", 16,
         {"Some data may be initialised by FORMULA(INITIAL)s. Select",
          " option SUI to save the updated values of these coefficients",
          " on an extra updated data file.", "",
          "In a Command file, give the statements \"sui = yes ;\" and",
          " \"updated formula initial data = <filename> ;\".", "",
          "Further details are given in VORTANE Document ZKD-3."}},
        {"nwt", "NWT", "Use Newton's method", 11,
         {"Option NWT solves the equations with Newton's method.", "",
          "This method suits models written wholly as levels", " equations."}},
    };
    return pages;
}

// True for NSC and NSE as well, so a true result does not mean that mainPages has a screen for the
// code.
bool hasHelp(TextView code)
{
    // The whole code list is dressed as one page with no title and no lines, so that helpPageShows
    // does the matching and no second search is needed here. This page is not displayed.
    const HelpPage all{kHelpCodes.sv(), "", "", 0, {}};
    return helpPageShows(all, code);
}

}  // namespace

// Prints the reason, then raises a fault, so the caller must expect errmes to come back failed.
// name is the caller's own routine name, used for the fault and when the printing fails; yqhop
// passes "YQHOP".
void refuseNscNseOptions(TextView name, Status& errmes)
{
    zkto2("\\n \\%\\% The options NSC and NSE are no longer available.", "\\n See section 14.4 of ZKD-3.", " ", " ", 0,
          0, errmes);
    // If the text itself could not be written, that error is passed up and the refusal is not laid
    // over it.
    if (failed(name, errmes)) return;
    fault::fail(name, "E-Options NSC/NSE no longer available", errmes, fault::plain);
}

// Takes the cases in a fixed order: a basic option, an unknown code, the two refused codes, then
// the pages. Each of the first three returns at once. For "cpu", which is in kHelpCodes and has a
// page, control reaches showHelpPages and ends after it.
void yqhop(TextView, TextView typed, TextRef work, Status& errmes)
{
    int32_t basic = 0;
    int32_t all = 0;
    // Has to run first: it fills work with the code and sets basic and all, on which the later
    // tests depend. Both flags start at 0, which counts as not set.
    zkibop(typed, 3, work, basic, all, errmes);
    if (failed("YQHOP", errmes)) return;
    // This test stands before hasHelp, which knows only the codes of the main options and would
    // report a basic one as unknown.
    if (basic != 0) {
        zkbhop(work, 0, errmes);
        if (errmes.failed()) peret("YQHOP");
        return;
    }
    // With all set there is no single code to look up, so the test is skipped. An unknown code is
    // not treated as an error: errmes stays clear unless the message cannot be written, and the
    // caller can go on.
    if (all == 0 && !hasHelp(work)) {
        zkto1(" Either '%t' is not an option or help is not available yet.", work, 0, errmes);
        if (errmes.failed()) peret("YQHOP");
        return;
    }
    // Both codes pass hasHelp, so they must be caught before the pages, where no entry lists them.
    // Typing nsc thus ends with errmes failed, whereas a code missing from kHelpCodes gets only
    // the message above.
    if (all == 0 && (sameText(work, "nsc") || sameText(work, "nse"))) return refuseNscNseOptions("YQHOP", errmes);
    int32_t stopped = 0;
    // The routine name is handed in here, and no peret follows on failure as it does after the
    // zkbhop calls.
    showHelpPages(mainPages(), work, all != 0, true, stopped, "YQHOP", errmes);
    // A single code is finished once its page has been shown. With all set, the basic options'
    // help follows only if stopped is still 0, so breaking off the main pages ends the whole help.
    if (errmes.failed() || all == 0 || stopped != 0) return;
    // No one code is meant here, so a blank takes the place of work, and the second argument is 1
    // where the call for a single basic option has 0.
    zkbhop(" ", 1, errmes);
    if (errmes.failed()) peret("YQHOP");
}
