// The simulation driver's steps around the linear solution of a pass, in the order a run
// meets them:
//   yqapr3  storage sizing after the preliminary pass
//   yqnewt  whether Newton corrections follow the pass, how many and with which shocks
//   yqeqb   the equations block of a pass: counts checked, nonzeros organised, the
//           Equations file on the first pass, Newton error terms reported
//   yqsim   the simulation of one pass: right-hand sides, LHS, LU decomposition, solve
//   yqs3c   the cumulative solutions of a pass (with those of the later solutions' first pass)
//   passVariation  the size of a pass's solution against the previous pass's
//   yqtzz1  the store's lengths checked; yqcmnz every nonzero brought into the store
//   yqwcva, yqwcei, yqoreq  the Equations file's variable, equation-block and matrix records
//   vncsvi  the variables that are neither condensed nor backsolved, on a listing
//   yqrele  the Newton error terms of the rows
//   sgrens  the end-of-run report of equations not satisfied very accurately
//   storedpass.h (used by yqsim) what a repeated first pass reads back: its equations from the
//   Equations file or the EWK work file, its LU decomposition from the pivot work file
//   multistep.h and accuracy.h hold the multi-step solutions: combining step solutions,
//   extrapolation and its accuracy codes, end points, the accuracy summaries, automatic
//   accuracy, face numbers and the checks across subintervals and against the shocks
#pragma once

#include <cstdint>
#include <functional>

#include "command/method.h"
#include "command/runfiles.h"
#include "core/farray.h"
#include "simulation/complementaritystate.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"
#include "core/textlist.h"
#include "simulation/simulationrecords.h"
#include "sparse/passlu.h"
#include "sparse/rowcolumns.h"
#include "tables/tablerecords.h"

// --- The equations block of a pass (eqblock.cpp) -------------------------------------------

// What the equations block of a pass reads besides the model tables and the store.
struct EquationsBlock {
    TextView kind = "yq";
    TextView passKind = "u";          // 'u', 'c' or 'n' (Newton)
    int32_t pass = 1, attempt = 1, subinterval = 1, NSUBIN = 1;
    int32_t allocationNumber = 1;     // the MMNZ allocation number (a redo raises it)
    bool complementarityStarted = false;  // first word of cplog2
    bool complementarityAll = false;      // the three complementarity switches all set
    bool equationsComputed = true;
    bool simulating = true;           // a simulation is carried out
    bool equationsFile = false;       // SVEF: an Equations file is written
    bool USE48 = true, cpu = false, zvotl3 = false;
    int32_t automaticAccuracy = 0;
    bool newtonReportWithoutSimulation = false, newtonDue = false, postSimulation = false;
    int32_t TOTNZ = 0, NROW = 0, NCOL = 0, NSSMP = 0;
    E2wkRecord* e2wk = nullptr;  // the E2K work file and the entries waiting beyond the store
    int32_t equationsUnit = 0, solutionUnit = 0;
    TextView writeType = "ha";        // of the Equations file
    RunFileNames names;               // model name, version and identifier
    VecView<int32_t> colptr;          // NCOL + 1 column pointers
    VecView<float> newtErr;           // the Newton error term of each row
    VecView<int32_t> debg;
};
// Runs the equations block, then `simulatePass` (the simulation of the pass) unless no
// simulation is carried out or the Newton stage stops it. Header echo is off meanwhile.
// The store's largest lengths are recorded in `sparse`; of the run's `simulation` records it
// keeps the Newton error terms' reports and whether the Equations file has been written. Of
// the run's `options` it reads the memory sharing (yqmemwf) and the Newton report settings
// (newtr, newtrptlog), and writes the Equations file's flags (yqlg1).
void yqeqb(const ModelDescription& model, PassTables& pass, SparseRecords& sparse, SimulationRecords& simulation,
           const EquationsBlock& b, const std::function<void(Status&)>& simulatePass, OptionRecords& options,
           Status& errmes);

// --- Organising the LHS nonzeros (organise.cpp) --------------------------------------------

// Fails with "E-MMNZ1 less than MMNZ" (and its advice) when MMNZ1 < MMNZ.
void yqtzz1(TextView kind, int32_t MMNZ1, int32_t MMNZ, bool declaredInProcedure, Status& errmes);
// Brings all TOTNZ entries of the pass into the store: those beyond MMNZ wait in memory
// (`e2wk.waiting`) and after them on the E2K work file (`e2wk.unit`, positioned at its end),
// and are forgotten once in the store; during a simulation the store leaves with room
// for 2 TOTNZ + NROW entries in each array (2 TOTNZ with DEBG(106)), without one with exactly
// TOTNZ. DEBG(95) reports memory, DEBG(125) keeps parked entries in memory when sharing.
// Memory sharing (`memorySharing`) sizes the store from, and records its lengths in, the run's
// largest (`yqnzbg`). Of the block `b` it reads whether it simulates, writes an Equations
// file, uses SP48 and reports CPU times, the subintervals, NROW, TOTNZ, debg and the E2K work
// file `*b.e2wk`, which it empties.
void yqcmnz(PassTables& tables, YqnzbgRecord& yqnzbg, const YqmemwfRecord& memorySharing, const EquationsBlock& b,
            Status& errmes);

// --- The Equations file (eqfile.cpp) --------------------------------------------------------

// VCNA, VCAR, VCLB of the condensed variables (selection "c") or of the condensed and
// backsolved ones ("b", with VCST); `ordinal` numbers the argument sets among those that are
// not post-simulation sets.
void yqwcva(const ModelDescription& model, const ModelLayout& layout, TextView selection, int32_t unit,
            TextView writeType, bool ordinal, Status& errmes);
// EQNM, EQSZ, EQNA, EQAR, EQLB of the condensed equation blocks.
void yqwcei(const ModelDescription& model, const ModelLayout& layout, int32_t unit, TextView writeType, bool ordinal,
            Status& errmes);
// The condensed system of TOTNZ entries in the store: its size reported, empty and zero
// rows and columns listed (the store left column-sorted, colptr set), MODL, VARS, VNCP,
// NROW, NONZ, RPOS, CPTR written and the file marked complete (word 20 of `openFiles`); an
// empty row then fails with "E-One row is zero" (the file kept). Once per run, which
// `equationsFileWritten` keeps ("E-Equations file written twice"); a failure before the
// file is complete deletes it and clears its open flag (word 7). Of the block `b` it reads
// the Equations file's unit and write type, NROW, NCOL, TOTNZ and the run's names, and sets
// b.colptr.
// Read: model, layout, store, b. Written: errmes. Read and written: openFiles, equationsFileWritten. Work
//  space: rowptr.
void yqoreq(const ModelDescription& model, const ModelLayout& layout, const YqmnzRecord& store, const EquationsBlock& b,
            VecView<int32_t> rowptr, Yqlg1Record& openFiles, bool& equationsFileWritten, Status& errmes);
// "#NCVARIABLES", their number and a line (and an argument-set line) for each variable that
// is neither condensed nor backsolved, on the listing file on `unit`; action "svi".
void vncsvi(const ModelDescription& model, const ModelLayout& layout, TextView action, int32_t unit, Status& errmes);

// --- Newton corrections and the end-of-run warnings (newton.cpp) ---------------------------

// What the main program tells yqnewt about the pass.
struct NewtonPass {
    bool extraSolution = false;   // the single-pass solution added for the extrapolation
    bool simulate1 = false, simulate2 = false;
    bool newton = false;
    TextView method = "euler";
    int32_t KMSTSL = 1, NMSTSL = 1;
    int32_t KSINT = 1, NSUBIN = 1;
    bool PRELIM = false;
    int32_t P = 1;                // the current pass
    bool askCorrections = false;  // the shock form and the corrections are asked at the terminal
};
// Decides the corrections after pass P: `considered`, the shock form ('u', 'c', or 'n' when
// none follow) and their number, which is added to N (the passes of the solution). Unless
// they are asked at the terminal, they are the Newton settings of `method`.
void yqnewt(const MethodRecords& method, const NewtonPass& at, int32_t& N, bool& considered, FText<1>& shockForm, int32_t& corrections,
            Status& errmes);
// Reports the equation warnings of the run; more than 100 end it with an error.
void sgrens(int32_t count, Status& errmes);
// Reports the Newton error terms newtErr(1..NROW) of the rows when "$del_Newton" is a
// condensed variable with one component: those above the threshold `newtr` one by one,
// then their sum, norm and the largest. passKind 'n': a Newton correction only. Each report
// is counted in `newtonReports`, which keeps the last one's figures. Of the block `b` it reads
// the pass, subinterval, passKind, NROW, newtErr and whether it is the post-simulation one.
void yqrele(const Zvinc1Description& variables, const ModelLayout& layout, const EquationsBlock& b, int32_t NUMCVC,
            TextListView cvcnam, VecView<int32_t> cvcncp, float newtr, NewtonReports& newtonReports, Status& errmes);

// --- Storage sizing after the preliminary pass (sizing.cpp) --------------------------------

// The sizes of the simulation's storage from the model tables (zvinc1, zvinc5 set sizes).
struct StorageSizes {
    int32_t DRCMEM = 0, DICMEM = 0, DUCMEM = 0, DSMRES = 0, TMEM = 0;
    int32_t largestUpdated = 0;
    int32_t bvcCount = 0;         // components of the condensed and backsolved variables
    int32_t condensedPlusBacksolved = 0;
};
// Works out the sizes when `wanted`, and after the preliminary pass (`didPrelim`, when the
// run has one, `preliminary`) the solution-vector starts vcwkst (NUMVC + 1 entries) and the
// Data Work positions dwkpos of the layout. condensedHandedIn: the count of yqapr2.
// DEBG(97) reports the sizes.
void yqapr3(const Zvinc1Description& model, ModelLayout& layout, bool wanted, bool preliminary, bool didPrelim,
            bool ucshm, int32_t condensedHandedIn, VecView<int32_t> debg, StorageSizes& sizes, Status& errmes);

// --- The simulation of one pass (passdriver.cpp) -------------------------------------------

// What yqsim reads and returns besides the LHS nonzero store (yqmnz).
struct PassCall {
    PassCall(OptionRecords& runOptions, const ComplementarityState& runComplementarity, PassTables& passTables)
        : options(runOptions), complementarity(runComplementarity), tables(passTables)
    {
    }
    // The run's options: its counters and settings (yqpf1), the singular-system choice
    // (orsng) and the SP48 and memory choices (yqmkow, yq48or, yqmemwf). The pass writes a
    // few of them: a structurally singular system it modifies marks orsng(1) and leaves the
    // run one solution of one subinterval (NMSTSL, NSUBIN) at once, as the rest of the pass
    // reads them; debug switch 177 reports CPU times and reuses no pivots (CPU, NRP).
    OptionRecords& options;
    // The complementarity run's state, which the pass reads (cplog1, cplog9, cpdbl).
    const ComplementarityState& complementarity;
    // The pass tables: the LHS store the pass forms and decomposes (lhs), the scale factors
    // and the simulation work set (simulation, sharing, closure).
    PassTables& tables;
    TextView kind = "yq";
    bool zvotl3 = false;         // the store holds the LHS matrix already
    bool USE48 = true;           // SP48, else SP28
    bool SCALEQ = false;         // scale the LHS matrix
    bool transpose = false;      // factorise the transpose ("-tr")
    char passKind = 'u';         // 'u' usual, 'c' usual plus a Newton correction, 'n' Newton only
    int32_t pass = 1, passes = 1;
    int32_t newtonCount = 0;     // in/out
    int32_t attempt = 1;         // subinterval attempts so far
    bool automaticAccuracy = false;  // in/out: cleared when a singular system is modified
    double fractionDone = 0.0, fractionOfSubinterval = 1.0;
    FText<6> method{"euler"};   // out: "euler " after a singular system is modified
    // The condensed system: n endogenous components (rows), ncol columns in all, TOTNZ
    // entries in the store sorted by column with pointers colptr (ncol + 1); rowptr work of
    // NROW + 1. The variables and the closure as sgflhm takes them.
    int32_t n = 0, ncol = 0, TOTNZ = 0;
    VecView<int32_t> colptr, rowptr;
    int32_t nvar = 0;
    VecView<int32_t> components, endoCounts, endoList;
    LineNaming naming;
    PassRhsInput rhs;            // the right-hand sides (yqsim1); its pass and kind are taken from here
    ArrayView<float, 2> cumcol;  // n x (NSUBTO + 1): the solution of this pass
    ArrayView<float, 3> mstsol;  // n x (NSUBTO + 1) x NMSTSL
    int32_t NSUBTO = 0;
    VecView<float> rscal, cscal;
    // A first pass that repeats one already solved (a redone subinterval): its decomposition
    // comes from the pivot work file and, on the first subinterval, its equations from the
    // Equations file or, when its nonzeros were stored, STRHNZ entries of the EWK work file.
    bool firstPassStored = false;
    bool nonzerosStored = false;
    int32_t STRHNZ = 0;
    int32_t equationsUnit = 0, ewkUnit = 0;
    int32_t pwkUnit = 0;         // the pivot work file (pivot reuse); closed after the run's last pass
    int32_t solutionUnit = 0;    // where a modified singular system is recorded
    int32_t oldLuUnit = 0;       // an old LU file in use on the run's first pass (0 when done with)
    int32_t newLuUnit = 0;       // a new LU file, headed, written on the run's first pass (then 0)
    VecView<int32_t> debg;
};
// Solves the linearised model once for the pass: "W-Variation in solutions between passes"
// is a warning, an "E-" status a failure. Grows the store and decomposes again as needed.
// What it keeps from pass to pass (the previous sum, pivots, the formed LHS, the sort
// orders) is simulation.passDriver, made at the run's first call.
void yqsim(SparseRecords& sparse, SimulationRecords& simulation, PassCall& c, Status& errmes);
// Scales (by rscal, when scaled) and solves the right-hand sides of the pass in cumcol and,
// when the pass is the first pass of `solutions` solutions at once (pass 1 of the first
// solution is also that of the later ones), those of solutions 2 and 3 in mstsol.
// Read: n, NSUBTO, solutions, f, scaled, rscal, cscal, w, s. Written: errmes. Read and written: sparse, cumcol,
//  mstsol.
void yqs3c(SparseRecords& sparse, int32_t n, ArrayView<float, 2> cumcol, ArrayView<float, 3> mstsol, int32_t NSUBTO,
           int32_t solutions, const PassFactors& f, bool scaled, VecView<float> rscal, VecView<float> cscal,
           const SolveWork& w, const SolveSettings& s, Status& errmes);

// The pass whose solution passVariation measures.
struct PassVariation {
    int32_t n = 0, pass = 1;
    char passKind = 'u';
    int32_t newtonCount = 0, eulerSteps = 0;
    // During the approximate run of a complementarity simulation: whether a state changed in
    // this step (second logical of cplog9), this step's length (first value of cpdbl2) and the
    // step length the solution began with (cpdbl3).
    bool approximateComplementarity = false, cplog9Second = false;
    double stepLength = 0.0, cpdbl3 = 0.0;
};
// Sum and norm of solution(1..n): warns on a pass after the first when the sum is below half
// or above twice previousSum (not in an approximate complementarity run whose step changed
// a state or was shortened), reports a Newton correction instead; previousSum becomes the sum.
void passVariation(const PassVariation& v, VecView<float> solution, float& previousSum, Status& errmes);
