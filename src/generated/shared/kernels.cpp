// The non-template half of the formula frame: binding checks of a procedure's arguments
// against the model tables, and the checks and reports around a calculation.
#include "generated/shared/kernels.h"

#include <cmath>
#include <string>

#include "foundation/arith.h"
#include "foundation/fault.h"
#include "model/executors/executors.h"

namespace generated {

FormulaTables modelFormulaTables(const PassTables& tables, int32_t ECHO1)
{
    FormulaTables t;
    t.ECHO1 = ECHO1;
    t.SSZ = tables.layout.zvinc5.ssz;
    t.SSMPST = tables.layout.zvinc5.ssmpst;
    t.SSMP = tables.coefficients.zvinc6.ssmp;
    return t;
}

Binder::Binder(const FormulaTables& t, const FormulaArgs& args, int32_t expectedArrays, Status& errmes)
    : t_(t), args_(args), errmes_(errmes)
{
    if (static_cast<int64_t>(args.arrays.size()) != expectedArrays) fail("E-Unexpected number of coefficient arrays");
}

void Binder::fail(TextView text)
{
    if (!errmes_.failed()) errmes_ = text;
}

// The map is placed, lies in the pool, and every entry is an element of the big set.
const int32_t* Binder::mapInside(int32_t subset, int32_t small, int32_t big)
{
    if (!ok()) return nullptr;
    if (subset > t_.SSMPST.size() || t_.SSMPST(subset) < 1) {
        fail("E-Subset map not placed");
        return nullptr;
    }
    const int64_t start = t_.SSMPST(subset);
    const int32_t n = t_.size(small);
    if (start - 1 + n > t_.SSMP.size()) {
        fail("E-Subset map not placed");
        return nullptr;
    }
    const int32_t bigSize = t_.size(big);
    for (int32_t q = 1; q <= n; ++q) {
        const int32_t m = t_.SSMP(start + q - 1);
        if (m < 1 || m > bigSize) {
            fail("E-Subset map outside its big set");
            return nullptr;
        }
    }
    return t_.SSMP.data() + (start - 1);
}

void Binder::elementInside(int32_t set, int32_t k)
{
    if (ok() && t_.size(set) < k) fail("E-Fixed element beyond the size of its set");
}

bool Binder::zeroDivideDefaults()
{
    if (ok() && (args_.zeroByZero == nullptr || args_.nonzeroByZero == nullptr)) {
        fail("E-Zero-divide defaults not given");
    }
    return ok();
}

namespace {

// X ** n by repeated squaring in double precision; a negative n gives 1 / X ** -n.
double integerPower(double X, int32_t n)
{
    double result = 1.0;
    double base = X;
    for (int64_t m = n < 0 ? -static_cast<int64_t>(n) : n; m > 0; m /= 2) {
        if (m % 2 != 0) result *= base;
        base *= base;
    }
    return n < 0 ? 1.0 / result : result;
}

}  // namespace

// The tests are quiet comparisons: a NaN base or exponent takes its branch without raising
// the invalid-operation flag, which the check after the formula would report as well.
float guardedPower(float X, float Y, int32_t& IER)
{
    if (std::isgreater(X, 0.0f)) return static_cast<float>(std::pow(static_cast<double>(X), static_cast<double>(Y)));
    if (X == 0.0f && std::isgreater(Y, 0.0f)) return 0.0f;
    if (X == 0.0f && Y == 0.0f) {
        IER = 11;
        return 1.0f;
    }
    if (X == 0.0f && std::isless(Y, 0.0f)) {
        IER = 12;
        return 1.0f;
    }
    if (Y == 0.0f) {
        IER = 13;
        return 1.0f;
    }
    // 2^31 and beyond (and NaN) fail the range test: no 4-byte integer equals them.
    if (std::isless(std::fabs(Y), 2147483648.0f)) {
        const int32_t n = static_cast<int32_t>(Y);
        if (static_cast<float>(n) == Y) return static_cast<float>(integerPower(X, n));
    }
    IER = 14;
    return 1.0f;
}

namespace {

// " before calculating formula for coefficient "NAME"" and its "while" companion.
std::string checkText(const char* when, TextView coefficient)
{
    return std::string(" ") + when + " formula for coefficient \"" + coefficient.trimmedStr() + "\"";
}

}  // namespace

bool checkBeforeFormula(const FormulaFacts& facts, Status& errmes)
{
    zkaprw(checkText("before calculating", facts.coefficient), " ", errmes);
    if (!errmes.failed()) return true;
    peret(facts.procedure);
    return false;
}

void finishFormula(const FormulaTables& t, const FormulaArgs& args, const FormulaFacts& facts, int32_t IER,
                   Status& errmes, int32_t zeroByZeroCount)
{
    // A nonzero over zero is a guard fault, never a default, so its count stays 0.
    if (facts.divides && IER == 0 && t.ECHO1 != 0) {
        tbedz(zeroByZeroCount, *args.zeroByZero, 0, *args.nonzeroByZero, "fm", errmes);
        if (failed(facts.procedure, errmes)) return;
    }
    if (IER != 0) {
        yqier("fm", IER, errmes);
        return peret(facts.procedure);
    }
    zkaprw(checkText("while calculating", facts.coefficient), " ", errmes);
    if (errmes.failed()) peret(facts.procedure);
}

}  // namespace generated
