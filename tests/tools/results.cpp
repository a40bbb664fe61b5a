// vask_results SOLUTION NAME...: the cumulative results of the named variables on a Solution
// file, read by the tests' own Header Array reader, one line each: the variable, its number
// of components and the smallest, mean and largest of its results. A variable whose
// components are not all on the file is named as missing. A file that is no Solution file
// is named as what it is, and the tool ends with status 1.
//   vask_results gragg.sl4 natphi p0a z
#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "phases/foundationslots.h"
#include "support/hareader.h"

namespace {

// What a readable Header Array file is, from the long name of its version array ("XXVN"
// on Solution, Environment, LU and Equations files, "VRNO" on BCV and SLC files); data
// files carry none.
std::string kindOf(const hareader::File& file)
{
    if (file.arrays.empty()) return "it is empty";
    for (const char* header : {"XXVN", "VRNO"}) {
        if (const hareader::Array* version = file.find(header))
            return "it is a file of another kind (its version array reads \"" + version->trimmedLongName() + "\")";
    }
    return "it is a Header Array file of another kind (data, perhaps)";
}

bool isSolutionFile(const hareader::File& file)
{
    const hareader::Array* version = file.find("XXVN");
    return version != nullptr && version->trimmedLongName() == "Solution file Version number";
}

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    if (argc < 3) {
        std::fprintf(stderr, "usage: vask_results SOLUTION NAME...\n");
        return 2;
    }
    const hareader::File solution = hareader::read(argv[1]);
    if (!solution.ok()) {
        std::fprintf(stderr, "vask_results: %s is not a Solution file: it is not a Header Array file (a text file, "
                     "perhaps, or a damaged one): %s\n", argv[1], solution.problems.front().c_str());
        return 1;
    }
    if (!isSolutionFile(solution)) {
        std::fprintf(stderr, "vask_results: %s is not a Solution file: %s.\n", argv[1], kindOf(solution).c_str());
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
