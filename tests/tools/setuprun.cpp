// vask_setup: the main program carrying no model: start-up, the Command file, the model
// tables and the run set-up, then the stop, saying so. The tests of those phases run it on
// the small model of the tests, whose statements are not those of the VASK model that
// vask carries (it takes the name and banner of the test model's program). It sits beside
// vask and finds the small model's Auxiliary files there.
//   vask_setup [options]   (as vask)
#include "phases/program.h"
#include "support/economymodel.h"

int main(int argc, char** argv)
{
    runSetUpOnly(economy::identity(), {argv + 1, argv + argc});
}
