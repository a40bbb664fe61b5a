// A small model for the drivers of the price indices, flow prices, wages and regional
// accounts: small sets (set 14 with its 34 elements), subset maps 9 and 14 with the same
// small set (set 13) but unequal and non-identity, every variable the drivers address laid
// out one after the other with its components from its sets, random column letters, and
// the recording executors.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "generated/eqprices/eqprices.h"
#include "generated/stores/vaskstores.h"
#include "support/recordingequations.h"

namespace eqprices {

using generated::equations::EquationPass;

inline constexpr int32_t kVariables = 340;
inline constexpr int32_t kEquations = 270;

class PriceModel : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        ssz.allocate({16});
        for (int32_t s = 1; s <= 16; ++s) ssz(s) = 2;
        ssz(13) = 4;
        ssz(12) = 5;
        ssz(14) = 34;
        ssz(15) = 6;
        maps = {{9, {5, 3, 1, 2}}, {14, {4, 6, 2, 1}}};
        placeMaps();
        layOut();
    }
    void TearDown() override
    {
        for (int32_t c : stored_) {
            vask_c1::reals[static_cast<std::size_t>(c)].deallocate();
            vask_c1::integers[static_cast<std::size_t>(c)].deallocate();
        }
        CleanRun::TearDown();
    }

    // Coefficient c of the coefficient store over the sets `sets`, holding `values`.
    void storeCoefficient(int32_t c, const std::vector<int32_t>& sets, const std::vector<float>& values)
    {
        std::array<int64_t, 7> extents;
        extents.fill(1);
        for (std::size_t k = 0; k < sets.size(); ++k) extents[k] = ssz(sets[k]);
        stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(c)];
        a.allocate(extents, 0.0f);
        ASSERT_EQ(static_cast<std::size_t>(a.size()), values.size());
        std::copy(values.begin(), values.end(), a.data());
        stored_.push_back(c);
    }
    // Integer coefficient c of one value.
    void storeInteger(int32_t c, int32_t value)
    {
        stores::StoreArray<int32_t>& a = vask_c1::integers[static_cast<std::size_t>(c)];
        a.allocate({1, 1, 1, 1, 1, 1, 1}, value);
        stored_.push_back(c);
    }

    // The subset maps into the pool, each from its start.
    void placeMaps()
    {
        ssmpst.allocate({16}, -9653);
        std::vector<int32_t> pool;
        for (auto& [subset, map] : maps) {
            ssmpst(subset) = static_cast<int32_t>(pool.size()) + 1;
            pool.insert(pool.end(), map.begin(), map.end());
        }
        ssmp.allocate({static_cast<int64_t>(pool.size()) + 1});
        std::copy(pool.begin(), pool.end(), ssmp.data());
    }

    // Every variable of `varSets` gets the components of its sets; the others one.
    void layOut(uint32_t seed = 11)
    {
        ncp.allocate({kVariables}, 1);
        colbf.allocate({kVariables}, 0);
        rowbf.allocate({kEquations}, 0);
        smnd.resize(1, kVariables);
        int32_t columns = 0;
        int32_t widest = 1;
        for (int32_t v = 1; v <= kVariables; ++v) {
            smnd(v) = "y";
            const auto at = varSets.find(v);
            int32_t n = 1;
            if (at != varSets.end())
                for (int32_t s : at->second) n *= ssz(s);
            ncp(v) = n;
            colbf(v) = columns;
            columns += n;
            widest = std::max(widest, n);
        }
        for (int32_t e = 1; e <= kEquations; ++e) rowbf(e) = 100 * e;
        std::mt19937 gen(seed);
        std::uniform_int_distribution<int> letter(0, 9);
        shenv.resize(1, columns + 1);
        for (int32_t c = 1; c <= columns + 1; ++c) {
            const int l = letter(gen);
            shenv(c) = l < 2 ? "x" : l < 5 ? "s" : "n";
        }
        ent.allocate({widest}, std::numeric_limits<float>::quiet_NaN());
        icn.allocate({widest}, -77);
        adr.allocate({widest}, 123456);
        lrw.allocate({widest}, 987654);
    }

    EquationPass pass(bool keepZeros = false, bool split = false, bool equations = true, int32_t log = 0)
    {
        generated::FormulaTables t;
        t.ECHO1 = log;
        t.SSZ = ssz;
        t.SSMPST = ssmpst;
        t.SSMP = ssmp;
        return EquationPass{run, t, equations, keepZeros, split, smnd, shenv, ncp, rowbf, colbf, ent, icn, adr, lrw};
    }

    // The rows each generated term of `driver` hands over (zeros dropped, no columns split
    // off), by (variable, equation).
    using Driver = void (*)(const EquationPass&, Status&);
    using TermRows = std::map<std::pair<int32_t, int32_t>, std::vector<std::vector<std::pair<float, int32_t>>>>;
    TermRows termRows(Driver driver)
    {
        run = eqfixture::RecordingEquations();
        Status s;
        driver(pass(), s);
        EXPECT_FALSE(s.failed()) << s.str();
        TermRows rows;
        for (const eqfixture::Call& c : run.calls)
            if (c.kind == "yqanz2") rows[{c.V, c.E}].push_back(c.entries);
        return rows;
    }
    // Every stored real coefficient in turn filled with NaN: each generated term of `driver`
    // whose procedure does not list it (`listed`: (variable, equation) -> the coefficients of
    // its argument list) hands over the rows it gave on clean data, bit for bit.
    void expectUnlistedCoefficientsUnread(Driver driver, const std::map<std::pair<int32_t, int32_t>, std::set<int32_t>>& listed)
    {
        ASSERT_FALSE(stored_.empty()) << "no coefficient stored";
        const TermRows clean = termRows(driver);
        for (const auto& [term, coefficients] : listed) ASSERT_EQ(clean.count(term), 1u) << term.first << " in " << term.second;
        for (int32_t c : std::set<int32_t>(stored_.begin(), stored_.end())) {
            stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(c)];
            if (!a.allocated()) continue;
            const std::vector<float> kept(a.begin(), a.end());
            std::fill(a.begin(), a.end(), std::numeric_limits<float>::quiet_NaN());
            TermRows poisoned = termRows(driver);
            for (const auto& [term, coefficients] : listed) {
                if (coefficients.count(c) == 0) {
                    EXPECT_TRUE(sameBits(poisoned[term], clean.at(term)))
                        << "C" << c << " reaches the term of variable " << term.first << " in equation " << term.second;
                }
            }
            std::copy(kept.begin(), kept.end(), a.begin());
        }
    }
    // Whether two sets of rows hold the same components and values, a NaN matching a NaN.
    static bool sameBits(const std::vector<std::vector<std::pair<float, int32_t>>>& a,
                         const std::vector<std::vector<std::pair<float, int32_t>>>& b)
    {
        if (a.size() != b.size()) return false;
        for (std::size_t r = 0; r < a.size(); ++r) {
            if (a[r].size() != b[r].size()) return false;
            for (std::size_t k = 0; k < a[r].size(); ++k) {
                const float x = a[r][k].first, y = b[r][k].first;
                const bool same = std::isnan(x) ? std::isnan(y) : std::memcmp(&x, &y, sizeof(float)) == 0;
                if (a[r][k].second != b[r][k].second || !same) return false;
            }
        }
        return true;
    }

    // Whether column c (local) of variable v is exogenous: its letter is 'x'.
    bool exogenous(int32_t v, int32_t c) { return shenv(colbf(v) + c)[0] == 'x'; }

    // Whether the rows the recorded calls hand over for variable v in equation e are those of
    // a one-to-one term: row i of set 13 holds `value` in the column at which subset
    // `subset` places element i; with `split`, an 'x' column leaves its row empty.
    ::testing::AssertionResult oneToOneRows(int32_t v, int32_t e, int32_t subset, float value, bool split)
    {
        std::vector<std::vector<std::pair<float, int32_t>>> got;
        for (const eqfixture::Call& c : run.calls)
            if (c.kind == "yqanz2" && c.V == v && c.E == e) got.push_back(c.entries);
        if (static_cast<int32_t>(got.size()) != ssz(13))
            return ::testing::AssertionFailure() << got.size() << " rows of variable " << v;
        for (int32_t i = 1; i <= ssz(13); ++i) {
            const int32_t column = maps.at(subset)[static_cast<std::size_t>(i - 1)];
            std::vector<std::pair<float, int32_t>> want;
            if (!(split && exogenous(v, column))) want.emplace_back(value, column);
            if (got[static_cast<std::size_t>(i - 1)] != want)
                return ::testing::AssertionFailure() << "row " << i << " of variable " << v;
        }
        return ::testing::AssertionSuccess();
    }

    // The variables the drivers' generated terms address, with their sets.
    std::map<int32_t, std::vector<int32_t>> varSets = {
        {15, {1, 13}}, {16, {1, 13}}, {17, {1, 13}}, {18, {1, 13}}, {19, {1, 13}}, {37, {1, 13}}, {206, {1, 13}},
        {152, {15}}, {154, {15}}, {176, {1}}, {207, {1, 13}}, {235, {1, 13}}, {238, {1, 13}}, {277, {12}},
        {288, {12}}, {289, {12}}, {296, {12}}, {299, {12}}, {300, {12}}, {301, {12}}, {302, {12}}, {303, {12}},
        {309, {12}}, {311, {12}},
    };
    std::map<int32_t, std::vector<int32_t>> maps;
    std::vector<int32_t> stored_;
    Vec<int32_t> ssz, ssmpst, ssmp, ncp, colbf, rowbf, icn, adr, lrw;
    Vec<float> ent;
    TextArray smnd, shenv;
    eqfixture::RecordingEquations run;
};

// The calls in order, one word each: "E<equation>" a log line, "S<V>:<E>:<coefficient>:
// <first extent>" a simple-form term, "G<V>:<E>" a generated term (from its log line).
inline std::string shape(const std::vector<eqfixture::Call>& calls)
{
    std::ostringstream out;
    bool pending = false;
    for (const eqfixture::Call& c : calls) {
        if (c.kind == "zkto1" && c.text.rfind("\n Equation '", 0) == 0) {
            out << "E" << c.text.substr(12, c.text.size() - 13) << " ";
        } else if (c.kind == "zkto1") {
            pending = true;
        } else if (c.kind == "yqcsm2") {
            out << "S" << c.V << ":" << c.E << ":" << c.coefficient << ":" << c.extents[0] << " ";
        } else if (c.kind == "yqanz2" && pending) {
            out << "G" << c.V << ":" << c.E << " ";
            pending = false;
        }
    }
    return out.str();
}

}  // namespace eqprices
