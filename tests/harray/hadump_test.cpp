// The hadump tool on files made by the writers: one line per array in file order, with
// the sum of a matrix's or a seven-dimensional array's values, or the count of strings.
#include <string>
#include <vector>

#include "harray_fixture.h"

namespace {

class Hadump : public HarrayTest {};

TEST_F(Hadump, ListsEachArrayWithItsSumOrStringCount)
{
    std::vector<float> reals(20000, 0.25f);
    std::vector<int32_t> ints = {1, -2, 3, -4, 5, 600};
    TextArray names(12, 3);
    const int32_t unit = newFile("dump.har");
    putrv(unit, "BIGR", vecView(reals.data(), 20000), 20000, 1, 10000, 2, "a real matrix of four records", errmes);
    putiv(unit, "ints", vecView(ints.data(), 6), 6, 1, 3, 2, "integers", errmes);
    putcv(unit, "NAMS", names, 3, 1, 3, 12, "", errmes);
    putiv(unit, "NONE", vecView(ints.data(), 6), 6, 1, 0, 6, "no rows", errmes);
    ASSERT_TRUE(errmes.ok());
    // A seven-dimensional array: its header, descriptor, extents record and one block.
    Fields ranges;
    ranges.text("    ").i32(2);
    for (int32_t last : {2, 1, 1, 1, 1, 1, 3}) ranges.i32(1).i32(last);
    Fields values;
    values.text("    ").i32(1);
    for (int v = 1; v <= 6; ++v) values.f32(static_cast<float>(v));
    Fields extents;
    extents.text("    ").i32(3).i32(7);
    for (int32_t e : {2, 1, 1, 1, 1, 1, 3}) extents.i32(e);
    const Bytes seven = framed({Fields().text("SEVN").bytes(), descriptor("RL", "", {2, 1, 1, 1, 1, 1, 3}),
                                extents.bytes(), ranges.bytes(), values.bytes()});
    unitio::close(unit, true);
    Bytes bytes = testing_support::readBytes(file("dump.har"));
    bytes.insert(bytes.begin(), seven.begin(), seven.end());
    testing_support::writeBytes(file("dump.har"), bytes);

    const testing_support::RunResult r = runHadump(file("dump.har"));
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> expected = {
        "SEVN RL 2x1x1x1x1x1x3 \"\" sum=21",
        "BIGR 2R 10000x2 \"a real matrix of four records\" sum=5000",
        "ints 2I 3x2 \"integers\" sum=603",
        "NAMS 1C 3x12 \"\" strings=3",
        "NONE 2I 0x6 \"no rows\" sum=0",
    };
    std::vector<std::string> lines = linesOf(r.output);
    ASSERT_GE(lines.size(), expected.size());
    lines.erase(lines.begin(), lines.end() - static_cast<long>(expected.size()));
    EXPECT_EQ(lines, expected) << r.output;
}

// Files written by other programs carry Creation Information that this system cannot
// read (strings of another length, an array of another type) or none: the tool warns and
// still lists every array.
TEST_F(Hadump, ListsEveryArrayWhateverTheCreationInformation)
{
    std::vector<int32_t> ints = {1, 2, 3, 4};
    struct CreationCase {
        const char* what;
        int32_t stringLength;  // 0: an integer XXCR; -1: no XXCR
        bool warned;
    };
    for (const CreationCase& c : {CreationCase{"short strings", 23, true}, CreationCase{"integers", 0, true},
                                  CreationCase{"absent", -1, false}}) {
        SCOPED_TRACE(c.what);
        const int32_t unit = newFile("other.har");
        if (c.stringLength > 0) {
            putcv(unit, "XXCR", textsOf(c.stringLength, {"Written by another tool", "release 7"}), 2, 1, 2,
                  c.stringLength, "Creation information", errmes);
        } else if (c.stringLength == 0) {
            putiv(unit, "XXCR", vecView(ints.data(), 4), 4, 1, 2, 2, "Creation information", errmes);
        }
        putiv(unit, "ints", vecView(ints.data(), 4), 4, 1, 4, 1, "integers", errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        unitio::close(unit, true);

        const testing_support::RunResult r = runHadump(file("other.har"));
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("Problem in reading the Creation Information") != std::string::npos, c.warned)
            << r.output;
        const std::vector<std::string> lines = linesOf(r.output);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "ints 2I 4x1 \"integers\" sum=10") << r.output;
        const std::string first = c.stringLength > 0   ? "XXCR 1C 2x" + std::to_string(c.stringLength)
                                  : c.stringLength == 0 ? std::string("XXCR 2I 2x2")
                                                        : std::string();
        if (!first.empty()) {
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2].substr(0, first.size()), first) << r.output;
        }
    }
}

TEST_F(Hadump, FileThatIsNotThereIsAnError)
{
    const testing_support::RunResult r = runHadump(file("absent.har"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(linesOf(r.output).back().substr(0, 2), "E-") << r.output;
}

}  // namespace
