// Writing real arrays of up to seven dimensions: how an array is cut into blocks on
// sequential and direct-access files (the records byte by byte, the values taken from the
// right places of a larger array), the labelling record and element-name blocks of "RE"
// arrays, and the refusals of bad labelling.
#include <algorithm>
#include <string>
#include <vector>

#include "harray/arrays7.h"
#include "harray_fixture.h"

namespace write_arrays_test {

namespace {

// Arrays whose elements hold their own position are written through wr7rm, put7r or put7re, and
// the records found on the file are compared with records the test works out by itself. numbered
// makes the array, and expectedValues walks a block with the help of positionOf to say which
// values belong in it. On a sequential file an extents record is followed by a ranges record and a
// values record for each block; on a direct-access file the two share one record. The labelled
// cases add set names and element names, with a shared store of names that the labelling refers to
// by position.
struct Block {
    Dims7 first, last;
};

// An array of declared extents `declared` whose every element holds its own 1-based
// position, so that a value on the file tells where it was taken from.
Array<float, 7> numbered(const Dims7& declared)
{
    Array<float, 7> a;
    // The array is allocated with 64-bit extents, while Dims7 holds 32-bit ones, so they are
    // copied over one by one.
    std::array<int64_t, 7> wide{};
    for (int k = 0; k < 7; ++k) wide[k] = declared[k];
    EXPECT_EQ(a.allocate(wide), 0);
    // A float holds whole numbers exactly up to 16,777,216. The largest array here has 9002 x 3 =
    // 27,006 elements, so each position can be compared for equality.
    for (int64_t i = 1; i <= a.size(); ++i) a.flat(i) = static_cast<float>(i);
    return a;
}

int64_t positionOf(const Dims7& declared, const Dims7& index)
{
    // Column-major order: the first index moves fastest, and the stride grows by each extent in
    // turn. In an array declared 5 x 5 x 2, index (2, 2, 1) gives 1 + 5 + 0, and adding 1 makes
    // position 7.
    int64_t position = 0;
    int64_t stride = 1;
    for (int k = 0; k < 7; ++k) {
        position += (index[k] - 1) * stride;
        stride *= declared[k];
    }
    return position + 1;
}

// The values a block must hold: those of the declared array at start + index - 1, in
// column-major order of the block.
std::vector<float> expectedValues(const Dims7& declared, const Dims7& start, const Block& b)
{
    std::vector<float> values;
    Dims7 i = b.first;
    // A range whose last index lies below its first, such as 1 to 0, means an empty block. It must
    // be caught here because the loop below takes one value before it tests for the end.
    for (int k = 0; k < 7; ++k) {
        if (b.last[k] < b.first[k]) return values;
    }
    for (;;) {
        Dims7 at{};
        // Block indices count from the start of the section written, so both are 1-based and one
        // is taken off: start 2 with index 1 is element 2 of the declared array.
        for (int k = 0; k < 7; ++k) at[k] = start[k] + i[k] - 1;
        values.push_back(static_cast<float>(positionOf(declared, at)));
        int k = 0;
        // This counts like an odometer. A dimension at its last index goes back to its first and
        // carries into the next: in a 3 x 4 block, (3, 1) is followed by (1, 2). A carry out of
        // the seventh dimension means that the block is finished.
        while (k < 7 && i[k] == b.last[k]) {
            i[k] = b.first[k];
            ++k;
        }
        if (k == 7) return values;
        ++i[k];
    }
}

std::vector<int32_t> pairsOf(const Block& b)
{
    std::vector<int32_t> pairs;
    // Ranges lie on the file as first and last for each dimension in turn, 14 integers in total.
    // The block 1-100 by 1-79 begins 1, 100, 1, 79 and goes on with pairs of 1, 1.
    for (int k = 0; k < 7; ++k) {
        pairs.push_back(b.first[k]);
        pairs.push_back(b.last[k]);
    }
    return pairs;
}

std::vector<float> realsAt(const Bytes& r, std::size_t offset)
{
    std::vector<float> v;
    // The bound takes whole 4-byte values only, so a record that ends at the offset gives an empty
    // list, as the extent 0 cases need.
    for (std::size_t at = offset; at + 4 <= r.size(); at += 4) v.push_back(realAt(r, at));
    return v;
}

// One array and the blocks it must be cut into, in file order. Block indices count from 1 within
// the section written, wherever that section lies in the declared array.
struct CutCase {
    std::string what;
    Dims7 extents;
    std::vector<Block> blocks;
};

const Dims7 kOnes{1, 1, 1, 1, 1, 1, 1};

class WriteArrays : public HarrayTest {
protected:
    // A direct-access file with records of `bytes` bytes.
    int32_t directFile(int32_t bytes)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Direct;
        o.disposition = unitio::Disposition::New;
        // The record length is in bytes, while the limit passed to wr7rm is in 4-byte words.
        // Callers therefore open the file with 4 * 8000 for a limit of 8000.
        o.recordLength = bytes;
        EXPECT_EQ(unitio::open(unit, file("d.wrk"), o), unitio::kOk);
        return unit;
    }
};

TEST_F(WriteArrays, SequentialBlocksCutTheFirstDimensionThatDoesNotFit)
{
    // With a limit of 8000 a sequential block holds up to 7996 values. So 100 x 80 = 8000 is just
    // too many and is cut after 79 columns (7900), while 9000 x 2 has to be cut inside its first
    // dimension, into 7996 and 1004 for each column.
    const std::vector<CutCase> cases = {
        {"fits", {3, 4, 2, 1, 1, 1, 1}, {{kOnes, {3, 4, 2, 1, 1, 1, 1}}}},
        {"extent 0", {5, 0, 3, 1, 1, 1, 1}, {{kOnes, {5, 0, 3, 1, 1, 1, 1}}}},
        {"100 x 80", {100, 80, 1, 1, 1, 1, 1},
         {{kOnes, {100, 79, 1, 1, 1, 1, 1}}, {{1, 80, 1, 1, 1, 1, 1}, {100, 80, 1, 1, 1, 1, 1}}}},
        {"1000 x 12 in dimension 7", {1000, 1, 1, 1, 1, 1, 12},
         {{kOnes, {1000, 1, 1, 1, 1, 1, 7}}, {{1, 1, 1, 1, 1, 1, 8}, {1000, 1, 1, 1, 1, 1, 12}}}},
        {"9000 x 2", {9000, 2, 1, 1, 1, 1, 1},
         {{kOnes, {7996, 1, 1, 1, 1, 1, 1}},
          {{7997, 1, 1, 1, 1, 1, 1}, {9000, 1, 1, 1, 1, 1, 1}},
          {{1, 2, 1, 1, 1, 1, 1}, {7996, 2, 1, 1, 1, 1, 1}},
          {{7997, 2, 1, 1, 1, 1, 1}, {9000, 2, 1, 1, 1, 1, 1}}}},
        // An extent 0 beyond the first dimension that does not fit still empties the array.
        {"extent 0 after a dimension too large", {9000, 0, 1, 1, 1, 1, 1}, {{kOnes, {9000, 0, 1, 1, 1, 1, 1}}}},
        {"extent 0 in dimension 7", {100, 80, 1, 1, 1, 1, 0}, {{kOnes, {100, 80, 1, 1, 1, 1, 0}}}},
        {"outer dimensions one index at a time", {50, 200, 2, 1, 1, 1, 1},
         {{kOnes, {50, 159, 1, 1, 1, 1, 1}},
          {{1, 160, 1, 1, 1, 1, 1}, {50, 200, 1, 1, 1, 1, 1}},
          {{1, 1, 2, 1, 1, 1, 1}, {50, 159, 2, 1, 1, 1, 1}},
          {{1, 160, 2, 1, 1, 1, 1}, {50, 200, 2, 1, 1, 1, 1}}}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The array written is a block of a larger one, from index 2 in its first two dimensions.
        Dims7 declared = c.extents;
        // The section starts at index 2 in two dimensions, so a writer that ignored start or the
        // declared extents would pick up wrong values. For 100 x 80 the array is declared 102 x
        // 81, and the section's first element is at position 1 + 102 + 1 = 104.
        declared[0] += 2;
        declared[1] += 1;
        const Dims7 start{2, 2, 1, 1, 1, 1, 1};
        const Array<float, 7> array = numbered(declared);
        const int32_t unit = newFile();
        errmes.clear();
        wr7rm(unit, "seq", "    ", 0, declared, array, start, c.extents, 8000, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();

        const std::vector<Bytes> records = recordsOf(unit);
        // One extents record and two records for each block. An array with an extent 0 still has
        // one block, so it takes three records.
        const int32_t total = static_cast<int32_t>(1 + 2 * c.blocks.size());
        ASSERT_EQ(records.size(), static_cast<std::size_t>(total));
        std::vector<int32_t> extentsRecord = {total, 7};
        extentsRecord.insert(extentsRecord.end(), c.extents.begin(), c.extents.end());
        EXPECT_EQ(textAt(records[0], 0, 4), "    ");
        EXPECT_EQ(intsAt(records[0], 4, 9), extentsRecord);
        // Four blanks and nine integers: the record count, the number of dimensions, and seven
        // extents.
        EXPECT_EQ(records[0].size(), 40u);
        for (std::size_t b = 0; b < c.blocks.size(); ++b) {
            const Bytes& ranges = records[1 + 2 * b];
            const Bytes& values = records[2 + 2 * b];
            // The leading integer counts down to 1 at the last record. With two blocks the extents
            // record holds 5, the ranges 4 and 2, and the values 3 and 1.
            std::vector<int32_t> expectedRanges = {total - 1 - static_cast<int32_t>(2 * b)};
            const std::vector<int32_t> pairs = pairsOf(c.blocks[b]);
            expectedRanges.insert(expectedRanges.end(), pairs.begin(), pairs.end());
            EXPECT_EQ(textAt(ranges, 0, 4), "    ");
            EXPECT_EQ(ranges.size(), 4u + 4u * 15u);
            EXPECT_EQ(intsAt(ranges, 4, 15), expectedRanges);
            EXPECT_EQ(intAt(values, 4), total - 2 - static_cast<int32_t>(2 * b));
            // The values start at byte 8, behind the blanks and the countdown. Comparing whole
            // lists also catches values too many at the end of the record.
            EXPECT_EQ(realsAt(values, 8), expectedValues(declared, start, c.blocks[b]));
        }
    }
}

TEST_F(WriteArrays, DirectAccessBlocksHoldAtMost7980Values)
{
    const std::vector<CutCase> cases = {
        {"100 x 80", {100, 80, 1, 1, 1, 1, 1},
         {{kOnes, {100, 79, 1, 1, 1, 1, 1}}, {{1, 80, 1, 1, 1, 1, 1}, {100, 80, 1, 1, 1, 1, 1}}}},
        // An extent 0 beyond the first dimension that does not fit still empties the array.
        {"extent 0 after a dimension too large", {9000, 0, 1, 1, 1, 1, 1}, {{kOnes, {9000, 0, 1, 1, 1, 1, 1}}}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Dims7 declared = c.extents;
        // An extent of 0 is declared as 1, so the array has storage behind it. The section written
        // still has the extent 0.
        for (int32_t& n : declared) n = std::max(n, 1);
        const Array<float, 7> array = numbered(declared);
        const int32_t unit = directFile(4 * 8000);
        errmes.clear();
        wr7rm(unit, "dir", " ", 5, declared, array, kOnes, c.extents, 8000, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();

        // The ranges and values of a block share a record here, so two blocks make 3 records where
        // the sequential form needs 5.
        const int32_t total = static_cast<int32_t>(1 + c.blocks.size());
        Bytes record(4 * 8000);
        ASSERT_EQ(unitio::readDirect(unit, 5, record.data(), record.size()), unitio::kOk);
        std::vector<int32_t> extentsRecord = {total, 7};
        extentsRecord.insert(extentsRecord.end(), c.extents.begin(), c.extents.end());
        // Direct-access records have no four leading blanks, so the integers start at byte 0.
        EXPECT_EQ(intsAt(record, 0, 9), extentsRecord);
        for (std::size_t b = 0; b < c.blocks.size(); ++b) {
            ASSERT_EQ(unitio::readDirect(unit, 6 + static_cast<int32_t>(b), record.data(), record.size()), unitio::kOk);
            EXPECT_EQ(intAt(record, 0), total - 1 - static_cast<int32_t>(b));
            EXPECT_EQ(intsAt(record, 4, 14), pairsOf(c.blocks[b]));
            const std::vector<float> values = expectedValues(declared, kOnes, c.blocks[b]);
            // The countdown and 14 range integers take 60 bytes, and the values follow. The record
            // has a fixed length, so what lies behind the last value is not compared, and the
            // first difference ends the test.
            for (std::size_t v = 0; v < values.size(); ++v) ASSERT_EQ(realAt(record, 60 + 4 * v), values[v]);
        }
        // Nothing is written after the last block, and the reader takes the array back.
        EXPECT_NE(unitio::readDirect(unit, 5 + total, record.data(), record.size()), unitio::kOk);
        Array<float, 7> back = numbered(declared);
        Dims7 found{};
        rd7rm(unit, "dir", " ", 5, declared, back, kOnes, found, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        // The extents come from the first record on the file, so an extent of 0 must come back as
        // 0 and not as the 1 it was declared with.
        EXPECT_EQ(found, c.extents);
    }
}

TEST_F(WriteArrays, DataRecordWriterRefusesWhatItCannotWrite)
{
    const Dims7 extents{3, 4, 1, 1, 1, 1, 1};
    const Array<float, 7> array = numbered(extents);
    struct Refusal {
        std::string access;
        int32_t limit;
        Dims7 start;
        std::string status;
    };
    // Of a limit of 8000, blocks can use 7996 words on a sequential and 7980 on a direct-access
    // file, so limits of 4 and 20 leave no room for a single value. In the last case a section of
    // extent 3 starting at index 2 would reach index 4 of 3.
    for (const Refusal& c : {Refusal{"abc", 8000, kOnes, "E-Unexpected access type"},
                             Refusal{"seq", 4, kOnes, "E-MMRECL too small"},
                             Refusal{"dir", 20, kOnes, "E-MMRECL too small"},
                             Refusal{"seq", 8000, {2, 1, 1, 1, 1, 1, 1}, "E-Array section outside the array"}}) {
        SCOPED_TRACE(c.status);
        const int32_t unit = newFile();
        errmes.clear();
        wr7rm(unit, c.access, "    ", 1, extents, array, c.start, extents, c.limit, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        // The checks come before the extents record is written, so a refused request leaves the
        // file as it was.
        EXPECT_TRUE(recordsOf(unit).empty());
    }
}

// The labelling of an "RE" array as a caller gives it.
struct Labelling {
    // The number of dimensions that are labelled. The arrays below have an entry for each of these
    // dimensions.
    int32_t acdim;
    TextArray sets;
    // One letter for each dimension. In these cases "k" goes with a set whose element names are
    // written as a block, "e" with a single named element and "u" with a set that gets no names.
    TextArray letters;
    std::vector<int32_t> positions;
    // The 1-based place in the element store of the dimension's first name: 1 for set A, 4 for B,
    // 6 for "e1". The set without names has 0.
    std::vector<int32_t> elad;
};

// The element store: names of sets A (3), B (2) and the single element "e1".
TextArray elementStore() { return textsOf(12, {"a1", "a2", "a3", "b1", "b2", "e1"}); }

class WriteLabelled : public WriteArrays {
protected:
    // The file is left open in unit_ so that the test can examine its records. The labelling is
    // taken by non-const reference because the views passed on point straight into its vectors.
    void write(const Dims7& extents, Labelling& l, bool trailingOnes = false, bool namesFlag = true)
    {
        const Array<float, 7> array = numbered(extents);
        const TextArray store = elementStore();
        unit_ = newFile();
        // Clearing here lets one test call write repeatedly with cases that are meant to fail.
        errmes.clear();
        put7re(unit_, "LABL", array, extents, kOnes, extents, true, trailingOnes, l.acdim, "COEF", namesFlag, 7, l.sets,
               l.letters, vecView(l.positions.data(), static_cast<int64_t>(l.positions.size())),
               vecView(l.elad.data(), static_cast<int64_t>(l.elad.size())), store.count(), store, "labelled", 8000,
               false, errmes);
    }
    int32_t unit_ = 0;
};

// A labelling record: lead, NLS, trailing-ones flag, ACDIM, name, names flag, set names,
// letters, positions, NE, element names.
Bytes labellingRecord(int32_t nls, bool trailingOnes, const std::vector<std::string>& sets, const std::string& letters,
                      const std::vector<int32_t>& positions, const std::vector<std::string>& elements)
{
    Fields f;
    // The leading integers lie at bytes 4, 8 and 12, the name at 16 to 27, and the names flag at
    // 28. The test without names relies on these offsets.
    f.text("    ").i32(nls).i32(trailingOnes ? 1 : 0).i32(static_cast<int32_t>(sets.size()));
    f.text("COEF        ").i32(1);
    // Names are filled to 12 characters. A longer one would make the unsigned subtraction wrap, so
    // the names given here must not exceed that.
    for (const std::string& s : sets) f.text(s + std::string(12 - s.size(), ' '));
    f.text(letters);
    for (int32_t p : positions) f.i32(p);
    f.i32(static_cast<int32_t>(elements.size()));
    for (const std::string& e : elements) f.text(e + std::string(12 - e.size(), ' '));
    return f.bytes();
}

// An element-name block of one record.
Bytes namesRecord(const std::vector<std::string>& names)
{
    Fields f;
    // The 1 says that this is the last record of the block. The number of names follows twice, as
    // the total and as the part held in this record.
    f.text("    ").i32(1).i32(static_cast<int32_t>(names.size())).i32(static_cast<int32_t>(names.size()));
    for (const std::string& n : names) f.text(n + std::string(12 - n.size(), ' '));
    return f.bytes();
}

TEST_F(WriteLabelled, RepeatedSetGetsOneElementNameBlock)
{
    // "A" and "a" are the same set, as case does not matter, and both point at name 1 of the
    // store. Three labelled dimensions therefore need just two name blocks, which is the 2
    // expected in the labelling record.
    Labelling l{3, textsOf(12, {"A", "B", "a"}), textsOf(1, {"k", "k", "k"}), {7, 8, 9}, {1, 4, 1}};
    write({3, 2, 3, 1, 1, 1, 1}, l);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> records = recordsOf(unit_);
    // The sum follows the file: header and descriptor, the labelling record, two name blocks, and
    // three data records for a single block of values.
    ASSERT_EQ(records.size(), 2u + 1u + 2u + 3u);
    EXPECT_EQ(records[0], Fields().text("LABL").bytes());
    EXPECT_EQ(records[1], descriptor("RE", "labelled", {3, 2, 3, 1, 1, 1, 1}));
    EXPECT_EQ(records[2], labellingRecord(2, false, {"A", "B", "a"}, "kkk", {7, 8, 9}, {}));
    EXPECT_EQ(records[3], namesRecord({"a1", "a2", "a3"}));
    EXPECT_EQ(records[4], namesRecord({"b1", "b2"}));
    EXPECT_EQ(intAt(records[5], 4), 3);  // the data records follow
}

TEST_F(WriteLabelled, OneElementDimensionIsListedAndUnknownSetHasNoBlock)
{
    // The second dimension has extent 1 and points at name 6 of the store, so "e1" goes into the
    // labelling record itself. The third set is unknown and gets neither a block nor a listed
    // name, which leaves one block, for A.
    Labelling l{3, textsOf(12, {"A", "E", "U"}), textsOf(1, {"k", "e", "u"}), {0, 2, 0}, {1, 6, 0}};
    write({3, 1, 4, 1, 1, 1, 1}, l, true);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> records = recordsOf(unit_);
    ASSERT_EQ(records.size(), 2u + 1u + 1u + 3u);
    EXPECT_EQ(records[2], labellingRecord(1, true, {"A", "E", "U"}, "keu", {0, 2, 0}, {"e1"}));
    EXPECT_EQ(records[3], namesRecord({"a1", "a2", "a3"}));
}

TEST_F(WriteLabelled, ElementNamesAreWrittenAtTwelveCharactersWhateverTheStoreHolds)
{
    // A store whose names are declared longer than the 12 characters an element name has.
    const TextArray store = textsOf(16, {"a1", "a2", "a3"});
    Labelling l{1, textsOf(12, {"A"}), textsOf(1, {"k"}), {0}, {1}};
    const Dims7 extents{3, 1, 1, 1, 1, 1, 1};
    const Array<float, 7> array = numbered(extents);
    const int32_t unit = newFile();
    // The helper write has the 12-character store built in, so this case calls put7re itself.
    put7re(unit, "LABL", array, extents, kOnes, extents, true, false, 1, "COEF", true, 7, l.sets, l.letters,
           vecView(l.positions.data(), 1), vecView(l.elad.data(), 1), store.count(), store, "labelled", 8000, false,
           errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> records = recordsOf(unit);
    ASSERT_EQ(records.size(), 2u + 1u + 1u + 3u);
    EXPECT_EQ(records[3], namesRecord({"a1", "a2", "a3"}));
}

TEST_F(WriteLabelled, BadLabellingIsRefusedAfterHeaderAndDescriptor)
{
    struct Bad {
        std::string what;
        Labelling l;
        Dims7 extents;
        bool trailingOnes;
        std::string status;
    };
    std::vector<Bad> cases;
    // The flag says that the extents beyond ACDIM are ones, but the third extent is 4 with just
    // two dimensions labelled.
    cases.push_back({"extent beyond ACDIM", {2, textsOf(12, {"A", "B"}), textsOf(1, {"k", "k"}), {0, 0}, {1, 4}},
                     {3, 2, 4, 1, 1, 1, 1}, true, "E-ACDIM,ARDIM problem"});
    cases.push_back({"letter", {2, textsOf(12, {"A", "B"}), textsOf(1, {"k", "x"}), {0, 0}, {1, 4}},
                     {3, 2, 1, 1, 1, 1, 1}, false, "E-Unexpected STELST x"});
    // The store has six names, so place 7 lies one beyond its end.
    cases.push_back({"ELAD", {1, textsOf(12, {"E"}), textsOf(1, {"e"}), {0}, {7}}, {1, 1, 1, 1, 1, 1, 1}, false,
                     "E-Unexpected ELAD"});
    // An array has seven dimensions at most, so eight cannot be labelled.
    cases.push_back({"ACDIM", {8, textsOf(12, {"A"}), textsOf(1, {"k"}), {0}, {1}}, {1, 1, 1, 1, 1, 1, 1}, false,
                     "E-Unexpected ACDIM"});
    for (Bad& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.extents, c.l, c.trailingOnes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        // The labelling is examined after the header and descriptor have gone out, so these two
        // records remain on the file. The labelling record itself must not be started.
        EXPECT_EQ(recordsOf(unit_).size(), 2u);
    }
}

TEST_F(WriteLabelled, WithoutNamesTheLettersAreNotExamined)
{
    // The letter "x" is the one refused in the test above. Here the names flag is off, so it must
    // pass.
    Labelling l{2, textsOf(12, {"A", "B"}), textsOf(1, {"k", "x"}), {3, 4}, {1, 4}};
    write({3, 2, 1, 1, 1, 1, 1}, l, false, false);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> records = recordsOf(unit_);
    ASSERT_EQ(records.size(), 2u + 1u + 3u);
    EXPECT_EQ(intAt(records[2], 4), 0);                    // NLS
    EXPECT_EQ(intAt(records[2], 28), 0);                   // names flag
    // No element names follow the count in this case, so it is the last integer of the record.
    EXPECT_EQ(intAt(records[2], records[2].size() - 4), 0);  // NE
}

TEST_F(WriteArrays, Put7rWritesAnUnlabelledArrayAndKeepsTheLongNameWarning)
{
    const Dims7 extents{2, 3, 1, 1, 1, 1, 1};
    const Array<float, 7> array = numbered(extents);
    const int32_t unit = newFile();
    // The name is 75 characters long and is cut to 70. A warning does not stop the writing, and
    // the later steps must not clear it from errmes.
    put7r(unit, "UNLB", array, extents, kOnes, extents, std::string(75, 'n'), 8000, false, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "W-Long name truncated");
    const std::vector<Bytes> records = recordsOf(unit);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1], descriptor("RL", std::string(70, 'n'), {2, 3, 1, 1, 1, 1, 1}));
    EXPECT_EQ(realsAt(records[4], 8), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST_F(WriteArrays, EchoLinesOfArraysWrittenAndReadFollowTheSetting)
{
    const Dims7 extents{2, 3, 1, 1, 1, 1, 1};
    const Array<float, 7> array = numbered(extents);
    Array<float, 7> back = numbered(extents);
    Vec<float> work;
    // This read does not need the work array, so one element is enough, and the same length is
    // passed to fgtr7c.
    work.allocate({1});
    FText<70> longName;
    for (const std::string setting : {"on", "off"}) {
        SCOPED_TRACE(setting);
        echo(setting);
        const std::size_t before = output().size();
        const int32_t unit = newFile();
        // The request to echo is true in both rounds, so it is the global setting alone that
        // decides whether the lines appear.
        put7r(unit, "ECHO", array, extents, kOnes, extents, "", 8000, true, errmes);
        fgtr7c(unit, "ECHO", back, extents, kOnes, extents, true, longName, 1, work, 1, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        const std::string lines = output().substr(before);
        const bool on = setting == "on";
        // Comparing with on tests both directions: the text has to be there for "on" and missing
        // for "off".
        EXPECT_EQ(lines.find("(Written real array, size 2x3") != std::string::npos, on) << lines;
        EXPECT_EQ(lines.find("(Read real array, size 2x3") != std::string::npos, on) << lines;
        EXPECT_EQ(lines.find("header 'ECHO'") != std::string::npos, on) << lines;
    }
}

}  // namespace

}  // namespace write_arrays_test
