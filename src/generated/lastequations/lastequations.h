// The model's last four equation drivers, equations 266 to 335 (regional incomes and
// taxes, the government budget and public debt, labour supply and population, regional
// incomes and spending by region group), with the submatrix procedures of their generated
// terms. The main program calls m00029 to m00032 in this order after m00028, on the same
// EquationPass, while the status does not begin with 'E'.
//   m00029 ... m00032              the drivers (equations 266-280, 281-299, 300-316, 317-335)
//   m00029Equations ... m00032Equations  their tables, for the tests of the call order
//   s01168, s01191, s01196         m00029's procedures (taxrev4, xi2, psexp)
//   s01220 ... s01262              m00030's procedures (gspexp, g_r, ig_r and the debt terms)
//   s01305, s01306, s01311, s01315 m00031's procedures (pop, delpopfudget, del_fgt)
//   s01325 ... s01337              yr_r in E_yr_car ... E_yr_nue: minus C_DOMPQ000 over a region group
//   s01339 ... s01351              ev in E_ev_car ... E_ev_nue: minus one over a region group
#pragma once

#include <span>

#include "generated/equations/eqdriver.h"

namespace generated::equations {

void m00029(const EquationPass& pass, Status& errmes);  // equations 266-280: dompy, incomes, E_bstar
void m00030(const EquationPass& pass, Status& errmes);  // equations 281-299: budget and public debt
void m00031(const EquationPass& pass, Status& errmes);  // equations 300-316: labour, population, E_GT
void m00032(const EquationPass& pass, Status& errmes);  // equations 317-335: region groups, E_z_tot_sec

std::span<const DriverEquation> m00029Equations();  // m00029's equations and terms
std::span<const DriverEquation> m00030Equations();  // m00030's equations and terms
std::span<const DriverEquation> m00031Equations();  // m00031's equations and terms
std::span<const DriverEquation> m00032Equations();  // m00032's equations and terms

SubmatrixFunction s01168, s01191, s01196;
SubmatrixFunction s01220, s01235, s01241, s01257, s01258, s01259, s01261, s01262;
SubmatrixFunction s01305, s01306, s01311, s01315;
SubmatrixFunction s01325, s01327, s01329, s01331, s01333, s01335, s01337;
SubmatrixFunction s01339, s01341, s01343, s01345, s01347, s01349, s01351;

}  // namespace generated::equations
