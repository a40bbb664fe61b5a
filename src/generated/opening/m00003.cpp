// m00003, the formula-only driver: the 50 formulas NATAGGOCT to SM, in model order, each
// called on every pass. Each row: procedure, statement group, computed coefficient, its
// arrays; SX and SM also take the zero-divide defaults.
#include <array>

#include "generated/opening/opening.h"
#include "generated/shared/walker.h"

namespace opening {

namespace {

using generated::DriverStep;

// clang-format off
constexpr std::array<DriverStep, 50> kSteps = {{
    {s00031, 177, "NATAGGOCT", {66, 67}},
    {s00032, 178, "TOTFACIND", {20, 21, 54, 68}},
    {s00033, 179, "NATTOTFACIND", {68, 69}},
    {s00034, 193, "INVEST", {47, 70}},
    {s00035, 194, "NATINVEST", {70, 71}},
    {s00036, 195, "AGGINV", {70, 72}},
    {s00037, 196, "NATAGGINV", {72, 73}},
    {s00038, 197, "AGGCON", {50, 74}},
    {s00039, 198, "NATAGGCON", {74, 75}},
    {s00040, 199, "AGGEXP", {51, 76}},
    {s00041, 200, "AGGEXPNT", {51, 77}},
    {s00042, 201, "NATAGGEXP", {76, 78}},
    {s00043, 202, "AGGOTH5", {52, 79}},
    {s00044, 203, "NATAGGOTH5", {79, 80}},
    {s00045, 204, "AGGOTH6", {53, 81}},
    {s00046, 205, "NATAGGOTH6", {53, 82}},
    {s00047, 210, "NATIMPORTS", {23, 83}},
    {s00048, 211, "IMPCOST", {23, 24, 84}},
    {s00049, 212, "NATIMPCOST", {25, 26, 83}},
    {s00050, 213, "AGGIMP", {84, 85}},
    {s00051, 214, "NATAGGIMP", {25, 86}},
    {s00052, 231, "AGGTAX1", {13, 87}},
    {s00053, 232, "AGGTAX2", {14, 88}},
    {s00054, 233, "AGGTAX3", {15, 89}},
    {s00055, 234, "AGGTAX4", {16, 90}},
    {s00056, 235, "AGGTAX5", {17, 91}},
    {s00057, 236, "AGGTAX6", {18, 92}},
    {s00058, 237, "AGGTAXM", {24, 93}},
    {s00059, 238, "NATAGGTAX1", {87, 94}},
    {s00060, 239, "NATAGGTAX2", {88, 95}},
    {s00061, 240, "NATAGGTAX3", {89, 96}},
    {s00062, 241, "NATAGGTAX4", {90, 97}},
    {s00063, 242, "NATAGGTAX5", {91, 98}},
    {s00064, 243, "NATAGGTAX6", {92, 99}},
    {s00065, 244, "NATAGGTAXM", {93, 100}},
    {s00066, 245, "NATAGGTAX", {94, 95, 96, 97, 98, 99, 100, 101}},
    {s00067, 246, "AGGTAX", {87, 88, 89, 91, 102}},
    {s00068, 247, "AGGTAX", {97, 99, 100, 102}},
    {s00069, 250, "NATGDPEX", {73, 75, 78, 80, 82, 86, 103}},
    {s00070, 251, "NATGDPIN", {65, 67, 101, 104}},
    {s00071, 262, "C_XSFLO", {1, 2, 3, 5, 105}},
    {s00072, 263, "C_XSEXP", {105, 106}},
    {s00073, 264, "C_XSIMP", {105, 107}},
    {s00074, 265, "C_XSFLOJ", {1, 2, 3, 5, 108}},
    {s00075, 266, "C_XSEXPJ", {108, 109}},
    {s00076, 267, "C_XSIMPJ", {108, 110}},
    {s00077, 268, "C_XSFLOJSQ", {108, 111}},
    {s00078, 269, "C_XSFLOJSQI", {111, 112}},
    {s00079, 270, "SX", {106, 109, 113}, true},
    {s00080, 271, "SM", {107, 110, 114}, true},
}};
// clang-format on
static_assert(generated::countStatements(kSteps) == 0, "0 READ, WRITE and DISPLAY statements");

}  // namespace

// Row order carries the data flow, so a formula must stay after those that fill its inputs. The
// first row reads AGGOCT (66), which m00002 computes. C_XSFLO (105) from s00071 feeds s00072 and
// s00073, whose totals 106 and 107 are the denominators of SX and SM in the last two rows. AGGTAX
// (102) takes two rows: s00067 fills the elements m9(r) and s00068 element 34. Array numbers
// ascend, so the result need not come last: s00049 computes NATIMPCOST (25) from 26 and 83, making
// it argument 1. The index 2 into words is this driver's own; m00001 and m00002 use 0 and 1.
void m00003(generated::DriverContext& ctx, Status& errmes) { generated::walkDriver(kSteps, ctx, ctx.words[2], "M00003", errmes); }

}  // namespace opening
