// The model's stores as the general half reaches them: a coefficient or an update array of
// the model's store, found by its number, copied against a flat vector (ssctri, ssritc, ssctu)
// or shown in place (realCoefficientStorage), each through the stores of the model plugged in
// (ModelStores, plugged in with the model's seam). The VASK model's own stores are in
// generated/stores/vaskstores.h.
#pragma once

#include <cstdint>
#include <functional>

#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"
#include "core/textlist.h"
#include "tables/tablerecords.h"

// --- The copies through the model plugged in (pluggedstores.cpp) --------------------------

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
// Copies, through the stores plugged in, coefficient CSNO in storage order to RCMEM(1..n)
// (ICMEM for an integer one), its argument sets (from `items`, named from `sets`) checked
// against the sizes SSZ first.
void ssctri(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
            int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM, VecView<int32_t> ICMEM,
            Status& errmes);
}  // namespace vask_c3

namespace vask_c4 {
// Copies, through the stores plugged in, RCMEM(1..n) (ICMEM for an integer coefficient)
// into coefficient CSNO, checked as ssctri.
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

// --- Update store -------------------------------------------------------------------------

namespace vask_u2 {
// Copies, through the stores plugged in, the update array of coefficient N in storage
// order to UCMEM(1..n), checked as ssctri.
void ssctu(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ, int32_t N,
           int32_t DUCMEM, VecView<float> UCMEM, Status& errmes);
}  // namespace vask_u2

