// Second evaluations of formulas, written from the formulas as plain loops over the
// coefficient store: each SUM its own single-precision accumulator rounded after every
// step, each term in double precision left to right, and every element of a result
// compared bit for bit. The set sizes are those the VASK fixture forms.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "generated/stores/vaskstores.h"
#include "support/vaskmodel.h"

namespace formulacheck {

inline double w(float x) { return static_cast<double>(x); }
inline float f32(double x) { return static_cast<float>(x); }
// The size of set `set` in the VASK fixture, counted once.
inline int32_t n(int32_t set)
{
    using Sizes = std::array<int32_t, vaskfixture::kSets + 1>;
    static const Sizes sizes = [] {
        Sizes s{};
        for (int32_t k = 1; k <= vaskfixture::kSets; ++k) s[static_cast<std::size_t>(k)] = vaskfixture::setSize(k);
        return s;
    }();
    return sizes.at(static_cast<std::size_t>(set));
}

// An array of the store over `sets`, read with 1-based indices at the fixture's set sizes.
struct Flat {
    int32_t c;
    std::vector<int32_t> sets;
    double operator()(std::initializer_list<int32_t> index) const { return value(index.begin(), index.end()); }
    double at(const std::vector<int32_t>& index) const { return value(index.begin(), index.end()); }
    template <class It>
    double value(It first, It last) const
    {
        int64_t off = 0;
        int64_t stride = 1;
        auto s = sets.begin();
        for (; first != last; ++first) {
            off += (*first - 1) * stride;
            stride *= n(*s++);
        }
        return w(vask_c1::reals[static_cast<std::size_t>(c)].data()[off]);
    }
};

// SUM(k in 1..count: step(k, accumulator)), the accumulator rounded after each step.
inline float sum(int32_t count, const std::function<double(int32_t, double)>& step)
{
    float acc = 0.0f;
    for (int32_t k = 1; k <= count; ++k) acc = f32(step(k, w(acc)));
    return acc;
}

// Z(x) + acc rounded once, or acc alone where the formula adds no base coefficient (0).
inline float withBase(int32_t base, const std::vector<int32_t>& sets, const std::vector<int32_t>& x, float acc)
{
    return base == 0 ? acc : f32(Flat{base, sets}.at(x) + w(acc));
}

// Every element of coefficient c, in storage order, against `value` over `sets`.
inline void expectEvery(int32_t c, const std::vector<int32_t>& sets, const std::function<float(const std::vector<int32_t>&)>& value)
{
    const stores::StoreArray<float>& got = vask_c1::reals[static_cast<std::size_t>(c)];
    std::vector<int32_t> index(sets.size(), 1);
    int64_t total = 1;
    for (int32_t s : sets) total *= n(s);
    ASSERT_EQ(static_cast<int64_t>(got.size()), total) << c;
    for (int64_t e = 0; e < total; ++e) {
        const float want = value(index);
        const float have = got.data()[e];
        ASSERT_EQ(std::memcmp(&have, &want, 4), 0) << "C00" << c << " at element " << e << ": " << have << " vs " << want;
        for (std::size_t d = 0; d < sets.size(); ++d) {
            if (++index[d] <= n(sets[d])) break;
            index[d] = 1;
        }
    }
}

}  // namespace formulacheck
