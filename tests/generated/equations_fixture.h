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
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "generated/equations/equations.h"
#include "generated/stores/vaskstores.h"
#include "support/recordingequations.h"
#include "support/submatrixref.h"

namespace eqfixture {

using generated::equations::EquationPass;
using generated::equations::SubmatrixProcedure;

inline constexpr int32_t kVariables = 210;
inline constexpr int32_t kEquations = 130;

class EquationModel : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        build();
    }

    // The aggregates the procedures divide by: no planted zeros.
    static bool divisor(int32_t c)
    {
        static const std::set<int32_t> d = {58, 60, 62, 66, 72, 76, 79, 85, 102};
        return d.count(c) > 0;
    }

    // Sizes and maps as the fixture fixes them, unless a test changed them first.
    void build(uint32_t seed = 7)
    {
        for (int32_t s = 1; s <= 16; ++s)
            if (model.size[static_cast<std::size_t>(s)] == 0 && !sized_) model.size[static_cast<std::size_t>(s)] = 1;
        if (!sized_) {
            const std::map<int32_t, int32_t> sizes = {{1, 4}, {4, 4}, {5, 2}, {6, 3}, {7, 2},
                                                      {8, 2}, {12, 5}, {13, 3}, {14, 34}, {15, 3}};
            for (auto [s, n] : sizes) model.size[static_cast<std::size_t>(s)] = n;
            model.maps = {{3, {3, 1}}, {4, {4, 2, 1}},      {5, {2, 4}},    {6, {3, 2}},
                          {9, {2, 5, 3}},    {10, {34, 5, 12}}, {13, {2, 3, 1}}, {14, {3, 1, 2}},
                          {15, {2, 4, 1, 3}}, {16, {3, 1, 4, 2}}};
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
    // Set `set` at `n` elements, every map laid out afresh over the sets' sizes (element q
    // of a small set to element (5q + subset) mod N + 1 of its big set of N), and fresh data.
    void relaidOut(int32_t set, int32_t n, uint32_t seed = 7)
    {
        model.size[static_cast<std::size_t>(set)] = n;
        for (auto& [subset, map] : model.maps) {
            map.resize(static_cast<std::size_t>(N(smallSetOf(subset))));
            for (std::size_t q = 0; q < map.size(); ++q)
                map[q] = static_cast<int32_t>((5 * q + static_cast<std::size_t>(subset)) %
                                              static_cast<std::size_t>(N(bigSetOf(subset)))) + 1;
        }
        model.coef.clear();
        arrays.clear();
        build(seed);
    }
    static int32_t bigSetOf(int32_t subset)
    {
        static const std::map<int32_t, int32_t> big = {{3, 4},   {4, 4},   {5, 4},   {6, 4},  {9, 12},
                                                       {10, 14}, {13, 13}, {14, 15}, {15, 1}, {16, 4}};
        return big.at(subset);
    }
    static int32_t smallSetOf(int32_t subset)
    {
        static const std::map<int32_t, int32_t> small = {{3, 5},   {4, 6},   {5, 7},  {6, 8},  {9, 13},
                                                         {10, 15}, {13, 15}, {14, 13}, {15, 4}, {16, 1}};
        return small.at(subset);
    }

    int32_t N(int32_t set) const { return model.size[static_cast<std::size_t>(set)]; }

    // The members the model serves, with their coefficients' sets, procedures and second
    // evaluation: those of the first drivers and the market-clearing equations unless a
    // fixture serves others.
    virtual const std::vector<subref::Member>& memberList() const { return subref::members(); }
    virtual const subref::Member& memberOf(int32_t statement) const { return subref::member(statement); }
    virtual std::vector<int32_t> setsOf(int32_t c) const { return subref::coefficientSets(c); }
    virtual SubmatrixProcedure procedureOf(int32_t statement) const { return procedure(statement); }
    virtual std::vector<subref::Row> reference(int32_t statement, const subref::Settings& s) const
    {
        return subref::entries(statement, model, s);
    }

    // Random values: about a quarter exact zeros, IS_DOM and IS_IMP in (0, 1).
    void randomData(uint32_t seed)
    {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        std::uniform_real_distribution<float> share(0.01f, 0.99f);
        std::bernoulli_distribution zero(0.25);
        for (const subref::Member& m : memberList()) {
            for (int32_t c : m.arguments) {
                if (model.coef.count(c)) continue;
                int64_t n = 1;
                for (int32_t s : setsOf(c)) n *= N(s);
                std::vector<float> v(static_cast<std::size_t>(n));
                for (float& x : v)
                    x = (c == 128 || c == 129) ? share(gen) : (zero(gen) && !divisor(c)) ? 0.0f : value(gen);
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
            const std::vector<int32_t> sets = setsOf(c);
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
        for (const subref::Member& m : memberList()) varSets[m.V] = m.varSets;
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
        for (int32_t c : memberOf(statement).arguments) args.push_back(&arrays[c]);
        const generated::FormulaArgs a{std::span<stores::StoreArray<float>* const>(args.data(), args.size())};
        procedureOf(statement)(p, TextView(letter, static_cast<int>(std::strlen(letter))), a, s);
    }

    // The second evaluation with the pass's switches and column letters.
    std::vector<subref::Row> expected(int32_t statement, bool keepZeros, bool split)
    {
        const subref::Member& m = memberOf(statement);
        subref::Settings s{keepZeros, split, {}};
        for (int32_t c = 1; c <= ncp(m.V); ++c) s.letters.push_back(shenv(colbf(m.V) + c)[0]);
        return reference(statement, s);
    }

    subref::Model model;
    bool sized_ = false;
    std::map<int32_t, stores::StoreArray<float>> arrays;
    Vec<int32_t> ssz, ssmpst, ssmp, ncp, colbf, rowbf, icn, adr, lrw;
    Vec<float> ent;
    TextArray smnd, shenv;
    RecordingEquations run;
};

// The model with its coefficients also in the coefficient store, as the drivers read them.
class DriverModel : public EquationModel {
protected:
    void SetUp() override
    {
        EquationModel::SetUp();
        toStore();
    }
    void TearDown() override
    {
        for (auto& [c, a] : arrays) vask_c1::reals[static_cast<std::size_t>(c)].deallocate();
        EquationModel::TearDown();
    }
    // The model's values into the coefficient store, at the current set sizes.
    void toStore()
    {
        for (auto& [c, a] : arrays) {
            stores::StoreArray<float>& store = vask_c1::reals[static_cast<std::size_t>(c)];
            std::array<int64_t, 7> extents;
            for (int d = 0; d < 7; ++d) extents[static_cast<std::size_t>(d)] = a.extent(d + 1);
            store.allocate(extents, 0.0f);
            std::copy(a.data(), a.data() + a.size(), store.data());
        }
    }
};

// The calls in order, one word each: "E<equation>" a log line, "S<V>:<E>:<coefficient>:
// <extents>" a simple-form term, "G<V>:<E>" a generated term (from its first row).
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
            out << "S" << c.V << ":" << c.E << ":" << c.coefficient << ":" << c.extents[0] << "x" << c.extents[1] << "x"
                << c.extents[2] << " ";
        } else if (c.kind == "yqanz2" && pending) {
            out << "G" << c.V << ":" << c.E << " ";
            pending = false;
        }
    }
    return out.str();
}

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
