// The Auxiliary files: found beside the program, their header records read, and the
// refusals of files that do not belong to this program or to each other.
#include <filesystem>
#include <optional>
#include <string>

#include "command/cmdfile_fixture.h"
#include "command/tablestatements.h"
#include "fileio/unitio.h"
#include "tables/tables_fixture.h"

namespace auxfiles_test {

using auxfixture::Model;
using auxfixture::smallModel;

// Each case writes files under the expected base name only and passes "VASK" for both names, so a
// successful open shows that the name came from the program path. An ending .exe is dropped in
// either letter case: small.EXE gives small. In mod.exe.x the .exe is not at the end, so the whole
// name stays.
TEST_F(TablesTest, FindsTheFilesBesideTheProgramWithOrWithoutExe)
{
    struct Case {
        std::string program;  // the running program's file name
        std::string base;     // the files' base name
    };
    for (const Case& c : {Case{"small", "small"}, Case{"small.EXE", "small"}, Case{"small.exe", "small"},
                          Case{"mod.exe.x", "mod.exe.x"}}) {
        SCOPED_TRACE(c.program);
        // The units and open flags outlive one pass of the loop, so each case has to start from a
        // fresh run for the checks for 1 below to mean anything.
        resetRun();
        auxfixture::writeAuxiliaryFiles(smallModel(), file(c.base));
        zkbas1.exePath = TextView(file(c.program));
        zkbas1.exePathFound = true;
        FText<512> statementName("VASK");
        FText<512> tableName("VASK");
        Status errmes;
        // The false and the nullopt say that the user typed no name and that no Command file
        // statement gave one, which leaves the path to decide.
        yqoaxf("yq", statementName, tableName, axsUnit, axtUnit, axsOpen, axtOpen, false, std::nullopt,
               modelTables.description.yqaxnm, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
        // Both name arguments go in as "VASK" and come back holding the folder and base name that
        // were used.
        EXPECT_EQ(statementName.trimmedStr(), file(c.base));
        EXPECT_EQ(tableName.trimmedStr(), file(c.base));
        EXPECT_EQ(axsOpen, 1);
        EXPECT_EQ(axtOpen, 1);
        EXPECT_EQ(modelTables.description.yqaxnm.statementFile.trimmedStr(), file(c.base) + ".axs");
        EXPECT_EQ(modelTables.description.yqaxnm.tableFile.trimmedStr(), file(c.base) + ".axt");
        EXPECT_NE(axsUnit, axtUnit);
    }
}

// Nothing sets exePath or exePathFound here, so the names go through unchanged. The files are
// written through file() but opened as plain "VASK", which works only while the current folder is
// the one file() points into.
TEST_F(TablesTest, WithoutTheProgramPathTheGivenNamesServe)
{
    auxfixture::writeAuxiliaryFiles(smallModel(), file("VASK"));
    FText<512> statementName("VASK");  // the model name, in the current folder
    FText<512> tableName("VASK");
    Status errmes;
    yqoaxf("yq", statementName, tableName, axsUnit, axtUnit, axsOpen, axtOpen, false, std::nullopt,
           modelTables.description.yqaxnm, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    EXPECT_EQ(statementName.trimmedStr(), "VASK");
    EXPECT_EQ(axsOpen + axtOpen, 2);
}

TEST_F(TablesTest, AMissingTableFileStopsAfterTheStatementFileIsOpened)
{
    writeModel(smallModel());
    // Only the table file is removed, so the statement file still opens. The two flags checked
    // below then tell which unit is in use after a failed call; the status alone does not.
    std::filesystem::remove(file("small.axt"));
    Status errmes;
    openAndReadHeader(errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unable to open an essential file");
    EXPECT_EQ(axsOpen, 1);
    EXPECT_EQ(axtOpen, 0);
}

TEST_F(TablesTest, ReadsTheHeaderRecordsOfTheStatementFile)
{
    const Model m = smallModel();
    writeModel(m);
    Status errmes;
    openAndReadHeader(errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    const AuxStatementHeader& h = header;
    EXPECT_EQ(h.version, 55);
    // Comparing whole arrays checks the order of the counts as well as their values, and a failure
    // prints all seven together.
    EXPECT_EQ((std::array<int32_t, 7>{h.NUMCVC, h.NCVSTN, h.NUMBVC, h.NBVSTN, h.NUMIG, h.NCSRIG, h.NCSMVC}),
              (std::array<int32_t, 7>{3, 6, 4, 6, 12, 18, 3}));
    // The eight integers land in words 5, 6, 7, 1, 2, 3, 4, 8.
    EXPECT_EQ(h.zven, (std::array<int32_t, 8>{4, 5, 6, 7, 1, 2, 3, 8}));
    EXPECT_EQ(h.flags, m.flags);
    EXPECT_EQ((std::array<int32_t, 8>{h.NUMCS, h.NUMVC, h.NUMEQ, h.NUMFL, h.NUMST, h.NUMSS, h.NUMRD, h.NUMWR}),
              (std::array<int32_t, 8>{6, 5, 3, 2, 4, 1, 2, 1}));
    EXPECT_EQ((std::array<int32_t, 3>{h.NVCSTN, h.NEQSTN, h.NCSSTN}), (std::array<int32_t, 3>{7, 5, 9}));
    EXPECT_EQ(h.creationText.trimmedStr(), m.creationText);
    EXPECT_EQ(h.informationFile.trimmedStr(), "small.inf");
    // The counts are the tables' count words; the model's own values are kept aside.
    EXPECT_EQ(modelTables.description.zvinc1.NUMCS, 6);
    // The same count has to turn up in three places: 12 in the header's NUMIG, 12 in this count
    // word and 12 in NIGMOD.
    EXPECT_EQ(modelTables.description.zvinc5.NUMIG, 12);
    EXPECT_EQ(modelTables.description.zvinc1.NUMBVC, 4);
    EXPECT_EQ(h.NIGMOD, 12);
    // The values kept aside match the header's counts above: NWRMOD is 1 like NUMWR, and NFLMOD is
    // 2 like NUMFL.
    EXPECT_EQ(h.NWRMOD, 1);
    EXPECT_EQ(h.NFLMOD, 2);
    EXPECT_EQ((std::array<int32_t, 3>{h.DSMOD, h.WRMOD, h.ASMOD}), (std::array<int32_t, 3>{1, 1, 1}));
    EXPECT_EQ(CPLACT, 0);  // no complementarities: no approximate run first
}

TEST_F(TablesTest, RefusesStatementFilesOfAnotherVersionOrWithoutMarker)
{
    Model old = smallModel();
    old.version = 54;
    struct Case {
        const char* what;
        Model model;
        bool marker;
    };
    for (const Case& c : {Case{"version 54", old, true}, Case{"no XSVN marker", smallModel(), false}}) {
        SCOPED_TRACE(c.what);
        resetRun();
        writeModel(smallModel());
        // This overwrites only the statement file of the pair just written, so the table file
        // stays valid and the refusal can come only from the version or the marker.
        auxfixture::writeStatementFile(c.model, file("small.axs"), c.marker);
        Status errmes;
        openAndReadHeader(errmes);
        EXPECT_EQ(errmes.trimmedStr(), "E-Incompatible Auxiliary files");
        // The status is the same short text for both cases; the explanation goes to the output, so
        // both are checked.
        EXPECT_NE(output().find("It is not compatible with the program you are running."), std::string::npos);
    }
}

TEST_F(TablesTest, RefusesTruncatedOrDamagedStatementFiles)
{
    writeModel(smallModel());
    const std::string axs = file("small.axs");
    // The undamaged bytes are read once and never changed. Every cut or altered file below is made
    // from them, and the offsets are found in them.
    const std::vector<unsigned char> whole = testing_support::readBytes(axs);
    // Cut inside the last header record (the creation text): the end of the file comes during a read.
    const std::size_t creation = std::string(whole.begin(), whole.end()).find(smallModel().creationText);
    // Ten characters of the text are kept, so the record has begun but cannot be completed. That
    // gives a different status from a file that ends between two records.
    testing_support::writeBytes(axs, std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(creation + 10)));
    Status errmes;
    openAndReadHeader(errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Read error");

    // Cut after the first "BENF" record: the second is read at the end of the file.
    resetRun();
    writeModel(smallModel());
    const std::size_t benf = std::string(whole.begin(), whole.end()).find("BENF");
    // The search gives the place of the marker's letters, not the start of its record, so the sum
    // counts 50 bytes on from the B. The cut must fall exactly between two records; inside one it
    // would repeat the case above.
    const std::size_t cut = benf + 18 + 8 + 4 + 16 + 4;  // the marker record, then the first record
    testing_support::writeBytes(axs, std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    // One Status serves all four blocks. Without clearing it, the text of the previous failure
    // could decide the next check.
    errmes.clear();
    openAndReadHeader(errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--END OF FILE DURING READ");

    // A group marker missing.
    resetRun();
    writeModel(smallModel());
    std::vector<unsigned char> renamed = whole;
    const std::size_t zven = std::string(whole.begin(), whole.end()).find("ZVEN");
    // Replacing one letter by another keeps the file's length and record layout, so only the
    // search for the marker can fail.
    renamed[zven + 3] = 'X';
    testing_support::writeBytes(axs, renamed);
    errmes.clear();
    openAndReadHeader(errmes);
    EXPECT_TRUE(errmes.failed());
    EXPECT_NE(output().find("unable to find header 'ZVEN'."), std::string::npos) << output();

    // A negative count.
    resetRun();
    Model m = smallModel();
    // The file written here is complete and well formed; the negative value alone has to cause the
    // refusal.
    m.assertions = -3;
    writeModel(m);
    errmes.clear();
    openAndReadHeader(errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Damaged Auxiliary Statement file");
}

// The header is read first, because it supplies the creation text and leaves the table unit open
// for yqcaxd, which compares the two texts and then judges the build letter. The texts must agree
// exactly, letter case included. An empty tableCreation leaves both files with the same text.
TEST_F(TablesTest, ChecksThatBothFilesWereWrittenTogetherForThisLibrary)
{
    struct Case {
        const char* what;
        std::string tableCreation;
        char build;
        const char* status;  // blank: accepted
    };
    const Model m = smallModel();
    std::string oneCharOff = m.creationText;
    // The model's creation text must not end in 7, or this copy would not differ from it.
    oneCharOff.back() = '7';
    std::string otherCase = m.creationText;
    // The creation text has to contain JAN: if find came back with npos, replace would throw.
    otherCase.replace(otherCase.find("JAN"), 3, "jan");
    for (const Case& c : {Case{"same text", "", 'y', ""}, Case{"one character differs", oneCharOff, 'y', "E-AX date problem"},
                          Case{"letter case differs", otherCase, 'y', "E-AX date problem"},
                          Case{"earlier build", "", 'n', "E-Program and library releases do not match"},
                          Case{"unknown build letter", "", 'x', "E-Unexpected CH90CD"}}) {
        SCOPED_TRACE(c.what);
        resetRun();
        Model model = m;
        model.tableCreationText = c.tableCreation;
        model.buildLetter = c.build;
        writeModel(model);
        Status errmes;
        openAndReadHeader(errmes);
        // A mismatch between the two files does not show while the header is read, so this must
        // pass in all five cases, the refused ones too.
        ASSERT_FALSE(errmes.failed());
        FText<40> tableCreation;
        yqcaxd("yq", header.creationText, tableCreation, axtUnit, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        if (c.tableCreation == oneCharOff) {  // both creation texts are shown
            const std::string shown =
                "AXS file was created " + m.creationText + " while\n  AXT was created " + oneCharOff + ".";
            EXPECT_NE(output().find(shown), std::string::npos) << output();
        }
    }
}

// Without the program's path the Command file may name the files.
class AuxiliaryStatementTest : public CommandFileRun {
protected:
    // The resets follow the base class's SetUp so that nothing it leaves in these two records
    // survives into a test.
    void SetUp() override
    {
        CommandFileRun::SetUp();
        zkbas1.reset();  // the program's path is not known
        zkcmdl.reset();
    }
    // Reads the Command file `text` (as "<folder>/<cmf>") and opens the Auxiliary files,
    // named `base` by the user when `named`.
    Status open(const std::string& text, const std::string& cmf, FText<512>& base, bool named = false)
    {
        testing_support::writeText(file(cmf), text);
        Status errmes = readFile(file(cmf));
        EXPECT_FALSE(errmes.failed()) << errmes.str();
        // SetUp cleared this record, so the Command file's name is entered before
        // auxiliaryBaseName runs; <cmf> in a statement stands for this name without its ending.
        zkcmdl.cmfName = TextView(file(cmf));
        // The caller's base counts only when named is true; otherwise it is overwritten here.
        if (!named) base = "VASK";
        FText<512> tableName(base);
        int32_t axsUnit = 0, axtUnit = 0, axsOpen = 0, axtOpen = 0;
        FText<512> statementBase;
        bool stated = false;
        auxiliaryBaseName(zkcm, statementBase, stated, errmes);
        // A refused statement ends the call before any Auxiliary file is opened, and opened keeps
        // its former contents.
        if (errmes.failed()) return errmes;
        yqoaxf("yq", base, tableName, axsUnit, axtUnit, axsOpen, axtOpen, named,
               stated ? std::optional<TextView>(statementBase.view()) : std::nullopt, opened, errmes);
        return errmes;
    }

    YqaxnmRecord opened;  // the full names of the files as opened
};

// Beside a program whose path is known, names the user gives still take effect: a name
// typed in the menu (NAX) first, then the Command file's statement, then the path.
TEST_F(AuxiliaryStatementTest, NamesTheUserGivesComeBeforeTheProgramPath)
{
    // All three pairs exist, so no case can fail for want of a file, and the base name that comes
    // back shows which source won.
    for (const char* base : {"prog", "stated", "typed"}) auxfixture::writeAuxiliaryFiles(smallModel(), file(base));
    struct NameCase {
        const char* what;
        std::string statement;
        bool typed;
        const char* base;
    };
    for (const NameCase& c : {NameCase{"neither", "", false, "prog"},
                              NameCase{"a statement", "auxiliary files = " + file("stated") + " ;\n", false, "stated"},
                              NameCase{"NAX", "", true, "typed"},
                              NameCase{"NAX and a statement", "auxiliary files = " + file("stated") + " ;\n", true,
                                       "typed"}}) {
        SCOPED_TRACE(c.what);
        // The unit numbers are local to open(), so the files of the previous case can be closed
        // only all together.
        unitio::closeAll();
        zkbas1.exePath = TextView(file("prog.exe"));
        zkbas1.exePathFound = true;
        // Every case passes "typed", but open() replaces it unless c.typed is set, so the first
        // two cases also show that an unconfirmed name has no effect.
        FText<512> base(TextView(file("typed")));
        // The cpu statement gives the Command file some content even when the case has no
        // statement of its own.
        const Status errmes = open(c.statement + "cpu = yes ;\n", "run.cmf", base, c.typed);
        ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
        EXPECT_EQ(base.trimmedStr(), file(c.base));
        EXPECT_EQ(opened.statementFile.trimmedStr(), file(c.base) + ".axs");
        EXPECT_EQ(opened.tableFile.trimmedStr(), file(c.base) + ".axt");
    }
}

// With the Command file <folder>/run.cmf, <cmf> becomes <folder>/run, and adding -model gives
// <folder>/run-model, the only pair written here.
TEST_F(AuxiliaryStatementTest, TheCommandFileNameStandsForCmf)
{
    auxfixture::writeAuxiliaryFiles(smallModel(), file("run-model"));
    FText<512> base;
    const Status errmes = open("auxiliary files = <cmf>-model ;\n", "run.cmf", base);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    EXPECT_EQ(base.trimmedStr(), file("run-model"));
    EXPECT_EQ(opened.tableFile.trimmedStr(), file("run-model") + ".axt");
}

TEST_F(AuxiliaryStatementTest, CmfIsRefusedWhenTheCommandFileDoesNotEndInCmf)
{
    // No Auxiliary files are written: the refusal has to come from the statement itself, before an
    // attempt to open them could give another status.
    FText<512> base;
    const Status errmes = open("auxiliary files = <cmf>-model ;\n", "run.txt", base);
    EXPECT_EQ(errmes.trimmedStr(), "E-<cmf> replacement not allowed here");
}

}  // namespace auxfiles_test
