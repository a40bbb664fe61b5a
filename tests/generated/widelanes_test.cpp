// The lane steps compiled for AVX2 and for the x86-64 baseline (shared/widelanes.h), and
// run by the dispatch on each lane path: the same bits (a NaN's sign aside) and the same
// arithmetic flags every way, on values at the edges of single precision, over lanes
// padded to whole blocks.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "generated/edgevalues.h"
#include "generated/groupend/bracketsteps.h"
#include "generated/secondgroup/flowlanes.h"
#include "generated/shared/widelanes.h"
#include "generated/updates/lanes.h"
#include "support/lanepathruns.h"

namespace widelanes_test {

#if defined(__x86_64__)

namespace {

using generated::Lanes;
using secondgroup::FactorPair;


// Eleven elements: a pair of whole blocks, which the steps take together, and one block
// padded with the last element, which they take alone (secondgroup::forEachBlock).
const Lanes kLanes(11);

float edge(std::size_t k) { return kEdges[k % kEdges.size()]; }

// The lanes of a sum: accumulators and the two factors of G or H, from edge values
// chosen by `k`, the padded lanes repeating the last element.
struct LaneValues {
    std::vector<float> acc, terms;
    FactorPair factors;

    explicit LaneValues(std::size_t k, const Lanes& lanes = kLanes) : acc(lanes.size()), terms(lanes.size())
    {
        factors.first.resize(lanes.size());
        factors.second.resize(lanes.size());
        for (std::size_t x = 0; x < lanes.count(); ++x) {
            acc[x] = edge(k + x);
            terms[x] = edge(k + 3 * x + 1);
            factors.first[x] = static_cast<double>(edge(k / 2 + 5 * x)) * 1.5;
            factors.second[x] = static_cast<double>(edge(k / 3 + 7 * x + 2));
        }
        lanes.repeatLast(acc);
        lanes.repeatLast(terms);
        lanes.repeatLast(factors.first);
        lanes.repeatLast(factors.second);
    }
};

// The twins' bracket steps (groupend/bracketsteps.h) in blocks of W lanes, rc and last
// standing for the steps' w and v.
template <int W>
const auto bracketSum = [](LaneValues& v, double pv, double rc, double last) {
    groupend::addHeldBracketSum<W>(v.acc.data(), v.factors.first.data(), v.factors.second.data(), v.acc.size(), pv, rc, last);
};
template <int W>
const auto bracketDifference = [](LaneValues& v, double pv, double rc, double last) {
    groupend::addHeldBracketDifference<W>(v.acc.data(), v.factors.first.data(), v.factors.second.data(), v.acc.size(), pv,
                                          rc, last);
};

// A margin update's step in the W-lane vectors of updates/lanes.h:
// acc = F(D(acc) - (a x pv) x rc + last / 100) for each block.
template <int W>
const auto updateStep = [](LaneValues& v, double pv, double rc, double last) {
    using namespace generated::updates;
    for (std::size_t b = 0; b < v.acc.size(); b += W) {
        FloatLanes<W> acc;
        for (std::size_t l = 0; l < W; ++l) acc.v[l] = v.acc[b + l];
        const DoubleLanes<W> a = loadLanes<W>(&v.factors.first[b]);
        acc = F(D(acc) - (a * pv) * rc + pct(DoubleLanes<W>(last)));
        for (std::size_t l = 0; l < W; ++l) v.acc[b + l] = acc[static_cast<int>(l)];
    }
};

struct Outcome {
    std::vector<uint32_t> bits;
    int flags;
};

// The accumulators' bits, every NaN as one: where two NaNs meet, the one an operation
// passes on depends on its operands' order, which the compiler may swap in any build
// (an addition or a product is commutative for every other value).
Outcome outcome(const LaneValues& v)
{
    Outcome o{std::vector<uint32_t>(v.acc.size()), std::fetestexcept(FE_ALL_EXCEPT)};
    for (std::size_t x = 0; x < v.acc.size(); ++x) {
        const float value = std::isnan(v.acc[x]) ? std::numeric_limits<float>::quiet_NaN() : v.acc[x];
        std::memcpy(&o.bits[x], &value, sizeof value);
    }
    return o;
}

// Steps every lane of `lanes` at each choice of three edge operands with `step`, compiled
// for the baseline, and with `wide`, a wider copy of it.
template <class Step, class Wide>
void expectSameBothWays(const char* name, Step step, Wide wide, const Lanes& lanes = kLanes)
{
    const std::size_t n = kEdges.size();
    for (std::size_t k = 0; k < n * n * n; ++k) {
        const double pv = edge(k), rc = edge(k / n), last = edge(k / (n * n));
        LaneValues baseline(k, lanes), widened(k, lanes);
        std::feclearexcept(FE_ALL_EXCEPT);
        step(baseline, pv, rc, last);
        const Outcome expected = outcome(baseline);
        std::feclearexcept(FE_ALL_EXCEPT);
        wide(widened, pv, rc, last);
        const Outcome got = outcome(widened);
        EXPECT_EQ(got.bits, expected.bits) << name << " case " << k;
        EXPECT_EQ(got.flags, expected.flags) << name << " case " << k;
    }
}

// The same with `step` compiled for the baseline and, flattened into runForAvx2, for AVX2.
template <class Step>
void expectSameEitherWay(const char* name, Step step)
{
    expectSameBothWays(name, step, [&](LaneValues& v, double pv, double rc, double last) {
        generated::runForAvx2([&] { step(v, pv, rc, last); });
    });
}

TEST(WideLanes, Avx2AndBaselineStepsGiveTheSameBitsAndFlags)
{
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "the processor has no AVX2";
    // The edge values raise arithmetic flags; the program's later checks must not see them.
    std::fexcept_t saved;
    std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
    using V = LaneValues;
    expectSameEitherWay("subtractG", [](V& v, double pv, double rc, double last) { secondgroup::subtractG(v.acc.data(), v.factors, pv, rc, last); });
    expectSameEitherWay("subtractHeldG", [](V& v, double pv, double rc, double last) { secondgroup::subtractHeldG(v.acc.data(), v.factors, pv, rc, last); });
    expectSameEitherWay("addH", [](V& v, double pv, double rc, double last) { secondgroup::addH(v.acc.data(), v.factors, pv, rc, last); });
    for (const bool holds : {false, true}) {
        expectSameEitherWay(holds ? "addLastTimesH held" : "addLastTimesH", [holds](V& v, double pv, double rc, double last) {
            secondgroup::addLastTimesH(v.acc.data(), v.factors, pv, rc, last, holds);
        });
    }
    expectSameEitherWay("addEach", [](V& v, double, double, double) { secondgroup::addEach(v.acc, v.terms); });
    expectSameEitherWay("updateStep", updateStep<4>);
    expectSameEitherWay("bracketSum", bracketSum<4>);
    expectSameEitherWay("bracketDifference", bracketDifference<4>);
    std::fesetexceptflag(&saved, FE_ALL_EXCEPT);
}

// The margin updates' and the twins' bracket steps in eight-lane blocks compiled for
// AVX-512 against the baseline's four-lane ones, which the test above holds to the AVX2
// copy, over 21 elements in three blocks of eight, the last padded with the last element:
// the bracket steps take the first two as a pair and the third alone.
TEST(WideLanes, Avx512AndBaselineStepsGiveTheSameBitsAndFlags)
{
    if (!__builtin_cpu_supports("avx512f")) GTEST_SKIP() << "the processor has no AVX-512";
    std::fexcept_t saved;
    std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
    const Lanes eightWide(21, 8);
    ASSERT_EQ(eightWide.size(), 24u);
    const auto inAvx512 = [](auto step) {
        return [step](LaneValues& v, double pv, double rc, double last) {
            generated::runForAvx512([&] { step(v, pv, rc, last); });
        };
    };
    expectSameBothWays("updateStep", updateStep<4>, inAvx512(updateStep<8>), eightWide);
    expectSameBothWays("bracketSum", bracketSum<4>, inAvx512(bracketSum<8>), eightWide);
    expectSameBothWays("bracketDifference", bracketDifference<4>, inAvx512(bracketDifference<8>), eightWide);
    std::fesetexceptflag(&saved, FE_ALL_EXCEPT);
}

// The dispatch on each lane path the processor runs: runLaneWidths hands its kernel blocks
// of eight lanes on the AVX-512 path and of four on the others, and the margin updates' and
// the brackets' steps it runs give the baseline's bits and flags.
TEST(WideLanes, EachLanePathRunsItsWidthWithTheBaselinesBitsAndFlags)
{
    std::fexcept_t saved;
    std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
    const Lanes eightWide(21, 8);
    const auto dispatched = [](auto step) {
        return [step](LaneValues& v, double pv, double rc, double last) {
            generated::runLaneWidths([&](auto width) { step(width)(v, pv, rc, last); });
        };
    };
    for (const LanePath path : testing_support::runnableLanePaths()) {
        SCOPED_TRACE("the " + testing_support::lanePathName(path) + " lane path");
        const ForcedLanePath forced(path);
        int width = 0;
        generated::runLaneWidths([&](auto w) { width = decltype(w)::value; });
        EXPECT_EQ(width, path == LanePath::avx512 ? 8 : 4);
        expectSameBothWays("updateStep", updateStep<4>, dispatched([](auto w) { return updateStep<decltype(w)::value>; }),
                           eightWide);
        expectSameBothWays("bracketSum", bracketSum<4>, dispatched([](auto w) { return bracketSum<decltype(w)::value>; }),
                           eightWide);
        expectSameBothWays("bracketDifference", bracketDifference<4>,
                           dispatched([](auto w) { return bracketDifference<decltype(w)::value>; }), eightWide);
    }
    std::fesetexceptflag(&saved, FE_ALL_EXCEPT);
}

}  // namespace

#endif

}  // namespace widelanes_test
