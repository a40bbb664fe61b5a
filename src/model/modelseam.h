// The seam between the main program's phases and the model a program carries: the
// drivers of each block of a pass, the stores of the model's coefficients, updates and
// variables as the phases reach them, and the formulas computed on the first step only.
// The phases call nothing model-specific except through a `ModelInterface`, so that one
// library and one set of phases serve every program built from them. The seam sits below
// the model's code and the phases alike: a driver sees of the main program's state only
// the `ModelPass` the phases hand it. A program plugs its model in once as it starts
// (plugModel); the store operations of the general half reach the model's stores through
// the model plugged in, and the start-up refuses a model whose seam is not filled whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulation/complementaritystate.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "model/executors/runrecords.h"
#include "core/status.h"
#include "model/executors/executors.h"
#include "model/stores/stores.h"
#include "tables/tablerecords.h"

// The records a model keeps for a run, defined by the model: the run's context holds them,
// made by the model as the run starts (ModelInterface::makeRecords), and the phases hand
// them to its drivers without looking inside.
struct ModelRecords {
    virtual ~ModelRecords() = default;
    // The reads of a pass start: what the model keeps for one pass starts afresh.
    virtual void startReads() {}
};
struct MethodRecords;

struct RunFileRecords;

// What a driver reads and sets of the pass the main program is running: the model's
// description and the pass tables, the READ executor's arguments with the open data
// files, the run records, the model's own records, the run's options (the step counters of
// yqpf1, the complementarity settings), the complementarity run's state, the method records
// (where range tests count their warnings), the run files' records, the pass settings as
// they stand when the driver is called, and the two words a driver may set.
struct ModelPass {
    const ModelDescription& description;
    PassTables& tables;
    YqscrsArguments& io;
    RunRecords& records;
    ModelRecords& modelRecords;
    const OptionRecords& options;
    const ComplementarityState& complementarity;
    MethodRecords& methodRecords;
    RunFileRecords& runFiles;    // the units of the run's files, the E2K work file
    int32_t FSTPAS = 0;          // the first step of the run
    int32_t ECHO1 = 0;           // statements echo what they do
    int32_t KSTEPA = 0;          // pass number within the current solution, and its passes
    int32_t NPASSD = 0;
    int32_t AXSUN = 0;           // unit of the Auxiliary Statement file
    int32_t SAVLHS = 0;          // the first pass's LHS matrix is saved
    int32_t zvkzc = 0;           // zero entries of the LHS matrix are kept
    int32_t zvotl3 = 0;          // exogenous columns go to the shock side while equations are built
    // The equation drivers add their entries: the run simulates, or saves the Equations
    // file without a simulation.
    int32_t addsEquations = 0;
    int32_t SERTAB = 0;          // set elements read in FRIND style
    int32_t keepZerosStep1 = 0;  // keep zero coefficients on step 1, on later steps
    int32_t keepZerosLater = 0;
    FText<6> method{};           // the solution method
    int32_t& NZLHS;              // entries of the shock columns stored so far
    int32_t& rangesOk;           // every coefficient value within its required range
};

// One generated driver: it carries out its statements for the pass it is handed and
// reports through the status.
using ModelDriver = std::function<void(ModelPass& pass, Status& errmes)>;
// A store operation of the phases.
using StoreAction = std::function<void(Status& errmes)>;
// An allocation of the model's variables or updates: their argument sets (the description's)
// are checked against the sets of the layout first.
using StoreAllocation = std::function<void(const ModelDescription& model, const ModelLayout& layout, Status& errmes)>;
// An allocation of the model's coefficients, checked likewise, new ones filled as the run's
// setting says.
using CoefficientAllocation =
    std::function<void(const ModelDescription& model, const ModelLayout& layout, const YqincfRecord& fill,
                       Status& errmes)>;

// What the program says it is: the model's name, the default base name of its Auxiliary
// files, and the banner of the log and of the files it writes.
struct ModelIdentity {
    std::string name;
    std::string banner;
};

// The counts of the model's objects that its code was written for: its drivers walk the
// statement records and index the tables of exactly this model, so Auxiliary files that give
// other counts describe another model. A program carrying a family of models leaves unset
// the counts that differ among its members.
struct ModelCounts {
    std::optional<int32_t> NUMST{}, NUMSS{}, NUMCS{}, NUMVC{}, NUMEQ{};
};

struct ModelInterface {
    ModelIdentity identity;
    // The model's own records of a run, made afresh for each run.
    std::function<std::unique_ptr<ModelRecords>()> makeRecords;
    // Compared with the Auxiliary files as soon as they are read.
    ModelCounts counts;
    // Sets and subsets, the coefficients' allocation, reads and formula group 1, in order.
    std::vector<ModelDriver> readsAndFormulas;
    // Formula group 2, after the first place of the closure and the shocks.
    std::vector<ModelDriver> formulasGroup2;
    // The equations: each driver adds its equations' entries to the LHS nonzero store.
    std::vector<ModelDriver> equations;
    // The backsolve: the backsolved variables recomputed from the condensed ones of the
    // solution column in simres0::simres and put back there.
    ModelDriver backsolve;
    // The update drivers: each computes the next values of its coefficients into the update
    // store and carries out its update-mode WRITE statements of the Auxiliary Statement file.
    std::vector<ModelDriver> updates;
    // The coefficients whose formulas the drivers compute only on the first step of the
    // run (or the preliminary pass), by name.
    std::vector<std::string> firstStepOnlyFormulas;
    // The stores as the phases reach them; a model without the store leaves it empty.
    StoreAction releaseCoefficients;  // every coefficient array released
    StoreAction releaseUpdates;       // every update array released
    CoefficientAllocation allocateCoefficients;      // every coefficient not only of the post-simulation job allocated again
    CoefficientAllocation allocateEveryCoefficient;  // every coefficient allocated, in number order
    StoreAllocation allocateVariables;  // every variable array allocated
    StoreAllocation allocateUpdates;    // every update array allocated
    StoreAction releaseVariables;     // every variable array released
    StoreAction variablesFromResults; // every variable array filled from the simulation results
    // The copies of its stores that the general half's store operations make.
    stores::ModelStores stores;
};

// Whether this pass's update writes are carried out: the last pass of the multi-step
// solution, outside an approximate complementarity run; during an approximate run that no
// accurate run follows, the step that ends it (end fraction exactly 1.0; NaN is not).
bool lastPassFlag(int32_t passCounter, int32_t passes, double endFraction, bool approximateRun, bool noAccurateRun);

// Plugs `model` in as the model of the process, its stores with it (null: none, as in a
// program without a model).
void plugModel(const ModelInterface* model);
// The start-up's check of the model a program carries: every member of its seam that the
// run needs filled, each one that is not named on a line, then an internal error (a program
// without a model passes).
void checkModelSeam(const ModelInterface* model, Status& errmes);
