// The variable table: the shape of the array of each condensed or backsolved variable,
// written as the groups of variables that share a shape, and the four backsolved
// variables. The static_asserts hold the table to the model's totals.
#pragma once

#include "model/stores/storetable.h"

namespace vask_v1 {

using stores::Element;
using stores::shape;

inline constexpr int32_t kVariables = 404;

// clang-format off
inline constexpr std::array<stores::Group, 14> kVariableGroups = {{
    {Element::real, shape(1), "25, 69, 83-88, 96, 101, 105, 107, 109, 161-170, 172-175, 177-194, 197, 202, 208, "
                              "213, 215-220, 232, 236, 239, 250-254, 274, 275, 278, 283, 305, 306, 312, 337-347, "
                              "352-367, 389-403"},
    {Element::real, shape(7), "56, 99, 100, 118, 121, 122, 129, 171, 176, 196"},
    {Element::real, shape(33), "13, 47-49, 77-82, 92-95, 97, 98, 103, 106, 110, 123-128, 130-150, 152-158, 160, "
                               "195, 198-201, 209, 211, 212, 214, 221-227, 230, 240-249, 255-273, 276, 279, 280, "
                               "304, 307, 308, 313-336, 348-351, 368-388, 404"},
    {Element::real, shape(34), "277, 281, 282, 284-303, 309-311"},
    {Element::real, shape(1, 33), "102, 231"},
    {Element::real, shape(33, 1), "73"},
    {Element::real, shape(7, 33), "11, 12, 15-20, 22, 23, 28, 29, 37, 89, 117, 119, 120, 204-207, 210, 228, 229, "
                                  "233-235, 237, 238"},
    {Element::real, shape(7, 34), "65"},
    {Element::real, shape(33, 33), "151, 159"},
    {Element::real, shape(7, 33, 1), "26"},
    {Element::real, shape(34, 33, 1), "70-72, 74-76"},
    {Element::real, shape(7, 7, 33), "2, 31"},
    {Element::real, shape(7, 33, 33), "203"},
    {Element::real, shape(7, 34, 33), "38, 90, 91, 104, 108"},
}};
// clang-format on

inline constexpr stores::Table<kVariables> kVariableTable = stores::expand<kVariables>(kVariableGroups);

// The backsolved variables (x1c, x1laboi, x2c, x3a); every other stored variable is condensed.
inline constexpr stores::Table<kVariables> kBacksolved =
    stores::expand<kVariables>(std::array<stores::Group, 1>{{{Element::real, shape(1), "2, 26, 31, 38"}}});

namespace checks {
// The numbers that have no array, as the model lists them.
inline constexpr auto kWithoutArray = stores::expand<kVariables>(std::array<stores::Group, 1>{{
    {Element::real, shape(1), "1, 3-10, 14, 21, 24, 27, 30, 32-36, 39-46, 50-55, 57-64, 66-68, 111-116"},
}});

constexpr bool everyNumberOnce()
{
    for (int32_t k = 1; k <= kVariables; ++k) {
        if (kVariableTable.has(k) == kWithoutArray.has(k)) return false;
    }
    return true;
}

constexpr bool backsolvedAreStored()
{
    for (int32_t k = 1; k <= kVariables; ++k) {
        if (kBacksolved.has(k) && !kVariableTable.has(k)) return false;
    }
    return true;
}
}  // namespace checks

static_assert(kVariableTable.sound && kBacksolved.sound && checks::kWithoutArray.sound);
static_assert(stores::countArrays(kVariableTable) == 354);
static_assert(stores::countArrays(checks::kWithoutArray) == 50);
static_assert(checks::everyNumberOnce(), "each of 1..404 has an array or is listed without one");
static_assert(stores::countArrays(kBacksolved) == 4 && checks::backsolvedAreStored());
static_assert(stores::fixedValues(kVariableTable) == 72518, "values of the whole variable store");
static_assert(stores::countOfRank(kVariableTable, 3) == 15);

}  // namespace vask_v1
