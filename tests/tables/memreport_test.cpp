/*
 * Checks the byte counts and the printed text of the memory report. A test describes a run by its
 * sizes, yqmem1 turns them into figures kept in the pass tables, and yqtmem combines those figures
 * with the extents and sharing switches into a final total. Because yqtmem is handed the figures
 * that yqmem1 filled, a test of the total calls runMem1 before runTmem. The model-table count of
 * yqmem2 and the number formatting of megabyteText are tested on their own. Text is checked by
 * looking for fragments in the captured output.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tables/optionrecords.h"
#include "tables/memory.h"
#include "tables/memory_fixture.h"

namespace memreport_test {

namespace {

// The defaults describe a small solving run, and a test changes just the fields it is about.
// Expected totals below are worked out from these values, so a changed default shifts the figures
// of several tests at once.
struct Mem1Run {
    int32_t EQSOLV = 1, SHCKST = 1;
    // Method names are padded with a blank to six characters, as "gragg " is too, and the blank is
    // passed on as part of the name.
    const char* method = "euler ";
    int32_t MODSIM = 1, simArrays = 1, SCALEQ = 1, reals = 100, integers = 40, TLVAL = 3, NCCOMP = 10, NCROW = 8,
            MXVSIZ = 4, newton = 8, DUCMEM = 50, DSMRES = 30, NSOLN = 20, NRCOW = 7, S = 2, NSUBIN = 1, autoAcc = 0,
            NMSTSL = 2;
};

// Shared by the runs that bring no array of their own. It is not const, so a switch set here would
// stay on for later tests; a test that wants debug output passes its own array.
std::array<int32_t, 200> noDebug{};

void runMem1(MemoryFigures& figures, const Mem1Run& r, Status& s, std::array<int32_t, 200>& debug = noDebug)
{
    // Values are matched to Mem1Sizes by position. All but the method are int32_t, so two of them
    // in the wrong order would still compile and show up only as wrong totals.
    const Mem1Sizes sizes{r.EQSOLV, r.SHCKST, std::string_view(r.method), r.MODSIM, r.simArrays, r.SCALEQ, r.reals,
                          r.integers, r.TLVAL, r.NCCOMP, r.NCROW, r.MXVSIZ, r.newton, r.DUCMEM, r.DSMRES, r.NSOLN,
                          r.NRCOW, r.S, r.NSUBIN, r.autoAcc, r.NMSTSL};
    yqmem1("yq", sizes, figures, vecView(debug.data(), 200), s);
}

// Passes current for all three extents of the pass and shared for the three that count under
// memory sharing, so the MMNZ values in the printed text tell which group was used.
void runTmem(PassTables& pass, int32_t EQSOLV, int32_t current, int32_t shared, const YqmemwfRecord& memorySharing,
             Status& s)
{
    yqtmem(0, 1, EQSOLV, 0, current, current, current, shared, shared, shared, 1, 0, memorySharing, pass.sharing,
           pass.figures, vecView(noDebug.data(), 200), s);
}

// Memory sharing with the coefficient store shared too.
YqmemwfRecord everythingShared()
{
    YqmemwfRecord r;
    r.shareMemory = r.shareCoefficients = 1;
    return r;
}

}  // namespace

using MemoryReportTest = MemoryTest;

TEST(MegabyteText, FieldsByMagnitude)
{
    struct Case {
        double megabytes;
        const char* text;
    };
    // Small values get five characters and a blank, larger ones six characters, the largest ten.
    // -20 falls in the first field, where "-20.00" needs six characters, hence the stars. 9999.991
    // with one decimal would round to "10000.0", seven characters, so it already takes the
    // ten-character field, which 1.0e12 overflows in turn.
    for (const Case& c : {Case{5.0, " 5.00 "}, Case{0.0, " 0.00 "}, Case{12.34, "  12.3"}, Case{12345.6, "   12345.6"},
                          Case{9999.9, "9999.9"}, Case{9999.991, "   10000.0"}, Case{-20.0, "***** "},
                          Case{1.0e12, "**********"}}) {
        EXPECT_EQ(megabyteText(c.megabytes), c.text) << c.megabytes;
    }
}

TEST_F(MemoryReportTest, SmallestRunCountsCoefficientsLuAndLevelsOnly)
{
    Status s;
    Mem1Run r;
    // With these switches off the lines on the Variables and on MMNZ are left out, and the Updated
    // Coefficients count 0 bytes although DUCMEM is still 50.
    r.EQSOLV = r.SHCKST = r.simArrays = r.MODSIM = 0;
    r.reals = 1310689;  // with the 5 LU reals and 26 LU integers: exactly 5 megabytes
    r.integers = 0;
    r.TLVAL = 0;
    runMem1(modelTables.pass.figures, r, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(modelTables.pass.figures.yqmemwfFigures.YQMem1Total, 5 * 1048576);
    EXPECT_TRUE(shows("approximately  5.00 MB (megabytes).")) << output();
    EXPECT_TRUE(shows("0 bytes for the Updated Coefficients.]"));
    EXPECT_FALSE(shows("for the Variables"));
    EXPECT_FALSE(shows("NOT include"));
}

TEST_F(MemoryReportTest, FiguresOfASolvingRun)
{
    Status s;
    Mem1Run r;
    runMem1(modelTables.pass.figures, r, s);
    ASSERT_FALSE(s.failed()) << s.str();
    const YqmemwfFiguresRecord& f = modelTables.pass.figures.yqmemwfFigures;
    // Values take four bytes each: 4 x (100 + 40) = 560 for the coefficients, 4 x 50 = 200 for the
    // updated ones and 4 x 30 = 120 for the variables. The printed line on the Variables gives
    // 240, twice VariablesMem.
    EXPECT_EQ(f.YQMem1Total, 3727);
    EXPECT_EQ(f.CoefficientsMem, 560);
    EXPECT_EQ(f.UpdatedCoefficientsMem, 200);
    EXPECT_EQ(f.VariablesMem, 120);
    EXPECT_EQ(f.SOL1MEM, 160);
    EXPECT_EQ(f.MSTSOLMEM, 480);
    EXPECT_EQ(f.DIMMVMEM, 21);
    EXPECT_EQ(f.VNFGAMEM, 6);
    EXPECT_EQ(f.SubmatricesMem, 64);
    EXPECT_EQ(f.LUSolveMemExcMMNZ, 1532);
    EXPECT_EQ(f.FormulasMem, 760);
    EXPECT_EQ(f.BacksolveMem, 1341);
    EXPECT_EQ(f.UnShareableYQMem1, 606);
    EXPECT_TRUE(shows("[This includes 560 bytes for the Coefficients and"));
    EXPECT_TRUE(shows("200 bytes for the Updated Coefficients.]"));
    EXPECT_TRUE(shows("[It also includes 240 bytes for the Variables.]"));
    EXPECT_TRUE(shows("[This does NOT include memory related to MMNZ,MMNZ1.]"));
}

TEST_F(MemoryReportTest, GraggCountsSubtotalColumnsAndRcow)
{
    Status s;
    Mem1Run r;
    r.method = "gragg ";
    std::array<int32_t, 200> debug{};
    debug[95] = 1;
    runMem1(modelTables.pass.figures, r, s, debug);
    ASSERT_FALSE(s.failed()) << s.str();
    // Against the euler run this adds three more columns of NSOLN = 20 values and NRCOW = 7
    // values: 4 x 67 = 268 bytes, 3995 in all. The columns alone take SOL1MEM from 160 to 160 +
    // 240 = 400.
    EXPECT_EQ(modelTables.pass.figures.yqmemwfFigures.YQMem1Total, 3727 + 4 * (20 * 3 + 7));
    EXPECT_EQ(modelTables.pass.figures.yqmemwfFigures.SOL1MEM, 400);
    EXPECT_TRUE(shows("[SOL1MEM is 400 (MBNCOL=20).]"));
    EXPECT_TRUE(shows("[XMNROWMEM=100 (MMNROW=8).]"));
    EXPECT_TRUE(shows("[SIMWKMEM is 458.]"));
    EXPECT_TRUE(shows("[SubmatricesMem is 64, Sim1Mem is 1052.]"));
}

TEST_F(MemoryReportTest, UnknownKindsAreRefused)
{
    Status s;
    std::array<int32_t, kMem2Counts> counts{};
    int32_t total = 0;
    yqmem2("xx", 1, 1, counts, total, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected CALLER");
    EXPECT_TRUE(shows("YQMEM2"));
}

TEST_F(MemoryReportTest, ModelTablesByTheirCounts)
{
    struct Case {
        int32_t MODSIM, EQSOLV, total;
    };
    for (const Case& c : {Case{0, 0, 4 * 45 + 1510}, Case{1, 0, 4 * 72 + 1757}, Case{1, 1, 4 * 77 + 1786}}) {
        Status s;
        std::array<int32_t, kMem2Counts> counts;
        // With every count at 1 the total is the sum of the bytes per entry plus a fixed part, so
        // this checks the weights together and not which count belongs to which table.
        counts.fill(1);
        int32_t total = 0;
        yqmem2("yq", c.MODSIM, c.EQSOLV, counts, total, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(total, c.total) << c.MODSIM << c.EQSOLV;
    }
    // This is the last case: 4 x 77 + 1786 = 2094.
    EXPECT_TRUE(shows("(the YQMEM2 part) in this program is 2094 bytes."));
    EXPECT_TRUE(shows("determined by the FRIND file and condensation"));
}

TEST_F(MemoryReportTest, TotalWithoutSharing)
{
    Status s;
    runMem1(modelTables.pass.figures, Mem1Run(), s);
    // The two extents differ so that the text can show that, without sharing, the current 1000 is
    // reported and the shared 1 is not.
    runTmem(modelTables.pass, 1, 1000, 1, YqmemwfRecord(), s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_TRUE(shows("Total memory used so far for all arrays is approximately  0.01 megabytes.")) << output();
    EXPECT_TRUE(shows("[This includes memory relating to MMNZ=1000, MMNZ1=1000 and MMNZ2=1000.]"));
    EXPECT_TRUE(shows("[Add about 5-10 megabytes for the memory used by the code.]"));
    EXPECT_FALSE(shows("If memory sharing was not"));
    EXPECT_FALSE(shows("Total size of work files"));
}

TEST_F(MemoryReportTest, TotalWhenEverythingIsShared)
{
    Status s;
    runMem1(modelTables.pass.figures, Mem1Run(), s);
    // The shared total is printed only when each group this run uses is shared, so both switches
    // are needed besides the record from everythingShared.
    modelTables.pass.sharing[kSOL1].on = modelTables.pass.sharing[kMSTSOL].on = 1;
    runTmem(modelTables.pass, 1, 1000, 100000, everythingShared(), s);
    ASSERT_FALSE(s.failed()) << s.str();
    // The SP48 figure of 100000 entries: 4 x 100000 + 8 x 100000 bytes.
    EXPECT_TRUE(shows("[This includes memory relating to MMNZ=100000, MMNZ1=100000 and MMNZ2=100000.]"));
    // The 1200000 bytes alone are 1.144 megabytes and would print as 1.14; the smaller arrays lift
    // the figure to 1.15.
    EXPECT_TRUE(shows("Total memory used so far for all arrays is approximately  1.15 megabytes.")) << output();
    EXPECT_TRUE(shows("[If memory sharing was not being used, this would be approx  1.15 megabytes.]"));
    EXPECT_TRUE(shows(" is about        1.3 MB.]"));
}

TEST_F(MemoryReportTest, SharingNeedsEveryGroupOfTheRun)
{
    Status s;
    runMem1(modelTables.pass.figures, Mem1Run(), s);
    modelTables.pass.sharing[kSOL1].on = 1;  // MSTSOL is not shared
    runTmem(modelTables.pass, 1, 1000, 100000, everythingShared(), s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_FALSE(shows("If memory sharing was not"));
    EXPECT_FALSE(shows("Total size of work files"));
}

}  // namespace memreport_test
