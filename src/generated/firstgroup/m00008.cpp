// m00008, the last subset driver: the SUBSET statement placing set 25 as subset 24 (of
// set 1), its room in the subset-map pool reserved once.
#include <array>

#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/walker.h"

namespace firstgroup {

namespace {

constexpr std::array<generated::DriverStep, 1> kSteps = {generated::subsetStatement(24, 25)};

}  // namespace

void m00008(generated::DriverContext& ctx, Status& errmes) { generated::walkDriver(kSteps, ctx, ctx.words[7], "M00008", errmes); }

}  // namespace firstgroup
