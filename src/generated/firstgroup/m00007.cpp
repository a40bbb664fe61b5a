// m00007, a read, set and formula driver: the formulas B0 to C_PR1 among 15 READ, WRITE
// and DISPLAY statements, seven SET statements forming sets 18 to 24, the SUBSET
// statements placing them as subsets 17 to 23 of set 13 (room in the subset-map pool
// reserved once), the totals C_YN_CAR to C_YN_NUE over those subsets, and the SET
// statement of set 25. B0, N_DEBT, DEBT_RATIO_0, DEBT0, C_FM_0, C_G_0 and C_RM_0 run on the
// first step only. Each formula row: procedure, statement group, computed coefficient,
// its arrays in ascending coefficient number.
#include <array>

#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/walker.h"

namespace firstgroup {

namespace {

using generated::DriverStep;
using generated::firstStepOnly;
using generated::kSetStatement;
using generated::kStatement;
using generated::subsetStatement;

// clang-format off
constexpr std::array<DriverStep, 50> kSteps = {{
    firstStepOnly({s00144, 1314, "B0", {250, 251}}),
    kStatement,
    {s00145, 1316, "M_DEBT", {137, 256, 258, 260}},
    firstStepOnly({s00146, 1317, "N_DEBT", {137, 257, 258, 260}}),
    kStatement,
    firstStepOnly({s00147, 1319, "DEBT_RATIO_0", {253, 255}}),
    kStatement,
    {s00148, 1321, "DEBT", {103, 252, 253, 259}},
    firstStepOnly({s00149, 1322, "DEBT0", {252, 254}}),
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    firstStepOnly({s00150, 1354, "C_FM_0", {261, 262}}),
    kStatement,
    firstStepOnly({s00151, 1356, "C_G_0", {263, 264}}),
    kStatement,
    {s00152, 1358, "C_NATEMPLOY", {192, 266}},
    {s00153, 1359, "C_NATLABSUP", {191, 265}},
    {s00154, 1360, "C_PA2", {137, 267}},
    firstStepOnly({s00155, 1361, "C_RM_0", {270, 271}}),
    kStatement,
    {s00156, 1363, "C_PR1", {137, 262, 264, 269, 271}},
    kStatement, kStatement,
    kSetStatement, kSetStatement, kSetStatement, kSetStatement, kSetStatement, kSetStatement, kSetStatement,
    subsetStatement(17, 18), subsetStatement(18, 19), subsetStatement(19, 20), subsetStatement(20, 21),
    subsetStatement(21, 22), subsetStatement(22, 23), subsetStatement(23, 24),
    {s00157, 1445, "C_YN_CAR", {215, 273}},
    {s00158, 1446, "C_YN_OCC", {215, 274}},
    {s00159, 1447, "C_YN_NOR", {215, 275}},
    {s00160, 1448, "C_YN_SUR", {215, 276}},
    {s00161, 1449, "C_YN_PAC", {215, 277}},
    {s00162, 1450, "C_YN_BOG", {215, 278}},
    {s00163, 1451, "C_YN_NUE", {215, 279}},
    kSetStatement,
}};
// clang-format on
static_assert(generated::countStatements(kSteps) == 15, "15 READ, WRITE and DISPLAY statements");

}  // namespace

void m00007(generated::DriverContext& ctx, Status& errmes) { generated::walkDriver(kSteps, ctx, ctx.words[6], "M00007", errmes); }

}  // namespace firstgroup
