// Option statements of the Command file and what the run can do with them: `yqopcf`
// applies every option statement to the run settings and echoes each setting given;
// `yqpop` reconciles the switches that leave parts of the run out with what the model
// holds; `tbcdpd` lists what the run can do and stops a run that can do nothing.
// The run settings that live in no shared record are held by the main program in one
// `RunOptions`; the shared ones are in foundation/optionrecords.h.
#pragma once

#include <cstdint>

#include "command/cmdreader.h"
#include "command/statementtable.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"

// The main program's run settings that the options menu and the option statements set.
// A setting an option statement governs starts at the statement's default in the table.
struct RunOptions {
    int32_t LOGOK = 1;          // the run's output still goes to the temporary log
    int32_t NOSIM = yesNoStart("simulation", true);  // no simulation
    char EAA = ' ';             // echo all activity: 'y', 'n', or blank (decided by yqpop)
    int32_t keepZerosStep1 = yesNoStart("IZ1", true);  // keep zero coefficients on step 1
    int32_t keepZerosLater = yesNoStart("KZ2", false);  // keep zero coefficients on steps 2, 3, ...
    int32_t DWS = yesNoStart("DWS", false);  // displays and terminal writes at all steps (two copies)
    int32_t DWST = DWS;
    // Terminal-write order, "row" or "col".
    FText<3> TWORD{TextView(yesNoStart("TWC", false) != 0 ? "col" : "row", 3)};
    int32_t NEQ = yesNoStart("NEQ", false);  // leave out equations, displays, writes, final updates, assertions
    int32_t NDS = yesNoStart("NDS", false);
    int32_t NWR = yesNoStart("NWR", false);
    int32_t NUD = yesNoStart("NUD", false);
    int32_t NAS = yesNoStart("NAS", false);
    int32_t RQF = 0;            // required figures; 0 the default accuracy
    int32_t NEL = yesNoStart("NEL", false);  // no element labels on text files
    int32_t USE48 = yesNoStart("M28", true);  // use SP48 (0: SP28)
    int32_t NEWTMT = 0;         // Newton's method chosen in the options menu
    int32_t SUI = yesNoStart("SUI", false);  // save updated formula(initial) data
    char SSL = choiceStart("SSL");  // subinterval solutions: 'a' all, 'l' last, 'n' none
    char SUP = choiceStart("SUP");  // subinterval updates: likewise
    int32_t dolevl = yesNoStart("levels results", false);  // levels results on the Solution file
    int32_t CLOSST = 0;         // Closure Information file requested, and its name
    FText<512> closureInfoName;
    int32_t SVIREQ = 0;         // SVI file requested, and its name
    FText<512> sviName;
    int32_t randomize = yesNoStart("randomize", false);  // seed the random numbers at the start
    // Set elements read in FRIND style (0: flexible).
    int32_t SERTAB = choiceStart("set elements read style") == 'f' ? 1 : 0;
    // Complementarity: do the approximate run, report state changes.
    int32_t cplApprox = keywordYesNoStart("complementarity do_approx_run", false);
    int32_t cplReport = keywordYesNoStart("complementarity report_state_changes", false);
    int32_t cplSteps = -1;      // Euler steps of the approximate run (-1 not given)
    // Smallest fraction of a redone step.
    float cplMinFraction = keywordRealStart("complementarity redo_step_min_fraction");
    char cplApproxSubtotal = ' ';   // approximate solution as a subtotal: 'f', 'l', 'n' or blank
    int32_t autoShocks = yesNoStart("auto_shocks", false);  // apply automatic shocks
    int32_t coeffShareable = 1; // coefficients may share memory
    int32_t LUTRAN = yesNoStart("LU decompose transpose", false);  // LU decompose the transpose
    int32_t NPSOPT = yesNoStart("postsim", true);  // no post-simulation processing

    // Set by the options menu.
    int32_t cmfInUse = 0;       // input comes from a Command file, open on cmfUnit
    int32_t cmfUnit = 0;
    int32_t auxNamed = 0;       // the Auxiliary files were named (NAX)
    int32_t SIMNEQ = 0;         // equations without a simulation
    int32_t firstSetting = 1;   // two settings whose meaning lies with the main program,
    int32_t secondSetting = 0;  // set to 1 and 0 at the start of the options menu,
    int32_t finishSetting = 1;  // and one set to 1 when the menu finishes
    void reset() { *this = RunOptions(); }
    bool operator==(const RunOptions&) const = default;
};

// Display, write and assertion counts that `yqpop` combines: count := count + added - removed.
struct ActionCounts {
    int32_t count = 0;
    int32_t added = 0;
    int32_t removed = 0;
};

// Applies the option statements of the stored Command file `cm` to the settings, the
// option records `records` and the SP48 settings `sp48Run`. `kind` is the program kind
// ("yq"); `banner` heads a new log file.
void yqopcf(TextView kind, RunOptions& opt, OptionRecords& records, Sp48RunRecord& sp48Run, ZkcmRecord& cm,
            TextView banner, Status& errmes);

// Reconciles the options with the model: sets the equations (EQSOLV), displays (DODS),
// writes (DOWR) and assertions (DOAS) switches, settles simulation (MODSIM), final updates
// (UPDMOD) and doing them (DOUD), the echo of all activity and equations-only (SIMNEQ).
// Read: opt, ntransfers, complementarities, postsim. Written: EQSOLV, DODS, DOWR, DOAS, MODSIM, UPDMOD, DOUD,
//  echo, SIMNEQ, errmes. Read and written: displays, writes, assertions.
void yqpop(int32_t& EQSOLV, int32_t& DODS, int32_t& DOWR, int32_t& DOAS, int32_t& MODSIM, int32_t& UPDMOD,
           int32_t& DOUD, const RunOptions& opt, int32_t& echo, int32_t& SIMNEQ, ActionCounts& displays,
           ActionCounts& writes, ActionCounts& assertions, int32_t ntransfers, int32_t complementarities,
           int32_t postsim, Status& errmes);

// Lists on `unit` (0: terminal and log) what the run can do; with `stop` a run that can
// do nothing ends with "E-No actions to carry out".
// Read: unit, nblocks, condensed, original, ndisplays, nwrites, nassertions, ntransfers, eqfile, stop,
//  simulation. Written: errmes.
void tbcdpd(int32_t unit, int32_t nblocks, int32_t condensed, int32_t original, int32_t ndisplays, int32_t nwrites,
            int32_t nassertions, int32_t ntransfers, int32_t eqfile, int32_t stop, int32_t simulation,
            Status& errmes);
