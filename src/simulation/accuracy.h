// How far the results of an extrapolated run can be trusted, and what follows from it:
// the end-point driver of each result column with the accuracy summaries and the
// Extrapolation Accuracy file (accuracysummary.cpp, endpoints.cpp), automatic accuracy
// judging and sizing subintervals (autoaccuracy.cpp), the face numbers and the overall
// summary (facenumbers.cpp), the convergence check across subintervals (convergence.cpp)
// and the check of accumulated solutions against the shocks (shockcheck.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "command/runfiles.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "simulation/complementaritystate.h"
#include "core/status.h"
#include "core/textlist.h"
#include "simulation/multistep.h"
#include "simulation/shockchecks.h"
#include "simulation/simulationrecords.h"
#include "tables/tablerecords.h"

// Tables indexed by accuracy code (1..MMRES) and by figures (0..MMFIG).
using CodeTable = std::array<int32_t, MMRES + 1>;
using FigureTable = std::array<int32_t, MMFIG + 1>;

// The tallies of one summary.
struct AccuracyTally {
    CodeTable count{};    // components by code
    CodeTable least{};    // least agreement by code
    FigureTable figures{};  // linearised results by figures of agreement
    FigureTable levels{};   // levels results by figures of agreement
    void clear(int32_t R);
};

// The XAC selection: per listed variable its XAC-retained components (slxcmp), and the
// component numbers of the variables retained only in part (slxlst).
struct XacSelection {
    Vec<int32_t> perVariable;
    Vec<int32_t> list;
    int32_t listLength = 0;
};
// The CND work file that holds the XAC selection under "SLXR": whether it exists, whether
// the selection is on it, its name, and the number of list entries the set-up put there.
struct CndWorkFile {
    bool exists = false;
    bool selectionOnFile = false;
    FText<512> name;
    int32_t listLength = 0;
    bool everyEndogenous = true;  // the selection holds every endogenous component
};
// Reads the XAC selection of the listed variables from the CND work file; `routine` names
// the caller in the error trace.
void readXacSelection(const CndWorkFile& cnd, const ListedVariables& list, XacSelection& selection, TextView routine,
                      Status& errmes);
// What a summary of the selection says it covers: "the XAC-retained variables" when its
// components go to the Extrapolation Accuracy file, automatic accuracy is on or the
// selection leaves out an endogenous component; otherwise "all endogenous variables".
TextView summaryCovers(bool xacOrAutomatic, bool everyEndogenous);

// The variable table that the summaries walk (condensed 'c' and backsolved 'b' variables
// are the listed ones), with the condensed variables' shocked components.
struct ListedVariableTable {
    int32_t count = 0;
    TextListView status;   // vcstat
    TextListView names;    // vcnam
    TextListView labels;   // vclb
    VecView<int32_t> shcomp;  // per condensed variable
    static ListedVariableTable fromModelTables(const ModelDescription& model, const ClosureColumns& closure);
};

// What the accuracy summaries of a column read besides the column itself.
struct SummaryRun {
    int32_t xacUnit = 0;
    bool xacOpen = false;
    int32_t NMSTSL = 3;
    int32_t steps[3] = {1, 2, 3};
    int32_t KSINT = 1;
    int32_t NSUBIN = 1;
    bool automatic = false;
    bool xacEveryEndogenous = true;  // the XAC selection holds every endogenous component
    bool redo = false;          // the subinterval is being redone after a rejection
    int32_t NSUBTO = 0;
    VecView<int32_t> shlst;     // shocked components of the variables shocked in part
    int32_t shlstLength = 0;
    bool SCSHM = false;
    CodeTable* codes = nullptr;        // out: the main program's code table (column 1)
    FigureTable* figures = nullptr;    // out: its variable (levels) figure table
    TextArray* vnfga = nullptr;        // accuracy records (6 characters)
    TextArray* mvxtpc = nullptr;       // convergence classes (1 character)
    ZkaccsumRecord* zkaccsum = nullptr;  // out: the summary lines kept for the Solution file
};

// --- Accuracy summaries and the Extrapolation Accuracy file (accuracysummary.cpp) -------

// One column of the solutions yqexsl judges.
struct ExtrapolatedColumn {
    ArrayView<float, 3> mstsol;  // the multi-step solutions
    VecView<float> extsol;       // the column extrapolated from them
    int32_t column;
};
// Judges each XAC-retained component of column `column`, tallies and writes its block of
// the Extrapolation Accuracy file and its summary, and keeps the accuracy records. Sets the
// machine figures of the run's extrapolation settings and bounds their required figures.
void yqexsl(const YqdebgRecord& yqdebg, ExtrapolationSettings& yqexst, const SummaryRun& run, int32_t declaredLength,
            const ExtrapolatedColumn& at, const XacSelection& selection, const ListedVariables& list,
            const ListedVariableTable& table, Status& errmes);
// Where a summary goes: dest 't' (terminal and log) or 'b' (also `unit`).
struct SummaryDestination {
    TextView dest;
    int32_t unit;
};
// Writes a summary from its tallies to `to`:
// the code table, the figure counts, the levels figure counts; the legend of the codes to
// the unit; and keeps the lines in `store` as summary type "v", "ov", "d" or "od" when it
// is given.
void yqwexs(SummaryDestination to, int32_t R, bool legend, bool summary, const AccuracyTally& tally,
            TextArray& labels, bool levels, ZkaccsumRecord* store, TextView type, Status& errmes);
// The text of component `cmpno` (0: the argument sets) of item `index` of kind "cs", "va",
// "vb" or "vc"; with `byComponent` 0 the seven element positions are given instead.
// Read: model, layout, kind, index, byComponent, cmpno, positions, separator, quote. Written: length, errmes.
//  Read and written: text.
void yqcvac(const ModelDescription& model, const ModelLayout& layout, TextView kind, int32_t index,
            int32_t byComponent, int32_t cmpno, const std::array<int32_t, 7>& positions, TextView separator,
            bool quote, TextRef text, int32_t& length, Status& errmes);
// The accuracy record of a component (6 characters, each '0' + a number) after a
// subinterval with code, agreement a and level agreement l: previous and accumulated
// linearised figures, levels figures and combined code. A redone subinterval combines with
// the record as it stood before the rejected attempt.
void updateAccuracyRecord(TextRef record, bool first, bool redo, int32_t R, int32_t code, int32_t a, int32_t l);
// Combines a previous combined accuracy code with a new one.
int32_t combinedCode(int32_t previous, int32_t code);

// --- End-point solutions (endpoints.cpp) ------------------------------------------------

// The run around the end-point driver: counters, files and where its results go.
struct EndpointRun {
    SummaryRun summary;
    int32_t KMSTSL = 4;
    int32_t* xacComplete = nullptr;   // the Extrapolation Accuracy file's completion flag
    int32_t ensunUnit = 0, pnsunUnit = 0;
    bool ensunOpen = false, pnsunOpen = false;
    CndWorkFile cnd;
    // The one multi-step solution of the closing solution is accumulated over the
    // subintervals like an extrapolated one, without accuracy summaries: the approximate
    // complementarity run's subtotals, taken over as many subintervals as the run has.
    bool accumulateSingle = false;
    // Hands column 1's extrapolated solution to the simulation results.
    std::function<void(VecView<float> extsol, Status&)> toResults;
};
// The end-point solution of result column `column`, accumulated over the subintervals into
// `endsol`, with its accuracy summaries, by the run's extrapolation settings (`yqexst`).
// Read: yqdebg, extrapolation, run, declaredLength, retained, column, mstsol, list, table. Written: errmes.
//  Read and written: yqexst, endsol, pndsol.
void yqpext(const YqdebgRecord& yqdebg, bool extrapolation, const EndpointRun& run, int32_t declaredLength,
            int32_t retained, int32_t column, ArrayView<float, 3> mstsol, ExtrapolationSettings& yqexst,
            const ListedVariables& list, const ListedVariableTable& table, VecView<float> endsol,
            VecView<float> pndsol, Status& errmes);

// --- Automatic accuracy (autoaccuracy.cpp) -----------------------------------------------

// Where the walk through the simulation stands, as fractions of the whole: completed
// before the subinterval, its length, its end point.
struct SubintervalPosition {
    double completed = 0.0;
    double length = 1.0;
    double end = 1.0;
};
// The testing options that force a subinterval to fail: "-aaflsi=" (a subinterval, once),
// "-aaflsia=" (an attempt) and "-aafllast" (the last subinterval, once).
struct ForcedFailures {
    bool subintervalGiven = false;
    int32_t subinterval = 0;
    bool subintervalUsed = false;
    bool attemptGiven = false;
    int32_t attempt = 0;
    bool lastGiven = false;
    bool lastUsed = false;
};
// What judges a subinterval under automatic accuracy.
struct AccuracyJudgement {
    int32_t KSINT = 1;
    int32_t attempts = 1;          // attempts so far in the run, redone ones included
    char criterion = 'd';          // 'd' data, 's' solution, 'b' both
    int32_t requiredFigures = 4;
    float requiredPercent = 80.0f;
    FigureTable dataCounts{};
    FigureTable solutionCounts{};
    bool usable = true;
    float minLength = 1.0e-6f;
    char MINSFL = 's';             // at the minimum length: 's' stop, 'c' continue
    FText<6> method{"gragg"};
    bool xacOpen = false;
    int32_t xacUnit = 0;
    int32_t ensunUnit = 0, pnsunUnit = 0;
    bool ensunOpen = false, pnsunOpen = false;
    int32_t declaredLength = 0;
    int32_t NSUBTO = 0;
    YqaalRecord log{};             // the automatic-accuracy log: its name, whether in use
};
// The end-point solutions: the accumulated one and the one at the previous subinterval's end.
struct EndPointSolutions {
    VecView<float> endsol;
    VecView<float> pndsol;
};
// Accepts the subinterval just done (OK) or asks for it to be redone shorter, or for the
// run to stop (`stop`); sizes the next attempt and keeps the end-point solutions, the
// Extrapolation Accuracy file and the automatic-accuracy log in step with the verdict. The
// accuracy worked out is kept in `yqacokState`, which a path-method run judges by.
void yqacok(const YqdebgRecord& yqdebg, YqacokRecord& yqacokState, const AccuracyJudgement& j, SubintervalPosition& at,
            int32_t retained, EndPointSolutions solutions, ForcedFailures& forced, bool& OK, bool& stop,
            Status& errmes);

// --- Face numbers and the overall summary (facenumbers.cpp) -----------------------------

// The face number (0..10) of a figure table, -1 when it has no components.
int32_t faceNumber(const FigureTable& table, Status& errmes);
// Reports the face numbers of the variables and (what 'b') the data at the moment
// "endint", "end" or "veryend", and judges whether accuracy is too low: too low on the last
// subinterval marks `yqlowacc`, so that the run completes its files and then fails.
void yqface(TextView moment, char what, int32_t NMSTSL, bool automatic, int32_t KSINT, int32_t NSUBIN,
            const FigureTable& data, const FigureTable& variables, YqlowaccRecord& yqlowacc, Status& errmes);
// The accuracy summary of the overall results of a run of two or more subintervals, from
// the accuracy records `vnfga` of the XAC-retained components; its lines are kept in the
// simulation records' `zkaccsum`, and too low an accuracy sets their `yqlowacc`.
void yqwoas(int32_t xacUnit, bool xacOpen, int32_t NMSTSL, bool automatic, int32_t NSUBIN, const ListedVariables& list,
            const TextArray& vnfga, const CndWorkFile& cnd, SimulationRecords& simulation, Status& errmes);
// The summary lines `zkaccsum` for the Solution file: "i" clears them, "w" writes them under
// "ACSV" and "ACSD" to `outUnit`, "rw" copies those arrays from `inUnit` to `outUnit`.
void zkwiacs(TextView action, int32_t outUnit, int32_t inUnit, ZkaccsumRecord& zkaccsum, Status& errmes);

// --- Convergence check across subintervals (convergence.cpp) ----------------------------

// The movement arrays of the retained components.
struct MovementArrays {
    VecView<float> mvmaxc, mvmeac, mvmeap;
    VecView<int32_t> mvsint;
    TextArray* mvxtpc = nullptr;
    static MovementArrays fromSimulationArrays(Zvinc5SimulationRecord& simulation);
};
// After a pass: the largest and the average movement per unit length in the subinterval.
void yqsmv(int32_t N, VecView<float> fulsol, MovementArrays& mv, double length, int32_t steps, int32_t pass,
           int32_t KMSTSL, int32_t KSINT);
// At the end of a subinterval: reports components moving more than 20 times as fast as
// before, folds the subinterval into the average and turns a stop into an error.
void yqcrmv(bool automatic, bool verdict, bool stop, int32_t KSINT, double completed, double length,
            const ListedVariables& list, int32_t N, MovementArrays& mv, Status& errmes);
// At the end of the run: lists the components with convergence problems.
void yqwmve(const ListedVariables& list, int32_t N, VecView<int32_t> mvsint, Status& errmes);

// --- Check of accumulated solutions against the shocks (shockcheck.cpp) -----------------

// The closure and the accumulated solutions the shock check reads; by default the model
// tables and simulation arrays (mstsol then brought back from its work file when shared),
// taken just before the check since the arrays may be allocated afresh between passes.
struct ShockCheckData {
    int32_t nvar = 0;                 // variable table: count, status letters, components
    TextListView vcstat;
    VecView<int32_t> ncp;
    int32_t ncond = 0;                // condensed variables in order
    TextListView cvcnam, cvctp;
    VecView<int32_t> cvcncp, excmp, shcomp;
    VecView<int32_t> exlst, shlst;    // components of the variables exogenous or shocked in part
    VecView<float> endsol;
    ArrayView<float, 3> mstsol;
    // The pass tables whose shared mstsol this is, parked on its work file between calls;
    // none for arrays of the caller's own.
    PassTables* simulationTables = nullptr;
    // The tables that name the components in the report of a failure.
    const ModelDescription* model = nullptr;
    const ModelLayout* layout = nullptr;
    // Percentage-change shocks are given in equal pass shares (debug switch 43).
    bool equalShares = false;
    static ShockCheckData fromModelTables(const ModelDescription& model, PassTables& pass);
};
// Checks the accumulated solution against the shocks at the moment "endmstsl" (multi-step
// solution KMSTSL of the NMSTSL of the subinterval), "endint" (the simulation so far) or "end" (the whole
// shocks, which then overwrite the shocked components of `endsol`). A failure is counted and
// the first described in `checks`; none is fatal. The lists of exogenous and
// shocked components come from the shock work file at the end of a complementarity
// simulation and, during its accurate run (`complementarityRun`), at "endint"; that run
// also takes the shocks of "endmstsl" from the file.
// Read: moment, shockUnit, KMSTSL, NMSTSL, KSINT, complementarity, completed, length, complementarityRun.
//  Written: errmes. Read and written: data, checks.
void yqcshs(TextView moment, int32_t shockUnit, int32_t KMSTSL, int32_t NMSTSL, int32_t KSINT, bool complementarity,
            double completed, double length, const Cplog1Record& complementarityRun, ShockCheckData& data,
            ShockCheckRecords& checks, Status& errmes);
