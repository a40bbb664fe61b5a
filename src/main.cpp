// The VASK simulation program. The model's generated half, which the passes of a
// simulation run through, is not part of this build yet: the run goes from start-up
// through the Command file, the model tables and the run set-up, says so, closes the
// files of the run and stops.
#include "foundation/cmdline.h"
#include "includes/program.h"

int main(int argc, char** argv)
{
    zkcmdl.platformArgs.assign(argv + 1, argv + argc);
    runMainProgram(nullptr);
}
