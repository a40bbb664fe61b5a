// Memory of the run: the sizes and storage positions worked out from the set sizes, the
// coefficient memory and the other single-array records with their allocators and growth
// on demand, the simulation arrays with the memory-sharing work files of five of their
// groups, the LHS nonzero store, the set tables taken from an existing BCV file, and the
// memory reports. Their records are members of the run's ModelTables (tables/tablerecords.h):
// each operation is handed the records it reads and writes; its other inputs and outputs
// are arguments, the status text last.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"
#include "core/textlist.h"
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
void allrcm(Zvinc4Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes);
void allicm(Zvinc4Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes);
}  // namespace zvinc4

namespace psimmod2 {
void allrcmps(Psimmod2Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes);
void allicmps(Psimmod2Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes);
}  // namespace psimmod2

namespace zvinc7 {
void allucm(Zvinc7Record& updates, TextView action, int32_t n, Status& errmes);
}  // namespace zvinc7

namespace zvinc6 {
void allssm(Zvinc6Record& maps, TextView action, int32_t n, Status& errmes);
}  // namespace zvinc6

namespace simres0 {
void allsmr(Simres0Record& results, int32_t n, Status& errmes);
}  // namespace simres0

namespace zvinc5b {
void allmco1(Zvinc5bRecord& work, int32_t n, Status& errmes);
}  // namespace zvinc5b

namespace zvinc8 {
void allcow(Zvinc8Record& record, TextView action, int32_t n, Status& errmes);
}  // namespace zvinc8

namespace smvlst0 {
void all_smvlst(Smvlst0Record& record, int32_t n, Status& errmes);
}  // namespace smvlst0

namespace yqsmvl {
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

namespace zvinc5 {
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

// LHS entries as three columns, the store's own layout: values, rows and columns.
struct EntryColumns {
    ZeroedBuffer<float> values;
    ZeroedBuffer<int32_t> rows, columns;
};

namespace yqmnz {
void allmnz2(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, int32_t n3, Status& errmes);
void allmnz(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, Status& errmes);
// The same, the new arrays grown from the columns of `first` by remapping (their values the
// store's first entries, the columns left empty) rather than allocated afresh.
void allmnz2(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, int32_t n3, EntryColumns& first, Status& errmes);
void allmnz(LhsStore& lhs, TextView action, int32_t n1, int32_t n2, EntryColumns& first, Status& errmes);
// Grows eqcoef, eqrow (and for "3" eqcol) below the target keeping their contents.
// With `useRate` it grows by the run's increase rate `rate` ("slow", "medium", "fast" or
// "veryfast"), else to the target itself.
void yqsvramnz(YqmnzRecord& store, TextView which, bool useRate, TextView rate, int32_t n, Status& errmes);
// Shrinks eqcol to its first n entries.
void yqsvraeqcol(YqmnzRecord& store, int32_t n, Status& errmes);
// Grows each array by the given positive increase keeping its contents.
void yqsvramnzxx(YqmnzRecord& store, int32_t increaseMMNZ1, int32_t increaseMMNZ, int32_t increaseMMNZ2,
                 Status& errmes);
}  // namespace yqmnz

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
// Read: autoAccuracy, NSUBIN, EQSOLV, SIMNEQ, MMNZ, MMNZ1, MMNZ2, shareMMNZ, shareMMNZ1, shareMMNZ2, USE48,
//  LHSNZBIG, memorySharing, groups, debug. Written: errmes. Read and written: figures.
void yqtmem(int32_t autoAccuracy, int32_t NSUBIN, int32_t EQSOLV, int32_t SIMNEQ, int32_t MMNZ, int32_t MMNZ1,
            int32_t MMNZ2, int32_t shareMMNZ, int32_t shareMMNZ1, int32_t shareMMNZ2, int32_t USE48, int32_t LHSNZBIG,
            const YqmemwfRecord& memorySharing, const YqmemwfGroupsRecord& groups, MemoryFigures& figures,
            VecView<int32_t> debug, Status& errmes);
