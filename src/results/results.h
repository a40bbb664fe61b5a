// Results of a simulation: the Solution file (its top, the cumulative solution and the
// subtotals), the full solution of each step, the levels values of the variables, the
// updated data files with their history, the range tests of coefficient values, the
// extrapolated update and the AVC file. The operations are handed the records of the model
// tables they read or write (tables/tablerecords.h: the model description, the pass tables
// or one of their records); everything else comes as arguments, the status text last.
#pragma once

#include <cstdint>
#include <array>
#include <functional>

#include "command/cmdreader.h"
#include "command/method.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"
#include "core/textlist.h"
#include "results/complementarity.h"
#include "simulation/simulationrecords.h"
#include "tables/tablerecords.h"

// --- Subtotals (subtotalrecords.cpp) -------------------------------------------------------

// The subtotal work file: its unit and open flag, as the run's file records keep them.
struct SubtotalFile {
    int32_t unit = 0;
    int32_t open = 0;
};

// Subtotal work file, one subtotal after another; each subtotal is, in this order:
//   1. a record of four blanks and the subtotal's number (4-byte integer);
//   2. a record of four blanks and its 77-character description;
//   3. a record of four blanks and the number of entries of its component list;
//   4. its counts per condensed variable as blocked integer records (wr1i1b: tag of four
//      blanks, record limit MMRLR);
//   5. its component list (the positions of the listed components within their variable,
//      only for partly listed variables) as blocked integer records, the same way.
// Every record is an unformatted sequential record (4-byte length before and after).
void wrsbrc(int32_t unit, int32_t number, TextView description, int32_t nvar, VecView<int32_t> counts, int32_t nlist,
            VecView<int32_t> list, int32_t MMRLR, Status& errmes);
// Reads one subtotal record back: ncounts counts and nread list entries as found on the
// file (the caller checks them against what it expects), nlist the list length recorded.
void rdsbrc(int32_t unit, int32_t& number, TextRef description, int32_t& ncounts, VecView<int32_t> counts,
            int32_t& nlist, int32_t& nread, VecView<int32_t> list, Status& errmes);
// The number of untaken "subtotal" statements (0 without a Command file or Solution file);
// takes none of them. Debug switch 81 writes the count.
void yqcsbt(bool commandFile, bool solutionWritten, ZkcmRecord& cm, int32_t& NSUBTO, VecView<int32_t> debug,
            Status& errmes);
// The closure's Command-file chooser for one "subtotal" statement: it takes the statement,
// fills the counts per condensed variable and the list of the exogenous components chosen,
// the number chosen and the 77-character description.
using SubtotalChooser = std::function<void(VecView<int32_t> counts, VecView<int32_t> list, int32_t& nlist,
                                           int32_t& nchosen, TextRef description, Status& errmes)>;
// Entries of the closure's shocked list shlst in use (the partly shocked condensed variables).
int32_t shockedListLength(const Zvinc1Description& variables, const PassTables& pass);
// Records the subtotals on the subtotal work file (opened new, named after the Solution
// file with the suffix of `codeword`): the approximate run's cumulative solution first
// ('f') or last ('l'), each "subtotal" statement's shocked components between. `count`
// comes in from the caller (0) and goes out as the number recorded. `takeAgain` makes the
// statements untaken first.
// The closure's sbcomp, sblist, bgset1 and sbset1 of `pass` are its working space.
// Read: variables, caller, commandFile, solutionName, codeword, approximateLetter, takeAgain, choose. Written:
//  errmes. Read and written: pass, file, cm, count.
void sguist(const Zvinc1Description& variables, PassTables& pass, TextView caller, bool commandFile,
            SubtotalFile& file, ZkcmRecord& cm, TextView solutionName, TextView codeword, int32_t& count,
            char approximateLetter, bool takeAgain, const SubtotalChooser& choose, Status& errmes);

// --- Updated data files (history.cpp, updatefiles.cpp) --------------------------------------

// Where a complementarity simulation stands: its approximate run is in progress, and an
// accurate run follows it.
struct ComplementarityPhase {
    bool approximate = false;
    bool accurateFollows = false;
};
// The history lines (60 characters, 4 or 5 of them) for the time-and-date text `tmdate`.
void yqwhsl(TextView tmdate, TextView identification, int32_t nsol, VecView<int32_t> steps, TextView method,
            TextArray& lines, int32_t& count, Status& errmes);
// Writes the history of an updated data file: kind "header" under XXHS, kind "text" as
// "!" comment lines between blank lines.
void yqwhs(int32_t unit, TextView kind, TextView identification, int32_t nsol, VecView<int32_t> steps,
           TextView method, Status& errmes);
// Opens, positions and closes again the Header Array files that update version K
// (2 final, 3 or 4 intermediate, 5 to 7 per multi-step solution) writes into, with the
// creation information and history of final files (the logical-file table `logicalFiles`,
// its NUMFL files in use out of MMNFL entries, and the files' status words `files`, whose
// status letters it keeps).
// Read: logicalFiles, unit, K, identification, finalExtra, intermediateExtra, intermediateFiles, nsol, steps,
//  method, postsim, phase. Written: errmes. Read and written: files.
void yqocuf(const Zvinc5Description& logicalFiles, DataFileStatus& files, int32_t unit, int32_t K,
            TextView identification, bool finalExtra, bool intermediateExtra, bool intermediateFiles, int32_t nsol,
            VecView<int32_t> steps, TextView method, bool postsim, const ComplementarityPhase& phase, Status& errmes);
// The text-line length flrls (of `pass`'s file status) of each logical file from its
// spreadsheet-form reads (the READ table `reads`, the marks rdtxor of `pass`): 16 characters
// per value of the longest row, plus one.
void yqrlut(const Zvinc1Description& reads, PassTables& pass, int32_t nreads, int32_t nfiles, Status& errmes);

// --- Levels values (levelresults.cpp) ---------------------------------------------------------

// The variable tables the levels operations read (zvinc1's, or a test's).
struct LevelsTables {
    int32_t nvar = 0;
    VecView<int32_t> ncp;    // components
    TextListView vcstat;     // 'c' condensed, 'b' backsolved; other letters have no place
    VecView<int32_t> vclev;  // > 0 coefficient of the levels values, < 0 a constant, 0 none
    TextListView vclevc;     // 16: the constant as text
};
// The coefficients' values yqorlv takes the levels from.
struct LevelsMemory {
    VecView<int32_t> starts;  // where each coefficient's values start in `memory`
    VecView<float> memory;
};
// Pre-simulation levels values: action 'a' all variables (coefficient c's values from
// memory(starts(c)) on), '1' only variable p (its values from memory(1) on). Fills the
// packed list `pre` and, unless `levelsOnly`, `levres` (ncum long at least; `marker` for
// the components of variables without levels value).
void yqorlv(char action, int32_t p, bool levelsOnly, const LevelsTables& t, int32_t ncum, VecView<float> levres,
            VecView<float> pre, LevelsMemory values, float marker, Status& errmes);
// Post-simulation levels values (which "post", levelsOnly true): (1 + 0.01x)·a for a
// percentage-change variable, x + a for a change variable (bvctp by position among the
// condensed and backsolved variables).
void yqfnlv(bool levelsOnly, TextView which, const LevelsTables& t, TextListView bvctp, VecView<float> endsol,
            VecView<float> pre, VecView<float> post, Status& errmes);

// --- Range tests (rangetests.cpp) --------------------------------------------------------------

// The subinterval lengths that decide, under automatic accuracy, whether a failure redoes
// the subinterval: the current and the minimum length and the action at the minimum
// ('c' continue).
struct SubintervalLengths {
    double current = 1.0;
    float minimum = 0.0f;
    char actionAtMinimum = ' ';
};
// Resets the range-test counters (limits 5, counts 0) and the assertion counters.
// The range-test counters are those of `counters`, the assertion counters those of `assertions`.
void yqirwa(Yqrcw1Record& counters, Yqbas1Record& assertions, Status& errmes);
// Tests values(1..extents) of coefficient `number` (`name`) against the bound: operator
// "GE", "GT", "LE" or "LT"; kind 's' initial, 'u' updated, 'e' extrapolated values. A
// failing component is named from the coefficient tables and the layout's sets and elements.
// Failures are counted in `method`'s yqrcw1 and shown as its settings (automatic accuracy,
// yqrcw2) say; a warning sets "W-... out of range"; fatal failures clear valuesAcceptable
// (and, under automatic accuracy, subintervalAcceptable).
// Read: coefficients, layout, op, boundText, name, number, kind, values, extents, debug, lengths. Written:
//  errmes. Read and written: method, valuesAcceptable, subintervalAcceptable.
void yqcuv(const Zvinc1Description& coefficients, const ModelLayout& layout, TextView op, TextView boundText,
           TextView name, int32_t number, char kind, ArrayView<float, 7> values, const std::array<int32_t, 7>& extents,
           VecView<int32_t> debug, const SubintervalLengths& lengths, MethodRecords& method, bool& valuesAcceptable,
           bool& subintervalAcceptable, Status& errmes);
// The end-of-run summary of range-check warnings and failed assertions.
// The warnings are those counted in `counters` and `assertions` (with the assertion file's name).
void yqerwa(const Yqrcw1Record& counters, const Yqbas1Record& assertions, Status& errmes);

// --- AVC file (avcfile.cpp) ------------------------------------------------------------------

// Writes, to the open AVC file, the average of each coefficient's values on the SLC and
// UDC files (integer coefficients copied from the SLC file), then closes all three.
void yqwavc(const Zvinc1Description& coefficients, const ModelLayout& layout, TextView udcName, int32_t avcUnit,
            TextView slcName, Status& errmes);

// --- Full solution after each solve (fullsolution.cpp) ------------------------------------------

// The closure of the condensed variables as the full-solution operations walk it: per
// variable its components and endogenous, exogenous and shocked counts, and the three
// compressed lists (entries only for partly listed variables).
struct CondensedClosure {
    int32_t nvar = 0;
    VecView<int32_t> components, endogenous, exogenous, shocked;
    VecView<int32_t> endoList, exoList, shockList;
};
// The closure of the model tables: the condensed variables' counts and the closure lists.
CondensedClosure condensedClosure(const Zvinc1Description& variables, const PassTables& pass);
// The full solution of the cumulative column: endogenous results, 0 for exogenous
// components, the shocks for shocked ones.
void fulsln(const CondensedClosure& c, VecView<float> shock, VecView<float> column, VecView<float> fulsol);
// The full solution of subtotal column b: endogenous results, and only the shocks that
// shenv(·, b) marks 's'; fulsol(1..used).
void yqfssb(VecView<float> shock, int32_t nshk, int32_t nendo, VecView<float> column, int32_t used,
            VecView<float> fulsol, int32_t b, ArrayView<char, 2> shenv, Status& errmes);
// Spreads the packed values of the 'c' (kind 'c') or 'c' and 'b' (kind 'b') variables into
// the simres layout ('c', 'b', 'B'); other places are left as they are.
void yqspdv(const Zvinc1Description& variables, const ModelLayout& layout, char kind, VecView<float> source,
            VecView<float> target, Status& errmes);
// Packs the 'c' and 'b' variables of the simres layout, dropping the 'B' ones.
void yqcmpv(const Zvinc1Description& variables, const ModelLayout& layout, VecView<float> source,
            VecView<float> target, Status& errmes);
// Where the step stands when column b (1 cumulative, k+1 subtotal k) is processed.
struct StepColumn {
    int32_t b = 1;
    int32_t solution = 1, pass = 1, passes = 1;
    bool approximate = false;  // the approximate complementarity run is in progress
    bool redo = false;         // the step is being redone
    double cpdbl1 = 1.0;       // the step factor of a redone step
    bool redoSteps = false;    // the option that redoes steps whose states change
    bool debug1 = false, debug131 = false;
    int32_t eaUnit = 0, eaOpen = 0;
    int32_t* eaWritten = nullptr;  // set to 1 when the listing is written
    int32_t cstsUnit = 0, cstsOpen = 0;
    int32_t MMRLR = 8000;
};
// The step listing of column s.b on the Extrapolation Accuracy file (s.eaUnit), for the
// pass, passes and multi-step solution of `s`.
void yqesl(const StepColumn& s, VecView<float> fulsol, ArrayView<float, 3> mstsol, int32_t nsubto,
           const CondensedClosure& c, TextListView names, Status& errmes);
// The full solution of column b into the simulation arrays' fulsol and simres (see fullsolution.cpp).
void yqpbu(const ModelDescription& model, PassTables& pass, const StepColumn& s, Status& errmes);

// --- Cumulative solution and subtotals on the Solution file (cumulative.cpp) -------------

// What the results part of the Solution file is written from.
struct CumulativeRun {
    int32_t unit = 0;              // the Solution file, open
    TextView writeType = "ha";     // "ha" or "4b"
    char ssl = 'n';                // "SSL = NONE|all|last": 'n', 'a', 'l'
    int32_t nsol = 1;              // multi-step solutions, with their step counts
    VecView<int32_t> steps;
    int32_t nsubto = 0;            // subtotals
    SubtotalFile subtotals;        // the subtotal work file (sguist)
    SubtotalFile endSubtotals;     // the end-of-simulation subtotals work file
    int32_t cumulativeTotal = 0;   // cumulatively-retained components chosen for the run
    TextView cndWorkFile;          // the CND Work file's name, whose list "CMND" tells them
    VecView<float> endsol;         // the accumulated cumulative solution
    bool mstsolShared = false;     // the multi-step store is kept on its work file
    bool debug172 = false;         // groups of at least 2 columns
    int32_t MMRLR = 8000;
};
// Writes the results part of the Solution file; NCUM becomes the number of
// cumulatively-retained components (the values in each column).
void yqcmst(const ModelDescription& model, PassTables& pass, const CumulativeRun& run, int32_t& NCUM, Status& errmes);

// --- The top of the Solution file (solutiontop.cpp) --------------------------------------------

// The selections of the Solution file's top, kept for the later writers: per condensed or
// backsolved variable its exogenous, endogenous and shocked counts; the cumulatively-retained
// and XAC-retained components (counts, list, list length, number chosen); whether the top
// has been written and the CND Work file made; the endogenous total.
struct SolutionSelections {
    Vec<int32_t> bexcmp, bndcmp, bshcmp;
    Vec<int32_t> cndcmp, cndlst, slxcmp, slxlst;
    int32_t ncndls = 0, nslxls = 0, totalCumulative = 0, totalXac = 0, totalEndogenous = 0;
    bool topWritten = false;
    bool cndWorkFile = false, cndHoldsSlxr = false;
    bool xacEveryEndogenous = true;  // the XAC selection holds every endogenous component
    void reset() { *this = SolutionSelections(); }
};

// The records of the results, one object for the run, so that a fresh run constructs them afresh.
struct ResultsRecords {
    SolutionSelections slnsel;
    ApproximateRunKept approximateKept;
};

// One choice of components handed to the closure's choosers: what is chosen
// ("cumulatively-retained endogenous", "XAC-retained"), the default letter ('a' every
// candidate, 'd' the default list), the candidates and the default list (counts per
// condensed or backsolved variable, list, list length).
struct ComponentChoice {
    TextView what;
    char defaultLetter;
    VecView<int32_t> candidateCounts, candidateList;
    int32_t candidateLength;
    VecView<int32_t> defaultCounts, defaultList;
    int32_t defaultLength;
};
// The closure's choosers and takers the top of the Solution file needs: the component
// chooser (the Command-file statement, or the menu at the terminal) filling counts, list,
// list length and the number chosen; and the verbal description, lines of 79 characters.
struct SolutionChoices {
    std::function<void(const ComponentChoice& choice, VecView<int32_t> counts, VecView<int32_t> list, int32_t& length,
                       int32_t& chosen, Status& errmes)>
        choose;
    std::function<void(TextArray& lines, int32_t& count, Status& errmes)> describe;
};
// What the top of the Solution file is written from besides the model tables.
struct SolutionTopRun {
    int32_t unit = 0;               // the Solution file
    TextView writeType = "ha";
    TextView modelName, identifier;  // MODL
    int32_t version = 0;
    float U = 0.1f;                 // the pivot threshold
    char ssl = 'n';                 // "SSL = NONE|all|last"
    int32_t nsubto = 0;
    int32_t nsol = 1;               // multi-step solutions the user asked for
    bool svx = false;               // basic option SVX
    int32_t shockUnit = 0;          // the shock work file
    int32_t NSSMP = 0;              // subset-map words in use
    bool accurateRun = false, approximateRun = false, redo = false, scshm = false;
    int32_t MMRLR = 8000, MMRLCH = 30000;
    TextView cndWorkFile;           // the CND Work file's name
};
// Writes the top of the Solution file: action "all", "notstss" (no set headers) or
// "juststss" (only the set headers); settles the selections in `slnsel` and writes the
// CND Work file (named in `run`). `shocksFromWorkFile`: the shock vector holds a pass's share
// of the shocks, so the whole shocks written are read back from the shock work file.
void yqssim(TextView action, bool shocksFromWorkFile, const ModelDescription& model, PassTables& pass,
            const SolutionTopRun& run, const SolutionChoices& choices, SolutionSelections& slnsel, Status& errmes);

// --- Extrapolated update (extrapupdate.cpp) ---------------------------------------------------

// What the extrapolated update of a subinterval is run with.
struct ExtrapolatedUpdateRun {
    int32_t axsUnit = 0;            // the Auxiliary Statement file
    int32_t nsol = 1;               // multi-step solutions, their step counts and method
    VecView<int32_t> steps;
    TextView method = "gragg";
    int32_t subinterval = 1, nsubin = 1;
    TextView identification;        // the program identification text
    bool finalExtra = false, intermediateExtra = false, postsim = false;
    char perSolutionFiles = ' ';    // 'a' keep all, 'l' keep the last
    TextView postsimName;           // the post-simulation extra-data file
    int32_t RQF = 0;                // figures of accuracy required
    SubintervalLengths lengths;
    VecView<int32_t> debug;
};
// What it hands back: accuracy counts per code and the histogram of agreeing figures
// (three solutions), and whether the values and the subinterval are acceptable.
struct ExtrapolatedUpdateResults {
    std::array<int32_t, 19> counts{};
    std::array<int32_t, 21> histogram{};
    bool valuesAcceptable = true;
    bool subintervalAcceptable = true;
};
// Carries out the extrapolated-update section of the Auxiliary Statement file; the range
// tests follow the settings of `method` (automatic accuracy, updated values) and count
// their warnings there. The values are extrapolated by the run's settings `yqexst`.
void yqudex(const ModelDescription& model, PassTables& pass, const ExtrapolatedUpdateRun& run,
            const ExtrapolationSettings& yqexst, MethodRecords& method, ExtrapolatedUpdateResults& out,
            Status& errmes);
