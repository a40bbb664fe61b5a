// The update of a coefficient after a step: `yquda` turns the change an update procedure
// left in the update array (product and change updates) into the values for the next
// step, `yqmmud` does so for explicit updates on the midpoint and Gragg passes after the
// first. The midpoint rule and Gragg's smoothing use the values two steps back, read
// from the Data Work file. Each element is computed in double and rounded once on storing.
#include <cmath>

#include "foundation/fault.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"

namespace {

// Calls `visit` with the column-major offset of every element within the seven counts
// (the last dimension outermost), in the array of the declared extents. The elements of
// the first dimension lie side by side, so each run of them is one plain loop.
template <class Visit>
void forEachCounted(const Dims7& declared, const Dims7& counts, Visit visit)
{
    for (int32_t d = 0; d < 7; ++d)
        if (counts[static_cast<std::size_t>(d)] <= 0) return;
    std::array<int32_t, 7> at{1, 1, 1, 1, 1, 1, 1};
    while (true) {
        int64_t offset = 0;
        for (int32_t d = 6; d >= 1; --d)
            offset = offset * declared[static_cast<std::size_t>(d)] + (at[static_cast<std::size_t>(d)] - 1);
        offset *= declared[0];
        for (int64_t k = offset, end = offset + counts[0]; k < end; ++k) visit(k);
        int32_t d = 1;
        while (d < 7 && ++at[static_cast<std::size_t>(d)] > counts[static_cast<std::size_t>(d)]) at[static_cast<std::size_t>(d++)] = 1;
        if (d == 7) return;
    }
}

// The values two steps back, from the Data Work file.
bool readEarlier(int32_t unit, int32_t position, const Dims7& declared, const Dims7& counts, VecView<float> earlier,
                 TextView routine, Status& errmes)
{
    r7rdc(unit, position, declared, array7(earlier.data(), declared), {1, 1, 1, 1, 1, 1, 1}, counts, errmes);
    if (errmes.failed()) peret(routine);
    return !errmes.failed();
}

}  // namespace

bool updateTakesEarlier(int32_t pass, TextView method)
{
    return pass > 1 && (sameText(method, "gragg") || sameText(method, "midpt"));
}

void yquda(const StepUpdateAt& at, const Dims7& declared, const Dims7& counts, VecView<float> current,
           VecView<float> update, VecView<float> earlier, bool readSwitch, char kind, bool keepPositive,
           Status& errmes)
{
    const int32_t pass = at.pass, steps = at.steps;
    const bool twoStep = updateTakesEarlier(pass, at.method);
    if (readSwitch && twoStep && !readEarlier(at.unit, at.position, declared, counts, earlier, "YQUDA", errmes)) return;
    const bool guarded = keepPositive && kind == 'p';
    forEachCounted(declared, counts, [&](int64_t k) {
        const double now = current.data()[k];
        const double change = update.data()[k];
        double candidate;
        if (twoStep && pass <= steps) candidate = change + change + earlier.data()[k];
        else if (twoStep) candidate = static_cast<double>(0.5f) * (now + earlier.data()[k] + change);
        else candidate = change + now;
        // A product update must not turn a value negative: the element keeps a hundredth of it.
        // A quiet comparison: a NaN must not raise the invalid-operation flag.
        if (guarded && (std::isnan(candidate) || std::isless(candidate, 0.0)))
            candidate = static_cast<double>(0.01f) * now;
        update.data()[k] = static_cast<float>(candidate);
    });
}

void yqmmud(const StepUpdateAt& at, const Dims7& declared, const Dims7& counts, VecView<float> current,
            VecView<float> update, VecView<float> earlier, bool readSwitch, Status& errmes)
{
    if (at.pass <= 1) return fault::fail("YQMMUD", "E-Unexpected KSTEP", errmes, fault::internal);
    if (readSwitch && !readEarlier(at.unit, at.position, declared, counts, earlier, "YQMMUD", errmes)) return;
    forEachCounted(declared, counts, [&](int64_t k) {
        const double value = update.data()[k];
        const double back = earlier.data()[k];
        double result;
        if (at.pass > at.steps) {
            result = static_cast<double>(0.5f) * (value + back);
        } else {
            const double difference = value - static_cast<double>(current.data()[k]);
            result = difference + difference + back;
        }
        update.data()[k] = static_cast<float>(result);
    });
}
