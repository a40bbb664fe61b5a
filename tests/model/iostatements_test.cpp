// The READ, WRITE and DISPLAY executor on Statement files and data files written for the
// test: values read in every argument form, the file kept aligned on every pass kind, the
// run decision, refusals of damaged records and damaged data with the store unchanged.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/readwrite_fixture.h"
#include "support/textmatch.h"

namespace iostatements_test {

namespace {

using auxfixture::IoStatement;

// Coefficients of the store used here: 437 (7 x 34, sets 4 and 6), 105 (33 x 33, set 5
// twice), 136 (an integer without arguments), 258 (over set 17).
IoStatement readOf(int32_t csno, std::vector<int32_t> sets, const std::string& header, int32_t readNumber)
{
    // The read number doubles as the group number, so marks.doig(g) and marks.rdlnm(n) are indexed
    // by the same value for a statement built here: C437 with read number 1 answers to doig(1) and
    // leaves its label in rdlnm(1).
    IoStatement s;
    s.kind = "rd";
    s.group = readNumber;
    s.object = csno;
    s.sets = std::move(sets);
    s.file = 1;
    s.header = header;
    s.objectName = "C" + std::to_string(csno);
    s.readNumber = readNumber;
    // The label is derived from the header, so a test can tell which header a long name came from:
    // "C437" gives "label of C437".
    s.label = "label of " + header;
    return s;
}

IoStatement wholeRead() { return readOf(437, {4, 6}, "C437", 1); }

IoStatement elementRead()  // C105(i, "s5e3")
{
    IoStatement s = readOf(105, {5, 5}, "C105", 2);
    // In form 'c' each argument has an entry in elements: 0 leaves the argument running over its
    // set, and a positive number fixes it on that element. With {0, 3} the READ takes 33 values
    // into column 3 of the 33 x 33 matrix.
    s.form = 'c';
    s.elements = {0, 3};
    return s;
}

IoStatement integerRead()
{
    // An empty set list makes the coefficient a scalar, so the READ takes exactly one value. The
    // type has to be changed to 'i' because the test looks for the result in the integer arrays.
    IoStatement s = readOf(136, {}, "I136", 3);
    s.objectType = 'i';
    return s;
}

IoStatement subsetRead()  // C258 over the subset (set 19) of set 17
{
    return overSubset(readOf(258, {17}, "C258", 4));
}

// The order matters: the read numbers 1 to 4 follow the positions in the list, and the tests look
// up labels by these numbers.
std::vector<IoStatement> everyRead() { return {wholeRead(), elementRead(), integerRead(), subsetRead()}; }

TEST_F(ExecutorTest, ReadsEveryArgumentFormIntoTheStoreOnTheFirstPass)
{
    writeRun(everyRead());
    // Fill values that differ from the file's data show which places a partial READ left alone.
    // C105 and C258 get different ones because each READ covers only part of its coefficient.
    fill(105, -1.0f);
    fill(258, -2.0f);
    firstPass();
    ASSERT_EQ(run(4), "") << terminal.text();
    EXPECT_TRUE(atEndMarker());

    // Whole: value k of the file at place k.
    EXPECT_EQ(values(437), parsedValues("data.har", "C437"));
    // Element 3 of the second argument: the file's 33 values in column 3, the others kept.
    const std::vector<float> column = parsedValues("data.har", "C105");
    ASSERT_EQ(column.size(), 33u);
    const std::vector<float> c105 = values(105);
    for (int32_t j = 1; j <= 33; ++j) {
        for (int32_t i = 1; i <= 33; ++i) {
            // Storage is column-major: element (i, j) sits at index (j - 1) * 33 + i - 1, so (1,
            // 3) is at index 66. The file holds only the one column, which is why it is indexed by
            // i alone.
            const float expected = j == 3 ? column[static_cast<std::size_t>(i - 1)] : -1.0f;
            ASSERT_EQ(c105[static_cast<std::size_t>((j - 1) * 33 + i - 1)], expected) << i << "," << j;
        }
    }
    EXPECT_EQ(vask_c1::integers[136].flat(1), 1 + 10 * 3);
    // The subset's two values land at elements 2 and 4 of set 17.
    const std::vector<float> subset = parsedValues("data.har", "C258");
    ASSERT_EQ(subset.size(), 2u);
    EXPECT_EQ(values(258), (std::vector<float>{-2.0f, subset[0], -2.0f, subset[1], -2.0f}));
    // The long names found are kept for the update-mode writes.
    EXPECT_EQ(modelTables.pass.marks.rdlnm(1).trimmedStr(), "label of C437");
    EXPECT_EQ(modelTables.pass.marks.rdlnm(4).trimmedStr(), "label of C258");
}

}  // namespace

namespace {

IoStatement writeOf(const std::string& kind, int32_t csno, std::vector<int32_t> sets, int32_t file, int32_t group)
{
    // Writes start out with file type 't'; a test that needs a Header Array file changes fileType
    // to 'h' afterwards. Group 12, for instance, gets the header "WR12" and the long name "long
    // name of W12".
    IoStatement s = outputStatement(kind, csno, std::move(sets), file, 't', "WR" + std::to_string(group), group);
    s.longName = "long name of W" + std::to_string(group);
    return s;
}

// Statements of every kind and form: the four reads, writes of a coefficient to the
// terminal and to a file, a mapping write, writes of one set and of all sets, displays of
// a coefficient and of a variable.
std::vector<IoStatement> everyStatement()
{
    std::vector<IoStatement> all = everyRead();
    // Groups 11 to 17 do not collide with groups 1 to 4 of the reads, so the group number
    // identifies a statement within the whole list of eleven.
    all.push_back(writeOf("wr", 437, {4, 6}, -1, 11));
    all.push_back(writeOf("wr", 105, {5, 5}, 2, 12));
    IoStatement mapping = writeOf("wm", 136, {1}, 2, 13);  // from set 1 (1 element) to set 4
    mapping.objectType = 'i';
    mapping.mapName = "MAPPING";
    mapping.mapDomain = 1;
    mapping.mapCodomain = 4;
    all.push_back(mapping);
    // A negative object number stands for something other than a coefficient, and objectType then
    // tells what: 's' for one set, 'S' for all sets.
    IoStatement oneSet = writeOf("wr", -3, {}, 2, 14);
    oneSet.objectType = 's';
    all.push_back(oneSet);
    IoStatement allSets = writeOf("wr", -1, {}, 4, 15);
    allSets.objectType = 'S';
    allSets.fileType = 'h';
    all.push_back(allSets);
    IoStatement display = writeOf("ds", 105, {5, 5}, 0, 16);
    display.form = 'c';
    // The mirror image of elementRead: the first argument is fixed on element 2 and the second
    // runs, so the display covers a row of 33 values, which are not adjacent in column-major
    // storage.
    display.elements = {2, 0};
    all.push_back(display);
    // Object -2 means variable 2 here. Its values on post-simulation passes come from the
    // simulation results, so a test that displays it must first set vcwkst(2) and allocate the
    // results.
    IoStatement variable = writeOf("ds", -2, {}, 0, 17);
    all.push_back(variable);
    return all;
}

// The defaults describe no pass at all, with both counters at 1, so each table entry names only
// what sets it apart. Designated initializers must follow the order in which the members are
// declared.
struct PassKind {
    const char* name;
    bool PRELIM = false, LFIRST = false, LLATER = false, POSTSIM1 = false, POSTSIM2 = false, POSTSIM3 = false;
    int32_t KPASS = 1, KSINT = 1;
};

// The two later passes both set LLATER and differ in the counter that has moved on: KPASS is 2 for
// a later step, KSINT is 2 for a later subinterval. The preliminary pass is the one with KPASS 0.
const PassKind kPassKinds[] = {
    {.name = "preliminary", .PRELIM = true, .KPASS = 0},
    {.name = "first", .LFIRST = true},
    {.name = "later step", .LLATER = true, .KPASS = 2},
    {.name = "later subinterval", .LLATER = true, .KSINT = 2},
    {.name = "post-simulation 1", .POSTSIM1 = true},
    {.name = "post-simulation 2", .POSTSIM2 = true},
    {.name = "post-simulation 3", .POSTSIM3 = true},
};

// Every flag is written, the false ones too, because args lives on from one case to the next and a
// flag left over would mix two pass kinds. NSINT is 2 so that a KSINT of 2 is still within the
// number of subintervals.
void setPass(YqscrsArguments& a, const PassKind& p)
{
    a.PRELIM = p.PRELIM;
    a.LFIRST = p.LFIRST;
    a.LLATER = p.LLATER;
    a.POSTSIM1 = p.POSTSIM1;
    a.POSTSIM2 = p.POSTSIM2;
    a.POSTSIM3 = p.POSTSIM3;
    a.KPASS = p.KPASS;
    a.KSINT = p.KSINT;
    a.NSINT = 2;
}

}  // namespace

// A statement that is not due must still have all its records read, or the next one would start in
// the middle of it. The loops make 14 runs, seven pass kinds with the groups done and not done,
// and each must stop exactly at the end marker.
TEST_F(ExecutorTest, ConsumesEveryStatementToTheNextMarkerOnEveryPassKindDueOrNot)
{
    const std::vector<IoStatement> all = everyStatement();
    Status s;
    simres0::allsmr(modelTables.pass.coefficients.simres0, 100000, s);
    ASSERT_FALSE(s.failed());
    // Variable 2 starts at the first place of the simulation results, which the display reads on
    // post-simulation passes.
    modelTables.pass.layout.zvinc1.vcwkst(2) = 1;
    // File number 2 is the target of three of the writes in the list, so it needs a real path in
    // the test directory.
    modelTables.description.zvinc5.afnAt(2, 1) = TextView(dir.file("summary.out"));
    vask_c1::integers[136].flat(1) = 2;  // the mapping names element 2 of set 4
    for (const char* groups : {"y", "n"}) {
        for (const PassKind& p : kPassKinds) {
            SCOPED_TRACE(std::string(p.name) + " pass, groups " + groups);
            // All groups are switched together; the statements use groups up to 17, so the loop
            // has to cover the whole table and not just the reads.
            for (int32_t g = 1; g <= kGroups; ++g) modelTables.pass.marks.doig(g) = TextView(std::string(groups));
            // The output file is emptied before each run so that it exists and holds nothing from
            // the run before.
            testing_support::writeText(dir.file("summary.out"), "");
            writeRun(all);
            setPass(args, p);
            ASSERT_EQ(run(static_cast<int32_t>(all.size())), "") << terminal.text();
            EXPECT_TRUE(atEndMarker());
        }
    }
    // NREC counts statements: 0 reads nothing, 3 reads three.
    writeRun(all);
    args.PRELIM = false;
    args.LFIRST = true;
    s.clear();
    yqscrs("yq", 0, modelTables.description, modelTables.pass, args, s);
    yqscrs("yq", 3, modelTables.description, modelTables.pass, args, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // Continues where the call for three statements stopped: 11 - 3 = 8 statements remain. The end
    // marker is reached only if the first call consumed nothing and the second exactly three.
    yqscrs("yq", static_cast<int32_t>(all.size()) - 3, modelTables.description, modelTables.pass, args, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_TRUE(atEndMarker());
    // Group 15 is the write of all sets, the last write in the list. The displays of groups 16 and
    // 17 come after it and must leave IGWR alone, while ISWR is already false again.
    EXPECT_TRUE(args.ISWR == false && args.IGWR == 15);
}

TEST_F(ExecutorTest, DecidesFromThePassWhetherAStatementRuns)
{
    // Whether the statement's progress line appears, which it does exactly when it runs.
    struct Case {
        const char* what;
        PassKind pass;
        IoStatement statement;
        char doig;
        bool runs;
    };
    IoStatement read = wholeRead();
    IoStatement notOnPreliminary = wholeRead();
    notOnPreliminary.preliminary = 'n';
    // A READ marked as updated is the one kind of READ that is repeated on later steps, so it
    // needs its own statement with the matching read number 5.
    IoStatement updated = readOf(4, {4, 5}, "C004", 5);
    updated.updated = 'y';
    const IoStatement terminalWrite = writeOf("wr", 437, {4, 6}, -1, 1);
    IoStatement fileWrite = writeOf("wr", 437, {4, 6}, 4, 1);
    fileWrite.fileType = 'h';
    IoStatement allSets = writeOf("wr", -1, {}, 4, 1);
    allSets.objectType = 'S';
    allSets.fileType = 'h';
    const IoStatement display = writeOf("ds", 437, {4, 6}, 0, 1);
    const PassKind prelim{.name = "p", .PRELIM = true, .KPASS = 0};
    const PassKind first{.name = "f", .LFIRST = true};
    const PassKind later{.name = "l", .LLATER = true, .KPASS = 2};
    const PassKind post1{.name = "1", .POSTSIM1 = true};
    const PassKind post2{.name = "2", .POSTSIM2 = true};
    const PassKind post3{.name = "3", .POSTSIM3 = true};
    // Many rows differ from a neighbour in one condition only, so a failure points at that
    // condition: a READ on the first pass runs with its group flag 'y' and not with 'n'. The write
    // of all sets has 'n' in the rows where it runs, which shows that it does not depend on the
    // group flag.
    const Case cases[] = {
        {"READ, preliminary pass, PRLET y", prelim, read, 'y', true},
        {"READ, preliminary pass, PRLET n", prelim, notOnPreliminary, 'y', false},
        {"READ, first pass, PRLET n", first, notOnPreliminary, 'y', false},
        {"READ, first pass", first, read, 'y', true},
        {"READ, first pass, group not done", first, read, 'n', false},
        {"READ, later step, not updated", later, read, 'y', false},
        {"READ, later step, updated", later, updated, 'y', true},
        {"READ, post-simulation pass, group done", post1, read, 'y', true},
        {"READ, post-simulation pass, group not done", post1, read, 'n', false},
        {"WRITE to the terminal, preliminary pass", prelim, terminalWrite, 'y', true},
        {"WRITE to a file, preliminary pass", prelim, fileWrite, 'y', false},
        {"WRITE to the terminal, post-simulation pass 1", post1, terminalWrite, 'y', false},
        {"WRITE to the terminal, post-simulation pass 2", post2, terminalWrite, 'y', true},
        {"WRITE to a file, first step", first, fileWrite, 'y', true},
        {"WRITE to a file, later step", later, fileWrite, 'y', false},
        {"WRITE to the terminal, later step", later, terminalWrite, 'y', true},
        {"WRITE of all sets, first step", first, allSets, 'n', true},
        {"WRITE of all sets, post-simulation pass 3", post3, allSets, 'n', true},
        {"WRITE of all sets, later step", later, allSets, 'y', false},
        {"DISPLAY, group done", first, display, 'y', true},
        {"DISPLAY, group not done", first, display, 'n', false},
        {"DISPLAY, preliminary pass", prelim, display, 'y', false},
    };
    Status s;
    simres0::allsmr(modelTables.pass.coefficients.simres0, 100000, s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the flag of the group that the statement belongs to is changed, and it is put back
        // to "y" at the end of the case so that it cannot decide a later one.
        modelTables.pass.marks.doig(c.statement.group) = std::string(1, c.doig);
        writeRun({c.statement});
        setPass(args, c.pass);
        args.LOGDET = 1;
        // The terminal text accumulates over the cases. Only what follows this position belongs to
        // the current case; otherwise an earlier "Reading '" would make every later statement look
        // as if it had run.
        const std::size_t before = terminal.text().size();
        ASSERT_EQ(run(1), "") << terminal.text();
        const std::string said = terminal.text().substr(before);
        const bool ran = said.find("Reading '") != std::string::npos || said.find("Writing ") != std::string::npos ||
                         said.find("Displaying '") != std::string::npos;
        EXPECT_EQ(ran, c.runs) << said;
        EXPECT_TRUE(atEndMarker());
        modelTables.pass.marks.doig(c.statement.group) = "y";
    }
}

TEST_F(ExecutorTest, AVariableDisplayedOnPostSimulationPass3IsTakenFromItsPlaceInTheResults)
{
    Status s;
    simres0::allsmr(modelTables.pass.coefficients.simres0, 100000, s);
    // Each result holds its own place number, so a displayed value tells where it was taken from.
    // Whole numbers up to 100000 are exact in a float, which allows the comparison by equality.
    for (int32_t k = 1; k <= 100000; ++k) modelTables.pass.coefficients.simres0.simres(k) = static_cast<float>(k);
    int32_t size = 0;
    yqcvsiz(modelTables.description.zvinc1, modelTables.pass.layout, "vc", 2, size, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // With the start at place 11, value k of the variable is result 10 + k: the first is 11, the
    // second 12. A start other than 1 catches code that ignores the offset.
    modelTables.pass.layout.zvinc1.vcwkst(2) = 11;
    writeRun({writeOf("ds", -2, {}, 0, 1)});
    setPass(args, {.name = "3", .POSTSIM3 = true});
    ASSERT_EQ(run(1), "") << terminal.text();
    for (int32_t k = 1; k <= size; ++k) ASSERT_EQ(modelTables.pass.coefficients.zvinc4.rcmem(k), static_cast<float>(10 + k)) << k;
}

TEST_F(ExecutorTest, LaterStepsTakeUpdatedValuesFromTheUpdateStore)
{
    IoStatement column = readOf(4, {4, 5}, "C004", 5);  // C4(i, "s5e2"), 7 x 33
    column.updated = 'y';
    column.form = 'c';
    column.elements = {0, 2};
    IoStatement unchanged = readOf(437, {4, 6}, "C437", 1);
    fill(4, -1.0f);
    fill(437, -1.0f);
    auto& update = vask_u1::arrays[4];
    // The update store holds its own place numbers, while the coefficient is filled with -1, so
    // each value in the coefficient shows whether and from where it was copied.
    for (int64_t k = 1; k <= update.size(); ++k) update.flat(k) = static_cast<float>(k);
    writeRun({column, unchanged});
    setPass(args, {.name = "l", .LLATER = true, .KPASS = 2});
    ASSERT_EQ(run(2), "") << terminal.text();
    const std::vector<float> c4 = values(4);
    for (int32_t j = 1; j <= 33; ++j) {
        for (int32_t i = 1; i <= 7; ++i) {
            const int32_t k = (j - 1) * 7 + i;
            // In a 7 x 33 matrix column 2 covers the places 8 to 14, so exactly those must hold 8
            // to 14. The places are the same in the update store and in the coefficient.
            ASSERT_EQ(c4[static_cast<std::size_t>(k - 1)], j == 2 ? static_cast<float>(k) : -1.0f) << i << "," << j;
        }
    }
    EXPECT_EQ(values(437), std::vector<float>(7 * 34, -1.0f));  // not updated: not read again
}

// A whole READ of a real coefficient, from its file on the first pass or from the update
// store on a later one, fills the coefficient in place, and a WRITE takes it from there:
// the values arrive whole while coefficient memory never grows to the coefficient's size
// (the largest coefficient of a model would otherwise be held twice).
TEST_F(ExecutorTest, AWholeRealCoefficientIsReadAndWrittenWithoutACopyInCoefficientMemory)
{
    IoStatement fromUpdates = readOf(4, {4, 5}, "C004", 5);  // C4, 7 x 33
    fromUpdates.updated = 'y';
    auto& update = vask_u1::arrays[4];
    // Eighths are exact in a float, so the values can be compared by equality; the last one is 231
    // / 8 = 28.875.
    for (int64_t k = 1; k <= update.size(); ++k) update.flat(k) = static_cast<float>(k) / 8.0f;
    // The expected values are computed from the index and not copied from the update store, so a
    // run that disturbed the store would also be noticed.
    std::vector<float> updated(static_cast<std::size_t>(update.size()));
    for (std::size_t k = 0; k < updated.size(); ++k) updated[k] = static_cast<float>(k + 1) / 8.0f;

    fill(437, -1.0f);
    writeRun({wholeRead()});
    firstPass();
    ASSERT_EQ(run(1), "") << terminal.text();
    EXPECT_EQ(values(437), parsedValues("data.har", "C437"));
    // The whole coefficient has 7 * 34 = 238 values. An allocation below that shows that the READ
    // did not go through a full copy.
    EXPECT_LT(modelTables.pass.coefficients.zvinc4.DRCMEM, 7 * 34);

    fill(4, -1.0f);
    writeRun({fromUpdates});
    setPass(args, {.name = "l", .LLATER = true, .KPASS = 2});
    ASSERT_EQ(run(1), "") << terminal.text();
    EXPECT_EQ(values(4), updated);
    EXPECT_LT(modelTables.pass.coefficients.zvinc4.DRCMEM, 7 * 33);

    // A WRITE of the whole coefficient takes it from the store as well.
    writeRun({writeOf("wr", 4, {4, 5}, 2, 12)});
    firstPass();
    ASSERT_EQ(run(1), "") << terminal.text();
    EXPECT_LT(modelTables.pass.coefficients.zvinc4.DRCMEM, 7 * 33);
}

// Coefficient memory that a statement makes afresh starts at the run's fill, handed in the
// arguments: a READ in place leaves the one value it was given untouched.
TEST_F(ExecutorTest, FreshCoefficientMemoryStartsAtTheFillOfTheArguments)
{
    writeRun({wholeRead()});
    firstPass();
    args.coefficientFill = {.fill = 1, .value = 2.5f};
    // The fill takes effect only when the memory is made, so the test is meaningful only if
    // nothing has allocated it before the run.
    ASSERT_FALSE(modelTables.pass.coefficients.zvinc4.rcmem.allocated());
    ASSERT_EQ(run(1), "") << terminal.text();
    // A READ in place has no use for room for all 238 values, so a single value is allocated, and
    // it must still hold the fill after the run.
    ASSERT_EQ(modelTables.pass.coefficients.zvinc4.rcmem.size(), 1);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.rcmem(1), 2.5f);
}

TEST_F(ExecutorTest, RefusesDamagedStatementRecordsNamingTheField)
{
    struct Case {
        const char* field;
        IoStatement statement;
        std::string status;
    };
    // Each row starts from a fresh, valid statement and changes only what it names, so the refusal
    // can be put down to that one field.
    const auto damagedRead = [](auto change) {
        IoStatement s = wholeRead();
        change(s);
        return s;
    };
    const auto damagedSubsetRead = [](auto change) {
        IoStatement s = subsetRead();
        change(s);
        return s;
    };
    // Statuses are compared by their beginning, so this text stands for the start of a longer one.
    // It also selects the rows for which the message must name the field and the file.
    const std::string damaged = "E-Damaged Auxiliary Statement file";
    IoStatement longWrite = writeOf("wr", 437, {4, 6}, -1, 1);
    longWrite.longNameLength = 71;
    // Parentheses are needed here: they give 61 elements with the value 1, whereas braces would
    // give the two elements 61 and 1.
    std::vector<int32_t> sixtyOne(61, 1);
    // A write of a variable (ISVAR) names a variable and writes reals.
    const auto variableWrite = [](int32_t object, char type) {
        IoStatement s = writeOf("wr", object, {}, -1, 1);
        s.isVariable = true;
        s.objectType = type;
        return s;
    };
    // Several values lie just outside their range: element 35 for set 6, which has 34 elements,
    // and -1 where 0 already means a running argument. The last row fixes an element on an
    // argument that is also mapped through a subset, a combination that is refused although each
    // part is valid alone.
    const Case cases[] = {
        {"NARG", damagedRead([](IoStatement& s) { s.argumentCount = 8; }), damaged},
        {"ARGSET", damagedRead([](IoStatement& s) { s.sets = {4, 21}; }), damaged},
        {"CSNO", damagedRead([](IoStatement& s) { s.object = 503; }), damaged},
        {"CSTP", damagedRead([](IoStatement& s) { s.objectType = 'z'; }), damaged},
        {"CSTP", variableWrite(1, 's'), damaged},
        {"CSNO", variableWrite(100000, 'r'), damaged},
        {"FLNO", damagedRead([](IoStatement& s) { s.file = 6; }), damaged},
        {"READNO", damagedRead([](IoStatement& s) { s.readNumber = 11; }), damaged},
        {"IGNO", damagedRead([](IoStatement& s) { s.group = 31; }), damaged},
        {"LNLEN", longWrite, damaged},
        {"IEINT", damagedRead([](IoStatement& s) { s.form = 'c'; s.elements = {0, 35}; }), damaged},
        {"IEINT", damagedRead([](IoStatement& s) { s.form = 'c'; s.elements = {-1, 0}; }), damaged},
        {"ARGSUB", damagedSubsetRead([](IoStatement& s) { s.subsets = {0}; }), damaged},
        {"MPSK", damagedSubsetRead([](IoStatement& s) { s.maps = {2}; }), damaged},
        {"NMPSK", damagedSubsetRead([](IoStatement& s) { s.mapTotal = -1; s.maps = {}; }), damaged},
        {"IGTYPE", damagedRead([](IoStatement& s) { s.kind = "xx"; }), damaged},
        {"ACTP", damagedRead([](IoStatement& s) { s.form = 'q'; }), "E-Unexpected ACTP"},
        {"MPSK", damagedSubsetRead([&](IoStatement& s) { s.maps = sixtyOne; s.mapCounts = {61}; }), "E-MXMPSK too small"},
        {"NSSMAP", damagedSubsetRead([](IoStatement& s) { s.mapCounts = {2}; }), "E--"},
        {"NSSMAP", damagedSubsetRead([](IoStatement& s) { s.mapCounts = {INT32_MIN}; }), "E--"},  // no overflow
        {"IEINT", damagedSubsetRead([](IoStatement& s) { s.elements = {1}; }), "E-IEINT,NSSMAP error"},
    };
    firstPass();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        fill(437, -1.0f);
        fill(258, -1.0f);
        // The data file is made from undamaged statements and only the statement file carries the
        // damage, so a refusal cannot come from the data.
        writeRunFiles({c.statement}, modelOf({wholeRead(), subsetRead()}));
        const std::size_t before = terminal.text().size();
        EXPECT_EQ(run(1).substr(0, c.status.size()), c.status);
        const std::string said = terminal.text().substr(before);
        if (c.status == damaged) {
            EXPECT_NE(said.find(std::string("field ") + c.field), std::string::npos) << said;
            EXPECT_NE(said.find("run.axs' is damaged:"), std::string::npos) << said;
        }
        EXPECT_NE(said.find("YQSCRS"), std::string::npos) << said;
        // Both coefficients must still hold the fill, whichever of them the statement names: the
        // record has to be refused before any value is stored.
        EXPECT_EQ(values(437), std::vector<float>(7 * 34, -1.0f));
        EXPECT_EQ(values(258), std::vector<float>(5, -1.0f));
    }
}

TEST_F(ExecutorTest, AStatementFileThatEndsInsideAStatementIsAReadFailure)
{
    writeRun({wholeRead()});
    const std::vector<unsigned char> whole = testing_support::readBytes(dir.file("run.axs"));
    // The description record cut short, then the file cut after the group record.
    const std::string text(whole.begin(), whole.end());
    const std::size_t group = text.find("rd");
    ASSERT_NE(group, std::string::npos);
    // The cut falls ten bytes after the start of "rd", which leaves the group record complete. The
    // failure therefore comes from the record after it, in the middle of the statement.
    testing_support::writeBytes(dir.file("run.axs"), std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(group + 6 + 4)));
    // The file on disk has been replaced since writeRun, so it is opened again before the executor
    // reads from it.
    openStatementFile();
    firstPass();
    EXPECT_EQ(run(1), "E--END OF FILE DURING READ");
}

// A whole READ fills the coefficient in place, so the store is kept only when the read
// fails before any value arrives; a check of the labels comes after the values, and the
// failed READ ends the run either way.
TEST_F(ExecutorTest, DamagedDataEndsTheReadNamingFileAndHeader)
{
    struct Case {
        const char* what;
        std::string letters;
        // The damage is a std::function because every lambda has a type of its own, and the table
        // needs one type for all rows.
        std::function<void(auxfixture::Model&)> damage;
        std::string status;
        bool storeKept;
    };
    // An 'f' in the letters makes one check fatal: the second letter is the check of element
    // names, the third that of the coefficient's name. The first two rows switch all checks off
    // with "nnnn", so they fail on the data alone. sets[3] counts from zero and is set 4, the
    // first argument of C437.
    const Case cases[] = {
        {"swapped extents", "nnnn", [](auxfixture::Model& m) { m.ioStatements[0].sets = {6, 4}; }, "E-", true},
        {"missing header", "nnnn", [](auxfixture::Model& m) { m.ioStatements[0].header = "XXXX"; }, "E-", true},
        {"renamed element", "nfnn", [](auxfixture::Model& m) { m.sets[3].elements[1] = "renamed"; },
         "E:Check-on-read fatal error", false},
        {"another coefficient", "nnfn", [](auxfixture::Model& m) { m.ioStatements[0].objectName = "OTHER"; },
         "E:Check-on-read fatal error", false},
    };
    firstPass();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        args.checkOnRead.letters = TextView(c.letters);
        fill(437, -1.0f);
        auxfixture::Model data = modelOf({wholeRead()});
        c.damage(data);
        // The statement file stays intact and only the model behind the data file is damaged, the
        // reverse of the test of damaged statement records.
        writeRunFiles({wholeRead()}, data);
        const std::size_t before = terminal.text().size();
        EXPECT_EQ(run(1).substr(0, c.status.size()), c.status);
        const std::string said = terminal.text().substr(before);
        EXPECT_NE(compacted(said).find(compacted("Could not read 'C437' from header 'C437' of file BASEDATA (" +
                                                 dir.file("data.har") + ")")),
                  std::string::npos)
            << said;
        // For the label checks nothing is asserted about the store, because the values have
        // already been written into it when these checks fail.
        if (c.storeKept) {
            EXPECT_EQ(values(437), std::vector<float>(7 * 34, -1.0f));
        }
    }
}

TEST_F(ExecutorTest, AnOptionalHeaderThatIsMissingLeavesTheCoefficientAsItWas)
{
    IoStatement optional = wholeRead();
    optional.headerOptional = 'y';
    // Only the statement asks for "NONE"; the data file still has its header "C437", so the file
    // opens normally and just the header is not found.
    optional.header = "NONE";
    // A recognisable long name is planted beforehand to show that a READ that finds nothing does
    // not overwrite the label either.
    modelTables.pass.marks.rdlnm(1) = "kept";
    fill(437, -1.0f);
    writeRunFiles({optional}, modelOf({wholeRead()}));
    firstPass();
    args.LOGDET = 1;
    ASSERT_EQ(run(1), "") << terminal.text();
    EXPECT_NE(terminal.text().find("[Header \"NONE\" does not exist so nothing read.]"), std::string::npos);
    EXPECT_EQ(values(437), std::vector<float>(7 * 34, -1.0f));
    EXPECT_EQ(modelTables.pass.marks.rdlnm(1).trimmedStr(), "kept");
    EXPECT_TRUE(atEndMarker());
}

TEST_F(ExecutorTest, TerminalDataOfThePreliminaryPassAreReadBackFromTheRdtFile)
{
    // READ 7 of C437 from the terminal; the preliminary pass left its values under "0007".
    IoStatement terminalRead = readOf(437, {4, 6}, "C437", 7);
    // File number -1 together with type 't' means the terminal.
    terminalRead.file = -1;
    terminalRead.fileType = 't';
    Status s;
    args.RDTUN = newFile("run.rdt");
    Array<float, 7> typed;
    typed.allocate({7, 34, 1, 1, 1, 1, 1});
    // Multiples of one half are exact in a float and all different, from 0.5 to 119, so a value in
    // the wrong place cannot go unnoticed.
    for (int64_t k = 1; k <= typed.size(); ++k) typed.flat(k) = 0.5f * static_cast<float>(k);
    const Dims7 extents{7, 34, 1, 1, 1, 1, 1};
    // The portion starts at 1 in every dimension and has the same extents as the whole array, so
    // the 7 x 34 values are written in one piece.
    put7r(args.RDTUN, TextView(rdtHeader(7)), typed, extents, {1, 1, 1, 1, 1, 1, 1}, extents,
          "Read number 0007 from terminal", 8000, false, s);
    ASSERT_FALSE(s.failed()) << s.str();
    writeRun({terminalRead});
    firstPass();
    args.PRTERM = true;
    ASSERT_EQ(run(1), "") << terminal.text();
    EXPECT_EQ(values(437), std::vector<float>(typed.begin(), typed.end()));
    EXPECT_EQ(rdtHeader(7), "0007");
}

TEST_F(ExecutorTest, TextDataIsReadFromItsFileAndItsLayoutKept)
{
    std::string text = "7 34 real row_order ;\n";
    for (int32_t i = 1; i <= 7; ++i) {
        // The value encodes its position: 305 is row 3, column 5. The file runs along the rows
        // while memory runs down the columns, so 305 must end up at place (5 - 1) * 7 + 3 = 31,
        // and a reader that ignored row_order would fail.
        for (int32_t j = 1; j <= 34; ++j) text += std::to_string(i * 100 + j) + (j < 34 ? " " : "\n");
    }
    testing_support::writeText(dir.file("data.txt"), text);
    modelTables.description.zvinc5.afnAt(2, 1) = TextView(dir.file("data.txt"));
    IoStatement fromText = readOf(437, {4, 6}, "C437", 6);
    fromText.file = 2;
    fromText.fileType = 't';
    writeRun({fromText});
    firstPass();
    ASSERT_EQ(run(1), "") << terminal.text();
    const std::vector<float> c437 = values(437);
    for (int32_t j = 1; j <= 34; ++j) {
        for (int32_t i = 1; i <= 7; ++i) ASSERT_EQ(c437[static_cast<std::size_t>((j - 1) * 7 + i - 1)], static_cast<float>(i * 100 + j));
    }
    // The layout is kept under the READ number, here 6, and not under the file number, which is 2.
    EXPECT_EQ(modelTables.pass.marks.rdtxor(6).trimmedStr(), "r");
    EXPECT_EQ(args.files.LFNORD, 2);

    // Data of other sizes end the READ naming the file, the coefficient as it was.
    testing_support::writeText(dir.file("other.txt"), "34 7 real row_order ;\n" + std::string(238, '1'));
    modelTables.description.zvinc5.afnAt(3, 1) = TextView(dir.file("other.txt"));
    // The refusal names the file by this logical name as well as by its path, so both have to be
    // set for file 3.
    modelTables.description.zvinc5.fllnam(3) = "OTHER";
    fromText.file = 3;
    writeRun({fromText});
    fill(437, -1.0f);
    EXPECT_EQ(run(1).substr(0, 2), "E-");
    EXPECT_NE(compacted(terminal.text()).find(compacted("Could not read 'C437' from file OTHER (" + dir.file("other.txt") + ").")),
              std::string::npos)
        << terminal.text();
    EXPECT_EQ(values(437), std::vector<float>(7 * 34, -1.0f));
}

TEST_F(ExecutorTest, TerminalDataAreAskedOnceOnThePreliminaryPassAndReadBackAfterwards)
{
    // READ 7 of C25 (one argument, set 4 of 7 elements) from the terminal.
    IoStatement typed = readOf(25, {4}, "C025", 7);
    typed.file = -1;
    typed.fileType = 't';
    Status s;
    args.RDTUN = newFile("run.rdt");
    // A temporary file plays the terminal. It holds exactly seven values, one for each element of
    // set 4, so a second request for input would find none.
    std::FILE* in = std::tmpfile();
    std::fputs("1.5\n2.5\n3.5\n4.5\n5.5\n6.5\n7.5\n", in);
    // After writing, the position is at the end of the file; the C library also requires a
    // repositioning between writing to a stream and reading from it.
    std::rewind(in);
    unitio::setTerminalInput(in);
    writeRun({typed});
    args.PRELIM = true;
    args.KPASS = 0;
    // The status is kept and checked only after the terminal input has been put back: a failed
    // ASSERT leaves the test at once, and the executor's input would still point to the temporary
    // file.
    const std::string prelim = run(1);
    unitio::setTerminalInput(nullptr);
    std::fclose(in);
    ASSERT_EQ(prelim, "") << terminal.text();
    const std::vector<float> expected = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f};
    EXPECT_EQ(values(25), expected);

    // The first pass asks nothing (the terminal has no more input) and reads "0007".
    fill(25, 0.0f);
    // The first run has moved past the statement, so the file is opened again to present the same
    // READ from its start.
    openStatementFile();
    args.PRELIM = false;
    firstPass();
    args.PRTERM = true;
    ASSERT_EQ(run(1), "") << terminal.text();
    EXPECT_EQ(values(25), expected);
    EXPECT_EQ(modelTables.pass.marks.rdlnm(7).trimmedStr(), "Read number 0007 from terminal");
}

TEST_F(ExecutorTest, AWriteToAFileOpensItOnTheWriteUnitOnce)
{
    testing_support::writeText(dir.file("summary.txt"), "");
    modelTables.description.zvinc5.afnAt(2, 1) = TextView(dir.file("summary.txt"));
    // Both writes go to file 2. Each run(1) below takes one of them, the second going on where the
    // first stopped.
    writeRun({writeOf("wr", 437, {4, 6}, 2, 11), writeOf("wr", 105, {5, 5}, 2, 12)});
    firstPass();
    ASSERT_EQ(run(1), "") << terminal.text();
    EXPECT_EQ(args.files.LFNOWR, 2);
    EXPECT_EQ(std::string(1, args.files.LFFOWR), "t");
    EXPECT_TRUE(unitio::isConnected(args.files.WRUN));
    // The search for "Opened" starts here because the first write may have announced the opening
    // earlier in the same text.
    const std::size_t before = terminal.text().size();
    ASSERT_EQ(run(1), "") << terminal.text();
    EXPECT_EQ(terminal.text().find("Opened", before), std::string::npos);  // already open
    // A Header Array write to a file without a name is refused before anything is opened.
    modelTables.description.zvinc5.afnAt(2, 1) = " ";
    // The record of the open file is cleared and its unit closed, or the next write to file 2
    // would count as already open and its name would not be looked at.
    args.files.LFNOWR = 0;
    unitio::close(args.files.WRUN, true);
    IoStatement headerWrite = writeOf("wr", 437, {4, 6}, 2, 11);
    headerWrite.fileType = 'h';
    writeRun({headerWrite});
    EXPECT_EQ(run(1), "E-AFN problem");
}

TEST_F(ExecutorTest, ACoefficientKeptOnTheWorkFileHasItsSliceReplacedThere)
{
    IoStatement column = readOf(4, {4, 5}, "C004", 5);  // C4(i, "s5e2"), 7 x 33
    column.updated = 'y';
    column.form = 'c';
    column.elements = {0, 2};
    column.onWorkFile = true;
    // The tables and the statement must agree that C4 is kept on the work file. Its data start at
    // record 3, the same number that is passed below to write the array and to read it back.
    modelTables.description.zvinc1.csow(4) = 1;
    modelTables.pass.layout.zvinc1.cswkst(4) = 3;
    // Three distinct contents tell the sources apart: -5 in the store, -1 on the work file and the
    // place numbers in the update store.
    fill(4, -5.0f);
    auto& update = vask_u1::arrays[4];
    for (int64_t k = 1; k <= update.size(); ++k) update.flat(k) = static_cast<float>(k);
    Status s;
    args.COWUN = newFile("run.cow", unitio::Form::Direct);
    // The value has to match the 8000 given to wr7rm below, since the executor and the test work
    // on the same file.
    args.COWPAR = 8000;
    const Dims7 extents{7, 33, 1, 1, 1, 1, 1};
    Array<float, 7> onFile;
    onFile.allocate({7, 33, 1, 1, 1, 1, 1}, -1.0f);
    wr7rm(args.COWUN, "dir", " ", 3, extents, onFile, {1, 1, 1, 1, 1, 1, 1}, extents, 8000, s);
    // Allocates for all 7 * 33 = 231 values of C4, although the statement replaces only seven of
    // them.
    zvinc8::allcow(modelTables.pass.coefficients.zvinc8, "p", 7 * 33, s);
    ASSERT_FALSE(s.failed()) << s.str();
    writeRun({column});
    setPass(args, {.name = "l", .LLATER = true, .KPASS = 2});
    ASSERT_EQ(run(1), "") << terminal.text();
    Array<float, 7> back;
    back.allocate({7, 33, 1, 1, 1, 1, 1});
    r7rdc(args.COWUN, 3, extents, back, {1, 1, 1, 1, 1, 1, 1}, extents, s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (int32_t j = 1; j <= 33; ++j) {
        for (int32_t i = 1; i <= 7; ++i) {
            const int32_t k = (j - 1) * 7 + i;
            // The file is read back whole: places 8 to 14, column 2, hold the updates and the rest
            // still holds -1, so the slice was merged into the array and did not replace it.
            ASSERT_EQ(back.flat(k), j == 2 ? static_cast<float>(k) : -1.0f) << i << "," << j;
        }
    }
    EXPECT_EQ(values(4), std::vector<float>(7 * 33, -5.0f));  // the store is not where it lives
}

TEST_F(ExecutorTest, UpdateModeWritesRunOnTheLastPassOnlyAndMustBeWritesToTheNextUpdatedFile)
{
    IoStatement updated = writeOf("wr", 4, {4, 5}, 1, 11);
    updated.updateMode = true;
    updated.fileType = 'h';
    // Updated files are written in turn: the number must be one more than NWFLLS, the last one
    // written. File 2 is therefore accepted after 1 and refused after 0.
    updated.newFile = 2;
    updated.readNumber = 5;
    IoStatement updateRead = readOf(4, {4, 5}, "C004", 5);
    updateRead.updateMode = true;
    firstPass();
    args.NWFLLS = 1;
    struct Case {
        const char* what;
        IoStatement statement;
        bool last;
        int32_t lastFile;
        std::string status;
    };
    // Each row breaks one condition. The first has the right file number but is not on the last
    // pass, so it is passed over without an error; the others are on the last pass and are
    // refused.
    const Case cases[] = {
        {"not the last pass: nothing done", updated, false, 1, ""},
        {"the updated file out of turn", updated, true, 0, "E-Unexpected NWFLNO"},
        {"a READ in update mode", updateRead, true, 1, "E-Expect wr or wm in UPDMOD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRun({c.statement});
        args.LLAST = c.last;
        args.NWFLLS = c.lastFile;
        EXPECT_EQ(run(1), c.status) << terminal.text();
        // Only a run without an error has to leave the file at the end marker; a refusal may stop
        // inside the statement.
        if (c.status.empty()) {
            EXPECT_TRUE(atEndMarker());
        }
    }
}

}  // namespace iostatements_test
