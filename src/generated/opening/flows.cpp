// The flow matrices between the elements of set 15 and set 13 built from BAS1, BAS2, BAS3
// and BAS5 read at m10(s) in set 14 (C_XSFLO, and per element of set 4 C_XSFLOJ), their
// totals over one index less the element the subset map picks (C_XSEXP, C_XSIMP and
// their set-4 forms), and the shares SX and SM, the one guarded division of these
// formulas: a zero denominator gives 1.0 and the error "Division by zero" after the loops.
#include "generated/opening/opening.h"
#include "generated/shared/kernels.h"

namespace opening {

using namespace generated;

namespace {

// X(lead,s) = SUM(d in set 13: A(lead,s,d)) - A(lead,s,m13(s)), for s in set 15; `Lead`
// is empty or set 4.
template <int... Lead>
void exportsLessOwn(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                    Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<Lead..., 15, 13>(1);
        const auto X = b.coef<Lead..., 15>(2);
        const auto m13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<Lead..., 15>::run(t, [&](Pos<Lead>... lead, Pos<15> s) {
            const float total = sumOver<13>(t, [&](Pos<13> d, double acc) { return acc + A(lead..., s, d); });
            X(lead..., s) = static_cast<float>(static_cast<double>(total) - A(lead..., s, m13(s)));
        });
    });
}

// X(lead,d) = SUM(s in set 15: A(lead,s,d)) - A(lead,m14(d),d), for d in set 13.
template <int... Lead>
void importsLessOwn(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                    Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<Lead..., 15, 13>(1);
        const auto X = b.coef<Lead..., 13>(2);
        const auto m14 = b.map<14, 13, 15>();
        if (!b.ok()) return;
        Nest<Lead..., 13>::run(t, [&](Pos<Lead>... lead, Pos<13> d) {
            const float total = sumOver<15>(t, [&](Pos<15> s, double acc) { return acc + A(lead..., s, d); });
            X(lead..., d) = static_cast<float>(static_cast<double>(total) - A(lead..., m14(d), d));
        });
    });
}

// X(i,k) = A(i,k) / B(k), guarded, for k in set `K` outermost and i in set 4; arguments
// B, A, X. The zero-divide defaults are only handed on to the report.
template <int K>
void share(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const auto B = b.coef<K>(1);
        const auto A = b.coef<4, K>(2);
        const auto X = b.coef<4, K>(3);
        if (!b.ok()) return;
        Nest<4, K>::run(t, [&](Pos<4> i, Pos<K> k) { X(i, k) = guardedQuotient(A(i, k), B(k), IER); });
    });
}

}  // namespace

// C_XSFLO(s,d) = SUM(c in set 1: SUM(i in set 4: BAS1(i,m10(s),c,d)))
//              + SUM(c in set 1: SUM(i in set 4: BAS2(i,m10(s),c,d)))
//              + SUM(i in set 4: BAS3(i,m10(s),d)) + SUM(i in set 4: BAS5(i,m10(s),d)).
void s00071(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00071", "C_XSFLO", 5}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS1 = b.coef<4, 14, 1, 13>(1);
        const auto BAS2 = b.coef<4, 14, 1, 13>(2);
        const auto BAS3 = b.coef<4, 14, 13>(3);
        const auto BAS5 = b.coef<4, 14, 13>(4);
        const auto C_XSFLO = b.coef<15, 13>(5);
        const auto m10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        Nest<15, 13>::run(t, [&](Pos<15> s, Pos<13> d) {
            const Pos<14> u = m10(s);
            const auto overSets1And4 = [&](const Coef<4, 14, 1, 13>& BAS) {
                return sumOver<1>(t, [&](Pos<1> c, double acc) {
                    return acc + sumOver<4>(t, [&](Pos<4> i, double inner) { return inner + BAS(i, u, c, d); });
                });
            };
            const auto overSet4 = [&](const Coef<4, 14, 13>& BAS) {
                return sumOver<4>(t, [&](Pos<4> i, double acc) { return acc + BAS(i, u, d); });
            };
            const float s1 = overSets1And4(BAS1);
            const float s2 = overSets1And4(BAS2);
            const float s3 = overSet4(BAS3);
            const float s5 = overSet4(BAS5);
            C_XSFLO(s, d) = static_cast<float>(static_cast<double>(s1) + s2 + s3 + s5);
        });
    });
}

// C_XSFLOJ(i,s,d) = SUM(c in set 1: BAS1(i,m10(s),c,d)) + SUM(c in set 1: BAS2(i,m10(s),c,d))
//                 + BAS3(i,m10(s),d) + BAS5(i,m10(s),d).
void s00074(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00074", "C_XSFLOJ", 5}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS1 = b.coef<4, 14, 1, 13>(1);
        const auto BAS2 = b.coef<4, 14, 1, 13>(2);
        const auto BAS3 = b.coef<4, 14, 13>(3);
        const auto BAS5 = b.coef<4, 14, 13>(4);
        const auto C_XSFLOJ = b.coef<4, 15, 13>(5);
        const auto m10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        Nest<4, 15, 13>::run(t, [&](Pos<4> i, Pos<15> s, Pos<13> d) {
            const Pos<14> u = m10(s);
            const float s1 = sumOver<1>(t, [&](Pos<1> c, double acc) { return acc + BAS1(i, u, c, d); });
            const float s2 = sumOver<1>(t, [&](Pos<1> c, double acc) { return acc + BAS2(i, u, c, d); });
            C_XSFLOJ(i, s, d) = static_cast<float>(static_cast<double>(s1) + s2 + BAS3(i, u, d) + BAS5(i, u, d));
        });
    });
}

// clang-format off
void s00072(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { exportsLessOwn<>(t, d, a, {"S00072", "C_XSEXP", 2}, e); }
void s00075(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { exportsLessOwn<4>(t, d, a, {"S00075", "C_XSEXPJ", 2}, e); }
void s00073(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importsLessOwn<>(t, d, a, {"S00073", "C_XSIMP", 2}, e); }
void s00076(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { importsLessOwn<4>(t, d, a, {"S00076", "C_XSIMPJ", 2}, e); }
// SX(i,s) = C_XSEXPJ(i,s) / C_XSEXP(s); SM(i,d) = C_XSIMPJ(i,d) / C_XSIMP(d).
void s00079(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { share<15>(t, d, a, {"S00079", "SX", 3, true}, e); }
void s00080(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { share<13>(t, d, a, {"S00080", "SM", 3, true}, e); }
// clang-format on

}  // namespace opening
