// The model tables: one table per kind of model object, each a set of parallel 1-based
// arrays indexed by the object's number, with an extent word (MM..., the allocated length)
// and a count word (NUM... or N..., the number in use). The main program allocates them
// once at run set-up (allocation operations below), the loading operations fill them from
// the Auxiliary Table file, later phases fill the rest. Texts are blank-padded; a
// one-letter switch is a text of width 1 ('y'/'n' unless its comment says otherwise);
// logicals are 4-byte words holding 1 or 0.
//   zvinc1  coefficients, READ statements, variables, equations, condensed and
//           backsolved variables;
//   zvinc5  sets, subsets, logical files, WRITE and TRANSFER statements, statement groups;
//   zvinc3  set element names;
//   zvcomp  complementarities.
// Every allocation operation stores the extent, then allocates all its arrays; a failed
// allocation is "E-Insufficient memory". Operations with an action letter accept 'p'
// (allocate) and 'd' (free, then allocate); the others run once per run.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"

// The mark of a subset offset or map start not yet placed.
inline constexpr int32_t kUnsetSubsetMark = -9653;
// Argument columns of the dimension tables (`csdim`, `vcdim`, `rdarg`).
inline constexpr int32_t kMostArguments = 7;

namespace zvinc1 {
// --- Coefficients (extent MMNCS, count NUMCS) ---
inline int32_t MMNCS = 0, NUMCS = 0;
inline TextArray csnam;        // 12: name
inline Vec<int32_t> csnind;    // number of arguments (at most 7)
inline Vec<int32_t> csstnp;    // first entry of the coefficient's arguments in csstn
inline Array<int32_t, 2> csdim;  // MMNCS x 7: size of each argument set, 1 beyond them
inline TextArray cstp;         // 1: 'r' real, 'i' integer
inline TextArray cspostsim;    // 1: 'y' post-simulation coefficient
inline TextArray cslb;         // 80: labelling text
inline Vec<int32_t> csow;      // 1 when left out of the coefficient-value outputs
inline TextArray cscalc;       // 1: 'y' calculated on the current pass
inline TextArray csnud;        // 1: 'y' needed on every pass whose equations are solved
inline Vec<int32_t> csmpdm;    // domain set of a set mapping (below 1: not a mapping)
inline Vec<int32_t> csmpcd;    // codomain set of a set mapping (below 1: not a mapping)
inline TextArray cssmch;       // 1: 'y' placed in coefficient memory on the preliminary pass
inline TextArray csas;         // 1: letter of the translator
inline TextArray csiufm;       // 1: letter of the translator
inline Vec<int32_t> csdif;     // integer of the translator
inline Vec<int32_t> csvrp;     // position of the value-range letters in csvrst
inline Vec<int32_t> cswkst;    // start in coefficient memory; 0 none, -1 not yet placed
inline Vec<int32_t> ucwkst;    // MMNCS + 1: starts of the per-step changes
inline Vec<int32_t> dwkpos;    // position on the data work file
inline Vec<int32_t> cspos;     // start positions; allocated by the main program (MMNCS)
// Argument-set list of all coefficients (extent MMCSTN, count NCSSTN).
inline int32_t MMCSTN = 0, NCSSTN = 0;
inline Vec<int32_t> csstn;
// Value-range letters of all coefficients (extent MMCSVR, count TPCR).
inline int32_t MMCSVR = 0, TPCR = 0;
inline TextArray csvrst;       // 1
// Coefficients needed by the variables, variable after variable (extent MMCSMV, count NCSMVC).
inline int32_t MMCSMV = 0, NCSMVC = 0;
inline Vec<int32_t> csmvc;

// --- READ statements (extent MMNRD, count NUMRD) ---
inline int32_t MMNRD = 0, NUMRD = 0;
inline Vec<int32_t> rdfln;     // logical-file number
inline Vec<int32_t> rdcsn;     // coefficient read
inline TextArray rdhd;         // 4: header
inline Array<int32_t, 2> rdarg;  // MMNRD x 7: per-argument information
inline TextArray rdinit;       // 1
inline TextArray rdlnm;        // 70
inline TextArray rdtxor;       // 1
inline Vec<int32_t> rddrls;    // 0 when allocated

// --- Variables (extent MMNVC, count NUMVC) ---
inline int32_t MMNVC = 0, NUMVC = 0;
inline TextArray vcnam;        // 15: name
inline Vec<int32_t> vcnind;    // MMNVC + 1: number of arguments
inline Vec<int32_t> vcstnp;    // first entry of the variable's arguments in vcstn
inline TextArray vcstat;       // 1: c=condensed b=backsolved o=omitted s=subbed out
inline TextArray vctp;         // 1: 'p' percentage change, 'c' change
inline TextArray vclb;         // 80: labelling text
inline TextArray vcpgch;       // 1: 'y' sized and placed in the solution
inline Vec<int32_t> ncp;       // number of components
inline Array<int32_t, 2> vcdim;  // MMNVC x 7: argument-set sizes
inline Vec<int32_t> vcwkst;    // MMNVC + 1: start in the simulation results
inline Vec<int32_t> colbf;     // column offset in the LHS matrix
inline Vec<int32_t> ncsmvc;    // entries of csmvc for the variable
inline TextArray smnd;         // 1: 'y' makes the variable's needed coefficients calculated
inline Vec<int32_t> vclev;     // coefficient holding the levels values; 0 none
inline TextArray vclevc;       // 16: levels information
inline int32_t MMVSTN = 0, NVCSTN = 0;
inline Vec<int32_t> vcstn;     // argument-set list of all variables

// --- Equations (extent MMNEQ, count NUMEQ) ---
inline int32_t MMNEQ = 0, NUMEQ = 0;
inline TextArray eqnam;        // 20: name
inline Vec<int32_t> eqnind;    // number of arguments
inline Vec<int32_t> eqstnp;    // first entry of the equation's arguments in eqstn
inline TextArray eqstat;       // 1: 'c' condensed
inline TextArray eqpgch;       // 1: 'y' sized
inline Vec<int32_t> neq;       // number of components
inline Vec<int32_t> rowbf;     // row offset in the LHS matrix
inline TextArray eqlb;         // 80: labelling text
inline int32_t MMESTN = 0, NEQSTN = 0;
inline Vec<int32_t> eqstn;     // argument-set list of all equations

// --- Condensed variables (extent MMNCVC, count NUMCVC) ---
inline int32_t MMNCVC = 0, NUMCVC = 0;
inline TextArray cvcnam, ovname;  // 15
inline TextArray cvctp;        // 1: 'p'/'c'
inline Vec<int32_t> cvcnin, cvcncp;
inline TextArray cvclvn;       // 12
inline Vec<int32_t> excmp, endcmp, shcomp, oncomp, colbfc;
inline int32_t MMCVSTN = 0, NCVSTN = 0;
inline Vec<int32_t> cvcstn;

// --- Backsolved variables (extent MMNBVC, count NUMBVC: condensed plus backsolved) ---
inline int32_t MMNBVC = 0, NUMBVC = 0;
inline TextArray bvcnam;       // 15
inline TextArray bvctp;        // 1: 'p'/'c'
inline Vec<int32_t> bvcnin, bvcncp, sbcomp;
inline TextArray bvclvn;       // 12
inline TextArray vclvc1;       // 1: which variables have levels results available
inline int32_t MMBVSTN = 0, NBVSTN = 0;
inline Vec<int32_t> bvcstn;

void allcs(int32_t n, Status& errmes);   // coefficient arrays (not csstn, csvrst, cspos, csmvc)
void allcss(int32_t n, Status& errmes);  // csstn
void alcsvr(int32_t n, Status& errmes);  // csvrst
void allcmv(int32_t n, Status& errmes);  // csmvc
void allrd(int32_t n, Status& errmes);   // READ arrays; rddrls = 0
void allvc(int32_t n, Status& errmes);   // variable arrays (not vcstn)
void allvcs(int32_t n, Status& errmes);  // vcstn
void alleq(int32_t n, Status& errmes);   // equation arrays (not eqstn)
void alleqs(int32_t n, Status& errmes);  // eqstn
void allcvc(int32_t n, Status& errmes);  // condensed-variable arrays (not cvcstn)
void allbvc(int32_t n, Status& errmes);  // backsolved-variable arrays (not bvcstn)
void allcvs(int32_t n, Status& errmes);  // cvcstn
void allbvs(int32_t n, Status& errmes);  // bvcstn
void reset();  // frees everything and clears the words
}  // namespace zvinc1

namespace zvinc5 {
// --- Sets (extent MMNST, count NUMST) ---
inline int32_t MMNST = 0, NUMST = 0;
inline TextArray stnm;         // 12: name
inline TextArray stlb;         // 80: labelling text
inline Vec<int32_t> ssz;       // size
inline Vec<int32_t> szub;      // upper bound of the size
inline Vec<int32_t> elad;      // position of the first element in stel; 0 none there
inline TextArray stelst;       // 1: 'f' names in the model, 'k' known, 'u' unknown
inline TextArray sttp;         // 1: n=nonintertemporal, i=intertemporal
inline Vec<int32_t> stist;     // first index of an intertemporal set
inline Vec<int32_t> stiscn, stiecn, stisin, stiein;
inline TextArray stistm;       // 6: element stem of an intertemporal set
inline TextArray stelhd;       // 4: header of the elements
inline Vec<int32_t> stelfn;    // logical file of the elements
inline TextArray stpostsim;    // 1: 'y' post-simulation set

// --- Subsets (extent MMNSS, count NUMSS) ---
inline int32_t MMNSS = 0, NUMSS = 0;
inline Vec<int32_t> ssltsn;    // Subsets. Small set numbers
inline Vec<int32_t> ssbgsn;    // Subsets. Big set numbers
inline Vec<int32_t> ssios;     // Subsets. Offsets when sets are intertemporal
inline Vec<int32_t> ssmpst;    // MMNSS + 1: Start position in SSMP of subset mappings
inline Vec<int32_t> ssenfn;    // logical file of the subset's elements
inline TextArray ssenhd;       // 4: their header
inline TextArray sspostsim;    // 1

// --- Logical files (extent MMNFL, count NUMFL); nine versions of each file ---
inline constexpr int32_t kFileVersions = 9;
inline int32_t MMNFL = 0, NUMFL = 0;
inline TextArray afn;          // 512, MMNFL x 9: actual name of each version (afnAt)
inline TextArray afs;          // 1, MMNFL x 9: status letter of each version (afsAt)
inline TextArray fltyp;        // 3
inline TextArray flfm;         // 1: form letter
inline TextArray flstat, flspsp;  // 1
inline TextArray fllnam;       // 20: logical name
inline TextArray flanam;       // 40: file name given in the model
inline TextArray fltoo;        // 3
inline Vec<int32_t> flsm;      // logical
inline TextArray fludst;       // 1: 'y' the file has an updated version
inline Vec<int32_t> flrls, fludh1, flntru;
inline TextArray fltempcopy;   // 1
// Version v (1..9) of file i, column-major as the table is laid out.
inline TextRef afnAt(int32_t i, int32_t v) { return afn((v - 1) * MMNFL + i); }
inline TextRef afsAt(int32_t i, int32_t v) { return afs((v - 1) * MMNFL + i); }

// --- WRITE statements (extent MMNWR, count NUMWR) ---
inline int32_t MMNWR = 0, NUMWR = 0;
inline Vec<int32_t> wrfln;     // logical file; -1 the terminal
inline TextArray wrhd;         // 4
inline TextArray wrvltp;       // 1: 'c' or 'v'

// --- TRANSFER statements (extent MMNTR, count NUMTR) ---
inline int32_t MMNTR = 0, NUMTR = 0;
inline Vec<int32_t> trfln1, trfln2;
inline TextArray trhd;         // 4

// --- Statement groups (extent MMNIG, count NUMIG) ---
inline int32_t MMNIG = 0, NUMIG = 0;
inline TextArray igtp;         // 2: rd fm wr ds zd st ss
inline Vec<int32_t> ncsrig;    // entries of the group in csrig
inline TextArray igpostsim;    // 1: 'y' post-simulation group
inline TextArray doig;         // 1: 'y' carried out on the current pass
// Entries of all groups one after the other (extent MMCSRI, count NCSRIG): first the
// group's own coefficient (-1 tied to a set, -100 an assertion), then those it uses.
inline int32_t MMCSRI = 0, NCSRIG = 0;
inline Vec<int32_t> csrig;

void allst(TextView action, int32_t n, Status& errmes);  // set arrays, MMNST = max(n, 1); no set formed
void allss(TextView action, int32_t n, Status& errmes);  // subset arrays; ssios, ssmpst unset
void allfl(int32_t n, Status& errmes);
void allwr(int32_t n, Status& errmes);
void alltr(int32_t n, Status& errmes);
void allig(int32_t n, Status& errmes);   // ncsrig, igtp, doig, igpostsim
void allrig(int32_t n, Status& errmes);  // csrig
void reset();

// Every set not yet formed: size -1 until its SET statement runs, so that the statements
// lay out the element store by the upper bounds of the sets still to come.
void setSizesUnknown();
}  // namespace zvinc5

namespace zvinc3 {
// Element names of all sets with known elements, each set's run from its elad entry.
inline int32_t MMEL = 0;
inline TextArray stel;         // 12
void allel(TextView action, int32_t n, Status& errmes);  // MMEL = max(n, 1)
void reset();
}  // namespace zvinc3

namespace zvcomp {
inline int32_t MMNCP = 0, NUMCP = 0;
inline Array<int32_t, 2> cpint;  // 11 x MMNCP
inline Array<float, 2> cpreal;   // 2 x MMNCP
inline TextArray cpchar;         // 63
inline Vec<float> cpeactol, cpbactol;  // expression and bound tolerances
// The approximate run's state ('1', '2', '3') of every component of every complementarity,
// back to back in number order; made at the first complementarity call of a run.
inline std::string cpcst;
void yqalcp(TextView action, int32_t n, Status& errmes);
void reset();
}  // namespace zvcomp

// The preliminary-pass record of set elements: word 1 TPSTEL, the places of the element
// store handed out; word 2 a copy of the run's do-a-preliminary-pass word; word 3 the
// AND of the preliminary-pass words of yqtpri, yqtpei and yqtpsi (set by the main program).
struct YqtpeiRecord {
    int32_t TPSTEL = 0;
    int32_t preliminary = 0;
    int32_t allPreliminary = 0;
    void reset() { *this = YqtpeiRecord(); }
};
inline YqtpeiRecord yqtpei;

// Frees every model table and clears their words (for tests and a new run).
void resetModelTables();
