// The table walker of the generated drivers: READ, WRITE and DISPLAY statements through
// yqscrs, and formulas through their log line and procedure, with the statement group's
// do-it letter from the pass marks (doig) and the coefficient arrays of the coefficient
// store (vask_c1).
#include "foundation/fault.h"
#include "generated/shared/walker.h"

#include <algorithm>

#include "foundation/errtrace.h"
#include "generated/stores/vaskstores.h"

namespace generated {

namespace {

// True when the call before succeeded; else the driver's trace line.
bool succeeds(TextView name, Status& errmes)
{
    if (!errmes.failed()) return true;
    peret(name);
    return false;
}

}  // namespace

bool statementStep(DriverContext& ctx, WriteWords& words, TextView name, Status& errmes)
{
    ctx.run.yqscrs(words, errmes);
    return succeeds(name, errmes);
}

namespace {

// The log line (letter 'y' and the log switch on), then the procedure whatever the letter.
// A first-step-only formula is neither logged nor called on a pass other than the
// preliminary one and the first step.
bool formulaStep(const DriverStep& step, DriverContext& ctx, TextView name, Status& errmes)
{
    if (step.firstStepOnly && !ctx.PRELIM && !ctx.FSTPAS) return true;
    const TextArray& doig = ctx.tables.marks.doig;
    if (step.group < 1 || step.group > doig.count()) {
        return fault::refused(name, "E-Statement group beyond the group table", errmes, fault::plain);
    }
    const TextView doit = doig(step.group);
    if (doit[0] == 'y' && ctx.ECHO1 != 0) {
        ctx.run.zkto1(" Formula for '%t'", step.computes, 0, errmes);
        if (failed(name, errmes)) return false;
    }
    std::array<stores::StoreArray<float>*, std::tuple_size_v<decltype(step.coefficients)>> arrays{};
    std::array<stores::StoreArray<int32_t>*, std::tuple_size_v<decltype(step.coefficients)>> integers{};
    bool anyInteger = false;
    std::size_t n = 0;
    while (n < step.coefficients.size() && step.coefficients[n] != 0) {
        const auto c = static_cast<std::size_t>(step.coefficients[n]);
        if (vask_c1::kCoefficientTable[static_cast<int32_t>(c)].type == stores::Element::integer) {
            integers[n] = &vask_c1::integers[c];
            anyInteger = true;
        } else {
            arrays[n] = &vask_c1::reals[c];
        }
        ++n;
    }
    FormulaArgs args{std::span<stores::StoreArray<float>* const>(arrays.data(), n)};
    if (anyInteger) args.integers = std::span<stores::StoreArray<int32_t>* const>(integers.data(), n);
    args.keptRowSums = &ctx.keptRowSums;
    if (step.zeroDivideDefaults) {
        args.zeroByZero = &ctx.zvzdi.zeroByZero;
        args.nonzeroByZero = &ctx.zvzdi.nonzeroByZero;
    }
    step.procedure(modelFormulaTables(ctx.tables, ctx.ECHO1), doit, args, errmes);
    if (!errmes.failed()) return true;
    peret(name);
    return false;
}

}  // namespace

bool reserveSubsetRoom(int32_t subset, int32_t smallSet, DriverContext& ctx, TextView name, Status& errmes)
{
    if (!ctx.PRELIM && !ctx.POSTSIMPASS2) return true;
    const TextArray& sspostsim = ctx.model.zvinc5.sspostsim;
    Zvinc5Layout& sets = ctx.tables.layout.zvinc5;
    if (subset > sspostsim.count() || subset > sets.ssmpst.size() || smallSet > sets.ssz.size()) {
        return fault::refused(name, "E-Subset or set beyond the model tables", errmes, fault::plain);
    }
    const char letter = sspostsim(subset)[0];
    const bool due = ((ctx.PRELIM && letter == 'n') || (ctx.POSTSIMPASS2 && letter == 'y')) && sets.ssmpst(subset) <= 0;
    if (!due) return true;
    // A set not formed may hold a negative size: it takes no words.
    const int32_t size = std::max(sets.ssz(smallSet), 0);
    sets.ssmpst(subset) = ctx.NSSMP + 1;
    ctx.NSSMP += size;
    ctx.run.yqincp(ctx.NSSMP + std::max(1, size) - size, errmes);
    return succeeds(name, errmes);
}

namespace {

bool actionStep(const DriverStep& step, DriverContext& ctx, WriteWords& words, TextView name, Status& errmes)
{
    switch (step.action) {
    case StepAction::statement:
        return statementStep(ctx, words, name, errmes);
    case StepAction::set: {
        int32_t SETNO = 0;  // the set number yqst reports; no driver reads it
        ctx.run.yqst(SETNO, errmes);
        return succeeds(name, errmes);
    }
    case StepAction::subset:
        if (!reserveSubsetRoom(step.number, step.smallSet, ctx, name, errmes)) return false;
        ctx.run.yqniss(step.number, errmes);
        return succeeds(name, errmes);
    case StepAction::allocate:
        if (!ctx.PRELIM) return true;
        ctx.run.ssal1c(step.number, errmes);
        return succeeds(name, errmes);
    case StepAction::zerodivide:
        if (!ctx.POSTSIMPASS2 && !ctx.POSTSIMPASS3) ctx.run.zerodivide(step.value, ctx.zvzdi);
        return true;
    }
    return true;
}

}  // namespace

void walkDriver(std::span<const DriverStep> steps, DriverContext& ctx, WriteWords& words, TextView name,
                Status& errmes)
{
    for (const DriverStep& step : steps) {
        const bool ok = step.procedure ? formulaStep(step, ctx, name, errmes) : actionStep(step, ctx, words, name, errmes);
        if (!ok) return;
    }
}

}  // namespace generated
