// The files of a run, as a user's folder sees them: whole runs of the test model's program
// on Command files whose files collide, that fail part-way, that run out of room or that
// share the folder with another run. Every run must leave each file that was in the folder
// byte for byte as it was, and of the files it made only the complete outputs.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "support/envreader.h"
#include "support/habytes.h"
#include "phases/wholerun.h"
#include "runfiles/runfileplan.h"

namespace wholeruns_files_test {

namespace {

namespace fs = std::filesystem;

using wholerun::Row;

using wholerun::Snapshot;

constexpr const char* kTerminated = "(The program terminated with an error.)";
constexpr const char* kGragg2 = "method = gragg ;\nsteps = 2 ;\n";

class FilesOfARun : public EconomyRun {
public:
    std::string path(const std::string& name) const { return dir.file(name); }

    Snapshot snapshot() const { return wholerun::snapshot(dir.path()); }

    // Every file of `before` unchanged, and besides them exactly `made`.
    void expectFolder(const Snapshot& before, const std::set<std::string>& made)
    {
        wholerun::expectFolder(dir.path(), before, made);
    }

    testing_support::RunResult runCmf(const std::string& text, const std::string& cmf = "run.cmf")
    {
        testing_support::writeText(dir.file(cmf), text);
        return testing_support::runProgram({"-cmf", cmf}, dir.path().string(), "", program());
    }

    // The real arrays of a data file by header, read by the test's own reader.
    std::map<std::string, std::vector<float>> dataArrays(const std::string& name)
    {
        return wholerun::dataArrays(dir.file(name));
    }
};

// A run refused this early keeps the temporary log that caught its output, as its only log.
const std::vector<std::string> kTemporaryLog = {"zkxx1.log"};

// "<file> is named for two uses" with both uses; `file` may be the end of its name, or
// empty for a long name that the line may break after.
std::vector<std::string> collision(const std::string& file, const std::string& first, const std::string& second)
{
    return {file + "' is named for two uses in this run: as " + first + " and as " + second + ".",
            "(E-File name conflict)"};
}

constexpr const char* kBase = "the data file of logical file 'basedata'";

// The statements naming the files of the test model's run, with the names given.
std::string files(const std::string& base, const std::string& summary, const std::string& updated)
{
    return "auxiliary files = economy ;\nfile basedata = " + base + " ;\nfile summary = " + summary +
           " ;\nupdated file basedata = " + updated + " ;\nverbal description = labour supply up ten per cent ;\n";
}

const std::vector<Row> kCollisions = {
    // An earlier run left data.sl4 and data.slc; this run reads data.slc as its data.
    {.name = "TheSlcFileNamedAsTheBaseDataIsRefused",
     .cmf = files("data.slc", "sum.har", "upd.har") + "{closure}method = johansen ;\nsolution file = data ;\n",
     .files = {{.name = "earlier.cmf", .content = "{files}{closure}method = johansen ;\nsolution file = data ;\n"}},
     .before = {"earlier.cmf"},
     .status = 1,
     .shows = collision("data.slc", kBase, "the SLC file"),
     .kept = kTemporaryLog},
    {.name = "TheLogFileNamedAsTheBaseDataIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nlog file = base.har ;\n",
     .status = 1,
     .shows = collision("base.har", kBase, "the log file"),
     .kept = kTemporaryLog},
    {.name = "TheLogFileNamedAsAnAuxiliaryFileIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nlog file = economy.axt ;\n",
     .status = 1,
     .shows = collision("economy.axt", "a file this run reads", "the log file"),
     .kept = kTemporaryLog},
    {.name = "AnotherSpellingOfTheBaseDataIsTheSameFile",
     .cmf = "{files}{closure}method = johansen ;\nlog file = ./base.har ;\n",
     .status = 1,
     .shows = collision("base.har", kBase, "the log file"),
     .kept = kTemporaryLog},
    {.name = "TheUpdatedDataNamedAsTheBaseDataIsRefused",
     .cmf = files("base.har", "sum.har", "base.har") + "{closure}method = johansen ;\n",
     .status = 1,
     .shows = collision("base.har", kBase, "the updated file of logical file 'basedata'"),
     .kept = kTemporaryLog},
    {.name = "TheSolutionFileNamedAsANewDataFileIsRefused",
     .cmf = files("base.har", "sum.sl4", "upd.har") + "{closure}method = johansen ;\nsolution file = sum ;\n",
     .status = 1,
     .shows = collision("sum.sl4", "the data file of logical file 'summary'", "the Solution file"),
     .kept = kTemporaryLog},
    {.name = "TheSlcFileNamedAsTheUpdatedDataIsRefused",
     .cmf = files("base.har", "sum.har", "run.slc") + "{closure}method = johansen ;\n",
     .status = 1,
     .shows = collision("run.slc", "the updated file of logical file 'basedata'", "the SLC file"),
     .kept = kTemporaryLog},
    {.name = "TheSolutionFileNamedAsANewFileOfAnExtraStatementIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nxfile (new, header) out = run.sl4 ;\nxwrite pnum to file out ;\n",
     .status = 1,
     .shows = collision("run.sl4", "the file of the extra statement's logical file 'out'", "the Solution file"),
     .kept = kTemporaryLog},
};
WHOLE_RUN_TABLE(FileCollisions, kCollisions);

constexpr const char* kShockFromFile = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs = file s.txt ;\n"
                                       "method = johansen ;\n";
const wholerun::File kShockFile{.name = "s.txt", .content = "2 real ;\n10 5\n"};
constexpr const char* kShockUse = "the shock file of \"shock xfs\"";
constexpr const char* kCommandLineLog = "the log file named on the command line";

// The temporary log of a run refused before its log was opened shows the refusal.
std::function<void(const fs::path&)> temporaryLogShows(std::vector<std::string> texts)
{
    return [texts](const fs::path& folder) {
        const std::string log = testing_support::readText((folder / "zkxx1.log").string());
        for (const std::string& t : texts) EXPECT_TRUE(shows(log, t)) << "missing: " << t << "\n" << log;
    };
}

// A log named on the command line holds the whole output, from its first line to the end.
std::function<void(const fs::path&)> wholeLog(const std::string& name)
{
    return [name](const fs::path& folder) {
        const std::string log = testing_support::readText((folder / name).string());
        for (const char* t : {"This VORTANE log file was created", "(Processing command line options.)",
                              "(Opening log file '" , "(The program has completed without error.)"})
            EXPECT_TRUE(shows(log, t)) << "missing: " << t << "\n" << log;
    };
}

// Every file a statement or the command line names is named before the run makes any: a
// name used twice, with one use writing it, is refused with nothing made but the temporary
// log, and so is an output named like something that is no regular file of its own.
const std::vector<Row> kEveryFileNamed = {
    {.name = "AShockFileNamedAsTheLogFileIsRefused",
     .cmf = std::string("{files}") + kShockFromFile + "log file = s.txt ;\n",
     .files = {kShockFile},
     .status = 1,
     .shows = collision("s.txt", kShockUse, "the log file"),
     .kept = kTemporaryLog},
    // The clean-up of the failed run must not delete the shock file as an incomplete output.
    {.name = "AShockFileNamedAsTheUpdatedDataIsRefused",
     .cmf = files("base.har", "sum.har", "s.txt") + kShockFromFile,
     .files = {kShockFile},
     .status = 1,
     .shows = collision("s.txt", "the updated file of logical file 'basedata'", kShockUse),
     .hides = {"Deleted incomplete file"},
     .kept = kTemporaryLog},
    // Only the model knows the summary file is new: the data set-up refuses it as an input.
    {.name = "AShockFileNamedAsANewDataFileIsRefused",
     .cmf = files("base.har", "s.txt", "upd.har") + kShockFromFile,
     .files = {kShockFile},
     .status = 1,
     .shows = {"The file 's.txt' is named for two uses in this run:", "and as the data file of logical file 'summary'.",
               "(E-File name conflict)"},
     .kept = kTemporaryLog},
    {.name = "AShockFileNamedAsTheSolutionFileIsRefused",
     .cmf = "{files}exogenous xfs pnum ;\nrest endogenous ;\nshock xfs = file s.sl4 ;\nmethod = johansen ;\n"
            "solution file = s ;\n",
     .files = {{.name = "s.sl4", .content = kShockFile.content}},
     .status = 1,
     .shows = collision("s.sl4", kShockUse, "the Solution file"),
     .kept = kTemporaryLog},
    {.name = "AShockFileNamedAsANewFileOfAnExtraStatementIsRefused",
     .cmf = std::string("{files}") + kShockFromFile + "xfile (new) out = s.txt ;\nxwrite pnum to file out ;\n",
     .files = {kShockFile},
     .status = 1,
     .shows = collision("s.txt", kShockUse, "the file of the extra statement's logical file 'out'"),
     .kept = kTemporaryLog},
    {.name = "AShockFileNamedAsTheCommandLineLogIsRefused",
     .cmf = std::string("{files}") + kShockFromFile,
     .files = {kShockFile},
     .words = {"-log", "s.txt"},
     .status = 1,
     .shows = collision("s.txt", kCommandLineLog, kShockUse),
     .kept = kTemporaryLog},
    {.name = "TheDisplayFileNamedAsTheBaseDataIsRefused",
     .cmf = "{files}{closure}method = johansen ;\ndisplay file = base.har ;\n",
     .status = 1,
     .shows = collision("base.har", kBase, "the Display file"),
     .kept = kTemporaryLog},
    {.name = "TheSviFileNamedAsTheSolutionFileIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nSVI file = <cmf>.sl4 ;\n",
     .status = 1,
     .shows = collision("run.sl4", "the SVI file", "the Solution file"),
     .kept = kTemporaryLog},
    {.name = "TheClosureInformationFileNamedAsTheSolutionFileIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nclosure information file = <cmf>.sl4 ;\n",
     .status = 1,
     .shows = collision("run.sl4", "the Closure Information file", "the Solution file"),
     .kept = kTemporaryLog},
    {.name = "TheSviFileNamedAsTheLogFileIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nlog file = <cmf>.log ;\nSVI file = <cmf>.log ;\n",
     .status = 1,
     .shows = collision("run.log", "the log file", "the SVI file"),
     .kept = kTemporaryLog},
    {.name = "TheClosureInformationFileNamedAsTheUpdatedDataIsRefused",
     .cmf = files("base.har", "sum.har", "<cmf>-upd.har") +
            "{closure}method = johansen ;\nclosure information file = <cmf>-upd.har ;\n",
     .status = 1,
     .shows = wholerun::plus(
         collision("", "the updated file of logical file 'basedata'", "the Closure Information file"), {"run-upd.har"}),
     .kept = kTemporaryLog},
    {.name = "TheLogFileNamedAsTheTemporaryLogIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nlog file = zkxx1.log ;\n",
     .status = 1,
     .shows = collision("zkxx1.log", "the temporary log", "the log file"),
     .kept = kTemporaryLog},
    {.name = "TheCommandLineLogNamedAsTheBaseDataIsRefused",
     .cmf = "{files}{closure}method = johansen ;\n",
     .words = {"-log", "base.har"},
     .status = 1,
     .shows = collision("base.har", kCommandLineLog, kBase),
     .kept = kTemporaryLog},
    {.name = "TheCommandLineLogNamedAsAnOutputIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nsolution file = r ;\n",
     .words = {"-log", "r.sl4"},
     .status = 1,
     .shows = collision("r.sl4", kCommandLineLog, "the Solution file"),
     .kept = kTemporaryLog},
    // Nothing reaches the terminal: the refusal is in the temporary log.
    {.name = "ASilentLogNamedAsTheAuxiliaryTableFileIsRefused",
     .cmf = "{files}{closure}method = johansen ;\n",
     .words = {"-los", "economy.axt"},
     .status = 1,
     .kept = kTemporaryLog,
     .inspect = temporaryLogShows(collision("economy.axt", kCommandLineLog, "a file this run reads"))},
    {.name = "TheCommandLineLogTakesOverTheWholeOutput",
     .cmf = "{files}{closure}method = johansen ;\n",
     .words = {"-log", "my.log"},
     .kept = wholerun::plus(wholerun::kOutputs, {"my.log"}),
     .check = wholerun::linear(1e-5, 1e-6),
     .inspect = wholeLog("my.log")},
    {.name = "ASilentLogTakesOverTheWholeOutput",
     .cmf = "{files}{closure}method = johansen ;\n",
     .words = {"-los", "my.log"},
     .hides = {"(The program has completed without error.)"},
     .kept = wholerun::plus(wholerun::kOutputs, {"my.log"}),
     .check = wholerun::linear(1e-5, 1e-6),
     .inspect = wholeLog("my.log")},
    {.name = "AnOutputNamedAsTheProgramIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nlog file = economy ;\n",
     .status = 1,
     .shows = {"The file 'economy' is named as the log file, but it is the program of this run.",
               "(E-Not a file an output may replace)"},
     .kept = kTemporaryLog},
    {.name = "TwoNewFilesOfOneNameAreRefused",
     .cmf = files("base.har", "<cmf>-sum.har", "upd.har") +
            "{closure}method = johansen ;\nxfile (new) xout ;\nfile xout = <cmf>-sum.har ;\nxwrite pnum to file xout ;\n",
     .status = 1,
     .shows = wholerun::plus(
         collision("", "the data file of logical file 'summary'", "the data file of logical file 'xout'"),
         {"run-sum.har"}),
     .kept = kTemporaryLog},
    // Names that differ in letter case only are two files on this system.
    {.name = "AnUpdatedFileNamedAsTheBaseDataInCapitalsIsAnotherFile",
     .cmf = files("base.har", "sum.har", "BASE.HAR") + "{closure}method = johansen ;\n",
     .kept = {"run.sl4", "run.slc", "sum.har", "BASE.HAR"},
     .check = wholerun::linear(1e-5, 1e-6),
     .updated = "BASE.HAR"},
    {.name = "ACommandLineLogNamedAsTheBaseDataInCapitalsIsAnotherFile",
     .cmf = "{files}{closure}method = johansen ;\n",
     .words = {"-log", "BASE.HAR"},
     .kept = wholerun::plus(wholerun::kOutputs, {"BASE.HAR"}),
     .check = wholerun::linear(1e-5, 1e-6),
     .inspect = wholeLog("BASE.HAR")},
};
WHOLE_RUN_TABLE(EveryFileNamed, kEveryFileNamed);

// A user's file that a run refused at its start never reads.
wholerun::File userFile(const std::string& name) { return {.name = name, .content = "the user's data\n"}; }
constexpr const char* kUpdated = "the updated file of logical file 'basedata'";
constexpr const char* kCommandFileClaim = "this run's claim on its Command file";

// The names the run derives itself are in its plan too: the default Display file, the
// automatic-accuracy log, the CVL file and the LU file saved under "<cmf>"; and so are the
// new files of the extra statements in both forms, and the claim on the Command file.
const std::vector<Row> kDerivedNames = {
    {.name = "TheBaseDataNamedAsTheDefaultDisplayFileIsRefused",
     .cmf = files("run.dis", "sum.har", "upd.har") + "{closure}method = johansen ;\n",
     .files = {userFile("run.dis")},
     .status = 1,
     .shows = collision("run.dis", kBase, "the Display file"),
     .kept = kTemporaryLog},
    {.name = "TheBaseDataNamedAsTheAutomaticAccuracyLogIsRefused",
     .cmf = files("run.aal", "sum.har", "upd.har") + "{closure}method = gragg ;\nautomatic accuracy = yes ;\n",
     .files = {userFile("run.aal")},
     .status = 1,
     .shows = collision("run.aal", kBase, "the automatic-accuracy log"),
     .kept = kTemporaryLog},
    {.name = "TheBaseDataNamedAsTheCvlFileIsRefused",
     .cmf = files("run.cvl", "sum.har", "upd.har") + "{closure}simulation = no ;\nCVL file = yes ;\n",
     .files = {userFile("run.cvl")},
     .status = 1,
     .shows = collision("run.cvl", kBase, "the CVL file"),
     .kept = kTemporaryLog},
    {.name = "ANewExtraFileNamedInQuotesAsTheUpdatedDataIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nxfile (new) xout \"upd.har\" ;\nxwrite pnum to file xout ;\n",
     .status = 1,
     .shows = collision("upd.har", kUpdated, "the file of the extra statement's logical file 'xout'"),
     .kept = kTemporaryLog},
    {.name = "ANewExtraTextFileNamedAsTheLogIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nlog file = yes ;\nxfile (new, text) vt \"run.log\" ;\n"
            "xwrite pnum to file vt ;\n",
     .status = 1,
     .shows = collision("run.log", "the log file", "the file of the extra statement's logical file 'vt'"),
     .kept = kTemporaryLog},
    {.name = "TheCommandLineLogNamedAsTheDefaultDisplayFileIsRefused",
     .cmf = "{files}{closure}method = johansen ;\n",
     .words = {"-log", "run.dis"},
     .status = 1,
     .shows = collision("run.dis", kCommandLineLog, "the Display file"),
     .kept = kTemporaryLog},
    {.name = "ASilentLogNamedAsTheDefaultDisplayFileIsRefused",
     .cmf = "{files}{closure}method = johansen ;\n",
     .words = {"-los", "run.dis"},
     .status = 1,
     .kept = kTemporaryLog,
     .inspect = temporaryLogShows(collision("run.dis", kCommandLineLog, "the Display file"))},
    {.name = "TheLogFileNamedAsTheDefaultDisplayFileIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nlog file = run.dis ;\n",
     .status = 1,
     .shows = collision("run.dis", "the log file", "the Display file"),
     .kept = kTemporaryLog},
    {.name = "TheLogFileNamedAsTheCvlFileIsRefused",
     .cmf = "{files}{closure}simulation = no ;\nCVL file = yes ;\nlog file = run.cvl ;\n",
     .status = 1,
     .shows = collision("run.cvl", "the CVL file", "the log file"),
     .kept = kTemporaryLog},
    {.name = "TheCommandLineLogNamedAsTheLuFileSavedUnderTheCommandFilesRootIsRefused",
     .cmf = "{files}{closure}method = euler ;\nsteps = 2 ;\nequations file = <cmf> ;\nBCV file = <cmf> ;\n"
            "save LU file <cmf> ;\n",
     .words = {"-log", "run.lu4"},
     .status = 1,
     .shows = collision("run.lu4", kCommandLineLog, "the LU file saved"),
     .kept = kTemporaryLog},
    // "<cmf>" stands for the Command file's root in the name of the LU file saved, as in every other name.
    {.name = "TheLuFileSavedUnderTheCommandFilesRootTakesItsName",
     .cmf = "{files}{closure}method = euler ;\nsteps = 2 ;\nequations file = <cmf> ;\nBCV file = <cmf> ;\n"
            "save LU file <cmf> ;\n",
     .kept = wholerun::plus(wholerun::kOutputs, {"run.eq4", "run.bcv", "run.lu4"})},
    // An extra statement's file named in quotes under "<cmf>" is opened by the name the plan weighed.
    {.name = "ANewExtraTextFileNamedUnderTheCommandFilesRootIsWritten",
     .cmf = "{files}{closure}method = johansen ;\nxfile (new, text) vt \"<cmf>-pf.txt\" ;\nxpostsim (begin) ;\n"
            "xwrite pf to file vt ;\nxpostsim (end) ;\n",
     .hides = {"E-New file not in the plan of the run's files"},
     .kept = wholerun::plus(wholerun::kOutputs, {"run-pf.txt"}),
     .check = wholerun::linear(1e-5, 1e-6)},
    {.name = "ANewExtraTextFileUnderTheCommandFilesRootNamedAsTheBaseDataIsRefused",
     .cmf = files("run-pf.txt", "sum.har", "upd.har") + "{closure}method = johansen ;\n"
            "xfile (new, text) vt \"<cmf>-pf.txt\" ;\nxpostsim (begin) ;\nxwrite pf to file vt ;\nxpostsim (end) ;\n",
     .files = {userFile("run-pf.txt")},
     .status = 1,
     .shows = collision("run-pf.txt", kBase, "the file of the extra statement's logical file 'vt'"),
     .kept = kTemporaryLog},
    // The Solution file's name is derived once, by the plan, which reads a quoted name whole
    // as the statements' reader does and drops its suffix the same way: the run writes the
    // Solution file and its companions under the name with its blank.
    {.name = "ASolutionFileNamedInQuotesWithABlankIsWritten",
     .cmf = "{files}{closure}method = johansen ;\nsolution file = \"my sol\" ;\nudc file = yes ;\n",
     .hides = {"UNABLE TO OPEN NEW FILE"},
     .kept = {"my sol.sl4", "my sol.slc", "my sol.udc", "sum.har", "upd.har"},
     .check = wholerun::linear(1e-5, 1e-6),
     .solution = "my sol.sl4"},
    {.name = "ASolutionFileNamedInQuotesWithItsSuffixTakesItOnce",
     .cmf = "{files}{closure}method = johansen ;\nsolution file = \"my sol.SL4\" ;\n",
     .kept = {"my sol.sl4", "my sol.slc", "sum.har", "upd.har"},
     .check = wholerun::linear(1e-5, 1e-6),
     .solution = "my sol.sl4"},
    {.name = "TwoSolutionFileStatementsAreRefused",
     .cmf = "{files}{closure}method = johansen ;\nsolution file = one ;\nsolution file = two ;\n",
     .status = 1,
     .shows = {"(E-Repeated command not allowed here)"},
     .kept = kTemporaryLog},
    {.name = "TheUpdatedDataNamedAsTheClaimOnTheCommandFileIsRefused",
     .cmf = files("base.har", "sum.har", "run.cmf.lock") + "{closure}method = johansen ;\n",
     .status = 1,
     .shows = collision("run.cmf.lock", kUpdated, kCommandFileClaim),
     .kept = kTemporaryLog},
    {.name = "TheLogFileNamedAsTheClaimOnTheCommandFileIsRefused",
     .cmf = "{files}{closure}method = johansen ;\nlog file = run.cmf.lock ;\n",
     .status = 1,
     .shows = collision("run.cmf.lock", "the log file", kCommandFileClaim),
     .kept = kTemporaryLog},
    // The run's own BCV file, which it names with its process number, is no clash.
    {.name = "TheUpdatedDataNamedLikeTheCommandFileWithTheBcvSuffixIsNoClash",
     .cmf = files("base.har", "sum.har", "run.bcv") + "{closure}method = johansen ;\n",
     .kept = {"run.sl4", "run.slc", "sum.har", "run.bcv"},
     .check = wholerun::linear(1e-5, 1e-6),
     .updated = "run.bcv"},
    // The intermediate versions of the updated data add the process number to its name:
    // a legal name that leaves them no room is refused before the run makes anything.
    {.name = "AnUpdatedNameWithNoRoomForItsIntermediateVersionsIsRefusedAtOnce",
     .cmf = files("base.har", "sum.har", std::string(251, 'u') + ".har") + "{closure}method = gragg ;\nsteps = 2 ;\n",
     .status = 1,
     .shows = {"The updated file name '" + std::string(251, 'u') + ".har' cannot be used:", "a name too long for the system.",
               "(E-Updated file name too long)"},
     .kept = kTemporaryLog},
};
WHOLE_RUN_TABLE(DerivedNames, kDerivedNames);

// The base data named like the Command file with the BCV suffix: the run's own BCV file
// carries its process number, so the two never meet.
TEST_F(FilesOfARun, BaseDataNamedLikeTheCommandFileWithTheBcvSuffixIsRead)
{
    fs::copy_file(dir.file("base.har"), dir.file("run.bcv"));
    testing_support::writeText(dir.file("run.cmf"), files("run.bcv", "sum.har", "upd.har") + kClosure + "method = johansen ;\n");
    const Snapshot before = snapshot();
    const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 0) << r.output;
    expectFolder(before, {"run.sl4", "run.slc", "sum.har", "upd.har"});
    EXPECT_EQ(dataArrays("run.bcv"), dataArrays("base.har"));
}

// A folder the run may not write, seen by a user who is not the superuser: the superuser
// may write anywhere, so the run is then made as the user "nobody". `tmp` is the run's
// temporary folder.
class FilesInAReadOnlyFolder : public FilesOfARun {
public:
    void SetUp() override
    {
        FilesOfARun::SetUp();
        if (superuser && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to run as another user";
        fs::create_directory(dir.file("ro"));
        fs::create_directory(dir.file("tmp"));
        fs::permissions(dir.file("tmp"), fs::perms::all);
        if (superuser) fs::permissions(dir.path(), fs::perms::all);
    }
    void makeReadOnly(const std::string& folder)
    {
        fs::permissions(dir.file(folder), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    testing_support::RunResult runAsUser(const std::string& cmf)
    {
        std::vector<std::string> words{"/usr/bin/env", "TMPDIR=" + dir.file("tmp"), "./economy", "-cmf", cmf};
        if (!superuser) return testing_support::runProgram(std::vector<std::string>(words.begin() + 1, words.end()),
                                                           dir.path().string(), "", "/usr/bin/env");
        words.insert(words.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
        return testing_support::runProgram(words, dir.path().string(), "", "/usr/bin/setpriv");
    }
    const bool superuser = geteuid() == 0;
};

// An earlier output the run may not replace: the new file, written beside it before it
// replaces it, cannot be made in the folder, and the system's reason says so.
TEST_F(FilesInAReadOnlyFolder, AnExistingOutputThatCannotBeReplacedGivesTheSystemsReason)
{
    testing_support::writeText(dir.file("ro/sol.sl4"), "an earlier Solution file\n");
    makeReadOnly("ro");
    testing_support::writeText(dir.file("run.cmf"), files("base.har", "sum.har", "upd.har") + kClosure +
                                                        "method = johansen ;\nsolution file = ro/sol ;\n");
    const Snapshot before = snapshot();
    const auto r = runAsUser("run.cmf");
    EXPECT_EQ(r.status, 1) << r.output;
    for (const std::string& line : {std::string("**UNABLE TO OPEN NEW FILE 'ro/sol.sl4'."),
                                    std::string("(The system's reason: Permission denied.)"),
                                    std::string("(E-Unable to open Solution file)")})
        EXPECT_TRUE(shows(r.output, line)) << "missing: " << line << "\n" << r.output;
    expectFolder(before, {"zkxx1.log"});
    EXPECT_EQ(testing_support::readText(dir.file("ro/sol.sl4")), "an earlier Solution file\n");
}

// A Command file in a folder the run may not write runs whole: its work files go to the
// temporary folder, which it leaves empty, and its folder stays as it was.
TEST_F(FilesInAReadOnlyFolder, ACommandFileInAFolderTheRunCannotWriteRuns)
{
    testing_support::writeText(dir.file("ro/run.cmf"), files("base.har", "sum.har", "upd.har") + kClosure + kGragg2 +
                                                           "start with mmnz = 20 ;\nsolution file = sol ;\n");
    makeReadOnly("ro");
    const Snapshot before = snapshot();
    const Snapshot roBefore = wholerun::snapshot(dir.file("ro"));
    const auto r = runAsUser("ro/run.cmf");
    EXPECT_EQ(r.status, 0) << r.output;
    expectFolder(before, {"sol.sl4", "sol.slc", "sum.har", "upd.har"});
    wholerun::expectFolder(dir.file("ro"), roBefore, {});
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
}

// An output named like a FIFO or a folder is refused before the run makes anything, and
// the FIFO or folder stays as it was.
TEST_F(FilesOfARun, AnOutputNamedLikeSomethingNotARegularFileIsRefused)
{
    fs::create_directory(dir.file("folder"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    struct Case {
        std::string cmf;
        std::vector<std::string> shown;
    };
    const std::string notRegular = "is not a regular file (a device, a FIFO, a socket or a folder)";
    // The summary file is new only as the model says: it is weighed as an output once the
    // model has said so, before it is opened.
    for (const Case& c : {Case{files("base.har", "sum.har", "pipe"),
                               {"The file 'pipe' is named as the updated file of logical file 'basedata', but it " +
                                notRegular}},
                          Case{files("base.har", "pipe", "upd.har"),
                               {"The file 'pipe' is named as the data file of logical file 'summary', but it " + notRegular}},
                          Case{std::string(kFiles) + "SVI file = folder ;\n",
                               {"The file 'folder' is named as the SVI file, but it " + notRegular}}}) {
        SCOPED_TRACE(c.cmf);
        testing_support::writeText(dir.file("run.cmf"), c.cmf + kClosure + kGragg2);
        const Snapshot before = snapshot();
        const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : wholerun::plus(c.shown, {"(E-Not a file an output may replace)", kTerminated}))
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));
        EXPECT_TRUE(fs::is_directory(dir.file("folder")));
        expectFolder(before, {"zkxx1.log"});
        fs::remove(dir.file("zkxx1.log"));
    }
}

constexpr const char* kTooFewExogenous = "exogenous xfs ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\n";
constexpr const char* kEmptyRow = "exogenous p pnum ;\nrest endogenous ;\nshock pnum = 10 ;\n";
// Labour up 60 per cent with the price of capital down 30: too far for Gragg's 2, 4 and 6 steps.
constexpr const char* kSwappedCapital = "exogenous xfs pnum ;\nrest endogenous ;\nswap xfs(\"cap\") = pf(\"cap\") ;\n"
                                        "shock pf(\"cap\") = -30 ;\nshock xfs(\"lab\") = 60 ;\n";
// With x(agri), y and p(agri) exogenous the LHS matrix is structurally singular.
constexpr const char* kSingularClosure =
    "exogenous x(\"agri\") y p(\"agri\") ;\nrest endogenous ;\nshock p(\"agri\") = 10 ;\n";

// The Solution file holds the cumulative results of every variable, and the updated data
// every array of the base data, each of the base's size.
void expectCompleteResults(const fs::path& dir)
{
    const hareader::File solution = hareader::read((dir / "run.sl4").string());
    ASSERT_TRUE(solution.ok()) << solution.problems.front();
    const auto results = hareader::cumulativeResults(solution);
    for (const char* variable : {"p", "x", "xh", "xf", "pf", "y"}) EXPECT_TRUE(results.count(variable)) << variable;
    const auto updated = wholerun::dataArrays((dir / "upd.har").string());
    const auto base = wholerun::dataArrays((dir / "base.har").string());
    ASSERT_FALSE(base.empty());
    for (const auto& [header, values] : base) {
        ASSERT_TRUE(updated.count(header)) << header;
        EXPECT_EQ(updated.at(header).size(), values.size()) << header;
    }
}

const std::vector<Row> kFailedRuns = {
    // Too few exogenous: the run stops in its first pass, after creating the updated data
    // (empty) and the summary file (its creation information only).
    {.name = "AFailureBeforeAnyWriteLeavesNoNewFile",
     .cmf = std::string("{files}") + kTooFewExogenous + kGragg2,
     .status = 1,
     .shows = {"(You require 1 more exogenous.)", "(Deleted incomplete file 'sum.har.",
               "(Deleted incomplete file 'upd.har."}},
    {.name = "AnUpdatedFileNamedAfterTheCommandFileIsDeletedAfterAFailure",
     .cmf = files("base.har", "sum.har", "<cmf>-updated.har") + kTooFewExogenous + kGragg2,
     .status = 1,
     .shows = {"run-updated.har'.)", "(Deleted incomplete file '/"}},
    // The closure leaves the numeraire's row empty: the summary file and the SLC file are
    // complete before the equations are solved, and the failed run keeps them, naming each.
    {.name = "AFailureKeepsTheOutputsCompletedBeforeIt",
     .cmf = std::string("{files}") + kEmptyRow + kGragg2,
     .status = 1,
     .shows = {"structurally singular (see sections 15.1 and 15.2 of ZKD-3)", "(Deleted incomplete file 'upd.har.",
               "(Kept the complete file 'sum.har'.)", "run.slc'.)"},
     .kept = {"run.slc", "sum.har"},
     .gone = {"upd.har", "run.sl4"}},
    {.name = "AFailureKeepsACompleteEquationsFile",
     .cmf = std::string("{files}") + kEmptyRow + kGragg2 + "equations file = eq ;\n",
     .status = 1,
     .shows = {"(New Equations file is 'eq.eq4'.)"},
     .kept = {"eq.eq4", "run.slc", "sum.har"}},
    // Accuracy too low after the last subinterval: the run completes every file, then fails.
    {.name = "AccuracyTooLowKeepsEveryCompletedFile",
     .cmf = std::string("{files}") + kSwappedCapital +
            "method = gragg ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n",
     .status = 1,
     .shows = {"to complete all files, but will then end with a fatal error.", "(E-Accuracy too low)",
               "(Kept the complete file 'upd.har'.)", "(Kept the complete file 'sum.har'.)", "run.xac'.)", "run.sl4'.)",
               kTerminated},
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::claimed(),
     .closure = {{{"xfs", 1}, {"pf", 2}, {"pnum", 0}}, {{"pf", 2, -30.0}, {"xfs", 1, 60.0}}}},
    // A structurally singular LHS matrix solved by modified equations: the results and the
    // updated data are complete, and the run ends with an error so that no one takes them
    // unawares.
    {.name = "ModifiedEquationsKeepEveryCompletedFile",
     .cmf = std::string("{files}") + kSingularClosure + "method = johansen ;\n" +
            "structurally singular solve modified equations = yes ;\n",
     .status = 1,
     .shows = {"Keep this in mind when looking at the simulation", "(E-LHS Structurally Singular)",
               "(Kept the complete file 'upd.har'.)", "run.sl4'.)"},
     .kept = wholerun::kOutputs,
     .inspect = expectCompleteResults},
    // The last subinterval judged too inaccurate at its minimum length: the simulation is not
    // complete, and neither is the updated data its last subinterval wrote.
    {.name = "AnIncompleteSimulationKeepsNoUpdatedData",
     .cmf = std::string("{files}{closure}") +
            "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\nminimum subinterval length = 1 ;\n",
     .words = {"-aafllast"},
     .status = 1,
     .shows = {"minimum allowed length.", "(Deleted incomplete file '", "(Kept the complete file 'sum.har'.)"},
     .hides = {"(Kept the complete file 'upd.har'.)"},
     .kept = {"run.aal", "run.slc", "sum.har"},
     .gone = {"upd.har", "run.sl4"}},
    // A second run in the folder transfers the unread headers to its updated data on its first
    // pass, then stops there (a -100 per cent shock Gragg cannot partition): the updated data
    // it holds, that header alone, is incomplete however often it was closed, and the first
    // run's updated data stay as they were (the earlier run's files are inputs of this one).
    {.name = "AStopAfterATransferLeavesTheEarlierUpdatedData",
     .cmf = std::string("{files}exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = -100 ;\n") +
            "method = gragg ;\nsteps = 2 4 6 ;\nxtransfer unread from file basedata to updated file ;\n",
     .files = {{"first.cmf", "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = first-sum.har ;\n"
                             "updated file basedata = upd.har ;\nverbal description = first ;\n{closure}"
                             "method = gragg ;\nsteps = 2 4 6 ;\nsolution file = first ;\n"}},
     .before = {"first.cmf"},
     .status = 1,
     .shows = {"(E-Will not be able to partition shock)", "(Deleted incomplete file 'upd.har."},
     .hides = {"(Kept the complete file 'upd.har'.)"},
     .kept = {"run.slc", "sum.har"}},
};
WHOLE_RUN_TABLE(FailedRunFiles, kFailedRuns);

// --- Every output of the plan, complete or not -------------------------------------------

// Gragg's method with 2, 4 and 6 steps.
constexpr const char* kGragg246 = "method = gragg ;\nsteps = 2 4 6 ;\n";
// Labour down 100 per cent: Gragg's method cannot partition the shock, and the run stops in
// its first pass.
constexpr const char* kLabourGone = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = -100 ;\n";

// How a Command file makes one output, and which outputs are complete when a run fails.
struct Making {
    std::string statements;
    std::string file;  // the output the statements make
    // The outputs a run stopped in its first pass has completed, and keeps: the summary is
    // written in that pass, and the SLC file too unless a post-simulation pass adds to it.
    std::set<std::string> firstPass = {"run.slc", "sum.har"};
    // The line by which a run stopped in its first pass names the output as incomplete, where
    // it had begun it.
    std::string gone = "";
    // A run that fails once every output is complete: accuracy too low after the last subinterval.
    std::string late = std::string(kSwappedCapital) + kGragg246;
    std::vector<std::string> lateWords = {};
};

std::set<std::string> plusFile(std::set<std::string> files, const std::string& more)
{
    files.insert(more);
    return files;
}
const std::set<std::string> kSummaryAlone = {"sum.har"};
const std::set<std::string> kFirstPass = {"run.slc", "sum.har"};

// Each output role of the program's plan, and how a Command file makes its outputs; none for
// the roles this test does not make, with the reason.
const std::map<FileRole, std::vector<Making>> kMakings = {
    // Logs and the files of the options menu are written in place as the run goes, whatever its end.
    {FileRole::CommandLineLog, {}},
    {FileRole::TemporaryLog, {}},
    {FileRole::OptionLog, {}},
    {FileRole::StoredInputs, {}},
    {FileRole::Report, {}},
    {FileRole::Log, {}},
    {FileRole::Solution,
     {{.statements = "", .file = "run.sl4", .gone = "(Incomplete new Solution file has been deleted.)"}}},
    {FileRole::NewEquations,
     {{.statements = "equations file = eq ;\n", .file = "eq.eq4", .gone = "(Incomplete new Equations file has been deleted.)"}}},
    {FileRole::NewBcv, {{.statements = "BCV file = bc ;\n", .file = "bc.bcv", .firstPass = plusFile(kFirstPass, "bc.bcv")}}},
    {FileRole::SavedLu, {{.statements = "save LU file lu ;\n", .file = "lu.lu4", .gone = "(Deleted incomplete file 'lu.lu4."}}},
    {FileRole::SavedEnvironment,
     {{.statements = "save environment file en ;\n", .file = "en.en4", .firstPass = plusFile(kFirstPass, "en.en4")}}},
    {FileRole::NewData,
     {{.statements = "xfile (new) xn ;\nfile xn = xn.har ;\nxwrite FSHR to file xn header \"FSHR\" ;\n",
       .file = "xn.har",
       .firstPass = plusFile(kFirstPass, "xn.har")}}},
    // The updated data, and the updated FORMULA(INITIAL) data the last subinterval writes for
    // the post-simulation job, not begun before then (an `xtransfer` to the updated file has
    // its own row above).
    {FileRole::Updated,
     {{.statements = "", .file = "upd.har", .gone = "(Deleted incomplete file 'upd.har."},
      {.statements = "SUI = yes ;\nupdated formula initial data = fi.har ;\nxpostsim (begin) ;\nxset PS size 3 ;\n"
                     "xpostsim (end) ;\n",
       .file = "fi.har",
       .firstPass = kSummaryAlone}}},
    {FileRole::NewExtraFile,
     {{.statements = "xfile (new, text) xt \"xt.txt\" ;\nxwrite HSHR to file xt ;\n",
       .file = "xt.txt",
       .firstPass = plusFile(kFirstPass, "xt.txt")},
      {.statements = "xfile (new) sh \"sh.har\" ;\nxtransfer \"HOUS\" from file basedata to file sh ;\n",
       .file = "sh.har",
       .firstPass = plusFile(kFirstPass, "sh.har")},
      {.statements = "xfile (new) post \"post.har\" ;\nxpostsim (begin) ;\nxwrite xfs to file post header \"XFS\" ;\n"
                     "xpostsim (end) ;\n",
       .file = "post.har",
       .firstPass = kSummaryAlone,
       .gone = "(Deleted incomplete file 'post.har."}}},
    // Shows nothing before the first pass's displays are done.
    {FileRole::Display,
     {{.statements = "display file = d.dis ;\nxdisplay FSHR ;\n",
       .file = "d.dis",
       .gone = "(Incomplete new Display file has been deleted.)"}}},
    {FileRole::Svi, {{.statements = "SVI file = svi.txt ;\n", .file = "svi.txt", .firstPass = plusFile(kFirstPass, "svi.txt")}}},
    {FileRole::ClosureInformation,
     {{.statements = "closure information file = ci.txt ;\n", .file = "ci.txt", .firstPass = plusFile(kFirstPass, "ci.txt")}}},
    {FileRole::Slc, {{.statements = "", .file = "run.slc"}}},
    // The SLC file waits for the coefficients of the post-simulation pass that the UDC file needs.
    {FileRole::Udc,
     {{.statements = "udc file = yes ;\n",
       .file = "run.udc",
       .firstPass = kSummaryAlone,
       .gone = "(Incomplete new UDC file has been deleted.)"}}},
    {FileRole::Avc,
     {{.statements = "udc file = yes ;\navc file = yes ;\n",
       .file = "run.avc",
       .firstPass = kSummaryAlone,
       .gone = "(Incomplete new AVC file has been deleted.)"}}},
    {FileRole::Xac,
     {{.statements = "extrapolation accuracy file = yes ;\n",
       .file = "run.xac",
       .gone = "(Incomplete new XAC file has been deleted.)"}}},
    // Written by a run that does no simulation, which has no later step to fail in.
    {FileRole::Cvl, {}},
    // Automatic accuracy mends too low an accuracy: the run fails once the last subinterval
    // is judged too inaccurate at its minimum length. Still empty, it tells nothing, and goes unsaid.
    {FileRole::AutomaticAccuracyLog,
     {{.statements = "automatic accuracy = yes ;\n",
       .file = "run.aal",
       .late = std::string(EconomyRun::kClosure) + kGragg246 + "minimum subinterval length = 1 ;\n",
       .lateWords = {"-aafllast"}}}},
    // Written as the run fails on an assertion: its completeness is that failure's own.
    {FileRole::AssertFail, {}},
    // Deleted at the end of every run.
    {FileRole::WorkFile, {}},
    {FileRole::Claim, {}},
};

// Whether an output is whole, read as its format has it: a text file ends with its last line,
// a Header Array file reads to its end, and the records of a BCV file tile it to its end.
bool whole(const fs::path& file)
{
    static const std::set<std::string> text = {".aal", ".dis", ".txt", ".xac"};
    const std::string suffix = file.extension().string();
    const std::vector<unsigned char> bytes = testing_support::readBytes(file.string());
    if (suffix == ".bcv") return !unframed(bytes).empty();
    if (!text.count(suffix)) return hareader::read(file.string()).ok();
    return !bytes.empty() && bytes.back() == '\n';
}

ino_t inode(const fs::path& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A run of each output's making after a complete run of it in the same folder: stopped in its
// first pass, it leaves the earlier file of every output it had not completed byte for byte
// as it was, names the output as incomplete where it had begun it, and puts in place only
// those it had completed; failing once the output is complete, it keeps the output, and says
// so. Neither leaves a file under a temporary name.
TEST_F(FilesOfARun, AFailedRunKeepsExactlyTheOutputsItCompleted)
{
    for (const FileRoleInfo& role : fileRoles()) {
        if (role.use != FileUse::Writes) continue;
        ASSERT_TRUE(kMakings.count(role.role)) << "no making for the output role " << role.name;
        for (const Making& m : kMakings.at(role.role)) {
            SCOPED_TRACE(std::string(role.name) + ": " + m.file);
            const Snapshot inputs = snapshot();
            const auto first = runCmf(std::string(kFiles) + kClosure + kGragg246 + m.statements);
            ASSERT_EQ(first.status, 0) << first.output;
            ASSERT_TRUE(fs::exists(path(m.file))) << first.output;

            testing_support::writeText(path("run.cmf"), std::string(kFiles) + kLabourGone + kGragg246 + m.statements);
            const Snapshot earlier = snapshot();
            std::map<std::string, ino_t> inodes;
            for (const auto& [name, bytes] : earlier) inodes[name] = inode(path(name));
            const auto stopped = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
            EXPECT_EQ(stopped.status, 1) << stopped.output;
            EXPECT_TRUE(shows(stopped.output, "(E-Will not be able to partition shock)")) << stopped.output;
            const Snapshot after = snapshot();
            for (const auto& [name, bytes] : earlier) {
                ASSERT_TRUE(after.count(name)) << "gone: " << name;
                if (!m.firstPass.count(name)) {
                    EXPECT_TRUE(after.at(name) == bytes && inode(path(name)) == inodes[name]) << "changed: " << name;
                    continue;
                }
                EXPECT_NE(inode(path(name)), inodes[name]) << "not replaced: " << name;
                EXPECT_TRUE(whole(path(name))) << "incomplete: " << name;
                EXPECT_TRUE(shows(stopped.output, name + "'.)")) << "not said to be kept: " << name;
            }
            EXPECT_EQ(after.size(), earlier.size()) << stopped.output;
            if (!m.gone.empty()) {
                EXPECT_TRUE(shows(stopped.output, m.gone)) << stopped.output;
            }

            std::vector<std::string> words = {"-cmf", "run.cmf"};
            words.insert(words.end(), m.lateWords.begin(), m.lateWords.end());
            testing_support::writeText(path("run.cmf"), std::string(kFiles) + m.late + m.statements);
            const ino_t before = inode(path(m.file));
            const auto late = testing_support::runProgram(words, dir.path().string(), "", program());
            EXPECT_EQ(late.status, 1) << late.output;
            EXPECT_TRUE(shows(late.output, kTerminated)) << late.output;
            EXPECT_NE(inode(path(m.file)), before) << late.output;
            EXPECT_TRUE(whole(path(m.file)));
            EXPECT_TRUE(shows(late.output, "(Kept the complete file '" + m.file + "'.)") ||
                        shows(late.output, "/" + m.file + "'.)"))
                << late.output;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                EXPECT_FALSE(entry.path().extension() == ".part") << entry.path();
            for (const auto& [name, bytes] : snapshot())
                if (!inputs.count(name)) fs::remove(path(name));
        }
    }
}

// --- The closure editor's Environment file -------------------------------------------------

// The answers of an interactive run to the questions before the closure: the options menu
// ended, Gragg's method extrapolated from 2, 4 and 6 steps, new Equations and BCV files
// (run.bcv) for the model, the Solution file run.sl4 without an Extrapolation Accuracy file,
// the data files, and the intermediate updates under the usual name.
constexpr const char* kAnswersBeforeClosure =
    "\ng\ne\n3\n2 4 6\nn\neconomy\n1\nlabour\nrun\nrun\nn\nbase.har\nsum.har\nupd.har\n\n";
// Every variable endogenous, then in the editor factor supplies and the numeraire exogenous,
// the closure saved on clo.en4, finished and used.
constexpr const char* kClosureSavedInTheEditor = "n\nm\nsx xfs pnum\nsave\nclo\nf\nu\n";
// The answers after the closure: no LU or Environment file, the pivot, labour down 100 per
// cent (which Gragg's method cannot partition: the run fails in its first pass), every
// endogenous component retained, and the verbal description.
constexpr const char* kAnswersAfterClosure = "\n0.1\n1\nxfs\nn\nn\nt\n-100 0\na\nlabour gone\n\n**end\n";

// The saved closure, read by the test's own reader: the condensed variables of the economy in
// order, exactly `exogenous` exogenous in full and every other one endogenous in full.
void expectSavedClosure(const std::string& file, const std::set<std::string>& exogenous)
{
    const testing_support::EnvironmentOnFile saved = testing_support::readEnvironmentFile(file);
    ASSERT_TRUE(saved.ok) << file;
    std::vector<std::string> condensed;
    for (const auxfixture::Variable& v : economy::economyModel().variables)
        if (v.status == 'c') condensed.push_back(v.name);
    EXPECT_EQ(saved.names, condensed);
    ASSERT_EQ(saved.components.size(), saved.names.size());
    ASSERT_EQ(saved.exoPointers.size(), saved.names.size());
    ASSERT_EQ(saved.endoPointers.size(), saved.names.size());
    for (std::size_t i = 0; i < saved.names.size(); ++i) {
        const int32_t exo = exogenous.count(saved.names[i]) ? saved.components[i] : 0;
        EXPECT_EQ(saved.exoPointers[i], exo) << saved.names[i];
        EXPECT_EQ(saved.endoPointers[i], saved.components[i] - exo) << saved.names[i];
    }
    EXPECT_TRUE(saved.exoList.empty() && saved.endoList.empty()) << "every variable is all of one kind";
}

// An interactive run saves its closure from the editor, then fails in its first pass: the
// Environment file was complete when the editor said so, and the run keeps it, in place of
// the user's earlier file of that name and with its permissions, beside the other outputs it
// completed; nothing is left under a temporary name.
TEST_F(FilesOfARun, TheClosureEditorsEnvironmentFileOutlivesALaterFailure)
{
    testing_support::writeText(path("clo.en4"), "an earlier file\n");
    fs::permissions(path("clo.en4"), fs::perms::owner_read | fs::perms::owner_write);
    const ino_t earlier = inode(path("clo.en4"));
    testing_support::writeText(path("run.sti"), std::string(kAnswersBeforeClosure) + kClosureSavedInTheEditor +
                                                    kAnswersAfterClosure);
    Snapshot before = snapshot();
    before.erase("clo.en4");
    const auto r = testing_support::runProgram({"-sti", "run.sti"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    for (const char* text : {"(Environment saved.)", "(E-Will not be able to partition shock)",
                             "(Kept the complete file 'clo.en4'.)", kTerminated})
        EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
    EXPECT_LT(r.output.find("(Environment saved.)"), r.output.find("(E-Will not be able to partition shock)"));
    expectFolder(before, {"clo.en4", "run.bcv", "run.slc", "sum.har"});
    EXPECT_NE(inode(path("clo.en4")), earlier) << "the earlier file is replaced, never written over";
    struct stat st {};
    ASSERT_EQ(::stat(path("clo.en4").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    expectSavedClosure(path("clo.en4"), {"xfs", "pnum"});
}

// A run that ends before the editor's save has completed the file leaves the earlier file of
// that name as it was, the same file byte for byte, and no other file.
TEST_F(FilesOfARun, ARunEndingBeforeTheEditorsSaveLeavesTheEarlierEnvironmentFile)
{
    // The earlier file: the standard closure, saved by a run of a Command file.
    const auto saving = runCmf(std::string(kFiles) + kClosure + "method = johansen ;\nsave environment file clo ;\n");
    ASSERT_EQ(saving.status, 0) << saving.output;
    for (const std::string name : {"run.sl4", "run.slc", "sum.har", "upd.har"}) fs::remove(path(name));
    struct Ending {
        std::string closure;  // the answers to the closure's questions, the last ones given
        std::string shown;
    };
    for (const Ending& e : {
             // The answers end in the editor.
             Ending{"n\nm\nsx xfs pnum\n", "(E--END OF FILE DURING READ)"},
             Ending{"n\nm\nsx xfs pnum\nnonsense\n", "This is not one of the expected commands."},
             // A closure that cannot be used is not saved.
             Ending{"n\nm\nsx xfs\nsave\nclo\n", "and will NOT be saved to an Environment file.)"},
             // The closure is read from clo.en4, which the run holds as its input.
             Ending{"e\ne\nclo\nm\nsn pnum\nsx pnum\nsave\nclo\nf\nu\n" + std::string(kAnswersAfterClosure),
                    "(E-New file would replace an input file of this run)"},
         }) {
        SCOPED_TRACE(e.closure);
        testing_support::writeText(path("run.sti"), kAnswersBeforeClosure + e.closure);
        const Snapshot before = snapshot();
        const ino_t earlier = inode(path("clo.en4"));
        const auto r = testing_support::runProgram({"-sti", "run.sti"}, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(shows(r.output, e.shown)) << r.output;
        EXPECT_TRUE(shows(r.output, kTerminated)) << r.output;
        EXPECT_FALSE(shows(r.output, "(Environment saved.)")) << r.output;
        expectFolder(before, {});
        EXPECT_EQ(inode(path("clo.en4")), earlier);
    }
    expectSavedClosure(path("clo.en4"), {"xfs", "pnum"});
}

// The editor's save on a file system that reports a failed write as the file is closed: the
// closure is not said to be saved, the run ends there naming the file and the system's
// reason, and the name holds what it held before, the earlier file or none.
TEST_F(FilesOfARun, AnEnvironmentFileWhoseCloseFailsIsNotKept)
{
    testing_support::writeText(path("run.sti"), std::string(kAnswersBeforeClosure) + kClosureSavedInTheEditor +
                                                    kAnswersAfterClosure);
    const std::string failingClose = std::string("exec env LD_PRELOAD=") + FAILCLOSE_LIBRARY +
                                     " VASK_FAIL_CLOSE=.en4 ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\""
                                     " ./economy -sti run.sti";
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "an earlier file" : "no earlier file");
        if (earlier) testing_support::writeText(path("clo.en4"), "an earlier file\n");
        const Snapshot before = snapshot();
        const ino_t earlierInode = inode(path("clo.en4"));
        const auto r = testing_support::runProgram({"-c", failingClose}, dir.path().string(), "", "/bin/sh");
        EXPECT_EQ(r.status, 1) << r.output;
        for (const char* text : {"The system could not complete the operation on the file 'clo.en4': Input/output error.",
                                 "(E-Error closing unit)", kTerminated})
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, "(Environment saved.)")) << r.output;
        EXPECT_FALSE(shows(r.output, "(Kept the complete file 'clo.en4'.)")) << r.output;
        expectFolder(before, {});
        if (earlier) {
            EXPECT_EQ(inode(path("clo.en4")), earlierInode);
        }
    }
}

// The final updated data is complete when the post-simulation job begins: whatever becomes
// of that job, the file stays whole.
TEST_F(FilesOfARun, APostSimulationJobNeverDeletesTheFinalUpdatedData)
{
    const auto plain = runCmf(std::string(kFiles) + kClosure + kGragg2);
    ASSERT_EQ(plain.status, 0) << plain.output;
    const auto expected = dataArrays("upd.har");
    fs::remove(dir.file("upd.har"));
    const auto r = runCmf(std::string(kFiles) + kClosure + kGragg2 +
                          "xpostsim (begin) ;\nxset PS size 3 ;\nxpostsim (end) ;\n");
    ASSERT_TRUE(fs::exists(dir.file("upd.har"))) << r.output;
    EXPECT_EQ(dataArrays("upd.har"), expected) << r.output;
}

TEST_F(FilesOfARun, TwoRunsShareAFolder)
{
    // A small LHS store makes each run park it on its work file while the store grows.
    const auto cmf = [](const std::string& name) {
        return "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = " + name +
               "-sum.har ;\nupdated file basedata = " + name + "-upd.har ;\nverbal description = shared folder ;\n" + kClosure + kGragg2 +
               "start with mmnz = 20 ;\n";
    };
    testing_support::writeText(dir.file("a.cmf"), cmf("a"));
    testing_support::writeText(dir.file("b.cmf"), cmf("b"));
    const auto alone = testing_support::runProgram({"-cmf", "a.cmf"}, dir.path().string(), "", program());
    ASSERT_EQ(alone.status, 0) << alone.output;
    // The store grows through the work file that each run names for itself.
    ASSERT_TRUE(shows(alone.output, "(Opened new file 'zkxxx-")) << alone.output;
    const auto expected = dataArrays("a-upd.har");
    for (const char* name : {"a-upd.har", "a-sum.har", "a.sl4", "a.slc"}) fs::remove(dir.file(name));
    const Snapshot before = snapshot();

    const std::string both = "(./economy -cmf a.cmf </dev/null >a.out 2>&1; echo $? >a.rc) &\n"
                             "(./economy -cmf b.cmf </dev/null >b.out 2>&1; echo $? >b.rc) &\nwait\n";
    testing_support::runProgram({"-c", both}, dir.path().string(), "", "/bin/sh");
    for (const std::string name : {"a", "b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testing_support::readText(dir.file(name + ".rc")), "0\n")
            << testing_support::readText(dir.file(name + ".out"));
        EXPECT_EQ(dataArrays(name + "-upd.har"), expected);
        EXPECT_TRUE(shows(testing_support::readText(dir.file(name + ".out")), "(Opened new file 'zkxxx-"));
    }
    expectFolder(before, {"a.out", "a.rc", "a-upd.har", "a-sum.har", "a.sl4", "a.slc", "b.out", "b.rc", "b-upd.har",
                          "b-sum.har", "b.sl4", "b.slc"});
}

// The lines of a text that are not blank, in order.
std::vector<std::string> linesNotBlank(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    return lines;
}

// Each file the run writes may grow to a few blocks only: the first write past that fails
// as on a full disk, whichever file it is, a work file or the log included. The run stops
// there, its last line says which file had no room and why, it never says it completed,
// and it leaves the outputs it completed before and the log (as far as it got); a run whose
// log alone meets the limit as its last lines are written has put its outputs in place already.
TEST_F(FilesOfARun, ARunOutOfRoomSaysSoAndLeavesOnlyCompleteFiles)
{
    struct Room {
        std::string statements;
        int blocks;                   // of 512 bytes
        std::string file;             // a pattern of the file that meets the limit
        std::set<std::string> made;   // complete before it
        std::string log = "";         // the log it leaves, as far as it got
        std::string words = "";       // further command-line words
        bool logWhole = false;        // the log is whole and names the file last
    };
    // The run's folder as a pattern of itself.
    const std::string folder =
        std::regex_replace(dir.path().string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    const std::string euler = "method = euler ;\nsteps = 40 ;\n";
    // The Solution file meets the limit as it is closed, when the files before it are complete;
    // a log that has room then names the file last, before its end, and the terminal the log.
    // Without an SLC file the first file to outgrow 3 KB is the Data Work file, which the
    // second pass reads back; the log of 40 Euler steps outgrows every other file, and meets
    // the limit as it is written out at the head of a pass, before any output is complete.
    for (const Room& room : {Room{kGragg2, 4, "sum.har", {}},
                             Room{kGragg2, 16, folder + "/run.slc", {"sum.har"}},
                             Room{kGragg2, 26, folder + "/run.sl4", {"run.slc", "sum.har", "upd.har"}},
                             Room{std::string(kGragg2) + "log file = run.log ;\n", 26, folder + "/run.sl4",
                                  {"run.log", "run.slc", "sum.har", "upd.har"}, "run.log", "", true},
                             Room{std::string(kGragg2) + "slc file = no ;\n", 6, folder + "/run-[0-9]+\\.dwk", {"sum.har"}},
                             // The log, written out at each phase, runs out of room before the
                             // simulation ends: what was complete by then stays.
                             Room{euler + "log file = run.log ;\n", 40, "run.log", {"run.log", "run.slc", "sum.har"},
                                  "run.log"},
                             Room{euler, 40, "my.log", {"my.log", "run.slc", "sum.har"}, "my.log", " -los my.log"}}) {
        SCOPED_TRACE(room.file + " " + room.log);
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + room.statements);
        const Snapshot before = snapshot();
        const auto r = testing_support::runProgram(
            {"-c", "ulimit -f " + std::to_string(room.blocks) + "; exec ./economy -cmf run.cmf" + room.words},
            dir.path().string(), "", "/bin/sh");
        EXPECT_EQ(r.status, 1) << r.output;
        const std::regex failure(" %% There is no room left to write the file '" + room.file + "': File too large\\.");
        const std::vector<std::string> shown = linesNotBlank(r.output);
        ASSERT_FALSE(shown.empty());
        if (room.logWhole) {
            EXPECT_EQ(shown.back(), " (Output has also been written to log file 'run.log'.)");
            const std::vector<std::string> logged = linesNotBlank(testing_support::readText(dir.file(room.log)));
            ASSERT_GE(logged.size(), 2u);
            EXPECT_TRUE(logged.back().starts_with("This run ended ")) << logged.back();
            EXPECT_TRUE(std::regex_match(logged[logged.size() - 2], failure)) << logged[logged.size() - 2];
        } else {
            EXPECT_TRUE(std::regex_match(shown.back(), failure)) << r.output;
        }
        EXPECT_TRUE(shows(r.output, kTerminated)) << r.output;
        for (const char* text : {"completed without error", "A fatal error has occurred"})
            EXPECT_FALSE(shows(r.output, text)) << r.output;
        expectFolder(before, room.made);
        if (!room.log.empty()) {
            const std::string log = testing_support::readText(dir.file(room.log));
            EXPECT_LE(log.size(), room.blocks * 512u);
            EXPECT_EQ(shows(log, kTerminated), room.logWhole);
            EXPECT_FALSE(shows(log, "completed without error"));
        }
        for (const std::string& name : room.made) fs::remove(dir.file(name));
    }
}

// A regular file takes the terminal lines in blocks, where a pipe takes each as it is
// written. Either way the run shows the same lines in the same order, whether it completes,
// stops on a faulty statement or runs out of room; and a terminal file that has no room for
// a block fails the run, which leaves only the outputs it completed before.
TEST_F(FilesOfARun, TerminalOutputToAFileIsTheOutputThroughAPipe)
{
    struct Case {
        std::string statements;
        std::string limit;  // the shell's words before the program
        std::string words;  // after it
        int status;
    };
    const auto runShell = [&](const std::string& command) {
        return testing_support::runProgram({"-c", command}, dir.path().string(), "", "/bin/sh");
    };
    const auto removeMade = [&](const Snapshot& before) {
        for (const auto& [name, bytes] : snapshot())
            if (!before.count(name)) fs::remove(dir.file(name));
    };
    for (const Case& c : {Case{kGragg2, "", "", 0},
                          Case{std::string(kGragg2) + "xsubset MOB is subset of SECT ;\n", "", "", 1},
                          Case{"method = euler ;\nsteps = 40 ;\n", "ulimit -f 40; ", " -los my.log", 1}}) {
        SCOPED_TRACE(c.statements + c.words);
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + c.statements);
        const Snapshot before = snapshot();
        const auto piped = runShell(c.limit + "exec ./economy -cmf run.cmf" + c.words);
        EXPECT_EQ(piped.status, c.status) << piped.output;
        removeMade(before);
        EXPECT_EQ(runShell(c.limit + "exec ./economy -cmf run.cmf" + c.words + " >terminal.txt 2>&1").status, c.status);
        EXPECT_EQ(wholerun::sameInEveryRun(testing_support::readText(dir.file("terminal.txt"))),
                  wholerun::sameInEveryRun(piped.output));
        removeMade(before);
    }
    // The terminal file, appended to, is a little short of a limit that every other file
    // stays well within. Its first block meets the limit during the run, which stops there
    // with no output complete; or, when the log alone takes the run's lines, as the run
    // stops (the lines held until then are the few written before the log was opened), when
    // every output is complete and kept.
    constexpr std::size_t kLimit = 200 * 512;
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + kGragg2);
    using Made = std::set<std::string>;
    for (const auto& [logWords, made] :
         {std::pair<std::string, Made>{" -log run.log", {"run.log", "terminal.txt"}},
          {" -lon run.log", {"run.log", "run.sl4", "run.slc", "sum.har", "terminal.txt", "upd.har"}}}) {
        SCOPED_TRACE(logWords);
        const Snapshot before = snapshot();
        testing_support::writeText(dir.file("terminal.txt"), std::string(kLimit - 100, '.'));
        const std::string command = "ulimit -f 200; exec ./economy -cmf run.cmf" + logWords + " >>terminal.txt 2>&1";
        EXPECT_EQ(runShell(command).status, 1);
        EXPECT_EQ(fs::file_size(dir.file("terminal.txt")), kLimit);
        const std::string log = testing_support::readText(dir.file("run.log"));
        for (const char* text : {"**ERROR during write to unit", kTerminated}) EXPECT_TRUE(shows(log, text)) << log;
        EXPECT_FALSE(shows(log, "completed without error")) << log;
        expectFolder(before, made);
        removeMade(before);
    }
}

// Runs that fail while files are still being written leave none of them, and the clean-up
// deletes each without trying to open it again.
const std::vector<Row> kFailuresWhileWriting = {
    {.name = "ASubsetRefusedInThePreliminaryPassLeavesNoSummary",
     .cmf = std::string("{files}{closure}") + kGragg2 + "xsubset MOB is subset of SECT ;\n",
     .status = 1,
     .shows = {"(Deleted incomplete file 'sum.har.", kTerminated},
     .hides = {"UNABLE TO OPEN", "already connected"}},
    {.name = "AClosureErrorInAGraggRunOfThreeSolutionsLeavesNoSummary",
     .cmf = std::string("{files}") + kTooFewExogenous + "method = gragg ;\nsteps = 2 4 6 ;\n",
     .status = 1,
     .shows = {"(You require 1 more exogenous.)", kTerminated},
     .hides = {"UNABLE TO OPEN", "already connected"}},
    {.name = "ARefusedClosureFromASolutionFileLeavesNoSummary",
     .cmf = std::string("{files}take closure from solution file missing ;\nshock xfs 1 = 10 ;\n") + kGragg2,
     .status = 1,
     .shows = {"%% Cannot take closure from solution file 'missing.sl4': there is no such file.", kTerminated},
     .hides = {"UNABLE TO OPEN", "already connected"},
     .kept = kTemporaryLog},
};
WHOLE_RUN_TABLE(FailuresWhileWriting, kFailuresWhileWriting);

// A run of the program whose output comes through a pipe of one page, so that the program
// is never more than a page ahead of what the test has read.
class PipedRun {
public:
    PipedRun(const std::string& program, const std::string& folder, const std::vector<std::string>& args)
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        ::fcntl(fds[0], F_SETPIPE_SZ, 4096);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::dup2(fds[1], STDERR_FILENO);
            ::close(fds[0]);
            if (::chdir(folder.c_str()) != 0) ::_exit(127);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~PipedRun() { ::close(out_); }

    // Reads until `text` shows; false at the end of the output.
    bool readUntil(const std::string& text)
    {
        while (output_.find(text) == std::string::npos) {
            if (!readSome()) return false;
        }
        return true;
    }
    void signal(int number) { ::kill(pid_, number); }
    // Reads the rest and waits for the end; the raw wait status.
    int finish()
    {
        while (readSome()) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return status;
    }
    const std::string& output() const { return output_; }

private:
    bool readSome()
    {
        char buffer[512];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

// A signal at any point of a run ends it as an error does: the line that says so, the
// clean-up, a status that is not 0. Every output left is complete, every input unchanged,
// and no temporary or work file stays.
TEST_F(FilesOfARun, AStopSignalEndsTheRunWithOnlyCompleteOutputs)
{
    struct Moment {
        int signal;
        const char* name;
        const char* after;  // the progress line the signal follows
    };
    const std::string cmf = std::string(kFiles) + "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 40 ;\n" +
                            "method = gragg ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n";
    testing_support::writeText(dir.file("run.cmf"), cmf);
    // A run stopped before its files are named keeps its temporary log, as after any error.
    const std::set<std::string> outputs = {"run.sl4", "run.slc", "run.xac", "sum.har", "upd.har", "zkxx1.log"};
    for (const Moment& m : {Moment{SIGTERM, "SIGTERM", "(Opened new file"},
                            Moment{SIGTERM, "SIGTERM", "Beginning the preliminary pass"},
                            Moment{SIGTERM, "SIGTERM", "Beginning pass number 2 of 3-pass"},
                            Moment{SIGTERM, "SIGTERM", "Beginning pass number 3 of 5-pass"},
                            Moment{SIGTERM, "SIGTERM", "Beginning pass number 6 of 7-pass"},
                            Moment{SIGINT, "SIGINT", "Beginning pass number 4 of 5-pass"},
                            Moment{SIGHUP, "SIGHUP", "Beginning pass number 2 of 7-pass"}}) {
        SCOPED_TRACE(std::string(m.name) + " after " + m.after);
        const Snapshot before = snapshot();
        PipedRun run(program(), dir.path().string(), {"-cmf", "run.cmf"});
        ASSERT_TRUE(run.readUntil(m.after)) << run.output();
        run.signal(m.signal);
        const int status = run.finish();
        ASSERT_TRUE(WIFEXITED(status)) << run.output();
        EXPECT_NE(WEXITSTATUS(status), 0) << run.output();
        for (const std::string& text : {"%% The run was stopped by the signal " + std::string(m.name) + ".",
                                        std::string(kTerminated)})
            EXPECT_TRUE(shows(run.output(), text)) << "missing: " << text << "\n" << run.output();
        const Snapshot after = snapshot();
        for (const auto& [name, bytes] : before) {
            const auto it = after.find(name);
            EXPECT_TRUE(it != after.end() && it->second == bytes) << "input changed: " << name;
        }
        for (const auto& [name, bytes] : after) {
            if (before.count(name)) continue;
            EXPECT_TRUE(outputs.count(name)) << "left behind: " << name;
            if (name.ends_with(".xac") || name.ends_with(".log")) {
                EXPECT_TRUE(!bytes.empty() && bytes.back() == '\n') << name;
            } else if (outputs.count(name)) {
                EXPECT_TRUE(hareader::read(dir.file(name)).ok()) << "incomplete: " << name;
            }
            fs::remove(dir.file(name));
        }
    }
}

}  // namespace

}  // namespace wholeruns_files_test
