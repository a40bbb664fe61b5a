// C00490 to C00502: the sums of LAB_OCC_IND over set 10 (over set 1 for C00502), each term
// multiplied by C00029, C00030, C00039, their difference or C00131; seven store the
// negated sum, the others scale every term by the reciprocal of AGGLAB(i13), formed anew
// in every step of the sum so that a zero AGGLAB records code 2 at each step.
#include "generated/groupend/groupend.h"
#include "generated/groupend/parts.h"

namespace groupend {

using namespace generated;

namespace {

// The factor a term of families L and Q multiplies LAB_OCC_IND by, in double precision:
// C(i1,i13) - C'(i1,i13), 1.0 - C(i1,i13), C(i1,i13), or C(i10,i1,i13).
enum class Factor : uint8_t { difference, complement, plain, bySet10 };

// A member of family L or Q: its factor, the arguments of the factor's operands, and for
// family L whether the step subtracts the term (b := b - term) or adds it (term + b).
struct LabourMember {
    FormulaFacts facts;
    Factor factor;
    bool subtracts = false;
};

// The factor of a term, bound to its operands at arguments 2 (and 3 for a difference).
class BoundFactor {
public:
    BoundFactor(Binder& b, Factor f) : f_(f)
    {
        if (f == Factor::bySet10) {
            bySet10_ = b.coef<10, 1, 13>(2);
            return;
        }
        first_ = b.coef<1, 13>(2);
        if (f == Factor::difference) second_ = b.coef<1, 13>(3);
    }
    double at(Pos<10> i10, Pos<1> i1, Pos<13> i13) const
    {
        switch (f_) {
        case Factor::difference:
            return dbl(first_(i1, i13)) - second_(i1, i13);
        case Factor::complement:
            return 1.0 - first_(i1, i13);
        case Factor::plain:
            return first_(i1, i13);
        case Factor::bySet10:
            return bySet10_(i10, i1, i13);
        }
        return 0.0;
    }
    // The arguments the factor takes after LAB_OCC_IND.
    static int32_t operands(Factor f) { return f == Factor::difference ? 2 : 1; }

private:
    Factor f_;
    Coef<1, 13> first_, second_;
    Coef<10, 1, 13> bySet10_;
};

// Family L: over set 10, b := b - F x LAB_OCC_IND or b := F x LAB_OCC_IND + b (the product
// taken in either order is the same double); X(i1,i13) = -b. Arguments LAB_OCC_IND, the
// factor's operands, X.
void negatedLabourSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const LabourMember& m,
                      Status& errmes)
{
    runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t&) {
        const auto LAB_OCC_IND = b.coef<10, 1, 13>(1);
        const BoundFactor F(b, m.factor);
        const auto X = b.coef<1, 13>(m.facts.arrays);
        if (!b.ok()) return;
        Nest<1, 13>::run(t, [&](Pos<1> i1, Pos<13> i13) {
            X(i1, i13) = -sumOver<10>(t, [&](Pos<10> i10, double acc) {
                const double term = F.at(i10, i1, i13) * LAB_OCC_IND(i10, i1, i13);
                return m.subtracts ? acc - term : term + acc;
            });
        });
    });
}

// A member of family Q: the dividend of its quotient, and whether it adds C00287.
struct ScaledMember {
    LabourMember member;
    float dividend;
    bool addsC00287 = false;
};

// Family Q: over set 10, in every step q := N / AGGLAB(i13) guarded, then
// b := LAB_OCC_IND x q x F + b; X(i1,i13) = b, or C00287(i1,i13) + b.
// Arguments LAB_OCC_IND, the factor's operands, AGGLAB, [C00287,] X.
void scaledLabourSum(const FormulaTables& t, TextView doit, const FormulaArgs& args, const ScaledMember& s,
                     Status& errmes)
{
    const LabourMember& m = s.member;
    runFormula(t, doit, args, m.facts, errmes, [&](Binder& b, int32_t& IER) {
        const int32_t aggLab = 2 + BoundFactor::operands(m.factor);
        const auto LAB_OCC_IND = b.coef<10, 1, 13>(1);
        const BoundFactor F(b, m.factor);
        const auto AGGLAB = b.coef<13>(aggLab);
        const auto C00287 = s.addsC00287 ? b.coef<1, 13>(aggLab + 1) : Coef<1, 13>();
        const auto X = b.coef<1, 13>(m.facts.arrays);
        if (!b.ok()) return;
        Nest<1, 13>::run(t, [&](Pos<1> i1, Pos<13> i13) {
            const float sum = sumOver<10>(t, [&](Pos<10> i10, double acc) {
                const float q = guardedQuotient(s.dividend, AGGLAB(i13), IER);
                return dbl(LAB_OCC_IND(i10, i1, i13)) * q * F.at(i10, i1, i13) + acc;
            });
            X(i1, i13) = withBase(s.addsC00287, C00287, sum, i1, i13);
        });
    });
}

}  // namespace

// clang-format off
void s00374(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedLabourSum(t, d, a, {{"S00374", "C00490", 4}, Factor::difference, true}, e); }
void s00375(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedLabourSum(t, d, a, {{"S00375", "C00491", 3}, Factor::complement}, e); }
void s00376(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedLabourSum(t, d, a, {{"S00376", "C00492", 3}, Factor::plain}, e); }
void s00377(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedLabourSum(t, d, a, {{"S00377", "C00493", 3}, Factor::plain}, e); }
void s00378(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedLabourSum(t, d, a, {{"S00378", "C00494", 3}, Factor::bySet10}, e); }
void s00379(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { negatedLabourSum(t, d, a, {{"S00379", "C00495", 3}, Factor::plain, true}, e); }
void s00380(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledLabourSum(t, d, a, {{{"S00380", "C00496", 5}, Factor::difference}, 1.0f}, e); }
void s00381(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledLabourSum(t, d, a, {{{"S00381", "C00497", 4}, Factor::complement}, -1.0f}, e); }
void s00382(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledLabourSum(t, d, a, {{{"S00382", "C00498", 4}, Factor::plain}, -1.0f}, e); }
void s00383(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledLabourSum(t, d, a, {{{"S00383", "C00499", 4}, Factor::plain}, -1.0f}, e); }
void s00385(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { scaledLabourSum(t, d, a, {{{"S00385", "C00501", 5}, Factor::plain}, 1.0f, true}, e); }
// clang-format on

// C00500(i13): over set 1, a := b + a of the set-10 sums in which every step first forms
// q := -1.0 / AGGLAB(i13), guarded, then b := LAB_OCC_IND x q x C00131 + b.
void s00384(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00384", "C00500", 4}, errmes, [&](Binder& b, int32_t& IER) {
        const auto LAB_OCC_IND = b.coef<10, 1, 13>(1);
        const auto AGGLAB = b.coef<13>(2);
        const auto C00131 = b.coef<10, 1, 13>(3);
        const auto C00500 = b.coef<13>(4);
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> i13) {
            C00500(i13) = sumOver<1>(t, [&](Pos<1> i1, double acc) {
                const float s = sumOver<10>(t, [&](Pos<10> i10, double inner) {
                    const float q = guardedQuotient(-1.0f, AGGLAB(i13), IER);
                    return dbl(LAB_OCC_IND(i10, i1, i13)) * q * C00131(i10, i1, i13) + inner;
                });
                return dbl(s) + acc;
            });
        });
    });
}

// C00502(i10,i13) = -(the sum over set 1 of b := LAB_OCC_IND x C00131 + b).
void s00386(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00386", "C00502", 3}, errmes, [&](Binder& b, int32_t&) {
        const auto LAB_OCC_IND = b.coef<10, 1, 13>(1);
        const auto C00131 = b.coef<10, 1, 13>(2);
        const auto C00502 = b.coef<10, 13>(3);
        if (!b.ok()) return;
        Nest<10, 13>::run(t, [&](Pos<10> i10, Pos<13> i13) {
            C00502(i10, i13) = -sumOver<1>(t, [&](Pos<1> i1, double acc) {
                return dbl(LAB_OCC_IND(i10, i1, i13)) * C00131(i10, i1, i13) + acc;
            });
        });
    });
}

}  // namespace groupend
