// The tests' independent Header Array reader against real files written elsewhere and
// against files with one fault each, so that its verdicts on the results' files count.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/habytes.h"
#include "support/hareader.h"

namespace hareader_test {

namespace {

TEST(IndependentReader, ReadsEveryRealDataFileWithoutProblems)
{
    const std::string dir = testing_support::sharedData("external");
    if (dir.empty()) GTEST_SKIP() << "shared data folder absent";
    for (const char* name : {"sets.har", "extradata.har", "default.prm", "basedata.har"}) {
        const hareader::File f = hareader::read(dir + "/" + name);
        EXPECT_TRUE(f.ok()) << name << ": " << (f.problems.empty() ? "" : f.problems.front());
        EXPECT_FALSE(f.arrays.empty()) << name;
    }
    const hareader::File base = hareader::read(dir + "/basedata.har");
    EXPECT_EQ(base.arrays.size(), 66u);
}

// A 2 x 2 integer matrix in two records, each holding one column.
std::vector<Bytes> twoColumnMatrix(int32_t firstKrec, int32_t secondFirstRow)
{
    return {Fields().text("MATX").bytes(), descriptor("2I", "m", {2, 2}),
            Fields().text("    ").i32(firstKrec).i32(2).i32(2).i32(1).i32(2).i32(1).i32(1).i32(5).i32(6).bytes(),
            Fields().text("    ").i32(1).i32(2).i32(2).i32(secondFirstRow).i32(2).i32(2).i32(2).i32(7).i32(8).bytes()};
}

TEST(IndependentReader, FindsEachKindOfFault)
{
    const hareader::File good = hareader::parse(framed(twoColumnMatrix(2, 1)));
    ASSERT_TRUE(good.ok()) << good.problems.front();
    EXPECT_EQ(good.arrays.at(0).form(), "2I 2x2");
    EXPECT_EQ(good.arrays.at(0).ints, (std::vector<int32_t>{5, 6, 7, 8}));

    EXPECT_FALSE(hareader::parse(framed(twoColumnMatrix(3, 1))).ok());  // countdown does not reach 1
    std::vector<Bytes> overlap = twoColumnMatrix(2, 1);
    overlap[3] = Fields().text("    ").i32(1).i32(2).i32(2).i32(1).i32(2).i32(1).i32(1).i32(7).i32(8).bytes();
    EXPECT_FALSE(hareader::parse(framed(overlap)).ok());  // column 1 twice, column 2 never
    Bytes cut = framed(twoColumnMatrix(2, 1));
    cut.resize(cut.size() - 3);
    EXPECT_FALSE(hareader::parse(cut).ok());  // framing cut off
    std::vector<Bytes> lead = twoColumnMatrix(2, 1);
    lead[1][0] = 'x';
    EXPECT_FALSE(hareader::parse(framed(lead)).ok());  // descriptor without its four blanks
}

}  // namespace

}  // namespace hareader_test
