// vask_economy: the main program carrying the test model (tests/support/economy.h) in
// place of VASK, built from the same library and phases. Its Auxiliary files are the
// test model's, beside it, as the program looks for them.
//   vask_economy [options]   (as vask)
#include "includes/program.h"
#include "support/economymodel.h"

int main(int argc, char** argv)
{
    runMainProgram(&economy::plugEconomyModel(), {argv + 1, argv + argc});
}
