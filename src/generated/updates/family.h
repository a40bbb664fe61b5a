// The frame every update procedure of product or change kind is built on: the check
// before, the loops that store each element's change in the update array, the scratch
// array, yquda turning the changes into the pass's new values by the solution method, and
// the check after; the trace line under the procedure's name on a failure. An explicit
// update's formula gives the new value itself, combined with the kept one by yqmmud.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/arith.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/scratch.h"
#include "generated/equations/terms.h"
#include "generated/shared/kernels.h"
#include "generated/updates/updates.h"
#include "model/executors/executors.h"

namespace generated::updates {

// The arithmetic helpers and subset maps the update procedures share with the equations.
using equations::D;
using equations::F;
using equations::Map10;
using equations::Map14;
using equations::Map3;

// What is fixed in one update procedure.
struct UpdateFacts {
    std::string_view procedure;    // its trace name: "S01362"
    std::string_view coefficient;  // the model name of the coefficient it updates
    int32_t number;                // that coefficient's number
    int32_t arrays;                // the arrays it takes, the update array last
    int32_t own;                   // the place of the coefficient's own array among them
    char kind = 'p';               // 'p' product, 'c' change, 'e' explicit
};

// " before calculating update of coefficient "NAME"" and its "while" companion.
std::string updateCheckText(const char* when, std::string_view coefficient);
// After the loops: the scratch array and yquda over the coefficient's elements (an
// explicit update: yqmmud, on the passes after the first of the midpoint and Gragg
// methods only), its release, and the check after the calculation; false (trace line
// written) on a failure.
bool finishUpdate(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, const Dims7& extents,
                  Status& errmes);

// The coefficient's extents over the sets `Sets`, 1 for each dimension it does not have.
template <int... Sets>
Dims7 updateExtents(const FormulaTables& t)
{
    Dims7 extents{1, 1, 1, 1, 1, 1, 1};
    const std::array<int32_t, sizeof...(Sets)> sets{Sets...};
    for (std::size_t d = 0; d < sets.size(); ++d) extents[d] = t.size(sets[d]);
    return extents;
}

// One update procedure over the sets `Sets`: body(binder, X, U) binds its other arrays
// and, when the binder is ok, stores the change (an explicit update: the new value) of
// every element of X in U. The body and its loops and sums are inlined whole (flatten),
// as in runFormula.
template <int... Sets, class Body>
[[gnu::flatten]] void runUpdate(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes, Body body)
{
    zkaprw(updateCheckText("before", f.coefficient), " ", errmes);
    if (failed(f.procedure, errmes)) return;
    Binder b(step.tables, args, f.arrays, errmes);
    const Coef<Sets...> X = b.coef<Sets...>(f.own);
    const Coef<Sets...> U = b.coef<Sets...>(f.arrays);
    if (b.ok()) body(b, X, U);
    if (errmes.failed()) return peretm(f.procedure, errmes);
    finishUpdate(step, args, f, updateExtents<Sets...>(step.tables), errmes);
}

// A percentage change as a fraction: x / 100.0, in double precision.
inline double pct(double x) { return x / 100.0; }

// A product update over (i, r) by two variables at places 2 and 3: (second / 100 + first / 100) x X.
void twoFactorProduct(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes);
// A product update over (i, r) by f1oct, z and variable 13 at places 2 to 4:
// ((variable 13(r) + f1oct) / 100 + z / 100) x X.
void otherCostProduct(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes);

}  // namespace generated::updates
