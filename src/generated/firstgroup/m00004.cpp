// m00004, a read-and-formula driver: 25 READ, WRITE and DISPLAY statements, the two
// ZERODIVIDE statements (zero/zero default 0.0 before S3COM and ALPHA, 1.0 from EPS on)
// and the formulas S3COM to C_Z04_R, in model order. Each formula row: procedure,
// statement group, computed coefficient, its arrays; S3COM, ALPHA, EPS and K_TERM also
// take the zero-divide defaults; VALK_0, VALK_T1 and INVEST_0 run on the first step only.
#include <array>

#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/walker.h"

namespace firstgroup {

namespace {

using generated::DriverStep;
using generated::firstStepOnly;
using generated::kStatement;
using generated::zeroDivideStatement;

// clang-format off
constexpr std::array<DriverStep, 52> kSteps = {{
    kStatement, kStatement,
    zeroDivideStatement(0.0f),
    {s00081, 281, "S3COM", {50, 74, 117}, true},
    {s00082, 283, "ALPHA", {115, 118}, true},
    zeroDivideStatement(1.0f),
    {s00083, 285, "EPS", {116, 117, 119}, true},
    {s00084, 287, "ALPHA_I", {118, 119, 120}},
    {s00085, 295, "DIRSALES", {1, 2, 3, 4, 5, 6, 121}},
    {s00086, 296, "MARSALES", {7, 8, 9, 10, 11, 12, 122}},
    {s00087, 297, "SALES", {121, 123}},
    {s00088, 298, "SALES", {121, 122, 123}},
    {s00089, 299, "COSTS", {1, 7, 13, 19, 20, 21, 22, 124}},
    {s00090, 300, "LOSTGOODS", {123, 124, 125}},
    {s00091, 301, "LOSTGOODS1", {125, 126}},
    {s00092, 302, "LOSTGOODS2", {125, 127}},
    {s00093, 306, "IS_DOM", {128}},
    {s00094, 307, "IS_DOM", {128}},
    {s00095, 308, "IS_IMP", {129}},
    {s00096, 309, "IS_IMP", {129}},
    {s00097, 310, "TINY", {130}},
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    kStatement,
    {s00098, 771, "K_TERM", {137, 138}, true},
    firstStepOnly({s00099, 772, "VALK_0", {134, 139}}),
    kStatement,
    firstStepOnly({s00100, 774, "VALK_T1", {134, 140}}),
    kStatement,
    firstStepOnly({s00101, 776, "INVEST_0", {70, 141}}),
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    kStatement, kStatement,
    {s00102, 836, "C_Z01_R", {142, 152}},
    {s00103, 837, "C_Z02_R", {143, 153}},
    {s00104, 838, "C_Z03_R", {144, 154}},
    {s00105, 839, "C_Z04_R", {145, 155}},
}};
// clang-format on
static_assert(generated::countStatements(kSteps) == 25, "25 READ, WRITE and DISPLAY statements");

}  // namespace

void m00004(generated::DriverContext& ctx, Status& errmes) { generated::walkDriver(kSteps, ctx, ctx.words[3], "M00004", errmes); }

}  // namespace firstgroup
