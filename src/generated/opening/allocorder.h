// The order in which the set-up driver allocates the model's coefficients on the
// preliminary pass: nine groups, the first before any set is formed (coefficients over no
// set), each other directly after the SET statement of the last-formed set its
// coefficients are defined over; ascending within a group. Coefficient 258, sized by set
// 17, is allocated by the driver that forms that set. The checks below hold the table to
// 501 numbers, each of 1..502 but 258 exactly once.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace opening {

// clang-format off
inline constexpr std::array<int16_t, 70> kAllocationA1 = {
    59, 61, 63, 65, 67, 73, 75, 78, 80, 82, 86, 94, 95, 96, 97, 98, 99, 100, 101, 103, 104, 112, 130, 136, 137,
    138, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 190, 212, 213, 238, 239, 240, 241, 242, 243,
    244, 245, 246, 250, 251, 252, 253, 254, 255, 256, 257, 259, 260, 265, 266, 267, 273, 274, 275, 276, 277, 278,
    279};
inline constexpr std::array<int16_t, 4> kAllocationA2 = {55, 69, 71, 135};
inline constexpr std::array<int16_t, 13> kAllocationA3 = {25, 26, 28, 31, 32, 33, 35, 36, 37, 83, 111, 126, 442};
inline constexpr std::array<int16_t, 1> kAllocationA4 = {57};
inline constexpr std::array<int16_t, 23> kAllocationA5 = {
    102, 189, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 247,
    248};
inline constexpr std::array<int16_t, 225> kAllocationA6 = {
    19, 20, 21, 22, 23, 24, 27, 29, 30, 34, 38, 39, 40, 41, 44, 47, 50, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72,
    74, 76, 77, 79, 81, 84, 85, 87, 88, 89, 91, 92, 93, 107, 110, 114, 115, 116, 117, 118, 119, 120, 124, 131,
    132, 134, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158,
    159, 160, 161, 162, 163, 164, 165, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 191, 192, 214, 215,
    216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237,
    249, 261, 262, 263, 264, 268, 269, 270, 271, 272, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291,
    292, 295, 296, 297, 298, 299, 300, 301, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316,
    319, 321, 324, 334, 336, 337, 338, 344, 347, 348, 352, 354, 357, 367, 369, 370, 371, 372, 380, 383, 384, 387,
    388, 390, 393, 402, 403, 406, 412, 414, 415, 416, 420, 421, 423, 427, 428, 429, 431, 433, 434, 440, 441, 443,
    445, 447, 448, 449, 455, 456, 457, 490, 491, 492, 493, 494, 495, 496, 497, 498, 499, 500, 501, 502};
inline constexpr std::array<int16_t, 48> kAllocationA7 = {
    1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 17, 18, 42, 45, 48, 52, 53, 128, 129, 133, 293, 302, 317, 318,
    322, 333, 350, 351, 355, 366, 386, 389, 391, 404, 413, 417, 430, 432, 435, 436, 437, 438, 439, 450, 458};
inline constexpr std::array<int16_t, 114> kAllocationA8 = {
    4, 10, 16, 51, 90, 105, 106, 108, 109, 113, 121, 122, 123, 125, 127, 294, 320, 323, 325, 326, 327, 328, 329,
    330, 331, 332, 335, 339, 340, 341, 342, 343, 345, 346, 349, 353, 356, 358, 359, 360, 361, 362, 363, 364, 365,
    368, 373, 374, 375, 376, 377, 378, 379, 381, 382, 385, 392, 394, 395, 396, 397, 398, 399, 400, 401, 405, 407,
    408, 409, 410, 411, 418, 419, 422, 424, 425, 426, 444, 446, 451, 452, 453, 454, 459, 460, 461, 462, 463, 464,
    465, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475, 476, 477, 478, 479, 480, 481, 482, 483, 484, 485, 486,
    487, 488, 489};
inline constexpr std::array<int16_t, 3> kAllocationA9 = {43, 46, 49};
// clang-format on

// The groups A1 to A9 in driver order.
inline constexpr std::array<std::span<const int16_t>, 9> kAllocationGroups = {
    kAllocationA1, kAllocationA2, kAllocationA3, kAllocationA4, kAllocationA5,
    kAllocationA6, kAllocationA7, kAllocationA8, kAllocationA9};

// Each group ascends, and every number of 1..502 but 258 stands in exactly one group.
constexpr bool allocationOrderSound()
{
    std::array<int32_t, 503> seen{};
    for (std::span<const int16_t> group : kAllocationGroups) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (group[i] < 1 || group[i] > 502 || (i > 0 && group[i] <= group[i - 1])) return false;
            ++seen[static_cast<std::size_t>(group[i])];
        }
    }
    for (int32_t c = 1; c <= 502; ++c) {
        if (seen[static_cast<std::size_t>(c)] != (c == 258 ? 0 : 1)) return false;
    }
    return true;
}
static_assert(allocationOrderSound(), "501 coefficients, each once, 258 left to the driver forming set 17");

}  // namespace opening
