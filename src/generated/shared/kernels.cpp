// The non-template half of the formula frame: binding checks of a procedure's arguments
// against the model tables, and the checks and reports around a calculation.
#include "generated/shared/kernels.h"

#include <string>

#include "foundation/arith.h"
#include "model/executors/executors.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace generated {

FormulaTables modelFormulaTables(int32_t ECHO1)
{
    FormulaTables t;
    t.ECHO1 = ECHO1;
    t.SSZ = zvinc5::ssz;
    t.SSMPST = zvinc5::ssmpst;
    t.SSMP = zvinc6::ssmp;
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

// The array exists and each of its allocated extents holds the set size that addresses it.
float* Binder::arrayFits(int32_t argument, const int64_t* extents, int rank)
{
    if (!ok()) return nullptr;
    stores::StoreArray<float>* a = args_.arrays[static_cast<std::size_t>(argument - 1)];
    if (a == nullptr || !a->allocated()) {
        fail("E-Coefficient array not allocated");
        return nullptr;
    }
    for (int d = 0; d < rank; ++d) {
        if (extents[d] > a->extent(d + 1)) {
            fail("E-Coefficient array smaller than the sets it is over");
            return nullptr;
        }
    }
    return a->data();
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
                   Status& errmes)
{
    // The guard replaces a zero divisor by its own value, so both zero-divide counts stay 0.
    if (facts.divides && IER == 0 && t.ECHO1 != 0) {
        tbedz(0, *args.zeroByZero, 0, *args.nonzeroByZero, "fm", errmes);
        if (errmes.failed()) return peret(facts.procedure);
    }
    if (IER != 0) {
        yqier("fm", IER, errmes);
        return peret(facts.procedure);
    }
    zkaprw(checkText("while calculating", facts.coefficient), " ", errmes);
    if (errmes.failed()) peret(facts.procedure);
}

}  // namespace generated
