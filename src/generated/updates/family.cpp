// The non-template half of the update procedures' frame.
#include "generated/updates/family.h"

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
    errmes = "E-No Data Work position for the coefficient";
    peretm(f.procedure, errmes);
    return false;
}

bool checkAfter(const UpdateFacts& f, Status& errmes)
{
    zkaprw(updateCheckText("while", f.coefficient), " ", errmes);
    if (errmes.failed()) return peret(f.procedure), false;
    return true;
}

}  // namespace

bool finishExplicit(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, const Dims7& extents,
                    Status& errmes)
{
    const bool combines = step.pass > 1 && (sameText(step.method, "gragg") || sameText(step.method, "midpt"));
    if (combines) {
        if (!hasDataWorkPosition(step, f, errmes)) return false;
        const int64_t n = elements(extents);
        zkrwk::zkarw(static_cast<int32_t>(n), errmes);
        if (errmes.failed()) return peret(f.procedure), false;
        float* X = args.arrays[static_cast<std::size_t>(f.own - 1)]->data();
        float* U = args.arrays[static_cast<std::size_t>(f.arrays - 1)]->data();
        yqmmud(step.DWKUN, step.DWKPOS(f.number), step.pass, step.steps, extents, extents, vecView(X, n), vecView(U, n),
               zkrwk::rwork.view(), true, errmes);
        if (errmes.failed()) return peret(f.procedure), false;
        zkrwk::zkdrw(errmes);
        if (errmes.failed()) return peret(f.procedure), false;
    }
    return checkAfter(f, errmes);
}

bool finishUpdate(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, const Dims7& extents,
                  Status& errmes)
{
    if (!hasDataWorkPosition(step, f, errmes)) return false;
    const int64_t n = elements(extents);
    zkrwk::zkarw(static_cast<int32_t>(n), errmes);
    if (errmes.failed()) return peret(f.procedure), false;
    float* X = args.arrays[static_cast<std::size_t>(f.own - 1)]->data();
    float* U = args.arrays[static_cast<std::size_t>(f.arrays - 1)]->data();
    yquda(step.DWKUN, step.DWKPOS(f.number), step.pass, step.steps, step.method, extents, extents, vecView(X, n),
          vecView(U, n), zkrwk::rwork.view(), true, f.kind, errmes);
    if (errmes.failed()) return peret(f.procedure), false;
    zkrwk::zkdrw(errmes);
    if (errmes.failed()) return peret(f.procedure), false;
    return checkAfter(f, errmes);
}

}  // namespace generated::updates
