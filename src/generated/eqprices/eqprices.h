// The equation drivers of the price indices, flow prices, wages and regional accounts and
// the submatrix procedures of their generated terms, on the equation-driver and submatrix
// frames of generated/equations.
//   m00021           the driver of equations 128 to 141 (E_natgdpreal to E_xim)
//   m00022           the driver of equations 142 to 162 (E_natxim to E_natrealw, no 158)
//   m00023           the driver of equations 163 to 178 (E_wage_diff to E_lambda)
//   m00024           the driver of equations 179 to 195 (E_natlambda to E_z08_r)
//   m00025           the driver of equations 196 to 211 (E_z09_r to E_hhldy300)
//   m00026           the driver of equations 212 to 230 (E_hhldy410 to E_softy111)
//   m00027           the driver of equations 231 to 248 (E_softy112A to E_dompq120)
//   m00028           the driver of equations 249 to 265 (E_dompq130 to E_dompy210)
//   m00021Equations ... m00028Equations   their tables, for the tests of the call order
//   s00765 ... s00789  p0a, pi, deltax, a4marg_i, xi4, xi5 in the regional price indices
//   s00794           p0a in E_natxi6: C00437 plus C00438 merged through subset 3
//   s00798 ... s00804  the national price indices in E_natxigdp: A * (+-1.0 / NATGDPEX)
//   s00806           pm in E_xim: IMPCOST * (-1.0 / AGGIMP)
//   s00808 ... s00856  the terms of m00022: import shares, flow-price diagonals and cancel
//                    pairs, share differences, the exp_eff identity and the wage sums
//   s00887           -1 in the column of set 15 that subset 14 gives each row of set 13
//   s00901 ... s00907  LAB_OCC_IND times a weight, for each c of set 1, in the rows of E_lambda
//   s00920           naty in E_naty: TINY + NATINVEST on the diagonal
//   s00921 ... s00927  the terms of E_curcapT1 and E_yT, switched on C00136 = C00137 (integers)
//   s00990           arpri in E_rpr: -(C_Z01_I_R + C_Z02_I_R + C_Z03_I_R + TINY) on the diagonal
//   s01028 ... s01046  +1 or -1 in the column of set 12 that subset 9 gives each row of set 13
//   s01051           the one row of E_softq400: minus C_SOFTY130 at each mapped position
//   s01064 ... s01108  +1 or -1 in the column of set 12 that subset 9 gives each row of set 13
//   s01125, s01126   -1 in the column of set 15 that subset 14 gives each row of set 13
#pragma once

#include <span>

#include "generated/equations/eqdriver.h"
#include "generated/equations/submatrix.h"

namespace generated::equations {

void m00021(const EquationPass& pass, Status& errmes);
void m00022(const EquationPass& pass, Status& errmes);
void m00023(const EquationPass& pass, Status& errmes);
void m00024(const EquationPass& pass, Status& errmes);
void m00025(const EquationPass& pass, Status& errmes);
void m00026(const EquationPass& pass, Status& errmes);
void m00027(const EquationPass& pass, Status& errmes);
void m00028(const EquationPass& pass, Status& errmes);
std::span<const DriverEquation> m00021Equations();
std::span<const DriverEquation> m00022Equations();
std::span<const DriverEquation> m00023Equations();
std::span<const DriverEquation> m00024Equations();
std::span<const DriverEquation> m00025Equations();
std::span<const DriverEquation> m00026Equations();
std::span<const DriverEquation> m00027Equations();
std::span<const DriverEquation> m00028Equations();

SubmatrixFunction s00765, s00770, s00774, s00775, s00777, s00779, s00782, s00786, s00789;
SubmatrixFunction s00794, s00798, s00799, s00800, s00801, s00802, s00804, s00806;
SubmatrixFunction s00808, s00810, s00812, s00814, s00815, s00816, s00817, s00818, s00819, s00820;
SubmatrixFunction s00821, s00822, s00823, s00824, s00825, s00830, s00831, s00834, s00855, s00856;
SubmatrixFunction s00887, s00901, s00902, s00903, s00904, s00906, s00907;
SubmatrixFunction s00920, s00921, s00922, s00923, s00924, s00925, s00926, s00927, s00990;
SubmatrixFunction s01028, s01041, s01045, s01046, s01051;
SubmatrixFunction s01064, s01075, s01082, s01085, s01086, s01099, s01100, s01108;
SubmatrixFunction s01125, s01126;

}  // namespace generated::equations
