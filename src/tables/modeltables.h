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
// The arrays and words live in `modelTables` (tables/tablerecords.h); each keeps its name
// here as a reference to its member, so that a fresh ModelTables frees and clears them all.
// Every allocation operation stores the extent, then allocates all its arrays; a failed
// allocation is "E-Insufficient memory". Operations with an action letter accept 'p'
// (allocate) and 'd' (free, then allocate); the others run once per run.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "tables/tablerecords.h"

// The mark of a subset offset or map start not yet placed.
inline constexpr int32_t kUnsetSubsetMark = -9653;
// Argument columns of the dimension tables (`csdim`, `vcdim`, `rdarg`).
inline constexpr int32_t kMostArguments = 7;

namespace zvinc1 {
inline int32_t& MMNCS = modelTables.zvinc1.MMNCS;
inline int32_t& NUMCS = modelTables.zvinc1.NUMCS;
inline TextArray& csnam = modelTables.zvinc1.csnam;
inline Vec<int32_t>& csnind = modelTables.zvinc1.csnind;
inline Vec<int32_t>& csstnp = modelTables.zvinc1.csstnp;
inline Array<int32_t, 2>& csdim = modelTables.zvinc1.csdim;
inline TextArray& cstp = modelTables.zvinc1.cstp;
inline TextArray& cspostsim = modelTables.zvinc1.cspostsim;
inline TextArray& cslb = modelTables.zvinc1.cslb;
inline Vec<int32_t>& csow = modelTables.zvinc1.csow;
inline TextArray& cscalc = modelTables.zvinc1.cscalc;
inline TextArray& csnud = modelTables.zvinc1.csnud;
inline Vec<int32_t>& csmpdm = modelTables.zvinc1.csmpdm;
inline Vec<int32_t>& csmpcd = modelTables.zvinc1.csmpcd;
inline TextArray& cssmch = modelTables.zvinc1.cssmch;
inline TextArray& csas = modelTables.zvinc1.csas;
inline TextArray& csiufm = modelTables.zvinc1.csiufm;
inline Vec<int32_t>& csdif = modelTables.zvinc1.csdif;
inline Vec<int32_t>& csvrp = modelTables.zvinc1.csvrp;
inline Vec<int32_t>& cswkst = modelTables.zvinc1.cswkst;
inline Vec<int32_t>& ucwkst = modelTables.zvinc1.ucwkst;
inline Vec<int32_t>& dwkpos = modelTables.zvinc1.dwkpos;
inline Vec<int32_t>& cspos = modelTables.zvinc1.cspos;
inline int32_t& MMCSTN = modelTables.zvinc1.MMCSTN;
inline int32_t& NCSSTN = modelTables.zvinc1.NCSSTN;
inline Vec<int32_t>& csstn = modelTables.zvinc1.csstn;
inline int32_t& MMCSVR = modelTables.zvinc1.MMCSVR;
inline int32_t& TPCR = modelTables.zvinc1.TPCR;
inline TextArray& csvrst = modelTables.zvinc1.csvrst;
inline int32_t& MMCSMV = modelTables.zvinc1.MMCSMV;
inline int32_t& NCSMVC = modelTables.zvinc1.NCSMVC;
inline Vec<int32_t>& csmvc = modelTables.zvinc1.csmvc;

inline int32_t& MMNRD = modelTables.zvinc1.MMNRD;
inline int32_t& NUMRD = modelTables.zvinc1.NUMRD;
inline Vec<int32_t>& rdfln = modelTables.zvinc1.rdfln;
inline Vec<int32_t>& rdcsn = modelTables.zvinc1.rdcsn;
inline TextArray& rdhd = modelTables.zvinc1.rdhd;
inline Array<int32_t, 2>& rdarg = modelTables.zvinc1.rdarg;
inline TextArray& rdinit = modelTables.zvinc1.rdinit;
inline TextArray& rdlnm = modelTables.zvinc1.rdlnm;
inline TextArray& rdtxor = modelTables.zvinc1.rdtxor;
inline Vec<int32_t>& rddrls = modelTables.zvinc1.rddrls;

inline int32_t& MMNVC = modelTables.zvinc1.MMNVC;
inline int32_t& NUMVC = modelTables.zvinc1.NUMVC;
inline TextArray& vcnam = modelTables.zvinc1.vcnam;
inline Vec<int32_t>& vcnind = modelTables.zvinc1.vcnind;
inline Vec<int32_t>& vcstnp = modelTables.zvinc1.vcstnp;
inline TextArray& vcstat = modelTables.zvinc1.vcstat;
inline TextArray& vctp = modelTables.zvinc1.vctp;
inline TextArray& vclb = modelTables.zvinc1.vclb;
inline TextArray& vcpgch = modelTables.zvinc1.vcpgch;
inline Vec<int32_t>& ncp = modelTables.zvinc1.ncp;
inline Array<int32_t, 2>& vcdim = modelTables.zvinc1.vcdim;
inline Vec<int32_t>& vcwkst = modelTables.zvinc1.vcwkst;
inline Vec<int32_t>& colbf = modelTables.zvinc1.colbf;
inline Vec<int32_t>& ncsmvc = modelTables.zvinc1.ncsmvc;
inline TextArray& smnd = modelTables.zvinc1.smnd;
inline Vec<int32_t>& vclev = modelTables.zvinc1.vclev;
inline TextArray& vclevc = modelTables.zvinc1.vclevc;
inline int32_t& MMVSTN = modelTables.zvinc1.MMVSTN;
inline int32_t& NVCSTN = modelTables.zvinc1.NVCSTN;
inline Vec<int32_t>& vcstn = modelTables.zvinc1.vcstn;

inline int32_t& MMNEQ = modelTables.zvinc1.MMNEQ;
inline int32_t& NUMEQ = modelTables.zvinc1.NUMEQ;
inline TextArray& eqnam = modelTables.zvinc1.eqnam;
inline Vec<int32_t>& eqnind = modelTables.zvinc1.eqnind;
inline Vec<int32_t>& eqstnp = modelTables.zvinc1.eqstnp;
inline TextArray& eqstat = modelTables.zvinc1.eqstat;
inline TextArray& eqpgch = modelTables.zvinc1.eqpgch;
inline Vec<int32_t>& neq = modelTables.zvinc1.neq;
inline Vec<int32_t>& rowbf = modelTables.zvinc1.rowbf;
inline TextArray& eqlb = modelTables.zvinc1.eqlb;
inline int32_t& MMESTN = modelTables.zvinc1.MMESTN;
inline int32_t& NEQSTN = modelTables.zvinc1.NEQSTN;
inline Vec<int32_t>& eqstn = modelTables.zvinc1.eqstn;

inline int32_t& MMNCVC = modelTables.zvinc1.MMNCVC;
inline int32_t& NUMCVC = modelTables.zvinc1.NUMCVC;
inline TextArray& cvcnam = modelTables.zvinc1.cvcnam;
inline TextArray& ovname = modelTables.zvinc1.ovname;
inline TextArray& cvctp = modelTables.zvinc1.cvctp;
inline Vec<int32_t>& cvcnin = modelTables.zvinc1.cvcnin;
inline Vec<int32_t>& cvcncp = modelTables.zvinc1.cvcncp;
inline TextArray& cvclvn = modelTables.zvinc1.cvclvn;
inline Vec<int32_t>& excmp = modelTables.zvinc1.excmp;
inline Vec<int32_t>& endcmp = modelTables.zvinc1.endcmp;
inline Vec<int32_t>& shcomp = modelTables.zvinc1.shcomp;
inline Vec<int32_t>& oncomp = modelTables.zvinc1.oncomp;
inline Vec<int32_t>& colbfc = modelTables.zvinc1.colbfc;
inline int32_t& MMCVSTN = modelTables.zvinc1.MMCVSTN;
inline int32_t& NCVSTN = modelTables.zvinc1.NCVSTN;
inline Vec<int32_t>& cvcstn = modelTables.zvinc1.cvcstn;

inline int32_t& MMNBVC = modelTables.zvinc1.MMNBVC;
inline int32_t& NUMBVC = modelTables.zvinc1.NUMBVC;
inline TextArray& bvcnam = modelTables.zvinc1.bvcnam;
inline TextArray& bvctp = modelTables.zvinc1.bvctp;
inline Vec<int32_t>& bvcnin = modelTables.zvinc1.bvcnin;
inline Vec<int32_t>& bvcncp = modelTables.zvinc1.bvcncp;
inline Vec<int32_t>& sbcomp = modelTables.zvinc1.sbcomp;
inline TextArray& bvclvn = modelTables.zvinc1.bvclvn;
inline TextArray& vclvc1 = modelTables.zvinc1.vclvc1;
inline int32_t& MMBVSTN = modelTables.zvinc1.MMBVSTN;
inline int32_t& NBVSTN = modelTables.zvinc1.NBVSTN;
inline Vec<int32_t>& bvcstn = modelTables.zvinc1.bvcstn;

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
}  // namespace zvinc1

namespace zvinc5 {
inline int32_t& MMNST = modelTables.zvinc5.MMNST;
inline int32_t& NUMST = modelTables.zvinc5.NUMST;
inline TextArray& stnm = modelTables.zvinc5.stnm;
inline TextArray& stlb = modelTables.zvinc5.stlb;
inline Vec<int32_t>& ssz = modelTables.zvinc5.ssz;
inline Vec<int32_t>& szub = modelTables.zvinc5.szub;
inline Vec<int32_t>& elad = modelTables.zvinc5.elad;
inline TextArray& stelst = modelTables.zvinc5.stelst;
inline TextArray& sttp = modelTables.zvinc5.sttp;
inline Vec<int32_t>& stist = modelTables.zvinc5.stist;
inline Vec<int32_t>& stiscn = modelTables.zvinc5.stiscn;
inline Vec<int32_t>& stiecn = modelTables.zvinc5.stiecn;
inline Vec<int32_t>& stisin = modelTables.zvinc5.stisin;
inline Vec<int32_t>& stiein = modelTables.zvinc5.stiein;
inline TextArray& stistm = modelTables.zvinc5.stistm;
inline TextArray& stelhd = modelTables.zvinc5.stelhd;
inline Vec<int32_t>& stelfn = modelTables.zvinc5.stelfn;
inline TextArray& stpostsim = modelTables.zvinc5.stpostsim;

inline int32_t& MMNSS = modelTables.zvinc5.MMNSS;
inline int32_t& NUMSS = modelTables.zvinc5.NUMSS;
inline Vec<int32_t>& ssltsn = modelTables.zvinc5.ssltsn;
inline Vec<int32_t>& ssbgsn = modelTables.zvinc5.ssbgsn;
inline Vec<int32_t>& ssios = modelTables.zvinc5.ssios;
inline Vec<int32_t>& ssmpst = modelTables.zvinc5.ssmpst;
inline Vec<int32_t>& ssenfn = modelTables.zvinc5.ssenfn;
inline TextArray& ssenhd = modelTables.zvinc5.ssenhd;
inline TextArray& sspostsim = modelTables.zvinc5.sspostsim;

// --- Logical files (extent MMNFL, count NUMFL); nine versions of each file ---
inline constexpr int32_t kFileVersions = 9;
inline int32_t& MMNFL = modelTables.zvinc5.MMNFL;
inline int32_t& NUMFL = modelTables.zvinc5.NUMFL;
inline TextArray& afn = modelTables.zvinc5.afn;
inline TextArray& afs = modelTables.zvinc5.afs;
inline TextArray& fltyp = modelTables.zvinc5.fltyp;
inline TextArray& flfm = modelTables.zvinc5.flfm;
inline TextArray& flstat = modelTables.zvinc5.flstat;
inline TextArray& flspsp = modelTables.zvinc5.flspsp;
inline TextArray& fllnam = modelTables.zvinc5.fllnam;
inline TextArray& flanam = modelTables.zvinc5.flanam;
inline TextArray& fltoo = modelTables.zvinc5.fltoo;
inline Vec<int32_t>& flsm = modelTables.zvinc5.flsm;
inline TextArray& fludst = modelTables.zvinc5.fludst;
inline Vec<int32_t>& flrls = modelTables.zvinc5.flrls;
inline Vec<int32_t>& fludh1 = modelTables.zvinc5.fludh1;
inline Vec<int32_t>& flntru = modelTables.zvinc5.flntru;
inline TextArray& fltempcopy = modelTables.zvinc5.fltempcopy;
// Version v (1..9) of file i, column-major as the table is laid out.
inline TextRef afnAt(int32_t i, int32_t v) { return afn((v - 1) * MMNFL + i); }
inline TextRef afsAt(int32_t i, int32_t v) { return afs((v - 1) * MMNFL + i); }

inline int32_t& MMNWR = modelTables.zvinc5.MMNWR;
inline int32_t& NUMWR = modelTables.zvinc5.NUMWR;
inline Vec<int32_t>& wrfln = modelTables.zvinc5.wrfln;
inline TextArray& wrhd = modelTables.zvinc5.wrhd;
inline TextArray& wrvltp = modelTables.zvinc5.wrvltp;

inline int32_t& MMNTR = modelTables.zvinc5.MMNTR;
inline int32_t& NUMTR = modelTables.zvinc5.NUMTR;
inline Vec<int32_t>& trfln1 = modelTables.zvinc5.trfln1;
inline Vec<int32_t>& trfln2 = modelTables.zvinc5.trfln2;
inline TextArray& trhd = modelTables.zvinc5.trhd;

inline int32_t& MMNIG = modelTables.zvinc5.MMNIG;
inline int32_t& NUMIG = modelTables.zvinc5.NUMIG;
inline TextArray& igtp = modelTables.zvinc5.igtp;
inline Vec<int32_t>& ncsrig = modelTables.zvinc5.ncsrig;
inline TextArray& igpostsim = modelTables.zvinc5.igpostsim;
inline TextArray& doig = modelTables.zvinc5.doig;
inline int32_t& MMCSRI = modelTables.zvinc5.MMCSRI;
inline int32_t& NCSRIG = modelTables.zvinc5.NCSRIG;
inline Vec<int32_t>& csrig = modelTables.zvinc5.csrig;

void allst(TextView action, int32_t n, Status& errmes);  // set arrays, MMNST = max(n, 1); no set formed
void allss(TextView action, int32_t n, Status& errmes);  // subset arrays; ssios, ssmpst unset
void allfl(int32_t n, Status& errmes);
void allwr(int32_t n, Status& errmes);
void alltr(int32_t n, Status& errmes);
void allig(int32_t n, Status& errmes);   // ncsrig, igtp, doig, igpostsim
void allrig(int32_t n, Status& errmes);  // csrig

// Every set not yet formed: size -1 until its SET statement runs, so that the statements
// lay out the element store by the upper bounds of the sets still to come.
void setSizesUnknown();
}  // namespace zvinc5

namespace zvinc3 {
inline int32_t& MMEL = modelTables.zvinc3.MMEL;
inline TextArray& stel = modelTables.zvinc3.stel;
void allel(TextView action, int32_t n, Status& errmes);  // MMEL = max(n, 1)
}  // namespace zvinc3

namespace zvcomp {
inline int32_t& MMNCP = modelTables.zvcomp.MMNCP;
inline int32_t& NUMCP = modelTables.zvcomp.NUMCP;
inline Array<int32_t, 2>& cpint = modelTables.zvcomp.cpint;
inline Array<float, 2>& cpreal = modelTables.zvcomp.cpreal;
inline TextArray& cpchar = modelTables.zvcomp.cpchar;
inline Vec<float>& cpeactol = modelTables.zvcomp.cpeactol;
inline Vec<float>& cpbactol = modelTables.zvcomp.cpbactol;
inline std::string& cpcst = modelTables.zvcomp.cpcst;
void yqalcp(TextView action, int32_t n, Status& errmes);  // complementarity arrays
}  // namespace zvcomp

// The preliminary-pass record of set elements (tables/tablerecords.h).
inline YqtpeiRecord& yqtpei = modelTables.yqtpei;
