// The debt terms and the two formulas scaled by the integer coefficient C00137: M_DEBT
// and N_DEBT (sums over set 17 of guarded powers of C00260), C_PA2 and C_PR1. The integer
// products are formed in 64 bits; a product beyond the range of a 4-byte integer ends
// the formula with an error, never with a wrapped value.
#include <cstdint>
#include <limits>

#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/kernels.h"

namespace firstgroup {

using namespace generated;

namespace {

constexpr TextView kIntegerOverflow = "E-Integer overflow in a formula";

// factor * value in 4-byte integer arithmetic; false when the product leaves that range.
bool integerProduct(int64_t factor, int64_t value, int32_t& product)
{
    const int64_t wide = factor * value;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return false;
    product = static_cast<int32_t>(wide);
    return true;
}

// SUM(t in set 17: P(t) x q(t)) with P(t) = C00260 ** (C00137 - C00258(t)) guarded, and
// q(t) = (C00258(t) - 1) / C00137 guarded (code 2) when `withQuotient`, else 1. Within a
// term the power's code comes after the quotient's. Arguments C00137, X, C00258, C00260.
void debtSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
             bool withQuotient, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const auto C00137 = b.icoef<>(1);
        const auto X = b.coef<>(2);
        const auto C00258 = b.coef<17>(3);
        const auto C00260 = b.coef<>(4);
        if (!b.ok()) return;
        X() = sumOver<17>(t, [&](Pos<17> k, double acc) {
            const float real137 = static_cast<float>(C00137());
            const float q = withQuotient
                                ? guardedQuotient(static_cast<float>(static_cast<double>(C00258(k)) - 1.0), real137, IER)
                                : 1.0f;
            const float exponent = static_cast<float>(static_cast<double>(real137) - C00258(k));
            const float power = guardedPower(C00260(), exponent, IER);
            return withQuotient ? acc + static_cast<double>(power) * q : acc + power;
        });
    });
}

}  // namespace

// M_DEBT = SUM(t in set 17: C00260 ** (C00137 - C00258(t)) x ((C00258(t) - 1) / C00137)).
void s00145(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    debtSum(t, doit, args, {"S00145", "M_DEBT", 4}, true, errmes);
}

// N_DEBT = SUM(t in set 17: C00260 ** (C00137 - C00258(t))).
void s00146(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    debtSum(t, doit, args, {"S00146", "N_DEBT", 4}, false, errmes);
}

// C_PA2 = 50 x (C00137 + 1), in integer arithmetic, stored as a real.
void s00154(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00154", "C_PA2", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto C00137 = b.icoef<>(1);
        const auto C_PA2 = b.coef<>(2);
        if (!b.ok()) return;
        int32_t product = 0;
        if (!integerProduct(50, static_cast<int64_t>(C00137()) + 1, product)) {
            errmes = kIntegerOverflow;
            return;
        }
        C_PA2() = static_cast<float>(product);
    });
}

// C_PR1(r) = (C_RM_0(r) + C_FM_0(r) + C_G_0(r)) x (100 x C00137), the product 100 x C00137
// in integer arithmetic; arguments C00137, C_FM_0, C_G_0, C_PR1, C_RM_0.
void s00156(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00156", "C_PR1", 5}, errmes, [&](Binder& b, int32_t&) {
        const auto C00137 = b.icoef<>(1);
        const auto C_FM_0 = b.coef<13>(2);
        const auto C_G_0 = b.coef<13>(3);
        const auto C_PR1 = b.coef<13>(4);
        const auto C_RM_0 = b.coef<13>(5);
        if (!b.ok()) return;
        int32_t scale = 0;
        if (!integerProduct(100, C00137(), scale)) {
            errmes = kIntegerOverflow;
            return;
        }
        forEach<13>(t, [&](Pos<13> r) {
            C_PR1(r) = static_cast<float>((static_cast<double>(C_RM_0(r)) + C_FM_0(r) + C_G_0(r)) * scale);
        });
    });
}

}  // namespace firstgroup
