// Naming and opening the data files: the names from the Command file, the states left in
// the table, the files created, the refusals of statements, the names that would
// overwrite an input of the run, the Display-file check and the reopening of a file.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/datafile_fixture.h"
#include "fileio/unitio.h"

namespace datafiles_test {

using testing_support::readBytes;
using testing_support::readText;

namespace {

// The end of a name of this run's work file: the process number, then `suffix`.
std::string ofThisRun(const std::string& suffix) { return "-" + std::to_string(getpid()) + suffix; }

// Position in this list is the file number that `state`, `slot` and `yqcofl` take first, so
// BASEDATA is 1, SUMMARY 2 and PARAMS 3. Reordering the entries would break the numbered checks
// below. The last letter decides about updates: with 'y' a final update needs an updated name,
// with 'n' it does not.
const std::vector<LogicalFile> kModel = {
    {"BASEDATA", "old", 'h', 'y'},
    {"SUMMARY", "new", 't'},
    {"PARAMS", "old", 'h', 'n'},
};

}  // namespace

// The same statements are given twice, first while the original does not exist under the name they
// form, then after a rename has put it there. The first call shows that a name is stored even when
// opening fails, the second what the table holds after success.
TEST_F(DataFileRun, NamesOpensAndClosesEveryFileOfASimulation)
{
    useFiles(kModel);
    writeHeaderArray("base.har");
    writeHeaderArray("par.har");
    settings.finalUpdates = settings.doFinalUpdate = settings.simulation = true;
    settings.firstSteps = 2;
    settings.subintervals = 3;
    const Status s = nameFiles(
        "file basedata = <cmf>-base.har ;\nfile summary = sum.txt ;\nfile params = par.har ;\n"
        "updated file basedata = upd.har ;\n");
    // "<cmf>" stands for the Command file's root.
    EXPECT_EQ(s.trimmedStr(), "E-File not opened");
    // The name is in the table although the opening failed, so names are filled in before files
    // are opened.
    EXPECT_EQ(slot(1, 1), "run-base.har");

    // The header array file was written as base.har, while the statement asks for run-base.har.
    // The rename gives the second call a file to open, and its unchanged statements must then
    // succeed.
    std::filesystem::rename("base.har", "run-base.har");
    Status again = nameFiles(
        "file basedata = <cmf>-base.har ;\nfile summary = sum.txt ;\nfile params = par.har ;\n"
        "updated file basedata = upd.har ;\n");
    ASSERT_FALSE(again.failed()) << again.str() << output();
    EXPECT_EQ(state(1, 1), 'k');  // originals closed and kept
    EXPECT_EQ(state(3, 1), 'k');
    // Slot 1 holds the name from the "file" statement, slot 2 the updated name, and slots 3 to 9
    // the intermediate names. The state letter belongs to one such pair of file and slot.
    EXPECT_EQ(state(2, 1), 'd');  // the new file exists with its creation information
    EXPECT_NE(readText("sum.txt").find("<test program>"), std::string::npos);
    EXPECT_EQ(slot(1, 2), "upd.har");  // the updated file exists, empty
    EXPECT_EQ(state(1, 2), 'n');
    EXPECT_TRUE(unitio::fileExists("upd.har"));
    // Intermediate files take the updated name less its suffix and the run's process number;
    // none of them remains.
    for (int32_t v = 3; v <= 9; ++v) {
        // With process number 1234 and v = 5 the expected name is "upd-1234.ud5": the suffix .har
        // is dropped, then the number and the slot's own suffix follow. The process number keeps
        // two runs in one directory from sharing work files.
        EXPECT_EQ(slot(1, v), "upd" + ofThisRun(".ud" + std::to_string(v)));
        EXPECT_FALSE(unitio::fileExists(slot(1, v)));
    }
    // A file whose data is not updated is read again from its original.
    EXPECT_EQ(slot(3, 8), "par.har");
    // PARAMS is declared with 'n', so there is no updated copy to read from, and both slots repeat
    // the original's name instead of taking a .ud8 or .ud9 name.
    EXPECT_EQ(slot(3, 9), "par.har");
    EXPECT_EQ(units.LFNORD, 0);
    EXPECT_EQ(units.LFNOWR, 0);
}

TEST_F(DataFileRun, IntermediateRootsWithoutUpdatedNames)
{
    // Ten files, so that the tenth shows how the number replaces the end of "ZKXXX".
    std::vector<LogicalFile> files;
    // The logical names are in capitals while the statements below use small letters, so the test
    // also relies on names being matched without regard to case.
    for (int k = 1; k <= 10; ++k) files.push_back({"F" + std::to_string(k), "old", 'h', 'y'});
    useFiles(files);
    std::string statements;
    for (int k = 1; k <= 10; ++k) {
        writeHeaderArray("f" + std::to_string(k) + ".har");
        statements += "file f" + std::to_string(k) + " = f" + std::to_string(k) + ".har ;\n";
    }
    // With `doFinalUpdate` left off, the 'y' files need no "updated file" statement, and the
    // intermediate names have no updated name to take their root from.
    settings.finalUpdates = settings.simulation = true;  // no final update: no updated names
    settings.firstSteps = 4;
    const Status s = nameFiles(statements + "intermediate file f2 = mid ;\n");
    ASSERT_FALSE(s.failed()) << s.str() << output();
    // File 3 has neither an updated name nor an intermediate statement, so its number overwrites
    // the last character of the five-character root: "ZKXXX" becomes "ZKXX3". For file 10 two
    // characters go, giving "ZKX10". File 2 uses the root "mid" from its own statement.
    EXPECT_EQ(slot(3, 5), "ZKXX3" + ofThisRun(".ud5"));
    EXPECT_EQ(slot(10, 3), "ZKX10" + ofThisRun(".ud3"));
    EXPECT_EQ(slot(2, 4), "mid" + ofThisRun(".ud4"));
}

struct StatementCase {
    std::string statements;
    std::string message;
    std::string status;
};

TEST_F(DataFileRun, FaultyStatementsAreRefused)
{
    // Where a case has more than one fault, the expected status also fixes which is found first.
    // The unknown name is reported although no file has been named, and the unnamed SUMMARY is
    // reported although BASEDATA has no updated name either. The second case repeats the name in
    // capitals, so a repeat is recognised whatever the case of the letters.
    const std::vector<StatementCase> cases = {
        {"file nosuch = x.har ;\n", "Unknown logical file name 'nosuch'.", "E-Unknown logical file name"},
        {"file basedata = a.har ;\nfile BASEDATA = b.har ;\n", "has been specified twice on the Command file.",
         "E-Original file name specified twice"},
        {"file basedata = base.har ;\nfile params = par.har ;\n", "No name has been given to data file with logical name 'SUMMARY'.",
         "E-One data file not named"},
        {"file basedata = base.har ;\nfile summary = s.txt ;\nfile params = par.har ;\nupdated file summary = u.txt ;\n",
         "Logical file 'SUMMARY' is a NEW file so must not", "E-Do not update NEW file"},
        {"file basedata = base.har ;\nfile summary = s.txt ;\nfile params = par.har ;\n",
         "No name has been given to updated data file with logical name 'BASEDATA'.", "E-One updated data file not named"},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.statements);
        // Every case starts from empty tables; otherwise names stored by an earlier case could
        // fill a gap that the present case is meant to have.
        modelTables = ModelTables();
        useFiles(kModel);
        writeHeaderArray("base.har");
        writeHeaderArray("par.har");
        // The final update must be on for the last case, since only then is an updated name for
        // BASEDATA demanded.
        settings.finalUpdates = settings.doFinalUpdate = true;
        // Output piles up over the loop. Remembering its length here keeps a message of an earlier
        // case from satisfying the check of this one.
        const std::size_t before = output().size();
        const Status s = nameFiles(c.statements);
        EXPECT_EQ(s.trimmedStr(), c.status);
        EXPECT_TRUE(shownSince(before, c.message)) << output().substr(before);
    }
}

TEST_F(DataFileRun, InformationOnlyStatementsLeaveNamesBlank)
{
    // The three kinds side by side: an original that is updated, a "wuv" file that only receives
    // updated values, and an original whose data is not updated.
    useFiles({{"BASEDATA", "old", 'h', 'y'}, {"HOLD", "wuv", 'h'}, {"PARAMS", "old", 'h', 'n'}});
    writeHeaderArray("base.har");
    writeHeaderArray("par.har");
    settings.finalUpdates = settings.doFinalUpdate = true;
    const Status s = nameFiles(
        "file basedata = base.har ;\nfile hold = h.har ;\nfile params = par.har ;\n"
        "updated file basedata = u.har ;\nupdated file hold = hu.har ;\nupdated file params = pu.har ;\n");
    ASSERT_FALSE(s.failed()) << s.str() << output();
    // The "file hold" statement draws this remark but no refusal. Its name is dropped, so it does
    // not matter that h.har was never written.
    EXPECT_TRUE(shownSince(0, "is only to hold updated values.  Thus a statement of the form"));
    EXPECT_EQ(slot(2, 1), "");
    EXPECT_TRUE(shownSince(0, "Nothing read from logical file 'PARAMS' is"));
    // The updated name for PARAMS is dropped in the same way, and so pu.har must not be created,
    // while hu.har, the updated file of the "wuv" entry, is.
    EXPECT_EQ(slot(3, 2), "");
    EXPECT_FALSE(unitio::fileExists("pu.har"));
    EXPECT_TRUE(unitio::fileExists("hu.har"));
}

// Every spelling of an input's name, given for a file the run creates, is refused before
// any file is created; the inputs keep every byte.
TEST_F(DataFileRun, NoCreatedNameMayNameAnInput)
{
    struct Conflict {
        std::string statements;
        std::string message;
    };
    const std::string originals = "file basedata = base.har ;\nfile params = par.ud3 ;\n";
    // The first four cases name base.har as itself, by a path with "./", through a symbolic link
    // and through a hard link. Comparing the spelled names would catch only the first. The last
    // two show that a new file is checked as well as updated ones, and that the Command file
    // counts as an input.
    const std::vector<Conflict> cases = {
        {originals + "file summary = s.txt ;\nupdated file basedata = base.har ;\n", "logical names 'BASEDATA' and 'BASEDATA'."},
        {originals + "file summary = s.txt ;\nupdated file basedata = ./base.har ;\n", "'BASEDATA' and 'BASEDATA'."},
        {originals + "file summary = s.txt ;\nupdated file basedata = link.har ;\n", "'BASEDATA' and 'BASEDATA'."},
        {originals + "file summary = s.txt ;\nupdated file basedata = hard.har ;\n", "'BASEDATA' and 'BASEDATA'."},
        {originals + "file summary = s.txt ;\nupdated file basedata = u.har ;\nintermediate file basedata = par ;\n",
         "logical names 'BASEDATA' and 'PARAMS'."},
        {originals + "file summary = par.ud3 ;\nupdated file basedata = u.har ;\n", "logical names 'SUMMARY' and 'PARAMS'."},
        {originals + "file summary = run.cmf ;\nupdated file basedata = u.har ;\n", "is that of the file 'run.cmf'"},
    };
    for (const Conflict& c : cases) {
        SCOPED_TRACE(c.statements);
        modelTables = ModelTables();
        // The directory is emptied for each case because creating a link throws when its name
        // already exists, and because an s.txt left behind would spoil the check that nothing was
        // created.
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(entry);
        useFiles(kModel);
        writeHeaderArray("base.har");
        writeHeaderArray("par.ud3");
        std::filesystem::create_symlink("base.har", "link.har");
        // A hard link is a second directory entry for the same file, so resolving the path still
        // gives "hard.har". Only a comparison of the files themselves can find this conflict.
        std::filesystem::create_hard_link("base.har", "hard.har");
        const auto base = readBytes("base.har");
        const auto par = readBytes("par.ud3");
        settings.finalUpdates = settings.doFinalUpdate = settings.simulation = true;
        settings.firstSteps = 2;
        const std::size_t before = output().size();
        const Status s = nameFiles(c.statements);
        EXPECT_EQ(s.trimmedStr(), "E-File name conflict");
        EXPECT_TRUE(shownSince(before, c.message)) << output().substr(before);
        EXPECT_EQ(readBytes("base.har"), base);
        EXPECT_EQ(readBytes("par.ud3"), par);
        // The first five cases give SUMMARY this harmless name. Its absence shows that all names
        // are compared before the first new file is created.
        EXPECT_FALSE(unitio::fileExists("s.txt"));
        // Units are released before the next case deletes and rewrites the files they may hold.
        unitio::closeAll();
    }
}

TEST_F(DataFileRun, DisplayFileMayNotTakeADataFileName)
{
    useFiles(kModel);
    writeHeaderArray("base.har");
    writeHeaderArray("par.har");
    settings.finalUpdates = settings.doFinalUpdate = settings.simulation = true;
    settings.firstSteps = 2;
    // The names must be in the table before `yqntds` is called, because it compares the Display
    // file's name with the names stored there. The simulation settings are needed too, or there
    // would be no intermediate name to clash with.
    ASSERT_FALSE(nameFiles("file basedata = base.har ;\nfile summary = s.txt ;\nfile params = par.har ;\n"
                           "updated file basedata = upd.har ;\n")
                     .failed())
        << output();
    struct Clash {
        std::string display;
        std::string kind;
    };
    // One clash for each kind of file, as the message must say which kind it is. The first name is
    // built with this run's process number, since that is how the intermediate name was stored.
    for (const Clash& c : {Clash{"upd" + ofThisRun(".ud5"), "intermediate file with logical name 'BASEDATA'"},
                           Clash{"s.txt", "output file with logical name 'SUMMARY'"},
                           Clash{"base.har", "original file with logical name 'BASEDATA'"},
                           Clash{"upd.har", "updated file with logical name 'BASEDATA'"}}) {
        const std::size_t before = output().size();
        Status s;
        yqntds(modelTables.description.zvinc5, true, TextView(c.display), static_cast<int32_t>(c.display.size()),
               s);
        EXPECT_EQ(s.trimmedStr(), "E-Display file is same as for another file");
        EXPECT_TRUE(shownSince(before, "The name of the " + c.kind)) << output().substr(before);
        EXPECT_TRUE(shownSince(before, "must be different from the name '" + c.display + "' of the Display file."));
    }
    Status fine;
    // The number after the name is its length, 9 for "other.dis" and 8 for "base.har" below. The
    // second call passes a name that was refused above and succeeds only because its flag is
    // false.
    yqntds(modelTables.description.zvinc5, true, "other.dis", 9, fine);
    EXPECT_FALSE(fine.failed());
    yqntds(modelTables.description.zvinc5, false, "base.har", 8, fine);  // no Display file open
    EXPECT_FALSE(fine.failed());
}

TEST_F(DataFileRun, ReopeningOnTheDataUnits)
{
    useFiles(kModel);
    writeHeaderArray("base.har");
    writeHeaderArray("par.har");
    ASSERT_FALSE(nameFiles("file basedata = base.har ;\nfile summary = s.txt ;\nfile params = par.har ;\n").failed());

    int32_t open = 0;
    Status s;
    // `open` is passed in and changed: 0 while the unit holds nothing, afterwards the number of
    // the file put there. The argument after it is blank for an empty unit and 'h' in the next
    // call, when a header file is already on it.
    yqcofl(modelTables.pass.files, "base.har", units.RDUN, open, ' ', "r", 'h', 1, 1, 0, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(open, 1);
    EXPECT_EQ(state(1, 1), 'r');
    // Opening another file on the unit first closes the one it holds.
    yqcofl(modelTables.pass.files, "par.har", units.RDUN, open, 'h', "r", 'h', 3, 1, 0, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(open, 3);
    // The file that had to give way returns from 'r' to 'k', the state in which the naming left
    // it.
    EXPECT_EQ(state(1, 1), 'k');

    // A file opened to write is positioned after what it holds.
    const auto before = readBytes("par.har");
    int32_t writing = 0;
    yqcofl(modelTables.pass.files, "s.txt", units.WRUN, writing, ' ', "w", 't', 2, 1, 0, s);
    ASSERT_FALSE(s.failed()) << s.str();
    unitio::writeLine(units.WRUN, "appended");
    unitio::close(units.WRUN, true);
    const std::string text = readText("s.txt");
    EXPECT_NE(text.find("<test program>"), std::string::npos);
    // "appended" and its newline make nine characters. Together with the creation information
    // found above, this shows that the new line follows the old contents and does not replace
    // them.
    EXPECT_EQ(text.substr(text.size() - 9), "appended\n");
    EXPECT_EQ(readBytes("par.har"), before);

    struct Refusal {
        std::string kind;
        char form;
        int32_t reclen;
        std::string status;
    };
    // Each entry has one wrong argument: the direction, the form, or a record length for a text
    // file. Thus each status can be traced to one check.
    for (const Refusal& r : {Refusal{"x", 'h', 0, "E-Unexpected type"}, Refusal{"r", 'g', 0, "E-Unexpected form"},
                             Refusal{"r", 't', 5, "E-Expect RECL=0"}}) {
        Status bad;
        int32_t none = 0;
        yqcofl(modelTables.pass.files, "s.txt", units.WRUN, none, ' ', TextView(r.kind), r.form, 2, 1, r.reclen, bad);
        EXPECT_EQ(bad.trimmedStr(), r.status);
    }
    Status missing;
    int32_t none = 0;
    yqcofl(modelTables.pass.files, "gone.har", units.RDUN, none, ' ', "r", 'h', 1, 1, 0, missing);
    EXPECT_EQ(missing.trimmedStr(), "E-New file not opened");
}

TEST_F(DataFileRun, BlankNameCheck)
{
    useFiles(kModel);
    // Only file 1, slot 2 gets a name, so the same call can be tried on a filled and on a blank
    // entry.
    modelTables.description.zvinc5.afnAt(1, 2) = "x.har";
    struct Case {
        int32_t file, slot;
        std::string status;
    };
    // File 0 and slot 10 lie just outside the ranges, as files count from 1 and slots run from 1
    // to 9. They must be refused by number, with a status different from that of a blank name.
    for (const Case& c : {Case{1, 2, ""}, Case{0, 1, "E-ARG1 problem"}, Case{1, 10, "E-ARG2 problem"},
                          Case{2, 1, "E-AFN problem"}}) {
        Status s;
        yqcfn(modelTables.description.zvinc5, c.file, c.slot, s);
        EXPECT_EQ(s.trimmedStr(), c.status);
    }
    EXPECT_TRUE(shownSince(0, "[AFN(2,1) is blank.]"));
}

TEST_F(DataFileRun, FormulaInitialDataTakesADefaultNameForThePostSimulationJob)
{
    struct Case {
        std::string cmf;
        bool postsim;
        std::string name;
        std::string status;
    };
    // The default name is the Command file's root with "-suifil.ud0" when the suffix is .cmf, and
    // "ZKXXX.ud0" for run.txt. Without the post-simulation job there is no default, and the
    // unnamed file is an error.
    for (const Case& c : {Case{"run.cmf", true, "run-suifil.ud0", ""}, Case{"run.txt", true, "ZKXXX.ud0", ""},
                          Case{"run.cmf", false, "", "E-Updated formula initial data file not named"}}) {
        SCOPED_TRACE(c.cmf);
        modelTables = ModelTables();
        useFiles(kModel);
        writeHeaderArray("base.har");
        writeHeaderArray("par.har");
        settings.finalUpdates = settings.doFinalUpdate = true;
        settings.saveFormulaInitial = settings.confirmFormulaInitial = true;
        settings.postsimJob = c.postsim;
        // Statements are only read here, and `yqoadf` is called separately below, so that the
        // Command file's name can be changed between the two steps.
        Status s = read("file basedata = base.har ;\nfile summary = s.txt ;\nfile params = par.har ;\n"
                        "updated file basedata = u.har ;\n");
        zkscmf(true);
        zkcmdl.cmfName = TextView(c.cmf);
        yqoadf(settings, units, zkcm, modelTables.description.zvinc5, modelTables.pass.files, reportedFiles,
               formulaInitialName, s);
        EXPECT_EQ(s.trimmedStr(), c.status);
        EXPECT_EQ(formulaInitialName.trimmedStr(), c.name);
        if (!c.name.empty()) {
            EXPECT_FALSE(unitio::fileExists(c.name));  // proved writable, then deleted
        }
    }
}

TEST_F(DataFileRun, AModelWithoutDataFilesNamesNothing)
{
    useFiles({});
    const int32_t report = newUnit();
    unitio::OpenOptions o;
    o.disposition = unitio::Disposition::New;
    ASSERT_EQ(unitio::open(report, "run.rpt", o), unitio::kOk);
    zksrpt(true, report);
    settings.finalUpdates = settings.doFinalUpdate = settings.simulation = true;
    ASSERT_FALSE(nameFiles("").failed()) << output();
    unitio::close(report, true);
    // The whole report is compared: with no logical files the count is its only line.
    EXPECT_EQ(readText("run.rpt"), "Number of IOU files = 0\n");
}

}  // namespace datafiles_test
