// vask_writemodel OUTDIR: writes the synthetic VASK model into OUTDIR from its one
// description in code: the Auxiliary files vask.axs and vask.axt, the base data basedata.har
// and its Command files: johansen.cmf (one step) and gragg.cmf (Gragg's method with 2, 4
// and 6 steps and extrapolation) of the description's shock, homogeneity.cmf (one step,
// every exogenous nominal component shocked by 1), and capital.cmf, labour.cmf and
// anchor.cmf (Gragg's 2-4-6 under the standard closures: the long-run capital swap
// curcap = p1cap with the rental raised by 1 per cent, the labour-market swap v223 = l with
// employment raised by 1 per cent, the anchor swap natphi = natgdpexp with the national
// price index raised by 1 per cent). A description that breaks one of its
// rules is refused: each broken rule is printed with the object it concerns, nothing is
// written and the exit status is 1. One rule is that the first step's LHS be well
// conditioned: the description is first written in a scratch folder and run by the program
// (VASK_PROGRAM), which writes its LHS and saves its closure there, and a condition estimate
// above 1e4 after row and column scaling refuses it, naming the worst block
// (tests/tools/condition.cpp shows the whole measurement). Another is that no result of
// Johansen's runs there, a shock of 1 to each variable the closure holds exogenous among
// them, move by more than 50 times the shock (vaskcondition::sensitivityFaults). The numbers
// are made up; the files are a test fixture.
#include <cstdio>
#include <exception>
#include <string>

#include "phases/foundationslots.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace {

// The parts of the description, in the order they build it. The equations side appends
// its sections and closure lines after the formula side.
constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    if (argc != 2) {
        std::fprintf(stderr, "usage: vask_writemodel OUTDIR\n");
        return 1;
    }
    try {
        const vaskfixture::Description d = vaskfixture::describe(kParts);
        std::vector<std::string> faults = vaskfixture::descriptionFaults(d.model);
        if (faults.empty()) faults = vaskcondition::conditionFaults(d);
        for (const std::string& fault : faults) std::fprintf(stderr, "vask_writemodel: %s\n", fault.c_str());
        if (!faults.empty()) return 1;
        vaskcondition::writeDescription(d, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vask_writemodel: %s\n", e.what());
        return 1;
    }
    return 0;
}
