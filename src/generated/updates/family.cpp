// The non-template half of the update procedures' frame.
#include "generated/updates/family.h"

#include "foundation/fault.h"

namespace generated::updates {

std::string updateCheckText(const char* when, std::string_view coefficient)
{
    return std::string(" ") + when + " calculating update of coefficient \"" + std::string(coefficient) + "\"";
}

namespace {

// The number of elements of a coefficient of these extents.
int64_t elements(const Dims7& extents)
{
    int64_t n = 1;
    for (int32_t e : extents) n *= e;
    return n;
}

bool hasDataWorkPosition(const UpdateStep& step, const UpdateFacts& f, Status& errmes)
{
    if (f.number <= step.DWKPOS.size()) return true;
    return fault::refused(f.procedure, "E-No Data Work position for the coefficient", errmes, fault::plain);
}

bool checkAfter(const UpdateFacts& f, Status& errmes)
{
    zkaprw(updateCheckText("while", f.coefficient), " ", errmes);
    if (failed(f.procedure, errmes)) return false;
    return true;
}

// The scratch array over the coefficient's elements, the executor that turns the update
// array into the pass's values, and the scratch array's release. The scratch array takes
// the values two steps back, so it is made only where the update reads them: a Johansen or
// Euler update, or a first pass, takes no zeroed array it never reads.
bool combine(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, const Dims7& extents,
             Status& errmes)
{
    if (!hasDataWorkPosition(step, f, errmes)) return false;
    const int64_t n = elements(extents);
    const bool earlier = f.kind == 'e' || updateTakesEarlier(step.pass, step.method);
    if (earlier) zkrwk::zkarw(static_cast<int32_t>(n), errmes);
    if (failed(f.procedure, errmes)) return false;
    const VecView<float> X = vecView(args.arrays[static_cast<std::size_t>(f.own - 1)]->data(), n);
    const VecView<float> U = vecView(args.arrays[static_cast<std::size_t>(f.arrays - 1)]->data(), n);
    if (f.kind == 'e') {
        yqmmud({step.DWKUN, step.DWKPOS(f.number), step.pass, step.steps}, extents, extents, X, U, zkrwk::rwork.view(),
               true, errmes);
    } else {
        yquda({step.DWKUN, step.DWKPOS(f.number), step.pass, step.steps, step.method}, extents, extents, X, U,
              zkrwk::rwork.view(), true, f.kind, step.keepPositive, errmes);
    }
    if (failed(f.procedure, errmes)) return false;
    if (earlier) zkrwk::zkdrw(errmes);
    if (failed(f.procedure, errmes)) return false;
    return true;
}

}  // namespace

bool finishUpdate(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, const Dims7& extents,
                  Status& errmes)
{
    // An explicit update's values stand on the first pass and under any method but the
    // midpoint and Gragg methods; a product or change update always goes through yquda.
    const bool combines = f.kind != 'e' || (step.pass > 1 && (sameText(step.method, "gragg") ||
                                                              sameText(step.method, "midpt")));
    if (combines && !combine(step, args, f, extents, errmes)) return false;
    return checkAfter(f, errmes);
}

}  // namespace generated::updates
