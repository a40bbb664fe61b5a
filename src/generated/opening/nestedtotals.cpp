// Totals over two and three indices, the inner SUM complete (in its own single-precision
// accumulator) before it is added to the outer one: AGGOTH5, AGGOTH6 and AGGTAX3, 5, 6
// over sets 14 and 4; AGGTAX1 and AGGTAX2 over sets 1, 14 and 4; NATAGGOTH6 over sets 13,
// 14 and 4 into one element; C_XSFLOJSQ over sets 13 and 15. Arguments: the operand,
// then the result.
#include "generated/opening/opening.h"
#include "generated/shared/kernels.h"

namespace opening {

using namespace generated;

namespace {

// X(r) = SUM(u in set 14: SUM(c in set 4: A(c,u,r))), for r in set 13.
void overSets14And4(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                    Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<4, 14, 13>(1);
        const auto X = b.coef<13>(2);
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) {
            X(r) = sumOver<14>(t, [&](Pos<14> u, double acc) {
                return acc + sumOver<4>(t, [&](Pos<4> c, double inner) { return inner + A(c, u, r); });
            });
        });
    });
}

// X(r) = SUM(i in set 1: SUM(u in set 14: SUM(c in set 4: A(c,u,i,r)))), for r in set 13.
void overSets1And14And4(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                        Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<4, 14, 1, 13>(1);
        const auto X = b.coef<13>(2);
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) {
            X(r) = sumOver<1>(t, [&](Pos<1> i, double acc) {
                return acc + sumOver<14>(t, [&](Pos<14> u, double mid) {
                    return mid + sumOver<4>(t, [&](Pos<4> c, double inner) { return inner + A(c, u, i, r); });
                });
            });
        });
    });
}

}  // namespace

// NATAGGOTH6 = SUM(r in set 13: SUM(k in set 14: SUM(c in set 4: PVAL6A(c,k,r)))).
void s00046(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00046", "NATAGGOTH6", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto PVAL6A = b.coef<4, 14, 13>(1);
        const auto NATAGGOTH6 = b.coef<>(2);
        if (!b.ok()) return;
        NATAGGOTH6() = sumOver<13>(t, [&](Pos<13> r, double acc) {
            return acc + sumOver<14>(t, [&](Pos<14> k, double mid) {
                return mid + sumOver<4>(t, [&](Pos<4> c, double inner) { return inner + PVAL6A(c, k, r); });
            });
        });
    });
}

// C_XSFLOJSQ(i) = SUM(d in set 13: SUM(s in set 15: C_XSFLOJ(i,s,d))), for i in set 4.
void s00077(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00077", "C_XSFLOJSQ", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto C_XSFLOJ = b.coef<4, 15, 13>(1);
        const auto C_XSFLOJSQ = b.coef<4>(2);
        if (!b.ok()) return;
        forEach<4>(t, [&](Pos<4> i) {
            C_XSFLOJSQ(i) = sumOver<13>(t, [&](Pos<13> d, double acc) {
                return acc + sumOver<15>(t, [&](Pos<15> s, double inner) { return inner + C_XSFLOJ(i, s, d); });
            });
        });
    });
}

// clang-format off
void s00043(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSets14And4(t, d, a, {"S00043", "AGGOTH5", 2}, e); }
void s00045(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSets14And4(t, d, a, {"S00045", "AGGOTH6", 2}, e); }
void s00054(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSets14And4(t, d, a, {"S00054", "AGGTAX3", 2}, e); }
void s00056(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSets14And4(t, d, a, {"S00056", "AGGTAX5", 2}, e); }
void s00057(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSets14And4(t, d, a, {"S00057", "AGGTAX6", 2}, e); }
void s00052(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSets1And14And4(t, d, a, {"S00052", "AGGTAX1", 2}, e); }
void s00053(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSets1And14And4(t, d, a, {"S00053", "AGGTAX2", 2}, e); }
// clang-format on

}  // namespace opening
