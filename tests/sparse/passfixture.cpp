// The model-like pass of the pass-level tests (passfixture.h).
#include "passfixture.h"

#include <algorithm>
#include <random>
#include <set>

#include "sparse/sc20a.h"
#include "sparse/sparse_reference.h"

// Lays out six variables with 18 components in all, 12 of them endogenous, so n = 12 and ncol =
// 18. The exogenous columns come out as 5, 7, 8, 9, 10 and 17. The variables cover the wholly
// endogenous, wholly exogenous and mixed cases.
PassFixture::PassFixture(unsigned seed, int perRow)
{
    components = {3, 4, 2, 5, 1, 3};
    endogenous = {{1, 2, 3}, {1, 3}, {}, {2, 3, 4, 5}, {1}, {1, 3}};
    int32_t column = 0;
    // One generator serves the shocks first and the exogenous entries later, so an added draw
    // changes the values that follow it.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> shockValue(-5.0f, 5.0f);
    for (size_t v = 0; v < components.size(); ++v) {
        const auto& endo = endogenous[v];
        const int32_t count = components[v];
        endoCounts.push_back(static_cast<int32_t>(endo.size()));
        shockedCounts.push_back(count - static_cast<int32_t>(endo.size()));
        // Component lists are kept only for mixed variables. The second one, with 1 and 3 of 4
        // endogenous, adds 1 and 3 to endoList and 2 and 4 to shockedList.
        const bool partial = !endo.empty() && static_cast<int32_t>(endo.size()) < count;
        for (int32_t j = 1; j <= count; ++j) {
            ++column;
            const bool isEndo = std::find(endo.begin(), endo.end(), j) != endo.end();
            if (isEndo) {
                endogenousColumns.push_back(column);
                if (partial) endoList.push_back(j);
            } else {
                exogenousColumns.push_back(column);
                shocks.push_back(shockValue(rng));
                if (partial) shockedList.push_back(j);
            }
        }
    }
    ncol = column;
    n = static_cast<int32_t>(endogenousColumns.size());
    // A square matrix is made first and its columns are then spread over the endogenous ones: its
    // column 5 becomes column 6 of full.
    const CoordMatrix e = randomSparse(n, perRow, seed);
    full.rows = n;
    full.cols = ncol;
    // One entry per place: the analysis refuses a pattern with duplicates.
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int32_t k = 0; k < e.entries(); ++k)
        if (seen.insert({e.irn[k], e.jcn[k]}).second)
            full.add(e.irn[k], endogenousColumns[static_cast<size_t>(e.jcn[k] - 1)], static_cast<float>(e.val[k]));
    std::uniform_int_distribution<int32_t> row(1, n);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (int32_t c : exogenousColumns)
        for (int k = 0; k < 2; ++k) full.add(row(rng), c, value(rng));
}

// Puts a fresh copy of the matrix at the front of a store of the given length, which must be at
// least full.entries(); the rest is zero.
void PassFixture::loadStore(int32_t length)
{
    a.assign(static_cast<size_t>(length), 0.0f);
    irn.assign(static_cast<size_t>(length), 0);
    icn.assign(static_cast<size_t>(length), 0);
    for (int32_t k = 0; k < full.entries(); ++k) {
        a[static_cast<size_t>(k)] = static_cast<float>(full.val[static_cast<size_t>(k)]);
        irn[static_cast<size_t>(k)] = full.irn[static_cast<size_t>(k)];
        icn[static_cast<size_t>(k)] = full.jcn[static_cast<size_t>(k)];
    }
    colptr.assign(static_cast<size_t>(ncol) + 1, 0);
    rowptr.assign(static_cast<size_t>(std::max(n, ncol)) + 1, 0);
    sc20a(ncol, full.entries(), a.data(), irn.data(), colptr.data(), icn.data(), 0);
    // Pointers are 1-based, and this one closes the last column: with 60 entries it is 61.
    colptr[static_cast<size_t>(ncol)] = full.entries() + 1;
}

// Built from the arrays that loadStore fills, so loadStore has to run first.
FullMatrix PassFixture::fullMatrix() { return {view(a), view(irn), view(colptr), ncol}; }

// Takes the endogenous columns out of full, not out of the store, so the result does not change
// when a pass overwrites the store. Columns are renumbered by their position in endogenousColumns.
CoordMatrix PassFixture::lhs() const
{
    CoordMatrix m;
    m.rows = m.cols = n;
    for (int32_t k = 0; k < full.entries(); ++k) {
        const auto at = std::find(endogenousColumns.begin(), endogenousColumns.end(), full.jcn[static_cast<size_t>(k)]);
        if (at == endogenousColumns.end()) continue;
        m.add(full.irn[static_cast<size_t>(k)], static_cast<int32_t>(at - endogenousColumns.begin()) + 1,
              static_cast<float>(full.val[static_cast<size_t>(k)]));
    }
    return m;
}

// Sums shock times entry over the picked exogenous columns, in double. picked goes by position in
// exogenousColumns, so picked[0] stands for column 5, and it needs a flag for each of them.
std::vector<double> PassFixture::shockSide(const std::vector<bool>& picked) const
{
    std::vector<double> b(static_cast<size_t>(n), 0.0);
    for (int32_t k = 0; k < full.entries(); ++k) {
        const auto at = std::find(exogenousColumns.begin(), exogenousColumns.end(), full.jcn[static_cast<size_t>(k)]);
        if (at == exogenousColumns.end()) continue;
        const size_t s = static_cast<size_t>(at - exogenousColumns.begin());
        if (!picked[s]) continue;
        // A shock of 2 on an entry of -1.5 adds -3 to its row. The entry is narrowed to float
        // first, to match the value loadStore puts in the store.
        b[static_cast<size_t>(full.irn[static_cast<size_t>(k)] - 1)] +=
            static_cast<double>(shocks[s]) * static_cast<float>(full.val[static_cast<size_t>(k)]);
    }
    return b;
}
