// One whole simulation of the test model (tests/support/economy.h) scaled up, timed by
// phase. The economy gets F factors and J sectors (default 300 and 330: the LHS matrix
// then has F J + 3J + 2F + 2 condensed columns, about 100,600), its Auxiliary
// files and base data are written to a scratch folder, and the program carrying the model
// (vask_economy) runs a Gragg 2-4-6 simulation with extrapolation there with CPU reports on.
// The program's own CPU lines are summed by phase: reads and formulas, equations (with
// their organisation), LU and solve, backsolve, updates, extrapolation; the wall time of
// the whole run and its peak resident set size are measured here, the peak set against the
// model's largest array (FACCONT, F J J reals).
//   simulation_bench [factors] [sectors] [method] [steps...]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "benchfolder.h"
#include "cpureport.h"
#include "phases/foundationslots.h"
#include "support/auxwriter.h"
#include "support/economy.h"

int main(int argc, char** argv)
{
    fillFoundationSlots();
    const int F = argc > 1 ? std::atoi(argv[1]) : 300;
    const int J = argc > 2 ? std::atoi(argv[2]) : 330;
    const std::string method = argc > 3 ? argv[3] : "gragg";
    std::string steps;
    for (int k = 4; k < argc; ++k) steps += std::string(argv[k]) + " ";
    if (steps.empty()) steps = "2 4 6 ";
    if (F < 2 || J < 1) {
        std::fprintf(stderr, "usage: simulation_bench [factors >= 2] [sectors >= 1] [method] [steps...]\n");
        return 1;
    }
    std::vector<std::string> factors{"lab", "cap"}, sectors;
    for (int f = 3; f <= F; ++f) factors.push_back("f" + std::to_string(f));
    for (int j = 1; j <= J; ++j) sectors.push_back("s" + std::to_string(j));
    std::vector<float> payments;
    for (int j = 0; j < J; ++j)
        for (int f = 0; f < F; ++f) payments.push_back(1.0f + static_cast<float>((7 * f + 13 * j) % 10));

    const std::filesystem::path dir = benchfolder::scratch("vask-simulation-bench");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string program = (dir / "economy").string();
    std::filesystem::copy_file(VASK_ECONOMY_PROGRAM, program);
    const auxfixture::Model model = economy::economyModel(factors, sectors, payments);
    auxfixture::writeAuxiliaryFiles(model, program);
    auxfixture::writeDataFile(model, (dir / "base.har").string());
    std::ofstream((dir / "run.cmf").string())
        << "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum.har ;\n"
        << "updated file basedata = upd.har ;\nverbal description = labour supply up ten per cent ;\n"
        << "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\n"
        << "method = " << method << " ;\nsteps = " << steps << ";\nCPU = yes ;\n";

    const long columns = static_cast<long>(F) * J + 3L * J + 2L * F + 2;
    std::printf("Test model with %d factors and %d sectors: %ld condensed columns, %s %s\n", F, J, columns,
                method.c_str(), steps.c_str());
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "cd '" + dir.string() + "' && ./economy -cmf run.cmf > run.out 2>&1";
    const int status = std::system(command.c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string output = cpureport::readFile((dir / "run.out").string());
    if (status != 0) {
        std::fprintf(stderr, "The simulation failed (status %d); its output is in %s\n", status,
                     (dir / "run.out").c_str());
        return 1;
    }
    const std::map<std::string, double> cpu = cpureport::cpuByPhase(output);
    const auto phase = [&](const char* name) { return cpureport::phase(cpu, name); };
    std::printf("%-28s %10s\n", "phase (CPU, all passes)", "seconds");
    const std::pair<const char*, double> rows[] = {
        {"reads and formulas", phase("reads, formulas etc")},
        {"equations", phase("equations") + phase("organising equations")},
        {"LU and solve", phase("simulation")},
        {"backsolve", phase("backsolve")},
        {"updates", phase("update")},
        {"extrapolation", phase("extrapolation")},
        {"whole run (CPU)", phase("Total")},
    };
    for (const auto& [name, seconds] : rows) std::printf("%-28s %10.3f\n", name, seconds);
    std::printf("%-28s %10.3f\n", "whole run (wall clock)", wall);
    // The largest peak of the waited-for descendants: the shell's and the program's.
    struct rusage children {};
    getrusage(RUSAGE_CHILDREN, &children);
    const double peakMiB = static_cast<double>(children.ru_maxrss) / 1024.0;
    const double largestMiB = 4.0 * F * static_cast<double>(J) * J / (1024.0 * 1024.0);
    std::printf("%-28s %10.1f MiB\n%-28s %10.1f MiB, %.2f times the largest array\n", "largest array (FACCONT)",
                largestMiB, "peak resident set", peakMiB, peakMiB / largestMiB);
    std::filesystem::remove_all(dir);
    return 0;
}
