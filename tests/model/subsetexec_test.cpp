// The SUBSET executor: maps by element names equal to the positions a lookup of the test
// finds, maps read as numbers from a data header with their shape, range and distinctness
// checks, the pool checks made before any word is written, and the pass rules.
#include "model/setexec_fixture.h"

namespace subsetexec_test {

namespace {

using auxfixture::SubsetStatement;
using Names = std::vector<std::string>;

// A typical test fills the tables with twoSets, builds a statement and hands it to run, which
// writes it to a unit and calls yqniss; the map is then read from the pool. The statements rely on
// the order in twoSets: BIG is set 1, SMALL set 2.
class SubsetExecutor : public ExecutorRun {
protected:
    // Subset 1 (set 2) of set 1, its run from word 3 of a pool of 12 words.
    void twoSets(const Names& big, const Names& small)
    {
        useSets({{"BIG", static_cast<int32_t>(big.size()), big}, {"SMALL", static_cast<int32_t>(small.size()), small}});
        useSubsets(1, 12);
        // Starting at word 3 leaves room on both sides of a short run, and -7 can't be a position,
        // so a stray write shows up.
        modelTables.pass.layout.zvinc5.ssmpst(1) = 3;
        for (int32_t k = 1; k <= 12; ++k) modelTables.pass.coefficients.zvinc6.ssmp(k) = -7;
        preliminaryPass();
    }
    Status run(const SubsetStatement& st, bool FSTPAS = false)
    {
        const int32_t unit = statements([&](int32_t u) { auxfixture::writeSubsetStatement(u, st); });
        Status s;
        yqniss(modelTables.description, modelTables.pass, "yq", unit, 1, files, FSTPAS, runRecords, s);
        return s;
    }
    static SubsetStatement byElements()
    {
        return {.subset = 1, .small = 2, .big = 1, .kind = 'e', .subsetName = "SMALL", .bigSetName = "BIG"};
    }
    SubsetStatement byNumbers(const std::vector<int32_t>& values, int32_t rows, int32_t columns)
    {
        DataArrays d;
        d.integers = {{"NUMS", rows, columns, values}};
        return byNumbersOn(d);
    }
    // The statement reading its numbers at "NUMS" of a file holding `d`.
    SubsetStatement byNumbersOn(const DataArrays& d)
    {
        writeDataFile("numbers" + std::to_string(++n_) + ".har", d);
        useFiles({{"DATA", "numbers" + std::to_string(n_) + ".har"}});
        // Tests call this in a loop with a new data file each time, so the read unit is closed and
        // LFNORD cleared before the next run.
        unitio::close(files.RDUN, true);
        files.LFNORD = 0;
        // The header asked for is NUMS whatever d holds, which lets a test leave it out or give it
        // another type.
        return {.subset = 1, .small = 2, .big = 1, .kind = 'n', .file = 1, .header = "NUMS", .subsetName = "SMALL",
                .bigSetName = "BIG"};
    }
    int n_ = 0;
};

// The position of each name of `small` in `big`, case and trailing blanks ignored, first match.
std::vector<int32_t> positionsByName(const Names& big, const Names& small)
{
    // Positions count from 1. A name that isn't found adds nothing, so the map comes out shorter
    // than small.
    std::vector<int32_t> map;
    for (const std::string& name : small) {
        for (std::size_t p = 0; p < big.size(); ++p) {
            if (lowered(big[p]) == lowered(name)) {
                map.push_back(static_cast<int32_t>(p + 1));
                break;
            }
        }
    }
    return map;
}

TEST_F(SubsetExecutor, MapByElementsHoldsThePositionsFoundByName)
{
    // "Manuf" and "manuf" match alike and the first one counts, so manuf, serv gives 2, 3. MINING,
    // food gives 5, 1, in the order of the small set. The empty set must leave even word 3 at -7.
    const Names big{"food", "Manuf", "serv", "manuf", "mining"};
    for (const Names& small : {Names{"MINING", "food"}, Names{"manuf", "serv"}, Names{}}) {
        twoSets(big, small);
        const Status s = run(byElements());
        ASSERT_FALSE(s.failed()) << s.str() << output();
        const auto n = static_cast<int32_t>(small.size());
        EXPECT_EQ(poolRun(3, n), positionsByName(big, small));
        EXPECT_EQ(modelTables.pass.coefficients.zvinc6.ssmp(3 + n), -7);  // nothing beyond the run
    }
    EXPECT_NE(output().find("'SMALL' as a subset of 'BIG'"), std::string::npos);
}

TEST_F(SubsetExecutor, MissingElementIsReportedOnceWithTheNoteForFrindSets)
{
    struct Case {
        std::string subsetName;
        Names small;
        bool note;
    };
    // The note is expected when the text after "S@" is the missing element itself, as in "S@xyz".
    // "S@" has nothing after it, and "s@ab" names something other than "xyz".
    for (const Case& c : {Case{"S@xyz", {"xyz"}, true}, Case{"S@", {"xyz"}, false}, Case{"s@ab", {"xyz", "zz"}, false}}) {
        twoSets({"food", "manuf"}, c.small);
        // Renamed in the tables only; the statement still says SMALL, so the messages checked
        // below must take the name from the tables.
        modelTables.pass.layout.zvinc5.stnm(2) = TextView(c.subsetName);
        // The captured output keeps growing over the cases, so only the text added by this run is
        // searched.
        const std::string before = output();
        EXPECT_EQ(run(byElements()).trimmedStr(), "E-Subset declaration not satisfied");
        const std::string said = output().substr(before.size());
        EXPECT_NE(said.find("Must stop because set '" + c.subsetName + "' is not"), std::string::npos) << said;
        EXPECT_NE(said.find("a subset of the set 'BIG'. This is because"), std::string::npos);
        EXPECT_NE(said.find("element 'xyz' of set '" + c.subsetName + "' is not"), std::string::npos);
        // "zz" is missing too in the last case, but the report names just the first missing
        // element.
        EXPECT_EQ(said.find("element 'zz'"), std::string::npos);
        EXPECT_EQ(said.find("probably a set") != std::string::npos, c.note);
        if (c.note) {
            EXPECT_NE(said.find("\"xyz\" in a statement in your FRIND Input file."), std::string::npos) << said;
            EXPECT_NE(said.find("[See section 4.2.4 of ZKD-2.]"), std::string::npos);
        }
    }
}

TEST_F(SubsetExecutor, MapByNumbersChecksShapeRangeAndDistinctness)
{
    struct Case {
        std::vector<int32_t> values;
        int32_t rows, columns;
        std::string status, message;
    };
    // Three small names and four big ones call for three distinct numbers from 1 to 4. Both 3 x 1
    // and 1 x 3 pass as vectors. The 3 x 2 case also repeats 1 and 2, so its status shows that the
    // shape is checked before distinctness.
    const std::vector<Case> cases{
        {{3, 1, 4}, 3, 1, "", ""},
        {{3, 1, 4}, 1, 3, "", ""},
        {{1, 2, 3, 4, 1, 2}, 3, 2, "E-Matrix found when vector expected",
         "expected vector of 3 integers but   found a matrix of size 3"},
        {{1, 2, 3, 4}, 1, 4, "E-Size mismatch", "At header 'NUMS' expected 3 integers but found 4."},
        {{2, 2, 3}, 3, 1, "E-Values not distinct", "expected numbers to be distinct,but\n    found two equal to 2."},
        {{0, 2, 3}, 3, 1, "E-Value out of range", "expected numbers between one and 4\n     but one is equal to 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        twoSets({"a", "b", "c", "d"}, {"x", "y", "z"});
        const std::string before = output();
        EXPECT_EQ(run(byNumbers(c.values, c.rows, c.columns)).trimmedStr(), c.status);
        if (c.status.empty()) {
            EXPECT_EQ(poolRun(3, 4), (std::vector<int32_t>{3, 1, 4, -7}));
        }
        // Accepted cases have an empty message, which find meets at once, so this line tests only
        // the refused ones.
        EXPECT_NE(output().substr(before.size()).find(c.message), std::string::npos) << output();
    }
}

TEST_F(SubsetExecutor, RunIsWrittenOnlyWhereOneIsReservedInsideThePool)
{
    twoSets({"a", "b"}, {"a"});
    modelTables.pass.layout.zvinc5.ssmpst(1) = kUnsetSubsetMark;
    runRecords.yqprei.PRELIM = 0;  // checked on every pass, not only the preliminary one
    runRecords.yqprei.doPreliminary = 0;
    EXPECT_EQ(run(byElements(), true).trimmedStr(), "E-Expect SSMPST(SSNO) > 0");
    twoSets({"a", "b"}, {"a", "b"});
    // Two elements from word 12 would need words 12 and 13, but the pool ends at 12. Word 12
    // itself must stay untouched as well.
    modelTables.pass.layout.zvinc5.ssmpst(1) = 12;
    EXPECT_EQ(run(byElements()).trimmedStr(), "E-Parameter value problem");
    EXPECT_NE(output().find("Current value is 12 but should be at least 13."), std::string::npos) << output();
    EXPECT_EQ(poolRun(1, 12), std::vector<int32_t>(12, -7));
}

TEST_F(SubsetExecutor, KindWithoutMapAnnouncesAndWritesNothing)
{
    twoSets({"a", "b"}, {"a"});
    SubsetStatement st = byElements();
    // With kind 'e' the same statement would put 1 in word 3; kind 'f' is accepted and announced
    // but leaves the pool alone.
    st.kind = 'f';
    EXPECT_FALSE(run(st).failed());
    EXPECT_NE(output().find("'SMALL' as a subset of 'BIG'"), std::string::npos);
    EXPECT_EQ(poolRun(1, 12), std::vector<int32_t>(12, -7));
}

// The pass rules read the run records the caller hands down: here a later pass of a run
// with a preliminary pass, while the run's own records still stand at the preliminary pass.
TEST_F(SubsetExecutor, StatementsNotDueConsumeTheirRecords)
{
    twoSets({"a", "b"}, {"b"});
    RunRecords later = runRecords;
    later.yqprei.PRELIM = 0;
    SubsetStatement ordinary = byElements();
    SubsetStatement postsim = byElements();
    postsim.postsim = 'y';
    // Three records for three calls: the first two calls must read past their statements without
    // acting, or the last call would meet the wrong one.
    const int32_t unit = statements([&](int32_t u) {
        auxfixture::writeSubsetStatement(u, ordinary);
        auxfixture::writeSubsetStatement(u, postsim);
        auxfixture::writeSubsetStatement(u, postsim);
    });
    Status s;
    yqniss(modelTables.description, modelTables.pass, "yq", unit, 1, files, true, later, s);
    yqniss(modelTables.description, modelTables.pass, "yq", unit, 1, files, true, later, s);
    EXPECT_EQ(output().find("as a subset of"), std::string::npos);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc6.ssmp(3), -7);
    // This makes the third record due: "b" is at position 2 of BIG, so word 3 becomes 2.
    later.yqpostsim1.POSTSIMPASS2 = 1;
    yqniss(modelTables.description, modelTables.pass, "yq", unit, 1, files, false, later, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(modelTables.pass.coefficients.zvinc6.ssmp(3), 2);
}

TEST_F(SubsetExecutor, DamagedRecordsAndCallersAreRefused)
{
    twoSets({"a", "b"}, {"a"});
    struct Case {
        std::function<void(SubsetStatement&)> damage;
        std::string status;
    };
    // Each case spoils one field of a valid statement. twoSets gives two sets and one subset, so
    // set 3 and subset 2 don't exist.
    const std::vector<Case> cases{
        {[](SubsetStatement& s) { s.big = 3; }, "E-Damaged Auxiliary Statement file"},
        {[](SubsetStatement& s) { s.kind = 'x'; }, "E-Damaged Auxiliary Statement file"},
        {[](SubsetStatement& s) { s.subset = 2; }, "E-Unexpected N1"},
    };
    for (const Case& c : cases) {
        SubsetStatement st = byElements();
        c.damage(st);
        EXPECT_EQ(run(st).trimmedStr(), c.status);
    }
    const int32_t unit = statements([&](int32_t u) { auxfixture::writeSetStatement(u, {}); });
    Status s;
    yqniss(modelTables.description, modelTables.pass, "yq", unit, 1, files, false, runRecords, s);
    EXPECT_EQ(s.trimmedStr(), "E-Expected SS");
    // s still holds the failure of the call before, and the new status must replace it.
    yqniss(modelTables.description, modelTables.pass, "xx", unit, 1, files, false, runRecords, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected CALLER");
    // The pool was filled once at the top, so this one check covers all five refused calls.
    EXPECT_EQ(poolRun(1, 12), std::vector<int32_t>(12, -7));
}

}  // namespace

namespace {

// A data header that is missing or holds the wrong kind of array ends the statement with
// the reader's own message naming the header; the run in the pool is left as it was.
TEST_F(SubsetExecutor, DamagedDataHeadersAreRefusedNamingTheHeader)
{
    struct Case {
        std::function<void(DataArrays&)> data;
        std::string header;
    };
    // The values 1, 2, 3 under OTHR would make a valid map, so the first case fails only because
    // NUMS is missing. The second file has NUMS, but as strings.
    const std::vector<Case> cases{
        {[](DataArrays& d) { d.integers = {{"OTHR", 3, 1, {1, 2, 3}}}; }, "NUMS"},
        {[](DataArrays& d) { d.strings = {{"NUMS", {"a", "b", "c"}}}; }, "NUMS"},
    };
    for (const Case& c : cases) {
        twoSets({"a", "b", "c", "d"}, {"x", "y", "z"});
        DataArrays d;
        c.data(d);
        const SubsetStatement st = byNumbersOn(d);
        const std::string before = output();
        const Status s = run(st);
        EXPECT_TRUE(s.failed());
        // The message need only name the header in quotes; the rest of its wording and the status
        // text are left open.
        EXPECT_NE(output().substr(before.size()).find("'" + c.header + "'"), std::string::npos) << output();
        EXPECT_EQ(poolRun(1, 12), std::vector<int32_t>(12, -7));
    }
}

}  // namespace

}  // namespace subsetexec_test
