// vask_writeaux BASE: writes the Auxiliary files of the small model that the tests load,
// as BASE.axs and BASE.axt, where a program whose path is BASE finds them. On a fault it
// prints what failed and ends with exit status 1.
#include <cstdio>
#include <exception>

#include "phases/foundationslots.h"
#include "support/auxwriter.h"

int main(int argc, char** argv)
{
    fillFoundationSlots();
    if (argc != 2) {
        std::fprintf(stderr, "usage: vask_writeaux BASE\n");
        return 1;
    }
    try {
        auxfixture::writeAuxiliaryFiles(auxfixture::smallModel(), argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vask_writeaux: %s\n", e.what());
        return 1;
    }
    return 0;
}
