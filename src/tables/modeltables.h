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
// The arrays and words are members of the run's ModelTables (tables/tablerecords.h), handed
// to each operation; a fresh ModelTables frees and clears them all.
// Every allocation operation stores the extent, then allocates all its arrays; a failed
// allocation is "E-Insufficient memory". Operations with an action letter accept 'p'
// (allocate) and 'd' (free, then allocate); the others run once per run.
#pragma once

#include <cstdint>
#include <string>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "tables/tablerecords.h"

// The mark of a subset offset or map start not yet placed.
inline constexpr int32_t kUnsetSubsetMark = -9653;
// Argument columns of the dimension tables (`csdim`, `vcdim`, `rdarg`).
inline constexpr int32_t kMostArguments = 7;

namespace zvinc1 {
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
void allel(Zvinc3Record& elements, TextView action, int32_t n, Status& errmes);  // MMEL = max(n, 1)
}  // namespace zvinc3

namespace zvcomp {
void yqalcp(ZvcompDescription& d, TextView action, int32_t n, Status& errmes);  // complementarity arrays
}  // namespace zvcomp

