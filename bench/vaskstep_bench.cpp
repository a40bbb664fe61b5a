// One full step of the VASK model, timed by phase: the synthetic description the tests
// generate (formula side and equations side: made-up sets and data at the model's fixed
// set sizes, about 56,000 endogenous components) is written to a scratch folder with its
// base data, and vask runs it there once by Johansen's method (one step) with CPU reports
// on. The program's own CPU lines give the phases: reads and formulas, equations, LU
// decomposition, the rest of the solve, backsolve and updates; the step as the program
// counts it, and the wall time of the whole run measured here (the run's set-up and the
// writing of the Solution file included).
//   vaskstep_bench
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "cpureport.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace {

constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};

// The description's files in `dir`, the program beside them.
void writeDescription(const std::filesystem::path& dir)
{
    const vaskfixture::Description d = vaskfixture::describe(kParts);
    std::filesystem::copy_file(VASK_PROGRAM, dir / "vask");
    auxfixture::writeAuxiliaryFiles(d.model, (dir / "vask").string());
    auxfixture::writeDataFile(d.model, (dir / "basedata.har").string());
    std::ofstream cmf((dir / "run.cmf").string());
    for (const std::string& line : d.command) cmf << line << '\n';
    cmf << "method = johansen ;\nCPU = yes ;\n";
}

}  // namespace

int main()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vask-step-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    try {
        writeDescription(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vaskstep_bench: %s\n", e.what());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "cd '" + dir.string() + "' && ./vask -cmf run.cmf > run.out 2>&1";
    const int status = std::system(command.c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "The run failed (status %d); its output is in %s\n", status, (dir / "run.out").c_str());
        return 1;
    }
    const std::map<std::string, double> cpu = cpureport::cpuByPhase(cpureport::readFile((dir / "run.out").string()));
    const auto phase = [&](const char* name) { return cpureport::phase(cpu, name); };
    std::printf("The synthetic VASK description, one Johansen step\n%-32s %10s\n", "phase (CPU)", "seconds");
    const std::pair<const char*, double> rows[] = {
        {"reads and formulas", phase("reads, formulas etc")},
        {"equations", phase("equations")},
        {"LU decomposition", phase("LU decomposition")},
        {"solve, rest (solution, checks)", phase("simulation") - phase("LU decomposition")},
        {"backsolve", phase("backsolve")},
        {"updates", phase("update")},
        {"the whole step", phase("step 1")},
        {"the whole run (CPU)", phase("Total")},
    };
    for (const auto& [name, seconds] : rows) std::printf("%-32s %10.3f\n", name, seconds);
    std::printf("%-32s %10.3f\n", "the whole run (wall clock)", wall);
    std::filesystem::remove_all(dir);
    return 0;
}
