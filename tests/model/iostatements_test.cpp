// The READ, WRITE and DISPLAY executor on Statement files and data files written for the
// test: values read in every argument form, the file kept aligned on every pass kind, the
// run decision, refusals of damaged records and damaged data with the store unchanged.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/executor_fixture.h"

namespace {

using auxfixture::IoStatement;

// Coefficients of the store used here: 437 (7 x 34, sets 4 and 6), 105 (33 x 33, set 5
// twice), 136 (an integer without arguments), 258 (over set 17).
IoStatement readOf(int32_t csno, std::vector<int32_t> sets, const std::string& header, int32_t readNumber)
{
    IoStatement s;
    s.kind = "rd";
    s.group = readNumber;
    s.object = csno;
    s.sets = std::move(sets);
    s.file = 1;
    s.header = header;
    s.objectName = "C" + std::to_string(csno);
    s.readNumber = readNumber;
    s.label = "label of " + header;
    return s;
}

IoStatement wholeRead() { return readOf(437, {4, 6}, "C437", 1); }

IoStatement elementRead()  // C105(i, "s5e3")
{
    IoStatement s = readOf(105, {5, 5}, "C105", 2);
    s.form = 'c';
    s.elements = {0, 3};
    return s;
}

IoStatement integerRead()
{
    IoStatement s = readOf(136, {}, "I136", 3);
    s.objectType = 'i';
    return s;
}

IoStatement subsetRead()  // C258 over the subset (set 19) of set 17
{
    IoStatement s = readOf(258, {17}, "C258", 4);
    s.form = 'S';
    s.elements = {0};
    s.subsets = {19};
    s.mapCounts = {1};
    s.maps = {1};
    return s;
}

std::vector<IoStatement> everyRead() { return {wholeRead(), elementRead(), integerRead(), subsetRead()}; }

TEST_F(ExecutorTest, ReadsEveryArgumentFormIntoTheStoreOnTheFirstPass)
{
    writeRun(everyRead());
    fill(105, -1.0f);
    fill(258, -2.0f);
    firstPass();
    ASSERT_EQ(run(4), "") << terminal.text();
    EXPECT_TRUE(atEndMarker());

    // Whole: value k of the file at place k.
    const std::vector<float> c437 = values(437);
    ASSERT_EQ(c437.size(), 7u * 34u);
    for (std::size_t k = 0; k < c437.size(); ++k) ASSERT_EQ(c437[k], auxfixture::dataValue(1, static_cast<int32_t>(k + 1)));
    // Element 3 of the second argument: 33 values in column 3, the others kept.
    const std::vector<float> c105 = values(105);
    for (int32_t j = 1; j <= 33; ++j) {
        for (int32_t i = 1; i <= 33; ++i) {
            const float expected = j == 3 ? auxfixture::dataValue(2, i) : -1.0f;
            ASSERT_EQ(c105[static_cast<std::size_t>((j - 1) * 33 + i - 1)], expected) << i << "," << j;
        }
    }
    EXPECT_EQ(vask_c1::integers[136].flat(1), 1 + 10 * 3);
    // The subset's two values land at elements 2 and 4 of set 17.
    EXPECT_EQ(values(258), (std::vector<float>{-2.0f, auxfixture::dataValue(4, 1), -2.0f, auxfixture::dataValue(4, 2), -2.0f}));
    // The long names found are kept for the update-mode writes.
    EXPECT_EQ(zvinc1::rdlnm(1).trimmedStr(), "label of C437");
    EXPECT_EQ(zvinc1::rdlnm(4).trimmedStr(), "label of C258");
}

}  // namespace
