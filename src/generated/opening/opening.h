// The first three generated drivers of the model and the 80 formula procedures they call.
// m00001 forms the first sets and subsets, allocates the coefficients and runs the first
// reads; m00002 runs the next reads and the first 30 formulas; m00003 the next 50
// formulas. The main program calls them in this order, once on every pass, after placing
// the Auxiliary Statement file at its "BCBC" marker, and tests the status after each.
// Every formula procedure takes the formula tables, its do-it letter (it computes unless
// the letter is "n"), its coefficient arrays in ascending coefficient number (the
// zero-divide defaults too for s00079 and s00080) and the status text.
#pragma once

#include "core/ftext.h"
#include "core/status.h"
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

// IMPORTS(c,r): BAS1, BAS2 summed over set 1, plus BAS3, BAS5, BAS6, all at element 34 of set 14
void s00001(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATTARIFF(c): TARIFF over set 13
void s00002(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL1A = BAS1 + TAX1 + MAR1 over set 5
void s00003(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL1T(c,1,i,r): PVAL1A over subset 10
void s00004(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL1T(c,2,i,r) = PVAL1A(c,34,i,r)
void s00005(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL1O: PVAL1T over set 16
void s00006(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL2A = BAS2 + TAX2 + MAR2 over set 5
void s00007(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL2T(c,1,i,r): PVAL2A over subset 10
void s00008(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL2T(c,2,i,r) = PVAL2A(c,34,i,r)
void s00009(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL2O: PVAL2T over set 16
void s00010(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL3A = BAS3 + TAX3 + MAR3 over set 5
void s00011(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL3T(c,1,r): PVAL3A over subset 10
void s00012(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL3T(c,2,r) = PVAL3A(c,34,r)
void s00013(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL3O: PVAL3T over set 16
void s00014(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL4R = BAS4 + TAX4 + MAR4 over set 5 (over set 15)
void s00015(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL5A = BAS5 + TAX5 + MAR5 over set 5
void s00016(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// PVAL6A = BAS6 + TAX6 + MAR6 over set 5
void s00017(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// LABOR(i,r): LAB_OCC_IND over set 10
void s00018(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATLABOR(i): LABOR over set 13
void s00019(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// LAB_OCC(o,r): LAB_OCC_IND over set 1
void s00020(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATLAB_OCC(o): LAB_OCC over set 13
void s00021(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGLAB(r): LABOR over set 1
void s00022(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGLAB: AGGLAB over set 13
void s00023(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGCAP(r): CAPITAL over set 1
void s00024(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGCAP: AGGCAP over set 13
void s00025(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGLND(r): LAND over set 1
void s00026(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGLND: AGGLND over set 13
void s00027(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// TOTFAC = AGGLAB + AGGCAP + AGGLND
void s00028(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATTOTFAC: TOTFAC over set 13
void s00029(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGOCT(r): OTHCOST over set 1
void s00030(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGOCT: AGGOCT over set 13
void s00031(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// TOTFACIND = LABOR + CAPITAL + LAND
void s00032(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATTOTFACIND(i): TOTFACIND over set 13
void s00033(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// INVEST(i,r): PVAL2O over set 4
void s00034(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATINVEST(i): INVEST over set 13
void s00035(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGINV(r): INVEST over set 1
void s00036(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGINV: AGGINV over set 13
void s00037(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGCON(r): PVAL3O over set 4
void s00038(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGCON: AGGCON over set 13
void s00039(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGEXP(r): PVAL4R(c,m14(r)) over set 4
void s00040(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGEXPNT(r): PVAL4R(m6(j),m14(r)) over set 8
void s00041(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGEXP: AGGEXP over set 13
void s00042(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGOTH5(r): PVAL5A over sets 14 and 4
void s00043(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGOTH5: AGGOTH5 over set 13
void s00044(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGOTH6(r): PVAL6A over sets 14 and 4
void s00045(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGOTH6: PVAL6A over sets 13, 14 and 4
void s00046(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATIMPORTS(c): IMPORTS over set 13
void s00047(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// IMPCOST = IMPORTS - TARIFF
void s00048(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATIMPCOST = NATIMPORTS - NATTARIFF
void s00049(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGIMP(r): IMPCOST over set 4
void s00050(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGIMP: NATIMPCOST over set 4
void s00051(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGTAX1(r): TAX1 over sets 1, 14 and 4
void s00052(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGTAX2(r): TAX2 over sets 1, 14 and 4
void s00053(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGTAX3(r): TAX3 over sets 14 and 4
void s00054(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGTAX4(s): TAX4 over set 4
void s00055(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGTAX5(r): TAX5 over sets 14 and 4
void s00056(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGTAX6(r): TAX6 over sets 14 and 4
void s00057(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGTAXM(r): TARIFF over set 4
void s00058(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGTAX1: AGGTAX1 over set 13
void s00059(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGTAX2: AGGTAX2 over set 13
void s00060(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGTAX3: AGGTAX3 over set 13
void s00061(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGTAX4: AGGTAX4 over set 15
void s00062(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGTAX5: AGGTAX5 over set 13
void s00063(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGTAX6: AGGTAX6 over set 13
void s00064(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGTAXM: AGGTAXM over set 13
void s00065(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATAGGTAX: the seven tax totals
void s00066(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGTAX(m9(r)) = AGGTAX1 + AGGTAX2 + AGGTAX3 + AGGTAX5
void s00067(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// AGGTAX(34) = NATAGGTAX4 + NATAGGTAX6 + NATAGGTAXM
void s00068(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATGDPEX = NATAGGCON + NATAGGINV + NATAGGOTH5 + NATAGGOTH6 + NATAGGEXP - NATAGGIMP
void s00069(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATGDPIN = NATTOTFAC + NATAGGOCT + NATAGGTAX
void s00070(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_XSFLO(s,d): BAS1, BAS2 over sets 1 and 4, BAS3, BAS5 over set 4, at m10(s)
void s00071(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_XSEXP(s): C_XSFLO over set 13 less C_XSFLO(s,m13(s))
void s00072(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_XSIMP(d): C_XSFLO over set 15 less C_XSFLO(m14(d),d)
void s00073(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_XSFLOJ(i,s,d): BAS1, BAS2 over set 1 plus BAS3, BAS5, at m10(s)
void s00074(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_XSEXPJ(i,s): C_XSFLOJ over set 13 less C_XSFLOJ(i,s,m13(s))
void s00075(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_XSIMPJ(i,d): C_XSFLOJ over set 15 less C_XSFLOJ(i,m14(d),d)
void s00076(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_XSFLOJSQ(i): C_XSFLOJ over sets 13 and 15
void s00077(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_XSFLOJSQI: C_XSFLOJSQ over set 4
void s00078(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// SX = C_XSEXPJ / C_XSEXP, guarded
void s00079(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// SM = C_XSIMPJ / C_XSIMP, guarded
void s00080(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);

}  // namespace opening
