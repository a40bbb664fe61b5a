// Real Header Array files written by others: every string array, matrix and real array of
// seven dimensions reads back with exactly the strings and values that an independent
// reading of the bytes finds, and hadump lists every array of the files with its sum.
// Files damaged from real ones are refused.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "harray/arrays7.h"
#include "harray_fixture.h"

namespace shared_data_test {

namespace {

// One array as read straight from the bytes, without the system's readers.
struct RawArray {
    std::string header, type, longName;
    // Extents as the descriptor states them: rows and columns for a matrix, number of strings and
    // their width for "1C", seven extents for "RE" and "RL".
    std::vector<int32_t> dims;
    // Kept at full width with trailing blanks, so a comparison with them also checks the padding.
    std::vector<std::string> strings;
    // For "2I" and "2R" this and ints are both filled from the same four bytes of each element;
    // the type decides which of the two is meaningful.
    std::vector<float> reals;
    std::vector<int32_t> ints;
    std::vector<std::string> sets;  // "RE": the sets of the labelled dimensions
};

// An empty or all-blank string gives "": find_last_not_of returns npos, and npos + 1 wraps round
// to 0.
std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// The records of an "RE" or "RL" array after its descriptor: for "RE" the labelling record
// (the set names of the labelled dimensions) and its element-name blocks; then the extents
// record and the blocks, a ranges record and a values record each, the values placed at
// the block's index pairs in column-major order.
void readRaw7(const std::vector<Bytes>& records, std::size_t& i, RawArray& a)
{
    // On entry i is at the descriptor. Every read steps i first, so on return it is at the last
    // record used and the caller's own step lands on the record after the array.
    if (a.type == "RE") {
        const Bytes& labelling = records.at(++i);
        const int32_t blocks = intAt(labelling, 4);
        for (int32_t k = 0; k < intAt(labelling, 12); ++k) {
            // Names are 12 characters wide from byte 32, so the second one starts at byte 44.
            a.sets.push_back(trimmed(textAt(labelling, 32 + 12 * static_cast<std::size_t>(k), 12)));
        }
        for (int32_t b = 0; b < blocks; ++b) {
            // The record whose count is 1 ends a block and is consumed too: counts of 3, 2, 1 take
            // three records. The work is all in the condition, hence the empty body.
            while (intAt(records.at(++i), 4) > 1) {
            }
        }
    }
    const std::vector<int32_t> extents = intsAt(records.at(++i), 12, 7);
    std::size_t size = 1;
    for (int32_t e : extents) size *= static_cast<std::size_t>(e);
    // Elements that no block covers stay zero. An extents record whose count is already 1 has no
    // blocks after it, which leaves the whole array zero.
    a.reals.assign(size, 0.0f);
    for (int32_t krec = intAt(records.at(i), 4); krec > 1;) {
        // A first and a last index for each dimension, both counted from 1 and inclusive:
        // pairs[2k] and pairs[2k + 1].
        const std::vector<int32_t> pairs = intsAt(records.at(++i), 8, 14);
        const Bytes& values = records.at(++i);
        // Only the count in the values record decides whether another block follows; the one in
        // the ranges record is passed over.
        krec = intAt(values, 4);
        std::vector<int32_t> index(7);
        for (int k = 0; k < 7; ++k) index[k] = pairs[2 * k];
        for (std::size_t at = 8; at + 4 <= values.size(); at += 4) {
            std::size_t position = 0;
            // Works from the last dimension down, so the first index varies fastest. With extents
            // 3, 4 and then ones, index (2, 3, 1, ...) gives 2 after the second dimension and 2 *
            // 3 + 2 - 1 = 7 after the first.
            for (int k = 6; k >= 0; --k) position = position * static_cast<std::size_t>(extents[k]) + index[k] - 1;
            // The checked access makes an index pair outside the extents throw instead of writing
            // past the array.
            a.reals.at(position) = realAt(values, at);
            // Counts like an odometer: a dimension that passes its last index goes back to its
            // first and carries into the next. Ranges 2-3 and 1-2 are visited as (2,1), (3,1),
            // (2,2), (3,2).
            for (int k = 0; k < 7 && ++index[k] > pairs[2 * k + 1]; ++k) index[k] = pairs[2 * k];
        }
    }
}

// Walks the records: a record not led by four blanks is a header; the next is its
// descriptor; data records follow until one carries a count of records to come of 1.
std::vector<RawArray> readRaw(const std::string& path)
{
    const std::vector<Bytes> records = unframed(testing_support::readBytes(path));
    std::vector<RawArray> arrays;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Also steps over the data records of array types not decoded below, so such an array
        // still gets an entry, without values.
        if (textAt(records[i], 0, 4) == "    ") continue;
        RawArray a;
        a.header = textAt(records[i], 0, 4);
        const Bytes& d = records.at(++i);
        a.type = textAt(d, 4, 2);
        a.longName = trimmed(textAt(d, 10, 70));
        a.dims = intsAt(d, 84, static_cast<std::size_t>(intAt(d, 80)));
        if (a.type == "RE" || a.type == "RL") readRaw7(records, i, a);
        if (a.type == "1C" || a.type == "2I" || a.type == "2R") {
            if (a.type != "1C") {
                a.reals.assign(static_cast<std::size_t>(a.dims[0] * a.dims[1]), 0.0f);
                a.ints.assign(a.reals.size(), 0);
            }
            // The starting 2 only lets the loop begin; from then on the count comes from the
            // record just read, so at least one data record is taken.
            for (int32_t krec = 2; krec > 1;) {
                const Bytes& r = records.at(++i);
                krec = intAt(r, 4);
                if (a.type == "1C") {
                    const int32_t count = intAt(r, 12);
                    for (int32_t k = 0; k < count; ++k) {
                        // Each record holds its own number of strings, packed without gaps from
                        // byte 16. With a width of 12 the third one starts at byte 40.
                        a.strings.push_back(textAt(r, 16 + static_cast<std::size_t>(k * a.dims[1]),
                                                   static_cast<std::size_t>(a.dims[1])));
                    }
                    continue;
                }
                const int32_t rows = intAt(r, 8);
                // The first and last row, then the first and last column, of the part this record
                // holds, counted from 1. The rows at byte 8 are used as those of the whole matrix,
                // since they set the distance between columns.
                const int32_t r1 = intAt(r, 16), r2 = intAt(r, 20), c1 = intAt(r, 24), c2 = intAt(r, 28);
                std::size_t at = 32;
                for (int32_t c = c1; c <= c2; ++c) {
                    for (int32_t row = r1; row <= r2; ++row, at += 4) {
                        // Column-major position: with 3 rows, row 2 of column 4 is at (4 - 1) * 3
                        // + 2 - 1 = 10.
                        const std::size_t p = static_cast<std::size_t>((c - 1) * rows + row - 1);
                        a.reals.at(p) = realAt(r, at);
                        a.ints.at(p) = intAt(r, at);
                    }
                }
            }
        }
        arrays.push_back(a);
    }
    return arrays;
}

// The hadump line of an array.
std::string dumpLine(const RawArray& a)
{
    // For a 3 x 4 "2R" array named "reals" with every element 1.5, the finished line is: abcd 2R
    // 3x4 "reals" sum=18.
    std::string dims;
    for (std::size_t k = 0; k < a.dims.size(); ++k) {
        if (k > 0) dims += 'x';
        dims += std::to_string(a.dims[k]);
    }
    std::string line = a.header + " " + a.type + " " + dims + " \"" + a.longName + "\"";
    // Counts the strings found in the data records, not the number the descriptor promises.
    if (a.type == "1C") return line + " strings=" + std::to_string(a.strings.size());
    double sum = 0.0;
    // Runs over reals for a "2I" array as well, which works because both vectors were given the
    // same length.
    for (std::size_t k = 0; k < a.reals.size(); ++k) sum += a.type == "2I" ? a.ints[k] : a.reals[k];
    char text[64];
    std::snprintf(text, sizeof text, " sum=%.6g", sum);
    line += text;
    if (a.type != "RE") return line;
    line += " sets=";
    for (std::size_t k = 0; k < a.sets.size(); ++k) line += (k > 0 ? "," : "") + a.sets[k];
    return line;
}

class SharedData : public HarrayTest {};

const char* const kFiles[] = {"external/sets.har", "external/extradata.har", "external/default.prm",
                              "external/basedata.har"};

TEST_F(SharedData, EveryStringArrayAndMatrixReadsBackExactly)
{
    for (const char* name : kFiles) {
        const std::string path = testing_support::sharedData(name);
        // Skipping returns from the whole test, so the files after the first absent one are not
        // tried either.
        if (path.empty()) GTEST_SKIP() << "the shared data folder is absent";
        SCOPED_TRACE(name);
        const std::vector<RawArray> arrays = readRaw(path);
        // Without this, a file in which no array was found would pass the loop below with nothing
        // compared.
        ASSERT_FALSE(arrays.empty());
        const int32_t unit = openOn(path, unitio::Disposition::Old);
        int checked = 0;
        for (const RawArray& a : arrays) {
            SCOPED_TRACE(a.header);
            FText<70> longName;
            errmes.clear();
            if (a.type == "1C") {
                // The width comes first here, while the descriptor gives the number of strings
                // first, so the two extents change places.
                TextArray strings(a.dims[1], a.dims[0]);
                getcvc(unit, a.header, strings, a.dims[0], 1, a.dims[0], a.dims[1], longName, errmes);
                ASSERT_TRUE(errmes.ok()) << errmes.str();
                // The text array is indexed from 1 and the raw strings from 0.
                for (int32_t k = 1; k <= a.dims[0]; ++k) ASSERT_EQ(strings(k).str(), a.strings.at(k - 1));
            } else if (a.type == "2I" || a.type == "2R") {
                const int32_t n = a.dims[0] * a.dims[1];
                std::vector<int32_t> ints(static_cast<std::size_t>(n));
                std::vector<float> reals(static_cast<std::size_t>(n));
                int32_t rows = 0;
                int32_t cols = 0;
                if (a.type == "2I") {
                    getivn(unit, a.header, vecView(ints.data(), n), n, 1, rows, cols, longName, errmes);
                    EXPECT_EQ(ints, a.ints);
                } else {
                    getrvn(unit, a.header, vecView(reals.data(), n), n, 1, rows, cols, longName, errmes);
                    EXPECT_EQ(reals, a.reals);
                }
                ASSERT_TRUE(errmes.ok()) << errmes.str();
                // The extra parentheses keep the macro from taking the comma inside the braces as
                // the end of its first argument.
                EXPECT_EQ((std::vector<int32_t>{rows, cols}), a.dims);
            } else {
                // Arrays of seven dimensions have a test of their own below. Leaving here also
                // keeps them out of the count, so that count stands for arrays really compared.
                continue;
            }
            EXPECT_EQ(longName.trimmedStr(), a.longName);
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

TEST_F(SharedData, EveryRealArrayOfSevenDimensionsReadsBackExactly)
{
    for (const char* name : kFiles) {
        const std::string path = testing_support::sharedData(name);
        if (path.empty()) GTEST_SKIP() << "the shared data folder is absent";
        SCOPED_TRACE(name);
        const int32_t unit = openOn(path, unitio::Disposition::Old);
        for (const RawArray& a : readRaw(path)) {
            if (a.type != "RE" && a.type != "RL") continue;
            SCOPED_TRACE(a.header);
            const int32_t n = static_cast<int32_t>(a.reals.size());
            // One element longer than the array: the read is asked to start at element 2, and the
            // comparison leaves out the spare first one.
            std::vector<float> values(a.reals.size() + 1, -1.0f);
            Dims7 extents{};
            FText<70> longName;
            errmes.clear();
            gtrvad(unit, a.header, vecView(values.data(), n + 1), n + 1, "NVALUES", 2, extents, 7, longName, false,
                   errmes);
            ASSERT_TRUE(errmes.ok()) << errmes.str();
            EXPECT_EQ(std::vector<float>(values.begin() + 1, values.end()), a.reals);
            EXPECT_EQ(std::vector<int32_t>(extents.begin(), extents.end()), a.dims);
            EXPECT_EQ(longName.trimmedStr(), a.longName);
        }
    }
}

TEST_F(SharedData, HadumpListsEveryArrayInFileOrder)
{
    for (const char* name : kFiles) {
        const std::string path = testing_support::sharedData(name);
        if (path.empty()) GTEST_SKIP() << "the shared data folder is absent";
        SCOPED_TRACE(name);
        std::vector<std::string> expected;
        for (const RawArray& a : readRaw(path)) expected.push_back(dumpLine(a));
        const testing_support::RunResult r = runHadump(path);
        EXPECT_EQ(r.status, 0) << r.output;
        std::vector<std::string> listed;
        for (const std::string& line : linesOf(r.output)) {
            // Keeps only lines shaped like an array's: a header of four characters, then a blank.
            // Other output is dropped, and so would be an array whose header begins with a blank
            // or a parenthesis.
            if (line.size() > 5 && line[4] == ' ' && line[0] != ' ' && line[0] != '(') listed.push_back(line);
        }
        // Comparing whole vectors also catches a line that is missing, repeated or out of order.
        EXPECT_EQ(listed, expected);
    }
}

// Other tools write Creation Information this system cannot read, or none: copies of the
// real files with their "XXCR" array made of shorter strings, of integers, or left out
// are still listed whole, as the independent reading of their bytes finds them.
TEST_F(SharedData, HadumpListsFilesWhateverTheirCreationInformation)
{
    // The replacements, written by the system's writers: "XXCR" as two strings of 23
    // characters, and as a 2 x 2 integer matrix.
    const int32_t unit = newFile("replacements.har");
    putcv(unit, "XXCR", textsOf(23, {"Written by another tool", "release 7"}), 2, 1, 2, 23, "CREATION INFORMATION",
          errmes);
    std::vector<int32_t> ints = {1, 2, 3, 4};
    putiv(unit, "XXCR", vecView(ints.data(), 4), 4, 1, 2, 2, "CREATION INFORMATION", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> replacements = recordsOf(unit, "replacements.har");
    // The split below relies on each array taking three records: header, descriptor and one data
    // record.
    ASSERT_EQ(replacements.size(), 6u);
    const std::map<std::string, std::vector<Bytes>> variants = {
        {"short strings", {replacements.begin(), replacements.begin() + 3}},
        {"integers", {replacements.begin() + 3, replacements.end()}},
        {"absent", {}},
    };
    for (const char* name : kFiles) {
        const std::string path = testing_support::sharedData(name);
        if (path.empty()) GTEST_SKIP() << "the shared data folder is absent";
        const std::vector<Bytes> records = unframed(testing_support::readBytes(path));
        // The replacement cuts off the first three records, so it fits only a file that begins
        // with this array.
        if (records.empty() || textAt(records[0], 0, 4) != "XXCR") continue;
        for (const auto& [what, xxcr] : variants) {
            SCOPED_TRACE(std::string(name) + ", XXCR " + what);
            std::vector<Bytes> changed = xxcr;
            changed.insert(changed.end(), records.begin() + 3, records.end());  // the file's XXCR has 3 records
            testing_support::writeBytes(file("variant.har"), framed(changed));
            std::vector<std::string> expected;
            // The expected lines come from the changed copy itself, so they include the
            // replacement array or its absence.
            for (const RawArray& a : readRaw(file("variant.har"))) expected.push_back(dumpLine(a));
            const testing_support::RunResult r = runHadump(file("variant.har"));
            EXPECT_EQ(r.status, 0) << r.output;
            std::vector<std::string> listed;
            for (const std::string& line : linesOf(r.output)) {
                if (line.size() > 5 && line[4] == ' ' && line[0] != ' ' && line[0] != '(') listed.push_back(line);
            }
            EXPECT_EQ(listed, expected);
        }
    }
}

TEST_F(SharedData, HadumpRefusesDamagedCopies)
{
    const std::string path = testing_support::sharedData("external/sets.har");
    if (path.empty()) GTEST_SKIP() << "the shared data folder is absent";
    const Bytes good = testing_support::readBytes(path);
    std::vector<Bytes> records = unframed(good);
    std::map<std::string, Bytes> damaged;
    damaged["cut.har"] = Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes& h1 = records.at(20);  // the data record of H1: 16 strings
    // Pins the fixed record number: if the shared file is ever laid out differently, the test
    // stops here instead of damaging some other record.
    ASSERT_EQ(intAt(h1, 12), 16);
    Fields huge;
    huge.i32(INT32_MAX);
    std::copy(huge.bytes().begin(), huge.bytes().end(), h1.begin() + 12);
    // Framed again after the change, so the record lengths agree and the only damage is the count
    // inside the record.
    damaged["count.har"] = framed(records);
    // Starts again from the undamaged bytes, so that each copy has a single fault. The reference
    // h1 belongs to the old records and must not be used after this.
    records = unframed(good);
    // Byte 84 holds the first extent, here the number of strings.
    std::copy(huge.bytes().begin(), huge.bytes().end(), records.at(19).begin() + 84);  // H1's descriptor
    damaged["dims.har"] = framed(records);
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        testing_support::writeBytes(file(name), bytes);
        const testing_support::RunResult r = runHadump(file(name));
        EXPECT_EQ(r.status, 1);
        const std::vector<std::string> lines = linesOf(r.output);
        ASSERT_FALSE(lines.empty());
        // Only the last line has to be the error; arrays listed before the damage was met are
        // allowed.
        EXPECT_EQ(lines.back().substr(0, 2), "E-") << r.output;
    }
}

}  // namespace

}  // namespace shared_data_test
