// Reuse of pivots between passes: the pattern match against the pivot work file (entries
// inside the pattern, duplicates, refusals with the arrays left as they were), the natural
// numbering restored after a failed reuse, the matrix comparison, and a second pass that
// reuses the first pass's analysis through the store and solves like an independent solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/message_fixture.h"
#include "core/recordbytes.h"
#include "harray/harray.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "passfixture.h"
#include "sparse/passlu.h"
#include "sparse/sp48.h"
#include "sparse/sparse_reference.h"
#include "tables/memory.h"

namespace pivotreuse_test {

namespace {

using Entry = std::tuple<int32_t, int32_t, float>;  // column, row, value

// A column-stored matrix of N columns in arrays long enough for a comparison.
struct Stored {
    // Rows, columns and pointers count from 1, and colptr has N + 1 elements: column c takes
    // places colptr(c) to colptr(c + 1) - 1.
    int32_t N = 0, ne = 0;
    std::vector<float> a;
    std::vector<int32_t> irn, jcn, colptr, keep;
    Stored(int32_t n, std::vector<Entry> entries, int32_t room = 40) : N(n), ne(static_cast<int32_t>(entries.size()))
    {
        // The sort has to be stable. Entries of one column keep the order in which a test lists
        // them, and the tests on swapped rows and on duplicates depend on that order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& x, const Entry& y) { return std::get<0>(x) < std::get<0>(y); });
        a.assign(room, 0.0f);
        irn.assign(room, 0);
        jcn.assign(room, 0);
        keep.assign(room, 0);
        colptr.assign(n + 1, 0);
        int32_t k = 0;
        // For the columns 1, 1, 2, 3, 3 the pointers become 1, 3, 4, 6. A column without entries
        // gets the same pointer as the next one.
        for (int32_t c = 1; c <= n; ++c) {
            colptr[static_cast<size_t>(c - 1)] = k + 1;
            for (const Entry& e : entries)
                if (std::get<0>(e) == c) {
                    a[static_cast<size_t>(k)] = std::get<2>(e);
                    irn[static_cast<size_t>(k)] = std::get<1>(e);
                    jcn[static_cast<size_t>(k)] = c;
                    ++k;
                }
        }
        // The last pointer is one past the final entry, so the length of column n is found like
        // that of the others.
        colptr[static_cast<size_t>(n)] = k + 1;
    }
    template <class T>
    static VecView<T> v(std::vector<T>& x)
    {
        // The view has the full length of the vector, scratch room included, and this length is
        // how the code under test learns how much room there is.
        return vecView(x.data(), static_cast<int64_t>(x.size()));
    }
};

// A test makes a pivot file with pwk, lets firstPass store a pattern in it, and then calls reuse
// for pass 2 with the same book, which carries the header, the counts and the decision from one
// pass to the next.
class PivotReuse : public MessageTest {
protected:
    SparseRecords records;
    ModelTables modelTables;
    // Every call opens the same path, so tests that loop over cases close the unit at the end of
    // each case.
    int32_t pwk() { return openUnformattedFile(dir.file("run.pwk"), "PWKUN "); }
    // Pass `pass` of multi-step solution `solution` of the first subinterval.
    void reuse(ReuseBook& book, int32_t pass, Stored& s, int32_t unit, int32_t solution = 1)
    {
        std::vector<int32_t> debg(200, 0);
        // Clearing the status lets the caller judge this call alone. The entry count s.ne goes in
        // as the number of entries of this pass and can come back larger, when the stored pattern
        // has places this pass does not fill.
        errmes.clear();
        yqsim3(true, book, false, pass, 1, solution, s.ne, 8000, s.N, unit, Stored::v(debg), Stored::v(s.a),
               Stored::v(s.irn), Stored::v(s.jcn), Stored::v(s.colptr), Stored::v(s.keep), errmes);
    }
    // Pass 1 stores the pattern of `first` ("LH1"), and the driver's pivot record ends with "LH2 ".
    ReuseBook firstPass(Stored& first, int32_t unit)
    {
        ReuseBook book;
        // The first pass has nothing to compare with, so it must ask for an analysis and store its
        // pattern.
        reuse(book, 1, first, unit);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_TRUE(book.analyse);
        EXPECT_EQ(book.storedNE, first.ne);
        unitio::writeRecord(unit, "LH2 ", 4);
        // Set by hand together with the record above: no analysis is run here, and the book must
        // look as it would after one.
        book.analysisStored = true;
        return book;
    }
};

// The entries in use (values, rows, column pointers) are those before the call; the room
// above them is the call's scratch.
void expectSameEntries(const Stored& after, const Stored& before)
{
    // Only the places in use before the call are compared; beyond them the arrays may differ. The
    // entry count is read from the copy taken earlier.
    for (int32_t k = 0; k < before.ne; ++k) {
        EXPECT_EQ(after.a[static_cast<size_t>(k)], before.a[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(after.irn[static_cast<size_t>(k)], before.irn[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(after.jcn[static_cast<size_t>(k)], before.jcn[static_cast<size_t>(k)]) << k;
    }
    EXPECT_EQ(after.colptr, before.colptr);
}

// Each entry is column, row, value, in that order. The stored rows are 1, 3, 2, 1, 3 with pointers
// 1, 3, 4, 6, and the expected arrays in the tests below follow these five places.
const std::vector<Entry> kPattern = {{1, 1, 1.0f}, {1, 3, 2.0f}, {2, 2, 3.0f}, {3, 1, 4.0f}, {3, 3, 5.0f}};

TEST_F(PivotReuse, EntriesInsideThePatternTakeItsOrderAndMissingOnesAreZero)
{
    const int32_t unit = pwk();
    Stored first(3, kPattern);
    ReuseBook book = firstPass(first, unit);
    // The entry in column 1, row 3 is missing and the rest are listed out of order. The call has
    // to widen the four entries to the five stored places, with a zero in the second one.
    Stored second(3, {{3, 3, 50.0f}, {1, 1, 10.0f}, {2, 2, 30.0f}, {3, 1, 40.0f}});
    reuse(book, 2, second, unit);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_FALSE(book.analyse);
    EXPECT_EQ(second.ne, 5);
    const std::vector<float> values = {10.0f, 0.0f, 30.0f, 40.0f, 50.0f};
    const std::vector<int32_t> rows = {1, 3, 2, 1, 3};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(second.a[k], values[k]) << k;
        EXPECT_EQ(second.irn[k], rows[k]) << k;
    }
}

// The same pattern again (as every pass of a multi-step run forms it) leaves each value where
// it stands; the same entries with a column's rows in another order take the stored order.
TEST_F(PivotReuse, TheSamePatternKeepsItsPlacesAndAnotherOrderTakesTheStoredOne)
{
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"same pattern", {{1, 1, 10.0f}, {1, 3, 20.0f}, {2, 2, 30.0f}, {3, 1, 40.0f}, {3, 3, -0.0f}},
         {10.0f, 20.0f, 30.0f, 40.0f, -0.0f}},
        {"column 3's rows swapped", {{1, 1, 10.0f}, {1, 3, 20.0f}, {2, 2, 30.0f}, {3, 3, 50.0f}, {3, 1, 40.0f}},
         {10.0f, 20.0f, 30.0f, 40.0f, 50.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t unit = pwk();
        Stored first(3, kPattern);
        ReuseBook book = firstPass(first, unit);
        Stored second(3, c.entries);
        reuse(book, 2, second, unit);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_FALSE(book.analyse);
        EXPECT_EQ(second.ne, 5);
        for (size_t k = 0; k < 5; ++k) {
            // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is compared separately.
            EXPECT_EQ(std::signbit(second.a[k]), std::signbit(c.values[k])) << k;
            EXPECT_EQ(second.a[k], c.values[k]) << k;
            EXPECT_EQ(second.irn[k], first.irn[k]) << k;
        }
        EXPECT_EQ(second.colptr, first.colptr);
        unitio::close(unit, false);
    }
}

// After pass 1 took its decomposition from an old LU file, the second pass of the first
// solution has no analysis of its own pattern to compare with and stores its pattern; the
// second pass of a later solution compares with the pattern stored, as in a run without
// the file, and reuses its pivots.
TEST_F(PivotReuse, AfterAnOldLuFileOnlyTheFirstSolutionsSecondPassStoresItsPattern)
{
    struct Case {
        int32_t solution;
        bool analyse;
    };
    // Both cases use the identical pattern, so the solution number alone decides between a new
    // analysis and reuse.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.solution);
        const int32_t unit = pwk();
        Stored first(3, kPattern);
        ReuseBook book = firstPass(first, unit);
        book.luFromFile = true;
        Stored second(3, kPattern);
        reuse(book, 2, second, unit, c.solution);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(book.analyse, c.analyse);
        // The header shows which way was taken: LH2 if this pass stored a pattern of its own, LH1
        // if it was matched against the stored one.
        EXPECT_EQ(book.header.view().trimmedStr(), c.analyse ? "LH2" : "LH1");
        unitio::close(unit, false);
    }
}

TEST_F(PivotReuse, DuplicatesMatchInOrderAndAnExtraDuplicateIsRefused)
{
    const int32_t unit = pwk();
    std::vector<Entry> withDuplicate = kPattern;
    // Though added at the end of the list, the second (2, 2) entry is sorted directly behind the
    // first. The two occupy places 3 and 4, which are a[2] and a[3] in the checks below.
    withDuplicate.push_back({2, 2, 6.0f});
    Stored first(3, withDuplicate);
    ReuseBook book = firstPass(first, unit);
    // Two entries at (2, 2): the first goes to the first stored place, the second to the next.
    Stored second(3, {{2, 2, 7.0f}, {2, 2, 8.0f}});
    reuse(book, 2, second, unit);
    ASSERT_TRUE(errmes.ok());
    EXPECT_FALSE(book.analyse);
    EXPECT_EQ(second.a[2], 7.0f);
    EXPECT_EQ(second.a[3], 8.0f);
    // Three entries at (1, 1) where the pattern has one: refused, arrays as before.
    book.header = "LH1";
    book.storedNE = 6;
    // Three entries are fewer than the six stored, so a comparison of counts lets them through,
    // and the refusal must come from finding no second place at (1, 1).
    Stored third(3, {{1, 1, 1.0f}, {1, 1, 2.0f}, {1, 1, 3.0f}});
    // A full copy, so that the comparison after the call does not look at the arrays the call
    // worked on.
    const Stored before = third;
    reuse(book, 2, third, unit);
    EXPECT_TRUE(book.analyse);
    EXPECT_NE(terminal.text().find("(Unable to reuse pivots - one entry in new position)"), std::string::npos);
    expectSameEntries(third, before);
}

struct RefusalCase {
    std::string name;
    std::vector<Entry> entries;
    int32_t room;
    std::string line;
};

// Covers three ways to refuse. In the first case column 1 of the pattern has rows 1 and 3 but not
// 2; in the second there are 6 entries against 5; in the third 6 places would hold the 5 stored
// entries but leave too little scratch room. None of them is an error: the call reports the
// reason, keeps the arrays and asks for an analysis.
TEST_F(PivotReuse, RefusalsLeaveTheArraysAndStoreThisPattern)
{
    const std::vector<RefusalCase> cases = {
        {"entry in another row", {{1, 2, 1.0f}, {2, 2, 3.0f}, {3, 1, 4.0f}, {3, 3, 5.0f}}, 40,
         "(Unable to reuse pivots - one entry in new position)"},
        {"more entries", {{1, 1, 1.0f}, {1, 2, 1.0f}, {1, 3, 2.0f}, {2, 2, 3.0f}, {3, 1, 4.0f}, {3, 3, 5.0f}}, 40,
         "(Unable to reuse pivots - more LHS entries this time)"},
        {"too little room", {{1, 1, 1.0f}, {2, 2, 3.0f}}, 6, "(Unable to reuse pivots - MMNZ too small)"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t unit = pwk();
        Stored first(3, kPattern);
        ReuseBook book = firstPass(first, unit);
        Stored second(3, c.entries, c.room);
        const Stored before = second;
        // The same lines are printed by several cases, so each looks only at the text written
        // after its own mark.
        const size_t mark = terminal.text().size();
        reuse(book, 2, second, unit);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_TRUE(book.analyse);
        EXPECT_NE(terminalSince(mark).find(c.line), std::string::npos);
        expectSameEntries(second, before);
        // The new pattern is stored under "LH2" for the analysis about to be made.
        EXPECT_EQ(book.header.view().trimmedStr(), "LH2");
        EXPECT_EQ(book.storedNE, second.ne);
        // The count of the first pattern is kept beside the new one, since the file now holds
        // both.
        EXPECT_EQ(book.lh1NE, first.ne);
        unitio::close(unit, false);
    }
}

// Patterns out of column order, stored or new: each entry would find a place were the
// columns read as written, but the pivots are not reused.
TEST_F(PivotReuse, PatternsOutOfColumnOrderAreNotReused)
{
    struct Case {
        const char* name;
        std::vector<int32_t> storedPointers;
        bool newColumnsSwapped;
    };
    // In the first case the pointers 1, 4, 3, 6 give column 1 places 1 to 3, column 2 nothing, and
    // column 3 places 3 to 5, so place 3 belongs to two columns. In the second the pointers are in
    // order, but the new entries come with columns 3, 1.
    for (const Case& c : {Case{"stored column 2 ends before it starts, column 3 takes column 1's last place", {1, 4, 3, 6}, false},
                          Case{"the new entries' columns descend", {1, 3, 4, 6}, true}}) {
        SCOPED_TRACE(c.name);
        const int32_t unit = pwk();
        Stored first(3, kPattern);
        // Replaced before firstPass, so the disordered pointers are what the pivot file receives.
        first.colptr = c.storedPointers;
        ReuseBook book = firstPass(first, unit);
        Stored second(3, {{1, 1, 10.0f}, {3, 3, 50.0f}});
        if (c.newColumnsSwapped) {
            // All three arrays are swapped together: both entries stay what they were and only
            // their order changes.
            std::swap(second.a[0], second.a[1]);
            std::swap(second.irn[0], second.irn[1]);
            std::swap(second.jcn[0], second.jcn[1]);
        }
        const Stored before = second;
        const size_t mark = terminal.text().size();
        reuse(book, 2, second, unit);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_TRUE(book.analyse);
        EXPECT_NE(terminalSince(mark).find("(Unable to reuse pivots - one entry in new position)"), std::string::npos);
        expectSameEntries(second, before);
        unitio::close(unit, false);
    }
}

// The first matrix has an explicit zero at row 2 of column 1 that the second lacks, so the entry
// counts are 3 and 2 while the matrices are equal as numbers.
TEST_F(PivotReuse, ComparisonIgnoresZeroEntriesAndFindsADifferentValue)
{
    Stored one(2, {{1, 1, 1.0f}, {1, 2, 0.0f}, {2, 2, 3.0f}});
    Stored two(2, {{1, 1, 1.0f}, {2, 2, 3.0f}});
    yqcsp(2, 3, Stored::v(one.a), Stored::v(one.irn), Stored::v(one.colptr), 2, Stored::v(two.a), Stored::v(two.irn),
          Stored::v(two.colptr), errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // Index 1 is the entry at (2, 2): 3.5 against 3 must be reported, with its position in the
    // first matrix.
    two.a[1] = 3.5f;
    yqcsp(2, 3, Stored::v(one.a), Stored::v(one.irn), Stored::v(one.colptr), 2, Stored::v(two.a), Stored::v(two.irn),
          Stored::v(two.colptr), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Matrices not equal");
    EXPECT_NE(terminal.text().find("This entry is in row 2 and column 2 of matrix 1."), std::string::npos);
}

// The store filled with the LHS matrix of a fixture pass (column-sorted), of length `room`.
int32_t loadLhs(PassFixture& p, int32_t room, LhsStore& lhs, Status& errmes)
{
    // Works in two stages: the fixture's own arrays take the full matrix and are reduced to the
    // LHS matrix by sgflhm, then they are copied whole into the store. Store and fixture arrays
    // therefore need the same length, room.
    p.loadStore(room);
    LineNaming naming;
    int32_t lhsnz = 0;
    sgflhm("yq", 6, p.view(p.components), p.view(p.endoCounts), p.view(p.endoList), p.view(p.a), p.view(p.irn),
           p.view(p.icn), p.view(p.colptr), p.view(p.rowptr), p.n, lhsnz, false, 0, false, naming, errmes);
    // The store of a new pass is allocated afresh (the analysis cut eqcol to its entries).
    lhs.yqmnz = {};
    yqmnz::allmnz2(lhs, "p", room, room, room, errmes);
    std::copy(p.a.begin(), p.a.end(), lhs.yqmnz.eqcoef.data());
    std::copy(p.irn.begin(), p.irn.end(), lhs.yqmnz.eqrow.data());
    std::copy(p.icn.begin(), p.icn.end(), lhs.yqmnz.eqcol.data());
    return lhsnz;
}

// Runs the sequence of two passes. Pass 1 stores its pattern and the pivots of its analysis; pass
// 2 fits its entries into that pattern, reads the pivots back and factorises without an analysis.
// The solution is checked against UMFPACK, and last the natural numbering is recovered.
TEST_F(PivotReuse, ASecondPassReusesTheStoredAnalysisAndSolvesCorrectly)
{
    YqmnzRecord& store = modelTables.pass.lhs.yqmnz;
    const int32_t unit = pwk();
    std::vector<int32_t> debg(200, 0);
    debg[52] = 1;  // DEBG(53): the analyse step saves its pivot record itself
    PassFixture first(21, 2);
    // The length must cover the factors as well as the entries, and the fixture is built with
    // fewer entries per row, 2 instead of the default 3.
    const int32_t room = 8 * first.full.entries() + 20 * first.n;
    int32_t lhsnz = loadLhs(first, room, modelTables.pass.lhs, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const int32_t n = first.n;
    std::vector<float> cntl(kSp48CntlSize), error(3);
    std::vector<int32_t> icntl(kSp48IcntlSize), info(kSp48InfoSize), keep(10 * n + 7), iw(9 * n + 10), sw(4 * n);
    float rinfo = 0;
    sp48i(cntl.data(), icntl.data());
    ReuseBook book;
    // The views are made anew at each use because the analysis can cut the store's arrays. A view
    // taken once at the start could have a stale pointer or length.
    auto rows = [&store] { return vecView(store.eqrow.data(), store.MMNZ); };
    auto cols = [&store] { return vecView(store.eqcol.data(), store.MMNZ2); };
    auto vals = [&store] { return vecView(store.eqcoef.data(), store.MMNZ1); };
    yqsim3(true, book, false, 1, 1, 1, lhsnz, 8000, n, unit, Stored::v(debg), vals(), rows(), cols(),
           first.view(first.colptr), Stored::v(keep), errmes);
    ASSERT_TRUE(book.analyse);
    AnalyseSwitches on;
    AnalyseOutcome out;
    // Chooses the pivots from the entries in the store and saves them on the unit for pass 2 to
    // read. The book's header moves on to PIV1.
    yqsim5(modelTables.pass, records, on, n, lhsnz, 1, unit, 1, 8000, Stored::v(keep), cntl.data(), icntl.data(),
           info.data(), &rinfo, iw.data(), book.header, 0.0f, Stored::v(debg), out, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str() << info[0] << " " << info[1] << " " << info[2] << terminal.text();
    ASSERT_TRUE(out.analysed);
    EXPECT_EQ(book.header.view().trimmedStr(), "PIV1");
    book.analysisStored = true;

    // Pass 2: the same pattern less one entry, with other values.
    PassFixture second(21, 2);
    for (double& v : second.full.val) v *= 1.5;
    second.full.val[3] = 0.0;
    // The entry at index 3 is erased from all three arrays to keep them parallel. The check on
    // lhsnz2 below also makes sure that it was an endogenous one.
    second.full.irn.erase(second.full.irn.begin() + 3);
    second.full.jcn.erase(second.full.jcn.begin() + 3);
    second.full.val.erase(second.full.val.begin() + 3);
    int32_t lhsnz2 = loadLhs(second, room, modelTables.pass.lhs, errmes);
    ASSERT_EQ(lhsnz2, lhsnz - 1);
    // The analysis left PIV1 in the header, and the match has to start from the record that holds
    // pass 1's pattern.
    book.header = "LH1";
    yqsim3(true, book, false, 2, 1, 1, lhsnz2, 8000, n, unit, Stored::v(debg), vals(), rows(), cols(),
           second.view(second.colptr), Stored::v(keep), errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_FALSE(book.analyse) << terminal.text();
    // The count is back to that of pass 1 because the missing entry now has a place with value
    // zero. All calls from here on must use this larger count.
    EXPECT_EQ(lhsnz2, lhsnz);
    FText<4> header("PIV1");
    AnalyseSwitches readBack;
    // With analyse off, yqsim5 takes the pivots from the file and chooses none; the values of pass
    // 2 in the store are what gets factorised next.
    readBack.analyse = false;
    yqsim5(modelTables.pass, records, readBack, n, lhsnz2, 1, unit, 2, 8000, Stored::v(keep), cntl.data(),
           icntl.data(), info.data(), &rinfo, iw.data(), header, 0.0f, Stored::v(debg), out, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(out.columnsRead, lhsnz);
    std::vector<float> w(n);
    // Factorises the new values with the old pivots. It can follow only after keep and the index
    // arrays have been read back.
    sp48bg(modelTables.pass.lhs, records, n, n, lhsnz2, 1, store.eqcol.data(), keep.data(), cntl.data(), icntl.data(),
           w.data(), iw.data(), info.data(), &rinfo, debg.data(), errmes);
    ASSERT_EQ(info[0], 0);

    // Solve the cumulative column and compare with UMFPACK on pass 2's matrix.
    Array<float, 2> cumcol;
    cumcol.allocate({n, 1});
    const std::vector<double> b = second.shockSide(std::vector<bool>(second.exogenousColumns.size(), true));
    // The column enters as b and yqs1c returns the solution of A x = -b, so the reference below is
    // solved with the sign changed.
    for (int32_t i = 1; i <= n; ++i) cumcol(i, 1) = static_cast<float>(b[static_cast<size_t>(i - 1)]);
    PassFactors f;
    f.values = vals();
    f.rows = rows();
    f.la = store.MINNZ01;
    f.keep = Stored::v(keep);
    f.cntl = cntl.data();
    f.icntl = icntl.data();
    f.info = info.data();
    f.error = error.data();
    f.kept = {true, false, 1, 1, lhsnz2, vals(), rows(), cols(), Stored::v(keep)};
    std::vector<float> rhs(n), y(n), r(n), far(n), simrw(4 * n + 8);
    std::vector<double> dr(n);
    std::vector<int32_t> iww(n);
    const SolveWork work{Stored::v(rhs), Stored::v(y), Stored::v(r), Stored::v(far), Stored::v(simrw),
                         vecView(dr.data(), n), Stored::v(iww)};
    const SolveSettings settings{false, true, true, Stored::v(debg), {}};
    yqs1c(records, n, cumcol, 0, f, false, {}, {}, work, settings, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str();
    EXPECT_EQ(records.sgwens.count, 0);
    // This matrix lacks the erased entry, so agreement also shows that the zero filled in for it
    // does not alter the solution.
    const CscMatrix A = toCsc(second.lhs());
    UmfpackSolver umf(A);
    ASSERT_TRUE(umf.analyse() && umf.factorize());
    std::vector<double> minus(b);
    for (double& v : minus) v = -v;
    const std::vector<double> ref = umf.solve(minus);
    // The tolerance is absolute for small values and relative for large ones: 1e-4 at a reference
    // of 0 and 0.01 at 99.
    for (int32_t i = 1; i <= n; ++i)
        EXPECT_NEAR(cumcol(i, 1), ref[static_cast<size_t>(i - 1)], 1e-4 * (1 + std::fabs(ref[static_cast<size_t>(i - 1)])));

    // After a failed factorize the natural numbering comes back: the pattern of pass 2 as
    // stored (rows and columns of every entry).
    std::vector<int32_t> irnCopy(2 * lhsnz2 + 2), jcnCopy(lhsnz2 + 1);
    std::copy(store.eqrow.data(), store.eqrow.data() + lhsnz2, irnCopy.begin());
    std::vector<int32_t> keepCopy(keep);
    yqolhs(lhsnz2, n, Stored::v(irnCopy), Stored::v(jcnCopy), Stored::v(keepCopy), errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    std::vector<std::pair<int32_t, int32_t>> restored, expected;
    for (int32_t k = 0; k < lhsnz2; ++k) restored.emplace_back(jcnCopy[static_cast<size_t>(k)], irnCopy[static_cast<size_t>(k)]);
    // The expected pattern is that of pass 1, since the stored pattern still includes the entry
    // pass 2 lacks.
    const CoordMatrix lhs1 = first.lhs();
    for (int32_t k = 0; k < lhs1.entries(); ++k) expected.emplace_back(lhs1.jcn[static_cast<size_t>(k)], lhs1.irn[static_cast<size_t>(k)]);
    // Both lists are sorted because the test asks for the same positions, not for the same order.
    std::sort(restored.begin(), restored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(restored, expected);
}

}  // namespace

namespace {

// The fields factorEnd and available set how long the stored factors are and how much room there
// is. truncated leaves the factors out of the file, needed is the expected request for a new
// analysis, and status is the start of the expected error, empty if none.
struct Sp28Case {
    std::string name;
    int32_t pass;
    bool reuse;
    std::string kind;
    int32_t factorEnd, available;
    bool truncated;
    bool needed;
    std::string status;
};

// The room must exceed the length of the factors by at least one place: 30 against 31 serves, 31
// against 31 does not. Too little room, a first pass and reuse switched off lead to a new analysis
// without an error, whereas a wrong kind or a short file also sets the status.
TEST_F(PivotReuse, StoredSp28PivotsServeWhenTheirFactorsFit)
{
    const std::vector<Sp28Case> cases = {
        {"fits", 2, true, "SP28", 30, 31, false, false, ""},
        {"does not fit", 2, true, "SP28", 31, 31, false, true, ""},
        {"first pass", 1, true, "SP28", 30, 31, false, true, ""},
        {"no reuse", 2, false, "SP28", 30, 31, false, true, ""},
        {"another kind", 2, true, "SP48", 30, 31, false, true, "E--TYPE: 1  POSITION: 928"},
        {"file ends", 2, true, "SP28", 30, 31, true, true, "E--END OF FILE DURING READ"},
    };
    for (const Sp28Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t unit = pwk();
        // The records must be written in the order in which yqsim4 reads them: header, kind, the
        // IDSP record, then the factors.
        unitio::writeRecord(unit, "PIV2", 4);
        unitio::writeRecord(unit, c.kind.data(), 4);
        RecordWriter idisp;
        idisp.chars("IDSP").int32(7);
        unitio::writeRecord(unit, idisp.data().data(), idisp.size());
        // Without the factors the file stops after the IDSP record, so the next read meets its
        // end.
        if (!c.truncated) {
            std::vector<float> factors(static_cast<size_t>(c.factorEnd), 1.0f);
            wr1r1b(unit, c.factorEnd, Stored::v(factors), 1, c.factorEnd, 8000, "    ", errmes);
        }
        // Removes what the writing above or the case before left in the status.
        errmes.clear();
        bool needed = false;
        int32_t d[2] = {0, 0}, end = 0;
        yqsim4(c.pass, 1, c.reuse, true, unit, c.available, needed, d, end, "PIV2", errmes);
        EXPECT_EQ(needed, c.needed);
        if (c.status.empty()) {
            EXPECT_FALSE(errmes.failed()) << errmes.str();
            if (!needed) {
                EXPECT_EQ(d[0], 7);
            }
            // The end of the factors is reported even if they do not fit, so the caller can learn
            // the length wanted.
            if (c.pass == 2 && c.reuse) {
                EXPECT_EQ(end, c.factorEnd);
            }
        } else {
            EXPECT_EQ(errmes.str().substr(0, c.status.size()), c.status) << errmes.str();
        }
        unitio::close(unit, false);
    }
}

// The file has the records yqsim5 expects, header, kind, rows, columns and KEEP, with one thing
// wrong. Kind SP28 is refused at once. Kind SP48 passes that check and fails at KEEP, whose 10
// values are fewer than 6 * 2 + 5 = 17.
TEST_F(PivotReuse, ReadBackRefusesARecordOfAnotherKindOrAShortKeep)
{
    std::vector<int32_t> debg(200, 0), keep(80);
    std::vector<float> cntl(kSp48CntlSize);
    std::vector<int32_t> icntl(kSp48IcntlSize), info(kSp48InfoSize), iw(40);
    float rinfo = 0;
    yqmnz::allmnz2(modelTables.pass.lhs, "p", 50, 50, 50, errmes);
    for (const std::string& kind : {std::string("SP28"), std::string("SP48")}) {
        SCOPED_TRACE(kind);
        errmes.clear();
        const int32_t unit = pwk();
        unitio::writeRecord(unit, "PIV1", 4);
        unitio::writeRecord(unit, kind.data(), 4);
        std::vector<int32_t> rows = {1, 2}, columns = {1, 2}, shortKeep(10, 1);
        wr1i1b(unit, 2, Stored::v(rows), 1, 2, 8000, "    ", errmes);
        wr1i1b(unit, 2, Stored::v(columns), 1, 2, 8000, "    ", errmes);
        wr1i1b(unit, 10, Stored::v(shortKeep), 1, 10, 8000, "    ", errmes);
        ASSERT_TRUE(errmes.ok());
        AnalyseSwitches readBack;
        readBack.analyse = false;
        readBack.recordMaxima = false;
        AnalyseOutcome out;
        FText<4> header("PIV1");
        yqsim5(modelTables.pass, records, readBack, 2, 2, 1, unit, 2, 8000, Stored::v(keep), cntl.data(),
               icntl.data(), info.data(), &rinfo, iw.data(), header, 0.0f, Stored::v(debg), out, errmes);
        // For n = 2 a KEEP of fewer than 6n + 5 values cannot give NBLOCK.
        EXPECT_EQ(errmes.trimmedStr(), kind == "SP28" ? "E-THEAD should be SP48" : "E-N1 problem");
        unitio::close(unit, false);
    }
}

}  // namespace

namespace {

// A store that is too short must not end the run. SP48A reports -3 and the length it wants in
// info[2], and yqsim5 turns this into a request to redo the step with that length instead of an
// error.
TEST_F(PivotReuse, AStoreTooSmallForTheAnalysisAsksForARedo)
{
    PassFixture p(5, 3);
    const int32_t room = p.full.entries() + 2;  // room for the entries, not for the analysis
    int32_t lhsnz = loadLhs(p, room, modelTables.pass.lhs, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const int32_t n = p.n;
    std::vector<float> cntl(kSp48CntlSize);
    std::vector<int32_t> icntl(kSp48IcntlSize), info(kSp48InfoSize), keep(10 * n + 7), iw(9 * n + 10), debg(200, 0);
    float rinfo = 0;
    sp48i(cntl.data(), icntl.data());
    AnalyseSwitches sw;
    sw.original = true;  // the published SP48A does not grow the store itself
    AnalyseOutcome out;
    FText<4> header("PIV1");
    yqsim5(modelTables.pass, records, sw, n, lhsnz, 1, 0, 1, 8000, Stored::v(keep), cntl.data(), icntl.data(),
           info.data(), &rinfo, iw.data(), header, 0.0f, Stored::v(debg), out, errmes);
    EXPECT_FALSE(errmes.failed()) << errmes.str();
    EXPECT_EQ(info[0], -3);
    EXPECT_TRUE(out.redo);
    EXPECT_GT(out.asked, room);
    EXPECT_EQ(out.asked, info[2]);
    // The wanted length is also kept as a maximum, so it remains known after info is used again.
    EXPECT_EQ(out.info3Max[0], info[2]);
}

}  // namespace

}  // namespace pivotreuse_test
