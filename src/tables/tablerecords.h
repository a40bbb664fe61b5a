// The model tables and the memory of the run as one object, `ModelTables`, in two records
// split by who writes them: the model description that loading fills (`description`:
// the tables of the model's objects, laid out in tables/modeltables.h, and the full names
// of the Auxiliary files), and what the passes fill and change (`pass`: the layout of the
// sets and of the sizes and offsets, the closure and shock columns, the per-pass marks,
// the data files' status words, coefficient memory, the simulation arrays, the LHS nonzero
// store and the figures of the memory reports, tables/memory.h). A run starts with the
// object as constructed, so that constructing it afresh frees every array and clears every
// word.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/farray.h"
#include "core/ftext.h"

// --- The model tables ---------------------------------------------------------------------

// The model tables are split by who writes them. What loading the model description fills
// (ModelDescription) is read once and then only read. What the passes fill and change
// (PassTables) is: the layout of sets, sizes and offsets that the preliminary pass (or a
// reused BCV file) forms, the closure and shock columns, the per-pass marks, the data
// files' status words, coefficient memory, the simulation arrays, the LHS nonzero store and
// the memory figures. Each table's members (zvinc1, zvinc5, ...) lie in whichever of the
// two records holds them.

namespace zvinc5 {
// Each logical file has nine versions (the actual name given, the updated data, ...).
inline constexpr int32_t kFileVersions = 9;
}  // namespace zvinc5

// --- The model description: filled by loading, then only read ---------------------------

// Coefficients, READ statements, variables, equations, condensed and backsolved variables:
// their names, types, argument lists and the counts and extents of the tables.
struct Zvinc1Description {
    // --- Coefficients (extent MMNCS, count NUMCS) ---
    int32_t MMNCS = 0, NUMCS = 0;
    TextArray csnam;        // 12: name
    Vec<int32_t> csnind;    // number of arguments (at most 7)
    Vec<int32_t> csstnp;    // first entry of the coefficient's arguments in csstn
    TextArray cstp;         // 1: 'r' real, 'i' integer
    TextArray cspostsim;    // 1: 'y' post-simulation coefficient
    TextArray cslb;         // 80: labelling text
    Vec<int32_t> csow;      // 1 when left out of the coefficient-value outputs
    TextArray csnud;        // 1: 'y' needed on every pass whose equations are solved
    Vec<int32_t> csmpdm;    // domain set of a set mapping (below 1: not a mapping)
    Vec<int32_t> csmpcd;    // codomain set of a set mapping (below 1: not a mapping)
    TextArray cssmch;       // 1: 'y' placed in coefficient memory on the preliminary pass
    TextArray csas;         // 1: letter of the translator
    TextArray csiufm;       // 1: letter of the translator
    Vec<int32_t> csdif;     // integer of the translator
    Vec<int32_t> csvrp;     // position of the value-range letters in csvrst
    Vec<int32_t> ucwkst;    // MMNCS + 1: starts of the per-step changes
    Vec<int32_t> cspos;     // start positions; allocated by the main program (MMNCS)
    // Argument-set list of all coefficients (extent MMCSTN, count NCSSTN).
    int32_t MMCSTN = 0, NCSSTN = 0;
    Vec<int32_t> csstn;
    // Value-range letters of all coefficients (extent MMCSVR, count TPCR).
    int32_t MMCSVR = 0, TPCR = 0;
    TextArray csvrst;       // 1
    // Coefficients needed by the variables, variable after variable (extent MMCSMV, count NCSMVC).
    int32_t MMCSMV = 0, NCSMVC = 0;
    Vec<int32_t> csmvc;

    // --- READ statements (extent MMNRD, count NUMRD) ---
    int32_t MMNRD = 0, NUMRD = 0;
    Vec<int32_t> rdfln;     // logical-file number
    Vec<int32_t> rdcsn;     // coefficient read
    TextArray rdhd;         // 4: header
    Array<int32_t, 2> rdarg;  // MMNRD x 7: per-argument information
    TextArray rdinit;       // 1
    Vec<int32_t> rddrls;    // 0 when allocated

    // --- Variables (extent MMNVC, count NUMVC) ---
    int32_t MMNVC = 0, NUMVC = 0;
    TextArray vcnam;        // 15: name
    Vec<int32_t> vcnind;    // MMNVC + 1: number of arguments
    Vec<int32_t> vcstnp;    // first entry of the variable's arguments in vcstn
    TextArray vcstat;       // 1: c=condensed b=backsolved o=omitted s=subbed out
    TextArray vctp;         // 1: 'p' percentage change, 'c' change
    TextArray vclb;         // 80: labelling text
    TextArray vcpgch;       // 1: 'y' sized and placed in the solution
    Vec<int32_t> ncsmvc;    // entries of csmvc for the variable
    Vec<int32_t> vclev;     // coefficient holding the levels values; 0 none
    TextArray vclevc;       // 16: levels information
    int32_t MMVSTN = 0, NVCSTN = 0;
    Vec<int32_t> vcstn;     // argument-set list of all variables

    // --- Equations (extent MMNEQ, count NUMEQ) ---
    int32_t MMNEQ = 0, NUMEQ = 0;
    TextArray eqnam;        // 20: name
    Vec<int32_t> eqnind;    // number of arguments
    Vec<int32_t> eqstnp;    // first entry of the equation's arguments in eqstn
    TextArray eqstat;       // 1: 'c' condensed
    TextArray eqpgch;       // 1: 'y' sized
    TextArray eqlb;         // 80: labelling text
    int32_t MMESTN = 0, NEQSTN = 0;
    Vec<int32_t> eqstn;     // argument-set list of all equations

    // --- Condensed variables (extent MMNCVC, count NUMCVC) ---
    int32_t MMNCVC = 0, NUMCVC = 0;
    TextArray cvctp;        // 1: 'p'/'c'
    int32_t MMCVSTN = 0, NCVSTN = 0;

    // --- Backsolved variables (extent MMNBVC, count NUMBVC: condensed plus backsolved) ---
    int32_t MMNBVC = 0, NUMBVC = 0;
    TextArray bvctp;        // 1: 'p'/'c'
    int32_t MMBVSTN = 0;
    // Which arrays are allocated, so that a second allocation is refused.
    struct Allocated {
        bool cs = false, css = false, csvr = false, cmv = false, rd = false, vc = false, vcs = false, eq = false,
             eqs = false, cvc = false, bvc = false, cvs = false, bvs = false;
    } allocated;
};

// Logical files, WRITE and TRANSFER statements, statement groups, and what the model says
// of each set and subset (labels, intertemporal words, where its elements are read).
struct Zvinc5Description {
    // --- Sets: what the model says of each (extent and count in the layout) ---
    TextArray stlb;         // 80: labelling text
    Vec<int32_t> stiscn, stiecn, stisin, stiein;
    TextArray stistm;       // 6: element stem of an intertemporal set
    TextArray stelhd;       // 4: header of the elements
    Vec<int32_t> stelfn;    // logical file of the elements
    TextArray stpostsim;    // 1: 'y' post-simulation set

    // --- Subsets: where their elements are read ---
    Vec<int32_t> ssenfn;    // logical file of the subset's elements
    TextArray ssenhd;       // 4: their header
    TextArray sspostsim;    // 1

    // --- Logical files (extent MMNFL, count NUMFL) ---
    int32_t MMNFL = 0, NUMFL = 0;
    TextArray afn;          // 512, MMNFL x 9: actual name of each version (afnAt)
    TextArray fltyp;        // 3
    TextArray flfm;         // 1: form letter
    TextArray flstat, flspsp;  // 1
    TextArray fllnam;       // 20: logical name
    TextArray flanam;       // 40: file name given in the model
    TextArray fltoo;        // 3
    Vec<int32_t> flsm;      // logical
    TextArray fludst;       // 1: 'y' the file has an updated version
    Vec<int32_t> fludh1;

    // The actual name of version v (1..9) of logical file i, column-major as the table is laid out.
    TextRef afnAt(int32_t i, int32_t v) { return afn((v - 1) * MMNFL + i); }
    TextView afnAt(int32_t i, int32_t v) const { return afn((v - 1) * MMNFL + i); }

    // --- WRITE statements (extent MMNWR, count NUMWR) ---
    int32_t MMNWR = 0, NUMWR = 0;
    Vec<int32_t> wrfln;     // logical file; -1 the terminal
    TextArray wrhd;         // 4
    TextArray wrvltp;       // 1: 'c' or 'v'

    // --- TRANSFER statements (extent MMNTR, count NUMTR) ---
    int32_t MMNTR = 0, NUMTR = 0;
    Vec<int32_t> trfln1, trfln2;
    TextArray trhd;         // 4

    // --- Statement groups (extent MMNIG, count NUMIG) ---
    int32_t MMNIG = 0, NUMIG = 0;
    TextArray igtp;         // 2: rd fm wr ds zd st ss
    Vec<int32_t> ncsrig;    // entries of the group in csrig
    TextArray igpostsim;    // 1: 'y' post-simulation group
    // Entries of all groups one after the other (extent MMCSRI, count NCSRIG): first the
    // group's own coefficient (-1 tied to a set, -100 an assertion), then those it uses.
    int32_t MMCSRI = 0, NCSRIG = 0;
    Vec<int32_t> csrig;
    struct Allocated {
        bool fl = false, wr = false, tr = false, ig = false, rig = false;
    } allocated;
};

// Complementarities.
struct ZvcompDescription {
    int32_t MMNCP = 0, NUMCP = 0;
    Array<int32_t, 2> cpint;  // 11 x MMNCP
    Array<float, 2> cpreal;   // 2 x MMNCP
    TextArray cpchar;         // 63
    Vec<float> cpeactol, cpbactol;  // expression and bound tolerances
    struct Allocated {
        bool cp = false;
    } allocated;
};

// The full names of the two Auxiliary files as opened.
struct YqaxnmRecord {
    FText<512> statementFile;
    FText<512> tableFile;
};

// What loading the model description fills.
struct ModelDescription {
    Zvinc1Description zvinc1;
    Zvinc5Description zvinc5;
    ZvcompDescription zvcomp;
    YqaxnmRecord yqaxnm;
};

// --- The layout: formed by the preliminary pass (or a reused BCV file), then only read ----

// Sizes and offsets of coefficients, variables and equations, and the lists of the
// condensed and backsolved variables.
struct Zvinc1Layout {
    Array<int32_t, 2> csdim;  // MMNCS x 7: size of each argument set, 1 beyond them
    Vec<int32_t> cswkst;    // start in coefficient memory; 0 none, -1 not yet placed
    Vec<int32_t> dwkpos;    // position on the data work file
    Vec<int32_t> ncp;       // number of components of each variable
    Array<int32_t, 2> vcdim;  // MMNVC x 7: argument-set sizes
    Vec<int32_t> vcwkst;    // MMNVC + 1: start in the simulation results
    Vec<int32_t> colbf;     // column offset in the LHS matrix
    Vec<int32_t> neq;       // number of components of each equation
    Vec<int32_t> rowbf;     // row offset in the LHS matrix
    // Condensed variables.
    TextArray cvcnam;       // 15
    Vec<int32_t> cvcnin, cvcncp;
    TextArray cvclvn;       // 12
    Vec<int32_t> cvcstn;
    // Backsolved variables.
    TextArray bvcnam;       // 15
    Vec<int32_t> bvcnin, bvcncp;
    TextArray bvclvn;       // 12
    TextArray vclvc1;       // 1: which variables have levels results available
    int32_t NBVSTN = 0;
    Vec<int32_t> bvcstn;
};

// Sets and subsets as formed.
struct Zvinc5Layout {
    // --- Sets (extent MMNST, count NUMST) ---
    int32_t MMNST = 0, NUMST = 0;
    TextArray stnm;         // 12: name
    Vec<int32_t> ssz;       // size
    Vec<int32_t> szub;      // upper bound of the size
    Vec<int32_t> elad;      // position of the first element in stel; 0 none there
    TextArray stelst;       // 1: 'f' names in the model, 'k' known, 'u' unknown
    TextArray sttp;         // 1: n=nonintertemporal, i=intertemporal
    Vec<int32_t> stist;     // first index of an intertemporal set

    // --- Subsets (extent MMNSS, count NUMSS) ---
    int32_t MMNSS = 0, NUMSS = 0;
    Vec<int32_t> ssltsn;    // Subsets. Small set numbers
    Vec<int32_t> ssbgsn;    // Subsets. Big set numbers
    Vec<int32_t> ssios;     // Subsets. Offsets when sets are intertemporal
    Vec<int32_t> ssmpst;    // MMNSS + 1: Start position in SSMP of subset mappings
    struct Allocated {
        bool st = false, ss = false;
    } allocated;
};

// Set element names.
struct Zvinc3Record {
    // Element names of all sets with known elements, each set's run from its elad entry.
    int32_t MMEL = 0;
    TextArray stel;         // 12
    struct Allocated {
        bool el = false;
    } allocated;
};

struct ModelLayout {
    Zvinc1Layout zvinc1;
    Zvinc5Layout zvinc5;
    Zvinc3Record zvinc3;
};

// --- Pass state ---------------------------------------------------------------------------

// The closure and the shocks: which components are exogenous, endogenous, shocked or
// backsolved, their lists and columns, and the shock values.
struct ClosureColumns {
    TextArray ovname;       // 15: the condensed variables' original names
    Vec<int32_t> excmp, endcmp, shcomp, oncomp, colbfc;
    Vec<int32_t> sbcomp;
    Vec<float> shock;
    Vec<int32_t> exlst, endlst, shlst, sblist;
    Array<float, 2> cumcol;           // MMNROW x (S + 1)
    Vec<int32_t> colptr;              // MMNCOL + 1
    Vec<float> xshock, xshoc2, xshoc3;
    Vec<int32_t> lhsmap;
    TextArray env, bgset1, sbset1, cpxnap, cpshap;  // 1 character each
    TextArray shenv;                  // 1 character, MMNCOL x (S + 1)
};

// What the current pass does: which coefficients it calculates, which statement groups it
// carries out, which READs it has done, and the complementarities' states.
struct PassMarks {
    TextArray cscalc;       // 1: 'y' calculated on the current pass
    TextArray rdlnm;        // 70
    TextArray rdtxor;       // 1
    TextArray smnd;         // 1: 'y' makes the variable's needed coefficients calculated
    TextArray doig;         // 1: 'y' carried out on the current pass
    // The approximate run's state ('1', '2', '3') of every component of every complementarity,
    // back to back in number order; made at the first complementarity call of a run.
    std::string cpcst;
};

// The status words of the logical files as the run opens, reads and updates them.
struct DataFileStatus {
    Vec<int32_t> flrls, flntru;
    TextArray fltempcopy;   // 1
    TextArray afs;          // 1, MMNFL x 9: status letter of each version of each logical file

    // The status letter of version v (1..9) of logical file i, laid out as the names (afnAt).
    TextRef afsAt(int32_t i, int32_t v) { return afs((v - 1) * filesExtent() + i); }
    TextView afsAt(int32_t i, int32_t v) const { return afs((v - 1) * filesExtent() + i); }
    int32_t filesExtent() const { return afs.count() / zvinc5::kFileVersions; }
};

// The preliminary-pass record of set elements: word 1 TPSTEL, the places of the element
// store handed out; word 2 a copy of the run's do-a-preliminary-pass word; word 3 the
// AND of the preliminary-pass words of yqtpri, yqtpei and yqtpsi (set by the main program).
struct YqtpeiRecord {
    int32_t TPSTEL = 0;
    int32_t preliminary = 0;
    int32_t allPreliminary = 0;
};

// --- Coefficient memory and the other single-array records ----------------------------------

struct Zvinc4Record {
    int32_t DRCMEM = 0, DICMEM = 0;
    Vec<float> rcmem;      // ordinary real coefficients
    Vec<int32_t> icmem;    // ordinary integer coefficients
};

struct Psimmod2Record {
    int32_t DRCMEMPS = 0, DICMEMPS = 0;
    int32_t realsNeeded = 0, integersNeeded = 0;  // by the post-simulation coefficients
    Vec<float> rcmemps;
    Vec<int32_t> icmemps;
};

struct Zvinc7Record {
    int32_t DUCMEM = 0;
    Vec<float> ucmem;      // changes of the updated coefficients
};

struct Zvinc6Record {
    int32_t DSSMP = 0;
    Vec<int32_t> ssmp;     // subset-map pool
};

struct Simres0Record {
    int32_t DSMRES = 0;
    Vec<float> simres;     // simulation results
};

struct Zvinc5bRecord {
    int32_t length = 0;
    Vec<int32_t> lrw, adr, icn;  // work space of the equation drivers: merge marks, columns
    Vec<float> ent;               // and the row's values
};

struct Zvinc8Record {
    int32_t length = 0;
    Vec<float> rcow;
};

struct Smvlst0Record {
    Vec<int32_t> smvlst;   // every entry -1 after allocation
};

struct YqsmvlRecord {
    int32_t length = 0;
    int32_t inUse = 0;
    Vec<int32_t> stmval;
};

// Coefficient memory and the other single-array records.
struct CoefficientMemory {
    Zvinc4Record zvinc4;
    Psimmod2Record psimmod2;
    Zvinc7Record zvinc7;
    Zvinc6Record zvinc6;
    Simres0Record simres0;
    Zvinc5bRecord zvinc5b;
    Zvinc8Record zvinc8;
    Smvlst0Record smvlst0;
    YqsmvlRecord yqsmvl;
};

// --- Simulation arrays (the share of zvinc5 sized after the preliminary pass) ---------------
struct Zvinc5SimulationRecord {
    // Sizes of the simulation arrays.
    int32_t MMNROW = 0, MMNCOL = 0;
    int32_t MBNCOL = 0;   // the solution length given to allbnc
    int32_t TBCOL = 0;    // values in use in each solution vector
    int32_t TLVAL = 0;    // levels values
    int32_t TOTCOL = 0;   // columns of the condensed system
    int32_t MSUBTO = 0;   // S: subtotals the subtotal-indexed arrays are sized for
    int32_t NSUBTO = 0;   // subtotals in use
    int32_t NVNFGA = 0;   // entries of vnfga in use
    int32_t NMVUSE = 0;   // entries of the max/mean arrays in use
    int32_t MMSHK = 0, MMLIST = 0, MMSRW = 0, MMLVAL = 0, MMFGA = 0, MMMV = 0, MMLEVR = 0, MMSOL1 = 0,
                   MMLSTS = 0, MMMSTS = 0, MMSCAL = 0, MMSIM1 = 0, MMNEWT = 0;  // lengths as allocated
    Vec<float> endsol, pndsol;
    Vec<float> cpfsol;
    Vec<float> simrw;
    Vec<float> prelev, pstlev, prelvi, pstlvi;
    TextArray vnfga;                  // 6 characters
    Vec<float> mvmaxp, mvmaxc, mvmeap, mvmeac;
    Vec<int32_t> mvsint;
    TextArray mvxtpc;                 // 1 character
    Vec<float> levres;
    Vec<float> fulsol, cpmsol;
    Array<float, 2> lstsol;           // n x (S + 1)
    Array<float, 3> mstsol;           // n x (S + 1) x NMSTSL
    Vec<float> rscal, cscal;
    Vec<float> rhs;
    Vec<float> itrefy, itrefr, itrfar;
    Vec<double> itrfdr;
    Vec<int32_t> iww, ikeep1;
    Vec<float> NewtErr;
    bool vnfgaAllocated = false;
};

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
};

// --- Memory reports -------------------------------------------------------------------------

// The figures of the memory reports (the share of `yqmemwf` they keep), all in bytes.
struct YqmemwfFiguresRecord {
    int32_t CoefficientsMem = 0, UpdatedCoefficientsMem = 0, VariablesMem = 0, FormulasMem = 0,
            LUSolveMemExcMMNZ = 0, BacksolveMem = 0, SubmatricesMem = 0, UpdateMem = 0, ExtrapMem = 0,
            UnShareableYQMem1 = 0, VNFGAMEM = 0, DIMMVMEM = 0, SOL1MEM = 0, MSTSOLMEM = 0;
    int32_t YQMem1Total = 0, YQMem2Total = 0;
};

// The working figures of yqmem1, kept for the run.
struct Mem1Working {
    double XMNROWMEM = 0, XMNCOLMEM = 0, MMLIST = 0, MMLISTMEM = 0, MCOMEM = 0, XBNCOLMEM = 0, release80 = 0,
           MMSHK = 0, MMSHKMEM = 0, DIMMV = 0, DVNFGA = 0, DLEVRES = 0, LEVRESMEM = 0, MMLVALMEM = 0, SIMWKMEM = 0,
           Sim1Mem = 0;
    // The four figures of the sharing groups, also kept in yqmemwfFigures.
    double VNFGAMEM = 0, DIMMVMEM = 0, SOL1MEM = 0, MSTSOLMEM = 0;
};

// The working figures of yqtmem, kept from one call to the next.
struct TmemWorking {
    double N = 0, N1 = 0, N2 = 0, MMNZMemUseNoShare = 0, SP48AMMNZMemUseIfShare = 0, SP48BMMNZMemUseIfShare = 0,
           MMNZMemUseIfShare = 0, LUSolveMemUseNoShare = 0, LUSolveMemUseIfShare = 0, LUSolveMemUse = 0,
           TmemUseNoShare = 0, YQMem1UseIfShare = 0, TmemUseIfShare = 0;
};


// --- LHS nonzero store ----------------------------------------------------------------------

// Start lengths from the "start with" statements; -1 when not given.
struct YqstmnzRecord {
    int32_t MMNZ = -1, MMNZ1 = -1, MMNZ2 = -1;
};

// MNZNOX, set false by allmnz2 before its tries.
struct SgnznxRecord {
    int32_t MNZNOX = 0;
};

// The store: eqrow, eqcoef and eqcol with their lengths.

struct YqmnzRecord {
    int32_t MMNZ = 0, MMNZ1 = 0, MMNZ2 = 0;  // lengths of eqrow, eqcoef, eqcol
    int32_t MINNZ01 = 0;  // the smaller of MMNZ and MMNZ1
    int32_t MINNZ = 0;    // the smallest of the three
    int32_t NZSTOR = 0;   // entries stored so far
    Vec<int32_t> eqrow;
    Vec<float> eqcoef;
    Vec<int32_t> eqcol;
};

// --- The LHS nonzero store and the memory figures ---------------------------------------

struct LhsStore {
    YqstmnzRecord yqstmnz;
    SgnznxRecord sgnznx;
    YqmnzRecord yqmnz;
};

struct MemoryFigures {
    YqmemwfFiguresRecord yqmemwfFigures;
    Mem1Working mem1;
    TmemWorking tmem;
};

// What the passes fill and change.
struct PassTables {
    ModelLayout layout;
    ClosureColumns closure;
    PassMarks marks;
    DataFileStatus files;
    YqtpeiRecord yqtpei;
    CoefficientMemory coefficients;
    Zvinc5SimulationRecord simulation;
    LhsStore lhs;
    YqmemwfGroupsRecord sharing;
    MemoryFigures figures;
};

// Every record of the model tables and the memory of the run.
struct ModelTables {
    ModelDescription description;
    PassTables pass;
};
