// The drivers that finish the model's first formula group, and the 83 formula procedures
// they call. m00004 runs reads, two ZERODIVIDE statements and the formulas S3COM to
// C_Z04_R; m00005 the formulas C_Z05_R to C_HHLDD002 among reads; m00006 reads, the
// formulas C_TI to BT and the SET statement of set 17 (then, on the preliminary pass, the
// allocation of C00258 over it); m00007 reads, the formulas B0 to C_PR1, seven SET and
// seven SUBSET statements (sets 18 to 24 as subsets 17 to 23 of set 13), the seven subset
// totals and one more SET statement; m00008 the SUBSET statement of subset 24. The main
// program calls them after m00003, in this order, once on every pass, and tests the
// status after each. The first-step-only formulas (VALK_0, VALK_T1, INVEST_0, P_GLOBAL, B0,
// N_DEBT, DEBT_RATIO_0, DEBT0, C_FM_0, C_G_0, C_RM_0) run on the preliminary pass and the
// first step alone (DriverContext FSTPAS), keeping their values after.
// Every formula procedure takes the formula tables, its do-it letter (it computes unless
// the letter is "n"), its coefficient arrays in ascending coefficient number (S3COM,
// ALPHA, EPS and K_TERM the zero-divide defaults too) and the status text.
#pragma once

#include "core/ftext.h"
#include "core/status.h"
#include "generated/shared/context.h"

namespace firstgroup {

// --- Drivers (m00004.cpp ... m00008.cpp) -----------------------------------------------------

// 25 READ, WRITE and DISPLAY statements, 2 ZERODIVIDE statements, formulas s00081 to s00105.
void m00004(generated::DriverContext& ctx, Status& errmes);
// 27 READ, WRITE and DISPLAY statements, formulas s00106 to s00128.
void m00005(generated::DriverContext& ctx, Status& errmes);
// 35 READ, WRITE and DISPLAY statements, the SET statement of set 17, C00258 allocated
// (preliminary pass), formulas s00129 to s00143.
void m00006(generated::DriverContext& ctx, Status& errmes);
// 15 READ, WRITE and DISPLAY statements, 8 SET and 7 SUBSET statements, formulas s00144 to s00163.
void m00007(generated::DriverContext& ctx, Status& errmes);
// The SUBSET statement of subset 24.
void m00008(generated::DriverContext& ctx, Status& errmes);

// --- Formula procedures -------------------------------------------------------------------------

// S3COM(c,r) = PVAL3O(c,r) / AGGCON(r), under the zero-divide default
void s00081(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// ALPHA(r) = -1 / FRISCH(r), guarded
void s00082(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// EPS(c,r) = DELTA(c,r) / S3COM(c,r), under the zero-divide default
void s00083(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// ALPHA_I(c,r) = ALPHA(r) x EPS(c,r)
void s00084(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// DIRSALES(c,k): the basic flows of commodity c from source P10(k) to every user
void s00085(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// MARSALES(m,k): the margins on flows into region P13(k)
void s00086(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// SALES(P4(q),k) = DIRSALES(P4(q),k)
void s00087(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// SALES(P3(m),k) = DIRSALES(P3(m),k) + MARSALES(m,k)
void s00088(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// COSTS(j,r): intermediate inputs, margins, taxes, labour and factors of industry j
void s00089(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// LOSTGOODS(c,k) = SALES(c,k) - COSTS(P15(c),P13(k))
void s00090(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// LOSTGOODS1(c): LOSTGOODS over set 15
void s00091(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// LOSTGOODS2(k): LOSTGOODS over set 4
void s00092(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// IS_DOM = 1 at the domestic sources
void s00093(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// IS_DOM(34) = 0
void s00094(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// IS_IMP = 0 at the domestic sources
void s00095(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// IS_IMP(34) = 1
void s00096(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// TINY = 1.0E-17
void s00097(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// K_TERM = 1 + 1 / C00137, guarded
void s00098(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// VALK_0 = VALKT (first step only)
void s00099(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// VALK_T1 = VALKT (first step only)
void s00100(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// INVEST_0 = INVEST (first step only)
void s00101(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z01_R(r): C_Z01_I_R over set 1
void s00102(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z02_R(r): C_Z02_I_R over set 1
void s00103(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z03_R(r): C_Z03_I_R over set 1
void s00104(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z04_R(r): C_Z04_I_R over set 1
void s00105(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z05_R(r): C_Z05_I_R over set 1
void s00106(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z06_R(r): C_Z06_I_R over set 1
void s00107(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z07_R(r): C_Z07_I_R over set 1
void s00108(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z08_R(r): C_Z08_I_R over set 1
void s00109(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z09_R(r): C_Z09_I_R over set 1
void s00110(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z10_R(r): C_Z10_I_R over set 1
void s00111(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_ZG_R = C_Z02_R + C_Z04_R + C_Z06_R + C_Z08_R
void s00112(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_CAP_HH(r) = NATAGGCAP x (AGGLAB(r) / NATAGGLAB), guarded
void s00113(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_GOS_HH = C_ZG_R - C_Z04_R + C_CAP_HH
void s00114(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_ZT_R = C_Z03_R + C_Z05_R + C_Z07_R + C_Z09_R
void s00115(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z01: C_Z01_R over set 13
void s00116(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z02: C_Z02_R over set 13
void s00117(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z03: C_Z03_R over set 13
void s00118(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z04: C_Z04_R over set 13
void s00119(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z05: C_Z05_R over set 13
void s00120(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z06: C_Z06_R over set 13
void s00121(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z07: C_Z07_R over set 13
void s00122(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z08: C_Z08_R over set 13
void s00123(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z09: C_Z09_R over set 13
void s00124(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_Z10: C_Z10_R over set 13
void s00125(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_PBP: C_PBP_R over set 12
void s00126(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_HHLDD001(r) = C_LABSUP(r) / (C_LABSUP(r) - C_EMPLOY(r)), guarded
void s00127(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_HHLDD002(r) = C_EMPLOY(r) / (C_LABSUP(r) - C_EMPLOY(r)), guarded
void s00128(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_TI: C_DOMPY320 over set 13
void s00129(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_SUBSIDIES = 0
void s00130(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_IG: C_IG_R over set 12
void s00131(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_IP: C_IP_R over set 13
void s00132(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_TY: C_DOMPY120 and C_DOMPY220 over set 13
void s00133(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YF: C_DOMPY100 and C_DOMPY200 over set 13
void s00134(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YL: C_DOMPY100 over set 13
void s00135(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YLSTAR: C_DOMPY110 over set 13
void s00136(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YN: C_DOMPQ000 over set 13
void s00137(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_ZG = C_Z02 + C_Z04 + C_Z06 + C_Z08
void s00138(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_ZT = C_Z03 + C_Z05 + C_Z07 + C_Z09
void s00139(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// NATBT: C_DOMPQ300 over set 13
void s00140(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_DEBTG(j) = (C_SOFTQ400(j) - C_SOFTY130(j)) / C00246, guarded
void s00141(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// P_GLOBAL = 1 (first step only)
void s00142(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// BT = (NATAGGIMP - NATAGGEXP) / P_GLOBAL, guarded
void s00143(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// B0 = BT (first step only)
void s00144(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// M_DEBT: C00260 ** (C00137 - C00258(t)) x (C00258(t) - 1) / C00137 over set 17, guarded
void s00145(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// N_DEBT: C00260 ** (C00137 - C00258(t)) over set 17, guarded (first step only)
void s00146(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// DEBT_RATIO_0 = DEBT_RATIO (first step only)
void s00147(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// DEBT = DEBT_RATIO x NATGDPEX / P_GLOBAL, guarded
void s00148(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// DEBT0 = DEBT (first step only)
void s00149(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_FM_0 = C_FM (first step only)
void s00150(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_G_0 = C_G (first step only)
void s00151(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_NATEMPLOY: C_EMPLOY over set 13
void s00152(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_NATLABSUP: C_LABSUP over set 13
void s00153(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_PA2 = 50 x (C00137 + 1)
void s00154(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_RM_0 = C_RM (first step only)
void s00155(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_PR1(r) = (C_RM_0(r) + C_FM_0(r) + C_G_0(r)) x (100 x C00137)
void s00156(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YN_CAR: C_DOMPQ000 over subset 17
void s00157(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YN_OCC: C_DOMPQ000 over subset 18
void s00158(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YN_NOR: C_DOMPQ000 over subset 19
void s00159(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YN_SUR: C_DOMPQ000 over subset 20
void s00160(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YN_PAC: C_DOMPQ000 over subset 21
void s00161(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YN_BOG: C_DOMPQ000 over subset 22
void s00162(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);
// C_YN_NUE: C_DOMPQ000 over subset 23
void s00163(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, Status& errmes);

}  // namespace firstgroup
