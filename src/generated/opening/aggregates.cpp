// Element-wise sums and differences (TOTFAC, TOTFACIND, IMPCOST, NATIMPCOST), the export
// totals read through subset maps (AGGEXP, AGGEXPNT), the sums of one-element totals
// (NATAGGTAX, NATGDPEX, NATGDPIN) and the two formulas of AGGTAX. Every expression is
// evaluated left to right in double precision and rounded once, when stored.
#include <array>
#include <span>

#include "generated/opening/opening.h"
#include "generated/shared/kernels.h"

namespace opening {

using namespace generated;

namespace {

// X = (A + B) + C element by element over the sets `Sets`; the positions of X, A, B and C
// among the arguments are those of the member.
struct ThreeTerms {
    int32_t x, a, b, c;
};
template <int... Sets>
void threeTermSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                  const ThreeTerms& at, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<Sets...>(at.a);
        const auto B = b.coef<Sets...>(at.b);
        const auto C = b.coef<Sets...>(at.c);
        const auto X = b.coef<Sets...>(at.x);
        if (!b.ok()) return;
        Nest<Sets...>::run(
            t, [&](Pos<Sets>... p) { X(p...) = static_cast<float>(static_cast<double>(A(p...)) + B(p...) + C(p...)); });
    });
}

// X = A - B element by element over the sets `Sets`, at the member's argument positions.
struct TwoTerms {
    int32_t x, a, b;
};
template <int... Sets>
void difference(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                const TwoTerms& at, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<Sets...>(at.a);
        const auto B = b.coef<Sets...>(at.b);
        const auto X = b.coef<Sets...>(at.x);
        if (!b.ok()) return;
        Nest<Sets...>::run(t, [&](Pos<Sets>... p) { X(p...) = static_cast<float>(static_cast<double>(A(p...)) - B(p...)); });
    });
}

// X = T1 +- T2 +- ... of one-element coefficients, the terms in the formula's order (not
// always their argument order), the result the last argument.
struct Term {
    int32_t argument;
    bool minus = false;
};
template <std::size_t N>
void oneElementSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                   const std::array<Term, N>& terms, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        std::array<Coef<>, N> T;
        for (std::size_t k = 0; k < N; ++k) T[k] = b.coef<>(terms[k].argument);
        const auto X = b.coef<>(facts.arrays);
        if (!b.ok()) return;
        double value = T[0]();
        for (std::size_t k = 1; k < N; ++k) value = terms[k].minus ? value - T[k]() : value + T[k]();
        X() = static_cast<float>(value);
    });
}

}  // namespace

// AGGEXP(r) = SUM(c in set 4: PVAL4R(c,m14(r))), for r in set 13.
void s00040(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00040", "AGGEXP", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto PVAL4R = b.coef<4, 15>(1);
        const auto AGGEXP = b.coef<13>(2);
        const auto m14 = b.map<14, 13, 15>();
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) {
            AGGEXP(r) = sumOver<4>(t, [&](Pos<4> c, double acc) { return acc + PVAL4R(c, m14(r)); });
        });
    });
}

// AGGEXPNT(r) = SUM(j in set 8: PVAL4R(m6(j),m14(r))), for r in set 13.
void s00041(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00041", "AGGEXPNT", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto PVAL4R = b.coef<4, 15>(1);
        const auto AGGEXPNT = b.coef<13>(2);
        const auto m6 = b.map<6, 8, 4>();
        const auto m14 = b.map<14, 13, 15>();
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) {
            AGGEXPNT(r) = sumOver<8>(t, [&](Pos<8> j, double acc) { return acc + PVAL4R(m6(j), m14(r)); });
        });
    });
}

// AGGTAX(m9(r)) = AGGTAX1(r) + AGGTAX2(r) + AGGTAX3(r) + AGGTAX5(r), for r in set 13.
void s00067(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00067", "AGGTAX", 5}, errmes, [&](Binder& b, int32_t&) {
        const auto AGGTAX1 = b.coef<13>(1);
        const auto AGGTAX2 = b.coef<13>(2);
        const auto AGGTAX3 = b.coef<13>(3);
        const auto AGGTAX5 = b.coef<13>(4);
        const auto AGGTAX = b.coef<12>(5);
        const auto m9 = b.map<9, 13, 12>();
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) {
            AGGTAX(m9(r)) = static_cast<float>(static_cast<double>(AGGTAX1(r)) + AGGTAX2(r) + AGGTAX3(r) + AGGTAX5(r));
        });
    });
}

// AGGTAX(34) = NATAGGTAX4 + NATAGGTAX6 + NATAGGTAXM, element 34 of set 12 alone.
void s00068(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00068", "AGGTAX", 4}, errmes, [&](Binder& b, int32_t&) {
        const auto NATAGGTAX4 = b.coef<>(1);
        const auto NATAGGTAX6 = b.coef<>(2);
        const auto NATAGGTAXM = b.coef<>(3);
        const auto AGGTAX = b.coef<12>(4);
        const Pos<12> g34 = b.fixed<12, 34>();
        if (!b.ok()) return;
        AGGTAX(g34) = static_cast<float>(static_cast<double>(NATAGGTAX4()) + NATAGGTAX6() + NATAGGTAXM());
    });
}

// clang-format off
// TOTFAC = AGGLAB + AGGCAP + AGGLND; TOTFACIND = LABOR + CAPITAL + LAND (arguments CAPITAL, LAND, LABOR).
void s00028(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { threeTermSum<13>(t, d, a, {"S00028", "TOTFAC", 4}, {4, 1, 2, 3}, e); }
void s00032(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { threeTermSum<1, 13>(t, d, a, {"S00032", "TOTFACIND", 4}, {4, 3, 1, 2}, e); }
// IMPCOST = IMPORTS - TARIFF; NATIMPCOST = NATIMPORTS - NATTARIFF (the result first among its arguments).
void s00048(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { difference<4, 13>(t, d, a, {"S00048", "IMPCOST", 3}, {3, 1, 2}, e); }
void s00049(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { difference<4>(t, d, a, {"S00049", "NATIMPCOST", 3}, {1, 3, 2}, e); }
// NATAGGTAX = NATAGGTAX1 + ... + NATAGGTAX6 + NATAGGTAXM.
void s00066(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { oneElementSum<7>(t, d, a, {"S00066", "NATAGGTAX", 8}, {{{1}, {2}, {3}, {4}, {5}, {6}, {7}}}, e); }
// NATGDPEX = NATAGGCON + NATAGGINV + NATAGGOTH5 + NATAGGOTH6 + NATAGGEXP - NATAGGIMP
// (arguments NATAGGINV, NATAGGCON, NATAGGEXP, NATAGGOTH5, NATAGGOTH6, NATAGGIMP).
void s00069(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { oneElementSum<6>(t, d, a, {"S00069", "NATGDPEX", 7}, {{{2}, {1}, {4}, {5}, {3}, {6, true}}}, e); }
// NATGDPIN = NATTOTFAC + NATAGGOCT + NATAGGTAX.
void s00070(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { oneElementSum<3>(t, d, a, {"S00070", "NATGDPIN", 4}, {{{1}, {2}, {3}}}, e); }
// clang-format on

}  // namespace opening
