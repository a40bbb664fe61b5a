// The table walker of the generated drivers: a driver is a constant table of steps in
// model order, each a READ, WRITE or DISPLAY, SET or SUBSET statement (one executor
// call), an allocation, a ZERODIVIDE statement or a formula (its log line when due, then
// its procedure). The walker makes every executor call on every pass, since each consumes
// its statement's records; only first-step-only formulas are skipped. The first 'E'
// status ends the driver with its trace line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/ftext.h"
#include "core/status.h"
#include "generated/shared/context.h"

namespace generated {

// What a step without a procedure does: a READ, WRITE or DISPLAY statement (yqscrs), a
// SET statement (yqst), a SUBSET statement (its room reserved, then yqniss), the
// allocation of a coefficient sized by a set just formed (preliminary pass only), or a
// ZERODIVIDE statement (not on post-simulation passes 2 and 3).
enum class StepAction : uint8_t { statement, set, subset, allocate, zerodivide };

// One step of a driver's table. A step without a procedure does its action; a formula
// names its procedure, its statement group, the model name of the coefficient it computes
// and its coefficient arrays in ascending number (0 ends the list). A first-step-only
// formula is logged and called only on the preliminary pass and the first step.
struct DriverStep {
    FormulaProcedure procedure = nullptr;
    int32_t group = 0;
    std::string_view computes{};
    std::array<int16_t, 16> coefficients{};
    bool zeroDivideDefaults = false;  // the procedure also takes the zero-divide defaults
    bool firstStepOnly = false;
    StepAction action = StepAction::statement;
    int32_t number = 0;    // the subset, or the coefficient allocated
    int32_t smallSet = 0;  // the subset's own set
    float value = 0.0f;    // the ZERODIVIDE statement's zero/zero default
};

// The step of one READ, WRITE or DISPLAY statement, and of one SET statement.
inline constexpr DriverStep kStatement{};
inline constexpr DriverStep kSetStatement{.action = StepAction::set};
// The SUBSET statement of subset `subset`, whose own set is `smallSet`.
constexpr DriverStep subsetStatement(int32_t subset, int32_t smallSet)
{
    return {.action = StepAction::subset, .number = subset, .smallSet = smallSet};
}
// The allocation of coefficient `coefficient` on the preliminary pass.
constexpr DriverStep allocation(int32_t coefficient) { return {.action = StepAction::allocate, .number = coefficient}; }
// A ZERODIVIDE statement setting the zero/zero default to `value`.
constexpr DriverStep zeroDivideStatement(float value) { return {.action = StepAction::zerodivide, .value = value}; }
// The formula `step`, carried out on the preliminary pass and the first step only.
constexpr DriverStep firstStepOnly(DriverStep step)
{
    step.firstStepOnly = true;
    return step;
}

// The number of READ, WRITE and DISPLAY statements among the steps (a formula has a group).
constexpr int32_t countStatements(std::span<const DriverStep> steps)
{
    int32_t n = 0;
    for (const DriverStep& s : steps) n += s.group == 0 && s.action == StepAction::statement ? 1 : 0;
    return n;
}

// Runs the steps in order, naming the driver `name` in the trace on a failure.
void walkDriver(std::span<const DriverStep> steps, DriverContext& ctx, WriteWords& words, TextView name,
                Status& errmes);
// One READ, WRITE or DISPLAY statement: yqscrs, and the trace line on a failure.
bool statementStep(DriverContext& ctx, WriteWords& words, TextView name, Status& errmes);
// The room of subset `subset` (own set `smallSet`) in the subset-map pool, reserved once:
// on the preliminary pass for a subset of the simulation, on post-simulation pass 2 for
// one of the post-simulation part; false (trace line written) on a failure.
bool reserveSubsetRoom(int32_t subset, int32_t smallSet, DriverContext& ctx, TextView name, Status& errmes);

}  // namespace generated
