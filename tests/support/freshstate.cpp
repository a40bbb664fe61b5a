/*
 * Puts the process-wide state back for the next test, and resets a caller's object tables by
 * assigning value-initialised members, so the ModelTables object itself stays where it is.
 */
#include "support/freshstate.h"

#include <cfenv>

#include "fileio/unitio.h"
#include "phases/foundationslots.h"
#include "phases/runstate.h"
#include "tables/tablerecords.h"

namespace testing_support {

void startFresh()
{
    std::feclearexcept(FE_ALL_EXCEPT);
    unitio::closeAll();
    freshProcessRecords();
    fillFoundationSlots();
}

void clearObjectTables(ModelTables& tables)
{
    tables.description.zvinc1 = {};
    tables.description.zvinc5 = {};
    PassTables& pass = tables.pass;
    pass.layout = {};
    pass.closure = {};
    pass.marks = {};
    pass.files = {};
}

}  // namespace testing_support
