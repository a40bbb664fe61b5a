// The subtotal work file's record of one subtotal, read back byte by byte and by rdsbrc,
// and the counting and choice of subtotals from the Command file.
#include <string>
#include <vector>

#include "support/habytes.h"
#include "results/results.h"

namespace {

class SubtotalRecord : public HarrayTest {};

// The integers of a blocked record: still to come, total, in this record, then the values.
std::vector<int32_t> blockedValues(const Bytes& r) { return intsAt(r, 16, static_cast<std::size_t>(intAt(r, 12))); }

TEST_F(SubtotalRecord, HoldsNumberDescriptionLengthCountsAndListInThatOrder)
{
    std::vector<int32_t> counts{2, 0, 3}, list{1, 3};
    const int32_t unit = newFile("sub.sbt");
    wrsbrc(unit, 7, "tariff cut", 3, vecView(counts.data(), 3), 2, vecView(list.data(), 2), 8000, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> records = recordsOf(unit, "sub.sbt");
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(textAt(records[0], 0, 4), "    ");
    EXPECT_EQ(intAt(records[0], 4), 7);
    EXPECT_EQ(records[1].size(), 4u + 77u);
    EXPECT_EQ(textAt(records[1], 4, 77), "tariff cut" + std::string(67, ' '));
    EXPECT_EQ(intAt(records[2], 4), 2);
    EXPECT_EQ(intAt(records[3], 4), 1);  // the run's only record
    EXPECT_EQ(blockedValues(records[3]), counts);
    EXPECT_EQ(blockedValues(records[4]), list);
}

TEST_F(SubtotalRecord, ReadsBackWhatWasWrittenAcrossRecordBoundaries)
{
    std::vector<int32_t> counts(25, 1), list(12);
    for (int i = 0; i < 12; ++i) list[static_cast<std::size_t>(i)] = i + 1;
    const int32_t unit = newFile("sub.sbt");
    // A record limit of 10 cuts the counts into 6-value records.
    wrsbrc(unit, 3, "d", 25, vecView(counts.data(), 25), 12, vecView(list.data(), 12), 10, errmes);
    ASSERT_TRUE(errmes.ok());
    unitio::rewind(unit);
    int32_t number = 0, ncounts = 0, nlist = 0, nread = 0;
    FText<77> description;
    std::vector<int32_t> c(25), l(12);
    rdsbrc(unit, number, description, ncounts, vecView(c.data(), 25), nlist, nread, vecView(l.data(), 12), errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(number, 3);
    EXPECT_EQ(ncounts, 25);
    EXPECT_EQ(nlist, 12);
    EXPECT_EQ(nread, 12);
    EXPECT_EQ(c, counts);
    EXPECT_EQ(l, list);
}

TEST_F(SubtotalRecord, TruncatedFileIsAnErrorNotACrash)
{
    std::vector<int32_t> counts{1};
    const int32_t unit = newFile("sub.sbt");
    wrsbrc(unit, 1, "x", 1, vecView(counts.data(), 1), 0, vecView(counts.data(), 1), 8000, errmes);
    ASSERT_TRUE(errmes.ok());
    unitio::close(unit, true);
    Bytes bytes = testing_support::readBytes(file("sub.sbt"));
    bytes.resize(bytes.size() / 2);
    const int32_t in = fileOf(bytes);
    int32_t number = 0, ncounts = 0, nlist = 0, nread = 0;
    FText<77> description;
    std::vector<int32_t> c(1), l(1);
    rdsbrc(in, number, description, ncounts, vecView(c.data(), 1), nlist, nread, vecView(l.data(), 1), errmes);
    EXPECT_TRUE(errmes.failed());
}

}  // namespace
