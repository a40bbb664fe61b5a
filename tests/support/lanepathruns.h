// Tests under each lane path (core/lanepaths.h): in this process, and in the programs
// a test starts.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/lanepaths.h"
#include "support/support.h"

namespace testing_support {

inline std::string lanePathName(LanePath path) { return std::string(kLanePathNames[static_cast<int>(path)]); }

// The lane paths the processor runs, the baseline's first.
inline std::vector<LanePath> runnableLanePaths()
{
    std::vector<LanePath> paths;
    for (int p = 0; p <= static_cast<int>(bestLanePath()); ++p) paths.push_back(static_cast<LanePath>(p));
    return paths;
}

// The bits of `values`, every NaN as one: where two NaNs meet, the one an operation passes
// on depends on its operands' order, which the compiler may swap in any build.
template <class Values>
std::vector<uint32_t> bitsOf(const Values& values)
{
    std::vector<uint32_t> bits;
    for (const float v : values) bits.push_back(std::bit_cast<uint32_t>(std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : v));
    return bits;
}

// Does `work` on each lane path the processor runs, the baseline's first, and expects the
// bits `result` then gives (bitsOf) to be the baseline's.
template <class Work, class Result>
void expectEveryLanePathGivesTheBaselinesBits(const Work& work, const Result& result)
{
    std::optional<std::vector<uint32_t>> baseline;
    for (const LanePath path : runnableLanePaths()) {
        const ForcedLanePath forced(path);
        work();
        const std::vector<uint32_t> got = result();
        if (!baseline) {
            baseline = got;
            continue;
        }
        const auto [at, _] = std::mismatch(got.begin(), got.end(), baseline->begin(), baseline->end());
        EXPECT_TRUE(got.size() == baseline->size() && at == got.end())
            << "the " << lanePathName(path) << " lane kernels give " << got.size() << " values where the baseline's give "
            << baseline->size() << ", the first different at " << (at - got.begin());
    }
}

// A test parameterised over every lane path (INSTANTIATE_FOR_EACH_LANE_PATH) that calls
// takeLanePath() in its SetUp: it is skipped, saying so, where the processor cannot run its
// path, and the programs it starts take the path, forced by VASK_TEST_LANES unless it is the
// processor's own choice, which they then make unforced.
class EachLanePath : public ::testing::WithParamInterface<LanePath> {
protected:
    void takeLanePath()
    {
        if (GetParam() > bestLanePath())
            GTEST_SKIP() << "this processor cannot run the " << lanePathName(GetParam()) << " lane kernels";
        if (GetParam() != bestLanePath()) forced_.emplace("VASK_TEST_LANES", lanePathName(GetParam()));
    }

private:
    std::optional<ChildVariable> forced_;
};

}  // namespace testing_support

#define INSTANTIATE_FOR_EACH_LANE_PATH(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Lanes, suite, ::testing::Values(LanePath::scalar, LanePath::avx2, LanePath::avx512), \
                             [](const ::testing::TestParamInfo<LanePath>& p) { return testing_support::lanePathName(p.param); })
