// The coefficient work files and the Data Work file: the BCV file's record order and its
// acceptance by the set-table reader, Update Work round trips bit for bit, the choice of
// coefficients, the Interval Work file, the Data Work file written and read back, and
// the refusals.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/readwrite_fixture.h"
#include "tables/tables.h"

namespace workfiles_test {

namespace {

// Supplies what the tests need to send coefficients through a file and prove their return: a store
// filled with telling bit patterns, a copy of it as bits, a way to clear it, and a single call for
// writing and reading. Comparisons use bits because a NaN is not equal to itself and -0 compares
// equal to 0.
class WorkFiles : public ExecutorTest {
protected:
    // Every real coefficient gets bit patterns of its own, NaN payloads and -0 among them.
    static void fillStore()
    {
        for (int32_t c = 1; c <= vask_c1::kCoefficients; ++c) {
            auto& a = vask_c1::reals[static_cast<std::size_t>(c)];
            for (int64_t k = 1; k <= a.size(); ++k) {
                // The patterns follow k in turns of three. For coefficient 4, k = 1 gives -0, k =
                // 2 gives the bits 4 x 1000003 + 2 = 4000014, and k = 3 gives a quiet NaN with the
                // payload 4 x 977 + 3 = 3911. The mask keeps the payload below the bit that marks
                // the NaN as quiet.
                const uint32_t bits = k % 3 == 0 ? 0x7fc00000u | static_cast<uint32_t>((c * 977 + k) & 0x3fffff)
                                      : k % 3 == 1 ? 0x80000000u
                                                   : static_cast<uint32_t>(c * 1000003u + static_cast<uint32_t>(k));
                a.flat(k) = floatOfBits(bits);
            }
        }
        vask_c1::integers[136].flat(1) = -136;
        vask_c1::integers[137].flat(1) = 137;
    }
    static std::vector<uint32_t> storeBits()
    {
        // Appends the real and then the integer values of each coefficient in number order. The
        // order is fixed, so two results can be compared directly and placeOf4() can point into
        // them.
        std::vector<uint32_t> bits;
        for (int32_t c = 1; c <= vask_c1::kCoefficients; ++c) {
            for (float v : vask_c1::reals[static_cast<std::size_t>(c)]) bits.push_back(bitsOf(v));
            for (int32_t v : vask_c1::integers[static_cast<std::size_t>(c)]) bits.push_back(bitsOf(v));
        }
        return bits;
    }
    // Where coefficient 4's values start in storeBits().
    static std::size_t placeOf4()
    {
        // Coefficients 1 to 3 are counted by their real values alone, which holds as long as none
        // of them is an integer coefficient.
        return static_cast<std::size_t>(vask_c1::reals[1].size() + vask_c1::reals[2].size() + vask_c1::reals[3].size());
    }
    // Zeroes the whole store between writing and reading, so that a value found afterwards can
    // only have come from the file.
    static void clearStore()
    {
        for (auto& a : vask_c1::reals) std::fill(a.begin(), a.end(), 0.0f);
        for (auto& a : vask_c1::integers) std::fill(a.begin(), a.end(), 0);
    }
    // The headers of the Header Array file on `unit` in order: its records of exactly four
    // bytes. The file is left at its end.
    static std::vector<std::string> headersOf(int32_t unit)
    {
        std::vector<std::string> headers;
        EXPECT_EQ(unitio::rewind(unit), unitio::kOk);
        std::vector<unsigned char> record;
        while (unitio::readRecord(unit, record) == unitio::kOk) {
            if (record.size() == 4) headers.emplace_back(record.begin(), record.end());
        }
        return headers;
    }
    // The bits of one real coefficient, for tests in which the rest of the store does not matter.
    static std::vector<uint32_t> bitsOfValues(int32_t csno)
    {
        std::vector<uint32_t> bits;
        const auto& a = vask_c1::reals[static_cast<std::size_t>(csno)];
        for (int64_t k = 1; k <= a.size(); ++k) bits.push_back(bitsOf(a.flat(k)));
        return bits;
    }
    // Runs yqrwcv and returns its trimmed status, so an empty string means success. act is "w" or
    // "r", kind is "b" or "u". A KSINT above 1 sends the coefficients to intervalUnit.
    // selectByNeeded takes the coefficients marked in csnud; the Update Work file is used without
    // it and takes all that are held in memory.
    std::string call(TextView act, TextView kind, int32_t unit, const std::string& name, int32_t KSINT = 1,
                     int32_t intervalUnit = 0, bool selectByNeeded = true)
    {
        Status s;
        yqrwcv(modelTables.description, modelTables.pass,
               "yq", act, kind, unit, TextView(dir.file(name)), KSINT, intervalUnit, 2, 8000, false, uwOpen,
               selectByNeeded, debug.view(), YqincfRecord(), s);
        return s.trimmedStr();
    }
    struct Debug {
        std::array<int32_t, 200> DEBG{};
        VecView<int32_t> view() { return vecView(DEBG.data(), 200); }
    } debug;
    // Set to 1 by the call that writes the Update Work file and back to 0 by the one that reads
    // it; it must last from one call to the other.
    int32_t uwOpen = 0;
};

TEST_F(WorkFiles, TheBcvFileHoldsTheTablesThenTheNeededCoefficientsAndIsAcceptedByItsReader)
{
    // The marks are set out of order on purpose of the check below: the file lists the
    // coefficients by rising number, 4, 136, 437. Coefficient 105 is marked as needed too and
    // still must not appear.
    for (int32_t c : {437, 4, 136, 105}) modelTables.description.zvinc1.csnud(c) = "y";
    modelTables.description.zvinc1.cspostsim(105) = "y";  // post-simulation coefficients are on no file
    modelTables.pass.marks.rdtxor(1) = "c";
    modelTables.pass.marks.rdlnm(2) = "long name of READ 2";
    fillStore();
    const int32_t bcv = newFile("run.bcv");
    ASSERT_EQ(call("w", "b", bcv, "run.bcv"), "") << terminal.text();
    const std::vector<std::string> headers = headersOf(bcv);
    const std::vector<std::string> tables = {"VRNO", "SZUB", "SSZ ", "SIST", "STNM", "STTP", "SSMP",
                                             "SSIO", "SSMS", "SSLS", "SSBS"};
    // Eleven set tables at the front and five headers at the end are fixed; others may stand
    // between them. The size is checked first because the ranges below would otherwise run outside
    // the list.
    ASSERT_GE(headers.size(), tables.size() + 5);
    EXPECT_EQ(std::vector<std::string>(headers.begin(), headers.begin() + 11), tables);
    EXPECT_EQ(std::vector<std::string>(headers.end() - 5, headers.end()),
              (std::vector<std::string>{"RDTX", "RDLN", "   4", " 136", " 437"}));

    // The set-table reader of a reused BCV file takes the tables back.
    const std::vector<int32_t> sizes(modelTables.pass.layout.zvinc5.ssz.begin(), modelTables.pass.layout.zvinc5.ssz.begin() + kSets);
    // Copies the element names before they are overwritten below.
    const std::vector<std::string> elements = [this] {
        std::vector<std::string> e;
        for (int32_t i = 1; i <= modelTables.pass.layout.zvinc3.MMEL; ++i) e.push_back(modelTables.pass.layout.zvinc3.stel(i).trimmedStr());
        return e;
    }();
    // The tables in memory are spoiled, so the right sizes and names can only come back from the
    // file.
    for (int32_t k = 1; k <= kSets; ++k) modelTables.pass.layout.zvinc5.ssz(k) = -1;
    for (int32_t i = 1; i <= modelTables.pass.layout.zvinc3.MMEL; ++i) modelTables.pass.layout.zvinc3.stel(i) = "x";
    Status s;
    int32_t sets = 0, subsets = 0, words = 0, known = 0;
    // The counts come first, because yqrtb1 needs the numbers of sets and words that yqntb1 finds.
    yqntb1(bcv, kSets, 1, sets, subsets, words, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(sets, kSets);
    EXPECT_EQ(subsets, 1);
    EXPECT_EQ(words, 2);
    yqrtb1(modelTables.pass.layout, modelTables.pass.coefficients.zvinc6, bcv, sets, words, false, known, s);
    ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
    EXPECT_EQ(std::vector<int32_t>(modelTables.pass.layout.zvinc5.ssz.begin(), modelTables.pass.layout.zvinc5.ssz.begin() + kSets), sizes);
    for (int32_t k = 1; k <= kSets; ++k) modelTables.pass.layout.zvinc5.elad(k) = 0;
    yqrtb2(modelTables.pass.layout, bcv, false, s);
    ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
    for (int32_t i = 1; i <= modelTables.pass.layout.zvinc3.MMEL; ++i) ASSERT_EQ(modelTables.pass.layout.zvinc3.stel(i).trimmedStr(), elements[static_cast<std::size_t>(i - 1)]);

    // Reading it back restores the READ tables and the coefficients on it.
    const std::vector<uint32_t> before = storeBits();
    modelTables.pass.marks.rdtxor(1) = "r";
    modelTables.pass.marks.rdlnm(2) = " ";
    fill(437, 0.0f);
    ASSERT_EQ(call("r", "b", bcv, "run.bcv"), "") << terminal.text();
    EXPECT_EQ(modelTables.pass.marks.rdtxor(1).trimmedStr(), "c");
    EXPECT_EQ(modelTables.pass.marks.rdlnm(2).trimmedStr(), "long name of READ 2");
    EXPECT_EQ(storeBits(), before);

    // A BCV file of another version is refused by its reader.
    unitio::close(bcv, true);
    std::vector<unsigned char> bytes = testing_support::readBytes(dir.file("run.bcv"));
    std::size_t p = 0;
    // Steps from record to record by 8 + n, as each has its length in 4 bytes before and after its
    // data. The data starts at p + 4, so its last four bytes start at p + 4 + n - 4. Only the
    // value changes and the lengths stay true, so the reader gets as far as the version check.
    for (int record = 0; p + 8 <= bytes.size(); ++record) {
        uint32_t n = 0;
        std::memcpy(&n, &bytes[p], 4);
        if (record == 2) {  // the data record of VRNO, its value last
            const int32_t three = 3;
            std::memcpy(&bytes[p + 4 + n - 4], &three, 4);
            break;
        }
        p += 8 + n;
    }
    testing_support::writeBytes(dir.file("run.bcv"), bytes);
    unitio::OpenOptions o;
    // The file holds binary records, so it must be reopened in that form before yqrtb1 can read
    // it.
    o.form = unitio::Form::Unformatted;
    ASSERT_EQ(unitio::open(bcv, dir.file("run.bcv"), o), unitio::kOk);
    yqrtb1(modelTables.pass.layout, modelTables.pass.coefficients.zvinc6, bcv, sets, words, false, known, s);
    EXPECT_EQ(s.trimmedStr(), "E-Not current BCV file");
}

TEST_F(WorkFiles, TheUpdateWorkFileGivesBackEveryCoefficientBitForBitAndIsThenGone)
{
    modelTables.description.zvinc1.csow(4) = 1;  // kept out of memory: not on the Update Work file
    // The two rounds differ only in entry 124 of the debug options, index 123 from 0: with 0 the
    // file is gone after it is read, with 1 it stays.
    for (int32_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        debug.DEBG[123] = keep;
        fillStore();
        const std::vector<uint32_t> written = storeBits();
        Status s;
        int32_t unit = 0;
        // Only a unit number is reserved here. Unlike the BCV file, which newFile opens
        // beforehand, the Update Work file is opened by the writing call itself.
        zkunit("new", unit, s);
        ASSERT_EQ(call("w", "u", unit, "run.uw", 1, 0, false), "") << terminal.text();
        EXPECT_EQ(uwOpen, 1);
        // Leaves the file at its end, so the read that follows also shows that the reader goes
        // back to the start by itself.
        const std::vector<std::string> headers = headersOf(unit);
        EXPECT_EQ(headers.size(), 501u);  // all but coefficient 4
        EXPECT_EQ(headers[0], "   1");
        // Index 3 would be coefficient 4; as that one is left out, 5 follows directly on 3.
        EXPECT_EQ(headers[3], "   5");
        clearStore();
        ASSERT_EQ(call("r", "u", unit, "run.uw", 1, 0, false), "") << terminal.text();
        // Every coefficient comes back but 4, which was not parked and is still clear.
        const auto& c4 = vask_c1::reals[4];
        EXPECT_TRUE(std::all_of(c4.begin(), c4.end(), [](float v) { return bitsOf(v) == 0u; }));
        // Cuts the original bits of coefficient 4 out of the saved copy and puts them back by
        // hand. The whole store can then be compared in one step, with every difference due to the
        // file.
        const std::vector<uint32_t> held4(written.begin() + static_cast<long>(placeOf4()),
                                          written.begin() + static_cast<long>(placeOf4() + c4.size()));
        for (std::size_t k = 0; k < held4.size(); ++k) vask_c1::reals[4].flat(static_cast<int64_t>(k + 1)) = floatOfBits(held4[k]);
        EXPECT_TRUE(storeBits() == written);
        // Each real coefficient went to the file and back in place, none through rcmem.
        int64_t largest = 0;
        for (const auto& c : vask_c1::reals) largest = std::max(largest, c.size());
        EXPECT_LT(modelTables.pass.coefficients.zvinc4.DRCMEM, largest);
        EXPECT_EQ(uwOpen, 0);
        EXPECT_EQ(unitio::fileExists(dir.file("run.uw")), keep == 1);
        unitio::close(unit, false);
    }
}

TEST_F(WorkFiles, LaterSubintervalsWriteOnlyTheCoefficientsToTheIntervalWorkFile)
{
    modelTables.description.zvinc1.csnud(437) = "y";
    fillStore();
    const int32_t bcv = newFile("run.bcv");
    const int32_t interval = newFile("run.iw");
    // In subinterval 2 the values go to the Interval Work file without any set tables, and the BCV
    // file, though its unit is passed, stays empty.
    ASSERT_EQ(call("w", "b", bcv, "run.bcv", 2, interval), "") << terminal.text();
    EXPECT_EQ(headersOf(interval), std::vector<std::string>{" 437"});
    EXPECT_TRUE(headersOf(bcv).empty());
    const std::vector<uint32_t> written = bitsOfValues(437);
    // Cleared so that the values compared below must have been read from the Interval Work file.
    fill(437, 0.0f);
    ASSERT_EQ(call("r", "b", bcv, "run.bcv", 2, interval), "") << terminal.text();
    EXPECT_EQ(bitsOfValues(437), written);
}

TEST_F(WorkFiles, RefusesWhatTheFilesCannotHold)
{
    const int32_t bcv = newFile("run.bcv");
    EXPECT_EQ(call("w", "x", bcv, "run.bcv"), "E-Unexpected CFHTP");
    EXPECT_EQ(call("x", "b", bcv, "run.bcv"), "E-Unexpected ACT");
    modelTables.description.zvinc1.csnud(437) = "y";
    // A needed coefficient that is kept out of memory cannot be written from the store, and the
    // call must fail instead of leaving it off the file.
    modelTables.description.zvinc1.csow(437) = 1;
    EXPECT_EQ(call("w", "b", bcv, "run.bcv"), "E-DRCOW is too small");
    modelTables.description.zvinc1.csow(437) = 0;
    // An integer coefficient of three arguments would lose all but its first two.
    modelTables.description.zvinc1.csnud(136) = "y";
    // Gives the integer coefficient three arguments, each ranging over set 1; csstnp says where
    // its sets begin in csstn.
    modelTables.description.zvinc1.csnind(136) = 3;
    for (int32_t k = 0; k < 3; ++k) modelTables.description.zvinc1.csstn(modelTables.description.zvinc1.csstnp(136) + k) = 1;
    EXPECT_EQ(call("w", "b", bcv, "run.bcv"), "E-Integer coefficient of more than 2 arguments");
    // The argument count is put back first, or the earlier refusal would hide the one for integers
    // kept out of memory.
    modelTables.description.zvinc1.csnind(136) = 0;
    modelTables.description.zvinc1.csow(136) = 1;
    EXPECT_EQ(call("w", "b", bcv, "run.bcv"), "E-Integers should be in memory");
    int32_t unit = 0;
    Status s;
    zkunit("new", unit, s);
    // The folder does not exist, so the failure comes from opening the file and must reach the
    // caller as a status.
    EXPECT_EQ(call("w", "u", unit, "no/such/folder/run.uw", 1, 0, false), "E-Unable to open UW file");
}

// --- Data Work file ---

class DataWork : public WorkFiles {
protected:
    // Writes the coefficients that have a position to the Data Work file and returns the trimmed
    // status. With inMemory false the values are taken from the file on unit bcv and not from the
    // store.
    std::string store(bool inMemory = true, bool toFile = true, int32_t bcv = 0)
    {
        Status s;
        yqwdwk(modelTables.description, modelTables.pass,
               "yq", 0, inMemory, bcv, 1, 0, dataWork, toFile, 8000, false, YqincfRecord(), s);
        return s.trimmedStr();
    }
    std::vector<float> readBack(int32_t position, const Dims7& extents, std::string& status)
    {
        // The array starts at -9, a value none of the tests write, so a refused or incomplete read
        // can be recognized in the result.
        Array<float, 7> a;
        a.allocate({extents[0], extents[1], extents[2], extents[3], extents[4], extents[5], extents[6]}, -9.0f);
        Status s;
        r7rdc(dataWork, position, extents, a, {1, 1, 1, 1, 1, 1, 1}, extents, s);
        status = s.trimmedStr();
        return std::vector<float>(a.begin(), a.end());
    }
    int32_t dataWork = 0;
};

TEST_F(DataWork, EachPassOverwritesTheValuesTheNextPassReadsBack)
{
    dataWork = newFile("run.dwk", unitio::Form::Direct);
    // dwkpos gives the position at which a coefficient's values start on the file, and 0 means
    // that it is not kept there. Both the writer and readBack must use the same positions.
    modelTables.pass.layout.zvinc1.dwkpos(437) = 1;
    modelTables.pass.layout.zvinc1.dwkpos(4) = 20;
    const Dims7 e437{7, 34, 1, 1, 1, 1, 1};
    const Dims7 e4{7, 33, 1, 1, 1, 1, 1};
    // Gragg with two steps: written after passes 1 and 2, the later values replacing the earlier.
    for (float pass : {1.0f, 2.0f}) {
        // The two coefficients get opposite signs, so values stored at the other one's position
        // would show. After the second pass the file must give 2 and -2, with nothing left of 1
        // and -1.
        fill(437, pass);
        fill(4, -pass);
        ASSERT_EQ(store(), "") << terminal.text();
        std::string status;
        EXPECT_EQ(readBack(1, e437, status), std::vector<float>(7 * 34, pass));
        EXPECT_EQ(status, "");
        EXPECT_EQ(readBack(20, e4, status), std::vector<float>(7 * 33, -pass));
    }
    // The values can also come from the BCV file the pass wrote.
    modelTables.description.zvinc1.csnud(437) = "y";
    modelTables.description.zvinc1.csnud(4) = "y";
    fill(437, 3.0f);
    fill(4, -3.0f);
    const int32_t bcv = newFile("run.bcv");
    ASSERT_EQ(call("w", "b", bcv, "run.bcv"), "");
    // Only the copy in memory is cleared. Reading back 3 below therefore proves that the values
    // came from the BCV file.
    fill(437, 0.0f);
    ASSERT_EQ(store(false, true, bcv), "") << terminal.text();
    std::string status;
    EXPECT_EQ(readBack(1, e437, status), std::vector<float>(7 * 34, 3.0f));
    // A record of other sizes is refused and the array keeps its values.
    EXPECT_EQ(readBack(20, e437, status), std::vector<float>(7 * 34, -9.0f));
    EXPECT_EQ(status, "E-Sizes not as expected");
}

TEST_F(DataWork, RefusesWhatTheFileCannotServe)
{
    dataWork = newFile("run.dwk", unitio::Form::Direct);
    EXPECT_EQ(store(true, false), "E-Data Work values in memory not supported");
    // Coefficient 136 is an integer one. Its position is reset to 0 afterwards so that the next
    // refusal is due to 437 alone.
    modelTables.pass.layout.zvinc1.dwkpos(136) = 1;
    EXPECT_EQ(store(), "E-Only real coefficients on the Data Work file");
    modelTables.pass.layout.zvinc1.dwkpos(136) = 0;
    modelTables.pass.layout.zvinc1.dwkpos(437) = 1;
    // The coefficient has a position but is kept out of memory, so there is nothing in the store
    // to write from.
    modelTables.description.zvinc1.csow(437) = 1;
    EXPECT_EQ(store(), "E-Coefficient not in memory for the Data Work file");
}

}  // namespace

namespace {

TEST_F(WorkFiles, ReportsWhichFileItWritesOrReads)
{
    struct Case {
        const char* act;
        const char* kind;
        int32_t KSINT;
        const char* line;
    };
    // The order of the rows matters: each file is written by one row before the next one reads it.
    const Case cases[] = {
        {"w", "u", 1, "(Writing the Update Work file.)"},
        {"r", "u", 1, "(Reading the Update Work file.)"},
        {"w", "b", 1, "(Writing the Base Coefficient Values file.)"},
        {"r", "b", 1, "(Reading the Base Coefficient Values file.)"},
        {"w", "b", 2, "(Writing the Interval Work file.)"},
        {"r", "b", 2, "(Reading the Interval Work file.)"},
    };
    modelTables.description.zvinc1.NUMCS = 0;  // the lines alone
    const int32_t bcv = newFile("run.bcv");
    const int32_t interval = newFile("run.iw");
    int32_t uw = 0;
    Status s;
    zkunit("new", uw, s);
    for (const Case& c : cases) {
        // The search for the line starts at this length, so text from earlier rows cannot satisfy
        // the check.
        const std::size_t before = terminal.text().size();
        const bool update = std::string(c.kind) == "u";
        // Called directly and not through call(), which passes false where this passes true, the
        // flag that brings out the report lines. The Update Work rows use their own unit and do
        // not select by need.
        yqrwcv(modelTables.description, modelTables.pass,
               "yq", TextView(std::string(c.act)), TextView(std::string(c.kind)), update ? uw : bcv,
               TextView(dir.file("run.uw")), c.KSINT, interval, 2, 8000, true, uwOpen, !update, debug.view(),
               YqincfRecord(), s);
        EXPECT_FALSE(s.failed()) << c.line << s.str();
        EXPECT_NE(terminal.text().find(c.line, before), std::string::npos) << c.line;
    }
}

}  // namespace

}  // namespace workfiles_test
