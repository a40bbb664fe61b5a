// The subtotal work file's record of one subtotal, read back byte by byte and by rdsbrc,
// and the counting and choice of subtotals from the Command file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/habytes.h"
#include "command/cmdaccess.h"
#include "results/results.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace subtotalrecords_test {

namespace {

// Drives wrsbrc and rdsbrc directly with hand-made counts and lists, so neither a Command file nor
// model tables take part.
class SubtotalRecord : public HarrayTest {};

// The integers of a blocked record: still to come, total, in this record, then the values.
std::vector<int32_t> blockedValues(const Bytes& r) { return intsAt(r, 16, static_cast<std::size_t>(intAt(r, 12))); }

TEST_F(SubtotalRecord, HoldsNumberDescriptionLengthCountsAndListInThatOrder)
{
    // The counts add up to 5 while the list has 2 entries. The writer stores both as given, each
    // with the length passed beside it.
    std::vector<int32_t> counts{2, 0, 3}, list{1, 3};
    const int32_t unit = newFile("sub.sbt");
    wrsbrc(unit, 7, "tariff cut", 3, vecView(counts.data(), 3), 2, vecView(list.data(), 2), 8000, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> records = recordsOf(unit, "sub.sbt");
    // One record each for the number, the description, the list length, the counts and the list.
    // With a limit of 8000 neither array is split.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(textAt(records[0], 0, 4), "    ");
    EXPECT_EQ(intAt(records[0], 4), 7);
    // Each record starts with 4 bytes ahead of its data, so the 77 characters of the description
    // make 81.
    EXPECT_EQ(records[1].size(), 4u + 77u);
    EXPECT_EQ(textAt(records[1], 4, 77), "tariff cut" + std::string(67, ' '));
    EXPECT_EQ(intAt(records[2], 4), 2);
    EXPECT_EQ(intAt(records[3], 4), 1);  // the run's only record
    EXPECT_EQ(blockedValues(records[3]), counts);
    EXPECT_EQ(blockedValues(records[4]), list);
}

TEST_F(SubtotalRecord, ReadsBackWhatWasWrittenAcrossRecordBoundaries)
{
    // At 6 values a record, 25 counts take four full records and a fifth holding one value. The
    // list entries all differ, so a lost or misplaced block would show in the comparison.
    std::vector<int32_t> counts(25, 1), list(12);
    for (int i = 0; i < 12; ++i) list[static_cast<std::size_t>(i)] = i + 1;
    const int32_t unit = newFile("sub.sbt");
    // A record limit of 10 cuts the counts into 6-value records.
    wrsbrc(unit, 3, "d", 25, vecView(counts.data(), 25), 12, vecView(list.data(), 12), 10, errmes);
    ASSERT_TRUE(errmes.ok());
    // Writing leaves the unit behind the last record, and rdsbrc reads from where the unit stands.
    unitio::rewind(unit);
    int32_t number = 0, ncounts = 0, nlist = 0, nread = 0;
    FText<77> description;
    std::vector<int32_t> c(25), l(12);
    rdsbrc(unit, number, description, ncounts, vecView(c.data(), 25), nlist, nread, vecView(l.data(), 12), errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(number, 3);
    EXPECT_EQ(ncounts, 25);
    EXPECT_EQ(nlist, 12);
    EXPECT_EQ(nread, 12);
    EXPECT_EQ(c, counts);
    EXPECT_EQ(l, list);
}

TEST_F(SubtotalRecord, TruncatedFileIsAnErrorNotACrash)
{
    std::vector<int32_t> counts{1};
    const int32_t unit = newFile("sub.sbt");
    // The list length is 0, so the counts merely stand in as a valid view for the list argument.
    wrsbrc(unit, 1, "x", 1, vecView(counts.data(), 1), 0, vecView(counts.data(), 1), 8000, errmes);
    ASSERT_TRUE(errmes.ok());
    // The unit is closed first so that the whole file is on disk before its bytes are read.
    unitio::close(unit, true);
    Bytes bytes = testing_support::readBytes(file("sub.sbt"));
    // Half the bytes are gone, so the later records of the subtotal are cut off or absent.
    bytes.resize(bytes.size() / 2);
    const int32_t in = fileOf(bytes);
    int32_t number = 0, ncounts = 0, nlist = 0, nread = 0;
    FText<77> description;
    std::vector<int32_t> c(1), l(1);
    rdsbrc(in, number, description, ncounts, vecView(c.data(), 1), nlist, nread, vecView(l.data(), 1), errmes);
    EXPECT_TRUE(errmes.failed());
}

}  // namespace


namespace {

// A Stored Command file of the given statements, each as the reader stores it.
void storeStatements(ZkcmRecord& cm, const std::vector<std::string>& statements)
{
    cm.reset();
    std::string all;
    for (const std::string& s : statements) all += s;
    const auto n = static_cast<int64_t>(statements.size());
    // At least one element is allocated even when there are no statements or no text. ncmst still
    // says 0 then.
    ASSERT_EQ(cm.cmst.allocate({std::max<int64_t>(n, 1)}), 0);
    ASSERT_EQ(cm.cmen.allocate({std::max<int64_t>(n, 1)}), 0);
    ASSERT_EQ(cm.cmch.allocate({std::max<int64_t>(static_cast<int64_t>(all.size()), 1)}), 0);
    for (std::size_t i = 0; i < all.size(); ++i) cm.cmch(static_cast<int64_t>(i + 1)) = all[i];
    // Starts and ends are 1-based and inclusive, and the statements lie end to end. "subtotal v1
    // ;" has 13 characters and takes 1 to 13, so a following "exogenous v1 ;" takes 14 to 27.
    int32_t at = 1;
    for (int64_t i = 1; i <= n; ++i) {
        const auto len = static_cast<int32_t>(statements[static_cast<std::size_t>(i - 1)].size());
        cm.cmst(i) = at;
        cm.cmen(i) = at + len - 1;
        at += len;
    }
    cm.ncmst = static_cast<int32_t>(n);
}

// Condensed variables: v1 (3 components) exogenous, components 1 and 3 shocked; v2 (2)
// endogenous. The chooser takes the next "subtotal" statement and chooses, for
// "subtotal v1 ;", all of v1; for "subtotal v1 2 ;", component 2 only; for "subtotal ;",
// nothing.
class Subtotals : public HarrayTest {
protected:
    void SetUp() override
    {
        HarrayTest::SetUp();
        zvinc1::allcvc(modelTables, 2, errmes);
        zvinc1::allbvc(modelTables, 2, errmes);
        modelTables.pass.simulation.MSUBTO = 3;
        // 5 is the number of components of both variables together, 3 + 2.
        zvinc5::allmli(modelTables.pass.closure, modelTables.pass.simulation, 5, errmes);
        zvinc5::allmnc(modelTables.pass.closure, modelTables.pass.simulation, 5, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        modelTables.description.zvinc1.NUMCVC = 2;
        modelTables.pass.layout.zvinc1.cvcncp(1) = 3;
        modelTables.pass.layout.zvinc1.cvcncp(2) = 2;
        // shcomp counts the shocked components of each variable and shlst lists them, so the two
        // counts must add up to the entries filled in below: 2 + 0 for components 1 and 3.
        modelTables.pass.closure.shcomp(1) = 2;
        modelTables.pass.closure.shcomp(2) = 0;
        modelTables.pass.closure.shlst(1) = 1;
        modelTables.pass.closure.shlst(2) = 3;
        file_.unit = newUnit();
    }
    // The returned function works on this fixture's cm_, the same record that sguist is given.
    // Each call takes one statement, so successive calls yield successive subtotals.
    SubtotalChooser chooser()
    {
        return [this](VecView<int32_t> counts, VecView<int32_t> list, int32_t& nlist, int32_t& nchosen,
                      TextRef description, Status& s) {
            int32_t st = 0;
            cmgnck("subtotal", st, cm_, s);
            ASSERT_GT(st, 0);
            // A statement that has been taken has a negative start, hence the abs. The end is
            // inclusive: 1 to 13 gives 13 - 1 + 1 = 13 characters.
            const std::string text(&cm_.cmch(std::abs(cm_.cmst(st))), static_cast<std::size_t>(cm_.cmen(st) - std::abs(cm_.cmst(st)) + 1));
            counts(1) = counts(2) = 0;
            nlist = nchosen = 0;
            // A count equal to the variable's size, 3, means the whole variable, and nlist stays 0
            // because no component has to be listed.
            if (text == "subtotal v1 ;") counts(1) = nchosen = 3;
            // A partial choice must name its components, so the list gets an entry and nlist
            // becomes 1.
            if (text == "subtotal v1 2 ;") {
                counts(1) = nchosen = nlist = 1;
                list(1) = 2;
            }
            description = text;
        };
    }
    // Runs sguist and reads every record back: (number, description, counts, list).
    struct Recorded {
        int32_t number;
        std::string description;
        std::vector<int32_t> counts, list;
    };
    // Returns an empty vector when sguist fails, so a test must check errmes before it indexes the
    // result. The work file stays open, and a test that runs twice has to close it in between.
    std::vector<Recorded> run(char letter, int32_t& count)
    {
        sguist(modelTables.description.zvinc1, modelTables.pass, "yq", true, file_, cm_, file("run.sl4"), "sbt", count,
               letter, false, chooser(), errmes);
        std::vector<Recorded> out;
        if (errmes.failed()) return out;
        unitio::rewind(file_.unit);
        for (int32_t k = 1; k <= count; ++k) {
            Recorded r;
            FText<77> d;
            int32_t ncounts = 0, nlist = 0, nread = 0;
            // Five places are enough for either array: there are two variables, and five
            // components in total.
            std::vector<int32_t> c(5), l(5);
            rdsbrc(file_.unit, r.number, d, ncounts, vecView(c.data(), 5), nlist, nread, vecView(l.data(), 5), errmes);
            r.description = d.trimmedStr();
            // Copies just the part that was filled, so that the unused zeros at the end do not
            // upset the comparisons.
            r.counts.assign(c.begin(), c.begin() + ncounts);
            r.list.assign(l.begin(), l.begin() + nread);
            out.push_back(r);
        }
        return out;
    }

    ModelTables modelTables;
    // Its unit number is set once in SetUp and serves every run of a test.
    SubtotalFile file_;
    ZkcmRecord cm_;
};

TEST_F(Subtotals, CountingLeavesEveryStatementForTheChoice)
{
    storeStatements(cm_, {"subtotal v1 ;", "exogenous v1 ;", "subtotal v1 2 ;"});
    int32_t n = 0;
    std::vector<int32_t> debug(200, 0);
    // With the second flag true the two "subtotal" statements are counted and the "exogenous" one
    // is passed over.
    yqcsbt(true, true, cm_, n, vecView(debug.data(), 200), errmes);
    EXPECT_EQ(n, 2);
    // A start that is still positive shows that the statement has not been taken, so the chooser
    // can find it later.
    for (int32_t i = 1; i <= 3; ++i) EXPECT_GT(cm_.cmst(i), 0);
    // With the second flag false the count is set to 0, replacing the 2 from the call before.
    yqcsbt(true, false, cm_, n, vecView(debug.data(), 200), errmes);
    EXPECT_EQ(n, 0);
}

TEST_F(Subtotals, EachStatementKeepsOnlyItsShockedComponents)
{
    storeStatements(cm_, {"subtotal v1 ;", "subtotal v1 2 ;"});
    int32_t count = 0;
    const std::vector<Recorded> r = run(' ', count);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The second statement still gets its record although none of its components is shocked. What
    // matters is that something was chosen, unlike "subtotal ;", which is refused.
    ASSERT_EQ(count, 2);
    // Named from the Solution file and the run's process number.
    EXPECT_EQ(std::filesystem::path(unitio::connectedName(file_.unit)).filename(),
              "run-" + std::to_string(getpid()) + ".sbt");
    EXPECT_EQ(r[0].number, 1);
    EXPECT_EQ(r[0].counts, (std::vector<int32_t>{2, 0}));  // the unshocked component 2 dropped
    EXPECT_EQ(r[0].list, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(r[1].counts, (std::vector<int32_t>{0, 0}));  // only an unshocked component: empty
    EXPECT_TRUE(r[1].list.empty());
    EXPECT_EQ(r[1].description, "subtotal v1 2 ;");
}

TEST_F(Subtotals, ApproximateRunSubtotalComesFirstOrLast)
{
    for (char letter : {'f', 'l'}) {
        // The statements are stored afresh for each letter because the chooser took them in the
        // previous pass.
        storeStatements(cm_, {"subtotal v1 ;"});
        int32_t count = 0;
        const std::vector<Recorded> r = run(letter, count);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        // One record for the statement and one for the approximate run.
        ASSERT_EQ(count, 2);
        const Recorded& approximate = letter == 'f' ? r[0] : r[1];
        EXPECT_EQ(approximate.number, letter == 'f' ? 1 : 2);
        EXPECT_EQ(approximate.description, "Cumulative solution from approximate run");
        // This subtotal covers every shocked component, here 1 and 3 of v1, which happens to match
        // what the statement chose.
        EXPECT_EQ(approximate.counts, (std::vector<int32_t>{2, 0}));
        EXPECT_EQ(approximate.list, (std::vector<int32_t>{1, 3}));
        // Frees the unit, which the next pass uses again.
        unitio::close(file_.unit, true);
    }
}

TEST_F(Subtotals, NothingChosenIsRefused)
{
    storeStatements(cm_, {"subtotal ;"});
    int32_t count = 0;
    // The returned vector is empty on failure, so the test looks at errmes and the printed
    // message.
    run(' ', count);
    EXPECT_EQ(errmes.trimmedStr(), "E-Nothing summed over");
    EXPECT_NE(output().find("No exogenous components chosen to be summed over."), std::string::npos);
}

TEST_F(Subtotals, TakingAgainReplacesTheFirstRecords)
{
    storeStatements(cm_, {"subtotal v1 ;"});
    int32_t count = 0;
    run(' ', count);
    ASSERT_TRUE(errmes.ok());
    unitio::close(file_.unit, true);
    count = 0;
    // Unlike in run, the argument after the letter is true. The statement was taken in the first
    // run and is not stored again, so this call has to make it available anew. A count of 1 shows
    // that the earlier record was not added to.
    sguist(modelTables.description.zvinc1, modelTables.pass, "yq", true, file_, cm_, file("run.sl4"), "sbt", count, ' ',
           true, chooser(), errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(count, 1);
}

}  // namespace

}  // namespace subtotalrecords_test
