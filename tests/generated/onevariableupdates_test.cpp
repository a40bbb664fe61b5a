// The updates by one variable and the third, fourth and last update drivers: every
// procedure against a second evaluation on random data, the worked examples, a zero
// shock, the debug switch, an empty set, and each driver's records, log lines, last-pass
// writes and failing slot.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generated/shared/storeargs.h"
#include "generated/storefixture.h"
#include "generated/updates/updates.h"
#include "support/recordingexecutors.h"

namespace onevariableupdates_test {

namespace {

using namespace generated::updates;
using namespace storetest;

// The arrays of set 12 get this many elements in fill(), and SetUp() gives ssz the same number, so
// the loops of the procedures and the array sizes agree until a test changes one of them.
constexpr int32_t kSet12 = 4;  // set 12's size here (set 13 has kR elements)

// One row ties a procedure to the arrays it works on: the coefficient number picks both the
// current array in vask_c1::reals and the update array in vask_u1::arrays, and the variable number
// picks the array in vask_v1::arrays. No two rows share a coefficient or a variable, so filling
// one row's arrays never disturbs another's.
struct Member {
    const char* name;
    UpdateFunction* procedure;
    int coefficient;
    int16_t variable;
    // Apart from 0, this is 12 or 13 and gives the length of the first extent; a scalar is stored
    // as an array of one element.
    int set;  // 0: a scalar
    // True when the variable is added to the coefficient as it stands, false when it is a
    // percentage of the coefficient. With coefficient 3 and variable -200 the first gives -197 and
    // the second -3.
    bool change;
};

// Every procedure with the numbers its statement names, written out apart from the
// drivers' tables.
const std::vector<Member> kMembers = {
    {"C_HHLDY100", s01420, 179, 262, 13, false},
    {"C_HHLDY110", s01421, 180, 263, 13, false},
    {"C_HHLDY120", s01422, 181, 264, 13, false},
    {"C_HHLDY200", s01423, 182, 265, 13, false},
    {"C_HHLDY300", s01424, 183, 266, 13, false},
    {"C_HHLDY400", s01425, 184, 267, 13, false},
    {"C_HHLDY410", s01426, 185, 268, 13, false},
    {"C_HHLDY420", s01427, 186, 269, 13, false},
    {"C_PBP_R", s01428, 189, 277, 12, false},
    {"C_LABSUP", s01429, 191, 272, 13, false},
    {"C_EMPLOY", s01430, 192, 381, 13, false},
    {"C_SOFTQ000", s01431, 193, 284, 12, false},
    {"C_SOFTQ100", s01432, 194, 285, 12, false},
    {"C_SOFTQ110", s01433, 195, 286, 12, false},
    {"C_SOFTQ120", s01434, 196, 287, 12, false},
    {"C_SOFTQ200", s01435, 197, 288, 12, false},
    {"C_SOFTQ300", s01436, 198, 289, 12, false},
    {"C_SOFTQ400", s01437, 199, 290, 12, false},
    {"C_SOFTQ500", s01438, 200, 291, 12, false},
    {"C_SOFTY000", s01439, 201, 292, 12, false},
    {"C_SOFTY100", s01440, 202, 293, 12, false},
    {"C_SOFTY110", s01441, 203, 294, 12, false},
    {"C_SOFTY111", s01442, 204, 295, 12, false},
    {"C_SOFTY112", s01443, 205, 296, 12, false},
    {"C_SOFTY120", s01444, 206, 297, 12, false},
    {"C_SOFTY121", s01445, 207, 298, 12, false},
    {"C_SOFTY122", s01446, 208, 299, 12, false},
    {"C_SOFTY130", s01447, 209, 300, 12, false},
    {"C_SOFTY140", s01448, 210, 301, 12, false},
    {"C_SOFTY200", s01449, 211, 302, 12, false},
    {"C_DOMPY320", s01450, 214, 335, 13, false},
    {"C_DOMPQ000", s01451, 215, 313, 13, false},
    {"C_DOMPQ100", s01452, 216, 314, 13, false},
    {"C_DOMPQ110", s01453, 217, 315, 13, false},
    {"C_DOMPQ120", s01454, 218, 316, 13, false},
    {"C_DOMPQ130", s01455, 219, 317, 13, false},
    {"C_DOMPQ140", s01456, 220, 318, 13, false},
    {"C_DOMPQ150", s01457, 221, 319, 13, false},
    {"C_DOMPQ200", s01458, 222, 320, 13, false},
    {"C_DOMPQ210", s01459, 223, 321, 13, false},
    {"C_DOMPQ220", s01460, 224, 322, 13, false},
    {"C_DOMPQ300", s01461, 225, 323, 13, false},
    {"C_DOMPQ310", s01462, 226, 324, 13, false},
    {"C_DOMPQ320", s01463, 227, 325, 13, false},
    {"C_DOMPY000", s01464, 228, 326, 13, false},
    {"C_DOMPY100", s01465, 229, 327, 13, false},
    {"C_DOMPY110", s01466, 230, 328, 13, false},
    {"C_DOMPY120", s01467, 231, 329, 13, false},
    {"C_DOMPY200", s01468, 232, 330, 13, false},
    {"C_DOMPY210", s01469, 233, 331, 13, false},
    {"C_DOMPY220", s01470, 234, 332, 13, false},
    {"C_DOMPY300", s01471, 235, 333, 13, false},
    {"C_DOMPY310", s01472, 236, 334, 13, false},
    {"C_DOMPY330", s01473, 237, 336, 13, false},
    {"C_IP_R", s01474, 249, 134, 13, false},
    {"C_IG_R", s01475, 248, 282, 12, false},
    {"DEBT_RATIO", s01478, 253, 356, 0, true},
    {"P_GLOBAL", s01480, 259, 188, 0, false},
    {"C_FM", s01485, 261, 370, 13, true},
    {"C_G", s01486, 263, 373, 13, true},
    {"C_POP", s01487, 268, 273, 13, false},
    {"C_RM", s01488, 270, 377, 13, true},
    {"C_WPOP", s01489, 272, 387, 13, false},
};

// Gives each test fresh random coefficients and variables for every row of kMembers and update
// arrays full of NaN. A test then either calls one procedure through update() or runs a whole
// driver with an UpdatePhase built on step().
class OneVariableUpdateTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Sets are numbered from 1 and ssz from 0, so index 11 holds the size of set 12.
        ssz[11] = kSet12;
        for (const Member& m : kMembers) {
            const std::vector<int> sets = m.set == 0 ? std::vector<int>{} : std::vector<int>{m.set};
            fill(vask_v1::arrays[static_cast<std::size_t>(m.variable)], sets);
            fill(vask_c1::reals[static_cast<std::size_t>(m.coefficient)], sets);
            fill(vask_u1::arrays[static_cast<std::size_t>(m.coefficient)], sets);
            // NaN compares unequal to every number, so an element that a procedure skips fails an
            // equality check. Other tests rely on the same mark to show that nothing was written.
            setAll(U(m.coefficient), std::nanf(""));  // every element must be written
        }
    }
    // Allocates an array for the given set, or a single element when the list is empty, and fills
    // it with random numbers. Only the first of the seven extents ever differs from 1.
    void fill(stores::StoreArray<float>& a, const std::vector<int>& sets)
    {
        std::array<int64_t, 7> ext{1, 1, 1, 1, 1, 1, 1};
        if (!sets.empty()) ext[0] = sets[0] == 12 ? kSet12 : sizeOf(sets[0]);
        // An array may still be allocated from before, and its old extents need not fit, so it is
        // released and allocated anew.
        if (a.allocated()) a.deallocate();
        a.allocate(ext, 0.0f);
        // The range reaches below -100 so that percentage updates also change the sign of a
        // coefficient: -150 turns c into -0.5 c.
        std::uniform_real_distribution<float> u(-150.0f, 150.0f);
        for (int64_t e = 0; e < a.size(); ++e) a.data()[e] = u(rng);
    }
    // Describes a single Euler pass. Tests that need the debug switch or other settings change the
    // returned copy.
    UpdateStep step()
    {
        UpdateStep st;
        st.tables = tables();
        st.method = "euler";
        st.pass = 1;
        st.steps = 1;
        // This is a view of the fixture's own vector, so the step must not outlive the fixture and
        // dwkpos must not be resized while a step is in use.
        st.DWKPOS = vecView(dwkpos.data(), static_cast<int64_t>(dwkpos.size()));
        return st;
    }
    // Calls one procedure directly, without its driver. The caller prepares the arrays beforehand
    // and checks the status afterwards.
    void update(const Member& m, Status& s, bool keepPositive = false)
    {
        const std::vector<int16_t> own{static_cast<int16_t>(m.coefficient)}, variable{m.variable};
        const auto arrays = generated::storeArrays(own, variable, m.coefficient);
        UpdateStep st = step();
        st.keepPositive = keepPositive;
        m.procedure(st, generated::FormulaArgs{.arrays = arrays}, s);
    }
    // One member's first-pass Euler value from one coefficient and variable element.
    static float expected(const Member& m, float c, float x)
    {
        // The product is formed in double and rounded to float before the sum, which is rounded
        // once more. Both roundings matter because the results are compared exactly: 0.5 on 2.5
        // gives a change of 0.0125 and then the float nearest 2.5125.
        const float change = m.change ? x : static_cast<float>((static_cast<double>(x) / 100.0) * c);
        return static_cast<float>(static_cast<double>(change) + c);
    }
    std::vector<int32_t> dwkpos = std::vector<int32_t>(300, 1);
    generated::UpdateWords words{};
};

TEST_F(OneVariableUpdateTest, EveryMemberMatchesASecondEvaluation)
{
    for (const Member& m : kMembers) {
        // Copied before the update, both as input for the second evaluation and to show afterwards
        // that the coefficient kept its bits.
        const std::vector<float> start = values(C(m.coefficient));
        Status s;
        update(m, s);
        ASSERT_FALSE(s.failed()) << m.name << ": " << s.str();
        const std::vector<float> got = values(U(m.coefficient)), x = values(V(m.variable));
        // The sizes must agree before the loop below indexes all three vectors by the same
        // position.
        ASSERT_EQ(got.size(), m.set == 0 ? 1u : m.set == 12 ? std::size_t{kSet12} : std::size_t{kR});
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected(m, start[i], x[i])) << m.name << " " << i;
        EXPECT_TRUE(sameBits(values(C(m.coefficient)), start)) << m.name << ": the coefficient is only read";
    }
}

// The worked examples under Euler: x = 0.5 on 2.5 gives 2.5125000477; x = -100 ends at
// exactly 0.
TEST_F(OneVariableUpdateTest, ProductWorkedExamples)
{
    const Member& m = kMembers.front();
    const struct {
        float c, x, expected;
    } cases[] = {{2.5f, 0.5f, 2.512500047683716f}, {2.5f, -100.0f, 0.0f}, {-7.25f, -100.0f, 0.0f}};
    // With -100 the quotient is exactly -1, so the change is exactly the negated coefficient and
    // the sum is 0 for either sign of the coefficient.
    for (const auto& c : cases) {
        setAll(C(m.coefficient), c.c);
        setAll(V(m.variable), c.x);
        Status s;
        update(m, s);
        ASSERT_FALSE(s.failed()) << s.str();
        // Elements are counted from 1, so this looks at the last one of set 13.
        EXPECT_EQ(U(m.coefficient)({kR}), c.expected) << c.c << " " << c.x;
    }
}

// All variables 0: every update array equals its coefficient bit for bit.
TEST_F(OneVariableUpdateTest, ZeroShockKeepsEveryCoefficient)
{
    // Covers both kinds of row: a change adds 0 and a percentage adds 0 times the coefficient. As
    // the update arrays start as NaN, equal bits also prove that every element was written.
    for (const Member& m : kMembers) {
        setAll(V(m.variable), 0.0f);
        Status s;
        update(m, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_TRUE(sameBits(values(U(m.coefficient)), values(C(m.coefficient)))) << m.name;
    }
}

// Debug switch 11 turns a negative product result into 0.01 x current; a change update
// keeps it. Without the switch a NaN change arrives as it is.
TEST_F(OneVariableUpdateTest, DebugSwitch11ActsOnProductsOnly)
{
    const Member& product = kMembers.front();
    // The position counts from the end, so appending a row to kMembers moves it; the assertion
    // below stops the test if it then lands on a percentage row.
    const Member& change = kMembers[kMembers.size() - 2];  // C_RM
    ASSERT_TRUE(change.change);
    // Sets the same inputs before each run, so results with and without the switch can be
    // compared: 3 with -200 gives -3 as a percentage and -197 as a change.
    const auto run = [&](const Member& m, bool keepPositive = false) {
        setAll(C(m.coefficient), 3.0f);
        setAll(V(m.variable), -200.0f);
        Status s;
        update(m, s, keepPositive);
        EXPECT_FALSE(s.failed()) << s.str();
    };
    run(product, true);
    run(change, true);
    // The factor is the float 0.01 widened to double, not the double 0.01, and the product is
    // rounded to float only at the end.
    EXPECT_EQ(U(product.coefficient)({2}), static_cast<float>(static_cast<double>(0.01f) * 3.0));
    EXPECT_EQ(U(change.coefficient)({2}), -197.0f);
    run(product);
    EXPECT_EQ(U(product.coefficient)({2}), -3.0f);
    // The coefficient is still 3 from the run above, which also replaced the starting NaN in the
    // update array, so a NaN found below comes from this sum.
    V(change.variable)({1}) = std::nanf("");
    Status s;
    update(change, s);
    EXPECT_TRUE(std::isnan(U(change.coefficient)({1})));
}

// An empty set computes nothing and still succeeds.
TEST_F(OneVariableUpdateTest, EmptySetChangesNothing)
{
    // Only the set size drops to 0; the arrays keep their four elements, so a stray write would
    // land in real storage and be seen by the check on element 1.
    ssz[11] = 0;
    const Member& m = kMembers[8];  // C_PBP_R over set 12
    ASSERT_EQ(m.set, 12);
    Status s;
    update(m, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_TRUE(std::isnan(U(m.coefficient)({1})));
}

struct DriverCase {
    const char* name;
    void (*driver)(const UpdatePhase&, Status&);
    // The number of records one pass of the driver consumes.
    std::size_t records;
    std::vector<std::string> logged;  // the first, ninth and last log line's names
    // Can be smaller than the record count, since a slot may read a record without logging an
    // update: M00038 logs 13 lines for 22 records.
    std::size_t lines;
};

const std::vector<DriverCase> kDrivers = {
    {"M00036", m00036, 25, {"C_HHLDY100", "C_PBP_R", "C_SOFTY120"}, 25},
    {"M00037", m00037, 25, {"C_SOFTY121", "C_DOMPQ110", "C_DOMPY210"}, 25},
    {"M00038", m00038, 22, {"C_DOMPY220", "P_GLOBAL", "C_WPOP"}, 13},
};

// Euler with 3 steps: every pass runs every slot and reads its records; only pass 3 writes.
TEST_F(OneVariableUpdateTest, DriversReadTheirRecordsOnEveryPassAndWriteOnTheLast)
{
    for (const DriverCase& d : kDrivers) {
        for (int32_t pass : {1, 2, 3}) {
            // One record more than expected is supplied, so a driver that reads too many shows up
            // in the count below. New executors for each pass start that count and the list of
            // calls afresh.
            vaskfixture::RecordingExecutors run(modelTables, std::vector<vaskfixture::Record>(d.records + 1, vaskfixture::Record{"wr", 1}));
            UpdatePhase phase{run, words, step(), pass, 3, 0.0};
            phase.step.tables.ECHO1 = 1;
            Status s;
            d.driver(phase, s);
            ASSERT_FALSE(s.failed()) << d.name << ": " << s.str();
            std::vector<std::string> lines;
            for (const vaskfixture::Call& c : run.calls) {
                if (c.kind == "zkto1") lines.push_back(c.text);
                if (c.kind == "yqscrs") {
                    EXPECT_EQ(c.text, pass == 3 ? "last" : "") << d.name << " pass " << pass;
                }
            }
            EXPECT_EQ(run.consumed(), d.records) << d.name;
            ASSERT_EQ(lines.size(), d.lines) << d.name;
            EXPECT_EQ(lines[0], " Update of '" + d.logged[0] + "'");
            // The middle name is checked at the eighth line for M00038 and at the ninth for the
            // other two drivers.
            EXPECT_EQ(lines[d.name == std::string("M00038") ? 7 : 8], " Update of '" + d.logged[1] + "'");
            EXPECT_EQ(lines.back(), " Update of '" + d.logged[2] + "'");
        }
    }
}

// The last driver's slot order: C_IP_R (249) before C_IG_R (248), and the executor-only
// slots, slot 8 reading no record.
TEST_F(OneVariableUpdateTest, LastDriverKeepsItsStatementOrder)
{
    vaskfixture::RecordingExecutors run(modelTables, std::vector<vaskfixture::Record>(22, vaskfixture::Record{"wr", 1}));
    UpdatePhase phase{run, words, step(), 1, 1, 0.0};
    phase.step.tables.ECHO1 = 1;
    Status s;
    m00038(phase, s);
    ASSERT_FALSE(s.failed()) << s.str();
    std::string order;
    for (const vaskfixture::Call& c : run.calls) {
        // Each yqscrs call becomes a "w", and any other call is cut down to the name in its log
        // line: 12 characters of " Update of '" go from the front and the closing quote from the
        // end.
        order += c.kind == "yqscrs" ? std::string("w") : " " + c.text.substr(12, c.text.size() - 13) + " ";
    }
    // Each name stands before the "w" of its own slot, and further letters in a row come from
    // slots that log no name. The 22 letters match the 22 records.
    EXPECT_EQ(order, " C_DOMPY220 w C_DOMPY300 w C_DOMPY310 w C_DOMPY330 w C_IP_R w C_IG_R ww DEBT_RATIO ww P_GLOBAL "
                     "wwwww C_FM w C_G w C_POP w C_RM w C_WPOP wwww");
}

// A failing procedure ends its driver after the trace lines of the procedure and the
// driver: later records stay unread and later updates are not made.
TEST_F(OneVariableUpdateTest, FailingSlotStopsTheDriver)
{
    const struct {
        void (*driver)(const UpdatePhase&, Status&);
        int broken;  // the coefficient whose array is missing
        const char* procedure;
        const char* name;
        // The records read by the slots before the failing one; its own record stays unread
        // because the procedure runs first. For M00036, coefficient 183 belongs to the fifth slot,
        // so 4 are consumed.
        std::size_t consumed;
        int later;  // a later slot's coefficient, left unwritten
    } cases[] = {{m00036, 183, "S01424", "M00036", 4, 184},
                 {m00037, 214, "S01450", "M00037", 5, 215},
                 {m00038, 253, "S01478", "M00038", 7, 259}};
    for (const auto& c : cases) {
        vaskfixture::RecordingExecutors run(modelTables, std::vector<vaskfixture::Record>(25, vaskfixture::Record{"wr", 1}));
        // Releasing the coefficient array makes the procedure fail. It is not restored within this
        // test, which is harmless to the next case because that one runs another driver; SetUp()
        // allocates it again for other tests.
        vask_c1::reals[static_cast<std::size_t>(c.broken)].deallocate();
        Status s;
        c.driver(UpdatePhase{run, words, step(), 1, 3, 0.0}, s);
        EXPECT_TRUE(s.failed()) << c.name;
        EXPECT_EQ(run.consumed(), c.consumed) << c.name;
        const std::string out = output();
        EXPECT_NE(out.find(c.procedure), std::string::npos) << c.name;
        // The trace runs from the inside out, so the procedure's name must appear before that of
        // the driver that called it.
        EXPECT_LT(out.find(c.procedure), out.find(c.name)) << c.name;
        // The NaN from SetUp() is still there, so the driver never reached this slot's update.
        EXPECT_TRUE(std::isnan(U(c.later)({1}))) << c.name;
    }
}

}  // namespace

}  // namespace onevariableupdates_test
