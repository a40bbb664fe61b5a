// The copies the general half makes of the model's stores (ssctri, ssritc, ssctu and the own
// values of a real coefficient), each through the stores of the model plugged in: the one
// way a model's stores are reached from below the model's seam. A copy with no model plugged
// in is a fault of the program.
#include <stdexcept>
#include <string>

#include "model/stores/stores.h"

namespace {

const stores::ModelStores* plugged = nullptr;

const stores::ModelStores& pluggedStores(const char* copy)
{
    if (plugged == nullptr)
        throw std::logic_error(std::string("the store copy '") + copy + "' was called with no model plugged in");
    return *plugged;
}

}  // namespace

namespace stores {

void plugStores(const ModelStores* stores) { plugged = stores; }

VecView<float> realCoefficientStorage(const Zvinc1Description& items, int32_t MMNST, VecView<int32_t> SSZ, int32_t CSNO,
                                      int64_t n)
{
    return pluggedStores("realCoefficientStorage").storage(items, MMNST, SSZ, CSNO, n);
}

}  // namespace stores

namespace vask_c3 {

void ssctri(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
            int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM, VecView<int32_t> ICMEM,
            Status& errmes)
{
    pluggedStores("ssctri").toMemory(items, sets, MMNST, SSZ, CSNO, DRCMEM, RCMEM, DICMEM, ICMEM, errmes);
}

}  // namespace vask_c3

namespace vask_c4 {

void ssritc(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ,
            int32_t CSNO, int32_t DRCMEM, VecView<float> RCMEM, int32_t DICMEM, VecView<int32_t> ICMEM,
            Status& errmes)
{
    pluggedStores("ssritc").fromMemory(items, sets, MMNST, SSZ, CSNO, DRCMEM, RCMEM, DICMEM, ICMEM, errmes);
}

}  // namespace vask_c4

namespace vask_u2 {

void ssctu(const Zvinc1Description& items, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ, int32_t N,
           int32_t DUCMEM, VecView<float> UCMEM, Status& errmes)
{
    pluggedStores("ssctu").updateToMemory(items, sets, MMNST, SSZ, N, DUCMEM, UCMEM, errmes);
}

}  // namespace vask_u2
