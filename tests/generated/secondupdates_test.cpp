// The second update driver and its fifteen update procedures on random data: each member
// against a second evaluation written from its formula with plain indices, the shared
// routines bound to equal inputs, a zero shock under every method, and the driver's slots,
// records and failure path.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fileio/unitio.h"
#include "generated/shared/storeargs.h"
#include "generated/storefixture.h"
#include "generated/updates/updates.h"
#include "harray/arrays7.h"
#include "support/recordingexecutors.h"
#include "support/support.h"

namespace secondupdates_test {

namespace {

using namespace generated::updates;
using namespace storetest;

using DP = double;
float f32(DP x) { return static_cast<float>(x); }
DP pc(float x) { return DP(x) / 100.0; }

// One member: its coefficient over (i, r), (c, r) or r; its variables; the formula's value
// at element (a, r) (a is 0 for the members over r alone) from the plain arrays.
struct Member {
    const char* name;
    UpdateFunction* procedure;
    int16_t coefficient;
    std::vector<int> sets;
    std::vector<int16_t> variables;
    std::function<DP(int a, int r)> value;
    bool explicitKind = false;
};

float at(Plain p, int a, int r) { return a == 0 ? p({r}) : p({a, r}); }

const std::vector<Member>& members()
{
    auto two = [](int16_t k, int first, int second) {
        return [=](int i, int r) { return (pc(V(first)({i, r})) + pc(V(second)({i, r}))) * DP(C(k)({i, r})); };
    };
    auto other = [](int16_t k) {
        return [=](int i, int r) {
            return (pc(V(12)({i, r})) + (DP(V(13)({r})) + DP(V(11)({i, r}))) / 100.0) * DP(C(k)({i, r}));
        };
    };
    static const std::vector<Member> list = {
        {"FRISCH", s01397, 115, {13}, {47, 133},
         [](int, int r) { return ((DP(V(47)({r})) - DP(V(133)({r}))) / 100.0 + 1.0) * DP(C(115)({r})); }, true},
        {"DELTA", s01398, 116, {4, 13}, {}, [](int c, int r) { return DP(C(116)({c, r})) * 0.0; }},
        {"VALKT", s01402, 134, {1, 13}, {19, 120}, two(134, 120, 19)},
        {"VALK_T1", s01407, 140, {1, 13}, {120, 238}, two(140, 120, 238)},
        {"C_Z01_I_R", s01409, 142, {1, 13}, {28, 206}, two(142, 28, 206)},
        {"C_Z02_I_R", s01410, 143, {1, 13}, {28, 206}, two(143, 28, 206)},
        {"C_Z03_I_R", s01411, 144, {1, 13}, {28, 206, 234},
         [](int i, int r) {
             return ((pc(V(234)({i, r})) + pc(V(28)({i, r}))) + pc(V(206)({i, r}))) * DP(C(144)({i, r}));
         }},
        {"C_Z04_I_R", s01412, 145, {1, 13}, {19, 20}, two(145, 19, 20)},
        {"C_Z05_I_R", s01413, 146, {1, 13}, {19, 20}, two(146, 19, 20)},
        {"C_Z06_I_R", s01414, 147, {1, 13}, {22, 23}, two(147, 22, 23)},
        {"C_Z07_I_R", s01415, 148, {1, 13}, {22, 23}, two(148, 22, 23)},
        {"C_Z08_I_R", s01416, 149, {1, 13}, {11, 12, 13}, other(149)},
        {"C_Z09_I_R", s01417, 150, {1, 13}, {11, 12, 13}, other(150)},
        {"C_Z10_I_R", s01418, 151, {1, 13}, {11, 12, 13}, other(151)},
        {"C_HHLDY000", s01419, 178, {13}, {261}, [](int, int r) { return pc(V(261)({r})) * DP(C(178)({r})); }},
    };
    return list;
}

const Member& memberNamed(const std::string& name)
{
    for (const Member& m : members()) {
        if (m.name == name) return m;
    }
    throw std::runtime_error(name);
}

const std::vector<int16_t> kIndustryVariables = {11, 12, 19, 20, 22, 23, 28, 120, 206, 234, 238};
const std::vector<int16_t> kRegionVariables = {13, 47, 133, 261};

class SecondUpdatesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        for (int16_t k : kIndustryVariables) fill(vask_v1::arrays[static_cast<std::size_t>(k)], {1, 13});
        for (int16_t k : kRegionVariables) fill(vask_v1::arrays[static_cast<std::size_t>(k)], {13});
        for (const Member& m : members()) {
            fill(vask_c1::reals[static_cast<std::size_t>(m.coefficient)], m.sets);
            fill(vask_u1::arrays[static_cast<std::size_t>(m.coefficient)], m.sets);
            setAll(U(m.coefficient), std::nanf(""));  // every element must be written
        }
    }
    UpdateStep step(const char* method = "euler", int32_t pass = 1, int32_t steps = 1)
    {
        UpdateStep st;
        st.tables = tables();
        st.method = std::string(method);
        st.DWKUN = unit;
        st.pass = pass;
        st.steps = steps;
        st.DWKPOS = vecView(dwkpos.data(), static_cast<int64_t>(dwkpos.size()));
        return st;
    }
    void update(const Member& m, const UpdateStep& st, Status& s)
    {
        const std::vector<int16_t> own{m.coefficient};
        const auto arrays = generated::storeArrays(own, m.variables, m.coefficient);
        m.procedure(st, generated::FormulaArgs{.arrays = arrays}, s);
    }
    // Every element (a, r) of a member, a = 0 for the members over r alone.
    template <class F>
    static void eachElement(const Member& m, F f)
    {
        const int rows = m.sets.size() == 1 ? 1 : sizeOf(m.sets[0]);
        for (int r = 1; r <= kR; ++r) {
            for (int a = 1; a <= rows; ++a) f(m.sets.size() == 1 ? 0 : a, r);
        }
    }
    // A Data Work file holding each member's start values as the values kept from the
    // previous pass, at the member's position.
    void keepStartValues()
    {
        unitio::OpenOptions o;
        o.form = unitio::Form::Direct;
        o.disposition = unitio::Disposition::New;
        o.recordLength = 4 * 8000;
        ASSERT_EQ(unitio::open(unit, dir.file("run.dwk"), o), unitio::kOk);
        int32_t position = 3;
        for (const Member& m : members()) {
            Dims7 e{1, 1, 1, 1, 1, 1, 1};
            for (std::size_t d = 0; d < m.sets.size(); ++d) e[d] = sizeOf(m.sets[d]);
            Status s;
            wr7rm(unit, "dir", " ", position, e,
                  ArrayView<float, 7>(C(m.coefficient).a->data(), {e[0], e[1], e[2], e[3], e[4], e[5], e[6]}),
                  {1, 1, 1, 1, 1, 1, 1}, e, 8000, s);
            ASSERT_FALSE(s.failed()) << s.str();
            dwkpos[static_cast<std::size_t>(m.coefficient - 1)] = position;
            position += 10;
        }
        opened = true;
    }
    void TearDown() override
    {
        if (opened) unitio::close(unit, true);
        StoreTest::TearDown();
    }
    testing_support::TempDir dir;
    int32_t unit = 77;
    bool opened = false;
    std::vector<int32_t> dwkpos = std::vector<int32_t>(200, 1);
    generated::UpdateWords words{};
};

// Euler, pass 1: a product member's new value is the start value plus its change rounded
// once; FRISCH's formula value stands.
TEST_F(SecondUpdatesTest, EveryMemberMatchesASecondEvaluation)
{
    for (const Member& m : members()) {
        Status s;
        update(m, step(), s);
        ASSERT_FALSE(s.failed()) << m.name << ": " << s.str();
        eachElement(m, [&](int a, int r) {
            const float X = at(C(m.coefficient), a, r);
            const DP v = m.value(a, r);
            ASSERT_EQ(at(U(m.coefficient), a, r), m.explicitKind ? f32(v) : f32(DP(f32(v)) + DP(X)))
                << m.name << " (" << a << ", " << r << ")";
        });
    }
}

// Members sharing a routine, bound to equal inputs, agree bit for bit; VALK_T1 reads its
// two variables the other way round from VALKT.
TEST_F(SecondUpdatesTest, MembersOfOneFormulaAreOneComputation)
{
    auto copy = [](Plain from, Plain to) { std::copy(from.a->data(), from.a->data() + from.a->size(), to.a->data()); };
    copy(V(19), V(238));
    const std::vector<std::vector<const char*>> groups = {{"VALKT", "VALK_T1"},
                                                          {"C_Z01_I_R", "C_Z02_I_R"},
                                                          {"C_Z04_I_R", "C_Z05_I_R"},
                                                          {"C_Z06_I_R", "C_Z07_I_R"},
                                                          {"C_Z08_I_R", "C_Z09_I_R", "C_Z10_I_R"}};
    for (const auto& group : groups) {
        const Member& first = memberNamed(group[0]);
        for (const char* name : group) {
            const Member& m = memberNamed(name);
            if (&m != &first) copy(C(first.coefficient), C(m.coefficient));
            Status s;
            update(m, step(), s);
            ASSERT_FALSE(s.failed()) << s.str();
            EXPECT_TRUE(sameBits(values(U(m.coefficient)), values(U(first.coefficient)))) << name;
        }
    }
}

// The worked example on C_HHLDY000: x = 0.5 and C = 2.5 give the change 0.0125 rounded to
// 0.012500000186264515 and the new value 2.512500047683716; FRISCH with luxexp equal to
// variable 133 keeps its value; DELTA keeps a start value and turns NaN into NaN;
// C_Z03_I_R adds variable 234 and labind before pwagei (the other order loses the 1).
TEST_F(SecondUpdatesTest, WorkedValues)
{
    setAll(V(234), 1e20f);
    setAll(V(28), -1e20f);
    setAll(V(206), 100.0f);
    setAll(C(144), 3.0f);
    setAll(V(261), 0.5f);
    setAll(C(178), 2.5f);
    EXPECT_EQ(DP(f32(pc(0.5f) * 2.5)), 0.012500000186264515);
    std::copy_n(V(47).a->data(), kR, V(133).a->data());
    C(116)({3, 2}) = std::nanf("");
    for (const char* name : {"C_HHLDY000", "FRISCH", "DELTA", "C_Z03_I_R"}) {
        Status s;
        update(memberNamed(name), step(), s);
        ASSERT_FALSE(s.failed()) << s.str();
    }
    EXPECT_EQ(DP(U(178)({kR})), 2.512500047683716);
    EXPECT_TRUE(sameBits(values(U(115)), values(C(115))));
    EXPECT_TRUE(std::isnan(U(116)({3, 2})));
    EXPECT_EQ(U(116)({1, 1}), C(116)({1, 1}));
    EXPECT_EQ(U(144)({kI, kR}), 6.0f);
}

// All variables 0: every update array equals its coefficient bit for bit under Euler, on a
// later midpoint pass and on the last Gragg pass (the kept values being the start values).
TEST_F(SecondUpdatesTest, ZeroShockKeepsEveryCoefficient)
{
    for (int16_t k : kIndustryVariables) setAll(V(k), 0.0f);
    for (int16_t k : kRegionVariables) setAll(V(k), 0.0f);
    keepStartValues();
    struct Case {
        const char* method;
        int32_t pass, steps;
    };
    for (const Case& c : {Case{"euler", 1, 1}, Case{"euler", 3, 3}, Case{"midpt", 2, 2}, Case{"gragg", 2, 2},
                          Case{"gragg", 3, 2}}) {
        for (const Member& m : members()) {
            setAll(U(m.coefficient), std::nanf(""));
            Status s;
            update(m, step(c.method, c.pass, c.steps), s);
            ASSERT_FALSE(s.failed()) << m.name << ": " << s.str();
            EXPECT_TRUE(sameBits(values(U(m.coefficient)), values(C(m.coefficient))))
                << m.name << " " << c.method << " pass " << c.pass;
        }
    }
}

std::string shape(const std::vector<vaskfixture::Call>& calls)
{
    std::string s;
    for (const vaskfixture::Call& c : calls) s += c.kind == "zkto1" ? 'L' : 'r';
    return s;
}

// A 3-step Euler solution: every pass runs the fifteen updates and reads the 33 records in
// slot order (twelve records before the first update line, none for the two zero-count
// slots); only the last pass carries them out.
TEST_F(SecondUpdatesTest, SecondDriverRunsEverySlotOnEveryPass)
{
    vaskfixture::RecordingExecutors run(modelTables, std::vector<vaskfixture::Record>(99, vaskfixture::Record{"wr", 1}));
    const std::string expected = std::string(12, 'r') + "LrLr" + "rrr" + "Lr" + "r" + "r" + "Lr" + "r" +
                                 [] { std::string s; for (int k = 0; k < 11; ++k) s += "Lr"; return s; }();
    for (int32_t pass = 1; pass <= 3; ++pass) {
        for (const Member& m : members()) setAll(U(m.coefficient), std::nanf(""));
        run.calls.clear();
        UpdatePhase phase{run, words, step(), pass, 3, 0.0};
        phase.step.tables.ECHO1 = 1;
        Status s;
        m00035(phase, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(shape(run.calls), expected) << "pass " << pass;
        EXPECT_EQ(run.consumed(), static_cast<std::size_t>(33 * pass));
        std::vector<std::string> lines;
        for (const vaskfixture::Call& c : run.calls) {
            if (c.kind == "zkto1") lines.push_back(c.text);
            else {
                EXPECT_EQ(c.text, pass == 3 ? "last" : "") << "pass " << pass;
            }
        }
        EXPECT_EQ(lines.front(), " Update of 'FRISCH'");
        EXPECT_EQ(lines[3], " Update of 'VALK_T1'");
        EXPECT_EQ(lines.back(), " Update of 'C_HHLDY000'");
        for (const Member& m : members()) EXPECT_FALSE(std::isnan(U(m.coefficient)({1}))) << m.name;
    }
}

// A failing update procedure stops the driver before its slot's record: after VALKT fails
// the file stands after record 43 (17 of the driver's records read); after FRISCH, 12.
TEST_F(SecondUpdatesTest, FailingUpdateStopsTheSecondDriver)
{
    struct Case {
        int16_t coefficient;
        const char* procedure;
        std::size_t consumed;
    };
    for (const Case& c : {Case{134, "S01402", 17}, Case{115, "S01397", 12}}) {
        for (const Member& m : members()) setAll(U(m.coefficient), std::nanf(""));
        const std::size_t from = output().size();
        vaskfixture::RecordingExecutors run(modelTables, std::vector<vaskfixture::Record>(33, vaskfixture::Record{"wr", 1}));
        vask_c1::reals[static_cast<std::size_t>(c.coefficient)].deallocate();
        Status s;
        m00035(UpdatePhase{run, words, step(), 1, 3, 0.0}, s);
        EXPECT_TRUE(s.failed());
        EXPECT_EQ(run.consumed(), c.consumed) << c.procedure;
        EXPECT_LT(output().find(c.procedure, from), output().find("M00035", from)) << c.procedure;
        EXPECT_TRUE(std::isnan(U(140)({1, 1})));
        if (c.coefficient == 134) {
            EXPECT_FALSE(std::isnan(U(116)({1, 1})));  // FRISCH and DELTA stay updated
        }
        fill(vask_c1::reals[static_cast<std::size_t>(c.coefficient)], {1, 13});
    }
}

}  // namespace

}  // namespace secondupdates_test
