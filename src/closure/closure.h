// The closure of a run: for every component of every condensed variable, exogenous or
// endogenous. The closure step (yqen) settles it once per run from the closure statements
// of the Command file, an old Environment, LU or Solution file, or the blanket choices, checks
// its count, saves it on request and settles the pivot threshold. The closure lives in the
// model tables (zvinc1: excmp, endcmp and the condensed-variable tables; zvinc5: exlst,
// endlst and the mark vector sbset1, "x" exogenous, "n" endogenous, "u" not yet specified)
// and in `ClosureRecord` below. The operations, in the order a run meets them:
//   yqclos                    which closure and shock statements the Command file holds (classify.cpp)
//   yqcvc                     the condensed or backsolved variables listed (cvclist.cpp)
//   yqen, enini               the closure step and the choice of its source (environment.cpp)
//   yqcpbc                    the starting marks and the forced complementarity variables (complementarity.cpp)
//   enincf, cmusck            the closure statements, and the check against them (statements.cpp)
//   encksw, enchvc            swap statements (swap.cpp)
//   cai1v2                    one item of a choice of components (choose.cpp)
//   cmgvcl, cmgas, clcmpa     variable references and their component numbers (complists.cpp)
//   tbdfor, ssltc, ssctl, prcmp  component numbering, marks and lists, compact listing (complists.cpp)
//   rden4, compat, tmodel, opptr the closure of an old file, its check, the endogenous complement (oldfile.cpp)
//   ensum, enecl              the validity count and the listing by argument types (validity.cpp)
//   yqpshk, yqnwsh, yqcpsi    the shocks of one pass, the Newton shock, a subinterval's shocks (passshocks.cpp)
//   yqshk                     the shock stage: the shocks and the shock work file (shockstage.cpp)
//   cmchsh                    the shock statements of the Command file (shockstatements.cpp, shockvalues.cpp)
//   cmchss                    a choice of components from the statements of a keyword phrase (choosesets.cpp)
//   chss, chssl               a choice of components at the terminal: menu and line commands (interactive.cpp)
//   yqwcli, enwcli, yqcvc     the Closure Information and SVI files, the condensed-variable listing (closureinfo.cpp)
//   vbdsc, sgvdcf, vbdsce     the verbal description of a simulation (description.cpp)
//   enmod, enswp, enchv, enwxn, endec, enhlp  the interactive closure editor (editor.cpp)
//   wrswk                     the shock work file (shockwork.cpp)
//   yqprs                     the shocks and per-column arrays of a pass (passcolumns.cpp)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "command/cmdreader.h"
#include "command/components.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"
#include "core/textlist.h"
#include "tables/tablerecords.h"

// The closure state beside the model tables: the counts of the settled closure, the old file
// it was taken from and the flags the step hands on.
struct ClosureRecord {
    int32_t total = 0;         // T: components of the condensed variables
    int32_t required = 0;      // R: equation components; valid when T - R components are exogenous
    int32_t nexo = 0;          // entries of exlst in use
    int32_t nendo = 0;         // entries of endlst in use
    int32_t oldUnit = 0;       // unit of the old closure file, while it is open
    FText<512> oldFile;        // its name
    FText<8> oldModel;         // the model identification it records
    int32_t oldVersion = 0;
    FText<60> oldIdentifier;
    int32_t oldNvar = 0;       // variables on it (ovname, oncomp)
    int32_t newLuUnit = 0;     // unit of the new LU file left open for the factors, 0 when none
    bool keepLU = false;       // the old file is an LU file whose decomposition the run reads
    bool modifyingEnvironment = false;
    bool gaveUp = false;
};

// The shock stage's counts beside the model tables: the shocks in `shock` and the entries
// of `shlst` in use.
struct ShockRecord {
    int32_t nshk = 0;
    int32_t nshlst = 0;
};

// The closure and shock records, one object for the run, so that a fresh run constructs them afresh.
struct ClosureRecords {
    ClosureRecord clstat;
    ShockRecord shkstat;
};

// A table of variables as the component operations read it (the condensed variables, for
// the closure): names (15 characters), levels-coefficient names (12), component counts,
// argument counts and the flat list of argument sets.
struct VariableTable {
    int32_t nvar = 0;
    TextListView names;
    TextListView levelsNames;
    VecView<int32_t> components;
    VecView<int32_t> argCounts;
    VecView<int32_t> argSets;
    // Every variable of the model and its state ('b' backsolved): a statement naming a
    // backsolved variable, which none can make exogenous or shock, is told so.
    TextListView modelNames;
    TextListView modelStates;
};
// The condensed variables of the model tables, with the names of the backsolved ones.
VariableTable condensedVariables(const ModelDescription& model, const ModelLayout& layout);

// --- Classification (classify.cpp) ---------------------------------------------------------

// Whether closure statements, shock statements and shocks needing levels values are on the
// Command file (1 or 0 each); takes no statement.
void yqclos(int32_t& closurePresent, int32_t& shocksPresent, int32_t& levelsNeeded, ZkcmRecord& cm, Status& errmes);

// --- Lists of condensed and backsolved variables (cvclist.cpp) --------------------------------

// Names and component counts of the condensed ("c") or of the condensed and backsolved
// ("b") variables into their tables; their number must be the one the tables give.
void yqcvc(TextView action, const Zvinc1Description& variables, Zvinc1Layout& lists, Status& errmes);

// --- The closure step (environment.cpp) --------------------------------------------------------

// What the run tells the closure step.
struct ClosureRun {
    TextView modelName;        // model identification written with a saved closure
    int32_t version = 0;
    TextView identifier;
    TextView programName;      // for the creation information of saved files
    int32_t required = 0;      // equation components of the condensed system
    bool simulation = true;    // the run does a simulation
    bool existingBcv = false;  // the run uses an existing Base Coefficient Values file
    bool transpose = false;    // the run factorises the transpose of the LHS matrix
    bool setInfo = true;       // set and variable argument information is available
};
// The closure step: the condensed-variable tables, the heading, the complementarity
// variables, the closure (enini), the saving of the Environment and LU files and the pivot
// threshold (stored in counters.U). A closure given up sets counters.SHDONE.
void yqen(const ModelDescription& model, PassTables& pass, TextView caller, const ClosureRun& run,
          Yqpf1Record& counters, ClosureRecord& clstat, ZkcmRecord& cm, Status& errmes);
// A closure taken or modified from a file that is not there, or from a Solution file that
// holds more variables than the condensed system (its model backsolves some), is refused
// before the run makes any output.
void refuseUnsuitableClosureFile(const ModelDescription& model, const ZkcmRecord& cm, Status& errmes);
// Settles the closure from its source; `mayUseLU`: an LU decomposition read from a file may
// be used in this run. Work arrays of `mmcomp` integers each.
void enini(const ModelDescription& model, PassTables& pass, TextView caller, const ClosureRun& run, bool mayUseLU,
           ClosureRecord& clstat, ZkcmRecord& cm, VecView<int32_t> work1, VecView<int32_t> work2, Status& errmes);

// --- Complementarity variables (complementarity.cpp) -----------------------------------------

// Every closure mark "u", every count 0, then "$del_Comp" and the complementarity
// variables forced exogenous or endogenous.
void yqcpbc(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, bool commandFile,
            Status& errmes);

// --- Closure statements (statements.cpp) -----------------------------------------------------

// Applies the "exogenous", "endogenous", "rest" and "swap" statements in Command-file order
// to the marks, fresh or (`modify`) on the closure read from an old file; rebuilds the lists.
void enincf(const ModelDescription& model, PassTables& pass, bool modify, int32_t shockedComponents, bool setInfo,
            ClosureRecord& clstat, ZkcmRecord& cm, VecView<int32_t> work, Status& errmes);
// Whether "exogenous", "endogenous" or "swap" statements stand beside the statement `phrase`
// (then `conflict`, after the explanation).
void cmusck(bool& conflict, TextView phrase, ZkcmRecord& cm, Status& errmes);

// --- Swap statements (swap.cpp) ----------------------------------------------------------------

// One side of a swap: the variable named, the number of listed components (0: all) and
// the components from list(first + 1).
struct SwapSide {
    TextView name;
    int32_t count = 0;
    VecView<int32_t> list;
    int32_t first = 0;
};
// Checks the swap of statement `statement` against the marks and carries it out; the first
// failed check is "E-Swap failed" with nothing changed.
void encksw(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, const SwapSide& left,
            const SwapSide& right, int32_t statement, int32_t position, bool namesAvailable, ZkcmRecord& cm,
            Status& errmes);
// Gives components of variable `v` the mark `mark` and moves the variable's counts.
void enchvc(const ModelLayout& layout, ClosureColumns& closure, char mark, int32_t v, const SwapSide& side);

// --- One item of a choice (choose.cpp) ---------------------------------------------------------

// One item of a choice of components: a variable, all ('a') or listed ('s') components,
// recorded with `mark` in `marks`; `restricted` limits the choice to the components marked
// `restrictMark` in `restrictMarks`.
struct ChoiceItem {
    VariableTable vars;
    bool levelsAccepted = false;
    VecView<int32_t> blockOffsets;    // components of all earlier variables
    TextView name;
    char mode = 'a';
    VecView<int32_t> numbers;         // mode 's': numbers(numbersOffset + 1 ..)
    int32_t numbersOffset = 0;
    int32_t count = 0;
    TextArray* marks = nullptr;
    int32_t marksOffset = 0;
    char mark = 'y';
    char tempMark = '?';
    TextView description;
    bool restricted = false;
    TextArray* restrictMarks = nullptr;
    int32_t restrictOffset = 0;
    char restrictMark = 'x';
    TextView restrictDescription;
    VecView<int32_t> eligible;
    VecView<int32_t> pointers;        // the choice's count per variable, updated
    int32_t width = 70;
    bool namesAvailable = false;      // components written as v(e1,e2,...)
    bool noneExogenousOk = false;     // "statements to shock variable with none exogenous are ok"
    int32_t statement = 0;            // where the item stands, for the error marker (0: unknown)
    int32_t position = 0;
    const ZkcmRecord* cm = nullptr;
    const ModelDescription* model = nullptr;  // the tables that name components (namesAvailable)
    const ModelLayout* layout = nullptr;
};
struct ChoiceOutcome {
    int32_t variable = 0;
    int32_t chosen = 0;    // newly chosen
    int32_t already = 0;   // already chosen
    bool success = false;
};
// Checks one item of a choice and records it in the marks, the pointer array and a listing.
void cai1v2(const ChoiceItem& item, ChoiceOutcome& outcome, Status& errmes);

// --- Variable references and component lists (complists.cpp) ---------------------------------

// The column-major position of positions(1..n) in dimensions of sizes(1..n) (1 for n = 0).
int32_t tbdfor(int32_t n, VecView<int32_t> positions, VecView<int32_t> sizes, Status& errmes);
// A variable name at offset `start` of the statement and the component numbers after it
// (mode 's'; 'a' when none follow): `next` is where the next reader starts.
// Read: statement, start, vars, levelsAccepted, capacity, capacityName. Written: mode, list, count, increasing,
//  errmes. Read and written: next, word, cm.
void cmgvcl(int32_t statement, int32_t start, int32_t& next, TextRef word, char& mode, const VariableTable& vars,
            bool levelsAccepted, int32_t capacity, TextView capacityName, VecView<int32_t> list, int32_t& count,
            bool& increasing, ZkcmRecord& cm, Status& errmes);
// The argument list of v(arg,...) from the word at offset `start` holding "(".
void cmgas(int32_t statement, int32_t start, int32_t& next, int32_t nsets, TextListView setNames, int32_t limit,
           ArgumentList& args, ZkcmRecord& cm, Status& errmes);
// The component numbers of name(args) into list(offset + 1 ..), in the order of the
// arguments' own elements (sets of `layout`, subsets mapped by `subsetMaps`), the first argument fastest. A reference
// that does not fit the variable is refused (success false) in recovery mode and an error otherwise.
// Read: name, args, vars, layout, subsetMaps, levelsAccepted, capacity, capacityName, offset. Written: list,
//  count, success, increasing, errmes.
void clcmpa(TextView name, const ArgumentList& args, const VariableTable& vars, const ModelLayout& layout,
            const Zvinc6Record& subsetMaps, bool levelsAccepted, int32_t capacity, TextView capacityName,
            int32_t offset, VecView<int32_t> list, int32_t& count, bool& success, bool& increasing, Status& errmes);
// Component list to marks: `mark` on the chosen components, `other` elsewhere.
// Read: mark, other, pointers, list, components, total, nvar, declared, first. Written: errmes. Read and
//  written: marks.
void ssltc(char mark, char other, VecView<int32_t> pointers, VecView<int32_t> list, VecView<int32_t> components,
           int32_t total, int32_t nvar, int32_t declared, int32_t first, TextArray& marks, Status& errmes);
// Marks to component list: list(listOffset + 1 ..) from the partly marked variables; every
// count must agree with pointers(countOffset + v).
// Read: mark, first, marks, nvar, components, countOffset, pointers, capacity, capacityName, listOffset.
//  Written: list, written, errmes.
void ssctl(char mark, int32_t first, const TextArray& marks, int32_t nvar, VecView<int32_t> components,
           int32_t countOffset, VecView<int32_t> pointers, int32_t capacity, TextView capacityName,
           int32_t listOffset, VecView<int32_t> list, int32_t& written, Status& errmes);
// Writes list(first .. first + n - 1) compactly in lines of `width` (at most 200) to `unit`
// (0: the terminal and log), each line a blank and the next part.
void prcmp(int32_t unit, VecView<int32_t> list, int32_t n, int32_t first, int32_t width, Status& errmes);

// --- Old closure files (oldfile.cpp) ------------------------------------------------------------

// Reads the model identification, the variables (ovname, oncomp) and the closure of the
// file on `unit` into excmp, exlst, endcmp, endlst and the old file's part of `clstat`;
// writes the identification when asked.
void rden4(const ModelDescription& model, ClosureColumns& closure, const Zvinc5SimulationRecord& simulation,
           int32_t unit, int32_t mmcomp, bool writeIdentification, ClosureRecord& clstat, Status& errmes);
// "ok" when the old file's variables are the condensed variables, else "no" after the report.
void compat(const ModelDescription& model, const ModelLayout& layout, const ClosureColumns& closure,
            const ClosureRecord& clstat, TextView source, TextView fileName, TextRef result, Status& errmes);
// " THE UNDERLYING MODEL IS ..." on `unit` (0: the terminal and log).
void tmodel(int32_t unit, TextView modelName, TextView identifier, int32_t version, Status& errmes);
// endcmp and endlst as the complement of excmp and exlst; work of the largest component count.
void opptr(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
           const Zvinc5SimulationRecord& simulation, VecView<int32_t> work, ClosureRecord& clstat, Status& errmes);

// --- Validity (validity.cpp) ---------------------------------------------------------------------

// Counts the closure: valid when T - R components are exogenous; writes the summary.
void ensum(int32_t total, int32_t required, int32_t nvar, VecView<int32_t> exo, bool& valid, Status& errmes);
// Lists the closure grouped by the argument types of variables and condensed equations.
void enecl(const ModelDescription& model, const ModelLayout& layout, const ClosureColumns& closure, Status& errmes);

// --- Shocks of each pass (passshocks.cpp) -------------------------------------------------------

// Where a pass stands in the simulation: its pass in the solution being prepared (from 1),
// the pass counter of the main loop, the steps of that solution, the subinterval (from 1) of
// NS, the number of that solution and the step counts of all the multi-step solutions.
struct PassPosition {
    int32_t pass = 1;
    int32_t passCounter = 1;
    int32_t steps = 1;
    int32_t subinterval = 1;
    int32_t NS = 1;
    int32_t solution = 1;
    VecView<int32_t> solutionSteps;
};
// The fractions of the simulation a pass covers when they are not even: automatic accuracy
// (H done before the subinterval, I its length), the accurate run of a complementarity
// simulation, and its approximate run measured as a fraction (cDone before this step, cStep
// this step).
struct PassFractions {
    bool automaticAccuracy = false;
    float H = 0.0f, I = 1.0f;
    bool accurateComplementarity = false;
    bool approximateFraction = false;
    float cDone = 0.0f, cStep = 0.0f;
};
// Replaces each total shock by this pass's share, compounding percentage-change shocks
// (debug switch 43: equal shares); refuses, on the first pass of the run, a shock that would
// make a levels value exactly zero on some pass. `method` is the user's method name.
// Read: at, nvar, shcomp, cvctp, nshk, cvcnam, method, fractions, debug. Written: errmes. Read and written:
//  shock.
void yqpshk(const PassPosition& at, int32_t nvar, VecView<int32_t> shcomp, TextListView cvctp, int32_t nshk,
            VecView<float> shock, TextListView cvcnam, TextView method, const PassFractions& fractions,
            VecView<int32_t> debug, Status& errmes);
// Whether debug switch 43 gives percentage-change shocks equal shares of a run without
// automatic accuracy under `method`: not under Gragg's or the midpoint method, whose passes
// equal shares do not compound over.
bool equalShockShares(VecView<int32_t> debug, TextView method);
// What equal shares of a percentage-change shock X (above -100) compound to over `fraction`
// of the simulation: the levels value moves by the same ratio over every equal part.
long double equalSharePart(long double X, long double fraction);
// The shocks of the subinterval covering fraction I after fraction H of the simulation, from
// the total shocks after "SHOC" on the shock work file on `unit`; nshk their number.
void yqcpsi(int32_t unit, int32_t nvar, VecView<int32_t> shcomp, TextListView cvctp, int32_t MMSHK, int32_t& nshk,
            VecView<float> shock, float H, float I, Status& errmes);
// The shock of "$del_Newton" becomes 1.0; mode "only" also clears every other shock ("add" keeps them).
void yqnwsh(TextView mode, int32_t nvar, TextListView cvcnam, VecView<int32_t> shcomp, int32_t nshk,
            VecView<float> shock, Status& errmes);

// --- Shock statements (shockstatements.cpp, shockvalues.cpp) --------------------------------------

// What the shock statements are read with: set and argument information available, the
// model has complementarities, the unit for shock files, the debug switches, the copy
// of a levels coefficient's values into zvinc4::rcmem (the model's coefficient store,
// which rcmem is made large enough for first, fresh memory taking `coefficientFill`) and
// whether a statement that picks components of a variable with none exogenous only says
// so, shocking none (else it fails). A run that reuses a BCV file works out no coefficient,
// so it has no levels values.
struct ShockInput {
    bool setInfo = true;
    bool complementarities = false;
    int32_t fileUnit = 0;
    VecView<int32_t> debug;
    YqincfRecord coefficientFill;
    std::function<void(int32_t csno, Status& errmes)> levelsCopy;
    bool noExogenousAllowed = false;
    bool reusedBcv = false;
};
// Reads every shock statement of the Command file: "shock", then "final_level", "change"
// and "percent_change", then "ashock", then "tshock" statements, each kind in Command-file
// order, into shcomp, shlst (shkstat.nshlst) and shock (nshk values, variable order and
// within a variable increasing component order).
void cmchsh(const ModelDescription& model, PassTables& pass, const ShockInput& input, ZkcmRecord& cm, int32_t& nshk,
            ShockRecord& shkstat, Status& errmes);

// --- The shock stage (shockstage.cpp) --------------------------------------------------------------

// The data file that the reads of the pass left open: its logical-file number (0: none),
// its form ('h' Header Array, else text), its unit and its version index.
struct OpenDataFile {
    int32_t file = 0;
    char form = 'h';
    int32_t unit = 0;
    int32_t version = 0;
};
// What the main program tells the shock stage.
struct ShockStage {
    bool setSizesKnown = true;
    bool simulates = true;         // without it nothing is written to the shock work file
    bool newton = false;           // the solution method is Newton's
    int32_t NSUBIN = 1;
    bool automaticAccuracy = false;
    int32_t solutions = 1;         // multi-step solutions
    int32_t passes = 1;            // passes of the current solution
    int32_t workUnit = 0;          // the shock work file
    int32_t MMRLR = 8000;          // the most reals to a record of that file
    ShockInput input;
};
// The shock stage, once per run after the closure: the shocks from the Command file (cmchsh)
// or, interactively, the shocked components (chss) and their values (sgshk); zero shocks
// dropped (unless debug switch 97), "$del_Newton" added in a Newton run, the shock work file
// written and the complementarity marks cpxnap, cpshap filled when needed. Closes the data
// file the reads left open. The shock counts go to `records`, whose closure counts the
// shock work file takes.
void yqshk(const ModelDescription& model, PassTables& pass, const ShockStage& stage, OpenDataFile& openFile,
           ClosureRecords& records, ZkcmRecord& cm, Status& errmes);
// The values of the shocked components asked for variable by variable: all 1, uniform per
// variable, typed, or read from a text shock file on `unit`.
void sgshk(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
           const Zvinc5SimulationRecord& simulation, int32_t unit, int32_t nshk, Status& errmes);

// --- The shock work file (shockwork.cpp) ----------------------------------------------------------

// Writes the shock work file on `unit` from its current position: "SHOC", the shocks as
// blocked real records of at most MMRLR values, the exogenous ("OREX"), endogenous ("ORND")
// and shocked ("SHCK") pointer arrays and lists of the condensed variables, "SHCI" and the
// shocks again; the counts of shocks and list entries are those of `records`.
void wrswk(int32_t unit, int32_t MMRLR, const Zvinc1Description& variables, const ClosureColumns& closure,
           const ClosureRecords& records, Status& errmes);

// --- The set-up of a pass (passcolumns.cpp) -------------------------------------------------------

// What the set-up of one pass is told: where the pass stands, its fractions, the user's
// method name, its Newton letter ('u' the usual shocks, 'c' with the Newton correction, 'n'
// the correction only), whether the shock columns are wanted (exogenous columns go to the
// shock side, or the main program asks for them) and the units of the shock and subtotal
// work files. `everyColumn`: the run writes a new Equations file, which holds every
// condensed column, so every condensed variable's entries are formed on its first pass.
struct PassSetup {
    PassPosition at;
    PassFractions fractions;
    TextView method;
    char newtan = 'u';
    bool shockColumns = true;
    bool everyColumn = false;
    int32_t shockUnit = 0;
    int32_t subtotalUnit = 0;
};
// Before the equations of a pass: the column marks of shenv (cumulative and each subtotal),
// this pass's shocks in xshock (and on the first pass of the first solution the first-pass
// shocks of the second and third solutions in xshoc2, xshoc3), lhsmap, cumcol cleared and,
// on the first pass of the run, smnd (a condensed variable is needed when it has an
// endogenous or shocked component, or when every column is). N endogenous columns of TCOL.
void yqprs(const ModelDescription& model, PassTables& pass, int32_t N, int32_t TCOL, const PassSetup& setup,
           VecView<int32_t> debug, Status& errmes);
// This pass's shocks (its share of the whole shocks) into zvinc5::shock, as yqprs takes
// them: the first-pass shocks of the later solutions, which yqprs works out last on the
// first pass of the first solution, leave the vector holding theirs.
void passShockValues(const ModelDescription& model, PassTables& pass, const PassSetup& setup, VecView<int32_t> debug,
                     Status& errmes);

// --- Choosing sets of components on the Command file (choosesets.cpp) ---------------------------

// One choice from the statements beginning with `phrase`: `restriction` names the eligible
// components (the restricting choice) in messages; `defaultLetter` decides when there is no
// such statement ('a' all eligible, 'n' none, 'd' the default choice, '?' an error). The
// result has `capacity` list entries named `capacityName`.
struct SetChoice {
    TextView restriction;
    TextView phrase;
    char defaultLetter = 'n';
    VariableTable vars;
    bool levelsAccepted = false;
    bool setInfo = true;
    VecView<int32_t> restrictPointers;
    VecView<int32_t> restrictList;
    VecView<int32_t> defaultPointers;
    VecView<int32_t> defaultList;
    VecView<int32_t> pointers;
    VecView<int32_t> list;
    int32_t capacity = 0;
    TextView capacityName;
};
// Takes the statements of the phrase (all of them, or for "subtotal" the next one, whose
// description after "=" goes to `subtotalDescription`): the list length and the total chosen.
void cmchss(const SetChoice& choice, const ModelDescription& model, const PassTables& pass, ZkcmRecord& cm,
            int32_t& listLength, int32_t& total, TextRef subtotalDescription, Status& errmes);

// --- Interactive choice of components (interactive.cpp) -------------------------------------------

// A choice of components made at the terminal (or from a Stored-input file): the words for
// the texts (what the eligible components are, what they are chosen to be), the menu
// letters allowed in the order shown (any of "a", "m", "n", "1", "f", "s", "L", "w"), the
// variables, the restricting choice (pointer array and list of the eligible components),
// the result (pointer array and list of `capacity` entries named `capacityName`) and,
// when `keepOrder`, the variables chosen in the order first chosen.
struct InteractiveChoice {
    TextView eligibleKind;
    TextView description;
    TextView letters;
    VariableTable vars;
    VecView<int32_t> restrictPointers;
    VecView<int32_t> restrictList;
    VecView<int32_t> pointers;
    VecView<int32_t> list;
    int32_t capacity = 0;
    TextView capacityName;
    int32_t width = 70;
    bool keepOrder = false;
    VecView<int32_t> order;
    const ModelDescription* model = nullptr;  // the tables that name sets and components
    const ModelLayout* layout = nullptr;
    const Zvinc6Record* subsetMaps = nullptr;
};
// What a choice returns: the entries of the list in use, the total chosen and the number of
// variables in the order list.
struct ChoiceResult {
    int32_t listLength = 0;
    int32_t total = 0;
    int32_t ordered = 0;
};
// The menu of ways to choose; repeats until a valid choice (at least one component, unless
// "n" is allowed) is made.
void chss(const InteractiveChoice& choice, ChoiceResult& result, Status& errmes);
// The line-command dialogue of the menu letter "L"; `quit` when the user gave it up.
void chssl(const InteractiveChoice& choice, ChoiceResult& result, bool& quit, Status& errmes);

// --- The interactive closure editor (editor.cpp) -------------------------------------------------

// Edits the closure (sbset1, excmp, endcmp) with line commands until it is finished (valid,
// lists rebuilt) or aborted (valid false). "save" writes an Environment file with the run's
// model identification.
void enmod(const ModelDescription& model, PassTables& pass, const ClosureRun& run, ClosureRecord& clstat, bool& valid,
           Status& errmes);
// "sw v1 v2": exchanges the closure of two variables of the same size, each all of one kind.
void enswp(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, TextView line,
           int32_t position, Status& errmes);
// Every component of a variable (`ncomp` from sbset1(offset + 1)) gets `mark`; its counts follow.
void enchv(ClosureColumns& closure, char mark, bool report, TextView name, int32_t ncomp, int32_t offset, int32_t& exo,
           int32_t& endo, Status& errmes);
// "wx", "wn": which components of the listed (or all) variables carry `mark`.
void enwxn(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, char mark, TextView line,
           int32_t position, bool recovery, Status& errmes);
// Which components of variable `v` carry `mark` (`word` "exogenous" or "endogenous").
void endec(const ModelLayout& layout, const ClosureColumns& closure, char mark, TextView word, int32_t v,
           Status& errmes);
// The summary of the editor's commands, or detailed help for the commands listed.
void enhlp(TextView line, int32_t position, Status& errmes);

// --- Verbal description (description.cpp) --------------------------------------------------------

// The solution method as the description records it: the user's method name, the step
// counts of the multi-step solutions, the subintervals and automatic accuracy.
struct SolutionMethod {
    TextView method;
    int32_t solutions = 1;
    VecView<int32_t> steps;
    int32_t NS = 1;
    bool automaticAccuracy = false;
};
// The lines (79 characters) of a verbal description and the number in use.
struct VerbalDescription {
    TextArray lines;
    int32_t count = 0;
};
// Typed at the terminal (or a Stored-input file) up to a line "**end".
void vbdsc(const SolutionMethod& method, VerbalDescription& description, Status& errmes);
// From the statement "verbal description = ... ;" (required, once).
void sgvdcf(const SolutionMethod& method, ZkcmRecord& cm, VerbalDescription& description, Status& errmes);
// Appends, while lines(1..capacity) have room, the solution-method line and, in a
// Command-file run, the Command file's name.
void vbdsce(int32_t capacity, int32_t& count, TextArray& lines, const SolutionMethod& method, Status& errmes);

// --- Closure Information and SVI files (closureinfo.cpp) -----------------------------------------

// The Closure Information file (action "cli") or the Set/Variable Information file ("svi")
// named `fileName`, from the set, subset and variable tables and the closure. The file is
// left open on `unit` (a unit of the table, description "CLIUN") for the caller to complete
// and close; after a failure it is deleted and `unit` is 0.
void yqwcli(const ModelDescription& model, const ModelLayout& layout, const ClosureColumns& closure, TextView action,
            TextView fileName, int32_t& unit, Status& errmes);
// One variable as the information file lists it: its closure letter comes from the count
// of exogenous components (and their numbers when only some are exogenous).
struct ListedVariable {
    std::string name;
    int32_t components = 0;
    std::vector<int32_t> sets;
    std::string label;
    char status = 'c';
    char type = 'p';
    int32_t exogenous = 0;
    std::vector<int32_t> exogenousList;
};
// Writes the sections of the information file on `unit`.
void enwcli(const ModelDescription& model, const ModelLayout& layout, TextView action, int32_t unit,
            const std::vector<ListedVariable>& vars, Status& errmes);
// The names and values of the condensed (action 'c') or condensed and backsolved ('b')
// variables, in order; their number must be `expected`.
void yqcvc(char action, int32_t nvar, TextListView names, VecView<int32_t> values, TextListView status,
           int32_t expected, TextArray& selectedNames, VecView<int32_t> selectedValues, Status& errmes);
