#include "support/freshstate.h"

#include <cfenv>

#include "foundation/unitio.h"
#include "includes/runstate.h"

namespace testing_support {

void startFresh()
{
    std::feclearexcept(FE_ALL_EXCEPT);
    unitio::closeAll();
    freshSharedRecords(*makeRunContext());
}

}  // namespace testing_support
