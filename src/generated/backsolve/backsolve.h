// The backsolve driver and its four backsolves: after each solve the main program copies a
// right-hand side's condensed variables into the variable store, calls m00033, and copies
// the four eliminated variables (x1laboi, x3a, x2c, x1c) back into its solution vector.
// Each backsolve evaluates its variable's defining equation for every component.
//   m00033   the backsolve driver: the four backsolves in order, each after its detail line
//   s01355   x1laboi from E_x1laboi
//   s01356   x3a from E_x3a
//   s01357   x2c from E_x2c
//   s01358   x1c from E_x1c
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/status.h"
#include "generated/shared/context.h"

namespace generated::backsolve {

// A backsolve: evaluates its equation with the arrays handed in `args.arrays` (its
// coefficient arrays in ascending coefficient number, then its variable arrays in
// ascending variable number); status last.
using BacksolveFunction = void(const FormulaTables& t, const FormulaArgs& args, Status& errmes);

BacksolveFunction s01355, s01356, s01357, s01358;

// One row of the driver: the backsolve, the names of its variable and equation, and the
// store arrays it takes (coefficients, then variables; 0 ends each list).
struct BacksolveRow {
    BacksolveFunction* procedure;
    std::string_view variable;
    std::string_view equation;
    std::array<int16_t, 14> coefficients;
    std::array<int16_t, 8> variables;
};

// The driver's rows in calling order.
extern const std::array<BacksolveRow, 4> kBacksolves;

// The backsolve driver. The main program's seven arguments (subinterval, number of
// subintervals, subintervals started, right-hand side, unit, first-step flag) are not
// used by this model's backsolves and are not taken: `t` carries the set tables and the
// detail-log switch (ECHO1) the main program set for this right-hand side.
void m00033(const FormulaTables& t, Status& errmes);

}  // namespace generated::backsolve
