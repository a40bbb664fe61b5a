// Coefficient updates after a step, against a double reference rounded once.
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "phases/runstate.h"
#include "model/executors/executors.h"
#include "support/support.h"
#include "support/terminal_capture.h"

namespace stepupdate_test {

namespace {

// Declared 3 x 2, updated over 2 x 2: the third row is never touched.
const Dims7 kDeclared{3, 2, 1, 1, 1, 1, 1};
const Dims7 kCounts{2, 2, 1, 1, 1, 1, 1};
// Places of the 2 x 2 block in an array laid out 3 x 2, first index fastest: column one gives 0
// and 1, column two starts at 3. Places 2 and 5 are the third row.
const std::vector<int> kUpdated{0, 1, 3, 4};

// The values two steps back reach the update routines through the file on unit 76, not as an
// argument, so construction must write that record before an update runs.
struct UpdateFixture {
    testing_support::TempDir dir;
    int32_t unit = 76;
    std::vector<float> current{10.0f, 0.3f, 7.0f, 1e-3f, 123.456f, 5.0f};
    std::vector<float> earlier{9.5f, 0.2f, -1.0f, 2e-3f, 120.1f, 6.0f};  // the values two steps back
    std::vector<float> change{-12.0f, 0.1f, 4.0f, 1.0f / 3.0f, 0.7f, 8.0f};
    std::vector<float> work = std::vector<float>(6, -7.0f);

    UpdateFixture()
    {
        zkrun.reset();
        zkruni.reset();
        unitio::OpenOptions o;
        o.form = unitio::Form::Direct;
        o.disposition = unitio::Disposition::New;
        o.recordLength = 4 * 8000;
        EXPECT_EQ(unitio::open(unit, dir.file("run.dwk"), o), unitio::kOk);
        Status s;
        wr7rm(unit, "dir", " ", 3, kCounts, array7(earlier.data(), kCounts), {1, 1, 1, 1, 1, 1, 1}, kCounts, 8000,
              s);
        EXPECT_FALSE(s.failed());
        // The file got the first four values, packed as 2 x 2. From here earlier[k] belongs to the
        // same element as current[k]: -1 moves from place 2 to place 3, and 120.1 and 6 drop out.
        earlier = {earlier[0], earlier[1], 0.0f, earlier[2], earlier[3], 0.0f};  // as laid out in 3 x 2
    }
    // The body runs before the members are destroyed, so the unit is closed while the directory
    // still exists, and the next fixture can open unit 76 again.
    ~UpdateFixture() { unitio::close(unit, true); }

    ArrayView<float, 7> array7(float* p, const Dims7& e)
    {
        return ArrayView<float, 7>(p, {e[0], e[1], e[2], e[3], e[4], e[5], e[6]});
    }
    std::vector<float> uda(int32_t pass, int32_t steps, const char* method, char kind, Status& s,
                           bool keepPositive = false)
    {
        std::vector<float> update = change;
        yquda({unit, 3, pass, steps, std::string(method)}, kDeclared, kCounts, vecView(current.data(), 6),
              vecView(update.data(), 6), vecView(work.data(), 6), true, kind, keepPositive, s);
        return update;
    }
};

enum class Rule { Plain, Midpoint, Smoothing };

float reference(Rule rule, double now, double back, double change)
{
    switch (rule) {
    case Rule::Plain: return static_cast<float>(change + now);
    case Rule::Midpoint: return static_cast<float>(2.0 * change + back);
    case Rule::Smoothing: return static_cast<float>(0.5 * (now + back + change));
    }
    return 0.0f;
}

TEST(StepUpdate, EachMethodAndPassTakesItsRuleBitForBit)
{
    // The pass is judged against the step count: gragg smooths at pass 3 of 2 steps and 5 of 4,
    // one past the last step, while pass 4 of 4 still takes the midpoint rule. Trailing blanks in
    // a method name must not matter.
    const struct {
        const char* method;
        int32_t pass, steps;
        Rule rule;
    } cases[] = {{"euler", 3, 4, Rule::Plain},       {"midpt", 1, 4, Rule::Plain},  {"midpt", 2, 4, Rule::Midpoint},
                 {"gragg   ", 2, 2, Rule::Midpoint}, {"gragg", 3, 2, Rule::Smoothing}, {"gragg", 4, 4, Rule::Midpoint},
                 {"gragg", 5, 4, Rule::Smoothing}};
    for (const auto& c : cases) {
        UpdateFixture f;
        Status s;
        const std::vector<float> got = f.uda(c.pass, c.steps, c.method, 'c', s);
        ASSERT_FALSE(s.failed()) << s.str();
        for (int k : kUpdated)
            EXPECT_EQ(got[k], reference(c.rule, f.current[k], f.earlier[k], f.change[k]))
                << c.method << " pass " << c.pass << " element " << k;
        EXPECT_EQ(got[2], f.change[2]);
        EXPECT_EQ(got[5], f.change[5]);
    }
}

TEST(StepUpdate, DebugSwitch11KeepsProductUpdatesFromGoingNegative)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The sum 10 - 12 = -2 is replaced by a hundredth of the current value only with the switch on
    // and kind 'p'. A sum of exactly 0 stays, and a NaN is replaced too.
    const struct {
        bool debug;
        char kind;
        float change;
        float expected;  // current value 10
    } cases[] = {{true, 'p', -12.0f, static_cast<float>(static_cast<double>(0.01f) * 10.0)},
                 {true, 'c', -12.0f, -2.0f},
                 {false, 'p', -12.0f, -2.0f},
                 {true, 'p', -10.0f, 0.0f},
                 {true, 'p', nan, static_cast<float>(static_cast<double>(0.01f) * 10.0)}};
    for (const auto& c : cases) {
        UpdateFixture f;
        f.change[0] = c.change;
        Status s;
        // The flags are sticky and building the fixture may have raised some, so they are cleared
        // right before the call.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(f.uda(1, 1, "euler", c.kind, s, c.debug)[0], c.expected) << c.kind << " " << c.change;
        // A NaN is tested quietly: no invalid-operation flag for a later arithmetic check to find.
        EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << c.kind << " " << c.change;
    }
}

TEST(StepUpdate, ExplicitUpdatesTakeTheMidpointRuleOrSmoothing)
{
    for (int32_t pass : {2, 5}) {
        UpdateFixture f;
        std::vector<float> update = f.change;  // here the explicit new values
        Status s;
        yqmmud({f.unit, 3, pass, 4}, kDeclared, kCounts, vecView(f.current.data(), 6), vecView(update.data(), 6),
               vecView(f.work.data(), 6), true, s);
        ASSERT_FALSE(s.failed());
        for (int k : kUpdated) {
            // Pass 5 lies past the 4 steps and smooths. Element 0 gives 0.5 * (-12 + 9.5) = -1.25
            // there and 2 * (-12 - 10) + 9.5 = -34.5 at pass 2.
            const double value = f.change[k], back = f.earlier[k];
            const float expected = pass > 4 ? static_cast<float>(0.5 * (value + back))
                                            : static_cast<float>(2.0 * (value - f.current[k]) + back);
            EXPECT_EQ(update[k], expected) << pass << " " << k;
        }
    }
}

TEST(StepUpdate, FaultsLeaveTheUpdateArrayAsItWas)
{
    UpdateFixture f;
    TerminalCapture terminal;
    std::vector<float> update = f.change;
    Status s;
    // Pass 1 is refused here, whereas yquda takes the plain rule for midpt at pass 1.
    yqmmud({f.unit, 3, 1, 4}, kDeclared, kCounts, vecView(f.current.data(), 6), vecView(update.data(), 6),
           vecView(f.work.data(), 6), true, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected KSTEP");
    EXPECT_NE(terminal.text().find("internal program error"), std::string::npos);
    // The Data Work record holds 2 x 2 values; asking for 3 x 2 is refused.
    Status sizes;
    yquda({f.unit, 3, 2, 4, "midpt"}, kDeclared, kDeclared, vecView(f.current.data(), 6), vecView(update.data(), 6),
          vecView(f.work.data(), 6), true, 'p', false, sizes);
    EXPECT_EQ(sizes.trimmedStr(), "E-Sizes not as expected");
    // Both refused calls were given this one array, so a single comparison covers them.
    EXPECT_EQ(update, f.change);
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: YQUDA)"), std::string::npos);
}

}  // namespace

}  // namespace stepupdate_test
