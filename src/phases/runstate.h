// The main program's run state and its first phase: the identity of the program, the
// records of the whole run that the main program owns (its own state `MainRunState`, with the
// open data files in the READ executor's arguments and the model the run carries; the
// shock-check records are in simulation/shockchecks.h, the debug switches, preliminary-pass
// and post-simulation records it sets for the executors in model/executors/runrecords.h), the
// defaults given at start-up, and the start-up itself with the program options and the
// options of the run.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "closure/closure.h"
#include "command/commandrecords.h"
#include "command/datafiles.h"
#include "command/method.h"
#include "command/options.h"
#include "command/runfiles.h"
#include "extra/extra.h"
#include "extra/parserstate.h"
#include "core/farray.h"
#include "core/foundationrecords.h"
#include "simulation/complementaritystate.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "model/executors/runrecords.h"
#include "core/status.h"
#include "harray/modelrecords.h"
#include "phases/mainstatus.h"
#include "phases/progopts.h"
#include "model/executors/executors.h"
#include "model/modelseam.h"
#include "results/results.h"
#include "simulation/accuracy.h"
#include "simulation/shockchecks.h"
#include "simulation/simulationrecords.h"
#include "sparse/sparserecords.h"
#include "tables/tablerecords.h"
#include "tables/tables.h"

// Fixed texts and numbers the main program hands to its callees.
namespace program {
inline constexpr TextView kKind = "yq";
inline constexpr int32_t kVersion = 34000;
inline constexpr int32_t kMostProgramOptions = 15;
}  // namespace program

// What the run does, as the options leave it for the model (yqpop); DOWR0 and DODS0 keep
// the user's writes and displays for the third post-simulation pass.
struct RunSwitches {
    int32_t EQSOLV = 0, DODS = 0, DOWR = 0, DOAS = 0, MODSIM = 0, UPDMOD = 0, DOUD = 0;
    int32_t DOWR0 = 0, DODS0 = 0;
    int32_t displays = 0, writes = 0, assertions = 0;  // what the run carries out
    int32_t EAA = 0;           // echo all activity
};

// What the phases after the solve of a step keep between them (phases/stepend.h).
struct StepEndRecord {
    int32_t keptLogWord = 0;    // the detail-log word at the start of the backsolve
    float CPUCOL = 0.0f;        // CPU clock after the results of the last column
    float CPUUPD = 0.0f;        // and at the start of the updates
    float CPUNOW = 0.0f;        // at the end of a solution
    float CPUSND = 0.0f;        // at the end of a subinterval
    int32_t csifludActed = 0;   // "-csiflud=" and "-csifludexsi=" have acted
    int32_t csifludexsiActed = 0;
    int32_t extrapolatedUpdate = 0;  // the update after the extrapolation ran
    int32_t minimumLengthStop = 0;   // the subinterval failed at its minimum length
    CodeTable codes{};          // accuracy of the total solution's extrapolation
    FigureTable figures{};      // its variable figures, and those of the extrapolated data
    FigureTable dataFigures{};
    ForcedFailures forced;      // "-aaflsi=", "-aaflsia=", "-aafllast", taken once per run
    int32_t forcedTaken = 0;
    void reset() { *this = StepEndRecord(); }
};

// The main program's own state, shared by its phases; yes/no words hold 1 or 0.
struct MainRunState {
    FText<512> modelName;      // the model's name ("VASK"), and its copy
    FText<512> modelNameCopy;
    std::string banner;        // the model's banner, of the log and of the files the run writes
    FText<512> axsName;        // base names of the Auxiliary Statement and Table files: the
    FText<512> axtName;        // model name, or the menu's; as used once the files are open
    RunOptions options;        // settings of the options menu and the option statements
    MethodSettings method;     // how the simulation is solved
    ProgramOptions programOptions;
    ExtraStatementCounts extra;  // counted by yqcexs
    ExtraRun extraRun;           // the EXS file and whether an action is on it (yqpeac)
    AuxStatementHeader aux;    // header records of the Auxiliary Statement file
    FText<40> tableCreation;   // creation text of the Auxiliary Table file
    int32_t AXSUN = 0;         // units of the Auxiliary Statement and Table files
    int32_t AXTUN = 0;
    int32_t EL2UN = 0;         // unit of the element file while it exists
    int32_t NUCS = 0;          // coefficients of the model's own statements

    int32_t KTRY = 0;          // subinterval attempts started, redone ones included
    int32_t CONTSI = 1;        // the run may go on to the next subinterval
    int32_t RTSIOK = 1;        // the results of this subinterval are usable
    int32_t SIOK = 0;          // the subinterval just finished is accurate enough
    int32_t simulationComplete = 0;  // the last subinterval accepted, its final updates written
    double FRBEG = 0.0;        // fraction done at the start of the subinterval, its length, at its end
    double FRLEN = 0.0;
    double FREND = 0.0;
    int32_t NSOLT = 0;         // solutions of a subinterval, the extra single-pass one included
    int32_t XSOLN = 0;         // the extra solution is the extrapolation solution
    int32_t KSTEP0 = 0;        // first pass number of the current solution
    int32_t KSTEPA = 0;        // pass number within the current solution
    int32_t NPASSD = 0;        // passes of the current solution
    int32_t XTRAPS = 0;        // the current pass is an extra pass for updated values
    int32_t ISEXPT = 0;        // the current solution is the extrapolation solution
    int32_t CPOK = 1;          // the complementarity check of the subinterval passed
    int32_t REDOLHS = 0;       // this attempt reuses the LHS matrix saved on the previous one
    int32_t SAVLHS = 0;        // save the first pass's LHS matrix; its value at the subinterval head
    int32_t SAVLH0 = 0;
    int32_t LHSSVD = 0;        // the saved-LHS flag given to the solve, and its nonzeros
    int32_t NZLHS = 0;
    float CPUSOL = 0.0f;       // CPU clock at the start of the solution, of the pass's reads, at the end
    float CPURD = 0.0f;
    float CPUEND = 0.0f;
    int32_t NEWTCA = 0;        // Newton corrections still to make, the shock kind of the step
    char shockKind = 'u';      // ('n' during a Newton correction) and the corrections made
    int32_t newtonCorrections = 0;
    int32_t NMSTSL0 = 0;       // NMSTSL and automatic accuracy as the user set them, kept
    int32_t automatic0 = 0;    // across the post-simulation job
    // The steps of each solution while the approximate complementarity run is in force: its
    // Euler steps, then the user's later ones (a run without an accurate run goes on through
    // the user's solution count); none outside it, when the user's steps (`method`) hold.
    std::optional<std::array<int32_t, kMostSolutions>> approximateSteps;
    // The pass settings (pass set-up)
    int32_t FSTPAS = 0;        // first step of the run
    int32_t FSTSTS = 0;        // first step of the first solution of the subinterval
    int32_t LATSTP = 0;        // a later step
    int32_t ECHO1 = 0;         // statements echo what they do
    int32_t DOCOEF = 0;        // the pass reads data and computes coefficients
    int32_t KEEPEP = 0;        // end-point solutions are kept between the extrapolation files
    int32_t LSCHED = 0;        // the schedule of later steps is in force
    int32_t zvkzc = 0;         // zero entries of the LHS matrix are kept
    int32_t zvotl3 = 0;        // exogenous columns go to the shock side while equations are built
    // Where the closure and the shocks are processed (pass set-up, the reads block)
    int32_t CLOSE1 = 0, SHOCK1 = 0;
    FText<2> LSSKND{"1 "}, LSWKND{"1 "}, DONKND{"1 "};
    int32_t LSSCNT = 0, LSWCNT = 0, DONCNT = 0;
    int32_t SZENDN = 0;        // the closure, the shocks have been processed in this run
    int32_t SHDONE = 0;
    int32_t CLOSST = 0;        // the Command file has closure, shock, "rate%" shock statements
    int32_t SHCKST = 0;
    int32_t RATEPC = 0;
    int32_t XTRAST = 0;        // extra statements were recorded on the EXS file
    int32_t rangesOk = 1;      // every coefficient value within its required range
    FText<8> valueFileKind{"slc"};  // the coefficient-value file written last, and its records
    FText<8> valueFileAction;
    int32_t NCROW = 0;         // condensed equation rows, condensed variables' components,
    int32_t NCCOMP = 0;        // the largest variable, measured after the preliminary pass
    int32_t MXVSIZ = 0;
    int32_t NSOLN = 0;         // the solution length, condensed rows plus backsolved components,
    int32_t NSOLR = 0;         // the simulation results, the updated-coefficient memory and
    int32_t DSMRES = 0;        // rcow, sized after the preliminary pass
    int32_t DUCMEM = 0;
    int32_t NRCOW = 0;
    int32_t SIMARR = 0;        // the simulation arrays were sized after the preliminary pass
    float CPUEQS = 0.0f;       // CPU clock at the start of the equations of the pass
    float CPUSLV = 0.0f;       // and at the start of its solve
    int32_t keptMMNZ = 0;      // lengths of the LHS store's row-index and value arrays kept
    int32_t keptMMNZ1 = 0;     // across the solve when memory is shared
    int32_t updateWorkOpen = 0;  // the Update Work file is open
    RunSwitches run;           // what the run does (yqpop)
    int32_t levelsResults = 0; // levels results are worked out
    int32_t newtonVariable = 0;  // the variable "$del_Newton", 0 when the model has none
    int32_t reportNewtonErrors = 0;  // the Newton error terms are reported on this pass
    float CPUBEG = 0.0f;       // CPU clock at start-up, and at the start of the attempt
    float CPUSIN = 0.0f;
    int32_t LOGDON = 0;        // the log file is settled
    int32_t FILTAB = 0;        // the file-status table of the logical files is set up
    int32_t CPLACT = 0;        // an approximate complementarity run precedes the accurate one
    int32_t PNOPEN0 = 0;       // the open flags of the two end-point work files as the set-up
    int32_t ENOPEN0 = 0;       // left them (yqlg1 words 28 and 29)
    int32_t yqsubt1 = 0;       // subtotals of the run, the approximate run's solution included
    double approximateDone = 0.0;  // the fraction of the approximate run done at the last pass tail
    int32_t NSHK = 0;          // shocks of the subinterval in zvinc5::shock (accurate complementarity run)
    char cpch2 = ' ';          // the approximate run's solution as subtotal: 'f' first, 'l' last, blank not
    YqscrsArguments io;        // what the READ executor is given, with the open data files
    const ModelInterface* model = nullptr;  // the model the run carries
    RunFileNames files;        // the run's files that are not data files
    DataFileSettings dataFiles;  // as the data files were named
    FText<512> formulaInitialName;  // the updated FORMULA(INITIAL) data file, blank when none is named
    RunEndSettings fileEnd;    // what the closing of the run's files reads
    StepEndRecord stepEnd;     // what the phases after the solve of a step keep (stepEnd)
    void reset() { *this = MainRunState(); }
};

// The steps of each multi-step solution in force (the approximate run's while it runs).
// Outside the approximate complementarity run they are the user's (`method`).
const std::array<int32_t, kMostSolutions>& stepsInForce(const MainRunState& state);
std::array<int32_t, kMostSolutions>& stepsInForce(MainRunState& state);

// A run without a simulation that saves the Equations file: its one pass forms the
// equations and writes them, and solves nothing.
inline bool savesEquationsWithoutSimulation(const MainRunState& state)
{
    return state.run.MODSIM == 0 && state.options.SIMNEQ != 0 && state.files.writeEquations;
}

// The records of one run, every one of them owned: its main state, the sparse, option,
// complementarity-state, run, run-file, method, shock-check, Stored Command file, parser,
// model-file, executor, closure, results and simulation records, the model tables, and the
// records of the model the run carries (made by the model, carryModel). Constructing a
// context starts them as a run starts, with nothing left of another run; the one place that
// makes the run's context is runMainProgram (the tests and tools that drive phases make their
// own). The process's own records (the run foundation's session, units, command line and
// borrowed memory, core/foundationrecords.h, and the file openers' bookkeeping,
// runfiles/openfile.h) are no part of it.
struct RunContext {
    MainRunState main{};
    SparseRecords sparse{};
    OptionRecords options{};
    ComplementarityState complementarity{};
    RunRecords run{};
    RunFileRecords runFiles{};
    MethodRecords method{};
    ShockCheckRecords shockChecks{};
    ModelTables tables{};
    CommandRecords command{};
    ParserRecords parser{};
    ModelFileRecords modelFiles{};
    ExecutorRecords executors{};
    ClosureRecords closure{};
    ResultsRecords results{};
    SimulationRecords simulation{};
    std::unique_ptr<ModelRecords> modelRecords;  // none until a model is carried
};

// A new context on the heap (its records are large).
std::unique_ptr<RunContext> makeRunContext();
// Constructs afresh the process's own records, as a process starts them: a process that
// runs again (a test program runs many) would otherwise carry the last run's session, unit
// table, command line, openers' bookkeeping and model plugged in into the next.
void freshProcessRecords();

// The model the run carries (null: none): plugged in as the process's, its records of the
// run made afresh.
void carryModel(RunContext& context, const ModelInterface* model);
// The first step of start-up: the model's name and banner (`identity`), the base names of
// the Auxiliary files, and no file open yet (the file-open flags cleared).
void giveStartDefaults(RunContext& context, const ModelIdentity& identity);
// The rest of start-up: the run foundation, the program options and the options of
// the run. A fault writes its trace lines under the main program's name.
void startUp(RunContext& context, Status& errmes);
// The preliminary-pass flags of `records` and of the element record `yqtpei` as they stand
// before the first pass.
void setPreliminaryPassRecords(RunRecords& records, YqtpeiRecord& yqtpei);
// What the model's drivers see of the pass `state` stands at, with the run records, the
// model's records of the run, the options, the complementarity run's state, the
// method records and the run files' records.
ModelPass modelPass(ModelTables& tables, MainRunState& state, RunRecords& records,
                    ModelRecords& modelRecords, const OptionRecords& options,
                    const ComplementarityState& complementarity, MethodRecords& method, RunFileRecords& runFiles);
