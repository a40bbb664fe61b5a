// The update table: the coefficients that have update statements, each with the shape of
// its update array (that of the coefficient itself), written as the groups of coefficients
// that share a shape. The static_asserts hold the table to the model's totals and to the
// coefficient table.
#pragma once

#include "generated/stores/coeftable.h"
#include "model/stores/storetable.h"

namespace vask_u1 {

using stores::Element;
using stores::shape;

// clang-format off
inline constexpr std::array<stores::Group, 10> kUpdateGroups = {{
    {Element::real, shape(7, 34, 7, 33), "1, 2, 13, 14"},
    {Element::real, shape(7, 34, 7, 33, 1), "7, 8"},
    {Element::real, shape(7, 34, 33), "3, 5, 6, 15, 17, 18"},
    {Element::real, shape(7, 34, 33, 1), "9, 11, 12"},
    {Element::real, shape(7, 33), "4, 16, 20, 21, 22, 24, 27, 116, 134, 140, 142-151"},
    {Element::real, shape(7, 33, 1), "10"},
    {Element::real, shape(1, 7, 33), "19"},
    {Element::real, shape(33), "115, 178-186, 191, 192, 214-237, 249, 261, 263, 268, 270, 272"},
    {Element::real, shape(34), "189, 193-211, 248"},
    {Element::real, shape(1), "253, 259"},
}};
// clang-format on

inline constexpr stores::Table<vask_c1::kCoefficients> kUpdateTable =
    stores::expand<vask_c1::kCoefficients>(kUpdateGroups);

namespace checks {
// The updated coefficients as the model lists them, apart from the groups above.
inline constexpr auto kListed = stores::expand<vask_c1::kCoefficients>(std::array<stores::Group, 1>{{
    {Element::real, shape(1), "1-22, 24, 27, 115, 116, 134, 140, 142-151, 178-186, 189, 191-211, 214-237, 248, "
                              "249, 253, 259, 261, 263, 268, 270, 272"},
}});

constexpr bool sameNumbersAsListed()
{
    for (int32_t k = 1; k <= vask_c1::kCoefficients; ++k) {
        if (kUpdateTable.has(k) != kListed.has(k)) return false;
    }
    return true;
}

constexpr bool shapesOfTheirCoefficients()
{
    for (int32_t k = 1; k <= vask_c1::kCoefficients; ++k) {
        if (!kUpdateTable.has(k)) continue;
        const stores::Entry& c = vask_c1::kCoefficientTable[k];
        if (c.type != Element::real || !(c.shape == kUpdateTable[k].shape)) return false;
    }
    return true;
}
}  // namespace checks

static_assert(kUpdateTable.sound && checks::kListed.sound);
static_assert(stores::countArrays(kUpdateTable) == 102);
static_assert(checks::sameNumbersAsListed(), "the groups hold exactly the updated coefficients");
static_assert(checks::shapesOfTheirCoefficients(), "an update array has its coefficient's shape");
static_assert(stores::fixedValues(kUpdateTable) == 407738, "values of the whole update store");

}  // namespace vask_u1
