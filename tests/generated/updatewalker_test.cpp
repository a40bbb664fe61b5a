// The update drivers' walker and last-pass flag: which passes write, the records each slot
// consumes, the log lines, and a failing slot ending the driver.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "tables/optionrecords.h"
#include "generated/updates/updates.h"
#include "support/recordingexecutors.h"

namespace updatewalker_test {

namespace {

using namespace generated::updates;
using vaskfixture::Call;
using vaskfixture::Record;

// The two vectors run in parallel: expected[p] is the flag wanted for passCounters[p], and the
// test indexes it unchecked, so both need the same length.
struct FlagCase {
    const char* what;
    bool approximate, noAccurate;
    std::vector<int32_t> passCounters;  // the pass counter on each pass
    int32_t passes;
    double endFraction;
    std::vector<bool> expected;
};

TEST(LastPassFlag, WritesOnTheLastPassOnly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The largest double below 1. The fraction has to reach 1 exactly, with no tolerance, for an
    // approximate run alone to write.
    const double belowOne = std::nextafter(1.0, 0.0);
    // With an approximate run alone the fraction decides and the counter does not: at 1.0 the flag
    // is true even on pass 1 of 3. Without an approximate run it is the counter reaching the
    // number of passes that decides.
    const std::vector<FlagCase> cases = {
        {"Euler 3 steps", 0, 0, {1, 2, 3}, 3, 0.0, {false, false, true}},
        {"Gragg 2 steps: 3 passes", 0, 0, {1, 2, 3}, 3, 0.0, {false, false, true}},
        {"midpoint 2 steps", 0, 0, {1, 2}, 2, 0.0, {false, true}},
        {"approximate run, an accurate run after", 1, 0, {1, 2, 3}, 3, 1.0, {false, false, false}},
        {"approximate run alone, its last step", 1, 1, {1, 2, 3}, 3, 1.0, {true, true, true}},
        {"approximate run alone, one ulp short", 1, 1, {3}, 3, belowOne, {false}},
        {"approximate run alone, NaN fraction", 1, 1, {3}, 3, nan, {false}},
        {"no approximate run: the fraction is not read", 0, 1, {2, 3}, 3, 1.0, {false, true}},
    };
    for (const FlagCase& c : cases) {
        for (std::size_t p = 0; p < c.passCounters.size(); ++p) {
            // The number in the message is the position in the list, not the counter: the case {2,
            // 3} reports its counter 2 as pass 1.
            EXPECT_EQ(lastPassFlag(c.passCounters[p], c.passes, c.endFraction, c.approximate, c.noAccurate),
                      c.expected[p])
                << c.what << " pass " << p + 1;
        }
    }
}

// Test procedures: one that succeeds, recording the arrays it was handed, and one that fails.
std::vector<std::size_t> handed;
// Leaves the status untouched, so the walker goes on to read the slot's record.
void updateOk(const UpdateStep&, const generated::FormulaArgs& args, Status&) { handed.push_back(args.arrays.size()); }
void updateFails(const UpdateStep&, const generated::FormulaArgs&, Status& errmes)
{
    errmes = "E-Arithmetic problem - overflow";
    peretm("S01363", errmes);
}

class UpdateWalkerTest : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        // The vector is shared by the whole test program, so sizes left by an earlier test would
        // otherwise be counted in this one.
        handed.clear();
    }
    // The phase has 2 passes and no approximate run's fraction, so counter 1 is an ordinary pass
    // and counter 2 the last. A nonzero ECHO1 turns on the "Update of" log lines.
    void walk(std::span<const UpdateSlot> slots, int32_t passCounter, int32_t ECHO1, Status& s)
    {
        UpdatePhase phase{run, words, {}, passCounter, 2, 0.0};
        phase.step.tables.ECHO1 = ECHO1;
        walkUpdates(slots, phase, words[0], "M00034", s);
    }
    // Declared before the executors, which are constructed from it.
    ModelTables modelTables;
    // Six records serve two walks over kSlots, at three records a walk.
    vaskfixture::RecordingExecutors run{modelTables, std::vector<Record>(6, Record{"wr", 7})};
    generated::UpdateWords words{};
};

const std::array<UpdateSlot, 4> kSlots = {{
    {updateOk, "LAB_OCC_IND", {19}, {26, 206, 207}, 19, 1},
    {updateOk, "BAS3", {3}, {38, 65}, 3, 1},
    {nullptr, {}, {}, {}, 0, 0},  // a record count of 0 reads nothing
    kStatementOnly,
}};

TEST_F(UpdateWalkerTest, EverySlotReadsItsRecordsOnEveryPass)
{
    Status s;
    walk(kSlots, 1, 1, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // Three reads but two log lines: the slot with a count of 0 leaves no call at all, and the
    // statement-only slot reads its record without announcing an update.
    const std::vector<Call> first = {{"zkto1", 0, " Update of 'LAB_OCC_IND'", ""}, {"yqscrs", 7, "", ""},
                                     {"zkto1", 0, " Update of 'BAS3'", ""},        {"yqscrs", 7, "", ""},
                                     {"yqscrs", 7, "", ""}};
    EXPECT_EQ(run.calls, first);
    // The first slot hands 1 + 3 + 1 = 5 arrays, the second 1 + 2 + 1 = 4.
    EXPECT_EQ(handed, (std::vector<std::size_t>{5, 4}));  // coefficients, variables, update array
    run.calls.clear();
    walk(kSlots, 2, 0, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(run.calls, (std::vector<Call>(3, Call{"yqscrs", 7, "last", ""})));
    // Clearing the calls does not reset this count, so it covers both walks, 3 + 3.
    EXPECT_EQ(run.consumed(), 6u);
}

TEST_F(UpdateWalkerTest, AFailingSlotEndsTheDriver)
{
    const std::array<UpdateSlot, 3> slots = {{kSlots[0], {updateFails, "BAS5", {5}, {65, 90}, 5, 1}, kStatementOnly}};
    Status s;
    walk(slots, 1, 0, s);
    EXPECT_EQ(s.str().substr(0, 22), "E-Arithmetic problem -");
    EXPECT_EQ(run.consumed(), 1u);  // neither the failing slot's record nor the next is read
    // The failing procedure reports itself first, then the walker adds the driver's name.
    EXPECT_LT(output().find("S01363"), output().find("M00034"));
}

TEST_F(UpdateWalkerTest, AnUnexpectedRecordEndsTheDriver)
{
    // Replaced before walk builds its phase, so the walker meets the "rd" record at the second
    // slot.
    run = vaskfixture::RecordingExecutors(modelTables, {Record{"wr", 1}, Record{"rd", 2}, Record{"wr", 3}});
    Status s;
    walk(kSlots, 1, 0, s);
    EXPECT_EQ(s.str().substr(0, 27), "E-Expect wr or wm in UPDMOD");
    // A slot's procedure runs before its record is read, so the second one has already run when
    // its record is refused.
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_NE(output().find("M00034"), std::string::npos);
}

}  // namespace

}  // namespace updatewalker_test
