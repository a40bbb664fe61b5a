// m00006, a read-and-formula driver: 35 READ, WRITE and DISPLAY statements, the formulas
// C_TI to BT, and the SET statement of set 17 followed, on the preliminary pass, by the
// allocation of C00258 at the size that statement gave set 17. P_GLOBAL runs on the first
// step only; BT reads it. Each formula row: procedure, statement group, computed
// coefficient, its arrays in ascending coefficient number.
#include <array>

#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/walker.h"

namespace firstgroup {

namespace {

using generated::allocation;
using generated::DriverStep;
using generated::firstStepOnly;
using generated::kSetStatement;
using generated::kStatement;

// clang-format off
constexpr std::array<DriverStep, 52> kSteps = {{
    kStatement, kStatement, kStatement, kStatement, kStatement,
    {s00129, 1027, "C_TI", {212, 214}},
    {s00130, 1028, "C_SUBSIDIES", {213}},
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    {s00131, 1240, "C_IG", {238, 248}},
    {s00132, 1241, "C_IP", {239, 249}},
    {s00133, 1242, "C_TY", {231, 234, 240}},
    {s00134, 1243, "C_YF", {229, 232, 241}},
    {s00135, 1244, "C_YL", {229, 243}},
    {s00136, 1245, "C_YLSTAR", {230, 244}},
    {s00137, 1246, "C_YN", {215, 242}},
    {s00138, 1247, "C_ZG", {167, 169, 171, 173, 176}},
    {s00139, 1248, "C_ZT", {168, 170, 172, 174, 177}},
    {s00140, 1249, "NATBT", {225, 245}},
    {s00141, 1250, "C_DEBTG", {199, 209, 246, 247}},
    kSetStatement,
    allocation(258),
    kStatement, kStatement, kStatement,
    firstStepOnly({s00142, 1311, "P_GLOBAL", {259}}),
    kStatement,
    {s00143, 1313, "BT", {78, 86, 251, 259}},
}};
// clang-format on
static_assert(generated::countStatements(kSteps) == 35, "35 READ, WRITE and DISPLAY statements");

}  // namespace

void m00006(generated::DriverContext& ctx, Status& errmes) { generated::walkDriver(kSteps, ctx, ctx.words[5], "M00006", errmes); }

}  // namespace firstgroup
