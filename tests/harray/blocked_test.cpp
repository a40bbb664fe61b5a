// One-dimensional blocked records: how many elements each record holds, with and without
// the tag, and the refusal of ranges outside the caller's vector.
#include <string>
#include <vector>

#include "harray_fixture.h"

namespace blocked_test {

namespace {

// Sends real, integer and string vectors through the blocked-record writers, then reads the file
// back and compares its records byte for byte with ones built by hand. A case gives the element
// count, the limit and the expected split, and one running position walks the source vector across
// the records. The other tests pass bad ranges and a closed unit, and look at both the status text
// and the printed error return.
class Blocked : public HarrayTest {};

enum class Kind { RealTagged, RealUntagged, IntegerTagged, IntegerUntagged, StringTagged, StringUntagged };

// The limit counts four-byte words for reals and integers but bytes for the twelve-character
// strings. The size of perRecord is also the expected number of records.
struct BlockedCase {
    Kind kind;
    int count;
    int limit;
    std::vector<int> perRecord;
};

TEST_F(Blocked, RecordsHoldAsManyElementsAsTheLimitAllows)
{
    // Three integers precede the elements and the tag takes one more word: a limit of 8 leaves 8 -
    // 4 = 4 integers with the tag and 8 - 3 = 5 without. For strings, 2499 x 12 + 12 = 30000
    // bytes, and the tag does not lower that count. A count of zero still gives one record.
    const std::vector<BlockedCase> cases = {
        {Kind::RealTagged, 8000, 8000, {7996, 4}},
        {Kind::RealUntagged, 8000, 8000, {7997, 3}},
        {Kind::IntegerTagged, 10, 8, {4, 4, 2}},
        {Kind::IntegerUntagged, 10, 8, {5, 5}},
        {Kind::StringTagged, 10000, 30000, {2499, 2499, 2499, 2499, 4}},
        {Kind::StringUntagged, 2500, 30000, {2499, 1}},
        {Kind::RealTagged, 0, 8000, {0}},
        {Kind::StringUntagged, 0, 30000, {0}},
    };
    for (const BlockedCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + ": " + std::to_string(c.count));
        // A count of zero still needs a vector of one element to pass.
        const int n = std::max(c.count, 1);
        std::vector<float> reals(static_cast<std::size_t>(n));
        std::vector<int32_t> ints(static_cast<std::size_t>(n));
        TextArray strings(12, n);
        for (int i = 1; i <= n; ++i) {
            reals[static_cast<std::size_t>(i - 1)] = 0.5f * static_cast<float>(i);
            ints[static_cast<std::size_t>(i - 1)] = -i;
            strings(i) = numbered("s", i);
        }
        const int32_t unit = newFile();
        errmes.clear();
        const int first = c.count == 0 ? 0 : 1;  // not looked at when there are no elements
        const bool tagged = c.kind == Kind::RealTagged || c.kind == Kind::IntegerTagged || c.kind == Kind::StringTagged;
        const VecView<float> r = vecView(reals.data(), n);
        const VecView<int32_t> i = vecView(ints.data(), n);
        switch (c.kind) {
        case Kind::RealTagged: wr1r1b(unit, n, r, first, c.count, c.limit, "    ", errmes); break;
        case Kind::RealUntagged: wr1r1(unit, n, r, first, c.count, c.limit, errmes); break;
        case Kind::IntegerTagged: wr1i1b(unit, n, i, first, c.count, c.limit, "    ", errmes); break;
        case Kind::IntegerUntagged: wr1i1(unit, n, i, first, c.count, c.limit, errmes); break;
        case Kind::StringTagged: wr1c1b(unit, n, strings, first, c.count, c.limit, "    ", errmes); break;
        case Kind::StringUntagged: wr1c1(unit, n, strings, first, c.count, c.limit, errmes); break;
        }
        ASSERT_TRUE(errmes.ok()) << errmes.str();

        const std::vector<Bytes> records = recordsOf(unit);
        ASSERT_EQ(records.size(), c.perRecord.size());
        int next = 1;
        for (std::size_t k = 0; k < records.size(); ++k) {
            Fields expected;
            if (tagged) expected.text("    ");
            // The first integer counts down to 1 at the last record: ten tagged integers under a
            // limit of 8 give 3, 10, 4, then 2, 10, 4, then 1, 10, 2.
            expected.i32(static_cast<int32_t>(records.size() - k)).i32(c.count).i32(c.perRecord[k]);
            for (int e = 0; e < c.perRecord[k]; ++e, ++next) {
                const std::size_t i = static_cast<std::size_t>(next - 1);
                if (c.kind == Kind::RealTagged || c.kind == Kind::RealUntagged) expected.f32(reals[i]);
                if (c.kind == Kind::IntegerTagged || c.kind == Kind::IntegerUntagged) expected.i32(ints[i]);
                if (c.kind == Kind::StringTagged || c.kind == Kind::StringUntagged) expected.text(strings(next).str());
            }
            ASSERT_EQ(records[k], expected.bytes()) << "record " << k + 1;
        }
    }
}

TEST_F(Blocked, RangesOutsideTheVectorAreRefused)
{
    struct BadRange {
        int size, first, count, limit;
        std::string status;
    };
    std::vector<float> v(5, 1.0f);
    // First 5 with count 2 would end at 6, past the size of 5. First 6 also ends past it but
    // reports 120, so the start is judged before the end. A limit of 4 is used up by the tag and
    // the three integers, with no room for an element.
    for (const BadRange& c : {BadRange{5, 5, 2, 8000, "E--TYPE: 1  POSITION: 140"},
                              BadRange{5, 0, 1, 8000, "E--TYPE: 1  POSITION: 110"},
                              BadRange{5, 6, 1, 8000, "E--TYPE: 1  POSITION: 120"},
                              BadRange{5, 1, -1, 8000, "E--TYPE: 1  POSITION: 130"},
                              BadRange{5, 1, 5, 4, "E--TYPE: 1  POSITION: 150"}}) {
        const int32_t unit = newFile();
        errmes.clear();
        wr1r1b(unit, c.size, vecView(v.data(), 5), c.first, c.count, c.limit, "    ", errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        // The refusal must come before any record is written.
        EXPECT_TRUE(recordsOf(unit).empty());
    }
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: WR1R1B)"), std::string::npos);
}

TEST_F(Blocked, FailedWriteIsReported)
{
    std::vector<int32_t> v(3, 1);
    const int32_t unit = fileOf(Bytes{});
    closeFile(unit);  // the unit is no longer connected
    // Range and limit are valid here, so the error comes from the write and not from the range
    // checks.
    wr1i1(unit, 3, vecView(v.data(), 3), 1, 3, 8000, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-WRITE ERROR");
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: WR1I1)"), std::string::npos);
}

}  // namespace

}  // namespace blocked_test
