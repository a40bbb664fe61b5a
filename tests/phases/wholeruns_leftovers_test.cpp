// Whole runs of the test model that once left files behind: a run without final updates
// must still clear away its step and per-solution versions of the data (and is refused
// when a post-simulation job would need them), and a run that fails for want of accuracy
// the data it kept for a later subinterval and an empty automatic-accuracy log. And what a
// run killed outright leaves: a later run deletes exactly the files the killed run's claims
// list, once their locks are free, and never a file by the look of its name nor one it uses.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "phases/wholerun.h"

namespace wholeruns_leftovers_test {

namespace {

namespace fs = std::filesystem;
using wholerun::Row;
using wholerun::Snapshot;

// The outputs of a run that writes no updated data.
const std::vector<std::string> kWithoutUpdates{"run.sl4", "run.slc", "sum.har"};
constexpr const char* kPostsimDisplay = "xpostsim (begin) ;\nxdisplay xf ;\nxpostsim (end) ;\n";

const std::vector<Row> kWithoutFinalUpdates = {
    // Each step but the last writes the data for the next; the last reads them and writes none.
    {.name = "EulerStepVersionsGoWithoutAFinalUpdate",
     .cmf = "{files}{closure}method = euler ;\nsteps = {steps} ;\nNUD = yes ;\n",
     .kept = kWithoutUpdates,
     .gone = {"upd.har"},
     .check = wholerun::order(1, {2, 3, 4})},
    // Each solution writes its own version, which only the extrapolated update would read.
    {.name = "PerSolutionVersionsGoWithoutAFinalUpdate",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 2 4 6 ;\nNUD = yes ;\n",
     .kept = kWithoutUpdates,
     .gone = {"upd.har"},
     .check = {.kind = wholerun::Check::Kind::exact, .relative = 1e-5, .absolute = 1e-6, .data = false}},
    // The post-simulation job works on the updated data: a run that writes none is refused
    // before it simulates, unless postsim processing is off.
    {.name = "PostSimulationStatementsNeedTheUpdatedData",
     .cmf = std::string("{files}{closure}method = johansen ;\nNUD = yes ;\n") + kPostsimDisplay,
     .status = 1,
     .shows = {"%% Cannot do postsim statements since you are not writing updated data.",
               "[Remove \"nud = yes ;\" from your Command file if it is there.]",
               "(E-Must do updated data for postsim statements)"},
     .hides = {"internal program error", "Beginning pass number"},
     .kept = {"zkxx1.log"}},
    {.name = "PostSimulationStatementsLeftUndoneNeedNoUpdatedData",
     .cmf = std::string("{files}{closure}method = johansen ;\nNUD = yes ;\npostsim = no ;\n") + kPostsimDisplay,
     .shows = {"(Will NOT do postsim processing.)"},
     .hides = {"internal program error"},
     // The job's display is not done: no Display file of headers only.
     .kept = kWithoutUpdates,
     .gone = {"upd.har", "run.dis"},
     .check = {.kind = wholerun::Check::Kind::linear, .relative = 1e-5, .absolute = 1e-6, .data = false}},
};
WHOLE_RUN_TABLE(WithoutFinalUpdates, kWithoutFinalUpdates);

constexpr const char* kClosure = "exogenous xfs pnum ;\nrest endogenous ;\n";

// The summary and SLC files are complete before the simulation begins, and a run that fails
// keeps them; the data of an incomplete simulation go.
const std::vector<Row> kInaccurateRuns = {
    // The first subinterval writes the data the second would start from, then fails.
    {.name = "AccuracyTooLowBeforeTheLastSubinterval",
     .cmf = std::string("{files}") + kClosure +
            "shock xfs(\"lab\") = 900 ;\nmethod = euler ;\nsteps = 1 2 3 ;\nsubintervals = 2 ;\n",
     .status = 1,
     .shows = {"(E-Accuracy too low)"},
     .kept = {"run.slc", "sum.har"},
     .gone = {"upd.har", "run.sl4"}},
    // Subintervals are accepted until one cannot be made short enough; here the first.
    {.name = "InsufficientAccuracyLeavesNoEmptyLog",
     .cmf = std::string("{files}") + kClosure +
            "shock xfs(\"lab\") = 50 ;\nmethod = euler ;\nsteps = 1 2 3 ;\nautomatic accuracy = yes ;\n"
            "accuracy figures = 6 ;\nminimum subinterval length = 0.4 ;\n",
     .status = 1,
     .shows = {"(E-Insufficient accuracy)", "(Incomplete new automatic-accuracy log file has been deleted.)"},
     .kept = {"run.slc", "sum.har"},
     .gone = {"upd.har", "run.sl4"}},
};
WHOLE_RUN_TABLE(InaccurateRuns, kInaccurateRuns);

// --- What a run killed outright leaves ---------------------------------------------------------

constexpr const char* kDeleted = "', left by a run that has ended.)";

// The statements naming a run's data, summary and updated data, after the Auxiliary files.
std::string files(const std::string& base, const std::string& summary, const std::string& updated)
{
    return "auxiliary files = economy ;\nfile basedata = " + base + " ;\nfile summary = " + summary +
           " ;\nupdated file basedata = " + updated + " ;\nverbal description = labour supply up ;\n";
}

// run.cmf: Gragg in two subintervals, so that a kill finds work files and data of the steps.
const std::string kKilledCmf = files("base.har", "sum.har", "upd.har") + EconomyRun::kClosure +
                               "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n";

class ClaimsOfAKilledRun : public EconomyRun {
protected:
    void SetUp() override
    {
        EconomyRun::SetUp();
        testing_support::writeText(dir.file("run.cmf"), kKilledCmf);
    }
    // The program with the command-line `words`, through the shell with `environment` set.
    testing_support::RunResult runShell(const std::string& words, const std::string& environment = "")
    {
        return testing_support::runProgram({"-c", "exec env " + environment + " ./economy " + words},
                                           dir.path().string(), "", "/bin/sh");
    }
    // Runs run.cmf killed outright at `moment` ("<phase>/<n>"): it leaves its claims and the
    // files it was writing under temporary names, which are returned.
    std::set<std::string> killedAt(const std::string& moment)
    {
        const Snapshot before = snapshot();
        const auto r = runShell("-cmf run.cmf", "VASK_TEST_SIGNAL=" + moment + "/" + std::to_string(SIGKILL));
        EXPECT_TRUE(r.status == -1 || r.status == 128 + SIGKILL) << r.status << r.output;
        std::set<std::string> left;
        for (const auto& [name, bytes] : snapshot())
            if (!before.count(name) && name.ends_with(".part")) left.insert(name);
        EXPECT_FALSE(left.empty());
        for (const auto& [name, bytes] : snapshot())
            if (!before.count(name) && name.starts_with("zkxx")) fs::remove(dir.file(name));  // its temporary log
        return left;
    }
    // The process number of the run whose claim is `claim`.
    pid_t runOf(const std::string& claim) const
    {
        const std::string text = testing_support::readText(dir.file(claim));
        const std::string mark = "claim of the run of process ";
        EXPECT_TRUE(text.starts_with(mark)) << text;
        return static_cast<pid_t>(std::stol(text.substr(mark.size())));
    }
    std::set<std::string> claims() const
    {
        std::set<std::string> found;
        for (const auto& [name, bytes] : snapshot())
            if (name.ends_with(".lock")) found.insert(name);
        return found;
    }
    Snapshot snapshot() const { return wholerun::snapshot(dir.path()); }
    ino_t inodeOf(const std::string& name) const
    {
        struct stat st {};
        EXPECT_EQ(::stat(dir.file(name).c_str(), &st), 0) << name;
        return st.st_ino;
    }
    // Each of `names` deleted, and the deletion shown naming it; and no other deletion shown.
    void expectDeleted(const std::string& output, const std::set<std::string>& names) const
    {
        for (const std::string& name : names) {
            EXPECT_TRUE(shows(output, "(Deleted '" + dir.file(name) + kDeleted)) << name << "\n" << output;
            EXPECT_FALSE(fs::exists(dir.file(name))) << name;
        }
        EXPECT_EQ(matches(output, "left by a run that has ended").size(), names.size()) << output;
    }
    // Every file of `before` but `deleted` and the claims as it was.
    void expectKept(const Snapshot& before, const std::set<std::string>& deleted) const
    {
        const Snapshot after = snapshot();
        for (const auto& [name, bytes] : before) {
            if (deleted.count(name) || name.ends_with(".lock")) continue;
            const auto it = after.find(name);
            EXPECT_TRUE(it != after.end() && it->second == bytes) << "changed or gone: " << name;
        }
    }
};

// A run is under way while its claims are locked, whatever its process number says, as a run
// in another container sharing the folder is: its files stay whatever another run in the
// folder does, and a run of its Command file is refused. Once the locks are free, the next
// run deletes exactly the files the claims list, naming each.
TEST_F(ClaimsOfAKilledRun, FilesOfARunWhoseClaimIsLockedStay)
{
    const std::set<std::string> left = killedAt("pass-begins/2");
    ASSERT_TRUE(std::any_of(left.begin(), left.end(), [](const std::string& n) { return n.starts_with("run-"); }));
    const pid_t pid = runOf("run.cmf.lock");
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_EQ(errno, ESRCH);
    // Each claim locked as the run holds it: those on its inputs shared, as every run reading
    // them shares them.
    std::vector<int> locks;
    for (const std::string& claim : claims()) {
        const bool input = claim == "base.har.lock" || claim.starts_with("economy.ax");
        locks.push_back(::open(dir.file(claim).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(locks.back(), (input ? LOCK_SH : LOCK_EX) | LOCK_NB), 0) << claim;
    }
    Snapshot before = snapshot();
    testing_support::writeText(dir.file("other.cmf"), files("base.har", "other-sum.har", "other-upd.har") +
                                                          EconomyRun::kClosure + "method = gragg ;\nsteps = 2 ;\n");
    const auto other = runShell("-cmf other.cmf");
    EXPECT_EQ(other.status, 0) << other.output;
    expectDeleted(other.output, {});
    wholerun::expectFolder(dir.path(), before, {"other.cmf", "other-sum.har", "other-upd.har", "other.sl4", "other.slc"});

    before = snapshot();
    const auto again = runShell("-cmf run.cmf");
    EXPECT_EQ(again.status, 1) << again.output;
    EXPECT_TRUE(shows(again.output, "(E-Command file in use by another run)")) << again.output;
    wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
    fs::remove(dir.file("zkxx1.log"));

    for (const int fd : locks) ::close(fd);
    before = snapshot();
    const auto next = runShell("-cmf run.cmf");
    EXPECT_EQ(next.status, 0) << next.output;
    expectDeleted(next.output, left);
    expectKept(before, left);
    EXPECT_TRUE(claims().empty());
}

// Files named as a killed run's temporary files would be, with its process number, are never
// deleted by the look of their names: the run's base data, shock file, Stored-input file and
// Command file so named, and a user's notes, all stay byte for byte while the files the
// killed run's claims list go.
TEST_F(ClaimsOfAKilledRun, NoFileIsDeletedByTheLookOfItsName)
{
    const std::set<std::string> left = killedAt("pass-begins/2");
    const std::string n = std::to_string(runOf("run.cmf.lock"));
    const std::string base = "r-upd.har." + n + ".part", shocks = "run.slc." + n + "-1.part",
                      stored = "run.sl4.99999.part", cmf = "x.sl4." + n + ".part";
    fs::copy_file(dir.file("base.har"), dir.file(base));
    testing_support::writeText(dir.file(shocks), "2 real ;\n10 5\n");
    testing_support::writeText(dir.file(stored), "cmf\nrun.cmf\n");
    testing_support::writeText(dir.file("notes-" + n + ".txt." + n + ".part"), "a user's notes\n");
    testing_support::writeText(dir.file("run.cmf"), files(base, "sum.har", "r-upd.har") +
                                                        "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs = file " +
                                                        shocks + " ;\nmethod = gragg ;\nsteps = 2 ;\n");
    testing_support::writeText(dir.file(cmf), files("base.har", "x-sum.har", "x-upd.har") + EconomyRun::kClosure +
                                                  "method = gragg ;\nsteps = 2 ;\nsolution file = x ;\n");
    Snapshot before = snapshot();
    const auto fromStoredInput = runShell("-sti " + stored);
    EXPECT_EQ(fromStoredInput.status, 0) << fromStoredInput.output;
    expectDeleted(fromStoredInput.output, left);
    expectKept(before, left);
    for (const char* made : {"sum.har", "r-upd.har", "run.sl4", "run.slc"}) EXPECT_TRUE(fs::exists(dir.file(made))) << made;

    before = snapshot();
    // The killed run's claim on the base data, which this run reads, goes with this run's.
    before.erase("base.har.lock");
    const auto fromCommandFile = runShell("-cmf " + cmf);
    EXPECT_EQ(fromCommandFile.status, 0) << fromCommandFile.output;
    expectDeleted(fromCommandFile.output, {});
    wholerun::expectFolder(dir.path(), before, {"x-sum.har", "x-upd.har", "x.sl4", "x.slc"});
}

// A file a killed run's claim lists is still never deleted when the run that takes the claim
// over uses it: here the file the killed run held for its commit as its updated data, written
// over in place with base data, is the next run's base data.
TEST_F(ClaimsOfAKilledRun, AListedFileTheRunUsesStays)
{
    const std::set<std::string> left = killedAt("commit/1");
    const std::string updated = "upd.har." + std::to_string(runOf("run.cmf.lock")) + ".part";
    ASSERT_TRUE(left.count(updated)) << updated;
    const ino_t inode = inodeOf(updated);
    testing_support::writeBytes(dir.file(updated), testing_support::readBytes(dir.file("base.har")));
    ASSERT_EQ(inodeOf(updated), inode);
    testing_support::writeText(dir.file("next.cmf"), files(updated, "next-sum.har", "upd.har") + EconomyRun::kClosure +
                                                         "method = gragg ;\nsteps = 2 ;\nsolution file = next ;\n");
    const Snapshot before = snapshot();
    const auto next = runShell("-cmf next.cmf");
    EXPECT_EQ(next.status, 0) << next.output;
    std::set<std::string> deleted = left;
    deleted.erase(updated);
    expectDeleted(next.output, deleted);
    expectKept(before, deleted);
    EXPECT_TRUE(fs::exists(dir.file("upd.har")));
}

// Where the file system refuses locks, the run says so once, naming the folder, and goes on
// without claims: it deletes nothing it cannot prove an ended run made, and leaves no claim.
TEST_F(ClaimsOfAKilledRun, AFolderThatRefusesLocksIsNamedOnceAndNothingIsDeleted)
{
    const std::set<std::string> left = killedAt("pass-begins/2");
    const std::set<std::string> claimsLeft = claims();
    const Snapshot before = snapshot();
    const auto r = runShell("-cmf run.cmf", std::string("LD_PRELOAD=") + NOLOCKS_LIBRARY +
                                                " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string folder = fs::canonical(dir.path()).string();
    EXPECT_TRUE(shows(r.output, "%% The file system of the folder '" + folder + "' refuses locks: this run goes on"))
        << r.output;
    EXPECT_EQ(matches(r.output, "refuses locks").size(), 1u) << r.output;
    expectDeleted(r.output, {});
    wholerun::expectFolder(dir.path(), before, {"sum.har", "upd.har", "run.sl4", "run.slc"});
    EXPECT_EQ(claims(), claimsLeft);
}

}  // namespace

}  // namespace wholeruns_leftovers_test
