// Memory of the run: the sizes and storage positions worked out from the set sizes, the
// coefficient memory and the other single-array records with their allocators and growth
// on demand, the simulation arrays with the memory-sharing work files of five of their
// groups, the LHS nonzero store, the set tables taken from an existing BCV file, and the
// memory reports. Their records live in `modelTables` (tables/tablerecords.h), each name
// here a reference to its member. The operations read and write the
// model tables of modeltables.h directly; their other inputs and outputs are arguments,
// the status text last.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "command/cmdreader.h"
#include "foundation/farray.h"
#include "foundation/optionrecords.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "foundation/textlist.h"
#include "tables/tablerecords.h"

// --- Sizes and storage positions (sizes.cpp) ----------------------------------------------

// Number of components of coefficient ("cs") or variable ("vc") `number`.
void yqcvsiz(const Zvinc1Description& model, const ModelLayout& layout, TextView kind, int32_t number,
             int32_t& size, Status& errmes);
// Components of `count` objects whose argument counts and argument-set lists are given,
// walking the list by running sums; size letter 'y' sizes the object, 'n' gives 0.
void yqobsz(int32_t count, VecView<int32_t> argumentCounts, VecView<int32_t> argumentSets,
            TextListView sizeLetters, VecView<int32_t> setSizes, VecView<int32_t> sizes, Status& errmes);
// Before the preliminary pass: zero totals, mark coefficient positions, unknown dimension
// columns and empty subset-map starts (nothing unless PRELIM and no BCV file is reused).
void yqbpre(const Zvinc1Description& model, ModelLayout& layout, int32_t PRELIM, int32_t reuseBcv,
            int32_t& realsTotal, int32_t& integersTotal, int32_t& NSSMP, Status& errmes);
// The numbers of real and integer values a kind of coefficient takes in coefficient memory.
struct CoefficientTotals {
    int32_t& reals;
    int32_t& integers;
};
// Lays out the ordinary (PRELIM true) or post-simulation coefficients in coefficient memory
// and sets the totals of their kind.
void yqapr1(const Zvinc1Description& model, ModelLayout& layout, int32_t PRELIM, int32_t& thirdPreliminaryFlag,
            CoefficientTotals ordinary, CoefficientTotals postsim, int32_t NSSMP, Status& errmes);
// Variable dimension tables and the totals of the condensed system.
void yqapr2(const Zvinc1Description& model, ModelLayout& layout, bool doIt, int32_t& equationRows,
            int32_t& variableComponents, int32_t& largestVariable, Status& errmes);
// Which condensed and backsolved variables have levels results, and their components.
void yqlevc(const Zvinc1Description& model, ModelLayout& layout, int32_t& levelsComponents, Status& errmes);
// Sizes the variables and equations, sets the row and column offsets and checks the
// condensed system against the extents MMNCOL and MMNROW.
void yqpreq(const Zvinc1Description& model, ModelLayout& layout, int32_t MMNCOL, int32_t MMNROW, int32_t& columns,
            int32_t& rows, Status& errmes);
// Lays the end-of-solution values out as the simulation results, variable by variable.
void yqetsp(const Zvinc1Description& model, const ModelLayout& layout, VecView<float> endsol,
            VecView<float> simres, Status& errmes);
// One more than the number of pieces of at most 180 values a coefficient is read in.
int32_t yqcsmr(const Zvinc1Description& model, const ModelLayout& layout, int32_t coefficient, Status& errmes);

// --- Coefficient memory and its growth (coefmemory.cpp) -----------------------------------
// Action letters: "p" allocate (must not be allocated), "d" free then allocate, "?" keep
// an allocated array at least as long as asked, else allocate afresh.

namespace zvinc4 {
GLOBAL_NAME inline int32_t& DRCMEM = modelTables.pass.coefficients.zvinc4.DRCMEM;
GLOBAL_NAME inline int32_t& DICMEM = modelTables.pass.coefficients.zvinc4.DICMEM;
GLOBAL_NAME inline Vec<float>& rcmem = modelTables.pass.coefficients.zvinc4.rcmem;
GLOBAL_NAME inline Vec<int32_t>& icmem = modelTables.pass.coefficients.zvinc4.icmem;
void allrcm(Zvinc4Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes);
void allicm(Zvinc4Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes);
}  // namespace zvinc4

namespace psimmod2 {
GLOBAL_NAME inline int32_t& DRCMEMPS = modelTables.pass.coefficients.psimmod2.DRCMEMPS;
GLOBAL_NAME inline int32_t& DICMEMPS = modelTables.pass.coefficients.psimmod2.DICMEMPS;
GLOBAL_NAME inline int32_t& realsNeeded = modelTables.pass.coefficients.psimmod2.realsNeeded;
GLOBAL_NAME inline int32_t& integersNeeded = modelTables.pass.coefficients.psimmod2.integersNeeded;
GLOBAL_NAME inline Vec<float>& rcmemps = modelTables.pass.coefficients.psimmod2.rcmemps;
GLOBAL_NAME inline Vec<int32_t>& icmemps = modelTables.pass.coefficients.psimmod2.icmemps;
void allrcmps(Psimmod2Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes);
void allicmps(Psimmod2Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes);
}  // namespace psimmod2

namespace zvinc7 {
GLOBAL_NAME inline int32_t& DUCMEM = modelTables.pass.coefficients.zvinc7.DUCMEM;
GLOBAL_NAME inline Vec<float>& ucmem = modelTables.pass.coefficients.zvinc7.ucmem;
void allucm(Zvinc7Record& updates, TextView action, int32_t n, Status& errmes);
}  // namespace zvinc7

namespace zvinc6 {
GLOBAL_NAME inline int32_t& DSSMP = modelTables.pass.coefficients.zvinc6.DSSMP;
GLOBAL_NAME inline Vec<int32_t>& ssmp = modelTables.pass.coefficients.zvinc6.ssmp;
void allssm(Zvinc6Record& maps, TextView action, int32_t n, Status& errmes);
}  // namespace zvinc6

namespace simres0 {
GLOBAL_NAME inline int32_t& DSMRES = modelTables.pass.coefficients.simres0.DSMRES;
GLOBAL_NAME inline Vec<float>& simres = modelTables.pass.coefficients.simres0.simres;
void allsmr(Simres0Record& results, int32_t n, Status& errmes);
}  // namespace simres0

namespace zvinc5b {
GLOBAL_NAME inline int32_t& length = modelTables.pass.coefficients.zvinc5b.length;
GLOBAL_NAME inline Vec<int32_t>& lrw = modelTables.pass.coefficients.zvinc5b.lrw;
GLOBAL_NAME inline Vec<int32_t>& adr = modelTables.pass.coefficients.zvinc5b.adr;
GLOBAL_NAME inline Vec<int32_t>& icn = modelTables.pass.coefficients.zvinc5b.icn;
GLOBAL_NAME inline Vec<float>& ent = modelTables.pass.coefficients.zvinc5b.ent;
void allmco1(Zvinc5bRecord& work, int32_t n, Status& errmes);
}  // namespace zvinc5b

namespace zvinc8 {
GLOBAL_NAME inline int32_t& length = modelTables.pass.coefficients.zvinc8.length;
GLOBAL_NAME inline Vec<float>& rcow = modelTables.pass.coefficients.zvinc8.rcow;
void allcow(Zvinc8Record& record, TextView action, int32_t n, Status& errmes);
}  // namespace zvinc8

namespace smvlst0 {
GLOBAL_NAME inline Vec<int32_t>& smvlst = modelTables.pass.coefficients.smvlst0.smvlst;
void all_smvlst(Smvlst0Record& record, int32_t n, Status& errmes);
}  // namespace smvlst0

namespace yqsmvl {
GLOBAL_NAME inline int32_t& length = modelTables.pass.coefficients.yqsmvl.length;
GLOBAL_NAME inline int32_t& inUse = modelTables.pass.coefficients.yqsmvl.inUse;
GLOBAL_NAME inline Vec<int32_t>& stmval = modelTables.pass.coefficients.yqsmvl.stmval;
// "p" allocates; "d" grows keeping the entries in use; other letters do nothing.
void allsmv(YqsmvlRecord& record, TextView action, int32_t n, Status& errmes);
}  // namespace yqsmvl

// Grows the array of `pass` whose length variable is named ("MMEL", "DRCMEM", "DICMEM",
// "DRCMEMPS", "DICMEMPS", "DSSMP") to at least `request` keeping its contents; `current` is
// that length variable and holds the new length on return. A grown coefficient array takes
// `fill` beyond the kept values.
void yqincp(PassTables& pass, int32_t request, int32_t& current, TextView name, const YqincfRecord& fill,
            Status& errmes);
// Grows the element names to room for at least `request` names keeping them, as yqincp
// grows "MMEL".
void growElementStore(Zvinc3Record& elements, int32_t request, Status& errmes);

// --- Simulation arrays and memory-sharing work files (simarrays.cpp) ----------------------

// The switches, opened flags, work-file names and units of the memory-sharing groups.
GLOBAL_NAME inline YqmemwfGroupsRecord& yqmemwfGroups = modelTables.pass.sharing;

namespace zvinc5 {
GLOBAL_NAME inline int32_t& MMNROW = modelTables.pass.simulation.MMNROW;
GLOBAL_NAME inline int32_t& MMNCOL = modelTables.pass.simulation.MMNCOL;
GLOBAL_NAME inline int32_t& MBNCOL = modelTables.pass.simulation.MBNCOL;
GLOBAL_NAME inline int32_t& TBCOL = modelTables.pass.simulation.TBCOL;
GLOBAL_NAME inline int32_t& TLVAL = modelTables.pass.simulation.TLVAL;
GLOBAL_NAME inline int32_t& TOTCOL = modelTables.pass.simulation.TOTCOL;
GLOBAL_NAME inline int32_t& MSUBTO = modelTables.pass.simulation.MSUBTO;
GLOBAL_NAME inline int32_t& NSUBTO = modelTables.pass.simulation.NSUBTO;
GLOBAL_NAME inline int32_t& NVNFGA = modelTables.pass.simulation.NVNFGA;
GLOBAL_NAME inline int32_t& NMVUSE = modelTables.pass.simulation.NMVUSE;
GLOBAL_NAME inline int32_t& MMSHK = modelTables.pass.simulation.MMSHK;
GLOBAL_NAME inline int32_t& MMLIST = modelTables.pass.simulation.MMLIST;
GLOBAL_NAME inline int32_t& MMSRW = modelTables.pass.simulation.MMSRW;
GLOBAL_NAME inline int32_t& MMLVAL = modelTables.pass.simulation.MMLVAL;
GLOBAL_NAME inline int32_t& MMFGA = modelTables.pass.simulation.MMFGA;
GLOBAL_NAME inline int32_t& MMMV = modelTables.pass.simulation.MMMV;
GLOBAL_NAME inline int32_t& MMLEVR = modelTables.pass.simulation.MMLEVR;
GLOBAL_NAME inline int32_t& MMSOL1 = modelTables.pass.simulation.MMSOL1;
GLOBAL_NAME inline int32_t& MMLSTS = modelTables.pass.simulation.MMLSTS;
GLOBAL_NAME inline int32_t& MMMSTS = modelTables.pass.simulation.MMMSTS;
GLOBAL_NAME inline int32_t& MMSCAL = modelTables.pass.simulation.MMSCAL;
GLOBAL_NAME inline int32_t& MMSIM1 = modelTables.pass.simulation.MMSIM1;
GLOBAL_NAME inline int32_t& MMNEWT = modelTables.pass.simulation.MMNEWT;

GLOBAL_NAME inline Vec<float>& shock = modelTables.pass.closure.shock;
GLOBAL_NAME inline Vec<int32_t>& exlst = modelTables.pass.closure.exlst;
GLOBAL_NAME inline Vec<int32_t>& endlst = modelTables.pass.closure.endlst;
GLOBAL_NAME inline Vec<int32_t>& shlst = modelTables.pass.closure.shlst;
GLOBAL_NAME inline Vec<int32_t>& sblist = modelTables.pass.closure.sblist;
GLOBAL_NAME inline Vec<float>& endsol = modelTables.pass.simulation.endsol;
GLOBAL_NAME inline Vec<float>& pndsol = modelTables.pass.simulation.pndsol;
GLOBAL_NAME inline Array<float, 2>& cumcol = modelTables.pass.closure.cumcol;
GLOBAL_NAME inline Vec<int32_t>& colptr = modelTables.pass.closure.colptr;
GLOBAL_NAME inline Vec<float>& xshock = modelTables.pass.closure.xshock;
GLOBAL_NAME inline Vec<float>& xshoc2 = modelTables.pass.closure.xshoc2;
GLOBAL_NAME inline Vec<float>& xshoc3 = modelTables.pass.closure.xshoc3;
GLOBAL_NAME inline Vec<int32_t>& lhsmap = modelTables.pass.closure.lhsmap;
GLOBAL_NAME inline Vec<float>& cpfsol = modelTables.pass.simulation.cpfsol;
GLOBAL_NAME inline TextArray& env = modelTables.pass.closure.env;
GLOBAL_NAME inline TextArray& bgset1 = modelTables.pass.closure.bgset1;
GLOBAL_NAME inline TextArray& sbset1 = modelTables.pass.closure.sbset1;
GLOBAL_NAME inline TextArray& cpxnap = modelTables.pass.closure.cpxnap;
GLOBAL_NAME inline TextArray& cpshap = modelTables.pass.closure.cpshap;
GLOBAL_NAME inline TextArray& shenv = modelTables.pass.closure.shenv;
GLOBAL_NAME inline Vec<float>& simrw = modelTables.pass.simulation.simrw;
GLOBAL_NAME inline Vec<float>& prelev = modelTables.pass.simulation.prelev;
GLOBAL_NAME inline Vec<float>& pstlev = modelTables.pass.simulation.pstlev;
GLOBAL_NAME inline Vec<float>& prelvi = modelTables.pass.simulation.prelvi;
GLOBAL_NAME inline Vec<float>& pstlvi = modelTables.pass.simulation.pstlvi;
GLOBAL_NAME inline TextArray& vnfga = modelTables.pass.simulation.vnfga;
GLOBAL_NAME inline Vec<float>& mvmaxp = modelTables.pass.simulation.mvmaxp;
GLOBAL_NAME inline Vec<float>& mvmaxc = modelTables.pass.simulation.mvmaxc;
GLOBAL_NAME inline Vec<float>& mvmeap = modelTables.pass.simulation.mvmeap;
GLOBAL_NAME inline Vec<float>& mvmeac = modelTables.pass.simulation.mvmeac;
GLOBAL_NAME inline Vec<int32_t>& mvsint = modelTables.pass.simulation.mvsint;
GLOBAL_NAME inline TextArray& mvxtpc = modelTables.pass.simulation.mvxtpc;
GLOBAL_NAME inline Vec<float>& levres = modelTables.pass.simulation.levres;
GLOBAL_NAME inline Vec<float>& fulsol = modelTables.pass.simulation.fulsol;
GLOBAL_NAME inline Vec<float>& cpmsol = modelTables.pass.simulation.cpmsol;
GLOBAL_NAME inline Array<float, 2>& lstsol = modelTables.pass.simulation.lstsol;
GLOBAL_NAME inline Array<float, 3>& mstsol = modelTables.pass.simulation.mstsol;
GLOBAL_NAME inline Vec<float>& rscal = modelTables.pass.simulation.rscal;
GLOBAL_NAME inline Vec<float>& cscal = modelTables.pass.simulation.cscal;
GLOBAL_NAME inline Vec<float>& rhs = modelTables.pass.simulation.rhs;
GLOBAL_NAME inline Vec<float>& itrefy = modelTables.pass.simulation.itrefy;
GLOBAL_NAME inline Vec<float>& itrefr = modelTables.pass.simulation.itrefr;
GLOBAL_NAME inline Vec<float>& itrfar = modelTables.pass.simulation.itrfar;
GLOBAL_NAME inline Vec<double>& itrfdr = modelTables.pass.simulation.itrfdr;
GLOBAL_NAME inline Vec<int32_t>& iww = modelTables.pass.simulation.iww;
GLOBAL_NAME inline Vec<int32_t>& ikeep1 = modelTables.pass.simulation.ikeep1;
GLOBAL_NAME inline Vec<float>& NewtErr = modelTables.pass.simulation.NewtErr;

void allsh(ClosureColumns& closure, Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void allmli(ClosureColumns& closure, Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void allmnr(ClosureColumns& closure, Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void allmnc(ClosureColumns& closure, Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void allbnc(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void allsrw(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void alllva(Zvinc5SimulationRecord& simulation, int32_t n, bool zero, Status& errmes);
void allfga(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void allmv(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void all_levres(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void all_sol1(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void all_lstsol(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
// Room for NMSTSL solutions, or for userSolutions when more (the approximate complementarity
// run passes the user's solutions, 0 otherwise).
void all_mstsol(Zvinc5SimulationRecord& simulation, int32_t n, int32_t NMSTSL, int32_t userSolutions, Status& errmes);
void all_scal(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void all_sim1(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void all_newterr(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes);
void dalfga(Zvinc5SimulationRecord& simulation, Status& errmes);
void dallmv(Zvinc5SimulationRecord& simulation, Status& errmes);
void dall_sol1(Zvinc5SimulationRecord& simulation, Status& errmes);
void dall_lstsol(Zvinc5SimulationRecord& simulation, Status& errmes);
void dall_mstsol(Zvinc5SimulationRecord& simulation, Status& errmes);
void dallbnc(Zvinc5SimulationRecord& simulation, Status& errmes);
void dall_levres(Zvinc5SimulationRecord& simulation, Status& errmes);
void dall_newterr(Zvinc5SimulationRecord& simulation, Status& errmes);

// Saving a shared group to its work file and restoring it.
void yqwfga(const YqmemwfGroupsRecord& sharing, const Zvinc5SimulationRecord& simulation, Status& errmes);
void yqarfga(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, bool readBack, Status& errmes);
void yqwdmv(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, Status& errmes);
void yqarmv(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, bool readBack, Status& errmes);
void yqwdsol1(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, int32_t count, TextView method,
              Status& errmes);
void yqarsol1(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, bool readBack, int32_t& count,
              TextView method, Status& errmes);
// The multi-step solutions are NMSTSL (yqpf1.NMSTSL of the run) as they are laid out again.
void yqwdmstsol(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, int32_t count, bool list,
                int32_t NMSTSL, Status& errmes);
void yqarmstsol(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, bool readBack, int32_t& count,
                bool list, int32_t NMSTSL, Status& errmes);
// Column (subtotal j, solution k of NMSTSL) of the multi-step solutions into work(1..TBCOL).
void readpartmstsol(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, int32_t j, int32_t k,
                    int32_t workLength, VecView<float> work, int32_t NMSTSL, Status& errmes);
void yqwdsimwk(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, ClosureColumns& closure,
               int32_t TOTCOL, bool write, Status& errmes);
void yqarsimwk(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, ClosureColumns& closure,
               int32_t TOTCOL, Status& errmes);
}  // namespace zvinc5

// --- LHS nonzero store (lhsstore.cpp) ------------------------------------------------------

// Entries in the store's three columns (command/runfiles.h).
struct EntryColumns;

// Start lengths from the "start with" statements, and MNZNOX of allmnz2.
GLOBAL_NAME inline YqstmnzRecord& yqstmnz = modelTables.pass.lhs.yqstmnz;
GLOBAL_NAME inline SgnznxRecord& sgnznx = modelTables.pass.lhs.sgnznx;

namespace yqmnz {
GLOBAL_NAME inline int32_t& MMNZ = modelTables.pass.lhs.yqmnz.MMNZ;
GLOBAL_NAME inline int32_t& MMNZ1 = modelTables.pass.lhs.yqmnz.MMNZ1;
GLOBAL_NAME inline int32_t& MMNZ2 = modelTables.pass.lhs.yqmnz.MMNZ2;
GLOBAL_NAME inline int32_t& MINNZ01 = modelTables.pass.lhs.yqmnz.MINNZ01;
GLOBAL_NAME inline int32_t& MINNZ = modelTables.pass.lhs.yqmnz.MINNZ;
GLOBAL_NAME inline int32_t& NZSTOR = modelTables.pass.lhs.yqmnz.NZSTOR;
GLOBAL_NAME inline Vec<int32_t>& eqrow = modelTables.pass.lhs.yqmnz.eqrow;
GLOBAL_NAME inline Vec<float>& eqcoef = modelTables.pass.lhs.yqmnz.eqcoef;
GLOBAL_NAME inline Vec<int32_t>& eqcol = modelTables.pass.lhs.yqmnz.eqcol;
// How fast SP48 grows the store: "slow", "medium", "fast" or "veryfast".

void allmnz2(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, int32_t n3, Status& errmes);
void allmnz(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, Status& errmes);
// The same, the new arrays grown from the columns of `first` by remapping (their values the
// store's first entries, the columns left empty) rather than allocated afresh.
void allmnz2(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, int32_t n3, EntryColumns& first, Status& errmes);
void allmnz(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, EntryColumns& first, Status& errmes);
// Grows eqcoef, eqrow (and for "3" eqcol) below the target keeping their contents.
void yqsvramnz(YqmnzRecord& store, TextView which, bool useRate, int32_t n, Status& errmes);
// Shrinks eqcol to its first n entries.
void yqsvraeqcol(YqmnzRecord& store, int32_t n, Status& errmes);
// Grows each array by the given positive increase keeping its contents.
void yqsvramnzxx(YqmnzRecord& store, int32_t increaseMMNZ1, int32_t increaseMMNZ, int32_t increaseMMNZ2,
                 Status& errmes);
}  // namespace yqmnz

// Start lengths of the store from the Command file (program kind "yq", "zv" or "sg"); the
// original SP48 routines and memory sharing change what the messages say and which start wins.
void yqsnz(TextView kind, bool sp48, const SwitchRecord& originalSp48, const YqmemwfRecord& memorySharing,
           int32_t& mmnzStart, int32_t& mmnz1Start, int32_t& mmnz2Start, ZkcmRecord& cm, Status& errmes);

// --- Set tables from an existing BCV file (bcvsets.cpp) ------------------------------------

// The numbers of sets, subsets and subset-map words on the BCV file; "E-Incompatible BCV
// file" when it has fewer sets or subsets than the model.
void yqntb1(int32_t unit, int32_t NUMST, int32_t NUMSS, int32_t& NUMSTF, int32_t& NUMSSF, int32_t& mapWords,
            Status& errmes);
// Reads the set and subset tables of the layout (the file's size upper bounds into `elad`)
// and the subset-map pool, and counts the elements of the sets whose elements are known.
void yqrtb1(ModelLayout& layout, Zvinc6Record& subsetMaps, int32_t unit, int32_t NUMSTF, int32_t NSSMP, bool ECHO1,
            int32_t& knownElements, Status& errmes);
// Checks the file's upper bounds against the sizes; action 'e' makes every set's upper
// bound its size, 'o' only those of the sets beyond NUMST; NUMST becomes NUMSTF.
void yqszub(ModelLayout& layout, TextView action, int32_t& NUMST, int32_t NUMSTF, Status& errmes);
// Reads the element names of the sets with known elements into `stel`.
void yqrtb2(ModelLayout& layout, int32_t unit, bool ECHO1, Status& errmes);

// --- Memory reports (memreport.cpp) --------------------------------------------------------

// The figures of the memory reports (the share of `yqmemwf` they keep), all in bytes.
GLOBAL_NAME inline YqmemwfFiguresRecord& yqmemwfFigures = modelTables.pass.figures.yqmemwfFigures;

// A number of megabytes as the reports show it: 6 characters below 9999.99, else 10.
std::string megabyteText(double megabytes);
// What decides coefficient memory and the simulation arrays: the kind of run and the
// counts behind the arrays' extents.
struct Mem1Sizes {
    int32_t EQSOLV = 0, SHCKST = 0;
    TextView method;
    int32_t MODSIM = 0, simArrays = 0, SCALEQ = 0;
    int32_t realsNeeded = 0, integersNeeded = 0, TLVAL = 0, NCCOMP = 0, NCROW = 0, MXVSIZ = 0, newtonErrors = 0;
    int32_t DUCMEM = 0, DSMRES = 0, NSOLN = 0, NRCOW = 0, S = 0, NSUBIN = 0, autoAccuracy = 0, NMSTSL = 0;
};
// Coefficient memory and the simulation arrays; keeps its figures in `figures`.
void yqmem1(TextView kind, const Mem1Sizes& sizes, MemoryFigures& figures, VecView<int32_t> debug, Status& errmes);
// The model tables sized by the model description and the condensation; `counts` in the
// order of their rows: NCSMVC, NUMIG+NEXIG, 2NEXST+NCSRIG+NEXWR+NEXDS, NUMST+NEXST,
// NUMSS+NEXSS, NUMCS, NCSSTN, NUMWR+NEXWR, NUMRD, NUMFL+NEXFL+3, NUMVC, NVCSTN, NUMEQ,
// NEQSTN, NUMCVC, NUMBVC, NCVSTN, NBVSTN.
inline constexpr int kMem2Counts = 18;
void yqmem2(TextView kind, int32_t MODSIM, int32_t EQSOLV, const std::array<int32_t, kMem2Counts>& counts,
            int32_t& total, Status& errmes);
// The total memory used so far, the LHS nonzero store included; with memory sharing
// (`memorySharing`, the groups' switches in `groups`) the store's figures are the shared
// lengths; reads yqmem1's figures and keeps its own in `figures`.
void yqtmem(int32_t autoAccuracy, int32_t NSUBIN, int32_t EQSOLV, int32_t SIMNEQ, int32_t MMNZ, int32_t MMNZ1,
            int32_t MMNZ2, int32_t shareMMNZ, int32_t shareMMNZ1, int32_t shareMMNZ2, int32_t USE48, int32_t LHSNZBIG,
            const YqmemwfRecord& memorySharing, const YqmemwfGroupsRecord& groups, MemoryFigures& figures,
            VecView<int32_t> debug, Status& errmes);
