// The first three generated drivers of the model and the 80 formula procedures they call.
// m00001 forms the first sets and subsets, allocates the coefficients and runs the first
// reads; m00002 runs the next reads and the first 30 formulas; m00003 the next 50
// formulas. The main program calls them in this order, once on every pass, after placing
// the Auxiliary Statement file at its "BCBC" marker, and tests the status after each.
// Every formula procedure takes the formula tables, its do-it letter (it computes unless
// the letter is "n"), its coefficient arrays in ascending coefficient number (the
// zero-divide defaults too for s00079 and s00080) and the status text.
#pragma once

#include "foundation/ftext.h"
#include "foundation/status.h"
#include "generated/shared/context.h"

namespace opening {

// --- Drivers (m00001.cpp, m00002.cpp, m00003.cpp) ---------------------------------------------

// Sets 1-16, subsets 1-16 with their maps placed, 501 coefficients allocated (preliminary
// pass), 18 READ, WRITE and DISPLAY statements.
void m00001(generated::DriverContext& ctx, Status& errmes);
// 20 READ, WRITE and DISPLAY statements and the formulas s00001 to s00030.
void m00002(generated::DriverContext& ctx, Status& errmes);
// The formulas s00031 to s00080.
void m00003(generated::DriverContext& ctx, Status& errmes);

// --- Formula procedures -------------------------------------------------------------------------

generated::FormulaFunction s00001;  // IMPORTS(c,r): BAS1, BAS2 summed over set 1, plus BAS3, BAS5, BAS6, all at element 34 of set 14
generated::FormulaFunction s00002;  // NATTARIFF(c): TARIFF over set 13
generated::FormulaFunction s00003;  // PVAL1A = BAS1 + TAX1 + MAR1 over set 5
generated::FormulaFunction s00004;  // PVAL1T(c,1,i,r): PVAL1A over subset 10
generated::FormulaFunction s00005;  // PVAL1T(c,2,i,r) = PVAL1A(c,34,i,r)
generated::FormulaFunction s00006;  // PVAL1O: PVAL1T over set 16
generated::FormulaFunction s00007;  // PVAL2A = BAS2 + TAX2 + MAR2 over set 5
generated::FormulaFunction s00008;  // PVAL2T(c,1,i,r): PVAL2A over subset 10
generated::FormulaFunction s00009;  // PVAL2T(c,2,i,r) = PVAL2A(c,34,i,r)
generated::FormulaFunction s00010;  // PVAL2O: PVAL2T over set 16
generated::FormulaFunction s00011;  // PVAL3A = BAS3 + TAX3 + MAR3 over set 5
generated::FormulaFunction s00012;  // PVAL3T(c,1,r): PVAL3A over subset 10
generated::FormulaFunction s00013;  // PVAL3T(c,2,r) = PVAL3A(c,34,r)
generated::FormulaFunction s00014;  // PVAL3O: PVAL3T over set 16
generated::FormulaFunction s00015;  // PVAL4R = BAS4 + TAX4 + MAR4 over set 5 (over set 15)
generated::FormulaFunction s00016;  // PVAL5A = BAS5 + TAX5 + MAR5 over set 5
generated::FormulaFunction s00017;  // PVAL6A = BAS6 + TAX6 + MAR6 over set 5
generated::FormulaFunction s00018;  // LABOR(i,r): LAB_OCC_IND over set 10
generated::FormulaFunction s00019;  // NATLABOR(i): LABOR over set 13
generated::FormulaFunction s00020;  // LAB_OCC(o,r): LAB_OCC_IND over set 1
generated::FormulaFunction s00021;  // NATLAB_OCC(o): LAB_OCC over set 13
generated::FormulaFunction s00022;  // AGGLAB(r): LABOR over set 1
generated::FormulaFunction s00023;  // NATAGGLAB: AGGLAB over set 13
generated::FormulaFunction s00024;  // AGGCAP(r): CAPITAL over set 1
generated::FormulaFunction s00025;  // NATAGGCAP: AGGCAP over set 13
generated::FormulaFunction s00026;  // AGGLND(r): LAND over set 1
generated::FormulaFunction s00027;  // NATAGGLND: AGGLND over set 13
generated::FormulaFunction s00028;  // TOTFAC = AGGLAB + AGGCAP + AGGLND
generated::FormulaFunction s00029;  // NATTOTFAC: TOTFAC over set 13
generated::FormulaFunction s00030;  // AGGOCT(r): OTHCOST over set 1
generated::FormulaFunction s00031;  // NATAGGOCT: AGGOCT over set 13
generated::FormulaFunction s00032;  // TOTFACIND = LABOR + CAPITAL + LAND
generated::FormulaFunction s00033;  // NATTOTFACIND(i): TOTFACIND over set 13
generated::FormulaFunction s00034;  // INVEST(i,r): PVAL2O over set 4
generated::FormulaFunction s00035;  // NATINVEST(i): INVEST over set 13
generated::FormulaFunction s00036;  // AGGINV(r): INVEST over set 1
generated::FormulaFunction s00037;  // NATAGGINV: AGGINV over set 13
generated::FormulaFunction s00038;  // AGGCON(r): PVAL3O over set 4
generated::FormulaFunction s00039;  // NATAGGCON: AGGCON over set 13
generated::FormulaFunction s00040;  // AGGEXP(r): PVAL4R(c,m14(r)) over set 4
generated::FormulaFunction s00041;  // AGGEXPNT(r): PVAL4R(m6(j),m14(r)) over set 8
generated::FormulaFunction s00042;  // NATAGGEXP: AGGEXP over set 13
generated::FormulaFunction s00043;  // AGGOTH5(r): PVAL5A over sets 14 and 4
generated::FormulaFunction s00044;  // NATAGGOTH5: AGGOTH5 over set 13
generated::FormulaFunction s00045;  // AGGOTH6(r): PVAL6A over sets 14 and 4
generated::FormulaFunction s00046;  // NATAGGOTH6: PVAL6A over sets 13, 14 and 4
generated::FormulaFunction s00047;  // NATIMPORTS(c): IMPORTS over set 13
generated::FormulaFunction s00048;  // IMPCOST = IMPORTS - TARIFF
generated::FormulaFunction s00049;  // NATIMPCOST = NATIMPORTS - NATTARIFF
generated::FormulaFunction s00050;  // AGGIMP(r): IMPCOST over set 4
generated::FormulaFunction s00051;  // NATAGGIMP: NATIMPCOST over set 4
generated::FormulaFunction s00052;  // AGGTAX1(r): TAX1 over sets 1, 14 and 4
generated::FormulaFunction s00053;  // AGGTAX2(r): TAX2 over sets 1, 14 and 4
generated::FormulaFunction s00054;  // AGGTAX3(r): TAX3 over sets 14 and 4
generated::FormulaFunction s00055;  // AGGTAX4(s): TAX4 over set 4
generated::FormulaFunction s00056;  // AGGTAX5(r): TAX5 over sets 14 and 4
generated::FormulaFunction s00057;  // AGGTAX6(r): TAX6 over sets 14 and 4
generated::FormulaFunction s00058;  // AGGTAXM(r): TARIFF over set 4
generated::FormulaFunction s00059;  // NATAGGTAX1: AGGTAX1 over set 13
generated::FormulaFunction s00060;  // NATAGGTAX2: AGGTAX2 over set 13
generated::FormulaFunction s00061;  // NATAGGTAX3: AGGTAX3 over set 13
generated::FormulaFunction s00062;  // NATAGGTAX4: AGGTAX4 over set 15
generated::FormulaFunction s00063;  // NATAGGTAX5: AGGTAX5 over set 13
generated::FormulaFunction s00064;  // NATAGGTAX6: AGGTAX6 over set 13
generated::FormulaFunction s00065;  // NATAGGTAXM: AGGTAXM over set 13
generated::FormulaFunction s00066;  // NATAGGTAX: the seven tax totals
generated::FormulaFunction s00067;  // AGGTAX(m9(r)) = AGGTAX1 + AGGTAX2 + AGGTAX3 + AGGTAX5
generated::FormulaFunction s00068;  // AGGTAX(34) = NATAGGTAX4 + NATAGGTAX6 + NATAGGTAXM
generated::FormulaFunction s00069;  // NATGDPEX = NATAGGCON + NATAGGINV + NATAGGOTH5 + NATAGGOTH6 + NATAGGEXP - NATAGGIMP
generated::FormulaFunction s00070;  // NATGDPIN = NATTOTFAC + NATAGGOCT + NATAGGTAX
generated::FormulaFunction s00071;  // C_XSFLO(s,d): BAS1, BAS2 over sets 1 and 4, BAS3, BAS5 over set 4, at m10(s)
generated::FormulaFunction s00072;  // C_XSEXP(s): C_XSFLO over set 13 less C_XSFLO(s,m13(s))
generated::FormulaFunction s00073;  // C_XSIMP(d): C_XSFLO over set 15 less C_XSFLO(m14(d),d)
generated::FormulaFunction s00074;  // C_XSFLOJ(i,s,d): BAS1, BAS2 over set 1 plus BAS3, BAS5, at m10(s)
generated::FormulaFunction s00075;  // C_XSEXPJ(i,s): C_XSFLOJ over set 13 less C_XSFLOJ(i,s,m13(s))
generated::FormulaFunction s00076;  // C_XSIMPJ(i,d): C_XSFLOJ over set 15 less C_XSFLOJ(i,m14(d),d)
generated::FormulaFunction s00077;  // C_XSFLOJSQ(i): C_XSFLOJ over sets 13 and 15
generated::FormulaFunction s00078;  // C_XSFLOJSQI: C_XSFLOJSQ over set 4
generated::FormulaFunction s00079;  // SX = C_XSEXPJ / C_XSEXP, guarded
generated::FormulaFunction s00080;  // SM = C_XSIMPJ / C_XSIMP, guarded

}  // namespace opening
