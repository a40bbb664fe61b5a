// A small model for the last four equation drivers and their procedures: sets at small
// sizes (set 12 and set 14 at 34, set 13 at 5, the seven region groups 18 to 24 from empty
// to all of set 13), injective maps that keep no order, random data with planted 0.0, -0.0
// and NaN in the coefficient store, the variables laid out one after the other, random
// column letters, garbage in the row buffers, and the recording executors. The same model
// feeds the second evaluation (lastref).
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "generated/lastequations/lastequations.h"
#include "generated/stores/vaskstores.h"
#include "support/lastequationsref.h"
#include "support/recordingequations.h"

namespace lastfixture {

using generated::equations::EquationPass;
using generated::equations::SubmatrixProcedure;

// Variables number 1 to 404 and equations 1 to 335. layOut sizes ncp, colbf and smnd by the first
// constant and rowbf by the second, so a larger number in a member needs a larger constant here.
inline constexpr int32_t kVariables = 404;
inline constexpr int32_t kEquations = 335;
inline const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Looks the procedure up by statement number. The table is built on the first call, and at()
// throws std::out_of_range for a number that is not in it.
inline SubmatrixProcedure procedureOf(int32_t statement)
{
    using namespace generated::equations;
    static const std::map<int32_t, SubmatrixProcedure> table = {
        {1168, s01168}, {1191, s01191}, {1196, s01196}, {1220, s01220}, {1235, s01235}, {1241, s01241},
        {1257, s01257}, {1258, s01258}, {1259, s01259}, {1261, s01261}, {1262, s01262}, {1305, s01305},
        {1306, s01306}, {1311, s01311}, {1315, s01315}, {1325, s01325}, {1327, s01327}, {1329, s01329},
        {1331, s01331}, {1333, s01333}, {1335, s01335}, {1337, s01337}, {1339, s01339}, {1341, s01341},
        {1343, s01343}, {1345, s01345}, {1347, s01347}, {1349, s01349}, {1351, s01351},
    };
    return table.at(statement);
}

// The model, its tables and its pass.
class LastEquations : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        // Sets not listed below keep one element.
        model.size.fill(1);
        const std::map<int32_t, int32_t> sizes = {{12, 34}, {13, 5}, {14, 34}, {15, 6}, {18, 3}, {19, 0},
                                                  {20, 2},  {21, 1}, {22, 5},  {23, 4}, {24, 2}};
        for (auto [s, n] : sizes) model.size[static_cast<std::size_t>(s)] = n;
        // Map s - 1 belongs to region set s, and its length must equal that set's size: set 18 has
        // 3 elements and map 17 is {4, 1, 5}. Maps 9 and 14 have one entry for each of set 13's
        // five elements. Change sizes and maps together.
        model.maps = {{9, {34, 7, 2, 19, 1}}, {14, {6, 3, 1, 5, 2}}, {17, {4, 1, 5}},          {18, {}},
                      {19, {2, 3}},           {20, {5}},            {21, {3, 5, 1, 4, 2}}, {22, {2, 4, 1, 5}},
                      {23, {5, 3}}};
        model.c137 = 3;
        randomData(7);
        layOut(7);
    }
    void TearDown() override
    {
        // The coefficient arrays are globals that outlive the fixture, so they are released here.
        // C00137 is an integer array and never enters `arrays`, hence its own line below.
        for (auto& [c, a] : arrays) vask_c1::reals[static_cast<std::size_t>(c)].deallocate();
        vask_c1::integers[137].deallocate();
        CleanRun::TearDown();
    }

    int32_t N(int32_t set) const { return model.size[static_cast<std::size_t>(set)]; }

    // Replaces every real coefficient; one seed gives the same data each time. The sizes in the
    // model must be set first, since they decide the lengths.
    void randomData(uint32_t seed)
    {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        std::uniform_int_distribution<int> plant(0, 11);
        model.coef.clear();
        for (const lastref::Member& m : lastref::members()) {
            for (int32_t c : m.arguments) {
                // Members share coefficients, so one already drawn is kept. 137 is the integer
                // coefficient and takes its value from model.c137.
                if (c == 137 || model.coef.count(c)) continue;
                const int32_t set = lastref::coefficientSet(c);
                // Set 0 marks a scalar. An empty set still gets one element, so no coefficient has
                // length zero.
                std::vector<float> v(static_cast<std::size_t>(set ? std::max(1, N(set)) : 1));
                for (float& x : v) {
                    const int k = plant(gen);
                    // Each of the three special values has a chance of 1 in 12, so about a quarter
                    // of the elements are special and the rest lie between -2 and 2.
                    x = k == 0 ? 0.0f : k == 1 ? -0.0f : k == 2 ? kNaN : value(gen);
                }
                model.coef[c] = v;
            }
        }
        storeAll();
    }
    // The model's values into the coefficient store, as the drivers hand it over.
    void storeAll()
    {
        // The procedures read the store while the second evaluation reads the model, so a test
        // that edits model.coef or model.c137 must call this before it compares the two.
        for (auto& [c, v] : model.coef) {
            std::array<int64_t, 7> ext;
            // The store's arrays have seven dimensions. The values lie along the first and the
            // other six have extent 1.
            ext.fill(1);
            ext[0] = static_cast<int64_t>(v.size());
            stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(c)];
            a.allocate(ext, 0.0f);
            std::copy(v.begin(), v.end(), a.data());
            arrays[c] = &a;
        }
        stores::StoreArray<int32_t>& i = vask_c1::integers[137];
        i.allocate({1, 1, 1, 1, 1, 1, 1}, model.c137);
    }
    void fillTables()
    {
        ssz.allocate({24});
        for (int32_t s = 1; s <= 24; ++s) ssz(s) = N(s);
        // Subsets without a map keep this negative start, which is no valid position in ssmp.
        ssmpst.allocate({24}, -9653);
        std::vector<int32_t> pool;
        for (auto& [subset, map] : model.maps) {
            // Starts count from 1 and follow the ascending subset numbers. With the maps of SetUp,
            // 9 starts at 1, 14 at 6 and 17 at 11; the empty map 18 starts at 14, and so does 19
            // after it.
            ssmpst(subset) = static_cast<int32_t>(pool.size()) + 1;
            pool.insert(pool.end(), map.begin(), map.end());
        }
        // The extra element keeps the array from being empty when all maps are, as in the test
        // that clears them.
        ssmp.allocate({static_cast<int64_t>(pool.size()) + 1});
        std::copy(pool.begin(), pool.end(), ssmp.data());
    }
    // Rebuilds all tables, letters and buffers from the model, which also undoes a test's direct
    // edits to ncp or ssz. Call it again after changing model.size or model.maps; it leaves the
    // coefficients alone.
    void layOut(uint32_t seed)
    {
        fillTables();
        std::map<int32_t, int32_t> varSet;
        for (const lastref::Member& m : lastref::members()) varSet[m.V] = m.varSet;
        ncp.allocate({kVariables});
        colbf.allocate({kVariables});
        rowbf.allocate({kEquations});
        smnd.resize(1, kVariables);
        int32_t columns = 0;
        int32_t widest = 1;
        for (int32_t v = 1; v <= kVariables; ++v) {
            smnd(v) = "y";
            // Variables that no member uses, and scalar ones, get one component; a variable over
            // an empty set gets none. count() comes first so that operator[] adds no entry.
            const int32_t n = varSet.count(v) && varSet[v] ? N(varSet[v]) : 1;
            ncp(v) = n;
            // The offset is the number of columns before the variable, so component c lies in
            // column colbf(v) + c. Component counts of 1, 34 and 1 in a row would give offsets 0,
            // 1 and 35.
            colbf(v) = columns;
            columns += n;
            widest = std::max(widest, n);
        }
        for (int32_t e = 1; e <= kEquations; ++e) rowbf(e) = 10 * e;
        // A seed one higher keeps the letters from repeating the random sequence that randomData
        // draws from the same seed.
        std::mt19937 gen(seed + 1);
        std::uniform_int_distribution<int> letter(0, 9);
        shenv.resize(1, columns);
        for (int32_t c = 1; c <= columns; ++c) {
            const int l = letter(gen);
            shenv(c) = l < 3 ? "x" : l < 6 ? "s" : "n";
        }
        // The row buffers are exactly as long as the widest variable. Their recognisable fillers
        // make an entry that a procedure hands over without writing it show up in the comparison.
        ent.allocate({widest}, kNaN);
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

    // Member `statement` alone, with its coefficient arguments as its driver hands them.
    void call(int32_t statement, const EquationPass& p, Status& s, const char* letter = "y")
    {
        const lastref::Member& m = lastref::member(statement);
        std::vector<stores::StoreArray<float>*> reals;
        std::vector<stores::StoreArray<int32_t>*> integers;
        bool anyInteger = false;
        for (int32_t c : m.arguments) {
            // Both lists get an entry for each argument, with null in the one of the wrong type,
            // so an argument has the same position in either list.
            reals.push_back(c == 137 ? nullptr : arrays.at(c));
            integers.push_back(c == 137 ? &vask_c1::integers[137] : nullptr);
            anyInteger = anyInteger || c == 137;
        }
        // The spans only view the local vectors, so the arguments are good for this call alone.
        generated::FormulaArgs a{std::span<stores::StoreArray<float>* const>(reals.data(), reals.size())};
        if (anyInteger) a.integers = std::span<stores::StoreArray<int32_t>* const>(integers.data(), integers.size());
        procedureOf(statement)(p, TextView(letter, static_cast<int>(std::strlen(letter))), a, s);
    }
    std::vector<subref::Row> rowsOf(int32_t statement, const EquationPass& p)
    {
        // Assigned in place because the caller built p from this same `run` beforehand. The
        // recording stays afterwards, so a test can still inspect run.calls. The status is dropped
        // here; use call() where a stop matters.
        run = eqfixture::RecordingEquations();
        Status s;
        call(statement, p, s);
        return run.rows();
    }
    lastref::Outcome expected(int32_t statement, bool keepZeros, bool split)
    {
        const lastref::Member& m = lastref::member(statement);
        subref::Settings s{keepZeros, split, {}};
        // The evaluation gets the very letters that the procedure finds in its variable's columns.
        // A variable without components leaves the list empty.
        for (int32_t c = 1; c <= ncp(m.V); ++c) s.letters.push_back(shenv(colbf(m.V) + c)[0]);
        return lastref::evaluate(statement, model, s);
    }
    // Keeps the coefficient's length; at() throws if randomData never made it.
    void setAll(int32_t c, float x)
    {
        std::fill(model.coef.at(c).begin(), model.coef.at(c).end(), x);
        storeAll();
    }

    lastref::Model model;
    // Points into the global store by coefficient number and owns nothing.
    std::map<int32_t, stores::StoreArray<float>*> arrays;
    Vec<int32_t> ssz, ssmpst, ssmp, ncp, colbf, rowbf, icn, adr, lrw;
    Vec<float> ent;
    TextArray smnd, shenv;
    eqfixture::RecordingEquations run;
};

// The status text without its trailing blanks.
inline std::string statusText(const Status& s)
{
    std::string t = s.str();
    // For a blank text the search gives npos, and npos + 1 wraps to 0, so the result is empty.
    return t.substr(0, t.find_last_not_of(' ') + 1);
}

// Whether two row lists hold the same entries, value bits included (a NaN matches a NaN).
inline ::testing::AssertionResult sameRows(const std::vector<subref::Row>& got, const std::vector<subref::Row>& want)
{
    // The sizes are compared first so that the indexing below stays in range. Rows and entries
    // must also agree in order.
    if (got.size() != want.size()) return ::testing::AssertionFailure() << got.size() << " rows, expected " << want.size();
    for (std::size_t r = 0; r < got.size(); ++r) {
        if (got[r].size() != want[r].size())
            return ::testing::AssertionFailure() << "row " << r + 1 << ": " << got[r].size() << " entries, expected "
                                                 << want[r].size();
        for (std::size_t k = 0; k < got[r].size(); ++k) {
            // NaNs match whatever their bits. Other values are compared by memcmp because == would
            // take 0.0 and -0.0 as equal and hide a lost sign.
            const bool bothNaN = std::isnan(got[r][k].first) && std::isnan(want[r][k].first);
            if (got[r][k].second != want[r][k].second ||
                (!bothNaN && std::memcmp(&got[r][k].first, &want[r][k].first, sizeof(float)) != 0))
                return ::testing::AssertionFailure() << "row " << r + 1 << " entry " << k + 1 << ": ("
                                                     << got[r][k].first << ", " << got[r][k].second << "), expected ("
                                                     << want[r][k].first << ", " << want[r][k].second << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace lastfixture
