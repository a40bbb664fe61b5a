// The hadump tool on files made by the writers: one line per array in file order, with
// the sum of a matrix's or a seven-dimensional array's values, or the count of strings.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harray_fixture.h"

namespace hadump_test {

namespace {

class Hadump : public HarrayTest {};

// The Kirro marker of `value`: byte 0 holds the value's low six bits and the count of
// further bytes, which hold the rest, eight bits each.
Bytes kirroMarker(uint32_t value)
{
    Bytes b{static_cast<unsigned char>((value & 63u) << 2)};
    for (uint32_t rest = value >> 6; rest != 0; rest >>= 8) b.push_back(static_cast<unsigned char>(rest));
    b[0] = static_cast<unsigned char>(b[0] | (b.size() - 1));
    return b;
}

// The records in the Kirro convention: a start byte, then each record between its leading
// marker and the reversed marker of its length plus the leading marker's size.
Bytes kirroFramed(const std::vector<Bytes>& records)
{
    Bytes file{0xFD};
    for (const Bytes& r : records) {
        const Bytes lead = kirroMarker(static_cast<uint32_t>(r.size()));
        const Bytes trail = kirroMarker(static_cast<uint32_t>(r.size() + lead.size()));
        file.insert(file.end(), lead.begin(), lead.end());
        file.insert(file.end(), r.begin(), r.end());
        file.insert(file.end(), trail.rbegin(), trail.rend());
    }
    return file;
}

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

// A Kirro file is listed like its Tamblen twin, through a copy that does not outlive the tool.
TEST_F(Hadump, ConvertsAKirroFile)
{
    std::vector<float> reals(5000, 0.5f);
    std::vector<int32_t> ints = {1, 2, 3, 4, 5, 6};
    const int32_t unit = newFile("tamblen.har");
    putrv(unit, "REAL", vecView(reals.data(), 5000), 5000, 1, 100, 50, "reals", errmes);
    putiv(unit, "INTS", vecView(ints.data(), 6), 6, 1, 2, 3, "integers", errmes);
    putcv(unit, "NAMS", textsOf(8, {"one", "two"}), 2, 1, 2, 8, "names", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    unitio::close(unit, true);
    testing_support::writeBytes(file("kirro.har"), kirroFramed(unframed(testing_support::readBytes(file("tamblen.har")))));

    testing_support::TempDir temp;
    setenv("TEMP", temp.path().c_str(), 1);
    const testing_support::RunResult kirro = runHadump(file("kirro.har"));
    unsetenv("TEMP");
    const testing_support::RunResult tamblen = runHadump(file("tamblen.har"));
    EXPECT_EQ(kirro.status, 0) << kirro.output;
    EXPECT_NE(kirro.output.find("[Converted Kirro file"), std::string::npos) << kirro.output;
    const std::vector<std::string> expected = {"REAL 2R 100x50 \"reals\" sum=2500", "INTS 2I 2x3 \"integers\" sum=21",
                                               "NAMS 1C 2x8 \"names\" strings=2"};
    for (const testing_support::RunResult* r : {&kirro, &tamblen}) {
        std::vector<std::string> lines = linesOf(r->output);
        ASSERT_GE(lines.size(), expected.size()) << r->output;
        EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), expected) << r->output;
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// Dimensions whose product passes every integer (seven of 65536, or four, whose product
// wraps to 0 in 64 bits) are refused as such.
TEST_F(Hadump, DimensionsWhoseProductOverflowsAreRefused)
{
    for (const std::vector<int32_t>& dims : {std::vector<int32_t>(7, 65536), std::vector<int32_t>{65536, 65536, 65536,
                                                                                                  65536, 1, 1, 1}}) {
        Fields extents;
        extents.text("    ").i32(2).i32(7);
        for (int32_t e : dims) extents.i32(e);
        testing_support::writeBytes(file("huge.har"),
                                    framed({Fields().text("HUGE").bytes(), descriptor("RL", "", dims), extents.bytes()}));
        const testing_support::RunResult r = runHadump(file("huge.har"));
        EXPECT_EQ(r.status, 1) << r.output;
        ASSERT_FALSE(linesOf(r.output).empty());
        EXPECT_EQ(linesOf(r.output).back(), "E-Array dimensions multiply past any possible size") << r.output;
    }
}

TEST_F(Hadump, FileThatIsNotThereIsAnError)
{
    const testing_support::RunResult r = runHadump(file("absent.har"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(linesOf(r.output).back().substr(0, 2), "E-") << r.output;
}

}  // namespace

}  // namespace hadump_test
