// The functions generated formulas can call: the zero guards and the standard normal
// density and distribution.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "model/executors/executors.h"

namespace formulafuncs_test {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(FormulaFunctions, ZeroGuardsReplaceOnlyAnExactZero)
{
    EXPECT_EQ(id01(0.0f), 1.0f);
    EXPECT_EQ(id01(-0.0f), 1.0f);
    EXPECT_EQ(id01(-3.5f), -3.5f);
    EXPECT_EQ(id01(1e-38f), 1e-38f);
    EXPECT_TRUE(std::isnan(id01(kNaN)));
    EXPECT_EQ(id0v(0.0f, 7.5f), 7.5f);
    EXPECT_EQ(id0v(-0.0f, 7.5f), 7.5f);
    EXPECT_EQ(id0v(2.0f, 7.5f), 2.0f);
    EXPECT_TRUE(std::isnan(id0v(kNaN, 7.5f)));
}

TEST(FormulaFunctions, NormalDensity)
{
    EXPECT_EQ(yqfnor(0.0f), static_cast<float>(0.3989422917366028));
    EXPECT_EQ(yqfnor(1.5f), yqfnor(-1.5f));
    EXPECT_NEAR(yqfnor(1.0f), 0.24197072f, 1e-7f);
    EXPECT_EQ(yqfnor(40.0f), 0.0f);
}

TEST(FormulaFunctions, NormalDistribution)
{
    EXPECT_NEAR(yqfcmn(0.0f), 0.5f, 1e-6f);
    for (float x : {0.1f, 0.5f, 1.0f, 1.96f, 3.0f, 6.0f}) {
        EXPECT_NEAR(yqfcmn(x) + yqfcmn(-x), 1.0f, 1e-6f) << x;
        EXPECT_NEAR(yqfcmn(x), 0.5 * std::erfc(-x / std::sqrt(2.0)), 2e-7) << x;
    }
    EXPECT_NEAR(yqfcmn(-1.96f), 0.0249979f, 1e-6f);
    // A NaN takes the branch of a negative argument: 0.5 e, itself a NaN.
    EXPECT_TRUE(std::isnan(yqfcmn(kNaN)));
    EXPECT_EQ(yqfcmn(100.0f), 1.0f);
    EXPECT_EQ(yqfcmn(-100.0f), 0.0f);
}

}  // namespace

}  // namespace formulafuncs_test
