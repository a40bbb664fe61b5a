// The statements that say where the model tables are found and how large the LHS store
// starts: the base name of the Auxiliary files ("Auxiliary files =") and the start lengths
// ("start with MMNZ ="). Reads `zkcmdl` (the Command file's name) and the Stored Command file.
#include "command/tablestatements.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "command/cmdaccess.h"
#include "command/planrunfiles.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"

// On a failed search the caller's `found` keeps its old value; with no statement it becomes false
// and the function returns before the name checks.
void auxiliaryBaseName(ZkcmRecord& cm, TextRef baseName, bool& found, Status& errmes)
{
    int32_t present = 0;
    int32_t ivalue = 0;
    float rvalue = 0.0f;
    cmpsc(statementNamed("Auxiliary files"), 'c', present, baseName, ivalue, rvalue, cm, errmes);
    if (failed("YQOAXF", errmes)) return;
    found = present != 0;
    if (!found) return;
    // An empty quoted name is refused here, before `zkreps` gets to work on it; `found` is already
    // true by then, so callers must look at `errmes` first.
    if (isEmptyQuotedName(baseName.view().trimmed().sv()))
        return refuseEmptyStatementName({"auxiliary", "files"}, cm, errmes);
    const TextView cmf = zkcmdl.cmfName.view();
    const bool allowed = endsWithIgnoringCase(cmf, ".cmf");
    // The four characters dropped are the extension: "job.cmf" has length 7, so the root is the
    // first 3, "job". With another ending, the root is blank and the flag passed on is 0.
    const TextView root = allowed ? cmf.sub(1, trimmedLength(cmf) - 4) : TextView(" ");
    zkreps("cmf", allowed ? 1 : 0, root, baseName, errmes);
    if (failed("YQOAXF", errmes)) return;
}

// The three lengths come back as -1, without an error, when there is no Command file or no start
// statement. An unknown `kind` fails before they are touched.
void yqsnz(TextView kind, bool sp48, const SwitchRecord& originalSp48, const YqmemwfRecord& memorySharing,
           int32_t& mmnzStart, int32_t& mmnz1Start, int32_t& mmnz2Start, ZkcmRecord& cm, Status& errmes)
{
    const bool sg = sameText(kind, "sg");
    if (!sg && !sameText(kind, "yq") && !sameText(kind, "zv"))
        return fault::fail("YQSNZ", "E-Unexpected CALLER: " + kind.str(), errmes, fault::internal);
    mmnzStart = mmnz1Start = mmnz2Start = -1;
    bool commandFile = false;
    zkcmdf(commandFile, errmes);
    if (failed("YQSNZ", errmes)) return;
    if (!commandFile) return;

    FText<80> word;
    float real = 0.0f;
    int32_t found2 = 0, found1 = 0, found = 0;
    // For "sg" the MMNZ2 keyword is not looked up, so `found2` stays 0 and that length is derived
    // from the others.
    if (!sg) {
        cmpsc(keywordNamed("start with MMNZ2"), 'i', found2, word, mmnz2Start, real, cm, errmes);
        if (failed("YQSNZ", errmes)) return;
    }
    cmpsc(keywordNamed("start with MMNZ1"), 'i', found1, word, mmnz1Start, real, cm, errmes);
    if (failed("YQSNZ", errmes)) return;
    cmpsc(keywordNamed("start with MMNZ"), 'i', found, word, mmnzStart, real, cm, errmes);
    if (failed("YQSNZ", errmes)) return;
    // MMNZ also acts as a lower bound for MMNZ1: MMNZ=500 alone lifts MMNZ1 from -1 to 500.
    if (found) mmnz1Start = std::max(mmnz1Start, mmnzStart);

    if (found2 || found1 || found) {
        // This must come before the lengths are merged below. With SP48 on, `originalSp48` off,
        // MMNZ=300 and MMNZ1=500, MMNZ2 takes 300 while the other two end at 500; without SP48 the
        // result is 300, 500, 500.
        if (!found2) mmnz2Start = sp48 ? mmnzStart : mmnz1Start;
        if (originalSp48.on) {
            if (found2) {
                zkto1("\\n(Ignoring \"start with mmnz2\" statement since %t.)", "are using original SP48 routines", 0,
                      errmes);
                if (failed("YQSNZ", errmes)) return;
            }
            mmnz2Start = std::max(mmnzStart, mmnz1Start);
        }
        if (sp48) mmnzStart = mmnz1Start = std::max(mmnzStart, mmnz1Start);
        else mmnz1Start = mmnz2Start = std::max(mmnz1Start, mmnz2Start);
        // A start that no statement settled (only MMNZ1 given with SP48, say) takes the
        // largest one given, so that no length stays at the mark -1.
        const int32_t largest = std::max({mmnzStart, mmnz1Start, mmnz2Start});
        // With only MMNZ2=400 and neither SP48 switch on, the merge has lifted MMNZ1 to 400, and
        // this loop gives MMNZ 400 too.
        for (int32_t* start : {&mmnzStart, &mmnz1Start, &mmnz2Start}) {
            if (*start < 0) *start = largest;
        }
        // The integer arguments serve the two %i fields, so MMNZ2 travels as text through %t.
        if (sg) zkto2("\\n (Starting with MMNZ=%i, MMNZ1=%i.)", "\\x", " ", " ", mmnzStart, mmnz1Start, errmes);
        else if (memorySharing.shareMemory)
            zkto2("\\n (Will start with MMNZ=%i, MMNZ1=%i, MMNZ2=%t.)", "\\x", std::to_string(mmnz2Start), " ", mmnzStart, mmnz1Start, errmes);
        else zkto2("\\n (Starting with MMNZ=%i, MMNZ1=%i, MMNZ2=%t.)", "\\x", std::to_string(mmnz2Start), " ", mmnzStart, mmnz1Start, errmes);
        if (failed("YQSNZ", errmes)) return;
    }

    int32_t statement = 0;
    // This check runs whether or not a length was found; a "start" statement it reports ends the
    // run of this function in an error.
    cmgnck(statementNamed("start"), statement, cm, errmes);
    if (failed("YQSNZ", errmes)) return;
    if (statement == 0) return;
    // The entry's sign is dropped before it is used as a position. The message is printed only if
    // this call succeeded, and one check then covers both.
    cmsep("sy", cm, statement, std::abs(cm.cmst(statement)), errmes);
    if (!errmes.failed()) zkto("\\n Unexpected statement.", errmes);
    if (failed("YQSNZ", errmes)) return;
    fault::fail("YQSNZ", "E-Unexpected \"start with\" statement", errmes, fault::plain);
}
