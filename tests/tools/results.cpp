// vask_results SOLUTION NAME...: the cumulative results of the named variables on a Solution
// file, read by the tests' own Header Array reader, one line each: the variable, its number
// of components and the smallest, mean and largest of its results. A variable whose
// components are not all on the file is named as missing.
//   vask_results gragg.sl4 natphi p0a z
#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "includes/foundationslots.h"
#include "support/hareader.h"

int main(int argc, char** argv)
{
    fillFoundationSlots();
    if (argc < 3) {
        std::fprintf(stderr, "usage: vask_results SOLUTION NAME...\n");
        return 2;
    }
    const hareader::File solution = hareader::read(argv[1]);
    if (!solution.ok()) {
        std::fprintf(stderr, "vask_results: %s: %s\n", argv[1], solution.problems.front().c_str());
        return 1;
    }
    const std::map<std::string, std::vector<double>> results = hareader::cumulativeResults(solution);
    std::printf("%-12s %10s %14s %14s %14s\n", "variable", "components", "smallest", "mean", "largest");
    int status = 0;
    for (int k = 2; k < argc; ++k) {
        const auto at = results.find(argv[k]);
        if (at == results.end()) {
            std::printf("%-12s %10s\n", argv[k], "missing");
            status = 1;
            continue;
        }
        const std::vector<double>& v = at->second;
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
        std::printf("%-12s %10zu %14.6g %14.6g %14.6g\n", argv[k], v.size(), *low, mean, *high);
    }
    return status;
}
