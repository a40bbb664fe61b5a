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
GLOBAL_NAME inline int32_t& MMNCS = modelTables.zvinc1.MMNCS;
GLOBAL_NAME inline int32_t& NUMCS = modelTables.zvinc1.NUMCS;
GLOBAL_NAME inline TextArray& csnam = modelTables.zvinc1.csnam;
GLOBAL_NAME inline Vec<int32_t>& csnind = modelTables.zvinc1.csnind;
GLOBAL_NAME inline Vec<int32_t>& csstnp = modelTables.zvinc1.csstnp;
GLOBAL_NAME inline Array<int32_t, 2>& csdim = modelTables.zvinc1.csdim;
GLOBAL_NAME inline TextArray& cstp = modelTables.zvinc1.cstp;
GLOBAL_NAME inline TextArray& cspostsim = modelTables.zvinc1.cspostsim;
GLOBAL_NAME inline TextArray& cslb = modelTables.zvinc1.cslb;
GLOBAL_NAME inline Vec<int32_t>& csow = modelTables.zvinc1.csow;
GLOBAL_NAME inline TextArray& cscalc = modelTables.zvinc1.cscalc;
GLOBAL_NAME inline TextArray& csnud = modelTables.zvinc1.csnud;
GLOBAL_NAME inline Vec<int32_t>& csmpdm = modelTables.zvinc1.csmpdm;
GLOBAL_NAME inline Vec<int32_t>& csmpcd = modelTables.zvinc1.csmpcd;
GLOBAL_NAME inline TextArray& cssmch = modelTables.zvinc1.cssmch;
GLOBAL_NAME inline TextArray& csas = modelTables.zvinc1.csas;
GLOBAL_NAME inline TextArray& csiufm = modelTables.zvinc1.csiufm;
GLOBAL_NAME inline Vec<int32_t>& csdif = modelTables.zvinc1.csdif;
GLOBAL_NAME inline Vec<int32_t>& csvrp = modelTables.zvinc1.csvrp;
GLOBAL_NAME inline Vec<int32_t>& cswkst = modelTables.zvinc1.cswkst;
GLOBAL_NAME inline Vec<int32_t>& ucwkst = modelTables.zvinc1.ucwkst;
GLOBAL_NAME inline Vec<int32_t>& dwkpos = modelTables.zvinc1.dwkpos;
GLOBAL_NAME inline Vec<int32_t>& cspos = modelTables.zvinc1.cspos;
GLOBAL_NAME inline int32_t& MMCSTN = modelTables.zvinc1.MMCSTN;
GLOBAL_NAME inline int32_t& NCSSTN = modelTables.zvinc1.NCSSTN;
GLOBAL_NAME inline Vec<int32_t>& csstn = modelTables.zvinc1.csstn;
GLOBAL_NAME inline int32_t& MMCSVR = modelTables.zvinc1.MMCSVR;
GLOBAL_NAME inline int32_t& TPCR = modelTables.zvinc1.TPCR;
GLOBAL_NAME inline TextArray& csvrst = modelTables.zvinc1.csvrst;
GLOBAL_NAME inline int32_t& MMCSMV = modelTables.zvinc1.MMCSMV;
GLOBAL_NAME inline int32_t& NCSMVC = modelTables.zvinc1.NCSMVC;
GLOBAL_NAME inline Vec<int32_t>& csmvc = modelTables.zvinc1.csmvc;

GLOBAL_NAME inline int32_t& MMNRD = modelTables.zvinc1.MMNRD;
GLOBAL_NAME inline int32_t& NUMRD = modelTables.zvinc1.NUMRD;
GLOBAL_NAME inline Vec<int32_t>& rdfln = modelTables.zvinc1.rdfln;
GLOBAL_NAME inline Vec<int32_t>& rdcsn = modelTables.zvinc1.rdcsn;
GLOBAL_NAME inline TextArray& rdhd = modelTables.zvinc1.rdhd;
GLOBAL_NAME inline Array<int32_t, 2>& rdarg = modelTables.zvinc1.rdarg;
GLOBAL_NAME inline TextArray& rdinit = modelTables.zvinc1.rdinit;
GLOBAL_NAME inline TextArray& rdlnm = modelTables.zvinc1.rdlnm;
GLOBAL_NAME inline TextArray& rdtxor = modelTables.zvinc1.rdtxor;
GLOBAL_NAME inline Vec<int32_t>& rddrls = modelTables.zvinc1.rddrls;

GLOBAL_NAME inline int32_t& MMNVC = modelTables.zvinc1.MMNVC;
GLOBAL_NAME inline int32_t& NUMVC = modelTables.zvinc1.NUMVC;
GLOBAL_NAME inline TextArray& vcnam = modelTables.zvinc1.vcnam;
GLOBAL_NAME inline Vec<int32_t>& vcnind = modelTables.zvinc1.vcnind;
GLOBAL_NAME inline Vec<int32_t>& vcstnp = modelTables.zvinc1.vcstnp;
GLOBAL_NAME inline TextArray& vcstat = modelTables.zvinc1.vcstat;
GLOBAL_NAME inline TextArray& vctp = modelTables.zvinc1.vctp;
GLOBAL_NAME inline TextArray& vclb = modelTables.zvinc1.vclb;
GLOBAL_NAME inline TextArray& vcpgch = modelTables.zvinc1.vcpgch;
GLOBAL_NAME inline Vec<int32_t>& ncp = modelTables.zvinc1.ncp;
GLOBAL_NAME inline Array<int32_t, 2>& vcdim = modelTables.zvinc1.vcdim;
GLOBAL_NAME inline Vec<int32_t>& vcwkst = modelTables.zvinc1.vcwkst;
GLOBAL_NAME inline Vec<int32_t>& colbf = modelTables.zvinc1.colbf;
GLOBAL_NAME inline Vec<int32_t>& ncsmvc = modelTables.zvinc1.ncsmvc;
GLOBAL_NAME inline TextArray& smnd = modelTables.zvinc1.smnd;
GLOBAL_NAME inline Vec<int32_t>& vclev = modelTables.zvinc1.vclev;
GLOBAL_NAME inline TextArray& vclevc = modelTables.zvinc1.vclevc;
GLOBAL_NAME inline int32_t& MMVSTN = modelTables.zvinc1.MMVSTN;
GLOBAL_NAME inline int32_t& NVCSTN = modelTables.zvinc1.NVCSTN;
GLOBAL_NAME inline Vec<int32_t>& vcstn = modelTables.zvinc1.vcstn;

GLOBAL_NAME inline int32_t& MMNEQ = modelTables.zvinc1.MMNEQ;
GLOBAL_NAME inline int32_t& NUMEQ = modelTables.zvinc1.NUMEQ;
GLOBAL_NAME inline TextArray& eqnam = modelTables.zvinc1.eqnam;
GLOBAL_NAME inline Vec<int32_t>& eqnind = modelTables.zvinc1.eqnind;
GLOBAL_NAME inline Vec<int32_t>& eqstnp = modelTables.zvinc1.eqstnp;
GLOBAL_NAME inline TextArray& eqstat = modelTables.zvinc1.eqstat;
GLOBAL_NAME inline TextArray& eqpgch = modelTables.zvinc1.eqpgch;
GLOBAL_NAME inline Vec<int32_t>& neq = modelTables.zvinc1.neq;
GLOBAL_NAME inline Vec<int32_t>& rowbf = modelTables.zvinc1.rowbf;
GLOBAL_NAME inline TextArray& eqlb = modelTables.zvinc1.eqlb;
GLOBAL_NAME inline int32_t& MMESTN = modelTables.zvinc1.MMESTN;
GLOBAL_NAME inline int32_t& NEQSTN = modelTables.zvinc1.NEQSTN;
GLOBAL_NAME inline Vec<int32_t>& eqstn = modelTables.zvinc1.eqstn;

GLOBAL_NAME inline int32_t& MMNCVC = modelTables.zvinc1.MMNCVC;
GLOBAL_NAME inline int32_t& NUMCVC = modelTables.zvinc1.NUMCVC;
GLOBAL_NAME inline TextArray& cvcnam = modelTables.zvinc1.cvcnam;
GLOBAL_NAME inline TextArray& ovname = modelTables.zvinc1.ovname;
GLOBAL_NAME inline TextArray& cvctp = modelTables.zvinc1.cvctp;
GLOBAL_NAME inline Vec<int32_t>& cvcnin = modelTables.zvinc1.cvcnin;
GLOBAL_NAME inline Vec<int32_t>& cvcncp = modelTables.zvinc1.cvcncp;
GLOBAL_NAME inline TextArray& cvclvn = modelTables.zvinc1.cvclvn;
GLOBAL_NAME inline Vec<int32_t>& excmp = modelTables.zvinc1.excmp;
GLOBAL_NAME inline Vec<int32_t>& endcmp = modelTables.zvinc1.endcmp;
GLOBAL_NAME inline Vec<int32_t>& shcomp = modelTables.zvinc1.shcomp;
GLOBAL_NAME inline Vec<int32_t>& oncomp = modelTables.zvinc1.oncomp;
GLOBAL_NAME inline Vec<int32_t>& colbfc = modelTables.zvinc1.colbfc;
GLOBAL_NAME inline int32_t& MMCVSTN = modelTables.zvinc1.MMCVSTN;
GLOBAL_NAME inline int32_t& NCVSTN = modelTables.zvinc1.NCVSTN;
GLOBAL_NAME inline Vec<int32_t>& cvcstn = modelTables.zvinc1.cvcstn;

GLOBAL_NAME inline int32_t& MMNBVC = modelTables.zvinc1.MMNBVC;
GLOBAL_NAME inline int32_t& NUMBVC = modelTables.zvinc1.NUMBVC;
GLOBAL_NAME inline TextArray& bvcnam = modelTables.zvinc1.bvcnam;
GLOBAL_NAME inline TextArray& bvctp = modelTables.zvinc1.bvctp;
GLOBAL_NAME inline Vec<int32_t>& bvcnin = modelTables.zvinc1.bvcnin;
GLOBAL_NAME inline Vec<int32_t>& bvcncp = modelTables.zvinc1.bvcncp;
GLOBAL_NAME inline Vec<int32_t>& sbcomp = modelTables.zvinc1.sbcomp;
GLOBAL_NAME inline TextArray& bvclvn = modelTables.zvinc1.bvclvn;
GLOBAL_NAME inline TextArray& vclvc1 = modelTables.zvinc1.vclvc1;
GLOBAL_NAME inline int32_t& MMBVSTN = modelTables.zvinc1.MMBVSTN;
GLOBAL_NAME inline int32_t& NBVSTN = modelTables.zvinc1.NBVSTN;
GLOBAL_NAME inline Vec<int32_t>& bvcstn = modelTables.zvinc1.bvcstn;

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
GLOBAL_NAME inline int32_t& MMNST = modelTables.zvinc5.MMNST;
GLOBAL_NAME inline int32_t& NUMST = modelTables.zvinc5.NUMST;
GLOBAL_NAME inline TextArray& stnm = modelTables.zvinc5.stnm;
GLOBAL_NAME inline TextArray& stlb = modelTables.zvinc5.stlb;
GLOBAL_NAME inline Vec<int32_t>& ssz = modelTables.zvinc5.ssz;
GLOBAL_NAME inline Vec<int32_t>& szub = modelTables.zvinc5.szub;
GLOBAL_NAME inline Vec<int32_t>& elad = modelTables.zvinc5.elad;
GLOBAL_NAME inline TextArray& stelst = modelTables.zvinc5.stelst;
GLOBAL_NAME inline TextArray& sttp = modelTables.zvinc5.sttp;
GLOBAL_NAME inline Vec<int32_t>& stist = modelTables.zvinc5.stist;
GLOBAL_NAME inline Vec<int32_t>& stiscn = modelTables.zvinc5.stiscn;
GLOBAL_NAME inline Vec<int32_t>& stiecn = modelTables.zvinc5.stiecn;
GLOBAL_NAME inline Vec<int32_t>& stisin = modelTables.zvinc5.stisin;
GLOBAL_NAME inline Vec<int32_t>& stiein = modelTables.zvinc5.stiein;
GLOBAL_NAME inline TextArray& stistm = modelTables.zvinc5.stistm;
GLOBAL_NAME inline TextArray& stelhd = modelTables.zvinc5.stelhd;
GLOBAL_NAME inline Vec<int32_t>& stelfn = modelTables.zvinc5.stelfn;
GLOBAL_NAME inline TextArray& stpostsim = modelTables.zvinc5.stpostsim;

GLOBAL_NAME inline int32_t& MMNSS = modelTables.zvinc5.MMNSS;
GLOBAL_NAME inline int32_t& NUMSS = modelTables.zvinc5.NUMSS;
GLOBAL_NAME inline Vec<int32_t>& ssltsn = modelTables.zvinc5.ssltsn;
GLOBAL_NAME inline Vec<int32_t>& ssbgsn = modelTables.zvinc5.ssbgsn;
GLOBAL_NAME inline Vec<int32_t>& ssios = modelTables.zvinc5.ssios;
GLOBAL_NAME inline Vec<int32_t>& ssmpst = modelTables.zvinc5.ssmpst;
GLOBAL_NAME inline Vec<int32_t>& ssenfn = modelTables.zvinc5.ssenfn;
GLOBAL_NAME inline TextArray& ssenhd = modelTables.zvinc5.ssenhd;
GLOBAL_NAME inline TextArray& sspostsim = modelTables.zvinc5.sspostsim;

// --- Logical files (extent MMNFL, count NUMFL); nine versions of each file ---
inline constexpr int32_t kFileVersions = 9;
GLOBAL_NAME inline int32_t& MMNFL = modelTables.zvinc5.MMNFL;
GLOBAL_NAME inline int32_t& NUMFL = modelTables.zvinc5.NUMFL;
GLOBAL_NAME inline TextArray& afn = modelTables.zvinc5.afn;
GLOBAL_NAME inline TextArray& afs = modelTables.zvinc5.afs;
GLOBAL_NAME inline TextArray& fltyp = modelTables.zvinc5.fltyp;
GLOBAL_NAME inline TextArray& flfm = modelTables.zvinc5.flfm;
GLOBAL_NAME inline TextArray& flstat = modelTables.zvinc5.flstat;
GLOBAL_NAME inline TextArray& flspsp = modelTables.zvinc5.flspsp;
GLOBAL_NAME inline TextArray& fllnam = modelTables.zvinc5.fllnam;
GLOBAL_NAME inline TextArray& flanam = modelTables.zvinc5.flanam;
GLOBAL_NAME inline TextArray& fltoo = modelTables.zvinc5.fltoo;
GLOBAL_NAME inline Vec<int32_t>& flsm = modelTables.zvinc5.flsm;
GLOBAL_NAME inline TextArray& fludst = modelTables.zvinc5.fludst;
GLOBAL_NAME inline Vec<int32_t>& flrls = modelTables.zvinc5.flrls;
GLOBAL_NAME inline Vec<int32_t>& fludh1 = modelTables.zvinc5.fludh1;
GLOBAL_NAME inline Vec<int32_t>& flntru = modelTables.zvinc5.flntru;
GLOBAL_NAME inline TextArray& fltempcopy = modelTables.zvinc5.fltempcopy;
// Version v (1..9) of file i, column-major as the table is laid out.
inline TextRef afnAt(int32_t i, int32_t v) { return afn((v - 1) * MMNFL + i); }
inline TextRef afsAt(int32_t i, int32_t v) { return afs((v - 1) * MMNFL + i); }

GLOBAL_NAME inline int32_t& MMNWR = modelTables.zvinc5.MMNWR;
GLOBAL_NAME inline int32_t& NUMWR = modelTables.zvinc5.NUMWR;
GLOBAL_NAME inline Vec<int32_t>& wrfln = modelTables.zvinc5.wrfln;
GLOBAL_NAME inline TextArray& wrhd = modelTables.zvinc5.wrhd;
GLOBAL_NAME inline TextArray& wrvltp = modelTables.zvinc5.wrvltp;

GLOBAL_NAME inline int32_t& MMNTR = modelTables.zvinc5.MMNTR;
GLOBAL_NAME inline int32_t& NUMTR = modelTables.zvinc5.NUMTR;
GLOBAL_NAME inline Vec<int32_t>& trfln1 = modelTables.zvinc5.trfln1;
GLOBAL_NAME inline Vec<int32_t>& trfln2 = modelTables.zvinc5.trfln2;
GLOBAL_NAME inline TextArray& trhd = modelTables.zvinc5.trhd;

GLOBAL_NAME inline int32_t& MMNIG = modelTables.zvinc5.MMNIG;
GLOBAL_NAME inline int32_t& NUMIG = modelTables.zvinc5.NUMIG;
GLOBAL_NAME inline TextArray& igtp = modelTables.zvinc5.igtp;
GLOBAL_NAME inline Vec<int32_t>& ncsrig = modelTables.zvinc5.ncsrig;
GLOBAL_NAME inline TextArray& igpostsim = modelTables.zvinc5.igpostsim;
GLOBAL_NAME inline TextArray& doig = modelTables.zvinc5.doig;
GLOBAL_NAME inline int32_t& MMCSRI = modelTables.zvinc5.MMCSRI;
GLOBAL_NAME inline int32_t& NCSRIG = modelTables.zvinc5.NCSRIG;
GLOBAL_NAME inline Vec<int32_t>& csrig = modelTables.zvinc5.csrig;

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
GLOBAL_NAME inline int32_t& MMEL = modelTables.zvinc3.MMEL;
GLOBAL_NAME inline TextArray& stel = modelTables.zvinc3.stel;
void allel(TextView action, int32_t n, Status& errmes);  // MMEL = max(n, 1)
}  // namespace zvinc3

namespace zvcomp {
GLOBAL_NAME inline int32_t& MMNCP = modelTables.zvcomp.MMNCP;
GLOBAL_NAME inline int32_t& NUMCP = modelTables.zvcomp.NUMCP;
GLOBAL_NAME inline Array<int32_t, 2>& cpint = modelTables.zvcomp.cpint;
GLOBAL_NAME inline Array<float, 2>& cpreal = modelTables.zvcomp.cpreal;
GLOBAL_NAME inline TextArray& cpchar = modelTables.zvcomp.cpchar;
GLOBAL_NAME inline Vec<float>& cpeactol = modelTables.zvcomp.cpeactol;
GLOBAL_NAME inline Vec<float>& cpbactol = modelTables.zvcomp.cpbactol;
GLOBAL_NAME inline std::string& cpcst = modelTables.zvcomp.cpcst;
void yqalcp(TextView action, int32_t n, Status& errmes);  // complementarity arrays
}  // namespace zvcomp

// The preliminary-pass record of set elements (tables/tablerecords.h).
GLOBAL_NAME inline YqtpeiRecord& yqtpei = modelTables.yqtpei;
