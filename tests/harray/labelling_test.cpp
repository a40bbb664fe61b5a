// Set and element labelling read back from files made byte by byte: the per-dimension
// results and the element store of both passes, repeated sets, one-element and unknown
// dimensions, the passes that only move the file on, and the refusals.
#include <string>
#include <vector>

#include "harray/arrays7.h"
#include "harray_fixture.h"

namespace labelling_test {

namespace {

// Builds small Header Array files in memory, runs the labelling readers on them and checks what
// they hand back. labellingRecord and namesBlock make the record bytes, fileWith frames them and
// adds a marker record, and readBoth runs both passes through rdhase into the fixture's members,
// with errmes holding the status. Later tests call the passes one at a time; the bottom pass then
// needs the file where the top pass left it. Names are padded to the 12 characters the records
// use, so a name must not be longer than that.
std::string name12(const std::string& s) { return s + std::string(12 - s.size(), ' '); }

// A labelling record with the names flag `namesFlag` as stored on the file.
Bytes labellingRecord(int32_t nls, const std::vector<std::string>& sets, const std::string& letters,
                      const std::vector<std::string>& elements, int32_t namesFlag = 1)
{
    Fields f;
    // The fixed part comes first: four blanks, NLS, -1, the number of labelled dimensions, the
    // 12-character name and the names flag. The order of these calls is the layout of the record.
    f.text("    ").i32(nls).i32(-1).i32(static_cast<int32_t>(sets.size())).text(name12("COEF")).i32(namesFlag);
    for (const std::string& s : sets) f.text(name12(s));
    f.text(letters);
    // The positions are made up as 10, 20, 30 and so on, so a value read back shows which
    // dimension it was stored for.
    for (std::size_t i = 1; i <= sets.size(); ++i) f.i32(static_cast<int32_t>(10 * i));
    f.i32(static_cast<int32_t>(elements.size()));
    for (const std::string& e : elements) f.text(name12(e));
    return f.bytes();
}

// An element-name block of one record per group of names, counting down to 1.
std::vector<Bytes> namesBlock(const std::vector<std::vector<std::string>>& records)
{
    // The total over all records is needed before the first one is built, because each record
    // carries it beside its own count. The groups {b1, b2} and {b3} give the headings 2, 3, 2 and
    // 1, 3, 1.
    int32_t total = 0;
    for (const auto& r : records) total += static_cast<int32_t>(r.size());
    std::vector<Bytes> out;
    int32_t krec = static_cast<int32_t>(records.size());
    for (const auto& r : records) {
        Fields f;
        f.text("    ").i32(krec--).i32(total).i32(static_cast<int32_t>(r.size()));
        for (const std::string& n : r) f.text(name12(n));
        out.push_back(f.bytes());
    }
    return out;
}

// Stands after the last block; finding it as the next record shows that a pass consumed neither
// too few nor too many records.
const Bytes kMarker = Fields().text("NEXT").bytes();

class Labelling : public HarrayTest {
protected:
    // A file of the labelling record, the blocks and a marker record after them.
    int32_t fileWith(const Bytes& labelling, const std::vector<std::vector<Bytes>>& blocks)
    {
        std::vector<Bytes> records = {labelling};
        for (const auto& b : blocks) records.insert(records.end(), b.begin(), b.end());
        records.push_back(kMarker);
        return fileOf(framed(records));
    }
    void readBoth(int32_t unit, const Dims7& extents, bool labels, int32_t mmel = 20, int32_t ddset = 7)
    {
        // Drops the status of an earlier call, so that the status a test sees belongs to this one.
        errmes.clear();
        // mmel is the room the reader is told of, while the store has 20 places: a test may pass
        // less to provoke a refusal but must not pass more.
        rdhase(unit, extents, labels, l.trailingOnes, l.acdim, l.name, l.namesFlag, ddset, l.setNames, l.setIndex,
               l.statusLetters, l.positions, l.elementStart, blockCount, blockSizes, mmel, "MMEL", store, nelements,
               errmes);
    }
    void expectMarkerNext(int32_t unit)
    {
        Bytes next;
        // A failure here leaves this helper alone; the test that called it goes on.
        ASSERT_EQ(unitio::readRecord(unit, next), unitio::kOk);
        EXPECT_EQ(next, kMarker);
    }
    std::vector<int32_t> listOf(const Vec<int32_t>& v) const { return {v.begin(), v.end()}; }

    Labels7 l;
    // One size for each of the seven possible dimensions, allocated before a reader fills them.
    Vec<int32_t> blockSizes = sized(7);
    int32_t blockCount = 0;
    TextArray store{12, 20};
    int32_t nelements = 0;

private:
    // Static because it runs while blockSizes is being initialised and needs nothing of the
    // object.
    static Vec<int32_t> sized(int64_t n)
    {
        Vec<int32_t> v;
        v.allocate({n});
        return v;
    }
};

TEST(ReadLogical, OnlyTheLowestByteCounts)
{
    // 256 and -256 have a zero lowest byte and become 0 although they are not zero themselves; 257
    // has 1 there and -1 has all bits set, so both become 1.
    for (const auto& [stored, truth] : std::vector<std::pair<int32_t, int32_t>>{{256, 0}, {-1, 1}, {1, 1}, {0, 0},
                                                                                  {257, 1}, {-256, 0}}) {
        int32_t logical = stored;
        zkclog(logical);
        EXPECT_EQ(logical, truth) << stored;
    }
}

TEST_F(Labelling, RepeatedSetTakesTheNamesOfItsFirstDimension)
{
    // Three k dimensions but NLS 2 and two blocks: the third set is the first one again, in the
    // other letter case, and brings no block of its own. The names of B are spread over two
    // records.
    const int32_t unit = fileWith(labellingRecord(2, {"A", "B", "a"}, "kkk", {}),
                                  {namesBlock({{"a1", "a2"}}), namesBlock({{"b1", "b2"}, {"b3"}})});
    readBoth(unit, {2, 3, 2, 1, 1, 1, 1}, true);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_TRUE(l.trailingOnes);
    EXPECT_TRUE(l.namesFlag);
    EXPECT_EQ(l.acdim, 3);
    EXPECT_EQ(l.name.trimmedStr(), "COEF");
    EXPECT_EQ(listOf(l.setIndex), (std::vector<int32_t>{1, 2, 1, 0, 0, 0, 0}));
    EXPECT_EQ(listOf(l.positions), (std::vector<int32_t>{10, 20, 30, 0, 0, 0, 0}));
    // Starts add up the names of the different sets: A at 1, B at 1 + 2 = 3, and the repeated set
    // shares the start of A. The store therefore holds 2 + 3 = 5 names, not 7.
    EXPECT_EQ(l.elementStart(1), 1);
    EXPECT_EQ(l.elementStart(2), 3);
    EXPECT_EQ(l.elementStart(3), 1);
    EXPECT_EQ(nelements, 5);
    EXPECT_EQ(blockCount, 2);
    EXPECT_EQ(blockSizes(1), 2);
    EXPECT_EQ(blockSizes(2), 3);
    for (int32_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(store(i).trimmedStr(), std::vector<std::string>({"a1", "a2", "b1", "b2", "b3"})[i - 1]);
    }
    EXPECT_EQ(l.setNames(4).trimmedStr(), "");
    expectMarkerNext(unit);
}

TEST_F(Labelling, OneElementNameFollowsTheBlocksAndUnknownSetHasNoStart)
{
    // The name e7 is part of the labelling record and has no block, yet it takes its place in the
    // store after a1 and a2. The u dimension has extent 4 but adds no names, so the count is 2 + 1
    // = 3.
    const int32_t unit = fileWith(labellingRecord(1, {"A", "E", "U"}, "keu", {"e7"}), {namesBlock({{"a1", "a2"}})});
    readBoth(unit, {2, 1, 4, 1, 1, 1, 1}, true);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(nelements, 3);
    EXPECT_EQ(store(3).trimmedStr(), "e7");
    EXPECT_EQ(l.elementStart(1), 1);
    EXPECT_EQ(l.elementStart(2), 3);
    // The store counts from 1, so 0 cannot be mistaken for a start.
    EXPECT_EQ(l.elementStart(3), 0);
    expectMarkerNext(unit);
}

TEST_F(Labelling, WithoutLabelsThePassesSkipExactlyTheAnnouncedBlocks)
{
    // The first block is three records long, so skipping one record per block would stop too
    // early: four records must go by before the marker.
    const int32_t unit = fileWith(labellingRecord(2, {"A", "B"}, "kk", {}),
                                  {namesBlock({{"a1"}, {"a2"}, {"a3"}}), namesBlock({{"b1", "b2"}})});
    // 99 is not a possible number of dimensions, so any write to acdim would show.
    l.acdim = 99;
    readBoth(unit, {3, 2, 1, 1, 1, 1, 1}, false, 1, 1);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(l.acdim, 99);  // the top pass read NLS alone
    expectMarkerNext(unit);
}

TEST_F(Labelling, NamesFlagStoredAs256IsFalse)
{
    // 256 has a zero lowest byte and so counts as false. With NLS 0 the marker comes straight
    // after the labelling record.
    const int32_t unit = fileWith(labellingRecord(0, {"A"}, "k", {}, 256), {});
    readBoth(unit, {3, 1, 1, 1, 1, 1, 1}, true);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_FALSE(l.namesFlag);
    expectMarkerNext(unit);
}

TEST_F(Labelling, RefusalsOfTheCallerAndOfTheFile)
{
    struct Refusal {
        std::string what;
        Bytes labelling;
        std::vector<std::vector<Bytes>> blocks;
        int32_t mmel, ddset;
        std::string status;
    };
    // Every row is read with extent 3 for the first dimension. The block of two names is therefore
    // one short, and where the room is 3 the sets A and B need 3 + 1 = 4 places.
    const std::vector<Refusal> cases = {
        {"lists for six dimensions", labellingRecord(1, {"A"}, "k", {}), {namesBlock({{"a1"}})}, 20, 6,
         "E-DDSET problem"},
        {"unknown letter", labellingRecord(1, {"A", "B"}, "kx", {}), {namesBlock({{"a1"}})}, 20, 7,
         "E-Unexpected RDELST x"},
        {"block smaller than the extent", labellingRecord(1, {"A"}, "k", {}), {namesBlock({{"a1", "a2"}})}, 20, 7,
         "E-Size problem"},
        {"store too small", labellingRecord(2, {"A", "B"}, "kk", {}),
         {namesBlock({{"a1", "a2", "a3"}}), namesBlock({{"b1"}})}, 3, 7, "E-Parameter value problem"},
        {"fewer blocks than announced", labellingRecord(2, {"A"}, "k", {}), {namesBlock({{"a1", "a2", "a3"}})}, 20, 7,
         "E--TYPE: 1  POSITION: 160"},
        {"fewer one-element names than announced", labellingRecord(0, {"E"}, "e", {"e1", "e2"}), {}, 20, 7,
         "E--TYPE: 1  POSITION: 170"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // fileWith adds the marker here too, so in the row that announces two blocks but has one,
        // the marker stands where the second block should start.
        const int32_t unit = fileWith(c.labelling, c.blocks);
        readBoth(unit, {3, 1, 1, 1, 1, 1, 1}, true, c.mmel, c.ddset);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        closeFile(unit);
    }
}

TEST_F(Labelling, TopPassCountsTheNamesAndLeavesTheFileAtTheFirstBlock)
{
    const std::vector<Bytes> block = namesBlock({{"a1", "a2"}});
    const int32_t unit = fileWith(labellingRecord(2, {"A", "B", "a", "E"}, "kkke", {"e1"}),
                                  {block, namesBlock({{"b1", "b2", "b3"}})});
    int32_t nls = 0;
    int32_t ne = 0;
    TextArray elementList(12, 7);
    rdhset(unit, {2, 3, 2, 1, 1, 1, 1}, true, l.trailingOnes, l.acdim, l.name, nls, ne, elementList, l.namesFlag, 7,
           l.setNames, l.setIndex, l.statusLetters, l.positions, nelements, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(nls, 2);
    EXPECT_EQ(ne, 1);
    EXPECT_EQ(elementList(1).trimmedStr(), "e1");
    EXPECT_EQ(elementList(2).trimmedStr(), "");
    // The extents give the count before any block is read: 2 for A, 3 for B and 1 for e1 make 6,
    // and the repeated set adds nothing.
    EXPECT_EQ(nelements, 6);
    // Only the bottom pass points a repeated set at its first dimension.
    EXPECT_EQ(listOf(l.setIndex), (std::vector<int32_t>{1, 2, 3, 4, 0, 0, 0}));
    // The names counted above are still unread: the file has to stand at the first block, where
    // the bottom pass starts.
    Bytes next;
    ASSERT_EQ(unitio::readRecord(unit, next), unitio::kOk);
    EXPECT_EQ(next, block[0]);
}

TEST_F(Labelling, BottomPassMustFindTheNamesTheTopPassCounted)
{
    const int32_t unit = fileWith(labellingRecord(1, {"A"}, "k", {}), {namesBlock({{"a1", "a2"}})});
    const Dims7 extents = {2, 1, 1, 1, 1, 1, 1};
    int32_t nls = 0;
    int32_t ne = 0;
    TextArray elementList(12, 7);
    rdhset(unit, extents, true, l.trailingOnes, l.acdim, l.name, nls, ne, elementList, l.namesFlag, 7, l.setNames,
           l.setIndex, l.statusLetters, l.positions, nelements, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // Raises the count from 2 to 3 between the passes, so the two names the bottom pass finds no
    // longer match what it was told to expect.
    ++nelements;
    rdhseb(unit, extents, true, l.acdim, nls, ne, elementList, l.namesFlag, 7, l.setNames, l.setIndex,
           l.statusLetters, l.positions, l.elementStart, blockCount, blockSizes, 20, "MMEL", store, nelements, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-TPSTEL problem");
    EXPECT_NE(output().find("A fatal error has occurred"), std::string::npos);
}

TEST_F(Labelling, UnknownModeLetterIsRefused)
{
    // The record is well formed, so the refusal comes from the mode letter X passed below.
    const int32_t unit = fileWith(labellingRecord(0, {"A"}, "u", {}), {});
    int32_t nls = 0;
    int32_t ne = 0;
    TextArray elementList(12, 7);
    rdhse(unit, {1, 1, 1, 1, 1, 1, 1}, "X", l.trailingOnes, l.acdim, l.name, nls, ne, elementList, l.namesFlag, 7,
          l.setNames, l.setIndex, l.statusLetters, l.positions, l.elementStart, blockCount, blockSizes, 20, "MMEL",
          store, nelements, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected HMTORD");
    EXPECT_NE(output().find("A fatal error has occurred"), std::string::npos);
}

TEST_F(Labelling, DamagedLabellingRecordsAreRefused)
{
    // Cut to 20 bytes below, this record ends inside its fixed part: four blanks, three integers
    // and 4 of the name's 12 characters. framed then wraps those bytes as a record of their own,
    // so the content is short and not the framing.
    const Bytes whole = labellingRecord(1, {"A"}, "k", {});
    struct Damage {
        std::string what;
        Bytes file;
        Dims7 extents;
        std::string status;
    };
    // The lists have seven entries, so a count of eight must stop the reader before it fills them.
    // In the repeated-set row the first dimension has extent 2 and the second 3, and one block of
    // names cannot serve both.
    const std::vector<Damage> cases = {
        {"eight labelled dimensions",
         framed({labellingRecord(0, {"A", "B", "C", "D", "E", "F", "G", "H"}, "uuuuuuuu", {})}),
         {1, 1, 1, 1, 1, 1, 1}, "E-ACDIM problem"},
        {"eight one-element names", framed({labellingRecord(0, {"A"}, "u", {"1", "2", "3", "4", "5", "6", "7", "8"})}),
         {1, 1, 1, 1, 1, 1, 1}, "E-NELTRD problem"},
        {"repeated set of another extent",
         framed({labellingRecord(1, {"A", "a"}, "kk", {}), namesBlock({{"a1", "a2"}})[0]}), {2, 3, 1, 1, 1, 1, 1},
         "E-Size problem"},
        {"no labelling record", Bytes{}, {1, 1, 1, 1, 1, 1, 1}, "E--END OF FILE DURING READ"},
        {"labelling record cut short", framed({Bytes(whole.begin(), whole.begin() + 20)}), {1, 1, 1, 1, 1, 1, 1},
         "E--READ ERROR"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes are stored without the marker that fileWith would add, so the row with no
        // bytes gives an empty file.
        const int32_t unit = fileOf(c.file);
        readBoth(unit, c.extents, true);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        closeFile(unit);
    }
}

}  // namespace

}  // namespace labelling_test
