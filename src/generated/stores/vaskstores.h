// The VASK model's stores: the coefficient store (502 arrays C00001..C00502, found by
// coefficient number), the update store (102 arrays U....., the next step's values of the
// coefficients that have updates) and the variable store (354 arrays V....., the values of
// the condensed and backsolved variables), with their shapes (coeftable.h, updatetable.h,
// vartable.h) and the operations on them: allocation and release, the walk of the variables
// along the packed solution vector, and the copies that the general half's store operations
// (model/stores/stores.h) make through the model's seam. The generated code names the arrays
// directly (coefnames.h, updatenames.h, varnames.h).
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"
#include "generated/stores/coeftable.h"
#include "generated/stores/updatetable.h"
#include "generated/stores/vartable.h"
#include "model/stores/storearrays.h"
#include "model/stores/stores.h"
#include "tables/optionrecords.h"
#include "tables/tablerecords.h"

// The stores are constinit: the compiler lays them out, and no initializer writes their
// hundreds of kilobytes at start-up.
namespace vask_c1 {
// Coefficient k is reals[k], or integers[k] for the two integer coefficients.
constinit inline stores::NumberedArrays<float, kCoefficients> reals;
constinit inline stores::NumberedArrays<int32_t, kCoefficients> integers;
}  // namespace vask_c1

namespace vask_u1 {
// The update array of coefficient k.
constinit inline stores::NumberedArrays<float, vask_c1::kCoefficients> arrays;
}  // namespace vask_u1

namespace vask_v1 {
// The array of variable k.
constinit inline stores::NumberedArrays<float, kVariables> arrays;
}  // namespace vask_v1

// --- Coefficient store (coefstore.cpp, coefalloc.cpp, coefcopy.cpp) -------------------------

namespace vask_c5 {
// Allocates coefficient CSNO with its fixed extents (coefficient 258: SSZ(17)) and fills it
// with the "initialise coefficients" value of `fill` when that setting is on.
// The argument sets of `items` (named from `sets`) are checked against the sizes SSZ first.
void ssal1c(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t CSNO, int32_t MMNST,
            VecView<int32_t> SSZ, const YqincfRecord& fill, Status& errmes);
}  // namespace vask_c5

namespace vask_c0 {
// Allocates, in increasing number, every coefficient whose post-simulation letter is "n".
void ssalac(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t NUMCS, TextListView CSPOSTSIM,
            int32_t MMNST, VecView<int32_t> SSZ, const YqincfRecord& fill, Status& errmes);
}  // namespace vask_c0

namespace vask_c6 {
// Releases every allocated coefficient.
void ssdaac(Status& errmes);
}  // namespace vask_c6

namespace generated {
// The VASK model's stores behind the general half's copies (model/stores/stores.h): its
// coefficient copies, the own values of a real coefficient and its update copy, each checked
// and traced as the copy it stands behind.
void coefficientToMemory(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
                         int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM, VecView<int32_t> ICMEM,
                         Status& errmes);
void coefficientFromMemory(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST,
                           VecView<int32_t> SSZ, int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM,
                           VecView<int32_t> ICMEM, Status& errmes);
VecView<float> coefficientStorage(const Zvinc1Description& items, int32_t MMNST, VecView<int32_t> SSZ, int32_t CSNO,
                                  int64_t n);
void updateToMemory(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
                    int32_t N, int32_t DUCMEM, VecView<float> UCMEM, Status& errmes);
}  // namespace generated

// --- Update store (updatestore.cpp) -----------------------------------------------------------

namespace vask_u3 {
// Allocates every update array not yet allocated, checked as ssctri.
void ssaluc(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
            Status& errmes);
}  // namespace vask_u3

namespace vask_u4 {
// Releases every allocated update array.
void ssdauc(Status& errmes);
}  // namespace vask_u4

// --- Variable store (varstore.cpp) and the packed solution vector (varcopy.cpp) -------------

namespace vask_v3 {
// Allocates every variable array not yet allocated, its argument sets (from `items`, named
// from `sets`) checked against the sizes ssz first.
void ssalvc(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> ssz,
            Status& errmes);
}  // namespace vask_v3

namespace vask_v4 {
// Releases every allocated variable array.
void ssdavc(Status& errmes);
}  // namespace vask_v4

namespace vask_v0 {
// Walks the variables of status 'c', 'b' or 'B' along simres: 'f' fills the condensed
// variables' arrays from it, 'F' every such variable's array, 't' writes the backsolved
// variables' arrays into it. Each moved variable's argument sets (listed in `items`, sized
// in the sets of `layout`) are checked against its array's extents first.
void ssvfts(const Zvinc1Description& items, const ModelLayout& layout, TextView FROMTO, int32_t NUMVC,
            TextListView vcstat, int32_t DSMRES, VecView<float> simres, Status& errmes);
}  // namespace vask_v0

namespace vask_v6 {
// simres(start..start+n-1) into the array of variable VCNO (any of the store's 354).
void ssstv1(int32_t VCNO, int32_t start, int32_t DSMRES, VecView<float> simres, Status& errmes);
}  // namespace vask_v6

namespace vask_v5 {
// The array of backsolved variable VCNO (2, 26, 31 or 38) into simres(start..start+n-1).
void ssvts1(int32_t VCNO, int32_t start, int32_t DSMRES, VecView<float> simres, Status& errmes);
}  // namespace vask_v5
