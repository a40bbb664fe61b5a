// The families of term blocks that several submatrix procedures share, and the
// arithmetic of their values: every value is evaluated in double precision, left to
// right, and rounded once when stored (operands are widened first: float * float would
// be evaluated in single precision).
#pragma once

#include "generated/equations/submatrix.h"

namespace generated::equations {

// A stored 4-byte value widened for an expression, and an expression's value rounded where it is stored.
inline double D(float x) { return static_cast<double>(x); }
inline float F(double x) { return static_cast<float>(x); }

// The maps the submatrix procedures use: map M sends its small set into its big set.
using Map3 = SubsetMap<3, 5, 4>;
using Map5 = SubsetMap<5, 7, 4>;
using Map6 = SubsetMap<6, 8, 4>;
using Map10 = SubsetMap<10, 15, 14>;
using Map13 = SubsetMap<13, 15, 13>;
using Map14 = SubsetMap<14, 13, 15>;

// TINY plus a coefficient, on the diagonal of a variable over the row's own sets: one
// entry per row. Arguments: the coefficient (1) and TINY (2).
template <int... RowSets>
void tinyDiagonal(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                  Status& errmes)
{
    runSubmatrix<RowSets...>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<RowSets...> X = b.coef<RowSets...>(1);
        const Coef<> TINY = b.coef<>(2);
        const Var<RowSets...> v{p.tables};
        return [=](RowEntries& e, Pos<RowSets>... r) {
            e.block(1);
            e.put(F(D(TINY()) + D(X(r...))), v(r...));
        };
    });
}

// A margin term over (set 14, set 13, set 5), one row per r in set 13, three blocks: the
// domestic sources (A over set 14), the sources of set 15 through map10 (B), and element
// 34 of set 14 (C over set 13, set 5). Arguments a, bb, c are the positions of A, B, C.
void threeBlockMargins(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                       int32_t a, int32_t bb, int32_t c, Status& errmes);

}  // namespace generated::equations
