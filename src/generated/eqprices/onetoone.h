// The one-to-one terms of the price and account equations: row i (of set 13) holds one
// constant entry, in the column of the variable's set at which a subset map places
// element i of set 13.
#pragma once

#include "generated/equations/submatrix.h"

namespace generated::equations {

// The term whose variable is over set `Big`, the big set of subset `Subset`, with `value`
// in every row.
template <int Subset, int Big>
void oneToOne(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f, float value,
              Status& errmes)
{
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const SubsetMap<Subset, 13, Big> map = b.map<Subset, 13, Big>();
        const Var<Big> v{p.tables};
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            e.put(value, v(map(i)));
        };
    });
}

}  // namespace generated::equations
