// The driver of E_natlambda to E_z08_r, the naty term and the terms of E_curcapT1 and
// E_yT switched on the integer coefficients, with recording executors.
#include <cmath>
#include <cstring>

#include "generated/eqprices_fixture.h"

namespace m00024_test {

namespace {

using eqprices::PriceModel;
using Entries = std::vector<std::pair<float, int32_t>>;

// The driver's terms as its description lists them, typed apart from the driver.
const char* const kM00024 =
    "EE_natlambda S231:179:56:1 S232:179:57:1 "
    "EE_r0 S20:180:27:7 S120:180:27:7 S228:180:0:1 "
    "EE_f_rate_xx S19:181:34:7 S131:181:34:7 S228:181:0:1 S237:181:0:1 S239:181:0:1 "
    "EE_naty S37:182:70:7 G176:182 "
    "EE_curcapT1 G19:183 G238:183 "
    "EE_yT G19:184 G37:184 G235:184 G236:184 G238:184 "
    "EE_z01_r S28:185:142:7 S206:185:142:7 S240:185:152:33 "
    "EE_z02_r S28:186:143:7 S206:186:143:7 S241:186:153:33 "
    "EE_z03_r S28:187:144:7 S206:187:144:7 S234:187:144:7 S242:187:154:33 "
    "EE_z03 S242:188:154:33 S250:188:168:1 "
    "EE_z04_r S19:189:145:7 S20:189:145:7 S243:189:155:33 "
    "EE_z05_r S19:190:146:7 S20:190:146:7 S244:190:156:33 "
    "EE_z05 S244:191:156:33 S251:191:170:1 "
    "EE_z06_r S22:192:147:7 S23:192:147:7 S245:192:157:33 "
    "EE_z07_r S22:193:148:7 S23:193:148:7 S246:193:158:33 "
    "EE_z07 S246:194:158:33 S252:194:172:1 "
    "EE_z08_r S11:195:149:7 S12:195:149:7 S13:195:282:33 S247:195:159:33 ";

// Narrowing to float is the single rounding step in the expected values; d() below widens exactly,
// so an expression built from d() operands loses nothing to float until f() closes it.
float f(double x) { return static_cast<float>(x); }
double d(float x) { return static_cast<double>(x); }

// Fixture for the eight terms that m00024 hands over row by row with yqanz2. The arrays in coef
// serve twice, as the coefficients given to the driver and as the inputs of the closed forms the
// tests compare against.
class M00024 : public PriceModel {
protected:
    void SetUp() override
    {
        PriceModel::SetUp();
        // Variable 236 ranges over no set and so has one component, which is why its expected
        // entries all sit in column 1. This is set ahead of layOut(), like the set sizes in the
        // other tests.
        varSets[236] = {};
        layOut();
        // The seed is fixed, so each run sees the same numbers. The fills draw from one generator
        // in sequence, so reordering them changes the values.
        std::mt19937 gen(9);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        const auto fill = [&](int32_t c, std::vector<int32_t> sets) {
            // Starting from 1 makes an empty set list give one element, the scalar case used for
            // 130 and 138.
            std::size_t n = 1;
            for (int32_t s : sets) n *= static_cast<std::size_t>(ssz(s));
            std::vector<float>& v = coef[c];
            v.resize(n);
            for (float& x : v) x = value(gen);
            coefSets[c] = sets;
        };
        fill(70, {1, 13});
        fill(71, {1});
        fill(130, {});
        fill(134, {1, 13});
        fill(135, {1});
        fill(138, {});
        fill(139, {1, 13});
        fill(140, {1, 13});
        fill(141, {1, 13});
        coef[71][1] = 0.0f;  // naty's row 2 holds TINY alone
        coef[140][2] = 0.0f;  // a zero entry of curcap_t1 in E_yT
        // Equal integers are the default state, so a test that doesn't call store() itself runs
        // the equal branch of the switched terms. This comes last because store() passes on the
        // arrays filled and patched above.
        store(7, 7);
    }
    // Writes the real coefficients again along with the two integers, so a test can change the
    // switch by calling it once more.
    void store(int32_t c136, int32_t c137)
    {
        for (auto& [c, v] : coef) storeCoefficient(c, coefSets[c], v);
        storeInteger(136, c136);
        storeInteger(137, c137);
    }
    // Joins the entries of term v in equation e in call order, checking that rows are numbered 1,
    // 2, 3 and so on and hold at most one entry. An empty row adds no entry but still counts, so
    // the row total holds even when zeros or exogenous columns are dropped.
    Entries rowsOf(int32_t v, int32_t e)
    {
        Entries all;
        int32_t rows = 0;
        for (const eqfixture::Call& c : run.calls)
            if (c.kind == "yqanz2" && c.V == v && c.E == e) {
                ++rows;
                EXPECT_EQ(c.row, rows);
                EXPECT_LE(c.entries.size(), 1u);
                for (const auto& x : c.entries) all.push_back(x);
            }
        EXPECT_EQ(rows, v == 176 ? ssz(1) : ssz(1) * ssz(13));
        return all;
    }
    // One entry per row k (from 1) at column(k) with value(k), after the keep rules.
    Entries expected(int32_t v, bool keep, bool split, const std::function<float(std::size_t)>& value,
                     const std::function<int32_t(int32_t)>& column)
    {
        Entries want;
        const int32_t rows = v == 176 ? ssz(1) : ssz(1) * ssz(13);
        for (int32_t k = 1; k <= rows; ++k) {
            const float x = value(static_cast<std::size_t>(k - 1));
            // A negative zero also equals 0.0f and is dropped here. For variable 236, whose column
            // is always 1, the split removes either every row or none.
            if ((x == 0.0f && !keep) || (split && exogenous(v, column(k)))) continue;
            want.emplace_back(x, column(k));
        }
        return want;
    }
    float at(int32_t c, std::size_t k) { return coef[c][k]; }
    // Picks the set 1 element of a zero-based row, set 1 varying fastest. With 3 elements in set
    // 1, k = 4 gives 4 % 3 = 1, the second element.
    float first(int32_t c, std::size_t k) { return coef[c][k % static_cast<std::size_t>(ssz(1))]; }
    std::map<int32_t, std::vector<float>> coef;
    std::map<int32_t, std::vector<int32_t>> coefSets;
};

TEST_F(M00024, MakesItsCallsInTheOrderOfItsTerms)
{
    Status s;
    generated::equations::m00024(pass(false, false, true, 1), s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(eqprices::shape(run.calls), kM00024);
    // These are the 43 S items of the list; the other eight, marked G, are written through yqanz2.
    EXPECT_EQ(run.count("yqcsm2"), 43);
}

// The terms' rows against their closed forms, for equal and unequal integer coefficients
// (16777217 and 16777216 are one value as 4-byte reals but unequal integers), keep-zeros
// and the exogenous split on and off.
TEST_F(M00024, TermsFollowTheIntegerSwitch)
{
    const auto diagonal = [](int32_t k) { return k; };
    const auto single = [](int32_t) { return 1; };
    for (bool equal : {true, false}) {
        store(16777217, equal ? 16777217 : 16777216);
        for (bool keep : {false, true}) {
            for (bool split : {false, true}) {
                SCOPED_TRACE(std::string(equal ? "equal" : "unequal") + (keep ? " keep" : "") +
                             (split ? " split" : ""));
                // The recorder accumulates calls, so without a fresh one the rows of the previous
                // combination would be counted again.
                run = eqfixture::RecordingEquations();
                Status s;
                generated::equations::m00024(pass(keep, split), s);
                ASSERT_FALSE(s.failed()) << s.str();
                // Both branches are added in double, the one not chosen as 0, and rounded once.
                // The addition matters for zeros: where coefficient 140 is 0 the equal branch is
                // -0.0, and 0.0 + -0.0 gives +0.0, which the bytewise comparison below tells
                // apart.
                const auto choose = [equal](float unequal, float eq) {
                    return f(d(equal ? 0.0f : unequal) + d(equal ? eq : 0.0f));
                };
                struct Term {
                    int32_t V, E;
                    std::function<float(std::size_t)> value;
                    std::function<int32_t(int32_t)> column;
                };
                // The value functions take a zero-based row index, the column functions a row
                // number from 1.
                const Term terms[] = {
                    {176, 182, [&](std::size_t k) { return f(d(at(130, 0)) + d(at(71, k))); }, diagonal},
                    {19, 183, [&](std::size_t) { return choose(-1.0f, f(-d(at(138, 0)))); }, diagonal},
                    {238, 183, [&](std::size_t) { return 1.0f; }, diagonal},
                    {19, 184, [&](std::size_t k) { return choose(1.0f, f(d(at(134, k)) * d(first(135, k)))); },
                     diagonal},
                    {37, 184, [&](std::size_t k) { return choose(-1.0f, f(d(at(130, 0)) + d(at(70, k)))); }, diagonal},
                    {235, 184, [&](std::size_t) { return equal ? 100.0f : -100.0f; }, diagonal},
                    {236, 184,
                     [&](std::size_t k) {
                         // With 135 = 0.5, 139 = 2 and 141 = 0.5 the equal branch gives -((0.5 * 2
                         // - 0.5) * 100) = -50.
                         return choose(0.0f, f(-(((1.0 - d(first(135, k))) * d(at(139, k)) - d(at(141, k))) * 100.0)));
                     },
                     single},
                    {238, 184, [&](std::size_t k) { return choose(0.0f, f(-d(at(140, k)))); }, diagonal},
                };
                for (const Term& t : terms) {
                    const Entries got = rowsOf(t.V, t.E);
                    const Entries want = expected(t.V, keep, split, t.value, t.column);
                    // The sizes must match before the loop, which indexes got by the length of
                    // want.
                    ASSERT_EQ(got.size(), want.size()) << t.V << " in " << t.E;
                    for (std::size_t k = 0; k < want.size(); ++k) {
                        EXPECT_EQ(got[k].second, want[k].second) << t.V << " in " << t.E;
                        EXPECT_EQ(std::memcmp(&got[k].first, &want[k].first, sizeof(float)), 0)
                            << t.V << " in " << t.E << ": " << got[k].first << " vs " << want[k].first;
                    }
                }
            }
        }
    }
}

// Unequal integers leave only curcap 1.0, y -1.0 and delf_rate -100.0 in E_yT.
TEST_F(M00024, UnequalIntegersGiveOnlyTheThreeConstantEntries)
{
    store(3, 4);
    Status s;
    generated::equations::m00024(pass(), s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (const eqfixture::Call& c : run.calls) {
        if (c.kind != "yqanz2" || c.E != 184) continue;
        const std::map<int32_t, float> only = {{19, 1.0f}, {37, -1.0f}, {235, -100.0f}};
        if (only.count(c.V)) {
            ASSERT_EQ(c.entries.size(), 1u);
            EXPECT_EQ(c.entries[0].first, only.at(c.V));
        } else {
            // Rows of 236 and 238 are still handed over, but their value is 0 and zeros are not
            // kept in this pass.
            EXPECT_TRUE(c.entries.empty()) << c.V;
        }
    }
}

// An 'E' from the first simple-form term leaves the 50 later terms unbuilt.
TEST_F(M00024, StopsAtTheFirstError)
{
    run.inject("yqcsm2", 1, "E-Bad record");
    Status s;
    generated::equations::m00024(pass(), s);
    EXPECT_TRUE(s.failed());
    // The failing call is itself recorded, so one call means nothing ran after it.
    EXPECT_EQ(run.calls.size(), 1u);
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: M00024)"), std::string::npos);
}

// Every coefficient the fixture stores, in turn all NaN: each generated term reads only the
// coefficients its procedure lists (C00136 and C00137 are integers and stay).
TEST_F(M00024, GeneratedTermsReadOnlyTheCoefficientsTheyList)
{
    // Each item pairs a term, as variable and equation, with the coefficients it may read. SetUp
    // leaves 136 and 137 equal, so the branch that uses the real coefficients is the one
    // exercised. For 235, and for 238 in equation 183, only the integers are listed because their
    // entries are constants.
    expectUnlistedCoefficientsUnread(generated::equations::m00024, {
        {{176, 182}, {71, 130}}, {{19, 183}, {136, 137, 138}}, {{238, 183}, {136, 137}},
        {{19, 184}, {134, 135, 136, 137}}, {{37, 184}, {70, 130, 136, 137}}, {{235, 184}, {136, 137}},
        {{236, 184}, {135, 136, 137, 139, 141}}, {{238, 184}, {136, 137, 140}},
    });
}

}  // namespace

}  // namespace m00024_test
