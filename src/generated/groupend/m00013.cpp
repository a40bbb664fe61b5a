// m00013, a formula driver: the formulas C00480 to C00502 in model order, every one on every
// pass; the statement of procedure sN is group 2N + 1197. Each row: procedure, statement
// group, computed coefficient, its arrays in ascending coefficient number (the written one last).
#include <array>

#include "generated/groupend/groupend.h"
#include "generated/shared/walker.h"

namespace groupend {

namespace {

using generated::DriverStep;

// clang-format off
constexpr std::array<DriverStep, 23> kSteps = {{
    {s00364, 1925, "C00480", {3, 9, 15, 33, 129, 133, 386, 471, 480}},
    {s00365, 1927, "C00481", {9, 33, 129, 133, 386, 481}},
    {s00366, 1929, "C00482", {9, 482}},
    {s00367, 1931, "C00483", {9, 33, 129, 133, 386, 474, 483}},
    {s00368, 1933, "C00484", {9, 475, 484}},
    {s00369, 1935, "C00485", {10, 485}},
    {s00370, 1937, "C00486", {11, 486}},
    {s00371, 1939, "C00487", {11, 484, 487}},
    {s00372, 1941, "C00488", {12, 488}},
    {s00373, 1943, "C00489", {12, 487, 489}},
    {s00374, 1945, "C00490", {19, 29, 30, 490}},
    {s00375, 1947, "C00491", {19, 29, 491}},
    {s00376, 1949, "C00492", {19, 39, 492}},
    {s00377, 1951, "C00493", {19, 29, 493}},
    {s00378, 1953, "C00494", {19, 131, 494}},
    {s00379, 1955, "C00495", {19, 30, 495}},
    {s00380, 1957, "C00496", {19, 29, 30, 58, 496}},
    {s00381, 1959, "C00497", {19, 29, 58, 497}},
    {s00382, 1961, "C00498", {19, 39, 58, 498}},
    {s00383, 1963, "C00499", {19, 29, 58, 499}},
    {s00384, 1965, "C00500", {19, 58, 131, 500}},
    {s00385, 1967, "C00501", {19, 30, 58, 287, 501}},
    {s00386, 1969, "C00502", {19, 131, 502}},
}};
// clang-format on

}  // namespace

void m00013(generated::DriverContext& ctx, Status& errmes) { generated::walkDriver(kSteps, ctx, ctx.words[12], "M00013", errmes); }

}  // namespace groupend
