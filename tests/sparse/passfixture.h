// A model-like pass for the pass-level tests: variables with components, a closure that
// makes some components exogenous and shocks them, and the nonzero store of the full
// condensed matrix (every column, exogenous ones included) sorted by column, as the
// equations of a pass leave it. The endogenous part is a random sparse matrix with a full
// diagonal and no duplicate entries, so the LHS matrix is nonsingular; the answer is computed independently.
#pragma once

#include <cstdint>
#include <vector>

#include "core/farray.h"
#include "sparse/mmio.h"
#include "sparse/passlu.h"

struct PassFixture {
    // Components of each variable and, per variable, the endogenous component numbers.
    std::vector<int32_t> components;
    std::vector<std::vector<int32_t>> endogenous;
    int32_t n = 0;     // rows = endogenous columns
    int32_t ncol = 0;  // all columns

    // The closure in the system's form: counts per variable and the list of the partly
    // endogenous (or shocked) variables' component numbers.
    std::vector<int32_t> endoCounts, endoList, shockedCounts, shockedList;
    std::vector<float> shocks;             // one per exogenous column, in column order
    std::vector<int32_t> exogenousColumns;  // full column numbers
    std::vector<int32_t> endogenousColumns;

    // The full matrix as entries, and the store sorted by column (1-based views).
    CoordMatrix full;
    std::vector<float> a;
    std::vector<int32_t> irn, icn, colptr, rowptr;

    explicit PassFixture(unsigned seed, int perRow = 3);
    // Loads the full matrix into the store arrays (each `length` long) sorted by column.
    void loadStore(int32_t length);
    FullMatrix fullMatrix();

    // The LHS matrix (endogenous columns, renumbered) and b = sum of shocked columns times
    // shocks restricted to the columns picked, both in double from the float values.
    CoordMatrix lhs() const;
    std::vector<double> shockSide(const std::vector<bool>& picked) const;

    VecView<int32_t> view(std::vector<int32_t>& v) { return vecView(v.data(), static_cast<int64_t>(v.size())); }
    VecView<float> view(std::vector<float>& v) { return vecView(v.data(), static_cast<int64_t>(v.size())); }
};
