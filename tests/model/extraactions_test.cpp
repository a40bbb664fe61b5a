// The extra-statement actions: an EXS file written by the fixture writer walked action by
// action through yqdeac up to "dn", complement and intertemporal subsets, the small
// record that chooses a subset executor, and the refusals of damaged records.
#include "model/setexec_fixture.h"

namespace extraactions_test {

namespace {

using exsfixture::ComplementSubset;
using exsfixture::IntertemporalSubset;
using exsfixture::SubsetAction;
using Names = std::vector<std::string>;

// Runs extra-statement records against one fixed set of tables. A test calls tables() first, then
// either feeds a written EXS file to walk(), which goes through yqdeac, or calls one subset
// executor directly on bare statement records. Results are read from the subset map pool, the
// offsets in ssios and the terminal output.
class ExtraActions : public ExecutorRun {
protected:
    // A = {a1..a4}, B = {a2, a4} (subset 1 of A, run from word 1), COMP (set 3, subset 2,
    // run from word 5), T = {t[0]..t[4]} and T2 = {t[1], t[2]} (subset 3 of T).
    void tables(const Names& b = {"a2", "a4"})
    {
        // COMP starts with size -1 and no elements, so a test that maps it must first run its set
        // action or assign ssz(3).
        useSets({{"A", 4, {"a1", "a2", "a3", "a4"}},
                 {"B", static_cast<int32_t>(b.size()), b},
                 {"COMP", -1, {}, 'n', 4},
                 {"T", 5, {"t[0]", "t[1]", "t[2]", "t[3]", "t[4]"}, 'i'},
                 {"T2", 2, {"t[1]", "t[2]"}, 'i'}});
        useSubsets(3, 12);
        useFiles({{"IN", "in.har"}, {"OUT", "out.har", "new"}});
        modelTables.pass.layout.zvinc5.ssltsn(1) = 2;
        modelTables.pass.layout.zvinc5.ssbgsn(1) = 1;
        modelTables.pass.layout.zvinc5.ssltsn(2) = 3;
        modelTables.pass.layout.zvinc5.ssbgsn(2) = 1;
        // Subset 1 has words 1 to 4 before COMP's run begins at 5, enough for a B as large as A.
        modelTables.pass.layout.zvinc5.ssmpst(1) = 1;
        modelTables.pass.layout.zvinc5.ssmpst(2) = 5;
        // -7 is no valid position, so a word that no executor wrote stands out in poolRun().
        for (int32_t k = 1; k <= 12; ++k) modelTables.pass.coefficients.zvinc6.ssmp(k) = -7;
        // T starts at 0 and T2 at 1, so T2 lies 1 - 0 = 1 element into T, the offset expected in
        // ssios(3).
        modelTables.pass.layout.zvinc5.stist(4) = 0;
        modelTables.pass.layout.zvinc5.stist(5) = 1;
        preliminaryPass();
    }

    // The main program's walk: each action record read here, its records by yqdeac.
    std::vector<std::pair<std::string, int32_t>> walk(int32_t unit, Status& s) { return walk(unit, s, {.records = runRecords}); }
    // Gives one pair for each action that succeeded: the code yqdeac reports back and its number.
    // The walk ends at "dn", at a failed read or once s has failed, and a failed action adds no
    // pair. The status is not cleared here, so the caller must pass one that has not failed.
    std::vector<std::pair<std::string, int32_t>> walk(int32_t unit, Status& s, ExtraActionPass pass)
    {
        std::vector<std::pair<std::string, int32_t>> done;
        YqscrsArguments io;
        for (;;) {
            std::vector<unsigned char> record;
            if (unitio::readRecord(unit, record) != unitio::kOk) break;
            // The two-letter action code follows four leading bytes, so the record must hold at
            // least six.
            const std::string code(record.begin() + 4, record.begin() + 6);
            if (code == "dn") {
                done.emplace_back("dn", 0);
                break;
            }
            // Marker values, so that an output yqdeac leaves alone is visible: the transfer action
            // comes back as "tr" with -4.
            FText<2> last("??");
            int32_t number = -4;
            yqdeac(modelTables.description, modelTables.pass, unit, TextView(code), false, files, pass, io, last,
                   number, s);
            if (s.failed()) break;
            done.emplace_back(last.str(), number);
        }
        return done;
    }
    // The chain lists the subsets whose maps lead from the other set to the big one. With {1}, an
    // element of B goes through subset 1's map straight to its position in A.
    static ComplementSubset compOfA(std::vector<int32_t> chain = {1})
    {
        return {.big = 1, .other = 2, .chain = std::move(chain), .subsetName = "COMP", .bigSetName = "A"};
    }
    static IntertemporalSubset t2OfT(char elst = 'i')
    {
        return {.subset = 3, .small = 5, .big = 4, .elementStatus = elst, .subsetName = "T2", .bigSetName = "T"};
    }
};

// The order of the actions matters: the set action gives COMP its elements and size, and subset
// 1's map must be in the pool before the complement follows its chain through it.
TEST_F(ExtraActions, WalkRunsEveryActionInOrderUpToTheEnd)
{
    tables();
    const auxfixture::SetStatement comp{.set = 3, .name = "COMP", .maxSize = 4, .sizeStatus = 'e',
                                        .elementStatus = 'C', .operation = 'c', .first = 1, .second = 2};
    const int32_t unit = exsFile([&](int32_t u) {
        exsfixture::writeSetAction(u, comp);
        exsfixture::writeSubsetAction(u, {.subset = 1, .kind = 'n', .set = 2},
                                      {.subset = 1, .small = 2, .big = 1, .subsetName = "B", .bigSetName = "A"});
        exsfixture::writeComplementAction(u, {.subset = 2, .kind = 'n', .set = 3, .mapLetter = 'C'}, compOfA());
        exsfixture::writeIntertemporalAction(u, {.subset = 3, .kind = 'i', .set = 5}, t2OfT());
        exsfixture::writeTransferAction(u, {.header = " % r", .from = 1, .to = 2});
    });
    Status s;
    const auto done = walk(unit, s);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    const std::vector<std::pair<std::string, int32_t>> expected{{"st", 3}, {"ss", 1}, {"ss", 2}, {"ss", 3}, {"tr", -4},
                                                                {"dn", 0}};
    EXPECT_EQ(done, expected);
    EXPECT_EQ(namesOf(3), (Names{"a1", "a3"}));
    // Words 1 and 2 are B's map (a2 is 2nd in A, a4 is 4th), words 5 and 6 are COMP's (a1 and a3).
    // The words between and after the two maps keep their -7.
    EXPECT_EQ(poolRun(1, 7), (std::vector<int32_t>{2, 4, -7, -7, 1, 3, -7}));
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssios(3), 1);
    EXPECT_NE(output().find("'COMP' as a subset of 'A'"), std::string::npos);
}

TEST_F(ExtraActions, ComplementMapsWhatTheOtherSetDoesNotReach)
{
    struct Case {
        Names b;
        std::vector<int32_t> bMap;
        int32_t compSize;
        std::vector<int32_t> expected;
    };
    // An empty B leaves the whole of A, positions 1 to 4. In the last case B's map is 4, 1, out of
    // order, yet the complement still comes out in A's order: 2, 3.
    for (const Case& c : {Case{{"a2", "a4"}, {2, 4}, 2, {1, 3}}, Case{{}, {}, 4, {1, 2, 3, 4}},
                          Case{{"a4", "a1"}, {4, 1}, 2, {2, 3}}}) {
        tables(c.b);
        // No set or subset action runs here, so COMP's size and B's map, both inputs to the
        // complement, are put in by hand.
        modelTables.pass.layout.zvinc5.ssz(3) = c.compSize;
        for (std::size_t k = 0; k < c.bMap.size(); ++k) modelTables.pass.coefficients.zvinc6.ssmp(1 + static_cast<int32_t>(k)) = c.bMap[k];
        const int32_t unit = statements([&](int32_t u) {
            auxfixture::writeKindRecord(u, "ss");
            exsfixture::writeComplementRecord(u, compOfA());
        });
        Status s;
        yqssc(modelTables.pass.layout, modelTables.pass.coefficients.zvinc6, "yq", unit, false, 2, 3, runRecords, s);
        ASSERT_FALSE(s.failed()) << s.str() << output();
        // Five words are compared though the map has at most four, so a write past COMP's run
        // would replace the -7 in word 9.
        EXPECT_EQ(poolRun(5, 5), [&] {
            std::vector<int32_t> run = c.expected;
            run.resize(5, -7);
            return run;
        }());
    }
}

// Each record is refused with COMP's run still at -7: a complement that turns out wrong halfway
// must not leave part of a map behind.
TEST_F(ExtraActions, DamagedComplementsWriteNothing)
{
    struct Case {
        ComplementSubset record;
        int32_t compSize;
        std::string status;
    };
    // Chain {4} names a subset beyond the three in the tables, length 1000 disagrees with a chain
    // of one entry, and size 1 is too small for the two elements, a1 and a3, that B leaves.
    const std::vector<Case> cases{
        {compOfA({4}), 2, "E-Damaged EXS file"},
        {compOfA({1, 1}), 2, "E-Damaged EXS file"},  // a2's position 2 leads past B's run of two words
        {[] {
             ComplementSubset c = compOfA();
             c.chainLength = 1000;
             return c;
         }(),
         2, "E-Damaged EXS file"},
        {compOfA(), 1, "E--TYPE: 1  POSITION: 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        tables();
        modelTables.pass.coefficients.zvinc6.ssmp(1) = 2;
        modelTables.pass.coefficients.zvinc6.ssmp(2) = 4;
        modelTables.pass.layout.zvinc5.ssz(3) = c.compSize;
        const int32_t unit = exsFile([&](int32_t u) {
            exsfixture::writeComplementAction(u, {.subset = 2, .kind = 'n', .set = 3, .mapLetter = 'C'}, c.record);
        });
        Status s;
        walk(unit, s);
        EXPECT_EQ(s.trimmedStr(), c.status) << output();
        EXPECT_EQ(poolRun(5, 5), std::vector<int32_t>(5, -7));
    }
}

TEST_F(ExtraActions, IntertemporalSubsetOffsetsAreCheckedAgainstTheBigSet)
{
    struct Case {
        int32_t start, size;
        char elst;
        int32_t offset;
        std::string status, message;
    };
    // T covers 0 to 4 and T2 has two elements. Start 3 puts the last one at 4, just inside; start
    // 4 would need 5, and start -1 falls before T. With 'f' the start values are passed over: they
    // would give 0, but t[1] is the second name in T, so the offset is 1.
    const std::vector<Case> cases{
        {1, 2, 'i', 1, "", ""},
        {3, 2, 'i', 3, "", ""},
        {-1, 2, 'i', -1, "E-Not a subset", "The first element of 'T2' is not in 'T'."},
        {4, 2, 'i', 4, "E-Not a subset", "The last element of 'T2' is not in 'T'."},
        {0, 2, 'f', 1, "", ""},  // found by its first name, t[1]
    };
    for (const Case& c : cases) {
        tables();
        modelTables.pass.layout.zvinc5.stist(5) = c.start;
        const int32_t unit = statements([&](int32_t u) {
            auxfixture::writeKindRecord(u, "ss");
            exsfixture::writeIntertemporalRecord(u, t2OfT(c.elst));
        });
        Status s;
        yqiss(modelTables.pass.layout, "yq", unit, 3, false, runRecords, s);
        EXPECT_EQ(s.trimmedStr(), c.status);
        // The offset is stored even when the subset is refused, hence -1 and 4 in those cases.
        EXPECT_EQ(modelTables.pass.layout.zvinc5.ssios(3), c.offset);
        // Searching for an empty message gives 0, so the accepted cases pass here whatever was
        // printed.
        EXPECT_NE(output().find(c.message), std::string::npos);
    }
}

TEST_F(ExtraActions, SubsetChoiceRecordCanBeReadTwice)
{
    const int32_t unit = exsFile([](int32_t u) {
        exsfixture::writeIntertemporalAction(u, {.subset = 7, .kind = 'i', .set = 5, .mapLetter = 'C'}, t2OfT());
    });
    std::vector<unsigned char> action;
    // Takes the action record off the file, as walk() does, and leaves the unit at the choice
    // record.
    unitio::readRecord(unit, action);
    Status s;
    // The call with 1 steps back over the choice record after reading it, so the call with 0 gets
    // the same record again. No tables are passed, so subset 7 needs no setup.
    for (int32_t stepBack : {1, 0}) {
        int32_t subset = 0, set = 0;
        FText<1> kind, letter;
        yqrssi(unit, stepBack, subset, kind, set, letter, s);
        ASSERT_FALSE(s.failed());
        EXPECT_EQ(std::make_tuple(subset, kind.str(), set, letter.str()), std::make_tuple(7, std::string("i"), 5, std::string("C")));
    }
}

TEST_F(ExtraActions, UnknownActionsAndKindsAreInternalErrors)
{
    tables();
    YqscrsArguments io;
    FText<2> last;
    int32_t number = 0;
    Status s;
    yqdeac(modelTables.description, modelTables.pass, 1, "ss", true, files, {.records = runRecords}, io, last, number,
           s);
    EXPECT_EQ(s.trimmedStr(), "E-Cannot work when LOWMEM is true");
    // Without the clear, a call that left the status alone would still show the previous failure.
    s.clear();
    yqdeac(modelTables.description, modelTables.pass, 1, "zz", false, files, {.records = runRecords}, io, last, number,
           s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected ACTP");
    s.clear();
    // The subset kind comes from the file, so this case needs real records and goes through
    // walk().
    const int32_t unit = exsFile([](int32_t u) {
        exsfixture::writeIntertemporalAction(u, {.subset = 3, .kind = 'q', .set = 5}, t2OfT());
    });
    walk(unit, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected SETTP");
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: YQDEAC)"), std::string::npos);
}

}  // namespace

}  // namespace extraactions_test
