// How a run walks the names it reads and writes, from outside: a link at a folder on the way
// to an input is followed only by the rule for folders other users may write (the link is the
// user's or the folder owner's), one on the way to an output only where no other user could
// have placed it or a folder before it, whoever made it and wherever it stands in the name;
// an input replaced by another file while the run is under way is read as it was when the
// run first opened it; and a folder path that makes a name longer than the program takes is
// refused once, naming the file. Every folder the test made is compared, with mode and owner,
// before and after.
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/runphases.h"
#include "phases/economy_fixture.h"
#include "phases/wholerun.h"
#include "support/hareader.h"

namespace wholeruns_walk_test {

namespace {

namespace fs = std::filesystem;

using wholerun::expectUnchanged;
using wholerun::Listing;
using wholerun::listing;

// The other user of the rows that need one: 'nobody', where the tests run as root.
const struct passwd* otherUser()
{
    return geteuid() == 0 ? getpwnam("nobody") : nullptr;
}

// A run's statements with the base data and the Solution file named as given.
std::string statements(const std::string& base, const std::string& solution, int labour = 10)
{
    return "auxiliary files = economy ;\nfile basedata = " + base +
           " ;\nfile summary = sum.har ;\nupdated file basedata = upd.har ;\nverbal description = walked names ;\n"
           "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = " +
           std::to_string(labour) + " ;\nmethod = gragg ;\nsteps = 2 ;\nsolution file = " + solution + " ;\n";
}

// The first line of a claim file, before its run's process number.
const std::string kClaimMark = "claim of the run of process ";

class NamesWalked : public EconomyRun {
protected:
    testing_support::RunResult runCmf(const std::string& cmf = "run.cmf")
    {
        return testing_support::runProgram({"-cmf", cmf}, dir.path().string(), "", program());
    }

    // Starts the run of run.cmf, which sends itself `signal` the n-th time it reaches the phase
    // of `phaseAndCount` ("<phase>/<n>"); its process.
    // With `as` set, the run is that user's, with the umask `mask`, in the folder `in` of `dir`.
    pid_t startSignalled(const std::string& phaseAndCount, int signal) const
    {
        const std::string asked = phaseAndCount + "/" + std::to_string(signal);
        const pid_t pid = fork();
        if (pid == 0) {
            if (!freopen(dir.file("terminal.txt").c_str(), "w", stdout) || chdir(dir.file(in).c_str()) != 0) _exit(127);
            dup2(fileno(stdout), fileno(stderr));
            if (as != nullptr && (setgroups(0, nullptr) != 0 || setgid(as->pw_gid) != 0 || setuid(as->pw_uid) != 0)) _exit(127);
            if (as != nullptr) umask(mask);
            if (!phaseAndCount.empty()) setenv("VASK_TEST_SIGNAL", asked.c_str(), 1);
            execl("./economy", "./economy", "-cmf", "run.cmf", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // Starts the run of run.cmf held still (SIGSTOP) the n-th time it reaches the phase of
    // `phaseAndCount`; its process, or -1 when it did not stop there.
    pid_t startHeld(const std::string& phaseAndCount) const
    {
        const pid_t pid = startSignalled(phaseAndCount, SIGSTOP);
        int status = 0;
        return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status) ? pid : -1;
    }
    // Runs run.cmf killed outright the n-th time it reaches the phase of `phaseAndCount`: true
    // when it was, leaving what a killed run leaves.
    bool killedAt(const std::string& phaseAndCount) const
    {
        const pid_t pid = startSignalled(phaseAndCount, SIGKILL);
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // Lets the held run go on to its end: its exit status, -1 when it did not exit.
    static int letGo(pid_t pid)
    {
        kill(pid, SIGCONT);
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string terminal() const { return testing_support::readText(dir.file("terminal.txt")); }

    const struct passwd* as = nullptr;
    mode_t mask = 022;
    std::string in = ".";
};

// Whether every report of a close that failed names the file and the system's reason on the
// line after it.
bool closeFailuresNamed(const std::string& output)
{
    std::istringstream lines(output);
    for (std::string line, next; std::getline(lines, line);) {
        if (line.find("ERROR closing file attached to unit number") == std::string::npos) continue;
        if (!std::getline(lines, next) || next.find("on the file '") == std::string::npos) return false;
    }
    return true;
}

// A link at a folder on the way to a name the run writes or reads (`out` of `out/r`, `in` of
// `in/base.har`) is weighed by the rule of its kind of file. On the way to an input, in a
// folder other users may write (group-writable like a team's folder, or sticky and writable
// by all), only a link of the user or of the folder's owner is followed. On the way to an
// output, a link is followed only when it and every folder before it are the user's or root's,
// each in a folder no other user may write or that is sticky: so never another user's link,
// nor one in a folder another user owns, nor one in a folder its group may write. A link
// refused stops the run before it writes anything, naming the link and what makes its way
// unsafe, with its owner, and the user's private folder it leads to keeps every file; a link
// followed leads the run to its files.
TEST_F(NamesWalked, ALinkAtAFolderOnTheWayIsFollowedOnlyByTheRule)
{
    enum class Owner { user, other, folderOwner };
    struct Case {
        std::string name;
        bool output;     // the link is on the way to the Solution file, else to the base data
        fs::perms team;  // the mode of the folder the link stands in
        Owner owner;
        std::string refusal;  // what the run says of the link after its name; "" when it follows it
    };
    const fs::perms groupWritable = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                                    fs::perms::others_exec;
    const fs::perms sticky = fs::perms::all | fs::perms::sticky_bit;
    const fs::perms ownerOnly = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
    const struct passwd* other = otherUser();
    const std::string them = other != nullptr ? "user '" + std::string(other->pw_name) + "'" : "";
    const std::string me = "user '" + std::string(getpwuid(geteuid())->pw_name) + "'";
    const std::string folder = "'" + dir.path().string() + "'";
    const std::string theirLink = "a link of " + them + " in the folder " + folder;
    const std::string outputRule = "; a run follows a link on the way to an output only when the link and every folder "
                                   "before it are yours or root's, each in a folder no other user may write or that is sticky";
    const std::vector<Case> cases = {
        {"a teammate's link to the user's private folder, on the way to the output", true, groupWritable, Owner::other,
         theirLink + outputRule},
        {"a teammate's link on the way to the base data", false, groupWritable, Owner::other,
         theirLink + ", which other users may write"},
        {"another user's link on the way to the output, in a sticky folder", true, sticky, Owner::other,
         theirLink + outputRule},
        {"another user's link on the way to the output, where only the folder's owner writes", true, ownerOnly,
         Owner::other, theirLink + outputRule},
        {"another user's link on the way to the base data, where only the folder's owner writes", false, ownerOnly,
         Owner::other, ""},
        {"the user's own link on the way to the output, in a folder its group may write", true, groupWritable, Owner::user,
         "a link reached through the folder " + folder + " of " + me + ", which other users may write" + outputRule},
        {"the user's own link on the way to the output, in a sticky folder", true, sticky, Owner::user, ""},
        {"the user's own link on the way to the base data, in a folder its group may write", false, groupWritable,
         Owner::user, ""},
        {"the folder owner's link on the way to the output", true, ownerOnly, Owner::folderOwner,
         "a link reached through the folder " + folder + " of " + them + outputRule},
        {"the folder owner's link on the way to the base data", false, groupWritable, Owner::folderOwner, ""},
    };
    const fs::perms own = fs::status(dir.path()).permissions();
    fs::create_directory(dir.file("private"));
    fs::permissions(dir.file("private"), fs::perms::owner_all);
    fs::create_directory(dir.file("data"));
    fs::copy_file(dir.file("base.har"), dir.file("data/base.har"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != Owner::user && other == nullptr) {
            std::cout << "[  SKIPPED ] " << c.name << ": needs a run as root and the user 'nobody'\n";
            continue;
        }
        const std::string link = c.output ? "out" : "in";
        testing_support::writeText(dir.file("private/r.sl4"), "the user's own earlier Solution file\n");
        testing_support::writeText(dir.file("run.cmf"), c.output ? statements("base.har", "out/r")
                                                                 : statements("in/base.har", "r"));
        fs::create_symlink(c.output ? "private" : "data", dir.file(link));
        if (c.owner != Owner::user) {
            ASSERT_EQ(lchown(dir.file(link).c_str(), other->pw_uid, other->pw_gid), 0);
        }
        if (c.owner == Owner::folderOwner) {
            ASSERT_EQ(chown(dir.path().c_str(), other->pw_uid, other->pw_gid), 0);
        }
        fs::permissions(dir.path(), c.team);
        const Listing team = listing(dir.path(), true), mine = listing(dir.file("private"), true),
                      data = listing(dir.file("data"), true);

        const auto r = runCmf();

        if (c.owner == Owner::folderOwner) {
            ASSERT_EQ(chown(dir.path().c_str(), geteuid(), getegid()), 0);
        }
        fs::permissions(dir.path(), own);
        if (c.refusal.empty()) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(hareader::read(dir.file(c.output ? "private/r.sl4" : "r.sl4")).ok(), true);
            wholerun::expectLabourAnswer(dir.file("upd.har"), 10);
            expectUnchanged(dir.file("data"), data, {}, true);
        } else {
            EXPECT_EQ(r.status, 1) << r.output;
            for (const std::string& text : {"leads through the link '" + link + "', " + c.refusal,
                                            std::string("(E-Link a run does not follow)")})
                EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
            EXPECT_FALSE(shows(r.output, "Beginning pass")) << r.output;
            expectUnchanged(dir.path(), team, {"zkxx1.log"}, true);
            expectUnchanged(dir.file("private"), mine, {}, true);
            expectUnchanged(dir.file("data"), data, {}, true);
        }
        for (const char* made : {"r.sl4", "r.slc", "private/r.slc", "sum.har", "upd.har", "run.log", "zkxx1.log"})
            fs::remove(dir.file(made));
        fs::remove(dir.file(link));
    }
}

// A loop of links at a folder on the way to an output is refused at the start, in any folder.
TEST_F(NamesWalked, ALoopOfLinksOnTheWayIsRefused)
{
    testing_support::writeText(dir.file("run.cmf"), statements("base.har", "out/r"));
    fs::create_symlink("out", dir.file("out"));
    const Listing before = listing(dir.path());
    const auto r = runCmf();
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(shows(r.output, "leads through the link 'out', a link that leads round in a loop of links")) << r.output;
    EXPECT_TRUE(shows(r.output, "(E-Link a run does not follow)")) << r.output;
    expectUnchanged(dir.path(), before, {"zkxx1.log"});
}

// A teammate replaces the folder `out` by a link to the user's private folder while the run
// of `solution file = out/r ;` is under way (held still by the test once its files are
// planned): the run never writes through the link, and the user's own file there keeps its
// bytes, mode and owner; the run fails naming the output whose name now leads elsewhere, and
// leaves no file of its own behind in either folder.
TEST_F(NamesWalked, AFolderOnTheWayReplacedByALinkDuringTheRunLeadsNoOutputThrough)
{
    const struct passwd* other = otherUser();
    fs::create_directory(dir.file("private"));
    fs::permissions(dir.file("private"), fs::perms::owner_all);
    testing_support::writeText(dir.file("private/r.sl4"), "the user's own earlier Solution file\n");
    fs::create_directory(dir.file("out"));
    testing_support::writeText(dir.file("run.cmf"), statements("base.har", "out/r"));
    const Listing mine = listing(dir.file("private"));
    const pid_t pid = startHeld("run-set-up/1");
    ASSERT_GT(pid, 0) << terminal();
    fs::rename(dir.file("out"), dir.file("out-was"));
    fs::create_symlink("private", dir.file("out"));
    if (other != nullptr) {
        ASSERT_EQ(lchown(dir.file("out").c_str(), other->pw_uid, other->pw_gid), 0);
    }
    EXPECT_EQ(letGo(pid), 1) << terminal();
    EXPECT_TRUE(shows(terminal(), "%% The output 'out/r.slc' now leads to")) << terminal();
    expectUnchanged(dir.file("private"), mine);
    expectUnchanged(dir.file("out-was"), {});
    EXPECT_TRUE(fs::is_symlink(dir.file("out")));
}

// The folder `out` is replaced by a link to the user's private folder (by a teammate, or a
// script of the user's own) while the run of `solution file = out/r ;` is held still by the
// test: as its outputs are about to reach their names, just before the first rename, and
// while it settles the commit a run killed part-way left there (whose claims it cleans up
// next). The private folder then holds every name `out` held: a hard link to the same file
// (a snapshot as `cp -al` makes it) for each file the held run is not writing, so that any
// rename, deletion or claim led through the link would change it, and a copy of each it is.
// It keeps every file, with bytes, mode and owner: the run either ends naming the output
// whose name now leads elsewhere, with exit status 1, or completes into the folder it
// planned; and that folder is left with no temporary, second name, record or claim.
TEST_F(NamesWalked, AFolderOnTheWayReplacedByALinkDuringTheRunLeadsNothingThrough)
{
    struct Case {
        std::string moment;  // where the run is held: "<phase>/<n>"
        bool killedFirst;    // a run killed between the renames of its commit left its record and claims
        int status;
    };
    const std::vector<Case> cases = {
        {"commit/1", false, 1},
        {"renaming/1", false, 0},
        {"settling/1", true, 1},
    };
    testing_support::writeText(dir.file("run.cmf"), statements("base.har", "out/r"));
    const std::string earlier = "the user's own earlier Solution file\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        fs::create_directory(dir.file("out"));
        testing_support::writeText(dir.file("out/r.sl4"), earlier);
        if (c.killedFirst) {
            ASSERT_TRUE(killedAt("renaming/2"));
        }
        const pid_t pid = startHeld(c.moment);
        ASSERT_GT(pid, 0) << terminal();
        fs::create_directory(dir.file("private"));
        fs::permissions(dir.file("private"), fs::perms::owner_all);
        testing_support::writeText(dir.file("private/thesis.txt"), "the user's own file\n");
        const std::string heldRun = std::to_string(pid);
        for (const auto& entry : fs::directory_iterator(dir.file("out"))) {
            const std::string name = entry.path().filename().string();
            const bool writing = name.find("." + heldRun + ".") != std::string::npos ||
                                 name.find("-" + heldRun + ".") != std::string::npos ||
                                 testing_support::readText(entry.path().string()).starts_with(kClaimMark + heldRun + "\n");
            const fs::path to = fs::path(dir.file("private")) / name;
            if (writing)
                fs::copy_file(entry.path(), to);
            else
                fs::create_hard_link(entry.path(), to);
        }
        const Listing mine = listing(dir.file("private"));
        fs::rename(dir.file("out"), dir.file("out-was"));
        fs::create_symlink("private", dir.file("out"));

        EXPECT_EQ(letGo(pid), c.status) << terminal();

        EXPECT_FALSE(shows(terminal(), "internal program error")) << terminal();
        if (c.status == 1) {
            EXPECT_TRUE(shows(terminal(), "%% The output 'out/r.slc' now leads to")) << terminal();
        } else {
            EXPECT_TRUE(hareader::read(dir.file("out-was/r.sl4")).ok());
        }
        if (c.status == 1 && !c.killedFirst) {
            EXPECT_EQ(testing_support::readText(dir.file("out-was/r.sl4")), earlier);
        }
        expectUnchanged(dir.file("private"), mine);
        EXPECT_TRUE(fs::is_symlink(dir.file("out")));
        for (const auto& [name, what] : listing(dir.file("out-was")))
            for (const char* left : {".part", ".was", ".commit", ".lock"}) EXPECT_FALSE(name.ends_with(left)) << name;
        for (const char* made : {"out", "out-was", "private"}) fs::remove_all(dir.file(made));
        for (const auto& [name, what] : listing(dir.path()))
            if (name.ends_with(".lock") || name.ends_with(".commit") || name.starts_with("zkxx")) fs::remove(dir.file(name));
    }
}

// The folder of every output moved aside (with or without a new empty folder in its place), or
// another folder bind-mounted over it, while the run is held at each phase the test signal
// offers before its stop: under every output name, in every folder, stands either the
// earlier file as it was (bytes, mode, owner and link count) or a complete output of the run,
// never one cut short or empty; a run that ends well keeps all four; no temporary, second
// name, record or claim is left; the file of the folder mounted over stays as it was.
TEST_F(NamesWalked, AnOutputFolderMovedOrCoveredDuringTheRunKeepsNoIncompleteFile)
{
    enum class Way { moved, replaced, covered };
    const std::vector<std::pair<Way, std::string>> ways = {
        {Way::moved, "moved aside"}, {Way::replaced, "moved aside, a new empty folder in its place"},
        {Way::covered, "a folder bind-mounted over it"}};
    const std::vector<std::string> outputs = {"sum.har", "upd.har", "r.sl4", "r.slc"};
    const std::string run = "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = out/sum.har ;\n"
                            "updated file basedata = out/upd.har ;\nverbal description = moved ;\nexogenous xfs pnum ;\n"
                            "rest endogenous ;\nshock xfs(\"lab\") = ";
    const std::string rest = " ;\nmethod = gragg ;\nsteps = 2 ;\nsolution file = out/r ;\n";
    // The earlier outputs, of labour up 20 per cent, kept aside as every case starts from them.
    fs::create_directory(dir.file("out"));
    testing_support::writeText(dir.file("run.cmf"), run + "20" + rest);
    ASSERT_EQ(runCmf().status, 0);
    fs::rename(dir.file("out"), dir.file("earlier"));
    testing_support::writeText(dir.file("run.cmf"), run + "10" + rest);
    // Mounts made by the test stay in a namespace of the test's own.
    const bool mounts = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!mounts) std::cout << "[  SKIPPED ] the bind-mounted rows: they need a run as root that may mount\n";
    const Listing earlier = listing(dir.file("earlier"));
    std::map<std::string, std::vector<std::string>> headersOf;
    for (const std::string& name : outputs) headersOf[name] = hareader::read(dir.file("earlier/" + name)).headers();

    // Each entry of a folder the run may have written: the earlier file as it was, or the
    // complete output of this run (the headers of a complete output, the updated data with
    // their answer).
    const auto expectEarlierOrComplete = [&](const std::string& folder, const Listing& before) {
        for (const auto& [name, what] : listing(dir.file(folder))) {
            SCOPED_TRACE(folder + "/" + name);
            if (before.count(name) && before.at(name) == what) continue;
            ASSERT_TRUE(headersOf.count(name)) << "left: " << name;
            const hareader::File file = hareader::read(dir.file(folder + "/" + name));
            EXPECT_TRUE(file.ok() && file.headers() == headersOf.at(name)) << "an incomplete output kept";
            if (name == "upd.har") wholerun::expectLabourAnswer(dir.file(folder + "/upd.har"), 10);
        }
    };
    for (std::size_t p = 0; p < static_cast<std::size_t>(RunPhase::stop); ++p) {
        if (static_cast<RunPhase>(p) == RunPhase::settling) continue;  // reached only where a commit was left
        for (const auto& [way, wayName] : ways) {
            const std::string moment = std::string(kRunPhaseNames[p]) + "/1";
            SCOPED_TRACE(moment + ", the output folder " + wayName);
            if (way == Way::covered && !mounts) continue;
            fs::copy(dir.file("earlier"), dir.file("out"), fs::copy_options::recursive);
            fs::create_directory(dir.file("cover"));
            testing_support::writeText(dir.file("cover/thesis.txt"), "the user's own file\n");
            const Listing before = listing(dir.file("out")), cover = listing(dir.file("cover"));
            const pid_t pid = startHeld(moment);
            if (pid > 0) {
                if (way == Way::covered) {
                    ASSERT_EQ(mount(dir.file("cover").c_str(), dir.file("out").c_str(), nullptr, MS_BIND, nullptr), 0);
                } else {
                    fs::rename(dir.file("out"), dir.file("out-moved"));
                }
                if (way == Way::replaced) fs::create_directory(dir.file("out"));
                const int status = letGo(pid);
                if (way == Way::covered) umount2(dir.file("out").c_str(), MNT_DETACH);
                EXPECT_TRUE(status == 0 || status == 1) << terminal();
                EXPECT_FALSE(shows(terminal(), "internal program error")) << terminal();
                for (const char* folder : {"out", "out-moved", "cover"})
                    if (fs::exists(dir.file(folder))) expectEarlierOrComplete(folder, std::string(folder) == "cover" ? cover : before);
                // A run that ends well puts all four in one folder, the new updated data among them.
                int folders = 0;
                for (const char* folder : {"out", "out-moved", "cover"}) {
                    const std::string at = dir.file(folder);
                    folders += fs::exists(at + "/upd.har") && listing(at).at("upd.har") != earlier.at("upd.har") &&
                               std::all_of(outputs.begin(), outputs.end(),
                                           [&](const std::string& name) { return fs::exists(at + "/" + name); });
                }
                if (status == 0) {
                    EXPECT_EQ(folders, 1) << terminal();
                }
                // A folder moved once the run has named its files is the one it holds: the run
                // reopens its outputs there, never by their names, and completes them there.
                if (way == Way::moved && p >= static_cast<std::size_t>(RunPhase::commandFileRead)) {
                    EXPECT_EQ(status, 0) << terminal();
                    EXPECT_NE(listing(dir.file("out-moved")).at("upd.har"), earlier.at("upd.har"));
                }
                EXPECT_EQ(testing_support::readText(dir.file("cover/thesis.txt")), "the user's own file\n");
            }
            for (const char* folder : {"out", "out-moved", "cover"}) fs::remove_all(dir.file(folder));
            for (const auto& [name, what] : listing(dir.path()))
                if (name.ends_with(".lock") || name.starts_with("zkxx")) fs::remove(dir.file(name));
        }
    }
}

// Another run writes its updated data over the base data of a run under way (held still by
// the test at the head of a pass): the run goes on reading the base data it opened first, and
// ends with their answer, never mixing the two data sets; the file that took the name stays.
TEST_F(NamesWalked, AnInputReplacedWhileTheRunIsUnderWayIsReadAsFirstOpened)
{
    for (const int pass : {1, 3}) {
        SCOPED_TRACE("held at the head of pass " + std::to_string(pass));
        // The other data set: another run's updated data, labour up 20 per cent.
        testing_support::writeText(dir.file("other.cmf"), statements("base.har", "other", 20));
        ASSERT_EQ(runCmf("other.cmf").status, 0);
        fs::rename(dir.file("upd.har"), dir.file("other-upd.har"));
        const auto original = testing_support::readBytes(dir.file("base.har"));
        testing_support::writeText(dir.file("run.cmf"), statements("base.har", "r"));
        const pid_t pid = startHeld("pass-begins/" + std::to_string(pass));
        ASSERT_GT(pid, 0) << terminal();
        fs::rename(dir.file("other-upd.har"), dir.file("base.har"));
        const auto replacement = testing_support::readBytes(dir.file("base.har"));
        EXPECT_EQ(letGo(pid), 0) << terminal();
        wholerun::expectLabourAnswer(dir.file("upd.har"), 10);
        EXPECT_TRUE(testing_support::readBytes(dir.file("base.har")) == replacement);
        testing_support::writeBytes(dir.file("base.har"), original);
    }
}

// An input that is no regular file (a FIFO at the base data's name, at the Auxiliary Table
// file's or at the Command file's, the user's link to one, the standard input given by name
// while it is a pipe) is refused at once, naming the file and what it is: the run never waits
// on it, never gives a reason the system did not give, and changes no file.
TEST_F(NamesWalked, AnInputThatIsNoRegularFileIsRefusedNeverWaitedOn)
{
    struct Case {
        std::string name;
        std::string fifo;   // where a FIFO is made, the file of that name (if any) moved aside; "" for none
        std::string link;   // a link of the user's to the FIFO
        std::string base;   // the base data's name in the Command file
        std::string cmf;    // the Command file run
        bool pipe;          // the base data piped to the run's standard input
        std::string named;  // the file the run names
    };
    const std::vector<Case> cases = {
        {"a FIFO at the base data's name", "base.har", "", "base.har", "run.cmf", false, "base.har"},
        {"the user's link to a FIFO", "fifo", "in.har", "in.har", "run.cmf", false, "in.har"},
        {"a FIFO at the Auxiliary Table file's name", "economy.axt", "", "base.har", "run.cmf", false, "economy.axt"},
        {"a FIFO at the Command file's name", "fifo.cmf", "", "base.har", "fifo.cmf", false, "fifo.cmf"},
        {"the standard input by name, a pipe", "", "", "/dev/stdin", "run.cmf", true, "/dev/stdin"},
        {"the standard input by its descriptor's name, a pipe", "", "", "/proc/self/fd/0", "run.cmf", true,
         "/proc/self/fd/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::writeText(dir.file("run.cmf"), statements(c.base, "r"));
        const bool moved = !c.fifo.empty() && fs::exists(dir.file(c.fifo));
        if (moved) fs::rename(dir.file(c.fifo), dir.file(c.fifo + ".was"));
        if (!c.fifo.empty()) {
            ASSERT_EQ(mkfifo(dir.file(c.fifo).c_str(), 0644), 0);
        }
        if (!c.link.empty()) fs::create_symlink(c.fifo, dir.file(c.link));
        const Listing before = listing(dir.path());
        // A run that waited on the FIFO would be ended by the timeout, with status 124.
        const std::string command = std::string(c.pipe ? "cat base.har | " : "") + "exec timeout 60 ./economy -cmf " + c.cmf;
        const auto r = testing_support::runProgram({"-c", command}, dir.path().string(), "", "/bin/sh");
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text :
             {"**UNABLE TO OPEN FILE '" + c.named + "'.", std::string("(It is a FIFO, not a regular file, and is not opened.)")})
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, "The system's reason")) << r.output;
        for (const auto& [name, what] : listing(dir.path()))
            if (name.starts_with("zkxx")) fs::remove(dir.file(name));
        expectUnchanged(dir.path(), before);
        for (const std::string& made : {c.link, c.fifo})
            if (!made.empty()) fs::remove(dir.file(made));
        if (moved) fs::rename(dir.file(c.fifo + ".was"), dir.file(c.fifo));
    }
}

// The folder of the outputs deleted once the simulation has ended, before the files are closed:
// the run fails saying so, names the file and the system's reason at every close that fails,
// and leaves no file of its own elsewhere.
TEST_F(NamesWalked, AnOutputFolderDeletedAfterTheSimulationIsNamedAtEveryFailure)
{
    testing_support::writeText(dir.file("run.cmf"), statements("base.har", "out/r"));
    for (const char* moment : {"simulation-ended/1", "reports/1"}) {
        SCOPED_TRACE(moment);
        const Listing before = listing(dir.path());
        fs::create_directory(dir.file("out"));
        const pid_t pid = startHeld(moment);
        ASSERT_GT(pid, 0) << terminal();
        fs::remove_all(dir.file("out"));
        EXPECT_EQ(letGo(pid), 1) << terminal();
        for (const char* text : {"%% The output 'out/r.s", "cannot be written: its folder was deleted while the run was under way."})
            EXPECT_TRUE(shows(terminal(), text)) << "missing: " << text << "\n" << terminal();
        EXPECT_FALSE(shows(terminal(), "is no longer the file this run wrote")) << terminal();
        EXPECT_TRUE(closeFailuresNamed(terminal())) << terminal();
        fs::remove(dir.file("terminal.txt"));
        expectUnchanged(dir.path(), before);
    }
}

// A user's run under umask 0277 writes every output, each readable by its owner alone; the
// output folder made read-only (0555) once the simulation has ended fails the run naming the
// file and the system's reason, and every earlier file of the folder stays as it was.
TEST_F(NamesWalked, AUsersRunUnderAStrictUmaskOrWithItsFolderMadeReadOnlyNamesEveryFailure)
{
    const struct passwd* other = otherUser();
    if (other == nullptr) {
        std::cout << "[  SKIPPED ] needs a run as root and the user 'nobody'\n";
        return;
    }
    // The user's own folder, within the test's (which the user may pass through).
    const fs::perms own = fs::status(dir.path()).permissions();
    fs::permissions(dir.path(), own | fs::perms::others_exec);
    fs::create_directories(dir.file("home/out"));
    for (const char* file : {"economy", "economy.axs", "economy.axt", "base.har"}) fs::copy_file(dir.file(file), dir.file(std::string("home/") + file));
    testing_support::writeText(dir.file("home/run.cmf"), statements("base.har", "out/r"));
    for (const auto& entry : fs::recursive_directory_iterator(dir.file("home")))
        ASSERT_EQ(lchown(entry.path().c_str(), other->pw_uid, other->pw_gid), 0);
    ASSERT_EQ(chown(dir.file("home").c_str(), other->pw_uid, other->pw_gid), 0);
    as = other;
    in = "home";
    mask = 0277;
    EXPECT_EQ(letGo(startSignalled("", 0)), 0) << terminal();
    EXPECT_FALSE(shows(terminal(), "Write error")) << terminal();
    for (const char* made : {"out/r.sl4", "out/r.slc", "sum.har", "upd.har"}) {
        EXPECT_EQ(fs::status(dir.file(std::string("home/") + made)).permissions(), fs::perms::owner_read) << made;
    }
    wholerun::expectLabourAnswer(dir.file("home/upd.har"), 10);

    mask = 022;
    const Listing earlier = listing(dir.file("home/out"));
    const pid_t pid = startHeld("simulation-ended/1");
    ASSERT_GT(pid, 0) << terminal();
    fs::permissions(dir.file("home/out"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(letGo(pid), 1) << terminal();
    for (const char* text : {"%% The system could not complete the operation on the file '", "': Permission denied.",
                             "(No output of this run has been put in place"})
        EXPECT_TRUE(shows(terminal(), text)) << "missing: " << text << "\n" << terminal();
    EXPECT_TRUE(closeFailuresNamed(terminal())) << terminal();
    // What the run could not delete in the read-only folder is plainly its own, for the next run to clear.
    Listing after = listing(dir.file("home/out"));
    std::erase_if(after, [](const auto& entry) { return entry.first.ends_with(".part") || entry.first.ends_with(".lock"); });
    EXPECT_EQ(after, earlier);
    fs::permissions(dir.file("home/out"), fs::perms::owner_all);
    fs::permissions(dir.path(), own);
}

// A folder path long enough that a name of the run, with it, passes the 512 characters the
// program takes for a name (the Command file's folder the current one, or named in full on
// the command line) is refused once, before the run writes anything, naming the file and the
// limit: never a false reason of the system's, a Command file said not to end with ".cmf", or
// the internal-error notice.
TEST_F(NamesWalked, AFolderPathThatMakesANameTooLongIsRefusedOnceNamingTheFile)
{
    struct Case {
        std::size_t length;  // of the folder's path
        bool fromFolder;     // the run started in the folder, else from the test's folder
    };
    for (const Case& c : {Case{500, true}, Case{515, true}, Case{505, false}}) {
        SCOPED_TRACE("a folder path of " + std::to_string(c.length) + (c.fromFolder ? ", the current folder" : ", named"));
        fs::path folder = dir.path();
        while (folder.string().size() + 51 < c.length) folder /= std::string(50, 'f');
        folder /= std::string(c.length - folder.string().size() - 1, 'g');
        fs::create_directories(folder);
        testing_support::writeText((folder / "r.cmf").string(), statements(dir.file("base.har"), "r"));
        for (const char* aux : {"economy", "economy.axs", "economy.axt"}) fs::copy_file(dir.file(aux), folder / aux);
        const Listing before = listing(folder);
        const auto r = c.fromFolder ? testing_support::runProgram({"-cmf", "r.cmf"}, folder.string(), "", (folder / "economy").string())
                                    : testing_support::runProgram({"-cmf", (folder / "r.cmf").string()}, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        const std::string limit = "a name longer than the program's 512 characters.";
        EXPECT_TRUE(shows(r.output, "%% The file")) << r.output;
        EXPECT_TRUE(shows(r.output, limit)) << r.output;
        EXPECT_EQ(flattened(r.output).find(flattened(limit)), flattened(r.output).rfind(flattened(limit))) << r.output;
        for (const char* wrong : {"The system's reason", "does not end with", "internal program error"})
            EXPECT_FALSE(shows(r.output, wrong)) << r.output;
        expectUnchanged(folder, before, {"zkxx1.log"});
        fs::remove_all(dir.file(std::string(50, 'f')));
        fs::remove_all(dir.file(folder.lexically_relative(dir.path()).begin()->string()));
    }
}

}  // namespace

}  // namespace wholeruns_walk_test
