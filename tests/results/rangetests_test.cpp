// Range tests of coefficient values: the operators, what is counted and shown, when a
// failure is fatal, and the end-of-run summary.
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command/method.h"
#include "tables/optionrecords.h"
#include "results/results.h"
#include "support/habytes.h"
#include "tables/modeltables.h"

namespace rangetests_test {

namespace {

// Coefficient 1, "ABC", over set 1 ("REG": r1, r2, r3, r4).
class RangeTest : public CleanRun {
protected:
    void SetUp() override
    {
        // The base class is set up first, before the tables of this fixture are allocated and
        // filled.
        CleanRun::SetUp();
        zvinc1::allcs(modelTables, 1, s_);
        zvinc1::allcss(modelTables.description.zvinc1, 1, s_);
        zvinc5::allst(modelTables, "p", 1, s_);
        zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 4, s_);
        ASSERT_TRUE(s_.ok());
        modelTables.description.zvinc1.NUMCS = 1;
        modelTables.description.zvinc1.csnam(1) = "ABC";
        // One argument, which ranges over set number 1. This is how a failing position gets its
        // element name, such as ABC(r2).
        modelTables.description.zvinc1.csnind(1) = 1;
        modelTables.description.zvinc1.csstn(1) = 1;
        Zvinc5Layout& setLayout = modelTables.pass.layout.zvinc5;
        setLayout.NUMST = 1;
        setLayout.stnm(1) = "REG";
        setLayout.ssz(1) = 4;
        setLayout.stelst(1) = "k";
        // The set's elements start at position 1 of the shared element list, which the loop below
        // fills with r1 to r4.
        setLayout.elad(1) = 1;
        for (int e = 1; e <= 4; ++e) modelTables.pass.layout.zvinc3.stel(e) = "r" + std::to_string(e);
        // Sets the warning counters to their starting state, so that each test counts from zero.
        yqirwa(method.yqrcw1, assertions, s_);
    }
    // Tests the four values; returns the status.
    Status test(const std::string& op, float bound, char kind, std::vector<float> values)
    {
        Status errmes;
        std::vector<int32_t> debug(200, 0);
        // Debug switches are numbered from 1 and the vector from 0, so switch 76 is at index 75.
        if (debug76) debug[75] = 1;
        // The four values lie along the first dimension; the other six have length 1 because ABC
        // has one argument.
        ArrayView<float, 7> view(values.data(), {4, 1, 1, 1, 1, 1, 1});
        // The bound is handed over as text, so 0 arrives as "0.000000" and yqcuv has to convert it
        // back to a number.
        yqcuv(modelTables.description.zvinc1, modelTables.pass.layout, op, std::to_string(bound), "ABC", 1, kind, view,
              {4, 1, 1, 1, 1, 1, 1}, vecView(debug.data(), 200), lengths, method, valuesOk, subintervalOk, errmes);
        return errmes;
    }
    // Maps a kind to its slot in the counters: 's' (initial) to 1, 'u' (updated) to 3 and anything
    // else, here 'e' (extrapolated), to 5.
    int32_t count(char kind) const { return method.yqrcw1.rangeWarnings[kind == 's' ? 1 : kind == 'u' ? 3 : 5]; }
    static std::size_t occurrences(const std::string& text, const std::string& what)
    {
        std::size_t n = 0;
        // The search goes on one character after each hit, so overlapping hits count too: "aa" is
        // found twice in "aaa".
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    ModelTables modelTables;
    MethodRecords method;  // the records the routines are handed
    Yqbas1Record assertions;
    Status s_;
    bool debug76 = false;
    // yqcuv clears these to report a failure: valuesOk when it is fatal, subintervalOk when the
    // subinterval is to be redone. Tests that call it repeatedly set them back to true themselves.
    bool valuesOk = true, subintervalOk = true;
    SubintervalLengths lengths;
};

TEST_F(RangeTest, OperatorsCompareAsStatedAndNaNFailsNothing)
{
    struct Case {
        const char* op;
        float value;
        bool fails;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A value equal to the bound separates the strict from the inclusive operators: 0 passes GE
    // and LE but fails GT and LT.
    for (const Case& c : {Case{"GE", 0.0f, false}, Case{"GE", -0.001f, true}, Case{"GT", 0.0f, true},
                          Case{"LE", 0.001f, true}, Case{"LE", 0.0f, false}, Case{"LT", 0.0f, true},
                          Case{"GE", nan, false}, Case{"LT", nan, false}}) {
        // Without a fresh start in every round the count would add up over the cases, and the
        // expected 0 or 1 would not hold.
        yqirwa(method.yqrcw1, assertions, s_);
        // The floating-point flags are sticky, so old ones are cleared before the call whose
        // effect is tested.
        std::feclearexcept(FE_ALL_EXCEPT);
        // The filler values satisfy the operator, 1 for GE and GT and -1 for LE and LT, so only
        // the second value can fail.
        const float passes = c.op[0] == 'G' ? 1.0f : -1.0f;
        const Status st = test(c.op, 0.0f, 'e', {passes, c.value, passes, passes});
        EXPECT_EQ(count('e'), c.fails ? 1 : 0) << c.op << " " << c.value;
        EXPECT_EQ(st.warned(), c.fails) << c.op << " " << c.value;
        // An ordinary < or >= on a quiet NaN raises FE_INVALID, so the range test has to deal with
        // NaN without such a comparison.
        EXPECT_EQ(std::fetestexcept(FE_INVALID), 0) << "a NaN raised the invalid-operation flag";
    }
}

TEST_F(RangeTest, InitialValuesCountEveryFailureOthersOnlyTheFirst)
{
    test("GE", 0.0f, 'u', {-1, -2, -3, 1});
    // Three values fail, but for updated values the check counts and shows just the first.
    EXPECT_EQ(count('u'), 1);
    EXPECT_EQ(occurrences(output(), "Test that updated values of ABC GE"), 1u);
    test("GE", 0.0f, 's', {-1, -2, -3, 1});
    EXPECT_EQ(count('s'), 3);
    EXPECT_EQ(occurrences(output(), "Test that initial values of ABC GE"), 3u);
    // The second element failed, and the message names it by its set element instead of by
    // position.
    EXPECT_NE(output().find("ABC(r2)=") , std::string::npos);
    // Three more counted: the fifth is shown, the sixth is not.
    test("GE", 0.0f, 's', {-1, -2, -3, 1});
    // Counting goes on after showing stops. output() holds the text of all calls so far: three
    // messages from the first call and two from the second make five.
    EXPECT_EQ(count('s'), 6);
    EXPECT_EQ(occurrences(output(), "Test that initial values of ABC GE"), 5u);
}

TEST_F(RangeTest, DebugSwitch76CountsAndShowsEveryFailure)
{
    // All four positive values fail LT 0. Without the switch, extrapolated values would count one
    // failure, as in the operator test.
    debug76 = true;
    test("LT", 0.0f, 'e', {1, 2, 3, 4});
    EXPECT_EQ(count('e'), 4);
    EXPECT_EQ(occurrences(output(), "Test that extrapolated values"), 4u);
}

TEST_F(RangeTest, SettingsDecideWhetherAFailureIsFatal)
{
    struct Case {
        char updated;
        char kind;
        bool fatal;
    };
    // In these cases 'w' and 'u' leave a failed extrapolated value as a warning, 'e' makes it
    // fatal for extrapolated but not updated values, and 'b' makes it fatal for both.
    for (const Case& c : {Case{'w', 'e', false}, Case{'u', 'e', false}, Case{'b', 'e', true}, Case{'e', 'e', true},
                          Case{'e', 'u', false}, Case{'b', 'u', true}}) {
        method.yqrcw2.updated = c.updated;
        // A fatal case leaves valuesOk false, which would spoil the verdict on the next case.
        valuesOk = subintervalOk = true;
        test("GE", 0.0f, c.kind, {-1, 1, 1, 1});
        EXPECT_EQ(valuesOk, !c.fatal) << c.updated << c.kind;
        EXPECT_TRUE(subintervalOk);
    }
}

TEST_F(RangeTest, AutomaticAccuracyRedoesUnlessAtTheMinimumLength)
{
    method.yqrcw1.automatic = 1;
    // The two lengths are the same in both halves of the test, so the letter alone decides: 'c'
    // continues and 'r' redoes the subinterval.
    lengths = {0.25, 0.5f, 'c'};
    test("GE", 0.0f, 'e', {-1, 1, 1, 1});
    EXPECT_TRUE(subintervalOk);
    // With no shorter subinterval to try, the failure is charged to valuesOk instead of asking for
    // a redo.
    EXPECT_FALSE(valuesOk);
    EXPECT_NE(output().find("(But continuing since subinterval length is minimum.)"), std::string::npos);
    lengths = {0.25, 0.5f, 'r'};
    valuesOk = true;
    test("GE", 0.0f, 'e', {-1, 1, 1, 1});
    EXPECT_FALSE(subintervalOk);
    EXPECT_NE(output().find(" (Will redo this subinterval.)"), std::string::npos);
}

TEST_F(RangeTest, RefusesABoundThatIsNoNumberAndAnUnknownOperator)
{
    std::vector<float> v(4, 1.0f);
    ArrayView<float, 7> view(v.data(), {4, 1, 1, 1, 1, 1, 1});
    std::vector<int32_t> debug(200, 0);
    Status errmes;
    // Called directly because test() makes the bound from a float and so can never pass text that
    // is no number.
    yqcuv(modelTables.description.zvinc1, modelTables.pass.layout, "GE", "abc", "ABC", 1, 'e', view,
          {4, 1, 1, 1, 1, 1, 1}, vecView(debug.data(), 200), lengths, method, valuesOk, subintervalOk, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Not a real");
    // Cleared so that the next message comes from the operator and not from the bad bound.
    errmes.clear();
    yqcuv(modelTables.description.zvinc1, modelTables.pass.layout, "EQ", "0", "ABC", 1, 'e', view,
          {4, 1, 1, 1, 1, 1, 1}, vecView(debug.data(), 200), lengths, method, valuesOk, subintervalOk, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected OP:");
}

TEST_F(RangeTest, SummaryNamesTheKindsThatFailedAndIsSilentOtherwise)
{
    Status errmes;
    yqerwa(method.yqrcw1, assertions, errmes);
    EXPECT_EQ(output().find("WARNING"), std::string::npos);
    // Index 5 is the extrapolated kind, the same slot that count('e') reads.
    method.yqrcw1.rangeWarnings[5] = 2;
    yqerwa(method.yqrcw1, assertions, errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_NE(output().find("There have been 2 range-check warnings."), std::string::npos);
    // "Extrapolated" follows directly after the heading, so no kind without failures is listed
    // before it.
    EXPECT_NE(output().find("values:\n  Extrapolated\n"), std::string::npos) << output();
    // Failed assertions are summed up with the file that holds their values.
    assertions.count = 3;
    assertions.name = "run-assert.har";
    yqerwa(method.yqrcw1, assertions, errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_NE(output().find("There have been 3 warnings that an assertion failed."), std::string::npos) << output();
    EXPECT_NE(output().find("\"run-assert.har\"."), std::string::npos) << output();
    // The start of a run counts afresh.
    yqirwa(method.yqrcw1, assertions, errmes);
    EXPECT_EQ(assertions.count, 0);
}

}  // namespace

}  // namespace rangetests_test
