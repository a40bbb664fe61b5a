// Reading real arrays of up to seven dimensions: labelled and unlabelled arrays of one to
// seven dimensions written and read back, shapes that differ by extents of 1, the slice at
// one element, the direct-access form, and files damaged in their ranges, counts, labelling
// and element-name blocks, which give an "E-" status.
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "harray/arrays7.h"
#include "harray_fixture.h"

namespace read_arrays_test {

namespace {

// Serves both as the start position (1,1,1,1,1,1,1) and as the base shape in which an array of
// fewer dimensions keeps its trailing extents at 1.
const Dims7 kOnes{1, 1, 1, 1, 1, 1, 1};
const Dims7 kThreeByFour{3, 4, 1, 1, 1, 1, 1};

// The int64_t{1} seed makes the running product 64-bit; with a plain 1 the fold would be done in
// int and could overflow for large extents.
int64_t countOf(const Dims7& e) { return std::accumulate(e.begin(), e.end(), int64_t{1}, std::multiplies<>()); }

// Element i in storage order gets first + (i - 1), so a 3 x 4 array holds 1 to 12 and a value
// found after a read tells which element it came from. The arrays here are small enough for these
// floats to be exact, which is why the tests compare with ==.
Array<float, 7> arrayOf(const Dims7& extents, float first = 1.0f)
{
    Array<float, 7> a;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns one.
    EXPECT_EQ(a.allocate({extents[0], extents[1], extents[2], extents[3], extents[4], extents[5], extents[6]}), 0);
    for (int64_t i = 1; i <= a.size(); ++i) a.flat(i) = first + static_cast<float>(i - 1);
    return a;
}

// Takes its allocation from arrayOf and then overwrites the rising values, so that cells a read
// leaves alone can be told from the ones it fills.
Array<float, 7> filled(const Dims7& extents, float value)
{
    Array<float, 7> a = arrayOf(extents);
    std::fill(a.begin(), a.end(), value);
    return a;
}

// The labelling results a reader hands back, with an element store of 100 names.
struct Labels : Labels7 {
    // Room for 100 names of 12 characters. The count must not be less than the 100 that is passed
    // beside l.store in the read calls.
    TextArray store{12, 100};
};

// Element names of set s: "s1", "s2", ...
std::vector<std::string> namesOf(const std::string& set, int32_t n)
{
    std::vector<std::string> names;
    for (int32_t i = 1; i <= n; ++i) names.push_back(numbered(set, i));
    return names;
}

// Fixture for the read tests. The write helpers put arrays on a unit and the read helper leaves
// its outcome in errmes, so a caller checks errmes straight after the call and clears it before a
// new case that follows an expected error.
class ReadArrays : public HarrayTest {
protected:
    // Writes an "RE" array labelled over the sets `sets` (all 'k'), whose element names
    // stand in one store, set after set (a repeated set taking the names of its first).
    void writeLabelled(int32_t unit, const std::string& header, const Array<float, 7>& a, const Dims7& extents,
                       const std::vector<std::string>& sets, int32_t limit)
    {
        errmes.clear();
        const int32_t acdim = static_cast<int32_t>(sets.size());
        TextArray setNames(12, 7), letters(1, 7), store(12, 100);
        // elad holds, for each dimension, the 1-based place in store where the names of its set
        // begin. positions stays at 0 throughout.
        std::vector<int32_t> positions(7, 0), elad(7, 0);
        int32_t used = 0;
        // i counts from 1 for the text arrays, while sets, extents and elad are indexed from 0,
        // hence the i - 1.
        for (int32_t i = 1; i <= acdim; ++i) {
            setNames(i) = sets[i - 1];
            letters(i) = "k";
            // The search finds at least the entry itself, so first is never past the end. For REG,
            // COM, REG the third entry gives first = 0, which is less than 2, so it shares the
            // start of the first REG and adds no names to the store.
            const auto first = std::find(sets.begin(), sets.end(), sets[i - 1]) - sets.begin();
            if (first < i - 1) {
                elad[i - 1] = elad[first];
                continue;
            }
            // Must be taken before the names are added, as the next line moves used on. With REG
            // of 7 and COM of 4 elements the starts are 1 and 8, and a following SRC starts at 12.
            // The seven-dimensional case uses 7 + 4 + 2 + 2 + 2 + 2 = 19 of the 100 places.
            elad[i - 1] = used + 1;
            for (const std::string& n : namesOf(sets[i - 1], extents[i - 1])) store(++used) = n;
        }
        put7re(unit, header, a, extents, kOnes, extents, true, true, acdim, "COEF", true, 7, setNames, letters,
               vecView(positions.data(), 7), vecView(elad.data(), 7), used, store, "labelled", limit, false, errmes);
        // A fatal failure here leaves this helper but not the test that called it, so the caller
        // still goes on to its next statement.
        ASSERT_TRUE(errmes.ok()) << errmes.str();
    }
    // A new file holding the 3 x 4 array `written` as "RL34" and as the matrix "MA34".
    int32_t writeThreeByFour(const Array<float, 7>& written)
    {
        // errmes is neither cleared nor checked in this helper; both callers assert that it is ok
        // once the unit is returned.
        const int32_t unit = newFile();
        put7r(unit, "RL34", written, kThreeByFour, kOnes, kThreeByFour, "", 8000, false, errmes);
        // putrm is given a two-dimensional array, so the same 12 values are copied across in
        // storage order and both headers hold equal data.
        Array<float, 2> matrix;
        matrix.allocate({3, 4});
        std::copy(written.begin(), written.end(), matrix.begin());
        putrm(unit, "MA34", matrix, 3, 4, 3, 4, "", errmes);
        return unit;
    }
    void readLabelled(int32_t unit, const std::string& header, Array<float, 7>& a, const Dims7& extents, Labels& l)
    {
        // One element is enough, because a read whose shape matches the file goes straight into
        // the target and needs no staging.
        Vec<float> work;
        work.allocate({1});
        FText<70> longName;
        // Drops the status of an earlier call so that what the caller finds in errmes belongs to
        // this read. The helper makes no assertion, since the damaged-file tests expect it to
        // fail.
        errmes.clear();
        fgr7ce(unit, header, a, extents, kOnes, extents, false, longName, true, l, 100, "MMEL", l.store, 1, work, 1,
               errmes);
    }
};

TEST_F(ReadArrays, LabelledAndUnlabelledArraysOfOneToSevenDimensionsReadBack)
{
    const std::vector<int32_t> sizes = {7, 4, 3, 2, 2, 2, 2};
    const std::vector<std::string> setsOf = {"REG", "COM", "REG", "SRC", "T1", "T2", "T3"};
    // The limit is the number of values in a block. The arrays hold 7, 28, 196, 392, 784, 1568 and
    // 3136 values, so 8000 takes each of them in one block, while 50 splits them from three
    // dimensions on.
    for (int32_t limit : {8000, 50}) {
        for (int32_t ndim = 1; ndim <= 7; ++ndim) {
            SCOPED_TRACE(numbered("limit " + std::to_string(limit) + ", dimensions ", ndim));
            Dims7 extents = kOnes;
            for (int32_t k = 0; k < ndim; ++k) extents[k] = sizes[k];
            // A set has one size wherever it is used, so the third extent becomes 7 and the 3 in
            // sizes is replaced.
            if (ndim >= 3) extents[2] = extents[0];  // the set REG repeats
            const std::vector<std::string> sets(setsOf.begin(), setsOf.begin() + ndim);
            // Starting at 0.5 gives values that end in .5, while the targets below are prefilled
            // with whole numbers from -1. No prefilled cell can therefore pass for one that was
            // read.
            const Array<float, 7> written = arrayOf(extents, 0.5f);
            const int32_t unit = newFile();
            writeLabelled(unit, "LABL", written, extents, sets, limit);
            put7r(unit, "PLAI", written, extents, kOnes, extents, "plain", limit, false, errmes);
            ASSERT_TRUE(errmes.ok()) << errmes.str();

            Array<float, 7> read = arrayOf(extents, -1.0f);
            Labels l;
            readLabelled(unit, "LABL", read, extents, l);
            ASSERT_TRUE(errmes.ok()) << errmes.str();
            EXPECT_TRUE(std::equal(read.begin(), read.end(), written.begin()));
            EXPECT_EQ(l.acdim, ndim);
            EXPECT_TRUE(l.namesFlag);
            EXPECT_TRUE(l.trailingOnes);
            EXPECT_EQ(l.name.trimmedStr(), "COEF");
            // Counts the names that earlier distinct sets take in the store, mirroring used in
            // writeLabelled.
            int32_t expectedStore = 0;
            for (int32_t i = 1; i <= ndim; ++i) {
                EXPECT_EQ(l.setNames(i).trimmedStr(), sets[i - 1]);
                // REG in third place is the one repeated set. Its set index must point back to 1,
                // and it must not move the expected store position.
                const bool repeated = i == 3;
                EXPECT_EQ(l.setIndex(i), repeated ? 1 : i);
                if (!repeated) {
                    EXPECT_EQ(l.elementStart(i), expectedStore + 1);
                    EXPECT_EQ(l.store(expectedStore + 1).trimmedStr(), sets[i - 1] + "1");
                    // With REG of 7 elements, COM is then expected to start at 8, where the store
                    // holds "COM1", and SRC at 12, as the second REG adds nothing.
                    expectedStore += extents[i - 1];
                }
            }
            if (ndim >= 3) {
                // The repeated set shares the names of the first dimension, which begin the store.
                EXPECT_EQ(l.elementStart(3), 1);
            }

            // The plain array into a vector, then into the block of a larger array.
            std::vector<float> vector(static_cast<std::size_t>(countOf(extents)) + 1, -1.0f);
            Dims7 found{};
            FText<70> longName;
            // Start position 2 in a vector one longer than the array: the values fill it from the
            // second element to the last, which is why the comparison below begins at begin() + 1.
            gtrvad(unit, "PLAI", vecView(vector.data(), static_cast<int64_t>(vector.size())),
                   static_cast<int32_t>(vector.size()), "NVEC", 2, found, ndim, longName, false, errmes);
            ASSERT_TRUE(errmes.ok()) << errmes.str();
            EXPECT_EQ(found, extents);
            EXPECT_EQ(longName.trimmedStr(), "plain");
            EXPECT_TRUE(std::equal(vector.begin() + 1, vector.end(), written.begin()));
            Dims7 declared = extents;
            // The target is one longer in the last used dimension and the block starts at index 2
            // there, so it ends exactly at the edge. For 7 x 4 the target is 7 x 5, and file
            // element (7,4) lands on (7,5).
            declared[ndim - 1] += 1;
            Dims7 start = kOnes;
            start[ndim - 1] = 2;
            Array<float, 7> big = arrayOf(declared, -1.0f);
            Vec<float> work;
            work.allocate({1});
            fgtr7c(unit, "PLAI", big, declared, start, extents, false, longName, 1, work, 1, errmes);
            ASSERT_TRUE(errmes.ok()) << errmes.str();
            Dims7 last = extents;
            last[ndim - 1] += 1;
            EXPECT_EQ(big(last[0], last[1], last[2], last[3], last[4], last[5], last[6]),
                      written(extents[0], extents[1], extents[2], extents[3], extents[4], extents[5], extents[6]));
            // The first cell lies before the block and must keep its prefilled value.
            EXPECT_EQ(big(1, 1, 1, 1, 1, 1, 1), -1.0f);
        }
    }
}

TEST_F(ReadArrays, ShapeThatDiffersByExtentsOfOneGoesThroughTheWorkVector)
{
    const Array<float, 7> written = arrayOf(kThreeByFour);
    const Dims7& onFile = kThreeByFour;
    const int32_t unit = writeThreeByFour(written);
    ASSERT_TRUE(errmes.ok());

    // The extents other than 1 are 3 and 4 in the same order as on the file, so the shape is
    // accepted, but as it is not identical the values pass through work, which needs 3 * 4 = 12
    // elements.
    const Dims7 expected{3, 1, 4, 1, 1, 1, 1};
    Array<float, 7> target = arrayOf(expected, 0.0f);
    Vec<float> work;
    work.allocate({12});
    FText<70> longName;
    fgtr7c(unit, "RL34", target, expected, kOnes, expected, false, longName, 12, work, 1, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_TRUE(std::equal(target.begin(), target.end(), written.begin()));
    // The vector still has 12 elements; it is the stated size of 11 that falls one short and is
    // refused.
    fgtr7c(unit, "RL34", target, expected, kOnes, expected, false, longName, 11, work, 1, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-DWORK too small");

    // A matrix read into the third index 2 of a 3 x 4 x 2 array is not exact either.
    const Dims7 declared{3, 4, 2, 1, 1, 1, 1};
    Array<float, 7> deep = filled(declared, 0.0f);
    errmes.clear();
    // Start 2 in the third dimension puts file element (3,4) at (3,4,2), while the layer with
    // third index 1 must stay at 0.
    fgtr7c(unit, "MA34", deep, declared, {1, 1, 2, 1, 1, 1, 1}, onFile, false, longName, 12, work, 1, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(deep(3, 4, 2, 1, 1, 1, 1), 12.0f);
    EXPECT_EQ(deep(3, 4, 1, 1, 1, 1, 1), 0.0f);

    // The matrix read exactly into a block of a larger matrix, and into a vector.
    const Dims7 larger{4, 5, 1, 1, 1, 1, 1};
    Array<float, 7> block = filled(larger, 0.0f);
    // The stated work size is 1, which is enough only because this read is exact. The block runs
    // from (2,2) to (2 + 3 - 1, 2 + 4 - 1) = (4,5), the last cell of the target.
    fgtr7c(unit, "MA34", block, larger, {2, 2, 1, 1, 1, 1, 1}, onFile, false, longName, 1, work, 1, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(block(2, 2, 1, 1, 1, 1, 1), 1.0f);
    EXPECT_EQ(block(4, 5, 1, 1, 1, 1, 1), 12.0f);
    EXPECT_EQ(block(1, 1, 1, 1, 1, 1, 1), 0.0f);
    std::vector<float> vector(12);
    Dims7 found{};
    gtrvad(unit, "MA34", vecView(vector.data(), 12), 12, "NVEC", 1, found, 2, longName, false, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(found, onFile);
    EXPECT_TRUE(std::equal(vector.begin(), vector.end(), written.begin()));
}

// Without a lent work vector the reader stages such an array in memory of its own: the
// values land where the lent vector puts them, and an exact read needs no staging at all.
TEST_F(ReadArrays, ShapeThatDiffersByExtentsOfOneStagedWithoutALentWorkVector)
{
    const Array<float, 7> written = arrayOf(kThreeByFour);
    const Dims7& onFile = kThreeByFour;
    const int32_t unit = writeThreeByFour(written);
    ASSERT_TRUE(errmes.ok());

    // One read request: the declared extents of the target, the index where the block starts, and
    // the shape asked of the file.
    struct Case {
        TextView header;
        Dims7 declared, start, expected;
    };
    const Case cases[] = {
        {"RL34", {3, 1, 4, 1, 1, 1, 1}, kOnes, {3, 1, 4, 1, 1, 1, 1}},  // staged
        {"MA34", {3, 4, 2, 1, 1, 1, 1}, {1, 1, 2, 1, 1, 1, 1}, onFile},  // staged
        {"RL34", {4, 5, 1, 1, 1, 1, 1}, {2, 2, 1, 1, 1, 1, 1}, onFile},  // in place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.str() + " from " + std::to_string(c.start[0]) + "," + std::to_string(c.start[2]));
        // Both targets start at -1, a value that does not occur among the written 1 to 12, so
        // cells outside the block can be recognised after either read.
        Array<float, 7> lent = filled(c.declared, -1.0f);
        Array<float, 7> own = filled(c.declared, -1.0f);
        Vec<float> work;
        work.allocate({12});
        FText<70> longName;
        errmes.clear();
        fgtr7c(unit, c.header, lent, c.declared, c.start, c.expected, false, longName, 12, work, 1, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        Labels l;
        // This overload takes no work vector or size. It still wants the labelling arguments,
        // though the arrays read here carry no labels.
        fgr7ce(unit, c.header, own, c.declared, c.start, c.expected, false, longName, true, l, 100, "MMEL", l.store,
               errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        // Compares the whole targets, so a value placed outside the block by just one of the two
        // forms shows up as well.
        EXPECT_TRUE(std::equal(own.begin(), own.end(), lent.begin()));
        // The targets have 12, 24 and 20 cells, so 0, 12 and 8 of them must still hold -1.
        EXPECT_EQ(std::count(own.begin(), own.end(), -1.0f), own.size() - 12);  // all 12 values placed
    }
}
// Each case must give both its status in errmes and its explanatory line in the printed output.
TEST_F(ReadArrays, WrongShapeRoomOrTypeIsRefused)
{
    const Dims7 onFile{3, 4, 1, 1, 1, 1, 1};
    const Array<float, 7> written = arrayOf(onFile);
    const int32_t unit = newFile();
    put7r(unit, "RL34", written, onFile, kOnes, onFile, "", 8000, false, errmes);
    std::vector<int32_t> ints(12, 1);
    putiv(unit, "INTS", vecView(ints.data(), 12), 12, 1, 3, 4, "", errmes);
    ASSERT_TRUE(errmes.ok());
    struct Refusal {
        std::string header;
        Dims7 declared, start, expected;
        std::string status, line;
    };
    // The first case has the right count of 12 but its extents in the wrong order, the second asks
    // for 20 values where the file has 12, and the third has the right shape but would end at
    // column 2 + 4 - 1 = 5 of a target with 4. The last two fail on the type of the data and on a
    // header that is not there.
    const std::vector<Refusal> cases = {
        {"RL34", {4, 3, 1, 1, 1, 1, 1}, kOnes, {4, 3, 1, 1, 1, 1, 1}, "E-Unexpected amount of data",
         " Expecting data of size 4x3 but found data of size 3x4x1x1x1x1x1 on the file."},
        {"RL34", {5, 4, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1}, {5, 4, 1, 1, 1, 1, 1}, "E-Unexpected amount of data",
         " Amount of data at header 'RL34' is not as expected."},
        {"RL34", {4, 4, 1, 1, 1, 1, 1}, {1, 2, 1, 1, 1, 1, 1}, onFile, "E-INSUFFICIENT MEMORY TO READ DATA",
         "  ** Unable to read array with header 'RL34'."},
        {"INTS", {3, 4, 1, 1, 1, 1, 1}, kOnes, onFile, "E-Unexpected data type and storage method",
         " Expected real data, found integer data"},
        {"NONE", {3, 4, 1, 1, 1, 1, 1}, kOnes, onFile, "E-HEADER NOT FOUND", " There is no header 'NONE' on the file."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.status);
        Array<float, 7> target = arrayOf(c.declared);
        Vec<float> work;
        // Larger than any shape asked for, so a short work vector cannot be the cause of a
        // refusal.
        work.allocate({100});
        FText<70> longName;
        errmes.clear();
        fgtr7c(unit, c.header, target, c.declared, c.start, c.expected, false, longName, 100, work, 1, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        // The newline ties the match to the end of the printed line. The expected lines differ
        // from case to case, so output left by an earlier case cannot satisfy a later one.
        EXPECT_NE(output().find(c.line + "\n"), std::string::npos) << output();
    }
}

// An array with an extent of 0 holds no values, yet the room rule start + extent - 1 <= the
// declared extent still holds in every other dimension.
TEST_F(ReadArrays, EmptyArrayMustStillEndInsideTheTarget)
{
    const Dims7 onFile{0, 4, 1, 1, 1, 1, 1};
    // The source is allocated as 1 x 4 although 0 x 4 is written, so its declared shape has an
    // extent of at least 1 everywhere.
    const Array<float, 7> source = arrayOf({1, 4, 1, 1, 1, 1, 1});
    const int32_t unit = newFile();
    put7r(unit, "RL04", source, {1, 4, 1, 1, 1, 1, 1}, kOnes, onFile, "", 8000, false, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    Vec<float> work;
    work.allocate({10});
    FText<70> longName;
    Array<float, 7> wide = arrayOf({3, 4, 1, 1, 1, 1, 1});
    // The second dimension ends at 1 + 4 - 1 = 4, which just fits in 3 x 4. In the narrow target
    // below the same end exceeds 3, and the read is refused although no value would be stored.
    fgtr7c(unit, "RL04", wide, {3, 4, 1, 1, 1, 1, 1}, kOnes, onFile, false, longName, 10, work, 1, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();

    const Dims7 narrow{3, 3, 1, 1, 1, 1, 1};
    Array<float, 7> target = arrayOf(narrow);
    fgtr7c(unit, "RL04", target, narrow, kOnes, onFile, false, longName, 10, work, 1, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-INSUFFICIENT MEMORY TO READ DATA");
    EXPECT_NE(output().find("  ** Unable to read array with header 'RL04'."), std::string::npos);

    // The bare data records, read after the header and descriptor records.
    errmes.clear();
    // rd7rm in sequential form reads from where the unit stands, so the two records ahead of the
    // data must be passed over first.
    unitio::rewind(unit);
    unitio::skipRecord(unit);
    unitio::skipRecord(unit);
    Dims7 found{};
    rd7rm(unit, "seq", "    ", 0, narrow, target, kOnes, found, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Not enough room in array");
    // The extents found on the file are reported even though the read is refused.
    EXPECT_EQ(found, onFile);
}

TEST_F(ReadArrays, SliceAtOneElementOfALabelledArray)
{
    const Dims7 extents{3, 2, 1, 1, 1, 1, 1};
    const Array<float, 7> written = arrayOf(extents);
    const int32_t unit = newFile();
    writeLabelled(unit, "SLIC", written, extents, {"A", "B"}, 8000);
    put7r(unit, "PLAI", written, extents, kOnes, extents, "", 8000, false, errmes);
    // With fixed false, dimension goes in as 0 and comes back as the dimension where the element
    // was found; with fixed true, the search is confined to the dimension given. An empty message
    // goes with a slice that is found.
    struct SliceCase {
        std::string element;
        bool fixed;
        int32_t dimension;
        std::string header;
        std::vector<float> values;
        int32_t foundDimension;
        std::string message;
    };
    // Element (i,j) holds i + 3 * (j - 1), so b2 gives column 2 as 4, 5, 6 and A2 gives row 2 as
    // 2, 5. Case is ignored in the element name. b1 exists, but not in dimension 1, so fixing that
    // dimension makes the search fail.
    const std::vector<SliceCase> cases = {
        {"b2", false, 0, "SLIC", {4, 5, 6}, 2, ""},
        {"A2", false, 0, "SLIC", {2, 5}, 1, ""},
        {"A2", true, 1, "SLIC", {2, 5}, 1, ""},
        {"b1", true, 1, "SLIC", {}, 0, " Slice element not found in header \"SLIC\"."},
        {"zz", false, 0, "SLIC", {}, 0, " Slice element not found in header \"SLIC\"."},
        {"a1", false, 0, "PLAI", {}, 0, " Header must be of type 'RE' with full set and element labelling"},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.element);
        std::vector<float> destination(5, -1.0f);
        // A copy, since the call can write the found dimension back through it.
        int32_t dimension = c.dimension;
        Dims7 found{};
        FText<70> longName;
        FText<80> message;
        // Neither of the two expected results, 0 and 1, so a flag left unset would fail the check.
        int32_t ok = -1;
        errmes.clear();
        gtrslc(unit, c.header, c.element, dimension, c.fixed, vecView(destination.data(), 5), 5, "NDEST", 2, found, 0,
               longName, 0, ok, message, errmes);
        // An element that is not found, or a header without labels, is reported through ok and
        // message and leaves errmes clean.
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(message.trimmedStr(), c.message.empty() ? "" : c.message);
        EXPECT_EQ(ok, c.foundDimension > 0 ? 1 : 0);
        if (ok != 1) continue;
        EXPECT_EQ(dimension, c.foundDimension);
        // Builds the full destination: the slice starts at position 2 and the rest keeps -1. For
        // b2 that is -1, 4, 5, 6, -1 and for A2 it is -1, 2, 5, -1, -1.
        std::vector<float> expected = {-1.0f};
        expected.insert(expected.end(), c.values.begin(), c.values.end());
        expected.resize(5, -1.0f);
        EXPECT_EQ(destination, expected);
        Dims7 sliceExtents = extents;
        // The sliced dimension shrinks to 1, so b2 gives 3 x 1 and A2 gives 1 x 2.
        sliceExtents[dimension - 1] = 1;
        EXPECT_EQ(found, sliceExtents);
    }
    // A destination too small for the slice names its size parameter.
    std::vector<float> small(2);
    int32_t dimension = 0;
    Dims7 found{};
    FText<70> longName;
    FText<80> message;
    int32_t ok = 0;
    errmes.clear();
    // The slice at b1 has 3 values and the destination 2 places. Unlike a missing element, this
    // does set an error in errmes.
    gtrslc(unit, "SLIC", "b1", dimension, false, vecView(small.data(), 2), 2, "NDEST", 1, found, 0, longName, 0, ok,
           message, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Parameter value problem");
}

TEST_F(ReadArrays, DirectAccessRecordsReadBackIntoABlock)
{
    const Dims7 extents{100, 80, 1, 1, 1, 1, 1};
    const Array<float, 7> written = arrayOf(extents);
    const int32_t unit = newUnit();
    unitio::OpenOptions o;
    o.form = unitio::Form::Direct;
    o.disposition = unitio::Disposition::New;
    // 100 * 80 = 8000 floats of 4 bytes, so the whole array fits in a single record, number 3 in
    // the calls below.
    o.recordLength = 4 * 8000;
    ASSERT_EQ(unitio::open(unit, file("d.wrk"), o), unitio::kOk);
    wr7rm(unit, "dir", " ", 3, extents, written, kOnes, extents, 8000, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();

    const Dims7 declared{101, 81, 1, 1, 1, 1, 1};
    Array<float, 7> target = arrayOf(declared, 0.0f);
    Dims7 found{};
    // From (2,2) the block ends at (101,81), the last cell of the target. Starting at (3,2)
    // further down would end at row 102 and is refused.
    rd7rm(unit, "dir", " ", 3, declared, target, {2, 2, 1, 1, 1, 1, 1}, found, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(found, extents);
    EXPECT_EQ(target(2, 2, 1, 1, 1, 1, 1), written(1, 1, 1, 1, 1, 1, 1));
    EXPECT_EQ(target(101, 81, 1, 1, 1, 1, 1), written(100, 80, 1, 1, 1, 1, 1));
    EXPECT_EQ(target(1, 1, 1, 1, 1, 1, 1), 0.0f);
    rd7rm(unit, "dir", " ", 3, declared, target, {3, 2, 1, 1, 1, 1, 1}, found, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Not enough room in array");

    // A read that fails (here: a unit whose file is not a direct-access one) reports the
    // read's own status value, then the record number.
    const int32_t sequential = newFile("s.har");
    errmes.clear();
    // The output grows through the test, so its length is kept in order to search just what the
    // failing read prints.
    const std::size_t before = output().size();
    rd7rm(sequential, "dir", " ", 3, declared, target, kOnes, found, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--READ ERROR");
    const std::string said = output().substr(before);
    const std::size_t iostat = said.find(numbered("(IOSTAT value is ", unitio::kWrongForm) + ".)");
    EXPECT_NE(iostat, std::string::npos) << said;
    // Also fails if the STOP line is missing, as npos is larger than any position found.
    EXPECT_LT(said.find("**STOP since error during read from unit number"), iostat);
    EXPECT_NE(said.find(" Reading record number 3.", iostat), std::string::npos) << said;
}

// --- Damaged files ------------------------------------------------------------------------

// The base file: "ARR1", an "RE" array of 3 x 4 over the sets A and B, written in two
// blocks. Records: 0 header, 1 descriptor, 2 labelling, 3 and 4 element names of A and B,
// 5 extents, 6 and 7 the first block's ranges and values, 8 and 9 the second block's.
class DamagedArrays : public ReadArrays {
protected:
    std::vector<Bytes> baseRecords()
    {
        const Dims7 extents{3, 4, 1, 1, 1, 1, 1};
        const int32_t unit = newFile("base.har");
        // A limit of 10 is below the 12 values, which forces the second block that several damage
        // cases change or remove.
        writeLabelled(unit, "ARR1", arrayOf(extents), extents, {"A", "B"}, 10);
        std::vector<Bytes> records = recordsOf(unit, "base.har");
        // The damage cases address records by number up to 9, so another layout would make them
        // change the wrong record or run past the end.
        EXPECT_EQ(records.size(), 10u);
        return records;
    }
};

// Overwrites the bytes at offset and leaves the record's length as it is. The offset is counted
// from the start of the record, lead included, and the whole integer must lie inside the record,
// as nothing here checks that.
void setInt(Bytes& record, std::size_t offset, int32_t value)
{
    Fields f;
    f.i32(value);
    std::copy(f.bytes().begin(), f.bytes().end(), record.begin() + static_cast<long>(offset));
}

// One way to damage the base records and the statuses the two readers must then give. An empty
// vectorStatus means that the read into a vector is left out for that case.
struct Damage {
    std::string what;
    std::function<void(std::vector<Bytes>&)> damage;
    std::string labelledStatus;  // fgr7ce with labels, into a 3 x 4 array
    std::string vectorStatus;    // gtrvad into a vector of 12
};

TEST_F(DamagedArrays, GiveAnErrorStatusNeverACrash)
{
    // In the records changed here a lead of four bytes comes first, then the integers. In a ranges
    // record the first and last index of each dimension follow from offset 8, so offset 12 is the
    // end of dimension 1, where 4 exceeds the extent 3, and 16 is the start of dimension 2. In the
    // extents record offset 8 is the number of dimensions and 16 the second extent. The descriptor
    // has its extents from offset 84.
    const std::vector<Damage> cases = {
        {"range beyond the extent", [](auto& r) { setInt(r[6], 12, 4); }, "E-Block outside the array",
         "E-Block outside the array"},
        {"range from index 0", [](auto& r) { setInt(r[8], 4 + 4 + 8, 0); }, "E-Block outside the array",
         "E-Block outside the array"},
        {"blocks that do not add up", [](auto& r) { setInt(r[8], 4 + 4 + 12, 3); },
         "E-Blocks do not add up to the array", "E-Blocks do not add up to the array"},
        {"count of records that does not count down", [](auto& r) { setInt(r[7], 4, 5); }, "E-NREC not as expected",
         "E-NREC not as expected"},
        {"values record cut short", [](auto& r) { r[9].resize(r[9].size() - 4); }, "E--READ ERROR", "E--READ ERROR"},
        {"array ends early", [](auto& r) { r.resize(8); }, "E--END OF FILE DURING READ", "E--END OF FILE DURING READ"},
        {"extents record of three dimensions", [](auto& r) { setInt(r[5], 8, 3); }, "E-Unexpected value of DIM",
         "E-Not implemented"},
        {"extents record of eight dimensions", [](auto& r) { setInt(r[5], 8, 8); }, "E-DIM out of range",
         "E-DIM out of range"},
        {"extents record unlike the descriptor", [](auto& r) { setInt(r[5], 16, 5); }, "E-Not enough room in array",
         "E-Not enough room in array"},
        {"lead that is not blank", [](auto& r) { r[7][0] = 'x'; }, "E-Expected blanks not found",
         "E-Expected blanks not found"},
        {"element-name block cut short", [](auto& r) { r[4].resize(r[4].size() - 12); }, "E--READ ERROR", ""},
        {"element-name block of the wrong size", [](auto& r) {
             // States 3 names in the block where set B has 4, without changing the record's
             // length.
             setInt(r[4], 8, 3);
             setInt(r[4], 12, 3);
         },
         "E-Size problem", ""},
        {"file ending inside the element names", [](auto& r) { r.resize(4); }, "E--END OF FILE DURING READ",
         "E--END OF FILE DURING READ"},
        {"huge number of element-name blocks", [](auto& r) { setInt(r[2], 4, 1000000); }, "E-NLS problem",
         "E-NLS problem"},
        {"labelled dimensions beyond seven", [](auto& r) { setInt(r[2], 12, 9); }, "E-ACDIM problem", ""},
        {"one-element names beyond seven", [](auto& r) { setInt(r[2], r[2].size() - 4, 50); }, "E-NELTRD problem", ""},
        {"labelling record cut short", [](auto& r) { r[2].resize(30); }, "E--READ ERROR", ""},
        {"negative extent", [](auto& r) { setInt(r[1], 84 + 4, -4); }, "E--TYPE: 3  POSITION: 360",
         "E--TYPE: 3  POSITION: 360"},
        {"element count beyond four bytes",
         [](auto& r) {
             // 9999 * 9999 * 99 is 9,898,020,099, which is more than a four-byte integer can hold,
             // so the count must not wrap round to something that looks acceptable.
             setInt(r[1], 84, 9999);
             setInt(r[1], 88, 9999);
             setInt(r[1], 92, 99);
         },
         "E-Unexpected amount of data", "E-Parameter value problem"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh for each case, because the damage changes the records in place.
        std::vector<Bytes> records = baseRecords();
        c.damage(records);
        const int32_t unit = fileOf(framed(records), "damaged.har");
        const Dims7 extents{3, 4, 1, 1, 1, 1, 1};
        Array<float, 7> target = arrayOf(extents);
        Labels l;
        readLabelled(unit, "ARR1", target, extents, l);
        EXPECT_EQ(errmes.trimmedStr(), c.labelledStatus);
        if (!c.vectorStatus.empty()) {
            std::vector<float> vector(12);
            Dims7 found{};
            FText<70> longName;
            // The labelled read has left its own status in errmes, which must not be taken for
            // that of the vector read.
            errmes.clear();
            gtrvad(unit, "ARR1", vecView(vector.data(), 12), 12, "NVEC", 1, found, 7, longName, false, errmes);
            EXPECT_EQ(errmes.trimmedStr(), c.vectorStatus);
        }
        // The next case builds a file of the same name, so the unit is closed first.
        closeFile(unit);
    }
}

}  // namespace

}  // namespace read_arrays_test
