// Releasing the coefficient store: every allocated coefficient array (vask_c1) is released,
// so that a later allocation starts it afresh. Releasing a std::vector cannot fail, so the
// operation never reports; the status text is left as it came in.
#include "generated/stores/vaskstores.h"

namespace vask_c6 {

void ssdaac(Status&)
{
    stores::releaseAll<float, vask_c1::kCoefficients>(vask_c1::reals);
    stores::releaseAll<int32_t, vask_c1::kCoefficients>(vask_c1::integers);
}

}  // namespace vask_c6
