// What a run that is stopped leaves, as a user's folder sees it: the run's outputs reach
// their names together at its end, so that a run stopped by a signal at any phase, killed,
// or failing leaves every earlier file as it was and no file of its own but the log; a
// signal that comes during the stop changes nothing; what a killed run left under its
// temporary names the next run of the same files deletes, and says so. Each run sends
// itself the signal at a named phase of the program's own list (VASK_TEST_SIGNAL).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/runphases.h"
#include "phases/economy_fixture.h"
#include "phases/wholerun.h"

namespace wholeruns_signals_test {

namespace {

// Whether a line of `output` reports the deletion of the left file `name` whole: the line
// that names it holds its report from the opening to the closing parenthesis.
bool reportedWhole(const std::string& output, const std::string& name)
{
    const std::string opening = "(Deleted '", closing = "', left by a run that has ended.)";
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t from = line.find(opening), to = line.find(closing);
        if (from == std::string::npos || to == std::string::npos || to < from) continue;
        const std::string path = line.substr(from + opening.size(), to - from - opening.size());
        if (path == name || path.ends_with("/" + name)) return true;
    }
    return false;
}

namespace fs = std::filesystem;

using wholerun::Snapshot;

constexpr const char* kTerminated = "(The program terminated with an error.)";
constexpr const char* kCompleted = "(The program has completed without error.)";

// The runs stopped: each writes a different set of outputs, some of them at the end only.
struct Case {
    std::string name;
    std::string statements;  // after the files, closure and shock
    bool postsim = false;
    std::vector<economy::SalesLimit> limits{};
};

const std::vector<Case> kCases = {
    {"GraggWithSubintervalsAndAccuracyFile",
     "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\nextrapolation accuracy file = yes ;\nlog file = run.log ;\n"},
    {"PostSimulationJob",
     "method = gragg ;\nsteps = 2 ;\nxfile (new, text) vt \"ps.txt\" ;\nxpostsim (begin) ;\nxset PS size 3 ;\n"
     "xwrite pf to file vt ;\nxdisplay (all,f,FAC) FSHR(f,\"manu\") ;\nxpostsim (end) ;\n",
     true},
    {"Complementarity", "method = gragg ;\nsteps = 2 4 6 ;\n", false, {{.kind = 'U', .upper = 82.0f}}},
    {"SavingLuEquationsAndBcvFiles",
     "method = euler ;\nsteps = 2 ;\nequations file = eq ;\nBCV file = eq ;\nsave LU file eq ;\n"},
};

// A name the run gives a file it is writing, or holds for its commit.
bool temporaryName(const std::string& name) { return std::regex_match(name, std::regex(R"(.*\.[0-9]+(-[0-9]+)?\.part)")); }

// A claim of the run on its Command file or one of its outputs: the name and ".lock".
bool claimName(const std::string& name) { return name.ends_with(".lock"); }

// The log the run keeps whatever becomes of it: the one it names, or the temporary log that
// takes the output of a run stopped before it names one; and the run's claims, which only
// a run that can no longer remove them leaves.
bool logOrClaim(const std::string& name)
{
    return name == "run.log" || claimName(name) || std::regex_match(name, std::regex(R"(zkxx[0-9]+\.log)"));
}

class StoppedRun : public EconomyRun, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        EconomyRun::SetUp();
        if (!GetParam().limits.empty()) {
            model = economy::limitedEconomyModel(GetParam().limits);
            auxfixture::writeAuxiliaryFiles(model, program());
            auxfixture::writeDataFile(model, dir.file("base.har"));
        }
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + GetParam().statements);
    }

    // The program on run.cmf through the shell, with `environment` set; stdout and stderr
    // to terminal.txt when `toFile`.
    testing_support::RunResult run(const std::string& environment, const std::string& words = "", bool toFile = false)
    {
        const std::string command = "exec env " + environment + " ./economy -cmf run.cmf" + words + (toFile ? " >terminal.txt 2>&1" : "");
        return testing_support::runProgram({"-c", command}, dir.path().string(), "", "/bin/sh");
    }
    testing_support::RunResult stoppedAt(std::string_view phase, int count, int signal, const std::string& how = "")
    {
        return run("VASK_TEST_SIGNAL=" + std::string(phase) + "/" + std::to_string(count) + "/" + std::to_string(signal) + how);
    }

    Snapshot snapshot() const { return wholerun::snapshot(dir.path()); }

    // Every file of `before` that is no log as it was; no other file but the
    // log and the claim.
    void expectEarlierFilesOnly(const Snapshot& before, const std::string& output)
    {
        const Snapshot after = snapshot();
        for (const auto& [name, bytes] : before) {
            if (logOrClaim(name)) continue;
            const auto it = after.find(name);
            EXPECT_TRUE(it != after.end() && it->second == bytes) << "earlier file changed: " << name << "\n" << output;
        }
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) || logOrClaim(name)) << "left behind: " << name << "\n" << output;
    }

    // The outputs of `complete` all there, each whole, and no other file.
    void expectOutputsOf(const Snapshot& complete, const std::string& output)
    {
        const Snapshot after = snapshot();
        std::set<std::string> want, got;
        for (const auto& [name, bytes] : complete) {
            if (!logOrClaim(name)) want.insert(name);
        }
        for (const auto& [name, bytes] : after) {
            if (!logOrClaim(name)) got.insert(name);
        }
        EXPECT_EQ(got, want) << output;
        for (const std::string& name : got) {
            if (name.ends_with(".har") || name.ends_with(".sl4")) {
                EXPECT_TRUE(hareader::read(dir.file(name)).ok()) << name;
            }
        }
    }

    // The log's verdict is the run's: one verdict, the one its exit status gives.
    void expectLogVerdict(int status)
    {
        if (!fs::exists(dir.file("run.log"))) return;
        const std::string log = testing_support::readText(dir.file("run.log"));
        EXPECT_EQ(shows(log, kCompleted), status == 0) << log;
        EXPECT_EQ(shows(log, kTerminated), status != 0) << log;
    }

    // The logs the run stopped or killed leaves go before the next run; its claims stay, for
    // the next run to find.
    void removeLogs()
    {
        for (const auto& [name, bytes] : snapshot())
            if (name != "run.cmf" && logOrClaim(name) && !claimName(name)) fs::remove(dir.file(name));
    }
};

// The phases at which a stop signal fails the run: all before the stop. The head of a pass
// is reached many times: the first, an early and a late one.
struct Moment {
    std::string_view phase;
    int count;
};
std::vector<Moment> momentsBeforeTheStop()
{
    std::vector<Moment> moments;
    for (std::size_t p = 0; p < std::size(kRunPhaseNames); ++p) {
        const auto phase = static_cast<RunPhase>(p);
        // A run settles a commit left part-way only where it finds one.
        if (phase == RunPhase::stop || phase == RunPhase::commit || phase == RunPhase::renaming ||
            phase == RunPhase::settling)
            continue;
        moments.push_back({kRunPhaseNames[p], 1});
        if (phase == RunPhase::passBegins || phase == RunPhase::subintervalBegins) moments.push_back({kRunPhaseNames[p], 2});
        if (phase == RunPhase::passBegins) moments.push_back({kRunPhaseNames[p], 9});
    }
    return moments;
}

std::string momentName(const Moment& m) { return std::string(m.phase) + " " + std::to_string(m.count); }

// A stop signal at any phase before the stop fails the run: the line that says so, status 1,
// every earlier file (outputs of an earlier run included) byte for byte as it was, and no
// file of the run's own but its log.
TEST_P(StoppedRun, ASignalBeforeTheCommitLeavesEveryEarlierFile)
{
    const auto earlier = run("");
    ASSERT_EQ(earlier.status, 0) << earlier.output;
    removeLogs();
    Snapshot before = snapshot();
    for (const Moment& m : momentsBeforeTheStop()) {
        SCOPED_TRACE(momentName(m));
        const auto r = stoppedAt(m.phase, m.count, SIGTERM);
        // Every run reaches each phase once, but a run with no post-simulation job its start.
        const bool reached = m.count == 1 && (m.phase != kRunPhaseNames[static_cast<int>(RunPhase::postsimJobBegins)] ||
                                              GetParam().postsim);
        if (r.status == 0 && !reached) {
            expectOutputsOf(before, r.output);
            removeLogs();
            before = snapshot();
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.output;
        for (const char* text : {"%% The run was stopped by the signal SIGTERM.", kTerminated})
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        expectLogVerdict(r.status);
        expectEarlierFilesOnly(before, r.output);
        removeLogs();
    }
}

// A signal that comes once the stop has begun is held: the run ends as it would have
// without it, its outputs committed, the verdict in the log and on the terminal the same.
TEST_P(StoppedRun, ASignalDuringTheStopChangesNothing)
{
    const auto earlier = run("");
    ASSERT_EQ(earlier.status, 0) << earlier.output;
    const Snapshot complete = snapshot();
    for (const RunPhase phase : {RunPhase::stop, RunPhase::commit, RunPhase::renaming}) {
        for (const int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(kRunPhaseNames[static_cast<int>(phase)]) + " " + std::to_string(signal));
            fs::remove(dir.file("upd.har"));
            const auto r = stoppedAt(kRunPhaseNames[static_cast<int>(phase)], 1, signal);
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_TRUE(shows(r.output, kCompleted)) << r.output;
            EXPECT_FALSE(shows(r.output, "stopped by the signal")) << r.output;
            expectLogVerdict(r.status);
            expectOutputsOf(complete, r.output);
        }
    }
}

// A killed run leaves, besides the earlier files, only names that are plainly temporary
// (and its log); the next run of the same Command file deletes them, says so, and completes.
TEST_P(StoppedRun, AKilledRunLeavesOnlyTemporaryNamesWhichTheNextRunDeletes)
{
    const auto earlier = run("");
    ASSERT_EQ(earlier.status, 0) << earlier.output;
    removeLogs();
    Snapshot before = snapshot();
    std::vector<Moment> moments = momentsBeforeTheStop();
    moments.push_back({kRunPhaseNames[static_cast<int>(RunPhase::stop)], 1});
    moments.push_back({kRunPhaseNames[static_cast<int>(RunPhase::commit)], 1});
    int leftSeen = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(momentName(m));
        const auto killed = stoppedAt(m.phase, m.count, SIGKILL);
        if (killed.status == 0) {  // a phase this run never reaches
            expectOutputsOf(before, killed.output);
            removeLogs();
            before = snapshot();
            continue;
        }
        std::set<std::string> left, claims;
        for (const auto& [name, bytes] : snapshot()) {
            if (before.count(name) && name != "run.log") {
                EXPECT_TRUE(bytes == before.at(name)) << "earlier file changed: " << name;
            } else if (claimName(name)) {
                claims.insert(name);
            } else if (!logOrClaim(name)) {
                EXPECT_TRUE(temporaryName(name)) << "left under a name not plainly temporary: " << name;
                left.insert(name);
            }
        }
        EXPECT_TRUE(killed.status == -1 || killed.status == 128 + SIGKILL) << killed.status << killed.output;
        leftSeen += static_cast<int>(left.size());
        removeLogs();
        const auto next = run("");
        EXPECT_EQ(next.status, 0) << next.output;
        // Each on one line, however long its path: never broken inside the quotes.
        for (const std::string& name : left)
            EXPECT_TRUE(reportedWhole(next.output, name)) << name << "\n" << next.output;
        // The killed run's claims are stale: the next run removes them and says so.
        for (const std::string& name : claims) {
            EXPECT_TRUE(shows(next.output, "/" + name + "' of a run that no longer exists.)"))
                << name << "\n" << next.output;
            EXPECT_FALSE(fs::exists(dir.file(name))) << name;
        }
        expectOutputsOf(before, next.output);
        removeLogs();
        before = snapshot();
    }
    EXPECT_GT(leftSeen, 0);  // some phase had files under temporary names
}

// A rerun that fails (a subset statement the sets contradict) leaves every earlier output.
TEST_P(StoppedRun, AFailedRerunKeepsTheEarlierOutputs)
{
    const auto earlier = run("");
    ASSERT_EQ(earlier.status, 0) << earlier.output;
    const Snapshot before = snapshot();
    testing_support::writeText(dir.file("run.cmf"),
                               std::string(kFiles) + kClosure + GetParam().statements + "xsubset MOB is subset of SECT ;\n");
    const Snapshot withFailingCmf = snapshot();
    const auto r = run("");
    EXPECT_EQ(r.status, 1) << r.output;
    expectLogVerdict(r.status);
    // The Display file of a run stopped part-way is incomplete: the earlier one stays.
    expectEarlierFilesOnly(withFailingCmf, r.output);
    EXPECT_EQ(before.size(), withFailingCmf.size());
}

INSTANTIATE_TEST_SUITE_P(Runs, StoppedRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

using OutputsOfARun = EconomyRun;

// No write within the grace time after a signal (a long factorisation): the run ends at once,
// and still the terminal file keeps its last block and the signal's line, every earlier file
// stays, and no file of the run's own is left.
TEST_F(OutputsOfARun, ASignalWithNoWriteInTheGraceTimeRemovesWhatTheRunMade)
{
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = gragg ;\nsteps = 2 ;\n");
    const auto shell = [&](const std::string& command) {
        return testing_support::runProgram({"-c", command}, dir.path().string(), "", "/bin/sh");
    };
    ASSERT_EQ(shell("exec ./economy -cmf run.cmf >/dev/null").status, 0);
    const Snapshot before = wholerun::snapshot(dir.path());
    const std::string pass = std::string(kRunPhaseNames[static_cast<int>(RunPhase::passBegins)]);
    // The run hangs at the head of its third pass, with its terminal lines in terminal.txt;
    // `file` then holds what the run wrote before, and the signal's line last.
    const auto expectHungRunEndedWithTheSignal = [&](const std::string& file) {
        const auto r = shell("VASK_TEST_SIGNAL=" + pass + "/3/" + std::to_string(SIGTERM) +
                             "/hang exec ./economy -cmf run.cmf >terminal.txt 2>&1");
        EXPECT_EQ(r.status, 1);
        const std::string text = testing_support::readText(dir.file(file));
        EXPECT_TRUE(shows(text, "(Beginning the update after pass 1 of this 3-pass calculation.)")) << text;
        EXPECT_TRUE(text.ends_with(" %% The run was stopped by the signal SIGTERM.\n")) << text;
        fs::remove(dir.file("terminal.txt"));
    };
    expectHungRunEndedWithTheSignal("terminal.txt");
    wholerun::expectFolder(dir.path(), before, {});
    // A log the run names is written out at each phase: it ends the same way.
    testing_support::writeText(dir.file("run.cmf"),
                               std::string(kFiles) + kClosure + "method = gragg ;\nsteps = 2 ;\nlog file = run.log ;\n");
    expectHungRunEndedWithTheSignal("run.log");
}

// A reader of the terminal lines that has gone stops the run as a stop signal does: with its
// clean-up and status 1 rather than killed, the log saying why, every earlier file as it was.
TEST_F(OutputsOfARun, AReaderThatHasGoneStopsTheRunWithItsCleanUp)
{
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = gragg ;\nsteps = 2 ;\n");
    ASSERT_EQ(testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program()).status, 0);
    const Snapshot before = wholerun::snapshot(dir.path());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);  // the reader has gone before the first line
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
        ::execl("./economy", "./economy", "-cmf", "run.cmf", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Stopped before its files were named: the temporary log is its log.
    std::set<std::string> made;
    for (const auto& [name, bytes] : wholerun::snapshot(dir.path())) {
        if (before.count(name)) {
            EXPECT_TRUE(before.at(name) == bytes) << name;
        } else {
            made.insert(name);
        }
    }
    ASSERT_EQ(made, std::set<std::string>{"zkxx1.log"});
    const std::string log = testing_support::readText(dir.file("zkxx1.log"));
    for (const char* text : {"%% The run was stopped by the signal SIGPIPE.", kTerminated})
        EXPECT_TRUE(shows(log, text)) << "missing: " << text << "\n" << log;
}

// The lines of `output` that hold `text`, each whole.
std::vector<std::string> linesWith(const std::string& output, const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

// A Command file of another run whose outputs lie in `folder`: the next run there.
std::string otherRunIn(const std::string& folder)
{
    return std::string(EconomyRun::kClosure) + "method = gragg ;\nsteps = 2 ;\nauxiliary files = economy ;\n"
           "file basedata = base.har ;\nfile summary = " + folder + "other-sum.har ;\nupdated file basedata = " + folder +
           "other-upd.har ;\nverbal description = other ;\n";
}

// A run held still by the test at a phase of its commit (SIGSTOP), for the test to change its
// folder, then let go on or killed.
class HeldCommit : public EconomyRun {
protected:
    static constexpr const char* kCmf = "method = gragg ;\nsteps = 2 ;\n";

    void SetUp() override
    {
        EconomyRun::SetUp();
        writeCmf(10);
    }
    // The Command file with labour up `labour` per cent.
    void writeCmf(int labour) const
    {
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + "exogenous xfs pnum ;\nrest endogenous ;\n" +
                                                            "shock xfs(\"lab\") = " + std::to_string(labour) + " ;\n" + kCmf);
    }
    testing_support::RunResult runToEnd(const std::string& cmf = "run.cmf") const
    {
        return testing_support::runProgram({"-cmf", cmf}, dir.path().string(), "", program());
    }

    // Starts the run, which stops itself the `count`-th time it reaches `phase`.
    void startHeldAt(RunPhase phase, int count, const char* cmf = "run.cmf")
    {
        const std::string asked = std::string(kRunPhaseNames[static_cast<int>(phase)]) + "/" + std::to_string(count) + "/" +
                                  std::to_string(SIGSTOP);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
            const int out = ::open("terminal.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            ::setenv("VASK_TEST_SIGNAL", asked.c_str(), 1);
            ::execl("./economy", "./economy", "-cmf", cmf, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid_, &status, WUNTRACED), pid_);
        ASSERT_TRUE(WIFSTOPPED(status)) << terminal();
    }
    // A complete run of labour up 10 per cent, then one of 20 killed before the third rename
    // of its commit, and beside them other.cmf, a run of other outputs in the folder.
    void killedInItsCommit()
    {
        testing_support::writeText(dir.file("other.cmf"), otherRunIn(""));
        ASSERT_EQ(runToEnd().status, 0);
        writeCmf(20);
        startHeldAt(RunPhase::renaming, 3);
        EXPECT_EQ(letGo(SIGKILL), -1);
    }
    // Lets the held run go on (or kills it) and waits for its end: its exit status, -1 when killed.
    int letGo(int signal = SIGCONT)
    {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string terminal() const { return testing_support::readText(dir.file("terminal.txt")); }

    // The files the commit has yet to rename: their final names.
    std::vector<std::string> stillToRename() const
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : wholerun::snapshot(dir.path()))
            if (std::regex_match(name, std::regex(R"(.*\.[0-9]+(-[0-9]+)?\.part)")))
                names.push_back(name.substr(0, name.rfind('.', name.size() - 6)));
        return names;
    }

    // Every file of `before` but the log as it was (`except` aside), and besides them only the logs.
    void expectEarlierFiles(const Snapshot& before, const std::string& except = "") const
    {
        const Snapshot after = wholerun::snapshot(dir.path());
        for (const auto& [name, bytes] : before) {
            if (name == except || logOrClaim(name) || name == "terminal.txt") continue;
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << "earlier file changed: " << name;
        }
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) || logOrClaim(name) || name == "terminal.txt") << "left behind: " << name;
    }

    // The outputs hold the answer to labour up `labour` per cent: the updated data within the
    // accuracy of Gragg's two steps.
    void expectOutputsOf(int labour, const std::string& updated = "upd.har") const
    {
        const auto answer = economylevels::exactAnswer(economylevels::baseEconomy(), economylevels::standardClosure(labour));
        ASSERT_TRUE(answer.solved);
        const auto payments = wholerun::dataArrays(dir.file(updated)).at("FINP");
        ASSERT_EQ(payments.size(), answer.payments.size());
        for (std::size_t i = 0; i < payments.size(); ++i)
            EXPECT_NEAR(payments[i], answer.payments[i], 1e-3 * std::abs(answer.payments[i])) << "FINP " << i + 1;
        for (const char* output : {"run.sl4", "run.slc", "sum.har"}) EXPECT_TRUE(hareader::read(dir.file(output)).ok()) << output;
    }

    pid_t pid_ = 0;
};

// A name that changed since the run planned it (a link to the base data, or a folder, made
// at the updated data's name while the run ran, before the run staged the file or after)
// fails the run before any rename: the run names it, and every earlier file stays as it was,
// the base data included.
TEST_F(HeldCommit, AFinalNameThatChangedDuringTheRunFailsItBeforeAnyRename)
{
    struct Change {
        const char* name;
        RunPhase when;
        std::function<void(const fs::path&)> make;
        const char* shown;
    };
    const auto link = [](const fs::path& upd) { fs::create_symlink("base.har", upd); };
    const std::vector<Change> changes = {
        {"link", RunPhase::commit, link, "upd.har' now leads to 'base.har', not to 'upd.har' as when the run began."},
        {"folder", RunPhase::commit, [](const fs::path& upd) { fs::create_directory(upd); },
         "upd.har' is no longer a regular file."},
        // The data files' own check finds the base data named as the updated data.
        {"link before the staging", RunPhase::commandFileRead, link, "(E-File name conflict)"},
        // A link to another output the openers accept: the commit finds it against the plan.
        {"link to another output before the staging", RunPhase::commandFileRead,
         [](const fs::path& upd) { fs::create_symlink("sum.har", upd); }, "upd.har' now leads to '"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_EQ(runToEnd().status, 0);
        const Snapshot before = wholerun::snapshot(dir.path());
        startHeldAt(change.when, 1);
        fs::remove(dir.file("upd.har"));
        change.make(dir.file("upd.har"));
        EXPECT_EQ(letGo(), 1) << terminal();
        for (const char* text : {change.shown, kTerminated})
            EXPECT_TRUE(shows(terminal(), text)) << "missing: " << text << "\n" << terminal();
        if (change.when == RunPhase::commit) {
            EXPECT_TRUE(shows(terminal(), "(No output of this run has been put in place")) << terminal();
        }
        expectEarlierFiles(before, "upd.har");
        fs::remove_all(dir.file("upd.har"));
    }
}

// A rename that fails part-way through the commit (a folder made at the name of an output
// still to be renamed) puts back every earlier file the commit had replaced.
TEST_F(HeldCommit, ARenameThatFailsPartWayPutsEveryEarlierFileBack)
{
    ASSERT_EQ(runToEnd().status, 0);
    writeCmf(20);
    const Snapshot before = wholerun::snapshot(dir.path());
    startHeldAt(RunPhase::renaming, 3);
    const std::vector<std::string> left = stillToRename();
    ASSERT_EQ(left.size(), 2u);
    fs::remove(dir.file(left.back()));
    fs::create_directory(dir.file(left.back()));
    EXPECT_EQ(letGo(), 1) << terminal();
    for (const std::string& text : {std::string("%% The system could not complete the operation on the file '"), left.back() + "'",
                                   std::string("(No output of this run has been put in place"), std::string(kTerminated)})
        EXPECT_TRUE(shows(terminal(), text)) << "missing: " << text << "\n" << terminal();
    EXPECT_TRUE(fs::is_directory(dir.file(left.back())));
    Snapshot rest = before;
    rest.erase(left.back());
    fs::remove(dir.file(left.back()));
    expectEarlierFiles(rest);
}

// A run killed part-way through its commit leaves the record of it: the next run that writes
// in the folder completes the set when every output of it is there, and undoes it when one
// is lost, and says which; no mixture of earlier and new outputs remains either way.
TEST_F(HeldCommit, ARunKilledDuringItsCommitIsCompletedOrUndoneByTheNextRun)
{
    // The next run writes other outputs in the same folder.
    testing_support::writeText(dir.file("other.cmf"), std::string(kClosure) + kCmf +
                                                          "auxiliary files = economy ;\nfile basedata = base.har ;\n"
                                                          "file summary = other-sum.har ;\nupdated file basedata = other-upd.har ;\n"
                                                          "verbal description = other ;\n");
    for (const bool lose : {false, true}) {
        SCOPED_TRACE(lose ? "a file of the set lost" : "every file of the set there");
        writeCmf(10);
        ASSERT_EQ(runToEnd().status, 0);
        writeCmf(20);
        const Snapshot before = wholerun::snapshot(dir.path());
        startHeldAt(RunPhase::renaming, 3);
        EXPECT_EQ(letGo(SIGKILL), -1);
        const std::vector<std::string> left = stillToRename();
        ASSERT_EQ(left.size(), 2u);
        if (lose)
            for (const auto& [name, bytes] : wholerun::snapshot(dir.path()))
                if (name.starts_with(left.front() + ".") && name.ends_with(".part")) fs::remove(dir.file(name));
        const auto next = runToEnd("other.cmf");
        EXPECT_EQ(next.status, 0) << next.output;
        for (const std::string name : {"run.sl4", "run.slc", "sum.har", "upd.har"}) {
            const std::string said = (lose ? "(Undid the commit of a run that ended during it: '" : "(Completed the commit of a run that ended during it: '");
            EXPECT_TRUE(shows(next.output, said) && shows(next.output, "/" + name + "'")) << name << "\n" << next.output;
        }
        for (const std::string other : {"other.sl4", "other.slc", "other-sum.har", "other-upd.har", "other.log"})
            fs::remove(dir.file(other));
        if (lose) {
            expectEarlierFiles(before);
        } else {
            expectOutputsOf(20);
            for (const auto& [name, bytes] : wholerun::snapshot(dir.path()))
                EXPECT_TRUE(before.count(name) || logOrClaim(name) || name == "terminal.txt") << "left behind: " << name;
        }
    }
}

// A folder moved (renamed, into a long path) after a run was killed during its commit: the
// next run in it completes the set where it now lies, each output named whole on one line.
TEST_F(HeldCommit, ACommitKilledInAFolderMovedSinceIsCompletedWhereItLies)
{
    killedInItsCommit();
    const fs::path moved = dir.path().string() + "-moved-" + std::string(150, 'x');
    fs::rename(dir.path(), moved);
    const auto next = testing_support::runProgram({"-cmf", "other.cmf"}, moved.string(), "", (moved / "economy").string());
    fs::rename(moved, dir.path());
    EXPECT_EQ(next.status, 0) << next.output;
    for (const std::string name : {"run.sl4", "run.slc", "sum.har", "upd.har"}) {
        const auto lines = linesWith(next.output, "(Completed the commit of a run that ended during it: '");
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.ends_with("/" + name + "' holds that run's output.)");
                                }),
                  1)
            << name << "\n" << next.output;
    }
    expectOutputsOf(20);
    for (const auto& [name, bytes] : wholerun::snapshot(dir.path()))
        EXPECT_FALSE(name.find(".part") != std::string::npos || name.find(".was") != std::string::npos ||
                     name.ends_with(".commit"))
            << "left behind: " << name;
}

// A set whose outputs lie in two folders has a record in each; two runs, one in each folder,
// find it at once: the one that locks every copy settles it, held there while the other runs
// to its end, which leaves the set alone. The set is completed, every output whole.
TEST_F(HeldCommit, ASetFoundByTwoRunsAtOnceIsSettledByOne)
{
    fs::create_directory(dir.file("sub"));
    const auto writeSplitCmf = [&](int labour) {
        testing_support::writeText(dir.file("run.cmf"),
                                   std::string("auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum.har ;\n"
                                               "updated file basedata = sub/upd.har ;\nverbal description = split ;\n"
                                               "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = ") +
                                       std::to_string(labour) + " ;\n" + kCmf);
    };
    testing_support::writeText(dir.file("here.cmf"), otherRunIn(""));
    testing_support::writeText(dir.file("sub.cmf"), otherRunIn("sub/"));
    writeSplitCmf(10);
    ASSERT_EQ(runToEnd().status, 0);
    writeSplitCmf(20);
    startHeldAt(RunPhase::renaming, 3);
    EXPECT_EQ(letGo(SIGKILL), -1);
    startHeldAt(RunPhase::settling, 1, "here.cmf");
    const auto other = runToEnd("sub.cmf");
    EXPECT_EQ(other.status, 0) << other.output;
    EXPECT_FALSE(shows(other.output, "the commit of a run that ended during it")) << other.output;
    EXPECT_FALSE(shows(other.output, "Left the record")) << other.output;
    EXPECT_EQ(letGo(), 0) << terminal();
    for (const std::string name : {"/run.sl4'", "/run.slc'", "/sum.har'", "/sub/upd.har'"})
        EXPECT_TRUE(shows(terminal(), "(Completed the commit of a run that ended during it: '") && shows(terminal(), name))
            << name << "\n" << terminal();
    expectOutputsOf(20, "sub/upd.har");
    for (const fs::path& folder : {dir.path(), dir.path() / "sub"})
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.ends_with(".part") || name.ends_with(".was") || name.ends_with(".commit"))
                << "left behind: " << entry.path();
        }
}

// A record damaged since its run was killed, or given to another user, is named by every run
// that finds it, with the reason and what the user can do, and left with every file it names:
// the clean-up of the killed run's claims by a rerun of its Command file spares the files a
// record of the user's own lists.
struct LeftRecordCase {
    const char* name;
    std::function<void(const std::string& record)> change;
    const char* reason;
    std::vector<const char*> runs;  // the Command files of the runs that find it, in turn
    bool byRoot = false;            // a change only root can make
};

TEST_F(HeldCommit, ARecordThatCannotBeSettledIsNamedByEveryRunThatFindsItAndItsFilesKept)
{
    const std::vector<LeftRecordCase> cases = {
        {"its end line cut",
         [](const std::string& record) {
             const std::string text = testing_support::readText(record);
             ASSERT_TRUE(text.ends_with("\nend\n"));
             testing_support::writeText(record, text.substr(0, text.size() - 4));
         },
         "it has no end line", {"run.cmf", "other.cmf"}},
        {"given to another user",
         [](const std::string& record) {
             ASSERT_EQ(::chown(record.c_str(), 65534, 65534), 0);
         },
         "it belongs to another user", {"other.cmf"}, true},
    };
    for (const LeftRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.byRoot && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": only root can give a file another owner here\n";
            continue;
        }
        killedInItsCommit();
        std::string record;
        for (const auto& [name, bytes] : wholerun::snapshot(dir.path()))
            if (name.ends_with(".commit")) record = name;
        ASSERT_FALSE(record.empty());
        c.change(dir.file(record));
        ASSERT_EQ(stillToRename().size(), 2u);
        std::map<std::string, std::vector<unsigned char>> kept;
        for (const auto& [name, bytes] : wholerun::snapshot(dir.path()))
            if (name.ends_with(".part") || name.ends_with(".was") || name == record) kept[name] = bytes;
        for (const char* cmf : c.runs) {
            SCOPED_TRACE(cmf);
            const auto next = runToEnd(cmf);
            EXPECT_EQ(next.status, 0) << next.output;
            const auto named = linesWith(next.output, "%% Left the record '");
            ASSERT_EQ(named.size(), 1u) << next.output;
            EXPECT_TRUE(shows(named[0], "/" + record + "' of a commit that ended part-way")) << named[0];
            EXPECT_TRUE(shows(named[0], c.reason)) << named[0];
            EXPECT_TRUE(shows(named[0], "then delete the rest and the record.")) << named[0];
            const Snapshot now = wholerun::snapshot(dir.path());
            for (const auto& [name, bytes] : kept)
                EXPECT_TRUE(now.count(name) && now.at(name) == bytes) << "not kept: " << name;
        }
        for (const auto& [name, bytes] : kept) fs::remove(dir.file(name));
    }
}

// A folder renamed while the run is held at its commit, or between its renames, loses
// nothing: the run completes, every output under its final name in the folder where it now
// is, holding the arrays of the same run alone (their creation time aside), the inputs as they
// were, and no temporary, second name, record or claim left.
TEST_F(HeldCommit, AFolderRenamedDuringTheCommitKeepsEveryOutputInItsNewPlace)
{
    struct Move {
        const char* name;
        RunPhase when;
        int count;
    };
    const std::vector<std::string> outputs = {"run.sl4", "run.slc", "sum.har", "upd.har"};
    const fs::path moved = dir.path().string() + "-moved";
    for (const Move& move : {Move{"at the commit", RunPhase::commit, 1}, Move{"between renames", RunPhase::renaming, 3}}) {
        SCOPED_TRACE(move.name);
        fs::remove(dir.file("terminal.txt"));
        writeCmf(20);
        ASSERT_EQ(runToEnd().status, 0);
        const Snapshot alone = wholerun::snapshot(dir.path());
        std::map<std::string, std::map<std::string, std::vector<float>>> aloneArrays;
        for (const std::string& name : outputs) aloneArrays[name] = wholerun::dataArrays(dir.file(name));
        writeCmf(10);
        ASSERT_EQ(runToEnd().status, 0);
        writeCmf(20);
        startHeldAt(move.when, move.count);
        fs::rename(dir.path(), moved);
        const int status = letGo();
        const Snapshot after = wholerun::snapshot(moved);
        std::map<std::string, std::map<std::string, std::vector<float>>> afterArrays;
        for (const std::string& name : outputs)
            if (after.count(name)) afterArrays[name] = wholerun::dataArrays((moved / name).string());
        fs::rename(moved, dir.path());
        EXPECT_EQ(status, 0) << terminal();
        EXPECT_TRUE(shows(terminal(), kCompleted)) << terminal();
        EXPECT_EQ(afterArrays, aloneArrays);
        for (const auto& [name, bytes] : alone) {
            if (std::find(outputs.begin(), outputs.end(), name) != outputs.end()) continue;
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << "input changed: " << name;
        }
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(alone.count(name) || name == "terminal.txt") << "left behind: " << name << "\n" << terminal();
        expectOutputsOf(20);
    }
}

// Runs run.cmf with its terminal lines to a pipe whose reader goes when the run reaches
// `phase`: the run stops itself there (SIGSTOP), the reader goes, and the run goes on, its
// next line meeting no reader. Returns the exit status, or -1 (a run that neither stops nor
// ends within a minute has hung: it is killed).
int runWithTheReaderGoneAt(const std::filesystem::path& folder, RunPhase phase)
{
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const std::string stop = std::string(kRunPhaseNames[static_cast<int>(phase)]) + "/1/" + std::to_string(SIGSTOP);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], STDOUT_FILENO);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::setenv("VASK_TEST_SIGNAL", stop.c_str(), 1);
        ::execl("./economy", "./economy", "-cmf", "run.cmf", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The lines up to the phase are read as the run writes them, so that no write of it waits;
    // between them the wait is for its lines or, 10 ms at a time, for its stop.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    char block[4096];
    pollfd lines{.fd = fds[0], .events = POLLIN, .revents = 0};
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (::waitpid(pid, &status, WUNTRACED | WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        if (::poll(&lines, 1, 10) > 0 && ::read(fds[0], block, sizeof block) < 0) continue;
    }
    ::close(fds[0]);
    if (!WIFSTOPPED(status)) return -1;
    ::kill(pid, SIGCONT);
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A reader that goes while the post-simulation job runs stops the run as its SIGPIPE does,
// never with a write error: every earlier output as it was, and the log saying why. One
// that goes as the outputs reach their names changes nothing: the run completes.
TEST_F(OutputsOfARun, AReaderGoneDuringTheRunStopsItAsTheSignalDoesAndAfterTheCommitChangesNothing)
{
    testing_support::writeText(dir.file("run.cmf"),
                               std::string(kFiles) + kClosure +
                                   "method = gragg ;\nsteps = 2 ;\nlog file = run.log ;\nxpostsim (begin) ;\n"
                                   "xdisplay (all,f,FAC) FSHR(f,\"manu\") ;\nxpostsim (end) ;\n");
    ASSERT_EQ(testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program()).status, 0);
    Snapshot before = wholerun::snapshot(dir.path());
    before.erase("run.log");
    EXPECT_EQ(runWithTheReaderGoneAt(dir.path(), RunPhase::postsimJobBegins), 1);
    std::string log = testing_support::readText(dir.file("run.log"));
    EXPECT_TRUE(shows(log, "%% The run was stopped by the signal SIGPIPE.")) << log;
    EXPECT_FALSE(shows(log, "WRITE ERROR")) << log;
    wholerun::expectFolder(dir.path(), before, {"run.log"});

    fs::remove(dir.file("upd.har"));
    EXPECT_EQ(runWithTheReaderGoneAt(dir.path(), RunPhase::commit), 0);
    log = testing_support::readText(dir.file("run.log"));
    EXPECT_TRUE(shows(log, kCompleted)) << log;
    EXPECT_FALSE(shows(log, "WRITE ERROR")) << log;
    EXPECT_TRUE(hareader::read(dir.file("upd.har")).ok());
}

// A rerun that fails before it displays anything (its shock file is missing) leaves the
// earlier Display file, and every other earlier file, as they were.
TEST_F(OutputsOfARun, ARerunFailingBeforeItDisplaysAnythingKeepsTheEarlierDisplayFile)
{
    const std::string job = "method = johansen ;\nxpostsim (begin) ;\nxdisplay (all,f,FAC) FSHR(f,\"manu\") ;\n"
                            "xpostsim (end) ;\n";
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + job);
    ASSERT_EQ(testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program()).status, 0);
    ASSERT_TRUE(fs::exists(dir.file("run.dis")));
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) +
                                                        "exogenous xfs pnum ;\nrest endogenous ;\n"
                                                        "shock xfs(\"lab\") = file missing.shk ;\n" + job);
    const Snapshot before = wholerun::snapshot(dir.path());
    const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(shows(r.output, "(E-Shock file not opened)")) << r.output;
    wholerun::expectFolder(dir.path(), before, {});
}

// A rerun stopped part-way through its simulation, after it displayed (a subinterval judged
// not accurate enough at the minimum length): its Display file is incomplete and goes, and the
// earlier one stays byte for byte; the rerun keeps no Solution file.
TEST_F(OutputsOfARun, ARerunStoppedAfterItDisplaysKeepsTheEarlierDisplayFile)
{
    const std::string job = "automatic accuracy = yes ;\nxdisplay HSHR ;\n";
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + job);
    ASSERT_EQ(testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program()).status, 0);
    const Snapshot before = wholerun::snapshot(dir.path());
    ASSERT_TRUE(before.count("run.dis"));
    testing_support::writeText(dir.file("run.cmf"),
                               std::string(kFiles) + kClosure + job + "minimum subinterval length = 0.5 ;\n");
    const auto r = testing_support::runProgram({"-cmf", "run.cmf", "-aaflsi=1"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(shows(r.output, "%% Stopping since this subinterval not ok")) << r.output;
    EXPECT_FALSE(shows(r.output, "Kept the complete file '" + dir.file("run.dis"))) << r.output;
    EXPECT_EQ(wholerun::snapshot(dir.path()).at("run.dis"), before.at("run.dis"));
    EXPECT_EQ(wholerun::snapshot(dir.path()).at("run.sl4"), before.at("run.sl4"));
}

// An output named by a link: a run that fails leaves the link and what it leads to as they
// were (a link that leads nowhere gets no file); one that completes writes the file the link
// leads to, and the link stays.
TEST_F(OutputsOfARun, AnOutputNamedByALinkIsWrittenThroughIt)
{
    fs::create_directory(dir.file("data"));
    fs::create_symlink("data/target.har", dir.file("upd.har"));
    const auto shell = [&](const std::string& statements) {
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + statements);
        return testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    };
    const auto failed = shell("method = gragg ;\nsteps = 2 ;\nxsubset MOB is subset of SECT ;\n");
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_TRUE(fs::is_symlink(dir.file("upd.har")));
    EXPECT_TRUE(fs::is_empty(dir.file("data"))) << failed.output;
    const auto done = shell("method = gragg ;\nsteps = 2 ;\n");
    EXPECT_EQ(done.status, 0) << done.output;
    EXPECT_TRUE(fs::is_symlink(dir.file("upd.har")));
    EXPECT_TRUE(hareader::read(dir.file("data/target.har")).ok());
    // A failed rerun keeps the file the link leads to.
    const auto complete = testing_support::readBytes(dir.file("data/target.har"));
    const auto again = shell("method = gragg ;\nsteps = 2 ;\nxsubset MOB is subset of SECT ;\n");
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(fs::is_symlink(dir.file("upd.har")));
    EXPECT_EQ(testing_support::readBytes(dir.file("data/target.har")), complete);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("data")), fs::directory_iterator()), 1);
}

// The commit renames only the files the run made: a temporary name whose file was swapped
// for another (a link to a bystander's file, or a file of the same content) while the run was
// held at its commit or between its renames fails the run; the file put there is never
// installed, the bystander is untouched, and every earlier output is back as it was.
TEST_F(HeldCommit, AFileSwappedForARunsTemporaryIsNeverInstalled)
{
    struct Swap {
        const char* name;
        RunPhase when;
        int count;
        bool link;
    };
    for (const Swap& swap : {Swap{"a link, at the commit", RunPhase::commit, 1, true},
                             Swap{"a link, between renames", RunPhase::renaming, 3, true},
                             Swap{"a copy, between renames", RunPhase::renaming, 2, false}}) {
        SCOPED_TRACE(swap.name);
        writeCmf(10);
        ASSERT_EQ(runToEnd().status, 0);
        writeCmf(20);
        testing_support::writeText(dir.file("bystander.txt"), "another user's file\n");
        const Snapshot before = wholerun::snapshot(dir.path());
        startHeldAt(swap.when, swap.count);
        const std::vector<std::string> left = stillToRename();
        ASSERT_FALSE(left.empty());
        std::string temporary;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (std::regex_match(entry.path().filename().string(), std::regex(left.back() + R"(\.[0-9]+(-[0-9]+)?\.part)")))
                temporary = entry.path().string();
        ASSERT_FALSE(temporary.empty());
        // Made beside it and renamed over it, so that the file put there is never given the
        // identity of the one it replaces.
        const std::string put = temporary + ".put";
        if (swap.link) fs::create_symlink("bystander.txt", put);
        else testing_support::writeBytes(put, testing_support::readBytes(temporary));
        fs::rename(put, temporary);
        EXPECT_EQ(letGo(), 1) << terminal();
        for (const std::string& text : {left.back() + "' is no longer the file this run wrote",
                                        std::string("(No output of this run has been put in place"), std::string(kTerminated)})
            EXPECT_TRUE(shows(terminal(), text)) << "missing: " << text << "\n" << terminal();
        EXPECT_EQ(fs::is_symlink(temporary), swap.link) << "the file put there stays, as it was put";
        fs::remove(temporary);
        expectEarlierFiles(before);
    }
}

// A replaced output keeps the permissions of the earlier file where that file is the user's
// own, and never takes another user's owner: the Solution file, the updated data, the log and
// the file of option SIF, each set to 0600, are 0600 after the next run; the one owned by
// another user (where the tests run as root) is the run's, with the usual permissions.
TEST_F(OutputsOfARun, AReplacedOutputKeepsTheEarlierFilesPermissions)
{
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = gragg ;\nsteps = 2 ;\nlog file = run.log ;\n");
    testing_support::writeText(dir.file("run.sti"), "sif\nrun.sif\ncmf\nrun.cmf\n");
    const auto runOnce = [&] { return testing_support::runProgram({"-sti", "run.sti"}, dir.path().string(), "", program()); };
    ASSERT_EQ(runOnce().status, 0);
    const bool root = ::geteuid() == 0;
    for (const char* name : {"run.sl4", "upd.har", "run.log", "run.sif"})
        fs::permissions(dir.file(name), fs::perms::owner_read | fs::perms::owner_write);
    if (root) {
        ASSERT_EQ(::chown(dir.file("upd.har").c_str(), 65534, 65534), 0);
    }
    const auto earlier = testing_support::readBytes(dir.file("upd.har"));
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "shock xfs(\"cap\") = 5 ;\nmethod = gragg ;\nsteps = 2 ;\nlog file = run.log ;\n");
    const auto again = runOnce();
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(testing_support::readBytes(dir.file("upd.har")), earlier);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const char* name : {"run.sl4", "upd.har", "run.log", "run.sif"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid()) << name << ": an output never takes another user's owner";
        // Another user's earlier file lends its output nothing: the usual permissions of a new file.
        const bool others = root && std::string(name) == "upd.har";
        EXPECT_EQ(st.st_mode & 07777, others ? 0666u & ~mask : 0600u) << name;
    }
    struct stat other {};
    ::stat(dir.file("sum.har").c_str(), &other);
    EXPECT_NE(other.st_mode & 0044, 0u) << "an output that replaced no file of tighter permissions keeps the usual ones";
}

// The tests' signal is the test programs' own: the shipped program, given VASK_TEST_SIGNAL,
// is not stopped by it (here at the start, SIGKILL), and ends as it would without it (the
// test model's Auxiliary files are not its model's).
TEST_F(OutputsOfARun, TheShippedProgramIgnoresTheTestSignal)
{
    fs::copy_file(VASK_PROGRAM, dir.file("vask"));
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = johansen ;\n");
    const std::string asked = "VASK_TEST_SIGNAL=started/1/" + std::to_string(SIGKILL) + " ";
    const auto shipped = testing_support::runProgram({"-c", "exec env " + asked + "./vask -cmf run.cmf"}, dir.path().string(), "", "/bin/sh");
    EXPECT_EQ(shipped.status, 1) << shipped.output;
    EXPECT_TRUE(shows(shipped.output, "do not describe the model this program carries:")) << shipped.output;
    const auto tested = testing_support::runProgram({"-c", "exec env " + asked + "./economy -cmf run.cmf"}, dir.path().string(), "", "/bin/sh");
    EXPECT_NE(tested.status, 0);
    EXPECT_FALSE(shows(tested.output, "do not describe the model")) << tested.output;
}

// A killed run's temporary log (a run that names no log keeps its output there) is listed in
// its claim: the next run of the Command file deletes it, and says so.
TEST_F(OutputsOfARun, AKilledRunsTemporaryLogGoesWithItsClaim)
{
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = gragg ;\nsteps = 2 ;\n");
    const wholerun::Snapshot before = wholerun::snapshot(dir.path());
    const std::string killed = "VASK_TEST_SIGNAL=model-loaded/1/" + std::to_string(SIGKILL) + " ";
    testing_support::runProgram({"-c", "exec env " + killed + "./economy -cmf run.cmf"}, dir.path().string(), "", "/bin/sh");
    ASSERT_TRUE(fs::exists(dir.file("zkxx1.log")));
    const auto next = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_TRUE(reportedWhole(next.output, "zkxx1.log")) << next.output;
    EXPECT_FALSE(fs::exists(dir.file("zkxx1.log")));
    wholerun::expectFolder(dir.path(), before, {"run.sl4", "run.slc", "sum.har", "upd.har"});
}

// --- Runs sharing a folder: the outputs a model writes, owners and modes ----------------------

// A Command file of another run in the folder whose summary (a file the model writes) is `summary`.
std::string otherRunWithSummary(const std::string& summary)
{
    return std::string(EconomyRun::kClosure) + "method = gragg ;\nsteps = 2 ;\nauxiliary files = economy ;\n"
           "file basedata = base.har ;\nfile summary = " + summary + " ;\nupdated file basedata = other-upd.har ;\n"
           "verbal description = other ;\n";
}

// The permissions of `name`.
mode_t modeOf(const fs::path& name)
{
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The usual permissions of a new file: all but the umask's.
mode_t usualMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file a `file` statement names for a logical file the model writes is an output like any
// other, and claimed from the moment the Command file is read, as an input until the model
// says it writes it: a run naming so an output of a run under way (its Solution file, or its
// own summary), whether that run is held before its model is loaded, after, or as it reports,
// is refused before it computes anything (where both runs have yet to say that they write the
// summary, the first to say so takes it), and leaves the folder as it was; the run under way
// ends as it would alone.
TEST_F(HeldCommit, AFileTheModelWritesIsClaimedAgainstARunUnderWay)
{
    const std::string output = "' is an output of another run under way";
    const std::string input = "', an output of this run, is an input of another run under way";
    for (const RunPhase phase : {RunPhase::commandFileRead, RunPhase::modelLoaded, RunPhase::reports}) {
        for (const std::string summary : {"run.sl4", "sum.har"}) {
            SCOPED_TRACE(summary + ", held at " + std::string(kRunPhaseNames[static_cast<int>(phase)]));
            const bool undecided = summary == "sum.har" && phase != RunPhase::reports;
            writeCmf(10);
            ASSERT_EQ(runToEnd().status, 0);
            testing_support::writeText(dir.file("other.cmf"), otherRunWithSummary(summary));
            writeCmf(20);
            startHeldAt(phase, 1);
            const Snapshot before = wholerun::snapshot(dir.path());
            const auto other = runToEnd("other.cmf");
            EXPECT_EQ(other.status, 1) << other.output;
            EXPECT_TRUE(shows(other.output, "The file '" + summary + (undecided ? input : output))) << other.output;
            EXPECT_FALSE(shows(other.output, "Beginning pass")) << other.output;
            expectEarlierFiles(before);
            EXPECT_EQ(letGo(), 0) << terminal();
            expectOutputsOf(20);
            fs::remove(dir.file("other.log"));
        }
    }
}

// A run killed during its commit, its outputs in the folder of its Command file or split
// between it and another: a rerun of the same Command file settles the set in every folder
// before it takes over the killed run's claims, so that no temporary of the set is deleted
// as a mere leftover, and completes it.
TEST_F(HeldCommit, ARerunOfTheKilledRunsCommandFileCompletesItsCommitInEveryFolder)
{
    fs::create_directory(dir.file("sub"));
    for (const std::string updated : {"upd.har", "sub/upd.har"}) {
        SCOPED_TRACE(updated);
        const auto write = [&](int labour) {
            testing_support::writeText(dir.file("run.cmf"),
                                       "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum.har ;\n"
                                       "updated file basedata = " + updated + " ;\nverbal description = x ;\n"
                                       "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = " +
                                           std::to_string(labour) + " ;\n" + kCmf);
        };
        write(10);
        ASSERT_EQ(runToEnd().status, 0);
        write(20);
        startHeldAt(RunPhase::renaming, 3);
        EXPECT_EQ(letGo(SIGKILL), -1);
        write(30);
        const auto next = runToEnd();
        EXPECT_EQ(next.status, 0) << next.output;
        for (const std::string& name : std::vector<std::string>{"/run.sl4'", "/run.slc'", "/sum.har'", "/" + updated + "'"})
            EXPECT_TRUE(shows(next.output, "(Completed the commit of a run that ended during it: '") && shows(next.output, name))
                << name << "\n" << next.output;
        for (const char* text : {".part', left by a run that has ended.)", "is a file this run reads", "Left the record"})
            EXPECT_FALSE(shows(next.output, text)) << text << "\n" << next.output;
        expectOutputsOf(30, updated);
        for (const fs::path& folder : {dir.path(), dir.path() / "sub"})
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(name.ends_with(".part") || name.ends_with(".was") || name.ends_with(".commit"))
                    << "left behind: " << entry.path();
            }
        fs::remove(dir.file(updated));
    }
}

// Each temporary is made with no permission its output will not have: with the earlier
// Solution file and updated data 0600, every temporary held for the commit is 0600 at most,
// and the outputs are 0600. A claim of a run at an output's name (here the updated data's)
// lends it nothing: the output has the usual permissions of a new file.
TEST_F(HeldCommit, ATemporaryHasNoPermissionItsOutputWillNotHave)
{
    ASSERT_EQ(runToEnd().status, 0);
    for (const char* name : {"run.sl4", "upd.har"}) fs::permissions(dir.file(name), fs::perms::owner_read | fs::perms::owner_write);
    startHeldAt(RunPhase::commit, 1);
    int temporaries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (!entry.path().string().ends_with(".part")) continue;
        ++temporaries;
        const std::string name = entry.path().filename().string();
        if (name.starts_with("run.sl4.") || name.starts_with("upd.har.")) {
            EXPECT_EQ(modeOf(entry.path()) & ~0600u, 0u) << name;
        }
    }
    EXPECT_GE(temporaries, 4);
    EXPECT_EQ(letGo(), 0) << terminal();
    for (const char* name : {"run.sl4", "upd.har"}) EXPECT_EQ(modeOf(dir.file(name)), 0600u) << name;

    fs::remove(dir.file("upd.har"));
    const int fd = ::open(dir.file("upd.har").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    const std::string mark = "claim of the run of process 1\n";
    ASSERT_EQ(::write(fd, mark.data(), mark.size()), static_cast<ssize_t>(mark.size()));
    ::close(fd);
    ASSERT_EQ(runToEnd().status, 0);
    EXPECT_EQ(modeOf(dir.file("upd.har")), usualMode());
}

// In a folder every user may write (mode 1777), another user's files at the names of a run's
// Solution file and log (mode 0666): the run of root replaces both with files of its own, of
// the usual permissions, never that user's; that user's other file stays byte for byte, with
// its owner and mode.
TEST_F(OutputsOfARun, AnOutputNeverTakesAnotherUsersOwnerOrMode)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs another user: runs as root only (as CI does)";
    constexpr uid_t kOther = 65534;
    fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = gragg ;\nsteps = 2 ;\nlog file = run.log ;\n");
    for (const char* name : {"run.sl4", "run.log", "theirs.txt"}) {
        testing_support::writeText(dir.file(name), "planted\n");
        ASSERT_EQ(::chown(dir.file(name).c_str(), kOther, kOther), 0);
        fs::permissions(dir.file(name), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    }
    const auto run = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* name : {"run.sl4", "run.log"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << name;
        EXPECT_EQ(st.st_mode & 07777, usualMode()) << name;
        EXPECT_NE(testing_support::readText(dir.file(name)), "planted\n") << name;
    }
    struct stat theirs {};
    ASSERT_EQ(::stat(dir.file("theirs.txt").c_str(), &theirs), 0);
    EXPECT_EQ(theirs.st_uid, kOther);
    EXPECT_EQ(theirs.st_mode & 07777, 0666u);
    EXPECT_EQ(testing_support::readText(dir.file("theirs.txt")), "planted\n");
    fs::permissions(dir.path(), fs::perms::owner_all);
}

// A folder with a commit killed part-way, copied as a whole (`cp -a`, as a move to another file
// system or a restore makes it): no file of the copy is one the record names by its identity,
// so the next run there names the record ("the folder may have been copied") and leaves it
// with every file of the set, byte for byte; nothing is undone by names alone.
TEST_F(HeldCommit, ARecordInACopiedFolderIsNamedAndLeftWithItsFiles)
{
    killedInItsCommit();
    const fs::path copy = dir.path().string() + "-copy";
    const auto copied = testing_support::runProgram({"-c", "cp -a '" + dir.path().string() + "' '" + copy.string() + "'"}, "/", "", "/bin/sh");
    ASSERT_EQ(copied.status, 0) << copied.output;
    const Snapshot before = wholerun::snapshot(copy);
    const auto next = testing_support::runProgram({"-cmf", "other.cmf"}, copy.string(), "", (copy / "economy").string());
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_TRUE(shows(next.output, "(the folder may have been copied)")) << next.output;
    EXPECT_FALSE(shows(next.output, "was replaced since")) << next.output;
    const Snapshot after = wholerun::snapshot(copy);
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(claimName(name) || (after.count(name) && after.at(name) == bytes)) << "changed: " << name;
    fs::remove_all(copy);
}

// A file that is an input of a run under way is never replaced by another run: a run whose
// updated data would replace the base data of the run under way is refused at its start, and
// so is a run whose base data are the updated data the run under way writes, whether that run
// is held before its model says which data files it reads or after. A run whose model writes
// a data file (its summary) that the run under way reads as its base data is refused once its
// model says so, before it writes anything. The folder stays byte for byte as it was, and the
// run under way ends as it would alone.
TEST_F(HeldCommit, AnInputOfARunUnderWayIsNeverAnotherRunsOutput)
{
    struct Clash {
        const char* name;
        std::string files;  // the other run's
        std::string basedata;  // of the run under way
        const char* shown;
    };
    const std::vector<Clash> clashes = {
        {"updated data over the base data", "file basedata = copy.har ;\nupdated file basedata = base.har ;\n"
         "file summary = other-sum.har ;\n", "base.har",
         "The file 'base.har', an output of this run, is an input of another run under way."},
        {"base data that are the updated data", "file basedata = upd.har ;\nupdated file basedata = other-upd.har ;\n"
         "file summary = other-sum.har ;\n", "base.har",
         "The file 'upd.har' is an output of another run under way. (A run never reads or writes a file another run is "
         "writing. Here it is the data file of logical file 'basedata'.)"},
        {"a summary over the base data", "file basedata = base.har ;\nupdated file basedata = other-upd.har ;\n"
         "file summary = copy.har ;\n", "copy.har",
         "The file 'copy.har', an output of this run, is an input of another run under way."},
    };
    fs::copy_file(dir.file("base.har"), dir.file("copy.har"));
    ASSERT_EQ(runToEnd().status, 0);
    for (const RunPhase phase : {RunPhase::commandFileRead, RunPhase::runSetUp}) {
        for (const Clash& clash : clashes) {
            SCOPED_TRACE(std::string(clash.name) + ", held at " + std::string(kRunPhaseNames[static_cast<int>(phase)]));
            testing_support::writeText(dir.file("other.cmf"), std::string(kClosure) + kCmf + "auxiliary files = economy ;\n" +
                                                                  clash.files + "verbal description = other ;\n");
            writeCmf(20);
            std::string cmf = testing_support::readText(dir.file("run.cmf"));
            cmf.replace(cmf.find("file basedata = base.har"), 24, "file basedata = " + clash.basedata);
            testing_support::writeText(dir.file("run.cmf"), cmf);
            startHeldAt(phase, 1);
            const Snapshot before = wholerun::snapshot(dir.path());
            const auto other = runToEnd("other.cmf");
            EXPECT_EQ(other.status, 1) << other.output;
            EXPECT_TRUE(shows(other.output, clash.shown)) << other.output;
            EXPECT_FALSE(shows(other.output, "Beginning pass")) << other.output;
            expectEarlierFiles(before);
            EXPECT_EQ(letGo(), 0) << terminal();
            expectOutputsOf(20);
            fs::remove(dir.file("other.log"));
        }
    }
}

}  // namespace

}  // namespace wholeruns_signals_test
