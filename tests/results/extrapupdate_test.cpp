// The extrapolated update: per-solution versions of a data file combined into the updated
// file, checked with the independent reader: the closed forms of two and three solutions,
// equal versions giving the same bits, the range test at the end of the section, the
// per-solution files kept or deleted, and the refusals.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "command/datafiles.h"
#include "command/method.h"
#include "core/recordbytes.h"
#include "harray/modelrecords.h"
#include "results/results.h"
#include "simulation/multistep.h"
#include "support/auxwriter.h"
#include "support/habytes.h"
#include "support/hareader.h"
#include "tables/modeltables.h"

namespace extrapupdate_test {

namespace {

// Sets REG (north, south) and COM (food, mfg, svc); coefficients 1 FLOWS (real, REG x COM,
// read by READ 1), 2 CODES (integer over REG), 3 TOTAL (real, no arguments). One logical
// file "base" whose final updated version already holds the transferred array TRAN.
class ExtrapolatedUpdate : public HarrayTest {
protected:
    // Fills just the tables yqudex works from. Two file entries are allocated but NUMFL is 1:
    // entry 1 is the logical file "base", and entry 2, one past the count, stands for the extra
    // data.
    void SetUp() override
    {
        HarrayTest::SetUp();
        zvinc1::allcs(modelTables, 3, errmes);
        zvinc1::allcss(modelTables.description.zvinc1, 3, errmes);
        zvinc1::allrd(modelTables, 1, errmes);
        zvinc5::allst(modelTables, "p", 2, errmes);
        zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 5, errmes);
        zvinc5::allfl(modelTables, 2, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        Zvinc1Description& coefficients = modelTables.description.zvinc1;
        coefficients.NUMCS = 3;
        const char* names[] = {"FLOWS", "CODES", "TOTAL"};
        const int32_t nind[] = {2, 1, 0};
        for (int c = 1; c <= 3; ++c) {
            coefficients.csnam(c) = std::string(names[c - 1]);
            coefficients.csnind(c) = nind[c - 1];
            coefficients.cstp(c) = c == 2 ? "i" : "r";
        }
        // One flat list of set numbers shared by the coefficients: FLOWS takes the first two, REG
        // and COM, CODES takes the third, REG, and TOTAL has no arguments and so no entry.
        coefficients.csstn(1) = 1;
        coefficients.csstn(2) = 2;
        coefficients.csstn(3) = 1;
        coefficients.NUMRD = 1;
        // FLOWS names READ 1 in its write statement, so this text replaces the long name held on
        // the file.
        modelTables.pass.marks.rdlnm(1) = "Flows by region";
        modelTables.pass.marks.rdtxor(1) = "r";
        Zvinc5Layout& setLayout = modelTables.pass.layout.zvinc5;
        setLayout.NUMST = 2;
        setLayout.stnm(1) = "REG";
        setLayout.stnm(2) = "COM";
        setLayout.ssz(1) = 2;
        setLayout.ssz(2) = 3;
        // Position of each set's first element in stel: REG holds 1-2, so COM starts at 3 and runs
        // to 5.
        setLayout.elad(1) = 1;
        setLayout.elad(2) = 3;
        for (int s = 1; s <= 2; ++s) setLayout.stelst(s) = "k";
        const char* elements[] = {"north", "south", "food", "mfg", "svc"};
        for (int e = 1; e <= 5; ++e) modelTables.pass.layout.zvinc3.stel(e) = std::string(elements[e - 1]);
        Zvinc5Description& files = modelTables.description.zvinc5;
        files.NUMFL = 1;
        files.fltyp(1) = "old";
        files.flfm(1) = "h";
        files.fludst(1) = "y";
        files.fllnam(1) = "base";
        // Slots name a file's versions, and the tests rely on three kinds: slot 2 is the final
        // updated file, slot 4 + s the version of solution s, and slot 8 the interim version
        // between subintervals. Entry 2 uses the same numbering for the extra data.
        for (int slot = 2; slot <= 9; ++slot) {
            files.afnAt(1, slot) = file("base" + std::to_string(slot) + ".har");
            files.afnAt(2, slot) = file("extra" + std::to_string(slot) + ".har");
        }
        freshFinalFile();
        Yqbas1Record assertions;
        yqirwa(records.yqrcw1, assertions, errmes);
        debug.assign(200, 0);
        run.debug = vecView(debug.data(), 200);
        run.identification = "VASK";
    }
    // The final updated file as the earlier phases left it: the transferred array only.
    void freshFinalFile()
    {
        std::vector<int32_t> tran{4, 2};
        const int32_t unit = newFile("base2.har");
        putiv(unit, "TRAN", vecView(tran.data(), 2), 2, 1, 2, 1, "transferred", errmes);
        unitio::close(unit, true);
    }
    // Solution s's version of the data file: FLOWS, TOTAL and CODES.
    void version(int32_t s, std::vector<float> flows, float total)
    {
        // Solution s goes to slot 4 + s, so base5.har, base6.har and base7.har; a fourth solution
        // would land on the interim slot 8.
        const int32_t unit = newFile("base" + std::to_string(4 + s) + ".har");
        std::vector<int32_t> codes{7, 8};
        put7r(unit, "FLOW", ArrayView<float, 7>(flows.data(), {2, 3, 1, 1, 1, 1, 1}), {2, 3, 1, 1, 1, 1, 1},
              {1, 1, 1, 1, 1, 1, 1}, {2, 3, 1, 1, 1, 1, 1}, "flows on file", 8000, false, errmes);
        put7r(unit, "TOTL", ArrayView<float, 7>(&total, {1, 1, 1, 1, 1, 1, 1}), {1, 1, 1, 1, 1, 1, 1},
              {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, "total", 8000, false, errmes);
        putiv(unit, "CODE", vecView(codes.data(), 2), 2, 1, 2, 1, "codes", errmes);
        ASSERT_TRUE(errmes.ok());
        unitio::close(unit, true);
    }
    static auxfixture::IoStatement writeOf(int32_t object, const char* header, const char* name, char type,
                                           std::vector<int32_t> sets, char updated, int32_t readNumber)
    {
        auxfixture::IoStatement s;
        s.kind = "wr";
        s.object = object;
        s.header = header;
        s.objectName = name;
        s.objectType = type;
        s.sets = sets;
        s.file = 1;
        s.updated = updated;
        s.readNumber = readNumber;
        return s;
    }
    static void record(int32_t unit, const RecordWriter& w)
    {
        ASSERT_EQ(unitio::writeRecord(unit, w.data().data(), w.size()), unitio::kOk);
    }
    // A statement of its type and one record of the fields `fill` puts after the tag.
    template <class Fill>
    static void statement(int32_t unit, const char* type, Fill fill)
    {
        auxfixture::writeKindRecord(unit, type);
        RecordWriter w;
        w.chars("    ");
        fill(w);
        record(unit, w);
    }
    // The test applies to the write statement that follows it, so its place in the section decides
    // which coefficient is checked.
    static void rangeTestGE0(int32_t unit)
    {
        statement(unit, "cv", [](RecordWriter& w) { w.chars("GE").chars(FText<20>("0")); });
    }
    // read and write are file entries and may differ: 1, 1 updates the data file, 2, 2 the extra
    // data, and 2, 1 turns kept extra data into logical file 1. form is "h" for a Header Array
    // file or "t" for text.
    static void startFile(int32_t unit, int32_t read, int32_t write, const char* form)
    {
        statement(unit, "sf", [&](RecordWriter& w) { w.int32(read).int32(write).chars(TextView(std::string_view(form))); });
    }
    // "d" asks for the per-solution versions to be deleted when the section ends, "k" for them to
    // be kept; run.perSolutionFiles can override it.
    static void endFile(int32_t unit, const char* action)
    {
        statement(unit, "ef", [&](RecordWriter& w) { w.chars(TextView(std::string_view(action))); });
    }
    // The section: st, sf, [cv], FLOWS, TOTAL, CODES, ef, dn.
    void statements(bool rangeTest = true, char codesUpdated = 'n', bool cvBeforeCodes = false)
    {
        const int32_t unit = newFile("run.axs");
        auxfixture::writeMarker(unit, "BUDX");
        auxfixture::writeKindRecord(unit, "st");
        startFile(unit, 1, 1, "h");
        if (rangeTest) {
            // Placed ahead of FLOWS, so it is FLOWS that must be at least 0; TOTAL and CODES are
            // not tested.
            rangeTestGE0(unit);
        }
        auxfixture::writeIoStatement(unit, writeOf(1, "FLOW", "FLOWS", 'r', {1, 2}, 'y', 1));
        auxfixture::writeIoStatement(unit, writeOf(3, "TOTL", "TOTAL", 'r', {}, 'y', 0));
        if (cvBeforeCodes) {
            // A cv with an ef straight after it breaks the rule that a write must follow. The rest
            // of the section is still written, so that this is the one thing wrong.
            rangeTestGE0(unit);
            auxfixture::writeKindRecord(unit, "ef");
        }
        auxfixture::writeIoStatement(unit, writeOf(2, "CODE", "CODES", 'i', {1}, codesUpdated, 0));
        endFile(unit, "d");
        auxfixture::writeKindRecord(unit, "dn");
        unitio::rewind(unit);
        run.axsUnit = unit;
    }
    hareader::File update(int32_t nsol, std::vector<int32_t> stepCounts, const char* method)
    {
        // Copied into the fixture because run.steps is only a view and must stay valid for the
        // whole call. The list may be longer than nsol, as in the test of equal versions.
        steps = stepCounts;
        run.nsol = nsol;
        run.steps = vecView(steps.data(), static_cast<int64_t>(steps.size()));
        run.method = TextView(std::string_view(method));
        yqexst.method = std::string(method);
        yqudex(modelTables.description, modelTables.pass, run, yqexst, records, out, errmes);
        // The final file is read whether or not the update succeeded, because one refusal test
        // looks at what was written before the error. Tests whose output goes elsewhere ignore
        // this value.
        return hareader::read(file("base2.har"));
    }

    ModelTables modelTables;
    std::vector<int32_t> debug, steps;
    ExtrapolatedUpdateRun run;
    ExtrapolationSettings yqexst;  // the run's extrapolation settings and method records the update is handed
    MethodRecords records;
    ExtrapolatedUpdateResults out;
};

TEST_F(ExtrapolatedUpdate, TwoSolutionsGiveTheRichardsonValueAfterTheHistory)
{
    version(1, {1, 2, 3, 4, 5, 6}, 10);
    // Place 1 gives 2 x 1.5 - 1 = 2, place 3 gives 2 x 3.5 - 3 = 4 and place 6 gives 2 x 7 - 6 =
    // 8; unchanged places keep their value. The inputs are exact in binary, so the results can be
    // compared for equality.
    version(2, {1.5f, 2, 3.5f, 4, 5, 7}, 12);
    statements();
    const hareader::File f = update(2, {2, 4}, "euler");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_TRUE(f.ok()) << f.problems.front();
    EXPECT_EQ(f.headers(), (std::vector<std::string>{"TRAN", "XXCR", "XXCD", "XXHS", "FLOW", "TOTL", "CODE"}));
    // Euler with 2 and 4 steps: 2B - A.
    EXPECT_EQ(f.find("FLOW")->reals, (std::vector<float>{2, 2, 4, 4, 5, 8}));
    EXPECT_EQ(f.find("TOTL")->reals, std::vector<float>{14});
    EXPECT_EQ(f.find("CODE")->ints, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(f.find("FLOW")->trimmedLongName(), "Flows by region");  // the READ's long name
    EXPECT_EQ(f.find("TOTL")->trimmedLongName(), "total");             // the file's when the READ has none
    EXPECT_EQ(f.find("FLOW")->setNames, (std::vector<std::string>{"REG         ", "COM         "}));
    EXPECT_EQ(f.find("XXHS")->strings.at(2).substr(0, 40), "  2,4-step simulation using Euler's meth");
    EXPECT_FALSE(std::filesystem::exists(file("base5.har")));  // per-solution versions deleted
    EXPECT_FALSE(std::filesystem::exists(file("base6.har")));
}

TEST_F(ExtrapolatedUpdate, GraggStepCountsAreSquared)
{
    // The weights come from the squared counts 4 and 16. Unsquared weights would give 2 x 7 - 4 =
    // 10 for TOTAL, so the expected 8 tells the two apart; FLOWS stays at 1 because the weights
    // add up to one.
    version(1, {1, 1, 1, 1, 1, 1}, 4);
    version(2, {1, 1, 1, 1, 1, 1}, 7);
    statements();
    const hareader::File f = update(2, {2, 4}, "gragg");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // (16·7 − 4·4) / 12 = 8
    EXPECT_EQ(f.find("TOTL")->reals, std::vector<float>{8});
}

TEST_F(ExtrapolatedUpdate, ThreeSolutionsRemoveTheFirstAndSecondOrderErrors)
{
    // v(n) = 10 + 0.001/n + 0.0001/n² for Euler with 1, 2 and 3 steps.
    const auto v = [](double n) { return static_cast<float>(10.0 + 0.001 / n + 0.0001 / (n * n)); };
    // Weights of 1/2, -4 and 9/2 for 1, 2 and 3 steps add up to one and cancel both error terms:
    // for 1/n, 1/2 - 2 + 3/2 = 0, and for 1/n², 1/2 - 1 + 1/2 = 0. That leaves 10.
    for (int s = 1; s <= 3; ++s) version(s, std::vector<float>(6, v(s)), v(s));
    statements(false);
    const hareader::File f = update(3, {1, 2, 3}, "euler");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_NEAR(f.find("TOTL")->reals.at(0), 10.0f, 2e-5f);
    int32_t counted = 0;
    for (int32_t c : out.counts) counted += c;
    // Six values of FLOWS and one of TOTAL; the two integers of CODES are not extrapolated and so
    // not counted.
    EXPECT_EQ(counted, 7);  // every extrapolated value scored
    EXPECT_NE(output().find("NEXT SUMMARY IS FOR UPDATED DATA FROM LOGICAL FILE base"), std::string::npos);
}

TEST_F(ExtrapolatedUpdate, EqualVersionsGiveTheSameBits)
{
    // Values that a weighted sum could spoil: 0.1 and 1/3 are inexact in binary, and 2 x 3e38 is
    // beyond the largest float, about 3.4e38.
    const std::vector<float> odd{0.1f, 1.0f / 3.0f, 7.25e-30f, 1e30f, 16777217.0f, 3e38f};
    for (int nsol : {2, 3}) {
        SCOPED_TRACE(nsol);
        // Each pass needs a final file with TRAN only, or the second would meet the arrays of the
        // first.
        freshFinalFile();
        for (int s = 1; s <= nsol; ++s) version(s, odd, 0.7f);
        statements(false);
        const hareader::File f = update(nsol, {2, 4, 6}, "gragg");
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        ASSERT_TRUE(f.ok());
        ASSERT_EQ(f.find("FLOW")->reals.size(), odd.size());
        EXPECT_EQ(std::memcmp(f.find("FLOW")->reals.data(), odd.data(), odd.size() * sizeof(float)), 0);
        EXPECT_EQ(f.find("TOTL")->reals, std::vector<float>{0.7f});
    }
}

TEST_F(ExtrapolatedUpdate, OutOfRangeValuesEndTheSectionWithAnErrorUnlessOnlyWarned)
{
    version(1, {1, 2, 3, 4, 5, 6}, 1);
    version(2, {-1, 2, 3, 4, 5, 6}, 1);  // 2B - A = -3 fails GE 0
    statements();
    const hareader::File f = update(2, {2, 4}, "euler");
    EXPECT_EQ(errmes.trimmedStr(), "E-Extrap value out of range");
    EXPECT_NE(f.find("CODE"), nullptr);  // every array written first
    EXPECT_NE(output().find("Test that extrapolated values of FLOWS GE 0"), std::string::npos);

    errmes.clear();
    freshFinalFile();
    version(1, {1, 2, 3, 4, 5, 6}, 1);
    version(2, {-1, 2, 3, 4, 5, 6}, 1);
    statements();
    // 'w' turns the same out-of-range value of -3 into a warning, so the update isn't failed.
    records.yqrcw2.updated = 'w';
    update(2, {2, 4}, "euler");
    EXPECT_FALSE(errmes.failed()) << errmes.str();
}

TEST_F(ExtrapolatedUpdate, PerSolutionFilesSettingLastKeepsOnlyTheLastVersion)
{
    version(1, {1, 2, 3, 4, 5, 6}, 1);
    version(2, {1, 2, 3, 4, 5, 6}, 1);
    statements();
    // 'l' takes precedence over the "d" in the section's ef record for the last solution: version
    // 1 is deleted and version 2 stays.
    run.perSolutionFiles = 'l';
    update(2, {2, 4}, "euler");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_FALSE(std::filesystem::exists(file("base5.har")));
    EXPECT_TRUE(std::filesystem::exists(file("base6.har")));
}

TEST_F(ExtrapolatedUpdate, RefusesUpdatedIntegersAndARangeTestNotFollowedByAWrite)
{
    version(1, {1, 2, 3, 4, 5, 6}, 1);
    version(2, {1, 2, 3, 4, 5, 6}, 1);
    // The 'y' marks CODES as updated, which is refused because integers can't be extrapolated.
    statements(true, 'y');
    update(2, {2, 4}, "euler");
    EXPECT_EQ(errmes.trimmedStr(), "E-Cannot update integers");
    errmes.clear();
    version(1, {1, 2, 3, 4, 5, 6}, 1);
    version(2, {1, 2, 3, 4, 5, 6}, 1);
    statements(true, 'n', true);
    update(2, {2, 4}, "euler");
    EXPECT_EQ(errmes.trimmedStr(), "E-Expect write after cv");
}

TEST_F(ExtrapolatedUpdate, BetweenSubintervalsTheUpdateGoesToTheInterimVersion)
{
    version(1, {1, 2, 3, 4, 5, 6}, 10);
    version(2, {1.5f, 2, 3.5f, 4, 5, 7}, 12);
    statements();
    // Subinterval 1 of 2 is not the last one, so the result goes to slot 8, without the history,
    // and the final file in slot 2 is left with just TRAN.
    run.subinterval = 1;
    run.nsubin = 2;
    update(2, {2, 4}, "euler");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const hareader::File interim = hareader::read(file("base8.har"));
    ASSERT_TRUE(interim.ok());
    EXPECT_EQ(interim.headers(), (std::vector<std::string>{"FLOW", "TOTL", "CODE"}));
    EXPECT_EQ(hareader::read(file("base2.har")).headers(), std::vector<std::string>{"TRAN"});
}

}  // namespace

namespace {

TEST_F(ExtrapolatedUpdate, OneSolutionTurnsTheKeptTextDataIntoTheFinalTextFile)
{
    // Logical file 1 is a text file; the update kept its data in the extra-data entry.
    modelTables.description.zvinc5.flfm(1) = "t";
    modelTables.description.zvinc5.afnAt(1, 2) = file("base.txt");
    // Entry 2, slot 5: the extra data of solution 1, which is where the text data were kept.
    const int32_t unit = newFile("extra5.har");
    std::vector<float> flows{1, 2, 3, 4, 5, 6};
    put7r(unit, "FLOW", ArrayView<float, 7>(flows.data(), {2, 3, 1, 1, 1, 1, 1}), {2, 3, 1, 1, 1, 1, 1},
          {1, 1, 1, 1, 1, 1, 1}, {2, 3, 1, 1, 1, 1, 1}, "flows", 8000, false, errmes);
    unitio::close(unit, true);
    const int32_t axs = newFile("run.axs");
    auxfixture::writeMarker(axs, "BUDX");
    startFile(axs, 2, 1, "t");
    // One solution leaves nothing to extrapolate; the job here is to read FLOW from entry 2 and
    // write it out as text.
    auxfixture::writeIoStatement(axs, writeOf(1, "FLOW", "FLOWS", 'r', {1, 2}, 'n', 1));
    endFile(axs, "k");
    auxfixture::writeKindRecord(axs, "dn");
    unitio::rewind(axs);
    run.axsUnit = axs;
    update(1, {4}, "euler");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::string text = testing_support::readText(file("base.txt"));
    // In a text file the history is written as lines opening with an exclamation mark, in place of
    // the XXHS array.
    EXPECT_NE(text.find(" !  This file contains updated data obtained via a"), std::string::npos) << text;
    EXPECT_NE(text.find("4-step simulation using Euler's method."), std::string::npos);
    EXPECT_NE(text.find("FLOW"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(file("extra5.har")));  // kept by the statement's action
}

}  // namespace

namespace {

TEST_F(ExtrapolatedUpdate, PostSimulationPassGetsTheExtraDataOnItsOwnFiles)
{
    // Two solutions' versions of the extra-data entry (entry 2).
    for (int s = 1; s <= 2; ++s) {
        const int32_t unit = newFile("extra" + std::to_string(4 + s) + ".har");
        std::vector<float> flows(6, static_cast<float>(s));
        float total = static_cast<float>(10 * s);
        put7r(unit, "FLOW", ArrayView<float, 7>(flows.data(), {2, 3, 1, 1, 1, 1, 1}), {2, 3, 1, 1, 1, 1, 1},
              {1, 1, 1, 1, 1, 1, 1}, {2, 3, 1, 1, 1, 1, 1}, "flows", 8000, false, errmes);
        put7r(unit, "TOTL", ArrayView<float, 7>(&total, {1, 1, 1, 1, 1, 1, 1}), {1, 1, 1, 1, 1, 1, 1},
              {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, "total", 8000, false, errmes);
        unitio::close(unit, true);
    }
    const int32_t axs = newFile("run.axs");
    auxfixture::writeMarker(axs, "BUDX");
    auxfixture::writeKindRecord(axs, "st");
    startFile(axs, 2, 2, "h");
    // Both arrays go to the interim extra data file, but only the one that isn't preliminary also
    // goes to the post-simulation file.
    auxfixture::IoStatement flows = writeOf(1, "FLOW", "FLOWS", 'r', {1, 2}, 'y', 0);
    flows.file = -1;
    flows.preliminary = 'y';
    auxfixture::writeIoStatement(axs, flows);
    auxfixture::IoStatement total = writeOf(3, "TOTL", "TOTAL", 'r', {}, 'y', 0);
    total.file = -1;
    total.preliminary = 'n';  // set by a formula, read from no file
    auxfixture::writeIoStatement(axs, total);
    endFile(axs, "d");
    auxfixture::writeKindRecord(axs, "dn");
    unitio::rewind(axs);
    run.axsUnit = axs;
    run.postsim = true;
    // Asks for the extra data to be left in slot 8 as well, which is why extra8.har exists and
    // extra2.har doesn't.
    run.intermediateExtra = true;
    const std::string postsimName = file("postsim.har");
    run.postsimName = postsimName;
    update(2, {2, 4}, "euler");
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const hareader::File postsim = hareader::read(postsimName);
    ASSERT_TRUE(postsim.ok());
    // The post-simulation file is a finished output and carries the creation and history arrays;
    // the interim file checked below has the data alone.
    EXPECT_EQ(postsim.headers(), (std::vector<std::string>{"XXCR", "XXCD", "XXHS", "TOTL"}));
    EXPECT_EQ(postsim.find("TOTL")->reals, std::vector<float>{30});  // 2·20 − 10
    const hareader::File extra = hareader::read(file("extra8.har"));
    ASSERT_TRUE(extra.ok());
    EXPECT_EQ(extra.headers(), (std::vector<std::string>{"FLOW", "TOTL"}));
    EXPECT_FALSE(std::filesystem::exists(file("extra2.har")));  // no final extra data asked for
}

}  // namespace

}  // namespace extrapupdate_test
