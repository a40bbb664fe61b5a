// The VASK simulation program: the main program's phases carrying the VASK model, whose
// generated half (drivers, formulas, equations) runs behind the seam of the phases.
#include "foundation/cmdline.h"
#include "foundation/platform.h"
#include "generated/vaskmodel.h"
#include "includes/program.h"

int main(int argc, char** argv)
{
    preferLargePagesForHeap();
    zkcmdl.platformArgs.assign(argv + 1, argv + argc);
    runMainProgram(&generated::vaskModel());
}
