// The first update driver: the UPDATE statements of the flows, margins, taxes, factors,
// TARIFF and QCOEF, then two slots with a statement record only; one record each.
#include "generated/updates/updates.h"

namespace generated::updates {

namespace {

// Each list follows the order in which IndustryArrays binds its positions: 1 is BAS at position 1,
// 31 and 35 are kA and kB at 4 and 5, and 317 is CR at 11. Moving a number would hand a formula
// the wrong array. The five elements left unset are 0.
constexpr std::array<int16_t, 16> kFamily1 = {1, 7, 13, 31, 35, 42, 128, 129, 295, 296, 317};
// The second family in the same positions; 128 and 129 (DOM and IMP) serve both families.
constexpr std::array<int16_t, 16> kFamily2 = {2, 8, 14, 32, 36, 45, 128, 129, 303, 304, 350};
// These take positions 12 to 17, straight after the eleven coefficients. The margins rows spell
// out their own lists: they add coefficient 133 at position 9 and drop variable 2.
constexpr std::array<int16_t, 8> kFamily1Variables = {2, 12, 56, 65, 70, 76};
constexpr std::array<int16_t, 8> kFamily2Variables = {31, 37, 56, 65, 71, 76};

// clang-format off
constexpr std::array<UpdateSlot, 26> kSlots = {{
    {s01359, "BAS1", kFamily1, kFamily1Variables, 1},
    {s01360, "BAS2", kFamily2, kFamily2Variables, 2},
    {s01361, "BAS3", {3}, {38, 65}, 3},
    {s01362, "BAS4", {4}, {65, 89}, 4},
    {s01363, "BAS5", {5}, {65, 90}, 5},
    {s01364, "BAS6", {6}, {65, 91}, 6},
    {s01365, "MAR1", {1, 7, 13, 31, 35, 42, 128, 129, 133, 295, 296, 317}, {12, 56, 65, 70, 76}, 7},
    {s01366, "MAR2", {2, 8, 14, 32, 36, 45, 128, 129, 133, 303, 304, 350}, {37, 56, 65, 71, 76}, 8},
    {s01367, "MAR3", {3, 9, 15, 33, 37, 48, 120, 128, 129, 133, 315, 316, 386, 387, 414, 417},
     {47, 48, 56, 65, 72, 76}, 9},
    {s01368, "MAR4", {10}, {65, 73, 89}, 10},
    {s01369, "MAR5", {11}, {65, 74, 76, 90}, 11},
    {s01370, "MAR6", {12}, {65, 75, 76, 91}, 12},
    {s01371, "TAX1", kFamily1, kFamily1Variables, 13},
    {s01372, "TAX2", kFamily2, kFamily2Variables, 14},
    {s01373, "TAX3", {3, 15}, {38, 56, 65}, 15},
    {s01374, "TAX4", {4, 16}, {56, 65, 89}, 16},
    {s01375, "TAX5", {5, 17}, {56, 65, 90}, 17},
    {s01376, "TAX6", {6, 18}, {56, 65, 91}, 18},
    {s01377, "LAB_OCC_IND", {19}, {26, 206, 207}, 19},
    {s01378, "CAPITAL", {20}, {19, 20}, 20},
    {s01379, "LAND", {21}, {22, 23}, 21},
    {s01380, "OTHCOST", {22}, {11, 12, 13}, 22},
    {s01381, "TARIFF", {23, 24}, {69, 117, 121, 122}, 24},
    {s01382, "QCOEF", {27}, {20, 120}, 27},
    kStatementOnly,
    kStatementOnly,
}};
// clang-format on

}  // namespace

// Counted on from s01359, the two closing placeholders stand for numbers 01383 and 01384, and the
// second driver's table goes on from there.
void m00034(const UpdatePhase& phase, Status& errmes)
{
    walkUpdates(kSlots, phase, phase.words[0], "M00034", errmes);
}

}  // namespace generated::updates
