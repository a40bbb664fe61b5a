// The seam's own operations: the model plugged in as the process's (its stores with it), the
// start-up's check that a model's seam is filled, and the last-pass rule of the update writes
// that every model's update drivers share.
#include "model/modelseam.h"

#include <string>
#include <utility>

#include "foundation/fault.h"
#include "foundation/messages.h"

bool lastPassFlag(int32_t passCounter, int32_t passes, double endFraction, bool approximateRun, bool noAccurateRun)
{
    if (approximateRun && noAccurateRun) return endFraction == 1.0;
    return passCounter == passes && !approximateRun;
}

void plugModel(const ModelInterface* model) { stores::plugStores(model != nullptr ? &model->stores : nullptr); }

void checkModelSeam(const ModelInterface* model, Status& errmes)
{
    if (model == nullptr) return;
    const std::pair<const char*, bool> members[] = {
        {"identity.name", !model->identity.name.empty()},
        {"identity.banner", !model->identity.banner.empty()},
        {"makeRecords", static_cast<bool>(model->makeRecords)},
        {"backsolve", static_cast<bool>(model->backsolve)},
        {"stores.toMemory", static_cast<bool>(model->stores.toMemory)},
        {"stores.fromMemory", static_cast<bool>(model->stores.fromMemory)},
        {"stores.storage", static_cast<bool>(model->stores.storage)},
        {"stores.updateToMemory", static_cast<bool>(model->stores.updateToMemory)},
    };
    bool whole = true;
    for (const auto& [name, filled] : members) {
        if (filled) continue;
        whole = false;
        Status own;
        zkto1("\\n **The model's seam has no '%t'.", std::string(name), 0, own);
    }
    if (!whole) fault::fail("YQPROG", "E-Model seam not filled", errmes, fault::internal);
}
