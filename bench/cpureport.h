// The program's own CPU reports, for the benchmarks that run it: its output read back and
// its CPU lines summed by the phase they name.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace cpureport {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "[CPU for reads, formulas etc is 1.2E-03 seconds.]", "[CPU time for LU decomposition is
// 1.1 seconds.]" and "[Total CPU is 2.8 seconds.]", summed by the phase they name ("Total"
// for the last).
inline std::map<std::string, double> cpuByPhase(const std::string& output)
{
    std::map<std::string, double> sums;
    const std::regex line("\\[(CPU (?:time )?for ([A-Za-z0-9/ ,]+?)|(Total) CPU) is ([-+0-9.Ee]+) seconds\\.\\]");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        sums[(*it)[2].matched ? (*it)[2].str() : (*it)[3].str()] += std::atof((*it)[4].str().c_str());
    return sums;
}

// The seconds of one phase; 0 when the output names it nowhere.
inline double phase(const std::map<std::string, double>& cpu, const std::string& name)
{
    const auto it = cpu.find(name);
    return it == cpu.end() ? 0.0 : it->second;
}

// The phases of the program's steps, summed over the steps: each row's name and seconds.
inline std::vector<std::pair<const char*, double>> stepPhases(const std::map<std::string, double>& cpu)
{
    return {
        {"reads and formulas", phase(cpu, "reads, formulas etc")},
        {"equations", phase(cpu, "equations")},
        {"LU decomposition", phase(cpu, "LU decomposition")},
        {"solve, rest (solution, checks)", phase(cpu, "simulation") - phase(cpu, "LU decomposition")},
        {"backsolve", phase(cpu, "backsolve")},
        {"updates", phase(cpu, "update")},
    };
}

}  // namespace cpureport
