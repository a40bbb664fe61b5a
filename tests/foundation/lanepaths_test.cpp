// The test switch of the lane kernels' copies (VASK_TEST_LANES): what each value chooses on
// processors of every make, and the values refused with the reason.
#include <string>

#include <gtest/gtest.h>

#include "core/lanepaths.h"

namespace lanepaths_test {

namespace {

constexpr LanePath kPaths[] = {LanePath::scalar, LanePath::avx2, LanePath::avx512};

TEST(LanePaths, UnsetTakesTheBestAndEachNameItsPathWhereTheProcessorRunsIt)
{
    for (const LanePath best : kPaths) {
        SCOPED_TRACE(kLanePathNames[static_cast<int>(best)]);
        const LanePathChoice unset = chooseLanePath(nullptr, best);
        EXPECT_EQ(unset.path, best);
        EXPECT_EQ(unset.problem, "");
        for (const LanePath path : kPaths) {
            const std::string name(kLanePathNames[static_cast<int>(path)]);
            const LanePathChoice choice = chooseLanePath(name.c_str(), best);
            if (path <= best) {
                EXPECT_EQ(choice.path, path) << name;
                EXPECT_EQ(choice.problem, "") << name;
            } else {
                EXPECT_EQ(choice.problem, "VASK_TEST_LANES = \"" + name + "\": this processor cannot run those lane kernels.");
            }
        }
    }
}

TEST(LanePaths, AnUnknownValueIsRefusedWithTheNamesThatCount)
{
    for (const char* value : {"", "AVX2", "avx", "avx512 ", "sse2", "best"}) {
        EXPECT_EQ(chooseLanePath(value, LanePath::avx512).problem,
                  "VASK_TEST_LANES = \"" + std::string(value) + "\": not one of scalar, avx2, avx512.")
            << value;
    }
}

// A forced path holds while its object lives, and the path before it comes back.
TEST(LanePaths, AForcedPathEndsWithItsObject)
{
    const LanePath before = lanePath();
    {
        const ForcedLanePath forced(LanePath::scalar);
        EXPECT_EQ(lanePath(), LanePath::scalar);
    }
    EXPECT_EQ(lanePath(), before);
}

}  // namespace

}  // namespace lanepaths_test
