// vask_writeeconomy BASE DATA: writes the test model's Auxiliary files as BASE.axs and
// BASE.axt, where a program whose path is BASE finds them, and its base data as the
// Header Array file DATA. On a fault it prints what failed and ends with exit status 1.
#include <cstdio>
#include <exception>

#include "phases/foundationslots.h"
#include "support/economy.h"

int main(int argc, char** argv)
{
    fillFoundationSlots();
    if (argc != 3) {
        std::fprintf(stderr, "usage: vask_writeeconomy BASE DATA\n");
        return 1;
    }
    try {
        const auxfixture::Model model = economy::economyModel();
        auxfixture::writeAuxiliaryFiles(model, argv[1]);
        auxfixture::writeDataFile(model, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vask_writeeconomy: %s\n", e.what());
        return 1;
    }
    return 0;
}
