// The head of the second formula group: m00009 computes TOTFAC_SEC and C00281 to C00329
// (formulas s00164 to s00213), m00010 C00330 to C00379 (s00214 to s00263). Neither reads a
// statement record; each makes its 50 formula calls in model order on every pass, the log
// line first when the group's do-it letter is 'y' and the log switch is on, and stops at
// the first 'E' status with its trace line. The main program calls m00009 and then m00010
// after the first formula group (and after the closure, shocks and subtotals where a pass
// does those there), when its switch for this block is on.
// Every formula procedure takes the formula tables, its do-it letter (it computes unless
// the letter is "n"), its coefficient arrays in ascending coefficient number (the written
// one last) and the status text. Sums of the first user kind's flows are written once in
// flowterms.h and repeated for the second kind through each member's roles.
#pragma once

#include "core/ftext.h"
#include "core/status.h"
#include "generated/shared/context.h"

namespace secondgroup {

// --- Drivers ---------------------------------------------------------------------------------

// Formulas s00164 to s00213 (groups 1483, then the odd groups 1527 to 1623).
void m00009(generated::DriverContext& ctx, Status& errmes);
// Formulas s00214 to s00263 (the odd groups 1625 to 1723).
void m00010(generated::DriverContext& ctx, Status& errmes);

// --- Formula procedures ------------------------------------------------------------------------

// TOTFAC_SEC(r): TOTFACIND over the map of subset 24
void s00164(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00281(r) = (-1 / AGGOCT(r), guarded) x OTHCOST over set 1
void s00165(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00282(r) = -C_Z08_I_R over set 1
void s00166(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00283(r) = -C_Z09_I_R over set 1
void s00167(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00284(r) = -C_Z10_I_R over set 1
void s00168(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00285(i,r) = -LAB_OCC_IND over set 10
void s00169(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00286(i,r): LAB_OCC_IND over set 10, each term subtracted
void s00170(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00287(i,r) = (-1 / AGGLAB(r), guarded) x LAB_OCC_IND over set 10
void s00171(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00288 = -TAX1 x IS_DOM over set 14
void s00172(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00289 = -TAX1 x IS_IMP over set 14
void s00173(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00290: TAX1 x IS_IMP x C00031 over set 14, subtracted, negated
void s00174(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00291 = -TAX1 x IS_DOM x C00035 over set 14
void s00175(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00292 = -TAX1 x IS_IMP x C00031 over set 14
void s00176(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00293(c,s,r) = -TAX1 over set 1
void s00177(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00294(c,j,r) = -(BAS1 and BAS2 over set 1 + BAS3 + BAS5) at P10(j)
void s00178(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00295 = -1 / (TINY + PVAL1O), guarded
void s00179(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00296 = -1 / (TINY + PVAL1T(c,1,i,r)), guarded
void s00180(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00297 = -TAX2 x IS_DOM over set 14
void s00181(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00298 = -TAX2 x IS_IMP over set 14
void s00182(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00299: TAX2 x IS_IMP x C00032 over set 14, subtracted, negated
void s00183(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00300 = -TAX2 x IS_DOM x C00036 over set 14
void s00184(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00301 = -TAX2 x IS_IMP x C00032 over set 14
void s00185(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00302(c,s,r) = -TAX2 over set 1
void s00186(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00303 = -1 / (TINY + PVAL2O), guarded
void s00187(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00304 = -1 / (TINY + PVAL2T(c,1,i,r)), guarded
void s00188(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00305 = -TAX3 x IS_DOM over set 14
void s00189(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00306 = -TAX3 x IS_IMP over set 14
void s00190(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00307: TAX3 x IS_IMP x C00033 over set 14, subtracted, negated
void s00191(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00308 = -TAX3 x IS_DOM x C00037 over set 14
void s00192(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00309 = -TAX3 x IS_IMP x C00033 over set 14
void s00193(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00310 = -PVAL3A x IS_DOM over set 14
void s00194(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00311 = -PVAL3A x IS_IMP over set 14
void s00195(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00312: PVAL3A x IS_IMP x C00033 over set 14, subtracted, negated
void s00196(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00313 = -PVAL3A x IS_DOM x C00037 over set 14
void s00197(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00314 = -PVAL3A x IS_IMP x C00033 over set 14
void s00198(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00315 = -1 / (TINY + PVAL3O), guarded
void s00199(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00316 = -1 / (TINY + PVAL3T(c,1,r)), guarded
void s00200(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00317 = -1 / (TINY + PVAL1A), guarded
void s00201(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00318: shape taxBracketFlow, added to C00293
void s00202(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00319: shape marginTotals
void s00203(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00320: shape kbFlow
void s00204(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00321: shape q2Flow34
void s00205(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00322: shape kaMargins
void s00206(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00323: shape kbMargins
void s00207(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00324: shape q2Margins34
void s00208(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00325: shape rowG<3, 5> (held)
void s00209(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00326: shape rowH<3, 5> (held)
void s00210(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00327: shape rowW<3, 5> (domestic)
void s00211(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00328: shape rowW<3, 5> (imports)
void s00212(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00329: shape rowG<4, 6> (held)
void s00213(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00330: shape rowH<4, 6>
void s00214(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00331: shape rowW<4, 6> (domestic)
void s00215(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00332: shape rowW<4, 6> (imports)
void s00216(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00333: shape gFlow34
void s00217(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00334: shape marginTriple34
void s00218(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00335: shape hFlow34
void s00219(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00336: shape w34Flow
void s00220(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00337: shape w34Margins
void s00221(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00338: shape pvalMargins
void s00222(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00339: shape gHMargins
void s00223(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00340: shape weightedFlow (domestic), added to its base
void s00224(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00341: shape weightedFlow (imports)
void s00225(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00342: shape weightedMargins (domestic)
void s00226(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00343: shape weightedMargins (imports)
void s00227(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00344: shape taxRowTotals
void s00228(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00345: shape subsetRowFourSums<3, 5>
void s00229(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00346: shape subsetRowFourSums<4, 6>
void s00230(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00347: shape rowAt34
void s00231(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00348: shape pvalFlows
void s00232(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00349: shape rowFourSums
void s00233(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00350 = -1 / (TINY + PVAL2A), guarded
void s00234(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00351: shape taxBracketFlow, added to C00302
void s00235(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00352: shape marginTotals
void s00236(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00353: shape kbFlow
void s00237(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00354: shape q2Flow34
void s00238(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00355: shape kaMargins
void s00239(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00356: shape kbMargins
void s00240(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00357: shape q2Margins34
void s00241(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00358: shape rowG<3, 5>, added to its base
void s00242(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00359: shape rowH<3, 5>, added to its base
void s00243(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00360: shape rowW<3, 5> (domestic), added to its base
void s00244(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00361: shape rowW<3, 5> (imports), added to its base
void s00245(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00362: shape rowG<4, 6>, added to its base
void s00246(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00363: shape rowH<4, 6>, added to its base
void s00247(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00364: shape rowW<4, 6> (domestic), added to its base
void s00248(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00365: shape rowW<4, 6> (imports), added to its base
void s00249(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00366: shape gFlow34, added to its base
void s00250(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00367: shape marginTriple34, added to its base
void s00251(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00368: shape hFlow34, added to its base
void s00252(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00369: shape w34Flow, added to its base
void s00253(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00370: shape w34Margins
void s00254(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00371: shape w34Margins, added to its base
void s00255(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00372: shape pvalMargins (negated twice)
void s00256(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00373: shape gHMargins, added to its base
void s00257(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00374: shape weightedFlow (domestic), added to its base
void s00258(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00375: shape weightedFlow (imports), added to its base
void s00259(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00376: shape weightedMargins (domestic)
void s00260(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00377: shape weightedMargins (imports)
void s00261(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00378: shape weightedMargins (domestic), added to its base
void s00262(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00379: shape weightedMargins (imports), added to its base
void s00263(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);

}  // namespace secondgroup
