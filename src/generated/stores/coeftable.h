// The coefficient table: the element type and the extents of each of the model's 502
// coefficients, first index first, written as the groups of coefficients that share them.
// The only extent not fixed here is that of coefficient 258, the size of set 17 when the
// coefficient is allocated. The static_asserts hold the table to the model's totals.
#pragma once

#include "model/stores/storetable.h"

namespace vask_c1 {

using stores::Element;
using stores::kSizeOfSet17;
using stores::shape;

// Builds, at compile time, a lookup from coefficient number to element type and shape. The number
// strings, with inclusive ranges such as 94-101, are expanded into one entry per coefficient, so
// the table is indexed by the model's own numbers, from 1 and not from 0. The count below also
// sizes the real, integer and update arrays, and the update table is compared with these entries
// shape by shape. Because the checks after the table are evaluated by the compiler, an edit to the
// groups that breaks a total stops the build.
inline constexpr int32_t kCoefficients = 502;

// clang-format off
inline constexpr std::array<stores::Group, 31> kCoefficientGroups = {{
    {Element::real, shape(1), "57, 59, 61, 63, 65, 67, 73, 75, 78, 80, 82, 86, 94-101, 103, 104, 112, 130, 138, "
                              "166-177, 190, 212, 213, 238-246, 250-257, 259, 260, 265-267, 273-279"},
    {Element::real, shape(7), "25, 26, 28, 31-33, 35-37, 55, 69, 71, 83, 111, 126, 135, 442"},
    {Element::real, shape(33), "58, 60, 62, 64, 66, 72, 74, 76, 77, 79, 81, 85, 87-93, 106, 107, 115, 118, 127, "
                               "152-165, 178-188, 191, 192, 214-237, 249, 261-264, 268-272, 280-284, 426, 428, "
                               "429, 447, 448, 455, 456, 500"},
    {Element::real, shape(34), "102, 128, 129, 189, 193-211, 247, 248"},
    {Element::real, shape(kSizeOfSet17), "258"},
    {Element::real, shape(1, 33), "56, 122, 327, 328, 345, 360, 361, 381, 396, 397, 418, 451, 502"},
    {Element::real, shape(6, 33), "331, 332, 346, 364, 365, 382, 400, 401, 419, 453"},
    {Element::real, shape(7, 33), "4, 16, 20-24, 27, 29, 30, 34, 38-41, 50, 51, 54, 68, 70, 84, 109, 110, 113, 114, "
                                  "116, 117, 119-121, 123-125, 132, 134, 139-151, 285-287, 305-316, 321, 336, 344, "
                                  "347, 354, 369, 380, 383, 414-416, 420, 421, 423, 424, 433, 434, 440, 441, 443, "
                                  "445, 490-499, 501"},
    {Element::real, shape(7, 34), "437"},
    {Element::real, shape(33, 1), "319, 324, 352, 357, 388, 390, 393, 403, 406, 412, 425, 427, 431, 449, 457, 476, "
                                  "477, 485"},
    {Element::real, shape(33, 33), "105, 459, 460"},
    {Element::real, shape(34, 1), "438"},
    {Element::real, shape(1, 7, 33), "19, 131"},
    {Element::real, shape(1, 33, 33), "326, 359, 395"},
    {Element::real, shape(1, 33, 34), "325, 358, 394, 452"},
    {Element::real, shape(6, 33, 33), "330, 363, 399"},
    {Element::real, shape(6, 33, 34), "329, 362, 398, 454"},
    {Element::real, shape(7, 2, 33), "49"},
    {Element::real, shape(7, 7, 33), "44, 47, 288-292, 295-301, 303, 304, 348, 384"},
    {Element::real, shape(7, 33, 1), "10, 334, 337, 338, 367, 370-372, 387, 402, 462, 463, 465, 468, 469, 471, 478, "
                                     "480"},
    {Element::real, shape(7, 33, 33), "108, 294, 320, 335, 340, 341, 349, 353, 368, 374, 375, 385, 422"},
    {Element::real, shape(7, 34, 33), "3, 5, 6, 15, 17, 18, 48, 52, 53, 133, 293, 302, 318, 333, 351, 366, 386, 417, "
                                      "430, 435"},
    {Element::real, shape(33, 1, 1), "464, 466, 470, 472, 474, 479, 481, 483"},
    {Element::real, shape(33, 7, 33), "444, 446"},
    {Element::real, shape(33, 33, 1), "323, 339, 342, 343, 356, 373, 376-379, 392, 405, 407-411, 461"},
    {Element::real, shape(34, 33, 1), "322, 355, 389, 391, 404, 413, 432, 436, 439, 450, 458, 467, 473, 475, 482, "
                                      "484, 486-489"},
    {Element::real, shape(7, 2, 7, 33), "43, 46"},
    {Element::real, shape(7, 34, 7, 33), "1, 2, 13, 14, 42, 45, 317, 350"},
    {Element::real, shape(7, 34, 33, 1), "9, 11, 12"},
    {Element::real, shape(7, 34, 7, 33, 1), "7, 8"},
    {Element::integer, shape(1), "136, 137"},
}};
// clang-format on

inline constexpr stores::Table<kCoefficients> kCoefficientTable = stores::expand<kCoefficients>(kCoefficientGroups);

// Moving a coefficient to another group means deleting its number from the old string as well.
// Gaps pass this check, as they do in the update table, which is sound with 102 arrays.
static_assert(kCoefficientTable.sound, "every coefficient number in one group only, within 1..502");
// Catches the gaps: a number dropped from every group would leave 501.
static_assert(stores::countArrays(kCoefficientTable) == 502, "every coefficient has an array");
// Rank counts the extents as written, ones included: shape(33, 1) is of rank 2. The five rank
// totals add up to 502.
static_assert(stores::countOfRank(kCoefficientTable, 1) == 212);
static_assert(stores::countOfRank(kCoefficientTable, 2) == 141);
static_assert(stores::countOfRank(kCoefficientTable, 3) == 134);
static_assert(stores::countOfRank(kCoefficientTable, 4) == 13);
// Coefficients 7 and 8, whose fifth extent is 1; written without it they would count as rank 4.
static_assert(stores::countOfRank(kCoefficientTable, 5) == 2);
static_assert(stores::countOfType(kCoefficientTable, Element::integer) == 2);
// With the count of two above, this leaves every other coefficient real. These two are held in the
// integer arrays, not in the real ones.
static_assert(kCoefficientTable[136].type == Element::integer && kCoefficientTable[137].type == Element::integer);
// 69 real coefficients of shape(1) and the two integer ones.
static_assert(stores::countHolding(kCoefficientTable, 1) == 71, "71 coefficients hold a single value");
// Guards the extents where the rank totals cannot: giving 437 shape(7, 33) in place of shape(7,
// 34) keeps its rank but lowers this sum by 7.
static_assert(stores::fixedValues(kCoefficientTable) == 1014775, "values of the 501 coefficients of fixed shape");
// 7 x 34 x 7 x 33 = 54978.
static_assert(stores::largestValues(kCoefficientTable) == 54978);
// The eight coefficients of shape(7, 34, 7, 33) and the two with a further extent of 1.
static_assert(stores::countHolding(kCoefficientTable, 54978) == 10);
// The negative count marks a size not yet known, so code that multiplies extents must treat 258
// apart.
static_assert(kCoefficientTable[258].shape.values() < 0, "coefficient 258 is sized by set 17");

}  // namespace vask_c1
