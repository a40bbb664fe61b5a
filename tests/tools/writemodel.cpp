// vask_writemodel OUTDIR: writes the synthetic VASK model into OUTDIR from its one
// description in code: the Auxiliary files vask.axs and vask.axt, the base data
// basedata.har and two Command files of the same simulation: johansen.cmf (one step) and
// gragg.cmf (Gragg's method with 2, 4 and 6 steps and extrapolation). A description that
// breaks one of its rules is refused: each broken rule is printed with the object it
// concerns, nothing is written and the exit status is 1. The numbers are made up; the
// files are a test fixture.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace {

// The parts of the description, in the order they build it. The equations side appends
// its sections and closure lines after the formula side.
constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};

std::vector<std::string> withMethod(std::vector<std::string> lines, const std::vector<std::string>& method)
{
    lines.insert(lines.end(), method.begin(), method.end());
    return lines;
}

void writeCommandFile(const std::vector<std::string>& lines, const std::string& path)
{
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << '\n';
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vask_writemodel OUTDIR\n");
        return 1;
    }
    const std::string dir = std::string(argv[1]) + "/";
    try {
        const vaskfixture::Description d = vaskfixture::describe(kParts);
        const std::vector<std::string> faults = vaskfixture::descriptionFaults(d.model);
        for (const std::string& fault : faults) std::fprintf(stderr, "vask_writemodel: %s\n", fault.c_str());
        if (!faults.empty()) return 1;
        auxfixture::writeAuxiliaryFiles(d.model, dir + "vask");
        auxfixture::writeDataFile(d.model, dir + "basedata.har");
        writeCommandFile(withMethod(d.command, {"method = johansen ;"}), dir + "johansen.cmf");
        writeCommandFile(withMethod(d.command, {"method = gragg ;", "steps = 2 4 6 ;", "extrapolation accuracy file = yes ;"}),
                         dir + "gragg.cmf");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vask_writemodel: %s\n", e.what());
        return 1;
    }
    return 0;
}
