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
GLOBAL_NAME inline int32_t& MMNCS = modelTables.description.zvinc1.MMNCS;
GLOBAL_NAME inline int32_t& NUMCS = modelTables.description.zvinc1.NUMCS;
GLOBAL_NAME inline TextArray& csnam = modelTables.description.zvinc1.csnam;
GLOBAL_NAME inline Vec<int32_t>& csnind = modelTables.description.zvinc1.csnind;
GLOBAL_NAME inline Vec<int32_t>& csstnp = modelTables.description.zvinc1.csstnp;
GLOBAL_NAME inline Array<int32_t, 2>& csdim = modelTables.pass.layout.zvinc1.csdim;
GLOBAL_NAME inline TextArray& cstp = modelTables.description.zvinc1.cstp;
GLOBAL_NAME inline TextArray& cspostsim = modelTables.description.zvinc1.cspostsim;
GLOBAL_NAME inline TextArray& cslb = modelTables.description.zvinc1.cslb;
GLOBAL_NAME inline Vec<int32_t>& csow = modelTables.description.zvinc1.csow;
GLOBAL_NAME inline TextArray& cscalc = modelTables.pass.marks.cscalc;
GLOBAL_NAME inline TextArray& csnud = modelTables.description.zvinc1.csnud;
GLOBAL_NAME inline Vec<int32_t>& csmpdm = modelTables.description.zvinc1.csmpdm;
GLOBAL_NAME inline Vec<int32_t>& csmpcd = modelTables.description.zvinc1.csmpcd;
GLOBAL_NAME inline TextArray& cssmch = modelTables.description.zvinc1.cssmch;
GLOBAL_NAME inline TextArray& csas = modelTables.description.zvinc1.csas;
GLOBAL_NAME inline TextArray& csiufm = modelTables.description.zvinc1.csiufm;
GLOBAL_NAME inline Vec<int32_t>& csdif = modelTables.description.zvinc1.csdif;
GLOBAL_NAME inline Vec<int32_t>& csvrp = modelTables.description.zvinc1.csvrp;
GLOBAL_NAME inline Vec<int32_t>& cswkst = modelTables.pass.layout.zvinc1.cswkst;
GLOBAL_NAME inline Vec<int32_t>& ucwkst = modelTables.description.zvinc1.ucwkst;
GLOBAL_NAME inline Vec<int32_t>& dwkpos = modelTables.pass.layout.zvinc1.dwkpos;
GLOBAL_NAME inline Vec<int32_t>& cspos = modelTables.description.zvinc1.cspos;
GLOBAL_NAME inline int32_t& MMCSTN = modelTables.description.zvinc1.MMCSTN;
GLOBAL_NAME inline int32_t& NCSSTN = modelTables.description.zvinc1.NCSSTN;
GLOBAL_NAME inline Vec<int32_t>& csstn = modelTables.description.zvinc1.csstn;
GLOBAL_NAME inline int32_t& MMCSVR = modelTables.description.zvinc1.MMCSVR;
GLOBAL_NAME inline int32_t& TPCR = modelTables.description.zvinc1.TPCR;
GLOBAL_NAME inline TextArray& csvrst = modelTables.description.zvinc1.csvrst;
GLOBAL_NAME inline int32_t& MMCSMV = modelTables.description.zvinc1.MMCSMV;
GLOBAL_NAME inline int32_t& NCSMVC = modelTables.description.zvinc1.NCSMVC;
GLOBAL_NAME inline Vec<int32_t>& csmvc = modelTables.description.zvinc1.csmvc;

GLOBAL_NAME inline int32_t& MMNRD = modelTables.description.zvinc1.MMNRD;
GLOBAL_NAME inline int32_t& NUMRD = modelTables.description.zvinc1.NUMRD;
GLOBAL_NAME inline Vec<int32_t>& rdfln = modelTables.description.zvinc1.rdfln;
GLOBAL_NAME inline Vec<int32_t>& rdcsn = modelTables.description.zvinc1.rdcsn;
GLOBAL_NAME inline TextArray& rdhd = modelTables.description.zvinc1.rdhd;
GLOBAL_NAME inline Array<int32_t, 2>& rdarg = modelTables.description.zvinc1.rdarg;
GLOBAL_NAME inline TextArray& rdinit = modelTables.description.zvinc1.rdinit;
GLOBAL_NAME inline TextArray& rdlnm = modelTables.pass.marks.rdlnm;
GLOBAL_NAME inline TextArray& rdtxor = modelTables.pass.marks.rdtxor;
GLOBAL_NAME inline Vec<int32_t>& rddrls = modelTables.description.zvinc1.rddrls;

GLOBAL_NAME inline int32_t& MMNVC = modelTables.description.zvinc1.MMNVC;
GLOBAL_NAME inline int32_t& NUMVC = modelTables.description.zvinc1.NUMVC;
GLOBAL_NAME inline TextArray& vcnam = modelTables.description.zvinc1.vcnam;
GLOBAL_NAME inline Vec<int32_t>& vcnind = modelTables.description.zvinc1.vcnind;
GLOBAL_NAME inline Vec<int32_t>& vcstnp = modelTables.description.zvinc1.vcstnp;
GLOBAL_NAME inline TextArray& vcstat = modelTables.description.zvinc1.vcstat;
GLOBAL_NAME inline TextArray& vctp = modelTables.description.zvinc1.vctp;
GLOBAL_NAME inline TextArray& vclb = modelTables.description.zvinc1.vclb;
GLOBAL_NAME inline TextArray& vcpgch = modelTables.description.zvinc1.vcpgch;
GLOBAL_NAME inline Vec<int32_t>& ncp = modelTables.pass.layout.zvinc1.ncp;
GLOBAL_NAME inline Array<int32_t, 2>& vcdim = modelTables.pass.layout.zvinc1.vcdim;
GLOBAL_NAME inline Vec<int32_t>& vcwkst = modelTables.pass.layout.zvinc1.vcwkst;
GLOBAL_NAME inline Vec<int32_t>& colbf = modelTables.pass.layout.zvinc1.colbf;
GLOBAL_NAME inline Vec<int32_t>& ncsmvc = modelTables.description.zvinc1.ncsmvc;
GLOBAL_NAME inline TextArray& smnd = modelTables.pass.marks.smnd;
GLOBAL_NAME inline Vec<int32_t>& vclev = modelTables.description.zvinc1.vclev;
GLOBAL_NAME inline TextArray& vclevc = modelTables.description.zvinc1.vclevc;
GLOBAL_NAME inline int32_t& MMVSTN = modelTables.description.zvinc1.MMVSTN;
GLOBAL_NAME inline int32_t& NVCSTN = modelTables.description.zvinc1.NVCSTN;
GLOBAL_NAME inline Vec<int32_t>& vcstn = modelTables.description.zvinc1.vcstn;

GLOBAL_NAME inline int32_t& MMNEQ = modelTables.description.zvinc1.MMNEQ;
GLOBAL_NAME inline int32_t& NUMEQ = modelTables.description.zvinc1.NUMEQ;
GLOBAL_NAME inline TextArray& eqnam = modelTables.description.zvinc1.eqnam;
GLOBAL_NAME inline Vec<int32_t>& eqnind = modelTables.description.zvinc1.eqnind;
GLOBAL_NAME inline Vec<int32_t>& eqstnp = modelTables.description.zvinc1.eqstnp;
GLOBAL_NAME inline TextArray& eqstat = modelTables.description.zvinc1.eqstat;
GLOBAL_NAME inline TextArray& eqpgch = modelTables.description.zvinc1.eqpgch;
GLOBAL_NAME inline Vec<int32_t>& neq = modelTables.pass.layout.zvinc1.neq;
GLOBAL_NAME inline Vec<int32_t>& rowbf = modelTables.pass.layout.zvinc1.rowbf;
GLOBAL_NAME inline TextArray& eqlb = modelTables.description.zvinc1.eqlb;
GLOBAL_NAME inline int32_t& MMESTN = modelTables.description.zvinc1.MMESTN;
GLOBAL_NAME inline int32_t& NEQSTN = modelTables.description.zvinc1.NEQSTN;
GLOBAL_NAME inline Vec<int32_t>& eqstn = modelTables.description.zvinc1.eqstn;

GLOBAL_NAME inline int32_t& MMNCVC = modelTables.description.zvinc1.MMNCVC;
GLOBAL_NAME inline int32_t& NUMCVC = modelTables.description.zvinc1.NUMCVC;
GLOBAL_NAME inline TextArray& cvcnam = modelTables.pass.layout.zvinc1.cvcnam;
GLOBAL_NAME inline TextArray& ovname = modelTables.pass.closure.ovname;
GLOBAL_NAME inline TextArray& cvctp = modelTables.description.zvinc1.cvctp;
GLOBAL_NAME inline Vec<int32_t>& cvcnin = modelTables.pass.layout.zvinc1.cvcnin;
GLOBAL_NAME inline Vec<int32_t>& cvcncp = modelTables.pass.layout.zvinc1.cvcncp;
GLOBAL_NAME inline TextArray& cvclvn = modelTables.pass.layout.zvinc1.cvclvn;
GLOBAL_NAME inline Vec<int32_t>& excmp = modelTables.pass.closure.excmp;
GLOBAL_NAME inline Vec<int32_t>& endcmp = modelTables.pass.closure.endcmp;
GLOBAL_NAME inline Vec<int32_t>& shcomp = modelTables.pass.closure.shcomp;
GLOBAL_NAME inline Vec<int32_t>& oncomp = modelTables.pass.closure.oncomp;
GLOBAL_NAME inline Vec<int32_t>& colbfc = modelTables.pass.closure.colbfc;
GLOBAL_NAME inline int32_t& MMCVSTN = modelTables.description.zvinc1.MMCVSTN;
GLOBAL_NAME inline int32_t& NCVSTN = modelTables.description.zvinc1.NCVSTN;
GLOBAL_NAME inline Vec<int32_t>& cvcstn = modelTables.pass.layout.zvinc1.cvcstn;

GLOBAL_NAME inline int32_t& MMNBVC = modelTables.description.zvinc1.MMNBVC;
GLOBAL_NAME inline int32_t& NUMBVC = modelTables.description.zvinc1.NUMBVC;
GLOBAL_NAME inline TextArray& bvcnam = modelTables.pass.layout.zvinc1.bvcnam;
GLOBAL_NAME inline TextArray& bvctp = modelTables.description.zvinc1.bvctp;
GLOBAL_NAME inline Vec<int32_t>& bvcnin = modelTables.pass.layout.zvinc1.bvcnin;
GLOBAL_NAME inline Vec<int32_t>& bvcncp = modelTables.pass.layout.zvinc1.bvcncp;
GLOBAL_NAME inline Vec<int32_t>& sbcomp = modelTables.pass.closure.sbcomp;
GLOBAL_NAME inline TextArray& bvclvn = modelTables.pass.layout.zvinc1.bvclvn;
GLOBAL_NAME inline TextArray& vclvc1 = modelTables.pass.layout.zvinc1.vclvc1;
GLOBAL_NAME inline int32_t& MMBVSTN = modelTables.description.zvinc1.MMBVSTN;
GLOBAL_NAME inline int32_t& NBVSTN = modelTables.pass.layout.zvinc1.NBVSTN;
GLOBAL_NAME inline Vec<int32_t>& bvcstn = modelTables.pass.layout.zvinc1.bvcstn;

void allcs(ModelTables& tables, int32_t n, Status& errmes);   // coefficient arrays (not csstn, csvrst, cspos, csmvc)
void allcss(Zvinc1Description& d, int32_t n, Status& errmes);  // csstn
void alcsvr(Zvinc1Description& d, int32_t n, Status& errmes);  // csvrst
void allcmv(Zvinc1Description& d, int32_t n, Status& errmes);  // csmvc
void allrd(ModelTables& tables, int32_t n, Status& errmes);   // READ arrays; rddrls = 0
void allvc(ModelTables& tables, int32_t n, Status& errmes);   // variable arrays (not vcstn)
void allvcs(Zvinc1Description& d, int32_t n, Status& errmes);  // vcstn
void alleq(ModelTables& tables, int32_t n, Status& errmes);   // equation arrays (not eqstn)
void alleqs(Zvinc1Description& d, int32_t n, Status& errmes);  // eqstn
void allcvc(ModelTables& tables, int32_t n, Status& errmes);  // condensed-variable arrays (not cvcstn)
void allbvc(ModelTables& tables, int32_t n, Status& errmes);  // backsolved-variable arrays (not bvcstn)
void allcvs(ModelTables& tables, int32_t n, Status& errmes);  // cvcstn
void allbvs(ModelTables& tables, int32_t n, Status& errmes);  // bvcstn
}  // namespace zvinc1

namespace zvinc5 {
GLOBAL_NAME inline int32_t& MMNST = modelTables.pass.layout.zvinc5.MMNST;
GLOBAL_NAME inline int32_t& NUMST = modelTables.pass.layout.zvinc5.NUMST;
GLOBAL_NAME inline TextArray& stnm = modelTables.pass.layout.zvinc5.stnm;
GLOBAL_NAME inline TextArray& stlb = modelTables.description.zvinc5.stlb;
GLOBAL_NAME inline Vec<int32_t>& ssz = modelTables.pass.layout.zvinc5.ssz;
GLOBAL_NAME inline Vec<int32_t>& szub = modelTables.pass.layout.zvinc5.szub;
GLOBAL_NAME inline Vec<int32_t>& elad = modelTables.pass.layout.zvinc5.elad;
GLOBAL_NAME inline TextArray& stelst = modelTables.pass.layout.zvinc5.stelst;
GLOBAL_NAME inline TextArray& sttp = modelTables.pass.layout.zvinc5.sttp;
GLOBAL_NAME inline Vec<int32_t>& stist = modelTables.pass.layout.zvinc5.stist;
GLOBAL_NAME inline Vec<int32_t>& stiscn = modelTables.description.zvinc5.stiscn;
GLOBAL_NAME inline Vec<int32_t>& stiecn = modelTables.description.zvinc5.stiecn;
GLOBAL_NAME inline Vec<int32_t>& stisin = modelTables.description.zvinc5.stisin;
GLOBAL_NAME inline Vec<int32_t>& stiein = modelTables.description.zvinc5.stiein;
GLOBAL_NAME inline TextArray& stistm = modelTables.description.zvinc5.stistm;
GLOBAL_NAME inline TextArray& stelhd = modelTables.description.zvinc5.stelhd;
GLOBAL_NAME inline Vec<int32_t>& stelfn = modelTables.description.zvinc5.stelfn;
GLOBAL_NAME inline TextArray& stpostsim = modelTables.description.zvinc5.stpostsim;

GLOBAL_NAME inline int32_t& MMNSS = modelTables.pass.layout.zvinc5.MMNSS;
GLOBAL_NAME inline int32_t& NUMSS = modelTables.pass.layout.zvinc5.NUMSS;
GLOBAL_NAME inline Vec<int32_t>& ssltsn = modelTables.pass.layout.zvinc5.ssltsn;
GLOBAL_NAME inline Vec<int32_t>& ssbgsn = modelTables.pass.layout.zvinc5.ssbgsn;
GLOBAL_NAME inline Vec<int32_t>& ssios = modelTables.pass.layout.zvinc5.ssios;
GLOBAL_NAME inline Vec<int32_t>& ssmpst = modelTables.pass.layout.zvinc5.ssmpst;
GLOBAL_NAME inline Vec<int32_t>& ssenfn = modelTables.description.zvinc5.ssenfn;
GLOBAL_NAME inline TextArray& ssenhd = modelTables.description.zvinc5.ssenhd;
GLOBAL_NAME inline TextArray& sspostsim = modelTables.description.zvinc5.sspostsim;

// --- Logical files (extent MMNFL, count NUMFL); nine versions of each file ---
inline constexpr int32_t kFileVersions = 9;
GLOBAL_NAME inline int32_t& MMNFL = modelTables.description.zvinc5.MMNFL;
GLOBAL_NAME inline int32_t& NUMFL = modelTables.description.zvinc5.NUMFL;
GLOBAL_NAME inline TextArray& afn = modelTables.description.zvinc5.afn;
GLOBAL_NAME inline TextArray& afs = modelTables.description.zvinc5.afs;
GLOBAL_NAME inline TextArray& fltyp = modelTables.description.zvinc5.fltyp;
GLOBAL_NAME inline TextArray& flfm = modelTables.description.zvinc5.flfm;
GLOBAL_NAME inline TextArray& flstat = modelTables.description.zvinc5.flstat;
GLOBAL_NAME inline TextArray& flspsp = modelTables.description.zvinc5.flspsp;
GLOBAL_NAME inline TextArray& fllnam = modelTables.description.zvinc5.fllnam;
GLOBAL_NAME inline TextArray& flanam = modelTables.description.zvinc5.flanam;
GLOBAL_NAME inline TextArray& fltoo = modelTables.description.zvinc5.fltoo;
GLOBAL_NAME inline Vec<int32_t>& flsm = modelTables.description.zvinc5.flsm;
GLOBAL_NAME inline TextArray& fludst = modelTables.description.zvinc5.fludst;
GLOBAL_NAME inline Vec<int32_t>& flrls = modelTables.pass.files.flrls;
GLOBAL_NAME inline Vec<int32_t>& fludh1 = modelTables.description.zvinc5.fludh1;
GLOBAL_NAME inline Vec<int32_t>& flntru = modelTables.pass.files.flntru;
GLOBAL_NAME inline TextArray& fltempcopy = modelTables.pass.files.fltempcopy;
// Version v (1..9) of file i, column-major as the table is laid out.
inline TextRef afnAt(int32_t i, int32_t v) { return afn((v - 1) * MMNFL + i); }
inline TextRef afsAt(int32_t i, int32_t v) { return afs((v - 1) * MMNFL + i); }

GLOBAL_NAME inline int32_t& MMNWR = modelTables.description.zvinc5.MMNWR;
GLOBAL_NAME inline int32_t& NUMWR = modelTables.description.zvinc5.NUMWR;
GLOBAL_NAME inline Vec<int32_t>& wrfln = modelTables.description.zvinc5.wrfln;
GLOBAL_NAME inline TextArray& wrhd = modelTables.description.zvinc5.wrhd;
GLOBAL_NAME inline TextArray& wrvltp = modelTables.description.zvinc5.wrvltp;

GLOBAL_NAME inline int32_t& MMNTR = modelTables.description.zvinc5.MMNTR;
GLOBAL_NAME inline int32_t& NUMTR = modelTables.description.zvinc5.NUMTR;
GLOBAL_NAME inline Vec<int32_t>& trfln1 = modelTables.description.zvinc5.trfln1;
GLOBAL_NAME inline Vec<int32_t>& trfln2 = modelTables.description.zvinc5.trfln2;
GLOBAL_NAME inline TextArray& trhd = modelTables.description.zvinc5.trhd;

GLOBAL_NAME inline int32_t& MMNIG = modelTables.description.zvinc5.MMNIG;
GLOBAL_NAME inline int32_t& NUMIG = modelTables.description.zvinc5.NUMIG;
GLOBAL_NAME inline TextArray& igtp = modelTables.description.zvinc5.igtp;
GLOBAL_NAME inline Vec<int32_t>& ncsrig = modelTables.description.zvinc5.ncsrig;
GLOBAL_NAME inline TextArray& igpostsim = modelTables.description.zvinc5.igpostsim;
GLOBAL_NAME inline TextArray& doig = modelTables.pass.marks.doig;
GLOBAL_NAME inline int32_t& MMCSRI = modelTables.description.zvinc5.MMCSRI;
GLOBAL_NAME inline int32_t& NCSRIG = modelTables.description.zvinc5.NCSRIG;
GLOBAL_NAME inline Vec<int32_t>& csrig = modelTables.description.zvinc5.csrig;

void allst(ModelTables& tables, TextView action, int32_t n, Status& errmes);  // set arrays, MMNST = max(n, 1); no set formed
void allss(ModelTables& tables, TextView action, int32_t n, Status& errmes);  // subset arrays; ssios, ssmpst unset
void allfl(ModelTables& tables, int32_t n, Status& errmes);
void allwr(Zvinc5Description& d, int32_t n, Status& errmes);
void alltr(Zvinc5Description& d, int32_t n, Status& errmes);
void allig(ModelTables& tables, int32_t n, Status& errmes);   // ncsrig, igtp, doig, igpostsim
void allrig(Zvinc5Description& d, int32_t n, Status& errmes);  // csrig

// Every set not yet formed: size -1 until its SET statement runs, so that the statements
// lay out the element store by the upper bounds of the sets still to come.
void setSizesUnknown(Zvinc5Layout& sets);
}  // namespace zvinc5

namespace zvinc3 {
GLOBAL_NAME inline int32_t& MMEL = modelTables.pass.layout.zvinc3.MMEL;
GLOBAL_NAME inline TextArray& stel = modelTables.pass.layout.zvinc3.stel;
void allel(Zvinc3Record& elements, TextView action, int32_t n, Status& errmes);  // MMEL = max(n, 1)
}  // namespace zvinc3

namespace zvcomp {
GLOBAL_NAME inline int32_t& MMNCP = modelTables.description.zvcomp.MMNCP;
GLOBAL_NAME inline int32_t& NUMCP = modelTables.description.zvcomp.NUMCP;
GLOBAL_NAME inline Array<int32_t, 2>& cpint = modelTables.description.zvcomp.cpint;
GLOBAL_NAME inline Array<float, 2>& cpreal = modelTables.description.zvcomp.cpreal;
GLOBAL_NAME inline TextArray& cpchar = modelTables.description.zvcomp.cpchar;
GLOBAL_NAME inline Vec<float>& cpeactol = modelTables.description.zvcomp.cpeactol;
GLOBAL_NAME inline Vec<float>& cpbactol = modelTables.description.zvcomp.cpbactol;
GLOBAL_NAME inline std::string& cpcst = modelTables.pass.marks.cpcst;
void yqalcp(ZvcompDescription& d, TextView action, int32_t n, Status& errmes);  // complementarity arrays
}  // namespace zvcomp

// The preliminary-pass record of set elements (tables/tablerecords.h).
GLOBAL_NAME inline YqtpeiRecord& yqtpei = modelTables.pass.yqtpei;
