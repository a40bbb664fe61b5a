// The purchasers' values PVAL1A to PVAL6A and PVAL4R: each element the basic value plus
// the tax plus the margins summed over set 5. One routine; the members differ in the
// sets of their arrays. Arguments BAS, MAR, TAX and the result, in that order.
#include "generated/opening/opening.h"
#include "generated/shared/kernels.h"

namespace opening {

using namespace generated;

namespace {

// X(p) = BAS(p) + TAX(p) + SUM(m in set 5: MAR(p,m)) over the sets `Sets`: the sum first,
// then BAS plus TAX with the sum added, in double precision, rounded once.
template <int... Sets>
void value(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto BAS = b.coef<Sets...>(1);
        const auto MAR = b.coef<Sets..., 5>(2);
        const auto TAX = b.coef<Sets...>(3);
        const auto X = b.coef<Sets...>(4);
        if (!b.ok()) return;
        Nest<Sets...>::run(t, [&](Pos<Sets>... p) {
            const float margins = sumOver<5>(t, [&](Pos<5> m, double acc) { return acc + MAR(p..., m); });
            X(p...) = static_cast<float>(static_cast<double>(BAS(p...)) + TAX(p...) + margins);
        });
    });
}

}  // namespace

// clang-format off
void s00003(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { value<4, 14, 1, 13>(t, d, a, {"S00003", "PVAL1A", 4}, e); }
void s00007(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { value<4, 14, 1, 13>(t, d, a, {"S00007", "PVAL2A", 4}, e); }
void s00011(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { value<4, 14, 13>(t, d, a, {"S00011", "PVAL3A", 4}, e); }
void s00015(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { value<4, 15>(t, d, a, {"S00015", "PVAL4R", 4}, e); }
void s00016(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { value<4, 14, 13>(t, d, a, {"S00016", "PVAL5A", 4}, e); }
void s00017(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { value<4, 14, 13>(t, d, a, {"S00017", "PVAL6A", 4}, e); }
// clang-format on

}  // namespace opening
