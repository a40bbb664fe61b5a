// The VASK simulation program. A run starts through the run foundation (run settings,
// temporary log, command line, basic options, banner) and ends through the stop
// operation, which writes the closing lines and sets the exit status. The phases between
// them (Command file, model tables, simulation) are not part of this build yet.
#include <string>

#include "command/zkpbop.h"
#include "foundation/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/startstop.h"

namespace {

constexpr TextView kBanner = "<VASK.for 13-FEB-2008 (a FRIND-generated program)>";
constexpr TextView kProgramName = "YQPROG";
constexpr int32_t kVersion = 34000;
constexpr int32_t kMostProgramOptions = 15;

}  // namespace

int main(int argc, char** argv)
{
    zkcmdl.platformArgs.assign(argv + 1, argv + argc);
    zkcmdl.extraLimit = kMostProgramOptions;
    Status errmes;
    zkstrt(FText<70>(kBanner), false, kProgramName, kVersion, errmes);
    if (!errmes.failed()) zktlg(zkbopState.tempLog, zkbopState.keepTempLog, errmes);
    if (!errmes.failed()) zkto("\\n (This build of the program ends after start-up: it runs no simulation yet.)", errmes);
    if (errmes.failed()) peret("YQPROG");
    zkstop(errmes);
}
