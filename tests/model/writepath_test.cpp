// WRITE and DISPLAY statements through the executor: Header Array writes read back by READ
// statements with exact check-on-read, the long names a write chooses, update-mode writes
// from the update store, text, GAMS, set and mapping output, and displays on the Display file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/closing.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "model/readwrite_fixture.h"

namespace writepath_test {

namespace {

using auxfixture::IoStatement;

// Builds the common statement the tests start from, with the Header Array file type 'h' set. A
// test changes single fields afterwards. The label takes the group number, so group 11 gives
// "label of W11", which the text output test looks for.
IoStatement statementOf(const std::string& kind, int32_t csno, std::vector<int32_t> sets, int32_t file,
                        const std::string& header, int32_t group)
{
    IoStatement s = outputStatement(kind, csno, std::move(sets), file, 'h', header, group);
    s.label = "label of W" + std::to_string(group);
    return s;
}

// The READ that matches an earlier write to file 4. One number serves as both statement group and
// READ number, so the tests can look up the long name a READ found under it. The object name
// "C437" for coefficient 437 has to equal the name the write stored, or an exact check-on-read
// would not agree.
IoStatement readBack(int32_t csno, std::vector<int32_t> sets, const std::string& header, int32_t readNumber)
{
    IoStatement s = statementOf("rd", csno, std::move(sets), 4, header, readNumber);
    s.objectName = "C" + std::to_string(csno);
    s.readNumber = readNumber;
    return s;
}

// Turns a statement into one over part of its coefficient. The list holds one entry per argument:
// 0 leaves that argument whole, and a positive number fixes it at that element. For sets {5, 5},
// {0, 3} is the third column and {2, 0} the second row.
IoStatement withElements(IoStatement s, std::vector<int32_t> elements)
{
    s.form = 'c';
    s.elements = std::move(elements);
    return s;
}

// The mapping MAPPING, integer coefficient 136, from set 1 (one element) to set 4 (seven),
// written as element names ('c') or numbers.
IoStatement mappingStatement(char mapKind, int32_t file, const std::string& header, int32_t group)
{
    // The statement's own set list holds just the domain, set 1, so the mapping has a single
    // value. That value is a position in the codomain and must lie in 1 to 7.
    IoStatement s = statementOf("wm", 136, {1}, file, header, group);
    s.objectType = 'i';
    s.mapKind = mapKind;
    s.mapName = "MAPPING";
    s.mapDomain = 1;
    s.mapCodomain = 4;
    return s;
}

// Gives every position its own value, counting from 1 in storage order (first argument fastest),
// so a value that lands in the wrong place shows up in a comparison.
void fillWithPositions(int32_t csno, float scale)
{
    auto& a = vask_c1::reals[static_cast<std::size_t>(csno)];
    for (int64_t k = 1; k <= a.size(); ++k) a.flat(k) = scale * static_cast<float>(k);
}

class WritePathTest : public ExecutorTest {
protected:
    // Closes the output file written on WRUN, as the end of the run does.
    void closeOutput()
    {
        Status s;
        clnwhf(args.files.WRUN, "keep", s);
        ASSERT_FALSE(s.failed()) << s.str();
        // Reset together with the close, so that the arguments handed to a following run do not
        // carry over what the writing run left here.
        args.files.LFNOWR = 0;
    }
    // Writes a Statement file of `statements` alone and opens it, leaving the data files as they are.
    void nextStatements(const std::vector<IoStatement>& statements)
    {
        // The file has to be complete on disk before it is opened. Going through writeRun instead
        // would not serve here, since the READs need the file that was just written.
        auxfixture::writeIoStatementFile(dir.file("run.axs"), statements);
        openStatementFile();
    }
};

}  // namespace

// A round trip in two runs: three slices are written, the stores are overwritten, and READs bring
// the slices back. The file is also parsed on its own in between, so a fault shared by the writer
// and the reader would still show.
TEST_F(WritePathTest, AHeaderArrayWriteIsReadBackExactlyWithItsLabelsChecked)
{
    fillWithPositions(437, 1.5f);
    fillWithPositions(105, 0.25f);
    fillWithPositions(258, -3.0f);
    // Copies are taken now because the stores are overwritten with -1 before the READs.
    const std::vector<float> c437 = values(437), c105 = values(105), c258 = values(258);
    IoStatement whole = statementOf("wr", 437, {4, 6}, 4, "C437", 11);
    whole.longName = "long name";
    // Whole first argument, third element of the second: with 33 elements in set 5 this is the
    // column at zero-based positions 66 to 98.
    IoStatement column = withElements(statementOf("wr", 105, {5, 5}, 4, "C105", 12), {0, 3});
    IoStatement subset = overSubset(statementOf("wr", 258, {17}, 4, "C258", 13));
    // The loop changes the three statements through pointers, so it must come before writeRun
    // receives its copies in the list.
    for (IoStatement* s : {&whole, &column, &subset}) s->objectName = s->header;  // the names the READs expect
    writeRun({whole, column, subset});
    firstPass();
    ASSERT_EQ(run(3), "") << terminal.text();
    // The file must be closed before it is parsed, because closing writes the records that
    // complete it.
    closeOutput();
    // The file holds the slices, read from its bytes.
    EXPECT_EQ(parsedValues("out.har", "C437"), c437);
    EXPECT_EQ(parsedValues("out.har", "C105"), std::vector<float>(c105.begin() + 66, c105.begin() + 99));
    // The subset picks the second and fourth elements of set 17, so with the scale of -3 the
    // header holds -6 and -12.
    EXPECT_EQ(parsedValues("out.har", "C258"), (std::vector<float>{c258[1], c258[3]}));

    // READs of the same slices with every check-on-read fatal and exact agree with the labels.
    args.checkOnRead.letters = "fffy";
    // The value -1 is not among the written ones, which are multiples of 1.5, 0.25 and -3 with the
    // last starting at -3. A position still at -1 was therefore not touched by a READ.
    fill(437, -1.0f);
    fill(105, -1.0f);
    fill(258, -1.0f);
    nextStatements({readBack(437, {4, 6}, "C437", 5), withElements(readBack(105, {5, 5}, "C105", 6), {0, 3}),
                    overSubset(readBack(258, {17}, "C258", 7))});
    ASSERT_EQ(run(3), "") << terminal.text();
    EXPECT_EQ(values(437), c437);
    // A partial READ may fill just its own column: positions 66 to 98 get the written values and
    // the other 32 columns keep -1.
    std::vector<float> third(33 * 33, -1.0f);
    std::copy(c105.begin() + 66, c105.begin() + 99, third.begin() + 66);
    EXPECT_EQ(values(105), third);
    EXPECT_EQ(values(258), (std::vector<float>{-1.0f, c258[1], -1.0f, c258[3], -1.0f}));
    // The first READ has number 5, and the long name found on its header is kept under that
    // number.
    EXPECT_EQ(modelTables.pass.marks.rdlnm(5).trimmedStr(), "long name");
}

// One run writes nine headers, each with a different source for its long name: a READ of the same
// whole array, the coefficient's label with or without a description of the part, a mapping, a
// set, a given name, or the request for a blank one.
TEST_F(WritePathTest, AWriteChoosesItsLongNameByTheRulesOfItsKind)
{
    // READ 1 (statement group 1) of C437 from the Header Array data file, over sets 4 and 6.
    modelTables.description.zvinc5.igtp(1) = "rd";
    modelTables.description.zvinc1.rdfln(1) = 1;
    modelTables.description.zvinc1.rdinit(1) = "y";
    modelTables.description.zvinc1.rdcsn(1) = 437;
    modelTables.description.zvinc1.rdarg(1, 1) = 4;
    modelTables.description.zvinc1.rdarg(1, 2) = 6;
    modelTables.pass.marks.rdlnm(1) = "long name of READ 1";
    modelTables.description.zvinc1.cslb(437) = "label of C437";
    modelTables.description.zvinc1.cslb(105) = "label of C105";
    modelTables.description.zvinc1.cslb(258) = "label of C258";
    modelTables.description.zvinc5.stlb(4) = "the fourth set";
    const IoStatement mapping = mappingStatement('i', 4, "MAPG", 16);
    // A single set is named by its negated number, -4 for set 4, together with object type 's'.
    // Its long name pads the set name to 12 characters and adds a blank before the set's label.
    IoStatement oneSet = statementOf("wr", -4, {}, 4, "SET4", 17);
    oneSet.objectType = 's';
    oneSet.objectName = "SET4";
    IoStatement kept = statementOf("wr", 437, {4, 6}, 4, "KEPT", 18);
    kept.longName = "given long name";
    // This name has 15 characters, more than the 12 the labelling record has room for; the end of
    // the test checks how it is shortened.
    kept.objectName = "NAMEOFFIFTEEN15";
    IoStatement blanked = statementOf("wr", 437, {4, 6}, 4, "BLNK", 19);
    // This text is a request for an empty long name and is not itself written. Without it the
    // write of the whole of C437 would borrow the name of READ 1, as the BORR case does.
    blanked.longName = " % Blank long name %";
    // Long enough to overflow: the prefix W15(SET4,"s5e2") and its blank take 17 characters, 17 +
    // 55 is 72, and a long name holds 70, so the last two x's are cut.
    const std::string fiftyFive(55, 'x');
    modelTables.description.zvinc1.cslb(4) = TextView(fiftyFive);
    struct Case {
        IoStatement statement;
        std::string longName;
    };
    const Case cases[] = {
        {statementOf("wr", 437, {4, 6}, 4, "BORR", 11), "long name of READ 1"},
        {withElements(statementOf("wr", 437, {4, 6}, 4, "ELEM", 12), {2, 0}),
         "W12(\"s4e2\",SET6) label of C437"},
        {statementOf("wr", 258, {17}, 4, "LABL", 13), "label of C258"},
        {overSubset(statementOf("wr", 258, {17}, 4, "SUBS", 14)), "W14(SET19) label of C258"},
        {withElements(statementOf("wr", 4, {4, 5}, 4, "LONG", 15), {0, 2}),
         ("W15(SET4,\"s5e2\") " + fiftyFive).substr(0, 70)},
        {mapping, "Mapping MAPPING from SET1(1) to SET4(7)"},
        {oneSet, "Set SET4         the fourth set"},
        {kept, "given long name"},
        {blanked, ""},
    };
    std::vector<IoStatement> statements;
    for (const Case& c : cases) statements.push_back(c.statement);
    writeRun(statements);
    firstPass();
    ASSERT_EQ(run(static_cast<int32_t>(statements.size())), "") << terminal.text();
    closeOutput();
    for (const Case& c : cases) EXPECT_EQ(parsedLongName("out.har", c.statement.header), c.longName) << c.statement.header;
    // The labelling record (after the descriptor) names an object of more than 12
    // characters by its first 10 and "..": four blanks and three integers come first.
    const auto records = parsedRecords("out.har");
    // Finds the record made up of just the header name. The descriptor follows it at i + 1 and the
    // labelling record at i + 2, hence the bound checked next.
    std::size_t i = 0;
    while (i < records.size() && std::string(records[i].begin(), records[i].end()) != "KEPT") ++i;
    ASSERT_LT(i + 2, records.size());
    // Four blanks and three 4-byte integers make 16 bytes, and the 12-character name ends at byte
    // 28.
    ASSERT_GE(records[i + 2].size(), 28u);
    EXPECT_EQ(std::string(records[i + 2].begin() + 16, records[i + 2].begin() + 28), "NAMEOFFIFT..");
}

TEST_F(WritePathTest, UpdateModeWritesTakeTheUpdateStoreForUpdatedCoefficientsOnly)
{
    // C4 has an update statement (its new values are in the update store); C437 has not.
    auto& update = vask_u1::arrays[4];
    // The update store runs from 1001 to 1231 and the ordinary store, filled next, from 1 to 231
    // (7 x 33 values). The two ranges do not meet, so the values on the file tell which store was
    // used.
    for (int64_t k = 1; k <= update.size(); ++k) update.flat(k) = 1000.0f + static_cast<float>(k);
    fillWithPositions(4, 1.0f);
    fillWithPositions(437, 2.0f);
    // The statement names file 1, but in update mode the output goes to newFile, here file 4,
    // which is why the results are parsed from out.har.
    IoStatement updated = statementOf("wr", 4, {4, 5}, 1, "UD04", 11);
    updated.updateMode = true;
    updated.newFile = 4;
    updated.updated = 'y';
    updated.readNumber = 2;
    // The updated flag is not set here, so the write takes the ordinary store although it also
    // runs in update mode.
    IoStatement unchanged = statementOf("wr", 437, {4, 6}, 1, "UD37", 12);
    unchanged.updateMode = true;
    unchanged.newFile = 4;
    unchanged.readNumber = 3;
    // READ 2 alone is given a long name by this test. The statement of READ 3 has to fall back to
    // the label of C437.
    modelTables.pass.marks.rdlnm(2) = "long name found by READ 2";
    modelTables.description.zvinc1.cslb(437) = "label of C437";
    writeRun({updated, unchanged});
    firstPass();
    args.LLAST = true;
    args.NWFLLS = 3;
    ASSERT_EQ(run(2), "") << terminal.text();
    closeOutput();
    std::vector<float> expected;
    for (int64_t k = 1; k <= update.size(); ++k) expected.push_back(1000.0f + static_cast<float>(k));
    EXPECT_EQ(parsedValues("out.har", "UD04"), expected);
    EXPECT_EQ(parsedValues("out.har", "UD37"), values(437));
    // The long name: the one its READ found, else the coefficient's label.
    EXPECT_EQ(parsedLongName("out.har", "UD04"), "long name found by READ 2");
    EXPECT_EQ(parsedLongName("out.har", "UD37"), "label of C437");
}

// Four statements go one after another into a single text file, whose contents are then searched
// for the expected pieces.
TEST_F(WritePathTest, TextWritesGiveTheHeadingTheValuesSetsMappingsAndGamsStatements)
{
    // The file is created empty and entered as the actual name of file 2 before the run, so the
    // writes find it there.
    testing_support::writeText(dir.file("summary.txt"), "");
    modelTables.description.zvinc5.afnAt(2, 1) = TextView(dir.file("summary.txt"));
    fillWithPositions(258, 0.5f);
    // The single element of set 1 maps to position 3 of set 4, so the mapping written by name
    // gives s4e3.
    vask_c1::integers[136].flat(1) = 3;
    IoStatement text = statementOf("wr", 258, {17}, 2, "TXT", 11);
    text.fileType = 't';
    IoStatement gams = statementOf("wr", 258, {17}, 2, "GMS", 12);
    gams.fileType = 'g';
    gams.label = "Shares";
    IoStatement oneSet = statementOf("wr", -4, {}, 2, "SET4", 13);
    oneSet.objectType = 's';
    oneSet.fileType = 't';
    oneSet.objectName = "SET4";
    IoStatement names = withElements(mappingStatement('c', 2, "MAP", 14), {1});
    names.fileType = 't';
    writeRun({text, gams, oneSet, names});
    firstPass();
    ASSERT_EQ(run(4), "") << terminal.text();
    Status s;
    // A text file is closed as a plain sequential file; closeOutput is for Header Array files,
    // which need closing records.
    clseq(args.files.WRUN, "keep", s);
    const std::string file = testing_support::readText(dir.file("summary.txt"));
    // Each piece is searched for on its own, so the loop checks neither the order of the pieces
    // nor the text between them.
    for (const char* line : {
             " ! Values of W11(SET17) - an array of size 5\n",
             " ! [label of W11]\n",
             "5 real  ;\n",
             "SET SET17 /\ns17e1\ns17e2\ns17e3\ns17e4\ns17e5\n \n/;\n",
             "PARAMETER W12( SET17) Shares /\n\"s17e1\"    0.500000000000E+00\n\"s17e2\"    0.100000000000E+01\n",
             "\"s17e5\"    0.250000000000E+01\n \n/;\n",
             "! Elements of the set 'SET4'\n! -------------------------\n",
             "s4e1\ns4e2\ns4e3\ns4e4\ns4e5\ns4e6\ns4e7\n",
             "1 strings length 12 ;\ns4e3\n",
         }) {
        EXPECT_NE(file.find(line), std::string::npos) << line << "\nin\n" << file;
    }
}

TEST_F(WritePathTest, DisplaysPrintTheWholeCoefficientOrThePartOnTheDisplayFile)
{
    args.DSPUN = newFile("run.dis", unitio::Form::Formatted);
    fillWithPositions(258, 1.0f);
    fillWithPositions(105, 1.0f);
    // Displays take file 0 and an empty header, since their output goes to the unit in DSPUN.
    IoStatement whole = statementOf("ds", 258, {17}, 0, "", 11);
    whole.objectName = "C258";
    whole.label = "Values over set 17";
    // The second row of a 33 x 33 coefficient, which the display reports as a part of size 1x33.
    IoStatement part = withElements(statementOf("ds", 105, {5, 5}, 0, "", 12), {2, 0});
    part.objectName = "C105";
    part.label = " ";
    // Deliberately above the highest setting, 10, so that the run has to lower it.
    args.display.page.decimals = 12;
    writeRun({whole, part});
    firstPass();
    ASSERT_EQ(run(2), "") << terminal.text();
    unitio::close(args.DSPUN, true);
    const std::string file = testing_support::readText(dir.file("run.dis"));
    for (const char* line : {
             "Display of (all of) 'C258(SET17)'.\n This coefficient is of size 5.\nValues over set 17\n",
             "Display of the C105(\"s5e2\",SET5) part of\n 'C105(SET5,SET5)'. This part is of size 1x33.\n",
             "Page 1 of this Display file",
         }) {
        EXPECT_NE(file.find(line), std::string::npos) << line << "\nin\n" << file;
    }
    // The decimals setting is brought into range in the caller's variable; the page
    // position goes on from display to display: one page heading per page counted.
    EXPECT_EQ(args.display.page.decimals, 10);
    int32_t pages = 0;
    // The search resumes one character after each match, so a heading is counted once and the loop
    // ends at npos.
    for (std::size_t at = file.find("of this Display file"); at != std::string::npos;
         at = file.find("of this Display file", at + 1))
        ++pages;
    EXPECT_EQ(args.DSPFX1, pages);
    EXPECT_GT(args.DSPFX2, 0);
}

TEST_F(WritePathTest, AnIntegerCoefficientOfThreeArgumentsIsWrittenWholeAsRealNumbers)
{
    vask_c1::integers[136].flat(1) = 12;
    // Set 1 has one element, so the 1 x 1 x 1 array holds a single value. With three arguments it
    // does not go out as an integer matrix, and 12 is read back as the real 12.0.
    IoStatement whole = statementOf("wr", 136, {1, 1, 1}, 4, "INT3", 11);
    whole.objectType = 'i';
    writeRun({whole});
    firstPass();
    ASSERT_EQ(run(1), "") << terminal.text();
    closeOutput();
    EXPECT_NE(terminal.text().find(" !  [Writing values of this integer coefficient as real numbers.]"),
              std::string::npos);
    EXPECT_EQ(parsedValues("out.har", "INT3"), std::vector<float>{12.0f});
}

// Each bad statement gets a run of its own, because the first failure ends a run. The exact status
// is compared, so a refusal for a different reason fails the test.
TEST_F(WritePathTest, WritesThatCannotBeMadeStopWithTheirMessage)
{
    IoStatement allSetsAsText = statementOf("wr", -1, {}, 4, "ALL", 11);
    allSetsAsText.objectType = 'S';
    allSetsAsText.fileType = 't';
    const IoStatement badMapping = withElements(mappingStatement('c', 4, "MAP", 12), {1});
    // The element form makes this a partial write. The whole array with the same three arguments
    // is accepted, as the test before this one shows.
    IoStatement threeArguments = withElements(statementOf("wr", 136, {1, 1, 1}, 4, "INT3", 14), {1, 0, 0});
    threeArguments.objectType = 'i';
    IoStatement codomainOutside = mappingStatement('c', 4, "MAP", 15);
    codomainOutside.mapCodomain = 21;  // the model has 20 sets
    IoStatement gamsPart = statementOf("wr", 105, {5, 5}, 2, "GMS", 16);  // C105("s5e2", j) as GAMS
    gamsPart.fileType = 'g';
    // The form 'S' carries fixed elements and subsets together, so the element, subset and count
    // lists are filled with one entry per argument.
    gamsPart.form = 'S';
    gamsPart.elements = {2, 0};
    gamsPart.subsets = {5, 5};
    gamsPart.mapCounts = {0, 0};
    IoStatement onWorkFile = statementOf("wr", 437, {4, 6}, 4, "COW", 13);
    // The statement is marked as on the work file without update mode being turned on, and the run
    // reports that the two do not fit.
    onWorkFile.onWorkFile = true;
    struct Case {
        IoStatement statement;
        int32_t mapValue;
        std::string status;
    };
    const Case cases[] = {
        {allSetsAsText, 1, "E-Problem when CSTP=S"},
        {badMapping, 8, "E-Mapping value out of range"},  // set 4 has 7 elements
        {badMapping, 0, "E-Mapping value out of range"},
        {onWorkFile, 1, "E-Expect UPDMOD,ISWR true but RD1ST false"},
        {threeArguments, 1, "E-Only simple write of int coeff of dim 3 plus allowed"},
        {codomainOutside, 1, "E-Damaged Auxiliary Statement file"},
        {gamsPart, 1, "E-Unexpected ACTP"},  // a GAMS statement holds whole arrays
    };
    testing_support::writeText(dir.file("summary.txt"), "");
    modelTables.description.zvinc5.afnAt(2, 1) = TextView(dir.file("summary.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Set anew for each case. The values 8 and 0 lie just outside the 1 to 7 of set 4; the
        // other cases use 1, which is in range, so the mapping value cannot be the cause of their
        // refusal.
        vask_c1::integers[136].flat(1) = c.mapValue;
        writeRun({c.statement});
        firstPass();
        EXPECT_EQ(run(1), c.status) << terminal.text();
    }
}

}  // namespace writepath_test
