// Reusing the set tables of a BCV file written in the BCV writer's record order: the
// tables as "ha" arrays, the set elements in "4b" form, no XXWT. The whole sequence of the
// pass set-up is run (measure, re-allocate, read the tables, take the upper bounds, read
// the elements); damaged or cut files end in an "E-" status with the header echo left off.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "tables/memory.h"
#include "tables/memory_fixture.h"
#include "tables/modeltables.h"

namespace bcvfile_test {


namespace {

// What the earlier run wrote: COM (c1 c2 c3, known), REG (2 elements, unknown) and SUB
// (c1 c3, known), a subset of COM mapped to positions 1 and 3.
struct BcvTables {
    int32_t version = 2;
    // COM's upper bound of 4 lies above its size of 3, so a test can tell whether the bound was
    // replaced by the size.
    std::vector<int32_t> szub{4, 2, 2}, ssz{3, 2, 2}, sist{0, 0, 0};
    std::vector<std::string> names{"COM", "REG", "SUB"}, types{"n", "n", "s"};
    // The map starts have one entry more than there are subsets: SUB's map fills pool entries 1
    // and 2, and the closing 3 points one past them.
    std::vector<int32_t> ssmp{1, 3}, ssio{0}, ssms{1, 3}, ssls{3}, ssbs{1};
    std::string status = "kuk";
    // The names lie end to end for the known sets only, three for COM and two for SUB; REG, marked
    // 'u', has none.
    std::vector<std::string> elements{"c1", "c2", "c3", "c1", "c3"};
    // Set below the three sets of the other tables, it makes the file contradict itself; 0 leaves
    // the element records out.
    int32_t elementSets = 3;  // the sets the element records are written for
};

class BcvFile : public MemoryTest {
protected:
    void SetUp() override
    {
        MemoryTest::SetUp();
        zkseci(false);  // the file is opened without looking for creation information
    }
    void TearDown() override
    {
        // readBack closes no unit itself, also when it returns early, so whatever is still
        // connected is closed here.
        unitio::closeAll();
        MemoryTest::TearDown();
    }

    // Writes the file "run.bcv" and returns its size in bytes.
    std::uintmax_t write(const BcvTables& t)
    {
        const int32_t unit = openUnit("new");
        Status s;
        putInts(unit, "VRNO", {t.version}, s);
        putInts(unit, "SZUB", t.szub, s);
        putInts(unit, "SSZ ", t.ssz, s);
        putInts(unit, "SIST", t.sist, s);
        putTexts(unit, "STNM", t.names, 12, s);
        putTexts(unit, "STTP", t.types, 1, s);
        putInts(unit, "SSMP", t.ssmp, s);
        putInts(unit, "SSIO", t.ssio, s);
        putInts(unit, "SSMS", t.ssms, s);
        putInts(unit, "SSLS", t.ssls, s);
        putInts(unit, "SSBS", t.ssbs, s);
        if (t.elementSets > 0) {
            TextArray elements = textsOf(t.elements, 12);
            Vec<int32_t> sizes = vecOf(t.ssz), elad = vecOf({0, 0, 0});
            wrstel(unit, "4b", t.elementSets, t.elementSets, sizes, t.status, elements.count(), elements, false, false,
                   t.elementSets, "nnn", false, elad, s);
        }
        EXPECT_FALSE(s.failed()) << s.str();
        clfile(unit, "keep", s);
        return std::filesystem::file_size("run.bcv");
    }

    // The pass set-up's use of the file, for a model of `sets` sets and `subsets` subsets.
    Status readBack(int32_t sets, int32_t subsets, bool echo1)
    {
        // Fresh tables let the "p" allocations start from nothing when a test reads several files
        // in turn.
        modelTables = ModelTables();
        Status s;
        zvinc5::allst(modelTables, "p", sets, s);
        zvinc5::allss(modelTables, "p", subsets, s);
        modelTables.pass.layout.zvinc5.NUMST = sets;
        modelTables.pass.layout.zvinc5.NUMSS = subsets;
        const int32_t unit = openUnit("old");
        int32_t NUMSTF = 0, NUMSSF = 0, words = 0, known = 0;
        // Measures only: the set count, subset count and map pool length come back, and the
        // model's arrays are not handed over, so they can still be resized.
        yqntb1(unit, modelTables.pass.layout.zvinc5.NUMST, modelTables.pass.layout.zvinc5.NUMSS, NUMSTF, NUMSSF, words, s);
        if (s.failed()) return s;
        // Arrays are made again only when the file has more than the model. NUMST stays at the
        // model's count until yqszub has run, since that call needs both counts.
        if (NUMSTF > modelTables.pass.layout.zvinc5.NUMST) zvinc5::allst(modelTables, "d", NUMSTF, s);
        if (NUMSSF > modelTables.pass.layout.zvinc5.NUMSS) zvinc5::allss(modelTables, "d", NUMSSF, s);
        modelTables.pass.layout.zvinc5.NUMSS = NUMSSF;
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", words, s);
        // From here each reader needs the arrays or counts of the step before, so a failed status
        // skips those that follow and is returned as it stands.
        if (!s.failed())
            yqrtb1(modelTables.pass.layout, modelTables.pass.coefficients.zvinc6, unit, NUMSTF, words, echo1, known, s);
        int32_t numst = modelTables.pass.layout.zvinc5.NUMST;
        if (!s.failed()) yqszub(modelTables.pass.layout, "e", numst, NUMSTF, s);
        modelTables.pass.layout.zvinc5.NUMST = numst;
        // One entry more than the known elements keeps the store from having length zero; with 5
        // known names it gets 6.
        if (!s.failed()) zvinc3::allel(modelTables.pass.layout.zvinc3, "p", known + 1, s);
        if (!s.failed()) yqrtb2(modelTables.pass.layout, unit, echo1, s);
        return s;
    }

    std::string echo()
    {
        FText<5> setting;
        Status s;
        zkeha(setting, s);
        return setting.trimmedStr();
    }

private:
    int32_t openUnit(const char* status)
    {
        int32_t unit = 0, ok = 0;
        Status s;
        zkunit("new", unit, s);
        opflpn(unit, std::string("run.bcv"), std::string(status), "header", ok, s);
        EXPECT_TRUE(ok == 1 && !s.failed()) << s.str();
        return unit;
    }
    static Vec<int32_t> vecOf(const std::vector<int32_t>& values)
    {
        Vec<int32_t> v;
        // An empty list still gets one entry, whose value is not set here; putInts passes the same
        // minimum as the array's length.
        v.allocate({static_cast<int64_t>(std::max<std::size_t>(values.size(), 1))});
        for (std::size_t i = 0; i < values.size(); ++i) v(static_cast<int64_t>(i) + 1) = values[i];
        return v;
    }
    static TextArray textsOf(const std::vector<std::string>& texts, int length)
    {
        TextArray a(length, static_cast<int>(texts.size()));
        for (std::size_t i = 0; i < texts.size(); ++i) a(static_cast<int>(i) + 1) = TextView(texts[i]);
        return a;
    }
    static void putInts(int32_t unit, TextView header, const std::vector<int32_t>& values, Status& s)
    {
        const int32_t n = static_cast<int32_t>(values.size());
        putiv(unit, header, vecOf(values), std::max(n, 1), 1, n, 1, header, s);
    }
    static void putTexts(int32_t unit, TextView header, const std::vector<std::string>& texts, int length, Status& s)
    {
        const int32_t n = static_cast<int32_t>(texts.size());
        putcv(unit, header, textsOf(texts, length), n, 1, n, length, header, s);
    }
};

TEST_F(BcvFile, TablesAndElementsOfTheEarlierRunReplaceTheModels)
{
    write(BcvTables{});
    // The model has two sets against the file's three, so the set arrays are allocated a second
    // time before reading.
    const Status s = readBack(2, 1, true);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    EXPECT_EQ(modelTables.pass.layout.zvinc5.NUMST, 3);  // the file's extra set is taken
    EXPECT_EQ(modelTables.pass.layout.zvinc5.stnm(3).trimmedStr(), "SUB");
    EXPECT_EQ(modelTables.pass.layout.zvinc5.sttp(3).trimmedStr(), "s");
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(1), 3);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.szub(1), 3);  // every upper bound becomes the set's size
    EXPECT_EQ(std::string(modelTables.pass.layout.zvinc5.stelst.data(), 3), "kuk");
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(2), 3);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc6.ssmp(2), 3);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssltsn(1), 3);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssbgsn(1), 1);
    // Positions are taken from elad: COM's third name is at its address plus 2, and SUB's second
    // at its address plus 1. Both are c3, reached through different sets.
    EXPECT_EQ(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(1) + 2).trimmedStr(), "c3");
    EXPECT_EQ(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(3) + 1).trimmedStr(), "c3");
    EXPECT_EQ(echo(), "on");  // as the run had it
}

TEST_F(BcvFile, DamagedFilesAreRefusedWithTheEchoLeftOff)
{
    struct DamageCase {
        const char* what;
        BcvTables tables;
        std::string status;
        std::string message;
    };
    std::vector<DamageCase> cases;
    // Each case starts from sound tables and spoils one thing, so the expected status can be put
    // down to that change. An empty message means that only the status is compared.
    const auto add = [&](const char* what, auto damage, const std::string& status, const std::string& message = "") {
        BcvTables t;
        damage(t);
        cases.push_back({what, t, status, message});
    };
    add("older version", [](BcvTables& t) { t.version = 1; }, "E-Not current BCV file",
        "This BCV file cannot be used.");
    add("upper bounds of fewer sets", [](BcvTables& t) { t.szub = {4, 2}; }, "E-NMSTF/NUMSSF problem");
    add("negative set size", [](BcvTables& t) { t.ssz = {3, -2, 2}; }, "E-Damaged BCV file",
        "Entry 2 of header \"SSZ\" on the BCV file is -2,");
    add("subset of a set beyond the file's", [](BcvTables& t) { t.ssls = {4}; }, "E-Damaged BCV file",
        "Entry 1 of header \"SSLS\" on the BCV file is 4,");
    add("subset of set 0", [](BcvTables& t) { t.ssbs = {0}; }, "E-Damaged BCV file");
    // The pool holds 2 values, so a start may be at most 3, one past the end; 9 is beyond that.
    add("map start beyond the pool", [](BcvTables& t) { t.ssms = {1, 9}; }, "E-Damaged BCV file",
        "outside the range 0 to 3.");
    add("status letters of fewer sets", [](BcvTables& t) { t.elementSets = 2; }, "E-N1/NUMSTF problem");
    add("no set elements", [](BcvTables& t) { t.elementSets = 0; }, "E-Header not found");
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.tables);
        // Output of earlier cases is still in the captured text, so the search starts where this
        // case begins.
        const std::size_t before = output().size();
        const Status s = readBack(3, 1, true);
        EXPECT_EQ(s.trimmedStr(), c.status);
        if (!c.message.empty()) {
            EXPECT_NE(output().find(c.message, before), std::string::npos) << output();
        }
        // The echo was asked for with true, and reads "on" after a good run; a refused file must
        // leave it off.
        EXPECT_EQ(echo(), "off");
        unitio::closeAll();
    }
}

TEST_F(BcvFile, CutFileGivesAnErrorOrTheWholeTables)
{
    const std::uintmax_t size = write(BcvTables{});
    const std::vector<unsigned char> whole = testing_support::readBytes("run.bcv");
    // Thirteen is not a multiple of 4, so successive cuts 0, 13, 26 and 39 fall at offsets 0, 1, 2
    // and 3 within a 4-byte word. The first cut leaves an empty file.
    for (std::uintmax_t cut = 0; cut < size; cut += 13) {
        SCOPED_TRACE(cut);
        testing_support::writeBytes("run.bcv",
                                    std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        const Status s = readBack(3, 1, false);
        // A short file may fail at different readers, so only the prefix of the status is fixed;
        // success is accepted only with the last name in place.
        if (s.failed()) {
            EXPECT_EQ(s.str().substr(0, 2), "E-") << s.str();
        } else {  // cut after the last record the readers need
            EXPECT_EQ(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(3) + 1).trimmedStr(), "c3");
        }
        unitio::closeAll();
    }
}

TEST_F(BcvFile, ActionOTakesTheSizesOfTheFilesExtraSetsOnly)
{
    Status s;
    zvinc5::allst(modelTables, "p", 3, s);
    for (int32_t i = 1; i <= 3; ++i) {
        modelTables.pass.layout.zvinc5.ssz(i) = i;
        // 10 is above all three sizes, so the check of bounds against sizes cannot stop the call,
        // and it would show up if it were copied into szub.
        modelTables.pass.layout.zvinc5.elad(i) = 10;  // the file's upper bounds
        modelTables.pass.layout.zvinc5.szub(i) = 7;
    }
    // Set 1 counts as the model's own and keeps its 7; sets 2 and 3 are extra and take their
    // sizes.
    int32_t numst = 1;
    yqszub(modelTables.pass.layout, "o", numst, 3, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(numst, 3);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.szub(1), 7);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.szub(2), 2);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.szub(3), 3);
    yqszub(modelTables.pass.layout, "x", numst, 3, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected ACTION x");
}

}  // namespace

}  // namespace bcvfile_test
