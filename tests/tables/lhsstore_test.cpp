/*
 * Checks first how the start lengths MMNZ, MMNZ1 and MMNZ2 are worked out from Command file
 * statements, then how a store of three arrays is allocated, grown and shrunk. In the second group
 * eqrow goes with MMNZ, eqcoef with MMNZ1 and eqcol with MMNZ2, and MINNZ01 and MINNZ hold the
 * smallest of them. The tests typically fill the store with a known pattern, run an operation and
 * compare lengths, contents and the printed report. A store must be empty before fill is called,
 * so tests that reuse it reset yqmnz first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "command/cmdfile_fixture.h"
#include "command/runfiles.h"
#include "command/tablestatements.h"
#include "runfiles/filenames.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "tables/memory.h"
#include "tables/memory_fixture.h"

namespace lhsstore_test {

// --- Start lengths from the Command file ------------------------------------------------

class StartLengthsTest : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        // Without this flag yqsnz takes no statements and leaves the starts at -1, as the first
        // test shows.
        zkscmf(true);
    }
    // Reads the Command file and takes the start lengths; the status.
    Status starts(const std::string& text, bool sp48)
    {
        Status s = read(text);
        EXPECT_FALSE(s.failed()) << s.str();
        yqsnz("yq", sp48, options.yq48or, options.yqmemwf, mmnz, mmnz1, mmnz2, zkcm, s);
        return s;
    }
    OptionRecords options;
    int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;
};

// All three come back as -1, which marks a start as not given, and nothing is printed.
TEST_F(StartLengthsTest, NoCommandFileLeavesEveryStartUnset)
{
    zkscmf(false);
    Status s;
    const std::size_t before = output().size();
    yqsnz("yq", true, options.yq48or, options.yqmemwf, mmnz, mmnz1, mmnz2, zkcm, s);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(mmnz, -1);
    EXPECT_EQ(mmnz1, -1);
    EXPECT_EQ(mmnz2, -1);
    EXPECT_EQ(output().size(), before);
}

TEST_F(StartLengthsTest, StatementsGivenAndTheirDefaults)
{
    struct Case {
        std::string text;
        bool sp48;
        int32_t mmnz, mmnz1, mmnz2;
    };
    // MMNZ1 is held at or above MMNZ, so 80000 against 100000 becomes 100000. With MMNZ = 100 and
    // MMNZ2 = 300, MMNZ1 stays at 100 when sp48 is true but rises to 300 when it is false, where
    // MMNZ1 and MMNZ2 come out equal.
    for (const Case& c : {Case{"start with MMNZ = 30000 ;", true, 30000, 30000, 30000},
                          Case{"start with MMNZ = 30000 ;", false, 30000, 30000, 30000},
                          Case{"start with MMNZ = 100000 ;\nstart with MMNZ1 = 80000 ;", true, 100000, 100000, 100000},
                          Case{"start with MMNZ = 100000 ;\nstart with MMNZ1 = 80000 ;", false, 100000, 100000, 100000},
                          Case{"start with MMNZ = 100 ;\nstart with MMNZ2 = 300 ;", true, 100, 100, 300},
                          Case{"start with MMNZ = 100 ;\nstart with MMNZ2 = 300 ;", false, 100, 300, 300},
                          // MMNZ1 alone is honoured: every start takes its value
                          Case{"start with MMNZ1 = 5000 ;", true, 5000, 5000, 5000},
                          Case{"start with MMNZ1 = 5000 ;", false, 5000, 5000, 5000}}) {
        // Earlier cases have printed similar reports, so the search starts at this case's own
        // output.
        const std::size_t before = output().size();
        const Status s = starts(c.text, c.sp48);
        EXPECT_FALSE(s.failed()) << c.text << ": " << s.str();
        EXPECT_EQ(mmnz, c.mmnz) << c.text << " sp48=" << c.sp48;
        EXPECT_EQ(mmnz1, c.mmnz1) << c.text << " sp48=" << c.sp48;
        EXPECT_EQ(mmnz2, c.mmnz2) << c.text << " sp48=" << c.sp48;
        const std::string report = "(Starting with MMNZ=" + std::to_string(c.mmnz) +
                                   ", MMNZ1=" + std::to_string(c.mmnz1) + ", MMNZ2=" + std::to_string(c.mmnz2) + ".)";
        EXPECT_NE(output().find(report, before), std::string::npos) << output().substr(before);
    }
}

TEST_F(StartLengthsTest, OriginalSp48RoutinesIgnoreMmnz2)
{
    // Both options are on, so the 300 of MMNZ2 is dropped with a message and all three starts are
    // 100; without them the same statements give 300.
    options.yq48or.on = 1;
    options.yqmemwf.shareMemory = 1;
    const Status s = starts("start with MMNZ = 100 ;\nstart with MMNZ2 = 300 ;", true);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(mmnz2, 100);
    EXPECT_TRUE(shows("(Ignoring \"start with mmnz2\" statement since are using original SP48 routines.)"));
    EXPECT_TRUE(shows("(Will start with MMNZ=100, MMNZ1=100, MMNZ2=100.)"));
}

TEST_F(StartLengthsTest, OtherStartStatementStopsTheRun)
{
    // MMNX is one letter off a known name; it is refused rather than skipped, so a mistyped length
    // cannot pass unnoticed.
    const Status s = starts("start with MMNX = 5 ;", true);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected \"start with\" statement");
    EXPECT_TRUE(shows("Unexpected statement."));
}

// --- The store ------------------------------------------------------------------------------

class LhsStoreTest : public MemoryTest {
protected:
    // A store of the given lengths holding recognisable values.
    void fill(int32_t row, int32_t coef, int32_t col)
    {
        Status s;
        yqmnz::allmnz2(lhs, "p", row, coef, col, s);
        // A fatal failure leaves only this helper, before the loops can write to arrays that were
        // not made; the calling test goes on.
        ASSERT_FALSE(s.failed()) << s.str();
        // Each array gets its own pattern, i, i/2 and -i, so values that end up in the wrong array
        // or place are noticed. Halves of such small integers are exact as floats, which allows
        // the plain equality in expectKept.
        for (int32_t i = 1; i <= row; ++i) lhs.yqmnz.eqrow(i) = i;
        for (int32_t i = 1; i <= coef; ++i) lhs.yqmnz.eqcoef(i) = 0.5f * static_cast<float>(i);
        for (int32_t i = 1; i <= col; ++i) lhs.yqmnz.eqcol(i) = -i;
    }
    void expectKept(int32_t row, int32_t coef, int32_t col)
    {
        for (int32_t i = 1; i <= row; ++i) ASSERT_EQ(lhs.yqmnz.eqrow(i), i);
        for (int32_t i = 1; i <= coef; ++i) ASSERT_EQ(lhs.yqmnz.eqcoef(i), 0.5f * static_cast<float>(i));
        for (int32_t i = 1; i <= col; ++i) ASSERT_EQ(lhs.yqmnz.eqcol(i), -i);
    }
    void expectLengths(int32_t row, int32_t coef, int32_t col)
    {
        EXPECT_EQ(lhs.yqmnz.MMNZ, row);
        EXPECT_EQ(lhs.yqmnz.MMNZ1, coef);
        EXPECT_EQ(lhs.yqmnz.MMNZ2, col);
        EXPECT_EQ(lhs.yqmnz.eqrow.size(), row);
        EXPECT_EQ(lhs.yqmnz.eqcoef.size(), coef);
        EXPECT_EQ(lhs.yqmnz.eqcol.size(), col);
        // The two minima follow from the lengths and must be renewed when a length changes: for
        // 150, 150 and 30, MINNZ01 is 150 and MINNZ is 30.
        EXPECT_EQ(lhs.yqmnz.MINNZ01, std::min(row, coef));
        EXPECT_EQ(lhs.yqmnz.MINNZ, std::min({row, coef, col}));
    }
    bool workFileLeft() { return std::filesystem::exists(runWorkName("zkxxx", ".w5k")); }

    // A store of the test's own: the operations work on the one they are handed.
    LhsStore lhs;
};

TEST_F(LhsStoreTest, ProbingSettlesBelowTheLargestTry)
{
    Status s;
    // Set to 1 beforehand so that the 0 checked later shows the flag was cleared on the way.
    lhs.sgnznx.MNZNOX = 1;
    yqmnz::allmnz2(lhs, "p", 10, 10, 10, s);
    // The larger try is 1.2 times the request, 60000; the store is then made at 1.1 times, 55000,
    // which still leaves room above the 50000 asked for.
    yqmnz::allmnz2(lhs, "e", 50000, 50000, 50000, s);
    ASSERT_FALSE(s.failed()) << s.str();
    expectLengths(55000, 55000, 55000);
    EXPECT_EQ(lhs.sgnznx.MNZNOX, 0);
    EXPECT_TRUE(shows("(ALLMNZ2 - ACTION=\"e\", N1=50000, N2=50000, N3=50000, MNZNOX is FALSE)"));
    EXPECT_TRUE(shows("ALLMNZ2. Trying MMNZ=60000, MMNZ1=60000, MMNZ2=60000"));
    EXPECT_TRUE(shows("ALLMNZ2. Trying (to be used) MMNZ=55000, MMNZ1=55000, MMNZ2=55000"));
    EXPECT_TRUE(shows("(Reallocated MMNZ=55000, MMNZ1=55000, MMNZ2=55000)"));
}

// A re-created store takes over the columns it is given (by remapping, without a copy):
// their values come first, zeros follow, whether the columns were shorter or longer than
// the store, and the tries and reports are those of a fresh store.
TEST_F(LhsStoreTest, ARecreatedStoreGrowsFromTheColumnsItIsGiven)
{
    struct Case {
        std::size_t columnLength, written;
    };
    // The columns are in turn shorter than the final 55000, longer with part written, and longer
    // with nothing written.
    for (const Case& c : {Case{1000, 700}, Case{300'000, 40'000}, Case{300'000, 0}}) {
        SCOPED_TRACE(testing::Message() << c.columnLength << " values, " << c.written << " written");
        lhs.yqmnz = {};
        EntryColumns first{ZeroedBuffer<float>(c.columnLength), ZeroedBuffer<int32_t>(c.columnLength),
                           ZeroedBuffer<int32_t>(c.columnLength)};
        // Buffer position k becomes store entry k + 1, so the pattern is that of fill and
        // expectKept can check it.
        for (std::size_t k = 0; k < c.written; ++k) {
            first.values.data()[k] = 0.5f * static_cast<float>(k + 1);
            first.rows.data()[k] = static_cast<int32_t>(k + 1);
            first.columns.data()[k] = -static_cast<int32_t>(k + 1);
        }
        Status s;
        yqmnz::allmnz2(lhs, "p", 10, 10, 10, s);
        yqmnz::allmnz2(lhs, "e", 50000, 50000, 50000, first, s);
        ASSERT_FALSE(s.failed()) << s.str();
        expectLengths(55000, 55000, 55000);
        EXPECT_TRUE(shows("ALLMNZ2. Trying (to be used) MMNZ=55000, MMNZ1=55000, MMNZ2=55000"));
        EXPECT_TRUE(shows("(Reallocated MMNZ=55000, MMNZ1=55000, MMNZ2=55000)"));
        expectKept(static_cast<int32_t>(c.written), static_cast<int32_t>(c.written), 0);
        for (int32_t i = 1; i <= static_cast<int32_t>(c.written); ++i) ASSERT_EQ(lhs.yqmnz.eqcol(i), -i);
        for (int32_t i = static_cast<int32_t>(c.written) + 1; i <= 55000; ++i) {
            ASSERT_EQ(lhs.yqmnz.eqrow(i), 0) << i;
            ASSERT_EQ(lhs.yqmnz.eqcoef(i), 0.0f) << i;
            ASSERT_EQ(lhs.yqmnz.eqcol(i), 0) << i;
        }
        // The store has taken the buffers over, so the caller's columns must be left empty.
        EXPECT_EQ(first.values.size() + first.rows.size() + first.columns.size(), 0u);
    }
    // A store that cannot be had fails as a fresh one does, and holds nothing.
    EntryColumns first{ZeroedBuffer<float>(100), ZeroedBuffer<int32_t>(100), ZeroedBuffer<int32_t>(100)};
    Status s;
    // Only the third length is impossible, yet the arrays of length 5 must be given up too; no
    // half-made store remains.
    yqmnz::allmnz2(lhs, "d", 5, 5, -1, first, s);
    EXPECT_EQ(s.trimmedStr(), "E-Insufficient memory");
    EXPECT_FALSE(lhs.yqmnz.eqrow.allocated() || lhs.yqmnz.eqcoef.allocated() || lhs.yqmnz.eqcol.allocated());
}

TEST_F(LhsStoreTest, AllocationChecks)
{
    Status s;
    // MMNZ1 may not be below MMNZ; 5 against 10 is refused with eqrow left unallocated.
    yqmnz::allmnz2(lhs, "p", 10, 5, 5, s);
    EXPECT_EQ(s.trimmedStr(), "E-MMNZ/MMNZ1 problem");
    EXPECT_FALSE(lhs.yqmnz.eqrow.allocated());
    s.clear();
    yqmnz::allmnz(lhs, "d", 5, 5, s);  // nothing to free
    EXPECT_EQ(s.trimmedStr(), "E-Deallocation error");
    s.clear();
    yqmnz::allmnz2(lhs, "q", 5, 5, 5, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected ACTION");
    s.clear();
    // The two-length form uses its second length for both eqcoef and eqcol, hence 4, 6, 6.
    yqmnz::allmnz(lhs, "p", 4, 6, s);
    ASSERT_FALSE(s.failed());
    expectLengths(4, 6, 6);
    yqmnz::allmnz(lhs, "p", 4, 6, s);  // allocated already
    EXPECT_EQ(s.trimmedStr(), "E-Insufficient memory");
}

TEST_F(LhsStoreTest, GrowthKeepsContentsAndZeroesTheRest)
{
    fill(100, 100, 100);
    Status s;
    yqmnz::yqsvramnz(lhs.yqmnz, "3", true, "fast", 200, s);  // about 1.3 x 200 fits, settles at 1.25 x 200
    ASSERT_FALSE(s.failed()) << s.str();
    expectLengths(250, 250, 250);
    expectKept(100, 100, 100);
    for (int32_t i = 101; i <= 250; ++i) {
        ASSERT_EQ(lhs.yqmnz.eqrow(i), 0) << i;
        ASSERT_EQ(lhs.yqmnz.eqcoef(i), 0.0f) << i;
        ASSERT_EQ(lhs.yqmnz.eqcol(i), 0) << i;
    }
    // the factor is a 4-byte real: 1.3 x 200 truncates to 259
    EXPECT_TRUE(shows("[YQSVRAMNZ. Trying MMNZ=259, MMNZ1=259, MMNZ2=259.]")) << output();
    EXPECT_TRUE(shows("[YQSVRAMNZ. Reallocated MMNZ=250, MMNZ1=250, MMNZ2=250.]"));
    EXPECT_FALSE(workFileLeft());
}

TEST_F(LhsStoreTest, RowsAndValuesOnlyLeaveTheColumnIndices)
{
    fill(100, 100, 30);
    Status s;
    // With "fr" and no headroom asked for, the first two arrays get exactly 150 and eqcol keeps
    // its 30, so MMNZ2 is missing from the report.
    yqmnz::yqsvramnz(lhs.yqmnz, "fr", false, "fast", 150, s);
    ASSERT_FALSE(s.failed()) << s.str();
    expectLengths(150, 150, 30);
    expectKept(100, 100, 30);
    EXPECT_TRUE(shows("[YQSVRAMNZ. Reallocated MMNZ=150, MMNZ1=150.]"));
}

TEST_F(LhsStoreTest, GrowthNeverShrinks)
{
    fill(100, 300, 100);
    Status s;
    yqmnz::yqsvramnz(lhs.yqmnz, "3", false, "fast", 200, s);  // only eqrow and eqcol are below 200
    ASSERT_FALSE(s.failed()) << s.str();
    expectLengths(200, 300, 200);
    expectKept(100, 300, 100);

    // The store is emptied, as the "p" in fill fails on arrays that are allocated already.
    lhs.yqmnz = {};
    fill(230, 230, 230);
    yqmnz::yqsvramnz(lhs.yqmnz, "3", true, "medium", 200, s);  // settles at 1.1 x 200 = 220, below eqrow's 230
    ASSERT_FALSE(s.failed()) << s.str();
    expectLengths(230, 230, 230);
    expectKept(230, 230, 230);
}

TEST_F(LhsStoreTest, NothingToGrowStillLeavesNoWorkFile)
{
    fill(50, 50, 50);
    Status s;
    yqmnz::yqsvramnz(lhs.yqmnz, "3", false, "fast", 40, s);
    ASSERT_FALSE(s.failed()) << s.str();
    expectLengths(50, 50, 50);
    expectKept(50, 50, 50);
    EXPECT_FALSE(workFileLeft());
}

TEST_F(LhsStoreTest, GrowthRefusesUnknownChoices)
{
    fill(5, 5, 5);
    Status s;
    // Both choices are refused without changing the arrays, so after the two errors the contents
    // are those that fill wrote.
    yqmnz::yqsvramnz(lhs.yqmnz, "2", true, "fast", 10, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected DOWHICH: 2");
    s.clear();
    yqmnz::yqsvramnz(lhs.yqmnz, "3", true, "warp", 10, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected value of IncreaseMMNZRateSP48: warp");
    expectKept(5, 5, 5);
}

TEST_F(LhsStoreTest, ColumnIndicesShrinkKeepingTheFirst)
{
    fill(100, 100, 100);
    Status s;
    yqmnz::yqsvraeqcol(lhs.yqmnz, 40, s);
    ASSERT_FALSE(s.failed()) << s.str();
    expectLengths(100, 100, 40);
    expectKept(100, 100, 40);
    EXPECT_TRUE(shows("[YQSVRAEQCOL. Reallocating MMNZ2 from 100 down to 40.]"));
    EXPECT_FALSE(workFileLeft());

    // eqcol now has 40 entries; this call only shrinks, so 41 is an error.
    yqmnz::yqsvraeqcol(lhs.yqmnz, 41, s);
    EXPECT_EQ(s.trimmedStr(), "E-NewValue,DimOrig problem");
}

TEST_F(LhsStoreTest, GrowthByGivenIncreases)
{
    fill(10, 10, 10);
    Status s;
    // The increases come in the order eqcoef, eqrow, eqcol, unlike the lengths of allmnz2: 10 + 5
    // gives 15 for MMNZ1, MMNZ stays at 10 and MMNZ2 becomes 10 + 20 = 30.
    yqmnz::yqsvramnzxx(lhs.yqmnz, 5, 0, 20, s);
    ASSERT_FALSE(s.failed()) << s.str();
    expectLengths(10, 15, 30);
    expectKept(10, 10, 10);
    EXPECT_TRUE(shows("[YQSVRAMNZXX. Increasing MMNZ2 from 10 to 30.]"));
}

// The arrays move in memory, yet where openings are reported each growth or shrink shows
// the opening of its work file, as a run's log always has; no file is made.
TEST_F(LhsStoreTest, GrowthAndShrinkReportTheOpeningOfAWorkFileTheyNeverMake)
{
    const std::string opened = "(Opened new file '" + runWorkName("zkxxx", ".w5k") + "'.)";
    // Lambdas without captures convert to plain function pointers, so the three operations fit one
    // table. From 100 entries they grow to 200, shrink eqcol to 40, and add 5 and 20.
    const std::pair<const char*, void (*)(YqmnzRecord&, Status&)> operations[] = {
        {"yqsvramnz", [](YqmnzRecord& store, Status& s) { yqmnz::yqsvramnz(store, "3", false, "fast", 200, s); }},
        {"yqsvraeqcol", [](YqmnzRecord& store, Status& s) { yqmnz::yqsvraeqcol(store, 40, s); }},
        {"yqsvramnzxx", [](YqmnzRecord& store, Status& s) { yqmnz::yqsvramnzxx(store, 5, 0, 20, s); }}};
    for (const bool reported : {true, false}) {
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(std::string(name) + (reported ? ", openings reported" : ""));
            lhs.yqmnz = {};
            fill(100, 100, 100);
            // The switch is set after fill and before the position is taken, so only the
            // operation's own output is searched.
            zksefo(reported);
            const std::size_t before = output().size();
            Status s;
            operation(lhs.yqmnz, s);
            ASSERT_FALSE(s.failed()) << s.str();
            const std::size_t at = output().find(opened, before);
            EXPECT_EQ(at != std::string::npos, reported) << output().substr(before);
            if (at != std::string::npos) {
                EXPECT_EQ(output().find(opened, at + 1), std::string::npos);
            }
            EXPECT_FALSE(workFileLeft());
        }
    }
}

}  // namespace lhsstore_test
