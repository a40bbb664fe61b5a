// The coefficient-value files: the arrays of an SLC file in order through a run with a
// post-simulation job, the closing of complete files, the temporary UDC file, a CVL file,
// the calls that write nothing, and the refused actions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/runfiles.h"
#include "foundation/runflags.h"
#include "phases/runstate.h"
#include "model/readwrite_fixture.h"

namespace coefvaluefiles_test {

namespace {

class CoefficientValueFilesTest : public ExecutorTest {
protected:
    void SetUp() override
    {
        ExecutorTest::SetUp();
        // Coefficients 1..260 on the files; values only for 23, 136 (an integer) and 258
        // (a post-simulation coefficient).
        run.NUCS = 260;
        for (int32_t c = 1; c <= modelTables.description.zvinc1.NUMCS; ++c) modelTables.pass.marks.cscalc(c) = "n";
        for (int32_t c : {23, 136, 258}) modelTables.pass.marks.cscalc(c) = "y";
        modelTables.description.zvinc1.cspostsim(258) = "y";
        vask_c1::integers[136].flat(1) = 7;
    }
    void openSlc()
    {
        yqslc1.unit = newFile("run.slc");
        yqslc1.open = 1;
    }
    std::string call(TextView STSSACT, TextView ACTTP)
    {
        Status s;
        yqwacv(modelTables.description, modelTables.pass, records, "yq", {STSSACT, ACTTP}, run, options, displayPosition,
               yqslc1, s);
        return s.trimmedStr();
    }
    void pass(int32_t which)
    {
        records.yqpostsim1.POSTSIMPASS1 = which == 1;
        records.yqpostsim1.POSTSIMPASS3 = which == 3;
    }
    // The headers of the arrays of a file in order (the records of four bytes).
    std::vector<std::string> headers(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const auto& r : parsedRecords(name))
            if (r.size() == 4) out.emplace_back(r.begin(), r.end());
        return out;
    }

    CoefficientValueRun run;
    RunRecords records;  // the post-simulation passes and the subset-map pool yqwacv is handed
    OptionRecords options;
    DisplayPosition displayPosition;
    Yqslc1Record yqslc1;  // the SLC file's record yqwacv is handed
};

const std::vector<std::string> kSetTables = {"SZUB", "SSZ ", "SIST", "STNM", "STTP", "STIM", "ELST", "STLB", "ELAD",
                                             "STEL", "SSMP", "SSIO", "SSMS", "SSLS", "SSBS", "STPS", "SSPS"};
const std::vector<std::string> kCoefficientTables = {"RDTX", "RDLN", "LCNH", "CSNM", "CSNI", "CSSN",
                                                     "CSLB", "CSTP", "CSMD", "CSMC", "CSPS", "IGPS"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

TEST_F(CoefficientValueFilesTest, ASimulationWithoutPostSimulationJobWritesTheWholeSlcFileAndClosesIt)
{
    openSlc();
    run.firstStep = true;
    run.report = true;
    ASSERT_EQ(call("all", "slc"), "") << terminal.text();
    EXPECT_NE(terminal.text().find("(Writing the Solution Coefficients (SLC) file.)"), std::string::npos);
    EXPECT_EQ(yqslc1.open, 0);
    EXPECT_EQ(yqslc1.complete, 1);
    EXPECT_EQ(headers("run.slc"), joined({{"VRNO"}, kSetTables, kCoefficientTables, {"0023", "0136"}}));
    EXPECT_EQ(parsedLongName("run.slc", "0023"), "C23");
    EXPECT_EQ(parsedLongName("run.slc", "LCNH"), "Last coefficient number which may be here");
    EXPECT_EQ(parsedValues("run.slc", "0023"), values(23));
}

TEST_F(CoefficientValueFilesTest, APostSimulationJobCompletesTheSlcFileInPassesOneAndThree)
{
    openSlc();
    run.firstStep = true;
    run.postsimFollows = true;
    run.postsimStatements = true;
    ASSERT_EQ(call("notstss", "slc"), "") << terminal.text();
    EXPECT_EQ(yqslc1.open, 1);  // the job completes it
    run.firstStep = false;
    pass(1);
    ASSERT_EQ(call("none", "slc"), "") << terminal.text();
    EXPECT_EQ(yqslc1.open, 1);
    pass(3);
    ASSERT_EQ(call("juststss", "slc"), "") << terminal.text();
    EXPECT_EQ(yqslc1.open, 0);
    EXPECT_EQ(yqslc1.complete, 1);
    EXPECT_EQ(headers("run.slc"),
              joined({{"VRNO"}, kCoefficientTables, {"0023", "0136", "U023", "U136"}, kSetTables, {"0258"}}));
    EXPECT_EQ(parsedLongName("run.slc", "U023"), "[Updated] C23");
    EXPECT_EQ(parsedLongName("run.slc", "0258"), "C258 [Postsim]");
}

TEST_F(CoefficientValueFilesTest, TheTemporaryUdcFileHoldsOnlyTheCoefficientsAndIsClosed)
{
    run.udcName = TextView(dir.file("x.UDC"));
    run.KMSTSL = 2;
    ASSERT_EQ(call("all", "udctmp"), "") << terminal.text();
    EXPECT_NE(terminal.text().find("(Writing Coefficient values to temporary UDC file.)"), std::string::npos);
    EXPECT_EQ(headers("x.uc6"), (std::vector<std::string>{"0023", "0136"}));
}

TEST_F(CoefficientValueFilesTest, ACvlFileIsNamedWrittenWholeAndClosed)
{
    yqslc1.unit = newFile("run.cvl");
    yqslc1.open = 1;  // as the set-up leaves the SLC unit's flag for the CVL file
    run.cvl = true;
    run.firstStep = true;
    ASSERT_EQ(call("all", "slc"), "") << terminal.text();
    EXPECT_NE(terminal.text().find("CVL (Coefficient Values) file [for DELVEMOD] is"), std::string::npos);
    EXPECT_EQ(headers("run.cvl"), joined({{"VRNO"}, kSetTables, kCoefficientTables, {"0023", "0136"}}));
    EXPECT_FALSE(unitio::isConnected(yqslc1.unit));
    EXPECT_EQ(yqslc1.open, 0);
    EXPECT_EQ(yqslc1.complete, 0);  // not an SLC file to report at the end
}

TEST_F(CoefficientValueFilesTest, CallsThatHaveNothingToWriteWriteNothing)
{
    const int32_t udc = newFile("run.udc");
    run.udcUnit = udc;
    run.report = true;
    const std::size_t before = terminal.text().size();
    ASSERT_EQ(call("all", "slc"), "");  // no SLC file open, no CVL file asked for
    EXPECT_EQ(terminal.text().size(), before);
    ASSERT_EQ(call("none", "top"), "");
    ASSERT_EQ(call("juststss", "udc"), "");  // outside pass 3: the set tables alone
    // An AVC call in pass 1 leaves the header echo as it found it.
    Status s;
    zkseha("on", s);
    pass(1);
    run.avcUnit = udc;
    ASSERT_EQ(call("all", "avc"), "");
    FText<5> echo;
    zkeha(echo.ref(), s);
    EXPECT_EQ(echo.trimmedStr(), "on");
    unitio::close(udc, true);
    EXPECT_EQ(headers("run.udc"), joined({kSetTables, {"VRNO"}, kSetTables, kCoefficientTables}));
    // The accurate run of a complementarity simulation leaves the SLC file as the
    // approximate run wrote it.
    openSlc();
    run.accurateComplementarityRun = true;
    const std::size_t beforeAccurate = terminal.text().size();
    ASSERT_EQ(call("all", "slc"), "");
    EXPECT_EQ(terminal.text().size(), beforeAccurate);
    EXPECT_EQ(yqslc1.open, 1);
}

TEST_F(CoefficientValueFilesTest, RefusesUnknownActionsAndCoefficientsKeptOutOfMemory)
{
    EXPECT_EQ(call("some", "slc"), "E-Unexpected STSSACT:some");
    EXPECT_EQ(call("all", "xyz"), "E-Unexpected ACTTP: xyz");
    run.udcName = TextView(dir.file("no-such-folder/x.udc"));
    EXPECT_EQ(call("all", "udctmp"), "E-Could not open temporary UDC file");
    openSlc();
    run.firstStep = true;
    modelTables.description.zvinc1.csow(23) = 1;
    EXPECT_EQ(call("none", "slc"), "E-CSCALC,CSOW mismatch");
}

}  // namespace coefvaluefiles_test
