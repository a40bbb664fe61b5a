// The read-and-formula drivers m00002 to m00013 as their own tables give them (copied by
// scripts/gen_formula_table.py into vaskformulas.inc; the generated tests hold the copy to
// the drivers' calls), and the names of the model's coefficients: the name each formula
// computes and the names the update statements give the data, "C" and five digits for
// the rest. From these the test model's description takes its formula groups and finds
// which coefficients are data.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "generated/shared/context.h"

namespace vaskfixture {

enum class Step { formula, statement, set, subset, allocation, zerodivide };

// One step of a driver's table: a formula (its procedure, statement group, the name of the
// coefficient it computes and its arrays in ascending number, 0 ending the list), a READ,
// WRITE or DISPLAY statement, a SET or SUBSET statement, an allocation or a ZERODIVIDE
// statement.
struct DriverStep {
    int32_t driver;
    Step kind;
    generated::FormulaProcedure procedure = nullptr;
    int32_t group = 0;
    const char* computes = "";
    std::array<int16_t, 16> coefficients{};
    bool zeroDivideDefaults = false;
    bool firstStepOnly = false;
    int32_t number = 0;  // the subset, or the coefficient allocated
    float value = 0.0f;  // a ZERODIVIDE statement's zero/zero default
};

// The steps of m00002 to m00013 in calling order (m00001 is the set-up driver: its 16 SET
// and 16 SUBSET statements and 18 READ, WRITE and DISPLAY statements stand in vaskmodel).
std::span<const DriverStep> driverSteps();
// The steps of one driver (2 to 13).
std::vector<DriverStep> stepsOf(int32_t driver);
// The arrays of a formula step, and the one it computes (by its name).
std::vector<int32_t> arraysOf(const DriverStep& step);
int32_t computedBy(const DriverStep& step);

// Coefficient c's name (at most 12 characters), and the number of a name (0: none).
std::string coefficientName(int32_t c);
int32_t coefficientNumber(const std::string& name);

}  // namespace vaskfixture
