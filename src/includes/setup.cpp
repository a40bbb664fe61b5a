// The Command file and the run set-up of the main program (readCommandFile,
// settleRunSetup): the counting and the storing reading of the Command file into
// `zkcm`, the debug options into `yqdebg`, the counts of extra statements, the opening of the Auxiliary files, the option
// statements, the program options that act after them, the solution settings and the end
// of the temporary log. Writes `mainState`, open flags 1 and 2 of `yqlg1` and the records
// its callees set.
#include "includes/setup.h"

#include "includes/runfilesetup.h"

#include "command/cmdaccess.h"
#include "command/cmdreader.h"
#include "command/optionrecords.h"
#include "command/templates.h"
#include "command/zkpbop.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/startstop.h"

namespace {

// The Command file is read twice: once to size the store, once to fill it.
void storeCommandFile(int32_t unit, Status& errmes)
{
    yqrcmf(unit, zkcm, true, program::kDebugSwitches, yqdebg.view(), errmes);
    if (passed(errmes)) return;
    const int32_t statements = zkcm.ncmst;
    const int32_t characters = zkcm.cmst(1);
    zkalcm("d", statements, characters, errmes);
    if (!errmes.failed()) yqrcmf(unit, zkcm, false, program::kDebugSwitches, yqdebg.view(), errmes);
    if (!errmes.failed()) cmdbop(zkcm, program::kDebugSwitches, yqdebg.view(), errmes);
    passed(errmes);
}

}  // namespace

void readCommandFile(MainRunState& state, Status& errmes)
{
    RunOptions& opt = state.options;
    zkalcm("p", 1, 1, errmes);
    if (passed(errmes)) return;
    if (opt.cmfInUse != 0) {
        storeCommandFile(opt.cmfUnit, errmes);
        if (errmes.failed()) return;
    }
    // The model tables are sized with room for what the extra statements add.
    yqcexs(opt.cmfInUse != 0, zkcm, state.extra, yqdebg(81), errmes);
    if (passed(errmes)) return;
    setPreliminaryPassRecords();
    // The Auxiliary files: units and open flags 1 and 2 of the run's files.
    yqoaxf(program::kKind, state.axsName, state.axtName, state.AXSUN, state.AXTUN, yqlg1(1), yqlg1(2),
           opt.auxNamed != 0, opt.cmfInUse != 0, zkcm, errmes);
    if (passed(errmes)) return;
    if (opt.cmfInUse != 0) {
        yqopcf(program::kKind, opt, zkcm, program::kBanner, errmes);
        if (passed(errmes)) return;
    }
    applyProgramSwitches(state.programOptions, opt, errmes);
    if (passed(errmes)) return;
    if (opt.LUTRAN != 0 && opt.USE48 == 0) {
        zkto2("\\n \\%\\% Sorry. You cannot LU decompose the tranpose %t", "\\n   when using the SP28 routines.",
              "of the LHS Matrix", " ", 0, 0, errmes);
        if (passed(errmes)) return;
        refuse("E-Cannot LU decomp tranpose if using SP28", errmes);
    }
}

void settleRunSetup(MainRunState& state, Status& errmes)
{
    RunOptions& opt = state.options;
    applyNoPostsimOption(state.programOptions, opt, errmes);
    if (passed(errmes)) return;
    startNamingRunFiles(state, errmes);
    if (errmes.failed()) return;
    settleSolutionMethod(state.method, state.programOptions.method, opt.NOSIM == 0 ? 1 : 0, zkcm, errmes);
    if (passed(errmes)) return;
    if (yqrcw1.automatic != 0) {
        // This program offers none of the low-memory options LMC, ECS, SCS and UCS.
        yqcaa(state.method.newtonMethod, 0, 0, 0, 0, opt.NUD == 0 ? 1 : 0, opt.SUP, opt.SSL, errmes);
        if (passed(errmes)) return;
    }
    nameRunFiles(state, errmes);
    if (errmes.failed()) return;
    zktlg(opt.LOGOK, zkbopState.keepTempLog, errmes);
    if (passed(errmes)) return;
    state.LOGDON = 1;
}
