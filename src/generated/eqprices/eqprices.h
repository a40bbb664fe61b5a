// The equation drivers of the price indices, flow prices, wages and regional accounts and
// the submatrix procedures of their generated terms, on the equation-driver and submatrix
// frames of generated/equations.
//   m00028           the driver of equations 249 to 265 (E_dompq130 to E_dompy210)
//   m00028Equations  its table, for the tests of the call order
//   s01125, s01126   -1 in the column of set 15 that subset 14 gives each row of set 13
#pragma once

#include <span>

#include "generated/equations/eqdriver.h"
#include "generated/equations/submatrix.h"

namespace generated::equations {

void m00028(const EquationPass& pass, Status& errmes);
std::span<const DriverEquation> m00028Equations();

SubmatrixFunction s01125, s01126;

}  // namespace generated::equations
