// The table walker of the generated drivers: READ, WRITE and DISPLAY statements through
// yqscrs, and formulas through their log line and procedure, with the statement group's
// do-it letter from the statement-group table (zvinc5 doig) and the coefficient arrays of
// the coefficient store (vask_c1).
#include "generated/shared/walker.h"

#include "foundation/errtrace.h"
#include "model/stores/storearrays.h"
#include "tables/modeltables.h"

namespace generated {

bool statementStep(DriverContext& ctx, WriteWords& words, TextView name, Status& errmes)
{
    ctx.run.yqscrs(words, errmes);
    if (!errmes.failed()) return true;
    peret(name);
    return false;
}

namespace {

// The log line (letter 'y' and the log switch on), then the procedure whatever the letter.
bool formulaStep(const DriverStep& step, DriverContext& ctx, TextView name, Status& errmes)
{
    const TextArray& doig = zvinc5::doig;
    if (step.group < 1 || step.group > doig.count()) {
        errmes = "E-Statement group beyond the group table";
        peretm(name, errmes);
        return false;
    }
    const TextView doit = doig(step.group);
    if (doit[0] == 'y' && ctx.ECHO1 != 0) {
        ctx.run.zkto1(" Formula for '%t'", step.computes, 0, errmes);
        if (errmes.failed()) {
            peret(name);
            return false;
        }
    }
    std::array<stores::StoreArray<float>*, 8> arrays{};
    std::size_t n = 0;
    while (n < step.coefficients.size() && step.coefficients[n] != 0) {
        arrays[n] = &vask_c1::reals[static_cast<std::size_t>(step.coefficients[n])];
        ++n;
    }
    FormulaArgs args{std::span<stores::StoreArray<float>* const>(arrays.data(), n)};
    if (step.zeroDivideDefaults) {
        args.zeroByZero = &zvzdi.zeroByZero;
        args.nonzeroByZero = &zvzdi.nonzeroByZero;
    }
    step.procedure(modelFormulaTables(ctx.ECHO1), doit, args, errmes);
    if (!errmes.failed()) return true;
    peret(name);
    return false;
}

}  // namespace

void walkDriver(std::span<const DriverStep> steps, DriverContext& ctx, WriteWords& words, TextView name,
                Status& errmes)
{
    for (const DriverStep& step : steps) {
        const bool ok = step.procedure ? formulaStep(step, ctx, name, errmes) : statementStep(ctx, words, name, errmes);
        if (!ok) return;
    }
}

}  // namespace generated
