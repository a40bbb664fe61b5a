// m00001, the set-up driver: the model's first 16 SET and 16 SUBSET statements, the
// allocation of 501 coefficients on the preliminary pass (each group directly after the
// SET statement of the last set its coefficients are over), and the first 18 READ, WRITE
// and DISPLAY statements. Every executor call is made on every pass, since each consumes
// its statement's records; the driver itself decides only when to allocate and when to
// place a subset's map in the subset-map pool (the walker's reservation, which reads and
// writes the subset table's map starts, zvinc5 ssmpst).
#include <array>

#include "foundation/errtrace.h"
#include "generated/opening/allocorder.h"
#include "generated/opening/opening.h"
#include "generated/shared/walker.h"

namespace opening {

namespace {

enum class SetupKind : uint8_t { allocate, set, subset, statements };

// One step: allocation group `a` (1..9); SET of set `a`; SUBSET of subset `a` with small
// set `b`; or `a` READ, WRITE and DISPLAY statements.
struct SetupStep {
    SetupKind kind;
    int32_t a;
    int32_t b = 0;
};

constexpr SetupStep allocate(int32_t group) { return {SetupKind::allocate, group}; }
constexpr SetupStep set(int32_t k) { return {SetupKind::set, k}; }
constexpr SetupStep subset(int32_t s, int32_t small) { return {SetupKind::subset, s, small}; }

// clang-format off
constexpr std::array<SetupStep, 42> kSetupSteps = {{
    allocate(1), set(1), allocate(2), set(2), subset(1, 2), set(3), subset(2, 3), set(4), allocate(3),
    set(5), subset(3, 5), set(6), subset(4, 6), set(7), set(8), subset(5, 7), subset(6, 8), set(9),
    set(10), allocate(4), set(11), set(12), allocate(5), set(13), allocate(6), subset(7, 12),
    subset(8, 13), subset(9, 13), set(14), allocate(7), set(15), allocate(8), subset(10, 15), set(16),
    allocate(9), subset(11, 5), subset(12, 2), subset(13, 15), subset(14, 13), subset(15, 4), subset(16, 1),
    {SetupKind::statements, 18},
}};
// clang-format on

constexpr TextView kName = "M00001";

bool fails(Status& errmes)
{
    if (!errmes.failed()) return false;
    peret(kName);
    return true;
}

bool allocateGroup(int32_t group, generated::DriverContext& ctx, Status& errmes)
{
    if (!ctx.PRELIM) return true;
    for (int16_t c : kAllocationGroups[static_cast<std::size_t>(group - 1)]) {
        ctx.run.ssal1c(c, errmes);
        if (fails(errmes)) return false;
    }
    return true;
}

bool runStep(const SetupStep& step, generated::DriverContext& ctx, Status& errmes)
{
    switch (step.kind) {
    case SetupKind::allocate:
        return allocateGroup(step.a, ctx, errmes);
    case SetupKind::set: {
        int32_t SETNO = 0;  // the set number yqst reports; the driver does not read it
        ctx.run.yqst(SETNO, errmes);
        return !fails(errmes);
    }
    case SetupKind::subset:
        if (!generated::reserveSubsetRoom(step.a, step.b, ctx, kName, errmes)) return false;
        ctx.run.yqniss(step.a, errmes);
        return !fails(errmes);
    case SetupKind::statements:
        for (int32_t k = 1; k <= step.a; ++k) {
            if (!generated::statementStep(ctx, ctx.words[0], kName, errmes)) return false;
        }
        return true;
    }
    return true;
}

}  // namespace

void m00001(generated::DriverContext& ctx, Status& errmes)
{
    for (const SetupStep& step : kSetupSteps) {
        if (!runStep(step, ctx, errmes)) return;
    }
}

}  // namespace opening
