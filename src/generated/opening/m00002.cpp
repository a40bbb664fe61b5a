// m00002, the read-and-formula driver: 20 READ, WRITE and DISPLAY statements and the
// model's first 30 formulas (IMPORTS to AGGOCT), in model order, every call on every pass.
// Each formula row: procedure, statement group, computed coefficient, its arrays.
#include <array>

#include "generated/opening/opening.h"
#include "generated/shared/walker.h"

namespace opening {

namespace {

using generated::DriverStep;
using generated::kStatement;

// clang-format off
constexpr std::array<DriverStep, 50> kSteps = {{
    kStatement, kStatement, kStatement, kStatement, kStatement,
    {s00001, 89, "IMPORTS", {1, 2, 3, 5, 6, 23}},
    {s00002, 90, "NATTARIFF", {24, 26}},
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    kStatement, kStatement, kStatement, kStatement, kStatement, kStatement, kStatement,
    {s00003, 133, "PVAL1A", {1, 7, 13, 42}},
    {s00004, 134, "PVAL1T", {42, 43}},
    {s00005, 135, "PVAL1T", {42, 43}},
    {s00006, 136, "PVAL1O", {43, 44}},
    {s00007, 137, "PVAL2A", {2, 8, 14, 45}},
    {s00008, 138, "PVAL2T", {45, 46}},
    {s00009, 139, "PVAL2T", {45, 46}},
    {s00010, 140, "PVAL2O", {46, 47}},
    {s00011, 141, "PVAL3A", {3, 9, 15, 48}},
    {s00012, 142, "PVAL3T", {48, 49}},
    {s00013, 143, "PVAL3T", {48, 49}},
    {s00014, 144, "PVAL3O", {49, 50}},
    {s00015, 145, "PVAL4R", {4, 10, 16, 51}},
    {s00016, 146, "PVAL5A", {5, 11, 17, 52}},
    {s00017, 147, "PVAL6A", {6, 12, 18, 53}},
    {s00018, 164, "LABOR", {19, 54}},
    {s00019, 165, "NATLABOR", {54, 55}},
    {s00020, 166, "LAB_OCC", {19, 56}},
    {s00021, 167, "NATLAB_OCC", {56, 57}},
    {s00022, 168, "AGGLAB", {54, 58}},
    {s00023, 169, "NATAGGLAB", {58, 59}},
    {s00024, 170, "AGGCAP", {20, 60}},
    {s00025, 171, "NATAGGCAP", {60, 61}},
    {s00026, 172, "AGGLND", {21, 62}},
    {s00027, 173, "NATAGGLND", {62, 63}},
    {s00028, 174, "TOTFAC", {58, 60, 62, 64}},
    {s00029, 175, "NATTOTFAC", {64, 65}},
    {s00030, 176, "AGGOCT", {22, 66}},
}};
// clang-format on
static_assert(generated::countStatements(kSteps) == 20, "20 READ, WRITE and DISPLAY statements");

}  // namespace

void m00002(generated::DriverContext& ctx, Status& errmes) { generated::walkDriver(kSteps, ctx, ctx.words[1], "M00002", errmes); }

}  // namespace opening
