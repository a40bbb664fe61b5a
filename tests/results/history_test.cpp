// The history of updated data files and the opening of the files each update writes.
#include <string>
#include <vector>

#include "harray/modelrecords.h"
#include "results/results.h"
#include "support/habytes.h"
#include "support/hareader.h"
#include "tables/modeltables.h"

namespace history_test {

namespace {

// Steps and method go into yqwhsl; third is the exact third line expected back, its two leading
// blanks included.
struct HistoryCase {
    std::vector<int32_t> steps;
    const char* method;
    const char* third;
};

TEST(HistoryLines, SayHowTheDataWereUpdated)
{
    // Several step counts are joined by commas, so 2, 4, 6 gives "2,4,6-step". A single solution
    // of one step is reported as Johansen, even though the method passed is "gragg".
    const HistoryCase cases[] = {
        {{8}, "euler", "  8-step simulation using Euler's method."},
        {{1}, "gragg", "  Johansen simulation."},
        {{2, 4, 6}, "gragg", "  2,4,6-step simulation using Gragg's method."},
        {{3, 5}, "midpt", "  3,5-step simulation using the midpoint method."},
    };
    for (const HistoryCase& c : cases) {
        // A copy is taken because c is const, so its own data() would give a pointer to const.
        std::vector<int32_t> steps = c.steps;
        TextArray lines;
        int32_t count = 0;
        Status errmes;
        yqwhsl(TextView("at 10:11:12 on 05-MAR-2026"), TextView("VASK"), static_cast<int32_t>(steps.size()),
               vecView(steps.data(), static_cast<int64_t>(steps.size())), TextView(std::string_view(c.method)), lines, count, errmes);
        ASSERT_TRUE(errmes.ok());
        // Five lines are the full form: date, two lines on the update, two on the program. The
        // lines are read only after the count is known to be right.
        ASSERT_EQ(count, 5);
        // The date is the part after "on" in the time text. It gets a line of its own here because
        // it is written with hyphens.
        EXPECT_EQ(lines(1).trimmedStr(), "05-MAR-2026");
        EXPECT_EQ(lines(2).trimmedStr(), " This file contains updated data obtained via a");
        EXPECT_EQ(lines(3).trimmedStr(), c.third);
        EXPECT_EQ(lines(4).trimmedStr(), " This file was written by the program");
        EXPECT_EQ(lines(5).trimmedStr(), "  VASK.");
    }
}

TEST(HistoryLines, DropTheDateLineAndTheFullStopWhereTheyDoNotFit)
{
    std::vector<int32_t> steps{4};
    TextArray lines;
    int32_t count = 0;
    Status errmes;
    const std::string longId(60, 'p');
    yqwhsl(TextView("at 10:11:12 on 05 MAR 2026"), TextView(longId), 1, vecView(steps.data(), 1), "euler", lines, count, errmes);
    ASSERT_TRUE(errmes.ok());
    ASSERT_EQ(count, 4);
    // Two blanks and 58 letters fill the 60 characters of a line, so the last two letters of the
    // 60-letter identifier are lost along with the full stop.
    EXPECT_EQ(lines(4).trimmedStr(), "  " + std::string(58, 'p'));
    // errmes is still clean from the call above, so the message checked next can only come from
    // the unknown method.
    yqwhsl(TextView("at 10:11:12 on 05-MAR-2026"), TextView("x"), 1, vecView(steps.data(), 1), "newton", lines, count, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected METHOD");
}

class UpdateFiles : public HarrayTest {
protected:
    // One logical file `base` in Header Array form whose data the model updates; its final
    // updated version exists with one array in it.
    void SetUp() override
    {
        HarrayTest::SetUp();
        // Room is made for three files though NUMFL is 1, because row 2 of the names is filled
        // below for the extra data entry.
        zvinc5::allfl(modelTables, 3, errmes);
        ASSERT_TRUE(errmes.ok());
        Zvinc5Description& files = modelTables.description.zvinc5;
        files.NUMFL = 1;
        files.fltyp(1) = "old";
        files.flfm(1) = "h";
        files.fludst(1) = "y";
        files.flsm(1) = 1;
        // Row 1 names the versions of the logical file and row 2 those of the entry after it. The
        // two name patterns differ, so a test can tell from the file on disk which row and slot
        // were used.
        for (int32_t slot = 2; slot <= 7; ++slot) {
            files.afnAt(1, slot) = file("upd" + std::to_string(slot) + ".har");
            files.afnAt(2, slot) = file("extra" + std::to_string(slot) + ".har");
        }
        std::vector<int32_t> v{1, 2};
        // Slot 2 is the final version. It must exist with an array in it before update(2) runs,
        // since that call adds to the file and does not start a new one.
        const int32_t unit = newFile("upd2.har");
        putiv(unit, "TRAN", vecView(v.data(), 2), 2, 1, 2, 1, "transferred", errmes);
        unitio::close(unit, true);
        unit_ = newUnit();
    }
    // K is the slot whose version is opened, and finalExtra turns the call into one for the extra
    // data entry. The outcome is left in errmes for the test to check.
    void update(int32_t K, bool finalExtra = false)
    {
        std::vector<int32_t> steps{2, 4, 6};
        yqocuf(modelTables.description.zvinc5, modelTables.pass.files, unit_, K, "VASK", finalExtra, false, true, 3,
               vecView(steps.data(), 3), "gragg", false, {}, errmes);
    }
    ModelTables modelTables;
    int32_t unit_ = 0;
};

TEST_F(UpdateFiles, FinalFileGetsCreationAndHistoryAfterItsArrays)
{
    update(2);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const hareader::File f = hareader::read(file("upd2.har"));
    ASSERT_TRUE(f.ok()) << f.problems.front();
    // TRAN from SetUp stays in front, which shows that the file was continued and not overwritten.
    // The creation pair and the history come after it.
    EXPECT_EQ(f.headers(), (std::vector<std::string>{"TRAN", "XXCR", "XXCD", "XXHS"}));
    const hareader::Array* history = f.find("XXHS");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->form(), "1C 5x60");
    // Index 2 counts from 0 and is the third history line. The stored string is 60 characters
    // wide, so only the 45 characters of the sentence are compared.
    EXPECT_EQ(history->strings.at(2).substr(0, 45), "  2,4,6-step simulation using Gragg's method.");
    EXPECT_FALSE(std::filesystem::exists(file("extra5.har")));
}

TEST_F(UpdateFiles, PerSolutionAndIntermediateVersionsAreCreatedEmpty)
{
    // None of these files exists beforehand, so a readable file without arrays proves that the
    // call created it.
    for (int32_t K : {3, 4, 6}) {
        update(K);
        ASSERT_TRUE(errmes.ok()) << K;
        const hareader::File f = hareader::read(file("upd" + std::to_string(K) + ".har"));
        EXPECT_TRUE(f.ok());
        EXPECT_TRUE(f.arrays.empty()) << K;
    }
}

TEST_F(UpdateFiles, ExtraDataEntryUsesSlotFiveAtTheFinalUpdate)
{
    // K is 2 as for a final logical file, but with finalExtra set the name comes from row 2, slot
    // 5.
    update(2, true);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const hareader::File f = hareader::read(file("extra5.har"));
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(f.arrays.empty());  // a new file, not a final logical file
}

TEST_F(UpdateFiles, ApproximateRunWithoutAccurateRunWritesAfterTheTransferredArrays)
{
    // The final file holds TRAN, a system header, TWO (both transferred) and OLD, which
    // an earlier update wrote and this one replaces.
    std::vector<int32_t> v{1, 2};
    // This takes the place of the upd2.har made in SetUp, whose TRAN would otherwise be in the
    // file twice.
    const int32_t unit = newFile("upd2.har");
    putiv(unit, "TRAN", vecView(v.data(), 2), 2, 1, 2, 1, "transferred", errmes);
    // This one call writes both XXCR and XXCD, which puts system headers between the two
    // transferred arrays.
    wrcref(unit, "VASK", "header", errmes);
    putiv(unit, "TWO ", vecView(v.data(), 2), 2, 1, 2, 1, "transferred", errmes);
    putiv(unit, "OLD ", vecView(v.data(), 2), 2, 1, 2, 1, "from an earlier update", errmes);
    unitio::close(unit, true);
    // The count covers transferred arrays only, not system headers. With 2, everything up to and
    // including TWO is kept; if XXCR and XXCD counted, TWO would be lost.
    modelTables.pass.files.flntru(1) = 2;
    std::vector<int32_t> steps{4};
    ComplementarityPhase phase;
    phase.approximate = true;
    yqocuf(modelTables.description.zvinc5, modelTables.pass.files, unit_, 2, "VASK", false, false, true, 1,
           vecView(steps.data(), 1), "euler", false, phase, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const hareader::File f = hareader::read(file("upd2.har"));
    ASSERT_TRUE(f.ok()) << f.problems.front();
    // OLD is gone, and the new creation pair and history start where it stood. The earlier XXCR
    // and XXCD stay because they lie before TWO.
    EXPECT_EQ(f.headers(), (std::vector<std::string>{"TRAN", "XXCR", "XXCD", "TWO ", "XXCR", "XXCD", "XXHS"}));
}

TEST(TextLineLength, SixteenCharactersPerValueOfTheLongestSpreadsheetRow)
{
    ModelTables modelTables;
    Status errmes;
    zvinc1::allrd(modelTables, 4, errmes);
    zvinc5::allfl(modelTables, 3, errmes);
    ASSERT_TRUE(errmes.ok());
    // Reads 1 and 2 share file 1, read 3 uses column order on file 2, and read 4 has a row length
    // of 0 on file 3.
    const char order[] = {'s', 's', 'c', 's'};
    const int32_t file[] = {1, 1, 2, 3}, row[] = {10, 25, 99, 0};
    for (int i = 0; i < 4; ++i) {
        modelTables.pass.marks.rdtxor(i + 1) = std::string(1, order[i]);
        modelTables.description.zvinc1.rdfln(i + 1) = file[i];
        modelTables.description.zvinc1.rddrls(i + 1) = row[i];
    }
    yqrlut(modelTables.description.zvinc1, modelTables.pass, 4, 3, errmes);
    ASSERT_TRUE(errmes.ok());
    // The longer row of the two reads wins: 25 values times 16 characters is 400, and one more
    // makes 401.
    EXPECT_EQ(modelTables.pass.files.flrls(1), 401);
    EXPECT_EQ(modelTables.pass.files.flrls(2), 0);  // column order never counts
    EXPECT_EQ(modelTables.pass.files.flrls(3), 0);
    // Only three files are passed to yqrlut, so number 4 is the first one beyond the range.
    modelTables.description.zvinc1.rdfln(4) = 4;
    yqrlut(modelTables.description.zvinc1, modelTables.pass, 4, 3, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-FLNO out of range");
}

}  // namespace

}  // namespace history_test
