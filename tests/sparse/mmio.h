// Matrix Market coordinate files for the sparse tests and the benchmark: a matrix in
// coordinate form with 1-based indices, values kept in double. Symmetric and
// skew-symmetric files are expanded to both triangles; pattern files get the value 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CoordMatrix {
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<int32_t> irn;  // row of each entry
    std::vector<int32_t> jcn;  // column of each entry
    std::vector<double> val;
    int32_t entries() const { return static_cast<int32_t>(irn.size()); }
    void add(int32_t i, int32_t j, double v)
    {
        irn.push_back(i);
        jcn.push_back(j);
        val.push_back(v);
    }
};

// Reads `file`; on failure returns false with the reason in `error`.
bool readMatrixMarket(const std::string& file, CoordMatrix& matrix, std::string& error);
