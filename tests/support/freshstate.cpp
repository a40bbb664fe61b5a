#include "support/freshstate.h"

#include <cfenv>

#include "foundation/runrecords.h"
#include "foundation/unitio.h"
#include "includes/runstate.h"

namespace testing_support {

void startFresh()
{
    std::feclearexcept(FE_ALL_EXCEPT);
    unitio::closeAll();
    freshSharedRecords(*makeRunContext());
    runRecords = RunRecords();
}

}  // namespace testing_support
