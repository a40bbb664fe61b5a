// The results of a whole run of the test model as its Solution file holds them, read with
// the reader written from the file format alone, and how far they lie from an answer.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/hareader.h"

namespace economyresults {

using Results = std::map<std::string, std::vector<double>>;

// The cumulative results of the Solution file by variable: the variables whose every
// component is retained, from the variable names, component counts, retained counts and
// start positions of the file.
inline Results solutionResults(const hareader::File& file)
{
    Results r;
    const hareader::Array* names = file.find("VARS");
    const hareader::Array* counts = file.find("VNCP");
    const hareader::Array* retained = file.find("CMND");
    const hareader::Array* starts = file.find("PCUM");
    const hareader::Array* values = file.find("CUMS");
    if (!names || !counts || !retained || !starts || !values) return r;
    for (size_t v = 0; v < names->strings.size(); ++v) {
        const int32_t n = counts->ints[v];
        if (retained->ints[v] != n || n == 0) continue;
        std::string name = names->strings[v];
        name.erase(name.find_last_not_of(' ') + 1);
        for (int32_t k = 0; k < n; ++k)
            r[name].push_back(values->reals[static_cast<size_t>(starts->ints[v] - 1 + k)]);
    }
    return r;
}

// The largest relative difference between the results and the answer over the
// variables the results hold (for results below 1 per cent, the difference itself);
// every endogenous variable must be there.
inline double largestRelativeError(const Results& got, const Results& want)
{
    double worst = 0.0;
    for (const auto& [name, values] : got) {
        const auto it = want.find(name);
        if (it == want.end() || it->second.size() != values.size()) return INFINITY;
        for (size_t k = 0; k < values.size(); ++k) {
            const double scale = std::max(std::abs(it->second[k]), 1.0);
            worst = std::max(worst, std::abs(values[k] - it->second[k]) / scale);
        }
    }
    return worst;
}

}  // namespace economyresults
