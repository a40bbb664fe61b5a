// The one place that fills the run foundation's slots with the operations they stand for.
#include "phases/foundationslots.h"

#include "command/basicscreens.h"
#include "command/runfiles.h"
#include "command/zkpbop.h"
#include "runfiles/runfileplan.h"
#include "core/slots.h"
#include "runfiles/outputcommit.h"
#include "runfiles/startstop.h"
#include "harray/modelrecords.h"
#include "text/answers.h"
#include "text/linetools.h"
#include "text/text.h"

// Binds each slot of one shared table to a concrete function from the command, runfiles and text
// headers, so that callers holding only the table can reach them. It has to run before the first
// call through a slot.
void fillFoundationSlots()
{
    // Bound by reference, since filling a copy would leave the shared table unchanged.
    FoundationSlots& slots = foundationSlots();
    slots.zkincs.fill(zkincs);
    slots.ansck.fill(ansck);
    slots.zkgnw3.fill(zkgnw3);
    slots.zkibop.fill(zkibop);
    slots.zkbhop.fill(zkbhop);
    slots.zkpbop.fill(zkpbop);
    slots.zksbop.fill(zksbop);
    slots.rcrepw.fill(rcrepw);
    slots.zkdphs.fill(zkdphs);
    slots.zkptcs.fill(zkptcs);
    slots.zkoaie.fill(zkoaie);
    // Here the slot and its function have different names, so search for both when changing
    // either.
    slots.finalNameCheck.fill(changeSincePlanned);
    slots.runUse.fill(runUseOf);
    slots.zkstop.fill(zkstop);
    slots.commitTogether.fill(outputcommit::commitTogether);
    slots.settleCommitsBeside.fill(outputcommit::settleCommitsBeside);
    slots.phaseReached.fill(writeOutLogAtPhase);
}
