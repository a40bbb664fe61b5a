// Closing and repositioning the data files: which intermediate file each phase removes,
// the cut of the final updated file at "XXCR", what an error end keeps and deletes, the
// temporary copies deleted at the end, and no input ever deleted or cut.
#include <string>
#include <vector>

#include "command/closedata.h"
#include "command/datafile_fixture.h"
#include "foundation/closing.h"
#include "fileio/unitio.h"

namespace closedata_test {

using testing_support::readBytes;

class DataClosing : public DataFileRun {
protected:
    void SetUp() override
    {
        DataFileRun::SetUp();
        useFiles({{"BASEDATA", "old", 'h', 'y'}, {"PARAMS", "old", 'h', 'n'}});
        Status s;
        for (const char* d : {"RDUN", "WRUN"}) {
            FText<6> description = TextView(d, 4);
            int32_t& unit = d[0] == 'R' ? units.RDUN : units.WRUN;
            zkuni2("new", unit, description, s);
        }
        ASSERT_FALSE(s.failed());
        writeHeaderArray("base.har");
        modelTables.description.zvinc5.afnAt(1, 1) = "base.har";
        modelTables.pass.files.afsAt(1, 1) = "k";
        for (int32_t v = 2; v <= 9; ++v) {
            const std::string name = v == 2 ? "upd.har" : "upd.ud" + std::to_string(v);
            modelTables.description.zvinc5.afnAt(1, v) = TextView(name);
            writeHeaderArray(name);
        }
        // The original is an input of the run, as its opening records.
        const int32_t unit = newUnit();
        int32_t width = 0, ok = 0;
        opseq(unit, "base.har", "old", "unformatted", 0, width, ok, s);
        unitio::close(unit, true);
    }
    // The intermediate files (slots 3 to 9) that still exist.
    std::string remaining()
    {
        std::string slots;
        for (int32_t v = 3; v <= 9; ++v) slots += unitio::fileExists(slot(1, v)) ? std::to_string(v) : "-";
        return slots;
    }
    DataCloseSettings closing;
};

TEST_F(DataClosing, EachPhaseRemovesTheFileWhoseDataHasBeenRead)
{
    struct Case {
        char phase;
        int32_t RDFSNO;
        bool stepFiles, automatic, redo, debug6;
        int32_t KSINT, NSUBIN;
        std::string remaining;
    };
    const std::vector<Case> cases = {
        {'u', 3, true, false, false, false, 1, 1, "-456789"},
        {'u', 3, false, false, false, false, 1, 1, "3456789"},  // no step files
        {'c', 8, false, false, false, false, 2, 3, "34567-9"},
        {'c', 9, false, false, false, true, 2, 3, "3456789"},  // debug switch 6 keeps them
        {'c', 8, false, true, false, false, 2, 3, "3456789"},  // automatic accuracy keeps them
        {'e', 1, false, false, false, false, 3, 5, "3456789"},  // only closes the units
        // An odd subinterval reads version 9 and writes 8, an even one the other way round:
        // once accepted, the data it read go; when it is to be redone, the data it wrote.
        {'e', 1, false, true, false, false, 3, 5, "345678-"},
        {'e', 1, false, true, true, false, 3, 5, "34567-9"},
        {'e', 1, false, true, false, false, 2, 5, "34567-9"},
        {'e', 1, false, true, true, false, 2, 5, "345678-"},
        {'e', 1, false, true, false, false, 1, 5, "3456789"},  // the first read the original
        {'e', 1, false, true, true, false, 1, 5, "34567-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.phase) + " RDFSNO " + std::to_string(c.RDFSNO) + " KSINT " + std::to_string(c.KSINT));
        for (int32_t v = 3; v <= 9; ++v) writeHeaderArray(slot(1, v));
        closing.stepFiles = c.stepFiles;
        closing.automaticAccuracy = c.automatic;
        closing.redo = c.redo;
        closing.keepSubintervalFiles = c.debug6;
        closing.KSINT = c.KSINT;
        closing.NSUBIN = c.NSUBIN;
        Status s;
        yqcdf(modelTables.description.zvinc5, modelTables.pass.files, c.phase, units, c.RDFSNO, 1, closing, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(remaining(), c.remaining);
        EXPECT_TRUE(unitio::fileExists("upd.har"));
    }
    Status s;
    yqcdf(modelTables.description.zvinc5, modelTables.pass.files, 'x', units, 1, 1, closing, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected PHASE");
}

TEST_F(DataClosing, UnitsAreClosedAndTheirSlotsMarked)
{
    int32_t reading = 0;
    Status s;
    yqcofl(modelTables.pass.files, "upd.ud3", units.RDUN, reading, ' ', "r", 'h', 1, 3, 0, s);
    units.LFNORD = reading;
    int32_t writing = 0;
    yqcofl(modelTables.pass.files, "upd.ud4", units.WRUN, writing, ' ', "w", 'h', 1, 4, 0, s);
    units.LFNOWR = writing;
    units.LFFOWR = 'h';
    ASSERT_FALSE(s.failed()) << s.str();
    yqcdf(modelTables.description.zvinc5, modelTables.pass.files, 'c', units, 3, 4, closing, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(state(1, 3), 'd');  // step slots are written data
    EXPECT_EQ(state(1, 4), 'd');
    EXPECT_EQ(units.LFNORD, 0);
    EXPECT_EQ(units.LFNOWR, 0);
    EXPECT_FALSE(unitio::isConnected(units.RDUN));
    EXPECT_FALSE(unitio::isConnected(units.WRUN));
}

// With automatic accuracy a last subinterval to be redone cuts the final updated file back
// to just before its first creation record, so that the redone subinterval writes it anew.
TEST_F(DataClosing, TheFinalUpdatedFileIsCutAtItsCreationRecord)
{
    const int32_t unit = newUnit();
    int32_t ok = 0;
    Status s;
    opflpn(unit, "upd.har", "new", "header", ok, s);
    std::vector<float> values{1.0f, 2.0f};
    putrv(unit, "KEEP", vecView(values.data(), 2), 2, 1, 2, 1, "kept", s);
    unitio::close(unit, true);
    const std::vector<unsigned char> kept = readBytes("upd.har");
    opflpn(unit, "upd.har", "wro", "header", ok, s);
    bool done = false;
    endseq(unit, "header", done, s);
    wrcref(unit, "<program>", "header", s);
    putrv(unit, "GONE", vecView(values.data(), 2), 2, 1, 2, 1, "cut", s);
    unitio::close(unit, true);
    ASSERT_FALSE(s.failed()) << s.str();

    closing.automaticAccuracy = true;
    closing.KSINT = closing.NSUBIN = 3;
    // Accepted: the file stays whole.
    yqcdf(modelTables.description.zvinc5, modelTables.pass.files, 'e', units, 1, 1, closing, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_NE(readBytes("upd.har"), kept);
    closing.redo = true;
    yqcdf(modelTables.description.zvinc5, modelTables.pass.files, 'e', units, 1, 1, closing, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(readBytes("upd.har"), kept);
    EXPECT_TRUE(shownSince(0, "[YQCDF. Repositioned final updated file number 1 after XXCR.]")) << output();
    EXPECT_EQ(state(1, 2), 'n');  // unchanged by the cut
}

TEST_F(DataClosing, NoInputIsDeletedOrCut)
{
    const std::vector<unsigned char> base = readBytes("base.har");
    struct Case {
        int32_t slot;
        char phase;
        int32_t RDFSNO;
    };
    for (const Case& c : {Case{8, 'c', 8}, Case{2, 'e', 1}}) {
        modelTables.description.zvinc5.afnAt(1, c.slot) = "./base.har";
        closing.automaticAccuracy = c.phase == 'e';
        closing.redo = c.phase == 'e';  // the final file is cut back for a redo
        closing.KSINT = closing.NSUBIN = 1;
        Status s;
        yqcdf(modelTables.description.zvinc5, modelTables.pass.files, c.phase, units, c.RDFSNO, 1, closing, s);
        EXPECT_EQ(s.trimmedStr(), "E-Would delete or truncate an input file");
        EXPECT_EQ(readBytes("base.har"), base);
        unitio::closeAll();
    }
}

TEST_F(DataClosing, AnErrorEndDeletesTheFileBeingWrittenAndIntermediateOnes)
{
    // Slot 2 being written, slot 5 written earlier, the unchanged original read on slot 8.
    modelTables.description.zvinc5.afnAt(2, 1) = "base.har";
    modelTables.description.zvinc5.afnAt(2, 8) = "base.har";
    int32_t writing = 0;
    Status s;
    yqcofl(modelTables.pass.files, "upd.har", units.WRUN, writing, ' ', "w", 'h', 1, 2, 0, s);
    units.LFNOWR = writing;
    int32_t reading = 0;
    yqcofl(modelTables.pass.files, "base.har", units.RDUN, reading, ' ', "r", 'h', 2, 8, 0, s);
    units.LFNORD = reading;
    modelTables.pass.files.afsAt(1, 5) = "d";
    ASSERT_FALSE(s.failed()) << s.str();

    Status error("E-Some earlier failure");
    yqcdfe(modelTables.description.zvinc5, modelTables.pass.files, units, 8, 2, closing, error);
    EXPECT_EQ(error.trimmedStr(), "E-Some earlier failure");
    EXPECT_FALSE(unitio::fileExists("upd.har"));  // incomplete
    EXPECT_TRUE(shownSince(0, "(Deleted incomplete file")) << output();
    EXPECT_FALSE(unitio::fileExists("upd.ud5"));
    EXPECT_TRUE(unitio::fileExists("upd.ud6"));  // never written in this run
    EXPECT_TRUE(unitio::fileExists("base.har"));
    EXPECT_FALSE(unitio::isConnected(units.RDUN));
    EXPECT_FALSE(unitio::isConnected(units.WRUN));
}

TEST_F(DataClosing, TemporaryCopiesAreDeletedAtEveryEnd)
{
    for (const std::string incoming : {"", "E-Earlier"}) {
        writeHeaderArray("zkxx1.har");
        modelTables.description.zvinc5.afnAt(2, 1) = "zkxx1.har";
        modelTables.pass.files.fltempcopy(2) = "y";
        // The copy is open on the reading unit as the run ends.
        int32_t reading = 0;
        Status s;
        yqcofl(modelTables.pass.files, "zkxx1.har", units.RDUN, reading, ' ', "r", 'h', 2, 1, 0, s);
        units.LFNORD = reading;
        Status end = TextView(incoming);
        yqcdfe(modelTables.description.zvinc5, modelTables.pass.files, units, 1, 1, closing, end);
        EXPECT_EQ(end.trimmedStr(), incoming);
        EXPECT_FALSE(unitio::fileExists("zkxx1.har"));
        EXPECT_EQ(modelTables.pass.files.fltempcopy(2)[0], 'n');
        EXPECT_TRUE(shownSince(0, "Deleted following file - it is a temporary copy of an original file: zkxx1.har"));
    }
    // A normal end without copies changes nothing.
    Status fine;
    yqcdfe(modelTables.description.zvinc5, modelTables.pass.files, units, 1, 1, closing, fine);
    EXPECT_FALSE(fine.failed());
    EXPECT_EQ(remaining(), "3456789");
}

}  // namespace closedata_test
