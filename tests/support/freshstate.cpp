#include "support/freshstate.h"

#include <cfenv>

#include "closure/closure.h"
#include "command/cmdreader.h"
#include "command/openfile.h"
#include "command/zkpbop.h"
#include "extra/parserstate.h"
#include "foundation/basicvalues.h"
#include "foundation/closing.h"
#include "foundation/cmdline.h"
#include "foundation/filenames.h"
#include "foundation/inputchannels.h"
#include "foundation/runflags.h"
#include "foundation/scratch.h"
#include "foundation/startstop.h"
#include "foundation/unitio.h"
#include "foundation/units.h"
#include "generated/shared/context.h"
#include "harray/modelrecords.h"
#include "includes/runstate.h"
#include "includes/stepend.h"
#include "model/executors/executors.h"
#include "results/results.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "simulation/simulation.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "tables/tables.h"

namespace testing_support {

namespace {

void foundationRecords()
{
    unitio::closeAll();
    zkuni2Table.reset();
    zkstilChannels.reset();
    zktmpClaims.reset();
    zktlogFile.reset();
    zkdfroNames.reset();
    zkcmdl.reset();
    zkbas1.reset();
    zkrun.reset();
    zkruni.reset();
    zkrwk::reset();
    zkiwk::reset();
    zkcwk::reset();
    zkaccsum::reset();
    zkdup1::reset();
}

void commandRecords()
{
    oseq.reset();
    zkcvnm.reset();
    zkinputs.reset();
    zkcm.reset();
    zkbopState.reset();
}

void modelRecords()
{
    generated::zvzdi.reset();
    displayPosition = DisplayPosition();
    zkdphsFile.reset();
    cndwk.reset();
    resetParserState();
    clstat.reset();
    shkstat.reset();
}

void solutionRecords()
{
    stepEnd.reset();
    slnsel.reset();
    yqexst.reset();
    yqacokState.reset();
    yqlowacc.reset();
    resetPassDriver();
    resetEquationsFileRecord();
}

}  // namespace

void startFresh()
{
    std::feclearexcept(FE_ALL_EXCEPT);
    foundationRecords();
    commandRecords();
    modelRecords();
    solutionRecords();
    freshRunContext(runContext);
}

}  // namespace testing_support
