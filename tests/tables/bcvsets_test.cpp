// Set tables read back from a BCV file laid out as the BCV writer lays it out, its set and
// element records made by the system's own writers.
#include <gtest/gtest.h>

#include <string>

#include "foundation/closing.h"
#include "runfiles/openfile.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "tables/memory.h"
#include "tables/memory_fixture.h"
#include "tables/modeltables.h"

namespace bcvsets_test {


namespace {

// The earlier run's tables: COM (c1, c2, c3, known), REG (2 elements, unknown) and SUB
// (c1, c2, known), a subset of COM.
struct EarlierRun {
    TextArray names = texts(12, {"COM", "REG", "SUB"});
    TextArray labels = texts(80, {"", "", ""});
    TextArray types = texts(1, {"n", "n", "n"});
    Vec<int32_t> sizes = ints({3, 2, 2});
    Vec<int32_t> bounds = ints({3, 5, 2});
    Vec<int32_t> firsts = ints({0, 0, 0});
    Vec<int32_t> small = ints({3}), big = ints({1}), offsets = ints({0}), starts = ints({1, 3}), maps = ints({1, 2});
    Vec<int32_t> elad = ints({1, 0, 4});
    TextArray elements = texts(12, {"c1", "c2", "c3", "c1", "c2"});

    static TextArray texts(int length, std::initializer_list<std::string> list)
    {
        TextArray a(length, static_cast<int>(list.size()));
        int i = 0;
        for (const std::string& t : list) a(++i) = TextView(t);
        return a;
    }
    static Vec<int32_t> ints(std::initializer_list<int32_t> list)
    {
        Vec<int32_t> v;
        v.allocate({static_cast<int64_t>(list.size())});
        int i = 0;
        for (int32_t x : list) v(++i) = x;
        return v;
    }
};

}  // namespace

class BcvSetsTest : public MemoryTest {
protected:
    // Writes the BCV file and leaves it open and rewound on `unit`.
    void writeBcv(bool withVersion = true)
    {
        Status s;
        zkunit("new", unit, s);
        int32_t ok = 0;
        opflpn(unit, "old.bcv", "new", "unformatted", ok, s);
        ASSERT_TRUE(ok && !s.failed()) << s.str();
        EarlierRun r;
        int32_t version = 2;
        if (withVersion) putiv(unit, "VRNO", vecView(&version, 1), 1, 1, 1, 1, "version", s);
        wrsts(unit, "ha", 3, 3, r.names, r.sizes, r.labels, false, false, 3, "nnn", s);
        putiv(unit, "SZUB", r.bounds, 3, 1, 3, 1, "upper bounds", s);
        putiv(unit, "SIST", r.firsts, 3, 1, 3, 1, "first indices", s);
        putcv(unit, "STTP", r.types, 3, 1, 3, 1, "STTP - set types", s);
        putiv(unit, "SSMP", r.maps, 2, 1, 2, 1, "SSMAP", s);
        putiv(unit, "SSIO", r.offsets, 1, 1, 1, 1, "SSIOS", s);
        putiv(unit, "SSMS", r.starts, 2, 1, 2, 1, "SSMPST", s);  // one entry more than subsets
        putiv(unit, "SSLS", r.small, 1, 1, 1, 1, "SSLTSN", s);
        putiv(unit, "SSBS", r.big, 1, 1, 1, 1, "SSBGSN", s);
        // The set elements in "4b" form, as the BCV writer leaves them (the file has no XXWT).
        wrstel(unit, "4b", 3, 3, r.sizes, "kuk", 5, r.elements, false, false, 3, "nnn", false, r.elad, s);
        ASSERT_FALSE(s.failed()) << s.str();
        zkrew(unit, s);
    }
    // The model's own tables: `sets` sets and `subsets` subsets.
    void allocateSets(int32_t sets, int32_t subsets)
    {
        Status s;
        zvinc5::allst(modelTables, "p", sets, s);
        zvinc5::allss(modelTables, "p", subsets, s);
        modelTables.pass.layout.zvinc5.NUMST = sets;
        modelTables.pass.layout.zvinc5.NUMSS = subsets;
        ASSERT_FALSE(s.failed()) << s.str();
    }
    int32_t unit = 0;
};

TEST_F(BcvSetsTest, TakesTheSetTablesOfTheEarlierRun)
{
    writeBcv();
    allocateSets(2, 1);
    Status s;
    int32_t NUMSTF = 0, NUMSSF = 0, words = 0;
    yqntb1(unit, modelTables.pass.layout.zvinc5.NUMST, modelTables.pass.layout.zvinc5.NUMSS, NUMSTF, NUMSSF, words, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(NUMSTF, 3);  // more sets than the model: accepted
    EXPECT_EQ(NUMSSF, 1);
    EXPECT_EQ(words, 2);

    // The tables are allocated as a run allocates them.
    zvinc5::allst(modelTables, "d", NUMSTF, s);
    zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", words, s);
    zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 6, s);
    ASSERT_FALSE(s.failed()) << s.str();
    ModelLayout& layout = modelTables.pass.layout;
    Zvinc6Record& maps = modelTables.pass.coefficients.zvinc6;
    const Zvinc5Layout& sets = layout.zvinc5;

    int32_t known = 0;
    yqrtb1(layout, maps, unit, NUMSTF, words, false, known, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(known, 5);
    EXPECT_EQ(sets.ssz(2), 2);
    EXPECT_EQ(sets.stnm(3).trimmedStr(), "SUB");
    EXPECT_EQ(std::string(sets.stelst.data(), 3), "kuk");
    EXPECT_EQ(sets.ssmpst(2), 3);
    EXPECT_EQ(maps.ssmp(2), 2);
    EXPECT_EQ(sets.ssltsn(1), 3);

    int32_t numst = sets.NUMST;
    yqszub(layout, "e", numst, NUMSTF, s);
    ASSERT_FALSE(s.failed()) << s.str();
    layout.zvinc5.NUMST = numst;
    EXPECT_EQ(sets.NUMST, 3);
    EXPECT_EQ(sets.szub(2), 2);  // every upper bound becomes the set's size

    yqrtb2(layout, unit, false, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(layout.zvinc3.stel(3).trimmedStr(), "c3");
    EXPECT_EQ(layout.zvinc3.stel(5).trimmedStr(), "c2");
}

TEST_F(BcvSetsTest, FewerSetsAndSubsetsThanTheModelAreRefused)
{
    writeBcv();
    Status s;
    int32_t NUMSTF = 0, NUMSSF = 0, words = 0;
    yqntb1(unit, 4, 2, NUMSTF, NUMSSF, words, s);
    EXPECT_EQ(s.trimmedStr(), "E-Incompatible BCV file");
    EXPECT_TRUE(shows("The BCV file you are reading is not compatible the model Auxiliary files."));
    EXPECT_TRUE(shows("The BCV file has 3 sets but the model has 4."));
    EXPECT_TRUE(shows("The BCV file has 1 subsets but the model has 2."));
}

TEST_F(BcvSetsTest, FileWithoutVersionIsRefused)
{
    writeBcv(false);
    allocateSets(3, 1);
    Status s;
    zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", 2, s);
    int32_t known = 0;
    yqrtb1(modelTables.pass.layout, modelTables.pass.coefficients.zvinc6, unit, 3, 2, false, known, s);
    EXPECT_EQ(s.trimmedStr(), "E-Not current BCV file");
    EXPECT_TRUE(shows("This BCV file cannot be used."));
}

TEST_F(BcvSetsTest, UpperBoundsBelowTheSizesAreRefused)
{
    allocateSets(2, 1);
    Status s;
    modelTables.pass.layout.zvinc5.ssz(1) = 1;
    modelTables.pass.layout.zvinc5.elad(1) = 1;
    modelTables.pass.layout.zvinc5.ssz(2) = 4;
    modelTables.pass.layout.zvinc5.elad(2) = 3;  // the file's bound for set 2 is below its size
    int32_t numst = 1;
    yqszub(modelTables.pass.layout, "e", numst, 2, s);
    EXPECT_EQ(s.trimmedStr(), "E-SZUBF/SSZ problem");
    s.clear();
    yqszub(modelTables.pass.layout, "e", numst, 1, s);
    EXPECT_FALSE(s.failed());  // set 2 is not among the file's sets
    s.clear();
    numst = 2;
    yqszub(modelTables.pass.layout, "e", numst, 1, s);
    EXPECT_EQ(s.trimmedStr(), "E-NUMST,NUMSTF problem");
}

}  // namespace bcvsets_test
