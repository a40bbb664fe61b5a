// A small model for the submatrix procedures and the equation drivers: sets at small sizes
// (set 14 with its 34 elements), non-identity injective subset maps (map10 sends element 1
// of set 15 to element 34 of set 14), random coefficients with planted zeros, the
// variables' components laid out one after the other, random column letters, garbage in
// the row buffers, and the recording executors. The same model feeds the second
// evaluation (subref).
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "generated/equations/equations.h"
#include "model/stores/storearrays.h"
#include "support/recordingequations.h"
#include "support/submatrixref.h"

namespace eqfixture {

using generated::equations::EquationPass;

inline constexpr int32_t kVariables = 210;
inline constexpr int32_t kEquations = 70;

class EquationModel : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        build();
    }

    // Sizes and maps as the fixture fixes them, unless a test changed them first.
    void build(uint32_t seed = 7)
    {
        for (int32_t s = 1; s <= 16; ++s)
            if (model.size[static_cast<std::size_t>(s)] == 0 && !sized_) model.size[static_cast<std::size_t>(s)] = 1;
        if (!sized_) {
            const std::map<int32_t, int32_t> sizes = {{1, 4}, {4, 4}, {5, 2}, {6, 3}, {7, 2},
                                                      {8, 2}, {13, 3}, {14, 34}, {15, 3}};
            for (auto [s, n] : sizes) model.size[static_cast<std::size_t>(s)] = n;
            model.maps = {{3, {3, 1}}, {4, {4, 2, 1}},      {5, {2, 4}},    {6, {3, 2}},
                          {10, {34, 5, 12}}, {13, {2, 3, 1}}, {14, {3, 1, 2}}, {15, {2, 4, 1, 3}}};
            sized_ = true;
        }
        fillTables();
        randomData(seed);
        layOutVariables(seed);
    }

    // Set `set` at `n` elements (a map from it keeps its first n entries) and fresh data.
    void resize(int32_t set, int32_t n, uint32_t seed = 7)
    {
        model.size[static_cast<std::size_t>(set)] = n;
        for (auto& [subset, map] : model.maps)
            if (static_cast<int32_t>(map.size()) > N(smallSetOf(subset)))
                map.resize(static_cast<std::size_t>(N(smallSetOf(subset))));
        model.coef.clear();
        arrays.clear();
        build(seed);
    }
    static int32_t smallSetOf(int32_t subset)
    {
        static const std::map<int32_t, int32_t> small = {{3, 5},   {4, 6},   {5, 7},   {6, 8},
                                                         {10, 15}, {13, 15}, {14, 13}, {15, 4}};
        return small.at(subset);
    }

    int32_t N(int32_t set) const { return model.size[static_cast<std::size_t>(set)]; }

    // Random values: about a quarter exact zeros, IS_DOM and IS_IMP in (0, 1).
    void randomData(uint32_t seed)
    {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        std::uniform_real_distribution<float> share(0.01f, 0.99f);
        std::bernoulli_distribution zero(0.25);
        for (const subref::Member& m : subref::members()) {
            for (int32_t c : m.arguments) {
                if (model.coef.count(c)) continue;
                int64_t n = 1;
                for (int32_t s : subref::coefficientSets(c)) n *= N(s);
                std::vector<float> v(static_cast<std::size_t>(n));
                for (float& x : v) x = (c == 128 || c == 129) ? share(gen) : zero(gen) ? 0.0f : value(gen);
                model.coef[c] = v;
            }
        }
        storeAll();
    }
    // The model's values into the coefficient arrays the procedures read.
    void storeAll()
    {
        for (auto& [c, v] : model.coef) {
            std::array<int64_t, 7> ext;
            ext.fill(1);
            const std::vector<int32_t> sets = subref::coefficientSets(c);
            for (std::size_t k = 0; k < sets.size(); ++k) ext[k] = N(sets[k]);
            stores::StoreArray<float>& a = arrays[c];
            a.allocate(ext, 0.0f);
            std::copy(v.begin(), v.end(), a.data());
        }
    }
    void set(int32_t c, int64_t position, float x)
    {
        model.coef.at(c).at(static_cast<std::size_t>(position)) = x;
        storeAll();
    }

    void fillTables()
    {
        ssz.allocate({16});
        for (int32_t s = 1; s <= 16; ++s) ssz(s) = N(s);
        ssmpst.allocate({16}, -9653);
        std::vector<int32_t> pool;
        for (auto& [subset, map] : model.maps) {
            ssmpst(subset) = static_cast<int32_t>(pool.size()) + 1;
            pool.insert(pool.end(), map.begin(), map.end());
        }
        ssmp.allocate({static_cast<int64_t>(pool.size()) + 1});
        std::copy(pool.begin(), pool.end(), ssmp.data());
    }

    // ncp, colbf and rowbf for every variable and equation the members name; column
    // letters at random ('x' for about one in five); 'y' letters for every variable.
    void layOutVariables(uint32_t seed)
    {
        ncp.allocate({kVariables}, 0);
        colbf.allocate({kVariables}, 0);
        rowbf.allocate({kEquations}, 0);
        smnd.resize(1, kVariables);
        for (int32_t v = 1; v <= kVariables; ++v) smnd(v) = "y";
        std::map<int32_t, std::vector<int32_t>> varSets;
        for (const subref::Member& m : subref::members()) varSets[m.V] = m.varSets;
        int32_t columns = 0;
        int32_t widest = 1;
        for (auto& [v, sets] : varSets) {
            int32_t n = 1;
            for (int32_t s : sets) n *= N(s);
            ncp(v) = n;
            colbf(v) = columns;
            columns += n;
            widest = std::max(widest, n);
        }
        for (int32_t e = 1; e <= kEquations; ++e) rowbf(e) = 100 * e;
        std::mt19937 gen(seed + 1);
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

    // A pass over the tables, with the switches given.
    EquationPass pass(bool keepZeros = false, bool split = false, bool equations = true, int32_t log = 0)
    {
        generated::FormulaTables t;
        t.ECHO1 = log;
        t.SSZ = ssz;
        t.SSMPST = ssmpst;
        t.SSMP = ssmp;
        return EquationPass{run, t, equations, keepZeros, split, smnd, shenv, ncp, rowbf, colbf, ent, icn, adr, lrw};
    }

    // Member `statement` with its coefficient arguments, on `p`.
    void call(int32_t statement, const EquationPass& p, Status& s, const char* letter = "y")
    {
        std::vector<stores::StoreArray<float>*> args;
        for (int32_t c : subref::member(statement).arguments) args.push_back(&arrays[c]);
        const generated::FormulaArgs a{std::span<stores::StoreArray<float>* const>(args.data(), args.size())};
        procedure(statement)(p, TextView(letter, static_cast<int>(std::strlen(letter))), a, s);
    }

    // The second evaluation with the pass's switches and column letters.
    std::vector<subref::Row> expected(int32_t statement, bool keepZeros, bool split)
    {
        const subref::Member& m = subref::member(statement);
        subref::Settings s{keepZeros, split, {}};
        for (int32_t c = 1; c <= ncp(m.V); ++c) s.letters.push_back(shenv(colbf(m.V) + c)[0]);
        return subref::entries(statement, model, s);
    }

    subref::Model model;
    bool sized_ = false;
    std::map<int32_t, stores::StoreArray<float>> arrays;
    Vec<int32_t> ssz, ssmpst, ssmp, ncp, colbf, rowbf, icn, adr, lrw;
    Vec<float> ent;
    TextArray smnd, shenv;
    RecordingEquations run;
};

// Whether two row lists hold the same entries, value bits included (any NaN matches any
// NaN: which operand's NaN an operation passes on, and so its sign, is the compiler's
// choice); else a description.
inline ::testing::AssertionResult sameRows(const std::vector<subref::Row>& got, const std::vector<subref::Row>& want)
{
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " rows, expected " << want.size();
    for (std::size_t r = 0; r < got.size(); ++r) {
        if (got[r].size() != want[r].size())
            return ::testing::AssertionFailure() << "row " << r + 1 << ": " << got[r].size() << " entries, expected "
                                                 << want[r].size();
        for (std::size_t k = 0; k < got[r].size(); ++k) {
            const bool bothNaN = std::isnan(got[r][k].first) && std::isnan(want[r][k].first);
            if (got[r][k].second != want[r][k].second ||
                (!bothNaN && std::memcmp(&got[r][k].first, &want[r][k].first, sizeof(float)) != 0))
                return ::testing::AssertionFailure()
                       << "row " << r + 1 << " entry " << k + 1 << ": (" << got[r][k].first << ", "
                       << got[r][k].second << "), expected (" << want[r][k].first << ", " << want[r][k].second << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace eqfixture
