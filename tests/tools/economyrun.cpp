// vask_economy: the main program carrying the test model (tests/support/economy.h) in
// place of VASK, built from the same library and phases, obeying the tests' signal
// (VASK_TEST_SIGNAL) as the shipped program does not. Its Auxiliary files are the
// test model's, beside it, as the program looks for them.
//   vask_economy [options]   (as vask)
#include "fileio/runphases.h"
#include "phases/program.h"
#include "support/economymodel.h"

int main(int argc, char** argv)
{
    obeyTestSignal();
    runMainProgram(economy::plugEconomyModel(), {argv + 1, argv + argc});
}
