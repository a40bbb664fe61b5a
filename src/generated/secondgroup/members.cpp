// The flow formulas as members of their shapes: each row binds the roles to the member's
// argument positions. A second-kind member repeats its first-kind counterpart's shape with
// BAS2, TAX2, MAR2, PVAL2A, C00032, C00036, C00297, C00299, C00300, C00301, C00303, C00304
// and C00350 in the roles of BAS1, TAX1, MAR1, PVAL1A, C00031, C00035, C00288, C00290,
// C00291, C00292, C00295, C00296 and C00317, adding its sums to the counterpart's result
// where it has a base. C00325, C00326 and C00329 hold temporaries in single precision;
// their repeats, and C00330, hold nothing.
#include "generated/secondgroup/flowterms.h"
#include "generated/secondgroup/secondgroup.h"

namespace secondgroup {

using generated::FormulaArgs;
using generated::FormulaTables;

namespace {

// Positions shared by several members.
// bas, tax, ca, cb, pval, dom, q1, q4, base, cr, rec, written: C00318 and C00351
constexpr FlowRoles kTaxBracket{.bas = 1, .tax = 2, .pval = 5, .ca = 3, .cb = 4, .dom = 6, .q1 = 7, .q4 = 8, .cr = 10, .rec = 11, .base = 9, .written = 12};
// mar, tax, ca, cb, pval, dom, q1, q2, q3, q4, cr, cs, rec: C00319 and C00352
constexpr FlowRoles kMarginTotals{.tax = 2, .mar = 1, .pval = 5, .ca = 3, .cb = 4, .dom = 6, .q1 = 7, .q2 = 8, .q3 = 9, .q4 = 10, .cr = 11, .cs = 12, .rec = 13, .written = 14};
// bas, tax, ca, pval, q1, q3, cs, rec: C00320 and C00353
constexpr FlowRoles kKbFlow{.bas = 1, .tax = 2, .pval = 4, .ca = 3, .q1 = 5, .q3 = 6, .cs = 7, .rec = 8, .written = 9};
// bas, tax, q2, rec: C00321 and C00354
constexpr FlowRoles kQ2Flow{.bas = 1, .tax = 2, .q2 = 3, .rec = 4, .written = 5};
// mar, tax, ca, cb, pval, dom, q1, q4, cr, rec: C00322 and C00355
constexpr FlowRoles kKaMargins{.tax = 2, .mar = 1, .pval = 5, .ca = 3, .cb = 4, .dom = 6, .q1 = 7, .q4 = 8, .cr = 9, .rec = 10, .written = 11};
// mar, ca, pval, q1, q3, cs, rec: C00323 and C00356
constexpr FlowRoles kKbMargins{.mar = 1, .pval = 3, .ca = 2, .q1 = 4, .q3 = 5, .cs = 6, .rec = 7, .written = 8};
// mar, q2, rec: C00324 and C00357
constexpr FlowRoles kQ2Margins{.mar = 1, .q2 = 2, .rec = 3, .written = 4};
// bas, tax, ca, pval, dom, imp, cr, rec: C00325, C00329, C00333
constexpr FlowRoles kG{.bas = 1, .tax = 2, .pval = 4, .ca = 3, .dom = 5, .imp = 6, .cr = 7, .rec = 8, .written = 9};
// the same with a base before rec: C00358, C00362, C00366
constexpr FlowRoles kGBase{.bas = 1, .tax = 2, .pval = 4, .ca = 3, .dom = 5, .imp = 6, .cr = 7, .rec = 9, .base = 8, .written = 10};
// bas, tax, ca, cb, pval, dom, cs, rec: C00326, C00330, C00335
constexpr FlowRoles kH{.bas = 1, .tax = 2, .pval = 5, .ca = 3, .cb = 4, .dom = 6, .cs = 7, .rec = 8, .written = 9};
constexpr FlowRoles kHBase{.bas = 1, .tax = 2, .pval = 5, .ca = 3, .cb = 4, .dom = 6, .cs = 7, .rec = 9, .base = 8, .written = 10};
// bas, tax, cb, dom, rec (domestic) and bas, tax, ca, imp, rec (imports)
constexpr FlowRoles kDomestic{.bas = 1, .tax = 2, .cb = 3, .dom = 4, .rec = 5, .written = 6};
constexpr FlowRoles kImports{.bas = 1, .tax = 2, .ca = 3, .imp = 4, .rec = 5, .written = 6};
constexpr FlowRoles kDomesticBase{.bas = 1, .tax = 2, .cb = 3, .dom = 4, .rec = 6, .base = 5, .written = 7};
constexpr FlowRoles kImportsBase{.bas = 1, .tax = 2, .ca = 3, .imp = 4, .rec = 6, .base = 5, .written = 7};
// The margin forms: MAR in the place of TAX.
constexpr FlowRoles kDomesticMargins{.bas = 1, .mar = 2, .cb = 3, .dom = 4, .rec = 5, .written = 6};
constexpr FlowRoles kImportsMargins{.bas = 1, .mar = 2, .ca = 3, .imp = 4, .rec = 5, .written = 6};
constexpr FlowRoles kDomesticMarginsBase{.bas = 1, .mar = 2, .cb = 3, .dom = 4, .rec = 6, .base = 5, .written = 7};
constexpr FlowRoles kImportsMarginsBase{.bas = 1, .mar = 2, .ca = 3, .imp = 4, .rec = 6, .base = 5, .written = 7};
// bas, tax|mar, ca, cb, dom, imp, rec: C00336, C00337 and their repeats
constexpr FlowRoles kW34Flow{.bas = 1, .tax = 2, .ca = 3, .cb = 4, .dom = 5, .imp = 6, .rec = 7, .written = 8};
constexpr FlowRoles kW34FlowBase{.bas = 1, .tax = 2, .ca = 3, .cb = 4, .dom = 5, .imp = 6, .rec = 8, .base = 7, .written = 9};
constexpr FlowRoles kW34Margins{.bas = 1, .mar = 2, .ca = 3, .cb = 4, .dom = 5, .imp = 6, .rec = 7, .written = 8};
constexpr FlowRoles kW34MarginsBase{.bas = 1, .mar = 2, .ca = 3, .cb = 4, .dom = 5, .imp = 6, .rec = 8, .base = 7, .written = 9};
// bas, mar, ca, cb, pval, dom, imp, cr, cs, rec: C00334, C00339 and their repeats
constexpr FlowRoles kGH{.bas = 1, .mar = 2, .pval = 5, .ca = 3, .cb = 4, .dom = 6, .imp = 7, .cr = 8, .cs = 9, .rec = 10, .written = 11};
constexpr FlowRoles kGHBase{.bas = 1, .mar = 2, .pval = 5, .ca = 3, .cb = 4, .dom = 6, .imp = 7, .cr = 8, .cs = 9, .rec = 11, .base = 10, .written = 12};
// mar, pval, rec: C00338 and C00372
constexpr FlowRoles kPvalMargins{.mar = 1, .pval = 2, .rec = 3, .written = 4};
// bas, ca, cb, pval, dom, imp, cr, cs, rec: C00345, C00346, C00347, C00349
constexpr FlowRoles kRow{.bas = 1, .pval = 4, .ca = 2, .cb = 3, .dom = 5, .imp = 6, .cr = 7, .cs = 8, .rec = 9, .written = 10};

generated::FormulaFacts facts(TextView procedure, TextView coefficient, const FlowRoles& roles)
{
    return {procedure, coefficient, roles.written};
}

}  // namespace

#define ARGS const FormulaTables &t, TextView d, const FormulaArgs &a, Status &e
// clang-format off
void s00202(ARGS) { taxBracketFlow(t, d, a, facts("S00202", "C00318", kTaxBracket), kTaxBracket, e); }
void s00203(ARGS) { marginTotals(t, d, a, facts("S00203", "C00319", kMarginTotals), kMarginTotals, e); }
void s00204(ARGS) { kbFlow(t, d, a, facts("S00204", "C00320", kKbFlow), kKbFlow, e); }
void s00205(ARGS) { q2Flow34(t, d, a, facts("S00205", "C00321", kQ2Flow), kQ2Flow, e); }
void s00206(ARGS) { kaMargins(t, d, a, facts("S00206", "C00322", kKaMargins), kKaMargins, e); }
void s00207(ARGS) { kbMargins(t, d, a, facts("S00207", "C00323", kKbMargins), kKbMargins, e); }
void s00208(ARGS) { q2Margins34(t, d, a, facts("S00208", "C00324", kQ2Margins), kQ2Margins, e); }
void s00209(ARGS) { rowG<3, 5>(t, d, a, facts("S00209", "C00325", kG), kG, true, e); }
void s00210(ARGS) { rowH<3, 5>(t, d, a, facts("S00210", "C00326", kH), kH, true, e); }
void s00211(ARGS) { rowW<3, 5>(t, d, a, facts("S00211", "C00327", kDomestic), kDomestic, false, e); }
void s00212(ARGS) { rowW<3, 5>(t, d, a, facts("S00212", "C00328", kImports), kImports, true, e); }
void s00213(ARGS) { rowG<4, 6>(t, d, a, facts("S00213", "C00329", kG), kG, true, e); }
void s00214(ARGS) { rowH<4, 6>(t, d, a, facts("S00214", "C00330", kH), kH, false, e); }
void s00215(ARGS) { rowW<4, 6>(t, d, a, facts("S00215", "C00331", kDomestic), kDomestic, false, e); }
void s00216(ARGS) { rowW<4, 6>(t, d, a, facts("S00216", "C00332", kImports), kImports, true, e); }
void s00217(ARGS) { gFlow34(t, d, a, facts("S00217", "C00333", kG), kG, e); }
void s00218(ARGS) { marginTriple34(t, d, a, facts("S00218", "C00334", kGH), kGH, e); }
void s00219(ARGS) { hFlow34(t, d, a, facts("S00219", "C00335", kH), kH, e); }
void s00220(ARGS) { w34Flow(t, d, a, facts("S00220", "C00336", kW34Flow), kW34Flow, e); }
void s00221(ARGS) { w34Margins(t, d, a, facts("S00221", "C00337", kW34Margins), kW34Margins, e); }
void s00222(ARGS) { pvalMargins(t, d, a, facts("S00222", "C00338", kPvalMargins), kPvalMargins, false, e); }
void s00223(ARGS) { gHMargins(t, d, a, facts("S00223", "C00339", kGH), kGH, e); }
void s00224(ARGS) { weightedFlow(t, d, a, facts("S00224", "C00340", kDomesticBase), kDomesticBase, false, e); }
void s00225(ARGS) { weightedFlow(t, d, a, facts("S00225", "C00341", kImports), kImports, true, e); }
void s00226(ARGS) { weightedMargins(t, d, a, facts("S00226", "C00342", kDomesticMargins), kDomesticMargins, false, e); }
void s00227(ARGS) { weightedMargins(t, d, a, facts("S00227", "C00343", kImportsMargins), kImportsMargins, true, e); }
void s00228(ARGS)
{
    constexpr FlowRoles r{.bas = 1, .tax = 2, .pval = 5, .ca = 3, .cb = 4, .dom = 6, .q1 = 7, .q2 = 8, .q3 = 9, .q4 = 10, .cr = 11, .cs = 12, .rec = 13, .written = 14};
    taxRowTotals(t, d, a, facts("S00228", "C00344", r), r, e);
}
void s00229(ARGS) { subsetRowFourSums<3, 5>(t, d, a, facts("S00229", "C00345", kRow), kRow, e); }
void s00230(ARGS) { subsetRowFourSums<4, 6>(t, d, a, facts("S00230", "C00346", kRow), kRow, e); }
void s00231(ARGS) { rowAt34(t, d, a, facts("S00231", "C00347", kRow), kRow, e); }
void s00232(ARGS)
{
    constexpr FlowRoles r{.bas = 1, .pval = 2, .rec = 3, .written = 4};
    pvalFlows(t, d, a, facts("S00232", "C00348", r), r, e);
}
void s00233(ARGS) { rowFourSums(t, d, a, facts("S00233", "C00349", kRow), kRow, e); }
// The second kind.
void s00235(ARGS) { taxBracketFlow(t, d, a, facts("S00235", "C00351", kTaxBracket), kTaxBracket, e); }
void s00236(ARGS) { marginTotals(t, d, a, facts("S00236", "C00352", kMarginTotals), kMarginTotals, e); }
void s00237(ARGS) { kbFlow(t, d, a, facts("S00237", "C00353", kKbFlow), kKbFlow, e); }
void s00238(ARGS) { q2Flow34(t, d, a, facts("S00238", "C00354", kQ2Flow), kQ2Flow, e); }
void s00239(ARGS) { kaMargins(t, d, a, facts("S00239", "C00355", kKaMargins), kKaMargins, e); }
void s00240(ARGS) { kbMargins(t, d, a, facts("S00240", "C00356", kKbMargins), kKbMargins, e); }
void s00241(ARGS) { q2Margins34(t, d, a, facts("S00241", "C00357", kQ2Margins), kQ2Margins, e); }
void s00242(ARGS) { rowG<3, 5>(t, d, a, facts("S00242", "C00358", kGBase), kGBase, false, e); }
void s00243(ARGS) { rowH<3, 5>(t, d, a, facts("S00243", "C00359", kHBase), kHBase, false, e); }
void s00244(ARGS) { rowW<3, 5>(t, d, a, facts("S00244", "C00360", kDomesticBase), kDomesticBase, false, e); }
void s00245(ARGS) { rowW<3, 5>(t, d, a, facts("S00245", "C00361", kImportsBase), kImportsBase, true, e); }
void s00246(ARGS) { rowG<4, 6>(t, d, a, facts("S00246", "C00362", kGBase), kGBase, false, e); }
void s00247(ARGS) { rowH<4, 6>(t, d, a, facts("S00247", "C00363", kHBase), kHBase, false, e); }
void s00248(ARGS) { rowW<4, 6>(t, d, a, facts("S00248", "C00364", kDomesticBase), kDomesticBase, false, e); }
void s00249(ARGS) { rowW<4, 6>(t, d, a, facts("S00249", "C00365", kImportsBase), kImportsBase, true, e); }
void s00250(ARGS) { gFlow34(t, d, a, facts("S00250", "C00366", kGBase), kGBase, e); }
void s00251(ARGS) { marginTriple34(t, d, a, facts("S00251", "C00367", kGHBase), kGHBase, e); }
void s00252(ARGS) { hFlow34(t, d, a, facts("S00252", "C00368", kHBase), kHBase, e); }
void s00253(ARGS) { w34Flow(t, d, a, facts("S00253", "C00369", kW34FlowBase), kW34FlowBase, e); }
void s00254(ARGS) { w34Margins(t, d, a, facts("S00254", "C00370", kW34Margins), kW34Margins, e); }
void s00255(ARGS) { w34Margins(t, d, a, facts("S00255", "C00371", kW34MarginsBase), kW34MarginsBase, e); }
void s00256(ARGS) { pvalMargins(t, d, a, facts("S00256", "C00372", kPvalMargins), kPvalMargins, true, e); }
void s00257(ARGS) { gHMargins(t, d, a, facts("S00257", "C00373", kGHBase), kGHBase, e); }
void s00258(ARGS) { weightedFlow(t, d, a, facts("S00258", "C00374", kDomesticBase), kDomesticBase, false, e); }
void s00259(ARGS) { weightedFlow(t, d, a, facts("S00259", "C00375", kImportsBase), kImportsBase, true, e); }
void s00260(ARGS) { weightedMargins(t, d, a, facts("S00260", "C00376", kDomesticMargins), kDomesticMargins, false, e); }
void s00261(ARGS) { weightedMargins(t, d, a, facts("S00261", "C00377", kImportsMargins), kImportsMargins, true, e); }
void s00262(ARGS) { weightedMargins(t, d, a, facts("S00262", "C00378", kDomesticMarginsBase), kDomesticMarginsBase, false, e); }
void s00263(ARGS) { weightedMargins(t, d, a, facts("S00263", "C00379", kImportsMarginsBase), kImportsMarginsBase, true, e); }
// clang-format on
#undef ARGS

}  // namespace secondgroup
