// A run of an ordinary user among another user's files, from outside: in a folder other users
// may write (a team's folder writable by its group, or a sticky folder writable by all) no
// output takes another user's owner, nor a mode wider than the user's own earlier file had;
// a temporary has no permission its output will not have; another user's file the run may not
// replace, and another user's log or link at the log's name, stay as they were; another user's
// link on the way to an input is not followed, nor a link on the way to an output that another
// user could have placed; and an earlier file of more than one name lends no mode. The tests
// run as root (as CI does) and start the program as the user 'nobody' beside the user
// 'daemon'; they skip otherwise. Every folder is compared, with mode and owner, before and after.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fileio/runphases.h"
#include "phases/economy_fixture.h"
#include "phases/wholerun.h"
#include "support/hareader.h"

namespace wholeruns_users_test {

namespace {

namespace fs = std::filesystem;

using wholerun::expectUnchanged;
using wholerun::Listing;
using wholerun::listing;

constexpr const char* kSetpriv = "/usr/bin/setpriv";
// The group of the team's folder, which both users are in.
constexpr gid_t kTeam = 4242;

enum class Shared { team, sticky };

const char* nameOf(Shared kind) { return kind == Shared::team ? "a team's folder" : "a sticky folder"; }

// A file's owner, group and permissions, the link itself where it is one.
struct Stat {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};
Stat statOf(const std::string& name)
{
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return {static_cast<uid_t>(-1), static_cast<gid_t>(-1), 0};
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// The usual permissions of a new file: all but the umask's.
mode_t usualMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The user and group of the local user `name`, if there is one.
std::optional<std::pair<uid_t, gid_t>> account(const char* name)
{
    const struct passwd* entry = ::getpwnam(name);
    if (entry == nullptr) return std::nullopt;
    return std::pair{entry->pw_uid, entry->pw_gid};
}

// The run's user 'nobody' and the other user 'daemon' start the program in the folder `shared`
// of the test's folder; the program, its Auxiliary files and the base data are root's.
class OrdinaryUserRun : public EconomyRun {
protected:
    void SetUp() override
    {
        EconomyRun::SetUp();
        const std::optional<std::pair<uid_t, gid_t>> runner = account("nobody"), other = account("daemon");
        if (::geteuid() != 0 || !runner || !other || !fs::exists(kSetpriv))
            GTEST_SKIP() << "needs a run as root, the users 'nobody' and 'daemon' and " << kSetpriv << " (as CI has)";
        user = *runner;
        them = *other;
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        fs::create_directory(shared());
    }

    // A run a failed check left held still does not outlive the test.
    void TearDown() override
    {
        if (held <= 0) return;
        ::kill(held, SIGKILL);
        ::waitpid(held, nullptr, 0);
    }

    // The shared folder, or the file `name` in it.
    std::string shared(const std::string& name = "") const
    {
        const fs::path folder = dir.path() / "shared";
        return (name.empty() ? folder : folder / name).string();
    }

    // Makes `shared` a folder of `kind`: the team's (root's, writable by the group both users
    // are in) or sticky and writable by all.
    void share(Shared kind) const
    {
        ASSERT_EQ(::chown(shared().c_str(), 0, kind == Shared::team ? kTeam : 0), 0);
        ASSERT_EQ(::chmod(shared().c_str(), kind == Shared::team ? 0775 : 01777), 0);
    }

    // Writes `text` as `name` of the shared folder, a file of `owner` with `mode`.
    void plant(const std::string& name, const std::string& text, std::pair<uid_t, gid_t> owner, mode_t mode) const
    {
        testing_support::writeText(shared(name), text);
        ASSERT_EQ(::chown(shared(name).c_str(), owner.first, owner.second), 0);
        ASSERT_EQ(::chmod(shared(name).c_str(), mode), 0);
    }
    // A link `name` in the shared folder to `to`, of `owner`.
    void plantLink(const std::string& name, const std::string& to, std::pair<uid_t, gid_t> owner) const
    {
        fs::create_symlink(to, shared(name));
        ASSERT_EQ(::lchown(shared(name).c_str(), owner.first, owner.second), 0);
    }

    // The words that start the program on run.cmf as the run's user, in the team's group.
    std::vector<std::string> asUser() const
    {
        return {"--reuid=" + std::to_string(user.first), "--regid=" + std::to_string(user.second),
                "--groups=" + std::to_string(kTeam), program(), "-cmf", "run.cmf"};
    }
    testing_support::RunResult runAsUser() const { return testing_support::runProgram(asUser(), shared(), "", kSetpriv); }

    // Starts the run as the user, stopped (SIGSTOP) the first time it reaches `phase`; false
    // when it ended without stopping there.
    bool startHeldAt(RunPhase phase)
    {
        const std::string asked = std::string(kRunPhaseNames[static_cast<int>(phase)]) + "/1/" + std::to_string(SIGSTOP);
        const std::vector<std::string> words = asUser();
        held = ::fork();
        if (held == 0) {
            const int out = ::open(dir.file("terminal.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (::chdir(shared().c_str()) != 0 || out < 0) ::_exit(127);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            ::setenv("VASK_TEST_SIGNAL", asked.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(kSetpriv)};
            for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execv(kSetpriv, argv.data());
            ::_exit(127);
        }
        int status = 0;
        const bool stopped = ::waitpid(held, &status, WUNTRACED) == held && WIFSTOPPED(status);
        if (!stopped) held = -1;
        return stopped;
    }
    // Lets the held run go on to its end: its exit status, -1 when it did not exit.
    int letGo()
    {
        ::kill(held, SIGCONT);
        int status = 0;
        const bool ended = ::waitpid(held, &status, 0) == held;
        held = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string terminal() const { return testing_support::readText(dir.file("terminal.txt")); }

    // The statements of a run of labour up 10 per cent, with `more`; its base data `base`.
    std::string statements(const std::string& more, const std::string& base = "base.har") const
    {
        return "auxiliary files = " + dir.file("economy") + " ;\nfile basedata = " + base + " ;\nfile summary = sum.har ;\n"
               "updated file basedata = upd.har ;\nverbal description = an ordinary user's run ;\n" +
               std::string(kClosure) + "method = gragg ;\nsteps = 2 ;\n" + more;
    }


    std::pair<uid_t, gid_t> user, them;
    pid_t held = -1;
};

// The outputs of an ordinary user's run in a folder other users may write. Another user's
// earlier files at their names (0666, 0606, in the team's folder, where the user may replace
// them) lend them nothing: the user's own files of the usual permissions take their place. The
// user's own earlier files of narrow permissions (0600, and 0640 of the team's group) lend
// them theirs, never wider; every temporary, held still as the run begins its passes and as
// it begins its commit, has no permission its output will not have. The other user's file beside them, the base data and
// the Command file stay byte for byte, with owner and mode.
TEST_F(OrdinaryUserRun, AnOutputTakesNoOtherUsersOwnerNorAWiderModeThanTheUsersOwn)
{
    struct Earlier {
        std::string name;
        bool theirs;  // another user's file, else the user's own
        mode_t mode;
    };
    struct Case {
        Shared kind;
        RunPhase held;  // where the temporaries are looked at
        std::vector<Earlier> earlier;
    };
    const std::vector<Earlier> own = {{"sum.har", false, 0600}, {"run.slc", false, 0640}};
    const std::vector<Earlier> mixed = {{"run.sl4", true, 0666}, {"upd.har", true, 0606}, {"run.log", true, 0666}, own[0], own[1]};
    const std::vector<Case> cases = {
        {Shared::team, RunPhase::passBegins, mixed},
        {Shared::team, RunPhase::commit, mixed},
        {Shared::sticky, RunPhase::commit, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + ", held at " + std::string(kRunPhaseNames[static_cast<int>(c.held)]));
        share(c.kind);
        fs::copy_file(dir.file("base.har"), shared("base.har"));
        testing_support::writeText(shared("run.cmf"), statements("log file = run.log ;\n"));
        plant("theirs.txt", "their notes\n", them, 0666);
        std::map<std::string, mode_t> expected;  // the permissions each output is to have
        for (const std::string name : {"run.sl4", "run.slc", "sum.har", "upd.har", "run.log"}) expected[name] = usualMode();
        for (const Earlier& e : c.earlier) {
            plant(e.name, "an earlier file\n", e.theirs ? them : std::pair{user.first, kTeam}, e.mode);
            if (!e.theirs) expected[e.name] = e.mode;
        }
        Listing before = listing(shared());
        for (const auto& [name, mode] : expected) before.erase(name);

        ASSERT_TRUE(startHeldAt(c.held)) << terminal();
        int temporaries = 0;
        for (const auto& [name, mode] : expected) {
            for (const auto& entry : fs::directory_iterator(shared())) {
                const std::string file = entry.path().filename().string();
                if (!file.starts_with(name + ".") || !file.ends_with(".part")) continue;
                ++temporaries;
                const Stat made = statOf(entry.path().string());
                EXPECT_EQ(made.uid, user.first) << file;
                EXPECT_EQ(made.mode & ~mode, 0u) << file << " may be read or written by more than " << name;
            }
        }
        EXPECT_EQ(temporaries, 4) << "one temporary for each output but the log";
        EXPECT_EQ(letGo(), 0) << terminal();

        for (const auto& [name, mode] : expected) {
            const Stat output = statOf(shared(name));
            EXPECT_EQ(output.uid, user.first) << name;
            EXPECT_EQ(output.mode, mode) << name;
            EXPECT_NE(testing_support::readText(shared(name)), "an earlier file\n") << name;
        }
        EXPECT_EQ(statOf(shared("run.slc")).gid, kTeam) << "the user's own earlier file lends its group too";
        EXPECT_TRUE(hareader::read(shared("run.sl4")).ok());
        wholerun::expectLabourAnswer(shared("upd.har"), 10);
        expectUnchanged(shared(), before, {"run.sl4", "run.slc", "sum.har", "upd.har", "run.log"});
        fs::remove_all(shared());
        fs::create_directory(shared());
    }
}

// Another user's file at an output's name in a sticky folder (not the user's, whose run
// may therefore not replace it: the Solution file's, the updated data's, or a summary the
// model writes) is refused at the start, naming the file and its owner, before the run
// computes anything; and one put there while the run is under way (held still after its
// set-up) fails the commit, which puts no output in place. The folder stays as it
// was, byte for byte with owner and mode, but for the run's temporary log, its own.
TEST_F(OrdinaryUserRun, AnotherUsersFileTheRunMayNotReplaceIsLeftAndNamed)
{
    struct Case {
        std::string name;
        mode_t mode;
        bool during;  // put there while the run is under way, else before it starts
        std::string shown;
    };
    const std::string theirs = "is a file of user 'daemon' in the folder '" + shared() +
                               "', which is sticky: only its owner or the folder's may replace it";
    const std::vector<Case> cases = {
        {"run.sl4", 0666, false, "%% The file '" + shared("run.sl4") + "' is named as the Solution file, but it " + theirs},
        {"upd.har", 0606, false, "%% The file 'upd.har' is named as the updated file of logical file 'basedata', but it " + theirs},
        {"upd.har", 0666, true, "%% The output 'upd.har' " + theirs},
        {"sum.har", 0666, false, "%% The file 'sum.har' is named as the data file of logical file 'summary', but it " + theirs},
    };
    share(Shared::sticky);
    fs::copy_file(dir.file("base.har"), shared("base.har"));
    testing_support::writeText(shared("run.cmf"), statements(""));
    plant("mine.txt", "the user's own notes\n", user, 0600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.during ? ", put there during the run" : ""));
        if (!c.during) plant(c.name, "their file\n", them, c.mode);
        Listing before = listing(shared());
        std::string output;
        if (c.during) {
            ASSERT_TRUE(startHeldAt(RunPhase::runSetUp)) << terminal();
            plant(c.name, "their file\n", them, c.mode);
            before[c.name] = listing(shared()).at(c.name);
            EXPECT_EQ(letGo(), 1);
            output = terminal();
            EXPECT_TRUE(shows(output, "(No output of this run has been put in place")) << output;
        } else {
            const auto r = runAsUser();
            EXPECT_EQ(r.status, 1) << r.output;
            output = r.output;
            EXPECT_TRUE(shows(output, "(E-File of another user this run may not replace)")) << output;
            EXPECT_FALSE(shows(output, "Beginning pass")) << "refused before it computes anything\n" << output;
        }
        EXPECT_TRUE(shows(output, c.shown)) << "missing: " << c.shown << "\n" << output;
        expectUnchanged(shared(), before, {"zkxx1.log"});
        if (fs::exists(shared("zkxx1.log"))) {
            EXPECT_EQ(statOf(shared("zkxx1.log")).uid, user.first);
        }
        fs::remove(shared("zkxx1.log"));
        fs::remove(shared(c.name));
    }
}

// The log's name in a sticky folder taken by another user: their file (0666) is never
// written nor replaced, and their link (to a file of the user's own, or of theirs) is never
// followed; the run stops before it computes anything, saying why, and its output is in its
// temporary log, the user's own. Every file stays as it was.
TEST_F(OrdinaryUserRun, TheLogInAStickyFolderIsNeverAnotherUsersFile)
{
    struct Case {
        std::string link;  // what their link at the log's name leads to; "" for their file
        std::string shown;
    };
    const std::string folder = shared();
    const std::string theirLink = "but it is a link of user 'daemon' in the folder '" + folder +
                                  "'; a run follows a link on the way to an output only when the link and every folder "
                                  "before it are yours or root's";
    const std::vector<Case> cases = {
        {"", "but it is a file of user 'daemon' in the folder '" + folder + "', which is sticky"},
        {"mine.txt", theirLink},
        {"theirs.txt", theirLink},
    };
    share(Shared::sticky);
    fs::copy_file(dir.file("base.har"), shared("base.har"));
    testing_support::writeText(shared("run.cmf"), statements("log file = run.log ;\n"));
    plant("mine.txt", "the user's own notes\n", user, 0600);
    plant("theirs.txt", "their notes\n", them, 0666);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.empty() ? "their file" : "their link to " + c.link);
        if (c.link.empty()) plant("run.log", "their log\n", them, 0666);
        else plantLink("run.log", c.link, them);
        const Listing before = listing(shared());
        const auto r = runAsUser();
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : {"%% The file 'run.log' is named as the log file, " + c.shown,
                                        std::string("(Output has also been written to log file 'zkxx1.log'.)")})
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, "Beginning pass")) << r.output;
        expectUnchanged(shared(), before, {"zkxx1.log"});
        const Stat log = statOf(shared("zkxx1.log"));
        EXPECT_EQ(log.uid, user.first);
        EXPECT_TRUE(shows(testing_support::readText(shared("zkxx1.log")), "%% The file 'run.log' is named as the log file"));
        fs::remove(shared("zkxx1.log"));
        fs::remove(shared("run.log"));
    }
}

// An ordinary user's run reading its base data in a folder other users may write, through a
// link another user put on the way (at the folder `data` of `data/base.har`, or at the base
// data's own name): the link is refused before the run reads anything, naming the link and
// its owner; the user's own link there is followed. Both folders stay as they were.
TEST_F(OrdinaryUserRun, AnInputIsReadThroughNoOtherUsersLinkInASharedFolder)
{
    struct Case {
        std::string name;
        Shared kind;
        std::string link, to, base;  // the link, where it leads, and the base data's name
        bool theirs;                 // the link is the other user's, else the user's own
    };
    const std::vector<Case> cases = {
        {"their link at a folder on the way", Shared::team, "data", "elsewhere", "data/base.har", true},
        {"their link at the base data", Shared::team, "their.har", "elsewhere/base.har", "their.har", true},
        {"their link on the way, in a sticky folder", Shared::sticky, "data", "elsewhere", "data/base.har", true},
        {"the user's own link on the way", Shared::team, "data", "elsewhere", "data/base.har", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        share(c.kind);
        fs::create_directory(shared("elsewhere"));
        fs::copy_file(dir.file("base.har"), shared("elsewhere/base.har"));
        testing_support::writeText(shared("run.cmf"), statements("", c.base));
        plantLink(c.link, c.to, c.theirs ? them : user);
        const Listing before = listing(shared()), data = listing(shared("elsewhere"));
        const auto r = runAsUser();
        if (c.theirs) {
            EXPECT_EQ(r.status, 1) << r.output;
            const std::string how = c.link == "data" ? "leads through the link 'data', " : "is ";
            for (const std::string& text : {"The file '" + c.base + "' is named as the data file of logical file 'basedata', but it " +
                                                how + "a link of user 'daemon' in the folder '" + shared() + "'",
                                            std::string("(E-Link a run does not follow)")})
                EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
            expectUnchanged(shared(), before, {"zkxx1.log"});
        } else {
            EXPECT_EQ(r.status, 0) << r.output;
            wholerun::expectLabourAnswer(shared("upd.har"), 10);
            expectUnchanged(shared(), before, {"run.sl4", "run.slc", "sum.har", "upd.har"});
        }
        expectUnchanged(shared("elsewhere"), data);
        fs::remove_all(shared());
        fs::create_directory(shared());
    }
}

// A link on the way to an output that another user could have placed, or whose way another
// user could have changed, is never followed, however the folder that holds it is shared: in
// a team's folder a teammate moves the user's `out` aside and makes their own `out` holding
// `sub`, a link to the user's private folder (before the run, or while it is held still at its
// start); in a sticky folder another user makes `work`, their own, holding `out`, a link to
// the private folder (the user's `mkdir -p work/out` finds it there and says nothing); and
// root runs in another user's folder, where that user's `out` leads to root's private folder.
// Each run is refused before it computes anything, naming the link, the folder that makes its
// way unsafe and that folder's owner; the private folders and the shared one keep every file,
// byte for byte with mode, owner and link count.
TEST_F(OrdinaryUserRun, ALinkAnotherUserCouldHavePlacedOnTheWayToAnOutputIsNotFollowed)
{
    struct Case {
        std::string name;
        Shared kind;
        std::string solution;            // the Solution file's name the Command file gives
        std::string theirFolder, link;   // the other user's folder on the way, and the link in it
        bool root;                       // root's run in the other user's folder, else the user's in the shared one
        std::optional<RunPhase> held;    // the link made while the run is held still there, else before it
    };
    const std::vector<Case> cases = {
        {"a teammate's folder in place of the user's", Shared::team, "out/sub/r", "out", "sub", false, std::nullopt},
        {"a teammate's folder put in place as the run starts", Shared::team, "out/sub/r", "out", "sub", false,
         RunPhase::started},
        {"another user's folder in a sticky folder", Shared::sticky, "work/out/r", "work", "out", false, std::nullopt},
        {"root's run in another user's folder", Shared::sticky, "out/r", ".", "out", true, std::nullopt},
    };
    const std::string privateFolder = dir.file("private");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        share(c.kind);
        const std::pair<uid_t, gid_t> runner = c.root ? std::pair<uid_t, gid_t>{0, 0} : user;
        fs::create_directory(privateFolder);
        ASSERT_EQ(::chown(privateFolder.c_str(), runner.first, runner.second), 0);
        ASSERT_EQ(::chmod(privateFolder.c_str(), 0700), 0);
        testing_support::writeText(privateFolder + "/r.sl4", "the user's own earlier Solution file\n");
        ASSERT_EQ(::chown((privateFolder + "/r.sl4").c_str(), runner.first, runner.second), 0);
        // Root's run takes the other user's folder for its own: the shared folder is theirs.
        if (c.root) {
            ASSERT_EQ(::chown(shared().c_str(), them.first, them.second), 0);
            ASSERT_EQ(::chmod(shared().c_str(), 0755), 0);
        }
        fs::copy_file(dir.file("base.har"), shared("base.har"));
        testing_support::writeText(shared("run.cmf"), statements("solution file = " + c.solution + " ;\nlog file = " +
                                                                 c.solution.substr(0, c.solution.rfind('/')) + "/r.log ;\n"));
        // The user's own folders on the way, which the other user moves aside.
        const std::string userFolder = c.solution.substr(0, c.solution.find('/'));
        fs::create_directories(shared(c.solution.substr(0, c.solution.rfind('/'))));
        for (const auto& entry : fs::recursive_directory_iterator(shared(userFolder)))
            ASSERT_EQ(::chown(entry.path().c_str(), runner.first, runner.second), 0);
        ASSERT_EQ(::chown(shared(userFolder).c_str(), runner.first, runner.second), 0);
        const auto placeTheirs = [&] {
            if (c.theirFolder != ".") {
                fs::rename(shared(userFolder), shared(userFolder + "-was"));
                fs::create_directory(shared(c.theirFolder));
                ASSERT_EQ(::chown(shared(c.theirFolder).c_str(), them.first, them.second), 0);
            }
            const std::string link = (fs::path(shared(c.theirFolder)) / c.link).lexically_normal().string();
            fs::remove_all(link);
            fs::create_symlink(privateFolder, link);
            ASSERT_EQ(::lchown(link.c_str(), them.first, them.second), 0);
        };
        testing_support::RunResult r;
        Listing before, mine;
        if (c.held) {
            ASSERT_TRUE(startHeldAt(*c.held)) << terminal();
            placeTheirs();
            before = listing(shared(), true);
            mine = listing(privateFolder, true);
            r.status = letGo();
            r.output = terminal();
            before.erase("zkxx1.log");
        } else {
            placeTheirs();
            before = listing(shared(), true);
            mine = listing(privateFolder, true);
            r = c.root ? testing_support::runProgram({"-cmf", "run.cmf"}, shared(), "", program()) : runAsUser();
        }
        EXPECT_EQ(r.status, 1) << r.output;
        const std::string way = c.theirFolder == "." ? shared() : shared(c.theirFolder);
        const std::string linkName = c.theirFolder == "." ? c.link : c.theirFolder + "/" + c.link;
        for (const std::string& text : {"but it leads through the link '" + linkName + "', a link reached through the folder '" +
                                            way + "' of user 'daemon'; a run follows a link on the way to an output only",
                                        std::string("(E-Link a run does not follow)")})
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, "Beginning pass")) << r.output;
        expectUnchanged(shared(), before, {"zkxx1.log"}, true);
        expectUnchanged(privateFolder, mine, {}, true);
        fs::remove_all(shared());
        fs::remove_all(privateFolder);
        fs::create_directory(shared());
    }
}

// An earlier file at an output's name that has other names too (a hard link another user made
// in a sticky folder, of a file of the user's own of mode 0666, at the Solution file's name and
// another at the log's) lends the outputs nothing: each takes the usual permissions of a new
// file, the user's alone to write, so that the other user can write neither. The user's files
// keep their bytes, mode and owner, and are left with their one name, as before the links
// were made.
TEST_F(OrdinaryUserRun, AnEarlierFileOfMoreThanOneNameLendsNoMode)
{
    share(Shared::sticky);
    fs::copy_file(dir.file("base.har"), shared("base.har"));
    testing_support::writeText(shared("run.cmf"), statements("log file = run.log ;\n"));
    plant("notes.txt", "the user's own notes\n", user, 0666);
    plant("diary.txt", "the user's own diary\n", user, 0666);
    plant("theirs.txt", "their notes\n", them, 0666);
    const Listing before = listing(shared(), true);
    ASSERT_EQ(::link(shared("notes.txt").c_str(), shared("run.sl4").c_str()), 0);
    ASSERT_EQ(::link(shared("diary.txt").c_str(), shared("run.log").c_str()), 0);
    const mode_t mask = ::umask(022);
    const auto r = runAsUser();
    ::umask(mask);
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* name : {"run.sl4", "run.log"}) {
        const Stat output = statOf(shared(name));
        EXPECT_EQ(output.uid, user.first) << name;
        EXPECT_EQ(output.mode, 0644u) << name;
    }
    EXPECT_TRUE(hareader::read(shared("run.sl4")).ok());
    wholerun::expectLabourAnswer(shared("upd.har"), 10);
    expectUnchanged(shared(), before, {"run.sl4", "run.slc", "sum.har", "upd.har", "run.log"}, true);
}

// The user's output folder made read-only while the run is held after its simulation: the
// commit can put no output in place, and every file the run made there and could not delete
// (its outputs and work files under temporary names, its claims) stays and is named with the
// system's reason. The user's earlier Solution file there, and the rest of the user's folder,
// stay as they were.
TEST_F(OrdinaryUserRun, AFileTheRunCouldNotDeleteIsNamed)
{
    ASSERT_EQ(::chown(shared().c_str(), user.first, user.second), 0);
    fs::copy_file(dir.file("base.har"), shared("base.har"));
    testing_support::writeText(shared("run.cmf"), statements("solution file = out/r ;\n"));
    fs::create_directory(shared("out"));
    ASSERT_EQ(::chown(shared("out").c_str(), user.first, user.second), 0);
    plant("out/r.sl4", "the user's earlier Solution file\n", user, 0644);
    const Listing before = listing(shared()), outBefore = listing(shared("out"));

    ASSERT_TRUE(startHeldAt(RunPhase::simulationEnded)) << terminal();
    ASSERT_EQ(::chmod(shared("out").c_str(), 0555), 0);
    EXPECT_EQ(letGo(), 1) << terminal();
    ASSERT_EQ(::chmod(shared("out").c_str(), 0755), 0);

    const std::string shown = terminal();
    EXPECT_TRUE(shows(shown, "(No output of this run has been put in place")) << shown;
    expectUnchanged(shared(), before);
    const Listing outAfter = listing(shared("out"));
    std::vector<std::string> left;
    for (const auto& [name, what] : outAfter)
        if (!outBefore.count(name)) left.push_back(name);
    EXPECT_FALSE(left.empty()) << shown;
    for (const std::string& name : left)
        EXPECT_TRUE(shows(shown, "out/" + name + "': Permission denied.")) << "not named: " << name << "\n" << shown;
    for (const auto& [name, what] : outBefore) EXPECT_EQ(outAfter.at(name), what) << name;
}

}  // namespace

}  // namespace wholeruns_users_test
