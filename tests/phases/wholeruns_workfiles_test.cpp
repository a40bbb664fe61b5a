// The work files of a run and the opens that fail, as a user's folder sees them: whole runs of
// the test model's program that leave a user's files of the old work-file names alone, that
// run at once with another run of the same or of another Command file, and that cannot open a
// file for a reason the system gives. Every run must leave each file that was in the folder
// byte for byte as it was, and of the files it made only the complete outputs.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "phases/wholerun.h"

namespace wholeruns_workfiles_test {

namespace {

namespace fs = std::filesystem;

using wholerun::Row;
using wholerun::Snapshot;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
constexpr const char* kTerminated = "(The program terminated with an error.)";
constexpr const char* kNonRecovery = "non-recovery mode";
// A run that fails before its log file takes over keeps the temporary log as its only log.
const std::vector<std::string> kTemporaryLog = {"zkxx1.log"};

// The names the run's work files and the intermediate versions of its data would have if
// they were named from the Command file, the Solution file and the updated file alone: a
// user's files of these names belong to the user.
const std::vector<wholerun::File> kUsersFiles = [] {
    std::vector<wholerun::File> files;
    for (const char* name : {"upd.ud3", "upd.ud4", "upd.ud5", "upd.ud6", "upd.ud7", "upd.ud8", "run.pwk", "run.swk",
                             "run.dwk", "run.rdt", "run.cdk", "run.e2k", "run.exs", "run.inx", "run.el2", "run.en0",
                             "run.sbt", "run.bcv"})
        files.push_back({name, std::string("the user's own ") + name + "\n"});
    return files;
}();

const std::string kLongRoot(260, 'x');
// A Solution file's name of 255 bytes with its suffix: legal, but its work files' names, which add the
// process number, are not, whatever that number.
const std::string kRoot251(251, 'y');

// An earlier run that saves its Equations and BCV files under "old".
const wholerun::File kSavingRun{"save.cmf",
                                "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                                "updated file basedata = upd0.har ;\nverbal description = an earlier run ;\n{closure}"
                                "method = johansen ;\nequations file = old ;\nBCV file = old ;\n"};

const std::vector<Row> kRows = {
    {.name = "AUsersFilesOfTheOldWorkFileNamesAreLeftAlone",
     .cmf = std::string("{files}{closure}") + kGragg + "subtotal xfs(\"lab\") = labour ;\n",
     .files = kUsersFiles,
     .kept = wholerun::kOutputs,
     .check = wholerun::exact(1e-4, 1e-6)},
    {.name = "ASolutionFileInAMissingFolderNamesTheFolderAndTheSystemsReason",
     .cmf = "{files}{closure}method = johansen ;\nsolution file = nofolder/sol ;\n",
     .status = 1,
     .shows = {"**UNABLE TO OPEN NEW FILE 'nofolder/sol.sl4'.", "(The system's reason: No such file or directory.)",
               "(The folder 'nofolder' does not exist.)", "(E-Unable to open Solution file)", kTerminated},
     .hides = {kNonRecovery},
     .kept = kTemporaryLog},
    {.name = "ANewEquationsFileInAMissingFolderNamesTheFolder",
     .cmf = "{files}{closure}method = johansen ;\nequations file = nofolder/eq ;\n",
     .status = 1,
     .shows = {"**UNABLE TO OPEN NEW FILE 'nofolder/eq.eq4'.", "(The system's reason: No such file or directory.)",
               "(The folder 'nofolder' does not exist.)", "(E-Could not open Equations file)"},
     .hides = {kNonRecovery, "Incomplete new"},
     .kept = kTemporaryLog},
    {.name = "ASolutionNameOverTheSystemsLimitGivesTheSystemsReason",
     .cmf = "{files}{closure}method = johansen ;\nsolution file = " + kLongRoot + " ;\n",
     .status = 1,
     .shows = {"**UNABLE TO OPEN NEW FILE", "(The system's reason: File name too long.)",
               "(E-Unable to open Solution file)"},
     .hides = {kNonRecovery, "does not exist"},
     .kept = kTemporaryLog},
    {.name = "ASolutionNameWhoseWorkFilesNamesAreTooLongIsRefusedWhenTaken",
     .cmf = "{files}{closure}" + std::string(kGragg) + "solution file = " + kRoot251 + " ;\n",
     .status = 1,
     // The long names break across lines: the texts around them are checked.
     .shows = {"%% The Solution file name", ".sl4' cannot be used:", "this run would also write the file",
               ".swk', a name too long for the system.", "(The system's reason: File name too long.)",
               "(E-Solution file name too long)"},
     .hides = {"UNABLE TO OPEN"},
     .kept = kTemporaryLog},
    {.name = "AMissingBcvFileOfAnOldEquationsFileIsNamed",
     .cmf = "{files}{closure}method = johansen ;\nuse equations file old ;\nuse bcv file nob ;\n",
     .files = {kSavingRun},
     .before = {"save.cmf"},
     .status = 1,
     .shows = {"%% Cannot use Equations file without the BCV file 'nob.bcv'.", "(E-Could not open BCV file)"},
     .hides = {kNonRecovery, "(Incomplete new BCV file has been deleted.)", "UNABLE TO OPEN"},
     .kept = kTemporaryLog},
    {.name = "NoStepsOnTheCommandLineIsBlamedOnTheCommandLine",
     .cmf = std::string("{files}{closure}") + kGragg,
     .words = {"-steps=0"},
     .status = 1,
     .shows = {"%% Each number of steps must be at least one.",
               "(The numbers of steps are from \"-steps=0\" on the command line.)",
               "(E-Number of steps less than one)"},
     .hides = {"Semantic error in Command file statement"},
     .kept = kTemporaryLog},
};
WHOLE_RUN_TABLE(WorkFiles, kRows);

class RunsAtOnce : public EconomyRun {
public:
    // The Command file of a Gragg run (whose steps keep every intermediate version of the
    // data) writing the summary `summary`, the updated data `updated` and the Solution file `solution`.
    static std::string cmf(const std::string& summary, const std::string& updated, const std::string& solution)
    {
        return "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = " + summary +
               " ;\nupdated file basedata = " + updated + " ;\nsolution file = " + solution +
               " ;\nverbal description = runs at once ;\n" + kClosure + kGragg;
    }

    // The real arrays of a data file by header, read by the test's own reader.
    std::map<std::string, std::vector<float>> dataArrays(const std::string& name)
    {
        return wholerun::dataArrays(dir.file(name));
    }

    // Starts the program on each Command file of `cmfs` at once, in the test's folder; run k
    // writes its output to "k.out" and its exit status to "k.rc".
    void startAtOnce(const std::vector<std::string>& cmfs)
    {
        std::string script;
        for (std::size_t k = 0; k < cmfs.size(); ++k) {
            const std::string n = std::to_string(k);
            script += "(./economy -cmf " + cmfs[k] + " </dev/null >" + n + ".out 2>&1; echo $? >" + n + ".rc) &\n";
        }
        testing_support::runProgram({"-c", script + "wait\n"}, dir.path().string(), "", "/bin/sh");
    }
    std::string text(const std::string& name) { return testing_support::readText(dir.file(name)); }
    // Removes the files of `names` from the folder.
    void remove(const std::set<std::string>& names)
    {
        for (const std::string& name : names) fs::remove(dir.file(name));
    }
};

constexpr const char* kClaimed = "%% Another run of the Command file";

// Two Command files whose updated files share their stem ("u.har" and "u.dat") run at once,
// round after round: each runs whole on intermediate versions of its own.
TEST_F(RunsAtOnce, TwoCommandFilesWhoseUpdatedFilesShareAStemBothComplete)
{
    testing_support::writeText(dir.file("a.cmf"), cmf("a-sum.har", "u.har", "a"));
    testing_support::writeText(dir.file("b.cmf"), cmf("b-sum.har", "u.dat", "b"));
    const auto alone = testing_support::runProgram({"-cmf", "a.cmf"}, dir.path().string(), "", program());
    ASSERT_EQ(alone.status, 0) << alone.output;
    const auto expected = dataArrays("u.har");
    const std::set<std::string> outputs{"a-sum.har", "u.har", "a.sl4", "a.slc", "b-sum.har", "u.dat", "b.sl4", "b.slc"};
    remove(outputs);
    const Snapshot before = wholerun::snapshot(dir.path());
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        startAtOnce({"a.cmf", "b.cmf"});
        for (const char* k : {"0", "1"}) EXPECT_EQ(text(std::string(k) + ".rc"), "0\n") << text(std::string(k) + ".out");
        EXPECT_EQ(dataArrays("u.har"), expected);
        EXPECT_EQ(dataArrays("u.dat"), expected);
        std::set<std::string> made = outputs;
        made.insert({"0.out", "0.rc", "1.out", "1.rc"});
        wholerun::expectFolder(dir.path(), before, made);
        remove(made);
    }
}

// One Command file started several times at once: a run either completes or is refused at
// its start, before it makes any file but the temporary log that caught its output, and
// nothing of a run that completes is lost.
TEST_F(RunsAtOnce, OneCommandFileStartedSeveralTimesAtOnceRunsOnceAtATime)
{
    constexpr int kRuns = 6;
    testing_support::writeText(dir.file("run.cmf"), cmf("sum.har", "upd.har", "run"));
    const auto alone = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    ASSERT_EQ(alone.status, 0) << alone.output;
    const auto expected = dataArrays("upd.har");
    const std::set<std::string> outputs{"sum.har", "upd.har", "run.sl4", "run.slc"};
    remove(outputs);
    const Snapshot before = wholerun::snapshot(dir.path());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        startAtOnce(std::vector<std::string>(kRuns, "run.cmf"));
        std::set<std::string> made = outputs;
        int completed = 0;
        for (int k = 0; k < kRuns; ++k) {
            const std::string n = std::to_string(k);
            const std::string out = text(n + ".out");
            made.insert({n + ".out", n + ".rc"});
            if (text(n + ".rc") == "0\n") {
                ++completed;
                EXPECT_FALSE(shows(out, kClaimed)) << out;
                continue;
            }
            EXPECT_EQ(text(n + ".rc"), "1\n") << out;
            for (const std::string& line :
                 std::vector<std::string>{std::string(kClaimed) + " '" + dir.file("run.cmf") + "' is under way.",
                                          "(E-Command file in use by another run)", kTerminated})
                EXPECT_TRUE(shows(out, line)) << "missing: " << line << "\n" << out;
            const auto logs = matches(out, "log file 'zkxx[0-9]+\\.log'");
            ASSERT_EQ(logs.size(), 1u) << out;
            made.insert(logs[0].substr(10, logs[0].size() - 11));
        }
        EXPECT_GE(completed, 1);
        EXPECT_EQ(dataArrays("upd.har"), expected);
        wholerun::expectFolder(dir.path(), before, made);
        remove(made);
    }
}

// The claim is a lock that ends with its process: a claim file left by a run that was killed
// blocks no later run, which removes it and says so; a claim held by a living process
// refuses the run.
TEST_F(RunsAtOnce, OnlyALivingClaimRefusesARun)
{
    testing_support::writeText(dir.file("run.cmf"), cmf("sum.har", "upd.har", "run"));
    testing_support::writeText(dir.file("run.cmf.lock"), "claim of the run of process 999999999\n");
    Snapshot before = wholerun::snapshot(dir.path());
    before.erase("run.cmf.lock");
    const auto stale = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(stale.status, 0) << stale.output;
    EXPECT_TRUE(shows(stale.output, "(Removed the claim '" + dir.file("run.cmf.lock") + "' of a run that no longer exists.)"))
        << stale.output;
    wholerun::expectFolder(dir.path(), before, {"sum.har", "upd.har", "run.sl4", "run.slc"});

    testing_support::writeText(dir.file("run.cmf.lock"), "");
    before = wholerun::snapshot(dir.path());
    const auto held = testing_support::runProgram({"run.cmf.lock", "./economy", "-cmf", "run.cmf"},
                                                  dir.path().string(), "", "/usr/bin/flock");
    EXPECT_EQ(held.status, 1) << held.output;
    EXPECT_TRUE(shows(held.output, "(E-Command file in use by another run)")) << held.output;
    wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
}

// A Solution file in a folder the run may not write: the system's reason, not a guess alone.
// As the superuser may write anywhere, the run is then made as the user "nobody".
TEST_F(RunsAtOnce, AReadOnlyFolderGivesTheSystemsReason)
{
    const bool superuser = geteuid() == 0;
    if (superuser && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to run as another user";
    fs::create_directory(dir.file("ro"));
    testing_support::writeText(dir.file("run.cmf"), cmf("sum.har", "upd.har", "ro/sol"));
    fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (superuser) fs::permissions(dir.path(), fs::perms::all);
    const Snapshot before = wholerun::snapshot(dir.path());
    const auto r =
        superuser ? testing_support::runProgram({"--reuid=65534", "--regid=65534", "--clear-groups", "./economy", "-cmf",
                                                 "run.cmf"},
                                                dir.path().string(), "", "/usr/bin/setpriv")
                  : testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    for (const std::string& line : {std::string("**UNABLE TO OPEN NEW FILE 'ro/sol.sl4'."),
                                    std::string("(The system's reason: Permission denied.)"),
                                    std::string("(E-Unable to open Solution file)")})
        EXPECT_TRUE(shows(r.output, line)) << "missing: " << line << "\n" << r.output;
    EXPECT_FALSE(shows(r.output, "does not exist")) << r.output;
    wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
    EXPECT_TRUE(fs::is_empty(dir.file("ro")));
}

}  // namespace

}  // namespace wholeruns_workfiles_test
