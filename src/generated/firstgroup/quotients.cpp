// The guarded quotients. C_CAP_HH, C_HHLDD001, C_HHLDD002, C_DEBTG, BT and DEBT divide a
// held numerator by a held denominator: a zero denominator (of either sign) gives the
// quotient 1.0 and error code 2, whatever the zero-divide default; a NaN is divided. ALPHA
// and K_TERM divide a constant the same way. S3COM and EPS divide under the zero-divide
// default: zero over zero takes the default and is counted, anything else over zero gives
// 1.0 and error code 4. Every element is computed before a code is reported.
#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/kernels.h"

namespace firstgroup {

using namespace generated;

namespace {

// One operand: its argument position, and whether it runs over the formula's sets or is
// one element. Argument 0: no operand.
struct Operand {
    int32_t argument = 0;
    bool perElement = false;
};
// A held value: a, a - b or a * b (op 0, '-' or '*'), rounded to single precision.
struct Held {
    Operand a;
    char op = 0;
    Operand b{};
};
// X = numerator / denominator, or factor * (numerator / denominator) when a factor is given.
struct QuotientMember {
    Held numerator;
    Held denominator;
    Operand factor;
    int32_t written;
};

template <int... Sets>
class BoundOperand {
public:
    BoundOperand(Binder& b, const Operand& o) : perElement_(o.perElement)
    {
        if (o.argument == 0) return;
        if (perElement_) {
            each_ = b.coef<Sets...>(o.argument);
        } else {
            one_ = b.coef<>(o.argument);
        }
    }
    float at(Pos<Sets>... p) const { return perElement_ ? each_(p...) : one_(); }

private:
    bool perElement_;
    Coef<Sets...> each_;
    Coef<> one_;
};

template <int... Sets>
class BoundHeld {
public:
    BoundHeld(Binder& b, const Held& h) : op_(h.op), a_(b, h.a), b_(b, h.b) {}
    float at(Pos<Sets>... p) const
    {
        const float a = a_.at(p...);
        if (op_ == '-') return static_cast<float>(static_cast<double>(a) - b_.at(p...));
        if (op_ == '*') return static_cast<float>(static_cast<double>(a) * b_.at(p...));
        return a;
    }

private:
    char op_;
    BoundOperand<Sets...> a_;
    BoundOperand<Sets...> b_;
};

template <int... Sets>
void quotient(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
              const QuotientMember& m, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const BoundHeld<Sets...> numerator(b, m.numerator);
        const BoundHeld<Sets...> denominator(b, m.denominator);
        const BoundOperand<Sets...> factor(b, m.factor);
        const auto X = b.coef<Sets...>(m.written);
        if (!b.ok()) return;
        forElements<Sets...>(t, [&](Pos<Sets>... p) {
            const float q = guardedQuotient(numerator.at(p...), denominator.at(p...), IER);
            X(p...) = m.factor.argument == 0 ? q : static_cast<float>(static_cast<double>(factor.at(p...)) * q);
        });
    });
}

constexpr Operand each(int32_t argument) { return {argument, true}; }
constexpr Operand one(int32_t argument) { return {argument, false}; }

// X(c,r) = A(c,r) / B(...) under the zero-divide default, for r in set 13 and c in set 4;
// denominatorAt binds B and gives its element for (c,r). Arguments A, B, X.
template <class Denominator>
void shareUnderDefault(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                       Denominator denominatorAt, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t& IER) {
        const auto A = b.coef<4, 13>(1);
        const auto denominator = denominatorAt(b);
        const auto X = b.coef<4, 13>(3);
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> c, Pos<13> r) {
            X(c, r) = defaultQuotient(A(c, r), denominator(c, r), *args.zeroByZero, b.zeroByZeroCount, IER);
        });
    });
}

}  // namespace

// S3COM(c,r) = PVAL3O(c,r) / AGGCON(r), under the zero-divide default.
void s00081(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    shareUnderDefault(t, doit, args, {"S00081", "S3COM", 3, true}, [](Binder& b) {
        const auto AGGCON = b.coef<13>(2);
        return [AGGCON](Pos<4>, Pos<13> r) { return AGGCON(r); };
    }, errmes);
}

// EPS(c,r) = DELTA(c,r) / S3COM(c,r), under the zero-divide default.
void s00083(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    shareUnderDefault(t, doit, args, {"S00083", "EPS", 3, true}, [](Binder& b) {
        const auto S3COM = b.coef<4, 13>(2);
        return [S3COM](Pos<4> c, Pos<13> r) { return S3COM(c, r); };
    }, errmes);
}

// ALPHA(r) = -1.0 / FRISCH(r), guarded (code 2); it takes the zero-divide defaults only
// to report their counts.
void s00082(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00082", "ALPHA", 2, true}, errmes, [&](Binder& b, int32_t& IER) {
        const auto FRISCH = b.coef<13>(1);
        const auto ALPHA = b.coef<13>(2);
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) { ALPHA(r) = guardedQuotient(-1.0f, FRISCH(r), IER); });
    });
}

// K_TERM = 1.0 + 1.0 / C00137, the integer converted to single precision, the quotient
// guarded (code 2) and held.
void s00098(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00098", "K_TERM", 2, true}, errmes, [&](Binder& b, int32_t& IER) {
        const auto C00137 = b.icoef<>(1);
        const auto K_TERM = b.coef<>(2);
        if (!b.ok()) return;
        const float q = guardedQuotient(1.0f, static_cast<float>(C00137()), IER);
        K_TERM() = static_cast<float>(1.0 + q);
    });
}

// clang-format off
// C_CAP_HH(r) = NATAGGCAP * (AGGLAB(r) / NATAGGLAB); arguments AGGLAB, NATAGGLAB, NATAGGCAP, C_CAP_HH.
void s00113(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { quotient<13>(t, d, a, {"S00113", "C_CAP_HH", 4}, {{each(1)}, {one(2)}, one(3), 4}, e); }
// C_HHLDD001(r) = C_LABSUP(r) / (C_LABSUP(r) - C_EMPLOY(r)); C_HHLDD002 with C_EMPLOY(r) above;
// the written array first, then C_LABSUP, C_EMPLOY.
void s00127(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { quotient<13>(t, d, a, {"S00127", "C_HHLDD001", 3}, {{each(2)}, {each(2), '-', each(3)}, {}, 1}, e); }
void s00128(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { quotient<13>(t, d, a, {"S00128", "C_HHLDD002", 3}, {{each(3)}, {each(2), '-', each(3)}, {}, 1}, e); }
// C_DEBTG(j) = (C_SOFTQ400(j) - C_SOFTY130(j)) / C00246, for j in set 12.
void s00141(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { quotient<12>(t, d, a, {"S00141", "C_DEBTG", 4}, {{each(1), '-', each(2)}, {one(3)}, {}, 4}, e); }
// BT = (NATAGGIMP - NATAGGEXP) / P_GLOBAL; arguments NATAGGEXP, NATAGGIMP, BT, P_GLOBAL.
void s00143(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { quotient<>(t, d, a, {"S00143", "BT", 4}, {{one(2), '-', one(1)}, {one(4)}, {}, 3}, e); }
// DEBT = (DEBT_RATIO * NATGDPEX) / P_GLOBAL; arguments NATGDPEX, DEBT, DEBT_RATIO, P_GLOBAL.
void s00148(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { quotient<>(t, d, a, {"S00148", "DEBT", 4}, {{one(3), '*', one(1)}, {one(4)}, {}, 2}, e); }
// clang-format on

}  // namespace firstgroup
