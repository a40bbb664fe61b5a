// The update procedures driven by one variable of the coefficient's own shape: over one
// set or a scalar, a product update (the variable a percentage change of the coefficient)
// or a change update (the variable the coefficient's change itself).
#pragma once

#include "generated/updates/family.h"

namespace generated::updates {

// The arrays such a procedure is handed: the coefficient, the variable, the update array.
inline constexpr int32_t kOneVariableArrays = 3;

// Product: U = (x / 100.0) x C in double precision, rounded once when stored. Change:
// U = x copied as it is (a NaN or a negative zero arrives unchanged).
template <int... Sets>
void oneVariableUpdate(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes)
{
    runUpdate<Sets...>(step, args, f, errmes, [&](Binder& b, const Coef<Sets...>& C, const Coef<Sets...>& U) {
        const Coef<Sets...> x = b.coef<Sets...>(2);
        if (!b.ok()) return;
        forElements<Sets...>(step.tables, [&](auto... i) {
            U(i...) = f.kind == 'c' ? x(i...) : F(pct(D(x(i...))) * D(C(i...)));
        });
    });
}

// The facts of such a procedure: `kind` 'p' (product) or 'c' (change).
constexpr UpdateFacts oneVariableFacts(std::string_view procedure, std::string_view coefficient, int32_t number,
                                       char kind = 'p')
{
    return {procedure, coefficient, number, kOneVariableArrays, 1, kind};
}

}  // namespace generated::updates
