// The families of terms that divide by an aggregate of the row's region: the guard is
// met once per entry, inside the innermost loop, so a row without entries divides nothing.
#include "generated/equations/terms.h"

namespace generated::equations {

void factorShares(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                  Status& errmes)
{
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<1, 13> A = b.coef<1, 13>(1);
        const Coef<13> X = b.coef<13>(2);
        const FormulaTables& t = p.tables;
        const Var<1, 13> v{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<1>(t, [&](Pos<1> i) { e.put(F(D(A(i, r)) * factor(-1.0f, X(r), e.IER)), v(i, r)); });
        };
    });
}

void taxShares(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
               Status& errmes)
{
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<13> A = b.coef<13>(1);
        const Coef<12> AGGTAX = b.coef<12>(2);
        const Map9 map9 = b.map<9, 13, 12>();
        const Var<13> v{p.tables};
        return [=](RowEntries& e, Pos<13> r) {
            e.block(1);
            e.put(F(D(A(r)) * factor(-1.0f, AGGTAX(map9(r)), e.IER)), v(r));
        };
    });
}

}  // namespace generated::equations
