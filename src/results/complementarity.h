// Complementarities: a levels variable X held between bounds while an expression E takes up
// the slack. Every subinterval is solved by an approximate Euler run, in which states are
// followed and steps redone so that a state changes at a step's end, and then by an
// accurate run with the closure switched to the states found. The operations read the
// complementarity tables (zvcomp) and the model tables handed to them; the complementarity
// run's state (simulation/complementaritystate.h), the complementarity settings of the
// options (cplog5 to cplog8) and everything else come as arguments, the status text last.
//   yqcpbt   the tolerances of every complementarity from the Command file (cpsetup.cpp)
//   yqcpms   the size of the value work area (cpsetup.cpp)
//   yqcpep   the closure lists of a redone approximate run from its marks (cpsetup.cpp)
//   approximateRunSteps  the steps of the approximate run (cpsetup.cpp)
//   yqcppr   the run settings at the start of the approximate and of the accurate run (cpsetup.cpp)
//   yqcpsc   the five moments of a run: states gathered, checked, reported, switched (cpprocess.cpp)
//   yqcps1   the states of one complementarity, their report and the closure switch (cpstates.cpp)
//   yqcplv   the levels values of one variable out of a levels list (cpstates.cpp)
//   yqcprs   the length of the next, or of the redone, step of the approximate run (cpstates.cpp)
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "command/cmdreader.h"
#include "simulation/complementaritystate.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"
#include "core/textlist.h"
#include "tables/tablerecords.h"

struct Yqslc1Record;

// --- Set-up (cpsetup.cpp) -----------------------------------------------------------------------

// The default of every tolerance.
inline constexpr float kDefaultComplementarityTolerance = 2.0E-5f;

// cpeactol and cpbactol of every complementarity from the statements "complementarity
// tolerance|expression_tolerance|variable_tolerance = value [name] ;" (every one taken);
// without a Command file all are 2.0E-5.
void yqcpbt(ZvcompDescription& complementarities, bool commandFile, ZkcmRecord& cm, Status& errmes);
// The largest, over all complementarities, of the sizes of X's and E's coefficients and of
// the array bounds; at least 1.
void yqcpms(const ModelDescription& model, const ModelLayout& layout, int32_t& result, Status& errmes);
// The exogenous, endogenous and shocked counts and lists of the closure rebuilt from the
// approximate run's marks cpxnap and cpshap.
void yqcpep(const Zvinc1Description& variables, PassTables& pass, Status& errmes);

// The main program's settings that the start of each run switches.
struct ComplementarityRunSettings {
    FText<6> method;                   // "euler", "midpt", "gragg"
    int32_t NMSTSL = 1;                // multi-step solutions
    int32_t NSOLT = 1;                 // solutions in the solution loop
    int32_t XSOLN = 0;                 // cleared by the approximate run, restored by the accurate run
    int32_t automaticAccuracy = 0;     // yqrcw1 word 1
    int32_t SIMNEQ = 0;                // cleared by the accurate run
    int32_t keepDisplay = 0, keepWrite = 0;  // keep DODS and DOWR on during the approximate run
    int32_t DOWR = 1, DODS = 1;        // the output switches of WRITE and DISPLAY
    bool dolevl = true;                // levels results are worked out
    bool reused = false;               // Equations and BCV files of an earlier run are reused
    int32_t attempt = 1;               // attempt of the subinterval loop (1 the first)
    // Read only: whether an accurate run follows the approximate run, and the user's
    // automatic accuracy, kept while the approximate run has it off.
    bool accurateRunFollows = true;
    int32_t userAutomaticAccuracy = 0;
};
// The settings the approximate run changes, kept for the accurate run: the user's method
// and number of multi-step solutions, kept at the run set-up, and the rest, kept at the
// approximate run's first attempt.
struct ApproximateRunKept {
    FText<6> method;
    int32_t NMSTSL = 1;
    int32_t NSOLT = 1, XSOLN = 0, DOWR = 1, DODS = 1;
};
// The approximate run's steps: `given` when at least 1, else the user's summed.
// (`given` is "complementarity steps_approx_run"; the user's steps of `solutions` solutions count.)
int32_t approximateRunSteps(int32_t given, std::span<const int32_t> userSteps, int32_t solutions);
// `which` "approx": Euler with one solution of `approximateSteps` steps (the approximate
// run's, which the caller holds), automatic accuracy off; the first attempt refuses reused
// Equations/BCV files and "levels results = no". "accurate": the user's settings back.
// Neither touches a step count: the user's stay with the caller. The settings the
// approximate run changes are kept in `kept` for the accurate run.
void yqcppr(TextView which, int32_t approximateSteps, ComplementarityRunSettings& s, ApproximateRunKept& kept,
            Status& errmes);

// --- States and redone steps (cpstates.cpp) -----------------------------------------------------

// The closure as yqcps1 switches it: per condensed component the closure mark ('x'/'n')
// and shock mark ('y'/'n') at colbfc(v) + c; per condensed variable the counts; the shock
// vector in component order with its count and capacity.
struct ComplementarityClosure {
    TextArray* marks = nullptr;
    TextArray* shockMarks = nullptr;
    VecView<int32_t> exo, endo, shocked;
    VecView<int32_t> components, first;  // cvcncp, colbfc
    TextListView names;                  // cvcnam
    VecView<float> shock;                // capacity shock.size()
    int32_t* nshk = nullptr;
};

// The eight values of every component (N each): X, E, L and U before and after the period.
struct ComplementarityValues {
    std::vector<float> xpre, epre, lpre, upre, xpost, epost, lpost, upost;
    void resize(int32_t n);
};

// One complementarity as yqcpsc hands it to yqcps1.
struct OneComplementarity {
    FText<20> name;
    int32_t number = 1, N = 0;
    char kind = 'L', lowerKind = 's', upperKind = 's';
    bool lowerIsVariable = false, upperIsVariable = false;
    int32_t lowerVariable = 0, upperVariable = 0;  // condensed position of the bound's variable (0: backsolved)
    int32_t lowerDiff = 0, upperDiff = 0;          // condensed position of the bound-difference variable
    int32_t compVar = 0, exprVar = 0, dummyVar = 0;  // condensed positions
    char compType = 'c', exprType = 'c';           // 'p' percentage change, 'c' change
    std::vector<int32_t> compList;                 // component of X's variable for place k
    int32_t cpcstStart = 0;                        // places of cpcst before this complementarity's
    float tolE = kDefaultComplementarityTolerance, tolX = kDefaultComplementarityTolerance;
    std::function<std::string(int32_t k)> elements;  // "(e1,e2)" of component k; "" for none
    bool hasLower() const { return kind == 'L' || kind == 'B'; }
    bool hasUpper() const { return kind == 'U' || kind == 'B'; }
};

// What one call of yqcpsc shares with every yqcps1 of it.
struct ComplementarityCall {
    FText<10> action;
    int32_t pass = 0;
    bool heading = false;           // the summaries of every complementarity are printed
    bool error = false;             // a state or bound error was reported in this call
    bool userApproximate = true;    // the user's choice of an approximate run
    int32_t changed = 0;            // components whose state changed in this call
    int32_t stateErrors = 0, boundErrors = 0;
    std::string* states = nullptr;  // the approximate run's states (cpcst): "acc" writes, "end-subint" reads
};

// The elements of the CPINFO array of a complementarity of bound kind `kind`, in their
// order on the SLC file (the debug 181 order when `debug181`).
std::vector<std::string> cpinfoElements(char kind, bool debug181);

// The states of one complementarity for the call's action ("end-step", "rep-states", "acc",
// "end-subint", "end"): reports, counts, crossing fractions, the closure switch of "acc"
// and, for "end", the CPINFO values (N per element, in cpinfoElements order). "end-step"
// reads cplog1 and cplog2 of the complementarity run's state `runState` and writes the
// crossing fraction (cpdbl), cplog3 and cplog9.
void yqcps1(ComplementarityCall& call, const OneComplementarity& cp, const ComplementarityValues& v,
            ComplementarityClosure& closure, std::vector<float>& cpinfo, ComplementarityState& runState,
            VecView<int32_t> debug, Status& errmes);
// n levels values of the variable whose levels coefficient is c, from the packed levels
// list `levels`, into dest(position + 1 ..): component list(k) when `useList`, else k.
void yqcplv(const Zvinc1Description& variables, const ModelLayout& layout, int32_t c, bool useList, int32_t n,
            VecView<float> levels, VecView<float> dest, int32_t position, VecView<int32_t> list, Status& errmes);
// The LHS matrix of the first pass as the run saves it on the equations work file, which a
// redone step writes again: whether it is saved, the shock-column entries stored so far,
// and the file's unit.
struct SavedLhsMatrix {
    int32_t saved;
    int32_t& shockEntries;
    int32_t unit;
};
// The length of the next step of the approximate run, or of the redone step (cplog2 of the
// complementarity run's state `runState` read, cplog3 and cpdbl written). `normal` is
// 1 / steps; `minFraction` the smallest fraction of a redone step. Clears `flag` when no
// accurate run follows (cplog7 of `options`); a redone step of a run that saves the LHS
// matrix clears its entries and rewinds its file.
void yqcprs(int32_t& flag, double normal, float minFraction, SavedLhsMatrix lhs, const OptionRecords& options,
            ComplementarityState& runState, VecView<int32_t> debug, Status& errmes);

// --- Processing (cpprocess.cpp) -------------------------------------------------------------------

// Copies coefficient c whole, column-major, into dest (from the coefficient store or the
// update store).
using CoefficientCopy = std::function<void(int32_t c, VecView<float> dest, Status& errmes)>;

// What the main program hands yqcpsc besides the model tables and the closure.
struct ComplementarityMoment {
    TextView action;                 // "end-step", "rep-states", "acc", "end-subint", "end"
    int32_t pass = 0;
    int32_t subinterval = 1, NSUBIN = 1;
    bool approximateWanted = true;   // in its current setting
    bool userApproximate = true;     // the copy taken before the runs began
    bool automaticAccuracy = false;
    bool* accepted = nullptr;        // the subinterval is accepted; "end-subint" may clear it
    int32_t shockUnit = 0;           // the shock work file
    bool solutionOpen = false;       // a Solution file is open
    CoefficientCopy fromStore, fromUpdate;
    VecView<float> preLevels, postLevels;
    int32_t* nshk = nullptr;         // shocks in the closure's shock vector
    VecView<int32_t> debug;
};
// The complementarities at one moment of a run, in number order: values gathered, the
// closure checked at the first step, states handed to yqcps1; "end" writes CPINFO to the
// SLC file (its unit and flags in `yqslc1`) and with "end-subint" gives the verdict; "acc"
// rebuilds the closure lists from the switched marks and writes the new shocks after
// "SHCI" on the shock work file. The
// complementarity run's state `runState` is read and written as yqcps1 and the redo
// decision of "end-step" need it (cplog2, cplog3, cpdbl); the settings cplog5 and cplog6 of
// `options` are read.
void yqcpsc(const ComplementarityMoment& m, const ModelDescription& model, PassTables& pass,
            const OptionRecords& options, ComplementarityState& runState, Yqslc1Record& yqslc1, Status& errmes);
