// Memory of the run: the sizes and storage positions worked out from the set sizes, the
// coefficient memory and the other single-array records with their allocators and growth
// on demand, the simulation arrays with the memory-sharing work files of five of their
// groups, the LHS nonzero store, the set tables taken from an existing BCV file, and the
// memory reports. The operations read and write the
// model tables of modeltables.h directly; their other inputs and outputs are arguments,
// the status text last.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "command/cmdreader.h"
#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "foundation/textlist.h"

// --- Sizes and storage positions (sizes.cpp) ----------------------------------------------

// Number of components of coefficient ("cs") or variable ("vc") `number`.
void yqcvsiz(TextView kind, int32_t number, int32_t& size, Status& errmes);
// Components of `count` objects whose argument counts and argument-set lists are given,
// walking the list by running sums; size letter 'y' sizes the object, 'n' gives 0.
void yqobsz(int32_t count, VecView<int32_t> argumentCounts, VecView<int32_t> argumentSets,
            TextListView sizeLetters, VecView<int32_t> setSizes, VecView<int32_t> sizes, Status& errmes);
// Before the preliminary pass: zero totals, mark coefficient positions, unknown dimension
// columns and empty subset-map starts (nothing unless PRELIM and no BCV file is reused).
void yqbpre(int32_t PRELIM, int32_t reuseBcv, int32_t& realsTotal, int32_t& integersTotal, int32_t& NSSMP,
            Status& errmes);
// Lays out the ordinary (PRELIM true) or post-simulation coefficients in coefficient memory.
void yqapr1(int32_t PRELIM, int32_t& thirdPreliminaryFlag, int32_t& realsTotal, int32_t& integersTotal,
            int32_t& postsimReals, int32_t& postsimIntegers, int32_t NSSMP, Status& errmes);
// Variable dimension tables and the totals of the condensed system.
void yqapr2(bool doIt, int32_t& equationRows, int32_t& variableComponents, int32_t& largestVariable,
            Status& errmes);
// Which condensed and backsolved variables have levels results, and their components.
void yqlevc(int32_t& levelsComponents, Status& errmes);
// Sizes the variables and equations, sets the row and column offsets and checks the
// condensed system against the extents MMNCOL and MMNROW.
void yqpreq(int32_t MMNCOL, int32_t MMNROW, int32_t& columns, int32_t& rows, Status& errmes);
// Lays the end-of-solution values out as the simulation results, variable by variable.
void yqetsp(VecView<float> endsol, VecView<float> simres, Status& errmes);
// One more than the number of pieces of at most 180 values a coefficient is read in.
int32_t yqcsmr(int32_t coefficient, Status& errmes);

// --- Coefficient memory and its growth (coefmemory.cpp) -----------------------------------
// Action letters: "p" allocate (must not be allocated), "d" free then allocate, "?" keep
// an allocated array at least as long as asked, else allocate afresh.

namespace zvinc4 {
inline int32_t DRCMEM = 0, DICMEM = 0;
inline Vec<float> rcmem;      // ordinary real coefficients
inline Vec<int32_t> icmem;    // ordinary integer coefficients
void allrcm(TextView action, int32_t n, Status& errmes);
void allicm(TextView action, int32_t n, Status& errmes);
}  // namespace zvinc4

namespace psimmod2 {
inline int32_t DRCMEMPS = 0, DICMEMPS = 0;
inline int32_t realsNeeded = 0, integersNeeded = 0;  // by the post-simulation coefficients
inline Vec<float> rcmemps;
inline Vec<int32_t> icmemps;
void allrcmps(TextView action, int32_t n, Status& errmes);
void allicmps(TextView action, int32_t n, Status& errmes);
}  // namespace psimmod2

namespace zvinc7 {
inline int32_t DUCMEM = 0;
inline Vec<float> ucmem;      // changes of the updated coefficients
void allucm(TextView action, int32_t n, Status& errmes);
}  // namespace zvinc7

namespace zvinc6 {
inline int32_t DSSMP = 0;
inline Vec<int32_t> ssmp;     // subset-map pool
void allssm(TextView action, int32_t n, Status& errmes);
}  // namespace zvinc6

namespace simres0 {
inline int32_t DSMRES = 0;
inline Vec<float> simres;     // simulation results
void allsmr(int32_t n, Status& errmes);
}  // namespace simres0

namespace zvinc5b {
inline int32_t length = 0;
inline Vec<int32_t> lrw, adr, icn;  // work space of the equation drivers: merge marks, columns
inline Vec<float> ent;               // and the row's values
void allmco1(int32_t n, Status& errmes);
}  // namespace zvinc5b

namespace zvinc8 {
inline int32_t length = 0;
inline Vec<float> rcow;
void allcow(TextView action, int32_t n, Status& errmes);
}  // namespace zvinc8

namespace smvlst0 {
inline Vec<int32_t> smvlst;   // every entry -1 after allocation
void all_smvlst(int32_t n, Status& errmes);
}  // namespace smvlst0

namespace yqsmvl {
inline int32_t length = 0;
inline int32_t inUse = 0;
inline Vec<int32_t> stmval;
// "p" allocates; "d" grows keeping the entries in use; other letters do nothing.
void allsmv(TextView action, int32_t n, Status& errmes);
}  // namespace yqsmvl

// Grows the array whose length variable is named ("MMEL", "DRCMEM", "DICMEM", "DRCMEMPS",
// "DICMEMPS", "DSSMP") to at least `request` keeping its contents; `current` is that
// length variable and holds the new length on return.
void yqincp(int32_t request, int32_t& current, TextView name, Status& errmes);
// Frees every array of coefficient memory and clears the lengths (tests, a new run).
void resetCoefficientMemory();

// --- Simulation arrays and memory-sharing work files (simarrays.cpp) ----------------------

// The memory-sharing groups in their order, each with its switch, opened flag, work-file
// name and unit (the share of `yqmemwf` that the run files set up).
enum MemoryShareGroup { kFGA = 0, kMV, kSOL1, kMSTSOL, kSIMWK, kShareGroups };
struct ShareGroupWords {
    int32_t on = 0;
    int32_t opened = 0;
    FText<512> name;
    int32_t unit = 0;
};
struct YqmemwfGroupsRecord {
    std::array<ShareGroupWords, kShareGroups> group;
    ShareGroupWords& operator[](MemoryShareGroup g) { return group[static_cast<std::size_t>(g)]; }
    void reset() { *this = YqmemwfGroupsRecord(); }
};
inline YqmemwfGroupsRecord yqmemwfGroups;

namespace zvinc5 {
// Sizes of the simulation arrays.
inline int32_t MMNROW = 0, MMNCOL = 0;
inline int32_t MBNCOL = 0;   // the solution length given to allbnc
inline int32_t TBCOL = 0;    // values in use in each solution vector
inline int32_t TLVAL = 0;    // levels values
inline int32_t TOTCOL = 0;   // columns of the condensed system
inline int32_t MSUBTO = 0;   // S: subtotals the subtotal-indexed arrays are sized for
inline int32_t NSUBTO = 0;   // subtotals in use
inline int32_t NVNFGA = 0;   // entries of vnfga in use
inline int32_t NMVUSE = 0;   // entries of the max/mean arrays in use
inline int32_t MMSHK = 0, MMLIST = 0, MMSRW = 0, MMLVAL = 0, MMFGA = 0, MMMV = 0, MMLEVR = 0, MMSOL1 = 0,
               MMLSTS = 0, MMMSTS = 0, MMSCAL = 0, MMSIM1 = 0, MMNEWT = 0;  // lengths as allocated

inline Vec<float> shock;
inline Vec<int32_t> exlst, endlst, shlst, sblist;
inline Vec<float> endsol, pndsol;
inline Array<float, 2> cumcol;           // MMNROW x (S + 1)
inline Vec<int32_t> colptr;              // MMNCOL + 1
inline Vec<float> xshock, xshoc2, xshoc3;
inline Vec<int32_t> lhsmap;
inline Vec<float> cpfsol;
inline TextArray env, bgset1, sbset1, cpxnap, cpshap;  // 1 character each
inline TextArray shenv;                  // 1 character, MMNCOL x (S + 1)
inline Vec<float> simrw;
inline Vec<float> prelev, pstlev, prelvi, pstlvi;
inline TextArray vnfga;                  // 6 characters
inline Vec<float> mvmaxp, mvmaxc, mvmeap, mvmeac;
inline Vec<int32_t> mvsint;
inline TextArray mvxtpc;                 // 1 character
inline Vec<float> levres;
inline Vec<float> fulsol, cpmsol;
inline Array<float, 2> lstsol;           // n x (S + 1)
inline Array<float, 3> mstsol;           // n x (S + 1) x NMSTSL
inline Vec<float> rscal, cscal;
inline Vec<float> rhs;
inline Vec<float> itrefy, itrefr, itrfar;
inline Vec<double> itrfdr;
inline Vec<int32_t> iww, ikeep1;
inline Vec<float> NewtErr;

void allsh(int32_t n, Status& errmes);
void allmli(int32_t n, Status& errmes);
void allbnc(int32_t n, Status& errmes);
void allmnr(int32_t n, Status& errmes);
void allmnc(int32_t n, Status& errmes);
void allsrw(int32_t n, Status& errmes);
void alllva(int32_t n, bool zero, Status& errmes);
void allfga(int32_t n, Status& errmes);
void allmv(int32_t n, Status& errmes);
void all_levres(int32_t n, Status& errmes);
void all_sol1(int32_t n, Status& errmes);
void all_lstsol(int32_t n, Status& errmes);
void all_mstsol(int32_t n, Status& errmes);
void all_scal(int32_t n, Status& errmes);
void all_sim1(int32_t n, Status& errmes);
void all_newterr(int32_t n, Status& errmes);
void dalfga(Status& errmes);
void dallmv(Status& errmes);
void dall_sol1(Status& errmes);
void dall_lstsol(Status& errmes);
void dall_mstsol(Status& errmes);
void dallbnc(Status& errmes);
void dall_levres(Status& errmes);
void dall_newterr(Status& errmes);

// Saving a shared group to its work file and restoring it.
void yqwfga(Status& errmes);
void yqarfga(bool readBack, Status& errmes);
void yqwdmv(Status& errmes);
void yqarmv(bool readBack, Status& errmes);
void yqwdsol1(int32_t count, TextView method, Status& errmes);
void yqarsol1(bool readBack, int32_t& count, TextView method, Status& errmes);
void yqwdmstsol(int32_t count, bool list, Status& errmes);
void yqarmstsol(bool readBack, int32_t& count, bool list, Status& errmes);
// Column (subtotal j, solution k) of the multi-step solutions into work(1..TBCOL).
void readpartmstsol(int32_t j, int32_t k, int32_t workLength, VecView<float> work, Status& errmes);
void yqwdsimwk(int32_t TOTCOL, bool write, Status& errmes);
void yqarsimwk(int32_t TOTCOL, Status& errmes);
// Frees every simulation array and clears the sizes (tests, a new run).
void resetSimulationArrays();
}  // namespace zvinc5

// --- LHS nonzero store (lhsstore.cpp) ------------------------------------------------------

// Start lengths from the "start with" statements; -1 when not given.
struct YqstmnzRecord {
    int32_t MMNZ = -1, MMNZ1 = -1, MMNZ2 = -1;
    void reset() { *this = YqstmnzRecord(); }
};
inline YqstmnzRecord yqstmnz;

// MNZNOX, set false by allmnz2 before its tries.
struct SgnznxRecord {
    int32_t MNZNOX = 0;
    void reset() { *this = SgnznxRecord(); }
};
inline SgnznxRecord sgnznx;

namespace yqmnz {
inline int32_t MMNZ = 0, MMNZ1 = 0, MMNZ2 = 0;  // lengths of eqrow, eqcoef, eqcol
inline int32_t MINNZ01 = 0;  // the smaller of MMNZ and MMNZ1
inline int32_t MINNZ = 0;    // the smallest of the three
inline int32_t NZSTOR = 0;   // entries stored so far
inline Vec<int32_t> eqrow;
inline Vec<float> eqcoef;
inline Vec<int32_t> eqcol;
// How fast SP48 grows the store: "slow", "medium", "fast" or "veryfast".

void allmnz2(TextView action, int32_t n1, int32_t n2, int32_t n3, Status& errmes);
void allmnz(TextView action, int32_t n1, int32_t n2, Status& errmes);
// Grows eqcoef, eqrow (and for "3" eqcol) below the target keeping their contents.
void yqsvramnz(TextView which, bool useRate, int32_t n, Status& errmes);
// Shrinks eqcol to its first n entries.
void yqsvraeqcol(int32_t n, Status& errmes);
// Grows each array by the given positive increase keeping its contents.
void yqsvramnzxx(int32_t increaseMMNZ1, int32_t increaseMMNZ, int32_t increaseMMNZ2, Status& errmes);
void reset();
}  // namespace yqmnz

// Start lengths of the store from the Command file (program kind "yq", "zv" or "sg").
void yqsnz(TextView kind, bool sp48, int32_t& mmnzStart, int32_t& mmnz1Start, int32_t& mmnz2Start, ZkcmRecord& cm,
           Status& errmes);

// --- Set tables from an existing BCV file (bcvsets.cpp) ------------------------------------

// The numbers of sets, subsets and subset-map words on the BCV file; "E-Incompatible BCV
// file" when it has fewer sets or subsets than the model.
void yqntb1(int32_t unit, int32_t NUMST, int32_t NUMSS, int32_t& NUMSTF, int32_t& NUMSSF, int32_t& mapWords,
            Status& errmes);
// Reads the set and subset tables (the file's size upper bounds into `elad`) and the number
// of elements of the sets whose elements are known.
void yqrtb1(int32_t unit, int32_t NUMSTF, int32_t NSSMP, bool ECHO1, int32_t& knownElements, Status& errmes);
// Checks the file's upper bounds against the sizes; action 'e' makes every set's upper
// bound its size, 'o' only those of the sets beyond NUMST; NUMST becomes NUMSTF.
void yqszub(TextView action, int32_t& NUMST, int32_t NUMSTF, Status& errmes);
// Reads the element names of the sets with known elements into `stel`.
void yqrtb2(int32_t unit, bool ECHO1, Status& errmes);

// --- Memory reports (memreport.cpp) --------------------------------------------------------

// The figures of the memory reports (the share of `yqmemwf` they keep), all in bytes.
struct YqmemwfFiguresRecord {
    int32_t CoefficientsMem = 0, UpdatedCoefficientsMem = 0, VariablesMem = 0, FormulasMem = 0,
            LUSolveMemExcMMNZ = 0, BacksolveMem = 0, SubmatricesMem = 0, UpdateMem = 0, ExtrapMem = 0,
            UnShareableYQMem1 = 0, VNFGAMEM = 0, DIMMVMEM = 0, SOL1MEM = 0, MSTSOLMEM = 0;
    int32_t YQMem1Total = 0, YQMem2Total = 0;
    void reset() { *this = YqmemwfFiguresRecord(); }
};
inline YqmemwfFiguresRecord yqmemwfFigures;

// A number of megabytes as the reports show it: 6 characters below 9999.99, else 10.
std::string megabyteText(double megabytes);
// Coefficient memory and the simulation arrays.
void yqmem1(TextView kind, int32_t EQSOLV, int32_t SHCKST, TextView method, int32_t MODSIM, int32_t simArrays,
            int32_t SCALEQ, int32_t realsNeeded, int32_t integersNeeded, int32_t TLVAL, int32_t NCCOMP, int32_t NCROW,
            int32_t MXVSIZ, int32_t newtonErrors, int32_t DUCMEM, int32_t DSMRES, int32_t NSOLN, int32_t NRCOW,
            int32_t S, int32_t NSUBIN, int32_t autoAccuracy, int32_t NMSTSL, VecView<int32_t> debug, Status& errmes);
// The model tables sized by the model description and the condensation; `counts` in the
// order of their rows: NCSMVC, NUMIG+NEXIG, 2NEXST+NCSRIG+NEXWR+NEXDS, NUMST+NEXST,
// NUMSS+NEXSS, NUMCS, NCSSTN, NUMWR+NEXWR, NUMRD, NUMFL+NEXFL+3, NUMVC, NVCSTN, NUMEQ,
// NEQSTN, NUMCVC, NUMBVC, NCVSTN, NBVSTN.
inline constexpr int kMem2Counts = 18;
void yqmem2(TextView kind, int32_t MODSIM, int32_t EQSOLV, const std::array<int32_t, kMem2Counts>& counts,
            int32_t& total, Status& errmes);
// The total memory used so far, the LHS nonzero store included.
void yqtmem(int32_t autoAccuracy, int32_t NSUBIN, int32_t EQSOLV, int32_t SIMNEQ, int32_t MMNZ, int32_t MMNZ1,
            int32_t MMNZ2, int32_t shareMMNZ, int32_t shareMMNZ1, int32_t shareMMNZ2, int32_t USE48, int32_t LHSNZBIG,
            VecView<int32_t> debug, Status& errmes);
// Clears the figures the reports keep from one call to the next (tests, a new run).
void resetMemoryReports();
