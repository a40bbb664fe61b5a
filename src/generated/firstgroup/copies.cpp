// The copies: a coefficient set equal to another of the same sets, element by element,
// the value moved unchanged. Most keep the first step's value of a coefficient that later
// steps recompute or update (VALK_0, VALK_T1, INVEST_0, B0, DEBT_RATIO_0, DEBT0, C_FM_0,
// C_G_0, C_RM_0); their drivers call them on the preliminary pass and the first step
// only. Each member names the argument positions of its source and of the copy.
#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/kernels.h"

namespace firstgroup {

using namespace generated;

namespace {

struct CopyMember {
    int32_t from;
    int32_t to;
};

// X(p) = A(p) for every element p of the sets `Sets` (once for one element).
template <int... Sets>
void copy(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
          const CopyMember& m, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<Sets...>(m.from);
        const auto X = b.coef<Sets...>(m.to);
        if (!b.ok()) return;
        forElements<Sets...>(t, [&](Pos<Sets>... p) { X(p...) = A(p...); });
    });
}

}  // namespace

// clang-format off
// VALK_0(j,r) = VALKT(j,r); VALK_T1(j,r) = VALKT(j,r); INVEST_0(j,r) = INVEST(j,r).
void s00099(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { copy<1, 13>(t, d, a, {"S00099", "VALK_0", 2}, {1, 2}, e); }
void s00100(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { copy<1, 13>(t, d, a, {"S00100", "VALK_T1", 2}, {1, 2}, e); }
void s00101(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { copy<1, 13>(t, d, a, {"S00101", "INVEST_0", 2}, {1, 2}, e); }
// B0 = BT (B0 the first argument); DEBT_RATIO_0 = DEBT_RATIO; DEBT0 = DEBT.
void s00144(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { copy<>(t, d, a, {"S00144", "B0", 2}, {2, 1}, e); }
void s00147(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { copy<>(t, d, a, {"S00147", "DEBT_RATIO_0", 2}, {1, 2}, e); }
void s00149(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { copy<>(t, d, a, {"S00149", "DEBT0", 2}, {1, 2}, e); }
// C_FM_0(r) = C_FM(r); C_G_0(r) = C_G(r); C_RM_0(r) = C_RM(r).
void s00150(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { copy<13>(t, d, a, {"S00150", "C_FM_0", 2}, {1, 2}, e); }
void s00151(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { copy<13>(t, d, a, {"S00151", "C_G_0", 2}, {1, 2}, e); }
void s00155(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { copy<13>(t, d, a, {"S00155", "C_RM_0", 2}, {1, 2}, e); }
// clang-format on

}  // namespace firstgroup
