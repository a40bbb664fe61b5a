// The drivers that end the model's second formula group, and their 123 formula procedures:
// m00011 computes C00380 to C00429, m00012 C00430 to C00479, m00013 C00480 to C00502,
// formulas only (no statement, allocation or test of the pass). The main program calls
// them after m00009 and m00010, in this order, whenever it runs the group, each only after
// the one before returned without an 'E' status (s00364 reads C00471, which s00355 writes). Every formula procedure takes the
// formula tables, its do-it letter (it computes unless the letter is "n"), its
// coefficient arrays in ascending coefficient number and the status text.
#pragma once

#include "core/ftext.h"
#include "core/status.h"
#include "generated/shared/context.h"

namespace groupend {

// --- Drivers (m00011.cpp, m00012.cpp, m00013.cpp) ------------------------------------------

// Formulas s00264 to s00313 (groups 1725 to 1823, odd).
void m00011(generated::DriverContext& ctx, Status& errmes);
// Formulas s00314 to s00363 (groups 1825 to 1923, odd).
void m00012(generated::DriverContext& ctx, Status& errmes);
// Formulas s00364 to s00386 (groups 1925 to 1969, odd).
void m00013(generated::DriverContext& ctx, Status& errmes);

// --- Formula procedures ------------------------------------------------------------------------

// The formulas of m00011.
// C00380 = B + A + C, the second user's tax row totals
void s00264(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00381 = C00345 + the second user's four row sums (set 5)
void s00265(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00382 = C00346 + the second user's four row sums (set 6)
void s00266(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00383 = C00347 + the second user's row sums at element 34
void s00267(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00384: PVAL2A x C00350 x BAS2 over set 14
void s00268(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00385 = C00349 + the second user's four row sums
void s00269(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00386 = -1 / (TINY + PVAL3A), guarded
void s00270(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00387: ALPHA_I x C00315 x PVAL3A x C00386 x MAR3 over set 14
void s00271(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00388: DELTA x C00315 x PVAL3A x C00386 x MAR3 over sets 14 and 4
void s00272(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00389: DELTA x C00315 x PVAL3A x C00386 x MAR3 over set 4
void s00273(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00390 = B + A + C, the margin sums of the third user with C00305 to C00309
void s00274(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00391: the bracket with TAX3 times C00386 x MAR3, negated, over set 4
void s00275(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00392: the mapped bracket with C00305, C00308 times C00386 x MAR3 over set 4
void s00276(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00393: -(C00307 x C00386 x MAR3) at element 34 over set 4
void s00277(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00394 = C00358 + the U sum over set 13 of the set-5 commodities
void s00278(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00395 = C00359 + the cross sum over set 13 of the set-5 commodities
void s00279(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00396 = C00360 + the IS_DOM sum over set 13 (set 5)
void s00280(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00397 = C00361 + the IS_IMP sum at element 34 over set 13 (set 5)
void s00281(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00398 = C00362 + the U sum over set 13 of the set-6 commodities
void s00282(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00399 = C00363 + the cross sum over set 13 of the set-6 commodities
void s00283(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00400 = C00364 + the IS_DOM sum over set 13 (set 6)
void s00284(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00401 = C00365 + the IS_IMP sum at element 34 over set 13 (set 6)
void s00285(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00402: the U and V margin sums at element 34, the fixed term and C00367
void s00286(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00403 = B + A + C, the margin sums of the third user with C00310 to C00314
void s00287(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00404: the bracket with 1 - IS_DOM x C00037 times C00386 x MAR3 over set 4
void s00288(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00405: the mapped bracket with C00310, C00313 times C00386 x MAR3 over set 4
void s00289(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00406: -(C00312 x C00386 x MAR3) at element 34 over set 4
void s00290(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00407 = B + A + C + D + C00373, the U and V margin sums at M10(p)
void s00291(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00408: -(BAS3 x IS_DOM x C00037 x C00386 x MAR3) at M10(p) over set 4
void s00292(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00409: -(BAS3 x IS_IMP x C00033 x C00386 x MAR3) at element 34 over set 4
void s00293(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00410 = C00378 + the sum of C00408
void s00294(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00411 = C00379 + the sum of C00409
void s00295(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00412: -(PVAL3A x C00386 x MAR3) over sets 14 and 4, times -1 / AGGCON
void s00296(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00413: -(PVAL3A x C00386 x MAR3) over set 4, times -1 / AGGCON
void s00297(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00414: ALPHA_I x C00315 x PVAL3A x C00386 x BAS3 over set 14
void s00298(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00415: DELTA x C00315 x PVAL3A x C00386 x BAS3 over set 14
void s00299(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00416 = B + A - C00307 x C00386 x BAS3 at element 34
void s00300(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00417: the U and V sums weighted by C00133 less the two fixed terms
void s00301(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00418 = B + A + C + D + C00381, the U and V sums of the set-5 commodities
void s00302(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00419 = B + A + C + D + C00382, the U and V sums of the set-6 commodities
void s00303(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00420: the U and V sums at element 34 plus the fixed-element term and C00383
void s00304(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00421: the two bracketed sums less C00312 x C00386 x BAS3 at element 34
void s00305(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00422: the U and V sums at M10(p) less the fixed-element terms, plus C00385
void s00306(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00423: PVAL3A x C00386 x BAS3 / AGGCON over set 14, the quotient in every step
void s00307(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00424 = -1 / (TINY + PVAL4R), guarded
void s00308(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00425: the negated sum over set 8 of -(PVAL4R x C00424 x MAR4)
void s00309(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00426: the negated sum over set 8 of PVAL4R x C00424 x (TINY + PVAL4R)
void s00310(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00427: the sum over set 4 of -(PVAL4R x C00424 x MAR4) at M14, times -1 / AGGEXP
void s00311(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00428: the sum over set 4 of PVAL4R x C00424 x (TINY + PVAL4R) at M14, times -1 / AGGEXP
void s00312(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00429 = -1 - the same sum times 1 / AGGEXP
void s00313(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);

// The formulas of m00012 and m00013.
// C00430 = -1 / (TINY + PVAL5A), guarded
void s00314(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00431: PVAL5A x C00430 x MAR5 over sets 14 and 4, times -1 / AGGOTH5
void s00315(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00432: PVAL5A x C00430 x MAR5 over set 4, times -1 / AGGOTH5
void s00316(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00433: the negated sum of BAS5 over set 14
void s00317(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00434: PVAL5A x C00430 x BAS5 / AGGOTH5 over set 14
void s00318(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00435 = -1 / (TINY + PVAL6A), guarded
void s00319(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00436: PVAL6A x C00435 x MAR6 over set 4, times -1 / AGGOTH6
void s00320(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00437: PVAL6A x C00435 x (BAS6 + TAX6) over set 13
void s00321(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00438: PVAL6A x C00435 x MAR6 over sets 13 and 4
void s00322(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00439: PVAL6A x C00435 x MAR6 over set 4
void s00323(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00440: the negated sum of BAS6 over set 14
void s00324(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00441: PVAL6A x C00435 x BAS6 / AGGOTH6 over set 14
void s00325(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00442: PVAL6A x C00435 x BAS6 over sets 13 and 14
void s00326(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00443: C00288 + C00289 over set 4
void s00327(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00444: -BAS1 x (IS_DOM + IS_IMP) over set 4 at M10
void s00328(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00445: C00297 + C00298 over set 4
void s00329(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00446: -BAS2 x (IS_DOM + IS_IMP) over set 4 at M10
void s00330(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00447: (C00305 + C00306) x ALPHA_I over set 4
void s00331(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00448: (C00305 + C00306) x (1 - ALPHA_I) over set 4
void s00332(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00449 = C00390 - (C00305 + C00306) x C00387 over set 4
void s00333(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00450 = C00391 - the weighted MAR3 sum over set 4
void s00334(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00451 = C00418 + the indicator sum over set 13 (set 5)
void s00335(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00452 = C00394 + the base-plus-tax sum over set 13 (set 5)
void s00336(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00453 = C00419 + the indicator sum over set 13 (set 6)
void s00337(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00454 = C00398 + the base-plus-tax sum over set 13 (set 6)
void s00338(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00455: (C00310 + C00311) x ALPHA_I over set 4
void s00339(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00456: (C00310 + C00311) x (1 - ALPHA_I) over set 4
void s00340(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00457 = C00403 - (C00310 + C00311) x C00387 over set 4
void s00341(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00458 = C00404 - the weighted MAR3 sum over set 4
void s00342(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00459: -BAS3 x (IS_DOM + IS_IMP) x ALPHA_I over set 4 at M10
void s00343(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00460: -BAS3 x (IS_DOM + IS_IMP) x (1 - ALPHA_I) over set 4 at M10
void s00344(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00461 = C00407 + BAS3 x (IS_DOM + IS_IMP) x C00387 over set 4
void s00345(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00462: -C00133 x (IS_DOM + IS_IMP) x MAR1 over sets 14 and 4
void s00346(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00463: MAR1 times the bracket over BAS1, over sets 1 and 14
void s00347(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00464: MAR1 times the bracket over MAR1, over sets 1, 14 and 4
void s00348(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00465: the IS_IMP margin sum with BAS1 + TAX1 at element 34
void s00349(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00466: the IS_IMP margin sum with MAR1 at element 34
void s00350(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00467: the negated sum of MAR1 over sets 1 and 4
void s00351(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00468: -C00133 x (IS_DOM + IS_IMP) x MAR2 over sets 14 and 4
void s00352(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00469 = C00463 + MAR2 times the bracket over BAS2
void s00353(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00470 = C00464 + MAR2 times the bracket over MAR2
void s00354(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00471 = C00465 + the IS_IMP margin sum with BAS2 + TAX2
void s00355(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00472: the IS_IMP margin sum with MAR2 at element 34
void s00356(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00473: the negated sum of MAR2 over sets 1 and 4
void s00357(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00474 = C00466 + the IS_IMP margin sum with MAR2
void s00358(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00475 = C00467 - MAR2 over sets 1 and 4
void s00359(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00476: -C00133 x (IS_DOM + IS_IMP) x MAR3 x ALPHA_I over sets 14 and 4
void s00360(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00477: the same with 1 - ALPHA_I
void s00361(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00478 = C00469 + (C00133 x (IS_DOM + IS_IMP) x C00414 + C00417) x MAR3 over set 14
void s00362(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00479 = C00470 + the bracketed MAR3 sum over sets 14 and 4
void s00363(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00480 = C00471 - the IS_IMP MAR3 sum with BAS3 + TAX3 at element 34
void s00364(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00481: the negated IS_IMP MAR3 sum with MAR3 at element 34
void s00365(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00482: the negated sum of MAR3 over set 4
void s00366(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00483 = C00474 - the IS_IMP MAR3 sum
void s00367(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00484 = C00475 - MAR3 over set 4
void s00368(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00485: the negated sum of MAR4 over set 4
void s00369(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00486: the negated sum of MAR5 over set 4
void s00370(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00487 = C00484 - MAR5 over set 4
void s00371(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00488: the negated sum of MAR6 over set 4
void s00372(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00489 = C00487 - MAR6 over set 4
void s00373(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00490: (C00029 - C00030) x LAB_OCC_IND over set 10
void s00374(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00491: -(1 - C00029) x LAB_OCC_IND over set 10
void s00375(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00492: -LAB_OCC_IND x C00039 over set 10
void s00376(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00493: -LAB_OCC_IND x C00029 over set 10
void s00377(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00494: -LAB_OCC_IND x C00131 over set 10
void s00378(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00495: LAB_OCC_IND x C00030 over set 10
void s00379(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00496: LAB_OCC_IND x (C00029 - C00030) / AGGLAB over set 10
void s00380(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00497: -LAB_OCC_IND x (1 - C00029) / AGGLAB over set 10
void s00381(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00498: -LAB_OCC_IND x C00039 / AGGLAB over set 10
void s00382(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00499: -LAB_OCC_IND x C00029 / AGGLAB over set 10
void s00383(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00500: -LAB_OCC_IND x C00131 / AGGLAB over sets 1 and 10
void s00384(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00501 = C00287 + LAB_OCC_IND x C00030 / AGGLAB over set 10
void s00385(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C00502: the negated sum of LAB_OCC_IND x C00131 over set 1
void s00386(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);

}  // namespace groupend
