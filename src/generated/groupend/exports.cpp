// C00425 to C00429: the export terms over PVAL4R and its negated reciprocal C00424, with
// X(c,d) = PVAL4R C00424 (TINY + PVAL4R) and Y(c,d,m) = PVAL4R C00424 MAR4(c,d,m); C00425
// and C00426 sum over set 8 through subset 6, C00427 to C00429 over set 4 at the place
// M14(r) of a region in set 15, scaled by a quotient formed once per element before its sum.
#include "generated/groupend/groupend.h"
#include "generated/groupend/parts.h"

namespace groupend {

using namespace generated;

namespace {

// The operands X and Y are formed from.
struct ExportTerms {
    Coef<4, 15> PVAL4R, C00424;
    double X(float TINY, Pos<4> c, Pos<15> d) const
    {
        return dbl(PVAL4R(c, d)) * C00424(c, d) * (dbl(TINY) + PVAL4R(c, d));
    }
    double Y(const Coef<4, 15, 5>& MAR4, Pos<4> c, Pos<15> d, Pos<5> m) const
    {
        return dbl(PVAL4R(c, d)) * C00424(c, d) * MAR4(c, d, m);
    }
};

// A member of the AGGEXP-scaled shape: its quotient's dividend and its element's form.
enum class Scaled : uint8_t { productY, productX, minusOneLessX };
struct ScaledMember {
    FormulaFacts facts;
    Scaled form;
    float dividend;
};

// C00427(r,m) = SUM(i in set 4: -Y(i,M14(r),m)) x Q; C00428(r) = SUM(X(i,M14(r))) x Q;
// C00429(r) = -1.0 - SUM(X(i,M14(r))) x Q; Q := dividend / AGGEXP(r) guarded, before the sum.
// Arguments: MAR4, PVAL4R, AGGEXP, C00424, X for the first; PVAL4R, AGGEXP, TINY, C00424, X else.
void scaledExports(const FormulaTables& t, TextView doit, const FormulaArgs& args, const ScaledMember& m,
                   Status& errmes)
{
    runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t& IER) {
        const bool margins = m.form == Scaled::productY;
        const auto MAR4 = margins ? b.coef<4, 15, 5>(1) : Coef<4, 15, 5>();
        const ExportTerms k{b.coef<4, 15>(margins ? 2 : 1), b.coef<4, 15>(4)};
        const auto AGGEXP = b.coef<13>(margins ? 3 : 2);
        const auto TINY = margins ? Coef<>() : b.coef<>(3);
        const auto m14 = b.map<14, 13, 15>();
        if (margins) {
            const auto X = b.coef<13, 5>(5);
            if (!b.ok()) return;
            Nest<13, 5>::run(t, [&](Pos<13> r, Pos<5> n) {
                const float Q = guardedQuotient(m.dividend, AGGEXP(r), IER);
                const float s = sumOver<4>(t, [&](Pos<4> i, double acc) { return acc - k.Y(MAR4, i, m14(r), n); });
                X(r, n) = held(dbl(s) * Q);
            });
            return;
        }
        const auto X = b.coef<13>(5);
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) {
            const float Q = guardedQuotient(m.dividend, AGGEXP(r), IER);
            const float s = sumOver<4>(t, [&](Pos<4> i, double acc) { return k.X(TINY(), i, m14(r)) + acc; });
            X(r) = m.form == Scaled::productX ? held(dbl(s) * Q) : held(-1.0 - dbl(s) * Q);
        });
    });
}

}  // namespace

// clang-format off
void s00311(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledExports(t, d, a, {{"S00311", "C00427", 5}, Scaled::productY, -1.0f}, e); }
void s00312(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledExports(t, d, a, {{"S00312", "C00428", 5}, Scaled::productX, -1.0f}, e); }
void s00313(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledExports(t, d, a, {{"S00313", "C00429", 5}, Scaled::minusOneLessX, 1.0f}, e); }
// clang-format on

// C00425(p,m) = -(SUM(i in set 8: -Y(M6(i),p,m))).
void s00309(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00309", "C00425", 4}, errmes, [&](Binder& b, int32_t&) {
        const auto MAR4 = b.coef<4, 15, 5>(1);
        const ExportTerms k{b.coef<4, 15>(2), b.coef<4, 15>(3)};
        const auto C00425 = b.coef<15, 5>(4);
        const auto m6 = b.map<6, 8, 4>();
        if (!b.ok()) return;
        Nest<15, 5>::run(t, [&](Pos<15> p, Pos<5> n) {
            C00425(p, n) = -sumOver<8>(t, [&](Pos<8> i, double acc) { return acc - k.Y(MAR4, m6(i), p, n); });
        });
    });
}

// C00426(p) = -(SUM(i in set 8: X(M6(i),p))).
void s00310(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00310", "C00426", 4}, errmes, [&](Binder& b, int32_t&) {
        const ExportTerms k{b.coef<4, 15>(1), b.coef<4, 15>(3)};
        const auto TINY = b.coef<>(2);
        const auto C00426 = b.coef<15>(4);
        const auto m6 = b.map<6, 8, 4>();
        if (!b.ok()) return;
        forEach<15>(t, [&](Pos<15> p) {
            C00426(p) = -sumOver<8>(t, [&](Pos<8> i, double acc) { return k.X(TINY(), m6(i), p) + acc; });
        });
    });
}

}  // namespace groupend
