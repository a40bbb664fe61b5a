// vask_results SOLUTION NAME...: the cumulative results of the named variables on a Solution
// file, read by the tests' own Header Array reader, one line each: the variable, its number
// of components and the smallest, mean and largest of its results. Names are taken without
// regard to case, as the program takes them; a component (`pf("lab")`) is no variable: the
// tool takes whole variables. A variable whose components are not all on the file is named
// as missing. A file that is not there, or is no Solution file, is named as what it is, and
// the tool ends with status 1. Arrays stored other than in full, which the tool does not
// read, are named, and the tool goes on without them.
//   vask_results gragg.sl4 natphi p0a z
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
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

// The variable of the results named `name` without regard to case, or end().
using Results = std::map<std::string, std::vector<double>>;
Results::const_iterator variableNamed(const Results& results, const std::string& name)
{
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    return std::find_if(results.begin(), results.end(),
                        [&](const auto& variable) { return lower(variable.first) == lower(name); });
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
    std::error_code error;
    if (!std::filesystem::exists(argv[1], error)) {
        std::fprintf(stderr, "vask_results: %s is not found: there is no such file.\n", argv[1]);
        return 1;
    }
    if (std::filesystem::is_directory(argv[1], error)) {
        std::fprintf(stderr, "vask_results: %s is not a Solution file: it is a folder.\n", argv[1]);
        return 1;
    }
    const hareader::File solution = hareader::read(argv[1]);
    for (const hareader::Array& array : solution.arrays) {
        if (array.storedInFull()) continue;
        std::fprintf(stderr, "vask_results: %s: the array at header '%s' is stored as '%s', not in full: it is not "
                     "read (write it again in full storage).\n", argv[1], array.header.c_str(), array.storage.c_str());
    }
    if (!solution.ok()) {
        std::fprintf(stderr, "vask_results: %s is not a Solution file: it is not a Header Array file (a text file, "
                     "perhaps, or a damaged one): %s\n", argv[1], solution.problems.front().c_str());
        return 1;
    }
    if (!isSolutionFile(solution)) {
        std::fprintf(stderr, "vask_results: %s is not a Solution file: %s.\n", argv[1], kindOf(solution).c_str());
        return 1;
    }
    const Results results = hareader::cumulativeResults(solution);
    std::printf("%-12s %10s %14s %14s %14s\n", "variable", "components", "smallest", "mean", "largest");
    int status = 0;
    for (int k = 2; k < argc; ++k) {
        const std::string name = argv[k];
        if (name.find('(') != std::string::npos) {
            std::printf("%-12s not a variable: the tool takes whole variables (give %s)\n", argv[k],
                        name.substr(0, name.find('(')).c_str());
            status = 1;
            continue;
        }
        const auto at = variableNamed(results, name);
        if (at == results.end()) {
            std::printf("%-12s %10s\n", argv[k], "missing");
            status = 1;
            continue;
        }
        const std::vector<double>& v = at->second;
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
        std::printf("%-12s %10zu %14.6g %14.6g %14.6g\n", at->first.c_str(), v.size(), *low, mean, *high);
    }
    return status;
}
