// Formulas computed element by element without a SUM: four coefficients added (C_ZG_R,
// C_ZT_R over set 13; C_ZG, C_ZT of one element), C_GOS_HH, the product ALPHA_I, the rows
// of SALES reached through a subset map, LOSTGOODS with COSTS read through two maps, and
// the constants (IS_DOM, IS_IMP, TINY, C_SUBSIDIES, P_GLOBAL). Every expression is
// evaluated left to right in double precision and rounded once, when stored.
#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/kernels.h"

namespace firstgroup {

using namespace generated;

namespace {

// X = A + B + C + D element by element over the sets `Sets`; arguments A, B, C, D, X.
template <int... Sets>
void fourTerms(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
               Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<Sets...>(1);
        const auto B = b.coef<Sets...>(2);
        const auto C = b.coef<Sets...>(3);
        const auto D = b.coef<Sets...>(4);
        const auto X = b.coef<Sets...>(5);
        if (!b.ok()) return;
        forElements<Sets...>(t, [&](Pos<Sets>... p) {
            X(p...) = static_cast<float>(static_cast<double>(A(p...)) + B(p...) + C(p...) + D(p...));
        });
    });
}

// IS_DOM or IS_IMP over set 14 set to `value`: with `foreign` false at every domestic
// source (the positions P10 gives the elements of set 15), with `foreign` true at
// position 34 alone, the foreign source.
void flagBySource(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                  bool foreign, float value, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto X = b.coef<14>(1);
        if (foreign) {
            const Pos<14> row = b.fixed<14, 34>();
            if (b.ok()) X(row) = value;
            return;
        }
        const auto p10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        forEach<15>(t, [&](Pos<15> k) { X(p10(k)) = value; });
    });
}

// The one element of the only argument is `value`.
void constant(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts, float value,
              Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto X = b.coef<>(1);
        if (b.ok()) X() = value;
    });
}

}  // namespace

// ALPHA_I(c,r) = ALPHA(r) * EPS(c,r).
void s00084(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00084", "ALPHA_I", 3}, errmes, [&](Binder& b, int32_t&) {
        const auto ALPHA = b.coef<13>(1);
        const auto EPS = b.coef<4, 13>(2);
        const auto ALPHA_I = b.coef<4, 13>(3);
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> c, Pos<13> r) {
            ALPHA_I(c, r) = static_cast<float>(static_cast<double>(ALPHA(r)) * EPS(c, r));
        });
    });
}

// SALES(P4(q),k) = DIRSALES(P4(q),k), for k in set 15 and q in set 6.
void s00087(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00087", "SALES", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto DIRSALES = b.coef<4, 15>(1);
        const auto SALES = b.coef<4, 15>(2);
        const auto p4 = b.map<4, 6, 4>();
        if (!b.ok()) return;
        Nest<6, 15>::run(t, [&](Pos<6> q, Pos<15> k) { SALES(p4(q), k) = DIRSALES(p4(q), k); });
    });
}

// SALES(P3(m),k) = DIRSALES(P3(m),k) + MARSALES(m,k), for k in set 15 and m in set 5.
void s00088(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00088", "SALES", 3}, errmes, [&](Binder& b, int32_t&) {
        const auto DIRSALES = b.coef<4, 15>(1);
        const auto MARSALES = b.coef<5, 15>(2);
        const auto SALES = b.coef<4, 15>(3);
        const auto p3 = b.map<3, 5, 4>();
        if (!b.ok()) return;
        Nest<5, 15>::run(t, [&](Pos<5> m, Pos<15> k) {
            SALES(p3(m), k) = static_cast<float>(static_cast<double>(DIRSALES(p3(m), k)) + MARSALES(m, k));
        });
    });
}

// LOSTGOODS(c,k) = SALES(c,k) - COSTS(P15(c),P13(k)).
void s00090(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00090", "LOSTGOODS", 3}, errmes, [&](Binder& b, int32_t&) {
        const auto SALES = b.coef<4, 15>(1);
        const auto COSTS = b.coef<1, 13>(2);
        const auto LOSTGOODS = b.coef<4, 15>(3);
        const auto p15 = b.map<15, 4, 1>();
        const auto p13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<4, 15>::run(t, [&](Pos<4> c, Pos<15> k) {
            LOSTGOODS(c, k) = static_cast<float>(static_cast<double>(SALES(c, k)) - COSTS(p15(c), p13(k)));
        });
    });
}

// C_GOS_HH(r) = C_ZG_R(r) - C_Z04_R(r) + C_CAP_HH(r); arguments C_Z04_R, C_ZG_R, C_CAP_HH, C_GOS_HH.
void s00114(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00114", "C_GOS_HH", 4}, errmes, [&](Binder& b, int32_t&) {
        const auto C_Z04_R = b.coef<13>(1);
        const auto C_ZG_R = b.coef<13>(2);
        const auto C_CAP_HH = b.coef<13>(3);
        const auto C_GOS_HH = b.coef<13>(4);
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) {
            C_GOS_HH(r) = static_cast<float>(static_cast<double>(C_ZG_R(r)) - C_Z04_R(r) + C_CAP_HH(r));
        });
    });
}

// clang-format off
// C_ZG_R = C_Z02_R + C_Z04_R + C_Z06_R + C_Z08_R; C_ZT_R = C_Z03_R + C_Z05_R + C_Z07_R + C_Z09_R;
// C_ZG and C_ZT the same of the national items.
void s00112(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { fourTerms<13>(t, d, a, {"S00112", "C_ZG_R", 5}, e); }
void s00115(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { fourTerms<13>(t, d, a, {"S00115", "C_ZT_R", 5}, e); }
void s00138(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { fourTerms<>(t, d, a, {"S00138", "C_ZG", 5}, e); }
void s00139(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { fourTerms<>(t, d, a, {"S00139", "C_ZT", 5}, e); }
// IS_DOM is 1 at the domestic sources, 0 at the foreign one; IS_IMP the other way round.
void s00093(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { flagBySource(t, d, a, {"S00093", "IS_DOM", 1}, false, 1.0f, e); }
void s00094(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { flagBySource(t, d, a, {"S00094", "IS_DOM", 1}, true, 0.0f, e); }
void s00095(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { flagBySource(t, d, a, {"S00095", "IS_IMP", 1}, false, 0.0f, e); }
void s00096(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { flagBySource(t, d, a, {"S00096", "IS_IMP", 1}, true, 1.0f, e); }
// TINY = 1.0E-17 (the nearest single-precision value); C_SUBSIDIES = 0; P_GLOBAL = 1.
void s00097(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { constant(t, d, a, {"S00097", "TINY", 1}, 1.0e-17f, e); }
void s00130(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { constant(t, d, a, {"S00130", "C_SUBSIDIES", 1}, 0.0f, e); }
void s00142(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { constant(t, d, a, {"S00142", "P_GLOBAL", 1}, 1.0f, e); }
// clang-format on

}  // namespace firstgroup
