// The model's stores: the coefficient store (502 arrays C00001..C00502, found by
// coefficient number), the update store (102 arrays U....., the next step's values of the
// coefficients that have updates) and the variable store (354 arrays V....., the values of
// the condensed and backsolved variables), with the copies between the variable arrays and
// the packed solution vector. General code reaches an array only by its number through the
// operations below; the generated code names the arrays directly (coefnames.h,
// updatenames.h, varnames.h). The shapes of all arrays are fixed in storetables.h. The
// copies the general half makes (ssctri, ssritc, ssctu, realCoefficientStorage) go through
// the stores of the model plugged in (ModelStores, plugged in with the model's seam).
#pragma once

#include <cstdint>
#include <functional>

#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"
#include "core/textlist.h"
#include "tables/tablerecords.h"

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

namespace stores {
// The copy of coefficient CSNO (of an update array) of the model's store against a flat
// vector, as ssctri and ssritc (ssctu) take their arguments.
using CoefficientCopy =
    std::function<void(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
                       int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM, VecView<int32_t> ICMEM,
                       Status& errmes)>;
using UpdateCopy = std::function<void(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST,
                                      VecView<int32_t> SSZ, int32_t N, int32_t DUCMEM, VecView<float> UCMEM,
                                      Status& errmes)>;
// The own values of a real coefficient as realCoefficientStorage gives them.
using CoefficientStorage = std::function<VecView<float>(const Zvinc1Description& items, int32_t MMNST,
                                                        VecView<int32_t> SSZ, int32_t CSNO, int64_t n)>;

// The copies of a model's stores: each model gives its own, and the copies below go through
// those of the model plugged in.
struct ModelStores {
    CoefficientCopy toMemory;        // behind ssctri
    CoefficientCopy fromMemory;      // behind ssritc
    CoefficientStorage storage;      // behind realCoefficientStorage
    UpdateCopy updateToMemory;       // behind ssctu
};
// The stores of the model plugged in (null: none); plugged in with the model's seam.
void plugStores(const ModelStores* stores);
}  // namespace stores

namespace vask_c3 {
// Copies, through the stores plugged in, coefficient CSNO in storage order to RCMEM(1..n) (ICMEM for an integer one), its
// argument sets (from `items`, named from `sets`) checked against the sizes SSZ first.
void ssctri(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
            int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM, VecView<int32_t> ICMEM,
            Status& errmes);
}  // namespace vask_c3

namespace vask_c4 {
// Copies, through the stores plugged in, RCMEM(1..n) (ICMEM for an integer coefficient) into coefficient CSNO, checked as ssctri.
void ssritc(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
            int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM, VecView<int32_t> ICMEM,
            Status& errmes);
}  // namespace vask_c4

namespace stores {
// The own values of real coefficient CSNO when they hold exactly `n` values laid out as
// ssritc would copy them from RCMEM(1..n), so that a whole READ may fill them in place and
// leave RCMEM alone; an empty view when ssritc would copy otherwise or fail (the caller then
// goes through RCMEM as before).
VecView<float> realCoefficientStorage(const Zvinc1Description& items, int32_t MMNST, VecView<int32_t> SSZ, int32_t CSNO,
                                      int64_t n);
}  // namespace stores

namespace generated {
// The VASK model's stores behind the copies above: its coefficient copies, the own values
// of a real coefficient and its update copy, each checked and traced as the copy it stands
// behind.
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

namespace vask_u2 {
// Copies, through the stores plugged in, the update array of coefficient N in storage order to UCMEM(1..n), checked as ssctri.
void ssctu(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ, int32_t N,
           int32_t DUCMEM, VecView<float> UCMEM, Status& errmes);
}  // namespace vask_u2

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
