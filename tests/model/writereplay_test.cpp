// Recorded "xwrite" statements carried out by the READ, WRITE and DISPLAY executor over
// the coefficient store of this program: the statements are parsed against the model
// tables of the executors' fixture, and their "3t" groups, read from the EXS file, write
// a new Header Array file that reads back with the coefficient's values and long name,
// or with every known set.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra.h"
#include "extra/one_statement.h"
#include "runfiles/cmdline.h"
#include "harray/modelrecords.h"
#include "model/readwrite_fixture.h"

namespace writereplay_test {

namespace {

class WriteReplay : public ExecutorTest {
protected:
    void SetUp() override
    {
        ExecutorTest::SetUp();
        writeRun({});
        Status s;
        zvinc5::allwr(modelTables.description.zvinc5, 4, s);
        zvinc5::alltr(modelTables.description.zvinc5, 2, s);
        zvinc5::allrig(modelTables.description.zvinc5, 10, s);
        ASSERT_FALSE(s.failed()) << s.str();
        // Room for the statement's group among those of the fixture, all of them carried out.
        modelTables.description.zvinc5.NUMIG = kGroups - 5;
        modelTables.description.zvinc5.NUMFL = 3;
        modelTables.description.zvinc5.fllnam(3) = "OUTHA";
        modelTables.description.zvinc5.flfm(3) = "h";
        modelTables.description.zvinc5.fltyp(3) = "new";
        modelTables.description.zvinc5.fltoo(3).blank();
        modelTables.description.zvinc5.flspsp(3).blank();
        modelTables.description.zvinc5.afnAt(3, 1) = TextView(dir.file("out.har"));
        // The run creates its new files before the first pass; the writes open them again.
        testing_support::writeText(dir.file("out.har"), "");
        zkcmdl.cmfName = dir.file("run.cmf");
    }
    void TearDown() override
    {
        zkcmdl.cmfName.blank();
        ExecutorTest::TearDown();
    }
    // Parses `statement` as the Command file's only statement and carries out what it
    // recorded on the first pass; the written file is closed afterwards.
    void parseAndRun(const std::string& statement)
    {
        ZkcmRecord cm;
        storeOneStatement(cm, statement);
        ExtraRun extra;
        Status s;
        yqpeac(extra, true, cm, 0, modelTables.description, modelTables.pass, parserRecords, s);
        ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
        ASSERT_TRUE(extra.XTRAST);
        firstPass();
        DataFileState files;
        files.RDUN = args.files.RDUN;
        files.WRUN = args.files.WRUN;
        ExtraActionPass pass{.records = runRecords};
        pass.FSTPAS = true;
        std::vector<unsigned char> action;
        while (unitio::readRecord(extra.EXSUN, action) == unitio::kOk) {
            const std::string code(action.begin() + 4, action.begin() + 6);
            if (code == "dn") break;
            FText<2> last;
            int32_t number = 0;
            yqdeac(modelTables.description, modelTables.pass, extra.EXSUN, TextView(code), false, files, pass, args,
                   last, number, s);
            ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
        }
        unitio::close(extra.EXSUN, false);
        // A new Header Array file is complete once its closing records are written.
        clnwhf(args.files.WRUN, "keep", s);
        ASSERT_FALSE(s.failed()) << s.str();
    }
    std::string written() const
    {
        const std::vector<unsigned char> bytes = testing_support::readBytes(dir.file("out.har"));
        return std::string(bytes.begin(), bytes.end());
    }
    ParserRecords parserRecords;
};

TEST_F(WriteReplay, ACoefficientWrittenToANewHeaderArrayFileReadsBack)
{
    auto& c = vask_c1::reals[437];
    for (int64_t k = 1; k <= c.size(); ++k) c.flat(k) = 0.5f * static_cast<float>(k);
    parseAndRun("xwrite C437 to file outha header \"V437\" longname \"Values of C437\" ;");
    const std::vector<float> back = parsedValues("out.har", "V437");
    ASSERT_EQ(back.size(), 7u * 34u);
    for (std::size_t k = 0; k < back.size(); ++k) ASSERT_EQ(back[k], 0.5f * static_cast<float>(k + 1)) << k;
    EXPECT_NE(written().find("Values of C437"), std::string::npos);
    // The labels: the element names of both argument sets.
    for (const std::string& name : {elementName(4, 7), elementName(6, 34)})
        EXPECT_NE(written().find(name), std::string::npos) << name;
}

TEST_F(WriteReplay, AllSetsWritesEveryKnownSet)
{
    for (int32_t k = 1; k <= modelTables.pass.layout.zvinc5.NUMST; ++k) modelTables.description.zvinc5.stpostsim(k) = "n";
    parseAndRun("xwrite (allsets) to file outha ;");
    for (int32_t k = 1; k <= modelTables.pass.layout.zvinc5.NUMST; ++k) {
        const std::string name = "Set " + modelTables.pass.layout.zvinc5.stnm(k).str();
        EXPECT_NE(written().find(name), std::string::npos) << name;
        EXPECT_NE(written().find(elementName(k, modelTables.pass.layout.zvinc5.ssz(k))), std::string::npos) << k;
    }
}

}  // namespace

}  // namespace writereplay_test
