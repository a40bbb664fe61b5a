// m00005, a read-and-formula driver: the formulas C_Z05_R to C_Z10, then 12 READ, WRITE
// and DISPLAY statements, C_PBP, C_HHLDD001 and C_HHLDD002, then 15 more statements, in
// model order, every call on every pass. Each formula row: procedure, statement group,
// computed coefficient, its arrays in ascending coefficient number.
#include <array>

#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/walker.h"

namespace firstgroup {

namespace {

using generated::DriverStep;
using generated::kStatement;

// clang-format off
constexpr std::array<DriverStep, 50> kSteps = {{
    {s00106, 840, "C_Z05_R", {146, 156}},
    {s00107, 841, "C_Z06_R", {147, 157}},
    {s00108, 842, "C_Z07_R", {148, 158}},
    {s00109, 843, "C_Z08_R", {149, 159}},
    {s00110, 844, "C_Z09_R", {150, 160}},
    {s00111, 845, "C_Z10_R", {151, 161}},
    {s00112, 846, "C_ZG_R", {153, 155, 157, 159, 162}},
    {s00113, 847, "C_CAP_HH", {58, 59, 61, 163}},
    {s00114, 848, "C_GOS_HH", {155, 162, 163, 164}},
    {s00115, 849, "C_ZT_R", {154, 156, 158, 160, 165}},
    {s00116, 850, "C_Z01", {152, 166}},
    {s00117, 851, "C_Z02", {153, 167}},
    {s00118, 852, "C_Z03", {154, 168}},
    {s00119, 853, "C_Z04", {155, 169}},
    {s00120, 854, "C_Z05", {156, 170}},
    {s00121, 855, "C_Z06", {157, 171}},
    {s00122, 856, "C_Z07", {158, 172}},
    {s00123, 857, "C_Z08", {159, 173}},
    {s00124, 858, "C_Z09", {160, 174}},
    {s00125, 859, "C_Z10", {161, 175}},
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    kStatement, kStatement, kStatement,
    {s00126, 940, "C_PBP", {189, 190}},
    {s00127, 941, "C_HHLDD001", {187, 191, 192}},
    {s00128, 942, "C_HHLDD002", {188, 191, 192}},
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
}};
// clang-format on
static_assert(generated::countStatements(kSteps) == 27, "27 READ, WRITE and DISPLAY statements");

}  // namespace

void m00005(generated::DriverContext& ctx, Status& errmes) { generated::walkDriver(kSteps, ctx, ctx.words[4], "M00005", errmes); }

}  // namespace firstgroup
