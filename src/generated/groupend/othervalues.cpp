// C00430 to C00442, C00386, C00412, C00413, C00423 and C00424: the negated reciprocals of PVAL5A and PVAL6A shifted by TINY, and the
// sums of products with them over the margins MAR5 and MAR6, the bases BAS5 and BAS6 and
// the tax TAX6, some scaled by the reciprocal of AGGOTH5 or AGGOTH6. Where a quotient is
// formed is part of the result: a zero divisor records code 2 each time it is divided by.
#include "generated/groupend/groupend.h"
#include "generated/groupend/parts.h"

namespace groupend {

using namespace generated;

namespace {

// Family R: X = -1.0 / (TINY + P), the divisor held, over the sets of P: C00430 and C00435
// over (4, 14, 13), C00424 over (4, 15). Arguments P, TINY, X.
template <int... Sets>
void negatedReciprocals(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                        Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const auto P = b.coef<Sets...>(1);
        const auto TINY = b.coef<>(2);
        const auto X = b.coef<Sets...>(3);
        if (!b.ok()) return;
        Nest<Sets...>::run(t, [&](Pos<Sets>... p) { X(p...) = negatedReciprocal(TINY(), P(p...), IER); });
    });
}

// Family M: q := -1.0 / A(i13) once per element; b := b - P x R x M over set 4;
// X(i14,i13,i5) = b x q. Arguments M, P, A, R, X: C00432, C00436 and C00413 (MAR3, PVAL3A,
// AGGCON, C00386).
void scaledMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                     Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const auto M = b.coef<4, 14, 13, 5>(1);
        const auto P = b.coef<4, 14, 13>(2);
        const auto A = b.coef<13>(3);
        const auto R = b.coef<4, 14, 13>(4);
        const auto X = b.coef<14, 13, 5>(5);
        if (!b.ok()) return;
        Nest<14, 13, 5>::run(t, [&](Pos<14> i14, Pos<13> i13, Pos<5> i5) {
            const float q = guardedQuotient(-1.0f, A(i13), IER);
            const float s = sumOver<4>(t, [&](Pos<4> i4, double acc) {
                return acc - dbl(P(i4, i14, i13)) * R(i4, i14, i13) * M(i4, i14, i13, i5);
            });
            X(i14, i13, i5) = held(dbl(s) * q);
        });
    });
}

// Family N: b := B(i4,i14,i13) + b over set 14; X(i4,i13) = -b. Arguments B, X.
void negatedBaseSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                    Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto B = b.coef<4, 14, 13>(1);
        const auto X = b.coef<4, 13>(2);
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> i4, Pos<13> i13) {
            X(i4, i13) = -sumOver<14>(t, [&](Pos<14> i14, double acc) { return dbl(B(i4, i14, i13)) + acc; });
        });
    });
}

// Family S: over set 14, in every step q := 1.0 / A(i13) anew, then b := P x q x R x B + b;
// X(i4,i13) = b. Arguments B, P, A, R, X: C00434, C00441 and C00423 (AGGCON, C00386).
void scaledBaseSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                   Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const auto B = b.coef<4, 14, 13>(1);
        const auto P = b.coef<4, 14, 13>(2);
        const auto A = b.coef<13>(3);
        const auto R = b.coef<4, 14, 13>(4);
        const auto X = b.coef<4, 13>(5);
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> i4, Pos<13> i13) {
            X(i4, i13) = sumOver<14>(t, [&](Pos<14> i14, double acc) {
                const float q = guardedQuotient(1.0f, A(i13), IER);
                return dbl(P(i4, i14, i13)) * q * R(i4, i14, i13) * B(i4, i14, i13) + acc;
            });
        });
    });
}

}  // namespace

// clang-format off
void s00314(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedReciprocals<4, 14, 13>(t, d, a, {"S00314", "C00430", 3}, e); }
void s00319(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedReciprocals<4, 14, 13>(t, d, a, {"S00319", "C00435", 3}, e); }
void s00308(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedReciprocals<4, 15>(t, d, a, {"S00308", "C00424", 3}, e); }
void s00270(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedReciprocals<4, 14, 13>(t, d, a, {"S00270", "C00386", 3}, e); }
void s00316(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledMarginSum(t, d, a, {"S00316", "C00432", 5}, e); }
void s00320(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledMarginSum(t, d, a, {"S00320", "C00436", 5}, e); }
void s00297(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledMarginSum(t, d, a, {"S00297", "C00413", 5}, e); }
void s00317(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedBaseSum(t, d, a, {"S00317", "C00433", 2}, e); }
void s00324(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedBaseSum(t, d, a, {"S00324", "C00440", 2}, e); }
void s00318(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledBaseSum(t, d, a, {"S00318", "C00434", 5}, e); }
void s00325(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledBaseSum(t, d, a, {"S00325", "C00441", 5}, e); }
void s00307(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledBaseSum(t, d, a, {"S00307", "C00423", 5}, e); }
// clang-format on

namespace {

// C00431 and C00412: q := -1.0 / A(i13) once per element before the sums; over set 14 the
// sums over set 4 of b := b - P x R x M, added a := b + a; X(i13,i5) = a x q.
// Arguments M, P, A, R, X.
void scaledDoubleMarginSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                           Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const auto M = b.coef<4, 14, 13, 5>(1);
        const auto P = b.coef<4, 14, 13>(2);
        const auto A = b.coef<13>(3);
        const auto R = b.coef<4, 14, 13>(4);
        const auto X = b.coef<13, 5>(5);
        if (!b.ok()) return;
        Nest<13, 5>::run(t, [&](Pos<13> i13, Pos<5> i5) {
            const float q = guardedQuotient(-1.0f, A(i13), IER);
            const float a = sumOver<14>(t, [&](Pos<14> i14, double acc) {
                const float s = sumOver<4>(t, [&](Pos<4> i4, double inner) {
                    return inner - dbl(P(i4, i14, i13)) * R(i4, i14, i13) * M(i4, i14, i13, i5);
                });
                return dbl(s) + acc;
            });
            X(i13, i5) = held(dbl(a) * q);
        });
    });
}

}  // namespace

// clang-format off
void s00315(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledDoubleMarginSum(t, d, a, {"S00315", "C00431", 5}, e); }
void s00296(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledDoubleMarginSum(t, d, a, {"S00296", "C00412", 5}, e); }
// clang-format on

// C00437(i4,i14) = -(sum over set 13 of b := b - PVAL6A x C00435 x (BAS6 + TAX6)).
void s00321(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00321", "C00437", 5}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS6 = b.coef<4, 14, 13>(1);
        const auto TAX6 = b.coef<4, 14, 13>(2);
        const auto PVAL6A = b.coef<4, 14, 13>(3);
        const auto C00435 = b.coef<4, 14, 13>(4);
        const auto C00437 = b.coef<4, 14>(5);
        if (!b.ok()) return;
        Nest<4, 14>::run(t, [&](Pos<4> i4, Pos<14> i14) {
            C00437(i4, i14) = -sumOver<13>(t, [&](Pos<13> i13, double acc) {
                return acc - dbl(PVAL6A(i4, i14, i13)) * C00435(i4, i14, i13) * (dbl(BAS6(i4, i14, i13)) + TAX6(i4, i14, i13));
            });
        });
    });
}

namespace {

// b := b - PVAL6A x C00435 x MAR6 over set 4, for one (i14,i13,i5). Arguments MAR6, PVAL6A, C00435.
float marginSum6(const FormulaTables& t, const Coef<4, 14, 13, 5>& MAR6, const Coef<4, 14, 13>& PVAL6A,
                 const Coef<4, 14, 13>& C00435, Pos<14> i14, Pos<13> i13, Pos<5> i5)
{
    return sumOver<4>(t, [&](Pos<4> i4, double acc) {
        return acc - dbl(PVAL6A(i4, i14, i13)) * C00435(i4, i14, i13) * MAR6(i4, i14, i13, i5);
    });
}

}  // namespace

// C00438(i14,i5) = -(over set 13, a := b + a of the set-4 sums b := b - PVAL6A x C00435 x MAR6).
void s00322(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00322", "C00438", 4}, errmes, [&](Binder& b, int32_t&) {
        const auto MAR6 = b.coef<4, 14, 13, 5>(1);
        const auto PVAL6A = b.coef<4, 14, 13>(2);
        const auto C00435 = b.coef<4, 14, 13>(3);
        const auto C00438 = b.coef<14, 5>(4);
        if (!b.ok()) return;
        Nest<14, 5>::run(t, [&](Pos<14> i14, Pos<5> i5) {
            C00438(i14, i5) = -sumOver<13>(t, [&](Pos<13> i13, double acc) {
                return dbl(marginSum6(t, MAR6, PVAL6A, C00435, i14, i13, i5)) + acc;
            });
        });
    });
}

// C00439(i14,i13,i5) = -(the set-4 sum b := b - PVAL6A x C00435 x MAR6).
void s00323(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00323", "C00439", 4}, errmes, [&](Binder& b, int32_t&) {
        const auto MAR6 = b.coef<4, 14, 13, 5>(1);
        const auto PVAL6A = b.coef<4, 14, 13>(2);
        const auto C00435 = b.coef<4, 14, 13>(3);
        const auto C00439 = b.coef<14, 13, 5>(4);
        if (!b.ok()) return;
        Nest<14, 13, 5>::run(t, [&](Pos<14> i14, Pos<13> i13, Pos<5> i5) {
            C00439(i14, i13, i5) = -marginSum6(t, MAR6, PVAL6A, C00435, i14, i13, i5);
        });
    });
}

// C00442(i4): over set 13, a := b + a of the set-14 sums b := PVAL6A x C00435 x BAS6 + b.
void s00326(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00326", "C00442", 4}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS6 = b.coef<4, 14, 13>(1);
        const auto PVAL6A = b.coef<4, 14, 13>(2);
        const auto C00435 = b.coef<4, 14, 13>(3);
        const auto C00442 = b.coef<4>(4);
        if (!b.ok()) return;
        forEach<4>(t, [&](Pos<4> i4) {
            C00442(i4) = sumOver<13>(t, [&](Pos<13> i13, double acc) {
                const float s = sumOver<14>(t, [&](Pos<14> i14, double inner) {
                    return dbl(PVAL6A(i4, i14, i13)) * C00435(i4, i14, i13) * BAS6(i4, i14, i13) + inner;
                });
                return dbl(s) + acc;
            });
        });
    });
}

}  // namespace groupend
