// The AVC file: averages of the SLC and UDC values under the coefficients' own numbers,
// checked by the independent reader, and its refusals.
#include <cstring>
#include <string>
#include <vector>

#include "runfiles/openfile.h"
#include "results/results.h"
#include "support/habytes.h"
#include "support/hareader.h"
#include "tables/modeltables.h"

namespace avcfile_test {

namespace {

// Coefficients: 1 "FLOWS" real over REG x COM (2 x 3); 2 "CODES" integer over REG;
// 3 a post-simulation coefficient; 4 "HUGE" real without arguments; 5 kept out by csow.
class AvcFile : public HarrayTest {
protected:
    // Allocates room for 5 coefficients, 4 set arguments, 2 sets and 5 elements before the tables
    // are filled. The calls share errmes, which is tested once after the last of them, so a failed
    // allocation ends the setup before the loops below index into the tables.
    void SetUp() override
    {
        HarrayTest::SetUp();
        zvinc1::allcs(modelTables, 5, errmes);
        zvinc1::allcss(modelTables.description.zvinc1, 4, errmes);
        zvinc5::allst(modelTables, "p", 2, errmes);
        zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 5, errmes);
        ASSERT_TRUE(errmes.ok());
        Zvinc1Description& coefficients = modelTables.description.zvinc1;
        coefficients.NUMCS = 5;
        const char* names[] = {"FLOWS", "CODES", "POST", "HUGE", "HIDDEN"};
        const int32_t nind[] = {2, 1, 0, 0, 1};
        const char types[] = {'r', 'i', 'r', 'r', 'r'};
        for (int i = 1; i <= 5; ++i) {
            coefficients.csnam(i) = std::string(names[i - 1]);
            coefficients.csnind(i) = nind[i - 1];
            coefficients.cstp(i) = std::string(1, types[i - 1]);
            coefficients.cspostsim(i) = i == 3 ? "y" : "n";
            coefficients.csow(i) = i == 5 ? 1 : 0;
        }
        // csstn is one list for the coefficients together, each taking as many entries as its
        // csnind: FLOWS takes 1 and 2, CODES takes 1, POST and HUGE take none and HIDDEN takes the
        // last 1. The counts 2 + 1 + 0 + 0 + 1 must add up to the 4 allocated above.
        const int32_t sets[] = {1, 2, 1, 1};
        for (int k = 1; k <= 4; ++k) coefficients.csstn(k) = sets[k - 1];
        Zvinc5Layout& setLayout = modelTables.pass.layout.zvinc5;
        setLayout.NUMST = 2;
        setLayout.stnm(1) = "REG";
        setLayout.stnm(2) = "COM";
        setLayout.ssz(1) = 2;
        setLayout.ssz(2) = 3;
        setLayout.stelst(1) = "k";
        setLayout.stelst(2) = "k";
        // elad is the place of a set's first element in the shared list stel. REG fills places 1
        // and 2, so COM starts at 3 and ends with svc at 5.
        setLayout.elad(1) = 1;
        setLayout.elad(2) = 3;
        const char* elements[] = {"north", "south", "food", "mfg", "svc"};
        for (int e = 1; e <= 5; ++e) modelTables.pass.layout.zvinc3.stel(e) = std::string(elements[e - 1]);
    }
    // A coefficient-value file as the SLC and UDC files hold them.
    void valueFile(const std::string& name, std::vector<float> flows, float huge, std::vector<int32_t> codes,
                   int32_t flowRows = 2)
    {
        // flows must hold flowRows x 3 values and codes 2, because the views lie directly over the
        // vectors' storage. Numbers 3 and 5 get no header here, in line with the headers expected
        // of the AVC file.
        const int32_t unit = newFile(name);
        put7r(unit, "0001", ArrayView<float, 7>(flows.data(), {flowRows, 3, 1, 1, 1, 1, 1}), {flowRows, 3, 1, 1, 1, 1, 1},
              {1, 1, 1, 1, 1, 1, 1}, {flowRows, 3, 1, 1, 1, 1, 1}, "FLOWS", 8000, false, errmes);
        putim(unit, "0002", ArrayView<int32_t, 2>(codes.data(), {2, 1}), 2, 1, 2, 1, "CODES", errmes);
        put7r(unit, "0004", ArrayView<float, 7>(&huge, {1, 1, 1, 1, 1, 1, 1}), {1, 1, 1, 1, 1, 1, 1},
              {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, "HUGE", 8000, false, errmes);
        ASSERT_TRUE(errmes.ok());
        unitio::close(unit, true);
    }
    hareader::File writeAvc(const std::string& udc = "udc.har")
    {
        // The outcome stays in errmes, so the refusal test can ignore the returned file and look
        // at the message. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value.
        avcUnit_ = newUnit();
        int32_t ok = 0;
        opflpn(avcUnit_, file("avc.har"), "new", "unformatted", ok, errmes);
        EXPECT_EQ(ok, 1);
        yqwavc(modelTables.description.zvinc1, modelTables.pass.layout, file(udc), avcUnit_, file("slc.har"), errmes);
        return hareader::read(file("avc.har"));
    }
    ModelTables modelTables;
    int32_t avcUnit_ = 0;
};

TEST_F(AvcFile, AveragesRealsCopiesIntegersAndLabelsEachArray)
{
    // HUGE is 3e38 in both files: a plain float sum would be 6e38, above the largest float of
    // about 3.4e38, and halving it afterwards would still leave infinity.
    valueFile("slc.har", {1, 2, 3, 4, 5, 6}, 3e38f, {7, 8});
    valueFile("udc.har", {3, 2, 1, 0, -5, 7}, 3e38f, {70, 80});
    const hareader::File f = writeAvc();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_TRUE(f.ok()) << f.problems.front();
    EXPECT_EQ(f.headers(), (std::vector<std::string>{"0001", "0002", "0004"}));
    const hareader::Array& flows = f.arrays[0];
    EXPECT_EQ(flows.form(), "RE 2x3x1x1x1x1x1");
    // Pair by pair: (1 + 3) / 2 = 2, and likewise up to (5 - 5) / 2 = 0 and (6 + 7) / 2 = 6.5.
    EXPECT_EQ(flows.reals, (std::vector<float>{2, 2, 2, 2, 0, 6.5f}));
    EXPECT_EQ(flows.trimmedLongName(), "FLOWS         (Average values)");
    EXPECT_EQ(flows.setNames, (std::vector<std::string>{"REG         ", "COM         "}));
    ASSERT_EQ(flows.elementBlocks.size(), 2u);
    EXPECT_EQ(flows.elementBlocks[1].at(2), "svc         ");
    EXPECT_EQ(f.arrays[1].form(), "2I 2x1");
    EXPECT_EQ(f.arrays[1].ints, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(f.arrays[1].trimmedLongName(), "CODES         (Average values)");
    EXPECT_EQ(f.arrays[2].reals, std::vector<float>{3e38f});  // not Infinity
}

TEST_F(AvcFile, EqualInputsGiveTheSameBits)
{
    // 0.1 and 1/3 have no exact binary form, and 16777217 is rounded to 16777216 on conversion to
    // float. HUGE gets the smallest normal float, whose half is already subnormal.
    const std::vector<float> odd{0.1f, 1.0f / 3.0f, -7.25e-30f, 1e30f, 16777217.0f, -0.0f};
    valueFile("slc.har", odd, 1.17549435e-38f, {1, 2});
    valueFile("udc.har", odd, 1.17549435e-38f, {1, 2});
    const hareader::File f = writeAvc();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_TRUE(f.ok());
    ASSERT_EQ(f.arrays[0].reals.size(), odd.size());
    // Compared as bytes because -0.0f == 0.0f holds, so a lost sign would pass an ordinary
    // comparison. The size check before it keeps memcmp within both buffers.
    EXPECT_EQ(std::memcmp(f.arrays[0].reals.data(), odd.data(), odd.size() * sizeof(float)), 0);
    EXPECT_EQ(f.arrays[2].reals, std::vector<float>{1.17549435e-38f});
}

TEST_F(AvcFile, RefusesAMissingUdcFileAndSizesThatDifferFromTheSets)
{
    valueFile("slc.har", {1, 2, 3, 4, 5, 6}, 1, {1, 2});
    writeAvc("none.har");
    EXPECT_EQ(errmes.trimmedStr(), "E-Unable to reopen UDC file");
    // Without this the first refusal would still be in errmes and valueFile's own check would
    // fail.
    errmes.clear();
    valueFile("udc.har", {1, 2, 3}, 1, {1, 2}, 1);  // FLOWS over 1 x 3 instead of 2 x 3
    writeAvc();
    EXPECT_EQ(errmes.trimmedStr(), "E-RDSZ() and N() differ");
}

}  // namespace

}  // namespace avcfile_test
