// The sums and reciprocals at the head of the second formula group: TOTFAC_SEC through the
// map of subset 24, the negated sums over set 1, set 10 and set 14, the sums that subtract
// each term (whose stored value is the negated accumulator, so the sum of the terms
// itself), the guarded reciprocals -1 / (TINY + X) and the quotients times a sum.
// A negated sum that comes to zero is stored as -0.0; a subtracting sum of zero terms as
// +0.0 where nothing negates it.
#include "generated/secondgroup/secondgroup.h"
#include "generated/shared/kernels.h"

namespace secondgroup {

using namespace generated;

namespace {

inline double wide(float x) { return static_cast<double>(x); }

// Sums over set 14 of an operand weighted by IS_DOM or IS_IMP (and by a coefficient over
// set 4): X(c, rest) = -SUM(s in set 14: A(c,s,rest) * W(s) [* K(c)]), each product added
// to the accumulator, or with `subtracts` taken from it. Arguments by position.
struct WeightedSum {
    int32_t operand;
    int32_t weight;
    int32_t factor;  // 0: none
    int32_t written;
    bool subtracts = false;
};

template <int... Rest>
void weightedSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                 const WeightedSum& m, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<4, 14, Rest...>(m.operand);
        const auto W = b.coef<14>(m.weight);
        const auto K = m.factor != 0 ? b.coef<4>(m.factor) : Coef<4>();
        const auto X = b.coef<4, Rest...>(m.written);
        if (!b.ok()) return;
        forElements<4, Rest...>(t, [&](Pos<4> c, Pos<Rest>... rest) {
            const float sum = sumOver<14>(t, [&](Pos<14> s, double acc) {
                double product = wide(A(c, s, rest...)) * wide(W(s));
                if (m.factor != 0) product *= wide(K(c));
                return m.subtracts ? acc - product : acc + product;
            });
            X(c, rest...) = -sum;
        });
    });
}

// X(outer...) = -SUM(k in set Summed: A(k, outer...)), the sum index first in A; with
// `subtracts` each term is taken from the accumulator and nothing is negated.
template <int Summed, int... Outer>
void plainSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
              bool subtracts, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<Summed, Outer...>(1);
        const auto X = b.coef<Outer...>(2);
        if (!b.ok()) return;
        forElements<Outer...>(t, [&](Pos<Outer>... p) {
            const float sum = sumOver<Summed>(t, [&](Pos<Summed> k, double acc) {
                return subtracts ? acc - wide(A(k, p...)) : acc + wide(A(k, p...));
            });
            X(p...) = subtracts ? sum : -sum;
        });
    });
}

// C(c,s,r) = -SUM(i in set 1: TAX(c,s,i,r)): the set-1 index inside the operand.
void taxOverSet1(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                 Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto TAX = b.coef<4, 14, 1, 13>(1);
        const auto X = b.coef<4, 14, 13>(2);
        if (!b.ok()) return;
        Nest<4, 14, 13>::run(t, [&](Pos<4> c, Pos<14> s, Pos<13> r) {
            X(c, s, r) = -sumOver<1>(t, [&](Pos<1> i, double acc) { return acc + wide(TAX(c, s, i, r)); });
        });
    });
}

// (-1 / D(r)) * SUM(k in set Summed: A(k, rest..., r)): the factor guarded and formed for
// each element before its sum; a zero D makes the element the plain sum. Arguments A, D, X.
template <int Summed, int... Rest>
void quotientTimesSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                      Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const auto A = b.coef<Summed, Rest..., 13>(1);
        const auto D = b.coef<13>(2);
        const auto X = b.coef<Rest..., 13>(3);
        if (!b.ok()) return;
        forElements<Rest..., 13>(t, [&](Pos<Rest>... rest, Pos<13> r) {
            const float factor = guardedQuotient(-1.0f, D(r), IER);
            const float sum = sumOver<Summed>(t, [&](Pos<Summed> k, double acc) { return acc + wide(A(k, rest..., r)); });
            X(rest..., r) = static_cast<float>(wide(factor) * wide(sum));
        });
    });
}

}  // namespace

// -1 / (TINY + X) for every element of the result over `Sets`; operandAt(b) binds X (the
// first argument) and gives its element; TINY is the second argument, the result the third.
template <int... Sets, class Operand>
void reciprocal(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                Operand operandAt, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const auto X = operandAt(b);
        const auto TINY = b.coef<>(2);
        const auto C = b.coef<Sets...>(3);
        if (!b.ok()) return;
        forElements<Sets...>(t, [&](Pos<Sets>... p) { C(p...) = negatedReciprocal(TINY(), X(p...), IER); });
    });
}

// An operand over the result's own sets.
template <int... Sets>
auto sameSets(Binder& b)
{
    const auto X = b.coef<Sets...>(1);
    return [X](Pos<Sets>... p) { return X(p...); };
}
// An operand with a set-16 dimension second, read at its first element.
template <int... Rest>
auto firstOfSet16(Binder& b)
{
    const auto X = b.coef<4, 16, Rest...>(1);
    const Pos<16> first = b.fixed<16, 1>();
    return [X, first](Pos<4> c, Pos<Rest>... rest) { return X(c, first, rest...); };
}

// TOTFAC_SEC(r) = SUM(j in set 25: TOTFACIND(P24(j), r)), through subset 24's map.
void s00164(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00164", "TOTFAC_SEC", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto TOTFACIND = b.coef<1, 13>(1);
        const auto P24 = b.map<24, 25, 1>();
        const auto TOTFAC_SEC = b.coef<13>(2);
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) {
            TOTFAC_SEC(r) = sumOver<25>(t, [&](Pos<25> j, double acc) { return acc + wide(TOTFACIND(P24(j), r)); });
        });
    });
}

// C00294(c,j,r) = -((S2 + S1) + BAS3(c,k,r) + BAS5(c,k,r)), k = P10(j), S1 and S2 the sums
// of BAS1 and BAS2 over set 1, formed in that order.
void s00178(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00178", "C00294", 5}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS1 = b.coef<4, 14, 1, 13>(1);
        const auto BAS2 = b.coef<4, 14, 1, 13>(2);
        const auto BAS3 = b.coef<4, 14, 13>(3);
        const auto BAS5 = b.coef<4, 14, 13>(4);
        const auto P10 = b.map<10, 15, 14>();
        const auto C00294 = b.coef<4, 15, 13>(5);
        if (!b.ok()) return;
        Nest<4, 15, 13>::run(t, [&](Pos<4> c, Pos<15> j, Pos<13> r) {
            const Pos<14> k = P10(j);
            const float S1 = sumOver<1>(t, [&](Pos<1> i, double acc) { return acc + wide(BAS1(c, k, i, r)); });
            const float S2 = sumOver<1>(t, [&](Pos<1> i, double acc) { return acc + wide(BAS2(c, k, i, r)); });
            C00294(c, j, r) = static_cast<float>(-(wide(S2) + wide(S1) + wide(BAS3(c, k, r)) + wide(BAS5(c, k, r))));
        });
    });
}

// clang-format off
void s00165(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { quotientTimesSum<1>(t, d, a, {"S00165", "C00281", 3}, e); }
void s00166(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { plainSum<1, 13>(t, d, a, {"S00166", "C00282", 2}, false, e); }
void s00167(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { plainSum<1, 13>(t, d, a, {"S00167", "C00283", 2}, false, e); }
void s00168(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { plainSum<1, 13>(t, d, a, {"S00168", "C00284", 2}, false, e); }
void s00169(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { plainSum<10, 1, 13>(t, d, a, {"S00169", "C00285", 2}, false, e); }
void s00170(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { plainSum<10, 1, 13>(t, d, a, {"S00170", "C00286", 2}, true, e); }
void s00171(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { quotientTimesSum<10, 1>(t, d, a, {"S00171", "C00287", 3}, e); }
// Weighted sums over set 14 (arguments by position: operand, weight, factor, written).
void s00172(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00172", "C00288", 3}, {1, 2, 0, 3}, e); }
void s00173(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00173", "C00289", 3}, {1, 2, 0, 3}, e); }
void s00174(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00174", "C00290", 4}, {1, 3, 2, 4, true}, e); }
void s00175(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00175", "C00291", 4}, {1, 3, 2, 4}, e); }
void s00176(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00176", "C00292", 4}, {1, 3, 2, 4}, e); }
void s00177(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { taxOverSet1(t, d, a, {"S00177", "C00293", 2}, e); }
void s00179(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { reciprocal<4, 1, 13>(t, d, a, {"S00179", "C00295", 3}, sameSets<4, 1, 13>, e); }
void s00180(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { reciprocal<4, 1, 13>(t, d, a, {"S00180", "C00296", 3}, firstOfSet16<1, 13>, e); }
void s00181(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00181", "C00297", 3}, {1, 2, 0, 3}, e); }
void s00182(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00182", "C00298", 3}, {1, 2, 0, 3}, e); }
void s00183(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00183", "C00299", 4}, {1, 3, 2, 4, true}, e); }
void s00184(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00184", "C00300", 4}, {1, 3, 2, 4}, e); }
void s00185(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<1, 13>(t, d, a, {"S00185", "C00301", 4}, {1, 3, 2, 4}, e); }
void s00186(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { taxOverSet1(t, d, a, {"S00186", "C00302", 2}, e); }
void s00187(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { reciprocal<4, 1, 13>(t, d, a, {"S00187", "C00303", 3}, sameSets<4, 1, 13>, e); }
void s00188(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { reciprocal<4, 1, 13>(t, d, a, {"S00188", "C00304", 3}, firstOfSet16<1, 13>, e); }
void s00189(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00189", "C00305", 3}, {1, 2, 0, 3}, e); }
void s00190(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00190", "C00306", 3}, {1, 2, 0, 3}, e); }
void s00191(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00191", "C00307", 4}, {1, 3, 2, 4, true}, e); }
void s00192(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00192", "C00308", 4}, {1, 3, 2, 4}, e); }
void s00193(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00193", "C00309", 4}, {1, 3, 2, 4}, e); }
void s00194(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00194", "C00310", 3}, {1, 2, 0, 3}, e); }
void s00195(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00195", "C00311", 3}, {1, 2, 0, 3}, e); }
// C00033 or C00037 comes first among these arguments, PVAL3A second.
void s00196(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00196", "C00312", 4}, {2, 3, 1, 4, true}, e); }
void s00197(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00197", "C00313", 4}, {2, 3, 1, 4}, e); }
void s00198(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { weightedSum<13>(t, d, a, {"S00198", "C00314", 4}, {2, 3, 1, 4}, e); }
void s00199(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { reciprocal<4, 13>(t, d, a, {"S00199", "C00315", 3}, sameSets<4, 13>, e); }
void s00200(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { reciprocal<4, 13>(t, d, a, {"S00200", "C00316", 3}, firstOfSet16<13>, e); }
void s00201(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { reciprocal<4, 14, 1, 13>(t, d, a, {"S00201", "C00317", 3}, sameSets<4, 14, 1, 13>, e); }
void s00234(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { reciprocal<4, 14, 1, 13>(t, d, a, {"S00234", "C00350", 3}, sameSets<4, 14, 1, 13>, e); }
// clang-format on

}  // namespace secondgroup
