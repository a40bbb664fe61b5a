// Store arrays and model tables for tests of generated procedures that read the stores
// directly: small set sizes (set 14 at its 34 elements), non-identity maps of subsets 3,
// 10 and 14, arrays filled with random values, plain column-major access by indices.
#pragma once

#include <cfenv>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "core/basicvalues.h"
#include "generated/shared/context.h"
#include "generated/stores/vaskstores.h"

namespace storetest {

using generated::FormulaTables;

// Set sizes by set number (sets 1, 4, 5, 10, 13, 14, 15 are used).
constexpr int32_t kI = 7, kC = 7, kM = 2, kO = 2, kR = 5, kS = 34, kT = 6;

inline int32_t sizeOf(int set)
{
    switch (set) {
    case 1: return kI;
    case 4: return kC;
    case 5: return kM;
    case 10: return kO;
    case 13: return kR;
    case 14: return kS;
    case 15: return kT;
    default: return 0;
    }
}

// Plain column-major access to a store array by 1-based indices.
struct Plain {
    stores::StoreArray<float>* a;
    float& operator()(std::initializer_list<int> idx) const
    {
        int64_t off = 0, stride = 1;
        int d = 1;
        for (int i : idx) {
            off += (i - 1) * stride;
            stride *= a->extent(d++);
        }
        return a->data()[off];
    }
};
inline Plain C(int k) { return {&vask_c1::reals[static_cast<std::size_t>(k)]}; }
inline Plain V(int k) { return {&vask_v1::arrays[static_cast<std::size_t>(k)]}; }
inline Plain U(int k) { return {&vask_u1::arrays[static_cast<std::size_t>(k)]}; }

class StoreTest : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        std::feclearexcept(FE_ALL_EXCEPT);
        zkbas1.reset();
        ssz.assign(16, 0);
        for (int s : {1, 4, 5, 10, 13, 14, 15}) ssz[static_cast<std::size_t>(s - 1)] = sizeOf(s);
        ssmpst.assign(24, 0);
        // Injective maps, none the identity; map 10 leaves out element 34 of set 14.
        m3 = {5, 2};
        m10 = {9, 3, 33, 1, 20, 12};
        m14 = {4, 6, 1, 2, 5};
        place(3, m3);
        place(10, m10);
        place(14, m14);
    }
    void TearDown() override
    {
        stores::releaseAll<float, vask_c1::kCoefficients>(vask_c1::reals);
        stores::releaseAll<float, vask_v1::kVariables>(vask_v1::arrays);
        stores::releaseAll<float, vask_c1::kCoefficients>(vask_u1::arrays);
        std::feclearexcept(FE_ALL_EXCEPT);
        zkbas1.reset();
        CleanRun::TearDown();
    }
    void place(int subset, const std::vector<int32_t>& map)
    {
        ssmpst[static_cast<std::size_t>(subset - 1)] = static_cast<int32_t>(ssmp.size()) + 1;
        ssmp.insert(ssmp.end(), map.begin(), map.end());
    }
    // Allocates `a` over the sets at their sizes with random values in [-2, 2).
    void fill(stores::StoreArray<float>& a, const std::vector<int>& sets)
    {
        std::array<int64_t, 7> ext{1, 1, 1, 1, 1, 1, 1};
        for (std::size_t d = 0; d < sets.size(); ++d) ext[d] = sizeOf(sets[d]);
        if (a.allocated()) a.deallocate();
        a.allocate(ext, 0.0f);
        std::uniform_real_distribution<float> u(-2.0f, 2.0f);
        for (int64_t e = 0; e < a.size(); ++e) a.data()[e] = u(rng);
    }
    FormulaTables tables(int32_t ECHO1 = 0)
    {
        FormulaTables t;
        t.ECHO1 = ECHO1;
        t.SSZ = vecView(ssz.data(), static_cast<int64_t>(ssz.size()));
        t.SSMPST = vecView(ssmpst.data(), static_cast<int64_t>(ssmpst.size()));
        t.SSMP = vecView(ssmp.data(), static_cast<int64_t>(ssmp.size()));
        return t;
    }
    static std::vector<float> values(Plain p) { return {p.a->data(), p.a->data() + p.a->size()}; }
    static void setAll(Plain p, float x) { std::fill(p.a->data(), p.a->data() + p.a->size(), x); }
    static bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
    }
    std::mt19937 rng{7};
    std::vector<int32_t> ssz, ssmpst, ssmp, m3, m10, m14;
    ModelTables modelTables;  // the tables the drivers' recording executors are handed
};

}  // namespace storetest
