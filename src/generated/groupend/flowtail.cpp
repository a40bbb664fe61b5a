// C00380 to C00385: the second user's row totals, repeating the first user's shapes of
// C00344 to C00349 on BAS2, TAX2, PVAL2A, C00032, C00036, C00297 to C00304 and C00350, and
// adding C00345, C00346, C00347 and C00349 where the first user's results are the base.
#include "generated/groupend/groupend.h"
#include "generated/secondgroup/flowterms.h"

namespace groupend {

using namespace generated;
using secondgroup::FlowRoles;

namespace {

// bas, tax, ca, cb, pval, dom, q1 to q4, cr, cs, rec: C00380.
constexpr FlowRoles kTaxRow{.bas = 1, .tax = 2, .pval = 5, .ca = 3, .cb = 4, .dom = 6, .q1 = 7, .q2 = 8, .q3 = 9, .q4 = 10, .cr = 11, .cs = 12, .rec = 13, .written = 14};
// bas, ca, cb, pval, dom, imp, cr, cs, base, rec: C00381, C00382, C00383 and C00385.
constexpr FlowRoles kRowBase{.bas = 1, .pval = 4, .ca = 2, .cb = 3, .dom = 5, .imp = 6, .cr = 7, .cs = 8, .rec = 10, .base = 9, .written = 11};
// bas, pval, rec: C00384.
constexpr FlowRoles kPvalFlows{.bas = 1, .pval = 2, .rec = 3, .written = 4};

FormulaFacts facts(TextView procedure, TextView coefficient, const FlowRoles& roles)
{
    return {procedure, coefficient, roles.written};
}

}  // namespace

// clang-format off
void s00264(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { secondgroup::taxRowTotals(t, d, a, facts("S00264", "C00380", kTaxRow), kTaxRow, e); }
void s00265(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { secondgroup::subsetRowFourSums<3, 5>(t, d, a, facts("S00265", "C00381", kRowBase), kRowBase, e); }
void s00266(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { secondgroup::subsetRowFourSums<4, 6>(t, d, a, facts("S00266", "C00382", kRowBase), kRowBase, e); }
void s00267(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { secondgroup::rowAt34(t, d, a, facts("S00267", "C00383", kRowBase), kRowBase, e); }
void s00268(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { secondgroup::pvalFlows(t, d, a, facts("S00268", "C00384", kPvalFlows), kPvalFlows, e); }
void s00269(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { secondgroup::rowFourSums(t, d, a, facts("S00269", "C00385", kRowBase), kRowBase, e); }
// clang-format on

}  // namespace groupend
