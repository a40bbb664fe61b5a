// The second update driver: twelve slots with a statement record only, then the UPDATE
// statements FRISCH to C_HHLDY000 with eight more such slots among them; two of those read
// no record at all.
#include "generated/updates/updates.h"

namespace generated::updates {

namespace {

constexpr UpdateSlot kNoRecord{nullptr, {}, {}, {}, 0, 0};

// clang-format off
constexpr std::array<UpdateSlot, 35> kSlots = {{
    kStatementOnly, kStatementOnly, kStatementOnly, kStatementOnly, kStatementOnly, kStatementOnly,
    kStatementOnly, kStatementOnly, kStatementOnly, kStatementOnly, kStatementOnly, kStatementOnly,
    {s01397, "FRISCH", {115}, {47, 133}, 115},
    {s01398, "DELTA", {116}, {}, 116},
    kStatementOnly, kStatementOnly, kStatementOnly,
    {s01402, "VALKT", {134}, {19, 120}, 134},
    kStatementOnly,
    kNoRecord,
    kNoRecord,
    kStatementOnly,
    {s01407, "VALK_T1", {140}, {120, 238}, 140},
    kStatementOnly,
    {s01409, "C_Z01_I_R", {142}, {28, 206}, 142},
    {s01410, "C_Z02_I_R", {143}, {28, 206}, 143},
    {s01411, "C_Z03_I_R", {144}, {28, 206, 234}, 144},
    {s01412, "C_Z04_I_R", {145}, {19, 20}, 145},
    {s01413, "C_Z05_I_R", {146}, {19, 20}, 146},
    {s01414, "C_Z06_I_R", {147}, {22, 23}, 147},
    {s01415, "C_Z07_I_R", {148}, {22, 23}, 148},
    {s01416, "C_Z08_I_R", {149}, {11, 12, 13}, 149},
    {s01417, "C_Z09_I_R", {150}, {11, 12, 13}, 150},
    {s01418, "C_Z10_I_R", {151}, {11, 12, 13}, 151},
    {s01419, "C_HHLDY000", {178}, {261}, 178},
}};
// clang-format on

}  // namespace

void m00035(const UpdatePhase& phase, Status& errmes)
{
    walkUpdates(kSlots, phase, phase.words[1], "M00035", errmes);
}

}  // namespace generated::updates
