// The LU solution of one pass, in the order the pass meets it:
//   yqsim1  the right-hand sides of the pass (sgcirh the cumulative column, yqstrh one
//           column of a run with subtotals; wholeShockFactor takes them to the whole
//           shock, for modified equations solved in one pass)
//   sgflhm  the LHS matrix: the endogenous columns of the column-sorted nonzero store
//   yqsim2  scales the LHS matrix and leaves the row and column factors
//   yqsim3  reuse of the SP48 pivots of an earlier pass (yqsim4: of the SP28 pivots)
//   yqsim5  the SP48 analyse step, or the read-back of a stored analysis
//   yqolhs  natural row and column numbers back after a failed reuse; yqcsp compares
//   yqs1c   solves every right-hand side (m4828i one column with refinement)
//   sgrsid  residuals of every equation and their test (sgrsos: of the unscaled system)
// `sgwens` counts the equations of the run that failed the residual test.
#pragma once

#include <cstdint>

#include "closure/closure.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"
#include "core/textlist.h"
#include "sparse/rowcolumns.h"
#include "sparse/sparserecords.h"
#include "tables/tablerecords.h"

// --- The LHS matrix (lhsmatrix.cpp) --------------------------------------------------------

// Keeps the endogenous columns of the column-sorted full matrix a/irn with column pointers
// colptr (nvar variables of `components` components, `endoCounts` of them endogenous, the
// numbers of those of partly endogenous variables in `endoList`), renumbers them 1..NENDOG
// in place, sets icn and colptr(1..NENDOG+1) and lhsnz, and refuses an empty row or column
// ("E-One row or column of LHS matrix has no entries") or, unless skipSquare, NENDOG not
// nequat. caller "yq" or "sg"; printLimit > LHSNZ with `print` lists the arrays. rowptr is
// the work table of the empty-row check; naming names the rows and columns it lists.
// Read: caller, nvar, components, endoCounts, endoList, nequat, print, printLimit, skipSquare,
// naming.
// Read and written: a, irn, colptr (the full matrix in, its endogenous columns out).
// Written: icn, lhsnz, errmes.
// Work space: rowptr.
void sgflhm(TextView caller, int32_t nvar, VecView<int32_t> components, VecView<int32_t> endoCounts,
            VecView<int32_t> endoList, VecView<float> a, VecView<int32_t> irn, VecView<int32_t> icn,
            VecView<int32_t> colptr, VecView<int32_t> rowptr, int32_t nequat, int32_t& lhsnz, bool print,
            int32_t printLimit, bool skipSquare, const LineNaming& naming, Status& errmes);

// Scales the n by n LHS matrix of lhsnz entries in place (SC29A, or SC19AX with DEBG(74)),
// leaving the factors (not their logarithms) of the equations in rscal and of the variables
// in cscal, also when the matrix is the `transposed` one ("-tr"), whose rows are the
// variables. DEBG(73) reports their ranges, DEBG(72) prints them on pass 1 of solution 1
// of the first attempt. work holds 5n reals. SC19AX reports its result in `sparse`.
// Read: n, lhsnz, irn, icn, transposed, pass, KMSTSL, attempt, debg.
// Read and written: sparse (SC19AX's result out), a (scaled in place).
// Written: rscal, cscal, errmes.
// Work space: work (5n).
void yqsim2(SparseRecords& sparse, int32_t n, int32_t lhsnz, VecView<float> a, VecView<int32_t> irn, VecView<int32_t> icn,
            bool transposed, VecView<float> rscal, VecView<float> cscal, VecView<float> work, int32_t pass,
            int32_t KMSTSL, int32_t attempt, VecView<int32_t> debg, Status& errmes);

// --- Right-hand sides (passrhs.cpp) --------------------------------------------------------

// The full matrix sorted by column: values, rows and column pointers over every column of
// the condensed system, exogenous columns included.
struct FullMatrix {
    VecView<float> a;
    VecView<int32_t> irn;
    VecView<int32_t> colptr;
    int32_t ncol = 0;
};

// The cumulative right-hand side b(1..n) = sum over shocked columns of the column times
// its shock; the shocks in `shock` by shocked component, in column order.
void sgcirh(int32_t nvar, VecView<int32_t> components, int32_t n, VecView<int32_t> shockedCounts,
            VecView<int32_t> shockedList, VecView<float> shock, const FullMatrix& full, VecView<float> b,
            Status& errmes);

// Column k of multi-step solution m (1: into cumcol, 2 or 3: into that slice of mstsol):
// the shocked columns marked "s" in shenv column k, each consuming its shock in order.
void yqstrh(VecView<float> shock, int32_t n, const FullMatrix& full, TextListView shenv, int32_t shenvRows,
            int32_t k, int32_t m, ArrayView<float, 2> cumcol, ArrayView<float, 3> mstsol, Status& errmes);

// What yqsim1 needs to form the right-hand sides of a pass.
struct PassRhsInput {
    int32_t n = 0;
    int32_t nvar = 0;
    VecView<int32_t> components;
    VecView<int32_t> shockedCounts, shockedList;
    TextListView cvctp, cvcnam;
    int32_t MMSHK = 0;
    VecView<float> shock;
    TextView NEWTAN = "u";
    int32_t NSUBTO = 0;
    TextListView shenv;  // shenvRows x (NSUBTO + 1) letters
    int32_t shenvRows = 0;  // the first extent of shenv, as allocated (MMNCOL)
    PassPosition at;     // pass, solution and step counts of the pass
    int32_t NMSTSL = 1;
    TextView method = "euler";
    PassFractions fractions;
    bool zvotl3 = false, forced = false;
    bool complementarityHeader = false;  // "SHCI" in place of "SHOC"
    int32_t shockUnit = 0;
};
// Forms every right-hand side of the pass into cumcol (and, on pass 1 of solution 1, those
// of solutions 2 and 3 into mstsol). DEBG(135) pauses first.
void yqsim1(const PassRhsInput& in, const FullMatrix& full, ArrayView<float, 2> cumcol, ArrayView<float, 3> mstsol,
            VecView<int32_t> debg, Status& errmes);
// The factor that takes the right-hand sides of the pass `in` describes to those of the
// whole shock solved in one Euler pass: the ratio of each shock's whole to its share, the
// same for every shock (as on the first pass of a run; 1 without a shock), else 0 (a shock
// without a share, or shares of unequal fractions, as equal compounding gives). Leaves
// in.shock holding the whole shocks.
float wholeShockFactor(const PassRhsInput& in, VecView<int32_t> debg, Status& errmes);

// --- Reuse of pivots (pivotreuse.cpp) and the analyse step (passanalyse.cpp) ---------------

// The driver's bookkeeping of the stored patterns: whether an analysis is stored, whether
// reuse already failed on this pass, whether pass 1's LU came from an LU file; NE of the
// pattern compared with and of the "LH1" pattern; its header text ("LH1" or "LH2"); and the
// analyse switch (off when the stored analysis applies).
struct ReuseBook {
    bool analysisStored = false, reuseFailed = false, luFromFile = false;
    int32_t storedNE = 0, lh1NE = 0;
    FText<4> header = "LH1";
    bool analyse = true;
};

// Matches this pass's lhsnz entries (a, row irn, column jcn, column pointers colptr of the N
// columns) against the stored pattern; when every entry has its place, rearranges the values
// into the stored order, sets lhsnz to the stored count and the analyse switch off.
// Otherwise (or when no comparison is due) stores this pass's pattern. keep is scratch.
// Read: reuse, cpu, pass, KSINT, KMSTSL, limit, N, unit, debg.
// Read and written: book, lhsnz, a, irn, jcn, colptr (this pass's pattern in; the stored order out
// when it matches).
// Written: errmes.
// Work space: keep.
void yqsim3(bool reuse, ReuseBook& book, bool cpu, int32_t pass, int32_t KSINT, int32_t KMSTSL, int32_t& lhsnz,
            int32_t limit, int32_t N, int32_t unit, VecView<int32_t> debg, VecView<float> a, VecView<int32_t> irn,
            VecView<int32_t> jcn, VecView<int32_t> colptr, VecView<int32_t> keep, Status& errmes);
// Whether the SP28 pivots stored under `header` serve this pass: not on pass 1 of solution 1,
// without reuse or without a stored analysis; else when their factors end (IDISP(2)) below
// the available length MMNZ1 + 1. Returns IDISP(1), IDISP(2) and the stored end.
// Read: pass, KMSTSL, reuse, analysisStored, unit, available, header.
// Written: sp28aNeeded, idisp, storedEnd, errmes.
void yqsim4(int32_t pass, int32_t KMSTSL, bool reuse, bool analysisStored, int32_t unit, int32_t available,
            bool& sp28aNeeded, int32_t* idisp, int32_t& storedEnd, TextView header, Status& errmes);
// After a failed factorize with reused pivots: every entry gets its natural row and column
// back from the arrangement of the analysis (KEEP).
void yqolhs(int32_t NE, int32_t N, VecView<int32_t> irn, VecView<int32_t> jcn, VecView<int32_t> keep, Status& errmes);
// Every nonzero entry of column-stored matrix 1 is in matrix 2 with the same row and value.
void yqcsp(int32_t N, int32_t NE1, VecView<float> a1, VecView<int32_t> rows1, VecView<int32_t> ptr1, int32_t NE2,
           VecView<float> a2, VecView<int32_t> rows2, VecView<int32_t> ptr2, Status& errmes);

// Writes the SP48 pivot record after the header just found: "SP48", the analysis rows
// (ROWKP = KEEP(6N+2) - 1), columns (NE) and KEEP (6N + 3 NBLOCK + 2), from the store.
void savePivotRecord(int32_t unit, int32_t N, int32_t NE, int32_t limit, VecView<int32_t> irn, VecView<int32_t> jcn,
                     VecView<int32_t> keep, Status& errmes);

// Saves the SP48 analysis on the LHS nonzero store under "PIV1" (pass 1, then the marker
// "LH2 ") or "PIV2" of the pivot work file, and names the record in `header`.
void saveAnalysis(const LhsStore& lhs, int32_t n, int32_t ne, int32_t unit, int32_t pass, int32_t limit,
                  VecView<int32_t> keep, FText<4>& header, Status& errmes);

// The memory report after the LHS nonzero store has grown (yqtmem with the store's lengths
// and maxima), for a run of NSUBIN subintervals with the memory sharing of `memorySharing`;
// the pass's tables hand the store and keep the figures.
void reportStoreMemory(PassTables& tables, const YqnzbgRecord& yqnzbg, int32_t NSUBIN,
                       const YqmemwfRecord& memorySharing, VecView<int32_t> debg, Status& errmes);

// What the analyse step reports to the driver.
struct AnalyseOutcome {
    bool redo = false;        // the store must be enlarged and the pass redone
    bool analysed = false;
    int32_t asked = 0;        // the storage size SP48A asked for
    int32_t info3 = 0;
    int32_t info3Max[3] = {0, 0, 0};  // the driver's running maxima of INFO(3)
    int32_t ROWKP = 0, NBLOCK = 0, keepLength = 0;
    int32_t rowsRead = 0, columnsRead = 0, keepRead = 0;
};
// The switches of the analyse step.
struct AnalyseSwitches {
    bool analyse = true;       // analyse now; off: read the analysis under `header` back
    bool grow = true;          // a too small store asks for a redo
    bool cpu = false;
    bool reuse = true;
    bool recordMaxima = true;
    bool original = false;     // "sp48 use_original": SP48A in place of SP48AG
    TextView caller = "yq";
    // What the memory report after a grown store needs: the run's subintervals and memory sharing.
    int32_t NSUBIN = 1;
    YqmemwfRecord memorySharing;
};
// The SP48 analyse of the LHS matrix of n rows and ne entries on the store (lhs.yqmnz), with
// the statistics, the storage shortage turned into a redo request and every other code
// explained; or, with the analyse switch off, the analysis read back from the pivot work
// file. header: "PIV1" or "PIV2". The pass's tables hand the store and keep the memory figures.
// Read: sw, n, ne, job, unit, pass, limit, cntl, icntl, startCpu, debg.
// Read and written: tables (the store, grown when short, and the memory figures), sparse, keep
// (read back from the pivot work file with the analyse switch off), header, out (its running
// maxima).
// Written: info, rinfo, errmes.
// Work space: iw.
void yqsim5(PassTables& tables, SparseRecords& sparse, const AnalyseSwitches& sw, int32_t n, int32_t ne, int32_t job,
            int32_t unit, int32_t pass, int32_t limit, VecView<int32_t> keep, float* cntl, int32_t* icntl,
            int32_t* info, float* rinfo, int32_t* iw, FText<4>& header, float startCpu, VecView<int32_t> debg,
            AnalyseOutcome& out, Status& errmes);

// --- Residuals (residuals.cpp) -------------------------------------------------------------

// Where the kept entries of the unfactorised matrix stand: an SP28 pass keeps nz entries at
// values(j..), columns(j..), rows(k..); an SP48 pass the entries of its permuted block form
// located through keep, with rows at rows(k..). transpose: the pass factorised A'.
struct KeptMatrix {
    bool sp48 = true;
    bool transpose = false;
    int32_t j = 1, k = 1, nz = 0;
    VecView<float> values;
    VecView<int32_t> rows, columns;
    VecView<int32_t> keep;
};
// The residual of one right-hand side's solution and the work of its sums.
struct ResidualWork {
    VecView<double> S;
    VecView<float> SA, XM;
};
// r = b - A x for the n equations, with their sums S in the work; with `report` not 0 also
// the sums SA and XM, and tests every equation, warns for at most 10 per column
// (description names the column, `rows` the equations), adds every failure to `sgwens`
// and, with `statistics`, summarises the residuals.
// Read: rows, n, report, description, m, b, x, statistics.
// Read and written: sgwens (its count of failures).
// Written: r (the residuals), errmes.
// Work space: work.
void sgrsid(SgwensRecord& sgwens, const LineNaming& rows, int32_t n, int32_t report, TextView description,
            const KeptMatrix& m, VecView<float> b, VecView<float> x, VecView<float> r, const ResidualWork& work,
            int32_t statistics, Status& errmes);
// The same test for the unscaled system: the kept entries divided by their factors and b by
// the row factors (b stays so), the entries restored afterwards.
// Read: rows, n, description, x, statistics, rscal, cscal.
// Read and written: sgwens, m (its entries unscaled, then restored), b (left divided by the row
// factors).
// Written: r, errmes.
// Work space: work.
void sgrsos(SgwensRecord& sgwens, const LineNaming& rows, int32_t n, TextView description, const KeptMatrix& m,
            VecView<float> b, VecView<float> x, VecView<float> r, const ResidualWork& work, int32_t statistics,
            VecView<float> rscal, VecView<float> cscal, Status& errmes);

// --- Solving every right-hand side (passsolve.cpp) -----------------------------------------

// The factors of the pass and how to solve with them: the store arrays (values, rows from
// rowOffset for SP48, columns), their usable length la (SP28: licn), keep (SP48 KEEP or
// SP28 IKEEP) and the SP48 control and result arrays.
struct PassFactors {
    bool sp48 = true;
    bool transpose = false;
    VecView<float> values;
    VecView<int32_t> rows;     // from the SP48 row-index start
    VecView<int32_t> columns;  // SP28 column indices
    int32_t la = 0;            // SP48: the length of values and rows; SP28: LICN
    VecView<int32_t> keep;
    float* cntl = nullptr;
    int32_t* icntl = nullptr;
    int32_t* info = nullptr;
    float* error = nullptr;
    KeptMatrix kept;           // the unfactorised entries for the residuals
};
// The work vectors of the solve, n each (itrfdr double, iww integer).
struct SolveWork {
    VecView<float> rhs, itrefy, itrefr, itrfar, simrw;
    VecView<double> itrfdr;
    VecView<int32_t> iww;
};
// The run settings the solve reads.
struct SolveSettings {
    bool cpu = false;         // report CPU times
    bool refine = true;       // iterative refinement
    bool checkEquations = true;
    VecView<int32_t> debg;
    LineNaming rows;          // names the equations in the residual warnings
};

// Solves one column: the first solve, then refinement while the residuals fall; leaves
// the accepted solution in `solution` (which holds b on entry).
void m4828i(SparseRecords& sparse, int32_t n, const PassFactors& f, VecView<float> solution, const SolveWork& w, TextView description,
            const SolveSettings& s, Status& errmes);
// Solves every column of cumcol (n rows, NSUBTO + 1 columns) in place: each negated, solved,
// tested, and unscaled by cscal when `scaled`.
// Read: n, NSUBTO, f, scaled, rscal, cscal, s.
// Read and written: sparse, cumcol (the columns solved in place).
// Written: errmes.
// Work space: w.
void yqs1c(SparseRecords& sparse, int32_t n, ArrayView<float, 2> cumcol, int32_t NSUBTO, const PassFactors& f, bool scaled,
           VecView<float> rscal, VecView<float> cscal, const SolveWork& w, const SolveSettings& s, Status& errmes);
