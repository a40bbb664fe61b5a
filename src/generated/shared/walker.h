// The table walker of the generated drivers: a driver is a constant table of steps in
// model order, each a READ, WRITE or DISPLAY statement (one yqscrs call) or a formula
// (its log line when due, then its procedure). The walker makes every call on every pass;
// the first 'E' status ends the driver with its trace line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/ftext.h"
#include "foundation/status.h"
#include "generated/shared/context.h"

namespace generated {

// One step of a driver's table. A step without a procedure is a READ, WRITE or DISPLAY
// statement; a formula names its procedure, its statement group, the model name of the
// coefficient it computes and its coefficient arrays in ascending number (0 ends the list).
struct DriverStep {
    FormulaProcedure procedure = nullptr;
    int32_t group = 0;
    std::string_view computes{};
    std::array<int16_t, 8> coefficients{};
    bool zeroDivideDefaults = false;  // the procedure also takes the zero-divide defaults
};

// The step of one READ, WRITE or DISPLAY statement.
inline constexpr DriverStep kStatement{};

// Runs the steps in order, naming the driver `name` in the trace on a failure.
void walkDriver(std::span<const DriverStep> steps, DriverContext& ctx, WriteWords& words, TextView name,
                Status& errmes);
// One READ, WRITE or DISPLAY statement: yqscrs, and the trace line on a failure.
bool statementStep(DriverContext& ctx, WriteWords& words, TextView name, Status& errmes);

}  // namespace generated
