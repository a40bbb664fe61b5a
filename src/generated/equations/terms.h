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

// The elements X(1, rest...), X(2, rest...), ... of a coefficient side by side: its first
// index is the fastest, so a loop over that index (one lane per element, each lane doing
// its own element's arithmetic) runs over plain memory. The first set must not be empty.
template <int First, int... Rest>
const float* lanes(const Coef<First, Rest...>& X, Pos<Rest>... rest)
{
    return &X(Pos<First>{1}, rest...);
}

// The maps the submatrix procedures use: map M sends its small set into its big set.
using Map3 = SubsetMap<3, 5, 4>;
using Map5 = SubsetMap<5, 7, 4>;
using Map6 = SubsetMap<6, 8, 4>;
using Map10 = SubsetMap<10, 15, 14>;
using Map13 = SubsetMap<13, 15, 13>;
using Map14 = SubsetMap<14, 13, 15>;

using Map9 = SubsetMap<9, 13, 12>;
using Map16 = SubsetMap<16, 1, 4>;

// TINY plus a coefficient, on the diagonal of a variable over the row's own sets: one
// entry per row, its sign changed when `negated`. Arguments: the coefficient (1) and TINY (2).
template <int... RowSets>
void tinyDiagonal(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                  Status& errmes, bool negated = false)
{
    runSubmatrix<RowSets...>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<RowSets...> X = b.coef<RowSets...>(1);
        const Coef<> TINY = b.coef<>(2);
        const Var<RowSets...> v{p.tables};
        return [=](RowEntries& e, Pos<RowSets>... r) {
            e.block(1);
            const double sum = D(TINY()) + D(X(r...));
            e.put(F(negated ? -sum : sum), v(r...));
        };
    });
}

// A flow variable over (set 15, set 13) in the row of one element of RowSet (15: an
// exporter, 13: an importer). Block 1 puts -C_XSFLO at every flow of the row's element,
// block 2 adds C_XSFLO back at the flow that pairs the element with itself (found through
// map13 or map14), so that entry sums to 0. Argument: C_XSFLO (1). Built for sets 13 and 15.
template <int RowSet>
void cancelPair(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                Status& errmes);

// The guarded factor of an entry: K / X, formed afresh for every entry, rounded once; a
// zero X (of either sign) gives 1.0 and guard code 2.
inline double factor(float K, float X, int32_t& IER) { return D(guardedQuotient(K, X, IER)); }

// A share of a factor or tax aggregate, one row per r of set 13, one entry per i of set 1
// in column (i, r): A(i, r) * (-1.0 / X(r)). Arguments: A (1) and X (2).
void factorShares(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                  Status& errmes);
// A regional tax revenue's share of its region's total, one entry per r of set 13 in column
// r: A(r) * (-1.0 / AGGTAX(map9(r))), AGGTAX over set 12. Arguments: A (1) and AGGTAX (2).
void taxShares(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
               Status& errmes);

// A margin term over (set 14, set 13, set 5), one row per r in set 13, three blocks: the
// domestic sources (A over set 14), the sources of set 15 through map10 (B), and element
// 34 of set 14 (C over set 13, set 5). Arguments a, bb, c are the positions of A, B, C.
void threeBlockMargins(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                       int32_t a, int32_t bb, int32_t c, Status& errmes);

// The export terms, one row per r of set 13 with d = map14(r) and q = 1.0 / AGGEXP(r):
// deltax gets PVAL4R(c, d) * q * C00424(c, d) * BAS4(c, d) at c (arguments BAS4, PVAL4R,
// AGGEXP, C00424); p0a gets PVAL4R(c, d) * q * C00424(c, d) * (BAS4 + TAX4)(c, d) at
// (c, map10(d)), C00427(r, m) merged at (map3(m), map10(d)) (arguments BAS4, TAX4, PVAL4R,
// AGGEXP, C00424, C00427); a4marg_i gets C00427(r, m) at (d, m) (argument C00427).
void exportDeltax(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                  Status& errmes);
void exportP0a(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
               Status& errmes);
void exportMargins(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                   Status& errmes);
// pm's import cost shares, one row per r: IMPCOST(c, r) * (-1.0 / AGGIMP(r)) at c.
// Arguments: IMPCOST (1) and AGGIMP (2).
void importPriceShares(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                       Status& errmes);

}  // namespace generated::equations
