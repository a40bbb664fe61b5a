// Statement executors and run-time support of the generated code.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "model/executors/runrecords.h"
#include "core/status.h"
#include "core/textlist.h"
#include "harray/arrays7.h"
#include "tables/tablerecords.h"
#include "text/arraysizes.h"

struct E2wkRecord;
struct ShockedEntries;
struct Yqslc1Record;

// --- Formula functions (formulafuncs.cpp) -------------------------------------------------------

float id01(float x);           // x, or 1 when x is zero
float id0v(float x, float v);  // x, or v when x is zero
float yqfnor(float x);         // standard normal density
float yqfcmn(float x);         // standard normal cumulative distribution

// --- Arithmetic-error and zero-divide reports (arithreports.cpp) -------------------------------

// Reports arithmetic-error `code` raised in a statement of `kind` ("fm", "eq", "bs", "ud" or
// blank) and sets the code's fatal status text.
void yqier(TextView kind, int32_t code, Status& errmes);
// Reports how many zero/zero and nonzero/zero divisions took their default values.
void tbedz(int32_t zeroByZero, float zeroByZeroDefault, int32_t nonzeroByZero, float nonzeroByZeroDefault,
           TextView kind, Status& errmes);

// --- Equation rows into the LHS nonzero store (equationrows.cpp) ------------------------------

// Where one submatrix's entries go: its rows and columns after rowbf and colbf, the store
// (capacity entries), the column status and the shock side. The views are written; the
// rest is read.
struct LhsSide {
    int32_t rowbf, colbf;
    bool keepZeros;     // zero entries placed too
    int32_t capacity;
    VecView<float> eqcoef;
    VecView<int32_t> eqrow, eqcol;
    bool split;         // exogenous columns split off to the shock side
    int32_t columns;    // first extent of shenv
    VecView<float> xshock, xshoc2, xshoc3;
    VecView<int32_t> lhsmap;
    TextListView shenv;
    ArrayView<float, 2> cumcol;   // second dimension from 0
    ArrayView<float, 3> mstsol;   // second dimension from 0
    int32_t pass, solutions;
    int32_t ewkUnit;
    bool STRHS;
    int32_t S;
    E2wkRecord& e2wk;   // the E2K work file, and the entries waiting beyond the store
};

// Places row r of a submatrix (n entries of ent/icn) in the store or, beyond it, among the
// entries waiting in memory (on the E2K file once memory runs short); with `side.split`,
// endogenous columns go to the condensed LHS and shocked ones to the EWK file and to wait for
// cumcol/mstsol (addShockedEntries). Advances TOTNZ, the submatrix's count, the shock count and the EWK count; sets n to 0.
void yqanz2(int32_t& n, int32_t r, VecView<float> ent, VecView<int32_t> icn, const LhsSide& side, int32_t& TOTNZ,
            int32_t& blockCount, int32_t& shockCount, int32_t& ewkCount, Status& errmes);
// Adds the shocked entries the equations of a pass left waiting (`side.e2wk.shocked`) to its
// right-hand sides, each row's in the order of their columns as the right-hand sides formed
// from the full matrix add them, whatever order the equations gave them in; empties the list.
void addShockedEntries(ShockedEntries& shocked);
// Reports the number of nonzeros of one submatrix.
void tbecnz(int32_t count, Status& errmes);
// The same when exogenous columns are split off: LHS and shock counts.
void yqenz2(int32_t lhsCount, int32_t shockCount, Status& errmes);

// --- Submatrices of simple form (simpleform.cpp) ----------------------------------------------

// The column-major position of subscripts I(1..N) in extents E(1..N), N in 0..10 (1 for N = 0).
void tbvccl(int32_t N, const std::array<int32_t, 10>& I, const std::array<int32_t, 10>& E, int32_t& position,
            Status& errmes);
// The values of a simple-form term's coefficient, column-major in `extents`.
struct TermCoefficient {
    VecView<float> values;
    Dims7 extents;
};
// Reads the next simple-form description from `unit` (set sizes `ssz`) and places its entries
// (one coefficient element or a constant each) like submatrix rows; nothing is added unless
// `place`. With LOGDET the entries are counted on the log, and with `timing` (debug switch
// 64) too the term's CPU time.
void yqcsm2(int32_t unit, VecView<int32_t> ssz, bool place, int32_t LOGDET, bool timing,
            const TermCoefficient& coefficient, const LhsSide& side, int32_t& TOTNZ, int32_t& ewkCount,
            Status& errmes);

// --- Update of a coefficient for a step (coefficientupdate.cpp) -------------------------------

// Whether a product or change update on this pass of the method takes the values two steps
// back (`earlier`): on the midpoint and Gragg passes after the first.
bool updateTakesEarlier(int32_t pass, TextView method);
// Where a step's update stands: the Data Work file's unit and the coefficient's position on
// it, the pass and the steps of the solution method (the method is read by `yquda` only).
struct StepUpdateAt {
    int32_t unit;
    int32_t position;
    int32_t pass;
    int32_t steps;
    TextView method{};
};
// Product ('p') and change ('c') updates: the change in `update` becomes the next values
// (plain, midpoint rule or Gragg's smoothing, by method and pass); with `keepPositive` (debug
// switch 11) a product update never turns an element negative.
void yquda(const StepUpdateAt& at, const Dims7& declared, const Dims7& counts, VecView<float> current,
           VecView<float> update, VecView<float> earlier, bool readSwitch, char kind, bool keepPositive,
           Status& errmes);
// Explicit updates on midpoint and Gragg passes after the first: the new values in `update`
// become the step's values.
void yqmmud(const StepUpdateAt& at, const Dims7& declared, const Dims7& counts, VecView<float> current,
            VecView<float> update, VecView<float> earlier, bool readSwitch, Status& errmes);

// --- Sets and arrays as GAMS statements (gamsoutput.cpp) --------------------------------------

// The sets' names, sizes, element states ('k' known) and the positions of their first
// elements among the element names.
struct SetElementTables {
    TextListView stnm;
    VecView<int32_t> ssz;
    TextListView stelst;
    VecView<int32_t> elad;
};
// Writes set `set` as a SET statement with its elements, one per line.
void yqwseg(int32_t unit, int32_t set, const SetElementTables& sets, TextListView stel, Status& errmes);
// Writes the elements of set `set` to a file of type FLFORM: 'h' Header Array (under
// HEADER with LONGNAME), 't' text data, 'g' a GAMS SET statement.
void yqwse(TextView FLFORM, int32_t unit, int32_t set, const SetElementTables& sets, const TextArray& stel,
           TextView HEADER, TextView LONGNAME, Status& errmes);
// Writes every set with known elements of this part of the run (first pass: sets with
// stpostsim "n"; post-simulation pass 3: "y") to a Header Array file, each under its own header.
// Read: FLFORM, unit, firstPass, postsimPass3, NUMST, sets, stlb, stelhd, stpostsim, stel. Written: errmes.
void yqwase(TextView FLFORM, int32_t unit, bool firstPass, bool postsimPass3, int32_t NUMST,
            const SetElementTables& sets, TextListView stlb, TextListView stelhd, TextListView stpostsim,
            const TextArray& stel, Status& errmes);
// Writes a real ("r") or integer ("i") array over NARG argument sets as a SCALAR or
// PARAMETER statement of its nonzero values, first the SET statements SETDN marks unwritten.
// Read: unit, DATTP, NARG, reals, integers, NAME, argSets, sets, stel, echo, setStatements, argumentList,
//  LABEL. Written: errmes. Read and written: SETDN.
void yqwrig(int32_t unit, TextView DATTP, int32_t NARG, ArrayView<float, 7> reals, ArrayView<int32_t, 7> integers,
            TextView NAME, const std::array<int32_t, 7>& argSets, const SetElementTables& sets, TextListView stel,
            bool echo, bool setStatements, TextRef SETDN, bool argumentList, TextView LABEL, Status& errmes);

// --- Comment block of an array written as text (textcomments.cpp) ---------------------------

// Writes the "!" lines heading an array written as text: name, arguments, size and label.
void yqhwct(int32_t unit, TextView NAME, int32_t NARG, const std::array<int32_t, 7>& sizes, TextView separator,
            TextView LABEL, const std::array<int32_t, 7>& argSets, const std::array<int32_t, 7>& selectors,
            const SetTableView& sets, Status& errmes);

// --- Display of a coefficient (coefdisplay.cpp) -----------------------------------------------

// The run's Display settings, as the Command file or the options screens set them: the
// page's width, length and decimals (a display brings the decimals into 0..10) and the
// layout switches (a new page per coefficient, identical-row messages, one-dimensional
// arrays as rows).
struct DisplaySettings {
    YqdspiRecord page;
    YqdsplRecord layout;
};
// The page of the Display file a display starts on, kept by the caller from display to
// display: the page number and the lines already used on it.
struct DisplayPosition {
    int32_t page = 0;
    int32_t lines = 0;
};
// What one display shows: the real ("r") or integer ("i") array with its extents, the block
// (starts and sizes), the coefficient's own sizes and sets, the displayed sets (or subsets)
// and element selectors (0 a whole set, positive a fixed element), the label lines and the
// Display settings (new page per coefficient, identical-row messages, one-dimensional
// arrays as rows, width, page length).
struct DisplayRequest {
    int32_t unit = 0;
    TextView DATTP = "r";
    ArrayView<float, 1> reals;
    ArrayView<int32_t, 1> integers;
    TextView NAME = " ";
    int32_t NARG = 0;
    Dims7 realExtents{1, 1, 1, 1, 1, 1, 1}, integerExtents{1, 1, 1, 1, 1, 1, 1};
    Dims7 starts{1, 1, 1, 1, 1, 1, 1}, sizes{1, 1, 1, 1, 1, 1, 1}, fullSizes{1, 1, 1, 1, 1, 1, 1};
    std::array<int32_t, 7> coefficientSets{}, displayedSets{}, selectors{};
    const SetTableView& tables;
    const TextArray& labels;
    bool newPage = false, identicalRows = false, oneDimensionAsRow = true;
    int32_t DSPWID = 80, DSPLPG = 58;
};
// Displays the block on the Display file with its title, size and label lines, or a
// notice when a displayed set is empty; DSPDEC is brought into 0..10 in place and the page
// position carried on (unless each coefficient starts a page).
void yqdsp(TextView caller, const DisplayRequest& request, DisplayPosition& position, int32_t& DSPDEC,
           Status& errmes);

// The records of the executors, one object for the run, so that a fresh run constructs them afresh.
struct ExecutorRecords {
    DisplayPosition displayPosition;  // the page position of the displays that yqwcvv makes
};

// --- Writing one coefficient's or variable's values (writevalues.cpp) ------------------------

// Writes all values of coefficient ("cs") or variable ("vc") `number` to WriteTo "har"
// (Header Array file on `unit`, under `header`), "txt" (text file), "ter" (terminal) or
// "dsp" (Display file). A blank long name gives the default, "%none%" a blank one;
// `textHeading` puts the "!" heading before real text; integerFlag 0 writes an integer
// coefficient as integers, else as reals; `report`, the pass's report flag, has a real
// array written to a Header Array file reported; a variable is written only when
// `laterPostsimPass` (post-simulation pass 2 or 3); a display takes the run's `display`
// settings and starts at `displayPosition`, which it carries on. PRGTYP "yq" takes a
// coefficient from the store, through coefficient memory that takes `fill` when made afresh.
// Read: model, PRGTYP, CSVCTP, number, WriteTo, unit, header, longName, textHeading, integerFlag, report,
//  laterPostsimPass, display, fill. Written: errmes. Read and written: pass, displayPosition.
void yqwcvv(const ModelDescription& model, PassTables& pass, TextView PRGTYP, TextView CSVCTP, int32_t number,
            TextView WriteTo, int32_t unit, TextView header, TextView longName, bool textHeading, int32_t integerFlag,
            bool report, bool laterPostsimPass, const DisplaySettings& display, DisplayPosition& displayPosition,
            const YqincfRecord& fill, Status& errmes);

// --- Coefficient-value files (coefvaluefiles.cpp) ---------------------------------------------

// What a call of yqwacv takes besides the model tables and the run records it is handed:
// the UDC and AVC units, the UDC file's name, the multi-step solution, the model's own
// coefficients (NUCS), the pass's report flag, the first step of the simulation, the
// complementarities, a CVL file asked for, system coefficients on the files, the
// post-simulation job (one follows; its statements are processed, so that pass 3 follows 1)
// and the accurate complementarity run in progress, which leaves the SLC file as the
// approximate run wrote it.
struct CoefficientValueRun {
    int32_t udcUnit = 0;
    FText<512> udcName;
    int32_t avcUnit = 0;
    int32_t KMSTSL = 1;
    int32_t NUCS = 0;
    bool report = false;
    bool firstStep = false;
    int32_t complementarities = 0;
    bool cvl = false;
    bool systemCoefficients = false;
    bool postsimFollows = false;
    bool postsimStatements = false;
    bool accurateComplementarityRun = false;
};
// What yqwacv writes: the tables asked for and the file they go to.
struct CoefficientValueAction {
    TextView STSSACT;  // the tables asked for
    TextView ACTTP;    // the file written
};
// Writes the tables STSSACT asks for ("all", "notstss", "juststss", "none") and the
// coefficients' values to the file of ACTTP ("slc": the SLC or CVL file, "udc", "avc",
// "udctmp": the temporary UDC file it opens, "top": the tables alone on the UDC unit),
// each coefficient under its number in four digits, and closes a file once complete (the
// SLC file's open and complete flags in `yqslc1`). Of the run's `options` it reads the
// Display settings and the coefficient fill; the Display file's page position goes with
// the settings.
void yqwacv(const ModelDescription& model, PassTables& pass, const RunRecords& records, TextView PRGTYP,
            CoefficientValueAction action, const CoefficientValueRun& run, const OptionRecords& options,
            DisplayPosition& displayPosition, Yqslc1Record& yqslc1, Status& errmes);

// --- Numbering without post-simulation items (numbering.cpp) -----------------------------------

// numbers(i) = 0 for letter 'y', the next of 1, 2, 3, ... for letter 'n', i = 1..n.
void yqords(int32_t outputSize, int32_t n, TextListView letters, VecView<int32_t> numbers, Status& errmes);

// --- Block copies through subset maps (blocktransfer.cpp) ------------------------------------

// The subset maps a block copy carries each index through: the map pool `ssmp` (DSSMP
// long), each dimension's number of entries (NSSMAP, negative for intertemporal offsets),
// the entries `MPSK` (MXMPSK at most) and the intertemporal offsets `ssios` (MMNSS long).
struct SubsetMaps {
    int32_t DSSMP;
    VecView<int32_t> ssmp;
    std::array<int32_t, 7> NSSMAP;
    int32_t MXMPSK;
    VecView<int32_t> MPSK;
    int32_t MMNSS;
    VecView<int32_t> ssios;
};
// ACT "t": VECT (dense, extents N) into the block of ARR (extents BD) from BS, each index
// carried through its dimension's maps (NSSMAP entries of MPSK into ssmp, or ssios offsets
// when negative); "f": the other way. Every check runs before a value moves.
void yqtrss(TextView ACT, int32_t DSVECT, TextView vectorName, VecView<float> VECT, const Dims7& N, const Dims7& BD,
            VecView<float> ARR, const Dims7& BS, const SubsetMaps& maps, Status& errmes);
void yqtiss(TextView ACT, int32_t DSVECT, TextView vectorName, VecView<int32_t> VECT, const Dims7& N,
            const Dims7& BD, VecView<int32_t> ARR, const Dims7& BS, const SubsetMaps& maps, Status& errmes);

// --- Check-on-read of labels (checkonread.cpp) ------------------------------------------------

// Room for the element names one labelled array brings with it.
inline constexpr int32_t kMMRDEL = 5000;
// The labelling an "RE" array was read with, its extents and its element names.
struct CheckedLabels {
    Labels7 labels;
    Dims7 extents{1, 1, 1, 1, 1, 1, 1};
    TextArray elements{12, kMMRDEL};
};
// Whether the array carried labelling at all ("2R" and "RL" arrays do not).
bool checkedLabelsPresent(const CheckedLabels& file);
// Compares the labelling with the model (argument sets and element positions, the set
// tables): a fatal difference gives "E:Check-on-read fatal error", a warning "W-...".
void yqcse(const ModelLayout& layout, TextView letters, TextView header, TextView expectedName, int32_t NARG,
           VecView<int32_t> argSets, VecView<int32_t> argElements, const CheckedLabels& file, bool& agree,
           Status& errmes);
// Reads a real array of up to seven dimensions into a block of `target` (fgr7ce) and checks its labels.
// Read: layout, unit, header, declared, start, expected, echo, letters, expectedName, NARG. Written: target,
//  longName, argSets, argElements, errmes.
void yqgr7c(const ModelLayout& layout, int32_t unit, TextView header, ArrayView<float, 7> target,
            const Dims7& declared, const Dims7& start, const Dims7& expected, bool echo, TextRef longName,
            TextView letters, TextView expectedName, int32_t NARG, VecView<int32_t> argSets,
            VecView<int32_t> argElements, Status& errmes);
// Reads a real array into vector(p..) returning its extents (grvade) and checks its labels.
// Read: layout, unit, header, n, sizeName, p, letters, expectedName, NARG. Written: vector, extents, longName,
//  argSets, argElements, errmes.
void yqgtrv(const ModelLayout& layout, int32_t unit, TextView header, VecView<float> vector, int32_t n,
            TextView sizeName, int32_t p, Dims7& extents, TextRef longName, TextView letters, TextView expectedName,
            int32_t NARG, VecView<int32_t> argSets, VecView<int32_t> argElements, Status& errmes);

// --- Open data files shared by the statement executors -----------------------------------------

// The logical files open on the reading unit RDUN (LFNORD, 0 for none) and the writing unit
// WRUN (LFNOWR, with its form letter LFFOWR), and the name slots used to read and to write.
// A file already open on the right unit is not opened again.
struct DataFileState {
    int32_t RDUN = 0, WRUN = 0;
    int32_t LFNORD = 0, LFNOWR = 0;
    char LFFOWR = ' ';
    int32_t RDFSNO = 1, WRFSNO = 1;
};

// --- READ, WRITE and DISPLAY statements (iostatements.cpp, readpath.cpp) --------------------

// What the caller of yqscrs passes besides the model tables (sets, subsets, files, READ
// tables, statement groups, coefficients, variables, the element names, the subset-map
// pool and coefficient memory), which it hands apart. The open data files, ISWR and IGWR
// are written back.
struct YqscrsArguments {
    bool LFIRST = false;   // first pass of multi-step solution 1
    bool LLAST = false;    // update-mode writes run only when set
    bool LLATER = false;   // subinterval > 1 or pass counter > 1
    // A later subinterval or the post-simulation job reads each READ's data again, from
    // the updated data under the READ's updated header.
    bool REREAD = false;
    int32_t LOGDET = 0;    // progress lines
    int32_t AXSUN = 0, DSPUN = 0, COWUN = 0;
    DataFileState files;   // the data files open for reading and writing, and the slots used
    int32_t NWFLLS = 0;    // the updated file written last
    int32_t MMRLR = 8000;
    int32_t COWPAR = 0;
    int32_t KPASS = 0, NPASS = 1, KSINT = 1, KSITRY = 1, NSINT = 1;
    FText<3> TRMORD{"row"};  // layout of text written to the terminal
    bool UCSHM = false;
    bool LPSJOB = false;
    bool ISWR = false;     // the statement just read is a write, of group IGWR
    int32_t IGWR = 0;
    // The Display file's settings, and the page position carried from display to display
    // (page number, lines used).
    DisplaySettings display;
    int32_t DSPFX1 = 0, DSPFX2 = 0;
    YqchelRecord checkOnRead;  // the letters the READs of the run's first pass check with
    YqincfRecord coefficientFill;  // the fill of fresh coefficient memory
    // Per set, 'n' or 'w': whether the GAMS file open on WRUN holds its SET statement.
    std::string SETDN;
    // Run state: the preliminary pass, terminal data of its READs on the RDT file (unit
    // RDTUN), the passes of the post-simulation job.
    bool PRELIM = false, PRTERM = false;
    int32_t RDTUN = 0;
    bool POSTSIM1 = false, POSTSIM2 = false, POSTSIM3 = false;
    // An approximate complementarity run that the accurate run follows writes no file: the
    // accurate run writes them, and terminal writes alone are kept at its steps.
    bool approximateRunBeforeAccurate = false;
};
// Carries out the next NREC statements of the Auxiliary Statement file on AXSUN: reads
// their records, decides whether each runs on this pass, prepares coefficient memory,
// reads a READ's values and copies them into the coefficient store, or writes or
// displays a coefficient, a variable, a mapping, one set or all sets. Reads the model's
// description; reads and writes the pass tables (coefficient memory, the READ marks).
void yqscrs(TextView PRGTYP, int32_t NREC, const ModelDescription& model, PassTables& pass, YqscrsArguments& a,
            Status& ERRMES);
// The Display settings on a display request (the decimals go to yqdsp apart).
void requestDisplaySettings(const DisplaySettings& settings, DisplayRequest& r);
// The header of READ `readNumber`'s terminal data on the RDT file: four digits ("0007").
std::string rdtHeader(int32_t readNumber);

// --- Coefficient work files (coefworkfiles.cpp) -----------------------------------------------

// A coefficient's header on the BCV, Interval Work and Update Work files: its number
// right-justified in four characters ("   7").
std::string coefficientHeader(int32_t number);
// The extents of coefficient c (the sizes of its argument sets, then 1) and their product;
// false after an internal fault reported under `routine`.
bool coefficientExtents(const Zvinc1Description& model, const ModelLayout& layout, int32_t c, Dims7& extents,
                        int32_t& size, TextView routine, Status& errmes);
// ACT 'w' writes, 'r' reads the coefficients of the store on the BCV file (CFHTP 'b',
// subinterval 1, after the set, subset, element and READ tables), the Interval Work file
// ('b', later subintervals, on intervalUnit) or the Update Work file ('u', opened by name
// on writing, closed on reading and deleted unless debug switch 124 is set). NSSMP is the
// number of words of the subset-map pool in use; selectByNeeded keeps only coefficients
// whose csnud is 'y'. Without `values` the BCV file takes its tables alone. Coefficient
// memory made afresh takes `fill`.
// Read: model, kind, ACT, CFHTP, unit, fileName, KSINT, intervalUnit, NSSMP, recordLimit, report,
//  selectByNeeded, debug, fill, values. Written: errmes. Read and written: pass, uwOpen.
void yqrwcv(const ModelDescription& model, PassTables& pass, TextView kind, TextView ACT, TextView CFHTP, int32_t unit,
            TextView fileName, int32_t KSINT, int32_t intervalUnit, int32_t NSSMP, int32_t recordLimit, bool report,
            int32_t& uwOpen, bool selectByNeeded, VecView<int32_t> debug, const YqincfRecord& fill, Status& errmes,
            bool values = true);

// --- Data Work file (dataworkfile.cpp) ---------------------------------------------------------

// Stores the values of every coefficient with a Data Work position (dwkpos >= 1) on the
// direct-access Data Work file from that record: from the store when `inMemory`, else
// from the BCV file (subinterval 1) or the Interval Work file. Integer coefficients,
// coefficients kept out of memory and the memory form (toFile false) are refused.
// Read: model, kind, COWUN, inMemory, bcvUnit, KSINT, intervalUnit, dataWorkUnit, toFile, recordLength, report,
//  fill. Written: errmes. Read and written: pass.
void yqwdwk(const ModelDescription& model, PassTables& pass, TextView kind, int32_t COWUN, bool inMemory,
            int32_t bcvUnit, int32_t KSINT, int32_t intervalUnit, int32_t dataWorkUnit, bool toFile,
            int32_t recordLength, bool report, const YqincfRecord& fill, Status& errmes);
// Reads the real array stored from record `position` of the direct-access file on `unit`
// into `array` (declared extents, lower bounds); its sizes must be `expected`, else
// "E-Sizes not as expected" with `array` unchanged.
void r7rdc(int32_t unit, int32_t position, const Dims7& declared, ArrayView<float, 7> array, const Dims7& lower,
           const Dims7& expected, Status& errmes);

// --- SET statements (setexec.cpp, setnames.cpp, productrank.cpp) -------------------------------
// Program type "yq": the Auxiliary Statement file, each statement led by a record of its
// kind; "zv": the EXS file, positioned at the statement's own record. The SET and SUBSET
// statements write the sets and subsets of the layout and the subset-map pool of the pass's
// tables, and read the model description.

struct ModelDescription;
struct PassTables;
struct ModelLayout;
struct Zvinc3Record;
struct Zvinc6Record;

// Reads the next SET statement's set number and SZCN, ISCN, IECN, leaving the file where it was.
void yqrsti(TextView programType, int32_t unit, int32_t& setNumber, int32_t& SZCN, int32_t& ISCN, int32_t& IECN,
            Status& errmes);
// Carries out the next SET statement when due on the pass: size, place in the element
// store and names of set SETNO ("zv": SETNO is set from the record). SERTAB: names read
// from files follow the FRIND rules. Coefficient memory made afresh (for the size and
// ranking coefficients) takes `fill`.
// Read: model, programType, unit, FSTPAS, SERTAB, fill. Written: errmes. Read and written: pass, SETNO, files,
//  records.
void yqst(const ModelDescription& model, PassTables& pass, TextView programType, int32_t unit, int32_t& SETNO,
          DataFileState& files, bool FSTPAS, bool SERTAB, RunRecords& records, const YqincfRecord& fill,
          Status& errmes);
// The n names of the store from address rankedFrom on, ordered by values(1..n) (descending
// when 1), to rankedTo on.
void yqstrnk(Zvinc3Record& names, int32_t n, int32_t descending, int32_t rankedFrom, int32_t rankedTo,
             VecView<float> values, Status& errmes);

// --- SUBSET statements (subsetexec.cpp) -------------------------------------------------------

// Carries out the next SUBSET statement of subset s when due: its map into its big set in
// the subset-map pool, by element names or by numbers read from a data file.
void yqniss(const ModelDescription& model, PassTables& pass, TextView callerType, int32_t unit, int32_t s,
            DataFileState& files, bool FSTPAS, const RunRecords& records, Status& errmes);
// map(1..SSZ(t)): the positions in big set b of the elements of set t, found by name.
void yqssel(const ModelLayout& layout, int32_t t, int32_t b, int32_t capacity, VecView<int32_t> map,
            Status& errmes);
// map(1..n): n distinct positions in 1..m read as an integer vector at `header` of file f.
// The file's name is taken from `logicalFiles`; its status letter is kept in `status`.
void yqssen(const Zvinc5Description& logicalFiles, DataFileStatus& status, int32_t f, DataFileState& files,
            TextView header, int32_t n, int32_t m, int32_t capacity, VecView<int32_t> map, Status& errmes);

// --- Extra-statement actions (extraactions.cpp) ------------------------------------------------

// What the pass allows the actions: the run records of the pass, first pass of the
// simulation, FRIND-style names, transfers to output and to updated files, a line per
// transfer; during the approximate run of a complementarity simulation that an accurate run
// follows, the transfers are left to the accurate run. `redoneAttempt`: the first pass of a
// subinterval being redone, whose transfers the first attempt carried out.
struct ExtraActionPass {
    RunRecords& records;
    bool FSTPAS = false;
    bool redoneAttempt = false;
    bool SERTAB = true;
    bool DOWR = false, DOUD = false;
    bool ECHO1 = false;
    bool approximateRunBeforeAccurate = false;
};
// Carries out the action ACTP ("st", "ss", "tr", "3t") whose records follow on the EXS
// file; LACTP and LNUM tell the kind and number of the statement carried out. A "3t"
// statement runs through yqscrs with `io`, whose open files follow `files`.
// Read: model, unit, ACTP, LOWMEM, pass. Written: LACTP, LNUM, errmes. Read and written: passTables, files, io.
void yqdeac(const ModelDescription& model, PassTables& passTables, int32_t unit, TextView ACTP, bool LOWMEM,
            DataFileState& files, const ExtraActionPass& pass, YqscrsArguments& io, TextRef LACTP, int32_t& LNUM,
            Status& errmes);
// Reads a record of a tag, integer 1, text 1, integer 2 and text 2; stepBack nonzero
// leaves the file on that record again.
void yqrssi(int32_t unit, int32_t stepBack, int32_t& i1, TextRef t1, int32_t& i2, TextRef t2, Status& errmes);
// Carries out an intertemporal SUBSET statement: the offset SSIOS(s) of the subset in its big set.
void yqiss(ModelLayout& layout, TextView callerType, int32_t unit, int32_t s, bool FSTPAS, const RunRecords& records,
           Status& errmes);
// Carries out a complement SUBSET statement: subset s of set c maps the elements of the big
// set that the other set, through its chain of subset maps, does not reach.
void yqssc(const ModelLayout& layout, Zvinc6Record& subsetMaps, TextView callerType, int32_t unit, bool FSTPAS,
           int32_t s, int32_t c, const RunRecords& records, Status& errmes);

// --- TRANSFER statements (transfer.cpp) --------------------------------------------------------

// Copies one header, the unread or the unwritten headers of an input file to an output
// file or to the input's updated version, on the first pass when `pass` allows it. Reads
// the model's READ, WRITE, TRANSFER, set and subset statements and the sets as formed;
// counts in `status` the arrays sent to each updated file.
void yqtrhd(TextView callerType, int32_t unit, const ModelDescription& model, const Zvinc5Layout& sets,
            DataFileStatus& status, const ExtraActionPass& pass, DataFileState& files, Status& errmes);
