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

#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "foundation/textlist.h"
#include "simulation/multistep.h"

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
};
// Reads the XAC selection of the listed variables from the CND work file.
void readXacSelection(const CndWorkFile& cnd, const ListedVariables& list, XacSelection& selection, Status& errmes);

// The variable table that the summaries walk (condensed 'c' and backsolved 'b' variables
// are the listed ones), with the condensed variables' shocked components.
struct VariableTable {
    int32_t count = 0;
    TextListView status;   // vcstat
    TextListView names;    // vcnam
    TextListView labels;   // vclb
    VecView<int32_t> shcomp;  // per condensed variable
    static VariableTable fromModelTables();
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
    int32_t NSUBTO = 0;
    VecView<int32_t> shlst;     // shocked components of the variables shocked in part
    int32_t shlstLength = 0;
    bool SCSHM = false;
    CodeTable* codes = nullptr;        // out: the main program's code table (column 1)
    FigureTable* figures = nullptr;    // out: its variable (levels) figure table
    TextArray* vnfga = nullptr;        // accuracy records (6 characters)
    TextArray* mvxtpc = nullptr;       // convergence classes (1 character)
};

// --- Accuracy summaries and the Extrapolation Accuracy file (accuracysummary.cpp) -------

// Judges each XAC-retained component of column `column`, tallies and writes its block of
// the Extrapolation Accuracy file and its summary, and keeps the accuracy records.
void yqexsl(const SummaryRun& run, int32_t declaredLength, ArrayView<float, 3> mstsol, VecView<float> extsol,
            const XacSelection& selection, int32_t column, const ListedVariables& list, const VariableTable& table,
            Status& errmes);
// Writes a summary from its tallies to dest 't' (terminal and log) or 'b' (also `unit`):
// the code table, the figure counts, the levels figure counts; the legend of the codes to
// the unit; and keeps the lines as summary type "v", "ov", "d" or "od" when `store`.
void yqwexs(TextView dest, int32_t unit, int32_t R, bool legend, bool summary, const AccuracyTally& tally,
            TextArray& labels, bool levels, bool store, TextView type, Status& errmes);
// The text of component `cmpno` (0: the argument sets) of item `index` of kind "cs", "va",
// "vb" or "vc"; with `byComponent` 0 the seven element positions are given instead.
void yqcvac(TextView kind, int32_t index, int32_t byComponent, int32_t cmpno, const std::array<int32_t, 7>& positions,
            TextView separator, bool quote, TextRef text, int32_t& length, Status& errmes);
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
    // Hands column 1's extrapolated solution to the simulation results.
    std::function<void(VecView<float> extsol, Status&)> toResults;
};
// The end-point solution of result column `column`, accumulated over the subintervals into
// `endsol`, with its accuracy summaries.
void yqpext(bool extrapolation, const EndpointRun& run, int32_t declaredLength, int32_t retained, int32_t column,
            ArrayView<float, 3> mstsol, TextView method, const ListedVariables& list, const VariableTable& table,
            VecView<float> endsol, VecView<float> pndsol, Status& errmes);
