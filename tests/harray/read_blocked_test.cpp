// One-dimensional blocked records read back: runs written by the system's writers, with
// and without tags, into the caller's array from a start position; the room reports; and
// runs damaged in their counts, tags and lengths.
#include <string>
#include <vector>

#include "harray/arrays7.h"
#include "harray_fixture.h"

namespace read_blocked_test {

namespace {

// Adds nothing to HarrayTest; the cases below need a suite name of their own but no state beyond
// the base fixture.
class ReadBlocked : public HarrayTest {};

// Writes six runs to one unit, three tagged and three untagged, then reads them in the same order.
// The runs carry no name to search by, so a read moved out of turn would meet the record of
// another run.
TEST_F(ReadBlocked, RunsOfEveryKindReadBackFromTheStartPosition)
{
    std::vector<float> reals(8000);
    for (std::size_t i = 0; i < reals.size(); ++i) reals[i] = 0.5f * static_cast<float>(i);
    std::vector<int32_t> ints = {4, -5, 6};
    const TextArray names = textsOf(12, {"alpha", "beta", "gamma"});
    const int32_t unit = newFile();
    wr1r1b(unit, 8000, vecView(reals.data(), 8000), 1, 8000, 8000, "    ", errmes);
    wr1i1b(unit, 3, vecView(ints.data(), 3), 1, 3, 4 + 2, "    ", errmes);
    wr1c1b(unit, 3, names, 1, 3, 30000, "    ", errmes);
    wr1r1(unit, 8000, vecView(reals.data(), 8000), 1, 8000, 8000, errmes);
    wr1i1(unit, 3, vecView(ints.data(), 3), 1, 0, 8000, errmes);
    // Starts at string 2 and writes 2 strings, so the run holds "beta" and "gamma" without
    // "alpha". The last read of this test depends on that.
    wr1c1(unit, 3, names, 2, 2, 3 + 12, errmes);
    ASSERT_TRUE(errmes.ok());
    unitio::rewind(unit);

    FText<4> tag;
    int32_t total = 0;
    // Filled with -1 because the first written value is 0.0; a zero-filled buffer would match it
    // even if nothing were stored there.
    std::vector<float> realsBack(8001, -1.0f);
    r1r1bd(unit, 8000, "MMR", vecView(realsBack.data(), 8001), 1, total, "    ", tag, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(total, 8000);
    EXPECT_TRUE(std::equal(reals.begin(), reals.end(), realsBack.begin()));
    std::vector<int32_t> intsBack(4, 0);
    // The three integers go in from position 2 of 4 and end at 2 + 3 - 1 = 4, the last element
    // offered. The 0 in front shows that the read leaves elements before the start position alone.
    r1i1bd(unit, 4, "MMI", vecView(intsBack.data(), 4), 2, total, "    ", tag, errmes);
    EXPECT_EQ(intsBack, (std::vector<int32_t>{0, 4, -5, 6}));
    TextArray namesBack(12, 3);
    r1c1bd(unit, 3, "MMC", namesBack, 1, total, "    ", tag, errmes);
    EXPECT_EQ(namesBack(3).trimmedStr(), "gamma");
    rd1r1(unit, 8000, vecView(realsBack.data(), 8001), 1, total, errmes);
    EXPECT_EQ(realsBack[7999], reals[7999]);
    // A run of no elements stores nothing, even from the last position.
    rd1i1(unit, 4, vecView(intsBack.data(), 4), 4, total, errmes);
    EXPECT_EQ(total, 0);
    // Position 1 is where the strings land in the caller's array, not where they lay when written,
    // so "beta" and "gamma" replace the "alpha" and "beta" left by the tagged read.
    rd1c1(unit, 3, namesBack, 1, total, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(total, 2);
    EXPECT_EQ(namesBack(1).trimmedStr(), "beta");
    EXPECT_EQ(namesBack(2).trimmedStr(), "gamma");
}

// A run of 8000 values read from position 2 needs 2 + 8000 - 1 = 8001 elements, one more than
// offered. The tagged reader must report the name it was given and the 8001; the untagged one is
// held to its status text alone.
TEST_F(ReadBlocked, RoomIsCheckedOnTheFirstRecord)
{
    std::vector<float> reals(8000, 1.0f);
    const int32_t unit = newFile();
    wr1r1b(unit, 8000, vecView(reals.data(), 8000), 1, 8000, 8000, "    ", errmes);
    unitio::rewind(unit);
    FText<4> tag;
    int32_t total = 0;
    std::vector<float> back(8000);
    r1r1bd(unit, 8000, "MMSHK", vecView(back.data(), 8000), 2, total, "    ", tag, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Parameter value problem");
    EXPECT_NE(output().find("MMSHK"), std::string::npos) << output();
    EXPECT_NE(output().find("8001"), std::string::npos) << output();
    // errmes still holds the expected failure here; clearing it makes the next status belong to
    // the untagged run.
    errmes.clear();
    const int32_t untagged = newFile("untagged.wrk");
    wr1r1(untagged, 8000, vecView(reals.data(), 8000), 1, 8000, 8000, errmes);
    unitio::rewind(untagged);
    rd1r1(untagged, 8000, vecView(back.data(), 8000), 2, total, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 3  POSITION: 240");
}

TEST_F(ReadBlocked, DamagedRunsAreRefused)
{
    // Builds one record of a run of reals: tag, records still to come including this one, total of
    // the run, count in this record, then the values. `count` and `values` are separate so that a
    // record can claim more elements than it carries.
    auto record = [](const std::string& tag, int32_t krec, int32_t total, int32_t count, int32_t values) {
        Fields f;
        f.text(tag).i32(krec).i32(total).i32(count);
        for (int32_t i = 0; i < values; ++i) f.f32(1.0f);
        return f.bytes();
    };
    struct Damage {
        std::string what;
        std::vector<Bytes> records;
        std::string status;
    };
    // Most cases break one rule and keep the others. With 3 then 1 the element counts still give 2
    // + 2 = 4, so the fault is the skipped record number. Where the counts do not add up, the
    // records run 2, 1 and agree on a total of 5, but hold 4 elements.
    const std::vector<Damage> cases = {
        {"counts 3 then 1", {record("    ", 3, 4, 2, 2), record("    ", 1, 4, 2, 2)}, "E--TYPE: 2  POSITION: 230"},
        {"tag not blank", {record("xxxx", 1, 2, 2, 2)}, "E--TYPE: 2  POSITION: 225"},
        {"count above total", {record("    ", 1, 2, 3, 3)}, "E--TYPE: 1  POSITION: 220"},
        {"negative count", {record("    ", 1, 2, -1, 0)}, "E--TYPE: 1  POSITION: 210"},
        {"totals that differ", {record("    ", 2, 4, 2, 2), record("    ", 1, 5, 2, 2)}, "E--TYPE: 4  POSITION: 250"},
        {"counts that do not add up", {record("    ", 2, 5, 2, 2), record("    ", 1, 5, 2, 2)},
         "E--TYPE: 4  POSITION: 260"},
        {"values cut short", {record("    ", 1, 4, 4, 3)}, "E-Read error"},
        {"run ends early", {record("    ", 2, 4, 2, 2)}, "E--END OF FILE DURING READ"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t unit = fileOf(framed(c.records));
        FText<4> tag;
        int32_t total = 0;
        std::vector<float> back(10);
        errmes.clear();
        r1r1bd(unit, 10, "N", vecView(back.data(), 10), 1, total, "    ", tag, errmes);
        // Compares as many characters as the expected text has, so whatever follows it in the
        // status is ignored.
        EXPECT_EQ(errmes.trimmedStr().substr(0, c.status.size()), c.status);
        closeFile(unit);
    }
}

// With an array of 2 elements, positions 0 and 3 lie just outside the valid range 1 to 2, and the
// tag buffer must have 4 characters, so 5 is refused.
TEST_F(ReadBlocked, CallerArgumentsAreCheckedBeforeAnyRead)
{
    std::vector<int32_t> ints = {7, 8};
    const int32_t unit = newFile();
    wr1i1b(unit, 2, vecView(ints.data(), 2), 1, 2, 8000, "    ", errmes);
    ASSERT_TRUE(errmes.ok());
    unitio::rewind(unit);
    struct Call {
        int32_t p;
        int bufferLength;
        std::string status;
    };
    std::vector<int32_t> back(2, 0);
    int32_t total = 0;
    for (const Call& c : {Call{0, 4, "E--TYPE: 1  POSITION: 110"}, Call{3, 4, "E--TYPE: 1  POSITION: 120"},
                          Call{1, 5, "E--TYPE: 1  POSITION: 130"}}) {
        errmes.clear();
        TextArray buffer(c.bufferLength, 1);
        rd1i1b(unit, 2, vecView(back.data(), 2), c.p, total, "    ", buffer(1), errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
    // The run is still there to be read.
    errmes.clear();
    FText<4> tag;
    // The unit has not been rewound since the refused calls, so this read succeeds only if none of
    // them moved past the record.
    rd1i1b(unit, 2, vecView(back.data(), 2), 1, total, "    ", tag, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(total, 2);
    EXPECT_EQ(back, ints);
}

}  // namespace

}  // namespace read_blocked_test
