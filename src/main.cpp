// The VASK simulation program: the main program's phases carrying the VASK model, whose
// generated half (drivers, formulas, equations) runs behind the seam of the phases.
#include "foundation/platform.h"
#include "generated/vaskmodel.h"
#include "phases/program.h"

int main(int argc, char** argv)
{
    preferLargePagesForHeap();
    runMainProgram(generated::vaskModel(), {argv + 1, argv + argc});
}
