#include "support/freshstate.h"

#include <cfenv>

#include "closure/closure.h"
#include "command/cmdreader.h"
#include "command/method.h"
#include "command/openfile.h"
#include "command/optionrecords.h"
#include "command/runfiles.h"
#include "command/runrecords.h"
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
#include "simulation/lucounters.h"
#include "simulation/multistep.h"
#include "simulation/simulation.h"
#include "sparse/lufailures.h"
#include "sparse/passlu.h"
#include "sparse/scaling.h"
#include "sparse/sp28.h"
#include "sparse/sp48.h"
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
    resetOptionRecords();
    oseq.reset();
    zkcvnm.reset();
    zkinputs.reset();
    zkcm.reset();
    zkbopState.reset();
    yqdebg.reset();
    yqprei.reset();
    yqpostsim1.reset();
    psimmod1.reset();
    yqtpri.reset();
    yqtpsi.reset();
    yqun1.reset();
    rdti.reset();
    e2wk.reset();
    yqslc1.reset();
    yqaal.reset();
    yqrcw1.reset();
    yqrcw2.reset();
    newtc.reset();
    newti.reset();
}

void modelRecords()
{
    resetModelTables();
    zvinc5::resetSimulationArrays();
    resetCoefficientMemory();
    resetMemoryReports();
    yqmnz::reset();
    yqaxnm.reset();
    yqmemwfFigures.reset();
    yqstmnz.reset();
    sgnznx.reset();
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
    mainState.reset();
    shsolcheck1.reset();
    shsolcheck2.reset();
    stepEnd.reset();
    slnsel.reset();
    yqexst.reset();
    yqacokState.reset();
    yqlowacc.reset();
    resetPassDriver();
    resetEquationsFileRecord();
    yqsin1.reset();
    yqsp48a1.reset();
    yqsp48a2.reset();
    yqsp48b1.reset();
    sgwens.reset();
    yqnzbg.reset();
    sc19b.reset();
    sp28e = {};
    sp28f = {};
    sp28g = {};
    sp28h = {};
    sp30e = {};
    sp30f = {};
    sp30g = {};
    sp30h = {};
    sp30i = {};
    sc23b = {};
    yqsp28a = {};
}

}  // namespace

void startFresh()
{
    std::feclearexcept(FE_ALL_EXCEPT);
    foundationRecords();
    commandRecords();
    modelRecords();
    solutionRecords();
}

}  // namespace testing_support
