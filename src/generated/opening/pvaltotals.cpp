// The two halves of PVAL1T, PVAL2T and PVAL3T over set 16, and their totals PVAL1O,
// PVAL2O and PVAL3O: element 1 of set 16 sums PVALnA over subset 10 (set 15 mapped into
// set 14), element 2 copies PVALnA at element 34 of set 14, and PVALnO sums the two.
// Three routines; the members of each differ in the sets after the first two indices.
// Arguments: the operand, then the result.
#include "generated/opening/opening.h"
#include "generated/shared/kernels.h"

namespace opening {

using namespace generated;

namespace {

// X(c,1,rest) = SUM(s in set 15: A(c,m10(s),rest)); only element 1 of set 16 is written.
template <int... Rest>
void overSubset10(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                  Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<4, 14, Rest...>(1);
        const auto X = b.coef<4, 16, Rest...>(2);
        const auto m10 = b.map<10, 15, 14>();
        const Pos<16> t1 = b.fixed<16, 1>();
        if (!b.ok()) return;
        Nest<4, Rest...>::run(t, [&](Pos<4> c, Pos<Rest>... rest) {
            X(c, t1, rest...) = sumOver<15>(t, [&](Pos<15> s, double acc) { return acc + A(c, m10(s), rest...); });
        });
    });
}

// X(c,2,rest) = A(c,34,rest), copied unchanged; only element 2 of set 16 is written.
template <int... Rest>
void element34(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<4, 14, Rest...>(1);
        const auto X = b.coef<4, 16, Rest...>(2);
        const Pos<14> u34 = b.fixed<14, 34>();
        const Pos<16> t2 = b.fixed<16, 2>();
        if (!b.ok()) return;
        Nest<4, Rest...>::run(t, [&](Pos<4> c, Pos<Rest>... rest) { X(c, t2, rest...) = A(c, u34, rest...); });
    });
}

// X(c,rest) = SUM(t in set 16: A(c,t,rest)).
template <int... Rest>
void overSet16(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<4, 16, Rest...>(1);
        const auto X = b.coef<4, Rest...>(2);
        if (!b.ok()) return;
        Nest<4, Rest...>::run(t, [&](Pos<4> c, Pos<Rest>... rest) {
            X(c, rest...) = sumOver<16>(t, [&](Pos<16> k, double acc) { return acc + A(c, k, rest...); });
        });
    });
}

}  // namespace

// clang-format off
void s00004(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSubset10<1, 13>(t, d, a, {"S00004", "PVAL1T", 2}, e); }
void s00008(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSubset10<1, 13>(t, d, a, {"S00008", "PVAL2T", 2}, e); }
void s00012(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSubset10<13>(t, d, a, {"S00012", "PVAL3T", 2}, e); }
void s00005(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { element34<1, 13>(t, d, a, {"S00005", "PVAL1T", 2}, e); }
void s00009(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { element34<1, 13>(t, d, a, {"S00009", "PVAL2T", 2}, e); }
void s00013(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { element34<13>(t, d, a, {"S00013", "PVAL3T", 2}, e); }
void s00006(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSet16<1, 13>(t, d, a, {"S00006", "PVAL1O", 2}, e); }
void s00010(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSet16<1, 13>(t, d, a, {"S00010", "PVAL2O", 2}, e); }
void s00014(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overSet16<13>(t, d, a, {"S00014", "PVAL3O", 2}, e); }
// clang-format on

}  // namespace opening
